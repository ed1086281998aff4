#include "surface.h"

#include <basic/mathutils.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace domainGeometry3D {

namespace {

// Corners closer than this (m) count as one point when triangles are compared.
constexpr double cornerTolerance = 0.001;
// A face stays planar while every joining pair of normals has at least this dot product.
constexpr double planarJoinLimit = 0.9999995;
// isFacePlanar: every normal has at least this absolute dot product with the mean normal.
constexpr float planarFaceLimit = 0.99395f;
// Up to this many triangles, comparing every pair's corner cells beats the sorted cell list.
constexpr int scanTriangleLimit = 64;

// A cell of the grid that finds triangles with corners near each other; cells are as wide as
// the corner tolerance, so corners that coincide lie in the same or adjacent cells.
struct GridCell
{
    qint64 x;
    qint64 y;
    qint64 z;

    bool operator<(const GridCell& other) const
    {
        return std::tie(x, y, z) < std::tie(other.x, other.y, other.z);
    }
};

// A triangle with a corner in a cell.
struct CellCorner
{
    GridCell cell;
    geometry3D::TriangleIndex triangle;

    bool operator<(const CellCorner& other) const { return cell < other.cell; }
};

qint64 gridCoordinate(double value)
{
    // Coordinates beyond any model share the outermost cells; NaN never coincides anyway.
    constexpr double limit = 1e15;
    const double cell = std::floor(value / cornerTolerance);
    if (!(cell > -limit))
        return qint64(-limit);
    return qint64(std::min(cell, limit));
}

GridCell gridCellOf(const geometry3D::Point& p)
{
    return GridCell {gridCoordinate(p.x), gridCoordinate(p.y), gridCoordinate(p.z)};
}

// The same or a neighbouring cell, diagonals included.
bool adjacentCells(const GridCell& a, const GridCell& b)
{
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.z - b.z) <= 1;
}

// The runs of the sorted corner list that hold one column of the grid (one x and y), found by
// open addressing in a table of a power of two slots.
class GridColumns
{
public:
    explicit GridColumns(const std::vector<CellCorner>& corners)
    {
        size_t size = 16;
        while (size < corners.size() * 2)
            size *= 2;
        m_slots.assign(size, Slot());
        m_mask = size - 1;
        for (size_t begin = 0; begin < corners.size();) {
            const GridCell& cell = corners[begin].cell;
            size_t end = begin + 1;
            while (end < corners.size() && corners[end].cell.x == cell.x
                && corners[end].cell.y == cell.y)
                ++end;
            size_t slot = hash(cell.x, cell.y);
            while (m_slots[slot].end != 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = Slot {cell.x, cell.y, begin, end};
            begin = end;
        }
    }

    // The run [begin, end) of the column; empty when no corner lies in it.
    std::pair<size_t, size_t> find(qint64 x, qint64 y) const
    {
        for (size_t slot = hash(x, y); m_slots[slot].end != 0; slot = (slot + 1) & m_mask) {
            if (m_slots[slot].x == x && m_slots[slot].y == y)
                return {m_slots[slot].begin, m_slots[slot].end};
        }
        return {0, 0};
    }

private:
    struct Slot
    {
        qint64 x = 0;
        qint64 y = 0;
        size_t begin = 0;
        // 0 for a free slot: a run ends past its first corner.
        size_t end = 0;
    };

    size_t hash(qint64 x, qint64 y) const
    {
        const quint64 mixed
            = (quint64(x) * 0x9E3779B97F4A7C15ULL) ^ (quint64(y) * 0xC2B2AE3D27D4EB4FULL);
        return size_t(mixed >> 32) & m_mask;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// Which corners of two triangles lie in neighbouring cells: bit 3k + l for corner k of the
// first and corner l of the second.
using CellMatches = unsigned;

// Whether two triangles of those matches can run a side in opposite directions: corner k of
// the first near corner l + 1 of the second and corner k + 1 near corner l, for some k and l,
// as geometry3D::sharedEdgeReversed asks of the corners themselves.
bool mayShareReversedSide(CellMatches matches)
{
    static const std::array<bool, 512> possible = [] {
        std::array<bool, 512> table {};
        for (CellMatches bits = 0; bits < 512; ++bits) {
            for (int k = 0; k < 3; ++k) {
                for (int l = 0; l < 3; ++l) {
                    if (((bits >> (3 * k + (l + 1) % 3)) & 1u)
                        && ((bits >> (3 * ((k + 1) % 3) + l)) & 1u))
                        table[bits] = true;
                }
            }
        }
        return table;
    }();
    return possible[matches];
}

quint64 undirectedKey(quint32 a, quint32 b)
{
    return a < b ? (quint64(a) << 32) | b : (quint64(b) << 32) | a;
}

// Reports report(i, m, d) for every pair of triangles i < m that run a shared side in opposite
// directions and whose normals' dot product d exceeds the limit, i ascending, m ascending
// for each i.
template <typename Report>
void forEachJoiningPair(const Surface& surface, const QVector<geometry3D::Normal>& normals,
    double limit, Report report)
{
    const QVector<Surface::Triangle>& triangles = surface.getTriangles();
    const int count = triangles.size();
    // Two triangles can share a side only when their corners coincide, so instead of testing
    // every pair, each triangle is tested against those with a corner in a grid cell next to
    // one of its own: the same pairs, found without comparing all n(n - 1) / 2.
    // Sorted by cell, the triangles with a corner in one cell form one run of the list. Few
    // triangles compare their corners' cells directly instead.
    const bool scan = count <= scanTriangleLimit;
    std::vector<CellCorner> cellCorners;
    if (!scan)
        cellCorners.reserve(size_t(count) * 3);
    std::vector<const geometry3D::Point*> corners(size_t(count) * 3, nullptr);
    std::vector<GridCell> cells(size_t(count) * 3);
    for (int i = 0; i < count; ++i) {
        const Surface::Triangle& t = triangles.at(i);
        for (int k = 0; k < 3; ++k) {
            const geometry3D::Point* corner = surface.getVertex(int(t.corner(k)));
            const size_t c = size_t(3 * i + k);
            corners[c] = corner;
            if (!corner)
                continue;
            cells[c] = gridCellOf(*corner);
            if (!scan)
                cellCorners.push_back(CellCorner {cells[c], quint32(i)});
        }
    }
    std::sort(cellCorners.begin(), cellCorners.end());
    // Sorted by cell, the corners of one column form one run, ascending in z: each column is
    // found at once instead of searched for.
    const GridColumns columns(cellCorners);
    // Which corners of triangles i and m lie in cells next to each other.
    auto cellMatches = [&](int i, int m) {
        CellMatches matches = 0;
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l < 3; ++l) {
                if (corners[size_t(3 * m + l)]
                    && adjacentCells(cells[size_t(3 * i + k)], cells[size_t(3 * m + l)])) {
                    matches |= 1u << (3 * k + l);
                }
            }
        }
        return matches;
    };

    std::vector<geometry3D::TriangleIndex> candidates;
    for (int i = 0; i < count; ++i) {
        const geometry3D::Point* const* a = &corners[size_t(3 * i)];
        if (!a[0] || !a[1] || !a[2])
            continue;
        candidates.clear();
        if (scan) {
            // Corners that coincide lie in neighbouring cells: only triangles with two such
            // corners in turn can share a side.
            for (int m = i + 1; m < count; ++m) {
                if (mayShareReversedSide(cellMatches(i, m)))
                    candidates.push_back(geometry3D::TriangleIndex(m));
            }
        }
        for (int k = 0; k < 3 && !scan; ++k) {
            const GridCell cell = cells[size_t(3 * i + k)];
            // The three cells along z next to each other are one run of their column.
            for (qint64 dx = -1; dx <= 1; ++dx) {
                for (qint64 dy = -1; dy <= 1; ++dy) {
                    const std::pair<size_t, size_t> run = columns.find(cell.x + dx, cell.y + dy);
                    const auto first = cellCorners.cbegin() + std::ptrdiff_t(run.first);
                    const auto end = cellCorners.cbegin() + std::ptrdiff_t(run.second);
                    for (auto it = std::lower_bound(first, end, cell.z - 1,
                             [](const CellCorner&c, qint64 z) { return c.cell.z < z; });
                         it != end && it->cell.z <= cell.z + 1; ++it) {
                        if (it->triangle > quint32(i))
                            candidates.push_back(it->triangle);
                    }
                }
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const geometry3D::TriangleIndex m : candidates) {
            const geometry3D::Point* const* b = &corners[size_t(3 * m)];
            if (!b[0] || !b[1] || !b[2] || (!scan && !mayShareReversedSide(cellMatches(i, int(m))))
                || geometry3D::sharedEdgeReversed(*a[0], *a[1], *a[2], *b[0], *b[1], *b[2]) == -1) {
                continue;
            }
            const float d = normals.at(i).dot(normals.at(int(m)));
            if (double(d) > limit)
                report(i, m, d);
        }
    }
}

} // namespace

void Surface::flipTriangle(geometry3D::TriangleIndex triangle, int i, int j)
{
    if (triangle >= quint32(m_triangles.size()) || i < 0 || i > 2 || j < 0 || j > 2)
        return;
    Triangle& t = m_triangles[int(triangle)];
    std::swap(t.corner(i), t.corner(j));
    geometry3D::Normal& n = m_triangleNormals[int(triangle)];
    n = geometry3D::Normal(-n.x, -n.y, -n.z);
    if (triangle < quint32(m_triangleUVs.size()))
        m_triangleUVs[int(triangle)].swapCorners(i, j);
    // Which sides cancel, and so the open edges, depends on the orientation.
    geometryChanged();
}

void Surface::invertOrientation()
{
    for (geometry3D::TriangleIndex t = 0; t < quint32(m_triangles.size()); ++t)
        flipTriangle(t, 1, 2);
    buildTriangleRenderData();
    buildNormalRenderData();
    buildWireframeRenderData();
}

int Surface::unifyOrientation(bool outward)
{
    if (m_triangles.isEmpty())
        return -4;

    // Every side with the (at most two) triangles that use it.
    struct Side
    {
        int first;
        int second;
        bool matched;
    };
    std::vector<Side> sides;
    QHash<quint64, int> sideOf;
    sides.reserve(size_t(m_triangles.size()) * 3 / 2 + 1);
    sideOf.reserve(m_triangles.size() * 3 / 2 + 1);
    for (int t = 0; t < m_triangles.size(); ++t) {
        const Triangle& triangle = m_triangles.at(t);
        for (int s = 0; s < 3; ++s) {
            const quint64 key = undirectedKey(triangle.corner(s), triangle.corner((s + 1) % 3));
            const auto found = sideOf.constFind(key);
            if (found == sideOf.constEnd()) {
                sideOf.insert(key, int(sides.size()));
                sides.push_back(Side {t, -1, false});
            } else if (sides[size_t(*found)].second >= 0) {
                return -1;
            } else {
                sides[size_t(*found)].second = t;
            }
        }
    }

    int flips = 0;
    size_t unmatched = sides.size();
    QVector<int> queue {0};
    for (int head = 0; head < queue.size(); ++head) {
        const int t = queue.at(head);
        for (int s = 0; s < 3; ++s) {
            const Triangle& triangle = m_triangles.at(t);
            Side& side = sides[size_t(
                sideOf.value(undirectedKey(triangle.corner(s), triangle.corner((s + 1) % 3))))];
            if (side.matched || side.second < 0 || side.first == side.second)
                continue;
            if (side.first != t && side.second != t)
                continue;
            const int u = side.first == t ? side.second : side.first;
            const Triangle& other = m_triangles.at(u);
            const geometry3D::Point* a[3] = {
                getVertex(int(triangle.a)), getVertex(int(triangle.b)), getVertex(int(triangle.c))};
            const geometry3D::Point* b[3]
                = {getVertex(int(other.a)), getVertex(int(other.b)), getVertex(int(other.c))};
            if (a[0] && a[1] && a[2] && b[0] && b[1] && b[2]
                && geometry3D::sharedEdge(*a[0], *a[1], *a[2], *b[0], *b[1], *b[2]) != -1) {
                flipTriangle(geometry3D::TriangleIndex(u), s, (s + 1) % 3);
                ++flips;
            }
            side.matched = true;
            --unmatched;
            queue.append(u);
        }
    }

    if (unmatched > 0) {
        if (flips > 0) {
            buildTriangleRenderData();
            buildNormalRenderData();
            buildWireframeRenderData();
        }
        return -2;
    }
    if (outward && computeVolume() < 0.0) {
        for (geometry3D::TriangleIndex t = 0; t < quint32(m_triangles.size()); ++t)
            flipTriangle(t, 0, 1);
    }
    buildTriangleRenderData();
    buildNormalRenderData();
    buildWireframeRenderData();
    return flips;
}

void Surface::buildTriangleGraph(
    double angle, TriangleGraph& graph, QSet<geometry3D::TriangleIndex>& unvisited) const
{
    const double limit = std::cos(basic::degToRad(angle));
    const int count = m_triangles.size();
    unvisited.reserve(count);
    for (geometry3D::TriangleIndex i = 0; i < quint32(count); ++i) {
        graph.addNode(i);
        unvisited.insert(i);
    }
    graph.createLines();
    forEachJoiningPair(*this, m_triangleNormals, limit,
        [&graph](int i, geometry3D::TriangleIndex m, float d) {
            graph.addEdge(quint32(i), m, qMakePair(true, double(d)));
        });
}

void Surface::computeFaces(double angle)
{
    if (getFreeTriangleCount() < 2)
        return;
    const double limit = std::cos(basic::degToRad(angle));
    const int count = m_triangles.size();

    // The pairs of buildTriangleGraph, i < m, in the order found: each triangle's pairs with
    // later triangles form one run, ascending. The pairs with earlier triangles are gathered
    // per triangle too, ascending, so that a triangle's neighbours come in the graph's order:
    // later ones first, then earlier ones.
    struct Join
    {
        geometry3D::TriangleIndex other;
        double dot;
    };
    std::vector<Join> later;
    std::vector<int> laterStart(size_t(count) + 1, 0);
    std::vector<std::pair<int, Join>> pairs;
    forEachJoiningPair(*this, m_triangleNormals, limit,
        [&](int i, geometry3D::TriangleIndex m, float d) {
            pairs.push_back({i, Join {m, double(d)}});
        });
    std::vector<int> earlierStart(size_t(count) + 1, 0);
    for (const auto& pair : pairs) {
        ++laterStart[size_t(pair.first) + 1];
        ++earlierStart[size_t(pair.second.other) + 1];
    }
    for (int t = 0; t < count; ++t) {
        laterStart[size_t(t) + 1] += laterStart[size_t(t)];
        earlierStart[size_t(t) + 1] += earlierStart[size_t(t)];
    }
    later.resize(pairs.size());
    std::vector<Join> earlier(pairs.size());
    std::vector<int> laterFill(laterStart.begin(), laterStart.end() - 1);
    std::vector<int> earlierFill(earlierStart.begin(), earlierStart.end() - 1);
    for (const auto& pair : pairs) {
        later[size_t(laterFill[size_t(pair.first)]++)] = pair.second;
        earlier[size_t(earlierFill[size_t(pair.second.other)]++)]
            = Join {geometry3D::TriangleIndex(pair.first), pair.second.dot};
    }

    // Seeds in ascending order, so that the numbering of the faces never depends on hash
    // order; each face grows breadth first as TriangleGraph::collectConnected walks.
    std::vector<char> visited(size_t(count), 0);
    for (geometry3D::TriangleIndex seed = 0; seed < quint32(count); ++seed) {
        if (visited[seed])
            continue;
        visited[seed] = 1;
        bool planar = true;
        QVector<geometry3D::TriangleIndex> group {seed};
        auto join = [&](const Join& j) {
            if (visited[j.other])
                return;
            visited[j.other] = 1;
            if (j.dot < planarJoinLimit)
                planar = false;
            group.append(j.other);
        };
        for (int k = 0; k < group.size(); ++k) {
            const size_t current = group.at(k);
            for (int e = laterStart[current]; e < laterStart[current + 1]; ++e)
                join(later[size_t(e)]);
            for (int e = earlierStart[current]; e < earlierStart[current + 1]; ++e)
                join(earlier[size_t(e)]);
        }
        if (group.size() > 1) {
            // The face keeps the list for the surface's life: without the room of its growth.
            group.squeeze();
            m_faces[appendFace(group)].planarity = planar ? 1 : 2;
        }
    }
    m_faces.squeeze();
    updateFreeTriangles();
}

bool Surface::isFacePlanar(int face)
{
    if (face < 0 || face >= m_faces.size())
        return false;
    Face& f = m_faces[face];
    if (f.triangles.isEmpty()) {
        f.planarity = 0;
        return false;
    }
    if (f.planarity == 1 || f.planarity == 2)
        return f.planarity == 1;

    f.planarity = 1;
    const float count = float(f.triangles.size());
    geometry3D::Normal sum;
    for (const geometry3D::TriangleIndex t : qAsConst(f.triangles)) {
        if (t >= quint32(m_triangleNormals.size()))
            continue;
        const geometry3D::Normal& n = m_triangleNormals.at(int(t));
        sum = geometry3D::Normal(sum.x + n.x, sum.y + n.y, sum.z + n.z);
    }
    const geometry3D::Normal mean
        = geometry3D::Normal(sum.x / count, sum.y / count, sum.z / count).normalized();
    for (const geometry3D::TriangleIndex t : qAsConst(f.triangles)) {
        const geometry3D::Normal n = t < quint32(m_triangleNormals.size())
            ? m_triangleNormals.at(int(t))
            : geometry3D::Normal();
        if (std::fabs(n.dot(mean)) < planarFaceLimit) {
            f.planarity = 2;
            break;
        }
    }
    return f.planarity == 1;
}

void Surface::computeEdges()
{
    m_edges.clear();
    if (!m_edgesEnabled)
        return;

    auto append = [this](const QVector<geometry3D::IndexEdge>& edges) {
        for (const geometry3D::IndexEdge& edge : edges)
            m_edges.append(Edge {edge.from, edge.to});
    };
    const QVector<geometry3D::IndexTriangle> freeTriangles = indexTriangles(getFreeTriangles());
    QVector<geometry3D::IndexEdge> open;
    if (m_faces.isEmpty() && m_polygons.isEmpty()) {
        geometry3D::findOpenEdges(freeTriangles, open);
        append(open);
    } else {
        QVector<geometry3D::IndexEdge> shared;
        geometry3D::findOpenEdges(freeTriangles, open, &shared);
        append(open);
        append(shared);
        removeDuplicateEdges(m_edges);
        for (const Face& face : qAsConst(m_faces)) {
            open.clear();
            geometry3D::findOpenEdges(indexTriangles(face.triangles), open);
            append(open);
        }
        for (const Polygon& polygon : qAsConst(m_polygons)) {
            const int k = polygon.outline.size();
            for (int l = 1; l <= k; ++l)
                m_edges.append(Edge {polygon.outline.at(l - 1), polygon.outline.at(l % k)});
        }
        removeDuplicateEdges(m_edges);
    }
    m_edges.squeeze();
    buildEdgeRenderData();
}

void Surface::getOpenEdges(QVector<Edge>& edges) const
{
    edges.clear();
    QVector<geometry3D::IndexTriangle> all;
    all.reserve(m_triangles.size());
    for (const Triangle& t : m_triangles)
        all.append(geometry3D::IndexTriangle(int(t.a), int(t.b), int(t.c)));
    QVector<geometry3D::IndexEdge> open;
    geometry3D::findOpenEdges(all, open);
    for (const geometry3D::IndexEdge& edge : qAsConst(open))
        edges.append(Edge {edge.from, edge.to});
}

double Surface::computeCircumference() const
{
    QVector<Edge> open;
    getOpenEdges(open);
    double length = 0.0;
    for (const Edge& edge : qAsConst(open)) {
        const geometry3D::Point* a = getVertex(int(edge.first));
        const geometry3D::Point* b = getVertex(int(edge.second));
        if (a && b)
            length += a->distance(*b);
    }
    return length;
}

double Surface::getCircumference()
{
    if (m_circumference < 0.0)
        m_circumference = computeCircumference();
    return m_circumference;
}

void Surface::getFaceVertices(int face, QList<geometry3D::Point*>& vertices)
{
    vertices.clear();
    if (face < 0 || face >= m_faces.size())
        return;
    for (const geometry3D::TriangleIndex t : qAsConst(m_faces.at(face).triangles)) {
        if (t >= quint32(m_triangles.size()))
            continue;
        const Triangle& triangle = m_triangles.at(int(t));
        for (int k = 0; k < 3; ++k)
            vertices.append(getVertex(int(triangle.corner(k))));
    }
}

geometry3D::Mesh Surface::getFaceMesh(int face) const
{
    if (face < 0 || face >= m_faces.size())
        return geometry3D::Mesh();
    geometry3D::Mesh mesh = meshOfTriangles(m_faces.at(face).triangles);
    mesh.planarState = m_faces.at(face).planarity;
    return mesh;
}

geometry3D::Mesh Surface::getPolygonMesh(int polygon) const
{
    if (polygon < 0 || polygon >= m_polygons.size() || m_polygons.at(polygon).triangles.isEmpty())
        return geometry3D::Mesh();
    geometry3D::Mesh mesh = meshOfTriangles(m_polygons.at(polygon).triangles);
    mesh.buildEdges();
    mesh.isPlanar();
    return mesh;
}

double Surface::computeVolume() const
{
    double sum = 0.0;
    for (const Triangle& t : m_triangles) {
        const geometry3D::Point* p = getVertex(int(t.a));
        const geometry3D::Point* q = getVertex(int(t.b));
        const geometry3D::Point* r = getVertex(int(t.c));
        if (!p || !q || !r)
            continue;
        const double nx = (q->y - p->y) * (r->z - p->z) - (r->y - p->y) * (q->z - p->z);
        sum += nx * (p->x + q->x + r->x);
    }
    return sum / 6.0;
}

geometry3D::Mesh Surface::meshOfTriangles(const QVector<geometry3D::TriangleIndex>& triangles) const
{
    QVector<geometry3D::Point> points;
    QHash<quint32, int> pointOfVertex;
    QVector<geometry3D::IndexTriangle> rewritten;
    for (const geometry3D::IndexTriangle& t : indexTriangles(triangles)) {
        int corners[3] = {t.a, t.b, t.c};
        for (int& corner : corners) {
            const auto found = pointOfVertex.constFind(quint32(corner));
            if (found != pointOfVertex.constEnd()) {
                corner = *found;
            } else {
                pointOfVertex.insert(quint32(corner), points.size());
                points.append(*getVertex(corner));
                corner = points.size() - 1;
            }
        }
        rewritten.append(geometry3D::IndexTriangle(corners[0], corners[1], corners[2]));
    }
    geometry3D::Mesh mesh;
    mesh.setPointsAndTriangles(points, rewritten);
    return mesh;
}

QVector<geometry3D::IndexTriangle> Surface::indexTriangles(
    const QVector<geometry3D::TriangleIndex>& triangles) const
{
    QVector<geometry3D::IndexTriangle> result;
    result.reserve(triangles.size());
    for (const geometry3D::TriangleIndex t : triangles) {
        if (t >= quint32(m_triangles.size()))
            continue;
        const Triangle& triangle = m_triangles.at(int(t));
        if (!getVertex(int(triangle.a)) || !getVertex(int(triangle.b))
            || !getVertex(int(triangle.c))) {
            continue;
        }
        result.append(geometry3D::IndexTriangle(int(triangle.a), int(triangle.b), int(triangle.c)));
    }
    return result;
}

void removeDuplicateEdges(QVector<Surface::Edge>& edges)
{
    QSet<quint64> seen;
    seen.reserve(edges.size());
    int kept = 0;
    for (const Surface::Edge& edge : qAsConst(edges)) {
        const quint64 key = undirectedKey(edge.first, edge.second);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        edges[kept++] = edge;
    }
    edges.resize(kept);
}

} // namespace domainGeometry3D
