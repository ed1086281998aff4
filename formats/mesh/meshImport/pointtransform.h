#pragma once

#include <geometry/point3d.h>

namespace domainBim {
class ImportOptions;
} // namespace domainBim

namespace datamodelMesh {

// The placement of an imported point by the import options, in this order: the axis selectors
// (axisIndex: 0 x, 1 y, 2 z, -1 -x, -2 -y, -3 -z for the model's x, y and z; 0, 1, 2 leaves
// the point as it is), the scale, minus the offset, then the rotation about Z around the
// rotation point (none while the angle is 0). A selector outside -3 to 2 takes the model's own
// axis.
geometry3D::Point transformPoint(const domainBim::ImportOptions& options, geometry3D::Point point);

// The same without the axis selectors (the 3DS reader places its points this way).
geometry3D::Point transformPointKeepAxes(
    const domainBim::ImportOptions& options, geometry3D::Point point);

// The point's coordinates picked by three selectors as above.
geometry3D::Point reorderAxes(const geometry3D::Point& point, int x, int y, int z);

} // namespace datamodelMesh
