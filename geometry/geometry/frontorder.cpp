#include "frontorder.h"

#include <geometry/planetests.h>
#include <geometry/regiontriangulation.h>

#include <algorithm>
#include <cmath>

namespace geometry2D {

namespace {

// A search across at most this many triangles costs less than one along an outline.
constexpr size_t nearby = 12;

int nextSide(int h)
{
    return h % 3 == 2 ? h - 2 : h + 1;
}

int previousSide(int h)
{
    return h % 3 == 0 ? h + 2 : h - 1;
}

// A point as the front rates it against the side ab: its circle parameter, the signed distance
// of the centre of the circle through a, b and p from the middle of ab along the unit normal on
// ab's left, and whether it ties with an apex of the parameter limit tie: its parameter is at
// most that and it lies clearly on the left of ab, by a small area or by a small sine of its
// angle seen from the farther end of ab.
struct Rating
{
    double t;
    bool ties;
};

inline Rating rate(const Point& a, const Point& normal, const Point& b, const Point& p, double tie)
{
    constexpr double minArea = 1e-8;
    constexpr double minSine = 1e-9;
    const Point toA = p - a;
    const Point toB = p - b;
    const double h = 2.0 * (toA.x * normal.x + toA.y * normal.y);
    const double t = (toA.x * toB.x + toA.y * toB.y) / h;
    bool ties = t <= tie;
    if (ties && !(triangleArea(a, b, p) >= minArea && h >= minArea))
        ties = h > 2.0 * minSine * std::max(p.distance(a), p.distance(b));
    return {t, ties};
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

    m_outlines = startOutlines(edges);
    m_outlineWaste = 0;
    m_nearSearch = false;
    m_walk = 0;
    m_walkMark.assign(points.size(), 0);
    m_queue.clear();
    m_queue.reserve(edges.size() + size_t(2 * count));
    const auto enqueue = [this, &edges](int index) {
        const std::pair<int, int>& edge = edges[size_t(index)];
        m_queue.push_back(
            {locate(edge.first, edge.second), edge.first, edge.second, m_outlines ? index : -1});
    };
    if (firstEdge >= 0 && firstEdge < int(edges.size()))
        enqueue(firstEdge);
    for (int index = 0; index < int(edges.size()); ++index)
        enqueue(index);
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
            close(preferredSide(side, entry.outline), entry.outline);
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

void FrontOrder::close(int side, int outline)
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
    const bool joinsA = beyondA >= 0 && !m_closed[size_t(beyondA / 3)];
    const int beyondApex = m_neighbours[size_t(nextSide(side))];
    const bool joinsB = beyondApex >= 0 && !m_closed[size_t(beyondApex / 3)];
    int toApex = -1;
    int fromApex = -1;
    if (m_outlines)
        cutOutline(outline, a, b, apex, joinsA, joinsB, toApex, fromApex);
    if (joinsA)
        m_queue.push_back({beyondA, a, apex, toApex});
    if (joinsB)
        m_queue.push_back({beyondApex, apex, b, fromApex});
}

bool FrontOrder::startOutlines(const std::vector<std::pair<int, int>>& edges)
{
    // Edges that run once around all points in their order, each from where the one before
    // ends.
    const int count = int(m_outgoing.size());
    if (int(edges.size()) != count || count < 3)
        return false;
    m_onRing.assign(size_t(count), 0);
    for (int k = 0; k < count; ++k) {
        const int from = edges[size_t(k)].first;
        if (from < 0 || from >= count || m_onRing[size_t(from)]
            || edges[size_t(k)].second != edges[size_t((k + 1) % count)].first)
            return false;
        m_onRing[size_t(from)] = 1;
    }
    m_outlineFrom.clear();
    m_outlineTo.clear();
    m_outlineNext.clear();
    m_outlinePrevious.clear();
    for (int k = 0; k < count; ++k) {
        m_outlineFrom.push_back(edges[size_t(k)].first);
        m_outlineTo.push_back(edges[size_t(k)].second);
        m_outlineNext.push_back((k + 1) % count);
        m_outlinePrevious.push_back((k + count - 1) % count);
    }
    return true;
}

void FrontOrder::cutOutline(
    int outline, int a, int b, int apex, bool joinsA, bool joinsB, int& toApex, int& fromApex)
{
    // The polygon's outline runs a->b (the closed side), b->..., ..., ...->a; the apex lies on it.
    // A step that does not keep the outlines ends them for the run.
    m_outlines = false;
    if (outline < 0 || m_outlineFrom[size_t(outline)] != a || m_outlineTo[size_t(outline)] != b)
        return;
    const int first = m_outlineNext[size_t(outline)];
    const int last = m_outlinePrevious[size_t(outline)];
    // The side that reaches the apex: met by the search along this outline, or found from both
    // ends.
    int before = m_apexOutline;
    if (before < 0 || m_outlineTo[size_t(before)] != apex) {
        int forward = first;
        int backward = last;
        for (int steps = 0; m_outlineTo[size_t(forward)] != apex; ++steps) {
            if (m_outlineFrom[size_t(backward)] == apex) {
                forward = m_outlinePrevious[size_t(backward)];
                break;
            }
            if (forward == outline || steps > int(m_outgoing.size()))
                return;
            forward = m_outlineNext[size_t(forward)];
            backward = m_outlinePrevious[size_t(backward)];
        }
        before = forward;
    }
    const int after = m_outlineNext[size_t(before)];
    if ((before != first) != joinsB || (after != last) != joinsA)
        return;
    m_outlines = true;
    if (joinsB)
        fromApex = addOutlineSide(apex, b, before, first);
    if (joinsA)
        toApex = addOutlineSide(a, apex, last, after);
}

int FrontOrder::addOutlineSide(int from, int to, int previous, int next)
{
    const int side = int(m_outlineFrom.size());
    m_outlineFrom.push_back(from);
    m_outlineTo.push_back(to);
    m_outlineNext.push_back(next);
    m_outlinePrevious.push_back(previous);
    m_outlineNext[size_t(previous)] = side;
    m_outlinePrevious[size_t(next)] = side;
    return side;
}

int FrontOrder::preferredSide(int side, int outline)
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
    const double apexT = rate(pa, normal, pb, points[size_t(apex)], 0.0).t;
    const double tie = apexT + 1e-9 * (std::abs(apexT) + length);
    m_apexOutline = -1;
    // Where the last search stayed near its side, the search across triangles goes first while
    // it stays near as well.
    int best
        = m_nearSearch ? preferredByTriangles(side, apex, pa, normal, pb, apexT, tie, nearby) : -1;
    bool near = best >= 0;
    if (best < 0)
        best = preferredOnOutline(outline, a, apex, pa, normal, pb, apexT, tie);
    if (best < 0) {
        best = preferredByTriangles(side, apex, pa, normal, pb, apexT, tie, m_closed.size());
        near = m_search.size() <= nearby;
    }
    m_nearSearch = m_outlines && near;
    if (best != apex && bringApex(side, best))
        side = locate(a, b);
    return side;
}

int FrontOrder::preferredOnOutline(int outline, int a, int apex, const Point& pa,
    const Point& normal, const Point& pb, double apexT, double tie)
{
    // The open part of the polygon triangulates as a tree from the side's triangle: the search
    // across triangles meets every point of the polygon other than a, b and the apex once, as
    // the corner beyond the side it enters the point's triangles by, and a point that does not
    // tie leaves out every point between that side's ends along the outline. The order of the
    // search does not matter for the choice, so the outline is walked from both ends, where
    // the points that do not tie lie. Such a point is passed over with the points it leaves
    // out when those lie only ahead of the walk, up to a few; otherwise, and where searches
    // along the outline have met many points in vain, the search goes across the triangles.
    constexpr int maxPassedOver = 2;
    if (m_outlines && m_outlineWaste > m_outgoing.size())
        m_outlines = false;
    if (!m_outlines || outline < 0 || m_outlineFrom[size_t(outline)] != a)
        return -1;
    const std::vector<Point>& points = *m_points;
    int best = apex;
    double bestT = apexT;
    int bestSide = -1;
    // The candidate and the outline side that reaches it.
    const auto ties = [&](int candidate, int reaching) {
        if (candidate == apex) {
            bestSide = best == apex ? reaching : bestSide;
            return true;
        }
        const Rating rating = rate(pa, normal, pb, points[size_t(candidate)], tie);
        if (rating.ties && (rating.t < bestT || (rating.t == bestT && candidate < best))) {
            best = candidate;
            bestT = rating.t;
            bestSide = reaching;
        }
        return rating.ties;
    };
    // The points behind each end of the walk carry its mark.
    ++m_walk;
    const int forwardMark = 2 * m_walk;
    const int backwardMark = forwardMark + 1;
    m_walkMark[size_t(m_outlineTo[size_t(outline)])] = forwardMark;
    m_walkMark[size_t(a)] = backwardMark;
    const auto marked = [this](int point, int mark) { return m_walkMark[size_t(point)] == mark; };
    // The points still to meet run from the end of forward to the start of backward.
    int forward = m_outlineNext[size_t(outline)];
    int backward = m_outlinePrevious[size_t(outline)];
    size_t steps = 0;
    int passedOver = 0;
    const auto giveUp = [&]() {
        m_outlineWaste += steps;
        return -1;
    };
    // Passes over a point that does not tie, with the points it leaves out: its joined points
    // run from the one after it round to the one before it, all ahead of the walk but the one
    // behind it, and the one next to that ends the points left out. side is the walk's end.
    const auto passOver = [&](int point, int after, bool forwards, int& side) {
        const int mark = forwards ? forwardMark : backwardMark;
        if (++passedOver > maxPassedOver || !collectJoined(point, after))
            return false;
        const size_t behind = forwards ? m_joined.size() - 1 : 0;
        for (size_t k = 0; k < m_joined.size(); ++k) {
            if (k != behind && marked(m_joined[k], mark))
                return false;
        }
        const int end = m_joined[forwards ? m_joined.size() - 2 : 1];
        const auto pointOf = [this, forwards](int outlineSide) {
            return forwards ? m_outlineTo[size_t(outlineSide)] : m_outlineFrom[size_t(outlineSide)];
        };
        m_walkMark[size_t(point)] = mark;
        while (pointOf(side) != end) {
            side = forwards ? m_outlineNext[size_t(side)] : m_outlinePrevious[size_t(side)];
            if (forward == backward)
                return false;
            m_walkMark[size_t(pointOf(side))] = mark;
        }
        m_walkMark[size_t(end)] = 0;
        return true;
    };
    while (forward != backward) {
        if (++steps > points.size())
            return giveUp();
        const int point = m_outlineTo[size_t(forward)];
        const int next = m_outlineNext[size_t(forward)];
        if (!ties(point, forward)) {
            if (!passOver(point, m_outlineTo[size_t(next)], true, forward))
                return giveUp();
            continue;
        }
        m_walkMark[size_t(point)] = forwardMark;
        if (next == backward)
            break;
        forward = next;
        const int back = m_outlineFrom[size_t(backward)];
        const int before = m_outlinePrevious[size_t(backward)];
        if (!ties(back, before)) {
            if (!passOver(back, m_outlineTo[size_t(backward)], false, backward))
                return giveUp();
            continue;
        }
        m_walkMark[size_t(back)] = backwardMark;
        backward = before;
    }
    m_apexOutline = bestSide;
    return best;
}

bool FrontOrder::collectJoined(int point, int next)
{
    // Around the point from its outline side to next, across the open triangles, to the
    // outline side that reaches it.
    m_joined.clear();
    int h = locate(point, next);
    for (size_t steps = 0; h >= 0 && steps <= m_closed.size(); ++steps) {
        if (m_closed[size_t(h / 3)])
            return false;
        m_joined.push_back(m_corners[size_t(nextSide(h))]);
        const int back = previousSide(h);
        const int beyond = m_neighbours[size_t(back)];
        if (beyond < 0 || m_closed[size_t(beyond / 3)]) {
            m_joined.push_back(m_corners[size_t(back)]);
            return true;
        }
        h = beyond;
    }
    return false;
}

int FrontOrder::preferredByTriangles(int side, int apex, const Point& pa, const Point& normal,
    const Point& pb, double apexT, double tie, size_t limit)
{
    const std::vector<Point>& points = *m_points;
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
            const Rating rating = rate(pa, normal, pb, points[size_t(candidate)], tie);
            if (!rating.ties)
                continue;
            const double candidateT = rating.t;
            if (m_search.size() >= limit)
                return -1;
            m_visited[size_t(beyond / 3)] = m_stamp;
            m_search.push_back(beyond / 3);
            if (candidateT < bestT || (candidateT == bestT && candidate < best)) {
                best = candidate;
                bestT = candidateT;
            }
        }
    }
    return best;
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
