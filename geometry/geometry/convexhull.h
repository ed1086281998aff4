#pragma once

#include <geometry/point3d.h>

#include <QVector>

namespace geometry3D {

// The points of a list that can be extreme in some direction: every point the list's convex
// hull does not hold strictly inside, by a margin far above the rounding of a projection.
// Whatever is searched over directions (boxes, extents, supporting planes) gives the same
// answer for the result as for the whole list, on a fraction of the points.
//
// The hull is built by the quickhull method and checked before it is trusted; lists of fewer
// than minimumPoints points, flat or collinear lists, non-finite coordinates and a hull that
// fails its check all give the list unchanged. The points keep their order.
QVector<Point> hullCandidates(const QVector<Point>& points, int minimumPoints = 64);
// The same from four points on, with the outward unit normals of the hull's faces (the largest
// faces first), however many of the points are its corners; no normals where the list is given
// back unchanged.
QVector<Point> hullCandidates(const QVector<Point>& points, QVector<Point>& faceNormals);

} // namespace geometry3D
