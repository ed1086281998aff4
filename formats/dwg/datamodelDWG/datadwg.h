#pragma once

#include <datamodelDWG/entityrecords.h>

#include <domainGeometry3D/linelist.h>
#include <domainGeometry3D/placedvertices.h>

#include <basic/progress.h>

#include <geometry/str.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace drawing {
class BlockExtents;
class Database;
class Entity;
struct BlockRecord;
struct Color;
} // namespace drawing

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class ObjectLines;
class ObjectPoint;
class ObjectText;
class SharedRenderShape;
class Surface;
} // namespace domainGeometry3D

namespace model {
class Element;
}

namespace datamodelDWG {

class FactoryBase;

// Reads one drawing file into the model of a drawing factory: the drawing layer opens the file
// into a database, layers, blocks and entities become the import's records, the records of the
// model space become the model's containers and elements, and the user transformation brings
// the model into metres. One importer serves one call of importFile.
class DataDWG : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataDWG)

public:
    using Transformations = QList<geometry3D::STR>;

    DataDWG();
    ~DataDWG() override;
    DataDWG(const DataDWG&) = delete;
    DataDWG& operator=(const DataDWG&) = delete;

    // Status: 1 imported, 0 cancelled, -5 the drawing could not be read (a DWG or DGN v8 file
    // among them: this build reads DXF and DGN v7), -1 any other failure of the import, which
    // then leaves the factory without a model.
    void importFile(
        FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress);
    void importDwg(
        FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress);
    void importDgn(
        FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress);

    // Reading: the records of the open database.
    void getObjects(drawing::Database& database);
    void getLayers(const drawing::Database& database);
    // The entities of the model space are released from the database as soon as their
    // records are made, unless a reference places the model space or the records are kept.
    void getEntities(drawing::Database& database);
    Entity* processEntity(const drawing::Entity& entity, Block* block);
    int getColorIndex(const drawing::Entity& entity) const;
    void appendLineSegment(const drawing::Entity& line, Entity* lines);

    // The entity dispatch and its readers.
    Entity* processEntityGeometry(
        const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block);
    Entity* processGeometryPoint(const drawing::Entity& entity, bool& merged, Block* block);
    Entity* processGeometryLine(const drawing::Entity& entity, bool& merged, Block* block);
    Entity* processGeometryArc(
        const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block);
    void tessellateArc(const drawing::Entity& arc, EntityLines* lines);
    // A circle whose ring is sampled when the record is realised when deferred is set.
    Entity* processGeometryCircle(
        const drawing::Entity& entity, const QString& identifier, bool deferred = false);
    Entity* processGeometryCylinder(const drawing::Entity& entity, const QString& identifier);
    Entity* processGeometryEllipse(const drawing::Entity& entity, const QString& identifier);
    Entity* processGeometrySpline(const drawing::Entity& entity, const QString& identifier);

    // Polylines and multilines: line segments, grouped in the block's tables when the
    // options ask. A lightweight polyline's bulges become four chords each where its explode
    // gives nothing; a 2D polyline is sampled by parameter (one step per vertex, two for the
    // fitted and spline kinds).
    Entity* processGeometryPolyline(const drawing::Entity& entity, bool& merged, Block* block);
    Entity* processGeometry2dPolyline(
        const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block);
    Entity* processGeometry3dPolyline(
        const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block);
    Entity* processGeometryMline(const drawing::Entity& entity, bool& merged, Block* block);
    void tessellate2dPolyline(const drawing::Entity& polyline, Entity* record);

    // Faces and meshes: triangles appended to the given record, or to a new one when it is
    // null (never a null result). With orient set each face is turned to face upwards.
    EntitySolid* processGeometryFace(
        const drawing::Entity& face, EntitySolid* solid, bool& merged, Block* block, bool orient);
    // The triangles of a face of corners a, b, c and d (d is c for a face of three): one, and
    // a second where d differs from c.
    static void appendFaceTriangles(EntitySolid* solid, const geometry3D::Point& a,
        const geometry3D::Point& b, const geometry3D::Point& c, const geometry3D::Point& d,
        bool orient);
    EntitySolid* processGeometryPolyFaceMesh(
        const drawing::Entity& mesh, EntitySolid* solid, bool orient);
    // An M x N grid, closed in either direction; a grid whose vertex count is not M x N gives
    // no triangles.
    EntitySolid* processGeometryPolygonMesh(const drawing::Entity& mesh, EntitySolid* solid);

    // Solids, surfaces, bodies and regions through the meshes their explode gives; one whose
    // explode fails gives a record without triangles (a body none), which the hierarchy
    // shows as the box of its extents when it has any.
    EntitySolid* processGeometryPlaneSurface(const drawing::Entity& entity);
    EntitySolid* processGeometrySurface(const drawing::Entity& entity, const QString& identifier);
    EntitySolid* processGeometry3dSolid(const drawing::Entity& entity, const QString& identifier);
    EntitySolid* processGeometrySubDMesh(const drawing::Entity& entity, const QString& identifier);
    EntitySolid* processGeometryRegion(const drawing::Entity& entity, const QString& identifier);
    EntitySolid* processGeometrySolid(const drawing::Entity& entity, const QString& identifier);
    Entity* processGeometryBody(const drawing::Entity& entity, const QString& identifier);

    // Texts: one text item per single-line text (appended to the given record, or to a new
    // one when it is null), one per line of a multi-line text in a new record.
    EntityText* processGeometryText(const drawing::Entity& text, EntityText* record);
    EntityText* processGeometryAttributeDefinition(
        const drawing::Entity& definition, EntityText* record);
    EntityText* processGeometryMText(const drawing::Entity& mtext);
    // The text item of a single-line text (or attribute) within the bounds of what can be
    // drawn: a text longer than maxTextLength is cut there, one whose height is larger than
    // maxTextHeight (or not a number) or whose position is not a number is left out (false);
    // both with an error line.
    bool boundText(const drawing::Entity& text, domainGeometry3D::TextItem& item);
    static const int maxTextLength = 4096;
    static constexpr double maxTextHeight = 1e6;

    // Block references: the placement and the attributes (texts, and properties by tag when
    // the options ask), expanded later into a container of the block's elements under the
    // transformations of the enclosing references (outermost first). An external reference
    // is imported by a reader of its own and merged into the model, or left as an empty
    // container with its "XRef-Path" when references are not resolved; a missing file is
    // asked for (Yes, No, No to All).
    EntityBlockRef* processGeometryBlockReference(const drawing::Entity& reference);

    // A dimension as a composite of the pieces of its picture: one lines part of all its
    // lines ("-line"), one per arc ("-arc"), ellipse ("-ellipse") and text ("-text", counted
    // with "-1", "-2", ...), one solid part per arrowhead (the handle alone, then "-1", ...).
    EntityComposite* processGeometryDimension(
        const drawing::Entity& dimension, const QString& identifier);
    // Leaders and multileaders alike: one lines part of their lines ("-line"), one text part
    // per text ("-text"), one solid part per arrowhead (the handle alone, then "-1", ...);
    // a multileader one lines part per leader line ("-polyline", with its "AcType").
    EntityComposite* processGeometryLeader(
        const drawing::Entity& leader, const QString& identifier);
    EntityComposite* processGeometryMLeader(
        const drawing::Entity& leader, const QString& identifier);
    // A hatch: one part of all its lines, one of all its triangles and one of all its texts,
    // the part itself when it is the only one, a composite of them otherwise, null without
    // any. A hatch whose fill does not explode is drawn by the sides of its first loop.
    Entity* processGeometryHatch(const drawing::Entity& hatch, const QString& identifier);
    // A multi-polygon: a composite of one lines part per loop ("-line") and its fill's mesh.
    EntityComposite* processGeometryMPolygon(
        const drawing::Entity& polygon, const QString& identifier);
    // A proxy entity: a composite of the parts of the graphics it keeps for the class that it
    // stands for.
    EntityComposite* processGeometryProxyEntity(const drawing::Entity& proxy);
    // Every cell of an array becomes a container of its own. A block that is being expanded
    // (one that inserts itself, directly or through others) is not expanded again: the
    // reference is refused with an error naming the block, and so is any reference nested
    // deeper than maxBlockNesting, and the cells and references beyond expansionLimit
    // elements made from blocks.
    void createObjectsFromBlockRef(EntityBlockRef* reference,
        domainGeometry3D::GeometricContainer* parent, Transformations transformations);
    // The placement of the block in the array cell moved by the offset from the insertion
    // point (world coordinates).
    static geometry3D::STR blockTransformation(const EntityBlockRef* reference, const Block* block,
        const geometry3D::Point& cellOffset = geometry3D::Point());

    static const int maxBlockNesting = 32;

    // Properties and layer containers.
    void setEntityProperties(const drawing::Entity& entity, Entity* record);
    domainGeometry3D::GeometricContainer* getLayerContainer(
        QHash<QString, domainGeometry3D::GeometricContainer*>& table,
        domainGeometry3D::GeometricContainer* parent, const Entity* record);
    void setObjectProperties(model::Element* element, const Entity* record);

    // Model building.
    void createHierarchy();
    domainGeometry3D::ObjectPoint* createObjectPoint(const QString& prefix, const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    domainGeometry3D::ObjectLines* createObjectLines(const QString& prefix, const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    // The same for a model-space record that is released next: its points are handed to the
    // element as it is made.
    domainGeometry3D::ObjectLines* createReleasedObjectLines(
        EntityLines* record, domainGeometry3D::GeometricContainer* parent);
    domainGeometry3D::ObjectText* createText(const QString& prefix, const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    domainGeometry3D::Surface* createSurface(const QString& prefix, Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    // The box of the record's extents; under the record's identifier unless another is given.
    domainGeometry3D::Surface* createBBox(const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations,
        const QString& id = QString());
    void createObjectsFromComposite(EntityComposite* composite,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    static void finishSurface(domainGeometry3D::Surface* surface);
    // The orientation, normals, faces and edges of the surface, touching nothing but it; false
    // for a surface too large for faces and edges, whose edges are then to be turned off.
    static bool finishGeometry(domainGeometry3D::Surface* surface);
    // finishSurface for a surface that nothing looks at until finishSurfaces: its render data is
    // held, and the surfaces noted are finished together on all cores.
    void finishSurfaceLater(domainGeometry3D::Surface* surface);
    void finishSurfaces();
    // The meshes of the texts made, whose render data is held from their making on: made once,
    // after the user transformation, on all cores.
    void releaseTexts();

    void applyUserTransformation();

    QFileInfo fileInfo;
    QString modelName;
    FactoryBase* factory = nullptr;
    QStringList xrefFolders;
    bool skipMissingXrefs = false;
    bool useDgnConversion = true;
    // The elements that the expansion of block references may make in one import.
    qint64 expansionLimit = 2000000;
    // The model space's records stay with its block after the import when set (for looking
    // at them); by default each is released as soon as its elements are made, and the drawing's
    // model-space entities as soon as their records are.
    bool keepModelSpaceRecords = false;
    // The model space's entities become records while the drawing is read when set (the
    // drawing layer streams them where the drawing allows); unset, the drawing is read whole
    // into its database first.
    bool streamModelSpace = true;

private:
    class ModelSpaceStream;

    // The drawing's header: the unit and the model with its metadata.
    void readHeader(drawing::Database& database);
    // Streaming the model space: its block record and layers once the blocks are read, then
    // each of its entities as it is read.
    bool beginModelSpace(drawing::Database& database);
    void takeModelSpaceEntity(const drawing::Entity& entity);
    // takeEntity for an entity of the streamed model space, whose extents count in the model
    // space's and in its record's, measured once for both.
    void takeStreamedEntity(const drawing::Entity& entity, Block* block);
    // One block: its description (and the move of far-off map coordinates), its record, and
    // the record of one of its entities unless the entity is invisible or on a hidden layer.
    void describeBlock(const drawing::BlockRecord& record, bool validExtents,
        const geometry3D::BoundingBox& extents);
    Block* beginBlock(const drawing::BlockRecord& record, bool validExtents,
        const geometry3D::BoundingBox& extents);
    void takeEntity(const drawing::Entity& entity, Block* block);

    bool readDatabase(
        const QString& fileName, int& status, std::unique_ptr<drawing::Database>& database);
    void readDrawing(drawing::Database& database);
    void determineUnit(const drawing::Database& database);
    void writeMetaData(const drawing::Database& database, const QString& fileName);
    domainGeometry3D::Material* materialFor(const drawing::Entity& entity, const Block* block);
    Entity* groupRecord(
        const drawing::Entity& entity, GroupKind kind, bool& merged, Block* block, bool solid);
    QString elementId(const QString& prefix, const Entity* record) const;
    domainGeometry3D::ObjectLines* makeObjectLines(const QString& prefix, const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations,
        SegmentChains* handedOver);
    void samplePolyline(const drawing::Entity& entity, EntityLines* lines);
    EntitySolid* explodeToMeshes(
        const drawing::Entity& entity, const char* signature, bool orient, bool traceFailure);
    void applyTransformations(
        domainGeometry3D::GeometricElement* element, const Transformations& transformations);

    bool mayExpand(const EntityBlockRef* reference, const Block* block);
    // The elements the expansion of the reference would make, as the budget counts them, nested
    // references and array cells included: more than expansionLimit counts as expansionLimit + 1.
    // Counted before anything is made, so that a reference beyond the budget is refused at once.
    qint64 expansionSize(const EntityBlockRef* reference, int depth = 0);
    qint64 blockContentSize(const Block* block, int depth);
    QString budgetRefusal(const EntityBlockRef* reference, const Block* block) const;
    void refuseExpansion(const Block* block, const QString& refusal);
    // Draws the surface of a block's solid, placed by the transformations, as a placement of
    // the shape all placements of that solid share.
    void shareBlockSolid(const Block* block, const Entity* record,
        domainGeometry3D::Surface* surface, const Transformations& transformations);
    void expandBlockCell(EntityBlockRef* reference, Block* block,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations,
        const QString& key, const geometry3D::Point& offset);

    QString findExternalReference(const Block* block);
    void createExternalReference(
        const EntityBlockRef* reference, const Block* block, const geometry3D::STR& x);

    // External references inside external references, at most so deep (a drawing that
    // references itself ends there).
    static const int maxXrefDepth = 8;
    int m_xrefDepth = 0;
    // The handles of the blocks being expanded, outermost first; the blocks already reported
    // as refused; the entities that the expansion of references may still create.
    QStringList m_expandingBlocks;
    QSet<QString> m_refusedBlocks;
    // The elements a block's entities make once expanded, by block handle.
    QHash<QString, qint64> m_blockSizes;
    // The render shapes of the blocks' solids, by block and record handle and whether the
    // placement mirrors: every placement of a block draws them from one geometry.
    std::map<QString, std::shared_ptr<domainGeometry3D::SharedRenderShape>> m_blockShapes;
    // The vertices and lines of the line records of blocks made into elements, merged once:
    // every placement of a block shows the same vertices placed by its transformations.
    struct MergedLines
    {
        domainGeometry3D::PlacedVertices::Definition vertices;
        domainGeometry3D::LineList lines;
    };
    std::map<const Entity*, MergedLines> m_mergedLines;
    // The transformations of the placement whose line sets were made last, as the steps that
    // place them: the sets of one placement share them.
    domainGeometry3D::PlacedVertices::Steps placementSteps(const Transformations& transformations);
    Transformations m_stepsMadeOf;
    domainGeometry3D::PlacedVertices::Steps m_placementSteps;
    qint64 m_expansionBudget = expansionLimit;
    // The surfaces of finishSurfaceLater not yet finished, in the order made.
    std::vector<domainGeometry3D::Surface*> m_unfinished;
    // The texts made whose render data is held, in the order made.
    std::vector<domainGeometry3D::ObjectText*> m_heldTexts;
    QString m_versionText;
    const drawing::Database* m_database = nullptr;
    // The model space's block while its entities are streamed, and their extents so far.
    Block* m_streamBlock = nullptr;
    std::unique_ptr<drawing::BlockExtents> m_streamExtents;
    // The extents of the streamed entity being taken, measured once for both.
    struct KnownExtents
    {
        const drawing::Entity* entity = nullptr;
        geometry3D::BoundingBox box;
        bool valid = false;
    };
    const KnownExtents* m_knownExtents = nullptr;
};

// The names of the drawing's coded values; a code outside a table gives "???".
QString unitsName(int code);
QString measurementName(int code);
QString xrefStatusName(int code);
QString blockScalingName(int code);
QString boolText(bool flag);
QString textOrQuotes(const QString& text);

} // namespace datamodelDWG
