/*
 * Converts the body of one product into a BRepElement: placed, styled items in metres, with the
 * product's placement and a note of what was lost. The methods that read entities (placement,
 * transformation, items) throw through fail, and the convert methods around them run them in
 * guarded and answer false instead. create_brep_for_representation_and_product drives the rest: it
 * finds the openings, converts the items, subtracts the openings and scales the result at the very
 * end, so everything before that works in the file's own length unit. Nesting depth, the count of
 * failed mapped items, settings and caches are members shared by these calls. Units and settings
 * must therefore be in place before a product is converted.
 */
#include "kernel.h"

#include "readers.h"
#include "settings.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax3.hxx>
#include <gp_Mat.hxx>

#include <cmath>
#include <set>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::Argument;
using IfcParse::IfcEntity;
using IfcParse::IfcException;
using IfcParse::Logger;
using namespace readers;

namespace {

// Levels of nesting that may be open at once: the 64th is entered, the 65th fails. It counts
// placements and items together, since both hold a Depth of the same kernel.
constexpr int maximumDepth = 64;

// A unit without a prefix, or with one that the table lacks, counts as 1; MILLI gives 0.001.
double prefixFactor(const IfcEntity* unit)
{
    if (!unit->isSet("Prefix"))
        return 1.0;
    static const std::pair<const char*, double> prefixes[] = {
        {"EXA", 1e18}, {"PETA", 1e15}, {"TERA", 1e12}, {"GIGA", 1e9}, {"MEGA", 1e6}, {"KILO", 1e3},
        {"HECTO", 1e2}, {"DECA", 1e1}, {"DECI", 1e-1}, {"CENTI", 1e-2}, {"MILLI", 1e-3},
        {"MICRO", 1e-6}, {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
    const std::string prefix = unit->getEnum("Prefix");
    for (const auto& p : prefixes) {
        if (prefix == p.first)
            return p.second;
    }
    return 1.0;
}

// The SI value of one unit of an IfcSIUnit or IfcConversionBasedUnit; 1 with a warning for a
// unit defined through itself, directly or over others.
double unitFactor(const IfcEntity* unit)
{
    // Each conversion multiplies into the factor until a unit that is not conversion based ends
    // the chain. A foot of 12 inches, each 25.4 millimetres, gives 12 * 25.4 * 0.001 = 0.3048.
    double factor = 1.0;
    std::set<const IfcEntity*> visited;
    while (unit && unit->is(Type::IfcConversionBasedUnit)) {
        // insert answers false for a unit already met, which ends a ring of definitions that would
        // otherwise loop forever. The factors gathered so far are dropped.
        if (!visited.insert(unit).second) {
            Logger::message(
                Logger::Warning, "The unit is defined through itself: it is taken as 1", unit);
            return 1.0;
        }
        const IfcEntity* measure = unit->getEntity("ConversionFactor");
        factor *= measure->get("ValueComponent").toDouble();
        unit = measure->getEntity("UnitComponent");
    }
    // Only an SI unit at the end of the chain adds its prefix; a missing or other unit leaves the
    // product of the conversions as it is.
    if (unit && unit->is(Type::IfcSIUnit))
        factor *= prefixFactor(unit);
    return factor;
}

// A representation without an identifier passes as a body, so that files that leave it out still
// give geometry.
bool isBodyIdentifier(const IfcEntity* representation)
{
    if (!representation->isSet("RepresentationIdentifier"))
        return true;
    const std::string identifier = representation->getString("RepresentationIdentifier");
    return identifier == "Body" || identifier == "Facetation";
}

// The nearest context with a ContextType decides. A subcontext without one defers to its parent; a
// top context without one counts as a model context, and a missing context does not.
bool isModelContext(const IfcEntity* context)
{
    // At most eight contexts are looked at, which also ends a chain of parents that leads back to
    // itself; such a chain answers false.
    for (int depth = 0; context && depth < 8; ++depth) {
        if (context->isSet("ContextType"))
            return context->getString("ContextType") == "Model";
        if (!context->is(Type::IfcGeometricRepresentationSubContext))
            return true;
        context = context->getEntity("ParentContext");
    }
    return false;
}

// The whole matrix, scale factor included. A gp_GTrsf made from a gp_Trsf keeps the factor
// apart from its matrix, and a product with a transformation of general form multiplies the
// matrices only, which drops it.
gp_GTrsf toGTrsf(const gp_Trsf& trsf)
{
    gp_GTrsf result;
    result.SetVectorialPart(trsf.VectorialPart());
    result.SetTranslationPart(trsf.TranslationPart());
    return result;
}

} // namespace

namespace {

// The linear part; Value() includes the scale that a transformation made from a gp_Trsf keeps
// apart.
gp_Mat linearPart(const gp_GTrsf& transformation)
{
    gp_Mat m;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c)
            m.SetValue(r, c, transformation.Value(r, c));
    }
    return m;
}

} // namespace

// True when the linear part is a rotation or mirroring times one scale s: its transpose times
// itself is then s * s on the diagonal and 0 elsewhere. Scales of 2, 2, 2 give 4, 4, 4 and pass;
// 1, 1, 2 give 1, 1, 4 and fail.
bool isUniform(const gp_GTrsf& transformation)
{
    const gp_Mat m = linearPart(transformation);
    const gp_Mat product = m.Transposed() * m;
    const double scale2 = product(1, 1);
    // Written as a negated comparison so that NaN is refused as well as a scale of about 1e-12 or
    // less.
    if (!(scale2 > 1e-24))
        return false;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            // The tolerance is relative to the squared scale, so the answer does not depend on
            // whether the factors are large or small.
            if (std::abs(product(r, c) - (r == c ? scale2 : 0.0)) > 1e-9 * scale2)
                return false;
        }
    }
    return true;
}

// A uniform transformation goes through gp_Trsf, which keeps planes, cylinders and other
// elementary surfaces what they are. The general one may turn them into B-spline geometry, so it
// is left for scales that differ by axis or for shear.
TopoDS_Shape transformed(const TopoDS_Shape& shape, const gp_GTrsf& transformation)
{
    if (isUniform(transformation)) {
        const gp_Mat m = linearPart(transformation);
        gp_Trsf trsf;
        // SetValues takes the matrix row by row with the translation as fourth column, and splits
        // the common scale off the rotation itself.
        trsf.SetValues(m(1, 1), m(1, 2), m(1, 3), transformation.Value(1, 4), m(2, 1), m(2, 2), m(2, 3),
                       transformation.Value(2, 4), m(3, 1), m(3, 2), m(3, 3), transformation.Value(3, 4));
        if (trsf.Form() == gp_Identity)
            return shape;
        // The last argument asks for a copy of the geometry, so the result does not share it with
        // the source shape, which may sit in the shape cache.
        BRepBuilderAPI_Transform transform(shape, trsf, true);
        if (!transform.IsDone())
            throw IfcException("The shape could not be transformed");
        return transform.Shape();
    }
    BRepBuilderAPI_GTransform transform(shape, transformation, true);
    if (!transform.IsDone())
        throw IfcException("The shape could not be transformed");
    return transform.Shape();
}

Kernel::Depth::Depth(Kernel& kernel, const IfcEntity* entity) : kernel_(kernel)
{
    // The count goes up before anything is read, so an entity that refers to itself runs into the
    // limit instead of exhausting the stack.
    if (++kernel_.depth_ > maximumDepth) {
        // The destructor does not run for an object whose constructor throws, so the level is
        // given back here; otherwise every such failure would leave the kernel one level deeper
        // for good.
        --kernel_.depth_;
        fail(entity, "Instances nested too deeply or referring to themselves");
    }
}

Kernel::Depth::~Depth()
{
    --kernel_.depth_;
}

Kernel::Kernel() = default;

// The units are factors to SI: a file in millimetres has a LengthUnit of 0.001. Tolerance and
// precision are stored as given, without conversion.
void Kernel::setValue(GeomValue value, double number)
{
    switch (value) {
    case LengthTolerance: tolerance_ = number; break;
    case LengthUnit: lengthUnit_ = number; break;
    case Precision: precision_ = number; break;
    case PlaneAngleUnit: angleUnit_ = number; break;
    }
}

double Kernel::getValue(GeomValue value) const
{
    switch (value) {
    case LengthTolerance: return tolerance_;
    case LengthUnit: return lengthUnit_;
    case Precision: return precision_;
    case PlaneAngleUnit: return angleUnit_;
    }
    return 0.0;
}

// Only the first project is read. A unit that is missing, or not reached because reading fails,
// keeps the value it had before the call.
void Kernel::setUnitsFromFile(IfcParse::IfcFile& file)
{
    const std::vector<IfcEntity*> projects = file.instancesByType(Type::IfcProject);
    if (projects.empty())
        return;
    guarded(projects.front(), [&] {
        const IfcEntity* assignment = optionalEntity(projects.front(), "UnitsInContext");
        if (!assignment)
            return;
        for (const Argument& item : assignment->get("Units").items()) {
            if (item.kind() != Argument::Kind::Reference)
                continue;
            const IfcEntity* unit = file.findEntity(item.toReference());
            // The unit list may also hold derived or monetary units, which are no IfcNamedUnit;
            // they are passed over before UnitType is asked for.
            if (!unit || !unit->is(Type::IfcNamedUnit))
                continue;
            const std::string unitType = unit->getEnum("UnitType");
            if (unitType == "LENGTHUNIT")
                lengthUnit_ = unitFactor(unit);
            else if (unitType == "PLANEANGLEUNIT")
                angleUnit_ = unitFactor(unit);
        }
    });
}

// The result is assigned only after the reading has succeeded, so on false the caller's value is
// unchanged. The same holds for transformations, wires and shapes below.
bool Kernel::convertPlacement(const IfcEntity* placement, gp_Trsf& result)
{
    return guarded(placement, [&] { result = this->placement(placement); });
}

bool Kernel::convertTransformation(const IfcEntity* transformation, gp_GTrsf& result)
{
    return guarded(transformation, [&] { result = this->transformation(transformation); });
}

bool Kernel::convertWire(const IfcEntity* curve, TopoDS_Wire& result)
{
    return guarded(curve, [&] { result = wire(curve); });
}

// NOLINTNEXTLINE(misc-no-recursion): each level holds a depth of the kernel; Kernel bounds it
bool Kernel::convertShape(const IfcEntity* item, TopoDS_Shape& result)
{
    return guarded(item, [&] { result = shape(item); });
}

// Each level holds a depth of the kernel, whose Depth guard stops the conversion past its limit.
// NOLINTNEXTLINE(misc-no-recursion)
bool Kernel::convertItem(const IfcEntity* item, ShapeItems& result)
{
    // An item is taken whole or not at all: with 3 entries before and a failure after 2 more were
    // added, the list goes back to 3, and the entries of earlier items stay.
    const size_t before = result.size();
    const bool converted = guarded(item, [&] { items(item, result); });
    if (!converted)
        result.resize(before);
    return converted;
}

// True when at least one item converted, so a partly broken body still gives an element. failed is
// added to, never reset, and may be null; it stays as it is when the item list itself cannot be
// read.
bool Kernel::convertRepresentation(const IfcEntity* representation, ShapeItems& result, size_t* failed)
{
    std::vector<IfcEntity*> items;
    if (!guarded(representation, [&] { items = representation->getEntities("Items"); }))
        return false;
    bool any = false;
    for (const IfcEntity* item : items) {
        // Curves, points and geometric sets have no body. They count neither as converted nor as
        // failed, so a representation made of them alone answers false.
        if (item->is(Type::IfcCurve) || item->is(Type::IfcPoint) || item->is(Type::IfcGeometricSet))
            continue;
        const bool converted = convertItem(item, result);
        any = converted || any;
        if (!converted && failed)
            ++*failed;
    }
    return any;
}

// Each level holds a depth of the kernel, whose Depth guard stops the conversion past its limit.
// NOLINTNEXTLINE(misc-no-recursion)
gp_Trsf Kernel::placement(const IfcEntity* placement)
{
    // Taken before the recursion into parents, so a chain of PlacementRelTo that closes on itself
    // ends in a failure.
    Depth depth(*this, placement);
    gp_Trsf result;
    if (!placement)
        fail(placement, "Missing placement");
    if (placement->is(Type::IfcLocalPlacement)) {
        result = this->placement(placement->getEntity("RelativePlacement"));
        // The parent stands on the left, so a point goes through the relative placement first.
        // With a parent at (10, 0, 0) turned 90 degrees about z, a relative origin of (1, 0, 0)
        // lands at (10, 1, 0).
        if (const IfcEntity* parent = optionalEntity(placement, "PlacementRelTo"))
            result = this->placement(parent) * result;
        return result;
    }
    if (placement->is(Type::IfcAxis2Placement3D) || placement->is(Type::IfcAxis2Placement2D)
        || placement->is(Type::IfcAxis1Placement)) {
        const gp_Pnt origin = point(placement->getEntity("Location"));
        gp_Dir z(0, 0, 1);
        gp_Dir x(1, 0, 0);
        if (placement->is(Type::IfcAxis1Placement)) {
            if (const IfcEntity* axis = optionalEntity(placement, "Axis"))
                z = direction(axis);
            // An axis placement fixes no x direction, so gp_Ax3 picks one; only the origin and the
            // axis of the result mean anything.
            const gp_Ax3 system(origin, z);
            result.SetTransformation(system, gp_Ax3());
            return result;
        }
        // A 2D placement keeps z at (0, 0, 1) and is turned by its RefDirection alone.
        if (placement->is(Type::IfcAxis2Placement3D)) {
            if (const IfcEntity* axis = optionalEntity(placement, "Axis"))
                z = direction(axis);
        }
        // Without RefDirection the global x serves, or the global y when the axis runs along x in
        // either sense, because an x direction parallel to z spans no system.
        if (const IfcEntity* ref = optionalEntity(placement, "RefDirection"))
            x = direction(ref);
        else if (z.IsParallel(x, 1e-9))
            x = gp_Dir(0, 1, 0);
        if (z.IsParallel(x, 1e-9))
            fail(placement, "RefDirection is parallel to Axis");
        // gp_Ax3 makes x perpendicular to z by itself, so RefDirection need not be. The
        // transformation then takes coordinates within this system to those around it: (1, 0, 0)
        // in a system at (10, 0, 0) with unturned axes becomes (11, 0, 0).
        const gp_Ax3 system(origin, z, x);
        result.SetTransformation(system, gp_Ax3());
        return result;
    }
    fail(placement, "Unsupported placement " + placement->typeName());
}

gp_GTrsf Kernel::transformation(const IfcEntity* transformation)
{
    if (!transformation || !transformation->is(Type::IfcCartesianTransformationOperator))
        fail(transformation, "Expected an IfcCartesianTransformationOperator");
    const bool planar = transformation->is(Type::IfcCartesianTransformationOperator2D);
    const double scale = optionalDouble(transformation, "Scale", 1.0);
    // Scale2 and Scale3 fall back to Scale, not to 1, and are read only for the non-uniform kinds,
    // the 2D one having no Scale3.
    double scale2 = scale;
    double scale3 = scale;
    if (transformation->is(Type::IfcCartesianTransformationOperator2DnonUniform)) {
        scale2 = optionalDouble(transformation, "Scale2", scale);
    } else if (transformation->is(Type::IfcCartesianTransformationOperator3DnonUniform)) {
        scale2 = optionalDouble(transformation, "Scale2", scale);
        scale3 = optionalDouble(transformation, "Scale3", scale);
    }
    gp_XYZ z(0, 0, 1);
    if (!planar) {
        if (const IfcEntity* axis3 = optionalEntity(transformation, "Axis3"))
            z = direction(axis3).XYZ();
    }
    // Without Axis1 the x axis follows the global one, or the global y axis when Axis3 is the x.
    gp_XYZ x = z.IsEqual(gp_XYZ(1, 0, 0), 1e-12) ? gp_XYZ(0, 1, 0) : gp_XYZ(1, 0, 0);
    if (const IfcEntity* axis1 = optionalEntity(transformation, "Axis1"))
        x = direction(axis1).XYZ();
    // Takes from x its part along z, as Axis1 need not be perpendicular to Axis3. With z = (0, 0,
    // 1), (0.6, 0, 0.8) becomes (0.6, 0, 0), and (1, 0, 0) once normalised. A remainder near 0 has
    // no direction to normalise, hence the check.
    x -= z * x.Dot(z);
    if (x.Modulus() < 1e-9)
        fail(transformation, "Axis1 is parallel to Axis3");
    x.Normalize();
    // Without Axis2 the system is right-handed.
    gp_XYZ y = z.Crossed(x);
    if (const IfcEntity* axis2 = optionalEntity(transformation, "Axis2")) {
        gp_XYZ v = direction(axis2).XYZ();
        // What is left of Axis2 is perpendicular to both z and x, so it can only choose the sign
        // of y: an Axis2 against z cross x makes the transformation a mirroring. It vanishes when
        // Axis2 lies in the plane of x and z.
        v -= z * v.Dot(z) + x * v.Dot(x);
        if (v.Modulus() < 1e-9)
            fail(transformation, "Axis2 is parallel to Axis1");
        y = v.Normalized();
    }
    gp_GTrsf result;
    // The axes are the columns, each with its own scale: with scales 2 and 3 the local point (1,
    // 1, 0) goes to 2x + 3y. LocalOrigin is added unscaled.
    result.SetVectorialPart(gp_Mat(x * scale, y * scale2, z * scale3));
    result.SetTranslationPart(point(transformation->getEntity("LocalOrigin")).XYZ());
    return result;
}

// Appends what one item gives. The cheaper forms are tried first: a ready mesh, then an extrusion
// shared through the mesh cache, then a cached shape; shape(item) is the last resort. A mapped
// item instead converts its source and places the results.
void Kernel::items(const IfcEntity* item, ShapeItems& result)
{
    Depth depth(*this, item);
    std::shared_ptr<const SurfaceStyle> style = styleOf(item);
    if (!item->is(Type::IfcMappedItem)) {
        if (meshItems_) {
            // Items inside a mapped source ask for a shared mesh, the others for a clipped one. A
            // null mesh means that this way does not fit the item, and the next is tried. An entry
            // with a mesh carries an empty shape.
            if (std::shared_ptr<const ItemMesh> mesh = mappedDepth_ > 0 ? sharedMesh(item) : clippedMesh(item)) {
                result.push_back({TopoDS_Shape(), gp_GTrsf(), style, std::move(mesh)});
                return;
            }
            if (std::shared_ptr<const ItemMesh> mesh = sharedFacetedMesh(item)) {
                result.push_back({TopoDS_Shape(), gp_GTrsf(), style, std::move(mesh)});
                return;
            }
            ShapeItem shared;
            if (meshCache_ && sharedExtrusion(item, shared)) {
                shared.style = style;
                result.push_back(std::move(shared));
                return;
            }
        }
        // Shapes are cached only within mapped sources, where several mapped items can lead to the
        // same item.
        if (mappedDepth_ > 0 && shapeCache_) {
            result.push_back(mappedShape(item, std::move(style)));
            return;
        }
        result.push_back({shape(item), gp_GTrsf(), style});
        return;
    }
    // The source's items are placed first by the map's origin, then by the item's target.
    const IfcEntity* source = item->getEntity("MappingSource");
    const gp_GTrsf origin = toGTrsf(placement(source->getEntity("MappingOrigin")));
    const gp_GTrsf target = transformation(item->getEntity("MappingTarget"));
    const gp_GTrsf mapping = target.Multiplied(origin);
    ShapeItems mapped;
    // Counted apart from the kernel's total: if the whole source fails, the mapped item is
    // reported as one failed item by its caller, and its inner failures are not added on top.
    size_t failedInside = 0;
    // Above 0 while the items of a source convert, which switches them to the shared and cached
    // ways above. It is a count because a source may hold mapped items itself.
    ++mappedDepth_;
    const bool converted = convertRepresentation(source->getEntity("MappedRepresentation"), mapped, &failedInside);
    --mappedDepth_;
    if (!converted)
        fail(item, "The mapped representation could not be converted");
    // The mapped item stands, without the items of its source that failed: they are lost all
    // the same.
    failedMappedItems_ += failedInside;
    for (ShapeItem& m : mapped) {
        // The item's own placement acts first, then this mapping, so nested maps multiply from the
        // inside out.
        m.placement = mapping.Multiplied(m.placement);
        // A style on the source's item wins; the mapped item's style only fills the gap.
        if (!m.style)
            m.style = style;
        result.push_back(std::move(m));
    }
}

// The pointer leads into the cache and is good only until an insert empties it, so copy the shape
// before inserting.
const TopoDS_Shape* ShapeCache::find(const std::string& key) const
{
    const auto found = shapes_.find(key);
    return found == shapes_.end() ? nullptr : &found->second;
}

// The cache is bounded by faces, not by entries. When the new shape would pass the limit,
// everything is dropped first: with a limit of 100, 80 held and 30 new leave 30. A shape above the
// limit on its own is still stored, alone.
void ShapeCache::insert(const std::string& key, const TopoDS_Shape& shape)
{
    size_t faces = 0;
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
        ++faces;
    if (faces_ + faces > maximumFaces) {
        shapes_.clear();
        faces_ = 0;
    }
    // A key already present keeps its old shape, and the faces are not counted twice.
    if (shapes_.emplace(key, shape).second)
        faces_ += faces;
}

ShapeItem Kernel::mappedShape(const IfcEntity* item, std::shared_ptr<const SurfaceStyle> style)
{
    // The settings and the swept disks' mode change what the item's shape becomes.
    const std::string faces = facesKey(item);
    // Items with the same non-empty facesKey share one shape; the others are told apart by their
    // id. With settings 0, the mode off and id 42 the key is "shape 0 0 #42". Whatever else comes
    // to alter the result of shape() must enter the key too.
    const std::string key = "shape " + std::to_string(settings_)
        + (sweptDiskSolidMode_ ? " 1 " : " 0 ")
        + (faces.empty() ? "#" + std::to_string(item->id()) : faces);
    ShapeItem result {TopoDS_Shape(), gp_GTrsf(), std::move(style)};
    if (const TopoDS_Shape* found = shapeCache_->find(key)) {
        result.shape = *found;
    } else {
        // If this throws, nothing is stored, so a failed item is tried again at its next use.
        result.shape = shape(item);
        shapeCache_->insert(key, result.shape);
    }
    // The shapes of products with openings are cut, so only the others are meshed as they stand.
    if (meshItems_ && meshCache_)
        result.meshKey = key;
    return result;
}

namespace {

// The specular colour and highlight of an IfcSurfaceStyleRendering. The colour is an RGB colour
// or a factor of the surface colour; the highlight an exponent, or a roughness whose reciprocal
// is the exponent (a roughness of 0 gives none).
void readSpecular(const IfcEntity* rendering, SurfaceStyle& style)
{
    if (rendering->isSet("SpecularColour")) {
        const Argument& specular = rendering->get("SpecularColour");
        if (specular.kind() == Argument::Kind::Reference) {
            const IfcEntity* colour = rendering->file()->findEntity(specular.toReference());
            if (colour && colour->is(Type::IfcColourRgb)) {
                style.hasSpecular = true;
                style.specular = {{colour->getDouble("Red"), colour->getDouble("Green"), colour->getDouble("Blue")}};
            }
        } else if (specular.kind() == Argument::Kind::Typed) {
            const double factor = specular.toDouble();
            style.hasSpecular = true;
            // Needs the surface colour already in style: a factor of 0.5 on (0.8, 0.4, 0.2) gives
            // (0.4, 0.2, 0.1).
            style.specular = {{style.colour[0] * factor, style.colour[1] * factor, style.colour[2] * factor}};
        }
    }
    if (rendering->isSet("SpecularHighlight")) {
        const Argument& highlight = rendering->get("SpecularHighlight");
        if (highlight.kind() != Argument::Kind::Typed)
            return;
        const double value = highlight.toDouble();
        if (highlight.typeName() == "IfcSpecularExponent") {
            style.hasSpecularity = true;
            style.specularity = value;
        } else if (highlight.typeName() == "IfcSpecularRoughness" && value > 0.0) {
            style.hasSpecularity = true;
            // A roughness of 0.25 becomes an exponent of 4.
            style.specularity = 1.0 / value;
        }
    }
}

} // namespace

// The first surface style found among the item's styles, or null when it has none or reading
// fails. An unreadable style therefore costs the item its colour, not its geometry.
std::shared_ptr<const SurfaceStyle> Kernel::styleOf(const IfcEntity* item)
{
    std::shared_ptr<const SurfaceStyle> result;
    guarded(item, [&] {
        if (!item->is(Type::IfcRepresentationItem))
            return;
        IfcParse::IfcFile* file = item->file();
        std::vector<const IfcEntity*> candidates;
        for (const IfcEntity* styled : item->getInverse("StyledByItem")) {
            for (const Argument& s : styled->get("Styles").items()) {
                const IfcEntity* style = s.kind() == Argument::Kind::Reference ? file->findEntity(s.toReference()) : nullptr;
                // Styles hang on the styled item directly or one level down in an assignment; both
                // forms end in the same list of candidates, which may hold nulls.
                if (style && style->is(Type::IfcPresentationStyleAssignment)) {
                    for (const Argument& inner : style->get("Styles").items()) {
                        if (inner.kind() == Argument::Kind::Reference)
                            candidates.push_back(file->findEntity(inner.toReference()));
                    }
                } else {
                    candidates.push_back(style);
                }
            }
        }
        for (const IfcEntity* style : candidates) {
            if (!style || !style->is(Type::IfcSurfaceStyle))
                continue;
            auto surface = std::make_shared<SurfaceStyle>();
            surface->id = style->id();
            if (style->isSet("Name"))
                surface->name = style->getString("Name");
            for (const Argument& element : style->get("Styles").items()) {
                const IfcEntity* shading = element.kind() == Argument::Kind::Reference ? file->findEntity(element.toReference()) : nullptr;
                if (!shading || !shading->is(Type::IfcSurfaceStyleShading))
                    continue;
                const IfcEntity* colour = shading->getEntity("SurfaceColour");
                // With several shadings in one style the last one sets the colour. A style without
                // shading is still returned, but with no colour set here.
                surface->hasColour = true;
                surface->colour = {{colour->getDouble("Red"), colour->getDouble("Green"), colour->getDouble("Blue")}};
                surface->transparency = optionalDouble(shading, "Transparency", 0.0);
                if (shading->is(Type::IfcSurfaceStyleRendering))
                    readSpecular(shading, *surface);
            }
            // Assigned only once the style is read completely, so a failure on the way gives null
            // and not a half-filled style.
            result = surface;
            return;
        }
    });
    return result;
}

// The first shape representation, in the product's order, that is a body in a model context. Null
// stands for a product without one as well as for a failed read.
IfcEntity* Kernel::bodyRepresentation(const IfcEntity* product)
{
    IfcEntity* result = nullptr;
    guarded(product, [&] {
        const IfcEntity* shape = optionalEntity(product, "Representation");
        if (!shape)
            return;
        for (IfcEntity* representation : shape->getEntities("Representations")) {
            if (representation->is(Type::IfcShapeRepresentation) && isBodyIdentifier(representation)
                && isModelContext(representation->getEntity("ContextOfItems"))) {
                result = representation;
                return;
            }
        }
    });
    return result;
}

// Collects the relations listed in HasOpenings, not the opening elements themselves, for the
// product and for the wholes it is part of: an opening in an assembled wall also cuts the wall's
// parts. Openings gathered before a failure are still returned.
std::vector<IfcEntity*> Kernel::findOpenings(const IfcEntity* product)
{
    std::vector<IfcEntity*> openings;
    guarded(product, [&] {
        if (!product->is(Type::IfcElement) || product->is(Type::IfcOpeningElement))
            return;
        std::set<const IfcEntity*> visited;
        // insert answers false for an element already visited, which ends a ring of
        // decompositions.
        for (const IfcEntity* element = product; element && visited.insert(element).second;) {
            // A whole that is no IfcElement has no openings to give, but the climb goes on through
            // it.
            if (element->is(Type::IfcElement)) {
                for (IfcEntity* voids : element->getInverse("HasOpenings"))
                    openings.push_back(voids);
            }
            const std::vector<IfcEntity*> parents = element->getInverse("Decomposes");
            element = parents.empty() ? nullptr : parents.front()->getEntity("RelatingObject");
        }
    });
    return openings;
}

// Options other than 0 are ignored. mappedShape puts the mode in its key, so switching it does not
// bring back shapes cached under the other mode.
void Kernel::setSweptDiskSolidMode(int option, bool value)
{
    if (option == 0)
        sweptDiskSolidMode_ = value;
}

namespace {

// An item the importer meshes without the kernel.
bool directlyTessellable(const IfcEntity* item, const IfcEntity* product)
{
    if (item->is(Type::IfcFacetedBrep) || item->is(Type::IfcShellBasedSurfaceModel)
        || item->is(Type::IfcFaceBasedSurfaceModel) || item->is(Type::IfcTriangulatedFaceSet)
        || item->is(Type::IfcPolygonalFaceSet))
        return true;
    // A swept disk qualifies only as a reinforcing bar along a polyline; with another directrix or
    // product it goes through the kernel.
    return item->is(Type::IfcSweptDiskSolid) && product->is(Type::IfcReinforcingBar)
           && item->getEntity("Directrix")->is(Type::IfcPolyline);
}

// True when every item that counts can be meshed without the kernel; one that cannot is enough for
// false. An empty list gives true, even with openings, as the loop never runs.
bool tessellatedDirectly(const std::vector<IfcEntity*>& items, bool openingsPrevent, const IfcEntity* product)
{
    for (const IfcEntity* item : items) {
        if (openingsPrevent)
            return false;
        if (item->is(Type::IfcBoundingBox) || item->is(Type::IfcCurve))
            continue;
        if (item->is(Type::IfcMappedItem)) {
            const IfcEntity* mapped = item->getEntity("MappingSource")->getEntity("MappedRepresentation");
            // Within a mapped source nothing is passed over: a curve, a bounding box or a further
            // mapped item there makes the answer false.
            for (const IfcEntity* inner : mapped->getEntities("Items")) {
                if (!directlyTessellable(inner, product))
                    return false;
            }
            continue;
        }
        if (!directlyTessellable(item, product))
            return false;
    }
    return true;
}

} // namespace

// Null has several causes: a missing argument, a body left to direct tessellation, no item
// converted, or product data that cannot be read. Lesser losses are noted in info.damage and the
// element is still returned.
std::unique_ptr<BRepElement> Kernel::create_brep_for_representation_and_product(IteratorSettings settings,
                                                                                 const IfcEntity* representation,
                                                                                 const IfcEntity* product)
{
    setSettings(settings.word());
    if (!representation || !product)
        return nullptr;
    const bool subtract = !settings.get(IteratorSettings::DisableOpeningSubtractions);
    std::vector<IfcEntity*> representationItems;
    std::vector<IfcEntity*> openings;
    bool bypass = false;
    guarded(representation, [&] {
        representationItems = representation->getEntities("Items");
        // With subtraction disabled the list stays empty, and the product is handled throughout as
        // one without openings.
        if (subtract)
            openings = findOpenings(product);
        bypass = tessellatedDirectly(representationItems, !openings.empty(), product);
    });
    if (bypass) {
        Logger::message(Logger::Notice, "Shape Representation can be tesselated directly!", representation);
        return nullptr;
    }
    Logger::message(Logger::Notice, "Convert representation with " + std::to_string(representationItems.size()) + " shapes ...",
                    representation);
    ShapeItems items;
    // Meshes in place of shapes are asked for only without openings: such entries have an empty
    // shape, which would leave the subtraction nothing to cut.
    const MeshItems meshItems(*this, prismMeshes_ && openings.empty());
    ShapeItems cut;
    // The boxes are tried before the prisms. When either succeeds, cut already holds the finished
    // items, and both the ordinary conversion and the subtraction below are skipped.
    const bool boxesCut = prismMeshes_ && !openings.empty()
        && (cutBoxes(representation, product, openings, cut) || cutPrisms(representation, product, openings, cut));
    size_t failedItems = 0;
    // items() adds to this member from any depth, so it starts at 0 for each product. It is reset
    // after the attempts above, which keeps anything they counted out of the damage.
    failedMappedItems_ = 0;
    if (!boxesCut && !convertRepresentation(representation, items, &failedItems)) {
        Logger::message(Logger::Notice, "Conversion failed");
        return nullptr;
    }
    auto element = std::make_unique<BRepElement>();
    element->product = product;
    const bool described = guarded(product, [&] {
        ElementInfo& info = element->info;
        info.id = product->id();
        info.type = product->typeName();
        info.guid = product->getString("GlobalId");
        if (product->isSet("Name"))
            info.name = product->getString("Name");
        info.representationId = representation->id();
        if (representation->isSet("RepresentationIdentifier")) {
            info.context = representation->getString("RepresentationIdentifier");
        } else {
            const IfcEntity* context = optionalEntity(representation, "ContextOfItems");
            if (context && context->isSet("ContextType"))
                info.context = context->getString("ContextType");
        }
    });
    // An element whose GlobalId or other data cannot be read is given up, while a missing Name is
    // accepted.
    if (!described)
        return nullptr;
    // Reads, for example, "2 of 5 items of its body could not be converted"; the 5 includes curves
    // and points that were passed over.
    if (failedItems > 0)
        element->info.damage = std::to_string(failedItems) + " of " + std::to_string(representationItems.size())
            + " items of its body could not be converted";
    if (failedMappedItems_ > 0)
        element->info.damage += std::string(element->info.damage.empty() ? "" : "; ") + std::to_string(failedMappedItems_)
            + " item(s) of its mapped representations could not be converted";
    const IfcEntity* objectPlacement = nullptr;
    guarded(product, [&] { objectPlacement = optionalEntity(product, "ObjectPlacement"); });
    if (objectPlacement && !convertPlacement(objectPlacement, element->placement)) {
        Logger::message(Logger::Error, "Failed to convert ObjectPlacement");
        // The element is kept, at the origin, because its shape is sound even if its position is
        // lost.
        element->placement = gp_Trsf();
        element->info.damage += std::string(element->info.damage.empty() ? "" : "; ")
            + "its placement cannot be read (placed at the origin)";
    }
    if (!openings.empty()) {
        Logger::message(Logger::Notice, "Subtracting openings for product " + element->info.name + " {"
                                            + element->info.guid + "} ...");
        try {
            if (boxesCut)
                element->items = std::move(cut);
            else if (!settings.get(IteratorSettings::FasterBooleans)
                || !convert_openings_fast(product, openings, items, element->placement, element->items)) {
                element->items.clear();
                convert_openings(product, openings, items, element->placement, element->items);
            }
        } catch (...) {
            Logger::message(Logger::Error, "Caught exception: Error processing openings for:", product);
        }
    }
    // Reached with an empty list when there were no openings or the subtraction left no items; the
    // uncut items then stand.
    if (element->items.empty())
        element->items = items;
    // Into metres: the shapes through their placements, the product placement by its translation.
    if (lengthUnit_ != 1.0) {
        // For a file in millimetres the factor is 0.001: a shape point at 200 moves to 0.2 and a
        // placement at 5000 to 5. The scale stands left of the item's placement, so that
        // placement's translation shrinks with it. The product's rotation stays free of scale;
        // otherwise the shapes would be scaled twice.
        gp_Trsf scaling;
        scaling.SetScale(gp_Pnt(), lengthUnit_);
        for (ShapeItem& item : element->items)
            item.placement = toGTrsf(scaling).Multiplied(item.placement);
        element->placement.SetTranslationPart(element->placement.TranslationPart() * lengthUnit_);
    }
    return element;
}

} // namespace IfcGeom
