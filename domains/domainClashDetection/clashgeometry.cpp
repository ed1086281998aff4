#include "clashgeometry.h"

#include <geometry/contact.h>
#include <geometry/triangle.h>
#include <geometry/triangletests.h>

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace domainClashDetection {

namespace {

using geometry3D::BoundingBox;
using geometry3D::Point;

// Crossings shorter than this do not count under a negative tolerance.
constexpr double ShortestCounted = 0.001;

double coordinate(const Point& p, int axis)
{
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

using Corners = std::array<Point, 3>;

// The vector scaled to unit length; false for the zero vector.
bool unitDirection(const Point& vector, Point& unit)
{
    const double length = vector.length();
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    unit = vector / length;
    return true;
}

// The unit normal of a triangle; false for a triangle without area.
bool unitNormalOf(const Corners& t, Point& normal)
{
    return unitDirection((t[1] - t[0]).cross(t[2] - t[0]), normal);
}

// The gap between the corners of two triangles along a unit direction: no point of one lies
// nearer than that to a point of the other. Along a longer direction, the gap times its length.
double gapAlong(const Point& direction, const Corners& a, const Corners& b)
{
    const auto extent = [&direction](const Corners& t) {
        const double p0 = direction.dot(t[0]);
        const double p1 = direction.dot(t[1]);
        const double p2 = direction.dot(t[2]);
        return std::make_pair(std::min({p0, p1, p2}), std::max({p0, p1, p2}));
    };
    const auto [aLow, aHigh] = extent(a);
    const auto [bLow, bHigh] = extent(b);
    return std::max(bLow - aHigh, aLow - bHigh);
}

double largestMagnitude(const BoundingBox& box)
{
    return std::max({std::abs(box.minX), std::abs(box.maxX), std::abs(box.minY),
        std::abs(box.maxY), std::abs(box.minZ), std::abs(box.maxZ)});
}

// Whether the plane of either triangle leaves the other further than `limit` from it: no point
// of one then lies that near a point of the other. Long thin triangles of tubes and sloping
// members have boxes far larger than themselves; most of their pairs whose boxes meet go this
// way. The normals are unit vectors, or null where a triangle has none or it is not to be used.
bool apartAlongNormals(const Corners& a, const Point* aNormal, const Corners& b,
    const Point* bNormal, double limit)
{
    return (aNormal && gapAlong(*aNormal, a, b) > limit)
        || (bNormal && gapAlong(*bNormal, a, b) > limit);
}

// Whether a direction across an edge of each triangle leaves them further apart than `limit`.
// With the two normals these are the directions that part any two triangles that do not meet;
// the gap along each is a bound below their distance. Thin triangles of tubes against those of
// a face fanned from one corner, whose boxes and planes come near while they do not, mostly go
// this way. The directions are not scaled to unit length: the gap and the limit are compared
// in the direction's own length.
bool apartAcrossEdges(const Corners& a, const Corners& b, double limit)
{
    const Point aEdges[3] = {a[1] - a[0], a[2] - a[1], a[0] - a[2]};
    const Point bEdges[3] = {b[1] - b[0], b[2] - b[1], b[0] - b[2]};
    const double squaredLimit = limit * limit;
    for (const Point& aEdge : aEdges) {
        for (const Point& bEdge : bEdges) {
            const Point direction = aEdge.cross(bEdge);
            const double squaredLength = direction.squaredLength();
            if (!(squaredLength > 0.0))
                continue;
            const double gap = gapAlong(direction, a, b);
            if (gap > 0.0 && gap * gap > squaredLimit * squaredLength)
                return true;
        }
    }
    return false;
}

// How far beyond a limit two triangles must lie apart to be left out: the rounding errors of
// coordinates of that magnitude.
double roundingMargin(double magnitude)
{
    return 1e-10 * magnitude;
}

struct IntervalNode
{
    double lower = 0.0;
    double upper = 0.0;
    QVector<int> own;
    int below = -1;
    int above = -1;
};

// Walks an interval tree that halves its span down to a 32nd: 6 levels.
// NOLINTNEXTLINE(misc-no-recursion)
void collectGroups(const QVector<IntervalNode>& nodes, int index, QVector<QVector<int>>& groups)
{
    if (index < 0)
        return;
    const IntervalNode& node = nodes.at(index);
    if (!node.own.isEmpty())
        groups.append(node.own);
    collectGroups(nodes, node.below, groups);
    collectGroups(nodes, node.above, groups);
}

geometry3D::triangle corners(const ClashMesh& mesh, int index)
{
    const std::array<quint32, 3>& t = mesh.triangles.at(index);
    return geometry3D::triangle(
        mesh.points.at(int(t[0])), mesh.points.at(int(t[1])), mesh.points.at(int(t[2])));
}

// The box test before the triangles: never stricter than the triangle test itself.
double bucketTolerance(const ClashTolerance& tolerance)
{
    return std::max(tolerance.eps, 0.0);
}

// Whether the two triangles cross in a way that counts; the segment in `line`. Under a
// positive tolerance a near miss counts too: triangles closer to each other than the
// tolerance, at any of their points, with the segment between the closest points.
bool trianglesClash(const geometry3D::triangle& a, const geometry3D::triangle& b,
    const ClashTolerance& tolerance, geometry3D::Line& line)
{
    if (geometry3D::intersectTriangles(a, b, line, bucketTolerance(tolerance), false))
        return tolerance.eps >= 0.0 || line.length() >= ShortestCounted;
    if (!(tolerance.eps > 0.0))
        return false;
    Point onA;
    Point onB;
    if (!(geometry3D::triangleDistance(a.a, a.b, a.c, b.a, b.b, b.c, onA, onB) <= tolerance.eps))
        return false;
    line = geometry3D::Line(onA, onB);
    return true;
}

// How many planes a bucket keeps: those of its first triangles that others share.
constexpr int PlanesKept = 8;
// Corners nearer than this to a plane, relative to the bucket's largest coordinate, count as in
// it; the spread of a plane holds how near they actually are.
constexpr double InPlane = 1e-9;

// A plane that triangles of a bucket lie in: each corner of them lies within `spread` of the
// points p with normal.dot(p) == offset (normal of unit length).
struct TrianglePlane
{
    Point normal;
    double offset = 0.0;
    double spread = 0.0;
};

} // namespace

// What the near-miss test knows of a bucket's triangles, in the order of its list: their boxes,
// their unit normals (the zero vector for one without area) and the index of their plane in
// `planes` (-1 for none); everyInAPlane when none is -1.
struct BucketPlanes
{
    BucketPlanes(const ClashMesh& mesh, const TriangleBucket& bucket);

    QVector<BoundingBox> boxes;
    QVector<Point> normals;
    QVector<int> planeOf;
    QVector<TrianglePlane> planes;
    bool everyInAPlane = false;
};

BucketPlanes::BucketPlanes(const ClashMesh& mesh, const TriangleBucket& bucket)
{
    const double near = InPlane * std::max(1.0, largestMagnitude(bucket.box));
    boxes.reserve(bucket.triangles.size());
    normals.reserve(bucket.triangles.size());
    planeOf.reserve(bucket.triangles.size());
    for (int index : bucket.triangles) {
        boxes.append(mesh.triangleBox(index));
        const geometry3D::triangle t = corners(mesh, index);
        const Corners c {t.a, t.b, t.c};
        Point normal;
        if (!unitNormalOf(c, normal))
            normal = Point(0.0, 0.0, 0.0);
        normals.append(normal);
        const auto spreadFrom = [&c](const TrianglePlane& plane) {
            return std::max({std::abs(plane.normal.dot(c[0]) - plane.offset),
                std::abs(plane.normal.dot(c[1]) - plane.offset),
                std::abs(plane.normal.dot(c[2]) - plane.offset)});
        };
        int found = -1;
        if (normal.squaredLength() > 0.0) {
            for (int k = 0; k < planes.size() && found < 0; ++k) {
                const double spread = spreadFrom(planes.at(k));
                if (spread <= near) {
                    planes[k].spread = std::max(planes.at(k).spread, spread);
                    found = k;
                }
            }
            if (found < 0 && planes.size() < PlanesKept) {
                TrianglePlane plane;
                plane.normal = normal;
                plane.offset = normal.dot(c[0]);
                plane.spread = spreadFrom(plane);
                planes.append(plane);
                found = planes.size() - 1;
            }
        }
        planeOf.append(found);
    }
    everyInAPlane = !planeOf.contains(-1);
}

namespace {

// The bucket's planes, found when first asked for and then kept with it.
std::shared_ptr<const BucketPlanes> planesOf(const ClashMesh& mesh, const TriangleBucket& bucket)
{
    std::shared_ptr<const BucketPlanes> planes = std::atomic_load(&bucket.planes);
    if (!planes) {
        planes = std::make_shared<const BucketPlanes>(mesh, bucket);
        std::atomic_store(&bucket.planes, planes);
    }
    return planes;
}

// Whether the range from low to high along the plane's normal lies further than `limit` from
// the plane's slab.
bool apartFromPlane(double low, double high, const TrianglePlane& plane, double limit)
{
    return std::max(plane.offset - plane.spread - high, low - plane.offset - plane.spread) > limit;
}

// Whether every point of the triangle lies further than `limit` from the plane's slab.
bool apartFromPlane(const Corners& a, const TrianglePlane& plane, double limit)
{
    const double p0 = plane.normal.dot(a[0]);
    const double p1 = plane.normal.dot(a[1]);
    const double p2 = plane.normal.dot(a[2]);
    return apartFromPlane(std::min({p0, p1, p2}), std::max({p0, p1, p2}), plane, limit);
}

// Whether every point of the box lies further than `limit` from the plane's slab.
bool apartFromPlane(const BoundingBox& box, const TrianglePlane& plane, double limit)
{
    const Point centre(
        (box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2, (box.minZ + box.maxZ) / 2);
    const double reach = std::abs(plane.normal.x) * (box.maxX - box.minX) / 2
        + std::abs(plane.normal.y) * (box.maxY - box.minY) / 2
        + std::abs(plane.normal.z) * (box.maxZ - box.minZ) / 2;
    const double middle = plane.normal.dot(centre);
    return apartFromPlane(middle - reach, middle + reach, plane, limit);
}

// Whether the box, or the triangle, lies that far from every plane of a bucket whose triangles
// all lie in its planes.
template <typename Shape>
bool apartFromEveryPlane(
    const Shape& shape, const BucketPlanes& bucket, double limit, bool* apart = nullptr)
{
    bool every = true;
    for (int g = 0; g < bucket.planes.size(); ++g) {
        const bool planeApart = apartFromPlane(shape, bucket.planes[g], limit);
        if (apart)
            apart[g] = planeApart;
        every = every && planeApart;
    }
    return every && bucket.everyInAPlane;
}

// The triangle pair's counted crossing: appended to the segments, and whether the search
// ends there (without cutLines).
struct Crossings
{
    bool take(const geometry3D::triangle& a, const geometry3D::triangle& b)
    {
        geometry3D::Line line;
        if (!trianglesClash(a, b, tolerance, line))
            return false;
        hit = true;
        if (!tolerance.cutLines)
            return true;
        if (segments)
            segments->append(line);
        return false;
    }

    const ClashTolerance& tolerance;
    QList<geometry3D::Line>* segments;
    bool hit = false;
};

// Triangles of two buckets under a positive tolerance. A near miss is looked for only between
// triangles that do not lie apart beyond the tolerance along either normal or across their
// edges; those would neither cross nor come that near. A triangle that lies that far from a
// plane of the other bucket is apart so from every triangle of it in that plane, and a bucket
// from a bucket whose triangles all lie in planes it is that far from.
bool bucketsNear(const ClashMesh& leftMesh, const TriangleBucket& leftBucket,
    const ClashMesh& rightMesh, const TriangleBucket& rightBucket, Crossings& crossings)
{
    const double eps = crossings.tolerance.eps;
    const std::shared_ptr<const BucketPlanes> leftPlanes = planesOf(leftMesh, leftBucket);
    const std::shared_ptr<const BucketPlanes> rightPlanes = planesOf(rightMesh, rightBucket);
    const BucketPlanes& left = *leftPlanes;
    const BucketPlanes& right = *rightPlanes;
    const double rightMagnitude = largestMagnitude(rightBucket.box);
    // The rounding errors of coordinates no larger than those of the two boxes.
    const double bucketLimit
        = eps + roundingMargin(std::max(largestMagnitude(leftBucket.box), rightMagnitude));
    if (apartFromEveryPlane(leftBucket.box, right, bucketLimit)
        || apartFromEveryPlane(rightBucket.box, left, bucketLimit))
        return false;
    // Per right triangle, the bits of the left planes it lies that far from; per left plane,
    // whether every right triangle does.
    QVarLengthArray<quint8, 256> apartFromLeftPlanes(rightBucket.triangles.size());
    bool everyApartFromLeftPlane[PlanesKept] = {};
    std::fill(everyApartFromLeftPlane, everyApartFromLeftPlane + left.planes.size(), true);
    for (int k = 0; k < rightBucket.triangles.size(); ++k) {
        const geometry3D::triangle b = corners(rightMesh, rightBucket.triangles.at(k));
        const Corners bCorners {b.a, b.b, b.c};
        quint8 bits = 0;
        for (int g = 0; g < left.planes.size(); ++g) {
            if (apartFromPlane(bCorners, left.planes.at(g), bucketLimit))
                bits |= quint8(1u << g);
            else
                everyApartFromLeftPlane[g] = false;
        }
        apartFromLeftPlanes[k] = bits;
    }
    bool apartFromRightPlanes[PlanesKept] = {};
    for (int p = 0; p < leftBucket.triangles.size(); ++p) {
        const BoundingBox& aBox = left.boxes.at(p);
        if (!aBox.overlapsWithin(rightBucket.box, eps))
            continue;
        const int leftPlane = left.planeOf.at(p);
        if (leftPlane >= 0 && everyApartFromLeftPlane[leftPlane])
            continue;
        const geometry3D::triangle a = corners(leftMesh, leftBucket.triangles.at(p));
        const Corners aCorners {a.a, a.b, a.c};
        const double aMagnitude = largestMagnitude(aBox);
        if (apartFromEveryPlane(aCorners, right,
                eps + roundingMargin(std::max(aMagnitude, rightMagnitude)), apartFromRightPlanes))
            continue;
        const Point& aNormal = left.normals.at(p);
        for (int k = 0; k < rightBucket.triangles.size(); ++k) {
            const int rightPlane = right.planeOf.at(k);
            if ((rightPlane >= 0 && apartFromRightPlanes[rightPlane])
                || (leftPlane >= 0 && (apartFromLeftPlanes[k] >> leftPlane & 1u)))
                continue;
            const BoundingBox& bBox = right.boxes.at(k);
            if (!aBox.overlapsWithin(bBox, eps))
                continue;
            const geometry3D::triangle b = corners(rightMesh, rightBucket.triangles.at(k));
            const Corners bCorners {b.a, b.b, b.c};
            const double limit = eps + roundingMargin(std::max(aMagnitude, largestMagnitude(bBox)));
            if (apartAlongNormals(aCorners, &aNormal, bCorners, &right.normals.at(k), limit)
                || apartAcrossEdges(aCorners, bCorners, limit))
                continue;
            if (crossings.take(a, b))
                return true;
        }
    }
    return crossings.hit;
}

// Triangles of two buckets; every counted crossing appended, the first ending the search
// without cutLines.
bool bucketsClash(const ClashMesh& leftMesh, const TriangleBucket& leftBucket,
    const ClashMesh& rightMesh, const TriangleBucket& rightBucket, const ClashTolerance& tolerance,
    QList<geometry3D::Line>* segments)
{
    Crossings crossings {tolerance, segments};
    if (tolerance.eps > 0.0)
        return bucketsNear(leftMesh, leftBucket, rightMesh, rightBucket, crossings);
    const double boxTolerance = bucketTolerance(tolerance);
    for (int i : leftBucket.triangles) {
        const BoundingBox aBox = leftMesh.triangleBox(i);
        if (!aBox.overlapsWithin(rightBucket.box, boxTolerance))
            continue;
        const geometry3D::triangle a = corners(leftMesh, i);
        for (int j : rightBucket.triangles) {
            if (aBox.overlapsWithin(rightMesh.triangleBox(j), boxTolerance)
                && crossings.take(a, corners(rightMesh, j)))
                return true;
        }
    }
    return crossings.hit;
}

} // namespace

bool ClashMesh::isValidTriangle(int index) const
{
    if (index < 0 || index >= triangles.size())
        return false;
    const std::array<quint32, 3>& t = triangles.at(index);
    const auto count = quint32(points.size());
    return t[0] < count && t[1] < count && t[2] < count;
}

BoundingBox ClashMesh::triangleBox(int index) const
{
    // The empty box extended by each corner, as BoundingBox::fromTriangle makes it, here where
    // the pair tests ask for it of every triangle they look at.
    BoundingBox box;
    for (quint32 corner : triangles.at(index)) {
        const Point& p = points.at(int(corner));
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.minZ = std::min(box.minZ, p.z);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
        box.maxZ = std::max(box.maxZ, p.z);
    }
    return box;
}

void splitTrianglesAlongAxis(
    const ClashMesh& mesh, const QVector<int>& triangles, int axis, QVector<QVector<int>>& groups)
{
    QVector<int> valid;
    valid.reserve(triangles.size());
    for (int index : triangles) {
        if (mesh.isValidTriangle(index))
            valid.append(index);
    }
    if (valid.isEmpty())
        return;
    double lo = std::numeric_limits<double>::max();
    double hi = -std::numeric_limits<double>::max();
    for (int index : qAsConst(valid)) {
        for (quint32 corner : mesh.triangles.at(index)) {
            const double value = coordinate(mesh.points.at(int(corner)), axis);
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
    }
    const double limit = std::min((hi - lo) / 32.0, 1.0);
    if (limit < 1e-6) {
        groups.append(valid);
        return;
    }
    QVector<IntervalNode> nodes(1);
    nodes[0].lower = lo;
    nodes[0].upper = hi;
    for (int index : qAsConst(valid)) {
        double tlo = std::numeric_limits<double>::max();
        double thi = -std::numeric_limits<double>::max();
        for (quint32 corner : mesh.triangles.at(index)) {
            const double value = coordinate(mesh.points.at(int(corner)), axis);
            tlo = std::min(tlo, value);
            thi = std::max(thi, value);
        }
        int at = 0;
        while (true) {
            const double lower = nodes.at(at).lower;
            const double upper = nodes.at(at).upper;
            if (upper - lower < limit) {
                nodes[at].own.append(index);
                break;
            }
            const double mid = (lower + upper) / 2.0;
            int next = -1;
            if (mid >= thi) {
                if (nodes.at(at).below < 0) {
                    IntervalNode child;
                    child.lower = lower;
                    child.upper = mid;
                    nodes.append(child);
                    nodes[at].below = nodes.size() - 1;
                }
                next = nodes.at(at).below;
            } else if (mid < tlo) {
                if (nodes.at(at).above < 0) {
                    IntervalNode child;
                    child.lower = mid;
                    child.upper = upper;
                    nodes.append(child);
                    nodes[at].above = nodes.size() - 1;
                }
                next = nodes.at(at).above;
            } else {
                nodes[at].own.append(index);
                break;
            }
            at = next;
        }
    }
    collectGroups(nodes, 0, groups);
}

void buildTriangleBuckets(const ClashMesh& mesh, int part, const QVector<int>& triangles,
    QVector<TriangleBucket>& buckets)
{
    if (triangles.isEmpty())
        return;
    QVector<QVector<int>> byZ;
    splitTrianglesAlongAxis(mesh, triangles, 2, byZ);
    for (const QVector<int>& zGroup : qAsConst(byZ)) {
        QVector<QVector<int>> byY;
        splitTrianglesAlongAxis(mesh, zGroup, 1, byY);
        for (const QVector<int>& yGroup : qAsConst(byY)) {
            QVector<QVector<int>> byX;
            splitTrianglesAlongAxis(mesh, yGroup, 0, byX);
            for (const QVector<int>& group : qAsConst(byX)) {
                TriangleBucket bucket;
                bucket.part = part;
                bucket.triangles = group;
                for (int index : group)
                    bucket.box.extend(mesh.triangleBox(index));
                buckets.append(bucket);
            }
        }
    }
}

PreparedGeometry prepareGeometry(const QVector<ClashMesh>& parts, const BoundingBox* box)
{
    PreparedGeometry prepared;
    prepared.parts = parts;
    for (int part = 0; part < parts.size(); ++part) {
        const ClashMesh& mesh = parts.at(part);
        QVector<int> all(mesh.triangles.size());
        std::iota(all.begin(), all.end(), 0);
        buildTriangleBuckets(mesh, part, all, prepared.buckets);
        if (!box) {
            for (const Point& p : mesh.points)
                prepared.box.extend(p);
        }
    }
    if (box)
        prepared.box = *box;
    QVector<BoundingBox> boxes;
    boxes.reserve(prepared.buckets.size());
    for (const TriangleBucket& bucket : qAsConst(prepared.buckets))
        boxes.append(bucket.box);
    prepared.bucketTree = std::make_shared<const BoxTree>(boxes);
    return prepared;
}

namespace {

const BoxTree* bucketTreeOf(const PreparedGeometry& prepared)
{
    return prepared.bucketTree && prepared.bucketTree->size() == prepared.buckets.size()
        ? prepared.bucketTree.get()
        : nullptr;
}

} // namespace

bool meshesClash(const PreparedGeometry& left, const PreparedGeometry& right,
    const ClashTolerance& tolerance, QList<geometry3D::Line>* segments)
{
    const double boxTolerance = bucketTolerance(tolerance);
    const BoxTree* leftTree = bucketTreeOf(left);
    const BoxTree* tree = bucketTreeOf(right);
    const auto test = [&](int i, int j) {
        const TriangleBucket& a = left.buckets.at(i);
        const TriangleBucket& b = right.buckets.at(j);
        return bucketsClash(
            left.parts.at(a.part), a, right.parts.at(b.part), b, tolerance, segments);
    };
    // Both trees walked together find the meeting buckets of a large left element without
    // looking at every left bucket; for a small one the plain look at each costs less than the
    // many meeting nodes of two hollow shapes inside each other. The first hit answers when
    // that is all that is asked; otherwise the pairs are tested in the order of the double
    // loop, so that the segments come in that order.
    constexpr int FewBuckets = 1024;
    if (leftTree && tree && left.buckets.size() > FewBuckets) {
        const auto meets
            = [&](int i) { return left.buckets.at(i).box.overlapsWithin(right.box, boxTolerance); };
        if (!tolerance.cutLines) {
            return leftTree->forEachOverlap(
                *tree, boxTolerance, [&](int i, int j) { return meets(i) && test(i, j); });
        }
        std::vector<std::pair<int, int>> pairs;
        leftTree->forEachOverlap(*tree, boxTolerance, [&](int i, int j) {
            if (meets(i))
                pairs.emplace_back(i, j);
            return false;
        });
        std::sort(pairs.begin(), pairs.end());
        bool hit = false;
        for (const std::pair<int, int>& pair : pairs)
            hit = test(pair.first, pair.second) || hit;
        return hit;
    }
    bool hit = false;
    QVector<int> meeting;
    for (int i = 0; i < left.buckets.size(); ++i) {
        const TriangleBucket& a = left.buckets.at(i);
        if (!a.box.overlapsWithin(right.box, boxTolerance))
            continue;
        // The tree answers the right buckets whose boxes meet, in ascending order.
        if (tree) {
            tree->query(a.box, boxTolerance, false, meeting);
        } else {
            meeting.clear();
            for (int j = 0; j < right.buckets.size(); ++j) {
                if (a.box.overlapsWithin(right.buckets.at(j).box, boxTolerance))
                    meeting.append(j);
            }
        }
        for (int j : qAsConst(meeting)) {
            if (test(i, j)) {
                hit = true;
                if (!tolerance.cutLines)
                    return true;
            }
        }
    }
    return hit;
}

bool meshesClashBruteForce(const PreparedGeometry& left, const PreparedGeometry& right,
    const ClashTolerance& tolerance, QList<geometry3D::Line>* segments)
{
    bool hit = false;
    for (const ClashMesh& a : left.parts) {
        for (int i = 0; i < a.triangles.size(); ++i) {
            if (!a.isValidTriangle(i))
                continue;
            for (const ClashMesh& b : right.parts) {
                for (int j = 0; j < b.triangles.size(); ++j) {
                    geometry3D::Line line;
                    if (!b.isValidTriangle(j)
                        || !trianglesClash(corners(a, i), corners(b, j), tolerance, line))
                        continue;
                    if (!segments)
                        return true;
                    hit = true;
                    segments->append(line);
                }
            }
        }
    }
    return hit;
}

namespace {

Point flat(Point p, bool planOnly)
{
    if (planOnly)
        p.z = 0.0;
    return p;
}

Corners flatCorners(const ClashMesh& mesh, int index, bool planOnly)
{
    const std::array<quint32, 3>& t = mesh.triangles.at(index);
    return {flat(mesh.points.at(int(t[0])), planOnly), flat(mesh.points.at(int(t[1])), planOnly),
        flat(mesh.points.at(int(t[2])), planOnly)};
}

double triangleDistance(const Corners& a, const Corners& b, Point& onA, Point& onB)
{
    return geometry3D::triangleDistance(a[0], a[1], a[2], b[0], b[1], b[2], onA, onB);
}

double triangleDistance(const ClashMesh& a, int i, const ClashMesh& b, int j, bool planOnly)
{
    Point onA;
    Point onB;
    return triangleDistance(flatCorners(a, i, planOnly), flatCorners(b, j, planOnly), onA, onB);
}

double boxDistance(const BoundingBox& a, const BoundingBox& b, bool planOnly)
{
    return planOnly ? a.distance2D(b) : a.distance(b);
}

// Whether boxDistance(a, b, planOnly) > limit, told by the squared gaps where they lie clearly
// beyond or within the squared limit (by far more than the rounding of either), by the
// distance itself otherwise.
bool boxesBeyond(const BoundingBox& a, const BoundingBox& b, bool planOnly, double limit)
{
    const double dx = BoundingBox::intervalGap(a.minX, a.maxX, b.minX, b.maxX);
    const double dy = BoundingBox::intervalGap(a.minY, a.maxY, b.minY, b.maxY);
    const double dz = planOnly ? 0.0 : BoundingBox::intervalGap(a.minZ, a.maxZ, b.minZ, b.maxZ);
    const double squared = dx * dx + dy * dy + dz * dz;
    const double squaredLimit = limit * limit;
    if (limit > 0.0 && squaredLimit >= std::numeric_limits<double>::min()) {
        if (squared > squaredLimit * (1.0 + 1e-9))
            return true;
        if (squared < squaredLimit * (1.0 - 1e-9))
            return false;
    }
    return boxDistance(a, b, planOnly) > limit;
}

// The search for the shortest distance between two parts: the best distance so far and the
// limit beyond which boxes are left out. The limit lies a trillionth below the best distance:
// boxes as far away as the best triangles, as the many faces of parallel walls are, are left
// out without measuring their triangles. What they could hold is nearer by rounding errors at
// most, so the answer is the shortest distance to a trillionth of it.
class NearestTriangles
{
public:
    NearestTriangles(
        const ClashMesh& a, const ClashMesh& b, bool planOnly, double enough, double beyond)
        : m_a(a)
        , m_b(b)
        , m_planOnly(planOnly)
        , m_enough(enough)
        , m_limit(std::min(beyond, std::numeric_limits<double>::max()))
    {
    }

    // Answers whether the best distance is now below `enough`.
    bool visit(const TriangleBucket& left, const TriangleBucket& right)
    {
        m_right.clear();
        m_rightTaken = false;
        for (int i : left.triangles) {
            const BoundingBox aBox = m_a.triangleBox(i);
            if (boxesBeyond(aBox, right.box, m_planOnly, m_limit))
                continue;
            if (!m_rightTaken)
                takeRight(left, right);
            const Corners a = flatCorners(m_a, i, m_planOnly);
            Point aNormal;
            const bool aHasNormal = !m_planOnly && unitNormalOf(a, aNormal);
            const double aMagnitude = largestMagnitude(aBox);
            for (size_t k = 0; k < m_right.size(); ++k) {
                RightTriangle& b = m_right[k];
                if (boxesBeyond(aBox, b.box, m_planOnly, m_limit))
                    continue;
                if (!b.cornersKnown) {
                    b.corners = flatCorners(m_b, b.index, m_planOnly);
                    b.cornersKnown = true;
                }
                if (separatedBeyondLimit(a, aHasNormal ? &aNormal : nullptr, b,
                        std::max(aMagnitude, b.magnitude)))
                    continue;
                Point onA;
                Point onB;
                const double d = triangleDistance(a, b.corners, onA, onB);
                if (d < m_best) {
                    m_best = d;
                    m_limit = d * (1.0 - 1e-12);
                    m_hasApart = unitDirection(onB - onA, m_apart);
                    if (m_best < m_enough)
                        return true;
                }
            }
        }
        return false;
    }

    double best() const { return m_best; }
    const double& limit() const { return m_limit; }

private:
    // A triangle of the right bucket of a visit, with what is found of it once for all the
    // left triangles: its box at once, its corners and unit normal when first asked for.
    struct RightTriangle
    {
        int index = 0;
        BoundingBox box;
        double magnitude = 0.0;
        Corners corners;
        Point normal;
        bool cornersKnown = false;
        // 0 while not looked for, 1 with a normal, 2 for a triangle without area.
        char normalState = 0;
    };

    // The right triangles whose boxes lie within the limit of the left bucket's box: the box of
    // every left triangle lies inside it, so the others lie beyond the limit of each, as they
    // do of a lower limit later.
    void takeRight(const TriangleBucket& left, const TriangleBucket& right)
    {
        m_rightTaken = true;
        for (int j : right.triangles) {
            const BoundingBox box = m_b.triangleBox(j);
            if (boxesBeyond(left.box, box, m_planOnly, m_limit))
                continue;
            m_right.emplace_back();
            m_right.back().index = j;
            m_right.back().box = box;
            m_right.back().magnitude = largestMagnitude(box);
        }
    }

    // Whether the two triangles lie further apart than the limit, by more than the rounding
    // errors of coordinates of that magnitude, along the direction between the nearest points
    // so far or along the normal of either triangle.
    bool separatedBeyondLimit(
        const Corners& a, const Point* aNormal, RightTriangle& b, double magnitude) const
    {
        const double limit = m_limit + roundingMargin(magnitude);
        if (m_hasApart && gapAlong(m_apart, a, b.corners) > limit)
            return true;
        if (m_planOnly)
            return false;
        if (b.normalState == 0)
            b.normalState = unitNormalOf(b.corners, b.normal) ? 1 : 2;
        return apartAlongNormals(
            a, aNormal, b.corners, b.normalState == 1 ? &b.normal : nullptr, limit);
    }

    const ClashMesh& m_a;
    const ClashMesh& m_b;
    bool m_planOnly;
    double m_enough;
    double m_best = std::numeric_limits<double>::max();
    double m_limit;
    Point m_apart;
    bool m_hasApart = false;
    std::vector<RightTriangle> m_right;
    bool m_rightTaken = false;
};

bool hasTriangles(const PreparedGeometry& geometry, int part)
{
    return std::any_of(geometry.buckets.cbegin(), geometry.buckets.cend(),
        [part](const TriangleBucket& bucket) {
            return bucket.part == part && !bucket.triangles.isEmpty();
        });
}

} // namespace

double meshDistance(const PreparedGeometry& left, int leftPart, const PreparedGeometry& right,
    int rightPart, bool planOnly, double enough, double beyond)
{
    if (leftPart < 0 || leftPart >= left.parts.size() || rightPart < 0
        || rightPart >= right.parts.size())
        return std::numeric_limits<double>::max();
    const bool bounded = beyond < std::numeric_limits<double>::max();
    if (bounded && (!hasTriangles(left, leftPart) || !hasTriangles(right, rightPart)))
        return std::numeric_limits<double>::max();
    NearestTriangles search(
        left.parts.at(leftPart), right.parts.at(rightPart), planOnly, enough, beyond);
    const auto answer = [&] {
        return bounded && search.best() > beyond ? std::numeric_limits<double>::infinity()
                                                 : search.best();
    };
    const auto visit = [&](int i, int j) {
        const TriangleBucket& a = left.buckets.at(i);
        const TriangleBucket& b = right.buckets.at(j);
        return a.part == leftPart && b.part == rightPart && search.visit(a, b);
    };
    const BoxTree* leftTree = bucketTreeOf(left);
    const BoxTree* rightTree = bucketTreeOf(right);
    if (leftTree && rightTree) {
        leftTree->forEachNear(*rightTree, planOnly, search.limit(), visit);
        return answer();
    }
    for (int i = 0; i < left.buckets.size(); ++i) {
        for (int j = 0; j < right.buckets.size(); ++j) {
            if (boxDistance(left.buckets.at(i).box, right.buckets.at(j).box, planOnly)
                    <= search.limit()
                && visit(i, j))
                return answer();
        }
    }
    return answer();
}

double meshDistanceBruteForce(const ClashMesh& a, const ClashMesh& b, bool planOnly)
{
    double shortest = std::numeric_limits<double>::max();
    for (int i = 0; i < a.triangles.size(); ++i) {
        if (!a.isValidTriangle(i))
            continue;
        for (int j = 0; j < b.triangles.size(); ++j) {
            if (b.isValidTriangle(j))
                shortest = std::min(shortest, triangleDistance(a, i, b, j, planOnly));
        }
    }
    return shortest;
}

geometry3D::OBB sizeClearanceSpace(const geometry3D::OBB& box, bool autosize, double extrusion)
{
    auto upness = [&box](int i) {
        const double length = box.axisLength(i);
        return length > 0.0 ? qAbs(box.axis(i).z) / length : 0.0;
    };
    int vertical = 0;
    if (upness(2) > upness(0) && upness(2) > upness(1))
        vertical = 2;
    else if (upness(1) > upness(0))
        vertical = 1;
    const int a = (vertical + 1) % 3;
    const int b = (vertical + 2) % 3;
    const int longHorizontal = box.axisLength(b) > box.axisLength(a) ? b : a;
    const int shortHorizontal = longHorizontal == a ? b : a;
    const int extended
        = box.axisLength(vertical) <= box.axisLength(shortHorizontal) ? vertical : shortHorizontal;
    const double reach = autosize ? box.axisLength(longHorizontal) : extrusion;
    geometry3D::OBB sized = box;
    const double length = box.axisLength(extended);
    if (!(length > 0.0))
        return sized;
    const Point unit = box.axis(extended) * (1.0 / length);
    sized.origin = box.origin - unit * reach;
    sized.setAxis(extended, unit * (length + 2.0 * reach));
    return sized;
}

ClashMesh boxMesh(const geometry3D::OBB& box)
{
    ClashMesh mesh;
    mesh.points = box.corners();
    const quint32 faces[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        mesh.triangles.append({f[0], f[1], f[2]});
        mesh.triangles.append({f[0], f[2], f[3]});
    }
    return mesh;
}

BoxTree::BoxTree(const QVector<BoundingBox>& boxes)
    : m_boxes(boxes)
    , m_order(boxes.size())
{
    std::iota(m_order.begin(), m_order.end(), 0);
    if (!boxes.isEmpty())
        build(0, boxes.size(), 0);
}

// Halves the boxes a level, bounded by its own limit of 48 levels.
int BoxTree::build(int first, int count, int depth)
{
    const int index = m_nodes.size();
    m_nodes.append(Node());
    BoundingBox box;
    for (int i = first; i < first + count; ++i)
        box.extend(m_boxes.at(m_order.at(i)));
    m_nodes[index].box = box;
    m_nodes[index].first = first;
    m_nodes[index].count = count;
    constexpr int LeafSize = 4;
    if (count <= LeafSize || depth > 48)
        return index;
    // Split at the median of the box centres along the longest side.
    const double dx = box.maxX - box.minX;
    const double dy = box.maxY - box.minY;
    const double dz = box.maxZ - box.minZ;
    const int axis = dx >= dy && dx >= dz ? 0 : (dy >= dz ? 1 : 2);
    auto centre = [this, axis](int i) {
        const BoundingBox& b = m_boxes.at(i);
        return axis == 0 ? b.minX + b.maxX : (axis == 1 ? b.minY + b.maxY : b.minZ + b.maxZ);
    };
    const int half = count / 2;
    std::nth_element(m_order.begin() + first, m_order.begin() + first + half,
        m_order.begin() + first + count, [&](int a, int b) { return centre(a) < centre(b); });
    const int below = build(first, half, depth + 1);
    const int above = build(first + half, count - half, depth + 1);
    m_nodes[index].left = below;
    m_nodes[index].right = above;
    return index;
}

void BoxTree::query(
    const BoundingBox& box, double tolerance, bool planOnly, QVector<int>& hits) const
{
    hits.clear();
    if (m_nodes.isEmpty())
        return;
    auto overlaps = [&](const BoundingBox& other) {
        return planOnly ? box.overlapsWithinXY(other, tolerance)
                        : box.overlapsWithin(other, tolerance);
    };
    int stack[64];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const Node& node = m_nodes.at(stack[--depth]);
        if (!overlaps(node.box))
            continue;
        if (node.left < 0) {
            for (int i = node.first; i < node.first + node.count; ++i) {
                const int element = m_order.at(i);
                if (overlaps(m_boxes.at(element)))
                    hits.append(element);
            }
        } else {
            stack[depth++] = node.left;
            stack[depth++] = node.right;
        }
    }
    std::sort(hits.begin(), hits.end());
}

QVector<QPair<int, int>> findCandidatePairs(const QVector<BoundingBox>& left,
    const QVector<BoundingBox>& right, double margin, bool planOnly,
    const std::function<bool(int, int)>& same)
{
    QVector<QPair<int, int>> pairs;
    const BoxTree tree(right);
    QVector<int> hits;
    for (int i = 0; i < left.size(); ++i) {
        tree.query(left.at(i), margin, planOnly, hits);
        for (int j : qAsConst(hits)) {
            if (!same || !same(i, j))
                pairs.append(qMakePair(i, j));
        }
    }
    return pairs;
}

namespace {

geometry3D::Point triangleNormal(const ClashMesh& mesh, int index)
{
    const std::array<quint32, 3>& t = mesh.triangles.at(index);
    const geometry3D::Point& a = mesh.points.at(int(t[0]));
    return (mesh.points.at(int(t[1])) - a).cross(mesh.points.at(int(t[2])) - a);
}

int triangleClass(const geometry3D::Point& unitNormal)
{
    const double limit = std::sqrt(0.5);
    if (unitNormal.z > limit)
        return 1;
    if (unitNormal.z < -limit)
        return 2;
    return 4;
}

} // namespace

geometry3D::Mesh contactFaces(const PreparedGeometry& left, const PreparedGeometry& right,
    int classMask, double distance, double angle)
{
    constexpr double tol = 1e-5;
    const double facing = std::cos(angle * M_PI / 180.0);
    geometry3D::Mesh faces;
    QHash<QString, int> vertexOf;
    auto vertex = [&faces, &vertexOf](const geometry3D::Point& p) {
        const QString key = QStringLiteral("%1 %2 %3")
                                .arg(p.x, 0, 'g', 12)
                                .arg(p.y, 0, 'g', 12)
                                .arg(p.z, 0, 'g', 12);
        auto found = vertexOf.constFind(key);
        if (found != vertexOf.constEnd())
            return found.value();
        faces.points.append(p);
        vertexOf.insert(key, faces.points.size() - 1);
        return faces.points.size() - 1;
    };
    for (const ClashMesh& a : left.parts) {
        for (int i = 0; i < a.triangles.size(); ++i) {
            if (!a.isValidTriangle(i))
                continue;
            geometry3D::Point n1 = triangleNormal(a, i);
            if (n1.length() <= 0.0)
                continue;
            n1 = n1.normalized();
            if (!(triangleClass(n1) & classMask))
                continue;
            const geometry3D::BoundingBox box1 = a.triangleBox(i);
            const std::array<quint32, 3>& t1 = a.triangles.at(i);
            for (const ClashMesh& b : right.parts) {
                for (int j = 0; j < b.triangles.size(); ++j) {
                    if (!b.isValidTriangle(j)
                        || !box1.overlapsWithin(b.triangleBox(j), distance + tol))
                        continue;
                    geometry3D::Point n2 = triangleNormal(b, j);
                    if (n2.length() <= 0.0 || n1.dot(n2.normalized()) > -facing)
                        continue;
                    const std::array<quint32, 3>& t2 = b.triangles.at(j);
                    QList<geometry3D::Point> ring;
                    if (!geometry3D::triangleContactOutline(a.points.at(int(t1[0])),
                            a.points.at(int(t1[1])), a.points.at(int(t1[2])),
                            b.points.at(int(t2[0])), b.points.at(int(t2[1])),
                            b.points.at(int(t2[2])), distance, ring, tol)
                        || ring.size() < 3)
                        continue;
                    const int first = vertex(ring.first());
                    for (int k = 1; k + 1 < ring.size(); ++k)
                        faces.triangles.append(geometry3D::IndexTriangle(
                            first, vertex(ring.at(k)), vertex(ring.at(k + 1))));
                }
            }
        }
    }
    return faces;
}

} // namespace domainClashDetection
