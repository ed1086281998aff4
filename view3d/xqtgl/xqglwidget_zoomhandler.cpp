#include "xqglwidget_zoomhandler.h"

#include "cameradrag.h"
#include "handlercursors.h"
#include "xqglcamera.h"
#include "xqglwidget.h"
#include "zoompostpainter.h"

#include <geometry/boundingbox.h>
#include <geometry/ray.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace xqtgl {

namespace {

using geometry3D::Point;

// Below this eye distance a forward notch first moves the point of interest ahead.
constexpr double shortestZoomDistance = 0.75;
// The share of the way to the target that one notch moves.
constexpr double zoomStep = 0.25;
// Radians of turn per view width while Control turns a left drag into looking around.
constexpr double lookAroundSpeed = 10.0;
// A left drag within this squared distance of the press is a click.
constexpr int clickDistanceSquared = 25;
// The zoom rectangle is fitted this many pixels inside the drawn one.
constexpr int rectangleMargin = 10;
constexpr double depthSampleTolerance = 1e-4;

double radians(double degrees)
{
    return degrees / 180.0 * M_PI;
}

// The wheel reports its turn in eighths of a degree; one notch is 15 degrees.
constexpr double notchDelta = 120.0;
// Zooming back by one notch moves the eye this share of its distance away.
constexpr double zoomBackStep = 0.25;
// A surface under the cursor is the wheel's target when it is nearer than this share of the
// distance to the plane of the point of interest.
constexpr double nearerSurfaceShare = 0.999;
// Zooming toward a surface keeps the eye this many near distances away from it, so that the
// near plane never cuts the surface away.
constexpr double closestSurfaceInNearDistances = 1.5;

// The share of the way to the target that the given number of notches moves the eye; negative
// away from it. Notches multiply, so that eight eighths of a notch make one notch.
double zoomShare(double notches)
{
    if (notches >= 0.0)
        return 1.0 - std::pow(1.0 - zoomStep, notches);
    return 1.0 - std::pow(1.0 + zoomBackStep, -notches);
}

// Moves the camera by the number of notches toward (notches > 0) or away from the point under
// the pixel: the surface point there when throughSurface is not set and the depth buffer holds
// one between the eye and the plane of the point of interest, otherwise the point on that
// plane. Each step takes a fixed share of the distance to that point, so that zooming in toward
// a surface comes ever closer without passing through it. A short distance is doubled ahead
// first when extendShortDistance is set; otherwise the camera is left alone.
void zoomTowards(xQGLWidget* view, const QPoint& pixel, double notches, bool extendShortDistance,
    bool throughSurface)
{
    xQGLCamera camera(view->getCamera());
    Point v = camera.getPointOfInterest() - camera.getEye();
    if (v.length() < shortestZoomDistance) {
        if (!extendShortDistance)
            return;
        if (notches > 0.0) {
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
    const Point eye = camera.getEye();
    Point target = camera.getPointOfInterest() + a + b;
    double share = zoomShare(notches);
    if (!throughSurface) {
        bool hit = false;
        view->makeCurrent();
        const Point surface = view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
        // Only a surface clearly before that plane counts: one on it or behind it leaves the
        // step as it is, whatever the depth buffer's rounding.
        const double distance = (surface - eye).length();
        if (hit && (surface - eye).dot(v) > 0.0
            && distance < nearerSurfaceShare * (target - eye).length()) {
            target = surface;
            const double closest = closestSurfaceInNearDistances * camera.getNear();
            if (share > 0.0 && (1.0 - share) * distance < closest)
                share = std::max(0.0, 1.0 - closest / distance);
        }
    }
    // The eye-to-interest vector shrinks by the same share: the view keeps its direction.
    const Point movedEye = eye + (target - eye) * share;
    const Point toInterest = camera.getPointOfInterest() - eye;
    camera.setPointOfInterest(movedEye + toInterest * (1.0 - share));
    camera.setEye(movedEye);
    view->getCamera() = camera;
}

} // namespace

xQGLWidget_ZoomHandler::xQGLWidget_ZoomHandler(xQGLWidget* widget)
    : xQGLWidgetHandler(widget)
    , m_zoomPainter(std::make_unique<ZoomPostPainter>())
{
    widget->addPostPainter(m_zoomPainter.get());
    widget->repaint();
}

xQGLWidget_ZoomHandler::~xQGLWidget_ZoomHandler()
{
    widget()->removePostPainter(m_zoomPainter.get());
    widget()->repaint();
    m_zoomPainter.reset();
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
    // High-resolution wheels and touch pads send parts of a notch.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    zoomTowards(view, cursorPositionIn(view), delta / notchDelta, true, false);
}

void xQGLWidget_ZoomHandler::zoomTowardsPixel(int x, int y)
{
    zoomTowards(widget(), QPoint(x, y), 1.0, false, true);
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

void xQGLWidget_ZoomHandler::zoomToRectangle(
    const QPoint& centre, const QPoint& corner, double distance, const Point& target)
{
    xQGLWidget* view = widget();
    const QPoint delta = corner - centre;
    const double halfHeight = view->height() * 0.5;
    const double focal = halfHeight / std::tan(radians(view->getCamera().getAngle()) * 0.5);
    // Half the vertical angle that the rectangle subtends.
    const double alpha = (std::atan((halfHeight - (centre.y() - delta.y())) / focal)
                             - std::atan((halfHeight - (centre.y() + delta.y())) / focal))
        * 0.5;
    const double t = std::tan(alpha) * distance;
    // A rectangle smaller than the margin has a negative angle; its box keeps min below max.
    const double alongX = std::abs(t * std::sin(alpha));
    const double across = std::abs(t * std::cos(alpha));
    view->zoomBoundingBox(geometry3D::BoundingBox(target.x - alongX, target.x + alongX,
        target.y - across, target.y + across, target.z - across, target.z + across));
}

void xQGLWidget_ZoomHandler::mouse_pressed(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    m_pressedButton = event->button();
    m_pressModifiers = int(event->modifiers());
    m_pressCamera = view->getCamera();
    m_dragged = false;
    m_pressPosition = cursorPositionIn(view);
    m_aspect = double(view->height()) / double(view->width());
    m_zoomDrag = ZoomPostPainter::isOnGraphic(m_pressPosition, view->height())
        || m_pressedButton == Qt::RightButton;
    if (m_zoomDrag) {
        view->setCursor(zoomDragCursor());
        return;
    }
    takeBackdrop();
    if (m_pressedButton == Qt::MiddleButton) {
        m_referenceDistance = referenceDistance(view, m_pressCamera, m_pressPosition);
        view->setCursor(Qt::SizeAllCursor);
    }
}

void xQGLWidget_ZoomHandler::mouse_moved(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    const QPoint cursor = cursorPositionIn(view);
    const QPoint drag = cursor - m_pressPosition;
    const double fx = double(drag.x()) / view->width();
    const double fy = double(drag.y()) / view->height();
    xQGLCamera camera(m_pressCamera);
    if (m_zoomDrag) {
        dragZoomCamera(camera, fy);
    } else if (m_pressedButton == Qt::LeftButton) {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            if (QPoint::dotProduct(drag, drag) <= clickDistanceSquared)
                return;
            m_dragged = true;
            drawZoomRectangle(cursor);
            return;
        }
        view->setCursor(lookAroundCursor());
        lookAroundCamera(camera, fx, fy, lookAroundSpeed);
    } else if (m_pressedButton == Qt::MiddleButton) {
        view->setFastPaint(true);
        panCamera(camera, fx, fy, m_referenceDistance, true);
    } else {
        return;
    }
    view->getCamera() = camera;
}

void xQGLWidget_ZoomHandler::mouse_released(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    m_backdrop.reset();
    view->setFastPaint(false);
    // Releasing with Control held ends the gesture without zooming.
    const bool cancelled = event->modifiers() & Qt::ControlModifier;
    if (!cancelled && !m_zoomDrag && m_pressedButton == Qt::LeftButton) {
        const QPoint cursor = cursorPositionIn(view);
        const QPoint drag = cursor - m_pressPosition;
        if (m_dragged) {
            zoomToDraggedRectangle(cursor);
        } else if (QPoint::dotProduct(drag, drag) <= clickDistanceSquared) {
            // A click; a drag that looked around with Control is none, even when Control
            // was let go before the button.
            view->makeCurrent();
            bool hit = false;
            const Point point = view->getWorldPointAt(cursor.x(), cursor.y(), &hit);
            if (hit)
                view->getCamera().setPointOfInterestKeepDirection(point);
        }
    }
    m_pressedButton = 0;
    m_pressModifiers = 0;
    m_dragged = false;
    m_zoomDrag = false;
    view->setCursor(getCursor());
    // Also after a cancel: the frame shows the scene again instead of the rectangle drawn
    // over the frozen image, or the light frames of a pan.
    view->repaint();
}

void xQGLWidget_ZoomHandler::wheel_event(QWheelEvent* event)
{
    standardWheelZoom(event, widget());
}

void xQGLWidget_ZoomHandler::onKeyPressed(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control && m_pressedButton == Qt::LeftButton)
        widget()->setCursor(lookAroundCursor());
}

void xQGLWidget_ZoomHandler::onKeyReleased(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control && m_pressedButton == Qt::LeftButton)
        widget()->setCursor(getCursor());
}

void xQGLWidget_ZoomHandler::takeBackdrop()
{
    m_backdrop.reset();
    const QImage frame = stillFrame();
    if (!frame.isNull())
        m_backdrop = std::make_unique<QPixmap>(QPixmap::fromImage(frame));
}

QPoint xQGLWidget_ZoomHandler::rectangleHalfSize(const QPoint& cursor) const
{
    // The rectangle has the view's proportions and about the drag distance as half diagonal.
    const QPoint drag = cursor - m_pressPosition;
    const double length = std::trunc(std::sqrt(double(QPoint::dotProduct(drag, drag))));
    const double diagonal = std::atan(m_aspect);
    return QPoint(
        int(std::trunc(std::cos(diagonal) * length)), int(std::trunc(std::sin(diagonal) * length)));
}

void xQGLWidget_ZoomHandler::drawZoomRectangle(const QPoint& cursor)
{
    if (!m_backdrop)
        return;
    const QPoint drag = cursor - m_pressPosition;
    const int radius = int(std::sqrt(double(QPoint::dotProduct(drag, drag))));
    const QPoint half = rectangleHalfSize(cursor);
    QPixmap frame(*m_backdrop);
    QPainter painter(&frame);
    drawZoomGlow(&painter, m_pressPosition, radius);
    painter.setPen(QPen(QColor(255, 255, 0, 100), 2));
    painter.setBrush(QColor(180, 180, 180, 60));
    painter.drawRect(
        m_pressPosition.x() - half.x(), m_pressPosition.y() - half.y(), 2 * half.x(), 2 * half.y());
    painter.end();
    widget()->drawBackdrop(frame);
}

void xQGLWidget_ZoomHandler::zoomToDraggedRectangle(const QPoint& cursor)
{
    xQGLWidget* view = widget();
    const QPoint centre = m_pressPosition;
    const QPoint corner
        = centre + rectangleHalfSize(cursor) - QPoint(rectangleMargin, rectangleMargin);
    view->makeCurrent();
    bool hit = false;
    Point target = view->getWorldPointAt(centre.x(), centre.y(), &hit);
    if (!hit)
        hit = rectangleTarget(centre, corner, &target);
    if (!hit) {
        zoomTowardsPixel(centre.x(), centre.y());
        return;
    }
    zoomToRectangle(centre, corner, (view->getCamera().getEye() - target).length(), target);
}

bool xQGLWidget_ZoomHandler::rectangleTarget(
    const QPoint& centre, const QPoint& corner, Point* target)
{
    xQGLWidget* view = widget();
    const Point direction = pixelRayDirection(centre);
    const Point eye = view->getCamera().getEye();
    Point sum;
    int count = 0;
    // A pixel that sees the scene adds the point of the central ray at its depth.
    const auto sample = [&](const QPoint& pixel) {
        if (!view->rect().contains(pixel))
            return;
        bool hit = false;
        const Point surface = view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
        Point onRay;
        if (hit
            && geometry3D::intersectLinePlane(
                surface, direction, eye, eye + direction, onRay, depthSampleTolerance)) {
            sum += onRay;
            ++count;
        }
    };
    // The rectangle's corners and edge middles, an inner ring and the pixels next to the
    // centre.
    const int e = corner.x() - centre.x();
    const int l = corner.y() - centre.y();
    const int u = int(std::trunc(e * 0.5 + 0.5));
    const int v = int(std::trunc(l * 0.25));
    const QPoint offsets[]
        = {QPoint(-e, l), QPoint(0, l), QPoint(e, l), QPoint(e, 0), QPoint(e, -l), QPoint(0, -l),
            QPoint(-e, -l), QPoint(-e, 0), QPoint(-u, -v), QPoint(u, -v), QPoint(u, v),
            QPoint(-u, v), QPoint(-10, -10), QPoint(10, -10), QPoint(10, 10), QPoint(-10, 10)};
    for (const QPoint& offset : offsets)
        sample(centre + offset);
    // Only when all of them miss: the rectangle's two centre lines, pixel by pixel.
    if (count == 0) {
        for (int x = centre.x() - e; x < centre.x() + e; ++x)
            sample(QPoint(x, centre.y()));
        for (int y = centre.y() - l; y < centre.y() + l; ++y)
            sample(QPoint(centre.x(), y));
    }
    if (count == 0)
        return false;
    *target = sum / double(count);
    return true;
}

} // namespace xqtgl
