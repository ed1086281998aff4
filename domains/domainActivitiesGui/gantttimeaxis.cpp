#include "gantttimeaxis.h"

#include <QtGlobal>

#include <cmath>

namespace domainActivitiesGui {

namespace {

constexpr double LevelMonths = 0.0001;
constexpr double LevelWeeks = 0.0005;
constexpr double LevelDays = 0.005;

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
    return dateTime.toSecsSinceEpoch();
}

int GanttTimeAxis::xOf(const QDateTime& dateTime) const
{
    if (!dateTime.isValid())
        return 0;
    return pixelsOf(secondsSinceEpoch(dateTime) - secondsSinceEpoch(m_viewStart));
}

QDateTime GanttTimeAxis::dateAt(int x) const
{
    return m_viewStart.addSecs(secondsOf(x));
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
    m_viewStart = m_viewStart.addSecs(qint64(double(x) / old - double(x) / scaled));
    m_scale = scaled;
}

void GanttTimeAxis::zoomTo(const QDateTime& start, const QDateTime& finish, int width)
{
    if (!start.isValid())
        return;
    m_viewStart = start;
    const qint64 seconds
        = finish.isValid() ? secondsSinceEpoch(finish) - secondsSinceEpoch(start) : 0;
    if (seconds > 0 && width > 0)
        m_scale = clampedScale(double(width) / double(seconds));
}

void GanttTimeAxis::centreOn(const QDateTime& dateTime, int width)
{
    if (dateTime.isValid())
        m_viewStart = dateTime.addSecs(-qint64(double(width / 2) / m_scale));
}

} // namespace domainActivitiesGui
