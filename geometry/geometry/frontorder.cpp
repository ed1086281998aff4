#include "frontorder.h"

#include <geometry/regiontriangulation.h>

namespace geometry2D {

namespace {

constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

int nextSide(int h)
{
    return h % 3 == 2 ? h - 2 : h + 1;
}

int previousSide(int h)
{
    return h % 3 == 0 ? h + 2 : h - 1;
}

std::uint64_t keyOf(int u, int v)
{
    return (std::uint64_t(std::uint32_t(u)) << 32) | std::uint32_t(v);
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
    // Room for every side and for the two new ones of each flip, at most half full.
    m_flipsLeft = count;
    std::uint64_t size = 16;
    while (size < 2 * std::uint64_t(sides + 2 * m_flipsLeft))
        size <<= 1;
    m_mask = size - 1;
    m_keys.assign(size_t(size), kEmpty);
    m_sides.assign(size_t(size), -1);
    for (int h = 0; h < sides; ++h)
        put(m_corners[size_t(h)], m_corners[size_t(nextSide(h))], h);

    m_queue.clear();
    m_queue.reserve(edges.size() + size_t(2 * count));
    if (firstEdge >= 0 && firstEdge < int(edges.size()))
        m_queue.push_back(edges[size_t(firstEdge)]);
    m_queue.insert(m_queue.end(), edges.begin(), edges.end());
    m_result.reserve(m_corners.size());
    for (size_t k = 0; k < m_queue.size(); ++k) {
        const std::pair<int, int> edge = m_queue[k];
        const int side = find(edge.first, edge.second);
        if (side < 0) {
            // An edge of the input must be a side; a front edge always is.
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
    const int toA = previousSide(side);
    const int toApex = nextSide(side);
    const int beyondA = m_neighbours[size_t(toA)];
    if (beyondA >= 0 && !m_closed[size_t(beyondA / 3)])
        m_queue.emplace_back(a, apex);
    const int beyondApex = m_neighbours[size_t(toApex)];
    if (beyondApex >= 0 && !m_closed[size_t(beyondApex / 3)])
        m_queue.emplace_back(apex, b);
}

int FrontOrder::preferredSide(int side)
{
    const int a = m_corners[size_t(side)];
    const int b = m_corners[size_t(nextSide(side))];
    for (bool flipped = true; flipped && m_flipsLeft > 0;) {
        flipped = false;
        const int apex = m_corners[size_t(previousSide(side))];
        for (const int other : {nextSide(side), previousSide(side)}) {
            const int beyond = m_neighbours[size_t(other)];
            if (beyond < 0 || m_closed[size_t(beyond / 3)])
                continue;
            const int candidate = m_corners[size_t(previousSide(beyond))];
            if (prefers(a, b, candidate, apex) && flip(other)) {
                --m_flipsLeft;
                side = find(a, b);
                flipped = true;
                break;
            }
        }
    }
    return side;
}

bool FrontOrder::prefers(int a, int b, int candidate, int apex) const
{
    // The circle parameter as the front computes it: the signed distance of the centre of the
    // circle through a, b and the point from the middle of ab along ab's left normal.
    const Point& pa = (*m_points)[size_t(a)];
    const Point& pb = (*m_points)[size_t(b)];
    const double length = pa.distance(pb);
    const Point normal(-(pb.y - pa.y) / length, (pb.x - pa.x) / length);
    const auto parameter = [&](int index) {
        const Point& p = (*m_points)[size_t(index)];
        const Point toA = p - pa;
        const Point toB = p - pb;
        const double h = 2.0 * (toA.x * normal.x + toA.y * normal.y);
        return (toA.x * toB.x + toA.y * toB.y) / h;
    };
    const double candidateT = parameter(candidate);
    const double apexT = parameter(apex);
    return candidateT < apexT || (candidateT == apexT && candidate < apex);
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
    put(x, y, -1);
    put(y, x, -1);
    for (const int h : {t, t + 1, t + 2, u, u + 1, u + 2})
        put(m_corners[size_t(h)], m_corners[size_t(nextSide(h))], h);
    return true;
}

void FrontOrder::link(int side, int corner, int beyond)
{
    m_corners[size_t(side)] = corner;
    m_neighbours[size_t(side)] = beyond;
    if (beyond >= 0)
        m_neighbours[size_t(beyond)] = side;
}

std::uint64_t FrontOrder::slotOf(int u, int v) const
{
    const std::uint64_t key = keyOf(u, v);
    std::uint64_t slot = (key * 0x9e3779b97f4a7c15ULL) >> 20 & m_mask;
    while (m_keys[size_t(slot)] != kEmpty && m_keys[size_t(slot)] != key)
        slot = (slot + 1) & m_mask;
    return slot;
}

int FrontOrder::find(int u, int v) const
{
    return m_sides[size_t(slotOf(u, v))];
}

void FrontOrder::put(int u, int v, int side)
{
    const std::uint64_t slot = slotOf(u, v);
    m_keys[size_t(slot)] = keyOf(u, v);
    m_sides[size_t(slot)] = side;
}

} // namespace geometry2D
