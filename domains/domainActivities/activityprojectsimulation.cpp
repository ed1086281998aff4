// The 4D queries of the activity project: which tasks run at a date, the span of the schedule
// and the colour of a task in the simulation.

#include "activityproject.h"

#include "task.h"

#include <model/property.h>

namespace domainActivities {

namespace {

void widen(const QDateTime& start, const QDateTime& finish, QDateTime& earliest, QDateTime& latest)
{
    if (!earliest.isValid() || (start.isValid() && start < earliest))
        earliest = start;
    if (!latest.isValid() || (finish.isValid() && latest < finish))
        latest = finish;
}

void collectAllTasks(Task* task, QList<Task*>& tasks)
{
    const QList<Task*> children = task->getChildTasks();
    for (Task* child : children) {
        tasks.append(child);
        collectAllTasks(child, tasks);
    }
}

} // namespace

QDateTime ActivityProject::getSimulationStart(Task* task)
{
    const model::PropertyTypeKey key = m_options.getStartProperty();
    const model::IProperty* value = getProperty(task, key.getName(), key.getDataType(), true, nullptr);
    return value ? value->getValue().toDateTime() : QDateTime();
}

QDateTime ActivityProject::getSimulationFinish(Task* task)
{
    const model::PropertyTypeKey key = m_options.getFinishProperty();
    const model::IProperty* value = getProperty(task, key.getName(), key.getDataType(), true, nullptr);
    return value ? value->getValue().toDateTime() : QDateTime();
}

void ActivityProject::getStartFinishOfTasks(
    const QList<Task*>& tasks, QDateTime& start, QDateTime& finish)
{
    for (Task* task : tasks)
        widen(getSimulationStart(task), getSimulationFinish(task), start, finish);
}

void ActivityProject::getProjectStartFinish(QDateTime& start, QDateTime& finish)
{
    QList<Task*> tasks;
    collectAllTasks(m_activitiesRoot, tasks);
    getStartFinishOfTasks(tasks, start, finish);
}

void ActivityProject::getVisibleProjectStartFinish(QDateTime& start, QDateTime& finish)
{
    QList<Task*> tasks;
    collectAllTasks(m_activitiesRoot, tasks);
    QList<Task*> visible;
    for (Task* task : qAsConst(tasks)) {
        if (isVisible(task) > 0)
            visible.append(task);
    }
    getStartFinishOfTasks(visible, start, finish);
}

void ActivityProject::getStartFinishByKind(
    const QList<model::Element*>& objects, QDateTime& start, QDateTime& finish, int kind)
{
    const int dates = kind == Task::Actual || kind == Task::Baseline ? kind : Task::Planned;
    for (model::Element* object : objects) {
        if (auto* task = dynamic_cast<Task*>(object))
            widen(task->getStart(dates), task->getFinish(dates), start, finish);
    }
}

void ActivityProject::getSimulationTasks(QList<Task*>& tasks)
{
    QList<Task*> all;
    collectAllTasks(m_activitiesRoot, all);
    for (Task* task : qAsConst(all)) {
        if (m_options.getSimulateVisibleTasks() && isVisible(task) <= 0)
            continue;
        if (!getSimulationStart(task).isValid() || !getSimulationFinish(task).isValid())
            continue;
        task->setTextColor(QColor());
        task->setStateColor(QColor());
        tasks.append(task);
    }
}

void ActivityProject::classifyTasks(const QList<Task*>& tasks, const QDateTime& date,
    QList<Task*>& finished, QList<Task*>& active, QList<Task*>& prospective)
{
    for (Task* task : tasks) {
        if (Task::isEarlier(getSimulationFinish(task), date))
            finished.append(task);
        else if (!Task::isEarlier(date, getSimulationStart(task)))
            active.append(task);
        else
            prospective.append(task);
    }
}

void ActivityProject::classifyTasksAt(const QDateTime& date, QList<Task*>& finished,
    QList<Task*>& active, QList<Task*>& prospective)
{
    QList<Task*> tasks;
    getSimulationTasks(tasks);
    classifyTasks(tasks, date, finished, active, prospective);
}

void ActivityProject::classifyTasksInInterval(const QDateTime& from, const QDateTime& to,
    QList<Task*>& before, QList<Task*>& within, QList<Task*>& after)
{
    QList<Task*> tasks;
    getSimulationTasks(tasks);
    for (Task* task : qAsConst(tasks)) {
        if (Task::isEarlier(getSimulationFinish(task), from))
            before.append(task);
        else if (Task::isEarlier(to, getSimulationStart(task)))
            after.append(task);
        else
            within.append(task);
    }
}

QColor ActivityProject::getTaskColorAt(Task* task, const QDateTime& date)
{
    TaskVisualisation* style = m_visualisations.getTaskVisualisation(task, true, nullptr);
    return style ? style->getColorAtDate(this, task, date) : QColor();
}

} // namespace domainActivities
