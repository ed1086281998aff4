/*
 * Turns mouse, wheel and key input into changes of the view's camera. Walking is split in two: a
 * plain left drag just records the cursor, and updateTick turns its offset from the press into
 * motion, so the view keeps moving while the cursor rests. Looking around and panning instead
 * rebuild the camera on each mouse move from the copy taken at the press. A press has to come
 * first, since it sets both the start point and that copy.
 */
#include "xqglwidget_walkhandler.h"

#include "cameradrag.h"
#include "handlercursors.h"
#include "xqglwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>

namespace xqtgl {

namespace {

// The squared cursor offset in pixels that walks or turns one unit per tick at 60 ticks a
// second.
constexpr double walkScale = 3000000.0;
constexpr double ticksPerSecond = 60.0;
// Wheel delta per radian of tilt: a notch of 120 tilts by 1/14 rad.
constexpr double wheelTiltScale = 1680.0;
constexpr double keyLift = 0.5;
constexpr double keySideways = 1.0;

// The offset squared, keeping its sign.
double signedSquare(int offset)
{
    // Converting to double first keeps the product out of int range limits; -30 gives -900.
    return double(offset) * std::abs(offset);
}

} // namespace

xQGLWidget_WalkHandler::xQGLWidget_WalkHandler(xQGLWidget* widget)
    : xQGLWidgetHandler(widget)
{
}

QString xQGLWidget_WalkHandler::modeName() const
{
    return QStringLiteral("walk");
}

QCursor xQGLWidget_WalkHandler::getCursor() const
{
    static const QCursor cursor
        = imageCursor(QStringLiteral(":/navigation/Resources/navigation/walk_32x32.png"), 0, 0);
    return cursor;
}

void xQGLWidget_WalkHandler::updateTick(double seconds)
{
    // Walking waits for the first mouse move after the press, and Control held at the press rules
    // it out.
    if (!m_walking || m_pressedButton != Qt::LeftButton || (m_pressModifiers & Qt::ControlModifier))
        return;
    xQGLWidget* view = widget();
    const QPoint d = m_currentPoint - m_pressPoint;
    // Scaling by the elapsed time makes the speed independent of the tick rate: 100 pixels give
    // 10000 * 60 / 3000000 = 0.2 per second, before walkSpeed.
    const double perTick = ticksPerSecond * seconds / walkScale;
    // Starts from the current camera, not the pressed one, so that the steps of successive ticks
    // add up.
    xQGLCamera camera(view->getCamera());
    camera.moveForward(-signedSquare(d.y()) * perTick * view->getOptions().walkSpeed());
    camera.rotateViewHorizontal(-signedSquare(d.x()) * perTick);
    view->getCamera() = camera;
}

void xQGLWidget_WalkHandler::mouse_pressed(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    storePress(event);
    m_pressCamera = view->getCamera();
    m_pressPoint = m_pressPosition;
    m_currentPoint = m_pressPosition;
    m_walking = false;
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ControlModifier) {
        view->setCursor(lookAroundCursor());
    } else if (event->button() == Qt::MiddleButton) {
        view->setCursor(Qt::SizeAllCursor);
        // Measured once, so that the pan keeps one scale for the whole drag.
        m_referenceDistance = referenceDistance(view, m_pressCamera, m_pressPosition);
    }
}

void xQGLWidget_WalkHandler::mouse_released(QMouseEvent*)
{
    m_walking = false;
    finishDrag();
}

void xQGLWidget_WalkHandler::mouse_moved(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    const QPoint cursor = cursorPositionIn(view);
    const QPointF f = viewFractions(view, cursor - m_pressPoint);
    if (m_pressedButton == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        view->setCursor(lookAroundCursor());
        // The fractions span the whole drag since the press; applied to the current camera they
        // would be counted again on every move.
        xQGLCamera camera(m_pressCamera);
        lookAroundCamera(camera, f.x(), f.y(), lookAroundRate);
        view->getCamera() = camera;
    } else if (m_pressedButton == Qt::MiddleButton) {
        view->setFastPaint(true);
        xQGLCamera camera(m_pressCamera);
        panCamera(camera, f.x(), f.y(), m_referenceDistance, false);
        view->getCamera() = camera;
    }
    m_currentPoint = cursor;
    m_walking = true;
}

void xQGLWidget_WalkHandler::wheel_event(QWheelEvent* event)
{
    xQGLWidget* view = widget();
    xQGLCamera camera(view->getCamera());
    camera.rotateViewVertical(event->angleDelta().y() / wheelTiltScale);
    view->getCamera() = camera;
}

void xQGLWidget_WalkHandler::onKeyPressed(QKeyEvent* event)
{
    qDebug("<%s>", Q_FUNC_INFO);
    followControlKey(event, true, getCursor());
    const QPoint direction = arrowKeyDirection(event->key());
    if (direction.isNull())
        return;
    xQGLWidget* view = widget();
    xQGLCamera camera(view->getCamera());
    if (direction.y() != 0) {
        // Eye and point of interest rise by the same amount along the world's z axis, so the view
        // keeps its direction.
        const geometry3D::Point up(0.0, 0.0, keyLift * direction.y());
        camera.setEye(camera.getEye() + up);
        camera.setPointOfInterest(camera.getPointOfInterest() + up);
    } else {
        camera.moveSideways(keySideways * direction.x());
    }
    view->getCamera() = camera;
}

void xQGLWidget_WalkHandler::onKeyReleased(QKeyEvent* event)
{
    qDebug("<%s>", Q_FUNC_INFO);
    followControlKey(event, false, getCursor());
}

} // namespace xqtgl
