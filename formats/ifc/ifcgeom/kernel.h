#pragma once

#include "element.h"
#include "prismmesh.h"
#include "settings.h"

#include <Geom_Surface.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace IfcParse {
class IfcEntity;
class IfcFile;
}

namespace IfcGeom {

class MeshCache;

// The shapes of the items inside mapped representations, by item and the kernel state that
// shapes them, so that the items of a map that many products place are converted (and their
// faces sewn) once. Meshing writes its triangles into a shape: a cache serves one thread. It
// holds the shapes of at most maximumFaces faces: a shape that would pass them empties it first.
class ShapeCache
{
public:
    static constexpr size_t maximumFaces = 50000;

    // Null when the cache holds no shape under the key.
    const TopoDS_Shape* find(const std::string& key) const;
    void insert(const std::string& key, const TopoDS_Shape& shape);

private:
    std::unordered_map<std::string, TopoDS_Shape> shapes_;
    size_t faces_ = 0;
};

// Converts the geometry of IFC instances into OpenCascade shapes. Lengths come out in the file's
// length unit, except for create_brep_for_representation_and_product, whose element is in metres.
//
// Failure contract: every conversion answers false (or null) when the instance cannot be
// converted, after an error line in the log (IfcParse::Logger) that names the instance. Neither
// the parser's IfcException nor OpenCascade's Standard_Failure leaves the kernel.
//
// A kernel holds only its values and the settings of the product being converted; one kernel
// converts on one thread at a time, separate kernels on separate threads.
class Kernel
{
public:
    enum GeomValue {
        LengthTolerance = 3, // sewing tolerance, in the file's length unit
        LengthUnit = 5,      // metres per length unit of the file
        Precision = 7,       // modelling precision, in metres
        PlaneAngleUnit = 9   // radians per plane angle unit of the file
    };

    Kernel();

    void setValue(GeomValue value, double number);
    double getValue(GeomValue value) const;
    // The length unit and plane angle unit of the file's IfcProject, when it names them.
    void setUnitsFromFile(IfcParse::IfcFile& file);

    // The iterator settings word of the products converted from now on (IteratorSettings).
    void setSettings(int settings) { settings_ = settings; }
    int settings() const { return settings_; }

    // An IfcAxis2Placement2D or 3D, an IfcAxis1Placement or an IfcLocalPlacement with its chain of
    // relative placements.
    bool convertPlacement(const IfcParse::IfcEntity* placement, gp_Trsf& result);
    // Any IfcCartesianTransformationOperator, 2D or 3D, uniform or not.
    bool convertTransformation(const IfcParse::IfcEntity* transformation, gp_GTrsf& result);
    // A bounded curve as a wire: polyline, indexed poly curve, composite and trimmed curves,
    // circle, ellipse, B-spline.
    bool convertWire(const IfcParse::IfcEntity* curve, TopoDS_Wire& result);
    // One representation item that makes one shape: the swept, CSG, half-space, boolean, brep and
    // face set items, the bounding box, sectioned spines, and planes bounded by curves and
    // rectangularly trimmed surfaces as faces.
    bool convertShape(const IfcParse::IfcEntity* item, TopoDS_Shape& result);
    // One representation item (a mapped item gives those of its source), appended to result with
    // placement and style.
    bool convertItem(const IfcParse::IfcEntity* item, ShapeItems& result);
    // Every item of an IfcRepresentation; false when none could be converted. The items that
    // failed are counted into failed when it is given.
    bool convertRepresentation(
        const IfcParse::IfcEntity* representation, ShapeItems& result, size_t* failed = nullptr);

    // The IfcRelVoidsElement relations of the product (an IfcElement other than an opening) and
    // those of the elements it is aggregated into.
    std::vector<IfcParse::IfcEntity*> findOpenings(const IfcParse::IfcEntity* product);
    // Cut the openings of the relations from the product's items, one opening at a time, each
    // placed relative to the product's placement; the results, in the product's coordinates, are
    // appended to result. An opening that cannot be cut from an item is logged and left out.
    // False when no opening has any geometry.
    bool convert_openings(const IfcParse::IfcEntity* product, const std::vector<IfcParse::IfcEntity*>& openings,
                          const ShapeItems& items, const gp_Trsf& productPlacement, ShapeItems& result);
    // The same with all openings cut from each item at once; false as soon as one cut fails,
    // with the items cut so far already appended.
    bool convert_openings_fast(const IfcParse::IfcEntity* product, const std::vector<IfcParse::IfcEntity*>& openings,
                               const ShapeItems& items, const gp_Trsf& productPlacement, ShapeItems& result);

    // The product's representation converted with the settings, its openings subtracted unless
    // the settings disable it. Null when the importer can mesh every item itself (face sets,
    // breps, and swept disks along polylines of reinforcing bars; curves and bounding boxes
    // aside) or when nothing could be converted.
    std::unique_ptr<BRepElement> create_brep_for_representation_and_product(IteratorSettings settings,
                                                                           const IfcParse::IfcEntity* representation,
                                                                           const IfcParse::IfcEntity* product);

    // Whether extrusions of polygons (rectangles and closed curves, with voids or without), swept
    // disks and sweeps of such polygons along planar or fixed-reference directrices, blocks and
    // closed triangulated face sets, of a product without openings, and these less half-spaces
    // bounded by planes, are meshed by the kernel itself instead of becoming shapes: such items
    // then come with a mesh and a null shape (ShapeItem::mesh). Items inside other booleans and
    // openings always become shapes. Off unless set.
    void setPrismMeshes(bool on) { prismMeshes_ = on; }

    // Where prism meshes are on, extrusions of other profiles (circles, ...) come placed by
    // their position alone with a mesh key, so that the cache meshes each profile's extrusion
    // once (triangulate). Null: every extrusion meshed on its own.
    void setMeshCache(std::shared_ptr<MeshCache> cache) { meshCache_ = std::move(cache); }
    MeshCache* meshCache() const { return meshCache_.get(); }

    // Where set, the items inside mapped representations are converted once per cache and
    // given to every product that maps them as the same shape; where prism meshes are on, with
    // a mesh key, so that the mesh cache meshes them once too. Null: every product converts
    // them anew. Never share one cache between kernels on different threads.
    void setShapeCache(std::shared_ptr<ShapeCache> cache) { shapeCache_ = std::move(cache); }

    // Option 0: swept disks are swept with a square of the disk's area instead of the circle.
    // Other options change nothing. The option holds until it is set again.
    void setSweptDiskSolidMode(int option, bool value);
    bool sweptDiskSolidMode() const { return sweptDiskSolidMode_; }

    // An IfcSweptDiskSolid as a pipe along the whole directrix; inner radii below 5 mm are left out.
    bool convertSweptDiskSolid(const IfcParse::IfcEntity* item, TopoDS_Shape& result);
    // An IfcBooleanResult or IfcBooleanClippingResult. A difference that cannot be computed, or
    // whose second operand cannot be converted, gives the first operand.
    bool convertBooleanResult(const IfcParse::IfcEntity* item, TopoDS_Shape& result);
    // Operation 0 common, 1 fuse, 2 cut of a with the tools; a negative fuzzy value means the
    // precision. result is set only when the operation gives a valid shape: one without warnings
    // as it is, any other once checked and healed.
    bool boolean_operation(const TopoDS_Shape& a, const TopTools_ListOfShape& tools, int operation,
                           TopoDS_Shape& result, double fuzzy = -1.0);
    bool boolean_operation(const TopoDS_Shape& a, const TopoDS_Shape& tool, int operation, TopoDS_Shape& result,
                           double fuzzy = -1.0);

    // The faces of the compound sewn as by create_solid_from_faces; false when it has none.
    bool create_solid_from_compound(const TopoDS_Shape& compound, TopoDS_Shape& result);
    // The faces sewn into shells, each closed shell made a solid facing outwards; several
    // components come as a compound. False when the faces do not sew into a valid shell.
    bool create_solid_from_faces(const TopTools_ListOfShape& faces, TopoDS_Shape& result);

    // Whether the kernel has a conversion for the item's type (the mapped item's own items aside).
    static bool converts(const IfcParse::IfcEntity* item);

    // The surface style of an item, null when it has none.
    std::shared_ptr<const SurfaceStyle> styleOf(const IfcParse::IfcEntity* item);

    // The product's body representation: the first IfcShapeRepresentation of its Representation
    // in a model context whose identifier is unset, "Body" or "Facetation"; null when none.
    static IfcParse::IfcEntity* bodyRepresentation(const IfcParse::IfcEntity* product);

private:
    // Counts the nesting of a conversion; throws when instances nest too deeply or refer to
    // themselves.
    class Depth
    {
    public:
        Depth(Kernel& kernel, const IfcParse::IfcEntity* entity);
        ~Depth();
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;

    private:
        Kernel& kernel_;
    };

    gp_Trsf placement(const IfcParse::IfcEntity* placement);
    gp_GTrsf transformation(const IfcParse::IfcEntity* transformation);
    TopoDS_Wire wire(const IfcParse::IfcEntity* curve);
    TopoDS_Wire trimmedCurve(const IfcParse::IfcEntity* curve);
    TopoDS_Wire indexedPolyCurve(const IfcParse::IfcEntity* curve);
    TopoDS_Shape profile(const IfcParse::IfcEntity* profile);
    TopoDS_Shape parameterizedProfile(const IfcParse::IfcEntity* profile);
    TopoDS_Shape shape(const IfcParse::IfcEntity* item);
    // The corners of a rectangle profile or of an IfcArbitraryClosedProfileDef of a polyline in
    // the profile's plane, its closing point left out; false for every other profile.
    bool profilePolygon(const IfcParse::IfcEntity* profile, std::vector<gp_XY>& polygon);
    // The corners of a closed curve in the plane z = 0, its closing point left out: a polyline's
    // own, those of other curves as their wires run, arcs in steps of curveDeflection; false
    // for a curve that does not close or leaves the plane.
    bool curveLoop(const IfcParse::IfcEntity* curve, std::vector<gp_XY>& loop);
    // The loops of a rectangle profile or an arbitrary closed profile, with voids or without, as
    // triangulateLoops takes them: the outline first, then the holes; false for every other
    // profile.
    bool profileLoops(const IfcParse::IfcEntity* profile, std::vector<std::vector<gp_XY>>& loops);
    // The mesh of an IfcSweptDiskSolid (its disk a circlePolygon, not simplified to a square) or
    // of an IfcSurfaceCurveSweptAreaSolid on a plane or IfcFixedReferenceSweptAreaSolid of such a
    // profile, along the directrix as its points run (sweptMesh), in the item's coordinates;
    // null for every other item and where the sweep cannot be meshed so.
    std::shared_ptr<const ItemMesh> sweptMesh(const IfcParse::IfcEntity* item);
    // The mesh of an IfcBlock, or of an IfcCsgSolid of one, in the item's coordinates; null for
    // every other item.
    std::shared_ptr<const ItemMesh> blockMesh(const IfcParse::IfcEntity* item);
    // The mesh of a closed IfcTriangulatedFaceSet as its triangles run, turned to face outwards
    // where it faces inwards, in the item's coordinates; null for every other item, for an open
    // set and for a set with a triangle of no area.
    std::shared_ptr<const ItemMesh> faceSetMesh(const IfcParse::IfcEntity* item);
    // The mesh of an IfcFacetedBrep (without voids) whose faces already meet exactly, as sewing
    // and meshing its shape would make it (polyhedronMesh), in the item's coordinates; null for
    // every other item and for a brep that needs sewing or healing.
    std::shared_ptr<const ItemMesh> facetedBrepMesh(const IfcParse::IfcEntity* item);
    // The deflection of the kernel's own curves, in the file's length unit: half that of the
    // meshes of shapes, whose refinement brings their areas and volumes as close to the curved
    // surfaces' as this does.
    double curveDeflection() const { return meshDeflection / 2.0 / lengthUnit_; }
    // The mesh of an IfcExtrudedAreaSolid of a profile that profileLoops takes, or of a
    // composite profile of such profiles (one closed mesh per part), in the item's coordinates;
    // null for every other item and where a profile cannot be meshed so.
    std::shared_ptr<const ItemMesh> prismMesh(const IfcParse::IfcEntity* item);
    // The mesh of such an extrusion, of a sweep (sweptMesh), block (blockMesh) or closed
    // triangulated face set (faceSetMesh), of a box less boxes (boxLessBoxes), or of a difference
    // of one of these (or of such a difference) and a half-space bounded by a plane (within a
    // polygon's prism perhaps: clipMeshWedge), in the item's coordinates; null for every other
    // item and where the mesh cannot be cut so.
    std::shared_ptr<const ItemMesh> clippedMesh(const IfcParse::IfcEntity* item);
    // The plane of an IfcHalfSpaceSolid on an IfcPlane as clipMesh takes it, its normal pointing
    // into the material; false for every other item.
    bool cutPlane(const IfcParse::IfcEntity* halfSpace, gp_XYZ& normal, double& offset);
    // Whether the points (in the coordinates of the half-space's item) lie all within the prism of
    // an IfcPolygonalBoundedHalfSpace's boundary (1), all clear of it (0), within all its sides
    // but one (2, with that side's plane, its normal pointing into the prism), or neither or the
    // boundary is not a convex polyline (-1).
    int boundaryCover(const IfcParse::IfcEntity* halfSpace, const std::vector<gp_XYZ>& points,
        gp_XYZ& sideNormal, double& sideOffset);
    // The planes of an IfcExtrudedAreaSolid of a convex polygon (profilePolygon), in the item's
    // coordinates, as subtractConvex takes them; false for every other item.
    bool prismPlanes(const IfcParse::IfcEntity* item, std::vector<SolidPlane>& result);
    // The planes of the part of an IfcPolygonalBoundedHalfSpace (of the plane given, its normal
    // into the material) within the prism of its boundary, a convex polyline; false for another
    // boundary.
    bool boundedHalfSpacePlanes(const IfcParse::IfcEntity* halfSpace, const gp_XYZ& normal, double offset,
        std::vector<SolidPlane>& result);
    // A copy of the mesh less the convex solid of the planes (subtractConvex, its flat parts
    // merged after); null where the mesh is null or the cut cannot be made so.
    std::shared_ptr<const ItemMesh> subtracted(const std::shared_ptr<const ItemMesh>& mesh,
        const std::vector<SolidPlane>& planes);
    // An IfcExtrudedAreaSolid (tapered or not) without its Position.
    TopoDS_Shape unplacedExtrusion(const IfcParse::IfcEntity* item);
    // An IfcExtrudedAreaSolid, not tapered, as its unplaced shape, its Position as placement and
    // the mesh key of its profile, direction and depth; false for every other item.
    bool sharedExtrusion(const IfcParse::IfcEntity* item, ShapeItem& result);
    // An IfcArbitraryClosedProfileDef of a polyline of four corners whose sides run along the
    // axes, as a box of no height; false for every other profile.
    bool polygonRectangle(const IfcParse::IfcEntity* profile, AlignedBox& box);
    // An IfcExtrudedAreaSolid of a rectangle (a rectangle profile or such a polyline) along the
    // rectangle's normal as an aligned box in its frame (in the item's coordinates); false for
    // every other item.
    bool alignedBox(const IfcParse::IfcEntity* item, gp_Trsf& frame, AlignedBox& box);
    // Such a box, or a difference of one (or of such a difference) and such a box whose sides
    // run along its own, as the box in its frame and the holes in the same frame; false for
    // every other item.
    bool boxLessBoxes(const IfcParse::IfcEntity* item, gp_Trsf& frame, AlignedBox& box,
        std::vector<AlignedBox>& holes);
    // An item that is such a box, or such a box less half-spaces bounded by planes, placed by a
    // rigid mapping (of the mapped items it is found in).
    struct BoxSolid
    {
        struct HalfSpace
        {
            const IfcParse::IfcEntity* entity;
            gp_XYZ normal;
            double offset;
        };
        gp_GTrsf mapping;
        gp_Trsf placement; // the mapping as a rigid transformation
        gp_Trsf frame;
        AlignedBox box;
        std::vector<HalfSpace> halfSpaces;
        std::shared_ptr<const SurfaceStyle> style;
    };
    static constexpr size_t maximumClippings = 64;
    // The item's boxes, appended to result; false where the item (or one of a mapped item's) is
    // drawn and no such box.
    bool boxSolids(
        const IfcParse::IfcEntity* item, const gp_GTrsf& mapping, std::vector<BoxSolid>& result);
    // The representation's items less the product's openings, meshed by the kernel itself, where
    // every item (or the items mapped by it) and every opening is such a box, the items perhaps
    // less half-spaces, and the openings' sides run along the items' (walls with doors and
    // windows); false, with result unchanged, otherwise.
    bool cutBoxes(const IfcParse::IfcEntity* representation, const IfcParse::IfcEntity* product,
                  const std::vector<IfcParse::IfcEntity*>& openings, ShapeItems& result);
    // The drawn items of the bodies of the product's openings, each with its opening's placement
    // in the product's coordinates.
    std::vector<std::pair<const IfcParse::IfcEntity*, gp_Trsf>> openingItems(
        const IfcParse::IfcEntity* product, const std::vector<IfcParse::IfcEntity*>& openings);
    // The items of the representation, those of mapped items by their mappings, as the kernel's
    // own meshes (clippedMesh) with their placements and styles, appended to result; false where
    // a drawn item has no such mesh.
    bool meshedItems(const IfcParse::IfcEntity* item, const gp_GTrsf& mapping, ShapeItems& result);
    // The representation's items less the product's openings, meshed by the kernel itself
    // (subtractConvex), where every item is meshed so (meshedItems) and every opening's body is of
    // extrusions of convex polygons: walls of any outline with doors and windows in any
    // direction, slabs with shafts; false, with result unchanged, where an item or an opening is
    // of another kind or a cut cannot be made so.
    bool cutPrisms(const IfcParse::IfcEntity* representation, const IfcParse::IfcEntity* product,
                   const std::vector<IfcParse::IfcEntity*>& openings, ShapeItems& result);
    // clippedMesh of an item, made once for all the mapped items that map it (in the mesh cache,
    // where there is one).
    std::shared_ptr<const ItemMesh> sharedMesh(const IfcParse::IfcEntity* item);
    // facetedBrepMesh of an item, made once for all the mapped items that map it, as sharedMesh.
    // Only the items of products without openings take it: the openings' cuts stay those of the
    // brep's shape.
    std::shared_ptr<const ItemMesh> sharedFacetedMesh(const IfcParse::IfcEntity* item);
    // The mesh the cache holds for the item under kind, else make's, entered in the cache.
    template <typename Make>
    std::shared_ptr<const ItemMesh> cachedMesh(
        const char* kind, const IfcParse::IfcEntity* item, Make make);
    // Sets meshItems_ for the life of the scope, restoring it after.
    class MeshItems
    {
    public:
        MeshItems(Kernel& kernel, bool on) : kernel_(kernel), before_(kernel.meshItems_) { kernel.meshItems_ = on; }
        ~MeshItems() { kernel_.meshItems_ = before_; }
        MeshItems(const MeshItems&) = delete;
        MeshItems& operator=(const MeshItems&) = delete;

    private:
        Kernel& kernel_;
        bool before_;
    };
    TopoDS_Shape halfSpace(const IfcParse::IfcEntity* item);
    // The Directrix of a swept area solid between its StartParam and EndParam.
    TopoDS_Wire directrix(const IfcParse::IfcEntity* item);
    TopoDS_Shape sectionedSpine(const IfcParse::IfcEntity* item);
    // An IfcAdvancedBrep (with voids): its faces on their surfaces, bounded by their edge curves.
    TopoDS_Shape advancedBrep(const IfcParse::IfcEntity* item);
    TopoDS_Shape advancedShell(const IfcParse::IfcEntity* shell);
    // A plane, an elementary surface, a B-spline surface, a surface of linear extrusion or of
    // revolution.
    Handle(Geom_Surface) surface(const IfcParse::IfcEntity* surface);
    ShapeItems openingShapes(const std::vector<IfcParse::IfcEntity*>& openings, const gp_Trsf& productPlacement);
    TopoDS_Shape solidFromLooseFaces(const TopoDS_Shape& shape);
    bool sweptDiskSolid(const IfcParse::IfcEntity* item, TopoDS_Shape& result);
    bool booleanResult(const IfcParse::IfcEntity* item, TopoDS_Shape& result);
    bool booleanOperand(const IfcParse::IfcEntity* operand, bool first, bool halfSpace, TopoDS_Shape& result);
    // Precision in the file's length unit.
    double precision() const { return precision_ / lengthUnit_; }
    TopoDS_Shape faces(const std::vector<IfcParse::IfcEntity*>& faces, bool makeSolids);
    // The faces of an IfcFacetedBrep without voids, an IfcShellBasedSurfaceModel or an
    // IfcFaceBasedSurfaceModel as their shape reads them, as a text: items of equal texts become
    // equal shapes. Empty for every other item and where a face cannot be read.
    static std::string facesKey(const IfcParse::IfcEntity* item);
    TopoDS_Shape tessellatedFaceSet(const IfcParse::IfcEntity* item);
    TopoDS_Shape sewn(const std::vector<TopoDS_Shape>& faces, bool makeSolids);
    void items(const IfcParse::IfcEntity* item, ShapeItems& result);
    // The item (not a mapped item) inside a mapped representation as the shape cache holds it,
    // converted and entered where it holds none. Faceted breps and surface models are held by
    // their faces, so that equal ones of different maps share one shape.
    ShapeItem mappedShape(
        const IfcParse::IfcEntity* item, std::shared_ptr<const SurfaceStyle> style);

    double lengthUnit_ = 1.0;
    double angleUnit_ = 1.0;
    double tolerance_ = 1e-5;
    double precision_ = 1e-5;
    int settings_ = 0;
    int depth_ = 0;
    bool sweptDiskSolidMode_ = false;
    bool prismMeshes_ = false;
    std::shared_ptr<MeshCache> meshCache_;
    std::shared_ptr<ShapeCache> shapeCache_;
    // Whether the items converted now may come as meshes (the top items of a product's body).
    bool meshItems_ = false;
    // How deep the items converted now lie in mapped items.
    int mappedDepth_ = 0;
    // Items lost inside the mapped representations of the product being converted.
    size_t failedMappedItems_ = 0;
};

// Whether the transformation keeps angles (a rotation, a mirroring, a uniform scale).
bool isUniform(const gp_GTrsf& transformation);

// The shape moved by a transformation; a non-uniform one turns the shape's geometry into
// B-splines. May throw Standard_Failure.
TopoDS_Shape transformed(const TopoDS_Shape& shape, const gp_GTrsf& transformation);

} // namespace IfcGeom
