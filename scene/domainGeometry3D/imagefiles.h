#pragma once

#include <QImage>
#include <QString>

class QImageReader;

namespace domainGeometry3D {

// Whether the size the image's header declares fits in the bytes of its file
// (geometry3D::countFitsCompressed), held before any pixel is allocated: a small file that
// declares a huge picture is damaged or forged. True for a header without a size; false with
// the reason otherwise.
bool declaredImageFits(QImageReader& reader, qint64 fileBytes, QString* reason = nullptr);

// Reads the image file (textures) by its content, through declaredImageFits. A null image when
// the file cannot be read or declares more than it can hold; the reason then names why.
QImage readImageFile(const QString& path, QString* reason = nullptr);

} // namespace domainGeometry3D
