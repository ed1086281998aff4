#include "prismmesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace IfcGeom {

namespace {

double signedArea(const std::vector<gp_XY>& polygon)
{
    double twice = 0.0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        twice += polygon[j].Crossed(polygon[i]);
    return twice / 2.0;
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

// Whether every edge of the triangles meets one running the other way.
bool closedMesh(const std::vector<int>& triangles)
{
    std::vector<std::pair<int, int>> edges;
    edges.reserve(triangles.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k)
            edges.emplace_back(triangles[t + k], triangles[t + (k + 1) % 3]);
    }
    std::sort(edges.begin(), edges.end());
    for (const auto& edge : edges) {
        if (!std::binary_search(
                edges.begin(), edges.end(), std::make_pair(edge.second, edge.first)))
            return false;
    }
    return !edges.empty();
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
        int at = next.begin()->first;
        while (true) {
            const auto found = next.find(at);
            if (found == next.end())
                break;
            loop.push_back(at);
            at = found->second;
            next.erase(found);
        }
        if (loop.size() < 3 || at != loop.front())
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
        int at = next.begin()->first;
        while (true) {
            const auto found = next.find(at);
            if (found == next.end())
                break;
            loop.push_back(at);
            at = found->second;
            next.erase(found);
        }
        if (loop.size() < 3 || at != loop.front())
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

} // namespace IfcGeom
