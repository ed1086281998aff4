/*
 * Runs points through STR, a transform built from center, scale, rotation and translation, and
 * compares the results with positions worked out by hand or with the round trip through the
 * inverse. Qt Test calls a slot once for each row that its _data partner adds, and QFETCH picks
 * the row's values by column name and type. The tests keep no shared state: each builds its own
 * STR, usually from identity(), and then sets only the fields under test. Rotation matrices follow
 * the row-vector convention, which turn() takes care of.
 */
#include <geometry/str.h>

#include "geometrytestsupport.h"

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>

using geometry3D::Point;
using geometry3D::STR;

// Column values travel through QVariant, which needs the type declared as a metatype, at global
// scope and before its first use.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// A default STR maps every point onto its center, so a test that sets only some fields has to
// start from reset().
STR identity()
{
    STR str;
    str.reset();
    return str;
}

// The row-vector matrix of a counter-clockwise turn about a unit axis.
vmp::aMatrix turn(const Point& axis, double angle)
{
    // rotationMatrix() gives the column-vector form; its transpose turns a row vector the same
    // way.
    return vmp::rotationMatrix(axis.toVector(), angle).transposed();
}

} // namespace

// Q_OBJECT in a source file makes the moc include at the end necessary, since it defines the slot
// table.
class TestSTR : public QObject
{
    Q_OBJECT

private slots:
    void constructedIsZeroAndResetIsIdentity()
    {
        STR str;
        str.center = Point(1, 2, 3);
        Point p(7, -4, 9);
        str.transform(p);
        // With zero scale and rotation, the offset from the center vanishes and only the center
        // (1, 2, 3) is left.
        QCOMPARE(p, Point(1, 2, 3));
        QVERIFY(!str.isIdentity(0.000001));

        str.reset();
        QCOMPARE(str.center, Point());
        Point q(7, -4, 9);
        str.transform(q);
        QCOMPARE(q, Point(7, -4, 9));
        QVERIFY(str.isIdentity(0.000001));
        QCOMPARE(str.rotationAxes(), 0);
    }

    void transformOrder_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<Point>("expected");
        // Normal order: (2, 2, 2) + (1, 0, 0). Reversed: the translation is scaled too.
        QTest::newRow("normal") << false << Point(3, 2, 2);
        // Reversed moves first: (1, 1, 1) + (1, 0, 0) = (2, 1, 1), then doubles it to (4, 2, 2).
        QTest::newRow("reversed") << true << Point(4, 2, 2);
    }

    void transformOrder()
    {
        QFETCH(bool, reversed);
        QFETCH(Point, expected);
        STR str = identity();
        str.scale = Point(2, 2, 2);
        str.translation = Point(1, 0, 0);
        str.reversedOrder = reversed;
        Point p(1, 1, 1);
        str.transform(p);
        VERIFY_NEAR(p, expected, 1e-12);
    }

    void rotationTurnsAboutTheCentre()
    {
        STR str = identity();
        str.center = Point(1, 1, 0);
        str.rotation = turn(Point(0, 0, 1), M_PI / 2);
        Point p(2, 1, 5);
        str.transform(p);
        // The offset (1, 0, 5) from the center turns to (0, 1, 5); adding the center back gives
        // (1, 2, 5).
        VERIFY_NEAR(p, Point(1, 2, 5), 1e-12);
    }

    void inverseUndoesTransform_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("normal") << false;
        QTest::newRow("reversed") << true;
    }

    void inverseUndoesTransform()
    {
        QFETCH(bool, reversed);
        STR str = identity();
        // Unequal factors, one of them mirroring, do not commute with the turn, so an inverse
        // applied in the wrong order would miss the original point.
        str.scale = Point(2, -0.5, 4);
        str.translation = Point(10, -3, 0.25);
        str.center = Point(-1, 2, 3);
        str.rotation = turn(Point(1, 2, 2) / 3.0, 0.7);
        str.reversedOrder = reversed;

        const STR back = str.inverse();
        // Undoing scale, turn, move means moving back first, so the inverse flips the order flag,
        // negates the translation and keeps the center.
        QCOMPARE(back.reversedOrder, !reversed);
        QCOMPARE(back.center, str.center);
        QCOMPARE(back.translation, Point(-10, 3, -0.25));

        const Point original(3, -7, 11);
        Point p = original;
        str.transform(p);
        // Without this check, a transform that did nothing would pass the round trip too.
        QVERIFY(p.distance(original) > 1);
        back.transform(p);
        VERIFY_NEAR(p, original, 1e-9);
    }

    void inverseOfZeroScaleIsInfinite()
    {
        STR str = identity();
        str.scale = Point(0, 1, 1);
        // The reciprocal of a zero factor comes out as infinity; inverse() does not refuse such a
        // scale.
        QVERIFY(std::isinf(str.inverse().scale.x));
    }

    void copyIsDeep()
    {
        STR str = identity();
        STR copy(str);
        STR assigned;
        assigned = str;
        // Changed after both copies were made: a matrix shared with either would show 0.5 there
        // instead of 0.
        str.rotation[0][1] = 0.5;
        QCOMPARE(copy.rotation[0][1], 0.0);
        QCOMPARE(assigned.rotation[0][1], 0.0);
        QVERIFY(assigned.isIdentity(0.000001));
    }

    void isIdentityIgnoresCentreAndOrder()
    {
        STR str = identity();
        str.center = Point(5, 5, 5);
        str.reversedOrder = true;
        // With unit scale, no turn and no translation, the center is subtracted and added back,
        // and the order makes no difference.
        QVERIFY(str.isIdentity(0.001));
        str.translation = Point(0.001, 0, 0);
        QVERIFY(!str.isIdentity(0.001)); // the translation must lie strictly within tol
        str.translation = Point();
        str.scale.z = 1.002;
        QVERIFY(!str.isIdentity(0.001));
        // Restored so that the rotation entry alone decides the next check.
        str.scale.z = 1.0;
        str.rotation[2][0] = 0.002;
        QVERIFY(!str.isIdentity(0.001));
    }

    void rotationAngles_data()
    {
        QTest::addColumn<Point>("axis");
        QTest::addColumn<bool>("reversed");
        // A bit mask of the axes turned about: 1 for x, 2 for y, 4 for z.
        QTest::addColumn<int>("axes");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        // Must equal the angle that rotationAngles() passes to turn().
        const double a = M_PI / 6;
        QTest::newRow("about z") << Point(0, 0, 1) << false << 4 << 0.0 << 0.0 << a;
        QTest::newRow("about x") << Point(1, 0, 0) << false << 1 << a << 0.0 << 0.0;
        QTest::newRow("about y") << Point(0, 1, 0) << false << 2 << 0.0 << a << 0.0;
        // Reversed order reads the x and y rotations from the other triangle of the matrix.
        QTest::newRow("about x, reversed") << Point(1, 0, 0) << true << 1 << a << 0.0 << 0.0;
        QTest::newRow("about y, reversed") << Point(0, 1, 0) << true << 2 << 0.0 << a << 0.0;
    }

    void rotationAngles()
    {
        QFETCH(Point, axis);
        QFETCH(bool, reversed);
        QFETCH(int, axes);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        STR str = identity();
        str.rotation = turn(axis, M_PI / 6);
        if (reversed)
            str.rotation = str.rotation.transposed();
        str.reversedOrder = reversed;
        QCOMPARE(str.rotationAxes(), axes);
        // For the reversed order only the axis mask is compared.
        if (!reversed) {
            QVERIFY(std::fabs(str.rotationX() - x) < 1e-12);
            QVERIFY(std::fabs(str.rotationY() - y) < 1e-12);
            QVERIFY(std::fabs(str.rotationZ() - z) < 1e-12);
        }
    }

    void rotationAxisAngle_data()
    {
        QTest::addColumn<Point>("preferred");
        QTest::addColumn<Point>("axis");
        QTest::addColumn<double>("angle");
        const Point axis = Point(1, -2, 2) / 3.0;
        QTest::newRow("along the preferred side") << Point(0, 0, 1) << axis << 1.2;
        // A turn by 1.2 about an axis equals one by 2 * pi - 1.2 about its opposite, so the
        // preferred direction decides which pair is reported.
        QTest::newRow("flipped to the preferred side")
            << Point(0, 0, -1) << axis * -1.0 << 2 * M_PI - 1.2;
        // A half turn leaves a zero trace: the quaternion comes from the diagonal.
        QTest::newRow("half turn") << Point(1, 0, 0) << Point(1, 0, 0) << M_PI;
    }

    void rotationAxisAngle()
    {
        QFETCH(Point, preferred);
        QFETCH(Point, axis);
        QFETCH(double, angle);
        STR str = identity();
        // The quaternion is taken from the matrix in its column-vector reading.
        const Point turnAxis = preferred.dot(axis) < 0 ? axis * -1.0 : axis;
        const double turnAngle = preferred.dot(axis) < 0 ? 2 * M_PI - angle : angle;
        str.rotation = vmp::rotationMatrix(turnAxis.toVector(), turnAngle);
        // Goes in as the preferred direction and comes back as the axis found.
        Point found = preferred;
        double foundAngle = -1;
        QVERIFY(str.rotationAxisAngle(found, foundAngle));
        VERIFY_NEAR(found, axis, 1e-9);
        QVERIFY2(std::fabs(foundAngle - angle) < 1e-9, QByteArray::number(foundAngle).constData());
    }

    void rotationAxisAngleOfIdentityAndNonRotation()
    {
        STR str = identity();
        Point axis(0.3, 0.4, 0.5);
        double angle = -1;
        QVERIFY(str.rotationAxisAngle(axis, angle));
        QCOMPARE(angle, 0.0);
        // No turn has no axis of its own, so the caller's vector stays as it was.
        QCOMPARE(axis, Point(0.3, 0.4, 0.5));

        // A first row of length 2 is no rotation: the call must fail and leave both outputs alone,
        // which the -1 makes visible.
        str.rotation[0][0] = 2.0;
        angle = -1;
        QVERIFY(!str.rotationAxisAngle(axis, angle));
        QCOMPARE(angle, -1.0);
        QCOMPARE(axis, Point(0.3, 0.4, 0.5));
    }
};

VELMAR_TEST(TestSTR)
#include "tst_str.moc"
