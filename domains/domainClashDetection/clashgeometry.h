#pragma once

#include <geometry/boundingbox.h>
#include <geometry/line.h>
#include <geometry/obb.h>
#include <geometry/point3d.h>
#include <geometry/polygon3d.h>

#include <QList>
#include <QPair>
#include <QVector>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <utility>

namespace domainClashDetection {

// The geometry the clash tests work on, apart from the objects it comes from: triangle meshes,
// their triangles grouped into buckets with boxes, and the search for the pairs of elements
// whose boxes meet.

// One part of an element: vertices and the corner indices of its triangles.
struct ClashMesh
{
    QVector<geometry3D::Point> points;
    QVector<std::array<quint32, 3>> triangles;

    // Whether the triangle's corners all name vertices.
    bool isValidTriangle(int index) const;
    geometry3D::BoundingBox triangleBox(int index) const;
};

struct BucketPlanes;

// A group of triangles of one part with the box around them. The near-miss test finds the
// planes that its triangles lie in when it first meets the bucket and keeps them with it.
struct TriangleBucket
{
    int part = 0;
    QVector<int> triangles;
    geometry3D::BoundingBox box;
    mutable std::shared_ptr<const BucketPlanes> planes;
};

class BoxTree;

// An element made ready for the pair tests: its box, its parts and their buckets, and a tree
// over the buckets' boxes (made with them by prepareGeometry; without it the pair tests look
// at every bucket).
struct PreparedGeometry
{
    geometry3D::BoundingBox box;
    QVector<ClashMesh> parts;
    QVector<TriangleBucket> buckets;
    std::shared_ptr<const BoxTree> bucketTree;
};

// Appends the groups of the triangles along the axis (0 x, 1 y, 2 z): each triangle in the node
// of an interval tree of halved ranges that holds its extent, down to a width of the smaller of
// a 32nd of the extent and 1.0; the nodes' non-empty lists in depth-first order, a node before
// its lower and then its upper half. Indices outside the mesh are left out.
void splitTrianglesAlongAxis(
    const ClashMesh& mesh, const QVector<int>& triangles, int axis, QVector<QVector<int>>& groups);
// Appends the buckets of the triangles: split along z, then each group along y, then along x.
void buildTriangleBuckets(const ClashMesh& mesh, int part, const QVector<int>& triangles,
    QVector<TriangleBucket>& buckets);
// The buckets over every triangle of every part; the box is the parts' box unless given.
PreparedGeometry prepareGeometry(
    const QVector<ClashMesh>& parts, const geometry3D::BoundingBox* box = nullptr);

// How two elements clash. A negative tolerance demands that the element boxes overlap by its
// magnitude and leaves out crossings shorter than 0.001; a positive one lets triangles count
// that come closer than it to each other without crossing.
struct ClashTolerance
{
    double eps = -0.01;
    // Collect every crossing segment; otherwise the first counted crossing ends the search.
    bool cutLines = true;
};

// Whether triangles of the two elements cross, the crossing segments appended to `segments`
// when given. Only triangles of buckets whose boxes meet are intersected, in the order of a
// double loop over the left and then the right buckets. The meeting buckets are found by
// walking both elements' bucket trees together, or through the right element's tree alone
// when the left one has none; without cutLines the first crossing found answers.
bool meshesClash(const PreparedGeometry& left, const PreparedGeometry& right,
    const ClashTolerance& tolerance, QList<geometry3D::Line>* segments = nullptr);
// The same answer from every pair of triangles, without buckets: the reference of the tests.
// With segments given, every pair is tested and each counted crossing's segment appended, in
// the order of the parts and triangles.
bool meshesClashBruteForce(const PreparedGeometry& left, const PreparedGeometry& right,
    const ClashTolerance& tolerance, QList<geometry3D::Line>* segments = nullptr);

// The shortest distance between the part `leftPart` of `left` and the part `rightPart` of
// `right` (in plan with planOnly: every z taken as 0); the largest double when either part has
// no triangle. The bucket trees are walked together, the nearest boxes first; buckets and
// triangles whose boxes lie as far away as the best distance found so far, or further, are
// left out, so the answer may exceed the distance of every pair of triangles by a trillionth
// of it (the rounding errors of triangles that lie exactly that far away). Once the best
// distance is below `enough`, the walk stops and answers it. Boxes further away than `beyond`
// are left out from the start: when no pair of triangles lies within it, the answer is
// infinity (a distance above `beyond`).
double meshDistance(const PreparedGeometry& left, int leftPart, const PreparedGeometry& right,
    int rightPart, bool planOnly, double enough = -std::numeric_limits<double>::infinity(),
    double beyond = std::numeric_limits<double>::max());
// The same distance from every pair of triangles: the reference of the tests.
double meshDistanceBruteForce(const ClashMesh& a, const ClashMesh& b, bool planOnly);

// The clearance box of an element's box: it reaches `extrusion` (with autosize the box's
// longer horizontal edge) further on both sides of its vertical edge when that edge is not
// longer than the short horizontal one (a slab), else across the short horizontal edge (a
// standing wall).
// The faces in contact of two meshes: for every triangle of the left parts whose class (1 top,
// 2 bottom, 4 lateral, by its normal against 45 degrees) is in the mask and every triangle of the
// right parts facing it within the angle (degrees) and no further away than the distance, the
// region where both overlap in the left triangle's plane. Each region is a convex ring, fanned
// into triangles; equal corners share one vertex.
geometry3D::Mesh contactFaces(const PreparedGeometry& left, const PreparedGeometry& right,
    int classMask, double distance, double angle);

geometry3D::OBB sizeClearanceSpace(const geometry3D::OBB& box, bool autosize, double extrusion);
// The closed mesh of 12 triangles over the box's corners.
ClashMesh boxMesh(const geometry3D::OBB& box);

// A tree of boxes for the candidate search, built once over one set's boxes.
class BoxTree
{
public:
    explicit BoxTree(const QVector<geometry3D::BoundingBox>& boxes);

    // The indices of the boxes that overlap the box within the tolerance (in plan only with
    // planOnly), in ascending order: the same boxes that testing each one would give.
    void query(const geometry3D::BoundingBox& box, double tolerance, bool planOnly,
        QVector<int>& hits) const;
    // Hands visit(index here, index in other) every pair of a box of this tree and a box of
    // the other tree that overlap within the tolerance, in no set order, until visit answers
    // true; answers whether it did. Both trees are walked together, so parts far from each
    // other are left out whole.
    template <typename Visit>
    bool forEachOverlap(const BoxTree& other, double tolerance, Visit visit) const;
    // Hands visit(index here, index in other) every pair of a box of this tree and a box of
    // the other tree whose distance (in plan only with planOnly) is not above `limit`, the
    // nearest pairs of nodes first, until visit answers true. Visit may lower the limit on
    // the way; what lies further away than the lowered limit is left out.
    template <typename Visit>
    void forEachNear(const BoxTree& other, bool planOnly, const double& limit, Visit visit) const;
    // The number of boxes it was built over.
    int size() const { return m_boxes.size(); }

private:
    struct Node
    {
        geometry3D::BoundingBox box;
        int first = 0;
        int count = 0;
        int left = -1;
        int right = -1;
    };

    int build(int first, int count, int depth);

    QVector<geometry3D::BoundingBox> m_boxes;
    QVector<int> m_order;
    QVector<Node> m_nodes;
};

namespace boxTreeDetail {

inline bool overlap(const geometry3D::BoundingBox& a, const geometry3D::BoundingBox& b, double tol)
{
    return !(a.maxX < b.minX - tol || a.minX > b.maxX + tol || a.maxY < b.minY - tol
        || a.minY > b.maxY + tol || a.maxZ < b.minZ - tol || a.minZ > b.maxZ + tol);
}

// The sum of the box's sides: the larger of two nodes is opened first, also when one is flat.
inline double size(const geometry3D::BoundingBox& box)
{
    return (box.maxX - box.minX) + (box.maxY - box.minY) + (box.maxZ - box.minZ);
}

} // namespace boxTreeDetail

template <typename Visit>
bool BoxTree::forEachOverlap(const BoxTree& other, double tolerance, Visit visit) const
{
    using boxTreeDetail::overlap;
    if (m_nodes.isEmpty() || other.m_nodes.isEmpty())
        return false;
    // Each step replaces one pair by at most two, one level deeper on one side: the stack
    // never holds more pairs than both trees have levels.
    std::pair<int, int> stack[128];
    int depth = 0;
    stack[depth++] = {0, 0};
    while (depth > 0) {
        const std::pair<int, int> top = stack[--depth];
        const Node& a = m_nodes.at(top.first);
        const Node& b = other.m_nodes.at(top.second);
        if (!overlap(a.box, b.box, tolerance))
            continue;
        const bool aLeaf = a.left < 0;
        const bool bLeaf = b.left < 0;
        if (aLeaf && bLeaf) {
            for (int i = a.first; i < a.first + a.count; ++i) {
                const int here = m_order.at(i);
                const geometry3D::BoundingBox& box = m_boxes.at(here);
                if (!overlap(box, b.box, tolerance))
                    continue;
                for (int j = b.first; j < b.first + b.count; ++j) {
                    const int there = other.m_order.at(j);
                    if (overlap(box, other.m_boxes.at(there), tolerance) && visit(here, there))
                        return true;
                }
            }
        } else if (bLeaf || (!aLeaf && boxTreeDetail::size(a.box) >= boxTreeDetail::size(b.box))) {
            stack[depth++] = {a.right, top.second};
            stack[depth++] = {a.left, top.second};
        } else {
            stack[depth++] = {top.first, b.right};
            stack[depth++] = {top.first, b.left};
        }
    }
    return false;
}

template <typename Visit>
void BoxTree::forEachNear(
    const BoxTree& other, bool planOnly, const double& limit, Visit visit) const
{
    if (m_nodes.isEmpty() || other.m_nodes.isEmpty())
        return;
    const auto distance
        = [planOnly](const geometry3D::BoundingBox& a, const geometry3D::BoundingBox& b) {
              return planOnly ? a.distance2D(b) : a.distance(b);
          };
    struct Step
    {
        double distance;
        int here;
        int there;
        bool operator<(const Step& step) const { return distance > step.distance; }
    };
    std::priority_queue<Step> steps;
    steps.push({distance(m_nodes.at(0).box, other.m_nodes.at(0).box), 0, 0});
    while (!steps.empty()) {
        const Step top = steps.top();
        steps.pop();
        // Every pair still waiting lies at least as far away.
        if (top.distance > limit)
            return;
        const Node& a = m_nodes.at(top.here);
        const Node& b = other.m_nodes.at(top.there);
        const bool aLeaf = a.left < 0;
        const bool bLeaf = b.left < 0;
        if (aLeaf && bLeaf) {
            for (int i = a.first; i < a.first + a.count; ++i) {
                const int here = m_order.at(i);
                const geometry3D::BoundingBox& box = m_boxes.at(here);
                for (int j = b.first; j < b.first + b.count; ++j) {
                    const int there = other.m_order.at(j);
                    if (!(distance(box, other.m_boxes.at(there)) > limit) && visit(here, there))
                        return;
                }
            }
            continue;
        }
        const auto push = [&](int here, int there) {
            const double d = distance(m_nodes.at(here).box, other.m_nodes.at(there).box);
            if (!(d > limit))
                steps.push({d, here, there});
        };
        if (bLeaf || (!aLeaf && boxTreeDetail::size(a.box) >= boxTreeDetail::size(b.box))) {
            push(a.left, top.there);
            push(a.right, top.there);
        } else {
            push(top.here, b.left);
            push(top.here, b.right);
        }
    }
}

// The pairs (left index, right index) whose boxes overlap within the margin, in the order of a
// double loop over the left and then the right boxes. `same` answers whether a left and a right
// index stand for one element, which is never paired with itself.
QVector<QPair<int, int>> findCandidatePairs(const QVector<geometry3D::BoundingBox>& left,
    const QVector<geometry3D::BoundingBox>& right, double margin, bool planOnly,
    const std::function<bool(int, int)>& same = {});

} // namespace domainClashDetection
