#pragma once

#include <xqtgl/xqglpainter.h>

#include <QPixmap>
#include <QPoint>
#include <QPointF>

namespace xqtgl {

// Draws the zoom mode's graphic, a 64 × 128 image at the left edge of the view, vertically
// centred. Dragging on it zooms. Without its image the painter draws nothing.
class ZoomPostPainter : public IPainter
{
public:
    ZoomPostPainter();

    void paint(xQGLWidget* widget, QPainter* painter) override;

    // Whether the pixel lies on the graphic of a view of the given height.
    static bool isOnGraphic(const QPoint& pixel, int viewHeight);

private:
    QPixmap m_image;
};

// The glowing disc of radius r round the centre that marks the middle of a zoom rectangle.
void drawZoomGlow(QPainter* painter, const QPointF& centre, int radius);

} // namespace xqtgl
