/*
 * Reads image files and turns down those that declare more pixels than their bytes can hold. Both
 * reading functions end in readChosenImageFile, which tries the format found in the content and
 * then, if that fails, the one named by the suffix; each try passes the size check before any
 * pixels are decoded. Failure shows as a null image.
 */
#include "imagefiles.h"

#include <geometry/sitelimits.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace domainGeometry3D {

bool declaredImageFits(QImageReader& reader, qint64 fileBytes, QString* reason)
{
    const QSize declared = reader.size();
    // The product is taken in 64 bits: 70000 x 70000 is 4900000000, beyond a 32-bit int. A header
    // without a valid size passes, and decoding then decides.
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

namespace {

QImage readWith(QImageReader& reader, qint64 fileBytes, QString* reason)
{
    if (!declaredImageFits(reader, fileBytes, reason))
        return QImage();
    QImage image = reader.read();
    if (image.isNull() && reason)
        *reason = reader.errorString();
    return image;
}

} // namespace

QImage readChosenImageFile(const QString& chosenPath, QString* reason)
{
    const qint64 fileBytes = QFileInfo(chosenPath).size();
    QImageReader reader(chosenPath);
    reader.setDecideFormatFromContent(true);
    QImage image = readWith(reader, fileBytes, reason);
    // A format without a signature of its own is taken for another by its first bytes (a TGA
    // for a cursor, whose header begins alike): the format the file's suffix names is read then.
    const QByteArray named = QFileInfo(chosenPath).suffix().toLower().toLatin1();
    if (image.isNull() && !named.isEmpty() && named != reader.format()
        && QImageReader::supportedImageFormats().contains(named)) {
        QImageReader byName(chosenPath, named);
        // This try writes reason only when it fails, so after a late success the text of the first
        // failure is still there; the null image alone tells the outcome.
        image = readWith(byName, fileBytes, reason);
    }
    return image;
}

} // namespace domainGeometry3D
