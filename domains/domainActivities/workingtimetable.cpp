/*
 * Answers questions about working time, such as the next working moment or the finish after a
 * number of minutes, by searching sorted arrays of spans. A query turns its instant into
 * wall-clock milliseconds, makes sure the dates around it are held, searches, and turns the result
 * back into an instant. When a search runs off the held dates, the table grows on that side and
 * the search starts again. A query the table cannot serve goes to the calendar with its original
 * arguments.
 */
#include "workingtimetable.h"

#include "calendar.h"

#include <basic/filenumbers.h>

#include <algorithm>
#include <climits>

namespace domainActivities {

namespace {

// Some three centuries of dates at most.
constexpr qint64 Widest = 110000;
// The dates held at first around the first one asked for; the table then doubles.
constexpr qint64 FirstDaysBefore = 14;
constexpr qint64 FirstDaysAfter = 180;

bool onMinute(qint64 wall)
{
    return wall % WorkingTimeTable::MsPerMinute == 0;
}

} // namespace

// Starts without dates, as m_lastDay is below m_firstDay; the first query loads them. The calendar
// is held by reference and must outlive the table.
WorkingTimeTable::WorkingTimeTable(const Calendar& calendar)
    : m_calendar(calendar)
    , m_usable(calendar.isValid())
{
}

bool WorkingTimeTable::reaches(qint64 first, qint64 last)
{
    if (!m_usable)
        return false;
    // The first load takes a window around the request: day 2460000 alone brings in 2459986 to
    // 2460180, 195 dates.
    if (m_lastDay < m_firstDay)
        return extend(first - FirstDaysBefore, last + FirstDaysAfter);
    while (first < m_firstDay) {
        if (!growEarlier())
            return false;
    }
    while (last > m_lastDay) {
        if (!growLater())
            return false;
    }
    return true;
}

bool WorkingTimeTable::growLater()
{
    // Adds at least 64 dates, or else about as many as are held: 195 dates grow by 194 to 389.
    return m_usable && extend(m_lastDay + 1, m_lastDay + std::max<qint64>(64, m_lastDay - m_firstDay));
}

bool WorkingTimeTable::growEarlier()
{
    return m_usable
        && extend(m_firstDay - std::max<qint64>(64, m_lastDay - m_firstDay), m_firstDay - 1);
}

bool WorkingTimeTable::extend(qint64 first, qint64 last)
{
    const bool empty = m_lastDay < m_firstDay;
    const bool before = !empty && last < m_firstDay;
    const qint64 held = empty ? 0 : m_lastDay - m_firstDay + 1;
    // Growth past Widest gives up the whole table rather than stopping at the limit; this also
    // ends the search loops of the queries when no span is ever found.
    if (last < first || held + last - first + 1 > Widest || first < 0 || last >= INT_MAX)
        return unusable();
    std::vector<qint64> from;
    std::vector<qint64> end;
    std::vector<qint64> lastMoment;
    std::vector<char> toMidnight;
    std::vector<qint64> worked;
    qint64 total = 0;
    for (qint64 day = first; day <= last; ++day) {
        const CalendarDay* own = m_calendar.dayAt(day);
        if (!own)
            return unusable();
        const qint64 midnight = day * MsPerDay;
        for (const CalendarDay::Bounds& span : own->getBounds()) {
            if (span.end <= span.from || !onMinute(span.from) || !onMinute(span.end))
                return unusable();
            from.push_back(midnight + span.from);
            end.push_back(midnight + span.end);
            lastMoment.push_back(midnight + span.last);
            toMidnight.push_back(span.toMidnight ? 1 : 0);
            worked.push_back(total);
            total += span.end - span.from;
        }
    }
    // The work before the new spans, counted on from the spans held.
    const qint64 base = empty ? 0 : before ? m_workedBefore - total : m_workedAfter;
    std::vector<qint64> workedEnd(worked.size());
    // Earlier dates count backwards from m_workedBefore, so the counts already held need no
    // change: with m_workedBefore at 0 and 16 new hours of work, the new spans start at -16 hours.
    // Negative counts are normal, as the queries use differences.
    for (size_t k = 0; k < worked.size(); ++k) {
        worked[k] += base;
        workedEnd[k] = worked[k] + (end[k] - from[k]);
    }
    // The six arrays get the new spans on the same side, so one index means the same span in each.
    // Prepending shifts the spans under m_near, which is just a starting point for the search and
    // needs no correction.
    const auto join = [before](auto& held, auto& added) {
        held.insert(before ? held.begin() : held.end(), added.cbegin(), added.cend());
    };
    join(m_from, from);
    join(m_end, end);
    join(m_lastMoment, lastMoment);
    join(m_toMidnight, toMidnight);
    join(m_worked, worked);
    join(m_workedEnd, workedEnd);
    if (empty || before) {
        m_firstDay = first;
        m_workedBefore = base;
    }
    if (empty || !before) {
        m_lastDay = last;
        m_workedAfter = base + total;
    }
    return true;
}

bool WorkingTimeTable::unusable()
{
    // The range of dates stays set, but holds() and both grow methods test m_usable, so the
    // queries turn to the calendar from here on.
    m_usable = false;
    m_from.clear();
    m_end.clear();
    m_lastMoment.clear();
    m_toMidnight.clear();
    m_worked.clear();
    m_workedEnd.clear();
    return false;
}

qint64 WorkingTimeTable::nextWorkingTime(LocalClock& clock, qint64 time, int& status)
{
    qint64 wall = 0;
    if (wallOf(clock, time, wall) && holds(wall)) {
        for (;;) {
            const size_t k = firstLastFrom(wall);
            if (k < m_from.size()) {
                status = Calendar::Done;
                // A time already in a span comes back as given, without a trip through the clock.
                // With spans 8-12 and 13-17, 12:00 is the last moment of the first and stays,
                // while 12:30 becomes 13:00.
                return m_from[k] <= wall ? time : instantOfWall(clock, m_from[k]);
            }
            if (!growLater())
                break;
        }
    }
    return m_calendar.nextWorkingTime(clock, time, status);
}

// The end of a span does not count here, unlike in nextWorkingTime: with a span 8-12, 8:00 gives
// true and 12:00 false.
bool WorkingTimeTable::beginsWork(LocalClock& clock, qint64 time)
{
    qint64 wall = 0;
    if (!wallOf(clock, time, wall) || !holds(wall))
        return m_calendar.beginsWork(clock, time);
    // The spans of the time's date are all held: a span that begins work there ends after it.
    const size_t k = firstEndAfter(wall);
    return k < m_from.size() && m_from[k] <= wall;
}

qint64 WorkingTimeTable::addWorkingMinutes(LocalClock& clock, qint64 start, int minutes)
{
    qint64 wall = 0;
    if (minutes <= 0 || !wallOf(clock, start, wall))
        return start;
    // The calendar counts whole minutes from a time on the whole minute only.
    if (onMinute(wall) && holds(wall)) {
        for (;;) {
            const size_t k = firstEndAfter(wall);
            if (k < m_from.size()) {
                const qint64 current = std::max(wall, m_from[k]);
                // Adds on the scale of counted work, where gaps have no width. From 11:00 with
                // spans 8-12 and 13-17, 120 minutes give 3 + 2 = 5 hours; the first span with at
                // least 5 hours at its end is the second, and 5 - 4 puts the finish at 14:00. An
                // amount that fills a span exactly stops at its end: 60 minutes give 12:00, not
                // 13:00.
                const qint64 target
                    = m_worked[k] + (current - m_from[k]) + qint64(minutes) * MsPerMinute;
                const size_t j = search(m_workedEnd, target, false, k, k);
                if (j < m_from.size())
                    return instantOfWall(clock, m_from[j] + (target - m_worked[j]));
            }
            if (!growLater())
                break;
        }
    }
    return m_calendar.addWorkingMinutes(clock, start, minutes);
}

qint64 WorkingTimeTable::subtractWorkingMinutes(
    LocalClock& clock, qint64 finish, int workInMinutes, int& status)
{
    qint64 wall = 0;
    if (workInMinutes > 0 && wallOf(clock, finish, wall) && onMinute(wall) && holds(wall)) {
        for (;;) {
            // The last span that begins before the finish, counted up to the finish.
            const size_t after = firstFromAtOrAfter(wall);
            if (after > 0) {
                const size_t k = after - 1;
                // The same scale backwards: with those spans, a finish at 14:00 less 120 minutes
                // gives 4 + 1 - 2 = 3 hours, which lies in the first span at 11:00. A target below
                // the first count lies before the held dates, so the table grows earlier.
                const qint64 target = m_worked[k] + std::min(m_end[k], wall) - m_from[k]
                    - qint64(workInMinutes) * MsPerMinute;
                if (target >= m_worked.front()) {
                    // The last span whose work before it is not more than the target: a start
                    // at the beginning of a span rather than at the end of the one before.
                    const size_t j = std::min(search(m_worked, target, true, k), after) - 1;
                    status = Calendar::Unchanged;
                    return instantOfWall(clock, m_from[j] + (target - m_worked[j]));
                }
            }
            if (!growEarlier())
                break;
        }
    }
    return m_calendar.subtractWorkingMinutes(clock, finish, workInMinutes, status);
}

qint64 WorkingTimeTable::previousWorkingTime(
    LocalClock& clock, qint64 time, int durationInMinutes, int& status)
{
    qint64 wall = 0;
    // The minute before the time (for a task with work) is working time, or the time lies
    // within a span: it stays.
    if (wallOf(clock, time, wall) && holds(wall - MsPerMinute, 1)) {
        // Probing the minute before lets a finish at 12:00 stay, while one at 13:00 goes back over
        // the gap to 12:00. At 00:00 that minute belongs to the day before, which is why holds()
        // was asked from there.
        const qint64 probe = durationInMinutes >= 1 ? wall - MsPerMinute : wall;
        const size_t p = firstLastFrom(probe);
        const size_t k = firstEndAfter(wall);
        if ((p < m_from.size() && m_from[p] <= probe) || (k < m_from.size() && m_from[k] < wall)) {
            status = Calendar::Done;
            return time;
        }
        for (;;) {
            // The last span that ends before the time; one up to midnight may end at it.
            size_t last = firstEndAfter(wall);
            if (last > 0 && m_end[last - 1] == wall && !m_toMidnight[last - 1])
                --last;
            if (last > 0) {
                status = Calendar::Done;
                return instantOfWall(clock, m_end[last - 1]);
            }
            if (!growEarlier())
                break;
        }
    }
    return m_calendar.previousWorkingTime(clock, time, durationInMinutes, status);
}

// Each group is written with its size first, and a missing day as -1 where a day without spans
// gives 0, so the numbers of one group cannot be taken for those of the next.
void WorkingTimeTable::describe(const Calendar& calendar, std::vector<qint64>& numbers)
{
    const auto addDay = [&numbers](qint64 date, const CalendarDay* day) {
        numbers.push_back(date);
        numbers.push_back(day ? qint64(day->getBounds().size()) : -1);
        if (!day)
            return;
        for (const CalendarDay::Bounds& span : day->getBounds()) {
            numbers.push_back(span.from);
            numbers.push_back(span.end);
            numbers.push_back(span.last);
            numbers.push_back(span.toMidnight ? 1 : 0);
        }
    };
    numbers.clear();
    for (double length : {calendar.m_hoursPerDay, calendar.m_daysPerMonth})
        numbers.push_back(basic::plainFromBits<qint64>(length));
    numbers.push_back(calendar.m_standardStartTime.msecsSinceStartOfDay());
    numbers.push_back(calendar.m_standardFinishTime.msecsSinceStartOfDay());
    numbers.push_back(calendar.m_weekDays.size());
    for (const CalendarDay* day : calendar.m_weekDays)
        addDay(0, day);
    numbers.push_back(calendar.m_userDays.size());
    for (const CalendarDay* day : calendar.m_userDays)
        addDay(day ? day->getDate().toJulianDay() : 0, day);
    numbers.push_back(calendar.m_userDayIndex.size());
    for (auto it = calendar.m_userDayIndex.cbegin(); it != calendar.m_userDayIndex.cend(); ++it)
        addDay(it.key(), it.value());
}

qint64 WorkingTimeTable::startAtTime(LocalClock& clock, qint64 time, int startMs, int& status) const
{
    return m_calendar.startAtTime(clock, time, startMs, status);
}

qint64 WorkingTimeTable::startOnDay(
    LocalClock& clock, qint64 time, int weekDay, int startMs, int& status) const
{
    return m_calendar.startOnDay(clock, time, weekDay, startMs, status);
}

} // namespace domainActivities
