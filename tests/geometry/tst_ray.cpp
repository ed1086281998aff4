/*
 * Checks the intersection, overlap and nearest-point routines for rays, planes and boxes against
 * small cases that can be worked out by hand. Most tests are pairs in which a data function fills
 * a table and the test of the same name runs once per row. Besides the returned answer, the tests
 * pin down what happens to the out-parameters on a miss, by filling them beforehand with a value
 * no correct result would have. Some table entries are markers instead of results: NaN stands for
 * an untouched output and a negative ratio for one known only as a range.
 */
#include <geometry/boundingbox.h>
#include <geometry/obb.h>
#include <geometry/plane.h>
#include <geometry/ray.h>

#include "geometrytestsupport.h"

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <limits>

using geometry3D::BoundingBox;
using geometry3D::OBB;
using geometry3D::Plane;
using geometry3D::Point;
using geometry3D::Ray;
using geometry3D::RayExtended;

// The test tables keep their values by meta type, so a type used as a column has to be declared to
// Qt. The macro specialises a Qt template and therefore has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(geometry3D::OBB)
Q_DECLARE_METATYPE(geometry3D::BoundingBox)

namespace {

// A box of the given centre and edges.
OBB boxAround(const Point& centre, const Point& e0, const Point& e1, const Point& e2)
{
    OBB box;
    // A box is stored by a corner and three edges, so the centre is moved back by half of each
    // edge. A unit cube centred on (0.5, 0, 0) gets its origin at (0, -0.5, -0.5).
    const Point origin = centre - (e0 + e1 + e2) * 0.5;
    box.setOrigin(origin.x, origin.y, origin.z);
    // The edges are passed at full length, not as unit directions. A zero edge is allowed and
    // gives a flat box or a line, which the overlap rows rely on.
    box.setAxis(0, e0);
    box.setAxis(1, e1);
    box.setAxis(2, e2);
    return box;
}

OBB cube(const Point& centre, double side)
{
    return boxAround(centre, Point(side, 0, 0), Point(0, side, 0), Point(0, 0, side));
}

} // namespace

class TestRay : public QObject
{
    Q_OBJECT

private slots:
    // The triangle has its corners at (0, 0, 0), (1, 0, 0) and (0, 1, 0). t counts lengths of the
    // direction vector, while u and v are the weights of the second and third corner, so in this
    // triangle they equal the x and y of the hit.
    void rayTriangle_data()
    {
        QTest::addColumn<Point>("origin");
        QTest::addColumn<Point>("direction");
        QTest::addColumn<bool>("hit");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("v");
        // Marks an output that the routine must leave unwritten in that row.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("from above")
            << Point(0.25, 0.25, 1) << Point(0, 0, -1) << true << 1.0 << 0.25 << 0.25;
        // The plane is met at t = -1, so this is a miss although all three outputs are written.
        // Callers have to go by the returned bool, not by the outputs.
        QTest::newRow("triangle behind the origin")
            << Point(0.25, 0.25, -1) << Point(0, 0, -1) << false << -1.0 << 0.25 << 0.25;
        // The direction has length 2 and the plane is 1 away, hence t = 0.5. The side from which
        // the ray arrives does not matter.
        QTest::newRow("back face counts")
            << Point(0.25, 0.25, -1) << Point(0, 0, 2) << true << 0.5 << 0.25 << 0.25;
        QTest::newRow("through corner b")
            << Point(1, 0, 1) << Point(0, 0, -1) << true << 1.0 << 1.0 << 0.0;
        // Here u + v is exactly 1, the limit that still counts as inside.
        QTest::newRow("through the middle of edge b-c")
            << Point(0.5, 0.5, 1) << Point(0, 0, -1) << true << 1.0 << 0.5 << 0.5;
        // A hit at t = 0 counts, so a ray leaving from a surface reports that surface.
        QTest::newRow("origin on the triangle")
            << Point(0.5, 0.25, 0) << Point(0, 0, 1) << true << 0.0 << 0.5 << 0.25;
        // u + v = 1.25 lies outside. Both weights are already written by then, but t is not.
        QTest::newRow("beyond edge b-c")
            << Point(0.75, 0.5, 1) << Point(0, 0, -1) << false << nan << 0.75 << 0.5;
        // A ray parallel to the plane is a miss even when it runs across the triangle, and none of
        // the outputs is touched.
        QTest::newRow("in the triangle's plane")
            << Point(-1, 0.25, 0) << Point(1, 0, 0) << false << nan << nan << nan;
    }

    void rayTriangle()
    {
        QFETCH(Point, origin);
        QFETCH(Point, direction);
        QFETCH(bool, hit);
        QFETCH(double, t);
        QFETCH(double, u);
        QFETCH(double, v);
        const Point a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        double gotT = nan, gotU = nan, gotV = nan;
        QCOMPARE(
            geometry3D::intersectRayTriangle(origin, direction, a, b, c, gotT, gotU, gotV, 1e-5),
            hit);
        // Out-parameters are written as far as the test got; NaN rows expect them untouched.
        QVERIFY(std::isnan(t) ? std::isnan(gotT) : gotT == t);
        // Exact comparison works because the coordinates and results in the table are sums of
        // powers of two, which a double holds without rounding.
        QVERIFY(std::isnan(u) ? std::isnan(gotU) : gotU == u);
        QVERIFY(std::isnan(v) ? std::isnan(gotV) : gotV == v);

        // The same triangle as nine numbers in a row, x, y, z for each corner. Only the answer is
        // compared for this form, so its outputs can start at 0.
        const double corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        double rt = 0, ru = 0, rv = 0;
        QCOMPARE(Ray(origin, direction).intersectTriangle(corners, rt, ru, rv, 1e-5), hit);
    }

    void pointAt()
    {
        // The direction is kept at its given length, so the parameter 1.5 moves 1.5 * 2 = 3 along
        // y, from 2 to 5. A negative parameter stays at the origin, since a ray has no part behind
        // it.
        const Ray ray(Point(1, 2, 3), Point(0, 2, 0));
        QCOMPARE(ray.pointAt(1.5), Point(1, 5, 3));
        QCOMPARE(ray.pointAt(0), Point(1, 2, 3));
        QCOMPARE(ray.pointAt(-2), Point(1, 2, 3));
        QCOMPARE(ray.direction(), Point(0, 2, 0));
    }

    void inverseDirection()
    {
        // The sign of a zero component has to survive: dividing by -0.0 gives minus infinity and
        // by 0.0 plus infinity.
        RayExtended extended(Point(), Point(2, -0.0, 0.0));
        QCOMPARE(extended.inverseDirection[0], 0.5);
        QCOMPARE(extended.inverseDirection[1], -std::numeric_limits<double>::infinity());
        QCOMPARE(extended.inverseDirection[2], std::numeric_limits<double>::infinity());
        // Through the base class, as callers hold rays.
        Ray& ray = extended;
        // A change made through the base class has to refresh the stored reciprocals too.
        // Otherwise the 0.5 and the infinity from the old direction would remain next to the new
        // one.
        ray.setDirection(Point(-4, 1, 0.5));
        QCOMPARE(ray.direction(), Point(-4, 1, 0.5));
        QCOMPARE(extended.inverseDirection[0], -0.25);
        QCOMPARE(extended.inverseDirection[2], 2.0);
    }

    void segmentPlane_data()
    {
        QTest::addColumn<Point>("a");
        QTest::addColumn<Point>("b");
        QTest::addColumn<double>("tol");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<Point>("crossing");
        // The plane z = 1.
        QTest::newRow("crossing") << Point(0, 0, 0) << Point(0, 4, 2) << 0.0 << true
                                  << Point(0, 2, 1);
        QTest::newRow("ending on the plane")
            << Point(0, 0, 0) << Point(1, 0, 1) << 0.0 << true << Point(1, 0, 1);
        // The segment ends at about z = 0.952, which puts the plane at 1.05 times its length. A
        // tol of 0.1 lets that count and 0.01 does not. The reported point lies on the plane, not
        // at the segment's end.
        QTest::newRow("5 % short, tol 0.1")
            << Point(0, 0, 0) << Point(0, 0, 1 / 1.05) << 0.1 << true << Point(0, 0, 1);
        QTest::newRow("5 % short, tol 0.01")
            << Point(0, 0, 0) << Point(0, 0, 1 / 1.05) << 0.01 << false << Point();
        // The plane lies one full segment length before the start, more than the tol of 0.5 could
        // bridge.
        QTest::newRow("before the start")
            << Point(0, 0, 2) << Point(0, 0, 3) << 0.5 << false << Point();
        // This segment lies in the plane itself, yet it has no single crossing point and counts as
        // a miss at any of its points.
        QTest::newRow("parallel") << Point(0, 0, 1) << Point(5, 0, 1) << 1.0 << false << Point();
    }

    void segmentPlane()
    {
        QFETCH(Point, a);
        QFETCH(Point, b);
        QFETCH(double, tol);
        QFETCH(bool, cut);
        // A plane is given by its normal and its distance from the origin along that normal, so
        // this is z = 1.
        const Plane plane(Point(0, 0, 1), 1.0);
        // No row has its crossing at (7, 7, 7), so finding this value again after a miss proves
        // that the output was left alone.
        Point out(7, 7, 7);
        QCOMPARE(plane.intersectSegment(a, b, out, tol), cut);
        QFETCH(Point, crossing);
        if (cut)
            VERIFY_NEAR(out, crossing, 1e-12);
        else
            QCOMPARE(out, Point(7, 7, 7));
    }

    void linePlane_data()
    {
        QTest::addColumn<Point>("a");
        QTest::addColumn<Point>("b");
        QTest::addColumn<Point>("normal");
        QTest::addColumn<double>("tol");
        QTest::addColumn<bool>("found");
        QTest::addColumn<Point>("crossing");
        // Planes through (0, 0, 2).
        QTest::newRow("line beyond its points")
            << Point(1, 1, 5) << Point(1, 1, 4) << Point(0, 0, 1) << 1e-6 << true << Point(1, 1, 2);
        // The normal is neither of unit length nor turned towards the points, and the crossing has
        // to come out the same.
        QTest::newRow("oblique") << Point(0, 0, 0) << Point(1, 0, 1) << Point(0, 0, -3) << 1e-6
                                 << true << Point(2, 0, 2);
        QTest::newRow("parallel") << Point(0, 0, 0) << Point(1, 0, 0) << Point(0, 0, 1) << 1e-6
                                  << false << Point();
        // Points closer together than tol do not define a direction, so the line is refused
        // although it would meet the plane.
        QTest::newRow("points within tol")
            << Point(0, 0, 0) << Point(0, 0, 0.001) << Point(0, 0, 1) << 0.01 << false << Point();
        // With tol 0 the equal points here and the zero normal below still have to be refused, so
        // a plain "less than tol" check on a length would not be enough.
        QTest::newRow("equal points, tol 0")
            << Point(1, 1, 1) << Point(1, 1, 1) << Point(0, 0, 1) << 0.0 << false << Point();
        QTest::newRow("zero normal, tol 0")
            << Point(0, 0, 0) << Point(0, 0, 1) << Point() << 0.0 << false << Point();
    }

    void linePlane()
    {
        QFETCH(Point, a);
        QFETCH(Point, b);
        QFETCH(Point, normal);
        QFETCH(double, tol);
        QFETCH(bool, found);
        QFETCH(Point, crossing);
        const Point planePoint(0, 0, 2);
        Point out(7, 7, 7);
        QCOMPARE(geometry3D::intersectLinePlane(planePoint, normal, a, b, out, tol), found);
        // The line is the same whichever point comes first, so swapping them must change neither
        // the answer nor the crossing.
        Point reversed(7, 7, 7);
        QCOMPARE(geometry3D::intersectLinePlane(planePoint, normal, b, a, reversed, tol), found);
        if (found) {
            VERIFY_NEAR(out, crossing, 1e-12);
            QCOMPARE(reversed, out);
        } else {
            QCOMPARE(out, Point(7, 7, 7));
        }
    }

    void planeBox_data()
    {
        QTest::addColumn<Point>("normal");
        QTest::addColumn<double>("d");
        QTest::addColumn<BoundingBox>("box");
        QTest::addColumn<bool>("cuts");
        const BoundingBox unit(0, 1, 0, 1, 0, 1);
        QTest::newRow("through the middle") << Point(0, 0, 1) << 0.5 << unit << true;
        // Touching is not cutting: the box needs parts on both sides of the plane. The flat box
        // below fails for the same reason, having no extent across the plane.
        QTest::newRow("only meeting the top face") << Point(0, 0, 1) << 1.0 << unit << false;
        // A reversed normal with a negative distance: -z = -3 is the plane z = 3.
        QTest::newRow("above") << Point(0, 0, -1) << -3.0 << unit << false;
        // The distance is measured along the unit normal, although (1, 1, 1) is passed in. The far
        // corner then lies at 3 / sqrt(3), about 1.732, so 3.1 / sqrt(3) passes beyond it and 2.9
        // / sqrt(3) cuts the corner off.
        QTest::newRow("oblique beyond the far corner")
            << Point(1, 1, 1) << 3.1 / std::sqrt(3.0) << unit << false;
        QTest::newRow("oblique near that corner")
            << Point(1, 1, 1) << 2.9 / std::sqrt(3.0) << unit << true;
        QTest::newRow("flat box lying in the plane")
            << Point(0, 0, 1) << 0.0 << BoundingBox(0, 1, 0, 1, 0, 0) << false;
        QTest::newRow("empty box") << Point(0, 0, 1) << 0.0 << BoundingBox() << false;
    }

    void planeBox()
    {
        QFETCH(Point, normal);
        QFETCH(double, d);
        QFETCH(BoundingBox, box);
        QFETCH(bool, cuts);
        QCOMPARE(Plane(normal, d).intersectsBox(box), cuts);
    }

    void boxOverlap_data()
    {
        QTest::addColumn<OBB>("a");
        QTest::addColumn<OBB>("b");
        QTest::addColumn<bool>("faceAxesOnly");
        QTest::addColumn<bool>("overlap");
        QTest::addColumn<double>("ratio");
        const OBB unit = cube(Point(0, 0, 0), 1);
        // Edges such as (r, r, 0) have length 1, since r * r + r * r = 1. Half the diagonal of
        // such a turned unit square is also r, about 0.707.
        const double r = std::sqrt(0.5);
        // A turned 45 degrees about z pokes a vertical edge towards +x; B turned 45 degrees
        // about y pokes an edge along y towards -x. Apart along x only, which is the
        // edge-pair axis of those two edges.
        const OBB aboutZ
            = boxAround(Point(0, 0, 0), Point(r, r, 0), Point(-r, r, 0), Point(0, 0, 1));
        const OBB aboutY
            = boxAround(Point(1.5, 0, 0), Point(r, 0, -r), Point(0, 1, 0), Point(r, 0, r));
        QTest::newRow("inside") << cube(Point(0.2, 0, -0.1), 2) << unit << false << true << 1.0;
        QTest::newRow("half overlap") << unit << cube(Point(0.5, 0, 0), 1) << false << true << 0.5;
        QTest::newRow("sharing a face") << unit << cube(Point(1, 0, 0), 1) << false << true << 0.0;
        QTest::newRow("apart along a face axis")
            << unit << cube(Point(0, 0, 1.01), 1) << false << false << 0.0;
        // Along x the first box ends at 0.707 and the second starts at 1.5 - 0.707 = 0.793. The
        // face axes all show an overlap, so the ratio still comes out between 0 and 1 although the
        // answer is false. The -1 stands for that range.
        QTest::newRow("apart along an edge-pair axis")
            << aboutZ << aboutY << false << false << -1.0;
        // Without the edge-pair axes the same two boxes count as overlapping, so this mode can
        // report an overlap where there is none.
        QTest::newRow("edge-pair axes skipped") << aboutZ << aboutY << true << true << -1.0;
        // A box with zero edges has no thickness to divide an overlap by. The rows expect a full
        // ratio of 1 when such a box lies wholly within the other.
        const OBB flat = boxAround(Point(0, 0, 0), Point(r, r, 0), Point(-r, r, 0), Point(0, 0, 0));
        const OBB line = boxAround(Point(0, 0, 0), Point(1, 0, 0), Point(0, 0, 0), Point(0, 0, 0));
        QTest::newRow("flat box with itself") << flat << flat << false << true << 1.0;
        QTest::newRow("line with itself") << line << line << false << true << 1.0;
        QTest::newRow("flat box inside a cube") << cube(Point(0, 0, 0), 2) << flat << false << true
                                                << 1.0;
        // The flat box lies at z = 0.6 and the cube ends at 0.5, so the missing thickness must not
        // hide the gap.
        QTest::newRow("flat box above a cube")
            << unit << boxAround(Point(0, 0, 0.6), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 0))
            << false << false << 0.0;
    }

    void boxOverlap()
    {
        QFETCH(OBB, a);
        QFETCH(OBB, b);
        QFETCH(bool, faceAxesOnly);
        QFETCH(bool, overlap);
        QFETCH(double, ratio);
        // Below any valid ratio, so an output left unwritten fails both branches that follow.
        double got = -7;
        QCOMPARE(OBB::overlaps(a, b, got, faceAxesOnly, 1e-6), overlap);
        if (ratio >= 0)
            QVERIFY2(std::fabs(got - ratio) < 1e-5, QByteArray::number(got).constData());
        else
            QVERIFY(got > 0 && got < 1);
        // The answer has to be the same in either order. The ratio is not compared for the swapped
        // call.
        double swapped = -7;
        QCOMPARE(OBB::overlaps(b, a, swapped, faceAxesOnly, 1e-6), overlap);
    }

    void closestPointsToSegment_data()
    {
        QTest::addColumn<Point>("s0");
        QTest::addColumn<Point>("s1");
        QTest::addColumn<double>("t");
        QTest::addColumn<Point>("onRay");
        QTest::addColumn<Point>("onSegment");
        // The ray from (0, 0, 0) along (2, 0, 0).
        QTest::newRow("skew, across")
            << Point(4, -1, 1) << Point(4, 1, 1) << 2.0 << Point(4, 0, 0) << Point(4, 0, 1);
        // The nearest point of the endless line would be at x = -3, so t is held at 0 and the
        // ray's origin is used.
        QTest::newRow("behind the origin")
            << Point(-3, -1, 0) << Point(-3, 1, 0) << 0.0 << Point(0, 0, 0) << Point(-3, 0, 0);
        // All points of this segment are equally far from the ray, and the tie goes to the one
        // nearest the ray's origin. x = 1 with a direction of length 2 gives t = 0.5.
        QTest::newRow("parallel, start nearest")
            << Point(1, 1, 0) << Point(3, 1, 0) << 0.5 << Point(1, 0, 0) << Point(1, 1, 0);
        // The segment stops at y = 1 before reaching the ray, so its end point is the nearest one,
        // at t = 5 / 2.
        QTest::newRow("clamped to the end")
            << Point(5, 3, 0) << Point(5, 1, 0) << 2.5 << Point(5, 0, 0) << Point(5, 1, 0);
    }

    void closestPointsToSegment()
    {
        QFETCH(Point, s0);
        QFETCH(Point, s1);
        const Ray ray(Point(0, 0, 0), Point(2, 0, 0));
        double t = -1;
        Point onRay, onSegment;
        ray.closestPointsToSegment(s0, s1, t, onRay, onSegment);
        QTEST(t, "t");
        QTEST(onRay, "onRay");
        QTEST(onSegment, "onSegment");
    }
};

VELMAR_TEST(TestRay)
#include "tst_ray.moc"
