#pragma once

#include "element.h"

#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>

#include <array>
#include <vector>

namespace IfcGeom {

// The triangles of a simple polygon (no edge crossing another, no holes), as index triples that
// run the way the polygon runs: n - 2 triangles for n corners, corners on a straight line
// included. False for a polygon with crossing edges, without area or with more than
// maximumPolygonCorners corners.
bool triangulatePolygon(const std::vector<gp_XY>& polygon, std::vector<int>& triangles);
constexpr size_t maximumPolygonCorners = 2000;

// The closed mesh of the prism that sweeps the polygon (in the plane z = 0) along the extrusion,
// placed by position, with its triangles facing outwards: the corners at the base, then those at
// the top; the two caps as triangulatePolygon gives them, two triangles per side. False where
// triangulatePolygon fails or the extrusion runs in the polygon's plane.
bool prismMesh(const std::vector<gp_XY>& polygon, const gp_Vec& extrusion, const gp_Trsf& position,
    ItemMesh& result);

// Cuts away the part of the closed mesh (triangles facing outwards) beyond the plane of the points
// p with normal . p = offset, on the side the unit normal points to, and closes the cut with
// triangles in the plane facing along the normal; corners closer to the plane than the tolerance
// count as on it. True with the mesh unchanged where nothing reaches beyond the plane. False,
// with the mesh unchanged, where nothing would be left, where the cut's edges do not close into
// simple loops or where one loop lies within another (a cut through a hole).
bool clipMesh(ItemMesh& mesh, const gp_XYZ& normal, double offset, double tolerance);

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
