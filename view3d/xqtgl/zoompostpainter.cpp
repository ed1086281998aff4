#include "zoompostpainter.h"

#include "xqglwidget.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace xqtgl {

namespace {

// The size of the zoom graphic; the zoom mode drags on this area.
constexpr int graphicWidth = 64;
constexpr int graphicHeight = 128;

} // namespace

ZoomPostPainter::ZoomPostPainter()
    : m_image(QStringLiteral(":/misc/Resources/misc/zoomInOut_64x128.png"))
{
}

void ZoomPostPainter::paint(xQGLWidget* widget, QPainter* painter)
{
    if (m_image.isNull())
        return;
    painter->setPen(QPen());
    painter->drawPixmap(
        0, widget->height() / 2 - graphicHeight / 2, graphicWidth, graphicHeight, m_image);
}

bool ZoomPostPainter::isOnGraphic(const QPoint& pixel, int viewHeight)
{
    return std::abs(viewHeight / 2 - pixel.y()) < graphicHeight / 2 && pixel.x() < graphicWidth;
}

void drawZoomGlow(QPainter* painter, const QPointF& centre, int radius)
{
    // The focal point sits up and to the left, so that the disc looks lit from there.
    const int focalOffset = 3 * radius / 5;
    QRadialGradient gradient(
        centre, radius, QPointF(centre.x() - focalOffset, centre.y() - focalOffset));
    gradient.setColorAt(0.0, QColor(255, 255, 255, 191));
    gradient.setColorAt(0.2, QColor(255, 255, 127, 191));
    gradient.setColorAt(0.9, QColor(150, 150, 200, 63));
    gradient.setColorAt(0.95, QColor(0, 0, 0, 127));
    gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(gradient);
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(int(std::trunc(centre.x() - radius)), int(std::trunc(centre.y() - radius)),
        2 * radius, 2 * radius);
}

} // namespace xqtgl
