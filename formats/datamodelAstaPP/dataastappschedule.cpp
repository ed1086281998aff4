// The calendars, bars, tasks, links and task properties of an Asta Powerproject import.

#include "dataastapp.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/automationobject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/mathutils.h>
#include <basic/nesting.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>
#include <model/domainmask.h>
#include <model/metadata.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <memory>

namespace datamodelAstaPP {

using domainActivities::AutomationObject;
using Object = std::unique_ptr<AutomationObject>;

namespace {

// Runs an automation method. The signature names the parameter types in brackets, as in
// "GetShiftTimeEntryStart(int,int)", and the argument list has to match it in number and order.
QVariant call(AutomationObject* object, const char* signature, const QVariantList& arguments = {})
{
    return object->dynamicCall(QLatin1String(signature), arguments);
}

QVariant read(AutomationObject* object, const char* name)
{
    return object->readProperty(QLatin1String(name));
}

// Fetches a sub-object and takes ownership of it, so it is deleted when the caller's variable goes
// out of scope. The result can be null, so callers test it before they read from it.
Object sub(AutomationObject* object, const char* name, const QVariantList& arguments = {})
{
    return Object(object->querySubObject(QLatin1String(name), arguments));
}

// "Hours" of a duration-like sub-object in minutes; 0 without one.
double minutesOf(AutomationObject* object, const char* name)
{
    // An "Hours" value of 7.5 gives 450. The temporary sub-object is released on return.
    const Object duration = sub(object, name);
    return duration ? basic::plainNumber(read(duration.get(), "Hours")) * 60.0 : 0.0;
}

// Turns the numeric object type into the text that createTaskProperties stores as "TaskType". An
// unlisted number gives an empty string, not an error. The numbers 7 and 21 are also tested
// directly in readTaskInfo and loadBarTasks, so those places have to stay in step with this table.
QString taskTypeName(int objectType)
{
    switch (objectType) {
    case 7:
        return QStringLiteral("Bar");
    case 21:
        return QStringLiteral("Task");
    case 22:
        return QStringLiteral("Milestone");
    case 23:
        return QStringLiteral("ExpandedTask");
    case 24:
        return QStringLiteral("HammockTask");
    case 15000:
        return QStringLiteral("SummaryTask");
    default:
        return QString();
    }
}

// Returns the weekday index of a shift, from 0 for Monday to 6 for Sunday, or -1 if the name is in
// neither language. The comparison is exact and case-sensitive.
int weekDayOfShift(const QString& name)
{
    // The position in the list is the result, so both lists must keep the same order with Monday
    // first.
    static const QStringList german {QStringLiteral("Montag"), QStringLiteral("Dienstag"),
        QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
        QStringLiteral("Samstag"), QStringLiteral("Sonntag")};
    static const QStringList english {QStringLiteral("Monday"), QStringLiteral("Tuesday"),
        QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
        QStringLiteral("Saturday"), QStringLiteral("Sunday")};
    // "Mittwoch" gives 2 from the German list. "Wednesday" gives -1 there and then 2 from the
    // English one.
    const int index = german.indexOf(name);
    return index >= 0 ? index : english.indexOf(name);
}

} // namespace

// Copies one calendar with its patterns, shifts, time entries and exceptions into a plain
// CalendarInfo and files it under its name. createCalendar later works from that copy alone and
// needs no automation object.
void DataAstaPP::loadCalendar(AutomationObject* calendar)
{
    progressMessage(tr("Reading calendar data ..."));
    // Lets the user interface show the message before the long series of automation calls starts.
    QCoreApplication::processEvents();
    CalendarInfo info;
    info.name = read(calendar, "Name").toString();
    info.fullName = read(calendar, "FullName").toString();
    info.id = basic::plainInteger(read(calendar, "ID"));
    info.altId = basic::plainInteger(read(calendar, "AltId"));
    info.projectId = basic::plainInteger(read(calendar, "ProjectID"));
    qDebug("Found Calendar %s", qPrintable(info.name));
    // The name is the key, so the first calendar of a name is kept and a later one is ignored,
    // even if its ID differs. Testing here also saves reading all its patterns and exceptions
    // again.
    if (calendarInfos.contains(info.name)) {
        qDebug("Calendar was already processed!");
        return;
    }
    info.bookoutTag = read(calendar, "BookoutTag").toString();
    info.descriptiveBookoutStatus = read(calendar, "DescriptiveBookoutStatus").toString();
    info.orderString = read(calendar, "OrderString").toString();
    if (const Object base = sub(calendar, "Calendar()"))
        info.baseCalendarName = read(base.get(), "Name").toString();
    info.parentName = read(calendar, "ParentName").toString();
    info.pathName = read(calendar, "PathName").toString();
    info.ownedByTimesheet = read(calendar, "OwnedByTimesheet").toBool();
    if (const Object dominant = sub(calendar, "DominantWorkPattern()"))
        info.dominantPattern.name = read(dominant.get(), "Name").toString();

    const int patterns = basic::plainInteger(call(calendar, "NumPatterns()"));
    qDebug("numPatterns = %d", patterns);
    // Patterns, shifts, time entries and exceptions are counted from 0, unlike the bar, task and
    // link collections further down, which start at 1.
    for (int p = 0; p < patterns; ++p) {
        PatternInfo pattern;
        pattern.startDate = call(calendar, "GetPatternStartDate(int)", {p}).toDateTime();
        pattern.endDate = call(calendar, "GetPatternEndDate(int)", {p}).toDateTime();
        pattern.alignmentDate = call(calendar, "GetPatternAlignmentDate(int)", {p}).toDateTime();
        pattern.offset = basic::plainInteger(call(calendar, "GetPatternOffset(int)", {p}));
        pattern.startText = pattern.startDate.toString(Qt::ISODate);
        pattern.endText = pattern.endDate.toString(Qt::ISODate);
        // Without a pattern object the entry is still stored with its dates but has no shifts, so
        // createCalendar finds nothing to set for it.
        if (const Object object = sub(calendar, "GetPattern(int)", {p})) {
            pattern.name = read(object.get(), "Name").toString();
            pattern.id = basic::plainInteger(read(object.get(), "ID"));
            const int shifts = basic::plainInteger(call(object.get(), "PatternLength()"));
            for (int s = 0; s < shifts; ++s) {
                ShiftInfo shift;
                shift.name = call(object.get(), "GetShiftName(int)", {s}).toString();
                const int entries
                    = basic::plainInteger(call(object.get(), "GetShiftTimeEntryCount(int)", {s}));
                for (int e = 0; e < entries; ++e) {
                    TimeEntryInfo entry;
                    entry.start = call(object.get(), "GetShiftTimeEntryStart(int,int)", {s, e})
                                      .toDateTime();
                    entry.end
                        = call(object.get(), "GetShiftTimeEntryEnd(int,int)", {s, e}).toDateTime();
                    entry.startText = entry.start.toString(Qt::ISODate);
                    entry.endText = entry.end.toString(Qt::ISODate);
                    // An entry without a category object keeps the default values of its category.
                    // The type matters later, because createCalendar picks the working time by it.
                    if (const Object category
                        = sub(object.get(), "GetShiftTimeEntryCategory(int,int)", {s, e})) {
                        entry.category.name = read(category.get(), "Name").toString();
                        entry.category.type = basic::plainInteger(read(category.get(), "type"));
                    }
                    shift.timeEntries << entry;
                }
                pattern.shifts << shift;
            }
        }
        info.patterns << pattern;
    }

    const int exceptions = basic::plainInteger(call(calendar, "NumExceptions()"));
    qDebug("numExceptions = %d", exceptions);
    for (int x = 0; x < exceptions; ++x) {
        ExceptionInfo exception;
        exception.start = call(calendar, "GetExceptionStartDate(int)", {x}).toDateTime();
        exception.end = call(calendar, "GetExceptionEndDate(int)", {x}).toDateTime();
        exception.startText = exception.start.toString(Qt::ISODate);
        exception.endText = exception.end.toString(Qt::ISODate);
        // Start and end come from the calendar itself, so an exception keeps its dates even when
        // its own object can't be fetched. Only name, ID and type then stay at their defaults.
        if (const Object object = sub(calendar, "GetException(int)", {x})) {
            exception.name = read(object.get(), "Name").toString();
            exception.id = basic::plainInteger(read(object.get(), "ID"));
            exception.type = basic::plainInteger(read(object.get(), "type"));
        }
        info.exceptions << exception;
    }
    calendarInfos.insert(info.name, info);
}

// Builds the model calendar for a CalendarInfo, or returns the one already built for that name.
// Exceptions become dated days, and the patterns valid today fill the weekdays. The new calendar
// is registered in createdCalendars and with the factory, so callers asking for the same name
// share one object.
domainActivities::Calendar* DataAstaPP::createCalendar(const CalendarInfo& info)
{
    if (domainActivities::Calendar* made = createdCalendars.value(info.name))
        return made;
    // The identifier comes from the numeric ID and the configured namespace, while the cache above
    // goes by name.
    auto* calendar = new domainActivities::Calendar(
        basic::qualifiedName(QString::number(info.id), factory->options.nameSpace));
    calendar->setName(info.name);
    calendar->setComment(
        tr("Imported from Asta Powerproject [%1]")
            .arg(QFileInfo(factory->model->getMetaData().getSourceFileName()).fileName()));

    for (const ExceptionInfo& exception : info.exceptions) {
        const QTime midnight(0, 0);
        // An exception from one midnight to a later one takes whole days out of the week: each
        // of its days is a day without working time.
        if (exception.start.time() == midnight && exception.end.time() == midnight
            && exception.end.date() > exception.start.date()) {
            // The end date is exclusive. An exception from 24 December 00:00 to 27 December 00:00
            // gives days for the 24th, 25th and 26th, each without a time span.
            for (QDate date = exception.start.date(); date < exception.end.date();
                 date = date.addDays(1)) {
                auto* day = new domainActivities::CalendarDay;
                day->setComment(exception.name);
                day->setDate(date);
                calendar->addCalendarDay(day);
            }
            continue;
        }
        if (exception.start.secsTo(exception.end) > 86400)
            qDebug("Exception which lasts more than one day found!");
        auto* day = new domainActivities::CalendarDay;
        day->setComment(exception.name);
        day->setDate(exception.start.date());
        day->addTimeSpan(domainActivities::TimeSpan(exception.start.time(), exception.end.time()));
        calendar->addCalendarDay(day);
    }

    // Taken once before the loop, so that every pattern is measured against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const PatternInfo& pattern : info.patterns) {
        // Only patterns whose period contains the moment of the import count, because a weekday
        // can hold just one set of times. The same file can therefore give other weekdays when
        // imported at a later date.
        if (pattern.startDate > now || pattern.endDate < now)
            continue;
        for (const ShiftInfo& shift : pattern.shifts) {
            const int weekDay = weekDayOfShift(shift.name);
            if (weekDay < 0) {
                qDebug("Cannot create weekday, unkown shift name %s", qPrintable(shift.name));
                continue;
            }
            // The weekday belongs to the calendar already and is changed in place, unlike the
            // dated days above, which are created and added.
            domainActivities::CalendarDay* day = calendar->getWeekDay(weekDay);
            // Removes the times the weekday had before. If two valid patterns both define Monday,
            // the later one replaces the earlier instead of adding to it.
            day->clearTimeSpans();
            // Only entries of category type 0 become time spans, and only their time of day is
            // used. A shift without such an entry leaves its weekday with no time spans.
            for (const TimeEntryInfo& entry : shift.timeEntries)
                if (entry.category.type == 0)
                    day->addTimeSpan(
                        domainActivities::TimeSpan(entry.start.time(), entry.end.time()));
        }
    }
    // Stored under the name, not the ID, to match the lookup at the start of the method.
    createdCalendars.insert(info.name, calendar);
    factory->addImportedCalendar(calendar);
    return calendar;
}

// Reads the values that bars and tasks have in common, so loadBarTasks can use it for both. It
// sets neither the ID nor the parent ID; the caller has to fill these in, as well as the fields
// that only tasks have.
TaskInfo DataAstaPP::readTaskInfo(AutomationObject* object)
{
    TaskInfo info;
    const int objectType = basic::plainInteger(read(object, "ObjectType"));
    info.taskType = taskTypeName(objectType);
    info.name = read(object, "Name").toString();
    info.barName = read(object, "BarName").toString();
    info.barAndTaskName = read(object, "BarAndTaskName").toString();
    info.start = read(object, "Start").toDateTime();
    info.end = read(object, "End").toDateTime();
    info.wbsPath = read(object, "WbnPathname").toString();
    info.taskNaturalOrder = basic::plainInteger(read(object, "NaturalOrder"));
    info.actualStart = read(object, "ActualStart").toDateTime();
    info.actualEnd = read(object, "ActualEnd").toDateTime();
    info.actualQuantity = basic::plainNumber(read(object, "ActualQuantity"));
    info.durationPercentComplete = basic::plainNumber(read(object, "DurationPercentComplete"));
    info.parentName = read(object, "Parentname").toString();
    info.priority = basic::plainInteger(read(object, "Priority"));
    info.effortPercentComplete = basic::plainNumber(read(object, "EffortPercentComplete")) / 3600.0;
    // Effort values are divided by 3600 here and stored with the unit "h" by createTaskProperties,
    // so a raw value of 7200 ends up as 2 hours.
    info.effortRemaining = basic::plainNumber(read(object, "EffortRemaining")) / 3600.0;
    info.actualEffort = basic::plainNumber(read(object, "ActualEffort")) / 3600.0;
    info.milestonePercentComplete = basic::plainNumber(read(object, "MilestonePercentComplete"));
    info.milestonesDone = basic::plainInteger(read(object, "MilestonesDone"));
    info.milestonesRemaining = basic::plainInteger(read(object, "MilestonesRemaining"));
    info.workPercentComplete = basic::plainNumber(read(object, "WorkPercentComplete"));
    info.workRemaining = basic::plainNumber(read(object, "WorkRemaining"));
    if (const Object income = sub(object, "Income()"))
        info.income = basic::plainNumber(read(income.get(), "Amount"));
    // Type 7 is a bar. For bars, free float and calendar are not queried and keep their defaults.
    if (objectType != 7) {
        info.freeFloat = minutesOf(object, "FreeFloat");
        if (const Object calendar = sub(object, "Calendar()")) {
            info.calendarId = basic::plainInteger(read(calendar.get(), "ID"));
            info.calendarName = read(calendar.get(), "Name").toString();
        }
    }
    // Durations are held in minutes, so 8 hours become 480, whereas effort is held in hours.
    info.duration = minutesOf(object, "Duration()");
    info.actualDuration = minutesOf(object, "ActualDuration()");
    return info;
}

// Walks a collection of bars, appends records for bars and tasks to taskInfos, collects the links
// and calls itself for child bars. A parent's record is appended before those of its children.
// Bars or tasks that can't be fetched are skipped; false comes back only when the nesting limit is
// exceeded.
bool DataAstaPP::loadBarTasks(AutomationObject* bars)
{
    // Held for the whole call, so that each recursion counts as one level deeper. The limit stops
    // the recursion on data nested too deeply, before the stack runs out.
    const basic::NestingLevel level(m_depth);
    if (!level.withinLimit()) {
        progressError(basic::nestingDepthError());
        return false;
    }
    const int count = basic::plainInteger(read(bars, "Count"));
    qDebug("Processing %d bars ...", count);
    // These collections are counted from 1 to Count inclusive.
    for (int j = 1; j <= count; ++j) {
        const Object bar = sub(bars, "Item(QVariant)", {j});
        if (!bar) {
            qDebug("<%s> FAILED TO GET BAR!", Q_FUNC_INFO);
            continue;
        }
        const int barId = basic::plainInteger(read(bar.get(), "ID"));
        const int barOrder = basic::plainInteger(read(bar.get(), "NaturalOrder"));
        const Object tasks = sub(bar.get(), "Tasks()");
        if (!tasks) {
            qDebug("<%s> FAILED TO GET BAR TASK!", Q_FUNC_INFO);
            continue;
        }
        const int taskCount = basic::plainInteger(read(tasks.get(), "Count"));
        const QString barName = read(bar.get(), "Name").toString();
        const Object parent = sub(bar.get(), "Parent");
        // -1 marks a bar without a parent object.
        const int parentId = parent ? basic::plainInteger(read(parent.get(), "ID")) : -1;
        qDebug("%d. Bar: name=%s barId=%d with %d Tasks", j, qPrintable(barName), barId, taskCount);
        // A bar without tasks leaves no record at all.
        if (taskCount == 0)
            continue;
        // Only a bar with several tasks gets a record of its own, as the parent that groups them.
        // A bar with a single task would add a level without content, so that task stands in for
        // it.
        if (taskCount > 1) {
            progressStatus(tr("Loading bar %1 ...").arg(taskCounter));
            auto record = std::make_shared<TaskInfo>(readTaskInfo(bar.get()));
            record->id = barId;
            record->parentId = parentId;
            record->barNaturalOrder = barOrder;
            // udfTable supplies the names of the user-defined fields to ask for. Invalid answers
            // are left out, so a missing key means that the bar has no value for it.
            for (auto it = udfTable.cbegin(); it != udfTable.cend(); ++it) {
                const QVariant value = call(bar.get(), "GetUDF(QString)", {it.key()});
                if (value.isValid())
                    record->userDefinedValues.insert(it.key(), value);
            }
            taskInfos << record;
        }
        for (int k = 1; k <= taskCount; ++k) {
            const Object task = sub(tasks.get(), "Item(QVariant)", {k});
            // The test comes before taskCounter is raised, so the counter holds only tasks that
            // were really fetched.
            if (!task)
                continue;
            ++taskCounter;
            progressStatus(tr("Loading task %1 ...").arg(taskCounter));
            auto record = std::make_shared<TaskInfo>(readTaskInfo(task.get()));
            // Say bar 10 lies under parent 5. With tasks 11 and 12 both get parent 10, for which a
            // record was stored above. With task 11 alone no record for bar 10 exists, so the task
            // gets parent 5.
            record->parentId = taskCount > 1 ? barId : parentId;
            record->id = basic::plainInteger(read(task.get(), "ID"));
            record->hierarchyLevel = basic::plainInteger(read(task.get(), "HierarchyLevel"));
            record->barAndTaskName = read(task.get(), "BarAndTaskName").toString();
            record->comment = read(task.get(), "Comment").toString();
            record->critical = read(task.get(), "Critical").toBool();
            record->notes = read(task.get(), "Notes").toString();
            record->numberOfActivities
                = basic::plainInteger(read(task.get(), "NumberOfActivities"));
            record->utidNumber = basic::plainInteger(read(task.get(), "UtidNumber"));
            record->utidPrefix = read(task.get(), "UtidPrefix").toString();
            record->uniqueTaskId = read(task.get(), "UniqueTaskId").toString();
            record->assignedResources = read(task.get(), "AssignedResources").toString();
            if (const Object calendar = sub(task.get(), "Calendar()")) {
                record->calendarId = basic::plainInteger(read(calendar.get(), "ID"));
                record->calendarName = read(calendar.get(), "Name").toString();
            }
            // A task carries the order number of its bar beside its own natural order, so tasks of
            // different bars can still be told apart by bar.
            record->barNaturalOrder = barOrder;
            for (auto it = udfTable.cbegin(); it != udfTable.cend(); ++it) {
                QVariant value = call(task.get(), "GetUDF(QString)", {it.key()});
                // A task without a value, or with an empty one, takes over the value of its bar.
                // This also keeps the bar's fields for a single-task bar, which has no record of
                // its own.
                if (!value.isValid() || value.toString().isEmpty())
                    value = call(bar.get(), "GetUDF(QString)", {it.key()});
                if (value.isValid())
                    record->userDefinedValues.insert(it.key(), value);
            }
            record->effortBudget = basic::plainNumber(read(task.get(), "EffortBudget")) / 3600.0;
            record->demandEffort = basic::plainNumber(read(task.get(), "DemandEffort")) / 3600.0;
            record->totalEffort = basic::plainNumber(read(task.get(), "TotalEffort")) / 3600.0;
            record->work = basic::plainNumber(read(task.get(), "Work"));
            if (const Object unit = sub(task.get(), "WorkUnit()"))
                record->workUnit = read(unit.get(), "Name").toString();
            record->totalFloat = minutesOf(task.get(), "TotalFloat()");
            taskInfos << record;
            qDebug(" Task: name=%s barName=%s barTaskName=%s taskID=%d added to TaskInfo",
                qPrintable(record->name), qPrintable(record->barName),
                qPrintable(record->barAndTaskName), record->id);
            // Links are read while the task object is at hand. They are keyed by ID, so the other
            // task need not have been loaded yet.
            readLinks(task.get());
            // An ordinary task, type 21, is not asked for child bars. The other types, such as
            // expanded or summary tasks, may hold some.
            if (basic::plainInteger(read(task.get(), "ObjectType")) != 21) {
                if (const Object children = sub(task.get(), "ChildBars()")) {
                    qDebug(
                        "Found %d child bars", basic::plainInteger(read(children.get(), "Count")));
                    // Passes the failure up through all levels, so exceeding the nesting limit
                    // ends the whole load. Records appended until then stay in taskInfos.
                    if (!loadBarTasks(children.get()))
                        return false;
                }
            }
        }
    }
    return true;
}

// Collects the incoming links of a task in relations, keyed by start and end task. A link that
// lacks either task is skipped, since no key can be formed.
void DataAstaPP::readLinks(AutomationObject* task)
{
    const Object links = sub(task, "LinksIn()");
    if (!links)
        return;
    const int count = basic::plainInteger(read(links.get(), "Count"));
    for (int i = 1; i <= count; ++i) {
        const Object link = sub(links.get(), "Item(int)", {i});
        if (!link)
            continue;
        const Object start = sub(link.get(), "StartTask()");
        const Object end = sub(link.get(), "EndTask()");
        if (!start || !end)
            continue;
        // The key has a direction: a link from A to B and one from B to A are two entries. The IDs
        // are trimmed so that stray blanks don't produce a different name for the same task.
        const QPair<QString, QString> pair(
            basic::qualifiedName(read(start.get(), "ID").toString().trimmed(), m_namespace),
            basic::qualifiedName(read(end.get(), "ID").toString().trimmed(), m_namespace));
        // One relation is kept for each ordered pair, and the first one accepted stays.
        if (relations.contains(pair))
            continue;
        model::LagInfo lag;
        // Map and order list are filled together, so each pair in m_relationOrder has its entry in
        // relations. A rejected link enters neither and doesn't block a later link between the
        // same tasks.
        if (readLinkInfo(link.get(), lag)) {
            relations.insert(pair, lag);
            m_relationOrder << pair;
        }
    }
}

// Fills in the kind of dependency and the lag of a link. For an object whose type isn't 25 it
// returns false and leaves lag untouched.
bool DataAstaPP::readLinkInfo(AutomationObject* link, model::LagInfo& lag)
{
    if (basic::plainInteger(read(link, "ObjectType")) != 25)
        return false;
    switch (basic::plainInteger(read(link, "type"))) {
    case 0:
        lag.type = model::LagInfo::FinishToStart;
        break;
    case 1:
        lag.type = model::LagInfo::StartToStart;
        break;
    case 2:
        lag.type = model::LagInfo::FinishToFinish;
        break;
    case 3:
        lag.type = model::LagInfo::StartToFinish;
        break;
    default:
        // An unknown kind doesn't reject the link: the relation is kept, marked as not set.
        lag.type = model::LagInfo::LinkNotSet;
        break;
    }
    const Object leadLag = sub(link, "LeadLag()");
    // The lag stays in hours, unlike the durations from minutesOf: 1.5 hours are stored as 1.5,
    // not as 90. A link without a lag object gets 0.
    lag.value = leadLag ? basic::plainNumber(read(leadLag.get(), "Hours")) : 0.0;
    lag.unit = model::LagInfo::UnitHours;
    return true;
}

// Writes the values of a record to the repository as typed properties of the object with the given
// ID. The units given here must match those in which readTaskInfo and loadBarTasks stored the
// numbers: minutes for floats, hours for effort. An empty ID writes nothing.
void DataAstaPP::createTaskProperties(const QString& id, const TaskInfo& info)
{
    if (id.isEmpty())
        return;
    model::Repository* repository = factory->model->getRepository();
    const QString minutes = basic::UnitCatalog::findUnit(QStringLiteral("min"));
    const QString hours = basic::UnitCatalog::findUnit(QStringLiteral("h"));
    // Stays empty when the record names no work unit, and the work values are then written without
    // one. Otherwise the name from the project is registered as a unit, because it is free text
    // that the catalog need not know.
    QString workUnit;
    if (!info.workUnit.trimmed().isEmpty())
        workUnit = basic::UnitCatalog::registerUnit(
            info.workUnit, info.workUnit, 0, 0, info.workUnit, 1.0);
    // Captures the ID and repository by reference, which is fine because the lambda is used only
    // within this call.
    const auto add = [&](const char* name, int dataType, const QString& unit, const QVariant& value,
                         bool inheritable) {
        repository->setProperty(id,
            model::PropertyType::createTypedProperty(
                QLatin1String(name), dataType, model::DomainActivities, unit, inheritable, value));
    };
    const auto rounded
        = [](double value, int decimals) { return basic::roundDecimals(value, decimals); };
    // Type and bar name describe this one object and are the only properties written as not
    // inheritable.
    add("TaskType", model::DataTypeString, QString(), info.taskType, false);
    add("BarName", model::DataTypeString, QString(), info.barName, false);
    add("HierarchyLevel", model::DataTypeInt, QString(), info.hierarchyLevel, true);
    add("BarNaturalOrder", model::DataTypeInt, QString(), info.barNaturalOrder, true);
    add("TaskNaturalOrder", model::DataTypeInt, QString(), info.taskNaturalOrder, true);
    add("ActualQuantity", model::DataTypeDouble, QString(), info.actualQuantity, true);
    add("Comment", model::DataTypeString, QString(), info.comment, true);
    add("Critical", model::DataTypeBoolean, QString(), info.critical, true);
    add("DurationPercentComplete", model::DataTypeDouble, QString(), info.durationPercentComplete,
        true);
    add("Notes", model::DataTypeString, QString(), info.notes, true);
    add("NumberOfActivities", model::DataTypeInt, QString(), info.numberOfActivities, true);
    add("ParentName", model::DataTypeString, QString(), info.parentName, true);
    add("Priority", model::DataTypeInt, QString(), info.priority, true);
    // Rounding happens only on writing, so the record keeps full precision. Income, floats and
    // effort get two decimals, work values one: work of 7.26 is stored as 7.3.
    add("Income", model::DataTypeDouble, QString(), rounded(info.income, 2), true);
    add("UtidNumber", model::DataTypeInt, QString(), info.utidNumber, true);
    add("UtidPrefix", model::DataTypeString, QString(), info.utidPrefix, true);
    add("UniqueTaskID", model::DataTypeString, QString(), info.uniqueTaskId, true);
    add("AssignedResources", model::DataTypeString, QString(), info.assignedResources, true);
    add("Work", model::DataTypeDouble, workUnit, rounded(info.work, 1), true);
    add("Work Percent Complete", model::DataTypeDouble, workUnit,
        rounded(info.workPercentComplete, 1), true);
    add("WorkRemaining", model::DataTypeDouble, workUnit, rounded(info.workRemaining, 1), true);
    add("FreeFloat", model::DataTypeDouble, minutes, rounded(info.freeFloat, 2), true);
    add("TotalFloat", model::DataTypeDouble, minutes, rounded(info.totalFloat, 2), true);
    add("EffortBudget", model::DataTypeDouble, hours, rounded(info.effortBudget, 2), true);
    add("EffortPercentComplete", model::DataTypeDouble, hours,
        rounded(info.effortPercentComplete, 2), true);
    add("EffortRemaining", model::DataTypeDouble, hours, rounded(info.effortRemaining, 2), true);
    add("DemandEffort", model::DataTypeDouble, hours, rounded(info.demandEffort, 2), true);
    add("ActualEffort", model::DataTypeDouble, hours, rounded(info.actualEffort, 2), true);
    add("TotalEffort", model::DataTypeDouble, hours, rounded(info.totalEffort, 2), true);
    add("MilestonePercentComplete", model::DataTypeDouble, QString(), info.milestonePercentComplete,
        true);
    add("MilestonesDone", model::DataTypeInt, QString(), info.milestonesDone, true);
    add("MilestonesRemaining", model::DataTypeInt, QString(), info.milestonesRemaining, true);
    add("WbsPathname", model::DataTypeString, QString(), info.wbsPath, true);
}

} // namespace datamodelAstaPP
