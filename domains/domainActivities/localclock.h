#pragma once

#include <QByteArray>
#include <QDateTime>

#include <limits>
#include <vector>

namespace domainActivities {

// Local dates and times of day of instants (milliseconds since the epoch) and back, as
// QDateTime gives them in local time, for the price of a table lookup: the instant of each
// date's midnight is read once from the C library and kept. A date on which the clock changes
// (summer time) is converted by QDateTime itself. One clock per thread, emptied when TZ names
// another zone.
class LocalClock
{
public:
    static constexpr qint64 MsPerDay = 86400000;
    // No date-time: the form of an invalid QDateTime, earlier than every instant.
    static constexpr qint64 Unset = std::numeric_limits<qint64>::min();

    // The clock of the time zone that TZ names now.
    static LocalClock& current();
    // A number given to the clock each time it takes a zone, by no other clock of any thread:
    // instants converted while it stays read the same local times.
    quint64 generation() const { return m_generation; }

    // The local date (a Julian day) and time of day of an instant.
    void toLocal(qint64 instant, qint64& julianDay, int& ms)
    {
        // A date held that the clock runs through steadily answers without a call.
        const qint64 guess = floorDiv(instant + m_offset, MsPerDay) + EpochDay;
        const Day* entry = held(guess);
        if (entry && entry->steady && instant >= entry->midnight
            && instant - entry->midnight < MsPerDay) {
            julianDay = guess;
            ms = int(instant - entry->midnight);
            return;
        }
        searchLocal(instant, julianDay, ms);
    }
    // The instant of a local date and time of day (0 up to a day). A time that the clock skips
    // where summer time begins lies as far after midnight as the time says, which is after the
    // gap (Unset where even the midnight is skipped); a time that it runs twice where summer
    // time ends is the first run.
    qint64 toInstant(qint64 julianDay, int ms)
    {
        const Day* entry = held(julianDay);
        return entry && entry->steady ? entry->midnight + ms : convertToInstant(julianDay, ms);
    }
    // The instant of a date-time; a date-time in local time is read off its date and time.
    qint64 instantOf(const QDateTime& time);
    // The local date-time of an instant; invalid for Unset.
    static QDateTime dateTimeOf(qint64 instant);

private:
    struct Day
    {
        // The instant of the date's midnight; Unset when the clock skips it.
        qint64 midnight = Unset;
        // The clock runs 24 hours from this midnight to the next without a change.
        bool steady = false;
        bool known = false;
    };

    // The Julian day of 1970-01-01.
    static constexpr qint64 EpochDay = 2440588;

    static qint64 floorDiv(qint64 value, qint64 divisor)
    {
        const qint64 quotient = value / divisor;
        return quotient * divisor > value ? quotient - 1 : quotient;
    }
    // The date's entry where the clock knows it already, else null.
    const Day* held(qint64 julianDay) const
    {
        const qint64 at = julianDay - m_first;
        if (at < 0 || at >= qint64(m_days.size()))
            return nullptr;
        const Day& entry = m_days[size_t(at)];
        return entry.known ? &entry : nullptr;
    }
    void searchLocal(qint64 instant, qint64& julianDay, int& ms);
    qint64 convertToInstant(qint64 julianDay, int ms);
    void renew(const char* zone);
    const Day& day(qint64 julianDay);
    static qint64 midnightOf(qint64 julianDay);

    QByteArray m_zone;
    quint64 m_generation = 0;
    bool m_zoneSet = false;
    qint64 m_first = 0;
    std::vector<Day> m_days;
    Day m_loose;
    qint64 m_offset = 0;
};

// A date-time as a task holds it: a QDateTime, or the instant of a calculation whose local
// date-time is made when it is first read. A calculation sets the dates of thousands of tasks,
// and every local date-time made asks the C library twice; the calculations after it read the
// instants back without a conversion.
class DeferredDateTime
{
public:
    DeferredDateTime() = default;
    DeferredDateTime(const QDateTime& time)
        : m_time(time)
    {
    }
    // The local date-time of the instant; invalid for Unset.
    static DeferredDateTime ofInstant(qint64 instant);
    // Becomes ofInstant(instant) without a date-time made: the one held stays unread until
    // the instant's is made in its place.
    void setInstant(qint64 instant)
    {
        if (instant == LocalClock::Unset && !m_time.isNull())
            m_time = QDateTime();
        m_instant = instant;
        m_deferred = instant != LocalClock::Unset;
    }

    const QDateTime& dateTime() const
    {
        if (m_deferred) {
            m_time = LocalClock::dateTimeOf(m_instant);
            m_deferred = false;
        }
        return m_time;
    }
    // Whether the value is held as an instant, which instant() reads without a conversion.
    bool holdsInstant() const { return m_instant != LocalClock::Unset || m_deferred; }
    // The instant, as the clock reads it off the date-time.
    qint64 instant(LocalClock& clock) const
    {
        return m_instant != LocalClock::Unset || m_deferred ? m_instant : clock.instantOf(m_time);
    }

private:
    mutable QDateTime m_time;
    // The instant the date-time is made of; Unset for one given as a date-time.
    qint64 m_instant = LocalClock::Unset;
    mutable bool m_deferred = false;
};

} // namespace domainActivities
