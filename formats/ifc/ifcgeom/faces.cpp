#include "faces.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <ShapeAnalysis.hxx>

namespace IfcGeom {

namespace {

// The wire turned so that it bounds the plane's face from outside. The face is made as the wire
// runs: asked to keep the inside finite, the maker would turn the face's wire itself, and the test
// would never see a wire that runs the other way.
bool outerOriented(const gp_Pln& plane, TopoDS_Wire& wire)
{
    BRepBuilderAPI_MakeFace alone(plane, wire, false);
    if (!alone.IsDone())
        return false;
    if (!ShapeAnalysis::IsOuterBound(alone.Face()))
        wire.Reverse();
    return true;
}

} // namespace

TopoDS_Face planarFace(const gp_Pln& plane, const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& inner)
{
    TopoDS_Wire bound = outer;
    if (!outerOriented(plane, bound))
        return TopoDS_Face();
    BRepBuilderAPI_MakeFace make(plane, bound, true);
    if (!make.IsDone())
        return TopoDS_Face();
    for (TopoDS_Wire hole : inner) {
        if (!outerOriented(plane, hole))
            continue;
        hole.Reverse();
        make.Add(hole);
    }
    return make.IsDone() ? make.Face() : TopoDS_Face();
}

} // namespace IfcGeom
