/*
 * Builds OpenCascade surfaces and boundary representations from IFC entities. An advanced brep is
 * its outer shell with each void shell cut out of it; a shell is made face by face, every face
 * from its surface and from loops of edges, and the faces are then sewn. The surfaces come from
 * the kernel's surface conversion, which joins a swept profile's curve into one curve first.
 * Unsupported or inconsistent input ends in fail, and the code behind each such call relies on it
 * not returning.
 */
#include "kernel.h"

#include "readers.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <ShapeFix_Face.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include <vector>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::Argument;
using IfcParse::ArgumentSpan;
using IfcParse::IfcEntity;
using namespace readers;

namespace {

gp_Pnt vertexPoint(const IfcEntity* vertex)
{
    if (!vertex->is(Type::IfcVertexPoint))
        fail(vertex, "Only vertex points bound edges");
    return point(vertex->getEntity("VertexGeometry"));
}

std::vector<int> integers(const IfcEntity* entity, const char* name)
{
    std::vector<int> values;
    for (const Argument& a : entity->get(name).items())
        values.push_back(static_cast<int>(a.toInt()));
    return values;
}

// The outer list of control points runs along U and each inner list along V. Sizes are compared
// before the arrays are filled, because the loops index every row by the counts taken here.
Handle(Geom_Surface) bsplineSurface(const IfcEntity* surface)
{
    const ArgumentSpan rows = surface->get("ControlPointsList").items();
    const int nu = static_cast<int>(rows.size());
    // Only the first row sets the V count; the other rows are measured against it below. An empty
    // list gives 0 and is refused by the next check.
    const int nv = nu > 0 ? static_cast<int>(rows.front().items().size()) : 0;
    const long long uDegree = surface->getInt("UDegree");
    const long long vDegree = surface->getInt("VDegree");
    const std::vector<int> uMults = integers(surface, "UMultiplicities");
    const std::vector<int> vMults = integers(surface, "VMultiplicities");
    const std::vector<double> uKnots = surface->getDoubles("UKnots");
    const std::vector<double> vKnots = surface->getDoubles("VKnots");
    const auto sum = [](const std::vector<int>& m) {
        long long s = 0;
        for (int k : m)
            s += k;
        return s;
    };
    // The multiplicities of a direction must add up to its control points plus degree plus 1: 4
    // points of degree 3 need 8, as with two knots of multiplicity 4 each. 25 is the highest
    // degree that OpenCascade's B-splines accept.
    if (nu < 2 || nv < 2 || uDegree < 1 || vDegree < 1 || uDegree > 25 || vDegree > 25
        || uKnots.size() != uMults.size() || vKnots.size() != vMults.size() || sum(uMults) != nu + uDegree + 1
        || sum(vMults) != nv + vDegree + 1)
        fail(surface, "The B-spline surface's degrees, control points and knots do not agree");
    IfcParse::IfcFile* file = surface->file();
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
        const ArgumentSpan row = rows[static_cast<size_t>(i)].items();
        // A shorter row would be read past its end, and a longer one would silently lose points.
        if (static_cast<int>(row.size()) != nv)
            fail(surface, "The rows of control points differ in length");
        // The file's lists count from 0 and OpenCascade's arrays from 1, so the first point of the
        // first row becomes pole (1, 1). The entries are instance references, resolved through the
        // file.
        for (int j = 0; j < nv; ++j)
            poles.SetValue(i + 1, j + 1, point(file->entityById(row[static_cast<size_t>(j)].toReference())));
    }
    const auto knotArray = [](const std::vector<double>& knots) {
        TColStd_Array1OfReal array(1, static_cast<int>(knots.size()));
        for (size_t i = 0; i < knots.size(); ++i)
            array.SetValue(static_cast<int>(i) + 1, knots[i]);
        return array;
    };
    const auto multArray = [](const std::vector<int>& mults) {
        TColStd_Array1OfInteger array(1, static_cast<int>(mults.size()));
        for (size_t i = 0; i < mults.size(); ++i)
            array.SetValue(static_cast<int>(i) + 1, mults[i]);
        return array;
    };
    // Without weights the constructor makes a non-rational surface, in which all poles count
    // alike.
    if (!surface->is(Type::IfcRationalBSplineSurfaceWithKnots))
        return new Geom_BSplineSurface(poles, knotArray(uKnots), knotArray(vKnots), multArray(uMults), multArray(vMults),
                                       static_cast<int>(uDegree), static_cast<int>(vDegree));
    // The weights are laid out like the control points, row for row, so they are held to the same
    // counts.
    const ArgumentSpan weightRows = surface->get("WeightsData").items();
    if (static_cast<int>(weightRows.size()) != nu)
        fail(surface, "The B-spline surface needs one weight per control point");
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
        const ArgumentSpan row = weightRows[static_cast<size_t>(i)].items();
        if (static_cast<int>(row.size()) != nv)
            fail(surface, "The B-spline surface needs one weight per control point");
        for (int j = 0; j < nv; ++j)
            weights.SetValue(i + 1, j + 1, row[static_cast<size_t>(j)].toDouble());
    }
    return new Geom_BSplineSurface(poles, weights, knotArray(uKnots), knotArray(vKnots), multArray(uMults),
                                   multArray(vMults), static_cast<int>(uDegree), static_cast<int>(vDegree));
}

// The wire's edges as one curve: the edge's own curve, or the edges joined into a B-spline.
Handle(Geom_Curve) curveOf(const TopoDS_Wire& wire, const IfcEntity* owner)
{
    std::vector<Handle(Geom_Curve)> parts;
    // The wire explorer walks from edge to edge by their connection, not in storage order; the
    // joining below depends on that.
    for (BRepTools_WireExplorer e(wire); e.More(); e.Next()) {
        double first = 0.0;
        double last = 0.0;
        Handle(Geom_Curve) curve = BRep_Tool::Curve(e.Current(), first, last);
        if (curve.IsNull())
            fail(owner, "The curve has no geometry");
        Handle(Geom_TrimmedCurve) part = new Geom_TrimmedCurve(curve, first, last);
        // A reversed edge runs against its curve. Turning the trimmed part makes its end meet the
        // start of the next one.
        if (e.Current().Orientation() == TopAbs_REVERSED)
            part->Reverse();
        parts.push_back(part);
    }
    if (parts.empty())
        fail(owner, "The curve has no geometry");
    // A single part keeps its exact geometry, such as a line or an arc, instead of becoming a
    // B-spline.
    if (parts.size() == 1)
        return parts.front();
    GeomConvert_CompCurveToBSplineCurve joined(Handle(Geom_BoundedCurve)::DownCast(parts.front()));
    for (size_t i = 1; i < parts.size(); ++i) {
        // A part is accepted only where it touches an end of the curve joined so far, within
        // OpenCascade's confusion distance; a wider gap is an error and is not bridged.
        if (!joined.Add(Handle(Geom_BoundedCurve)::DownCast(parts[i]), Precision::Confusion()))
            fail(owner, "The segments of the curve do not connect");
    }
    return joined.BSplineCurve();
}

} // namespace

// Looks at the type alone, so an item accepted here can still fail in its conversion, for instance
// over an unsupported surface. The type test covers subtypes: IfcAdvancedBrepWithVoids passes as
// an IfcAdvancedBrep.
bool Kernel::converts(const IfcEntity* item)
{
    for (int type : {Type::IfcExtrudedAreaSolid, Type::IfcRevolvedAreaSolid, Type::IfcFixedReferenceSweptAreaSolid,
             Type::IfcSurfaceCurveSweptAreaSolid, Type::IfcBooleanResult, Type::IfcSweptDiskSolid,
             Type::IfcHalfSpaceSolid, Type::IfcCsgSolid, Type::IfcFacetedBrep, Type::IfcAdvancedBrep,
             Type::IfcShellBasedSurfaceModel, Type::IfcFaceBasedSurfaceModel, Type::IfcTriangulatedFaceSet,
             Type::IfcPolygonalFaceSet, Type::IfcBoundingBox, Type::IfcBlock, Type::IfcRightCircularCylinder,
             Type::IfcRightCircularCone, Type::IfcRectangularPyramid, Type::IfcSphere, Type::IfcSectionedSpine,
             Type::IfcCurveBoundedPlane, Type::IfcRectangularTrimmedSurface, Type::IfcMappedItem}) {
        if (item->is(type))
            return true;
    }
    return false;
}

// The swept surfaces have an optional Position and are handled before the elementary ones, which
// must have it. The result is unbounded wherever its geometry is, as for a plane or a cylinder;
// the loops of a face limit it later.
Handle(Geom_Surface) Kernel::surface(const IfcEntity* surface)
{
    if (surface->is(Type::IfcBSplineSurfaceWithKnots))
        return bsplineSurface(surface);
    if (surface->is(Type::IfcSurfaceOfLinearExtrusion)) {
        // The profile's curve in the position's plane, moved along the extrusion direction.
        const IfcEntity* swept = surface->getEntity("SweptCurve");
        if (!swept->is(Type::IfcArbitraryOpenProfileDef))
            fail(surface, "Only open profiles are extruded into surfaces");
        const IfcEntity* position = optionalEntity(surface, "Position");
        const gp_Trsf toModel = position ? placement(position) : gp_Trsf();
        // The swept surface takes one curve, so a profile of several segments is joined first.
        Handle(Geom_Curve) curve = curveOf(wire(swept->getEntity("Curve")), swept);
        curve = Handle(Geom_Curve)::DownCast(curve->Transformed(toModel));
        // A direction is turned by the transformation but not shifted. The extrusion's depth is
        // not needed, since the OpenCascade surface runs endlessly along the direction.
        const gp_Dir along = direction(surface->getEntity("ExtrudedDirection")).Transformed(toModel);
        return new Geom_SurfaceOfLinearExtrusion(curve, along);
    }
    if (surface->is(Type::IfcSurfaceOfRevolution)) {
        // The profile's curve and the axis, both in the position's coordinates.
        const IfcEntity* swept = surface->getEntity("SweptCurve");
        if (!swept->is(Type::IfcArbitraryOpenProfileDef))
            fail(surface, "Only open profiles are revolved into surfaces");
        const IfcEntity* position = optionalEntity(surface, "Position");
        const gp_Trsf toModel = position ? placement(position) : gp_Trsf();
        Handle(Geom_Curve) curve = curveOf(wire(swept->getEntity("Curve")), swept);
        curve = Handle(Geom_Curve)::DownCast(curve->Transformed(toModel));
        // A default gp_Ax1 is the Z axis through the origin. AxisPosition has to be applied before
        // the surface's own position, because it is given in that position's coordinates; the
        // other order would misplace the axis.
        const gp_Ax1 axis = gp_Ax1().Transformed(placement(surface->getEntity("AxisPosition"))).Transformed(toModel);
        return new Geom_SurfaceOfRevolution(curve, axis);
    }
    if (!surface->is(Type::IfcElementarySurface))
        fail(surface, "Unsupported surface " + surface->typeName());
    // A default gp_Ax3 is the coordinate system at the origin, so transforming it by the placement
    // gives the surface's own axes.
    const gp_Ax3 position = gp_Ax3().Transformed(placement(surface->getEntity("Position")));
    if (surface->is(Type::IfcPlane))
        return new Geom_Plane(position);
    if (surface->is(Type::IfcCylindricalSurface))
        return new Geom_CylindricalSurface(position, surface->getDouble("Radius"));
    if (surface->is(Type::IfcSphericalSurface))
        return new Geom_SphericalSurface(position, surface->getDouble("Radius"));
    if (surface->is(Type::IfcToroidalSurface))
        return new Geom_ToroidalSurface(position, surface->getDouble("MajorRadius"), surface->getDouble("MinorRadius"));
    // Reached by an elementary surface of a kind not handled above; it also stands in for the
    // return.
    fail(surface, "Unsupported surface " + surface->typeName());
}

TopoDS_Shape Kernel::advancedBrep(const IfcEntity* item)
{
    TopoDS_Shape solid = advancedShell(item->getEntity("Outer"));
    if (item->is(Type::IfcAdvancedBrepWithVoids)) {
        for (const IfcEntity* shell : item->getEntities("Voids")) {
            // Each void is cut from the result of the cut before it, so the first one that fails
            // ends the whole brep.
            BRepAlgoAPI_Cut cut(solid, advancedShell(shell));
            if (!cut.IsDone() || cut.HasErrors())
                fail(item, "A void could not be subtracted");
            solid = cut.Shape();
        }
    }
    return solid;
}

// Works inwards through three lambdas: a loop asks for its oriented edges, and these for their
// edge curves. Every face builds its edges anew, so neighbouring faces share no edge objects until
// the sewing at the end.
TopoDS_Shape Kernel::advancedShell(const IfcEntity* shell)
{
    // The edge of an IfcEdgeCurve, running from its start to its end vertex.
    const auto edgeCurveOf = [&](const IfcEntity* edge) -> TopoDS_Shape {
        if (!edge->is(Type::IfcEdgeCurve))
            fail(edge, "Only edge curves bound advanced faces");
        const gp_Pnt start = vertexPoint(edge->getEntity("EdgeStart"));
        const gp_Pnt end = vertexPoint(edge->getEntity("EdgeEnd"));
        const bool sameSense = edge->getBool("SameSense");
        const IfcEntity* geometry = edge->getEntity("EdgeGeometry");
        Handle(Geom_Curve) curve;
        if (geometry->is(Type::IfcLine)) {
            // An IfcLine has no ends of its own, so it is taken directly and bounded by the
            // vertices below. gp_Dir keeps only the direction of the vector, not its length.
            curve = new Geom_Line(point(geometry->getEntity("Pnt")), gp_Dir(vector(geometry->getEntity("Dir"))));
        } else {
            const TopoDS_Wire whole = wire(geometry);
            int count = 0;
            for (TopExp_Explorer edges(whole, TopAbs_EDGE); edges.More(); edges.Next())
                ++count;
            // A curve of several segments (polylines, composite curves) as its segments; they
            // run from the curve's start to its end.
            if (count > 1)
                return sameSense ? TopoDS_Shape(whole) : whole.Reversed();
            TopExp_Explorer edges(whole, TopAbs_EDGE);
            if (!edges.More())
                fail(geometry, "The edge's curve has no geometry");
            double first = 0.0;
            double last = 0.0;
            // The range of the edge is dropped: the curve is cut again between the vertices of the
            // IFC edge.
            curve = BRep_Tool::Curve(TopoDS::Edge(edges.Current()), first, last);
            if (curve.IsNull())
                fail(geometry, "The edge's curve has no geometry");
        }
        // The edge is built along the curve's own direction and turned afterwards. On a circle
        // with the start at 0 degrees, the end at 90 and SameSense false, it runs from 90 on to
        // 360, the 270 degree arc, and is then reversed; taking start to end would give the wrong
        // arc of 90 degrees.
        const gp_Pnt& from = sameSense ? start : end;
        const gp_Pnt& to = sameSense ? end : start;
        TopoDS_Edge made;
        // One point as start and end of a closed curve means the full curve, such as a whole
        // circle, which two coinciding points could not describe.
        if (from.Distance(to) <= tolerance_ && curve->IsClosed()) {
            BRepBuilderAPI_MakeEdge whole(curve);
            if (whole.IsDone())
                made = whole.Edge();
        } else {
            BRepBuilderAPI_MakeEdge part(curve, from, to);
            if (part.IsDone())
                made = part.Edge();
        }
        // Both ways above leave the edge null when OpenCascade cannot build it, for example when a
        // vertex is off the curve.
        if (made.IsNull())
            fail(edge, "The edge's vertices do not lie on its curve");
        return sameSense ? TopoDS_Shape(made) : made.Reversed();
    };
    const auto edgeOf = [&](const IfcEntity* edge) -> TopoDS_Shape {
        if (!edge->is(Type::IfcOrientedEdge))
            return edgeCurveOf(edge);
        const TopoDS_Shape inner = edgeCurveOf(edge->getEntity("EdgeElement"));
        // This turn comes on top of the one for SameSense, so two false flags cancel out and the
        // edge runs along its curve again.
        return edge->getBool("Orientation") ? inner : inner.Reversed();
    };
    const auto loopOf = [&](const IfcEntity* loop) -> TopoDS_Wire {
        if (loop->is(Type::IfcPolyLoop)) {
            BRepBuilderAPI_MakePolygon polygon;
            for (const IfcEntity* p : loop->getEntities("Polygon"))
                polygon.Add(point(p));
            // The loop names each corner once; closing adds the edge from the last point back to
            // the first.
            polygon.Close();
            if (!polygon.IsDone())
                fail(loop, "The polygon loop could not be built");
            return polygon.Wire();
        }
        if (!loop->is(Type::IfcEdgeLoop))
            fail(loop, "Unsupported loop " + loop->typeName());
        BRepBuilderAPI_MakeWire make;
        for (const IfcEntity* edge : loop->getEntities("EdgeList")) {
            const TopoDS_Shape made = edgeOf(edge);
            if (made.ShapeType() == TopAbs_WIRE)
                make.Add(TopoDS::Wire(made));
            else
                make.Add(TopoDS::Edge(made));
            // Asked after every edge, because the builder leaves out an edge that does not connect
            // and could report success again after a later one that does.
            if (!make.IsDone())
                fail(loop, "The edges of the loop do not connect");
        }
        // An empty edge list never enters the loop above and leaves the builder not done.
        if (!make.IsDone())
            fail(loop, "The loop has no edges");
        return make.Wire();
    };

    std::vector<TopoDS_Shape> faces;
    for (const IfcEntity* face : shell->getEntities("CfsFaces")) {
        if (!face->is(Type::IfcFaceSurface))
            fail(face, "Only faces on surfaces make advanced breps");
        const Handle(Geom_Surface) surface = this->surface(face->getEntity("FaceSurface"));
        std::vector<TopoDS_Wire> wires;
        for (const IfcEntity* bound : face->getEntities("Bounds")) {
            TopoDS_Wire loop = loopOf(bound->getEntity("Bound"));
            if (!bound->getBool("Orientation"))
                loop.Reverse();
            // The outer bound goes to the front wherever the file lists it: inner, outer becomes
            // outer, inner. Bounds not marked as outer keep their order.
            if (bound->is(Type::IfcFaceOuterBound))
                wires.insert(wires.begin(), loop);
            else
                wires.push_back(loop);
        }
        if (wires.empty())
            fail(face, "The face has no bounds");
        // The bounds as the file orients them: the face's curves on the surface are projected
        // from the edges, the loops are not turned.
        BRepBuilderAPI_MakeFace bare(surface, Precision::Confusion());
        if (!bare.IsDone())
            fail(face, "The face could not be built on its surface");
        // The copy keeps the surface but none of the wires the builder may have added for a
        // surface with natural limits, so only the file's loops bound the face.
        TopoDS_Face bounded = TopoDS::Face(bare.Face().EmptyCopied());
        BRep_Builder builder;
        for (const TopoDS_Wire& w : wires)
            builder.Add(bounded, w);
        ShapeFix_Face fix(bounded);
        fix.SetPrecision(tolerance_);
        // Must be set before Perform. On a closed surface such as a sphere a loop separates two
        // regions, and only its direction tells which one the face covers; a turned loop would
        // select the other.
        fix.FixOrientationMode() = 0;
        fix.Perform();
        TopoDS_Shape fixed = fix.Face();
        // The face then looks to the opposite side of its surface. Only the orientation of the
        // shape changes, not the surface geometry.
        if (!face->getBool("SameSense"))
            fixed.Reverse();
        faces.push_back(fixed);
    }
    return sewn(faces, true);
}

} // namespace IfcGeom
