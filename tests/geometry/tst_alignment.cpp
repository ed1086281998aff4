/*
 * Checks how alignment segments (lines, arcs and spirals) turn a station into a point, tangent or
 * normal, and how they are broken into polylines. The tests build a local set of points, let a
 * segment refer to it through pointers, and compare results with values worked out by hand or by
 * symmetry. Query methods report success through a bool reference, so the tests look at both the
 * returned point and that flag. Functions ending in _data supply the rows that QtTest feeds to the
 * test of the same name.
 */
#include <geometry/alignment.h>

#include "geometrytestsupport.h"

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <limits>

using geometry3D::Point;
using geometry3D::Segment;

// Lets QtTest carry points in data columns and QFETCH; it has to stand at global scope, ahead of
// the first such use.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// Stands for the radius of a straight: 1 / infinity is 0, so the curvature vanishes without a
// special case.
const double infinity = std::numeric_limits<double>::infinity();

// The plan direction from a to b, in radians.
double heading(const Point& a, const Point& b)
{
    // The result lies between -pi and pi. The headings compared here stay below 0.3 + 0.5 = 0.8,
    // so they can be subtracted without handling a wrap.
    return std::atan2(b.y - a.y, b.x - a.x);
}

// The points of an alignment: segments refer into this array.
struct Points
{
    Point start;
    Point end;
    Point center;
    Point intersection;
};

// The segment stores addresses inside points, so points must outlive it. The non-const reference
// keeps a temporary from being passed by mistake.
Segment segment(int type, Points& points, double length)
{
    Segment s;
    s.type = type;
    s.start = &points.start;
    s.end = &points.end;
    s.center = &points.center;
    s.intersection = &points.intersection;
    // Set independently of the points; nothing here compares it with their distance, so each test
    // chooses a length that suits its case.
    s.length = length;
    return s;
}

} // namespace

class TestAlignment : public QObject
{
    Q_OBJECT

private slots:
    // Both ends belong to the segment: stations 0 and 10 succeed on a length of 10, while 10.5 and
    // -0.5 give a default point and false.
    void line_data()
    {
        QTest::addColumn<double>("station");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Point>("expected");
        QTest::newRow("start") << 0.0 << true << Point(0, 0, 0);
        QTest::newRow("inside") << 4.0 << true << Point(4, 0, 0);
        QTest::newRow("end") << 10.0 << true << Point(10, 0, 0);
        QTest::newRow("beyond the end") << 10.5 << false << Point();
        QTest::newRow("before the start") << -0.5 << false << Point();
    }

    void line()
    {
        QFETCH(double, station);
        QFETCH(bool, ok);
        QFETCH(Point, expected);
        Points points {Point(0, 0, 0), Point(10, 0, 0), Point(), Point()};
        const Segment s = segment(Segment::TypeLine, points, 10);
        // Starts as the opposite of the expected flag, so the comparison fails if pointAt leaves
        // it unwritten.
        bool found = !ok;
        QCOMPARE(s.pointAt(station, found), expected);
        QCOMPARE(found, ok);
        // Direction and normal do not depend on the station.
        QCOMPARE(s.tangentAt(station, found), Point(1, 0, 0));
        // Holds for the rows outside the segment too: at station 10.5 pointAt has just cleared the
        // flag, and tangentAt must set it again.
        QVERIFY(found);
        // The normal is the direction turned clockwise by a right angle, (x, y) to (y, -x), so (1,
        // 0) becomes (0, -1).
        QCOMPARE(s.normalAt(station, found), Point(0, -1, 0));
        QVERIFY(found);
    }

    void curve()
    {
        // A quarter circle of radius 10 around the origin; its length is 10 * pi / 2 = 5 pi.
        Points points {Point(10, 0, 0), Point(0, 10, 0), Point(0, 0, 0), Point()};
        const Segment s = segment(Segment::TypeCurve, points, 5 * M_PI);
        bool ok = false;
        const double half = std::sqrt(50.0);
        VERIFY_NEAR(s.pointAt(5 * M_PI / 2, ok), Point(half, half, 0), 1e-12);
        QVERIFY(ok);
        VERIFY_NEAR(s.pointAt(5 * M_PI, ok), Point(0, 10, 0), 1e-12);
        // The normal points from the arc to the center and keeps the length of the radius, 10,
        // rather than being a unit vector.
        VERIFY_NEAR(s.normalAt(5 * M_PI / 2, ok), Point(-half, -half, 0), 1e-12);
        QVERIFY(ok);
        // The radius vector turned clockwise, whichever way the arc runs.
        VERIFY_NEAR(s.tangentAt(5 * M_PI / 2, ok), Point(half, -half, 0), 1e-12);
        QVERIFY(ok);
        // Unlike on a line, the station matters here: 0.1 past the end has no normal, and a
        // negative station has no tangent.
        s.normalAt(5 * M_PI + 0.1, ok);
        QVERIFY(!ok);
        QCOMPARE(s.tangentAt(-1, ok), Point());
        QVERIFY(!ok);

        // The arc runs the shorter way: from the other end it turns clockwise.
        Points back {Point(0, 10, 0), Point(10, 0, 0), Point(0, 0, 0), Point()};
        VERIFY_NEAR(segment(Segment::TypeCurve, back, 5 * M_PI).pointAt(5 * M_PI / 2, ok),
            Point(half, half, 0), 1e-12);
    }

    void arcTessellation()
    {
        // The stray point shows that tessellateArc replaces the contents of the list: four steps
        // give five points, not six.
        QVector<Point> list {Point(7, 7, 7)};
        geometry3D::tessellateArc(Point(10, 0, 0), Point(0, 0, 0), Point(0, 10, 0), 4, list);
        QCOMPARE(list.size(), 5);
        QCOMPARE(list.first(), Point(10, 0, 0));
        QCOMPARE(list.last(), Point(0, 10, 0));
        const double half = std::sqrt(50.0);
        VERIFY_NEAR(list.at(2), Point(half, half, 0), 1e-12);
        // Four steps over 90 degrees are 22.5 degrees each, or pi / 8.
        VERIFY_NEAR(list.at(1), Point(10 * std::cos(M_PI / 8), 10 * std::sin(M_PI / 8), 0), 1e-12);

        geometry3D::tessellateArc(Point(10, 0, 0), Point(0, 0, 0), Point(0, 10, 0), 1, list);
        QCOMPARE(list, QVector<Point>({Point(10, 0, 0), Point(0, 10, 0)}));
    }

    // Curves of half a circle or more: the sweep follows the length, not the shorter way.
    void longCurves_data()
    {
        QTest::addColumn<Point>("end");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<Point>("middle");
        const double half = std::sqrt(50.0);
        QTest::newRow("quarter") << Point(0, 10, 0) << 90.0 << Point(half, half, 0);
        // Start and end opposite: the half circle turns left seen from above.
        QTest::newRow("half circle") << Point(-10, 0, 0) << 180.0 << Point(0, 10, 0);
        // The short way from (10, 0) to (0, 10) is 90 degrees to the left, so a length of 270
        // degrees has to run clockwise. Its middle lies at -135 degrees.
        QTest::newRow("three quarters") << Point(0, 10, 0) << 270.0 << Point(-half, -half, 0);
        QTest::newRow("three quarters the other way")
            << Point(0, -10, 0) << 270.0 << Point(-half, half, 0);
        // Start and end coincide, so only the length tells a full circle from an empty arc. The
        // middle is the opposite point whichever way it runs.
        QTest::newRow("full circle") << Point(10, 0, 0) << 360.0 << Point(-10, 0, 0);
    }

    void longCurves()
    {
        QFETCH(Point, end);
        QFETCH(double, degrees);
        QFETCH(Point, middle);
        // Arc length is radius times angle in radians; 270 degrees on radius 10 give about 47.12.
        const double length = 10.0 * degrees * M_PI / 180.0;
        Points points {Point(10, 0, 0), end, Point(0, 0, 0), Point()};
        const Segment s = segment(Segment::TypeCurve, points, length);
        bool ok = false;
        VERIFY_NEAR(s.pointAt(length / 2, ok), middle, 1e-9);
        QVERIFY(ok);
        VERIFY_NEAR(s.pointAt(length, ok), end, 1e-9);
        QVector<Point> list;
        s.tessellate(list, 4);
        QCOMPARE(list.size(), 5);
        VERIFY_NEAR(list.at(2), middle, 1e-9);
        // Every drawn point lies on the circle.
        for (const Point& p : std::as_const(list))
            QVERIFY(std::fabs(p.length() - 10.0) < 1e-9);
    }

    // This call passes no length, and opposite ends leave both ways equally short. The left turn
    // through (0, 10) is the rule that decides.
    void halfCircleWithoutLength()
    {
        QVector<Point> list;
        geometry3D::tessellateArc(Point(10, 0, 0), Point(0, 0, 0), Point(-10, 0, 0), 4, list);
        QCOMPARE(list.size(), 5);
        VERIFY_NEAR(list.at(2), Point(0, 10, 0), 1e-9);
    }

    void clothoidFromStraight()
    {
        const Point origin;
        VERIFY_NEAR(geometry3D::spiralPoint(0, infinity, 100, 50, origin, 0, true), origin, 1e-12);
        const Point end = geometry3D::spiralPoint(50, infinity, 100, 50, origin, 0, true);
        // The tangent turns by 50 / (2 * 100) = 0.25. The series gives x = 50 (1 - 0.25² / 10) =
        // 49.688 and y = 50 (0.25 / 3 - 0.25³ / 42) = 4.148.
        VERIFY_NEAR(end, Point(49.688, 4.148, 0), 0.001);
        const Point right = geometry3D::spiralPoint(50, infinity, 100, 50, origin, 0, false);
        VERIFY_NEAR(right, Point(end.x, -end.y, 0), 1e-12);
        // Turned and moved with the start; z stays that of the start.
        const Point moved
            = geometry3D::spiralPoint(50, infinity, 100, 50, Point(1, 2, 3), M_PI / 2, true);
        // A quarter turn to the left maps (x, y) to (-y, x); the start (1, 2) is added afterwards.
        VERIFY_NEAR(moved, Point(1 - end.y, 2 + end.x, 3), 1e-9);
    }

    void clothoidShape_data()
    {
        QTest::addColumn<double>("r1");
        QTest::addColumn<double>("r2");
        QTest::addColumn<bool>("left");
        QTest::addColumn<double>("turn");
        // Curvature changes linearly along a clothoid: the tangent turns by the length times
        // the mean curvature, L (1 / R1 + 1 / R2) / 2.
        QTest::newRow("from a straight, left") << infinity << 100.0 << true << 0.25;
        QTest::newRow("to a straight, left") << 100.0 << infinity << true << 0.25;
        QTest::newRow("to a straight, right") << 100.0 << infinity << false << -0.25;
        // 50 * (1 / 200 + 1 / 100) / 2 = 0.375. Right turns carry the same amount with a negative
        // sign.
        QTest::newRow("tightening") << 200.0 << 100.0 << true << 0.375;
        QTest::newRow("widening, right") << 100.0 << 200.0 << false << -0.375;
        QTest::newRow("constant radius") << 100.0 << 100.0 << true << 0.5;
        QTest::newRow("straight") << infinity << infinity << false << 0.0;
    }

    void clothoidShape()
    {
        QFETCH(double, r1);
        QFETCH(double, r2);
        QFETCH(bool, left);
        QFETCH(double, turn);
        const double length = 50;
        const double direction = 0.3;
        const Point p0(5, -5, 1);
        // Steps of 0.025 keep the chords close to the curve, so their sum can stand in for the arc
        // length.
        const int n = 2000;
        QVector<Point> points;
        for (int i = 0; i <= n; ++i)
            points << geometry3D::spiralPoint(length * i / n, r1, r2, length, p0, direction, left);

        VERIFY_NEAR(points.first(), p0, 1e-9);
        double chain = 0;
        for (int i = 1; i <= n; ++i)
            chain += points.at(i - 1).distance(points.at(i));
        // A wrong scale or a jump between neighbouring points would show up as a chain that
        // differs from the length.
        QVERIFY2(std::fabs(chain - length) < 1e-3, QByteArray::number(chain).constData());
        // The curve leaves the start in the start direction and ends turned by the expected
        // amount (the chord of the last step lies half a step back).
        QVERIFY(std::fabs(heading(points.at(0), points.at(1)) - direction) < 1e-3);
        // Half a step at radius 100 is 0.0125 / 100 = 0.000125 radians, well inside the tolerance.
        QVERIFY(std::fabs(heading(points.at(n - 1), points.at(n)) - (direction + turn)) < 1e-3);
    }

    void spiralSegment()
    {
        // A spiral from a straight into radius 100, turning left: the tangents meet on the x
        // axis, right of the chord.
        const Point end = geometry3D::spiralPoint(50, infinity, 100, 50, Point(), 0, true);
        // Follows the end tangent, inclined by 0.25, back to the x axis: 49.688 - 4.148 /
        // tan(0.25) is about 33.44.
        Points points {Point(), end, Point(), Point(end.x - end.y / std::tan(0.25), 0, 0)};
        Segment s = segment(Segment::TypeSpiral, points, 50);
        s.radius = infinity;
        s.radiusEnd = 100;

        bool ok = false;
        VERIFY_NEAR(s.pointAt(50, ok), end, 1e-12);
        QVERIFY(ok);
        // pointAt blends start, intersection and end as a quadratic Bézier curve; at half the
        // length the weights are 0.25, 0.5 and 0.25. Only tessellate follows the clothoid, so the
        // two differ between the ends.
        const Point bezier = points.start * 0.25 + points.intersection * 0.5 + end * 0.25;
        VERIFY_NEAR(s.pointAt(25, ok), bezier, 1e-12);
        // A spiral offers no tangent or normal, even at a station inside its length.
        s.tangentAt(25, ok);
        QVERIFY(!ok);
        s.normalAt(25, ok);
        QVERIFY(!ok);

        QVector<Point> list {Point(9, 9, 9)};
        s.tessellate(list, 10);
        QCOMPARE(list.size(), 11);
        QCOMPARE(list.first(), points.start);
        QCOMPARE(list.last(), end);
        VERIFY_NEAR(
            list.at(9), geometry3D::spiralPoint(45, infinity, 100, 50, Point(), 0, true), 1e-9);

        // Mirrored: the tangents meet left of the chord and the spiral turns right.
        Points mirrored {
            Point(), Point(end.x, -end.y, 0), Point(), Point(points.intersection.x, 0, 0)};
        // The copy keeps type, length and radii, and only the pointers change. No field names the
        // turning side, so tessellate must derive it from where the intersection lies.
        Segment right = s;
        right.start = &mirrored.start;
        right.end = &mirrored.end;
        right.intersection = &mirrored.intersection;
        right.tessellate(list, 10);
        const Point rightPoint = geometry3D::spiralPoint(25, infinity, 100, 50, Point(), 0, false);
        VERIFY_NEAR(list.at(5), rightPoint, 1e-9);

        // With no steps, or with a negative length as below, the result falls back to two points.
        geometry3D::tessellateSpiral(Point(), end, 50, infinity, 100, 0, true, 0, list);
        QCOMPARE(list.size(), 2);
        geometry3D::tessellateSpiral(Point(), end, -50, infinity, 100, 0, true, 4, list);
        QCOMPARE(list.size(), 2);
    }

    void tessellation()
    {
        Points points {Point(10, 0, 0), Point(0, 10, 0), Point(0, 0, 0), Point()};
        QVector<Point> list {Point(1, 1, 1)};
        segment(Segment::TypeLine, points, 10).tessellate(list, 8);
        // A line appends its two ends to what the list holds and ignores the step count. The curve
        // below replaces the contents: 9 points, not 3 + 9. An unknown type leaves the list alone.
        QCOMPARE(list, QVector<Point>({Point(1, 1, 1), Point(10, 0, 0), Point(0, 10, 0)}));
        segment(Segment::TypeCurve, points, 5 * M_PI).tessellate(list, 8);
        QCOMPARE(list.size(), 9);
        QCOMPARE(list.first(), Point(10, 0, 0));
        segment(7, points, 5).tessellate(list, 8);
        QCOMPARE(list.size(), 9);
    }

    void incompleteSegments()
    {
        Points points {Point(1, 0, 0), Point(0, 1, 0), Point(), Point()};
        // Starts true so that a failing query has to clear it.
        bool ok = true;
        QCOMPARE(segment(Segment::TypeUndefined, points, 1).pointAt(0.5, ok), Point());
        QVERIFY(!ok);
        QCOMPARE(segment(9, points, 1).normalAt(0.5, ok), Point());
        QVERIFY(!ok);

        Segment curve = segment(Segment::TypeCurve, points, 1);
        // An arc without a center must fail in its queries and add nothing when tessellated,
        // instead of following the null pointer.
        curve.center = nullptr;
        ok = true;
        QCOMPARE(curve.pointAt(0.5, ok), Point());
        QVERIFY(!ok);
        curve.tangentAt(0.5, ok);
        QVERIFY(!ok);
        QVector<Point> list {Point(5, 5, 5)};
        curve.tessellate(list, 4);
        QCOMPARE(list.size(), 1);

        const Segment empty;
        empty.pointAt(0, ok);
        QVERIFY(!ok);
        empty.tessellate(list, 4);
        QCOMPARE(list.size(), 1);
    }

    void copiesShareThePoints()
    {
        Points points {Point(0, 0, 0), Point(10, 0, 0), Point(), Point()};
        Segment s = segment(Segment::TypeLine, points, 10);
        s.text = QStringLiteral("A1");
        s.radiusMarkerMesh = 3;
        const Segment copy = s;
        QCOMPARE(copy.end, &points.end);
        QCOMPARE(copy.text, QStringLiteral("A1"));
        QCOMPARE(copy.radiusMarkerMesh, 3);
        // Moving the shared end changes the copy as well. The new end is again 10 from the start,
        // so station 10 still falls on it.
        points.end = Point(0, 10, 0);
        bool ok = false;
        QCOMPARE(copy.pointAt(10, ok), Point(0, 10, 0));
    }

    void typeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("line") << 1 << "Line";
        QTest::newRow("curve") << 2 << "Curve";
        QTest::newRow("spiral") << 3 << "Spiral";
        QTest::newRow("undefined") << 0 << "undefined";
        // Numbers outside 1 to 3 share the name of type 0, so the name alone cannot tell them
        // apart.
        QTest::newRow("unknown") << 7 << "undefined";
        QTest::newRow("negative") << -1 << "undefined";
    }

    void typeNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(Segment::typeName(type, false), name);
        // Without a translator installed the translation is the text itself.
        QCOMPARE(Segment::typeName(type, true), name);
    }
};

VELMAR_TEST(TestAlignment)
#include "tst_alignment.moc"
