#include <geometry/convexhull.h>
#include <geometry/obb.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <random>

using geometry3D::Point;

namespace {

enum class Cloud { Brick, Ball, Sphere, Grid, Flat, Line, Duplicates };

// n points of a kind, turned and moved off the origin as the vertices of an element are.
QVector<Point> cloud(Cloud kind, int n)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    QVector<Point> points;
    for (int i = 0; i < n; ++i) {
        Point p;
        switch (kind) {
        case Cloud::Brick:
            p = Point(40 * unit(random), 12 * unit(random), 3 * unit(random));
            break;
        case Cloud::Ball:
        case Cloud::Sphere: {
            Point d;
            do {
                d = Point(2 * unit(random) - 1, 2 * unit(random) - 1, 2 * unit(random) - 1);
            } while (d.squaredLength() > 1.0 || d.squaredLength() < 1e-6);
            p = kind == Cloud::Sphere ? d.normalized() * 5.0 : d * 5.0;
            break;
        }
        case Cloud::Grid:
            // A box's surface and inside sampled on a lattice: many points on the hull's faces.
            p = Point(i % 10, (i / 10) % 10, i / 100);
            break;
        case Cloud::Flat:
            p = Point(10 * unit(random), 7 * unit(random), 0.0);
            break;
        case Cloud::Line:
            p = Point(1, 2, 3) * (10 * unit(random));
            break;
        case Cloud::Duplicates:
            p = Point(i % 3, (i / 3) % 3, (i / 9) % 3) * 2.0;
            break;
        }
        const double c = std::cos(0.4), s = std::sin(0.4);
        points.append(Point(c * p.x - s * p.y + 1000, s * p.x + c * p.y + 500, p.z + 20));
    }
    return points;
}

// The least and greatest projection of the points on a direction.
std::pair<double, double> extent(const QVector<Point>& points, const Point& direction)
{
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Point& p : points) {
        const double v = direction.dot(p);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

} // namespace

Q_DECLARE_METATYPE(Cloud)

class TestConvexHull : public QObject
{
    Q_OBJECT

private slots:
    void keepsEveryExtremeOfEveryDirection_data()
    {
        QTest::addColumn<Cloud>("kind");
        QTest::addColumn<int>("count");
        // Most of a filled body lies inside its hull; a sphere's points all lie on it.
        QTest::addColumn<int>("mostKept");
        QTest::newRow("filled brick") << Cloud::Brick << 20000 << 2000;
        QTest::newRow("filled ball") << Cloud::Ball << 20000 << 4000;
        QTest::newRow("sphere") << Cloud::Sphere << 2000 << 2000;
        QTest::newRow("lattice with points on faces") << Cloud::Grid << 1000 << 1000;
        QTest::newRow("flat") << Cloud::Flat << 500 << 500;
        QTest::newRow("collinear") << Cloud::Line << 500 << 500;
        QTest::newRow("duplicates") << Cloud::Duplicates << 2700 << 2700;
        QTest::newRow("few points") << Cloud::Brick << 40 << 40;
    }

    void keepsEveryExtremeOfEveryDirection()
    {
        QFETCH(Cloud, kind);
        QFETCH(int, count);
        QFETCH(int, mostKept);
        const QVector<Point> points = cloud(kind, count);
        const QVector<Point> kept = geometry3D::hullCandidates(points);
        QVERIFY(kept.size() <= mostKept);
        QVERIFY(!kept.isEmpty());
        std::mt19937 random(5);
        std::normal_distribution<double> normal;
        for (int i = 0; i < 2000; ++i) {
            const Point direction = Point(normal(random), normal(random), normal(random));
            // The very same point gives the extreme, so the values agree to the last bit.
            QCOMPARE(extent(kept, direction), extent(points, direction));
        }
        // The axes themselves, where ties between points on a face are most likely.
        for (const Point& axis : {Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1)})
            QCOMPARE(extent(kept, axis), extent(points, axis));
    }

    void listsThatCannotBeFilteredStayWhole()
    {
        QVector<Point> withNaN = cloud(Cloud::Brick, 500);
        withNaN[17].y = std::nan("");
        QCOMPARE(geometry3D::hullCandidates(withNaN).size(), 500);
        QVERIFY(geometry3D::hullCandidates({}).isEmpty());
        // The order of the points is kept.
        const QVector<Point> points = cloud(Cloud::Brick, 5000);
        const QVector<Point> kept = geometry3D::hullCandidates(points);
        int at = 0;
        for (const Point& p : kept) {
            while (at < points.size() && points.at(at) != p)
                ++at;
            QVERIFY(at < points.size());
        }
    }

    void orientedBoxOfTheCandidatesIsTheBoxOfAll()
    {
        // The searched box, taken again over every point in the frame it was found in, is
        // the very same box: no dropped point sticks out of it.
        const QVector<Point> points = cloud(Cloud::Brick, 20000);
        const geometry3D::OBB box = geometry3D::OBB::fromPoints(points, 0.001);
        const geometry3D::OBB again = geometry3D::OBB::fromPointsRotated(
            points, box.angles[0], box.angles[1], box.angles[2]);
        QCOMPARE(again.volume(), box.volume());
        QCOMPARE(again.origin, box.origin);
        QVERIFY2(box.volume() <= 40 * 12 * 3 * 1.001, qPrintable(QString::number(box.volume())));
    }
};

VELMAR_TEST(TestConvexHull)
#include "tst_convexhull.moc"
