/*
 * Builds the path of a sweep, cut to its start and end parameters, and joins the cross sections of
 * a spine into a solid. Parameters count segments on a polyline and angles on a circle or ellipse;
 * without parameters the whole curve is used. Input that cannot be handled goes to fail, which
 * must not return, since the code after it relies on the checks.
 */
#include "kernel.h"

#include "readers.h"

#include <ifcparse/ifc4x1types.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using namespace readers;

namespace {

constexpr double parameterTolerance = 1e-9;

// The polyline's points between the parameters: the segment from point i to point i + 1 runs
// from parameter i to i + 1.
std::vector<gp_Pnt> polylinePart(const std::vector<gp_Pnt>& points, double start, double end)
{
    const double last = static_cast<double>(points.size() - 1);
    start = std::clamp(start, 0.0, last);
    end = std::clamp(end, 0.0, last);
    const auto at = [&](double t) {
        // The index is capped so that the last parameter falls on the end of the last segment:
        // with four points, t = 3 gives i = 2 and f = 1, not a read past the end.
        const size_t i = std::min(static_cast<size_t>(std::floor(t)), points.size() - 2);
        const double f = t - static_cast<double>(i);
        return gp_Pnt(points[i].XYZ() * (1.0 - f) + points[i + 1].XYZ() * f);
    };
    std::vector<gp_Pnt> part{at(start)};
    // Starts after start and stops short of end, so a parameter that falls on a point does not add
    // that point twice.
    for (size_t i = static_cast<size_t>(std::floor(start)) + 1; static_cast<double>(i) < end; ++i)
        part.push_back(points[i]);
    part.push_back(at(end));
    return part;
}

} // namespace

TopoDS_Wire Kernel::directrix(const IfcEntity* item)
{
    const IfcEntity* curve = item->getEntity("Directrix");
    const bool hasStart = item->isSet("StartParam");
    const bool hasEnd = item->isSet("EndParam");
    if (!hasStart && !hasEnd)
        return wire(curve);
    if (curve->is(Type::IfcPolyline)) {
        std::vector<gp_Pnt> points;
        for (const IfcEntity* p : curve->getEntities("Points"))
            points.push_back(point(p));
        if (points.size() < 2)
            fail(curve, "A polyline needs two points");
        const double last = static_cast<double>(points.size() - 1);
        const double start = hasStart ? item->getDouble("StartParam") : 0.0;
        const double end = hasEnd ? item->getDouble("EndParam") : last;
        // Parameters that cover the whole polyline take the ordinary route through wire. A missing
        // one has been set to its end of the curve above.
        if (start <= parameterTolerance && end >= last - parameterTolerance)
            return wire(curve);
        // Writers give 0 to 1 for the whole polyline, open or closed, not for its first segment;
        // other readers sweep the whole curve there too.
        if (std::abs(start) <= parameterTolerance && std::abs(end - 1.0) <= parameterTolerance)
            return wire(curve);
        // Written as a negation so that a NaN parameter is refused as well.
        if (!(end > start))
            fail(item, "EndParam must lie beyond StartParam");
        BRepBuilderAPI_MakePolygon polygon;
        for (const gp_Pnt& p : polylinePart(points, start, end))
            polygon.Add(p);
        // Parameters that both lie past the last point are clamped to the same place, such as 5
        // and 6 on four points, and leave the polygon without an edge.
        if (!polygon.IsDone())
            fail(item, "The directrix between StartParam and EndParam has no length");
        return polygon.Wire();
    }
    if (curve->is(Type::IfcCircle) || curve->is(Type::IfcEllipse)) {
        if (!hasStart || !hasEnd)
            fail(item, "A conic directrix needs StartParam and EndParam");
        // The angle unit brings the parameters to radians: 0 to 90 in degrees becomes 0 to 1.5708,
        // a quarter turn.
        const double start = item->getDouble("StartParam") * angleUnit_;
        const double end = item->getDouble("EndParam") * angleUnit_;
        if (!(end > start))
            fail(item, "EndParam must lie beyond StartParam");
        // Angles are counted from the X axis of the curve's Position, so the axes must carry its
        // full rotation and not just the centre.
        const gp_Ax2 axes = gp_Ax2().Transformed(placement(curve->getEntity("Position")));
        Handle(Geom_Curve) conic;
        if (curve->is(Type::IfcCircle)) {
            conic = new Geom_Circle(axes, curve->getDouble("Radius"));
        } else {
            const double a = curve->getDouble("SemiAxis1");
            const double b = curve->getDouble("SemiAxis2");
            // Geom_Ellipse wants the major radius first. Swapping the two would also turn the axis
            // from which the parameters are counted.
            if (a < b)
                fail(curve, "An elliptic directrix needs SemiAxis1 to be the longer one");
            conic = new Geom_Ellipse(axes, a, b);
        }
        // The arc is limited to one full turn: 0 to 450 degrees ends at 360.
        BRepBuilderAPI_MakeEdge edge(conic, start, std::min(end, start + 2.0 * M_PI));
        if (!edge.IsDone())
            fail(item, "The directrix between StartParam and EndParam could not be built");
        BRepBuilderAPI_MakeWire made(edge.Edge());
        return made.Wire();
    }
    fail(item, "StartParam and EndParam are supported on polylines and conics, not on " + curve->typeName());
}

TopoDS_Shape Kernel::sectionedSpine(const IfcEntity* item)
{
    // The cross sections, each placed by its position, joined by ruled surfaces in order; the
    // spine only connects the positions.
    const std::vector<IfcEntity*> sections = item->getEntities("CrossSections");
    const std::vector<IfcEntity*> positions = item->getEntities("CrossSectionPositions");
    if (sections.size() < 2 || sections.size() != positions.size())
        fail(item, "The spine needs one position per cross section, and two at least");
    // The first flag asks for a solid, the second for ruled faces between neighbouring sections
    // instead of a smooth surface through all of them.
    BRepOffsetAPI_ThruSections loft(true, true);
    for (size_t i = 0; i < sections.size(); ++i) {
        const TopoDS_Shape area = transformed(profile(sections[i]), gp_GTrsf(placement(positions[i])));
        int faces = 0;
        for (TopExp_Explorer f(area, TopAbs_FACE); f.More(); f.Next()) {
            // Only the outer boundary of the first face enters the loft. Counting goes on so that
            // a section with no face or with several is refused below.
            if (++faces == 1)
                loft.AddWire(BRepTools::OuterWire(TopoDS::Face(f.Current())));
        }
        if (faces != 1)
            fail(sections[i], "A cross section of the spine must be a single face");
    }
    // With the check off, the wires are joined as they are, without being re-cut or given a new
    // starting point. The sections should therefore agree in their number of edges and in where
    // they begin.
    loft.CheckCompatibility(false);
    loft.Build();
    if (!loft.IsDone())
        fail(item, "The cross sections could not be joined");
    return loft.Shape();
}

} // namespace IfcGeom
