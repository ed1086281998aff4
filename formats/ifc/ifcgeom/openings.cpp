/*
 * Cuts the openings of a product, such as holes in a wall, out of the product's geometry. Two
 * paths use OpenCascade boolean cuts on shapes: one takes the openings away one after another and
 * keeps what it can, the other takes all of them away in a single cut per item and gives up at the
 * first failure. Two more paths read boxes or convex prisms straight from the entities and cut
 * meshes without a boolean operation, answering false for anything they do not take. All four work
 * in the product's coordinates, so each opening is first moved by the inverse of the product's
 * placement times its own. The mesh paths fill their result at the very end, so a false from them
 * leaves it untouched.
 */
#include "kernel.h"

#include "readers.h"
#include "triangulation.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/logger.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_CompSolid.hxx>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using IfcParse::Logger;
using namespace readers;

namespace {

// The null test comes first because the analyzer has to be given a shape; the true asks it to
// check the geometry as well as the topology.
bool valid(const TopoDS_Shape& shape)
{
    return !shape.IsNull() && BRepCheck_Analyzer(shape, true).IsValid();
}

// Bakes the placement into the shape, so whoever pushes the result gives it an identity placement.
// A non-uniform scale is reported and still applied.
TopoDS_Shape placedItem(const ShapeItem& item, const char* nonUniformWarning, const IfcEntity* product)
{
    if (!isUniform(item.placement))
        Logger::message(Logger::Warning, nonUniformWarning, product);
    return transformed(item.shape, item.placement);
}

// One cut, answered as done or not, and clean when OpenCascade reported no warning either (its
// result then needs neither healing nor checking); what OpenCascade throws is logged against the
// product.
bool cut(const TopoDS_Shape& shape, const TopTools_ListOfShape& tools, double fuzzy, const IfcEntity* product,
         TopoDS_Shape& result, bool& clean)
{
    // Reset before anything can fail, so that every way out with false also leaves clean false.
    clean = false;
    try {
        TopTools_ListOfShape arguments;
        arguments.Append(shape);
        BRepAlgoAPI_Cut operation;
        operation.SetArguments(arguments);
        operation.SetTools(tools);
        // The fuzzy value widens the tolerance of the operation, so that faces lying nearly on
        // each other count as touching and leave no thin sliver between them.
        operation.SetFuzzyValue(fuzzy);
        operation.Build();
        if (!operation.IsDone() || operation.HasErrors())
            return false;
        // Written after the error test, so a failed operation leaves the caller's result as it
        // was.
        result = operation.Shape();
        clean = !operation.HasWarnings();
        return true;
    } catch (const Standard_Failure&) {
        Logger::message(Logger::Error, "Caught exception: Error processing openings for:", product);
    }
    return false;
}

// The same cut with a single tool, wrapped into the list that the other overload takes.
bool cut(const TopoDS_Shape& shape, const TopoDS_Shape& tool, double fuzzy, const IfcEntity* product,
         TopoDS_Shape& result, bool& clean)
{
    TopTools_ListOfShape tools;
    tools.Append(tool);
    return cut(shape, tools, fuzzy, product, result, clean);
}

// The box of a shape from its geometry, grown by the gap: a cut by a tool whose box does not
// meet the shape's leaves the shape as it stands.
Bnd_Box grownBox(const TopoDS_Shape& shape, double gap)
{
    Bnd_Box box;
    // The false keeps an existing triangulation out of the reckoning: its flat facets can lie
    // inside a curved surface and make the box too small, and a tool that does meet the shape
    // would then be skipped.
    BRepBndLib::Add(shape, box, false);
    box.Enlarge(gap);
    return box;
}

} // namespace

// Gives the shapes of the openings with placements that lead into the product's coordinates. An
// opening that cannot be read or has no body is passed over and the others are still taken, so an
// empty answer means there is nothing to cut. With the product at x = 5 and an opening at x = 7,
// the opening comes out at -5 + 7 = 2.
ShapeItems Kernel::openingShapes(const std::vector<IfcEntity*>& openings, const gp_Trsf& productPlacement)
{
    // A named object, so it lives until the function returns and spans every conversion below. The
    // cuts that use these items read their shape and not a mesh.
    const MeshItems shapesOnly(*this, false);
    ShapeItems shapes;
    const gp_Trsf toProduct = productPlacement.Inverted();
    for (const IfcEntity* relation : openings) {
        const IfcEntity* opening = nullptr;
        try {
            opening = relation->getEntity("RelatedOpeningElement");
        } catch (...) {
            Logger::message(Logger::Error, "Failed to get related opening.");
            continue;
        }
        // An opening is cut by its body alone: its 'Box' or 'Axis' would cut a round hole square.
        const IfcEntity* body = opening->is(Type::IfcOpeningElement) ? bodyRepresentation(opening) : nullptr;
        if (!body)
            continue;
        gp_Trsf placement;
        try {
            if (const IfcEntity* objectPlacement = optionalEntity(opening, "ObjectPlacement"))
                placement = this->placement(objectPlacement);
        } catch (...) {
            Logger::message(Logger::Error, "Failed to convert ObjectPlacement for opening");
            // Falls back to the identity, so the opening is still taken, as if it stood at the
            // origin.
            placement = gp_Trsf();
        }
        const gp_GTrsf relative(toProduct * placement);
        // The conversion appends to the list shared by all openings; from this index on the items
        // belong to the present opening, and moving earlier ones again would misplace them.
        const size_t first = shapes.size();
        convertRepresentation(body, shapes);
        for (size_t i = first; i < shapes.size(); ++i)
            shapes[i].placement = relative.Multiplied(shapes[i].placement);
    }
    return shapes;
}

// Cuts each item by one opening after another, each cut starting from the result of the last. A
// cut that fails or gives an invalid shape is logged and dropped, and the shape from before it
// goes on to the next opening. The answer is therefore true even when some cuts failed; false
// means that there were no openings to cut, with result untouched.
bool Kernel::convert_openings(const IfcEntity* product, const std::vector<IfcEntity*>& openings, const ShapeItems& items,
                              const gp_Trsf& productPlacement, ShapeItems& result)
{
    const ShapeItems tools = openingShapes(openings, productPlacement);
    if (tools.empty())
        return false;
    // Ten times the fuzzy value of the cuts, so that a tool which touches the item within that
    // tolerance is not sorted out by its box.
    const double gap = 10.0 * precision();
    std::vector<TopoDS_Shape> placedTools;
    std::vector<Bnd_Box> toolBoxes;
    for (const ShapeItem& tool : tools) {
        // The style is null because a tool is taken away and nothing of it is drawn.
        const ShapeItem opening{solidFromLooseFaces(tool.shape), tool.placement, nullptr};
        placedTools.push_back(placedItem(opening, "Applying non uniform transformation to opening of:", product));
        toolBoxes.push_back(grownBox(placedTools.back(), gap));
    }
    for (const ShapeItem& item : items) {
        ShapeItem placed{solidFromLooseFaces(item.shape), item.placement, item.style};
        TopoDS_Shape shape = placedItem(placed, "Applying non uniform transformation to:", product);
        // The cuts only take away: the box of the item as it came bounds every result.
        const Bnd_Box bounds = grownBox(shape, gap);
        for (size_t t = 0; t < placedTools.size(); ++t) {
            // Saves a boolean operation for each opening that lies clear of this item, which
            // matters for a product of many items and many openings.
            if (bounds.IsOut(toolBoxes[t]))
                continue;
            const TopoDS_Shape& o = placedTools[t];
            // A compsolid is cut solid by solid and put together again from the pieces, so one
            // failing solid does not undo the cut of its neighbours.
            if (shape.ShapeType() == TopAbs_COMPSOLID) {
                TopoDS_CompSolid remaining;
                BRep_Builder builder;
                builder.MakeCompSolid(remaining);
                for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
                    TopoDS_Shape cutSolid;
                    bool clean = false;
                    const bool done = cut(solid.Current(), o, precision(), product, cutSolid, clean);
                    // A clean result skips the check, which is costly; with warnings, the result
                    // has to pass it.
                    const bool good = done && (clean || valid(cutSolid));
                    if (done && !good)
                        Logger::message(Logger::Error, "Shape not valid after opening substraction:", product);
                    // Tells whether the cut gave at least one solid. A solid split in two by the
                    // opening adds both halves.
                    bool any = false;
                    if (good) {
                        for (TopExp_Explorer part(cutSolid, TopAbs_SOLID); part.More(); part.Next(), any = true)
                            builder.Add(remaining, part.Current());
                    }
                    // Reached when the cut failed, was invalid or left no solid. The solid from
                    // before the cut goes back in, so each solid of the compsolid is represented
                    // in the new one.
                    if (!any) {
                        builder.Add(remaining, solid.Current());
                        Logger::message(Logger::Error, "convert_openings: Failed to process subtraction:", product);
                    }
                }
                shape = remaining;
                continue;
            }
            TopoDS_Shape cutShape;
            bool clean = false;
            // On failure the item keeps its present shape and the next opening is still tried.
            if (!cut(shape, o, precision(), product, cutShape, clean)) {
                Logger::message(Logger::Error, "convert_openings: Failed to process subtraction:", product);
                continue;
            }
            if (clean) {
                shape = cutShape;
                continue;
            }
            try {
                // Healing runs for results that came with warnings. Should it throw, cutShape is
                // still what the cut returned, since it is assigned last, and the validity check
                // below decides on that.
                ShapeFix_Shape fix(cutShape);
                fix.Perform();
                cutShape = fix.Shape();
            } catch (...) {
                Logger::message(Logger::Warning, "Shape healing failed on opening subtraction result", product);
            }
            if (valid(cutShape))
                shape = cutShape;
            else
                Logger::message(Logger::Error, "convert_openings: Invalid result from subtraction:", product);
        }
        // The identity placement goes with a shape that already has its placement baked in;
        // passing item.placement here would apply it twice.
        result.push_back({shape, gp_GTrsf(), item.style});
    }
    return true;
}

// Hands all openings near an item to one boolean operation, which does the work of many cuts at
// once but succeeds or fails as a whole. A single failing item ends it with false. Items finished
// before that one have already been pushed, so result counts only when the answer is true.
bool Kernel::convert_openings_fast(const IfcEntity* product, const std::vector<IfcEntity*>& openings,
                                   const ShapeItems& items, const gp_Trsf& productPlacement, ShapeItems& result)
{
    std::vector<TopoDS_Shape> placedTools;
    for (const ShapeItem& tool : openingShapes(openings, productPlacement))
        placedTools.push_back(transformed(tool.shape, tool.placement));
    if (placedTools.empty())
        return false;
    const double gap = 10.0 * precision();
    std::vector<Bnd_Box> toolBoxes;
    for (const TopoDS_Shape& tool : placedTools)
        toolBoxes.push_back(grownBox(tool, gap));
    for (const ShapeItem& item : items) {
        const ShapeItem placed{solidFromLooseFaces(item.shape), item.placement, item.style};
        const TopoDS_Shape shape = placedItem(placed, "Applying non uniform transformation to:", product);
        const Bnd_Box bounds = grownBox(shape, gap);
        // Holds just the tools whose boxes meet this item: of twenty openings, three near the item
        // make one cut with three tools.
        TopTools_ListOfShape tools;
        for (size_t t = 0; t < placedTools.size(); ++t) {
            if (!bounds.IsOut(toolBoxes[t]))
                tools.Append(placedTools[t]);
        }
        // No opening comes near, so the item passes through uncut, with its placement baked in
        // like that of the others.
        if (tools.IsEmpty()) {
            result.push_back({shape, gp_GTrsf(), item.style});
            continue;
        }
        TopoDS_Shape cutShape;
        bool clean = false;
        // Unlike the one-by-one path, a result with warnings is not healed here: it is valid as it
        // stands or the whole attempt ends.
        if (!cut(shape, tools, precision(), product, cutShape, clean) || !(clean || valid(cutShape))) {
            Logger::message(Logger::Warning, "Subtracting combined openings compound failed:", product);
            return false;
        }
        result.push_back({cutShape, gp_GTrsf(), item.style});
    }
    return true;
}

} // namespace IfcGeom

namespace IfcGeom {

namespace {

// Whether the linear part of the rigid transformation only swaps and turns axes.
bool permutesAxes(const gp_Trsf& transformation)
{
    // The vectorial part includes the scale, so a scaling by 2 puts a 2 where a 1 is needed and is
    // turned down. Signs are ignored. A quarter turn about Z has the rows (0, -1, 0), (1, 0, 0),
    // (0, 0, 1) and passes; a turn by 45 degrees has entries of 0.707 and fails.
    const gp_Mat m = transformation.VectorialPart();
    for (int r = 1; r <= 3; ++r) {
        int ones = 0;
        for (int c = 1; c <= 3; ++c) {
            const double v = std::abs(m(r, c));
            if (std::abs(v - 1.0) <= 1e-9)
                ++ones;
            else if (v > 1e-9)
                return false;
        }
        // One unit entry in each row is enough: the rows of a rigid transformation are
        // perpendicular, so no two can share a column.
        if (ones != 1)
            return false;
    }
    return true;
}

// The box moved by a transformation that permutes axes, as a box again.
AlignedBox movedBox(const AlignedBox& box, const gp_Trsf& transformation)
{
    // Moves the eight corners and takes their bounds, since a turn can swap lo and hi. A box from
    // (0, 0) to (2, 1) turned a quarter about Z maps (x, y) to (-y, x) and becomes (-1, 0) to (0,
    // 2).
    AlignedBox moved;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose the ends: 5 is binary 101, so hi in x, lo in y and hi in z.
        gp_XYZ p(corner & 1 ? box.hi[0] : box.lo[0], corner & 2 ? box.hi[1] : box.lo[1],
                 corner & 4 ? box.hi[2] : box.lo[2]);
        transformation.Transforms(p);
        for (int a = 0; a < 3; ++a) {
            // The first corner sets the bounds and the others widen them, so moved needs no
            // starting values.
            moved.lo[a] = corner == 0 ? p.Coord(a + 1) : std::min(moved.lo[a], p.Coord(a + 1));
            moved.hi[a] = corner == 0 ? p.Coord(a + 1) : std::max(moved.hi[a], p.Coord(a + 1));
        }
    }
    return moved;
}

// The transformation as a rigid one (a rotation, a mirroring, a move); false where it scales or
// shears.
bool rigid(const gp_GTrsf& transformation, gp_Trsf& result)
{
    gp_Mat m;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c)
            m.SetValue(r, c, transformation.Value(r, c));
    }
    // A matrix times its transpose is the identity exactly when its columns are perpendicular unit
    // vectors. A scale of 2 gives 4 on the diagonal, and a shear gives something beside it. A
    // mirroring passes, as the sign of the determinant plays no part.
    const gp_Mat product = m.Transposed() * m;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            if (std::abs(product(r, c) - (r == c ? 1.0 : 0.0)) > 1e-9)
                return false;
        }
    }
    // SetValues takes the scale factor from the determinant, which the check above has held to 1
    // or -1; a mirroring therefore carries a factor of -1.
    result.SetValues(m(1, 1), m(1, 2), m(1, 3), transformation.Value(1, 4), m(2, 1), m(2, 2),
        m(2, 3), transformation.Value(2, 4), m(3, 1), m(3, 2), m(3, 3), transformation.Value(3, 4));
    return true;
}

// Curves, points and geometric sets add no solid to cut. The mesh paths pass over them as nothing
// to do and do not count them as a failure.
bool drawnItem(const IfcEntity* item)
{
    return !item->is(Type::IfcCurve) && !item->is(Type::IfcPoint) && !item->is(Type::IfcGeometricSet);
}

} // namespace

// Reads a closed polyline with sides along the axes as a flat box, with z left at 0 for the caller
// to fill from the extrusion. The box is written once the corners have passed, and still has to be
// wide enough in both directions for a true.
bool Kernel::polygonRectangle(const IfcEntity* profile, AlignedBox& box)
{
    // The exact type is compared because the subtype with voids has inner curves, which a plain
    // box would fill.
    if (profile->type() != Type::IfcArbitraryClosedProfileDef)
        return false;
    const IfcEntity* curve = profile->getEntity("OuterCurve");
    if (!curve->is(Type::IfcPolyline))
        return false;
    // The corners as the curve's wire takes them: repeats within the tolerance dropped, the
    // closing point too.
    std::vector<gp_Pnt> corners;
    for (const IfcEntity* p : curve->getEntities("Points")) {
        const gp_Pnt corner = point(p);
        if (corners.empty() || corners.back().Distance(corner) > tolerance_)
            corners.push_back(corner);
    }
    // Four corners and the closing point make five. A polyline that does not return to its start,
    // or has an extra point along a side, is left to the other paths.
    if (corners.size() != 5 || corners.front().Distance(corners.back()) > tolerance_)
        return false;
    corners.pop_back();
    for (size_t i = 0; i < 4; ++i) {
        const gp_Pnt& a = corners[i];
        const gp_Pnt& b = corners[(i + 1) % 4];
        const bool alongX = std::abs(a.Y() - b.Y()) <= tolerance_;
        const bool alongY = std::abs(a.X() - b.X()) <= tolerance_;
        // A side has to run along exactly one axis: along neither it slants, along both it is
        // shorter than the tolerance. The profile also has to lie in the plane z = 0.
        if (alongX == alongY || std::abs(a.Z()) > tolerance_)
            return false;
    }
    // Corners (1, 2), (5, 2), (5, 4), (1, 4) give lo (1, 2) and hi (5, 4), whichever corner comes
    // first and whichever way round they run.
    box.lo = {{corners[0].X(), corners[0].Y(), 0.0}};
    box.hi = box.lo;
    for (const gp_Pnt& c : corners) {
        box.lo = {{std::min(box.lo[0], c.X()), std::min(box.lo[1], c.Y()), 0.0}};
        box.hi = {{std::max(box.hi[0], c.X()), std::max(box.hi[1], c.Y()), 0.0}};
    }
    return box.hi[0] - box.lo[0] > tolerance_ && box.hi[1] - box.lo[1] > tolerance_;
}

// Reads an extrusion of a rectangle straight up or down as a box in the profile's own coordinates,
// with a frame that takes it to the item's. The outputs may be partly written when the answer is
// false, so they count only on true. Tapered extrusions are left out since their two ends differ.
bool Kernel::alignedBox(const IfcEntity* item, gp_Trsf& frame, AlignedBox& box)
{
    if (!item->is(Type::IfcExtrudedAreaSolid) || item->is(Type::IfcExtrudedAreaSolidTapered))
        return false;
    const IfcEntity* profile = item->getEntity("SweptArea");
    gp_Trsf profilePosition;
    // Compared by exact type again: the rounded and the hollow rectangle derive from this one and
    // are no boxes.
    if (profile->type() == Type::IfcRectangleProfileDef) {
        // The rectangle is centred on its position: an XDim of 4 runs from -2 to 2.
        const double x = profile->getDouble("XDim") / 2.0;
        const double y = profile->getDouble("YDim") / 2.0;
        // Written as a negated comparison so that a NaN is turned down as well as zero and
        // negative sizes.
        if (!(x > 0.0) || !(y > 0.0))
            return false;
        box.lo = {{-x, -y, 0.0}};
        box.hi = {{x, y, 0.0}};
        if (const IfcEntity* position = optionalEntity(profile, "Position"))
            profilePosition = placement(position);
    } else if (!polygonRectangle(profile, box)) {
        return false;
    }
    const double length = item->getDouble("Depth");
    const gp_Dir along = direction(item->getEntity("ExtrudedDirection"));
    // A slanted direction would give a sheared solid, which no aligned box can hold; up and down
    // both pass.
    if (!(length > 0.0) || std::abs(along.X()) > 1e-9 || std::abs(along.Y()) > 1e-9)
        return false;
    const double z = along.Z() * length;
    // Keeps lo below hi for either direction: a depth of 3 pointing down gives z = -3 and a range
    // from -3 to 0.
    box.lo[2] = std::min(0.0, z);
    box.hi[2] = std::max(0.0, z);
    frame = gp_Trsf();
    if (const IfcEntity* position = optionalEntity(item, "Position"))
        frame = placement(position);
    // The profile's position applies first and the item's after it. Turning or moving the profile
    // in its plane leaves z alone, so the extrusion found above still holds.
    frame = frame * profilePosition;
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): each level holds a depth of the kernel; Kernel bounds it
bool Kernel::boxLessBoxes(
    const IfcEntity* item, gp_Trsf& frame, AlignedBox& box, std::vector<AlignedBox>& holes)
{
    // Follows the first operands down to the innermost solid, which sets frame and box; on the way
    // back each level adds its second operand as a hole. The holes thus come in the order in which
    // they are cut.
    const Depth depth(*this, item);
    if (!item->is(Type::IfcBooleanResult))
        return alignedBox(item, frame, box);
    if (item->getEnum("Operator") != "DIFFERENCE"
        || !boxLessBoxes(item->getEntity("FirstOperand"), frame, box, holes))
        return false;
    gp_Trsf holeFrame;
    AlignedBox hole;
    if (!alignedBox(item->getEntity("SecondOperand"), holeFrame, hole))
        return false;
    // Takes the hole from its own frame to the item and from there into the box's frame, where the
    // two can be compared as boxes.
    const gp_Trsf inBox = frame.Inverted() * holeFrame;
    if (!permutesAxes(inBox) || std::abs(inBox.ScaleFactor() - 1.0) > 1e-9)
        return false;
    holes.push_back(movedBox(hole, inBox));
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): each level holds a depth of the kernel; Kernel bounds it
bool Kernel::boxSolids(
    const IfcEntity* item, const gp_GTrsf& mapping, std::vector<BoxSolid>& result)
{
    // Collects the boxes of an item, going through mapped items to their sources. One item that is
    // no box makes the whole call false, as the caller needs every drawn item or none.
    const Depth depth(*this, item);
    if (!drawnItem(item))
        return true;
    if (item->is(Type::IfcMappedItem)) {
        // The source's items placed first by the map's origin, then by the item's target.
        const IfcEntity* source = item->getEntity("MappingSource");
        const gp_GTrsf origin(placement(source->getEntity("MappingOrigin")));
        const gp_GTrsf inner = mapping.Multiplied(
            transformation(item->getEntity("MappingTarget")).Multiplied(origin));
        const std::shared_ptr<const SurfaceStyle> style = styleOf(item);
        const size_t first = result.size();
        for (const IfcEntity* sourceItem :
            source->getEntity("MappedRepresentation")->getEntities("Items")) {
            if (!boxSolids(sourceItem, inner, result))
                return false;
        }
        // An item's own style wins; the mapped item's style fills in where there is none, and only
        // for the solids that this call added.
        for (size_t i = first; i < result.size(); ++i) {
            if (!result[i].style)
                result[i].style = style;
        }
        return true;
    }
    BoxSolid solid;
    solid.mapping = mapping;
    // The openings are later brought back into the solid's coordinates, where they stay boxes of
    // the same size only under a rigid mapping.
    if (!rigid(mapping, solid.placement))
        return false;
    solid.style = styleOf(item);
    // The half-spaces that clip the box, each a difference of the one before.
    const IfcEntity* body = item;
    // Walks from the outermost difference inwards, so the last cut is stored first. The cap on the
    // number of half-spaces also ends the walk on a chain that is too long or runs in a circle.
    while (body->is(Type::IfcBooleanResult)) {
        if (solid.halfSpaces.size() >= maximumClippings
            || body->getEnum("Operator") != "DIFFERENCE")
            return false;
        const IfcEntity* second = body->getEntity("SecondOperand");
        gp_XYZ normal;
        double offset = 0.0;
        if (!cutPlane(second, normal, offset))
            return false;
        solid.halfSpaces.push_back({second, normal, offset});
        body = body->getEntity("FirstOperand");
    }
    if (!alignedBox(body, solid.frame, solid.box))
        return false;
    result.push_back(std::move(solid));
    return true;
}

// Pairs each drawn item of an opening's body with the transformation from the opening to the
// product. Unlike openingShapes it catches nothing: a failed read reaches the mesh paths, which
// turn it into false so that no opening is silently lost.
std::vector<std::pair<const IfcEntity*, gp_Trsf>> Kernel::openingItems(
    const IfcEntity* product, const std::vector<IfcEntity*>& openings)
{
    std::vector<std::pair<const IfcEntity*, gp_Trsf>> items;
    gp_Trsf productPlacement;
    if (const IfcEntity* objectPlacement = optionalEntity(product, "ObjectPlacement"))
        productPlacement = placement(objectPlacement);
    const gp_Trsf toProduct = productPlacement.Inverted();
    for (const IfcEntity* relation : openings) {
        const IfcEntity* opening = relation->getEntity("RelatedOpeningElement");
        const IfcEntity* body = opening->is(Type::IfcOpeningElement) ? bodyRepresentation(opening) : nullptr;
        if (!body)
            continue;
        // An opening without a placement counts as placed by the identity, which leaves just the
        // way into the product.
        gp_Trsf relative = toProduct;
        if (const IfcEntity* objectPlacement = optionalEntity(opening, "ObjectPlacement"))
            relative = toProduct * placement(objectPlacement);
        for (const IfcEntity* item : body->getEntities("Items")) {
            if (drawnItem(item))
                items.emplace_back(item, relative);
        }
    }
    return items;
}

// Builds the meshes of boxes with box-shaped holes directly, with half-space clippings cut off
// afterwards. Every item and every opening has to fit, or nothing is taken. Openings without drawn
// items leave holes empty, and the boxes are then meshed whole.
bool Kernel::cutBoxes(const IfcEntity* representation, const IfcEntity* product,
                      const std::vector<IfcEntity*>& openings, ShapeItems& result)
{
    // Anything this does not take, or cannot read, the shapes' conversion takes and reports.
    try {
        std::vector<BoxSolid> solids;
        for (const IfcEntity* item : representation->getEntities("Items")) {
            if (!boxSolids(item, gp_GTrsf(), solids))
                return false;
        }
        if (solids.empty())
            return false;
        // The openings' boxes, each in the product's coordinates by its frame.
        std::vector<std::pair<gp_Trsf, AlignedBox>> holes;
        for (const auto& [item, relative] : openingItems(product, openings)) {
            gp_Trsf frame;
            AlignedBox box;
            if (!alignedBox(item, frame, box))
                return false;
            holes.emplace_back(relative * frame, box);
        }
        const double clipTolerance = 10.0 * precision();
        ShapeItems cut;
        for (const BoxSolid& solid : solids) {
            // The solid's frame and then its mapping lead from the box to the product; the inverse
            // brings an opening from the product into the box's coordinates.
            const gp_Trsf toSolid = (solid.placement * solid.frame).Inverted();
            std::vector<AlignedBox> inSolid;
            for (const auto& hole : holes) {
                const gp_Trsf holeToSolid = toSolid * hole.first;
                // A scale factor of 1 is asked for as well: permutesAxes ignores signs, while
                // gp_Trsf holds a mirroring as a factor of -1, which is turned down here.
                if (!permutesAxes(holeToSolid) || std::abs(holeToSolid.ScaleFactor() - 1.0) > 1e-9)
                    return false;
                inSolid.push_back(movedBox(hole.second, holeToSolid));
            }
            auto mesh = std::make_shared<ItemMesh>();
            // The item pushed below is placed by its mapping alone, so the frame is handed in here
            // for the mesh to come out in the item's coordinates.
            if (!boxWithoutBoxes(solid.box, inSolid, precision(), solid.frame, *mesh))
                return false;
            // The openings and the half-spaces are taken away in either order alike.
            for (const BoxSolid::HalfSpace& h : solid.halfSpaces) {
                if (h.entity->is(Type::IfcPolygonalBoundedHalfSpace)) {
                    gp_XYZ sideNormal;
                    double sideOffset = 0.0;
                    // The answer depends on the corners of the mesh as clipped so far that lie
                    // beyond the plane. At 0 this half-space is skipped, below 0 the whole path
                    // gives up, at 2 the mesh is cut by the plane and one side plane together, and
                    // otherwise the plane cuts as if it had no boundary.
                    const int cover = boundaryCover(h.entity,
                        cornersBeyond(*mesh, h.normal, h.offset, clipTolerance), sideNormal,
                        sideOffset);
                    if (cover == 0)
                        continue;
                    if (cover < 0)
                        return false;
                    if (cover == 2) {
                        if (!clipMeshWedge(
                                *mesh, h.normal, h.offset, sideNormal, sideOffset, clipTolerance))
                            return false;
                        continue;
                    }
                }
                if (!clipMesh(*mesh, h.normal, h.offset, clipTolerance))
                    return false;
            }
            cut.push_back({TopoDS_Shape(), solid.mapping, solid.style, std::move(mesh)});
        }
        // Replaces what result held, and does so after the last solid has passed, so no
        // half-finished list gets out.
        result = std::move(cut);
        return true;
    } catch (const IfcParse::IfcException&) {
    } catch (const Standard_Failure&) {
    }
    return false;
}

// Looks a mesh up by kind and entity id and makes it when it is not there. The kind keeps two
// meshes of one entity apart, as in item#12 and brep#12. A null from make is not stored, so a
// failed item is tried again at the next call. The cache has to exist; both callers test for it.
template <typename Make>
std::shared_ptr<const ItemMesh> Kernel::cachedMesh(const char* kind, const IfcEntity* item, Make make)
{
    const std::string key = kind + std::to_string(item->id());
    if (std::shared_ptr<const ItemMesh> found = meshCache_->find(key))
        return found;
    std::shared_ptr<const ItemMesh> made = make(item);
    if (made)
        meshCache_->insert(key, made);
    return made;
}

std::shared_ptr<const ItemMesh> Kernel::sharedMesh(const IfcEntity* item)
{
    if (!meshCache_)
        return clippedMesh(item);
    return cachedMesh("item#", item, [this](const IfcEntity* i) { return clippedMesh(i); });
}

std::shared_ptr<const ItemMesh> Kernel::sharedFacetedMesh(const IfcEntity* item)
{
    // Outside a mapped representation the mesh is built without the cache. The depth is above zero
    // only while meshedItems, or other code that raises it, is inside a mapped item.
    if (!meshCache_ || mappedDepth_ == 0)
        return facetedBrepMesh(item);
    return cachedMesh("brep#", item, [this](const IfcEntity* i) { return facetedBrepMesh(i); });
}

// NOLINTNEXTLINE(misc-no-recursion): each level holds a depth of the kernel; Kernel bounds it
bool Kernel::meshedItems(const IfcEntity* item, const gp_GTrsf& mapping, ShapeItems& result)
{
    // Turns an item into meshes with their placements, going through mapped items to their
    // sources. False means that some item gave no mesh; the entries already added stay in result,
    // so the caller works on a list of its own.
    const Depth depth(*this, item);
    if (!drawnItem(item))
        return true;
    if (!item->is(Type::IfcMappedItem)) {
        // The source of a mapped item can be placed many times, so its mesh is shared through the
        // cache; an item used directly is meshed on the spot.
        std::shared_ptr<const ItemMesh> mesh = mappedDepth_ > 0 ? sharedMesh(item) : clippedMesh(item);
        if (!mesh)
            return false;
        result.push_back({TopoDS_Shape(), mapping, styleOf(item), std::move(mesh)});
        return true;
    }
    // The source's items placed first by the map's origin, then by the item's target.
    const IfcEntity* source = item->getEntity("MappingSource");
    const gp_GTrsf origin(placement(source->getEntity("MappingOrigin")));
    const gp_GTrsf inner
        = mapping.Multiplied(transformation(item->getEntity("MappingTarget")).Multiplied(origin));
    const std::shared_ptr<const SurfaceStyle> style = styleOf(item);
    const size_t first = result.size();
    ++mappedDepth_;
    bool meshed = true;
    for (const IfcEntity* sourceItem : source->getEntity("MappedRepresentation")->getEntities("Items")) {
        // After a failure the loop runs on without converting anything more, so control still
        // reaches the decrement below.
        meshed = meshed && meshedItems(sourceItem, inner, result);
    }
    --mappedDepth_;
    for (size_t i = first; i < result.size(); ++i) {
        if (!result[i].style)
            result[i].style = style;
    }
    return meshed;
}

// Cuts openings that are extrusions of convex polygons out of the meshes of the items. It takes
// more than cutBoxes does, such as slanted extrusions and turned openings, but every opening and
// every item still has to fit. With no prism to cut it answers false.
bool Kernel::cutPrisms(const IfcEntity* representation, const IfcEntity* product,
                       const std::vector<IfcEntity*>& openings, ShapeItems& result)
{
    // Anything this does not take, or cannot read, the shapes' conversion takes and reports.
    const int mappedDepth = mappedDepth_;
    try {
        // The openings' prisms in the product's coordinates: each a convex polygon, its
        // extrusion and its placement.
        struct Prism
        {
            std::vector<gp_XY> polygon;
            gp_Vec extrusion;
            gp_GTrsf placement;
        };
        std::vector<Prism> prisms;
        for (const auto& [item, relative] : openingItems(product, openings)) {
            if (!item->is(Type::IfcExtrudedAreaSolid) || item->is(Type::IfcExtrudedAreaSolidTapered))
                return false;
            Prism prism;
            const double length = item->getDouble("Depth");
            if (!(length > 0.0) || !profilePolygon(item->getEntity("SweptArea"), prism.polygon))
                return false;
            // The unit direction times the depth; it may slant, since the prism is described by
            // planes and not by an aligned box.
            prism.extrusion = gp_Vec(direction(item->getEntity("ExtrudedDirection"))) * length;
            gp_Trsf position;
            if (const IfcEntity* at = optionalEntity(item, "Position"))
                position = placement(at);
            prism.placement = gp_GTrsf(relative * position);
            prisms.push_back(std::move(prism));
        }
        if (prisms.empty())
            return false;
        ShapeItems items;
        for (const IfcEntity* item : representation->getEntities("Items")) {
            if (!meshedItems(item, gp_GTrsf(), items))
                return false;
        }
        if (items.empty())
            return false;
        // Far below the precision: the crossings of the cuts lie on their planes to the digits
        // of a double, and a corner taken as on a plane that it lies near is not moved there.
        const double tolerance = 1e-3 * precision();
        for (ShapeItem& item : items) {
            // The prisms in the item's own coordinates, where its mesh is cut.
            gp_GTrsf toItem = item.placement;
            toItem.Invert();
            // A copy, because the mesh may belong to the cache and be used by other placements of
            // the same item, which must not get these holes.
            auto mesh = std::make_shared<ItemMesh>(*item.mesh);
            for (const Prism& prism : prisms) {
                std::vector<SolidPlane> planes;
                if (!convexPrismPlanes(prism.polygon, prism.extrusion, toItem.Multiplied(prism.placement), planes)
                    || !subtractConvex(*mesh, planes, tolerance))
                    return false;
                // The cut's planes split the faces they pass all the way across: merged before
                // the next cut splits them again.
                mergeFlatParts(*mesh, tolerance);
            }
            // Swaps in the cut mesh once all prisms are through; item.placement still applies to
            // it.
            item.mesh = std::move(mesh);
        }
        result = std::move(items);
        return true;
    } catch (const IfcParse::IfcException&) {
    } catch (const Standard_Failure&) {
    }
    // An exception thrown inside a mapped item jumps over the decrement in meshedItems. Putting
    // the saved depth back keeps later items from being treated as mapped.
    mappedDepth_ = mappedDepth;
    return false;
}

} // namespace IfcGeom
