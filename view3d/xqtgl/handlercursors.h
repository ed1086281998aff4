#pragma once

#include <QCursor>
#include <QString>

namespace xqtgl {

// The cursor of an image with its hot spot; the arrow when the image cannot be read.
QCursor imageCursor(const QString& path, int hotX, int hotY);

} // namespace xqtgl
