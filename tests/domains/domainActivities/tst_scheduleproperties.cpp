/*
 * Checks how a task's schedule data is read and written as named, typed properties of a project.
 * Each test builds its own ScheduleProjectFixture, adds tasks with a length in working minutes,
 * and dates them with at(month, day, hour). Reads go through valueOf to getProperty. Writes go
 * through setPropertyValue, whose result is compared with 1 for done, -1 for refused and 0 for an
 * unknown object, and the task itself is then inspected for the effect. The last test stores plain
 * values with setObjectPropertyValue and has the project spread them over days.
 */
#include "schedulefixture.h"

#include <domainActivities/calendar.h>
#include <domainActivities/taskrelation.h>

#include <basic/errorcode.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainActivities::Task;

namespace {

QVariant valueOf(ScheduleProjectFixture& f, Task* task, const QString& name, int dataType,
    bool inherit = true, bool* inherited = nullptr)
{
    // A missing property comes back as an invalid QVariant, so tests can check absence with
    // isValid() and need no null check. With the default arguments the lookup may also return an
    // inherited value.
    const model::IProperty* property = f.project.getProperty(task, name, dataType, inherit, inherited);
    return property ? property->getValue() : QVariant();
}

} // namespace

class TestScheduleProperties : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and each data row, so no singleton state from
    // an earlier case reaches the fixture built next.
    void init() { testSupport::resetSingletons(); }

    void datesDurationsAndLinksRead()
    {
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 480);
        Task* b = f.add(nullptr, QStringLiteral("B"), 480);
        a->setStart(at(3, 2, 8));
        a->setFinish(at(3, 2, 17));
        a->setActualStart(at(3, 2, 9));
        a->setBaselineStart(at(3, 2, 8));
        // The link is added from a's side but read below from b's, where it appears under a's
        // number: 1.1, the first child of a root numbered 1.
        f.project.getTaskRelation().addSuccessor(a, b, model::LagInfo(2, 0.0, 10));
        QCOMPARE(valueOf(f, a, QStringLiteral("Start"), model::DataTypeDateTime).toDateTime(), at(3, 2, 8));
        QVERIFY(!valueOf(f, a, QStringLiteral("ActualFinish"), model::DataTypeDateTime).isValid());
        // 480 working minutes make one day. The span from 8:00 to 17:00 is nine hours on the
        // clock, so one hour of it does not count as work.
        QCOMPARE(valueOf(f, a, QStringLiteral("Duration"), model::DataTypeString).toString(),
            QStringLiteral("1.00 days"));
        // Without actual dates there is no actual duration. Both an absent property and an empty
        // text are accepted as that answer.
        QVERIFY(!valueOf(f, a, QStringLiteral("ActualDuration"), model::DataTypeString).isValid()
            || valueOf(f, a, QStringLiteral("ActualDuration"), model::DataTypeString).toString().isEmpty());
        QCOMPARE(valueOf(f, b, QStringLiteral("Predecessors"), model::DataTypeString).toString(),
            QStringLiteral("FS 1.1; "));
        // The two delays subtract in opposite directions. Planned start minus actual start is 8:00
        // - 9:00 = -60 minutes, while actual start minus baseline start is 9:00 - 8:00 = 60. The
        // delay to the finish has no value because no actual finish was set.
        QCOMPARE(valueOf(f, a, QStringLiteral("zrDelayActualToStart"), model::DataTypeInt).toInt(), -60);
        QCOMPARE(valueOf(f, a, QStringLiteral("zrDelayActualStartToBaseline"), model::DataTypeInt).toInt(), 60);
        QVERIFY(!valueOf(f, a, QStringLiteral("zrDelayActualToFinish"), model::DataTypeInt).isValid());
        QCOMPARE(valueOf(f, a, QStringLiteral("zrTaskModeSettings"), model::DataTypeInt).toInt(), 2);
        // No calendar is assigned to the task, so the text names the default one in brackets
        // instead of a plain calendar name.
        QCOMPARE(valueOf(f, a, QStringLiteral("zrCalendar"), model::DataTypeString).toString(),
            QStringLiteral("... (Default Calendar)"));
        // A stored value of the task's own wins over the computed one.
        f.project.setObjectPropertyValue(
            a->getID(), QStringLiteral("Start"), model::DataTypeDateTime, at(1, 1, 0), true);
        QCOMPARE(valueOf(f, a, QStringLiteral("Start"), model::DataTypeDateTime).toDateTime(), at(1, 1, 0));
    }

    void typesOfferedByMask()
    {
        ScheduleProjectFixture f;
        QHash<QString, model::PropertyTypeKey> schedule;
        // The first argument selects which group of types is collected. The map is keyed by name
        // and XML type joined with "##", so the same name with another data type would be a
        // different entry.
        f.project.getPropertyTypes(2, schedule);
        QVERIFY(schedule.contains(QStringLiteral("zrDelayActualFinishToBaseline##xs:int")));
        QVERIFY(schedule.contains(QStringLiteral("zrGantt##xs:string")));
        QVERIFY(!schedule.contains(QStringLiteral("zrTaskModeSettings##xs:int")));
        QVERIFY(!schedule.contains(QStringLiteral("zrCountLinkedTasks##xs:int")));
        QHash<QString, model::PropertyTypeKey> geometry;
        f.project.getPropertyTypes(1, geometry);
        QVERIFY(geometry.contains(QStringLiteral("zrCountLinkedTasks##xs:int")));
        QVERIFY(!geometry.contains(QStringLiteral("Start##xs:dateTime")));
        // The lookup needs both name and data type, and its result is checked for null before use.
        // Restrictions must not pass from a parent to its children.
        const model::PropertyType* restrictions
            = model::PropertyType::lookupByName(QStringLiteral("zrRestrictions"), model::DataTypeString);
        QVERIFY(restrictions && !restrictions->isInheritable());
    }

    void writesGoThroughTheScheduleOperations()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* leaf = f.add(summary, QStringLiteral("L"), 480);
        leaf->setStart(at(3, 2, 8));
        leaf->setFinish(at(3, 2, 17));
        // Building the fixture may already have marked the model as modified. Clearing the mark
        // ties the later isModified check to the property write.
        f.model->getMetaData().clearModified();
        // Writing the start moves the task and keeps its length: one day later at 8:00 also puts
        // the finish one day later, at 17:00.
        QCOMPARE(f.project.setPropertyValue(leaf->getID(), QStringLiteral("Start"), model::DataTypeDateTime, at(3, 3, 8)), 1);
        QCOMPARE(leaf->getFinish(), at(3, 3, 17));
        QVERIFY(f.model->getMetaData().isModified());
        // The expected message has to be announced before the call that logs it. Qt Test also
        // fails the test if it never arrives, so this checks the text of the refusal as well.
        QTest::ignoreMessage(QtInfoMsg,
            "ERROR: Could not set property 'Start' on a summary task. "
            "This task is scheduled automatically.");
        QCOMPARE(f.project.setPropertyValue(summary->getID(), QStringLiteral("Start"), model::DataTypeDateTime, at(3, 4, 8)), -1);
        // Duration is entered as text with a unit: "2 d" becomes 2 * 480 = 960 working minutes.
        QCOMPARE(f.project.setPropertyValue(leaf->getID(), QStringLiteral("Duration"), model::DataTypeString, QStringLiteral("2 d")), 1);
        QCOMPARE(leaf->getDuration(), 960);
        // An id that matches no object gives 0, which keeps "nothing to write to" apart from a
        // refused write, -1.
        QCOMPARE(f.project.setPropertyValue(QStringLiteral("nothing"), QStringLiteral("Start"), model::DataTypeDateTime, at(3, 4, 8)), 0);
        QTest::ignoreMessage(QtInfoMsg, "Cannot link L and S. S is parent of L.");
        // 1.1 is the number of S, the parent of L, so this would link a task to its own summary.
        QCOMPARE(f.project.setPropertyValue(leaf->getID(), QStringLiteral("Predecessors"), model::DataTypeString, QStringLiteral("FS 1.1")), -1);
    }

    // Names that no item has are refused; the assignment stays as it was.
    void assignmentsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("style") << "zrVisualisation";
        QTest::newRow("restriction") << "zrRestrictions";
        QTest::newRow("calendar") << "zrCalendar";
    }
    void assignmentsByName()
    {
        QFETCH(QString, name);
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("T"), 0);
        // The style, the restriction and the calendar share the name "Site" on purpose. Each row
        // must find its item in the list that belongs to its property, since the name alone does
        // not tell them apart.
        auto* style = new domainActivities::TaskVisualisation(QStringLiteral("v"));
        style->setName(QStringLiteral("Site"));
        f.project.getVisualisationModel().addVisualisation(style);
        auto* restriction = new domainActivities::TaskRestrictions(QStringLiteral("r"));
        restriction->setName(QStringLiteral("Site"));
        f.project.getRestrictionsModel().getRestrictions().append(restriction);
        auto* calendar = new domainActivities::Calendar(QStringLiteral("c"));
        calendar->setName(QStringLiteral("Site"));
        f.project.getCalendarModel().addCalendar(calendar);

        QCOMPARE(f.project.setPropertyValue(task->getID(), name, model::DataTypeString, QStringLiteral("Site")), 1);
        QCOMPARE(valueOf(f, task, name, model::DataTypeString).toString(), QStringLiteral("Site"));
        QTest::ignoreMessage(QtInfoMsg, "There is no item named 'Elsewhere'.");
        QCOMPARE(f.project.setPropertyValue(task->getID(), name, model::DataTypeString, QStringLiteral("Elsewhere")), -1);
        QCOMPARE(valueOf(f, task, name, model::DataTypeString).toString(), QStringLiteral("Site"));
        // A null text removes the assignment and counts as a successful write. The check that
        // follows only rules out "Site", because a cleared property may still show a fallback, as
        // the calendar does with its default.
        QCOMPARE(f.project.setPropertyValue(task->getID(), name, model::DataTypeString, QString()), 1);
        QVERIFY(valueOf(f, task, name, model::DataTypeString).toString() != QStringLiteral("Site"));
    }

    void workWritesSucceedWhenTheWorkIsSet_data()
    {
        // The kind chooses the set of dates and duration that the property works on: 0 planned, 1
        // actual, 2 baseline. The same number is passed to the task's getters and setters below.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("planned") << "Work" << 0;
        QTest::newRow("actual") << "ActualWork" << 1;
        QTest::newRow("baseline") << "BaselineWork" << 2;
    }
    void workWritesSucceedWhenTheWorkIsSet()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("T"), 0);
        task->setStart(at(3, 2, 8), kind);
        // The message is expected for planned and baseline work but not for actual work. It must
        // be announced conditionally, since an announced message that does not come fails the row.
        // The write still returns 1 despite the message.
        if (kind != 1)
            QTest::ignoreMessage(QtInfoMsg, "Property 'Quantity' is missing");
        QCOMPARE(f.project.setPropertyValue(task->getID(), name, model::DataTypeInt, 300), 1);
        QCOMPARE(task->getDuration(kind), 300);
        // The finish follows from start and work: 300 minutes are five working hours, and with the
        // free hour in between, 8:00 leads to 14:00.
        QCOMPARE(task->getFinish(kind), at(3, 2, 14));
        // Text that is no number is refused before anything changes, so the duration stays at 300.
        QCOMPARE(f.project.setPropertyValue(task->getID(), name, model::DataTypeInt, QStringLiteral("lots")), -1);
        QCOMPARE(task->getDuration(kind), 300);
    }

    void componentValuesSetTheWork()
    {
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("T"), 0);
        task->setStart(at(3, 2, 8));
        const QString id = task->getID();
        // The work results from the three values together: 10 * 2 / 4 = 5 hours, or 300 minutes.
        // The duration is therefore compared only after the last of the writes.
        QVERIFY(f.project.setPropertyValue(id, QStringLiteral("pc:Qty"), model::DataTypeDouble, 10.0) > 0);
        QVERIFY(f.project.setPropertyValue(id, QStringLiteral("pc:ProductionRate"), model::DataTypeDouble, 2.0) > 0);
        QVERIFY(f.project.setPropertyValue(id, QStringLiteral("pc:Resource"), model::DataTypeDouble, 4.0) > 0);
        QCOMPARE(task->getDuration(), 300);
        QCOMPARE(task->getFinish(), at(3, 2, 14));
    }

    // Two working days of 8 hours share a value of 10 evenly; a milestone puts its value on its
    // day; a task before the period adds only the share of the days inside it.
    void valuesSpreadOverWorkingDays()
    {
        ScheduleProjectFixture f;
        Task* work = f.add(nullptr, QStringLiteral("W"), 960);
        work->setStart(at(3, 2, 8));
        work->setFinish(at(3, 3, 17));
        Task* milestone = f.add(nullptr, QStringLiteral("M"), 0);
        milestone->setStart(at(3, 4, 12));
        milestone->setFinish(at(3, 4, 12));
        // February 27, 2026 is a Friday and March 2 a Monday, so the 960 minutes fall on two
        // working days around a weekend. Each day carries 4 / 2 = 2, and only Monday lies in the
        // requested period.
        Task* earlier = f.add(nullptr, QStringLiteral("E"), 960);
        earlier->setStart(at(2, 27, 8));
        earlier->setFinish(at(3, 2, 17));
        Task* later = f.add(nullptr, QStringLiteral("L"), 480);
        later->setStart(at(3, 9, 8));
        later->setFinish(at(3, 9, 17));
        const QList<QPair<Task*, double>> values {{work, 10.0}, {milestone, 5.0}, {earlier, 4.0}, {later, 100.0}};
        for (const auto& entry : values) {
            f.project.setObjectPropertyValue(entry.first->getID(), QStringLiteral("zrCost"),
                model::DataTypeDouble, entry.second, true);
        }
        domainActivities::ValueOverTimeRequest request;
        request.key = model::PropertyTypeKey(QStringLiteral("zrCost"), model::DataTypeDouble);
        // Both end days count, so March 2 to March 6 gives five entries. The task on March 9 lies
        // outside, and its 100 must appear nowhere.
        request.startDay = QDate(2026, 3, 2);
        request.endDay = QDate(2026, 3, 6);
        QVector<double> perDay;
        QList<double> steps;
        const numerics::FunctionLinearSegments curve = f.project.calculateValuesOverTime(
            request, perDay, 0, [&steps](double step) { steps.append(step); });
        // The first day adds 5 from work and 2 from earlier, the second the other 5 of work, the
        // third the milestone. The parentheses around the vector keep the macro from splitting it
        // at its commas.
        QCOMPARE(perDay, (QVector<double> {5.0 + 2.0, 5.0, 5.0, 0.0, 0.0}));
        // The curve is a running total that includes what was earned before the period. Position 1
        // is the second day: 2 from February, then 7 and 5, make 14. The milestone on the third
        // day raises it to 19.
        QCOMPARE(curve.value(1.0), 10.0 + 4.0);
        QCOMPARE(curve.value(2.0), 10.0 + 5.0 + 4.0);
        // Progress is reported as a fraction that must begin at 0 and end at exactly 1.
        QCOMPARE(steps.first(), 0.0);
        QCOMPARE(steps.last(), 1.0);
    }
};

VELMAR_TEST(TestScheduleProperties)

#include "tst_scheduleproperties.moc"
