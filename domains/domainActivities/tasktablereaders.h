#pragma once

class QString;
class QStringList;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainActivities {

class ActivityProject;
class Calendar;
class CalendarDay;
class CalendarModel;
class TaskRestrictionsModel;
class TaskVisualisationModel;

// The readers of the activity project's shared table files (".cal.xml", ".restr.xml",
// ".vis.xml") and the writer of the calendar file. Readers add to the tables as they are and
// act on the section elements wherever they stand; assignments name tasks that the project
// holds, others are dropped. Each answers 1 when the file was read whole, 0 when there is no
// file to read, and -1 when the file cannot be opened or is damaged: the entries read whole
// before the damage stay in the table (the one it cuts through is left out), `error` says
// where it failed, and the file is marked unread, so that no save writes over it. A calendar file
// read whole whose hours per day or days per month were refused (Calendar::setHoursPerDay) answers
// 1 with `error` naming each calendar and value, one a line, and the calendar keeps its 8 hours or
// 20 days.
int readCalendarFile(const QString& fileName, ActivityProject& project, QString* error = nullptr);
int readTaskRestrictionsFile(
    const QString& fileName, ActivityProject& project, QString* error = nullptr);
int readTaskVisualisationFile(
    const QString& fileName, ActivityProject& project, QString* error = nullptr);

// `refused`, when given, gets the line of every value a calendar refused.
void readCalendarModel(
    QXmlStreamReader& reader, ActivityProject& project, QStringList* refused = nullptr);
// The reader stands on a "cal" start tag; a taken identifier is replaced by a new one.
Calendar* readCalendar(
    QXmlStreamReader& reader, const CalendarModel& calendars, QStringList* refused = nullptr);
// The reader stands on a "calDay" start tag.
CalendarDay* readCalendarDay(QXmlStreamReader& reader);
void readTaskRestrictionsModel(QXmlStreamReader& reader, ActivityProject& project);
// Adds the restriction, or nothing when the reader ends in an error inside it.
void readTaskRestrictions(QXmlStreamReader& reader, TaskRestrictionsModel& restrictions);
void readTaskVisualisationModel(QXmlStreamReader& reader, ActivityProject& project);
// Adds the style, or nothing when the reader ends in an error inside it.
void readTaskVisualisation(QXmlStreamReader& reader, TaskVisualisationModel& styles);

// The whole calendar file ("calModel"); false (the old file left in place) when it cannot be
// written. A file marked unread is left as it is.
bool writeCalendarFile(const QString& fileName, const CalendarModel& calendars);
// "defaultCal", "calList" without the default calendar, then "calMap".
void writeCalendarModel(QXmlStreamWriter& writer, const CalendarModel& calendars);
void writeCalendar(QXmlStreamWriter& writer, const Calendar& calendar);
void writeCalendarDay(QXmlStreamWriter& writer, const CalendarDay& day);

} // namespace domainActivities
