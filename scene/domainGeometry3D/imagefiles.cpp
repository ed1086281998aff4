#include "imagefiles.h"

#include <geometry/sitelimits.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace domainGeometry3D {

bool declaredImageFits(QImageReader& reader, qint64 fileBytes, QString* reason)
{
    const QSize declared = reader.size();
    if (!declared.isValid()
        || geometry3D::countFitsCompressed(qint64(declared.width()) * declared.height(),
            geometry3D::maxPixelsPerImageByte, fileBytes))
        return true;
    if (reason)
        *reason = QCoreApplication::translate("domainGeometry3D::readImageFile",
            "The image declares %1 x %2 pixels, more than its %3 bytes can hold: the file is "
            "damaged.")
                      .arg(declared.width())
                      .arg(declared.height())
                      .arg(fileBytes);
    return false;
}

QImage readImageFile(const basic::FolderPath& path, QString* reason)
{
    if (path.isEmpty()) {
        if (reason)
            *reason = QCoreApplication::translate("domainGeometry3D::readImageFile",
                "The image file lies outside the folder of the file that names it.");
        return QImage();
    }
    return readChosenImageFile(path, reason);
}

QImage readChosenImageFile(const QString& chosenPath, QString* reason)
{
    QImageReader reader(chosenPath);
    reader.setDecideFormatFromContent(true);
    if (!declaredImageFits(reader, QFileInfo(chosenPath).size(), reason))
        return QImage();
    QImage image = reader.read();
    if (image.isNull() && reason)
        *reason = reader.errorString();
    return image;
}

} // namespace domainGeometry3D
