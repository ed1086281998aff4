/*
 * Imports an image as one or more textured surfaces placed by its world file. importFile decodes
 * the image, creates the model root and its metadata, applies the transparent colour, reads the
 * placement and then reduces and splits the image. The placement is adjusted at each of these last
 * steps, so their order matters. A failure before the model root exists ends the import, while an
 * unusable world file only leads to default placement.
 */
#include "dataorthoimage.h"

#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/imagefiles.h>

#include <model/metadata.h>
#include <model/propertydata.h>
#include <model/propertytype.h>

#include <basic/identifiers.h>

#include <basic/filenumbers.h>
#include <geometry/sitelimits.h>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextStream>

#include <cmath>

namespace datamodelOrthoImage {

namespace {

// The longest side, in pixels, of the image on one surface; larger images are split.
constexpr int partSize = 8000;

} // namespace

DataOrthoImage::~DataOrthoImage() = default;

// The suffix is compared in lower case, so "plan.TIF" gives "plan.tfw". With any suffix not listed
// here the result is the path without suffix.
QString DataOrthoImage::worldFileName(const QString& imageFileName)
{
    const QFileInfo info(imageFileName);
    const QString suffix = info.suffix().toLower();
    QString ending;
    if (suffix == QLatin1String("jpg"))
        ending = QStringLiteral(".jgw");
    else if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        ending = QStringLiteral(".tfw");
    else if (suffix == QLatin1String("bmp"))
        ending = QStringLiteral(".bpw");
    else if (suffix == QLatin1String("png"))
        ending = QStringLiteral(".pgw");
    // The image's own path with the suffix replaced: beside the image the user chose.
    return (suffix.isEmpty() ? imageFileName : imageFileName.chopped(suffix.size() + 1)) + ending;
}

// Reports 1 on success and a negative code otherwise. After a failure data may be partly filled,
// so the caller has to reset it before use.
void DataOrthoImage::readWorldFile(
    const QString& worldFileName, WorldFileData& data, basic::ErrorCode& code)
{
    QFile file(worldFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        code = basic::ErrorCode(-1, tr("File could not be opened."));
        return;
    }
    // The order of the lines in the file. A pixel (column, row) lies at x = scaleX * column +
    // shearY * row + refX and y = shearX * column + scaleY * row + refY.
    double* fields[6]
        = {&data.scaleX, &data.shearX, &data.shearY, &data.scaleY, &data.refX, &data.refY};
    int read = 0;
    // A world file is six short lines; a huge file is read no further than it needs.
    QTextStream stream(&file);
    while (read < 6 && !stream.atEnd()) {
        const QString line = stream.readLine(4096).trimmed();
        // Blank lines do not count towards the six values, and whatever follows the sixth is not
        // read.
        if (line.isEmpty())
            continue;
        if (!geometry3D::readSiteNumber(line, *fields[read++])) {
            code = basic::ErrorCode(-4,
                tr("The value \"%1\" is no number or lies beyond any real site.")
                    .arg(line.left(64)));
            return;
        }
    }
    if (read < 6) {
        code = basic::ErrorCode(-2, tr("Missing data."));
        return;
    }
    // Both scales must differ from zero; the shears may be zero.
    if (data.scaleX == 0.0 || data.scaleY == 0.0) {
        code = basic::ErrorCode(-3, tr("Invalid scaling data."));
        return;
    }
    code = basic::ErrorCode(1, QString());
}

void DataOrthoImage::importFile(
    const QString& fileName, Factory* factory, basic::ErrorCode& code, basic::IProgress* progress)
{
    {
        // Tried before the progress is set, so this early return has nothing to undo. The file
        // closes again at the end of the block, before the image reader opens it.
        QFile test(fileName);
        if (!test.open(QIODevice::ReadOnly)) {
            code = basic::ErrorCode(-1, tr("File could not be opened."));
            return;
        }
    }
    // From here on each way out has to call removeProgress.
    setProgress(progress);
    m_factory = factory;
    const QFileInfo info(fileName);
    basic::IProgress* out = this->progress();
    const auto message = [out](const QString& text) {
        if (out)
            out->message(text);
    };
    message(
        tr("Importing Ortho-Image:") + QLatin1Char(' ') + info.fileName() + QStringLiteral(" ..."));

    QImageReader reader(fileName);
    // The content decides the format, so an image with the wrong suffix can still be read; the
    // world file is nevertheless looked up by suffix.
    reader.setDecideFormatFromContent(true);
    QString refusal;
    // Judges the image before read() decodes its pixels, so a refused image is never decoded.
    if (!domainGeometry3D::declaredImageFits(reader, info.size(), &refusal)) {
        if (out)
            out->error(tr("Failed to load image from file:") + QStringLiteral("<br/>") + fileName
                + QStringLiteral("<br/>") + tr("Error:") + QLatin1Char(' ') + refusal);
        removeProgress(progress);
        code = basic::ErrorCode(-4, refusal);
        return;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        // Stays 0 for reader errors without a case below. text goes into the code and reason to
        // the progress; they differ only for an unsupported format, where reason also lists the
        // supported ones.
        int value = 0;
        QString text = tr("Invalid data. Maybe the image file is damaged or the uncompressed size "
                          "is larger than 2GB.");
        QString reason = text;
        switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            value = -1;
            reason = text = tr("File not found.");
            break;
        case QImageReader::DeviceError:
            value = -2;
            reason = text = tr("Device Error.");
            break;
        case QImageReader::UnsupportedFormatError: {
            value = -3;
            text = tr("Image format is not supported.");
            QStringList formats;
            for (const QByteArray& format : QImageReader::supportedImageFormats())
                formats << QString::fromLatin1(format);
            reason = tr("Image format is not supported. Supported formats are: (%1)")
                         .arg(formats.join(QLatin1Char(',')));
            break;
        }
        case QImageReader::InvalidDataError:
            value = -4;
            break;
        default:
            break;
        }
        if (out)
            out->error(tr("Failed to load image from file:") + QStringLiteral("<br/>") + fileName
                + QStringLiteral("<br/>") + tr("Error:") + QLatin1Char(' ') + reason);
        removeProgress(progress);
        code = basic::ErrorCode(value, text);
        return;
    }

    // Created only once the image is decoded, so a failed read adds no model root. The metadata
    // and the property below need it.
    factory->createModelRoot(tr("Ortho-Image") + QStringLiteral(" [%1]").arg(info.fileName()));
    if (out) {
        out->status(QString());
        out->setProgress(0.0);
    }
    model::MetaData& metaData = factory->model->getMetaData();
    metaData.setSourceModelID(info.completeBaseName());
    metaData.setSourceFormat(info.suffix());
    metaData.setSourceFileName(fileName);
    metaData.setExportFileName(fileName);
    metaData.setExportCreated(info.lastModified());
    metaData.setExportFormatName(info.suffix());
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(factory->options.importedBy);

    model::zriPropertyData property;
    property.name = QStringLiteral("ImportFileName");
    property.value = info.fileName();
    property.objectId = factory->getOrthoRoot()->getID();
    property.dataType = model::DataTypeString;
    factory->createProperty(property);
    message(tr("Importing Ortho-Image:") + QLatin1Char(' ') + fileName + QStringLiteral(" ..."));

    const QColor transparent = factory->options.transparencyColour;
    if (transparent.isValid()) {
        // RGB32 has no alpha channel, so it is converted first. Images in formats other than these
        // two keep their colours.
        if (image.format() == QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_ARGB32);
        if (image.format() == QImage::Format_ARGB32) {
            // The key is fully opaque, so only opaque pixels of exactly this colour match; they
            // become transparent white.
            const QRgb key = transparent.rgb() | 0xff000000u;
            int replaced = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) == key) {
                        image.setPixel(x, y, qRgba(255, 255, 255, 0));
                        ++replaced;
                    }
                }
            }
            qDebug("<%s> %d pixels colors converted to transparent color!", Q_FUNC_INFO, replaced);
        }
    }

    WorldFileData data;
    basic::ErrorCode worldCode;
    readWorldFile(worldFileName(fileName), data, worldCode);
    if (!worldCode.succeeded()) {
        if (out)
            out->error(tr("Error reading world file: %1").arg(worldCode.message()));
        message(tr("Using default values."));
        // Clears values that were read before the error.
        data = WorldFileData();
    } else {
        // Has to come before the shift to the corner, which uses the sign of scaleY.
        if (data.scaleY > 0.0 && factory->options.flipImage)
            data.scaleY = -data.scaleY;
        // A world file names the centre of the top-left pixel; the image's corner lies half a
        // pixel before it.
        data.refX -= 0.5 * (data.scaleX + data.shearY);
        data.refY -= 0.5 * (data.shearX + data.scaleY);
    }

    // A factor outside (0, 1) keeps the image as it is: it is never enlarged or emptied.
    const double s = factory->options.scale;
    if (s > 0.0 && s < 1.0) {
        // At a factor of 0.25 a width of 1001 becomes 250; at least one pixel remains each way.
        const QSize reduced(qMax(1, int(std::floor(image.width() * s))),
            qMax(1, int(std::floor(image.height() * s))));
        image = image.scaled(reduced, Qt::KeepAspectRatio, Qt::FastTransformation);
        // Fewer pixels cover the same ground, so each grows: 0.5 at factor 0.25 becomes 2. The
        // reference point stays, being the corner by now; the half-pixel shift above needed the
        // sizes before reduction.
        data.scaleX /= s;
        data.shearX /= s;
        data.shearY /= s;
        data.scaleY /= s;
    }

    // Rounds up: 8000 pixels give one part, 8001 give two.
    const int columns = (image.width() + partSize - 1) / partSize;
    const int rows = (image.height() + partSize - 1) / partSize;
    if (columns == 1 && rows == 1) {
        factory->createImageSurface(basic::createGuid(), info.completeBaseName(),
            QPixmap::fromImage(image), data, fileName);
    } else {
        // Parts are numbered down each column. An image of 20000 by 9000 gives 3 columns and 2
        // rows; parts 1 and 2 form the left column, and part 6 measures 4000 by 1000.
        int k = 0;
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                ++k;
                const int x0 = partSize * i;
                const int y0 = partSize * j;
                const QRect part(x0, y0, qMin(partSize, image.width() - x0),
                    qMin(partSize, image.height() - y0));
                message(tr("Importing Ortho-Image part %1 of %2 ... ").arg(k).arg(columns * rows));
                WorldFileData partData = data;
                // Moves the corner to the part's first pixel: with scaleX 0.5 and no shear, the
                // second column starts 4000 further in x. Scales and shears are the same for all
                // parts.
                partData.refX = data.refX + data.scaleX * x0 + data.shearY * y0;
                partData.refY = data.refY + data.shearX * x0 + data.scaleY * y0;
                factory->createImageSurface(basic::createGuid(),
                    QStringLiteral("%1 Part(%2)").arg(info.completeBaseName()).arg(k),
                    QPixmap::fromImage(image.copy(part)), partData, fileName);
            }
        }
    }
    if (out) {
        out->status(QString());
        out->setProgress(1.0);
    }
    removeProgress(progress);
    code = basic::ErrorCode(1, QString());
}

} // namespace datamodelOrthoImage
