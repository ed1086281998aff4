#include "../../tests/scene/projectfixtures.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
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
#include <model/relationlag.h>

#include <QApplication>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using domainActivities::Task;

// A schedule of `summaries` summary tasks with `leaves` tasks each, every leaf linked from two
// earlier leaves (finish-to-start, start-to-start, finish-to-finish or start-to-finish with
// lags in minutes, days or percent), on the default week with a holiday every two weeks.
struct GeneratedSchedule
{
    GeneratedSchedule(int summaries, int leaves)
        : model(new domainActivities::TaskModel(QStringLiteral("bench"), QStringLiteral("Bench")))
    {
        project.addModel(model);
        project.getSettings().setProjectStart(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
        domainActivities::Calendar* calendar = project.getCalendarModel().getDefaultCalendar();
        for (int week = 0; week < 400; week += 2) {
            auto* holiday = new domainActivities::CalendarDay;
            holiday->setDate(QDate(2026, 1, 7).addDays(7 * week));
            calendar->addCalendarDay(holiday);
        }
        QRandomGenerator random(42);
        QList<Task*> all;
        for (int s = 0; s < summaries; ++s) {
            Task* summary = project.createTask(model->getRootTask(), QString(), QString());
            summary->setMode(Task::ModeAutomatic);
            for (int l = 0; l < leaves; ++l) {
                Task* leaf = project.createTask(summary, QString(), QString());
                leaf->setMode(Task::ModeAutomatic);
                leaf->setDuration(60 * (1 + int(random.bounded(16))));
                all.append(leaf);
            }
        }
        const QList<model::LagInfo> lags {
            model::LagInfo(model::LagInfo::FinishToStart, 0.0, model::LagInfo::UnitMinutes),
            model::LagInfo(model::LagInfo::FinishToStart, 1.0, model::LagInfo::UnitDays),
            model::LagInfo(model::LagInfo::StartToStart, 50.0, model::LagInfo::UnitPercent),
            model::LagInfo(model::LagInfo::FinishToFinish, 2.0, model::LagInfo::UnitHours),
            model::LagInfo(model::LagInfo::StartToFinish, 30.0, model::LagInfo::UnitMinutes),
        };
        domainActivities::TaskRelation& links = project.getTaskRelation();
        for (int i = 1; i < all.size(); ++i) {
            const int first = std::max(0, i - 1 - int(random.bounded(40)));
            const int second = std::max(0, i - 1 - int(random.bounded(40)));
            for (int from : {first, second == first ? std::max(0, first - 1) : second})
                links.addSuccessor(
                    all.at(from), all.at(i), lags.at(int(random.bounded(lags.size()))));
        }
        taskCount = all.size() + summaries;
    }

    domainActivities::ActivityProject project {nullptr};
    domainActivities::TaskModel* model;
    int taskCount = 0;
};

// The anchor: a plain forward and backward pass over the same network, in arrays, with the
// same link and calendar operations, then the same roll-up. It keeps no graph: the edges of
// each task are lists of indices, the order comes from in-degree counts.
class PlainSchedulePass
{
public:
    explicit PlainSchedulePass(domainActivities::ActivityProject& project)
        : m_project(project)
    {
    }

    void run(Task* root)
    {
        m_tasks.clear();
        m_index.clear();
        collect(root);
        const int n = int(m_tasks.size());
        m_in.assign(size_t(n), {});
        m_out.assign(size_t(n), {});
        QSet<quint64> joined;
        const auto addEdge = [&](Task* from, Task* to, const model::LagInfo& lag) {
            const int f = m_index.value(from);
            const int t = m_index.value(to);
            if (!joined.contains(quint64(f) << 32 | quint64(t))) {
                joined.insert(quint64(f) << 32 | quint64(t));
                m_in[size_t(t)].push_back({f, lag});
                m_out[size_t(f)].push_back({t, lag});
            }
        };
        for (Task* task : m_tasks) {
            QSet<domainActivities::TaskLink*> links;
            m_project.getTaskRelation().getSuccessorLinks(task, links);
            for (const domainActivities::TaskLink* link : qAsConst(links)) {
                Task* successor = link->getData().successor;
                if (isParentOf(task, successor) || isParentOf(successor, task))
                    continue;
                domainActivities::TaskSet targets;
                domainActivities::collectLeafTasks(successor, targets);
                for (Task* target : qAsConst(targets)) {
                    if (isManual(task) && isManual(target))
                        continue;
                    if (isManual(target))
                        addEdge(target, task, link->getData().lag());
                    else
                        addEdge(task, target, link->getData().lag());
                }
            }
            for (Task* child : task->getChildTasks())
                addEdge(child, task,
                    model::LagInfo(model::LagInfo::StartToStart, 0.0, model::LagInfo::UnitMinutes));
        }
        std::vector<int> degree(size_t(n), 0);
        std::vector<int> order;
        for (int i = 0; i < n; ++i) {
            degree[size_t(i)] = int(m_in[size_t(i)].size());
            if (degree[size_t(i)] == 0)
                order.push_back(i);
        }
        for (size_t k = 0; k < order.size(); ++k) {
            for (const Edge& edge : m_out[size_t(order[k])]) {
                if (--degree[size_t(edge.task)] == 0)
                    order.push_back(edge.task);
            }
        }
        for (int i : order)
            forward(i);
        for (auto it = order.crbegin(); it != order.crend(); ++it)
            backward(*it);
        basic::ErrorCode result;
        m_project.rollUpSummaryTasks(result, false);
    }

private:
    struct Edge
    {
        int task;
        model::LagInfo lag;
    };

    static bool isManual(const Task* task) { return task->getMode() == Task::ModeManual; }
    static bool isParentOf(const Task* candidate, const Task* task)
    {
        for (const Task* p = task->getParentTask(); p; p = p->getParentTask()) {
            if (p == candidate)
                return true;
        }
        return false;
    }

    void collect(Task* task)
    {
        m_index.insert(task, int(m_tasks.size()));
        m_tasks.push_back(task);
        for (Task* child : task->getChildTasks())
            collect(child);
    }

    domainActivities::Calendar* calendarOf(Task* task) const
    {
        return m_project.getCalendarModel().getCalendarForTask(task, true, nullptr);
    }

    void forward(int i)
    {
        Task* task = m_tasks[size_t(i)];
        domainActivities::Calendar* calendar = calendarOf(task);
        if (!calendar || isManual(task))
            return;
        if (task->isSummary()) {
            QDateTime start;
            QDateTime finish;
            m_project.computeSummarySpan(task, start, finish);
            return;
        }
        QDateTime date;
        for (const Edge& edge : m_in[size_t(i)]) {
            basic::ErrorCode linkResult;
            const QDateTime allowed
                = m_project.getLinkedStart(linkResult, m_tasks[size_t(edge.task)], task, edge.lag);
            if (linkResult.code == 1 && Task::isEarlier(date, allowed))
                date = allowed;
        }
        if (!date.isValid()) {
            date = task->getStart().isValid() ? task->getStart()
                                              : m_project.getSettings().getProjectStart();
        }
        const domainActivities::TaskRestrictions* restriction
            = m_project.getRestrictionsModel().getRestrictionForTask(task, nullptr);
        basic::ErrorCode ignored;
        if (restriction && restriction->getStartTime().isValid())
            date = calendar->applyStartTime(ignored, date, restriction->getStartTime());
        if (restriction && restriction->getStartDay() > 0)
            date = calendar->applyStartDay(
                ignored, date, restriction->getStartDay(), restriction->getStartTime());
        date = calendar->getNextWorkingTime(ignored, date);
        task->setStart(date);
        if (restriction && restriction->getFixedTime() >= 0)
            task->setFinish(date.addSecs(qint64(restriction->getFixedTime()) * 60));
        else
            task->setFinish(calendar->addWorkingMinutes(ignored, date, task->getDuration()));
    }

    void backward(int i)
    {
        Task* task = m_tasks[size_t(i)];
        domainActivities::Calendar* calendar = calendarOf(task);
        if (!calendar || isManual(task))
            return;
        QDateTime finish = task->getFinish();
        const domainActivities::TaskRestrictions* restriction
            = m_project.getRestrictionsModel().getRestrictionForTask(task, nullptr);
        basic::ErrorCode ignored;
        if (!m_out[size_t(i)].empty()) {
            for (const Edge& edge : m_out[size_t(i)]) {
                Task* successor = m_tasks[size_t(edge.task)];
                if (successor->isSummary() || successor->getMode() == Task::ModeAutomatic)
                    continue;
                basic::ErrorCode linkResult;
                const QDateTime allowed
                    = m_project.getLinkedFinish(linkResult, successor, task, edge.lag);
                if (linkResult.code == 1 && Task::isEarlier(finish, allowed))
                    finish = allowed;
            }
            if (!restriction || restriction->getFixedTime() < 0)
                finish = calendar->getPreviousWorkingTime(ignored, finish, task->getDuration());
        }
        if (finish == task->getFinish())
            return;
        task->setFinish(finish);
        if (restriction && restriction->getFixedTime() >= 0)
            task->setStart(finish.addSecs(-qint64(restriction->getFixedTime()) * 60));
        else
            task->setStart(calendar->subtractWorkingMinutes(ignored, finish, task->getDuration()));
    }

    domainActivities::ActivityProject& m_project;
    std::vector<Task*> m_tasks;
    QHash<Task*, int> m_index;
    std::vector<std::vector<Edge>> m_in;
    std::vector<std::vector<Edge>> m_out;
};

// Every task's start and finish, in tree order.
QVector<QPair<QDateTime, QDateTime>> datesBelow(Task* task)
{
    QVector<QPair<QDateTime, QDateTime>> dates {qMakePair(task->getStart(), task->getFinish())};
    for (Task* child : task->getChildTasks())
        dates += datesBelow(child);
    return dates;
}

void BM_CalculateSchedule(benchmark::State& state)
{
    const int summaries = int(state.range(0));
    GeneratedSchedule schedule(summaries, 100);
    state.counters["tasks"] = schedule.taskCount;
    state.counters["links"] = schedule.project.getTaskRelation().linkCount();
    for (auto _ : state) {
        basic::ErrorCode result;
        schedule.project.calculateSchedule(result, schedule.model->getRootTask(), false);
        if (result.code != 1)
            state.SkipWithError("the calculation failed");
    }
    state.SetItemsProcessed(state.iterations() * schedule.taskCount);
    // The same network through the anchor gives the same dates.
    GeneratedSchedule plain(summaries, 100);
    PlainSchedulePass(plain.project).run(plain.model->getRootTask());
    state.counters["sameAsPlainPass"]
        = datesBelow(schedule.model->getRootTask()) == datesBelow(plain.model->getRootTask()) ? 1
                                                                                              : 0;
}
BENCHMARK(BM_CalculateSchedule)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);

void BM_PlainSchedulePass(benchmark::State& state)
{
    GeneratedSchedule schedule(int(state.range(0)), 100);
    state.counters["tasks"] = schedule.taskCount;
    state.counters["links"] = schedule.project.getTaskRelation().linkCount();
    PlainSchedulePass pass(schedule.project);
    for (auto _ : state)
        pass.run(schedule.model->getRootTask());
    state.SetItemsProcessed(state.iterations() * schedule.taskCount);
}
BENCHMARK(BM_PlainSchedulePass)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);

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

// One date of the 4D simulation without drawing: decide every linked element's look, show and
// hide what changed and render the legend of the active tasks, as the schedule panel's pass
// does before its repaint. The argument is the step in hours: a day as the play loop steps, or
// a stride of almost a year that changes most of the model on every date.
void BM_SimulationStep(benchmark::State& state)
{
    application();
    SimulatedSchedule schedule;
    domainActivitiesGL::LegendPainter legend(&schedule.project);
    domainActivities::SimulationDecision decision(&schedule.project);
    decision.saveMaterials(*schedule.site.project);
    schedule.project.getVisualisationModel().updateMaterials();
    decision.prepare(schedule.tasks);
    const qint64 span = schedule.start.secsTo(schedule.finish);
    state.counters["tasks"] = schedule.tasks.size();
    state.counters["links"] = schedule.linkCount;
    qint64 step = 0;
    qint64 shown = 0;
    for (auto _ : state) {
        // Dates stride through the whole span so that every pass meets another state.
        const QDateTime date = schedule.start.addSecs((step++ * state.range(0) * 3600) % span);
        domainActivities::SimulationDecision::VisibleLists visible;
        decision.decide(schedule.tasks, date, visible);
        decision.applyVisibility(*schedule.site.project, visible);
        legend.setDate(date);
        shown += visible.finished.size() + visible.notStarted.size() + visible.mixed.size()
            + visible.active.size();
    }
    state.counters["shown"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimulationStep)->Arg(24)->Arg(7919)->Unit(benchmark::kMillisecond);

} // namespace
