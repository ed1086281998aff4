/*
 * Moves the camera from a snapshot taken at the press: each handled move applies the full cursor
 * offset to a copy of that snapshot and assigns it to the view. Control is read anew on each move
 * and picks between panning and looking around, so both motions need the press data ready
 * whichever way the drag began.
 */
#include "xqglwidget_panhandler.h"

#include "cameradrag.h"
#include "xqglwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace xqtgl {

namespace {

// Looking around with Control turns twice as fast as in the other modes.
constexpr double panLookAroundRate = 10.0;

} // namespace

xQGLWidget_PanHandler::xQGLWidget_PanHandler(xQGLWidget* widget)
    : xQGLWidgetHandler(widget)
    , m_pressCamera(widget->getCamera())
{
}

QString xQGLWidget_PanHandler::modeName() const
{
    return QStringLiteral("pan");
}

QCursor xQGLWidget_PanHandler::getCursor() const
{
    static const QCursor cursor(Qt::OpenHandCursor);
    return cursor;
}

void xQGLWidget_PanHandler::mouse_pressed(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    storePress(event);
    m_pressCamera = view->getCamera();
    // Measured for every button and even with Control held, since releasing Control during the
    // drag turns it into a pan that needs this distance.
    m_referenceDistance = referenceDistance(view, m_pressCamera, m_pressPosition);
    if (event->button() != Qt::RightButton)
        view->setCursor(Qt::SizeAllCursor);
}

void xQGLWidget_PanHandler::mouse_released(QMouseEvent*)
{
    finishDrag();
}

void xQGLWidget_PanHandler::mouse_moved(QMouseEvent* event)
{
    // A drag pressed in the mode before this one has no press position or camera here.
    if (m_pressedButton <= 0)
        return;
    xQGLWidget* view = widget();
    if (m_pressedButton != Qt::RightButton)
        view->setFastPaint(true);
    const QPoint d = cursorPositionIn(view) - m_pressPosition;
    const QPointF f = viewFractions(view, d);
    xQGLCamera camera(m_pressCamera);
    // A bit test, so Control counts together with other modifiers too. Changing it during a drag
    // applies the whole offset since the press as the other motion.
    if (event->modifiers() & Qt::ControlModifier) {
        view->setCursor(lookAroundCursor());
        lookAroundCamera(camera, f.x(), f.y(), panLookAroundRate);
    } else {
        panCamera(camera, f.x(), f.y(), m_referenceDistance, true);
    }
    view->getCamera() = camera;
}

void xQGLWidget_PanHandler::wheel_event(QWheelEvent* event)
{
    standardWheelZoom(event, widget());
}

void xQGLWidget_PanHandler::onKeyPressed(QKeyEvent* event)
{
    // Hands over the drag cursor, not the open hand that getCursor() returns.
    followControlKey(event, true, QCursor(Qt::SizeAllCursor));
}

void xQGLWidget_PanHandler::onKeyReleased(QKeyEvent* event)
{
    followControlKey(event, false, QCursor(Qt::SizeAllCursor));
}

} // namespace xqtgl
