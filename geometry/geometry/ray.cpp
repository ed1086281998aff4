/*
 * Answers geometric queries in space: the point at a ray parameter, a ray's hit on a triangle, its
 * nearest approach to a segment, and where a line crosses a plane. The triangle method only
 * unpacks corners and passes on to the free function. The extended ray caches reciprocals derived
 * from its direction, so both its constructor and its setter refresh them.
 */
#include "ray.h"

#include <cmath>
#include <limits>

namespace geometry3D {

Point Ray::pointAt(double t) const
{
    if (t <= 0.0)
        return origin;
    return origin + direction() * t;
}

bool Ray::intersectTriangle(
    const double* corners, double& t, double& u, double& v, double eps) const
{
    const Point a(corners[0], corners[1], corners[2]);
    const Point b(corners[3], corners[4], corners[5]);
    const Point c(corners[6], corners[7], corners[8]);
    return intersectRayTriangle(origin, direction(), a, b, c, t, u, v, eps);
}

void Ray::closestPointsToSegment(
    const Point& s0, const Point& s1, double& t, Point& onRay, Point& onSegment) const
{
    const Point& d1 = direction();
    const Point d2 = s1 - s0;
    const Point r = origin - s0;
    const double a = d1.dot(d1);
    const double e = d2.dot(d2);
    const double b = d1.dot(d2);
    const double c = d1.dot(r);
    const double f = d2.dot(r);
    const double den = a * e - b * b;
    // Nearest parameter between the two infinite lines, held at the ray's start; parallel lines
    // begin from 0. w depends on this clamped t, so it must follow.
    t = den == 0.0 ? 0.0 : std::max((b * f - c * e) / den, 0.0);
    double w = (b * t + f) / e;
    // Beyond an end of the segment, that end is taken and projected back onto the ray. Origin 0,
    // direction (1,0,0), s0 (4,1,0), s1 (6,3,0): t = 3 and w = -0.5 become w = 0 and t = 4.
    if (w < 0.0) {
        w = 0.0;
        t = std::max(-c / a, 0.0);
    } else if (w > 1.0) {
        w = 1.0;
        t = std::max((b - c) / a, 0.0);
    }
    onRay = origin + d1 * t;
    onSegment = s0 + d2 * w;
}

RayExtended::RayExtended(const Point& origin, const Point& direction)
    : Ray(origin, direction)
    , inverseDirection(3)
{
    updateInverseDirection();
}

void RayExtended::setDirection(const Point& direction)
{
    // Must come first, as the reciprocals are computed from m_direction.
    Ray::setDirection(direction);
    updateInverseDirection();
}

void RayExtended::updateInverseDirection()
{
    const double components[3] = {m_direction.x, m_direction.y, m_direction.z};
    for (int i = 0; i < 3; ++i) {
        const double d = components[i];
        inverseDirection[i]
            = d == 0.0 ? std::copysign(std::numeric_limits<double>::infinity(), d) : 1.0 / d;
    }
}

bool intersectRayTriangle(const Point& origin, const Point& direction, const Point& a,
    const Point& b, const Point& c, double& t, double& u, double& v, double eps)
{
    const Point e1 = b - a;
    const Point e2 = c - a;
    const Point p = direction.cross(e2);
    const double det = p.dot(e1);
    if (eps > std::fabs(det))
        return false;
    const double inv = 1.0 / det;
    const Point s = origin - a;
    u = s.dot(p) * inv;
    if (u < 0.0 || u > 1.0)
        return false;
    const Point q = s.cross(e1);
    v = direction.dot(q) * inv;
    // With u at least 0, the sum also bounds v from above.
    if (v < 0.0 || u + v > 1.0)
        return false;
    t = e2.dot(q) * inv;
    return t >= 0.0;
}

bool intersectLinePlane(const Point& planePoint, const Point& normal, const Point& a,
    const Point& b, Point& out, double tol)
{
    if (a.isEqual(b, tol))
        return false;
    const Point unit = (b - a).normalized();
    const double e = unit.dot(normal);
    // Also refuses the not-a-number direction of two equal points when tol is 0, and a zero
    // normal, which would otherwise be reported as a crossing at infinity.
    if (!(std::fabs(e) >= tol) || e == 0.0)
        return false;
    const Point m = Point::midpoint(a, b);
    // Signed distance from the midpoint along unit; the length of normal cancels in the division.
    // The crossing may lie beyond a or b.
    const double s = (planePoint - m).dot(normal) / e;
    out = m + unit * s;
    return true;
}

} // namespace geometry3D
