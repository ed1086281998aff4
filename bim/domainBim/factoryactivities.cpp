/*
 * Builds a schedule's task model from file records and can take a failed import back. The model
 * stays outside the project while it is filled, but calendars go into the project's calendar model
 * at once. They are therefore noted in a list, which the discard walks together with the tasks of
 * the model to clean the shared project.
 */
#include "factoryactivities.h"

#include "importedproperty.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <model/domainmask.h>
#include <model/propertydata.h>

namespace domainBim {

FactoryActivities::FactoryActivities(domainActivities::ActivityProject* project)
    : project(project)
{
}

FactoryActivities::~FactoryActivities() = default;

domainActivities::TaskModel* FactoryActivities::createModel()
{
    const QString id = options.modelId.isEmpty() ? basic::createId() : options.modelId;
    model = new domainActivities::TaskModel(id, QString());
    if (!options.modelName.isEmpty())
        model->setName(options.modelName);
    return model;
}

::model::IProperty* FactoryActivities::createProperty(const ::model::zriPropertyData& record)
{
    if (!model)
        return nullptr;
    ::model::IProperty* property = createImportedProperty(record, ::model::DomainActivities);
    model->getRepository()->setProperty(record.objectId, property);
    return property;
}

void FactoryActivities::addImportedCalendar(domainActivities::Calendar* calendar)
{
    if (!calendar || !project)
        return;
    project->getCalendarModel().addCalendar(calendar);
    m_addedCalendars.append(calendar);
}

QString FactoryActivities::unusedCalendarId(const QString& id) const
{
    if (!project)
        return id;
    const domainActivities::CalendarModel& calendars = project->getCalendarModel();
    QString candidate = id;
    // The number is put behind the original identifier, not behind the last candidate: with "C1"
    // and "C1-2" taken, the answer is "C1-3", not "C1-2-3".
    for (int number = 2; calendars.findCalendar(candidate); ++number)
        candidate = id + QLatin1Char('-') + QString::number(number);
    return candidate;
}

QString FactoryActivities::uniqueTaskId(const QString& id)
{
    domainActivities::ActivityProject* const activities = project;
    // Identifiers are checked in two places: the repository of the model being built and, through
    // this test, the project, which does not know the new model yet. Without a project the
    // repository alone decides.
    return m_taskIds.unique(*model->getRepository(), id, [activities](const QString& known) {
        return activities && activities->findObject(known, nullptr);
    });
}

namespace {

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectTasks(domainActivities::Task* task, QList<domainActivities::Task*>& tasks)
{
    tasks.append(task);
    for (domainActivities::Task* child : task->getChildTasks())
        collectTasks(child, tasks);
}

} // namespace

void FactoryActivities::discardImport()
{
    if (project) {
        QList<domainActivities::Task*> tasks;
        if (model)
            collectTasks(model->getRootTask(), tasks);
        // The list holds bare pointers into the model, so links and calendar assignments must go
        // while the model still stands; it is deleted last.
        project->getTaskRelation().removeTasks(tasks);
        domainActivities::CalendarModel& calendars = project->getCalendarModel();
        calendars.removeTaskCalendars(tasks);
        for (domainActivities::Calendar* calendar : qAsConst(m_addedCalendars)) {
            basic::ErrorCode ignored;
            calendars.removeCalendar(ignored, calendar);
            delete calendar;
        }
    }
    // With the list empty and the model null, a second call finds nothing left to take back.
    m_addedCalendars.clear();
    delete model;
    model = nullptr;
}

} // namespace domainBim
