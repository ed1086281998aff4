/*
 * Checks that an activity project, its schedules and their tasks stay consistent while models are
 * added and removed and tasks are created, read from XML, given a mode or deleted. The tests build
 * a ScheduleFixture, act through the project and then look at the result from several sides: the
 * task tree, the model's repository, its modified flag and the taskModelChanged signal. Ownership
 * decides how a test ends: a model still in the project goes with the project, while a removed
 * model or a detached task is deleted by the test.
 */
#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/tasktablefiles.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/errorcode.h>
#include <model/objecthierarchy.h>
#include <model/property.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QXmlStreamWriter>
#include <QtTest>

using domainActivities::ActivityProject;
using domainActivities::Task;
using domainActivities::TaskModel;

namespace {

// Dates put on a schedule's root to show whether a new task inherits them: createTask hands them
// down, createObject does not.
const QDateTime Start = QDateTime(QDate(2026, 4, 1), QTime(8, 0));
const QDateTime Finish = QDateTime(QDate(2026, 4, 3), QTime(17, 0));

// A project with one schedule added to it.
struct ScheduleFixture
{
    ScheduleFixture()
        : model(new TaskModel(QStringLiteral("s1"), QStringLiteral("Schedule")))
    {
        // From here on the model's root hangs below the activities root and the project deletes
        // the model, until removeModel or reset lets it go.
        project.addModel(model);
    }

    Task* root() const { return model->getRootTask(); }

    ActivityProject project {nullptr};
    TaskModel* model;
};

} // namespace

class TestActivityProject : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so singleton state from one
    // case does not reach the next.
    void init() { testSupport::resetSingletons(); }

    void newProjectHasOnlyItsActivitiesRoot()
    {
        ActivityProject project(nullptr);
        Task* root = project.getActivitiesRoot();
        QCOMPARE(root->getName(), QStringLiteral("activities-root"));
        QVERIFY(!root->getParent());
        QCOMPARE(root->childCount(), 0);
        QCOMPARE(project.getObjectHierarchy()->getRootContainer(), root);
        QVERIFY(!project.getSecondObjectHierarchy());
        QVERIFY(project.getModels().isEmpty());
        QCOMPARE(project.getType(), 2);
        QCOMPARE(project.getDomainMask(), 3);
        QCOMPARE(project.getSupportedDomainMask(), 3);
        // Only the lowest bit is compared; further capability bits may be set without failing the
        // test.
        QCOMPARE(project.getCapabilities() & 1, 1);
        QCOMPARE(project.getProviderName(), QStringLiteral("Activity Project"));
        QCOMPARE(project.getPropertyTypeModel()->getTitle(), QStringLiteral("ACTIVITIES"));
        QCOMPARE(project.getVisualisationModel().itemCount(), 0);
        QCOMPARE(project.getRestrictionsModel().itemCount(), 0);
        const model::DomainNames& names = project.domainNames();
        QCOMPARE(names.key, QStringLiteral("domainActivities"));
        QCOMPARE(names.displayName, QStringLiteral("Activities"));
        QCOMPARE(names.itemName, QStringLiteral("Task"));
        QCOMPARE(names.itemsName, QStringLiteral("Tasks"));
        QCOMPARE(names.itemsDativeName, QStringLiteral("Tasks"));
    }

    // A schedule's root takes its place among the children of the activities root in the order of
    // adding, and that place is its ordinal number: the second model's root reads 2.
    void modelRootsHangUnderTheActivitiesRoot()
    {
        ScheduleFixture f;
        auto* second = new TaskModel(QStringLiteral("s2"), QString());
        f.project.addModel(second);
        QCOMPARE(f.project.getActivitiesRoot()->getChildTasks(),
            (QList<Task*> {f.root(), second->getRootTask()}));
        QCOMPARE(f.root()->getParentTask(), f.project.getActivitiesRoot());
        QCOMPARE(second->getType(), 2);
        QCOMPARE(second->getRootTask()->getOrdinalNumber(), QStringLiteral("2"));

        // Removing detaches the root and gives the model back to the caller, hence the delete
        // below. The first model must be left in place.
        f.project.removeModel(second);
        QVERIFY(!second->getRootTask()->getParent());
        QCOMPARE(f.project.getModels(), (QList<model::IModel*> {f.model}));
        delete second;
        // The model still held is deleted with the project.
    }

    // Two numberings are checked side by side. The WBS is the parent's WBS plus the position, so
    // the third child of a root with WBS 4 gets 4.3. The ordinal number ignores the WBS and
    // follows the tree: first schedule, third task, 1.3.
    void createTaskNumbersAndDatesFromTheParent()
    {
        ScheduleFixture f;
        QSignalSpy changed(&f.project, &ActivityProject::taskModelChanged);
        f.root()->setWbs(QStringLiteral("4"));
        f.root()->setStart(Start);
        f.root()->setFinish(Finish);
        Task* first = f.project.createTask(f.root(), QStringLiteral("t1"), QStringLiteral("Dig"));
        // Empty texts are accepted: the identifier is generated and the name becomes newTask. The
        // second task matters only for the count, so that the next one is third.
        f.project.createTask(f.root(), QString(), QString());
        Task* third = f.project.createTask(f.root(), QString(), QString());
        QCOMPARE(first->getID(), QStringLiteral("t1"));
        QCOMPARE(third->getWbs(), QStringLiteral("4.3"));
        QCOMPARE(third->getName(), QStringLiteral("newTask"));
        QCOMPARE(third->getStart(), Start);
        QCOMPARE(third->getFinish(), Finish);
        QCOMPARE(third->getOrdinalNumber(), QStringLiteral("1.3"));
        QCOMPARE(f.model->getRepository()->getObject(third->getID()), third);
        QVERIFY(f.model->getMetaData().isModified());
        // Three creations and no more: the spy was attached before the root's WBS and dates were
        // set, and those changes add no signal.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0).at(0).value<TaskModel*>(), f.model);

        Task* below = f.project.createTask(first, QString(), QString());
        QCOMPARE(below->getWbs(), QStringLiteral("4.1.1"));
        // With an empty WBS on the parent there is no prefix and no leading dot. The new task is
        // the second child of first, after below, and so gets plain 2.
        first->setWbs(QString());
        QCOMPARE(f.project.createTask(first, QString(), QString())->getWbs(), QStringLiteral("2"));
    }

    // Identifiers are the keys for lookups, so a taken one gets a suffix in place of an error: the
    // second t1 becomes t1:2 and is found under that name.
    void createTaskReplacesATakenIdentifier()
    {
        ScheduleFixture f;
        f.project.createTask(f.root(), QStringLiteral("t1"), QStringLiteral("A"));
        Task* twin = f.project.createTask(f.root(), QStringLiteral("t1"), QStringLiteral("B"));
        QCOMPARE(twin->getID(), QStringLiteral("t1:2"));
        QCOMPARE(f.project.findObject(QStringLiteral("t1:2"), nullptr),
            static_cast<model::Element*>(twin));
        Task* fresh = f.project.createTask(f.root(), QString(), QString());
        // A generated identifier has the form of a UUID without its braces: 32 hexadecimal digits
        // and 4 hyphens make 36 characters.
        QVERIFY(!fresh->getID().contains(QLatin1Char('{')));
        QCOMPARE(fresh->getID().size(), 36);
    }

    // Without a parent there is no schedule to enter. The task is made all the same, but no lookup
    // finds it, no signal is sent, and the caller has to delete it.
    void createTaskWithoutParentStaysOutside()
    {
        ScheduleFixture f;
        QSignalSpy changed(&f.project, &ActivityProject::taskModelChanged);
        Task* loose = f.project.createTask(nullptr, QStringLiteral("x"), QStringLiteral("Loose"));
        QVERIFY(!loose->getParent());
        QVERIFY(!f.project.findObject(QStringLiteral("x"), nullptr));
        QVERIFY(!f.project.findTaskModel(loose));
        QCOMPARE(changed.count(), 0);
        delete loose;
    }

    // The general createContainer leads to the same result as creating a task, provided that the
    // parent is a task. The cast fails if another kind of container comes back.
    void createContainerMakesATaskBelowATask()
    {
        ScheduleFixture f;
        auto* task = dynamic_cast<Task*>(f.project.createContainer(f.root(), QStringLiteral("C")));
        QVERIFY(task);
        QCOMPARE(task->getParentTask(), f.root());
        QCOMPARE(task->getName(), QStringLiteral("C"));
        // A container that is no task cannot take tasks below it; the answer is null, not a task
        // left without a parent.
        model::IContainer bare;
        QVERIFY(!f.project.createContainer(&bare, QStringLiteral("C")));
    }

    // The task element is found below another element too, and its attributes win over derived
    // values: the WBS stays 9.1 although the position would give 1. The attribute d is the
    // duration in minutes, 540 here.
    void createObjectReadsTheTaskElement()
    {
        ScheduleFixture f;
        f.root()->setStart(Start);
        // Cleared so that the check of the flag further down proves that createObject itself sets
        // it.
        f.model->getMetaData().clearModified();
        basic::ErrorCode result;
        Task* task = f.project.createObject(result, QStringLiteral("n1"), f.root(),
            QStringLiteral("<tasks><task name=\"Walls\" wbs=\"9.1\" start=\"2026-04-02T08:00:00\" "
                           "finish=\"2026-04-02T17:00:00\" d=\"540\"/></tasks>"));
        QCOMPARE(result.code, 1);
        QVERIFY(task);
        QCOMPARE(task->getID(), QStringLiteral("n1"));
        QCOMPARE(task->getName(), QStringLiteral("Walls"));
        QCOMPARE(task->getWbs(), QStringLiteral("9.1"));
        QCOMPARE(task->getStart(), QDateTime(QDate(2026, 4, 2), QTime(8, 0)));
        QCOMPARE(task->getFinish(), QDateTime(QDate(2026, 4, 2), QTime(17, 0)));
        QCOMPARE(task->getDuration(), 540);
        QCOMPARE(task->getParentTask(), f.root());
        QCOMPARE(f.model->getRepository()->getObject(QStringLiteral("n1")), task);
        QVERIFY(f.model->getMetaData().isModified());

        // Missing attributes: derived WBS, no dates (not even the parent's), no duration.
        Task* bare = f.project.createObject(
            result, QString(), f.root(), QStringLiteral("<task name=\"B\">"));
        // The text has no end tag, yet the call succeeds: a complete start tag is enough to make
        // the task.
        QCOMPARE(result.code, 1);
        // Derived from the position, as in createTask: Walls is the first child, so this one is 2.
        QCOMPARE(bare->getWbs(), QStringLiteral("2"));
        QVERIFY(!bare->getStart().isValid());
        QCOMPARE(bare->getDuration(), 0);
    }

    // The codes keep the causes apart: -2 for a parent that is no task, -5 for XML that breaks
    // before a task element is met, -10 for readable XML without such an element. The last column
    // counts the tasks under the root afterwards, so a failed call must leave nothing behind.
    void createObjectFailures_data()
    {
        QTest::addColumn<bool>("taskParent");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("children");
        QTest::newRow("parent is no task")
            << false << QStringLiteral("<task name=\"a\"/>") << -2 << 0;
        QTest::newRow("broken before the element")
            << true << QStringLiteral("<a><b></a><task name=\"a\"/>") << -5 << 0;
        QTest::newRow("no task element") << true << QStringLiteral("<a><b/></a>") << -10 << 0;
        QTest::newRow("empty text is no document") << true << QString() << -5 << 0;
        // The element x is never closed, but that error lies behind the start tag of the task, so
        // the task is made and the code is 1.
        QTest::newRow("broken after the start tag")
            << true << QStringLiteral("<task name=\"a\"><x></task>") << 1 << 1;
    }

    void createObjectFailures()
    {
        QFETCH(bool, taskParent);
        QFETCH(QString, xml);
        QFETCH(int, code);
        QFETCH(int, children);
        ScheduleFixture f;
        // Null takes the part of a parent that is no task.
        model::Element* parent = taskParent ? f.root() : nullptr;
        basic::ErrorCode result;
        Task* task = f.project.createObject(result, QString(), parent, xml);
        QCOMPARE(result.code, code);
        // The pointer and the code must agree: a task comes back exactly when the code is 1.
        QCOMPARE(task != nullptr, code == 1);
        QCOMPARE(f.root()->childCount(), children);
    }

    // The root of a schedule keeps its mode 2 whatever is asked, and other tasks refuse numbers
    // outside the modes. A refused call reports -1 with its own message for each cause and leaves
    // the mode as it was.
    void taskModeIsGuarded()
    {
        ScheduleFixture f;
        Task* task = f.project.createTask(f.root(), QString(), QString());
        basic::ErrorCode result;
        f.project.setTaskMode(result, f.root(), 1);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.message(), QStringLiteral("Task Mode of Model cannot be changed."));
        QCOMPARE(f.root()->getMode(), 2);
        // The numbers just above and just below the modes 0, 1 and 2 used in these tests; a new
        // task stays at 1 after each refusal.
        for (int mode : {3, -1}) {
            f.project.setTaskMode(result, task, mode);
            QCOMPARE(result.code, -1);
            QCOMPARE(result.message(), QStringLiteral("Task Mode not valid."));
            QCOMPARE(task->getMode(), 1);
        }
        // Creating the task has marked the model as modified, so the flag is cleared before the
        // change that has to set it.
        f.model->getMetaData().clearModified();
        f.project.setTaskMode(result, task, 0);
        QCOMPARE(result.code, 1);
        QCOMPARE(f.project.getTaskMode(result, task), 0);
        QCOMPARE(result.code, 1);
        QVERIFY(f.model->getMetaData().isModified());
    }

    // The ordinal number follows from the position in the tree, 1 for the schedule and 2 for its
    // second task, but is read through the model by name like other properties, along with its
    // colours.
    void ordinalNumberThroughTheModel()
    {
        ScheduleFixture f;
        f.project.createTask(f.root(), QString(), QString());
        Task* second = f.project.createTask(f.root(), QString(), QString());
        model::IProperty* ordinal = f.model->getProperty(
            second, QStringLiteral("OrdinalNumber"), model::DataTypeString, false, nullptr);
        QVERIFY(ordinal);
        QCOMPARE(ordinal->getValue().toString(), QStringLiteral("1.2"));
        QCOMPARE(ordinal->getColor(), QColor(QStringLiteral("#eee")));
        QCOMPARE(ordinal->getColor2(), QColor(QStringLiteral("#000")));
    }

    // The style assignments are keyed by task pointers. If removeModel left them in place, they
    // would point at destroyed tasks as soon as the model is deleted.
    void removingAModelDropsItsStyleAssignments()
    {
        ScheduleFixture f;
        Task* task = f.project.createTask(f.root(), QString(), QString());
        auto* style = new domainActivities::TaskVisualisation;
        f.project.getVisualisationModel().addVisualisation(style);
        f.project.getVisualisationModel().setTaskVisualisation(task, style);
        f.project.removeModel(f.model);
        QVERIFY(f.project.getVisualisationModel().getAssignment().isEmpty());
        QVERIFY(!f.root()->getParent());
        QVERIFY(f.project.getModels().isEmpty());
        // Removing again changes nothing.
        f.project.removeModel(f.model);
        delete f.model;
    }

    // A removed model is deleted by its owner: nothing of the project may point at its tasks
    // afterwards, neither links nor restriction or calendar assignments.
    void removingAModelForgetsItsTasksEverywhere()
    {
        ScheduleFixture f;
        auto* other = new TaskModel(QStringLiteral("s2"), QStringLiteral("Other"));
        f.project.addModel(other);
        // The link made below runs between two schedules. Only one of its ends goes away, so the
        // link has to be dropped although the other task stays.
        Task* gone = f.project.createTask(f.root(), QStringLiteral("gone"), QString());
        Task* kept = f.project.createTask(other->getRootTask(), QStringLiteral("kept"), QString());
        gone->setDuration(480);
        kept->setDuration(480);
        kept->setMode(Task::ModeAutomatic);
        auto* restriction = new domainActivities::TaskRestrictions(QStringLiteral("r"));
        f.project.getRestrictionsModel().getRestrictions().append(restriction);
        f.project.getRestrictionsModel().setTaskRestriction(gone, restriction);
        auto* calendar = new domainActivities::Calendar(QStringLiteral("c"));
        f.project.getCalendarModel().addCalendar(calendar);
        f.project.getCalendarModel().setTaskCalendar(gone, calendar);
        f.project.getTaskRelation().addSuccessor(gone, kept, model::LagInfo(2, 0.0, 10));
        f.project.removeModel(f.model);
        // The tasks are destroyed before the checks, so the calculation, the property query and
        // the writers below work in the state in which a forgotten pointer would do harm.
        delete f.model;

        QVERIFY(f.project.getRestrictionsModel().getAssignment().isEmpty());
        QVERIFY(f.project.getCalendarModel().getAssignment().isEmpty());
        QCOMPARE(f.project.getTaskRelation().linkCount(), 0);
        basic::ErrorCode result;
        // Calculates from the activities root, which now holds only the other schedule; code 1
        // shows that it gets through without the removed task.
        f.project.calculateSchedule(result, f.project.getActivitiesRoot(), false);
        QCOMPARE(result.code, 1);
        QVERIFY(f.project.getProperty(kept, QStringLiteral("Work"), model::DataTypeInt, false, nullptr));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        // The writers go through the restriction table and the links once more; the identifier of
        // the removed task must not turn up in their output.
        domainActivities::writeTaskRestrictionsModel(writer, f.project.getRestrictionsModel());
        int status = -1;
        domainActivities::writeTaskLinks(writer, f.project, status);
        QVERIFY(!buffer.data().contains("gone"));
    }

    // deleteObjects takes the task out of the tree and names it in the removed set, but does not
    // destroy it. Its entries in the assignment tables go, those of its sibling stay.
    void deletingTasksDropsTheirAssignments()
    {
        ScheduleFixture f;
        Task* gone = f.project.createTask(f.root(), QString(), QString());
        Task* kept = f.project.createTask(f.root(), QString(), QString());
        auto* style = new domainActivities::TaskVisualisation;
        auto* restriction = new domainActivities::TaskRestrictions(QStringLiteral("r"));
        f.project.getVisualisationModel().addVisualisation(style);
        f.project.getRestrictionsModel().getRestrictions().append(restriction);
        // Both tasks share one style and one restriction, so only the entry of the deleted task
        // may vanish, not the shared object.
        for (Task* task : {gone, kept}) {
            f.project.getVisualisationModel().setTaskVisualisation(task, style);
            f.project.getRestrictionsModel().setTaskRestriction(task, restriction);
        }
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        f.project.deleteObjects({gone}, removed, taken);
        QVERIFY(removed.contains(gone));
        QVERIFY(!gone->getParent());
        const QHash<Task*, domainActivities::TaskVisualisation*>& styles
            = f.project.getVisualisationModel().getAssignment();
        QVERIFY(!styles.contains(gone));
        QVERIFY(styles.contains(kept));
        QVERIFY(!f.project.getRestrictionsModel().getRestrictionForTask(gone, nullptr));
        QCOMPARE(
            f.project.getRestrictionsModel().getRestrictionForTask(kept, nullptr), restriction);
        // Destroyed only now, because the checks above still use the pointer as a key and read its
        // parent.
        delete gone;
    }

    // The activities root survives a reset, without children, while styles, restrictions and
    // schedules leave the project.
    void resetEmptiesStylesAndRestrictions()
    {
        ScheduleFixture f;
        f.project.getVisualisationModel().addVisualisation(new domainActivities::TaskVisualisation);
        f.project.getRestrictionsModel().getRestrictions().append(
            new domainActivities::TaskRestrictions(QStringLiteral("r")));
        f.project.reset();
        QCOMPARE(f.project.getVisualisationModel().itemCount(), 0);
        QCOMPARE(f.project.getRestrictionsModel().itemCount(), 0);
        QVERIFY(f.project.getModels().isEmpty());
        QCOMPARE(f.project.getActivitiesRoot()->childCount(), 0);
        QVERIFY(!f.root()->getParent());
        // Without a global project the model that left is its creator's to delete.
        delete f.model;
    }
};

// A Q_OBJECT class defined in a source file needs its moc file included there, after the class, as
// below.
VELMAR_TEST(TestActivityProject)
#include "tst_activityproject.moc"
