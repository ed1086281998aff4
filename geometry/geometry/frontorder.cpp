#include "frontorder.h"

#include <geometry/planetests.h>
#include <geometry/regiontriangulation.h>

#include <algorithm>
#include <cmath>

namespace geometry2D {

namespace {

int nextSide(int h)
{
    return h % 3 == 2 ? h - 2 : h + 1;
}

int previousSide(int h)
{
    return h % 3 == 0 ? h + 2 : h - 1;
}

// The circle parameter as the front computes it: the signed distance of the centre of the
// circle through a, b and p from the middle of ab along the unit normal on ab's left.
double circleParameter(const Point& a, const Point& normal, const Point& b, const Point& p)
{
    const Point toA = p - a;
    const Point toB = p - b;
    const double h = 2.0 * (toA.x * normal.x + toA.y * normal.y);
    return (toA.x * toB.x + toA.y * toB.y) / h;
}

// Whether p lies clearly on the left of ab, as the front asks of an apex: by a small area, or
// by a small sine of its angle seen from the farther end of ab.
bool clearlyLeft(const Point& a, const Point& normal, const Point& b, const Point& p)
{
    constexpr double minArea = 1e-8;
    constexpr double minSine = 1e-9;
    const Point toA = p - a;
    const double h = 2.0 * (toA.x * normal.x + toA.y * normal.y);
    if (triangleArea(a, b, p) >= minArea && h >= minArea)
        return true;
    return h > 2.0 * minSine * std::max(p.distance(a), p.distance(b));
}

} // namespace

bool FrontOrder::run(const std::vector<Point>& points, const std::vector<int>& triangles,
    const std::vector<int>& neighbours, const std::vector<std::pair<int, int>>& edges,
    int firstEdge)
{
    m_result.clear();
    m_points = &points;
    m_corners = triangles;
    m_neighbours = neighbours;
    const int sides = int(m_corners.size());
    const int count = sides / 3;
    m_closed.assign(size_t(count), 0);
    m_visited.assign(size_t(count), 0);
    m_stamp = 0;
    // Points on one circle can need a walk across it for every apex; a bound all the same.
    m_flipsLeft = count * std::min(count, 1024);
    m_outgoing.assign(points.size(), -1);
    for (int h = 0; h < sides; ++h)
        m_outgoing[size_t(m_corners[size_t(h)])] = h;

    m_queue.clear();
    m_queue.reserve(edges.size() + size_t(2 * count));
    const auto enqueue = [this](const std::pair<int, int>& edge) {
        m_queue.push_back({locate(edge.first, edge.second), edge.first, edge.second});
    };
    if (firstEdge >= 0 && firstEdge < int(edges.size()))
        enqueue(edges[size_t(firstEdge)]);
    for (const std::pair<int, int>& edge : edges)
        enqueue(edge);
    m_result.reserve(m_corners.size());
    for (size_t k = 0; k < m_queue.size(); ++k) {
        const Entry entry = m_queue[k];
        int side = entry.side;
        if (side < 0 || m_corners[size_t(side)] != entry.from
            || m_corners[size_t(nextSide(side))] != entry.to)
            side = locate(entry.from, entry.to);
        if (side < 0) {
            // Every edge of the input is a side, and so is every front edge.
            m_result.clear();
            return false;
        }
        if (!m_closed[size_t(side / 3)])
            close(preferredSide(side));
    }
    if (int(m_result.size()) != sides) {
        m_result.clear();
        return false;
    }
    return true;
}

int FrontOrder::locate(int u, int v) const
{
    // Around u one way until the hull or an edge, then the other way. A point where rings meet
    // has several such fans; the other ones are searched side by side.
    const int start = m_outgoing[size_t(u)];
    if (start < 0)
        return -1;
    int h = start;
    for (;;) {
        if (m_corners[size_t(nextSide(h))] == v)
            return h;
        h = m_neighbours[size_t(previousSide(h))];
        if (h < 0)
            break;
        if (h == start)
            return searchAll(u, v);
    }
    h = start;
    for (;;) {
        const int twin = m_neighbours[size_t(h)];
        if (twin < 0)
            return searchAll(u, v);
        h = nextSide(twin);
        if (h == start)
            return searchAll(u, v);
        if (m_corners[size_t(nextSide(h))] == v)
            return h;
    }
}

int FrontOrder::searchAll(int u, int v) const
{
    for (int h = 0; h < int(m_corners.size()); ++h) {
        if (m_corners[size_t(h)] == u && m_corners[size_t(nextSide(h))] == v)
            return h;
    }
    return -1;
}

void FrontOrder::close(int side)
{
    const int a = m_corners[size_t(side)];
    const int b = m_corners[size_t(nextSide(side))];
    const int apex = m_corners[size_t(previousSide(side))];
    m_closed[size_t(side / 3)] = 1;
    m_result.push_back(a);
    m_result.push_back(b);
    m_result.push_back(apex);
    // Apex->a, then b->apex: a side whose far triangle is closed (or that is an edge) was on
    // the front and leaves it; any other joins it the other way round.
    const int beyondA = m_neighbours[size_t(previousSide(side))];
    if (beyondA >= 0 && !m_closed[size_t(beyondA / 3)])
        m_queue.push_back({beyondA, a, apex});
    const int beyondApex = m_neighbours[size_t(nextSide(side))];
    if (beyondApex >= 0 && !m_closed[size_t(beyondApex / 3)])
        m_queue.push_back({beyondApex, apex, b});
}

int FrontOrder::preferredSide(int side)
{
    // The apex ties with every point on its circle that the triangles beyond its other sides
    // reach (points on one circle triangulate any way). The front takes the smallest circle
    // parameter among them, the first in point order on equal ones; the sides towards it are
    // flipped until it is the apex.
    const std::vector<Point>& points = *m_points;
    const int a = m_corners[size_t(side)];
    const int b = m_corners[size_t(nextSide(side))];
    const Point& pa = points[size_t(a)];
    const Point& pb = points[size_t(b)];
    const double length = pa.distance(pb);
    const Point normal(-(pb.y - pa.y) / length, (pb.x - pa.x) / length);
    const int apex = m_corners[size_t(previousSide(side))];
    const double apexT = circleParameter(pa, normal, pb, points[size_t(apex)]);
    const double tie = apexT + 1e-9 * (std::abs(apexT) + length);
    int best = apex;
    double bestT = apexT;
    ++m_stamp;
    m_visited[size_t(side / 3)] = m_stamp;
    m_search.clear();
    m_search.push_back(side / 3);
    for (size_t k = 0; k < m_search.size(); ++k) {
        const int t = m_search[k];
        for (int h = t * 3; h < t * 3 + 3; ++h) {
            const int beyond = m_neighbours[size_t(h)];
            if (h == side || beyond < 0 || m_closed[size_t(beyond / 3)]
                || m_visited[size_t(beyond / 3)] == m_stamp)
                continue;
            const int candidate = m_corners[size_t(previousSide(beyond))];
            const Point& p = points[size_t(candidate)];
            const double candidateT = circleParameter(pa, normal, pb, p);
            if (!(candidateT <= tie) || !clearlyLeft(pa, normal, pb, p))
                continue;
            m_visited[size_t(beyond / 3)] = m_stamp;
            m_search.push_back(beyond / 3);
            if (candidateT < bestT || (candidateT == bestT && candidate < best)) {
                best = candidate;
                bestT = candidateT;
            }
        }
    }
    if (best != apex && bringApex(side, best))
        side = locate(a, b);
    return side;
}

bool FrontOrder::bringApex(int side, int target)
{
    // The target lies beyond one of the other sides of the triangle of a side: once it is the
    // apex beyond that side (brought there first, the same way), one flip makes it this side's
    // apex. The sides still waiting are kept by their ends, as flips move sides.
    const std::vector<Point>& points = *m_points;
    const Point& q = points[size_t(target)];
    m_pending.clear();
    m_pending.emplace_back(m_corners[size_t(side)], m_corners[size_t(nextSide(side))]);
    while (!m_pending.empty()) {
        const int current = locate(m_pending.back().first, m_pending.back().second);
        if (current < 0 || int(m_pending.size()) > int(m_closed.size()))
            return false;
        const int apex = m_corners[size_t(previousSide(current))];
        if (apex == target) {
            m_pending.pop_back();
            continue;
        }
        const int b = m_corners[size_t(nextSide(current))];
        const int other = orientation(points[size_t(b)], points[size_t(apex)], q) < 0
            ? nextSide(current)
            : previousSide(current);
        const int beyond = m_neighbours[size_t(other)];
        if (beyond < 0 || m_closed[size_t(beyond / 3)] || m_flipsLeft <= 0)
            return false;
        if (m_corners[size_t(previousSide(beyond))] != target) {
            m_pending.emplace_back(m_corners[size_t(beyond)], m_corners[size_t(nextSide(beyond))]);
            continue;
        }
        if (!flip(other))
            return false;
        --m_flipsLeft;
    }
    return true;
}

bool FrontOrder::flip(int side)
{
    // Triangle x, y, z with the side x->y, and beyond it y, x, q: the diagonal zq replaces xy
    // when the four turn the same way.
    const int beyond = m_neighbours[size_t(side)];
    const int x = m_corners[size_t(side)];
    const int y = m_corners[size_t(nextSide(side))];
    const int z = m_corners[size_t(previousSide(side))];
    const int q = m_corners[size_t(previousSide(beyond))];
    const std::vector<Point>& points = *m_points;
    if (orientation(points[size_t(x)], points[size_t(q)], points[size_t(z)]) <= 0
        || orientation(points[size_t(q)], points[size_t(y)], points[size_t(z)]) <= 0)
        return false;
    const int zx = m_neighbours[size_t(previousSide(side))];
    const int yz = m_neighbours[size_t(nextSide(side))];
    const int xq = m_neighbours[size_t(nextSide(beyond))];
    const int qy = m_neighbours[size_t(previousSide(beyond))];
    const int t = side / 3 * 3;
    const int u = beyond / 3 * 3;
    link(t, z, zx);
    link(t + 1, x, xq);
    link(t + 2, q, u + 2);
    link(u, q, qy);
    link(u + 1, y, yz);
    link(u + 2, z, t + 2);
    for (const int h : {t, t + 1, t + 2, u, u + 1, u + 2})
        m_outgoing[size_t(m_corners[size_t(h)])] = h;
    return true;
}

void FrontOrder::link(int side, int corner, int beyond)
{
    m_corners[size_t(side)] = corner;
    m_neighbours[size_t(side)] = beyond;
    if (beyond >= 0)
        m_neighbours[size_t(beyond)] = side;
}

} // namespace geometry2D
