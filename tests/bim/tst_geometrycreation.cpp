/*
 * Checks how DomainGeometry creates containers, generic objects, proxies and sub containers in a
 * 3D model, and how it answers when it refuses. Each test builds its own Fixture, which holds one
 * model with a small known tree, and then compares the returned pointer or string, the repository
 * and the modified flag with what is expected. The table-driven test sends a kind and a parent
 * through Fixture::create and reads the answer either as the identifier of the new object or as a
 * refusal. A refused call must leave the model as it was.
 */
#include "testbimproject.h"

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <basic/identifiers.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

// Picks which of the three creation calls Fixture::create makes. A new value needs a case in
// create and in the type check of objectsBelowParents.
enum class Creation { GenericObject, Proxy, SubContainer };
// Names a place in the fixture's tree instead of an identifier, because the table rows are built
// before any Fixture exists. Fixture::parentId turns the name into the identifier of the running
// fixture.
enum class Parent { Unknown, Root, Top, Element, Proxy };

// A project with one model "M": a top container holding a generic object and a proxy.
class Fixture
{
public:
    Fixture()
    {
        project.deletesDocuments = true;
        model = geometry()->createModel(QStringLiteral("M"), true, QString(), QString());
        // Relies on createModel giving the new model a container at once, since first() must not
        // be called on an empty list.
        top = model->getContainers().first();
        // The element has to be in the repository as well as below the top container, because the
        // tests find parents by identifier. Together with the proxy it gives the top container two
        // children, a number that later child counts build on.
        element = new domainGeometry3D::GenericElement(top, basic::createId(), QStringLiteral("e"));
        model->getRepository()->addObject(element);
        proxy = new domainGeometry3D::GeometricProxy(top, basic::createId(), QStringLiteral("p"));
        model->getRepository()->addObject(proxy);
    }
    // Runs before the members are destroyed, so the project is still whole while its documents are
    // cleared.
    ~Fixture() { project.getDocumentModel()->clear(); }

    domainBim::DomainGeometry* geometry() const { return project.getDomainGeometry(); }

    // Parent::Unknown yields a fresh identifier on each call, one that no object carries. Callers
    // that need the same identifier twice must keep the result.
    QString parentId(Parent parent) const
    {
        switch (parent) {
        case Parent::Unknown:
            return basic::createId();
        case Parent::Root:
            return model->getRoot()->getID();
        case Parent::Top:
            return top->getID();
        case Parent::Element:
            return element->getID();
        case Parent::Proxy:
            return proxy->getID();
        }
        return QString();
    }

    // Passes the answer on unchanged: an identifier, "-1", "-2" or an empty string. The
    // containerId is used for sub containers only and is ignored for the other kinds.
    QString create(Creation kind, const QString& parentId, const QString& containerId = QString())
    {
        switch (kind) {
        case Creation::GenericObject:
            return geometry()->createGenericObject(parentId, QStringLiteral("new"), true);
        case Creation::Proxy:
            return geometry()->createProxy(parentId, QStringLiteral("new"), true);
        case Creation::SubContainer:
            return geometry()->createSubContainer(
                parentId, QStringLiteral("new"), true, containerId);
        }
        return QString();
    }

    bimTestSupport::TestBimProject project;
    domainGeometry3D::Model* model = nullptr;
    domainGeometry3D::GeometricContainer* top = nullptr;
    domainGeometry3D::GenericElement* element = nullptr;
    domainGeometry3D::GeometricProxy* proxy = nullptr;
};

} // namespace

// Lets the enums travel through the QVariant-based test table, for addColumn and QFETCH. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Creation)
Q_DECLARE_METATYPE(Parent)

class TestGeometryCreation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row. The Fixture is a local
    // variable of the test, so it is already gone when the singletons are reset.
    void cleanup() { testSupport::resetSingletons(); }

    void containerIsFoundOrCreated()
    {
        Fixture fixture;
        domainBim::DomainGeometry* geometry = fixture.geometry();
        domainGeometry3D::Project* project = geometry->getProject();

        // The 7 is an arbitrary start value: creating a container must leave the status untouched,
        // and only finding an existing one sets it to 1.
        int status = 7;
        domainGeometry3D::GeometricContainer* created
            = geometry->createContainer(QStringLiteral("Pins"), QStringLiteral("Set"), status);
        QVERIFY(created);
        QCOMPARE(status, 7);
        // The model did not exist before, so the call had to create it together with the
        // container. That makes two models, "M" and "Pins".
        domainGeometry3D::Model* pins = project->getModelByName(QStringLiteral("Pins"));
        QVERIFY(pins);
        QCOMPARE(pins->getContainers(), QList<domainGeometry3D::GeometricContainer*> {created});
        QCOMPARE(pins->getRepository()->getObject(created->getID()), created);
        QCOMPARE(project->getGeometricModels().size(), 2);

        // The same pair of names must give back the same pointer and add neither a container nor a
        // model.
        status = 0;
        QCOMPARE(geometry->createContainer(QStringLiteral("Pins"), QStringLiteral("Set"), status),
            created);
        QCOMPARE(status, 1);
        QCOMPARE(pins->getContainers().size(), 1);
        QCOMPARE(project->getGeometricModels().size(), 2);

        // The existing model gets a second container of another name.
        status = 0;
        domainGeometry3D::GeometricContainer* other
            = geometry->createContainer(QStringLiteral("M"), QStringLiteral("Other"), status);
        QCOMPARE(status, 0);
        QCOMPARE(fixture.model->getContainers().size(), 2);
        // New containers go to the end of the list, so the fixture's top container stays first.
        QCOMPARE(fixture.model->getContainers().last(), other);
    }

    // The status column holds either the exact answer of a refused call or the marker "id", which
    // stands for success because the real identifier is not known in advance.
    void objectsBelowParents_data()
    {
        QTest::addColumn<Creation>("kind");
        QTest::addColumn<Parent>("parent");
        QTest::addColumn<QString>("status");
        const QString created = QStringLiteral("id");
        QTest::newRow("generic below nothing")
            << Creation::GenericObject << Parent::Unknown << QStringLiteral("-1");
        QTest::newRow("proxy below nothing")
            << Creation::Proxy << Parent::Unknown << QStringLiteral("-1");
        QTest::newRow("container below nothing")
            << Creation::SubContainer << Parent::Unknown << QStringLiteral("-1");
        // "-2" means that the parent exists but cannot take this kind of child, unlike "-1" for a
        // parent that is not found.
        QTest::newRow("generic below element")
            << Creation::GenericObject << Parent::Element << QStringLiteral("-2");
        QTest::newRow("proxy below element")
            << Creation::Proxy << Parent::Element << QStringLiteral("-2");
        QTest::newRow("container below element")
            << Creation::SubContainer << Parent::Element << QStringLiteral("-2");
        // The root takes containers only, and it refuses the other two kinds with an empty string
        // rather than "-2".
        QTest::newRow("generic below root") << Creation::GenericObject << Parent::Root << QString();
        QTest::newRow("proxy below root") << Creation::Proxy << Parent::Root << QString();
        QTest::newRow("container below root") << Creation::SubContainer << Parent::Root << created;
        QTest::newRow("generic below top") << Creation::GenericObject << Parent::Top << created;
        QTest::newRow("proxy below top") << Creation::Proxy << Parent::Top << created;
        QTest::newRow("container below top") << Creation::SubContainer << Parent::Top << created;
        // A proxy accepts generic objects, but no further proxy and no container.
        QTest::newRow("generic below proxy") << Creation::GenericObject << Parent::Proxy << created;
        QTest::newRow("proxy below proxy")
            << Creation::Proxy << Parent::Proxy << QStringLiteral("-2");
        QTest::newRow("container below proxy")
            << Creation::SubContainer << Parent::Proxy << QStringLiteral("-2");
    }

    void objectsBelowParents()
    {
        QFETCH(Creation, kind);
        QFETCH(Parent, parent);
        QFETCH(QString, status);
        Fixture fixture;
        // Building the fixture may have marked the model as modified. Clearing the flag here ties
        // the later checks to the one creation call.
        fixture.model->getMetaData().clearModified();
        const int objectsBefore = fixture.model->getRepository()->getObjects().size();

        const QString parentId = fixture.parentId(parent);
        const QString answer = fixture.create(kind, parentId);
        if (status != QLatin1String("id")) {
            QCOMPARE(answer, status);
            QCOMPARE(fixture.model->getRepository()->getObjects().size(), objectsBefore);
            QVERIFY(!fixture.model->getMetaData().isModified());
            return;
        }
        // On success the answer is itself the key under which the repository holds the new object.
        model::Element* made = fixture.model->getRepository()->getObject(answer);
        QVERIFY(made);
        QCOMPARE(made->getName(), QStringLiteral("new"));
        auto* container
            = dynamic_cast<model::IContainer*>(fixture.model->getRepository()->getObject(parentId));
        // A new child is appended. Below the top container, which starts with two children,
        // childCount() is 3 after the call and index 2 must hold the new object.
        QCOMPARE(container->childAt(container->childCount() - 1), made);
        QVERIFY(fixture.model->getMetaData().isModified());
        // Name and position would be the same for all three kinds, so the class is checked
        // separately.
        switch (kind) {
        case Creation::GenericObject:
            QVERIFY(dynamic_cast<domainGeometry3D::GenericElement*>(made));
            break;
        case Creation::Proxy:
            QVERIFY(dynamic_cast<domainGeometry3D::GeometricProxy*>(made));
            break;
        case Creation::SubContainer:
            QVERIFY(dynamic_cast<domainGeometry3D::GeometricContainer*>(made));
            break;
        }
    }

    void subContainerTakesItsIdentifier()
    {
        Fixture fixture;
        const QString id = basic::createId();
        QCOMPARE(fixture.create(Creation::SubContainer, fixture.top->getID(), id), id);
        // An identifier in use already is refused: the repository holds one object per identifier.
        QCOMPARE(fixture.create(Creation::SubContainer, fixture.top->getID(), id), QString());
        // The clash counts across kinds: an identifier held by a generic element cannot be given
        // to a container either.
        QCOMPARE(
            fixture.create(Creation::SubContainer, fixture.top->getID(), fixture.element->getID()),
            QString());
        // Three children are the element, the proxy and the one accepted container, so the two
        // refused calls added nothing.
        QCOMPARE(fixture.top->childCount(), 3);
    }

    void modelWithoutWritingAcceptsNothing()
    {
        Fixture fixture;
        // Takes away just the right to change values and keeps the other default rights.
        fixture.model->setDefaultAccessRights(model::PropertyAccessRights::DefaultAccessRights
            & ~model::PropertyAccessRights::AccessChangeValues);
        fixture.model->getMetaData().clearModified();
        const int objectsBefore = fixture.model->getRepository()->getObjects().size();

        int status = 0;
        // createContainer shows the refusal twice, by a null pointer and by status -1, while the
        // calls that return a string answer with an empty one.
        QVERIFY(!fixture.geometry()->createContainer(
            QStringLiteral("M"), QStringLiteral("Other"), status));
        QCOMPARE(status, -1);
        for (Creation kind : {Creation::GenericObject, Creation::Proxy, Creation::SubContainer})
            QCOMPARE(fixture.create(kind, fixture.top->getID()), QString());
        // The root accepts a sub container when writing is allowed, so this refusal comes from the
        // missing right and not from the parent.
        QCOMPARE(
            fixture.create(Creation::SubContainer, fixture.model->getRoot()->getID()), QString());

        // An existing container is still found.
        status = 0;
        QCOMPARE(fixture.geometry()->createContainer(
                     QStringLiteral("M"), fixture.top->getName(), status),
            fixture.top);
        QCOMPARE(status, 1);
        QCOMPARE(fixture.model->getRepository()->getObjects().size(), objectsBefore);
        QVERIFY(!fixture.model->getMetaData().isModified());
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its moc output has to be included below, after
// the class is complete.
VELMAR_TEST(TestGeometryCreation)
#include "tst_geometrycreation.moc"
