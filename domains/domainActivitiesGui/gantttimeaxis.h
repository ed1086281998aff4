#pragma once

#include <QDateTime>

namespace domainActivitiesGui {

// The time axis of the Gantt chart: the date-time at its left edge and its scale in pixels per
// second. Positions are 64-bit seconds since 1970 of the local wall-clock time, so that every
// date of the calendar lands where it belongs and every day is 86400 seconds long, also when
// the clocks change; pixel values are ints, every conversion from double truncates toward zero.
// The scale stays between MinimumScale and MaximumScale, and x values are clamped to
// +-PixelLimit, so that no zoom or date makes the painting unbounded.
class GanttTimeAxis
{
public:
    static constexpr double DefaultScale = 0.0001;
    static constexpr double MinimumScale = 1e-7;
    static constexpr double MaximumScale = 1.0;
    static constexpr int PixelLimit = 1 << 20;

    // Five days before now at the default scale.
    GanttTimeAxis();

    QDateTime viewStart() const { return m_viewStart; }
    // An invalid date-time is ignored.
    void setViewStart(const QDateTime& start);
    double scale() const { return m_scale; }
    // Clamped into the allowed range; a value that is not a number is ignored.
    void setScale(double scale);

    // The drawing level of the scale: 1 hours, 2 days, 3 weeks, 4 months.
    int scaleLevel() const;

    // The local wall-clock time of the date-time, counted from 1970-01-01 00:00.
    static qint64 secondsSinceEpoch(const QDateTime& dateTime);
    static qint64 secondsSinceEpoch(const QDate& date, const QTime& time);
    // The local date-time of wall-clock seconds; a time that the clocks skip gives the moment
    // at which they skip it.
    static QDateTime dateTimeOf(qint64 seconds);
    // The date-time moved by wall-clock seconds.
    static QDateTime addSeconds(const QDateTime& dateTime, qint64 seconds);
    // The x of the date-time; 0 for an invalid one.
    int xOf(const QDateTime& dateTime) const;
    // The x of a local date and time, also one that the clocks skip.
    int xOf(const QDate& date, const QTime& time) const;
    QDateTime dateAt(int x) const;
    int pixelsOf(qint64 seconds) const;
    qint64 secondsOf(int pixels) const;

    // Multiplies the scale by the factor and keeps the date-time under x in place.
    void zoomAround(int x, double factor);
    // The range fills the width. A range that is not longer than nothing or a width of 0 keeps
    // the scale and only moves the view start to the start; an invalid start changes nothing.
    void zoomTo(const QDateTime& start, const QDateTime& finish, int width);
    // The date-time comes to lie in the middle of the width.
    void centreOn(const QDateTime& dateTime, int width);

private:
    static double clampedScale(double scale);

    QDateTime m_viewStart;
    double m_scale = DefaultScale;
};

} // namespace domainActivitiesGui
