#include "prismmesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace IfcGeom {

namespace {

// Follows the links from the first one left, taking each, until they end: true when they
// close into a loop of three or more.
bool takeClosedLoop(std::map<int, int>& links, std::vector<int>& loop)
{
    int at = links.begin()->first;
    while (true) {
        const auto found = links.find(at);
        if (found == links.end())
            break;
        loop.push_back(at);
        at = found->second;
        links.erase(found);
    }
    return loop.size() >= 3 && at == loop.front();
}

// The corners the triangles use, renumbered in the order of their indices' first use.
void dropUnused(ItemMesh& mesh)
{
    std::vector<int> renumbered(mesh.points.size() / 3, -1);
    std::vector<double> points;
    points.reserve(mesh.points.size());
    for (int& index : mesh.triangles) {
        int& to = renumbered[static_cast<size_t>(index)];
        if (to < 0) {
            to = static_cast<int>(points.size() / 3);
            const auto at = mesh.points.begin() + static_cast<std::ptrdiff_t>(index) * 3;
            points.insert(points.end(), at, at + 3);
        }
        index = to;
    }
    mesh.points = std::move(points);
}

gp_XYZ pointOf(const ItemMesh& mesh, size_t index)
{
    return gp_XYZ(mesh.points[index * 3], mesh.points[index * 3 + 1], mesh.points[index * 3 + 2]);
}

// Each corner's distance beyond the plane, zero for those closer than the tolerance.
std::vector<double> distances(
    const ItemMesh& mesh, const gp_XYZ& normal, double offset, double tolerance)
{
    std::vector<double> beyond(mesh.points.size() / 3);
    for (size_t i = 0; i < beyond.size(); ++i) {
        const double d = normal.Dot(pointOf(mesh, i)) - offset;
        beyond[i] = std::abs(d) <= tolerance ? 0.0 : d;
    }
    return beyond;
}

// The mesh with every triangle that the plane crosses cut in two along it, the pieces made
// triangles again, so that each triangle lies on one side; a corner is added once where an
// edge crosses, so that neighbouring triangles keep sharing their edges.
ItemMesh splitByPlane(const ItemMesh& mesh, const gp_XYZ& normal, double offset, double tolerance)
{
    std::vector<double> beyond = distances(mesh, normal, offset, tolerance);
    ItemMesh result;
    result.points = mesh.points;
    std::map<std::pair<int, int>, int> crossings;
    const auto crossing = [&](int a, int b) {
        const std::pair<int, int> edge(std::min(a, b), std::max(a, b));
        const auto found = crossings.find(edge);
        if (found != crossings.end())
            return found->second;
        const gp_XYZ p = pointOf(mesh, static_cast<size_t>(edge.first));
        const gp_XYZ q = pointOf(mesh, static_cast<size_t>(edge.second));
        const double dp = beyond[static_cast<size_t>(edge.first)];
        const double dq = beyond[static_cast<size_t>(edge.second)];
        const gp_XYZ at = p + (q - p) * (dp / (dp - dq));
        const int index = static_cast<int>(result.points.size() / 3);
        result.points.insert(result.points.end(), {at.X(), at.Y(), at.Z()});
        crossings.emplace(edge, index);
        return index;
    };
    result.triangles.reserve(mesh.triangles.size() * 2);
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int corner[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
        const double d[3] = {beyond[static_cast<size_t>(corner[0])],
            beyond[static_cast<size_t>(corner[1])], beyond[static_cast<size_t>(corner[2])]};
        // The pieces on either side, corners of the triangle and crossings in their order.
        for (const double side : {-1.0, 1.0}) {
            int polygon[4];
            int count = 0;
            for (int k = 0; k < 3; ++k) {
                const double da = d[k] * side;
                const double db = d[(k + 1) % 3] * side;
                if (da >= 0.0)
                    polygon[count++] = corner[k];
                if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0))
                    polygon[count++] = crossing(corner[k], corner[(k + 1) % 3]);
            }
            // A piece needs a corner strictly on its side; a triangle in the plane goes once.
            bool strictly = false;
            for (int k = 0; k < 3; ++k)
                strictly = strictly || d[k] * side > 0.0;
            if (!strictly && !(side > 0.0 && d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0))
                continue;
            for (int k = 2; k < count; ++k)
                result.triangles.insert(
                    result.triangles.end(), {polygon[0], polygon[k - 1], polygon[k]});
        }
    }
    return result;
}

// Whether every edge of the triangles meets exactly one running the other way: the edges sorted
// by their corners, each with the way it runs, come in pairs of both ways.
bool closedMesh(const std::vector<int>& triangles)
{
    std::vector<uint64_t> edges;
    edges.reserve(triangles.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const uint64_t a = uint32_t(triangles[t + k]);
            const uint64_t b = uint32_t(triangles[t + (k + 1) % 3]);
            edges.push_back((std::min(a, b) << 33) | (std::max(a, b) << 1) | (a < b ? 1 : 0));
        }
    }
    if (edges.empty())
        return false;
    std::sort(edges.begin(), edges.end());
    for (size_t e = 0; e < edges.size(); e += 2) {
        if (e + 1 >= edges.size() || (edges[e] >> 1) != (edges[e + 1] >> 1) || (edges[e] & 1) == (edges[e + 1] & 1)
            || (e + 2 < edges.size() && (edges[e + 2] >> 1) == (edges[e] >> 1)))
            return false;
    }
    return true;
}

// Two unit directions across the normal, u x v = normal.
void planeAxes(const gp_XYZ& normal, gp_XYZ& u, gp_XYZ& v)
{
    u = (std::abs(normal.X()) < 0.9 ? gp_XYZ(1, 0, 0) : gp_XYZ(0, 1, 0))
            .Crossed(normal)
            .Normalized();
    v = normal.Crossed(u);
}

// Triangles of the loop of corners in the plane, facing along its normal, appended; false where
// the loop does not run counter-clockwise seen from the normal's side or has no simple outline.
bool appendCap(ItemMesh& mesh, const std::vector<int>& loop, const gp_XYZ& normal)
{
    gp_XYZ u;
    gp_XYZ v;
    planeAxes(normal, u, v);
    std::vector<gp_XY> flat;
    flat.reserve(loop.size());
    for (int index : loop) {
        const gp_XYZ p = pointOf(mesh, static_cast<size_t>(index));
        flat.emplace_back(p.Dot(u), p.Dot(v));
    }
    std::vector<int> cap;
    if (loop.size() < 3 || !(signedArea(flat) > 0.0) || !triangulatePolygon(flat, cap))
        return false;
    for (int index : cap)
        mesh.triangles.push_back(loop[static_cast<size_t>(index)]);
    return true;
}

} // namespace

bool clipMeshWedge(ItemMesh& mesh, const gp_XYZ& normal, double offset, const gp_XYZ& sideNormal,
    double sideOffset, double tolerance)
{
    ItemMesh split = splitByPlane(
        splitByPlane(mesh, normal, offset, tolerance), sideNormal, sideOffset, tolerance);
    const std::vector<double> beyond = distances(split, normal, offset, tolerance);
    const std::vector<double> inside = distances(split, sideNormal, sideOffset, tolerance);
    // The triangles in the wedge go; one in either plane leaves the cut to the shapes.
    ItemMesh result;
    result.points = std::move(split.points);
    bool cut = false;
    for (size_t t = 0; t + 2 < split.triangles.size(); t += 3) {
        bool onPlane = true;
        bool onSide = true;
        bool inWedge = true;
        for (size_t k = 0; k < 3; ++k) {
            const size_t c = static_cast<size_t>(split.triangles[t + k]);
            onPlane = onPlane && beyond[c] == 0.0;
            onSide = onSide && inside[c] == 0.0;
            inWedge = inWedge && beyond[c] >= 0.0 && inside[c] >= 0.0;
        }
        if (onPlane || onSide)
            return false;
        if (inWedge) {
            cut = true;
            continue;
        }
        result.triangles.insert(result.triangles.end(),
            split.triangles.begin() + static_cast<std::ptrdiff_t>(t),
            split.triangles.begin() + static_cast<std::ptrdiff_t>(t) + 3);
    }
    if (!cut)
        return true;
    if (result.triangles.empty())
        return false;

    // The edges left without a partner bound the cut: next[a] = b for each such edge from b to
    // a, as the caps run along them the other way.
    std::vector<std::pair<int, int>> edges;
    edges.reserve(result.triangles.size());
    for (size_t t = 0; t < result.triangles.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k)
            edges.emplace_back(result.triangles[t + k], result.triangles[t + (k + 1) % 3]);
    }
    std::sort(edges.begin(), edges.end());
    std::map<int, int> next;
    for (const auto& edge : edges) {
        if (std::binary_search(edges.begin(), edges.end(), std::make_pair(edge.second, edge.first)))
            continue;
        if (!next.emplace(edge.second, edge.first).second)
            return false;
    }
    const auto onLine = [&](int index) {
        return beyond[static_cast<size_t>(index)] == 0.0
            && inside[static_cast<size_t>(index)] == 0.0;
    };
    // Each loop runs in the plane, in the side's plane, or along one run in each, joined where
    // the two planes meet; a run closes along that line.
    while (!next.empty()) {
        std::vector<int> loop;
        if (!takeClosedLoop(next, loop))
            return false;
        std::vector<size_t> joints;
        for (size_t i = 0; i < loop.size(); ++i) {
            if (onLine(loop[i]))
                joints.push_back(i);
        }
        const auto inPlane = [&](const std::vector<double>& d, const std::vector<int>& run) {
            return std::all_of(run.begin(), run.end(),
                [&](int index) { return d[static_cast<size_t>(index)] == 0.0; });
        };
        const auto capOf = [&](const std::vector<int>& run) {
            if (inPlane(beyond, run))
                return appendCap(result, run, normal);
            if (inPlane(inside, run))
                return appendCap(result, run, sideNormal);
            return false;
        };
        if (joints.size() < 2) {
            if (!capOf(loop))
                return false;
            continue;
        }
        if (joints.size() != 2)
            return false;
        std::vector<int> first(loop.begin() + static_cast<std::ptrdiff_t>(joints[0]),
            loop.begin() + static_cast<std::ptrdiff_t>(joints[1]) + 1);
        std::vector<int> second(loop.begin() + static_cast<std::ptrdiff_t>(joints[1]), loop.end());
        second.insert(
            second.end(), loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(joints[0]) + 1);
        // A run of one edge between the joints runs along the line itself.
        if (first.size() < 3 || second.size() < 3 || !capOf(first) || !capOf(second))
            return false;
    }
    if (!closedMesh(result.triangles))
        return false;
    dropUnused(result);
    mesh = std::move(result);
    return true;
}

std::vector<gp_XYZ> cornersBeyond(
    const ItemMesh& mesh, const gp_XYZ& normal, double offset, double tolerance)
{
    const auto pointAt = [&mesh](int index) {
        const size_t at = static_cast<size_t>(index) * 3;
        return gp_XYZ(mesh.points[at], mesh.points[at + 1], mesh.points[at + 2]);
    };
    std::vector<gp_XYZ> result;
    for (size_t i = 0; i < mesh.points.size() / 3; ++i) {
        const gp_XYZ p = pointAt(static_cast<int>(i));
        if (normal.Dot(p) - offset >= -tolerance)
            result.push_back(p);
    }
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const gp_XYZ p = pointAt(mesh.triangles[t + k]);
            const gp_XYZ q = pointAt(mesh.triangles[t + (k + 1) % 3]);
            const double dp = normal.Dot(p) - offset;
            const double dq = normal.Dot(q) - offset;
            if (dp < -tolerance && dq > tolerance)
                result.push_back(p + (q - p) * (dp / (dp - dq)));
        }
    }
    return result;
}

bool clipMesh(ItemMesh& mesh, const gp_XYZ& normal, double offset, double tolerance)
{
    const size_t corners = mesh.points.size() / 3;
    const auto pointAt = [&mesh](size_t index) {
        return gp_XYZ(
            mesh.points[index * 3], mesh.points[index * 3 + 1], mesh.points[index * 3 + 2]);
    };
    // Each corner's distance beyond the plane, zero for those on it.
    std::vector<double> beyond(corners);
    bool cut = false;
    bool kept = false;
    for (size_t i = 0; i < corners; ++i) {
        const double d = normal.Dot(pointAt(i)) - offset;
        beyond[i] = std::abs(d) <= tolerance ? 0.0 : d;
        cut = cut || beyond[i] > 0.0;
        kept = kept || beyond[i] < 0.0;
    }
    if (!cut)
        return true;
    if (!kept)
        return false;

    ItemMesh result;
    result.points = mesh.points;
    // The corner where an edge crosses the plane, made once for both triangles of the edge.
    std::map<std::pair<int, int>, int> crossings;
    const auto crossing = [&](int a, int b) {
        const std::pair<int, int> edge(std::min(a, b), std::max(a, b));
        const auto found = crossings.find(edge);
        if (found != crossings.end())
            return found->second;
        const gp_XYZ p = pointAt(static_cast<size_t>(edge.first));
        const gp_XYZ q = pointAt(static_cast<size_t>(edge.second));
        const double dp = beyond[static_cast<size_t>(edge.first)];
        const double dq = beyond[static_cast<size_t>(edge.second)];
        const gp_XYZ at = p + (q - p) * (dp / (dp - dq));
        const int index = static_cast<int>(result.points.size() / 3);
        result.points.insert(result.points.end(), {at.X(), at.Y(), at.Z()});
        beyond.push_back(0.0);
        crossings.emplace(edge, index);
        return index;
    };
    const std::vector<int>& triangles = mesh.triangles;
    result.triangles.reserve(triangles.size() + 64);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int corner[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        const double d[3] = {beyond[static_cast<size_t>(corner[0])],
            beyond[static_cast<size_t>(corner[1])], beyond[static_cast<size_t>(corner[2])]};
        if (d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0) {
            // A triangle in the plane stays where it faces along the normal, the solid behind it
            // being kept; facing the other way, the solid it bounds is cut away.
            const gp_XYZ p = pointAt(static_cast<size_t>(corner[0]));
            const gp_XYZ facing = (pointAt(static_cast<size_t>(corner[1])) - p)
                                      .Crossed(pointAt(static_cast<size_t>(corner[2])) - p);
            if (facing.Dot(normal) > 0.0)
                result.triangles.insert(result.triangles.end(), corner, corner + 3);
            continue;
        }
        int polygon[4];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const int a = corner[k];
            const int b = corner[(k + 1) % 3];
            const double da = d[k];
            const double db = d[(k + 1) % 3];
            if (da <= 0.0)
                polygon[count++] = a;
            if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0))
                polygon[count++] = crossing(a, b);
        }
        for (int k = 2; k < count; ++k)
            result.triangles.insert(
                result.triangles.end(), {polygon[0], polygon[k - 1], polygon[k]});
    }

    // The edges without a partner running the other way bound the cut; the cut's faces run along
    // them the other way: next[a] = b for each such edge from b to a.
    std::vector<std::pair<int, int>> edges;
    edges.reserve(result.triangles.size());
    for (size_t t = 0; t < result.triangles.size(); t += 3) {
        for (int k = 0; k < 3; ++k)
            edges.emplace_back(result.triangles[t + static_cast<size_t>(k)],
                result.triangles[t + static_cast<size_t>((k + 1) % 3)]);
    }
    std::sort(edges.begin(), edges.end());
    std::map<int, int> next;
    for (const auto& edge : edges) {
        if (std::binary_search(edges.begin(), edges.end(), std::make_pair(edge.second, edge.first)))
            continue;
        if (beyond[static_cast<size_t>(edge.first)] != 0.0
            || beyond[static_cast<size_t>(edge.second)] != 0.0)
            return false;
        if (!next.emplace(edge.second, edge.first).second)
            return false;
    }
    if (next.empty())
        return false;

    // Each loop in the plane's coordinates, counter-clockwise seen from the normal's side when it
    // bounds a face there, and triangulated.
    const gp_XYZ u = (std::abs(normal.X()) < 0.9 ? gp_XYZ(1, 0, 0) : gp_XYZ(0, 1, 0))
                         .Crossed(normal)
                         .Normalized();
    const gp_XYZ v = normal.Crossed(u);
    while (!next.empty()) {
        std::vector<int> loop;
        if (!takeClosedLoop(next, loop))
            return false;
        std::vector<gp_XY> flat;
        flat.reserve(loop.size());
        for (int index : loop) {
            const size_t at3 = static_cast<size_t>(index) * 3;
            const gp_XYZ p(result.points[at3], result.points[at3 + 1], result.points[at3 + 2]);
            flat.emplace_back(p.Dot(u), p.Dot(v));
        }
        std::vector<int> cap;
        if (!(signedArea(flat) > 0.0) || !triangulatePolygon(flat, cap))
            return false;
        for (int index : cap)
            result.triangles.push_back(loop[static_cast<size_t>(index)]);
    }
    dropUnused(result);
    mesh = std::move(result);
    return true;
}

namespace {

// The part of the convex polygon (corners in order) where normal . p <= offset.
std::vector<gp_XYZ> clipPolygon(const std::vector<gp_XYZ>& polygon, const SolidPlane& plane)
{
    std::vector<gp_XYZ> result;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const gp_XYZ& a = polygon[i];
        const gp_XYZ& b = polygon[(i + 1) % polygon.size()];
        const double da = plane.normal.Dot(a) - plane.offset;
        const double db = plane.normal.Dot(b) - plane.offset;
        if (da <= 0.0)
            result.push_back(a);
        if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0))
            result.push_back(a + (b - a) * (da / (da - db)));
    }
    return result;
}

// The face of the convex solid in the plane at index: its corners counter-clockwise about the
// plane's normal, made from a square in the plane that covers the box (centre, half of its
// diagonal) cut by the other planes; corners closer than the tolerance taken as one.
std::vector<gp_XYZ> solidFace(const std::vector<SolidPlane>& planes, size_t index,
    const gp_XYZ& centre, double radius, double tolerance)
{
    const SolidPlane& plane = planes[index];
    gp_XYZ u;
    gp_XYZ v;
    planeAxes(plane.normal, u, v);
    const gp_XYZ o = centre - plane.normal * (plane.normal.Dot(centre) - plane.offset);
    const double size = 2.0 * radius;
    std::vector<gp_XYZ> face {o - u * size - v * size, o + u * size - v * size,
        o + u * size + v * size, o - u * size + v * size};
    for (size_t k = 0; k < planes.size() && face.size() >= 3; ++k) {
        if (k != index)
            face = clipPolygon(face, planes[k]);
    }
    std::vector<gp_XYZ> distinct;
    for (const gp_XYZ& p : face) {
        if (distinct.empty() || (p - distinct.back()).Modulus() > tolerance)
            distinct.push_back(p);
    }
    while (distinct.size() > 1 && (distinct.front() - distinct.back()).Modulus() <= tolerance)
        distinct.pop_back();
    if (distinct.size() < 3)
        distinct.clear();
    return distinct;
}

// How many times the closed mesh winds around the point: about 1 inside, 0 outside, a half on
// its surface (the solid angles of its triangles).
double windingNumber(const ItemMesh& mesh, const gp_XYZ& p)
{
    double total = 0.0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const gp_XYZ a = pointOf(mesh, size_t(mesh.triangles[t])) - p;
        const gp_XYZ b = pointOf(mesh, size_t(mesh.triangles[t + 1])) - p;
        const gp_XYZ c = pointOf(mesh, size_t(mesh.triangles[t + 2])) - p;
        const double la = a.Modulus();
        const double lb = b.Modulus();
        const double lc = c.Modulus();
        const double numerator = a.Dot(b.Crossed(c));
        const double denominator = la * lb * lc + a.Dot(b) * lc + a.Dot(c) * lb + b.Dot(c) * la;
        total += 2.0 * std::atan2(numerator, denominator);
    }
    return total / (4.0 * M_PI);
}

// Triangles of the loops of the mesh's corners in the plane, facing along its normal, appended to
// result: the loops
// that run counter-clockwise seen from the normal's side bound faces, those that run the other
// way are holes in the smallest of them they lie in. False where a hole lies in none or a face
// cannot be triangulated.
bool appendCaps(const ItemMesh& mesh, const std::vector<std::vector<int>>& loops, const gp_XYZ& normal,
    std::vector<int>& result)
{
    gp_XYZ u;
    gp_XYZ v;
    planeAxes(normal, u, v);
    std::vector<std::vector<gp_XY>> flat(loops.size());
    std::vector<double> areas(loops.size());
    for (size_t l = 0; l < loops.size(); ++l) {
        if (loops[l].size() < 3)
            return false;
        for (int index : loops[l]) {
            const gp_XYZ p = pointOf(mesh, static_cast<size_t>(index));
            flat[l].emplace_back(p.Dot(u), p.Dot(v));
        }
        areas[l] = signedArea(flat[l]);
        if (areas[l] == 0.0)
            return false;
    }
    std::vector<std::vector<size_t>> holes(loops.size());
    for (size_t h = 0; h < loops.size(); ++h) {
        if (areas[h] > 0.0)
            continue;
        size_t owner = loops.size();
        for (size_t o = 0; o < loops.size(); ++o) {
            if (areas[o] > 0.0 && insidePolygon(flat[o], flat[h].front())
                && (owner == loops.size() || areas[o] < areas[owner]))
                owner = o;
        }
        if (owner == loops.size())
            return false;
        holes[owner].push_back(h);
    }
    for (size_t o = 0; o < loops.size(); ++o) {
        if (areas[o] < 0.0)
            continue;
        std::vector<std::vector<gp_XY>> face {flat[o]};
        std::vector<int> corners = loops[o];
        for (size_t h : holes[o]) {
            face.push_back(flat[h]);
            corners.insert(corners.end(), loops[h].begin(), loops[h].end());
        }
        std::vector<int> triangles;
        if (!triangulateLoops(face, triangles))
            return false;
        for (int index : triangles)
            result.push_back(corners[static_cast<size_t>(index)]);
    }
    return true;
}

// The distance along the outline (a closed polygon) to the point nearest to p, and how far p
// lies from it.
double alongOutline(const std::vector<gp_XYZ>& outline, const std::vector<double>& starts,
    const gp_XYZ& p, double& distance)
{
    double along = 0.0;
    distance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < outline.size(); ++i) {
        const gp_XYZ& a = outline[i];
        const gp_XYZ edge = outline[(i + 1) % outline.size()] - a;
        const double length = edge.Modulus();
        const double t = length > 0.0 ? std::clamp((p - a).Dot(edge) / length, 0.0, length) : 0.0;
        const double d = (a + edge * (length > 0.0 ? t / length : 0.0) - p).Modulus();
        if (d < distance) {
            distance = d;
            along = starts[i] + t;
        }
    }
    return along;
}

} // namespace

bool subtractConvex(ItemMesh& mesh, const std::vector<SolidPlane>& solidPlanes, double tolerance)
{
    const size_t corners = mesh.points.size() / 3;
    if (corners == 0 || solidPlanes.empty())
        return false;
    gp_XYZ low = pointOf(mesh, 0);
    gp_XYZ high = low;
    for (size_t i = 1; i < corners; ++i) {
        const gp_XYZ p = pointOf(mesh, i);
        low.SetCoord(std::min(low.X(), p.X()), std::min(low.Y(), p.Y()), std::min(low.Z(), p.Z()));
        high.SetCoord(
            std::max(high.X(), p.X()), std::max(high.Y(), p.Y()), std::max(high.Z(), p.Z()));
    }
    // The solid within a box beyond the mesh's, whose sides cut nothing.
    const double margin = 0.1 * (high - low).Modulus() + 10.0 * tolerance;
    std::vector<SolidPlane> planes = solidPlanes;
    const size_t own = planes.size();
    for (int a = 0; a < 3; ++a) {
        gp_XYZ axis(0, 0, 0);
        axis.SetCoord(a + 1, 1.0);
        planes.push_back({axis, high.Coord(a + 1) + margin});
        planes.push_back({axis.Reversed(), -(low.Coord(a + 1) - margin)});
    }
    const gp_XYZ centre = (low + high) * 0.5;
    const double radius = 0.5 * (high - low).Modulus() + 2.0 * margin;
    std::vector<std::vector<gp_XYZ>> faces(own);
    for (size_t j = 0; j < own; ++j)
        faces[j] = solidFace(planes, j, centre, radius, tolerance);
    // The solid's faces' corners, shared by the faces that meet there, and the planes that cut.
    std::vector<gp_XYZ> solidCorners;
    std::vector<std::vector<size_t>> faceCorners(own);
    std::vector<size_t> cutting;
    for (size_t j = 0; j < own; ++j) {
        if (faces[j].empty())
            continue;
        cutting.push_back(j);
        for (const gp_XYZ& p : faces[j]) {
            size_t found = 0;
            while (found < solidCorners.size() && (solidCorners[found] - p).Modulus() > tolerance)
                ++found;
            if (found == solidCorners.size())
                solidCorners.push_back(p);
            faceCorners[j].push_back(found);
        }
    }
    // A solid no thicker than the tolerance across one of its planes takes nothing: no corner of
    // the mesh lies within it, and its faces would stay behind as a sheet.
    for (size_t j : cutting) {
        double depth = 0.0;
        for (const gp_XYZ& p : solidCorners)
            depth = std::max(depth, planes[j].offset - planes[j].normal.Dot(p));
        if (depth <= tolerance)
            return true;
    }
    // No face of the solid within the mesh's box: the solid takes all of it or none.
    if (cutting.empty()) {
        const gp_XYZ p = pointOf(mesh, 0);
        return std::any_of(solidPlanes.begin(), solidPlanes.end(),
            [&p](const SolidPlane& plane) { return plane.normal.Dot(p) > plane.offset; });
    }
    // Nothing is taken away where the mesh lies wholly outside one of the planes.
    ItemMesh split = mesh;
    for (size_t j : cutting) {
        const std::vector<double> d = distances(split, planes[j].normal, planes[j].offset, tolerance);
        const bool inside = std::any_of(d.begin(), d.end(), [](double x) { return x < 0.0; });
        const bool outside = std::any_of(d.begin(), d.end(), [](double x) { return x > 0.0; });
        if (!inside)
            return true;
        if (outside)
            split = splitByPlane(split, planes[j].normal, planes[j].offset, tolerance);
    }
    std::vector<std::vector<double>> beyond;
    for (size_t j : cutting)
        beyond.push_back(distances(split, planes[j].normal, planes[j].offset, tolerance));

    // The triangles within the solid go, those in one of its planes where they face out of it.
    ItemMesh result;
    result.points = split.points;
    std::vector<int> lying; // per kept triangle: the plane (of cutting) it lies in, or -1
    bool removed = false;
    for (size_t t = 0; t + 2 < split.triangles.size(); t += 3) {
        const size_t c[3] = {size_t(split.triangles[t]), size_t(split.triangles[t + 1]),
            size_t(split.triangles[t + 2])};
        const gp_XYZ p = pointOf(split, c[0]);
        gp_XYZ facing = (pointOf(split, c[1]) - p).Crossed(pointOf(split, c[2]) - p);
        const double twiceArea = facing.Modulus();
        if (twiceArea > 0.0)
            facing /= twiceArea;
        bool within = true;
        int in = -1;
        for (size_t j = 0; j < cutting.size(); ++j) {
            const std::vector<double>& d = beyond[j];
            if (d[c[0]] > 0.0 || d[c[1]] > 0.0 || d[c[2]] > 0.0)
                within = false;
            // In the plane: its corners on it and the triangle across its normal (a sliver
            // along the plane within the tolerance is not).
            if (d[c[0]] == 0.0 && d[c[1]] == 0.0 && d[c[2]] == 0.0
                && std::abs(facing.Dot(planes[cutting[j]].normal)) > 0.5)
                in = int(j);
        }
        if (within && in >= 0)
            within = facing.Dot(planes[cutting[size_t(in)]].normal) > 0.0;
        if (within) {
            removed = true;
            continue;
        }
        result.triangles.insert(result.triangles.end(), {int(c[0]), int(c[1]), int(c[2])});
        lying.push_back(in);
    }
    // Where no triangle goes, the solid lies clear of the mesh's surface: outside the mesh, or
    // inside it as a void.
    if (!removed) {
        gp_XYZ middle(0, 0, 0);
        for (const gp_XYZ& p : solidCorners)
            middle += p;
        middle /= double(solidCorners.size());
        if (windingNumber(mesh, middle) < 0.5)
            return true;
    }
    if (result.triangles.empty())
        return false;

    // The edges without a partner bound the cut, each in the one plane that its cap lies in (not
    // the plane of its own triangle): next[a] = b for each such edge from b to a.
    std::vector<std::pair<std::pair<int, int>, size_t>> edges;
    edges.reserve(result.triangles.size());
    for (size_t t = 0; t < result.triangles.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k)
            edges.push_back({{result.triangles[t + k], result.triangles[t + (k + 1) % 3]}, t / 3});
    }
    std::sort(edges.begin(), edges.end());
    const auto hasEdge = [&](const std::pair<int, int>& edge) {
        const auto at = std::lower_bound(edges.begin(), edges.end(),
            std::make_pair(edge, size_t(0)));
        return at != edges.end() && at->first == edge;
    };
    std::vector<std::map<int, int>> next(cutting.size());
    for (size_t e = 0; e < edges.size(); ++e) {
        const std::pair<int, int>& edge = edges[e].first;
        if (e > 0 && edges[e - 1].first == edge)
            return false;
        if (hasEdge({edge.second, edge.first}))
            continue;
        int plane = -1;
        int second = -1;
        for (size_t j = 0; j < cutting.size(); ++j) {
            const std::vector<double>& d = beyond[j];
            if (d[size_t(edge.first)] > 0.0 || d[size_t(edge.second)] > 0.0)
                return false;
            if (d[size_t(edge.first)] == 0.0 && d[size_t(edge.second)] == 0.0
                && lying[edges[e].second] != int(j)) {
                if (second >= 0)
                    return false;
                (plane < 0 ? plane : second) = int(j);
            }
        }
        if (second >= 0) {
            // An edge along one of the solid's edges, on the mesh's surface: its cap lies in the
            // plane whose face leaves it into the mesh's material.
            const gp_XYZ middle
                = (pointOf(result, size_t(edge.first)) + pointOf(result, size_t(edge.second))) * 0.5;
            const gp_XYZ along = pointOf(result, size_t(edge.second)) - pointOf(result, size_t(edge.first));
            const auto into = [&](int j, int k) {
                const gp_XYZ& nj = planes[cutting[size_t(j)]].normal;
                const gp_XYZ& nk = planes[cutting[size_t(k)]].normal;
                gp_XYZ d = (nk - nj * nk.Dot(nj)).Reversed();
                const double modulus = d.Modulus();
                if (!(modulus > 0.0))
                    return false;
                d /= modulus;
                const double step = std::max(1e-6 * along.Modulus(), 100.0 * tolerance);
                return windingNumber(mesh, middle + d * step) > 0.5;
            };
            const bool first = into(plane, second);
            if (first == into(second, plane))
                return false;
            if (!first)
                plane = second;
        }
        if (plane < 0 || !next[size_t(plane)].emplace(edge.second, edge.first).second)
            return false;
    }

    // Each plane's cap: its loops of edges, and its runs of edges joined along the solid's face.
    std::vector<int> cornerIndex(solidCorners.size(), -1);
    const auto cornerPoint = [&](size_t corner) {
        int& index = cornerIndex[corner];
        if (index < 0) {
            index = static_cast<int>(result.points.size() / 3);
            const gp_XYZ& p = solidCorners[corner];
            result.points.insert(result.points.end(), {p.X(), p.Y(), p.Z()});
        }
        return index;
    };
    for (size_t j = 0; j < cutting.size(); ++j) {
        const size_t plane = cutting[j];
        const gp_XYZ capNormal = planes[plane].normal.Reversed();
        // The face's corners counter-clockwise seen from the cap's side.
        std::vector<size_t> outlineCorners(faceCorners[plane].rbegin(), faceCorners[plane].rend());
        std::vector<gp_XYZ> outline;
        std::vector<double> starts;
        double perimeter = 0.0;
        for (size_t i = 0; i < outlineCorners.size(); ++i) {
            outline.push_back(solidCorners[outlineCorners[i]]);
            starts.push_back(perimeter);
            perimeter += (solidCorners[outlineCorners[(i + 1) % outlineCorners.size()]]
                - solidCorners[outlineCorners[i]])
                             .Modulus();
        }
        std::map<int, int>& links = next[j];
        std::vector<std::vector<int>> loops;
        if (links.empty()) {
            // Untouched by the mesh's surface: the whole face where the mesh's material lies on
            // either side of it (not where it lies on the mesh's surface).
            gp_XYZ middle(0, 0, 0);
            for (const gp_XYZ& p : outline)
                middle += p;
            middle /= double(outline.size());
            const gp_XYZ step = planes[plane].normal * (2.0 * tolerance);
            if (windingNumber(mesh, middle + step) > 0.5 && windingNumber(mesh, middle - step) > 0.5) {
                std::vector<int> loop;
                for (size_t corner : outlineCorners)
                    loop.push_back(cornerPoint(corner));
                loops.push_back(std::move(loop));
            }
        }
        // The runs, from the corners that no edge leads to.
        std::map<int, int> into;
        for (const auto& link : links)
            into.emplace(link.second, link.first);
        std::vector<int> runStarts;
        for (const auto& link : links) {
            if (!into.count(link.first))
                runStarts.push_back(link.first);
        }
        std::map<int, double> position; // of the runs' ends and starts along the outline
        const auto along = [&](int index) {
            double distance = 0.0;
            const double at = alongOutline(
                outline, starts, pointOf(result, static_cast<size_t>(index)), distance);
            return distance <= 10.0 * tolerance ? at : -1.0;
        };
        for (int start : runStarts) {
            position[start] = along(start);
            if (position[start] < 0.0)
                return false;
        }
        std::map<int, bool> used;
        for (int first : runStarts) {
            if (used[first])
                continue;
            std::vector<int> loop;
            int run = first;
            size_t guard = 0;
            while (true) {
                used[run] = true;
                int at = run;
                while (true) {
                    if (loop.empty() || loop.back() != at)
                        loop.push_back(at);
                    const auto found = links.find(at);
                    if (found == links.end())
                        break;
                    at = found->second;
                    links.erase(found);
                    if (loop.size() > result.points.size())
                        return false;
                }
                const double end = along(at);
                if (end < 0.0)
                    return false;
                // The next run along the outline, the face's corners on the way.
                int following = -1;
                double gap = perimeter + 1.0;
                for (int start : runStarts) {
                    double d = position[start] - end;
                    if (d < -tolerance)
                        d += perimeter;
                    d = std::max(d, 0.0);
                    if (d < gap) {
                        gap = d;
                        following = start;
                    }
                }
                if (following < 0 || ++guard > runStarts.size())
                    return false;
                std::vector<std::pair<double, size_t>> passed;
                for (size_t i = 0; i < outline.size(); ++i) {
                    double d = starts[i] - end;
                    if (d < 0.0)
                        d += perimeter;
                    if (d > 10.0 * tolerance && d < gap - 10.0 * tolerance)
                        passed.emplace_back(d, i);
                }
                std::sort(passed.begin(), passed.end());
                for (const auto& corner : passed)
                    loop.push_back(cornerPoint(outlineCorners[corner.second]));
                if (following == first)
                    break;
                if (used[following])
                    return false;
                run = following;
            }
            if (loop.size() > 1 && loop.back() == loop.front())
                loop.pop_back();
            loops.push_back(std::move(loop));
        }
        // The loops that touch no side of the face.
        while (!links.empty()) {
            std::vector<int> loop;
            if (!takeClosedLoop(links, loop))
                return false;
            loops.push_back(std::move(loop));
        }
        if (!loops.empty() && !appendCaps(result, loops, capNormal, result.triangles))
            return false;
    }
    if (!closedMesh(result.triangles))
        return false;
    dropUnused(result);
    mesh = std::move(result);
    return true;
}

void mergeFlatParts(ItemMesh& mesh, double tolerance)
{
    const size_t count = mesh.triangles.size() / 3;
    if (count == 0)
        return;
    // Each triangle's unit normal and plane offset.
    std::vector<gp_XYZ> normals(count);
    std::vector<double> offsets(count);
    for (size_t t = 0; t < count; ++t) {
        const gp_XYZ p = pointOf(mesh, size_t(mesh.triangles[t * 3]));
        gp_XYZ n = (pointOf(mesh, size_t(mesh.triangles[t * 3 + 1])) - p)
                       .Crossed(pointOf(mesh, size_t(mesh.triangles[t * 3 + 2])) - p);
        const double modulus = n.Modulus();
        if (!(modulus > 0.0))
            return;
        normals[t] = n / modulus;
        offsets[t] = normals[t].Dot(p);
    }
    // The edges with their triangles, and each edge's twin running the other way.
    struct Edge
    {
        int from;
        int to;
        size_t triangle;
        bool operator<(const Edge& other) const
        {
            return from != other.from ? from < other.from : to < other.to;
        }
    };
    std::vector<Edge> edges;
    edges.reserve(count * 3);
    for (size_t t = 0; t < count; ++t) {
        for (size_t k = 0; k < 3; ++k)
            edges.push_back({mesh.triangles[t * 3 + k], mesh.triangles[t * 3 + (k + 1) % 3], t});
    }
    std::sort(edges.begin(), edges.end());
    std::vector<size_t> twin(edges.size());
    for (size_t e = 0; e < edges.size(); ++e) {
        if (e + 1 < edges.size() && !(edges[e] < edges[e + 1]))
            return;
        const Edge reverse {edges[e].to, edges[e].from, 0};
        const auto at = std::lower_bound(edges.begin(), edges.end(), reverse);
        if (at == edges.end() || at->from != reverse.from || at->to != reverse.to)
            return;
        twin[e] = size_t(at - edges.begin());
    }
    // Neighbours across an edge in one plane are one part.
    std::vector<size_t> part(count);
    for (size_t t = 0; t < count; ++t)
        part[t] = t;
    const auto root = [&part](size_t t) {
        while (part[t] != t)
            t = part[t] = part[part[t]];
        return t;
    };
    for (size_t e = 0; e < edges.size(); ++e) {
        const size_t t = edges[e].triangle;
        const size_t u = edges[twin[e]].triangle;
        if (normals[t].Dot(normals[u]) > 1.0 - 1e-10 && std::abs(offsets[t] - offsets[u]) <= tolerance)
            part[root(t)] = root(u);
    }
    for (size_t t = 0; t < count; ++t)
        part[t] = root(t);
    // The parts around each corner: a corner of one part lies inside it, of two on the edge
    // between them, and goes; one of more parts stays.
    const size_t corners = mesh.points.size() / 3;
    std::vector<std::array<size_t, 2>> around(corners);
    std::vector<unsigned char> parts(corners, 0);
    for (size_t t = 0; t < count; ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const size_t c = size_t(mesh.triangles[t * 3 + k]);
            unsigned char& n = parts[c];
            if ((n > 0 && around[c][0] == part[t]) || (n > 1 && around[c][1] == part[t]))
                continue;
            if (n < 2)
                around[c][n] = part[t];
            n = static_cast<unsigned char>(std::min(n + 1, 3));
        }
    }
    std::vector<char> keep(corners, 0);
    for (size_t c = 0; c < corners; ++c)
        keep[c] = parts[c] > 2;
    // Each part's outline: its edges that border another part, by part and corner.
    std::vector<Edge> outline;
    for (size_t e = 0; e < edges.size(); ++e) {
        if (part[edges[twin[e]].triangle] != part[edges[e].triangle])
            outline.push_back({edges[e].from, edges[e].to, part[edges[e].triangle]});
    }
    std::sort(outline.begin(), outline.end(), [](const Edge& a, const Edge& b) {
        return a.triangle != b.triangle ? a.triangle < b.triangle : a < b;
    });
    // The outline edge of the part that leaves the corner, and the one that arrives there.
    const auto leaving = [&](size_t id, int corner) -> const Edge* {
        const Edge key {corner, std::numeric_limits<int>::min(), id};
        const auto at = std::lower_bound(outline.begin(), outline.end(), key, [](const Edge& a, const Edge& b) {
            return a.triangle != b.triangle ? a.triangle < b.triangle : a < b;
        });
        return at != outline.end() && at->triangle == id && at->from == corner ? &*at : nullptr;
    };
    std::vector<char> pinched(count, 0);
    for (size_t e = 1; e < outline.size(); ++e) {
        if (outline[e - 1].triangle == outline[e].triangle && outline[e - 1].from == outline[e].from)
            pinched[outline[e].triangle] = 1;
    }
    // The loops of a part's outline, every corner on them; false where one does not close.
    std::vector<char> walked(outline.size(), 0);
    const auto outlineLoops = [&](size_t id, std::vector<std::vector<int>>& loops) {
        loops.clear();
        const Edge key {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), id};
        auto at = std::lower_bound(outline.begin(), outline.end(), key, [](const Edge& a, const Edge& b) {
            return a.triangle != b.triangle ? a.triangle < b.triangle : a < b;
        });
        for (; at != outline.end() && at->triangle == id; ++at) {
            if (walked[size_t(at - outline.begin())])
                continue;
            std::vector<int> loop;
            const Edge* edge = &*at;
            while (edge && !walked[size_t(edge - &outline.front())]) {
                walked[size_t(edge - &outline.front())] = 1;
                loop.push_back(edge->from);
                edge = leaving(id, edge->to);
            }
            if (edge != &*at || loop.size() < 3)
                return false;
            loops.push_back(std::move(loop));
        }
        return !loops.empty();
    };
    // The parts' triangles, part by part.
    std::vector<size_t> order(count);
    for (size_t t = 0; t < count; ++t)
        order[t] = t;
    std::stable_sort(order.begin(), order.end(), [&part](size_t a, size_t b) { return part[a] < part[b]; });
    std::vector<std::pair<size_t, size_t>> ranges; // of order, per part
    for (size_t first = 0; first < count;) {
        size_t last = first;
        while (last < count && part[order[last]] == part[order[first]])
            ++last;
        ranges.emplace_back(first, last);
        first = last;
    }
    // A corner on the edge between two parts goes only where it lies straight on both outlines.
    std::vector<std::vector<std::vector<int>>> outlines(ranges.size());
    std::vector<char> merged(ranges.size(), 0);
    for (size_t r = 0; r < ranges.size(); ++r) {
        const size_t id = part[order[ranges[r].first]];
        merged[r] = ranges[r].second - ranges[r].first >= 3 && !pinched[id] && outlineLoops(id, outlines[r]);
        if (!merged[r]) {
            for (size_t k = ranges[r].first; k < ranges[r].second; ++k) {
                for (size_t corner = 0; corner < 3; ++corner)
                    keep[size_t(mesh.triangles[order[k] * 3 + corner])] = 1;
            }
            continue;
        }
        for (const std::vector<int>& loop : outlines[r]) {
            for (size_t i = 0; i < loop.size(); ++i) {
                const size_t c = size_t(loop[i]);
                if (keep[c])
                    continue;
                const gp_XYZ a = pointOf(mesh, size_t(loop[(i + loop.size() - 1) % loop.size()]));
                const gp_XYZ p = pointOf(mesh, c);
                const gp_XYZ b = pointOf(mesh, size_t(loop[(i + 1) % loop.size()]));
                const gp_XYZ ab = b - a;
                const double length = ab.Modulus();
                if (!(length > 0.0) || ab.Crossed(p - a).Modulus() / length > tolerance
                    || (p - a).Dot(ab) <= 0.0 || (b - p).Dot(ab) <= 0.0)
                    keep[c] = 1;
            }
        }
    }
    // A part kept as it is keeps the corners of its outline, which its neighbours then keep too.
    std::vector<int> triangles;
    triangles.reserve(mesh.triangles.size());
    std::vector<int> made;
    for (size_t r = 0; r < ranges.size(); ++r) {
        std::vector<std::vector<int>> loops;
        for (const std::vector<int>& loop : outlines[r]) {
            std::vector<int> kept;
            for (int c : loop) {
                if (keep[size_t(c)])
                    kept.push_back(c);
            }
            loops.push_back(std::move(kept));
        }
        made.clear();
        if (merged[r] && appendCaps(mesh, loops, normals[order[ranges[r].first]], made)) {
            triangles.insert(triangles.end(), made.begin(), made.end());
            continue;
        }
        for (size_t k = ranges[r].first; k < ranges[r].second; ++k) {
            const size_t t = order[k];
            triangles.insert(triangles.end(), mesh.triangles.begin() + std::ptrdiff_t(t * 3),
                mesh.triangles.begin() + std::ptrdiff_t(t * 3 + 3));
        }
    }
    if (!closedMesh(triangles))
        return;
    mesh.triangles = std::move(triangles);
    dropUnused(mesh);
}

bool convexPrismPlanes(const std::vector<gp_XY>& polygon, const gp_Vec& extrusion,
    const gp_GTrsf& placement, std::vector<SolidPlane>& result)
{
    const size_t n = polygon.size();
    const double length = extrusion.Magnitude();
    if (n < 3 || !(length > 0.0) || std::abs(extrusion.Z()) <= 1e-9 * length)
        return false;
    const double area = signedArea(polygon);
    double extent = 0.0;
    for (const gp_XY& p : polygon)
        extent = std::max(extent, (p - polygon.front()).Modulus());
    if (!(std::abs(area) > 1e-12 * extent * extent))
        return false;
    // Convex: no corner turns against the polygon's way (straight corners aside).
    for (size_t i = 0; i < n; ++i) {
        const gp_XY a = polygon[(i + 1) % n] - polygon[i];
        const gp_XY b = polygon[(i + 2) % n] - polygon[(i + 1) % n];
        if (a.Crossed(b) * area < -1e-9 * a.Modulus() * b.Modulus())
            return false;
    }
    std::vector<gp_XYZ> base;
    std::vector<gp_XYZ> top;
    for (const gp_XY& p : polygon) {
        gp_XYZ b(p.X(), p.Y(), 0.0);
        gp_XYZ t = b + extrusion.XYZ();
        placement.Transforms(b);
        placement.Transforms(t);
        base.push_back(b);
        top.push_back(t);
    }
    gp_XYZ centre(0, 0, 0);
    for (size_t i = 0; i < n; ++i)
        centre += base[i] + top[i];
    centre /= double(2 * n);
    const auto plane = [&](const std::vector<gp_XYZ>& face) {
        // Newell's normal, turned to point away from the centre.
        gp_XYZ normal(0, 0, 0);
        gp_XYZ middle(0, 0, 0);
        for (size_t i = 0; i < face.size(); ++i) {
            const gp_XYZ& a = face[i];
            const gp_XYZ& b = face[(i + 1) % face.size()];
            normal += gp_XYZ((a.Y() - b.Y()) * (a.Z() + b.Z()), (a.Z() - b.Z()) * (a.X() + b.X()),
                (a.X() - b.X()) * (a.Y() + b.Y()));
            middle += a;
        }
        middle /= double(face.size());
        const double modulus = normal.Modulus();
        if (!(modulus > 0.0))
            return false;
        normal /= modulus;
        if (normal.Dot(middle - centre) < 0.0)
            normal.Reverse();
        result.push_back({normal, normal.Dot(middle)});
        return true;
    };
    result.clear();
    if (!plane(base) || !plane(top))
        return false;
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        if ((polygon[k] - polygon[i]).Modulus() <= 1e-12 * extent)
            continue;
        if (!plane({base[i], base[k], top[k], top[i]}))
            return false;
    }
    return true;
}

} // namespace IfcGeom
