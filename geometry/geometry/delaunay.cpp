#include "delaunay.h"

#include <geometry/planetests.h>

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

bool isFinite(const Vertex* v)
{
    return std::isfinite(v->x) && std::isfinite(v->y);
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
    if (!m_mesh || !initialize())
        return -1;
    message(QT_TR_NOOP("Start meshing."));
    if (m_mesh->vertices().size() == 3 && !m_front.isEmpty())
        return closeSingleTriangle();
    return meshFront();
}

bool DelaunayMeshGenerator::initialize()
{
    qDeleteAll(m_ownEdges);
    m_ownEdges.clear();
    m_sides.clear();
    m_triangleCount = 0;
    m_leftmost = -1;
    double minX = kHuge;

    QSet<const Vertex*> seen;
    const QVector<Vertex*>& vertices = m_mesh->vertices();
    for (int i = 0; i < vertices.size(); ++i) {
        Vertex* v = vertices.at(i);
        if (!resetVertex(v, seen))
            return false;
        if (v->x < minX) {
            minX = v->x;
            m_leftmost = i;
        }
    }

    m_front = m_mesh->edges();
    for (const IEdge* edge : qAsConst(m_front)) {
        if (!edge || !resetVertex(edge->first(), seen) || !resetVertex(edge->second(), seen))
            return false;
    }
    for (const IEdge* edge : qAsConst(m_front)) {
        ++edge->first()->activeEdges;
        ++edge->second()->activeEdges;
        edge->first()->onFront = true;
        edge->second()->onFront = true;
    }
    m_candidates = vertices.toList();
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

int DelaunayMeshGenerator::closeSingleTriangle()
{
    IEdge* edge = m_front.takeFirst();
    Vertex* a = edge->first();
    Vertex* b = edge->second();
    dropOwnEdge(edge);
    if (a == b)
        return -1;
    for (Vertex* p : qAsConst(m_candidates)) {
        if (p == a || p == b)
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
    if (m_front.isEmpty()) {
        message(QT_TR_NOOP("Finished."));
        return 1;
    }
    // For a ring whose edge k leaves vertex k, the first edge is the one leaving the leftmost
    // vertex: a hull edge, so the first triangle lies surely inside.
    bool leftmostStart = m_leftmost >= 0 && m_leftmost < m_front.size();
    while (m_triangleCount < m_maxTriangles) {
        if (m_progress) {
            if (m_progress->isCanceled()) {
                message(QT_TR_NOOP("Meshing aborted."));
                return -1;
            }
            m_progress->message(tr("%1 active edges left ...").arg(m_front.size()));
        }
        IEdge* edge = leftmostStart ? m_front.takeAt(m_leftmost) : m_front.takeFirst();
        leftmostStart = false;
        Vertex* a = edge->first();
        Vertex* b = edge->second();
        dropOwnEdge(edge);
        --a->activeEdges;
        --b->activeEdges;

        Vertex* apex = findApex(a, b);
        if (!apex || overlapsEarlierTriangle(a, b, apex))
            return -1;
        addTriangle(a, b, apex);
        if (m_front.isEmpty()) {
            message(QT_TR_NOOP("Finished."));
            return 1;
        }
    }
    return -1;
}

Vertex* DelaunayMeshGenerator::findApex(const Vertex* a, const Vertex* b)
{
    // Each candidate clearly on the left is ranked by t, the signed distance of the centre of
    // its circle through a and b from the middle of ab along the left normal: a smaller t means
    // a circle that reaches less far into the unmeshed side, and a point with a smaller t lies
    // inside the circle of one with a larger t. The apex is the candidate with the smallest t,
    // the first in candidate order among equals, that the front does not hide. Ranking first
    // and testing the front only from the best candidate on spares the costly visibility test
    // for the many candidates that lose anyway.
    const double length = a->distance(*b);
    const Point normal(-(b->y - a->y) / length, (b->x - a->x) / length);
    m_ranking.clear();
    for (int i = 0; i < m_candidates.size(); ++i) {
        const Vertex* p = m_candidates.at(i);
        if (p == a || p == b)
            continue;
        const Point pa = *p - *a;
        const Point pb = *p - *b;
        const double h = 2.0 * (pa.x * normal.x + pa.y * normal.y);
        const bool clearByArea = triangleArea(*a, *b, *p) >= kMinArea && h >= kMinArea;
        if (!clearByArea && !(h > 2.0 * kMinSine * std::max(p->distance(*a), p->distance(*b))))
            continue;
        const double t = (pa.x * pb.x + pa.y * pb.y) / h;
        if (t < kHuge)
            m_ranking.emplace_back(t, i);
    }
    const auto worse = [](const Rank& l, const Rank& r) { return r < l; };
    std::make_heap(m_ranking.begin(), m_ranking.end(), worse);
    while (!m_ranking.empty()) {
        std::pop_heap(m_ranking.begin(), m_ranking.end(), worse);
        Vertex* p = m_candidates.at(m_ranking.back().second);
        m_ranking.pop_back();
        if (!crossesFront(p, a) && !crossesFront(b, p))
            return p;
    }
    return nullptr;
}

bool DelaunayMeshGenerator::crossesFront(const Vertex* p, const Vertex* q) const
{
    const double minX = std::min(p->x, q->x);
    const double maxX = std::max(p->x, q->x);
    const double minY = std::min(p->y, q->y);
    const double maxY = std::max(p->y, q->y);
    for (const IEdge* edge : m_front) {
        const Vertex* u = edge->first();
        const Vertex* v = edge->second();
        if (u == p || u == q || v == p || v == q)
            continue;
        // Most front edges lie clear of the segment's box.
        if ((u->x < minX && v->x < minX) || (u->x > maxX && v->x > maxX)
            || (u->y < minY && v->y < minY) || (u->y > maxY && v->y > maxY))
            continue;
        if (segmentsCross(*p, *q, *u, *v))
            return true;
    }
    return false;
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
    IEdge* closedPA = nullptr;
    IEdge* closedBP = nullptr;
    for (IEdge* edge : qAsConst(m_front)) {
        if (!closedPA && edge->first() == p && edge->second() == a) {
            closedPA = edge;
            releaseFrontEdge(edge);
        } else if (!closedBP && edge->first() == b && edge->second() == p) {
            closedBP = edge;
            releaseFrontEdge(edge);
        }
        if (closedPA && closedBP)
            break;
    }
    if (closedPA)
        removeFrontEdge(closedPA);
    else
        addFrontEdge(a, p);
    if (closedBP)
        removeFrontEdge(closedBP);
    else
        addFrontEdge(p, b);

    m_sides.insert(DirectedEdge(a, b));
    m_sides.insert(DirectedEdge(b, p));
    m_sides.insert(DirectedEdge(p, a));
    ++m_triangleCount;
    m_mesh->createTriangle(a, b, p);
}

void DelaunayMeshGenerator::releaseFrontEdge(const IEdge* edge)
{
    for (Vertex* v : {edge->first(), edge->second()}) {
        --v->activeEdges;
        // A vertex that the front has passed completely can no longer be a corner.
        if (v->activeEdges == 0 && v->onFront)
            m_candidates.removeAll(v);
    }
}

void DelaunayMeshGenerator::removeFrontEdge(IEdge* edge)
{
    m_front.removeOne(edge);
    dropOwnEdge(edge);
}

void DelaunayMeshGenerator::addFrontEdge(Vertex* u, Vertex* v)
{
    auto* edge = new MeshEdge(u, v);
    ++u->activeEdges;
    ++v->activeEdges;
    m_front.append(edge);
    m_ownEdges.insert(edge);
}

void DelaunayMeshGenerator::dropOwnEdge(IEdge* edge)
{
    if (m_ownEdges.remove(edge))
        delete edge;
}

void DelaunayMeshGenerator::message(const char* text) const
{
    if (m_progress)
        m_progress->message(tr(text));
}

} // namespace geometry2D
