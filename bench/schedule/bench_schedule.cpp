#include "../../tests/scene/projectfixtures.h"
#include "../benchsamples.h"
#include "workingtimetable.h"

#include <datamodelMpx/datampx.h>
#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/localclock.h>
#include <domainActivities/simulationdecision.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>
#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/tasksets.h>
#include <domainActivities/taskvisualisationmodel.h>
#include <domainActivitiesGui/legendpainter.h>
#include <model/objectlinks.h>

#include <basic/errorcode.h>
#include <basic/platform.h>
#include <model/relationlag.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

using domainActivities::Task;

// The shapes of the generated networks.
enum Shape : int {
    // Summaries of 100 tasks, every task linked from two of the 40 before it with every link
    // type and lags in minutes, days or percent, on the default week with a holiday every two
    // weeks.
    ShapeMixed,
    // One chain of finish-to-start links through every task, across the summaries.
    ShapeChain,
    // Waves of parallel tasks between single tasks: each wave fans out from one task and joins
    // into the next.
    ShapeFan,
    // Up to four links into every task from anywhere before it, of every type with positive,
    // negative and percent lags, a manually planned task in twenty, a few links into summaries.
    ShapeRandom,
    // Twelve calendars (two shifts, round the clock, a night shift over midnight, four- and
    // six-day weeks) with some hundred holidays and short days each, one per summary and one
    // per task in ten; start times, start days and fixed durations on a task in eight.
    ShapeCalendars,
    // Summaries four deep below four each, links between the tasks of neighbouring branches
    // and between summaries, the dates rolled up through every level.
    ShapeDeep,
};

const char* shapeName(int shape)
{
    static const char* const names[] = {"mixed", "chain", "fan", "random", "calendars", "deep"};
    return names[shape];
}

using model::LagInfo;

// A generated schedule of about `summaries` times 100 tasks in the given shape. The same
// arguments give the same network.
struct GeneratedSchedule
{
    GeneratedSchedule(int shape, int summaries)
        : model(new domainActivities::TaskModel(QStringLiteral("bench"), QStringLiteral("Bench")))
        , random(42)
    {
        project.addModel(model);
        project.getSettings().setProjectStart(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
        domainActivities::Calendar* calendar = project.getCalendarModel().getDefaultCalendar();
        for (int week = 0; week < 400; week += 2) {
            auto* holiday = new domainActivities::CalendarDay;
            holiday->setDate(QDate(2026, 1, 7).addDays(7 * week));
            calendar->addCalendarDay(holiday);
        }
        switch (shape) {
        case ShapeMixed:
            buildMixed(summaries);
            break;
        case ShapeChain:
            buildChain(summaries);
            break;
        case ShapeFan:
            buildFan(summaries);
            break;
        case ShapeRandom:
            buildRandom(summaries);
            break;
        case ShapeCalendars:
            buildCalendars(summaries);
            break;
        case ShapeDeep:
            buildDeep(summaries * 100);
            break;
        }
    }

    Task* addTask(Task* parent)
    {
        Task* task = project.createTask(parent, QString(), QString());
        task->setMode(Task::ModeAutomatic);
        ++taskCount;
        return task;
    }

    Task* addLeaf(Task* parent)
    {
        Task* leaf = addTask(parent);
        leaf->setDuration(60 * (1 + int(random.bounded(16))));
        leaves.append(leaf);
        return leaf;
    }

    // Summaries of `size` tasks each below the root.
    void addSummaries(int summaries, int size)
    {
        for (int s = 0; s < summaries; ++s) {
            Task* summary = addTask(model->getRootTask());
            for (int l = 0; l < size; ++l)
                addLeaf(summary);
        }
    }

    void link(Task* from, Task* to, const LagInfo& lag)
    {
        project.getTaskRelation().addSuccessor(from, to, lag);
    }

    // Whether the task has a link into one of the summary's tasks.
    bool linksInto(Task* from, Task* summary) const
    {
        const QList<Task*> children = summary->getChildTasks();
        return std::any_of(children.cbegin(), children.cend(), [&](Task* child) {
            return project.getTaskRelation().findSuccessorLink(from, child) != nullptr;
        });
    }

    LagInfo anyLag(const QList<LagInfo>& lags) { return lags.at(int(random.bounded(lags.size()))); }

    // Every task linked from two of the 40 tasks before it.
    void linkNearby(const QList<LagInfo>& lags)
    {
        for (int i = 1; i < leaves.size(); ++i) {
            const int first = std::max(0, i - 1 - int(random.bounded(40)));
            const int second = std::max(0, i - 1 - int(random.bounded(40)));
            for (int from : {first, second == first ? std::max(0, first - 1) : second})
                link(leaves.at(from), leaves.at(i), anyLag(lags));
        }
    }

    static QList<LagInfo> mixedLags()
    {
        return {
            LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes),
            LagInfo(LagInfo::FinishToStart, 1.0, LagInfo::UnitDays),
            LagInfo(LagInfo::StartToStart, 50.0, LagInfo::UnitPercent),
            LagInfo(LagInfo::FinishToFinish, 2.0, LagInfo::UnitHours),
            LagInfo(LagInfo::StartToFinish, 30.0, LagInfo::UnitMinutes),
        };
    }

    void buildMixed(int summaries)
    {
        addSummaries(summaries, 100);
        linkNearby(mixedLags());
    }

    void buildChain(int summaries)
    {
        addSummaries(summaries, 100);
        const LagInfo next(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes);
        for (int i = 1; i < leaves.size(); ++i)
            link(leaves.at(i - 1), leaves.at(i), next);
    }

    void buildFan(int summaries)
    {
        const int waves = 4;
        const int width = std::max(1, summaries * 100 / waves);
        const LagInfo next(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes);
        Task* hubs = addTask(model->getRootTask());
        Task* hub = addLeaf(hubs);
        for (int w = 0; w < waves; ++w) {
            Task* join = addLeaf(hubs);
            Task* summary = nullptr;
            for (int i = 0; i < width; ++i) {
                if (i % 100 == 0)
                    summary = addTask(model->getRootTask());
                Task* task = addLeaf(summary);
                link(hub, task,
                    i % 3 ? next : LagInfo(LagInfo::StartToStart, 2.0, LagInfo::UnitHours));
                link(task, join,
                    i % 5 ? next : LagInfo(LagInfo::FinishToFinish, 0.0, LagInfo::UnitMinutes));
            }
            hub = join;
        }
    }

    void buildRandom(int summaries)
    {
        addSummaries(summaries, 100);
        const QList<LagInfo> lags {
            LagInfo(LagInfo::FinishToStart, 0.0, LagInfo::UnitMinutes),
            LagInfo(LagInfo::FinishToStart, -2.0, LagInfo::UnitHours),
            LagInfo(LagInfo::FinishToStart, 1.5, LagInfo::UnitDays),
            LagInfo(LagInfo::FinishToStart, 1.0, LagInfo::UnitWeeks),
            LagInfo(LagInfo::StartToStart, 0.0, LagInfo::UnitMinutes),
            LagInfo(LagInfo::StartToStart, 25.0, LagInfo::UnitPercent),
            LagInfo(LagInfo::StartToStart, -30.0, LagInfo::UnitMinutes),
            LagInfo(LagInfo::FinishToFinish, 0.0, LagInfo::UnitMinutes),
            LagInfo(LagInfo::FinishToFinish, -50.0, LagInfo::UnitPercent),
            LagInfo(LagInfo::FinishToFinish, 3.0, LagInfo::UnitHours),
            LagInfo(LagInfo::StartToFinish, 0.0, LagInfo::UnitMinutes),
            LagInfo(LagInfo::StartToFinish, 1.0, LagInfo::UnitDays),
        };
        const QDateTime begin(QDate(2026, 1, 5), QTime(8, 0));
        for (int i = 0; i < leaves.size(); ++i) {
            if (random.bounded(20) == 0) {
                Task* manual = leaves.at(i);
                manual->setMode(Task::ModeManual);
                manual->setStart(begin.addSecs(3600 * qint64(random.bounded(24 * 200))));
                manual->setFinish(manual->getStart().addSecs(3600 * (1 + int(random.bounded(30)))));
            }
            for (int k = int(random.bounded(5)); k > 0 && i > 0; --k)
                link(leaves.at(int(random.bounded(i))), leaves.at(i), anyLag(lags));
        }
        // A link into a summary binds each of its tasks; its predecessor has no link of its own
        // into one of them, as two links joining the same pair of tasks leave open which binds.
        const QList<Task*> tops = model->getRootTask()->getChildTasks();
        for (int s = 1; s < tops.size(); s += 10) {
            Task* from = nullptr;
            while (!from || linksInto(from, tops.at(s)))
                from = leaves.at(int(random.bounded(s * 100)));
            link(from, tops.at(s), anyLag(lags));
        }
    }

    domainActivities::Calendar* addCalendar(
        const QList<QPair<QTime, QTime>>& spans, int workingDays, int seed)
    {
        auto* calendar = new domainActivities::Calendar;
        for (int d = 0; d < 7; ++d) {
            auto* day = new domainActivities::CalendarDay;
            if (d < workingDays) {
                for (const auto& span : spans)
                    day->addTimeSpan(domainActivities::TimeSpan(span.first, span.second));
            }
            calendar->setWeekDay(d, day);
        }
        QRandomGenerator days {quint32(seed)};
        const QDate first(2026, 1, 1);
        for (int n = 0; n < 120; ++n) {
            auto* special = new domainActivities::CalendarDay;
            special->setDate(first.addDays(int(days.bounded(3 * 365))));
            if (n % 3 == 0)
                special->addTimeSpan(domainActivities::TimeSpan(QTime(9, 0), QTime(12, 30)));
            calendar->addCalendarDay(special);
        }
        project.getCalendarModel().addCalendar(calendar);
        return calendar;
    }

    void buildCalendars(int summaries)
    {
        addSummaries(summaries, 100);
        using Spans = QList<QPair<QTime, QTime>>;
        const QTime midnight(0, 0);
        const QList<QPair<Spans, int>> weeks {
            {{{QTime(6, 0), QTime(14, 0)}, {QTime(14, 0), QTime(22, 0)}}, 5},
            {{{midnight, midnight}}, 7},
            {{{midnight, QTime(6, 0)}, {QTime(22, 0), midnight}}, 5},
            {{{QTime(7, 0), QTime(12, 0)}, {QTime(12, 30), QTime(17, 30)}}, 4},
            {{{QTime(8, 0), QTime(12, 0)}, {QTime(13, 0), QTime(16, 0)}}, 6},
            {{{QTime(7, 30), QTime(11, 45)}}, 5},
        };
        QList<domainActivities::Calendar*> calendars;
        for (int c = 0; c < 12; ++c)
            calendars.append(addCalendar(
                weeks.at(c % weeks.size()).first, weeks.at(c % weeks.size()).second, c + 1));
        domainActivities::CalendarModel& model_ = project.getCalendarModel();
        const QList<Task*> tops = model->getRootTask()->getChildTasks();
        for (int s = 0; s < tops.size(); ++s)
            model_.setTaskCalendar(tops.at(s), calendars.at(s % calendars.size()));
        QList<domainActivities::TaskRestrictions*> restrictions;
        for (int r = 0; r < 3; ++r) {
            auto* restriction = new domainActivities::TaskRestrictions(QString::number(r));
            if (r == 0)
                restriction->setStartTime(QTime(7, 0));
            if (r == 1) {
                restriction->setStartDay(1);
                restriction->setStartTime(QTime(9, 30));
            }
            if (r == 2)
                restriction->setFixedTime(240);
            project.getRestrictionsModel().getRestrictions().append(restriction);
            restrictions.append(restriction);
        }
        for (Task* leaf : qAsConst(leaves)) {
            if (random.bounded(10) == 0)
                model_.setTaskCalendar(leaf, calendars.at(int(random.bounded(calendars.size()))));
            if (random.bounded(8) == 0) {
                project.getRestrictionsModel().setTaskRestriction(
                    leaf, restrictions.at(int(random.bounded(restrictions.size()))));
            }
        }
        linkNearby(mixedLags());
    }

    void buildDeep(int tasks)
    {
        // Four levels of summaries below four each, the tasks spread over the last level.
        QList<Task*> level {model->getRootTask()};
        for (int depth = 0; depth < 4; ++depth) {
            QList<Task*> below;
            for (Task* parent : qAsConst(level)) {
                for (int c = 0; c < 4; ++c)
                    below.append(addTask(parent));
            }
            summaryLevels.append(below);
            level = below;
        }
        const int perSummary = std::max(1, tasks / int(level.size()));
        for (Task* parent : qAsConst(level)) {
            for (int l = 0; l < perSummary; ++l)
                addLeaf(parent);
        }
        linkNearby(mixedLags());
        // Summaries linked to the next one on their level: the link binds each of its tasks.
        for (int depth = 1; depth < summaryLevels.size(); ++depth) {
            const QList<Task*>& row = summaryLevels.at(depth);
            for (int i = 1; i < row.size(); i += 3)
                link(row.at(i - 1), row.at(i), anyLag(mixedLags()));
        }
    }

    domainActivities::ActivityProject project {nullptr};
    domainActivities::TaskModel* model;
    QRandomGenerator random;
    QList<Task*> leaves;
    QList<QList<Task*>> summaryLevels;
    int taskCount = 0;
};

// The anchor: a plain critical-path pass over arrays. The plan is read once from the project
// into index arrays (edges in the order the calculation binds them, the order from in-degree
// counts), with each task's calendar, restriction, flags, duration and dates (as instants), and
// each calendar's working time as a table of spans on instants over the plan's dates. A run
// makes a forward and a backward pass over the arrays in that order with the tables'
// arithmetic, rolls the summaries up over the same arrays and writes back to the tasks the dates
// that changed; the arrays keep the dates for the next run, and an edit of a duration through
// setDuration reaches both the task and the arrays. It gives the calculation's dates.
class PlainSchedulePass
{
    // It reads the network as this pass does.
    friend class WorkingMinutePass;

public:
    explicit PlainSchedulePass(domainActivities::ActivityProject& project)
        : m_project(project)
    {
    }

    // Reads the network below the root; the tasks' dates are read by each run.
    void prepare(Task* root)
    {
        m_tasks.clear();
        m_index.clear();
        m_parent.clear();
        collect(root, -1);
        const int n = int(m_tasks.size());
        m_firstDay = firstTableDay();
        m_tables.clear();
        m_in.assign(size_t(n), {});
        m_out.assign(size_t(n), {});
        m_info.assign(size_t(n), {});
        QSet<quint64> joined;
        const auto addEdge = [&](Task* from, Task* to, const model::LagInfo& lag) {
            const int f = m_index.value(from, -1);
            const int t = m_index.value(to, -1);
            if (f < 0 || t < 0 || joined.contains(quint64(f) << 32 | quint64(t)))
                return;
            joined.insert(quint64(f) << 32 | quint64(t));
            const Lag converted = convert(lag);
            m_in[size_t(t)].push_back({f, converted});
            m_out[size_t(f)].push_back({t, converted});
        };
        const auto byId = [](const Task* a, const Task* b) { return a->getID() < b->getID(); };
        for (Task* task : m_tasks) {
            QSet<domainActivities::TaskLink*> linkSet;
            m_project.getTaskRelation().getSuccessorLinks(task, linkSet);
            QList<domainActivities::TaskLink*> links = linkSet.values();
            std::sort(links.begin(), links.end(), [&](const auto* a, const auto* b) {
                return byId(a->getData().successor, b->getData().successor);
            });
            QList<std::pair<Task*, Task*>> inherited;
            QList<model::LagInfo> inheritedLags;
            for (const domainActivities::TaskLink* link : qAsConst(links)) {
                Task* successor = link->getData().successor;
                if (isParentOf(task, successor) || isParentOf(successor, task))
                    continue;
                domainActivities::TaskSet targetSet;
                domainActivities::collectLeafTasks(successor, targetSet);
                QList<Task*> targets = targetSet.values();
                std::sort(targets.begin(), targets.end(), byId);
                for (Task* target : qAsConst(targets)) {
                    if (isManual(task) && isManual(target))
                        continue;
                    const auto edge = isManual(target) ? std::make_pair(target, task)
                                                       : std::make_pair(task, target);
                    if (target == successor) {
                        addEdge(edge.first, edge.second, link->getData().lag());
                    } else {
                        inherited.append(edge);
                        inheritedLags.append(link->getData().lag());
                    }
                }
            }
            for (int k = 0; k < inherited.size(); ++k)
                addEdge(inherited.at(k).first, inherited.at(k).second, inheritedLags.at(k));
            for (Task* child : task->getChildTasks())
                addEdge(child, task,
                    model::LagInfo(model::LagInfo::StartToStart, 0.0, model::LagInfo::UnitMinutes));
        }
        std::vector<int> degree(size_t(n), 0);
        m_order.clear();
        for (int i = 0; i < n; ++i) {
            degree[size_t(i)] = int(m_in[size_t(i)].size());
            if (degree[size_t(i)] == 0)
                m_order.push_back(i);
        }
        for (size_t k = 0; k < m_order.size(); ++k) {
            for (const Edge& edge : m_out[size_t(m_order[k])]) {
                if (--degree[size_t(edge.task)] == 0)
                    m_order.push_back(edge.task);
            }
        }
        // The edges in flat arrays, task after task in the order of the passes.
        m_inFirst.assign(1, 0);
        m_outFirst.assign(1, 0);
        m_inEdges.clear();
        m_outEdges.clear();
        for (int i : m_order) {
            m_inEdges.insert(m_inEdges.end(), m_in[size_t(i)].cbegin(), m_in[size_t(i)].cend());
            m_outEdges.insert(m_outEdges.end(), m_out[size_t(i)].cbegin(), m_out[size_t(i)].cend());
            m_inFirst.push_back(int(m_inEdges.size()));
            m_outFirst.push_back(int(m_outEdges.size()));
        }
        for (int i = 0; i < n; ++i) {
            Task* task = m_tasks[size_t(i)];
            TaskInfo& info = m_info[size_t(i)];
            info.calendar
                = tableOf(m_project.getCalendarModel().getCalendarForTask(task, true, nullptr));
            if (const domainActivities::TaskRestrictions* restriction
                = m_project.getRestrictionsModel().getRestrictionForTask(task, nullptr)) {
                const QTime startTime = restriction->getStartTime();
                info.startMs = startTime.isValid() ? startTime.msecsSinceStartOfDay() : -1;
                info.startDay = restriction->getStartDay();
                info.fixedTime = restriction->getFixedTime();
            }
            info.manual = isManual(task);
            info.automatic = task->getMode() == Task::ModeAutomatic;
            info.summary = task->isSummary();
            info.setsSpan = info.automatic || m_project.isModelRoot(task, nullptr);
            info.done = !info.summary && !info.manual && task->getActualStart().isValid()
                && task->getActualFinish().isValid();
            info.duration = task->getDuration();
        }
        m_start.resize(size_t(n));
        m_finish.resize(size_t(n));
        m_ownStart.resize(size_t(n));
        m_ownFinish.resize(size_t(n));
        m_spanStart.resize(size_t(n));
        m_spanFinish.resize(size_t(n));
        m_clock = &domainActivities::LocalClock::current();
        m_actualStart.assign(size_t(n), Unset);
        m_actualFinish.assign(size_t(n), Unset);
        for (int i = 0; i < n; ++i) {
            const Task* task = m_tasks[size_t(i)];
            m_start[size_t(i)] = task->getStartValue().instant(*m_clock);
            m_finish[size_t(i)] = task->getFinishValue().instant(*m_clock);
            if (m_info[size_t(i)].done) {
                m_actualStart[size_t(i)] = m_clock->instantOf(task->getActualStart());
                m_actualFinish[size_t(i)] = m_clock->instantOf(task->getActualFinish());
            }
        }
        m_projectStart = m_clock->instantOf(m_project.getSettings().getProjectStart());
    }

    void setDuration(Task* task, int minutes)
    {
        task->setDuration(minutes);
        const int i = m_index.value(task, -1);
        if (i >= 0)
            m_info[size_t(i)].duration = minutes;
    }

    void run()
    {
        const int n = int(m_tasks.size());
        m_ownStart = m_start;
        m_ownFinish = m_finish;
        for (int i = 0; i < n; ++i) {
            if (m_info[size_t(i)].done) {
                m_start[size_t(i)] = m_actualStart[size_t(i)];
                m_finish[size_t(i)] = m_actualFinish[size_t(i)];
            }
        }
        for (size_t k = 0; k < m_order.size(); ++k)
            forward(k);
        for (size_t k = m_order.size(); k-- > 0;)
            backward(k);
        // The summaries' spans from their children, deepest first: the tree order reversed.
        for (int i = n - 1; i >= 0; --i)
            span(i, true);
        if (n > 0 && m_parent[0] < 0) {
            m_start[0] = m_spanStart[0];
            m_finish[0] = m_spanFinish[0];
        }
        for (size_t i = 0; i < size_t(n); ++i) {
            if (m_start[i] != m_ownStart[i])
                m_tasks[i]->setStartValue(domainActivities::DeferredDateTime::ofInstant(m_start[i]));
            if (m_finish[i] != m_ownFinish[i])
                m_tasks[i]->setFinishValue(
                    domainActivities::DeferredDateTime::ofInstant(m_finish[i]));
        }
    }

private:
    // A lag as seconds of elapsed time, or a percent of a span; `valid` false when it has no
    // length a date can be moved by.
    struct Lag
    {
        int type = 0;
        bool percent = false;
        bool valid = true;
        // Working time of the successor's calendar, in `unit`, in place of elapsed seconds.
        bool working = false;
        int unit = 0;
        double value = 0.0;
        qint64 seconds = 0;
    };
    struct Edge
    {
        int task;
        Lag lag;
    };
    struct TaskInfo
    {
        scheduleBench::WorkingTimeTable* calendar = nullptr;
        // The restriction's start time of the day in milliseconds (below 0 for none), week day
        // (0 for none) and fixed time in minutes (below 0 for none).
        int startMs = -1;
        int startDay = 0;
        int fixedTime = -1;
        bool manual = false;
        bool automatic = false;
        bool summary = false;
        bool setsSpan = false;
        // An actual start and finish, which the task keeps.
        bool done = false;
        int duration = 0;
    };

    // The Julian day the tables begin with: some years before the earliest date of the plan,
    // for the lags back from it. They hold the years after it and grow as the passes need.
    qint64 firstTableDay() const
    {
        domainActivities::LocalClock& clock = domainActivities::LocalClock::current();
        qint64 first = clock.instantOf(m_project.getSettings().getProjectStart());
        for (Task* task : m_tasks) {
            for (const QDateTime& date : {task->getStart(), task->getActualStart()}) {
                const qint64 instant = clock.instantOf(date);
                if (instant != Unset && (first == Unset || instant < first))
                    first = instant;
            }
        }
        qint64 day = QDate::currentDate().toJulianDay();
        int ms = 0;
        if (first != Unset)
            clock.toLocal(first, day, ms);
        return day - 1000;
    }

    scheduleBench::WorkingTimeTable* tableOf(const domainActivities::Calendar* calendar)
    {
        if (!calendar)
            return nullptr;
        std::unique_ptr<scheduleBench::WorkingTimeTable>& table = m_tables[calendar];
        if (!table) {
            table = std::make_unique<scheduleBench::WorkingTimeTable>(*calendar,
                domainActivities::LocalClock::current(), m_firstDay, m_firstDay + 2000);
        }
        return table.get();
    }

    static Lag convert(const model::LagInfo& lag)
    {
        Lag converted;
        converted.type = lag.type;
        converted.value = lag.value;
        if (lag.unit == model::LagInfo::UnitPercent) {
            converted.percent = true;
            return converted;
        }
        basic::ErrorCode conversion;
        const double minutes = lag.valueInUnit(conversion, model::LagInfo::UnitMinutes);
        converted.valid
            = !conversion.failed() && std::isfinite(minutes) && std::abs(minutes) * 60.0 <= 1e15;
        converted.seconds = converted.valid ? qint64(std::trunc(minutes)) * 60 : 0;
        if (converted.valid && lag.workingTime && converted.seconds != 0) {
            converted.working = true;
            converted.unit = lag.unit;
            converted.seconds = 0;
        }
        return converted;
    }

    // The whole working minutes of a lag in working time of the calendar: a day of its hours,
    // a week of five days and a month of its days; false when they cannot be counted.
    static bool workingMinutes(const domainActivities::Calendar& calendar, const Lag& lag,
        int& minutes)
    {
        const double day = calendar.getHoursPerDay() * 60.0;
        double perUnit = 0.0;
        switch (lag.unit) {
        case model::LagInfo::UnitMinutes:
            perUnit = 1.0;
            break;
        case model::LagInfo::UnitHours:
            perUnit = 60.0;
            break;
        case model::LagInfo::UnitDays:
            perUnit = day;
            break;
        case model::LagInfo::UnitWeeks:
            perUnit = 5.0 * day;
            break;
        case model::LagInfo::UnitMonths:
            perUnit = calendar.getDaysPerMonth() * day;
            break;
        default:
            return false;
        }
        const double working = lag.value * perUnit;
        if (!std::isfinite(working) || perUnit <= 0.0
            || std::abs(working) > double(std::numeric_limits<int>::max()))
            return false;
        minutes = int(std::trunc(working));
        return true;
    }

    // The instant moved by a lag in working time of the calendar, `sign` 1 forward and -1 back.
    bool workedFrom(scheduleBench::WorkingTimeTable* calendar, qint64 instant,
        const Lag& lag, int sign, qint64& result) const
    {
        int minutes = 0;
        if (!calendar || instant == Unset || !workingMinutes(calendar->calendar(), lag, minutes))
            return false;
        if (qint64(minutes) * sign > 0) {
            result = calendar->addWorkingMinutes(*m_clock, instant, std::abs(minutes));
            return true;
        }
        int status = 0;
        result = calendar->subtractWorkingMinutes(*m_clock, instant, std::abs(minutes), status);
        return status >= 0;
    }

    // The lag in seconds over a span of the given length; false when it cannot move a date.
    static bool offsetOver(const Lag& lag, qint64 spanSeconds, qint64& offset)
    {
        if (!lag.percent) {
            offset = lag.seconds;
            return lag.valid;
        }
        const double value = lag.value * 0.01 * double(spanSeconds);
        if (!std::isfinite(value) || std::abs(value) > 1e15)
            return false;
        offset = qint64(std::trunc(value));
        return true;
    }

    static bool isManual(const Task* task) { return task->getMode() == Task::ModeManual; }
    static bool isParentOf(const Task* candidate, const Task* task)
    {
        for (const Task* p = task->getParentTask(); p; p = p->getParentTask()) {
            if (p == candidate)
                return true;
        }
        return false;
    }
    static constexpr qint64 Unset = domainActivities::LocalClock::Unset;
    // Unset is the earliest: the order of the schedule, where an unset date is earlier than
    // every set one.
    static qint64 moved(qint64 instant, qint64 seconds)
    {
        return instant == Unset ? Unset : instant + seconds * 1000;
    }

    void collect(Task* task, int parent)
    {
        m_index.insert(task, int(m_tasks.size()));
        m_tasks.push_back(task);
        m_parent.push_back(parent);
        const int own = int(m_tasks.size()) - 1;
        m_children.resize(m_tasks.size());
        for (Task* child : task->getChildTasks()) {
            m_children[size_t(own)].push_back(int(m_tasks.size()));
            collect(child, own);
        }
    }

    // The span of a task's children, as the roll-up gives it, set as the task's dates when `set`
    // and the task takes them; a task without children answers its own dates. The spans of the
    // child summaries are current.
    void span(int i, bool set)
    {
        const std::vector<int>& children = m_children[size_t(i)];
        if (children.empty()) {
            m_spanStart[size_t(i)] = m_start[size_t(i)];
            m_spanFinish[size_t(i)] = m_finish[size_t(i)];
            return;
        }
        qint64 start = Unset;
        qint64 finish = Unset;
        for (int child : children) {
            const bool leaf = m_children[size_t(child)].empty();
            const qint64 childStart = leaf ? m_start[size_t(child)] : m_spanStart[size_t(child)];
            const qint64 childFinish = leaf ? m_finish[size_t(child)] : m_spanFinish[size_t(child)];
            if (childStart != Unset && (start == Unset || childStart < start))
                start = childStart;
            finish = std::max(finish, childFinish);
        }
        m_spanStart[size_t(i)] = start;
        m_spanFinish[size_t(i)] = finish;
        if (set && m_info[size_t(i)].setsSpan) {
            m_start[size_t(i)] = start;
            m_finish[size_t(i)] = finish;
        }
    }

    bool linkedStart(const Edge& edge, int successor, qint64& allowed) const
    {
        const Lag& lag = edge.lag;
        const int p = edge.task;
        const bool fromFinish = lag.type == model::LagInfo::FinishToStart
            || lag.type == model::LagInfo::FinishToFinish;
        if (!fromFinish && lag.type != model::LagInfo::StartToStart
            && lag.type != model::LagInfo::StartToFinish)
            return false;
        const qint64 start = m_start[size_t(p)];
        const qint64 finish = m_finish[size_t(p)];
        qint64 offset = 0;
        if (lag.percent && (start == Unset || finish == Unset))
            offset = 0;
        else if (!offsetOver(lag, lag.percent ? (finish - start) / 1000 : 0, offset))
            return false;
        const qint64 base = fromFinish ? finish : start;
        if (base == Unset)
            return false;
        allowed = moved(base, offset);
        const TaskInfo& info = m_info[size_t(successor)];
        if (lag.working && !workedFrom(info.calendar, base, lag, 1, allowed))
            return false;
        if (lag.type == model::LagInfo::FinishToStart || lag.type == model::LagInfo::StartToStart)
            return true;
        int status = 0;
        allowed = info.calendar->subtractWorkingMinutes(*m_clock, allowed, info.duration, status);
        return status >= 0;
    }

    bool linkedFinish(const Edge& edge, int task, qint64& allowed) const
    {
        const Lag& lag = edge.lag;
        const int s = edge.task;
        if (lag.type < model::LagInfo::FinishToFinish || lag.type > model::LagInfo::StartToStart)
            return false;
        const TaskInfo& info = m_info[size_t(task)];
        const bool fromStart
            = lag.type == model::LagInfo::FinishToStart || lag.type == model::LagInfo::StartToStart;
        const qint64 successorStart = m_start[size_t(s)];
        qint64 offset = 0;
        if (lag.percent) {
            int status = 0;
            const qint64 earlier = info.calendar->subtractWorkingMinutes(
                *m_clock, successorStart, info.duration, status);
            if (status < 0) {
                if (!fromStart)
                    return false;
            } else if (!offsetOver(lag, (successorStart - earlier) / 1000, offset)) {
                return false;
            }
        } else if (!offsetOver(lag, 0, offset)) {
            return false;
        }
        const qint64 base = fromStart ? successorStart : m_finish[size_t(s)];
        if (base == Unset)
            return false;
        allowed = moved(base, -offset);
        if (lag.working && !workedFrom(m_info[size_t(s)].calendar, base, lag, -1, allowed))
            return false;
        if (lag.type == model::LagInfo::StartToStart || lag.type == model::LagInfo::StartToFinish)
            allowed = info.calendar->addWorkingMinutes(*m_clock, allowed, info.duration);
        return true;
    }

    // The task at position k of the order.
    void forward(size_t k)
    {
        const int i = m_order[k];
        const TaskInfo& info = m_info[size_t(i)];
        // A summary's span is current for the summaries above it, whether or not it takes it.
        if (info.summary) {
            span(i, info.calendar && !info.manual);
            return;
        }
        if (!info.calendar || info.manual || info.done)
            return;
        qint64 date = Unset;
        for (int e = m_inFirst[k]; e < m_inFirst[k + 1]; ++e) {
            const Edge& edge = m_inEdges[size_t(e)];
            qint64 allowed = Unset;
            if (linkedStart(edge, i, allowed))
                date = std::max(date, allowed);
        }
        if (date == Unset)
            date = m_start[size_t(i)] != Unset ? m_start[size_t(i)] : m_projectStart;
        scheduleBench::WorkingTimeTable& calendar = *info.calendar;
        domainActivities::LocalClock& clock = *m_clock;
        int status = 0;
        if (info.startMs >= 0)
            date = calendar.calendar().startAtTime(clock, date, info.startMs, status);
        if (info.startDay > 0) {
            date = calendar.calendar().startOnDay(
                clock, date, info.startDay, info.startMs, status);
        }
        date = calendar.nextWorkingTime(clock, date, status);
        if (info.duration > 0 && status == 1 && !calendar.beginsWork(clock, date))
            date = calendar.nextWorkingTime(clock, date + 1, status);
        m_start[size_t(i)] = date;
        m_finish[size_t(i)] = info.fixedTime >= 0
            ? moved(date, qint64(info.fixedTime) * 60)
            : calendar.addWorkingMinutes(clock, date, info.duration);
    }

    void backward(size_t k)
    {
        const int i = m_order[k];
        const TaskInfo& info = m_info[size_t(i)];
        if (!info.calendar || info.manual || info.done)
            return;
        qint64 finish = m_finish[size_t(i)];
        int status = 0;
        if (m_outFirst[k] != m_outFirst[k + 1]) {
            for (int e = m_outFirst[k]; e < m_outFirst[k + 1]; ++e) {
                const Edge& edge = m_outEdges[size_t(e)];
                const TaskInfo& successor = m_info[size_t(edge.task)];
                if (successor.summary || !successor.manual)
                    continue;
                qint64 allowed = Unset;
                if (linkedFinish(edge, i, allowed))
                    finish = std::max(finish, allowed);
            }
            if (info.fixedTime < 0)
                finish = info.calendar->previousWorkingTime(*m_clock, finish, info.duration, status);
        }
        if (finish == m_finish[size_t(i)])
            return;
        m_finish[size_t(i)] = finish;
        m_start[size_t(i)] = info.fixedTime >= 0
            ? moved(finish, -qint64(info.fixedTime) * 60)
            : info.calendar->subtractWorkingMinutes(*m_clock, finish, info.duration, status);
    }

    domainActivities::ActivityProject& m_project;
    std::vector<Task*> m_tasks;
    QHash<Task*, int> m_index;
    std::vector<int> m_parent;
    std::vector<std::vector<int>> m_children;
    std::vector<std::vector<Edge>> m_in;
    std::vector<std::vector<Edge>> m_out;
    std::vector<int> m_inFirst;
    std::vector<Edge> m_inEdges;
    std::vector<int> m_outFirst;
    std::vector<Edge> m_outEdges;
    std::vector<TaskInfo> m_info;
    std::map<const domainActivities::Calendar*, std::unique_ptr<scheduleBench::WorkingTimeTable>>
        m_tables;
    qint64 m_firstDay = 0;
    std::vector<int> m_order;
    domainActivities::LocalClock* m_clock = nullptr;
    qint64 m_projectStart = Unset;
    std::vector<qint64> m_start;
    std::vector<qint64> m_finish;
    std::vector<qint64> m_ownStart;
    std::vector<qint64> m_ownFinish;
    std::vector<qint64> m_actualStart;
    std::vector<qint64> m_actualFinish;
    std::vector<qint64> m_spanStart;
    std::vector<qint64> m_spanFinish;
};

// The anchor of the real plan: a plain critical-path pass over arrays in working minutes, as a
// scheduler outside the program computes. The network is read as the pass above reads it, and
// every date is converted once into the working minutes of the plan's calendar: a table of the
// minutes worked before each day and each span of it. A run makes the forward pass over the
// arrays with integer arithmetic only (a start is the first working minute after every link's
// bound, a finish its duration later, a summary the span of its children), then converts the
// starts and finishes that moved back into instants and writes them. It answers plans
// of one calendar, automatically planned tasks with work, lags in working time and links
// without lag; prepare() is false for any other.
class WorkingMinutePass
{
public:
    explicit WorkingMinutePass(domainActivities::ActivityProject& project)
        : m_network(project)
    {
    }

    bool prepare(Task* root)
    {
        PlainSchedulePass& net = m_network;
        net.prepare(root);
        const size_t n = net.m_tasks.size();
        m_clock = &domainActivities::LocalClock::current();
        m_calendar = nullptr;
        for (size_t i = 0; i < n; ++i) {
            const PlainSchedulePass::TaskInfo& info = net.m_info[i];
            if (!info.calendar)
                return false;
            if (!m_calendar)
                m_calendar = &info.calendar->calendar();
            if (&info.calendar->calendar() != m_calendar || info.startMs >= 0 || info.startDay > 0
                || info.fixedTime >= 0 || info.done || (info.summary && !info.setsSpan)
                || (!info.summary && !info.automatic)
                || (!info.summary && info.duration <= 0))
                return false;
        }
        m_firstDay = m_network.m_firstDay;
        m_dayWorked.assign(1, 0);
        m_spanFirst.assign(1, 0);
        m_spanFrom.clear();
        m_spanEnd.clear();
        m_spanWorked.clear();
        // The edges in the order of the passes, their lags in working minutes.
        m_first = net.m_inFirst;
        m_edges.clear();
        for (const PlainSchedulePass::Edge& edge : net.m_inEdges) {
            const PlainSchedulePass::Lag& lag = edge.lag;
            int minutes = 0;
            if (lag.percent || !lag.valid
                || (lag.working ? !PlainSchedulePass::workingMinutes(*m_calendar, lag, minutes)
                                : lag.seconds != 0))
                return false;
            m_edges.push_back({edge.task, lag.type, minutes});
        }
        m_order = net.m_order;
        m_children = net.m_children;
        m_summary.assign(n, 0);
        m_duration.assign(n, 0);
        m_start.assign(n, 0);
        m_finish.assign(n, 0);
        // No minute written yet: the first run writes every date.
        m_writtenStart.assign(n, -1);
        m_writtenFinish.assign(n, -1);
        const qint64 projectStart = minuteOf(net.m_projectStart);
        for (size_t i = 0; i < n; ++i) {
            m_summary[i] = net.m_info[i].summary ? 1 : 0;
            m_duration[i] = net.m_info[i].duration;
            const qint64 start = net.m_start[i];
            m_start[i] = start == Unset ? projectStart : minuteOf(start);
        }
        return true;
    }

    void setDuration(Task* task, int minutes)
    {
        task->setDuration(minutes);
        const int i = m_network.m_index.value(task, -1);
        if (i >= 0)
            m_duration[size_t(i)] = minutes;
    }

    void run()
    {
        for (size_t k = 0; k < m_order.size(); ++k) {
            const size_t i = size_t(m_order[k]);
            if (m_summary[i]) {
                qint64 start = std::numeric_limits<qint64>::max();
                qint64 finish = std::numeric_limits<qint64>::min();
                for (int child : m_children[i]) {
                    start = std::min(start, m_start[size_t(child)]);
                    finish = std::max(finish, m_finish[size_t(child)]);
                }
                m_start[i] = start;
                m_finish[i] = finish;
                continue;
            }
            const qint64 duration = m_duration[i];
            bool bound = false;
            qint64 start = 0;
            for (int e = m_first[k]; e < m_first[k + 1]; ++e) {
                const Edge& edge = m_edges[size_t(e)];
                const size_t p = size_t(edge.task);
                qint64 allowed = 0;
                switch (edge.type) {
                case model::LagInfo::FinishToStart:
                    allowed = m_finish[p] + edge.minutes;
                    break;
                case model::LagInfo::StartToStart:
                    allowed = m_start[p] + edge.minutes;
                    break;
                case model::LagInfo::FinishToFinish:
                    allowed = m_finish[p] + edge.minutes - duration;
                    break;
                case model::LagInfo::StartToFinish:
                    allowed = m_start[p] + edge.minutes - duration;
                    break;
                default:
                    continue;
                }
                start = bound ? std::max(start, allowed) : allowed;
                bound = true;
            }
            if (bound)
                m_start[i] = start;
            m_finish[i] = m_start[i] + duration;
        }
        // Only the minutes that moved are converted back.
        for (size_t i = 0; i < m_start.size(); ++i) {
            if (m_start[i] != m_writtenStart[i]) {
                m_network.m_tasks[i]->setStartValue(
                    domainActivities::DeferredDateTime::ofInstant(startInstant(m_start[i])));
                m_writtenStart[i] = m_start[i];
            }
            if (m_finish[i] != m_writtenFinish[i]) {
                m_network.m_tasks[i]->setFinishValue(
                    domainActivities::DeferredDateTime::ofInstant(finishInstant(m_finish[i])));
                m_writtenFinish[i] = m_finish[i];
            }
        }
    }

private:
    static constexpr qint64 Unset = domainActivities::LocalClock::Unset;
    static constexpr qint64 MsPerMinute = 60000;

    struct Edge
    {
        int task;
        int type;
        int minutes;
    };

    // Adds the days up to the Julian day.
    void reach(qint64 day)
    {
        while (m_firstDay + qint64(m_dayWorked.size()) - 1 <= day) {
            const qint64 next = m_firstDay + qint64(m_dayWorked.size()) - 1;
            qint64 worked = m_dayWorked.back();
            for (const domainActivities::CalendarDay::Bounds& span :
                m_calendar->getCalendarDay(int(next))->getBounds()) {
                m_spanFrom.push_back(span.from);
                m_spanEnd.push_back(span.end);
                m_spanWorked.push_back(worked);
                worked += (span.end - span.from) / MsPerMinute;
            }
            m_spanFirst.push_back(int(m_spanFrom.size()));
            m_dayWorked.push_back(worked);
        }
    }

    // The working minutes before the instant.
    qint64 minuteOf(qint64 instant)
    {
        qint64 day = 0;
        int ms = 0;
        m_clock->toLocal(instant, day, ms);
        reach(day);
        const size_t d = size_t(day - m_firstDay);
        qint64 worked = m_dayWorked[d];
        for (int s = m_spanFirst[d]; s < m_spanFirst[d + 1]; ++s) {
            if (ms <= m_spanFrom[size_t(s)])
                break;
            worked += (std::min<qint64>(ms, m_spanEnd[size_t(s)]) - m_spanFrom[size_t(s)]) / MsPerMinute;
        }
        return worked;
    }

    // The day whose work holds the minute: the first with more work before its end, or, for
    // the end of a minute, with the minute's end before it.
    size_t dayOf(qint64 minute, bool end)
    {
        while (m_dayWorked.back() < minute + (end ? 0 : 1))
            reach(m_firstDay + qint64(m_dayWorked.size()) * 2);
        const auto day = end ? std::lower_bound(m_dayWorked.cbegin() + 1, m_dayWorked.cend(), minute)
                             : std::upper_bound(m_dayWorked.cbegin() + 1, m_dayWorked.cend(), minute);
        return size_t(day - m_dayWorked.cbegin()) - 1;
    }

    // The instant at which the working minute begins.
    qint64 startInstant(qint64 minute)
    {
        const size_t d = dayOf(minute, false);
        int s = m_spanFirst[d];
        while (m_spanWorked[size_t(s)] + (m_spanEnd[size_t(s)] - m_spanFrom[size_t(s)]) / MsPerMinute
            <= minute)
            ++s;
        return m_clock->toInstant(m_firstDay + qint64(d),
            int(m_spanFrom[size_t(s)] + (minute - m_spanWorked[size_t(s)]) * MsPerMinute));
    }

    // The instant at which the working minute before it ends.
    qint64 finishInstant(qint64 minute)
    {
        const size_t d = dayOf(minute, true);
        int s = m_spanFirst[d];
        while (m_spanWorked[size_t(s)] + (m_spanEnd[size_t(s)] - m_spanFrom[size_t(s)]) / MsPerMinute
            < minute)
            ++s;
        const qint64 ms = m_spanFrom[size_t(s)] + (minute - m_spanWorked[size_t(s)]) * MsPerMinute;
        const qint64 day = m_firstDay + qint64(d) + ms / domainActivities::LocalClock::MsPerDay;
        return m_clock->toInstant(day, int(ms % domainActivities::LocalClock::MsPerDay));
    }

    PlainSchedulePass m_network;
    domainActivities::LocalClock* m_clock = nullptr;
    const domainActivities::Calendar* m_calendar = nullptr;
    qint64 m_firstDay = 0;
    // The minutes worked before each day from the first, one more than the days held.
    std::vector<qint64> m_dayWorked;
    // The spans of the days in milliseconds of their day, the first of each day, and the
    // minutes worked before each.
    std::vector<int> m_spanFirst;
    std::vector<qint64> m_spanFrom;
    std::vector<qint64> m_spanEnd;
    std::vector<qint64> m_spanWorked;
    std::vector<int> m_order;
    std::vector<int> m_first;
    std::vector<Edge> m_edges;
    std::vector<std::vector<int>> m_children;
    std::vector<char> m_summary;
    std::vector<qint64> m_duration;
    std::vector<qint64> m_start;
    std::vector<qint64> m_finish;
    // The minutes whose dates the tasks hold.
    std::vector<qint64> m_writtenStart;
    std::vector<qint64> m_writtenFinish;
};

// The anchor of a generated plan: the pass in working minutes where the plan fits it (one
// calendar, no restriction, lags in working time), else the pass on instants and tables of
// spans, which answers every plan the calculation does.
class SchedulePassAnchor
{
public:
    explicit SchedulePassAnchor(domainActivities::ActivityProject& project)
        : m_minutes(project)
        , m_instants(project)
    {
    }

    void prepare(Task* root)
    {
        m_inMinutes = m_minutes.prepare(root);
        if (!m_inMinutes)
            m_instants.prepare(root);
    }
    void run() { m_inMinutes ? m_minutes.run() : m_instants.run(); }
    void setDuration(Task* task, int minutes)
    {
        if (m_inMinutes)
            m_minutes.setDuration(task, minutes);
        else
            m_instants.setDuration(task, minutes);
    }
    bool inMinutes() const { return m_inMinutes; }

private:
    WorkingMinutePass m_minutes;
    PlainSchedulePass m_instants;
    bool m_inMinutes = false;
};

// The processor time of the calling thread in milliseconds: on a loaded machine it stays near
// what the work costs while the wall time takes in the waits for a processor.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Every task's start and finish, in tree order.
QVector<QPair<QDateTime, QDateTime>> datesBelow(Task* task)
{
    QVector<QPair<QDateTime, QDateTime>> dates {qMakePair(task->getStart(), task->getFinish())};
    for (Task* child : task->getChildTasks())
        dates += datesBelow(child);
    return dates;
}

// The time zone of a run: named once in TZ, as the program does at its start, or TZ unset, as
// a program finds it that does not (the C library then checks the zone file on every
// conversion). A TZ that the caller set stays as it is either way.
void setZonePinned(bool pinned)
{
    if (pinned) {
        basic::pinLocalTimeZone();
    } else if (qgetenv("TZ") == ":/etc/localtime") {
        qunsetenv("TZ");
        tzset();
    }
}

// Sets the zone from the run's third argument and names the run by its shape.
void prepareRun(benchmark::State& state)
{
    setZonePinned(state.range(2) != 0);
    std::string label = shapeName(int(state.range(0)));
    if (state.range(2) == 0)
        label += ", TZ unset";
    state.SetLabel(label);
}

// The calculation on one network after one duration edit, and in the same iterations the anchor
// on a copy of it after the same edit: the counters give the anchor's time per pass, the ratio
// of the two, the time of the first calculation (which builds the network) against the anchor's
// pass, whether both gave the same dates and whether the anchor was the pass in working minutes
// (`anchor_in_minutes`). The third argument is 1 for the zone pinned as in the program, 0 for TZ
// unset.
void BM_CalculateSchedule(benchmark::State& state)
{
    const int shape = int(state.range(0));
    const int summaries = int(state.range(1));
    prepareRun(state);
    GeneratedSchedule schedule(shape, summaries);
    GeneratedSchedule plain(shape, summaries);
    // The anchor's first run, from reading the network to writing every date, as the first
    // calculation's own.
    QElapsedTimer plainFirst;
    plainFirst.start();
    SchedulePassAnchor pass(plain.project);
    pass.prepare(plain.model->getRootTask());
    pass.run();
    state.counters["plain_first_ms"] = double(plainFirst.nsecsElapsed()) / 1e6;
    state.counters["anchor_in_minutes"] = pass.inMinutes() ? 1 : 0;
    state.counters["tasks"] = schedule.taskCount;
    state.counters["links"] = schedule.project.getTaskRelation().linkCount();
    QElapsedTimer timer;
    // The first calculation builds the network that the later ones keep, as the anchor's
    // preparation reads it once.
    timer.start();
    const double firstCpu = threadCpuMs();
    basic::ErrorCode first;
    schedule.project.calculateSchedule(first, schedule.model->getRootTask(), false);
    state.counters["first_ms"] = double(timer.nsecsElapsed()) / 1e6;
    state.counters["first_cpu_ms"] = threadCpuMs() - firstCpu;
    qint64 ownNs = 0;
    qint64 plainNs = 0;
    double plainCpuMs = 0.0;
    int edit = 0;
    for (auto _ : state) {
        // A task in turn gets an hour more, in both copies.
        const int leaf = (edit++ * 7919) % int(schedule.leaves.size());
        Task* task = schedule.leaves.at(leaf);
        task->setDuration(task->getDuration() + 60);
        Task* plainTask = plain.leaves.at(leaf);
        pass.setDuration(plainTask, plainTask->getDuration() + 60);
        timer.start();
        basic::ErrorCode result;
        schedule.project.calculateSchedule(result, schedule.model->getRootTask(), false);
        ownNs += timer.nsecsElapsed();
        if (result.code != 1) {
            state.SkipWithError("the calculation failed");
            return;
        }
        state.PauseTiming();
        timer.start();
        const double cpu = threadCpuMs();
        pass.run();
        plainCpuMs += threadCpuMs() - cpu;
        plainNs += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * schedule.taskCount);
    state.counters["plain_ms"] = double(plainNs) / 1e6 / double(state.iterations());
    state.counters["plain_cpu_ms"] = plainCpuMs / double(state.iterations());
    state.counters["first_cpu_ratio"]
        = plainCpuMs > 0.0 ? state.counters["first_cpu_ms"] * double(state.iterations()) / plainCpuMs
                           : 0.0;
    state.counters["first_ratio"] = plainNs > 0
        ? state.counters["first_ms"] * double(state.iterations()) * 1e6 / double(plainNs)
        : 0.0;
    state.counters["ratio"] = plainNs > 0 ? double(ownNs) / double(plainNs) : 0.0;
    // The same network through the anchor gives the same dates.
    state.counters["sameAsPlainPass"]
        = datesBelow(schedule.model->getRootTask()) == datesBelow(plain.model->getRootTask()) ? 1
                                                                                              : 0;
}

// The mixed network at five sizes, the chain at three, then every other shape at about 20,000
// tasks, then two of them with TZ unset.
void scheduleSizes(benchmark::internal::Benchmark* benchmark)
{
    for (int summaries : {20, 50, 100, 200, 400})
        benchmark->Args({ShapeMixed, summaries, 1});
    for (int summaries : {40, 200, 400})
        benchmark->Args({ShapeChain, summaries, 1});
    for (int shape : {ShapeFan, ShapeRandom, ShapeCalendars, ShapeDeep})
        benchmark->Args({shape, 200, 1});
    for (int shape : {ShapeMixed, ShapeCalendars})
        benchmark->Args({shape, 200, 0});
}
BENCHMARK(BM_CalculateSchedule)->Apply(scheduleSizes)->Unit(benchmark::kMillisecond);

void BM_PlainSchedulePass(benchmark::State& state)
{
    const int shape = int(state.range(0));
    prepareRun(state);
    GeneratedSchedule schedule(shape, int(state.range(1)));
    state.counters["tasks"] = schedule.taskCount;
    state.counters["links"] = schedule.project.getTaskRelation().linkCount();
    PlainSchedulePass pass(schedule.project);
    pass.prepare(schedule.model->getRootTask());
    for (auto _ : state)
        pass.run();
    state.SetItemsProcessed(state.iterations() * schedule.taskCount);
}
BENCHMARK(BM_PlainSchedulePass)->Apply(scheduleSizes)->Unit(benchmark::kMillisecond);

// A real plan tiled: the MS Project 2003 file of the shared samples with every link type and
// lags in working days and weeks, its 16 tasks copied `copies` times below a summary each, as
// the exchange format writes them, and imported by the MS Project XML import. The copies stand
// apart, or, `chained`, each summary follows the one before it (finish to start), so that an
// edit moves the copies after its own. Empty when the sample is not found
// (VELMAR_SHARED_SAMPLES names its folder).
QByteArray tiledRealPlan(int copies, bool chained = false)
{
    QFile file(benchSamples::samplePath(
        QStringLiteral("mspdi/task-links-project2003-mspdi.xml")));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const int first = text.indexOf(QLatin1String("<Task>"));
    const int last = text.lastIndexOf(QLatin1String("</Task>"));
    if (first < 0 || last < 0)
        return {};
    const QString end = QStringLiteral("</Task>");
    QStringList tasks;
    for (int at = first; at >= 0 && at <= last;) {
        const int close = text.indexOf(end, at) + end.size();
        tasks.append(text.mid(at, close - at));
        at = text.indexOf(QLatin1String("<Task>"), close);
    }
    // The project's own task (UID 0) stays once; its dates are those of each copy's summary.
    const QString root = tasks.takeFirst();
    const QRegularExpression uid(QStringLiteral("<UID>(\\d+)</UID>"));
    const QRegularExpression predecessor(QStringLiteral("<PredecessorUID>(\\d+)</PredecessorUID>"));
    const QRegularExpression outline(QStringLiteral("<OutlineNumber>([^<]+)</OutlineNumber>"));
    QString tiled = text.left(first) + root;
    for (int c = 1; c <= copies; ++c) {
        const int offset = 100 * c;
        QString summary = root;
        summary.replace(uid, QStringLiteral("<UID>%1</UID>").arg(offset));
        summary.replace(outline, QStringLiteral("<OutlineNumber>%1</OutlineNumber>").arg(c));
        if (chained && c > 1) {
            const int before = summary.lastIndexOf(QLatin1String("</Task>"));
            summary.insert(before,
                QStringLiteral("<PredecessorLink><PredecessorUID>%1</PredecessorUID><Type>1</Type>"
                               "<CrossProject>0</CrossProject><LinkLag>0</LinkLag>"
                               "<LagFormat>7</LagFormat></PredecessorLink>")
                    .arg(offset - 100));
        }
        tiled += summary;
        for (QString task : qAsConst(tasks)) {
            const auto renumber = [offset](QString& xml, const QRegularExpression& pattern,
                                      const QString& form) {
                QString out;
                int from = 0;
                for (auto it = pattern.globalMatch(xml); it.hasNext();) {
                    const QRegularExpressionMatch match = it.next();
                    out += xml.mid(from, match.capturedStart() - from)
                        + form.arg(match.captured(1).toInt() + offset);
                    from = match.capturedEnd();
                }
                xml = out + xml.mid(from);
            };
            renumber(task, uid, QStringLiteral("<UID>%1</UID>"));
            renumber(task, predecessor, QStringLiteral("<PredecessorUID>%1</PredecessorUID>"));
            const QRegularExpressionMatch number = outline.match(task);
            task.replace(number.capturedStart(), number.capturedLength(),
                QStringLiteral("<OutlineNumber>%1.%2</OutlineNumber>")
                    .arg(c)
                    .arg(number.captured(1)));
            tiled += task;
        }
    }
    tiled += text.mid(last + end.size());
    return tiled.toUtf8();
}

// The MS Project XML file imported into the project as a model of its own; null when it was not.
domainActivities::TaskModel* importPlan(
    domainActivities::ActivityProject& project, const QString& path)
{
    datamodelMpx::DataMpx reader(&project);
    reader.options.modelName = QStringLiteral("tiled");
    std::unique_ptr<domainActivities::TaskModel> model(
        reader.importFile(path, nullptr) == 1 ? reader.model : nullptr);
    if (model)
        project.addModel(model.get());
    return model.release();
}

// The first calculation of the tiled real plan, as it comes from the import, and in the
// iterations a calculation after one duration edit, each against the plain critical-path pass
// in working minutes on the same plan imported again: the pass over the arrays it read (median
// of five), after the same edit. The anchor's reading of the network and its first pass are
// given apart (`plain_read_ms`); the edits' times are given as processor time of the thread
// too (`edit_cpu_ms`, `plain_edit_cpu_ms`). `sameAsFile` is 1 when the first calculation leaves
// every task at the dates the file stores, `sameAsPlainPass` when both give the same dates after
// the edits.
void BM_TiledRealPlan(benchmark::State& state)
{
    setZonePinned(true);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    const QByteArray plan = tiledRealPlan(int(state.range(0)), state.range(1) != 0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tiled.xml"));
    QFile out(path);
    if (plan.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(plan) != plan.size()) {
        state.SkipWithError("the MS Project sample is not found");
        return;
    }
    out.close();
    domainActivities::ActivityProject own {nullptr};
    domainActivities::ActivityProject plain {nullptr};
    domainActivities::TaskModel* ownModel = importPlan(own, path);
    domainActivities::TaskModel* plainModel = importPlan(plain, path);
    if (!ownModel || !plainModel) {
        state.SkipWithError("the import failed");
        return;
    }
    const QVector<QPair<QDateTime, QDateTime>> stored = datesBelow(ownModel->getRootTask());
    QElapsedTimer timer;
    timer.start();
    const double firstCpu = threadCpuMs();
    basic::ErrorCode result;
    own.calculateSchedule(result, ownModel->getRootTask(), false);
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;
    const double firstCpuMs = threadCpuMs() - firstCpu;
    timer.start();
    WorkingMinutePass pass(plain);
    if (!pass.prepare(plainModel->getRootTask())) {
        state.SkipWithError("the plan does not fit a pass in working minutes");
        return;
    }
    pass.run();
    const double plainReadMs = double(timer.nsecsElapsed()) / 1e6;
    std::vector<double> bare;
    std::vector<double> bareCpu;
    for (int run = 0; run < 5; ++run) {
        timer.start();
        const double cpu = threadCpuMs();
        pass.run();
        bareCpu.push_back(threadCpuMs() - cpu);
        bare.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(bare.begin(), bare.end());
    std::sort(bareCpu.begin(), bareCpu.end());
    state.counters["tasks"] = double(stored.size());
    state.counters["links"] = own.getTaskRelation().linkCount();
    state.counters["first_ms"] = firstMs;
    state.counters["first_cpu_ms"] = firstCpuMs;
    state.counters["plain_ms"] = bare[2];
    state.counters["plain_cpu_ms"] = bareCpu[2];
    state.counters["first_ratio"] = firstMs / bare[2];
    state.counters["first_cpu_ratio"] = firstCpuMs / bareCpu[2];
    state.counters["plain_read_ms"] = plainReadMs;
    state.counters["sameAsFile"] = datesBelow(ownModel->getRootTask()) == stored ? 1 : 0;
    // One task of each copy in turn gets a day more.
    const QList<Task*> summaries = ownModel->getRootTask()->getChildTasks();
    const QList<Task*> plainSummaries = plainModel->getRootTask()->getChildTasks();
    qint64 ownNs = 0;
    qint64 plainNs = 0;
    double ownCpuMs = 0.0;
    double plainCpuMs = 0.0;
    int edit = 0;
    for (auto _ : state) {
        const int copy = edit++ % int(summaries.size());
        Task* task = summaries.at(copy)->getChildTasks().at(2);
        task->setDuration(task->getDuration() + 480);
        Task* plainTask = plainSummaries.at(copy)->getChildTasks().at(2);
        pass.setDuration(plainTask, plainTask->getDuration() + 480);
        timer.start();
        double cpu = threadCpuMs();
        own.calculateSchedule(result, ownModel->getRootTask(), false);
        ownCpuMs += threadCpuMs() - cpu;
        ownNs += timer.nsecsElapsed();
        state.PauseTiming();
        timer.start();
        cpu = threadCpuMs();
        pass.run();
        plainCpuMs += threadCpuMs() - cpu;
        plainNs += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    state.counters["edit_ms"] = double(ownNs) / 1e6 / iterations;
    state.counters["plain_edit_ms"] = double(plainNs) / 1e6 / iterations;
    state.counters["edit_ratio"] = plainNs > 0 ? double(ownNs) / double(plainNs) : 0.0;
    state.counters["edit_cpu_ms"] = ownCpuMs / iterations;
    state.counters["plain_edit_cpu_ms"] = plainCpuMs / iterations;
    state.counters["edit_cpu_ratio"] = plainCpuMs > 0.0 ? ownCpuMs / plainCpuMs : 0.0;
    state.counters["sameAsPlainPass"]
        = datesBelow(ownModel->getRootTask()) == datesBelow(plainModel->getRootTask()) ? 1 : 0;
}
BENCHMARK(BM_TiledRealPlan)
    ->ArgsProduct({{250, 1250, 2500}, {0, 1}})
    ->ArgNames({"copies", "chained"})
    ->Unit(benchmark::kMillisecond);

// The environment variable that makes the program write the dates that the calculation gives
// into the file it names, and end: two builds of the calculation compare so. Every generated
// shape, the real plan as the file holds it and tiled: the dates of the first calculation and
// after each of a series of duration edits. Run with --benchmark_filter=write_dates.
const char writeDatesVariable[] = "SCHEDULE_BENCH_WRITE_DATES";

// Every task's start and finish as text, with their offsets from UTC.
QString datesText(Task* root)
{
    QString text;
    QTextStream out(&text);
    const QVector<QPair<QDateTime, QDateTime>> dates = datesBelow(root);
    out << dates.size() << '\n';
    for (const auto& [start, finish] : dates) {
        out << start.toString(Qt::ISODateWithMs) << ' ' << start.offsetFromUtc() << ' '
            << finish.toString(Qt::ISODateWithMs) << ' ' << finish.offsetFromUtc() << '\n';
    }
    return text;
}

void writeDates(QTextStream& out, const QString& name, Task* root)
{
    out << name << ' ' << datesText(root);
}

// A plan and the same plan built a second time, whose calculations are all made from the start:
// its kept network and dates are given up before each (an assignment of the calendar the root
// already takes), so that the plan's own calculations after edits, which recompute only what
// the edits reach, are held against whole ones.
struct PlanPair
{
    domainActivities::ActivityProject& project;
    Task* root;
    QList<Task*> tasks;
    domainActivities::ActivityProject& whole;
    Task* wholeRoot;
    QList<Task*> wholeTasks;

    void calculate(basic::ErrorCode& result)
    {
        project.calculateSchedule(result, root, false);
        domainActivities::CalendarModel& calendars = whole.getCalendarModel();
        domainActivities::Calendar* own = calendars.getCalendarForTask(wholeRoot, true, nullptr);
        calendars.setTaskCalendar(wholeRoot, own ? own : calendars.getDefaultCalendar());
        basic::ErrorCode wholeResult;
        whole.calculateSchedule(wholeResult, wholeRoot, false);
    }
    bool same() const { return datesText(root) == datesText(wholeRoot); }
};

// Calculates the plan, then edits the durations of tasks spread over it one after the other and
// calculates after each edit, writing the dates of every calculation; a calculation that gives
// other dates than the whole one is named on the error output and counted.
int writeCalculations(QTextStream& out, const QString& name, PlanPair plan)
{
    basic::ErrorCode result;
    int differing = 0;
    const auto check = [&](const QString& calculation) {
        writeDates(out, calculation, plan.root);
        if (!plan.same()) {
            ++differing;
            QTextStream(stderr) << calculation << " differs from the whole calculation\n";
        }
    };
    plan.calculate(result);
    check(name + QStringLiteral(" first"));
    for (int edit = 0; edit < 12 && !plan.tasks.isEmpty(); ++edit) {
        const int at = (edit * 7919) % plan.tasks.size();
        for (Task* task : {plan.tasks.at(at), plan.wholeTasks.at(at)})
            task->setDuration(std::max(0, task->getDuration() + (edit % 3 == 2 ? -90 : 510)));
        plan.calculate(result);
        check(name + QStringLiteral(" edit %1").arg(edit));
    }
    return differing;
}

void writeDatesBenchmark(benchmark::State& state)
{
    QFile file(QString::fromLocal8Bit(qgetenv(writeDatesVariable)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        state.SkipWithError("the file of dates cannot be written");
        return;
    }
    QTextStream out(&file);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    int differing = 0;
    for (auto _ : state) {
        for (int pinned : {1, 0}) {
            setZonePinned(pinned != 0);
            for (int shape = ShapeMixed; shape <= ShapeDeep; ++shape) {
                GeneratedSchedule schedule(shape, 20);
                GeneratedSchedule whole(shape, 20);
                differing += writeCalculations(out,
                    QString::fromLatin1(shapeName(shape)) + QStringLiteral(" zone %1").arg(pinned),
                    {schedule.project, schedule.model->getRootTask(), schedule.leaves,
                        whole.project, whole.model->getRootTask(), whole.leaves});
            }
        }
        setZonePinned(true);
        QTemporaryDir folder;
        // The plan as the file holds it, tiled, and tiled with its copies chained.
        for (int copies : {0, 250, -250}) {
            QString path = benchSamples::samplePath(
                QStringLiteral("mspdi/task-links-project2003-mspdi.xml"));
            if (copies != 0) {
                path = folder.filePath(QStringLiteral("tiled.xml"));
                QFile tiled(path);
                const QByteArray plan = tiledRealPlan(std::abs(copies), copies < 0);
                if (plan.isEmpty() || !tiled.open(QIODevice::WriteOnly) || tiled.write(plan) != plan.size())
                    path.clear();
            }
            domainActivities::ActivityProject project {nullptr};
            domainActivities::ActivityProject whole {nullptr};
            domainActivities::TaskModel* model
                = path.isEmpty() ? nullptr : importPlan(project, path);
            domainActivities::TaskModel* wholeModel
                = path.isEmpty() ? nullptr : importPlan(whole, path);
            if (!model || !wholeModel) {
                state.SkipWithError("the MS Project sample is not read");
                return;
            }
            const auto editedTasks = [](domainActivities::TaskModel* plan) {
                QList<Task*> tasks;
                for (Task* summary : plan->getRootTask()->getChildTasks())
                    tasks += summary->getChildTasks().isEmpty() ? QList<Task*> {summary}
                                                                : summary->getChildTasks();
                return tasks;
            };
            const QString name = copies < 0
                ? QStringLiteral("real plan x%1 chained").arg(-copies)
                : QStringLiteral("real plan x%1").arg(copies);
            differing += writeCalculations(out, name,
                {project, model->getRootTask(), editedTasks(model), whole,
                    wholeModel->getRootTask(), editedTasks(wholeModel)});
        }
    }
    state.counters["differingFromWhole"] = differing;
}

const bool datesRegistered = [] {
    if (!qEnvironmentVariableIsEmpty(writeDatesVariable))
        benchmark::RegisterBenchmark("write_dates", writeDatesBenchmark)->Iterations(1);
    return true;
}();

// The materials' previews and the legend's label need the widgets; no display is used.
QApplication& application()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "scheduleBench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// 200 summary tasks of 99 tasks each (20,000 tasks) over about a year, and 50,000 cubes in one
// model of a geometry project on a scene: every cube belongs to one task, every tenth also to
// the task that follows three months later. Ten styles, one per twenty summaries, cover every
// mode of every phase.
struct SimulatedSchedule
{
    SimulatedSchedule()
        : model(new domainActivities::TaskModel(QStringLiteral("sim"), QStringLiteral("Sim")))
    {
        project.addModel(model);
        project.setLinkedProject(site.project.get());
        site.addModel(QStringLiteral("house"), 50000);
        QList<domainGeometry3D::GeometricElement*> cubes;
        site.project->getAllGeometricElements(cubes);
        QList<domainActivities::TaskVisualisation*> styles;
        for (int i = 0; i < 10; ++i) {
            auto* style = new domainActivities::TaskVisualisation;
            style->before.type = i % 4;
            style->active.type = 3 - i % 2;
            style->after.type = (i / 2) % 4;
            style->active.colour = QColor::fromHsv(36 * i, 200, 200);
            project.getVisualisationModel().addVisualisation(style);
            styles.append(style);
        }
        QRandomGenerator random(7);
        const QDateTime begin(QDate(2026, 1, 5), QTime(8, 0));
        QList<Task*> leaves;
        for (int s = 0; s < 200; ++s) {
            Task* summary = project.createTask(model->getRootTask(), QString(), QString());
            project.getVisualisationModel().setTaskVisualisation(summary, styles.at(s / 20));
            summary->setStart(begin.addDays(s * 2));
            summary->setFinish(begin.addDays(s * 2 + 60));
            for (int l = 0; l < 99; ++l) {
                Task* leaf = project.createTask(summary, QString(), QString());
                const QDateTime start = begin.addDays(s * 2 + int(random.bounded(50)));
                leaf->setStart(start);
                leaf->setFinish(start.addSecs(3600 * (9 + int(random.bounded(24 * 10)))));
                leaves.append(leaf);
            }
        }
        model::ObjectToObjectSet* links = project.getLinkSet();
        const QDateTime stamp = begin;
        for (int i = 0; i < cubes.size(); ++i) {
            links->addLink(leaves.at(i % leaves.size()), cubes.at(i), QString(), stamp);
            ++linkCount;
            if (i % 10 == 0) {
                links->addLink(
                    leaves.at((i + 4500) % leaves.size()), cubes.at(i), QString(), stamp);
                ++linkCount;
            }
        }
        project.collectSimulationTasks(tasks);
        project.getProjectStartFinish(start, finish);
    }

    projectFixtures::Site site;
    domainActivities::ActivityProject project {nullptr};
    domainActivities::TaskModel* model;
    QList<Task*> tasks;
    QDateTime start;
    QDateTime finish;
    int linkCount = 0;
};

// The anchor of the 4D step: a plain pass over arrays, object by object. The tasks' dates (as
// local wall-clock milliseconds) and styles and each object's tasks in task order are read
// once; a pass tints the running tasks, decides every object's look from its tasks' dates as
// the 4D rules say, sets the material that differs and shows or hides what changed.
class PlainSimulationPass
{
public:
    PlainSimulationPass(domainActivities::ActivityProject& project, const QList<Task*>& tasks,
        const QList<domainGeometry3D::GeometricElement*>& objects)
        : m_tasks(tasks)
        , m_objects(objects)
    {
        QHash<model::IObject*, int> position;
        for (int o = 0; o < objects.size(); ++o)
            position.insert(objects.at(o), o);
        std::vector<std::vector<int>> tasksOf(size_t(objects.size()));
        for (int i = 0; i < tasks.size(); ++i) {
            Task* task = tasks.at(i);
            TaskDates dates;
            const QDateTime start = project.getTaskStart(task);
            const QDateTime finish = project.getTaskFinish(task);
            dates.dated = start.isValid() && finish.isValid();
            dates.start = dates.dated ? wallClock(start) : 0;
            dates.finish = dates.dated ? wallClock(finish) : 0;
            dates.style = project.getVisualisationModel().getTaskVisualisation(task, true, nullptr);
            m_dates.push_back(dates);
            if (!dates.dated || !dates.style)
                continue;
            QSet<model::IObject*> linked;
            project.getLinkSet()->getLinkedObjects(task, linked);
            QList<int> own;
            for (model::IObject* object : qAsConst(linked)) {
                const int o = position.value(object, -1);
                if (o >= 0)
                    own.append(o);
            }
            for (int o : qAsConst(own))
                tasksOf[size_t(o)].push_back(i);
        }
        m_first.push_back(0);
        for (const std::vector<int>& list : tasksOf) {
            m_taskOf.insert(m_taskOf.end(), list.cbegin(), list.cend());
            m_first.push_back(int(m_taskOf.size()));
        }
        m_phase.resize(size_t(tasks.size()));
        m_shown.assign(size_t(objects.size()), 0);
        m_material.assign(size_t(objects.size()), nullptr);
    }

    static qint64 wallClock(const QDateTime& date)
    {
        return date.date().toJulianDay() * 86400000 + date.time().msecsSinceStartOfDay();
    }

    // One date; the number of objects shown.
    int run(const QDateTime& date, domainGeometry3D::Project& geometry)
    {
        using domainActivities::TaskVisualisation;
        using domainActivities::TaskVisualisationState;
        const qint64 at = wallClock(date);
        for (size_t i = 0; i < m_dates.size(); ++i) {
            const TaskDates& dates = m_dates[i];
            const int phase = !dates.dated ? 0 : dates.finish < at ? 1 : dates.start <= at ? 2 : 3;
            m_phase[i] = char(phase);
            m_tasks.at(int(i))->setStateColor(
                phase == 2 && dates.style ? dates.style->active.colour : QColor());
        }
        int shownCount = 0;
        for (size_t o = 0; o < size_t(m_objects.size()); ++o) {
            const TaskDates* finished = nullptr;
            const TaskDates* starting = nullptr;
            TaskVisualisation* activeStyle = nullptr;
            bool active = false;
            for (int k = m_first[o]; k < m_first[o + 1]; ++k) {
                const int i = m_taskOf[size_t(k)];
                const TaskDates& dates = m_dates[size_t(i)];
                if (m_phase[size_t(i)] == 1 && (!finished || dates.finish > finished->finish))
                    finished = &dates;
                else if (m_phase[size_t(i)] == 2) {
                    if (!active || dates.style->active.type > TaskVisualisationState::TypeNotSet)
                        activeStyle = dates.style;
                    active = true;
                } else if (m_phase[size_t(i)] == 3 && (!starting || dates.start < starting->start))
                    starting = &dates;
            }
            TaskVisualisation* style = nullptr;
            int phase = 0;
            int mode = TaskVisualisationState::TypeNotSet;
            if (active) {
                style = activeStyle;
                phase = TaskVisualisation::PhaseActive;
                mode = style->active.type;
            } else if (finished && starting) {
                const int a = finished->style->after.type;
                const int b = starting->style->before.type;
                mode = std::max(a, b);
                const bool startingDecides = mode == TaskVisualisationState::TypeColor
                    && (a != b ? b > a : at - finished->finish > starting->start - at);
                style = startingDecides ? starting->style : finished->style;
                phase = startingDecides ? TaskVisualisation::PhaseBefore
                                        : TaskVisualisation::PhaseAfter;
            } else if (finished) {
                style = finished->style;
                phase = TaskVisualisation::PhaseAfter;
                mode = style->after.type;
            } else if (starting) {
                style = starting->style;
                phase = TaskVisualisation::PhaseBefore;
                mode = style->before.type;
            }
            domainGeometry3D::GeometricElement* object = m_objects.at(int(o));
            bool shown = style != nullptr;
            if (mode == TaskVisualisationState::TypeColor) {
                domainGeometry3D::Material* material = style->getMaterial(phase);
                if (material && object->getMaterial() != material)
                    object->setMaterial(material);
            } else if (mode == TaskVisualisationState::TypeModelColor) {
                if (object->getMaterial() != object->getOriginalMaterial())
                    object->resetMaterial();
            } else if (mode == TaskVisualisationState::TypeHide) {
                shown = false;
            }
            if (shown != (m_shown[o] != 0) || !m_applied) {
                geometry.setVisible(object, shown);
                m_shown[o] = shown;
            }
            // A material only where the mode sets one; any other keeps what came before.
            m_material[o] = mode == TaskVisualisationState::TypeColor
                    || mode == TaskVisualisationState::TypeModelColor
                ? object->getMaterial()
                : nullptr;
            shownCount += shown ? 1 : 0;
        }
        m_applied = true;
        return shownCount;
    }

    const std::vector<char>& shown() const { return m_shown; }
    // The material each object took at the last date; null where its mode set none.
    const std::vector<domainGeometry3D::Material*>& materials() const { return m_material; }

private:
    struct TaskDates
    {
        bool dated = false;
        qint64 start = 0;
        qint64 finish = 0;
        domainActivities::TaskVisualisation* style = nullptr;
    };

    QList<Task*> m_tasks;
    QList<domainGeometry3D::GeometricElement*> m_objects;
    std::vector<TaskDates> m_dates;
    std::vector<int> m_first;
    std::vector<int> m_taskOf;
    std::vector<char> m_phase;
    std::vector<char> m_shown;
    std::vector<domainGeometry3D::Material*> m_material;
    bool m_applied = false;
};

// One date of the 4D simulation without drawing: decide every linked element's look, show and
// hide what changed and render the legend of the active tasks, as the schedule panel's pass
// does before its repaint. The counters give the decision's time (the legend's apart), the
// anchor's and their ratio, and whether both gave the same look. The argument is the step in
// hours: a day as the play loop steps, or a stride of almost a year that changes most of the
// model on every date.
void BM_SimulationStep(benchmark::State& state)
{
    application();
    SimulatedSchedule schedule;
    domainGeometry3D::Project& geometry = *schedule.site.project;
    const qint64 span = schedule.start.secsTo(schedule.finish);
    // Dates stride through the whole span so that every pass meets another state.
    const auto dateOf = [&](qint64 step) {
        return schedule.start.addSecs((step * state.range(0) * 3600) % span);
    };
    QList<domainGeometry3D::GeometricElement*> cubes;
    geometry.getAllGeometricElements(cubes);
    domainActivitiesGL::LegendPainter legend(&schedule.project);
    domainActivities::SimulationDecision decision(&schedule.project);
    decision.saveMaterials(geometry);
    schedule.project.getVisualisationModel().updateMaterials();
    decision.prepare(schedule.tasks);
    state.counters["tasks"] = schedule.tasks.size();
    state.counters["links"] = schedule.linkCount;
    qint64 step = 0;
    qint64 shown = 0;
    qint64 decisionNs = 0;
    qint64 legendNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        const QDateTime date = dateOf(step++);
        timer.start();
        domainActivities::SimulationDecision::VisibleLists visible;
        decision.decide(schedule.tasks, date, visible);
        decision.applyVisibility(geometry, visible);
        decisionNs += timer.nsecsElapsed();
        timer.start();
        legend.setDate(date);
        legendNs += timer.nsecsElapsed();
        shown += visible.finished.size() + visible.notStarted.size() + visible.mixed.size()
            + visible.active.size();
    }
    const double iterations = double(state.iterations());

    // The anchor over the same dates, from the look the scene had before the run.
    decision.restoreMaterials(geometry);
    geometry.setVisibleAll(true);
    // The legend runs between the steps as in the decision's loop, untimed, so that both
    // start each step with the caches the legend left.
    PlainSimulationPass plain(schedule.project, schedule.tasks, cubes);
    const qint64 plainSteps = step;
    qint64 plainNs = 0;
    for (qint64 k = 0; k < plainSteps; ++k) {
        const QDateTime date = dateOf(k);
        timer.start();
        plain.run(date, geometry);
        plainNs += timer.nsecsElapsed();
        legend.setDate(date);
    }
    const double plainMs = double(plainNs) / 1e6 / double(plainSteps);
    const std::vector<char> plainShown = plain.shown();
    const std::vector<domainGeometry3D::Material*> plainMaterials = plain.materials();
    state.counters["shown"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
    state.counters["decision_ms"] = double(decisionNs) / 1e6 / iterations;
    state.counters["legend_ms"] = double(legendNs) / 1e6 / iterations;
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = double(decisionNs) / 1e6 / iterations / plainMs;

    // At the last date both show the same objects in the same materials.
    domainActivities::SimulationDecision::VisibleLists visible;
    decision.decide(schedule.tasks, dateOf(plainSteps - 1), visible);
    QSet<model::Element*> listed;
    for (const auto* list :
        {&visible.finished, &visible.notStarted, &visible.mixed, &visible.active})
        listed.unite(QSet<model::Element*>(list->cbegin(), list->cend()));
    bool same = true;
    for (int o = 0; o < cubes.size(); ++o) {
        const bool own = listed.contains(cubes.at(o));
        same = same && own == (plainShown[size_t(o)] != 0)
            && (!own || !plainMaterials[size_t(o)]
                || cubes.at(o)->getMaterial() == plainMaterials[size_t(o)]);
    }
    state.counters["sameAsPlainPass"] = same ? 1 : 0;
}
BENCHMARK(BM_SimulationStep)->Arg(24)->Arg(7919)->Unit(benchmark::kMillisecond);

} // namespace
