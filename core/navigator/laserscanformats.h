#pragma once

#include <QString>

class QDataStream;

namespace domainLaserScan {
class Model;
}

namespace velmarCore {

class ProjectBase;

// Connects the point-cloud readers to the project's registry as the importer "laserscan":
// "zrls" files are read as they stand, every other point-cloud file through the reader of its
// suffix with the import options. The program calls it once at start-up.
void connectLaserScanFormats(ProjectBase& project);

// Writes the laser-scan model into the native point-cloud file, whole: false, and a file that
// was there left as it was, when it cannot be written.
bool writeModelToZrls(domainLaserScan::Model* model, const QString& path);

} // namespace velmarCore
