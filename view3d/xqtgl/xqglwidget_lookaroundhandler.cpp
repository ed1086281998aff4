/*
 * Turns mouse drags into camera changes computed from the state at the press, not from the move
 * before. A press copies the view's camera; a move applies the whole cursor offset to a fresh copy
 * of it and assigns the result through getCamera(), so rounding does not build up over a long
 * drag. The wheel and the arrow keys go straight to shared helpers and keep no state here.
 */
#include "xqglwidget_lookaroundhandler.h"

#include "cameradrag.h"
#include "xqglwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace xqtgl {

xQGLWidget_LookAroundHandler::xQGLWidget_LookAroundHandler(xQGLWidget* widget)
    : xQGLWidgetHandler(widget)
{
}

QString xQGLWidget_LookAroundHandler::modeName() const
{
    return QStringLiteral("lookaround");
}

QCursor xQGLWidget_LookAroundHandler::getCursor() const
{
    return lookAroundCursor();
}

void xQGLWidget_LookAroundHandler::mouse_pressed(QMouseEvent* event)
{
    // Returning before storePress leaves the stored press and camera as they were.
    if (event->button() == Qt::RightButton)
        return;
    xQGLWidget* view = widget();
    storePress(event);
    m_pressCamera = view->getCamera();
    if (event->button() == Qt::MiddleButton) {
        view->setCursor(Qt::SizeAllCursor);
        m_referenceDistance = referenceDistance(view, m_pressCamera, m_pressPosition);
    }
}

void xQGLWidget_LookAroundHandler::mouse_released(QMouseEvent*)
{
    finishDrag();
}

void xQGLWidget_LookAroundHandler::mouse_moved(QMouseEvent*)
{
    xQGLWidget* view = widget();
    const QPoint d = cursorPositionIn(view) - m_pressPosition;
    const QPointF f = viewFractions(view, d);
    xQGLCamera camera(m_pressCamera);
    if (m_pressedButton == Qt::LeftButton) {
        lookAroundCamera(camera, f.x(), f.y(), lookAroundRate);
    } else if (m_pressedButton == Qt::MiddleButton) {
        view->setFastPaint(true);
        panCamera(camera, f.x(), f.y(), m_referenceDistance, false);
    } else {
        // Falling through instead would put the view back to the camera of the last press.
        return;
    }
    view->getCamera() = camera;
}

void xQGLWidget_LookAroundHandler::wheel_event(QWheelEvent* event)
{
    standardWheelZoom(event, widget());
}

void xQGLWidget_LookAroundHandler::onKeyPressed(QKeyEvent* event)
{
    qDebug("<%s>", Q_FUNC_INFO);
    stepCameraByArrowKey(widget(), event->key());
}

} // namespace xqtgl
