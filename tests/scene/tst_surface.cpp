/*
 * Tests Surface, a triangle mesh with optional texture coordinates, polygons, faces and edges,
 * together with the render meshes it keeps in the RenderObjects registry. The first tests fill a
 * surface and check how points merge, how vertices are numbered and which triangles are dropped.
 * The later ones follow the data into the registry: triangle and edge meshes read the surface's
 * own arrays until these change, while wireframe and normals are made on request. A surface can
 * also hold its render data, have it prepared on another thread and hand it over on release. The
 * registry is shared by the tests and therefore reset before each one; a mesh id of 0 means there
 * is no mesh.
 */
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <geometry/obb.h>
#include <geometry/str.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using domainGeometry3D::Material;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// All corners carry the given number as u and their position in the triangle, 0 to 2, as v. A
// single coordinate read back thus tells which triangle and which corner it came from.
basic::TriangleUV uvOf(float first)
{
    basic::TriangleUV uv;
    uv.corners[0] = {first, 0.0f};
    uv.corners[1] = {first, 1.0f};
    uv.corners[2] = {first, 2.0f};
    return uv;
}

// Two triangles of the unit square with the shared corners given twice.
const QVector<Point> twoTrianglePoints {
    Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 0, 0), Point(1, 1, 0), Point(0, 1, 0)};

// Three numbers per triangle in table order, the same layout setTriangles() and
// setMergedTriangles() take, so the result can be fed back in.
QVector<quint32> cornersOf(const Surface& surface)
{
    QVector<quint32> corners;
    for (const Surface::Triangle& t : surface.getTriangles())
        corners << t.a << t.b << t.c;
    return corners;
}

// mesh() makes the arrays ready when they are first asked for, so calling this changes the memory
// in use; a test that wants to see the state before that goes through meshRecord(). The id must
// belong to an existing mesh. Fetch the reference anew after a rebuild.
const xqtgl::RenderMesh& meshOf(quint32 id)
{
    const xqtgl::RenderMesh* mesh = xqtgl::RenderObjects::instance().mesh(id);
    Q_ASSERT(mesh);
    return *mesh;
}

// The receiver is the pointer given to setGeometryChangedCallback(), so it must point to an int
// that outlives the calls.
void countGeometryChange(void* receiver, domainGeometry3D::GeometryBoundedElement*)
{
    ++*static_cast<int*>(receiver);
}

} // namespace

class TestSurface : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row.
    void init() { testSupport::resetSingletons(); }

    void newSurfaceIsEmpty()
    {
        // Declared before the surface so that it is destroyed after it, since the surface enters
        // itself as a child.
        model::IContainer root;
        Surface surface(&root, QStringLiteral("s"), QStringLiteral("name"));
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(surface.getTriangleCount(), 0);
        QCOMPARE(surface.getEdgeCount(), 0);
        QVERIFY(!surface.isOpening());
        QVERIFY(surface.edgesEnabled());
        QVERIFY(!surface.hasTextureCoordinates());
        QCOMPARE(surface.triangleMesh(), 0u);
        // The render object exists from the start, even though there is no mesh to draw yet.
        QVERIFY(surface.getRenderObjectId() != 0);
    }

    void setTrianglesMergesPoints_data()
    {
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<int>("vertexCount");
        // The six points hold two places twice, (0, 0, 0) and (1, 1, 0), so merging leaves four.
        // With a tolerance of 0 even equal points stay apart, as their distance of 0 is not below
        // it.
        QTest::newRow("1e-5 merges the shared corners") << 1e-5 << 4;
        QTest::newRow("negative keeps every use") << -1.0 << 6;
        QTest::newRow("0 merges nothing") << 0.0 << 6;
    }
    void setTrianglesMergesPoints()
    {
        QFETCH(double, tolerance);
        QFETCH(int, vertexCount);
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, tolerance);
        QCOMPARE(surface.getVertexCount(), vertexCount);
        QCOMPARE(surface.getTriangleCount(), 2);
        QCOMPARE(surface.triangleNormals().size(), 2);
        // The corners run anticlockwise seen from above, so the normal points along +z.
        QCOMPARE(surface.triangleNormals().at(1).z, 1.0f);
        QCOMPARE(surface.getFreeTriangles(), (QVector<quint32> {0, 1}));
        QCOMPARE(surface.getBoundingBox().maxY, 1.0);
    }

    void mergeIsStrictlyBelowTheTolerance()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        // Point 4 lies 0.25 from point 0 and also 0.25 from point 3; it must go to point 0, the
        // earlier one. The values 0.5 and 0.25 have exact binary forms, so no rounding blurs the
        // comparison.
        const QVector<Point> points {
            Point(0, 0, 0), Point(2, 0, 0), Point(2, 2, 0), Point(0.5, 0, 0), Point(0.25, 0, 0)};
        // Corner 3 lies exactly 0.5 from corner 0 and stays; corner 4 lies closer and merges.
        surface.setTriangles(points, {0, 1, 2, 3, 1, 2, 4, 1, 2}, {}, 0.5);
        // Points 0 to 3 give the four vertices. Points 1 and 2 are used by three triangles, but
        // their repeats merge.
        QCOMPARE(surface.getVertexCount(), 4);
        QCOMPARE(surface.getTriangleCount(), 3);
        QCOMPARE(surface.getTriangles().at(2).a, surface.getTriangles().at(0).a);
        QVERIFY(surface.getTriangles().at(1).a != surface.getTriangles().at(0).a);
    }

    void reusedIndexRefersToItsLatestUse()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        const QVector<Point> square {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)};
        // A negative tolerance makes a vertex of each of the six uses. Point 0 is used at places 0
        // and 3 and point 2 at places 2 and 4, and both triangles are then given the later place,
        // hence 3 and 4 in the expected list. Vertices 0 and 2 exist but no triangle names them.
        surface.setTriangles(square, {0, 1, 2, 0, 2, 3}, {}, -1.0);
        QCOMPARE(surface.getVertexCount(), 6);
        QCOMPARE(cornersOf(surface), (QVector<quint32> {3, 1, 4, 3, 4, 5}));
    }

    // Merged input is taken as it stands: near vertices stay apart, a triangle that names a
    // vertex twice or one beyond the list goes, and the meshes are those setTriangles builds.
    void setMergedTrianglesTakesTheVerticesAsTheyStand()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        // Filled with texture coordinates first, to see that the merged input clears them.
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {uvOf(1), uvOf(2)}, 1e-5);
        std::unique_ptr<Point[]> vertices(new Point[5] {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0), Point(1e-9, 0, 0)});
        // Of the five whole triples, (1, 1, 2) names a vertex twice and (0, 2, 5) goes beyond the
        // five vertices, so both are dropped; the lone 7 at the end makes no triangle. Vertex 4
        // stays although it is only 1e-9 from vertex 0. The surface takes over the array, and the
        // count has to be passed beside it.
        surface.setMergedTriangles(std::move(vertices), 5, {0, 1, 2, 0, 2, 3, 1, 1, 2, 0, 2, 5, 4, 1, 2, 7});
        QCOMPARE(surface.getVertexCount(), 5);
        QCOMPARE(cornersOf(surface), (QVector<quint32> {0, 1, 2, 0, 2, 3, 4, 1, 2}));
        QVERIFY(!surface.hasTextureCoordinates());
        // Number 2 is the triangle (4, 1, 2): the dropped ones leave no gaps in the normals.
        QCOMPARE(surface.getTriangleNormal(2)->z, 1.0f);

        Surface merged(nullptr, QStringLiteral("m"), QString());
        merged.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        Surface same(nullptr, QStringLiteral("t"), QString());
        // The second surface gets exactly the vertices and corners the first one arrived at, so a
        // difference in the meshes could only come from the way they were set.
        same.setMergedTriangles(std::unique_ptr<Point[]>(new Point[4] {*merged.getVertex(0), *merged.getVertex(1),
                                    *merged.getVertex(2), *merged.getVertex(3)}),
            4, cornersOf(merged));
        // Wireframe and normal meshes do not exist until they are prepared for a selection, so
        // both surfaces have to be prepared before the comparison.
        QCOMPARE(same.wireframeMesh(), 0u);
        merged.prepareSelectionRenderData(true, true);
        same.prepareSelectionRenderData(true, true);
        // Goes through the mesh getters by member pointer. Counts are compared first, because the
        // array comparisons take their length from one side only.
        for (const auto mesh : {&Surface::triangleMesh, &Surface::wireframeMesh, &Surface::normalMesh}) {
            const xqtgl::RenderMesh& mine = meshOf((same.*mesh)());
            const xqtgl::RenderMesh& theirs = meshOf((merged.*mesh)());
            QCOMPARE(mine.vertexCount, theirs.vertexCount);
            QCOMPARE(mine.indexCount, theirs.indexCount);
            QVERIFY(std::equal(mine.vertices, mine.vertices + 3 * mine.vertexCount, theirs.vertices));
            QVERIFY(std::equal(mine.indices, mine.indices + mine.indexCount, theirs.indices));
        }
    }

    void droppedTriangleTakesItsTextureAndPolygonAlong()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        const QVector<Point> points {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(1, 1, 0.000001), Point(0, 1, 0)};
        // The middle triangle's corners 2 and 3 merge; an index beyond the points drops the
        // last one.
        surface.setTriangles(points, {0, 1, 2, 1, 2, 3, 0, 2, 4, 0, 1, 9, 7},
            {uvOf(1), uvOf(2), uvOf(3), uvOf(4)}, {0, 0, 1, 0}, {{0, 1, 2}, {0, 2, 4}}, 1e-5);
        QCOMPARE(surface.getTriangleCount(), 2);
        QCOMPARE(surface.triangleUVs().size(), 2);
        // 3 is the u of the third triangle given, now at place 1.
        QCOMPARE(surface.triangleUVs().at(1).corners[0].u, 3.0f);
        QCOMPARE(surface.getPolygonCount(), 2);
        QCOMPARE(surface.getPolygon(0)->triangles, (QVector<quint32> {0}));
        QCOMPARE(surface.getPolygon(1)->triangles, (QVector<quint32> {1}));
        // Outlines are translated from points to vertices, and vertices need not follow the order
        // of the points: here point 2 became vertex 3 and point 4 vertex 2.
        QCOMPARE(surface.getPolygon(1)->outline, (QVector<quint32> {0, 3, 2}));
        // The info of a triangle combines the number of its polygon with a flag that tells a
        // polygon from a face.
        QCOMPARE(surface.triangleInfo().at(1), 1u | Surface::InPolygon);
        QVERIFY(surface.getFreeTriangles().isEmpty());
        QCOMPARE(surface.getPolygonTriangleCount(), 2);
        // Numbers outside the range give null, below zero as well as past the end.
        QVERIFY(!surface.getPolygon(2));
        QVERIFY(!surface.getPolygon(-1));
    }

    void mismatchedTextureOrPolygonListsAreIgnored()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        // One texture entry for two triangles does not fit, so the list is ignored as a whole and
        // not applied to the first triangle.
        surface.setTriangles(
            twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {uvOf(1)}, {-1, 5}, {{0, 1, 2}}, 1e-5);
        QVERIFY(!surface.hasTextureCoordinates());
        // -1 and a number beyond the outlines keep the triangles free.
        QCOMPARE(surface.getFreeTriangles().size(), 2);
        QVERIFY(surface.getPolygon(0)->triangles.isEmpty());
    }

    void untessellatedPolygonKeepsItsWholeOutlineBesideTriangles()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        const QVector<Point> points {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0),
            Point(5, 0, 0), Point(6, 0, 0), Point(6, 1, 0)};
        // The second ring has no triangle; the third shares one corner with the triangles.
        surface.setTriangles(
            points, {0, 1, 2, 0, 2, 3}, {}, {0, 0}, {{0, 1, 2, 3}, {4, 5, 6}, {2, 5, 4}}, 1e-5);
        // Seven points at seven different places give seven vertices; the rings reuse the vertices
        // made for the triangles and for each other.
        QCOMPARE(surface.getTriangleCount(), 2);
        QCOMPARE(surface.getVertexCount(), 7);
        QCOMPARE(surface.getPolygon(0)->outline.size(), 4);
        QCOMPARE(surface.getPolygon(1)->outline.size(), 3);
        const QVector<quint32> third = surface.getPolygon(2)->outline;
        QCOMPARE(third.size(), 3);
        // The first two corners are looked up by place and not by number, since the numbering is
        // not part of what is tested. The last one must be the very vertex the second ring starts
        // with, as both name point 4.
        QCOMPARE(*surface.getVertex(int(third.at(0))), Point(1, 1, 0));
        QCOMPARE(*surface.getVertex(int(third.at(1))), Point(6, 0, 0));
        QCOMPARE(third.at(2), surface.getPolygon(1)->outline.at(0));
        QVERIFY(surface.getPolygon(1)->triangles.isEmpty());
    }

    void setTrianglesReplacesFormerTextureCoordinates()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {uvOf(1), uvOf(2)}, 1e-5);
        QCOMPARE(surface.triangleUVs().size(), 2);
        // The second call leaves one triangle and gives no texture. Had the former two entries
        // stayed, they would no longer fit the triangles.
        surface.setTriangles(twoTrianglePoints, {0, 1, 2}, {}, 1e-5);
        QCOMPARE(surface.getTriangleCount(), 1);
        QVERIFY(!surface.hasTextureCoordinates());
    }

    void outlinesAloneGivePolygons()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        // Points are merged through the outlines as well, not only through triangles: the six
        // corners become four vertices.
        surface.setTriangles(twoTrianglePoints, {}, {}, {}, {{0, 1, 2}, {3, 4, 5}}, 1e-5);
        QCOMPARE(surface.getVertexCount(), 4);
        QCOMPARE(surface.getPolygonCount(), 2);
        QCOMPARE(surface.getPolygon(1)->outline.size(), 3);
        QCOMPARE(surface.getTriangleCount(), 0);
        QVERIFY(surface.getFreeTriangles().isEmpty());
    }

    void setBoxBuildsSixFaces()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        // All eight corners are the same point. They are not merged, and the triangles without
        // area are kept, so a box has 8 vertices, 12 triangles and 6 faces whatever its size. The
        // price is a normal of length zero.
        surface.setBox(QVector<Point>(8, Point(1, 1, 1)));
        QCOMPARE(surface.getVertexCount(), 8);
        QCOMPARE(surface.getTriangleCount(), 12);
        QCOMPARE(surface.getFaceCount(), 6);
        QCOMPARE(surface.getFaceTriangleCount(), 12);
        QCOMPARE(surface.triangleNormals().at(5).squaredLength(), 0.0f);
        QVERIFY(surface.getFreeTriangles().isEmpty());
        // Face n has the triangles 2n and 2n + 1: triangle 11 belongs to face 5, and face 2 holds
        // 4 and 5.
        QCOMPARE(surface.triangleInfo().at(11), 5u | Surface::InFace);
        QCOMPARE(surface.getFaces().at(2).triangles, (QVector<quint32> {4, 5}));

        // Anything but eight points is refused here without touching the box that is there: vertex
        // 0 is still (1, 1, 1).
        surface.setBox(QVector<Point>(7, Point(2, 2, 2)));
        QCOMPARE(surface.getTriangleCount(), 12);
        QCOMPARE(*surface.getVertex(0), Point(1, 1, 1));
    }

    void setQuadIsTextured()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        // The points run clockwise seen from +z, yet the normal checked below is +z: the triangles
        // go round against the order of the points.
        const QVector<Point> square {
            Point(0, 1, 0), Point(1, 1, 0), Point(1, 0, 0), Point(0, 0, 0)};
        surface.setQuad(square);
        QCOMPARE(surface.getVertexCount(), 4);
        QCOMPARE(surface.getTriangleCount(), 2);
        QCOMPARE(surface.getFaceCount(), 1);
        QCOMPARE(surface.triangleUVs().size(), 2);
        // Corner a of both triangles is point 3, which carries (0, 0); the last corner of the
        // second triangle is point 0 with (0, 1).
        const Surface::Triangle second = surface.getTriangles().at(1);
        QCOMPARE(*surface.getVertex(int(second.a)), Point(0, 0, 0));
        QCOMPARE(*surface.getVertex(int(second.c)), Point(0, 1, 0));
        QCOMPARE(surface.triangleUVs().at(1).corners[2].v, 1.0f);
        QCOMPARE(surface.triangleUVs().at(1).corners[2].u, 0.0f);
        QCOMPARE(surface.triangleUVs().at(0).corners[1].u, 1.0f);
        QCOMPARE(surface.triangleNormals().at(0).z, 1.0f);

        // Three points make no quad, and the former one stays.
        surface.setQuad(square.mid(0, 3));
        QCOMPARE(surface.getVertexCount(), 4);
    }

    void addFaceMarksItsTriangles()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        // An empty list makes no face and returns -1, so the next call still gets number 0.
        QCOMPARE(surface.addFace({}), -1);
        QCOMPARE(surface.getFaceCount(), 0);
        // The face keeps its list as given, including 7, while the surface has just the triangles
        // 0 and 1. Triangle 1 is no longer free after this.
        QCOMPARE(surface.addFace({1, 7}), 0);
        QCOMPARE(surface.getFaces().at(0).triangles, (QVector<quint32> {1, 7}));
        QCOMPARE(surface.getFreeTriangles(), (QVector<quint32> {0}));
        // Faces and polygons are counted separately: the second face is 1, the first polygon 0.
        QCOMPARE(surface.addEmptyFace(), 1);
        QCOMPARE(surface.addPolygon(), 0);
    }

    void openingsAreNoCompositeParts()
    {
        Surface whole(nullptr, QStringLiteral("w"), QString());
        Surface first(&whole, QStringLiteral("p1"), QString());
        Surface opening(nullptr, QStringLiteral("o"), QString());
        // An opening is attached to the surface but not counted as a child, so the two parts added
        // before and after it give a count of 2.
        whole.addOpening(&opening);
        Surface second(&whole, QStringLiteral("p2"), QString());

        QCOMPARE(whole.childCount(), 2);
        QCOMPARE(whole.getCompositePartCount(), 2);
        QVERIFY(whole.hasCompositeParts());
        QVERIFY(opening.isOpening());
        QVERIFY(!opening.isCompositePart());
        QVERIFY(second.isCompositePart());
        QVERIFY(!whole.isCompositePart());
        QList<model::IObject*> parts;
        whole.getCompositeParts(parts);
        // The parts come in the order they were added, without the opening between them.
        QCOMPARE(parts, (QList<model::IObject*> {&first, &second}));

        Surface onlyOpening(nullptr, QStringLiteral("x"), QString());
        Surface hole(nullptr, QStringLiteral("h"), QString());
        onlyOpening.addOpening(&hole);
        QVERIFY(!onlyOpening.hasCompositeParts());
        // The children are local objects as well, so they are only taken out of the lists here and
        // not deleted; they end with their scope.
        whole.clearChildren();
        onlyOpening.clearChildren();
    }

    void deletingASubtreeFreesOpenings()
    {
        // Leak checking tells when an opening hidden from the child count survives.
        Surface root(nullptr, QStringLiteral("root"), QString());
        // On the heap, because deleteChildren() deletes what it finds. The same goes for the door
        // inside the wall.
        auto* wall = new Surface(&root, QStringLiteral("wall"), QString());
        wall->addOpening(new Surface(nullptr, QStringLiteral("door"), QString()));
        QCOMPARE(wall->childCount(), 0);
        root.deleteChildren();
        QCOMPARE(root.childCount(), 0);
    }

    void mapFormRoundTrips()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {uvOf(1), uvOf(2)}, 1e-5);
        QVariantMap map = surface.geometryToVariantMap();
        // Flat lists of numbers: 4 vertices of 3 coordinates, 2 triangles of 3 corners, and 2
        // triangles of 3 corners with u and v.
        QCOMPARE(map.value(QStringLiteral("vertexList")).toList().size(), 12);
        QCOMPARE(map.value(QStringLiteral("triangleList")).toList().size(), 6);
        QCOMPARE(map.value(QStringLiteral("uv")).toList().size(), 12);

        Surface copy(nullptr, QStringLiteral("c"), QString());
        QVERIFY(copy.geometryFromVariantMap(map));
        QCOMPARE(copy.getVertexCount(), 4);
        // The copy keeps the vertex numbers too, so the corners can be compared directly.
        QCOMPARE(cornersOf(copy), cornersOf(surface));
        QCOMPARE(copy.triangleUVs().at(1).corners[2].v, 2.0f);

        // "UV" stands in for "uv"; a triangle naming no point is dropped with its texture.
        map.insert(QStringLiteral("UV"), map.take(QStringLiteral("uv")));
        QVariantList triangles = map.value(QStringLiteral("triangleList")).toList();
        // This is the first corner of the first triangle, so the second triangle is the one left,
        // with its u of 2.
        triangles[0] = 99;
        map.insert(QStringLiteral("triangleList"), triangles);
        QVERIFY(copy.geometryFromVariantMap(map));
        QCOMPARE(copy.getTriangleCount(), 1);
        QCOMPARE(copy.triangleUVs().size(), 1);
        QCOMPARE(copy.triangleUVs().at(0).corners[0].u, 2.0f);

        // Without the vertex and triangle lists the call returns false and the former content
        // stays.
        QVERIFY(!copy.geometryFromVariantMap(QVariantMap {{QStringLiteral("uv"), 1}}));
        QCOMPARE(copy.getTriangleCount(), 1);
    }

    void surfaceWithoutTrianglesHasNoMeshes()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        int changes = 0;
        // The callback reports a mesh being rebuilt and not a mesh being there, so it is called
        // even where there is nothing to draw.
        surface.setGeometryChangedCallback(&changes, &countGeometryChange);
        surface.rebuildRenderData();
        // The triangle and edge meshes are rebuilt; wireframe and normals were never shown.
        QCOMPARE(changes, 2);
        QCOMPARE(surface.triangleMesh(), 0u);
        QCOMPARE(surface.edgeMesh(), 0u);
        QCOMPARE(surface.wireframeMesh(), 0u);
        QCOMPARE(surface.normalMesh(), 0u);
    }

    void meshesFollowTheTable()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        int changes = 0;
        surface.setGeometryChangedCallback(&changes, &countGeometryChange);
        // A static setting shared by all surfaces. It is set before the normals are made, as their
        // length is read back from the mesh below.
        Surface::setNormalDisplayLength(2.0);
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        // The triangles; the edges wait for computeEdges, wireframe and normals for a scene
        // that shows them.
        QCOMPARE(changes, 1);
        QCOMPARE(surface.edgeMesh(), 0u);
        QCOMPARE(surface.wireframeMesh(), 0u);
        QCOMPARE(surface.normalMesh(), 0u);
        surface.prepareSelectionRenderData(true, true);
        // One more call for the wireframe and one for the normals, on top of the one for the
        // triangles.
        QCOMPARE(changes, 3);

        const xqtgl::RenderMesh& triangles = meshOf(surface.triangleMesh());
        QCOMPARE(triangles.primitive, int(xqtgl::Triangles));
        QCOMPARE(triangles.vertexCount, 4u);
        QCOMPARE(triangles.indexCount, 6u);
        QCOMPARE(triangles.category, int(Surface::TriangleMeshKind));
        QCOMPARE(triangles.flags, quint32(xqtgl::RenderMesh::Exists));
        QVERIFY(!triangles.texCoords);
        // Without a material of its own the surface is drawn with material 0.
        QCOMPARE(triangles.baseMaterial, 0);
        QCOMPARE(triangles.object, surface.getRenderObjectId());

        const xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const xqtgl::RenderMesh& wireframe = meshOf(surface.wireframeMesh());
        QCOMPARE(wireframe.vertexCount, 4u);
        // Three sides for each of the two triangles with two ends each. The diagonal they share is
        // therefore in there twice.
        QCOMPARE(wireframe.indexCount, 12u);
        QCOMPARE(wireframe.category, int(Surface::WireframeMeshKind));
        QCOMPARE(
            wireframe.flags, quint32(xqtgl::RenderMesh::Exists | xqtgl::RenderMesh::Auxiliary));
        const xqtgl::RenderMaterial* black = materials.getMaterial(wireframe.baseMaterial);
        QCOMPARE(black->lineWidth(), 2.0f);
        QCOMPARE(black->colour[0], 0.0f);

        const xqtgl::RenderMesh& normals = meshOf(surface.normalMesh());
        // A line for each triangle: two lines with two ends make four vertices and four indices.
        QCOMPARE(normals.vertexCount, 4u);
        QCOMPARE(normals.indexCount, 4u);
        QCOMPARE(normals.category, int(Surface::NormalMeshKind));
        QCOMPARE(materials.getMaterial(normals.baseMaterial)->colour[0], 1.0f);
        // From the centroid, the display length along the normal.
        QCOMPARE(normals.vertices[2], 0.0f);
        QCOMPARE(normals.vertices[5], 2.0f);
        QCOMPARE(normals.vertices[3], normals.vertices[0]);

        surface.computeEdges();
        const xqtgl::RenderMesh& edges = meshOf(surface.edgeMesh());
        QCOMPARE(edges.vertexCount, 4u);
        // Four edges with two ends each: the square's outline. The diagonal between two triangles
        // in one plane is no edge, unlike in the wireframe.
        QCOMPARE(edges.indexCount, 8u);
        QCOMPARE(edges.category, int(Surface::EdgeMeshKind));
    }

    void trianglesShareCornersOnlyWithEqualNormalAndTexture()
    {
        Surface folded(nullptr, QStringLiteral("f"), QString());
        QVector<Point> points = twoTrianglePoints;
        // Lifting the last point tilts the second triangle, so the two normals differ and the
        // corners on the fold cannot be shared: six drawn corners, although the surface stores
        // four vertices.
        points[5] = Point(0, 1, 1);
        folded.setTriangles(points, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        // Without texture coordinates the mesh is flat: drawn from a vertex per distinct corner.
        std::vector<float> vertices;
        std::vector<float> normals;
        std::vector<quint32> indices;
        xqtgl::flatMeshCorners(meshOf(folded.triangleMesh()), vertices, normals, indices);
        QCOMPARE(vertices.size(), size_t(6 * 3));
        QCOMPARE(indices, (std::vector<quint32> {0, 1, 2, 3, 4, 5}));
        Surface flat(nullptr, QStringLiteral("p"), QString());
        flat.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        xqtgl::flatMeshCorners(meshOf(flat.triangleMesh()), vertices, normals, indices);
        // In one plane the normals agree and the two common corners are shared: four corners of
        // three floats, still with six indices.
        QCOMPARE(vertices.size(), size_t(4 * 3));
        QCOMPARE(normals.size(), size_t(4 * 3));
        QCOMPARE(indices.size(), size_t(6));

        // Textured, the mesh is flat too and reads the surface's own texture coordinates, two
        // per corner. Corner 0 carries (1, 0) in the first triangle and (2, 0) in the second.
        Surface textured(nullptr, QStringLiteral("t"), QString());
        textured.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {uvOf(1), uvOf(2)}, 1e-5);
        const xqtgl::RenderMesh& mesh = meshOf(textured.triangleMesh());
        QVERIFY(mesh.faceNormals);
        QCOMPARE(mesh.vertexCount, 4u);
        // Compares addresses: the mesh reads the surface's list in place, as plain floats. This
        // relies on TriangleUV being nothing but three pairs of floats in a row.
        QCOMPARE(mesh.texCoords,
            reinterpret_cast<const float*>(textured.triangleUVs().constData()));
        std::vector<float> texCoords;
        xqtgl::flatMeshCorners(mesh, vertices, normals, texCoords, indices);
        QCOMPARE(indices, (std::vector<quint32> {0, 1, 2, 3, 4, 5}));
        QCOMPARE(texCoords.size(), size_t(6 * 2));
        // Drawn corner 3 is the first corner of the second triangle, and its u is at 2 * 3.
        QCOMPARE(texCoords[2 * 3], 2.0f);
        // Corner 0 carries (1, 0) in both triangles and is shared; corner 2 carries (1, 2) and
        // (1, 1) and is not.
        Surface sameStart(nullptr, QStringLiteral("s"), QString());
        sameStart.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {uvOf(1), uvOf(1)}, 1e-5);
        xqtgl::flatMeshCorners(meshOf(sameStart.triangleMesh()), vertices, normals, texCoords,
            indices);
        // The second triangle reuses drawn corner 0. The point (1, 1, 0) was drawn as corner 2
        // with (1, 2) but is needed with (1, 1), so it becomes corner 3, and the new point becomes
        // 4. That makes five drawn corners.
        QCOMPARE(indices, (std::vector<quint32> {0, 1, 2, 0, 3, 4}));
        QCOMPARE(texCoords, (std::vector<float> {1, 0, 1, 1, 1, 2, 1, 1, 1, 2}));
        QCOMPARE(vertices.size(), size_t(5 * 3));
        // Without texture coordinates none are made.
        xqtgl::flatMeshCorners(meshOf(flat.triangleMesh()), vertices, normals, texCoords, indices);
        QVERIFY(texCoords.empty());
    }

    // The triangle mesh is flat and holds the surface's own triangles and normals (and texture
    // coordinates, when it has them): nothing is copied, normals computed again alike stay shared, and
    // a change copies them first, so the mesh draws what it was given until it is rebuilt. A
    // vertex that no triangle uses would widen the mesh's box: that surface keeps a mesh of
    // its welded corners.
    void flatMeshHoldsTheTrianglesUntilTheyChange()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        // Both helpers give addresses and not contents, which is how sharing is told from an equal
        // copy. constData() does not detach the list, so looking does not end the sharing.
        const auto trianglesOf = [&surface] {
            return reinterpret_cast<const quint32*>(surface.getTriangles().constData());
        };
        const auto normalsOf = [&surface] {
            return reinterpret_cast<const float*>(surface.triangleNormals().constData());
        };
        const xqtgl::RenderMesh& mesh = meshOf(surface.triangleMesh());
        QVERIFY(!mesh.normals);
        QCOMPARE(mesh.indices, trianglesOf());
        QCOMPARE(mesh.faceNormals, normalsOf());
        // The result equals what is there, so the list must not be replaced; otherwise the mesh
        // would be left holding a second copy of the same normals.
        surface.computeTriangleNormals();
        QCOMPARE(mesh.faceNormals, normalsOf());

        // Copied out before the change, to compare the mesh with what it drew earlier. Two
        // triangles have six indices and, at three floats per normal, six floats.
        const std::vector<quint32> drawn(mesh.indices, mesh.indices + 6);
        const std::vector<float> drawnNormals(mesh.faceNormals, mesh.faceNormals + 6);
        // Swaps corners 1 and 2 of triangle 0. The surface goes on with its own copy while the
        // mesh keeps the former arrays, normals included.
        surface.flipTriangle(0, 1, 2);
        QVERIFY(mesh.indices != trianglesOf());
        QCOMPARE(std::vector<quint32>(mesh.indices, mesh.indices + 6), drawn);
        QCOMPARE(std::vector<float>(mesh.faceNormals, mesh.faceNormals + 6), drawnNormals);
        surface.rebuildRenderData();
        // Asked for by id again, since the rebuild may have put another mesh in place of the old
        // one.
        const xqtgl::RenderMesh& rebuilt = meshOf(surface.triangleMesh());
        QCOMPARE(rebuilt.indices, trianglesOf());
        QCOMPARE(std::vector<quint32>(rebuilt.indices, rebuilt.indices + 3),
            (std::vector<quint32> {drawn[0], drawn[2], drawn[1]}));

        Surface spare(nullptr, QStringLiteral("u"), QString());
        std::unique_ptr<Point[]> vertices(
            new Point[4] {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(100, 100, 100)});
        // No triangle uses vertex 3 at (100, 100, 100). Reading the vertices in place would
        // stretch the box out to it, so this mesh gets its own arrays with the three used corners
        // and the box ends at 1.
        spare.setMergedTriangles(std::move(vertices), 4, {0, 1, 2});
        const xqtgl::RenderMesh& welded = meshOf(spare.triangleMesh());
        QVERIFY(!welded.faceNormals);
        QVERIFY(welded.normals);
        QCOMPARE(welded.vertexCount, 3u);
        QCOMPARE(xqtgl::RenderObjects::instance().objectBox(spare.getRenderObjectId()).maxX, 1.0);
    }

    // The edge mesh holds no copy of the surface's vertices and edges until it is first asked
    // for; then it has the edges' vertices in the order the edges first name them.
    void edgeMeshReadsTheSurfaceWhenAskedFor()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        // Taken before the edges exist, so that the comparison below shows whether the edge mesh
        // added any arrays.
        const quint64 triangleBytes = objects.memoryUse().arrayBytes;
        surface.computeEdges();
        // meshRecord() looks without making the arrays; mesh() would fill them and spoil the
        // check. The counts are known beforehand all the same.
        const xqtgl::RenderMesh* record = objects.meshRecord(surface.edgeMesh());
        QVERIFY(record);
        QVERIFY(!record->vertices && !record->indices);
        QCOMPARE(record->vertexCount, 4u);
        QCOMPARE(record->indexCount, 8u);
        QCOMPARE(objects.memoryUse().arrayBytes, triangleBytes);

        std::vector<float> positions;
        std::vector<quint32> indices;
        // Vertices in the order the edges first name them; the place in this list is the vertex's
        // index in the mesh.
        std::vector<quint32> named;
        for (const Surface::Edge& edge : surface.getEdges()) {
            for (const quint32 vertex : {edge.first, edge.second}) {
                const auto at = std::find(named.begin(), named.end(), vertex);
                // For a new vertex the search ends at the end of the list, whose distance is the
                // very index it is about to get. This has to be worked out before push_back(),
                // which may invalidate the iterator.
                indices.push_back(quint32(at - named.begin()));
                if (at == named.end()) {
                    named.push_back(vertex);
                    const Point& p = *surface.getVertex(int(vertex));
                    positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
                }
            }
        }
        // This first request reads the surface, with four vertices of three floats and four edges
        // of two indices.
        const xqtgl::RenderMesh& edges = meshOf(surface.edgeMesh());
        QCOMPARE(std::vector<float>(edges.vertices, edges.vertices + 12), positions);
        QCOMPARE(std::vector<quint32>(edges.indices, edges.indices + 8), indices);
        // The square goes from 0 to 1, so centre and half size are both 0.5.
        QCOMPARE(edges.centre[0], 0.5f);
        QCOMPARE(edges.halfSize[1], 0.5f);
    }

    // Vertices replaced while the edges stay (setTriangles keeps them until computeEdges) leave
    // the edge mesh drawing the edges where they were; new edges are drawn where they are now.
    void edgeMeshKeepsItsVerticesWhenTheyAreReplaced()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        surface.computeEdges();
        QVector<Point> raised = twoTrianglePoints;
        for (Point& p : raised)
            p.z = 5.0;
        // The mesh has not been asked for yet and so holds no positions of its own. Replacing the
        // vertices has to give it the old ones first, or it would read the height 5 for edges that
        // were found at 0.
        surface.setTriangles(raised, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        const xqtgl::RenderMesh& kept = meshOf(surface.edgeMesh());
        for (quint32 v = 0; v < kept.vertexCount; ++v)
            QCOMPARE(kept.vertices[3 * v + 2], 0.0f);
        // The edges are found again from the raised points, which brings a new mesh at height 5.
        surface.computeEdges();
        const xqtgl::RenderMesh& edges = meshOf(surface.edgeMesh());
        for (quint32 v = 0; v < edges.vertexCount; ++v)
            QCOMPARE(edges.vertices[3 * v + 2], 5.0f);
    }

    // While the render data is held, moved vertices leave the meshes drawing the surface where
    // it was until the release makes them again.
    void heldMeshesKeepTheirVerticesUntilReleased()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        surface.computeEdges();
        // No positions have been copied so far. The meshes depend on the surface's vertices, which
        // makes the move below the critical moment.
        QVERIFY(!xqtgl::RenderObjects::instance().meshRecord(surface.triangleMesh())->vertices);
        // Pairs with releaseRenderData(); between the two the meshes are not made again.
        surface.holdRenderData();
        geometry3D::STR lift;
        lift.reset();
        lift.translation = Point(0, 0, 5);
        surface.transformMesh(lift);
        // The arrays are asked for after the move and must still show the height from before it.
        for (const quint32 id : {surface.triangleMesh(), surface.edgeMesh()}) {
            const xqtgl::RenderMesh& kept = meshOf(id);
            for (quint32 v = 0; v < kept.vertexCount; ++v)
                QCOMPARE(kept.vertices[3 * v + 2], 0.0f);
        }
        // Asking for the ids again matters here, as the release makes the meshes anew.
        surface.releaseRenderData();
        for (const quint32 id : {surface.triangleMesh(), surface.edgeMesh()}) {
            const xqtgl::RenderMesh& moved = meshOf(id);
            for (quint32 v = 0; v < moved.vertexCount; ++v)
                QCOMPARE(moved.vertices[3 * v + 2], 5.0f);
        }
    }

    // A flat mesh whose arrays were made ready on another thread while the surface held its
    // render data is the mesh made at once: vertices, box, triangles, normals and the material
    // the surface has when it lets go. An object no longer in use takes no mesh.
    void heldFlatMeshIsTheMeshMadeAtOnce()
    {
        // Four base corners and a tip, point 4, with the four sides as triangles. The coordinates
        // have exact float forms, so the boxes can be compared with plain numbers.
        const QVector<Point> points {Point(-2, 1, 0.5), Point(3, 1, 0.25), Point(3, 7, 0.5),
            Point(-2, 7, 4), Point(0.5, 4, 9)};
        const QVector<quint32> corners {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        Material first(nullptr, QStringLiteral("m1"), QStringLiteral("m1"));
        Material second(nullptr, QStringLiteral("m2"), QStringLiteral("m2"));
        Surface atOnce(nullptr, QStringLiteral("once"), QString());
        // This surface has the final material from the start; the held one changes to it after its
        // arrays are prepared, which must make no difference in the end.
        atOnce.setMaterial(&second);
        atOnce.setTriangles(points, corners, {}, 1e-5);
        atOnce.computeEdges();
        Surface held(nullptr, QStringLiteral("held"), QString());
        held.setMaterial(&first);
        held.holdRenderData();
        held.setTriangles(points, corners, {}, 1e-5);
        held.computeEdges();
        // Joined at once, so the surface is used by one thread at a time and the checks see
        // finished arrays.
        std::thread([&held] { held.prepareHeldRenderData(); }).join();
        QVERIFY(held.heldRenderDataPrepared());
        // Preparing leaves the registry alone: there are no meshes until the release hands them
        // over.
        QCOMPARE(held.triangleMesh(), 0u);
        QCOMPARE(held.edgeMesh(), 0u);
        // The material is looked up at release, so changing it does not make the prepared arrays
        // useless.
        held.setMaterial(&second);
        held.releaseRenderData();
        // The edges, whose copy the reading thread made, as the mesh made at once, made after
        // the triangles.
        const xqtgl::RenderMesh& expectedEdges = meshOf(atOnce.edgeMesh());
        const xqtgl::RenderMesh& edges = meshOf(held.edgeMesh());
        QVERIFY(!edges.normals && !edges.faceNormals && !edges.texCoords && !edges.colours);
        QCOMPARE(edges.primitive, expectedEdges.primitive);
        QCOMPARE(edges.vertexCount, expectedEdges.vertexCount);
        QCOMPARE(edges.indexCount, expectedEdges.indexCount);
        // Guards the comparisons below, which would also succeed on two empty meshes.
        QVERIFY(edges.indexCount > 0);
        QCOMPARE(edges.baseMaterial, second.getLineRenderMaterial());
        QCOMPARE(edges.baseMaterial, expectedEdges.baseMaterial);
        QCOMPARE(edges.flags, expectedEdges.flags);
        QCOMPARE(edges.category, expectedEdges.category);
        QCOMPARE(std::vector<float>(edges.vertices, edges.vertices + edges.vertexCount * 3),
            std::vector<float>(
                expectedEdges.vertices, expectedEdges.vertices + expectedEdges.vertexCount * 3));
        QCOMPARE(std::vector<quint32>(edges.indices, edges.indices + edges.indexCount),
            std::vector<quint32>(
                expectedEdges.indices, expectedEdges.indices + expectedEdges.indexCount));
        for (int axis = 0; axis < 3; ++axis) {
            QCOMPARE(edges.centre[axis], expectedEdges.centre[axis]);
            QCOMPARE(edges.halfSize[axis], expectedEdges.halfSize[axis]);
        }
        QCOMPARE(xqtgl::meshRadius(edges), xqtgl::meshRadius(expectedEdges));
        QCOMPARE(edges.object, held.getRenderObjectId());
        // Serial numbers grow with each mesh made, so this fixes the order in which the release
        // hands the two over: triangles, then edges.
        QVERIFY(edges.serial > meshOf(held.triangleMesh()).serial);
        const xqtgl::RenderMesh& expected = meshOf(atOnce.triangleMesh());
        const xqtgl::RenderMesh& mesh = meshOf(held.triangleMesh());
        QVERIFY(mesh.faceNormals && expected.faceNormals);
        QCOMPARE(mesh.vertexCount, expected.vertexCount);
        QCOMPARE(mesh.indexCount, expected.indexCount);
        QCOMPARE(mesh.baseMaterial, second.getRenderMaterial());
        QCOMPARE(mesh.baseMaterial, expected.baseMaterial);
        QCOMPARE(mesh.flags, expected.flags);
        QCOMPARE(mesh.category, expected.category);
        QCOMPARE(std::vector<float>(mesh.vertices, mesh.vertices + mesh.vertexCount * 3),
            std::vector<float>(expected.vertices, expected.vertices + expected.vertexCount * 3));
        QCOMPARE(std::vector<quint32>(mesh.indices, mesh.indices + mesh.indexCount),
            std::vector<quint32>(expected.indices, expected.indices + expected.indexCount));
        // A normal has three floats and a triangle three indices, so the index count is also the
        // number of floats.
        QCOMPARE(std::vector<float>(mesh.faceNormals, mesh.faceNormals + mesh.indexCount),
            std::vector<float>(expected.faceNormals, expected.faceNormals + expected.indexCount));
        // The box of the points: from (-2, 1, 0.25) to (3, 7, 9).
        const float centre[] = {0.5f, 4.0f, 4.625f};
        const float halfSize[] = {2.5f, 3.0f, 4.375f};
        for (int axis = 0; axis < 3; ++axis) {
            QCOMPARE(mesh.centre[axis], centre[axis]);
            QCOMPARE(mesh.halfSize[axis], halfSize[axis]);
            QCOMPARE(expected.centre[axis], centre[axis]);
            QCOMPARE(expected.halfSize[axis], halfSize[axis]);
        }
        QCOMPARE(xqtgl::meshRadius(mesh), xqtgl::meshRadius(expected));
        // The z of vertex 4, the tip.
        QCOMPARE(mesh.vertices[3 * 4 + 2], 9.0f);
        QCOMPARE(mesh.object, held.getRenderObjectId());

        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const float vertex[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const quint32 triangle[] = {0, 1, 2};
        const float normal[] = {0, 0, 1};
        // The id was valid once, but its object is deleted before the mesh is made. Creating one
        // for it must return 0, for flat meshes and line meshes alike.
        const quint32 gone = objects.createObject();
        objects.deleteObject(gone);
        QCOMPARE(
            objects.createFlatMesh(gone,
                xqtgl::RenderObjects::prepareFlatMesh(vertex, 3, triangle, 3, normal, {}), 0, 0, 0),
            0u);
        // Two indices do not fill a triangle, so the prepared mesh is not valid.
        QVERIFY(!xqtgl::RenderObjects::prepareFlatMesh(vertex, 3, triangle, 2, normal, {}).valid());
        // With three vertices the highest index is 2, so 3 is refused. A mesh without vertices is
        // refused as well.
        const quint32 outside[] = {0, 1, 3};
        QVERIFY(!xqtgl::RenderObjects::prepareFlatMesh(vertex, 3, outside, 3, normal, {}).valid());
        QVERIFY(!xqtgl::RenderObjects::prepareMesh(vertex, 3, outside, 3).valid());
        QVERIFY(!xqtgl::RenderObjects::prepareMesh(vertex, 0, triangle, 3).valid());
        QCOMPARE(objects.createMesh(gone, xqtgl::Lines,
                     xqtgl::RenderObjects::prepareMesh(vertex, 3, triangle, 3), 0, 0, 0),
            0u);
    }

    // Meshes a reading thread makes in the registry while the surface holds its render data
    // are those handed over at release: the same chain, materials and boxes, the material the
    // surface has at release, and the order of the meshes after a change while held. A surface
    // with an oriented box (whose outline is made where the box is given) hands its meshes over
    // at release.
    void meshesMadeInPlaceAreThoseHandedOver_data()
    {
        QTest::addColumn<bool>("materialChanged");
        QTest::addColumn<bool>("changedAfter");
        QTest::addColumn<bool>("orientedBox");
        // Says whether the triangle mesh should be in the registry before the release. Only the
        // row with the oriented box expects it not to be.
        QTest::addColumn<bool>("madeInPlace");
        QTest::newRow("as made") << false << false << false << true;
        QTest::newRow("material changed") << true << false << false << true;
        QTest::newRow("changed while held") << false << true << false << true;
        QTest::newRow("oriented box") << false << false << true << false;
    }
    void meshesMadeInPlaceAreThoseHandedOver()
    {
        QFETCH(bool, materialChanged);
        QFETCH(bool, changedAfter);
        QFETCH(bool, orientedBox);
        QFETCH(bool, madeInPlace);
        const QVector<Point> points {Point(-2, 1, 0.5), Point(3, 1, 0.25), Point(3, 7, 0.5),
            Point(-2, 7, 4), Point(0.5, 4, 9)};
        const QVector<quint32> corners {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        Material first(nullptr, QStringLiteral("m1"), QStringLiteral("m1"));
        Material second(nullptr, QStringLiteral("m2"), QStringLiteral("m2"));
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        // Walks the object's chain of meshes and writes a line for each, so order and number of
        // meshes are compared along with their values. Ids are left out, because the two surfaces
        // have different ones. The box of the object comes last.
        const auto describe = [&objects](const Surface& surface) {
            QStringList lines;
            const xqtgl::RenderObject* object = objects.object(surface.getRenderObjectId());
            for (quint32 id = object->firstMesh; id; id = objects.mesh(id)->next) {
                const xqtgl::RenderMesh& mesh = *objects.mesh(id);
                lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                             .arg(mesh.primitive)
                             .arg(mesh.category)
                             .arg(mesh.flags)
                             .arg(mesh.vertexCount)
                             .arg(mesh.indexCount)
                             .arg(mesh.baseMaterial)
                             .arg(double(mesh.centre[2]))
                             .arg(double(mesh.halfSize[1]))
                             .arg(mesh.faceNormals != nullptr);
            }
            lines << QStringLiteral("box %1 %2").arg(double(object->boxMin[2])).arg(
                double(object->boxMax[2]));
            return lines;
        };
        // Both ways go through the same steps; only the form of prepareHeldRenderData() differs,
        // so a difference in the description has to come from there.
        const auto build = [&](bool reserved) {
            auto surface = std::make_unique<Surface>(nullptr, QStringLiteral("s"), QString());
            surface->setMaterial(&first);
            // Set before the hold begins, as the outline is made where the box is given.
            if (orientedBox) {
                geometry3D::OBB box;
                box.origin = Point(1, 2, 3);
                surface->setOBB(box);
            }
            surface->holdRenderData();
            surface->setTriangles(points, corners, {}, 1e-5);
            surface->computeEdges();
            // Room for two meshes, the triangles and the edges. The reservation is opened and
            // ended on this thread, around the joined one, and also when the surface does not use
            // it.
            xqtgl::MeshReservation reservation = objects.reserveMeshes(2);
            std::thread([&] {
                if (reserved)
                    surface->prepareHeldRenderData(reservation, 0);
                else
                    surface->prepareHeldRenderData();
            }).join();
            objects.endReservation(reservation);
            // QCOMPARE leaves the enclosing function with a plain return, which a lambda that
            // returns a pointer cannot have. The inner lambda returns nothing, so a failure ends
            // only that one and is still recorded.
            if (reserved)
                [&] { QCOMPARE(surface->triangleMesh() != 0, madeInPlace); }();
            if (materialChanged)
                surface->setMaterial(&second);
            // Makes the triangles again after the edges were prepared, so the order of the chain
            // after the release is put to the test.
            if (changedAfter)
                surface->buildTriangleRenderData();
            surface->releaseRenderData();
            return surface;
        };
        const std::unique_ptr<Surface> handedOver = build(false);
        const std::unique_ptr<Surface> inPlace = build(true);
        QCOMPARE(describe(*inPlace), describe(*handedOver));
        // Two meshes and the line for the box make 3; with the oriented box there are four more
        // meshes in the chain.
        QCOMPARE(describe(*inPlace).size(), orientedBox ? 7 : 3);
        QCOMPARE(objects.mesh(inPlace->triangleMesh())->baseMaterial,
            (materialChanged ? second : first).getRenderMaterial());
    }

    void materialReachesTheMeshes()
    {
        // Giving a material to a surface without triangles must not bring a mesh into being.
        Surface never(nullptr, QStringLiteral("n"), QString());
        Material material(nullptr, QStringLiteral("m"), QString());
        // A material has two render materials, one for the faces and one for lines; the edge mesh
        // takes the second.
        const int faces = material.getRenderMaterial();
        const int edges = material.getLineRenderMaterial();
        never.setMaterial(&material);
        QCOMPARE(never.triangleMesh(), 0u);

        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(twoTrianglePoints, {0, 1, 2, 3, 4, 5}, {}, 1e-5);
        surface.computeEdges();
        // Meshes that exist already change over at once, without a rebuild.
        surface.setMaterial(&material);
        QCOMPARE(meshOf(surface.triangleMesh()).baseMaterial, faces);
        QCOMPARE(meshOf(surface.edgeMesh()).baseMaterial, edges);
        // New meshes take the current material.
        surface.rebuildRenderData();
        QCOMPARE(meshOf(surface.triangleMesh()).baseMaterial, faces);
        QCOMPARE(meshOf(surface.edgeMesh()).baseMaterial, edges);
    }

    void renderObjectLivesWithTheElement()
    {
        // Only the id is kept beyond the inner scope. The registry must know the object while the
        // surface lives and must have dropped it once the destructor has run.
        quint32 object = 0;
        {
            Surface surface(nullptr, QStringLiteral("s"), QString());
            surface.setBox(QVector<Point>(8, Point()));
            object = surface.getRenderObjectId();
            QVERIFY(xqtgl::RenderObjects::instance().object(object));
        }
        QVERIFY(!xqtgl::RenderObjects::instance().object(object));
    }
};

// As Q_OBJECT is used in this source file, the .moc include has to follow the class.
VELMAR_TEST(TestSurface)
#include "tst_surface.moc"
