#pragma once

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <model/property.h>
#include <model/repository.h>

#include <QString>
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

} // namespace scheduleImportTest
