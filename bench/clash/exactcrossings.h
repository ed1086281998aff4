#pragma once

#include <domainClashDetection/clashgeometry.h>

namespace clashBench {

// The length of the longest crossing of a triangle of `a` with a triangle of `b`, 0 when none
// crosses. Two triangles cross when each has corners on both sides of the other's plane,
// further than a nanometre from it, and they meet; faces that only touch (in one plane, along
// an edge or at a corner) do not. The sides and the meeting come from CGAL's exact
// predicates, the length from its exact segment of the two.
double longestCrossing(
    const domainClashDetection::ClashMesh& a, const domainClashDetection::ClashMesh& b);

} // namespace clashBench
