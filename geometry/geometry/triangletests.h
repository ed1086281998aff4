#pragma once

#include <geometry/line.h>
#include <geometry/plane.h>
#include <geometry/point3d.h>
#include <geometry/triangle.h>

#include <QVector>

namespace geometry3D {

// The squared shortest distance between the segments p1-q1 and p2-q2 (both longer than 0),
// with the closest point of each in c1 and c2.
double segmentSquaredDistance(
    const Point& p1, const Point& q1, const Point& p2, const Point& q2, Point& c1, Point& c2);

// The shortest distance between triangles A (a0, a1, a2) and B (b0, b1, b2), with the closest
// point of each in onA and onB: corners projected onto the other triangle, then the closest
// points of every pair of edges. Triangles that cross each other give 0 at a crossing point.
double triangleDistance(const Point& a0, const Point& a1, const Point& a2, const Point& b0,
    const Point& b1, const Point& b2, Point& onA, Point& onB);

// The weights with p = wa a + wb b + wc c for p in the plane of a non-degenerate triangle.
void barycentric(const Point& p, const Point& a, const Point& b, const Point& c, double& wb,
    double& wc, double& wa);

// True when the triangles cut each other, with the common segment in line. tol governs the
// rejection of a triangle lying wholly on one side of the other's plane and the prism test;
// coplanarity, crossings and the overlap use the fixed 1e-5. With coplanarTest, triangles in
// one plane with normals the same way intersect when a corner of one lies in the other's
// prism; line is then not written.
bool intersectTriangles(
    const triangle& a, const triangle& b, Line& line, double tol, bool coplanarTest);

// Cuts the triangle with the plane into two or three pieces that keep its winding, appended
// to pieces after clearing it. False when the plane cuts no edge between its corners (it
// misses the triangle, runs along an edge or only meets a corner).
bool splitTriangleByPlane(
    const triangle& t, const Plane& plane, QVector<triangle>& pieces, double tol);

// p inside the axis-aligned box spanned by q0 and q1, widened by tol on every side.
bool isInSegmentBox(const Point& p, const Point& q0, const Point& q1, double tol);

// p inside the prism over triangle t: on the inner side of the three planes through its edges
// upright to it, within tol (tol is taken as at least -0.0001). The distance from the
// triangle's own plane is not tested.
bool isInTrianglePrism(const Point& p, const triangle& t, double tol);

} // namespace geometry3D
