/*
 * Turns mouse events into taps that select and drags that move the camera. A press stores the
 * button, the modifiers, the pointer position and a copy of the camera. Moves and the release are
 * measured against these, so a drag is one offset from its press, and a release without a drag
 * selects or sets the orbit centre.
 */
#include "xqglwidgethandlertouchselect.h"

#include "cameradrag.h"
#include "xqglwidget.h"

#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace xqtgl {

namespace {

// Pixels from the press at which a drag starts.
constexpr int dragStart = 20;
// A tap selects what shows in a square of this side around the finger.
constexpr int tapSquare = 4;

} // namespace

xQGLWidgetHandlerTouchSelect::xQGLWidgetHandlerTouchSelect(xQGLWidget* widget, int depthPickOnTap)
    : xQGLWidgetHandler(widget)
    , m_depthPickOnTap(depthPickOnTap)
{
}

xQGLWidgetHandlerTouchSelect::~xQGLWidgetHandlerTouchSelect() = default;

QString xQGLWidgetHandlerTouchSelect::modeName() const
{
    return QStringLiteral("touchselect");
}

QCursor xQGLWidgetHandlerTouchSelect::getCursor() const
{
    return QCursor(Qt::PointingHandCursor);
}

void xQGLWidgetHandlerTouchSelect::mouse_pressed(QMouseEvent* event)
{
    if (m_touchActive)
        return;
    xQGLWidget* view = widget();
    // Fast paint being off means that no drag has started: mouse_moved applies its threshold only
    // while it is off.
    view->setFastPaint(false);
    m_pressedButton = event->button();
    m_pressModifiers = int(event->modifiers());
    m_pressCamera = view->getCamera();
    m_dragged = false;
    m_pressPosition = cursorPositionIn(view);
    if (event->button() == Qt::MiddleButton) {
        view->setCursor(Qt::SizeAllCursor);
        // Taken once at the press, so the whole pan uses the same reference distance.
        m_referenceDistance = referenceDistance(view, m_pressCamera, m_pressPosition);
    }
}

void xQGLWidgetHandlerTouchSelect::mouse_moved(QMouseEvent* event)
{
    if (m_touchActive)
        return;
    xQGLWidget* view = widget();
    const QPoint cursor = cursorPositionIn(view);
    const int dx = cursor.x() - m_pressPosition.x();
    const int dy = cursor.y() - m_pressPosition.y();
    const int distance = int(std::sqrt(double(dx) * dx + double(dy) * dy));
    // From a last distance of 0, an offset of (12, 15) gives 19 and is still a tap, while (12, 16)
    // gives 20 and starts the drag. From then on a change of one pixel is enough.
    if (!view->isFastPaint() && std::abs(distance - m_lastDistance) < dragStart)
        return;
    if (distance == m_lastDistance)
        return;
    view->setFastPaint(true);
    m_lastDistance = distance;
    m_dragged = true;
    const double fx = double(dx) / view->width();
    const double fy = double(dy) / view->height();
    // The whole offset is applied to a copy of the press camera, so rounding does not add up over
    // the moves, and pressing or releasing Control midway recomputes the drag from its start.
    xQGLCamera camera(m_pressCamera);
    switch (m_pressedButton) {
    case Qt::LeftButton:
        if (event->modifiers() & Qt::ControlModifier) {
            view->setCursor(lookAroundCursor());
            lookAroundCamera(camera, fx, fy, lookAroundRate);
        } else {
            orbitCamera(camera, fx, fy);
        }
        break;
    case Qt::MiddleButton:
        panCamera(camera, fx, fy, m_referenceDistance, true);
        break;
    case Qt::RightButton:
        dragZoomCamera(camera, fy);
        break;
    default:
        return;
    }
    view->getCamera() = camera;
}

void xQGLWidgetHandlerTouchSelect::mouse_released(QMouseEvent* event)
{
    if (m_touchActive)
        return;
    xQGLWidget* view = widget();
    view->setFastPaint(false);
    m_lastDistance = 0;
    if (!m_dragged) {
        const QPoint cursor = cursorPositionIn(view);
        if (m_pressedButton == Qt::LeftButton)
            selectAtTap(cursor);
        if (event->button() == Qt::RightButton) {
            centreOrbitAt(view, cursor);
            return;
        }
    }
    m_pressedButton = 0;
    m_pressModifiers = 0;
    m_dragged = false;
    view->setCursor(getCursor());
    view->repaint();
}

void xQGLWidgetHandlerTouchSelect::wheel_event(QWheelEvent* event)
{
    standardWheelZoom(event, widget());
}

void xQGLWidgetHandlerTouchSelect::selectAtTap(const QPoint& cursor)
{
    const bool toggle = (m_pressModifiers & Qt::ControlModifier) || m_toggleOnClick;
    const bool shift = m_pressModifiers & Qt::ShiftModifier;
    // Mode 0 clears the selection before picking; mode 1 skips that clearing.
    const int mode = toggle ? 1 : 0;
    const QPoint moved = cursor - m_pressPosition;
    if (std::abs(moved.x()) <= 1 && std::abs(moved.y()) <= 1 && m_depthPickOnTap == 1) {
        widget()->selectAtDepthPoint(cursor.x(), cursor.y(), mode, shift);
        return;
    }
    // For a tap at (100, 50) the square starts at (98, 48). selectAt reads its middle pixel, again
    // (100, 50), first and the whole square only when that one is empty.
    const int half = tapSquare / 2;
    widget()->selectAt(
        cursor.x() - half, cursor.y() - half, tapSquare, tapSquare, mode, shift, true);
}

} // namespace xqtgl
