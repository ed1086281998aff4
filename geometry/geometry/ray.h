#pragma once

#include <geometry/point3d.h>
#include <geometry/vector.h>

namespace geometry3D {

// A half-line from origin along direction. The direction is kept as given (not normalised),
// so ray parameters count in units of its length.
class Ray
{
public:
    Ray() = default;
    Ray(const Point& origin, const Point& direction)
        : origin(origin)
        , m_direction(direction)
    {
    }
    Ray(const Ray& other) = default;
    Ray& operator=(const Ray& other) = default;
    virtual ~Ray() = default;

    virtual void setDirection(const Point& direction) { m_direction = direction; }
    virtual const Point& direction() const { return m_direction; }

    // origin + t direction for t > 0; the origin itself for t <= 0.
    Point pointAt(double t) const;
    // intersectRayTriangle with this ray; the corners a, b, c as nine consecutive doubles.
    bool intersectTriangle(
        const double* corners, double& t, double& u, double& v, double eps) const;
    // The mutually nearest points of the ray and the segment s0-s1 (distinct points): t the
    // ray parameter (never negative), onRay and onSegment the two points.
    void closestPointsToSegment(
        const Point& s0, const Point& s1, double& t, Point& onRay, Point& onSegment) const;

    Point origin;

protected:
    Point m_direction;
};

// A ray that also keeps the reciprocal of its direction for slab tests against axis-aligned
// boxes; a zero component gives an infinity of that zero's sign.
class RayExtended : public Ray
{
public:
    RayExtended()
        : inverseDirection(3)
    {
    }
    RayExtended(const Point& origin, const Point& direction);

    void setDirection(const Point& direction) override;
    void updateInverseDirection();

    vmp::Vector inverseDirection;
};

// Two-sided Moeller-Trumbore test of the ray origin + t direction against triangle a, b, c.
// False when |det| < eps (parallel), when the hit lies outside the triangle or when t < 0;
// edges, corners and t = 0 count. u and v (the weights of b and c) and t are written as soon
// as each is known, also on the way to false.
bool intersectRayTriangle(const Point& origin, const Point& direction, const Point& a,
    const Point& b, const Point& c, double& t, double& u, double& v, double eps);

// The crossing of the line through a and b with the plane through planePoint with the given
// normal, taken from the midpoint of a and b so that the order of a and b does not matter.
// False when a and b are within tol of each other, or when the unit line direction is
// parallel to the plane within tol.
bool intersectLinePlane(const Point& planePoint, const Point& normal, const Point& a,
    const Point& b, Point& out, double tol);

} // namespace geometry3D
