#pragma once

#include <geometry/box2d.h>
#include <geometry/point2d.h>

#include <QList>

namespace geometry2D {

// A straight segment in plan from a to b.
class LineSegment
{
public:
    LineSegment() = default;
    LineSegment(const Point& a, const Point& b)
        : a(a)
        , b(b)
    {
    }

    // Direction of a->b in [0, 2 pi), counter-clockwise from the x axis. A segment with
    // |dx| < 1e-8 points straight up (pi / 2) or, also when it has no length, down (3 pi / 2).
    double angle() const;
    double angleDegrees() const;
    BoundingBox boundingBox() const;
    // Whether the two segments meet, end points included, with the fixed tolerance 1e-8; out
    // receives the meeting point. Collinear segments meet only when the other lies within
    // this one; out is then the other's first end point.
    bool intersects(const LineSegment& other, Point& out) const;

    Point a;
    Point b;
};

// Index of the first point within tol of p (bound included), -1 when none.
int findPoint(const QList<Point*>& points, const Point& p, double tol);
// Componentwise minimum and maximum.
Point minPoint(const Point& a, const Point& b);
Point maxPoint(const Point& a, const Point& b);
// Signed area, positive for counter-clockwise corners.
inline double triangleArea(const Point& a, const Point& b, const Point& c)
{
    return ((b.y - c.y) * a.x + (c.y - a.y) * b.x + (a.y - b.y) * c.x) * 0.5;
}
// Signed distance of p from the infinite line a->b, positive on its left; NaN for a == b.
double distanceToLine(const Point& p, const Point& a, const Point& b);

// True only when the segments p-q and e1-e2 cross properly: each separates the other's end
// points strictly. Touching at an end point, collinear overlap and parallels give false.
bool segmentsCross(const Point& p, const Point& q, const Point& e1, const Point& e2);
// 1 when p lies in the triangle a, b, c (either turning sense) or within tol of it, else 0.
// tol is compared with doubled areas; with tol 0 the edges are outside. A point strictly
// inside gives 1; otherwise a point whose doubled area against exactly one of the sides a-c and
// a-b, as given, is below -tol gives 0, so that the tolerance widens those two sides of a
// counter-clockwise triangle but not of a clockwise one.
int pointInTriangle(const Point& p, const Point& a, const Point& b, const Point& c, double tol);
// Intersection of the infinite lines p1-p2 and p3-p4 into out. False when either line is
// shorter than tol or the lines are parallel within tol (compared with the determinant).
bool intersectLines(
    const Point& p1, const Point& p2, const Point& p3, const Point& p4, Point& out, double tol);
// As intersectLines, and the meeting point must lie in both segments' boxes grown by tol;
// out is written whenever the lines meet.
bool intersectSegments(
    const Point& p1, const Point& p2, const Point& p3, const Point& p4, Point& out, double tol);
// Inserts p after the first edge of a convex ring that it lies outside of, the turning sense
// taken from the ring's first three points; a point inside every edge is not added. Rings of
// fewer than two points take p as it comes. The ring does not own its points. Returns the
// number of points afterwards.
int insertIntoConvexRing(QList<Point*>& ring, Point* p);

} // namespace geometry2D
