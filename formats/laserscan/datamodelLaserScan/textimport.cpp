#include "importfile.h"
#include "readerframe.h"
#include "textcolumns.h"
#include "textlines.h"

#include <domainLaserScan/laserscanmodel.h>

#include <basic/color.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <limits>
#include <string>

namespace datamodelLaserScan {

namespace {

// A colour channel, also when written as a number with decimals ("117.0").
int intField(const QString& field)
{
    return boundedChannel(basic::plainNumber(field));
}

// The points of x, y and z in fields first to first + 2; false when one is no number.
bool readPosition(const QStringList& fields, int first, geometry3D::Point& position)
{
    bool okX = false;
    bool okY = false;
    bool okZ = false;
    position = geometry3D::Point(basic::plainNumber(fields.at(first), &okX),
        basic::plainNumber(fields.at(first + 1), &okY),
        basic::plainNumber(fields.at(first + 2), &okZ));
    return okX && okY && okZ;
}

// Grey from an intensity of -2047 to 2048, limited to 0 to 255.
int intensityGrey(float intensity)
{
    return boundedGrey(255.0 * (double(intensity) + 2047.0) / 4095.0);
}

// The most values a line read without decoding holds; longer lines take the general way.
constexpr int FastFields = 32;

// A line of plain ASCII numbers in a layout already decided, read straight from its bytes
// with the results of the general reading below; false, and nothing added, for any other
// line, which the general reading then takes.
bool readPlainXYZ(const ByteField& line, TextColumns& columns, ReaderFrame& frame)
{
    const QChar separator = columns.separator();
    if (!isAscii(line) || separator.unicode() >= 0x80)
        return false;
    ByteField fields[FastFields];
    int count = 0;
    if (!splitFields(line, char(separator.unicode()), columns.splitsAtBlanks(), fields,
            FastFields, count)
        || count < 3)
        return false;
    const ColumnLayout* layout = columns.decidedLayout(count);
    if (!layout)
        return false;
    int id = 0;
    if (layout->position > 0 && !plainInt(fields[0], id))
        return false;
    double xyz[3];
    for (int i = 0; i < 3; ++i) {
        if (!plainDouble(fields[layout->position + i], xyz[i]))
            return false;
    }
    int rgb[3] = {120, 120, 120};
    if (layout->colour >= 0) {
        for (int c = 0; c < 3; ++c) {
            double value = 0.0;
            if (!plainDouble(fields[layout->colour + c], value))
                return false;
            rgb[c] = layout->channel(value);
        }
    } else if (layout->intensity >= 0) {
        double value = 0.0;
        if (!plainDouble(fields[layout->intensity], value))
            return false;
        rgb[0] = rgb[1] = rgb[2] = layout->grey(value);
    }
    frame.addPoint(geometry3D::Point(xyz[0], xyz[1], xyz[2]),
        basic::Color3(frame.shiftChannel(rgb[0], 0), frame.shiftChannel(rgb[1], 1),
            frame.shiftChannel(rgb[2], 2)));
    return true;
}

// QString::toFloat of a plain value: the double when a float holds it.
bool plainFloat(const ByteField& field, float& value)
{
    double wide = 0.0;
    if (!plainDouble(field, wide) || std::abs(wide) > double(std::numeric_limits<float>::max()))
        return false;
    value = float(wide);
    return wide == 0.0 || value != 0.0f;
}

// A point line of plain ASCII numbers (3 values or more), read straight from its bytes with
// the results of the general reading in importFilePTS; false, and nothing added, for any other
// line.
bool readPlainPTS(const ByteField& line, ReaderFrame& frame, int& r, int& g, int& b)
{
    if (!isAscii(line))
        return false;
    ByteField fields[FastFields];
    int count = 0;
    if (!splitFields(line, ' ', false, fields, FastFields, count) || count < 3)
        return false;
    double xyz[3];
    for (int i = 0; i < 3; ++i) {
        if (!plainDouble(fields[i], xyz[i]))
            return false;
    }
    int rgb[3] = {120, 120, 120};
    if (count == 4 || count == 5) {
        float intensity = 0.0f;
        if (!plainFloat(fields[3], intensity))
            return false;
        rgb[0] = rgb[1] = rgb[2] = intensityGrey(intensity);
    } else if (count > 5) {
        const int first = count == 6 ? 3 : 4;
        for (int c = 0; c < 3; ++c) {
            double value = 0.0;
            if (!plainDouble(fields[first + c], value))
                return false;
            rgb[c] = frame.shiftChannel(boundedChannel(value), c);
        }
    }
    r = rgb[0];
    g = rgb[1];
    b = rgb[2];
    frame.addPoint(geometry3D::Point(xyz[0], xyz[1], xyz[2]), basic::Color3(r, g, b));
    return true;
}

void dataError(qint64 line)
{
    qDebug("*** Data Error in line %lld ***", static_cast<long long>(line));
}

// The last two lines of a text file that hold something, to tell a last line the file's end cut
// off: it has no line end and fewer fields than the line before it, or than a point needs.
class LastLines
{
public:
    void add(const LineSource& lines, const ByteField& line, qint64 number)
    {
        if (lines.holdsNothing(line))
            return;
        m_previous.swap(m_last);
        m_last.assign(line.begin, line.end);
        m_lastNumber = number;
        m_any = true;
    }

    // Reads the file's last byte; false when the last line ends with a line end or holds all
    // the fields of the line before it, and at least `minimum`. A last line of all its fields
    // without a line end is open: its last value may have been cut.
    bool cutOff(
        const QString& fileName, const LineSource& lines, const TextColumns& columns, int minimum)
    {
        QFile file(fileName);
        char last = '\n';
        m_open = false;
        if (!m_any || !file.open(QIODevice::ReadOnly) || file.size() == 0
            || !file.seek(file.size() - 1) || !file.getChar(&last) || last == '\n' || last == '\r')
            return false;
        m_open = true;
        const auto decoded = [&lines](const std::string& line) {
            return lines.decode({line.data(), line.data() + line.size()});
        };
        m_fields = int(columns.split(decoded(m_last)).size());
        m_expected = qMax(minimum, int(columns.split(decoded(m_previous)).size()));
        return m_fields < m_expected;
    }

    bool open() const { return m_open; }
    QString openMessage() const
    {
        return trLaserScan("WARNING: the file ends inside line %1, which has no line end: its "
                           "last value may be cut off.")
            .arg(m_lastNumber);
    }

    QString message() const
    {
        return trLaserScan("The file ends inside line %1, which holds %2 of the %3 values "
                           "expected.")
            .arg(m_lastNumber)
            .arg(m_fields)
            .arg(m_expected);
    }

private:
    std::string m_last;
    std::string m_previous;
    bool m_any = false;
    bool m_open = false;
    qint64 m_lastNumber = 0;
    int m_fields = 0;
    int m_expected = 0;
};

// The columns of a text cloud, from the lines at its start.
TextColumns sampleColumns(const QString& fileName, QChar separator)
{
    constexpr int SampleLines = 200;
    TextColumns columns(separator);
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        for (int n = 0; n < SampleLines;) {
            const QString line = stream.readLine();
            if (line.isNull())
                break;
            if (!line.trimmed().isEmpty()) {
                columns.sample(line);
                ++n;
            }
        }
    }
    columns.decide();
    return columns;
}

// A file that ends early hands no model out.
domainLaserScan::Model* failCut(ReaderFrame& frame, const QString& reason, int& status)
{
    frame.message(reason);
    status = -1;
    frame.discard();
    return nullptr;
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
    TextColumns columns = sampleColumns(fileName, separator);
    LineSource lines(file);
    LastLines lastLines;
    qint64 notPoints = 0;
    ByteField bytes;
    for (qint64 n = 1;; ++n) {
        if (frame.isCanceled())
            break;
        if (!lines.next(bytes))
            break;
        lastLines.add(lines, bytes, n);
        if (n % frame.progressStep() == 0) {
            frame.status(trLaserScan("Reading line %1 ...").arg(n));
            frame.setFraction(double(lines.consumed()) / size);
        }
        if (!frame.keeps(n)) {
            // A line the point step passes over still counts as a point of the file.
            frame.passOver(!lines.holdsNothing(bytes));
            continue;
        }
        if (readPlainXYZ(bytes, columns, frame))
            continue;
        const QString line = lines.decode(bytes);
        const QStringList fields = columns.split(line);
        const ColumnLayout& layout = columns.layout(fields);
        if (!layout.isPoint()) {
            notPoints += fields.isEmpty() ? 0 : 1;
            continue;
        }
        geometry3D::Point position;
        bool okId = true;
        if (layout.position > 0)
            basic::plainInteger(fields.at(0), &okId);
        if (!okId || !readPosition(fields, layout.position, position)) {
            dataError(n);
            ++notPoints;
            continue;
        }
        int rgb[3] = {120, 120, 120};
        if (layout.colour >= 0) {
            for (int c = 0; c < 3; ++c)
                rgb[c] = layout.channel(basic::plainNumber(fields.at(layout.colour + c)));
        } else if (layout.intensity >= 0) {
            rgb[0] = rgb[1] = rgb[2] = layout.grey(basic::plainNumber(fields.at(layout.intensity)));
        }
        frame.addPoint(position,
            basic::Color3(frame.shiftChannel(rgb[0], 0), frame.shiftChannel(rgb[1], 1),
                frame.shiftChannel(rgb[2], 2)));
    }
    if (!frame.isCanceled()) {
        if (lastLines.cutOff(fileName, lines, columns, 3))
            return failCut(frame, lastLines.message(), status);
        if (lastLines.open())
            frame.message(lastLines.openMessage());
        for (const ColumnLayout& layout : columns.usedLayouts())
            frame.message(trLaserScan("Lines of %1 values read as: %2")
                              .arg(layout.fields)
                              .arg(layout.description()));
        if (notPoints > 0)
            frame.message(
                trLaserScan("%1 line(s) hold no point and were not read.").arg(notPoints));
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
    LineSource lines(file);
    int r = 0;
    int g = 0;
    int b = 0;
    qint64 remaining = -1;
    qint64 announced = 0;
    qint64 notPoints = 0;
    LastLines lastLines;
    ByteField bytes;
    for (qint64 n = 1; !frame.isCanceled(); ++n) {
        if (!lines.next(bytes))
            break;
        lastLines.add(lines, bytes, n);
        if (n % frame.progressStep() == 0) {
            frame.status(trLaserScan("Reading Data Point %1 ...").arg(n + 1));
            frame.setFraction(double(lines.consumed()) / size);
        }
        // A count line announces the point lines of one scan; lines past them, up to the next
        // count line, are no points of it.
        const bool kept = frame.keeps(n);
        if (!kept && remaining != 0) {
            frame.passOver(!lines.holdsNothing(bytes));
            if (remaining > 0)
                --remaining;
            continue;
        }
        if (kept && remaining != 0 && readPlainPTS(bytes, frame, r, g, b)) {
            if (remaining > 0)
                --remaining;
            continue;
        }
        const QString line = lines.decode(bytes);
        const QStringList fields = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() == 1) {
            bool ok = false;
            const qint64 count = basic::plainLong(fields.at(0), &ok);
            if (ok) {
                remaining = qMax<qint64>(0, count);
                announced = remaining;
            }
            if (!kept)
                continue;
            frame.message(trLaserScan("%1 Data Points to process ...").arg(fields.at(0)));
            // A count that the file cannot hold is no reason to reserve room for it.
            const auto declared = ok ? basic::fileCount(count, file.size() / 6) : std::nullopt;
            const int reduction = qMax(1, frame.options().dataPointReduction);
            if (declared) {
                if (const auto points
                    = basic::fileCount(declared->value() / reduction, declared->value()))
                    frame.reservePoints(*points);
            }
            continue;
        }
        if (!kept)
            continue;
        if (remaining == 0) {
            notPoints += fields.isEmpty() ? 0 : 1;
            continue;
        }
        if (remaining > 0)
            --remaining;
        if (fields.size() < 3) {
            notPoints += fields.isEmpty() ? 0 : 1;
            continue;
        }
        geometry3D::Point position;
        if (!readPosition(fields, 0, position)) {
            dataError(n);
            ++notPoints;
            continue;
        }
        if (fields.size() == 3) {
            r = g = b = 120;
        } else if (fields.size() <= 5) {
            r = g = b = intensityGrey(basic::plainFloat(fields.at(3)));
        } else {
            // x y z r g b, or x y z i r g b followed by fields that are not read.
            const int first = fields.size() == 6 ? 3 : 4;
            r = frame.shiftChannel(intField(fields.at(first)), 0);
            g = frame.shiftChannel(intField(fields.at(first + 1)), 1);
            b = frame.shiftChannel(intField(fields.at(first + 2)), 2);
        }
        frame.addPoint(position, basic::Color3(r, g, b));
    }
    if (!frame.isCanceled()) {
        if (remaining > 0)
            return failCut(frame,
                trLaserScan("The file ends after %1 of the %2 data points its count line "
                            "announces.")
                    .arg(announced - remaining)
                    .arg(announced),
                status);
        if (lastLines.cutOff(fileName, lines, TextColumns(QLatin1Char(' ')), 3))
            return failCut(frame, lastLines.message(), status);
        if (lastLines.open())
            frame.message(lastLines.openMessage());
        if (notPoints > 0)
            frame.message(
                trLaserScan("%1 line(s) hold no point and were not read.").arg(notPoints));
    }
    file.close();
    return frame.finish(status);
}

} // namespace datamodelLaserScan
