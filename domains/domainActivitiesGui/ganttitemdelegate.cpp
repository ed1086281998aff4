/*
 * Draws the Gantt column of a tree view and lets the mouse pan and zoom its time axis. paint
 * renders a cell through GanttCellPainter, while eventFilter, installed on the viewport once
 * mouseEntered reports a cell of this delegate, turns a drag into a new view start and Ctrl+wheel
 * into a zoom. The rows share one axis and one set of options, so each change of the axis is
 * followed by a layout or data notification through the tree model. The floating date labels are
 * created on demand and dropped when the interaction ends.
 */
#include "ganttitemdelegate.h"

#include "ganttcellpainter.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/objecthierarchy.h>
#include <domainActivities/task.h>

#include <model/containermodel.h>
#include <model/element.h>

#include <basic/displaydates.h>

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

namespace domainActivitiesGui {

namespace {

constexpr double ZoomFactor = 1.2;
constexpr int LabelHideDelayMs = 1500;

const QString PlainLabelStyle
    = QStringLiteral("QLabel{ margin: 5; background: white; border: 0px solid #eeeeee;}");
const QString CentreLabelStyle
    = QStringLiteral("QLabel{ margin: 5; background: #f3f3f3; border: 0px solid #eeeeee;}");

domainActivities::Task* taskOf(const QModelIndex& index)
{
    // Only the tree models of the domains carry nodes in their indexes.
    if (!index.isValid() || !qobject_cast<const model::ContainerModel*>(index.model()))
        return nullptr;
    // This cast is unchecked and relies on the model test above. An object that is not a task
    // gives null, and paint then leaves the cell as the base class drew it.
    auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
    return node ? dynamic_cast<domainActivities::Task*>(node->getObject()) : nullptr;
}

QLabel* createLabel(QWidget* parent, const QString& styleSheet)
{
    // Qt::ToolTip makes the label a window of its own even when it has a parent, so it is moved in
    // global coordinates.
    auto* label = new QLabel(QStringLiteral("..."), parent, Qt::ToolTip);
    label->setStyleSheet(styleSheet);
    return label;
}

// Clears the pointer at once while the deletion waits for the event loop, so the next request
// creates a new label instead of reusing the one about to go.
void dropLabel(QPointer<QLabel>& label)
{
    if (!label)
        return;
    label->hide();
    label->deleteLater();
    label = nullptr;
}

} // namespace

GanttItemDelegate::GanttItemDelegate(
    domainActivities::ActivityProject* project, QTreeView* treeView)
    : QStyledItemDelegate(treeView)
    , m_project(project)
    , m_treeView(treeView)
{
    // Qt emits entered only while the view tracks the mouse or a button is held, and the hover,
    // drag and zoom handling starts from this signal.
    if (m_treeView)
        connect(m_treeView, &QAbstractItemView::entered, this, &GanttItemDelegate::mouseEntered);
}

GanttItemDelegate::~GanttItemDelegate()
{
    // The range labels have no parent, and the cursor label must not outlive the delegate
    // on a tree view that stays.
    delete m_leftLabel;
    delete m_rightLabel;
    delete m_centreLabel;
    delete m_cursorLabel;
}

void GanttItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class draws the item's ordinary background and selection first; the chart then goes
    // over it from a transparent pixmap.
    QStyledItemDelegate::paint(painter, option, index);
    domainActivities::Task* task = taskOf(index);
    const QSize size = option.rect.size();
    if (!task || size.isEmpty())
        return;
    QPixmap pixmap(size);
    // A new QPixmap has undefined content, so it must be cleared before the chart is drawn.
    pixmap.fill(QColor(0, 0, 0, 0));
    // Remembered for cursorText, so that the cursor label is as fine-grained as the chart last
    // painted.
    m_scaleLevel = m_axis.scaleLevel();
    GanttCellPainter::Row row;
    row.task = task;
    // Without a project every task counts as visible and has no calendar.
    row.visible = !m_project || m_project->isVisible(task) > 0;
    row.calendar = m_project ? m_project->getCalendarModel().getCalendarForTask(task, true, nullptr)
                             : nullptr;
    row.font = option.font;
    row.now = QDateTime::currentDateTime();
    {
        // The enclosing block ends this painter before the pixmap is drawn into the view.
        QPainter chart(&pixmap);
        GanttCellPainter(m_axis, m_options, size).paint(chart, row);
    }
    QApplication::style()->drawItemPixmap(painter, option.rect, Qt::AlignLeft, pixmap);
}

bool GanttItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Finds the column by asking the view which one uses this very delegate, and gives -1 if there is
// none or no model is set.
int GanttItemDelegate::firstGanttColumn() const
{
    if (!m_treeView || !m_treeView->model())
        return -1;
    const int columns = m_treeView->model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        if (m_treeView->itemDelegateForColumn(column) == this)
            return column;
    }
    return -1;
}

int GanttItemDelegate::activeGanttColumn() const
{
    return m_ganttColumn >= 0 ? m_ganttColumn : firstGanttColumn();
}

int GanttItemDelegate::ganttColumnWidth() const
{
    const int column = firstGanttColumn();
    return column >= 0 ? m_treeView->columnWidth(column) : 0;
}

int GanttItemDelegate::columnViewportX(int column) const
{
    // The section's position in the header, moved by the tree's horizontal scrolling, so that
    // it matches the cells the chart is painted into.
    const QHeaderView* header = m_treeView->header();
    // A section at 100 in a header scrolled by 120 gives -20: the column then starts left of the
    // viewport.
    return header->sectionPosition(column) - header->offset();
}

void GanttItemDelegate::mouseEntered(const QModelIndex& index)
{
    if (!m_treeView)
        return;
    if (index.isValid() && m_treeView->itemDelegateForColumn(index.column()) == this) {
        m_treeView->setCursor(Qt::OpenHandCursor);
        m_viewport = m_treeView->viewport();
        // Runs again for each chart cell entered. Qt keeps a filter object only once per watched
        // object, so events still arrive a single time.
        m_viewport->installEventFilter(this);
        m_ganttColumn = index.column();
        return;
    }
    // The pointer has moved to a column with another delegate, so the filter goes and the cursor
    // and label are reset.
    m_treeView->unsetCursor();
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_viewport = nullptr;
    m_ganttColumn = -1;
    deleteCursorLabel();
}

bool GanttItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_viewport || watched != m_viewport)
        return QStyledItemDelegate::eventFilter(watched, event);
    // While the tree view is being destroyed its viewport still reports hiding and
    // deactivation; the view is no tree view any more by then.
    if (!qobject_cast<QTreeView*>(m_viewport->parentWidget()))
        return false;
    // Apart from a zoom by Ctrl+wheel, the events are only observed: returning false lets the tree
    // view handle them as usual.
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::Leave:
        deleteCursorLabel();
        m_treeView->unsetCursor();
        break;
    case QEvent::WindowDeactivate:
        m_treeView->unsetCursor();
        break;
    case QEvent::MouseMove: {
        const QPoint position = static_cast<QMouseEvent*>(event)->pos();
        if (m_dragging) {
            deleteCursorLabel();
            showLabels();
            // The offset is measured from the press position, not from the previous move, so
            // rounding does not add up during a drag. Dragging 50 pixels to the right passes -50,
            // which moves the view start earlier and lets the chart follow the pointer.
            m_axis.setViewStart(GanttTimeAxis::addSeconds(
                m_viewStartAtPress, m_axis.secondsOf(m_pressPosition.x() - position.x())));
            sendLayoutChanged();
        } else {
            handleMouseOver(position);
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        const QPoint position = static_cast<QMouseEvent*>(event)->pos();
        const QModelIndex index = m_treeView->indexAt(position);
        if (index.isValid() && index.column() == m_ganttColumn) {
            m_dragging = true;
            m_treeView->setCursor(Qt::ClosedHandCursor);
            // The tree's own drag and drop would compete with panning, so it is switched off until
            // the release and its setting kept.
            m_savedDragEnabled = m_treeView->dragEnabled();
            m_treeView->setDragEnabled(false);
            m_pressPosition = position;
            m_viewStartAtPress = m_axis.viewStart();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const bool wasDragging = m_dragging;
        m_dragging = false;
        hideLabels();
        m_treeView->setCursor(Qt::OpenHandCursor);
        // A release without a press in the chart must not write back an outdated setting.
        if (wasDragging)
            m_treeView->setDragEnabled(m_savedDragEnabled);
        handleMouseOver(static_cast<QMouseEvent*>(event)->pos());
        break;
    }
    case QEvent::Wheel:
        return handleWheel(static_cast<QWheelEvent*>(event));
    default:
        break;
    }
    return false;
}

void GanttItemDelegate::handleMouseOver(const QPoint& viewportPosition)
{
    if (m_treeView->indexAt(viewportPosition).isValid()) {
        m_treeView->setCursor(Qt::OpenHandCursor);
        updateCursorLabel(viewportPosition);
    } else {
        deleteCursorLabel();
        m_treeView->unsetCursor();
    }
}

bool GanttItemDelegate::handleWheel(QWheelEvent* event)
{
    // A wheel turn without Ctrl is left to the tree view for scrolling.
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    m_pressPosition = event->position().toPoint();
    const int column = activeGanttColumn();
    // The axis counts pixels from the left edge of the column. A pointer at 480 over a column that
    // starts at 180 gives 300.
    const int x = m_pressPosition.x() - (column >= 0 ? columnViewportX(column) : 0);
    // The two factors are reciprocal, so one step in and one step out cancel each other.
    m_axis.zoomAround(x, event->angleDelta().y() > 0 ? ZoomFactor : 1.0 / ZoomFactor);
    showLabels();
    // The wheel has no release event that could hide the range labels, so a timer does it.
    QTimer::singleShot(LabelHideDelayMs, this, &GanttItemDelegate::hideLabels);
    sendLayoutChanged();
    event->accept();
    return true;
}

namespace {

// The weekday, the date and the full hour of the time, as the cursor names an hour.
QString hourText(const QDateTime& dateTime)
{
    // The minutes are literal zeros: 14:37 is shown as 14:00.
    return QLocale().toString(
        dateTime, QStringLiteral("dddd - ") + basic::displayDateFormat() + QStringLiteral(" - hh:00 "));
}

} // namespace

// The text gets finer with the scale: the month at level 4, week number and day at level 3, week
// number and hour at level 2, and the hour alone otherwise.
QString GanttItemDelegate::cursorText(const QDateTime& dateTime) const
{
    switch (m_scaleLevel) {
    case 4:
        return QLocale().toString(dateTime, QStringLiteral("MMM yyyy"));
    case 3:
        // weekNumber follows ISO 8601, so days around New Year can belong to a week of the
        // neighbouring year: 1 January 2021 gives 53.
        return tr("KW %1 / %2")
            .arg(dateTime.date().weekNumber())
            .arg(QLocale().toString(
                dateTime, QStringLiteral("dddd - ") + basic::displayDateFormat()));
    case 2:
        return tr("KW %1 / %2")
            .arg(dateTime.date().weekNumber())
            .arg(hourText(dateTime));
    default:
        return hourText(dateTime);
    }
}

void GanttItemDelegate::updateCursorLabel(const QPoint& viewportPosition)
{
    if (!m_cursorLabel) {
        m_cursorLabel = createLabel(m_treeView, PlainLabelStyle);
        m_cursorLabel->setMouseTracking(false);
    }
    // Lifts the label by its own height from the top left of the cursor image, so that it does not
    // lie under the pointer.
    m_cursorLabel->move(
        QCursor::pos() - m_treeView->cursor().hotSpot() - QPoint(0, m_cursorLabel->height()));
    const int column = activeGanttColumn();
    const int x = viewportPosition.x() - (column >= 0 ? columnViewportX(column) : 0);
    m_cursorLabel->setText(cursorText(m_axis.dateAt(x)));
    m_cursorLabel->adjustSize();
    m_cursorLabel->show();
}

void GanttItemDelegate::deleteCursorLabel()
{
    dropLabel(m_cursorLabel);
}

// Shows the dates at the left edge, the centre and the right edge of the chart column. The labels
// have no parent, so their places are computed from the viewport's global origin.
void GanttItemDelegate::showLabels()
{
    const int column = activeGanttColumn();
    if (!m_treeView || column < 0)
        return;
    if (!m_leftLabel)
        m_leftLabel = createLabel(nullptr, PlainLabelStyle);
    if (!m_rightLabel)
        m_rightLabel = createLabel(nullptr, PlainLabelStyle);
    if (!m_centreLabel)
        m_centreLabel = createLabel(nullptr, CentreLabelStyle);
    const QWidget* viewport = m_treeView->viewport();
    const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
    const int x0 = columnViewportX(column);
    int width = m_treeView->columnWidth(column);

    m_leftLabel->setText(basic::displayDate(m_axis.viewStart().date()));
    m_leftLabel->adjustSize();
    m_leftLabel->move(origin + QPoint(x0, 0));
    m_leftLabel->show();

    // Only the visible part of the column counts.
    if (x0 + width > viewport->width())
        width = viewport->width() - x0;

    // For a column of width 900 at x 300 in a viewport 1000 wide, the width is now 700. The right
    // label names the date at 700 and the centre label the one at 350.
    m_rightLabel->setText(basic::displayDate(m_axis.dateAt(width).date()));
    m_rightLabel->adjustSize();
    m_rightLabel->move(origin + QPoint(x0 + width - m_rightLabel->width(), 0));
    m_rightLabel->show();

    m_centreLabel->setText(basic::displayDate(m_axis.dateAt(width / 2).date()));
    m_centreLabel->adjustSize();
    m_centreLabel->move(origin + QPoint(int((width - m_centreLabel->width()) * 0.5 + x0), 0));
    m_centreLabel->show();
}

void GanttItemDelegate::hideLabels()
{
    dropLabel(m_leftLabel);
    dropLabel(m_rightLabel);
    dropLabel(m_centreLabel);
}

void GanttItemDelegate::scrollToToday()
{
    scrollToDate(QDateTime::currentDateTime());
}

void GanttItemDelegate::scrollToDate(const QDateTime& dateTime)
{
    m_axis.centreOn(dateTime, ganttColumnWidth());
    sendDataChanged();
}

void GanttItemDelegate::zoomToStartFinish(const QDateTime& start, const QDateTime& finish)
{
    m_axis.zoomTo(start, finish, ganttColumnWidth());
    sendDataChanged();
}

void GanttItemDelegate::zoomToVisible()
{
    if (!m_project)
        return;
    QSet<model::Element*> visible;
    m_project->getVisibleObjects(visible);
    zoomToObjects(visible.values());
}

void GanttItemDelegate::zoomToTasks(const QList<model::Element*>& objects)
{
    zoomToObjects(objects);
}

void GanttItemDelegate::zoomToObjects(const QList<model::Element*>& objects)
{
    if (!m_project)
        return;
    // Both dates start out invalid and are handed through the call for each shown kind, while
    // hidden kinds are left out. If no kind is shown, they reach zoomTo still invalid.
    QDateTime start;
    QDateTime finish;
    const std::pair<bool, int> kinds[] = {{m_options.plannedShown, domainActivities::Task::Planned},
        {m_options.actualShown, domainActivities::Task::Actual},
        {m_options.baselineShown, domainActivities::Task::Baseline}};
    for (const auto& [shown, kind] : kinds) {
        if (shown)
            m_project->getStartFinishOfObjects(objects, start, finish, kind);
    }
    zoomToStartFinish(start, finish);
}

void GanttItemDelegate::sendLayoutChanged()
{
    // With no model or one of another type the cast gives null and no notification is sent; the
    // axis itself has already changed by then.
    if (auto* tree = qobject_cast<domainActivities::ObjectHierarchy*>(m_treeView->model()))
        tree->sendLayoutChanged();
}

void GanttItemDelegate::sendDataChanged()
{
    if (auto* tree = qobject_cast<domainActivities::ObjectHierarchy*>(m_treeView->model()))
        tree->sendDataChanged();
}

} // namespace domainActivitiesGui
