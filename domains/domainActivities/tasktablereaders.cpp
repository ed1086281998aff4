/*
 * Reads the calendar, restriction and style tables back into the models of an activity project.
 * readTableFile opens the file and turns the outcome into a status; forEachSection finds the
 * sections by name, and forEachStart walks inside them, moving one shared reader forward. Items
 * are built in full, dropped if the reader has failed by then, and otherwise handed to the model.
 * Map entries are looked up at once, so a list has to stand before its map. What was read before
 * an error stays in the models, and the file is marked unread so that the writers leave it alone.
 */
#include "tasktablereaders.h"

#include "activityproject.h"
#include "calendar.h"
#include "calendarmodels.h"
#include "task.h"
#include "taskrestrictionsmodel.h"
#include "taskvisualisationmodel.h"

#include <basic/identifiers.h>
#include <model/unreadfiles.h>

#include <basic/filenumbers.h>
#include <basic/serializable.h>

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace domainActivities {

namespace {

// Calls `handle` for every start tag inside the element the reader stands on, up to its end
// tag. A handler may read its element to the end (the walk goes on after it) or leave it, and
// then the walk goes on inside it, so that nested sections are found wherever they stand. A
// handler may walk its element with this function again: each walk holds a level of the
// reader's nesting, so that no handler can follow a file's nesting past the limit.
void forEachStart(QXmlStreamReader& reader, const std::function<void(QXmlStreamReader&)>& handle)
{
    // A named local, so that the level is held for the whole walk.
    const basic::XmlNestingLevel level(reader);
    if (!level.withinLimit())
        return;
    // Open elements, counting the one the reader stands on. For an element a holding an empty b: b
    // starts and is left by its handler, 2; b ends, 1; a ends, 0, and the walk stops on the end
    // tag of a.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            handle(reader);
            // A handler that read its element to the end leaves the reader on that end tag, which
            // this loop will not see again, so depth must not grow for it. After a read error
            // depth does grow, and atEnd ends the loop.
            if (!reader.isEndElement())
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

// Null for an unknown identifier and for an object that is no task.
Task* taskOf(ActivityProject& project, const QString& id)
{
    return dynamic_cast<Task*>(project.findObject(id, nullptr));
}

// A missing or malformed attribute gives an invalid time.
QTime timeAttribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    return QTime::fromString(attributes.value(name).toString(), Qt::ISODate);
}

// Reads the file with the section reader; the shared frame of the three readers.
int readTableFile(const QString& fileName, QString* error,
    const std::function<void(QXmlStreamReader&)>& readContent)
{
    QFile file(fileName);
    // A missing file is no error: the answer is 0, and the file is not marked unread here, so a
    // later save may create it.
    if (!file.exists())
        return 0;
    // 1 when the file was read to its end, -1 when it could not be opened or the reader reported
    // an error.
    int status = 1;
    QString why;
    if (!file.open(QIODevice::ReadOnly)) {
        status = -1;
        why = file.errorString();
    } else {
        QXmlStreamReader reader(&file);
        readContent(reader);
        if (reader.hasError()) {
            status = -1;
            why = QStringLiteral("%1 (line %2, column %3)")
                      .arg(reader.errorString())
                      .arg(reader.lineNumber())
                      .arg(reader.columnNumber());
        }
    }
    if (status < 0) {
        // The models may now hold part of the file. The mark makes writeTableFile skip it, so a
        // save cannot replace the full file with that part.
        model::markUnreadFile(fileName);
        if (error)
            *error = why;
    }
    return status;
}

// Reads "mapItem" entries inside the section the reader stands on.
void forEachMapItem(QXmlStreamReader& reader, ActivityProject& project,
    const std::function<void(Task*, const QString&)>& assign)
{
    forEachStart(reader, [&project, &assign](QXmlStreamReader& item) {
        if (item.name() != QLatin1String("mapItem"))
            return;
        const QXmlStreamAttributes attributes = item.attributes();
        // Entries of unknown tasks are skipped. The item identifier goes to assign as text, as
        // each table looks it up in its own model.
        if (Task* task = taskOf(project, attributes.value(QLatin1String("k")).toString()))
            assign(task, attributes.value(QLatin1String("v")).toString());
    });
}

// The whole document: the sections by name wherever they stand.
void forEachSection(QXmlStreamReader& reader, const std::function<void(QXmlStreamReader&)>& handle)
{
    // No depth is counted, as the walk runs to the end of the document. The root element reaches
    // the handler too; the roots written by writeTableFile match no section name.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            handle(reader);
    }
}

} // namespace

// --- Calendars ---------------------------------------------------------------------------------

CalendarDay* readCalendarDay(QXmlStreamReader& reader)
{
    // The caller owns the day. Week days and user-defined days share this form; a missing date
    // stays invalid.
    auto* day = new CalendarDay;
    const QXmlStreamAttributes attributes = reader.attributes();
    day->setDate(
        QDate::fromString(attributes.value(QLatin1String("date")).toString(), Qt::ISODate));
    day->setComment(attributes.value(QLatin1String("comment")).toString());
    forEachStart(reader, [day](QXmlStreamReader& span) {
        if (span.name() != QLatin1String("tspan"))
            return;
        const QXmlStreamAttributes spanAttributes = span.attributes();
        TimeSpan added(timeAttribute(spanAttributes, QStringLiteral("start")),
            timeAttribute(spanAttributes, QStringLiteral("end")));
        added.setComment(spanAttributes.value(QLatin1String("cmt")).toString());
        day->addTimeSpan(added);
    });
    return day;
}

Calendar* readCalendar(
    QXmlStreamReader& reader, const CalendarModel& calendars, QStringList* refused)
{
    // Taken before the walk below moves the reader on and the start tag's attributes are gone.
    const QXmlStreamAttributes attributes = reader.attributes();
    QString id = attributes.value(QLatin1String("ID")).toString();
    // The calendar already in the model keeps its identifier, and map entries naming it go to that
    // one.
    if (calendars.findCalendar(id))
        id = basic::createId();
    auto* calendar = new Calendar(id);
    calendar->setName(attributes.value(QLatin1String("name")).toString());
    // Uses the calendar's name, so setName must come first. refused may be null; the notes are
    // then dropped.
    const auto refuse = [calendar, refused](const QString& text) {
        if (refused)
            refused->append(QStringLiteral("%1: %2").arg(calendar->getName(), text));
    };
    forEachStart(reader, [calendar, &refuse](QXmlStreamReader& part) {
        if (part.name() == QLatin1String("options")) {
            const QXmlStreamAttributes options = part.attributes();
            bool ok = false;
            const QString hoursText = options.value(QLatin1String("hpd")).toString();
            const double hours = basic::plainNumber(hoursText, &ok);
            // Unreadable text is passed over in silence; a number that the calendar turns down is
            // noted together with the value the calendar has.
            if (ok && !calendar->setHoursPerDay(hours))
                refuse(refusedHoursPerDayText(hoursText, calendar->getHoursPerDay()));
            const QString daysText = options.value(QLatin1String("dpm")).toString();
            const double days = basic::plainNumber(daysText, &ok);
            if (ok && !calendar->setDaysPerMonth(days))
                refuse(refusedDaysPerMonthText(daysText, calendar->getDaysPerMonth()));
            const QTime start = QTime::fromString(
                options.value(QLatin1String("std")).toString(), QStringLiteral("HH:mm"));
            // An invalid time leaves the calendar's own start time in place.
            if (start.isValid())
                calendar->setStandardStartTime(start);
            const QTime finish = QTime::fromString(
                options.value(QLatin1String("ftd")).toString(), QStringLiteral("HH:mm"));
            if (finish.isValid())
                calendar->setStandardFinishTime(finish);
        } else if (part.name() == QLatin1String("weekDays")) {
            // The position decides the week day, 0 to 6, and elements other than "calDay" do not
            // count. An eighth "calDay" is read and deleted, as there is no place to take it over.
            int index = 0;
            forEachStart(part, [calendar, &index](QXmlStreamReader& day) {
                if (day.name() != QLatin1String("calDay"))
                    return;
                CalendarDay* read = readCalendarDay(day);
                if (index < 7)
                    calendar->setWeekDay(index, read);
                else
                    delete read;
                ++index;
            });
        } else if (part.name() == QLatin1String("udDays")) {
            forEachStart(part, [calendar](QXmlStreamReader& day) {
                if (day.name() == QLatin1String("calDay"))
                    calendar->addCalendarDay(readCalendarDay(day));
            });
        }
    });
    return calendar;
}

void readCalendarModel(QXmlStreamReader& reader, ActivityProject& project, QStringList* refused)
{
    CalendarModel& calendars = project.getCalendarModel();
    // Paired with endUpdate at the end: a read error stops the walks but does not leave this
    // function, so the pair is still closed.
    calendars.beginUpdate();
    forEachSection(reader, [&project, &calendars, refused](QXmlStreamReader& section) {
        if (section.name() == QLatin1String("defaultCal")) {
            forEachStart(section, [&calendars, refused](QXmlStreamReader& cal) {
                if (cal.name() != QLatin1String("cal"))
                    return;
                // Held here until the whole element is read: a calendar cut off by an error is
                // deleted, a complete one is released to the model.
                std::unique_ptr<Calendar> calendar(readCalendar(cal, calendars, refused));
                if (!cal.hasError())
                    calendars.setDefaultCalendar(calendar.release());
            });
        } else if (section.name() == QLatin1String("calList")) {
            forEachStart(section, [&calendars, refused](QXmlStreamReader& cal) {
                if (cal.name() != QLatin1String("cal"))
                    return;
                std::unique_ptr<Calendar> calendar(readCalendar(cal, calendars, refused));
                if (!cal.hasError())
                    calendars.addCalendar(calendar.release());
            });
        } else if (section.name() == QLatin1String("calMap")) {
            // Looks the calendar up at once; an identifier the model does not know by now leaves
            // the task as it was.
            forEachMapItem(section, project, [&calendars](Task* task, const QString& id) {
                if (Calendar* calendar = calendars.findCalendar(id))
                    calendars.setTaskCalendar(task, calendar);
            });
        }
    });
    calendars.endUpdate();
}

int readCalendarFile(const QString& fileName, ActivityProject& project, QString* error)
{
    QStringList refused;
    const int status
        = readTableFile(fileName, error, [&project, &refused](QXmlStreamReader& reader) {
              readCalendarModel(reader, project, &refused);
          });
    // With status 1 the error text carries the refused values, one per line, so a caller must tell
    // success by the status and not by an empty text. The reason for a failed read is not
    // overwritten.
    if (status > 0 && error && !refused.isEmpty())
        *error = refused.join(QLatin1Char('\n'));
    return status;
}

// --- Restrictions ------------------------------------------------------------------------------

void readTaskRestrictions(QXmlStreamReader& reader, TaskRestrictionsModel& restrictions)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    QString id = attributes.value(QLatin1String("ID")).toString();
    // A new identifier keeps the two apart, as findRestriction goes by it; map entries then reach
    // the restriction that was there first.
    if (restrictions.findRestriction(id))
        id = basic::createId();
    auto* restriction = new TaskRestrictions(id);
    restriction->setName(attributes.value(QLatin1String("name")).toString());
    restriction->setStartTime(timeAttribute(attributes, QStringLiteral("startTime")));
    restriction->setStartDay(basic::plainInteger(attributes.value(QLatin1String("startDay"))));
    const QString fixed = attributes.value(QLatin1String("fixedTime")).toString();
    bool ok = false;
    const int minutes = basic::plainInteger(fixed, &ok);
    // Text that is no number means no fixed time, -1. A 0 would be a fixed time of its own, shown
    // as 0.0000 [d].
    restriction->setFixedTime(ok ? minutes : -1);
    // readElementText stops on the comment's end tag, so forEachStart goes on after it.
    forEachStart(reader, [restriction](QXmlStreamReader& part) {
        if (part.name() != QLatin1String("comment"))
            return;
        // A comment holding "]]>" is written as several CDATA sections: all of them together.
        restriction->setComment(part.readElementText(QXmlStreamReader::SkipChildElements));
    });
    // The restriction is not yet in the model, so nothing else would delete it.
    if (reader.hasError()) {
        delete restriction;
        return;
    }
    // Appending to the list hands over the restriction but tells the model nothing, hence the
    // reset.
    restrictions.getRestrictions().append(restriction);
    restrictions.resetModel();
}

void readTaskRestrictionsModel(QXmlStreamReader& reader, ActivityProject& project)
{
    TaskRestrictionsModel& restrictions = project.getRestrictionsModel();
    forEachSection(reader, [&project, &restrictions](QXmlStreamReader& section) {
        if (section.name() == QLatin1String("restrList")) {
            forEachStart(section, [&restrictions](QXmlStreamReader& item) {
                if (item.name() == QLatin1String("restr"))
                    readTaskRestrictions(item, restrictions);
            });
        } else if (section.name() == QLatin1String("restrMap")) {
            forEachMapItem(section, project, [&restrictions](Task* task, const QString& id) {
                if (TaskRestrictions* restriction = restrictions.findRestriction(id))
                    restrictions.setTaskRestriction(task, restriction);
            });
        }
    });
}

int readTaskRestrictionsFile(const QString& fileName, ActivityProject& project, QString* error)
{
    return readTableFile(fileName, error,
        [&project](QXmlStreamReader& reader) { readTaskRestrictionsModel(reader, project); });
}

// --- Visualisation styles ----------------------------------------------------------------------

void readTaskVisualisation(QXmlStreamReader& reader, TaskVisualisationModel& styles)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    QString id = attributes.value(QLatin1String("ID")).toString();
    if (styles.findVisualisation(id))
        id = basic::createId();
    auto* style = new TaskVisualisation(id);
    style->setName(attributes.value(QLatin1String("name")).toString());
    forEachStart(reader, [style](QXmlStreamReader& part) {
        if (part.name() != QLatin1String("state"))
            return;
        const QXmlStreamAttributes state = part.attributes();
        const QString phase = state.value(QLatin1String("name")).toString();
        // Points into the new style; a state with an unknown phase is ignored.
        TaskVisualisationState* target = phase == QLatin1String("before") ? &style->before
            : phase == QLatin1String("active")                            ? &style->active
            : phase == QLatin1String("after")                             ? &style->after
                                                                          : nullptr;
        if (!target)
            return;
        target->transparency = basic::plainFloat(state.value(QLatin1String("trans")));
        target->type = basic::plainInteger(state.value(QLatin1String("type")));
        // "255 165 0" splits into three parts, and repeated spaces leave no empty ones. Components
        // outside 0 to 255 are clamped below, so 300 becomes 255.
        const QStringList parts = state.value(QLatin1String("color"))
                                      .toString()
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Missing components read as 0, as the writer always writes three.
        target->colour = QColor(qBound(0, basic::plainInteger(parts.value(0)), 255),
            qBound(0, basic::plainInteger(parts.value(1)), 255),
            qBound(0, basic::plainInteger(parts.value(2)), 255), 255);
    });
    // A style cut off by an error does not reach the model.
    if (reader.hasError()) {
        delete style;
        return;
    }
    styles.addVisualisation(style);
}

void readTaskVisualisationModel(QXmlStreamReader& reader, ActivityProject& project)
{
    TaskVisualisationModel& styles = project.getVisualisationModel();
    forEachSection(reader, [&project, &styles](QXmlStreamReader& section) {
        if (section.name() == QLatin1String("tvList")) {
            forEachStart(section, [&styles](QXmlStreamReader& item) {
                if (item.name() == QLatin1String("tv"))
                    readTaskVisualisation(item, styles);
            });
        } else if (section.name() == QLatin1String("tvMap")) {
            forEachMapItem(section, project, [&styles](Task* task, const QString& id) {
                // A style identifier that is not found leaves the task's assignment as it was.
                if (TaskVisualisation* style = styles.findVisualisation(id))
                    styles.setTaskVisualisation(task, style);
            });
        }
    });
}

int readTaskVisualisationFile(const QString& fileName, ActivityProject& project, QString* error)
{
    // error is set on failure alone; unlike for calendars, no refused values are noted.
    return readTableFile(fileName, error,
        [&project](QXmlStreamReader& reader) { readTaskVisualisationModel(reader, project); });
}

} // namespace domainActivities
