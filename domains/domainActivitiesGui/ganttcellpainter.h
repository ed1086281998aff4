#pragma once

#include "ganttoptions.h"

#include <QDateTime>
#include <QFont>
#include <QSize>
#include <QVector>

class QPainter;

namespace domainActivities {
class Calendar;
class Task;
} // namespace domainActivities

namespace domainActivitiesGui {

class GanttTimeAxis;

// Draws one row of the Gantt chart into an area of the given size at (0, 0): the task's bars
// and, for a visible task, the background of the axis's scale level (working time and hours,
// days and weekends, months) and the task's name; the now line crosses every row.
class GanttCellPainter
{
public:
    struct Row
    {
        const domainActivities::Task* task = nullptr;
        bool visible = true;
        // The task's calendar; without one there are no working-time spans and no
        // user-defined days.
        const domainActivities::Calendar* calendar = nullptr;
        QFont font;
        QDateTime now;
    };

    GanttCellPainter(const GanttTimeAxis& axis, const GanttOptions& options, const QSize& size);

    void paint(QPainter& painter, const Row& row) const;
    // The bars of the shown kinds in the order planned, actual, baseline.
    QVector<BarData> collectBars(const domainActivities::Task& task) const;

private:
    void drawBars(QPainter& painter, const Row& row, const QVector<BarData>& bars) const;
    void drawSummary(QPainter& painter, const BarData& bar) const;
    void drawDiamond(QPainter& painter, const BarData& bar) const;
    void drawHours(QPainter& painter, const Row& row) const;
    void drawDays(QPainter& painter, const Row& row, int level) const;
    void drawMonths(QPainter& painter) const;
    void drawName(QPainter& painter, const Row& row, const QVector<BarData>& bars) const;
    void drawNowLine(QPainter& painter, const QDateTime& now) const;
    // Whether a day whose x is given touches the area (with the following day, that a
    // Saturday fills as well).
    bool dayTouchesArea(int x, int dayWidth) const;

    const GanttTimeAxis& m_axis;
    const GanttOptions& m_options;
    int m_width;
    int m_height;
};

} // namespace domainActivitiesGui
