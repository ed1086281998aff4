/*
 * Exercises 2D geometry on points, segments, triangles, convex rings and boxes, using small inputs
 * whose answers can be worked out by hand. Slots with a _data partner run once per row, and no
 * state is kept between them. Ring and search functions take lists of raw Point pointers, which
 * must point into a vector that outlives the call. Orientation carries meaning: areas are positive
 * counter-clockwise, and distances are positive to the left of a line. Output points differ on
 * failure: LineSegment::intersects leaves its own untouched, while intersectSegments can overwrite
 * it.
 */
#include <geometry/planetests.h>

#include "geometrytestsupport.h"

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>

using geometry2D::BoundingBox;
using geometry2D::LineSegment;
using geometry2D::Point;

Q_DECLARE_METATYPE(geometry2D::Point)

namespace {

// The list points into the caller's vector, so that vector must outlive it and must not grow or be
// reassigned meanwhile. Taking it by value would leave the pointers dangling on return.
QList<Point*> pointers(QVector<Point>& points)
{
    QList<Point*> list;
    for (Point& p : points)
        list.append(&p);
    return list;
}

} // namespace

class TestPlaneTests : public QObject
{
    Q_OBJECT

private slots:
    // cross is the strict test, where the segments pass through each other's interior; meet also
    // accepts touching. A shared end point is therefore false for the first and true for the
    // second. Where meet is false, the last column is a filler that is not compared.
    void segmentMeetings_data()
    {
        QTest::addColumn<Point>("p");
        QTest::addColumn<Point>("q");
        QTest::addColumn<Point>("e1");
        QTest::addColumn<Point>("e2");
        QTest::addColumn<bool>("cross");
        QTest::addColumn<bool>("meet");
        QTest::addColumn<Point>("at");
        QTest::newRow("proper crossing") << Point(0, 0) << Point(2, 2) << Point(0, 2) << Point(2, 0)
                                         << true << true << Point(1, 1);
        QTest::newRow("shared end point") << Point(0, 0) << Point(2, 0) << Point(2, 0)
                                          << Point(3, 1) << false << true << Point(2, 0);
        QTest::newRow("end point on the other segment")
            << Point(0, 0) << Point(2, 0) << Point(1, 0) << Point(1, 3) << false << true
            << Point(1, 0);
        // Collinear segments meet only when the other one lies within this one.
        QTest::newRow("collinear, contained") << Point(0, 0) << Point(4, 0) << Point(1, 0)
                                              << Point(3, 0) << false << true << Point(1, 0);
        QTest::newRow("collinear, overlapping") << Point(0, 0) << Point(4, 0) << Point(3, 0)
                                                << Point(5, 0) << false << false << Point();
        QTest::newRow("parallel") << Point(0, 0) << Point(4, 0) << Point(0, 1) << Point(4, 1)
                                  << false << false << Point();
        QTest::newRow("lines cross beyond the ends") << Point(0, 0) << Point(1, 1) << Point(0, 4)
                                                     << Point(4, 0) << false << false << Point();
        // The point (1, 1) lies on the other segment, yet a segment of no length neither crosses
        // nor meets it.
        QTest::newRow("no length") << Point(1, 1) << Point(1, 1) << Point(0, 2) << Point(2, 0)
                                   << false << false << Point();
    }

    void segmentMeetings()
    {
        QFETCH(Point, p);
        QFETCH(Point, q);
        QFETCH(Point, e1);
        QFETCH(Point, e2);
        QFETCH(bool, cross);
        QFETCH(bool, meet);
        QFETCH(Point, at);
        QCOMPARE(geometry2D::segmentsCross(p, q, e1, e2), cross);
        QCOMPARE(geometry2D::segmentsCross(e1, e2, p, q), cross);
        // The starting value is far from all the expected points, so a write to out on a failed
        // call would show up.
        Point out(-99, -99);
        QCOMPARE(LineSegment(p, q).intersects(LineSegment(e1, e2), out), meet);
        if (meet)
            VERIFY_NEAR(out, at, 1e-12);
        else
            QCOMPARE(out, Point(-99, -99));
    }

    void segmentAngle_data()
    {
        QTest::addColumn<Point>("direction");
        QTest::addColumn<double>("angle");
        QTest::newRow("east") << Point(1, 0) << 0.0;
        QTest::newRow("north") << Point(0, 1) << M_PI / 2;
        QTest::newRow("north-west") << Point(-1, 1) << 3 * M_PI / 4;
        QTest::newRow("west") << Point(-1, 0) << M_PI;
        QTest::newRow("south-west") << Point(-1, -1) << 5 * M_PI / 4;
        QTest::newRow("south") << Point(0, -1) << 3 * M_PI / 2;
        QTest::newRow("south-east") << Point(1, -1) << 7 * M_PI / 4;
        // The true angle is about 1e-9 short of a quarter turn, well over the 1e-12 allowed below.
        // The row passes only if a tiny x difference is treated as exactly vertical.
        QTest::newRow("nearly vertical") << Point(1e-9, 1) << M_PI / 2;
        // A segment of no length gets the same angle as south, not 0 or NaN, so the angle alone
        // can't reveal it.
        QTest::newRow("no length") << Point(0, 0) << 3 * M_PI / 2;
    }

    void segmentAngle()
    {
        QFETCH(Point, direction);
        QFETCH(double, angle);
        // Starting away from the origin makes sure that the angle comes from the difference of the
        // end points, not from their positions.
        const LineSegment segment(Point(5, -2), Point(5, -2) + direction);
        QVERIFY2(std::fabs(segment.angle() - angle) < 1e-12,
            QByteArray::number(segment.angle()).constData());
        QVERIFY(std::fabs(segment.angleDegrees() - angle * 180 / M_PI) < 1e-9);
    }

    void pointInTriangle_data()
    {
        QTest::addColumn<Point>("p");
        QTest::addColumn<double>("tol");
        QTest::addColumn<int>("inside");
        QTest::addColumn<int>("insideClockwise");
        QTest::newRow("centroid") << Point(1.0 / 3, 1.0 / 3) << 0.0 << 1 << 1;
        QTest::newRow("on an edge, no tolerance") << Point(0.5, 0) << 0.0 << 0 << 0;
        QTest::newRow("on the long edge, no tolerance") << Point(0.5, 0.5) << 0.0 << 0 << 0;
        // The doubled area against side a-b is -0.0005: the tolerance widens that side of the
        // counter-clockwise triangle only.
        QTest::newRow("just outside, within tolerance") << Point(0.3, -0.0005) << 0.001 << 1 << 0;
        QTest::newRow("outside the tolerance") << Point(0.3, -0.002) << 0.001 << 0 << 0;
        QTest::newRow("just inside, within tolerance") << Point(0.3, 0.0005) << 0.001 << 1 << 1;
        // The doubled area against side b-c is -0.0002, within the tolerance. Unlike side a-b,
        // this side accepts the point in both windings.
        QTest::newRow("just outside the long edge, within tolerance")
            << Point(0.5002, 0.5) << 0.001 << 1 << 1;
        QTest::newRow("beyond the long edge") << Point(0.6, 0.6) << 0.001 << 0 << 0;
        // The doubled areas against the three sides are -1, 3 and -1. Their product is positive,
        // so the signs have to be checked one by one.
        QTest::newRow("outside two sides") << Point(-1, -1) << 0.001 << 0 << 0;
    }

    void pointInTriangle()
    {
        QFETCH(Point, p);
        QFETCH(double, tol);
        QFETCH(int, inside);
        QFETCH(int, insideClockwise);
        const Point a(0, 0);
        const Point b(1, 0);
        const Point c(0, 1);
        QCOMPARE(geometry2D::pointInTriangle(p, a, b, c, tol), inside);
        // The mirrored point in the mirrored, clockwise triangle.
        QCOMPARE(geometry2D::pointInTriangle(Point(p.y, p.x), a, c, b, tol), insideClockwise);
    }

    void lineIntersection()
    {
        Point out;
        QVERIFY(geometry2D::intersectLines(
            Point(-1, 0), Point(1, 0), Point(0, -1), Point(0, 1), out, 1e-9));
        VERIFY_NEAR(out, Point(0, 0), 1e-15);
        // Lines are unbounded here: (3, 3) lies well past the end of the first pair of points and
        // still counts.
        QVERIFY(geometry2D::intersectLines(
            Point(0, 0), Point(1, 1), Point(3, 0), Point(3, 1), out, 1e-9));
        VERIFY_NEAR(out, Point(3, 3), 1e-12);

        QVERIFY(!geometry2D::intersectLines(
            Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1), out, 1e-9)); // parallel
        QVERIFY(!geometry2D::intersectLines(
            Point(0, 0), Point(0.001, 0), Point(0, -1), Point(0, 1), out, 0.01)); // too short

        // The lines meet at (3, 3), outside the first segment: out is written all the same.
        out = Point();
        QVERIFY(!geometry2D::intersectSegments(
            Point(0, 0), Point(1, 1), Point(3, 0), Point(3, 4), out, 1e-9));
        VERIFY_NEAR(out, Point(3, 3), 1e-12);
        // The crossing at (1.0005, 1.0005) is about 0.0007 past the end of the first segment, so
        // the tolerance of 0.001 lets it count.
        QVERIFY(geometry2D::intersectSegments(
            Point(0, 0), Point(1, 1), Point(1.0005, 0), Point(1.0005, 4), out, 0.001));
    }

    void classifyInConvexRing_data()
    {
        QTest::addColumn<Point>("p");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << Point(1, 1) << 1;
        QTest::newRow("on an edge") << Point(2, 1) << 0;
        QTest::newRow("at a corner") << Point(0, 0) << 0;
        // Collinear with the bottom edge but past its end: lying on an edge's line is not enough
        // for 0.
        QTest::newRow("on an edge's extension") << Point(3, 0) << -1;
        QTest::newRow("outside") << Point(1, 3) << -1;
    }

    void classifyInConvexRing()
    {
        QFETCH(Point, p);
        QFETCH(int, expected);
        QVector<Point> square {Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2)};
        QCOMPARE(p.classifyInConvexPolygon(pointers(square), 1e-9), expected);
        // Two points enclose no area, so even the midpoint of the edge is reported as outside, not
        // as on the boundary.
        QVector<Point> edge {Point(0, 0), Point(2, 0)};
        QCOMPARE(Point(1, 0).classifyInConvexPolygon(pointers(edge), 1e-9), -1);
    }

    // The return value is the ring's size after the call, so an unchanged size means that the
    // point was not added. The ring keeps the pointers it is given, and its order stays
    // counter-clockwise.
    void insertIntoConvexRing()
    {
        QVector<Point> points {
            Point(0, 0), Point(2, 0), Point(1, 2), Point(1, -1), Point(1, 0.5), Point(3, 1)};
        QList<Point*> ring;
        QCOMPARE(geometry2D::insertIntoConvexRing(ring, &points[0]), 1);
        QCOMPARE(geometry2D::insertIntoConvexRing(ring, &points[1]), 2);
        // Left of the two-point ring's way back: after the second point.
        QCOMPARE(geometry2D::insertIntoConvexRing(ring, &points[2]), 3);
        QCOMPARE(ring.at(2), &points[2]);
        // Below the first edge.
        QCOMPARE(geometry2D::insertIntoConvexRing(ring, &points[3]), 4);
        QCOMPARE(ring.at(1), &points[3]);
        // Inside: not added.
        QCOMPARE(geometry2D::insertIntoConvexRing(ring, &points[4]), 4);
        // (3, 1) is outside the edge from (2, 0) to (1, 2) and goes between them, at index 3. It
        // is also in line with (1, -1) and (2, 0), so (2, 0) stays as a flat corner.
        QCOMPARE(geometry2D::insertIntoConvexRing(ring, &points[5]), 5);
        QCOMPARE(ring.at(3), &points[5]);
        QCOMPARE(points[4].classifyInConvexPolygon(ring, 1e-9), 1);
    }

    void boxTestsIncludeTheirBounds()
    {
        BoundingBox box;
        box.extend(Point(0, 0));
        box.extend(Point(2, 1));
        QVERIFY(Point(2, 1).isInBox(box, 0));
        QVERIFY(!Point(2.1, 1).isInBox(box, 0));
        QVERIFY(Point(2.1, -0.1).isInBox(box, 0.1));
        // The corners are passed with the larger one first, so the function has to order the
        // coordinates itself. x is exactly 0.5 outside, which the closed bound accepts and 0.4
        // does not.
        QVERIFY(Point(-0.5, 0.5).isInSegmentBox(Point(2, 1), Point(0, 0), 0.5));
        QVERIFY(!Point(-0.5, 0.5).isInSegmentBox(Point(2, 1), Point(0, 0), 0.4));
        QCOMPARE(LineSegment(Point(2, 1), Point(0, 3)).boundingBox().maxY, 3.0);
    }

    void measures()
    {
        QCOMPARE(geometry2D::triangleArea(Point(0, 0), Point(2, 0), Point(0, 3)), 3.0);
        QCOMPARE(geometry2D::triangleArea(Point(0, 0), Point(0, 3), Point(2, 0)), -3.0);
        QCOMPARE(geometry2D::distanceToLine(Point(1, 2), Point(0, 0), Point(4, 0)), 2.0);
        QCOMPARE(geometry2D::distanceToLine(Point(1, -2), Point(0, 0), Point(4, 0)), -2.0);
        // Both line points coincide, so there is no direction to measure against and the result is
        // NaN. Comparisons such as less-than are false for it.
        QVERIFY(std::isnan(geometry2D::distanceToLine(Point(1, 2), Point(1, 1), Point(1, 1))));
        // The minimum is taken per coordinate, so the result (1, -1) is neither of the two inputs.
        QCOMPARE(geometry2D::minPoint(Point(1, 5), Point(2, -1)), Point(1, -1));
        QCOMPARE(geometry2D::maxPoint(Point(1, 5), Point(2, -1)), Point(2, 5));

        QVector<Point> points {Point(0, 0), Point(1, 0), Point(1, 0)};
        const QList<Point*> list = pointers(points);
        // Entries 1 and 2 are equal and both 0.5 away; the first match wins. With no match, or an
        // empty list, the index is -1.
        QCOMPARE(geometry2D::findPoint(list, Point(1, 0.5), 0.5), 1); // bound included
        QCOMPARE(geometry2D::findPoint(list, Point(1, 0.5), 0.4), -1);
        QCOMPARE(geometry2D::findPoint(QList<Point*>(), Point(), 1), -1);
    }
};

VELMAR_TEST(TestPlaneTests)
#include "tst_planetests.moc"
