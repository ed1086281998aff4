#include "prismmesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace IfcGeom {

double signedArea(const std::vector<gp_XY>& polygon)
{
    double twice = 0.0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        twice += polygon[j].Crossed(polygon[i]);
    return twice / 2.0;
}

// Whether the point lies inside the polygon (the even-odd rule).
bool insidePolygon(const std::vector<gp_XY>& polygon, const gp_XY& p)
{
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const gp_XY& a = polygon[i];
        const gp_XY& b = polygon[j];
        if ((a.Y() > p.Y()) != (b.Y() > p.Y())
            && p.X() < a.X() + (p.Y() - a.Y()) * (b.X() - a.X()) / (b.Y() - a.Y()))
            in = !in;
    }
    return in;
}

namespace {

double cross(const gp_XY& o, const gp_XY& a, const gp_XY& b)
{
    return (a - o).Crossed(b - o);
}

// Whether the closed segments ab and cd share a point.
bool segmentsMeet(const gp_XY& a, const gp_XY& b, const gp_XY& c, const gp_XY& d, double eps)
{
    const double d1 = cross(c, d, a);
    const double d2 = cross(c, d, b);
    const double d3 = cross(a, b, c);
    const double d4 = cross(a, b, d);
    if (((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps))
        && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps)))
        return true;
    const auto onSegment = [eps](const gp_XY& p, const gp_XY& q, const gp_XY& r, double side) {
        return std::abs(side) <= eps && r.X() >= std::min(p.X(), q.X()) - eps
            && r.X() <= std::max(p.X(), q.X()) + eps && r.Y() >= std::min(p.Y(), q.Y()) - eps
            && r.Y() <= std::max(p.Y(), q.Y()) + eps;
    };
    return onSegment(c, d, a, d1) || onSegment(c, d, b, d2) || onSegment(a, b, c, d3)
        || onSegment(a, b, d, d4);
}

// Whether edges that are not neighbours touch or cross, or a corner repeats.
bool selfIntersects(const std::vector<gp_XY>& polygon, double eps)
{
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const gp_XY& a = polygon[i];
        const gp_XY& b = polygon[(i + 1) % n];
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (segmentsMeet(a, b, polygon[j], polygon[(j + 1) % n], eps))
                return true;
        }
    }
    return false;
}

} // namespace

bool triangulatePolygon(const std::vector<gp_XY>& polygon, std::vector<int>& triangles)
{
    const size_t n = polygon.size();
    if (n < 3 || n > maximumPolygonCorners)
        return false;
    gp_XY low = polygon.front();
    gp_XY high = polygon.front();
    for (const gp_XY& p : polygon) {
        low.SetCoord(std::min(low.X(), p.X()), std::min(low.Y(), p.Y()));
        high.SetCoord(std::max(high.X(), p.X()), std::max(high.Y(), p.Y()));
    }
    const double extent = (high - low).Modulus();
    const double area = signedArea(polygon);
    // Areas and cross products below this count as zero: a relative 1e-12 of the polygon's size.
    const double eps = 1e-12 * std::max(extent * extent, 1e-300);
    if (!(std::abs(area) > eps) || selfIntersects(polygon, eps))
        return false;

    // Ear clipping on the corners in counter-clockwise order: a corner is an ear when it turns
    // left and no other remaining corner lies in or on its triangle.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (area < 0.0)
        std::reverse(order.begin(), order.end());
    std::vector<int> ears;
    ears.reserve((n - 2) * 3);
    size_t misses = 0;
    for (size_t at = 0; order.size() > 3;) {
        const size_t count = order.size();
        const int p = order[(at + count - 1) % count];
        const int i = order[at % count];
        const int q = order[(at + 1) % count];
        bool ear = cross(polygon[p], polygon[i], polygon[q]) > eps;
        for (size_t k = 0; ear && k < count; ++k) {
            const int other = order[k];
            if (other == p || other == i || other == q)
                continue;
            const gp_XY& r = polygon[other];
            ear = !(cross(polygon[p], polygon[i], r) >= -eps
                && cross(polygon[i], polygon[q], r) >= -eps
                && cross(polygon[q], polygon[p], r) >= -eps);
        }
        if (ear) {
            ears.insert(ears.end(), {p, i, q});
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(at % count));
            at = at % order.size();
            misses = 0;
            continue;
        }
        if (++misses > count)
            return false;
        at = (at + 1) % count;
    }
    if (!(cross(polygon[order[0]], polygon[order[1]], polygon[order[2]]) > eps))
        return false;
    ears.insert(ears.end(), order.begin(), order.end());
    // The triangles run the way the polygon runs.
    if (area < 0.0) {
        for (size_t t = 0; t < ears.size(); t += 3)
            std::swap(ears[t + 1], ears[t + 2]);
    }
    triangles = std::move(ears);
    return true;
}

namespace {

// Whether edges of the loops that are not neighbours in one loop touch or cross.
bool loopsIntersect(const std::vector<std::vector<gp_XY>>& loops, double eps)
{
    for (size_t l = 0; l < loops.size(); ++l) {
        if (selfIntersects(loops[l], eps))
            return true;
        const std::vector<gp_XY>& a = loops[l];
        for (size_t m = l + 1; m < loops.size(); ++m) {
            const std::vector<gp_XY>& b = loops[m];
            for (size_t i = 0; i < a.size(); ++i) {
                for (size_t j = 0; j < b.size(); ++j) {
                    if (segmentsMeet(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()], eps))
                        return true;
                }
            }
        }
    }
    return false;
}

// A ring of corners that the holes have been joined to by bridges: the corners at either end of
// a bridge appear twice. Material lies to the left of every edge.
class BridgedRing
{
public:
    BridgedRing(const std::vector<gp_XY>& corners, double eps)
        : corners_(corners)
        , eps_(eps)
    {
    }

    std::vector<int> ring;

    const gp_XY& at(size_t position) const
    {
        return corners_[size_t(ring[position % ring.size()])];
    }

    // Whether the direction from the corner at position towards p leaves into the material.
    bool opensTowards(size_t position, const gp_XY& p) const
    {
        const size_t n = ring.size();
        const gp_XY& a = at(position);
        const gp_XY& before = at(position + n - 1);
        const gp_XY& after = at(position + 1);
        if (cross(before, a, after) > 0.0)
            return cross(a, p, after) < -eps_ && cross(a, before, p) < -eps_;
        return !(cross(a, p, before) <= eps_ && cross(a, after, p) <= eps_);
    }

    // Joins the hole (its corners' indices, material to the left) to the ring by a bridge from
    // its corner furthest along x to the nearest ring corner it can see; false where it can see
    // none. others: the loops not joined yet, which a bridge must not cross either.
    bool join(const std::vector<int>& hole, const std::vector<std::vector<int>>& others)
    {
        size_t from = 0;
        for (size_t i = 1; i < hole.size(); ++i) {
            if (corners_[size_t(hole[i])].X() > corners_[size_t(hole[from])].X())
                from = i;
        }
        const gp_XY& m = corners_[size_t(hole[from])];
        std::vector<size_t> order(ring.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return (at(a) - m).SquareModulus() < (at(b) - m).SquareModulus();
        });
        const auto crossesLoop = [&](const std::vector<int>& loop, const gp_XY& a, const gp_XY& b) {
            for (size_t i = 0; i < loop.size(); ++i) {
                const gp_XY& c = corners_[size_t(loop[i])];
                const gp_XY& d = corners_[size_t(loop[(i + 1) % loop.size()])];
                const bool sharesA
                    = (c - a).SquareModulus() <= eps_ || (d - a).SquareModulus() <= eps_;
                const bool sharesB
                    = (c - b).SquareModulus() <= eps_ || (d - b).SquareModulus() <= eps_;
                if (!sharesA && !sharesB && segmentsMeet(a, b, c, d, eps_))
                    return true;
            }
            return false;
        };
        for (size_t position : order) {
            const gp_XY& v = at(position);
            if ((v - m).SquareModulus() <= eps_ || !opensTowards(position, m))
                continue;
            // The bridge must leave the hole's corner into the material too.
            const gp_XY& before = corners_[size_t(hole[(from + hole.size() - 1) % hole.size()])];
            const gp_XY& after = corners_[size_t(hole[(from + 1) % hole.size()])];
            const bool convex = cross(before, m, after) > 0.0;
            const bool leaves = convex
                ? cross(m, v, after) < -eps_ && cross(m, before, v) < -eps_
                : !(cross(m, v, before) <= eps_ && cross(m, after, v) <= eps_);
            if (!leaves || crossesLoop(ring, m, v) || crossesLoop(hole, m, v))
                continue;
            bool clear = true;
            for (const std::vector<int>& other : others)
                clear = clear && !crossesLoop(other, m, v);
            if (!clear)
                continue;
            std::vector<int> joined(ring.begin(), ring.begin() + std::ptrdiff_t(position) + 1);
            for (size_t i = 0; i <= hole.size(); ++i)
                joined.push_back(hole[(from + i) % hole.size()]);
            joined.insert(joined.end(), ring.begin() + std::ptrdiff_t(position), ring.end());
            ring = std::move(joined);
            return true;
        }
        return false;
    }

    // Ear clipping of the ring: a corner is an ear when it turns left and no other corner of the
    // ring lies in or on its triangle, a corner at the place of one of the triangle's own only
    // where one of its edges runs into the triangle.
    bool clip(std::vector<int>& triangles)
    {
        std::vector<int> order = ring;
        const auto samePlace
            = [&](const gp_XY& a, const gp_XY& b) { return (a - b).SquareModulus() <= eps_; };
        const auto within = [&](const gp_XY& a, const gp_XY& b, const gp_XY& c, const gp_XY& r) {
            return cross(a, b, r) >= -eps_ && cross(b, c, r) >= -eps_ && cross(c, a, r) >= -eps_;
        };
        // Strictly within the triangle's angle at corner a, whose other corners are b and c.
        const auto intoAngle = [&](const gp_XY& a, const gp_XY& b, const gp_XY& c, const gp_XY& w) {
            return cross(a, b, w) > eps_ && cross(a, w, c) > eps_;
        };
        size_t misses = 0;
        for (size_t at = 0; order.size() > 3;) {
            const size_t count = order.size();
            const size_t ip = (at + count - 1) % count;
            const size_t ii = at % count;
            const size_t iq = (at + 1) % count;
            const gp_XY& p = corners_[size_t(order[ip])];
            const gp_XY& i = corners_[size_t(order[ii])];
            const gp_XY& q = corners_[size_t(order[iq])];
            bool ear = cross(p, i, q) > eps_;
            for (size_t k = 0; ear && k < count; ++k) {
                if (k == ip || k == ii || k == iq)
                    continue;
                const gp_XY& r = corners_[size_t(order[k])];
                const gp_XY& before = corners_[size_t(order[(k + count - 1) % count])];
                const gp_XY& after = corners_[size_t(order[(k + 1) % count])];
                if (samePlace(r, p))
                    ear = !intoAngle(p, i, q, before) && !intoAngle(p, i, q, after);
                else if (samePlace(r, i))
                    ear = !intoAngle(i, q, p, before) && !intoAngle(i, q, p, after);
                else if (samePlace(r, q))
                    ear = !intoAngle(q, p, i, before) && !intoAngle(q, p, i, after);
                else
                    ear = !within(p, i, q, r);
            }
            if (ear) {
                triangles.insert(triangles.end(), {order[ip], order[ii], order[iq]});
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(ii));
                at = ii % order.size();
                misses = 0;
                continue;
            }
            if (++misses > count)
                return false;
            at = (at + 1) % count;
        }
        if (!(cross(corners_[size_t(order[0])], corners_[size_t(order[1])],
                  corners_[size_t(order[2])])
                > eps_))
            return false;
        triangles.insert(triangles.end(), order.begin(), order.end());
        return true;
    }

private:
    const std::vector<gp_XY>& corners_;
    double eps_;
};

} // namespace

bool triangulateLoops(const std::vector<std::vector<gp_XY>>& loops, std::vector<int>& triangles)
{
    if (loops.empty())
        return false;
    if (loops.size() == 1)
        return triangulatePolygon(loops.front(), triangles);
    std::vector<gp_XY> corners;
    std::vector<std::vector<int>> indices;
    for (const std::vector<gp_XY>& loop : loops) {
        if (loop.size() < 3)
            return false;
        std::vector<int> index(loop.size());
        std::iota(index.begin(), index.end(), int(corners.size()));
        corners.insert(corners.end(), loop.begin(), loop.end());
        indices.push_back(std::move(index));
    }
    if (corners.size() > maximumPolygonCorners)
        return false;
    gp_XY low = corners.front();
    gp_XY high = corners.front();
    for (const gp_XY& p : corners) {
        low.SetCoord(std::min(low.X(), p.X()), std::min(low.Y(), p.Y()));
        high.SetCoord(std::max(high.X(), p.X()), std::max(high.Y(), p.Y()));
    }
    const double extent = (high - low).Modulus();
    const double eps = 1e-12 * std::max(extent * extent, 1e-300);
    // The outer loop counter-clockwise, the holes clockwise, each hole inside the outer loop and
    // outside the others, no edges meeting.
    const double outerArea = signedArea(loops.front());
    if (!(std::abs(outerArea) > eps) || loopsIntersect(loops, eps))
        return false;
    for (size_t l = 0; l < loops.size(); ++l) {
        const double area = signedArea(loops[l]);
        if (!(std::abs(area) > eps))
            return false;
        if ((area > 0.0) != (l == 0))
            std::reverse(indices[l].begin(), indices[l].end());
        if (l == 0)
            continue;
        if (!insidePolygon(loops.front(), loops[l].front()))
            return false;
        for (size_t m = 1; m < loops.size(); ++m) {
            if (m != l && insidePolygon(loops[m], loops[l].front()))
                return false;
        }
    }
    // Holes joined from the one furthest along x inwards, so that a bridge never has to pass a
    // hole not yet joined.
    std::vector<size_t> holes(loops.size() - 1);
    std::iota(holes.begin(), holes.end(), size_t(1));
    const auto furthest = [&](size_t l) {
        double x = loops[l].front().X();
        for (const gp_XY& p : loops[l])
            x = std::max(x, p.X());
        return x;
    };
    std::sort(
        holes.begin(), holes.end(), [&](size_t a, size_t b) { return furthest(a) > furthest(b); });
    BridgedRing ring(corners, eps);
    ring.ring = indices.front();
    for (size_t h = 0; h < holes.size(); ++h) {
        std::vector<std::vector<int>> others;
        for (size_t k = h + 1; k < holes.size(); ++k)
            others.push_back(indices[holes[k]]);
        if (!ring.join(indices[holes[h]], others))
            return false;
    }
    std::vector<int> found;
    found.reserve((corners.size() + 2 * holes.size()) * 3);
    if (!ring.clip(found))
        return false;
    // The triangles run the way the outer loop runs.
    if (outerArea < 0.0) {
        for (size_t t = 0; t < found.size(); t += 3)
            std::swap(found[t + 1], found[t + 2]);
    }
    triangles = std::move(found);
    return true;
}

bool prismMesh(const std::vector<std::vector<gp_XY>>& loops, const gp_Vec& extrusion,
    const gp_Trsf& position, ItemMesh& result)
{
    std::vector<int> cap;
    if (!triangulateLoops(loops, cap))
        return false;
    const double length = extrusion.Magnitude();
    if (!(length > 0.0) || std::abs(extrusion.Z()) <= 1e-9 * length)
        return false;
    int n = 0;
    for (const std::vector<gp_XY>& loop : loops)
        n += static_cast<int>(loop.size());
    ItemMesh mesh;
    mesh.points.reserve(static_cast<size_t>(n) * 6);
    for (int top = 0; top < 2; ++top) {
        for (const std::vector<gp_XY>& loop : loops) {
            for (const gp_XY& p : loop) {
                gp_XYZ corner(p.X(), p.Y(), 0.0);
                if (top)
                    corner += extrusion.XYZ();
                position.Transforms(corner);
                mesh.points.insert(mesh.points.end(), {corner.X(), corner.Y(), corner.Z()});
            }
        }
    }
    // Faces outwards for a counter-clockwise outer loop extruded upwards, turned otherwise; a
    // mirroring position turns them again. A hole's sides face outwards where it runs the other
    // way than the outer loop.
    const bool outerTurns = signedArea(loops.front()) < 0.0;
    const bool turn = (outerTurns != (extrusion.Z() < 0.0)) != position.IsNegative();
    std::vector<int>& t = mesh.triangles;
    t.reserve(cap.size() * 2 + static_cast<size_t>(n) * 6);
    for (size_t k = 0; k < cap.size(); k += 3) {
        t.insert(t.end(), {cap[k], cap[k + 2], cap[k + 1]});
        t.insert(t.end(), {n + cap[k], n + cap[k + 1], n + cap[k + 2]});
    }
    int first = 0;
    for (size_t l = 0; l < loops.size(); ++l) {
        const int size = static_cast<int>(loops[l].size());
        const bool reversed = l > 0 && (signedArea(loops[l]) < 0.0) == outerTurns;
        for (int k = 0; k < size; ++k) {
            int i = first + k;
            int j = first + (k + 1) % size;
            if (reversed)
                std::swap(i, j);
            t.insert(t.end(), {i, j, n + j, i, n + j, n + i});
        }
        first += size;
    }
    if (turn) {
        for (size_t k = 0; k < t.size(); k += 3)
            std::swap(t[k + 1], t[k + 2]);
    }
    result = std::move(mesh);
    return true;
}

namespace {

// The sorted distinct coordinates of one axis, those within the tolerance of the one before
// taken as that one.
std::vector<double> gridLines(std::vector<double> values, double tolerance)
{
    std::sort(values.begin(), values.end());
    std::vector<double> lines;
    for (double v : values) {
        if (lines.empty() || v - lines.back() > tolerance)
            lines.push_back(v);
    }
    return lines;
}

// The index of the grid line nearest to the value.
size_t nearestLine(const std::vector<double>& lines, double value)
{
    const auto after = std::lower_bound(lines.begin(), lines.end(), value);
    if (after == lines.begin())
        return 0;
    if (after == lines.end())
        return lines.size() - 1;
    const size_t i = static_cast<size_t>(after - lines.begin());
    return value - lines[i - 1] <= lines[i] - value ? i - 1 : i;
}

// A rectangle of cells of one plane's grid: columns u0 to u1 and rows v0 to v1 (the grid lines
// that bound it, the upper ones excluded from the cells).
struct CellRectangle
{
    size_t u0 = 0;
    size_t u1 = 0;
    size_t v0 = 0;
    size_t v1 = 0;
};

// One merged side of a box less boxes: its rectangle in the plane of grid line plane across
// axis, facing along +axis when outwards, else along -axis.
struct SideRectangle
{
    int axis = 0;
    size_t plane = 0;
    bool outwards = false;
    CellRectangle cells;
};

// The cells of one plane that belong to a side, and their cover by rectangles: each row's runs
// as long as they go, grown over the rows above whose run through the same cells is the same
// run. A wall's face with windows becomes the strips below and above the windows and the
// piers between them.
class CellMask
{
public:
    CellMask(size_t columns, size_t rows)
        : m_columns(columns)
        , m_rows(rows)
        , m_cells(columns * rows, 0)
    {
    }

    void set(size_t u, size_t v, bool side) { m_cells[v * m_columns + u] = side ? 1 : 0; }

    std::vector<CellRectangle> rectangles()
    {
        std::vector<CellRectangle> found;
        for (size_t v = 0; v < m_rows; ++v) {
            for (size_t u = 0; u < m_columns;) {
                if (!free(u, v)) {
                    ++u;
                    continue;
                }
                CellRectangle r {u, u, v, v + 1};
                while (r.u1 < m_columns && free(r.u1, v))
                    ++r.u1;
                while (r.v1 < m_rows && sameRun(r, r.v1))
                    ++r.v1;
                for (size_t row = r.v0; row < r.v1; ++row) {
                    for (size_t column = r.u0; column < r.u1; ++column)
                        m_cells[row * m_columns + column] = 0;
                }
                found.push_back(r);
                u = r.u1;
            }
        }
        return found;
    }

private:
    bool free(size_t u, size_t v) const { return m_cells[v * m_columns + u] != 0; }

    // The row's run through the rectangle's columns is exactly the rectangle's width.
    bool sameRun(const CellRectangle& r, size_t row) const
    {
        for (size_t u = r.u0; u < r.u1; ++u) {
            if (!free(u, row))
                return false;
        }
        return (r.u0 == 0 || !free(r.u0 - 1, row)) && (r.u1 == m_columns || !free(r.u1, row));
    }

    size_t m_columns;
    size_t m_rows;
    std::vector<char> m_cells;
};

} // namespace

bool boxWithoutBoxes(const AlignedBox& solid, const std::vector<AlignedBox>& holes,
    double tolerance, const gp_Trsf& frame, ItemMesh& result)
{
    for (int a = 0; a < 3; ++a) {
        if (!(solid.hi[a] - solid.lo[a] > tolerance))
            return false;
    }
    // The holes that reach into the solid, clamped to it.
    std::vector<AlignedBox> cuts;
    for (const AlignedBox& hole : holes) {
        AlignedBox cut;
        bool inside = true;
        for (int a = 0; a < 3 && inside; ++a) {
            cut.lo[a] = std::max(hole.lo[a], solid.lo[a]);
            cut.hi[a] = std::min(hole.hi[a], solid.hi[a]);
            inside = cut.hi[a] - cut.lo[a] > tolerance;
        }
        if (inside)
            cuts.push_back(cut);
    }
    std::array<std::vector<double>, 3> lines;
    for (int a = 0; a < 3; ++a) {
        std::vector<double> values {solid.lo[a], solid.hi[a]};
        for (const AlignedBox& cut : cuts)
            values.insert(values.end(), {cut.lo[a], cut.hi[a]});
        lines[a] = gridLines(std::move(values), tolerance);
    }
    const std::array<size_t, 3> cells {
        lines[0].size() - 1, lines[1].size() - 1, lines[2].size() - 1};
    if (cells[0] * cells[1] * cells[2] > maximumGridCells)
        return false;
    const auto cellIndex
        = [&](size_t i, size_t j, size_t k) { return (k * cells[1] + j) * cells[0] + i; };
    std::vector<char> filled(cells[0] * cells[1] * cells[2], 1);
    for (const AlignedBox& cut : cuts) {
        std::array<size_t, 3> from {};
        std::array<size_t, 3> to {};
        for (int a = 0; a < 3; ++a) {
            from[a] = nearestLine(lines[a], cut.lo[a]);
            to[a] = nearestLine(lines[a], cut.hi[a]);
        }
        for (size_t k = from[2]; k < to[2]; ++k) {
            for (size_t j = from[1]; j < to[1]; ++j) {
                for (size_t i = from[0]; i < to[0]; ++i)
                    filled[cellIndex(i, j, k)] = 0;
            }
        }
    }
    const auto solidAt = [&](const std::array<long, 3>& c) {
        for (int a = 0; a < 3; ++a) {
            if (c[a] < 0 || c[a] >= static_cast<long>(cells[a]))
                return false;
        }
        return filled[cellIndex(size_t(c[0]), size_t(c[1]), size_t(c[2]))] != 0;
    };

    // The sides between solid and cut-away cells, plane by plane, merged into rectangles.
    const auto vertexIndex = [&](const std::array<size_t, 3>& g) {
        return (g[2] * (cells[1] + 1) + g[1]) * (cells[0] + 1) + g[0];
    };
    std::vector<SideRectangle> rectangles;
    std::vector<char> corner((cells[0] + 1) * (cells[1] + 1) * (cells[2] + 1), 0);
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3;
        const int c = (a + 2) % 3;
        for (size_t plane = 0; plane <= cells[a]; ++plane) {
            for (int outwards = 0; outwards < 2; ++outwards) {
                // A side faces along +a where the cell below the plane is solid and the one
                // above is not, along -a the other way round.
                CellMask mask(cells[b], cells[c]);
                bool any = false;
                for (size_t v = 0; v < cells[c]; ++v) {
                    for (size_t u = 0; u < cells[b]; ++u) {
                        std::array<long, 3> below {};
                        below[a] = long(plane) - 1;
                        below[b] = long(u);
                        below[c] = long(v);
                        std::array<long, 3> above = below;
                        above[a] = long(plane);
                        const bool side = outwards ? solidAt(below) && !solidAt(above)
                                                   : solidAt(above) && !solidAt(below);
                        mask.set(u, v, side);
                        any = any || side;
                    }
                }
                if (!any)
                    continue;
                for (const CellRectangle& r : mask.rectangles()) {
                    SideRectangle side {a, plane, outwards != 0, r};
                    for (const auto& uv : {std::array<size_t, 2> {r.u0, r.v0}, {r.u1, r.v0},
                             {r.u1, r.v1}, {r.u0, r.v1}}) {
                        std::array<size_t, 3> g {};
                        g[a] = plane;
                        g[b] = uv[0];
                        g[c] = uv[1];
                        corner[vertexIndex(g)] = 1;
                    }
                    rectangles.push_back(side);
                }
            }
        }
    }

    ItemMesh mesh;
    // Grid corners become points when a side first uses them.
    std::vector<int> points(corner.size(), -1);
    const auto pointAt = [&](const std::array<size_t, 3>& g) {
        int& index = points[vertexIndex(g)];
        if (index < 0) {
            index = static_cast<int>(mesh.points.size() / 3);
            gp_XYZ p(lines[0][g[0]], lines[1][g[1]], lines[2][g[2]]);
            frame.Transforms(p);
            mesh.points.insert(mesh.points.end(), {p.X(), p.Y(), p.Z()});
        }
        return index;
    };
    const bool turn = frame.IsNegative();
    std::vector<std::array<size_t, 3>> outline;
    std::vector<gp_XY> polygon;
    std::vector<int> triangles;
    for (const SideRectangle& side : rectangles) {
        // The rectangle's outline counter-clockwise about b x c = a through every corner of a
        // rectangle that lies on it, so that neighbouring rectangles share their edges whole.
        const int b = (side.axis + 1) % 3;
        const int c = (side.axis + 2) % 3;
        const CellRectangle& r = side.cells;
        outline.clear();
        const auto walk = [&](size_t u, size_t v, int du, int dv, size_t steps) {
            for (size_t s = 0; s < steps; ++s) {
                std::array<size_t, 3> g {};
                g[side.axis] = side.plane;
                g[b] = size_t(long(u) + du * long(s));
                g[c] = size_t(long(v) + dv * long(s));
                if (corner[vertexIndex(g)])
                    outline.push_back(g);
            }
        };
        walk(r.u0, r.v0, 1, 0, r.u1 - r.u0);
        walk(r.u1, r.v0, 0, 1, r.v1 - r.v0);
        walk(r.u1, r.v1, -1, 0, r.u1 - r.u0);
        walk(r.u0, r.v1, 0, -1, r.v1 - r.v0);
        polygon.clear();
        for (const std::array<size_t, 3>& g : outline)
            polygon.emplace_back(lines[size_t(b)][g[size_t(b)]], lines[size_t(c)][g[size_t(c)]]);
        if (!triangulatePolygon(polygon, triangles))
            return false;
        const bool reversed = side.outwards == turn;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            std::array<int, 3> corners {pointAt(outline[size_t(triangles[t])]),
                pointAt(outline[size_t(triangles[t + 1])]),
                pointAt(outline[size_t(triangles[t + 2])])};
            if (reversed)
                std::swap(corners[1], corners[2]);
            mesh.triangles.insert(mesh.triangles.end(), corners.begin(), corners.end());
        }
    }
    result = std::move(mesh);
    return true;
}

} // namespace IfcGeom
