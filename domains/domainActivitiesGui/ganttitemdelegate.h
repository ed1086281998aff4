#pragma once

#include "ganttoptions.h"
#include "gantttimeaxis.h"

#include <QDateTime>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QStyledItemDelegate>

class QTreeView;

namespace domainActivities {
class ActivityProject;
}

namespace model {
class Element;
}

namespace domainActivitiesGui {

// Paints the Gantt column of the task tree: every task row is a strip of one time axis that all
// rows share, with the task's bars, a background by zoom (working time and hours, days and
// weekends, months and years), a red line at the current moment and the task's name. Dragging
// in the column moves the axis, Ctrl+wheel zooms it around the mouse, and floating labels show
// the date under the cursor and, while the axis moves, the dates at the column's edges and
// centre.
class GanttItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The tree view is the delegate's parent.
    GanttItemDelegate(domainActivities::ActivityProject* project, QTreeView* treeView);
    ~GanttItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // The mouse handling of the column, on the tree's viewport while the mouse is over it.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Zooms to the dates of the tasks among the objects, by every shown bar kind.
    void zoomToTasks(const QList<model::Element*>& objects);

    GanttTimeAxis& axis() { return m_axis; }
    const GanttTimeAxis& axis() const { return m_axis; }
    GanttOptions& options() { return m_options; }
    // The level of the last paint: 1 hours, 2 days, 3 weeks, 4 months; 0 before the first.
    int scaleLevel() const { return m_scaleLevel; }
    // The column under the mouse that this delegate paints; -1 while the mouse is elsewhere.
    int ganttColumn() const { return m_ganttColumn; }
    // The width of the first column this delegate paints; 0 when none does.
    int ganttColumnWidth() const;
    bool isDragging() const { return m_dragging; }
    QLabel* cursorLabel() const { return m_cursorLabel; }
    QLabel* leftRangeLabel() const { return m_leftLabel; }
    QLabel* centreRangeLabel() const { return m_centreLabel; }
    QLabel* rightRangeLabel() const { return m_rightLabel; }

public slots:
    void mouseEntered(const QModelIndex& index);
    void hideLabels();
    void showLabels();
    void scrollToToday();
    void scrollToDate(const QDateTime& dateTime);
    void zoomToVisible();
    void zoomToStartFinish(const QDateTime& start, const QDateTime& finish);

private:
    // The first column this delegate paints; -1 when none does.
    int firstGanttColumn() const;
    // The column the mouse handling works on: the one under the mouse, else the first.
    int activeGanttColumn() const;
    // The left edge of the column in viewport coordinates.
    int columnViewportX(int column) const;
    void zoomToObjects(const QList<model::Element*>& objects);
    void updateCursorLabel(const QPoint& viewportPosition);
    QString cursorText(const QDateTime& dateTime) const;
    void deleteCursorLabel();
    void handleMouseOver(const QPoint& viewportPosition);
    bool handleWheel(QWheelEvent* event);
    void sendLayoutChanged();
    void sendDataChanged();

    domainActivities::ActivityProject* m_project;
    QTreeView* m_treeView;
    // The tree's viewport while the delegate filters its events.
    QPointer<QWidget> m_viewport;
    bool m_dragging = false;
    QPoint m_pressPosition;
    QDateTime m_viewStartAtPress;
    int m_ganttColumn = -1;
    GanttTimeAxis m_axis;
    mutable int m_scaleLevel = 0;
    QPointer<QLabel> m_leftLabel;
    QPointer<QLabel> m_rightLabel;
    QPointer<QLabel> m_centreLabel;
    QPointer<QLabel> m_cursorLabel;
    GanttOptions m_options;
    bool m_savedDragEnabled = false;
};

} // namespace domainActivitiesGui
