#include "xqglwidget.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace xqtgl {

namespace {

// Large pixmaps are copied in tiles of at most this size a side.
constexpr int backdropTileSize = 1000;

} // namespace

bool xQGLWidget::drawBackdrop(const QPixmap& pixmap)
{
    QPainter painter;
    if (!painter.begin(this))
        return false;
    const int width = pixmap.width();
    const int height = pixmap.height();
    for (int column = 0; column <= width / backdropTileSize; ++column) {
        for (int row = 0; row <= height / backdropTileSize; ++row) {
            const int left = column * backdropTileSize;
            const int top = row * backdropTileSize;
            const QRect tile(QPoint(left, top),
                QPoint(std::min(width, left + backdropTileSize) - 1,
                    std::min(height, top + backdropTileSize) - 1));
            if (tile.isEmpty())
                continue;
            painter.drawPixmap(tile, pixmap, tile);
        }
    }
    painter.end();
    return true;
}

} // namespace xqtgl
