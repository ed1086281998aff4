#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgethandler.h>

#include <geometry/point3d.h>

#include <memory>

class QPixmap;
class QWheelEvent;

namespace xqtgl {

class ZoomPostPainter;

// The zoom mode: zooms by a rectangle, by dragging on the zoom graphic or with the right
// button, by a click and by the wheel. The middle button pans and Control with the left
// button looks around. While the mode is installed its post painter shows the zoom graphic.
class xQGLWidget_ZoomHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit xQGLWidget_ZoomHandler(xQGLWidget* widget);
    ~xQGLWidget_ZoomHandler() override;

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
    // Fits a box round the target sized by the angle that the rectangle from its centre to
    // its corner subtends, seen from the given distance.
    void zoomToRectangle(const QPoint& centre, const QPoint& corner, double distance,
        const geometry3D::Point& target);

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;
    void onKeyPressed(QKeyEvent* event) override;
    void onKeyReleased(QKeyEvent* event) override;

private:
    // Keeps the frozen image of the view that the zoom rectangle is drawn over.
    void takeBackdrop();
    // Shows the zoom rectangle of a drag from the press to the pixel over the frozen image.
    void drawZoomRectangle(const QPoint& cursor);
    // Zooms to the rectangle from the press to the pixel: round the scene point in its
    // middle, else round the depth its samples see, else a quarter toward its centre.
    void zoomToDraggedRectangle(const QPoint& cursor);
    // Half the width and height of the zoom rectangle of a drag from the press to the pixel.
    QPoint rectangleHalfSize(const QPoint& cursor) const;
    // The point of the central ray at the depth that the pixels of the rectangle see.
    bool rectangleTarget(const QPoint& centre, const QPoint& corner, geometry3D::Point* target);

    double m_referenceDistance = 0.0;
    bool m_dragged = false;
    xQGLCamera m_pressCamera;
    std::unique_ptr<QPixmap> m_backdrop;
    // The view's height divided by its width at the press.
    double m_aspect = 0.0;
    std::unique_ptr<ZoomPostPainter> m_zoomPainter;
    // The press was on the zoom graphic or with the right button: moves zoom.
    bool m_zoomDrag = false;
};

} // namespace xqtgl
