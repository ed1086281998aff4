/*
 * Measures chains and rings of points in plan and converts lines and rectangles to and from
 * variant maps. The ring methods pair point i with point (i + 1) % n, which supplies the closing
 * edge that the point list leaves implied. Nothing is cached, so each result reflects the points
 * as they are at the call. Line and Rectangle go through the same two helpers and therefore share
 * one map form.
 */
#include "polygon2d.h"

#include <geometry/planetests.h>
#include <geometry/sitelimits.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace geometry2D {

namespace {

QVariantMap twoPointMap(const Point& p1, const Point& p2, const QStringList& excludeKeys)
{
    QVariantMap map;
    map.insert(QStringLiteral("x1"), p1.x);
    map.insert(QStringLiteral("y1"), p1.y);
    map.insert(QStringLiteral("x2"), p2.x);
    map.insert(QStringLiteral("y2"), p2.y);
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool readTwoPoints(const QVariantMap& map, Point& p1, Point& p2)
{
    const QString keys[4]
        = {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2")};
    // All four values are collected before p1 and p2 are touched, so a missing or rejected key
    // leaves both as they were.
    double values[4];
    for (int i = 0; i < 4; ++i) {
        const auto it = map.constFind(keys[i]);
        if (it == map.constEnd() || !geometry3D::readSiteValue(*it, values[i]))
            return false;
    }
    p1 = Point(values[0], values[1]);
    p2 = Point(values[2], values[3]);
    return true;
}

// Distance from p to the segment a-b: to the nearer end where the foot of the perpendicular
// falls outside it.
double segmentDistance(const Point& p, const Point& a, const Point& b)
{
    const Point ab = b - a;
    const double squaredLength = ab.x * ab.x + ab.y * ab.y;
    // A repeated point gives an edge of zero length, for which the division below would be 0 / 0.
    if (squaredLength == 0.0)
        return p.distance(a);
    // For a = (0, 0), b = (4, 0) and p = (7, 4), 28 / 16 = 1.75 is clamped to 1, so the distance
    // is measured to b and is 5.
    const double t
        = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / squaredLength, 0.0, 1.0);
    return p.distance(a + ab * t);
}

} // namespace

double Polyline::length() const
{
    double sum = 0.0;
    for (int i = 1; i < points.size(); ++i)
        sum += points.at(i - 1).distance(points.at(i));
    return sum;
}

bool Polyline::isClosed() const
{
    return points.size() >= 4 && points.first().isNear(points.last(), 1e-5);
}

double Polygon::perimeter() const
{
    // The qualified call is needed: the virtual length() of a polygon returns perimeter() and
    // would recurse without end.
    double sum = Polyline::length();
    if (points.size() >= 3)
        sum += points.last().distance(points.first());
    return sum;
}

bool Polygon::isValid() const
{
    return points.size() > 2;
}

double Polygon::area() const
{
    const int n = points.size();
    if (n < 3)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const Point& p = points.at(i);
        const Point& q = points.at((i + 1) % n);
        // Twice the signed area between the edge and the x axis. The unit square (0, 0), (1, 0),
        // (1, 1), (0, 1) gets 2 from its top edge and 0 from the others, so its area is 1.
        sum += (p.x - q.x) * (p.y + q.y);
    }
    return sum / 2.0;
}

Point Polygon::centroid() const
{
    const int n = points.size();
    double twiceArea = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    for (int i = 0; i < n; ++i) {
        const Point& p = points.at(i);
        const Point& q = points.at((i + 1) % n);
        const double d = p.x * q.y - q.x * p.y;
        twiceArea += d;
        sx += (p.x + q.x) * d;
        sy += (p.y + q.y) * d;
    }
    // Both sums and twiceArea change sign with the turning sense, so the quotients do not.
    const double sixArea = 3.0 * twiceArea;
    return Point(sx / sixArea, sy / sixArea);
}

bool Polygon::contains(const Point& p) const
{
    const BoundingBox box = boundingBox();
    if (p.x < box.minX || p.x > box.maxX || p.y < box.minY || p.y > box.maxY)
        return false;
    const LineSegment ray(p, Point(box.maxX + 1.0, p.y));
    const int n = points.size();
    int hits = 0;
    Point at;
    for (int j = 0; j < n; ++j) {
        if (ray.intersects(LineSegment(points.at(j), points.at((j + 1) % n)), at))
            ++hits;
    }
    return hits % 2 == 1;
}

double Polygon::distance(const Point& p) const
{
    const int n = points.size();
    double result = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i)
        result = std::min(result, segmentDistance(p, points.at(i), points.at((i + 1) % n)));
    return result;
}

BoundingBox Polygon::boundingBox() const
{
    BoundingBox box;
    for (const Point& p : points)
        box.extend(p);
    return box;
}

QVariantMap Line::toVariantMap(const QStringList& excludeKeys) const
{
    return twoPointMap(p1, p2, excludeKeys);
}

bool Line::fromVariantMap(const QVariantMap& map)
{
    return readTwoPoints(map, p1, p2);
}

QVariantMap Rectangle::toVariantMap(const QStringList& excludeKeys) const
{
    return twoPointMap(p1, p2, excludeKeys);
}

bool Rectangle::fromVariantMap(const QVariantMap& map)
{
    return readTwoPoints(map, p1, p2);
}

} // namespace geometry2D
