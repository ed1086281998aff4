/*
 * Builds a mouse cursor from an image path, testing the pixmap before its use.
 */
#include "handlercursors.h"

#include <QPixmap>

namespace xqtgl {

QCursor imageCursor(const QString& path, int hotX, int hotY)
{
    const QPixmap image(path);
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(image, hotX, hotY);
}

} // namespace xqtgl
