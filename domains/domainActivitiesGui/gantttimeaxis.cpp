/*
 * Converts between date-times and pixels by way of whole wall-clock seconds since 1970. In one
 * direction xOf subtracts the count of the view start and scales the difference; in the other
 * dateAt turns pixels into seconds and adds them to the view start. Zooming and centring change
 * only the view start and the scale, so later conversions follow them without further bookkeeping.
 */
#include "gantttimeaxis.h"

#include <QtGlobal>

#include <cmath>

namespace domainActivitiesGui {

namespace {

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 EpochJulianDay = 2440588; // 1970-01-01

constexpr double LevelMonths = 0.0001;
constexpr double LevelWeeks = 0.0005;
constexpr double LevelDays = 0.005;

// Casting NaN or a value beyond the range of int is undefined in C++, so both are dealt with
// before the cast.
int clampedPixels(double pixels)
{
    if (std::isnan(pixels))
        return 0;
    const double limit = GanttTimeAxis::PixelLimit;
    return int(qBound(-limit, pixels, limit));
}

} // namespace

GanttTimeAxis::GanttTimeAxis()
    : m_viewStart(QDateTime::currentDateTime().addDays(-5))
{
}

void GanttTimeAxis::setViewStart(const QDateTime& start)
{
    if (start.isValid())
        m_viewStart = start;
}

void GanttTimeAxis::setScale(double scale)
{
    if (!std::isnan(scale))
        m_scale = clampedScale(scale);
}

double GanttTimeAxis::clampedScale(double scale)
{
    return qBound(MinimumScale, scale, MaximumScale);
}

// A scale equal to a threshold belongs to the finer level: the default 0.0001 gives 3, not 4.
int GanttTimeAxis::scaleLevel() const
{
    if (m_scale < LevelMonths)
        return 4;
    if (m_scale < LevelWeeks)
        return 3;
    if (m_scale < LevelDays)
        return 2;
    return 1;
}

qint64 GanttTimeAxis::secondsSinceEpoch(const QDateTime& dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    return secondsSinceEpoch(local.date(), local.time());
}

qint64 GanttTimeAxis::secondsSinceEpoch(const QDate& date, const QTime& time)
{
    return (date.toJulianDay() - EpochJulianDay) * SecondsPerDay
        + (time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0);
}

QDateTime GanttTimeAxis::dateTimeOf(qint64 seconds)
{
    // Days round down, not toward zero, so that the time of day never gets negative: -1 gives day
    // -1 and second 86399, which is 1969-12-31 23:59:59.
    const qint64 days = seconds >= 0 ? seconds / SecondsPerDay
                                     : -((-seconds + SecondsPerDay - 1) / SecondsPerDay);
    const QDate date = QDate::fromJulianDay(EpochJulianDay + days);
    const QTime time = QTime(0, 0).addSecs(int(seconds - days * SecondsPerDay));
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    // The wall-clock time lies in a gap: take the offset before the gap.
    const QDateTime before = QDateTime(date, time, Qt::UTC).addSecs(-2 * SecondsPerDay);
    const int offset = before.toLocalTime().offsetFromUtc();
    // With an offset of +1 h before the gap, a skipped 02:30 is read as 01:30 UTC, which the
    // clock, now at +2 h, shows as 03:30.
    return QDateTime(date, time, Qt::UTC).addSecs(-offset).toLocalTime();
}

QDateTime GanttTimeAxis::addSeconds(const QDateTime& dateTime, qint64 seconds)
{
    if (!dateTime.isValid())
        return dateTime;
    // The seconds of the axis are whole ones; the milliseconds stay as they were.
    const int milliseconds = dateTime.toLocalTime().time().msec();
    return dateTimeOf(secondsSinceEpoch(dateTime) + seconds).addMSecs(milliseconds);
}

int GanttTimeAxis::xOf(const QDateTime& dateTime) const
{
    if (!dateTime.isValid())
        return 0;
    return pixelsOf(secondsSinceEpoch(dateTime) - secondsSinceEpoch(m_viewStart));
}

int GanttTimeAxis::xOf(const QDate& date, const QTime& time) const
{
    if (!date.isValid())
        return 0;
    return pixelsOf(secondsSinceEpoch(date, time) - secondsSinceEpoch(m_viewStart));
}

QDateTime GanttTimeAxis::dateAt(int x) const
{
    return addSeconds(m_viewStart, secondsOf(x));
}

int GanttTimeAxis::pixelsOf(qint64 seconds) const
{
    return clampedPixels(double(seconds) * m_scale);
}

qint64 GanttTimeAxis::secondsOf(int pixels) const
{
    return qint64(double(pixels) / m_scale);
}

void GanttTimeAxis::zoomAround(int x, double factor)
{
    const double old = m_scale;
    const double scaled = clampedScale(old * factor);
    // The start moves by the change in the time left of x: for x = 100, scale 0.0001 and factor 2
    // by 1000000 - 500000 = 500000 seconds. Taking the clamped scale keeps the start still once a
    // limit is reached.
    m_viewStart = addSeconds(m_viewStart, qint64(double(x) / old - double(x) / scaled));
    m_scale = scaled;
}

void GanttTimeAxis::zoomTo(const QDateTime& start, const QDateTime& finish, int width)
{
    if (!start.isValid())
        return;
    m_viewStart = start;
    const qint64 seconds
        = finish.isValid() ? secondsSinceEpoch(finish) - secondsSinceEpoch(start) : 0;
    // Ten days over 864 pixels give 864 / 864000 = 0.001.
    if (seconds > 0 && width > 0)
        m_scale = clampedScale(double(width) / double(seconds));
}

void GanttTimeAxis::centreOn(const QDateTime& dateTime, int width)
{
    if (dateTime.isValid())
        m_viewStart = addSeconds(dateTime, -qint64(double(width / 2) / m_scale));
}

} // namespace domainActivitiesGui
