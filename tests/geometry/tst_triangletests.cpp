/*
 * Checks distance, intersection, splitting and containment of triangles and segments, partly on
 * hand-made cases with known results and partly on random pairs measured against exact arithmetic.
 * The fixed triangles linkA, linkB and ground serve several tests, moved() shifts them, and
 * Placement turns and shifts the random ones. Most functions under test return a result and write
 * points, weights or pieces into arguments, so the tests check both, and in places fill the
 * outputs beforehand to see whether they are touched. The expected values depend on the order of
 * corners and arguments.
 */
#include <geometry/triangletests.h>

#include "geometrytestsupport.h"

#include <testSupport/testregistry.h>

#include <CGAL/Distance_3/Point_3_Triangle_3.h>
#include <CGAL/Distance_3/Triangle_3_Triangle_3.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using geometry3D::Line;
using geometry3D::Plane;
using geometry3D::Point;
using geometry3D::triangle;

Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(geometry3D::triangle)
Q_DECLARE_METATYPE(geometry3D::Plane)

namespace {

// Two triangles linked like chain links: A in the plane y = 0, B in the plane x = 1. A meets
// x = 1 for z in [0, 5/3], B meets y = 0 for z in [1, 7/3].
const triangle linkA(Point(0, 0, 0), Point(2, 0, 0), Point(1.2, 0, 2));
// The two ranges overlap for z from 1 to 5/3, so the triangles cross in a segment of length 2/3.
const triangle linkB(Point(1, -1, 1), Point(1, 1, 1), Point(1, 0.5, 3));

triangle moved(const triangle& t, const Point& by)
{
    return triangle(t.a + by, t.b + by, t.c + by);
}

// Counter-clockwise seen from above, with its long side on x + y = 4; the distance, weight,
// intersection and prism tests build on it.
const triangle ground(Point(0, 0, 0), Point(4, 0, 0), Point(0, 4, 0));

using Exact = CGAL::Exact_predicates_exact_constructions_kernel;

// The distance of two triangles from exact arithmetic on their corners: the reference.
double exactDistance(const triangle& a, const triangle& b)
{
    // Doubles convert to this kernel's numbers without loss, so no rounding enters before the
    // final conversion.
    const auto exact = [](const triangle& t) {
        return Exact::Triangle_3(Exact::Point_3(t.a.x, t.a.y, t.a.z),
            Exact::Point_3(t.b.x, t.b.y, t.b.z), Exact::Point_3(t.c.x, t.c.y, t.c.z));
    };
    // The exact value is the square of the distance; only to_double() and the root round.
    return std::sqrt(CGAL::to_double(CGAL::squared_distance(exact(a), exact(b))));
}

// A turn about a unit axis by an angle, and a shift: where a placed triangle goes.
struct Placement
{
    // Must have length 1, because operator() does not normalise it and any other length would
    // distort the triangle.
    Point axis;
    double angle = 0.0;
    // Added after the turn, which itself goes about (0, 0, 0).
    Point origin;

    Point operator()(const Point& p) const
    {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // Rodrigues' formula: the part of p along the axis stays and the rest turns. For the axis
        // (0, 0, 1) and a quarter turn, c = 0 and s = 1, so (1, 0, 0) goes to (0, 1, 0).
        return origin + p * c + axis.cross(p) * s + axis * (axis.dot(p) * (1 - c));
    }

    triangle operator()(const triangle& t) const
    {
        // Keeps the order of the corners, and with it the orientation.
        return triangle((*this)(t.a), (*this)(t.b), (*this)(t.c));
    }
};

} // namespace

class TestTriangleTests : public QObject
{
    Q_OBJECT

private slots:
    void segmentDistance_data()
    {
        QTest::addColumn<Point>("p1");
        QTest::addColumn<Point>("q1");
        QTest::addColumn<Point>("p2");
        QTest::addColumn<Point>("q2");
        QTest::addColumn<double>("squared");
        QTest::addColumn<Point>("c1");
        QTest::addColumn<Point>("c2");
        QTest::newRow("crossing") << Point(0, 0, 0) << Point(2, 0, 0) << Point(1, -1, 0)
                                  << Point(1, 1, 0) << 0.0 << Point(1, 0, 0) << Point(1, 0, 0);
        // Every point of one segment has a partner at distance 1; the pair at the two start points
        // is the one expected.
        QTest::newRow("parallel side by side")
            << Point(0, 0, 0) << Point(2, 0, 0) << Point(0, 1, 0) << Point(2, 1, 0) << 1.0
            << Point(0, 0, 0) << Point(0, 1, 0);
        // The nearest point on the first line would be x = 3, beyond its end, so it is held at x =
        // 1. The remaining offset (2, 0, 1) gives 4 + 1 = 5.
        QTest::newRow("skew, clamped at an end")
            << Point(0, 0, 0) << Point(1, 0, 0) << Point(3, -1, 1) << Point(3, 1, 1) << 5.0
            << Point(1, 0, 0) << Point(3, 0, 1);
        // Segments on one line have no common perpendicular to work from; the gap from 1 to 3
        // gives 2 squared.
        QTest::newRow("in line, apart")
            << Point(0, 0, 0) << Point(1, 0, 0) << Point(3, 0, 0) << Point(5, 0, 0) << 4.0
            << Point(1, 0, 0) << Point(3, 0, 0);
    }

    void segmentDistance()
    {
        QFETCH(Point, p1);
        QFETCH(Point, q1);
        QFETCH(Point, p2);
        QFETCH(Point, q2);
        Point c1, c2;
        // The call returns the square of the distance and fills c1 and c2, so it must come before
        // their checks.
        QTEST(geometry3D::segmentSquaredDistance(p1, q1, p2, q2, c1, c2), "squared");
        QTEST(c1, "c1");
        QTEST(c2, "c2");
    }

    void triangleDistance_data()
    {
        QTest::addColumn<triangle>("a");
        QTest::addColumn<triangle>("b");
        QTest::addColumn<double>("distance");
        QTest::addColumn<Point>("onA");
        QTest::addColumn<Point>("onB");
        // Its corners all lie within ground when seen from above, since their x + y is 2 or 3 and
        // the long side runs at 4.
        const triangle small(Point(1, 1, 0), Point(2, 1, 0), Point(1, 2, 0));
        const triangle reversedGround(ground.a, ground.c, ground.b);
        // Equal distances do not replace the first corner.
        QTest::newRow("over a counter-clockwise triangle")
            << moved(small, Point(0, 0, 2)) << ground << 2.0 << Point(1, 1, 2) << Point(1, 1, 0);
        QTest::newRow("over a clockwise triangle") << moved(small, Point(0, 0, 2)) << reversedGround
                                                   << 2.0 << Point(1, 1, 2) << Point(1, 1, 0);
        // Here the corners of the upper triangle lie beyond the lower one, so the nearest pair has
        // to come from a corner of the second triangle and its foot on the first.
        QTest::newRow("under a larger triangle")
            << moved(ground, Point(0, 0, 2)) << small << 2.0 << Point(1, 1, 2) << Point(1, 1, 0);
        // Seen from above the two are apart, so corners meet corners: the offset (2, 0, 1) has
        // length sqrt(5).
        QTest::newRow("beside, nearest corners")
            << triangle(Point(6, 0, 1), Point(7, 0, 1), Point(6, 1, 1)) << ground << std::sqrt(5.0)
            << Point(6, 0, 1) << Point(4, 0, 0);
        // Distance 0 from a real crossing. Of the whole common segment, the end on linkA's edge
        // c-a is the point expected.
        QTest::newRow("linked") << linkA << linkB << 0.0 << Point(1, 0, 5.0 / 3)
                                << Point(1, 0, 5.0 / 3);
        // A normal that float cannot hold: the corner's distance to the plane stays exact.
        const triangle tilted(Point(0, 0, 0), Point(3, 0, 1), Point(0, 3, 2));
        // The sides (3, 0, 1) and (0, 3, 2) have the cross product (-3, -6, 9), along (-1, -2, 3),
        // whose length is sqrt(14).
        const Point unit = Point(-1, -2, 3) * (1.0 / std::sqrt(14.0));
        // Stands 2.5 above (1, 1, 1), the centroid of tilted. The other two corners are 3.5 away
        // from the plane, so this corner alone is nearest.
        const Point corner = Point(1, 1, 1) + unit * 2.5;
        QTest::newRow("over a tilted triangle")
            << triangle(corner, corner + unit, corner + unit + Point(0.3, 0, 0.1)) << tilted << 2.5
            << corner << Point(1, 1, 1);
    }

    void triangleDistance()
    {
        QFETCH(triangle, a);
        QFETCH(triangle, b);
        QFETCH(double, distance);
        QFETCH(Point, onA);
        QFETCH(Point, onB);
        Point gotA, gotB;
        const double got = geometry3D::triangleDistance(a.a, a.b, a.c, b.a, b.b, b.c, gotA, gotB);
        // 17 significant digits identify a double uniquely, so the message shows even a tiny
        // deviation.
        QVERIFY2(std::fabs(got - distance) < 1e-9, QByteArray::number(got, 'g', 17).constData());
        VERIFY_NEAR(gotA, onA, 1e-6);
        VERIFY_NEAR(gotB, onB, 1e-6);
    }

    // Triangles side by side in one plane, nearly in one plane, overlapping and crossing, turned
    // about the vertical and about tilted axes, near the origin and at coordinates of a survey
    // grid: the distance that exact arithmetic gives, and closest points that far apart.
    void distanceOverTurnedPlacements_data()
    {
        QTest::addColumn<bool>("tilted");
        QTest::addColumn<Point>("site");
        // A fixed seed for each row makes a failing pair come up again on the next run.
        QTest::addColumn<quint32>("seed");
        const Point origin(0, 0, 0);
        const Point surveyed(3512345.5, 5623456.25, 312.5);
        QTest::newRow("about the vertical, near the origin") << false << origin << 1u;
        QTest::newRow("about tilted axes, near the origin") << true << origin << 2u;
        QTest::newRow("about the vertical, surveyed") << false << surveyed << 3u;
        QTest::newRow("about tilted axes, surveyed") << true << surveyed << 4u;
    }

    void distanceOverTurnedPlacements()
    {
        QFETCH(bool, tilted);
        QFETCH(Point, site);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // Uniform from low up to, but not including, high, as generateDouble() stays below 1.
        const auto within = [&random](double low, double high) {
            return low + random.generateDouble() * (high - low);
        };
        // Neighbouring doubles near 5.6 million are about 1e-9 apart, so coordinates there cannot
        // support the tolerance used near the origin.
        const double tol = site.length() > 0 ? 1e-8 : 1e-11;
        int touching = 0;
        for (int k = 0; k < 800; ++k) {
            Placement place;
            place.angle = within(0, 2 * M_PI);
            // The z part is at least 0.2, so the vector cannot have length zero when it is
            // normalised.
            place.axis = tilted ? Point(within(-1, 1), within(-1, 1), within(0.2, 1)).normalized()
                                : Point(0, 0, 1);
            place.origin = site + Point(within(-20, 20), within(-20, 20), within(-3, 3));
            // In the plane y = 0 (a wall's face), A left of x = 1 and B a gap to its right: in
            // the same plane, a little off it or tilted out of it, overlapping A or standing
            // through it; or halves of two rectangles side by side with their edges in line.
            const double gap = std::exp(within(std::log(0.001), std::log(0.5)));
            // k % 8 runs from 0 to 7, and 5, 6 and 7 all become kind 5: of 800 pairs, 300 are
            // rectangle halves and each other kind gets 100.
            const int kind = std::min(k % 8, 5);
            const double lift = kind == 1 ? within(-1e-3, 1e-3) : 0.0;
            const double slope = kind == 2 ? within(-1e-4, 1e-4) : 0.0;
            // Negative for kinds 3 and 4, which moves B's left corner to x between 0.2 and 0.7,
            // left of A's corner at x = 1. The other kinds stay at least 0.001 apart.
            const double shift = kind == 3 || kind == 4 ? -within(0.3, 0.8) : gap;
            // Takes B's own coordinates, x from its left corner and y as the height, and puts the
            // distance from the plane y = 0 into the middle component.
            const auto right = [&](double x, double y) {
                // For kind 4 this is -1 at x = 0 and up to 1 at x = 1, so B passes through the
                // plane y = 0 at x = 0.5.
                const double off = kind == 4 ? (x - 0.5) * 2 : lift + slope * x;
                return Point(1 + shift + x, off, y);
            };
            triangle a(Point(within(0, 0.5), 0, within(-1, 0)), Point(1, 0, within(-1, 1)),
                Point(within(0, 0.5), 0, within(0, 1)));
            triangle b(right(0, within(-1, 1)), right(within(0.5, 1), within(-1, 0)),
                right(within(0.5, 1), within(0, 1)));
            if (kind == 5) {
                const double height = within(0.5, 3);
                const double width = within(0.2, 2);
                // Both halves share the diagonal from bottom left to top right; the lower one has
                // the upright edge at to, the upper one at from.
                const auto half = [height](double from, double to, bool lower) {
                    return lower
                        ? triangle(Point(from, 0, 0), Point(to, 0, 0), Point(to, 0, height))
                        : triangle(Point(from, 0, 0), Point(to, 0, height), Point(from, 0, height));
                };
                // k % 8 = 5 pairs two lower halves, 6 two upper ones, and 7 a lower A with an
                // upper B, whose full upright edges then face each other across the gap.
                a = half(1 - within(0.2, 2), 1, k % 2 == 0);
                b = half(1 + gap, 1 + gap + width, (k / 2) % 2 == 0);
            }
            const triangle placedA = place(a);
            const triangle placedB = place(b);
            // Taken from the placed corners, so that the rounding done by the placement is in both
            // results and does not count as an error.
            const double reference = exactDistance(placedA, placedB);
            // The distance must not depend on which triangle is passed first, though the two may
            // take different paths through the code.
            for (const bool swapped : {false, true}) {
                const triangle& first = swapped ? placedB : placedA;
                const triangle& second = swapped ? placedA : placedB;
                Point onA, onB;
                const double got = geometry3D::triangleDistance(
                    first.a, first.b, first.c, second.a, second.b, second.c, onA, onB);
                QVERIFY2(std::fabs(got - reference) <= tol,
                    qPrintable(QStringLiteral("pair %1: %2 against %3")
                                   .arg(k)
                                   .arg(got, 0, 'g', 17)
                                   .arg(reference, 0, 'g', 17)));
                // The points must belong to the distance returned, not merely lie somewhere on the
                // triangles.
                QVERIFY(std::fabs(onA.distance(onB) - got) <= tol);
            }
            // Only kinds 3 and 4, 200 pairs in all, can get here; the others keep their sideways
            // gap, which the placement does not change.
            touching += reference < 1e-9 ? 1 : 0;
        }
        // Makes sure the random pairs really include enough touching ones; otherwise the
        // zero-distance case could go untested unnoticed.
        QVERIFY(touching > 50);
    }

    void barycentricWeights_data()
    {
        QTest::addColumn<Point>("p");
        QTest::addColumn<double>("wa");
        QTest::addColumn<double>("wb");
        QTest::addColumn<double>("wc");
        QTest::newRow("corner a") << Point(0, 0, 0) << 1.0 << 0.0 << 0.0;
        QTest::newRow("corner b") << Point(4, 0, 0) << 0.0 << 1.0 << 0.0;
        // Half of corner b plus half of corner c: (2, 0, 0) + (0, 2, 0).
        QTest::newRow("middle of b-c") << Point(2, 2, 0) << 0.0 << 0.5 << 0.5;
        // Weights are not clamped: -1 * (4, 0, 0) + 0.5 * (0, 4, 0) = (-4, 2, 0), and a gets the
        // remaining 1.5 so that the sum is 1.
        QTest::newRow("outside") << Point(-4, 2, 0) << 1.5 << -1.0 << 0.5;
    }

    void barycentricWeights()
    {
        QFETCH(Point, p);
        // None of the rows expects -9, so a weight that was never written shows up.
        double wa = -9, wb = -9, wc = -9;
        // The weights come out in the order b, c, a, unlike the corners passed in.
        geometry3D::barycentric(p, ground.a, ground.b, ground.c, wb, wc, wa);
        QTEST(wa, "wa");
        QTEST(wb, "wb");
        QTEST(wc, "wc");
    }

    void linkedTrianglesIntersect()
    {
        Line line;
        QVERIFY(geometry3D::intersectTriangles(linkA, linkB, line, 0.01, false));
        // From B's bottom edge to A's edge c-a.
        VERIFY_NEAR(line.p1, Point(1, 0, 1), 1e-9);
        VERIFY_NEAR(line.p2, Point(1, 0, 5.0 / 3), 1e-6);
        Line swapped;
        QVERIFY(geometry3D::intersectTriangles(linkB, linkA, swapped, 0.01, false));
        // With the arguments swapped only the length is checked, so the segment may run either
        // way.
        QVERIFY(std::fabs(swapped.length() - 2.0 / 3) < 1e-6);
    }

    void trianglesApart_data()
    {
        QTest::addColumn<triangle>("a");
        QTest::addColumn<triangle>("b");
        QTest::addColumn<bool>("coplanarTest");
        QTest::addColumn<bool>("intersect");
        // Shares with ground the area where x and y are at least 1 and x + y is at most 4; the
        // reversed copy covers the same area with its normal pointing down.
        const triangle overlapping(Point(1, 1, 0), Point(5, 1, 0), Point(1, 5, 0));
        const triangle overlappingReversed(overlapping.a, overlapping.c, overlapping.b);
        QTest::newRow("parallel, 1 apart")
            << ground << moved(ground, Point(0, 0, 1)) << true << false;
        // Both still cross the common line x = 1, y = 0, but linkA for z up to 5/3 and the moved
        // linkB only from z = 4.
        QTest::newRow("crossing lines apart")
            << linkA << moved(linkB, Point(0, 0, 3)) << false << false;
        // Triangles in one plane count as intersecting only if the test is asked for and their
        // normals agree, as this row and the next two show.
        QTest::newRow("coplanar, overlapping") << ground << overlapping << true << true;
        QTest::newRow("coplanar without the test") << ground << overlapping << false << false;
        QTest::newRow("coplanar, facing apart") << ground << overlappingReversed << true << false;
        QTest::newRow("coplanar, beside")
            << ground << moved(overlapping, Point(10, 0, 0)) << true << false;
    }

    void trianglesApart()
    {
        QFETCH(triangle, a);
        QFETCH(triangle, b);
        QFETCH(bool, coplanarTest);
        QFETCH(bool, intersect);
        // Recognisable values, to show whether the call writes to the line.
        const Line untouched(Point(7, 7, 7), Point(8, 8, 8));
        Line line = untouched;
        QCOMPARE(geometry3D::intersectTriangles(a, b, line, 0.01, coplanarTest), intersect);
        // Holds for the coplanar overlap as well: it returns true, yet there is no single segment
        // to report.
        QCOMPARE(line.p1, untouched.p1);
        QCOMPARE(line.p2, untouched.p2);
    }

    void split_data()
    {
        QTest::addColumn<Plane>("plane");
        QTest::addColumn<int>("count");
        const double r2 = std::sqrt(2.0), r5 = std::sqrt(5.0);
        // x = 1 cuts off one corner as a triangle and leaves a quadrilateral, which is split in
        // two: three pieces.
        QTest::newRow("edges 0 and 1") << Plane(Point(1, 0, 0), 1.0) << 3;
        QTest::newRow("edges 0 and 2") << Plane(Point(1, 1, 0), 1 / r2) << 3;
        QTest::newRow("edges 1 and 2") << Plane(Point(0, 1, 0), 1.0) << 3;
        // The second argument is the distance for a normal of length 1: (2, 1, 0) with 2 / sqrt(5)
        // is the plane 2x + y = 2, through (1, 0, 0) and corner 2. A cut through a corner leaves
        // two triangles.
        QTest::newRow("edge 0 and corner 2") << Plane(Point(2, 1, 0), 2 / r5) << 2;
        QTest::newRow("edge 1 and corner 0") << Plane(Point(1, -1, 0), 0.0) << 2;
        QTest::newRow("edge 2 and corner 1") << Plane(Point(1, 2, 0), 2 / r5) << 2;
        // The plane only runs along a side, so the whole triangle lies on one side of it and there
        // is nothing to split.
        QTest::newRow("along edge 2") << Plane(Point(1, 0, 0), 0.0) << 0;
        QTest::newRow("only a corner") << Plane(Point(1, 1, 0), 4 / r2) << 0;
        QTest::newRow("missing") << Plane(Point(1, 0, 0), 5.0) << 0;
        QTest::newRow("in the triangle's plane") << Plane(Point(0, 0, 1), 0.0) << 0;
    }

    void split()
    {
        QFETCH(Plane, plane);
        QFETCH(int, count);
        const triangle t(Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0));
        // Filled beforehand on purpose: the expected sizes only come out if the call drops the old
        // contents, also when it finds no cut.
        QVector<triangle> pieces {t};
        QCOMPARE(geometry3D::splitTriangleByPlane(t, plane, pieces, 1e-9), count > 0);
        QCOMPARE(pieces.size(), count);
        if (count == 0)
            return;
        double area = 0;
        for (const triangle& piece : pieces) {
            // Every piece keeps the winding and lies on one side of the plane.
            QVERIFY(piece.normal().z > 0.999f);
            // A cut through a corner must not leave slivers without area.
            QVERIFY(piece.area() > 1e-9);
            const int side = plane.classifyTriangle(piece, false, 1e-9);
            QVERIFY(side != Plane::Crossing);
            area += piece.area();
        }
        // A piece lost or covered twice would change the sum, which has to stay 2.
        QVERIFY(std::fabs(area - t.area()) < 1e-12);
    }

    void splitPiecesInOrder()
    {
        const triangle t(Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0));
        QVector<triangle> pieces;
        QVERIFY(geometry3D::splitTriangleByPlane(t, Plane(Point(1, 0, 0), 1.0), pieces, 1e-9));
        // Where x = 1 cuts edge 0 and edge 1; the checks below fix the order of the pieces and the
        // place of these points in them.
        const Point c0(1, 0, 0), c1(1, 1, 0);
        QCOMPARE(pieces.size(), 3);
        QCOMPARE(pieces.at(0).b, t.c);
        QCOMPARE(pieces.at(1).a, c0);
        QCOMPARE(pieces.at(1).b, c1);
        QCOMPARE(pieces.at(2).c, c1);
    }

    void prismAndSegmentBox_data()
    {
        QTest::addColumn<Point>("p");
        QTest::addColumn<double>("tol");
        QTest::addColumn<bool>("inside");
        // The prism goes on without end along the triangle's normal, so the height of 50 does not
        // matter.
        QTest::newRow("high above the inside") << Point(1, 1, 50) << 0.0 << true;
        QTest::newRow("on an edge") << Point(2, 0, 0) << 0.0 << true;
        QTest::newRow("just outside") << Point(2, -0.01, 0) << 0.0 << false;
        QTest::newRow("just outside, within tol") << Point(2, -0.01, 0) << 0.02 << true;
        // A tol of -1 taken literally would move the sides in by 1 and shut this point out; held
        // at -0.0001 it stays inside, being 0.0005 from the side y = 0.
        QTest::newRow("negative tol shrinks at most 0.0001") << Point(2, 0.0005, 0) << -1.0 << true;
        QTest::newRow("inside by less than the shrink") << Point(2, 0.00005, 0) << -1.0 << false;
    }

    void prismAndSegmentBox()
    {
        QFETCH(Point, p);
        QFETCH(double, tol);
        QFETCH(bool, inside);
        QCOMPARE(geometry3D::isInTrianglePrism(p, ground, tol), inside);
    }

    void segmentBox()
    {
        const Point q0(2, 0, 1), q1(0, 2, 1);
        QVERIFY(geometry3D::isInSegmentBox(Point(1, 1, 1), q0, q1, 0));
        QVERIFY(geometry3D::isInSegmentBox(Point(0, 2, 1), q0, q1, 0));
        // Both ends have z = 1, so the point is off by 0.1: too far for a tol of 0.05, while
        // exactly 0.1 in the next check still counts as inside.
        QVERIFY(!geometry3D::isInSegmentBox(Point(1, 1, 1.1), q0, q1, 0.05));
        QVERIFY(geometry3D::isInSegmentBox(Point(1, 1, 1.1), q0, q1, 0.1));
    }
};

VELMAR_TEST(TestTriangleTests)
#include "tst_triangletests.moc"
