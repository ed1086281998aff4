#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgethandler.h>

namespace xqtgl {

// The pan mode: every button drags the scene along with the cursor (with Control: looks
// around); the wheel zooms.
class xQGLWidget_PanHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit xQGLWidget_PanHandler(xQGLWidget* widget);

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
};

} // namespace xqtgl
