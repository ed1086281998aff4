#pragma once

#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <vector>

namespace IfcGeom {

// A face on the plane bounded by the outer wire with the inner wires as holes, whichever way
// the wires run; a null face when the outer wire bounds no face.
TopoDS_Face planarFace(const gp_Pln& plane, const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& inner);

} // namespace IfcGeom
