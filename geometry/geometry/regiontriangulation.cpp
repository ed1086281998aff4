#include "regiontriangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geometry2D {

namespace {

// Half the machine epsilon and the bound of the rounding error of the plain orientation
// determinant, relative to the size of its two products.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon() * 0.5;
constexpr double kOrientationBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;

void twoSum(double a, double b, double& sum, double& error)
{
    sum = a + b;
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    error = (a - aVirtual) + (b - bVirtual);
}

// The exact sign of a sum of up to 16 doubles: the terms are added one at a time into a sum of
// non-overlapping parts of growing size, whose largest part carries the sign.
int signOfSum(const double* terms, int count)
{
    double parts[16];
    int size = 0;
    for (int i = 0; i < count; ++i) {
        double carry = terms[i];
        int kept = 0;
        for (int k = 0; k < size; ++k) {
            double sum = 0.0;
            double error = 0.0;
            twoSum(carry, parts[k], sum, error);
            if (error != 0.0)
                parts[kept++] = error;
            carry = sum;
        }
        if (carry != 0.0 || kept == 0)
            parts[kept++] = carry;
        size = kept;
    }
    for (int k = size - 1; k >= 0; --k) {
        if (parts[k] != 0.0)
            return parts[k] > 0.0 ? 1 : -1;
    }
    return 0;
}

// Above 0 when d lies inside the circle through the counter-clockwise a, b, c.
double inCircle(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double adx = a.x - d.x;
    const double ady = a.y - d.y;
    const double bdx = b.x - d.x;
    const double bdy = b.y - d.y;
    const double cdx = c.x - d.x;
    const double cdy = c.y - d.y;
    const double ad = adx * adx + ady * ady;
    const double bd = bdx * bdx + bdy * bdy;
    const double cd = cdx * cdx + cdy * cdy;
    return ad * (bdx * cdy - cdx * bdy) + bd * (cdx * ady - adx * cdy)
        + cd * (adx * bdy - bdx * ady);
}

// The squared radius of the circle through a, b, c (infinite for points on a line) and its
// centre.
double circumradius2(const Point& a, const Point& b, const Point& c, Point* centre = nullptr)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double ex = c.x - a.x;
    const double ey = c.y - a.y;
    const double bl = dx * dx + dy * dy;
    const double cl = ex * ex + ey * ey;
    const double det = dx * ey - dy * ex;
    if (det == 0.0)
        return std::numeric_limits<double>::infinity();
    const double d = 0.5 / det;
    const double x = (ey * bl - dy * cl) * d;
    const double y = (dx * cl - ex * bl) * d;
    if (centre)
        *centre = Point(a.x + x, a.y + y);
    const double r2 = x * x + y * y;
    return std::isfinite(r2) ? r2 : std::numeric_limits<double>::infinity();
}

double distance2(const Point& a, const Point& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

int nextHalfEdge(int h)
{
    return h % 3 == 2 ? h - 2 : h + 1;
}

int previousHalfEdge(int h)
{
    return h % 3 == 0 ? h + 2 : h - 1;
}

long long endsKey(int from, int to)
{
    return (static_cast<long long>(from) << 32) | static_cast<unsigned int>(to);
}

// The marks of a side: on an edge, and running in the direction the edge is given.
constexpr char constrainedSide = 1;
constexpr char givenSide = 2;

} // namespace

int orientation(const Point& a, const Point& b, const Point& c)
{
    const double left = (a.x - c.x) * (b.y - c.y);
    const double right = (a.y - c.y) * (b.x - c.x);
    const double det = left - right;
    const double bound = kOrientationBound * (std::abs(left) + std::abs(right));
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    // Exactly: ax by - ax cy - cx by - ay bx + ay cx + cy bx, each product split into its
    // rounded value and its exact error.
    double terms[12];
    int count = 0;
    const auto product = [&terms, &count](double x, double y, double sign) {
        const double p = x * y;
        terms[count++] = sign * p;
        terms[count++] = sign * std::fma(x, y, -p);
    };
    product(a.x, b.y, 1.0);
    product(a.x, c.y, -1.0);
    product(c.x, b.y, -1.0);
    product(a.y, b.x, -1.0);
    product(a.y, c.x, 1.0);
    product(c.y, b.x, 1.0);
    return signOfSum(terms, count);
}

bool RegionTriangulation::run(
    const std::vector<Point>& points, const std::vector<std::pair<int, int>>& edges)
{
    m_result.clear();
    m_points = &points;
    const int n = int(points.size());
    if (n < 3)
        return false;
    // Two points at one place need no test of their own: the second can see no side of the
    // hull that holds the first, so the sweep refuses it.
    std::vector<long long> directed;
    directed.reserve(edges.size());
    for (const auto& edge : edges) {
        if (edge.first == edge.second || edge.first < 0 || edge.second < 0 || edge.first >= n
            || edge.second >= n)
            return false;
        directed.push_back(endsKey(edge.first, edge.second));
    }
    std::sort(directed.begin(), directed.end());
    if (std::adjacent_find(directed.begin(), directed.end()) != directed.end())
        return false;
    if (!triangulatePoints())
        return false;
    for (const auto& edge : edges) {
        if (!insertEdge(edge.first, edge.second))
            return false;
    }
    if (!isValid() || !classify(edges))
        return false;
    return true;
}

bool RegionTriangulation::triangulatePoints()
{
    const std::vector<Point>& points = *m_points;
    const int n = int(points.size());
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const Point middle((minX + maxX) * 0.5, (minY + maxY) * 0.5);

    // The seed: the point nearest the middle, its nearest neighbour and the third point that
    // makes the smallest circle with them.
    int i0 = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const double d = distance2(points[size_t(i)], middle);
        if (d < best) {
            best = d;
            i0 = i;
        }
    }
    int i1 = -1;
    best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const double d = distance2(points[size_t(i)], points[size_t(i0)]);
        if (i != i0 && d < best) {
            best = d;
            i1 = i;
        }
    }
    int i2 = -1;
    best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        if (i == i0 || i == i1)
            continue;
        const double r = circumradius2(points[size_t(i0)], points[size_t(i1)], points[size_t(i)]);
        if (r < best) {
            best = r;
            i2 = i;
        }
    }
    if (i1 < 0 || i2 < 0)
        return false;
    const int turn = orientation(points[size_t(i0)], points[size_t(i1)], points[size_t(i2)]);
    if (turn == 0)
        return false;
    if (turn < 0)
        std::swap(i1, i2);
    circumradius2(points[size_t(i0)], points[size_t(i1)], points[size_t(i2)], &m_centre);

    // The other points in the order of their distance from the seed's circle centre, so that
    // each one lies outside the hull of those before it.
    std::vector<std::pair<double, int>> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = std::make_pair(distance2(points[size_t(i)], m_centre), i);
    // Equal distances keep the points' order; the merge sort is quick on the long rising and
    // falling runs of distances along a ring.
    std::stable_sort(order.begin(), order.end(),
        [](const std::pair<double, int>& l, const std::pair<double, int>& r) {
            return l.first < r.first;
        });

    const size_t maxTriangles = size_t(std::max(2 * n - 5, 1));
    m_corners.clear();
    m_halfEdges.clear();
    m_corners.reserve(maxTriangles * 3);
    m_halfEdges.reserve(maxTriangles * 3);
    m_hullPrev.assign(size_t(n), -1);
    m_hullNext.assign(size_t(n), -1);
    m_hullEdge.assign(size_t(n), -1);
    m_hullHash.assign(size_t(std::max(1, int(std::ceil(std::sqrt(double(n)))))), -1);

    m_hullStart = i0;
    m_hullNext[size_t(i0)] = m_hullPrev[size_t(i2)] = i1;
    m_hullNext[size_t(i1)] = m_hullPrev[size_t(i0)] = i2;
    m_hullNext[size_t(i2)] = m_hullPrev[size_t(i1)] = i0;
    m_hullEdge[size_t(i0)] = 0;
    m_hullEdge[size_t(i1)] = 1;
    m_hullEdge[size_t(i2)] = 2;
    for (int i : {i0, i1, i2})
        m_hullHash[size_t(hashKey(points[size_t(i)]))] = i;
    addTriangle(i0, i1, i2, -1, -1, -1);

    const int hashSize = int(m_hullHash.size());
    for (const auto& entry : order) {
        const int i = entry.second;
        if (i == i0 || i == i1 || i == i2)
            continue;
        const Point& p = points[size_t(i)];
        // A hull point near p's direction from the centre, then the first hull edge that
        // p sees (p strictly on its outer side).
        int start = -1;
        const int key = hashKey(p);
        for (int j = 0; j < hashSize; ++j) {
            const int s = m_hullHash[size_t((key + j) % hashSize)];
            if (s != -1 && s != m_hullNext[size_t(s)]) {
                start = s;
                break;
            }
        }
        if (start < 0)
            return false;
        // The sides p sees are one chain of the hull near start: look on both sides of it.
        int e = -1;
        int forward = start;
        int backward = m_hullPrev[size_t(start)];
        for (int steps = 0; steps < n && e < 0; ++steps) {
            if (orientation(points[size_t(forward)], points[size_t(m_hullNext[size_t(forward)])], p)
                < 0)
                e = forward;
            else if (orientation(
                         points[size_t(backward)], points[size_t(m_hullNext[size_t(backward)])], p)
                < 0)
                e = backward;
            forward = m_hullNext[size_t(forward)];
            backward = m_hullPrev[size_t(backward)];
        }
        if (e < 0)
            return false;

        int t = addTriangle(e, i, m_hullNext[size_t(e)], -1, -1, m_hullEdge[size_t(e)]);
        m_hullEdge[size_t(i)] = legalize(t + 2);
        m_hullEdge[size_t(e)] = t;

        int next = m_hullNext[size_t(e)];
        for (;;) {
            const int q = m_hullNext[size_t(next)];
            if (orientation(points[size_t(next)], points[size_t(q)], p) >= 0)
                break;
            t = addTriangle(next, i, q, m_hullEdge[size_t(i)], -1, m_hullEdge[size_t(next)]);
            m_hullEdge[size_t(i)] = legalize(t + 2);
            m_hullNext[size_t(next)] = next;
            next = q;
        }
        for (;;) {
            const int q = m_hullPrev[size_t(e)];
            if (orientation(points[size_t(q)], points[size_t(e)], p) >= 0)
                break;
            t = addTriangle(q, i, e, -1, m_hullEdge[size_t(e)], m_hullEdge[size_t(q)]);
            legalize(t + 2);
            m_hullEdge[size_t(q)] = t;
            m_hullNext[size_t(e)] = e;
            e = q;
        }
        m_hullStart = m_hullPrev[size_t(i)] = e;
        m_hullNext[size_t(e)] = m_hullPrev[size_t(next)] = i;
        m_hullNext[size_t(i)] = next;
        m_hullHash[size_t(hashKey(p))] = i;
        m_hullHash[size_t(hashKey(points[size_t(e)]))] = e;
    }

    m_constrained.assign(m_corners.size(), 0);
    m_inCavity.assign(m_corners.size() / 3, 0);
    m_stamp = 0;
    m_vertexStamp.assign(size_t(n), 0);
    m_vertexChain.assign(size_t(n), 0);
    m_sideOf.assign(size_t(n), -1);
    m_outgoing.assign(size_t(n), -1);
    for (size_t h = 0; h < m_corners.size(); ++h)
        m_outgoing[size_t(m_corners[h])] = int(h);
    return std::find(m_outgoing.begin(), m_outgoing.end(), -1) == m_outgoing.end();
}

int RegionTriangulation::hashKey(const Point& p) const
{
    // A pseudo-angle of p around the centre in [0, 1), growing clockwise: the search for a
    // hull point goes up from p's key, so it finds one just before p in the hull's
    // counter-clockwise order, from where the walk to the sides p sees is short.
    const double dx = p.x - m_centre.x;
    const double dy = m_centre.y - p.y;
    const double sum = std::abs(dx) + std::abs(dy);
    const double r = sum > 0.0 ? dx / sum : 0.0;
    const double angle = (dy > 0.0 ? 3.0 - r : 1.0 + r) / 4.0;
    const int size = int(m_hullHash.size());
    const int key = int(std::floor(angle * size));
    return std::min(std::max(key, 0), size - 1);
}

int RegionTriangulation::addTriangle(int a, int b, int c, int ab, int bc, int ca)
{
    const int t = int(m_corners.size());
    m_corners.insert(m_corners.end(), {a, b, c});
    m_halfEdges.insert(m_halfEdges.end(), {-1, -1, -1});
    link(t, ab);
    link(t + 1, bc);
    link(t + 2, ca);
    return t;
}

void RegionTriangulation::link(int a, int b)
{
    m_halfEdges[size_t(a)] = b;
    if (b >= 0)
        m_halfEdges[size_t(b)] = a;
}

int RegionTriangulation::legalize(int a)
{
    // Flips the sides opposite the new point while the triangle beyond lies in the new
    // triangle's circle; each flip joins the point to one more corner, so this ends.
    const std::vector<Point>& points = *m_points;
    m_stack.clear();
    int ar = 0;
    for (;;) {
        const int b = m_halfEdges[size_t(a)];
        const int a0 = a - a % 3;
        ar = a0 + (a + 2) % 3;
        if (b < 0) {
            if (m_stack.empty())
                break;
            a = m_stack.back();
            m_stack.pop_back();
            continue;
        }
        const int b0 = b - b % 3;
        const int al = a0 + (a + 1) % 3;
        const int bl = b0 + (b + 2) % 3;
        const int p0 = m_corners[size_t(ar)];
        const int pr = m_corners[size_t(a)];
        const int pl = m_corners[size_t(al)];
        const int p1 = m_corners[size_t(bl)];
        const Point& P0 = points[size_t(p0)];
        const Point& P1 = points[size_t(p1)];
        const bool illegal = inCircle(P0, points[size_t(pr)], points[size_t(pl)], P1) > 0.0
            && orientation(P0, points[size_t(pr)], P1) > 0
            && orientation(P0, P1, points[size_t(pl)]) > 0;
        if (!illegal) {
            if (m_stack.empty())
                break;
            a = m_stack.back();
            m_stack.pop_back();
            continue;
        }
        m_corners[size_t(a)] = p1;
        m_corners[size_t(b)] = p0;
        const int hbl = m_halfEdges[size_t(bl)];
        if (hbl < 0) {
            // The hull side that left p1 moves to a.
            if (m_hullEdge[size_t(p1)] == bl) {
                m_hullEdge[size_t(p1)] = a;
            } else {
                int e = m_hullStart;
                do {
                    if (m_hullEdge[size_t(e)] == bl) {
                        m_hullEdge[size_t(e)] = a;
                        break;
                    }
                    e = m_hullPrev[size_t(e)];
                } while (e != m_hullStart);
            }
        }
        link(a, hbl);
        link(b, m_halfEdges[size_t(ar)]);
        link(ar, bl);
        m_stack.push_back(b0 + (b + 1) % 3);
    }
    return ar;
}

template <typename Visit> bool RegionTriangulation::anyOutgoing(int a, Visit visit) const
{
    // Around a one way until the hull or the start, then from the start the other way.
    const int start = m_outgoing[size_t(a)];
    int h = start;
    for (;;) {
        if (visit(h))
            return true;
        const int twin = m_halfEdges[size_t(previousHalfEdge(h))];
        if (twin < 0)
            break;
        h = twin;
        if (h == start)
            return false;
    }
    h = start;
    for (;;) {
        const int twin = m_halfEdges[size_t(h)];
        if (twin < 0)
            return false;
        h = nextHalfEdge(twin);
        if (h == start || visit(h))
            return h != start;
    }
}

int RegionTriangulation::findOutgoing(int a, int b) const
{
    int found = -1;
    anyOutgoing(a, [this, b, &found](int h) {
        if (m_corners[size_t(nextHalfEdge(h))] != b)
            return false;
        found = h;
        return true;
    });
    return found;
}

bool RegionTriangulation::insertEdge(int a, int b)
{
    int existing = findOutgoing(a, b);
    if (existing < 0) {
        existing = findOutgoing(b, a);
        if (existing < 0 && !replaceCrossed(a, b))
            return false;
        if (existing < 0)
            existing = findOutgoing(a, b);
    }
    if (existing < 0)
        return false;
    // The side in the edge's own direction is marked as given; on the hull it may be missing.
    m_constrained[size_t(existing)] |= constrainedSide;
    if (m_corners[size_t(existing)] == a)
        m_constrained[size_t(existing)] |= givenSide;
    const int twin = m_halfEdges[size_t(existing)];
    if (twin >= 0) {
        m_constrained[size_t(twin)] |= constrainedSide;
        if (m_corners[size_t(twin)] == a)
            m_constrained[size_t(twin)] |= givenSide;
    }
    return true;
}

bool RegionTriangulation::replaceCrossed(int a, int b)
{
    // The triangles that a-b crosses, walked from a to b, make a cavity with a chain of
    // corners on each side of the edge. They are taken out and each side's polygon is filled
    // anew with a-b as a side: a side's triangle takes the corner of the chain whose circle
    // with the side holds no other corner of the chain, which keeps the empty-circle condition
    // against the constrained edges, and the two smaller polygons it leaves are filled alike.
    const std::vector<Point>& points = *m_points;
    const Point& A = points[size_t(a)];
    const Point& B = points[size_t(b)];
    const auto ahead = [&A, &B](const Point& p) {
        return (p.x - A.x) * (B.x - A.x) + (p.y - A.y) * (B.y - A.y) > 0.0;
    };
    int first = -1;
    bool blocked = false;
    anyOutgoing(a, [&](int h) {
        const Point& U = points[size_t(m_corners[size_t(nextHalfEdge(h))])];
        const Point& W = points[size_t(m_corners[size_t(previousHalfEdge(h))])];
        const int ou = orientation(A, U, B);
        const int ow = orientation(A, W, B);
        if ((ou == 0 && ahead(U)) || (ow == 0 && ahead(W))) {
            blocked = true;
            return true;
        }
        if (ou > 0 && ow < 0) {
            first = h;
            return true;
        }
        return false;
    });
    if (blocked || first < 0)
        return false;

    // The chains run from a to b: the left one above the edge, the right one below it.
    m_cavity.clear();
    m_leftChain.clear();
    m_rightChain.clear();
    m_cavity.push_back(first / 3);
    int crossed = nextHalfEdge(first);
    m_rightChain.push_back(m_corners[size_t(crossed)]);
    m_leftChain.push_back(m_corners[size_t(nextHalfEdge(crossed))]);
    for (;;) {
        if (m_constrained[size_t(crossed)] != 0)
            return false;
        const int t = m_halfEdges[size_t(crossed)];
        if (t < 0)
            return false;
        m_cavity.push_back(t / 3);
        const int v = m_corners[size_t(previousHalfEdge(t))];
        if (v == b)
            break;
        const int side = orientation(A, B, points[size_t(v)]);
        if (side == 0)
            return false;
        if (side > 0) {
            m_leftChain.push_back(v);
            crossed = nextHalfEdge(t);
        } else {
            m_rightChain.push_back(v);
            crossed = previousHalfEdge(t);
        }
    }

    // The sides of the cavity that no crossed side is, found from the corner they leave: what
    // lies beyond each (-2 for a side with the cavity on both of its triangles, which a
    // corner met twice on one chain brings) and its marks.
    ++m_stamp;
    const auto enter = [this](int v, char chain) {
        m_vertexStamp[size_t(v)] = m_stamp;
        m_vertexChain[size_t(v)] = chain;
        m_sideOf[size_t(v)] = -1;
    };
    enter(a, 0);
    enter(b, 0);
    for (int v : m_leftChain)
        enter(v, 1);
    for (int v : m_rightChain)
        enter(v, -1);
    for (int t : m_cavity)
        m_inCavity[size_t(t)] = 1;
    m_sides.clear();
    for (int t : m_cavity) {
        for (int h = t * 3; h < t * 3 + 3; ++h) {
            const int from = m_corners[size_t(h)];
            const int to = m_corners[size_t(nextHalfEdge(h))];
            if (m_vertexChain[size_t(from)] * m_vertexChain[size_t(to)] < 0)
                continue;
            const int twin = m_halfEdges[size_t(h)];
            const bool inside = twin >= 0 && m_inCavity[size_t(twin / 3)];
            m_sides.push_back(
                {to, inside ? -2 : twin, m_sideOf[size_t(from)], m_constrained[size_t(h)]});
            m_sideOf[size_t(from)] = int(m_sides.size()) - 1;
        }
    }
    for (int t : m_cavity)
        m_inCavity[size_t(t)] = 0;
    m_open.clear();
    // A new half-edge h from -> to along a side of the cavity takes that side's place.
    const auto closeSide = [this](int h, int from, int to) {
        int k = m_vertexStamp[size_t(from)] == m_stamp ? m_sideOf[size_t(from)] : -1;
        while (k >= 0 && m_sides[size_t(k)].to != to)
            k = m_sides[size_t(k)].next;
        if (k < 0)
            return false;
        m_constrained[size_t(h)] = m_sides[size_t(k)].marks;
        if (m_sides[size_t(k)].twin != -2) {
            link(h, m_sides[size_t(k)].twin);
            return true;
        }
        for (size_t j = 0; j < m_open.size(); ++j) {
            const int other = m_open[j];
            if (m_corners[size_t(other)] == to && m_corners[size_t(nextHalfEdge(other))] == from) {
                link(h, other);
                m_open[j] = m_open.back();
                m_open.pop_back();
                return true;
            }
        }
        m_halfEdges[size_t(h)] = -1;
        m_open.push_back(h);
        return true;
    };

    // Fill both polygons into the freed triangles: the left one on the left of a->b with its
    // chain from b back to a, the right one on the left of b->a with its chain from a to b.
    m_fillChain.clear();
    m_fillChain.insert(m_fillChain.end(), m_leftChain.rbegin(), m_leftChain.rend());
    const int leftEnd = int(m_fillChain.size());
    m_fillChain.insert(m_fillChain.end(), m_rightChain.begin(), m_rightChain.end());
    m_tasks.clear();
    m_tasks.push_back({a, b, 0, leftEnd, -1});
    m_tasks.push_back({b, a, leftEnd, int(m_fillChain.size()), -1});
    size_t freeSlot = 0;
    int firstBase = -1;
    while (!m_tasks.empty()) {
        const FillTask task = m_tasks.back();
        m_tasks.pop_back();
        const Point& U = points[size_t(task.u)];
        const Point& V = points[size_t(task.v)];
        int best = task.begin;
        for (int k = task.begin + 1; k < task.end; ++k) {
            if (inCircle(U, V, points[size_t(m_fillChain[size_t(best)])],
                    points[size_t(m_fillChain[size_t(k)])])
                > 0.0)
                best = k;
        }
        const int c = m_fillChain[size_t(best)];
        if (freeSlot >= m_cavity.size() || orientation(U, V, points[size_t(c)]) <= 0)
            return false;
        const int t = m_cavity[freeSlot++] * 3;
        m_corners[size_t(t)] = task.u;
        m_corners[size_t(t + 1)] = task.v;
        m_corners[size_t(t + 2)] = c;
        m_constrained[size_t(t)] = 0;
        m_constrained[size_t(t + 1)] = 0;
        m_constrained[size_t(t + 2)] = 0;
        if (task.twin >= 0) {
            link(t, task.twin);
        } else if (firstBase < 0) {
            firstBase = t;
            m_halfEdges[size_t(t)] = -1;
        } else {
            link(t, firstBase);
        }
        // The side v->c closes the part of the chain before c, the side c->u the part after
        // it; a part without corners is a side of the cavity.
        if (best > task.begin)
            m_tasks.push_back({c, task.v, task.begin, best, t + 1});
        else if (!closeSide(t + 1, task.v, c))
            return false;
        if (best + 1 < task.end)
            m_tasks.push_back({task.u, c, best + 1, task.end, t + 2});
        else if (!closeSide(t + 2, c, task.u))
            return false;
    }
    if (freeSlot != m_cavity.size() || !m_open.empty())
        return false;
    for (int t : m_cavity) {
        for (int h = t * 3; h < t * 3 + 3; ++h)
            m_outgoing[size_t(m_corners[size_t(h)])] = h;
    }
    return true;
}

bool RegionTriangulation::isValid() const
{
    const std::vector<Point>& points = *m_points;
    for (size_t h = 0; h < m_halfEdges.size(); ++h) {
        const int twin = m_halfEdges[h];
        if (twin < 0)
            continue;
        if (m_halfEdges[size_t(twin)] != int(h)
            || m_corners[size_t(twin)] != m_corners[size_t(nextHalfEdge(int(h)))]
            || m_corners[size_t(nextHalfEdge(twin))] != m_corners[h])
            return false;
    }
    for (size_t t = 0; t < m_corners.size(); t += 3) {
        if (orientation(points[size_t(m_corners[t])], points[size_t(m_corners[t + 1])],
                points[size_t(m_corners[t + 2])])
            <= 0)
            return false;
    }
    return true;
}

bool RegionTriangulation::classify(const std::vector<std::pair<int, int>>& edges)
{
    // A triangle on the left of an edge is inside, one on its right outside (unless the edge
    // is given both ways), one on the hull without an edge there outside; the others take
    // the side of their neighbours across sides that are no edges.
    constexpr char unknown = 0;
    constexpr char inside = 1;
    constexpr char outside = 2;
    std::vector<char> label(m_corners.size() / 3, unknown);
    std::vector<int> queue;
    queue.reserve(label.size());
    const auto mark = [&](int t, char value) {
        if (label[size_t(t)] == unknown) {
            label[size_t(t)] = value;
            queue.push_back(t);
            return true;
        }
        return label[size_t(t)] == value;
    };
    int constrainedSides = 0;
    for (size_t h = 0; h < m_corners.size(); ++h) {
        const bool hull = m_halfEdges[h] < 0;
        char value = outside;
        if (m_constrained[h] & givenSide) {
            value = inside;
            ++constrainedSides;
        } else if (m_constrained[h]) {
            // On the right of an edge that is not given the other way: outside, which the
            // hull's outer side must not be.
            if (hull)
                return false;
        } else if (!hull) {
            continue;
        }
        if (!mark(int(h / 3), value))
            return false;
    }
    // Every edge must have been found as a side in its own direction.
    if (constrainedSides != int(edges.size()))
        return false;
    for (size_t k = 0; k < queue.size(); ++k) {
        const int t = queue[k];
        for (int i = 0; i < 3; ++i) {
            const int h = t * 3 + i;
            const int twin = m_halfEdges[size_t(h)];
            if (m_constrained[size_t(h)] || twin < 0)
                continue;
            if (!mark(twin / 3, label[size_t(t)]))
                return false;
        }
    }
    for (size_t t = 0; t < label.size(); ++t) {
        if (label[t] == unknown)
            return false;
        if (label[t] == inside)
            m_result.insert(m_result.end(), m_corners.begin() + long(t * 3),
                m_corners.begin() + long(t * 3 + 3));
    }
    return true;
}

} // namespace geometry2D
