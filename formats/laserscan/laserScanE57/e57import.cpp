/*
 * Reads the scans of an E57 file into one laser scan model. Each child of data3D gets its own
 * reader, field choice and pose; its records come in blocks into seven buffers shared by the
 * scans, are made cartesian where needed, coloured, placed by the pose and handed to the
 * ReaderFrame. ScanFields carries the field choice into that loop: which prototype field feeds
 * which buffer, and how colours or intensities are scaled. A fault, an exception or a cancel
 * discards the frame and returns null with a negative status.
 */
#include "e57file.h"
#include <datamodelLaserScan/importfile.h>
#include <datamodelLaserScan/readerframe.h>

#include <basic/color.h>
#include <basic/filenumbers.h>

#include <QFileInfo>

#include <array>
#include <cmath>

namespace datamodelLaserScan {

namespace {

using e57::CompressedVectorReader;
using e57::Node;

// Slots 0 to 2 hold the coordinates and 3 to 5 the colours, in the index array as in the buffers,
// so intensity takes the seventh.
constexpr size_t IntensityField = 6;

// What chooseFields learns about one scan. A slot that stays -1 has no field, gets no buffer bound
// and is therefore not decoded.
struct ScanFields
{
    // x or range, y or azimuth, z or elevation, red, green, blue, intensity.
    std::array<int, 7> index {{-1, -1, -1, -1, -1, -1, -1}};
    // True once three coordinates of one kind are found; without it the scan is left out.
    bool located = false;
    // The first three slots then hold range, azimuth and elevation, which the point loop converts.
    bool spherical = false;
    bool coloured = false;
    // Looked for only when the colours are incomplete, so this and coloured are never both true.
    bool intensities = false;
    // The intensity of no light and the range to full light.
    double intensityMinimum = 0.0;
    // A divisor in the point loop. It stays above zero because the limits are used only when the
    // maximum exceeds the minimum.
    double intensityRange = 1.0;
    // Per channel: the value of no light and the range to full light.
    std::array<double, 3> colourMinimum {{0, 0, 0}};
    std::array<double, 3> colourRange {{255, 255, 255}};
};

// Fills three consecutive slots from first on, all or none.
bool bindAll(const CompressedVectorReader& reader, ScanFields& fields, int first,
    const std::array<const char*, 3>& names)
{
    // The indices are gathered here first, so that an incomplete triple leaves the slots at -1: a
    // scan with cartesianX but no cartesianZ does not disturb the spherical attempt that follows.
    std::array<int, 3> found {};
    for (int i = 0; i < 3; ++i) {
        found[size_t(i)] = reader.fieldIndex(QLatin1String(names[size_t(i)]));
        if (found[size_t(i)] < 0)
            return false;
    }
    for (int i = 0; i < 3; ++i)
        fields.index[size_t(first + i)] = found[size_t(i)];
    return true;
}

// The colours are scaled to 0..1 by the scan's colour limits; without them by the limits of an
// integer field, else by 255. Files written from 16-bit sources store 0..65535.
void readColourLimits(const Node& scan, const CompressedVectorReader& reader, ScanFields& fields)
{
    static const std::array<const char*, 3> channels {{"Red", "Green", "Blue"}};
    const Node* limits = scan.child(QStringLiteral("colorLimits"));
    for (int c = 0; c < 3; ++c) {
        // The three colour slots must already be bound: an index of -1 would reach outside the
        // reader's fields.
        const e57::Field& field = reader.field(fields.index[size_t(3 + c)]);
        double minimum = 0.0;
        double maximum = 255.0;
        if (field.kind != e57::Field::Float) {
            // An Integer field declared from 0 to 65535 gives a range of 65535, so a record of
            // 32768 becomes about 0.5.
            minimum = double(field.minimum);
            maximum = double(field.maximum);
        }
        // Each end is overridden on its own; a missing or unreadable entry keeps the value found
        // so far.
        if (limits) {
            const QString channel = QLatin1String(channels[size_t(c)]);
            minimum = limits->number(QStringLiteral("color%1Minimum").arg(channel), minimum);
            maximum = limits->number(QStringLiteral("color%1Maximum").arg(channel), maximum);
        }
        // Equal limits would make channel divide by zero. The negated comparison also catches a
        // NaN, for which every comparison is false.
        if (!(maximum > minimum)) {
            minimum = 0.0;
            maximum = 255.0;
        }
        fields.colourMinimum[size_t(c)] = minimum;
        fields.colourRange[size_t(c)] = maximum - minimum;
    }
}

// Intensities are scaled to 0..1 by the scan's intensity limits; without them by the limits of
// an integer field, else taken as 0..1.
void readIntensityLimits(const Node& scan, const CompressedVectorReader& reader, ScanFields& fields)
{
    // Needs the intensity slot to be set, which chooseFields checks before the call.
    const e57::Field& field = reader.field(fields.index[IntensityField]);
    double minimum = 0.0;
    double maximum = 1.0;
    if (field.kind != e57::Field::Float) {
        // The buffers receive scaled values, so the stored integer limits are scaled alike: 0 to
        // 1000 with scale 0.001 and offset 0 becomes 0 to 1.
        minimum = double(field.minimum) * field.scale + field.offset;
        maximum = double(field.maximum) * field.scale + field.offset;
    }
    if (const Node* limits = scan.child(QStringLiteral("intensityLimits"))) {
        minimum = limits->number(QStringLiteral("intensityMinimum"), minimum);
        maximum = limits->number(QStringLiteral("intensityMaximum"), maximum);
    }
    // As with the colours, an empty, reversed or NaN range would spoil the division in the point
    // loop.
    if (!(maximum > minimum)) {
        minimum = 0.0;
        maximum = 1.0;
    }
    fields.intensityMinimum = minimum;
    fields.intensityRange = maximum - minimum;
}

// Cartesian coordinates win over spherical ones, and a full colour triple wins over intensity. The
// limits are read after the slots are bound, as they find their field through them.
ScanFields chooseFields(const Node& scan, const CompressedVectorReader& reader)
{
    ScanFields fields;
    fields.located = bindAll(reader, fields, 0, {{"cartesianX", "cartesianY", "cartesianZ"}});
    if (!fields.located) {
        fields.spherical = bindAll(
            reader, fields, 0, {{"sphericalRange", "sphericalAzimuth", "sphericalElevation"}});
        fields.located = fields.spherical;
    }
    fields.coloured = bindAll(reader, fields, 3, {{"colorRed", "colorGreen", "colorBlue"}});
    if (fields.coloured) {
        readColourLimits(scan, reader, fields);
    } else {
        fields.index[IntensityField] = reader.fieldIndex(QStringLiteral("intensity"));
        fields.intensities = fields.index[IntensityField] >= 0;
        if (fields.intensities)
            readIntensityLimits(scan, reader, fields);
    }
    return fields;
}

// Where a scan stands in the file's coordinates: its points are turned by the unit quaternion
// of its pose, then moved by the pose's translation. Without a pose the scan stands as stored.
class ScanPose
{
public:
    // Missing parts fall back singly: without a rotation the matrix stays the identity, without a
    // translation the shift stays zero.
    explicit ScanPose(const Node& scan)
    {
        const Node* pose = scan.child(QStringLiteral("pose"));
        if (!pose)
            return;
        if (const Node* rotation = pose->child(QStringLiteral("rotation"))) {
            double w = rotation->number(QStringLiteral("w"), 1.0);
            double x = rotation->number(QStringLiteral("x"), 0.0);
            double y = rotation->number(QStringLiteral("y"), 0.0);
            double z = rotation->number(QStringLiteral("z"), 0.0);
            // The matrix below is a pure rotation only for a quaternion of length 1, so w = 2 with
            // x = y = z = 0 is first brought to w = 1. A length near zero gives no direction to
            // scale, and the identity stays.
            const double norm = std::sqrt(w * w + x * x + y * y + z * z);
            if (norm > 1e-12) {
                w /= norm;
                x /= norm;
                y /= norm;
                z /= norm;
                // The matrix by rows. A quarter turn about z has w = z = 0.7071, which makes the
                // first row 0, -1, 0 and the second 1, 0, 0: the point (1, 0, 0) goes to (0, 1,
                // 0).
                m_matrix = {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                    {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                    {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
            }
        }
        if (const Node* translation = pose->child(QStringLiteral("translation"))) {
            m_translation = {{translation->number(QStringLiteral("x"), 0.0),
                translation->number(QStringLiteral("y"), 0.0),
                translation->number(QStringLiteral("z"), 0.0)}};
        }
    }

    geometry3D::Point place(double x, double y, double z) const
    {
        const auto& m = m_matrix;
        return geometry3D::Point(m[0][0] * x + m[0][1] * y + m[0][2] * z + m_translation[0],
            m[1][0] * x + m[1][1] * y + m[1][2] * z + m_translation[1],
            m[2][0] * x + m[2][1] * y + m[2][2] * z + m_translation[2]);
    }

private:
    std::array<std::array<double, 3>, 3> m_matrix {{{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}}};
    std::array<double, 3> m_translation {{0, 0, 0}};
};

// c runs from 0 for red to 2 for blue. Records may lie outside the limits, so the result is
// clamped: with limits 0 to 255, a value of 300 gives 1.
float channel(double value, const ScanFields& fields, int c)
{
    const double v = (value - fields.colourMinimum[size_t(c)]) / fields.colourRange[size_t(c)];
    return float(qBound(0.0, v, 1.0));
}

} // namespace

// One faulty scan fails the whole import, even when the scans before it were read. The status is
// -1 for a fault and -2 for a cancel; on success finish sets it.
domainLaserScan::Model* readFileE57(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress)
{
    ReaderFrame frame(fileName, options, progress);
    frame.createModel(QStringLiteral("{%1}"), QString());
    frame.message(trLaserScan("Reading Laser Scan Data from file [%1] ...").arg(fileName));
    // The faults found below and the caught exceptions leave through here, so message, discard and
    // status stay together.
    const auto failed = [&](const QString& message) -> domainLaserScan::Model* {
        frame.message(message);
        frame.discard();
        status = -1;
        return nullptr;
    };
    // What the readers below throw (an allocation the file asks for that the machine cannot
    // give) ends the import like a damaged file.
    try {
        // Must outlive the readers of the scans, which keep a reference to it and leave their
        // error text in it.
        e57::ImageFile file;
        if (!file.open(fileName))
            return failed(trLaserScan("E57 SDK exception: %1").arg(file.errorString()));
        const Node* data3D = file.root()->child(QStringLiteral("data3D"));
        if (!data3D)
            return failed(trLaserScan("No 3D data found."));
        if (data3D->type != QLatin1String("Vector"))
            return failed(trLaserScan("Invalid 3D data node."));

        // Declared outside the loop, so the pointers given to bind stay valid for as long as each
        // reader lives.
        std::array<std::array<double, CompressedVectorReader::blockSize>, 7> buffers;
        const size_t scanCount = data3D->children.size();
        if (scanCount == 0)
            return failed(trLaserScan("The file holds no scans."));
        for (size_t s = 0; s < scanCount; ++s) {
            const Node& scan = *data3D->children[s];
            frame.message(trLaserScan("Reading Laser Scan %1/%2 ...").arg(s + 1).arg(scanCount));
            const Node* points = scan.child(QStringLiteral("points"));
            if (!points)
                return failed(trLaserScan("E57 SDK exception: %1")
                                  .arg(trLaserScan("Scan %1 has no points.").arg(s + 1)));
            CompressedVectorReader reader(file, *points);
            if (!reader.isValid())
                return failed(trLaserScan("E57 SDK exception: %1").arg(file.errorString()));
            // Clears what the previous scan left, since a scan fills only the buffers of the
            // fields it has.
            for (auto& buffer : buffers)
                buffer.fill(0.0);
            const ScanFields fields = chooseFields(scan, reader);
            if (!fields.located) {
                frame.message(
                    trLaserScan("Scan %1 has neither cartesian nor spherical coordinates: "
                                "its %2 points are left out.")
                        .arg(s + 1)
                        .arg(reader.recordCount()));
                // Such a scan is no fault: its records are not read, and the next scan goes on.
                continue;
            }
            const ScanPose pose(scan);
            // Slot f feeds buffer f; the point loop relies on this pairing.
            for (size_t f = 0; f < fields.index.size(); ++f) {
                if (fields.index[f] >= 0)
                    reader.bind(fields.index[f], buffers[f].data());
            }
            // The count is the file's word: room is made for no more points than it has bytes.
            const qint64 fileSize = QFileInfo(fileName).size();
            // The minimum is taken unsigned before the cast, so a declared count beyond the signed
            // range cannot turn negative: 2^63 records in a file of 5000 bytes become 5000.
            if (const auto points = basic::fileCount(
                    qint64(qMin<quint64>(reader.recordCount(), quint64(fileSize))), fileSize))
                frame.reservePoints(*points);
            const double total = double(qMax<quint64>(1, reader.recordCount()));
            // Counts the records of this scan only, so both the index given to keeps and the
            // progress start again with each scan.
            qint64 record = 0;
            for (;;) {
                // A block may be shorter than blockSize; only a count of 0 ends the scan.
                const int count = reader.read();
                if (count < 0)
                    return failed(trLaserScan("E57 SDK exception: %1").arg(file.errorString()));
                if (count == 0)
                    break;
                for (int i = 0; i < count; ++i, ++record) {
                    // record also advances for a record passed over, since it numbers what is
                    // stored and not what is kept.
                    if (!frame.keeps(record)) {
                        frame.passOver();
                        continue;
                    }
                    double x = buffers[0][size_t(i)];
                    double y = buffers[1][size_t(i)];
                    double z = buffers[2][size_t(i)];
                    if (fields.spherical) {
                        // Copied first because x and y are overwritten while range and azimuth are
                        // still needed. Angles are in radians, the elevation rising from the xy
                        // plane: range 2 at elevation pi/2 gives about (0, 0, 2).
                        const double r = x;
                        const double azimuth = y;
                        const double elevation = z;
                        x = r * std::cos(elevation) * std::cos(azimuth);
                        y = r * std::cos(elevation) * std::sin(azimuth);
                        z = r * std::sin(elevation);
                    }
                    // Stays black when the scan has neither colours nor intensities.
                    basic::Color3 colour(0.0f, 0.0f, 0.0f);
                    if (fields.coloured) {
                        colour = basic::Color3(channel(buffers[3][size_t(i)], fields, 0),
                            channel(buffers[4][size_t(i)], fields, 1),
                            channel(buffers[5][size_t(i)], fields, 2));
                    } else if (fields.intensities) {
                        const float grey = float(qBound(0.0,
                            (buffers[IntensityField][size_t(i)] - fields.intensityMinimum)
                                / fields.intensityRange,
                            1.0));
                        colour = basic::Color3(grey, grey, grey);
                    }
                    frame.addPoint(pose.place(x, y, z), colour);
                }
                frame.setFraction(double(record) / total);
                // Asked once per block, so a cancel takes effect after at most 1024 further
                // records.
                if (frame.isCanceled()) {
                    frame.discard();
                    status = -2;
                    return nullptr;
                }
            }
        }
        return frame.finish(status);
    } catch (const std::exception& e) {
        return failed(trLaserScan("std::exception: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        return failed(trLaserScan("Unknown exception."));
    }
}

} // namespace datamodelLaserScan

// The C linkage keeps the exported name unmangled, so it can be looked up by name. Such a caller
// is not checked by the compiler when the parameters change.
extern "C" Q_DECL_EXPORT domainLaserScan::Model* velmarReadFileE57(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress)
{
    return datamodelLaserScan::readFileE57(fileName, options, status, progress);
}
