// The calendar embedded in a pro-Plan schedule.

#include "datappl.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/taskmodel.h>

#include <basic/serializable.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QXmlStreamReader>

namespace datamodelPPL {

namespace {

// Turns the calendar file embedded in the project information into a calendar of the project. The
// read methods gather working times, calendar dates and exception dates in a CalendarInfo without
// touching the project. Once the section has been read, settleCalendar decides whether a calendar
// of that name is reused or a new one is filled by createCalendar, and sets it for the model's
// root task. It therefore needs a model to exist.
bool isEnd(const QXmlStreamReader& reader, const char* name)
{
    return reader.isEndElement() && reader.qualifiedName() == QLatin1String(name);
}

bool isStart(const QXmlStreamReader& reader, const char* name)
{
    return reader.isStartElement() && reader.qualifiedName() == QLatin1String(name);
}

QString text(QXmlStreamReader& reader)
{
    return basic::readXmlElementText(reader);
}

// Reads "Date", "State" and "Description" of a calendar or exception day into the record.
bool readDayField(QXmlStreamReader& reader, CalendarDay& day)
{
    // True means that the token was one of the three fields and its text has been consumed. On
    // false the reader has not moved, so the caller can still test the same token for other names.
    if (isStart(reader, "Date"))
        day.Date = QDate::fromString(text(reader), Qt::ISODate);
    else if (isStart(reader, "State"))
        day.State = basic::plainInteger(text(reader));
    else if (isStart(reader, "Description"))
        day.Description = text(reader);
    else
        return false;
    return true;
}

} // namespace

void DataPPL::readCalendarFile(QXmlStreamReader& reader, CalendarInfo& info)
{
    // These elements are skipped as a whole. The loop enters elements it does not know, so a child
    // called "Name" inside one of these would otherwise replace the calendar's name.
    static const QStringList skipped {QStringLiteral("CountryShort"), QStringLiteral("Country"),
        QStringLiteral("EmptyDay"), QStringLiteral("EmptyWeek"), QStringLiteral("EmptyMonth"),
        QStringLiteral("EmptyQuarter"), QStringLiteral("EmptyYear"), QStringLiteral("Typless"),
        QStringLiteral("Weekend"), QStringLiteral("FileName")};
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "CALFile"))
            return;
        if (!reader.isStartElement())
            continue;
        if (isStart(reader, "Name"))
            info.Name = text(reader);
        else if (isStart(reader, "Workingtime"))
            readWorkingTime(reader, info);
        else if (isStart(reader, "CalendarDates"))
            readCalendarDates(reader, info);
        else if (isStart(reader, "ExceptionDates"))
            readExceptionDates(reader, info);
        else if (skipped.contains(reader.qualifiedName().toString()))
            reader.skipCurrentElement();
    }
}

// Entered on the start tag and left on the end tag of "Workingtime", from where the caller's loop
// reads on. The nested loops follow the same pattern for each "Day".
void DataPPL::readWorkingTime(QXmlStreamReader& reader, CalendarInfo& info)
{
    while (!reader.atEnd() && !isEnd(reader, "Workingtime")) {
        reader.readNext();
        if (!isStart(reader, "Day"))
            continue;
        Day day;
        while (!reader.atEnd() && !isEnd(reader, "Day")) {
            reader.readNext();
            if (isStart(reader, "DayOfWeek"))
                day.DayOfWeek = basic::plainInteger(text(reader));
            else if (isStart(reader, "Time"))
                day.Time = text(reader);
        }
        // The day is kept even if the document broke off inside it; fields that were not reached
        // hold their defaults, such as -1 for DayOfWeek.
        info.workingTime.append(day);
    }
}

void DataPPL::readCalendarDates(QXmlStreamReader& reader, CalendarInfo& info)
{
    while (!reader.atEnd() && !isEnd(reader, "CalendarDates")) {
        reader.readNext();
        if (!isStart(reader, "CalendarDay"))
            continue;
        CalendarDay day;
        while (!reader.atEnd() && !isEnd(reader, "CalendarDay")) {
            reader.readNext();
            // The result is not needed here, as these days have no further field to try.
            readDayField(reader, day);
        }
        info.calendarDates.append(day);
    }
}

void DataPPL::readExceptionDates(QXmlStreamReader& reader, CalendarInfo& info)
{
    while (!reader.atEnd() && !isEnd(reader, "ExceptionDates")) {
        reader.readNext();
        if (!isStart(reader, "ExceptionDay"))
            continue;
        ExceptionDay day;
        while (!reader.atEnd() && !isEnd(reader, "ExceptionDay")) {
            reader.readNext();
            // The order matters: readDayField moves the reader when it finds its field, so
            // "WorkTime" is tested just when it reports false and the token is still the same.
            if (!readDayField(reader, day) && isStart(reader, "WorkTime"))
                day.WorkTime = text(reader);
        }
        info.exceptionDates.append(day);
    }
}

// Has three outcomes: no calendar file leaves the default in place, a known name reuses the
// project's calendar with its contents unchanged, and a new name creates one from the file.
void DataPPL::settleCalendar(const CalendarInfo* info)
{
    if (!info) {
        progressMessage(tr("No calendar found, using VELMAR QUON default calendar."));
        return;
    }
    // The fallback name is used for the lookup as well, so an unnamed calendar matches one that
    // the project already holds under that name.
    const QString name = info->Name.isEmpty() ? tr("pro-Plan Calendar") : info->Name;
    domainActivities::CalendarModel& calendars = project->getCalendarModel();
    domainActivities::Calendar* calendar = calendars.findCalendarByName(name);
    if (calendar) {
        progressMessage(
            tr("Calendar [%1] already contained in project, set to time schedule.").arg(name));
    } else {
        calendar = new domainActivities::Calendar;
        // The record is copied because info is const and the new calendar must carry the name that
        // was looked up, which may be the fallback.
        CalendarInfo named = *info;
        named.Name = name;
        createCalendar(named, calendar);
        // Just the newly made calendar is registered as imported. A reused one belongs to the
        // project already and must not be taken back when the import is discarded.
        addImportedCalendar(calendar);
    }
    calendars.setTaskCalendar(model->getRootTask(), calendar);
}

void DataPPL::addWorkingTimes(const QString& times, domainActivities::CalendarDay* day)
{
    // "7:00-12:00;12:30-16:00" gives two parts and so two spans. Empty parts are dropped, so a
    // trailing semicolon does no harm and an empty text adds no span.
    for (const QString& part : times.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList pieces = part.split(QLatin1Char('-'));
        // "8:00" gives one piece and "8:00-12:00-13:00" three; such a part is reported and passed
        // over, and the remaining parts are still added.
        if (pieces.size() != 2) {
            progressError(tr("Error, unexpected time span [%1]").arg(part));
            continue;
        }
        // The pieces are trimmed because blanks around the dash, as in "7:00 - 12:00", would not
        // match the time format.
        day->addTimeSpan(domainActivities::TimeSpan(
            QTime::fromString(pieces.at(0).trimmed(), QStringLiteral("h:mm")),
            QTime::fromString(pieces.at(1).trimmed(), QStringLiteral("h:mm"))));
    }
}

void DataPPL::createCalendar(const CalendarInfo& info, domainActivities::Calendar* calendar)
{
    if (!calendar) {
        qDebug("No calendar!");
        return;
    }
    calendar->setName(info.Name);
    calendar->setComment(tr("Imported from pro-Plan [%1]").arg(filePath));
    for (const Day& day : info.workingTime) {
        // 2 Monday .. 8 Sunday; 1, smaller or missing is Sunday. A number above 8 names no
        // day of the week and is passed over.
        if (day.DayOfWeek > 8)
            continue;
        // The calendar counts its week days from 0 for Monday: 4 (Wednesday) gives 2 and 8 gives
        // 6, the same index as 1 or a missing number.
        const int index = day.DayOfWeek > 1 ? day.DayOfWeek - 2 : 6;
        domainActivities::CalendarDay* weekDay = calendar->getWeekDay(index);
        // The file's times replace whatever the week day held instead of adding to it. If two
        // entries name the same day, the later one stands; a day the file does not name keeps what
        // the new calendar gave it.
        weekDay->clearTimeSpans();
        addWorkingTimes(day.Time, weekDay);
    }
    // These days get a date and a comment but no time span of their own, unlike the exception days
    // below.
    for (const CalendarDay& date : info.calendarDates) {
        auto* day = new domainActivities::CalendarDay;
        day->setDate(date.Date);
        day->setComment(date.Description);
        calendar->addCalendarDay(day);
    }
    // Exception days are added after the calendar dates and take their spans from WorkTime in the
    // same format as the week days. An empty WorkTime leaves the day without spans.
    for (const ExceptionDay& date : info.exceptionDates) {
        auto* day = new domainActivities::CalendarDay;
        day->setDate(date.Date);
        day->setComment(date.Description);
        addWorkingTimes(date.WorkTime, day);
        calendar->addCalendarDay(day);
    }
}

} // namespace datamodelPPL
