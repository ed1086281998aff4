#include "schedulefixture.h"

#include <domainActivities/taskrelation.h>
#include <domainActivities/taskrestrictionsmodel.h>

#include <basic/errorcode.h>
#include <model/relationlag.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainActivities::Task;
using domainActivities::TaskRestrictions;
using model::LagInfo;

// The project starts on Monday 2026-03-02 at 08:00 on the default week (08:00-12:00 and
// 13:00-17:00 from Monday to Friday).
class TestScheduleCalculation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // A of one day starts with the project; B of half a day follows it through one link.
    void linkKinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("lag");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        // A start at the end of the day's work begins the next morning.
        QTest::newRow("FS") << int(LagInfo::FinishToStart) << 0.0 << int(LagInfo::UnitMinutes)
                            << at(3, 3, 8) << at(3, 3, 12);
        QTest::newRow("FS one elapsed day")
            << int(LagInfo::FinishToStart) << 1.0 << int(LagInfo::UnitDays) << at(3, 4, 8)
            << at(3, 4, 12);
        QTest::newRow("FS 30 min to next morning")
            << int(LagInfo::FinishToStart) << 30.0 << int(LagInfo::UnitMinutes) << at(3, 3, 8)
            << at(3, 3, 12);
        QTest::newRow("FS lead of a week")
            << int(LagInfo::FinishToStart) << -1.0 << int(LagInfo::UnitWeeks) << at(2, 24, 8)
            << at(2, 24, 12);
        QTest::newRow("SS") << int(LagInfo::StartToStart) << 0.0 << int(LagInfo::UnitMinutes)
                            << at(3, 2, 8) << at(3, 2, 12);
        QTest::newRow("SS half of A") << int(LagInfo::StartToStart) << 50.0
                                      << int(LagInfo::UnitPercent) << at(3, 2, 13) << at(3, 2, 17);
        QTest::newRow("FF") << int(LagInfo::FinishToFinish) << 0.0 << int(LagInfo::UnitMinutes)
                            << at(3, 2, 13) << at(3, 2, 17);
        QTest::newRow("FF one day later") << int(LagInfo::FinishToFinish) << 1.0
                                          << int(LagInfo::UnitDays) << at(3, 3, 13) << at(3, 3, 17);
        QTest::newRow("SF") << int(LagInfo::StartToFinish) << 0.0 << int(LagInfo::UnitMinutes)
                            << at(2, 27, 13) << at(2, 27, 17);
        QTest::newRow("SF two hours") << int(LagInfo::StartToFinish) << 2.0
                                      << int(LagInfo::UnitHours) << at(2, 27, 15) << at(3, 2, 10);
    }
    void linkKinds()
    {
        QFETCH(int, type);
        QFETCH(double, lag);
        QFETCH(int, unit);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 480);
        Task* b = f.add(nullptr, QStringLiteral("B"), 240);
        f.project.getTaskRelation().addSuccessor(a, b, LagInfo(type, lag, unit));
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        QCOMPARE(a->getStart(), at(3, 2, 8));
        QCOMPARE(a->getFinish(), at(3, 2, 17));
        QCOMPARE(b->getStart(), start);
        QCOMPARE(b->getFinish(), finish);
        QCOMPARE(f.root()->getStart(), std::min(start, a->getStart()));
        QCOMPARE(f.root()->getFinish(), std::max(finish, a->getFinish()));
    }

    // A lag beyond any date binds nothing: B keeps the project start.
    void lagsBeyondAnyDateAreRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("lag");
        QTest::addColumn<int>("unit");
        QTest::newRow("FS 1e300 days")
            << int(LagInfo::FinishToStart) << 1e300 << int(LagInfo::UnitDays);
        QTest::newRow("FS -1e300 days")
            << int(LagInfo::FinishToStart) << -1e300 << int(LagInfo::UnitDays);
        QTest::newRow("SS 1e300 percent")
            << int(LagInfo::StartToStart) << 1e300 << int(LagInfo::UnitPercent);
        QTest::newRow("FF 1e20 weeks")
            << int(LagInfo::FinishToFinish) << 1e20 << int(LagInfo::UnitWeeks);
    }
    void lagsBeyondAnyDateAreRefused()
    {
        QFETCH(int, type);
        QFETCH(double, lag);
        QFETCH(int, unit);
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 480);
        Task* b = f.add(nullptr, QStringLiteral("B"), 240);
        f.project.getTaskRelation().addSuccessor(a, b, LagInfo(type, lag, unit));
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        QCOMPARE(b->getStart(), at(3, 2, 8));
        basic::ErrorCode linked;
        QVERIFY(!f.project.getLinkedStart(linked, a, b, LagInfo(type, lag, unit)).isValid());
        QCOMPARE(linked.code, -1);
        QVERIFY(!f.project.getLinkedFinish(linked, b, a, LagInfo(type, lag, unit)).isValid());
        QCOMPARE(linked.code, -1);
    }

    void summariesRollUpAndPassTheirLinksToTheirLeaves()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* first = f.add(summary, QStringLiteral("C1"), 480);
        Task* second = f.add(summary, QStringLiteral("C2"), 480);
        Task* after = f.add(nullptr, QStringLiteral("D"), 480);
        Task* before = f.add(nullptr, QStringLiteral("P"), 240);
        Task* manual = f.add(nullptr, QStringLiteral("M"), 0, Task::ModeManual);
        Task* kept = f.add(manual, QStringLiteral("K"), 240);
        manual->setStart(at(1, 5, 8));
        manual->setFinish(at(1, 5, 9));
        const LagInfo fs(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes);
        f.project.getTaskRelation().addSuccessor(first, second, fs);
        f.project.getTaskRelation().addSuccessor(summary, after, fs);
        f.project.getTaskRelation().addSuccessor(before, summary, fs);
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        // Finishes at the lunch break; the following work starts after it.
        QCOMPARE(before->getFinish(), at(3, 2, 12));
        QCOMPARE(first->getStart(), at(3, 2, 13));
        QCOMPARE(first->getFinish(), at(3, 3, 12));
        QCOMPARE(second->getStart(), at(3, 3, 13));
        QCOMPARE(second->getFinish(), at(3, 4, 12));
        QCOMPARE(summary->getStart(), at(3, 2, 13));
        QCOMPARE(summary->getFinish(), at(3, 4, 12));
        QCOMPARE(after->getStart(), at(3, 4, 13));
        QCOMPARE(after->getFinish(), at(3, 5, 12));
        // The manual summary keeps its dates; the model root still covers its child.
        QCOMPARE(manual->getStart(), at(1, 5, 8));
        QCOMPARE(manual->getFinish(), at(1, 5, 9));
        QCOMPARE(kept->getStart(), at(3, 2, 8));
        QCOMPARE(f.root()->getStart(), at(3, 2, 8));
        QCOMPARE(f.root()->getFinish(), at(3, 5, 12));
    }

    // A link made to a task binds it before a link it takes over from its summary, whatever
    // order the links lie in; each round makes the tasks and links anew.
    void directLinksBindBeforeLinksOfTheSummary()
    {
        for (int round = 0; round < 16; ++round) {
            ScheduleProjectFixture f;
            Task* before = f.add(nullptr, QStringLiteral("P"), 240);
            Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
            Task* leaf = f.add(summary, QStringLiteral("C"), 240);
            f.project.getTaskRelation().addSuccessor(
                before, summary, LagInfo(LagInfo::FinishToStart, 2.0, LagInfo::UnitDays));
            f.project.getTaskRelation().addSuccessor(
                before, leaf, LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes));
            basic::ErrorCode result;
            f.project.calculateSchedule(result, f.root(), false);
            QCOMPARE(result.code, 1);
            QCOMPARE(before->getFinish(), at(3, 2, 12));
            QCOMPARE(leaf->getStart(), at(3, 2, 13));
        }
    }

    // A link to a manual successor turns round: the successor's dates bind the linking task.
    void manualTasksKeepTheirDatesAndBindAutomaticOnes()
    {
        ScheduleProjectFixture f;
        Task* fixed = f.add(nullptr, QStringLiteral("F"), 240, Task::ModeManual);
        fixed->setStart(at(3, 4, 8));
        fixed->setFinish(at(3, 4, 12));
        Task* linking = f.add(nullptr, QStringLiteral("L"), 240);
        f.project.getTaskRelation().addSuccessor(
            linking, fixed, LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes));
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        QCOMPARE(fixed->getStart(), at(3, 4, 8));
        QCOMPARE(fixed->getFinish(), at(3, 4, 12));
        QCOMPARE(linking->getStart(), at(3, 4, 13));
        QCOMPARE(linking->getFinish(), at(3, 4, 17));
    }

    void restrictionsMoveStartsAndFixTheDuration()
    {
        ScheduleProjectFixture f;
        Task* task = f.add(nullptr, QStringLiteral("T"), 480);
        auto* restriction = new TaskRestrictions(QStringLiteral("r"));
        restriction->setStartDay(3);
        restriction->setStartTime(QTime(10, 0));
        restriction->setFixedTime(2880);
        f.project.getRestrictionsModel().getRestrictions().append(restriction);
        f.project.getRestrictionsModel().setTaskRestriction(task, restriction);
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(task->getStart(), at(3, 4, 10));
        QCOMPARE(task->getFinish(), at(3, 6, 10));
    }

    void cyclesStopBeforeAnyChange_data()
    {
        QTest::addColumn<bool>("selfLink");
        QTest::newRow("two tasks") << false;
        QTest::newRow("a task and itself") << true;
    }
    void cyclesStopBeforeAnyChange()
    {
        QFETCH(bool, selfLink);
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 480);
        Task* b = f.add(nullptr, QStringLiteral("B"), 480);
        const LagInfo fs(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes);
        if (selfLink) {
            f.project.getTaskRelation().addSuccessor(a, a, fs);
        } else {
            f.project.getTaskRelation().addSuccessor(a, b, fs);
            f.project.getTaskRelation().addSuccessor(b, a, fs);
        }
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, -2);
        QCOMPARE(result.text,
            QStringLiteral("Project cannot be calculated. Dependencies contain cycles."));
        QVERIFY(!a->getStart().isValid());
        QVERIFY(!b->getFinish().isValid());
        f.project.calculateSchedule(result, nullptr, false);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("No roottask"));
    }

    void linksToParentsGoOnlyWhenTheCalculationRuns()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* child = f.add(summary, QStringLiteral("C"), 480);
        Task* a = f.add(nullptr, QStringLiteral("A"), 480);
        Task* b = f.add(nullptr, QStringLiteral("B"), 480);
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        const LagInfo fs(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes);
        links.addSuccessor(summary, child, fs);
        links.addSuccessor(a, b, fs);
        links.addSuccessor(b, a, fs);
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, -2);
        QVERIFY(links.findSuccessorLink(summary, child));
        links.removeSuccessor(b, a);
        QTest::ignoreMessage(
            QtInfoMsg, "Removed the link from 1.1 to 1.1.1: one task is a parent of the other.");
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        QVERIFY(!links.findSuccessorLink(summary, child));
        QVERIFY(links.findSuccessorLink(a, b));
    }

    // Calculating below a summary sees the successors outside it.
    void calculationBelowASummaryReachesOutsideSuccessors()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* inside = f.add(summary, QStringLiteral("I"), 480);
        Task* outside = f.add(nullptr, QStringLiteral("O"), 480);
        f.project.getTaskRelation().addSuccessor(
            inside, outside, LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes));
        basic::ErrorCode result;
        f.project.calculateSchedule(result, summary, false);
        QCOMPARE(result.code, 1);
        QCOMPARE(outside->getStart(), at(3, 3, 8));
        QCOMPARE(summary->getFinish(), at(3, 2, 17));
    }
};

VELMAR_TEST(TestScheduleCalculation)

#include "tst_schedulecalculation.moc"
