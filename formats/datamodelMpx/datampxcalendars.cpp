// The calendars of an MS Project XML file: base and derived calendars, week days and dated
// days.

#include "datampx.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/taskmodel.h>

#include <basic/textutils.h>
#include <model/metadata.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace datamodelMpx {

namespace {

// Turns the calendar elements of the XML stream into calendar objects. readCalendar walks one
// Calendar element, builds the object through newCalendar and passes each WeekDay to readWeekDay,
// which changes the calendar in place. Both share one forward-only reader, so the order of the
// elements decides what a later one can still change. The calendarIds map, filled here from UID to
// calendar ID, later leads derived calendars and tasks to their calendar.
bool isEnd(const QXmlStreamReader& reader, const char* name)
{
    return reader.isEndElement() && reader.qualifiedName() == QLatin1String(name);
}

} // namespace

// The caller owns the new calendar. Dividing by 60.0 keeps the fraction of the day length: 450
// minutes give 7.5 hours.
domainActivities::Calendar* DataMpx::newCalendar(const QString& id) const
{
    auto* calendar = new domainActivities::Calendar(unusedCalendarId(id));
    calendar->setComment(tr("Imported from MS Project [%1]")
                             .arg(QFileInfo(model->getMetaData().getSourceFileName()).fileName()));
    calendar->setHoursPerDay(minutesPerDay / 60.0);
    calendar->setDaysPerMonth(daysPerMonth);
    return calendar;
}

// Returns a calendar owned by the caller, with the reader on the end of Calendar. The result is
// null when the element held neither a UID nor a filled GUID, or when the input ended before the
// element was closed.
domainActivities::Calendar* DataMpx::readCalendar(QXmlStreamReader& reader)
{
    domainActivities::Calendar* calendar = nullptr;
    bool isBaseCalendar = true;
    int uid = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Calendar"))
            return calendar;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("UID")) {
            uid = basic::plainInteger(reader.readElementText());
            // The ID is given at construction, so each identifier builds a fresh object. A name or
            // days set before this point would go with the old one, so the identifiers have to
            // come first.
            delete calendar;
            calendar = newCalendar(idPrefix + QString::number(uid));
            calendarIds.insert(uid, calendar->getID());
        } else if (name == QLatin1String("GUID")) {
            const QString guid = reader.readElementText().trimmed();
            if (guid.isEmpty())
                continue;
            delete calendar;
            calendar = newCalendar(guid);
            // When the UID came first, this replaces its entry, so that lookups by UID reach the
            // final ID.
            calendarIds.insert(uid, calendar->getID());
        } else if (name == QLatin1String("Name")) {
            const QString text = reader.readElementText();
            if (calendar)
                calendar->setName(text);
        } else if (name == QLatin1String("IsBaseCalendar")) {
            isBaseCalendar = basic::toBool(reader.readElementText());
        } else if (name == QLatin1String("IsBaselineCalendar")) {
            reader.readElementText();
        } else if (name == QLatin1String("BaseCalendarUID")) {
            const int baseUid = basic::plainInteger(reader.readElementText());
            // isBaseCalendar starts as true, so a base is taken only after an IsBaseCalendar
            // element has said otherwise.
            if (isBaseCalendar || !calendar)
                continue;
            // The base must already be in the project's calendar model when a derived calendar is
            // read; otherwise nothing is copied.
            const domainActivities::Calendar* base
                = project->getCalendarModel().findCalendar(calendarIds.value(baseUid));
            if (!base)
                continue;
            calendar->setHoursPerDay(base->getHoursPerDay());
            calendar->setDaysPerMonth(base->getDaysPerMonth());
            // The days are copied so that readWeekDay can later empty a day of this calendar while
            // the base keeps its own. All seven are overwritten, which is why WeekDays has to
            // follow BaseCalendarUID.
            for (int index = 0; index < 7; ++index)
                calendar->setWeekDay(
                    index, new domainActivities::CalendarDay(*base->getWeekDay(index)));
            for (const domainActivities::CalendarDay* day : base->getUserDefinedDays())
                calendar->addCalendarDay(new domainActivities::CalendarDay(*day));
        } else if (name == QLatin1String("WeekDays")) {
            while (!reader.atEnd() && !isEnd(reader, "WeekDays")) {
                reader.readNext();
                if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("WeekDay"))
                    readWeekDay(reader, calendar);
            }
        } else if (name == QLatin1String("Exceptions")) {
            // Skipped as a whole: a Name nested in an exception would otherwise reach this loop
            // and rename the calendar.
            reader.skipCurrentElement();
        }
    }
    delete calendar;
    return nullptr;
}

// Returns false when there is no calendar, the element is not closed or it has no day type. The
// calendar is changed only after the whole element has been read, so a truncated one leaves it as
// it was.
bool DataMpx::readWeekDay(QXmlStreamReader& reader, domainActivities::Calendar* calendar)
{
    if (!calendar)
        return false;
    int dayType = -1;
    bool dayWorking = true;
    QList<domainActivities::TimeSpan> spans;
    QDate fromDate;
    QDate toDate;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "WeekDay"))
            break;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("DayType")) {
            dayType = basic::plainInteger(reader.readElementText());
        } else if (name == QLatin1String("DayWorking")) {
            dayWorking = basic::toBool(reader.readElementText());
        } else if (name == QLatin1String("WorkingTimes")) {
            while (!reader.atEnd() && !isEnd(reader, "WorkingTimes")) {
                reader.readNext();
                if (!reader.isStartElement()
                    || reader.qualifiedName() != QLatin1String("WorkingTime"))
                    continue;
                QTime from;
                QTime to;
                while (!reader.atEnd() && !isEnd(reader, "WorkingTime")) {
                    reader.readNext();
                    if (!reader.isStartElement())
                        continue;
                    if (reader.qualifiedName() == QLatin1String("FromTime"))
                        from = QTime::fromString(
                            reader.readElementText(), QStringLiteral("HH:mm:ss"));
                    else if (reader.qualifiedName() == QLatin1String("ToTime"))
                        to = QTime::fromString(
                            reader.readElementText(), QStringLiteral("HH:mm:ss"));
                }
                const domainActivities::TimeSpan span(from, to);
                // DayWorking counts as read so far, so it has to precede WorkingTimes for a free
                // day to drop its times here.
                if (dayWorking && span.isValid())
                    spans.append(span);
            }
        } else if (name == QLatin1String("TimePeriod")) {
            while (!reader.atEnd() && !isEnd(reader, "TimePeriod")) {
                reader.readNext();
                if (!reader.isStartElement())
                    continue;
                if (reader.qualifiedName() == QLatin1String("FromDate"))
                    fromDate = QDateTime::fromString(reader.readElementText(), Qt::ISODate).date();
                else if (reader.qualifiedName() == QLatin1String("ToDate"))
                    toDate = QDateTime::fromString(reader.readElementText(), Qt::ISODate).date();
            }
        }
    }
    if (reader.atEnd() && !isEnd(reader, "WeekDay"))
        return false;
    if (dayType < 0) {
        qDebug("<%s> FAILED TO CREATE DAY (MISSING DAY TYPE)", Q_FUNC_INFO);
        return false;
    }
    if (dayType == 0) {
        // A range of more than some years is no holiday list; it would only fill memory.
        if (fromDate.isValid() && toDate.isValid() && fromDate.daysTo(toDate) <= 36600) {
            // Both ends count: from 24 to 26 December daysTo is 2 and three days are added. A
            // reversed range adds nothing, because the loop never starts.
            for (QDate date = fromDate; date <= toDate; date = date.addDays(1)) {
                auto* day = new domainActivities::CalendarDay;
                day->setDate(date);
                if (dayWorking) {
                    for (const domainActivities::TimeSpan& span : qAsConst(spans))
                        day->addTimeSpan(span);
                }
                calendar->addCalendarDay(day);
            }
        }
        return true;
    }
    // Day types 2 to 7 become indices 0 to 5, and type 1, Sunday, becomes index 6: the calendar's
    // week starts with Monday.
    domainActivities::CalendarDay* day = calendar->getWeekDay(dayType == 1 ? 6 : dayType - 2);
    if (!day)
        return true;
    // The day may hold spans copied from the base, to which the new ones would otherwise be added.
    // An empty list leaves a day without working time.
    day->clearTimeSpans();
    for (const domainActivities::TimeSpan& span : qAsConst(spans))
        day->addTimeSpan(span);
    return true;
}

} // namespace datamodelMpx
