/*
 * Answers plan questions about segments, lines, triangles and convex rings, mostly from the signs
 * of cross products, which are doubled signed areas. A tolerance therefore means a length, an area
 * or a segment parameter depending on the function, and one value does not carry over between
 * them. No state is kept between calls; only insertIntoConvexRing changes the list it is given.
 */
#include "planetests.h"

#include <algorithm>
#include <cmath>

namespace geometry2D {

namespace {

constexpr double pi = 3.141592653589793;
// The fixed tolerance of the segment meeting test.
constexpr double segmentTolerance = 1e-8;

// Positive when v lies counter-clockwise of u: (1, 0) and (0, 1) give 1.
double cross(const Point& u, const Point& v)
{
    return u.x * v.y - u.y * v.x;
}

double dot(const Point& u, const Point& v)
{
    return u.x * v.x + u.y * v.y;
}

// Boxes that share only a side still touch.
bool boxesApart(const BoundingBox& a, const BoundingBox& b)
{
    return a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY;
}

} // namespace

double LineSegment::angle() const
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Keeps near-vertical segments out of the divisions below. atan covers only the right half
    // plane, so the other quadrants are shifted: direction (-1, -1) gives pi / 4 + pi, and (1, -1)
    // gives -pi / 4 + 2 pi.
    if (std::fabs(dx) < segmentTolerance)
        return dy > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    if (dx > 0.0 && dy >= 0.0)
        return std::atan(dy / dx);
    if (dx < 0.0)
        return std::atan(dy / dx) + pi;
    return std::atan(dy / dx) + 2.0 * pi;
}

double LineSegment::angleDegrees() const
{
    return angle() * 180.0 / pi;
}

BoundingBox LineSegment::boundingBox() const
{
    BoundingBox box;
    box.extend(a);
    box.extend(b);
    return box;
}

bool LineSegment::intersects(const LineSegment& other, Point& out) const
{
    const Point dA = b - a;
    const Point dB = other.b - other.a;
    if (std::hypot(dA.x, dA.y) < segmentTolerance || std::hypot(dB.x, dB.y) < segmentTolerance)
        return false;
    // This rejection is exact: the tolerance further down does not bridge a gap between the boxes.
    if (boxesApart(boundingBox(), other.boundingBox()))
        return false;

    // Solves a + l dA = other.a + m dB. For (0, 0)-(4, 0) and (1, -1)-(1, 3), f is -16 and both l
    // and m come to 0.25, so out is (1, 0).
    const Point w = other.a - a;
    const double f = dA.y * dB.x - dB.y * dA.x;
    double l = w.y * dB.x - dB.y * w.x;
    double m = 0.0;
    if (std::fabs(f) < segmentTolerance) {
        if (std::fabs(l) > segmentTolerance)
            return false;
        // Collinear: where the other segment's end points lie along this one.
        const double squaredLength = dot(dA, dA);
        // Both values now run along this segment: (0, 0)-(4, 0) with other (1, 0)-(3, 0) gives l =
        // 0.25 and m = 0.75. With the two swapped, l is -0.5 and the answer false, so the order of
        // the segments matters here.
        m = dot(other.b - a, dA) / squaredLength;
        l = dot(w, dA) / squaredLength;
    } else {
        m = (w.y * dA.x - dA.y * w.x) / f;
        l /= f;
    }
    const double low = -segmentTolerance;
    const double high = 1.0 + segmentTolerance;
    if (l < low || l > high || m < low || m > high)
        return false;
    out = a + dA * l;
    return true;
}

int findPoint(const QList<Point*>& points, const Point& p, double tol)
{
    // The first match wins even if a later point is nearer; entries must not be null.
    for (int i = 0; i < points.size(); ++i) {
        if (points.at(i)->isNear(p, tol))
            return i;
    }
    return -1;
}

Point minPoint(const Point& a, const Point& b)
{
    return Point(std::min(a.x, b.x), std::min(a.y, b.y));
}

Point maxPoint(const Point& a, const Point& b)
{
    return Point(std::max(a.x, b.x), std::max(a.y, b.y));
}

double distanceToLine(const Point& p, const Point& a, const Point& b)
{
    return ((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y)) / a.distance(b);
}

bool segmentsCross(const Point& p, const Point& q, const Point& e1, const Point& e2)
{
    // Opposite signs put e1 and e2 on different sides of p-q. For p (0, 0), q (2, 2), e1 (0, 2),
    // e2 (2, 0), s1 is -4 and s2 is 4; then c is -4 and c + s2 - s1 is 4, so the segments cross.
    const double s1 = p.orientation(q, e2);
    const double s2 = p.orientation(q, e1);
    if (!(s1 * s2 < 0.0))
        return false;
    // c + s2 - s1 is the orientation of q against e1->e2.
    const double c = e1.orientation(e2, p);
    return (c + s2 - s1) * c < 0.0;
}

int pointInTriangle(const Point& p, const Point& a, const Point& b, const Point& c, double tol)
{
    // Doubled signed areas of p against the sides a-c and a-b, and of the triangle.
    double l = cross(p - a, c - a);
    // For a (0, 0), b (4, 0), c (0, 4) and p (1, 1), l and m are 4 and d is 16. What remains, d -
    // l - m = 8, is the doubled area against b-c and must be positive too.
    double m = cross(b - a, p - a);
    double d = cross(b - a, c - a);
    const double sense = d < 0.0 ? -1.0 : 1.0;
    // A point strictly inside is inside whatever the tolerance.
    if (sense * l > 0.0 && sense * m > 0.0 && sense * d > sense * (l + m))
        return 1;
    // Beyond exactly one of the two sides as they stand is outside: the tolerance does not
    // widen a clockwise triangle's sides a-b and a-c.
    if ((l < -tol) != (m < -tol))
        return 0;
    l *= sense;
    m *= sense;
    d *= sense;
    // The slack on side b-c is 2 tol d, so it grows with the triangle, while the other two sides
    // get plain tol.
    return l > -tol && m > -tol && (2.0 * tol + 1.0) * d > l + m ? 1 : 0;
}

bool intersectLines(
    const Point& p1, const Point& p2, const Point& p3, const Point& p4, Point& out, double tol)
{
    const double tol2 = tol * tol;
    if (tol2 > p1.squaredDistance(p2) || tol2 > p3.squaredDistance(p4))
        return false;
    // Grows with both lengths and the sine of the angle between the lines, so longer lines count
    // as parallel only at smaller angles.
    const double det = (p4.x - p3.x) * (p1.y - p2.y) - (p3.y - p4.y) * (p2.x - p1.x);
    if (tol2 > std::fabs(det))
        return false;
    const double c1 = p1.x * p2.y - p2.x * p1.y;
    const double c2 = p3.x * p4.y - p4.x * p3.y;
    out.x = (c2 * (p2.x - p1.x) - c1 * (p4.x - p3.x)) / det;
    out.y = (c1 * (p3.y - p4.y) - c2 * (p1.y - p2.y)) / det;
    return true;
}

bool intersectSegments(
    const Point& p1, const Point& p2, const Point& p3, const Point& p4, Point& out, double tol)
{
    if (!intersectLines(p1, p2, p3, p4, out, tol))
        return false;
    // The point already lies on both lines, so being within a segment's box places it on that
    // segment. The boxes are built after out is written, so out must not be one of the four
    // points.
    return out.isInBox(LineSegment(p1, p2).boundingBox(), tol)
        && out.isInBox(LineSegment(p3, p4).boundingBox(), tol);
}

int insertIntoConvexRing(QList<Point*>& ring, Point* p)
{
    const int n = ring.size();
    if (n < 2) {
        ring.append(p);
        return ring.size();
    }
    // Two points have no turning sense yet, so 1 is assumed and the ring grows counter-clockwise:
    // (1, 1) added to (0, 0), (2, 0) is outside the edge back and goes last, while (1, -1) goes
    // between them. A point in line with the two is not added.
    const double sense = n >= 3 ? cross(*ring.at(2) - *ring.at(1), *ring.at(0) - *ring.at(1)) : 1.0;
    for (int i = 0; i < n; ++i) {
        const Point& q = *ring.at(i);
        const Point& r = *ring.at((i + 1) % n);
        if (cross(*p - r, q - r) * sense < 0.0) {
            ring.insert(i + 1, p);
            // Without the break, p would go in again for each further edge it lies outside of.
            break;
        }
    }
    return ring.size();
}

} // namespace geometry2D
