#include "delaunay.h"

#include <geometry/frontorder.h>
#include <geometry/planetests.h>
#include <geometry/regiontriangulation.h>

#include <basic/progress.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace geometry2D {

namespace {

// The largest float, the start of every minimum search.
constexpr double kHuge = 3.4028234663852886e38;
// Apexes must lie at least this clearly on the left of the edge they close: by this area (and
// twice their distance from the edge), or by this sine of their angle seen from the farther end
// of the edge. The angle keeps fine rings (thousands of points on a small circle, whose
// neighbouring corners span areas far below any fixed one) meshable, while points on a line
// stay out however long the line.
constexpr double kMinArea = 1e-8;
constexpr double kMinSine = 1e-9;
// Up to this many vertices the search structures cost more than they spare: every step ranks
// all candidates and looks at all front edges. Such a mesh goes to the front only when a
// progress object follows it step by step; otherwise it is meshed as a whole region too.
constexpr int smallMesh = 256;

bool isFinite(const Vertex* v)
{
    return std::isfinite(v->x) && std::isfinite(v->y);
}

// What a whole-region run works in, kept per thread from run to run: most faces are small and
// many, and would spend more on allocating than on meshing.
struct RegionScratch
{
    std::vector<Point> points;
    std::vector<Vertex*> corners;
    std::vector<std::pair<int, int>> ends;
    RegionTriangulation triangulation;
    FrontOrder order;
};

// Past this many points a run gives its memory back rather than keep it for the next.
constexpr size_t keptScratchPoints = 4096;

RegionScratch& regionScratch()
{
    thread_local RegionScratch scratch;
    return scratch;
}

// The triangles of a triangulated region: for a small mesh as the front would make them (unless
// that fails), for a large one as they come.
const std::vector<int>& regionTriangles(const RegionTriangulation& triangulation,
    FrontOrder& order, const std::vector<Point>& points,
    const std::vector<std::pair<int, int>>& ends, int leftmost, bool small)
{
    const bool inFrontOrder = small
        && order.run(points, triangulation.triangles(), triangulation.neighbours(), ends, leftmost);
    return inFrontOrder ? order.triangles() : triangulation.triangles();
}

} // namespace

void MeshEdge::flip()
{
    std::swap(m_first, m_second);
}

Vertex* MeshTriangle::vertex(int i) const
{
    return i >= 0 && i < 3 ? m_vertices[i] : nullptr;
}

void MeshTriangle::flip()
{
    std::swap(m_vertices[0], m_vertices[1]);
}

DelaunayMeshGenerator::~DelaunayMeshGenerator()
{
    qDeleteAll(m_ownEdges);
}

int DelaunayMeshGenerator::run(IMesh* mesh, basic::IProgress* progress)
{
    m_mesh = mesh;
    m_progress = progress;
    message(QT_TR_NOOP("Initialise mesh generator."));
    if (!m_mesh)
        return -1;
    const int result = m_regionRefused ? 0 : meshRegion(false);
    if (result != 0)
        return result;
    if (!initialize())
        return -1;
    message(QT_TR_NOOP("Start meshing."));
    if (m_mesh->vertices().size() == 3 && m_frontSize > 0)
        return closeSingleTriangle();
    return meshFront();
}

int DelaunayMeshGenerator::runConstrained(IMesh* mesh, basic::IProgress* progress)
{
    m_mesh = mesh;
    m_progress = progress;
    return m_mesh ? meshRegion(true) : 0;
}

int DelaunayMeshGenerator::meshPlaneRegion(const std::vector<Point>& points,
    const std::vector<std::pair<int, int>>& ends, std::vector<int>& triangles)
{
    triangles.clear();
    // As meshRegion takes a mesh of these vertices and edges.
    int leftmost = -1;
    double minX = kHuge;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return 0;
        if (p.x < minX) {
            minX = p.x;
            leftmost = int(i);
        }
    }
    RegionScratch& scratch = regionScratch();
    RegionTriangulation& triangulation = scratch.triangulation;
    const bool refused = ends.empty() || !triangulation.run(points, ends);
    if (!refused) {
        const std::vector<int>& found = regionTriangles(triangulation, scratch.order, points,
            ends, leftmost, points.size() <= size_t(smallMesh));
        triangles.assign(found.begin(), found.end());
    }
    // A large region leaves no scratch of its size behind, refused or not.
    if (points.size() > keptScratchPoints)
        scratch = RegionScratch();
    return refused ? 0 : 1;
}

int DelaunayMeshGenerator::meshRegion(bool announce)
{
    if (m_progress && m_mesh->vertices().size() <= smallMesh)
        return 0;
    // The plane points: the vertices in their first place, then edge ends that are none. The
    // vertices' count of front edges holds their point index meanwhile.
    const QVector<Vertex*>& vertices = m_mesh->vertices();
    const QList<IEdge*> edges = m_mesh->edges();
    for (Vertex* v : vertices) {
        if (!v || !isFinite(v))
            return 0;
        v->activeEdges = -1;
    }
    for (const IEdge* edge : edges) {
        if (!edge || !edge->first() || !edge->second() || !isFinite(edge->first())
            || !isFinite(edge->second()))
            return 0;
        edge->first()->activeEdges = -1;
        edge->second()->activeEdges = -1;
    }
    // The first vertex with the smallest x, whose edge the front closes first.
    int leftmost = -1;
    double minX = kHuge;
    for (int i = 0; i < vertices.size(); ++i) {
        if (vertices.at(i)->x < minX) {
            minX = vertices.at(i)->x;
            leftmost = i;
        }
    }
    RegionScratch& scratch = regionScratch();
    std::vector<Point>& points = scratch.points;
    std::vector<Vertex*>& corners = scratch.corners;
    points.clear();
    corners.clear();
    points.reserve(size_t(vertices.size()));
    corners.reserve(size_t(vertices.size()));
    const auto add = [&](Vertex* v) {
        if (v->activeEdges < 0) {
            v->activeEdges = int(points.size());
            points.push_back(*v);
            corners.push_back(v);
        }
        return v->activeEdges;
    };
    for (Vertex* v : vertices)
        add(v);
    std::vector<std::pair<int, int>>& ends = scratch.ends;
    ends.clear();
    ends.reserve(size_t(edges.size()));
    for (const IEdge* edge : edges) {
        const int from = add(edge->first());
        ends.emplace_back(from, add(edge->second()));
    }
    // Done with, a whole mesh has no front edges left.
    for (Vertex* v : corners) {
        v->activeEdges = 0;
        v->onFront = true;
    }
    RegionTriangulation& triangulation = scratch.triangulation;
    m_regionRefused = ends.empty() || !triangulation.run(points, ends);
    const auto release = [&scratch]() {
        if (scratch.points.size() > keptScratchPoints)
            scratch = RegionScratch();
    };
    if (m_regionRefused) {
        release();
        return 0;
    }
    if (announce)
        message(QT_TR_NOOP("Initialise mesh generator."));
    message(QT_TR_NOOP("Start meshing."));
    if (m_progress && m_progress->isCanceled()) {
        message(QT_TR_NOOP("Meshing aborted."));
        release();
        return -1;
    }
    const std::vector<int>& triangles = regionTriangles(
        triangulation, scratch.order, points, ends, leftmost, vertices.size() <= smallMesh);
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        m_mesh->createTriangle(corners[size_t(triangles[k])], corners[size_t(triangles[k + 1])],
            corners[size_t(triangles[k + 2])]);
    }
    m_triangleCount = int(triangles.size() / 3);
    release();
    message(QT_TR_NOOP("Finished."));
    return 1;
}

bool DelaunayMeshGenerator::initialize()
{
    qDeleteAll(m_ownEdges);
    m_ownEdges.clear();
    m_sides.clear();
    m_entries.clear();
    m_queue.clear();
    m_queueHead = 0;
    m_frontSize = 0;
    m_entriesByEnds.clear();
    m_vertexIndex.clear();
    m_triangleCount = 0;
    m_leftmost = -1;
    double minX = kHuge;

    QSet<const Vertex*> seen;
    m_vertices = m_mesh->vertices();
    m_small = m_vertices.size() <= smallMesh;
    for (int i = 0; i < m_vertices.size(); ++i) {
        Vertex* v = m_vertices.at(i);
        if (!resetVertex(v, seen))
            return false;
        if (v->x < minX) {
            minX = v->x;
            m_leftmost = i;
        }
        if (!m_small && !m_vertexIndex.contains(v))
            m_vertexIndex.insert(v, i);
    }

    const QList<IEdge*> edges = m_mesh->edges();
    for (const IEdge* edge : edges) {
        if (!edge || !resetVertex(edge->first(), seen) || !resetVertex(edge->second(), seen))
            return false;
    }
    m_candidate.assign(size_t(m_vertices.size()), 0);
    for (int i = 0; i < m_vertices.size(); ++i)
        m_candidate[size_t(i)] = firstIndexOf(m_vertices.at(i)) == i ? 1 : 0;
    buildGrid();
    for (IEdge* edge : edges) {
        ++edge->first()->activeEdges;
        ++edge->second()->activeEdges;
        edge->first()->onFront = true;
        edge->second()->onFront = true;
        appendFrontEntry(edge);
    }
    // Triangles without overlaps over n points are at most 2n - 5 (Euler), so a run that needs
    // more has gone wrong; this bounds the main loop whatever the input.
    m_maxTriangles = 2 * seen.size();
    return true;
}

bool DelaunayMeshGenerator::resetVertex(Vertex* v, QSet<const Vertex*>& seen)
{
    if (!v || !isFinite(v))
        return false;
    if (!seen.contains(v)) {
        seen.insert(v);
        v->activeEdges = 0;
        v->onFront = false;
    }
    return true;
}

void DelaunayMeshGenerator::buildGrid()
{
    double minX = kHuge;
    double minY = kHuge;
    double maxX = -kHuge;
    double maxY = -kHuge;
    for (const Vertex* v : qAsConst(m_vertices)) {
        minX = std::min(minX, v->x);
        minY = std::min(minY, v->y);
        maxX = std::max(maxX, v->x);
        maxY = std::max(maxY, v->y);
    }
    const int count = std::max(1, m_vertices.size());
    const double width = std::max(0.0, maxX - minX);
    const double height = std::max(0.0, maxY - minY);
    // About one vertex per cell over the bounds; a flat or single-point set gets a row.
    const double extent = std::max(width, height);
    double cell = width > 0.0 && height > 0.0 ? std::sqrt(width * height / count) : extent / count;
    if (!(cell > 0.0) || !std::isfinite(cell))
        cell = 1.0;
    constexpr int maxCells = 1 << 11;
    m_cellSize = std::max({cell, width / maxCells, height / maxCells});
    m_originX = minX < kHuge ? minX : 0.0;
    m_originY = minY < kHuge ? minY : 0.0;
    m_columns = std::max(1, std::min(maxCells, int(width / m_cellSize) + 1));
    m_rows = std::max(1, std::min(maxCells, int(height / m_cellSize) + 1));
    if (m_small)
        m_columns = m_rows = 1;
    m_edgeCells.assign(size_t(m_columns) * size_t(m_rows), {});
    buildTree();
}

DelaunayMeshGenerator::CellRange DelaunayMeshGenerator::cellsOf(
    double minX, double minY, double maxX, double maxY) const
{
    const auto column = [this](double x) {
        const double c = std::floor((x - m_originX) / m_cellSize);
        return int(std::max(0.0, std::min(double(m_columns - 1), c)));
    };
    const auto row = [this](double y) {
        const double c = std::floor((y - m_originY) / m_cellSize);
        return int(std::max(0.0, std::min(double(m_rows - 1), c)));
    };
    return {column(minX), row(minY), column(maxX), row(maxY)};
}

int DelaunayMeshGenerator::closeSingleTriangle()
{
    const int first = m_queue.front();
    FrontEntry& entry = m_entries[size_t(first)];
    Vertex* a = entry.first;
    Vertex* b = entry.second;
    killFrontEdge(first);
    if (a == b)
        return -1;
    for (int i = 0; i < m_vertices.size(); ++i) {
        Vertex* p = m_vertices.at(i);
        if (!m_candidate[size_t(i)] || p == a || p == b)
            continue;
        // Three points on a line still give their one (flat) triangle, as a face of three
        // points always has it; a clockwise one would break the turning sense of the result.
        if (triangleArea(*a, *b, *p) <= -kMinArea)
            return -1;
        addTriangle(a, b, p);
        return 1;
    }
    return -1;
}

int DelaunayMeshGenerator::meshFront()
{
    if (m_frontSize == 0) {
        message(QT_TR_NOOP("Finished."));
        return 1;
    }
    // For a ring whose edge k leaves vertex k, the first edge is the one leaving the leftmost
    // vertex: a hull edge, so the first triangle lies surely inside.
    bool leftmostStart = m_leftmost >= 0 && m_leftmost < m_frontSize;
    while (m_triangleCount < m_maxTriangles) {
        if (m_progress) {
            if (m_progress->isCanceled()) {
                message(QT_TR_NOOP("Meshing aborted."));
                return -1;
            }
            m_progress->message(tr("%1 active edges left ...").arg(m_frontSize));
        }
        int taken = -1;
        if (leftmostStart) {
            taken = m_leftmost;
        } else {
            while (m_queueHead < m_queue.size() && !m_entries[size_t(m_queue[m_queueHead])].alive)
                ++m_queueHead;
            if (m_queueHead == m_queue.size())
                return -1;
            taken = m_queue[m_queueHead++];
        }
        leftmostStart = false;
        Vertex* a = m_entries[size_t(taken)].first;
        Vertex* b = m_entries[size_t(taken)].second;
        killFrontEdge(taken);
        --a->activeEdges;
        --b->activeEdges;

        Vertex* apex = findApex(a, b);
        if (!apex || overlapsEarlierTriangle(a, b, apex))
            return -1;
        addTriangle(a, b, apex);
        if (m_frontSize == 0) {
            message(QT_TR_NOOP("Finished."));
            return 1;
        }
    }
    return -1;
}

void DelaunayMeshGenerator::buildTree()
{
    // A k-d tree over the candidates, made without recursion: each node splits its points at
    // the median of its box's longer side, down to leaves of a few points.
    constexpr int leafSize = 8;
    m_nodes.clear();
    m_order.clear();
    m_leafOf.assign(size_t(m_vertices.size()), -1);
    for (int i = 0; i < m_vertices.size(); ++i) {
        if (m_candidate[size_t(i)])
            m_order.push_back(i);
    }
    m_alive = m_order;
    m_flatSteps = 0;
    // A small mesh ranks all its candidates at every step.
    if (m_order.empty() || m_small)
        return;
    m_nodes.push_back(TreeNode {});
    m_nodes[0].first = 0;
    m_nodes[0].last = int(m_order.size());
    std::vector<int> pending {0};
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        TreeNode node = m_nodes[size_t(index)];
        node.minX = node.minY = kHuge;
        node.maxX = node.maxY = -kHuge;
        for (int k = node.first; k < node.last; ++k) {
            const Vertex* v = m_vertices.at(m_order[size_t(k)]);
            node.minX = std::min(node.minX, v->x);
            node.minY = std::min(node.minY, v->y);
            node.maxX = std::max(node.maxX, v->x);
            node.maxY = std::max(node.maxY, v->y);
        }
        node.alive = node.last - node.first;
        if (node.last - node.first > leafSize) {
            const bool alongX = node.maxX - node.minX >= node.maxY - node.minY;
            const int middle = (node.first + node.last) / 2;
            std::nth_element(m_order.begin() + node.first, m_order.begin() + middle,
                m_order.begin() + node.last, [this, alongX](int l, int r) {
                    const Vertex* u = m_vertices.at(l);
                    const Vertex* v = m_vertices.at(r);
                    return alongX ? (u->x < v->x || (u->x == v->x && l < r))
                                  : (u->y < v->y || (u->y == v->y && l < r));
                });
            TreeNode low;
            low.first = node.first;
            low.last = middle;
            low.parent = index;
            TreeNode high;
            high.first = middle;
            high.last = node.last;
            high.parent = index;
            node.low = int(m_nodes.size());
            m_nodes.push_back(low);
            node.high = int(m_nodes.size());
            m_nodes.push_back(high);
            pending.push_back(node.low);
            pending.push_back(node.high);
        } else {
            for (int k = node.first; k < node.last; ++k)
                m_leafOf[size_t(m_order[size_t(k)])] = index;
        }
        m_nodes[size_t(index)] = node;
    }
}

int DelaunayMeshGenerator::firstIndexOf(const Vertex* v) const
{
    if (!m_small) {
        const auto it = m_vertexIndex.constFind(v);
        return it == m_vertexIndex.cend() ? -1 : it.value();
    }
    for (int i = 0; i < m_vertices.size(); ++i) {
        if (m_vertices.at(i) == v)
            return i;
    }
    return -1;
}

void DelaunayMeshGenerator::dropCandidate(int index)
{
    if (!m_candidate[size_t(index)])
        return;
    m_candidate[size_t(index)] = 0;
    for (int node = m_leafOf[size_t(index)]; node >= 0; node = m_nodes[size_t(node)].parent)
        --m_nodes[size_t(node)].alive;
}

Vertex* DelaunayMeshGenerator::findApex(const Vertex* a, const Vertex* b)
{
    // Each candidate clearly on the left is ranked by t, the signed distance of the centre of
    // its circle through a and b from the middle of ab along the left normal: a smaller t means
    // a circle that reaches less far into the unmeshed side, and a point on the left with a
    // smaller t lies inside the circle of one with a larger t. The apex is the candidate with
    // the smallest t, the first in vertex order among equals, that the front does not hide.
    //
    // Best first over the k-d tree: every box has a lower bound of the t of its points, from
    // the nearest it comes to the middle m of ab and the farthest it reaches to the left:
    // t >= (d_min^2 - |ab|^2 / 4) / (2 h_max). A ranked candidate is tested against the front
    // once no unopened box can hold a better one, so only the boxes near the apex's circle are
    // opened.
    if (m_nodes.empty() && !m_small)
        return nullptr;
    const double length = a->distance(*b);
    const Point normal(-(b->y - a->y) / length, (b->x - a->x) / length);
    const Point middle((a->x + b->x) * 0.5, (a->y + b->y) * 0.5);
    const double quarter = length * length * 0.25;
    const auto lowerBound = [&](const TreeNode& node) {
        double reach = -kHuge;
        for (double x : {node.minX, node.maxX}) {
            for (double y : {node.minY, node.maxY})
                reach = std::max(reach, (x - middle.x) * normal.x + (y - middle.y) * normal.y);
        }
        if (!(reach > 0.0))
            return kHuge;
        const double dx = std::max({node.minX - middle.x, 0.0, middle.x - node.maxX});
        const double dy = std::max({node.minY - middle.y, 0.0, middle.y - node.maxY});
        const double numerator = dx * dx + dy * dy - quarter;
        if (numerator <= 0.0)
            return -kHuge;
        const double bound = numerator / (2.0 * reach);
        // Rounding must never let a bound pass a point's own t.
        return bound - 1e-9 * bound;
    };
    using Box = std::pair<double, int>;
    const auto later = [](const auto& l, const auto& r) { return r < l; };
    if (m_small)
        return rankAll(a, b, normal);
    if (m_flatSteps > 0) {
        --m_flatSteps;
        return rankAll(a, b, normal);
    }
    m_boxes.clear();
    m_ranking.clear();
    int opened = 0;
    if (m_nodes[0].alive > 0)
        m_boxes.emplace_back(lowerBound(m_nodes[0]), 0);
    for (;;) {
        const double nextBound = m_boxes.empty() ? kHuge : m_boxes.front().first;
        if (!m_ranking.empty() && m_ranking.front().first < nextBound) {
            std::pop_heap(m_ranking.begin(), m_ranking.end(), later);
            const Rank rank = m_ranking.back();
            m_ranking.pop_back();
            Vertex* p = m_vertices.at(rank.second);
            if (!crossesFront(p, a) && !crossesFront(b, p))
                return p;
            continue;
        }
        if (m_boxes.empty() || nextBound >= kHuge) {
            if (m_ranking.empty())
                return nullptr;
            continue;
        }
        std::pop_heap(m_boxes.begin(), m_boxes.end(), later);
        const Box box = m_boxes.back();
        m_boxes.pop_back();
        const TreeNode& node = m_nodes[size_t(box.second)];
        if (node.low >= 0) {
            for (int child : {node.low, node.high}) {
                const TreeNode& c = m_nodes[size_t(child)];
                if (c.alive <= 0)
                    continue;
                const double bound = lowerBound(c);
                if (bound < kHuge) {
                    m_boxes.emplace_back(bound, child);
                    std::push_heap(m_boxes.begin(), m_boxes.end(), later);
                }
            }
            continue;
        }
        for (int k = node.first; k < node.last; ++k) {
            const int i = m_order[size_t(k)];
            double t = 0.0;
            if (!m_candidate[size_t(i)] || !rate(a, b, normal, i, t))
                continue;
            m_ranking.emplace_back(t, i);
            std::push_heap(m_ranking.begin(), m_ranking.end(), later);
        }
        // Where nearly every box has to be opened (points on one circle, whose circle
        // parameters all agree), ranking them all at once is cheaper.
        opened += node.last - node.first;
        if (opened > 64 + m_nodes[0].alive / 4) {
            m_flatSteps = 32;
            return rankAll(a, b, normal);
        }
    }
}

bool DelaunayMeshGenerator::rate(
    const Vertex* a, const Vertex* b, const Point& normal, int index, double& t) const
{
    const Vertex* p = m_vertices.at(index);
    if (p == a || p == b)
        return false;
    const Point pa = *p - *a;
    const Point pb = *p - *b;
    const double h = 2.0 * (pa.x * normal.x + pa.y * normal.y);
    const bool clearByArea = triangleArea(*a, *b, *p) >= kMinArea && h >= kMinArea;
    if (!clearByArea && !(h > 2.0 * kMinSine * std::max(p->distance(*a), p->distance(*b))))
        return false;
    t = (pa.x * pb.x + pa.y * pb.y) / h;
    return t < kHuge;
}

Vertex* DelaunayMeshGenerator::rankAll(const Vertex* a, const Vertex* b, const Point& normal)
{
    m_ranking.clear();
    for (size_t k = 0; k < m_alive.size();) {
        const int i = m_alive[k];
        if (!m_candidate[size_t(i)]) {
            m_alive[k] = m_alive.back();
            m_alive.pop_back();
            continue;
        }
        ++k;
        double t = 0.0;
        if (rate(a, b, normal, i, t))
            m_ranking.emplace_back(t, i);
    }
    const auto later = [](const Rank& l, const Rank& r) { return r < l; };
    std::make_heap(m_ranking.begin(), m_ranking.end(), later);
    while (!m_ranking.empty()) {
        std::pop_heap(m_ranking.begin(), m_ranking.end(), later);
        Vertex* p = m_vertices.at(m_ranking.back().second);
        m_ranking.pop_back();
        if (!crossesFront(p, a) && !crossesFront(b, p))
            return p;
    }
    return nullptr;
}

template <typename Visit>
void DelaunayMeshGenerator::forCellsOfSegment(const Point& p, const Point& q, Visit visit) const
{
    // Every cell whose box the segment meets (a thin margin included): per column, the rows
    // between the segment's lowest and highest point within that column.
    const CellRange range
        = cellsOf(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double eps = 1e-9 * m_cellSize;
    for (int cx = range.x0; cx <= range.x1; ++cx) {
        int y0 = range.y0;
        int y1 = range.y1;
        if (range.x0 != range.x1 && dx != 0.0) {
            const double left = cx == range.x0 ? std::min(p.x, q.x) : m_originX + cx * m_cellSize;
            const double right
                = cx == range.x1 ? std::max(p.x, q.x) : m_originX + (cx + 1) * m_cellSize;
            const double ya = p.y + (left - p.x) / dx * dy;
            const double yb = p.y + (right - p.x) / dx * dy;
            const CellRange rows
                = cellsOf(left, std::min(ya, yb) - eps, right, std::max(ya, yb) + eps);
            y0 = std::max(y0, rows.y0);
            y1 = std::min(y1, rows.y1);
        }
        for (int cy = y0; cy <= y1; ++cy)
            visit(size_t(cy) * size_t(m_columns) + size_t(cx));
    }
}

bool DelaunayMeshGenerator::crossesFront(const Vertex* p, const Vertex* q)
{
    const double minX = std::min(p->x, q->x);
    const double maxX = std::max(p->x, q->x);
    const double minY = std::min(p->y, q->y);
    const double maxY = std::max(p->y, q->y);
    const auto crossing = [&](const FrontEntry& entry) {
        const Vertex* u = entry.first;
        const Vertex* v = entry.second;
        if (u == p || u == q || v == p || v == q)
            return false;
        // Most front edges lie clear of the segment's box.
        if ((u->x < minX && v->x < minX) || (u->x > maxX && v->x > maxX)
            || (u->y < minY && v->y < minY) || (u->y > maxY && v->y > maxY))
            return false;
        return segmentsCross(*p, *q, *u, *v);
    };
    if (m_small) {
        // Every live edge waits in the queue from its head on.
        for (size_t k = m_queueHead; k < m_queue.size(); ++k) {
            const FrontEntry& entry = m_entries[size_t(m_queue[k])];
            if (entry.alive && crossing(entry))
                return true;
        }
        return false;
    }
    if (++m_stamp == 0) {
        std::fill(m_entryStamp.begin(), m_entryStamp.end(), 0u);
        m_stamp = 1;
    }
    bool crosses = false;
    forCellsOfSegment(*p, *q, [&](size_t index) {
        if (crosses)
            return;
        std::vector<int>& cell = m_edgeCells[index];
        for (size_t k = 0; k < cell.size();) {
            const int e = cell[k];
            const FrontEntry& entry = m_entries[size_t(e)];
            // Edges that left the front leave their cells.
            if (!entry.alive) {
                cell[k] = cell.back();
                cell.pop_back();
                continue;
            }
            ++k;
            if (m_entryStamp[size_t(e)] == m_stamp)
                continue;
            m_entryStamp[size_t(e)] = m_stamp;
            if (crossing(entry)) {
                crosses = true;
                return;
            }
        }
    });
    return crosses;
}

bool DelaunayMeshGenerator::overlapsEarlierTriangle(
    const Vertex* a, const Vertex* b, const Vertex* p) const
{
    return m_sides.contains(DirectedEdge(a, b)) || m_sides.contains(DirectedEdge(b, p))
        || m_sides.contains(DirectedEdge(p, a));
}

void DelaunayMeshGenerator::addTriangle(Vertex* a, Vertex* b, Vertex* p)
{
    p->onFront = true;
    // The front edges that the new triangle closes: p->a and b->p, the first of each.
    const int closedPA = findFrontEdge(p, a);
    const int closedBP = findFrontEdge(b, p);
    if (closedPA >= 0)
        releaseFrontEdge(m_entries[size_t(closedPA)]);
    if (closedBP >= 0)
        releaseFrontEdge(m_entries[size_t(closedBP)]);
    if (closedPA >= 0)
        killFrontEdge(closedPA);
    else
        addFrontEdge(a, p);
    if (closedBP >= 0)
        killFrontEdge(closedBP);
    else
        addFrontEdge(p, b);

    m_sides.insert(DirectedEdge(a, b));
    m_sides.insert(DirectedEdge(b, p));
    m_sides.insert(DirectedEdge(p, a));
    ++m_triangleCount;
    m_mesh->createTriangle(a, b, p);
}

int DelaunayMeshGenerator::findFrontEdge(const Vertex* u, const Vertex* v) const
{
    if (m_small) {
        // The queue holds the entries in front order, the live ones from its head on.
        for (size_t k = m_queueHead; k < m_queue.size(); ++k) {
            const FrontEntry& entry = m_entries[size_t(m_queue[k])];
            if (entry.alive && entry.first == u && entry.second == v)
                return m_queue[k];
        }
        return -1;
    }
    const auto it = m_entriesByEnds.constFind(DirectedEdge(u, v));
    if (it == m_entriesByEnds.cend())
        return -1;
    for (int index : it.value()) {
        if (m_entries[size_t(index)].alive)
            return index;
    }
    return -1;
}

void DelaunayMeshGenerator::releaseFrontEdge(const FrontEntry& entry)
{
    for (Vertex* v : {entry.first, entry.second}) {
        --v->activeEdges;
        // A vertex that the front has passed completely can no longer be a corner.
        if (v->activeEdges == 0 && v->onFront) {
            const int index = firstIndexOf(v);
            if (index >= 0)
                dropCandidate(index);
        }
    }
}

void DelaunayMeshGenerator::killFrontEdge(int index)
{
    FrontEntry& entry = m_entries[size_t(index)];
    if (!entry.alive)
        return;
    entry.alive = false;
    --m_frontSize;
    if (!m_small) {
        std::vector<int>& same = m_entriesByEnds[DirectedEdge(entry.first, entry.second)];
        same.erase(std::remove(same.begin(), same.end(), index), same.end());
    }
    dropOwnEdge(entry.edge);
    entry.edge = nullptr;
}

int DelaunayMeshGenerator::appendFrontEntry(IEdge* edge)
{
    const int index = int(m_entries.size());
    FrontEntry entry;
    entry.edge = edge;
    entry.first = edge->first();
    entry.second = edge->second();
    m_entries.push_back(entry);
    m_entryStamp.push_back(0);
    m_queue.push_back(index);
    ++m_frontSize;
    if (!m_small)
        m_entriesByEnds[DirectedEdge(entry.first, entry.second)].push_back(index);
    if (!m_small)
        forCellsOfSegment(*entry.first, *entry.second,
            [this, index](size_t cell) { m_edgeCells[cell].push_back(index); });
    return index;
}

void DelaunayMeshGenerator::addFrontEdge(Vertex* u, Vertex* v)
{
    auto* edge = new MeshEdge(u, v);
    ++u->activeEdges;
    ++v->activeEdges;
    m_ownEdges.insert(edge);
    appendFrontEntry(edge);
}

void DelaunayMeshGenerator::dropOwnEdge(IEdge* edge)
{
    if (edge && m_ownEdges.remove(edge))
        delete edge;
}

void DelaunayMeshGenerator::message(const char* text) const
{
    if (m_progress)
        m_progress->message(tr(text));
}

} // namespace geometry2D
