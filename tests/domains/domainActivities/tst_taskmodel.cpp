/*
 * Checks a scheduling task on its own and then the model that holds a tree of such tasks. Qt Test
 * runs the private slots of the two classes one at a time. The task tests set a value through one
 * accessor and read it back through others, so that a mixed-up field shows. The model tests build
 * a model, reach its root task and its repository, and ask for properties that come either from
 * the task itself or from the repository. Tasks hung into a tree as stack objects are taken out of
 * it with clearChildren() before the test ends.
 */
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QScopeGuard>
#include <QtTest>

#include <ctime>

using domainActivities::Task;
using domainActivities::TaskModel;

namespace {

// Both are local date-times of one day, nine hours apart, and are built before any test switches
// the time zone.
const QDateTime Monday8 = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
const QDateTime Monday17 = QDateTime(QDate(2026, 3, 2), QTime(17, 0));

} // namespace

// Nearly every test here makes a task with a null parent, so nothing but the task's own state is
// involved; the ordinal number test alone builds a tree.
class TestTask : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function and again before every data row, so no row
    // sees singleton state left by the one before.
    void init() { testSupport::resetSingletons(); }

    void newTaskIsAnUnplannedManualLeaf()
    {
        Task task(nullptr);
        QCOMPARE(task.getDuration(), 0);
        QCOMPARE(task.getDurationUnit(), int(Task::UnitDays));
        QCOMPARE(task.getMode(), int(Task::ModeManual));
        QVERIFY(task.getWbs().isEmpty());
        QVERIFY(task.getName().isEmpty());
        // No identifier was passed in, so the constructor must have made one up.
        QVERIFY(!task.getID().isEmpty());
        QCOMPARE(task.getType(), 2);
        // The loop relies on the kinds being consecutive values from Planned to Baseline.
        for (int kind = Task::Planned; kind <= Task::Baseline; ++kind) {
            QVERIFY(!task.getStart(kind).isValid());
            QVERIFY(!task.getFinish(kind).isValid());
        }
        QVERIFY(!task.getTextColor().isValid());
        QVERIFY(!task.getStateColor().isValid());
    }

    // A date held as an instant reads as the local date-time of that instant, in summer, in
    // winter and in both runs of the hour that Berlin's clock runs twice; a date-time given
    // later replaces it whole.
    void datesHeldAsInstantsReadAsLocalDateTimes_data()
    {
        QTest::addColumn<qint64>("instant");
        const QDateTime summer(QDate(2026, 7, 1), QTime(8, 30));
        // On 25 October 2026 Berlin's clock goes back from 03:00 to 02:00, so 02:30 comes twice:
        // at 00:30 UTC in summer time and at 01:30 UTC in winter time.
        const qint64 repeated = QDateTime(QDate(2026, 10, 25), QTime(2, 30)).toMSecsSinceEpoch();
        QTest::newRow("winter") << QDateTime(QDate(2026, 1, 5), QTime(17, 0)).toMSecsSinceEpoch();
        QTest::newRow("summer") << summer.toMSecsSinceEpoch();
        QTest::newRow("repeated hour, first run") << repeated;
        // The two runs of the hour are 3600 * 1000 ms apart. A wall-clock time cannot tell them
        // apart, which is why the rows carry milliseconds since the epoch.
        QTest::newRow("repeated hour, second run") << repeated + 3600 * 1000;
    }

    void datesHeldAsInstantsReadAsLocalDateTimes()
    {
        QFETCH(qint64, instant);
        const QByteArray old = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Changing the variable alone may leave the C library with the zone it has already read;
        // tzset() makes it read TZ again.
        tzset();
        // A failing QCOMPARE returns from the function at once, so the zone is put back by a guard
        // and not by code at the end. The guard refers to old, which must therefore be declared
        // before it.
        const auto restore = qScopeGuard([&old] {
            // A null array means TZ was not set at all, which differs from set but empty, so the
            // variable is removed again in that case.
            if (old.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", old);
            tzset();
        });
        // Qt's own conversion of the same instant is the yardstick, so it has to run after the
        // zone has been switched.
        const QDateTime expected = QDateTime::fromMSecsSinceEpoch(instant);
        Task task(nullptr);
        task.setStartValue(domainActivities::DeferredDateTime::ofInstant(instant));
        // The finish takes over the start's value before either has been read as a date-time.
        task.setFinishValue(task.getStartValue());
        auto& clock = domainActivities::LocalClock::current();
        QCOMPARE(task.getFinishValue().instant(clock), instant);
        for (const QDateTime& read : {task.getStart(), task.getFinish(Task::Planned)}) {
            QCOMPARE(read.timeSpec(), Qt::LocalTime);
            QCOMPARE(read.toMSecsSinceEpoch(), instant);
            QCOMPARE(read.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs));
            // In the repeated hour both runs give the same text, as a local time is written
            // without an offset; only the daylight flag separates them.
            QCOMPARE(read.isDaylightTime(), expected.isDaylightTime());
        }
        // Reading the start as a date-time above must not have changed the instant it holds.
        QCOMPARE(task.getStartValue().instant(clock), instant);
        // This is 08:00 UTC, which is 09:00 in Berlin. The time spec must come back as UTC, so the
        // setter may not convert the value to local time.
        const QDateTime given = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
        task.setStart(given, Task::Planned);
        QCOMPARE(task.getStart().timeSpec(), Qt::UTC);
        QCOMPARE(task.getStartValue().instant(clock), given.toMSecsSinceEpoch());
        // Unset is a marker and no moment in time: it reads as an invalid date-time, yet comes
        // back unchanged when asked for as an instant.
        task.setFinishValue(domainActivities::DeferredDateTime::ofInstant(
            domainActivities::LocalClock::Unset));
        QVERIFY(!task.getFinish().isValid());
        QCOMPARE(task.getFinishValue().instant(clock), domainActivities::LocalClock::Unset);
    }

    void kindAddressesItsOwnFields_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("planned") << int(Task::Planned);
        QTest::newRow("actual") << int(Task::Actual);
        QTest::newRow("baseline") << int(Task::Baseline);
    }

    void kindAddressesItsOwnFields()
    {
        QFETCH(int, kind);
        Task task(nullptr);
        task.setStart(Monday8, kind);
        task.setFinish(Monday17, kind);
        task.setDuration(540, kind);
        // The arrays are indexed by kind below, so their order must match the enum: planned,
        // actual, baseline. The getters without an argument stand for planned.
        const QDateTime starts[]
            = {task.getStart(), task.getActualStart(), task.getBaselineStart()};
        const QDateTime finishes[]
            = {task.getFinish(), task.getActualFinish(), task.getBaselineFinish()};
        const int durations[]
            = {task.getDuration(), task.getActualDuration(), task.getBaselineDuration()};
        // With kind Actual, for example, only index Actual holds Monday8, Monday17 and 540; the
        // other two must still read as invalid dates and 0.
        for (int other = Task::Planned; other <= Task::Baseline; ++other) {
            QCOMPARE(starts[other], other == kind ? Monday8 : QDateTime());
            QCOMPARE(finishes[other], other == kind ? Monday17 : QDateTime());
            QCOMPARE(durations[other], other == kind ? 540 : 0);
        }
    }

    void otherKindsReadUnsetAndWriteNothing()
    {
        Task task(nullptr);
        task.setStart(Monday8);
        task.setDuration(60);
        // These values lie just below and just above the valid kinds. Writing with them is
        // ignored, and reading gives an invalid date or 0 instead of falling back to planned.
        for (int kind : {-1, 3}) {
            task.setStart(Monday17, kind);
            task.setDuration(5, kind);
            QVERIFY(!task.getStart(kind).isValid());
            QCOMPARE(task.getDuration(kind), 0);
        }
        QCOMPARE(task.getStart(), Monday8);
        QCOMPARE(task.getDuration(), 60);
    }

    void ordinalNumbersFollowTheTree()
    {
        Task root(nullptr, QStringLiteral("root"), QStringLiteral("root"));
        Task first(&root, QStringLiteral("m1"), QString());
        Task second(&root, QStringLiteral("m2"), QString());
        Task a(&second, QStringLiteral("a"), QString());
        Task b(&second, QStringLiteral("b"), QString());
        Task c(&second, QStringLiteral("c"), QString());
        // The root has no number of its own; counting starts with its children.
        QVERIFY(root.getOrdinalNumber().isEmpty());
        QCOMPARE(first.getOrdinalNumber(), QStringLiteral("1"));
        // c is the third child of the root's second child, hence 2.3.
        QCOMPARE(c.getOrdinalNumber(), QStringLiteral("2.3"));
        QCOMPARE(second.getChildTasks(), (QList<Task*> {&a, &b, &c}));
        QCOMPARE(b.getParentTask(), &second);
        QVERIFY(!root.getParentTask());
        // With a gone, b moves up to first place and c to second, so the number follows the
        // current position and is not fixed at creation.
        second.removeChild(&a);
        QCOMPARE(c.getOrdinalNumber(), QStringLiteral("2.2"));
        // The tasks are stack objects that end with this scope, so clearChildren() may only detach
        // them, not delete them.
        root.clearChildren();
        second.clearChildren();
    }

    void acceptsOnlyItsDefaultChildType()
    {
        Task task(nullptr);
        QVERIFY(task.acceptsChildType(QString()));
        // A type made of blanks counts as the empty default type.
        QVERIFY(task.acceptsChildType(QStringLiteral("  ")));
        QVERIFY(!task.acceptsChildType(QStringLiteral("task")));
    }

    void variantMapHoldsOnlySetDates()
    {
        Task task(nullptr, QStringLiteral("t1"), QStringLiteral("Walls"));
        task.setWbs(QStringLiteral("1.2"));
        task.setDuration(480);
        task.setStart(Monday8);
        // The list names keys to leave out: Name is missing from the map below although the task
        // has a name.
        const QVariantMap map = task.toVariantMap({QStringLiteral("Name")});
        QCOMPARE(map.value(QStringLiteral("ElementType")).toString(), QStringLiteral("task"));
        QCOMPARE(map.value(QStringLiteral("ID")).toString(), QStringLiteral("t1"));
        QCOMPARE(map.value(QStringLiteral("WBS")).toString(), QStringLiteral("1.2"));
        QCOMPARE(map.value(QStringLiteral("Duration")).toInt(), 480);
        QCOMPARE(map.value(QStringLiteral("Start")).toDateTime(), Monday8);
        QVERIFY(!map.contains(QStringLiteral("Finish")));
        QVERIFY(!map.contains(QStringLiteral("Name")));

        Task copy(nullptr, QStringLiteral("t2"), QStringLiteral("Other"));
        // The map carries the ID t1, yet the copy keeps t2: reading a map brings over the schedule
        // values but not the identity.
        QVERIFY(copy.fromVariantMap(map));
        QCOMPARE(copy.getWbs(), QStringLiteral("1.2"));
        QCOMPARE(copy.getDuration(), 480);
        QCOMPARE(copy.getStart(), Monday8);
        QCOMPARE(copy.getID(), QStringLiteral("t2"));
        QCOMPARE(copy.getName(), QStringLiteral("Other"));
    }

    void variantMapWithoutTaskKeysChangesNothing()
    {
        Task task(nullptr);
        task.setWbs(QStringLiteral("3"));
        // Name is not a key that fromVariantMap() takes, so it returns false and leaves both name
        // and WBS as they were.
        QVERIFY(!task.fromVariantMap({{QStringLiteral("Name"), QStringLiteral("x")}}));
        QCOMPARE(task.getWbs(), QStringLiteral("3"));
        QVERIFY(task.getName().isEmpty());
    }
};

// Each test builds its own model. Tasks declared after the model are destroyed before it, so tests
// with such children detach them from the root first.
class TestTaskModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void identifierAndDefaultName()
    {
        TaskModel model(QStringLiteral("abc"), QString());
        // The model's identifier is the given one with a prefix, while the root task carries the
        // given one unchanged.
        QCOMPARE(model.getID(), QStringLiteral("model-abc"));
        Task* root = model.getRootTask();
        QCOMPARE(root->getID(), QStringLiteral("abc"));
        QCOMPARE(root->getName(), QStringLiteral("newTaskModel"));
        QCOMPARE(model.getName(), QStringLiteral("newTaskModel"));
        QCOMPARE(root->getMode(), int(Task::ModeAutomatic));
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("abc")), root);
        QCOMPARE(model.getRootContainer(), root);
        QCOMPARE(model.getProviderName(), QStringLiteral("Task Model"));
    }

    void emptyIdentifierGivesTheRootANewOne()
    {
        TaskModel model(QString(), QStringLiteral("Schedule"));
        // The prefix is joined to the empty argument, not to the identifier generated for the
        // root.
        QCOMPARE(model.getID(), QStringLiteral("model-"));
        QVERIFY(!model.getRootTask()->getID().isEmpty());
        QCOMPARE(model.getRootTask()->getName(), QStringLiteral("Schedule"));
        // The model's name is the root task's name, so renaming one renames the other.
        model.setName(QStringLiteral("Renamed"));
        QCOMPARE(model.getRootTask()->getName(), QStringLiteral("Renamed"));
    }

    void registersTheTaskFieldTypes()
    {
        TaskModel model(QStringLiteral("m"), QString());
        // The lookup is static and takes name and data type together; the type is found because a
        // model has been constructed.
        const model::PropertyType* ordinal = model::PropertyType::lookupByName(
            QStringLiteral("OrdinalNumber"), model::DataTypeString);
        QVERIFY(ordinal);
        QCOMPARE(ordinal->getDisplayName(), QStringLiteral("#"));
        QVERIFY(!ordinal->isInheritable());
        QCOMPARE(model.getAccessRights(ordinal->getKey()), 2);
        const model::PropertyType* work
            = model::PropertyType::lookupByName(QStringLiteral("ActualWork"), model::DataTypeInt);
        QVERIFY(work);
        QCOMPARE(work->getDisplayName(), QStringLiteral("Actual Work"));
        QCOMPARE(work->getDomainMask(), 2);

        QHash<QString, model::PropertyTypeKey> types;
        model.getPropertyTypes(2, types);
        // The keys are the property name, two hash signs and the data type, so one name can be
        // registered under several types.
        for (const char* key : {"WBS##xs:string", "OrdinalNumber##xs:string", "Work##xs:int",
                 "ActualWork##xs:int", "BaselineWork##xs:int"}) {
            QVERIFY2(types.contains(QLatin1String(key)), key);
        }
    }

    void workOfALeafComesFromTheTask()
    {
        TaskModel model(QStringLiteral("m"), QString());
        Task leaf(model.getRootTask(), QStringLiteral("leaf"), QString());
        model.getRepository()->addObject(&leaf);
        leaf.setDuration(480);
        leaf.setBaselineDuration(300);
        leaf.setWbs(QStringLiteral("7"));
        // Nothing was stored for the leaf, so Work is answered from its duration, 480, and
        // BaselineWork further down from its baseline duration, 300.
        model::IProperty* work
            = model.getProperty(&leaf, QStringLiteral("Work"), model::DataTypeInt, false, nullptr);
        QVERIFY(work);
        QCOMPARE(work->getValue().toInt(), 480);
        QCOMPARE(model
                     .getProperty(
                         &leaf, QStringLiteral("BaselineWork"), model::DataTypeInt, false, nullptr)
                     ->getValue()
                     .toInt(),
            300);
        QCOMPARE(
            model.getProperty(&leaf, QStringLiteral("WBS"), model::DataTypeString, false, nullptr)
                ->getValue()
                .toString(),
            QStringLiteral("7"));
        // Values asked for earlier stay readable (AddressSanitizer stops on a freed one).
        QCOMPARE(work->getValue().toInt(), 480);

        // As a double, only the repository answers, and only for a registered type.
        QVERIFY(!model.getProperty(
            &leaf, QStringLiteral("Work"), model::DataTypeDouble, false, nullptr));
        // The stored double gets its own entry under the element's identifier and does not stand
        // in for the computed integer.
        model.getRepository()->setProperty(QStringLiteral("leaf"),
            model::PropertyType::createTypedProperty(
                QStringLiteral("Work"), model::DataTypeDouble, 2, QString(), true, 2.5));
        model::IProperty* stored = model.getProperty(
            &leaf, QStringLiteral("Work"), model::DataTypeDouble, false, nullptr);
        QVERIFY(stored);
        QCOMPARE(stored->getValue().toDouble(), 2.5);
        model.getRootTask()->clearChildren();
    }

    void summaryTaskHasNoWork()
    {
        TaskModel model(QStringLiteral("m"), QString());
        Task* root = model.getRootTask();
        Task child(root, QStringLiteral("child"), QString());
        // The 99 is stored so that the check below proves something: having a child makes the root
        // a summary task, and even a stored integer Work is then withheld.
        model.getRepository()->setProperty(root->getID(),
            model::PropertyType::createTypedProperty(
                QStringLiteral("Work"), model::DataTypeInt, 2, QString(), false, 99));
        QVERIFY(
            !model.getProperty(root, QStringLiteral("Work"), model::DataTypeInt, true, nullptr));
        root->clearChildren();
    }

    void otherPropertiesComeFromTheRepository()
    {
        TaskModel model(QStringLiteral("m"), QString());
        Task* root = model.getRootTask();
        Task child(root, QStringLiteral("child"), QString());
        model.getRepository()->addObject(&child);
        model.getRepository()->setProperty(root->getID(),
            model::PropertyType::createTypedProperty(
                QStringLiteral("Crew"), model::DataTypeString, 2, QString(), true, "A"));
        // The child has no Crew of its own. Without inheritance the answer is null; with it the
        // root's value A is found and the flag reports where it came from.
        QVERIFY(!model.getProperty(
            &child, QStringLiteral("Crew"), model::DataTypeString, false, nullptr));
        bool inherited = false;
        model::IProperty* crew = model.getProperty(
            &child, QStringLiteral("Crew"), model::DataTypeString, true, &inherited);
        QVERIFY(crew);
        QCOMPARE(crew->getValue().toString(), QStringLiteral("A"));
        QVERIFY(inherited);
        // A null element gives a null property, even for a field that tasks answer themselves.
        QVERIFY(!model.getProperty(
            nullptr, QStringLiteral("WBS"), model::DataTypeString, false, nullptr));
        root->clearChildren();
    }

    void nothingIsSetThroughTheModel()
    {
        TaskModel model(QStringLiteral("m"), QString());
        // The call returns 0 and the name stays, although setName() on the model can change it.
        QCOMPARE(model.setPropertyValue(QStringLiteral("m"), QStringLiteral("_OBJECT_NAME_"),
                     model::DataTypeString, QStringLiteral("x")),
            0);
        QCOMPARE(model.getName(), QStringLiteral("newTaskModel"));
    }

    void clearKeepsTheRootTask()
    {
        TaskModel model(QStringLiteral("m"), QString());
        auto* child = new Task(model.getRootTask(), QStringLiteral("c"), QString());
        // The child is entered in the repository explicitly, so that clear() has something besides
        // the root to remove.
        model.getRepository()->addObject(child);
        model.clear();
        QCOMPARE(
            model.getRepository()->getObjects(), (QList<model::Element*> {model.getRootTask()}));
    }

    void setRootTaskReplacesAndDeletesTheOldRoot()
    {
        TaskModel model(QStringLiteral("m"), QString());
        Task* oldRoot = model.getRootTask();
        auto* sibling = new Task(oldRoot, QStringLiteral("s"), QString());
        auto* newRoot = new Task(oldRoot, QStringLiteral("n"), QString());
        // The new root is a child of the old one, so it must be detached before the old root goes.
        // It also switches to automatic mode, as a model's first root does.
        QCOMPARE(model.setRootTask(newRoot), newRoot);
        QCOMPARE(model.getRootTask(), newRoot);
        QCOMPARE(newRoot->getMode(), int(Task::ModeAutomatic));
        QVERIFY(!newRoot->getParent());
        // The sibling outlives its former parent without a parent pointer, and the test has to
        // delete it itself.
        QVERIFY(!sibling->getParent());
        QCOMPARE(model.getRepository()->getObjects(), (QList<model::Element*> {newRoot}));
        // Not a task: the root stays.
        model::IContainer bare;
        // A refused container is answered with the current root, not with null.
        QCOMPARE(model.setRootTask(&bare), newRoot);
        delete sibling;
    }
};

// Both classes use Q_OBJECT inside a .cpp file, so the generated moc code has to be included after
// them.
VELMAR_TEST(TestTask)
VELMAR_TEST(TestTaskModel)
#include "tst_taskmodel.moc"
