#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>

#include <basic/errorcode.h>
#include <model/relationlag.h>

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

} // namespace
