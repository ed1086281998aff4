/*
 * Writes the project's styles, restrictions and calendars as XML, one file per table. The
 * functions that take a file name hand a content writer to writeTableFile, which opens the file,
 * sets the root element and commits the result. The content writers put the items first and the
 * assignment map last, because the readers resolve a map entry against the items read so far.
 * Absent values go out in a form that reads back as absent, such as an empty start time or a fixed
 * time of -1.
 */
#include "tasktablefiles.h"
#include "tasktablereaders.h"

#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>

#include <domainActivities/task.h>
#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <basic/serializable.h>
#include <basic/wholefile.h>
#include <model/unreadfiles.h>

#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>

namespace domainActivities {

namespace {

// Shared frame of the three table files. False means that the file could not be opened, written or
// committed; true is also the answer for an unread file, where nothing is written. writeContent is
// called at most once and before the return, so callers may capture by reference.
bool writeTableFile(const QString& fileName, const QString& rootName,
    const std::function<void(QXmlStreamWriter&)>& writeContent)
{
    // A file that could not be read whole holds what the tables lack: it stays as it is.
    if (model::isUnreadFile(fileName))
        return true;
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(rootName);
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    writeContent(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // QXmlStreamWriter remembers a failed write, so one test at the end covers all the content.
    // Cancelling keeps the half-written text from replacing the old file.
    if (writer.hasError()) {
        file.cancelWriting();
        return false;
    }
    return file.commitWhole();
}

// One "mapItem" per assigned task, in the order of the task identifiers.
template <typename Item>
void writeAssignment(
    QXmlStreamWriter& writer, const QString& name, const QHash<Task*, Item*>& assignment)
{
    // A QHash has no fixed order, so the pairs are sorted to give the same file for the same
    // assignment: T2 met before T1 still comes out as T1, T2.
    QList<QPair<QString, QString>> entries;
    for (auto it = assignment.constBegin(); it != assignment.constEnd(); ++it) {
        // An entry lacking its task or item has no identifier to write.
        if (it.key() && it.value())
            entries.append({it.key()->getID(), it.value()->getID()});
    }
    std::sort(entries.begin(), entries.end());
    writer.writeStartElement(name);
    for (const auto& entry : qAsConst(entries)) {
        writer.writeEmptyElement(QStringLiteral("mapItem"));
        writer.writeAttribute(QStringLiteral("k"), entry.first);
        writer.writeAttribute(QStringLiteral("v"), entry.second);
    }
    writer.writeEndElement();
}

} // namespace

bool writeTaskVisualisationFile(const QString& fileName, const TaskVisualisationModel& styles)
{
    return writeTableFile(fileName, QStringLiteral("visConfig"),
        [&styles](QXmlStreamWriter& writer) { writeTaskVisualisationModel(writer, styles); });
}

bool writeTaskRestrictionsFile(const QString& fileName, TaskRestrictionsModel& restrictions)
{
    return writeTableFile(
        fileName, QStringLiteral("taskRestrictions"), [&restrictions](QXmlStreamWriter& writer) {
            writeTaskRestrictionsModel(writer, restrictions);
        });
}

void writeTaskVisualisationModel(QXmlStreamWriter& writer, const TaskVisualisationModel& styles)
{
    writer.writeStartElement(QStringLiteral("tvList"));
    for (const TaskVisualisation* style : styles.getVisualisations())
        writeTaskVisualisation(writer, *style);
    writer.writeEndElement();
    // After the list, so that "v" names a style the reader already knows.
    writeAssignment(writer, QStringLiteral("tvMap"), styles.getAssignment());
}

void writeTaskVisualisation(QXmlStreamWriter& writer, const TaskVisualisation& style)
{
    writer.writeStartElement(QStringLiteral("tv"));
    writer.writeAttribute(QStringLiteral("ID"), style.getID());
    writer.writeAttribute(QStringLiteral("name"), style.getName());
    // The reader finds the phase by this name, not by position.
    writeTaskVisualisationState(writer, style.before, QStringLiteral("before"));
    writeTaskVisualisationState(writer, style.active, QStringLiteral("active"));
    writeTaskVisualisationState(writer, style.after, QStringLiteral("after"));
    writer.writeEndElement();
}

void writeTaskVisualisationState(
    QXmlStreamWriter& writer, const TaskVisualisationState& state, const QString& phase)
{
    writer.writeEmptyElement(QStringLiteral("state"));
    writer.writeAttribute(QStringLiteral("name"), phase);
    // Six significant digits with a point in every locale: 0.3333333 becomes 0.333333.
    writer.writeAttribute(QStringLiteral("trans"), QString::number(state.transparency, 'g', 6));
    // Red, green and blue from 0 to 255, as in "255 165 0". Alpha is left out: the reader sets it
    // to 255, and transparency has its own attribute.
    writer.writeAttribute(QStringLiteral("color"),
        QStringLiteral("%1 %2 %3")
            .arg(state.colour.red())
            .arg(state.colour.green())
            .arg(state.colour.blue()));
    writer.writeAttribute(QStringLiteral("type"), QString::number(state.type));
}

void writeTaskRestrictionsModel(QXmlStreamWriter& writer, TaskRestrictionsModel& restrictions)
{
    writer.writeStartElement(QStringLiteral("restrList"));
    for (const TaskRestrictions* restriction : restrictions.getRestrictions())
        writeTaskRestrictions(writer, *restriction);
    writer.writeEndElement();
    writeAssignment(writer, QStringLiteral("restrMap"), restrictions.getAssignment());
}

void writeTaskRestrictions(QXmlStreamWriter& writer, const TaskRestrictions& restriction)
{
    writer.writeStartElement(QStringLiteral("restr"));
    writer.writeAttribute(QStringLiteral("ID"), restriction.getID());
    writer.writeAttribute(QStringLiteral("name"), restriction.getName());
    writer.writeAttribute(QStringLiteral("startDay"), QString::number(restriction.getStartDay()));
    // 07:30 is written as 07:30:00. An empty text reads back as an invalid time, so a restriction
    // without a start time stays without one.
    writer.writeAttribute(QStringLiteral("startTime"),
        restriction.getStartTime().isValid() ? restriction.getStartTime().toString(Qt::ISODate)
                                             : QString());
    writer.writeAttribute(QStringLiteral("fixedTime"), QString::number(restriction.getFixedTime()));
    writer.writeStartElement(QStringLiteral("comment"));
    // CDATA takes markup characters as they are; a comment holding "]]>" is split into several
    // sections, which the reader joins again.
    writer.writeCDATA(restriction.getComment());
    writer.writeEndElement();
    writer.writeEndElement();
}

bool writeCalendarFile(const QString& fileName, const CalendarModel& calendars)
{
    return writeTableFile(fileName, QStringLiteral("calModel"),
        [&calendars](QXmlStreamWriter& writer) { writeCalendarModel(writer, calendars); });
}

void writeCalendarModel(QXmlStreamWriter& writer, const CalendarModel& calendars)
{
    // The element is written even without a default calendar; it is then empty and the reader sets
    // none.
    writer.writeStartElement(QStringLiteral("defaultCal"));
    if (const Calendar* standard = calendars.getDefaultCalendar())
        writeCalendar(writer, *standard);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("calList"));
    for (const Calendar* calendar : calendars.getCalendars()) {
        // The default calendar already stands in "defaultCal". Writing it here too would put it in
        // the file twice, and the reader gives a calendar whose identifier is taken a new one.
        if (calendar != calendars.getDefaultCalendar())
            writeCalendar(writer, *calendar);
    }
    writer.writeEndElement();
    writeAssignment(writer, QStringLiteral("calMap"), calendars.getAssignment());
}

void writeCalendar(QXmlStreamWriter& writer, const Calendar& calendar)
{
    writer.writeStartElement(QStringLiteral("cal"));
    writer.writeAttribute(QStringLiteral("ID"), calendar.getID());
    writer.writeAttribute(QStringLiteral("name"), calendar.getName());
    writer.writeEmptyElement(QStringLiteral("options"));
    writer.writeAttribute(QStringLiteral("dpm"), QString::number(calendar.getDaysPerMonth(), 'g', 6));
    writer.writeAttribute(QStringLiteral("hpd"), QString::number(calendar.getHoursPerDay(), 'g', 6));
    // Hours and minutes alone, in the pattern readCalendar expects; seconds are dropped.
    writer.writeAttribute(QStringLiteral("std"), calendar.getStandardStartTime().toString(QStringLiteral("HH:mm")));
    writer.writeAttribute(QStringLiteral("ftd"), calendar.getStandardFinishTime().toString(QStringLiteral("HH:mm")));
    writer.writeStartElement(QStringLiteral("weekDays"));
    // The place in this list is all that tells the week day: the reader counts the entries from 0,
    // so the order must stay and none may be left out.
    for (const CalendarDay* day : calendar.getWeekDays())
        writeCalendarDay(writer, *day);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("udDays"));
    for (const CalendarDay* day : calendar.getUserDefinedDays())
        writeCalendarDay(writer, *day);
    writer.writeEndElement();
    writer.writeEndElement();
}

void writeCalendarDay(QXmlStreamWriter& writer, const CalendarDay& day)
{
    writer.writeStartElement(QStringLiteral("calDay"));
    writer.writeAttribute(QStringLiteral("date"),
        day.getDate().isValid() ? day.getDate().toString(Qt::ISODate) : QString());
    writer.writeAttribute(QStringLiteral("comment"), day.getComment());
    writer.writeStartElement(QStringLiteral("workingTime"));
    // A day without spans leaves "workingTime" empty and reads back without spans.
    for (const TimeSpan& span : day.getTimeSpans()) {
        writer.writeEmptyElement(QStringLiteral("tspan"));
        writer.writeAttribute(QStringLiteral("start"), span.getFrom().toString(Qt::ISODate));
        writer.writeAttribute(QStringLiteral("end"), span.getTo().toString(Qt::ISODate));
        writer.writeAttribute(QStringLiteral("cmt"), span.getComment());
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

} // namespace domainActivities
