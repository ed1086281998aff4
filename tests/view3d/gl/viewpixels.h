#pragma once

#include <xqtgl/xqglwidget.h>
#include <xqtglData/renderbackend.h>

#include <QByteArray>
#include <QMetaType>
#include <QPoint>
#include <QtGui/qopengl.h>

#include <cstdlib>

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
