#pragma once

#include <model/element.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>
#include <QVector>

namespace basic {
class ErrorCode;
}

namespace domainActivities {

class CalendarDayModel;
class CalendarHolidayModel;
class CalendarWeekModel;

// One span of working time on a day. A `to` of 00:00 is the end of the day (24:00), later than
// every other time of the day; 00:00-00:00 is the whole day.
class TimeSpan
{
public:
    TimeSpan() = default;
    TimeSpan(const QTime& from, const QTime& to);
    TimeSpan(const TimeSpan& other) = default;
    TimeSpan& operator=(const TimeSpan& other) = default;
    virtual ~TimeSpan();

    QTime getFrom() const { return m_from; }
    QTime getTo() const { return m_to; }
    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }

    bool operator==(const TimeSpan& other) const;
    // By start, then by end, as plain times.
    bool operator<(const TimeSpan& other) const;
    // Both times set and the span longer than nothing.
    bool isValid() const;
    int getMinutes() const;
    bool intersects(const TimeSpan& other, bool includeAdjacent) const;
    bool contains(const TimeSpan& other) const;
    // The common part; the empty span when there is none.
    TimeSpan intersected(const TimeSpan& other) const;
    TimeSpan united(const TimeSpan& other) const;

private:
    QTime m_from;
    QTime m_to;
    QString m_comment;
};

// The working time of one day: a week-day pattern (null date) or a user-defined date. The
// spans added through addTimeSpan never overlap, never touch and stay sorted.
class CalendarDay
{
public:
    CalendarDay() = default;
    CalendarDay(const CalendarDay& other) = default;
    CalendarDay& operator=(const CalendarDay& other) = default;
    virtual ~CalendarDay();

    QDate getDate() const { return m_date; }
    void setDate(const QDate& date) { m_date = date; }
    const QList<TimeSpan>& getTimeSpans() const { return m_timeSpans; }
    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }

    // The first span that holds the time (span ends included) and its index; the empty span
    // and -1 when none does.
    TimeSpan findTimeSpan(const QTime& time, int* index) const;
    bool isWorkingTime(const QTime& time) const;
    int getWorkingMinutes() const;
    // The working minutes between the two times; `to` 00:00 is the end of the day.
    int getWorkingMinutes(const QTime& from, const QTime& to) const;
    // The first span's start; 00:00 without spans.
    QTime getStartTime() const;
    // The last span's end; 23:59:59.999 without spans.
    QTime getEndTime() const;
    // Adds working time, merging it with the spans it overlaps or touches.
    void addTimeSpan(const TimeSpan& span);
    // Leaves the day without working time.
    void clearTimeSpans() { m_timeSpans.clear(); }
    // Takes the range out of the working time, cutting the spans it overlaps.
    void removeTimeSpan(const TimeSpan& span);
    void replaceTimeSpan(int index, const TimeSpan& span);
    // Places working minutes on this day from the start time on. Answers where they end;
    // `remaining` holds the minutes that did not fit (the result is then 00:00: the work goes
    // on at the beginning of the next date).
    QTime addWorkingMinutes(const QTime& start, int minutes, int* remaining) const;

private:
    void sortSpans();

    QDate m_date;
    QList<TimeSpan> m_timeSpans;
    QString m_comment;
};

// A working calendar: a week pattern (Monday first) and user-defined days that replace it on
// single dates, with the working-time arithmetic of the schedule calculation. A calendar
// without any working time in its week is not valid, and every walk refuses it at once, so
// no walk over the dates can run without end.
class Calendar : public model::IObject
{
public:
    // A new identifier.
    Calendar();
    explicit Calendar(const QString& id);
    ~Calendar() override;
    Calendar(const Calendar&) = delete;
    Calendar& operator=(const Calendar&) = delete;

    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // The schedule domain bit.
    int getType() const override;

    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    double getHoursPerDay() const { return m_hoursPerDay; }
    void setHoursPerDay(double hours) { m_hoursPerDay = hours; }
    double getDaysPerMonth() const { return m_daysPerMonth; }
    void setDaysPerMonth(double days) { m_daysPerMonth = days; }
    QTime getStandardStartTime() const { return m_standardStartTime; }
    void setStandardStartTime(const QTime& time) { m_standardStartTime = time; }
    QTime getStandardFinishTime() const { return m_standardFinishTime; }
    void setStandardFinishTime(const QTime& time) { m_standardFinishTime = time; }

    // 0 Monday to 6 Sunday; null for any other index.
    CalendarDay* getWeekDay(int index) const;
    QVector<CalendarDay*> getWeekDays() const { return m_weekDays; }
    // Takes the day over; the day it replaces is deleted.
    void setWeekDay(int index, CalendarDay* day);
    CalendarDay* findCalendarDay(int julianDay) const;
    bool hasUserDefinedDay(int julianDay) const;
    // Takes the day over; it is in effect for its date from now on.
    void addCalendarDay(CalendarDay* day);
    const QList<CalendarDay*>& getUserDefinedDays() const { return m_userDays; }
    QList<CalendarDay*>& userDefinedDays() { return m_userDays; }
    // The user-defined day of the date, else its week day.
    CalendarDay* getCalendarDay(int julianDay) const;
    CalendarDay* getDay(const QDate& date) const;
    // Some week day has working time.
    bool isValid() const;
    // The default week without user-defined days and without comment.
    void reset();

    QDateTime getNextWorkingTime(basic::ErrorCode& err, const QDateTime& time) const;
    QDateTime getPreviousWorkingTime(
        basic::ErrorCode& err, const QDateTime& time, int durationInMinutes) const;
    QDateTime applyStartTime(
        basic::ErrorCode& err, const QDateTime& time, const QTime& startTime) const;
    QDateTime applyStartDay(
        basic::ErrorCode& err, const QDateTime& time, int weekDay, const QTime& startTime) const;
    QDateTime addWorkingMinutes(basic::ErrorCode& err, const QDateTime& start, int minutes) const;
    // Adds working time in a duration unit (1 minutes, 2 hours, 3 days); answers the working
    // minutes added and sets the finish.
    int addWorkingTime(const QDateTime& start, QDateTime& finish, double amount, int unit) const;
    QDateTime subtractWorkingMinutes(
        basic::ErrorCode& err, const QDateTime& finish, int workInMinutes) const;
    double getWorkingTime(const QDateTime& from, const QDateTime& to, int unit) const;
    // "720 min", "12.0 h", "1.50 days"; format 2 the value alone.
    QString getDurationText(
        const QDateTime& start, const QDateTime& finish, int unit, int format) const;

    CalendarWeekModel* getWeekModel() const { return m_weekModel; }
    CalendarDayModel* getDayModel() const { return m_dayModel; }
    CalendarHolidayModel* getHolidayModel() const { return m_holidayModel; }

private:
    void buildDefaultWeek();
    // Places the minutes date after date from the start on.
    QDateTime addMinutes(const QDateTime& start, int minutes) const;
    // The failure of the searches when the calendar or the date's day is missing.
    bool checkSearch(basic::ErrorCode& err, const QDate& date) const;

    QString m_id;
    QString m_name;
    QString m_comment;
    QVector<CalendarDay*> m_weekDays;
    QList<CalendarDay*> m_userDays;
    QHash<int, CalendarDay*> m_userDayIndex;
    double m_hoursPerDay = 8.0;
    double m_daysPerMonth = 20.0;
    QTime m_standardStartTime = QTime(8, 0);
    QTime m_standardFinishTime = QTime(17, 0);
    CalendarWeekModel* m_weekModel;
    CalendarDayModel* m_dayModel;
    CalendarHolidayModel* m_holidayModel;
};

// "min", "h", "days"; "unknown" for any other unit.
QString getUnitText(int unit);
// "manually planned", "automatically planned"; "undefined" for any other mode.
QString getTaskModeText(int mode);

} // namespace domainActivities
