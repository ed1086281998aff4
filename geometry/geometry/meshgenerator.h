#pragma once

#include <geometry/delaunay.h>
#include <geometry/point3d.h>
#include <geometry/polygon3d.h>
#include <geometry/triangle.h>

#include <basic/progress.h>

#include <QList>
#include <QString>
#include <QVector>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace geometry3D {

class STR;

// A face point projected into the face plane. It points to the caller's point, which it does
// not own and which must stay in place while the vertex exists.
class MeshVertex : public geometry2D::Vertex
{
public:
    // Inside this class Point names the plane point of the base; the source is a 3D point.
    MeshVertex(double x, double y, const QString& key, const geometry3D::Point* source)
        : Vertex(x, y, key)
        , m_source(source)
    {
    }

    const geometry3D::Point* source() const override { return m_source; }

    // Its place in the generator's vertex vector, -1 until it is put there.
    int position = -1;

private:
    const geometry3D::Point* m_source;
};

// Objects that keep their place until the store is cleared: in one block reserved ahead, each
// one beyond it on its own.
template <typename T> class StableStore
{
public:
    // Room for count objects in the block; only while the store is empty.
    void reserve(int count)
    {
        if (m_block.empty() && m_single.empty())
            m_block.reserve(size_t(std::max(0, count)));
    }

    template <typename... Args> T* add(Args&&... args)
    {
        if (m_block.size() < m_block.capacity()) {
            m_block.emplace_back(std::forward<Args>(args)...);
            return &m_block.back();
        }
        m_single.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return m_single.back().get();
    }

    void clear()
    {
        m_block.clear();
        m_single.clear();
    }

private:
    std::vector<T> m_block;
    std::vector<std::unique_ptr<T>> m_single;
};

// Triangulates planar faces given in 3D: projects them into their plane, meshes the projection
// with the plane mesher and maps the triangles back to the caller's points. No point is ever
// added (except where a self-touching hole is cut apart), and every boundary edge is an edge
// of the result. Outer rings turn counter-clockwise about the normal used; the triangles turn
// the same way. Boundary edges that cross each other bound no region: every operation then
// fails.
//
// The generator is the mesher's mesh: it owns the vertices, edges and triangles only while an
// operation runs and holds nothing between operations. The progress sink (none by default)
// receives the mesher's lines and may cancel triangulatePoints and triangulateWithHoles.
class MeshGenerator : public geometry2D::IMesh, public basic::IProgressDelegate
{
public:
    MeshGenerator() = default;
    MeshGenerator(const MeshGenerator&) = delete;
    MeshGenerator& operator=(const MeshGenerator&) = delete;
    ~MeshGenerator() override;

    geometry2D::IMeshTriangle* createTriangle(
        geometry2D::Vertex* a, geometry2D::Vertex* b, geometry2D::Vertex* c) override;
    geometry2D::IEdge* createEdge(geometry2D::Vertex* a, geometry2D::Vertex* b) override;
    QVector<geometry2D::Vertex*>& vertices() override { return m_vertices; }
    const QVector<geometry2D::Vertex*>& vertices() const override { return m_vertices; }
    QList<geometry2D::IEdge*> edges() const override { return m_edges; }
    bool hasEdge(geometry2D::Vertex* a, geometry2D::Vertex* b) const override;
    // Takes every edge a->b out of the list; the edge itself lasts until the operation ends.
    bool removeEdge(geometry2D::Vertex* a, geometry2D::Vertex* b) override;
    QList<geometry2D::IMeshTriangle*> triangles() const override { return m_triangles; }

    // Replaces the polygon's triangles with triangles over its own points. A last point within
    // 1e-5 of the first is left out; points whose projections agree to five decimals share
    // one vertex, named by the first of them. Runs without the progress sink. A failed run
    // still leaves the triangles made before it; false then, and for fewer than three points
    // or a coordinate that is not finite.
    bool triangulate(Polygon& polygon);

    // Meshes the region bounded by edgeCount directed edges (region on the left about the
    // normal), whose indices must lie within points. normal is used as given; without one it
    // is the unit Newell normal of the edges. outPoints holds each point the edges use once,
    // in order of first use, and triangles index into it; both hold what the mesher made even
    // when it failed. tolerance has no effect. False without edges, for a zero normal and when
    // the mesher fails or is cancelled.
    bool triangulatePoints(const IndexEdge* edges, int edgeCount, const Point* points,
        double tolerance, QVector<IndexTriangle>& triangles, QVector<Point>& outPoints,
        const Point* normal = nullptr);

    // Meshes outer minus the holes. The normal is the given one or outer's own. A hole turning
    // like the outer ring is taken backwards, as if given the other way round, so it is cut out
    // either way. Hole points that coincide with an earlier vertex (same projected x, y within
    // 1e-5) share it. outPoints holds the outer points, then each hole's new points (in the
    // order the hole is taken); triangles index into it. When the
    // mesher fails, self-touching holes are cut apart and the face is meshed again. False,
    // with both outputs empty, for fewer than three outer points, a normal shorter than 1e-5,
    // a coordinate that is not finite, a failure or a cancellation.
    bool triangulateWithHoles(const Polygon& outer, const Polygon* holes, int holeCount,
        QVector<IndexTriangle>& triangles, QVector<Point>& outPoints,
        const Point* normal = nullptr);

private:
    // Room for this many vertices of the generator's own in one block, where none is made yet.
    void reserveVertices(int count);
    // A vertex of the generator's own, not yet in the vertex vector.
    MeshVertex* makeVertex(const geometry2D::Point& position, const Point* source);
    MeshVertex* addVertex(const geometry2D::Point& position, const Point* source);
    // Whether the vertex lies in the generator's block (else it was made or handed over alone).
    bool inVertexStore(const geometry2D::Vertex* vertex) const;
    // A face in its plane: the outer ring's points, then each hole's new ones (a hole point at
    // an earlier point's place shares it), with the sources and the rings' sides as indices.
    struct PlaneFace
    {
        std::vector<geometry2D::Point> points;
        std::vector<const Point*> sources;
        std::vector<std::pair<int, int>> ends;
    };
    static void planeFace(const Polygon& outer, const QVector<Polygon>& holes,
        const STR& projection, PlaneFace& face);
    void buildFace(const Polygon& outer, const QVector<Polygon>& holes, const STR& projection);
    // The face meshed at once as a whole region, as runMesher's first step without a progress
    // object meshes it; false, with nothing written, where that leaves the face to the front.
    static bool meshAtOnce(const Polygon& outer, const QVector<Polygon>& holes,
        const STR& projection, QVector<IndexTriangle>& triangles, QVector<Point>& outPoints);
    int runMesher(basic::IProgress* progress);
    // The source points in vertex order and the triangles as vertex positions.
    void collectResult(QVector<IndexTriangle>& triangles, QVector<Point>& outPoints) const;
    void clearMesh();

    QList<geometry2D::IMeshTriangle*> m_triangles;
    QList<geometry2D::IEdge*> m_edges;
    QVector<geometry2D::Vertex*> m_vertices;
    // What the triangle and edge lists point to, reserved per operation rather than allocated
    // one by one (vertices may come from the caller, who hands them over).
    StableStore<geometry2D::MeshTriangle> m_triangleStore;
    StableStore<geometry2D::MeshEdge> m_edgeStore;
    // The vertices the generator made, in one block reserved per operation so that they never
    // move; a vertex beyond the reserve is allocated alone.
    std::vector<MeshVertex> m_vertexStore;
};

} // namespace geometry3D
