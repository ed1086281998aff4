/*
 * Pins down the geometry and map form of MeasureDimension, a measured distance between two points.
 * Construction derives the length and two planes that face along the line joining the points;
 * translate() then slides the shown points within those planes while the base points stay, and
 * reading a map sets new points and updates what depends on them. The tests also fix how optional
 * extra points are copied and how non-finite input is refused. isNear() and describe() serve the
 * checks on computed coordinates, where rounding can defeat an exact comparison.
 */
#include <xqtgl/measuredimension.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <limits>

using geometry3D::Point;
using xqtgl::MeasureDimension;

Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// The tolerance is absolute, in the units of the points. A NaN coordinate makes the comparison
// false, so such points never pass as near.
bool isNear(const Point& a, const Point& b)
{
    return a.distance(b) < 1e-9;
}

// Returns the array by value, so callers may use constData() only within the same statement.
// number() writes six significant digits, so 1.0000001 shows as 1 and a tiny miss can look like a
// match.
QByteArray describe(const Point& p)
{
    return QByteArray::number(p.x) + ' ' + QByteArray::number(p.y) + ' ' + QByteArray::number(p.z);
}

QVariantMap pointMap(double x, double y, double z)
{
    return Point(x, y, z).toVariantMap();
}

} // namespace

class TestMeasureDimension : public QObject
{
    Q_OBJECT

private slots:
    void constructionUpdatesPlanesAndLength()
    {
        const MeasureDimension dimension(Point(1, 2, 3), Point(1, 6, 3));
        QCOMPARE(dimension.length(), 4.0);
        QCOMPARE(dimension.basePoint1(), Point(1, 2, 3));
        QCOMPARE(dimension.basePoint2(), Point(1, 6, 3));
        // The normals point towards the other end: (0, 4, 0) divided by the length 4 gives (0, 1,
        // 0) for the first plane, and the second is its opposite.
        QCOMPARE(dimension.plane1().normal, Point(0, 1, 0));
        QCOMPARE(dimension.plane2().normal, Point(0, -1, 0));
        QCOMPARE(dimension.plane1().signedDistance(dimension.point1()), 0.0);
        QCOMPARE(dimension.plane2().signedDistance(dimension.point2()), 0.0);
        QCOMPARE(dimension.colour(), QColor(Qt::yellow));
        QCOMPARE(dimension.offset(), 0.5);
        QVERIFY(!dimension.extraPoint1() && !dimension.extraPoint2());
    }

    void endPlateHalfSizeFollowsTheLength_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("halfSize");
        // The rows fit a twentieth of the length held between 0.2 and 0.4: 6 gives 0.3, while 1
        // would give 0.05 and is raised to 0.2, and 30 would give 1.5 and is cut to 0.4.
        QTest::newRow("short") << 1.0 << 0.2;
        QTest::newRow("4") << 4.0 << 0.2;
        QTest::newRow("6") << 6.0 << 0.3;
        QTest::newRow("8") << 8.0 << 0.4;
        QTest::newRow("long") << 30.0 << 0.4;
    }

    void endPlateHalfSizeFollowsTheLength()
    {
        QFETCH(double, length);
        QFETCH(double, halfSize);
        const MeasureDimension dimension(Point(0, 0, 0), Point(length, 0, 0));
        QCOMPARE(dimension.endPlateHalfSize(), halfSize);
    }

    void endPlatesStandAcrossTheDirection_data()
    {
        QTest::addColumn<Point>("direction");
        QTest::addColumn<Point>("firstCorner");
        // Plates of a vertical dimension are spanned by the x and y axes.
        QTest::newRow("vertical") << Point(0, 0, 2) << Point(0.2, 0.2, 0);
        // A slight lean still counts as vertical, so the plate stays level and is not quite square
        // to the direction: the cosine is about 0.7071 * 0.01 / 2 = 0.0035, within the 0.01
        // allowed in the test.
        QTest::newRow("nearly vertical") << Point(0.01, 0, 2) << Point(0.2, 0.2, 0);
        QTest::newRow("along x") << Point(2, 0, 0) << Point(0, 0.2, 0.2);
        QTest::newRow("along y") << Point(0, 2, 0) << Point(0.2, 0, -0.2);
        // Point() marks a row whose first corner is not compared.
        QTest::newRow("oblique") << Point(1, 1, 1) << Point();
    }

    void endPlatesStandAcrossTheDirection()
    {
        QFETCH(Point, direction);
        QFETCH(Point, firstCorner);
        const Point base(1, 2, 3);
        const MeasureDimension dimension(base, base + direction);
        const QVector<Point> corners = dimension.endPlateCorners(base);
        QCOMPARE(corners.size(), 4);
        const Point e = direction.normalized();
        for (const Point& corner : corners) {
            const Point offset = corner - base;
            QVERIFY2(std::abs(offset.normalized().dot(e)) < 0.01, describe(corner).constData());
            // Every direction in the rows is shorter than 4, so the half size is 0.2 and a corner
            // lies half a diagonal away, 0.2 * sqrt(2).
            QVERIFY(std::abs(offset.length() - 0.2 * std::sqrt(2.0)) < 1e-9);
        }
        // The corners go round the square: opposite corners mirror each other.
        QVERIFY(isNear(corners[0] + corners[2], base * 2.0));
        QVERIFY(isNear(corners[1] + corners[3], base * 2.0));
        QVERIFY(std::abs((corners[1] - corners[0]).dot(corners[3] - corners[0])) < 1e-9);
        if (firstCorner != Point())
            QVERIFY2(isNear(corners[0], base + firstCorner), describe(corners[0]).constData());
    }

    void translateSlidesWithinThePlanes_data()
    {
        QTest::addColumn<Point>("vector");
        QTest::addColumn<Point>("moved");
        // The dimension runs along x, so the x part of the vector is dropped and the rest kept:
        // (-4, 1, 5) moves both points by (0, 1, 5).
        QTest::newRow("along the direction") << Point(3, 0, 0) << Point(0, 0, 0);
        QTest::newRow("sideways") << Point(0, 2, -1) << Point(0, 2, -1);
        QTest::newRow("oblique") << Point(-4, 1, 5) << Point(0, 1, 5);
    }

    void translateSlidesWithinThePlanes()
    {
        QFETCH(Point, vector);
        QFETCH(Point, moved);
        MeasureDimension dimension(Point(1, 1, 1), Point(6, 1, 1));
        dimension.translate(vector);
        dimension.translate(vector);
        QVERIFY2(isNear(dimension.point1(), Point(1, 1, 1) + moved * 2.0),
            describe(dimension.point1()).constData());
        QVERIFY(isNear(dimension.point2(), Point(6, 1, 1) + moved * 2.0));
        QVERIFY(std::abs(dimension.point1().distance(dimension.point2()) - 5.0) < 1e-9);
        QCOMPARE(dimension.length(), 5.0);
        QCOMPARE(dimension.basePoint1(), Point(1, 1, 1));
        QCOMPARE(dimension.basePoint2(), Point(6, 1, 1));
    }

    // Two equal points span no planes; the dimension still moves and stays finite.
    void coincidingPointsMoveFreely()
    {
        MeasureDimension dimension(Point(1, 1, 1), Point(1, 1, 1));
        QCOMPARE(dimension.length(), 0.0);
        dimension.translate(Point(0, 2, 0));
        QCOMPARE(dimension.point1(), Point(1, 3, 1));
        QCOMPARE(dimension.point2(), Point(1, 3, 1));
        // The result is empty here instead of holding four corners, so code that indexes the
        // corners has to expect that.
        QVERIFY(dimension.endPlateCorners(dimension.basePoint1()).isEmpty());
    }

    void extraPointsAreSetOnceAndCopiedApart()
    {
        MeasureDimension dimension(Point(0, 0, 0), Point(1, 0, 0));
        dimension.setExtraPoint1(Point(0, 0, -1));
        dimension.setExtraPoint1(Point(0, 0, -2));
        QCOMPARE(*dimension.extraPoint1(), Point(0, 0, -1));
        QVERIFY(!dimension.extraPoint2());
        dimension.setText1(QStringLiteral("Wall"));

        const MeasureDimension copy(dimension);
        QCOMPARE(*copy.extraPoint1(), Point(0, 0, -1));
        // Compares pointers, not points: the copy has to hold an extra point of its own.
        QVERIFY(copy.extraPoint1() != dimension.extraPoint1());
        QCOMPARE(copy.text1(), QStringLiteral("Wall"));

        MeasureDimension target(Point(5, 5, 5), Point(5, 5, 9));
        target.setExtraPoint1(Point(9, 9, 9));
        target.setExtraPoint2(Point(8, 8, 8));
        // The source has no extra points, so assigning it must drop both that the target held.
        target = MeasureDimension(Point(0, 0, 0), Point(0, 2, 0));
        QVERIFY(!target.extraPoint1() && !target.extraPoint2());
        QCOMPARE(target.length(), 2.0);
        target = dimension;
        QCOMPARE(*target.extraPoint1(), Point(0, 0, -1));
        QVERIFY(target.extraPoint1() != dimension.extraPoint1());
        QVERIFY(!target.extraPoint2());

        const MeasureDimension& self = target;
        // Assigning an object to itself must keep the extra point; dropping the old one before
        // copying would lose it.
        target = self;
        QCOMPARE(*target.extraPoint1(), Point(0, 0, -1));
        QCOMPARE(target.point2(), Point(1, 0, 0));
    }

    void mapFormWritesBothPointsLessExcludedKeys()
    {
        MeasureDimension dimension(Point(1, 2, 3), Point(4, 5, 6));
        dimension.setExtraPoint1(Point(7, 7, 7));
        QVariantMap expected;
        expected.insert(QStringLiteral("dimensionPoint1"), pointMap(1, 2, 3));
        expected.insert(QStringLiteral("dimensionPoint2"), pointMap(4, 5, 6));
        // The extra point set above is not written, only the two dimension points.
        QCOMPARE(dimension.toVariantMap(), expected);
        expected.remove(QStringLiteral("dimensionPoint1"));
        QCOMPARE(dimension.toVariantMap({QStringLiteral("dimensionPoint1")}), expected);
    }

    void mapReadingTakesThePointsPresent_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QVariantMap>("map");
        // read is what fromVariantMap() returns, damaged what isDamagedMap() says. A map without a
        // usable point gives false for both, so a false read alone does not mean damage.
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<Point>("point1");
        QTest::addColumn<Point>("point2");
        QTest::newRow("both") << QVariantMap {{"dimensionPoint1", pointMap(0, 0, 1)},
            {"dimensionPoint2", pointMap(0, 0, 5)}}
                              << true << false << Point(0, 0, 1) << Point(0, 0, 5);
        QTest::newRow("only the second") << QVariantMap {{"dimensionPoint2", pointMap(0, 4, 0)}}
                                         << true << false << Point(1, 0, 0) << Point(0, 4, 0);
        // Coordinates missing from a point keep their old value: z alone turns (3, 0, 0) into (3,
        // 0, 2).
        QTest::newRow("one coordinate")
            << QVariantMap {{"dimensionPoint2", QVariantMap {{"z", 2.0}}}} << true << false
            << Point(1, 0, 0) << Point(3, 0, 2);
        QTest::newRow("neither") << QVariantMap {{"other", 1}} << false << false << Point(1, 0, 0)
                                 << Point(3, 0, 0);
        QTest::newRow("empty point map") << QVariantMap {{"dimensionPoint1", QVariantMap()}}
                                         << false << false << Point(1, 0, 0) << Point(3, 0, 0);
        // One bad coordinate rejects the whole map: the first point is valid here and still is not
        // taken, so the check has to come before any change.
        QTest::newRow("not finite") << QVariantMap {{"dimensionPoint1", pointMap(0, 0, 1)},
            {"dimensionPoint2", pointMap(0, nan, 5)}}
                                    << false << true << Point(1, 0, 0) << Point(3, 0, 0);
        QTest::newRow("infinite text")
            << QVariantMap {{"dimensionPoint1", QVariantMap {{"x", QStringLiteral("inf")}}}}
            << false << true << Point(1, 0, 0) << Point(3, 0, 0);
    }

    void mapReadingTakesThePointsPresent()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, read);
        QFETCH(bool, damaged);
        QFETCH(Point, point1);
        QFETCH(Point, point2);
        MeasureDimension dimension(Point(1, 0, 0), Point(3, 0, 0));
        QCOMPARE(dimension.fromVariantMap(map), read);
        QCOMPARE(dimension.point1(), point1);
        QCOMPARE(dimension.point2(), point2);
        // Reading updates: the planes and the length follow the points read.
        QCOMPARE(dimension.basePoint2(), point2);
        QCOMPARE(dimension.length(), point1.distance(point2));
        QCOMPARE(MeasureDimension::isDamagedMap(map), damaged);
    }
};

VELMAR_TEST(TestMeasureDimension)

#include "tst_measuredimension.moc"
