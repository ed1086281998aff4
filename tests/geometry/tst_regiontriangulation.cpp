// The triangulation of whole regions: it answers for large faces itself (a refusal would send
// them the slow way), and what it answers is a mesh of the region.

#include <geometry/regiontriangulation.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using geometry2D::Point;

namespace {

using PlaneRing = std::vector<Point>;
// Integers wide enough for the determinant of coordinates of 40 bits.
__extension__ using Wide = __int128;
using PlaneRings = std::vector<PlaneRing>;

class Random
{
public:
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 11) / 9007199254740992.0;
    }

private:
    quint64 m_state = 12345;
};

std::vector<double> sortedAngles(int n, Random& random)
{
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(2.0 * M_PI * random.next());
    std::sort(angles.begin(), angles.end());
    return angles;
}

// Points at random angles, each at a random distance from the centre: the sides of the ring
// cross many triangles of the points alone.
PlaneRing randomStar(int n, double inner, double outer)
{
    Random random;
    PlaneRing ring;
    for (double angle : sortedAngles(n, random)) {
        const double radius = inner + (outer - inner) * random.next();
        ring.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return ring;
}

// Points at random angles on an ellipse: all of them on the hull.
PlaneRing ellipse(int n, double a, double b)
{
    Random random;
    PlaneRing ring;
    for (double angle : sortedAngles(n, random))
        ring.emplace_back(a * std::cos(angle), b * std::sin(angle));
    return ring;
}

// A circle of radius 1000 with seven waves of 20: points inserted in their order along it
// would each flip sides right across the ring.
PlaneRing wavyRing(int n)
{
    PlaneRing ring;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        const double radius = 1000.0 + 20.0 * std::sin(7.0 * angle);
        ring.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return ring;
}

// Teeth 1 wide and 100 long, 1 apart, on a base 1 high: the tips lie on one line.
PlaneRing comb(int teeth)
{
    PlaneRing ring {Point(0, 0), Point(2 * teeth - 1, 0)};
    for (int i = teeth - 1; i >= 0; --i) {
        ring.emplace_back(2 * i + 1, 100);
        ring.emplace_back(2 * i, 100);
        if (i > 0) {
            ring.emplace_back(2 * i, 1);
            ring.emplace_back(2 * i - 1, 1);
        }
    }
    return ring;
}

// A square whose sides hold many points each: points on the sides of earlier triangles.
PlaneRing pointsOnSquareSides(int perSide)
{
    PlaneRing ring;
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < perSide; ++i) {
            const double t = double(i) / perSide;
            const double along[4][2] = {{t, 0}, {1, t}, {1 - t, 1}, {0, 1 - t}};
            ring.emplace_back(along[side][0] * 100, along[side][1] * 100);
        }
    }
    return ring;
}

// Clockwise squares of 2 on a grid 5 apart, inside (0, 0)-(5 side, 5 side).
PlaneRings squareHoles(int side)
{
    PlaneRings holes;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double x = 5 * i + 1.5;
            const double y = 5 * j + 1.5;
            holes.push_back({Point(x, y), Point(x, y + 2), Point(x + 2, y + 2), Point(x + 2, y)});
        }
    }
    return holes;
}

struct Region
{
    std::vector<Point> points;
    std::vector<std::pair<int, int>> edges;
    double area = 0.0;
};

// FNV-1a over the bytes of the corner indices, in order.
quint64 cornerHash(const std::vector<int>& corners)
{
    quint64 hash = 1469598103934665603ULL;
    for (int corner : corners) {
        for (int k = 0; k < 4; ++k) {
            hash ^= (quint32(corner) >> (8 * k)) & 255u;
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

Region region(const PlaneRings& rings)
{
    Region r;
    for (const PlaneRing& ring : rings) {
        const int first = int(r.points.size());
        const int count = int(ring.size());
        for (int k = 0; k < count; ++k) {
            const Point& p = ring[size_t(k)];
            const Point& q = ring[size_t((k + 1) % count)];
            r.points.push_back(p);
            r.edges.emplace_back(first + k, first + (k + 1) % count);
            r.area += 0.5 * (p.x * q.y - q.x * p.y);
        }
    }
    return r;
}

} // namespace

Q_DECLARE_METATYPE(PlaneRings)

class TestRegionTriangulation : public QObject
{
    Q_OBJECT

private slots:
    void meshesTheWholeRegion_data()
    {
        QTest::addColumn<PlaneRings>("rings");
        QTest::newRow("random star") << PlaneRings {randomStar(4000, 100, 1000)};
        QTest::newRow("ellipse") << PlaneRings {ellipse(4000, 1000, 400)};
        QTest::newRow("wavy ring") << PlaneRings {wavyRing(4000)};
        QTest::newRow("comb") << PlaneRings {comb(500)};
        // Turned, the tips lie on a line only up to rounding, which misleads the circle test.
        PlaneRing turned = comb(2000);
        for (Point& p : turned)
            p = Point(p.x * 0.8 - p.y * 0.6, p.x * 0.6 + p.y * 0.8);
        QTest::newRow("turned comb") << PlaneRings {turned};
        QTest::newRow("points on the sides of a square") << PlaneRings {pointsOnSquareSides(300)};
        PlaneRings withHoles {{Point(0, 0), Point(100, 0), Point(100, 100), Point(0, 100)}};
        for (const PlaneRing& hole : squareHoles(20))
            withHoles.push_back(hole);
        QTest::newRow("square with 400 openings") << withHoles;
        PlaneRings wavyWithHoles {wavyRing(4000)};
        for (PlaneRing hole : squareHoles(10)) {
            for (Point& p : hole)
                p = Point(p.x * 20 - 500, p.y * 20 - 500);
            wavyWithHoles.push_back(hole);
        }
        QTest::newRow("wavy ring with 100 openings") << wavyWithHoles;
    }

    void meshesTheWholeRegion()
    {
        QFETCH(PlaneRings, rings);
        const Region r = region(rings);
        geometry2D::RegionTriangulation triangulation;
        QVERIFY(triangulation.run(r.points, r.edges));
        const std::vector<int>& corners = triangulation.triangles();
        // Without points added, a region of n corners and h openings has n + 2h - 2 triangles.
        QCOMPARE(int(corners.size() / 3), int(r.points.size() + 2 * (rings.size() - 1) - 2));
        double area = 0.0;
        std::set<std::pair<int, int>> sides;
        for (size_t k = 0; k < corners.size(); k += 3) {
            const Point& a = r.points[size_t(corners[k])];
            const Point& b = r.points[size_t(corners[k + 1])];
            const Point& c = r.points[size_t(corners[k + 2])];
            const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            // Corners that lay on one line before turning make slivers whose area rounds to 0.
            QVERIFY2(twice >= 0.0, "a triangle turns clockwise");
            area += 0.5 * twice;
            for (int i = 0; i < 3; ++i)
                QVERIFY2(
                    sides.insert({corners[k + size_t(i)], corners[k + size_t((i + 1) % 3)]}).second,
                    "two triangles overlap at a side");
        }
        QVERIFY(std::abs(area - r.area) <= 1e-9 * r.area);
        for (const std::pair<int, int>& edge : r.edges)
            QVERIFY2(sides.count(edge) == 1, "an edge is no side of the result");
    }

    // Faces of more than a few hundred points take the triangles in this order, so a faster
    // triangulation must find the same triangles in the same slots; the hashes were taken
    // from the triangulation before its point order and walk were made faster.
    void keepsItsTriangleOrder_data()
    {
        QTest::addColumn<PlaneRings>("rings");
        QTest::addColumn<quint64>("hash");
        QTest::newRow("random star")
            << PlaneRings {randomStar(1000, 100, 1000)} << quint64(0x0ad821f99da5d3ceULL);
        QTest::newRow("ellipse") << PlaneRings {ellipse(1000, 1000, 400)}
                                 << quint64(0x3a06ed52b2465486ULL);
        QTest::newRow("comb") << PlaneRings {comb(100)} << quint64(0xd8683f712d212878ULL);
        PlaneRings wavyWithHoles {wavyRing(1000)};
        for (PlaneRing hole : squareHoles(5)) {
            for (Point& p : hole)
                p = Point(p.x * 20 - 250, p.y * 20 - 250);
            wavyWithHoles.push_back(hole);
        }
        QTest::newRow("wavy ring with 25 openings") << wavyWithHoles
                                                    << quint64(0x41d5918e1672a787ULL);
    }

    void keepsItsTriangleOrder()
    {
        QFETCH(PlaneRings, rings);
        QFETCH(quint64, hash);
        const Region r = region(rings);
        geometry2D::RegionTriangulation triangulation;
        QVERIFY(triangulation.run(r.points, r.edges));
        QCOMPARE(cornerHash(triangulation.triangles()), hash);
    }

    void refuses_data()
    {
        QTest::addColumn<PlaneRings>("rings");
        QTest::newRow("two points at one place")
            << PlaneRings {{Point(0, 0), Point(4, 0), Point(4, 4), Point(0, 4)},
                   {Point(1, 1), Point(1, 2), Point(2, 2), Point(4, 0)}};
        QTest::newRow("all on one line") << PlaneRings {{Point(0, 0), Point(1, 0), Point(2, 0)}};
        QTest::newRow("crossing sides")
            << PlaneRings {{Point(0, 0), Point(4, 4), Point(4, 0), Point(0, 4)}};
    }

    void refuses()
    {
        QFETCH(PlaneRings, rings);
        const Region r = region(rings);
        geometry2D::RegionTriangulation triangulation;
        QVERIFY(!triangulation.run(r.points, r.edges));
        QVERIFY(triangulation.triangles().empty());
    }

    // A triangle of area 1/2 with three long sides, from the origin to (n + 1, n) and
    // (2n + 3, 2n + 1): up to a span of 2^25 the plain determinant is exact; beyond it, for this
    // n, it rounds to 0 from every corner, and only the exact sign keeps the triangle.
    void meshesASliverOfLongSides_data()
    {
        QTest::addColumn<double>("n");
        QTest::newRow("inside the exact span") << 16777210.0;
        QTest::newRow("beyond the exact span") << 108466239.0;
    }

    void meshesASliverOfLongSides()
    {
        QFETCH(double, n);
        const Region r = region({{Point(0, 0), Point(n + 1, n), Point(2 * n + 3, 2 * n + 1)}});
        geometry2D::RegionTriangulation triangulation;
        QVERIFY(triangulation.run(r.points, r.edges));
        QCOMPARE(triangulation.triangles(), std::vector<int>({0, 1, 2}));
    }

    // Points on and a unit beside long lines, far from the origin as a face's points are: the
    // sign matches the determinant in integers.
    void orientationIsExactNearALine_data()
    {
        QTest::addColumn<double>("origin");
        QTest::addColumn<double>("unit");
        QTest::newRow("far from the origin, exact differences") << 352817.0 * 1024 << 1.0;
        QTest::newRow("fractions of a millimetre") << 5812093.0 << 1.0 / 1024;
    }

    void orientationIsExactNearALine()
    {
        QFETCH(double, origin);
        QFETCH(double, unit);
        Random random;
        int checked = 0;
        for (int k = 0; k < 20000; ++k) {
            // Integer coordinates in units; along a line from a to b, c is a multiple of the
            // step, moved by -1, 0 or 1 unit across.
            const auto integer = [&random](double range) {
                return qint64(std::floor((random.next() - 0.5) * range));
            };
            const qint64 ax = integer(1 << 20);
            const qint64 ay = integer(1 << 20);
            // Long enough that the products of the determinant need more than 53 bits.
            const qint64 dx = integer(1 << 28);
            const qint64 dy = integer(1 << 28);
            const qint64 t = integer(1 << 10);
            const qint64 bx = ax + dx;
            const qint64 by = ay + dy;
            const qint64 cx = ax + t * dx + (k % 3) - 1;
            const qint64 cy = ay + t * dy;
            const auto at = [origin, unit](qint64 x, qint64 y) {
                return Point(origin + double(x) * unit, origin + double(y) * unit);
            };
            const Point a = at(ax, ay);
            const Point b = at(bx, by);
            const Point c = at(cx, cy);
            // Only triples that the doubles hold exactly are compared.
            const auto back = [origin, unit](double v) { return (v - origin) / unit; };
            if (back(a.x) != double(ax) || back(b.x) != double(bx) || back(c.x) != double(cx)
                || back(a.y) != double(ay) || back(b.y) != double(by) || back(c.y) != double(cy))
                continue;
            const Wide det = Wide(ax - cx) * (by - cy) - Wide(ay - cy) * (bx - cx);
            const int expected = det > 0 ? 1 : (det < 0 ? -1 : 0);
            QCOMPARE(geometry2D::orientation(a, b, c), expected);
            ++checked;
        }
        QVERIFY(checked > 10000);
    }
};

VELMAR_TEST(TestRegionTriangulation)
#include "tst_regiontriangulation.moc"
