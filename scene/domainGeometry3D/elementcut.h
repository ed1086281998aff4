#pragma once

#include <geometry/line.h>
#include <geometry/plane.h>
#include <geometry/triangle.h>

#include <QHash>
#include <QList>
#include <QVector>

namespace domainGeometry3D {

class Surface;

// Cutting surfaces by planes, splitting them into connected parts and their section lines
// with a plane. New surfaces have no parent: the caller owns them, places and registers them.
// The source surface is never changed.

// The triangles that run a directed side (start vertex in the high half, end vertex in the low
// half of the key), in the order they were registered.
using DirectedEdgeTable = QHash<quint64, QVector<geometry3D::TriangleIndex>>;

// Cuts the surface into the part above the plane (the side its normal points to) and the part
// below, each with the surface's material and opening flag, named "<name> - Part 1" and
// "<name> - Part 2" ("Part 1" and "Part 2" without a name), identified "<id>:1" and "<id>:2".
// With cap the cut faces are closed by triangles in the plane; with split closed parts are
// split into their connected pieces. Faces and edges are computed when the source has them.
// True, with result holding the new surfaces, when both sides received triangles; otherwise
// false and result unchanged. With cap, a cut face that cannot be triangulated, or a closed
// surface whose parts the caps do not close, also gives false.
bool cutByPlane(Surface* surface, const geometry3D::Plane& plane, QList<Surface*>& result, bool cap,
    bool split, double tolerance);

// Cuts the surface by each plane in turn (planes with a normal not longer than 1e-5 are
// skipped), each piece by the next plane, and appends the final pieces to result: the surface
// itself when no plane cut it. Intermediate pieces are deleted. True when any plane cut.
bool cutByPlanes(Surface* surface, const QList<geometry3D::Plane>& planes, QList<Surface*>& result,
    bool cap, bool split);

// The pieces of the surface that consistently oriented sides connect, as new surfaces
// "<name>.<n>" identified "<id>:<n>", numbered by the minimum corners of the pieces (x, then y,
// then z, as four-decimal texts). result is emptied; it stays empty when the surface is one
// piece. Pieces with the same minimum corner all stay, in the order they were found.
void splitIntoConnectedParts(Surface* surface, QList<Surface*>& result);

// Appends to part the triangles connected to start across sides that neighbours run in
// opposite directions, depth first, marking them in visited (one flag per triangle) and
// taking every side it follows out of the table. Walks with its own stack, so that a part of
// any size fits.
void collectConnectedTriangles(const Surface& surface, geometry3D::TriangleIndex start,
    QVector<geometry3D::TriangleIndex>& part, QVector<bool>& visited, DirectedEdgeTable& edges);

// Appends the section of each triangle with the plane as one segment. Without collect the
// first triangle edge that the plane crosses properly answers true at once. True when the
// segment list is not empty.
bool intersectWithPlane(const Surface* surface, const geometry3D::Plane& plane,
    QList<geometry3D::Line>& segments, bool collect, double tolerance);

} // namespace domainGeometry3D
