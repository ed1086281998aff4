/*
 * Checks the plain bounding box and the oriented box of geometry2D against rectangles and
 * triangles whose answers can be worked out by hand. The helpers build a rectangle with one corner
 * at the origin, turn it by a known angle and measure points against the box that was found. The
 * slots compare origin, axes, area and angle with the expected values; a slot ending in _data
 * fills the table that QtTest feeds row by row to the slot of the same name. No slot leaves state
 * behind for another.
 */
#include <geometry/box2d.h>
#include <geometry/str.h>

#include "geometrytestsupport.h"

#include <testSupport/testregistry.h>

#include <QDataStream>
#include <QtTest>

#include <cmath>
#include <limits>

using geometry2D::BoundingBox;
using geometry2D::OBB;
using geometry2D::Point;

// addColumn and QFETCH keep values in the meta-type system, which must know Point before a table
// can hold one. The macro specialises a global template, so it stands outside any namespace.
Q_DECLARE_METATYPE(geometry2D::Point)

namespace {

// The points turned counter-clockwise about the origin.
QVector<Point> turned(QVector<Point> points, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (Point& p : points)
        p = Point(c * p.x - s * p.y, s * p.x + c * p.y);
    return points;
}

QVector<Point> rectangle(double width, double height, double angle)
{
    return turned({Point(0, 0), Point(width, 0), Point(width, height), Point(0, height)}, angle);
}

// Every point within tol of the box, measured in the box's own axes.
bool encloses(const OBB& box, const QVector<Point>& points, double tol)
{
    for (int i = 0; i < 2; ++i) {
        const Point& a = box.axis(i);
        const double len = std::hypot(a.x, a.y);
        for (const Point& p : points) {
            // Dividing by the axis length turns the projection into a distance along that side, so
            // tol is in the units of the points. With origin (0, 0) and axis (4, 0), the point (1,
            // 1) gives t = 4 / 4 = 1, within 0 to 4. The axis must have a length above zero.
            const double t = ((p.x - box.origin.x) * a.x + (p.y - box.origin.y) * a.y) / len;
            if (t < -tol || t > len + tol)
                return false;
        }
    }
    return true;
}

} // namespace

class TestBox2D : public QObject
{
    Q_OBJECT

private slots:
    void boundingBoxExtendsFromEmpty()
    {
        BoundingBox box;
        box.extend(Point(1, 2));
        QCOMPARE(box.minX, 1.0);
        QCOMPARE(box.maxX, 1.0);
        QCOMPARE(box.minY, 2.0);
        QCOMPARE(box.maxY, 2.0);
        box.extend(Point(-3, 5));
        QCOMPARE(box.minX, -3.0);
        QCOMPARE(box.maxY, 5.0);
        box.reset();
        // The empty state has the minimum at the largest double and the maximum at its negative,
        // so the first point lowers the one, raises the other, and both end on it.
        QCOMPARE(box.minX, std::numeric_limits<double>::max());
        QCOMPARE(box.maxY, -std::numeric_limits<double>::max());
    }

    void boxAtAngle()
    {
        const OBB box = OBB::fromPointsAtAngle(rectangle(4, 2, 0), 0);
        QCOMPARE(box.origin, Point(0, 0));
        QCOMPARE(box.axis(0), Point(4, 0));
        QCOMPARE(box.axis(1), Point(0, 2));
        // The tests read orientation() as the area of the box, here 4 * 2.
        QCOMPARE(box.orientation(), 8.0);
        QCOMPARE(box.angle, 0.0);

        // In the frame of the rectangle's own turn the box is the rectangle itself.
        const double turn = 0.4;
        const OBB turned = OBB::fromPointsAtAngle(rectangle(4, 2, turn), turn);
        VERIFY_NEAR(turned.origin, Point(0, 0), 1e-12);
        VERIFY_NEAR(turned.axis(0), Point(4 * std::cos(turn), 4 * std::sin(turn)), 1e-12);
        QVERIFY(std::fabs(turned.orientation() - 8) < 1e-12);
    }

    void minimalAreaBox_data()
    {
        QTest::addColumn<double>("turn");
        QTest::newRow("30 degrees") << M_PI / 6;
        QTest::newRow("axis-parallel") << 0.0;
        QTest::newRow("-100 degrees") << -100 * M_PI / 180;
    }

    void minimalAreaBox()
    {
        QFETCH(double, turn);
        // Inner points change nothing.
        QVector<Point> points = turned(
            {Point(0, 0), Point(4, 0), Point(1, 1), Point(4, 2), Point(0.5, 0.2), Point(0, 2)},
            turn);
        for (Point& p : points)
            p = p + Point(100, -50);
        const OBB box = OBB::fromPoints(points, 0.0001);
        // Turned by a small angle e away from the 4 by 2 rectangle, a box has about (16 + 4) * e
        // more area, so this bound holds only for an angle within about 0.00005 of the best.
        QVERIFY2(std::fabs(box.orientation() - 8) < 0.001,
            QByteArray::number(box.orientation()).constData());
        // The rectangle fits equally well at each quarter turn, so which axis gets the longer side
        // is left open: the index is not compared, only the lengths are.
        int index = -1;
        QVERIFY(std::fabs(box.longerAxis(&index) - 4) < 0.001);
        QVERIFY(std::fabs(box.shorterAxis() - 2) < 0.001);
        QVERIFY(encloses(box, points, 1e-9));
        QVERIFY(box.angle >= 0 && box.angle < 2 * M_PI);
    }

    // Any rectangle around a triangle has at least twice its area, and the one along its
    // longest side has exactly that: the triangle's own area (shoelace) is the reference.
    void minimalAreaBoxOfTriangles()
    {
        const QVector<Point> triangle {Point(5, 4), Point(0, 10), Point(8, 1)};
        // The longest side, from (0, 10) to (8, 1), is about 12.04 long. A box only 0.01 off its
        // direction would have an area of about 3.5 or 3.9 instead of 3, so passing takes the
        // direction of the side itself, not one merely within the tolerance.
        QVERIFY(std::fabs(OBB::fromPoints(triangle, 0.01).orientation() - 3.0) < 1e-9);
        int tooLarge = 0;
        quint32 seed = 12345;
        const auto next = [&seed] {
            // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same numbers on
            // each run. The upper half is reduced to 0 to 20, then shifted to whole numbers from
            // -10 to 10.
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 16) % 21) - 10.0;
        };
        for (int i = 0; i < 1000; ++i) {
            const QVector<Point> t {Point(next(), next()), Point(next(), next()),
                Point(next(), next())};
            // Whole coordinates this small make the result exact, so comparing it with 0.0 finds
            // just the triangles without area, for which a relative bound would mean nothing.
            const double doubled = std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y)
                - (t[2].x - t[0].x) * (t[1].y - t[0].y));
            if (doubled == 0.0)
                continue;
            const OBB box = OBB::fromPoints(t, 0.01);
            // The difference counts in both directions, so a box smaller than possible fails too,
            // and encloses() catches one of the right size in the wrong place.
            if (std::fabs(box.orientation() - doubled) > 1e-9 * doubled || !encloses(box, t, 1e-9))
                ++tooLarge;
        }
        QCOMPARE(tooLarge, 0);
    }

    void minimalAreaBoxOfNoPoints()
    {
        const OBB box = OBB::fromPoints(QVector<Point>(), 0.0001);
        QVERIFY(!box.isValid());
        QCOMPARE(box.origin, Point(0, 0));
    }

    void searchRejectsInputItCannotFinish_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<Point>("bad");
        QTest::addColumn<double>("tol");
        QTest::newRow("NaN x") << Point(nan, 1) << 0.0001;
        QTest::newRow("NaN y") << Point(1, nan) << 0.0001;
        QTest::newRow("infinite x") << Point(inf, 0) << 0.0001;
        QTest::newRow("negative infinite y") << Point(0, -inf) << 0.0001;
        QTest::newRow("tolerance 0") << Point(3, 3) << 0.0;
        QTest::newRow("negative tolerance") << Point(3, 3) << -1.0;
        QTest::newRow("NaN tolerance") << Point(3, 3) << nan;
    }

    void searchRejectsInputItCannotFinish()
    {
        QFETCH(Point, bad);
        QFETCH(double, tol);
        QVector<Point> points = rectangle(4, 2, 0.3);
        // The point under test comes last, after four that would give a box on their own, so the
        // whole list has to be looked at.
        points << bad;
        const OBB box = OBB::fromPoints(points, tol);
        QVERIFY(!box.isValid());
        QCOMPARE(box.origin, Point(0, 0));
    }

    void searchEndsOnHugeAndTinyInput()
    {
        // Areas beyond the largest double: every part is infinite, yet the search ends.
        const QVector<Point> huge {Point(-1e200, -1e200), Point(1e200, 0), Point(0, 1e200)};
        QVERIFY(OBB::fromPoints(huge, 0.0001).isValid());
        // A tolerance below the spacing of doubles near 2 pi cannot be reached.
        QVERIFY(OBB::fromPoints(rectangle(4, 2, 0.5), 1e-300).isValid());
        const double largest = std::numeric_limits<double>::max();
        // The width of this interval, largest - (-largest), overflows to infinity, so it has no
        // finite parts to search.
        QVERIFY(!OBB::searchMinimumArea(huge, -largest, largest, 0.0001, 8).isValid());
        // n <= 0 leaves the first level out and searches on with 5 parts.
        const OBB box = OBB::searchMinimumArea(rectangle(4, 2, 0.5), 0, M_PI, 0.0001, 0);
        QVERIFY(std::fabs(box.orientation() - 8) < 0.001);
    }

    void axisLengths_data()
    {
        QTest::addColumn<Point>("axis0");
        QTest::addColumn<Point>("axis1");
        QTest::addColumn<double>("longer");
        QTest::addColumn<int>("longerIndex");
        QTest::addColumn<double>("shorter");
        QTest::addColumn<int>("shorterIndex");
        QTest::newRow("first longer") << Point(0, 5) << Point(-3, 0) << 5.0 << 0 << 3.0 << 1;
        QTest::newRow("second longer") << Point(3, 0) << Point(0, 4) << 4.0 << 1 << 3.0 << 0;
        // On a tie both functions answer axis 1: axis 0 is chosen only when strictly longer or
        // strictly shorter.
        QTest::newRow("equal") << Point(3, 0) << Point(0, 3) << 3.0 << 1 << 3.0 << 1;
    }

    void axisLengths()
    {
        QFETCH(Point, axis0);
        QFETCH(Point, axis1);
        OBB box;
        box.setAxis(0, axis0);
        box.setAxis(1, axis1.x, axis1.y);
        QFETCH(double, longer);
        QFETCH(int, longerIndex);
        QFETCH(double, shorter);
        QFETCH(int, shorterIndex);
        int index = -1;
        QCOMPARE(box.longerAxis(&index), longer);
        QCOMPARE(index, longerIndex);
        QCOMPARE(box.shorterAxis(&index), shorter);
        QCOMPARE(index, shorterIndex);
    }

    void setAxisIgnoresOtherIndices()
    {
        OBB box;
        box.setAxis(2, 1, 1);
        box.setAxis(-1, Point(1, 1));
        QVERIFY(!box.isValid());
        box.setAxis(1, 0, 0.5);
        QVERIFY(box.isValid());
    }

    void copyKeepsTheAngle()
    {
        OBB box = OBB::fromPointsAtAngle(rectangle(4, 2, 0), 0);
        // An angle of 0.5 does not follow from the axes, which lie at 0, so only a copied value
        // passes, not one worked out again.
        box.angle = 0.5;
        box.height = 3;
        OBB copy(box);
        OBB assigned;
        assigned = box;
        QCOMPARE(copy.angle, 0.5);
        QCOMPARE(assigned.angle, 0.5);
        QCOMPARE(assigned.height, 3.0);
        QCOMPARE(assigned.axis(1), Point(0, 2));
    }

    void streamRoundTrip()
    {
        OBB box = OBB::fromPointsAtAngle(rectangle(4, 2, 0.3), 0.3);
        box.origin = Point(1.5, -2);
        box.height = 2.75;
        box.angle = 0.3;
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_8);
            box.writeToStream(out, Point(10, 20));
        }
        // Two doubles each for the origin and the two axes and one for the height. The angle is
        // not written, which is why the 0.9 set below survives the reading.
        QCOMPARE(bytes.size(), 7 * 8);

        OBB read;
        read.angle = 0.9;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_8);
        QVERIFY(read.readFromStream(in));
        // The offset handed to writeToStream is part of the stored origin: (1.5, -2) + (10, 20).
        // Reading does not take it off again.
        QCOMPARE(read.origin, Point(11.5, 18));
        QCOMPARE(read.height, 2.75);
        QCOMPARE(read.axis(0), box.axis(0));
        QCOMPARE(read.axis(1), box.axis(1));
        QCOMPARE(read.angle, 0.9);
    }

    void truncatedStreamChangesNothing()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            OBB::fromPointsAtAngle(rectangle(4, 2, 0), 0).writeToStream(out, Point());
        }
        // 52 of the 56 bytes remain, six whole doubles. A reader that stored values as they came
        // would have altered axis 0 before failing.
        bytes.chop(4);
        OBB read;
        read.setAxis(0, 9, 9);
        QDataStream in(bytes);
        QVERIFY(!read.readFromStream(in));
        QCOMPARE(read.axis(0), Point(9, 9));
        QCOMPARE(read.height, 0.0);
    }

    void transformTurnsAxesAndScalesHeight()
    {
        geometry3D::STR str;
        str.reset();
        str.scale = geometry3D::Point(2, 2, 3);
        str.translation = geometry3D::Point(1, 0, 0);
        // Without the transposition the turn would go clockwise and take the axis (4, 0) to (0,
        // -4).
        str.rotation = vmp::rotationMatrix(vmp::Vector(0, 0, 1), M_PI / 2).transposed();
        OBB box = OBB::fromPointsAtAngle(rectangle(4, 2, 0), 0);
        box.origin = Point(1, 1);
        box.height = 2;
        // The height 2 times the z scale 3 is both stored and returned. The origin is scaled,
        // moved and then turned; moving it after the turn would give (-1, 2).
        QCOMPARE(box.transform(str), 6.0);
        QCOMPARE(box.height, 6.0);
        VERIFY_NEAR(box.origin, Point(-2, 3), 1e-12); // (2, 2) + (1, 0), turned by 90 degrees
        VERIFY_NEAR(box.axis(0), Point(0, 4), 1e-12); // turned, not scaled
        VERIFY_NEAR(box.axis(1), Point(-2, 0), 1e-12);
    }
};

VELMAR_TEST(TestBox2D)
#include "tst_box2d.moc"
