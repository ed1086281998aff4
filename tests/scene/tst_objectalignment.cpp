/*
 * Builds small alignments with known coordinates and checks what they report about stations,
 * vertices and segments. Most cases fill an ObjectAlignment through setSegments, often with the
 * right-angled corner of buildCorner, and then ask for points, directions, offset polylines or
 * segment data at chosen stations; two use buildFromLists as well. Stations on the corner run from
 * 100 to 120, so a distance along the line and its station differ by 100. The slots ending in
 * _data supply the rows that QtTest feeds to the slot of the same name.
 */
#include <domainGeometry3D/objectalignment.h>

#include <geometry/pointlist.h>
#include <geometry/str.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>

using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::AlignmentSegmentRecord;
using domainGeometry3D::ObjectAlignment;
using geometry3D::Point;

// QTest::addColumn and QFETCH need the metatype to hand a Point from the data slot to the test.
// The declaration has to stand at global scope and ahead of the first use; it also covers the
// QVector<Point> columns.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// Either component of a unit vector at 45 degrees: (1, 0) plus (0, 1), scaled to length 1, is
// (0.7071, 0.7071).
const double halfRoot2 = std::sqrt(0.5);

// Fills just the fields given here. The station, centre point and radius keep the defaults of
// AlignmentSegment, so a case that needs them sets them on the returned value.
AlignmentSegment record(int type, const Point& start, const Point& end, double length,
    const QVector<Point>& samples)
{
    AlignmentSegment segment;
    segment.type = type;
    segment.startPoint = start;
    segment.endPoint = end;
    segment.length = length;
    segment.samplePoints = samples;
    return segment;
}

// East from (0, 0, 0) to (10, 0, 0), then north to (10, 10, 0), from station 100.
void buildCorner(ObjectAlignment& alignment, double firstLength = 10, double secondLength = 10)
{
    AlignmentSegment east = record(1, Point(0, 0, 0), Point(10, 0, 0), firstLength,
        {Point(0, 0, 0), Point(10, 0, 0)});
    // Takes precedence over the start station of 0 passed to setSegments below: the tests read
    // back 100.
    east.station = 100;
    // No station is set here. The second segment gets its start from the length before it: 100 +
    // 10 = 110.
    const AlignmentSegment north = record(1, Point(10, 0, 0), Point(10, 10, 0), secondLength,
        {Point(10, 0, 0), Point(10, 10, 0)});
    // The arguments are version, alignment type, records, start station and total length, as
    // setSegmentsWithoutRecords reads them back. The last two are 0 here, so the 100 and the 20
    // that the tests expect come from the records.
    alignment.setSegments(1, 1, {east, north}, 0, 0);
}

// Along the alignment's polyline.
QVector<Point> polylinePoints(const ObjectAlignment& alignment)
{
    QVector<Point> points;
    for (quint32 index : alignment.getPolyline())
        points.append(*alignment.getVertex(int(index)));
    return points;
}

bool near(const Point& a, const Point& b)
{
    return a.isNear(b, 1e-9);
}

} // namespace

class TestObjectAlignment : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so no row sees singleton
    // state left by the one before.
    void init() { testSupport::resetSingletons(); }

    void setSegmentsMergesPointsIntoOnePolyline()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QStringLiteral("Main"));
        buildCorner(alignment);
        // The joint of the two segments is one vertex, visited once.
        QCOMPARE(alignment.getVertexCount(), 3);
        QCOMPARE(polylinePoints(alignment),
            (QVector<Point> {Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0)}));
        QCOMPARE(alignment.getStationStart(), 100.0);
        QCOMPARE(alignment.getLength(), 20.0);
        QCOMPARE(alignment.getTotalLength(), 20.0);
        QCOMPARE(alignment.getLineCount(), 2);

        const QVector<geometry3D::Segment>& segments = alignment.getSegments();
        QCOMPARE(segments.size(), 2);
        QCOMPARE(segments.at(0).stationStart, 100.0);
        QCOMPARE(segments.at(1).stationStart, 110.0);
        // Compares pointers, not coordinates: both segments have to refer to the same vertex
        // object.
        QCOMPARE(segments.at(0).end, segments.at(1).start);
        QCOMPARE(*segments.at(1).end, Point(10, 10, 0));
        QVERIFY(alignment.isSegmentJoint(segments.at(1).start));
        // With false the result is the distance from the start of the polyline, 10 + 10; with true
        // the start station of 100 is added.
        QCOMPARE(alignment.getStationOfVertex(segments.at(1).end, false), 20.0);
        QCOMPARE(alignment.getStationOfVertex(segments.at(1).end, true), 120.0);
    }

    void setSegmentsWithoutRecords()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        alignment.setSegments(2, 5, {}, 30, -1);
        QCOMPARE(alignment.getVertexCount(), 0);
        QVERIFY(alignment.getPolyline().isEmpty());
        QVERIFY(alignment.getSegments().isEmpty());
        QCOMPARE(alignment.getStationStart(), 30.0);
        QCOMPARE(alignment.getTotalLength(), 0.0);
        QCOMPARE(alignment.getVersion(), 2);
        QCOMPARE(alignment.getAlignmentType(), 5);
        // Without a polyline the queries still answer, with a default Point, position -1 or an
        // empty list, although station 40 lies past the start station of 30.
        QCOMPARE(alignment.getPointAtStation(40), Point());
        QCOMPARE(alignment.getDirectionAtStation(40), Point());
        QCOMPARE(alignment.getPolylinePositionAtStation(40, 0), -1);
        QVERIFY(alignment.getPolylineBetweenStations(30, 40, 1).isEmpty());

        alignment.setSegments(1, 1, {}, 0, 12.5);
        QCOMPARE(alignment.getTotalLength(), 12.5);
    }

    // A second fill replaces the vertices; the segments must refer to the new ones.
    void refillingKeepsSegmentsOnTheCurrentVertices()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildCorner(alignment);
        buildCorner(alignment);
        QCOMPARE(alignment.getSegments().size(), 2);
        QCOMPARE(alignment.getLength(), 20.0);
        for (const geometry3D::Segment& segment : alignment.getSegments()) {
            // A position of -1 means that the vertex is not on the polyline, so a segment left
            // pointing at a vertex of the first fill is expected to show here.
            QVERIFY(alignment.polylinePositionOfVertex(segment.start) >= 0);
            QVERIFY(alignment.polylinePositionOfVertex(segment.end) >= 0);
        }
    }

    void pointAtStation_data()
    {
        QTest::addColumn<double>("station");
        QTest::addColumn<Point>("expected");
        // Stations outside 100 to 120 are clamped to the nearer end instead of being extrapolated.
        QTest::newRow("before the start") << 90.0 << Point(0, 0, 0);
        QTest::newRow("at the start") << 100.0 << Point(0, 0, 0);
        QTest::newRow("first edge") << 105.0 << Point(5, 0, 0);
        QTest::newRow("on the corner") << 110.0 << Point(10, 0, 0);
        QTest::newRow("second edge") << 117.5 << Point(10, 7.5, 0);
        QTest::newRow("at the end") << 120.0 << Point(10, 10, 0);
        QTest::newRow("past the end") << 150.0 << Point(10, 10, 0);
    }

    void pointAtStation()
    {
        QFETCH(double, station);
        QFETCH(Point, expected);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildCorner(alignment);
        QVERIFY(near(alignment.getPointAtStation(station), expected));
    }

    // The segment lengths, not the polyline, give the end of the stations.
    void stationsClampToTheSegmentLength()
    {
        ObjectAlignment shorter(nullptr, QStringLiteral("S"), QString());
        // The stations now end at 100 + 4 + 4 = 108. That station gives the last vertex, although
        // 8 units along the drawn edges would be (8, 0, 0).
        buildCorner(shorter, 4, 4);
        QCOMPARE(shorter.getPointAtStation(108), Point(10, 10, 0));
        // Inside the range the distance is measured on the polyline and not scaled to the shorter
        // lengths: 5 units in is (5, 0, 0).
        QCOMPARE(shorter.getPointAtStation(105), Point(5, 0, 0));
        QCOMPARE(shorter.getPolylinePositionAtStation(108, 0), 2);

        ObjectAlignment longer(nullptr, QStringLiteral("L"), QString());
        // The reverse case: stations run to 140, but the polyline is used up after 20 units.
        // Station 130 therefore gives the last vertex and the direction of the last edge.
        buildCorner(longer, 20, 20);
        QCOMPARE(longer.getPointAtStation(130), Point(10, 10, 0));
        QCOMPARE(longer.getDirectionAtStation(130), Point(0, 1, 0));
    }

    void directionAtStation_data()
    {
        QTest::addColumn<double>("station");
        QTest::addColumn<Point>("expected");
        QTest::newRow("before the start") << 50.0 << Point(1, 0, 0);
        QTest::newRow("first edge") << 105.0 << Point(1, 0, 0);
        // On a vertex between two edges the direction is the normalised sum of both: east plus
        // north gives the diagonal.
        QTest::newRow("on the corner") << 110.0 << Point(halfRoot2, halfRoot2, 0);
        QTest::newRow("within the tolerance of the corner")
            << 110.000005 << Point(halfRoot2, halfRoot2, 0);
        // A distance of 0.000005 past the corner still counts as the corner and 0.001 no longer
        // does, so the tolerance lies between the two.
        QTest::newRow("second edge") << 110.001 << Point(0, 1, 0);
        QTest::newRow("past the end") << 125.0 << Point(0, 1, 0);
    }

    void directionAtStation()
    {
        QFETCH(double, station);
        QFETCH(Point, expected);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildCorner(alignment);
        QVERIFY(near(alignment.getDirectionAtStation(station), expected));
        // To the right of the travel direction.
        QVERIFY(near(alignment.getNormalAtStation(station), Point(expected.y, -expected.x, 0)));
    }

    void verticalAndSlopedEdges()
    {
        // Up by 5 on the spot, then east rising by 5 over 10.
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        // Stations measure distance in plan: the first edge has a plan length of 0 and the second
        // one of 10, which matches the record's length.
        alignment.setSegments(1, 1,
            {record(1, Point(0, 0, 0), Point(10, 0, 10), 10,
                {Point(0, 0, 0), Point(0, 0, 5), Point(10, 0, 10)})},
            0, 0);
        const QVector<quint32>& polyline = alignment.getPolyline();
        QCOMPARE(polyline.size(), 3);
        // The vertical edge adds nothing to the stations.
        QCOMPARE(alignment.getStationOfVertex(alignment.getVertex(int(polyline.at(1))), false), 0.0);
        QVERIFY(near(alignment.getPointAtStation(5), Point(5, 0, 7.5)));
        const Point normal = alignment.getNormalAtStation(5);
        // The normal is the 3D unit direction turned in plan, with the height dropped, so on a
        // slope it is shorter than 1: (10, 0, 5) normalised is (0.894, 0, 0.447), which leaves a
        // length of 0.894, or 2 / sqrt(5).
        QVERIFY(qAbs(normal.length() - 2 / std::sqrt(5.0)) < 1e-9);
        QVERIFY(normal.y < 0);
    }

    // A ring starts at station 0 and ends, at the same vertex, at its full length.
    void closedPolylineStartsAtZeroAndEndsAtItsLength()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        // Closed by repeating the first sample. The equal points merge, so the polyline has four
        // entries over three vertices.
        alignment.setSegments(1, 1,
            {record(1, Point(0, 0, 0), Point(0, 0, 0), 30,
                {Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0), Point(0, 0, 0)})},
            0, 0);
        QCOMPARE(alignment.getPolyline().size(), 4);
        QCOMPARE(alignment.getPolyline().first(), alignment.getPolyline().last());
        const Point* first = alignment.getVertex(int(alignment.getPolyline().first()));
        // The vertex is visited at positions 0 and 3. Asked by vertex, the first visit counts;
        // asking by position, as below, tells the two apart.
        QCOMPARE(alignment.getStationOfVertex(first, false), 0.0);
        QCOMPARE(alignment.getStationAtPosition(0, false), 0.0);
        // The edges give 10 + 10 + 14.14 = 34.14; the record's length of 30 plays no part in this
        // value.
        QCOMPARE(alignment.getStationAtPosition(3, false), 20 + std::sqrt(200.0));
    }

    void stationsOfVerticesOffThePolyline()
    {
        // A curve whose centre lies far off its polyline.
        AlignmentSegment curve = record(2, Point(0, 0, 0), Point(10, 0, 0), 10.1,
            {Point(0, 0, 0), Point(5, 0.6, 0), Point(10, 0, 0)});
        curve.centrePoint = Point(5, -20, 0);
        curve.radius = 20.6;
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        alignment.setSegments(1, 1, {curve}, 7, 0);
        const geometry3D::Segment& segment = alignment.getSegments().first();
        QVERIFY(segment.center);
        QVERIFY(!segment.intersection);
        QCOMPARE(segment.radius, 20.6);
        // The centre is a vertex of the alignment but not on the polyline. It has no station, so 0
        // comes back even when the start station is asked for.
        QCOMPARE(alignment.getStationOfVertex(segment.center, false), 0.0);
        QCOMPARE(alignment.getStationOfVertex(segment.center, true), 0.0);
        QCOMPARE(alignment.polylinePositionOfVertex(segment.center), -1);
        QCOMPARE(alignment.polylinePositionOfVertex(nullptr), -1);
        // The box holds the polyline only.
        QCOMPARE(alignment.getBoundingBox().minY, 0.0);
        QCOMPARE(alignment.getBoundingBox().maxY, 0.6);
    }

    void segmentVertexIndices()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildCorner(alignment);
        const QVector<quint32>& polyline = alignment.getPolyline();
        QCOMPARE(alignment.getSegmentVertexIndices(0), polyline.mid(0, 2));
        QCOMPARE(alignment.getSegmentVertexIndices(1), polyline.mid(1, 2));
        QVERIFY(alignment.getSegmentVertexIndices(2).isEmpty());
        QVERIFY(alignment.getSegmentVertexIndices(-1).isEmpty());

        // A segment that runs against the polyline.
        geometry3D::PointList points;
        points.add(0, 0, 0);
        points.add(10, 0, 0);
        ObjectAlignment reversed(nullptr, QStringLiteral("R"), QString());
        AlignmentSegmentRecord backwards;
        backwards.type = QStringLiteral("line");
        // The start comes after the end on the polyline {0, 1}. No run of vertices leads from one
        // to the other in polyline direction, so the index list is empty.
        backwards.start = 1;
        backwards.end = 0;
        reversed.buildFromLists(points, {0, 1}, {backwards});
        QVERIFY(reversed.getSegmentVertexIndices(0).isEmpty());
    }

    void polylineBetweenStations_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QVector<Point>>("expected");
        QTest::newRow("across the corner") << 105.0 << 115.0 << 0.0
                                           << QVector<Point> {Point(5, 0, 0), Point(10, 0, 0),
                                                  Point(10, 5, 0)};
        // A positive offset goes to the right. The corner vertex moves by 1 along its own diagonal
        // normal, to (10.707, -0.707), and is not mitred out to (11, -1).
        QTest::newRow("across the corner, to the right")
            << 105.0 << 115.0 << 1.0
            << QVector<Point> {
                   Point(5, -1, 0), Point(10 + halfRoot2, -halfRoot2, 0), Point(11, 5, 0)};
        QTest::newRow("to the left") << 102.0 << 104.0 << -2.0
                                     << QVector<Point> {Point(2, 2, 0), Point(4, 2, 0)};
        QTest::newRow("clamped to the alignment")
            << 90.0 << 130.0 << 0.0
            << QVector<Point> {Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0)};
        // Leaving the corner northwards.
        QTest::newRow("from the corner") << 110.0 << 115.0 << 1.0
                                         << QVector<Point> {Point(11, 0, 0), Point(11, 5, 0)};
        // Arriving at the corner eastwards.
        QTest::newRow("to the corner") << 105.0 << 110.0 << 1.0
                                       << QVector<Point> {Point(5, -1, 0), Point(10, -1, 0)};
        QTest::newRow("reversed stations") << 115.0 << 105.0 << 0.0 << QVector<Point>();
        // A range wholly outside gives nothing; it is not clamped to a single end point as
        // getPointAtStation would do.
        QTest::newRow("before the alignment") << 80.0 << 90.0 << 0.0 << QVector<Point>();
        QTest::newRow("after the alignment") << 130.0 << 140.0 << 0.0 << QVector<Point>();
    }

    void polylineBetweenStations()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, offset);
        QFETCH(QVector<Point>, expected);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildCorner(alignment);
        const QVector<Point> points = alignment.getPolylineBetweenStations(from, to, offset);
        // QCOMPARE returns from the test on a mismatch, so the loop below never indexes past the
        // expected points.
        QCOMPARE(points.size(), expected.size());
        for (int i = 0; i < points.size(); ++i)
            QVERIFY2(near(points.at(i), expected.at(i)), qPrintable(QString::number(i)));
    }

    void polylineOfOneVertex()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        // The two equal samples merge into one vertex, while the record still claims a length of
        // 5. Stations 1 and 2 are thus inside the range, but there is no edge.
        alignment.setSegments(1, 1,
            {record(1, Point(3, 4, 0), Point(3, 4, 0), 5, {Point(3, 4, 0), Point(3, 4, 0)})}, 0,
            0);
        QCOMPARE(alignment.getPolyline().size(), 1);
        QCOMPARE(alignment.getPointAtStation(2), Point(3, 4, 0));
        QCOMPARE(alignment.getDirectionAtStation(2), Point());
        QCOMPARE(alignment.getNormalAtStation(2), Point());
        // Both ends of the range fall on the one vertex. With no direction the normal is zero, and
        // the offset of 1 moves nothing.
        QCOMPARE(alignment.getPolylineBetweenStations(1, 2, 1),
            (QVector<Point> {Point(3, 4, 0), Point(3, 4, 0)}));
        QCOMPARE(alignment.getLineCount(), 0);
    }

    void copyFrom()
    {
        model::IContainer folder;
        ObjectAlignment original(&folder, QStringLiteral("A"), QStringLiteral("Main road"));
        buildCorner(original);
        original.addRegion(QStringLiteral("r"), QStringLiteral("Bridge"));
        ObjectAlignment copy(nullptr, QStringLiteral("B"), QStringLiteral("Copy"));
        copy.copyFrom(original);

        // The source was never given a prefix, so the copy takes its third constructor argument,
        // Main road. Once a prefix is set, as with K below, that is what gets passed on.
        QCOMPARE(copy.getPrefix(), QStringLiteral("Main road"));
        QCOMPARE(polylinePoints(copy), polylinePoints(original));
        QCOMPARE(copy.getLength(), 20.0);
        QCOMPARE(copy.getStationStart(), 100.0);
        QVERIFY(copy.getRegions().isEmpty());
        QCOMPARE(copy.getSegments().size(), 2);
        for (const geometry3D::Segment& segment : copy.getSegments()) {
            // The copy's own vertices.
            QVERIFY(copy.polylinePositionOfVertex(segment.start) >= 0);
            QVERIFY(copy.polylinePositionOfVertex(segment.end) >= 0);
            QVERIFY(!segment.center);
        }
        QCOMPARE(copy.getSegments().at(1).stationStart, 110.0);
        QVERIFY(near(copy.getPointAtStation(115), Point(10, 5, 0)));

        copy.setPrefix(QStringLiteral("K"));
        ObjectAlignment second(nullptr, QStringLiteral("C"), QStringLiteral("Second"));
        second.copyFrom(copy);
        QCOMPARE(second.getPrefix(), QStringLiteral("K"));
    }

    void buildFromLists()
    {
        geometry3D::PointList points;
        points.add(0, 0, 0);
        points.add(10, 0, 0);
        points.add(10, 10, 0);
        // Lies 0.000001 above point 1 and merges into its vertex. That is why the line ending at 3
        // and the curve starting at 1 share a pointer, and why three vertices remain.
        points.add(10, 0, 0.000001);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        // Sets version, type and start station before there is any geometry. buildFromLists keeps
        // the start station: the third segment begins at 50 + 10 + 10 = 70.
        alignment.setSegments(2, 3, {}, 50, 0);

        AlignmentSegmentRecord line;
        line.type = QStringLiteral("LINE");
        line.start = 0;
        line.end = 3;
        line.length = 10;
        AlignmentSegmentRecord curve;
        curve.type = QStringLiteral("Curve");
        curve.start = 1;
        curve.end = 2;
        // Beyond the four points, so the curve gets a null centre instead of failing the build.
        curve.center = 9;
        curve.length = 10;
        curve.radius = 30;
        AlignmentSegmentRecord other;
        other.type = QStringLiteral("parabola");
        // Type names match regardless of case. An unknown one such as parabola gives
        // TypeUndefined, and the segment stays in the list.
        alignment.buildFromLists(points, {0, 1, 2}, {line, curve, other});

        QCOMPARE(alignment.getVertexCount(), 3);
        QCOMPARE(polylinePoints(alignment),
            (QVector<Point> {Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0)}));
        const QVector<geometry3D::Segment>& segments = alignment.getSegments();
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments.at(0).type, int(geometry3D::Segment::TypeLine));
        QCOMPARE(segments.at(1).type, int(geometry3D::Segment::TypeCurve));
        QCOMPARE(segments.at(2).type, int(geometry3D::Segment::TypeUndefined));
        QCOMPARE(segments.at(0).end, segments.at(1).start);
        QVERIFY(!segments.at(1).center);
        QCOMPARE(segments.at(1).radius, 30.0);
        QCOMPARE(segments.at(2).stationStart, 70.0);
        QCOMPARE(alignment.getVersion(), 2);
        QCOMPARE(alignment.getLength(), 20.0);
        QVERIFY(near(alignment.getPointAtStation(65), Point(10, 5, 0)));
    }

    void transformMovesTheStationPoints()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildCorner(alignment);
        geometry3D::STR str;
        str.reset();
        str.translation = Point(1, 2, 3);
        alignment.transform(str);
        QVERIFY(near(alignment.getPointAtStation(105), Point(6, 2, 3)));
        QCOMPARE(alignment.getStationStart(), 100.0);
        QCOMPARE(alignment.getLength(), 20.0);
    }

    void stationPartsBelowAnAlignment()
    {
        model::IContainer folder;
        ObjectAlignment alignment(&folder, QStringLiteral("A"), QString());
        ObjectAlignment part(&alignment, QStringLiteral("A:L0"), QString());
        QVERIFY(domainGeometry3D::isAlignmentChild(&part));
        QVERIFY(part.isCompositePart());
        QVERIFY(!domainGeometry3D::isAlignmentChild(&alignment));
        QVERIFY(!alignment.isCompositePart());
        QVERIFY(alignment.hasCompositeParts());
        QVERIFY(!part.hasCompositeParts());
        // Takes the part, a local variable, out of the alignment's children before either is
        // destroyed.
        alignment.removeChild(&part);
    }

    void geometryMap()
    {
        AlignmentSegment curve = record(2, Point(10, 10, 0), Point(20, 20, 0), 15,
            {Point(10, 10, 0), Point(20, 20, 0)});
        curve.centrePoint = Point(20, 10, 0);
        curve.radius = 10;
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildCorner(alignment);
        QVector<AlignmentSegment> records {
            record(1, Point(0, 0, 0), Point(10, 10, 0), 14, {Point(0, 0, 0), Point(10, 10, 0)}),
            curve, record(0, Point(20, 20, 0), Point(20, 20, 0), 0, {})};
        // Replaces the corner built above. The third record has type 0 and no samples, so it adds
        // no point to the polyline of three.
        alignment.setSegments(1, 1, records, 0, 0);

        const QVariantMap map = alignment.geometryToVariantMap();
        const QVariantList vertices = map.value(QStringLiteral("vertexList")).toList();
        // This list holds all vertices, the curve's centre included, while polylineList has just
        // the three entries along the line.
        QCOMPARE(vertices.size(), alignment.getVertexCount());
        QCOMPARE(vertices.first().toList().size(), 3);
        QCOMPARE(map.value(QStringLiteral("polylineList")).toList().size(), 3);
        const QVariantList segments = map.value(QStringLiteral("segmentList")).toList();
        // The undefined segment is left out.
        QCOMPARE(segments.size(), 2);
        const QVariantMap line = segments.at(0).toMap();
        QCOMPARE(line.value(QStringLiteral("Type")).toString(), QStringLiteral("line"));
        QVERIFY(!line.contains(QStringLiteral("Center")));
        const QVariantMap arc = segments.at(1).toMap();
        QCOMPARE(arc.value(QStringLiteral("Type")).toString(), QStringLiteral("curve"));
        const int center = arc.value(QStringLiteral("Center")).toInt();
        QCOMPARE(*alignment.getVertex(center), Point(20, 10, 0));
        QCOMPARE(arc.value(QStringLiteral("Intersect")).toInt(), -1);
        QCOMPARE(arc.value(QStringLiteral("Radius")).toDouble(), 10.0);
        QCOMPARE(arc.value(QStringLiteral("Length")).toDouble(), 15.0);
    }
};

VELMAR_TEST(TestObjectAlignment)
#include "tst_objectalignment.moc"
