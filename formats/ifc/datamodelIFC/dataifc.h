#pragma once

#include "ifcparsewrapper.h"

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <basic/unitcatalog.h>
#include <geometry/matrix.h>
#include <geometry/point3d.h>
#include <geometry/vector.h>

#include <domainBim/propertylistoptions.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class QTextStream;

namespace IfcGeom {
template <typename P>
class TriangulationElement;
}

namespace IfcParse {
class IfcEntity;
}

namespace model {
class IContainer;
enum eDataType : int;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class SharedRenderShape;
class ObjectAlignment;
class ObjectLines;
class ObjectText;
class Surface;
struct AlignmentSegment;
} // namespace domainGeometry3D

namespace geometry2D {
class Point;
} // namespace geometry2D

namespace domainBim {
class BimProject;
}

namespace datamodelIFC {

class Factory;
class IfcHelper;
class LeftOutProducts;
struct MaterialMesh;

// One IfcAlignment2DVerticalSegment as the alignment pass reads it; lengths in file units.
struct VerticalSegment
{
    enum Kind { None, Line, CircularArc, ParabolicArc };

    Kind kind = None;
    double startDistAlong = 0.0;
    double horizontalLength = 0.0;
    double startHeight = 0.0;
    double startGradient = 0.0;
    double radius = 0.0;
    double parabolaConstant = 0.0;
    // True when the file leaves it out.
    bool isConvex = true;
};

// The IFC importer of one import job: the owner of the parsed file with the look-ups every
// import step makes for an entity (its element identifier, the matrices of its placements and
// transformation operators, the display materials of its styles). It reports through the
// current progress, which may be none.
//
// Nothing here throws: an entity that cannot be read gives the empty or identity answer its
// comment names, after a developer trace or a log line. GUI thread only.
class DataIFC : public IfcParseWrapper, public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataIFC)

public:
    DataIFC();
    ~DataIFC() override;

    // The identifier of the element made from an IfcRoot: its GlobalId, or with the factory's
    // option ifcUseTag the Tag of an IfcElement or IfcProxy that has one; a new IFC GUID (with
    // an error line) when that is empty. The options' namespace goes in front ("ns::id"), only
    // for the project and spatial structure elements with namespaceForContainersOnly. An
    // identifier the factory holds already (Factory::freeId) is numbered ":2", ":3", ..., with
    // an error line. Empty for null; nothing is registered.
    QString getGlobalId(const IfcParse::IfcEntity* entity) const;

    // 4 x 4 matrices in the file's units: the axes in columns 0 to 2, the origin in column 3.
    //
    // An IfcAxis2Placement3D (with the kernel's normalised, orthogonal axes); the identity for
    // any other entity or one that cannot be converted.
    vmp::aMatrix getMatrixFromIfcAxis2Placement(const IfcParse::IfcEntity* placement) const;
    // z = 0 for two coordinates; the origin when it cannot be read.
    geometry3D::Point getPointFromIfcCartesianPoint(const IfcParse::IfcEntity* point) const;
    // A 3D operator with its unit axes scaled per axis (Scale2 and Scale3 of a non-uniform one);
    // a 2D operator gives its translation only. The identity when it cannot be converted.
    vmp::aMatrix getMatrixFromIfcCartesianTransformationOperator(
        const IfcParse::IfcEntity* transformation) const;
    // An IfcLocalPlacement in world coordinates of the file: the product of its relative
    // placements from the outermost one. The chain ends at a placement of another kind and
    // before a placement it has visited already, which sets cyclic. The identity for anything
    // else.
    vmp::aMatrix getMatrixFromIfcObjectPlacement(
        const IfcParse::IfcEntity* placement, bool* cyclic = nullptr) const;
    // The matrix of a product's ObjectPlacement; the identity without one. A placement chain
    // that comes back to itself names the product among those imported in part.
    vmp::aMatrix getProductPlacement(const IfcParse::IfcEntity* product);

    // Orders the counted children by the names of their objects (by character codes, stable).
    static void sortChildrenByName(model::IContainer* container);

    // Display materials through the factory's style conversion; null (or empty) when no fitting
    // style is found, the entity cannot be read or there is no factory.
    //
    // The first surface style of an IfcStyledItem's Styles, also inside a style assignment.
    domainGeometry3D::Material* getMaterialFromIfcStyles(
        const IfcParse::IfcEntity* styledItem) const;
    // The first surface style of the styled representation of an IfcMaterial associated with
    // the product of that instance number.
    domainGeometry3D::Material* getMaterialFromAssociatedIfcMaterial(unsigned int id) const;
    // The curve styles of the styled items of the product's representations, in order of
    // discovery (the same material may occur more than once).
    QList<domainGeometry3D::Material*> getCurveMaterialsFromProduct(unsigned int id) const;

    // Import of one file into a new model of the factory (which the caller keeps, whatever
    // happened): parse, project and units, model data, the spatial hierarchy, the later passes
    // and the post processing, reported through the progress (may be null: nothing reported,
    // nothing cancelled). result: 1 when every step ran; 0 cancelled or a geometry step failed;
    // -3 the file has no IfcProject; -4 the hierarchy walk failed; -5 another step threw (the
    // error is logged, nothing escapes); the parser's code and message (below 1) when the
    // parse failed, shown in a message box too.
    void importFile(basic::ErrorCode& result, Factory* factory, const QString& fileName,
        basic::IProgress* progress);

    // --- Property import onto the open project (dataifcpropertyimport.cpp) ---
    //
    // Reads the file only for its values and writes them onto the objects of the project's
    // geometry domain whose identifiers are the GlobalIds of the file's products: the common
    // attributes and layers, then the property sets. Builds no model; the import's own factory
    // (for the file's units) lives only as long as the call. Option target 1 writes inside one
    // transaction of the project's active property database, committed at the end. Products
    // without a readable, non-empty GlobalId are left out with an error line; values for a
    // GlobalId the project lacks are reported in the log. result: 1 after a complete run; 0
    // without a project or when cancelled (what was written stays); -5 when a step threw (the
    // error is reported, nothing escapes); the parser's code (below 1) when the file does not
    // parse, with the message box importFile shows.
    void importProperties(domainBim::BimProject* targetProject,
        const domainBim::ImportOptionsProperties& options, int& result,
        basic::IProgress* importProgress, QTextStream* log = nullptr);

    // Object hierarchy.
    //
    // Builds the objects of the entity and of everything below it through the factory:
    // containers for the project and the spatial structure (a ":c" container beside the
    // surface when it has a body too), surfaces for products with a body, containers for
    // products with parts, generic elements (option "rg"), opening surfaces (option "ro"),
    // grids, annotations (option "ifcAnnotations") and alignments; each recorded in
    // importedEntities. Only the project (level 0) is visited without a parent. An entity that
    // is its own decomposition ancestor is not visited again; importedEntities holds the
    // identifier each object was made under.
    void createObjectHierarchyFromEntity(unsigned int id, model::IContainer* parent, int level);
    // Appends the RelatedElements of the spatial structure element's containment relations.
    void getContainedInSpatialStructure(unsigned int id, QList<unsigned int>& elements);
    // Appends the RelatedObjects of the aggregations, then the nestings, of the entity, each
    // number once per call.
    void getDecompositionChildren(unsigned int id, QList<unsigned int>& children);
    // Whether the entity is a part of another one (aggregated, else nested).
    bool isDecompositionPart(unsigned int id);
    // Whether the product has a representation with at least one item that the geometry
    // kernel meshes as a body: identified as "Body" or "Facetation", or without identifier.
    bool checkForSolidRepresentations(const IfcParse::IfcEntity* product) const;
    // The container for a product the hierarchy walk never reached: a door or window goes where
    // its opening went, a port beside the element it belongs to, an element into the spatial
    // element that contains it; anything else, with a warning line, into the project's
    // "Unreferenced Objects" container (made on first use). Null without a factory or product.
    domainGeometry3D::GeometricContainer* getContainerOfUnreferencedEntity(
        const IfcParse::IfcEntity* product);
    // The container of the spatial element that lists the element as contained in it, also
    // when the walk left the element out for want of a body; null when none was made.
    domainGeometry3D::GeometricContainer* spatialContainerOf(const IfcParse::IfcEntity* product);

    // Alignments -------------------------------------------------------------------------
    //
    // The alignment pass: every IfcAlignment of the file fills the ObjectAlignment of its
    // entity (made under the project container, with a debug line, when the hierarchy made
    // none) with its horizontal layout, placed and, with its lengths, radii, stations and
    // heights, scaled to metres, then the station points "<id>:P1" ... at the segment joints
    // and the segment objects "<id>:L1" ... inside it, and from its vertical profile the
    // gradient "<id>:G" beside it with its own station points and segment objects
    // ("<gradient id>:P0", "<gradient id>:L0" ...). An alignment that
    // gives no horizontal segment is removed from the model and deleted; its entry in
    // importedEntities stays. Reports "Creating %1 Alignments ...", a status line per
    // alignment and "... done."; nothing without a factory or without alignments.
    void createAlignments();
    // False, building nothing, for a null argument or when the axis gives no horizontal
    // segment (with the error line "No horizontal segments found!").
    bool setAlignmentDataToObject(const IfcParse::IfcEntity* alignment,
        domainGeometry3D::ObjectAlignment* object, double lengthFactor);
    // The start distance (0 when unset), the horizontal records and the vertical records of an
    // IfcAlignmentCurve axis, in file order; nothing for any other axis. An axis that cannot
    // be read is reported as an error line.
    void getAlignmentSegments(const IfcParse::IfcEntity* alignment, double& startDistance,
        QVector<domainGeometry3D::AlignmentSegment>& horizontal,
        QList<VerticalSegment>& vertical);
    // Lines, circular arcs, clothoids and transition curves (drawn as clothoids) with their
    // end point and polyline, the start direction in radians; any other curve gives type 0.
    // Always true; what cannot be read stays at its default.
    bool convertHorizontalSegment(
        const IfcParse::IfcEntity* segment, domainGeometry3D::AlignmentSegment& record);
    // Always true; another kind of segment leaves the kind None.
    bool convertVerticalSegment(const IfcParse::IfcEntity* segment, VerticalSegment& record);
    // Appends (distance along, height) points of the segment: the two ends of a line; nine
    // samples of an arc or a parabola with its highest or lowest point inserted where the
    // segment passes it. Nothing for a negative length or a segment without kind.
    static void getVerticalProfilePoints(
        const VerticalSegment& segment, QList<geometry2D::Point>& points);

    // Grids and annotations ------------------------------------------------------------
    //
    // For every IfcGrid (IfcAnnotation) whose entity the hierarchy turned into a geometric
    // container, a line object "<id>:L" ("Lines '<container name>'") and a text object
    // "<id>:T" ("Tags '<name>'" for a grid, "Text '<name>'" for an annotation) inside that
    // container; other entities only give a debug line. Coordinates are placed by the
    // entity's ObjectPlacement, scaled to metres and moved by the import transformation. An
    // annotation's line object that gets no line is removed and deleted. Each reports
    // "Creating %1 Grids ..." ("Annotations"), a status line per entity and "... done.".
    void createGrids();
    void createAnnotations();
    // One line per U, V and W axis with at least two points, from its first to its last point,
    // and its tag (the index and the family letter, "0V", when it has none) at both ends,
    // height 0.5, turned along the axis and half a turn more for an axis of SameSense false.
    // False for a null argument or an entity that is no grid.
    bool createGridGeometry(const IfcParse::IfcEntity* grid, domainGeometry3D::ObjectLines* lines,
        domainGeometry3D::ObjectText* text, double lengthFactor);
    // One text item per representation item (empty, at the placement origin, for an item that
    // is no text literal) and the polylines of its curves and curve sets as lines. False for a
    // null argument or without representation items ("No text literals or lines found!").
    bool createAnnotationGeometry(const IfcParse::IfcEntity* annotation,
        domainGeometry3D::ObjectLines* lines, domainGeometry3D::ObjectText* text,
        double lengthFactor);
    // The first IfcTextStyle among the styled item's Styles (also inside a style assignment):
    // true when there is one; with a font model its first font family and its FontSize in
    // metres, else both left as they were.
    bool getTextStyleFont(const IfcParse::IfcEntity* styledItem, QString& family, double& size);

    // The STEP instance number of every entity an element was made for, with that element's
    // identifier: the hierarchy and geometry steps fill it, the property steps walk it.
    QHash<unsigned int, QString> importedEntities;
    // The factory that builds the model; not owned.
    Factory* factory = nullptr;
    // Bound to the parsed file once a parse succeeded.
    std::unique_ptr<IfcHelper> ifcHelper;
    // The IfcProduct instances of the parsed file, and the entities the hierarchy step has
    // visited; the step reports their fraction.
    int productCount = 1;
    int processedCount = 0;
    // The project, the options and the optional log of a property import; not owned.
    domainBim::BimProject* project = nullptr;
    domainBim::ImportOptionsProperties propertyOptions;
    QTextStream* logStream = nullptr;

    // --- Property steps of type objects, quantities, property sets, materials, classifications,
    // layers, groups and connections. Each walks the relations of its kind in file order and
    // writes onto the elements that importedEntities names; a related entity without an element
    // is passed over with a developer trace, as is a relation that cannot be read. Nothing
    // without a parsed file or a factory with a model. A later value of a property replaces an
    // earlier one on the same element.
    //
    // The element quantities of IfcRelDefinesByProperties, named "<set>:<quantity>". Reports
    // its fraction per relation and stops at a cancel.
    void createPropertiesFromElementQuantities(bool useSetName);
    // The type objects of IfcRelDefinesByType: "ifcTypeObject" (the IFC type name),
    // "ifcTypeObjectName", "ifcTypeObjectDescription" and "ifcTypeObjectPredefinedType" (not
    // for NOTDEFINED), then the type's property sets, copied to every element of the type; the
    // type's quantities only to elements without a value of their own. Runs to its end.
    void createTypeProperties(bool useSetName);
    // The property sets of IfcRelDefinesByProperties ("<set>:<property>" with useSetName).
    // Reports its fraction per relation and stops at a cancel.
    void createPropertiesFromPropertySets(bool useSetName);
    // "ifcLayer": the Name of a presentation layer that holds a shape representation of the
    // product; of several, the last one in the file. Progress and cancel per assignment.
    void createPropertiesFromPresentationLayerAssignments();
    // "ifcMaterial", "ifcMaterialLayerThickness", "ifcMaterialLayerTotalThickness" and
    // "ifcMaterialLayerSetName" of IfcRelAssociatesMaterial (see
    // Factory::createPropertiesFromIfcMaterialSelect). Progress and cancel per relation.
    void createPropertiesFromAssociatedMaterials();
    // "ifcClassification" of IfcRelAssociatesClassification: a classification's Name, or a
    // reference as "Source (Edition): Identification - Name"; several ";"-separated.
    void createPropertiesFromClassifications();
    // "ifcZone" and "ifcSystem": the Names of the zones and of the other systems an element is
    // assigned to, ";"-separated. A cancel ends the step before anything is written.
    void createPropertiesFromGroups();
    // The xs:IDREF "ifcRelConnectElements", "ifcRelConnectsPortToElement" and
    // "ifcRelConnectsPorts" on both sides of a connection: the other side's identifier,
    // ";"-separated for several. A connection with a side without element writes nothing.
    // Progress and cancel per relation.
    void createPropertiesFromRelConnects();

    // Own tessellation of faceted items and swept disks (dataifctessellation.cpp,
    // dataifcsweptdisk.cpp, dataifcfacetedgeometry.cpp).
    //
    // The item tessellators append triangles of one representation item to a vertex and an
    // index array (three zero-based indices per triangle, each into a vertex the same call
    // appended); what the arrays held before is never read or changed. Points are in the
    // file's length unit after the item matrix (the identity, or the target of an enclosing
    // mapped item); placement and units are left to createFacetedGeometry. Points of a loop
    // closer than 0.00001 m count as equal. Faces that cannot be meshed are skipped, with a
    // warning or a developer trace; the entity accessors' IfcException is passed on.
    //
    // One face: a single IfcPolyLoop bound (three points as they are, more triangulated, once
    // more reversed when that fails), or an outer polygon of every IfcFaceOuterBound with
    // every other poly loop as a hole. Vertex and edge loops are reported and left out.
    void getTessellationFromIfcFace(const IfcParse::IfcEntity* face,
        QVector<geometry3D::Point>& points, QVector<quint32>& indices,
        const vmp::Matrix& itemMatrix) const;
    // Every face of the outer shell (the voids of a brep with voids are not read).
    void getTessellationFromIfcFacetedBrep(const IfcParse::IfcEntity* brep,
        QVector<geometry3D::Point>& points, QVector<quint32>& indices,
        const vmp::Matrix& itemMatrix) const;
    // Every face of every connected face set, in order.
    void getTessellationFromIfcFaceBasedSurfaceModel(const IfcParse::IfcEntity* surfaceModel,
        QVector<geometry3D::Point>& points, QVector<quint32>& indices,
        const vmp::Matrix& itemMatrix) const;
    // The faces of each closed or open shell into the mesh of the shell's style material (the
    // default material when it has none), made in the map when missing.
    void getTessellationFromIfcShellBasedSurfaceModel(const IfcParse::IfcEntity* surfaceModel,
        domainGeometry3D::Material* defaultMaterial, QHash<quint64, MaterialMesh*>& meshes,
        const vmp::Matrix& itemMatrix) const;
    // Every coordinate, then every triangle of CoordIndex (through PnIndex when set); a
    // triangle with an index outside the lists is reported and left out.
    void getTessellationFromIfcTriangulatedFaceSet(const IfcParse::IfcEntity* faceSet,
        QVector<geometry3D::Point>& points, QVector<quint32>& indices,
        const vmp::Matrix& itemMatrix) const;
    // Each indexed face (with its voids) triangulated; indices through PnIndex when set. A
    // face of fewer than three indices is reported and skipped, an index outside the lists
    // reported and its point left out.
    void getTessellationFromIfcPolygonalFaceSet(const IfcParse::IfcEntity* faceSet,
        QVector<geometry3D::Point>& points, QVector<quint32>& indices,
        const vmp::Matrix& itemMatrix) const;
    // A faceted tube along an IfcPolyline directrix: a ring of 8 points (4, a square of the
    // disk's area, with the options' ifcSimpleRebar) around each polyline point, neighbouring
    // rings joined, both ends closed by fans; R rings give 8 R (4 R) vertices and
    // 2 (c - 2) + 2 c (R - 1) triangles, c the ring size. The radius is taken unscaled; inner
    // radius and parameters are not read. Nothing for another directrix, fewer than two
    // points or a radius below 1e-8; a point whose segment has zero length gets no ring.
    void getTessellationFromIfcSweptDiskSolid(const IfcParse::IfcEntity* sweptDisk,
        QVector<geometry3D::Point>& points, QVector<quint32>& indices,
        const vmp::Matrix& itemMatrix) const;
    // Two unit vectors u, v perpendicular to the unit axis a with u x v = a.
    static void getPerpendicularAxes(const vmp::Vector& a, vmp::Vector& u, vmp::Vector& v);

    // The pass after the kernel's geometry: first an object for every product no earlier step
    // made one for (a surface when it has a body representation, else a generic element with
    // importGenericObjects; openings only with importOpenings, never annotations or grids);
    // then every product whose surface has no triangle yet is tessellated here, one mesh per
    // material: one mesh fills the surface, several replace it by a composite container of
    // parts "<id>:<n>" / "<name>:<n>", the first part by name taking the openings. Vertices
    // are placed by the product's placement, scaled to metres and moved by the options'
    // transformation. Products go in order of their instance numbers. False when cancelled.
    bool createFacetedGeometry();
    // The material of an item of a product of that exact type: the opening material for an
    // IfcOpeningElement, the space material for an IfcSpace; else the item's style material
    // or the default material (the site material for an IfcSite). Never null with a factory.
    domainGeometry3D::Material* getMaterialOfItem(
        const IfcParse::IfcEntity* item, int productType) const;
    // Deletes every mesh of the map; the caller empties it.
    static void deleteMaterialMeshes(QHash<quint64, MaterialMesh*>& meshes);

    // --- Attribute properties: the common attributes and profile types, and the attributes
    // particular to an entity type (dataifcattributes.cpp, dataifcproductattributes.cpp) ---
    //
    // Each operation takes the STEP instance number of an entity the importer made an object
    // for, and writes onto that object only: nothing happens for a number that names no IfcRoot,
    // whose entity has no entry in importedEntities, or when there is no factory. A later value
    // of the same name and datatype replaces an earlier one. Lengths converted here are in
    // metres ("m"), values kept in the file's unit carry the factory's unit code.
    //
    // The common attributes as xs:string properties on the entity's object: "ifcType";
    // "ifcDescription"; "ifcOwnerHistory" (sites only, empty without owner history);
    // "ifcObject" (ObjectType); "ifcTag"; "ifcLongname" and "ifcCompositionType" of spatial
    // structure elements. Of a product with a representation: "ifcRepresentationIdentifier" and
    // "ifcRepresentationType" (the set values of its representations joined by ";", also when
    // empty); for each IfcBoundingBox item the xs:double "ifcBBXDim", "ifcBBYDim", "ifcBBZDim"
    // ("m") and "ifcBBVolume" ("m3"), and the box, placed by the product's placement, as the
    // oriented box of its geometric element; "ifcProfileType" of beams, columns, plates, piles,
    // footings, reinforcing bars and proxies with a swept solid. An element that fills an
    // opening with an object gets "ifcFillsVoids" (the opening's identifier); an opening with an
    // object gets "ifcVoidsElement" (the identifier of the element it voids). A reading error
    // after "ifcType" ends the entity with the message "WARNING: Can't get default properties
    // for #n Type('Name')"; what was written stays.
    void createDefaultPropertiesFromEntity(const unsigned int id);
    // "ifcProfileType" on the object: the profile's type name without "Ifc" and "ProfileDef"
    // for parameterized profiles (Rectangle, CircleHollow, ...) and composite ones (Composite);
    // for arbitrary closed profiles whose outer curve is made of curves of one type only,
    // Polyline, Polygon (closed within 1 mm), Triangle or Rectangle (three or four corners) or
    // that type's name (Circle, Ellipse, Line), else Arbitrary or ArbitraryWithVoids; a derived
    // profile by its parent. Nothing for any other profile, or null.
    void createProfileTypeProperty(const QString& objectId, const IfcParse::IfcEntity* profile);
    // The common attributes, as createDefaultPropertiesFromEntity names them without the
    // profile type and the oriented box, set through importPropertyValue onto the project's
    // existing objects, and "ifcLayer": the product's presentation layer names, sorted and
    // joined by ";", when it has any.
    void importDefaultPropertiesFromEntity(const unsigned int id);
    // Every simple value of an IfcPropertySet through importPropertyValue, named "Set:Name"
    // ("Set:Complex:Member" inside complex properties, nested ones by their members) or without
    // the set's name unless withSetName; the set "Pset_Velmar" gives bare names. A value that
    // cannot be converted or whose text is empty is left out. The types of the values keep the
    // set's Factory::recordedSetName.
    void importPropertiesFromPropertySet(
        const QString& objectId, const IfcParse::IfcEntity* propertySet, bool withSetName);
    // One value onto the object of that identifier in the project's geometry domain through the
    // project's import of property values, with propertyOptions and logStream: true when it was
    // applied. Without such an object the log hears "ERROR: Element ID=[id] not found." and
    // the answer is false, as without a project.
    bool importPropertyValue(const QString& objectId, const QString& name,
        model::eDataType dataType, const QVariant& value, const basic::Unit& unit);
    // The attributes particular to the entity's type, named as the IFC attributes: elevations
    // (metres), the geographic reference and land title of sites, the postal address of
    // buildings ("ifcPostalAdress"), predefined types (enumeration text; NOTDEFINED left out but
    // for railings and tendon anchors), door and window dimensions with their style's lining
    // and panel values, stair flights, reinforcement, tendons and fasteners; a building element
    // part's predefined type in IFC4 models and later (format versions "4..."), not in IFC2X3.
    // Nominal diameters, bar lengths and spacings, tread lengths and cross-section areas keep
    // the file's length or area unit; a length unit of unknown size counts as metres. A reading
    // error ends the entity (of a reinforcing bar: its bar values) with a developer trace; what
    // was written stays.
    void createProductSpecificPropertiesFromEntity(const unsigned int id);

    // Representation items and curves as the attribute steps walk them.
    //
    // Appends the curves an outer curve is made of: a polyline, conic or line itself, the basis
    // curve of a trimmed or offset curve, the parent curves of a composite curve's segments in
    // order; B-splines and other curves add nothing, nor does a curve met again inside itself.
    void collectBasisCurves(
        const IfcParse::IfcEntity* curve, std::vector<const IfcParse::IfcEntity*>& curves) const;
    // Appends the items of an IfcMappedItem's mapped representation in order, nested mapped
    // items replaced by their own items (a mapping met again inside itself adds nothing).
    void collectMappedItems(const IfcParse::IfcEntity* mappedItem,
        std::vector<const IfcParse::IfcEntity*>& items) const;
    // The first operand of a boolean result, followed through boolean results; null when it
    // cannot be read or the chain returns to a result met before.
    const IfcParse::IfcEntity* getFirstOperand(const IfcParse::IfcEntity* booleanResult) const;

    // Geometry conversion (dataifcgeometry.cpp).
    //
    // The triangle meshes of every product the geometry kernel converts, one surface per
    // material, attached to the product's object from the entity map (a product the hierarchy
    // missed gets a surface in getContainerOfUnreferencedEntity's container). With writeLog the
    // kernel's log goes to the file importLogPath() for the pass (importFile's last line says
    // where it lies). False when cancelled in the middle of a product.
    bool createGeometryWithIfcGeom(bool writeLog);
    // The part surfaces of one converted product, without parent, registered with the factory:
    // one per material index its faces use, placed by the element's placement and the import
    // transformation. Empty, with a warning, when the element has no face. Given a surface
    // without geometry and material, a product of one material gets its mesh and material
    // there instead, and the list is empty.
    QList<domainGeometry3D::Surface*> createSurfacesFromElement(
        const IfcGeom::TriangulationElement<double>& element, domainGeometry3D::Surface* into = nullptr);
    // The products that got no triangle from either geometry pass (openings, annotations, grids,
    // spatial elements without a body, and ports and virtual elements without a body that the
    // model holds, aside): those without
    // representation, with no body representation (a representation without identifier is a body),
    // with a body that fails or an empty shape, the instances of entity types the schema does not
    // know that are products, and the later definitions of instance numbers defined twice; apart
    // for those the model holds and those it does not.
    LeftOutProducts collectLeftOutProducts();
    // Why a product got no geometry: the first item of its body representations (mapped ones
    // opened) that no pass converts, "unsupported item IfcX"; else "conversion failed".
    QString leftOutReason(const IfcParse::IfcEntity* product) const;
    // The counts and one line per type and reason as warnings, those without geometry first,
    // then those not imported; nothing when none is left out.
    void reportLeftOutProducts(const LeftOutProducts& leftOut);
    // A warning for each instance number the file defines more than once (the first
    // maximumRedefinitionLines of them, then their count).
    void reportRedefinedInstances();
    // The geometry log "ifc_import.log" in the user's data folder (made when missing).
    static QString importLogPath();
    // Adds the lines at the end of the geometry log, under a heading; nothing without lines.
    static void appendToImportLog(const QStringList& lines);
    // How many products convert at once; 0 takes one per core.
    int geometryThreads = 0;
    // A pass over many products calls this with the count of products it has visited: every
    // productsPerAttributeRelease products it frees the parsed attributes it read (when it reads
    // them only once), every productsPerTextRelease products it gives back the pages of the
    // file's text.
    void releaseDuringPass(int visited, bool attributes);

private:
    static constexpr int productsPerAttributeRelease = 256;
    static constexpr int productsPerTextRelease = 4096;
    static constexpr size_t maximumRedefinitionLines = 20;
    // Frees the parsed attributes and gives back the file's text in memory, between the steps:
    // both are read again from the file when a later step needs them.
    void releaseParsedFile();
    // Steps of importFile, which runs them inside its exception boundary.
    void runImportSteps(basic::ErrorCode& result, const QString& fileName);
    void reportParseFailure(const basic::ErrorCode& parsed, const QString& fileName);
    // The units of the project's UnitsInContext become the factory's.
    void readUnitAssignment(const IfcParse::IfcEntity* ifcProject);
    int repairZeroExtrusionDepths();
    void setModelMetaData(const QString& modelName, const QString& fileName, const QString& schema);
    // False when cancelled.
    bool createProperties();
    void cleanUp();
    // Steps of the hierarchy walk.
    void createContainedElements(
        const QList<unsigned int>& contained, model::IContainer* container, int level);
    // The identifier without the namespace, for the surface of a space when the namespace
    // belongs to the containers only.
    QString spaceSurfaceId(const QString& objectId) const;
    // A container for a grid or annotation met the first time; null when met before.
    model::IContainer* createUniqueContainer(unsigned int id, model::IContainer* parent,
        const QString& objectId, const QString& name, const char* kind);
    void createOpenings(const IfcParse::IfcEntity* element, model::IContainer* container,
        domainGeometry3D::Surface* surface);
    // The entities the running hierarchy walk has met.
    QSet<unsigned int> m_walked;

    domainGeometry3D::Material* materialFromStyles(const IfcParse::IfcEntity* styledItem) const;
    // Geometry conversion: the object that takes the element's mesh, or null.
    domainGeometry3D::Surface* hierarchySurfaceFor(const IfcGeom::TriangulationElement<double>& element);
    void attachParts(domainGeometry3D::Surface* target, const QList<domainGeometry3D::Surface*>& parts);
    // The render shapes of the mapped representations the kernel pass met, by the map's
    // number, whether the product's mapping mirrors and the part; the surfaces keep them.
    std::map<std::tuple<unsigned int, bool, int>,
        std::shared_ptr<domainGeometry3D::SharedRenderShape>>
        m_mappedRenderShapes;
    // Names the product among those the import converted only in part, with what was lost,
    // in an error line and in the import's answer (2); once per product.
    void noteIncompleteProduct(
        unsigned int id, const QString& type, const QString& name, const QString& loss);
    // The products the import converted only in part, each with what was lost, and their
    // instance numbers.
    QStringList m_incompleteProducts;
    QSet<unsigned int> m_incompleteIds;
};

// Multiplies (x, y, z, 1) by the 4 x 4 matrix and keeps the first three components; the
// fourth is not divided by.
void transformPoint(geometry3D::Point& point, const vmp::Matrix& matrix);

} // namespace datamodelIFC
