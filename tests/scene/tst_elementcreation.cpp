/*
 * Builds boxes, index-list meshes, line sets, cylinders and cones with the create functions of
 * domainGeometry3D and checks them by name, counts, volume and closedness. An object created with
 * a parent becomes its child and is deleted through the local Parent struct; one created with
 * nullptr is owned by a std::unique_ptr in the test. Slots ending in _data fill a table, and Qt
 * Test runs the slot of the same name once for each row. Rejected input has to give a null
 * pointer.
 */
#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/elementcreation.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtMath>
#include <QtTest>

#include <limits>
#include <memory>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::Surface;
using geometry3D::Point;

Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// Owns the surfaces made below it.
struct Parent
{
    // Runs before the member root is destroyed, and also when a failed QVERIFY returns early from
    // the test, so the children are deleted in either case.
    ~Parent() { root.deleteChildren(); }
    GeometricContainer root {nullptr, QStringLiteral("root"), QStringLiteral("root")};
};

bool isClosed(const Surface& surface)
{
    int code = 0;
    return surface.isClosedShell(code);
}

// The volume of a prism over the regular n-gon of the radius.
double prismVolume(int n, double radius, double height)
{
    // The n-gon consists of n triangles of area radius * radius / 2 * sin(2 pi / n). For n = 4,
    // radius 1 and height 2 this gives 2 * 1 * 2 = 4; a cone over the same base has a third of it.
    return n / 2.0 * radius * radius * std::sin(2.0 * M_PI / n) * height;
}

} // namespace

class TestElementCreation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and table row, so singleton state left by one
    // does not reach the next.
    void init() { testSupport::resetSingletons(); }

    void boxFromCorners()
    {
        Parent parent;
        QVector<Point> corners {Point(0, 0, 0), Point(2, 0, 0), Point(2, 1, 0), Point(0, 1, 0),
            Point(0, 0, 3), Point(2, 0, 3), Point(2, 1, 3), Point(0, 1, 3)};
        Surface* box = domainGeometry3D::createSurfaceFromBox(&parent.root, "b", corners, "Box");
        QVERIFY(box);
        QCOMPARE(box->getParent(), &parent.root);
        QCOMPARE(box->getName(), QStringLiteral("Box"));
        QCOMPARE(box->getID(), QStringLiteral("b"));
        QCOMPARE(box->getTriangleCount(), 12);
        // Only the box's own edges count: the twelve triangles have 12 * 3 / 2 = 18 sides between
        // them, of which six are face diagonals.
        QCOMPARE(box->getEdgeCount(), 12);
        QCOMPARE(box->computeVolume(), 6.0);
        QVERIFY(isClosed(*box));

        // Exactly eight corners are accepted. Resizing to 7 drops the last corner; resizing to 9
        // then fills up with default-constructed points.
        for (const int count : {7, 9}) {
            corners.resize(count);
            QVERIFY(!domainGeometry3D::createSurfaceFromBox(&parent.root, "x", corners, "x"));
        }
        QCOMPARE(parent.root.childCount(), 1);
    }

    void boxFromSize()
    {
        const std::unique_ptr<Surface> box(
            domainGeometry3D::createSurfaceFromBoxSize(nullptr, "b", Point(0, 0, 0), 2, 4, 6));
        QCOMPARE(box->getName(), QStringLiteral("newObject"));
        QCOMPARE(box->getTriangleCount(), 12);
        // The given point is the centre: sizes 2, 4 and 6 reach 1, 2 and 3 to each side, and
        // vertices 0 and 6 are opposite corners.
        QCOMPARE(*box->getVertex(0), Point(-1, -2, -3));
        QCOMPARE(*box->getVertex(6), Point(1, 2, 3));
        QCOMPARE(box->computeVolume(), 48.0);
    }

    void surfaceFromIndexList()
    {
        const QVector<Point> points {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)};
        const std::unique_ptr<Surface> surface(
            domainGeometry3D::createSurfaceFromIndexList(nullptr, "s", points, {0, 1, 2}, 1e-5));
        QCOMPARE(surface->getName(), QStringLiteral("newObject"));
        QCOMPARE(surface->getTriangleCount(), 1);
        QVERIFY(!domainGeometry3D::createSurfaceFromIndexList(
            nullptr, "s", points.mid(0, 2), {0, 1, 1}, 1e-5));
        QVERIFY(!domainGeometry3D::createSurfaceFromIndexList(nullptr, "s", points, {}, 1e-5));
    }

    void linesFromIndexList()
    {
        Parent parent;
        // The third point is 5e-6 from the second, closer than the 1e-5 passed below, so the two
        // become one vertex.
        const QVector<Point> points {Point(0, 0, 0), Point(1, 0, 0), Point(1, 0, 5e-6)};
        auto* lines = domainGeometry3D::createObjectLinesFromIndexList(
            &parent.root, "l", points.mid(0, 2), {0, 1}, 1e-5);
        QVERIFY(lines);
        QCOMPARE(lines->getParent(), &parent.root);
        QCOMPARE(lines->getName(), QStringLiteral("newLines"));
        QCOMPARE(lines->getLineCount(), 1);
        QCOMPARE(lines->getVertexCount(), 2);

        // Ends that merge, and indices beyond the points, give no line.
        const std::unique_ptr<ObjectLines> merged(domainGeometry3D::createObjectLinesFromIndexList(
            nullptr, "m", points, {0, 1, 1, 2, 0, 7, 2, 0}, 1e-5));
        // The pairs are 0-1, 1-2, 0-7 and 2-0. The second shrinks to a point and the third names a
        // point that does not exist; the last becomes 1-0 and is kept although it repeats the
        // first line backwards.
        QCOMPARE(merged->getLineCount(), 2);
        QCOMPARE(merged->getVertexCount(), 2);

        QVERIFY(!domainGeometry3D::createObjectLinesFromIndexList(
            nullptr, "x", points.mid(0, 1), {0, 0}, 1e-5));
        QVERIFY(!domainGeometry3D::createObjectLinesFromIndexList(nullptr, "x", points, {}, 1e-5));
    }

    void cylinder_data()
    {
        QTest::addColumn<Point>("start");
        QTest::addColumn<Point>("end");
        QTest::addColumn<int>("segments");
        QTest::addColumn<bool>("startCap");
        QTest::addColumn<bool>("endCap");
        QTest::addColumn<int>("vertices");
        QTest::addColumn<int>("triangles");
        QTest::addColumn<double>("volume");

        const double square = prismVolume(4, 1.0, 2.0);
        // Each ring has 4 vertices and each cap adds its centre: 2 * 4 + 2 = 10. The sides take 2
        // * 4 triangles and each cap 4, together 16.
        QTest::newRow("upright, 4 sides, both caps")
            << Point(0, 0, 0) << Point(0, 0, 2) << 4 << true << true << 10 << 16 << square;
        QTest::newRow("2 sides raised to 3") << Point(0, 0, 0) << Point(0, 0, 2) << 2 << true
                                             << true << 8 << 12 << prismVolume(3, 1.0, 2.0);
        // One cap gives 8 + 1 vertices and 8 + 4 triangles. The volume 0.0 here and in the next
        // row is a filler, as cylinder() compares volumes only when both caps are present.
        QTest::newRow("upright, end cap only")
            << Point(0, 0, 0) << Point(0, 0, 2) << 4 << false << true << 9 << 12 << 0.0;
        QTest::newRow("upright, no caps")
            << Point(0, 0, 0) << Point(0, 0, 2) << 4 << false << false << 8 << 8 << 0.0;
        // The summed angle stays just short of a full turn after six steps; the seventh ring
        // position merges with the first and its triangles fall away.
        QTest::newRow("6 sides, seventh position merged")
            << Point(0, 0, 0) << Point(0, 0, 2) << 6 << true << true << 14 << 24
            << prismVolume(6, 1.0, 2.0);
        // From here on every axis has length 2, so the rows share the volume of the upright square
        // prism.
        QTest::newRow("axis along x")
            << Point(1, 1, 1) << Point(3, 1, 1) << 4 << true << true << 10 << 16 << square;
        QTest::newRow("downward axis")
            << Point(0, 0, 2) << Point(0, 0, 0) << 4 << true << true << 10 << 16 << square;
        // No component of the axis is zero: the ring frame is built from the components.
        QTest::newRow("slanted axis")
            << Point(1, 2, 3) << Point(1, 2, 3) + Point(1, 2, 2) * (2.0 / 3.0) << 4 << true << true
            << 10 << 16 << square;
        QTest::newRow("slanted axis, frame from the z component")
            << Point(0, 0, 0) << Point(2, -1, 2) * (2.0 / 3.0) << 4 << true << true << 10 << 16
            << square;
    }

    void cylinder()
    {
        QFETCH(Point, start);
        QFETCH(Point, end);
        QFETCH(int, segments);
        QFETCH(bool, startCap);
        QFETCH(bool, endCap);
        QFETCH(int, vertices);
        QFETCH(int, triangles);
        QFETCH(double, volume);
        const std::unique_ptr<Surface> surface(domainGeometry3D::createSurfaceFromCylinder(
            nullptr, "c", start, end, 1.0, segments, startCap, endCap));
        QVERIFY(surface);
        QCOMPARE(surface->getName(), QStringLiteral("newObject"));
        QCOMPARE(surface->getVertexCount(), vertices);
        QCOMPARE(surface->getTriangleCount(), triangles);
        QCOMPARE(surface->findVertex(start.x, start.y, start.z) != nullptr, startCap);
        QCOMPARE(surface->findVertex(end.x, end.y, end.z) != nullptr, endCap);
        for (int i = 0; i < surface->getVertexCount(); ++i) {
            const Point& v = *surface->getVertex(i);
            // Cap centres lie on the axis, at distance 0, and are left out; the other vertices
            // must lie at the radius, 1.
            if (v != start && v != end)
                QVERIFY(std::abs(v.distanceToLine(start, end) - 1.0) < 1e-9);
        }
        if (startCap && endCap) {
            QVERIFY(isClosed(*surface));
            // Positive: the triangles face outwards, whatever the direction of the axis.
            QVERIFY2(std::abs(surface->computeVolume() - volume) < 1e-9,
                qPrintable(QString::number(surface->computeVolume())));
        }
    }

    // Across an upright axis the ring starts on the x axis: the first of three positions lies
    // at +x, the others at 120 and 240 degrees.
    void uprightCylinderRingStartsOnTheXAxis()
    {
        const std::unique_ptr<Surface> surface(domainGeometry3D::createSurfaceFromCylinder(
            nullptr, "c", Point(5, 5, 0), Point(5, 5, 2), 1.0, 3, false, false));
        QCOMPARE(surface->getVertexCount(), 6);
        QVERIFY(surface->findVertex(6, 5, 0));
        QVERIFY(surface->findVertex(6, 5, 2));
        // The cosine of 120 degrees is -0.5 and its sine the root of 0.75, so both remaining
        // positions have x = 5 - 0.5 = 4.5 and lie on either side of y = 5.
        QVERIFY(surface->findVertex(4.5, 5 + std::sqrt(0.75), 0));
        QVERIFY(surface->findVertex(4.5, 5 - std::sqrt(0.75), 2));
    }

    void cone()
    {
        // Four ring vertices, the apex and the base centre make 6; four side and four base
        // triangles make 8. Base area 2 times height 3, divided by 3, gives the volume 2.
        const std::unique_ptr<Surface> closed(domainGeometry3D::createSurfaceFromCone(
            nullptr, "k", Point(0, 0, 0), Point(0, 0, 3), 1.0, 4, true));
        QCOMPARE(closed->getName(), QStringLiteral("newObject"));
        QCOMPARE(closed->getVertexCount(), 6);
        QCOMPARE(closed->getTriangleCount(), 8);
        QVERIFY(isClosed(*closed));
        QVERIFY(std::abs(closed->computeVolume() - 2.0) < 1e-9);

        // The axis (1, 2, 2) has length 3, and the 2 segments are raised to 3, which gives three
        // side and three base triangles.
        const std::unique_ptr<Surface> slanted(domainGeometry3D::createSurfaceFromCone(
            nullptr, "k", Point(1, 2, 3), Point(2, 4, 5), 1.0, 2, true));
        QCOMPARE(slanted->getTriangleCount(), 6);
        QVERIFY(isClosed(*slanted));
        QVERIFY(std::abs(slanted->computeVolume() - prismVolume(3, 1.0, 3.0) / 3.0) < 1e-9);

        const std::unique_ptr<Surface> open(domainGeometry3D::createSurfaceFromCone(
            nullptr, "k", Point(0, 0, 0), Point(0, 0, 3), 1.0, 4, false));
        QCOMPARE(open->getVertexCount(), 5);
        QCOMPARE(open->getTriangleCount(), 4);
    }

    void rejectedInputCreatesNothing_data()
    {
        QTest::addColumn<Point>("axis");
        QTest::addColumn<double>("radius");
        // This axis is about 1.73e-8 long, so a bound of 1e-8 on the length alone would accept it.
        QTest::newRow("axis of 1e-8 in every component") << Point(1e-8, -1e-8, 1e-8) << 1.0;
        QTest::newRow("no axis") << Point(0, 0, 0) << 1.0;
        QTest::newRow("radius 0") << Point(0, 0, 1) << 0.0;
        QTest::newRow("radius below 1e-8") << Point(0, 0, 1) << -9e-9;
    }

    void rejectedInputCreatesNothing()
    {
        QFETCH(Point, axis);
        QFETCH(double, radius);
        // A real parent is passed so that the child count also reveals an object attached before
        // the refusal; a null result alone would not.
        Parent parent;
        const Point base(0, 0, 0);
        QVERIFY(!domainGeometry3D::createSurfaceFromCylinder(
            &parent.root, "c", base, base + axis, radius, 8, true, true));
        QVERIFY(!domainGeometry3D::createSurfaceFromCone(
            &parent.root, "k", base, base + axis, radius, 8, true));
        QCOMPARE(parent.root.childCount(), 0);
    }

    void alignmentSegmentRecord()
    {
        domainGeometry3D::AlignmentSegment segment;
        QCOMPARE(segment.type, 0);
        QCOMPARE(segment.station, -std::numeric_limits<double>::max());
        QCOMPARE(segment.startOrientation, 1);
        QCOMPARE(segment.endOrientation, 1);
        QVERIFY(!segment.hasIntersectionPoint);
        QVERIFY(segment.samplePoints.isEmpty());

        segment.texts[7] = QStringLiteral("t");
        segment.endPoint = Point(1, 2, 3);
        segment.samplePoints.append(Point(4, 5, 6));
        // A text entry, a point and the sample list are filled first, so a copy that merely
        // default-constructed these members would fail.
        const domainGeometry3D::AlignmentSegment copy(segment);
        QCOMPARE(copy.texts[7], QStringLiteral("t"));
        QCOMPARE(copy.endPoint, Point(1, 2, 3));
        QCOMPARE(copy.samplePoints, segment.samplePoints);
    }
};

VELMAR_TEST(TestElementCreation)
#include "tst_elementcreation.moc"
