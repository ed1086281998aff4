/*
 * Reads the scans of an E57 file into one point cloud. For each scan the code looks up which
 * fields hold the coordinates and colours, binds them to six shared buffers, and then lets the
 * reader fill these block by block. Each record kept by the thinning is turned into a cartesian
 * point with a colour of 0 to 1 and handed to the ReaderFrame, which collects the points of all
 * scans. An error in a later scan therefore discards the points of the earlier ones too.
 */
#include "e57file.h"
#include "importfile.h"
#include "readerframe.h"

#include <basic/color.h>

#include <array>
#include <cmath>

namespace datamodelLaserScan {

namespace {

using e57::CompressedVectorReader;
using e57::Node;

// Says which reader field feeds which buffer for one scan and how its values are to be understood.
// It is built anew for each scan, since scans of one file may store different fields. An index of
// -1 means that nothing is bound.
struct ScanFields
{
    // x or range, y or azimuth, z or elevation, red, green, blue.
    std::array<int, 6> index {{-1, -1, -1, -1, -1, -1}};
    bool spherical = false;
    // True only when red, green and blue are all there; a scan with two of them gives black
    // points.
    bool coloured = false;
    // Per channel: the value of no light and the range to full light.
    std::array<double, 3> colourMinimum {{0, 0, 0}};
    // Kept above zero by readColourLimits, because channel() divides by it.
    std::array<double, 3> colourRange {{255, 255, 255}};
};

// Looks up three fields that only make sense together and stores their indices from position first
// on: 0 for coordinates, 3 for colours.
bool bindAll(const CompressedVectorReader& reader, ScanFields& fields, int first,
    const std::array<const char*, 3>& names)
{
    std::array<int, 3> found {};
    for (int i = 0; i < 3; ++i) {
        found[size_t(i)] = reader.fieldIndex(QLatin1String(names[size_t(i)]));
        if (found[size_t(i)] < 0)
            return false;
    }
    // The indices are written only once all three names are found. A failed search for cartesian
    // fields thus leaves the entries at -1 for the spherical attempt.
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
        const e57::Field& field = reader.field(fields.index[size_t(3 + c)]);
        double minimum = 0.0;
        double maximum = 255.0;
        // These limits are only the starting values: the scan's own colour limits, where present,
        // replace them below.
        if (field.kind != e57::Field::Float) {
            minimum = double(field.minimum);
            maximum = double(field.maximum);
        }
        if (limits) {
            const QString channel = QLatin1String(channels[size_t(c)]);
            // Builds names such as colorRedMinimum and colorRedMaximum, with the limit found so
            // far as the fallback.
            minimum = limits->number(QStringLiteral("color%1Minimum").arg(channel), minimum);
            maximum = limits->number(QStringLiteral("color%1Maximum").arg(channel), maximum);
        }
        // Written as a negation so that it also catches NaN, besides equal or reversed limits. A
        // scan with the limits 10 and 10 falls back to 0 and 255 instead of dividing by zero.
        if (!(maximum > minimum)) {
            minimum = 0.0;
            maximum = 255.0;
        }
        fields.colourMinimum[size_t(c)] = minimum;
        fields.colourRange[size_t(c)] = maximum - minimum;
    }
}

// Cartesian coordinates win when a scan has both kinds; the spherical fields are searched only
// after that attempt fails. The colour limits are read last, because they need the colour indices
// that bindAll has just stored.
ScanFields chooseFields(const Node& scan, const CompressedVectorReader& reader)
{
    ScanFields fields;
    if (!bindAll(reader, fields, 0, {{"cartesianX", "cartesianY", "cartesianZ"}})) {
        fields.spherical = bindAll(
            reader, fields, 0, {{"sphericalRange", "sphericalAzimuth", "sphericalElevation"}});
    }
    fields.coloured = bindAll(reader, fields, 3, {{"colorRed", "colorGreen", "colorBlue"}});
    if (fields.coloured)
        readColourLimits(scan, reader, fields);
    return fields;
}

// With the limits 0 and 65535 a value of 32768 gives about 0.5. Values outside the limits are held
// at 0 or 1.
float channel(double value, const ScanFields& fields, int c)
{
    const double v = (value - fields.colourMinimum[size_t(c)]) / fields.colourRange[size_t(c)];
    return float(qBound(0.0, v, 1.0));
}

} // namespace

domainLaserScan::Model* importFileE57(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress)
{
    ReaderFrame frame(fileName, options, progress);
    frame.createModel(QStringLiteral("{%1}"), QString());
    frame.message(trLaserScan("Reading Laser Scan Data from file [%1] ...").arg(fileName));
    // Common way out for errors once the model exists: report, discard the model, set status -1
    // and return null. The cancel below does the same with -2.
    const auto failed = [&](const QString& message) -> domainLaserScan::Model* {
        frame.message(message);
        frame.discard();
        status = -1;
        return nullptr;
    };
    e57::ImageFile file;
    if (!file.open(fileName))
        return failed(trLaserScan("E57 SDK exception: %1").arg(file.errorString()));
    const Node* data3D = file.root()->child(QStringLiteral("data3D"));
    if (!data3D)
        return failed(trLaserScan("No 3D data found."));
    if (data3D->type != QLatin1String("Vector"))
        return failed(trLaserScan("Invalid 3D data node."));

    // One array per entry of ScanFields::index, each with room for one block of records. All scans
    // share them.
    std::array<std::array<double, CompressedVectorReader::blockSize>, 6> buffers;
    const size_t scanCount = data3D->children.size();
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
        // Clears what the previous scan left in the shared buffers before new fields are bound.
        for (auto& buffer : buffers)
            buffer.fill(0.0);
        const ScanFields fields = chooseFields(scan, reader);
        for (size_t f = 0; f < fields.index.size(); ++f) {
            // Binding has to come before the first read(), which delivers its values through these
            // pointers.
            if (fields.index[f] >= 0)
                reader.bind(fields.index[f], buffers[f].data());
        }
        frame.reservePoints(qint64(reader.recordCount()));
        // At least 1, so that the fraction below has a valid divisor for an empty scan too.
        const double total = double(qMax<quint64>(1, reader.recordCount()));
        // Counts within the scan, so both the thinning and the progress fraction start again at
        // zero with each scan.
        qint64 record = 0;
        for (;;) {
            const int count = reader.read();
            if (count < 0)
                return failed(trLaserScan("E57 SDK exception: %1").arg(file.errorString()));
            if (count == 0)
                break;
            // record advances for skipped points as well, so keeps() sees the position in the scan
            // and not the number of points kept.
            for (int i = 0; i < count; ++i, ++record) {
                if (!frame.keeps(record))
                    continue;
                double x = buffers[0][size_t(i)];
                double y = buffers[1][size_t(i)];
                double z = buffers[2][size_t(i)];
                // The elevation is measured from the xy plane and both angles are in radians:
                // range 2, azimuth 0 and elevation pi/2 give (0, 0, 2). The three values are
                // copied first because x and y are overwritten while still needed.
                if (fields.spherical) {
                    const double r = x;
                    const double azimuth = y;
                    const double elevation = z;
                    x = r * std::cos(elevation) * std::cos(azimuth);
                    y = r * std::cos(elevation) * std::sin(azimuth);
                    z = r * std::sin(elevation);
                }
                basic::Color3 colour(0.0f, 0.0f, 0.0f);
                if (fields.coloured) {
                    colour = basic::Color3(channel(buffers[3][size_t(i)], fields, 0),
                        channel(buffers[4][size_t(i)], fields, 1),
                        channel(buffers[5][size_t(i)], fields, 2));
                }
                frame.addPoint(geometry3D::Point(x, y, z), colour);
            }
            frame.setFraction(double(record) / total);
            // Asked once per block rather than per point, so a cancel takes effect after the
            // current block.
            if (frame.isCanceled()) {
                frame.discard();
                status = -2;
                return nullptr;
            }
        }
    }
    return frame.finish(status);
}

} // namespace datamodelLaserScan
