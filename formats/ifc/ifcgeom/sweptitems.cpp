/*
 * Meshes blocks, swept disks and profiles swept along a curve directly, so that no solid has to be
 * built for them. The item methods return null for whatever they do not take, and an exception
 * while reading ends in the same null. For a sweep, the profile becomes loops of 2D corners and
 * the path a list of points; both go with a frame to the free sweptMesh function, and the item's
 * own position is applied to the finished points. wirePoints serves both sides: it flattens the
 * path and, through curveLoop, the outlines that are not polylines.
 */
#include "kernel.h"

#include "readers.h"

#include <ifcparse/ifc4x1types.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using namespace readers;

namespace {

// Steps in a full turn, so an arc step is at most 2 pi / 32, about 0.196 rad. The same angle
// bounds the turn between points on other curves.
constexpr double fewestCircleSteps = 32.0;
// Bounds the points of one edge before they are added, and the total after each edge.
constexpr size_t mostWirePoints = 20000;

// The points along the wire in its order, each edge from its start: the ends of straight
// edges, circular arcs in even steps as circlePolygon takes a circle, other curves within the
// deflection. The wire's end point is left out when it closes the wire (closed is set then).
bool wirePoints(const TopoDS_Wire& wire, double deflection, double tolerance,
    std::vector<gp_XYZ>& points, bool& closed)
{
    // Only points is reset here. closed is written at the very end, so after a false return it
    // still holds the caller's value.
    points.clear();
    // Neighbouring edges share a vertex, which would come twice. Dropping a point within the
    // tolerance of the last one also keeps zero-length segments out of the path.
    const auto add = [&](const gp_Pnt& p) {
        if (points.empty() || (points.back() - p.XYZ()).Modulus() > tolerance)
            points.push_back(p.XYZ());
    };
    for (BRepTools_WireExplorer edges(wire); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = edges.Current();
        const BRepAdaptor_Curve curve(edge);
        const bool reversed = edge.Orientation() == TopAbs_REVERSED;
        const double first = curve.FirstParameter();
        const double last = curve.LastParameter();
        // Maps 0..1 to the edge in the wire's direction: a reversed edge starts at its last
        // parameter.
        const auto at = [&](double f) {
            return curve.Value(reversed ? last - f * (last - first) : first + f * (last - first));
        };
        switch (curve.GetType()) {
        case GeomAbs_Line:
            add(at(0.0));
            add(at(1.0));
            break;
        case GeomAbs_Circle: {
            const double radius = curve.Circle().Radius();
            // A chord over the angle s leaves its arc by r * (1 - cos(s / 2)), which gives s = 2 *
            // acos(1 - deflection / r). For r = 1 and a deflection of 0.001 the step is about
            // 0.0894, or 71 steps for a full circle; at 0.01 it would be 0.283, so the 1/32 turn
            // stays.
            double step = 2.0 * M_PI / fewestCircleSteps;
            if (deflection > 0.0 && deflection < radius)
                step = std::min(step, 2.0 * std::acos(1.0 - deflection / radius));
            // The 1e-9 absorbs rounding: a quarter circle at 1/32 turn gives 8 steps, even if the
            // division comes out a hair above 8. A very short arc still gets one step.
            const size_t steps
                = std::max<size_t>(1, static_cast<size_t>(std::ceil((last - first) / step - 1e-9)));
            if (steps > mostWirePoints)
                return false;
            for (size_t i = 0; i <= steps; ++i)
                add(at(static_cast<double>(i) / static_cast<double>(steps)));
            break;
        }
        default: {
            GCPnts_TangentialDeflection along(
                curve, first, last, 2.0 * M_PI / fewestCircleSteps, deflection);
            const int count = along.NbPoints();
            if (count < 2 || static_cast<size_t>(count) > mostWirePoints)
                return false;
            // The points are numbered from 1, so a reversed edge reads them from count down to 1.
            for (int i = 1; i <= count; ++i)
                add(along.Value(reversed ? count + 1 - i : i));
        }
        }
        if (points.size() > mostWirePoints)
            return false;
    }
    // Two points that coincide are no closed path, hence more than 2. A triangle arrives here with
    // 4 points and leaves with 3. Three points that close leave with 2 and still return true, so
    // callers check the count for closed paths themselves.
    closed = points.size() > 2 && (points.front() - points.back()).Modulus() <= tolerance;
    if (closed)
        points.pop_back();
    return points.size() >= 2;
}

} // namespace

// Reads a closed curve in the plane z = 0 as corners without the repeated closing point. It
// returns false for an open curve, one that leaves the plane by more than the tolerance, or one
// with fewer than three corners; loop may then be partly filled.
bool Kernel::curveLoop(const IfcEntity* curve, std::vector<gp_XY>& loop)
{
    loop.clear();
    // A polyline needs no wire: its points are the corners already.
    if (curve->is(Type::IfcPolyline)) {
        // The corners as the curve's wire takes them: repeats within the tolerance dropped, the
        // closing point too.
        for (const IfcEntity* p : curve->getEntities("Points")) {
            const gp_Pnt corner = point(p);
            const gp_XY xy(corner.X(), corner.Y());
            if (std::abs(corner.Z()) > tolerance_)
                return false;
            if (loop.empty() || (loop.back() - xy).Modulus() > tolerance_)
                loop.push_back(xy);
        }
        // The last point must repeat the first, so the smallest outline, a triangle, has 4 entries
        // here and 3 after the pop.
        if (loop.size() < 4 || (loop.front() - loop.back()).Modulus() > tolerance_)
            return false;
        loop.pop_back();
        return true;
    }
    std::vector<gp_XYZ> points;
    bool closed = false;
    if (!wirePoints(wire(curve), curveDeflection(), tolerance_, points, closed) || !closed)
        return false;
    for (const gp_XYZ& p : points) {
        if (std::abs(p.Z()) > tolerance_)
            return false;
        loop.emplace_back(p.X(), p.Y());
    }
    return loop.size() >= 3;
}

// On success loops[0] is the outer outline and the rest are holes, an order that the sweep relies
// on for its winding. False means that the profile, or one of its curves, cannot be taken as
// polygons.
bool Kernel::profileLoops(const IfcEntity* profile, std::vector<std::vector<gp_XY>>& loops)
{
    loops.assign(1, {});
    if (profilePolygon(profile, loops.front()))
        return true;
    // type() is compared rather than is(), so only these two exact types pass and other subtypes
    // are refused.
    if (profile->type() != Type::IfcArbitraryClosedProfileDef
        && profile->type() != Type::IfcArbitraryProfileDefWithVoids)
        return false;
    // curveLoop clears its target first, so nothing that profilePolygon may have left in the outer
    // loop survives.
    if (!curveLoop(profile->getEntity("OuterCurve"), loops.front()))
        return false;
    if (profile->type() == Type::IfcArbitraryProfileDefWithVoids) {
        for (const IfcEntity* curve : profile->getEntities("InnerCurves")) {
            loops.emplace_back();
            if (!curveLoop(curve, loops.back()))
                return false;
        }
    }
    return true;
}

std::shared_ptr<const ItemMesh> Kernel::blockMesh(const IfcEntity* item)
{
    // Anything this does not take, or cannot read, the shape's conversion takes and reports.
    try {
        // A CSG solid is taken only when its tree is a single block; the next check refuses a root
        // of another type.
        if (item->is(Type::IfcCsgSolid))
            item = item->getEntity("TreeRootExpression");
        if (!item->is(Type::IfcBlock))
            return nullptr;
        // The box runs from the origin to the three lengths in the block's own axes; the block's
        // Position is handed over separately.
        const AlignedBox box {{{0.0, 0.0, 0.0}},
            {{item->getDouble("XLength"), item->getDouble("YLength"), item->getDouble("ZLength")}}};
        auto mesh = std::make_shared<ItemMesh>();
        if (!boxWithoutBoxes(box, {}, precision(), placement(item->getEntity("Position")), *mesh))
            return nullptr;
        return mesh;
    } catch (const IfcParse::IfcException&) {
    } catch (const Standard_Failure&) {
    }
    return nullptr;
}

std::shared_ptr<const ItemMesh> Kernel::sweptMesh(const IfcEntity* item)
{
    const bool disk = item->is(Type::IfcSweptDiskSolid);
    if (!disk && !item->is(Type::IfcSurfaceCurveSweptAreaSolid)
        && !item->is(Type::IfcFixedReferenceSweptAreaSolid))
        return nullptr;
    // Anything this does not take, or cannot read, the shape's conversion takes and reports.
    try {
        std::vector<std::vector<gp_XY>> loops;
        SweepFrame frame;
        TopoDS_Wire path;
        gp_Trsf position;
        if (disk) {
            // With this mode set, disks are left to the shape's conversion.
            if (sweptDiskSolidMode_)
                return nullptr;
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // radii.
            const double radius = item->getDouble("Radius");
            if (!(radius > 0.0))
                return nullptr;
            loops.push_back(circlePolygon(radius, curveDeflection()));
            // As the shape takes it: an inner radius below 5 mm, or below the precision, is left
            // out.
            if (item->isSet("InnerRadius")) {
                const double inner = item->getDouble("InnerRadius");
                // The product with the unit is in metres. In a file in millimetres an inner radius
                // of 4 gives 0.004 and the disk is swept solid, while 6 gives 0.006 and adds a
                // hole.
                if (inner * lengthUnit_ >= 0.005 && precision_ <= inner * lengthUnit_) {
                    if (!(inner < radius))
                        return nullptr;
                    loops.push_back(circlePolygon(inner, curveDeflection()));
                }
            }
            path = wire(item->getEntity("Directrix"));
        } else {
            if (!profileLoops(item->getEntity("SweptArea"), loops))
                return nullptr;
            // Each segment then derives its x axis from the same direction. A disk sets only the
            // axis below, for its first segment.
            frame.fixed = true;
            if (item->is(Type::IfcFixedReferenceSweptAreaSolid)) {
                frame.axis = direction(item->getEntity("FixedReference")).XYZ();
            } else {
                // The profile's x axis follows the reference plane's normal.
                const IfcEntity* reference = item->getEntity("ReferenceSurface");
                if (!reference->is(Type::IfcPlane))
                    return nullptr;
                // A default gp_Ax3 has its main direction along z, so transforming it by the
                // plane's placement yields the plane's normal.
                frame.axis = gp_Ax3()
                                 .Transformed(placement(reference->getEntity("Position")))
                                 .Direction()
                                 .XYZ();
            }
            path = directrix(item);
            if (const IfcEntity* at = optionalEntity(item, "Position"))
                position = placement(at);
        }
        std::vector<gp_XYZ> points;
        bool closed = false;
        if (!wirePoints(path, curveDeflection(), tolerance_, points, closed))
            return nullptr;
        if (disk) {
            // Any direction across the first segment will do for a disk.
            const gp_XYZ along = points[1] - points[0];
            // The coordinate axis with the smallest component is the one furthest from parallel to
            // the segment, so projecting it across the segment cannot vanish. A segment along (3,
            // 1, 2) takes the y axis.
            frame.axis = std::abs(along.X()) <= std::abs(along.Y())
                    && std::abs(along.X()) <= std::abs(along.Z())
                ? gp_XYZ(1, 0, 0)
                : (std::abs(along.Y()) <= std::abs(along.Z()) ? gp_XYZ(0, 1, 0) : gp_XYZ(0, 0, 1));
        }
        auto mesh = std::make_shared<ItemMesh>();
        // The qualifier is needed because the member of the same name hides the free function.
        if (!IfcGeom::sweptMesh(loops, points, closed, frame, precision(), *mesh))
            return nullptr;
        // The sweep was made in the item's own coordinates, so Position moves the finished points.
        if (position.Form() != gp_Identity) {
            for (size_t i = 0; i + 2 < mesh->points.size(); i += 3) {
                gp_XYZ p(mesh->points[i], mesh->points[i + 1], mesh->points[i + 2]);
                position.Transforms(p);
                mesh->points[i] = p.X();
                mesh->points[i + 1] = p.Y();
                mesh->points[i + 2] = p.Z();
            }
            // A mirroring position turns triangles inside out; swapping two corners of each turns
            // them back.
            if (position.IsNegative()) {
                for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
                    std::swap(mesh->triangles[t + 1], mesh->triangles[t + 2]);
            }
        }
        return mesh;
    } catch (const IfcParse::IfcException&) {
    } catch (const Standard_Failure&) {
    }
    return nullptr;
}

} // namespace IfcGeom
