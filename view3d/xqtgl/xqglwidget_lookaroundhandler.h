#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgethandler.h>

namespace xqtgl {

// The look-around mode: the left button turns the view about the eye, the middle button pans,
// the right button does nothing; the wheel zooms and the arrow keys walk.
class xQGLWidget_LookAroundHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit xQGLWidget_LookAroundHandler(xQGLWidget* widget);

    QString modeName() const override;
    QCursor getCursor() const override;

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;
    void onKeyPressed(QKeyEvent* event) override;

private:
    double m_referenceDistance = 0.0;
    xQGLCamera m_pressCamera;
};

} // namespace xqtgl
