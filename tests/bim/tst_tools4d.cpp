/*
 * Exercises Tools4D, which ties tasks, process components and building structure together: finding
 * the two roots of a calculation, copying component data to tasks, computing quantities and
 * durations, and feeding actual rates back to the components. Tasks name their component in the
 * property "pc:SourcePc", and the results are read from other "pc:" properties of the task. The
 * fixture for the task tests uses the tools the project already owns, because the schedule project
 * refers to a single tools object and new ones would take that place.
 */
#include "propertyfixture.h"
#include "testbimproject.h"

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domains.h>
#include <domainBim/tools4d.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/taskvisualisationmodel.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>

#include <model/objectlinks.h>
#include <model/property.h>

#include <basic/errorcode.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

class TestTools4DRoots : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Code 1 means both roots were found, -1 that the process component was not, -2 that the
    // building structure was not. An identifier that exists but belongs to a container or to
    // another domain counts as not found. With both absent the process component is the one
    // reported, so -1 hides a second failure.
    void rootsAreLookedUp_data()
    {
        QTest::addColumn<QString>("bsRoot");
        QTest::addColumn<QString>("pcRoot");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("both found") << "BS1"
                                    << "PC1" << 1 << QString();
        QTest::newRow("container as process component")
            << "BS1"
            << "C1" << -1 << "Object [C1] does not exist in domain 'Process Components'";
        QTest::newRow("element of another domain")
            << "BS1"
            << "BS1" << -1 << "Object [BS1] does not exist in domain 'Process Components'";
        QTest::newRow("unknown building structure")
            << "X"
            << "PC1" << -2 << "Object [X] does not exist in domain 'Building Structure'";
        QTest::newRow("process component as building structure")
            << "PC1"
            << "PC1" << -2 << "Object [PC1] does not exist in domain 'Building Structure'";
        QTest::newRow("both missing") << QString() << QString() << -1
                                      << "Object [] does not exist in domain 'Process Components'";
    }

    void rootsAreLookedUp()
    {
        QFETCH(QString, bsRoot);
        QFETCH(QString, pcRoot);
        QFETCH(int, code);
        QFETCH(QString, message);
        bimTestSupport::TestBimProject project;
        auto* buildingStructure = project.getDomainBuildingStructure()->getProject();
        auto* bsModel = buildingStructure->createModel();
        auto* storey
            = buildingStructure->createElement(domainBuildingStructure::typeBsBuildingStorey,
                bsModel->getRootElement(), QStringLiteral("BS1"), QStringLiteral("Storey"));
        QVERIFY(storey);
        auto* components = project.getDomainProcessComponents()->getProject();
        auto* pcModel = components->createModel();
        auto* component = components->createProcessComponent(
            pcModel->getRootItem(), QStringLiteral("PC1"), QStringLiteral("Walls"));
        QVERIFY(component);
        QVERIFY(components->createContainer(
            pcModel->getRootItem(), QStringLiteral("C1"), QStringLiteral("Folder")));

        // These tools are separate from the ones the project owns; being declared after the
        // project, they are destroyed before it.
        domainBim::Tools4D tools(&project);
        domainBim::CalculationConfig& config = tools.getCalculationConfig();
        config.setBsRoot(bsRoot);
        config.setPcRoot(pcRoot);
        // Elements of an earlier lookup do not survive a failing one.
        config.setBsRootElement(storey);
        config.setPcRootElement(component);
        testSupport::RecordingProgress messages;
        tools.setProgress(&messages);
        // Code and text from before must both be replaced, also on success, where the text has to
        // come back empty.
        basic::ErrorCode result(7, QStringLiteral("old"));
        tools.resolveRoots(result);
        QCOMPARE(result.code, code);
        QCOMPARE(result.text, message);
        // The failure text goes to the plain messages of the progress object as well; a successful
        // lookup sends nothing.
        QCOMPARE(messages.messages, message.isEmpty() ? QStringList() : QStringList {message});
        // Each root is judged by itself, whatever the code says. With "X" and "PC1" the lookup
        // fails with -2, yet the component is set and just the storey is null.
        QCOMPARE(config.getBsRootElement(), bsRoot == "BS1" ? storey : nullptr);
        QCOMPARE(config.getPcRootElement(), pcRoot == "PC1" ? component : nullptr);
    }

    // The project's own tools are the schedule project's; tools made later take their place
    // and leave no pointer behind when they go.
    void toolsInstallThemselvesInTheScheduleProject()
    {
        bimTestSupport::TestBimProject project;
        domainActivities::ActivityProject* schedules = project.getDomainActivities()->getProject();
        QVERIFY(project.getTools4D());
        // The cast goes to the interface first, so that pointers to the same base part of the
        // object are compared.
        QCOMPARE(schedules->getActivityTools(),
            static_cast<domainActivities::IActivityTools*>(project.getTools4D()));
        {
            domainBim::Tools4D replacement(&project);
            QCOMPARE(schedules->getActivityTools(),
                static_cast<domainActivities::IActivityTools*>(&replacement));
            // The start in a new configuration is at eight o'clock without anybody setting it; the
            // date is not checked.
            QCOMPARE(replacement.getCalculationConfig().getStart().time(), QTime(8, 0));
        }
        // The place is left empty when the replacement goes. The project's own tools do not return
        // to it by themselves.
        QCOMPARE(schedules->getActivityTools(), nullptr);
        // Tools of no project are installed nowhere.
        domainBim::Tools4D detached(nullptr);
        QCOMPARE(schedules->getActivityTools(), nullptr);
    }
};

VELMAR_TEST(TestTools4DRoots)

namespace {

using domainActivities::Task;
using domainProcessComponents::ProcessComponent;

// A schedule of tasks made by hand, the process components they name and geometric objects
// to link them to.
struct TaskUpdateFixture
{
    // Initialises the members in the order of their declaration, then makes the component model
    // and registers the "pc:" property types, so both are ready before the first task is made.
    TaskUpdateFixture()
        : tools(base.project.getTools4D())
        , schedules(base.project.getDomainActivities()->getProject())
        , components(base.project.getDomainProcessComponents()->getProject())
        , schedule(base.project.getDomainActivities()->createModel(QStringLiteral("S"), QString()))
    {
        pcModel = components->createModel();
        tools->registerTaskPropertyTypes();
    }

    // Puts the component directly under the root item and uses the identifier as its name too, so
    // a test can refer to it by one string.
    ProcessComponent* component(const QString& id)
    {
        return components->createProcessComponent(pcModel->getRootItem(), id, id);
    }

    // A null parent means the root task of the schedule. The source serves as name and as
    // "pc:SourcePc"; with an empty source that property is not set, which gives a task that must
    // find its component through its parents. The identifier is passed empty, so it is read back
    // from the new task.
    Task* task(Task* parent, const QString& source)
    {
        Task* created
            = schedules->createTask(parent ? parent : schedule->getRootTask(), QString(), source);
        if (!source.isEmpty())
            schedules->setPropertyValue(
                created->getID(), QStringLiteral("pc:SourcePc"), model::DataTypeIDREF, source);
        return created;
    }

    void linkObject(Task* to, model::Element* object)
    {
        schedules->getLinkSet()->addLink(
            to, object, QStringLiteral("test"), QDateTime::currentDateTime());
    }

    // Gives an invalid QVariant when the task has no such property, which lets the tests tell
    // "nothing written" from a written zero.
    QVariant own(Task* of, const QString& name, int dataType) const
    {
        const model::IProperty* property
            = schedules->getProperty(of, name, dataType, false, nullptr);
        return property ? property->getValue() : QVariant();
    }

    // Has to stay the first member: the pointers below are initialised from its project, and
    // members are built in the order of declaration.
    bimTestSupport::PropertyFixture base;
    domainBim::Tools4D* tools;
    domainActivities::ActivityProject* schedules;
    domainProcessComponents::ProcessComponentProject* components;
    domainProcessComponents::ProcessComponentModel* pcModel = nullptr;
    domainActivities::TaskModel* schedule;
};

// An editor that answers as told and remembers what it was offered.
class FixedEditor : public domainBim::UpdateConfigEditor
{
public:
    // Keeps the proposal as it came and changes a copy, so a test can compare what was offered
    // with what was applied. The answer leaves through the accepted parameter, and a configuration
    // is returned even when the answer is no.
    domainBim::UpdateConfig edit(const domainBim::UpdateConfig& proposed, bool& accepted) override
    {
        offered = proposed;
        accepted = accepts;
        domainBim::UpdateConfig edited = proposed;
        edited.updateTrade = false;
        return edited;
    }

    bool accepts = true;
    domainBim::UpdateConfig offered;
};

// Stands in for the view of the components and counts how often the tools ask it to redraw.
class RefreshCounter : public domainBim::Tools4DView
{
public:
    void refresh() override { ++refreshed; }
    int refreshed = 0;
};

} // namespace

class TestTools4DTaskUpdates : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The component's data reach the task; a task of its parent's component only gets its
    // source, start and mode, and the editor's switches are obeyed.
    void componentDataReachTasks()
    {
        TaskUpdateFixture f;
        ProcessComponent* masonry = f.component(QStringLiteral("PC1"));
        masonry->setProductionRate(2.5);
        masonry->setResource(3.0);
        masonry->setQuantityUnit(QStringLiteral("m2"));
        // Trade and style come from the component's parent, the restrictions are its own.
        f.pcModel->getRootItem()->setTrade(QStringLiteral("Masonry"));
        f.pcModel->getRootItem()->setTaskVisualisationID(QStringLiteral("V1"));
        masonry->setTaskRestrictionsID(QStringLiteral("R1"));
        auto* style = new domainActivities::TaskVisualisation(QStringLiteral("V1"));
        f.schedules->getVisualisationModel().addVisualisation(style);
        auto* restriction = new domainActivities::TaskRestrictions(QStringLiteral("R1"));
        f.schedules->getRestrictionsModel().getRestrictions().append(restriction);
        Task* parent = f.task(nullptr, QStringLiteral("PC1"));
        // The child names the same component as its parent, which is the case where quantity data,
        // style and restrictions are held back from it.
        Task* child = f.task(parent, QStringLiteral("PC1"));
        // No component has this identifier, so the task must be left untouched, in manual mode,
        // without stopping the update of the others.
        Task* unknown = f.task(nullptr, QStringLiteral("nowhere"));
        FixedEditor editor;
        f.tools->setTaskUpdateEditor(&editor);
        basic::ErrorCode result(7, QStringLiteral("old"));
        f.tools->updateTasksFromProcessComponents(result, {parent, child, unknown});
        QCOMPARE(result.code, 0);
        // The proposal has the trade switched on; it was the editor's copy that turned it off.
        QVERIFY(editor.offered.updateTrade);
        QCOMPARE(f.own(parent, QStringLiteral("pc:QtyUoM"), model::DataTypeString).toString(),
            QStringLiteral("m2"));
        QCOMPARE(
            f.own(parent, QStringLiteral("pc:ProductionRate"), model::DataTypeDouble).toDouble(),
            2.5);
        // The component's one rate of 2.5 is written twice, as current and as baseline value, and
        // the resource of 3.0 likewise.
        QCOMPARE(f.own(parent, QStringLiteral("pc:BaselineProductionRate"), model::DataTypeDouble)
                     .toDouble(),
            2.5);
        QCOMPARE(
            f.own(parent, QStringLiteral("pc:Resource"), model::DataTypeDouble).toDouble(), 3.0);
        QCOMPARE(
            f.own(parent, QStringLiteral("pc:BaselineResource"), model::DataTypeDouble).toDouble(),
            3.0);
        // The editor switched the trade off.
        QVERIFY(!f.own(parent, QStringLiteral("pc:Trade"), model::DataTypeString).isValid());
        QCOMPARE(parent->getMode(), int(Task::ModeAutomatic));
        QCOMPARE(child->getMode(), int(Task::ModeAutomatic));
        QVERIFY(
            !f.own(child, QStringLiteral("pc:ProductionRate"), model::DataTypeDouble).isValid());
        QVERIFY(!f.own(child, QStringLiteral("pc:QtyUoM"), model::DataTypeString).isValid());
        QCOMPARE(unknown->getMode(), int(Task::ModeManual));
        QCOMPARE(f.schedules->getVisualisationModel().getAssignment().value(parent), style);
        QCOMPARE(f.schedules->getRestrictionsModel().getAssignment().value(parent), restriction);
        // The assignment holds no entry for the child at all, as opposed to one with a null style.
        QVERIFY(!f.schedules->getVisualisationModel().getAssignment().contains(child));
        QVERIFY(!f.schedules->getRestrictionsModel().getAssignment().contains(child));

        editor.accepts = false;
        testSupport::RecordingProgress messages;
        f.tools->setProgress(&messages);
        // Changed so that a refused update shows: had the data been copied all the same, the task
        // would read 9.0 and not 2.5.
        masonry->setProductionRate(9.0);
        f.tools->updateTasksFromProcessComponents(result, {parent});
        QCOMPARE(messages.messages, QStringList {QStringLiteral("Update cancelled.")});
        QCOMPARE(
            f.own(parent, QStringLiteral("pc:ProductionRate"), model::DataTypeDouble).toDouble(),
            2.5);
        // The recorder is declared after the fixture and destroyed before it, so the tools must
        // let go of it here.
        f.tools->popProgress();

        // Without an editor the proposal is applied as it stands and nobody is asked, so the trade
        // held back earlier now arrives.
        f.tools->setTaskUpdateEditor(nullptr);
        f.tools->updateTasksFromProcessComponents(result, {parent});
        QCOMPARE(f.own(parent, QStringLiteral("pc:Trade"), model::DataTypeString).toString(),
            QStringLiteral("Masonry"));
    }

    // A plain value counts once, however many objects are linked: 10 stays 10 for two. A formula
    // is summed over them: 3 * 2 + 4 * 2 = 14. The durations agree with quantity / rate * 60, thus
    // 10 / 2 * 60 = 300 and 14 / 1 * 60 = 840; four resources do not shorten the 300, but none at
    // all gives 0. The -1 of the last row stands for "not written".
    void quantitiesAndWork_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("resources");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<double>("expectedQuantity");
        QTest::addColumn<int>("expectedWork");
        QTest::newRow("value") << "10" << 2.0 << 4.0 << true << 10.0 << 300;
        QTest::newRow("formula summed over the objects")
            << "=[[Area##xs:double##geometry]] * 2" << 1.0 << 1.0 << true << 14.0 << 840;
        QTest::newRow("no resources") << "10" << 2.0 << 0.0 << true << 10.0 << 0;
        QTest::newRow("no objects") << "10" << 2.0 << 4.0 << false << -1.0 << -1;
    }

    // The work package of a value group takes its component from the nearest task with a
    // plain identifier.
    void quantitiesAndWork()
    {
        QFETCH(QString, quantity);
        QFETCH(double, rate);
        QFETCH(double, resources);
        QFETCH(bool, linked);
        QFETCH(double, expectedQuantity);
        QFETCH(int, expectedWork);
        TaskUpdateFixture f;
        ProcessComponent* component = f.component(QStringLiteral("PC1"));
        component->setQuantityFormula(quantity);
        component->setProductionRate(rate);
        component->setResource(resources);
        model::Element* first = f.base.addElement(QStringLiteral("O1"), QStringLiteral("o1"));
        model::Element* second = f.base.addElement(QStringLiteral("O2"), QStringLiteral("o2"));
        f.base.setValue(first, QStringLiteral("Area"), model::DataTypeDouble, 3.0);
        f.base.setValue(second, QStringLiteral("Area"), model::DataTypeDouble, 4.0);
        Task* parent = f.task(nullptr, QStringLiteral("PC1"));
        // The bracketed name is not a component's identifier, so the search from the package
        // passes this task and ends at the parent with "PC1".
        Task* group = f.task(parent, QStringLiteral("PC1[A]"));
        // Has no source of its own and is the only task that gets objects, two levels below the
        // task handed to the update.
        Task* package = f.task(group, QString());
        if (linked) {
            f.linkObject(package, first);
            f.linkObject(package, second);
        }
        package->setDuration(-1);
        // Called for the top task, the update has to descend to the package by itself.
        f.tools->updateQuantities(parent);
        const QVariant qty = f.own(package, QStringLiteral("pc:Qty"), model::DataTypeDouble);
        // Without linked objects there must be no quantity property, not even one with the value
        // zero.
        if (expectedQuantity < 0) {
            QVERIFY(!qty.isValid());
        } else {
            QCOMPARE(qty.toDouble(), expectedQuantity);
            QCOMPARE(
                f.own(package, QStringLiteral("pc:BaselineQty"), model::DataTypeDouble).toDouble(),
                expectedQuantity);
        }
        // Without objects the -1 set before the update is still there; with them it has been
        // replaced by the computed work.
        QCOMPARE(package->getDuration(), expectedWork);
        // The tasks without objects keep what they had.
        QVERIFY(!f.own(parent, QStringLiteral("pc:Qty"), model::DataTypeDouble).isValid());
    }

    // A quantity formula that fails for an object says so, naming the component and the
    // object; the objects it works for still count.
    void failingQuantityFormulasAreReported()
    {
        TaskUpdateFixture f;
        testSupport::RecordingProgress messages;
        f.tools->setProgress(&messages);
        ProcessComponent* component = f.component(QStringLiteral("PC1"));
        // The unknown name is evaluated just in the branch taken for areas above 3. The object
        // with area 3 yields 2, the one with area 4 throws.
        component->setQuantityFormula(
            QStringLiteral("=[[Area##xs:double##geometry]] > 3 ? unknownName : 2"));
        model::Element* first = f.base.addElement(QStringLiteral("O1"), QStringLiteral("o1"));
        model::Element* second = f.base.addElement(QStringLiteral("O2"), QStringLiteral("o2"));
        f.base.setValue(first, QStringLiteral("Area"), model::DataTypeDouble, 3.0);
        f.base.setValue(second, QStringLiteral("Area"), model::DataTypeDouble, 4.0);
        Task* task = f.task(nullptr, QStringLiteral("PC1"));
        f.linkObject(task, first);
        f.linkObject(task, second);
        f.tools->updateQuantities(task);
        // The sum is 2 from the first object alone; the failing one adds nothing and does not
        // spoil the total.
        QCOMPARE(f.own(task, QStringLiteral("pc:Qty"), model::DataTypeDouble).toDouble(), 2.0);
        // One message for one failing object. It has to name the component, the object and the
        // kind of error, while the rest of its wording is free.
        QCOMPARE(messages.messages.size(), 1);
        const QString report = messages.messages.first();
        QVERIFY2(report.contains(QLatin1String("PC1")) && report.contains(QLatin1String("O2"))
                && report.contains(QLatin1String("ReferenceError")),
            qPrintable(report));
        // Taken off because the recorder is destroyed before the fixture that owns the tools.
        f.tools->popProgress();
    }

    // Source links are read-only for views; the element link is a task's own.
    void taskPropertyTypesAreRegistered()
    {
        TaskUpdateFixture f;
        const model::PropertyTypeKey sourcePc(QStringLiteral("pc:SourcePc"), model::DataTypeIDREF);
        const model::PropertyTypeKey sourceBs(QStringLiteral("pc:SourceBs"), model::DataTypeIDREF);
        const model::PropertyTypeKey trade(QStringLiteral("pc:Trade"), model::DataTypeString);
        const model::PropertyTypeKey quantity(QStringLiteral("pc:Qty"), model::DataTypeDouble);
        // A task may pass its component on to the tasks below it, but neither its building
        // structure nor its quantity.
        QVERIFY(model::PropertyType::lookupByKey(sourcePc)->isInheritable());
        QVERIFY(!model::PropertyType::lookupByKey(sourceBs)->isInheritable());
        QVERIFY(!model::PropertyType::lookupByKey(quantity)->isInheritable());
        QCOMPARE(f.schedules->getAccessRights(sourcePc), 2);
        QCOMPARE(f.schedules->getAccessRights(sourceBs), 2);
        QCOMPARE(f.schedules->getAccessRights(trade), 2);
        // The quantity has other rights than the two source links and the trade, which share one
        // value. Rights belong to the key, that is name and data type together.
        QCOMPARE(f.schedules->getAccessRights(quantity), 6);
        QVERIFY(f.schedules->getRepository()->hasPropertyType(quantity.toString()));
    }

    // The component takes the mean of the actual rates of its tasks: (1 + 2 + 6) / 3 = 3.
    void ratesFollowTheActualRates()
    {
        TaskUpdateFixture f;
        ProcessComponent* component = f.component(QStringLiteral("PC1"));
        ProcessComponent* untouched = f.component(QStringLiteral("PC2"));
        untouched->setProductionRate(7.0);
        QList<Task*> tasks;
        for (double rate : {1.0, 2.0, 6.0}) {
            Task* task = f.task(nullptr, QStringLiteral("PC1"));
            f.schedules->setPropertyValue(task->getID(), QStringLiteral("pc:ActualProductionRate"),
                model::DataTypeDouble, rate);
            tasks << task;
        }
        // The first of these two names PC1 but has no actual rate; counted as zero it would pull
        // the mean down to 9 / 4 = 2.25. The second gives PC2 a task without any rate, so PC2
        // keeps its 7.
        tasks << f.task(nullptr, QStringLiteral("PC1")) << f.task(nullptr, QStringLiteral("PC2"));
        basic::ErrorCode result;
        // The answer of 1 agrees with the single component that got a new rate, though five tasks
        // were handed in.
        QCOMPARE(f.tools->updateProcessComponentsFromTasks(result, tasks), 1);
        QCOMPARE(result.code, 1);
        QCOMPARE(component->getProductionRate(), 3.0);
        QCOMPARE(untouched->getProductionRate(), 7.0);
    }

    void onlyTheTasksComponentsAreShown()
    {
        TaskUpdateFixture f;
        ProcessComponent* shown = f.component(QStringLiteral("PC1"));
        ProcessComponent* hidden = f.component(QStringLiteral("PC2"));
        RefreshCounter view;
        f.tools->setView(&view);
        // The task with the unknown source adds nothing to the selection and does not disturb the
        // other one.
        f.tools->showProcessComponents(
            {f.task(nullptr, QStringLiteral("PC1")), f.task(nullptr, QStringLiteral("none"))});
        QCOMPARE(f.components->isVisible(shown), 1);
        QCOMPARE(f.components->isVisible(hidden), -1);
        // The parent of a shown component is not shown along with it; -1 is the answer for each
        // item outside the selection.
        QCOMPARE(f.components->isVisible(f.pcModel->getRootItem()), -1);
        QCOMPARE(view.refreshed, 1);
        // Each call replaces the selection of the call before. A list that leads to no component
        // therefore hides all of them and does not fall back to showing everything.
        f.tools->showProcessComponents({f.task(nullptr, QStringLiteral("none"))});
        QCOMPARE(f.components->isVisible(shown), -1);
        // The view is destroyed before the fixture, so the tools must not keep its address.
        f.tools->setView(nullptr);
    }
};

VELMAR_TEST(TestTools4DTaskUpdates)

#include "tst_tools4d.moc"
