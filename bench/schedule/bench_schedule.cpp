#include "../../tests/scene/projectfixtures.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/simulationdecision.h>
#include <domainActivities/taskvisualisationmodel.h>
#include <domainActivitiesGui/legendpainter.h>
#include <model/objectlinks.h>
#include <domainActivities/calendar.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>

#include <basic/errorcode.h>
#include <model/relationlag.h>

#include <QApplication>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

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
                links.addSuccessor(all.at(from), all.at(i), lags.at(int(random.bounded(lags.size()))));
        }
        taskCount = all.size() + summaries;
    }

    domainActivities::ActivityProject project {nullptr};
    domainActivities::TaskModel* model;
    int taskCount = 0;
};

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
}
BENCHMARK(BM_CalculateSchedule)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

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
                links->addLink(leaves.at((i + 4500) % leaves.size()), cubes.at(i), QString(), stamp);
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
