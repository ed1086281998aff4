/*
 * Checks how FactoryBase builds a geometry model from single creation calls, without any document.
 * Creating an element files it under its identifier and hangs it into the tree; references to
 * hosts and proxy targets are only noted and resolved later. The order the tests follow is
 * therefore creation, then removeFilteredObjects where rules apply, then finishModel, then
 * resolveObjectReferences and resolveProxyReferences. Several tests check that an element replaced
 * or removed in an early step leaves nothing behind that a later step would pick up. The model is
 * handed over by takeModel; a test that goes on creating lends it back to the factory and clears
 * the pointer at the end.
 */
#include <datamodelZri/factorybase.h>
#include <datamodelZri/filedobjects.h>
#include <datamodelZri/objectprovider.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/bookmark.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <memory>

using datamodelZri::FactoryBase;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;

namespace {

// Two triangles in the plane z = 0.
void makeSquare(Surface* surface)
{
    // The corners run counter-clockwise seen from above, and the triangles 0-1-2 and 0-2-3 share
    // the diagonal from 0 to 2.
    const QVector<geometry3D::Point> points {geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0),
        geometry3D::Point(1, 1, 0), geometry3D::Point(0, 1, 0)};
    surface->setTriangles(points, {0, 1, 2, 0, 2, 3}, {}, 0.0);
}

// Passes the ownership to the caller. The factory's pointer is cleared because the returned model
// is usually destroyed before the factory, being declared after it.
std::unique_ptr<Model> takeModel(FactoryBase& factory)
{
    std::unique_ptr<Model> model(factory.model);
    factory.model = nullptr;
    return model;
}

// At each progress report, how many of the surfaces hold render data made for the registry
// and not handed to it yet; the most at any report.
class PreparedSurfacesCount : public basic::IProgress
{
public:
    explicit PreparedSurfacesCount(const QVector<Surface*>& surfaces)
        : m_surfaces(surfaces)
    {
    }

    // Samples the surfaces at the moment of the report; the fraction itself does not matter. What
    // is held only between two reports is not seen, so the result means something only together
    // with a sufficient number of reports.
    void setProgress(double) override
    {
        const int prepared = int(std::count_if(m_surfaces.cbegin(), m_surfaces.cend(),
            [](const Surface* surface) { return surface->heldRenderDataPrepared(); }));
        most = std::max(most, prepared);
        ++reports;
    }
    void message(const QString&) override { }

    int most = 0;
    int reports = 0;

private:
    // A reference, not a copy: the vector has to outlive this object, and surfaces appended later
    // are counted too.
    const QVector<Surface*>& m_surfaces;
};

} // namespace

class TestFactoryBase : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so that registries and other singletons start fresh and no
    // test depends on the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void creationRegistersAndLaterDuplicatesTakeTheIdentifier()
    {
        FactoryBase factory;
        GeometricContainer* walls = factory.createContainer(nullptr, "c", "Walls", false, {});
        auto model = takeModel(factory);
        // Lends the model back, because the factory needs one for the calls below; the unique
        // pointer stays the owner. The pointer is cleared again on the last line, before the model
        // is destroyed.
        factory.model = model.get();
        // A container made without a parent goes below the model's root.
        QCOMPARE(walls->getParent(), static_cast<model::IContainer*>(model->getRoot()));
        factory.createObject3D(walls, "s", "First", false, {});
        Surface* second = factory.createObject3D(walls, "s", "Second", false, {});
        // The later element takes the earlier one's place in the tree too: the tree keeps no
        // element that the repository no longer names.
        QCOMPARE(walls->childCount(), 1);
        QCOMPARE(dynamic_cast<Surface*>(walls->getChildren().value(0)), second);
        QCOMPARE(factory.getObject("s"), second);
        QCOMPARE(model->getRepository()->getObject("s"), second);
        // Elements other than containers and proxies need a parent.
        QVERIFY(!factory.createGenericObject(nullptr, "g", "G"));
        QVERIFY(!factory.createObjectLines(nullptr, "l", "L"));
        // A refused creation must not leave its identifier in the table either.
        QVERIFY(!factory.containsObject("l"));
        factory.model = nullptr;
    }

    // An identifier names the object filed under it last, whether its model's repository holds
    // it (by index) or not (by identifier); one filed with another repository is not found.
    void identifierNamesTheObjectFiledUnderItLast()
    {
        // The elements live on the stack and are declared before the repositories and the table,
        // so they outlive both. The table only refers to them and does not own them.
        domainGeometry3D::GenericElement first(nullptr, "a", "First");
        domainGeometry3D::GenericElement second(nullptr, "a", "Second");
        domainGeometry3D::GenericElement outside(nullptr, "a", "Outside");
        domainGeometry3D::GenericElement other(nullptr, "b", "Other");
        model::Repository repository;
        datamodelZri::FiledObjects table;
        repository.addObject(&first);
        // The return value tells whether another object was displaced. It is false for a new
        // identifier and also when the same object is filed a second time, as the next line
        // checks.
        QVERIFY(!table.fileRegistered(repository, &first));
        QVERIFY(!table.fileRegistered(repository, &first));
        QCOMPARE(table.value("a"), &first);
        repository.addObject(&second);
        QVERIFY(table.fileRegistered(repository, &second));
        QCOMPARE(table.value("a"), &second);
        // Files an object by identifier alone. It displaces "a" even though the entry before it
        // came by way of the repository, and the registered object can take the place back further
        // down.
        QVERIFY(table.fileElsewhere("a", &outside));
        QCOMPARE(table.value("a"), &outside);
        QVERIFY(!table.fileElsewhere("x", &outside));
        QVERIFY(table.fileRegistered(repository, &second));
        QCOMPARE(table.value("a"), &second);
        // "b" belongs to an element that has not been filed yet.
        QVERIFY(!table.value("b"));
        QStringList ids = table.ids();
        ids.sort();
        // "a" was filed in both ways but is listed once. The list comes in no fixed order, hence
        // the sorting.
        QCOMPARE(ids, QStringList({"a", "x"}));
        QVERIFY(table.remove("a"));
        QVERIFY(!table.value("a"));
        // Removing reports whether there was anything to remove, so the second call for the same
        // identifier gives false.
        QVERIFY(!table.remove("a"));
        QCOMPARE(table.value("x"), &outside);
        model::Repository another;
        another.addObject(&other);
        repository.addObject(&first);
        // False again, although "a" was in use before: the removal above left no trace of it.
        QVERIFY(!table.fileRegistered(repository, &first));
        // Filing with a second repository turns the table over to that one. The call returns true
        // although "b" itself is new, "a" from the first repository is no longer found, and "x",
        // which was filed by identifier alone, stays.
        QVERIFY(table.fileRegistered(another, &other));
        QCOMPARE(table.value("b"), &other);
        QVERIFY(!table.value("a"));
        QCOMPARE(table.value("x"), &outside);
        table.clear();
        QVERIFY(!table.value("b"));
        QVERIFY(!table.value("x"));
    }

    void compositeReplacesAnElementWithoutLeavingItInTheTables()
    {
        FactoryBase factory;
        GeometricContainer* a = factory.createContainer(nullptr, "a", "A", false, {});
        GeometricContainer* b = factory.createContainer(nullptr, "b", "B", false, {});
        Surface* host = factory.createObject3D(a, "host", "Host", false, {});
        makeSquare(host);
        // An opening and a part that a composite then replaces.
        factory.createObject3D(a, "x", "Opening", true, "host");
        factory.createObject3D(a, "y", "Part", false, "host");
        // The same identifiers again, this time as composites below another container. The
        // surfaces "x" and "y" have to leave container a, whose only child is then the host, while
        // b has both composites.
        GeometricContainer* x = factory.createContainer(b, "x", "X", true, {});
        GeometricContainer* y = factory.createContainer(b, "y", "Y", true, {});
        auto model = takeModel(factory);
        factory.model = model.get();
        QCOMPARE(factory.getObject("x"), x);
        QCOMPARE(model->getRepository()->getObject("y"), y);
        QCOMPARE(a->childCount(), 1);
        QCOMPARE(b->childCount(), 2);
        factory.finishModel();
        factory.resolveObjectReferences();
        // Both replaced surfaces had named "host" as their host. Had their notes survived the
        // replacement, resolving would act on elements that no longer belong to the model, or hang
        // something below the host.
        QVERIFY(host->getChildren().isEmpty());
        factory.model = nullptr;
    }

    void containerGeometryWaitsForItsElement()
    {
        FactoryBase factory;
        GeometricContainer* composite = factory.createContainer(nullptr, "c", "C", true, "geo");
        // Without a parent createObjectLines normally returns null. Here it succeeds because the
        // composite has named "geo" as its geometry beforehand; the lines then get no parent and
        // are reached through the composite's reference.
        auto* lines = factory.createObjectLines(nullptr, "geo", "Geo");
        QVERIFY(lines);
        QVERIFY(!lines->getParent());
        QCOMPARE(composite->getReference(), lines);
        auto model = takeModel(factory);
    }

    void openingsAndPartsResolveToSurfaceHostsOnly()
    {
        FactoryBase factory;
        GeometricContainer* c = factory.createContainer(nullptr, "c", "C", false, {});
        Surface* host = factory.createObject3D(c, "host", "Host", false, {});
        Surface* opening = factory.createObject3D(c, "o", "O", true, "host");
        // Names itself as host, which would make it its own parent; it has to stay where it was
        // created.
        Surface* self = factory.createObject3D(c, "self", "Self", true, "self");
        Surface* orphan = factory.createObject3D(c, "orphan", "Orphan", true, "missing");
        Surface* part = factory.createObject3D(c, "p", "P", false, "host");
        // Two openings naming each other must not hang into one another in a cycle.
        Surface* left = factory.createObject3D(c, "l", "L", true, "r");
        Surface* right = factory.createObject3D(c, "r", "R", true, "l");
        // Up to here the surfaces hang below the container and their hosts are only noted. This
        // call moves them, which is why a host may be created after the surfaces that name it, as
        // "r" is after "l".
        factory.resolveObjectReferences();
        auto model = takeModel(factory);
        QCOMPARE(opening->getParent(), static_cast<model::IContainer*>(host));
        QVERIFY(opening->isOpening());
        QCOMPARE(part->getParent(), static_cast<model::IContainer*>(host));
        QCOMPARE(self->getParent(), static_cast<model::IContainer*>(c));
        QCOMPARE(orphan->getParent(), static_cast<model::IContainer*>(c));
        // "l" is moved below "r" first. Moving "r" below "l" as well would cut both off from the
        // container, so the second request is dropped and "r" stays.
        QCOMPARE(left->getParent(), static_cast<model::IContainer*>(right));
        QCOMPARE(right->getParent(), static_cast<model::IContainer*>(c));
    }

    void finishingReplacesEmptySurfacesInPlace()
    {
        FactoryBase factory;
        GeometricContainer* c = factory.createContainer(nullptr, "c", "C", false, {});
        Surface* full = factory.createObject3D(c, "full", "Full", false, {});
        makeSquare(full);
        // This surface gets no triangles but has a host, so it meets both steps: finishing
        // replaces it by a generic element, and resolving must then not move that element below
        // "full".
        factory.createObject3D(c, "empty", "Empty", true, "full");
        factory.createObjectPoint(c, "pt", "Point");
        factory.finishModel();
        factory.resolveObjectReferences();
        auto model = takeModel(factory);
        // The lookup works although the model has already been taken out of the factory; it only
        // has to be alive still.
        auto* generic = dynamic_cast<domainGeometry3D::GenericElement*>(factory.getObject("empty"));
        QVERIFY(generic);
        QCOMPARE(generic->getName(), QStringLiteral("Empty"));
        // The children were created as "full", "empty", "pt". Index 1 shows that the replacement
        // stands between its neighbours and was not appended at the end.
        QCOMPARE(c->indexOf(generic), 1);
        QCOMPARE(model->getRepository()->getObject("empty"), generic);
        QVERIFY(!full->getFaces().isEmpty());
        QVERIFY(full->getChildren().isEmpty());
    }

    // The render data of the surfaces is made and handed to the registry in runs: at no time
    // is it held for every surface of a large model at once.
    void finishingHoldsTheRenderDataOfOneRunAtATime()
    {
        FactoryBase factory;
        // The factory reports its progress through the provider, so without one the counter below
        // would not be called.
        datamodelZri::IObjectProvider provider(nullptr);
        provider.setFactory(&factory);
        factory.setObjectProvider(&provider);
        GeometricContainer* c = factory.createContainer(nullptr, "c", "C", false, {});
        const int count = 5000;
        QVector<Surface*> surfaces;
        for (int i = 0; i < count; ++i) {
            // Four digits with leading zeros give "s0000" to "s4999", so the order by identifier
            // is the order of creation. The check of the mesh numbers at the end relies on this.
            Surface* surface = factory.createObject3D(
                c, QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0')), "S", false, {});
            makeSquare(surface);
            surfaces.append(surface);
        }
        PreparedSurfacesCount progress(surfaces);
        provider.setProgress(&progress);
        factory.finishModel();
        // The counter is declared after the provider and destroyed before it, so the provider must
        // let go of it.
        provider.setProgress(nullptr);
        auto model = takeModel(factory);
        // Guards the sampling: 5000 / 50 asks for at least 100 reports. With only a few, a high
        // count between them could go unnoticed.
        QVERIFY(progress.reports >= count / 50);
        // Shows that some report did meet prepared data. Otherwise the upper limit of 5000 / 4 =
        // 1250 in the next line would hold even if nothing had been observed.
        QVERIFY(progress.most > 0);
        QVERIFY2(progress.most <= count / 4, qPrintable(QString::number(progress.most)));
        // Every surface was handed over, in identifier order.
        quint32 previous = 0;
        for (const Surface* surface : qAsConst(surfaces)) {
            QVERIFY(!surface->heldRenderDataPrepared());
            QVERIFY(!surface->renderDataHeld());
            QVERIFY(surface->triangleMesh());
            // Starting from 0, this asks for a mesh number other than 0 for the first surface and
            // for a greater one for each that follows.
            QVERIFY(surface->edgeMesh() > previous);
            previous = surface->edgeMesh();
        }
    }

    void defaultMaterialsAreMadeOnce()
    {
        FactoryBase factory;
        GeometricContainer* c = factory.createContainer(nullptr, "c", "C", false, {});
        auto* first = factory.createObjectPoint(c, "p1", "P1");
        auto* second = factory.createObjectPoint(c, "p2", "P2");
        factory.setMaterial(first, nullptr);
        factory.setMaterial(second, nullptr);
        // A missing element is accepted and must not make a further material; the size checked
        // below stays 1.
        factory.setMaterial(nullptr, nullptr);
        auto model = takeModel(factory);
        domainGeometry3D::Material* material = factory.getMaterial("default-mat-point");
        QVERIFY(material);
        // Two points without a material share one default. It has its own identifier for points;
        // lines have another, as the next test shows.
        QCOMPARE(model->getMaterials().size(), 1);
        QCOMPARE(first->getMaterial(), material);
        QCOMPARE(second->getMaterial(), material);
        QCOMPARE(material->getDiffuse(), basic::Color4(255, 140, 0, 1.0f));
        // A generic element has no material: nothing is made for it.
        factory.model = model.get();
        factory.setMaterial(factory.createGenericObject(c, "g", "G"), nullptr);
        // Cleared so that the factory is not left with a pointer to the model, which is destroyed
        // before it.
        factory.model = nullptr;
        QCOMPARE(model->getMaterials().size(), 1);
    }

    // The first element without a material makes the stand-in; a later one finds it in the
    // table, so that it counts as the file's, and gives it the default's values again.
    void defaultMaterialGivenAgainTakesItsValuesBack()
    {
        FactoryBase factory;
        GeometricContainer* c = factory.createContainer(nullptr, "c", "C", false, {});
        auto* first = factory.createObjectLines(c, "l1", "L1");
        auto* second = factory.createObjectLines(c, "l2", "L2");
        auto* third = factory.createObjectLines(c, "l3", "L3");
        factory.setMaterial(first, nullptr);
        domainGeometry3D::Material* material = factory.getMaterial("default-mat-lines");
        QVERIFY(material);
        QVERIFY(material->isStandIn());
        const basic::Color4 grey(127, 127, 127, 1.0f);
        factory.setMaterial(second, nullptr);
        QVERIFY(!material->isStandIn());
        QCOMPARE(material->getDiffuse(), grey);
        // Changes the material as if something else had altered it in between. Each value differs
        // from the default, so the checks after the third element can tell whether it was really
        // set back.
        material->setDiffuse(basic::Color4(200, 0, 0, 1.0f));
        material->setShininess(0.8f);
        material->setTransparency(0.25f);
        material->setStandIn(true);
        factory.setMaterial(third, nullptr);
        auto model = takeModel(factory);
        QCOMPARE(third->getMaterial(), material);
        QCOMPARE(material->getDiffuse(), grey);
        QCOMPARE(material->getAmbient(), grey);
        QCOMPARE(material->getSpecular(), basic::Color4(255, 255, 255, 1.0f));
        QCOMPARE(material->getShininess(), 0.5f);
        QCOMPARE(material->getTransparency(), 0.0f);
        QVERIFY(!material->isStandIn());
    }

    void proxiesResolveThroughTheProvider()
    {
        FactoryBase factory;
        datamodelZri::IObjectProvider provider(nullptr);
        provider.setFactory(&factory);
        factory.setObjectProvider(&provider);
        GeometricContainer* c = factory.createContainer(nullptr, "c", "C", false, {});
        auto* target = factory.createObjectLines(c, "t", "T");
        auto* found = factory.createProxy(c, "p1", "P1", "t");
        // A proxy may be made without a parent, unlike lines or generic objects. Its target does
        // not exist, and the identifier has to be kept nevertheless, with the referenced object
        // left null.
        auto* missing = factory.createProxy(nullptr, "p2", "P2", "nothing");
        factory.resolveProxyReferences();
        auto model = takeModel(factory);
        QCOMPARE(found->getReferencedObject(), target);
        QVERIFY(!missing->getReferencedObject());
        QCOMPARE(missing->getReferencedId(), QStringLiteral("nothing"));
        QCOMPARE(provider.findObject("t"), target);
    }

    void importRulesRemoveMatchedObjectsWithWhatHangsBelow()
    {
        domainGeometry3D::Project project(nullptr);
        datamodelZri::IObjectProvider provider(&project);
        FactoryBase factory;
        factory.setObjectProvider(&provider);
        provider.setFactory(&factory);
        GeometricContainer* doors = factory.createContainer(nullptr, "doors", "Doors", false, {});
        // The door and the proxy both refer to the wall "w", which is created only later and is
        // not matched by the rule. They themselves carry no property and can go only because they
        // hang below "doors".
        factory.createObject3D(doors, "d1", "Door", true, "w");
        factory.createProxy(doors, "p", "Proxy", "w");
        GeometricContainer* walls = factory.createContainer(nullptr, "walls", "Walls", false, {});
        Surface* wall = factory.createObject3D(walls, "w", "Wall", false, {});
        makeSquare(wall);
        const model::PropertyTypeKey kind(QStringLiteral("Kind"), model::DataTypeString);
        // The rule below looks for the value "door" under this same property type, so "doors" is
        // the one object it matches.
        QVERIFY(factory.model->setObjectPropertyValue(
            "doors", kind.getName(), kind.getDataType(), 1, QStringLiteral("door"), true, false));
        model::FilterBookmark rule(QStringLiteral("r1"));
        rule.addFilter(model::Filter(QStringLiteral("door"), kind));
        factory.options.filterBookmarks << rule;
        // The project answers the rules from the models it lists.
        project.addModel(factory.model);
        factory.removeFilteredObjects();
        // The project has the model only for the filtering. It is taken off the list again before
        // takeModel makes the test its owner.
        project.removeModel(factory.model);
        // The later steps run after the removal, so a note about "d1" or "p" that had been left
        // behind would come into effect here.
        factory.finishModel();
        factory.resolveObjectReferences();
        factory.resolveProxyReferences();
        auto model = takeModel(factory);
        QVERIFY(!factory.getObject("doors"));
        QVERIFY(!factory.getObject("d1"));
        QVERIFY(!model->getRepository()->getObject("d1"));
        QCOMPARE(model->getRoot()->childCount(), 1);
        QVERIFY(wall->getChildren().isEmpty());
        QCOMPARE(factory.getObject("w"), wall);
    }
};

VELMAR_TEST(TestFactoryBase)

#include "tst_factorybase.moc"
