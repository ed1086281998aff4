#pragma once

#include <xqtgl/xqglwidgethandler.h>

#include <QPixmap>

#include <memory>

namespace xqtgl {

// The base of the modes that draw their feedback over a still image of the view (the
// backdrop) rather than drawing the scene again on every move. The backdrop is made once per
// view state: any change of the camera, the options, the selection, the visibility, the
// scene box or the view's size drops it, so the next request draws the scene anew.
class xQGLWidgetOverlayHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit xQGLWidgetOverlayHandler(xQGLWidget* widget);
    ~xQGLWidgetOverlayHandler() override;

    // Shows the backdrop on the view.
    virtual void paintBackdrop();
    // Aborts the tool's work; nothing here. Tools drop their temporary state, their cursor and
    // the backdrop, and repaint. The application calls it when a viewpoint is activated.
    virtual void resetTool();

    // Drops the backdrop, also while it is being made.
    void clearBackdrop();
    // A copy of the backdrop, made from a freshly drawn frame when there is none; a null
    // pixmap while the view's painting is suppressed.
    QPixmap getBackdrop();

public slots:
    // Drops the backdrop unless the change came from drawing the frame of a new one.
    void onViewChanged();

private:
    std::unique_ptr<QPixmap> m_backdrop;
    bool m_capturing = false;
};

} // namespace xqtgl
