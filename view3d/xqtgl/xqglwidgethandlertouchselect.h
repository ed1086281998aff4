#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgethandler.h>

namespace xqtgl {

// The touch-select mode, made for a touch screen: a tap selects what is under the finger and
// every drag navigates. A left drag orbits (with Control it looks around), a middle drag pans
// and a right drag zooms; a drag starts 20 pixels from the press, so a finger that trembles
// still taps. A right tap sets the centre of orbiting; the wheel zooms.
//
// Touches reach the mode as the mouse events that the system makes from them. While a touch
// gesture that the window handles itself is active (setTouchActive) the mode ignores presses,
// moves and releases, so that those mouse events neither select nor navigate.
class xQGLWidgetHandlerTouchSelect : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    // depthPickOnTap 1: a tap that moved at most one pixel selects the object hit by the ray
    // through the finger instead of the objects seen in a small square around it.
    xQGLWidgetHandlerTouchSelect(xQGLWidget* widget, int depthPickOnTap);
    ~xQGLWidgetHandlerTouchSelect() override;

    QString modeName() const override;
    QCursor getCursor() const override;

    void setTouchActive(bool active) { m_touchActive = active; }
    bool isTouchActive() const { return m_touchActive; }
    // When set, a tap toggles like a Control-tap.
    void setToggleOnClick(bool on) { m_toggleOnClick = on; }
    bool toggleOnClick() const { return m_toggleOnClick; }

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;

protected:
    // Whether the current press has become a drag.
    bool isDragged() const { return m_dragged; }
    // Forgets the drag of the last press: not dragged, no distance moved.
    void clearDrag()
    {
        m_dragged = false;
        m_lastDistance = 0;
    }

private:
    void selectAtTap(const QPoint& cursor);

    double m_referenceDistance = 0.0;
    bool m_touchActive = false;
    bool m_dragged = false;
    int m_lastDistance = 0;
    bool m_toggleOnClick = false;
    xQGLCamera m_pressCamera;
    int m_depthPickOnTap;
};

} // namespace xqtgl
