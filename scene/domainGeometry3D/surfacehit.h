#pragma once

#include <geometry/plane.h>
#include <geometry/point3d.h>
#include <geometry/ray.h>

namespace domainGeometry3D {

class Surface;

// Where a ray meets a surface.
struct SurfaceHit
{
    bool hit = false;
    // Model coordinates; (0, 0, 0) without hit.
    geometry3D::Point point;
    // The triangle's index in the surface's triangle list; -1 without hit.
    int triangle = -1;
};

// The nearest point where the ray meets a triangle of the surface and that the clip planes
// leave visible: a point more than 1e-5 below any plane is cut away, and a nearer hit cut away
// does not hide a farther one. tolerance is the determinant threshold of the triangle test
// (rays parallel to a triangle miss it). No hit for a null surface or one without triangles;
// null planes or a count below 1 clip nothing.
SurfaceHit intersectSurfaceClipped(const Surface* surface, const geometry3D::Ray& ray,
    const geometry3D::Plane* planes, int planeCount, double tolerance);

} // namespace domainGeometry3D
