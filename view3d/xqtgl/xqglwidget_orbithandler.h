#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgethandler.h>

namespace xqtgl {

// The orbit mode, the view's first mode. The left button turns the eye about the point of
// interest (with Control: looks around), the middle button pans, the right button zooms, a
// left click on an object makes the clicked point the centre of orbiting; the wheel zooms and
// the arrow keys walk.
class xQGLWidget_OrbitHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    // step: the pixel granularity of handled drag moves.
    xQGLWidget_OrbitHandler(xQGLWidget* widget, double step);

    QString modeName() const override;
    QCursor getCursor() const override;

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;
    void onKeyPressed(QKeyEvent* event) override;
    void onKeyReleased(QKeyEvent* event) override;

private:
    double m_referenceDistance = 0.0;
    xQGLCamera m_pressCamera;
    bool m_moved = false;
    double m_step;
};

} // namespace xqtgl
