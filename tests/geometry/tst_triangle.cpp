/*
 * Checks the basic triangle functions on small cases with known answers: area, centroid, normal,
 * area facing a direction, the side two triangles share, and the open sides of an indexed mesh.
 * Most slots read rows of corners and expected values from their _data partner, call one function
 * and compare. Corner order matters throughout, because it sets the sign of the normal and the
 * direction in which a side runs, and neighbours with the same orientation run through their
 * common side in opposite directions. The toString() overloads only shape the text of failed
 * comparisons.
 */
#include <geometry/boundingbox.h>
#include <geometry/triangle.h>
#include <geometry/vector.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>

using geometry3D::IndexEdge;
using geometry3D::IndexTriangle;
using geometry3D::Normal;
using geometry3D::Point;

namespace geometry3D {

// Internal linkage: other test files print these types their own way.
static char* toString(const Point& p)
{
    // Qt Test releases the returned text with delete[], so it has to be a qstrdup() copy and not a
    // pointer into the temporary string.
    return qstrdup(qPrintable(p.toString(9, QLatin1Char(';'))));
}

// QVector lives outside this namespace, but its element type does not, so argument-dependent
// lookup still finds this overload.
static char* toString(const QVector<IndexEdge>& edges)
{
    QStringList parts;
    for (const IndexEdge& e : edges)
        parts << QStringLiteral("%1->%2").arg(e.from).arg(e.to);
    return qstrdup(qPrintable(parts.join(QLatin1Char(' '))));
}

} // namespace geometry3D

// Qt Test columns hold QVariants, so these types need declaring; Triangles and Edges below are
// aliases of the two vectors and are covered by them.
Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(geometry3D::Normal)
Q_DECLARE_METATYPE(QVector<geometry3D::IndexTriangle>)
Q_DECLARE_METATYPE(QVector<geometry3D::IndexEdge>)

namespace {

using Triangles = QVector<IndexTriangle>;
using Edges = QVector<IndexEdge>;

// With x2 and y2 this makes a right triangle with legs of 2, counter-clockwise seen from +z.
const Point origin(0, 0, 0);
const Point x2(2, 0, 0);
const Point y2(0, 2, 0);

// The components are float, so a root or division leaves an error near 1e-7. An absolute tolerance
// also works for components that should be 0, where a relative one fails.
bool sameNormal(const Normal& a, const Normal& b)
{
    return std::abs(a.x - b.x) < 1e-6f && std::abs(a.y - b.y) < 1e-6f
        && std::abs(a.z - b.z) < 1e-6f;
}

} // namespace

class TestTriangle : public QObject
{
    Q_OBJECT

private slots:
    void areaAndCentroid()
    {
        // Twice the area is the length of the cross product of two sides: (2, 0, 0) x (0, 2, 0)
        // has length 4.
        QCOMPARE(geometry3D::triangleArea2(origin, x2, y2), 4.0);
        QCOMPARE(geometry3D::triangleArea(origin, x2, y2), 2.0);
        // Swapping two corners flips the normal but must not make the area negative.
        QCOMPARE(geometry3D::triangleArea(origin, y2, x2), 2.0);
        QCOMPARE(geometry3D::triangleArea(origin, x2, Point(5, 0, 0)), 0.0);
        QCOMPARE(geometry3D::triangleCentroid(Point(1, 2, 3), Point(4, -2, 0), Point(1, 3, 3)),
            Point(2, 1, 2));

        // Lies in the plane x = 0 with legs 3 along y and 4 along z: area 3 * 4 / 2 = 6, normal
        // along +x.
        const geometry3D::triangle t(Point(0, 0, 1), Point(0, 3, 1), Point(0, 0, 5));
        QCOMPARE(t.area(), 6.0);
        QCOMPARE(t.area2(), 12.0);
        QCOMPARE(t.centroid(), Point(0, 1, 7.0 / 3));
        QVERIFY(sameNormal(t.normal(), Normal(1, 0, 0)));
        // The box takes a low and a high value per axis: x 0 to 0, y 0 to 3, z 1 to 5.
        QCOMPARE(geometry3D::BoundingBox::fromTriangle(t.a, t.b, t.c),
            geometry3D::BoundingBox(0, 0, 0, 3, 1, 5));
    }

    void triangleNormal_data()
    {
        QTest::addColumn<Point>("a");
        QTest::addColumn<Point>("b");
        QTest::addColumn<Point>("c");
        QTest::addColumn<Normal>("expected");
        QTest::newRow("counter-clockwise") << origin << x2 << y2 << Normal(0, 0, 1);
        QTest::newRow("clockwise") << origin << y2 << x2 << Normal(0, 0, -1);
        // The sides (0, 1, 0) and (1, 0, 1) have the cross product (1, 0, -1), which is divided by
        // its length, the root of 2.
        QTest::newRow("slanted") << origin << Point(0, 1, 0) << Point(1, 0, 1)
                                 << Normal(float(M_SQRT1_2), 0, float(-M_SQRT1_2));
        // Corners without area give the default Normal. A division by the zero length would give
        // NaN, which fails every comparison in sameNormal().
        QTest::newRow("collinear") << origin << Point(1, 1, 1) << Point(3, 3, 3) << Normal();
        QTest::newRow("coincident") << x2 << x2 << x2 << Normal();
        // The differences are taken in double: in float these corners would coincide.
        QTest::newRow("far from the origin") << Point(1e8, 1e8, 5) << Point(1e8 + 1, 1e8, 5)
                                             << Point(1e8, 1e8 + 1, 5) << Normal(0, 0, 1);
    }
    void triangleNormal()
    {
        QFETCH(Point, a);
        QFETCH(Point, b);
        QFETCH(Point, c);
        QFETCH(Normal, expected);
        const Normal n = geometry3D::triangleNormal(a, b, c);
        QVERIFY2(sameNormal(n, expected),
            qPrintable(QStringLiteral("%1 %2 %3").arg(n.x).arg(n.y).arg(n.z)));
    }

    void normalConversions()
    {
        // The length is 5, so the components become 0.6, 0 and -0.8.
        const Normal n = Normal(3, 0, -4).normalized();
        QVERIFY(sameNormal(n, Normal(0.6f, 0, -0.8f)));
        QVERIFY(sameNormal(Normal().normalized(), Normal()));

        const vmp::Vector v = n.toVector();
        QCOMPARE(v.size(), 3);
        // Widening float to double is exact, so the value is compared with the float itself; the
        // double 0.6 would differ from it.
        QCOMPARE(v[0], double(n.x));
        QCOMPARE(v[1], 0.0);
        QCOMPARE(v[2], double(n.z));
    }

    void triangleAreaFacing_data()
    {
        QTest::addColumn<Point>("b");
        QTest::addColumn<Point>("c");
        QTest::addColumn<Normal>("direction");
        // In radians, between the triangle's normal and the direction; the area counts in full
        // below it and not at all otherwise.
        QTest::addColumn<float>("maxAngle");
        QTest::addColumn<double>("expected");
        QTest::newRow("facing") << x2 << y2 << Normal(0, 0, 1) << 0.1f << 2.0;
        QTest::newRow("facing away") << x2 << y2 << Normal(0, 0, -1) << 0.1f << 0.0;
        QTest::newRow("direction not unit") << x2 << y2 << Normal(0, 0, 5) << 0.1f << 2.0;
        // (1, 0, 1) leans 45 degrees from the normal (0, 0, 1), about 0.785 radians: inside 0.8
        // but outside 0.78.
        QTest::newRow("within the angle") << x2 << y2 << Normal(1, 0, 1) << 0.8f << 2.0;
        QTest::newRow("beyond the angle") << x2 << y2 << Normal(1, 0, 1) << 0.78f << 0.0;
        // A zero direction has cosine 0 with any normal and so acts like a right angle, about
        // 1.571: 1.6 lets it in, 1.5 does not.
        QTest::newRow("zero direction, wide angle") << x2 << y2 << Normal() << 1.6f << 2.0;
        QTest::newRow("zero direction, narrow angle") << x2 << y2 << Normal() << 1.5f << 0.0;
        // The angle must be strictly smaller than the limit, so even an exact match fails at 0.
        QTest::newRow("angle 0 counts nothing") << x2 << y2 << Normal(0, 0, 1) << 0.0f << 0.0;
        // The rounded cosine of these parallel unit vectors exceeds 1.
        QTest::newRow("cosine rounded above 1")
            << Point(4, 0, -1) << Point(0, 1, 0) << Normal(1, 0, 4) << 0.1f << std::sqrt(17.0) / 2;
    }
    void triangleAreaFacing()
    {
        QFETCH(Point, b);
        QFETCH(Point, c);
        QFETCH(Normal, direction);
        QFETCH(float, maxAngle);
        QFETCH(double, expected);
        // In the last row the sides (4, 0, -1) and (0, 1, 0) have the cross product (1, 0, 4) of
        // length sqrt(17), parallel to the direction. An arc cosine of a value above 1 would be
        // NaN and lose this area.
        QCOMPARE(geometry3D::triangleAreaFacing(origin, b, c, direction, maxAngle), expected);
    }

    void sharedEdge_data()
    {
        QTest::addColumn<Point>("b0");
        QTest::addColumn<Point>("b1");
        QTest::addColumn<Point>("b2");
        // The index of A's side that B runs through in the same direction, or -1; side 0 is a0-a1,
        // side 1 is a1-a2, side 2 is a2-a0. The next column is the same for the opposite
        // direction.
        QTest::addColumn<int>("same");
        QTest::addColumn<int>("reversed");
        // Triangle A is (0,0,0), (1,0,0), (0,1,0).
        QTest::newRow("neighbour across side 0")
            << Point(1, 0, 0) << Point(0, 0, 0) << Point(0, -1, 0) << -1 << 0;
        QTest::newRow("neighbour across side 1")
            << Point(1, 1, 0) << Point(0, 1, 0) << Point(1, 0, 0) << -1 << 1;
        // Both triangles run from (0, 1, 0) to (0, 0, 0), as happens when one of two neighbours is
        // turned over.
        QTest::newRow("same direction on side 2")
            << Point(-1, 0, 0) << Point(0, 1, 0) << Point(0, 0, 0) << 2 << -1;
        QTest::newRow("corners within 0.001")
            << Point(1.0009, 0, 0) << Point(0, 0.0005, 0) << Point(0, -1, 0) << -1 << 0;
        QTest::newRow("corner beyond 0.001")
            << Point(1.0011, 0, 0) << Point(0, 0, 0) << Point(0, -1, 0) << -1 << -1;
        QTest::newRow("one common corner only")
            << Point(1, 0, 0) << Point(2, 0, 0) << Point(2, 1, 0) << -1 << -1;
        // Three sides match here, and the highest index is the one reported.
        QTest::newRow("identical: last side")
            << Point(0, 0, 0) << Point(1, 0, 0) << Point(0, 1, 0) << 2 << -1;
        QTest::newRow("flipped: last side")
            << Point(0, 0, 0) << Point(0, 1, 0) << Point(1, 0, 0) << -1 << 2;
    }
    void sharedEdge()
    {
        QFETCH(Point, b0);
        QFETCH(Point, b1);
        QFETCH(Point, b2);
        QFETCH(int, same);
        QFETCH(int, reversed);
        const Point a0(0, 0, 0);
        const Point a1(1, 0, 0);
        const Point a2(0, 1, 0);
        QCOMPARE(geometry3D::sharedEdge(a0, a1, a2, b0, b1, b2), same);
        QCOMPARE(geometry3D::sharedEdgeReversed(a0, a1, a2, b0, b1, b2), reversed);
    }

    void findOpenEdges_data()
    {
        QTest::addColumn<Triangles>("triangles");
        QTest::addColumn<Edges>("open");
        QTest::addColumn<Edges>("matched");
        QTest::newRow("empty") << Triangles() << Edges() << Edges();
        // 1->2 of the first triangle meets 2->1 of the second. The pair leaves the open list and
        // is recorded once, in the direction seen first.
        QTest::newRow("two neighbours") << Triangles {{0, 1, 2}, {2, 1, 3}}
                                        << Edges {{0, 1}, {2, 0}, {1, 3}, {3, 2}} << Edges {{1, 2}};
        // The side 0->0 is ignored, and the remaining 0->1 and 1->0 cancel each other within the
        // one triangle.
        QTest::newRow("degenerate side skipped")
            << Triangles {{0, 0, 1}} << Edges() << Edges {{0, 1}};
        // Matched sides are listed in the order in which they cancel, not in which they appear:
        // 1->0 comes third in the first triangle but is cancelled first, by 0->1 of the second.
        QTest::newRow("closed tetrahedron") << Triangles {{0, 2, 1}, {0, 1, 3}, {1, 2, 3},
            {2, 0, 3}} << Edges() << Edges {{1, 0}, {2, 1}, {1, 3}, {0, 2}, {3, 0}, {2, 3}};
        // 0->1 is used twice and cancelled once, so one use is left: the side stays open, listed
        // once at its first place, and does not count as matched.
        QTest::newRow("side used twice, cancelled once")
            << Triangles {{0, 1, 2}, {0, 1, 3}, {1, 0, 4}}
            << Edges {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 0}, {0, 4}, {4, 1}} << Edges();
        QTest::newRow("side used twice, cancelled twice")
            << Triangles {{0, 1, 2}, {0, 1, 3}, {1, 0, 4}, {1, 0, 5}}
            << Edges {{1, 2}, {2, 0}, {1, 3}, {3, 0}, {0, 4}, {4, 1}, {0, 5}, {5, 1}}
            << Edges {{0, 1}};
        // A side that was fully cancelled starts afresh when used again: 0->1 is appended behind
        // 3->1 and stands in both lists.
        QTest::newRow("side used again after cancelling")
            << Triangles {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}
            << Edges {{1, 2}, {2, 0}, {0, 3}, {3, 1}, {0, 1}, {1, 4}, {4, 0}} << Edges {{0, 1}};
        // Both triangles run 1->2 in the same direction, which never cancels; the repeated side is
        // listed once.
        QTest::newRow("inconsistent orientation")
            << Triangles {{0, 1, 2}, {1, 2, 3}} << Edges {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 1}}
            << Edges();
    }
    void findOpenEdges()
    {
        QFETCH(Triangles, triangles);
        QFETCH(Edges, open);
        QFETCH(Edges, matched);

        // Results are appended.
        Edges openEdges {{7, 7}};
        Edges matchedEdges {{8, 8}};
        geometry3D::findOpenEdges(triangles, openEdges, &matchedEdges);
        QCOMPARE(openEdges, Edges({{7, 7}}) + open);
        QCOMPARE(matchedEdges, Edges({{8, 8}}) + matched);

        Edges boundary;
        // The list of matched sides is optional, and leaving it out must not change the open ones.
        geometry3D::findOpenEdges(triangles, boundary);
        QCOMPARE(boundary, open);
    }

    void findOpenEdgesOfLargeGrid()
    {
        // n x n squares, each split into two counter-clockwise triangles.
        const int n = 300;
        // Numbers the (n + 1) x (n + 1) grid points row by row, 301 to a row: vertex(0, 1) is 301.
        auto vertex = [n](int i, int j) { return j * (n + 1) + i; };
        Triangles triangles;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                // Ends with the diagonal from (i + 1, j + 1) back to (i, j); the second triangle
                // starts with it the other way round, so the two cancel.
                triangles.append({vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1)});
                triangles.append({vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1)});
            }
        }
        Edges open;
        Edges matched;
        geometry3D::findOpenEdges(triangles, open, &matched);
        QCOMPARE(open.size(), 4 * n);
        // 2 * 300 * 301 = 180600 grid sides plus 90000 diagonals, less the 1200 sides on the rim,
        // makes 269400.
        QCOMPARE(matched.size(), 2 * n * (n + 1) + n * n - 4 * n);
        for (const IndexEdge& e : open) {
            // Undoes vertex(): the remainder is the column and the quotient the row, for 301
            // points to a row.
            const int i0 = int(e.from) % (n + 1);
            const int j0 = int(e.from) / (n + 1);
            const int i1 = int(e.to) % (n + 1);
            const int j1 = int(e.to) / (n + 1);
            // Both ends must lie on the same outer column or row, so neither a diagonal nor an
            // inner grid side passes.
            const bool onRim
                = (i0 == i1 && (i0 == 0 || i0 == n)) || (j0 == j1 && (j0 == 0 || j0 == n));
            QVERIFY2(onRim, qPrintable(QStringLiteral("%1->%2").arg(e.from).arg(e.to)));
        }
    }
};

VELMAR_TEST(TestTriangle)
#include "tst_triangle.moc"
