/*
 * Checks that pairs of construction elements and geometric objects become containers, proxies and
 * variable nodes in a model named "QTO" of the geometry project, and that they can be taken out
 * again. Each test builds its own QtoFixture, asks for the work by a direct call on the domain or
 * by a signal of the take-off project, and reads the result back from the geometry project by
 * identifier. Both ways must lead to the same geometry project, which also holds the two walls
 * that the proxies refer to.
 */
#include "propertyfixture.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/domainqto.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>
#include <domainWorkScope/constructionelement.h>
#include <domainWorkScope/container.h>
#include <domainWorkScope/qtomodel.h>

#include <model/property.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::GeometricProxy;
using domainQto::ConstructionElement;

namespace {

using ElementSet = QSet<const ConstructionElement*>;
using ObjectSet = QSet<const GeometricElement*>;

// Two construction elements, "qto:4711" in a take-off model of the catalogue "cat" and "CE2"
// without one; the first reads the width of its objects through a catalogue variable. Two
// walls of the geometry model carry widths.
struct QtoFixture
{
    QtoFixture()
    {
        config.costingInterface10 = true;
        fixture.project.setApplicationConfig(&config);
        domainQto::QuilletCatalogIdentifier catalog;
        catalog.catalogBusinessKey = QStringLiteral("cat");
        catalog.licenseeBusinessKey = QStringLiteral("lic");
        catalog.organizationBusinessKey = QStringLiteral("org");
        catalog.name = QStringLiteral("Catalogue");
        catalog.type = 2;
        // The fixture owns this model although the project lists it; the destructor relies on that
        // when it removes and deletes it.
        takeOff = new domainQto::QtoModel(catalog, 0);
        qto()->addModel(takeOff);
        // The prefix matters: the tests find the container of this element under "4711", while its
        // property qto:CeID keeps the full "qto:4711".
        first = new ConstructionElement(takeOff->getRootItem(), QStringLiteral("qto:4711"),
            QStringLiteral("Wall"), QStringLiteral("CE-A"), QStringLiteral("origin-a"),
            QStringLiteral("origin-cat"), QStringLiteral("ORIGIN-CAT"), QString(), false);
        takeOff->getRepository()->addObject(first);
        // The formula is evaluated for each referenced object, so one variable gives 0.25 under
        // the proxy of w1 and 0.3 under the proxy of w2.
        first->addVariable({QStringLiteral("v1"), QStringLiteral("Width"), QStringLiteral("Wall width"),
            QStringLiteral("PROPERTYVALUE(\"Width\" ; 'xs:double')")});
        // A variable with no formula. The proxies are expected to have one child although the
        // element has two variables, so this one must not produce a node.
        first->addVariable({QStringLiteral("v2"), QStringLiteral("Unused"), QStringLiteral("Unused"),
            QString()});
        // No parent item and no repository know this element, so the unique_ptr is its sole owner
        // here and no catalogue can be reached from it.
        second.reset(new ConstructionElement(nullptr, QStringLiteral("CE2"), QStringLiteral("Slab"),
            QStringLiteral("CE-B"), QString(), QString(), QString(), QString(), false));
        for (const QString& id : {QStringLiteral("w1"), QStringLiteral("w2")}) {
            auto* wall = new domainGeometry3D::Surface(fixture.top, id, "Wall " + id);
            fixture.model->getRepository()->addObject(wall);
            // The widths differ on purpose of the checks: a value read from the wrong wall shows
            // up as 0.3 instead of 0.25 or the reverse.
            fixture.setValue(wall, QStringLiteral("Width"), model::DataTypeDouble,
                id == QLatin1String("w1") ? 0.25 : 0.3);
            walls << wall;
        }
    }
    ~QtoFixture()
    {
        // Removal comes before deletion, so that the project does not go on listing a model that
        // no longer exists.
        qto()->removeModel(takeOff);
        delete takeOff;
    }

    domainBim::DomainQto& domain() { return *fixture.project.getDomainQto(); }
    domainQto::QtoProject* qto() { return fixture.project.getDomainQto()->getProject(); }
    domainGeometry3D::Project& geometry() { return *fixture.geometry; }
    ObjectSet objects() const { return {walls.at(0), walls.at(1)}; }

    // Gives null both when no object has the identifier and when the object found is not a
    // container; the deletion test uses this to see that a container is gone.
    GeometricContainer* container(const QString& id)
    {
        return dynamic_cast<GeometricContainer*>(geometry().findObject(id, nullptr));
    }
    // Children of other types are skipped, and a null container gives an empty list, so a size
    // check fails cleanly instead of crashing.
    QList<GeometricProxy*> proxies(GeometricContainer* container)
    {
        QList<GeometricProxy*> found;
        for (int i = 0; container && i < container->childCount(); ++i) {
            if (auto* proxy = dynamic_cast<GeometricProxy*>(container->childAt(i)))
                found << proxy;
        }
        return found;
    }
    // A missing property and an empty text both compare equal to QString(). The data type is part
    // of the lookup, so a numeric value such as qto:Value has to be asked for with its own type.
    QString text(model::IContainerObject* node, const QString& name, int dataType = model::DataTypeString)
    {
        const model::IProperty* property = geometry().getProperty(node, name, dataType, false, nullptr);
        return property ? property->toString() : QString();
    }

    bimTestSupport::PropertyFixture fixture;
    domainBim::ApplicationConfig config;
    domainQto::QtoModel* takeOff = nullptr;
    ConstructionElement* first = nullptr;
    std::unique_ptr<ConstructionElement> second;
    // Index 0 is w1 and index 1 is w2, in the order of the constructor's loop. The list only
    // points to the walls and does not delete them.
    QList<GeometricElement*> walls;
};

} // namespace

class TestDomainQtoGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function has returned, when its local fixture is already destroyed, so
    // the fixture's destructor still works with the singletons the test used.
    void cleanup() { testSupport::resetSingletons(); }

    void elementsGetContainersProxiesAndVariables()
    {
        QtoFixture fixture;
        // Objects without any element are no work to do, and the call reports that with false.
        QVERIFY(!fixture.domain().createGeometryForConstructionElements({}, fixture.objects(), false));
        // The take-off asks through its signal.
        emit fixture.qto()->sigQtoCreateGeometryForConstructionElements(
            ElementSet {fixture.first, fixture.second.get()}, fixture.objects(), false);

        // The container is looked up right after the emit, so the request has to be handled within
        // the signal call; a queued connection would leave nothing to find yet.
        GeometricContainer* wall = fixture.container(QStringLiteral("4711"));
        QVERIFY(wall);
        QCOMPARE(wall->getName(), QStringLiteral("CE-A"));
        QCOMPARE(wall->getParent()->getObject()->getName(), QStringLiteral("QTO"));
        // Both elements share one model; a second "QTO" model for the second element would make
        // this fail.
        QCOMPARE(fixture.geometry().getModelsByName(QStringLiteral("QTO")).size(), 1);
        QCOMPARE(fixture.text(wall, "qto:CeID"), QStringLiteral("qto:4711"));
        QCOMPARE(fixture.text(wall, "qto:OriginCeID"), QStringLiteral("origin-a"));
        QCOMPARE(fixture.text(wall, "qto:OriginCeCatalogBk"), QStringLiteral("ORIGIN-CAT"));
        // The licensee comes from the catalogue of the take-off model, as the element itself was
        // given no such value.
        QCOMPARE(fixture.text(wall, "qto:OriginCeLicensee"), QStringLiteral("lic"));
        QCOMPARE(fixture.text(wall, "qto:CeCatalogBk"), QStringLiteral("cat"));
        GeometricContainer* slab = fixture.container(QStringLiteral("CE2"));
        QVERIFY(slab);
        // This element was created without origin values, and its own "CE-B" is reported as the
        // origin key.
        QCOMPARE(fixture.text(slab, "qto:OriginCeBk"), QStringLiteral("CE-B"));
        // Without a take-off model there is no catalogue key to write, so the text is empty.
        QCOMPARE(fixture.text(slab, "qto:CeCatalogBk"), QString());

        const QList<GeometricProxy*> proxies = fixture.proxies(wall);
        QCOMPARE(proxies.size(), 2);
        for (GeometricProxy* proxy : proxies) {
            QCOMPARE(proxy->getName(), proxy->getReferencedObject()->getName());
            QCOMPARE(proxy->childCount(), 1);
            auto* variable = proxy->childAt(0);
            QCOMPARE(variable->getObject()->getName(), QStringLiteral("Width"));
            QCOMPARE(fixture.text(variable, "qto:Name"), QStringLiteral("Wall width"));
            // A QSet has no fixed order, so the proxies may come in either order. The expected
            // width is therefore chosen by the referenced object and not by the position of the
            // proxy.
            QCOMPARE(fixture.text(variable, "qto:Value", model::DataTypeDouble).toDouble(),
                proxy->getReferencedObject()->getID() == "w1" ? 0.25 : 0.3);
        }
        QCOMPARE(fixture.proxies(slab).size(), 2);
        // The element has no variables, so its proxies stay without children.
        QCOMPARE(fixture.proxies(slab).at(0)->childCount(), 0);

        // A second request finds the proxies there.
        QVERIFY(fixture.domain().createGeometryForConstructionElements(
            ElementSet {fixture.first}, fixture.objects(), false));
        // The repeated request succeeds but adds nothing: two walls still mean two proxies, not
        // four.
        QCOMPARE(fixture.proxies(wall).size(), 2);
    }

    void geometryIsDeletedPairByPair()
    {
        QtoFixture fixture;
        // Deleting before anything was created must neither fail nor create the "QTO" model as a
        // side effect.
        fixture.domain().deleteGeometryForAllConstructionElements();
        QVERIFY(fixture.geometry().getModelsByName(QStringLiteral("QTO")).isEmpty());
        QVERIFY(fixture.domain().createGeometryForConstructionElements(
            ElementSet {fixture.first, fixture.second.get()}, fixture.objects(), false));
        // The parent is fetched while CE2 still has its container, because the lookup by "CE2"
        // gives null later in the test.
        GeometricContainer* qto = dynamic_cast<GeometricContainer*>(
            fixture.container(QStringLiteral("CE2"))->getParent());

        fixture.domain().deleteGeometryForConstructionElements(
            ElementSet {fixture.second.get()}, ObjectSet {fixture.walls.at(0)});
        // Only the pair of CE2 and w1 is gone; the proxy for w2 remains, so the container has to
        // stay.
        QCOMPARE(fixture.proxies(fixture.container(QStringLiteral("CE2"))).size(), 1);
        fixture.domain().deleteGeometryForConstructionElements(
            ElementSet {fixture.second.get()}, ObjectSet {fixture.walls.at(1)});
        // With its last proxy the container goes too. The container of the other element refers to
        // the same walls and must not be touched.
        QVERIFY(!fixture.container(QStringLiteral("CE2")));
        QVERIFY(fixture.container(QStringLiteral("4711")));

        emit fixture.qto()->sigQtoDeleteGeometryForAllConstructionElements();
        // Deleting all empties the root container but keeps it, so its pointer and identifier can
        // still be used here.
        QCOMPARE(qto->childCount(), 0);
        QVERIFY(fixture.geometry().findObject(qto->getID(), nullptr));
        // The walls themselves are only referenced by proxies and have to outlive them.
        QVERIFY(fixture.geometry().findObject(QStringLiteral("w1"), nullptr));
    }
};

VELMAR_TEST(TestDomainQtoGeometry)

#include "tst_domainqtogeometry.moc"
