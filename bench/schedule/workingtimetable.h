#pragma once

#include <domainActivities/calendar.h>
#include <domainActivities/localclock.h>

#include <algorithm>
#include <vector>

namespace scheduleBench {

// The working time of one calendar over a range of dates as one sorted array of spans on
// instants, with the working milliseconds before each span: the working-time arithmetic of a
// plain critical-path pass, a binary search and a subtraction in place of a walk over the days.
// It answers as the calendar does. Where the table cannot (a date before its first day, a time
// off the whole minute, a zone whose clock changes, spans off the whole minute), the calendar
// itself answers.
class WorkingTimeTable
{
public:
    using Calendar = domainActivities::Calendar;
    using LocalClock = domainActivities::LocalClock;
    static constexpr qint64 MsPerDay = LocalClock::MsPerDay;
    static constexpr qint64 MsPerMinute = 60000;

    // The spans of the Julian days from `firstDay` to `lastDay` at first; a search that runs past
    // the last day adds the days after it.
    WorkingTimeTable(const Calendar& calendar, LocalClock& clock, qint64 firstDay, qint64 lastDay)
        : m_calendar(calendar)
        , m_firstDay(firstDay)
    {
        const qint64 firstMidnight = clock.toInstant(firstDay, 0);
        m_usable = calendar.isValid() && lastDay > firstDay && firstMidnight != LocalClock::Unset;
        m_offset = m_usable ? firstMidnight - firstDay * MsPerDay : 0;
        m_first = m_offset + firstDay * MsPerDay;
        m_last = m_first;
        m_lastDay = firstDay - 1;
        grow(clock, lastDay);
    }

    const Calendar& calendar() const { return m_calendar; }

    qint64 nextWorkingTime(LocalClock& clock, qint64 time, int& status)
    {
        for (bool more = reaches(clock, time); more; more = grow(clock)) {
            const size_t k = firstLastFrom(time);
            if (k < m_from.size()) {
                status = Calendar::Done;
                return std::max(time, m_from[k]);
            }
        }
        return m_calendar.nextWorkingTime(clock, time, status);
    }

    bool beginsWork(LocalClock& clock, qint64 time)
    {
        for (bool more = reaches(clock, time); more; more = grow(clock)) {
            const size_t k = firstEndAfter(time);
            if (k < m_from.size())
                return m_from[k] <= time;
        }
        return m_calendar.beginsWork(clock, time);
    }

    qint64 addWorkingMinutes(LocalClock& clock, qint64 start, int minutes)
    {
        if (minutes <= 0)
            return start;
        for (bool more = reaches(clock, start) && onMinute(start); more; more = grow(clock)) {
            const size_t k = firstEndAfter(start);
            if (k >= m_from.size())
                continue;
            const qint64 current = std::max(start, m_from[k]);
            const qint64 target = m_worked[k] + (current - m_from[k]) + minutes * MsPerMinute;
            const size_t j = size_t(
                std::lower_bound(m_workedEnd.cbegin() + qint64(k), m_workedEnd.cend(), target)
                - m_workedEnd.cbegin());
            if (j < m_from.size())
                return m_from[j] + (target - m_worked[j]);
        }
        return m_calendar.addWorkingMinutes(clock, start, minutes);
    }

    qint64 subtractWorkingMinutes(LocalClock& clock, qint64 finish, int work, int& status)
    {
        if (work > 0 && reaches(clock, finish) && onMinute(finish)) {
            // The last span that begins before the finish, counted up to the finish.
            const size_t after = size_t(
                std::lower_bound(m_from.cbegin(), m_from.cend(), finish) - m_from.cbegin());
            if (after > 0) {
                const size_t k = after - 1;
                const qint64 target
                    = m_worked[k] + std::min(m_end[k], finish) - m_from[k] - work * MsPerMinute;
                if (target >= 0) {
                    // The last span whose work before it is not more than the target: a start
                    // at the beginning of a span rather than at the end of the one before.
                    const size_t j = size_t(std::upper_bound(m_worked.cbegin(),
                                                m_worked.cbegin() + qint64(after), target)
                                         - m_worked.cbegin())
                        - 1;
                    status = Calendar::Unchanged;
                    return m_from[j] + (target - m_worked[j]);
                }
            }
        }
        return m_calendar.subtractWorkingMinutes(clock, finish, work, status);
    }

    qint64 previousWorkingTime(LocalClock& clock, qint64 time, int duration, int& status)
    {
        if (reaches(clock, time) && time - MsPerMinute >= m_first) {
            const qint64 probe = duration >= 1 ? time - MsPerMinute : time;
            const size_t p = firstLastFrom(probe);
            const size_t k = firstEndAfter(time);
            if (p < m_from.size() && k < m_from.size()) {
                status = Calendar::Done;
                if (m_from[p] <= probe || m_from[k] < time)
                    return time;
                // The last span that ends before the time; one up to midnight may end at it.
                size_t last = size_t(
                    std::upper_bound(m_end.cbegin(), m_end.cend(), time) - m_end.cbegin());
                if (last > 0 && m_end[last - 1] == time && !m_toMidnight[last - 1])
                    --last;
                if (last > 0)
                    return m_end[last - 1];
            }
        }
        return m_calendar.previousWorkingTime(clock, time, duration, status);
    }

private:
    // Some three centuries of dates at most.
    static constexpr qint64 widest = 110000;

    // Whether the table holds the time, with the days up to it added.
    bool reaches(LocalClock& clock, qint64 time)
    {
        if (time == LocalClock::Unset || time < m_first)
            return false;
        while (m_usable && time >= m_last) {
            if (!grow(clock))
                return false;
        }
        return m_usable;
    }

    // Adds as many days again as the table holds, a year at least; false when it cannot.
    bool grow(LocalClock& clock)
    {
        return grow(clock, m_lastDay + std::max<qint64>(366, m_lastDay - m_firstDay));
    }

    // Adds the days up to `lastDay`; false, and the table no longer used, when they cannot be
    // held as the calendar counts them: a clock that changes, spans off the whole minute.
    bool grow(LocalClock& clock, qint64 lastDay)
    {
        lastDay = std::min(lastDay, m_firstDay + widest);
        if (!m_usable || lastDay <= m_lastDay)
            return false;
        qint64 worked = m_workedEnd.empty() ? 0 : m_workedEnd.back();
        for (qint64 day = m_lastDay + 1; day <= lastDay + 1; ++day) {
            // A steady clock: every midnight a day after the one before.
            const qint64 midnight = m_offset + day * MsPerDay;
            if (clock.toInstant(day, 0) != midnight)
                return unusable();
            if (day > lastDay)
                break;
            const domainActivities::CalendarDay* own = m_calendar.getCalendarDay(int(day));
            if (!own)
                return unusable();
            for (const domainActivities::CalendarDay::Bounds& span : own->getBounds()) {
                if (span.from % MsPerMinute != 0 || span.end % MsPerMinute != 0)
                    return unusable();
                m_from.push_back(midnight + span.from);
                m_end.push_back(midnight + span.end);
                m_toMidnight.push_back(span.toMidnight);
                m_lastMoment.push_back(midnight + span.last);
                m_worked.push_back(worked);
                worked += span.end - span.from;
                m_workedEnd.push_back(worked);
            }
        }
        m_lastDay = lastDay;
        m_last = m_offset + (lastDay + 1) * MsPerDay;
        return true;
    }

    bool unusable()
    {
        m_usable = false;
        m_from.clear();
        m_end.clear();
        m_toMidnight.clear();
        m_lastMoment.clear();
        m_worked.clear();
        m_workedEnd.clear();
        m_last = m_first;
        return false;
    }

    bool onMinute(qint64 time) const { return (time - m_offset) % MsPerMinute == 0; }

    // The first span whose last moment is not before the time.
    size_t firstLastFrom(qint64 time) const
    {
        return size_t(std::lower_bound(m_lastMoment.cbegin(), m_lastMoment.cend(), time)
            - m_lastMoment.cbegin());
    }

    // The first span that ends after the time.
    size_t firstEndAfter(qint64 time) const
    {
        return size_t(std::upper_bound(m_end.cbegin(), m_end.cend(), time) - m_end.cbegin());
    }

    const Calendar& m_calendar;
    bool m_usable = false;
    qint64 m_firstDay = 0;
    qint64 m_lastDay = 0;
    qint64 m_offset = 0;
    // The instants of the first day's midnight and of the midnight after the last day.
    qint64 m_first = 0;
    qint64 m_last = 0;
    std::vector<qint64> m_from;
    std::vector<qint64> m_end;
    std::vector<char> m_toMidnight;
    // The last moment each span holds: its end, or just before midnight.
    std::vector<qint64> m_lastMoment;
    std::vector<qint64> m_worked;
    std::vector<qint64> m_workedEnd;
};

} // namespace scheduleBench
