/*
 * Tests the clash detection domain from the project down to the results: models and containers,
 * runs and the check items of their left and right sets, the resolution of these sets to geometry,
 * the calculation, and the export and import of runs. Each Site derived from the basic one adds
 * what its tests need, up to CalculationSite, where two boxes face each other in one run. A
 * calculation resolves both sets, tests the pairs, and then reconciles the findings with the
 * results of the last calculation, which is why many tests calculate twice on the same run. Result
 * statuses and run states appear as plain numbers.
 */
#include "../../scene/meshfixtures.h"

#include <domainClashDetection/clashcalculation.h>
#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>
#include <domainClashDetection/clashdetectionrunoptions.h>
#include <domainClashDetection/clashexchange.h>
#include <domainClashDetection/clashsetresolution.h>
#include <domainClashDetection/ipostprocess.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/idomaingeometry.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/errorcode.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <testSupport/childprocess.h>
#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

using domainClashDetection::ClashDetectionCheckItem;
using domainClashDetection::ClashDetectionModel;
using domainClashDetection::ClashDetectionProject;
using domainClashDetection::ClashDetectionResultItem;
using domainClashDetection::ClashDetectionRun;
using domainClashDetection::ClashDetectionRunOptions;
using domainClashDetection::Container;
using geometry3D::Point;

namespace {

// Stands in for the geometry domain the clash project is built with. It makes no models; a test
// that needs a geometry model adds one to the geometry project itself.
class NoGeometryDomain : public domainGeometry3D::IDomainGeometry
{
public:
    domainGeometry3D::Model* createModel(const QString&) override { return nullptr; }
};

// Notes each call as "name|code", in the order of the calls, and reports success. The name is
// taken at the moment of the call, so later changes to the result do not alter the record.
class RecordingPostProcess : public domainClashDetection::IPostProcess
{
public:
    void process(basic::ErrorCode& result, domainClashDetection::ClashDetectionResultItem* item,
        const QString& code, basic::IProgress*) override
    {
        result.code = 1;
        processed << item->getName() + QLatin1Char('|') + code;
    }

    QStringList processed;
};

// A global project with a geometry project and the clash project, as the application builds
// them: the geometry domain first.
struct Site
{
    // The clash project is handed the global project and the domain, not the geometry project, yet
    // it answers this geometry project later on. It can only find it through the global project,
    // so the geometry project has to be added there first.
    Site()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
    {
        global.addProject(geometry.get());
        clash = std::make_unique<ClashDetectionProject>(&global, &geometryDomain);
        global.addProject(clash.get());
    }

    // Members are destroyed in reverse order: the clash project first, then the geometry project,
    // the domain and at last the global project both of them point to. Moving a declaration
    // changes that order.
    modelTestSupport::TestGlobalProject global;
    NoGeometryDomain geometryDomain;
    std::unique_ptr<domainGeometry3D::Project> geometry;
    std::unique_ptr<ClashDetectionProject> clash;
};

// A clash model with one run whose sets name a task, a document and an unknown object.
struct RunSite : Site
{
    // The left set names "task-1" and "missing", the right set "missing" and "doc-1". The unknown
    // identifier is on both sides on purpose, so that a report can be checked for naming it once.
    RunSite()
    {
        global.addProject(&schedule);
        global.addProject(&documents);
        task = schedule.createModel(QStringLiteral("Schedule"))
                   ->addElement(QStringLiteral("task-1"));
        document = documents.createModel(QStringLiteral("Documents"))
                       ->addElement(QStringLiteral("doc-1"));
        model = clash->createModel();
        // Built directly and not through createRun, so the run has to be put into the repository
        // by hand.
        run = new ClashDetectionRun(
            clash.get(), model->getRoot(), QStringLiteral("run-1"), QStringLiteral("Run"));
        model->getRepository()->addObject(run);
        left = new ClashDetectionCheckItem(run->getLeftRoot());
        left->setRefID(task->getID());
        auto* unknown = new ClashDetectionCheckItem(run->getLeftRoot());
        unknown->setRefID(QStringLiteral("missing"));
        auto* again = new ClashDetectionCheckItem(run->getRightRoot());
        again->setRefID(QStringLiteral("missing"));
        auto* other = new ClashDetectionCheckItem(run->getRightRoot());
        other->setRefID(document->getID());
    }

    // The numbers are the domain types of the two test projects. Check items can refer to objects
    // of type 2 but not of type 4, so the task is found and the document is not.
    modelTestSupport::TestProject schedule {&global, 2};
    modelTestSupport::TestProject documents {&global, 4};
    model::Element* task = nullptr;
    model::Element* document = nullptr;
    ClashDetectionModel* model = nullptr;
    ClashDetectionRun* run = nullptr;
    ClashDetectionCheckItem* left = nullptr;
};

class TestClashDetectionProject : public QObject
{
    Q_OBJECT

private slots:
    // Run by QtTest before and after each test function and each data row, so that registered
    // property types and other shared state do not carry over.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void constructionSetsUpTheDomain()
    {
        Site site;
        ClashDetectionProject& project = *site.clash;
        QCOMPARE(project.getType(), 256);
        QCOMPARE(project.getDomainMask(), 256);
        QCOMPARE(project.getName(), QStringLiteral("CLASH DETECTION"));
        QCOMPARE(project.getProviderName(), QStringLiteral("ClashDetection Project"));
        QCOMPARE(project.getGeometryProject(), site.geometry.get());
        QCOMPARE(project.getDomainGeometry(), &site.geometryDomain);
        QVERIFY(!project.getPostProcess());
        QVERIFY(!project.getSecondObjectHierarchy());
        QVERIFY(project.getModels().isEmpty());

        Container* root = project.getRootContainer();
        QCOMPARE(root->getName(), QStringLiteral("cd_root"));
        // The project's root has a generated identifier and no parent; the roots of all models
        // created in these tests are attached below it.
        QVERIFY(!root->getID().isEmpty());
        QVERIFY(!root->getParent());
        QCOMPARE(project.getObjectHierarchy()->getRootContainer(), root);
        QCOMPARE(project.getObjectHierarchy()->objectName(), QStringLiteral("domain-cd"));

        const model::DomainNames& names = project.domainNames();
        QCOMPARE(names.key, QStringLiteral("domainClashDetection"));
        QCOMPARE(names.displayName, QStringLiteral("Clash Detection"));
        QCOMPARE(names.itemName, QStringLiteral("Clash Run"));
        QCOMPARE(names.itemsName, QStringLiteral("Clash Runs"));
        QCOMPARE(names.itemsDativeName, QStringLiteral("Clash Runs"));

        RecordingPostProcess postProcess;
        project.setPostProcess(&postProcess);
        QCOMPARE(project.getPostProcess(), &postProcess);
    }

    // Runs answer "Active" with their flag, as scripts read values; only the mask of the
    // domain alone lists the type.
    void runsAnswerTheirActiveFlag()
    {
        RunSite site;
        ClashDetectionProject& project = *site.clash;
        const model::PropertyTypeKey active(QStringLiteral("Active"), model::DataTypeBoolean);
        // Looked up after the project was built, without any clash model needed for the
        // registration.
        const model::PropertyType* type = model::PropertyType::lookupByKey(active);
        QVERIFY(type);
        QCOMPARE(type->getDomainMask(), 256);
        QCOMPARE(type->getDisplayName(), QStringLiteral("Active"));
        QHash<QString, model::PropertyTypeKey> types;
        project.getPropertyTypes(256, types);
        QCOMPARE(types.value(QStringLiteral("Active##xs:boolean")), active);
        types.clear();
        // 0xffffff contains the bit 256 and still does not list "Active": the type is given out
        // for the mask 256 itself, not for every mask that includes it.
        project.getPropertyTypes(0xffffff, types);
        QVERIFY(!types.contains(QStringLiteral("Active##xs:boolean")));

        const auto valueOf = [&project, &active](model::IContainerObject* node) {
            return project.getPropertyValue(node, active, true, false, nullptr, false, {});
        };
        QCOMPARE(valueOf(site.run), QVariant(true));
        site.run->setActive(false);
        QCOMPARE(valueOf(site.run), QVariant(false));
        // The model's root is a container and no run, so it has no flag: the value is an invalid
        // QVariant rather than false, and the property is null.
        QVERIFY(!valueOf(site.model->getRoot()).isValid());
        QVERIFY(!project.getProperty(site.model->getRoot(), QStringLiteral("Active"),
            model::DataTypeBoolean, false, nullptr));
    }

    void createModelAddsACountedModelBelowTheRoot()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        QCOMPARE(site.clash->getModels(), QList<model::IModel*>({model}));
        QCOMPARE(model->getProject(), site.clash.get());
        QCOMPARE(model->getType(), 256);
        QCOMPARE(model->getProviderName(), QStringLiteral("ClashDetectionModel"));

        Container* root = model->getRoot();
        QCOMPARE(model->getRootContainer(), root);
        // The same rule as in other domains: the prefix "model-" and then the identifier of the
        // root container.
        QCOMPARE(model->getID(), QStringLiteral("model-") + root->getID());
        QCOMPARE(model->getName(), QStringLiteral("newCdModel"));
        QCOMPARE(root->getParent(), site.clash->getRootContainer());
        QCOMPARE(model->getRepository()->getObject(root->getID()), root);
        // Creating a model already counts as a change, so a new model is modified before anything
        // is put into it. Tests that look for later changes clear the flag first.
        QVERIFY(model->getMetaData().isModified());
        QCOMPARE(site.clash->getModelOfElement(root), model);

        // Model and root share their name: renaming the model renames the container shown in the
        // tree.
        model->setName(QStringLiteral("Clashes"));
        QCOMPARE(root->getName(), QStringLiteral("Clashes"));

        ClashDetectionModel* second = site.clash->createModel();
        QVERIFY(second->getID() != model->getID());
        QCOMPARE(site.clash->getModelOfElement(second->getRoot()), second);
    }

    void createContainerRegistersInTheModelOfTheParent()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        // Cleared so that the flag found below is the work of createContainer.
        model->getMetaData().clearModified();

        Container* named = site.clash->createContainer(
            model->getRoot(), QStringLiteral("c-1"), QStringLiteral("Group"));
        QVERIFY(named);
        QCOMPARE(named->getID(), QStringLiteral("c-1"));
        QCOMPARE(named->getName(), QStringLiteral("Group"));
        QCOMPARE(named->getParent(), model->getRoot());
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("c-1")), named);
        QVERIFY(model->getMetaData().isModified());

        // The overload without an identifier answers the general type and generates the
        // identifier; the cast shows that a clash container was made. Its parent is itself a
        // nested container, so the model is found by going up more than one level.
        model::IContainerObject* generic
            = site.clash->createContainer(named, QStringLiteral("Inner"));
        auto* inner = dynamic_cast<Container*>(generic);
        QVERIFY(inner);
        QVERIFY(!inner->getID().isEmpty());
        QCOMPARE(inner->getParent(), named);
        QCOMPARE(site.clash->getModelOfElement(inner), model);

        // The project's root belongs to no model: the container is made but registered nowhere.
        Container* loose = site.clash->createContainer(
            site.clash->getRootContainer(), QString(), QStringLiteral("Loose"));
        QVERIFY(loose);
        QVERIFY(!site.clash->getModelOfElement(loose));
        // No model owns this container. It is taken out of the root before it is deleted,
        // otherwise the root would keep a pointer to freed memory.
        site.clash->getRootContainer()->removeChild(loose);
        delete loose;
    }

    void createContainerRefusesParentsThatAreNoClashContainers()
    {
        Site site;
        // A container of another domain is refused like a null parent, and the child count shows
        // that nothing was attached before the refusal.
        modelTestSupport::TestContainer foreign(QStringLiteral("foreign"), nullptr);
        QVERIFY(!site.clash->createContainer(nullptr, QStringLiteral("x")));
        QVERIFY(!site.clash->createContainer(&foreign, QStringLiteral("x")));
        QCOMPARE(foreign.childCount(), 0);
    }

    void elementsFromXmlAreNotSupported()
    {
        Site site;
        // Filled with an old code and text, so that the check proves both are overwritten and not
        // just left at their defaults.
        basic::ErrorCode result(1, QStringLiteral("old"));
        site.clash->createObjectsFromXml(
            result, QString(), site.clash->getRootContainer(), QStringLiteral("<cdItem/>"));
        QCOMPARE(result.code, 0);
        QCOMPARE(result.text, QStringLiteral("Not implemented"));
    }

    void linkedPlaceholdersGoToTheGeometryProject()
    {
        Site site;
        modelTestSupport::TestElement foreign(QStringLiteral("foreign"), nullptr);
        // The element does not belong to the geometry, so the outcome must be the one the geometry
        // project gives for no object at all. Text without a placeholder passes through unchanged.
        const QString text = QStringLiteral("[[Volume##xs:double##geometry]] m3");
        QCOMPARE(site.clash->expandLinkedPlaceholders(text, &foreign),
            site.geometry->resolvePlaceholders(text, nullptr));
        QCOMPARE(site.clash->expandLinkedPlaceholders(QStringLiteral("plain"), nullptr),
            QStringLiteral("plain"));
    }

    void resetRemovesModelsAndKeepsTheWiring()
    {
        Site site;
        RecordingPostProcess postProcess;
        site.clash->setPostProcess(&postProcess);
        ClashDetectionModel* model = site.clash->createModel();
        site.clash->createContainer(model->getRoot(), QString(), QStringLiteral("Group"));
        // Kept as a copy, because the model is gone after the reset.
        const QString modelId = model->getID();

        site.clash->reset();
        QVERIFY(site.clash->getModels().isEmpty());
        QCOMPARE(site.global.removedModels, QStringList({modelId}));
        // The containers leave the tree together with the model, so no row is left over that
        // points to a removed one.
        QCOMPARE(site.clash->getRootContainer()->childCount(), 0);
        QCOMPARE(site.clash->getObjectHierarchy()->rowCount(), 0);
        QCOMPARE(site.clash->getPostProcess(), &postProcess);
        QCOMPARE(site.clash->getGeometryProject(), site.geometry.get());

        // The root itself survives the reset and takes new models as before.
        ClashDetectionModel* again = site.clash->createModel();
        QCOMPARE(again->getRoot()->getParent(), site.clash->getRootContainer());
    }

    void projectDeletesTheModelsItStillHolds()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        site.clash->createContainer(model->getRoot(), QString(), QStringLiteral("Group"));
        site.clash->createModel();
        site.clash.reset();
        // Leaks of the models, their roots or containers fail the sanitizer run.
        QVERIFY(site.global.removedModels.isEmpty());
    }

    void modelRegistersTheResultPropertyTypes()
    {
        Site site;
        // Creating a model is enough to have the types of the result fields registered. The list
        // picks at least one name for each data type used.
        site.clash->createModel();
        const QList<QPair<QString, int>> types = {
            {QStringLiteral("Comment"), model::DataTypeString},
            {QStringLiteral("Priority"), model::DataTypeInt},
            {QStringLiteral("Result:LinesLength"), model::DataTypeDouble},
            {QStringLiteral("Result:LeftElement"), model::DataTypeIDREF},
            {QStringLiteral("Result:Created"), model::DataTypeDateTime},
            {QStringLiteral("Result:BBox"), model::DataTypeString},
        };
        for (const auto& type : types) {
            model::PropertyType* registered
                = model::PropertyType::lookupByName(type.first, type.second);
            QVERIFY2(registered, qPrintable(type.first));
            // A result's fields describe that result alone, so a child must not take them over
            // from its parent.
            QVERIFY(!registered->isInheritable());
        }
    }

    void clearedModelKeepsItsRoot()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        Container* group
            = site.clash->createContainer(model->getRoot(), QString(), QStringLiteral("Group"));
        // Only the root stays registered; the group's identifier no longer finds anything.
        model->clear();
        QCOMPARE(model->getRepository()->getObject(model->getRoot()->getID()), model->getRoot());
        QVERIFY(!model->getRepository()->getObject(group->getID()));
        QCOMPARE(model->getRootContainer(), model->getRoot());
    }

    void setRootContainerTakesOnlyClashContainers()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        Container* oldRoot = model->getRoot();
        // The tree before the change: the old root holds "imported", which holds "inner", and
        // beside it "left". After the change "imported" and "inner" must remain, and "left" must
        // go with the old root.
        Container* imported = site.clash->createContainer(
            oldRoot, QStringLiteral("imported"), QStringLiteral("Imported"));
        site.clash->createContainer(imported, QStringLiteral("inner"), QStringLiteral("Inner"));
        site.clash->createContainer(oldRoot, QStringLiteral("left"), QStringLiteral("Left"));

        modelTestSupport::TestContainer foreign(QStringLiteral("foreign"), nullptr);
        // A container of the wrong kind changes nothing, and the answer is the root still in use.
        // A caller can therefore compare the answer with what it passed in to see whether the
        // change took place.
        QCOMPARE(site.clash->setModelRootContainer(model, &foreign), oldRoot);
        QCOMPARE(model->getRoot(), oldRoot);

        QCOMPARE(site.clash->setModelRootContainer(model, imported), imported);
        QCOMPARE(model->getRoot(), imported);
        // The name of the model follows its new root.
        QCOMPARE(model->getName(), QStringLiteral("Imported"));
        QCOMPARE(imported->getParent(), site.clash->getRootContainer());
        // The new root takes the place of the old one below the project's root; it is not added
        // beside it.
        QCOMPARE(site.clash->getRootContainer()->childCount(), 1);
        // The former root and what stayed below it are gone from the repository.
        QVERIFY(!model->getRepository()->getObject(QStringLiteral("left")));
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("inner"))->getName(),
            QStringLiteral("Inner"));
    }

    void resolveRunReferencesReportsWhatNamesNoObject()
    {
        RunSite site;
        // Starts with a success code and an old text to prove that both are replaced.
        basic::ErrorCode result(1, QStringLiteral("old"));
        site.clash->resolveRunReferences(result, site.run);
        QCOMPARE(result.code, -1);
        // Each identifier once, sorted; documents are not among the domains of check items.
        QCOMPARE(result.text,
            QStringLiteral("Could not resolve the following items:<br>[doc-1]<br/>[missing]<br/>"
                           "Please check if the objects and sets are loaded.<br>"));
        // The code -1 does not undo what could be resolved: the task is connected, and its check
        // item shows the task's name.
        QCOMPARE(site.left->getReferencedObject(), site.task);
        QCOMPARE(site.left->getName(), QStringLiteral("task-1"));
    }

    void resolveAllCheckItemsConnectsTheItemsOfEveryModel()
    {
        RunSite site;
        ClashDetectionModel* second = site.clash->createModel();
        auto* group
            = site.clash->createContainer(second->getRoot(), QString(), QStringLiteral("G"));
        // This run lies inside a group, is not registered in any repository, and has its item on
        // the right side. It is reached only if the resolution walks the tree of each model and
        // looks at both sets.
        auto* nested = new ClashDetectionRun(site.clash.get(), group, QString(), QString());
        auto* item = new ClashDetectionCheckItem(nested->getRightRoot());
        item->setRefID(site.task->getID());

        site.clash->resolveAllCheckItems();
        QCOMPARE(site.left->getReferencedObject(), site.task);
        QCOMPARE(item->getReferencedObject(), site.task);

        basic::ErrorCode result;
        site.clash->resolveRunReferences(result, nested);
        // The answer is about this run alone. The unresolved items of the other run in the first
        // model do not spoil it.
        QCOMPARE(result.code, 1);
    }

    void deletedObjectsAreForgottenByTheRuns()
    {
        RunSite site;
        site.clash->resolveAllCheckItems();
        // Set to another value first, so that the state 2 found below is seen to come from the
        // deletion.
        site.run->setState(1);
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        site.clash->deleteObjects({site.task}, removed, taken);
        QVERIFY(!site.left->getReferencedObject());
        // The pointer is dropped but the identifier stays, so the item can be resolved again if
        // the object returns. Until then its name is the identifier in angle brackets.
        QCOMPARE(site.left->getRefID(), QStringLiteral("task-1"));
        QCOMPARE(site.left->getName(), QStringLiteral("<task-1>"));
        QVERIFY(removed.contains(site.task));
        QCOMPARE(site.run->getState(), 2);
    }

    void containersGroupResultsBelowRuns()
    {
        RunSite site;
        site.run->setState(1);
        site.model->getMetaData().clearModified();
        Container* group = site.clash->createContainer(site.run, QString(), QStringLiteral("Pair"));
        QVERIFY(group);
        QCOMPARE(group->getParent(), site.run);
        // A new container below a run changes the run's content, and the state goes from 1 to 2 as
        // it does after a deletion.
        QCOMPARE(site.run->getState(), 2);
        QCOMPARE(site.clash->getModelOfElement(group), site.model);
        QVERIFY(site.model->getMetaData().isModified());
        // A check item is no container for results, so it is refused as a parent.
        QVERIFY(!site.clash->createContainer(site.left, QString(), QStringLiteral("x")));
    }

    void collectRunsWalksDepthFirstUpToTheLimit()
    {
        // The tree is r with the children a and g; a holds b, and g holds i, which holds d. Run b
        // is created last but listed second, because the walk finishes the branch of a before it
        // enters g.
        Container root(nullptr, QStringLiteral("r"), QString());
        auto* first = new ClashDetectionRun(nullptr, &root, QStringLiteral("a"), QString());
        auto* group = new Container(&root, QStringLiteral("g"), QString());
        auto* inner = new Container(group, QStringLiteral("i"), QString());
        auto* deep = new ClashDetectionRun(nullptr, inner, QStringLiteral("d"), QString());
        auto* below = new ClashDetectionRun(nullptr, first, QStringLiteral("b"), QString());

        QList<ClashDetectionRun*> runs;
        ClashDetectionProject::collectRuns(&root, runs, 2, 0);
        QCOMPARE(runs, QList<ClashDetectionRun*>({first, below, deep}));
        runs.clear();
        // With 0 as the last argument the walk has no limit. With 3 it still reaches b, two levels
        // below r, but not d, which lies three levels below.
        ClashDetectionProject::collectRuns(&root, runs, 2, 3);
        QCOMPARE(runs, QList<ClashDetectionRun*>({first, below}));
        // The root lives on the stack and its children on the heap, so they are deleted
        // explicitly.
        root.deleteChildren();
    }

    void checkItemsShowWhatTheyName()
    {
        ClashDetectionCheckItem item(nullptr);
        // What an item shows, in order of precedence: the name of its object, else its identifier
        // in angle brackets, else "<empty>".
        QCOMPARE(item.getName(), QStringLiteral("<empty>"));
        item.setRefID(QStringLiteral("wall-7"));
        QCOMPARE(item.getName(), QStringLiteral("<wall-7>"));

        modelTestSupport::TestElement wall(QStringLiteral("Wall"), nullptr);
        item.setReferencedObject(&wall);
        QCOMPARE(item.getRefID(), QStringLiteral("Wall"));
        QCOMPARE(item.getName(), QStringLiteral("Wall"));
        // While an object is referenced, its identifier is the answer, and one set by hand does
        // not replace it.
        item.setRefID(QStringLiteral("other"));
        QCOMPARE(item.getRefID(), QStringLiteral("Wall"));

        modelTestSupport::TestElement other(QStringLiteral("Other"), nullptr);
        // forgetObject answers whether the item referred to that very object. Another object
        // leaves the reference alone.
        QVERIFY(!item.forgetObject(&other));
        QVERIFY(item.forgetObject(&wall));
        QVERIFY(!item.getReferencedObject());
        QCOMPARE(item.getRefID(), QStringLiteral("Wall"));
        // Setting a null object clears the identifier too, unlike forgetObject, which keeps it.
        // Code that wants an unresolved item therefore sets the identifier after the null object,
        // not before.
        item.setReferencedObject(nullptr);
        QVERIFY(item.getRefID().isEmpty());
    }

    void clashElementsAnswerTheDomainBit()
    {
        Container root(nullptr, QStringLiteral("r"), QStringLiteral("Root"));
        auto* child = new Container(&root);
        QCOMPARE(root.getType(), 256);
        QCOMPARE(child->getType(), 256);
        // Built with a parent alone, a container gets an identifier but no name.
        QVERIFY(!child->getID().isEmpty());
        QVERIFY(child->getName().isEmpty());
        QCOMPARE(child->getParent(), &root);
        QVERIFY(child->getComment().isEmpty());
        child->setComment(QStringLiteral("checked"));
        QCOMPARE(child->getComment(), QStringLiteral("checked"));
        QVERIFY(root.acceptsChildType(QStringLiteral("  ")));
        QVERIFY(!root.acceptsChildType(QStringLiteral("cdRun")));
        root.deleteChildren();
    }
};

} // namespace

// The run records, the run's names and the result fields a clash model answers.
class TestClashRunsAndResults : public QObject
{
    Q_OBJECT

private slots:
    // The same resets as in the other test classes, before and after each function and data row.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void createRunGivesUniqueNamesAndRefusesNesting()
    {
        Site site;
        ClashDetectionModel* first = site.clash->createModel();
        ClashDetectionModel* second = site.clash->createModel();
        // The flag is set by creating the model, so it is cleared to see the effect of createRun.
        first->getMetaData().clearModified();
        ClashDetectionRun* run = site.clash->createRun(first->getRoot(), QString(), QString());
        QVERIFY(run);
        QCOMPARE(run->getName(), QStringLiteral("newClashRun"));
        QVERIFY(first->getMetaData().isModified());
        QCOMPARE(first->getRepository()->getObject(run->getID()), run);
        // A run made by the project starts with the clash test switched on, while options built on
        // their own have it off. Code that fills fresh options has to switch a test on itself.
        QVERIFY(run->getOptions().checkClashes && run->getOptions().cutLines);
        QVERIFY(!ClashDetectionRunOptions().checkClashes);
        // Names are unique over all models.
        site.clash->createRun(second->getRoot(), QString(), QStringLiteral("newClashRun~(2)"));
        // The plain default name is taken in the first model and "~(2)" was given by hand in the
        // second, so the next free number is 3.
        QCOMPARE(site.clash->createRun(second->getRoot(), QString(), QString())->getName(),
            QStringLiteral("newClashRun~(3)"));
        // Not below a run, nor below a container inside one.
        Container* group = site.clash->createContainer(run, QString(), QStringLiteral("pair"));
        // The group lies inside a run, so refusing it takes a look at all containers above the
        // parent, not just at the parent.
        QVERIFY(!site.clash->createRun(run, QString(), QString()));
        QVERIFY(!site.clash->createRun(group, QString(), QString()));
        QVERIFY(!site.clash->createRun(nullptr, QString(), QString()));
        // The one child is the group: the refused calls added nothing to the run.
        QCOMPARE(run->childCount(), 1);
        QCOMPARE(ClashDetectionRun::owningRun(group), run);
    }

    void clashTree()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        ClashDetectionRun* run
            = site.clash->createRun(model->getRoot(), QStringLiteral("r"), QStringLiteral("Run"));
        // Three results for two pairs of objects: wall with duct, duct with wall, and wall with
        // pipe. The second has its sides swapped, which must not make it a pair of its own.
        auto* first = new ClashDetectionResultItem(run, QStringLiteral("a"), QStringLiteral("A"));
        first->setLeftID(QStringLiteral("wall"));
        first->setRightID(QStringLiteral("duct"));
        auto* second = new ClashDetectionResultItem(run, QStringLiteral("b"), QStringLiteral("B"));
        second->setLeftID(QStringLiteral("duct"));
        second->setRightID(QStringLiteral("wall"));
        auto* third = new ClashDetectionResultItem(run, QStringLiteral("c"), QStringLiteral("C"));
        third->setLeftID(QStringLiteral("wall"));
        third->setRightID(QStringLiteral("pipe"));
        for (auto* result : {first, second, third})
            model->getRepository()->addObject(result);
        site.clash->getLinkSet()->addLink(run, first, QStringLiteral("u"), QDateTime());
        model::IObjectHierarchy* tree = site.clash->getObjectHierarchy();
        const QModelIndex runIndex = tree->createIndexForObject(0, run);
        // The first number counts the results of the run, the second, behind the angle quote, its
        // links.
        QCOMPARE(runIndex.data().toString(), QStringLiteral("Run (3) ( \u00bb 1)"));
        QCOMPARE(runIndex.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(tree->flags(runIndex) & Qt::ItemIsUserCheckable);
        // A run and the root of a model are told apart by the tag around the identifier.
        QCOMPARE(tree->itemData(runIndex).value(Qt::UserRole).toString(),
            QStringLiteral("<cdRun>r</cdRun>"));
        QCOMPARE(tree->itemData(tree->createIndexForObject(0, model->getRoot()))
                     .value(Qt::UserRole)
                     .toString(),
            QStringLiteral("<cdRoot>%1</cdRoot>").arg(model->getRoot()->getID()));
        model->getMetaData().clearModified();
        // The check box is the run's active flag. Clearing it marks the model modified; clearing
        // it a second time changes nothing and is answered with false.
        QVERIFY(tree->setData(runIndex, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!run->isActive());
        QVERIFY(model->getMetaData().isModified());
        QVERIFY(!tree->setData(runIndex, Qt::Unchecked, Qt::CheckStateRole));

        // One group per unordered pair of objects.
        site.clash->groupResultsByPairs({run});
        // The three results have moved into the two groups, so none is left directly below the
        // run.
        QCOMPARE(run->childCount(), 2);
        auto* pair = dynamic_cast<Container*>(run->getChildObject(0));
        auto* single = dynamic_cast<Container*>(run->getChildObject(1));
        QVERIFY(pair && single);
        // The group is named after the first result put into it, wall before duct, although the
        // second has them the other way round. The angle brackets show that the identifiers are
        // not connected to objects.
        QCOMPARE(pair->getName(), QStringLiteral("[<wall>]-[<duct>]"));
        QCOMPARE(pair->childCount(), 2);
        QCOMPARE(single->getName(), QStringLiteral("[<wall>]-[<pipe>]"));
        // Groups are registered like any other container, so they can be found by their
        // identifier.
        QCOMPARE(model->getRepository()->getObject(pair->getID()), pair);
    }

    void resultsNamedByIdentifiers()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        ClashDetectionRun* run
            = site.clash->createRun(model->getRoot(), QStringLiteral("r"), QString());
        // One result lies in this group and the other directly below the run, so that the
        // collection has to look at two levels.
        Container* group
            = site.clash->createContainer(run, QStringLiteral("g"), QStringLiteral("pair"));
        auto* first = new ClashDetectionResultItem(group, QStringLiteral("a"), QString());
        auto* second = new ClashDetectionResultItem(run, QStringLiteral("b"), QString());
        model->getRepository()->addObject(first);
        model->getRepository()->addObject(second);
        // The answer follows the order of the text. Blanks around an identifier are cut off, and
        // empty and unknown parts are skipped. The group "g" stands for the results in it, but "a"
        // is already in the list and is not added twice.
        QCOMPARE(site.clash->collectResultsByIds(QStringLiteral("b;unknown; a;;g")),
            QList<ClashDetectionResultItem*>({second, first}));
        // Naming the run gives all results below it in the order of the tree: the group was
        // created first, so its result comes before the other.
        QCOMPARE(site.clash->collectResultsByIds(QStringLiteral("r")),
            QList<ClashDetectionResultItem*>({first, second}));
        // No identifiers means no results, not all of them.
        QVERIFY(site.clash->collectResultsByIds(QString()).isEmpty());
    }

    void resultFieldsAsProperties()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        auto* run = new ClashDetectionRun(
            site.clash.get(), model->getRoot(), QStringLiteral("r"), QStringLiteral("Run"));
        run->setComment(QStringLiteral("walls"));
        auto* result = new ClashDetectionResultItem(run, QStringLiteral("c"), QStringLiteral("C"));
        result->status = 2;
        result->priority = 3;
        result->resultType = 2;
        result->number = 7;
        result->setLeftID(QStringLiteral("wall"));
        // The first line spans 2, 4 and 6 along the axes and sets the box: from 0 to 2, 4 and 6,
        // with the centre at 1, 2 and 3. The second lies inside that box and just adds to the
        // length: the root of 4 + 16 + 36 = 56, plus 1.
        result->setLines({geometry3D::Line(geometry3D::Point(0, 0, 0), geometry3D::Point(2, 4, 6)),
            geometry3D::Line(geometry3D::Point(0, 0, 0), geometry3D::Point(0, 0, 1))});
        model->getRepository()->addObject(run);
        model->getRepository()->addObject(result);
        const int text = model::DataTypeString;

        model::IProperty* status
            = model->getProperty(result, QStringLiteral("Status"), text, false, nullptr);
        model::IProperty* priority = model->getProperty(
            result, QStringLiteral("Priority"), model::DataTypeInt, false, nullptr);
        model::IProperty* box
            = model->getProperty(result, QStringLiteral("Result:BBox"), text, false, nullptr);
        model::IProperty* length = model->getProperty(
            result, QStringLiteral("Result:LinesLength"), model::DataTypeDouble, false, nullptr);
        model::IProperty* comment
            = model->getProperty(run, QStringLiteral("Comment"), text, false, nullptr);
        // All five are held at once; none was freed by the later calls.
        QVERIFY(status && priority && box && length && comment);
        QCOMPARE(status->toString(), QStringLiteral("Open"));
        QCOMPARE(status->getColor(), QColor(QStringLiteral("#ff9600")));
        QCOMPARE(priority->getValue().toInt(), 3);
        // This priority has no colour; the test reads colours from the status only.
        QVERIFY(!priority->getColor().isValid() && !priority->getColor2().isValid());
        // The text is compact JSON with its keys in alphabetical order, as QJsonObject keeps them.
        QCOMPARE(box->toString(),
            QStringLiteral("{\"cogX\":1,\"cogY\":2,\"cogZ\":3,\"dX\":2,\"dY\":4,\"dZ\":6,"
                           "\"maxX\":2,\"maxY\":4,\"maxZ\":6,\"minX\":0,\"minY\":0,\"minZ\":0}"));
        // Compared with a tolerance, since the sum of two rounded lengths need not match to the
        // last bit.
        QVERIFY(qAbs(length->getValue().toDouble() - (std::sqrt(56.0) + 1.0)) < 1e-9);
        QCOMPARE(comment->toString(), QStringLiteral("walls"));
        QCOMPARE(model->getProperty(result, QStringLiteral("Result:Type"), text, false, nullptr)
                     ->toString(),
            QStringLiteral("Clash"));
        QCOMPARE(model
                     ->getProperty(result, QStringLiteral("Result:LeftElement"),
                         model::DataTypeIDREF, false, nullptr)
                     ->toString(),
            QStringLiteral("wall"));
        // The data type is part of the question: the priority is an integer, and asked for as a
        // text it is not found.
        QVERIFY(!model->getProperty(result, QStringLiteral("Priority"), text, false, nullptr));
        // Statuses belong to results. A run has a comment but no status.
        QVERIFY(!model->getProperty(run, QStringLiteral("Status"), text, false, nullptr));

        QHash<QString, model::PropertyTypeKey> types;
        // A mask without the domain's bit gets no types; the wide mask gets the 15 that the model
        // lists.
        model->getPropertyTypes(1, types);
        QVERIFY(types.isEmpty());
        model->getPropertyTypes(0xffffff, types);
        QCOMPARE(types.size(), 15);
    }

    void settingResultFields_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        // The answer is 1 when the field takes the value, -1 when it cannot be set on the object,
        // and 0 when the object or the field is not there. "status" is the result's status
        // afterwards; it starts at 1, so rows that do not touch it expect 1.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("modified");
        QTest::newRow("status text")
            << "c"
            << "Status" << QVariant("Resolved, Accepted") << 1 << 6 << true;
        QTest::newRow("status number") << "c"
                                       << "Status" << QVariant(2) << 1 << 2 << true;
        // A text that names no status gives the status 0. It is not refused: the answer is 1 and
        // the model is modified.
        QTest::newRow("unknown text") << "c"
                                      << "Status" << QVariant("Done") << 1 << 0 << true;
        // An unchanged value is still answered with 1. Only the modified flag shows that nothing
        // was written.
        QTest::newRow("same status") << "c"
                                     << "Status" << QVariant(1) << 1 << 1 << false;
        QTest::newRow("same priority") << "c"
                                       << "Priority" << QVariant(0) << 1 << 1 << false;
        // What the calculation found, such as the type and the number, can be read but not set.
        QTest::newRow("type") << "c"
                              << "Result:Type" << QVariant("Clash") << -1 << 1 << false;
        QTest::newRow("number") << "c"
                                << "Result:Number" << QVariant(4) << -1 << 1 << false;
        QTest::newRow("status of a run") << "r"
                                         << "Status" << QVariant(2) << -1 << 1 << false;
        QTest::newRow("priority of a run") << "r"
                                           << "Priority" << QVariant(2) << 0 << 1 << false;
        // No object "x" is registered, so there is nothing to set.
        QTest::newRow("unknown object") << "x"
                                        << "Comment" << QVariant("a") << 0 << 1 << false;
        QTest::newRow("comment") << "r"
                                 << "Comment" << QVariant("a") << 1 << 1 << true;
    }

    void settingResultFields()
    {
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(bool, modified);
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        auto* run = new ClashDetectionRun(
            site.clash.get(), model->getRoot(), QStringLiteral("r"), QString());
        auto* result = new ClashDetectionResultItem(run, QStringLiteral("c"), QString());
        // A direct write to the field, which leaves the model's flag alone; the flag is cleared
        // below after all preparations.
        result->status = 1;
        model->getRepository()->addObject(run);
        model->getRepository()->addObject(result);
        model->getMetaData().clearModified();
        // The type passed is the string type for each row, the priority included, and the value is
        // a QVariant that may hold a number or a text.
        QCOMPARE(model->setPropertyValue(target, name, model::DataTypeString, value), answer);
        QCOMPARE(result->status, status);
        QCOMPARE(model->getMetaData().isModified(), modified);
    }

    void boundingBoxWithoutGeometryOfItsOwn()
    {
        ClashDetectionResultItem result(nullptr);
        // Without lines and faces there is no box to answer, and the length of no lines is 0.
        QVERIFY(!result.getBoundingBox().isValid());
        QCOMPARE(result.getLinesLength(), 0.0);
        geometry3D::Mesh faces;
        faces.setPointsAndTriangles(
            {geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0), geometry3D::Point(0, 1, 2)},
            {geometry3D::IndexTriangle(0, 1, 2)});
        result.setContactFaces(faces);
        // With no lines, the box comes from the contact faces. The arguments go in pairs of
        // minimum and maximum per axis: 0 to 1 in x, 0 to 1 in y and 0 to 2 in z.
        QCOMPARE(result.getBoundingBox(), geometry3D::BoundingBox(0, 1, 0, 1, 0, 2));
    }

    void configurationSummary()
    {
        ClashDetectionRunOptions options;
        // Reporting elements without results is no test of its own: it needs another one to have
        // results to look for.
        options.cReportLeft = true;
        QVERIFY(!options.hasActiveCheck());
        options.checkClashes = true;
        QVERIFY(options.hasActiveCheck());
        QString html = options.toHtml();
        QVERIFY(html.startsWith(QStringLiteral("<b>Configuration:</b><table>")));
        QVERIFY(html.contains(QStringLiteral("<tr><td>- Eps Clashes:</td><td>-0.01</td></tr>")));
        // Sections of tests that are switched off are left out of the table, as for the clearance
        // spaces here.
        QVERIFY(!html.contains(QStringLiteral("Creation Mode")));
        options.clspCheckRight = true;
        options.clspCreationMode = 2;
        options.contact = true;
        options.checkDistances = true;
        // The distance test is on but its minimum is not, so the row of the minimum distance must
        // be missing although the section is there.
        options.checkMinDist = false;
        html = options.toHtml();
        // Choices stored as numbers are written as words: mode 2 reads "OOBB".
        QVERIFY(html.contains(QStringLiteral("<tr><td>- Creation Mode:</td><td>OOBB</td></tr>")));
        QVERIFY(html.contains(QStringLiteral("<tr><td>- Extrusion:</td><td>automatic</td></tr>")));
        QVERIFY(html.contains(QStringLiteral("<tr><td>- Maximum deviation:</td><td>5</td></tr>")));
        QVERIFY(html.contains(QStringLiteral("<tr><td>- Check Top:</td><td>1</td></tr>")));
        QVERIFY(!html.contains(QStringLiteral("Minimum Distance")));
        QVERIFY(html.endsWith(QStringLiteral("</table>")));
    }
};

// A geometry model with the composite "wall" of three surfaces, the container "storey" with the
// surface "slab" that has two parts and an opening, a "CONTACTS" model with one surface, and a
// task linked to the wall; a run whose left set the rows fill.
struct SetSite : Site
{
    // Adds the two geometry models to the geometry project by raw pointer; the unique_ptr members
    // below stay their owners.
    SetSite()
    {
        global.addProject(&schedule);
        geometryModel->setName(QStringLiteral("Building"));
        geometry->addModel(geometryModel.get());
        contacts->setName(QStringLiteral("CONTACTS"));
        geometry->addModel(contacts.get());
        wall->setComposite(true);
        for (const char* id : {"w1", "w2", "w3"})
            new domainGeometry3D::Surface(wall, QLatin1String(id), QString());
        new domainGeometry3D::Surface(slab, QStringLiteral("p1"), QString());
        new domainGeometry3D::Surface(slab, QStringLiteral("p2"), QString());
        // The opening is created without a parent and handed to the slab. It is expected in none
        // of the resolved sets, not even when the whole geometry is taken.
        slab->addOpening(new domainGeometry3D::Surface(nullptr, QStringLiteral("hole"), QString()));
        task = schedule.createModel(QStringLiteral("Schedule"))->addElement(QStringLiteral("task"));
        schedule.getLinkSet()->addLink(task, wall, QStringLiteral("u"), QDateTime());
        model = clash->createModel();
        run = clash->createRun(model->getRoot(), QStringLiteral("run"), QStringLiteral("Run"));
    }

    // The models are members of this struct and would be destroyed before the projects in the
    // base, which still hold pointers to them. Resetting the projects here, the clash project
    // before the geometry project it uses, turns that order round.
    ~SetSite()
    {
        clash.reset();
        geometry.reset();
    }

    // Finds the object behind an identifier in both geometry models, then compares the task. A
    // null answer means that the identifier names nothing, which a row of the table uses for an
    // unresolved item.
    model::IObject* named(const QString& id) const
    {
        for (domainGeometry3D::Model* m : {geometryModel.get(), contacts.get()}) {
            QList<model::IContainerObject*> nodes;
            model::collectChildObjects(m->getRoot(), nodes);
            for (model::IContainerObject* node : qAsConst(nodes)) {
                if (node->getObject() && node->getObject()->getID() == id)
                    return node->getObject();
            }
        }
        return id == task->getID() ? task : nullptr;
    }

    // Resolves the left set of the run as it stands. The identifiers are sorted so that the
    // comparison does not depend on the order in which the set gives its elements.
    QStringList resolvedIds()
    {
        domainClashDetection::ElementSet elements;
        domainClashDetection::resolveSet(run, domainClashDetection::RunSide::Left, elements);
        QStringList ids;
        for (domainGeometry3D::GeometryBoundedElement* element : qAsConst(elements))
            ids << element->getID();
        ids.sort();
        return ids;
    }

    // The initialisers run in the order of the declarations: each model has to stand before the
    // containers placed below its root, and the storey before the slab.
    modelTestSupport::TestProject schedule {&global, 2};
    std::unique_ptr<domainGeometry3D::Model> geometryModel
        = std::make_unique<domainGeometry3D::Model>(QStringLiteral("geo"));
    std::unique_ptr<domainGeometry3D::Model> contacts
        = std::make_unique<domainGeometry3D::Model>(QStringLiteral("contacts"));
    domainGeometry3D::GeometricContainer* wall = new domainGeometry3D::GeometricContainer(
        geometryModel->getRoot(), QStringLiteral("wall"), QStringLiteral("Wall"));
    domainGeometry3D::GeometricContainer* storey = new domainGeometry3D::GeometricContainer(
        geometryModel->getRoot(), QStringLiteral("storey"), QStringLiteral("Storey"));
    domainGeometry3D::Surface* slab
        = new domainGeometry3D::Surface(storey, QStringLiteral("slab"), QStringLiteral("Slab"));
    domainGeometry3D::Surface* contactFace
        = new domainGeometry3D::Surface(contacts->getRoot(), QStringLiteral("face"), QString());
    model::Element* task = nullptr;
    ClashDetectionModel* model = nullptr;
    ClashDetectionRun* run = nullptr;
};

class TestClashSetResolution : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void sets_data()
    {
        QTest::addColumn<QStringList>("items");
        // Says whether a composite goes into the set as one element or is replaced by the surfaces
        // it holds.
        QTest::addColumn<bool>("keepComposites");
        QTest::addColumn<QStringList>("resolved");
        // Without check items: the whole geometry but the models of earlier calculations.
        QTest::newRow("everything, composites kept")
            << QStringList() << true << QStringList({"p1", "p2", "wall"});
        // In both rows for the whole geometry the slab is replaced by its parts p1 and p2, and
        // "face" is left out as part of the "CONTACTS" model. Here the wall is split into w1, w2
        // and w3 as well.
        QTest::newRow("everything, composites split")
            << QStringList() << false << QStringList({"p1", "p2", "w1", "w2", "w3"});
        // The "CONTACTS" model is only left out when nothing is named. A surface of it named by a
        // check item is used.
        QTest::newRow("contacts named") << QStringList({"face"}) << true << QStringList({"face"});
        // Named itself, the slab stays whole. The next row reaches it through the storey and gets
        // its parts instead.
        QTest::newRow("surface with parts")
            << QStringList({"slab"}) << true << QStringList({"slab"});
        QTest::newRow("container above it")
            << QStringList({"storey"}) << true << QStringList({"p1", "p2"});
        // A task has no geometry of its own; the link to the wall leads to it.
        QTest::newRow("task, composites kept")
            << QStringList({"task"}) << true << QStringList({"wall"});
        QTest::newRow("task, composites split")
            << QStringList({"task"}) << false << QStringList({"w1", "w2", "w3"});
        // The wall already covers w2. Keeping both would test w2 twice against the other set.
        QTest::newRow("composite stands for its surface")
            << QStringList({"wall", "w2"}) << true << QStringList({"wall"});
        // One check item that resolves to nothing gives an empty set. It must not fall back to the
        // whole geometry, which is meant for a set without check items.
        QTest::newRow("unresolved item") << QStringList({"gone"}) << true << QStringList();
    }

    void sets()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, keepComposites);
        QFETCH(QStringList, resolved);
        SetSite site;
        site.run->setLeftKeepComposites(keepComposites);
        for (const QString& id : items) {
            // The new item attaches itself to the left root. It gets the object where there is
            // one; otherwise only the identifier, which leaves it unresolved.
            auto* item = new ClashDetectionCheckItem(site.run->getLeftRoot());
            if (model::IObject* object = site.named(id))
                item->setReferencedObject(object);
            else
                item->setRefID(id);
        }
        QCOMPARE(site.resolvedIds(), resolved);
    }

    void emptyCompositeIsDropped()
    {
        SetSite site;
        auto* empty = new domainGeometry3D::GeometricContainer(
            site.geometryModel->getRoot(), QStringLiteral("empty"), QString());
        // A composite without surfaces has nothing to test. It does not show up beside the others,
        // and named alone it leaves the set empty.
        empty->setComposite(true);
        QCOMPARE(site.resolvedIds(), QStringList({"p1", "p2", "wall"}));
        auto* item = new ClashDetectionCheckItem(site.run->getLeftRoot());
        item->setReferencedObject(empty);
        QVERIFY(site.resolvedIds().isEmpty());
    }
};

// A geometry model with the surfaces "Left" and "Right" (the unit cube), each the only check
// item of its side of a run.
struct CalculationSite : Site
{
    // "Right" gets its box here, while "Left" has no triangles until a test calls placeLeft. The
    // test for surfaces without triangles relies on that.
    CalculationSite()
    {
        geometry->addModel(geometryModel.get());
        meshFixtures::makeBox(*right, Point(0, 0, 0), Point(1, 1, 1));
        model = clash->createModel();
        run = clash->createRun(model->getRoot(), QStringLiteral("run"), QStringLiteral("Run"));
        (new ClashDetectionCheckItem(run->getLeftRoot()))->setReferencedObject(left);
        (new ClashDetectionCheckItem(run->getRightRoot()))->setReferencedObject(right);
    }

    // As in SetSite, the projects have to go before the geometry model, which is a member of this
    // struct.
    ~CalculationSite()
    {
        clash.reset();
        geometry.reset();
    }

    // Gives the left surface a new box. Its bounding box is computed again each time, because
    // tests move the surface between two calculations, and the old extent would no longer fit the
    // triangles.
    void placeLeft(const Point& lo, const Point& hi)
    {
        meshFixtures::makeBox(*left, lo, hi);
        left->computeBoundingBox();
    }

    // Reads the results from the run's tree, so after a second calculation it gives the earlier
    // results as well as the new ones.
    QList<ClashDetectionResultItem*> results() const
    {
        QList<ClashDetectionResultItem*> found;
        ClashDetectionRun::collectResultItems(run, found);
        return found;
    }

    QStringList resultNames() const
    {
        QStringList names;
        for (const ClashDetectionResultItem* result : results())
            names << result->getName();
        return names;
    }

    std::unique_ptr<domainGeometry3D::Model> geometryModel
        = std::make_unique<domainGeometry3D::Model>(QStringLiteral("geo"));
    domainGeometry3D::Surface* left = new domainGeometry3D::Surface(
        geometryModel->getRoot(), QStringLiteral("left"), QStringLiteral("Left"));
    domainGeometry3D::Surface* right = new domainGeometry3D::Surface(
        geometryModel->getRoot(), QStringLiteral("right"), QStringLiteral("Right"));
    ClashDetectionModel* model = nullptr;
    ClashDetectionRun* run = nullptr;
    // Keeps the messages of the calculation and can cancel it. Messages add up over several
    // calculations, so a test that looks at the last one clears them first.
    testSupport::RecordingProgress progress;
};

class TestClashCalculation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void boxPairs_data()
    {
        QTest::addColumn<Point>("lo");
        QTest::addColumn<Point>("hi");
        QTest::addColumn<QStringList>("names");
        // The right box is the unit cube; clashes, both inclusions, equal objects and a minimum
        // distance of 1 m are tested.
        QTest::newRow("overlapping") << Point(0.5, 0.5, 0.5) << Point(1.5, 1.5, 1.5)
                                     << QStringList({"CLASH [1]: Left - Right"});
        // The boxes share the face at x = 1. Touching is no clash, but the distance of 0 is below
        // the minimum of 1 m.
        QTest::newRow("touching") << Point(1, 0, 0) << Point(2, 1, 1)
                                  << QStringList({"DISTANCE FAIL - Left / Right"});
        // The faces are 0.2 apart and do not cross, so there is no clash. The small distance is
        // not reported either: an included element yields the inclusion and nothing else.
        QTest::newRow("nested") << Point(0.2, 0.2, 0.2) << Point(0.8, 0.8, 0.8)
                                << QStringList(
                                       {"INCLUSION - RIGHT includes LEFT: Right includes Left"});
        QTest::newRow("around") << Point(-1, -1, -1) << Point(2, 2, 2)
                                << QStringList(
                                       {"INCLUSION - LEFT includes RIGHT: Left includes Right"});
        QTest::newRow("half a metre apart") << Point(1.5, 0, 0) << Point(2.5, 1, 1)
                                            << QStringList({"DISTANCE FAIL - Left / Right"});
        // The gap along x is 3 - 1 = 2 m, more than the minimum, so nothing is reported.
        QTest::newRow("two metres apart") << Point(3, 0, 0) << Point(4, 1, 1) << QStringList();
        // Equal boxes include each other, so three results are expected, in the order of the
        // tests. Faces that coincide are not counted as a clash.
        QTest::newRow("identical")
            << Point(0, 0, 0) << Point(1, 1, 1)
            << QStringList({"INCLUSION - LEFT includes RIGHT: Left includes Right",
                   "INCLUSION - RIGHT includes LEFT: Right includes Left",
                   "EQUAL OBJECTS - Left / Right"});
    }

    void boxPairs()
    {
        QFETCH(Point, lo);
        QFETCH(Point, hi);
        QFETCH(QStringList, names);
        CalculationSite site;
        site.placeLeft(lo, hi);
        // The clash test is not set here because createRun has switched it on already.
        ClashDetectionRunOptions& options = site.run->options();
        options.checkInclusionLeft = true;
        options.checkInclusionRight = true;
        options.checkEqualObjects = true;
        options.checkDistances = true;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.resultNames(), names);
        for (ClashDetectionResultItem* result : site.results()) {
            // A result found for the first time has the status 1 and is linked to the elements it
            // is about.
            QCOMPARE(result->status, 1);
            QVERIFY(site.clash->getLinkSet()->hasLink(result, site.left));
        }
        QVERIFY(site.progress.messages.join(QString()).contains(
            QStringLiteral("Got <b>1</b> objects in left set and <b>1</b> objects in right set.")));
    }

    // Two elements that are in both sets meet as (A, B) and as (B, A); what they find is one
    // result, counted once, in the first calculation and in the next.
    void elementsInBothSetsMeetOnce_data()
    {
        QTest::addColumn<Point>("lo");
        QTest::addColumn<Point>("hi");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("summary");
        QTest::newRow("clash") << Point(0.5, 0.5, 0.5) << Point(1.5, 1.5, 1.5) << "clashes"
                               << "<b>1 clash</b>";
        QTest::newRow("equal objects") << Point(0, 0, 0) << Point(1, 1, 1) << "equal"
                                       << "<b>1 equal object</b>";
        QTest::newRow("distance") << Point(1.5, 0, 0) << Point(2.5, 1, 1) << "distance"
                                  << "<b>1 distance fail</b>";
        // The left box stands on the right one: its lower face at z = 1 lies within the upper face
        // of the unit cube.
        QTest::newRow("contact") << Point(0.2, 0.2, 1.0) << Point(0.8, 0.8, 2.0) << "contact"
                                 << "<b>1 contact</b>";
    }

    void elementsInBothSetsMeetOnce()
    {
        QFETCH(Point, lo);
        QFETCH(Point, hi);
        QFETCH(QString, option);
        QFETCH(QString, summary);
        CalculationSite site;
        site.placeLeft(lo, hi);
        (new ClashDetectionCheckItem(site.run->getLeftRoot()))->setReferencedObject(site.right);
        (new ClashDetectionCheckItem(site.run->getRightRoot()))->setReferencedObject(site.left);
        // Both sets now hold both surfaces. Only the one test named by the row is switched on, so
        // the summary line and the number of results speak about that test alone.
        ClashDetectionRunOptions& options = site.run->options();
        options.checkClashes = option == QLatin1String("clashes");
        options.checkEqualObjects = option == QLatin1String("equal");
        options.checkDistances = option == QLatin1String("distance");
        options.contact = option == QLatin1String("contact");
        // No "CONTACTS" model exists at this site, and the test is about the results, not about
        // the geometry made from them.
        options.contact_asObj = false;
        // The first round checks that a pair met both ways gives one result, the second that
        // finding it again adds none and still counts it once.
        for (int calculation = 0; calculation < 2; ++calculation) {
            site.progress.messages.clear();
            site.run->calculate(site.clash.get(), nullptr, &site.progress);
            QCOMPARE(site.results().size(), 1);
            QVERIFY(site.progress.messages.join(QString()).contains(summary));
        }
        // Status 2 shows that the second calculation recognised the result, and the last number 1
        // that no further number was used up for the mirrored pair.
        QCOMPARE(site.results().first()->status, 2);
        QCOMPARE(site.run->getLastNr(), 1);
    }

    // With the minimum and the maximum check both on, elements fail when closer than the
    // minimum or farther apart than the maximum.
    void minimumAndMaximumDistance_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<bool>("fails");
        // The three gaps lie below the minimum, between the limits and beyond the maximum.
        QTest::newRow("half a metre") << 0.5 << true;
        QTest::newRow("three metres") << 3.0 << false;
        QTest::newRow("ten metres") << 10.0 << true;
    }

    void minimumAndMaximumDistance()
    {
        QFETCH(double, gap);
        QFETCH(bool, fails);
        CalculationSite site;
        // The right box ends at x = 1, so the left one starts at 1 + gap: with 0.5 it runs from
        // 1.5 to 2.5.
        site.placeLeft(Point(1 + gap, 0, 0), Point(2 + gap, 1, 1));
        ClashDetectionRunOptions& options = site.run->options();
        options.checkClashes = false;
        options.checkDistances = true;
        options.checkMinDist = true;
        options.checkMaxDist = true;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.resultNames(),
            fails ? QStringList({"DISTANCE FAIL - Left / Right"}) : QStringList());
    }

    // A recalculation finds a clash again or resolves it.
    void recalculation_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("foundAgain");
        QTest::addColumn<int>("after");
        // A clash found again becomes open, 2, if it was new or resolved; an assigned or ignored
        // one, 3 or 7, keeps what a user has set. A clash that is gone becomes resolved, 5, from
        // open or critical, while 6 and 7 stay as they are.
        QTest::newRow("new found again") << 1 << true << 2;
        QTest::newRow("resolved found again") << 5 << true << 2;
        QTest::newRow("assigned found again") << 3 << true << 3;
        QTest::newRow("ignored found again") << 7 << true << 7;
        QTest::newRow("open gone") << 2 << false << 5;
        QTest::newRow("critical gone") << 4 << false << 5;
        QTest::newRow("accepted gone") << 6 << false << 6;
        QTest::newRow("ignored gone") << 7 << false << 7;
    }

    void recalculation()
    {
        QFETCH(int, before);
        QFETCH(bool, foundAgain);
        QFETCH(int, after);
        CalculationSite site;
        site.placeLeft(Point(0.5, 0.5, 0.5), Point(1.5, 1.5, 1.5));
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.results().size(), 1);
        ClashDetectionResultItem* result = site.results().first();
        // Remembered to show that the second calculation replaces the lines instead of adding to
        // them.
        const int lines = result->getLines().size();
        QVERIFY(lines > 0);
        result->status = before;
        // Moved 2 m away, the box has no clash left, and the second calculation has to deal with a
        // result it does not find.
        if (!foundAgain)
            site.placeLeft(Point(3, 0, 0), Point(4, 1, 1));
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        // The same object is expected, not an equal one: links and comments on a result would be
        // lost if it were made anew.
        QCOMPARE(site.results(), QList<ClashDetectionResultItem*>({result}));
        QCOMPARE(result->status, after);
        // The time of the update is written when a clash is found again. Resolving one does not
        // set it.
        QCOMPARE(result->updated.isValid(), foundAgain);
        if (foundAgain)
            QCOMPARE(result->getLines().size(), lines);
        // The result keeps its number 1, and no new one was given out.
        QCOMPARE(site.run->getLastNr(), 1);
    }

    // The post-process handed to the calculation scripts each new result and a clash found
    // again, also when the project has none of its own.
    void postProcessOfTheCalculation()
    {
        CalculationSite site;
        site.placeLeft(Point(3, 0, 0), Point(4, 1, 1));
        // Lets the first calculation, where the boxes are apart, make a result as well: the report
        // that "Left" has none.
        site.run->options().cReportLeft = true;
        RecordingPostProcess postProcess;
        site.run->setCode(QStringLiteral("mark()"));
        site.run->calculate(site.clash.get(), &postProcess, &site.progress);
        site.placeLeft(Point(0.5, 0.5, 0.5), Point(1.5, 1.5, 1.5));
        site.run->calculate(site.clash.get(), &postProcess, &site.progress);
        site.run->calculate(site.clash.get(), &postProcess, &site.progress);
        // One entry per calculation: the new report, the new clash, and the clash found again. The
        // report that the second calculation resolves is not processed.
        QCOMPARE(postProcess.processed,
            QStringList({"NO RESULT IN LEFT SET: Left|mark()", "CLASH [1]: Left - Right|mark()",
                "CLASH [1]: Left - Right|mark()"}));
        // The run does not hold on to the post-process after the calculation; the pointer is to a
        // local object of the caller.
        QVERIFY(!site.run->postProcess());
    }

    // A set that resolves to nothing stops the calculation after its red line; the results of
    // the last calculation keep their statuses, and no finish time is written at the end.
    void emptySetKeepsEarlierResults()
    {
        CalculationSite site;
        site.placeLeft(Point(0.5, 0.5, 0.5), Point(1.5, 1.5, 1.5));
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.results().size(), 1);
        auto* item = dynamic_cast<ClashDetectionCheckItem*>(site.run->getRightRoot()->childAt(0));
        // The null object comes first, because it also clears the identifier. Set in the other
        // order, "gone" would be lost.
        item->setReferencedObject(nullptr);
        item->setRefID(QStringLiteral("gone"));
        // The messages of the first calculation contain its summary and would upset the checks for
        // missing lines.
        site.progress.messages.clear();
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        const QString log = site.progress.messages.join(QString());
        QVERIFY(
            log.contains(QStringLiteral("<font color=\"#f00\">Right set is empty.</font><br/>")));
        QVERIFY(!log.contains(QStringLiteral("Left set is empty.")));
        QVERIFY(!log.contains(QStringLiteral("clashes</b>")));
        // Had the reconciliation run, the clash would count as gone and be resolved, status 5.
        QCOMPARE(site.results().first()->status, 1);
        // The finish time is the start's, as written when the calculation began.
        QCOMPARE(site.run->getRunFinish(), site.run->getRunStart());
        // The early return must also release the run, or it would look busy for good.
        QVERIFY(!site.run->isCalculating());
    }

    // A cancel at the first pair stops before the contact pass and before the reconciliation:
    // the earlier clash is neither found again nor resolved.
    void cancelledCalculationReconcilesNothing()
    {
        CalculationSite site;
        site.placeLeft(Point(0.5, 0.5, 0.5), Point(1.5, 1.5, 1.5));
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        // Switched on to give the calculation a later pass that the cancel has to skip.
        site.run->options().contact = true;
        site.run->options().contact_asObj = false;
        site.progress.messages.clear();
        // The cancel takes effect from the first time the calculation asks, which is after the
        // line that announces the pairs.
        site.progress.cancelFromQuery = 1;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        const QString log = site.progress.messages.join(QString());
        QVERIFY(log.contains(QStringLiteral("1 pairs to be checked (clashes) ...")));
        QVERIFY(!log.contains(QStringLiteral("(contacts)")));
        QVERIFY(!log.contains(QStringLiteral("Total:")));
        QCOMPARE(site.results().size(), 1);
        QCOMPARE(site.results().first()->status, 1);
        // An unset time of update and the unchanged status 1 show that the clash was neither
        // confirmed nor resolved.
        QVERIFY(!site.results().first()->updated.isValid());
        QCOMPARE(site.run->getRunFinish(), site.run->getRunStart());
        QVERIFY(!site.run->isCalculating());
    }

    // What a calculation changes is saved: it marks the model changed, so that the save
    // rewrites the run's result file, also when it was cancelled after its first results.
    void calculationMarksTheModelChanged_data()
    {
        // -1 never cancels. With 2 the first query passes, so the first pair is tested and leaves
        // its result, and the second pair is not.
        QTest::addColumn<int>("cancelFromQuery");
        QTest::addColumn<int>("results");
        QTest::newRow("completed") << -1 << 2;
        QTest::newRow("cancelled at the second pair") << 2 << 1;
    }

    void calculationMarksTheModelChanged()
    {
        QFETCH(int, cancelFromQuery);
        QFETCH(int, results);
        CalculationSite site;
        site.placeLeft(Point(0.5, 0.5, 0.5), Point(1.5, 1.5, 1.5));
        // A second element for the left set. It overlaps the unit cube at the corner at the
        // origin, as "Left" does at the opposite corner, so each of the two pairs gives one clash.
        auto* second = new domainGeometry3D::Surface(
            site.geometryModel->getRoot(), QStringLiteral("second"), QStringLiteral("Second"));
        meshFixtures::makeBox(*second, Point(-0.5, -0.5, -0.5), Point(0.5, 0.5, 0.5));
        second->computeBoundingBox();
        (new ClashDetectionCheckItem(site.run->getLeftRoot()))->setReferencedObject(second);
        // Adding the run has marked the model, so the flag is cleared right before the
        // calculation.
        site.model->getMetaData().clearModified();
        site.progress.cancelFromQuery = cancelFromQuery;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.results().size(), results);
        QVERIFY(site.model->getMetaData().isModified());
    }

    // Identical boxes include each other both ways: a recalculation finds both inclusions
    // again, and neither is resolved; each test finds its own result.
    void bothInclusionsFoundAgain()
    {
        CalculationSite site;
        site.placeLeft(Point(0, 0, 0), Point(1, 1, 1));
        site.run->options().checkInclusionLeft = true;
        site.run->options().checkInclusionRight = true;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        // The clash test is on as well but finds nothing in coinciding boxes, so the two
        // inclusions are all there is.
        QCOMPARE(site.results().size(), 2);
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.results().size(), 2);
        for (const ClashDetectionResultItem* result : site.results())
            QCOMPARE(result->status, 2);
        // Shrunk inside the right box, the left one is only included: the left inclusion is
        // resolved, the right one stays open.
        site.placeLeft(Point(0.2, 0.2, 0.2), Point(0.8, 0.8, 0.8));
        // Now only "RIGHT includes LEFT" is found. Its result stays at 2, and the other one goes
        // to 5; if the two tests shared a result per pair, one finding would keep both alive.
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.results().size(), 2);
        for (const ClashDetectionResultItem* result : site.results())
            QCOMPARE(result->status,
                result->getName().startsWith(QLatin1String("INCLUSION - RIGHT")) ? 2 : 5);
    }

    // An element reported without results is found again while it has none, and resolved
    // once it has one.
    void elementWithoutResultsGetsOne()
    {
        CalculationSite site;
        site.placeLeft(Point(3, 0, 0), Point(4, 1, 1));
        site.run->options().cReportLeft = true;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        // The clash test finds nothing at a distance of 2 m, so the left element is reported as
        // being without a result.
        QCOMPARE(site.resultNames(), QStringList({"NO RESULT IN LEFT SET: Left"}));
        ClashDetectionResultItem* report = site.results().first();
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.results().size(), 1);
        // Still true in the second calculation, so the report is confirmed and not made again.
        QCOMPARE(report->status, 2);
        site.placeLeft(Point(0.5, 0.5, 0.5), Point(1.5, 1.5, 1.5));
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        // The old report stays in the list beside the clash; it is its status that says it no
        // longer holds.
        QCOMPARE(site.resultNames(),
            QStringList({"NO RESULT IN LEFT SET: Left", "CLASH [1]: Left - Right"}));
        QCOMPARE(report->status, 5);
    }

    void stopsWithoutWork_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("anyCheck");
        QTest::addColumn<QString>("logged");
        QTest::newRow("inactive") << false << true << "Run <b>Run</b> is not active.";
        QTest::newRow("no check") << true << false << "No checks activated for run <b>Run</b><br/>";
    }

    void stopsWithoutWork()
    {
        QFETCH(bool, active);
        QFETCH(bool, anyCheck);
        QFETCH(QString, logged);
        CalculationSite site;
        site.placeLeft(Point(0.5, 0.5, 0.5), Point(1.5, 1.5, 1.5));
        site.run->setActive(active);
        site.run->options().checkClashes = anyCheck;
        // Left on in both rows: the report alone must not start a calculation when no real test is
        // active.
        site.run->options().cReportLeft = true;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QVERIFY(site.progress.messages.join(QString()).contains(logged));
        // Both cases stop before the start time is written, so the run still reads as never
        // calculated.
        QVERIFY(!site.run->getRunStart().isValid());
        QVERIFY(site.results().isEmpty());
        QVERIFY(!site.run->isCalculating());
    }

    void summaryAndInverseReport()
    {
        CalculationSite site;
        site.placeLeft(Point(3, 0, 0), Point(4, 1, 1));
        site.run->options().cReportLeft = true;
        // With the inverse choice and the left side on, the element without a result is reported.
        site.run->options().cReportInverseOnly = true;
        // The angle brackets check that the name is escaped for the HTML log; unescaped, it would
        // be taken for a tag.
        site.run->setName(QStringLiteral("<Walls>"));
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.resultNames(), QStringList({"NO RESULT IN LEFT SET: Left"}));
        const QString log = site.progress.messages.join(QString());
        QVERIFY(log.contains(QStringLiteral("Run calculation of <b>&lt;Walls&gt;</b>")));
        QVERIFY(log.contains(QStringLiteral("<b>0 clashes</b><br/>")));
        // The summary has lines for the tests that were active, here the clashes with 0, and none
        // for the others.
        QVERIFY(!log.contains(QStringLiteral("inclusions (LEFT)")));
        QVERIFY(site.run->getRunFinish().isValid());
        QCOMPARE(site.run->getState(), 2);
    }

    void clearanceSpaces_data()
    {
        QTest::addColumn<Point>("lo");
        QTest::addColumn<Point>("hi");
        QTest::addColumn<bool>("clearance");
        QTest::addColumn<QStringList>("names");
        // The right element is the unit cube; its edges are equal, so its vertical edge is
        // extended: the clearance space runs from z -1 to 2 (less the clash tolerance).
        QTest::newRow("half a metre off, without space")
            << Point(1.5, 0.2, 0.2) << Point(1.8, 0.8, 0.8) << false << QStringList();
        // The box lies entirely inside the space, between z = 1.5 and 1.8, and touches neither the
        // cube nor the space's surface. It still counts as a clash, so crossing surfaces are not
        // the only thing tested.
        QTest::newRow("half a metre off, with space") << Point(0.2, 0.2,
            1.5) << Point(0.8, 0.8, 1.8) << true << QStringList({"CLASH [1]: Left - Right"});
        // From z = 1.8 to 2.4 the box passes through the upper end of the space near 2.
        QTest::newRow("crossing the space's surface") << Point(0.2, 0.2,
            1.8) << Point(0.8, 0.8, 2.4) << true << QStringList({"CLASH [1]: Left - Right"});
        // The box starts at z = 3, a metre above the end of the space.
        QTest::newRow("far off") << Point(0.2, 0.2, 3.0) << Point(0.8, 0.8, 3.5) << true
                                 << QStringList();
    }

    void clearanceSpaces()
    {
        QFETCH(Point, lo);
        QFETCH(Point, hi);
        QFETCH(bool, clearance);
        QFETCH(QStringList, names);
        CalculationSite site;
        site.placeLeft(lo, hi);
        ClashDetectionRunOptions& options = site.run->options();
        options.clspCheckRight = clearance;
        // With the automatic size off, the extrusion of 1.0 set below decides how far the space
        // reaches beyond the cube.
        options.clspAutosize = false;
        options.clspExtrusion = 1.0;
        options.clspCreationMode = 1;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.resultNames(), names);
        // The space that led to the clash is kept with the result, one for the single element of
        // the right side.
        if (!names.isEmpty())
            QCOMPARE(site.results().first()->getClearanceSpaces().size(), 1);
    }

    // Elements of both sets keep the clearance space of the right side: half a metre above
    // the unit cube, a box clashes with the cube's space.
    void clearanceSpaceOfElementsInBothSets()
    {
        // The pair is met as (Left, Right) and as (Right, Left), but only elements in the right
        // role get a space. Merging the two ways must not lose the one in which the cube has its
        // space.
        CalculationSite site;
        site.placeLeft(Point(0.2, 0.2, 1.5), Point(0.8, 0.8, 1.8));
        (new ClashDetectionCheckItem(site.run->getLeftRoot()))->setReferencedObject(site.right);
        (new ClashDetectionCheckItem(site.run->getRightRoot()))->setReferencedObject(site.left);
        ClashDetectionRunOptions& options = site.run->options();
        options.clspCheckRight = true;
        options.clspAutosize = false;
        options.clspExtrusion = 1.0;
        options.clspCreationMode = 1;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.results().size(), 1);
        // Type 2 is a clash, as in the other tests: a clash with a space has no type of its own.
        QCOMPARE(site.results().first()->resultType, 2);
        QCOMPARE(site.results().first()->getClearanceSpaces().size(), 1);
    }

    // Faces lying on each other are a contact, tested after the main loop with the default
    // tolerances; each calculation adds a container to the "CONTACTS" model.
    void contactsAndTheirModel()
    {
        CalculationSite site;
        // The model is found by its name and lives on the stack. It is declared after the site and
        // so destroyed before it, which is why it has to be removed from the geometry project at
        // the end.
        domainGeometry3D::Model contacts(QStringLiteral("contacts"));
        contacts.setName(QStringLiteral("CONTACTS"));
        site.geometry->addModel(&contacts);
        site.placeLeft(Point(0.2, 0.2, 1.0), Point(0.8, 0.8, 2.0));
        site.run->options().contact = true;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.resultNames(), QStringList({"CONTACT - Left / Right"}));
        QCOMPARE(site.results().first()->resultType, 3);
        const QString log = site.progress.messages.join(QString());
        QVERIFY(log.contains(QStringLiteral("1 pairs to be checked (contacts) ...")));
        QVERIFY(log.contains(QStringLiteral("<b>1 contact</b>")));
        QCOMPARE(contacts.getRoot()->childCount(), 1);
        // The calculation puts one container with the run's name into the model.
        QVERIFY(contacts.getRoot()->childAt(0)->getObject()->getName().startsWith(
            QStringLiteral("Contacts [Run] - ")));
        // The run refers to the contact model during the calculation only.
        QVERIFY(!site.run->contactModel());
        // The contact face is the square where the left box stands on the right one, and it
        // becomes an object of the container, linked both ways with the two boxes.
        ClashDetectionResultItem* contact = site.results().first();
        geometry3D::Mesh faces = contact->getContactFaces();
        // The left box measures 0.6 by 0.6 at its base, from 0.2 to 0.8, so the contact face has
        // the area 0.36, and all its corners lie at z = 1.
        QVERIFY(qAbs(faces.area() - 0.36) < 1e-9);
        for (const Point& corner : qAsConst(faces.points))
            QVERIFY(qAbs(corner.z - 1.0) < 1e-9);
        auto* container = dynamic_cast<model::IContainer*>(contacts.getRoot()->childAt(0));
        QCOMPARE(container->childCount(), 1);
        auto* face = dynamic_cast<domainGeometry3D::Surface*>(container->childAt(0));
        QVERIFY(face);
        // The result knows the object made from its face by this identifier, and the repository of
        // the contact model finds it.
        QCOMPARE(contact->getGeoElementId(), face->getID());
        QCOMPARE(
            contacts.getRepository()->getObject(face->getID()), static_cast<model::IObject*>(face));
        // The face has links to both boxes; the left box has the one to the face.
        QCOMPARE(site.geometry->getLinkSet()->countLinkedObjects(face), 2);
        QCOMPARE(site.geometry->getLinkSet()->countLinkedObjects(site.left), 1);
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.results().size(), 1);
        // A container is added for the second calculation too, even though it stays empty.
        QCOMPARE(contacts.getRoot()->childCount(), 2);
        // A contact found again makes no second object.
        QCOMPARE(dynamic_cast<model::IContainer*>(contacts.getRoot()->childAt(1))->childCount(), 0);
        // Without contacts as objects there is no need for a container, and the count stays at 2.
        site.run->options().contact_asObj = false;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(contacts.getRoot()->childCount(), 2);
        // Has to happen before "contacts" goes out of scope, or the project would be left with a
        // pointer to a destroyed model.
        site.geometry->removeModel(&contacts);
    }

    // A surface without triangles has no geometry to clash with, include, equal or be near.
    void surfaceWithoutTriangles_data()
    {
        // The maximum distance gets a row of its own: an element without geometry could be
        // mistaken for one that is infinitely far away, and would then fail.
        QTest::addColumn<bool>("maximumOnly");
        QTest::newRow("every test, minimum distance") << false;
        QTest::newRow("maximum distance only") << true;
    }

    void surfaceWithoutTriangles()
    {
        QFETCH(bool, maximumOnly);
        CalculationSite site;
        // No box was placed, so this computes the bounding box of a surface without triangles.
        site.left->computeBoundingBox();
        ClashDetectionRunOptions& options = site.run->options();
        options.checkInclusionLeft = !maximumOnly;
        options.checkInclusionRight = !maximumOnly;
        options.checkEqualObjects = !maximumOnly;
        options.checkClashes = !maximumOnly;
        options.contact = !maximumOnly;
        options.checkDistances = true;
        options.checkMinDist = !maximumOnly;
        options.checkMaxDist = maximumOnly;
        site.run->calculate(site.clash.get(), nullptr, &site.progress);
        QCOMPARE(site.resultNames(), QStringList());
        // The finish time shows that the calculation ran to its end. The element stays in its set;
        // the run did not stop because of an empty one.
        QVERIFY(site.run->getRunFinish().isValid());
    }

    // Elements without parts include nothing and equal nothing.
    void elementsWithoutParts()
    {
        CalculationSite site;
        auto* empty = new domainGeometry3D::GeometricContainer(
            site.geometryModel->getRoot(), QStringLiteral("empty"), QStringLiteral("Empty"));
        // Both containers get the extent of the unit cube by hand, so their boxes match each other
        // and the right surface. A comparison of extents alone would call them equal and included.
        empty->setBoundingBox(geometry3D::BoundingBox(0, 1, 0, 1, 0, 1));
        auto* other = new domainGeometry3D::GeometricContainer(
            site.geometryModel->getRoot(), QStringLiteral("other"), QStringLiteral("Other"));
        other->setBoundingBox(geometry3D::BoundingBox(0, 1, 0, 1, 0, 1));
        ClashDetectionRunOptions& options = site.run->options();
        options.checkInclusionLeft = true;
        options.checkInclusionRight = true;
        options.checkEqualObjects = true;
        // The checks are used directly, so the containers reach them as given, without the
        // resolution of the sets in between.
        domainClashDetection::ClashPairChecks checks(
            site.run, site.model, QStringLiteral("u"), nullptr);
        domainClashDetection::ClashCounters counters;
        QSet<ClashDetectionResultItem*> unconfirmed;
        // Two pairs are passed: "Empty" with "Other", where both lack parts, and "Empty" with
        // "Right", where one side has geometry.
        QCOMPARE(checks.checkPairs({empty}, {other, site.right}, counters, {}, unconfirmed), 1);
        QCOMPARE(counters.inclusionsLeft, 0);
        QCOMPARE(counters.inclusionsRight, 0);
        QCOMPARE(counters.equalObjects, 0);
        // The counters and the tree have to agree: nothing counted and no result created.
        QVERIFY(site.results().isEmpty());
    }
};

// Runs exported to the exchange file and imported again as new models.
class TestClashExchange : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void roundTripRenamesWhatTheProjectHas()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        Container* group = site.clash->createContainer(
            model->getRoot(), QStringLiteral("g"), QStringLiteral("Walls"));
        ClashDetectionRun* run
            = site.clash->createRun(group, QStringLiteral("run"), QStringLiteral("R"));
        // An option that is not on by default, so that finding it in the copies proves that the
        // options travel with the run.
        run->options().checkEqualObjects = true;
        (new ClashDetectionCheckItem(run->getLeftRoot()))->setRefID(QStringLiteral("geo-1"));
        auto* result
            = new ClashDetectionResultItem(run, QStringLiteral("res"), QStringLiteral("C1"));
        result->status = 3;
        model->getRepository()->addObject(result);
        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("Walls export.cd.xml"));
        QCOMPARE(
            domainClashDetection::exportClashRuns(file, {group}, site.clash.get(), true).code, 1);

        // Imported twice while the originals are still there. The identifiers in the file are in
        // use each time, and the second import also meets the copies of the first.
        QCOMPARE(domainClashDetection::importClashRuns(file, site.clash.get()), 1);
        QCOMPARE(domainClashDetection::importClashRuns(file, site.clash.get()), 1);
        QCOMPARE(site.clash->getModels().size(), 3);
        // Starts with the original run, so each copy is checked against it and against the copies
        // seen before.
        QSet<QString> runIds {run->getID()};
        for (int i = 1; i < 3; ++i) {
            auto* imported = dynamic_cast<ClashDetectionModel*>(site.clash->getModels().at(i));
            QVERIFY(imported);
            // The sole container became the root.
            QCOMPARE(imported->getName(), QStringLiteral("Walls"));
            // The copied container must have a new identifier, as "g" still belongs to the first
            // model.
            QVERIFY(imported->getRoot()->getID() != QStringLiteral("g"));
            QCOMPARE(imported->getRoot()->getParent(),
                static_cast<model::IContainer*>(site.clash->getRootContainer()));
            auto* copy = dynamic_cast<ClashDetectionRun*>(imported->getRoot()->getChildObject(0));
            QVERIFY(copy);
            QVERIFY(!runIds.contains(copy->getID()));
            runIds.insert(copy->getID());
            // An imported run is in the state 2, the state also found after a run's content has
            // changed.
            QCOMPARE(copy->getState(), 2);
            QVERIFY(copy->getOptions().checkEqualObjects);
            QCOMPARE(copy->getLeftRoot()->childCount(), 1);
            auto* copied = dynamic_cast<ClashDetectionResultItem*>(copy->getChildObject(0));
            QVERIFY(copied);
            QVERIFY(copied->getID() != QStringLiteral("res"));
            // The status of a result survives the way through the file, though its identifier
            // changes.
            QCOMPARE(copied->status, 3);
            QCOMPARE(imported->getMetaData().getSourceFileName(), file);
        }

        // Without results the runs travel alone.
        const QString rules = folder.filePath(QStringLiteral("rules.cd.xml"));
        QCOMPARE(
            domainClashDetection::exportClashRuns(rules, {run}, site.clash.get(), false).code, 1);
        // The file must still contain the run, so the second check rules out that it is simply
        // empty.
        QVERIFY(!testSupport::readFile(rules).contains("resultItem"));
        QVERIFY(testSupport::readFile(rules).contains("cdRun"));
    }

    // On a full disk the export answers failure and the former file stays whole.
    void fullDiskKeepsTheFormerExport()
    {
        Site site;
        ClashDetectionModel* model = site.clash->createModel();
        ClashDetectionRun* run
            = site.clash->createRun(model->getRoot(), QStringLiteral("run"), QStringLiteral("R"));
        // A hundred results make the file long enough to run into the limit given to the child
        // below.
        for (int i = 0; i < 100; ++i)
            model->getRepository()->addObject(new ClashDetectionResultItem(
                run, QStringLiteral("res%1").arg(i), QStringLiteral("Clash %1").arg(i)));
        testSupport::TempFolder folder;
        const QString file = folder.writeFile(QStringLiteral("R.cd.xml"), "<cdExport/>");
        // The export runs in a child process, so the limit does not affect the test itself. The
        // function turns the expected failure into 0 and a success into 1, hence the 0 compared
        // afterwards.
        const int outcome = testSupport::runInChild(
            [&] {
                return domainClashDetection::exportClashRuns(file, {run}, site.clash.get(), true)
                           .failed()
                    ? 0
                    : 1;
            },
            4000);
        QCOMPARE(outcome, 0);
        // The old content is intact, so the export cannot have written over the file in place
        // before it failed.
        QCOMPARE(testSupport::readFile(file), QByteArray("<cdExport/>"));
    }

    // The inverse-only choice reports the items without results of a reported side; a run an
    // older editor stored with it and neither side reads as the editor now writes it.
    void inverseOnlyReadsWithTheSidesItNeeds_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("inverseOnly");
        QTest::newRow("neither side") << QStringLiteral(
            "cReportLeft=\"false\" cReportRight=\"false\" cReportInverseOnly=\"true\"")
                                      << false << false << false;
        // Attributes that are missing count as false, so this row ends like the one before it.
        QTest::newRow("no side named")
            << QStringLiteral("cReportInverseOnly=\"1\"") << false << false << false;
        QTest::newRow("left side") << QStringLiteral(
            "cReportLeft=\"true\" cReportRight=\"false\" cReportInverseOnly=\"true\"")
                                   << true << false << true;
        QTest::newRow("right side") << QStringLiteral(
            "cReportLeft=\"false\" cReportRight=\"true\" cReportInverseOnly=\"true\"")
                                    << false << true << true;
    }
    void inverseOnlyReadsWithTheSidesItNeeds()
    {
        QFETCH(QString, stored);
        QFETCH(bool, left);
        QFETCH(bool, right);
        QFETCH(bool, inverseOnly);
        Site site;
        testSupport::TempFolder folder;
        // A minimal model file with one run; the attributes of the row are put into its cdRun tag.
        // The file goes through the same import as an exported one.
        const QString file = folder.writeFile(QStringLiteral("a.modCD.xml"),
            QStringLiteral("<cditems ID=\"m\" name=\"Ducts\"><elementSection><cdRun ID=\"x\" "
                           "name=\"A\" %1/></elementSection></cditems>")
                .arg(stored)
                .toUtf8());
        QCOMPARE(domainClashDetection::importClashRuns(file, site.clash.get()), 1);
        auto* model = dynamic_cast<ClashDetectionModel*>(site.clash->getModels().first());
        QVERIFY(model);
        QList<ClashDetectionRun*> runs;
        ClashDetectionProject::collectRuns(model->getRoot(), runs, 2, 0);
        // The list must have one entry before first() is used on it.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first()->getOptions().cReportLeft, left);
        QCOMPARE(runs.first()->getOptions().cReportRight, right);
        QCOMPARE(runs.first()->getOptions().cReportInverseOnly, inverseOnly);
    }

    void filesOfOtherKinds()
    {
        Site site;
        testSupport::TempFolder folder;
        // A file that is not there is answered with -1, which differs from the -2 for one that
        // cannot be read to its end.
        QCOMPARE(domainClashDetection::importClashRuns(
                     folder.filePath(QStringLiteral("none.cd.xml")), site.clash.get()),
            -1);
        const QString empty
            = folder.writeFile(QStringLiteral("empty.cd.xml"), "<cdExport user=\"u\"/>");
        // An export without any runs is read successfully, but no empty model is created for it.
        QCOMPARE(domainClashDetection::importClashRuns(empty, site.clash.get()), 1);
        QVERIFY(site.clash->getModels().isEmpty());
        const QString modelFile = folder.writeFile(QStringLiteral("a.modCD.xml"),
            "<cditems ID=\"m\" name=\"Ducts\"><elementSection><cdRun ID=\"x\" name=\"A\"/>"
            "<cdRun ID=\"y\" name=\"B\"/></elementSection></cditems>");
        // The file of a model is accepted too. It has two runs at the top and no sole container,
        // and the name comes from the file itself.
        QCOMPARE(domainClashDetection::importClashRuns(modelFile, site.clash.get()), 1);
        QCOMPARE(site.clash->getModels().size(), 1);
        QCOMPARE(site.clash->getModels().first()->getName(), QStringLiteral("Ducts"));
        const QString broken = folder.writeFile(QStringLiteral("broken.cd.xml"),
            "<cdExport><elementSection><cdRun ID=\"z\" name=\"C\"></elementSection>");
        // The cdRun tag is never closed before its section ends, which breaks the XML after the
        // run was begun.
        QCOMPARE(domainClashDetection::importClashRuns(broken, site.clash.get()), -2);
        // "Ducts" and one more: the broken file is answered with -2, yet a model for it stays in
        // the project. A caller cannot take a failed import for one that changed nothing.
        QCOMPARE(site.clash->getModels().size(), 2);
    }
};

// All five classes are declared in this .cpp file, so the output of moc is included below for
// their meta-objects. TestClashDetectionProject and others sit in an unnamed namespace and are
// visible only here, which is why the include must be in this place.
VELMAR_TEST(TestClashDetectionProject)
VELMAR_TEST(TestClashRunsAndResults)
VELMAR_TEST(TestClashSetResolution)
VELMAR_TEST(TestClashCalculation)
VELMAR_TEST(TestClashExchange)

#include "tst_clashdetectionproject.moc"
