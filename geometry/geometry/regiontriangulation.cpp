#include "regiontriangulation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

namespace {

// The sign of the orientation determinant from its exact expansion.
int exactOrientation(const Point& a, const Point& b, const Point& c)
{
    // ax by - ax cy - cx by - ay bx + ay cx + cy bx, each product split into its rounded value
    // and its exact error.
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

// The sign of x1 y1 - x2 y2 from the rounded products p1 and p2: rounding keeps the order of
// values and maps equal values alike, so unequal products give the sign; equal ones leave the
// sign of their rounding errors' difference (each error exact by the fused multiply-add), which
// its own rounding keeps.
inline int signOfProductDifference(
    double x1, double y1, double p1, double x2, double y2, double p2)
{
    if (p1 != p2)
        return p1 > p2 ? 1 : -1;
    const double e = std::fma(x1, y1, -p1) - std::fma(x2, y2, -p2);
    return (e > 0.0) - (e < 0.0);
}

// Whether a - b is exactly the rounded difference; true for coordinates within a factor of two
// of each other, as the points of one face far from the origin are.
inline bool exactDifference(double a, double b, double difference)
{
    const double bVirtual = a - difference;
    const double aVirtual = difference + bVirtual;
    return (a - aVirtual) + (bVirtual - b) == 0.0;
}

// The plain determinant where its rounding cannot change the sign, else the exact one; kept
// here so that the triangulation's own calls are inlined. Where the four differences are
// exact, as for points on one line of a face, the exact sign needs only the two products and
// their rounding errors.
inline int orient(const Point& a, const Point& b, const Point& c)
{
    const double acx = a.x - c.x;
    const double bcy = b.y - c.y;
    const double acy = a.y - c.y;
    const double bcx = b.x - c.x;
    const double left = acx * bcy;
    const double right = acy * bcx;
    const double det = left - right;
    const double bound = kOrientationBound * (std::abs(left) + std::abs(right));
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    if (exactDifference(a.x, c.x, acx) && exactDifference(b.y, c.y, bcy)
        && exactDifference(a.y, c.y, acy) && exactDifference(b.x, c.x, bcx))
        return signOfProductDifference(acx, bcy, left, acy, bcx, right);
    return exactOrientation(a, b, c);
}

// The lowest power of two that a finite double is a multiple of, as its exponent; a large
// number for zero, which is a multiple of any.
int lowestBit(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int exponent = int((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    if (exponent == 0 && mantissa == 0)
        return std::numeric_limits<int>::max();
    if (exponent != 0)
        mantissa |= std::uint64_t(1) << 52;
    return std::max(exponent, 1) - 1075 + __builtin_ctzll(mantissa);
}

// Whether the plain orientation determinant of any three of the points is exact: every
// coordinate is a multiple of one power of two 2^k and the points span less than 2^25 of those
// units along each axis, so that the differences take 25 bits, their products 50 and the
// determinant 51 (integers, millimetres and binary fractions far from the origin alike).
bool determinantsExact(const std::vector<Point>& points)
{
    if (points.empty())
        return false;
    int lowest = std::numeric_limits<int>::max();
    double minX = points.front().x;
    double maxX = minX;
    double minY = points.front().y;
    double maxY = minY;
    for (const Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        lowest = std::min({lowest, lowestBit(p.x), lowestBit(p.y)});
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Far from the limits of the exponent, where the products could underflow or overflow.
    if (lowest == std::numeric_limits<int>::max())
        lowest = 0;
    if (lowest < -480 || lowest > 480)
        return false;
    const double units = std::ldexp(1.0, 25 + lowest);
    return maxX - minX < units && maxY - minY < units;
}

} // namespace

int orientation(const Point& a, const Point& b, const Point& c)
{
    return orient(a, b, c);
}

inline int RegionTriangulation::turn(const Point& a, const Point& b, const Point& c) const
{
    if (!m_exactDeterminants)
        return orient(a, b, c);
    const double det = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
    return (det > 0.0) - (det < 0.0);
}

bool RegionTriangulation::run(
    const std::vector<Point>& points, const std::vector<std::pair<int, int>>& edges)
{
    m_result.clear();
    m_neighbours.clear();
    m_points = &points;
    const int n = int(points.size());
    if (n < 3)
        return false;
    m_exactDeterminants = determinantsExact(points);
    // Two points at one place need no test of their own: the second is found at a corner of
    // the triangles, which the insertion refuses.
    std::vector<long long>& directed = m_directed;
    directed.clear();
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

namespace {

// The Hilbert curve through the square, four levels at a time. At each level the quadrant of
// (x, y) gives a base-4 digit, and where its y bit is 0 the rest of the square is mirrored (when
// the x bit is 1) and turned over its diagonal; the remaining bits are thus read through a
// combination of an exchange and a mirror (bits 0 and 1 of a state). An entry, indexed by the
// state and four bits of x and of y, holds the four digits and the state after them.
struct HilbertTable
{
    std::uint16_t entries[4 * 256];
};

HilbertTable makeHilbertTable()
{
    HilbertTable table {};
    for (std::uint32_t state = 0; state < 4; ++state) {
        for (std::uint32_t xBits = 0; xBits < 16; ++xBits) {
            for (std::uint32_t yBits = 0; yBits < 16; ++yBits) {
                std::uint32_t exchanged = state & 1u;
                std::uint32_t mirrored = state >> 1;
                std::uint32_t digits = 0;
                for (int level = 3; level >= 0; --level) {
                    const std::uint32_t bx = (xBits >> level) & 1u;
                    const std::uint32_t by = (yBits >> level) & 1u;
                    const std::uint32_t rx = (exchanged ? by : bx) ^ mirrored;
                    const std::uint32_t ry = (exchanged ? bx : by) ^ mirrored;
                    digits = digits * 4 + ((3u * rx) ^ ry);
                    if (ry == 0) {
                        mirrored ^= rx;
                        exchanged ^= 1u;
                    }
                }
                table.entries[(state << 8) | (xBits << 4) | yBits]
                    = std::uint16_t(digits | ((exchanged | (mirrored << 1)) << 8));
            }
        }
    }
    return table;
}

// The place of (x, y), each in [0, 65536), along a Hilbert curve through the square.
std::uint64_t hilbertIndex(std::uint32_t x, std::uint32_t y)
{
    static const HilbertTable table = makeHilbertTable();
    std::uint32_t state = 0;
    std::uint64_t d = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const std::uint32_t entry
            = table.entries[(state << 8) | (((x >> shift) & 15u) << 4) | ((y >> shift) & 15u)];
        d = (d << 8) | (entry & 255u);
        state = entry >> 8;
    }
    return d;
}

} // namespace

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
    // The points go in by rounds of a fixed shuffle, each round twice the one before and
    // along a Hilbert curve through the box: each point is found by a short walk from the one
    // before, and lies between points of earlier rounds, so that little changes around it
    // (points along a ring taken in their own order would each flip sides right across it).
    const double side = std::max(maxX - minX, maxY - minY);
    const double scale = side > 0.0 ? 65535.0 / side : 0.0;
    std::vector<std::pair<std::uint64_t, int>>& order = m_order;
    order.resize(static_cast<size_t>(n));
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < n; ++i) {
        order[size_t(i)].second = i;
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(order[size_t(i)], order[size_t((state >> 33) % std::uint64_t(i + 1))]);
    }
    for (auto& entry : order) {
        const Point& p = points[size_t(entry.second)];
        const auto cell = [scale](double value, double low) {
            return std::uint32_t(std::min(65535.0, std::max(0.0, (value - low) * scale)));
        };
        entry.first = hilbertIndex(cell(p.x, minX), cell(p.y, minY));
    }
    for (int end = n; end > 0;) {
        const int begin = end > 16 ? end / 2 : 0;
        std::sort(order.begin() + begin, order.begin() + end);
        end = begin;
    }

    // The first triangle: the first point, the next one elsewhere and the next one off their
    // line.
    const int i0 = order[0].second;
    int i1 = -1;
    int i2 = -1;
    for (const auto& entry : order) {
        const Point& p = points[size_t(entry.second)];
        if (i1 < 0) {
            if (!(p == points[size_t(i0)]))
                i1 = entry.second;
        } else if (turn(points[size_t(i0)], points[size_t(i1)], p) != 0) {
            i2 = entry.second;
            break;
        }
    }
    if (i2 < 0)
        return false;
    const size_t maxTriangles = size_t(std::max(2 * n - 5, 1));
    m_corners.clear();
    m_halfEdges.clear();
    m_corners.reserve(maxTriangles * 3);
    m_halfEdges.reserve(maxTriangles * 3);
    if (turn(points[size_t(i0)], points[size_t(i1)], points[size_t(i2)]) > 0)
        addTriangle(i0, i1, i2, -1, -1, -1);
    else
        addTriangle(i0, i2, i1, -1, -1, -1);

    int near = 0;
    for (const auto& entry : order) {
        const int i = entry.second;
        if (i == i0 || i == i1 || i == i2)
            continue;
        near = insertPoint(i, near);
        if (near < 0)
            return false;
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

int RegionTriangulation::insertPoint(int i, int start)
{
    const std::vector<Point>& points = *m_points;
    const Point& p = points[size_t(i)];
    // Walk from the start triangle towards p, across a side that p lies beyond, until p lies
    // in the triangle (or on one of its sides) or beyond a side of the hull. The side looked
    // at first turns from step to step, so that the walk cannot go round in a circle. The side
    // the walk came in by has p on its left (the orientation is exact), so it is not tested.
    int t = start;
    int on = -1;
    int outside = -1;
    int entered = -1;
    const int triangles = int(m_corners.size() / 3);
    for (int step = 0;; ++step) {
        if (step > 4 * triangles + 16)
            return -1;
        int next = -1;
        on = -1;
        for (int k = 0; k < 3; ++k) {
            const int h = t * 3 + (k + step) % 3;
            if (h == entered)
                continue;
            const int side = turn(points[size_t(m_corners[size_t(h)])],
                points[size_t(m_corners[size_t(nextHalfEdge(h))])], p);
            if (side < 0) {
                next = h;
                break;
            }
            if (side == 0) {
                if (on >= 0)
                    return -1; // p is a corner: two points at one place
                on = h;
            }
        }
        if (next < 0)
            break;
        const int twin = m_halfEdges[size_t(next)];
        if (twin < 0) {
            outside = next;
            break;
        }
        t = twin / 3;
        entered = twin;
    }
    m_stack.clear();
    if (outside >= 0) {
        // The hull sides that p lies beyond, from the one found both ways round the hull;
        // each gets a triangle with p.
        int first = outside;
        int last = outside;
        for (;;) {
            int g = previousHalfEdge(first);
            while (m_halfEdges[size_t(g)] >= 0)
                g = previousHalfEdge(m_halfEdges[size_t(g)]);
            if (g == last
                || turn(points[size_t(m_corners[size_t(g)])],
                       points[size_t(m_corners[size_t(nextHalfEdge(g))])], p)
                    >= 0)
                break;
            first = g;
        }
        for (;;) {
            int g = nextHalfEdge(last);
            while (m_halfEdges[size_t(g)] >= 0)
                g = nextHalfEdge(m_halfEdges[size_t(g)]);
            if (g == first
                || turn(points[size_t(m_corners[size_t(g)])],
                       points[size_t(m_corners[size_t(nextHalfEdge(g))])], p)
                    >= 0)
                break;
            last = g;
        }
        int previous = -1;
        int h = first;
        int made = -1;
        for (;;) {
            const int a = m_corners[size_t(h)];
            const int b = m_corners[size_t(nextHalfEdge(h))];
            // The hull side that follows, looked up before h gets its twin.
            int g = nextHalfEdge(h);
            while (m_halfEdges[size_t(g)] >= 0)
                g = nextHalfEdge(m_halfEdges[size_t(g)]);
            made = addTriangle(a, i, b, previous, -1, h);
            m_stack.push_back(made + 2);
            previous = made + 1;
            if (h == last)
                break;
            h = g;
        }
        legalizePoint();
        return made / 3;
    }
    if (on >= 0) {
        // On the side a->b of the triangle a, b, c: both triangles of the side are halved.
        const int a = m_corners[size_t(on)];
        const int b = m_corners[size_t(nextHalfEdge(on))];
        const int c = m_corners[size_t(previousHalfEdge(on))];
        const int g = m_halfEdges[size_t(on)];
        const int twinCA = m_halfEdges[size_t(previousHalfEdge(on))];
        m_corners[size_t(on)] = i;
        const int t1 = addTriangle(a, i, c, -1, previousHalfEdge(on), twinCA);
        m_stack.push_back(nextHalfEdge(on));
        m_stack.push_back(t1 + 2);
        if (g >= 0) {
            const int d = m_corners[size_t(previousHalfEdge(g))];
            const int twinDB = m_halfEdges[size_t(previousHalfEdge(g))];
            m_corners[size_t(g)] = i;
            const int t2 = addTriangle(b, i, d, on, previousHalfEdge(g), twinDB);
            link(t1, g);
            m_stack.push_back(nextHalfEdge(g));
            m_stack.push_back(t2 + 2);
        } else {
            m_halfEdges[size_t(on)] = -1;
        }
        legalizePoint();
        return t1 / 3;
    }
    // Inside the triangle a, b, c: three triangles around p.
    const int h0 = t * 3;
    const int b = m_corners[size_t(h0 + 1)];
    const int c = m_corners[size_t(h0 + 2)];
    const int a = m_corners[size_t(h0)];
    const int twinBC = m_halfEdges[size_t(h0 + 1)];
    const int twinCA = m_halfEdges[size_t(h0 + 2)];
    m_corners[size_t(h0 + 2)] = i;
    const int t1 = addTriangle(b, c, i, twinBC, -1, h0 + 1);
    addTriangle(c, a, i, twinCA, h0 + 2, t1 + 1);
    m_stack.push_back(h0);
    m_stack.push_back(t1);
    m_stack.push_back(t1 + 3);
    legalizePoint();
    return t;
}

void RegionTriangulation::legalizePoint()
{
    // Each half-edge on the stack lies opposite the new point in its triangle; the side is
    // flipped while the triangle beyond lies in the circle of the point's triangle. Each flip
    // joins the point to one more corner, so this ends.
    const std::vector<Point>& points = *m_points;
    while (!m_stack.empty()) {
        const int a = m_stack.back();
        m_stack.pop_back();
        const int b = m_halfEdges[size_t(a)];
        if (b < 0)
            continue;
        const int a0 = a - a % 3;
        const int b0 = b - b % 3;
        const int al = a0 + (a + 1) % 3;
        const int ar = a0 + (a + 2) % 3;
        const int bl = b0 + (b + 2) % 3;
        const int br = b0 + (b + 1) % 3;
        const int p0 = m_corners[size_t(ar)];
        const int pr = m_corners[size_t(a)];
        const int pl = m_corners[size_t(al)];
        const int p1 = m_corners[size_t(bl)];
        const Point& P0 = points[size_t(p0)];
        const Point& P1 = points[size_t(p1)];
        if (!(inCircle(P0, points[size_t(pr)], points[size_t(pl)], P1) > 0.0)
            || turn(P0, points[size_t(pr)], P1) <= 0
            || turn(P0, P1, points[size_t(pl)]) <= 0)
            continue;
        m_corners[size_t(a)] = p1;
        m_corners[size_t(b)] = p0;
        link(a, m_halfEdges[size_t(bl)]);
        link(b, m_halfEdges[size_t(ar)]);
        link(ar, bl);
        m_stack.push_back(a);
        m_stack.push_back(br);
    }
}

int RegionTriangulation::addTriangle(int a, int b, int c, int ab, int bc, int ca)
{
    const int t = int(m_corners.size());
    m_corners.push_back(a);
    m_corners.push_back(b);
    m_corners.push_back(c);
    m_halfEdges.push_back(ab);
    m_halfEdges.push_back(bc);
    m_halfEdges.push_back(ca);
    for (int k = 0; k < 3; ++k) {
        const int twin = m_halfEdges[size_t(t + k)];
        if (twin >= 0)
            m_halfEdges[size_t(twin)] = t + k;
    }
    return t;
}

void RegionTriangulation::link(int a, int b)
{
    m_halfEdges[size_t(a)] = b;
    if (b >= 0)
        m_halfEdges[size_t(b)] = a;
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
        // Where rounding in the circle test chose a corner that leaves no valid triangle, the
        // cavity is put back as it was and the crossed sides are flipped away instead.
        if (existing < 0 && !replaceCrossed(a, b) && !flipCrossed(a, b))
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
        const int ou = turn(A, U, B);
        const int ow = turn(A, W, B);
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
        const int side = turn(A, B, points[size_t(v)]);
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
    m_saved.clear();
    for (int t : m_cavity) {
        for (int h = t * 3; h < t * 3 + 3; ++h)
            m_saved.push_back(
                {m_corners[size_t(h)], m_halfEdges[size_t(h)], m_constrained[size_t(h)]});
    }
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
        if (freeSlot >= m_cavity.size() || turn(U, V, points[size_t(c)]) <= 0)
            return restoreCavity();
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
            return restoreCavity();
        if (best + 1 < task.end)
            m_tasks.push_back({task.u, c, best + 1, task.end, t + 2});
        else if (!closeSide(t + 2, c, task.u))
            return restoreCavity();
    }
    if (freeSlot != m_cavity.size() || !m_open.empty())
        return restoreCavity();
    for (int t : m_cavity) {
        for (int h = t * 3; h < t * 3 + 3; ++h)
            m_outgoing[size_t(m_corners[size_t(h)])] = h;
    }
    return true;
}

bool RegionTriangulation::restoreCavity()
{
    // The triangles as they were, and the sides beyond them pointing back at them.
    size_t k = 0;
    for (int t : m_cavity) {
        for (int h = t * 3; h < t * 3 + 3; ++h, ++k) {
            m_corners[size_t(h)] = m_saved[k].corner;
            m_halfEdges[size_t(h)] = m_saved[k].twin;
            m_constrained[size_t(h)] = m_saved[k].marks;
        }
    }
    for (int t : m_cavity) {
        for (int h = t * 3; h < t * 3 + 3; ++h) {
            const int twin = m_halfEdges[size_t(h)];
            if (twin >= 0)
                m_halfEdges[size_t(twin)] = h;
        }
    }
    return false;
}

bool RegionTriangulation::isConvex(int h) const
{
    const std::vector<Point>& points = *m_points;
    const int twin = m_halfEdges[size_t(h)];
    if (twin < 0)
        return false;
    const Point& p0 = points[size_t(m_corners[size_t(previousHalfEdge(h))])];
    const Point& p1 = points[size_t(m_corners[size_t(previousHalfEdge(twin))])];
    return turn(p0, points[size_t(m_corners[size_t(h)])], p1) > 0
        && turn(p0, p1, points[size_t(m_corners[size_t(twin)])]) > 0;
}

void RegionTriangulation::flip(int a)
{
    // a runs pr -> pl in the triangle pr, pl, p0, its twin b pl -> pr in pl, pr, p1; after the
    // flip a runs p1 -> pl and b p0 -> pr, and the new diagonal p0 - p1 is ar and bl.
    const int b = m_halfEdges[size_t(a)];
    const int a0 = a - a % 3;
    const int b0 = b - b % 3;
    const int al = a0 + (a + 1) % 3;
    const int ar = a0 + (a + 2) % 3;
    const int bl = b0 + (b + 2) % 3;
    const int br = b0 + (b + 1) % 3;
    const int p0 = m_corners[size_t(ar)];
    const int pr = m_corners[size_t(a)];
    const int pl = m_corners[size_t(al)];
    const int p1 = m_corners[size_t(bl)];
    m_corners[size_t(a)] = p1;
    m_corners[size_t(b)] = p0;
    const char constrainedBl = m_constrained[size_t(bl)];
    const char constrainedAr = m_constrained[size_t(ar)];
    const int twinBl = m_halfEdges[size_t(bl)];
    const int twinAr = m_halfEdges[size_t(ar)];
    link(a, twinBl);
    link(b, twinAr);
    link(ar, bl);
    m_constrained[size_t(a)] = constrainedBl;
    m_constrained[size_t(b)] = constrainedAr;
    m_constrained[size_t(ar)] = 0;
    m_constrained[size_t(bl)] = 0;
    m_outgoing[size_t(p0)] = ar;
    m_outgoing[size_t(p1)] = bl;
    m_outgoing[size_t(pl)] = al;
    m_outgoing[size_t(pr)] = br;
}

bool RegionTriangulation::flipCrossed(int a, int b)
{
    // The sides that a-b crosses, walked from a to b, are flipped away one by one (a side
    // whose two triangles make no convex quadrilateral waits for a later turn); the new
    // diagonals are then flipped on to the empty-circle condition. Slower than filling the
    // cavity, as every side is looked up around its corner, but each step is decided exactly.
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
        const int ou = turn(A, U, B);
        const int ow = turn(A, W, B);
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

    m_crossing.clear();
    int crossed = nextHalfEdge(first);
    for (;;) {
        if (m_constrained[size_t(crossed)] != 0)
            return false;
        m_crossing.emplace_back(
            m_corners[size_t(crossed)], m_corners[size_t(nextHalfEdge(crossed))]);
        const int t = m_halfEdges[size_t(crossed)];
        if (t < 0)
            return false;
        const int v = m_corners[size_t(previousHalfEdge(t))];
        if (v == b)
            break;
        const int side = turn(A, B, points[size_t(v)]);
        if (side == 0)
            return false;
        crossed = side > 0 ? nextHalfEdge(t) : previousHalfEdge(t);
    }

    const auto crosses = [&](int u, int v) {
        if (u == a || u == b || v == a || v == b)
            return false;
        const Point& U = points[size_t(u)];
        const Point& V = points[size_t(v)];
        return turn(A, B, U) * turn(A, B, V) < 0
            && turn(U, V, A) * turn(U, V, B) < 0;
    };
    m_made.clear();
    size_t head = 0;
    // Each side gets a bounded number of turns; beyond that the input is left to the caller.
    size_t turns = 0;
    const size_t maxTurns = 64 + 16 * m_crossing.size() * m_crossing.size();
    while (head < m_crossing.size()) {
        if (++turns > maxTurns)
            return false;
        const std::pair<int, int> side = m_crossing[head++];
        const int h = findOutgoing(side.first, side.second);
        if (h < 0)
            return false;
        if (!isConvex(h)) {
            m_crossing.push_back(side);
            continue;
        }
        const int p0 = m_corners[size_t(previousHalfEdge(h))];
        const int p1 = m_corners[size_t(previousHalfEdge(m_halfEdges[size_t(h)]))];
        flip(h);
        if (crosses(p0, p1))
            m_crossing.emplace_back(p0, p1);
        else if (!((p0 == a && p1 == b) || (p0 == b && p1 == a)))
            m_made.emplace_back(p0, p1);
        // Compact the queue now and then so that it does not grow without end.
        if (head > 1024 && head * 2 > m_crossing.size()) {
            m_crossing.erase(m_crossing.begin(), m_crossing.begin() + long(head));
            head = 0;
        }
    }

    const std::vector<Point>& pts = points;
    for (int pass = 0; pass < 16; ++pass) {
        bool flipped = false;
        for (std::pair<int, int>& side : m_made) {
            const int h = findOutgoing(side.first, side.second);
            if (h < 0 || m_constrained[size_t(h)] || m_halfEdges[size_t(h)] < 0)
                continue;
            const int twin = m_halfEdges[size_t(h)];
            const int p0 = m_corners[size_t(previousHalfEdge(h))];
            const int p1 = m_corners[size_t(previousHalfEdge(twin))];
            if (!(inCircle(pts[size_t(p0)], pts[size_t(side.first)], pts[size_t(side.second)],
                      pts[size_t(p1)])
                    > 0.0)
                || !isConvex(h))
                continue;
            flip(h);
            side = std::make_pair(p0, p1);
            flipped = true;
        }
        if (!flipped)
            break;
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
        if (turn(points[size_t(m_corners[t])], points[size_t(m_corners[t + 1])],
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
    std::vector<char>& label = m_label;
    label.assign(m_corners.size() / 3, unknown);
    std::vector<int>& queue = m_queue;
    queue.clear();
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
    // The place of each inside triangle in the result, then the result's sides across.
    std::vector<int>& placed = m_placed;
    placed.assign(label.size(), -1);
    int count = 0;
    for (size_t t = 0; t < label.size(); ++t) {
        if (label[t] == unknown)
            return false;
        if (label[t] == inside) {
            placed[t] = count++;
            for (size_t k = 0; k < 3; ++k)
                m_result.push_back(m_corners[t * 3 + k]);
        }
    }
    m_neighbours.assign(m_result.size(), -1);
    for (size_t t = 0; t < label.size(); ++t) {
        if (placed[t] < 0)
            continue;
        for (int i = 0; i < 3; ++i) {
            const size_t h = t * 3 + size_t(i);
            const int twin = m_halfEdges[h];
            if (m_constrained[h] || twin < 0 || placed[size_t(twin / 3)] < 0)
                continue;
            m_neighbours[size_t(placed[t] * 3 + i)] = placed[size_t(twin / 3)] * 3 + twin % 3;
        }
    }
    return true;
}

} // namespace geometry2D
