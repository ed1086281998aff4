/*
 * Checks planar rings, open chains and two-point shapes against numbers small enough to work out
 * by hand. A slot ending in _data fills a table, and Qt Test runs the slot of the same name once
 * for each row. Rings are built by assigning their points directly, with the edge from last to
 * first implied. The cases share nothing but one constant square, so they can run in any order.
 */
#include <geometry/polygon2d.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <limits>

using geometry2D::Line;
using geometry2D::Point;
using geometry2D::Polygon;
using geometry2D::Polyline;
using geometry2D::Rectangle;

// QFETCH and addColumn carry values in a QVariant, which needs the type declared; Qt then handles
// QVector of it by itself.
Q_DECLARE_METATYPE(geometry2D::Point)

namespace {

// The points are stored as given, without a repeated closing point.
Polygon ring(const QVector<Point>& points)
{
    Polygon polygon;
    polygon.points = points;
    return polygon;
}

// Counter-clockwise with side 2, hence area 4, perimeter 8 and centroid (1, 1).
const QVector<Point> square {Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2)};

// Works on its own copy, so the shared constant keeps its winding.
QVector<Point> reversed(QVector<Point> points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

} // namespace

class TestPolygon2D : public QObject
{
    Q_OBJECT

private slots:
    // The sign of the area carries the winding. The products x1*y2 - x2*y1 along the square are 0,
    // 4, 4 and 0, and half their sum is 4; walked backwards it is -4.
    void squareMeasures_data()
    {
        QTest::addColumn<QVector<Point>>("points");
        QTest::addColumn<double>("area");
        QTest::newRow("counter-clockwise") << square << 4.0;
        QTest::newRow("clockwise") << reversed(square) << -4.0;
    }

    void squareMeasures()
    {
        QFETCH(QVector<Point>, points);
        QFETCH(double, area);
        const Polygon polygon = ring(points);
        QVERIFY(polygon.isValid());
        QCOMPARE(polygon.area(), area);
        QCOMPARE(polygon.perimeter(), 8.0);
        QCOMPARE(polygon.centroid(), Point(1, 1));
        // Measured through the base type the closing edge must still count: as an open chain these
        // four points would give 6.
        const Polyline& chain = polygon;
        QCOMPARE(chain.length(), 8.0); // a ring's length is its perimeter
        QVERIFY(chain.isClosed());
        const geometry2D::BoundingBox box = polygon.boundingBox();
        QCOMPARE(box.minX, 0.0);
        QCOMPARE(box.maxY, 2.0);
    }

    void shapeCentroid()
    {
        // An L of three unit squares: the area centroid, not the mean of the corners.
        const Polygon shape
            = ring({Point(0, 0), Point(2, 0), Point(2, 1), Point(1, 1), Point(1, 2), Point(0, 2)});
        QCOMPARE(shape.area(), 3.0);
        // The unit squares have their centres at (0.5, 0.5), (1.5, 0.5) and (0.5, 1.5), which
        // average to 5/6 on both axes. The mean of the six corners would be (1, 1).
        const Point c = shape.centroid();
        QVERIFY(std::fabs(c.x - 5.0 / 6) < 1e-12 && std::fabs(c.y - 5.0 / 6) < 1e-12);
    }

    void degenerateRings()
    {
        const Polygon two = ring({Point(0, 0), Point(3, 4)});
        QVERIFY(!two.isValid());
        QCOMPARE(two.area(), 0.0);
        // The single edge counts once, not there and back, which would give 10.
        QCOMPARE(two.perimeter(), 5.0);
        // Points on one line enclose no area, so the centroid has no finite x. Code using it needs
        // a ring with area first.
        const Point c = ring({Point(0, 0), Point(1, 1), Point(2, 2)}).centroid();
        QVERIFY(!std::isfinite(c.x));
        const Polygon empty;
        QVERIFY(!empty.contains(Point()));
        // The largest double means an empty ring can't beat a real one in a search for the
        // nearest.
        QCOMPARE(empty.distance(Point()), std::numeric_limits<double>::max());
        QCOMPARE(empty.perimeter(), 0.0);
    }

    void contains_data()
    {
        QTest::addColumn<QVector<Point>>("points");
        QTest::addColumn<Point>("p");
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside") << square << Point(1, 1) << true;
        QTest::newRow("right of the box") << square << Point(3, 1) << false;
        QTest::newRow("left of the box") << square << Point(-0.5, 1) << false;
        QTest::newRow("inside, clockwise") << reversed(square) << Point(0.5, 1.5) << true;
        // In the box, but in the notch of an L.
        const QVector<Point> shape {
            Point(0, 0), Point(2, 0), Point(2, 1), Point(1, 1), Point(1, 2), Point(0, 2)};
        QTest::newRow("in the notch") << shape << Point(1.5, 1.5) << false;
        QTest::newRow("in the L") << shape << Point(0.5, 1.5) << true;
        // The horizontal through p runs along the edge (2,1)-(1,1) and through two corners.
        QTest::newRow("ray along an edge") << shape << Point(0.5, 1) << true;
        // A triangle whose apex lies on the ray: the apex counts once per edge.
        QTest::newRow("ray through a corner")
            << QVector<Point> {Point(0, 0), Point(4, 1), Point(0, 2)} << Point(1, 1) << false;
    }

    void contains()
    {
        QFETCH(QVector<Point>, points);
        QFETCH(Point, p);
        QFETCH(bool, inside);
        QCOMPARE(ring(points).contains(p), inside);
    }

    // The distance has no sign: a point inside gets a positive value too. From (5, 6) the corner
    // (2, 2) is 3 and 4 away, hence 5, while the line x = 2 is just 3 away.
    void distance_data()
    {
        QTest::addColumn<Point>("p");
        QTest::addColumn<double>("distance");
        QTest::newRow("inside") << Point(1, 0.5) << 0.5;
        QTest::newRow("beside an edge") << Point(1, -3) << 3.0;
        // Beyond a corner the corner is nearest, not the lines of its edges.
        QTest::newRow("beyond a corner") << Point(5, 6) << 5.0;
        QTest::newRow("on an edge") << Point(2, 1.5) << 0.0;
    }

    void distance()
    {
        QFETCH(Point, p);
        QFETCH(double, distance);
        QVERIFY(std::fabs(ring(square).distance(p) - distance) < 1e-12);
        QVERIFY(std::fabs(ring(reversed(square)).distance(p) - distance) < 1e-12);
    }

    void polyline()
    {
        Polyline chain;
        QCOMPARE(chain.length(), 0.0);
        chain.append(Point(0, 0));
        chain.append(Point(1, 0));
        chain.append(Point(1, 1));
        QCOMPARE(chain.length(), 2.0);
        // The ends are a millionth apart, which still counts as closed with four points.
        chain.append(Point(0, 0.000001));
        QVERIFY(chain.isClosed());
        chain.points.removeAt(1);
        QVERIFY(!chain.isClosed()); // three points are never closed
        Polyline copy(chain);
        chain.clear();
        QVERIFY(chain.points.isEmpty());
        QCOMPARE(copy.points.size(), 3);
        // With four points again the count no longer decides; the first point is now (5, 5), far
        // from the last.
        copy.points.last() = Point(0, 0.0001);
        copy.points.prepend(Point(5, 5));
        QVERIFY(!copy.isClosed());
    }

    void twoPointMaps()
    {
        Line line(Point(1, 2), Point(4, 6));
        QCOMPARE(line.length(), 5.0);
        QVariantMap map = line.toVariantMap();
        // QVariantMap sorts its keys, hence x1, x2, y1, y2 and not the order of the points.
        QCOMPARE(map.keys(), QStringList({"x1", "x2", "y1", "y2"}));
        QCOMPARE(map.value("y2").type(), QVariant::Double);

        Rectangle rectangle;
        QVERIFY(rectangle.fromVariantMap(map));
        QCOMPARE(rectangle.p1, Point(1, 2));
        QCOMPARE(rectangle.p2, Point(4, 6));
        // The argument lists keys to leave out.
        QCOMPARE(rectangle.toVariantMap({"y2"}).keys(), QStringList({"x1", "x2", "y1"}));

        // One missing key fails the whole read. The readable x1 of 7.5 must not reach either
        // target, so both keep their old points.
        map.remove("y2");
        map.insert("x1", "7.5");
        QVERIFY(!line.fromVariantMap(map));
        QVERIFY(!rectangle.fromVariantMap(map));
        QCOMPARE(line.p1, Point(1, 2));
        QCOMPARE(rectangle.p2, Point(4, 6));

        // An integer is accepted as well as a double.
        map.insert("y2", 0);
        QVERIFY(line.fromVariantMap(map));
        QCOMPARE(line.p1, Point(7.5, 2)); // text converted to a number
        QCOMPARE(line.p2, Point(4, 0));
    }
};

VELMAR_TEST(TestPolygon2D)
#include "tst_polygon2d.moc"
