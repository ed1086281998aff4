#pragma once

#include <basic/fileutils.h>

#include <QImage>
#include <QString>

class QImageReader;

namespace domainGeometry3D {

// Whether the size the image's header declares fits in the bytes of its file
// (geometry3D::countFitsCompressed), held before any pixel is allocated: a small file that
// declares a huge picture is damaged or forged. True for a header without a size; false with
// the reason otherwise.
bool declaredImageFits(QImageReader& reader, qint64 fileBytes, QString* reason = nullptr);

// Reads an image file that another file names (a texture) by its content, through
// declaredImageFits. A null image when the name left its folder (an empty path), the file cannot
// be read or declares more than it can hold; the reason then names why.
QImage readImageFile(const basic::FolderPath& path, QString* reason = nullptr);
// The same for an image file the user chose (a texture looked for in a file dialog); a name that
// a file brings goes through the FolderPath form.
QImage readChosenImageFile(const QString& chosenPath, QString* reason = nullptr);

} // namespace domainGeometry3D
