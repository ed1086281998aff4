#pragma once

#include <domainActivities/localclock.h>
#include <model/element.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>
#include <QVector>

#include <vector>

namespace basic {
class ErrorCode;
}

namespace domainActivities {

class CalendarDayModel;
class CalendarHolidayModel;
class CalendarWeekModel;
class WorkingTimeTable;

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
    void clearTimeSpans();
    // Takes the range out of the working time, cutting the spans it overlaps.
    void removeTimeSpan(const TimeSpan& span);
    void replaceTimeSpan(int index, const TimeSpan& span);
    // Places working minutes on this day from the time of day (in milliseconds) on. Answers
    // where they end; `remaining` holds the minutes that did not fit (the result is then 0:
    // the work goes on at the beginning of the next date).
    int addWorkingMinutes(int startMs, int minutes, int& remaining) const;

    // The spans in milliseconds of the day: `end` is the day's length for a span up to
    // midnight, `last` the last moment the span holds (the end, or just before midnight).
    struct Bounds
    {
        int from;
        int end;
        int last;
        bool toMidnight;
    };
    const std::vector<Bounds>& getBounds() const { return m_bounds; }

private:
    void sortSpans();

    QDate m_date;
    QList<TimeSpan> m_timeSpans;
    std::vector<Bounds> m_bounds;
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
    // The length of a working day and month that a lag or duration in days or months counts,
    // 8 hours and 20 days at first. A length no working day or month can have
    // (isWorkingDayLength, isWorkingMonthLength) is refused: false, and the length stays.
    double getHoursPerDay() const { return m_hoursPerDay; }
    bool setHoursPerDay(double hours);
    double getDaysPerMonth() const { return m_daysPerMonth; }
    bool setDaysPerMonth(double days);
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

    // The outcome of the searches below on instants, as their error codes give it: Done is
    // code 1, Unchanged 0 and the others failures with their texts.
    enum SearchStatus : int {
        Done = 1,
        Unchanged = 0,
        NotValid = -1,
        NoDay = -2,
        NoCalendar = -3,
        NoWork = -4,
    };

    // The working-time arithmetic on instants (milliseconds since the epoch, LocalClock::Unset
    // for none) with their local dates and times read through the clock: the schedule
    // calculation's forms of the date-time functions below, with the same results.
    qint64 nextWorkingTime(LocalClock& clock, qint64 time, int& status) const;
    qint64 previousWorkingTime(
        LocalClock& clock, qint64 time, int durationInMinutes, int& status) const;
    // `startMs` is the time of day in milliseconds, below 0 for none.
    qint64 startAtTime(LocalClock& clock, qint64 time, int startMs, int& status) const;
    qint64 startOnDay(
        LocalClock& clock, qint64 time, int weekDay, int startMs, int& status) const;
    qint64 addWorkingMinutes(LocalClock& clock, qint64 start, int minutes) const;
    qint64 subtractWorkingMinutes(
        LocalClock& clock, qint64 finish, int workInMinutes, int& status) const;
    // Whether work can begin at the time: a span of its day runs on after it. The end of a
    // span is working time for a finish, but a start there begins nothing until the next span.
    bool beginsWork(LocalClock& clock, qint64 time) const;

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
    // The table reads the days in effect as the arithmetic does.
    friend class WorkingTimeTable;

    // A moment of the arithmetic: its instant and its local date and time of day.
    struct Moment
    {
        qint64 instant;
        qint64 day;
        int ms;
    };

    void buildDefaultWeek();
    static Moment momentOf(LocalClock& clock, qint64 instant);
    // The moment of a date-time as its own date and time read it.
    static Moment momentOf(LocalClock& clock, const QDateTime& time);
    // The date-time of an instant that a search gave for the time: the time itself where the
    // search left it.
    static QDateTime resultOf(qint64 instant, const Moment& from, const QDateTime& time);
    static basic::ErrorCode errorOf(int status);
    // The day in effect on a Julian day; null for no date.
    const CalendarDay* dayAt(qint64 julianDay) const;
    void tableUserDays() const;
    // The failure of the searches when the calendar or the moment's day is missing; Done else.
    int checkSearch(const Moment& moment) const;
    qint64 nextWorkingTime(LocalClock& clock, const Moment& time, int& status) const;
    qint64 previousWorkingTime(
        LocalClock& clock, const Moment& time, int durationInMinutes, int& status) const;
    qint64 startAtTime(LocalClock& clock, const Moment& time, int startMs, int& status) const;
    qint64 startOnDay(
        LocalClock& clock, const Moment& time, int weekDay, int startMs, int& status) const;
    // Places the minutes date after date from the start on.
    qint64 addMinutes(LocalClock& clock, const Moment& start, int minutes) const;
    QDateTime addMinutes(const QDateTime& start, int minutes) const;
    qint64 subtractWorkingMinutes(
        LocalClock& clock, const Moment& finish, int workInMinutes, int& status) const;

    QString m_id;
    QString m_name;
    QString m_comment;
    QVector<CalendarDay*> m_weekDays;
    QList<CalendarDay*> m_userDays;
    QHash<int, CalendarDay*> m_userDayIndex;
    // The user-defined days by Julian day from m_userDayFirst on, for the arithmetic: made
    // when first needed after a change, and left empty when the days lie too far apart.
    mutable std::vector<CalendarDay*> m_userDayTable;
    mutable qint64 m_userDayFirst = 0;
    mutable bool m_userDayTableStale = true;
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

// The lengths a working day, week and month can have: a finite number of hours above 0 and up
// to the 24 of a day or the 168 of a week, of days above 0 and up to 31. Every reader of a
// calendar's or a program's working time holds its values against these.
bool isWorkingDayLength(double hours);
bool isWorkingWeekLength(double hours);
bool isWorkingMonthLength(double days);
// "A working day of %1 hours is refused: a day has more than 0 and at most 24 hours; %2 hours
// are kept." and the same for a month of days, for the readers' warnings.
QString refusedHoursPerDayText(const QString& value, double kept);
QString refusedDaysPerMonthText(const QString& value, double kept);
// "manually planned", "automatically planned"; "undefined" for any other mode.
QString getTaskModeText(int mode);

} // namespace domainActivities
