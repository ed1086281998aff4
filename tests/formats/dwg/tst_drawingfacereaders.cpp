/*
 * Hands hand-built drawing entities to the geometry readers one by one and checks the triangles of
 * the records they return; a last test imports a whole drawing and checks the kinds and triangle
 * counts of its records. Each direct test sets up its own ReaderFixture, calls one reader method
 * and holds the returned record in a unique_ptr, except where a block takes the record over. The
 * helpers build face and grid entities and compare triangles corner by corner. Singletons are
 * shared by the tests, so they are reset around each one.
 */
#include "drawingimport.h"
#include "drawingreaderfixture.h"

#include <domainGeometry3D/surface.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using datamodelDWG::EntitySolid;
using datamodelDWG::Triangle;
using dxfTest::ReaderFixture;
using geometry3D::Point;

namespace {

// The corners reach the reader in the order given, so the winding and the first corner of the
// resulting triangles can be traced back to this list. Three corners are as valid here as four.
drawing::Entity face(const std::vector<Point>& corners)
{
    drawing::Entity result = ReaderFixture::entity(drawing::EntityType::Face);
    result.className = QStringLiteral("AcDbFace");
    result.points = corners;
    return result;
}

// Corners are compared place by place, so the same triangle started at another corner, such as b,
// c, a, does not match. This lets the tests check winding as well as position.
bool sameTriangle(const Triangle& triangle, const Point& a, const Point& b, const Point& c)
{
    return (triangle.corners[0] - a).length() < 1e-12 && (triangle.corners[1] - b).length() < 1e-12
        && (triangle.corners[2] - c).length() < 1e-12;
}

// Vertices are stored row by row: row r, column c stands at index r * n + c. In a 3 by 4 grid,
// index 4 is therefore the first vertex of the second row, at (0, 1, 0.1). The closed flags add no
// vertices; they only ask the reader to join the last row or column to the first.
drawing::Entity grid(int m, int n, bool closedM, bool closedN)
{
    drawing::Entity result = ReaderFixture::entity(drawing::EntityType::PolygonMesh);
    result.className = QStringLiteral("AcDbPolygonMesh");
    result.meshM = m;
    result.meshN = n;
    result.closedM = closedM;
    result.closedN = closedN;
    for (int r = 0; r < m; ++r) {
        for (int c = 0; c < n; ++c)
            result.points.emplace_back(c, r, 0.1 * (r + c));
    }
    return result;
}

} // namespace

// The readers of 3D faces, polyface and polygon meshes, 2D solids, sub-division meshes and
// the solids whose shape the drawing keeps in a modeller's format.
class TestDrawingFaceReaders : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // No block is passed, so every record belongs to the test. Corner d lies at z = 1, which makes
    // the quad uneven, and the checks fix its diagonal from a to c.
    void faces()
    {
        ReaderFixture fixture;
        const Point a(0, 0, 0);
        const Point b(0, 2, 0);
        const Point c(2, 2, 0);
        const Point d(2, 0, 1);
        bool merged = false;
        // Four corners: two triangles in the given order.
        std::unique_ptr<EntitySolid> plain(fixture.reader.processGeometryFace(
            face({a, b, c, d}), nullptr, merged, nullptr, false));
        QCOMPARE(plain->triangles.size(), 2);
        QVERIFY(sameTriangle(plain->triangles[0], a, b, c));
        QVERIFY(sameTriangle(plain->triangles[1], a, c, d));
        // Clockwise from above and turned upwards.
        std::unique_ptr<EntitySolid> turned(
            fixture.reader.processGeometryFace(face({a, b, c, d}), nullptr, merged, nullptr, true));
        // Turning a triangle swaps its last two corners and keeps the first. For a, b, c the cross
        // product of the two edges from a has z = 0 * 2 - 2 * 2 = -4; for a, c, b it is +4.
        QVERIFY(sameTriangle(turned->triangles[0], a, c, b));
        QVERIFY(sameTriangle(turned->triangles[1], a, d, c));
        // The fourth corner repeating the third: one triangle.
        std::unique_ptr<EntitySolid> triangle(fixture.reader.processGeometryFace(
            face({a, b, c, c}), nullptr, merged, nullptr, false));
        QCOMPARE(triangle->triangles.size(), 1);
    }

    // The flag tells the caller who holds the result: false means a new record that still has to
    // be added to the block, true means the triangles went into an earlier record that must not be
    // added again.
    void facesOfOneLayerAndColourAreGrouped()
    {
        ReaderFixture fixture;
        fixture.factory.options.groupObjects = true;
        bool merged = false;
        // A plain pointer is used because the second call returns the same record; two unique_ptrs
        // would delete it twice. The reader finds the first record again although it is added to
        // the block only at the end.
        EntitySolid* first = fixture.reader.processGeometryFace(
            face({Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0)}), nullptr, merged, fixture.block,
            false);
        QVERIFY(!merged);
        EntitySolid* second = fixture.reader.processGeometryFace(
            face({Point(5, 0, 0), Point(6, 0, 0), Point(6, 1, 0)}), nullptr, merged, fixture.block,
            false);
        QVERIFY(merged);
        QCOMPARE(first, second);
        QCOMPARE(first->triangles.size(), 2);
        // The block owns what it holds.
        fixture.block->addEntity(first);
    }

    void polygonMeshes_data()
    {
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("closedM");
        QTest::addColumn<bool>("closedN");
        QTest::addColumn<int>("triangles");
        // An open grid has (m - 1) * (n - 1) quads of two triangles each: 2 * 3 * 2 = 12.
        QTest::newRow("open") << 3 << 4 << false << false << 12;
        // Closing M adds a row of quads from the last row back to the first: 3 * 3 * 2 = 18.
        QTest::newRow("closed in M") << 3 << 4 << true << false << 18;
        // Closing N adds one quad to each of the two strips between rows: 2 * 4 * 2 = 16. Closing
        // both would give 3 * 4 * 2 = 24, but the quad joining the last row and column to the
        // first is not made, which leaves 22.
        QTest::newRow("closed in N") << 3 << 4 << false << true << 16;
        // The corner quad stays open.
        QTest::newRow("closed in both") << 3 << 4 << true << true << 22;
        // A single row or column spans no area, so closing it must not produce triangles that fold
        // back on themselves.
        QTest::newRow("one row") << 1 << 4 << true << true << 0;
        QTest::newRow("one column") << 4 << 1 << true << true << 0;
    }

    void polygonMeshes()
    {
        QFETCH(int, m);
        QFETCH(int, n);
        QFETCH(bool, closedM);
        QFETCH(bool, closedN);
        QFETCH(int, triangles);
        ReaderFixture fixture;
        const drawing::Entity mesh = grid(m, n, closedM, closedN);
        std::unique_ptr<EntitySolid> solid(
            fixture.reader.processGeometryPolygonMesh(mesh, nullptr));
        QCOMPARE(solid->triangles.size(), triangles);
        // The first triangle goes from vertex 0 to the next row and then to the next column. The
        // indices 0, 4, 1 hold only for rows of four vertices, hence the condition.
        if (m == 3 && n == 4)
            QVERIFY(
                sameTriangle(solid->triangles[0], mesh.points[0], mesh.points[4], mesh.points[1]));
    }

    // Fewer vertices than the grid needs: no triangle reaches beyond them.
    void polygonMeshShortOfVertices()
    {
        ReaderFixture fixture;
        drawing::Entity mesh = grid(3, 4, true, true);
        // The grid needs 12 vertices. The 7 left would still cover two whole quads, yet no
        // triangle is expected: the mesh is given up as a whole, not cut down to what fits.
        mesh.points.resize(7);
        // Must be announced before the call. Qt Test also fails the test if the message never
        // comes, so this checks the report too.
        QTest::ignoreMessage(QtDebugMsg, "Error: Vertex size mismatch!");
        std::unique_ptr<EntitySolid> solid(
            fixture.reader.processGeometryPolygonMesh(mesh, nullptr));
        QVERIFY(solid->triangles.isEmpty());
    }

    // Faces by vertex index; a face of five corners as a fan; an index beyond the vertices
    // is left out.
    void polyfaceMesh()
    {
        ReaderFixture fixture;
        drawing::Entity mesh = ReaderFixture::entity(drawing::EntityType::PolyFaceMesh);
        mesh.points
            = {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0), Point(0.5, 1.5, 0)};
        // Indices count from zero. A face of k corners gives k - 2 triangles, so the first two
        // give 2 and 3, and the third gives none because of index 99.
        mesh.faces = {{0, 1, 2, 3}, {0, 1, 2, 4, 3}, {0, 1, 99}};
        std::unique_ptr<EntitySolid> solid(
            fixture.reader.processGeometryPolyFaceMesh(mesh, nullptr, false));
        QCOMPARE(solid->triangles.size(), 2 + 3);
    }

    // A 2D solid's corners run 1, 2, 4, 3; read flat and turned upwards.
    void twoDimensionalSolid()
    {
        ReaderFixture fixture;
        drawing::Entity solid = ReaderFixture::entity(drawing::EntityType::Solid);
        solid.className = QStringLiteral("AcDbSolid");
        // The points zigzag across a 4 by 3 rectangle; its outline runs through indices 0, 1, 3,
        // 2.
        solid.points = {Point(0, 0, 0), Point(4, 0, 0), Point(0, 3, 0), Point(4, 3, 0)};
        // The thickness is set to show that it does not reach the triangles: there are still only
        // two, with each corner at z = 0.
        solid.thickness = 2.0;
        std::unique_ptr<EntitySolid> record(fixture.reader.processGeometrySolid(solid, QString()));
        QCOMPARE(record->triangles.size(), 2);
        double area = 0.0;
        for (const Triangle& triangle : record->triangles) {
            const Point normal = (triangle.corners[1] - triangle.corners[0])
                                     .cross(triangle.corners[2] - triangle.corners[0]);
            QVERIFY(normal.z > 0.0);
            // Half the length of the cross product is the triangle's area. Any three corners of
            // the rectangle span 6, so two triangles give 12.
            area += normal.length() / 2.0;
            for (const Point& corner : triangle.corners)
                QCOMPARE(corner.z, 0.0);
        }
        QCOMPARE(area, 12.0);
    }

    // Shapes kept in a modeller's format cannot be exploded: a 3D solid says so to the user
    // and stays a record without triangles; a body falls through to the unsupported record.
    void modellerShapes()
    {
        ReaderFixture fixture;
        testSupport::RecordingProgress progress;
        // The reader keeps a pointer to a local object that is destroyed before the fixture, so it
        // is taken out again at the end of the test.
        fixture.reader.setProgress(&progress);
        drawing::Entity solid = ReaderFixture::entity(drawing::EntityType::Other);
        solid.className = QStringLiteral("AcDb3dSolid");
        // The message names only the part of the identifier after "::", here 3B. The whole error
        // list is compared, so a second error would fail as well.
        std::unique_ptr<EntitySolid> record(
            fixture.reader.processGeometry3dSolid(solid, QStringLiteral("plan::3B")));
        QVERIFY(record);
        QVERIFY(record->triangles.isEmpty());
        QCOMPARE(progress.errors,
            QStringList(QStringLiteral("Failed to create geometry for AcDb3dSolid [3B]!")));
        QCOMPARE(fixture.reader.processGeometryBody(solid, QString()), nullptr);
        fixture.reader.removeProgress(&progress);
    }

    // The fixture of polylines, meshes, faces and solids: every entity an element of its own
    // kind, the meshes and faces surfaces whose areas are those of their faces.
    void polylinesAndMeshesImport()
    {
        dxfTest::DrawingImport run;
        // Without this the model-space records are released while the elements are made, and there
        // would be nothing to check below.
        run.keepRecords = true;
        domainBim::ImportOptions options;
        // With grouping on, entities of one layer and colour could share a record, and the
        // positions used below would no longer be those of the drawing's entities.
        options.groupObjects = false;
        dxfTest::runImport(
            run, dxfTest::fixturePath(QStringLiteral("polylines_meshes.dxf")), options);
        QCOMPARE(run.status, 1);
        const QList<datamodelDWG::Entity*> records = run.factory->modelSpaceBlock->entities;
        QCOMPARE(records.size(), 12);
        const int kinds[12]
            = {datamodelDWG::KindLines, datamodelDWG::KindLines, datamodelDWG::KindLines,
                datamodelDWG::KindLines, datamodelDWG::KindLines, datamodelDWG::KindSolid,
                datamodelDWG::KindSolid, datamodelDWG::KindSolid, datamodelDWG::KindLines,
                datamodelDWG::KindSolid, datamodelDWG::KindSolid, datamodelDWG::KindSolid};
        // The kinds have to be checked first: the static_casts below rely on them and make no
        // check of their own.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(records[i]->getType(), kinds[i]);
        const auto triangles
            = [&](int i) { return static_cast<const EntitySolid*>(records[i])->triangles.size(); };
        QCOMPARE(triangles(5), 2 + 1);
        QCOMPARE(triangles(6), 12 + 6);
        QCOMPARE(triangles(7), 4 + 2);
        QCOMPARE(triangles(9), 1);
        QCOMPARE(triangles(10), 2);
        QCOMPARE(triangles(11), 1);
        // The multiline of two elements along two sides.
        QCOMPARE(static_cast<const datamodelDWG::EntityLines*>(records[8])->segments.size(), 4);
        // Record and element share their identifier, which leads from one to the other. The
        // surface has as many triangles as record 10.
        auto* solid = dynamic_cast<domainGeometry3D::Surface*>(run.object(records[10]->id));
        QVERIFY(solid);
        QCOMPARE(solid->getTriangleCount(), 2);
    }
};

VELMAR_TEST(TestDrawingFaceReaders)
#include "tst_drawingfacereaders.moc"
