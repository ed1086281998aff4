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

} // namespace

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
