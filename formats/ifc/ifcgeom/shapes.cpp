/*
 * Converts representation items in two ways: into boundary shapes through Kernel::shape, or
 * straight into triangle meshes through functions such as prismMesh, clippedMesh and faceSetMesh.
 * The mesh functions answer null for what they do not take, which leaves the item to the shape
 * conversion; that one throws for what it cannot convert. Most branches of shape build in the
 * item's own coordinates and apply its Position last. Coordinates are in file units, with
 * tolerance_, lengthUnit_, angleUnit_ and settings_ shared as state of the kernel.
 */
#include "kernel.h"

#include "faces.h"
#include "polyhedronmesh.h"
#include "prismmesh.h"
#include "readers.h"
#include "settings.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/logger.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepAdaptor_CompCurve.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Circle.hxx>
#include <Precision.hxx>
#include <ShapeFix_Edge.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax3.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::Argument;
using IfcParse::IfcEntity;
using IfcParse::Logger;
using namespace readers;

namespace {

// Answers a null face for three points on one line, so callers test IsNull instead of catching an
// exception.
TopoDS_Face triangleFace(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c)
{
    BRepBuilderAPI_MakePolygon polygon(a, b, c, true);
    if (!polygon.IsDone())
        return TopoDS_Face();
    BRepBuilderAPI_MakeFace make(polygon.Wire(), true);
    return make.IsDone() ? make.Face() : TopoDS_Face();
}

// The faces bounded by closed polygons, the first the outer one: one planar face, or, for an
// outer polygon without holes that is not planar, a fan of triangles; none when the outer
// polygon is degenerate.
std::vector<TopoDS_Face> polygonFaces(const std::vector<std::vector<gp_Pnt>>& loops, double tolerance)
{
    // Runs parallel to wires: a loop enters both lists together or neither, so the front entries
    // always describe the same polygon.
    std::vector<std::vector<gp_Pnt>> distinct;
    std::vector<TopoDS_Wire> wires;
    for (const std::vector<gp_Pnt>& loop : loops) {
        std::vector<gp_Pnt> points = distinctCorners(loop, tolerance);
        // Once repeated points are dropped, fewer than three corners enclose no area, and the loop
        // is skipped.
        if (points.size() < 3)
            continue;
        BRepBuilderAPI_MakePolygon polygon;
        for (const gp_Pnt& p : points)
            polygon.Add(p);
        polygon.Close();
        if (polygon.IsDone()) {
            wires.push_back(polygon.Wire());
            distinct.push_back(std::move(points));
        }
    }
    if (wires.empty())
        return {};
    // The second argument accepts a plane only, so a polygon that is not flat fails here and goes
    // on to the triangles.
    BRepBuilderAPI_MakeFace make(wires.front(), true);
    if (!make.IsDone()) {
        // A fan from the first corner would cover the holes, so a face with holes that is not flat
        // gives nothing.
        if (wires.size() > 1)
            return {};
        std::vector<TopoDS_Face> fan;
        const std::vector<gp_Pnt>& p = distinct.front();
        // Four corners give the triangles 0-1-2 and 0-2-3. Triangles of no area come back null and
        // are left out.
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            const TopoDS_Face triangle = triangleFace(p[0], p[i], p[i + 1]);
            if (!triangle.IsNull())
                fan.push_back(triangle);
        }
        return fan;
    }
    if (wires.size() == 1)
        return {make.Face()};
    // The outer polygon's own orientation decides which side of the face is outside.
    const TopoDS_Face face = planarFace(BRepAdaptor_Surface(make.Face()).Plane(), wires.front(),
                                        std::vector<TopoDS_Wire>(wires.begin() + 1, wires.end()));
    if (face.IsNull())
        return {};
    return {face};
}

// The loops of an IfcFace of polygon loops as polygonFaces takes them: the outer bound first, each
// loop running as its bound's orientation says.
std::vector<std::vector<gp_Pnt>> faceLoops(const IfcEntity* face)
{
    std::vector<std::vector<gp_Pnt>> loops;
    for (const IfcEntity* bound : face->getEntities("Bounds")) {
        const IfcEntity* loop = bound->getEntity("Bound");
        if (!loop->is(Type::IfcPolyLoop))
            fail(loop, "Only polygon loops bound faces");
        std::vector<gp_Pnt> points;
        for (const IfcEntity* p : loop->getEntities("Polygon"))
            points.push_back(point(p));
        // A bound with a false orientation runs against its listed points, so they are reversed
        // before the direction is used to tell the face's outside.
        if (!bound->getBool("Orientation"))
            std::reverse(points.begin(), points.end());
        // The outer bound is moved to the front wherever the file lists it. When no bound is
        // marked as outer, the first one listed stays in front and is taken as the outer one.
        if (bound->is(Type::IfcFaceOuterBound))
            loops.insert(loops.begin(), std::move(points));
        else
            loops.push_back(std::move(points));
    }
    return loops;
}

double positive(const IfcEntity* item, const char* name)
{
    const double value = item->getDouble(name);
    if (!(value > 0.0))
        fail(item, std::string(name) + " must be positive");
    return value;
}

// Builds explicitly and checks the result before asking for the shape, so that a failure is
// reported with the item's number.
TopoDS_Shape built(BRepBuilderAPI_MakeShape& maker, const IfcEntity* item)
{
    maker.Build();
    if (!maker.IsDone())
        fail(item, "The primitive could not be built");
    return maker.Shape();
}

// The wires of a one-face profile, the outer one first.
std::vector<TopoDS_Wire> profileWires(const TopoDS_Shape& profile, const IfcEntity* item)
{
    // The order matters to sweptWires, which takes entry 0 as the body and the rest as holes. A
    // composite profile has several faces and is refused at the end, because the wires of
    // different faces could not be told from holes.
    std::vector<TopoDS_Wire> wires;
    int faces = 0;
    for (TopExp_Explorer f(profile, TopAbs_FACE); f.More(); f.Next()) {
        ++faces;
        const TopoDS_Face& face = TopoDS::Face(f.Current());
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        wires.push_back(outer);
        // The explorer visits the outer wire again among the face's wires; IsSame leaves it out so
        // that it does not count as a hole of itself.
        for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
            if (!w.Current().IsSame(outer))
                wires.push_back(TopoDS::Wire(w.Current()));
        }
    }
    if (faces != 1)
        fail(item, "The sweep needs a single-face profile");
    return wires;
}

// The solid of the outer wire's sweep without those of the holes.
template<typename SweepWire>
TopoDS_Shape sweptWires(const std::vector<TopoDS_Wire>& wires, SweepWire sweep, const IfcEntity* item)
{
    // sweep(i) must answer the solid swept by wires[i]. The first is kept whole and each later one
    // is cut from the result so far, so a profile with two holes takes three sweeps and two cuts.
    TopoDS_Shape result;
    for (size_t i = 0; i < wires.size(); ++i) {
        const TopoDS_Shape part = sweep(i);
        if (i == 0) {
            result = part;
            continue;
        }
        BRepAlgoAPI_Cut hole(result, part);
        if (!hole.IsDone() || hole.HasErrors())
            fail(item, "A hole of the sweep could not be cut");
        result = hole.Shape();
    }
    return result;
}

// The profile swept along the path, its x axis kept along the fixed reference as far as the
// path's tangent allows.
TopoDS_Shape swept(const TopoDS_Shape& profile, const TopoDS_Wire& path, const gp_Dir& reference, const IfcEntity* item)
{
    BRepAdaptor_CompCurve curve(path);
    gp_Pnt start;
    gp_Vec tangent;
    // The path's first point and tangent decide where the profile is put and which way it faces.
    curve.D1(curve.FirstParameter(), start, tangent);
    if (tangent.Magnitude() < 1e-12)
        fail(item, "The directrix has no direction at its start");
    const gp_Dir along(tangent);
    // Removes the part of the reference that runs along the path, leaving its part square to it.
    // With the path starting along (0, 0, 1) and a reference of (1, 0, 1), x becomes (1, 0, 0). A
    // reference parallel to the path leaves nothing and fails below.
    gp_Vec x = gp_Vec(reference) - gp_Vec(along) * gp_Vec(reference).Dot(gp_Vec(along));
    if (x.Magnitude() < 1e-9)
        fail(item, "The fixed reference runs along the directrix");
    gp_Trsf onPath;
    // Maps the profile's plane onto the start of the path: its origin goes to the start point, its
    // z axis along the tangent and its x axis along x. The pipe sweeps the wires from where they
    // lie, so they must be moved there first.
    onPath.SetTransformation(gp_Ax3(start, along, gp_Dir(x)), gp_Ax3());
    const std::vector<TopoDS_Wire> wires = profileWires(transformed(profile, gp_GTrsf(onPath)), item);
    return sweptWires(wires, [&](size_t i) {
        BRepOffsetAPI_MakePipeShell pipe(path);
        // Keeps the reference as a constant direction of the sweep, so the profile does not twist
        // with the path's curvature.
        pipe.SetMode(reference);
        pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
        pipe.Add(wires[i]);
        pipe.Build();
        // The pipe is first a shell open at its ends. MakeSolid closes it, which the cutting of
        // holes needs, and it can only follow a successful Build.
        if (!pipe.IsDone() || !pipe.MakeSolid())
            fail(item, "The sweep failed");
        return pipe.Shape();
    }, item);
}

// The profile swept along the path, which lies on the surface, its x axis kept along the
// surface's normal. reach bounds an unbounded surface; the path may lie off the surface by
// tolerance.
TopoDS_Shape sweptOnSurface(const TopoDS_Shape& profile, const TopoDS_Wire& path, const Handle(Geom_Surface)& surface,
                            double reach, double tolerance, const IfcEntity* item)
{
    double u1 = 0.0;
    double u2 = 0.0;
    double v1 = 0.0;
    double v2 = 0.0;
    surface->Bounds(u1, u2, v1, v2);
    // A plane or the length of a cylinder has practically infinite bounds, and the face needs
    // finite ones. With a reach of 1000000 a cylinder keeps its turn of 0 to 2 pi in u, while v is
    // cut to -1000000 to 1000000.
    BRepBuilderAPI_MakeFace support(surface, std::max(u1, -reach), std::min(u2, reach), std::max(v1, -reach),
                                    std::min(v2, reach), Precision::Confusion());
    if (!support.IsDone())
        fail(item, "The reference surface could not be built");
    BRepAdaptor_CompCurve curve(path);
    gp_Pnt start;
    gp_Vec tangent;
    curve.D1(curve.FirstParameter(), start, tangent);
    if (tangent.Magnitude() < 1e-12)
        fail(item, "The directrix has no direction at its start");
    GeomAPI_ProjectPointOnSurf projection(start, surface);
    // The nearest point on the surface supplies the u and v at which the normal is taken. Only the
    // start of the path is compared with the surface here.
    if (projection.NbPoints() < 1 || projection.LowerDistance() > tolerance)
        fail(item, "The directrix does not lie on the reference surface");
    double u = 0.0;
    double v = 0.0;
    projection.LowerDistanceParameters(u, v);
    GeomLProp_SLProps properties(surface, u, v, 1, Precision::Confusion());
    if (!properties.IsNormalDefined())
        fail(item, "The reference surface has no normal where the directrix starts");
    const gp_Dir along(tangent);
    const gp_Vec normal(properties.Normal());
    // As in swept, the part along the path is removed, here from the surface's normal, so that the
    // profile's x axis is square to the path.
    const gp_Vec x = normal - gp_Vec(along) * normal.Dot(gp_Vec(along));
    if (x.Magnitude() < 1e-9)
        fail(item, "The directrix runs along the surface's normal");
    gp_Trsf onPath;
    onPath.SetTransformation(gp_Ax3(start, along, gp_Dir(x)), gp_Ax3());
    const std::vector<TopoDS_Wire> wires = profileWires(transformed(profile, gp_GTrsf(onPath)), item);
    // The spine's edges need their curves on the support.
    ShapeFix_Edge fix;
    // The curves are written into the edges that path already holds, so this must run before the
    // pipes are made from path; with the support face as their mode, they follow its normal
    // through these curves.
    for (TopExp_Explorer e(path, TopAbs_EDGE); e.More(); e.Next())
        fix.FixAddPCurve(TopoDS::Edge(e.Current()), support.Face(), false, Precision::Confusion());
    return sweptWires(wires, [&](size_t i) {
        BRepOffsetAPI_MakePipeShell pipe(path);
        pipe.SetMode(support.Face());
        pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
        pipe.Add(wires[i]);
        pipe.Build();
        if (!pipe.IsDone() || !pipe.MakeSolid())
            fail(item, "The sweep along the reference surface failed");
        return pipe.Shape();
    }, item);
}

// The ruled solid between the start profile and the end profile moved by the extrusion; each
// profile one face, their holes paired in order.
TopoDS_Shape lofted(const TopoDS_Shape& start, const TopoDS_Shape& end, const gp_Vec& extrusion, const IfcEntity* item)
{
    // Both lists start with the outer wire, so index i pairs outline with outline and hole with
    // hole. Equal counts are required, as a hole without a partner has nothing to be joined to.
    const std::vector<TopoDS_Wire> first = profileWires(start, item);
    gp_Trsf move;
    move.SetTranslation(extrusion);
    const std::vector<TopoDS_Wire> last = profileWires(transformed(end, gp_GTrsf(move)), item);
    if (first.size() != last.size())
        fail(item, "The end profile has another number of holes than the start profile");
    return sweptWires(first, [&](size_t i) {
        // The two flags ask for a solid and for ruled sides, so straight lines connect the two
        // profiles.
        BRepOffsetAPI_ThruSections loft(true, true);
        loft.AddWire(first[i]);
        loft.AddWire(last[i]);
        loft.Build();
        if (!loft.IsDone())
            fail(item, "The tapered extrusion failed");
        return loft.Shape();
    }, item);
}

// The start profile turned about the axis into the end profile, which stands where the turn
// ends; each profile one face, their holes paired in order. The sections follow the circle that
// the start profile's centre describes.
TopoDS_Shape taperedRevolution(const TopoDS_Shape& start, const TopoDS_Shape& end, const gp_Ax1& axis, double angle,
                               const IfcEntity* item)
{
    const std::vector<TopoDS_Wire> first = profileWires(start, item);
    gp_Trsf turn;
    turn.SetRotation(axis, angle);
    // The end profile is given in the same position as the start profile, so it is turned by the
    // full angle to stand at the end of the path.
    const std::vector<TopoDS_Wire> last = profileWires(transformed(end, gp_GTrsf(turn)), item);
    if (first.size() != last.size())
        fail(item, "The end profile has another number of holes than the start profile");
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(start, properties);
    const gp_Pnt centre = properties.CentreOfMass();
    const gp_Vec fromAxis(axis.Location(), centre);
    // The foot of the profile's centre on the axis. For the z axis through the origin and a centre
    // at (3, 4, 7) it is (0, 0, 7), which makes the radius 5.
    const gp_Pnt onAxis = axis.Location().Translated(gp_Vec(axis.Direction()) * fromAxis.Dot(gp_Vec(axis.Direction())));
    const double radius = onAxis.Distance(centre);
    // With no distance to the axis the circle would have no radius and no direction to start in.
    if (radius < 1e-9)
        fail(item, "The profile's centre lies on the axis of revolution");
    // The circle's x axis points at the profile's centre, so parameter 0 is the start section. It
    // turns about the same axis direction as the end profile was turned, so the parameter angle
    // ends at the end section.
    const Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(onAxis, axis.Direction(), gp_Dir(gp_Vec(onAxis, centre))), radius);
    BRepBuilderAPI_MakeEdge arc(circle, 0.0, angle);
    if (!arc.IsDone())
        fail(item, "The path of the revolution could not be built");
    const TopoDS_Wire spine = BRepBuilderAPI_MakeWire(arc.Edge()).Wire();
    return sweptWires(first, [&](size_t i) {
        BRepOffsetAPI_MakePipeShell pipe(spine);
        // With a section at either end of the spine, the pipe passes gradually from one to the
        // other.
        pipe.Add(first[i]);
        pipe.Add(last[i]);
        pipe.Build();
        if (!pipe.IsDone() || !pipe.MakeSolid())
            fail(item, "The tapered revolution failed");
        return pipe.Shape();
    }, item);
}

// A single shape is returned as it is, without a compound around it; an empty list gives an empty
// compound.
TopoDS_Shape compoundOf(const std::vector<TopoDS_Shape>& shapes)
{
    if (shapes.size() == 1)
        return shapes.front();
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& s : shapes)
        builder.Add(compound, s);
    return compound;
}

} // namespace

// Fills polygon with the profile's outline when that is a plain polygon: a simple rectangle, or a
// closed profile bounded by a polyline. Types are compared exactly here, not by is, so rounded or
// hollow rectangles and profiles with voids answer false instead of losing their roundings or
// holes. After false the polygon's content is not to be used.
bool Kernel::profilePolygon(const IfcEntity* profile, std::vector<gp_XY>& polygon)
{
    polygon.clear();
    if (profile->type() == Type::IfcRectangleProfileDef) {
        const double x = profile->getDouble("XDim") / 2.0;
        const double y = profile->getDouble("YDim") / 2.0;
        if (!(x > 0.0) || !(y > 0.0))
            return false;
        gp_Trsf position;
        // The placement is applied to the corners here, because the callers see only the polygon
        // and know nothing of the profile's Position.
        if (const IfcEntity* at = optionalEntity(profile, "Position"))
            position = placement(at);
        for (const gp_XY& corner : {gp_XY(-x, -y), gp_XY(x, -y), gp_XY(x, y), gp_XY(-x, y)}) {
            gp_XYZ p(corner.X(), corner.Y(), 0.0);
            position.Transforms(p);
            polygon.emplace_back(p.X(), p.Y());
        }
        return true;
    }
    if (profile->type() != Type::IfcArbitraryClosedProfileDef)
        return false;
    const IfcEntity* curve = profile->getEntity("OuterCurve");
    return curve->is(Type::IfcPolyline) && curveLoop(curve, polygon);
}

// Extrudes the profile's loops directly into triangles. A tapered extrusion is left out because
// its two ends differ.
std::shared_ptr<const ItemMesh> Kernel::prismMesh(const IfcEntity* item)
{
    if (!item->is(Type::IfcExtrudedAreaSolid) || item->is(Type::IfcExtrudedAreaSolidTapered))
        return nullptr;
    // Anything this does not take, or cannot read, the shape's conversion takes and reports.
    try {
        const IfcEntity* profile = item->getEntity("SweptArea");
        // A composite profile's parts are extruded each on its own, as the shapes are.
        std::vector<const IfcEntity*> parts {profile};
        if (profile->type() == Type::IfcCompositeProfileDef) {
            const std::vector<IfcEntity*> profiles = profile->getEntities("Profiles");
            parts.assign(profiles.begin(), profiles.end());
        }
        const double length = item->getDouble("Depth");
        if (!(length > 0.0) || parts.empty())
            return nullptr;
        const gp_Vec extrusion = gp_Vec(direction(item->getEntity("ExtrudedDirection"))) * length;
        gp_Trsf position;
        if (const IfcEntity* at = optionalEntity(item, "Position"))
            position = placement(at);
        auto mesh = std::make_shared<ItemMesh>();
        std::vector<std::vector<gp_XY>> loops;
        for (const IfcEntity* part : parts) {
            ItemMesh prism;
            // One part that cannot be taken drops the whole mesh, so a composite never comes out
            // with parts missing.
            if (!profileLoops(part, loops)
                || !IfcGeom::prismMesh(loops, extrusion, position, prism))
                return nullptr;
            // points holds three numbers per point. After a first part of 8 points it has 24
            // numbers, so first is 8 and index 0 of the next part becomes 8 in the joined mesh.
            const int first = static_cast<int>(mesh->points.size() / 3);
            mesh->points.insert(mesh->points.end(), prism.points.begin(), prism.points.end());
            for (int index : prism.triangles)
                mesh->triangles.push_back(first + index);
        }
        return mesh;
    } catch (const IfcParse::IfcException&) {
    } catch (const Standard_Failure&) {
    }
    return nullptr;
}

// Each boolean level holds a depth of the kernel; Kernel bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
std::shared_ptr<const ItemMesh> Kernel::clippedMesh(const IfcEntity* item)
{
    // The end of the recursion: an operand that is no boolean is offered to the direct meshes in
    // turn, and the first that takes it wins. If none does, null travels back up and the whole
    // boolean goes to the shape conversion.
    if (!item->is(Type::IfcBooleanResult)) {
        if (std::shared_ptr<const ItemMesh> prism = prismMesh(item))
            return prism;
        if (std::shared_ptr<const ItemMesh> block = blockMesh(item))
            return block;
        if (std::shared_ptr<const ItemMesh> faces = faceSetMesh(item))
            return faces;
        return sweptMesh(item);
    }
    // Anything this does not take, or cannot read, the shape's conversion takes and reports.
    try {
        const Depth depth(*this, item);
        const IfcEntity* second = item->getEntity("SecondOperand");
        // Only differences are worked out on meshes; other operators are left to the shapes.
        if (item->getEnum("Operator") != "DIFFERENCE")
            return nullptr;
        if (!second->is(Type::IfcHalfSpaceSolid)) {
            gp_Trsf frame;
            AlignedBox box;
            std::vector<AlignedBox> holes;
            auto mesh = std::make_shared<ItemMesh>();
            // The item is first tried as a whole, as one box less several boxes in a common frame;
            // only if that fails is the second operand taken off the first one's mesh.
            if (boxLessBoxes(item, frame, box, holes) && boxWithoutBoxes(box, holes, precision(), frame, *mesh))
                return mesh;
            // Any other mesh less an extrusion of a convex polygon.
            std::vector<SolidPlane> planes;
            if (!prismPlanes(second, planes))
                return nullptr;
            // The first operand may itself be a difference, so a chain of cuts is worked from the
            // innermost operand outwards.
            return subtracted(clippedMesh(item->getEntity("FirstOperand")), planes);
        }
        gp_XYZ normal;
        double offset = 0.0;
        // The normal answered points into the half-space, so the part of the mesh where the
        // normal's product with a point exceeds offset is the part to remove.
        if (!cutPlane(second, normal, offset))
            return nullptr;
        std::shared_ptr<const ItemMesh> first = clippedMesh(item->getEntity("FirstOperand"));
        if (!first)
            return nullptr;
        // The tolerance of the half-spaces' booleans.
        const double tolerance = 10.0 * precision();
        if (second->is(Type::IfcPolygonalBoundedHalfSpace)) {
            gp_XYZ sideNormal;
            double sideOffset = 0.0;
            // Only the corners beyond the plane matter, since the rest of the mesh is kept anyway.
            // The answer is 0 when the boundary is clear of them, 1 when it covers them all, 2
            // when a single side of it cuts through, and negative for anything else.
            const int cover = boundaryCover(
                second, cornersBeyond(*first, normal, offset, tolerance), sideNormal, sideOffset);
            // Nothing is removed, so the operand's mesh is handed on without a copy.
            if (cover == 0)
                return first;
            if (cover < 0) {
                // Bounded by a convex polygon on more sides than one: the prism of the boundary
                // beyond the plane.
                std::vector<SolidPlane> planes;
                if (!boundedHalfSpacePlanes(second, normal, offset, planes))
                    return nullptr;
                return subtracted(first, planes);
            }
            // The removed part lies beyond both the plane and the one side that matters, so those
            // two planes describe it completely.
            if (cover == 2) {
                auto mesh = std::make_shared<ItemMesh>(*first);
                if (!clipMeshWedge(*mesh, normal, offset, sideNormal, sideOffset, tolerance))
                    return nullptr;
                return mesh;
            }
        }
        // Reached by an unbounded half-space and by a boundary that covers all that lies beyond
        // the plane; in both cases the plane alone decides. The clipping works in place, and first
        // is const and may be held elsewhere, so a copy is cut.
        auto mesh = std::make_shared<ItemMesh>(*first);
        if (!clipMesh(*mesh, normal, offset, tolerance))
            return nullptr;
        return mesh;
    } catch (const IfcParse::IfcException&) {
    } catch (const Standard_Failure&) {
    }
    return nullptr;
}

// Describes a straight extrusion of a polygon by its bounding planes, in the coordinates the item
// is placed in. False means the item or its profile is not of that kind, and the caller then gives
// up on the mesh.
bool Kernel::prismPlanes(const IfcEntity* item, std::vector<SolidPlane>& result)
{
    if (!item->is(Type::IfcExtrudedAreaSolid) || item->is(Type::IfcExtrudedAreaSolidTapered))
        return false;
    std::vector<gp_XY> polygon;
    const double length = item->getDouble("Depth");
    if (!(length > 0.0) || !profilePolygon(item->getEntity("SweptArea"), polygon))
        return false;
    gp_Trsf position;
    if (const IfcEntity* at = optionalEntity(item, "Position"))
        position = placement(at);
    const gp_Vec extrusion = gp_Vec(direction(item->getEntity("ExtrudedDirection"))) * length;
    return convexPrismPlanes(polygon, extrusion, gp_GTrsf(position), result);
}

// Describes the bounded half-space as an intersection: the cutting plane plus the sides of its
// boundary. The boundary has no end along its z axis, so no plane closes it there.
bool Kernel::boundedHalfSpacePlanes(
    const IfcEntity* halfSpace, const gp_XYZ& normal, double offset, std::vector<SolidPlane>& result)
{
    const IfcEntity* curve = halfSpace->getEntity("PolygonalBoundary");
    std::vector<gp_XY> polygon;
    if (!curve->is(Type::IfcPolyline) || !curveLoop(curve, polygon) || polygon.size() < 3)
        return false;
    // The boundary's prism, as planes that keep its polygon's inside.
    std::vector<SolidPlane> sides;
    // The length of 1 is arbitrary, as just the sides of this prism are used.
    if (!convexPrismPlanes(polygon, gp_Vec(0, 0, 1), gp_GTrsf(), sides))
        return false;
    const gp_Trsf toItem = placement(halfSpace->getEntity("Position"));
    result.clear();
    // The plane's normal points into the half-space, while the planes of this list point out of
    // the solid, so normal and offset are both negated.
    result.push_back({normal.Reversed(), -offset});
    // The prism's sides (its base and top, at 0 and 1, left out) in the item's coordinates.
    for (const SolidPlane& side : sides) {
        // The base and top have normals along z, of size 1, and the sides have none in z, so 0.5
        // separates them clearly.
        if (std::abs(side.normal.Z()) > 0.5)
            continue;
        // The normal is rotated like a direction, but the offset cannot be carried over because
        // the placement may also shift the plane. A point on the plane, normal times offset, is
        // moved instead and the offset is taken from it again.
        gp_XYZ n = side.normal;
        n.Multiply(toItem.VectorialPart());
        gp_XYZ on = side.normal * side.offset;
        toItem.Transforms(on);
        result.push_back({n, n.Dot(on)});
    }
    // One cutting plane and at least three sides: a triangular boundary gives 4 and is just
    // enough.
    return result.size() > 3;
}

// Cuts the solid bounded by the planes from a copy of the mesh. A null mesh is passed through as
// null, so clippedMesh can hand in an operand's result without testing it.
std::shared_ptr<const ItemMesh> Kernel::subtracted(
    const std::shared_ptr<const ItemMesh>& mesh, const std::vector<SolidPlane>& planes)
{
    if (!mesh)
        return nullptr;
    auto result = std::make_shared<ItemMesh>(*mesh);
    const double tolerance = 1e-3 * precision();
    if (!subtractConvex(*result, planes, tolerance))
        return nullptr;
    // Runs after the cut with the same tolerance, to join flat parts that the cutting has split.
    mergeFlatParts(*result, tolerance);
    return result;
}

// Answers the half-space's plane with the normal pointing into its material. For the plane z = 3
// with the z axis as its normal and the flag set, the material is below: normal is (0, 0, -1),
// offset is -3, and the point z = 1 gives -1, which exceeds -3.
bool Kernel::cutPlane(const IfcEntity* halfSpace, gp_XYZ& normal, double& offset)
{
    if (!halfSpace->is(Type::IfcHalfSpaceSolid))
        return false;
    const IfcEntity* surface = halfSpace->getEntity("BaseSurface");
    if (!surface->is(Type::IfcPlane))
        return false;
    const gp_Ax3 plane = gp_Ax3().Transformed(placement(surface->getEntity("Position")));
    // The agreement flag says the plane's normal points away from the material.
    normal = plane.Direction().XYZ();
    if (halfSpace->getBool("AgreementFlag"))
        normal.Reverse();
    offset = normal.Dot(plane.Location().XYZ());
    return true;
}

// Compares the points, looked at along the boundary's z axis, with its convex polygon. Answers 1
// when they all lie within it, also when there are no points, 0 when their boxes do not overlap, 2
// when exactly one side has points outside, and -1 for other positions or boundaries. With 2,
// sideNormal and sideOffset give that side's plane in the item's coordinates, its normal pointing
// into the boundary; otherwise they are not set.
int Kernel::boundaryCover(const IfcEntity* halfSpace, const std::vector<gp_XYZ>& points,
    gp_XYZ& sideNormal, double& sideOffset)
{
    const IfcEntity* curve = halfSpace->getEntity("PolygonalBoundary");
    if (!curve->is(Type::IfcPolyline))
        return -1;
    std::vector<gp_XY> polygon;
    for (const IfcEntity* p : curve->getEntities("Points")) {
        const gp_Pnt corner = point(p);
        const gp_XY xy(corner.X(), corner.Y());
        // Repeated corners are dropped because the distance below divides by the length of each
        // side.
        if (polygon.empty() || (polygon.back() - xy).Modulus() > tolerance_)
            polygon.push_back(xy);
    }
    // A polyline usually ends with its first point again; the corner must count once, as the loops
    // below wrap around by themselves.
    if (polygon.size() > 1 && (polygon.front() - polygon.back()).Modulus() <= tolerance_)
        polygon.pop_back();
    const size_t n = polygon.size();
    if (n < 3)
        return -1;
    // Convex: every corner turns the same way, by more than a straight line's rounding.
    double turn = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const gp_XY a = polygon[(i + 1) % n] - polygon[i];
        const gp_XY b = polygon[(i + 2) % n] - polygon[(i + 1) % n];
        const double c = a.Crossed(b);
        // Corners on a straight side turn by nothing but rounding, so they have no say. The limit
        // is scaled by both lengths, which makes it a limit on the angle, whatever the size of the
        // polygon.
        if (std::abs(c) <= 1e-9 * a.Modulus() * b.Modulus())
            continue;
        // A turn against the earlier ones means a concave corner, and then being inside all the
        // sides no longer means being inside the polygon.
        if (turn != 0.0 && (c > 0.0) != (turn > 0.0))
            return -1;
        // Only the sign is used from here on: positive for a counter-clockwise polygon, negative
        // for a clockwise one.
        turn = c;
    }
    if (turn == 0.0)
        return -1;
    const gp_Trsf toItem = placement(halfSpace->getEntity("Position"));
    const gp_Trsf toBoundary = toItem.Inverted();
    const double tolerance = 10.0 * precision();
    // Starts out inverted, so that the first point sets both limits.
    gp_XY low(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    gp_XY high(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest());
    // The sides that some point lies outside of.
    std::vector<bool> outside(n, false);
    for (gp_XYZ p : points) {
        toBoundary.Transforms(p);
        const gp_XY xy(p.X(), p.Y());
        low.SetCoord(std::min(low.X(), xy.X()), std::min(low.Y(), xy.Y()));
        high.SetCoord(std::max(high.X(), xy.X()), std::max(high.Y(), xy.Y()));
        for (size_t i = 0; i < n; ++i) {
            const gp_XY edge = polygon[(i + 1) % n] - polygon[i];
            // The distance inside the edge, positive to its left on a counter-clockwise polygon.
            const double inside
                = edge.Crossed(xy - polygon[i]) / edge.Modulus() * (turn > 0.0 ? 1.0 : -1.0);
            // On a counter-clockwise square with corners at 0 and 10, the bottom side and the
            // point (5, -2) give 10 * -2 / 10 = -2, which is outside by 2. Points within the
            // tolerance of a side still count as inside.
            outside[i] = outside[i] || inside < -tolerance;
        }
    }
    const size_t sides = static_cast<size_t>(std::count(outside.begin(), outside.end(), true));
    if (sides == 0)
        return 1;
    // Clear where the boxes of the points and of the boundary do not overlap.
    gp_XY boundaryLow = polygon.front();
    gp_XY boundaryHigh = polygon.front();
    for (const gp_XY& corner : polygon) {
        boundaryLow.SetCoord(
            std::min(boundaryLow.X(), corner.X()), std::min(boundaryLow.Y(), corner.Y()));
        boundaryHigh.SetCoord(
            std::max(boundaryHigh.X(), corner.X()), std::max(boundaryHigh.Y(), corner.Y()));
    }
    // Asked before the number of sides, since a boundary standing clear of the points can have
    // them outside of several sides. Boxes that merely touch count as apart.
    const bool apart = boundaryLow.X() >= high.X() || boundaryHigh.X() <= low.X()
        || boundaryLow.Y() >= high.Y() || boundaryHigh.Y() <= low.Y();
    if (apart)
        return 0;
    if (sides != 1)
        return -1;
    const size_t i
        = static_cast<size_t>(std::find(outside.begin(), outside.end(), true) - outside.begin());
    // Turned round on a clockwise polygon, so that the inside is to the left of the edge in either
    // case and the normal below, the edge turned a quarter to the left, points inwards.
    const gp_XY edge = (polygon[(i + 1) % n] - polygon[i]).Normalized() * (turn > 0.0 ? 1.0 : -1.0);
    sideNormal = gp_XYZ(-edge.Y(), edge.X(), 0.0);
    sideNormal.Multiply(toItem.VectorialPart());
    sideNormal.Normalize();
    // A corner of the side, moved into the item's coordinates, fixes the offset of its plane.
    gp_XYZ corner(polygon[i].X(), polygon[i].Y(), 0.0);
    toItem.Transforms(corner);
    sideOffset = sideNormal.Dot(corner);
    return 2;
}

// The extrusion before the item's Position is applied, so that sharedExtrusion can keep the two
// apart and shape can join them.
TopoDS_Shape Kernel::unplacedExtrusion(const IfcEntity* item)
{
    const TopoDS_Shape area = profile(item->getEntity("SweptArea"));
    const double length = item->getDouble("Depth");
    if (!(length > 0.0))
        fail(item, "The extrusion depth must be positive");
    // The direction is brought to unit length, so Depth is measured along it and not square to the
    // profile: a direction of (0, 1, 1) and a depth of 10 extrude by (0, 7.07, 7.07).
    const gp_Vec extrusion = gp_Vec(direction(item->getEntity("ExtrudedDirection"))) * length;
    if (item->is(Type::IfcExtrudedAreaSolidTapered))
        return lofted(area, profile(item->getEntity("EndSweptArea")), extrusion, item);
    // A composite profile's compound is accepted here and gives one solid per face.
    BRepPrimAPI_MakePrism prism(area, extrusion);
    if (!prism.IsDone())
        fail(item, "The extrusion failed");
    return prism.Shape();
}

// Keeps the solid and its placement apart and gives the solid a key, so that extrusions that
// differ just in their Position can share one mesh. False leaves result untouched.
bool Kernel::sharedExtrusion(const IfcEntity* item, ShapeItem& result)
{
    if (!item->is(Type::IfcExtrudedAreaSolid) || item->is(Type::IfcExtrudedAreaSolidTapered))
        return false;
    result.shape = unplacedExtrusion(item);
    gp_Trsf position;
    if (const IfcEntity* at = optionalEntity(item, "Position"))
        position = placement(at);
    result.placement = gp_GTrsf(position);
    const gp_Dir along = direction(item->getEntity("ExtrudedDirection"));
    char key[128];
    // The key holds what decides the solid: the profile's entity, the unit direction and the
    // depth. 17 digits tell any two doubles apart, so close values do not share a key. The longest
    // text is 11 + 10 + 4 * 25 = 121 characters, which fits the buffer with its end mark.
    std::snprintf(key, sizeof key, "extrusion #%u %.17g %.17g %.17g %.17g", item->getEntity("SweptArea")->id(),
                  along.X(), along.Y(), along.Z(), item->getDouble("Depth"));
    result.meshKey = key;
    return true;
}

// Each level holds a depth of the kernel, whose Depth guard stops the conversion past its limit.
// NOLINTNEXTLINE(misc-no-recursion)
TopoDS_Shape Kernel::shape(const IfcEntity* item)
{
    // The type tests that follow match subtypes too, so their order counts: a more special type
    // that needs its own treatment has to be asked for before the general one.
    Depth depth(*this, item);
    if (!item)
        fail(item, "Missing representation item");
    if (item->is(Type::IfcExtrudedAreaSolid)) {
        const TopoDS_Shape solid = unplacedExtrusion(item);
        const IfcEntity* position = optionalEntity(item, "Position");
        return position ? transformed(solid, gp_GTrsf(placement(position))) : solid;
    }
    // Must stand before the plain revolution, which would match this subtype as well and ignore
    // its end profile.
    if (item->is(Type::IfcRevolvedAreaSolidTapered)) {
        const IfcEntity* axis = item->getEntity("Axis");
        const gp_Dir along = axis->isSet("Axis") ? direction(axis->getEntity("Axis")) : gp_Dir(0, 0, 1);
        const double angle = item->getDouble("Angle") * angleUnit_;
        // A full turn converted from the file's unit can exceed 2 pi by a rounding error. The
        // margin lets it pass, and std::min below brings it back to exactly 2 pi.
        if (!(angle > 0.0) || angle > 2.0 * M_PI + 1e-9)
            fail(item, "The revolution angle must lie between 0 and a full turn");
        const TopoDS_Shape solid = taperedRevolution(profile(item->getEntity("SweptArea")),
                                                     profile(item->getEntity("EndSweptArea")),
                                                     gp_Ax1(point(axis->getEntity("Location")), along),
                                                     std::min(angle, 2.0 * M_PI), item);
        const IfcEntity* position = optionalEntity(item, "Position");
        return position ? transformed(solid, gp_GTrsf(placement(position))) : solid;
    }
    if (item->is(Type::IfcRevolvedAreaSolid)) {
        const TopoDS_Shape area = profile(item->getEntity("SweptArea"));
        const IfcEntity* axis = item->getEntity("Axis");
        // The axis direction is optional in the file and is z when left out.
        const gp_Dir along = axis->isSet("Axis") ? direction(axis->getEntity("Axis")) : gp_Dir(0, 0, 1);
        const double angle = item->getDouble("Angle") * angleUnit_;
        if (!(angle > 0.0) || angle > 2.0 * M_PI + 1e-9)
            fail(item, "The revolution angle must lie between 0 and a full turn");
        BRepPrimAPI_MakeRevol revolution(area, gp_Ax1(point(axis->getEntity("Location")), along), std::min(angle, 2.0 * M_PI));
        if (!revolution.IsDone())
            fail(item, "The revolution failed");
        const IfcEntity* position = optionalEntity(item, "Position");
        return position ? transformed(revolution.Shape(), gp_GTrsf(placement(position))) : revolution.Shape();
    }
    if (item->is(Type::IfcFixedReferenceSweptAreaSolid)) {
        const TopoDS_Shape solid = swept(profile(item->getEntity("SweptArea")), directrix(item),
                                         direction(item->getEntity("FixedReference")), item);
        const IfcEntity* position = optionalEntity(item, "Position");
        return position ? transformed(solid, gp_GTrsf(placement(position))) : solid;
    }
    if (item->is(Type::IfcSurfaceCurveSweptAreaSolid)) {
        // The profile's x axis follows the surface normal; on a plane that is the plane's axis,
        // which the directrix, lying in the plane, never runs along.
        const IfcEntity* reference = item->getEntity("ReferenceSurface");
        TopoDS_Shape solid;
        // A plane has the same normal everywhere, so its axis serves as the fixed reference and
        // the simpler sweep is enough. Other surfaces need the normal followed along the path.
        if (reference->is(Type::IfcPlane)) {
            const gp_Ax3 plane = gp_Ax3().Transformed(placement(reference->getEntity("Position")));
            solid = swept(profile(item->getEntity("SweptArea")), directrix(item), plane.Direction(), item);
        } else {
            // The reach is 1000 metres in file units, for example 1000000 in a file in
            // millimetres; the path may lie off the surface by ten times the kernel's tolerance.
            solid = sweptOnSurface(profile(item->getEntity("SweptArea")), directrix(item), surface(reference),
                                   1000.0 / lengthUnit_, 10.0 * tolerance_, item);
        }
        const IfcEntity* position = optionalEntity(item, "Position");
        return position ? transformed(solid, gp_GTrsf(placement(position))) : solid;
    }
    if (item->is(Type::IfcSectionedSpine))
        return sectionedSpine(item);
    if (item->is(Type::IfcCurveBoundedPlane)) {
        // The boundaries lie in the plane's own coordinates.
        const IfcEntity* basis = item->getEntity("BasisSurface");
        if (!basis->is(Type::IfcPlane))
            fail(item, "Only planes are bounded by curves");
        std::vector<TopoDS_Wire> inner;
        for (const IfcEntity* curve : item->getEntities("InnerBoundaries"))
            inner.push_back(wire(curve));
        // The face is built in the plane z = 0, where its curves are given, and then moved by the
        // plane's own Position.
        const TopoDS_Face face = planarFace(gp_Pln(gp_Pnt(), gp_Dir(0, 0, 1)), wire(item->getEntity("OuterBoundary")), inner);
        if (face.IsNull())
            fail(item, "The boundaries bound no face");
        return transformed(face, gp_GTrsf(placement(basis->getEntity("Position"))));
    }
    if (item->is(Type::IfcRectangularTrimmedSurface)) {
        const IfcEntity* basis = item->getEntity("BasisSurface");
        // Angular parameters of elementary surfaces are in the file's plane angle unit.
        const double uScale = basis->is(Type::IfcElementarySurface) && !basis->is(Type::IfcPlane) ? angleUnit_ : 1.0;
        // On a cylinder in a file in degrees, U from 0 to 90 becomes 0 to pi / 2 while V stays a
        // length. On a sphere or torus both are angles, and on a plane neither is.
        const double vScale = basis->is(Type::IfcSphericalSurface) || basis->is(Type::IfcToroidalSurface) ? angleUnit_ : 1.0;
        double u1 = item->getDouble("U1") * uScale;
        double u2 = item->getDouble("U2") * uScale;
        double v1 = item->getDouble("V1") * vScale;
        double v2 = item->getDouble("V2") * vScale;
        if (u1 > u2)
            std::swap(u1, u2);
        if (v1 > v2)
            std::swap(v1, v2);
        BRepBuilderAPI_MakeFace face(surface(basis), u1, u2, v1, v2, Precision::Confusion());
        if (!face.IsDone())
            fail(item, "The trimmed surface could not be built");
        return face.Face();
    }
    if (item->is(Type::IfcAdvancedBrep))
        return advancedBrep(item);
    if (item->is(Type::IfcBooleanResult)) {
        TopoDS_Shape result;
        // A false answer is turned into an exception here, as callers of shape expect either a
        // shape or a throw.
        if (!booleanResult(item, result))
            fail(item, "The boolean result could not be converted");
        return result;
    }
    if (item->is(Type::IfcSweptDiskSolid)) {
        TopoDS_Shape result;
        if (!sweptDiskSolid(item, result))
            fail(item, "The swept disk could not be converted");
        return result;
    }
    if (item->is(Type::IfcHalfSpaceSolid))
        return halfSpace(item);
    // The root of the tree is again an item of a kind handled here, a boolean or a primitive.
    if (item->is(Type::IfcCsgSolid))
        return shape(item->getEntity("TreeRootExpression"));
    if (item->is(Type::IfcFacetedBrep)) {
        std::vector<TopoDS_Shape> solids{faces(item->getEntity("Outer")->getEntities("CfsFaces"), true)};
        if (item->is(Type::IfcFacetedBrepWithVoids)) {
            for (const IfcEntity* shell : item->getEntities("Voids")) {
                // Each void is sewn into a solid of its own and cut from what the earlier voids
                // have left.
                TopoDS_Shape cavity = faces(shell->getEntities("CfsFaces"), true);
                BRepAlgoAPI_Cut cut(solids.front(), cavity);
                if (!cut.IsDone() || cut.HasErrors())
                    fail(item, "A void could not be subtracted");
                solids.front() = cut.Shape();
            }
        }
        return solids.front();
    }
    const bool sewShells = (settings_ & IteratorSettings::SewShells) != 0;
    if (item->is(Type::IfcShellBasedSurfaceModel) || item->is(Type::IfcFaceBasedSurfaceModel)) {
        std::vector<IfcEntity*> all;
        // The two models name their sets differently, but both keep their faces under the same
        // attribute. The faces of all sets are collected before sewing, so sets that touch can be
        // joined along common edges.
        for (const IfcEntity* set : item->getEntities(item->is(Type::IfcShellBasedSurfaceModel) ? "SbsmBoundary" : "FbsmFaces")) {
            for (IfcEntity* face : set->getEntities("CfsFaces"))
                all.push_back(face);
        }
        return faces(all, sewShells);
    }
    if (item->is(Type::IfcTessellatedFaceSet))
        return tessellatedFaceSet(item);
    if (item->is(Type::IfcBoundingBox)) {
        BRepPrimAPI_MakeBox box(point(item->getEntity("Corner")), positive(item, "XDim"), positive(item, "YDim"),
                                positive(item, "ZDim"));
        return built(box, item);
    }
    // The primitives are built at the origin in their own axes and moved together at the end by
    // the Position they all have.
    if (item->is(Type::IfcCsgPrimitive3D)) {
        TopoDS_Shape primitive;
        if (item->is(Type::IfcBlock)) {
            BRepPrimAPI_MakeBox box(positive(item, "XLength"), positive(item, "YLength"), positive(item, "ZLength"));
            primitive = built(box, item);
        } else if (item->is(Type::IfcRightCircularCylinder)) {
            BRepPrimAPI_MakeCylinder cylinder(positive(item, "Radius"), positive(item, "Height"));
            primitive = built(cylinder, item);
        } else if (item->is(Type::IfcRightCircularCone)) {
            // The top radius of 0 closes the cone in a point.
            BRepPrimAPI_MakeCone cone(positive(item, "BottomRadius"), 0.0, positive(item, "Height"));
            primitive = built(cone, item);
        } else if (item->is(Type::IfcRectangularPyramid)) {
            const double x = positive(item, "XLength");
            const double y = positive(item, "YLength");
            BRepBuilderAPI_MakePolygon base(gp_Pnt(0, 0, 0), gp_Pnt(x, 0, 0), gp_Pnt(x, y, 0), gp_Pnt(0, y, 0), true);
            if (!base.IsDone())
                fail(item, "The pyramid's base could not be built");
            // A ruled solid from the rectangle to a single point above its middle. For lengths of
            // 4 and 6 and a height of 5 the apex is at (2, 3, 5), and the ruled sides are flat
            // triangles.
            BRepOffsetAPI_ThruSections loft(true, true);
            loft.AddWire(base.Wire());
            loft.AddVertex(BRepBuilderAPI_MakeVertex(gp_Pnt(x / 2.0, y / 2.0, positive(item, "Height"))).Vertex());
            primitive = built(loft, item);
        } else if (item->is(Type::IfcSphere)) {
            BRepPrimAPI_MakeSphere sphere(positive(item, "Radius"));
            primitive = built(sphere, item);
        } else {
            fail(item, "Unsupported primitive " + item->typeName());
        }
        return transformed(primitive, gp_GTrsf(placement(item->getEntity("Position"))));
    }
    fail(item, "Unsupported representation item " + item->typeName());
}

// Builds the half-space as a solid for the booleans. The unbounded kind is infinite; the one with
// a polygonal boundary is cut down to a finite prism.
TopoDS_Shape Kernel::halfSpace(const IfcEntity* item)
{
    const IfcEntity* surface = item->getEntity("BaseSurface");
    if (!surface->is(Type::IfcPlane))
        fail(item, "Only planes bound half-spaces");
    const gp_Ax3 plane = gp_Ax3().Transformed(placement(surface->getEntity("Position")));
    // The agreement flag says the plane's normal points away from the material.
    const gp_Vec normal(plane.Direction());
    // MakeHalfSpace keeps the side that holds this point, so it is set one unit off the plane into
    // the material, the same side that cutPlane's normal points to.
    const gp_Pnt inside = plane.Location().Translated(item->getBool("AgreementFlag") ? -normal : normal);
    BRepBuilderAPI_MakeFace face{gp_Pln(plane)};
    if (!face.IsDone())
        fail(item, "The half-space's plane could not be built");
    BRepPrimAPI_MakeHalfSpace half(face.Face(), inside);
    if (!half.IsDone())
        fail(item, "The half-space could not be built");
    if (!item->is(Type::IfcPolygonalBoundedHalfSpace))
        return half.Solid();
    // Bounded by a prism of the boundary along the position's z axis, long enough for any model.
    const double reach = 1000.0 / lengthUnit_;
    const TopoDS_Face base = planarFace(gp_Pln(gp_Pnt(), gp_Dir(0, 0, 1)), wire(item->getEntity("PolygonalBoundary")), {});
    if (base.IsNull())
        fail(item, "The half-space's boundary bounds no face");
    // The base is lowered by reach and extruded by twice as much, so the prism reaches equally far
    // to both sides of the boundary's plane. In a file in millimetres it runs from -1000000 to
    // 1000000.
    gp_Trsf down;
    down.SetTranslation(gp_Vec(0, 0, -reach));
    BRepPrimAPI_MakePrism prism(transformed(base, gp_GTrsf(down)), gp_Vec(0, 0, 2.0 * reach));
    if (!prism.IsDone())
        fail(item, "The half-space's boundary could not be extruded");
    const TopoDS_Shape bounds = transformed(prism.Shape(), gp_GTrsf(placement(item->getEntity("Position"))));
    BRepAlgoAPI_Common common(half.Solid(), bounds);
    if (!common.IsDone() || common.HasErrors())
        fail(item, "The half-space could not be bounded");
    return common.Shape();
}

// A face that yields nothing is reported and left out, and the rest are still sewn. If no face
// remains, sewn throws.
TopoDS_Shape Kernel::faces(const std::vector<IfcEntity*>& faces, bool makeSolids)
{
    std::vector<TopoDS_Shape> built;
    for (const IfcEntity* face : faces) {
        const std::vector<TopoDS_Face> made = polygonFaces(faceLoops(face), tolerance_);
        if (made.empty())
            Logger::message(Logger::Warning, "Degenerate face left out", face);
        built.insert(built.end(), made.begin(), made.end());
    }
    return sewn(built, makeSolids);
}

// Builds a key from the faces' coordinates, so items with the same geometry get the same key even
// when they are separate entities. An empty key means the item is of another kind or could not be
// read.
std::string Kernel::facesKey(const IfcEntity* item)
{
    std::string key;
    std::vector<IfcEntity*> faces;
    try {
        if (item->is(Type::IfcFacetedBrep) && !item->is(Type::IfcFacetedBrepWithVoids)) {
            // The leading word keeps the kinds apart: the faces of a brep are always made into
            // solids, those of a surface model only when the settings ask for it.
            key = "brep";
            faces = item->getEntity("Outer")->getEntities("CfsFaces");
        } else if (item->is(Type::IfcShellBasedSurfaceModel)
            || item->is(Type::IfcFaceBasedSurfaceModel)) {
            key = "surface model";
            for (const IfcEntity* set : item->getEntities(
                     item->is(Type::IfcShellBasedSurfaceModel) ? "SbsmBoundary" : "FbsmFaces")) {
                for (IfcEntity* face : set->getEntities("CfsFaces"))
                    faces.push_back(face);
            }
        } else {
            return {};
        }
        for (const IfcEntity* face : faces) {
            key += 'f';
            for (const std::vector<gp_Pnt>& loop : faceLoops(face)) {
                key += 'l';
                for (const gp_Pnt& p : loop) {
                    const double xyz[3] = {p.X(), p.Y(), p.Z()};
                    // The doubles go in byte by byte, which makes equal keys mean exactly equal
                    // coordinates, with no tolerance. The string holds zero bytes and must be
                    // handled with its length, not as C text.
                    key.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
                }
            }
        }
    } catch (const IfcParse::IfcException&) {
        return {};
    }
    return key;
}

// Meshes a brep from its polygons without sewing them into a shape first. One with voids is left
// out, as its cavities have to be cut.
std::shared_ptr<const ItemMesh> Kernel::facetedBrepMesh(const IfcEntity* item)
{
    if (!item->is(Type::IfcFacetedBrep) || item->is(Type::IfcFacetedBrepWithVoids))
        return nullptr;
    // Anything this does not take, or cannot read, the shape's conversion takes and reports.
    try {
        std::vector<PolyhedronFace> polyhedron;
        // A loop that is not a polygon throws inside faceLoops, which ends in null here like any
        // other refusal.
        for (const IfcEntity* face : item->getEntity("Outer")->getEntities("CfsFaces"))
            polyhedron.push_back(faceLoops(face));
        auto mesh = std::make_shared<ItemMesh>();
        size_t parts = 0;
        if (polyhedronMesh(polyhedron, tolerance_, *mesh, parts)) {
            // As the sewn shape's solids say it.
            if (parts > 1)
                Logger::message(Logger::Warning, "Multiple components in IfcConnectedFaceSet");
            return mesh;
        }
    } catch (const IfcParse::IfcException&) {
    } catch (const Standard_Failure&) {
    }
    return nullptr;
}

// Takes the triangles as the file lists them, without building faces. It accepts closed sets
// alone; an open or unmarked one goes to the shape conversion.
std::shared_ptr<const ItemMesh> Kernel::faceSetMesh(const IfcEntity* item)
{
    if (!item->is(Type::IfcTriangulatedFaceSet))
        return nullptr;
    // Anything this does not take, or cannot read, the shape's conversion takes and reports.
    try {
        if (!item->isSet("Closed") || !item->getBool("Closed"))
            return nullptr;
        const std::vector<gp_Pnt> points = pointList(item->getEntity("Coordinates"));
        std::vector<int> pn;
        if (item->isSet("PnIndex"))
            pn = indices(item->get("PnIndex"), points.size(), item);
        // With a PnIndex, the triangles count positions in that list and not in the points, so the
        // list's length is the limit for their indices. For a PnIndex of (5, 3, 8), corner 2 leads
        // to point 3, which is points[2].
        const size_t count = pn.empty() ? points.size() : pn.size();
        auto mesh = std::make_shared<ItemMesh>();
        mesh->points.reserve(count * 3);
        for (size_t i = 0; i < count; ++i) {
            const gp_Pnt& p = points[pn.empty() ? i : static_cast<size_t>(pn[i])];
            mesh->points.insert(mesh->points.end(), {p.X(), p.Y(), p.Z()});
        }
        // Triangles of no area are left out, as the shapes leave out their faces.
        double volume = 0.0;
        for (const Argument& triangle : item->get("CoordIndex").items()) {
            const std::vector<int> corners = indices(triangle, count, item);
            if (corners.size() != 3)
                return nullptr;
            const gp_XYZ a
                = points[pn.empty() ? size_t(corners[0]) : size_t(pn[size_t(corners[0])])].XYZ();
            const gp_XYZ b
                = points[pn.empty() ? size_t(corners[1]) : size_t(pn[size_t(corners[1])])].XYZ();
            const gp_XYZ c
                = points[pn.empty() ? size_t(corners[2]) : size_t(pn[size_t(corners[2])])].XYZ();
            // The cross product's length is twice the triangle's area. A single triangle not above
            // the squared tolerance, or with NaN in it, gives up the whole mesh and leaves the set
            // to the shape conversion.
            if (!((b - a).Crossed(c - a).Modulus() > tolerance_ * tolerance_))
                return nullptr;
            // Six times the signed volume of the tetrahedron from the origin to the triangle. Over
            // a closed surface the parts outside cancel, and the sum is positive when the
            // triangles face outwards.
            volume += a.Dot(b.Crossed(c));
            mesh->triangles.insert(mesh->triangles.end(), corners.begin(), corners.end());
        }
        if (mesh->triangles.empty())
            return nullptr;
        // A solid facing outwards.
        if (volume < 0.0) {
            // Swapping two corners reverses the triangle. All are turned together, which relies on
            // the file winding them consistently.
            for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
                std::swap(mesh->triangles[t + 1], mesh->triangles[t + 2]);
        }
        return mesh;
    } catch (const IfcParse::IfcException&) {
    } catch (const Standard_Failure&) {
    }
    return nullptr;
}

// Builds a face for each triangle or polygon of the set and sews them. Unlike faceSetMesh it also
// takes polygons, holes and open sets, and it goes on past degenerate faces with a warning.
TopoDS_Shape Kernel::tessellatedFaceSet(const IfcEntity* item)
{
    const std::vector<gp_Pnt> points = pointList(item->getEntity("Coordinates"));
    std::vector<int> pn;
    if (item->isSet("PnIndex")) {
        pn = indices(item->get("PnIndex"), points.size(), item);
    }
    // Takes an index already checked and 0-based, and goes through PnIndex when there is one.
    const auto at = [&](int index) {
        if (pn.empty())
            return points[static_cast<size_t>(index)];
        return points[static_cast<size_t>(pn[static_cast<size_t>(index)])];
    };
    const size_t count = pn.empty() ? points.size() : pn.size();
    const auto loop = [&](const Argument& list) {
        std::vector<gp_Pnt> result;
        for (int i : indices(list, count, item))
            result.push_back(at(i));
        return result;
    };
    std::vector<TopoDS_Shape> built;
    const auto add = [&](const std::vector<std::vector<gp_Pnt>>& loops) {
        const std::vector<TopoDS_Face> made = polygonFaces(loops, tolerance_);
        if (made.empty())
            Logger::message(Logger::Warning, "Degenerate face left out", item);
        built.insert(built.end(), made.begin(), made.end());
    };
    if (item->is(Type::IfcTriangulatedFaceSet)) {
        for (const Argument& triangle : item->get("CoordIndex").items())
            add({loop(triangle)});
    } else if (item->is(Type::IfcPolygonalFaceSet)) {
        for (const IfcEntity* face : item->getEntities("Faces")) {
            // The outer loop comes first and the holes after it, the order polygonFaces expects.
            std::vector<std::vector<gp_Pnt>> loops{loop(face->get("CoordIndex"))};
            if (face->is(Type::IfcIndexedPolygonalFaceWithVoids)) {
                for (const Argument& inner : face->get("InnerCoordIndices").items())
                    loops.push_back(loop(inner));
            }
            add(loops);
        }
    } else {
        fail(item, "Unsupported face set " + item->typeName());
    }
    // A set that does not say whether it is closed counts as open, and is then made into solids
    // only when the settings ask for sewn shells.
    const bool closed = item->isSet("Closed") && item->getBool("Closed");
    return sewn(built, closed || (settings_ & IteratorSettings::SewShells) != 0);
}

// Joins faces along their common edges, into solids on request and otherwise into shells. The
// exceptions carry no entity number, as the faces no longer know where they came from.
TopoDS_Shape Kernel::sewn(const std::vector<TopoDS_Shape>& faces, bool makeSolids)
{
    if (faces.empty())
        throw IfcParse::IfcException("No face could be built");
    if (makeSolids) {
        TopTools_ListOfShape list;
        for (const TopoDS_Shape& f : faces)
            list.Append(f);
        TopoDS_Shape solids;
        if (!create_solid_from_faces(list, solids))
            throw IfcParse::IfcException("The faces could not be sewn into solids");
        return solids;
    }
    BRepBuilderAPI_Sewing sewing(tolerance_);
    for (const TopoDS_Shape& f : faces)
        sewing.Add(f);
    sewing.Perform();
    const TopoDS_Shape sewnShape = sewing.SewedShape();
    if (sewnShape.IsNull())
        throw IfcParse::IfcException("The faces could not be sewn");
    std::vector<TopoDS_Shape> parts;
    // Sewing can answer one shell, several, or a mix with single faces, so the parts are gathered
    // by kind.
    for (TopExp_Explorer shells(sewnShape, TopAbs_SHELL); shells.More(); shells.Next())
        parts.push_back(shells.Current());
    // The third argument skips faces within a shell, which the loop above has already taken;
    // without it they would be added twice.
    for (TopExp_Explorer loose(sewnShape, TopAbs_FACE, TopAbs_SHELL); loose.More(); loose.Next())
        parts.push_back(loose.Current());
    return compoundOf(parts);
}

} // namespace IfcGeom
