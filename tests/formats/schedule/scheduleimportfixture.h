#pragma once

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <model/property.h>
#include <model/repository.h>

#include <QString>
#include <QStringList>
#include <QVariant>

namespace scheduleImportTest {

// The value of a task's property as text; "<none>" when the task has no such property.
inline QString valueOf(
    domainActivities::TaskModel* model, const QString& id, const QString& name, int dataType)
{
    const model::IProperty* property
        = model ? model->getRepository()->getProperty(id, name, dataType) : nullptr;
    return property ? property->getValue().toString() : QStringLiteral("<none>");
}

inline domainActivities::Task* taskOf(domainActivities::TaskModel* model, const QString& id)
{
    return model ? dynamic_cast<domainActivities::Task*>(model->getRepository()->getObject(id))
                 : nullptr;
}

// "08:00-12:00 13:00-17:00"; "-" for a day without working time.
inline QString spansText(const domainActivities::CalendarDay* day)
{
    if (!day)
        return QStringLiteral("<no day>");
    QStringList parts;
    for (const domainActivities::TimeSpan& span : day->getTimeSpans())
        parts << span.getFrom().toString(QStringLiteral("HH:mm")) + QLatin1Char('-')
                + span.getTo().toString(QStringLiteral("HH:mm"));
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(' '));
}

// The names of the children of a task, as "a(b,c),d".
inline QString treeText(const domainActivities::Task* task)
{
    QStringList parts;
    for (const domainActivities::Task* child : task->getChildTasks()) {
        const QString below = treeText(child);
        parts << (below.isEmpty() ? child->getName() : child->getName() + '(' + below + ')');
    }
    return parts.join(QLatin1Char(','));
}

// The tasks of the schedule's tree that its repository does not hold under their own
// identifiers, as "name [id]": a task another one has displaced. Empty when every task is held.
inline QStringList unregisteredTasks(
    const domainActivities::Task* task, const model::Repository* repository)
{
    QStringList lost;
    for (const domainActivities::Task* child : task->getChildTasks()) {
        if (repository->getObject(child->getID()) != child)
            lost << QStringLiteral("%1 [%2]").arg(child->getName(), child->getID());
        lost << unregisteredTasks(child, repository);
    }
    return lost;
}

inline QStringList unregisteredTasks(domainActivities::TaskModel* model)
{
    return unregisteredTasks(model->getRootTask(), model->getRepository());
}

} // namespace scheduleImportTest
