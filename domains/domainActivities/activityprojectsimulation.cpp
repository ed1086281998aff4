// The 4D queries of the activity project: which tasks run at a date, the span of the schedule
// and the colour of a task in the simulation.

#include "activityproject.h"

#include <basic/filenumbers.h>

#include "task.h"

#include <model/domainmask.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <domainGeometry3D/geometryproject.h>

#include <algorithm>

namespace domainActivities {

namespace {

// Stretches the span earliest to latest over one task. An invalid bound counts as not yet set and
// takes whatever comes, while an invalid start or finish never displaces a valid bound. A span of
// days 3 to 9 and a task of days 1 to 5 give days 1 to 9.
void widen(const QDateTime& start, const QDateTime& finish, QDateTime& earliest, QDateTime& latest)
{
    if (!earliest.isValid() || (start.isValid() && start < earliest))
        earliest = start;
    if (!latest.isValid() || (finish.isValid() && latest < finish))
        latest = finish;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectAllTasks(Task* task, QList<Task*>& tasks)
{
    // Adds each parent before its children. The task passed in is not added itself, so calls with
    // m_activitiesRoot leave the root out.
    const QList<Task*> children = task->getChildTasks();
    for (Task* child : children) {
        tasks.append(child);
        collectAllTasks(child, tasks);
    }
}

} // namespace

QDateTime ActivityProject::getTaskStart(Task* task)
{
    // The date is read from the property chosen in m_options, so it can differ from
    // Task::getStart(). Without that property the result is an invalid QDateTime, which marks the
    // task as undated.
    const model::PropertyTypeKey key = m_options.getStartProperty();
    const model::IProperty* value = getProperty(task, key.getName(), key.getDataType(), true, nullptr);
    return value ? value->getValue().toDateTime() : QDateTime();
}

QDateTime ActivityProject::getTaskFinish(Task* task)
{
    const model::PropertyTypeKey key = m_options.getFinishProperty();
    const model::IProperty* value = getProperty(task, key.getName(), key.getDataType(), true, nullptr);
    return value ? value->getValue().toDateTime() : QDateTime();
}

void ActivityProject::getStartFinishOfTasks(
    const QList<Task*>& tasks, QDateTime& start, QDateTime& finish)
{
    // Widens the values passed in instead of resetting them: pass invalid ones to get the span of
    // these tasks alone. An empty list leaves both unchanged.
    for (Task* task : tasks)
        widen(getTaskStart(task), getTaskFinish(task), start, finish);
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

void ActivityProject::getStartFinishOfObjects(
    const QList<model::Element*>& objects, QDateTime& start, QDateTime& finish, int kind)
{
    // Any kind other than Actual or Baseline falls back to the planned dates. They come from the
    // task itself, not from the properties chosen in m_options.
    const int dates = kind == Task::Actual || kind == Task::Baseline ? kind : Task::Planned;
    for (model::Element* object : objects) {
        if (auto* task = dynamic_cast<Task*>(object))
            widen(task->getStart(dates), task->getFinish(dates), start, finish);
    }
}

void ActivityProject::collectSimulatedTasks(QList<Task*>& tasks)
{
    QList<Task*> all;
    collectAllTasks(m_activitiesRoot, all);
    for (Task* task : qAsConst(all)) {
        if (m_options.getSimulateVisibleTasks() && isVisible(task) <= 0)
            continue;
        // A task needs both dates to be placed in time; dropping incomplete ones here spares the
        // classify methods a validity check.
        if (!getTaskStart(task).isValid() || !getTaskFinish(task).isValid())
            continue;
        tasks.append(task);
    }
}

void ActivityProject::collectSimulationTasks(QList<Task*>& tasks)
{
    // The list may already hold entries, so only the tasks added from this index on lose their
    // colours.
    const int first = tasks.size();
    collectSimulatedTasks(tasks);
    for (int i = first; i < tasks.size(); ++i) {
        tasks.at(i)->setTextColor(QColor());
        tasks.at(i)->setStateColor(QColor());
    }
}

void ActivityProject::clearTaskColors()
{
    QList<Task*> all;
    collectAllTasks(m_activitiesRoot, all);
    for (Task* task : qAsConst(all)) {
        task->setTextColor(QColor());
        task->setStateColor(QColor());
    }
}

void ActivityProject::sortTasksByDate(const QList<Task*>& tasks, const QDateTime& date,
    QList<Task*>& finished, QList<Task*>& active, QList<Task*>& prospective)
{
    for (Task* task : tasks) {
        // The finish is tested first. At day 10, a task of days 3 to 8 is finished, one of days 8
        // to 12 is active and one of days 12 to 15 is prospective.
        if (Task::isEarlier(getTaskFinish(task), date))
            finished.append(task);
        else if (!Task::isEarlier(date, getTaskStart(task)))
            active.append(task);
        else
            prospective.append(task);
    }
}

void ActivityProject::classifyTasksAt(const QDateTime& date, QList<Task*>& finished,
    QList<Task*>& active, QList<Task*>& prospective)
{
    QList<Task*> tasks;
    collectSimulatedTasks(tasks);
    sortTasksByDate(tasks, date, finished, active, prospective);
}

void ActivityProject::classifyTasksInInterval(const QDateTime& from, const QDateTime& to,
    QList<Task*>& before, QList<Task*>& within, QList<Task*>& after)
{
    QList<Task*> tasks;
    collectSimulatedTasks(tasks);
    for (Task* task : qAsConst(tasks)) {
        // Overlap is enough to be within: for an interval of days 10 to 20, tasks of days 8 to 12
        // and 5 to 25 both are, while one of days 3 to 8 is before.
        if (Task::isEarlier(getTaskFinish(task), from))
            before.append(task);
        else if (Task::isEarlier(to, getTaskStart(task)))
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

numerics::FunctionLinearSegments ActivityProject::calculateValuesOverTime(
    const ValueOverTimeRequest& request, QVector<double>& perDay, int kind,
    const std::function<void(double)>& progress)
{
    if (progress)
        progress(0.0);
    QHash<QString, model::PropertyTypeKey> ownKeys;
    getPropertyTypes(getSupportedDomainMask(), ownKeys);
    // Chosen once for all tasks: a key the activity project knows is read from the task, any other
    // is summed over the geometry elements linked to it.
    const bool ownKey = ownKeys.contains(request.key.toString());
    const QSet<QString> aggregates {QStringLiteral("=SUM"), QStringLiteral("=SUM_INH"),
        QStringLiteral("=AVG"), QStringLiteral("=AVG_INH"), QStringLiteral("=MINMAX"),
        QStringLiteral("=MINMAX_INH")};
    const qint64 days = request.startDay.daysTo(request.endDay);
    // Both end days count, so a difference of 4 gives five entries. An end before the start leaves
    // perDay empty, and the range checks below then prevent any write.
    perDay.fill(0.0, days >= 0 ? int(days) + 1 : 0);
    numerics::FunctionLinearSegments cumulative;
    QList<Task*> tasks;
    collectAllTasks(m_activitiesRoot, tasks);
    for (int n = 0; n < tasks.size(); ++n) {
        Task* task = tasks.at(n);
        if (request.visibleTasksOnly && isVisible(task) <= 0)
            continue;
        if (!calendarOf(task))
            continue;
        const QDateTime start = task->getStart(kind);
        const QDateTime finish = task->getFinish(kind);
        // Tasks that finished before startDay stay in, because the cumulative curve has to carry
        // their value already.
        if (!start.isValid() || !finish.isValid() || request.endDay < start.date())
            continue;
        if (progress)
            progress(double(n) / tasks.size());
        double value = 0.0;
        if (ownKey) {
            value = basic::plainNumber(getPropertyValue(
                task, request.key, true, request.checkInherited, nullptr, false, aggregates));
        } else if (m_linkedProject) {
            QSet<model::IObject*> linked;
            getLinkSet()->getLinkedObjects(task, linked);
            for (model::IObject* object : qAsConst(linked)) {
                auto* element = dynamic_cast<model::Element*>(object);
                if (!element || element->getType() != model::DomainGeometry)
                    continue;
                const QVariant part = m_linkedProject->getPropertyValue(
                    element, request.key, true, request.checkInherited, nullptr, false, aggregates);
                if (part.isValid())
                    value += basic::plainNumber(part);
            }
        }
        const qint64 s = request.startDay.daysTo(start.date());
        const qint64 f = request.startDay.daysTo(finish.date());
        // Positions are days from startDay. With s = 2, f = 4, days = 10 and value 6 the points
        // are (1, 0), (4, 6) and (10, 6): the curve climbs during the task, then holds its value
        // to the end of the range.
        numerics::FunctionLinearSegments curve;
        if (s < f)
            curve.addPoint(double(s - 1), 0.0);
        curve.addPoint(double(f), value);
        if (f < days)
            curve.addPoint(double(days), value);
        cumulative += curve;
        const int duration = task->getDuration(kind);
        // Without a duration there is nothing to spread, and the division below would be by zero,
        // so the whole value falls on the start day if that is in range.
        if (duration < 1) {
            if (s >= 0 && s <= days)
                perDay[int(s)] += value;
            continue;
        }
        // The loop is clamped to the indexes of perDay, but shares still refer to the full
        // duration, so a task cut off by the range adds only part of its value. With 480 working
        // minutes, duration 960 and value 10, the day gets 5.
        for (qint64 day = std::max<qint64>(s, 0); day <= std::min(f, days); ++day) {
            const int minutes = getWorkingMinutesOnDay(
                int(request.startDay.addDays(day).toJulianDay()), kind, task);
            perDay[int(day)] += minutes * value / duration;
        }
    }
    if (progress)
        progress(1.0);
    return cumulative;
}

} // namespace domainActivities
