#pragma once

#include <domainActivities/localclock.h>

#include <algorithm>
#include <vector>

namespace domainActivities {

class Calendar;

// The working time of one calendar as one sorted array of spans over a range of local dates,
// with the working time before each span: the calendar's arithmetic on instants for a
// calculation that asks it thousands of times, a search and a subtraction in place of a walk
// over the days. The spans lie on the local wall clock (a Julian day's milliseconds), so a
// date on which the clock changes counts as the calendar counts it; only the instant asked
// for and the one answered go through the clock. It answers as the calendar does. Where the
// table cannot (a calendar without working time or with spans off the whole minute, a time
// off the whole minute, a date out of its range), the calendar itself answers. The table
// holds the dates the searches reached and grows both ways as they need; it is made for one
// calculation, as the calendar's days can change between two.
class WorkingTimeTable
{
public:
    explicit WorkingTimeTable(const Calendar& calendar);

    const Calendar& calendar() const { return m_calendar; }
    // Everything of the calendar its arithmetic reads, as numbers: two calendars (or one
    // before and after a change) with the same numbers give the same dates.
    static void describe(const Calendar& calendar, std::vector<qint64>& numbers);

    // The forms of Calendar's searches on instants, with the same results.
    qint64 nextWorkingTime(LocalClock& clock, qint64 time, int& status);
    qint64 previousWorkingTime(LocalClock& clock, qint64 time, int durationInMinutes, int& status);
    qint64 startAtTime(LocalClock& clock, qint64 time, int startMs, int& status) const;
    qint64 startOnDay(LocalClock& clock, qint64 time, int weekDay, int startMs, int& status) const;
    qint64 addWorkingMinutes(LocalClock& clock, qint64 start, int minutes);
    qint64 subtractWorkingMinutes(LocalClock& clock, qint64 finish, int workInMinutes, int& status);
    bool beginsWork(LocalClock& clock, qint64 time);

    static constexpr qint64 MsPerDay = LocalClock::MsPerDay;
    static constexpr qint64 MsPerMinute = 60000;

    static qint64 floorDiv(qint64 value, qint64 divisor)
    {
        const qint64 quotient = value / divisor;
        return quotient * divisor > value ? quotient - 1 : quotient;
    }

private:
    // The local wall-clock time of an instant: its Julian day's milliseconds and its time of
    // day; false for Unset.
    static bool wallOf(LocalClock& clock, qint64 instant, qint64& wall)
    {
        if (instant == LocalClock::Unset)
            return false;
        qint64 day = 0;
        int ms = 0;
        clock.toLocal(instant, day, ms);
        wall = day * MsPerDay + ms;
        return true;
    }
    static qint64 instantOfWall(LocalClock& clock, qint64 wall)
    {
        const qint64 day = floorDiv(wall, MsPerDay);
        return clock.toInstant(day, int(wall - day * MsPerDay));
    }
    // Whether the table holds the dates from the wall time's date to `days` after it, with the
    // dates added that it lacked; false when it cannot hold them.
    bool holds(qint64 wall, qint64 days = 0)
    {
        const qint64 first = floorDiv(wall, MsPerDay);
        return m_usable && first >= m_firstDay && first + days <= m_lastDay
            ? true
            : reaches(first, first + days);
    }
    // The same for the dates from `first` to `last`, out of the range held.
    bool reaches(qint64 first, qint64 last);
    // Adds the dates from `first` to `last` before or after those held; false, and the table
    // no longer used, when a date cannot be counted so.
    bool extend(qint64 first, qint64 last);
    // Grows the table past its last date; false when it cannot.
    bool growLater();
    bool growEarlier();
    bool unusable();

    // The first span that ends after the wall time, whose last moment is not before it, that
    // begins at or after it: indices into the arrays, their size for none.
    size_t firstEndAfter(qint64 wall) { return near(m_end, wall, true); }
    size_t firstLastFrom(qint64 wall) { return near(m_lastMoment, wall, false); }
    size_t firstFromAtOrAfter(qint64 wall) { return near(m_from, wall, false); }
    // The first value above the wall time (`above`) or not below it, searched outwards from the
    // span found last: a calculation asks about times close to each other one after another.
    size_t near(const std::vector<qint64>& values, qint64 wall, bool above)
    {
        m_near = search(values, wall, above, m_near);
        return m_near;
    }
    // The same from the index given, within [lowest, size).
    static size_t search(
        const std::vector<qint64>& values, qint64 wall, bool above, size_t from, size_t lowest = 0)
    {
        const auto before = [wall, above](qint64 value) { return above ? value <= wall : value < wall; };
        const size_t size = values.size();
        size_t low = lowest;
        size_t high = size;
        size_t at = std::min(std::max(from, lowest), size);
        // Steps doubling from the index until they pass the answer, then a search between.
        if (at < size && before(values[at])) {
            size_t step = 1;
            low = at + 1;
            while (at + step < size && before(values[at + step])) {
                low = at + step + 1;
                step *= 2;
            }
            high = std::min(size, at + step);
        } else {
            size_t step = 1;
            high = at;
            while (at >= lowest + step && !before(values[at - step])) {
                high = at - step;
                step *= 2;
            }
            low = at >= lowest + step ? at - step + 1 : lowest;
        }
        const auto first = values.cbegin() + qint64(low);
        const auto last = values.cbegin() + qint64(high);
        return size_t((above ? std::upper_bound(first, last, wall) : std::lower_bound(first, last, wall))
            - values.cbegin());
    }

    const Calendar& m_calendar;
    bool m_usable = true;
    // The dates held, as Julian days; none while m_lastDay < m_firstDay.
    qint64 m_firstDay = 0;
    qint64 m_lastDay = -1;
    // The spans on the wall clock, with the working milliseconds before and up to the end of
    // each counted from any fixed point.
    std::vector<qint64> m_from;
    std::vector<qint64> m_end;
    // The last moment each span holds: its end, or just before the midnight it runs up to.
    std::vector<qint64> m_lastMoment;
    std::vector<char> m_toMidnight;
    std::vector<qint64> m_worked;
    std::vector<qint64> m_workedEnd;
    // The work counted up to the first date held and up to the end of the last one.
    qint64 m_workedBefore = 0;
    qint64 m_workedAfter = 0;
    // The span the last search found, where the next one begins.
    size_t m_near = 0;
};

} // namespace domainActivities
