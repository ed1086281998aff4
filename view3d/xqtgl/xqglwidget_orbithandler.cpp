#include "xqglwidget_orbithandler.h"

#include "cameradrag.h"
#include "xqglwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace xqtgl {

namespace {

// The step count of the last handled move, shared by every orbit mode of the program and kept
// from one drag to the next: a move is handled only when its distance from the press, in
// steps, differs from it.
int lastHandledSteps = -1;

} // namespace

xQGLWidget_OrbitHandler::xQGLWidget_OrbitHandler(xQGLWidget* widget, double step)
    : xQGLWidgetHandler(widget)
    , m_step(step)
{
}

QString xQGLWidget_OrbitHandler::modeName() const
{
    return QStringLiteral("orbit");
}

QCursor xQGLWidget_OrbitHandler::getCursor() const
{
    return orbitCursor();
}

void xQGLWidget_OrbitHandler::mouse_pressed(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    view->setFastPaint(false);
    storePress(event);
    m_pressCamera = view->getCamera();
    m_moved = false;
    if (event->button() == Qt::RightButton) {
        view->setCursor(zoomDragCursor());
    } else if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ControlModifier) {
        view->setCursor(lookAroundCursor());
    } else if (event->button() == Qt::MiddleButton) {
        view->setCursor(Qt::SizeAllCursor);
        m_referenceDistance = referenceDistance(view, m_pressCamera, m_pressPosition);
    }
}

void xQGLWidget_OrbitHandler::mouse_released(QMouseEvent* event)
{
    // A left press that this mode saw, released without a handled move; the press of a drag
    // begun in the mode before is none.
    const bool click
        = !m_moved && event->button() == Qt::LeftButton && m_pressedButton == Qt::LeftButton;
    m_moved = false;
    if (!click) {
        finishDrag();
        return;
    }
    clearPress();
    centreOrbitAt(widget(), cursorPositionIn(widget()));
}

void xQGLWidget_OrbitHandler::mouse_moved(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    const QPoint d = cursorPositionIn(view) - m_pressPosition;
    const int steps = int(std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y()) / m_step);
    if (steps == lastHandledSteps)
        return;
    lastHandledSteps = steps;
    m_moved = true;
    const QPointF f = viewFractions(view, d);
    xQGLCamera camera(m_pressCamera);
    switch (m_pressedButton) {
    case Qt::LeftButton:
        view->setFastPaint(true);
        if (event->modifiers() & Qt::ControlModifier) {
            view->setCursor(lookAroundCursor());
            lookAroundCamera(camera, f.x(), f.y(), lookAroundRate);
        } else {
            orbitCamera(camera, f.x(), f.y());
        }
        break;
    case Qt::MiddleButton:
        view->setFastPaint(true);
        panCamera(camera, f.x(), f.y(), m_referenceDistance, true);
        break;
    case Qt::RightButton:
        dragZoomCamera(camera, f.y());
        break;
    default:
        return;
    }
    view->getCamera() = camera;
}

void xQGLWidget_OrbitHandler::wheel_event(QWheelEvent* event)
{
    standardWheelZoom(event, widget());
}

void xQGLWidget_OrbitHandler::onKeyPressed(QKeyEvent* event)
{
    qDebug("<%s>", Q_FUNC_INFO);
    followControlKey(event, true, getCursor());
    stepCameraByArrowKey(widget(), event->key());
}

void xQGLWidget_OrbitHandler::onKeyReleased(QKeyEvent* event)
{
    qDebug("<%s>", Q_FUNC_INFO);
    followControlKey(event, false, getCursor());
}

} // namespace xqtgl
