#pragma once

#include <domainGeometry3D/adjacencygraph.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/sharedrendershape.h>

#include <basic/triangleuv.h>

#include <geometry/polygon3d.h>
#include <geometry/triangle.h>

#include <QPair>
#include <QSet>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

class QDataStream;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace xqtgl {
class MeshReservation;
} // namespace xqtgl

namespace domainGeometry3D {

// The triangle mesh element that importers, readers and element operations build. Over the
// element's vertex array it keeps the triangles with one normal and one information word
// each, optional texture coordinates per triangle, faces (triangles that form one flat or
// gently curved face), polygons (the triangles of one source polygon with its outline), the
// free triangles (in no face and no polygon), the feature edges and four render meshes in the
// element's render object. Its children are its openings and composite parts, Surfaces too.
class Surface : public GeometricElement
{
public:
    // Three vertex indices; their order is the orientation: the normal is the normalised
    // (b - a) x (c - a), so the corners turn counter-clockwise seen from the normal's side.
    struct Triangle
    {
        quint32 a = 0;
        quint32 b = 0;
        quint32 c = 0;

        quint32 corner(int i) const { return i == 0 ? a : (i == 1 ? b : c); }
        quint32& corner(int i) { return i == 0 ? a : (i == 1 ? b : c); }
    };

    struct Face
    {
        QVector<geometry3D::TriangleIndex> triangles;
        // 0 not yet determined, 1 planar, 2 not planar.
        int planarity = 0;
    };

    struct Polygon
    {
        // A closed ring of vertex indices; the first index is not repeated at the end.
        QVector<quint32> outline;
        QVector<geometry3D::TriangleIndex> triangles;
    };

    struct Edge
    {
        quint32 first = 0;
        quint32 second = 0;
    };

    // The information word of a triangle: 0 free; a face or polygon index in the low bits
    // with one of the two flags. The index is written first and the flag ORed in, so the last
    // writer wins.
    static constexpr quint32 InFace = 0x40000000;
    static constexpr quint32 InPolygon = 0x80000000;
    static constexpr quint32 IndexMask = 0x3FFFFFFF;

    // Neighbouring triangles that may join one face; a cell carries (true, the dot product of
    // the two normals).
    using TriangleGraph = graph::Graph<geometry3D::TriangleIndex, QPair<bool, double>>;

    // The kinds under which the four meshes hang in the render object.
    enum MeshKind {
        TriangleMeshKind = 0,
        EdgeMeshKind = 1,
        WireframeMeshKind = 5,
        NormalMeshKind = 6
    };

    Surface(model::IContainer* parent, const QString& id, const QString& name);
    ~Surface() override;

    // Building the mesh ---------------------------------------------------------------------

    // Appends the triangle with its normal and a free information word; returns its index.
    // Checks nothing and updates neither the free triangles nor the render data: callers give
    // valid indices and finish once at the end.
    int addTriangle(quint32 a, quint32 b, quint32 c);
    // A face without triangles and planarity 0; returns its index.
    int addEmptyFace();
    // A face of the listed triangles, each marked with it; -1 and nothing added for an empty
    // list. An index outside the triangles stays in the list but marks nothing.
    int addFace(const QVector<geometry3D::TriangleIndex>& triangles);
    // A polygon without outline and triangles; returns its index.
    int addPolygon();

    // Replaces vertices and triangles. Every use of a point is collected, then points closer
    // than the tolerance are merged into one vertex (a negative tolerance, and 0, merge
    // nothing); an index used again refers to its latest use. Three indices per triangle (a
    // trailing incomplete triple is ignored); texture coordinates and polygon numbers are
    // taken only with exactly one entry per triangle. Triangles whose corners are not three
    // different vertices are dropped with their texture coordinates and polygon numbers.
    // Without indices, the vertices come from the outlines. Faces are not formed here; the
    // usual sequence continues with computeFaces(15) and computeEdges.
    void setTriangles(const QVector<geometry3D::Point>& points, const QVector<quint32>& indices,
        const QVector<basic::TriangleUV>& uvs, const QVector<qint32>& trianglePolygons,
        const QVector<QVector<quint32>>& outlines, double tolerance);
    // The same for a mesh as a file gives it, with its faces: each point that is used is
    // collected once, and the vertices keep the order of the points (merged points stand where
    // the first of them stood). The face number of each triangle (-1 for none) is taken only
    // with exactly one entry per triangle and for triangles outside polygons; the faces keep
    // the order of their numbers, and one whose triangles were all dropped is left out.
    // The planarity of each face number (0 to be determined, 1 planar, 2 curved) is taken
    // as given where there is one.
    void setTriangles(const QVector<geometry3D::Point>& points, const QVector<quint32>& indices,
        const QVector<basic::TriangleUV>& uvs, const QVector<qint32>& trianglePolygons,
        const QVector<qint32>& triangleFaces, const QVector<int>& facePlanarity,
        const QVector<QVector<quint32>>& outlines, double tolerance);
    void setTriangles(const QVector<geometry3D::Point>& points, const QVector<quint32>& indices,
        const QVector<basic::TriangleUV>& uvs, double tolerance);
    // Replaces vertices and triangles with ones merged already (as setTriangles leaves them, for
    // one whose input is merged off the calling thread): the vertices as they stand, three vertex
    // indices per triangle, without polygons; texture coordinates are taken only with exactly one
    // entry per triangle. A triangle whose corners are not three different vertices of the list is
    // dropped with its texture coordinates.
    void setMergedTriangles(std::unique_ptr<geometry3D::Point[]> vertices, int vertexCount,
        const QVector<quint32>& triangles, const QVector<basic::TriangleUV>& uvs = {});
    // A box of 8 corners (0 to 3 one ring, corner i + 4 opposite corner i): 12 triangles in
    // 6 faces, the corners unmerged. Any other number of points changes nothing.
    void setBox(const QVector<geometry3D::Point>& points);
    // A textured quadrilateral of 4 corners in one face: point 3 carries (0, 0), point 2
    // (1, 0), point 1 (1, 1) and point 0 (0, 1). Any other number of points changes nothing.
    void setQuad(const QVector<geometry3D::Point>& points);
    // Lists the triangles in no face and no polygon, ascending.
    void updateFreeTriangles();
    // Recomputes every triangle's normal from its vertices, then the normal mesh.
    void computeTriangleNormals();

    // Faces, edges and orientation ------------------------------------------------------------

    // Exchanges corners i and j (0 to 2) of the triangle with their texture coordinates and
    // negates its normal; no render data are rebuilt.
    void flipTriangle(geometry3D::TriangleIndex triangle, int i, int j);
    // Turns every triangle round.
    void invertOrientation();
    // Turns triangles so that neighbours run their shared sides in opposite directions,
    // walking from triangle 0; with outward set, a mesh of negative volume is then turned
    // round as a whole. Returns the number of triangles turned by the walk; -4 without
    // triangles, -1 (nothing changed) when a side is shared by more than two triangles, -2
    // when sides are left unmatched (an open mesh, or parts the walk did not reach; the
    // turns made stay).
    int unifyOrientation(bool outward);
    // A node per triangle, all unvisited, and a cell for every pair of neighbours that run
    // their shared side in opposite directions and whose normals differ by less than the
    // angle (degrees).
    void buildTriangleGraph(
        double angle, TriangleGraph& graph, QSet<geometry3D::TriangleIndex>& unvisited) const;
    // Groups the connected triangles whose neighbours' normals differ by less than the angle
    // (degrees) into faces, planar when no joining pair deviates by more than about 0.06
    // degrees. Nothing with fewer than 2 free triangles; run once after setTriangles.
    void computeFaces(double angle);
    // Determines and caches the face's planarity: every normal within about 6.3 degrees of
    // the mean normal, either way round. False outside the range.
    bool isFacePlanar(int face);
    // The feature edges: face outlines, polygon outlines and the sides of free triangles, or
    // without faces and polygons the outline of the free triangles. None when edges are
    // disabled.
    void computeEdges();
    // The directed triangle sides that no opposite side cancels.
    void getOpenEdges(QVector<Edge>& edges) const;
    // The length of the open edges.
    double computeCircumference() const;
    // The same, kept until the geometry changes.
    double getCircumference();
    // Three vertices per triangle of the face, in face and corner order; empty outside the
    // range.
    void getFaceVertices(int face, QList<geometry3D::Point*>& vertices);
    // The face's triangles over its own points (in order of first use), with the face's
    // planarity; empty outside the range.
    geometry3D::Mesh getFaceMesh(int face) const;
    // The same for a polygon, with its edges built and planarity determined; empty outside
    // the range or without triangles.
    geometry3D::Mesh getPolygonMesh(int polygon) const;
    // The signed volume by the divergence theorem: positive for a closed mesh facing
    // outwards, negative for one facing inwards.
    double computeVolume() const;

    // Measures -------------------------------------------------------------------------------

    // Whether the mesh encloses a solid: every directed side cancelled by a reversed one,
    // collinear slivers tolerated. The code is set on every path: 1 closed, -1 a side used
    // twice the same way, -2 a side without its reversed side, -3 a corner without a vertex,
    // -4 no triangles, -5 a vertex used twice in one triangle (texts:
    // ISolidBRep::getErrorText).
    bool isClosedShell(int& code) const;
    // The sum of the triangle areas.
    double computeArea() const;
    // The area-weighted centre of the triangles; the origin when they have no area.
    geometry3D::Point computeCentroid() const;

    // Areas by orientation. Angles are in radians; c is the cosine of the angle and nz the z
    // of a triangle's normal. Top: nz > c; bottom: -nz > c; topmost and bottommost: the same
    // for triangles whose centroid lies within 0.01 of the highest or lowest vertex a triangle
    // uses; slanted: cos(angle1) >= nz >= cos(angle2).
    double computeTopArea(double angle) const;
    double computeTopmostArea(double angle) const;
    double computeBottomArea(double angle) const;
    double computeBottommostArea(double angle) const;
    double computeSlantedArea(double angle1, double angle2) const;

    // The parts of the surface are its faces, its polygons and each free triangle. The area of
    // one face or polygon; 0 outside the range.
    double computeFaceArea(int face) const;
    double computePolygonArea(int polygon) const;
    // The area of the face's or polygon's triangles whose normal lies within the angle of the
    // direction; 0 outside the range.
    double computeFaceDirectedArea(
        int face, const geometry3D::Point& direction, double angle) const;
    double computePolygonDirectedArea(
        int polygon, const geometry3D::Point& direction, double angle) const;
    // The smallest and largest part area; 0 without parts.
    double computeMinPartArea() const;
    double computeMaxPartArea() const;
    // The smallest and largest area a part has facing up (nz > c) or down (-nz > c), over the
    // parts with any such triangle; 0 when none has.
    double computeTopPartAreaMin(double angle) const;
    double computeTopPartAreaMax(double angle) const;
    double computeBasePartAreaMin(double angle) const;
    double computeBasePartAreaMax(double angle) const;
    // The largest part area facing the direction within the angle, and the smallest one above
    // 0; each 0 when no part faces it.
    void computeDirectedPartAreaRange(
        double& minimum, double& maximum, const geometry3D::Point& direction, double angle) const;
    // Compact JSON: {"spList": [the part areas]}, or {"msg": ...} for more than 25 parts.
    QString getPartAreaList() const;
    // Six areas for the side pairs of the oriented box (length x height, height x width,
    // length x width), per pair the larger then the smaller: the triangles facing each side
    // within 45 degrees; the largest and smallest part facing the sides; the triangles lying
    // in each side's plane. Each appends nothing without an oriented box.
    void computeOBBSideAreas(QVector<double>& areas) const;
    void computeOBBSidePartAreas(QVector<double>& areas) const;
    void computeOBBSidePlaneAreas(QVector<double>& areas) const;
    // Adds the areas of the triangles lying in the side planes of the given box to the sums of
    // the sides (indexed as OBB::facePlane); a composite measures its surfaces against its own
    // box this way.
    void addOBBSidePlaneAreas(const geometry3D::OBB& box, double sums[6]) const;
    // The six side sums as the three pairs of computeOBBSidePlaneAreas.
    static void sidePlaneAreaPairs(const double sums[6], QVector<double>& areas);
    // Whether any face is not planar; determines the planarity of faces not yet determined.
    bool hasCurvedPart();

    // Distances to a face, brute force over its triangles (and triangle pairs), with the
    // closest points. A face without triangles or outside the range gives the largest double
    // and leaves the points unchanged.
    // The segment: 0 when it passes through the face; else each end is dropped onto the face's
    // triangles along their normals, and when an end misses a triangle, the segment's distance
    // to the triangle sides counts too.
    double distanceFaceToSegment(int face, const geometry3D::Point& start,
        const geometry3D::Point& end, geometry3D::Point& onFace,
        geometry3D::Point& onSegment) const;
    // The other surface's face: the nearest pair of triangles, the first of equal ones.
    double distanceFaceToFace(int face, const Surface* other, int otherFace,
        geometry3D::Point& onFace, geometry3D::Point& onOther) const;

    // Element tests --------------------------------------------------------------------------

    // Whether this surface lies inside the other one: every vertex inside or on it, and,
    // with checkNoIntersection, no crossing of the two meshes longer than 0.001. With
    // checkBoxes the box must lie within the other's box grown by the tolerance. False for a
    // missing surface and for one that has sides used twice the same way.
    bool isInside(Surface* other, bool checkBoxes, bool checkNoIntersection, double tolerance);
    // The classes of this surface's triangles (1 top, 2 bottom, 4 side, by the z of their
    // normals against 45 degrees) in the mask that lie against the other surface within the
    // distance, their normals facing within the angle (degrees): against each other, or with
    // oppositeOnly off also the same way. Without checkAll the first contact answers; with it
    // the scan ends once every requested class was found.
    int hasContact(Surface* other, int classMask, bool checkAll, double tolerance, double angle,
        bool oppositeOnly);

    // XML form -------------------------------------------------------------------------------

    // Fills the surface from the reader positioned on an "object3D" start element: its "p"
    // points ("x", "y", "z") and "t" triangles ("p1", "p2", "p3", indices of points read
    // before), then faces (15 degrees) and edges; points closer than 1e-5 merge. False, and no
    // geometry, when the document ends before the element does.
    bool readXml(QXmlStreamReader& reader);
    // Writes an "object3D" element with a "p" per vertex (six significant digits) and a "t"
    // per triangle; no texture coordinates, faces or opening flag.
    void writeXml(QXmlStreamWriter& writer) const;

    // Stream form ----------------------------------------------------------------------------

    // Writes the block of the native model streams: vertices (moved by the offset), the free
    // triangles, the faces and the polygons with their texture coordinates, the edges and the
    // oriented boxes (moved by the offset). Always true.
    bool writeBinary(QDataStream& stream, const geometry3D::Point& offset) const;
    // Reads a block into the surface, replacing its mesh; the offset stays in the vertices.
    // Triangles, outline indices and edges that name no vertex are skipped. A block that is
    // damaged (a wrong section tag, a count beyond what the stream still holds, a truncated
    // stream) gives false and leaves the surface unchanged.
    bool readBinary(QDataStream& stream);
    // The oriented boxes of a block, which readBinaryMesh leaves to its caller.
    struct StreamBoxes
    {
        std::optional<geometry3D::OBB> obb;
        std::optional<geometry2D::OBB> obb2D;
    };
    // readBinary in two halves, for readers that make many surfaces at once with their render
    // data held: readBinaryMesh reads the block from the size bytes at data (the stream's
    // settings are those of the native model streams) and replaces the mesh, touching nothing
    // but the surface, so that a worker thread may run it; it fails where readBinary fails.
    // The block's boxes, whose outlines go to the render registry, are given by setStreamBoxes
    // on the registry's thread.
    bool readBinaryMesh(const char* data, qint64 size, StreamBoxes& boxes);
    void setStreamBoxes(const StreamBoxes& boxes);
    // The bytes that readBinary takes of the size bytes at data; -1 when it would fail there.
    static qint64 binaryBlockBytes(const char* data, qint64 size);

    // Queries --------------------------------------------------------------------------------

    int getTriangleCount() const override { return m_triangles.size(); }
    int getLineCount() const override { return 0; }
    int getPolygonCount() const override { return m_polygons.size(); }
    int getFaceCount() const { return m_faces.size(); }
    int getEdgeCount() const { return m_edges.size(); }
    // The sums of the triangle lists of all faces and of all polygons.
    int getFaceTriangleCount() const;
    int getPolygonTriangleCount() const;

    const QVector<Triangle>& getTriangles() const { return m_triangles; }
    const QVector<geometry3D::Normal>& triangleNormals() const { return m_triangleNormals; }
    // Empty while every triangle is free, else one word per triangle: value(t) reads either.
    const QVector<quint32>& triangleInfo() const { return m_triangleInfo; }
    const QVector<Face>& getFaces() const { return m_faces; }
    const QVector<Polygon>& getPolygons() const { return m_polygons; }
    // As updateFreeTriangles last listed them.
    QVector<geometry3D::TriangleIndex> getFreeTriangles() const;
    int getFreeTriangleCount() const;
    const QVector<Edge>& getEdges() const { return m_edges; }
    // Empty, or one entry per triangle.
    const QVector<basic::TriangleUV>& triangleUVs() const { return m_triangleUVs; }
    bool hasTextureCoordinates() const { return !m_triangleUVs.isEmpty(); }
    // Null outside the range.
    const Polygon* getPolygon(int index) const;
    const Face* getFace(int index) const;
    // Writable records of one triangle for the element operations; null outside the range.
    // A changed triangle keeps its normal until computeTriangleNormals.
    Triangle* getTriangle(int index);
    geometry3D::Normal* getTriangleNormal(int index);

    bool isOpening() const override { return m_opening; }
    void setOpening(bool opening) { m_opening = opening; }
    bool edgesEnabled() const { return m_edgesEnabled; }
    void setEdgesEnabled(bool enabled) { m_edgesEnabled = enabled; }

    // The render meshes in the element's render object; 0 for none.
    quint32 triangleMesh() const { return m_triangleMesh; }
    quint32 edgeMesh() const { return m_edgeMesh; }
    quint32 wireframeMesh() const { return m_wireframeMesh; }
    quint32 normalMesh() const { return m_normalMesh; }

    // Openings and composite parts -----------------------------------------------------------

    // False for an opening; otherwise whether the parent is a Surface.
    bool isCompositePart() const override;
    // Whether any counted child is not an opening.
    bool hasCompositeParts() const override;
    // The counted children that are not openings.
    int childCount() const override;

    // Surface operations ---------------------------------------------------------------------

    // Replaces the mesh by copies of the source's vertices, triangles with their normals,
    // information words and texture coordinates, faces, polygons and edges, then recomputes
    // the box and the render meshes. With takeMaterials, and when the source has a current
    // material, its current and original material become this surface's, without telling
    // anyone. Nothing for null or the surface itself.
    void copyGeometry(const Surface* source, bool takeMaterials);
    // The unit normal of the triangle that a ray from one metre above its centroid towards
    // the point meets within the tolerance of the point, among several the one facing the
    // view direction most (largest dot product); (0, 0, 0) when no triangle is met.
    geometry3D::Point surfaceNormalAt(
        const geometry3D::Point& point, double tolerance, const geometry3D::Point& view) const;
    // Draws the edges longer than about 0.063 m in plan as lines from (x1, -y1) to (x2, -y2)
    // with the painter's pen, so that north points up.
    void drawPlan(QPainter& painter) const override;

    // Element operations ---------------------------------------------------------------------

    // The identity map, its "ElementType" "surface", or "opening" for an opening.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Moves the vertices (and the placement of a shared render shape), then rebuilds the
    // render data.
    void transform(const geometry3D::STR& str) override;
    // transform in two halves, with the render data held: transformMesh moves the vertices,
    // turns the normals and brings the box of the vertices up to date, touching nothing but the
    // surface; transformBoxes then moves the oriented boxes and a shared shape's placement.
    void transformMesh(const geometry3D::STR& str);
    void transformBoxes(const geometry3D::STR& str);
    // Recomputes the normals and rebuilds all four render meshes.
    void rebuildRenderData() override;
    // Reorders the axes of the vertices, then rebuilds the render data.
    void permuteAxes(int a, int b, int c) override;
    // "vertexList" (x, y, z per vertex), "triangleList" (three indices per triangle) and,
    // with texture coordinates, "uv" (u, v of the three corners per triangle).
    QVariantMap geometryToVariantMap() const override;
    // Rebuilds the mesh from the map form through setTriangles with tolerance 1e-5; "UV" is
    // taken when "uv" is absent. False, and nothing changed, without "vertexList".
    bool geometryFromVariantMap(const QVariantMap& map) override;
    // Points the triangle and edge meshes at the material's face and line render materials.
    void onMaterialChanged(Material* material) override;

    // Render data ----------------------------------------------------------------------------

    // The length (m) of the drawn normal lines, a display setting of the scene; 1 at start.
    static double normalDisplayLength();
    static void setNormalDisplayLength(double length);

    // Each replaces its mesh (none when there is nothing to draw) and then tells the scene.
    // The wireframe and normal meshes are shown for selected surfaces only: they are made once
    // the scene asks for them (prepareSelectionRenderData), and kept up to date from then on.
    void buildTriangleRenderData();
    void buildEdgeRenderData();
    void buildWireframeRenderData();
    void buildNormalRenderData();
    void prepareSelectionRenderData(bool tessellation, bool normals) override;
    // Makes the triangle mesh a placed mesh of the shared shape wherever the surface's welded
    // triangles are the shape's placed by the placement (see SharedRenderShape), a mesh of its
    // own otherwise and for a null shape; rebuilds the triangle mesh. Copies of the surface do
    // not take the shape.
    void setSharedRenderShape(
        std::shared_ptr<SharedRenderShape> shape, const ShapePlacement& placement);
    // The shape and placement given; null and the identity without one.
    std::shared_ptr<SharedRenderShape> sharedRenderShape() const;
    ShapePlacement sharedRenderPlacement() const;

    // While the render data is held, the build functions only note which meshes they would
    // replace, and nothing tells the scene: the geometry can then be worked on away from the
    // thread that owns the render registry. releaseRenderData builds the noted meshes.
    void holdRenderData() { m_renderHeld = true; }
    bool renderDataHeld() const { return m_renderHeld; }
    void releaseRenderData();
    // While the render data is held: computes the arrays of the noted triangle and edge meshes,
    // which releaseRenderData then only hands to the render registry. Touches nothing but the
    // surface, so that surfaces can prepare theirs on several threads at once.
    void prepareHeldRenderData();
    // prepareHeldRenderData, and then, for a surface without meshes and oriented boxes whose
    // triangles draw as a flat mesh, its triangle and edge meshes made in the render registry
    // at once, in the reservation's slots slot and slot + 1 (see RenderObjects::createFlatMesh),
    // with the material the surface has now (a new material reaches them as it reaches meshes
    // made at once): releaseRenderData then hands nothing over, and tells the scene as it would
    // have. A change of the meshes while the render data is still held makes them again when it
    // is released.
    void prepareHeldRenderData(xqtgl::MeshReservation& reservation, size_t slot);
    // Whether the arrays of the meshes noted so far are made.
    bool heldRenderDataPrepared() const
    {
        return m_preparedMeshes != nullptr || m_placedMeshes != 0;
    }

private:
    // The triangle, wireframe, normal and edge meshes made again from the surface's arrays.
    void buildRenderData();
    enum HeldMesh : quint8 { HeldTriangles = 1, HeldEdges = 2, HeldWireframe = 4, HeldNormals = 8 };
    // True, noting the mesh, while the render data is held.
    bool holding(HeldMesh mesh);

    // What a flat triangle mesh of the render registry draws besides its vertices: shallow
    // copies of the triangles, their normals and their texture coordinates (empty for none),
    // which the mesh holds instead of copies of its own (a later change of the surface's
    // triangles copies them first).
    struct FlatMeshArrays
    {
        QVector<Triangle> triangles;
        QVector<geometry3D::Normal> normals;
        QVector<basic::TriangleUV> uvs;
        // The texture coordinates as the mesh reads them, u and v per corner; null for none.
        const float* cornerTexCoords() const
        {
            return uvs.isEmpty() ? nullptr : reinterpret_cast<const float*>(uvs.constData());
        }
    };
    // The arrays of one mesh for the render registry; not valid when there is nothing to draw.
    // The triangle mesh of a surface without shared shape whose vertices are all used is a flat
    // mesh: the flat arrays over the surface's vertices, which the mesh reads when it is first
    // asked for them.
    struct MeshArrays
    {
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<float> texCoords;
        std::vector<quint32> indices;
        std::shared_ptr<const FlatMeshArrays> flat;
        quint32 vertexCount = 0;
        bool valid = false;
    };
    // Whether every vertex is a corner of a triangle.
    bool everyVertexUsed() const;
    // What the edge mesh reads its arrays from when it is first asked for them: the surface's
    // vertices and its edges as they stood when the mesh was made (a later change of the edges
    // leaves them to the mesh, and replaced vertices are read into the mesh first).
    class EdgeSource;
    struct PreparedMeshes
    {
        MeshArrays triangles;
        // Null when there are no edges to draw.
        std::shared_ptr<const EdgeSource> edges;
        bool hasTriangles = false;
        bool hasEdges = false;
    };
    MeshArrays triangleMeshArrays() const;
    // Null when there are no edges to draw, or an edge names no vertex.
    std::shared_ptr<const EdgeSource> edgeMeshSource() const;
    // Makes the triangle and edge meshes read their arrays now, before the vertices they read
    // are replaced while the meshes stay (the render data held, or the edges kept).
    void keepDrawnMeshes() const;

    // A block read in full before it replaces the mesh.
    struct StreamBlock;
    // Replaces the mesh and the boxes by the block's.
    void applyStreamBlock(StreamBlock& block);
    template <typename Reader> static bool readStreamBlock(Reader& reader, StreamBlock& block);

    // setTriangles, the points collected at every use or (in point order) once each.
    void assignTriangles(const QVector<geometry3D::Point>& points, const QVector<quint32>& indices,
        const QVector<basic::TriangleUV>& uvs, const QVector<qint32>& trianglePolygons,
        const QVector<qint32>& triangleFaces, const QVector<int>& facePlanarity,
        const QVector<QVector<quint32>>& outlines, double tolerance, bool inPointOrder);
    // Sets the information word of an existing triangle.
    void setTriangleInfo(int triangle, quint32 info);
    // addFace without refreshing the free triangles, for callers that add many faces.
    int appendFace(const QVector<geometry3D::TriangleIndex>& triangles);
    // The mesh of the listed triangles over their own points; out-of-range entries skipped.
    geometry3D::Mesh meshOfTriangles(const QVector<geometry3D::TriangleIndex>& triangles) const;
    // The listed triangles as index triples; out-of-range entries skipped.
    QVector<geometry3D::IndexTriangle> indexTriangles(
        const QVector<geometry3D::TriangleIndex>& triangles) const;
    // Drops every triangle with its derived records, faces and polygons.
    void clearTriangles();
    // The derived measures that follow the geometry are forgotten.
    void geometryChanged();
    // Replaces the mesh's handle: deletes the old mesh from the render object.
    void releaseMesh(quint32& mesh);

    QVector<Triangle> m_triangles;
    QVector<geometry3D::Normal> m_triangleNormals;
    // Empty while every word is 0: a mesh of free triangles keeps no words and no list.
    QVector<quint32> m_triangleInfo;
    QVector<Face> m_faces;
    QVector<Polygon> m_polygons;
    QVector<geometry3D::TriangleIndex> m_freeTriangles;
    // When not negative, the free triangles are the first this many, and the list is empty.
    int m_allFreeCount = -1;
    QVector<Edge> m_edges;
    bool m_opening = false;
    bool m_edgesEnabled = true;
    // The length of the open edges; negative until computed.
    double m_circumference = -1.0;
    QVector<basic::TriangleUV> m_triangleUVs;
    quint32 m_triangleMesh = 0;
    quint32 m_edgeMesh = 0;
    quint32 m_wireframeMesh = 0;
    quint32 m_normalMesh = 0;
    bool m_wireframeWanted = false;
    bool m_normalsWanted = false;
    bool m_renderHeld = false;
    quint8 m_heldMeshes = 0;
    // The noted meshes made in the registry while the render data is held.
    quint8 m_placedMeshes = 0;
    std::unique_ptr<PreparedMeshes> m_preparedMeshes;
    struct SharedPlacement
    {
        std::shared_ptr<SharedRenderShape> shape;
        ShapePlacement placement;
    };
    std::unique_ptr<SharedPlacement> m_sharedPlacement;
};

// Removes every edge whose vertex pair, in either order, occurred earlier in the list; the
// others keep their order.
void removeDuplicateEdges(QVector<Surface::Edge>& edges);

} // namespace domainGeometry3D

Q_DECLARE_TYPEINFO(domainGeometry3D::Surface::Triangle, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(domainGeometry3D::Surface::Edge, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(domainGeometry3D::Surface::Face, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(domainGeometry3D::Surface::Polygon, Q_MOVABLE_TYPE);
