#include "prismmesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace IfcGeom {

namespace {

double cross(const gp_XY& o, const gp_XY& a, const gp_XY& b)
{
    return (a - o).Crossed(b - o);
}

double signedArea(const std::vector<gp_XY>& polygon)
{
    double twice = 0.0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        twice += polygon[j].Crossed(polygon[i]);
    return twice / 2.0;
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

bool prismMesh(const std::vector<gp_XY>& polygon, const gp_Vec& extrusion, const gp_Trsf& position,
    ItemMesh& result)
{
    std::vector<int> cap;
    if (!triangulatePolygon(polygon, cap))
        return false;
    const double length = extrusion.Magnitude();
    if (!(length > 0.0) || std::abs(extrusion.Z()) <= 1e-9 * length)
        return false;
    const int n = static_cast<int>(polygon.size());
    ItemMesh mesh;
    mesh.points.reserve(static_cast<size_t>(n) * 6);
    for (int top = 0; top < 2; ++top) {
        for (const gp_XY& p : polygon) {
            gp_XYZ corner(p.X(), p.Y(), 0.0);
            if (top)
                corner += extrusion.XYZ();
            position.Transforms(corner);
            mesh.points.insert(mesh.points.end(), {corner.X(), corner.Y(), corner.Z()});
        }
    }
    // Faces outwards for a counter-clockwise polygon extruded upwards, turned otherwise; a
    // mirroring position turns them again.
    const bool turn
        = ((signedArea(polygon) < 0.0) != (extrusion.Z() < 0.0)) != position.IsNegative();
    std::vector<int>& t = mesh.triangles;
    t.reserve(cap.size() * 2 + static_cast<size_t>(n) * 6);
    for (size_t k = 0; k < cap.size(); k += 3) {
        t.insert(t.end(), {cap[k], cap[k + 2], cap[k + 1]});
        t.insert(t.end(), {n + cap[k], n + cap[k + 1], n + cap[k + 2]});
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        t.insert(t.end(), {i, j, n + j, i, n + j, n + i});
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

    ItemMesh mesh;
    // Grid corners become points when a side first uses them.
    std::vector<int> points((cells[0] + 1) * (cells[1] + 1) * (cells[2] + 1), -1);
    const auto pointAt = [&](const std::array<size_t, 3>& g) {
        int& index = points[(g[2] * (cells[1] + 1) + g[1]) * (cells[0] + 1) + g[0]];
        if (index < 0) {
            index = static_cast<int>(mesh.points.size() / 3);
            gp_XYZ p(lines[0][g[0]], lines[1][g[1]], lines[2][g[2]]);
            frame.Transforms(p);
            mesh.points.insert(mesh.points.end(), {p.X(), p.Y(), p.Z()});
        }
        return index;
    };
    const bool turn = frame.IsNegative();
    for (size_t k = 0; k < cells[2]; ++k) {
        for (size_t j = 0; j < cells[1]; ++j) {
            for (size_t i = 0; i < cells[0]; ++i) {
                if (!filled[cellIndex(i, j, k)])
                    continue;
                const std::array<size_t, 3> cell {i, j, k};
                for (int a = 0; a < 3; ++a) {
                    for (int side = 0; side < 2; ++side) {
                        std::array<long, 3> next {long(i), long(j), long(k)};
                        next[a] += side ? 1 : -1;
                        if (solidAt(next))
                            continue;
                        // The side's corners counter-clockwise about the axis b x c = a, turned
                        // on the lower side.
                        const int b = (a + 1) % 3;
                        const int c = (a + 2) % 3;
                        std::array<int, 4> quad {};
                        const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                        for (int q = 0; q < 4; ++q) {
                            std::array<size_t, 3> g = cell;
                            g[a] += size_t(side);
                            g[b] += size_t(steps[q][0]);
                            g[c] += size_t(steps[q][1]);
                            quad[q] = pointAt(g);
                        }
                        if ((side == 0) != turn)
                            std::swap(quad[1], quad[3]);
                        mesh.triangles.insert(mesh.triangles.end(),
                            {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
                    }
                }
            }
        }
    }
    result = std::move(mesh);
    return true;
}

} // namespace IfcGeom
