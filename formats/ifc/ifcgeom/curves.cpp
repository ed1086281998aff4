/*
 * Turns the curve entities of an IFC file into OpenCascade wires. Kernel::wire picks the branch by
 * the entity's type, and composite curves call it again for the parent curve of each segment.
 * Indexed and trimmed curves have methods of their own, while the helpers at the top build a wire
 * from a run of points or from a stretch of one geometric curve. Bad input goes to fail along with
 * the entity at fault, and the code after such a call relies on control not coming back.
 */
#include "kernel.h"

#include "readers.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::Argument;
using IfcParse::IfcEntity;
using namespace readers;

namespace {

// Joins the points by straight edges, first dropping those that would give an edge no longer than
// the tolerance.
TopoDS_Wire polygon(const std::vector<gp_Pnt>& points, double tolerance, const IfcEntity* curve)
{
    BRepBuilderAPI_MakePolygon polygon;
    std::vector<gp_Pnt> distinct;
    for (const gp_Pnt& p : points) {
        // The distance is taken from the last point kept, not from the last one read, so small
        // steps add up: with tolerance 0.01 and points at 0, 0.006 and 0.012 on a line, the second
        // is dropped and the third stays.
        if (distinct.empty() || distinct.back().Distance(p) > tolerance)
            distinct.push_back(p);
    }
    // A run that ends where it began repeats its first point. The repeat is removed and Close adds
    // the last edge instead, so that the wire ends in the very vertex it started from.
    const bool closed = distinct.size() > 2 && distinct.front().Distance(distinct.back()) <= tolerance;
    if (closed)
        distinct.pop_back();
    if (distinct.size() < 2)
        fail(curve, "A polyline needs two distinct points");
    for (const gp_Pnt& p : distinct)
        polygon.Add(p);
    if (closed)
        polygon.Close();
    if (!polygon.IsDone())
        fail(curve, "The polyline could not be built");
    return polygon.Wire();
}

TopoDS_Wire single(const TopoDS_Edge& edge)
{
    BRepBuilderAPI_MakeWire wire(edge);
    if (!wire.IsDone())
        throw IfcParse::IfcException("An edge could not be made into a wire");
    return wire.Wire();
}

TopoDS_Edge edge(const Handle(Geom_Curve)& curve, double first, double last, const IfcEntity* owner)
{
    BRepBuilderAPI_MakeEdge make(curve, first, last);
    if (!make.IsDone())
        fail(owner, "The curve segment could not be built");
    return make.Edge();
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): each level holds a depth of the kernel; Kernel bounds it
TopoDS_Wire Kernel::wire(const IfcEntity* curve)
{
    Depth depth(*this, curve);
    if (!curve)
        fail(curve, "Missing curve");
    if (curve->is(Type::IfcPolyline)) {
        std::vector<gp_Pnt> points;
        for (const IfcEntity* p : curve->getEntities("Points"))
            points.push_back(point(p));
        return polygon(points, tolerance_, curve);
    }
    if (curve->is(Type::IfcIndexedPolyCurve))
        return indexedPolyCurve(curve);
    if (curve->is(Type::IfcTrimmedCurve))
        return trimmedCurve(curve);
    if (curve->is(Type::IfcCompositeCurve)) {
        BRepBuilderAPI_MakeWire make;
        for (const IfcEntity* segment : curve->getEntities("Segments")) {
            TopoDS_Wire part = wire(segment->getEntity("ParentCurve"));
            // Reversing changes the orientation of the part, not its geometry.
            if (!segment->getBool("SameSense"))
                part.Reverse();
            // Each part has to touch what has been joined so far. Checking after every step lets
            // the error name the segment that breaks the chain.
            make.Add(part);
            if (!make.IsDone())
                fail(segment, "The segments of the composite curve do not connect");
        }
        // The maker is not done until something has been added, so this catches an empty segment
        // list.
        if (!make.IsDone())
            fail(curve, "The composite curve has no segments");
        return make.Wire();
    }
    if (curve->is(Type::IfcCircle) || curve->is(Type::IfcEllipse)) {
        Handle(Geom_Curve) conic;
        // A default gp_Ax2 is the origin with the Z and X axes; moved by the placement, it becomes
        // the conic's own frame.
        const gp_Ax2 axes = gp_Ax2().Transformed(placement(curve->getEntity("Position")));
        if (curve->is(Type::IfcCircle)) {
            const double radius = curve->getDouble("Radius");
            if (radius <= 0.0)
                fail(curve, "The radius must be positive");
            conic = new Geom_Circle(axes, radius);
        } else {
            const double a = curve->getDouble("SemiAxis1");
            const double b = curve->getDouble("SemiAxis2");
            if (a <= 0.0 || b <= 0.0)
                fail(curve, "The semi axes must be positive");
            // Geom_Ellipse wants the major radius first, along the frame's X direction. With semi
            // axes 2 and 5, the frame is therefore turned so that its X is the old Y, and the
            // radii are passed as 5 and 2.
            conic = a >= b ? new Geom_Ellipse(axes, a, b)
                           : new Geom_Ellipse(gp_Ax2(axes.Location(), axes.Direction(), axes.YDirection()), b, a);
        }
        return single(edge(conic, conic->FirstParameter(), conic->LastParameter(), curve));
    }
    if (curve->is(Type::IfcBSplineCurveWithKnots)) {
        const std::vector<IfcEntity*> controls = curve->getEntities("ControlPointsList");
        const long long degree = curve->getInt("Degree");
        const std::vector<double> knots = curve->getDoubles("Knots");
        std::vector<long long> multiplicities;
        for (const Argument& m : curve->get("KnotMultiplicities").items())
            multiplicities.push_back(m.toInt());
        long long sum = 0;
        for (long long m : multiplicities)
            sum += m;
        // The multiplicities must add up to control points + degree + 1: a cubic with 4 control
        // points and two knots of multiplicity 4 gives 8 = 4 + 3 + 1. 25 is the highest degree
        // Geom_BSplineCurve accepts.
        if (degree < 1 || degree > 25 || controls.size() < 2 || knots.size() != multiplicities.size()
            || sum != static_cast<long long>(controls.size()) + degree + 1)
            fail(curve, "The B-spline's degree, control points and knots do not agree");
        // The OpenCascade arrays here count from 1, hence the + 1 in the loops that fill them.
        TColgp_Array1OfPnt poles(1, static_cast<int>(controls.size()));
        for (size_t i = 0; i < controls.size(); ++i)
            poles.SetValue(static_cast<int>(i) + 1, point(controls[i]));
        TColStd_Array1OfReal knotArray(1, static_cast<int>(knots.size()));
        TColStd_Array1OfInteger multArray(1, static_cast<int>(knots.size()));
        for (size_t i = 0; i < knots.size(); ++i) {
            knotArray.SetValue(static_cast<int>(i) + 1, knots[i]);
            multArray.SetValue(static_cast<int>(i) + 1, static_cast<int>(multiplicities[i]));
        }
        Handle(Geom_BSplineCurve) spline;
        if (curve->is(Type::IfcRationalBSplineCurveWithKnots)) {
            const std::vector<double> w = curve->getDoubles("WeightsData");
            if (w.size() != controls.size())
                fail(curve, "The B-spline needs one weight per control point");
            TColStd_Array1OfReal weights(1, static_cast<int>(w.size()));
            for (size_t i = 0; i < w.size(); ++i)
                weights.SetValue(static_cast<int>(i) + 1, w[i]);
            spline = new Geom_BSplineCurve(poles, weights, knotArray, multArray, static_cast<int>(degree));
        } else {
            spline = new Geom_BSplineCurve(poles, knotArray, multArray, static_cast<int>(degree));
        }
        return single(edge(spline, spline->FirstParameter(), spline->LastParameter(), curve));
    }
    fail(curve, "Unsupported curve " + curve->typeName());
}

TopoDS_Wire Kernel::indexedPolyCurve(const IfcEntity* curve)
{
    const std::vector<gp_Pnt> points = pointList(curve->getEntity("Points"));
    // Without segments, the points are joined in list order by straight lines.
    if (!curve->isSet("Segments"))
        return polygon(points, tolerance_, curve);
    BRepBuilderAPI_MakeWire make;
    for (const Argument& segment : curve->get("Segments").items()) {
        // The values subscript points directly below, so they must be zero-based and within its
        // size by now.
        const std::vector<int> index = indices(segment, points.size(), curve);
        if (segment.typeName() == "IfcArcIndex") {
            if (index.size() != 3)
                fail(curve, "An arc needs three points");
            // The arc runs from the first point through the second to the third. Three points on a
            // straight line define no circle and leave the maker not done.
            GC_MakeArcOfCircle arc(points[index[0]], points[index[1]], points[index[2]]);
            if (!arc.IsDone())
                fail(curve, "The arc could not be built");
            make.Add(edge(arc.Value(), arc.Value()->FirstParameter(), arc.Value()->LastParameter(), curve));
        } else {
            std::vector<gp_Pnt> line;
            for (int i : index)
                line.push_back(points[i]);
            // Close points are dropped within this run alone, and a run left with fewer than two
            // points fails the whole curve.
            make.Add(polygon(line, tolerance_, curve));
        }
        if (!make.IsDone())
            fail(curve, "The segments of the curve do not connect");
    }
    if (!make.IsDone())
        fail(curve, "The curve has no segments");
    return make.Wire();
}

// Builds the basis geometry, brings both trims to parameters on it and cuts out the stretch
// between them.
TopoDS_Wire Kernel::trimmedCurve(const IfcEntity* curve)
{
    const IfcEntity* basis = curve->getEntity("BasisCurve");
    Handle(Geom_Curve) geometry;
    // Parameters on a conic are angles in the file's unit; the line branch replaces this scale.
    double parameterScale = angleUnit_;
    double parameterOffset = 0.0;
    if (basis->is(Type::IfcLine)) {
        const gp_Vec direction = vector(basis->getEntity("Dir"));
        if (direction.Magnitude() < 1e-12)
            fail(basis, "The line's direction must not be null");
        geometry = new Geom_Line(point(basis->getEntity("Pnt")), gp_Dir(direction));
        // gp_Dir is a unit vector, so Geom_Line measures its parameter as a length, while the file
        // counts multiples of the vector: parameter 3 on a vector of length 2 becomes 6.
        parameterScale = direction.Magnitude();
    } else if (basis->is(Type::IfcCircle) || basis->is(Type::IfcEllipse)) {
        const gp_Ax2 axes = gp_Ax2().Transformed(placement(basis->getEntity("Position")));
        if (basis->is(Type::IfcCircle)) {
            geometry = new Geom_Circle(axes, basis->getDouble("Radius"));
        } else {
            const double a = basis->getDouble("SemiAxis1");
            const double b = basis->getDouble("SemiAxis2");
            if (a >= b) {
                geometry = new Geom_Ellipse(axes, a, b);
            } else {
                geometry = new Geom_Ellipse(gp_Ax2(axes.Location(), axes.Direction(), axes.YDirection()), b, a);
                // The turned frame starts a quarter turn later than the file's. An angle of 90
                // degrees, the end of the second semi axis, becomes 1.5708 - 1.5708 = 0, where the
                // turned ellipse begins.
                parameterOffset = -M_PI / 2.0;
            }
        }
    } else {
        fail(basis, "Unsupported basis curve " + basis->typeName());
    }

    // One end of the curve; the file may give it as a point, a parameter or both.
    struct Trim
    {
        bool hasPoint = false;
        gp_Pnt point;
        bool hasParameter = false;
        double parameter = 0.0;
    };
    // Reads the scale and offset by reference, so it may run only after the basis branch has set
    // them.
    const auto readTrim = [&](const char* name) {
        Trim trim;
        for (const Argument& item : curve->get(name).items()) {
            if (item.kind() == Argument::Kind::Reference) {
                trim.hasPoint = true;
                trim.point = point(curve->file()->entityById(item.toReference()));
            } else if (item.kind() == Argument::Kind::Typed) {
                trim.hasParameter = true;
                trim.parameter = item.toDouble() * parameterScale + parameterOffset;
            }
        }
        return trim;
    };
    const Trim trim1 = readTrim("Trim1");
    const Trim trim2 = readTrim("Trim2");
    const bool bothPoints = trim1.hasPoint && trim2.hasPoint;
    const bool bothParameters = trim1.hasParameter && trim2.hasParameter;
    if (!bothPoints && !bothParameters)
        fail(curve, "The trimmed curve needs two points or two parameters");
    // Both ends use the same kind of trim. Points serve when a parameter is missing or the file
    // prefers CARTESIAN; otherwise parameters do.
    const bool usePoints = bothPoints && (!bothParameters || curve->getEnum("MasterRepresentation") == "CARTESIAN");
    const auto parameterOf = [&](const Trim& trim) {
        if (!usePoints)
            return trim.parameter;
        // The nearest spot on the curve stands for the point. Its parameter already belongs to
        // geometry, so neither scale nor offset applies.
        GeomAPI_ProjectPointOnCurve projection(trim.point, geometry);
        if (projection.NbPoints() < 1)
            fail(curve, "A trimming point does not lie on the curve");
        return projection.LowerDistanceParameter();
    };
    double u1 = parameterOf(trim1);
    double u2 = parameterOf(trim2);
    // Only the line is not periodic. An edge made from two points runs from the first trim to the
    // second even when u1 is greater than u2.
    if (!geometry->IsPeriodic()) {
        BRepBuilderAPI_MakeEdge make(geometry->Value(u1), geometry->Value(u2));
        if (!make.IsDone())
            fail(curve, "The trimmed line has no length");
        return single(make.Edge());
    }
    const double period = geometry->Period();
    const bool sense = curve->getBool("SenseAgreement");
    if (sense) {
        // Moves the end past the start by whole turns: from 5.5 to 1.0 becomes 5.5 to 7.2832.
        // Equal trims give a full turn, and the margin treats nearly equal ones alike.
        while (u2 <= u1 + 1e-12)
            u2 += period;
        return single(edge(geometry, u1, u2, curve));
    }
    // Against the curve's sense the start must be the greater parameter: from 1.0 to 5.5, u1
    // becomes 7.2832. The edge is built upwards from u2 and then reversed, so that it begins at
    // the first trim.
    while (u1 <= u2 + 1e-12)
        u1 += period;
    TopoDS_Edge reversed = edge(geometry, u2, u1, curve);
    reversed.Reverse();
    return single(reversed);
}

} // namespace IfcGeom
