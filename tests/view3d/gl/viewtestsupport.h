#pragma once

#include <xqtgl/xqglwidget.h>
#include <xqtglData/renderbackend.h>

#include <geometry/point3d.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QMetaType>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QtGui/qopengl.h>

#include <cstdlib>
#include <memory>

// A view of the size without grid, origin axes or multisampling, shown on the X server; null
// when it was not shown.
inline std::unique_ptr<xqtgl::xQGLWidget> showPlainView(const QSize& size)
{
    auto view = std::make_unique<xqtgl::xQGLWidget>();
    view->resize(size);
    xqtgl::xQGLWidgetOptions& options = view->getOptions();
    options.setDrawGrid(false);
    options.setDrawOrigin(false);
    options.setMultisampling(false);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// A plain view of size × size pixels looking from the eye at the origin and given the scene.
inline std::unique_ptr<xqtgl::xQGLWidget> showTestView(
    int size, const geometry3D::Point& eye, xqtgl::ISceneGraph* scene)
{
    auto view = showPlainView(QSize(size, size));
    if (!view)
        return nullptr;
    view->getCamera().setEye(eye);
    view->getCamera().setPointOfInterest(geometry3D::Point(0, 0, 0));
    view->setSceneGraph(scene);
    return view;
}

// A mouse event sent to the view with the global cursor moved to its position first, as the
// interaction modes read the cursor rather than the event.
inline void sendMouseEvent(QWidget* view, QEvent::Type type, Qt::MouseButton button,
    const QPoint& pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QCursor::setPos(view->mapToGlobal(pixel));
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pixel, view->mapToGlobal(pixel), button, buttons, modifiers);
    QCoreApplication::sendEvent(view, &event);
}

// A colour of a view's pixel, in bytes.
struct Rgb
{
    int r, g, b;
};

Q_DECLARE_METATYPE(Rgb)

// Within the rasteriser's rounding, or the given tolerance for lit or blended colours.
inline bool isNear(const Rgb& a, const Rgb& b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance
        && std::abs(a.b - b.b) <= tolerance;
}

inline QByteArray describe(const Rgb& c)
{
    return QByteArray::number(c.r) + ' ' + QByteArray::number(c.g) + ' ' + QByteArray::number(c.b);
}

inline bool isNear(const geometry3D::Point& a, const geometry3D::Point& b, double tolerance)
{
    return (a - b).length() <= tolerance;
}

inline QByteArray describe(const geometry3D::Point& p)
{
    return QByteArray::number(p.x) + ' ' + QByteArray::number(p.y) + ' ' + QByteArray::number(p.z);
}

// The pixel at widget position (x, y) of the last frame shown: Mesa's software rasteriser
// keeps the back buffer as it was swapped.
inline Rgb viewPixel(xqtgl::xQGLWidget& view, int x, int y)
{
    view.makeCurrent();
    glReadBuffer(GL_BACK);
    uchar bytes[4] = {0, 0, 0, 0};
    xqtgl::RenderBackend::instance()->readPixels(x, view.height() - 1 - y, 1, 1, bytes);
    return {bytes[0], bytes[1], bytes[2]};
}

inline Rgb viewPixel(xqtgl::xQGLWidget& view, const QPoint& position)
{
    return viewPixel(view, position.x(), position.y());
}

// Whether the colour shows at the pixel or one of its eight neighbours, for lines whose
// pixels the rasteriser may shift by one.
inline bool showsNear(
    xqtgl::xQGLWidget& view, const QPoint& position, const Rgb& colour, int tolerance = 2)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (isNear(viewPixel(view, position + QPoint(dx, dy)), colour, tolerance))
                return true;
        }
    }
    return false;
}
