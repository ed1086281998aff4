#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>

namespace domainActivitiesGui {

// Which bar kinds the Gantt chart draws and in which colours: planned (Start, Finish), actual
// (ActualStart, ActualFinish) and baseline (BaselineStart, BaselineFinish).
class GanttOptions : public QObject
{
    Q_OBJECT

public:
    GanttOptions();

    bool plannedShown = true;
    QColor plannedColor {66, 142, 204};
    bool actualShown = false;
    QColor actualColor {34, 128, 142};
    bool baselineShown = false;
    QColor baselineColor {212, 158, 44};

signals:
    void changed(domainActivitiesGui::GanttOptions* options);
};

// One bar of one row of the chart, built for a paint and discarded after it.
class BarData
{
public:
    BarData() = default;
    BarData(const BarData&) = default;
    BarData& operator=(const BarData&) = default;
    virtual ~BarData();

    QColor color;
    int startX = 0;
    int finishX = 0;
    int topY = 0;
    int height = 0;
    QDateTime start;
    QDateTime finish;
};

} // namespace domainActivitiesGui
