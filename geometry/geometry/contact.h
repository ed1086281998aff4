#pragma once

#include <geometry/point3d.h>

#include <QList>

namespace geometry3D {

// Contact of two triangles, the elementary step of the contact checks between elements. The
// second triangle is cut to the slab of distance + tol around the first triangle's plane and
// the piece is compared with the first triangle in that plane. Contact needs a region of
// positive area: triangles that only touch at an edge or a corner, a crossing without
// thickness (distance 0) and a second triangle standing perpendicular on the first are not in
// contact. A first triangle whose corners are collinear within 0.0001 has no plane and touches
// nothing. Callers pass a tol of 1e-5.

// Whether the triangles a1, b1, c1 and a2, b2, c2 are in contact within distance.
bool trianglesInContact(const Point& a1, const Point& b1, const Point& c1, const Point& a2,
    const Point& b2, const Point& c2, double distance, double tol);

// The same test, giving the contact region as a convex ring in the first triangle's plane,
// counter-clockwise about its normal. out is left alone when the triangles' boxes are further
// apart than distance + tol; otherwise it is emptied and, on contact, receives the ring.
bool triangleContactOutline(const Point& a1, const Point& b1, const Point& c1, const Point& a2,
    const Point& b2, const Point& c2, double distance, QList<Point>& out, double tol);

} // namespace geometry3D
