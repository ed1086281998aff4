#pragma once

#include <domainBim/exportoptions.h>

namespace datamodelOBJ {

// The options of the OBJ export: the shared ones (visibleOnly, currentMaterials), then the
// global coordinates, the line objects and the axis selectors of the written x, y and z (0 x,
// 1 y, 2 z, -1 -x, -2 -y, -3 -z; 0, 1, 2 writes the points as they are).
struct ExportOptions : public domainBim::ExportOptions
{
    ExportOptions() = default;
    explicit ExportOptions(const domainBim::ExportOptions& shared)
        : domainBim::ExportOptions(shared)
    {
    }

    // Moves the points by the geometry project's global point less its model point, when the
    // project's location is set.
    bool applyGlobalCoordinates = false;
    // Line objects are written too; surfaces always are.
    bool exportLines = true;
    int axisX = 0;
    int axisY = 1;
    int axisZ = 2;
};

} // namespace datamodelOBJ
