#pragma once

#include <geometry/boundingbox.h>
#include <geometry/line.h>
#include <geometry/triangle.h>

#include <QList>
#include <QVector>

namespace basic {
class ErrorCode;
} // namespace basic

namespace domainGeometry3D {

class Surface;

// Geometric tests between two triangle meshes, the ground of clash detection and of the
// script operations. Lengths and tolerances are absolute, in metres. Surface::isInside is the
// inclusion test of this group.

// The box of the corners of the listed triangles, which must be valid indices; the empty box
// for none.
geometry3D::BoundingBox computeTrianglesBoundingBox(
    const Surface& surface, const QVector<geometry3D::TriangleIndex>& triangles);

// Equal volumes and areas within the tolerance, and with compareBoxes equal boxes too. False
// when either surface is missing.
bool isEqualGeometry(Surface* a, Surface* b, bool compareBoxes, double tolerance);

// The shortest distance between the triangles of the two surfaces. Status 1 with an empty
// text for a measured distance; 2 "Intersection" and 0 as soon as two triangles come closer
// than 1e-6; -1 "Invalid Object" and 0 for a missing surface, and -1 "No triangles" and 0
// when either surface has no triangles, which leave nothing to measure.
double computeDistance(basic::ErrorCode& status, const Surface* a, const Surface* b);
// The same over the plan distance of the closest points of each triangle pair: the smallest
// of those, not the true plan distance of the surfaces.
double computePlanDistance(basic::ErrorCode& status, const Surface* a, const Surface* b);

// Whether any listed triangle of A meets any listed triangle of B within the tolerance (for
// a positive tolerance also by a corner lying within it against the other triangle's
// normal). With checkBoxes the two boxes must overlap within the tolerance first. With
// collectAll every intersection segment of positive length is appended to segments and the
// scan goes on; otherwise the first meeting answers. A negative tolerance ignores crossings
// shorter than 0.001. coplanarOverlap lets triangles in one plane meet by overlapping.
bool intersectTriangleSets(const Surface& a, const Surface& b,
    const QVector<geometry3D::TriangleIndex>& trianglesA,
    const QVector<geometry3D::TriangleIndex>& trianglesB, const geometry3D::BoundingBox& boxA,
    const geometry3D::BoundingBox& boxB, bool checkBoxes, QList<geometry3D::Line>& segments,
    bool collectAll, bool coplanarOverlap, double tolerance);
// intersectTriangleSets over all triangles, behind a test of the surfaces' boxes. False when
// either surface is missing.
bool intersectSurfaces(Surface* a, Surface* b, QList<geometry3D::Line>& segments, bool collectAll,
    bool coplanarOverlap, double tolerance);

// Where the point lies against the surface, which should be closed: 0 outside, 1 inside, 2 on
// a triangle within the tolerance. Inside means an odd number of crossings of a ray that
// passes no corner and no side of the mesh. 0 for a missing surface and one without triangles.
int classifyPointInSurface(const geometry3D::Point& point, Surface* surface, double tolerance);

} // namespace domainGeometry3D
