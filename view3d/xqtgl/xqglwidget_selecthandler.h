#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgethandler.h>

#include <QPoint>

#include <memory>

class QPixmap;

namespace xqtgl {

// The select mode: a left click selects the object under the cursor, a left drag selects by a
// rectangle drawn over a still image of the view. Dragged to the right and down it is a
// window that selects the objects wholly inside it, hidden ones included; dragged to the left
// or upwards it is a crossing that selects everything visible in it. Control toggles on a
// click and adds on a drag; Shift selects the objects themselves rather than their groups.
// The middle button pans (Shift: orbits, Control: looks around), a right click sets the
// centre of orbiting and the wheel zooms.
class xQGLWidget_SelectHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit xQGLWidget_SelectHandler(xQGLWidget* widget);
    ~xQGLWidget_SelectHandler() override;

    QString modeName() const override;
    QCursor getCursor() const override;
    // Queues the rectangle of the current drag on the overlay of the frame.
    void paintGL(RenderCommands* commands) override;

    // When set, a plain click toggles like a Control-click; drags still replace.
    void setToggleOnClick(bool on) { m_toggleOnClick = on; }
    bool toggleOnClick() const { return m_toggleOnClick; }

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void mouse_dblclicked(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;
    void onKeyPressed(QKeyEvent* event) override;
    void onKeyReleased(QKeyEvent* event) override;

private:
    // Freezes the last frame as the backdrop of the rectangle; none for an oversized view.
    void takeBackdrop();
    // Shows the rectangle from the press to the cursor over the backdrop.
    void showRectangle(int dx, int dy);
    void navigate(QMouseEvent* event, const QPoint& cursor);
    void selectRectangle(const QPoint& cursor);
    // Offers a right click to the post painters; false when one took it.
    bool offerSecondaryClick(const QPoint& cursor);

    double m_referenceDistance = 0.0;
    bool m_dragged = false;
    xQGLCamera m_pressCamera;
    QPoint m_currentPosition;
    std::unique_ptr<QPixmap> m_backdrop;
    bool m_toggleOnClick = false;
};

} // namespace xqtgl
