// The calendar, the tasks, their dependencies and fields of an MS Project import.

#include "datampp.h"

#include <domainActivities/activityexchange.h>
#include <domainActivities/activityproject.h>
#include <domainActivities/automationobject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>

#include <basic/errorcode.h>
#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/propertydata.h>
#include <model/relationlag.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QFileInfo>

#include <memory>

namespace datamodelMpp {

using domainActivities::AutomationObject;
using domainActivities::CalendarDay;
using domainActivities::Task;
using domainActivities::TimeSpan;

namespace {

// Shift times can arrive as text or as a time value. Text that does not fit the pattern gives an
// invalid time.
QTime shiftTime(const QVariant& value)
{
    if (value.type() == QVariant::String)
        return QTime::fromString(value.toString(), QStringLiteral("hh:mm"));
    return value.toTime();
}

// The next occurrence of an exception of the type; invalid for a type without a step.
QDate nextOccurrence(const QDate& date, int type, int period)
{
    switch (type) {
    case 1:
        return date.addDays(1);
    case 2:
    case 3:
    case 4:
    case 5:
        // Qt moves 29 February to 28 February when the target year has no such day, and later
        // steps then continue from the 28th.
        return date.addYears(1);
    case 6:
        return date.addDays(7);
    case 7:
        // A period of zero or less would keep the date in place and the caller's loop running; the
        // invalid date ends it instead.
        return period > 0 ? date.addDays(period) : QDate();
    default:
        return QDate();
    }
}

// The lag of a dependency as the MS Project XML reader keeps the same link: a lag in working
// time in working minutes, which the schedule counts on the successor's calendar, so that a
// working day keeps the program's length (working hours as hours where they are whole tenths
// of an hour); a lag in elapsed time in its unit when it is a whole number of them, else in
// minutes.
model::LagInfo dependencyLag(
    int linkType, int lagMinutes, int lagType, const domainActivities::ProgramWorkingTime& time)
{
    model::LagInfo lag = domainActivities::lagFromMsProject(linkType, lagMinutes, lagType, time);
    const double perUnit = model::LagInfo::minutesPerUnit(lag.unit);
    // A percentage has no fixed length in minutes, so it is returned as converted, as is a unit
    // without a length.
    if (lag.unit == model::LagInfo::UnitPercent || perUnit <= 0.0)
        return lag;
    // Working time keeps its unit only for hours in steps of 6 minutes: 90 minutes stay 1.5 hours,
    // 100 become minutes, and a lag in working days becomes minutes too. Elapsed time needs an
    // exact multiple: with a unit of 1440 minutes, 2880 keeps the unit and 2000 is stored as 2000
    // minutes.
    const bool whole = lag.workingTime
        ? lag.unit == model::LagInfo::UnitHours && lagMinutes % 6 == 0
        : lagMinutes % int(perUnit) == 0;
    // Value and unit change together; the rest of the lag, including its working-time flag, stays
    // as converted.
    if (!whole) {
        lag.value = lagMinutes;
        lag.unit = model::LagInfo::UnitMinutes;
    }
    return lag;
}

} // namespace

// Serves calendar exceptions and weekdays alike, since both offer Shift1 to Shift5. Spans are
// added to what the day already holds, so a caller that wants to replace them clears the day
// first.
void DataMpp::readShifts(AutomationObject* owner, CalendarDay& day)
{
    for (int k = 1; k <= 5; ++k) {
        std::unique_ptr<AutomationObject> shift(
            owner->querySubObject(QStringLiteral("Shift%1").arg(k)));
        if (!shift)
            continue;
        const TimeSpan span(shiftTime(shift->readProperty(QStringLiteral("Start"))),
            shiftTime(shift->readProperty(QStringLiteral("Finish"))));
        // Unused shifts yield no valid span and are left out; a day without any valid shift
        // receives no working time from here.
        if (span.isValid())
            day.addTimeSpan(span);
    }
}

// Needs the factory's model and project as well as workingTime, so importFile calls it after
// createRootTask. The calendar is filled completely before it is handed to the factory.
void DataMpp::readCalendar(AutomationObject* source)
{
    if (!source)
        return;
    progressMessage(tr("Reading calendar data ..."));
    auto* calendar = new domainActivities::Calendar(
        factory->unusedCalendarId(source->readProperty(QStringLiteral("Guid")).toString()));
    calendar->setName(source->readProperty(QStringLiteral("Name")).toString());
    calendar->setComment(
        tr("Imported from MS Project [%1]")
            .arg(QFileInfo(factory->model->getMetaData().getSourceFileName()).fileName()));
    calendar->setHoursPerDay(workingTime.hoursPerDay);
    calendar->setDaysPerMonth(workingTime.daysPerMonth);

    std::unique_ptr<AutomationObject> exceptions(
        source->querySubObject(QStringLiteral("Exceptions")));
    // A missing collection counts as empty, so the loop below is skipped and the weekdays are
    // still read.
    const int exceptionCount
        = exceptions ? basic::plainInteger(exceptions->readProperty(QStringLiteral("Count"))) : 0;
    // Automation collections are numbered from 1 and include the last index.
    for (int i = 1; i <= exceptionCount; ++i) {
        std::unique_ptr<AutomationObject> exception(
            exceptions->querySubObject(QStringLiteral("Item(QVariant)"), {i}));
        if (!exception)
            continue;
        const QString name = exception->readProperty(QStringLiteral("Name")).toString();
        const int type = basic::plainInteger(exception->readProperty(QStringLiteral("Type")));
        const int period = basic::plainInteger(exception->readProperty(QStringLiteral("Period")));
        QDate date = exception->readProperty(QStringLiteral("Start")).toDateTime().date();
        const QDate last = exception->readProperty(QStringLiteral("Finish")).toDateTime().date();
        // A recurring exception is spread out into one calendar day per occurrence, Finish
        // included. Type 6 from the 2nd to the 20th of a month gives the 2nd, 9th and 16th. An
        // invalid Finish sorts before valid dates, so no day is added.
        for (int n = 1; date.isValid() && date <= last; ++n) {
            const QDate next = nextOccurrence(date, type, period);
            // An unknown type adds no day at all. A known type whose next date is invalid, such as
            // type 7 with period 0, still adds its first day before the loop ends.
            if (type < 1 || type > 7)
                break;
            auto* day = new CalendarDay;
            // Later occurrences are numbered from 2, as in "Holiday (2)", except for types 2 and
            // 3, which repeat the plain name.
            day->setComment(
                n == 1 || type == 2 || type == 3 ? name : name + QStringLiteral(" (%1)").arg(n));
            day->setDate(date);
            readShifts(exception.get(), *day);
            calendar->addCalendarDay(day);
            date = next;
        }
    }

    std::unique_ptr<AutomationObject> weekDays(source->querySubObject(QStringLiteral("WeekDays")));
    const int weekDayCount
        = weekDays ? basic::plainInteger(weekDays->readProperty(QStringLiteral("Count"))) : 0;
    for (int i = 1; i <= weekDayCount; ++i) {
        std::unique_ptr<AutomationObject> weekDay(
            weekDays->querySubObject(QStringLiteral("Item(QVariant)"), {i}));
        if (!weekDay)
            continue;
        const int index = basic::plainInteger(weekDay->readProperty(QStringLiteral("Index")));
        if (index > 7)
            continue;
        // Shifts the program's numbering, which starts at 1, to the calendar's, which starts at 0,
        // and moves the first day to the end: 1 becomes 6, 2 becomes 0 and 7 becomes 5.
        CalendarDay* target = calendar->getWeekDay(index <= 1 ? 6 : index - 2);
        if (!target)
            continue;
        // Clearing comes before the Working test, so a day off ends up without spans and a working
        // day holds just the program's shifts, not those the calendar came with.
        target->clearTimeSpans();
        if (weekDay->readProperty(QStringLiteral("Working")).toBool())
            readShifts(weekDay.get(), *target);
    }

    factory->addImportedCalendar(calendar);
    // Set on the root task, the calendar applies to the project as a whole rather than to a single
    // task.
    factory->project->getCalendarModel().setTaskCalendar(factory->model->getRootTask(), calendar);
}

// Builds the id from the task's own properties alone, so a task reached through a dependency's
// From or To gives the same text as the one reached through the task list; createLinks depends on
// that. With the prefix "Plan::" and unique id 17 it is "Plan::17".
QString DataMpp::taskIdentifier(AutomationObject* task) const
{
    const QString guid = task->readProperty(QStringLiteral("Guid")).toString();
    if (!guid.isEmpty() && factory->options.useGuid)
        return guid;
    return m_idPrefix + task->readProperty(QStringLiteral("UniqueID")).toString().trimmed();
}

// Handles a task in one pass: it notes the dependencies for createLinks, creates the task, enters
// it in the repository, attaches its fields and finally hangs it under its parent.
void DataMpp::readTasks(AutomationObject* tasks, Task* root)
{
    const int count = basic::plainInteger(tasks->readProperty(QStringLiteral("Count")));
    qDebug("Reading %d tasks ...", count);
    model::Repository* repository = factory->model->getRepository();
    const domainActivities::ProgramWorkingTime& time = workingTime;
    for (int i = 1; i <= count; ++i) {
        progressMessage(tr("Loading task %1/%2 ...").arg(i).arg(count));
        std::unique_ptr<AutomationObject> msTask(
            tasks->querySubObject(QStringLiteral("Item(QVariant)"), {i}));
        // Blank rows of a project are counted but have no task object.
        if (!msTask)
            continue;
        const QString uniqueId
            = msTask->readProperty(QStringLiteral("UniqueID")).toString().trimmed();
        const QString guid = msTask->readProperty(QStringLiteral("Guid")).toString();
        // ID is the row number, which changes when rows are moved, so it becomes the task's
        // number; the identifier is built from the lasting Guid or UniqueID.
        const int number = basic::plainInteger(msTask->readProperty(QStringLiteral("ID")));
        const QString id = factory->uniqueTaskId(taskIdentifier(msTask.get()));
        auto* task = new Task(nullptr, id, QString());

        const auto text = [&msTask](const char* name) {
            return msTask->readProperty(QString::fromLatin1(name)).toString().trimmed();
        };
        const auto dateTime = [&msTask](const char* name) {
            return msTask->readProperty(QString::fromLatin1(name)).toDateTime();
        };
        // Durations come in minutes, and a fraction is cut off: 90.5 becomes 90.
        const auto minutes = [&msTask](const char* name) {
            return int(basic::plainFloat(msTask->readProperty(QString::fromLatin1(name))));
        };
        const QString outline = text("OutlineNumber");

        std::unique_ptr<AutomationObject> dependencies(
            msTask->querySubObject(QStringLiteral("TaskDependencies")));
        const int dependencyCount = dependencies
            ? basic::plainInteger(dependencies->readProperty(QStringLiteral("Count")))
            : 0;
        for (int j = 1; j <= dependencyCount; ++j) {
            std::unique_ptr<AutomationObject> dependency(
                dependencies->querySubObject(QStringLiteral("Item(QVariant)"), {j}));
            if (!dependency)
                continue;
            std::unique_ptr<AutomationObject> from(
                dependency->querySubObject(QStringLiteral("From")));
            std::unique_ptr<AutomationObject> to(dependency->querySubObject(QStringLiteral("To")));
            if (!from || !to)
                continue;
            // Ends are noted as ids, not as task pointers, because the other task may not have
            // been created yet.
            const QPair<QString, QString> pair(
                taskIdentifier(from.get()), taskIdentifier(to.get()));
            // The program lists a dependency at both of its tasks, so the second sighting is
            // dropped. The pair is ordered from predecessor to successor, so the opposite
            // direction would be a different key.
            if (m_links.contains(pair))
                continue;
            const QVariant lagValue = dependency->readProperty(QStringLiteral("Lag"));
            bool ok = false;
            int lag = basic::plainInteger(lagValue, &ok);
            // An unreadable lag does not lose the dependency; it is kept with a lag of 0.
            if (!ok) {
                qDebug("WARNING: lag is not a number: %s", qPrintable(lagValue.toString()));
                lag = 0;
            }
            const QVariant typeValue = dependency->readProperty(QStringLiteral("LagType"));
            int lagType = basic::plainInteger(typeValue, &ok);
            if (!ok) {
                qDebug("WARNING: lag type is not a number: %s", qPrintable(typeValue.toString()));
                lagType = 0;
            }
            // The program counts link types from 0, and the conversion is given them counted from
            // 1: Type 1 is passed on as 2.
            const int linkType
                = basic::plainInteger(dependency->readProperty(QStringLiteral("Type"))) + 1;
            m_links.insert(pair, dependencyLag(linkType, lag, lagType, time));
            // The hash has no dependable order, so this list keeps the order of first sighting for
            // createLinks.
            m_linkOrder << pair;
        }

        task->setNumber(number);
        task->setWbs(text("WBS"));
        task->setName(text("Name"));
        basic::ErrorCode modeResult;
        factory->project->setTaskMode(
            modeResult, task, msTask->readProperty(QStringLiteral("Manual")).toBool() ? 1 : 2);
        // A date that is not set does not convert and is passed on as an invalid date-time.
        task->setStart(dateTime("Start"));
        task->setFinish(dateTime("Finish"));
        task->setDuration(minutes("Duration"));
        task->setActualStart(dateTime("ActualStart"));
        task->setActualFinish(dateTime("ActualFinish"));
        task->setActualDuration(minutes("ActualDuration"));
        task->setBaselineStart(dateTime("BaselineStart"));
        task->setBaselineFinish(dateTime("BaselineFinish"));
        task->setBaselineDuration(minutes("BaselineDuration"));
        // The task enters the repository before properties are set under its id, and createLinks
        // later finds it there by that id.
        model::addFileObject(*repository, task);

        // Guid and UniqueID are stored as properties whichever of them formed the id, so the task
        // can still be matched with its source.
        if (!guid.isEmpty())
            repository->setProperty(id,
                model::PropertyType::createTypedProperty(QStringLiteral("Guid"), model::DataTypeID,
                    model::DomainActivities, QString(), false, guid));
        if (!uniqueId.isEmpty())
            repository->setProperty(id,
                model::PropertyType::createTypedProperty(QStringLiteral("UniqueID"),
                    model::DataTypeInt, model::DomainActivities, QString(), false, uniqueId));
        readTaskFields(msTask.get(), id);

        // Registered for the tasks that follow. The parent search works because the program lists
        // a summary task before its subtasks.
        m_outline.insert(outline, task);
        Task* parent = root;
        // A dot takes precedence: "A-1.2" is cut at the dot and leads to "A-1", while "1-2" is cut
        // at the hyphen.
        const QChar separator
            = outline.contains(QLatin1Char('.')) ? QLatin1Char('.') : QLatin1Char('-');
        if (outline.contains(separator)) {
            QString rest = outline;
            Task* found = nullptr;
            // Cuts the outline number from the right until a known task is found: "1.2.3" tries
            // "1.2", then "1". A missing level thus hangs the task under its nearest known
            // ancestor, and with none found it stays under the root.
            while (!found && rest.contains(separator)) {
                rest = rest.left(rest.lastIndexOf(separator));
                found = m_outline.value(rest);
            }
            if (found)
                parent = found;
        }
        parent->addChild(task, true);
    }
}

// Stores the configured fields of one task as properties. The continue statements inside the
// switch skip to the next field, so a value that is dropped leaves no property behind.
void DataMpp::readTaskFields(AutomationObject* msTask, const QString& id)
{
    for (const model::PropertyType& entry : qAsConst(fieldConfiguration)) {
        const QVariant value
            = msTask->readProperty(QString::fromLatin1(entry.getName().toLatin1()));
        if (value.isNull() || value.toString().isEmpty() || value.toString() == QLatin1String("NV"))
            continue;
        QString userName;
        // Asks the program whether the field was given a name of the user's own; without a
        // positive constant there is no lookup and the field keeps its plain name.
        const int constant = basic::plainInteger(m_application->dynamicCall(
            QStringLiteral("FieldNameToFieldConstant(QString)"), {entry.getName()}));
        if (constant > 0)
            userName
                = m_application
                      ->dynamicCall(QStringLiteral("CustomFieldGetName(PjCustomField)"), {constant})
                      .toString();
        int dataType = entry.getDataType();
        // A configured type of 0 leaves the choice to the value: the type follows the variant, and
        // kinds not listed become text.
        if (dataType == 0) {
            switch (value.type()) {
            case QVariant::Bool:
                dataType = model::DataTypeBoolean;
                break;
            case QVariant::Int:
                dataType = model::DataTypeInt;
                break;
            case QVariant::LongLong:
                dataType = model::DataTypeLong;
                break;
            case QVariant::Double:
                dataType = model::DataTypeDouble;
                break;
            case QVariant::Date:
                dataType = model::DataTypeDate;
                break;
            case QVariant::DateTime:
                dataType = model::DataTypeDateTime;
                break;
            case QVariant::Url:
                dataType = model::DataTypeAnyURI;
                break;
            default:
                dataType = model::DataTypeString;
                break;
            }
        }
        QVariant converted;
        bool ok = false;
        switch (dataType) {
        case model::DataTypeDouble:
        case model::DataTypeFloat: {
            const double number = basic::plainNumber(value, &ok);
            // Zero is treated like an unset number, so a Number1 or PercentComplete of 0 creates
            // no property.
            if (!ok || number == 0.0)
                continue;
            converted = number;
            break;
        }
        case model::DataTypeInt:
        case model::DataTypeLong: {
            const int number = basic::plainInteger(value, &ok);
            if (!ok || number == 0)
                continue;
            converted = number;
            break;
        }
        case model::DataTypeBoolean:
            // Unlike the zeros above, false is stored, so a flag that is off still appears on the
            // task.
            converted = value.toBool();
            break;
        case model::DataTypeDate:
        case model::DataTypeDateTime:
            if (!value.toDateTime().isValid())
                continue;
            converted = value.toDateTime();
            break;
        default:
            if (value.toString().isEmpty())
                continue;
            converted = value.toString();
            break;
        }
        model::zriPropertyData record;
        record.name = entry.getName();
        record.unit = entry.getUnit();
        record.value = converted;
        record.objectId = id;
        record.dataType = dataType;
        const model::IProperty* created = factory->createProperty(record);
        // The display name belongs to the property type, not to this task, so it shows wherever
        // the type is used. Text1 renamed to "Supplier" appears as "Supplier (Text1)", while the
        // property's name remains Text1.
        if (created && !userName.isEmpty() && userName != entry.getName())
            if (model::PropertyType* type
                = model::PropertyType::lookupByName(entry.getName(), dataType))
                type->setDisplayName(QStringLiteral("%1 (%2)").arg(userName, entry.getName()));
    }
}

void DataMpp::createLinks()
{
    progressMessage(tr("Creating task relations ..."));
    model::Repository* repository = factory->model->getRepository();
    for (const auto& pair : qAsConst(m_linkOrder)) {
        auto* from = dynamic_cast<Task*>(repository->getObject(pair.first));
        auto* to = dynamic_cast<Task*>(repository->getObject(pair.second));
        // An end can be missing when its task was not read; the cast also rejects an id that
        // belongs to another kind of object. Just this link is dropped.
        if (!from || !to) {
            qDebug("WARNING: missing predecessor or successor task, skip link");
            continue;
        }
        // The successor comes first and receives the predecessor; swapping the two would reverse
        // the dependency.
        factory->project->getTaskRelation().addPredecessor(to, from, m_links.value(pair));
    }
}

} // namespace datamodelMpp
