#include "schedulefixture.h"

#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/schedulenetwork.h>
#include <domainActivities/taskrelation.h>
#include <domainActivities/taskrestrictionsmodel.h>

#include <basic/errorcode.h>
#include <model/containersort.h>
#include <model/fileobjectids.h>
#include <model/relationlag.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using domainActivities::Task;
using domainActivities::TaskRestrictions;
using model::LagInfo;

namespace {

// The changes that a calculation kept from before has to see.
enum ScheduleChange : int {
    LinkAdded,
    LinkRemoved,
    LagChanged,
    DurationChanged,
    CalendarAssigned,
    CalendarWeekChanged,
    RestrictionAssigned,
    ModeChanged,
    TaskAdded,
    TaskMoved,
    TaskDeleted,
    // Values read by the calculation that change in place, without an assignment.
    CalendarDayEdited,
    HolidayAdded,
    RestrictionEdited,
    StartSet,
    ActualDatesSet,
};

// The ways a task tree changes, and changes of task values that leave the trees as they are.
enum TreeChange : int {
    TaskCreated,
    TaskDestroyed,
    ChildAdded,
    ChildInserted,
    ChildRemoved,
    ChildMoved,
    ChildrenSwapped,
    ChildrenSorted,
    ChildrenCleared,
    ChildrenDeleted,
    IdentifierChanged,
    ModeSet,
    ModeRead,
    DurationSet,
    NameSet,
    DatesSet,
    SameModeSet,
};

// A task tree of no project, which deletes the tasks it holds when it goes.
struct LooseTree
{
    ~LooseTree() { top.deleteChildren(); }
    Task top {nullptr, QStringLiteral("L"), QStringLiteral("L")};
};

// E of two hours, then the summary S with A of a day and B of half a day, then C of a day and D
// of half a day: E -> S, A -> B, B -> C finish to start, C -> D finish to finish with two hours.
struct ChangingSchedule
{
    ChangingSchedule()
    {
        e = f.add(nullptr, QStringLiteral("E"), 120);
        s = f.add(nullptr, QStringLiteral("S"), 0);
        a = f.add(s, QStringLiteral("A"), 480);
        b = f.add(s, QStringLiteral("B"), 240);
        c = f.add(nullptr, QStringLiteral("C"), 480);
        d = f.add(nullptr, QStringLiteral("D"), 240);
        const LagInfo next(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes);
        link(e, s, next);
        link(a, b, next);
        link(b, c, next);
        link(c, d, LagInfo(LagInfo::FinishToFinish, 2.0, LagInfo::UnitHours));
    }

    void link(Task* from, Task* to, const LagInfo& lag)
    {
        f.project.getTaskRelation().addSuccessor(from, to, lag);
    }

    // What a change needs before the first calculation.
    void prepare(int change)
    {
        if (change == RestrictionEdited) {
            restriction = new TaskRestrictions(QStringLiteral("r"));
            restriction->setStartTime(QTime(10, 0));
            f.project.getRestrictionsModel().getRestrictions().append(restriction);
            f.project.getRestrictionsModel().setTaskRestriction(c, restriction);
        }
    }

    void apply(int change)
    {
        domainActivities::CalendarModel& calendars = f.project.getCalendarModel();
        switch (change) {
        case CalendarDayEdited:
            // Tuesday works on until seven.
            calendars.getDefaultCalendar()->getWeekDay(1)->addTimeSpan(
                domainActivities::TimeSpan(QTime(17, 0), QTime(19, 0)));
            break;
        case HolidayAdded: {
            auto* holiday = new domainActivities::CalendarDay;
            holiday->setDate(QDate(2026, 3, 3));
            calendars.getDefaultCalendar()->addCalendarDay(holiday);
            break;
        }
        case RestrictionEdited:
            restriction->setStartTime(QTime(14, 0));
            break;
        case StartSet:
            e->setStart(at(3, 4, 9));
            break;
        case ActualDatesSet:
            a->setActualStart(at(3, 3, 8));
            a->setActualFinish(at(3, 5, 12));
            break;
        case LinkAdded:
            link(e, d, LagInfo(LagInfo::FinishToStart, 2.0, LagInfo::UnitWeeks));
            break;
        case LinkRemoved:
            // C keeps its start and no longer follows B.
            f.project.getTaskRelation().removeSuccessor(b, c);
            b->setDuration(1440);
            break;
        case LagChanged:
            link(b, c, LagInfo(LagInfo::FinishToStart, 1.0, LagInfo::UnitDays));
            break;
        case DurationChanged:
            a->setDuration(960);
            break;
        case CalendarAssigned: {
            auto* roundTheClock = new domainActivities::Calendar;
            for (int day = 0; day < 7; ++day) {
                auto* whole = new domainActivities::CalendarDay;
                whole->addTimeSpan(domainActivities::TimeSpan(QTime(0, 0), QTime(0, 0)));
                roundTheClock->setWeekDay(day, whole);
            }
            calendars.addCalendar(roundTheClock);
            calendars.setTaskCalendar(c, roundTheClock);
            break;
        }
        case CalendarWeekChanged:
            calendars.getDefaultCalendar()->setWeekDay(1, new domainActivities::CalendarDay);
            break;
        case RestrictionAssigned: {
            auto* restriction = new TaskRestrictions(QStringLiteral("r"));
            restriction->setStartTime(QTime(10, 0));
            f.project.getRestrictionsModel().getRestrictions().append(restriction);
            f.project.getRestrictionsModel().setTaskRestriction(c, restriction);
            break;
        }
        case ModeChanged:
            b->setMode(Task::ModeManual);
            b->setStart(at(3, 9, 8));
            b->setFinish(at(3, 9, 12));
            break;
        case TaskAdded:
            f.add(s, QStringLiteral("N"), 600);
            break;
        case TaskMoved:
            // A keeps its start and no longer follows E through the summary.
            f.root()->addChild(a, true);
            e->setDuration(960);
            break;
        case TaskDeleted: {
            QSet<model::Element*> removed;
            QHash<QString, QSet<model::IProperty*>> taken;
            f.project.deleteObjects({a}, removed, taken);
            delete a;
            a = nullptr;
            break;
        }
        }
    }

    int calculate()
    {
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        return result.code;
    }

    // Every task's name, start and finish, in tree order.
    static QStringList datesBelow(const Task* task)
    {
        QStringList dates {task->getName() + QLatin1Char(' ')
            + task->getStart().toString(Qt::ISODate) + QLatin1Char(' ')
            + task->getFinish().toString(Qt::ISODate)};
        for (const Task* child : task->getChildTasks())
            dates += datesBelow(child);
        return dates;
    }
    QStringList dates() const { return datesBelow(f.root()); }

    // Gives the tasks the dates of the same tasks of the other schedule: a task without a link
    // that binds it keeps its start.
    void takeDates(const ChangingSchedule& other)
    {
        const QList<Task*> own {e, s, a, b, c, d};
        const QList<Task*> theirs {other.e, other.s, other.a, other.b, other.c, other.d};
        for (int i = 0; i < own.size(); ++i) {
            own.at(i)->setStart(theirs.at(i)->getStart());
            own.at(i)->setFinish(theirs.at(i)->getFinish());
        }
        f.root()->setStart(other.f.root()->getStart());
        f.root()->setFinish(other.f.root()->getFinish());
    }

    ScheduleProjectFixture f;
    TaskRestrictions* restriction = nullptr;
    Task* e;
    Task* s;
    Task* a;
    Task* b;
    Task* c;
    Task* d;
};

} // namespace

// The project starts on Monday 2026-03-02 at 08:00 on the default week (08:00-12:00 and
// 13:00-17:00 from Monday to Friday).
class TestScheduleCalculation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // Across Berlin's changes of the clock (one hour skipped on 2026-03-29, one run twice on
    // 2026-10-25) the working time is counted on the clock and the lags as elapsed time: A of
    // 212 whole days round the clock spans both changes and ends at the same time of day; C,
    // half of A's 212 elapsed days after A's start, starts an hour later on the summer clock;
    // B, 24 hours after X, starts at 13:00 after the short night, and M, bound to start at
    // 15:00, at 15:00 on the summer clock; D starts at the next span
    // on Monday, and F, after D's finish at the end of a span, at the next morning's span; G,
    // 48 hours after the manual H, starts at 11:00 after the long night.
    void datesAcrossTheClockChanges()
    {
        struct Zone
        {
            Zone()
                : old(qgetenv("TZ"))
            {
                qputenv("TZ", "Europe/Berlin");
                tzset();
            }
            ~Zone()
            {
                if (old.isNull())
                    qunsetenv("TZ");
                else
                    qputenv("TZ", old);
                tzset();
            }
            const QByteArray old;
        } zone;
        ScheduleProjectFixture f;
        f.project.getSettings().setProjectStart(at(3, 28, 8));
        auto* allDay = new domainActivities::Calendar(QStringLiteral("24h"));
        for (int index = 0; index < 7; ++index) {
            auto* day = new domainActivities::CalendarDay;
            day->addTimeSpan(domainActivities::TimeSpan(QTime(0, 0), QTime(0, 0)));
            allDay->setWeekDay(index, day);
        }
        f.project.getCalendarModel().addCalendar(allDay);
        Task* a = f.add(nullptr, QStringLiteral("A"), 212 * 1440);
        Task* c = f.add(nullptr, QStringLiteral("C"), 60);
        Task* x = f.add(nullptr, QStringLiteral("X"), 240);
        Task* b = f.add(nullptr, QStringLiteral("B"), 60);
        Task* d = f.add(nullptr, QStringLiteral("D"), 480);
        Task* e = f.add(nullptr, QStringLiteral("F"), 480);
        Task* h = f.add(nullptr, QStringLiteral("H"), 240, Task::ModeManual);
        Task* g = f.add(nullptr, QStringLiteral("G"), 60);
        Task* m = f.add(nullptr, QStringLiteral("M"), 30);
        auto* afternoon = new TaskRestrictions(QStringLiteral("afternoon"));
        afternoon->setStartTime(QTime(15, 0));
        f.project.getRestrictionsModel().getRestrictions().append(afternoon);
        f.project.getRestrictionsModel().setTaskRestriction(m, afternoon);
        h->setStart(at(10, 24, 8));
        h->setFinish(at(10, 24, 12));
        for (Task* task : {a, c, x, b, g, m})
            f.project.getCalendarModel().setTaskCalendar(task, allDay);
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        links.addSuccessor(a, c, LagInfo(LagInfo::StartToStart, 50.0, LagInfo::UnitPercent));
        links.addSuccessor(x, b, LagInfo(LagInfo::FinishToStart, 24.0, LagInfo::UnitHours));
        links.addSuccessor(b, d, LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes));
        links.addSuccessor(x, m, LagInfo(LagInfo::FinishToStart, 24.0, LagInfo::UnitHours));
        links.addSuccessor(d, e, LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes));
        links.addSuccessor(h, g, LagInfo(LagInfo::FinishToStart, 48.0, LagInfo::UnitHours));
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        const QList<QPair<Task*, QPair<QDateTime, QDateTime>>> expected {
            {a, {at(3, 28, 8), at(10, 26, 8)}},
            {c, {at(7, 12, 9), at(7, 12, 10)}},
            {x, {at(3, 28, 8), at(3, 28, 12)}},
            {b, {at(3, 29, 13), at(3, 29, 14)}},
            {d, {at(3, 30, 8), at(3, 30, 17)}},
            {e, {at(3, 31, 8), at(3, 31, 17)}},
            {g, {at(10, 26, 11), at(10, 26, 12)}},
            {m, {at(3, 29, 15), at(3, 29, 15, 30)}},
        };
        for (const auto& dates : expected) {
            QCOMPARE(dates.first->getStart(), dates.second.first);
            QCOMPARE(dates.first->getFinish(), dates.second.second);
        }
        QCOMPARE(a->getStart().secsTo(a->getFinish()), qint64(212) * 86400);
        QCOMPARE(h->getStart(), at(10, 24, 8));
    }

    // A of one day starts with the project; B of half a day follows it through one link.
    void linkKinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("lag");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<bool>("workingTime");
        // A start at the end of the day's work begins the next morning.
        QTest::newRow("FS") << int(LagInfo::FinishToStart) << 0.0 << int(LagInfo::UnitMinutes)
                            << at(3, 3, 8) << at(3, 3, 12) << false;
        QTest::newRow("FS one elapsed day")
            << int(LagInfo::FinishToStart) << 1.0 << int(LagInfo::UnitDays) << at(3, 4, 8)
            << at(3, 4, 12) << false;
        QTest::newRow("FS 30 min to next morning")
            << int(LagInfo::FinishToStart) << 30.0 << int(LagInfo::UnitMinutes) << at(3, 3, 8)
            << at(3, 3, 12) << false;
        QTest::newRow("FS lead of a week")
            << int(LagInfo::FinishToStart) << -1.0 << int(LagInfo::UnitWeeks) << at(2, 24, 8)
            << at(2, 24, 12) << false;
        QTest::newRow("SS") << int(LagInfo::StartToStart) << 0.0 << int(LagInfo::UnitMinutes)
                            << at(3, 2, 8) << at(3, 2, 12) << false;
        QTest::newRow("SS half of A") << int(LagInfo::StartToStart) << 50.0
                                      << int(LagInfo::UnitPercent) << at(3, 2, 13) << at(3, 2, 17)
                                      << false;
        QTest::newRow("FF") << int(LagInfo::FinishToFinish) << 0.0 << int(LagInfo::UnitMinutes)
                            << at(3, 2, 13) << at(3, 2, 17) << false;
        QTest::newRow("FF one day later") << int(LagInfo::FinishToFinish) << 1.0
                                          << int(LagInfo::UnitDays) << at(3, 3, 13) << at(3, 3, 17)
                                          << false;
        QTest::newRow("SF") << int(LagInfo::StartToFinish) << 0.0 << int(LagInfo::UnitMinutes)
                            << at(2, 27, 13) << at(2, 27, 17) << false;
        QTest::newRow("SF two hours") << int(LagInfo::StartToFinish) << 2.0
                                      << int(LagInfo::UnitHours) << at(2, 27, 15) << at(3, 2, 10)
                                      << false;
        // Lags in working time count on B's calendar: over the night, the lunch break and the
        // weekend.
        QTest::newRow("FS five working hours")
            << int(LagInfo::FinishToStart) << 300.0 << int(LagInfo::UnitMinutes) << at(3, 3, 14)
            << at(3, 4, 9) << true;
        QTest::newRow("SS lead of a working day")
            << int(LagInfo::StartToStart) << -8.0 << int(LagInfo::UnitHours) << at(2, 27, 8)
            << at(2, 27, 12) << true;
        QTest::newRow("FF three working hours")
            << int(LagInfo::FinishToFinish) << 180.0 << int(LagInfo::UnitMinutes) << at(3, 2, 16)
            << at(3, 3, 11) << true;
        QTest::newRow("SF ten working hours")
            << int(LagInfo::StartToFinish) << 10.0 << int(LagInfo::UnitHours) << at(3, 2, 15)
            << at(3, 3, 10) << true;
    }

    void linkKinds()
    {
        QFETCH(int, type);
        QFETCH(double, lag);
        QFETCH(int, unit);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        QFETCH(bool, workingTime);
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 480);
        Task* b = f.add(nullptr, QStringLiteral("B"), 240);
        LagInfo info(type, lag, unit);
        info.workingTime = workingTime;
        f.project.getTaskRelation().addSuccessor(a, b, info);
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

    // Of two links from one task into the summaries above a task, the one into the summary first
    // by identifier binds. A summary renamed after a calculation changes which one that is for
    // the next calculation, as in a project that had the new name from the start.
    void aRenamedSummaryChangesTheBindingLinkOfTheNextCalculation()
    {
        const auto build = [](ScheduleProjectFixture& f) {
            Task* before = f.add(nullptr, QStringLiteral("P"), 240);
            Task* outer = f.add(nullptr, QStringLiteral("A"), 0);
            Task* inner = f.add(outer, QStringLiteral("B"), 0);
            f.add(inner, QStringLiteral("L"), 240);
            f.project.getTaskRelation().addSuccessor(
                before, outer, LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes));
            f.project.getTaskRelation().addSuccessor(
                before, inner, LagInfo(LagInfo::FinishToStart, 2.0, LagInfo::UnitDays));
            return outer;
        };
        ScheduleProjectFixture kept;
        Task* outer = build(kept);
        basic::ErrorCode result;
        kept.project.calculateSchedule(result, kept.root(), false);
        QCOMPARE(result.code, 1);
        const QStringList before = ChangingSchedule::datesBelow(kept.root());
        model::changeObjectId(*kept.model->getRepository(), outer, QStringLiteral("C"));
        kept.project.calculateSchedule(result, kept.root(), false);
        QCOMPARE(result.code, 1);
        ScheduleProjectFixture fresh;
        model::changeObjectId(*fresh.model->getRepository(), build(fresh), QStringLiteral("C"));
        fresh.project.calculateSchedule(result, fresh.root(), false);
        QCOMPARE(result.code, 1);
        QCOMPARE(ChangingSchedule::datesBelow(kept.root()), ChangingSchedule::datesBelow(fresh.root()));
        QVERIFY(ChangingSchedule::datesBelow(kept.root()) != before);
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

    // A task done, with an actual start and finish, keeps them as its dates, also on a day
    // off, and binds its successors from there; a task only begun is planned as before. A lag in
    // working time to a manual task counts from the manual task's dates, as links to manual
    // tasks turn round.
    void doneTasksKeepTheirActualDates()
    {
        ScheduleProjectFixture f;
        Task* done = f.add(nullptr, QStringLiteral("D"), 480);
        done->setStart(at(3, 2, 8));
        done->setActualStart(at(3, 7, 9));
        done->setActualFinish(at(3, 7, 15));
        Task* next = f.add(nullptr, QStringLiteral("N"), 240);
        Task* begun = f.add(nullptr, QStringLiteral("B"), 240);
        begun->setStart(at(3, 2, 8));
        begun->setActualStart(at(3, 1, 9));
        Task* fixed = f.add(nullptr, QStringLiteral("F"), 240, Task::ModeManual);
        fixed->setStart(at(3, 9, 13));
        fixed->setFinish(at(3, 9, 17));
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        links.addSuccessor(done, next, LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes));
        LagInfo working(LagInfo::FinishToStart, 480.0, LagInfo::UnitMinutes);
        working.workingTime = true;
        links.addSuccessor(begun, fixed, working);
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        QCOMPARE(done->getStart(), at(3, 7, 9));
        QCOMPARE(done->getFinish(), at(3, 7, 15));
        QCOMPARE(next->getStart(), at(3, 9, 8));
        QCOMPARE(next->getFinish(), at(3, 9, 12));
        // A working day after the manual task's finish on Monday.
        QCOMPARE(begun->getStart(), at(3, 11, 8));
        QCOMPARE(begun->getFinish(), at(3, 11, 12));
        QCOMPARE(f.root()->getStart(), at(3, 7, 9));
    }

    // A lag in working days, weeks or hours counts the working time of the successor's
    // calendar: a day is the calendar's eight hours, a week five such days, not elapsed days.
    void workingLagsCountTheCalendarsDays_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("one working day") << 1.0 << int(LagInfo::UnitDays) << at(3, 4, 8);
        QTest::newRow("half a working day") << 0.5 << int(LagInfo::UnitDays) << at(3, 3, 13);
        QTest::newRow("one working week") << 1.0 << int(LagInfo::UnitWeeks) << at(3, 10, 8);
        QTest::newRow("eight working hours") << 8.0 << int(LagInfo::UnitHours) << at(3, 4, 8);
    }
    void workingLagsCountTheCalendarsDays()
    {
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(QDateTime, start);
        ScheduleProjectFixture f;
        Task* first = f.add(nullptr, QStringLiteral("A"), 480);
        Task* next = f.add(nullptr, QStringLiteral("B"), 480);
        LagInfo working(LagInfo::FinishToStart, value, unit);
        working.workingTime = true;
        f.project.getTaskRelation().addSuccessor(first, next, working);
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        QCOMPARE(first->getFinish(), at(3, 2, 17));
        QCOMPARE(next->getStart(), start);
    }

    // A calculation repeated without a change gives the same dates, also for tasks whose mode
    // was never set (as some files leave it) and below summaries of that mode, whatever the
    // links and lags.
    void aRepeatedCalculationMovesNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("mode not set") << int(Task::ModeUndefined);
        QTest::newRow("automatic") << int(Task::ModeAutomatic);
    }
    void aRepeatedCalculationMovesNothing()
    {
        QFETCH(int, mode);
        ScheduleProjectFixture f;
        QRandomGenerator random(7);
        QList<Task*> leaves;
        const QList<LagInfo> lags {
            LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes),
            LagInfo(LagInfo::FinishToStart, 1.5, LagInfo::UnitDays),
            LagInfo(LagInfo::StartToStart, 25.0, LagInfo::UnitPercent),
            LagInfo(LagInfo::FinishToFinish, -50.0, LagInfo::UnitPercent),
            LagInfo(LagInfo::FinishToFinish, 3.0, LagInfo::UnitHours),
            LagInfo(LagInfo::StartToFinish, 1.0, LagInfo::UnitDays),
            LagInfo(LagInfo::StartToStart, -30.0, LagInfo::UnitMinutes),
        };
        for (int s = 0; s < 5; ++s) {
            Task* summary = f.add(nullptr, QStringLiteral("S%1").arg(s), 0, mode);
            for (int t = 0; t < 20; ++t) {
                Task* leaf = f.add(summary, QStringLiteral("T%1.%2").arg(s).arg(t),
                    60 * (1 + int(random.bounded(16))), mode);
                leaf->setStart(at(3, 2 + int(random.bounded(20)), 8 + int(random.bounded(9))));
                leaves.append(leaf);
            }
        }
        for (int i = 1; i < leaves.size(); ++i) {
            for (int k = int(random.bounded(3)); k > 0; --k) {
                LagInfo lag = lags.at(int(random.bounded(lags.size())));
                lag.workingTime = random.bounded(2) == 0;
                f.project.getTaskRelation().addSuccessor(
                    leaves.at(int(random.bounded(i))), leaves.at(i), lag);
            }
        }
        const auto dates = [&f] { return ChangingSchedule::datesBelow(f.root()); };
        basic::ErrorCode result;
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(result.code, 1);
        const QStringList first = dates();
        f.project.calculateSchedule(result, f.root(), false);
        QCOMPARE(dates(), first);
    }

    // The calculation keeps its network for the next one; a change of the links, the tasks, the
    // calendars or the restrictions after a calculation is seen by the next, which gives the
    // dates of a project that had the change from the start.
    void changesAfterACalculationAreSeen_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("link added") << int(LinkAdded);
        QTest::newRow("link removed") << int(LinkRemoved);
        QTest::newRow("lag changed") << int(LagChanged);
        QTest::newRow("duration changed") << int(DurationChanged);
        QTest::newRow("calendar assigned") << int(CalendarAssigned);
        QTest::newRow("calendar week changed") << int(CalendarWeekChanged);
        QTest::newRow("restriction assigned") << int(RestrictionAssigned);
        QTest::newRow("mode changed") << int(ModeChanged);
        QTest::newRow("task added below a linked summary") << int(TaskAdded);
        QTest::newRow("task moved out of the summary") << int(TaskMoved);
        QTest::newRow("task deleted") << int(TaskDeleted);
        QTest::newRow("calendar day edited in place") << int(CalendarDayEdited);
        QTest::newRow("holiday added to the calendar") << int(HolidayAdded);
        QTest::newRow("restriction edited in place") << int(RestrictionEdited);
        QTest::newRow("start of a task without links set") << int(StartSet);
        QTest::newRow("actual dates set") << int(ActualDatesSet);
    }
    void changesAfterACalculationAreSeen()
    {
        QFETCH(int, change);
        ChangingSchedule kept;
        kept.prepare(change);
        QCOMPARE(kept.calculate(), 1);
        const QStringList before = kept.dates();
        QCOMPARE(kept.calculate(), 1);
        QCOMPARE(kept.dates(), before);
        ChangingSchedule fresh;
        fresh.prepare(change);
        fresh.takeDates(kept);
        kept.apply(change);
        QCOMPARE(kept.calculate(), 1);
        fresh.apply(change);
        QCOMPARE(fresh.calculate(), 1);
        QCOMPARE(kept.dates(), fresh.dates());
        QVERIFY(kept.dates() != before);
    }

    // Every change of a task tree, through any of the operations on tasks and their children
    // lists, moves the tasks' tree revision on, so that a network kept from before is built
    // again; changes of the tasks' values leave it, so that the network is kept.
    void treeChangesRaiseTheTreeRevision_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("raised");
        QTest::newRow("task created") << int(TaskCreated) << true;
        QTest::newRow("task destroyed") << int(TaskDestroyed) << true;
        QTest::newRow("child added") << int(ChildAdded) << true;
        QTest::newRow("child inserted") << int(ChildInserted) << true;
        QTest::newRow("child removed") << int(ChildRemoved) << true;
        QTest::newRow("child moved") << int(ChildMoved) << true;
        QTest::newRow("children swapped") << int(ChildrenSwapped) << true;
        QTest::newRow("children sorted") << int(ChildrenSorted) << true;
        QTest::newRow("children cleared") << int(ChildrenCleared) << true;
        QTest::newRow("children deleted") << int(ChildrenDeleted) << true;
        QTest::newRow("identifier changed") << int(IdentifierChanged) << true;
        QTest::newRow("mode set") << int(ModeSet) << true;
        QTest::newRow("mode read") << int(ModeRead) << true;
        QTest::newRow("duration set") << int(DurationSet) << false;
        QTest::newRow("name set") << int(NameSet) << false;
        QTest::newRow("dates set") << int(DatesSet) << false;
        QTest::newRow("same mode set") << int(SameModeSet) << false;
    }
    void treeChangesRaiseTheTreeRevision()
    {
        QFETCH(int, change);
        QFETCH(bool, raised);
        LooseTree tree;
        Task* x = new Task(&tree.top, QStringLiteral("X"), QStringLiteral("X"));
        Task* y = new Task(&tree.top, QStringLiteral("Y"), QStringLiteral("Y"));
        x->setMode(Task::ModeAutomatic);
        auto spare = std::make_unique<Task>(nullptr);
        std::vector<std::unique_ptr<Task>> taken;
        const quint64 before = Task::treeRevision();
        switch (change) {
        case TaskCreated:
            taken.push_back(std::make_unique<Task>(nullptr));
            break;
        case TaskDestroyed:
            spare.reset();
            break;
        case ChildAdded:
            tree.top.addChild(spare.release(), true);
            break;
        case ChildInserted:
            tree.top.insertChild(0, spare.release());
            break;
        case ChildRemoved:
            tree.top.removeChild(y);
            taken.emplace_back(y);
            break;
        case ChildMoved:
            tree.top.moveChild(y, 0);
            break;
        case ChildrenSwapped:
            tree.top.swapChildren(0, 1);
            break;
        case ChildrenSorted:
            model::setContainerSort(nullptr, model::PropertyTypeKey(), model::compareByNameAscending);
            tree.top.sortChildrenRecursive(nullptr, 0, 0);
            model::resetContainerSort();
            break;
        case ChildrenCleared:
            tree.top.clearChildren();
            taken.emplace_back(x);
            taken.emplace_back(y);
            break;
        case ChildrenDeleted:
            tree.top.deleteChildren();
            break;
        case IdentifierChanged: {
            model::Repository scratch;
            model::changeObjectId(scratch, x, QStringLiteral("X2"));
            break;
        }
        case ModeSet:
            x->setMode(Task::ModeManual);
            break;
        case ModeRead: {
            QXmlStreamReader reader(QStringLiteral("<task mode=\"1\"/>"));
            reader.readNextStartElement();
            x->readXmlAttributes(reader);
            break;
        }
        case DurationSet:
            x->setDuration(960);
            break;
        case NameSet:
            x->setName(QStringLiteral("X2"));
            break;
        case DatesSet:
            x->setStart(at(3, 9, 8));
            x->setFinish(at(3, 9, 12));
            break;
        case SameModeSet:
            x->setMode(Task::ModeAutomatic);
            break;
        }
        QCOMPARE(Task::treeRevision() != before, raised);
    }

    // A link that closes a cycle after a calculation stops the next one.
    void aCycleMadeAfterACalculationStopsTheNext()
    {
        ChangingSchedule kept;
        QCOMPARE(kept.calculate(), 1);
        kept.link(kept.d, kept.e, LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes));
        QCOMPARE(kept.calculate(), -2);
        kept.f.project.getTaskRelation().removeSuccessor(kept.d, kept.e);
        QCOMPARE(kept.calculate(), 1);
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

    // Below the summary S2 of S, I links to the summary T outside, whose leaves T1 and T2 it
    // binds, and to S above the calculation's root, which is one of its parents: that link goes.
    void calculationBelowASummaryBindsOutsideLeavesAndDropsLinksToParentsAbove()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* inner = f.add(summary, QStringLiteral("S2"), 0);
        Task* inside = f.add(inner, QStringLiteral("I"), 480);
        Task* outside = f.add(nullptr, QStringLiteral("T"), 0);
        Task* first = f.add(outside, QStringLiteral("T1"), 480);
        Task* second = f.add(outside, QStringLiteral("T2"), 240);
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        const LagInfo fs(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes);
        links.addSuccessor(inside, outside, fs);
        links.addSuccessor(inside, summary, fs);
        QTest::ignoreMessage(
            QtInfoMsg, "Removed the link from 1.1.1.1 to 1.1: one task is a parent of the other.");
        basic::ErrorCode result;
        f.project.calculateSchedule(result, inner, false);
        QCOMPARE(result.code, 1);
        QVERIFY(!links.findSuccessorLink(inside, summary));
        QVERIFY(links.findSuccessorLink(inside, outside));
        QCOMPARE(first->getStart(), at(3, 3, 8));
        QCOMPARE(first->getFinish(), at(3, 3, 17));
        QCOMPARE(second->getStart(), at(3, 3, 8));
        QCOMPARE(outside->getFinish(), at(3, 3, 17));
        QCOMPARE(inner->getFinish(), at(3, 2, 17));
    }

    // The graph holds A -> B with its link's value, each child's start-to-start edge to its
    // summary without lag, and for A -> S the edges to S's leaves C and D; A -> S2, made to
    // the summary above D as well, binds only D's edge, which A -> S bound first.
    void theGraphHoldsLinksAndTheEdgesToSummaries()
    {
        ScheduleProjectFixture f;
        Task* a = f.add(nullptr, QStringLiteral("A"), 480);
        Task* b = f.add(nullptr, QStringLiteral("B"), 480);
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* c = f.add(summary, QStringLiteral("C"), 480);
        Task* inner = f.add(summary, QStringLiteral("S2"), 0);
        Task* d = f.add(inner, QStringLiteral("D"), 480);
        domainActivities::TaskRelation& links = f.project.getTaskRelation();
        const LagInfo twoHours(LagInfo::FinishToStart, 2.0, LagInfo::UnitHours);
        links.addSuccessor(a, b, twoHours);
        links.addSuccessor(a, summary, LagInfo(LagInfo::StartToStart, 0.0, LagInfo::UnitMinutes));
        links.addSuccessor(a, inner, LagInfo(LagInfo::FinishToFinish, 1.0, LagInfo::UnitDays));
        domainActivities::ScheduleGraph graph;
        QList<domainActivities::TaskLinkData> invalid;
        f.project.buildScheduleGraph(f.root(), graph, false, invalid);
        QVERIFY(invalid.isEmpty());
        QCOMPARE(graph.getNodes().size(), 7);
        QMap<QString, domainActivities::TaskLinkData> edges;
        for (const auto* cell : graph.getCells())
            edges.insert(cell->row->getName() + QLatin1String("->") + cell->column->getName(),
                cell->value);
        QCOMPARE(edges.keys(),
            (QStringList {"A->B", "A->C", "A->D", "A->Schedule", "B->Schedule", "C->S", "D->S2",
                "S->Schedule", "S2->S"}));
        QCOMPARE(edges.value("A->B"), links.findSuccessorLink(a, b)->getData());
        QCOMPARE(edges.value("A->C").linkType, int(LagInfo::StartToStart));
        QCOMPARE(edges.value("A->D").linkType, int(LagInfo::StartToStart));
        const domainActivities::TaskLinkData contained = edges.value("D->S2");
        QCOMPARE(contained.linkType, int(LagInfo::StartToStart));
        QCOMPARE(contained.lagValue, 0.0);
        QCOMPARE(contained.lagUnit, int(LagInfo::UnitMinutes));
        QCOMPARE(contained.predecessor, d);
        QCOMPARE(contained.successor, inner);
        QCOMPARE(edges.value("C->S").predecessor, c);
    }

    // The numbers of the calculation's tasks by address stay whole as their table grows, an
    // address numbered again keeps its first number, and one never numbered has none.
    void taskNumbersStayWholeAsTheyGrow()
    {
        std::vector<std::unique_ptr<Task>> tasks;
        domainActivities::TaskNumbers numbers;
        for (int k = 0; k < 3000; ++k) {
            tasks.push_back(std::make_unique<Task>(nullptr));
            QCOMPARE(numbers.insert(tasks.back().get(), k), k);
        }
        Task stranger(nullptr);
        QCOMPARE(numbers.size(), 3000);
        QCOMPARE(numbers.insert(tasks[17].get(), 99999), 17);
        QCOMPARE(numbers.size(), 3000);
        QCOMPARE(numbers.value(&stranger), -1);
        QCOMPARE(numbers.value(&stranger, -7), -7);
        for (int k = 0; k < 3000; ++k)
            QCOMPARE(numbers.value(tasks[size_t(k)].get()), k);
        numbers.clear();
        QCOMPARE(numbers.value(tasks[0].get()), -1);
        numbers.reserve(10);
        QCOMPARE(numbers.insert(&stranger, 3), 3);
        QCOMPARE(numbers.value(&stranger), 3);
    }

    // The network lists the positions of its tasks in the order of their addresses, each once,
    // also for tasks spread over far more memory than one digit of the sort covers, for a single
    // task and for none.
    void theNetworkListsItsTasksInTheOrderOfMemory_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("gapBytes");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("close together") << 500 << 0;
        QTest::newRow("far apart") << 60 << (1 << 22);
    }
    void theNetworkListsItsTasksInTheOrderOfMemory()
    {
        QFETCH(int, count);
        QFETCH(int, gapBytes);
        std::vector<std::unique_ptr<Task>> owned;
        // Blocks between the tasks, never written.
        std::vector<std::unique_ptr<char[]>> gaps;
        for (int k = 0; k < count; ++k) {
            owned.push_back(std::make_unique<Task>(nullptr));
            if (gapBytes > 0)
                gaps.emplace_back(new char[size_t(gapBytes)]);
        }
        // Numbered in an order of their own, unlike that of memory.
        std::vector<Task*> nodes;
        for (int k = 0; k < count; ++k)
            nodes.push_back(owned[size_t((k * 7919) % count)].get());
        domainActivities::TaskNumbers numbers;
        for (int k = 0; k < count; ++k)
            numbers.insert(nodes[size_t(k)], k);
        domainActivities::ScheduleNetwork network;
        network.index(nodes, std::move(numbers), {});
        QCOMPARE(network.orderStatus, 1);
        QCOMPARE(int(network.byAddress.size()), count);
        std::vector<Task*> byMemory;
        for (int position : network.byAddress)
            byMemory.push_back(network.tasks.at(size_t(position)));
        std::vector<Task*> expected = nodes;
        std::sort(expected.begin(), expected.end(), std::less<Task*>());
        QVERIFY(byMemory == expected);
    }
};

VELMAR_TEST(TestScheduleCalculation)

#include "tst_schedulecalculation.moc"
