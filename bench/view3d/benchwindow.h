#pragma once

#include <xqtgl/renderbackendglcompatibility.h>

#include <QApplication>
#include <QGLWidget>
#include <QWindow>
#include <QtGui/qopengl.h>

#include <memory>

namespace view3dBench {

// The size of every frame the benchmarks draw.
constexpr int frameWidth = 1280;
constexpr int frameHeight = 720;

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "view3dBench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The hidden window and the back end, made once, shared by the scenes of every size.
class Window
{
public:
    static Window& instance()
    {
        application();
        static Window window;
        return window;
    }

    bool isValid() const { return m_widget->isValid(); }
    xqtgl::RenderBackendGLCompatibility& backend() { return m_backend; }

private:
    Window()
    {
        QGLFormat format;
        format.setDepth(true);
        format.setDoubleBuffer(true);
        m_widget = std::make_unique<QGLWidget>(format);
        // Never shown: the window itself must take the frame's size, as the widget's size
        // reaches it only once it is shown.
        m_widget->resize(frameWidth, frameHeight);
        m_widget->windowHandle()->resize(frameWidth, frameHeight);
        m_widget->makeCurrent();
        glReadBuffer(GL_BACK);
    }

    std::unique_ptr<QGLWidget> m_widget;
    xqtgl::RenderBackendGLCompatibility m_backend;
};

} // namespace view3dBench
