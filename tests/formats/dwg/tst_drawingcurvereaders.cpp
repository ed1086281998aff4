/*
 * Checks how drawing curves turn into segment and triangle records, and which kind of record the
 * general dispatch yields for a given class. The tests build a drawing entity by hand, pass it to
 * the reader of a local fixture, and inspect the returned record's geometry and properties. Some
 * call the reader for one curve kind directly; others go through processEntityGeometry, where the
 * block passed in and the thickness also affect the result. Fixture options such as scale and
 * grouping have to be set before the reader is called.
 */
#include "drawingreaderfixture.h"

#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

using datamodelDWG::Entity;
using datamodelDWG::EntityLines;
using datamodelDWG::EntitySolid;
using dxfTest::ReaderFixture;
using geometry3D::Point;

namespace {

// Takes ownership of a record that a reader has just made. The result is null when the record is
// null or not an EntityLines. Don't pass a group record that is later handed to a block through
// here, since it would then have two owners.
std::unique_ptr<EntityLines> lines(Entity* record)
{
    return std::unique_ptr<EntityLines>(dynamic_cast<EntityLines*>(record));
}

} // namespace

// The readers of lines, arcs, circles, cylinders, ellipses and splines and the dispatch to them.
class TestDrawingCurveReaders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and each of its data rows, so no row
    // sees singleton state left by another.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void arcSteps_data()
    {
        QTest::addColumn<double>("sweep");
        QTest::addColumn<int>("segments");
        // The count depends on the sweep in two stages, not in proportion. Up to a half circle an
        // arc takes about 12 segments, so a quarter gets steps of 7.5 degrees where a half gets
        // 15. Just past the half the count doubles to 24, which brings the step back to about 7.5
        // degrees.
        QTest::newRow("half circle") << M_PI << 12;
        QTest::newRow("more than half") << M_PI + 0.01 << 24;
        QTest::newRow("quarter") << M_PI / 2 << 12;
        QTest::newRow("empty") << 1e-11 << 0;
    }

    void arcSteps()
    {
        QFETCH(double, sweep);
        QFETCH(int, segments);
        ReaderFixture fixture;
        EntityLines record;
        const drawing::Entity arc = ReaderFixture::arc(0.3, 0.3 + sweep, 2.0);
        // ignoreMessage also fails the test when the message never arrives, so this checks that
        // the reader reports the skipped arc.
        if (segments == 0)
            QTest::ignoreMessage(QtDebugMsg, "Skip empty arc.");
        fixture.reader.tessellateArc(arc, &record);
        // One segment more or less is accepted: a half circle may give 11 to 13.
        QVERIFY(std::abs(record.segments.size() - segments) <= 1);
        // An empty arc has no first or last segment to look at, so the end point checks below must
        // not run for it.
        if (segments == 0)
            return;
        QCOMPARE(record.segments.points().capacity(), record.segments.points().size());
        QVERIFY((record.segments.first().start - arc.getPointAtParam(0.3)).length() < 1e-12);
        QVERIFY((record.segments.last().end - arc.getPointAtParam(0.3 + sweep)).length() < 1e-12);
    }

    // 25 segments, the last of near-zero length, held in no more room than their points take;
    // radius and centre in metres.
    void circleRing()
    {
        ReaderFixture fixture;
        // The scale applies to the properties but not to the vertices. Radius 500 becomes 0.5 and
        // centre (1000, 2000) becomes (1, 2), while the first vertex stays in drawing units at
        // 1000 + 500 = 1500.
        fixture.factory.options.scale = 0.001;
        drawing::Entity circle = ReaderFixture::circle(500.0);
        circle.center = Point(1000, 2000, 0);
        auto record = lines(fixture.reader.processGeometryCircle(circle, QString()));
        QCOMPARE(record->segments.size(), 25);
        QCOMPARE(record->segments.points().capacity(), record->segments.points().size());
        QVERIFY((record->segments.last().end - record->segments.first().start).length() < 1e-9);
        QVERIFY((record->segments.last().end - record->segments.last().start).length() < 1e-9);
        QCOMPARE(record->segments.first().start, Point(1500, 2000, 0));
        QCOMPARE(record->properties.value(QStringLiteral("AcRadius")).value.toDouble(), 0.5);
        QCOMPARE(record->properties.value(QStringLiteral("AcCenterX")).value.toDouble(), 1.0);
        QCOMPARE(record->properties.value(QStringLiteral("AcCenterY")).value.toDouble(), 2.0);
        QCOMPARE(record->properties.value(QStringLiteral("AcRadius")).dataType,
            int(model::DataTypeDouble));
    }

    // A circle of the model space keeps its centre, plane and radius, not its ring, until it is
    // realised: then it holds the ring a circle sampled at once holds, in as little room.
    void modelSpaceCircleIsSampledWhenRealised()
    {
        ReaderFixture fixture;
        // Sampling is deferred only for circles read into this block, so it has to be set before
        // the reader is called.
        fixture.factory.modelSpaceBlock = fixture.block;
        drawing::Entity circle = ReaderFixture::circle(2.5);
        circle.center = Point(10, -4, 1);
        // A tilted normal makes the comparison cover the circle's plane as well; with the default
        // plane a lost normal could go unnoticed.
        circle.normal = Point(0.3, 0.4, 0.8);
        auto whole = lines(fixture.reader.processGeometryCircle(circle, QString()));
        bool merged = false;
        auto* other = new datamodelDWG::Block;
        fixture.factory.addBlock(QStringLiteral("2A"), other);
        // Same circle, same call, but a block that is not the model space: the ring has to be
        // there at once.
        auto inBlock
            = lines(fixture.reader.processEntityGeometry(circle, QString(), merged, other));
        auto deferred = lines(
            fixture.reader.processEntityGeometry(circle, QString(), merged, fixture.block));
        QVERIFY(whole && inBlock && deferred);
        QCOMPARE(inBlock->segments.points(), whole->segments.points());
        QVERIFY(deferred->segments.isEmpty());
        // Properties are filled in while reading, not on realising, so they are available before
        // the ring exists. Only the keys are compared.
        QCOMPARE(deferred->properties.keys(), whole->properties.keys());
        deferred->realise();
        // The second call must change nothing; a realise that appended again would double the
        // points and fail the comparison below.
        deferred->realise();
        QCOMPARE(deferred->segments.points(), whole->segments.points());
        QCOMPARE(deferred->segments.chainStarts(), whole->segments.chainStarts());
        QCOMPARE(deferred->segments.points().capacity(), deferred->segments.points().size());
    }

    void cylinderWall()
    {
        ReaderFixture fixture;
        drawing::Entity circle = ReaderFixture::circle(2.0, 3.0);
        circle.center = Point(0, 0, 1);
        bool merged = false;
        std::unique_ptr<Entity> record(
            fixture.reader.processEntityGeometry(circle, QString(), merged, fixture.block));
        auto* solid = dynamic_cast<EntitySolid*>(record.get());
        QVERIFY(solid);
        QCOMPARE(solid->triangles.size(), 32);
        // Start values beyond any corner of this shape, so the first triangle replaces both. The
        // wall runs from the centre's z of 1 up to 1 + 3 = 4.
        double low = 1e9;
        double high = -1e9;
        for (const datamodelDWG::Triangle& triangle : qAsConst(solid->triangles)) {
            for (const Point& corner : triangle.corners) {
                low = std::min(low, corner.z);
                high = std::max(high, corner.z);
            }
        }
        QCOMPARE(low, 1.0);
        QCOMPARE(high, 4.0);
        QCOMPARE(solid->properties.value(QStringLiteral("AcThickness")).value.toDouble(), 3.0);
        // Any thickness makes a wall, none a ring.
        circle.thickness = 0.0001;
        std::unique_ptr<Entity> thin(
            fixture.reader.processEntityGeometry(circle, QString(), merged, fixture.block));
        QCOMPARE(thin->getType(), int(datamodelDWG::KindSolid));
        circle.thickness = 0.0;
        std::unique_ptr<Entity> ring(
            fixture.reader.processEntityGeometry(circle, QString(), merged, fixture.block));
        QCOMPARE(ring->getType(), int(datamodelDWG::KindLines));
    }

    void ellipse_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::newRow("full") << 0.0 << 2 * M_PI;
        // The end parameter lies beyond 2 pi (about 6.283), so this arc passes through the zero
        // parameter; its sweep is about 2.5.
        QTest::newRow("arc") << 5.427509144462117 << 7.927025930557775;
        QTest::newRow("short arc") << 0.1 << 0.7;
    }

    // A ring of 36 or 37 points; an elliptic arc reaches its end point.
    void ellipse()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        ReaderFixture fixture;
        drawing::Entity ellipse = ReaderFixture::entity(drawing::EntityType::Ellipse);
        ellipse.center = Point(10, 0, 0);
        ellipse.majorAxis = Point(6, 2, 0);
        ellipse.ratio = 0.3;
        ellipse.startParameter = start;
        ellipse.endParameter = end;
        auto record = lines(fixture.reader.processGeometryEllipse(ellipse, QString()));
        QVERIFY(record->segments.size() >= 36 && record->segments.size() <= 38);
        const Point endPoint = ellipse.getPointAtParam(end);
        // The end point is searched for among all segments because the ring closes on its first
        // point, so the last segment need not end where the arc does.
        bool reached = false;
        for (const datamodelDWG::Segment& segment : qAsConst(record->segments))
            reached = reached || (segment.end - endPoint).length() < 1e-9;
        QVERIFY(reached);
        QCOMPARE(record->segments.last().end, record->segments.first().start);
    }

    // Equal start and end parameters still give a record, only one without segments, so callers
    // get an object and not null.
    void emptyEllipse()
    {
        ReaderFixture fixture;
        drawing::Entity ellipse = ReaderFixture::entity(drawing::EntityType::Ellipse);
        ellipse.majorAxis = Point(1, 0, 0);
        ellipse.startParameter = 1.0;
        ellipse.endParameter = 1.0;
        QTest::ignoreMessage(QtDebugMsg, "Skip empty ellipse.");
        auto record = lines(fixture.reader.processGeometryEllipse(ellipse, QString()));
        QVERIFY(record->segments.isEmpty());
    }

    void splineSteps_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("segments");
        // A 4 mm curve is shorter than one chord and still gets about 2 segments. Ten metres would
        // need 1000 chords of 1 cm, so the upper limit of 72 applies and each is about 14 cm long.
        QTest::newRow("short") << 0.004 << 2;
        QTest::newRow("ten metres") << 10.0 << 72;
    }

    // About 1 cm chords, at most 72 of them, ending at the curve's end.
    void splineSteps()
    {
        QFETCH(double, length);
        QFETCH(int, segments);
        ReaderFixture fixture;
        drawing::Entity spline = ReaderFixture::entity(drawing::EntityType::Spline);
        // Degree 1 with two control points and knots 0, 0, 1, 1 is a straight line, so the curve's
        // length is exactly the distance between the points.
        spline.spline.degree = 1;
        spline.spline.controlPoints = {Point(0, 0, 0), Point(length, 0, 0)};
        spline.spline.knots = {0, 0, 1, 1};
        auto record = lines(fixture.reader.processGeometrySpline(spline, QString()));
        QVERIFY(std::abs(record->segments.size() - segments) <= 1);
        QVERIFY((record->segments.last().end - Point(length, 0, 0)).length() < 1e-12);
    }

    // Lines of one block, layer and colour go into one record; visible and invisible ones not.
    void groupsLines()
    {
        ReaderFixture fixture;
        bool merged = false;
        const drawing::Entity first = ReaderFixture::line(Point(0, 0, 0), Point(1, 0, 0));
        Entity* record = fixture.reader.processGeometryLine(first, merged, fixture.block);
        QVERIFY(!merged);
        drawing::Entity second = ReaderFixture::line(Point(1, 0, 0), Point(1, 1, 0));
        // A merged line returns the record of the earlier call and sets the flag, which tells the
        // caller that it already holds this record and must not add or delete it again.
        QCOMPARE(fixture.reader.processGeometryLine(second, merged, fixture.block), record);
        QVERIFY(merged);
        QCOMPARE(dynamic_cast<EntityLines*>(record)->segments.size(), 2);
        second.visible = false;
        // Reset by hand so that the check below shows what this call does and not what the
        // previous one left.
        merged = false;
        Entity* hidden = fixture.reader.processGeometryLine(second, merged, fixture.block);
        QVERIFY(hidden != record);
        QVERIFY(!merged);
        // Visible again, so that colour is the only difference from the first group.
        second.visible = true;
        second.color.index = 3;
        Entity* coloured = fixture.reader.processGeometryLine(second, merged, fixture.block);
        QVERIFY(coloured != record);
        // Without grouping every line has its own record.
        fixture.factory.options.groupObjects = false;
        std::unique_ptr<Entity> own(
            fixture.reader.processGeometryLine(first, merged, fixture.block));
        QVERIFY(own.get() != record);
        // The block's tables own the group records.
        fixture.block->addEntity(record);
        fixture.block->addEntity(hidden);
        fixture.block->addEntity(coloured);
    }

    // A line without length keeps its record but adds no segment. With grouping off the null block
    // is accepted.
    void zeroLengthLine()
    {
        ReaderFixture fixture;
        fixture.factory.options.groupObjects = false;
        bool merged = false;
        auto record = lines(fixture.reader.processGeometryLine(
            ReaderFixture::line(Point(1, 1, 1), Point(1, 1, 1)), merged, nullptr));
        QVERIFY(record);
        QVERIFY(record->segments.isEmpty());
    }

    void dispatch_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("type");
        // Ignored and unsupported are separate outcomes: both give a generic record, but only an
        // unsupported one carries the AcUnsupported mark and its class name in AcType.
        QTest::addColumn<bool>("ignored");
        QTest::addColumn<bool>("unsupported");
        QTest::addColumn<int>("kind");
        QTest::newRow("attribute definition")
            << "AcDbAttributeDefinition" << int(drawing::EntityType::AttributeDefinition) << true
            << false << int(datamodelDWG::KindGeneric);
        QTest::newRow("wipeout") << "AcDbWipeout" << int(drawing::EntityType::Wipeout) << true
                                 << false << int(datamodelDWG::KindGeneric);
        QTest::newRow("raster image") << "AcDbRasterImage" << int(drawing::EntityType::RasterImage)
                                      << false << true << int(datamodelDWG::KindGeneric);
        QTest::newRow("body") << "AcDbBody" << int(drawing::EntityType::Other) << false << true
                              << int(datamodelDWG::KindGeneric);
        QTest::newRow("point") << "AcDbPoint" << int(drawing::EntityType::Point) << false << false
                               << int(datamodelDWG::KindPoint);
        // Kinds of a class read by the reader of the class.
        QTest::newRow("attribute, a kind of text")
            << "AcDbAttribute" << int(drawing::EntityType::Attribute) << false << false
            << int(datamodelDWG::KindText);
        QTest::newRow("trace, a kind of 2D solid")
            << "AcDbTrace" << int(drawing::EntityType::Trace) << false << false
            << int(datamodelDWG::KindSolid);
        QTest::newRow("large radial dimension")
            << "AcDbRadialDimensionLarge" << int(drawing::EntityType::Dimension) << false << false
            << int(datamodelDWG::KindComposite);
        QTest::newRow("construction line") << "AcDbXline" << int(drawing::EntityType::Other)
                                           << false << true << int(datamodelDWG::KindGeneric);
    }

    void dispatch()
    {
        QFETCH(QString, className);
        QFETCH(int, type);
        QFETCH(bool, ignored);
        QFETCH(bool, unsupported);
        QFETCH(int, kind);
        ReaderFixture fixture;
        drawing::Entity entity = ReaderFixture::entity(drawing::EntityType(type));
        entity.className = className;
        // Set for every row, though only the point row checks it, where the coordinates must
        // arrive unchanged.
        entity.points = {Point(1, 2, 3)};
        bool merged = false;
        std::unique_ptr<Entity> record(
            fixture.reader.processEntityGeometry(entity, QString(), merged, fixture.block));
        QCOMPARE(record->ignored, ignored);
        QCOMPARE(record->getType(), kind);
        QCOMPARE(
            record->properties.value(QStringLiteral("AcUnsupported")).value.toBool(), unsupported);
        if (unsupported)
            QCOMPARE(
                record->properties.value(QStringLiteral("AcType")).value.toString(), className);
        if (auto* point = dynamic_cast<datamodelDWG::EntityPoint*>(record.get()))
            QCOMPARE(point->point, Point(1, 2, 3));
    }
};

VELMAR_TEST(TestDrawingCurveReaders)

#include "tst_drawingcurvereaders.moc"
