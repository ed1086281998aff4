#pragma once

#include <geometry/point3d.h>

#include <cmath>

namespace geometry3D {

// No real site reaches this far from the origin on any axis, in any length unit a file uses:
// national grid coordinates in millimetres stay below it. A coordinate, size or scale that
// takes a model further, or that is no number, comes from a damaged or forged file.
constexpr double maxSiteCoordinate = 1e10;

// Whether the value is a number within the site limit (NaN is not).
inline bool withinSite(double value)
{
    return std::fabs(value) <= maxSiteCoordinate;
}

inline bool withinSite(const Point& p)
{
    return withinSite(p.x) && withinSite(p.y) && withinSite(p.z);
}

} // namespace geometry3D
