#include "cameradrag.h"

#include "handlercursors.h"
#include "xqglcamera.h"
#include "xqglwidget.h"
#include "xqglwidget_zoomhandler.h"

#include <geometry/ray.h>

#include <QWheelEvent>

#include <cmath>

namespace xqtgl {

namespace {

constexpr double groundTolerance = 1e-4;
constexpr double wheelZoomFactor = 1.2;

} // namespace

QPoint cursorPositionIn(const QWidget* widget)
{
    return widget->mapFromGlobal(QCursor::pos());
}

double referenceDistance(xQGLWidget* view, const xQGLCamera& pressCamera, const QPoint& pixel)
{
    bool hit = false;
    geometry3D::Point point = view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
    if (!hit) {
        geometry3D::Point ground;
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

void standardWheelZoom(QWheelEvent* event, xQGLWidget* view)
{
    xQGLCamera& camera = view->getCamera();
    if (!camera.isOrthographic()) {
        xQGLWidget_ZoomHandler::zoomWithWheel(event, view);
        return;
    }
    if (event->angleDelta().y() < 0)
        camera.zoom(wheelZoomFactor);
    else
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
