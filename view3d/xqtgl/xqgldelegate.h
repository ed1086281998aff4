#pragma once

#include <QObject>

namespace xqtgl {

class xQGLCamera;
class xQGLWidget;

// Repaints the view at once whenever its camera changes and drops the view's redlining
// viewpoint. A change made while the repaint runs (a mode that moves the camera from its paint
// hooks), or while the view is busy applying a viewpoint, is ignored.
class xQGLDelegate : public QObject
{
    Q_OBJECT

public:
    xQGLDelegate(xQGLWidget* widget, xQGLCamera* camera);

    // While set, camera changes are ignored.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

private slots:
    void cameraChanged();

private:
    xQGLWidget* m_widget;
    xQGLCamera* m_camera;
    bool m_busy = false;
};

} // namespace xqtgl
