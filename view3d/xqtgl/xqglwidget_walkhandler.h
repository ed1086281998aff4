#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgethandler.h>

namespace xqtgl {

// The walk mode. While the left button is held the view walks on every tick: forward or back
// and turning, the faster the farther the cursor is from where the button went down (with
// Control the left button looks around instead). The middle button pans, the wheel tilts the
// view, and the arrow keys lift, lower and step sideways.
class xQGLWidget_WalkHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit xQGLWidget_WalkHandler(xQGLWidget* widget);

    QString modeName() const override;
    QCursor getCursor() const override;
    void updateTick(double seconds) override;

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
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    bool m_walking = false;
};

} // namespace xqtgl
