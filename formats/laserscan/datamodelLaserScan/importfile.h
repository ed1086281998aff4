#pragma once

#include <QString>

namespace basic {
class IProgress;
}
namespace domainBim {
class ImportOptions;
}
namespace domainLaserScan {
class Model;
}

namespace datamodelLaserScan {

// Every reader returns the model (the caller's) or null, and leaves a status: 1 read, -1 the
// file could not be opened, its header not read, it is damaged or it holds no point, -2
// cancelled, -3 not the expected type of file; 0 when it set none. The progress may be null.

// Chooses the reader by the file's suffix, in any case: "txt" and "xyz", "pts", "ply", "e57".
// Status 0 first; another suffix gives "Import failed, wrong file format." and null.
domainLaserScan::Model* importFile(const QString& fileName, const domainBim::ImportOptions& options,
    int& status, basic::IProgress* progress);

// Lines of points separated by the options' column separator (by blanks when the lines do not
// hold that separator), whose columns are decided from the lines themselves (TextColumns):
// x y z (grey), x y z intensity, x y z r g b, x y z r g b a, id x y z r g b, x y z i r g b, with
// colours of 0 to 255 or fractions. The messages say how each number of values was read and
// how many lines held no point. A file without points, and one whose last line has no line end
// and fewer fields than the line before it or than a point (cut off), fail with a message.
domainLaserScan::Model* importFileXYZ(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress);
// Blank-separated lines of x y z intensity, x y z r g b or x y z intensity r g b (further fields
// not read), colours also written with decimals, after an optional line with the point count. A
// file that ends before the points its last count line announces, one cut off inside its last
// line (as for importFileXYZ) and one without points fail with a message naming what is missing;
// the lines that hold no point are counted in a message.
domainLaserScan::Model* importFilePTS(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress);

// Every scan of the file's "/data3D" vector, with cartesian or else spherical coordinates, goes
// into the one cloud, placed by the scan's pose (rotation quaternion, then translation). Points
// take the scan's colours, else its intensities as grey, else black. A damaged file (signature,
// checksum, XML, packets) fails with "E57 SDK exception: %1"; a file without scans or points
// fails too, and a scan without coordinates is left out with a message.
domainLaserScan::Model* importFileE57(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress);

} // namespace datamodelLaserScan
