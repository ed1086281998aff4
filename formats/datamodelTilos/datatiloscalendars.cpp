// The calendars of a Tilos project: time types, day types with shifts, calendar definitions,
// and the calendars built from them for the tasks that name them.

#include "datatilos.h"
#include "tilosxml.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>

#include <basic/textutils.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QXmlStreamReader>

namespace datamodelTilos {

namespace {

// The longest exception read as a range of dates: some hundred years.
constexpr qint64 longestException = 36600;

} // namespace

// Hands each known section to its own reader and runs until the closing "Calendars" tag, the end
// of the input or an XML error, since atEnd() is also true after an error. Nothing is resolved
// here: day types hold time type UIDs and calendars hold day type UIDs as text, so the order of
// the three sections does not matter. References are looked up when assignCalendar builds a
// calendar, which needs these tables to be filled before the tasks are read.
void DataTilos::readCalendars(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Calendars"))
            return;
        if (!reader.isStartElement())
            continue;
        if (isStart(reader, "TimeTypes")) {
            readTimeTypes(reader);
        } else if (isStart(reader, "DayTypes")) {
            readDayTypes(reader);
        } else if (isStart(reader, "Calendar")) {
            readCalendar(reader);
        } else {
            qDebug("<%s> %s", Q_FUNC_INFO,
                qPrintable(tr("Tag <%1> not supported yet!").arg(reader.qualifiedName())));
            // Skipping the whole element keeps a nested element with a known name from being taken
            // for a section.
            reader.skipCurrentElement();
        }
    }
}

// Fills timeTypes, which addShifts later searches with the "TimeTypeUID" of each shift. After
// readElementText() the reader stands on the field's end tag, so the inner loop can simply go on
// to the next field.
void DataTilos::readTimeTypes(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "TimeTypes"))
            return;
        if (!isStart(reader, "TimeType"))
            continue;
        TimeType type;
        while (!reader.atEnd()) {
            reader.readNext();
            if (isEnd(reader, "TimeType"))
                break;
            if (isStart(reader, "UID")) {
                type.uid = reader.readElementText();
                if (type.uid.isEmpty())
                    progressError(tr("Warning: empty time type uid"));
            } else if (isStart(reader, "Name")) {
                type.name = reader.readElementText();
            } else if (isStart(reader, "Working")) {
                type.working = basic::toBool(reader.readElementText());
            }
        }
        // Without a UID the name serves as the key, so a shift can then reach the type only by
        // that name. A second record with the same key replaces the first.
        timeTypes.insert(type.uid.isEmpty() ? type.name : type.uid, type);
    }
}

// Works like readTimeTypes, but passes the nested shift list to readShifts, which uses up
// everything to the closing "Shifts" tag. The names inside the shifts therefore never reach the
// field tests of this loop.
void DataTilos::readDayTypes(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "DayTypes"))
            return;
        if (!isStart(reader, "DayType"))
            continue;
        DayType type;
        while (!reader.atEnd()) {
            reader.readNext();
            if (isEnd(reader, "DayType"))
                break;
            if (isStart(reader, "UID")) {
                type.uid = reader.readElementText();
                if (type.uid.isEmpty())
                    progressError(tr("Warning: empty day type uid"));
            } else if (isStart(reader, "Name")) {
                type.name = reader.readElementText();
            } else if (isStart(reader, "Shifts")) {
                readShifts(reader, type);
            }
        }
        dayTypes.insert(type.uid.isEmpty() ? type.name : type.uid, type);
    }
}

// Appends the shifts in document order to the day type the caller is still filling. Whether a
// shift counts as working time is not decided here, because its time type may not have been read
// yet; addShifts does that.
void DataTilos::readShifts(QXmlStreamReader& reader, DayType& dayType)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Shifts"))
            return;
        if (!isStart(reader, "Shift"))
            continue;
        Shift shift;
        while (!reader.atEnd()) {
            reader.readNext();
            if (isEnd(reader, "Shift"))
                break;
            if (isStart(reader, "TimeTypeUID")) {
                shift.timeTypeUid = reader.readElementText();
                if (shift.timeTypeUid.isEmpty())
                    progressError(tr("Warning: empty shift reference time type uid"));
            } else if (isStart(reader, "TimeFrom")) {
                // ISO text such as "07:30:00" is expected; other text gives an invalid QTime, and
                // the shift is still appended.
                shift.timeFrom = QTime::fromString(reader.readElementText(), Qt::ISODate);
            } else if (isStart(reader, "TimeTo")) {
                shift.timeTo = QTime::fromString(reader.readElementText(), Qt::ISODate);
            }
        }
        dayType.shifts.append(shift);
    }
}

// Collects one definition into calendarInfos without building anything. A calendar that is not
// named by a task therefore stays a mere record and does not enter the project.
void DataTilos::readCalendar(QXmlStreamReader& reader)
{
    CalendarInfo info;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Calendar"))
            break;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("UID")) {
            info.uid = reader.readElementText();
            if (info.uid.isEmpty())
                progressError(tr("Warning: empty calendar uid"));
        } else if (name == QLatin1String("Name")) {
            // The name is only the fallback key here, but createCalendar gives it to the finished
            // calendar.
            info.name = reader.readElementText();
        } else if (name.toString().toLower() == QLatin1String("isglobal")) {
            info.isGlobal = basic::toBool(reader.readElementText());
        } else if (name == QLatin1String("Periods")) {
            readPeriods(reader, info);
        } else if (name == QLatin1String("Exceptions")) {
            readExceptions(reader, info);
        } else {
            // An unknown element is skipped with its content; otherwise a "UID" or "Name" nested
            // in it would overwrite the calendar's own.
            reader.skipCurrentElement();
        }
    }
    calendarInfos.insert(info.uid.isEmpty() ? info.name : info.uid, info);
}

// Keeps as many periods as the file holds. The demand for exactly one period of seven days is made
// later, in createCalendar, so a calendar of another shape is read without complaint and reported
// only when a task uses it.
void DataTilos::readPeriods(QXmlStreamReader& reader, CalendarInfo& calendar)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Periods"))
            return;
        if (!isStart(reader, "Period"))
            continue;
        Period period;
        while (!reader.atEnd()) {
            reader.readNext();
            if (isEnd(reader, "Period"))
                break;
            if (isStart(reader, "UID")) {
                period.uid = reader.readElementText();
                if (period.uid.isEmpty())
                    progressError(tr("Warning: empty period uid"));
            } else if (isStart(reader, "Name")) {
                period.name = reader.readElementText();
            } else if (isStart(reader, "StartDate")) {
                period.startDate = QDateTime::fromString(reader.readElementText(), Qt::ISODate);
            } else if (isStart(reader, "DaysInLoop")) {
                period.daysInLoop = basic::plainInteger(reader.readElementText());
            } else if (isStart(reader, "Days")) {
                // The nested reader must consume the days up to their end tag, so that this loop
                // goes on with the fields of the period.
                readDays(reader, period);
            }
        }
        calendar.periods.append(period);
    }
}

// Keeps the days in file order. That order carries no meaning later, as createCalendar finds the
// weekday from "DayName" and not from the position in the list.
void DataTilos::readDays(QXmlStreamReader& reader, Period& period)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Days"))
            return;
        if (!isStart(reader, "Day"))
            continue;
        Day day;
        while (!reader.atEnd()) {
            reader.readNext();
            if (isEnd(reader, "Day"))
                break;
            if (isStart(reader, "DayTypeUID")) {
                day.dayTypeUid = reader.readElementText();
                if (day.dayTypeUid.isEmpty())
                    progressError(tr("Warning: empty reference day type uid"));
            } else if (isStart(reader, "DayName")) {
                day.dayName = reader.readElementText();
            }
        }
        period.days.append(day);
    }
}

// Stores date ranges as they come, including invalid or reversed ones; createCalendar filters them
// before it makes days of them.
void DataTilos::readExceptions(QXmlStreamReader& reader, CalendarInfo& calendar)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Exceptions"))
            return;
        if (!isStart(reader, "Exception"))
            continue;
        Exception exception;
        while (!reader.atEnd()) {
            reader.readNext();
            if (isEnd(reader, "Exception"))
                break;
            if (isStart(reader, "DayTypeUID")) {
                exception.dayTypeUid = reader.readElementText();
                if (exception.dayTypeUid.isEmpty())
                    progressError(tr("Warning: empty referenced day type uid"));
            } else if (isStart(reader, "Name")) {
                exception.name = reader.readElementText();
            } else if (isStart(reader, "DateStart")) {
                exception.dateStart = QDate::fromString(reader.readElementText(), Qt::ISODate);
            } else if (isStart(reader, "DateEnd")) {
                exception.dateEnd = QDate::fromString(reader.readElementText(), Qt::ISODate);
            }
        }
        calendar.exceptions.append(exception);
    }
}

// Only adds and never clears, so the caller has to supply a day without old spans. With working
// shifts 07:00-12:00 and 13:00-16:00 and a non-working one 12:00-13:00, the day gets two spans and
// the break shows as the gap between them. A shift with an unknown time type is reported and left
// out, while the others still count.
void DataTilos::addShifts(const DayType& dayType, domainActivities::CalendarDay* day)
{
    for (const Shift& shift : dayType.shifts) {
        const auto type = timeTypes.constFind(shift.timeTypeUid);
        if (type == timeTypes.cend()) {
            progressError(tr("Warning, time type referenced uid not found!"));
            continue;
        }
        if (!type->working)
            continue;
        domainActivities::TimeSpan span(shift.timeFrom, shift.timeTo);
        span.setComment(type->name);
        day->addTimeSpan(span);
    }
}

// Turns a definition into a calendar in two steps, first the week and then the dated exceptions.
// Name and comment are set before the checks, because assignCalendar registers the calendar even
// when this method returns early; in that case neither weekdays nor exceptions are touched.
void DataTilos::createCalendar(const CalendarInfo& info, domainActivities::Calendar* calendar)
{
    calendar->setName(info.name);
    calendar->setComment(tr("Imported from Tilos [%1]").arg(fileName));
    if (info.periods.size() != 1) {
        progressError(tr("Warning, calendar with less or more than one period found!"));
        return;
    }
    const Period& period = info.periods.first();
    if (period.days.size() != 7) {
        progressError(tr("Warning, period with less or more than 7 days found!"));
        return;
    }
    // The first two letters of the lower-case day name select the index, with German and English
    // forms side by side. "Dienstag" gives "di" and 1, "Thursday" gives "th" and 3; Monday is 0
    // and Sunday 6.
    static const QList<QPair<QStringList, int>> weekDays {{{QStringLiteral("mo")}, 0},
        {{QStringLiteral("di"), QStringLiteral("tu")}, 1},
        {{QStringLiteral("mi"), QStringLiteral("we")}, 2},
        {{QStringLiteral("do"), QStringLiteral("th")}, 3}, {{QStringLiteral("fr")}, 4},
        {{QStringLiteral("sa")}, 5}, {{QStringLiteral("so"), QStringLiteral("su")}, 6}};
    for (const Day& day : period.days) {
        const auto dayType = dayTypes.constFind(day.dayTypeUid);
        if (dayType == dayTypes.cend()) {
            progressError(tr("Error, day type referenced uid not found!"));
            continue;
        }
        const QString start = day.dayName.toLower().left(2);
        int index = -1;
        for (const auto& entry : weekDays) {
            if (entry.first.contains(start))
                index = entry.second;
        }
        if (index < 0) {
            progressError(tr("Error, cannot determine day of week!"));
            continue;
        }
        domainActivities::CalendarDay* weekDay = calendar->getWeekDay(index);
        weekDay->setComment(dayType->name);
        // The spans the weekday already has must go first, since addShifts would add to them. If
        // two days carry the same weekday name, the later one wins for this reason.
        weekDay->clearTimeSpans();
        addShifts(*dayType, weekDay);
    }
    for (const Exception& exception : info.exceptions) {
        // Invalid, reversed and overlong ranges are passed over silently. The length limit bounds
        // the loop below, which creates one object per date: a range from 2020 to 9999 would
        // otherwise make nearly three million days.
        if (!exception.dateStart.isValid() || !exception.dateEnd.isValid()
            || exception.dateStart > exception.dateEnd
            || exception.dateStart.daysTo(exception.dateEnd) > longestException)
            continue;
        // Both ends belong to the range, so equal start and end dates give one day, and 24 to 26
        // December gives three.
        for (QDate date = exception.dateStart; date <= exception.dateEnd; date = date.addDays(1)) {
            auto* day = new domainActivities::CalendarDay;
            day->setDate(date);
            day->setComment(exception.name);
            const auto dayType = dayTypes.constFind(exception.dayTypeUid);
            // With an unknown day type the date still enters the calendar under the exception's
            // name, only without spans from addShifts.
            if (dayType == dayTypes.cend())
                progressError(tr("Error, day type referenced uid not found!"));
            else
                addShifts(*dayType, day);
            calendar->addCalendarDay(day);
        }
    }
}

// Searches in three steps: a project calendar whose name equals the given text, then a calendar
// already built in this import, then a definition still to be built. If none fits, the task's
// calendar is left as it is.
void DataTilos::assignCalendar(domainActivities::Task* task, const QString& calendarUid)
{
    domainActivities::CalendarModel& calendars = project->getCalendarModel();
    domainActivities::Calendar* calendar = calendars.findCalendarByName(calendarUid);
    if (!calendar)
        calendar = m_builtCalendars.value(calendarUid);
    if (!calendar) {
        const auto info = calendarInfos.constFind(calendarUid);
        if (info == calendarInfos.cend())
            return;
        calendar = new domainActivities::Calendar;
        createCalendar(*info, calendar);
        // Registering it as imported lets discardImport take the calendar back after a failed
        // import.
        addImportedCalendar(calendar);
        m_builtCalendars.insert(calendarUid, calendar);
    }
    calendars.setTaskCalendar(task, calendar);
}

} // namespace datamodelTilos
