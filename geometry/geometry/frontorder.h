#pragma once

#include <geometry/point2d.h>

#include <utility>
#include <vector>

namespace geometry2D {

// Lays the triangles of a constrained Delaunay triangulation out as the advancing front makes
// them: the front starts as the given edges, the first edge taken is the given one and the rest
// are taken first in, first out; each taken edge A->B is closed by the triangle on its left,
// listed as A, B, apex, and the triangle's other two sides leave the front or join it at its
// end. Where the apex ties with other points on its circle, sides are flipped until the apex is
// the one the front prefers: the smallest circle parameter, then the first in point order.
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
    // The side from u to v, found around u, or -1.
    int locate(int u, int v) const;
    int searchAll(int u, int v) const;
    // The side of the triangle of ab that the front closes it with: ab itself, or after flips
    // of the triangle's other sides towards the apex the front prefers.
    int preferredSide(int side);
    // Flips sides until the target is the apex of the side's triangle.
    bool bringApex(int side, int target);
    bool flip(int side);
    void link(int side, int corner, int beyond);
    void close(int side);

    const std::vector<Point>* m_points = nullptr;
    std::vector<int> m_corners;
    std::vector<int> m_neighbours;
    std::vector<char> m_closed;
    // The triangles one apex search has met, and the ones still to look beyond.
    std::vector<int> m_visited;
    int m_stamp = 0;
    std::vector<int> m_search;
    std::vector<std::pair<int, int>> m_pending;
    // A side leaving each point.
    std::vector<int> m_outgoing;
    int m_flipsLeft = 0;
    // The front edges by their side and ends; a side that a flip moved is found again by its
    // ends.
    struct Entry
    {
        int side;
        int from;
        int to;
    };
    std::vector<Entry> m_queue;
    std::vector<int> m_result;
};

} // namespace geometry2D
