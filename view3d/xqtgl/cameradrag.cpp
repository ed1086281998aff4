/*
 * Turns mouse drags, wheel turns and arrow keys into camera movements. A drag in pixels becomes
 * fractions of the widget in viewFractions, and these drive the pan, orbit, look-around or zoom of
 * the camera passed in. The arrow key, wheel and orbit centre functions work on the view's own
 * camera instead. Widget rows grow downward, so a positive vertical fraction means a drag down.
 */
#include "cameradrag.h"

#include "handlercursors.h"
#include "xqglcamera.h"
#include "xqglwidget.h"
#include "xqglwidget_zoomhandler.h"

#include <geometry/ray.h>

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace xqtgl {

namespace {

constexpr double groundTolerance = 1e-4;
constexpr double wheelZoomFactor = 1.2;
constexpr double dragZoomRate = 1.25;
// The smallest share of the view height or of the eye's distance that a drag zoom keeps.
constexpr double dragZoomLeast = 0.01;
// Twice the closest approach of eye and point of interest that the camera accepts.
constexpr double dragZoomClosest = 0.02;
constexpr int arrowKeySteps = 6;
constexpr double arrowKeyForward = 0.5;
constexpr double arrowKeySideways = 0.3;

} // namespace

QPoint cursorPositionIn(const QWidget* widget)
{
    return widget->mapFromGlobal(QCursor::pos());
}

QPointF viewFractions(const QWidget* widget, const QPoint& displacement)
{
    // The cast comes before the division: 100 pixels of a width of 800 give 0.125, where integer
    // division would give 0.
    return QPointF(
        double(displacement.x()) / widget->width(), double(displacement.y()) / widget->height());
}

double referenceDistance(xQGLWidget* view, const xQGLCamera& pressCamera, const QPoint& pixel)
{
    bool hit = false;
    geometry3D::Point point = view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
    if (!hit) {
        geometry3D::Point ground;
        // The crossing goes into a variable of its own, so a failed intersection leaves the point
        // from getWorldPointAt in place.
        if (geometry3D::intersectLinePlane(geometry3D::Point(0, 0, 0), geometry3D::Point(0, 0, 1),
                pressCamera.getEye(), pressCamera.getPointOfInterest(), ground, groundTolerance))
            point = ground;
    }
    return (point - pressCamera.getEye()).length();
}

void panCamera(
    xQGLCamera& camera, double fx, double fy, double referenceDistance, bool orthographicAware)
{
    if (orthographicAware && camera.isOrthographic()) {
        // With a height of 10 and an aspect ratio of 1.5, a drag of 0.1 both ways moves the camera
        // 3 sideways against the drag and 2 up.
        const double height = camera.getOrthoHeight();
        camera.moveSideways(-2.0 * camera.getAspectRatio() * height * fx);
        camera.moveAlongCameraUp(2.0 * height * fy);
        return;
    }
    camera.moveSideways(-fx * referenceDistance);
    camera.moveAlongCameraUp(fy * referenceDistance);
}

void orbitCamera(xQGLCamera& camera, double fx, double fy)
{
    camera.orbitHorizontal(-2.0 * M_PI * fx);
    camera.orbitVertical(M_PI * fy);
}

void lookAroundCamera(xQGLCamera& camera, double fx, double fy, double k)
{
    camera.rotateViewHorizontal(-k * fx);
    camera.rotateViewVertical(k * fy);
}

void dragZoomCamera(xQGLCamera& camera, double fy)
{
    const double o = dragZoomRate * fy;
    if (camera.isOrthographic()) {
        camera.zoom(std::max(1.0 + o, dragZoomLeast));
        return;
    }
    const double distance = camera.getDirection().length();
    // Below a distance of 2 the fixed bound outweighs the share. At distance 10, 0.1 is kept, so a
    // full drag up asks for 1.25 but gets 0.99. At distance 0.01 the inner limit would be -1, and
    // max() raises it to 0, so the eye stays put instead of being pushed back. Dragging down is
    // not limited.
    const double kept = std::max(dragZoomLeast * distance, dragZoomClosest);
    camera.zoom(std::min(-o, std::max(0.0, 1.0 - kept / distance)));
}

QPoint arrowKeyDirection(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return QPoint(0, 1);
    case Qt::Key_Down:
        return QPoint(0, -1);
    case Qt::Key_Right:
        return QPoint(1, 0);
    case Qt::Key_Left:
        return QPoint(-1, 0);
    default:
        return QPoint();
    }
}

void stepCameraByArrowKey(xQGLWidget* view, int key)
{
    const QPoint direction = arrowKeyDirection(key);
    if (direction.isNull())
        return;
    xQGLCamera camera(view->getCamera());
    // One copy carries the movement through the loop, so the steps add up: 3 units forward or
    // back, 1.8 sideways.
    for (int step = 0; step < arrowKeySteps; ++step) {
        if (direction.y() != 0)
            camera.moveForward(arrowKeyForward * direction.y());
        else
            camera.moveSideways(arrowKeySideways * direction.x());
        view->getCamera() = camera;
    }
}

void standardWheelZoom(QWheelEvent* event, xQGLWidget* view)
{
    xQGLCamera& camera = view->getCamera();
    if (!camera.isOrthographic()) {
        xQGLWidget_ZoomHandler::zoomWithWheel(event, view);
        return;
    }
    // Just the sign of the turn counts: a delta of 240 scales the height as much as one of 120.
    const int delta = event->angleDelta().y();
    if (delta < 0)
        camera.zoom(wheelZoomFactor);
    else if (delta > 0)
        camera.zoom(1.0 / wheelZoomFactor);
}

void centreOrbitAt(xQGLWidget* view, const QPoint& pixel)
{
    bool hit = false;
    const geometry3D::Point point = view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
    if (hit)
        view->getCamera().setPointOfInterestKeepDirection(point);
}

const QCursor& orbitCursor()
{
    // A local static delays the cursor until the first call, since cursor images need a running
    // QGuiApplication.
    static const QCursor cursor
        = imageCursor(QStringLiteral(":/navigation/Resources/navigation/earth2_32x32.png"), 15, 15);
    return cursor;
}

const QCursor& lookAroundCursor()
{
    static const QCursor cursor = imageCursor(
        QStringLiteral(":/navigation/Resources/navigation/binocular_32x32.png"), 15, 15);
    return cursor;
}

const QCursor& zoomDragCursor()
{
    static const QCursor cursor
        = imageCursor(QStringLiteral(":/view/Resources/view/zoomInOut_32x32.png"), 10, 10);
    return cursor;
}

} // namespace xqtgl
