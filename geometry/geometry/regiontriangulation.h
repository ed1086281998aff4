#pragma once

#include <geometry/point2d.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace geometry2D {

// The sign of the turn a -> b -> c, computed exactly for any finite coordinates: 1 when c lies
// left of a->b (counter-clockwise), -1 when right, 0 when the three lie on one line.
int orientation(const Point& a, const Point& b, const Point& c);

// A constrained Delaunay triangulation of a region of the plane bounded by directed edges: the
// region lies on the left of every edge (outer boundaries counter-clockwise, holes clockwise, an
// edge inside the region given once in each direction). All points become corners, those
// outside the region are left out with their triangles; no point is added and every edge is a
// side of the result.
//
// The points are first triangulated one by one in the order of a Hilbert curve through their
// box (each found by a walk from the one before, in a triangle, on a side or beyond the hull,
// then the sides around it flipped to the empty-circle condition), then each edge is put in by
// taking out the triangles it crosses and filling the polygons on either side of it anew, and at
// last the triangles are sorted into inside and outside by the turning sense of the edges.
// Orientation is decided exactly; the empty-circle test in floating point only chooses among valid
// triangulations.
//
// run answers false, with no triangles, for input it does not mesh: fewer than three points,
// points all on one line or two at one place, an edge from a point to itself or given twice in
// one direction, edges that cross or pass through a point, and edges whose turning senses do
// not enclose a region (an outer boundary given clockwise, a hole in the outer boundary's
// sense). The result is checked before it is handed back, so a false answer is never a
// partial one.
class RegionTriangulation
{
public:
    // Triangulates the region of the edges (indices into points, from -> to).
    bool run(const std::vector<Point>& points, const std::vector<std::pair<int, int>>& edges);
    // Three point indices per triangle, counter-clockwise.
    const std::vector<int>& triangles() const { return m_result; }
    // Per side of the result (three per triangle, side k from corner k to the next), the side of
    // the result triangle beyond it, -1 where an edge or the hull lies there.
    const std::vector<int>& neighbours() const { return m_neighbours; }

private:
    bool triangulatePoints();
    int addTriangle(int a, int b, int c, int ab, int bc, int ca);
    void link(int a, int b);
    int insertPoint(int i, int start);
    void legalizePoint();
    bool insertEdge(int a, int b);
    template <typename Visit> bool anyOutgoing(int a, Visit visit) const;
    int findOutgoing(int a, int b) const;
    bool replaceCrossed(int a, int b);
    bool restoreCavity();
    bool isConvex(int h) const;
    void flip(int h);
    bool flipCrossed(int a, int b);
    bool classify(const std::vector<std::pair<int, int>>& edges);
    bool isValid() const;
    // The exact sign of the orientation of a, b, c: above 0 counter-clockwise.
    int turn(const Point& a, const Point& b, const Point& c) const;

    const std::vector<Point>* m_points = nullptr;
    // Whether the points' plain orientation determinants are all exact.
    bool m_exactDeterminants = false;
    // Three corners per triangle, counter-clockwise; half-edge h runs from corner h to corner
    // next(h) of its triangle, its twin in m_halfEdges (-1 on the hull).
    std::vector<int> m_corners;
    std::vector<int> m_halfEdges;
    std::vector<char> m_constrained;
    // A half-edge leaving each point.
    std::vector<int> m_outgoing;
    // The sides opposite a new point still to be looked at.
    std::vector<int> m_stack;
    // The cavity of an inserted edge: its triangles, the corners on either side, the polygons
    // still to fill and the sides of the cavity by the corner they leave.
    struct FillTask
    {
        // The polygon u, v, then the chain's corners [begin, end) of m_fillChain, counter-
        // clockwise; twin is the half-edge beyond u->v, -1 for the inserted edge itself.
        int u;
        int v;
        int begin;
        int end;
        int twin;
    };
    std::vector<int> m_cavity;
    std::vector<char> m_inCavity;
    std::vector<int> m_leftChain;
    std::vector<int> m_rightChain;
    std::vector<int> m_fillChain;
    std::vector<FillTask> m_tasks;
    struct CavitySide
    {
        int to;
        int twin;
        // The next side leaving the same corner, -1 after the last.
        int next;
        char marks;
    };
    std::vector<CavitySide> m_sides;
    // The cavity's triangles as they were, to put back when filling it fails.
    struct SavedHalfEdge
    {
        int corner;
        int twin;
        char marks;
    };
    std::vector<SavedHalfEdge> m_saved;
    // The sides an edge still crosses and the new sides it made, for the flips.
    std::vector<std::pair<int, int>> m_crossing;
    std::vector<std::pair<int, int>> m_made;
    std::vector<int> m_open;
    // Per point: the insertion that last met it, its chain there (1 left, -1 right, 0 an end
    // of the edge) and the last of its sides.
    int m_stamp = 0;
    std::vector<int> m_vertexStamp;
    std::vector<char> m_vertexChain;
    std::vector<int> m_sideOf;
    std::vector<int> m_result;
    std::vector<int> m_neighbours;
    // Kept from run to run only to spare allocations.
    std::vector<long long> m_directed;
    std::vector<std::pair<std::uint64_t, int>> m_order;
    std::vector<char> m_label;
    std::vector<int> m_queue;
    std::vector<int> m_placed;
};

} // namespace geometry2D
