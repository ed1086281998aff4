#include "triangletests.h"

#include "ray.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace geometry3D {

namespace {

// The fixed tolerance of coplanarity, crossings, merging and overlap.
constexpr double fixedTol = 1e-5;
constexpr double rayEps = 1e-5;

Point widened(const Normal& n)
{
    return Point(n.x, n.y, n.z);
}

struct CornerProjection
{
    bool allHit = true;
    bool straddles = false;
};

// Projects the corners of `from` along n, the unit normal of `onto`, onto that triangle. Each
// corner is cast towards the plane from the side it lies on, so that the distance does not
// depend on which way `onto` is wound. A hit closer than best takes its place.
CornerProjection projectCorners(const Point* from, const Point* onto, const Point& n, double& best,
    Point& nearFrom, Point& nearOnto)
{
    CornerProjection result;
    bool above = false;
    bool below = false;
    for (int i = 0; i < 3; ++i) {
        const double side = n.dot(from[i] - onto[0]);
        above = above || side > 0.0;
        below = below || side < 0.0;
        const Point direction = side < 0.0 ? n : n * -1.0;
        double t = 0.0, u = 0.0, v = 0.0;
        if (!intersectRayTriangle(from[i], direction, onto[0], onto[1], onto[2], t, u, v, rayEps)) {
            result.allHit = false;
            continue;
        }
        if (t < best) {
            best = t;
            nearFrom = from[i];
            nearOnto = from[i] + direction * t;
        }
    }
    result.straddles = above && below;
    return result;
}

// The first point where an edge of `from` running from one side of triangle `onto` (unit normal
// n) to the other passes through it; false when none does.
bool edgeThroughTriangle(const Point* from, const Point* onto, const Point& n, Point& crossing)
{
    for (int i = 0; i < 3; ++i) {
        const Point& start = from[i];
        const Point& end = from[(i + 1) % 3];
        if (n.dot(start - onto[0]) * n.dot(end - onto[0]) >= 0.0)
            continue;
        const Point edge = end - start;
        double t = 0.0, u = 0.0, v = 0.0;
        if (intersectRayTriangle(start, edge, onto[0], onto[1], onto[2], t, u, v, 0.0)
            && t <= 1.0) {
            crossing = start + edge * t;
            return true;
        }
    }
    return false;
}

bool allBeyond(const double* d, double tol)
{
    return (d[0] > tol && d[1] > tol && d[2] > tol) || (d[0] < -tol && d[1] < -tol && d[2] < -tol);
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
    const Point nA = widened(triangleNormal(a0, a1, a2));
    const Point nB = widened(triangleNormal(b0, b1, b2));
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
    for (int i = 0; i < 3; ++i)
        dA[i] = nB.dot(pa[i]) - nB.dot(pb[0]);

    if (coplanarTest && nA.dot(nB) > 0.0 && std::fabs(dA[0]) < fixedTol
        && std::fabs(dA[1]) < fixedTol && std::fabs(dA[2]) < fixedTol) {
        for (int i = 0; i < 3; ++i) {
            if (isInTrianglePrism(pa[i], b, tol) || isInTrianglePrism(pb[i], a, tol))
                return true;
        }
    }

    if (allBeyond(dA, tol))
        return false;

    // The crossings of A's edges with B's plane. The offset along the edge is taken in single
    // precision, as the clash results stored so far were computed.
    QVector<Point> crossingsA;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (dA[i] * dA[j] > fixedTol)
            continue;
        const double s = -dA[i] / (dA[j] - dA[i]);
        if (!(s > 0.0 && s < 1.0))
            continue;
        const float fs = float(s);
        const Point offset(fs * (float(pa[j].x) - float(pa[i].x)),
            fs * (float(pa[j].y) - float(pa[i].y)), fs * (float(pa[j].z) - float(pa[i].z)));
        const Point p = pa[i] + offset;
        if (findPoint(crossingsA, p, fixedTol) < 0)
            crossingsA.append(p);
    }
    if (crossingsA.size() < 2)
        return false;

    double dB[3];
    for (int j = 0; j < 3; ++j)
        dB[j] = nA.dot(pb[j]) - nA.dot(pa[0]);
    if (allBeyond(dB, tol))
        return false;

    QVector<Point> crossingsB;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (dB[i] * dB[j] > fixedTol)
            continue;
        const double s = -dB[i] / (dB[j] - dB[i]);
        if (!(s > 0.0 && s < 1.0))
            continue;
        const Point p = pb[i] + (pb[j] - pb[i]) * s;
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
