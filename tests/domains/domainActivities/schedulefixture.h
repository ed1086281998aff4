/*
 * Gives schedule tests a project that starts on Monday 2026-03-02 at 08:00, with short ways to add
 * tasks and to write times of that year.
 */
#pragma once

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <QDateTime>

// A project with one schedule; its tasks are made through the project and are automatically
// planned unless told otherwise.
struct ScheduleProjectFixture
{
    ScheduleProjectFixture()
        : model(new domainActivities::TaskModel(QStringLiteral("s1"), QStringLiteral("Schedule")))
    {
        project.addModel(model);
        project.getSettings().setProjectStart(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    }

    domainActivities::Task* root() const { return model->getRootTask(); }

    domainActivities::Task* add(domainActivities::Task* parent, const QString& name,
        int durationMinutes, int mode = domainActivities::Task::ModeAutomatic)
    {
        domainActivities::Task* task = project.createTask(parent ? parent : root(), name, name);
        // createTask hands the parent's dates down, so both are cleared here; the task starts out
        // with its duration and mode alone.
        task->setStart(QDateTime());
        task->setFinish(QDateTime());
        task->setDuration(durationMinutes);
        task->setMode(mode);
        return task;
    }

    // Constructed before the constructor's body adds the model to it; the project deletes a model
    // that it still holds.
    domainActivities::ActivityProject project {nullptr};
    domainActivities::TaskModel* model;
};

inline QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}
