#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgetoverlayhandler.h>

#include <geometry/point3d.h>

#include <QPoint>

class QPainter;

namespace xqtgl {

class xQGLView;

// The base of the measuring modes. A left drag between two surface points shows their
// distance over a still image of the view; the middle button pans (with only Shift: orbits),
// a right click makes the surface point under it the centre of orbiting and the wheel zooms.
// A measuring tool derives from it, adds its own picking and measurements and answers whether
// it holds any and how they are stored with a viewpoint. Every mode whose name begins with
// "measure" counts as a measuring mode.
//
// A derived tool calls the press operation here after its own press handling, the release
// operation at the end of its own, and the move and key operations while a press of its own
// is active. It stores the cursor position in m_lastPointerPos on every move, so that a drag
// measurement starts only where the cursor last was.
class xQGLWidget_MeasureHandler : public xQGLWidgetOverlayHandler
{
    Q_OBJECT

public:
    explicit xQGLWidget_MeasureHandler(xQGLWidget* widget);
    ~xQGLWidget_MeasureHandler() override;

    QString modeName() const override;
    QCursor getCursor() const override;

    // Whether the tool holds measurements that could be stored.
    virtual bool hasMeasureItems() = 0;
    // Appends the tool's measurements to the viewpoint's measure items, creating them when
    // the viewpoint has none.
    virtual void storeMeasureItems(xqtgl::xQGLView* viewpoint) = 0;

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;
    void onKeyPressed(QKeyEvent* event) override;
    void onKeyReleased(QKeyEvent* event) override;

protected:
    // The distance from the press to the cursor with both surface points' coordinates, and
    // a small square at each end.
    void paintRubberBand(QPainter* painter, const QPoint& pressPosition, const QPoint& position);

    // The cursor moved during the current press.
    bool m_moved = false;
    // The current left press may start a drag measurement.
    bool m_dragArmed = false;
    xQGLCamera m_cameraAtPress;
    // The surface point under the press, and whether there was one.
    bool m_startHit = false;
    geometry3D::Point m_startPoint;
    // The surface point under the cursor during a drag measurement.
    geometry3D::Point m_currentPoint;
    // The cursor position of the last press; a derived tool also stores it on every move.
    QPoint m_lastPointerPos;
    // From the eye at the last middle press to the point it grabbed.
    double m_panDistance = 0.0;

private:
    void measureTo(const QPoint& cursor);
    void navigateTo(const QPoint& cursor);
};

} // namespace xqtgl
