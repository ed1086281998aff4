#pragma once

#include <xqtgl/xqglpainter.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QPixmap>
#include <QString>

namespace domainActivities {
class ActivityProject;
class Task;
} // namespace domainActivities

namespace model {
class PropertyTypeKey;
}

namespace domainActivitiesGL {

// The legend of the 4D simulation over the 3D view: the calendar week and date, and a table of
// the tasks active at the date with their number, name, dates, duration and progress. The
// legend is rendered into an image once per date; every repaint of the view only draws it. The
// painter lives for one simulation run and reads each task's dates once.
class LegendPainter : public xqtgl::IPainter
{
    Q_DECLARE_TR_FUNCTIONS(LegendPainter)

public:
    explicit LegendPainter(domainActivities::ActivityProject* project);
    ~LegendPainter() override;

    // Builds the legend for the date and renders it.
    void setDate(const QDateTime& date);
    // The image at (10, 10) of the view, slightly transparent.
    void paint(xqtgl::xQGLWidget* view, QPainter* painter) override;

    const QDateTime& date() const { return m_date; }
    const QString& legendText() const { return m_text; }
    const QPixmap& legendImage() const { return m_image; }

    // The rows of the task and, depth first, of its children; after maxRows rows one row says
    // that more tasks are active and the rest is left out.
    QString taskRowsHtml(domainActivities::Task* task, const QDateTime& date, int maxRows, int& counter);
    // The display name of the registered property type of the key, else the key's name.
    static QString propertyName(const model::PropertyTypeKey& key);
    // How far the task has come at the date, in percent (not clamped).
    static double progressPercent(
        const QDateTime& start, const QDateTime& finish, const QDateTime& date, bool withTime);

private:
    // The image of a progress bar, made once per filled width.
    QString progressBar(double percent);
    // The task's start and finish, read on first use: the painter lives for one run.
    const QPair<QDateTime, QDateTime>& datesOf(domainActivities::Task* task);
    // The earliest start and the latest finish, in milliseconds since the epoch, over the task
    // and every task below it that has both dates; first > second when none has.
    QPair<qint64, qint64> spanOf(domainActivities::Task* task);

    domainActivities::ActivityProject* m_project;
    QDateTime m_date;
    QString m_text;
    QPixmap m_image;
    QHash<domainActivities::Task*, QPair<QDateTime, QDateTime>> m_dates;
    QHash<domainActivities::Task*, QPair<qint64, qint64>> m_spans;
    QHash<int, QString> m_bars;
};

} // namespace domainActivitiesGL
