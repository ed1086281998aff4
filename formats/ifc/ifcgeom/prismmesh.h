#pragma once

#include "element.h"

#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>

#include <array>
#include <vector>

namespace IfcGeom {

// The polygon's area, positive where it runs counter-clockwise.
double signedArea(const std::vector<gp_XY>& polygon);

// Whether the point lies inside the polygon (the even-odd rule).
bool insidePolygon(const std::vector<gp_XY>& polygon, const gp_XY& p);

// The triangles of a simple polygon (no edge crossing another, no holes), as index triples that
// run the way the polygon runs: n - 2 triangles for n corners, corners on a straight line
// included. False for a polygon with crossing edges, without area or with more than
// maximumPolygonCorners corners.
bool triangulatePolygon(const std::vector<gp_XY>& polygon, std::vector<int>& triangles);
constexpr size_t maximumPolygonCorners = 2000;

// The triangles of a polygon with holes: the first loop bounds it, the others (inside it, apart
// from each other, running either way) are its holes. Indices count the corners of all loops
// in order; the triangles run the way the first loop runs. The holes are joined to the outline
// by bridges and the whole cut into ears. False where loops cross or touch, a hole lies outside
// the outline or inside another hole, or there are more than maximumPolygonCorners corners.
bool triangulateLoops(const std::vector<std::vector<gp_XY>>& loops, std::vector<int>& triangles);

// The closed mesh of the prism that sweeps the polygon with holes (loops as triangulateLoops
// takes them, in the plane z = 0) along the extrusion, placed by position, with its triangles
// facing outwards: the corners at the base, then those at the top; the two caps as
// triangulateLoops gives them, two triangles per side. False where triangulateLoops fails or
// the extrusion runs in the polygon's plane.
bool prismMesh(const std::vector<std::vector<gp_XY>>& loops, const gp_Vec& extrusion,
    const gp_Trsf& position, ItemMesh& result);

// How a swept profile turns along its path: its x axis kept along the reference where given
// (projected across each segment), else handed on from segment to segment by the mirror of the
// corner's bisecting plane (a frame without twist), starting from the first segment's x axis.
struct SweepFrame
{
    bool fixed = false;
    gp_XYZ axis; // the reference, or the x axis on the first segment
};

// The mesh of the polygon with holes (loops as triangulateLoops takes them, in the profile's
// x y plane) swept along the polyline, its z axis along each segment, meeting at each corner in
// the plane that bisects it (mitred), with its triangles facing outwards: one ring of corners
// per point of the path, and the caps at the ends of an open path. A closed path returns to
// its first point, which is not repeated. False where a segment has no length, a corner turns
// back on itself, a mitre reaches past the neighbouring one, the frames of the two segments at a
// corner do not meet in its plane (a fixed reference that turns with the path) or the loops
// cannot be triangulated.
bool sweptMesh(const std::vector<std::vector<gp_XY>>& loops, const std::vector<gp_XYZ>& path,
    bool closed, const SweepFrame& frame, double tolerance, ItemMesh& result);

// The corners of a regular polygon inscribed in the circle of the radius about the origin,
// counter-clockwise from the x axis: as many as keep it within the deflection of the circle,
// 32 at least.
std::vector<gp_XY> circlePolygon(double radius, double deflection);

// Cuts away the part of the closed mesh (triangles facing outwards) beyond the plane of the points
// p with normal . p = offset, on the side the unit normal points to, and closes the cut with
// triangles in the plane facing along the normal; corners closer to the plane than the tolerance
// count as on it. True with the mesh unchanged where nothing reaches beyond the plane. False,
// with the mesh unchanged, where nothing would be left, where the cut's edges do not close into
// simple loops or where one loop lies within another (a cut through a hole).
bool clipMesh(ItemMesh& mesh, const gp_XYZ& normal, double offset, double tolerance);

// Cuts away the part of the closed mesh (triangles facing outwards) that lies both beyond the
// plane, as clipMesh takes it, and beyond the side plane (sideNormal . p = sideOffset, on the
// side its unit normal points to): the wedge between them. The cut is closed by triangles in
// either plane, facing along its normal, which meet along the line the planes share. True with
// the mesh unchanged where nothing lies in the wedge. False, with the mesh unchanged, where
// nothing would be left, where a triangle lies in one of the planes, or where a loop of the cut
// crosses the shared line more than twice or does not close into a simple outline in its plane.
bool clipMeshWedge(ItemMesh& mesh, const gp_XYZ& normal, double offset, const gp_XYZ& sideNormal,
    double sideOffset, double tolerance);

// A plane of a convex solid: the solid lies where normal . p <= offset, its unit normal pointing
// out of it.
struct SolidPlane
{
    gp_XYZ normal;
    double offset = 0.0;
};

// Cuts the convex solid within the planes (bounded or not) out of the closed mesh (triangles
// facing outwards) and closes the cut with triangles in the solid's planes, facing into the
// solid; corners closer to a plane than the tolerance count as on it. A triangle of the mesh in
// one of the planes goes where the solid lies behind it and stays where the solid lies in front
// of it; a solid wholly inside the mesh leaves a void, a second shell facing into it. True with
// the mesh unchanged where the solid takes nothing away, or is no thicker than the tolerance
// across one of its planes. False, with the mesh unchanged, where nothing would be left, where
// an edge of the cut runs along an edge of the solid, where the cut's edges do not close into
// simple loops in the planes or the result is not closed.
bool subtractConvex(ItemMesh& mesh, const std::vector<SolidPlane>& planes, double tolerance);

// The closed mesh with the triangles of each flat part of its surface (neighbours in one plane)
// made anew from that part's outline: corners inside a part, and corners on a straight edge
// between two parts, are left out. The surface stays as it is; a part whose outline does not
// run in simple loops or cannot be triangulated keeps its triangles.
void mergeFlatParts(ItemMesh& mesh, double tolerance);

// The planes of the convex prism that sweeps the convex polygon (corners in the plane z = 0)
// along the extrusion, each point placed by the transformation (any affine one); false where
// the polygon is not convex, has no area, or the extrusion runs in its plane.
bool convexPrismPlanes(const std::vector<gp_XY>& polygon, const gp_Vec& extrusion,
    const gp_GTrsf& placement, std::vector<SolidPlane>& result);

// The corners of the part of the closed mesh beyond the plane, as clipMesh takes the plane, and
// some more: the corners beyond it or on it and the points where edges cross it.
std::vector<gp_XYZ> cornersBeyond(
    const ItemMesh& mesh, const gp_XYZ& normal, double offset, double tolerance);

// A box whose sides are parallel to the axes of its frame: the smallest and largest coordinate
// on each axis.
struct AlignedBox
{
    std::array<double, 3> lo {};
    std::array<double, 3> hi {};
};

// The closed mesh of the solid box less the holes (boxes in the same axes; parts outside the
// solid ignored), placed by frame, with its triangles facing outwards. The box is cut into the
// cells of a grid through every side of the solid and of the holes (sides closer than the
// tolerance taken as one); the sides between solid and cut-away cells, plane by plane, are
// merged into rectangles, and each rectangle is triangulated through every corner of another
// rectangle on its outline, so that corners are shared and no edge ends on another. False for a
// solid without volume or a grid of more than maximumGridCells cells.
bool boxWithoutBoxes(const AlignedBox& solid, const std::vector<AlignedBox>& holes,
    double tolerance, const gp_Trsf& frame, ItemMesh& result);
constexpr size_t maximumGridCells = 100000;

} // namespace IfcGeom
