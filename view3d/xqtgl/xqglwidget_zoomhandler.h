#pragma once

#include <xqtgl/xqglwidgethandler.h>

#include <geometry/point3d.h>

class QWheelEvent;

namespace xqtgl {

// The zoom mode: zooms by a rectangle, by dragging on the zoom graphic or with the right
// button, by a click and by the wheel.
class xQGLWidget_ZoomHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit xQGLWidget_ZoomHandler(xQGLWidget* widget);

    QString modeName() const override;
    QCursor getCursor() const override;

    // The perspective wheel zoom: each notch toward the screen moves eye and point of interest
    // a quarter of the way toward the point under the cursor, each notch away back by the same
    // rule. Close to the point of interest a forward notch first moves it ahead.
    static void zoomWithWheel(QWheelEvent* event, xQGLWidget* view);
    // Zooms a quarter of the way toward the pixel; nothing when the eye is closer than 0.75 to
    // the point of interest.
    void zoomTowardsPixel(int x, int y);
    // An approximate unit direction of the view ray through the pixel: the sine of half the
    // view angle stands for its tangent, and the aspect ratio is left out.
    geometry3D::Point pixelRayDirection(const QPoint& pixel) const;
};

} // namespace xqtgl
