#include "elementtests.h"

#include "surface.h"

#include <basic/errorcode.h>

#include <geometry/ray.h>
#include <geometry/triangletests.h>

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace domainGeometry3D {

namespace {

// Triangles closer than this meet.
constexpr double meetingDistance = 1e-6;
// The epsilon of the ray and barycentric tests.
constexpr double rayEpsilon = 1e-5;
// With a negative tolerance, crossings shorter than this are ignored.
constexpr double shortCrossing = 0.001;

QString translated(const char* text)
{
    return QCoreApplication::translate("ElementTests", text);
}

geometry3D::triangle triangleOf(const Surface& surface, geometry3D::TriangleIndex index)
{
    const Surface::Triangle& t = surface.getTriangles().at(int(index));
    return geometry3D::triangle(
        *surface.getVertex(int(t.a)), *surface.getVertex(int(t.b)), *surface.getVertex(int(t.c)));
}

geometry3D::Point pointOf(const geometry3D::Normal& n)
{
    return geometry3D::Point(double(n.x), double(n.y), double(n.z));
}

// A mesh distance: value(pair) measures one triangle pair from its two closest points.
template <typename PairValue>
double meshDistance(
    basic::ErrorCode& status, const Surface* a, const Surface* b, PairValue pairValue)
{
    if (!a || !b) {
        status = basic::ErrorCode(-1, translated("Invalid Object"));
        return 0.0;
    }
    // Without triangles nothing was measured; the largest double is no distance.
    if (a->getTriangleCount() == 0 || b->getTriangleCount() == 0) {
        status = basic::ErrorCode(-1, translated("No triangles"));
        return 0.0;
    }
    double result = std::numeric_limits<double>::max();
    for (int i = 0; i < a->getTriangleCount(); ++i) {
        const geometry3D::triangle ta = triangleOf(*a, geometry3D::TriangleIndex(i));
        for (int j = 0; j < b->getTriangleCount(); ++j) {
            const geometry3D::triangle tb = triangleOf(*b, geometry3D::TriangleIndex(j));
            geometry3D::Point onA;
            geometry3D::Point onB;
            geometry3D::triangleDistance(ta.a, ta.b, ta.c, tb.a, tb.b, tb.c, onA, onB);
            const double value = pairValue(onA, onB);
            if (std::abs(value) < meetingDistance) {
                status = basic::ErrorCode(2, translated("Intersection"));
                return 0.0;
            }
            if (value < result)
                result = value;
        }
    }
    status = basic::ErrorCode(1, QString());
    return result;
}

// A ray from each corner of `from` against the normal of `onto` that hits `onto` within the
// tolerance: the triangles nearly touch.
bool cornerRaysHit(const geometry3D::triangle& from, const geometry3D::triangle& onto,
    const geometry3D::Normal& ontoNormal, double tolerance)
{
    const geometry3D::Point direction = pointOf(ontoNormal) * -1.0;
    for (const geometry3D::Point& corner : {from.a, from.b, from.c}) {
        double t = 0.0;
        double u = 0.0;
        double v = 0.0;
        if (geometry3D::intersectRayTriangle(
                corner, direction, onto.a, onto.b, onto.c, t, u, v, rayEpsilon)
            && t < tolerance)
            return true;
    }
    return false;
}

QVector<geometry3D::TriangleIndex> allTriangles(const Surface& surface)
{
    QVector<geometry3D::TriangleIndex> indices(surface.getTriangleCount());
    for (int i = 0; i < indices.size(); ++i)
        indices[i] = geometry3D::TriangleIndex(i);
    return indices;
}

// The parity rays run along these directions (normalised when used): off the axes and off
// the diagonals that meshes of buildings and grids have. A ray that passes a corner or a side
// of a triangle too closely to tell a crossing from a graze is cast again along the next one.
constexpr double parityDirections[][3] = {{0.5366, 0.6318, 0.5592}, {-0.4523, 0.7351, 0.5049},
    {0.6813, -0.3907, 0.6189}, {0.3149, 0.4451, -0.8383}, {-0.7071, -0.3319, 0.6245},
    {0.2209, -0.8717, -0.4373}, {-0.5927, 0.2571, -0.7633}, {0.8629, 0.4117, -0.2931}};
// Barycentric weights within this of 0, and ray parameters within this (relative to the
// triangle's size) of 0, leave a hit undecided.
constexpr double undecidedMargin = 1e-9;

enum class RayHit { Miss, Crossing, Undecided };

// Where the ray from the origin along the direction meets the triangle: through its inside,
// not at all, or too near a corner, a side or the origin to tell.
RayHit castParityRay(const geometry3D::Point& origin, const geometry3D::Point& direction,
    const geometry3D::triangle& t)
{
    const geometry3D::Point e1 = t.b - t.a;
    const geometry3D::Point e2 = t.c - t.a;
    const double area2 = e1.cross(e2).length();
    if (!(area2 > 0.0))
        return RayHit::Miss;
    const double size = std::sqrt(area2);
    const geometry3D::Point s = origin - t.a;
    const geometry3D::Point p = direction.cross(e2);
    const double det = p.dot(e1);
    if (std::abs(det) <= undecidedMargin * area2) {
        // Parallel to the triangle: undecided only when the ray runs in its plane.
        const double height = std::abs(s.dot(e1.cross(e2))) / area2;
        return height <= undecidedMargin * size ? RayHit::Undecided : RayHit::Miss;
    }
    const double u = s.dot(p) / det;
    const geometry3D::Point q = s.cross(e1);
    const double v = direction.dot(q) / det;
    const double w = 1.0 - u - v;
    const double rayParameter = e2.dot(q) / det;
    if (u < -undecidedMargin || v < -undecidedMargin || w < -undecidedMargin
        || rayParameter < -undecidedMargin * size)
        return RayHit::Miss;
    if (u <= undecidedMargin || v <= undecidedMargin || w <= undecidedMargin
        || rayParameter <= undecidedMargin * size)
        return RayHit::Undecided;
    return RayHit::Crossing;
}

} // namespace

geometry3D::BoundingBox computeTrianglesBoundingBox(
    const Surface& surface, const QVector<geometry3D::TriangleIndex>& triangles)
{
    geometry3D::BoundingBox box;
    for (const geometry3D::TriangleIndex index : triangles) {
        const geometry3D::triangle t = triangleOf(surface, index);
        box.extend(t.a);
        box.extend(t.b);
        box.extend(t.c);
    }
    return box;
}

bool isEqualGeometry(Surface* a, Surface* b, bool compareBoxes, double tolerance)
{
    if (!a || !b)
        return false;
    if (compareBoxes && !a->getBoundingBox().isEqual(b->getBoundingBox(), tolerance))
        return false;
    return std::abs(a->computeVolume() - b->computeVolume()) < tolerance
        && std::abs(a->computeArea() - b->computeArea()) < tolerance;
}

double computeDistance(basic::ErrorCode& status, const Surface* a, const Surface* b)
{
    return meshDistance(
        status, a, b, [](const geometry3D::Point& onA, const geometry3D::Point& onB) {
            return onA.distance(onB);
        });
}

double computePlanDistance(basic::ErrorCode& status, const Surface* a, const Surface* b)
{
    return meshDistance(
        status, a, b, [](const geometry3D::Point& onA, const geometry3D::Point& onB) {
            return std::hypot(onA.x - onB.x, onA.y - onB.y);
        });
}

bool intersectTriangleSets(const Surface& a, const Surface& b,
    const QVector<geometry3D::TriangleIndex>& trianglesA,
    const QVector<geometry3D::TriangleIndex>& trianglesB, const geometry3D::BoundingBox& boxA,
    const geometry3D::BoundingBox& boxB, bool checkBoxes, QList<geometry3D::Line>& segments,
    bool collectAll, bool coplanarOverlap, double tolerance)
{
    if (checkBoxes && !boxA.overlapsWithin(boxB, tolerance))
        return false;
    bool result = false;
    for (const geometry3D::TriangleIndex ia : trianglesA) {
        const geometry3D::triangle ta = triangleOf(a, ia);
        const geometry3D::Normal& na = a.triangleNormals().at(int(ia));
        for (const geometry3D::TriangleIndex ib : trianglesB) {
            const geometry3D::triangle tb = triangleOf(b, ib);
            const geometry3D::Normal& nb = b.triangleNormals().at(int(ib));
            geometry3D::Line segment;
            if (geometry3D::intersectTriangles(ta, tb, segment, tolerance, coplanarOverlap)) {
                const double length = segment.length();
                if (tolerance < 0.0 && length > 0.0 && length < shortCrossing)
                    continue;
                if (!collectAll)
                    return true;
                if (length > 0.0)
                    segments.append(segment);
                result = true;
            } else if (tolerance > 0.0
                && (cornerRaysHit(ta, tb, nb, tolerance) || cornerRaysHit(tb, ta, na, tolerance))) {
                if (!collectAll)
                    return true;
                result = true;
            }
        }
    }
    return result;
}

bool intersectSurfaces(Surface* a, Surface* b, QList<geometry3D::Line>& segments, bool collectAll,
    bool coplanarOverlap, double tolerance)
{
    if (!a || !b)
        return false;
    const geometry3D::BoundingBox boxA = a->getBoundingBox();
    const geometry3D::BoundingBox boxB = b->getBoundingBox();
    if (!boxA.overlapsWithin(boxB, tolerance))
        return false;
    return intersectTriangleSets(*a, *b, allTriangles(*a), allTriangles(*b), boxA, boxB, false,
        segments, collectAll, coplanarOverlap, tolerance);
}

int classifyPointInSurface(const geometry3D::Point& point, Surface* surface, double tolerance)
{
    if (!surface || surface->getTriangleCount() == 0)
        return 0;
    const double onDistance = std::abs(tolerance);
    const double low = -rayEpsilon;
    const double high = 1.0 + rayEpsilon;
    for (int i = 0; i < surface->getTriangleCount(); ++i) {
        const geometry3D::triangle t = triangleOf(*surface, geometry3D::TriangleIndex(i));
        const geometry3D::Point n = pointOf(surface->triangleNormals().at(i));
        if (std::abs(n.dot(point - t.a)) < onDistance) {
            double wa = 0.0;
            double wb = 0.0;
            double wc = 0.0;
            geometry3D::barycentric(point, t.a, t.b, t.c, wb, wc, wa);
            if (wa > low && wa < high && wb > low && wb < high && wc > low && wc < high)
                return 2;
        }
    }

    // The parity of the crossings of a ray that passes no corner and no side: a ray through a
    // corner or along a side could graze the surface there without crossing it, or be counted
    // by one neighbour of a side and lost by the other to rounding. Should every direction
    // pass too closely (a point on the surface, with no tolerance), the last count answers.
    int crossings = 0;
    for (const auto& components : parityDirections) {
        const geometry3D::Point direction
            = geometry3D::Point(components[0], components[1], components[2]).normalized();
        crossings = 0;
        bool decided = true;
        for (int i = 0; i < surface->getTriangleCount(); ++i) {
            switch (castParityRay(
                point, direction, triangleOf(*surface, geometry3D::TriangleIndex(i)))) {
            case RayHit::Crossing:
                ++crossings;
                break;
            case RayHit::Undecided:
                decided = false;
                break;
            case RayHit::Miss:
                break;
            }
        }
        if (decided)
            break;
    }
    return crossings % 2 == 1 ? 1 : 0;
}

bool Surface::isInside(Surface* other, bool checkBoxes, bool checkNoIntersection, double tolerance)
{
    if (!other)
        return false;
    if (checkBoxes) {
        const geometry3D::BoundingBox& own = getBoundingBox();
        const geometry3D::BoundingBox& outer = other->getBoundingBox();
        if (own.maxX > outer.maxX + tolerance || own.maxY > outer.maxY + tolerance
            || own.maxZ > outer.maxZ + tolerance || own.minX < outer.minX - tolerance
            || own.minY < outer.minY - tolerance || own.minZ < outer.minZ - tolerance)
            return false;
    }
    int code = 0;
    if (!other->isClosedShell(code)
        && (code == -1 || (code == -2 && std::abs(other->computeVolume()) < 1e-5)))
        return false;

    int onOther = 0;
    for (int i = 0; i < getVertexCount(); ++i) {
        const int position = classifyPointInSurface(*getVertex(i), other, tolerance);
        if (position == 0)
            return false;
        if (position == 2)
            ++onOther;
    }
    // Every vertex on the other surface: a point just inside the first triangle decides.
    if (onOther == getVertexCount() && getTriangleCount() > 0) {
        const geometry3D::triangle first = triangleOf(*this, 0);
        const geometry3D::Point probe
            = first.centroid() - pointOf(m_triangleNormals.at(0)) * (2.0 * tolerance);
        const int position = classifyPointInSurface(probe, other, tolerance);
        if (position == 0)
            return false;
        if (position == 2 && classifyPointInSurface(computeCentroid(), other, tolerance) == 0)
            return false;
    }
    if (!checkNoIntersection)
        return true;
    QList<geometry3D::Line> segments;
    return !intersectSurfaces(this, other, segments, false, false, -std::abs(tolerance));
}

} // namespace domainGeometry3D
