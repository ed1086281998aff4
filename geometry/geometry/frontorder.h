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
//
// A face of one ring is a polygon whose open part splits into polygons as triangles close; their
// outlines are kept, so that the points on the circle of a side are met along its polygon's
// outline rather than triangle by triangle. Where any point of the polygon does not tie, the
// search goes triangle by triangle as for every other face.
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
    // of the triangle's other sides towards the apex the front prefers. outline is the side's
    // place on its polygon's outline, -1 when not known.
    int preferredSide(int side, int outline);
    // The apex the front prefers among the points of the polygon of the outline side from a to
    // b, found along the outline; -1 when the outline is not known or one of the points does
    // not tie.
    int preferredOnOutline(int outline, int a, int apex, const Point& pa, const Point& normal,
        const Point& pb, double apexT, double tie);
    // The points joined to the point by the sides of open triangles, in turn from next (the
    // point after it on its outline) to the one before it; false when not found.
    bool collectJoined(int point, int next);
    // The same by a search across the triangles beyond the side's other sides; -1 when it would
    // look at more than limit triangles.
    int preferredByTriangles(int side, int apex, const Point& pa, const Point& normal,
        const Point& pb, double apexT, double tie, size_t limit);
    // Flips sides until the target is the apex of the side's triangle.
    bool bringApex(int side, int target);
    bool flip(int side);
    void link(int side, int corner, int beyond);
    void close(int side, int outline);
    // Whether the edges run once around all points in their order, one ring; its sides start
    // the outlines.
    bool startOutlines(const std::vector<std::pair<int, int>>& edges);
    // Cuts the triangle of the outline side from its polygon: the sides that join the front
    // close the two polygons left on either side of the apex.
    void cutOutline(
        int outline, int a, int b, int apex, bool joinsA, bool joinsB, int& toApex, int& fromApex);
    // A new outline side between the two given ones.
    int addOutlineSide(int from, int to, int previous, int next);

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
    // The outlines of the open polygons of a face of one ring: per outline side its ends and
    // its neighbours along the outline, the polygon on its left. Empty for other faces and
    // once a step does not keep them.
    std::vector<int> m_outlineFrom;
    std::vector<int> m_outlineTo;
    std::vector<int> m_outlineNext;
    std::vector<int> m_outlinePrevious;
    bool m_outlines = false;
    // The points that searches along the outlines met before they gave up.
    size_t m_outlineWaste = 0;
    // The outline side that reaches the apex the last search chose, when it met it; -1 if not.
    int m_apexOutline = -1;
    // Whether the last apex search of a face of one ring stayed near its side.
    bool m_nearSearch = false;
    // The walks along the outlines so far; per point the mark of the last walk that passed it.
    int m_walk = 0;
    std::vector<int> m_walkMark;
    std::vector<int> m_joined;
    // Marks the points the ring has passed, while the outlines start.
    std::vector<char> m_onRing;
    // The front edges by their side and ends; a side that a flip moved is found again by its
    // ends. outline is the edge's side on its polygon's outline, -1 when not known.
    struct Entry
    {
        int side;
        int from;
        int to;
        int outline;
    };
    std::vector<Entry> m_queue;
    std::vector<int> m_result;
};

} // namespace geometry2D
