#pragma once

#include <QList>
#include <QVariantMap>
#include <QtGlobal>

#include <cmath>

class QDataStream;

namespace geometry2D {

class BoundingBox;

// A point or direction in plan. Mesh vertices derive from it, hence the virtual destructor;
// it never allocates.
class Point
{
public:
    Point() = default;
    Point(double x, double y)
        : x(x)
        , y(y)
    {
    }
    Point(const Point& other) = default;
    Point& operator=(const Point& other) = default;
    virtual ~Point() = default;

    Point& operator*=(double factor)
    {
        x *= factor;
        y *= factor;
        return *this;
    }
    Point operator+(const Point& q) const { return Point(x + q.x, y + q.y); }
    Point operator-(const Point& q) const { return Point(x - q.x, y - q.y); }
    Point operator*(double factor) const { return Point(x * factor, y * factor); }
    // Exact, without tolerance: NaN is unequal to everything.
    bool operator==(const Point& q) const { return x == q.x && y == q.y; }
    bool operator!=(const Point& q) const { return !(*this == q); }

    double squaredDistance(const Point& q) const
    {
        const double dx = q.x - x;
        const double dy = q.y - y;
        return dx * dx + dy * dy;
    }
    double distance(const Point& q) const { return std::sqrt(squaredDistance(q)); }
    // Inclusive: a point exactly tol away is near.
    bool isNear(const Point& q, double tol) const { return squaredDistance(q) <= tol * tol; }
    // (b - a) x (p - a): above 0 when this point lies left of a->b, below 0 right of it.
    double orientation(const Point& a, const Point& b) const
    {
        return (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
    }
    // Inside the box grown by tol on every side, bounds included.
    bool isInBox(const BoundingBox& box, double tol) const;
    // Inside the axis box spanned by a and b grown by tol on every side, bounds included.
    bool isInSegmentBox(const Point& a, const Point& b, double tol) const;
    // Against a counter-clockwise convex ring: 1 inside, 0 on an edge (within tol), -1 outside.
    // A ring of fewer than three points has no inside.
    int classifyInConvexPolygon(const QList<Point*>& ring, double tol) const;

    // Keys "x" and "y".
    QVariantMap toVariantMap() const;
    // Sets each coordinate whose key is present; true when at least one was. A value that is no
    // number or lies beyond the site limit changes nothing and answers false.
    bool fromVariantMap(const QVariantMap& map);

    double x = 0.0;
    double y = 0.0;
};

inline double squaredDistance(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return dx * dx + dy * dy;
}

inline double distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt(squaredDistance(x1, y1, x2, y2));
}

// x then y, each as a double.
QDataStream& operator<<(QDataStream& stream, const Point& point);
QDataStream& operator>>(QDataStream& stream, Point& point);

} // namespace geometry2D

Q_DECLARE_TYPEINFO(geometry2D::Point, Q_MOVABLE_TYPE);
