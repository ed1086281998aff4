/*
 * Places imported points in the model: the axes are picked first, then transformPointKeepAxes
 * scales, shifts and turns the result about Z.
 */
#include "pointtransform.h"

#include <domainBim/importoptions.h>

namespace datamodelMesh {

namespace {

double pick(const geometry3D::Point& point, int selector, double own)
{
    switch (selector) {
    case 0:
        return point.x;
    case 1:
        return point.y;
    case 2:
        return point.z;
    case -1:
        return -point.x;
    case -2:
        return -point.y;
    case -3:
        return -point.z;
    default:
        return own;
    }
}

} // namespace

// Selectors 0, -3, 1 turn (1, 2, 3) into (1, -3, 2).
geometry3D::Point reorderAxes(const geometry3D::Point& point, int x, int y, int z)
{
    return geometry3D::Point(
        pick(point, x, point.x), pick(point, y, point.y), pick(point, z, point.z));
}

geometry3D::Point transformPointKeepAxes(
    const domainBim::ImportOptions& options, geometry3D::Point point)
{
    // The offset counts in scaled units: 12000 at scale 0.001 and offset 10 gives 2.
    point = point * options.scale - options.offset;
    if (options.rotationAngle != 0.0) {
        // Both differences are taken before point.x changes, as point.y needs the old x. The angle
        // only switches the rotation on; the stored cosine and sine do the turning.
        const double dx = point.x - options.rotationPoint.x;
        const double dy = point.y - options.rotationPoint.y;
        const double c = options.rotationCosine;
        const double s = options.rotationSine;
        point.x = dx * c - dy * s + options.rotationPoint.x;
        point.y = dx * s + dy * c + options.rotationPoint.y;
    }
    return point;
}

geometry3D::Point transformPoint(const domainBim::ImportOptions& options, geometry3D::Point point)
{
    const int* axes = options.axisIndex;
    return transformPointKeepAxes(options, reorderAxes(point, axes[0], axes[1], axes[2]));
}

} // namespace datamodelMesh
