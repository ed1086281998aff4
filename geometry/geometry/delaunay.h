#pragma once

#include <geometry/point2d.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <utility>
#include <vector>

namespace basic {
class IProgress;
} // namespace basic

namespace geometry3D {
class Point;
} // namespace geometry3D

namespace geometry2D {

// A vertex of a plane mesh, owned by the mesh. The mesher keeps its own bookkeeping in
// activeEdges and onFront and resets both at the start of every run.
class Vertex : public Point
{
public:
    Vertex() = default;
    Vertex(double x, double y, const QString& key = QString())
        : Point(x, y)
        , key(key)
    {
    }

    // The object this vertex was made from; none for a plain vertex.
    virtual const geometry3D::Point* source() const { return nullptr; }

    // A label of the mesh owner's choice; the mesher never reads it.
    QString key;
    // The number of front edges that begin or end here.
    int activeEdges = 0;
    // Set once the front has reached this vertex.
    bool onFront = false;
};

// A directed edge between two mesh vertices.
class IEdge
{
public:
    virtual ~IEdge() = default;
    virtual Vertex* first() const = 0;
    virtual Vertex* second() const = 0;
    // Exchanges the two ends.
    virtual void flip() = 0;
};

// The plain edge; it does not own its vertices.
class MeshEdge : public IEdge
{
public:
    MeshEdge(Vertex* first, Vertex* second)
        : m_first(first)
        , m_second(second)
    {
    }

    Vertex* first() const override { return m_first; }
    Vertex* second() const override { return m_second; }
    void flip() override;

private:
    Vertex* m_first;
    Vertex* m_second;
};

// A triangle of three mesh vertices.
class IMeshTriangle
{
public:
    virtual ~IMeshTriangle() = default;
    // Vertex 0, 1 or 2; null for any other index.
    virtual Vertex* vertex(int i) const = 0;
    // Exchanges vertices 0 and 1, turning the triangle the other way.
    virtual void flip() = 0;
};

// The plain triangle, its vertices in the order given; it does not own them.
class MeshTriangle : public IMeshTriangle
{
public:
    MeshTriangle(Vertex* a, Vertex* b, Vertex* c)
        : m_vertices {a, b, c}
    {
    }

    Vertex* vertex(int i) const override;
    void flip() override;

private:
    Vertex* m_vertices[3];
};

// The region to mesh and the receiver of the triangles. The mesh owns its vertices, edges and
// triangles. Its edges bound the region: each has the part to fill on its left, so outer
// boundaries run counter-clockwise and holes clockwise; an edge inside the region that must
// appear in the result is given once in each direction.
class IMesh
{
public:
    virtual ~IMesh() = default;
    // Creates and keeps the triangle a, b, c in this order.
    virtual IMeshTriangle* createTriangle(Vertex* a, Vertex* b, Vertex* c) = 0;
    // Creates and keeps the edge a->b.
    virtual IEdge* createEdge(Vertex* a, Vertex* b) = 0;
    virtual QVector<Vertex*>& vertices() = 0;
    virtual const QVector<Vertex*>& vertices() const = 0;
    virtual QList<IEdge*> edges() const = 0;
    // Whether an edge runs from a to b (in this direction).
    virtual bool hasEdge(Vertex* a, Vertex* b) const = 0;
    // Removes the edges from a to b; true when there was one.
    virtual bool removeEdge(Vertex* a, Vertex* b) = 0;
    virtual QList<IMeshTriangle*> triangles() const = 0;
};

// Fills the region of a mesh with counter-clockwise triangles by an advancing front: each front
// edge is closed with the vertex on its left whose circle through the edge reaches least far
// into the unmeshed side (the empty-circle condition), without crossing the front. Edges are
// never split and no vertex is added, so every edge of the mesh is an edge of the result.
// Free vertices (on no edge) inside the region become corners too.
//
// A mesh is first meshed as a whole region at once, as a constrained Delaunay triangulation
// (RegionTriangulation), in n log n for the usual faces, unless it has at most a few hundred
// vertices and a progress object follows the run step by step. It gives a valid mesh of the same
// region; for a mesh of at most a few hundred vertices the triangles are the ones the front lays,
// in its order and from the same corners (FrontOrder), for a larger one not always. Input that
// the whole-region mesher refuses (see there) goes to the front as before.
//
// Every run starts afresh. The generator works without recursion and ends every run: a run that
// cannot continue, that would lay a triangle over an earlier one (a hole given in the outer
// boundary's turning sense, an edge given twice), that meets a coordinate that is not finite or
// that is cancelled through the progress object answers -1. Triangles handed to the mesh before a
// failure stay there.
class DelaunayMeshGenerator
{
    Q_DECLARE_TR_FUNCTIONS(geometry2D::DelaunayMeshGenerator)

public:
    DelaunayMeshGenerator() = default;
    DelaunayMeshGenerator(const DelaunayMeshGenerator&) = delete;
    DelaunayMeshGenerator& operator=(const DelaunayMeshGenerator&) = delete;
    // Deletes the front edges the generator made; the mesh keeps everything of its own.
    virtual ~DelaunayMeshGenerator();

    // 1 when the region is meshed, -1 on failure or cancellation. With a progress object every
    // step writes a line and a cancel request ends the run at the next step.
    int run(IMesh* mesh, basic::IProgress* progress);
    // Only the meshing of a whole region at once that run tries first (for a mesh of at most a
    // few hundred vertices only without a progress object): 1 when meshed, -1 when cancelled,
    // and 0, with nothing written to the progress object and nothing added to the mesh, for
    // input that it leaves to the front (crossing edges among them; see RegionTriangulation). A
    // caller that must refuse crossing edges before the front runs checks only after an answer
    // of 0.
    int runConstrained(IMesh* mesh, basic::IProgress* progress);
    // What runConstrained does without a progress object, for a mesh given as plane points and
    // directed edges between them (point indices), each point a vertex of its own in this
    // order: 1 with three point indices per triangle in triangles, in the order that run would
    // make them, and 0, with triangles empty, for input that it leaves to the front.
    static int meshPlaneRegion(const std::vector<Point>& points,
        const std::vector<std::pair<int, int>>& ends, std::vector<int>& triangles);

private:
    using DirectedEdge = QPair<const Vertex*, const Vertex*>;
    // The circle parameter of an apex candidate and its index in the mesh's vertices.
    using Rank = std::pair<double, int>;
    // One edge that was on the front, with its ends; dead once it left the front (its edge may
    // be deleted then).
    struct FrontEntry
    {
        IEdge* edge = nullptr;
        Vertex* first = nullptr;
        Vertex* second = nullptr;
        bool alive = true;
    };
    // The cells a rectangle of the plane covers, clamped to the grid.
    struct CellRange
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = -1;
        int y1 = -1;
    };

    // A box of the k-d tree over the candidates: its points are m_order[first, last), alive
    // of them still candidates; a leaf has no children.
    struct TreeNode
    {
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        int first = 0;
        int last = 0;
        int low = -1;
        int high = -1;
        int parent = -1;
        int alive = 0;
    };

    // Meshes a region of many vertices at once as a constrained Delaunay triangulation: 1 when
    // done, -1 when cancelled, 0 for input it leaves to the front (see RegionTriangulation).
    // With announce the first line is written as well, once the region is known to be meshed.
    int meshRegion(bool announce);
    bool initialize();
    bool resetVertex(Vertex* v, QSet<const Vertex*>& seen);
    void buildGrid();
    int closeSingleTriangle();
    int meshFront();
    Vertex* findApex(const Vertex* a, const Vertex* b);
    bool crossesFront(const Vertex* p, const Vertex* q);
    void buildTree();
    // Whether the candidate at the index is clearly on the left of ab, with its t.
    bool rate(const Vertex* a, const Vertex* b, const Point& normal, int index, double& t) const;
    // The apex from a ranking of every candidate.
    Vertex* rankAll(const Vertex* a, const Vertex* b, const Point& normal);
    // The vertex can no longer be a corner.
    void dropCandidate(int index);
    // The vertex's first place in the mesh's vertices, or -1.
    int firstIndexOf(const Vertex* v) const;
    template <typename Visit>
    void forCellsOfSegment(const Point& p, const Point& q, Visit visit) const;
    bool overlapsEarlierTriangle(const Vertex* a, const Vertex* b, const Vertex* p) const;
    void addTriangle(Vertex* a, Vertex* b, Vertex* p);
    void releaseFrontEdge(const FrontEntry& entry);
    // The first edge of the front from u to v, or -1.
    int findFrontEdge(const Vertex* u, const Vertex* v) const;
    void killFrontEdge(int entry);
    void addFrontEdge(Vertex* u, Vertex* v);
    int appendFrontEntry(IEdge* edge);
    void dropOwnEdge(IEdge* edge);
    CellRange cellsOf(double minX, double minY, double maxX, double maxY) const;
    void message(const char* text) const;

    IMesh* m_mesh = nullptr;
    basic::IProgress* m_progress = nullptr;
    // The mesh's vertices; a vertex may still become a corner while its flag is set. A vertex
    // listed twice counts once, at its first place.
    QVector<Vertex*> m_vertices;
    std::vector<char> m_candidate;
    QHash<const Vertex*, int> m_vertexIndex;
    // Every edge that was on the front, in the order it joined; the front is the live ones in
    // this order, closed first in, first out, and each pair of ends lists its entries in order.
    std::vector<FrontEntry> m_entries;
    std::vector<int> m_queue;
    size_t m_queueHead = 0;
    int m_frontSize = 0;
    QHash<DirectedEdge, std::vector<int>> m_entriesByEnds;
    // A uniform grid over the vertices' bounds with the front edges of each cell (an edge in
    // every cell it meets; entries that left the front leave a cell where they are met).
    double m_originX = 0.0;
    double m_originY = 0.0;
    double m_cellSize = 1.0;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<std::vector<int>> m_edgeCells;
    // Marks the entries one crossing test has looked at.
    std::vector<quint32> m_entryStamp;
    quint32 m_stamp = 0;
    // The edges the generator made itself; the mesh's own edges stay the mesh's.
    QSet<IEdge*> m_ownEdges;
    // The sides of the triangles made so far, in their turning direction. Two triangles with a
    // common side in the same direction overlap.
    QSet<DirectedEdge> m_sides;
    // The first vertex with the smallest x.
    int m_leftmost = -1;
    // An upper bound on the triangles of any mesh without overlaps of these vertices.
    int m_maxTriangles = 0;
    int m_triangleCount = 0;
    std::vector<TreeNode> m_nodes;
    std::vector<int> m_order;
    std::vector<int> m_leafOf;
    // The candidates in no order, for ranking them all; vertices that can no longer be a
    // corner leave it where they are met. After a step that had to rank nearly all, the next
    // steps rank all at once.
    std::vector<int> m_alive;
    int m_flatSteps = 0;
    // Whether the whole-region mesher has already left this mesh to the front.
    bool m_regionRefused = false;
    // A mesh of few vertices, which goes without the search structures.
    bool m_small = false;
    // Kept between steps only to spare allocations.
    std::vector<Rank> m_ranking;
    std::vector<std::pair<double, int>> m_boxes;
};

} // namespace geometry2D
