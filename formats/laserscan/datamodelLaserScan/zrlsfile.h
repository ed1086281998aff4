#pragma once

#include <QString>

class QDataStream;

namespace basic {
class IProgress;
}
namespace domainLaserScan {
class Model;
}

namespace datamodelLaserScan {

// The native point-cloud file: one data stream of Qt 4.8 (big-endian doubles) with the format
// number 1, the identifiers of model, scan container and cloud, creator, application, format
// name, creation time, format version and source file name, then the point count and six
// doubles x, y, z, r, g, b per point. The reader also takes the stream compressed by qCompress.

// The header and every point of the model's cloud.
void writeModelToZRLS(
    domainLaserScan::Model* model, QDataStream& stream, basic::IProgress* progress);
// Fields 1 to 10 of the header.
void writeHeaderZRLS(QDataStream& stream, const domainLaserScan::Model* model);

// The model of the file, complete with meshes and box; null, with a message, when the file
// cannot be opened, its header is not one of this format, or it ends before its last point.
domainLaserScan::Model* importFileZRLS(const QString& fileName, basic::IProgress* progress);
// Reads the header and makes the model with its scan container and empty cloud; null when the
// format number is not 1 or the header is cut short.
domainLaserScan::Model* readHeaderZRLS(QDataStream& stream);

} // namespace datamodelLaserScan
