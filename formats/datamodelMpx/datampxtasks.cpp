// The tasks and predecessor links of an MS Project XML file.

#include "datampx.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/errorcode.h>
#include <basic/serializable.h>
#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/propertytype.h>
#include <model/relationlag.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace datamodelMpx {

namespace {

// Reads one Task element at a time and turns it into a task of the schedule. readTask gathers
// values, links and fields in local variables and builds the task only after the end element, when
// the outline number shows whether it is the root. The free functions parse dates, link types and
// lags without touching the importer's state. placeTask then hangs the task into the tree by its
// outline number and lets keepProjectCalendar settle its calendar. Calendars must be read and
// parents placed beforehand, since both are looked up in maps filled earlier.
bool isEnd(const QXmlStreamReader& reader, const QString& name)
{
    return reader.isEndElement() && reader.qualifiedName() == name;
}

// The digits of text[from, from + count) as a number; -1 when one is no digit.
int digitsAt(const QString& text, int from, int count)
{
    // The caller must keep from + count within the text; isoDateTime does so by testing for 19
    // characters first.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The exchange format writes every date-time as "yyyy-MM-ddTHH:mm:ss"; that form is read
// directly, any other through the general ISO 8601 reader.
QDateTime isoDateTime(const QString& given)
{
    const QString text = given.trimmed();
    // In "2024-03-15T08:30:00" the month starts at 5, the day at 8, the hour at 11 and the minute
    // at 14. A text with a zone or a fraction has another length and goes to the general reader.
    if (text.size() == 19 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && text.at(10) == QLatin1Char('T') && text.at(13) == QLatin1Char(':')
        && text.at(16) == QLatin1Char(':')) {
        const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
        const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

// The text of the element and of its children, the reader left on its end element.
QString deepText(QXmlStreamReader& reader)
{
    return basic::readXmlElementText(reader);
}

int linkType(const QString& text)
{
    bool ok = false;
    switch (basic::plainInteger(text.trimmed(), &ok, 10)) {
    // Zero is a real link type, so it counts only when ok confirms that a number was read;
    // otherwise the text is reported and the link type stays unset.
    case 0:
        if (ok)
            return model::LagInfo::FinishToFinish;
        break;
    case 1:
        return model::LagInfo::FinishToStart;
    case 2:
        return model::LagInfo::StartToFinish;
    case 3:
        return model::LagInfo::StartToStart;
    default:
        break;
    }
    qDebug("<%s> Unkown link type: %s", Q_FUNC_INFO, qPrintable(text));
    return model::LagInfo::LinkNotSet;
}

// How a "LagFormat" counts its lag: in the calendar's working time, in elapsed time, or in
// percent of the predecessor's duration; the estimated forms (35 and on) count as the plain
// ones.
enum class LagCount { Unknown, Working, Elapsed, Percent };

// Result of lagFormat. The defaults also stand for a link without a LagFormat element.
struct LagFormat
{
    LagCount count = LagCount::Unknown;
    int unit = -1;
};

LagFormat lagFormat(const QString& text)
{
    bool ok = false;
    int format = basic::plainInteger(text.trimmed(), &ok, 10);
    // Both shifted ranges land on the plain codes: 39 becomes 7, working days, and 52 becomes 20,
    // percent.
    if (ok && format >= 35 && format <= 44)
        format -= 32;
    else if (ok && (format == 51 || format == 52))
        format -= 32;
    // No case handles 0, so an unreadable text takes the default branch like an unknown code.
    switch (ok ? format : 0) {
    case 3:
        return {LagCount::Working, model::LagInfo::UnitMinutes};
    case 4:
        return {LagCount::Elapsed, model::LagInfo::UnitMinutes};
    case 5:
        return {LagCount::Working, model::LagInfo::UnitHours};
    case 6:
        return {LagCount::Elapsed, model::LagInfo::UnitHours};
    case 7:
        return {LagCount::Working, model::LagInfo::UnitDays};
    case 8:
        return {LagCount::Elapsed, model::LagInfo::UnitDays};
    case 9:
        return {LagCount::Working, model::LagInfo::UnitWeeks};
    case 10:
        return {LagCount::Elapsed, model::LagInfo::UnitWeeks};
    case 11:
        return {LagCount::Working, model::LagInfo::UnitMonths};
    case 12:
        return {LagCount::Elapsed, model::LagInfo::UnitMonths};
    case 19:
    case 20:
        return {LagCount::Percent, model::LagInfo::UnitPercent};
    default:
        qDebug("<%s> Unkown lag format: %s", Q_FUNC_INFO, qPrintable(text));
        return {};
    }
}

// An elapsed lag of `minutes` in the format's unit when it is a whole number of them, else in
// minutes: the schedule keeps lags in elapsed time, so the value stays exact.
void setElapsedLag(model::LagInfo& lag, double minutes, int unit)
{
    // With 1440 minutes to a unit, 2880 minutes become 2 units, while 2160 would be 1.5 and stay
    // 2160 minutes. A unit without a positive length is not divided by and also ends in minutes.
    const double perUnit = model::LagInfo::minutesPerUnit(unit);
    const double count = perUnit > 0.0 ? minutes / perUnit : 0.0;
    if (perUnit > 0.0 && count == std::trunc(count)) {
        lag.value = count;
        lag.unit = unit;
    } else {
        lag.value = minutes;
        lag.unit = model::LagInfo::UnitMinutes;
    }
}

// The lag of a link in the schedule's terms, from "LinkLag" in tenths of minutes of its format.
// Percent stays as read; elapsed time is exact; a lag in working time is kept as working
// minutes (hours when the format counts hours and they are whole tenths, which the texts and
// files of the schedule keep exactly), which the schedule counts on the successor's calendar:
// a working day is the file's minutes per day, not a day of 24 hours.
void convertLag(model::LagInfo& lag, const LagFormat& format)
{
    // Percent has to leave before the division, because its number is not in tenths.
    if (format.count == LagCount::Percent) {
        lag.unit = model::LagInfo::UnitPercent;
        return;
    }
    const double minutes = lag.value / 10.0;
    if (format.count == LagCount::Elapsed) {
        setElapsedLag(lag, minutes, format.unit);
        return;
    }
    if (format.count == LagCount::Unknown) {
        lag.value = minutes;
        lag.unit = format.unit;
        return;
    }
    lag.workingTime = true;
    // Six minutes are a tenth of an hour: a LinkLag of 4500 is 450 minutes and becomes 7.5 hours,
    // while 1000 is 100 minutes, leaves a rest of 4 and stays in minutes. Working days, weeks and
    // months are kept in minutes too.
    if (format.unit == model::LagInfo::UnitHours && std::fmod(minutes, 6.0) == 0.0) {
        lag.value = minutes / 60.0;
        lag.unit = model::LagInfo::UnitHours;
    } else {
        lag.value = minutes;
        lag.unit = model::LagInfo::UnitMinutes;
    }
}

} // namespace

// Returns null for a task without an outline number; nothing has been registered or counted at
// that point. For outline number "0" the model's root task is filled and returned, otherwise a new
// task that placeTask still has to attach.
domainActivities::Task* DataMpx::readTask(QXmlStreamReader& reader)
{
    QString uid;
    QString guid;
    QString id;
    QString name;
    int mode = domainActivities::Task::ModeAutomatic;
    QString outlineNumber;
    QDateTime start;
    QDateTime finish;
    int duration = 0;
    QDateTime actualStart;
    QDateTime actualFinish;
    int actualDuration = 0;
    QDateTime baselineStart;
    QDateTime baselineFinish;
    int baselineDuration = 0;
    QMap<QString, model::LagInfo> links;
    QMap<QString, QString> fields;
    QList<ExtendedValue> extended;
    const QString taskName = QStringLiteral("Task");
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, taskName))
            break;
        if (!reader.isStartElement())
            continue;
        // A view of the reader's buffer: valid until the reader moves on.
        const QStringRef element = reader.qualifiedName();
        if (element == QLatin1String("UID")) {
            uid = reader.readElementText().trimmed();
        } else if (element == QLatin1String("GUID")) {
            guid = reader.readElementText().trimmed();
        } else if (element == QLatin1String("ID")) {
            id = reader.readElementText().trimmed();
        } else if (element == QLatin1String("Name")) {
            name = reader.readElementText();
        } else if (element == QLatin1String("Manual")) {
            mode = basic::plainInteger(reader.readElementText().trimmed()) == 1
                ? domainActivities::Task::ModeManual
                : domainActivities::Task::ModeAutomatic;
        } else if (element == QLatin1String("OutlineNumber")) {
            outlineNumber = reader.readElementText().trimmed();
        } else if (element == QLatin1String("Start")) {
            start = isoDateTime(reader.readElementText());
        } else if (element == QLatin1String("Finish")) {
            finish = isoDateTime(reader.readElementText());
        } else if (element == QLatin1String("Duration")) {
            duration = durationToMinutes(reader.readElementText().trimmed());
        } else if (element == QLatin1String("ActualStart")) {
            actualStart = isoDateTime(reader.readElementText());
        } else if (element == QLatin1String("ActualFinish")) {
            actualFinish = isoDateTime(reader.readElementText());
        } else if (element == QLatin1String("ActualDuration")) {
            actualDuration = durationToMinutes(reader.readElementText().trimmed());
        } else if (element == QLatin1String("Active") || element == QLatin1String("Type")
            || element == QLatin1String("IsNull") || element == QLatin1String("DurationFormat")
            || element == QLatin1String("WBS") || element == QLatin1String("OutlineLevel")) {
            // Read here so that these elements do not reach the last branch, which would collect
            // them as properties.
            reader.readElementText();
        } else if (element == QLatin1String("Notes")) {
            // deepText accepts child elements, on which readElementText would raise an error and
            // stop the reader. The notes themselves are not kept.
            deepText(reader);
        } else if (element == QLatin1String("TimephasedData")) {
            // Skipped with its children; a UID, Start or Finish inside it would otherwise
            // overwrite the task's own.
            reader.skipCurrentElement();
        } else if (element == QLatin1String("PredecessorLink")) {
            const QString linkName = QStringLiteral("PredecessorLink");
            QString predecessor;
            model::LagInfo lag(model::LagInfo::LinkNotSet, 0.0, model::LagInfo::UnitMinutes);
            LagFormat format;
            while (!reader.atEnd()) {
                reader.readNext();
                if (isEnd(reader, linkName))
                    break;
                if (!reader.isStartElement())
                    continue;
                const QStringRef part = reader.qualifiedName();
                if (part == QLatin1String("PredecessorUID")) {
                    predecessor = reader.readElementText().trimmed();
                } else if (part == QLatin1String("Type")) {
                    lag.type = linkType(reader.readElementText());
                } else if (part == QLatin1String("LinkLag")) {
                    const QString text = reader.readElementText();
                    bool ok = false;
                    const int value = basic::plainInteger(text.trimmed(), &ok, 10);
                    if (!ok)
                        qDebug("<%s> Unkown link lag: %s", Q_FUNC_INFO, qPrintable(text));
                    lag.value = ok ? double(value) : 0.0;
                } else if (part == QLatin1String("LagFormat")) {
                    format = lagFormat(reader.readElementText());
                } else if (part == QLatin1String("CrossProject")
                    || part == QLatin1String("CrossProjectName")) {
                    reader.readElementText();
                }
            }
            // Converted only after the loop, because the meaning of LinkLag depends on LagFormat,
            // which may come later.
            convertLag(lag, format);
            // The map holds one link per predecessor UID; a second one to the same task replaces
            // the first.
            links.insert(predecessor, lag);
        } else if (element == QLatin1String("Baseline")) {
            // Baselines 1 to 10 are saved copies; the task's baseline is number 0.
            const QString baselineName = QStringLiteral("Baseline");
            // A baseline without a Number counts as number 0, while an unreadable number becomes
            // -1 and is ignored.
            int number = 0;
            // These hide the task's variables of the same name, so the dates of a baseline cannot
            // overwrite the planned ones.
            QDateTime start;
            QDateTime finish;
            int minutes = 0;
            while (!reader.atEnd()) {
                reader.readNext();
                if (isEnd(reader, baselineName))
                    break;
                if (!reader.isStartElement())
                    continue;
                const QStringRef part = reader.qualifiedName();
                if (part == QLatin1String("Start")) {
                    start = isoDateTime(reader.readElementText());
                } else if (part == QLatin1String("Finish")) {
                    finish = isoDateTime(reader.readElementText());
                } else if (part == QLatin1String("Duration")) {
                    minutes = durationToMinutes(reader.readElementText().trimmed());
                } else if (part == QLatin1String("Number")) {
                    bool ok = false;
                    number = basic::plainInteger(reader.readElementText().trimmed(), &ok, 10);
                    if (!ok)
                        number = -1;
                }
            }
            // Decided at the end of the element, since Number may follow the dates.
            if (number == 0) {
                baselineStart = start;
                baselineFinish = finish;
                baselineDuration = minutes;
            }
        } else if (element == QLatin1String("ExtendedAttribute")
            || element == QLatin1String("EnterpriseExtendedAttribute")) {
            // uid is what has been read so far, so the task's UID must come before its custom
            // fields. toString copies the name before the reader moves on and the view in element
            // ends.
            extended << readExtendedAttributeValue(reader, uid, element.toString());
        } else if (element.startsWith(QLatin1Char('b'))) {
            reader.skipCurrentElement();
        } else {
            // Copied before deepText moves the reader. This name hides the task's, which stays
            // untouched; a repeated element keeps its last text that is not empty.
            const QString name = element.toString();
            const QString text = deepText(reader).trimmed();
            if (!name.isEmpty() && !text.isEmpty())
                fields.insert(name, text);
        }
    }

    if (outlineNumber.isEmpty()) {
        qDebug("<%s> TASK with no WBS will be skipped !!!", Q_FUNC_INFO);
        return nullptr;
    }
    domainActivities::Task* task = nullptr;
    // The root exists already, so no task is created for it, and it is not entered in tasksByUid
    // as a possible predecessor.
    if (outlineNumber == QLatin1String("0")) {
        task = model->getRootTask();
    } else {
        task = new domainActivities::Task(nullptr, uniqueTaskId(objectIdentifier(guid, uid)), name);
        tasksByUid.insert(uid, task);
    }
    ++taskCount;
    // placeTask reads the outline number back from here to find the parent.
    task->setWbs(outlineNumber);
    task->setStart(start);
    task->setFinish(finish);
    task->setDuration(duration);
    task->setNumber(basic::plainInteger(id));
    basic::ErrorCode modeResult;
    project->setTaskMode(modeResult, task, mode);
    model::Repository* repository = model->getRepository();
    // The root task already belongs to the model; only a new task is added as a file object.
    if (task != model->getRootTask())
        model::addFileObject(*repository, task);

    repository->setProperty(task->getID(),
        model::PropertyType::createTypedProperty(QStringLiteral("UniqueID"), model::DataTypeInt,
            model::DomainActivities, QString(), true, uid));
    if (!guid.isEmpty())
        repository->setProperty(task->getID(),
            model::PropertyType::createTypedProperty(QStringLiteral("Guid"), model::DataTypeID,
                model::DomainActivities, QString(), true, guid));

    domainActivities::TaskRelation& relation = project->getTaskRelation();
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        domainActivities::Task* predecessor = tasksByUid.value(it.key());
        // The task itself is already in tasksByUid, so a link to itself would be found; the
        // comparison keeps it out.
        if (predecessor && predecessor != task) {
            relation.addPredecessor(task, predecessor, it.value());
        } else {
            qDebug("<%s> MISSING PREDECESSOR TASK UID = %s", Q_FUNC_INFO, qPrintable(it.key()));
        }
    }
    // Actual and baseline values are set only when the file gave usable ones, so a missing element
    // does not overwrite what the task holds.
    if (actualStart.isValid())
        task->setActualStart(actualStart);
    if (actualFinish.isValid())
        task->setActualFinish(actualFinish);
    // The actual duration is the task's own value; the planned one stays that of "Duration".
    if (actualDuration > 0)
        task->setActualDuration(actualDuration);
    if (baselineStart.isValid())
        task->setBaselineStart(baselineStart);
    if (baselineFinish.isValid())
        task->setBaselineFinish(baselineFinish);
    if (baselineDuration > 0)
        task->setBaselineDuration(baselineDuration);
    // The project's summary task (UID 0) is the root task of the schedule: its values go there.
    for (const ExtendedValue& read : qAsConst(extended))
        addTypedProperty(task->getID(), read.fieldName, read.alias, read.value);
    // Plain fields have no alias, so the display name of their type is left alone.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        addTypedProperty(task->getID(), it.key(), QString(), it.value());
    assignTaskCalendar(task, fields.value(QStringLiteral("CalendarUID")));
    progressStatus(tr("Load task %1 ...").arg(taskCount));
    // Events are handled once per task so that the progress text can appear; handlers may
    // therefore run between two tasks, with the project only partly loaded.
    QCoreApplication::processEvents();
    return task;
}

// Assigns nothing when the text is no number or no calendar was read under that UID.
// keepProjectCalendar can then give the task the project's calendar.
void DataMpx::assignTaskCalendar(domainActivities::Task* task, const QString& calendarUid)
{
    bool ok = false;
    const int uid = basic::plainInteger(calendarUid, &ok, 10);
    if (!ok || !calendarIds.contains(uid))
        return;
    domainActivities::CalendarModel& calendars = project->getCalendarModel();
    if (domainActivities::Calendar* calendar = calendars.findCalendar(calendarIds.value(uid)))
        calendars.setTaskCalendar(task, calendar);
}

// Finds the parent by cutting the outline number from the right: "1.2.3" looks for "1.2", then for
// "1", and takes the root when neither is placed. Parents therefore have to be placed before their
// children; a missing level only moves the task up to the next ancestor.
void DataMpx::placeTask(domainActivities::Task* task, domainActivities::Task* root)
{
    const QString key = task->getWbs();
    if (key == QLatin1String("0"))
        return;
    // Entered for the children to come; when a number is repeated, the later task becomes their
    // parent.
    tasksByOutlineNumber.insert(key, task);
    // A dot wins over a hyphen, so "A-1.2" is cut to "A-1" and no further. Without a separator the
    // task goes straight below the root.
    const QChar separator = key.contains(QLatin1Char('.')) ? QLatin1Char('.')
        : key.contains(QLatin1Char('-'))                   ? QLatin1Char('-')
                                                           : QChar();
    domainActivities::Task* parent = nullptr;
    if (!separator.isNull()) {
        QString prefix = key;
        int cut = prefix.lastIndexOf(separator);
        while (!parent && cut >= 0) {
            // The cut takes the separator along and always shortens the text, so the loop ends and
            // the task's own number is not looked up.
            prefix.truncate(cut);
            parent = tasksByOutlineNumber.value(prefix);
            cut = prefix.lastIndexOf(separator);
        }
    }
    (parent ? parent : root)->addChild(task, true);
    // Called after addChild, so that the calendar is looked up for the task at its final place in
    // the tree.
    keepProjectCalendar(task, root);
}

// Assigns the project's calendar explicitly to a task that has none of its own and for which
// another one would be found. An assignment already made, as by assignTaskCalendar, is kept, and
// nothing happens when no calendar is found for the root.
void DataMpx::keepProjectCalendar(domainActivities::Task* task, domainActivities::Task* root)
{
    domainActivities::CalendarModel& calendars = project->getCalendarModel();
    if (calendars.getAssignment().value(task))
        return;
    domainActivities::Calendar* projectCalendar
        = calendars.getCalendarForTask(root, true, nullptr);
    if (projectCalendar && calendars.getCalendarForTask(task, true, nullptr) != projectCalendar)
        calendars.setTaskCalendar(task, projectCalendar);
}

} // namespace datamodelMpx
