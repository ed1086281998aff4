#pragma once

#include "drawinggeometry.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace drawing {

// A colour as a drawing stores it: the colour index (0 by block, 256 by layer, 1 to 255 the
// indexed colours), optionally a true colour and a colour-book name.
struct Color
{
    int index = 256;
    bool hasTrueColor = false;
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    QString name;

    bool isByLayer() const { return index == 256; }
    bool isByBlock() const { return index == 0; }
    // The red, green and blue of the true colour, else of the indexed colour's palette entry
    // (white for the indices without a colour of their own).
    void rgb(quint8& r, quint8& g, quint8& b) const;
};

// The kinds of entity that the reader tells apart. Entities of other kinds keep their DXF name
// and class name and are kept as Other.
enum class EntityType {
    Point,
    Line,
    Circle,
    Arc,
    Ellipse,
    Spline,
    LwPolyline,
    Polyline2d,
    Polyline3d,
    PolyFaceMesh,
    PolygonMesh,
    Face,
    Solid,
    Trace,
    Text,
    MText,
    Attribute,
    AttributeDefinition,
    BlockReference,
    Dimension,
    Hatch,
    MPolygon,
    Leader,
    MLeader,
    Mline,
    SubDMesh,
    RasterImage,
    Wipeout,
    Viewport,
    Proxy,
    Other
};

class Database;

// The classes of entities by which the readers tell them apart, as the drawing names them
// ("AcDbLine" is OdDbLine). An entity is of one class and kind of that class and the classes
// it derives from: an attribute or attribute definition is a kind of text, every dimension a
// kind of dimension, a plane surface a kind of surface, a wipeout a kind of raster image, and
// a trace, drawn like a 2D solid, a kind of 2D solid.
enum class KitClass {
    None,
    OdDbPoint,
    OdDbLine,
    OdDbMline,
    OdDbCircle,
    OdDbArc,
    OdDbEllipse,
    OdDbSpline,
    OdDbPolyline,
    OdDb2dPolyline,
    OdDb3dPolyline,
    OdDbPolyFaceMesh,
    OdDbPolygonMesh,
    OdDbFace,
    OdDbSolid,
    OdDbTrace,
    OdDbText,
    OdDbAttribute,
    OdDbAttributeDefinition,
    OdDbMText,
    OdDbBlockReference,
    OdDbProxyEntity,
    OdDbDimension,
    OdDbRotatedDimension,
    OdDbAlignedDimension,
    OdDb2LineAngularDimension,
    OdDb3PointAngularDimension,
    OdDbArcDimension,
    OdDbDiametricDimension,
    OdDbOrdinateDimension,
    OdDbRadialDimension,
    OdDbRadialDimensionLarge,
    OdDbLeader,
    OdDbMLeader,
    OdDbHatch,
    OdDbMPolygon,
    OdDbSurface,
    OdDbPlaneSurface,
    OdDb3dSolid,
    OdDbBody,
    OdDbRegion,
    OdDbSubDMesh,
    OdDbRasterImage,
    OdDbWipeout,
};

// The class of a class name ("AcDbLine"); None for a class the readers do not name.
KitClass kitClassOf(const QString& className);
// The class a class derives from among the named ones; None at the root.
KitClass parentClass(KitClass kitClass);

// One edge of a hatch boundary, in the hatch's object coordinates at its elevation.
struct HatchEdge
{
    // 1 line, 2 circular arc, 3 elliptic arc, 4 spline.
    int kind = 1;
    // Lines: their ends.
    Point start;
    Point end;
    // Arcs: counter-clockwise from start to end; a clockwise edge runs it backwards.
    EllipseArc arc;
    bool clockwise = false;
    SplineCurve spline;

    Point startPoint() const;
    Point endPoint() const;
};

// One boundary loop of a hatch or multi-polygon, in its object coordinates.
struct HatchLoop
{
    // The loop's type flags as stored: 2 marks a loop given as a polyline.
    int flags = 0;
    // Polyline loops: the vertices with the bulge of the side that starts at each.
    std::vector<Point> vertices;
    std::vector<double> bulges;
    // Edge loops: the edges in loop order.
    std::vector<HatchEdge> edges;

    bool isPolyline() const { return (flags & 2) != 0; }
    // The loop as a ring of points (the closing side implied), arcs and splines in chords.
    std::vector<Point> ring() const;
};

// One line family of a hatch pattern, in the hatch's object coordinates: lines through the base
// point and every multiple of the offset, in the direction of the angle (radians), drawn by the
// dashes (positive a dash, negative a gap, zero a dot; none: a continuous line).
struct PatternLine
{
    double angle = 0.0;
    Point base;
    Point offset;
    std::vector<double> dashes;
};

// What a hatch or a multi-polygon fills: its loops, solid or by its pattern, and the hatch style
// (0 alternate areas, 1 the outermost areas, 2 the outermost loops without islands).
struct HatchData
{
    std::vector<HatchLoop> loops;
    bool solidFill = false;
    int style = 0;
    std::vector<PatternLine> pattern;
};

// One entity of a drawing, in the coordinates the drawing gives it; what the queries below
// answer is in world coordinates (object coordinates converted by the arbitrary-axis rule).
class Entity
{
public:
    EntityType type = EntityType::Other;
    // "LINE", "CIRCLE", ...
    QString dxfName;
    // "AcDbLine", "AcDbCircle", ...
    QString className;
    QString handle;
    // The handle of the block record that holds the entity.
    QString ownerHandle;
    QString layerHandle;
    Color color;
    // As stored: 0 by layer; the top byte 2 says that the low byte is an alpha value.
    quint32 transparency = 0;
    bool visible = true;
    double thickness = 0.0;
    Point normal = Point(0, 0, 1);

    // Points of a point, a line (start and end), the corners of a face or solid.
    std::vector<Point> points;
    // Circles and arcs: the centre in object coordinates, the radius, the angles in radians.
    Point center;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    // Ellipses: the major axis (world), the ratio of the minor axis and the parameters.
    Point majorAxis;
    double ratio = 1.0;
    double startParameter = 0.0;
    double endParameter = 0.0;
    SplineCurve spline;
    // Block references and dimensions: the block, its placement and its array.
    QString blockName;
    Point insertion;
    Point scale = Point(1, 1, 1);
    double rotation = 0.0;
    // Block references: their attributes in the order of the file.
    std::vector<std::unique_ptr<Entity>> attributes;
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0.0;
    double rowSpacing = 0.0;
    // Polylines: their vertices are `points` (lightweight and 2D polylines in object
    // coordinates at their elevation, 3D polylines and meshes in world coordinates), with the
    // bulge of the segment that starts at each vertex (empty or 0: straight).
    std::vector<double> bulges;
    bool closed = false;
    // 2D polylines: 0 simple, 1 fitted curve, 2 quadratic spline, 3 cubic spline.
    int curveKind = 0;
    // Polygon meshes: meshM rows of meshN vertices each, row by row in `points`, each
    // direction open or closed.
    int meshM = 0;
    int meshN = 0;
    bool closedM = false;
    bool closedN = false;
    // Polyface and sub-division meshes: each face as indices into `points`.
    std::vector<std::vector<int>> faces;
    // Multilines: per vertex its miter direction and, per element, the element's offset
    // along it.
    std::vector<Point> miters;
    std::vector<std::vector<double>> elementOffsets;
    // Texts, attributes and attribute definitions: the text (multi-line texts with their
    // formatting codes), the tag of an attribute, the height; the position is `insertion`
    // (world coordinates), the angle `rotation`. Multi-line texts: where the position sits on
    // the text (1 to 9: top, middle, bottom row, each left, centre, right), the direction of
    // its lines and its line spacing factor.
    QString text;
    QString tag;
    double height = 0.0;
    int attachment = 1;
    Point direction = Point(1, 0, 0);
    double lineSpacing = 1.0;
    // Hatches and multi-polygons: their boundaries and fill.
    HatchData hatch;
    // Leaders: whether an arrowhead is drawn at the first vertex and its size (the dimension
    // style's arrow size times its scale; 0 when the style names an arrow block of its own).
    bool hasArrowhead = false;
    double arrowSize = 0.0;
    // Leaders and multileaders whose arrowheads are a block: the handle of its block record,
    // placed at the first vertex of each leader line, turned to point away from the second
    // and scaled by the arrow size.
    QString arrowBlockHandle;
    // Multileaders: the leader lines (each its vertices from the arrowhead on), the landing
    // lines (start and end each), the multi-line text (text, insertion, height, rotation,
    // direction, attachment as for multi-line texts) and the arrowheads' size.
    std::vector<std::vector<Point>> leaderLines;
    std::vector<Point> landings;
    // Leaders and multileaders: the corners of each arrowhead, in the object coordinates of
    // the normal.
    std::vector<std::vector<Point>> arrowheads;
    // Proxy entities: the graphics kept for the class they stand for (as stored), and that
    // class's name, DXF name and application (from the classes of the drawing).
    QByteArray proxyGraphics;
    QString proxyClassName;
    QString proxyDxfName;
    QString proxyApplication;
    // What the entity is drawn of, for its extents.
    Shape shape;

    bool isKindOfCurve() const;
    // The entity's class by its class name, and whether it is of the class or one derived
    // from it.
    KitClass kitClass() const { return kitClassOf(className); }
    bool isA(KitClass kitClass) const { return this->kitClass() == kitClass; }
    bool isKindOf(KitClass kitClass) const;
    // Curves: the parameter range (arcs: the angles, the end above the start; ellipses: the
    // parameters; splines: the knot range) and the point at a parameter.
    double getStartParam() const;
    double getEndParam() const;
    Point getStartPoint() const;
    Point getEndPoint() const;
    Point getPointAtParam(double param) const;
    // Circles and arcs: the centre in world coordinates.
    Point centerWcs() const;
    // Polylines: vertex i lies at parameter i; the parameters run from 0 to the vertex
    // count less one, to the count for a closed polyline. A parameter inside a bulge segment
    // lies on its arc in proportion to the angle.
    bool isPolyline() const;
    // Decomposes the entity into simple entities, as a drawing editor explodes it:
    // polylines into lines and arcs (3D polylines into lines), polyface meshes into 3D faces,
    // multilines into the lines of their elements, 2D solids and traces into one 3D face,
    // sub-division meshes into one polyface mesh, multi-line texts into one text per line.
    // eOk with the parts appended in order;
    // eNotApplicable for every other kind, among them the solids, bodies, regions and
    // surfaces whose shape the drawing keeps in a modeller's format; the parts are then
    // unchanged.
    // A dimension explodes into the lines, arcs, ellipses, texts and solids of its picture
    // block (from the database) moved by its insertion point; the blocks that the picture
    // inserts (arrowheads) into their lines (arcs and circles in chords) and 2D solids in
    // world coordinates.
    // A hatch explodes into 2D solids of three corners covering its fill, or into the lines of
    // its pattern clipped to its loops; eNotApplicable when a fill cannot be meshed or a
    // pattern hatch has no pattern lines. A multi-polygon explodes into a 2D polyline per loop
    // and, filled, one polyface mesh. A leader explodes into its lines and its arrowhead (a
    // 2D solid) or the lines and solids of its arrow block; a multileader into a 2D polyline per
    // leader line, its landing lines, its text and one 2D solid (or the lines and solids of its
    // arrow block) per arrowhead. A proxy entity
    // explodes into the pieces of its graphics: lines and 2D polylines, 3D faces and polyface
    // meshes, circles, arcs and texts, each with the colour and layer its graphics set;
    // eNotApplicable without graphics or with graphics that do not read.
    int explode(
        std::vector<std::unique_ptr<Entity>>& parts, const Database* database = nullptr) const;
    // Whether everything the entity is drawn of lies in one plane.
    bool isPlanar() const;
    // The entity extents; block references expand their block (nested to a limited depth,
    // arrays to a limited count, a limited number of entities in all). A placement that keeps
    // the drawing's axes (moved, scaled, mirrored, turned by right angles) takes the block's
    // box (Database::blockBox) mapped, which is exact; so does a turned placement of more
    // entities than a walk takes, whose box may then be larger than its entities'. False when
    // nothing of the entity has a place.
    bool getGeomExtents(const Database& database, BoundingBox& box) const;
    // The same, with the visits of its walk as addExtents counts them.
    bool getGeomExtents(const Database& database, BoundingBox& box, qint64& visits) const;
    // Whether the extents are those of the entity's own shape alone: it places no block (and
    // no arrow block), so that its extents in any one box are the same.
    bool extentsAreOwnShape() const;
    // Extends the box by the extents after the map; budget counts down the entities that may
    // still be visited.
    void addExtents(const Database& database, const Affine& map, BoundingBox& box, int depth,
        qint64& budget) const;
    // The map of a block reference from block coordinates into world coordinates, for the
    // array cell (column, row).
    Affine blockTransform(const Point& basePoint, int column, int row) const;
    // The map of an arrow block from block coordinates into world coordinates, for the
    // arrowhead at the tip of a leader line whose next vertex is `from`.
    Affine arrowBlockTransform(const Point& basePoint, const Point& tip, const Point& from) const;
    // The tip and next vertex of each leader line that has an arrowhead.
    std::vector<std::pair<Point, Point>> arrowTips() const;

private:
    Point polylinePointAt(double param) const;
};

struct Layer
{
    QString handle;
    QString name;
    QString description;
    Color color = Color {7, false, 0, 0, 0, QString()};
    bool off = false;
    bool frozen = false;
};

// A block table record with its block definition and entities.
struct BlockRecord
{
    QString handle;
    QString name;
    Point origin;
    bool anonymous = false;
    bool isXref = false;
    bool isOverlay = false;
    QString xrefPath;
    bool isLayout = false;
    bool explodable = true;
    int scaling = 0;
    int insertUnits = 0;
    QString comments;
    // The begin marker (the BLOCK entity): its layer, colour and transparency.
    QString beginLayerHandle;
    Color beginColor;
    quint32 beginTransparency = 0;
    std::vector<std::unique_ptr<Entity>> entities;

    bool isModelSpace() const;
    bool isPaperSpace() const;
};

struct Header
{
    // "AC1009", "AC1015", ...
    QString acadVersion;
    // The version number of the saved file (16 R12, 19 R13, 21 R14, 23 2000, 25 2004,
    // 27 2007, 29 2010, 31 2013, 33 2018).
    int version = 0;
    Point insertionBase;
    Point extentsMin = Point(1e20, 1e20, 1e20);
    Point extentsMax = Point(-1e20, -1e20, -1e20);
    int insertionUnits = 0;
    // 0 English, 1 metric.
    int measurement = 0;
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
};

// An opened drawing. Live databases are counted so that their release can be checked.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Header header;
    std::vector<Layer> layers;
    std::vector<BlockRecord> blocks;

    const Layer* findLayer(const QString& handle) const;
    const BlockRecord* findBlock(const QString& handle) const;
    const BlockRecord* findBlockByName(const QString& name) const;
    // The extents of a block's entities in block coordinates; false for an empty block.
    bool blockExtents(const BlockRecord& block, BoundingBox& box) const;
    // Rebuilds the lookups after the tables changed.
    void index();
    // The entities the extents walk visits for one placement of the block at that nesting
    // depth, those of nested placements included, at most limit + 1: counted before the walk,
    // so that a placement beyond the walk's budget is passed over at once.
    qint64 placementVisits(const BlockRecord& block, int depth, qint64 limit) const;
    // The extents of a block's entities in block coordinates at that nesting depth, walked
    // once per block and kept: every further placement of the block maps this box. False for
    // a block without extents.
    bool blockBox(const BlockRecord& block, int depth, BoundingBox& box) const;

    static int liveCount();

private:
    QHash<QString, int> m_layersByHandle;
    QHash<QString, int> m_blocksByHandle;
    QHash<QString, int> m_blocksByName;
    mutable QHash<QString, qint64> m_placementVisits;
    mutable QHash<QString, BoundingBox> m_blockBoxes;
};

// The extents of a block's entities in block coordinates gathered one entity at a time, in the
// order of the block, as Database::blockExtents gives them for the whole block.
class BlockExtents
{
public:
    explicit BlockExtents(const Database& database);
    void add(const Entity& entity);
    // add for an entity whose extents getGeomExtents measured in that many visits (null when
    // nothing of it has a place): the same box, measured once. Only a budget too nearly spent
    // to walk the entity as a whole budget walks it has the entity walked again.
    void addMeasured(const Entity& entity, const BoundingBox* extents, qint64 visits);
    // False while nothing added has a place.
    bool get(BoundingBox& box) const;

private:
    const Database& m_database;
    BoundingBox m_box;
    qint64 m_budget;
};

// Takes the entities of a drawing's model space one at a time as the reader reads them, so that
// they need not all be held at once.
class EntityStream
{
public:
    virtual ~EntityStream();
    // Once the header, tables and blocks are read, before the first entity of the model space:
    // the database holds them, the model space first and its final handles and layers given.
    // False has the drawing read whole into the database instead.
    virtual bool beginModelSpace(Database& database) = 0;
    // One entity of the model space, complete, in the order of the model space, with its
    // final handle, layer handle and owner.
    virtual void modelSpaceEntity(const Entity& entity) = 0;
};

// A failure of the drawing layer: a code and its description.
struct Error
{
    int code = 0;
    QString description;

    bool isOk() const { return code == 0; }
};

enum ErrorCodes {
    eOk = 0,
    eCantOpenFile = 3,
    eNotApplicable = 5,
    eNotDrawingFile = 6,
    eBadDxfSequence = 9,
    eEndOfFile = 11,
    eDwgNotSupported = 20,
    eDgnV8NotSupported = 21,
};

// The drawing layer's services: it is initialised around every use and tells whether it is.
class Kit
{
public:
    static void initialize();
    static void uninitialize();
    static bool isInitialized();
};

// The meter through which the reader tells how far it has read: setMeterLimit announces the
// steps (one per 4 KiB of the file, at least one), advance counts one step; start and stop
// change no counter. Subclasses report the counts where they like.
class ProgressMeter
{
public:
    virtual ~ProgressMeter();
    virtual void start() { }
    virtual void stop() { }
    virtual void advance() { ++current; }
    // Stores the limit and starts counting afresh.
    virtual void setMeterLimit(int steps);

    int limit = 0;
    int current = 0;
    int lastReported = 0;
    bool disabled = false;
};

// The meter the readers report to (not owned; none by default, none restores that).
void setProgressMeter(ProgressMeter* meter);
ProgressMeter* progressMeter();

// The special characters of a drawing's texts: "%%d" the degree sign, "%%c" the diameter
// sign, "%%p" the plus-minus sign, "%%%" a percent sign and "%%" with three digits the
// character of that code (case does not matter); "%%u", "%%o" and "%%k" only switch underline,
// overline and strike-through and leave nothing. Other "%%" stay as they stand.
// The count of characters of the code at the position (0 for none), its character appended.
int decodeSpecialCharacter(const QString& text, int at, QString& decoded);
// The text of a single-line text, attribute or attribute definition as drawn.
QString decodeSpecialCharacters(const QString& text);

// Reads a DXF file, ASCII or binary. A DWG file (by its signature) gives eDwgNotSupported, a
// file that ends before its group "0 EOF" eEndOfFile.
// With a stream, the entities of the model space that the stream takes are not kept in the
// database: it takes them in order from the first on while their handle and layer are known
// before the whole drawing is read; the rest stay in the database's model space. A stream is
// used only for a drawing that reads in one pass (the model space first among the blocks,
// nothing after the entities that changes tables or blocks, no reference to the model space,
// no entity of the entity section owned by a block), otherwise it gets no call.
Error readDrawing(
    const QString& fileName, std::unique_ptr<Database>& database, EntityStream* stream = nullptr);
// The same on bytes in memory.
Error readDrawingData(
    const QByteArray& data, std::unique_ptr<Database>& database, EntityStream* stream = nullptr);
// Reads a DGN v7 file through GDAL's DGN driver into a database of one model space: a layer
// per level ("Level 5"), lines and line strings (arcs and curves among them, as GDAL samples
// them) as lines and 3D polylines, shapes as closed 3D polylines, texts with their size and
// angle, the elements of cells and complex chains without their headers. A DGN v8 file (a
// compound document) gives eDgnV8NotSupported, a file GDAL does not read eNotDrawingFile, and
// one whose element chain ends before its end-of-design mark (an element longer than what is
// left, or no mark after the last element) eEndOfFile.
Error readDgnDrawing(const QString& fileName, std::unique_ptr<Database>& database);

} // namespace drawing
