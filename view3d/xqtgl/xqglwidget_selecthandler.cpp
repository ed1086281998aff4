/*
 * Separates clicks from drags and turns them into selections, camera moves or secondary clicks for
 * the view's painters. The press records position, modifiers and camera and, for a left press, a
 * still image; left moves beyond the threshold set m_dragged and draw the rectangle on a copy of
 * that image, while middle moves steer the camera. The release performs the selection from the
 * recorded press and clears the state afterwards. The rectangle's direction decides its colour and
 * also which picking call of the view is used.
 */
#include "xqglwidget_selecthandler.h"

#include "cameradrag.h"
#include "xqglpainter.h"
#include "xqglwidget.h"

#include <xqtglData/renderbackend.h>
#include <xqtglData/rendercommands.h>
#include <xqtglData/visualisationmode.h>

#include <basic/color.h>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cstdlib>

namespace xqtgl {

namespace {

// A left drag starts beyond 5 pixels from the press.
constexpr int dragThresholdSquared = 25;
// Views this large in a direction get no still image to draw the rectangle on.
constexpr int backdropSizeLimit = 32000;
constexpr double lookAroundFactor = 10.0;

// The selection modes of the view's picking.
constexpr int replaceSelection = 0;
constexpr int toggleSelection = 1;
constexpr int addToSelection = 2;

// A rectangle dragged to the left or upwards crosses; one dragged to the right and down is a
// window.
bool isCrossing(int dx, int dy)
{
    // Either direction is enough: (-1, 40) crosses, (40, 40) is a window. Zero counts as right or
    // down, so an unmoved click is no crossing.
    return dx < 0 || dy < 0;
}

// The view is shown in isolation when the visualisation mode is set; a selection ends that:
// what was selected stays as the only visible objects and is unselected.
void endVisualisation(xQGLWidget* view)
{
    if (visualisationMode() <= 0)
        return;
    // Has to come before unselectAll, because the selection names the objects that stay visible.
    view->showOnlySelected();
    view->unselectAll();
    setVisualisationMode(0);
}

} // namespace

xQGLWidget_SelectHandler::xQGLWidget_SelectHandler(xQGLWidget* widget)
    : xQGLWidgetHandler(widget)
{
}

xQGLWidget_SelectHandler::~xQGLWidget_SelectHandler() = default;

QString xQGLWidget_SelectHandler::modeName() const
{
    return QStringLiteral("select");
}

QCursor xQGLWidget_SelectHandler::getCursor() const
{
    static const QCursor cursor(Qt::PointingHandCursor);
    return cursor;
}

// Draws the rectangle within the rendered scene, for frames rendered during a left drag;
// showRectangle draws the same one over the still image. Without a drag, a command list or a
// backend it does nothing.
void xQGLWidget_SelectHandler::paintGL(RenderCommands* commands)
{
    RenderBackend* backend = RenderBackend::instance();
    if (!m_dragged || !commands || !backend)
        return;
    const QPoint size = m_currentPosition - m_pressPosition;
    // A drag to the left or upwards gives a negative size, which normalized() turns round: a press
    // at (100, 80) and a cursor at (60, 120) give x 60 to 100 and y 80 to 120.
    const QRectF rect = QRectF(m_pressPosition, QSizeF(size.x(), size.y())).normalized();
    if (isCrossing(size.x(), size.y())) {
        // The colours here follow those in showRectangle, with 0.7 close to 180 of 255 and 0.5
        // close to 127; change both together.
        backend->fillScreenRect(*commands, rect, basic::Color4(0.7f, 0.7f, 0.5f, 0.5f));
        backend->drawScreenRectFrame(*commands, rect, basic::Color4(1.0f, 1.0f, 0.0f, 1.0f), 2.0f);
    } else {
        backend->fillScreenRect(*commands, rect, basic::Color4(0.5f, 0.7f, 0.5f, 0.5f));
        backend->drawScreenRectFrame(*commands, rect, basic::Color4(0.0f, 1.0f, 0.0f, 1.0f), 2.0f);
    }
}

void xQGLWidget_SelectHandler::mouse_pressed(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    m_pressedButton = event->button();
    m_pressModifiers = int(event->modifiers());
    m_pressPosition = m_currentPosition = cursorPositionIn(view);
    m_pressCamera = view->getCamera();
    m_dragged = false;
    switch (event->button()) {
    case Qt::MiddleButton:
        if (event->modifiers() == Qt::ShiftModifier)
            view->setCursor(orbitCursor());
        else if (event->modifiers() == Qt::ControlModifier)
            view->setCursor(lookAroundCursor());
        else
            view->setCursor(Qt::SizeAllCursor);
        // Taken for every middle press: the modifiers may change during the drag, and the
        // pan then needs the distance of this press.
        m_referenceDistance = referenceDistance(view, m_pressCamera, m_pressPosition);
        break;
    case Qt::RightButton:
        break;
    default:
        // The image is taken at the press, before this drag has drawn any rectangle.
        takeBackdrop();
        break;
    }
}

void xQGLWidget_SelectHandler::mouse_moved(QMouseEvent* event)
{
    const QPoint cursor = cursorPositionIn(widget());
    if (m_pressedButton == Qt::LeftButton) {
        const int dx = cursor.x() - m_pressPosition.x();
        const int dy = cursor.y() - m_pressPosition.y();
        // An offset of (3, 4) gives 25 and is still a click; (4, 4) gives 32 and starts the drag.
        // Once set, m_dragged stays set until the release or a new press, even if the cursor comes
        // back near the press.
        if (squaredDistance(cursor, m_pressPosition) <= dragThresholdSquared)
            return;
        m_currentPosition = cursor;
        m_dragged = true;
        showRectangle(dx, dy);
    } else if (m_pressedButton == Qt::MiddleButton) {
        navigate(event, cursor);
    }
}

// Ends the press. The selection and the secondary click read the button, the modifiers and
// m_dragged, so these are cleared after them, and the repaint comes last to show the result
// without the rectangle.
void xQGLWidget_SelectHandler::mouse_released(QMouseEvent*)
{
    xQGLWidget* view = widget();
    const QPoint cursor = cursorPositionIn(view);
    view->setFastPaint(false);
    m_backdrop.reset();
    view->setCursor(getCursor());
    if (m_pressedButton == Qt::LeftButton)
        selectRectangle(cursor);
    else if (m_pressedButton == Qt::RightButton && !m_dragged && offerSecondaryClick(cursor))
        centreOrbitAt(view, cursor);
    m_pressedButton = 0;
    m_pressModifiers = 0;
    m_dragged = false;
    view->repaint();
}

// Offers the double click to every painter and ignores the answers, unlike offerSecondaryClick,
// where a negative answer ends the round.
void xQGLWidget_SelectHandler::mouse_dblclicked(QMouseEvent*)
{
    const QPoint cursor = cursorPositionIn(widget());
    const QList<IPainter*> painters = widget()->getPostPainterList();
    for (IPainter* painter : painters) {
        int result = 0;
        painter->secondaryClickAt(result, cursor.x(), cursor.y());
    }
}

void xQGLWidget_SelectHandler::wheel_event(QWheelEvent* event)
{
    standardWheelZoom(event, widget());
}

void xQGLWidget_SelectHandler::onKeyPressed(QKeyEvent* event)
{
    if (m_pressedButton != Qt::MiddleButton)
        return;
    // Only the cursor changes here; the motion follows the modifiers that navigate reads from the
    // next move event.
    if (event->key() == Qt::Key_Shift)
        widget()->setCursor(orbitCursor());
    else if (event->key() == Qt::Key_Control)
        widget()->setCursor(lookAroundCursor());
}

void xQGLWidget_SelectHandler::onKeyReleased(QKeyEvent* event)
{
    if (m_pressedButton != Qt::MiddleButton)
        return;
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)
        widget()->setCursor(Qt::SizeAllCursor);
}

// Leaves m_backdrop empty when the view is too large or no image comes back. The drag then shows
// no rectangle through showRectangle, but the release selects all the same.
void xQGLWidget_SelectHandler::takeBackdrop()
{
    m_backdrop.reset();
    xQGLWidget* view = widget();
    if (view->width() >= backdropSizeLimit || view->height() >= backdropSizeLimit)
        return;
    const QImage image = stillFrame();
    if (!image.isNull())
        m_backdrop = std::make_unique<QPixmap>(QPixmap::fromImage(image));
}

void xQGLWidget_SelectHandler::showRectangle(int dx, int dy)
{
    if (!m_backdrop || m_backdrop->isNull())
        return;
    // The stored image must stay unmarked, as every move starts from it. QPixmap shares its pixels
    // until the painter opens, which gives this frame its own copy.
    QPixmap frame = *m_backdrop;
    QPainter painter(&frame);
    if (isCrossing(dx, dy)) {
        painter.setPen(QPen(Qt::yellow, 2));
        painter.setBrush(QColor(180, 180, 127, 127));
    } else {
        painter.setPen(QPen(Qt::green, 2));
        painter.setBrush(QColor(127, 180, 127, 127));
    }
    painter.drawRect(QRectF(m_pressPosition, QSizeF(dx, dy)).normalized());
    painter.end();
    widget()->drawBackdrop(frame);
}

// Applies the offset since the press to the press camera, as a fraction of the view's size: 200
// pixels in a view 800 wide give 0.25. The modifiers are compared for equality, so Shift and
// Control together pan.
void xQGLWidget_SelectHandler::navigate(QMouseEvent* event, const QPoint& cursor)
{
    xQGLWidget* view = widget();
    const double fx = double(cursor.x() - m_pressPosition.x()) / view->width();
    const double fy = double(cursor.y() - m_pressPosition.y()) / view->height();
    xQGLCamera camera(m_pressCamera);
    if (event->modifiers() == Qt::ShiftModifier) {
        view->setFastPaint(true);
        orbitCamera(camera, fx, fy);
    } else if (event->modifiers() == Qt::ControlModifier) {
        lookAroundCamera(camera, fx, fy, lookAroundFactor);
    } else {
        view->setFastPaint(true);
        panCamera(camera, fx, fy, m_referenceDistance, true);
    }
    view->getCamera() = camera;
}

// Builds the rectangle and the selection mode from the press data and the cursor at the release. A
// click selects at one pixel and replaces, or toggles with Control or m_toggleOnClick; a drag
// replaces, or adds with Control.
void xQGLWidget_SelectHandler::selectRectangle(const QPoint& cursor)
{
    xQGLWidget* view = widget();
    const int dx = cursor.x() - m_pressPosition.x();
    const int dy = cursor.y() - m_pressPosition.y();
    const bool control = m_pressModifiers & Qt::ControlModifier;
    QRect rect(cursor, QSize(1, 1));
    int mode = control || m_toggleOnClick ? toggleSelection : replaceSelection;
    if (m_dragged) {
        // Takes the smaller coordinate of each pair as the corner: a press at (100, 80) released
        // at (60, 120) gives the corner (60, 80) and the size 40 by 40, and since dx is negative
        // it goes to selectAt as a crossing.
        rect = QRect(dx < 0 ? cursor.x() : m_pressPosition.x(),
            dy < 0 ? cursor.y() : m_pressPosition.y(), std::abs(dx), std::abs(dy));
        mode = control ? addToSelection : replaceSelection;
    }
    // Must precede the picking, since it isolates the old selection and then clears it; run later,
    // it would take the new selection instead. After it has acted, toggling and adding start from
    // nothing selected.
    endVisualisation(view);
    const bool shift = m_pressModifiers & Qt::ShiftModifier;
    // The size test sends clicks to selectAt even though their offset is not negative; the last
    // argument tells a click from a dragged crossing.
    if (isCrossing(dx, dy) || (rect.width() == 1 && rect.height() == 1))
        view->selectAt(rect.x(), rect.y(), rect.width(), rect.height(), mode, shift, !m_dragged);
    else
        view->selectInFrustum(rect.x(), rect.y(), rect.width(), rect.height(), mode, shift);
}

// Asks the painters in order and returns false as soon as the result is negative, which keeps
// mouse_released from moving the orbit centre. The result is carried from one painter to the next,
// and an empty list returns true.
bool xQGLWidget_SelectHandler::offerSecondaryClick(const QPoint& cursor)
{
    int result = 0;
    const QList<IPainter*> painters = widget()->getPostPainterList();
    for (IPainter* painter : painters) {
        painter->secondaryClickAt(result, cursor.x(), cursor.y());
        if (result < 0)
            return false;
    }
    return true;
}

} // namespace xqtgl
