#pragma once

#include <geometry/point2d.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace geometry2D {

// Lays the triangles of a constrained Delaunay triangulation out as the advancing front makes
// them: the front starts as the given edges, the first edge taken is the given one and the rest
// are taken first in, first out; each taken edge A->B is closed by the triangle on its left,
// listed as A, B, apex, and the triangle's other two sides leave the front or join it at its
// end. Where the apex ties with a vertex across one of the triangle's other sides (points on
// one circle), the side is flipped to the apex the front prefers: the smaller circle
// parameter, then the first in point order.
class FrontOrder
{
public:
    // triangles: three point indices per triangle, counter-clockwise; neighbours: per side the
    // side beyond it, -1 across an edge (see RegionTriangulation). The result holds every
    // triangle once, in three point indices, and is empty when the edges do not match the
    // triangles.
    bool run(const std::vector<Point>& points, const std::vector<int>& triangles,
        const std::vector<int>& neighbours, const std::vector<std::pair<int, int>>& edges,
        int firstEdge);
    const std::vector<int>& triangles() const { return m_result; }

private:
    // The side from u to v in the table, or -1.
    int find(int u, int v) const;
    void put(int u, int v, int side);
    std::uint64_t slotOf(int u, int v) const;
    // Replaces the apex of the triangle of side ab by one across its other sides while the
    // front prefers that one.
    int preferredSide(int side);
    bool prefers(int a, int b, int candidate, int apex) const;
    bool flip(int side);
    void link(int side, int corner, int beyond);
    void close(int side);

    const std::vector<Point>* m_points = nullptr;
    std::vector<int> m_corners;
    std::vector<int> m_neighbours;
    std::vector<char> m_closed;
    // Open addressing by the ends of a side; a side flipped away keeps its key with -1.
    std::vector<std::uint64_t> m_keys;
    std::vector<int> m_sides;
    std::uint64_t m_mask = 0;
    int m_flipsLeft = 0;
    std::vector<std::pair<int, int>> m_queue;
    std::vector<int> m_result;
};

} // namespace geometry2D
