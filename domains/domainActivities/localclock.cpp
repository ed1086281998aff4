#include "localclock.h"

#include <basic/filenumbers.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace domainActivities {

namespace {

// The dates kept on either side of the first one asked for: some two centuries.
constexpr qint64 KeptDays = 80000;
// The clocks of every thread number the zones they take from one count.
std::atomic<quint64> clockGenerations {0};

} // namespace

LocalClock& LocalClock::current()
{
    static thread_local LocalClock clock;
    const char* zone = std::getenv("TZ");
    if (zone ? !clock.m_zoneSet || std::strcmp(zone, clock.m_zone.constData()) != 0
             : clock.m_zoneSet) {
        clock.renew(zone);
    }
    return clock;
}

void LocalClock::renew(const char* zone)
{
    m_zoneSet = zone != nullptr;
    m_zone = zone ? QByteArray(zone) : QByteArray();
    m_generation = clockGenerations.fetch_add(1, std::memory_order_relaxed) + 1;
    m_days.clear();
    m_offset = 0;
}

qint64 LocalClock::midnightOf(qint64 julianDay)
{
    const QDate date = QDate::fromJulianDay(julianDay);
    const QDateTime midnight(date, QTime(0, 0));
    if (!midnight.isValid())
        return Unset;
    const qint64 instant = midnight.toMSecsSinceEpoch();
    // Where the clock runs back over midnight (from one in the morning to midnight), the C
    // library may answer the second run; the date began with the first, an offset change
    // earlier.
    const QDateTime before = QDateTime::fromMSecsSinceEpoch(instant - 1);
    if (before.date() == date) {
        const qint64 first = instant
            - 1000 * qint64(before.offsetFromUtc() - QDateTime::fromMSecsSinceEpoch(instant).offsetFromUtc());
        const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(first);
        if (first < instant && earlier.date() == date && earlier.time() == QTime(0, 0))
            return first;
    }
    return instant;
}

const LocalClock::Day& LocalClock::day(qint64 julianDay)
{
    Day* entry = &m_loose;
    if (m_days.empty()) {
        m_first = julianDay - 1000;
        m_days.resize(2000);
    }
    // The dates a file brings are kept only within the days on either side of the first one.
    if (const auto kept = basic::fileCount(julianDay - m_first + KeptDays, 2 * KeptDays - 1)) {
        const qint64 offset = kept->value() - KeptDays;
        if (offset < 0) {
            const qint64 grow = std::max<qint64>(-offset, qint64(m_days.size()));
            m_days.insert(m_days.begin(), size_t(grow), Day());
            m_first -= grow;
        } else if (offset >= qint64(m_days.size())) {
            m_days.resize(size_t(std::max<qint64>(offset + 1, 2 * qint64(m_days.size()))));
        }
        entry = &m_days[size_t(julianDay - m_first)];
        if (entry->known)
            return *entry;
    }
    // The midnights that the dates beside it hold are its own and the next one: dates read one
    // after another ask the C library once each, not twice.
    const auto known = [this](qint64 date) -> const Day* {
        if (date < m_first || date - m_first >= qint64(m_days.size()))
            return nullptr;
        const Day& held = m_days[size_t(date - m_first)];
        return held.known ? &held : nullptr;
    };
    const Day* before = known(julianDay - 1);
    const Day* after = known(julianDay + 1);
    entry->midnight
        = before && before->steady ? before->midnight + MsPerDay : midnightOf(julianDay);
    const qint64 next = after ? after->midnight : midnightOf(julianDay + 1);
    entry->steady = entry->midnight != Unset && next != Unset && next - entry->midnight == MsPerDay;
    entry->known = entry != &m_loose;
    return *entry;
}

void LocalClock::searchLocal(qint64 instant, qint64& julianDay, int& ms)
{
    const qint64 guess = floorDiv(instant + m_offset, MsPerDay) + EpochDay;
    for (qint64 candidate : {guess, guess - 1, guess + 1}) {
        const Day& entry = day(candidate);
        if (entry.steady && instant >= entry.midnight && instant - entry.midnight < MsPerDay) {
            julianDay = candidate;
            ms = int(instant - entry.midnight);
            m_offset = (candidate - EpochDay) * MsPerDay - entry.midnight;
            return;
        }
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(instant);
    julianDay = local.date().toJulianDay();
    ms = local.time().msecsSinceStartOfDay();
}

qint64 LocalClock::convertToInstant(qint64 julianDay, int ms)
{
    const Day& entry = day(julianDay);
    if (entry.steady)
        return entry.midnight + ms;
    const qint64 midnight = entry.midnight;
    const QDate date = QDate::fromJulianDay(julianDay);
    const QTime time = QTime::fromMSecsSinceStartOfDay(ms);
    const QDateTime local(date, time);
    if (!local.isValid())
        return midnight == Unset ? Unset : midnight + ms;
    // Where the clock runs back, the C library answers either run of the hours it repeats,
    // depending on the conversions before; the first run is taken, as the clock reads it first.
    const qint64 instant = local.toMSecsSinceEpoch();
    const qint64 next = midnightOf(julianDay + 1);
    const qint64 repeated = midnight == Unset || next == Unset ? 0 : next - midnight - MsPerDay;
    if (repeated > 0) {
        const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(instant - repeated);
        if (earlier.date() == date && earlier.time() == time)
            return instant - repeated;
    }
    return instant;
}

qint64 LocalClock::instantOf(const QDateTime& time)
{
    if (!time.isValid())
        return Unset;
    if (time.timeSpec() != Qt::LocalTime)
        return time.toMSecsSinceEpoch();
    const qint64 julianDay = time.date().toJulianDay();
    const Day& entry = day(julianDay);
    return entry.steady ? entry.midnight + time.time().msecsSinceStartOfDay()
                        : time.toMSecsSinceEpoch();
}

QDateTime LocalClock::dateTimeOf(qint64 instant)
{
    return instant == Unset ? QDateTime() : QDateTime::fromMSecsSinceEpoch(instant);
}

DeferredDateTime DeferredDateTime::ofInstant(qint64 instant)
{
    DeferredDateTime time;
    time.m_instant = instant;
    time.m_deferred = instant != LocalClock::Unset;
    return time;
}

} // namespace domainActivities
