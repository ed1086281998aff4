/*
 * Calculates with working time: it moves a moment into working hours, adds or subtracts working
 * minutes and measures the work between two moments. A day keeps ordered, disjoint spans plus the
 * same spans as millisecond bounds; a calendar keeps seven week days and user days that override
 * them by date. The searches run on instants and a status, and the QDateTime methods wrap them
 * through momentOf, errorOf and resultOf. A span end of 00:00 means the end of the day. The walks
 * go date by date and need a calendar for which isValid holds, so it is checked before them.
 */
#include "calendar.h"

#include "calendarmodels.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <model/domainmask.h>

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace domainActivities {

namespace {

// Milliseconds of a day fit an int, but sums over minutes may not, so the arithmetic below widens
// to qint64 where minutes are multiplied.
constexpr int MsPerMinute = 60000;
constexpr int MsPerDay = 86400000;
const QTime Midnight(0, 0);

const QString NotValidText = QStringLiteral("Calendar not valid");
const QString NoDayText = QStringLiteral("No Calendar Day");

int startMs(const QTime& time)
{
    return time.msecsSinceStartOfDay();
}

// The end of a span in milliseconds of its day: 00:00 is the end of the day.
int endMs(const QTime& to)
{
    return to == Midnight ? MsPerDay : to.msecsSinceStartOfDay();
}

// The last moment that a span ending at `to` holds: 23:59:59.999 for the end of the day.
int lastMs(const QTime& to)
{
    return to == Midnight ? MsPerDay - 1 : to.msecsSinceStartOfDay();
}

// The local date-time of a date and a time of day, as the clock places it. A time that the
// clock skips where summer time begins lies as far after midnight as the time says, which is
// after the gap: Qt would give an invalid date-time there, and every walk that follows would
// fail on it.
QDateTime at(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time);
    return LocalClock::dateTimeOf(
        LocalClock::current().toInstant(date.toJulianDay(), time.msecsSinceStartOfDay()));
}

// The end of the day's last span as a date-time: midnight ends on the next date.
QDateTime endOfWork(const QDate& date, const CalendarDay& day)
{
    // The day must hold at least one span, because last() must not be called on an empty list;
    // addWorkingTime comes here only for a day with minutes left.
    const QTime end = day.getTimeSpans().last().getTo();
    return end == Midnight ? at(date.addDays(1), Midnight) : at(date, end);
}

} // namespace

// --- TimeSpan ----------------------------------------------------------------------------------

TimeSpan::TimeSpan(const QTime& from, const QTime& to)
    : m_from(from)
    , m_to(to)
{
}

TimeSpan::~TimeSpan() = default;

// The comment takes part in the comparison, so removeAll in addTimeSpan takes out only entries
// with the same times and the same comment.
bool TimeSpan::operator==(const TimeSpan& other) const
{
    return m_from == other.m_from && m_to == other.m_to && m_comment == other.m_comment;
}

bool TimeSpan::operator<(const TimeSpan& other) const
{
    return m_from < other.m_from || (m_from == other.m_from && m_to < other.m_to);
}

// lastMs makes 00:00 a valid end: 22:00 to 00:00 compares 86399999 with 79200000. An end at or
// before the start fails, while 00:00 to 00:00 passes as the whole day.
bool TimeSpan::isValid() const
{
    return m_from.isValid() && m_to.isValid() && lastMs(m_to) > startMs(m_from);
}

// Part minutes are cut off. With 00:00 counted as 24:00, a span from 22:00 to 00:00 gives 120.
int TimeSpan::getMinutes() const
{
    if (!m_from.isValid() || !m_to.isValid())
        return 0;
    return (endMs(m_to) - startMs(m_from)) / 1000 / 60;
}

// With includeAdjacent, spans that only touch also count: 08:00 to 12:00 and 12:00 to 13:00 meet
// with it and not without it. The tests against Midnight are needed because 00:00 is the smallest
// QTime and, taken as an end, would lie before every start.
bool TimeSpan::intersects(const TimeSpan& other, bool includeAdjacent) const
{
    const bool startsAfter
        = includeAdjacent ? m_from > other.m_to : m_from >= other.m_to;
    if (startsAfter && other.m_to != Midnight)
        return false;
    const bool endsBefore = includeAdjacent ? m_to < other.m_from : m_to <= other.m_from;
    if (endsBefore && m_to != Midnight)
        return false;
    return true;
}

// A span that ends at 00:00 covers any end, whereas an end of 00:00 in the other span is covered
// only by a span that also ends there.
bool TimeSpan::contains(const TimeSpan& other) const
{
    return other.m_from >= m_from
        && (m_to == Midnight || (other.m_to != Midnight && other.m_to <= m_to));
}

// Spans that merely touch share no time and give a default span. Otherwise the later start and the
// earlier end bound the result, which carries no comment.
TimeSpan TimeSpan::intersected(const TimeSpan& other) const
{
    if ((m_from >= other.m_to && other.m_to != Midnight)
        || (m_to <= other.m_from && m_to != Midnight)) {
        return TimeSpan();
    }
    const QTime from = std::max(m_from, other.m_from);
    QTime to;
    // std::min would take 00:00 for the earlier end, so an end at midnight gives way to the other
    // span's end.
    if (m_to == Midnight)
        to = other.m_to;
    else if (other.m_to == Midnight)
        to = m_to;
    else
        to = std::min(m_to, other.m_to);
    return TimeSpan(from, to);
}

// A gap between the two would be filled with working time, so the spans must overlap or touch;
// addTimeSpan tests that first. The comment is not carried over and has to be set by the caller.
TimeSpan TimeSpan::united(const TimeSpan& other) const
{
    const QTime from = std::min(m_from, other.m_from);
    const QTime to = m_to == Midnight || other.m_to == Midnight ? Midnight
                                                                 : std::max(m_to, other.m_to);
    return TimeSpan(from, to);
}

// --- CalendarDay -------------------------------------------------------------------------------

CalendarDay::~CalendarDay() = default;

// Both ends belong to a span here. With 08:00 to 12:00 and 13:00 to 17:00, the time 12:00 is found
// at index 0, while 12:30 gives index -1 and a default span. The index pointer may be null.
TimeSpan CalendarDay::findTimeSpan(const QTime& time, int* index) const
{
    const int ms = startMs(time);
    for (int i = 0; i < m_timeSpans.size(); ++i) {
        const TimeSpan& span = m_timeSpans.at(i);
        if (startMs(span.getFrom()) <= ms && ms <= lastMs(span.getTo())) {
            if (index)
                *index = i;
            return span;
        }
    }
    if (index)
        *index = -1;
    return TimeSpan();
}

bool CalendarDay::isWorkingTime(const QTime& time) const
{
    return findTimeSpan(time, nullptr).getFrom().isValid();
}

int CalendarDay::getWorkingMinutes() const
{
    int minutes = 0;
    for (const Bounds& span : m_bounds)
        minutes += (span.end - span.from) / MsPerMinute;
    return minutes;
}

// A `to` of 00:00 stands for the end of the day: from 10:00 to 00:00, the spans 08:00 to 12:00 and
// 13:00 to 17:00 give 120 + 240 = 360 minutes.
int CalendarDay::getWorkingMinutes(const QTime& from, const QTime& to) const
{
    const TimeSpan range(from, to);
    int minutes = 0;
    for (const TimeSpan& span : m_timeSpans) {
        const TimeSpan common = span.intersected(range);
        if (common.isValid())
            minutes += common.getMinutes();
    }
    return minutes;
}

QTime CalendarDay::getStartTime() const
{
    return m_timeSpans.isEmpty() ? Midnight : m_timeSpans.first().getFrom();
}

// A day without spans answers its last millisecond. An end of 00:00 is returned as such, so a
// caller that compares it must treat it as the latest time and not as the earliest.
QTime CalendarDay::getEndTime() const
{
    return m_timeSpans.isEmpty() ? QTime(23, 59, 59, 999) : m_timeSpans.last().getTo();
}

// Rebuilds m_bounds, the millisecond copy that the calendar's walks read. A change to m_timeSpans
// has to be followed by this call, or the walks go on with the old hours. An end of 00:00 becomes
// 86400000 there, with toMidnight set.
void CalendarDay::sortSpans()
{
    std::stable_sort(m_timeSpans.begin(), m_timeSpans.end());
    m_bounds.clear();
    for (const TimeSpan& span : qAsConst(m_timeSpans)) {
        m_bounds.push_back({startMs(span.getFrom()), endMs(span.getTo()), lastMs(span.getTo()),
            span.getTo() == Midnight});
    }
}

void CalendarDay::clearTimeSpans()
{
    m_timeSpans.clear();
    m_bounds.clear();
}

void CalendarDay::addTimeSpan(const TimeSpan& span)
{
    // A span that holds no time (or ends before it starts) would break the merge and the
    // arithmetic that relies on ordered, disjoint spans.
    if (!span.isValid())
        return;
    // The new span grows over each present one it overlaps or touches. Adding 11:00 to 14:00 to a
    // day of 08:00 to 12:00 and 13:00 to 17:00 gives 08:00 to 14:00 first and 08:00 to 17:00 in
    // the end. One pass is enough because the present spans are sorted and disjoint.
    TimeSpan merged = span;
    QList<TimeSpan> absorbed;
    for (const TimeSpan& present : qAsConst(m_timeSpans)) {
        if (present.contains(merged))
            return;
        if (merged.intersects(present, true)) {
            QString comment = merged.getComment();
            if (!comment.isEmpty() && !present.getComment().isEmpty())
                comment = QStringLiteral("%1;%2").arg(comment, present.getComment());
            merged = merged.united(present);
            merged.setComment(comment);
            absorbed.append(present);
        }
    }
    // The absorbed spans are removed only now because the loop above was still iterating over the
    // list.
    for (const TimeSpan& gone : qAsConst(absorbed))
        m_timeSpans.removeAll(gone);
    m_timeSpans.append(merged);
    sortSpans();
}

// Each span meets the range in one of four ways: untouched and kept, covered and dropped, split in
// two around the range, or cut at one end. The comment of a span passes to what is left of it.
void CalendarDay::removeTimeSpan(const TimeSpan& range)
{
    QList<TimeSpan> kept;
    QList<TimeSpan> parts;
    for (const TimeSpan& span : qAsConst(m_timeSpans)) {
        if (!range.intersects(span, false)) {
            kept.append(span);
            continue;
        }
        if (range.contains(span))
            continue;
        if (span.contains(range)) {
            TimeSpan before(span.getFrom(), range.getFrom());
            TimeSpan after(range.getTo(), span.getTo());
            for (TimeSpan* part : {&before, &after}) {
                part->setComment(span.getComment());
                // When the range shares a midnight with the span, the empty rest reads 00:00 to
                // 00:00, which isValid takes for the whole day. Removing 20:00 to 00:00 from 18:00
                // to 00:00 would otherwise add a full day of work.
                if (part->isValid() && !(part->getFrom() == Midnight && part->getTo() == Midnight))
                    parts.append(*part);
            }
            continue;
        }
        // Here the range covers just one end of the span: taking 11:00 to 13:00 from 08:00 to
        // 12:00 leaves 08:00 to 11:00, and taking 07:00 to 09:00 leaves 09:00 to 12:00.
        TimeSpan cut = range.getFrom() > span.getFrom() ? TimeSpan(span.getFrom(), range.getFrom())
                                                         : TimeSpan(range.getTo(), span.getTo());
        cut.setComment(span.getComment());
        kept.append(cut);
    }
    m_timeSpans = kept + parts;
    sortSpans();
}

// An index outside the list removes nothing, and the span is then simply added.
void CalendarDay::replaceTimeSpan(int index, const TimeSpan& span)
{
    if (index >= 0 && index < m_timeSpans.size())
        m_timeSpans.removeAt(index);
    // addTimeSpan returns early for an invalid or already covered span, so the bounds are rebuilt
    // here to reflect the removal in that case too.
    sortSpans();
    addTimeSpan(span);
}

// Consumes the minutes within this one day from startMs on. When they fit, remaining becomes 0 and
// the answer is the end in milliseconds; otherwise remaining holds the rest for the next day. From
// 11:00, 180 minutes in 08:00 to 12:00 and 13:00 to 17:00 use 60 before noon and end at 15:00.
int CalendarDay::addWorkingMinutes(int startMs, int minutes, int& remaining) const
{
    if (minutes == 0)
        return startMs;
    qint64 left = minutes;
    qint64 current = startMs;
    for (const Bounds& span : m_bounds) {
        if (span.end - 1 <= current)
            continue;
        current = std::max(current, qint64(span.from));
        const qint64 candidate = current + left * MsPerMinute;
        // Work that exactly fills a span ends at that span's end, not at the start of the next
        // one. An end at 24:00 wraps to 0, which together with remaining 0 means midnight of the
        // following date.
        if (candidate <= span.end) {
            remaining = 0;
            return int(candidate % MsPerDay);
        }
        left = (candidate - span.end) / MsPerMinute;
        current = span.end;
    }
    remaining = int(left);
    return 0;
}

// --- Calendar ----------------------------------------------------------------------------------

Calendar::Calendar()
    : Calendar(basic::createId())
{
}

Calendar::Calendar(const QString& id)
    : m_id(id)
    , m_name(QCoreApplication::translate("Calendar", "newCalendar"))
    , m_weekModel(new CalendarWeekModel(this))
    , m_dayModel(new CalendarDayModel(this))
    , m_holidayModel(new CalendarHolidayModel(this))
{
    buildDefaultWeek();
}

Calendar::~Calendar()
{
    // The models were built with a pointer to this calendar, so they go before the days.
    delete m_holidayModel;
    delete m_dayModel;
    delete m_weekModel;
    qDeleteAll(m_weekDays);
    // The set makes sure that a day is deleted once even if the list held it twice.
    const QSet<CalendarDay*> userDays(m_userDays.cbegin(), m_userDays.cend());
    qDeleteAll(userDays);
}

int Calendar::getType() const
{
    return model::DomainActivities;
}

// Fills Monday to Friday with 480 minutes each and leaves the weekend without spans. The list is
// cleared without deleting its days, so a caller that has days must delete them first, as reset
// does.
void Calendar::buildDefaultWeek()
{
    m_weekDays.clear();
    for (int index = 0; index < 7; ++index) {
        auto* day = new CalendarDay;
        if (index < 5) {
            day->addTimeSpan(TimeSpan(QTime(8, 0), QTime(12, 0)));
            day->addTimeSpan(TimeSpan(QTime(13, 0), QTime(17, 0)));
        }
        m_weekDays.append(day);
    }
}

CalendarDay* Calendar::getWeekDay(int index) const
{
    return m_weekDays.value(index);
}

// Takes ownership of the day and deletes the one it replaces. For an index out of range, a null
// day or the day already in place nothing happens, and a refused day stays with the caller.
void Calendar::setWeekDay(int index, CalendarDay* day)
{
    if (index < 0 || index >= m_weekDays.size() || !day || m_weekDays.at(index) == day)
        return;
    delete m_weekDays.at(index);
    m_weekDays[index] = day;
}

CalendarDay* Calendar::findCalendarDay(int julianDay) const
{
    return m_userDayIndex.value(julianDay);
}

bool Calendar::hasUserDefinedDay(int julianDay) const
{
    return m_userDayIndex.contains(julianDay);
}

// The calendar owns the day from here on. A second day for the same date replaces the first in the
// index, but the first stays in m_userDays and is deleted with the others.
void Calendar::addCalendarDay(CalendarDay* day)
{
    if (!day)
        return;
    m_holidayModel->beginUpdate();
    m_userDayIndex.insert(int(day->getDate().toJulianDay()), day);
    // dayAt reads a table built from the index, so whatever changes the index must mark the table
    // stale.
    m_userDayTableStale = true;
    if (!m_userDays.contains(day))
        m_userDays.append(day);
    m_holidayModel->endUpdate();
}

// A user day wins over the week pattern, even when it has no spans, which is how a holiday works.
// The week list starts with Monday, hence the day of the week minus one; an invalid date gives
// null.
CalendarDay* Calendar::getCalendarDay(int julianDay) const
{
    if (CalendarDay* own = m_userDayIndex.value(julianDay))
        return own;
    const QDate date = QDate::fromJulianDay(julianDay);
    return date.isValid() ? m_weekDays.value(date.dayOfWeek() - 1) : nullptr;
}

CalendarDay* Calendar::getDay(const QDate& date) const
{
    return date.isValid() ? getCalendarDay(int(date.toJulianDay())) : nullptr;
}

bool Calendar::isValid() const
{
    // Working minutes, not mere spans: a week of spans without length would let the walks run
    // without end.
    return std::any_of(m_weekDays.cbegin(), m_weekDays.cend(),
        [](const CalendarDay* day) { return day->getWorkingMinutes() > 0; });
}

// Deletes all days and restores the default week, while the name, the hours per day and the days
// per month stay. Pointers to days taken earlier dangle afterwards, so the three models are
// bracketed around the whole change.
void Calendar::reset()
{
    m_weekModel->beginUpdate();
    m_dayModel->beginUpdate();
    m_holidayModel->beginUpdate();
    m_comment.clear();
    const QSet<CalendarDay*> userDays(m_userDays.cbegin(), m_userDays.cend());
    qDeleteAll(userDays);
    m_userDays.clear();
    m_userDayIndex.clear();
    m_userDayTableStale = true;
    qDeleteAll(m_weekDays);
    buildDefaultWeek();
    m_holidayModel->endUpdate();
    m_dayModel->endUpdate();
    m_weekModel->endUpdate();
}

// The failures share the code -1 and differ only in their text. Unchanged has no case of its own
// and yields the default error code.
basic::ErrorCode Calendar::errorOf(int status)
{
    switch (status) {
    case Done:
        return basic::ErrorCode(1, QString());
    case NotValid:
        return basic::ErrorCode(-1, NotValidText);
    case NoDay:
        return basic::ErrorCode(-1, NoDayText);
    case NoCalendar:
        return basic::ErrorCode(-1, QStringLiteral("No calendar"));
    case NoWork:
        return basic::ErrorCode(-1, QStringLiteral("Parameter 'workInMinutes' = 0"));
    default:
        return basic::ErrorCode();
    }
}

Calendar::Moment Calendar::momentOf(LocalClock& clock, qint64 instant)
{
    Moment moment {instant, 0, 0};
    if (instant != LocalClock::Unset)
        clock.toLocal(instant, moment.day, moment.ms);
    return moment;
}

// The date and time of day are taken as written, even for a date-time in another time
// specification. Only a valid local one gives its own instant; any other gets the instant at which
// the local clock shows that reading.
Calendar::Moment Calendar::momentOf(LocalClock& clock, const QDateTime& time)
{
    const QDate date = time.date();
    if (!date.isValid() || !time.time().isValid())
        return {LocalClock::Unset, 0, 0};
    Moment moment {0, date.toJulianDay(), time.time().msecsSinceStartOfDay()};
    moment.instant = time.isValid() && time.timeSpec() == Qt::LocalTime
        ? clock.instantOf(time)
        : clock.toInstant(moment.day, moment.ms);
    return moment;
}

// An unmoved instant returns the caller's own date-time, which keeps its time specification and
// also an invalid value as it was.
QDateTime Calendar::resultOf(qint64 instant, const Moment& from, const QDateTime& time)
{
    return instant == from.instant ? time : LocalClock::dateTimeOf(instant);
}

void Calendar::tableUserDays() const
{
    // Some three centuries of dates at most; days spread further are looked up one by one.
    constexpr qint64 widest = 110000;
    m_userDayTable.clear();
    m_userDayTableStale = false;
    if (m_userDayIndex.isEmpty())
        return;
    qint64 first = LLONG_MAX;
    qint64 last = LLONG_MIN;
    for (auto it = m_userDayIndex.cbegin(); it != m_userDayIndex.cend(); ++it) {
        first = std::min(first, qint64(it.key()));
        last = std::max(last, qint64(it.key()));
    }
    // Leaves the table empty while the index is not, which tells dayAt to look in the index
    // instead.
    if (last - first >= widest)
        return;
    m_userDayFirst = first;
    // One slot per date from the first to the last user day: days 100 and 103 give four slots, of
    // which the middle two stay null and fall back to the week pattern.
    m_userDayTable.assign(size_t(last - first + 1), nullptr);
    for (auto it = m_userDayIndex.cbegin(); it != m_userDayIndex.cend(); ++it)
        m_userDayTable[size_t(it.key() - first)] = it.value();
}

// Same answer as getCalendarDay for the walks, without a hash lookup or a QDate for each date. The
// table is built at the first request after a change.
const CalendarDay* Calendar::dayAt(qint64 julianDay) const
{
    if (julianDay < 0 || julianDay > INT_MAX)
        return julianDay >= INT_MIN ? getCalendarDay(int(julianDay)) : nullptr;
    if (m_userDayTableStale)
        tableUserDays();
    const qint64 slot = julianDay - m_userDayFirst;
    if (slot >= 0 && slot < qint64(m_userDayTable.size())) {
        if (CalendarDay* own = m_userDayTable[size_t(slot)])
            return own;
    } else if (m_userDayTable.empty() && !m_userDayIndex.isEmpty()) {
        if (CalendarDay* own = m_userDayIndex.value(int(julianDay)))
            return own;
    }
    // Julian day 0 was a Monday, so the remainder is the index in the week: 1 January 1970 is
    // 2440588, remainder 3, a Thursday. Negative numbers would give negative remainders and are
    // therefore handled at the top.
    return m_weekDays.value(int(julianDay % 7));
}

// Done guarantees that the moment is set and that dayAt finds its day, so the searches use that
// day without a null test.
int Calendar::checkSearch(const Moment& moment) const
{
    if (!isValid())
        return NotValid;
    if (moment.instant == LocalClock::Unset || !dayAt(moment.day))
        return NoDay;
    return Done;
}

qint64 Calendar::nextWorkingTime(LocalClock& clock, qint64 time, int& status) const
{
    return nextWorkingTime(clock, momentOf(clock, time), status);
}

// A moment within a span, its end included, stays as it is: in the default week 17:00 is kept,
// 12:30 becomes 13:00, and Friday 17:30 becomes Monday 08:00.
qint64 Calendar::nextWorkingTime(LocalClock& clock, const Moment& time, int& status) const
{
    status = checkSearch(time);
    if (status != Done)
        return time.instant;
    const std::vector<CalendarDay::Bounds>& spans = dayAt(time.day)->getBounds();
    for (const CalendarDay::Bounds& span : spans) {
        if (span.from <= time.ms && time.ms <= span.last)
            return time.instant;
    }
    for (const CalendarDay::Bounds& span : spans) {
        if (span.from > time.ms)
            return clock.toInstant(time.day, span.from);
    }
    // The search ends because checkSearch has found a week day with working minutes and the user
    // days are finite in number.
    for (qint64 date = time.day + 1;; ++date) {
        const CalendarDay* next = dayAt(date);
        if (!next) {
            status = NoDay;
            return time.instant;
        }
        if (!next->getBounds().empty())
            return clock.toInstant(date, next->getBounds().front().from);
    }
}

qint64 Calendar::previousWorkingTime(
    LocalClock& clock, qint64 time, int durationInMinutes, int& status) const
{
    return previousWorkingTime(clock, momentOf(clock, time), durationInMinutes, status);
}

qint64 Calendar::previousWorkingTime(
    LocalClock& clock, const Moment& time, int durationInMinutes, int& status) const
{
    status = checkSearch(time);
    if (status != Done)
        return time.instant;
    // Work of a minute or more must lie before its finish, so the minute before is tested. A
    // finish at 13:00 tests 12:59, which is in the break, and falls back to 12:00; with duration 0
    // it stays at 13:00. Just after midnight the test moves to the previous date.
    qint64 probeDay = time.day;
    int probeMs = time.ms;
    if (durationInMinutes >= 1) {
        if (probeMs < MsPerMinute) {
            probeDay -= 1;
            probeMs += MsPerDay - MsPerMinute;
        } else {
            probeMs -= MsPerMinute;
        }
    }
    if (const CalendarDay* probe = dayAt(probeDay)) {
        for (const CalendarDay::Bounds& span : probe->getBounds()) {
            if (span.from <= probeMs && probeMs <= span.last)
                return time.instant;
        }
    }
    const std::vector<CalendarDay::Bounds>& spans = dayAt(time.day)->getBounds();
    for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
        if (!span->toMidnight && span->end < time.ms)
            return clock.toInstant(time.day, span->end);
        // Catches a moment less than a minute after a span's start: 08:00:30 failed the test at
        // 07:59:30 but is itself working time.
        if (span->from < time.ms && time.ms < span->end)
            return time.instant;
    }
    for (qint64 date = time.day - 1;; --date) {
        const CalendarDay* earlier = dayAt(date);
        if (!earlier) {
            status = NoDay;
            return time.instant;
        }
        if (!earlier->getBounds().empty()) {
            const CalendarDay::Bounds& last = earlier->getBounds().back();
            // A last span that runs to midnight ends at 00:00 of the following date.
            return last.toMidnight ? clock.toInstant(date + 1, 0) : clock.toInstant(date, last.end);
        }
    }
}

qint64 Calendar::startAtTime(LocalClock& clock, qint64 time, int startMs, int& status) const
{
    return startAtTime(clock, momentOf(clock, time), startMs, status);
}

qint64 Calendar::startAtTime(
    LocalClock& clock, const Moment& time, int startMs, int& status) const
{
    // A negative startMs means that no start time is asked for. This case and a time that already
    // matches succeed even on a calendar that is not valid.
    if (startMs < 0 || (time.instant != LocalClock::Unset && time.ms == startMs)) {
        status = Done;
        return time.instant;
    }
    status = checkSearch(time);
    if (status != Done)
        return time.instant;
    // The next occurrence of the clock time, without regard to working hours: with 07:00 asked,
    // Monday 09:00 becomes Tuesday 07:00.
    return time.ms < startMs ? clock.toInstant(time.day, startMs)
                             : clock.toInstant(time.day + 1, startMs);
}

qint64 Calendar::startOnDay(
    LocalClock& clock, qint64 time, int weekDay, int startMs, int& status) const
{
    return startOnDay(clock, momentOf(clock, time), weekDay, startMs, status);
}

qint64 Calendar::startOnDay(
    LocalClock& clock, const Moment& time, int weekDay, int startMs, int& status) const
{
    // An unset moment gets day 0, which matches no week day and so reaches checkSearch, where it
    // is refused. A weekDay outside 1 to 7 asks for nothing and returns the moment as it came.
    const int dayOfWeek
        = time.instant == LocalClock::Unset ? 0 : QDate::fromJulianDay(time.day).dayOfWeek();
    if (weekDay < 1 || weekDay > 7 || dayOfWeek == weekDay) {
        status = Done;
        return time.instant;
    }
    status = checkSearch(time);
    if (status != Done)
        return time.instant;
    // Equal days have returned already, so the shift is never 0. From Wednesday (3) to Monday (1)
    // it is -2, and adding 7 gives the Monday five days ahead.
    int shift = weekDay - dayOfWeek;
    const bool nextWeek = shift <= 0;
    if (nextWeek)
        shift += 7;
    const qint64 target = time.day + shift;
    // Without a start time the search begins at midnight of the target date and can run past that
    // date when it has no work.
    if (startMs < 0)
        return nextWorkingTime(clock, clock.toInstant(target, 0), status);
    status = nextWeek ? Unchanged : Done;
    return clock.toInstant(target, startMs);
}

qint64 Calendar::addWorkingMinutes(LocalClock& clock, qint64 start, int minutes) const
{
    // addMinutes does not test the calendar itself and would never finish on one without working
    // minutes, so its callers have to do it.
    if (start == LocalClock::Unset || minutes <= 0 || !isValid())
        return start;
    return addMinutes(clock, momentOf(clock, start), minutes);
}

// Carries the minutes that do not fit into one day over to the next, which is then entered at
// midnight. Friday 16:00 plus 120 minutes leaves 60 after 17:00, passes the empty weekend and ends
// on Monday at 09:00.
qint64 Calendar::addMinutes(LocalClock& clock, const Moment& start, int minutes) const
{
    if (minutes <= 0)
        return start.instant;
    qint64 date = start.day;
    int time = start.ms;
    int left = minutes;
    for (;;) {
        const CalendarDay* day = dayAt(date);
        if (!day)
            return start.instant;
        int remaining = left;
        const int end = day->addWorkingMinutes(time, left, remaining);
        if (remaining == 0)
            return end == 0 ? clock.toInstant(date + 1, 0) : clock.toInstant(date, end);
        left = remaining;
        date += 1;
        time = 0;
    }
}

qint64 Calendar::subtractWorkingMinutes(
    LocalClock& clock, qint64 finish, int workInMinutes, int& status) const
{
    return subtractWorkingMinutes(clock, momentOf(clock, finish), workInMinutes, status);
}

qint64 Calendar::subtractWorkingMinutes(
    LocalClock& clock, const Moment& finish, int workInMinutes, int& status) const
{
    if (workInMinutes <= 0) {
        status = NoWork;
        return finish.instant;
    }
    if (finish.instant == LocalClock::Unset || !dayAt(finish.day)) {
        status = NoCalendar;
        return finish.instant;
    }
    if (!isValid()) {
        status = NotValid;
        return finish.instant;
    }
    // A successful subtraction keeps this status, so the caller receives the default error code
    // and not code 1.
    status = Unchanged;
    qint64 remaining = workInMinutes;
    qint64 result = finish.instant;
    // Walks the spans backwards, latest first. Monday 09:00 minus 120 minutes uses 60 on Monday,
    // passes the weekend and ends on Friday at 16:00. The result holds the earliest span start
    // reached, in case the days run out.
    for (qint64 date = finish.day;; --date) {
        const CalendarDay* day = dayAt(date);
        if (!day)
            return result;
        const bool ownDate = date == finish.day;
        const std::vector<CalendarDay::Bounds>& spans = day->getBounds();
        for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
            int end = span->end;
            // On the finish date only work before the finish counts: later spans are skipped and
            // the span around it is shortened.
            if (ownDate) {
                if (span->from >= finish.ms)
                    continue;
                end = std::min(end, finish.ms);
            }
            const qint64 counted = (end - span->from) / MsPerMinute;
            // A span that holds exactly the remaining minutes does not go in here; the return
            // below then gives its start.
            if (counted < remaining) {
                remaining -= counted;
                result = clock.toInstant(date, span->from);
                continue;
            }
            return clock.toInstant(date, int(end - remaining * MsPerMinute));
        }
    }
}

// Unlike in nextWorkingTime, a span's end does not count: 08:00 begins work, 12:00 does not. An
// unset time or a date without a day answers true.
bool Calendar::beginsWork(LocalClock& clock, qint64 time) const
{
    if (time == LocalClock::Unset)
        return true;
    const Moment moment = momentOf(clock, time);
    const CalendarDay* day = dayAt(moment.day);
    if (!day)
        return true;
    const std::vector<CalendarDay::Bounds>& spans = day->getBounds();
    return std::any_of(spans.cbegin(), spans.cend(), [&moment](const CalendarDay::Bounds& span) {
        return span.from <= moment.ms && (span.toMidnight || moment.ms < span.end);
    });
}

QDateTime Calendar::getNextWorkingTime(basic::ErrorCode& err, const QDateTime& time) const
{
    LocalClock& clock = LocalClock::current();
    const Moment from = momentOf(clock, time);
    int status = Unchanged;
    const qint64 next = nextWorkingTime(clock, from, status);
    err = errorOf(status);
    return resultOf(next, from, time);
}

QDateTime Calendar::getPreviousWorkingTime(
    basic::ErrorCode& err, const QDateTime& time, int durationInMinutes) const
{
    LocalClock& clock = LocalClock::current();
    const Moment from = momentOf(clock, time);
    int status = Unchanged;
    const qint64 previous = previousWorkingTime(clock, from, durationInMinutes, status);
    err = errorOf(status);
    return resultOf(previous, from, time);
}

QDateTime Calendar::applyStartTime(
    basic::ErrorCode& err, const QDateTime& time, const QTime& startTime) const
{
    LocalClock& clock = LocalClock::current();
    const Moment from = momentOf(clock, time);
    int status = Unchanged;
    // An invalid start time becomes -1, which startAtTime reads as no start time.
    const qint64 start = startAtTime(
        clock, from, startTime.isValid() ? startTime.msecsSinceStartOfDay() : -1, status);
    err = errorOf(status);
    return resultOf(start, from, time);
}

QDateTime Calendar::applyStartDay(basic::ErrorCode& err, const QDateTime& time, int weekDay,
    const QTime& startTime) const
{
    LocalClock& clock = LocalClock::current();
    const Moment from = momentOf(clock, time);
    int status = Unchanged;
    const qint64 start = startOnDay(clock, from, weekDay,
        startTime.isValid() ? startTime.msecsSinceStartOfDay() : -1, status);
    err = errorOf(status);
    return resultOf(start, from, time);
}

QDateTime Calendar::addWorkingMinutes(
    basic::ErrorCode&, const QDateTime& start, int minutes) const
{
    // The error code is left untouched. Minutes of 0 or less give the start back, since
    // addWorkingTime sets finish before its checks.
    QDateTime finish;
    addWorkingTime(start, finish, minutes, 1);
    return finish;
}

QDateTime Calendar::addMinutes(const QDateTime& start, int minutes) const
{
    LocalClock& clock = LocalClock::current();
    const Moment from = momentOf(clock, start);
    return resultOf(addMinutes(clock, from, minutes), from, start);
}

// Units are 1 for minutes, 2 for hours and 3 for days; the answer is the number of working minutes
// added. Refused input answers 0 with finish equal to start.
int Calendar::addWorkingTime(
    const QDateTime& start, QDateTime& finish, double amount, int unit) const
{
    finish = start;
    if (!start.date().isValid() || !getCalendarDay(int(start.date().toJulianDay()))
        || !std::isfinite(amount) || amount < 0.001 || !isValid()) {
        return 0;
    }
    if (unit == 1 || unit == 2) {
        const double minutes = unit == 1 ? amount : amount * 60.0;
        // Converting a double beyond the int range is undefined, so such an amount is refused
        // before the cast.
        if (minutes >= double(INT_MAX))
            return 0;
        const int m = int(minutes);
        finish = addMinutes(start, m);
        return m;
    }
    // With fewer than INT_MAX / 1440 days, the sum of minutes fits an int even when each day has
    // 24 working hours.
    if (unit != 3 || amount >= double(INT_MAX / 1440))
        return 0;
    const int whole = int(amount);
    const double fraction = amount - std::floor(amount);
    int result = 0;
    QDate date = start.date();
    QDate lastCounted;
    QDateTime lastEnd;
    // A date counts as one day if any work is left on it, however little. Two days from Monday
    // 10:00 take 360 minutes on Monday and 480 on Tuesday and end on Tuesday at 17:00; a date
    // without work is passed over.
    for (int counted = 0; counted < whole; date = date.addDays(1)) {
        const CalendarDay* day = getCalendarDay(int(date.toJulianDay()));
        const int minutes = date == start.date() ? day->getWorkingMinutes(start.time(), Midnight)
                                                 : day->getWorkingMinutes();
        if (minutes <= 0)
            continue;
        result += minutes;
        lastCounted = date;
        lastEnd = endOfWork(date, *day);
        ++counted;
    }
    // A fraction this small is treated as rounding noise. An amount of just 0.001 has counted no
    // day, so lastEnd is invalid and finish stays at the start.
    if (fraction <= 0.001) {
        if (lastEnd.isValid())
            finish = lastEnd;
        return result;
    }
    // The part of a day is measured on the next date with work after the last counted one, or on
    // the start date if no whole day was asked for.
    QDate partDate = whole == 0 ? start.date() : lastCounted.addDays(1);
    const CalendarDay* partDay = getCalendarDay(int(partDate.toJulianDay()));
    while (partDay->getWorkingMinutes() <= 0) {
        partDate = partDate.addDays(1);
        partDay = getCalendarDay(int(partDate.toJulianDay()));
    }
    // The fraction applies to the full day's minutes. From Monday 08:00, 1.5 days give 480 plus
    // 240 and end on Tuesday at 12:00; half a day from Monday 15:00 is 240 minutes and ends on
    // Tuesday at 10:00.
    const int part = int(partDay->getWorkingMinutes() * fraction);
    finish = whole >= 1 ? addMinutes(at(partDate, partDay->getStartTime()), part)
                        : addMinutes(start, part);
    return result + part;
}

QDateTime Calendar::subtractWorkingMinutes(
    basic::ErrorCode& err, const QDateTime& finish, int workInMinutes) const
{
    LocalClock& clock = LocalClock::current();
    const Moment from = momentOf(clock, finish);
    int status = Unchanged;
    const qint64 start = subtractWorkingMinutes(clock, from, workInMinutes, status);
    err = errorOf(status);
    return resultOf(start, from, finish);
}

// Minutes and hours are summed exactly, whereas days follow a counting rule of their own. Invalid
// times and unknown units give 0.
double Calendar::getWorkingTime(const QDateTime& from, const QDateTime& to, int unit) const
{
    if (!from.isValid() || !to.isValid() || unit < 1 || unit > 3)
        return 0.0;
    const QDate first = from.date();
    const QDate last = to.date();
    const CalendarDay* firstDay = getCalendarDay(int(first.toJulianDay()));
    const CalendarDay* lastDay = getCalendarDay(int(last.toJulianDay()));
    if (!firstDay || !lastDay)
        return 0.0;
    if (unit != 3) {
        qint64 minutes = 0;
        if (first == last) {
            // A `to` at 00:00 is the start of its date and adds nothing, but handed on as a range
            // end it would mean the whole day.
            if (to.time() != Midnight)
                minutes = firstDay->getWorkingMinutes(from.time(), to.time());
        } else {
            minutes += firstDay->getWorkingMinutes(from.time(), Midnight);
            for (QDate date = first.addDays(1); date < last; date = date.addDays(1))
                minutes += getCalendarDay(int(date.toJulianDay()))->getWorkingMinutes();
            if (to.time() != Midnight)
                minutes += lastDay->getWorkingMinutes(Midnight, to.time());
        }
        return unit == 1 ? double(minutes) : double(minutes) / 60.0;
    }
    if (first == last) {
        const int dayMinutes = firstDay->getWorkingMinutes();
        // Within one date the answer is the share of that day's work: 08:00 to 12:00 of a 480
        // minute day is 0.5.
        return dayMinutes > 0
            ? double(firstDay->getWorkingMinutes(from.time(), to.time())) / dayMinutes
            : 0.0;
    }
    double days = 0.0;
    // The first date counts as a whole day if the start lies before its end, and only the last
    // date counts in part: Monday 10:00 to Wednesday 12:00 is 1 + 1 + 0.5 = 2.5. An end of 00:00
    // needs its own test because it compares as the smallest time.
    if (from.time() < firstDay->getEndTime() || firstDay->getEndTime() == Midnight)
        days += 1.0;
    for (QDate date = first.addDays(1); date < last; date = date.addDays(1)) {
        if (getCalendarDay(int(date.toJulianDay()))->getWorkingMinutes() > 0)
            days += 1.0;
    }
    const int lastMinutes = lastDay->getWorkingMinutes();
    if (to.time() != Midnight && lastMinutes > 0)
        days += double(lastDay->getWorkingMinutes(Midnight, to.time())) / lastMinutes;
    return days;
}

QString Calendar::getDurationText(
    const QDateTime& start, const QDateTime& finish, int unit, int format) const
{
    // Minutes are shown without decimals, hours with one and days with two, so 2.5 days read "2.50
    // days"; format 2 leaves out the unit.
    const int decimals = unit == 1 ? 0 : unit == 2 ? 1 : 2;
    const QString value = QString::number(getWorkingTime(start, finish, unit), 'f', decimals);
    if (format == 2)
        return value;
    return QStringLiteral("%1 %2").arg(value, getUnitText(unit));
}

// A refused length leaves the old value in place, which refusedHoursPerDayText can then report as
// kept.
bool Calendar::setHoursPerDay(double hours)
{
    if (!isWorkingDayLength(hours))
        return false;
    m_hoursPerDay = hours;
    return true;
}

bool Calendar::setDaysPerMonth(double days)
{
    if (!isWorkingMonthLength(days))
        return false;
    m_daysPerMonth = days;
    return true;
}

bool isWorkingDayLength(double hours)
{
    return std::isfinite(hours) && hours > 0.0 && hours <= 24.0;
}

bool isWorkingWeekLength(double hours)
{
    return std::isfinite(hours) && hours > 0.0 && hours <= 168.0;
}

bool isWorkingMonthLength(double days)
{
    return std::isfinite(days) && days > 0.0 && days <= 31.0;
}

QString refusedHoursPerDayText(const QString& value, double kept)
{
    // Both values go into one arg call, so a percent sign and digit in the refused text are not
    // taken for a placeholder.
    return QCoreApplication::translate("domainActivities",
        "A working day of %1 hours is refused: a day has more than 0 and at most 24 hours; %2 "
        "hours are kept.")
        .arg(value, QString::number(kept));
}

QString refusedDaysPerMonthText(const QString& value, double kept)
{
    return QCoreApplication::translate("domainActivities",
        "A working month of %1 days is refused: a month has more than 0 and at most 31 days; %2 "
        "days are kept.")
        .arg(value, QString::number(kept));
}

// The numbers are the units that addWorkingTime and getWorkingTime take.
QString getUnitText(int unit)
{
    switch (unit) {
    case 1:
        return QCoreApplication::translate("domainActivities", "min");
    case 2:
        return QCoreApplication::translate("domainActivities", "h");
    case 3:
        return QCoreApplication::translate("domainActivities", "days");
    default:
        return QStringLiteral("unknown");
    }
}

QString getTaskModeText(int mode)
{
    switch (mode) {
    case 1:
        return QCoreApplication::translate("domainActivities", "manually planned");
    case 2:
        return QCoreApplication::translate("domainActivities", "automatically planned");
    default:
        return QCoreApplication::translate("domainActivities", "undefined");
    }
}

} // namespace domainActivities
