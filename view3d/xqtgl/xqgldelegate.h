#pragma once

#include <QObject>

namespace xqtgl {

class xQGLCamera;
class xQGLWidget;

// Repaints the view at once whenever its camera changes. A change made while the repaint
// runs (a mode that moves the camera from its paint hooks) does not start another one.
class xQGLDelegate : public QObject
{
    Q_OBJECT

public:
    xQGLDelegate(xQGLWidget* widget, xQGLCamera* camera);

private slots:
    void cameraChanged();

private:
    xQGLWidget* m_widget;
    xQGLCamera* m_camera;
    bool m_busy = false;
};

} // namespace xqtgl
