#pragma once

#include <basic/progress.h>

#include <QList>

namespace basic {
class ErrorCode;
}

namespace domainActivities {

class Task;
class TaskModel;

// The tools through which the schedule domain updates its tasks from the rest of the project
// (the building structure, the process components). The activity project holds one, set by
// the object that implements it; the project does not own it.
class IActivityTools : public basic::IProgressDelegate
{
public:
    IActivityTools() = default;
    IActivityTools(const IActivityTools&) = delete;
    IActivityTools& operator=(const IActivityTools&) = delete;
    ~IActivityTools() override;

    // Regenerates the schedule of every model from the process components and the building
    // structure its root task names. Result (1, "") or the last model's failure.
    virtual void updateTimeSchedule(basic::ErrorCode& result, const QList<TaskModel*>& models) = 0;
    // Copies the data of each task's process component onto the task; the result stays reset
    // (code 0) unless the update could not run.
    virtual void updateTasksFromProcessComponents(
        basic::ErrorCode& result, const QList<Task*>& tasks)
        = 0;
    // Sets each process component's rate to the mean actual production rate of its tasks and
    // answers how many components changed; result code 1.
    virtual int updateProcessComponentsFromTasks(
        basic::ErrorCode& result, const QList<Task*>& tasks)
        = 0;
    // Shows exactly the process components the tasks were made from.
    virtual void showProcessComponents(const QList<Task*>& tasks) = 0;
};

} // namespace domainActivities
