#pragma once

#include <domainGeometry3D/geometrymodel.h>

#include <QString>

#include <memory>

namespace benchFiles {

// The model of copies of the IFC file at samplePath side by side (as writeTiledCopies writes
// them, into a temporary file), imported through the project's IFC import without its debug
// lines; none when the file cannot be written or imported.
std::unique_ptr<domainGeometry3D::Model> importTiledCopies(
    const QString& samplePath, int copies, double pitchX = 25.0, double pitchY = 25.0);

} // namespace benchFiles
