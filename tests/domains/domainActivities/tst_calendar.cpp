/*
 * Holds the working-time arithmetic of the calendar against fixed tables and against a slower
 * second implementation that walks day by day over QDateTime. Two factory functions build
 * calendars by name, the reference namespace computes the expected answers, and a randomised test
 * puts the same question to the date-time forms of Calendar, to its forms on instants in
 * milliseconds and to WorkingTimeTable. The time zone of the process is part of the input: it is
 * Berlin from initTestCase on, and the tests that switch it set Berlin again at their end. A
 * second test class covers the calendar list, the calendars assigned to tasks and the grids for
 * editing hours.
 */
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/localclock.h>
#include <domainActivities/task.h>
#include <domainActivities/workingtimetable.h>

#include <basic/errorcode.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QMap>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <memory>

using domainActivities::Calendar;
using domainActivities::CalendarDay;
using domainActivities::CalendarModel;
using domainActivities::Task;
using domainActivities::TimeSpan;

namespace {

// Takes two-digit hours and minutes; other text gives an invalid QTime. Midnight is written 00:00
// also where it ends a span.
QTime hm(const QString& text)
{
    return QTime::fromString(text, QStringLiteral("hh:mm"));
}

// "08:00-12:00 13:00-17:00".
QString spansText(const CalendarDay& day)
{
    QStringList parts;
    // Seconds are not printed, so this text is fit for comparing spans on whole minutes only.
    for (const TimeSpan& span : day.getTimeSpans()) {
        parts.append(QStringLiteral("%1-%2").arg(
            span.getFrom().toString(QStringLiteral("hh:mm")), span.getTo().toString(QStringLiteral("hh:mm"))));
    }
    return parts.join(QLatin1Char(' '));
}

// Adds to whatever the day already has and goes through addTimeSpan, so touching or overlapping
// parts merge. An empty text adds nothing, because empty parts are skipped.
void setSpans(CalendarDay& day, const QString& text)
{
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        day.addTimeSpan(TimeSpan(hm(ends.at(0)), hm(ends.at(1))));
    }
}

// The calendars of the arithmetic table: the default week; every day 00:00-00:00; the default
// week with Monday 2026-03-02 off; night shifts 22:00-06:00 on every day; no working time.
std::unique_ptr<Calendar> makeCalendar(const QString& kind)
{
    // A name without a branch below, such as default, keeps the week that the constructor makes:
    // Monday to Friday, 08:00-12:00 and 13:00-17:00, 480 minutes a day.
    auto calendar = std::make_unique<Calendar>(QStringLiteral("cal"));
    if (kind == QLatin1String("24h") || kind == QLatin1String("night") || kind == QLatin1String("none")) {
        // Index 0 is Monday and 6 is Sunday. A shift over midnight has to be split between two
        // dates, so each night day holds the end of one shift and the start of the next. For none
        // the days stay without spans.
        for (int index = 0; index < 7; ++index) {
            auto* day = new CalendarDay;
            if (kind == QLatin1String("24h"))
                setSpans(*day, QStringLiteral("00:00-00:00"));
            else if (kind == QLatin1String("night"))
                setSpans(*day, QStringLiteral("00:00-06:00 22:00-00:00"));
            calendar->setWeekDay(index, day);
        }
    } else if (kind == QLatin1String("holiday")) {
        // A dated day takes precedence over the week's pattern; without spans it is a day off.
        auto* day = new CalendarDay;
        day->setDate(QDate(2026, 3, 2));
        calendar->addCalendarDay(day);
    }
    return calendar;
}

// Local time in the year 2026, so the zone in force decides which instant is meant.
QDateTime dt(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}


// The working-time arithmetic on local date-times, step by step through QDateTime: the
// reference that the calendar's own arithmetic is held against.
namespace reference {

constexpr int MsPerMinute = 60000;
constexpr int MsPerDay = 86400000;
const QTime Midnight(0, 0);

int startMs(const QTime& time)
{
    return time.msecsSinceStartOfDay();
}

// As an end, midnight is the close of the day and not its beginning: 22:00-00:00 runs from
// 79200000 to 86400000, two hours. Read as a start it would be 0 and the span would have a
// negative length.
int endMs(const QTime& to)
{
    return to == Midnight ? MsPerDay : to.msecsSinceStartOfDay();
}

// The end of the day, 86400000, wraps to 00:00. The date is lost with it, so a caller that can
// reach the end of the day has to move to the next date itself, as add does.
QTime timeOfMs(int ms)
{
    return QTime::fromMSecsSinceStartOfDay(ms % MsPerDay);
}

// A time that the clock skips lies as far after midnight as it says; of a time that the clock
// runs twice, the first run (QDateTime answers either, depending on the conversions before).
QDateTime at(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time);
    if (!date.isValid() || !time.isValid())
        return local;
    // The time is added to midnight as elapsed time. In Berlin 02:30 on 2026-03-29 does not exist;
    // 150 minutes after midnight the clock reads 03:30.
    if (!local.isValid())
        return QDateTime(date, Midnight).addMSecs(time.msecsSinceStartOfDay());
    // Steps back by an hour, half an hour and two hours. If the clock reads the same date and time
    // there, that is the first run. In Berlin 02:30 on 2026-10-25 comes at 00:30 and at 01:30 UTC,
    // and 00:30 UTC is the answer.
    for (const qint64 back : {3600000, 1800000, 7200000}) {
        const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(local.toMSecsSinceEpoch() - back);
        if (earlier.date() == date && earlier.time() == time)
            return earlier;
    }
    return local;
}

// Needs a day with at least one span; previous checks that before the call. Work that lasts until
// midnight ends at 00:00 of the following date.
QDateTime endOfWork(const QDate& date, const CalendarDay& day)
{
    const QTime end = day.getTimeSpans().last().getTo();
    return end == Midnight ? at(date.addDays(1), Midnight) : at(date, end);
}

// Null for an invalid date, which the callers turn into an error or a default answer. Days are
// looked up by their Julian day number.
const CalendarDay* dayOf(const Calendar& calendar, const QDate& date)
{
    return date.isValid() ? calendar.getCalendarDay(int(date.toJulianDay())) : nullptr;
}

// The calendar is tested before the date, so its message wins when both are wrong. The check also
// protects the loops of the searches, which have no end condition of their own and would not stop
// in a calendar without working time.
bool checkSearch(const Calendar& calendar, basic::ErrorCode& err, const QDate& date)
{
    if (!calendar.isValid()) {
        err = basic::ErrorCode(-1, QStringLiteral("Calendar not valid"));
        return false;
    }
    if (!dayOf(calendar, date)) {
        err = basic::ErrorCode(-1, QStringLiteral("No Calendar Day"));
        return false;
    }
    return true;
}

// Finds the first moment at or after time at which work is possible. The code is 1 on success;
// after a failed check it is -1 and time comes back unchanged.
QDateTime next(const Calendar& calendar, basic::ErrorCode& err, const QDateTime& time)
{
    err.reset();
    if (!checkSearch(calendar, err, time.date()))
        return time;
    err = basic::ErrorCode(1, QString());
    const CalendarDay* day = dayOf(calendar, time.date());
    // The end of a span still counts as working time here: Monday 12:00 stays, while 12:30 moves
    // on to 13:00.
    if (day->isWorkingTime(time.time()))
        return time;
    // The spans are in ascending order, so the first one that starts later is the nearest.
    for (const TimeSpan& span : day->getTimeSpans()) {
        if (span.getFrom() > time.time())
            return at(time.date(), span.getFrom());
    }
    for (QDate date = time.date().addDays(1);; date = date.addDays(1)) {
        const CalendarDay* following = dayOf(calendar, date);
        if (!following->getTimeSpans().isEmpty())
            return at(date, following->getTimeSpans().first().getFrom());
    }
}

// Finds the moment at which work of the given duration could last have ended. Only whether the
// duration is at least one matters, not its size. Monday 13:00 with one minute goes back to 12:00,
// because nobody works at 12:59; with no duration 13:00 is itself working time and stays.
QDateTime previous(
    const Calendar& calendar, basic::ErrorCode& err, const QDateTime& time, int duration)
{
    err.reset();
    if (!checkSearch(calendar, err, time.date()))
        return time;
    err = basic::ErrorCode(1, QString());
    QDate probeDate = time.date();
    QTime probeTime = time.time();
    if (duration >= 1) {
        // In the first minute of a day the minute before belongs to the day before: 00:00:30 is
        // probed as 23:59:30 on the previous date.
        if (startMs(probeTime) < MsPerMinute) {
            probeDate = probeDate.addDays(-1);
            probeTime = timeOfMs(startMs(probeTime) + MsPerDay - MsPerMinute);
        } else {
            probeTime = probeTime.addSecs(-60);
        }
    }
    const CalendarDay* probeDay = dayOf(calendar, probeDate);
    if (probeDay && probeDay->isWorkingTime(probeTime))
        return time;
    const QList<TimeSpan>& spans = dayOf(calendar, time.date())->getTimeSpans();
    for (int i = spans.size() - 1; i >= 0; --i) {
        const TimeSpan& span = spans.at(i);
        // Spans are tried from the latest back. An end at midnight is left out, since 00:00
        // compares as earlier than every other time and would be taken for an end that has already
        // passed.
        if (span.getTo() != Midnight && span.getTo() < time.time())
            return at(time.date(), span.getTo());
        // Reached when the probe lay before the span but the time itself lies inside it: 08:00:30
        // is probed as 07:59:30, which is no work, and still stays where it is.
        if (span.getFrom() < time.time() && startMs(time.time()) < endMs(span.getTo()))
            return time;
    }
    for (QDate date = time.date().addDays(-1);; date = date.addDays(-1)) {
        const CalendarDay* earlier = dayOf(calendar, date);
        if (!earlier->getTimeSpans().isEmpty())
            return endOfWork(date, *earlier);
    }
}

// Moves to the next occurrence of a clock time, on the same date if it is still ahead and
// otherwise on the next: Monday 10:00 with 09:00 gives Tuesday 09:00. Working hours are not
// consulted. An invalid start means that no time is asked for, and this success comes before the
// calendar is checked.
QDateTime startTime(
    const Calendar& calendar, basic::ErrorCode& err, const QDateTime& time, const QTime& start)
{
    err.reset();
    if (!start.isValid() || time.time() == start) {
        err = basic::ErrorCode(1, QString());
        return time;
    }
    if (!checkSearch(calendar, err, time.date()))
        return time;
    err = basic::ErrorCode(1, QString());
    return time.time() < start ? at(time.date(), start) : at(time.date().addDays(1), start);
}

// Moves to a given weekday, 1 for Monday to 7 for Sunday. Numbers outside that range mean no wish,
// and a date already on that weekday stays with its time unchanged, whatever start says.
QDateTime startDay(const Calendar& calendar, basic::ErrorCode& err, const QDateTime& time,
    int weekDay, const QTime& start)
{
    err.reset();
    if (weekDay < 1 || weekDay > 7 || time.date().dayOfWeek() == weekDay) {
        err = basic::ErrorCode(1, QString());
        return time;
    }
    if (!checkSearch(calendar, err, time.date()))
        return time;
    // Never 0, since an equal weekday has returned above. From Wednesday 2026-03-04 to Monday the
    // shift is 1 - 3 = -2, plus 7 makes 5, which is Monday 2026-03-09.
    int shift = weekDay - time.date().dayOfWeek();
    const bool nextWeek = shift <= 0;
    if (nextWeek)
        shift += 7;
    const QDate target = time.date().addDays(shift);
    // Without a start time the first working time of the target date, or of a later one, is taken,
    // and next sets the code.
    if (!start.isValid())
        return next(calendar, err, at(target, Midnight));
    // With a start time the code is 1 only when the target lies in the same week. Otherwise the 0
    // from the reset stays, and the calendar has to report the same.
    if (!nextWeek)
        err = basic::ErrorCode(1, QString());
    return at(target, start);
}

// Uses up minutes within one day. With nothing left over, remaining is 0 and the result is the
// finish; otherwise the result is midnight and remaining holds the rest for the next day. Midnight
// alone is thus ambiguous, and the caller must look at remaining first. A call with 0 minutes does
// not write remaining.
QTime addOnDay(const CalendarDay& day, const QTime& start, int minutes, int* remaining)
{
    if (minutes == 0)
        return start;
    qint64 left = minutes;
    qint64 current = startMs(start);
    for (const TimeSpan& span : day.getTimeSpans()) {
        const qint64 end = endMs(span.getTo());
        // Skips spans that are over, including one with only its last millisecond left.
        if (end - 1 <= current)
            continue;
        current = std::max(current, qint64(startMs(span.getFrom())));
        const qint64 candidate = current + left * MsPerMinute;
        if (candidate <= end) {
            *remaining = 0;
            return timeOfMs(int(candidate));
        }
        // The overshoot becomes the rest, in whole minutes. For 481 minutes from 08:00 the morning
        // would end at 16:01, which leaves 241; from 13:00 that reaches 17:01, and 1 minute goes
        // to the next day, to finish at 08:01.
        left = (candidate - end) / MsPerMinute;
        current = end;
    }
    *remaining = int(left);
    return Midnight;
}

// Adds working minutes day after day. An invalid date, an amount of 0 or less, or a calendar
// without working time gives the start back, and no error is reported.
QDateTime add(const Calendar& calendar, const QDateTime& start, int minutes)
{
    if (!start.date().isValid() || minutes <= 0 || !calendar.isValid())
        return start;
    QDate date = start.date();
    QTime time = start.time();
    int left = minutes;
    for (;;) {
        const CalendarDay* day = dayOf(calendar, date);
        int remaining = left;
        const QTime end = addOnDay(*day, time, left, &remaining);
        // A finish at midnight closes this date and is written as 00:00 of the next: in the
        // 24-hour calendar 08:00 plus 960 minutes is the following midnight.
        if (remaining == 0)
            return end == Midnight ? at(date.addDays(1), Midnight) : at(date, end);
        left = remaining;
        date = date.addDays(1);
        // Later dates are used from their beginning; only the first one starts at the given time.
        time = Midnight;
    }
}

// Walks back from the finish until the work is used up. Success leaves the code at 0, unlike the
// searches, which report 1. The amount is checked first, then the date, then the calendar, and
// that order decides which message appears.
QDateTime subtract(
    const Calendar& calendar, basic::ErrorCode& err, const QDateTime& finish, int work)
{
    err.reset();
    if (work <= 0) {
        err = basic::ErrorCode(-1, QStringLiteral("Parameter 'workInMinutes' = 0"));
        return finish;
    }
    if (!dayOf(calendar, finish.date())) {
        err = basic::ErrorCode(-1, QStringLiteral("No calendar"));
        return finish;
    }
    if (!calendar.isValid()) {
        err = basic::ErrorCode(-1, QStringLiteral("Calendar not valid"));
        return finish;
    }
    qint64 remaining = work;
    QDateTime result = finish;
    // Spans on the finish date count only up to this time. A finish at 00:00 gives 0, so its own
    // date contributes nothing and the walk starts on the day before.
    const int cut = startMs(finish.time());
    for (QDate date = finish.date();; date = date.addDays(-1)) {
        const CalendarDay* day = dayOf(calendar, date);
        const bool ownDate = date == finish.date();
        const QList<TimeSpan>& spans = day->getTimeSpans();
        for (int i = spans.size() - 1; i >= 0; --i) {
            const TimeSpan& span = spans.at(i);
            const int from = startMs(span.getFrom());
            int end = endMs(span.getTo());
            if (ownDate) {
                if (from >= cut)
                    continue;
                end = std::min(end, cut);
            }
            const qint64 counted = (end - from) / MsPerMinute;
            // A span shorter than the rest is used whole. Monday 17:00 less 300 minutes: the
            // afternoon gives 240, and the remaining 60 are taken off 12:00, which makes 11:00. A
            // span that holds exactly the rest gives its own start.
            if (counted < remaining) {
                remaining -= counted;
                result = at(date, span.getFrom());
                continue;
            }
            return at(date, timeOfMs(int(end - remaining * MsPerMinute)));
        }
    }
}

// Tells whether work can begin at this moment. The start of a span counts and its end does not, so
// 12:00 is refused here although next accepts it as working time. A date without a day counts as
// true.
bool beginsWork(const Calendar& calendar, const QDateTime& time)
{
    const CalendarDay* day = dayOf(calendar, time.date());
    if (!day)
        return true;
    const QList<TimeSpan>& spans = day->getTimeSpans();
    return std::any_of(spans.cbegin(), spans.cend(), [&time](const TimeSpan& span) {
        return span.getFrom() <= time.time()
            && (span.getTo() == Midnight || time.time() < span.getTo());
    });
}

} // namespace reference

// The calendars of the comparison: besides the table's kinds, the default week with holidays and
// short days; two shifts; a four-day week of two spans with holidays; spans with seconds and
// milliseconds; the hour from 02:00 on Sundays only, which the clock skips or runs twice on the
// days it changes.
std::unique_ptr<Calendar> makeComparedCalendar(const QString& kind)
{
    if (kind == QLatin1String("24h") || kind == QLatin1String("default"))
        return makeCalendar(kind);
    auto calendar = std::make_unique<Calendar>(QStringLiteral("cal"));
    // For each kind the spans and the number of weekdays, from Monday on, that get them. The two
    // kinds with an empty text are filled in the loop below.
    const QMap<QString, QPair<QString, int>> weeks {
        {QStringLiteral("holidays"), {QStringLiteral("08:00-12:00 13:00-17:00"), 5}},
        {QStringLiteral("shifts"), {QStringLiteral("06:00-14:00 14:00-22:00"), 5}},
        {QStringLiteral("night"), {QStringLiteral("00:00-06:00 22:00-00:00"), 7}},
        {QStringLiteral("four days"), {QStringLiteral("07:00-12:00 12:30-17:30"), 4}},
        {QStringLiteral("seconds"), {QString(), 6}},
        {QStringLiteral("sunday gap"), {QString(), 0}},
    };
    const auto week = weeks.value(kind);
    for (int index = 0; index < 7; ++index) {
        auto* day = new CalendarDay;
        if (index < week.second)
            setSpans(*day, week.first);
        // Applies to all seven days. The spans begin and end off the whole minute, so the rounding
        // down to whole minutes has to match in both implementations.
        if (kind == QLatin1String("seconds")) {
            day->addTimeSpan(TimeSpan(QTime(7, 59, 30), QTime(11, 59, 59, 500)));
            day->addTimeSpan(TimeSpan(QTime(12, 0, 0, 250), QTime(16, 0, 45)));
        }
        if (kind == QLatin1String("sunday gap") && index == 6)
            setSpans(*day, QStringLiteral("02:00-03:00"));
        calendar->setWeekDay(index, day);
    }
    // Every eleventh day is special: off when the day of the month is even, 09:00-12:30 when it is
    // odd. Eleven and seven have no common factor, so the special days pass through all weekdays.
    if (kind == QLatin1String("holidays") || kind == QLatin1String("four days")) {
        for (QDate date(2018, 9, 3); date < QDate(2027, 1, 1); date = date.addDays(11)) {
            auto* special = new CalendarDay;
            special->setDate(date);
            if (date.day() % 2)
                setSpans(*special, QStringLiteral("09:00-12:30"));
            calendar->addCalendarDay(special);
        }
    }
    return calendar;
}

// Two date-times that are the same: the same moment, the same kind of time (local, UTC or an
// offset) and the same local reading.
bool same(const QDateTime& a, const QDateTime& b)
{
    // Comparing with == looks at the moment alone, and 10:00 UTC would equal 12:00 in Berlin's
    // summer. The kind of time and the printed reading are therefore compared as well.
    return a == b && a.isValid() == b.isValid() && a.timeSpec() == b.timeSpec()
        && a.toString(Qt::ISODateWithMs) == b.toString(Qt::ISODateWithMs);
}

bool sameError(const basic::ErrorCode& a, const basic::ErrorCode& b)
{
    return a.code == b.code && a.text == b.text;
}

// Changes the zone of the whole process; tzset makes the C library take up the new value. A
// LocalClock has to be fetched through current() afterwards.
void setZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Summer time starts on 2026-03-29 at 02:00 and ends on 2026-10-25 at 03:00 here.
    void initTestCase()
    {
        m_oldTimeZone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void cleanupTestCase()
    {
        // A null array means that TZ was not set at the start, so it is removed again and not left
        // behind as an empty variable.
        if (m_oldTimeZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTimeZone);
        tzset();
    }
    void init() { testSupport::resetSingletons(); }

    // Adding joins spans that overlap or merely touch, while cutting a range that only touches
    // changes nothing. An end of 00:00 is compared as the end of the day: 20:00-00:00 joined with
    // 18:00-21:00 gives 18:00-00:00.
    void spansMergeAndCut_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("span");
        QTest::addColumn<QString>("expected");
        QTest::newRow("adjacent merge") << "08:00-12:00 13:00-17:00" << true << "12:00-13:00"
                                        << "08:00-17:00";
        QTest::newRow("covered span") << "08:00-12:00" << true << "09:00-10:00" << "08:00-12:00";
        QTest::newRow("merge ends at midnight") << "20:00-00:00" << true << "18:00-21:00"
                                                << "18:00-00:00";
        QTest::newRow("empty span ignored") << "08:00-12:00" << true << "10:00-10:00"
                                            << "08:00-12:00";
        QTest::newRow("cut a hole") << "08:00-17:00" << false << "12:00-13:00"
                                    << "08:00-12:00 13:00-17:00";
        QTest::newRow("adjacent only") << "08:00-12:00" << false << "07:00-08:00" << "08:00-12:00";
        QTest::newRow("cut the end") << "08:00-12:00" << false << "11:00-13:00" << "08:00-11:00";
        QTest::newRow("cut the start") << "08:00-12:00" << false << "07:00-09:00" << "09:00-12:00";
        QTest::newRow("cut before midnight") << "20:00-00:00" << false << "22:00-00:00"
                                             << "20:00-22:00";
        QTest::newRow("remove whole") << "08:00-12:00" << false << "07:00-13:00" << "";
    }
    void spansMergeAndCut()
    {
        QFETCH(QString, initial);
        QFETCH(bool, add);
        QFETCH(QString, span);
        QFETCH(QString, expected);
        CalendarDay day;
        setSpans(day, initial);
        const QStringList ends = span.split(QLatin1Char('-'));
        const TimeSpan range(hm(ends.at(0)), hm(ends.at(1)));
        add ? day.addTimeSpan(range) : day.removeTimeSpan(range);
        QCOMPARE(spansText(day), expected);
    }

    // On a merge the comment of the span being added comes first, then the one already there, with
    // a semicolon between them.
    void mergedCommentsJoin()
    {
        CalendarDay day;
        TimeSpan morning(hm("08:00"), hm("12:00"));
        morning.setComment(QStringLiteral("early"));
        day.addTimeSpan(morning);
        TimeSpan noon(hm("12:00"), hm("13:00"));
        noon.setComment(QStringLiteral("late"));
        day.addTimeSpan(noon);
        QCOMPARE(day.getTimeSpans().size(), 1);
        QCOMPARE(day.getTimeSpans().first().getComment(), QStringLiteral("late;early"));
        QCOMPARE(TimeSpan(hm("23:00"), hm("00:00")).getMinutes(), 60);
        // Equal ends at midnight are the whole day, 1440 minutes. Other equal ends, such as
        // 10:00-10:00 in the table above, make an empty span that is ignored.
        QCOMPARE(TimeSpan(hm("00:00"), hm("00:00")).getMinutes(), 1440);
    }

    // Kinds of operation: next, prev (amount: the duration in minutes), add (amount in the
    // unit; value: the minutes added), sub (amount: minutes), work (from -> expected in the unit).
    void arithmetic_data()
    {
        // The units in the rows are 1 for minutes, 2 for hours and 3 for days. In the work rows
        // the expected column is an input, the end of the period, and value is the result.
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<double>("value");
        // Monday 2026-03-02; the Friday before is 2026-02-27.
        QTest::newRow("next at a span end") << "default" << "next" << dt(3, 2, 12) << 0.0 << 0 << dt(3, 2, 12) << 0.0;
        QTest::newRow("next over lunch") << "default" << "next" << dt(3, 2, 12, 30) << 0.0 << 0 << dt(3, 2, 13) << 0.0;
        QTest::newRow("next after Friday") << "default" << "next" << dt(3, 6, 17, 30) << 0.0 << 0 << dt(3, 9, 8) << 0.0;
        QTest::newRow("next on Saturday") << "default" << "next" << dt(3, 7, 10) << 0.0 << 0 << dt(3, 9, 8) << 0.0;
        QTest::newRow("previous for work") << "default" << "prev" << dt(3, 2, 13) << 1.0 << 0 << dt(3, 2, 12) << 0.0;
        QTest::newRow("previous for nothing") << "default" << "prev" << dt(3, 2, 13) << 0.0 << 0 << dt(3, 2, 13) << 0.0;
        QTest::newRow("previous over weekend") << "default" << "prev" << dt(3, 2, 7) << 1.0 << 0 << dt(2, 27, 17) << 0.0;
        QTest::newRow("one day of minutes") << "default" << "add" << dt(3, 2, 8) << 480.0 << 1 << dt(3, 2, 17) << 480.0;
        QTest::newRow("one minute more") << "default" << "add" << dt(3, 2, 8) << 481.0 << 1 << dt(3, 3, 8, 1) << 481.0;
        QTest::newRow("minutes over weekend") << "default" << "add" << dt(3, 6, 16) << 120.0 << 1 << dt(3, 9, 9) << 120.0;
        QTest::newRow("minutes over lunch") << "default" << "add" << dt(3, 2, 12, 30) << 60.0 << 1 << dt(3, 2, 14) << 60.0;
        QTest::newRow("hours") << "default" << "add" << dt(3, 2, 8) << 1.5 << 2 << dt(3, 2, 9, 30) << 90.0;
        QTest::newRow("two days over weekend") << "default" << "add" << dt(3, 6, 8) << 2.0 << 3 << dt(3, 9, 17) << 960.0;
        // Monday has no working time left after 17:30, so it does not count and the one day is
        // Tuesday.
        QTest::newRow("day after hours") << "default" << "add" << dt(3, 2, 17, 30) << 1.0 << 3 << dt(3, 3, 17) << 480.0;
        // A day is a date and not 480 minutes: from 13:00 the rest of Monday is the one day,
        // although it adds only 240 minutes.
        QTest::newRow("afternoon day") << "default" << "add" << dt(3, 2, 13) << 1.0 << 3 << dt(3, 2, 17) << 240.0;
        // The whole day uses up Monday. The half is half of Tuesday's 480 minutes, so the finish
        // is 12:00 and 720 minutes are added in all.
        QTest::newRow("day and a half") << "default" << "add" << dt(3, 2, 8) << 1.5 << 3 << dt(3, 3, 12) << 720.0;
        // 0.0005 of a day of 480 minutes is 0.24 of a minute; less than a whole minute adds
        // nothing.
        QTest::newRow("too little") << "default" << "add" << dt(3, 2, 8) << 0.0005 << 3 << dt(3, 2, 8) << 0.0;
        // NaN must not reach a conversion to an integer, which C++ leaves undefined; the start is
        // returned and 0 minutes are reported.
        QTest::newRow("no number") << "default" << "add" << dt(3, 2, 8) << qQNaN() << 1 << dt(3, 2, 8) << 0.0;
        QTest::newRow("subtract an hour") << "default" << "sub" << dt(3, 2, 17) << 60.0 << 0 << dt(3, 2, 16) << 0.0;
        QTest::newRow("subtract over lunch") << "default" << "sub" << dt(3, 2, 17) << 300.0 << 0 << dt(3, 2, 11) << 0.0;
        QTest::newRow("subtract over weekend") << "default" << "sub" << dt(3, 2, 10) << 180.0 << 0 << dt(2, 27, 16) << 0.0;
        QTest::newRow("minutes between") << "default" << "work" << dt(3, 2, 8) << 0.0 << 1 << dt(3, 3, 12) << 720.0;
        QTest::newRow("hours between") << "default" << "work" << dt(3, 2, 8) << 0.0 << 2 << dt(3, 3, 12) << 12.0;
        // Monday counts as 1, and Tuesday until 12:00 as 240 of 480 minutes, which is 0.5.
        QTest::newRow("days between") << "default" << "work" << dt(3, 2, 8) << 0.0 << 3 << dt(3, 3, 12) << 1.5;
        QTest::newRow("days from after hours") << "default" << "work" << dt(3, 2, 18) << 0.0 << 3 << dt(3, 3, 12) << 0.5;
        QTest::newRow("24h to midnight") << "24h" << "add" << dt(3, 2, 8) << 960.0 << 1 << dt(3, 3, 0) << 960.0;
        QTest::newRow("24h back a day") << "24h" << "sub" << dt(3, 3, 0) << 1440.0 << 0 << dt(3, 2, 0) << 0.0;
        QTest::newRow("holiday skipped") << "holiday" << "next" << dt(3, 2, 8) << 0.0 << 0 << dt(3, 3, 8) << 0.0;
        // The start date counts as a day even though it is off: Monday 1, Tuesday 1 and Wednesday
        // until 12:00 0.5. In the next row the holiday lies between the ends and counts nothing,
        // so Friday and half of Tuesday make 1.5.
        QTest::newRow("holiday as start date") << "holiday" << "work" << dt(3, 2, 8) << 0.0 << 3 << dt(3, 4, 12) << 2.5;
        QTest::newRow("holiday between") << "holiday" << "work" << dt(2, 27, 8) << 0.0 << 3 << dt(3, 3, 12) << 1.5;
        QTest::newRow("holiday minutes") << "holiday" << "add" << dt(2, 27, 16) << 120.0 << 1 << dt(3, 3, 9) << 120.0;
        QTest::newRow("night across midnight") << "night" << "add" << dt(3, 2, 23) << 120.0 << 1 << dt(3, 3, 1) << 120.0;
        QTest::newRow("night back across midnight") << "night" << "sub" << dt(3, 3, 1) << 120.0 << 0 << dt(3, 2, 23) << 0.0;
        QTest::newRow("night minutes between") << "night" << "work" << dt(3, 2, 23) << 0.0 << 1 << dt(3, 3, 1) << 120.0;
        QTest::newRow("night next") << "night" << "next" << dt(3, 2, 12) << 0.0 << 0 << dt(3, 2, 22) << 0.0;
        QTest::newRow("spring weekend") << "default" << "add" << dt(3, 27, 16) << 120.0 << 1 << dt(3, 30, 9) << 120.0;
        QTest::newRow("spring week work") << "default" << "work" << dt(3, 27, 8) << 0.0 << 1 << dt(3, 30, 17) << 960.0;
        QTest::newRow("24h before the gap") << "24h" << "add" << dt(3, 28, 22) << 180.0 << 1 << dt(3, 29, 1) << 180.0;
        // 120 minutes after midnight is 02:00, which the clock skips on this date, so the finish
        // reads 03:00.
        QTest::newRow("24h into the gap") << "24h" << "add" << dt(3, 29, 0) << 120.0 << 1 << dt(3, 29, 3) << 120.0;
        // Work is counted by the reading of the clock: 360 minutes from midnight end at 06:00
        // although only five hours pass. In the autumn row 180 minutes end at 03:00 although four
        // hours pass.
        QTest::newRow("24h after the gap") << "24h" << "add" << dt(3, 29, 0) << 360.0 << 1 << dt(3, 29, 6) << 360.0;
        QTest::newRow("24h autumn") << "24h" << "add" << dt(10, 25, 0) << 180.0 << 1 << dt(10, 25, 3) << 180.0;
        QTest::newRow("no working time") << "none" << "add" << dt(3, 2, 8) << 480.0 << 1 << dt(3, 2, 8) << 0.0;
    }
    void arithmetic()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, operation);
        QFETCH(QDateTime, from);
        QFETCH(double, amount);
        QFETCH(int, unit);
        QFETCH(QDateTime, expected);
        QFETCH(double, value);
        const std::unique_ptr<Calendar> cal = makeCalendar(calendar);
        basic::ErrorCode err;
        if (operation == QLatin1String("next")) {
            QCOMPARE(cal->getNextWorkingTime(err, from), expected);
            QCOMPARE(err.code, 1);
        } else if (operation == QLatin1String("prev")) {
            QCOMPARE(cal->getPreviousWorkingTime(err, from, int(amount)), expected);
            QCOMPARE(err.code, 1);
        } else if (operation == QLatin1String("add")) {
            QDateTime finish;
            // The return value is the number of minutes really added; the finish comes back
            // through the second argument.
            QCOMPARE(double(cal->addWorkingTime(from, finish, amount, unit)), value);
            QVERIFY(finish.isValid());
            QCOMPARE(finish, expected);
        } else if (operation == QLatin1String("sub")) {
            QCOMPARE(cal->subtractWorkingMinutes(err, from, int(amount)), expected);
            QCOMPARE(err.code, 0);
        } else {
            QCOMPARE(cal->getWorkingTime(from, expected, unit), value);
        }
    }

    // The arithmetic on instants and its date-time forms give what the step-by-step walk over
    // QDateTime gives, at random moments and amounts around the changes of the clock: Berlin's
    // hour that is skipped on 2026-03-29 and run twice on 2026-10-25, and São Paulo's midnights
    // that were skipped on 2018-11-04 and run twice on 2019-02-17 (at 00:00 back to 23:00).
    void fastArithmeticMatchesTheDateTimeWalk_data()
    {
        // Each row is a calendar, a zone and a range of days to draw moments from. The start is
        // given in UTC where the zone is not Berlin, because the rows are built while Berlin is
        // still set and local times would be read in the wrong zone.
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<int>("days");
        // The dates asked one after another through the days, as a calculation asks them, in
        // place of a random order.
        QTest::addColumn<bool>("walking");
        const QStringList kinds {QStringLiteral("default"), QStringLiteral("holidays"),
            QStringLiteral("shifts"), QStringLiteral("24h"), QStringLiteral("night"),
            QStringLiteral("four days"), QStringLiteral("seconds"), QStringLiteral("sunday gap")};
        for (const QString& kind : kinds) {
            QTest::newRow(qPrintable(kind + QStringLiteral(" Berlin")))
                << kind << QByteArray("Europe/Berlin") << dt(3, 10, 0) << 240 << false;
            QTest::newRow(qPrintable(kind + QStringLiteral(" Berlin walking")))
                << kind << QByteArray("Europe/Berlin") << dt(3, 10, 0) << 240 << true;
            QTest::newRow(qPrintable(kind + QStringLiteral(" Sao Paulo")))
                << kind << QByteArray("America/Sao_Paulo")
                << QDateTime(QDate(2018, 10, 20), QTime(0, 0), Qt::UTC) << 140 << false;
            // Across the year ends of 1969 and 2099, the day Apia skipped, half an hour of summer
            // time, and Havana, whose clock runs back from one in the morning to midnight.
            const struct
            {
                const char* zone;
                QDate first;
                int days;
            } zones[] = {{"Europe/Berlin", QDate(1969, 12, 1), 60},
                {"Europe/Berlin", QDate(2099, 12, 1), 400}, {"Pacific/Apia", QDate(2011, 12, 1), 90},
                {"Australia/Lord_Howe", QDate(2026, 1, 1), 400},
                {"America/Havana", QDate(2026, 1, 1), 400}};
            for (const auto& zone : zones) {
                QTest::addRow("%s %s %s", qPrintable(kind), zone.zone,
                    qPrintable(zone.first.toString(Qt::ISODate)))
                    << kind << QByteArray(zone.zone) << QDateTime(zone.first, QTime(0, 0), Qt::UTC)
                    << zone.days << false;
            }
        }
    }
    void fastArithmeticMatchesTheDateTimeWalk()
    {
        QFETCH(QString, calendar);
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, first);
        QFETCH(int, days);
        QFETCH(bool, walking);
        // Comes before the clock is fetched and before any local time is made, since both depend
        // on the zone.
        setZone(zone);
        const std::unique_ptr<Calendar> cal = makeComparedCalendar(calendar);
        domainActivities::LocalClock& clock = domainActivities::LocalClock::current();
        // The calculation's table of the working time, asked in a random order of dates, so that
        // it grows both ways.
        domainActivities::WorkingTimeTable table(*cal);
        // Seeded from the calendar and the zone of the row, so a rerun draws the same moments and
        // a failure can be repeated.
        QRandomGenerator random(quint32(qHash(calendar + QString::fromLatin1(zone))));
        const qint64 begin = first.toMSecsSinceEpoch();
        // The first entry is invalid and means no start time; the forms on instants take -1 for
        // it.
        const QList<QTime> startTimes {QTime(), QTime(0, 0), QTime(2, 30), QTime(7, 0),
            QTime(9, 30), QTime(12, 0), QTime(17, 0), QTime(22, 0)};
        for (int n = 0; n < 2000; ++n) {
            // When walking, the day grows with n: over 240 days the same date is asked eight or
            // nine times before the next one. Otherwise each round draws a day of its own.
            qint64 instant = begin
                + (walking ? qint64(n) * days / 2000 : qint64(random.bounded(days))) * 86400000;
            switch (n % 4) {
            case 0: // a whole minute
                instant += qint64(random.bounded(1440)) * 60000;
                break;
            case 1: // a whole hour, on the edges of the spans
                // A whole hour, or half a minute before or after it, to meet both sides of a
                // span's edge. Drawing from 25 includes the midnight at the end of the day.
                instant += qint64(random.bounded(25)) * 3600000 + (random.bounded(3) - 1) * 30000;
                break;
            case 2:
                instant += qint64(random.bounded(86400000));
                break;
            default: // a date's midnight and the edges of its spans as the clock reads them
            {
                const QDate date = QDateTime::fromMSecsSinceEpoch(instant).date();
                QDateTime local = reference::at(date, QTime(0, 0));
                const CalendarDay* day = cal->getDay(date);
                const int spanCount = day->getTimeSpans().size();
                // In about one round of four, and on dates without spans, the midnight itself
                // stays; otherwise the start or end of a random span is taken.
                if (spanCount > 0 && random.bounded(4) != 0) {
                    const TimeSpan span = day->getTimeSpans().at(int(random.bounded(spanCount)));
                    local = reference::at(date, random.bounded(2) ? span.getFrom() : span.getTo());
                }
                // A reading that does not give a valid date-time cannot be turned into an instant,
                // so the one drawn before is kept.
                instant = local.isValid() ? local.toMSecsSinceEpoch() : instant;
            }
            }
            const QDateTime time = QDateTime::fromMSecsSinceEpoch(instant);
            // Every seventh round asks for 0 or 1 minute. These are the amounts at which the
            // answers change, and a draw from 3000 would hardly hit them.
            const int minutes = n % 7 == 0 ? int(random.bounded(2)) : int(random.bounded(3000));
            const QTime startTime = startTimes.at(int(random.bounded(startTimes.size())));
            const int startMs = startTime.isValid() ? startTime.msecsSinceStartOfDay() : -1;
            // Draws 0 to 8, so both numbers just outside the weekdays occur too.
            const int weekDay = int(random.bounded(9));
            const QString where = QStringLiteral("%1 + %2 min, start %3 on %4")
                                      .arg(time.toString(Qt::ISODateWithMs))
                                      .arg(minutes)
                                      .arg(startTime.toString())
                                      .arg(weekDay);
            basic::ErrorCode expectedError;
            basic::ErrorCode error;
            int status = 0;

            // The pattern for the operations below: the reference answers first, then the
            // date-time form with its error, then the form on instants, and for some operations
            // the table as well. All must give the same reading, and the text in where tells which
            // moment failed.
            QDateTime expected = reference::next(*cal, expectedError, time);
            QVERIFY2(same(cal->getNextWorkingTime(error, time), expected), qPrintable(where));
            QVERIFY2(sameError(error, expectedError), qPrintable(where));
            QVERIFY2(same(clock.dateTimeOf(cal->nextWorkingTime(clock, instant, status)), expected),
                qPrintable(where));
            // The forms on instants report failures as negative numbers that may differ, while the
            // reference knows only -1, so negatives are folded before comparing.
            QCOMPARE(status < 0 ? -1 : status, expectedError.code);
            QVERIFY2(same(clock.dateTimeOf(table.nextWorkingTime(clock, instant, status)), expected),
                qPrintable(where));
            QCOMPARE(status < 0 ? -1 : status, expectedError.code);

            expected = reference::previous(*cal, expectedError, time, minutes);
            QVERIFY2(same(cal->getPreviousWorkingTime(error, time, minutes), expected),
                qPrintable(where));
            QVERIFY2(sameError(error, expectedError), qPrintable(where));
            QVERIFY2(same(clock.dateTimeOf(cal->previousWorkingTime(clock, instant, minutes, status)),
                         expected),
                qPrintable(where));
            QVERIFY2(
                same(clock.dateTimeOf(table.previousWorkingTime(clock, instant, minutes, status)),
                    expected),
                qPrintable(where));
            QCOMPARE(status < 0 ? -1 : status, expectedError.code);

            expected = reference::startTime(*cal, expectedError, time, startTime);
            QVERIFY2(same(cal->applyStartTime(error, time, startTime), expected), qPrintable(where));
            QVERIFY2(sameError(error, expectedError), qPrintable(where));
            QVERIFY2(same(clock.dateTimeOf(cal->startAtTime(clock, instant, startMs, status)),
                         expected),
                qPrintable(where));

            expected = reference::startDay(*cal, expectedError, time, weekDay, startTime);
            QVERIFY2(same(cal->applyStartDay(error, time, weekDay, startTime), expected),
                qPrintable(where));
            QVERIFY2(sameError(error, expectedError), qPrintable(where));
            QVERIFY2(same(clock.dateTimeOf(cal->startOnDay(clock, instant, weekDay, startMs, status)),
                         expected),
                qPrintable(where));
            QCOMPARE(status < 0 ? -1 : status, expectedError.code);

            // The reference reports no error for adding; a refused amount shows as an unchanged
            // start.
            expected = reference::add(*cal, time, minutes);
            QVERIFY2(same(cal->addWorkingMinutes(error, time, minutes), expected), qPrintable(where));
            QVERIFY2(same(clock.dateTimeOf(cal->addWorkingMinutes(clock, instant, minutes)), expected),
                qPrintable(where));
            QVERIFY2(same(clock.dateTimeOf(table.addWorkingMinutes(clock, instant, minutes)), expected),
                qPrintable(where));

            // Subtracting refuses an amount of 0 with -1, so the rounds that draw 0 check the
            // failing path of each form as well.
            expected = reference::subtract(*cal, expectedError, time, minutes);
            QVERIFY2(same(cal->subtractWorkingMinutes(error, time, minutes), expected),
                qPrintable(where));
            QVERIFY2(sameError(error, expectedError), qPrintable(where));
            QVERIFY2(same(clock.dateTimeOf(cal->subtractWorkingMinutes(clock, instant, minutes, status)),
                         expected),
                qPrintable(where));
            QCOMPARE(status < 0 ? -1 : status, expectedError.code);
            QVERIFY2(
                same(clock.dateTimeOf(table.subtractWorkingMinutes(clock, instant, minutes, status)),
                    expected),
                qPrintable(where));
            QCOMPARE(status < 0 ? -1 : status, expectedError.code);

            QVERIFY2(cal->beginsWork(clock, instant) == reference::beginsWork(*cal, time),
                qPrintable(where));
            QVERIFY2(table.beginsWork(clock, instant) == reference::beginsWork(*cal, time),
                qPrintable(where));
            // Reading an instant as local time and turning it back must give the same instant,
            // also in the hour that the clock runs twice.
            QCOMPARE(clock.instantOf(time), instant);
        }
        setZone("Europe/Berlin");
    }

    // The clock answers the instants of a date alike whether the dates beside it were read
    // before, after or not at all: dates read one after another, backwards, and each by a clock
    // of its own, across days of 23 and 25 hours, a skipped midnight, a midnight run twice, a
    // skipped day and dates past 2037.
    void theClockAnswersAlikeInAnyOrderOfDates_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("days");
        // The last of the 220 days is 2026-10-25, so the range holds both the day of 23 hours and
        // the day of 25 hours.
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << QDate(2026, 3, 20) << 220;
        QTest::newRow("Sao Paulo") << QByteArray("America/Sao_Paulo") << QDate(2018, 10, 25) << 20;
        QTest::newRow("Havana") << QByteArray("America/Havana") << QDate(2026, 3, 1) << 260;
        QTest::newRow("Apia") << QByteArray("Pacific/Apia") << QDate(2011, 12, 25) << 10;
        QTest::newRow("Berlin 2099") << QByteArray("Europe/Berlin") << QDate(2099, 3, 20) << 220;
    }
    void theClockAnswersAlikeInAnyOrderOfDates()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, first);
        QFETCH(int, days);
        // A clock that has read no date yet: taking another zone and this one again empties it.
        const auto freshClock = [&zone]() -> domainActivities::LocalClock& {
            setZone("UTC");
            // This call is needed while UTC is set. Without it the clock would see no change
            // between two settings of the same zone and would keep the dates it has read.
            domainActivities::LocalClock::current();
            setZone(zone);
            return domainActivities::LocalClock::current();
        };
        const auto read = [](domainActivities::LocalClock& clock, qint64 day) {
            QVector<qint64> values;
            // Covers midnight, the millisecond after it, the hours around which clocks are
            // changed, noon and the last millisecond of the day.
            for (int ms : {0, 1, 3600000, 7200000, 43200000, 86399999}) {
                const qint64 instant = clock.toInstant(day, ms);
                qint64 localDay = 0;
                int localMs = 0;
                // A time without an instant cannot be turned back; day and time then stay 0, so
                // the lists keep their length and can be compared.
                if (instant != domainActivities::LocalClock::Unset)
                    clock.toLocal(instant, localDay, localMs);
                values << instant << localDay << localMs;
            }
            return values;
        };
        const qint64 firstDay = first.toJulianDay();
        // The expected values: each date is read by a clock that has seen no other date.
        QVector<QVector<qint64>> alone;
        for (int d = 0; d < days; ++d)
            alone << read(freshClock(), firstDay + d);
        // freshClock returns a reference to the current clock and not a copy, so the forward walk
        // has to be finished before the clock is emptied for the backward one.
        domainActivities::LocalClock& forward = freshClock();
        for (int d = 0; d < days; ++d)
            QVERIFY2(read(forward, firstDay + d) == alone.at(d),
                qPrintable(first.addDays(d).toString(Qt::ISODate)));
        domainActivities::LocalClock& backward = freshClock();
        for (int d = days - 1; d >= 0; --d)
            QVERIFY2(read(backward, firstDay + d) == alone.at(d),
                qPrintable(first.addDays(d).toString(Qt::ISODate)));
        setZone("Europe/Berlin");
    }

    // Without working time a search from day to day would find nothing to stop at. The calendar
    // therefore has to be refused first, with the input time returned and -1 as the code.
    void calendarWithoutWorkingTimeFailsAtOnce()
    {
        const std::unique_ptr<Calendar> cal = makeCalendar(QStringLiteral("none"));
        QVERIFY(!cal->isValid());
        basic::ErrorCode err;
        QCOMPARE(cal->getNextWorkingTime(err, dt(3, 2, 8)), dt(3, 2, 8));
        QCOMPARE(err.code, -1);
        QCOMPARE(err.text, QStringLiteral("Calendar not valid"));
        QCOMPARE(cal->getPreviousWorkingTime(err, dt(3, 2, 8), 1), dt(3, 2, 8));
        QCOMPARE(err.code, -1);
        QCOMPARE(cal->subtractWorkingMinutes(err, dt(3, 2, 8), 60), dt(3, 2, 8));
        QCOMPARE(err.text, QStringLiteral("Calendar not valid"));
        // The calendar is still invalid, but the amount is checked before it, so 0 minutes gives
        // the message about the parameter.
        QCOMPARE(cal->subtractWorkingMinutes(err, dt(3, 2, 8), 0), dt(3, 2, 8));
        QCOMPARE(err.text, QStringLiteral("Parameter 'workInMinutes' = 0"));
        // A week of spans too short to hold a minute cannot carry work either.
        auto* blink = new CalendarDay;
        // Thirty seconds hold no whole minute, so a calendar with this as its only span stays
        // invalid and adding three days adds 0 minutes.
        blink->addTimeSpan(TimeSpan(QTime(8, 0), QTime(8, 0, 30)));
        cal->setWeekDay(0, blink);
        QVERIFY(!cal->isValid());
        QDateTime finish;
        QCOMPARE(cal->addWorkingTime(dt(3, 2, 8), finish, 3.0, 3), 0);
    }

    // Start restrictions move a start forward and not back: 07:00 waits for 09:00 on the same
    // date, while 10:00 has missed it and goes to the next day.
    void restrictionsMoveStarts()
    {
        Calendar cal;
        basic::ErrorCode err;
        QCOMPARE(cal.applyStartTime(err, dt(3, 2, 7), hm("09:00")), dt(3, 2, 9));
        QCOMPARE(cal.applyStartTime(err, dt(3, 2, 10), hm("09:00")), dt(3, 3, 9));
        QCOMPARE(err.code, 1);
        // Monday to Wednesday keeps the week; Wednesday to Monday goes to the next one.
        QCOMPARE(cal.applyStartDay(err, dt(3, 2, 10), 3, QTime()), dt(3, 4, 8));
        QCOMPARE(err.code, 1);
        // The given time is kept as it is: 07:00 lies before the working hours, which begin at
        // 08:00, and is not moved.
        QCOMPARE(cal.applyStartDay(err, dt(3, 4, 10), 1, hm("07:00")), dt(3, 9, 7));
        QCOMPARE(err.code, 0);
    }

    // One period in three units: Monday 08:00 to Tuesday 12:00 is 720 minutes, 12 hours or 1.5
    // days. Format 2 gives the number without its unit, and the decimals depend on the unit.
    void durationTexts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("days") << 3 << 0 << "1.50 days";
        QTest::newRow("days value") << 3 << 2 << "1.50";
        QTest::newRow("hours") << 2 << 0 << "12.0 h";
        QTest::newRow("minutes") << 1 << 0 << "720 min";
    }
    void durationTexts()
    {
        QFETCH(int, unit);
        QFETCH(int, format);
        QFETCH(QString, text);
        Calendar cal;
        QCOMPARE(cal.getDurationText(dt(3, 2, 8), dt(3, 3, 12), unit, format), text);
        QCOMPARE(domainActivities::getUnitText(7), QStringLiteral("unknown"));
        QCOMPARE(domainActivities::getTaskModeText(2), QStringLiteral("automatically planned"));
    }

private:
    QByteArray m_oldTimeZone;
};

// Covers the item models around the calendars: the list with its default calendar, the calendars
// assigned to tasks and the grids for week, day and holidays. Where a QAbstractItemModelTester is
// attached, it follows the model's signals during the test and checks that they fit Qt's rules for
// item models.
class TestCalendarModels : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void newModelHoldsTheDefaultCalendar()
    {
        CalendarModel model;
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.rowCount(), 1);
        Calendar* standard = model.getDefaultCalendar();
        QCOMPARE(model.getCalendars(), QList<Calendar*> {standard});
        QCOMPARE(standard->getName(), QStringLiteral("... (Default Calendar)"));
        QCOMPARE(standard->getWeekDay(0)->getWorkingMinutes(), 480);
        QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(220, 250, 200));
        // The user role carries the identifier of the calendar, wrapped in a cal element, and not
        // its name.
        QCOMPARE(model.itemData(model.index(0, 0)).value(Qt::UserRole).toString(),
            QStringLiteral("<cal>%1</cal>").arg(standard->getID()));
    }

    void tasksInheritTheirParentsCalendar()
    {
        CalendarModel model;
        Task parent(nullptr, QStringLiteral("p"), QString());
        Task child(&parent, QStringLiteral("c"), QString());
        auto* site = new Calendar(QStringLiteral("site"));
        model.addCalendar(site);
        basic::ErrorCode err;
        model.setTaskCalendar(err, &parent, QStringLiteral("site"));
        QCOMPARE(err.code, 1);
        bool inherited = false;
        // The flag tells where the calendar came from: true when it was found on the parent. With
        // inheritance switched off the child gets the default calendar, not null, and the flag
        // goes back to false.
        QCOMPARE(model.getCalendarForTask(&child, true, &inherited), site);
        QVERIFY(inherited);
        QCOMPARE(model.getCalendarForTask(&child, false, &inherited), model.getDefaultCalendar());
        QVERIFY(!inherited);
        // An unknown identifier is refused with -1 and a message that names it.
        model.setTaskCalendar(err, &child, QStringLiteral("gone"));
        QCOMPARE(err.code, -1);
        QCOMPARE(err.text, QStringLiteral("Could not find Calendar [gone]."));
        // Both tasks are local variables, and the child, declared later, is destroyed first. It is
        // taken out so that the parent holds no pointer to a destroyed task.
        parent.removeChild(&child);
    }

    void newDefaultCalendarReplacesTheOld()
    {
        CalendarModel model;
        Task task(nullptr, QStringLiteral("t"), QString());
        model.setTaskCalendar(&task, model.getDefaultCalendar());
        auto* other = new Calendar(QStringLiteral("b"));
        model.addCalendar(new Calendar(QStringLiteral("a")));
        // The old default leaves the list, so two calendars remain and not three, and the new one
        // is appended at the end. The task assigned to the old default loses its entry, which
        // would otherwise point at a calendar no longer in the list.
        model.setDefaultCalendar(other);
        QCOMPARE(model.getDefaultCalendar(), other);
        QCOMPARE(model.getCalendars().size(), 2);
        QCOMPARE(model.getCalendars().last(), other);
        QVERIFY(model.getAssignment().isEmpty());
        // The default calendar survives clear, so the list does not become empty.
        model.clear();
        QCOMPARE(model.getCalendars(), QList<Calendar*> {other});
    }

    // Rows are the hours of the day and columns the weekdays from Monday. Each edit changes the
    // spans of the calendar behind the grid, joining or cutting them by whole hours.
    void weekGridEditsHours()
    {
        Calendar cal;
        auto* week = cal.getWeekModel();
        QAbstractItemModelTester tester(week);
        QCOMPARE(week->headerData(8, Qt::Vertical).toString(), QStringLiteral(" 08:00 - 09:00 "));
        QCOMPARE(week->headerData(23, Qt::Vertical).toString(), QStringLiteral(" 23:00 - 00:00 "));
        // The last row ends at midnight, so the new span is 23:00-00:00; it touches nothing and
        // stays separate.
        week->setWorking({week->index(23, 0)});
        QCOMPARE(spansText(*cal.getWeekDay(0)), QStringLiteral("08:00-12:00 13:00-17:00 23:00-00:00"));
        QModelIndexList lunch;
        QModelIndexList eleven;
        for (int column = 0; column < 5; ++column) {
            lunch.append(week->index(12, column));
            eleven.append(week->index(11, column));
        }
        // The hour from 12:00 is already the break, so taking it away changes nothing. The hour
        // from 11:00 then shortens the morning to 08:00-11:00.
        week->setNonWorking(lunch);
        QCOMPARE(spansText(*cal.getWeekDay(1)), QStringLiteral("08:00-12:00 13:00-17:00"));
        week->setNonWorking(eleven);
        QCOMPARE(spansText(*cal.getWeekDay(1)), QStringLiteral("08:00-11:00 13:00-17:00"));
        // The same hour on a working Tuesday and on a free Sunday; the two colours tell working
        // from non-working cells.
        QCOMPARE(week->data(week->index(9, 1), Qt::BackgroundRole).value<QColor>(), QColor(160, 190, 60));
        QCOMPARE(week->data(week->index(9, 6), Qt::BackgroundRole).value<QColor>(), QColor(240, 240, 255));
    }

    void dayGridMakesUserDays()
    {
        Calendar cal;
        auto* day = cal.getDayModel();
        auto* holidays = cal.getHolidayModel();
        QAbstractItemModelTester tester(holidays);
        // Choosing a date only shows its hours and makes no special day. The first edit does: it
        // starts from Monday's pattern, loses the hours from 08:00 and 09:00, and leaves
        // 10:00-12:00 and 13:00-17:00.
        day->setDate(QDate(2026, 3, 2));
        QCOMPARE(holidays->rowCount(), 0);
        day->setNonWorking({day->index(8, 0), day->index(9, 0)});
        QCOMPARE(holidays->rowCount(), 1);
        QVERIFY(cal.hasUserDefinedDay(int(QDate(2026, 3, 2).toJulianDay())));
        QCOMPARE(day->data(day->index(10, 0), Qt::BackgroundRole).value<QColor>(), QColor(34, 128, 142));
        QCOMPARE(holidays->data(holidays->index(0, 0)).toString(), QStringLiteral("2026-03-02"));
        QCOMPARE(holidays->data(holidays->index(0, 0), Qt::ToolTipRole).toString(),
            QStringLiteral("<html>[10:00-12:00]<br/>[13:00-17:00]</html>"));
        // The week pattern itself is untouched.
        QCOMPARE(spansText(*cal.getWeekDay(0)), QStringLiteral("08:00-12:00 13:00-17:00"));
        // A text belongs to the whole span and not to one hour: set at 14:00, it is read at 15:00,
        // since both lie in 13:00-17:00. At 03:00 there is no span to carry it, and the edit is
        // refused.
        QVERIFY(day->setData(day->index(14, 0), QStringLiteral("site visit")));
        QCOMPARE(day->data(day->index(15, 0)).toString(), QStringLiteral("site visit"));
        QVERIFY(!day->setData(day->index(3, 0), QStringLiteral("night")));
        // A special day without spans is a day off; it still takes a row in the list, with a
        // tooltip that says so.
        auto* off = new CalendarDay;
        off->setDate(QDate(2026, 3, 3));
        cal.addCalendarDay(off);
        QCOMPARE(holidays->data(holidays->index(1, 0), Qt::ToolTipRole).toString(),
            QStringLiteral("No working hours defined"));
    }

    // By character codes the small b of beta would sort behind the capital G of Gamma. Ignoring
    // case puts it between Alpha and Gamma. The default calendar comes first ascending because its
    // name begins with dots, not because it is the default.
    void calendarsSortByNameIgnoringCase()
    {
        CalendarModel model;
        for (const QString& name : {QStringLiteral("Gamma"), QStringLiteral("beta"), QStringLiteral("Alpha")}) {
            auto* cal = new Calendar;
            cal->setName(name);
            model.addCalendar(cal);
        }
        model.sort(0, Qt::AscendingOrder);
        QStringList names;
        for (const Calendar* cal : model.getCalendars())
            names.append(cal->getName());
        QCOMPARE(names, (QStringList {QStringLiteral("... (Default Calendar)"), QStringLiteral("Alpha"),
                            QStringLiteral("beta"), QStringLiteral("Gamma")}));
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(model.getCalendars().first()->getName(), QStringLiteral("Gamma"));
    }
};

// Each test class is registered by itself; the moc file included at the end serves both.
VELMAR_TEST(TestCalendar)
VELMAR_TEST(TestCalendarModels)

#include "tst_calendar.moc"
