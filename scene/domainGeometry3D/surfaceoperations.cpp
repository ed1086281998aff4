/*
 * Copies one surface's geometry into another, finds the stored normal at a point, and draws the
 * edges as a plan. The lookup and the drawing only read the surface, and both skip an element
 * whose vertices cannot be found. The copy replaces vertices, triangles and edges together, since
 * the index arrays mean something only for the vertices they came with, and then refreshes the
 * free triangles, the bounding box and the render data.
 */
#include "surface.h"

#include <geometry/ray.h>

#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <limits>
#include <memory>

namespace domainGeometry3D {

namespace {

// Edges whose squared plan length is not above this (about 0.063 m) are not drawn in plan.
constexpr double planEdgeLimit = 0.004;
// The determinant threshold of the ray test in the normal lookup.
constexpr double normalRayEpsilon = 1e-5;

} // namespace

void Surface::copyGeometry(const Surface* source, bool takeMaterials)
{
    if (!source || source == this)
        return;
    if (takeMaterials && source->getMaterial())
        assignMaterialsQuietly(source->getMaterial(), source->getOriginalMaterial());

    clearTriangles();
    m_edges.clear();
    const int count = source->getVertexCount();
    std::unique_ptr<geometry3D::Point[]> vertices(
        count > 0 ? new geometry3D::Point[size_t(count)] : nullptr);
    for (int i = 0; i < count; ++i)
        vertices[i] = *source->getVertex(i);
    // Deferred meshes read their positions from the vertices, so they must take their copy before
    // setVertices replaces them.
    keepDrawnMeshes();
    setVertices(std::move(vertices), count);

    m_freeTriangles = source->m_freeTriangles;
    m_allFreeCount = source->m_allFreeCount;
    m_polygons = source->m_polygons;
    m_faces = source->m_faces;
    m_edges = source->m_edges;
    m_triangles = source->m_triangles;
    m_triangleNormals = source->m_triangleNormals;
    m_triangleInfo = source->m_triangleInfo;
    m_triangleUVs = source->m_triangleUVs;

    updateFreeTriangles();
    computeBoundingBox();
    rebuildRenderData();
}

geometry3D::Point Surface::surfaceNormalAt(
    const geometry3D::Point& point, double tolerance, const geometry3D::Point& view) const
{
    double bestScore = -std::numeric_limits<double>::max();
    geometry3D::Point result;
    for (int i = 0; i < m_triangles.size() && i < m_triangleNormals.size(); ++i) {
        const Triangle& t = m_triangles.at(i);
        const geometry3D::Point* a = getVertex(int(t.a));
        const geometry3D::Point* b = getVertex(int(t.b));
        const geometry3D::Point* c = getVertex(int(t.c));
        if (!a || !b || !c)
            continue;
        const geometry3D::Normal& normal = m_triangleNormals.at(i);
        const geometry3D::Point n(normal.x, normal.y, normal.z);
        const geometry3D::Point origin = (*a + *b + *c) / 3.0 + n;
        // The ray starts one normal off the centroid and aims at the point, so parameter 1 is the
        // point itself.
        const geometry3D::Point direction = point - origin;
        double rayParameter = 0.0;
        double u = 0.0;
        double v = 0.0;
        if (!geometry3D::intersectRayTriangle(
                origin, direction, *a, *b, *c, rayParameter, u, v, normalRayEpsilon)) {
            continue;
        }
        const geometry3D::Point hit = origin + direction * rayParameter;
        if (hit.distance(point) >= tolerance)
            continue;
        // Among the triangles near the point, the one whose normal has the largest dot product
        // with view wins; on a tie the first stays. With none near, the result is the default
        // point.
        const double score = view.dot(n);
        if (score > bestScore) {
            bestScore = score;
            result = n;
        }
    }
    return result;
}

void Surface::drawPlan(QPainter& painter) const
{
    // One path of all edges, so that a plan writer sees the surface as one drawing.
    QPainterPath path;
    for (const Edge& edge : m_edges) {
        const geometry3D::Point* p1 = getVertex(int(edge.first));
        const geometry3D::Point* p2 = getVertex(int(edge.second));
        if (!p1 || !p2)
            continue;
        const double dx = p2->x - p1->x;
        const double dy = p2->y - p1->y;
        // Both sides are squared: 0.05 by 0.03 gives 0.0034 and is left out, 0.06 by 0.03 gives
        // 0.0045 and is drawn.
        if (dx * dx + dy * dy > planEdgeLimit) {
            // The painter's y axis points down by default, hence the minus.
            path.moveTo(p1->x, -p1->y);
            path.lineTo(p2->x, -p2->y);
        }
    }
    if (!path.isEmpty())
        painter.drawPath(path);
}

} // namespace domainGeometry3D
