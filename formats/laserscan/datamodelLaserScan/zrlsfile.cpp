/*
 * Writes and reads a laser scan model as a binary stream: a format number, nine strings, a point
 * count and six doubles for each point. Writer and reader share no description of this layout, so
 * a change of order, type or stream version on one side must be made on the other. On import the
 * whole file is loaded and unpacked if it is compressed, the header builds the model with its
 * empty cloud, and the points are then added to that cloud. Announced lengths and counts are
 * compared with the bytes left before they are used.
 */
#include "zrlsfile.h"

#include "readerframe.h"

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/repository.h>

#include <basic/color.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/progress.h>

#include <basic/filenumbers.h>

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <memory>

namespace datamodelLaserScan {

namespace {

// Six doubles of eight bytes: x, y, z and the three colour channels, as writeModelToZRLS puts
// them.
constexpr qint64 recordSize = 6 * 8;

// A string whose announced length the rest of the stream holds; false when it does not.
bool readString(QDataStream& stream, QString& text)
{
    QIODevice* device = stream.device();
    if (!device || device->bytesAvailable() < 4)
        return false;
    uchar raw[4];
    if (device->peek(reinterpret_cast<char*>(raw), 4) != 4)
        return false;
    // QDataStream stores a string as a big-endian length in bytes followed by UTF-16, with
    // 0xffffffff for a null string. "AB" therefore has length 4; an odd length, or 100 with 10
    // bytes left, is refused. The length was only peeked at, so the stream operator below reads it
    // again.
    const quint32 length = basic::plainFromBigEndian<quint32>(raw);
    if (length != 0xffffffffu && (length % 2 != 0 || qint64(length) > device->bytesAvailable() - 4))
        return false;
    stream >> text;
    return stream.status() == QDataStream::Ok;
}

// The identifier a model keeps: a GUID text, or one that begins with a GUID text up to its
// last "}-"; else a new GUID text.
QString checkedModelId(const QString& id)
{
    if (basic::isGuid(id))
        return id;
    // The cut keeps the closing brace, so for a text such as "{...}-7" the part tested is "{...}",
    // and the whole text is returned.
    const int cut = id.lastIndexOf(QLatin1String("}-"));
    if (cut >= 0 && basic::isGuid(id.left(cut + 1)))
        return id;
    return basic::createGuid();
}

// The bytes of the file, uncompressed when they are a qCompress stream.
QByteArray plainBytes(const QByteArray& bytes)
{
    // A zlib stream begins with 0x78; the ratio of zlib is at most about 1:1032, so a length
    // beyond that is no compressed file of this format.
    if (bytes.size() > 6 && uchar(bytes.at(4)) == 0x78) {
        // qCompress puts the uncompressed length, big-endian, in the four bytes before the zlib
        // stream. A plain file has there the format number 1 and then the length of the first
        // string, whose high byte is 0x78 only for a string of about 2 GB.
        const quint32 expected = basic::plainFromBigEndian<quint32>(bytes.constData());
        if (expected > 0 && qint64(expected) <= qint64(bytes.size()) * 1100) {
            // A file of 1000 bytes may announce up to 1100000 here. When unpacking fails the
            // result is empty, and the bytes are taken as they are.
            const QByteArray plain = qUncompress(bytes);
            if (!plain.isEmpty())
                return plain;
        }
    }
    qDebug("no compression.");
    return bytes;
}

} // namespace

void writeHeaderZRLS(QDataStream& stream, const domainLaserScan::Model* model)
{
    // The order is the format: the reader takes the nine strings by position. A missing container
    // or cloud still writes a null string to keep the later ones in place. The stream version must
    // be set before this call.
    stream << qint32(1) << model->getID()
           << (model->getScanContainer() ? model->getScanContainer()->getID() : QString())
           << (model->getPointCloud() ? model->getPointCloud()->getID() : QString())
           << basic::currentUserName() << QStringLiteral("VELMAR QUON") << QStringLiteral("zrls")
           << QDateTime::currentDateTime().toString(Qt::ISODate) << QStringLiteral("ZRLS 1.0")
           << model->getMetaData().getExportFileName();
}

void writeModelToZRLS(domainLaserScan::Model* model, QDataStream& stream, basic::IProgress*)
{
    // The version fixes how strings and numbers are encoded; readHeaderZRLS sets the same one.
    stream.setVersion(QDataStream::Qt_4_8);
    writeHeaderZRLS(stream, model);
    const domainLaserScan::PointCloud* cloud = model->getPointCloud();
    // The count is written even without a cloud, as 0, because the import reads one after each
    // header.
    stream << qint32(cloud ? cloud->getPointCount() : 0);
    if (!cloud)
        return;
    for (const domainLaserScan::ScanPoint& point : cloud->points()) {
        stream << point.position.x << point.position.y << point.position.z << double(point.r)
               << double(point.g) << double(point.b);
    }
}

// Builds a model with its scan container and an empty point cloud, and leaves the stream at the
// point count. The caller owns the result; null means that the format number or one of the strings
// could not be read.
domainLaserScan::Model* readHeaderZRLS(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    qint32 format = 0;
    basic::readPlainValues(stream, format);
    if (stream.status() != QDataStream::Ok || format != 1) {
        qDebug("ERROR: %s", "header");
        return nullptr;
    }
    // Filled from index 1, so that an index is the position of the string in the header; element 0
    // stays empty.
    QString fields[10];
    for (int i = 1; i < 10; ++i) {
        if (!readString(stream, fields[i])) {
            qDebug("ERROR: %s", "header");
            return nullptr;
        }
    }
    const QString modelId = checkedModelId(fields[1]);
    auto model = std::make_unique<domainLaserScan::Model>(modelId);
    // The container comes before the cloud because it is passed to the cloud as its parent.
    auto* container = new domainGeometry3D::GeometricContainer(model->getRoot(),
        model::uniqueObjectId(*model->getRepository(), fields[2]), QStringLiteral("Scan Data"));
    model::addFileObject(*model->getRepository(), container);
    model->setScanContainer(container);
    auto* cloud = new domainLaserScan::PointCloud(container,
        model::uniqueObjectId(*model->getRepository(), fields[3]), QStringLiteral("PointCloud"));
    model::addFileObject(*model->getRepository(), cloud);
    model->setPointCloud(cloud);
    model::MetaData& metaData = model->getMetaData();
    // Takes the checked identifier, not the text of the file, so it agrees with the model's own
    // when a new one had to be made.
    metaData.setSourceModelID(modelId);
    metaData.setExportCreatedBy(fields[4]);
    metaData.setSourceApp(fields[5]);
    metaData.setExportFormatName(fields[6]);
    metaData.setExportCreated(QDateTime::fromString(fields[7], Qt::ISODate));
    metaData.setExportFormatVersion(fields[8]);
    // What the writer stored as the export file name is the source file name for the model read
    // here.
    metaData.setSourceFileName(fields[9]);
    return model.release();
}

domainLaserScan::Model* importFileZRLS(const QString& fileName, basic::IProgress* progress)
{
    const auto message = [progress](const QString& text) {
        if (progress)
            progress->message(text);
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        message(trLaserScan("Could not open file [%1].").arg(fileName));
        return nullptr;
    }
    // The buffer and the stream work on this array, so it must outlive both and stay unchanged
    // while the points are read.
    QByteArray bytes = plainBytes(file.readAll());
    file.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    message(trLaserScan("Reading Laser Scan Data from file [%1] ...").arg(fileName));
    // Held by a unique_ptr so that the early returns below free the model; the last line hands it
    // to the caller.
    std::unique_ptr<domainLaserScan::Model> model(readHeaderZRLS(stream));
    if (!model) {
        message(trLaserScan("Could not read header information of file [%1].").arg(fileName));
        return nullptr;
    }
    model::MetaData& metaData = model->getMetaData();
    metaData.setSourceFormat(QFileInfo(fileName).suffix());
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
    metaData.setExportFileName(fileName);
    // The name stored in the header wins over the path being read, and only its last part is
    // shown: "scans/hall.zrls" gives "LaserScan [hall.zrls]".
    const QString named
        = metaData.getSourceFileName().isEmpty() ? fileName : metaData.getSourceFileName();
    model->setName(QStringLiteral("LaserScan [%1]").arg(QFileInfo(named).fileName()));

    qint32 n = 0;
    // The count follows the header directly, so the bytes available after it are those of the
    // points: 96 bytes hold at most two.
    basic::readPlainValues(stream, n);
    // A count the rest of the file cannot hold is a damaged file, not a reason to allocate.
    const auto points = stream.status() == QDataStream::Ok
        ? basic::fileCount(n, buffer.bytesAvailable() / recordSize)
        : std::nullopt;
    if (!points) {
        message(trLaserScan("The file [%1] is damaged or cut short.").arg(fileName));
        return nullptr;
    }
    // Not null here, since readHeaderZRLS sets a cloud in each model it returns.
    domainLaserScan::PointCloud* cloud = model->getPointCloud();
    cloud->setName(QStringLiteral("PointCloud [%1]").arg(n));
    cloud->reservePoints(points->toInt());
    for (qint32 i = 0; i < n; ++i) {
        // Reports at points 1, 2501, 5001 and so on, to keep the cost low. The division by n is
        // reached only inside the loop, where n is above zero.
        if (progress && i % 2500 == 0) {
            progress->status(
                trLaserScan("Reading Laser Scan Data Point %1/%2 ...").arg(i + 1).arg(n));
            progress->setProgress(double(i) / n);
        }
        double v[6];
        // The same order as in writeModelToZRLS; the colours are stored as doubles and narrowed to
        // float below.
        basic::readPlainValues(stream, v[0], v[1], v[2], v[3], v[4], v[5]);
        cloud->addPoint(geometry3D::Point(v[0], v[1], v[2]),
            basic::Color3(float(v[3]), float(v[4]), float(v[5])));
    }
    message(trLaserScan("Reading Laser Scan Data. Done."));
    if (progress)
        progress->setProgress(1.0);
    // Both calls come after the loop, when the cloud holds all its points.
    cloud->createRenderMeshes();
    cloud->computeBoundingBox();
    return model.release();
}

} // namespace datamodelLaserScan
