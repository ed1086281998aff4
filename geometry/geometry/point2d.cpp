/*
 * Moves plan points through variant maps and data streams, and tests them against boxes and convex
 * rings. The box tests include their bounds, and the ring test uses one of them to decide points
 * close to an edge's line.
 */
#include "point2d.h"

#include <geometry/box2d.h>
#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>

#include <QDataStream>

#include <algorithm>

namespace geometry2D {

QVariantMap Point::toVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("x"), x);
    map.insert(QStringLiteral("y"), y);
    return map;
}

bool Point::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    // Working on a copy keeps the point whole: a valid "x" followed by a refused "y" changes
    // neither, and an absent key keeps its present value.
    Point read = *this;
    const QString keys[2] = {QStringLiteral("x"), QStringLiteral("y")};
    double* coordinates[2] = {&read.x, &read.y};
    for (int i = 0; i < 2; ++i) {
        const auto it = map.constFind(keys[i]);
        if (it == map.constEnd())
            continue;
        if (!geometry3D::readSiteValue(*it, *coordinates[i]))
            return false;
        found = true;
    }
    *this = read;
    return found;
}

bool Point::isInBox(const BoundingBox& box, double tol) const
{
    return x >= box.minX - tol && x <= box.maxX + tol && y >= box.minY - tol && y <= box.maxY + tol;
}

bool Point::isInSegmentBox(const Point& a, const Point& b, double tol) const
{
    // min and max let a and b be opposite corners in either order.
    return x >= std::min(a.x, b.x) - tol && x <= std::max(a.x, b.x) + tol
        && y >= std::min(a.y, b.y) - tol && y <= std::max(a.y, b.y) + tol;
}

int Point::classifyInConvexPolygon(const QList<Point*>& ring, double tol) const
{
    const int n = ring.size();
    if (n < 3)
        return -1;
    for (int i = 0; i < n; ++i) {
        const Point& q = *ring.at(i);
        const Point& r = *ring.at((i + 1) % n);
        // A doubled area, so tol here is distance times edge length: on an edge of length 10, tol
        // 0.01 reaches only 0.001 from the line.
        const double v = orientation(q, r);
        if (std::fabs(v) < tol)
            return isInSegmentBox(q, r, tol) ? 0 : -1;
        // A clockwise ring ends here for its inner points as well.
        if (v < 0.0)
            return -1;
    }
    return 1;
}

QDataStream& operator<<(QDataStream& stream, const Point& point)
{
    return stream << point.x << point.y;
}

QDataStream& operator>>(QDataStream& stream, Point& point)
{
    // Must read in the order operator<< writes, x before y.
    basic::readPlainValues(stream, point.x, point.y);
    return stream;
}

} // namespace geometry2D
