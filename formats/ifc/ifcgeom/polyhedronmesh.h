#pragma once

#include "element.h"

#include <gp_Pnt.hxx>

#include <vector>

namespace IfcGeom {

// A face of a polyhedron: its outline first, then its holes, each a closed loop of corners (the
// closing corner not repeated).
using PolyhedronFace = std::vector<std::vector<gp_Pnt>>;

// The loop's corners with those closer than the tolerance to the one before merged, and the last
// one dropped where it meets the first: as the faces of shapes take their polygons.
std::vector<gp_Pnt> distinctCorners(const std::vector<gp_Pnt>& loop, double tolerance);

// The mesh of a closed polyhedron of planar faces whose sides already meet exactly, as sewing
// would make of it before meshing: corners closer than the tolerance along a loop merged, each
// face triangulated on its own (its own corners, no inner points; triangulateLoops), each closed
// part turned to face outwards; parts is the number of those parts. False, with result and parts
// unchanged, unless every face is planar (within the tolerance and a small fraction of
// OpenCascade's confusion distance), wider than the tolerance and triangulates, and every side
// of a face (between corners of equal coordinates) is the side of exactly one other face, run
// the other way.
bool polyhedronMesh(
    const std::vector<PolyhedronFace>& faces, double tolerance, ItemMesh& result, size_t& parts);

} // namespace IfcGeom
