#include "importfile.h"
#include "readerframe.h"

#include <domainLaserScan/laserscanmodel.h>

#include <basic/color.h>

#include <QDebug>
#include <QFile>
#include <QTextStream>

namespace datamodelLaserScan {

namespace {

int intField(const QString& field)
{
    return field.toInt();
}

// The points of x, y and z in fields first to first + 2; false when one is no number.
bool readPosition(const QStringList& fields, int first, geometry3D::Point& position)
{
    bool okX = false;
    bool okY = false;
    bool okZ = false;
    position = geometry3D::Point(fields.at(first).toDouble(&okX),
        fields.at(first + 1).toDouble(&okY), fields.at(first + 2).toDouble(&okZ));
    return okX && okY && okZ;
}

// Grey from an intensity of -2047 to 2048, limited to 0 to 255.
int intensityGrey(float intensity)
{
    const double grey = 255.0 * (double(intensity) + 2047.0) / 4095.0;
    return qBound(0, int(grey), 255);
}

void dataError(qint64 line)
{
    qDebug("*** Data Error in line %lld ***", static_cast<long long>(line));
}

} // namespace

domainLaserScan::Model* importFileXYZ(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress)
{
    ReaderFrame frame(fileName, options, progress);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        frame.message(trLaserScan("File [%1] could not be opened for reading.").arg(fileName));
        status = -1;
        return nullptr;
    }
    frame.message(trLaserScan("Import Laser Scan Data from file [%1].").arg(fileName));
    frame.createModel(QStringLiteral("ID{%1}"), QStringLiteral("N/A"));
    const double size = qMax<qint64>(1, file.size());
    const QChar separator
        = options.columnSeparator.isNull() ? QLatin1Char(',') : options.columnSeparator;
    QTextStream stream(&file);
    for (qint64 n = 1;; ++n) {
        if (frame.isCanceled())
            break;
        const QString line = stream.readLine();
        if (line.isNull())
            break;
        if (n % frame.progressStep() == 0) {
            frame.status(trLaserScan("Reading line %1 ...").arg(n));
            frame.setFraction(double(stream.pos()) / size);
        }
        if (!frame.keeps(n))
            continue;
        const QStringList fields = line.trimmed().split(separator, Qt::SkipEmptyParts);
        geometry3D::Point position;
        int r = 120;
        int g = 120;
        int b = 120;
        if (fields.size() == 3 || fields.size() == 6) {
            if (!readPosition(fields, 0, position)) {
                dataError(n);
                continue;
            }
        } else if (fields.size() >= 7) {
            bool okId = false;
            fields.at(0).toInt(&okId);
            if (!okId || !readPosition(fields, 1, position)) {
                dataError(n);
                continue;
            }
            r = intField(fields.at(4));
            g = intField(fields.at(5));
            b = intField(fields.at(6));
        } else {
            continue;
        }
        frame.addPoint(position,
            basic::Color3(
                frame.shiftChannel(r, 0), frame.shiftChannel(g, 1), frame.shiftChannel(b, 2)));
    }
    file.close();
    return frame.finish(status);
}

domainLaserScan::Model* importFilePTS(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress)
{
    qDebug("domainLaserScan::Model* datamodelLaserScan::importFilePTS(const QString&, const "
           "domainBim::ImportOptions&, int&, basic::IProgress*)");
    ReaderFrame frame(fileName, options, progress);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        frame.message(trLaserScan("File [%1] could not be opened for reading.").arg(fileName));
        status = -1;
        return nullptr;
    }
    frame.message(trLaserScan("Import LaserScan Data from file [%1].").arg(fileName));
    frame.createModel(QStringLiteral("{%1}"), QStringLiteral("N/A"));
    const double size = qMax<qint64>(1, file.size());
    QTextStream stream(&file);
    // The colour of a line with more fields than a colour line has.
    int r = 0;
    int g = 0;
    int b = 0;
    qint64 remaining = -1;
    for (qint64 n = 1; !frame.isCanceled(); ++n) {
        const QString line = stream.readLine();
        if (line.isNull())
            break;
        if (n % frame.progressStep() == 0) {
            frame.status(trLaserScan("Reading Data Point %1 ...").arg(n + 1));
            frame.setFraction(double(stream.pos()) / size);
        }
        // A count line announces the point lines of one scan; lines past them, up to the next
        // count line, are no points of it.
        const bool kept = frame.keeps(n);
        if (!kept && remaining != 0) {
            if (remaining > 0)
                --remaining;
            continue;
        }
        const QStringList fields = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() == 1) {
            bool ok = false;
            const qint64 count = fields.at(0).toLongLong(&ok);
            if (ok)
                remaining = qMax<qint64>(0, count);
            if (!kept)
                continue;
            frame.message(trLaserScan("%1 Data Points to process ...").arg(fields.at(0)));
            // A count that the file cannot hold is no reason to reserve room for it.
            if (ok && count > 0 && count <= file.size() / 6)
                frame.reservePoints(count / qMax(1, frame.options().dataPointReduction));
            continue;
        }
        if (remaining == 0 || !kept)
            continue;
        if (remaining > 0)
            --remaining;
        if (fields.size() < 3)
            continue;
        geometry3D::Point position;
        if (!readPosition(fields, 0, position)) {
            dataError(n);
            continue;
        }
        if (fields.size() == 3) {
            r = g = b = 120;
        } else if (fields.size() <= 5) {
            r = g = b = intensityGrey(fields.at(3).toFloat());
        } else if (fields.size() <= 7) {
            const int first = fields.size() == 6 ? 3 : 4;
            r = frame.shiftChannel(intField(fields.at(first)), 0);
            g = frame.shiftChannel(intField(fields.at(first + 1)), 1);
            b = frame.shiftChannel(intField(fields.at(first + 2)), 2);
        }
        frame.addPoint(position, basic::Color3(r, g, b));
    }
    file.close();
    return frame.finish(status);
}

} // namespace datamodelLaserScan
