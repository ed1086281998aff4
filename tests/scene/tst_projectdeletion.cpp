/*
 * Checks that a project and the structures around it drop their references when objects are
 * deleted, a model is cleared or removed, the project is reset, or the project itself is
 * destroyed. Each test builds a DeletionSite, puts its objects into the structures under test,
 * triggers one of these events and then reads structures and scene back, mostly by object id.
 * Deletion takes two routes: site.deleteObjects carries it through to the end, while
 * Project::deleteObjects detaches the objects and leaves deleting them to the caller. Models
 * normally belong to site.models and so can outlive the project, which the last tests rely on.
 */
#include "materialfixtures.h"

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/coordtransformationschema.h>
#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/objecttooltipmodel.h>
#include <domainGeometry3D/quickinfomodel.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/wiremode.h>
#include <domainGeometry3D/wiremodeschemafile.h>
#include <domainGeometry3D/wiremodeschemamodel.h>

#include <basic/errorcode.h>
#include <model/objecthierarchy.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QXmlStreamWriter>
#include <QtTest>

using domainGeometry3D::ColorScheme;
using domainGeometry3D::CoordTransformationEntry;
using domainGeometry3D::CoordTransformationSchema;
using domainGeometry3D::CuttingLine;
using domainGeometry3D::CuttingObjectsModel;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::GeometryBaseElement;
using domainGeometry3D::Material;
using domainGeometry3D::Model;
using domainGeometry3D::Project;
using domainGeometry3D::SelectionSetsContainer;
using domainGeometry3D::Surface;
using domainGeometry3D::WireModeSchema;

namespace {

using materialFixtures::MaterialSite;
using projectFixtures::Site;

// A project whose model "house" holds the cubes a, b and c and a proxy standing for a, and
// whose default model holds the cube d; a and b take part in every structure of the project
// that refers to objects.
struct DeletionSite : Site
{
    // The house is filled completely before addModel, so the project receives a finished tree,
    // including the proxy. The site keeps owning house through models; the default model is passed
    // on as a raw pointer and has no entry there.
    DeletionSite()
    {
        models.emplace_back(makeModel(QStringLiteral("house"), 0));
        house = models.back().get();
        grey = MaterialSite::addMaterial(house, QStringLiteral("grey"), 0.5f);
        red = MaterialSite::addMaterial(house, QStringLiteral("red"), 0.9f);
        for (const char* id : {"a", "b", "c"}) {
            Surface* cube = addCube(house, house->getRoot(), QString::fromLatin1(id));
            cube->setInitialMaterial(grey);
            cubes.append(cube);
        }
        proxy = new GeometricProxy(house->getRoot(), QStringLiteral("p"), QStringLiteral("p"));
        proxy->setReferencedObject(a());
        house->getRepository()->addObject(proxy);
        project->addModel(house);

        auto* defaults = new Model;
        d = addCube(defaults, defaults->getRoot(), QStringLiteral("d"));
        project->setDefaultModel(defaults);
    }

    Surface* a() const { return cubes.at(0); }
    Surface* b() const { return cubes.at(1); }
    Surface* c() const { return cubes.at(2); }

    // Deletes the objects the way the application does: through the application-wide project.
    void deleteObjects(const QList<model::IContainerObject*>& objects)
    {
        // The set folds an object listed twice into one request, and it loses the order of the
        // list, which is why a test sorts the deleted names before comparing them.
        QSet<model::IContainerObject*> nodes(objects.cbegin(), objects.cend());
        global.deleteObjects(nodes);
    }

    // Scene indices run from 1 to count() inclusive; 0 is the index reported for an object without
    // an item. The ids are sorted so that a comparison doesn't depend on the order in which items
    // were added or moved.
    QStringList itemIds() const
    {
        QStringList ids;
        for (quint32 index = 1; index <= scene->count(); ++index)
            ids.append(scene->itemElement(index)->getID());
        ids.sort();
        return ids;
    }

    Model* house = nullptr;
    Material* grey = nullptr;
    Material* red = nullptr;
    QList<Surface*> cubes;
    GeometricProxy* proxy = nullptr;
    Surface* d = nullptr;
};

// Counterpart of itemIds() for expected lists: they contain root ids read at run time, so their
// sorted position can't be written down in the test. The parameter is a copy, so the caller's list
// keeps its order.
QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

// Reads the id through each pointer, so everything in the container must still be alive when this
// is called. Order and duplicates are lost in the result.
template <class Objects> QSet<QString> idsOf(const Objects& objects)
{
    QSet<QString> ids;
    for (const auto* object : objects)
        ids.insert(object->getID());
    return ids;
}

class TestProjectDeletion : public QObject
{
    Q_OBJECT

private slots:
    // Render tables and other singletons live as long as the process; resetting them on both sides
    // of a test keeps ids and colours from one test out of the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Every structure forgets the deleted objects, so that using or saving it afterwards
    // touches no deleted object.
    void deletedObjectsLeaveEveryStructure()
    {
        DeletionSite site;
        Project& project = *site.project;
        testSupport::TempFolder folder;

        // The scheme is created while a wears red, so that it has a reference to a to lose. The
        // material is reset afterwards, so the later check of the red mapping concerns what the
        // scheme stored and not what a wears at that moment.
        site.a()->setMaterial(site.red);
        ColorScheme* scheme
            = project.getColorSchemeModel().addColorScheme(QStringLiteral("Alpha"), false);
        site.a()->resetMaterial();
        const QString wire = domainGeometry3D::createWireModeSchema(
            project.getWireModeSchemaModel(), QStringLiteral("W"), {site.a(), site.b()});
        // The proxy attaches itself to the working set given as its parent, so no pointer is kept
        // here. After the deletion one of the two must be left.
        for (Surface* cube : {site.a(), site.b()})
            (new model::HierarchyProxy(project.getWorkingSet()))->setObject(cube);
        // One line holds a alone and the other holds a and b, which covers both outcomes: a line
        // that loses its last object leaves the model, and a line with something left stays.
        // lineOfA must not be used after the deletion.
        auto* lineOfA = new CuttingLine;
        lineOfA->addObject(site.a());
        auto* lineOfBoth = new CuttingLine;
        lineOfBoth->addObject(site.a());
        lineOfBoth->addObject(site.b());
        CuttingObjectsModel& cutting = project.getCuttingObjectsModel();
        cutting.addCuttingLine(lineOfA);
        cutting.addCuttingLine(lineOfBoth);
        cutting.setFilterObjects({site.a()});
        project.getTooltipModel().addObjectList(0, {site.a(), site.b()});
        auto* schema = new CoordTransformationSchema;
        schema->entries.push_back(std::make_unique<CoordTransformationEntry>());
        // The entry carries elements but no transformation, so undo() at the end of the test works
        // on the element list alone.
        schema->entries.back()->transformation.reset();
        schema->entries.back()->elements = {site.a(), site.b()};
        project.addCoordSchema(schema);
        domainGeometry3D::SelectionSetTree& sets = project.getSelectionSets();
        SelectionSetsContainer* set
            = sets.createSelectionSet(sets.getRoot(), QString(), QStringLiteral("S"));
        basic::ErrorCode result;
        sets.addObjectsToContainers(result, {site.a(), site.b()}, {set});
        // These checks come before the deletion so that the absence of a and d afterwards proves
        // something.
        QCOMPARE(set->childCount(), 2);
        QVERIFY(site.itemIds().contains(QStringLiteral("a")));
        QVERIFY(site.itemIds().contains(QStringLiteral("d")));

        // The spy starts after the working set has been filled, so those changes aren't counted.
        // The deletion spans two models, a in house and d in the default model, and must still
        // announce a single change.
        QSignalSpy workingSetChanged(&project, &Project::workingSetChanged);
        site.deleteObjects({site.a(), site.d});
        site.global.deletedNames.sort();
        QCOMPARE(site.global.deletedNames, QStringList({"a", "d"}));

        // Scene items.
        QCOMPARE(site.itemIds(),
            sorted({site.house->getRoot()->getID(), "b", "c", "p",
                project.getDefaultModel()->getRoot()->getID()}));
        site.scene->updateAllItems();
        site.scene->forceUpdate();
        // Colour scheme.
        const domainGeometry3D::MaterialMapping* mapping = scheme->getMapping(site.red);
        // The scheme may drop the mapping for red or keep it with no elements; either way a is
        // forgotten.
        QVERIFY(!mapping || mapping->getElements().isEmpty());
        // Applying and then writing the scheme makes the model walk all it has stored, which would
        // reach a stale pointer that the mapping check doesn't see. The schema, cutting line and
        // tooltip writers below serve the same purpose.
        QVERIFY(project.getColorSchemeModel().applyColorScheme(QStringLiteral("Alpha"), false));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        project.getColorSchemeModel().writeColorSchemes(
            writer, project.getColorSchemeModel().getColorSchemes());
        // Wire-mode schema.
        WireModeSchema* wired = project.getWireModeSchemaModel().findSchema(wire);
        QCOMPARE(idsOf(wired->elements), QSet<QString>({"b"}));
        domainGeometry3D::applyWireModeSchema(project, *wired, false);
        QVERIFY(domainGeometry3D::writeWireModeSchemas(
            project.getWireModeSchemaModel(), folder.filePath(QStringLiteral("wire.xml"))));
        // Working set.
        QCOMPARE(project.getWorkingSet()->childCount(), 1);
        // QCOMPARE needs the same type on both sides, hence the cast to the interface that
        // getObject() returns.
        QCOMPARE(project.getWorkingSet()->childAt(0)->getObject(),
            static_cast<model::IObject*>(site.b()));
        QCOMPARE(workingSetChanged.count(), 1);
        // Proxy.
        QVERIFY(!site.proxy->getReferencedObject());
        // The proxy loses the pointer but keeps the id, so it still knows which object it stood
        // for, and it stays in its place in the tree.
        QCOMPARE(site.proxy->getReferencedId(), QStringLiteral("a"));
        QCOMPARE(site.proxy->getParent(), static_cast<model::IContainer*>(site.house->getRoot()));
        // Cutting lines.
        QCOMPARE(cutting.getCuttingLines(), QList<CuttingLine*>({lineOfBoth}));
        QCOMPARE(idsOf(lineOfBoth->getObjects()), QSet<QString>({"b"}));
        QVERIFY(cutting.getFilterObjects().isEmpty());
        // writeFile reports the number of lines written through this argument: lineOfBoth counts
        // as 1, and lineOfA no longer exists for the model.
        int written = 0;
        CuttingObjectsModel::writeFile(
            cutting, folder.filePath(QStringLiteral("cut.xml")), {}, written);
        QCOMPARE(written, 1);
        // Tooltip set.
        QCOMPARE(
            idsOf(project.getTooltipModel().getObjectsOfActiveTemplate()), QSet<QString>({"b"}));
        QVERIFY(project.getTooltipModel().writeObjectLists(
            folder.filePath(QStringLiteral("tips.xml"))));
        // Coordinate schema.
        QCOMPARE(idsOf(schema->entries.front()->elements), QSet<QString>({"b"}));
        QVERIFY(project.coordSchemasModified());
        schema->undo();
        // Selection set.
        QCOMPARE(set->childCount(), 1);
        QCOMPARE(set->childAt(0)->getObject(), static_cast<model::IObject*>(site.b()));
        // Status and collections of the project.
        QSet<model::Element*> visible;
        project.getVisibleObjects(visible);
        QVERIFY(!idsOf(visible).contains(QStringLiteral("a")));
    }

    void deletionWithoutViewOrStructuresAnnouncesTheWorkingSetOnce()
    {
        DeletionSite site;
        QVERIFY(!site.project->getView());
        // The working set is empty in this test, yet the deletion announces a change once: the
        // signal doesn't depend on a member having been removed.
        QSignalSpy workingSetChanged(site.project.get(), &Project::workingSetChanged);
        site.deleteObjects({site.c()});
        QCOMPARE(workingSetChanged.count(), 1);
        QVERIFY(!site.itemIds().contains(QStringLiteral("c")));
        // The mark is set although this test adds no coordinate schema, so a deletion alone is
        // enough to raise it.
        QVERIFY(site.project->coordSchemasModified());
    }

    void theDefaultModelDeletesUnderItsPrefix()
    {
        DeletionSite site;
        // Records each prefix in the order it is set, so the test sees when the prefix starts and
        // when it is taken back.
        struct Prefixes : projectFixtures::Messages
        {
            void setPrefix(const QString& prefix) override { prefixes << prefix; }
            QStringList prefixes;
        } progress;
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        // This lower-level call takes the objects out of models and scene and returns them in
        // removed without deleting them. The prefix is set for the default model's part and
        // cleared afterwards, giving two entries, the second empty; house adds none of its own.
        site.project->deleteObjects({site.d, site.b()}, removed, taken, &progress);
        QCOMPARE(progress.prefixes, QStringList({"Default Model. ", QString()}));
        QCOMPARE(idsOf(removed), QSet<QString>({"b", "d"}));
        QVERIFY(!site.project->getDefaultModel()->getRepository()->getObject(QStringLiteral("d")));
        // Nothing draws the removed objects any more, though they are still alive.
        QCOMPARE(site.scene->getItemIndex(site.d), 0u);
        QCOMPARE(site.scene->getItemIndex(site.b()), 0u);
        // Deleting is the caller's part and comes last, since the checks above still read the
        // objects. From here on removed and site.cubes hold a pointer to b that must not be
        // followed.
        delete site.d;
        delete site.b();
    }

    void releasedProxiesCanBeResolvedAgain()
    {
        DeletionSite site;
        // The proxy stands for a, so releasing b must leave it alone. Releasing a clears the
        // pointer but neither deletes a nor drops the stored id, so the same object can be set
        // again.
        site.project->releaseProxyTargets({site.b()});
        QCOMPARE(site.proxy->getReferencedObject(), static_cast<GeometryBaseElement*>(site.a()));
        site.project->releaseProxyTargets({site.a()});
        QVERIFY(!site.proxy->getReferencedObject());
        QCOMPARE(site.proxy->getReferencedId(), QStringLiteral("a"));
        site.proxy->setReferencedObject(site.a());
        QCOMPARE(site.proxy->getReferencedObject(), static_cast<GeometryBaseElement*>(site.a()));
    }

    void deletingPropertyTypesCountsTheDefaultModelWithoutListingIt()
    {
        DeletionSite site;
        // Both calls below must use the same name and the same number 5, because the key passed to
        // deletePropertyValues is built from that pair.
        const int geometry = 1;
        QVERIFY(site.house->setObjectPropertyValue(
            QStringLiteral("b"), QStringLiteral("Height"), 5, geometry, 2.5, true, false));
        QVERIFY(site.project->getDefaultModel()->setObjectPropertyValue(
            QStringLiteral("d"), QStringLiteral("Height"), 5, geometry, 1.5, true, false));
        QList<model::IModel*> models;
        // One value in each model gives a count of 2, but the list of affected models names house
        // alone. A caller can't derive the count from the list or the other way round.
        const int count = site.project->deletePropertyValues(
            {model::PropertyTypeKey::makeKeyString(QStringLiteral("Height"), 5)}, models);
        QCOMPARE(count, 2);
        QCOMPARE(models, QList<model::IModel*>({site.house}));
    }

    void resetEmptiesTheProjectAndKeepsItsSettings()
    {
        DeletionSite site;
        Project& project = *site.project;
        // The application-wide project deletes the models that leave with the reset.
        const QString houseId = site.models.back().release()->getID();
        // release() has already emptied the pointer, so this removes the entry without deleting
        // house. If the site still owned it, house would be deleted twice, once here and once
        // through the reset. The id is copied beforehand because house is gone by the time it is
        // compared.
        site.models.clear();
        project.setSceneGroup(QStringLiteral("g"));
        project.getColorSchemeModel().addColorScheme(QStringLiteral("Alpha"), false);
        domainGeometry3D::createWireModeSchema(
            project.getWireModeSchemaModel(), QStringLiteral("W"), {site.b()});
        project.addCoordSchema(new CoordTransformationSchema);
        project.setCoordSchemasModified(true);
        project.getCuttingObjectsModel().createCuttingLine()->addObject(site.b());
        (new model::HierarchyProxy(project.getWorkingSet()))->setObject(site.b());
        project.getSelectionSets().createSelectionSet(
            project.getSelectionSets().getRoot(), QString(), QStringLiteral("S"));
        project.getTooltipModel().addObjectList(0, {site.b()});
        // The latitude must differ from 0 before the reset, or the check for 0.0 afterwards would
        // pass without any effect. The row count below guards the material check in the same way.
        project.getLocationData().setGpsPosition(52.5, 13.4);
        QVERIFY(project.getMaterialModel().rowCount() > 0);

        project.reset();

        QCOMPARE(site.global.removedModels, QStringList({houseId}));
        QVERIFY(project.getModels().isEmpty());
        QVERIFY(!project.getDefaultModel());
        QVERIFY(!project.getPostProcessModel());
        QCOMPARE(site.scene->count(), 0u);
        QCOMPARE(project.getColorSchemeModel().getColorSchemes().size(), 0);
        QCOMPARE(project.getWireModeSchemaModel().getSchemas().size(), 0);
        QVERIFY(project.getCoordSchemas().isEmpty());
        QVERIFY(!project.getCurrentCoordSchema());
        QVERIFY(!project.coordSchemasModified());
        QCOMPARE(project.getCuttingObjectsModel().rowCount(), 0);
        QCOMPARE(project.getMaterialModel().rowCount(), 0);
        QCOMPARE(project.getWorkingSet()->childCount(), 0);
        QCOMPARE(project.getProjectStructureRoot()->childCount(), 0);
        QCOMPARE(project.getSelectionSets().getRoot()->childCount(), 0);
        // The tooltip model doesn't shrink to nothing: two rows remain after the reset, and what
        // has to go is the object list of the active template.
        QCOMPARE(project.getTooltipModel().rowCount(), 2);
        QVERIFY(project.getTooltipModel().getObjectsOfActiveTemplate().isEmpty());
        QCOMPARE(project.getLocationData().latitude(), 0.0);
        // The scene group survives the reset. The getter returns it in tagged form, so it is
        // compared with sceneGroupTag("g") and not with the plain "g".
        QCOMPARE(project.getSceneGroup(), domainGeometry3D::sceneGroupTag(QStringLiteral("g")));
        QCOMPARE(project.getPainterOptions().selectionColor.g, 1.0f);
    }

    // Both rows share one test body, since clearing and removing must leave the same structures
    // empty; they differ in whether the root of house stays in the scene.
    void aModelThatEmptiesOrLeavesLeavesNoReference_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("clear") << true;
        QTest::newRow("remove") << false;
    }

    // Clearing a model deletes its tree and materials, and a removed model is deleted by its
    // owner: the project forgets them first.
    void aModelThatEmptiesOrLeavesLeavesNoReference()
    {
        QFETCH(bool, clear);
        DeletionSite site;
        Project& project = *site.project;
        site.a()->setMaterial(site.red);
        ColorScheme* scheme
            = project.getColorSchemeModel().addColorScheme(QStringLiteral("Alpha"), false);
        domainGeometry3D::createWireModeSchema(
            project.getWireModeSchemaModel(), QStringLiteral("W"), {site.a()});
        (new model::HierarchyProxy(project.getWorkingSet()))->setObject(site.b());
        project.getTooltipModel().addObjectList(0, {site.b()});
        project.getCuttingObjectsModel().createCuttingLine()->addObject(site.c());
        Model* garden = site.addModel(QStringLiteral("garden"), 0);
        auto* outside
            = new GeometricProxy(garden->getRoot(), QStringLiteral("q"), QStringLiteral("q"));
        // The reference crosses models: q sits in garden and stands for c in house. Garden stays,
        // so q has to survive the loss of its target.
        outside->setReferencedObject(site.c());

        // q is missing from the expected ids: it was constructed under the root of a model already
        // in the project and never passed to the repository's addObject, unlike p.
        QStringList items = {garden->getRoot()->getID(),
            project.getDefaultModel()->getRoot()->getID(), QStringLiteral("d")};
        // clear() empties the model but keeps its root, which is the one object left in the
        // repository and still has an item. With removeModel the root leaves the scene too, so the
        // list stays at three ids.
        if (clear) {
            site.house->clear();
            items.append(site.house->getRoot()->getID());
            QCOMPARE(site.house->getRepository()->getObjects().size(), 1);
        } else {
            project.removeModel(site.house);
        }

        QCOMPARE(site.itemIds(), sorted(items));
        site.scene->updateAllItems();
        QCOMPARE(project.getMaterialModel().rowCount(), 0);
        QVERIFY(scheme->getMaterials().isEmpty());
        QVERIFY(project.getWireModeSchemaModel().getSchemas().first()->elements.isEmpty());
        QCOMPARE(project.getWorkingSet()->childCount(), 0);
        QVERIFY(project.getTooltipModel().getObjectsOfActiveTemplate().isEmpty());
        QCOMPARE(project.getCuttingObjectsModel().rowCount(), 0);
        // The target is gone, but its id must remain readable from the proxy in the other model.
        QCOMPARE(outside->getReferencedId(), QStringLiteral("c"));
    }

    void aGoneProjectLeavesNoItemsOfItsModels()
    {
        DeletionSite site;
        // This is the reset of the smart pointer, which destroys the project; Project::reset(),
        // called on the project itself, empties it and leaves it alive.
        site.project.reset();
        QCOMPARE(site.scene->count(), 0u);
        QVERIFY(!site.house->getProject());
        // The site still owns house, and clearing it must work without a project to notify.
        site.house->clear();
    }

    // A model lent for post-processing goes back to its own project when the borrower goes.
    void aLentModelForgetsAGoneProject()
    {
        DeletionSite site;
        // Declared after site and therefore destroyed before it, because it holds a pointer to
        // site.global.
        Project owner(&site.global);
        Model* lent = site.makeModel(QStringLiteral("lent"), 1);
        site.models.emplace_back(lent);
        owner.addModel(lent);
        site.project->setPostProcessModel(lent);
        // Lending changes the project the model reports from the owner to the borrower. Destroying
        // the borrower must bring the owner back, and not leave the model without a project.
        QCOMPARE(lent->getProject(), static_cast<model::IProject*>(site.project.get()));
        site.project.reset();
        QCOMPARE(lent->getProject(), static_cast<model::IProject*>(&owner));
        owner.removeModel(lent);
        QVERIFY(!lent->getProject());
    }

    // The render tables stay for the whole process: a model that outlives its project keeps
    // valid render ids, which no later user is handed again.
    void aModelOutlivesItsProject()
    {
        DeletionSite site;
        // The ids are kept as plain numbers, to be compared with those handed out under the second
        // project.
        const int redId = site.red->getRenderMaterial();
        const quint32 cubeObject = site.a()->getRenderObjectId();
        site.project.reset();

        site.project = std::make_unique<Project>(&site.global);
        // This model isn't added to site.models, so the test has to take it out of the project and
        // delete it itself at the end. The 1 gives it a single cube, the root's first child.
        Model* other = site.makeModel(QStringLiteral("other"), 1);
        site.project->addModel(other);
        Material* green = MaterialSite::addMaterial(other, QStringLiteral("green"), 0.2f);
        const auto* otherCube = dynamic_cast<Surface*>(other->getRoot()->childAt(0));
        QVERIFY(green->getRenderMaterial() != redId);
        QVERIFY(otherCube->getRenderObjectId() != cubeObject);
        QVERIFY(xqtgl::RenderObjects::instance().object(cubeObject));

        // The id still leads to the live entry: red was created with 0.9, and the new 1.0 must
        // show up in the table under the old id.
        site.red->setDiffuse(basic::Color4(1.0f, 0.0f, 0.0f, 1.0f));
        QCOMPARE(xqtgl::RenderMaterials::instance().getMaterial(redId)->secondColour[0], 1.0f);
        site.house->updateBoundingBoxes();
        // Destroying house gives up its own render entries. Those of the other model must stay
        // intact: its cube is still found, and green still reads the 0.2 it was created with.
        site.models.clear();
        QVERIFY(xqtgl::RenderObjects::instance().object(otherCube->getRenderObjectId()));
        QCOMPARE(xqtgl::RenderMaterials::instance()
                     .getMaterial(green->getRenderMaterial())
                     ->secondColour[0],
            0.2f);
        site.project->removeModel(other);
        delete other;
    }
};

} // namespace

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// at the end, after the class is complete.
VELMAR_TEST(TestProjectDeletion)

#include "tst_projectdeletion.moc"
