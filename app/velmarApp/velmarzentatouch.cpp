/*
 * Turns touches on the 3D view into camera moves and clicks, and switches the view between
 * selecting, placing pins and multi-selection. While touchHandler is set, eventFilter hands the
 * view's touch events to handleTouchEvent and swallows the mouse events that arrive during a
 * touch. beginTouch saves the camera, and the update methods compute a new camera from that copy
 * and the fingers' start positions, so rounding does not pile up during a gesture. endTouch clears
 * the gesture state and, if the touch stayed a tap, queues deliverTap, which sends the view a left
 * click.
 */
#include "velmarzenta.h"

#include "addressbarwidget.h"
#include "projectmenuwidget.h"

#include <navigator/createobjecthandlerzenta.h>

#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_selecthandler.h>
#include <xqtgl/xqglwidgethandlertouchselect.h>

#include <geometry/ray.h>

#include <QCursor>
#include <QLineF>
#include <QMouseEvent>
#include <QTouchEvent>

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

} // namespace

// Run on entering select or pin mode, so that a gesture begun under the previous handler leaves no
// flag set for the new one.
void velmarZenta::resetTouchState()
{
    touchActive = false;
    suppressRelease = false;
    twoFingerSeen = false;
    panEngaged = false;
    tapPossible = false;
    panThreshold = 30.0;
}

void velmarZenta::setSelectMode()
{
    resetTouchState();
    ui.toolButtonShowOrbit->setChecked(true);
    ui.toolButtonPinHandler->setChecked(false);
    ui.toolButtonShowHideRedLining->setChecked(false);
    glView->setAttribute(Qt::WA_AcceptTouchEvents);
    installTouchHandler(new xqtgl::xQGLWidgetHandlerTouchSelect(glView, false));
}

void velmarZenta::setPinMode()
{
    resetTouchState();
    ui.toolButtonShowOrbit->setChecked(false);
    ui.toolButtonPinHandler->setChecked(true);
    ui.toolButtonShowHideRedLining->setChecked(false);
    glView->setAttribute(Qt::WA_AcceptTouchEvents);
    installTouchHandler(
        new velmarCore::CreateObjectHandlerZenta(glView, false, &navigator, &viewpointsModified));
}

void velmarZenta::installTouchHandler(xqtgl::xQGLWidgetHandler* handler)
{
    touchHandler = handler;
    // Qt calls the event filter installed last first, and installing the same filter again moves
    // it to the front. The installation below therefore has to follow each change of handler.
    glView->setWidgetHandler(handler);
    // A handler filters the view's events too; the window sees them first, so that touch
    // gestures and the mouse events made from them never reach the handler.
    glView->installEventFilter(this);
}

void velmarZenta::setMultiSelectMode()
{
    // With a null handler eventFilter passes the view's events on, and a tap still in the queue is
    // dropped by deliverTap.
    touchHandler = nullptr;
    glView->set_mode_select();
    if (auto* select = qobject_cast<xqtgl::xQGLWidget_SelectHandler*>(glView->currentHandler()))
        select->setToggleOnClick(true);
}

void velmarZenta::setHandlerTouchActive(bool active)
{
    // In pin mode the cast gives null and the call does nothing.
    if (auto* touch = qobject_cast<xqtgl::xQGLWidgetHandlerTouchSelect*>(touchHandler))
        touch->setTouchActive(active);
}

bool velmarZenta::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == addressBar->ui.frameURL || watched == projectMenu->ui.frame))
        toggleFullscreen();

    if (watched != glView || !touchHandler)
        return QMainWindow::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return handleTouchEvent(static_cast<QTouchEvent*>(event));
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The mouse events the system makes from touches.
        if (touchActive)
            return true;
        // A release made from the touch can arrive after endTouch has cleared touchActive. This
        // flag catches it, until the next press shows that a new click has begun.
        if (event->type() == QEvent::MouseButtonRelease && suppressRelease)
            return true;
        if (event->type() == QEvent::MouseButtonPress)
            suppressRelease = false;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A sequence the system cancels ends as a lifted one; otherwise the view would take no mouse
// input until the next touch.
bool velmarZenta::handleTouchEvent(QTouchEvent* event)
{
    if (event->type() == QEvent::TouchBegin)
        beginTouch(event);
    else if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)
        endTouch();
    else if (event->touchPoints().size() >= 2)
        updateTwoFingerTouch(event);
    else if (event->touchPoints().size() == 1)
        updateOneFingerTouch(event);
    return true;
}

void velmarZenta::beginTouch(QTouchEvent* event)
{
    setHandlerTouchActive(true);
    touchActive = true;
    panThreshold = 30.0;
    panEngaged = false;
    savedCamera = glView->getCamera();

    const QList<QTouchEvent::TouchPoint>& points = event->touchPoints();
    tapPossible = points.size() == 1;
    if (tapPossible)
        tapPosition = points.first().pos();
    // The gesture is measured at the centre of its points: (100, 200) and (300, 400) give (200,
    // 300). The lower bound of 1 keeps an empty list from dividing by zero.
    QPointF sum;
    for (const QTouchEvent::TouchPoint& point : points)
        sum += point.pos();
    const int count = std::max(1, int(points.size()));
    const int x = int(sum.x() / count);
    const int y = int(sum.y() / count);

    bool hit = false;
    geometry3D::Point p = glView->getWorldPointAt(x, y, &hit);
    // Where no model point is hit, the line from the eye through the point of interest is cut with
    // the plane z = 0. If that fails too, p stays as getWorldPointAt returned it.
    if (!hit) {
        geometry3D::Point ground;
        if (geometry3D::intersectLinePlane(geometry3D::Point(0, 0, 0), geometry3D::Point(0, 0, 1),
                savedCamera.getEye(), savedCamera.getPointOfInterest(), ground, 0.0001))
            p = ground;
    }
    // Distance from the eye to the touched point, which scales a perspective pan. At a distance of
    // 20, a drag over a quarter of the view's width moves the camera 5 units sideways.
    panScale = (p - savedCamera.getEye()).length();
}

void velmarZenta::endTouch()
{
    // Read before the flags are cleared, as the decision to send a click is made at the end.
    const bool tap = tapPossible;
    tapPossible = false;
    panThreshold = 30.0;
    touchActive = false;
    suppressRelease = true;
    twoFingerSeen = false;
    panEngaged = false;
    glView->setFastPaint(false);
    glView->update();
    setHandlerTouchActive(false);
    // After the touch sequence has ended, as a click follows the press it is made of.
    if (tap) {
        // Copied because another touch may overwrite tapPosition before the queued call runs.
        const QPointF position = tapPosition;
        QMetaObject::invokeMethod(
            this, [this, position] { deliverTap(position); }, Qt::QueuedConnection);
    }
}

void velmarZenta::deliverTap(const QPointF& position)
{
    // The mode may have changed to multi-selection while the call was queued.
    if (!touchHandler)
        return;
    const QPoint pixel = position.toPoint();
    const QPoint global = glView->mapToGlobal(pixel);
    QCursor::setPos(global);
    // The mouse events the system may make from the touch stay swallowed; these are the
    // window's own.
    suppressRelease = false;
    QMouseEvent press(
        QEvent::MouseButtonPress, pixel, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent synchronously, so the events can live on the stack. Both pass through eventFilter
    // first, which is why suppressRelease had to be cleared.
    QCoreApplication::sendEvent(glView, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, pixel, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(glView, &release);
    suppressRelease = true;
}

void velmarZenta::updateTwoFingerTouch(QTouchEvent* event)
{
    if (auto* pins = qobject_cast<velmarCore::CreateObjectHandlerZenta*>(touchHandler))
        pins->setSkipNextRelease(true);
    tapPossible = false;
    glView->setFastPaint(true);

    const QTouchEvent::TouchPoint& first = event->touchPoints().at(0);
    const QTouchEvent::TouchPoint& second = event->touchPoints().at(1);
    const double startDistance = QLineF(first.startPos(), second.startPos()).length();
    const double distance = QLineF(first.pos(), second.pos()).length();
    twoFingerSeen = true;
    const double delta = distance - startDistance;

    xqtgl::xQGLCamera camera(savedCamera);
    // A change of more than 50 pixels in the distance between the fingers means zoom, less means a
    // possible pan. Once a pan is engaged, spreading the fingers further leaves the camera where
    // it is instead of jumping to a zoom.
    if (delta > 50 || delta < -50) {
        if (panEngaged)
            return;
        // In a view 800 pixels high, fingers going from 200 to 300 apart give 100 * 2 / 800 =
        // 0.25. A perspective camera gets 0.25, an orthographic one 1 - 0.25 = 0.75.
        const double factor = delta * 2 / glView->height();
        camera.zoom(camera.isOrthographic() ? 1 - factor : factor);
        glView->getCamera() = camera;
        return;
    }

    const double moved0 = QLineF(first.startPos(), first.pos()).length();
    const double moved1 = QLineF(second.startPos(), second.pos()).length();
    // Both fingers must travel beyond the threshold to start a pan. After that panEngaged keeps it
    // going, even when they return close to their start.
    if (!(moved0 > panThreshold && moved1 > panThreshold) && !panEngaged)
        return;
    panEngaged = true;
    // The pan follows the first finger alone, in whole pixels as a fraction of the view's size.
    const double fx = int(first.pos().x() - first.startPos().x()) / double(glView->width());
    const double fy = int(first.pos().y() - first.startPos().y()) / double(glView->height());
    if (camera.isOrthographic()) {
        camera.moveSideways(camera.getAspectRatio() * camera.getOrthoHeight() * -2 * fx);
        camera.moveAlongCameraUp(camera.getOrthoHeight() * 2 * fy);
    } else {
        camera.moveSideways(-fx * panScale);
        camera.moveAlongCameraUp(fy * panScale);
    }
    glView->getCamera() = camera;
}

void velmarZenta::updateOneFingerTouch(QTouchEvent* event)
{
    // After a two-finger gesture the finger still down must not start an orbit; endTouch clears
    // the flag.
    if (twoFingerSeen)
        return;
    const QTouchEvent::TouchPoint& point = event->touchPoints().at(0);
    const double fx = int(point.pos().x() - point.startPos().x()) / double(glView->width());
    const double fy = int(point.pos().y() - point.startPos().y()) / double(glView->height());
    // A dead zone at the start of an orbit, so that a tap stays a tap.
    if (!glView->isFastPaint() && std::abs(fx) < 0.001 && std::abs(fy) < 0.001)
        return;
    tapPossible = false;
    glView->setFastPaint(true);
    xqtgl::xQGLCamera camera(savedCamera);
    // A drag across the full width is a full turn, one across the full height a half turn. 200 of
    // 800 pixels to the right give -pi/2.
    camera.orbitHorizontal(fx * -2 * pi);
    camera.orbitVertical(fy * 2 * pi * 0.5);
    glView->getCamera() = camera;
}
