#include "drawingreaderfixture.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

using datamodelDWG::Entity;
using datamodelDWG::EntityLines;
using dxfTest::ReaderFixture;
using geometry3D::Point;

namespace {

std::unique_ptr<EntityLines> lines(Entity* record)
{
    return std::unique_ptr<EntityLines>(dynamic_cast<EntityLines*>(record));
}

drawing::Entity polyline(drawing::EntityType type, const std::vector<Point>& vertices,
    const std::vector<double>& bulges = {}, bool closed = false)
{
    drawing::Entity result = ReaderFixture::entity(type);
    result.className = QStringLiteral("AcDbPolyline");
    result.points = vertices;
    result.bulges = bulges;
    result.closed = closed;
    return result;
}

double chainLength(const EntityLines& record)
{
    double length = 0.0;
    for (const datamodelDWG::Segment& segment : record.segments)
        length += (segment.end - segment.start).length();
    return length;
}

} // namespace

// The readers of lightweight, 2D and 3D polylines and multilines.
class TestDrawingPolylineReaders : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A closed square with a half-circle bulge on its first side: three straight sides and
    // the arc's twelve chords, every chord end on the circle.
    void lightweightPolylineWithBulge()
    {
        ReaderFixture fixture;
        bool merged = false;
        const drawing::Entity square = polyline(drawing::EntityType::LwPolyline,
            {Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0), Point(0, 10, 0)}, {1.0, 0, 0, 0},
            true);
        auto record = lines(fixture.reader.processGeometryPolyline(square, merged, nullptr));
        QVERIFY(record);
        // Twelve chords, a thirteenth of no length where the steps add up short of the end.
        QVERIFY(record->segments.size() == 3 + 12 || record->segments.size() == 3 + 13);
        int onCircle = 0;
        for (const datamodelDWG::Segment& segment : record->segments) {
            if (std::fabs((segment.start - Point(5, 0, 0)).length() - 5.0) < 1e-9
                && segment.start.y < -1e-9)
                ++onCircle;
        }
        QVERIFY(onCircle >= 11);
        // The bulge of 1 to the right of the way from (0, 0) to (10, 0): below the x axis.
        QVERIFY(std::fabs(chainLength(*record) - (30.0 + 5.0 * M_PI)) < 0.2);
    }

    // A negative bulge runs clockwise; the polyline's plane is its normal's.
    void lightweightPolylineInItsPlane()
    {
        ReaderFixture fixture;
        bool merged = false;
        drawing::Entity tilted = polyline(
            drawing::EntityType::LwPolyline, {Point(0, 0, 2), Point(4, 0, 2)}, {-1.0, 0.0});
        tilted.normal = Point(0, 0.6, 0.8);
        auto record = lines(fixture.reader.processGeometryPolyline(tilted, merged, nullptr));
        QVERIFY(std::abs(record->segments.size() - 12) <= 1);
        for (const datamodelDWG::Segment& segment : record->segments) {
            // Every point at the elevation 2 along the normal.
            QVERIFY(std::fabs(segment.start.dot(tilted.normal) - 2.0) < 1e-9);
            QVERIFY(std::fabs(segment.end.dot(tilted.normal) - 2.0) < 1e-9);
        }
        // An arc runs counter-clockwise: from the second vertex back to the first.
        QVERIFY((record->segments.first().start - drawing::ocsToWcs(Point(4, 0, 2), tilted.normal))
                    .length()
            < 1e-9);
        QVERIFY((record->segments.last().end - drawing::ocsToWcs(Point(0, 0, 2), tilted.normal))
                    .length()
            < 1e-9);
    }

    void emptyPolylineIsSkipped()
    {
        ReaderFixture fixture;
        bool merged = false;
        QTest::ignoreMessage(QtDebugMsg, "Skip empty polyline.");
        auto record = lines(fixture.reader.processGeometryPolyline(
            polyline(drawing::EntityType::LwPolyline, {Point(1, 1, 0)}), merged, nullptr));
        QVERIFY(record);
        QVERIFY(record->segments.isEmpty());
    }

    void twoDimensionalSampling_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("vertices");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("segments");
        // A cubic spline polyline from parameter 0 to 5: 11 samples.
        QTest::newRow("cubic spline") << 3 << 6 << false << 10;
        QTest::newRow("cubic spline closed") << 3 << 6 << true << 12 + 1;
        // A closed simple one of four vertices: five samples, the last on the first vertex,
        // and a closing segment of no length.
        QTest::newRow("simple closed") << 0 << 4 << true << 5;
        QTest::newRow("simple open") << 0 << 4 << false << 3;
    }

    void twoDimensionalSampling()
    {
        QFETCH(int, kind);
        QFETCH(int, vertices);
        QFETCH(bool, closed);
        QFETCH(int, segments);
        ReaderFixture fixture;
        std::vector<Point> points;
        for (int i = 0; i < vertices; ++i)
            points.emplace_back(i, (i % 2) * 3.0, 0.0);
        drawing::Entity source = polyline(drawing::EntityType::Polyline2d, points,
            std::vector<double>(size_t(vertices), 0.0), closed);
        source.curveKind = kind;
        EntityLines record;
        fixture.reader.tessellate2dPolyline(source, &record);
        QCOMPARE(record.segments.size(), segments);
        if (closed && kind == 0)
            QVERIFY((record.segments.last().end - record.segments.last().start).length() < 1e-12);
    }

    // A bulge of a simple 2D polyline follows its arc in four chords (sampled at the
    // vertices alone it would be one chord, the arc lost).
    void twoDimensionalBulgeFollowsItsArc()
    {
        ReaderFixture fixture;
        bool merged = false;
        const drawing::Entity source = polyline(drawing::EntityType::Polyline2d,
            {Point(0, 0, 0), Point(2, 0, 0), Point(2, 2, 0)}, {1.0, 0.0, 0.0});
        auto record
            = lines(fixture.reader.processGeometry2dPolyline(source, QString(), merged, nullptr));
        QCOMPARE(record->segments.size(), 4 + 1);
        for (int k = 0; k < 4; ++k) {
            QVERIFY(std::fabs((record->segments[k].end - Point(1, 0, 0)).length() - 1.0) < 1e-12);
            QVERIFY(record->segments[k].end.y <= 1e-12);
        }
        QVERIFY((record->segments[1].end - Point(1, -1, 0)).length() < 1e-12);
        QVERIFY((record->segments[3].end - Point(2, 0, 0)).length() < 1e-12);
    }

    void twoDimensionalGrouping_data()
    {
        QTest::addColumn<int>("secondColour");
        QTest::addColumn<bool>("secondVisible");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("same");
        QTest::newRow("same layer and colour") << 256 << true << true << true;
        QTest::newRow("other colour") << 3 << true << true << false;
        QTest::newRow("invisible") << 256 << false << true << false;
        QTest::newRow("grouping off") << 256 << true << false << false;
    }

    void twoDimensionalGrouping()
    {
        QFETCH(int, secondColour);
        QFETCH(bool, secondVisible);
        QFETCH(bool, group);
        QFETCH(bool, same);
        ReaderFixture fixture;
        fixture.factory.options.groupObjects = group;
        drawing::Entity first = polyline(
            drawing::EntityType::Polyline2d, {Point(0, 0, 0), Point(1, 0, 0)}, {0.0, 0.0});
        drawing::Entity second = polyline(
            drawing::EntityType::Polyline2d, {Point(0, 1, 0), Point(1, 1, 0)}, {0.0, 0.0});
        second.color.index = secondColour;
        second.visible = secondVisible;
        bool merged = false;
        Entity* a
            = fixture.reader.processGeometry2dPolyline(first, QString(), merged, fixture.block);
        QVERIFY(!merged);
        Entity* b
            = fixture.reader.processGeometry2dPolyline(second, QString(), merged, fixture.block);
        QCOMPARE(merged, same);
        QCOMPARE(a == b, same);
        if (same)
            QCOMPARE(static_cast<EntityLines*>(a)->segments.size(), 2);
        // The block owns what it holds.
        fixture.block->addEntity(a);
        fixture.block->addEntity(b);
        // Without a block nothing is grouped.
        merged = false;
        auto loose
            = lines(fixture.reader.processGeometry2dPolyline(first, QString(), merged, nullptr));
        QVERIFY(loose.get() != a);
        QVERIFY(!merged);
    }

    void threeDimensionalPolyline()
    {
        ReaderFixture fixture;
        bool merged = false;
        const drawing::Entity source = polyline(drawing::EntityType::Polyline3d,
            {Point(0, 0, 0), Point(5, 0, 0), Point(5, 5, 4)}, {}, true);
        auto record
            = lines(fixture.reader.processGeometry3dPolyline(source, QString(), merged, nullptr));
        QCOMPARE(record->segments.size(), 3);
        QVERIFY((record->segments[1].end - Point(5, 5, 4)).length() < 1e-12);
        QVERIFY((record->segments[2].end - Point(0, 0, 0)).length() < 1e-12);
    }

    // Two elements offset along the miters of three vertices: two lines per element.
    void multiline()
    {
        ReaderFixture fixture;
        drawing::Entity source = ReaderFixture::entity(drawing::EntityType::Mline);
        source.points = {Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0)};
        source.miters = {Point(0, 1, 0), Point(-M_SQRT1_2, M_SQRT1_2, 0), Point(-1, 0, 0)};
        source.elementOffsets = {{0.5, -0.5}, {0.5 * M_SQRT2, -0.5 * M_SQRT2}, {0.5, -0.5}};
        bool merged = false;
        auto record = lines(fixture.reader.processGeometryMline(source, merged, nullptr));
        QCOMPARE(record->segments.size(), 4);
        QVERIFY((record->segments[0].start - Point(0, 0.5, 0)).length() < 1e-12);
        QVERIFY((record->segments[0].end - Point(9.5, 0.5, 0)).length() < 1e-12);
        QVERIFY((record->segments[3].end - Point(10.5, 10, 0)).length() < 1e-12);
    }
};

VELMAR_TEST(TestDrawingPolylineReaders)
#include "tst_drawingpolylinereaders.moc"
