#include "elementtests.h"

#include "surface.h"

#include <basic/errorcode.h>

#include <geometry/ray.h>
#include <geometry/triangletests.h>

#include <QCoreApplication>
#include <QSet>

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

quint64 edgeKey(quint32 a, quint32 b)
{
    return a < b ? (quint64(a) << 32) | b : (quint64(b) << 32) | a;
}

// Counts a ray crossing once per corner or edge, however many triangles share it.
class CrossingCounter
{
public:
    void addInterior() { ++m_count; }
    void addCorner(quint32 vertex)
    {
        if (!m_corners.contains(vertex)) {
            m_corners.insert(vertex);
            ++m_count;
        }
    }
    void addEdge(quint32 a, quint32 b)
    {
        const quint64 key = edgeKey(a, b);
        if (!m_edges.contains(key)) {
            m_edges.insert(key);
            ++m_count;
        }
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
    QSet<quint32> m_corners;
    QSet<quint64> m_edges;
};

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
        const geometry3D::Normal& na = a.getTriangleNormals().at(int(ia));
        for (const geometry3D::TriangleIndex ib : trianglesB) {
            const geometry3D::triangle tb = triangleOf(b, ib);
            const geometry3D::Normal& nb = b.getTriangleNormals().at(int(ib));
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
    const geometry3D::BoundingBox& box = surface->getBoundingBox();
    const geometry3D::Point target(box.maxX + 1.0, box.maxY + 1.0, box.maxZ + 1.0);
    const geometry3D::Point direction = target - point;
    const double onDistance = std::abs(tolerance);
    const double low = -rayEpsilon;
    const double high = 1.0 + rayEpsilon;
    const auto near = [](double value, double to) { return std::abs(value - to) < rayEpsilon; };

    CrossingCounter crossings;
    for (int i = 0; i < surface->getTriangleCount(); ++i) {
        const Surface::Triangle& corners = surface->getTriangles().at(i);
        const geometry3D::triangle t = triangleOf(*surface, geometry3D::TriangleIndex(i));
        const geometry3D::Point n = pointOf(surface->getTriangleNormals().at(i));

        if (std::abs(n.dot(point - t.a)) < onDistance) {
            double wa = 0.0;
            double wb = 0.0;
            double wc = 0.0;
            geometry3D::barycentric(point, t.a, t.b, t.c, wb, wc, wa);
            if (wa > low && wa < high && wb > low && wb < high && wc > low && wc < high)
                return 2;
        }

        double rayParameter = 0.0;
        double u = 0.0;
        double v = 0.0;
        if (!geometry3D::intersectRayTriangle(
                point, direction, t.a, t.b, t.c, rayParameter, u, v, rayEpsilon))
            continue;
        if (u > rayEpsilon && v > rayEpsilon && u + v < 0.99998) {
            crossings.addInterior();
        } else if (u < rayEpsilon) {
            if (v < rayEpsilon)
                crossings.addCorner(corners.a);
            else if (near(v, 1.0))
                crossings.addCorner(corners.c);
            else
                crossings.addEdge(corners.a, corners.c);
        } else if (near(u, 1.0) && v < rayEpsilon) {
            crossings.addCorner(corners.b);
        } else if (v < rayEpsilon) {
            crossings.addEdge(corners.a, corners.b);
        } else if (std::abs(u + v - 1.0) < 2.0 * rayEpsilon) {
            crossings.addEdge(corners.b, corners.c);
        }
    }
    return crossings.count() % 2 == 1 ? 1 : 0;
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
