/*
 * Turns swept disks and boolean results of an IFC model into OpenCASCADE shapes, and sews loose
 * faces into solids. The two convert methods run their workers, sweptDiskSolid and booleanResult,
 * inside guarded. A boolean converts both operands through booleanOperand, may swap a half-space
 * for a fitted box, and ends in the list overload of boolean_operation, which also fuses an
 * operand made of several shapes. Operands that are loose faces pass through solidFromLooseFaces
 * and the create_solid methods. Shapes keep the model's units; lengthUnit_ enters only where a
 * size is compared with a limit.
 */
#include "kernel.h"

#include "readers.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/logger.h>

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_FixSmallFace.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <limits>
#include <memory>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using IfcParse::Logger;
using namespace readers;

namespace {

constexpr double squareOfEqualArea = 0.886226925452758; // half the side of a square as large as the unit disk
constexpr double smallestInnerRadius = 0.005;           // metres
constexpr double emptyVolume = 1e-9;                    // cubic metres

// The null test has to come first, because the analyzer needs a shape to work on. The second
// argument asks for the geometry to be checked as well as the topology.
bool valid(const TopoDS_Shape& shape)
{
    return !shape.IsNull() && BRepCheck_Analyzer(shape, true).IsValid();
}

// The result is in cubed model units and carries a sign: a solid whose faces are oriented inwards
// gives a negative number.
double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties);
    return properties.Mass();
}

// Both flags of Add are false, so the profile is swept from where it stands, neither moved to the
// path nor turned square to it. Callers must therefore place it at the start of the path, across
// the tangent.
TopoDS_Shape pipe(const TopoDS_Wire& path, const TopoDS_Wire& profile, const IfcEntity* item)
{
    BRepOffsetAPI_MakePipeShell sweep(path);
    sweep.Add(profile, false, false);
    // Where the path has a kink, the gap between the two straight pieces is filled by a rounded
    // corner.
    sweep.SetTransitionMode(BRepBuilderAPI_RoundCorner);
    sweep.Build();
    if (!sweep.IsDone())
        fail(item, "The disk could not be swept along the directrix");
    // MakeSolid closes the swept shell at both ends. It may only be called after a successful
    // Build, which is why IsDone is tested before it.
    sweep.MakeSolid();
    return sweep.Shape();
}

// A square of half side half around the origin of the plane z = 0, mapped into the model.
TopoDS_Wire square(double half, bool inner, const gp_Trsf& toModel, const IfcEntity* item)
{
    // The sign swaps the second and fourth corners and so reverses the winding. With half = 1 the
    // outer square runs (-1,-1), (-1,1), (1,1), (1,-1), and the inner one (-1,-1), (1,-1), (1,1),
    // (-1,1).
    const double turn = inner ? -1.0 : 1.0;
    const gp_Pnt corners[4] = {gp_Pnt(-half, -half, 0), gp_Pnt(-half * turn, half * turn, 0), gp_Pnt(half, half, 0),
                               gp_Pnt(half * turn, -half * turn, 0)};
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& corner : corners)
        polygon.Add(corner.Transformed(toModel));
    polygon.Close();
    if (!polygon.IsDone())
        fail(item, "The square profile could not be built");
    return polygon.Wire();
}

// A single edge over the full circle makes the closed wire. Only the normal is given, so
// OpenCASCADE picks the direction in which the circle starts.
TopoDS_Wire circle(const gp_Pnt& centre, const gp_Dir& normal, double radius, const IfcEntity* item)
{
    const Handle(Geom_Circle) curve = new Geom_Circle(gp_Ax2(centre, normal), radius);
    BRepBuilderAPI_MakeEdge edge(curve);
    if (!edge.IsDone())
        fail(item, "The disk's circle could not be built");
    BRepBuilderAPI_MakeWire wire(edge.Edge());
    if (!wire.IsDone())
        fail(item, "The disk's circle could not be built");
    return wire.Wire();
}

// These kinds are converted through convertItem into a list of placed shapes. IfcManifoldSolidBrep
// is also an IfcSolidModel and would pass isSingleShape too, so booleanOperand has to ask this
// question first.
bool isShapeList(const IfcEntity* item)
{
    return item->is(Type::IfcShellBasedSurfaceModel) || item->is(Type::IfcFaceBasedSurfaceModel)
           || item->is(Type::IfcMappedItem) || item->is(Type::IfcManifoldSolidBrep) || item->is(Type::IfcGeometricSet);
}

bool isSingleShape(const IfcEntity* item)
{
    return item->is(Type::IfcSolidModel) || item->is(Type::IfcCsgPrimitive3D) || item->is(Type::IfcHalfSpaceSolid)
           || item->is(Type::IfcBooleanResult) || item->is(Type::IfcConnectedFaceSet)
           || item->is(Type::IfcTessellatedFaceSet);
}

// Faces held by a compound, without a shell or a solid.
bool looseFaces(const TopoDS_Shape& shape)
{
    // The explorer also visits the shape it is given, so a compound passed in directly counts,
    // while a bare face is turned down for want of a compound.
    return TopExp_Explorer(shape, TopAbs_COMPOUND).More() && TopExp_Explorer(shape, TopAbs_FACE).More()
           && !TopExp_Explorer(shape, TopAbs_SHELL).More() && !TopExp_Explorer(shape, TopAbs_SOLID).More();
}

// The half-space's material over the extent of the shape: a box on the material side of the
// half-space's plane that reaches past the shape, and the depth to which the shape reaches into
// the material. False when the half-space is not bounded by a single plane or the shape is empty.
bool fittedHalfSpace(const TopoDS_Shape& shape, const TopoDS_Shape& halfSpace, TopoDS_Shape& box, double& depth)
{
    TopExp_Explorer faces(halfSpace, TopAbs_FACE);
    if (!faces.More())
        return false;
    const TopoDS_Face face = TopoDS::Face(faces.Current());
    faces.Next();
    if (faces.More())
        return false;
    // The downcast gives a null handle for a surface that is not a Geom_Plane; this is tested
    // below together with the empty bounds.
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
    Bnd_Box bounds;
    BRepBndLib::Add(shape, bounds);
    if (plane.IsNull() || bounds.IsVoid())
        return false;
    // The face's normal, as the half-space holds it, points out of the material.
    const gp_Ax3 position = plane->Position();
    // The cross product is the normal of the plane's own parametrisation, even with left-handed
    // axes, where the main direction points the other way. On a face that is not reversed this is
    // the outward normal, so it is turned round.
    gp_Dir inwards = position.XDirection().Crossed(position.YDirection());
    if (face.Orientation() != TopAbs_REVERSED)
        inwards.Reverse();
    const gp_Ax3 frame(position.Location(), inwards);
    // low[2] starts at zero so that the extent along inwards is counted from the plane. A shape
    // lying 2 to 5 units inside the material gives low[2] = 0 and high[2] = 5.
    double low[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0.0};
    double high[3] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
                      std::numeric_limits<double>::lowest()};
    const gp_Pnt corners[2] = {bounds.CornerMin(), bounds.CornerMax()};
    // The three bits of i choose the minimum or maximum for X, Y and Z, which visits the eight
    // corners of the bounding box. For i = 5 (binary 101) these are maximum X, minimum Y and
    // maximum Z.
    for (int i = 0; i < 8; ++i) {
        const gp_Vec offset(frame.Location(), gp_Pnt(corners[i & 1].X(), corners[(i >> 1) & 1].Y(), corners[(i >> 2) & 1].Z()));
        const double along[3] = {offset.Dot(gp_Vec(frame.XDirection())), offset.Dot(gp_Vec(frame.YDirection())),
                                 offset.Dot(gp_Vec(inwards))};
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], along[k]);
            high[k] = std::max(high[k], along[k]);
        }
    }
    depth = high[2];
    // The shape does not reach past the plane, so box stays unset although the answer is true. The
    // caller has to look at depth before it uses box.
    if (depth <= 0.0)
        return true;
    // The margin keeps the sides and the far end of the box clear of the shape, so that only the
    // face on the plane can cut it. Extents of 4, 2 and 3 with a depth of 3 give a margin of 1.4
    // and a box of 6.8 by 4.8 by 4.4.
    const double margin = 1.0 + 0.1 * std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    const gp_Pnt origin = frame.Location().Translated(gp_Vec(frame.XDirection()) * (low[0] - margin)
                                                      + gp_Vec(frame.YDirection()) * (low[1] - margin));
    // The box grows from origin along the positive axes. Its base lies exactly in the half-space's
    // plane, so the margin is added to the depth once, but to the width and length on both sides.
    BRepPrimAPI_MakeBox fitted(gp_Ax2(origin, inwards, frame.XDirection()), high[0] - low[0] + 2.0 * margin,
                               high[1] - low[1] + 2.0 * margin, depth + margin);
    fitted.Build();
    if (!fitted.IsDone())
        return false;
    box = fitted.Shape();
    return true;
}

} // namespace

bool Kernel::convertSweptDiskSolid(const IfcEntity* item, TopoDS_Shape& result)
{
    bool converted = false;
    // The lambda's own answer travels through converted. It is read only after guarded has
    // returned true, so the order of the two operands matters.
    return guarded(item, [&] { converted = sweptDiskSolid(item, result); }) && converted;
}

bool Kernel::sweptDiskSolid(const IfcEntity* item, TopoDS_Shape& result)
{
    const double radius = item->getDouble("Radius");
    bool hollow = item->isSet("InnerRadius");
    const double innerRadius = hollow ? item->getDouble("InnerRadius") : 0.0;
    // The limit is in metres, so the radius is scaled first. An InnerRadius of 4 in a millimetre
    // model is 0.004 m, below 0.005, and the disk is swept without a void.
    if (hollow && innerRadius * lengthUnit_ < smallestInnerRadius) {
        Logger::message(Logger::Warning, "Skipped inner radius < 0.005m:", item);
        hollow = false;
    }
    TopoDS_Wire path;
    if (!convertWire(item->getEntity("Directrix"), path))
        return false;
    BRepAdaptor_CompCurve curve(path);
    gp_Pnt start;
    gp_Vec tangent;
    curve.D1(curve.FirstParameter(), start, tangent);
    // gp_Dir throws on a vector without length, so a path with no tangent at its start gets no
    // further than this.
    const gp_Dir along(tangent);
    TopoDS_Wire outer;
    TopoDS_Wire inner;
    if (sweptDiskSolidMode_) {
        Logger::message(Logger::Notice, "IfcSweptDiskSolid simplified.", item);
        gp_Trsf toModel;
        // SetTransformation maps model coordinates into the frame at the start of the path. The
        // inverse is needed here: it takes the origin to start and the z axis to the tangent.
        toModel.SetTransformation(gp_Ax3(start, along));
        toModel.Invert();
        // The factor keeps the cross-section area of the disk. A radius of 0.1 gives a half side
        // of 0.0886 and an area of about 0.0314, the same as the circle's.
        outer = square(radius * squareOfEqualArea, false, toModel, item);
        if (hollow)
            inner = square(innerRadius * squareOfEqualArea, true, toModel, item);
    } else {
        outer = circle(start, along, radius, item);
        // InnerRadius has already passed the limit of 0.005 m here, so this drops the void only
        // when precision_ is coarser than that.
        if (hollow && precision_ > innerRadius * lengthUnit_)
            hollow = false;
        if (hollow)
            inner = circle(start, along, innerRadius, item);
    }
    // The full sweep is stored before the void is cut, so it remains as the result if the cut
    // fails or cannot be healed into a valid shape.
    result = pipe(path, outer, item);
    if (!hollow)
        return true;
    BRepAlgoAPI_Cut cut(result, pipe(path, inner, item));
    if (cut.IsDone() && !cut.HasErrors()) {
        ShapeFix_Shape fix(cut.Shape());
        fix.Perform();
        if (valid(fix.Shape())) {
            result = fix.Shape();
            return true;
        }
    }
    Logger::message(Logger::Warning, "Failed to subtract inner radius void for:", item);
    return true;
}

// Operation 0 intersects, 1 fuses and 2 subtracts the tools from a; other numbers return false. A
// negative fuzzy value stands for precision(). The result is written only on success, and callers
// rely on that when they fall back to another shape.
bool Kernel::boolean_operation(const TopoDS_Shape& a, const TopTools_ListOfShape& tools, int operation,
                               TopoDS_Shape& result, double fuzzy)
{
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> algorithm;
    switch (operation) {
    case 0: algorithm = std::make_unique<BRepAlgoAPI_Common>(); break;
    case 1: algorithm = std::make_unique<BRepAlgoAPI_Fuse>(); break;
    case 2: algorithm = std::make_unique<BRepAlgoAPI_Cut>(); break;
    default: return false;
    }
    if (fuzzy < 0.0)
        fuzzy = precision();
    TopTools_ListOfShape arguments;
    arguments.Append(a);
    algorithm->SetArguments(arguments);
    algorithm->SetTools(tools);
    algorithm->SetFuzzyValue(fuzzy);
    bool done = false;
    try {
        algorithm->Build();
        done = algorithm->IsDone() && !algorithm->HasErrors();
    } catch (...) {
        Logger::message(Logger::Error, "CAUGHT EXCEPTION ON BOOLEAN OPERATION");
    }
    // A result without warnings needs neither checking nor healing.
    const bool clean = done && !algorithm->HasWarnings();
    // When Build has thrown, done is still false and the algorithm's shape is not asked for. A
    // result with warnings must pass the validity check before it is accepted.
    if (!done || !(clean || valid(algorithm->Shape())))
        return false;
    result = algorithm->Shape();
    if (clean)
        return true;
    // Healing is optional here: result already holds the accepted shape and is replaced only once
    // Perform has finished, so an exception leaves it unhealed.
    try {
        ShapeFix_Shape fix(result);
        fix.SetPrecision(precision());
        fix.Perform();
        result = fix.Shape();
    } catch (...) {
        Logger::message(Logger::Warning, "Shape healing failed on boolean result");
    }
    return true;
}

bool Kernel::boolean_operation(const TopoDS_Shape& a, const TopoDS_Shape& tool, int operation, TopoDS_Shape& result,
                               double fuzzy)
{
    TopTools_ListOfShape tools;
    tools.Append(tool);
    return boolean_operation(a, tools, operation, result, fuzzy);
}

// Converts one operand into a single shape. The flag first only affects log messages, while
// halfSpace switches off the sewing of loose faces and the volume check.
bool Kernel::booleanOperand(const IfcEntity* operand, bool first, bool halfSpace, TopoDS_Shape& result)
{
    const MeshItems shapesOnly(*this, false);
    if (isShapeList(operand)) {
        Logger::message(Logger::Notice, std::string(first ? "Operand1" : "Operand2") + " is ST_SHAPELIST, convert ...",
                        operand);
        ShapeItems items;
        if (!convertItem(operand, items) || items.empty())
            return false;
        // One shape of all items, fused.
        TopTools_ListOfShape rest;
        for (size_t i = 1; i < items.size(); ++i)
            rest.Append(transformed(items[i].shape, items[i].placement));
        // Each item carries its own placement, which must be applied before fusing. The first item
        // is the argument and the others are the tools; with one item no boolean runs.
        result = transformed(items.front().shape, items.front().placement);
        // The argument is a copy, because the method takes both a and result by reference and they
        // would otherwise name the same object.
        if (!rest.IsEmpty() && !boolean_operation(TopoDS_Shape(result), rest, 1, result))
            return false;
    } else if (isSingleShape(operand)) {
        if (first)
            Logger::message(Logger::Notice, "Operand1 is ST_SHAPE, convert ...", operand);
        if (!convertShape(operand, result))
            return false;
        if (!halfSpace)
            result = solidFromLooseFaces(result);
    } else {
        Logger::message(Logger::Error, "Invalid representation item for boolean operation", operand);
        return false;
    }
    // The cube of lengthUnit_ turns the volume into cubic metres. In a millimetre model a volume
    // of 0.5 becomes 5e-10, below 1e-9, and is logged; the operand is still used.
    if (!halfSpace && volumeOf(result) * lengthUnit_ * lengthUnit_ * lengthUnit_ <= emptyVolume)
        Logger::message(Logger::Warning, "Empty solid for:", operand);
    return true;
}

bool Kernel::convertBooleanResult(const IfcEntity* item, TopoDS_Shape& result)
{
    bool converted = false;
    return guarded(item, [&] { converted = booleanResult(item, result); }) && converted;
}

bool Kernel::booleanResult(const IfcEntity* item, TopoDS_Shape& result)
{
    Logger::message(Logger::Notice, "Convert IfcBooleanResult ...", item);
    const IfcEntity* first = item->getEntity("FirstOperand");
    const IfcEntity* second = item->getEntity("SecondOperand");
    const bool halfSpace = second->is(Type::IfcHalfSpaceSolid);
    // A polygonal half-space is also limited by its boundary, which a box fitted to the plane
    // alone would lose, so it keeps its own shape.
    const bool fit = halfSpace && !second->is(Type::IfcPolygonalBoundedHalfSpace);
    TopoDS_Shape a;
    if (!booleanOperand(first, true, false, a))
        return false;
    TopoDS_Shape b;
    // Without a usable second operand the first one stands as the result, and the item counts as
    // converted.
    if (!booleanOperand(second, false, halfSpace, b)) {
        result = a;
        Logger::message(Logger::Error, "Failed to convert SecondOperand of:", item);
        return true;
    }
    TopoDS_Shape box;
    double depth = 0.0;
    if (fit && fittedHalfSpace(a, b, box, depth)) {
        // This test must come before box is used, since a depth of zero or less comes back without
        // a box.
        if (precision() > depth) {
            Logger::message(Logger::Warning, "Subtraction yields unchanged volume:", item);
            result = a;
            return true;
        }
        b = box;
    }
    const std::string op = item->getEnum("Operator");
    int operation = 0;
    if (op == "UNION")
        operation = 1;
    else if (op == "DIFFERENCE")
        operation = 2;
    else if (op != "INTERSECTION")
        fail(item, "Unknown boolean operator " + op);
    // Half-spaces get ten times the usual fuzzy value, for example 1e-4 with a precision of 1e-5;
    // -1 selects the default.
    const bool done = boolean_operation(a, b, operation, result, halfSpace ? 10.0 * precision() : -1.0);
    Logger::message(Logger::Notice, std::string("boolean_operation() finished with result: ") + (done ? "true" : "false"));
    if (operation != 2)
        return done;
    // A failed subtraction keeps the first operand and still reports success, whereas a failed
    // union or intersection is handed to the caller as false.
    if (!done) {
        Logger::message(Logger::Error, "Failed to process subtraction:", item);
        result = a;
    }
    return true;
}

// Gives the shape back unchanged unless it consists of loose faces that can be sewn. The sewn
// solid is built in its own variable, because a failed attempt may leave a rejected shape there.
TopoDS_Shape Kernel::solidFromLooseFaces(const TopoDS_Shape& shape)
{
    TopoDS_Shape solid;
    if (!looseFaces(shape) || !create_solid_from_compound(shape, solid))
        return shape;
    ShapeFix_ShapeTolerance().SetTolerance(solid, precision());
    return solid;
}

bool Kernel::create_solid_from_compound(const TopoDS_Shape& compound, TopoDS_Shape& result)
{
    Logger::message(Logger::Notice, "Create solid from compound ...");
    TopTools_ListOfShape faces;
    for (TopExp_Explorer face(compound, TopAbs_FACE); face.More(); face.Next())
        faces.Append(face.Current());
    return !faces.IsEmpty() && create_solid_from_faces(faces, result);
}

// Sews the faces, drops tiny ones and makes a solid of each resulting shell. On false, result may
// already hold the shape that was turned down.
bool Kernel::create_solid_from_faces(const TopTools_ListOfShape& faces, TopoDS_Shape& result)
{
    Logger::message(Logger::Notice, "Create solid from faces ...");
    BRepBuilderAPI_Sewing sewing(1e-6, true, true, true, false);
    // The three setters replace the tolerance given to the constructor. Equal minimum and maximum
    // pin the sewing to tolerance_.
    sewing.SetTolerance(tolerance_);
    sewing.SetMinTolerance(tolerance_);
    sewing.SetMaxTolerance(tolerance_);
    for (const TopoDS_Shape& face : faces)
        sewing.Add(face);
    bool good = false;
    try {
        sewing.Perform();
        result = sewing.SewedShape();
        ShapeFix_FixSmallFace fix;
        fix.Init(result);
        fix.Perform();
        result = fix.FixShape();
        // Requiring a shell here guarantees that the loop below runs at least once and combined is
        // not null.
        good = valid(result) && TopExp_Explorer(result, TopAbs_SHELL).More();
    } catch (...) {
        Logger::message(Logger::Warning, "Sewed shape is NULL!");
    }
    if (!good) {
        Logger::message(Logger::Warning, "Failed to sew faceset");
        return false;
    }
    TopoDS_Shape combined;
    int components = 0;
    BRep_Builder builder;
    for (TopExp_Explorer shells(result, TopAbs_SHELL); shells.More(); shells.Next()) {
        // The shell itself stands in as the component if no solid can be made from it.
        TopoDS_Shape component = shells.Current();
        try {
            ShapeFix_Solid fix;
            const TopoDS_Solid solid = fix.SolidFromShell(TopoDS::Shell(shells.Current()));
            if (!solid.IsNull()) {
                component = solid;
                try {
                    BRepClass3d_SolidClassifier classifier(solid);
                    classifier.PerformInfinitePoint(precision());
                    // A point at infinity that is classified as inside means the solid is inside
                    // out, so its orientation is flipped.
                    if (classifier.State() == TopAbs_IN)
                        component.Reverse();
                } catch (...) {
                    Logger::message(Logger::Error, "Caught exception: BRepClass3d_SolidClassifier, create_solid_from_faces()");
                }
            }
        } catch (...) {
            Logger::message(Logger::Error, "Caught exception: TopoDS_Solid.SolidFromShell, create_solid_from_faces()");
        }
        // The second component turns combined into a compound. With three shells, the first is
        // stored as it is, the second causes the wrapping and the one warning, and the third is
        // simply added.
        if (components == 1) {
            if (combined.ShapeType() != TopAbs_COMPOUND) {
                TopoDS_Compound compound;
                builder.MakeCompound(compound);
                builder.Add(compound, combined);
                combined = compound;
            }
            Logger::message(Logger::Warning, "Multiple components in IfcConnectedFaceSet");
        }
        if (components == 0)
            combined = component;
        else
            builder.Add(combined, component);
        ++components;
    }
    result = combined;
    return true;
}

} // namespace IfcGeom
