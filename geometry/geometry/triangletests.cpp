#include "triangletests.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace geometry3D {

namespace {

// The fixed tolerance of coplanarity, crossings, merging and overlap.
constexpr double fixedTol = 1e-5;
// Corners closer to the other triangle's plane than this touch it: they neither cross it nor
// make the triangle straddle it.
constexpr double touchingDistance = 1e-5;

Point widened(const Normal& n)
{
    return Point(n.x, n.y, n.z);
}

// The unit normal in double; zero for a degenerate triangle. The float normal of a triangle
// would cast corners a ten-millionth of their distance off.
Point unitNormal(const Point& a, const Point& b, const Point& c)
{
    const Point n = (b - a).cross(c - a);
    const double length = n.length();
    return length > 0.0 ? n * (1.0 / length) : n;
}

struct CornerProjection
{
    bool allHit = true;
    bool straddles = false;
};

// Whether the foot of p in the plane of triangle t (unit normal n, from its winding) lies in
// the triangle, its edges included; height is p's signed distance from that plane. Everything
// is taken relative to the triangle's corners, so that coordinates of millions of metres keep
// the precision of the triangle's size.
bool footInTriangle(const Point& p, const Point* t, const Point& n, double height)
{
    for (int k = 0; k < 3; ++k) {
        const Point edge = t[(k + 1) % 3] - t[k];
        const Point toFoot = (p - t[k]) - n * height;
        if (edge.cross(toFoot).dot(n) < 0.0)
            return false;
    }
    return true;
}

// Projects the corners of `from` along n, the unit normal of `onto` (zero when it has no
// area), onto that triangle. A corner whose foot lies in the triangle is as far from it as
// from its plane; the nearest such foot closer than best takes its place.
CornerProjection projectCorners(const Point* from, const Point* onto, const Point& n, double& best,
    Point& nearFrom, Point& nearOnto)
{
    CornerProjection result;
    const bool hasNormal = n.squaredLength() > 0.0;
    bool above = false;
    bool below = false;
    for (int i = 0; i < 3; ++i) {
        const double side = n.dot(from[i] - onto[0]);
        above = above || side > 0.0;
        below = below || side < 0.0;
        if (!hasNormal || !footInTriangle(from[i], onto, n, side)) {
            result.allHit = false;
            continue;
        }
        const double t = std::fabs(side);
        if (t < best) {
            best = t;
            nearFrom = from[i];
            nearOnto = from[i] - n * side;
        }
    }
    result.straddles = above && below;
    return result;
}

// The first point where an edge of `from` running from one side of triangle `onto` (unit normal
// n) to the other passes through it; false when none does. The crossing is found from the
// distances of the edge's ends to the plane, and then tested in the plane: an edge that lies in
// the plane to within rounding crosses it at a point as near the plane as its ends are, so the
// answer stays within rounding of the distance wherever such an edge lies.
bool edgeThroughTriangle(const Point* from, const Point* onto, const Point& n, Point& crossing)
{
    for (int i = 0; i < 3; ++i) {
        const Point& start = from[i];
        const Point& end = from[(i + 1) % 3];
        const double dStart = n.dot(start - onto[0]);
        const double dEnd = n.dot(end - onto[0]);
        if (!((dStart > 0.0 && dEnd < 0.0) || (dStart < 0.0 && dEnd > 0.0)))
            continue;
        const double s = dStart / (dStart - dEnd);
        const Point point = start + (end - start) * s;
        if (footInTriangle(point, onto, n, n.dot(point - onto[0]))) {
            crossing = point;
            return true;
        }
    }
    return false;
}

bool allBeyond(const double* d, double tol)
{
    return (d[0] > tol && d[1] > tol && d[2] > tol) || (d[0] < -tol && d[1] < -tol && d[2] < -tol);
}

// The side of the plane through t[0], t[1], t[2] (wound as given) on which p lies: 1, -1, or
// 0 when p is within the touching distance of the plane or the sign of the orientation
// determinant is not certain in double precision; the signed distance in distance. The
// determinant is taken on the differences of the points, and its rounding error is bounded
// as for an adaptive orientation predicate, so the same four points always give the same
// side whichever triangle asks.
int sideOfPlane(const Point* t, const Point& p, double& distance)
{
    const Point u = t[0] - p;
    const Point v = t[1] - p;
    const Point w = t[2] - p;
    const double uv = u.x * v.y - v.x * u.y;
    const double vw = v.x * w.y - w.x * v.y;
    const double wu = w.x * u.y - u.x * w.y;
    const double det = u.z * vw + v.z * wu + w.z * uv;
    const double permanent = (std::fabs(u.x * v.y) + std::fabs(v.x * u.y)) * std::fabs(w.z)
        + (std::fabs(v.x * w.y) + std::fabs(w.x * v.y)) * std::fabs(u.z)
        + (std::fabs(w.x * u.y) + std::fabs(u.x * w.y)) * std::fabs(v.z);
    // Bound of the rounding error of det (7 + 56 epsilon) epsilon times the permanent.
    constexpr double errorBound = (7.0 + 56.0 * DBL_EPSILON / 2) * DBL_EPSILON / 2;
    const double area = (t[1] - t[0]).cross(t[2] - t[0]).length();
    distance = area > 0.0 ? -det / area : 0.0;
    if (std::fabs(det) <= errorBound * permanent || std::fabs(distance) <= touchingDistance)
        return 0;
    return distance > 0.0 ? 1 : -1;
}

bool straddles(const int* side)
{
    const bool above = side[0] > 0 || side[1] > 0 || side[2] > 0;
    const bool below = side[0] < 0 || side[1] < 0 || side[2] < 0;
    return above && below;
}

} // namespace

double segmentSquaredDistance(
    const Point& p1, const Point& q1, const Point& p2, const Point& q2, Point& c1, Point& c2)
{
    const Point d1 = q1 - p1;
    const Point d2 = q2 - p2;
    const Point r = p1 - p2;
    const double a = d1.dot(d1);
    const double e = d2.dot(d2);
    const double b = d1.dot(d2);
    const double c = d1.dot(r);
    const double f = d2.dot(r);
    const double den = a * e - b * b;
    double s = den == 0.0 ? 0.0 : std::clamp((b * f - c * e) / den, 0.0, 1.0);
    double w = (b * s + f) / e;
    if (w < 0.0) {
        w = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
    } else if (w > 1.0) {
        w = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * w;
    return c1.squaredDistance(c2);
}

double triangleDistance(const Point& a0, const Point& a1, const Point& a2, const Point& b0,
    const Point& b1, const Point& b2, Point& onA, Point& onB)
{
    const Point a[3] = {a0, a1, a2};
    const Point b[3] = {b0, b1, b2};
    const Point nA = unitNormal(a0, a1, a2);
    const Point nB = unitNormal(b0, b1, b2);
    double best = DBL_MAX;

    // All corners of one triangle over the other, on one side of it: the nearest corner is
    // the nearest point.
    const CornerProjection fromA = projectCorners(a, b, nB, best, onA, onB);
    if (fromA.allHit && !fromA.straddles)
        return best;
    const CornerProjection fromB = projectCorners(b, a, nA, best, onB, onA);
    if (fromB.allHit && !fromB.straddles)
        return best;

    // Triangles that cross each other have an edge of one passing through the other; neither
    // the corners nor the edge pairs would find that.
    Point crossing;
    if ((fromA.straddles && edgeThroughTriangle(a, b, nB, crossing))
        || (fromB.straddles && edgeThroughTriangle(b, a, nA, crossing))) {
        onA = crossing;
        onB = crossing;
        return 0.0;
    }

    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Point c1, c2;
            const double w = std::sqrt(
                segmentSquaredDistance(a[i], a[(i + 1) % 3], b[j], b[(j + 1) % 3], c1, c2));
            if (w < best) {
                best = w;
                onA = c1;
                onB = c2;
            }
        }
    }
    return best;
}

void barycentric(const Point& p, const Point& a, const Point& b, const Point& c, double& wb,
    double& wc, double& wa)
{
    const Point e0 = b - a;
    const Point e1 = c - a;
    const Point e2 = p - a;
    const double d00 = e0.dot(e0);
    const double d01 = e0.dot(e1);
    const double d11 = e1.dot(e1);
    const double d20 = e2.dot(e0);
    const double d21 = e2.dot(e1);
    const double den = d00 * d11 - d01 * d01;
    wb = (d11 * d20 - d01 * d21) / den;
    wc = (d00 * d21 - d01 * d20) / den;
    wa = 1.0 - wb - wc;
}

bool intersectTriangles(
    const triangle& a, const triangle& b, Line& line, double tol, bool coplanarTest)
{
    const Point pa[3] = {a.a, a.b, a.c};
    const Point pb[3] = {b.a, b.b, b.c};
    const Point nA = widened(a.normal());
    const Point nB = widened(b.normal());

    double dA[3];
    int sideA[3];
    for (int i = 0; i < 3; ++i)
        sideA[i] = sideOfPlane(pb, pa[i], dA[i]);

    if (coplanarTest && nA.dot(nB) > 0.0 && sideA[0] == 0 && sideA[1] == 0 && sideA[2] == 0) {
        for (int i = 0; i < 3; ++i) {
            if (isInTrianglePrism(pa[i], b, tol) || isInTrianglePrism(pb[i], a, tol))
                return true;
        }
    }

    if (allBeyond(dA, tol) || !straddles(sideA))
        return false;

    // The crossings of A's edges with B's plane; a corner on the plane is a crossing itself.
    QVector<Point> crossingsA;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        Point p = pa[i];
        if (sideA[i] != 0) {
            if (sideA[i] * sideA[j] >= 0)
                continue;
            p = pa[i] + (pa[j] - pa[i]) * (dA[i] / (dA[i] - dA[j]));
        }
        if (findPoint(crossingsA, p, fixedTol) < 0)
            crossingsA.append(p);
    }
    if (crossingsA.size() < 2)
        return false;

    double dB[3];
    int sideB[3];
    for (int j = 0; j < 3; ++j)
        sideB[j] = sideOfPlane(pa, pb[j], dB[j]);
    if (allBeyond(dB, tol) || !straddles(sideB))
        return false;

    QVector<Point> crossingsB;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        Point p = pb[i];
        if (sideB[i] != 0) {
            if (sideB[i] * sideB[j] >= 0)
                continue;
            p = pb[i] + (pb[j] - pb[i]) * (dB[i] / (dB[i] - dB[j]));
        }
        if (findPoint(crossingsB, p, fixedTol) < 0)
            crossingsB.append(p);
    }
    if (crossingsB.size() < 2)
        return false;

    // Both crossing segments lie on the line common to the two planes; the intersection is
    // their overlap.
    const Point& a0 = crossingsA.at(0);
    const Point& a1 = crossingsA.at(1);
    const Point& b0 = crossingsB.at(0);
    const Point& b1 = crossingsB.at(1);
    const auto inB = [&](const Point& p) { return isInSegmentBox(p, b0, b1, fixedTol); };
    const auto inA = [&](const Point& p) { return isInSegmentBox(p, a0, a1, fixedTol); };
    if (inB(a0) && inB(a1)) {
        line = Line(a0, a1);
        return true;
    }
    if (inA(b0) && inA(b1)) {
        line = Line(b0, b1);
        return true;
    }
    for (const Point* end : {&b0, &b1}) {
        if (!inA(*end))
            continue;
        const Point* partner = inB(a0) ? &a0 : (inB(a1) ? &a1 : nullptr);
        if (!partner || end->isEqual(*partner, fixedTol))
            return false;
        line = Line(*end, *partner);
        return true;
    }
    return false;
}

bool splitTriangleByPlane(
    const triangle& t, const Plane& plane, QVector<triangle>& pieces, double tol)
{
    pieces.clear();
    const Point p[3] = {t.a, t.b, t.c};
    QVector<Point> cuts;
    bool edgeCut[3] = {false, false, false};
    for (int i = 0; i < 3 && cuts.size() < 2; ++i) {
        const Point& from = p[i];
        const Point& to = p[(i + 1) % 3];
        Point q;
        if (!plane.intersectSegment(from, to, q, tol) || findPoint(cuts, q, tol) >= 0)
            continue;
        // A crossing at a corner is the corner itself.
        if (q.isEqual(from, tol)) {
            cuts.append(from);
        } else if (q.isEqual(to, tol)) {
            cuts.append(to);
        } else {
            edgeCut[i] = true;
            cuts.append(q);
        }
    }
    if (cuts.size() != 2)
        return false;

    const Point& c0 = cuts.at(0);
    const Point& c1 = cuts.at(1);
    if (edgeCut[0] && edgeCut[1])
        pieces = {triangle(c0, p[2], p[0]), triangle(c0, c1, p[2]), triangle(c0, p[1], c1)};
    else if (edgeCut[0] && edgeCut[2])
        pieces = {triangle(c0, c1, p[0]), triangle(c0, p[2], c1), triangle(c0, p[1], p[2])};
    else if (edgeCut[0])
        pieces = {triangle(c0, p[2], p[0]), triangle(c0, p[1], p[2])};
    else if (edgeCut[1] && edgeCut[2])
        pieces = {triangle(c0, p[0], p[1]), triangle(c0, c1, p[0]), triangle(c0, p[2], c1)};
    else if (edgeCut[1])
        pieces = {triangle(c1, p[0], p[1]), triangle(c1, p[2], p[0])};
    else if (edgeCut[2])
        pieces = {triangle(c1, p[0], p[1]), triangle(c1, p[1], p[2])};
    else
        return false;
    return true;
}

bool isInSegmentBox(const Point& p, const Point& q0, const Point& q1, double tol)
{
    return p.x >= std::min(q0.x, q1.x) - tol && p.x <= std::max(q0.x, q1.x) + tol
        && p.y >= std::min(q0.y, q1.y) - tol && p.y <= std::max(q0.y, q1.y) + tol
        && p.z >= std::min(q0.z, q1.z) - tol && p.z <= std::max(q0.z, q1.z) + tol;
}

bool isInTrianglePrism(const Point& p, const triangle& t, double tol)
{
    const double limit = std::max(tol, -0.0001);
    const Point q[3] = {t.a, t.b, t.c};
    const Point n = (q[1] - q[0]).cross(q[2] - q[1]);
    for (int k = 0; k < 3; ++k) {
        const Point edge = q[(k + 1) % 3] - q[k];
        const Plane side(q[k], n.cross(edge));
        if (side.signedDistance(p) < -limit)
            return false;
    }
    return true;
}

} // namespace geometry3D
