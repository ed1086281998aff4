#include "xqglwidget_zoomhandler.h"

#include "cameradrag.h"
#include "handlercursors.h"
#include "xqglcamera.h"
#include "xqglwidget.h"

#include <QWheelEvent>

#include <cmath>

namespace xqtgl {

namespace {

using geometry3D::Point;

// Below this eye distance a forward notch first moves the point of interest ahead.
constexpr double shortestZoomDistance = 0.75;
// The share of the way to the target that one notch moves.
constexpr double zoomStep = 0.25;

double radians(double degrees)
{
    return degrees / 180.0 * M_PI;
}

// Moves the camera a step toward (direction > 0) or away from the point on the plane of the
// point of interest under the pixel. A short distance is doubled ahead first when
// extendShortDistance is set; otherwise the camera is left alone.
void zoomTowards(xQGLWidget* view, const QPoint& pixel, int direction, bool extendShortDistance)
{
    xQGLCamera camera(view->getCamera());
    Point v = camera.getPointOfInterest() - camera.getEye();
    if (v.length() < shortestZoomDistance) {
        if (!extendShortDistance)
            return;
        if (direction > 0) {
            v = v * 2.0;
            camera.setPointOfInterest(camera.getPointOfInterest() + v);
        }
    }
    const Point right = v.cross(camera.getUp()).normalized();
    const Point up = right.cross(v).normalized();
    const double length = v.length();
    const double tangent = std::tan(radians(camera.getAngle()) * 0.5);
    const double width = view->width();
    const double height = view->height();
    const Point a = up * (tangent * length * ((height - 2.0 * pixel.y()) / height));
    const Point b = right
        * (camera.getAspectRatio() * tangent * length * ((2.0 * pixel.x() - width) / width));
    const Point poi = camera.getPointOfInterest();
    const Point eye = camera.getEye();
    camera.setPointOfInterest(poi + (a + b) * (zoomStep * direction));
    camera.setEye(eye + (poi + a + b - eye) * (zoomStep * direction));
    view->getCamera() = camera;
}

} // namespace

xQGLWidget_ZoomHandler::xQGLWidget_ZoomHandler(xQGLWidget* widget)
    : xQGLWidgetHandler(widget)
{
}

QString xQGLWidget_ZoomHandler::modeName() const
{
    return QStringLiteral("zoom");
}

QCursor xQGLWidget_ZoomHandler::getCursor() const
{
    static const QCursor cursor = imageCursor(
        QStringLiteral(":/navigation/Resources/navigation/magnifying_glass_32x32.png"), 10, 10);
    return cursor;
}

void xQGLWidget_ZoomHandler::zoomWithWheel(QWheelEvent* event, xQGLWidget* view)
{
    const int delta = event->angleDelta().y();
    const int direction = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
    zoomTowards(view, cursorPositionIn(view), direction, true);
}

void xQGLWidget_ZoomHandler::zoomTowardsPixel(int x, int y)
{
    zoomTowards(widget(), QPoint(x, y), 1, false);
}

Point xQGLWidget_ZoomHandler::pixelRayDirection(const QPoint& pixel) const
{
    const xQGLCamera& camera = widget()->getCamera();
    const Point d = camera.getPointOfInterest() - camera.getEye();
    const Point right = d.cross(camera.getUp()).normalized();
    const Point up = right.cross(d).normalized();
    const double s = std::sin(radians(camera.getAngle()) * 0.5);
    const double width = widget()->width();
    const double height = widget()->height();
    return (d.normalized() + up * (s * (height - 2.0 * pixel.y()) / height)
        + right * (s * (2.0 * pixel.x() - width) / width))
        .normalized();
}

} // namespace xqtgl
