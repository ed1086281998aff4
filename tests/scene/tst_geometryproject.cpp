/*
 * Checks how a geometry project and its scene stay in step as models, elements and changes come
 * and go. Apart from the hash check, the tests build a local Site, which supplies the project, the
 * scene, the collected messages and the model helpers, then act through the project or a model's
 * repository and read the result from the scene's items, signals or messages. Items are found by
 * index, with zero meaning that an object has none. Where signals are tested the order of ticks
 * matters: the scene gathers changes first and the project reports them afterwards.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/surface.h>

#include <geometry/sitelimits.h>
#include <model/fileobjectids.h>

#include <basic/errorcode.h>
#include <model/propertytype.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::Model;
using domainGeometry3D::Project;
using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;

// Makes an element join a model of the project at a place along x and answers it.
using JoinRoute
    = std::function<model::Element*(projectFixtures::Site&, domainGeometry3D::Model&, double)>;
// QtTest keeps table values in a QVariant, so the function type must be a known metatype before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(JoinRoute)

namespace {

using projectFixtures::Site;

// The class has no data members, so nothing passes from one test to the next through it. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row.
class TestGeometryProject : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each row of a table, so rows do
    // not see singletons left by earlier ones.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The tag is built as tag * 101 + byte, starting from 0. The last row has six bytes of value
    // 1, which sum the powers 101^0 to 101^5 to 10615201506; taking off 2^32 twice leaves the
    // expected 2025266914.
    void sceneGroupTagHashesLatin1Bytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("tag");
        QTest::newRow("empty") << QString() << 0;
        // Traced: 'a' gives 97, then 97 * 101 + 98 = 9895. The order of the letters therefore
        // counts.
        QTest::newRow("two bytes") << QStringLiteral("ab") << 97 * 101 + 98;
        // The character is byte 233 in Latin-1. Read as a signed char it is 233 - 256 = -23, so a
        // version that used unsigned bytes would give another tag and fail here.
        QTest::newRow("signed byte") << QStringLiteral("\u00e9") << -23;
        // 101^5 overflows 32 bits: the tag wraps.
        QTest::newRow("wraps") << QStringLiteral("\x01\x01\x01\x01\x01\x01") << 2025266914;
    }

    void sceneGroupTagHashesLatin1Bytes()
    {
        QFETCH(QString, text);
        QFETCH(qint32, tag);
        QCOMPARE(domainGeometry3D::sceneGroupTag(text), tag);
    }

    // Both ways a model enters the project's scene, a model of the list and the default model
    // (read back from the project's own file when it opens), leave out an element beyond any
    // real site and count it; the elements within the site stay and are drawn.
    void elementsBeyondTheSiteAreLeftOutOnEveryEntry_data()
    {
        QTest::addColumn<bool>("defaultModel");
        QTest::addColumn<double>("x");
        QTest::newRow("model of the list") << false << 2e10;
        QTest::newRow("default model") << true << 2e10;
        // Every ordered comparison with NaN is false, so a check that merely asks whether a
        // coordinate exceeds a limit would let this one through.
        QTest::newRow("default model, no number") << true << qQNaN();
    }
    void elementsBeyondTheSiteAreLeftOutOnEveryEntry()
    {
        QFETCH(bool, defaultModel);
        QFETCH(double, x);
        Site site;
        // The unique_ptr owns the model until one branch below hands it on, so a failing QVERIFY
        // before that point does not leak it.
        auto model = std::unique_ptr<Model>(site.makeModel(QStringLiteral("m"), 1));
        auto* near = dynamic_cast<Surface*>(model->getRepository()->getObject(QStringLiteral("m0")));
        QVERIFY(near);
        // The far cube is registered before the model enters the project, so it is the entry of
        // the whole model that has to find it, not the registration of a single element.
        Surface* far = sceneFixtures::cube(model->getRoot(), x, 0, 0, 1, QStringLiteral("far"));
        model->getRepository()->addObject(far);
        // The plain pointer is taken now because both branches empty the unique_ptr.
        Model* entered = model.get();
        if (defaultModel) {
            // The default model passes into the project's ownership, hence release().
            site.project->setDefaultModel(model.release());
        } else {
            // A model of the list stays owned by the site's vector; the project merely gets a
            // pointer to it.
            site.models.push_back(std::move(model));
            site.project->addModel(entered);
        }
        // The lookup goes by id, and the pointer to the far cube is not used again once the model
        // has entered.
        QVERIFY(!entered->getRepository()->getObject(QStringLiteral("far")));
        QCOMPARE(entered->getRepository()->getObject(QStringLiteral("m0")), near);
        QVERIFY(site.item(near));
        // Exactly one line must match: the count inside the text says one object was left out, and
        // the number of lines says it was reported once.
        QCOMPARE(site.messages.lines.filter(QStringLiteral("WARNING: 1 object(s) with coordinates "
                                                          "beyond any real site"))
                     .size(),
            1);
    }

    // What joins or moves in a model after the model entered the project is held to the site
    // as the model was: an element registered in it (the way scripts, pins and the domains add
    // geometry) and a transformation of a top-level container. A far element is left out and
    // counted; a near one is drawn.
    void elementsThatJoinAnAdmittedModelAreHeldToTheSite_data()
    {
        using Route = JoinRoute;
        QTest::addColumn<Route>("route");
        QTest::addColumn<double>("x");
        // The cube hangs under the root as soon as it is built, but registration in the repository
        // is the step that announces it. Both happen after the model has joined the project.
        const Route registered = [](Site&, Model& model, double x) {
            Surface* cube = sceneFixtures::cube(model.getRoot(), x, 0, 0, 1, QStringLiteral("new"));
            model::addOwnObject(*model.getRepository(), cube);
            return cube;
        };
        // A cube from the origin whose far corner alone lies at x.
        const Route reaching = [](Site&, Model& model, double x) {
            // Here x is the edge length, where the route above uses it as the position. With 2e10
            // the near corner is at the origin, so checking one corner or the position alone would
            // miss it.
            Surface* cube = sceneFixtures::cube(model.getRoot(), 0, 0, 0, x, QStringLiteral("new"));
            model::addOwnObject(*model.getRepository(), cube);
            return cube;
        };
        // Container and cube join near the origin and are accepted there. The later transformation
        // of the container is what carries the cube to x.
        const Route transformed = [](Site&, Model& model, double x) {
            GeometricContainer* level = Site::addContainer(&model, model.getRoot(), "level");
            model::Element* cube = Site::addCube(&model, level, QStringLiteral("new"));
            geometry3D::STR shift;
            shift.reset();
            shift.translation = geometry3D::Point(x, 0, 0);
            model.applyTransformation(level, shift);
            return cube;
        };
        QTest::newRow("registered, near") << registered << 10.0;
        QTest::newRow("registered, far") << registered << 2e10;
        QTest::newRow("registered, no number") << registered << qQNaN();
        QTest::newRow("registered, one far corner") << reaching << 2e10;
        QTest::newRow("transformed, near") << transformed << 10.0;
        // A shift within the site that takes the cube beyond it.
        QTest::newRow("transformed, far") << transformed << 9999999999.5;
    }
    void elementsThatJoinAnAdmittedModelAreHeldToTheSite()
    {
        QFETCH(JoinRoute, route);
        QFETCH(double, x);
        Site site;
        Model* model = site.addModel(QStringLiteral("m"), 1);
        model::Element* created = route(site, *model, x);
        QVERIFY(created);
        // The cube reaches one unit past its position, so the far edge decides. For 9999999999.5
        // the shift itself is within the site, but the edge at 10000000000.5 is not. NaN + 1 stays
        // NaN and counts as far.
        const bool far = !geometry3D::withinSite(x + 1);
        QCOMPARE(site.messages.lines
                     .filter(QStringLiteral("WARNING: 1 object(s) with coordinates "
                                            "beyond any real site"))
                     .size(),
            far ? 1 : 0);
        // One comparison covers both outcomes: a far element is no longer found by its id, a near
        // one is found as the very object the route created.
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("new")), far ? nullptr : created);
        if (!far)
            QVERIFY(site.item(created));
        // The cube the model came with must keep its item, whatever happened to the new one.
        QVERIFY(site.item(model->getRepository()->getObject(QStringLiteral("m0"))));
        // The box of the model stays that of what it holds.
        QVERIFY(geometry3D::withinSite(model->getRoot()->getBoundingBox().maxX));
        // The element left out goes once the call is over.
        QCoreApplication::processEvents();
    }

    // Pins the values and links a fresh project has before any model is added, so a changed
    // default shows up here first.
    void construction()
    {
        Site site;
        Project& project = *site.project;
        QCOMPARE(project.getType(), 1);
        QCOMPARE(project.domainNames().key, QStringLiteral("domainGeometry"));
        QCOMPARE(project.domainNames().displayName, QStringLiteral("Geometry"));
        QCOMPARE(project.getProviderName(), QStringLiteral("Geometry Project"));
        QCOMPARE(project.getPropertyTypeModel()->getTitle(), QStringLiteral("GEOMETRY"));
        QCOMPARE(project.getCapabilities(), 1);
        QCOMPARE(project.getWorkingSet()->getName(), QStringLiteral("WorkingSet"));
        // The working set has no parent, so it hangs below neither the structure root nor the root
        // of the selection sets.
        QVERIFY(!project.getWorkingSet()->getParent());
        // The cast brings both sides to the same pointer type for QCOMPARE, and adjusts the
        // address if the interface is not the first base.
        QCOMPARE(project.getObjectHierarchy()->getRootContainer(),
            static_cast<model::IContainer*>(project.getProjectStructureRoot()));
        QCOMPARE(project.getSecondObjectHierarchy()->getRootContainer(),
            static_cast<model::IContainer*>(project.getSelectionSets().getRoot()));
        // Sets are this domain's containers; they take properties with the default rights.
        model::IContainerObject* set
            = project.createContainer(project.getSelectionSets().getRoot(), QStringLiteral("set"));
        QVERIFY(dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(set));
        QCOMPARE(project.getObjectAccessRights(set, model::PropertyTypeKey()), 6);
        QCOMPARE(project.getStatus(dynamic_cast<model::Element*>(set)), 1u);
        QCOMPARE(project.getPainterOptions().selectionColor.g, 1.0f);
        QCOMPARE(project.getPainterOptions().selectionColor.r, 0.0f);
        QCOMPARE(project.getSceneGroup(), 0);
    }

    void renderTablesOutliveTheProject()
    {
        Site site;
        // The table is a singleton that already holds entries, so the test counts relative to this
        // size instead of expecting a fixed number.
        const int standard = xqtgl::RenderMaterials::instance().size();
        const int line
            = xqtgl::RenderMaterials::instance().createLineMaterial(basic::Color4(), 1.0f);
        QCOMPARE(xqtgl::RenderMaterials::instance().size(), standard + 1);
        site.project.reset();
        // Whoever holds an index keeps its entry.
        QCOMPARE(xqtgl::RenderMaterials::instance().size(), standard + 1);
        // The same colour and width are asked for again, yet the index must differ: the old entry
        // is neither shared nor given out a second time after the project is gone.
        QVERIFY(
            xqtgl::RenderMaterials::instance().createLineMaterial(basic::Color4(), 1.0f) != line);
    }

    void addModelPutsItsTreeIntoTheScene()
    {
        Site site;
        // The group is set before the model is added, and the items created by that addition must
        // carry its tag.
        site.project->setSceneGroup(QStringLiteral("ab"));
        // A null model is ignored and leaves the scene empty.
        site.project->addModel(nullptr);
        QCOMPARE(site.scene->count(), 0u);
        Model* model = site.addModel(QStringLiteral("house"), 10);
        // Ten cubes plus the model's root make eleven items.
        QCOMPARE(site.scene->count(), 11u);
        // Item indices start at 1, so the loop runs up to and including the count.
        for (quint32 index = 1; index <= site.scene->count(); ++index)
            QCOMPARE(site.scene->itemTag(index), 97 * 101 + 98);
        QCOMPARE(model->getRoot()->getParent(),
            static_cast<model::IContainer*>(site.project->getProjectStructureRoot()));
        QCOMPARE(site.project->getGeometricModels(), QList<Model*>({model}));
        QCOMPARE(site.project->getModelByName(QStringLiteral("house")), model);
        QVERIFY(!site.project->getModelByName(QStringLiteral("barn")));
        auto* cube = model->getRepository()->getObject(QStringLiteral("house3"));
        QCOMPARE(site.project->findModelOfObject(cube), model);
        QList<domainGeometry3D::GeometricElement*> elements;
        site.project->getAllGeometricElements(elements);
        // The list holds the ten cubes; the root has an item in the scene but is not counted as a
        // geometric element.
        QCOMPARE(elements.size(), 10);
    }

    void materialTableFollowsTheModels()
    {
        Site site;
        Model* model = site.makeModel(QStringLiteral("house"), 0);
        // The material exists before the model joins, so the project's table has to pick it up
        // from the model on entry.
        Material* brick = model->getOrCreateMaterial(QStringLiteral("brick"), Qt::red, 0.0);
        site.project->addModel(model);
        const domainGeometry3D::MaterialModel& table = site.project->getMaterialModel();
        QVERIFY(table.getMaterials().contains(brick));
        site.project->removeModel(model);
        QVERIFY(!table.getMaterials().contains(brick));
        // Removing a model does not delete it. The test frees it itself, and does so after the
        // project has let go of it.
        delete model;
    }

    void laterObjectsEnterTheSceneOnce()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 1);
        const quint32 before = site.scene->count();
        // The model is already in the project, so this cube gets its item through the repository
        // and not through addModel.
        Surface* added = Site::addCube(model, model->getRoot(), QStringLiteral("late"));
        QCOMPARE(site.scene->count(), before + 1);
        QVERIFY(site.item(added));
        // Registering the object again does not give it a second item.
        model->getRepository()->addObject(added);
        QCOMPARE(site.scene->count(), before + 1);
        // Unregistering takes the item away.
        model->getRepository()->removeObject(added);
        QCOMPARE(site.scene->count(), before);
        QVERIFY(!site.item(added));

        Model* fallback = site.makeModel(QStringLiteral("default"), 1);
        site.project->setDefaultModel(fallback);
        const quint32 withDefault = site.scene->count();
        Site::addCube(fallback, fallback->getRoot(), QStringLiteral("aux"));
        // Unlike a model of the list, the default model does not feed the scene with objects added
        // after it was set; the count stays as it was.
        QCOMPARE(site.scene->count(), withDefault);
    }

    // The default model stands beside the list of models: its items are marked auxiliary, its root
    // gets no parent, and the project is still set as its project.
    void defaultModelIsReplacedWhole()
    {
        Site site;
        Model* first = site.makeModel(QStringLiteral("first"), 0);
        Site::addCube(first, Site::addContainer(first, first->getRoot(), QStringLiteral("fc")),
            QStringLiteral("fcube"));
        site.project->setDefaultModel(first);
        // Three items: the root, the container and the cube inside it.
        QCOMPARE(site.scene->count(), 3u);
        QVERIFY(site.scene->itemFlags(site.item(first->getRoot())) & SceneGraph::ItemAuxiliary);
        QVERIFY(site.project->getModels().isEmpty());
        QVERIFY(!first->getRoot()->getParent());
        QCOMPARE(first->getProject(), static_cast<model::IProject*>(site.project.get()));

        Model* second = site.makeModel(QStringLiteral("second"), 2);
        site.project->setDefaultModel(second);
        QCOMPARE(site.project->getDefaultModel(), second);
        // Replacing the first model reports the container and the cube as deleted, but not the
        // root.
        QCOMPARE(site.global.deletedNames.size(), 2);
        QVERIFY(site.global.deletedNames.contains(QStringLiteral("fc")));
        QVERIFY(site.global.deletedNames.contains(QStringLiteral("fcube")));
        // The second model also makes three items (a root and two cubes), so the count alone
        // cannot prove the exchange. The deleted names above complete the proof.
        QCOMPARE(site.scene->count(), 3u);
        for (quint32 index = 1; index <= site.scene->count(); ++index)
            QVERIFY(site.scene->itemFlags(index) & SceneGraph::ItemAuxiliary);

        // Setting the model that is already the default must change nothing; treating it as a
        // replacement would destroy the model being set.
        site.project->setDefaultModel(second);
        QCOMPARE(site.project->getDefaultModel(), second);
        QCOMPARE(site.scene->count(), 3u);
        // The scene's next frame finds no item of the first model.
        site.scene->forceUpdate();
    }

    // A post-process model is borrowed: the test keeps ownership through held, while the project
    // takes the model over for a time and then gives it back to its former project.
    void postProcessModelIsLent()
    {
        Site site;
        modelTestSupport::TestProject owner;
        Model* model = site.makeModel(QStringLiteral("lent"), 1);
        std::unique_ptr<Model> held(model);
        // The model gets a project of its own before the loan, so that there is a former one to be
        // restored.
        model->setProject(&owner);
        site.project->setPostProcessModel(model);
        QCOMPARE(model->getProject(), static_cast<model::IProject*>(site.project.get()));
        QVERIFY(site.project->getPropertyProviders().contains(model));
        // Passing null ends the loan. This comes before the model is destroyed, so the project no
        // longer lists it as a property provider by then.
        site.project->setPostProcessModel(nullptr);
        QCOMPARE(model->getProject(), static_cast<model::IProject*>(&owner));
        QVERIFY(!site.project->getPropertyProviders().contains(model));
        held.reset();
    }

    void removeModelTakesItsItems()
    {
        Site site;
        Model* kept = site.addModel(QStringLiteral("kept"), 2);
        Model* removed = site.addModel(QStringLiteral("removed"), 3);
        std::unique_ptr<Model> stranger(site.makeModel(QStringLiteral("stranger"), 1));
        // Removing a model that was never added does nothing and, as the next check shows, reports
        // nothing.
        site.project->removeModel(stranger.get());
        QVERIFY(site.messages.lines.isEmpty());

        site.project->removeModel(removed);
        QCOMPARE(site.messages.lines, QStringList({QStringLiteral("Model removed.")}));
        // What remains is the kept model: its root and two cubes.
        QCOMPARE(site.scene->count(), 3u);
        // The removed model is still alive with its objects registered, which is why its
        // repository can be walked here.
        for (model::Element* object : removed->getRepository()->getObjects())
            QVERIFY(!site.item(object));
        QVERIFY(site.item(kept->getRoot()));
        QVERIFY(!removed->getRoot()->getParent());
        // The removed model no longer feeds the scene.
        Site::addCube(removed, removed->getRoot(), QStringLiteral("after"));
        QCOMPARE(site.scene->count(), 3u);
    }

    // The parent decides the first failures: -2 when it is null or no container, -3 when it is a
    // container outside the models of the list. Text that cannot be parsed gives -5, and the
    // successful call gives 1.
    void createObjectsFromXmlChecksTheParent()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 0);
        auto* generic = new domainGeometry3D::GenericElement(
            model->getRoot(), QStringLiteral("g"), QStringLiteral("g"));
        model->getRepository()->addObject(generic);
        basic::ErrorCode result;
        site.project->createObjectsFromXml(result, QString(), generic, QString());
        QCOMPARE(result.code, -2);
        site.project->createObjectsFromXml(result, QString(), nullptr, QString());
        QCOMPARE(result.code, -2);

        Model* fallback = site.makeModel(QStringLiteral("default"), 0);
        auto* auxiliary = Site::addContainer(fallback, fallback->getRoot(), QStringLiteral("aux"));
        site.project->setDefaultModel(fallback);
        // This container belongs to the default model, which the project does hold, yet it is
        // refused just like the loose one below that belongs to no model.
        site.project->createObjectsFromXml(result, QString(), auxiliary, QString());
        QCOMPARE(result.code, -3);
        GeometricContainer loose(nullptr, QStringLiteral("loose"), QStringLiteral("loose"));
        site.project->createObjectsFromXml(result, QString(), &loose, QString());
        QCOMPARE(result.code, -3);

        // A container of a model of the project reads the fragment; the new object joins the
        // scene through the model's repository.
        GeometricContainer* level
            = Site::addContainer(model, model->getRoot(), QStringLiteral("level"));
        // Counted after the container was added, so the difference below is the new point alone.
        const quint32 items = site.scene->count();
        site.project->createObjectsFromXml(result, QStringLiteral("new"), level,
            QStringLiteral("<objectPoint name='survey'><p x='1' y='2' z='3'/></objectPoint>"));
        QCOMPARE(result.code, 1);
        // The id comes from the argument of the call and the name from the fragment, so the object
        // is found as "new" but is called "survey".
        model::Element* created = site.project->findObject(QStringLiteral("new"), nullptr);
        QVERIFY(created);
        QCOMPARE(created->getName(), QStringLiteral("survey"));
        QCOMPARE(site.scene->count(), items + 1);
        // The parent is the one that was accepted above, so the failure can come from the broken
        // text alone.
        site.project->createObjectsFromXml(
            result, QStringLiteral("bad"), level, QStringLiteral("<x"));
        QCOMPARE(result.code, -5);
    }

    // The two containers are made alike and differ in the composite flag alone, so that flag
    // decides. An ordinary element accepts links without it.
    void acceptsLinks()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 1);
        GeometricContainer* plain
            = Site::addContainer(model, model->getRoot(), QStringLiteral("plain"));
        GeometricContainer* composite
            = Site::addContainer(model, model->getRoot(), QStringLiteral("composite"));
        composite->setComposite(true);
        QVERIFY(!site.project->acceptsLinks(plain));
        QVERIFY(site.project->acceptsLinks(composite));
        QVERIFY(site.project->acceptsLinks(
            model->getRepository()->getObject(QStringLiteral("house0"))));
    }

    void sceneChangesBecomeSignalsOnTheNextTick()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 2);
        model::Element* cube = model->getRepository()->getObject(QStringLiteral("house0"));
        QSignalSpy selection(site.project.get(), &Project::selectionChangeFinished);
        QSignalSpy visibility(site.project.get(), &Project::visibilityChangeFinished);
        QSignalSpy lock(site.project.get(), &Project::lockChangeFinished);
        QSignalSpy wire(site.project.get(), &Project::wireModeChanged);
        // Both ticks run once to work off what adding the model caused, so the counts below stem
        // from the three changes that follow.
        site.scene->forceUpdate();
        site.project->updateTick(0);

        site.scene->selectItem(site.item(cube));
        site.scene->hideItem(
            site.scene->getItemIndex(model->getRepository()->getObject(QStringLiteral("house1"))));
        site.scene->setWired(site.item(cube));
        // The project ticks before the scene has gathered the changes, so it has nothing to report
        // yet.
        site.project->updateTick(0);
        QCOMPARE(selection.count(), 0);
        site.scene->updateTick(0);
        // The wire mode signal arrives with the scene's own tick, while selection and visibility
        // wait for the project's tick after it.
        QCOMPARE(wire.count(), 1);
        site.project->updateTick(0);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(visibility.count(), 1);
        // Nothing was locked so far, so this signal must not come along with the others.
        QCOMPARE(lock.count(), 0);

        // forceUpdate runs the scene's tick first.
        site.scene->setLocked(site.item(cube));
        site.project->forceUpdate();
        QCOMPARE(lock.count(), 1);
        // Locking the cube also raises the selection signal, which takes its count from 1 to 2.
        QCOMPARE(selection.count(), 2);
    }

    void transformingAModelFlushesTheScene()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 0);
        GeometricContainer* storey
            = Site::addContainer(model, model->getRoot(), QStringLiteral("storey"));
        Surface* cube = Site::addCube(model, storey, QStringLiteral("c"));
        // Clears the changes left from building the model before the spy starts to count.
        site.scene->forceUpdate();
        QSignalSpy selection(site.project.get(), &Project::selectionChangeFinished);
        site.scene->selectItem(site.item(cube));
        geometry3D::STR shift;
        shift.reset();
        shift.translation = geometry3D::Point(5.0, 0.0, 0.0);
        model->applyTransformation(storey, shift);
        // The scene is not ticked here after the selection. The signal can arrive because
        // applyTransformation has already made the scene gather its pending changes.
        site.project->updateTick(0);
        QCOMPARE(selection.count(), 1);
    }

    // The scene outlives the project, so callbacks the project left behind would reach a destroyed
    // object. There is nothing to compare: the test passes by getting through the calls.
    void aGoneProjectHearsNothing()
    {
        Site site;
        site.project.reset();
        GeometricContainer root(nullptr, QStringLiteral("root"), QStringLiteral("root"));
        Surface* cube = sceneFixtures::cube(&root, 0, 0, 0);
        // With no project left, the container is put into the scene directly.
        site.scene->addContainer(&root, 0, 0);
        site.scene->selectItem(site.item(cube));
        site.scene->hideItem(site.item(cube));
        site.scene->setWired(site.item(cube));
        site.scene->forceUpdate();
        // The root lives on the stack but its cube on the heap. The children go while the scene
        // still exists, so their removal is exercised too.
        root.deleteChildren();
    }

    void clearWorkingSet()
    {
        Site site;
        // The proxy attaches itself to the working set through its parent argument, so the pointer
        // need not be kept.
        new domainGeometry3D::GeometricProxy(
            site.project->getWorkingSet(), QStringLiteral("p"), QStringLiteral("p"));
        // The spy starts after the proxy was added, so the one signal counted comes from the
        // clearing.
        QSignalSpy changed(site.project.get(), &Project::workingSetChanged);
        site.project->clearWorkingSet();
        QCOMPARE(site.project->getWorkingSet()->getChildren().size(), 0);
        QCOMPARE(changed.count(), 1);
    }
};

} // namespace

// The moc output is included at the very end because the Q_OBJECT class is defined in this source
// file, and the generated code needs the full definition before it.
VELMAR_TEST(TestGeometryProject)

#include "tst_geometryproject.moc"
