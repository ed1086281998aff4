/*
 * Checks the operations on a schedule's task tree: reading duration texts, collecting tasks,
 * moving dates, linking tasks and computing work. Most tests build a small tree with
 * ScheduleProjectFixture, call an operation on its project, and then check both the
 * basic::ErrorCode it filled and the state of the tasks or links. Positive codes mean the input
 * was taken and -1 that it was refused; refusals are followed by checks that the old values
 * survived. Each test builds its own objects, so the test classes do not depend on one another's
 * order.
 */
#include "schedulefixture.h"

#include <domainActivities/activityprojectoptions.h>
#include <domainActivities/taskrelation.h>
#include <domainActivities/tasksets.h>

#include <basic/errorcode.h>
#include <model/property.h>
#include <model/relationlag.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

using domainActivities::ActivityProjectOptions;
using domainActivities::Task;
using model::LagInfo;

// Fixes the contract of parseDurationText: code 1 for a number with or without a unit, 2 for a
// unit alone, -1 for anything it cannot read. The units that come back are 0 for none given, 1 for
// minutes, 2 for hours and 3 for days.
class TestDurationText : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::newRow("days") << "2.5 d" << 1 << 2.5 << 3;
        QTest::newRow("days word") << " 3 days " << 1 << 3.0 << 3;
        QTest::newRow("minutes") << "90min" << 1 << 90.0 << 1;
        QTest::newRow("m") << "15 m" << 1 << 15.0 << 1;
        QTest::newRow("hours") << "4h" << 1 << 4.0 << 2;
        QTest::newRow("number") << "12" << 1 << 12.0 << 0;
        // A unit without a number is valid input with its own code 2. The value -1 marks that no
        // number was given, so a caller can change the unit and leave the duration alone.
        QTest::newRow("unit alone") << "d" << 2 << -1.0 << 3;
        QTest::newRow("unit word alone") << "DAYS" << 2 << -1.0 << 3;
        // "h" is accepted but "hours" is not, although both "d" and "days" are.
        QTest::newRow("hours spelt out") << "3 hours" << -1 << 0.0 << 0;
        QTest::newRow("months") << "2 mon" << -1 << 0.0 << 0;
        QTest::newRow("letters") << "abc" << -1 << 0.0 << 0;
        QTest::newRow("no number before the unit") << "x d" << -1 << 0.0 << 0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(double, value);
        QFETCH(int, unit);
        basic::ErrorCode err;
        double parsed = 0.0;
        // No row expects -5, so the comparison below also proves that the unit is written on
        // failure, where it becomes 0.
        int parsedUnit = -5;
        domainActivities::parseDurationText(err, text, parsed, parsedUnit);
        QCOMPARE(err.code, code);
        QCOMPARE(parsedUnit, unit);
        // The value column counts just for positive codes; the 0.0 in the failing rows is a filler
        // that is not compared.
        if (code > 0)
            QCOMPARE(parsed, value);
        else
            QCOMPARE(err.text, QStringLiteral("Could not convert value"));
    }
};

class TestTaskSets : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void walksGatherSubtrees()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* leaf = f.add(summary, QStringLiteral("L"), 0);
        Task* other = f.add(nullptr, QStringLiteral("O"), 0);
        domainActivities::TaskSet leaves;
        domainActivities::collectLeafTasks(f.root(), leaves);
        // Neither the root nor the summary appears, since both have children.
        QCOMPARE(leaves, (domainActivities::TaskSet {leaf, other}));
        domainActivities::TaskSet single;
        domainActivities::collectLeafTasks(leaf, single);
        // A start task without children is itself the result.
        QCOMPARE(single, domainActivities::TaskSet {leaf});
        domainActivities::TaskList topmost;
        domainActivities::collectTopmostTasks(f.root(), topmost, {summary, leaf, other});
        // The leaf was in the selection too, but its selected summary already covers it. Handling
        // both would treat the leaf twice.
        QCOMPARE(topmost, (domainActivities::TaskList {summary, other}));
        topmost.clear();
        domainActivities::collectTopmostTasks(f.root(), topmost, {});
        QVERIFY(topmost.isEmpty());
    }
};

class TestScheduleOptions : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void changesSignalOnce()
    {
        ActivityProjectOptions options;
        QSignalSpy spy(&options, &ActivityProjectOptions::changed);
        // The setter stays silent when the value does not change, so 25 must be the initial value
        // here; 10 below is the first real change.
        options.setLegendMaxRows(25);
        QCOMPARE(spy.count(), 0);
        options.setLegendMaxRows(10);
        QCOMPARE(spy.count(), 1);
        options.setStartProperty(model::PropertyTypeKey(QStringLiteral("Start"), model::DataTypeDate));
        QCOMPARE(spy.count(), 2);
        // NaN compares unequal even to itself, so setting it twice counts as two changes and
        // raises the count from 2 to 4.
        options.setSimulationStep(qQNaN());
        options.setSimulationStep(qQNaN());
        QCOMPARE(spy.count(), 4);

        ActivityProjectOptions other(options);
        QSignalSpy otherSpy(&other, &ActivityProjectOptions::changed);
        // The copy took over the NaN step. It needs an ordinary number before the assignments
        // below, as a NaN would make equal options look different; the signal this causes is then
        // cleared from the spy.
        other.setSimulationStep(2.0);
        otherSpy.clear();
        other = other;
        ActivityProjectOptions same(other);
        other = same;
        // Neither self-assignment nor assigning an equal object may emit the signal.
        QCOMPARE(otherSpy.count(), 0);
        same.setTaskNumberingMode(1);
        other = same;
        // Now one option differs, and the assignment both copies it and signals once.
        QCOMPARE(otherSpy.count(), 1);
        QCOMPARE(other.getTaskNumberingMode(), 1);
    }
};

// Covers how a date set through the project reaches the finish, the duration and the tasks above.
// Dates set directly on a task merely prepare the starting state; the project's setters are what
// is under test.
class TestTaskDates : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void laterFinishExtendsAutomaticAncestors()
    {
        ScheduleProjectFixture f;
        Task* grandparent = f.add(nullptr, QStringLiteral("G"), 0);
        // The manual parent sits between two automatic levels, to show that it keeps its own dates
        // without blocking the update of the tasks above it.
        Task* parent = f.add(grandparent, QStringLiteral("P"), 0, Task::ModeManual);
        Task* leaf = f.add(parent, QStringLiteral("L"), 0);
        grandparent->setFinish(at(3, 2, 17));
        parent->setFinish(at(3, 2, 17));
        leaf->setFinish(at(3, 2, 12));
        basic::ErrorCode result;
        f.project.setTaskFinish(result, leaf, at(3, 4, 17), Task::Planned);
        QCOMPARE(result.code, 1);
        QCOMPARE(parent->getFinish(), at(3, 2, 17));
        // The grandparent follows the leaf to 4 March, 17:00, past the manual parent, which still
        // ends on 2 March.
        QCOMPARE(grandparent->getFinish(), at(3, 4, 17));
        QCOMPARE(f.root()->getFinish(), at(3, 4, 17));
        // Shrinking lets each automatic ancestor take the latest finish one level below it.
        f.project.setTaskFinish(result, leaf, at(3, 3, 10), Task::Planned);
        QCOMPARE(parent->getFinish(), at(3, 2, 17));
        // The grandparent goes back to the leaf's new finish on 3 March, 10:00, not to the manual
        // parent's earlier one.
        QCOMPARE(grandparent->getFinish(), at(3, 3, 10));
    }

    void automaticSummaryRefusesDatesAndKeepsThem()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        // The child is what turns S into a summary; without it the same calls would set the dates
        // of an ordinary task.
        f.add(summary, QStringLiteral("C"), 0);
        summary->setStart(at(3, 2, 8));
        summary->setFinish(at(3, 2, 17));
        basic::ErrorCode result;
        // An invalid date would clear the finish. The refusal covers clearing as well as setting.
        f.project.setTaskFinish(result, summary, QDateTime(), Task::Planned);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text,
            QStringLiteral("Could not set property 'Finish' on a summary task. "
                           "This task is scheduled automatically."));
        QCOMPARE(summary->getFinish(), at(3, 2, 17));
        f.project.setTaskStart(result, summary, at(3, 3, 8), Task::Planned);
        QCOMPARE(result.code, -1);
        QCOMPARE(summary->getStart(), at(3, 2, 8));
        // The refusal names the date of its kind.
        f.project.setTaskStart(result, summary, at(3, 3, 8), Task::Actual);
        QCOMPARE(result.text,
            QStringLiteral("Could not set property 'ActualStart' on a summary "
                           "task. This task is scheduled automatically."));
        f.project.setTaskFinish(result, summary, at(3, 3, 8), Task::Baseline);
        QCOMPARE(result.text,
            QStringLiteral("Could not set property 'BaselineFinish' on a "
                           "summary task. This task is scheduled automatically."));
    }

    void startMovesFinishByTheCalendar()
    {
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("T"), 480);
        task->setStart(at(3, 2, 8));
        task->setFinish(at(3, 2, 17));
        basic::ErrorCode result;
        f.project.setTaskStart(result, task, at(3, 6, 13), Task::Planned);
        QCOMPARE(result.code, 1);
        // The 480 minutes of work are kept and the finish is recomputed: 13:00 to 17:00 on 6 March
        // gives 240 minutes, 7 and 8 March give none, and 8:00 to 12:00 on 9 March gives the other
        // 240.
        QCOMPARE(task->getFinish(), at(3, 9, 12));
        // The root's start moves later as well, because this is its single child.
        QCOMPARE(f.root()->getStart(), at(3, 6, 13));
    }

    void durationTextsSetWorkingTime()
    {
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("T"), 0);
        task->setStart(at(3, 2, 8));
        basic::ErrorCode result;
        f.project.setTaskDurationText(result, task, QStringLiteral("3 days"), Task::Planned);
        QCOMPARE(result.code, 1);
        // A day counts as 480 working minutes, so 3 days are 1440; starting on 2 March at 8:00
        // they end on 4 March at 17:00.
        QCOMPARE(task->getDuration(), 1440);
        QCOMPARE(task->getFinish(), at(3, 4, 17));
        QCOMPARE(f.project.getTaskDurationText(task), QStringLiteral("3.00 days"));
        f.project.setTaskDurationText(result, task, QStringLiteral("h"), Task::Planned);
        // A unit alone changes how the duration is shown, not its length: 1440 minutes now read as
        // 24.0 h.
        QCOMPARE(result.code, 2);
        QCOMPARE(task->getDurationUnit(), 2);
        QCOMPARE(task->getDuration(), 1440);
        QCOMPARE(f.project.getTaskDurationText(task), QStringLiteral("24.0 h"));
        f.project.setTaskDurationText(result, task, QStringLiteral("3 hours"), Task::Planned);
        // The text cannot be parsed, so both the duration and the unit set before must stay.
        QCOMPARE(result.code, -1);
        QCOMPARE(task->getDuration(), 1440);
        QCOMPARE(task->getDurationUnit(), 2);
        QCOMPARE(f.project.getWorkingMinutesOnDay(int(QDate(2026, 3, 3).toJulianDay()), 0, task), 480);
        // An empty text is not an error like the one above: it removes the duration, and with it
        // the finish.
        f.project.setTaskDurationText(result, task, QString(), Task::Planned);
        QVERIFY(!task->getFinish().isValid());
        QVERIFY(f.project.getTaskDurationText(task).isEmpty());
    }

    void ordinalNumbersFindTasks()
    {
        ScheduleProjectFixture f;
        f.add(nullptr, QStringLiteral("A"), 0);
        Task* b = f.add(nullptr, QStringLiteral("B"), 0);
        Task* deep = f.add(b, QStringLiteral("B1"), 0);
        // The root is number 1 and its children are counted from 1, so B is 1.2 and its first
        // child 1.2.1. A number that leads to no task, or an empty one, gives null.
        QCOMPARE(f.project.findTaskByOrdinalNumber(QStringLiteral("1.2.1"), nullptr), deep);
        QCOMPARE(f.project.findTaskByOrdinalNumber(QStringLiteral("1"), nullptr), f.root());
        QVERIFY(!f.project.findTaskByOrdinalNumber(QStringLiteral("1.3"), nullptr));
        QVERIFY(!f.project.findTaskByOrdinalNumber(QString(), nullptr));
    }
};

// Covers links between tasks and the texts that describe them. A piece reads as an optional lag
// with its unit, an optional link type and the ordinal number of the other task; pieces are
// separated by semicolons. In LagInfo the type comes first, then the value and the unit.
class TestTaskLinks : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void pieces_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        // Type 2 is FS, 4 is SS and 1 is FF. Units 10 to 13 are minutes, hours, days and weeks,
        // and 1 is percent. A zero lag gets days when the type is written and minutes when the
        // number stands alone.
        QTest::newRow("plain") << "FS 1.2" << 2 << 0.0 << 12;
        QTest::newRow("number alone") << " 1.2 " << 2 << 0.0 << 10;
        QTest::newRow("days by default") << "2 FS 1.2" << 2 << 2.0 << 12;
        QTest::newRow("minutes") << "30 min SS 1.2" << 4 << 30.0 << 10;
        QTest::newRow("percent") << "50 % ff 1.2" << 1 << 50.0 << 1;
        // A negative lag is a lead: the value keeps its sign and the unit is unaffected.
        QTest::newRow("lead of a week") << "-1 w FS 1.2" << 2 << -1.0 << 13;
    }
    void pieces()
    {
        QFETCH(QString, piece);
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(int, unit);
        ScheduleProjectFixture f;
        f.add(nullptr, QStringLiteral("A"), 0);
        Task* b = f.add(nullptr, QStringLiteral("B"), 0);
        LagInfo lag;
        // The parser returns the task the number points to and passes the lag out through its
        // second argument.
        QCOMPARE(f.project.getTaskRelation().parseLinkText(piece, lag), b);
        QCOMPARE(lag, LagInfo(type, value, unit));
    }

    void textsRoundTrip()
    {
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 0);
        Task* b = f.add(nullptr, QStringLiteral("B"), 0);
        Task* c = f.add(nullptr, QStringLiteral("C"), 0);
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        basic::ErrorCode result;
        links.setPredecessorsFromText(result, c, QStringLiteral("FS 1.1; 2 d SS 1.2; 1.2"));
        QCOMPARE(result.code, 1);
        // Three pieces give two links, since 1.2 is named twice. The last piece for a task
        // decides, so the 2 d SS is replaced by a plain link.
        QCOMPARE(links.linkCount(), 2);
        QCOMPARE(links.findPredecessorLink(c, b)->getData().lag(), LagInfo(2, 0.0, 10));
        QCOMPARE(links.getPredecessorsText(c), QStringLiteral("FS 1.1; FS 1.2; "));
        QCOMPARE(links.getSuccessorsText(a), QStringLiteral("FS 1.3; "));
        // Adding a link for a pair that is already linked replaces its lag; the text below still
        // shows B once.
        links.addPredecessor(c, b, LagInfo(4, 2.0, 12));
        QCOMPARE(links.getPredecessorsText(c), QStringLiteral("FS 1.1; 2.0 d SS 1.2; "));
        // The text describes the complete list, so one without any piece removes every
        // predecessor.
        links.setPredecessorsFromText(result, c, QStringLiteral(";"));
        QCOMPARE(links.linkCount(), 0);
        QVERIFY(links.getPredecessorsText(c).isEmpty());
    }

    // Lags that the text shows rounded keep their values when the text comes back unchanged;
    // a piece that reads otherwise sets the lag it reads.
    void textSetBackKeepsTheLagsItRounds()
    {
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 0);
        Task* b = f.add(nullptr, QStringLiteral("B"), 0);
        Task* c = f.add(nullptr, QStringLiteral("C"), 0);
        Task* d = f.add(nullptr, QStringLiteral("D"), 0);
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        // Each lag loses digits in the text: 1.26 h shows as 1.3, a third of a day as 0.3 and
        // 480.4 min as 480. The first also has the working time flag, which the text shows as a
        // word.
        LagInfo working(2, 1.26, 11);
        working.workingTime = true;
        const LagInfo third(4, 1.0 / 3.0, 12);
        links.addPredecessor(d, a, working);
        links.addPredecessor(d, b, third);
        links.addPredecessor(d, c, LagInfo(1, 480.4, 10));
        const QString text = links.getPredecessorsText(d);
        QCOMPARE(text, QStringLiteral("1.3 h working FS 1.1; 0.3 d SS 1.2; 480 min FF 1.3; "));
        basic::ErrorCode result;
        links.setPredecessorsFromText(result, d, text);
        QCOMPARE(result.code, 1);
        // The piece equals the text of the stored lag, so 1.26 and the flag survive. Taking the
        // number from the text would shift the lag to 1.3 whenever a user confirmed an unchanged
        // field.
        QCOMPARE(links.findPredecessorLink(d, a)->getData().lag(), working);
        QCOMPARE(links.findPredecessorLink(d, b)->getData().lag(), third);
        QCOMPARE(links.findPredecessorLink(d, c)->getData().lag(), LagInfo(1, 480.4, 10));
        QCOMPARE(links.getSuccessorsText(a), QStringLiteral("1.3 h working FS 1.4; "));
        links.setSuccessorsFromText(result, a, QStringLiteral("1.3 h working FS 1.4; "));
        QCOMPARE(links.findPredecessorLink(d, a)->getData().lag(), working);
        // The first piece drops "working" and the second changes SS to FF, so both take the
        // rounded numbers they show. The third is unchanged and keeps its 480.4.
        links.setPredecessorsFromText(
            result, d, QStringLiteral("1.3 h FS 1.1; 0.3 d FF 1.2; 480 min FF 1.3; "));
        QCOMPARE(result.code, 1);
        QCOMPARE(links.findPredecessorLink(d, a)->getData().lag(), LagInfo(2, 1.3, 11));
        QCOMPARE(links.findPredecessorLink(d, b)->getData().lag(), LagInfo(1, 0.3, 12));
        QCOMPARE(links.findPredecessorLink(d, c)->getData().lag(), LagInfo(1, 480.4, 10));
    }

    void linksToParentsAreRefused()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* child = f.add(summary, QStringLiteral("C"), 0);
        Task* other = f.add(nullptr, QStringLiteral("O"), 0);
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        links.addPredecessor(child, other, LagInfo(2, 0.0, 10));
        basic::ErrorCode result;
        // The first piece is valid and the second names the parent. The whole text is refused, and
        // the existing link to O stays as it was.
        links.setPredecessorsFromText(result, child, QStringLiteral("FS 1.2; FS 1.1"));
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("Cannot link C and S. S is parent of C."));
        QVERIFY(links.findPredecessorLink(child, other));
        QCOMPARE(f.project.removeLinksToParents(child), 0);
        // Unlike the text setter, the direct calls accept links to parents, which lets the test
        // create what removeLinksToParents has to find.
        links.addPredecessor(child, summary, LagInfo(2, 0.0, 10));
        links.addSuccessor(child, f.root(), LagInfo(2, 0.0, 10));
        // Both directions count, and so does an ancestor further up such as the root. The link to
        // O is left in place.
        QCOMPARE(f.project.removeLinksToParents(child), 2);
        QCOMPARE(links.linkCount(), 1);
    }

    void pendingLinksResolveOnceTheirTasksExist()
    {
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 0);
        f.project.addPendingLink({QStringLiteral("A"), QStringLiteral("late"), LagInfo(2, 1.0, 12)});
        // No task named "gone" is added in this test, so this link must remain pending to the end
        // without hindering the other.
        f.project.addPendingLink({QStringLiteral("gone"), QStringLiteral("A"), LagInfo()});
        f.project.resolvePendingLinks();
        // A pending link needs both its tasks. One whose partner does not exist yet is kept for a
        // later call, not dropped or reported.
        QCOMPARE(f.project.getTaskRelation().getPendingLinks().size(), 2);
        Task* late = f.add(nullptr, QStringLiteral("late"), 0);
        f.project.resolvePendingLinks();
        QCOMPARE(f.project.getTaskRelation().getPendingLinks().size(), 1);
        QCOMPARE(f.project.getTaskRelation().findSuccessorLink(a, late)->getData().lag(),
            LagInfo(2, 1.0, 12));
        // One link is resolved and one still pending; getTaskLinks counts both.
        QCOMPARE(f.project.getTaskRelation().getTaskLinks().size(), 2);
    }
};

// Covers both directions of one formula: work in hours is quantity times rate divided by
// resources, kept in whole minutes. The inputs are task properties whose names start with "pc:".
class TestTaskWork : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void workFromProcessComponentValues_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("resources");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("work");
        // 10 * 2 / 4 gives 5 hours, which is 300 minutes.
        QTest::newRow("even") << 10.0 << 2.0 << 4.0 << 1 << 300;
        // 0.01 / 3 hours is 0.2 minutes and is cut to 0, still with code 1. A result of 0
        // therefore says nothing about failure; the code does.
        QTest::newRow("truncated") << 1.0 << 0.01 << 3.0 << 1 << 0;
        QTest::newRow("no resources") << 10.0 << 2.0 << 0.0 << -1 << 0;
        // The product exceeds the range of a double, so there is no number of minutes to store and
        // the call must report an error.
        QTest::newRow("out of range") << 1e300 << 1e300 << 1.0 << -1 << 0;
    }
    void workFromProcessComponentValues()
    {
        QFETCH(double, quantity);
        QFETCH(double, rate);
        QFETCH(double, resources);
        QFETCH(int, code);
        QFETCH(int, work);
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("T"), 0);
        f.project.setObjectPropertyValue(task->getID(), QStringLiteral("pc:Qty"), model::DataTypeDouble, quantity, true);
        f.project.setObjectPropertyValue(task->getID(), QStringLiteral("pc:ProductionRate"), model::DataTypeDouble, rate, true);
        basic::ErrorCode result;
        // Resource is not set yet, so the first call has to fail and name the missing property.
        QCOMPARE(f.project.calculateWork(result, task, 0), 0);
        QCOMPARE(result.text, QStringLiteral("Property 'Resource' is missing"));
        f.project.setObjectPropertyValue(task->getID(), QStringLiteral("pc:Resource"), model::DataTypeDouble, resources, true);
        QCOMPARE(f.project.calculateWork(result, task, 0), work);
        QCOMPARE(result.code, code);
        QCOMPARE(f.project.calculateWork(result, task, 3), 0);
        QCOMPARE(result.text, QStringLiteral("Wrong index"));
    }

    void productionRateFromWork()
    {
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("T"), 300);
        f.project.setObjectPropertyValue(task->getID(), QStringLiteral("pc:Qty"), model::DataTypeDouble, 10.0, true);
        f.project.setObjectPropertyValue(task->getID(), QStringLiteral("pc:Resource"), model::DataTypeDouble, 4.0, true);
        basic::ErrorCode result;
        // The reverse calculation: 300 minutes are 5 hours, and 5 * 4 / 10 gives a rate of 2. The
        // result is stored as a property of the task, from where it is read below.
        f.project.calculateProductionRate(result, task, 0);
        QCOMPARE(result.code, 1);
        const model::IProperty* rate = f.project.getProperty(
            task, QStringLiteral("pc:ProductionRate"), model::DataTypeDouble, false, nullptr);
        QVERIFY(rate);
        QCOMPARE(rate->getValue().toDouble(), 2.0);
    }

    void workFollowsTheDates()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        // The 7 minutes deliberately contradict the dates set below, so the test can tell a
        // recomputed duration from an untouched one.
        Task* task = f.add(summary, QStringLiteral("T"), 7);
        task->setStart(at(3, 2, 8));
        task->setFinish(at(3, 3, 12));
        task->setActualStart(at(3, 2, 8));
        task->setBaselineDuration(99);
        basic::ErrorCode result;
        // The call is made on the summary and must reach the task beneath it.
        f.project.updateWork(result, summary, false);
        QCOMPARE(result.code, 1);
        // 2 March from 8:00 to 17:00 counts 480 minutes and 3 March from 8:00 to 12:00 another
        // 240.
        QCOMPARE(task->getDuration(), 720);
        // An actual start without an actual finish gives no time span, so the actual duration is
        // 0.
        QCOMPARE(task->getActualDuration(), 0);
        // With no baseline dates set, there is nothing to compute from and the given 99 is kept.
        QCOMPARE(task->getBaselineDuration(), 99);
        f.project.updateWork(result, nullptr, false);
        QCOMPARE(result.text, QStringLiteral("No root task."));
    }
};

// Each class is registered separately and has its own init, since Qt Test runs the slots of one
// object at a time.
VELMAR_TEST(TestDurationText)
VELMAR_TEST(TestTaskSets)
VELMAR_TEST(TestScheduleOptions)
VELMAR_TEST(TestTaskDates)
VELMAR_TEST(TestTaskLinks)
VELMAR_TEST(TestTaskWork)

#include "tst_scheduleoperations.moc"
