#pragma once

#include <domainBim/importoptions.h>
#include <model/fileobjectids.h>

#include <QList>
#include <QString>

namespace domainActivities {
class ActivityProject;
class Calendar;
class TaskModel;
} // namespace domainActivities

namespace model {
class IProperty;
struct zriPropertyData;
} // namespace model

namespace domainBim {

// The base of the schedule importers' factories: it holds the task model being built and turns
// the property records of the readers into values of that model. The importer takes the
// finished model out and adds it to the project; the factory never deletes it.
class FactoryActivities
{
public:
    explicit FactoryActivities(domainActivities::ActivityProject* project);
    FactoryActivities(const FactoryActivities&) = delete;
    FactoryActivities& operator=(const FactoryActivities&) = delete;
    virtual ~FactoryActivities();

    // A new task model, identified by the options' model identifier (a new one when empty) and
    // named by their model name when that is set. It is not added to the project.
    virtual domainActivities::TaskModel* createModel();
    // The record's value stored for its object in the model's repository, replacing a value of
    // the same type; null, creating nothing, while there is no model.
    virtual ::model::IProperty* createProperty(const ::model::zriPropertyData& record);

    // Adds the calendar to the activity project's calendar model, which owns it from then on,
    // and remembers it as one of this import's, so that discardImport can take it out again.
    // Nothing happens without a calendar or without a project.
    void addImportedCalendar(domainActivities::Calendar* calendar);
    // The identifier itself when no calendar of the project bears it, else the identifier
    // followed by "-2", "-3" ... up to the first that no calendar bears: a second import of
    // the same file gets calendars of its own.
    QString unusedCalendarId(const QString& id) const;
    // The identifier for a task the file names `id` (model::FileObjectIds): `id` while no task of
    // the model being built or of the project holds it, else `id` numbered. Needs the model.
    QString uniqueTaskId(const QString& id);
    // Takes back what a failed import has put into the activity project: the links and the
    // calendar assignments of the model's tasks and the calendars added through
    // addImportedCalendar (with their assignments); then deletes the model. Afterwards the
    // factory has no model, and the project is as it was before the import.
    void discardImport();

    // The schedule being built; not owned. Inside the class the namespace is written
    // "::model", as this field bears its name.
    domainActivities::TaskModel* model = nullptr;
    domainActivities::ActivityProject* project;
    ImportOptions options;

private:
    QList<domainActivities::Calendar*> m_addedCalendars;
    ::model::FileObjectIds m_taskIds;
};

} // namespace domainBim
