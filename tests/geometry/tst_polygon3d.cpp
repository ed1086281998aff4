/*
 * Checks the normals, planarity, self-intersection splitting, measures and XML form of rings,
 * meshes and polylines in space. Most inputs are small tables worked out by hand, while splitting
 * is also compared with a plain integer test of every edge pair on long generated rings. Many
 * cases fill an output or target with marker values first, which shows whether a call overwrites,
 * appends to or leaves alone what was there. XML is checked as exact text, by reading it back and
 * by cutting it short at each length. The cases share constants alone and can run in any order.
 */
#include <geometry/polygon3d.h>

#include <testSupport/testregistry.h>

#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

using geometry3D::IndexEdge;
using geometry3D::IndexTriangle;
using geometry3D::Mesh;
using geometry3D::Point;
using geometry3D::Polygon;
using geometry3D::Polyline;

using Ring = QVector<Point>;
using Rings = QVector<Ring>;
using Triangles = QVector<IndexTriangle>;

namespace geometry3D {

// Internal linkage: other test files print points their own way.
static char* toString(const Point& p)
{
    // QCOMPARE finds this overload through the namespace of Point and frees the text with
    // delete[], so it has to be a qstrdup copy.
    return qstrdup(qPrintable(p.toString(9, QLatin1Char(';'))));
}

} // namespace geometry3D

// Each type used as a table column needs a declaration; the aliases Ring, Rings and Triangles name
// these same types.
Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(QVector<geometry3D::Point>)
Q_DECLARE_METATYPE(QVector<QVector<geometry3D::Point>>)
Q_DECLARE_METATYPE(QVector<geometry3D::IndexTriangle>)

namespace {

// Comparisons with NaN are false, so rows using it show which way a check falls when no comparison
// holds.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Counter-clockwise about +z.
const Ring square {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)};
const Ring outerSquare {Point(0, 0, 0), Point(4, 0, 0), Point(4, 4, 0), Point(0, 4, 0)};
// Clockwise about +z, inside outerSquare.
const Ring clockwiseHole {Point(1, 1, 0), Point(1, 3, 0), Point(3, 3, 0), Point(3, 1, 0)};
// Clockwise about +z, sharing the corner (0, 0, 0) with outerSquare.
const Ring cornerHole {Point(0, 0, 0), Point(1, 2, 0), Point(2, 1, 0)};

// Sets the points alone. The triangle list stays empty, and with it area() is 0 until triangles
// are added.
Polygon polygonOf(const Ring& ring)
{
    Polygon p;
    p.points = ring;
    return p;
}

Ring reversed(Ring ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

QString text(const Ring& ring)
{
    QStringList parts;
    for (const Point& p : ring)
        parts << QLatin1Char('(') + p.toString(6, QLatin1Char(' ')) + QLatin1Char(')');
    return parts.join(QLatin1Char(' '));
}

// Demands the same start and order as well as the same points. A ring rotated by one place
// differs, so the split tables pin down where each piece begins.
bool sameRing(const Ring& a, const Ring& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!a.at(i).isNear(b.at(i), 1e-9))
            return false;
    }
    return true;
}

// Compares components within 1e-9, so the length counts too: a normal must have unit length to
// match (0, 0, 1), and a zero vector matches a zero expectation.
bool sameDirection(const Point& a, const Point& b)
{
    return a.isNear(b, 1e-9);
}

// The result is a bare element without an XML declaration or line breaks, so it can be compared as
// one string.
QString writeFace(const Mesh& mesh)
{
    QString out;
    QXmlStreamWriter writer(&out);
    mesh.writeXml(writer);
    return out;
}

QString writePolyline(const Polyline& line)
{
    QString out;
    QXmlStreamWriter writer(&out);
    line.writeXml(writer);
    return out;
}

// Rounds as the XML text does, to six significant digits: -98765.4321 becomes -98765.4.
double sixDigits(double v)
{
    return QString::number(v, 'g', 6).toDouble();
}

} // namespace

class TestPolygon3D : public QObject
{
    Q_OBJECT

private slots:
    // The result is a unit vector whose side follows the winding. Input that spans no plane, or
    // holds a NaN, gives the zero vector, so a caller has to test for zero before using it as a
    // direction.
    void normal_data()
    {
        QTest::addColumn<Ring>("ring");
        QTest::addColumn<Point>("expected");

        QTest::newRow("square") << square << Point(0, 0, 1);
        QTest::newRow("closing point repeated")
            << (Ring(square) << square.first()) << Point(0, 0, 1);
        QTest::newRow("reversed") << reversed(square) << Point(0, 0, -1);
        QTest::newRow("clockwise hole") << clockwiseHole << Point(0, 0, -1);
        // The cross product of (1, 2) and (2, 1) is 1*1 - 2*2 = -3, hence -z.
        QTest::newRow("hole sharing a corner") << cornerHole << Point(0, 0, -1);
        QTest::newRow("upright, about +x") << Ring {Point(5, 0, 0), Point(5, 2, 0), Point(5, 2, 2),
            Point(5, 0, 2)} << Point(1, 0, 0);
        QTest::newRow("two points") << Ring {Point(0, 0, 0), Point(1, 0, 0)} << Point();
        // Three entries but two distinct places, so counting points is not enough to rule out a
        // degenerate ring.
        QTest::newRow("triangle closed by a repeat")
            << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(0, 0, 0)} << Point();
        QTest::newRow("collinear")
            << Ring {Point(0, 0, 0), Point(1, 1, 1), Point(3, 3, 3), Point(2, 2, 2)} << Point();
        QTest::newRow("NaN") << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(notANumber, 1, 0)}
                             << Point();
        QTest::newRow("empty") << Ring() << Point();
    }

    void normal()
    {
        QFETCH(Ring, ring);
        QFETCH(Point, expected);
        const vmp::Vector n = polygonOf(ring).normal();
        // Even degenerate rings must give three components, which the conversion to a point below
        // relies on.
        QCOMPARE(n.size(), 3);
        QVERIFY2(sameDirection(vmp::toPoint(n), expected),
            qPrintable(vmp::toPoint(n).toString(6, QLatin1Char(' '))));
    }

    void planeNormal_data()
    {
        QTest::addColumn<Ring>("ring");
        QTest::addColumn<double>("tol");
        QTest::addColumn<bool>("planar");
        QTest::addColumn<Point>("normal");

        QTest::newRow("square") << square << 0.0 << true << Point(0, 0, 1);
        QTest::newRow("clockwise") << reversed(square) << 0.0 << true << Point(0, 0, -1);
        QTest::newRow("one corner raised")
            << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0.5), Point(0, 1, 0)} << 0.02
            << false << Point();
        QTest::newRow("one corner raised, loose tolerance")
            << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0.5), Point(0, 1, 0)} << 10.0
            << true << Point(0, 0, 1);
        // Every fan triangle is degenerate: nothing to disagree, no direction.
        QTest::newRow("collinear")
            << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(2, 0, 0), Point(3, 0, 0)} << 0.0 << true
            << Point();
        // A huge tolerance must not let a NaN through as planar.
        QTest::newRow("NaN") << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, notANumber),
            Point(0, 1, 0)} << 1e9
                             << false << Point();
    }

    void planeNormal()
    {
        QFETCH(Ring, ring);
        QFETCH(double, tol);
        QFETCH(bool, planar);
        QFETCH(Point, normal);

        const Polygon polygon = polygonOf(ring);
        // Markers that no row expects, so a planar result that left the outputs unwritten would
        // show.
        Point n(9, 9, 9);
        Point c(9, 9, 9);
        QCOMPARE(polygon.planeNormal(n, c, tol), planar);
        // Both entry points must agree for the same tolerance.
        QCOMPARE(polygon.isPlanar(tol), planar);
        // The outputs are left unchecked for a ring that isn't planar, so a caller can't count on
        // them then.
        if (!planar)
            return;
        QVERIFY(c.isNear(polygon.centroid(), 1e-12));
        // A planar ring may still have no direction, and then the normal is exactly zero. For the
        // raised corner the ring's area vector is along (-0.5, -0.5, 2), whose z is 0.943 at unit
        // length. That is why the bound is 0.9 and not equality with (0, 0, 1).
        if (normal == Point())
            QCOMPARE(n, Point());
        else
            QVERIFY2(n.dot(normal) > 0.9, qPrintable(text({n})));
    }

    void planeNormalOfTriangleLeavesOutputs()
    {
        // Three points are always planar; nothing is computed.
        Point n(9, 9, 9);
        // Differs from the marker in n, so outputs written to the wrong argument would show.
        Point c(8, 8, 8);
        // A true result does not mean that the outputs hold a plane. A caller with a triangle must
        // take its direction from elsewhere, for instance normal().
        QVERIFY(polygonOf(cornerHole).planeNormal(n, c, 0.0));
        QCOMPARE(n, Point(9, 9, 9));
        QCOMPARE(c, Point(8, 8, 8));
    }

    void planeToleranceStricterForLongerRings()
    {
        // The same small bend passes in a square and fails once the ring has more points.
        Ring bentSquare = square;
        bentSquare[2].z = 0.001;
        QVERIFY(polygonOf(bentSquare).isPlanar(0.02));
        Ring longRing;
        for (int i = 0; i < 24; ++i) {
            const double a = 2.0 * M_PI * i / 24;
            // The raised point also sits on shorter edges, about 0.26 long against 1 in the
            // square, so the same height makes a steeper bend.
            longRing << Point(std::cos(a), std::sin(a), i == 12 ? 0.001 : 0.0);
        }
        QVERIFY(!polygonOf(longRing).isPlanar(0.02));
    }

    void measures()
    {
        Polygon p = polygonOf(square);
        QCOMPARE(p.perimeter(), 4.0);
        // The length is that of the open chain, three unit edges, while the perimeter adds the
        // closing one.
        QCOMPARE(p.length(), 3.0);
        QCOMPARE(p.centroid(), Point(0.5, 0.5, 0));
        // The area is summed over the stored triangles, not taken from the outline, so it is 0
        // before any are added.
        QCOMPARE(p.area(), 0.0);
        p.addTriangle(IndexTriangle(0, 1, 2));
        p.addTriangle(IndexTriangle(2, 3, 0));
        QCOMPARE(p.area(), 1.0);

        // Reversing keeps the triangles; removing a point leaves one triangle naming it.
        p.reverse();
        QCOMPARE(p.firstPoint(), Point(0, 1, 0));
        QCOMPARE(p.lastPoint(), Point(0, 0, 0));
        QCOMPARE(p.triangles.size(), 2);
        // The points are now (1, 1), (1, 0), (0, 0). Triangle 0, 1, 2 still names three of them
        // and has area 0.5; triangle 2, 3, 0 names a fourth that is gone and adds nothing.
        p.removeFirstPoint();
        QCOMPARE(p.firstPoint(), Point(1, 1, 0));
        QCOMPARE(p.area(), 0.5);
        // Two points remain, so index 2 is out of range as well and both triangles drop out of the
        // sum.
        p.removeLastPoint();
        QCOMPARE(p.lastPoint(), Point(1, 0, 0));
        QCOMPARE(p.area(), 0.0);

        Polygon empty;
        // Removing from an empty ring does nothing.
        empty.removeFirstPoint();
        empty.removeLastPoint();
        QVERIFY(empty.points.isEmpty());
        QCOMPARE(empty.perimeter(), 0.0);
        QCOMPARE(empty.length(), 0.0);
        QCOMPARE(empty.centroid(), Point());
        QCOMPARE(polygonOf({Point(1, 2, 3)}).perimeter(), 0.0);
    }

    // No pieces means that the ring does not meet itself. Otherwise there are two: the outer one
    // keeps the start of the ring, takes the cut point and goes on after the second edge; the loop
    // holds the points between the two edges and ends with the cut.
    void selfIntersection_data()
    {
        QTest::addColumn<Ring>("ring");
        QTest::addColumn<Rings>("pieces");

        QTest::newRow("square") << square << Rings();
        QTest::newRow("clockwise hole") << clockwiseHole << Rings();
        QTest::newRow("hole sharing a corner") << cornerHole << Rings();
        QTest::newRow("two points") << Ring {Point(0, 0, 0), Point(1, 0, 0)} << Rings();
        // Built like the figure eight below but with a NaN in one corner: edges that can't be
        // measured count as not meeting.
        QTest::newRow("NaN") << Ring {Point(0, 0, 0), Point(2, 2, 0), Point(notANumber, 0, 0),
            Point(0, 2, 0)} << Rings();

        const Point centre(1, 1, 0);
        QTest::newRow("figure eight")
            << Ring {Point(0, 0, 0), Point(2, 2, 0), Point(2, 0, 0), Point(0, 2, 0)}
            << Rings {{Point(0, 0, 0), centre, Point(0, 2, 0)},
                   {Point(2, 2, 0), Point(2, 0, 0), centre}};
        // The same ring started elsewhere crosses on its closing edge.
        QTest::newRow("figure eight, crossing on the closing edge")
            << Ring {Point(2, 2, 0), Point(2, 0, 0), Point(0, 2, 0), Point(0, 0, 0)}
            << Rings {{Point(2, 2, 0), Point(2, 0, 0), centre},
                   {Point(0, 2, 0), Point(0, 0, 0), centre}};
        // The closing edge runs along y = x/3 and meets the edge at x = 2 at height 2/3.
        QTest::newRow("closing edge crosses the second")
            << Ring {Point(0, 0, 0), Point(2, 0, 0), Point(2, 2, 0), Point(3, 1, 0)}
            << Rings {{Point(0, 0, 0), Point(2, 0, 0), Point(2, 2.0 / 3, 0)},
                   {Point(2, 2, 0), Point(3, 1, 0), Point(2, 2.0 / 3, 0)}};
        // The first edge is crossed twice, at x = 4/3 by the fourth edge and at x = 8/3 by the
        // third. The cut is at 8/3 because pairs are taken in edge order, not by distance along
        // the edge. The outer piece still crosses itself at 4/3, so one split does not finish the
        // job.
        const Point x(8.0 / 3, 0, 0);
        QTest::newRow("third edge crosses the first")
            << Ring {Point(0, 0, 0), Point(4, 0, 0), Point(4, 2, 0), Point(2, -1, 0),
                   Point(0, 2, 0)}
            << Rings {{Point(0, 0, 0), x, Point(2, -1, 0), Point(0, 2, 0)},
                   {Point(4, 0, 0), Point(4, 2, 0), x}};
        // Two lobes joined at one vertex: the cut adds no second copy of it.
        QTest::newRow("meets itself at a vertex")
            << Ring {Point(0, 0, 0), Point(4, 0, 0), Point(2, 2, 0), Point(4, 4, 0), Point(0, 4, 0),
                   Point(2, 2, 0)}
            << Rings {{Point(0, 0, 0), Point(4, 0, 0), Point(2, 2, 0)},
                   {Point(2, 2, 0), Point(4, 4, 0), Point(0, 4, 0)}};
        // The cut falls on the last point and is not repeated, which leaves an outer piece of two
        // points. Callers must expect pieces that enclose nothing.
        QTest::newRow("vertex on another edge")
            << Ring {Point(0, 0, 0), Point(4, 0, 0), Point(4, 4, 0), Point(2, 0, 0)}
            << Rings {{Point(0, 0, 0), Point(2, 0, 0)},
                   {Point(4, 0, 0), Point(4, 4, 0), Point(2, 0, 0)}};
        // The doubled point touches the first edge and is cut off as a loop of two equal points,
        // leaving a plain square.
        QTest::newRow("repeated point")
            << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)}
            << Rings {square, {Point(1, 0, 0), Point(1, 0, 0)}};
        // A gap of 1e-6 still counts as meeting. The expected cut has z = 0, so it lies on the
        // first edge: a cut halfway up, at 5e-7, would fail the comparison within 1e-9.
        QTest::newRow("edges passing within 1e-6")
            << Ring {Point(0, 0, 0), Point(2, 2, 0), Point(2, 0, 1e-6), Point(0, 2, 1e-6)}
            << Rings {{Point(0, 0, 0), centre, Point(0, 2, 1e-6)},
                   {Point(2, 2, 0), Point(2, 0, 1e-6), centre}};
        QTest::newRow("edges passing 1e-4 apart") << Ring {Point(0, 0, 0), Point(2, 2, 0),
            Point(2, 0, 1e-4), Point(0, 2, 1e-4)} << Rings();
    }

    void selfIntersection()
    {
        QFETCH(Ring, ring);
        QFETCH(Rings, pieces);

        Polygon polygon = polygonOf(ring);
        // Gives the source a triangle, so the check below shows that pieces don't inherit any. Its
        // indices would name other points in a piece.
        polygon.addTriangle(IndexTriangle(0, 1, 2));
        QCOMPARE(polygon.isSelfIntersecting(), !pieces.isEmpty());

        // The output starts with an entry in it, so the size check shows that old contents are
        // dropped, also when there is nothing to split.
        QVector<Polygon> split {polygon};
        polygon.splitAtSelfIntersections(split);
        QCOMPARE(split.size(), pieces.size());
        for (int k = 0; k < split.size(); ++k) {
            QVERIFY2(sameRing(split.at(k).points, pieces.at(k)),
                qPrintable(QStringLiteral("piece %1: %2").arg(k).arg(text(split.at(k).points))));
            // Each piece has fewer points than the ring it came from, which is what makes repeated
            // splitting end.
            QVERIFY(split.at(k).points.size() < ring.size());
            QVERIFY(split.at(k).triangles.isEmpty());
        }
    }

    // Long rings of points on the whole numbers, where two edges either cross or touch
    // exactly or stay a hundredth apart at least: the split is at the first pair of edges that
    // meet, in the order of the first edge, then the second, as a plain test of every pair
    // by orientation finds it. Rings near the round and random ones, with one crossing late
    // in the ring or many.
    void longRingsSplitAtTheFirstMeetingPair()
    {
        // Tells on which side of the line through a and b the point c lies. Whole numbers up to
        // 1000 keep the products exact in a double, so comparing with zero needs no tolerance.
        const auto orientation = [](const Point& a, const Point& b, const Point& c) {
            const double value = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            return value > 0 ? 1 : value < 0 ? -1 : 0;
        };
        // Tests the bounding box alone; that settles whether c is on the segment once the three
        // points are known to be in line.
        const auto within = [](const Point& a, const Point& b, const Point& c) {
            return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x)
                && std::min(a.y, b.y) <= c.y && c.y <= std::max(a.y, b.y);
        };
        // Two segments cross when each has its ends on different sides of the other. The other
        // cases are an end lying on the other segment, which includes overlap along one line.
        const auto meet = [&](const Point& a, const Point& b, const Point& c, const Point& d) {
            const int o1 = orientation(a, b, c);
            const int o2 = orientation(a, b, d);
            const int o3 = orientation(c, d, a);
            const int o4 = orientation(c, d, b);
            if (o1 != o2 && o3 != o4)
                return true;
            return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d))
                || (o3 == 0 && within(c, d, a)) || (o4 == 0 && within(c, d, b));
        };
        // A fixed seed gives the same rings on each run, so the ring number in a failure message
        // is enough to find it again.
        QRandomGenerator random(11);
        int split = 0;
        for (int r = 0; r < 300; ++r) {
            const int n = 24 + int(random.bounded(150));
            Ring ring;
            for (int k = 0; k < n; ++k) {
                // Every third ring is random on a 60 by 60 grid and so dense that it crosses
                // itself many times; the others start as a circle of radius 1000 rounded to whole
                // numbers.
                if (r % 3 == 0) {
                    ring << Point(double(random.bounded(60)), double(random.bounded(60)), 0);
                } else {
                    const double angle = 2.0 * M_PI * k / n;
                    ring << Point(std::round(1000 * std::cos(angle)),
                        std::round(1000 * std::sin(angle)), 0);
                }
            }
            // One crossing some way along the round ring, or none.
            if (r % 3 == 1) {
                // The index runs from 2 to n - 3, so its neighbour is at most n - 2 and neither
                // the first nor the last point moves. Swapping 5 and 6 makes edge 4 cross edge 6.
                const int at = 2 + int(random.bounded(n - 4));
                std::swap(ring[at], ring[at + 1]);
            }
            int first = -1;
            int second = -1;
            for (int i = 0; i + 2 < n && first < 0; ++i) {
                // Starts two edges on, since neighbours share a point and would count as touching.
                // For edge 0 it also stops before the closing edge, its neighbour on the other
                // side.
                for (int l = i + 2; l <= (i == 0 ? n - 2 : n - 1); ++l) {
                    if (meet(ring.at(i), ring.at(i + 1), ring.at(l), ring.at((l + 1) % n))) {
                        first = i;
                        second = l;
                        break;
                    }
                }
            }
            const Polygon polygon = polygonOf(ring);
            QCOMPARE(polygon.isSelfIntersecting(), first >= 0);
            QVector<Polygon> pieces;
            polygon.splitAtSelfIntersections(pieces);
            QCOMPARE(pieces.isEmpty(), first < 0);
            if (first < 0)
                continue;
            ++split;
            // The outer piece keeps the points up to the first edge's start and from the second
            // edge's end on; the loop those between; each may add the cut once.
            const Ring& outer = pieces.at(0).points;
            const Ring& loop = pieces.at(1).points;
            // Points 0 to first and second + 1 to n - 1 stay. With n = 24, first = 4 and second =
            // 6 that is 5 + 17 = 22. The size may be one more, as a cut equal to a neighbouring
            // point is not added again.
            const int kept = n - (second - first);
            QVERIFY2(outer.size() == kept || outer.size() == kept + 1, qPrintable(QString::number(r)));
            QVERIFY2(outer.mid(0, first + 1) == ring.mid(0, first + 1), qPrintable(QString::number(r)));
            // When the second edge is the closing one, no points follow it and both sides are
            // empty.
            QVERIFY2(outer.mid(outer.size() - (n - second - 1)) == ring.mid(second + 1),
                qPrintable(QString::number(r)));
            QVERIFY2(loop.mid(0, second - first) == ring.mid(first + 1, second - first),
                qPrintable(QString::number(r)));
        }
        // Guards against passing without testing anything: 100 of the 300 rings have a swapped
        // pair and 100 are random, while the other 100 stay plain circles.
        QVERIFY(split > 150);
    }

    void splittingEnds()
    {
        // Splitting every piece again, as the hole triangulation retries, ends with rings
        // that no longer meet themselves.
        Ring star;
        // Steps of three sevenths of a turn join points far apart, so the edges cross many times.
        for (int k = 0; k < 7; ++k) {
            const double a = 2.0 * M_PI * k * 3 / 7;
            star << Point(std::cos(a), std::sin(a), 0);
        }
        QVector<Polygon> work {polygonOf(star)};
        int splits = 0;
        // The list grows while it is walked, and its size is read again on each pass. The pieces
        // are collected in a separate list because storing them changes the list that holds the
        // ring being split.
        for (int i = 0; i < work.size(); ++i) {
            QVector<Polygon> pieces;
            work.at(i).splitAtSelfIntersections(pieces);
            if (pieces.isEmpty())
                continue;
            // Turns splitting that doesn't end into a failure instead of a hang.
            QVERIFY(++splits < 100);
            work[i] = pieces.at(0);
            work.append(pieces.at(1));
            // Goes back to the same place, since the outer piece just stored there may still cross
            // itself.
            --i;
        }
        QVERIFY(splits > 0);
        for (const Polygon& p : work)
            QVERIFY(!p.isSelfIntersecting());
    }

    void meshTriangleFilter_data()
    {
        QTest::addColumn<Triangles>("given");
        QTest::addColumn<Triangles>("kept");

        // With three points the valid indices are 0 to 2. The second triangle repeats an index,
        // the third names a point past the end and the fourth is negative, so the first alone
        // stays.
        QTest::newRow("mixed") << Triangles {{0, 1, 2}, {0, 0, 1}, {0, 1, 3}, {-1, 1, 2}}
                               << Triangles {{0, 1, 2}};
        QTest::newRow("order kept")
            << Triangles {{2, 1, 0}, {1, 1, 1}, {1, 2, 0}} << Triangles {{2, 1, 0}, {1, 2, 0}};
        QTest::newRow("repeat of first and last") << Triangles {{0, 1, 0}} << Triangles();
    }

    void meshTriangleFilter()
    {
        QFETCH(Triangles, given);
        QFETCH(Triangles, kept);
        Mesh mesh;
        // This edge names points that the mesh doesn't have. It must survive the call: new
        // geometry leaves the edges alone, so they are stale until buildEdges() runs.
        mesh.edges << IndexEdge(7, 8);
        mesh.setPointsAndTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)}, given);
        QCOMPARE(mesh.points.size(), 3);
        QCOMPARE(mesh.triangles.size(), kept.size());
        for (int i = 0; i < kept.size(); ++i) {
            QCOMPARE(mesh.triangles.at(i).a, kept.at(i).a);
            QCOMPARE(mesh.triangles.at(i).b, kept.at(i).b);
            QCOMPARE(mesh.triangles.at(i).c, kept.at(i).c);
        }
        QCOMPARE(mesh.edges.size(), 1);
    }

    void meshEdgesAndMeasures()
    {
        Mesh mesh;
        mesh.setPointsAndTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(1, 1, 0)},
            {{0, 1, 2}, {2, 1, 3}});
        mesh.buildEdges();
        // The side between 1 and 2 belongs to both triangles and is dropped, leaving the outline.
        // Each remaining edge keeps the direction and order in which its triangle walks it: 0-1
        // and 2-0, then 1-3 and 3-2.
        QCOMPARE(mesh.edges,
            QVector<IndexEdge>(
                {IndexEdge(0, 1), IndexEdge(2, 0), IndexEdge(1, 3), IndexEdge(3, 2)}));
        QCOMPARE(mesh.perimeter(), 4.0);
        QCOMPARE(mesh.area(), 1.0);

        // Rebuilding replaces the edges; an edge naming no point adds nothing.
        mesh.buildEdges();
        QCOMPARE(mesh.edges.size(), 4);
        mesh.edges << IndexEdge(0, 99);
        QCOMPARE(mesh.perimeter(), 4.0);

        const Mesh copy(mesh);
        QCOMPARE(copy.edges, mesh.edges);
        QCOMPARE(copy.points.size(), 4);
        QCOMPARE(copy.triangles.size(), 2);
    }

    void meshPlanar_data()
    {
        QTest::addColumn<Ring>("points");
        QTest::addColumn<Triangles>("triangles");
        QTest::addColumn<bool>("planar");

        const Ring quad {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(1, 1, 0)};
        QTest::newRow("one plane") << quad << Triangles {{0, 1, 2}, {2, 1, 3}} << true;
        // The normals are +z, +z and -z and still add up to +z. In the row after this one a single
        // +z meets a single -z, the sum is zero and no common direction is left.
        QTest::newRow("one of three wound the other way")
            << (Ring(quad) << Point(2, 0, 0)) << Triangles {{0, 1, 2}, {2, 1, 3}, {1, 3, 4}}
            << true;
        QTest::newRow("two opposite windings") << quad << Triangles {{0, 1, 2}, {1, 2, 3}} << false;
        // The second triangle stands on the x axis with its normal along +y, square to the first.
        QTest::newRow("folded") << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0),
            Point(0, 0, 1)} << Triangles {{0, 1, 2}, {0, 3, 1}}
                                << false;
        // The angle is the slope along one side of the square. The second triangle has the normal
        // (-t, -t, 1), with t the raised height, so it tilts from the first by about 7.1 degrees
        // here and 20.8 degrees in the next row.
        QTest::newRow("bent by 5 degrees") << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0),
            Point(1, 1, std::tan(5.0 * M_PI / 180))}
                                           << Triangles {{0, 1, 2}, {2, 1, 3}} << true;
        QTest::newRow("bent by 15 degrees") << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0),
            Point(1, 1, std::tan(15.0 * M_PI / 180))}
                                            << Triangles {{0, 1, 2}, {2, 1, 3}} << false;
        QTest::newRow("NaN") << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(0, notANumber, 0)}
                             << Triangles {{0, 1, 2}} << false;
        QTest::newRow("no triangles") << quad << Triangles() << false;
    }

    void meshPlanar()
    {
        QFETCH(Ring, points);
        QFETCH(Triangles, triangles);
        QFETCH(bool, planar);
        Mesh mesh;
        mesh.setPointsAndTriangles(points, triangles);
        QCOMPARE(mesh.isPlanar(), planar);
        // The state is 0 while no answer is stored, 1 for planar and 2 for not planar. A mesh
        // without triangles answers false but stores nothing.
        QCOMPARE(mesh.planarState, triangles.isEmpty() ? 0 : (planar ? 1 : 2));
    }

    void meshPlanarCached()
    {
        Mesh mesh;
        mesh.setPointsAndTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(1, 1, 0)},
            {{0, 1, 2}, {2, 1, 3}});
        QVERIFY(mesh.isPlanar());
        // Moving a point behind the mesh's back keeps the kept answer ...
        mesh.points[3].z = 5;
        QVERIFY(mesh.isPlanar());
        // ... while new geometry drops it.
        mesh.setPointsAndTriangles(mesh.points, mesh.triangles);
        // The call is given the mesh's own lists, so it has to cope with arguments that are its
        // own members. The stored answer is gone at once, and the next query works it out from the
        // moved point.
        QCOMPARE(mesh.planarState, 0);
        QVERIFY(!mesh.isPlanar());
    }

    void faceXml()
    {
        Mesh mesh;
        // The values cover the number format: 1234567 turns to an exponent, 1e-9 keeps two
        // exponent digits, -2 has no decimals and 1.23456789 is rounded.
        mesh.setPointsAndTriangles(
            {Point(0.5, 1234567, 1e-9), Point(-2, 1.23456789, 0), Point(0, 1, 0)}, {{0, 1, 2}});
        // The mesh has edges here, yet the expected text contains none: they are not written and
        // must be rebuilt after reading.
        mesh.buildEdges();
        QCOMPARE(writeFace(mesh),
            QStringLiteral("<geo3dFace>"
                           "<geo3dPoint idx=\"0\" X=\"0.5\" Y=\"1.23457e+06\" Z=\"1e-09\"/>"
                           "<geo3dPoint idx=\"1\" X=\"-2\" Y=\"1.23457\" Z=\"0\"/>"
                           "<geo3dPoint idx=\"2\" X=\"0\" Y=\"1\" Z=\"0\"/>"
                           "<geo3dTriangle p1=\"0\" p2=\"1\" p3=\"2\"/>"
                           "</geo3dFace>"));
        QCOMPARE(writeFace(Mesh()), QStringLiteral("<geo3dFace/>"));
    }

    void faceRoundTrip()
    {
        const Ring points {Point(1.23456789, -98765.4321, 3.14159265e-7), Point(100, 0.001, -5),
            Point(7, 8, 9), Point(-1e9, 2, 0.1)};
        Mesh mesh;
        mesh.setPointsAndTriangles(points, {{0, 1, 2}, {2, 3, 0}});

        QString xml;
        {
            QXmlStreamWriter writer(&xml);
            // An enclosing element makes the reader start outside the face and find it by itself.
            writer.writeStartElement(QStringLiteral("measure"));
            mesh.writeXml(writer);
            writer.writeEndElement();
        }
        QXmlStreamReader reader(xml);
        Mesh back;
        // Reading must keep this edge, so a caller has to call buildEdges() for the new geometry.
        back.edges << IndexEdge(0, 1);
        int ok = 0;
        back.readXml(ok, reader);
        QCOMPARE(ok, 1);
        // The reader stops on an end tag, so a caller can go on reading from there.
        QVERIFY(reader.isEndElement());
        QCOMPARE(back.points.size(), points.size());
        for (int i = 0; i < points.size(); ++i) {
            const Point& p = points.at(i);
            // The text holds six digits, so the comparison is with rounded values and not with the
            // originals.
            QCOMPARE(back.points.at(i), Point(sixDigits(p.x), sixDigits(p.y), sixDigits(p.z)));
        }
        QCOMPARE(back.triangles.size(), 2);
        QCOMPARE(back.triangles.at(1).b, 3);
        QCOMPARE(back.edges.size(), 1);
    }

    void faceRead_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<Ring>("points");
        QTest::addColumn<Triangles>("triangles");

        QTest::newRow("empty face") << QStringLiteral("<geo3dFace/>") << Ring() << Triangles();
        // The idx attribute is ignored when reading. Triangle indices refer to the position in the
        // document, so sorting the points here would change the triangles.
        QTest::newRow("indices out of order stand in document order")
            << QStringLiteral("<geo3dFace><geo3dPoint idx=\"2\" X=\"2\" Y=\"0\" Z=\"0\"/>"
                              "<geo3dPoint idx=\"0\" X=\"0\" Y=\"0\" Z=\"0\"/>"
                              "<geo3dPoint idx=\"1\" X=\"1\" Y=\"0\" Z=\"0\"/></geo3dFace>")
            << Ring {Point(2, 0, 0), Point(0, 0, 0), Point(1, 0, 0)} << Triangles();
        // Three of the seven triangles stay. The indices read as unsigned: "-1" is malformed and
        // becomes 0, like "x" and the missing p3, while 4294967295 and 2147483648 are valid but
        // turn negative as an int and are dropped. The triangles with index 3 of three points and
        // with 2 twice go as well. A signed reading would keep one more.
        QTest::newRow("bad triangles")
            << QStringLiteral("<geo3dFace><geo3dPoint X=\"0\" Y=\"0\" Z=\"0\"/>"
                              "<geo3dPoint X=\"1\" Y=\"0\" Z=\"0\"/>"
                              "<geo3dPoint X=\"0\" Y=\"1\" Z=\"0\"/>"
                              "<geo3dTriangle p1=\"1\" p2=\"2\"/>"
                              "<geo3dTriangle p1=\"1\" p2=\"2\" p3=\"3\"/>"
                              "<geo3dTriangle p1=\"x\" p2=\"1\" p3=\"2\"/>"
                              "<geo3dTriangle p1=\"-1\" p2=\"1\" p3=\"2\"/>"
                              "<geo3dTriangle p1=\"4294967295\" p2=\"1\" p3=\"2\"/>"
                              "<geo3dTriangle p1=\"2147483648\" p2=\"1\" p3=\"2\"/>"
                              "<geo3dTriangle p1=\"2\" p2=\"2\" p3=\"1\"/></geo3dFace>")
            << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)}
            // A missing or malformed index reads as 0.
            << Triangles {{1, 2, 0}, {0, 1, 2}, {0, 1, 2}};
        // Elements ahead of the face are skipped.
        QTest::newRow("reader before the face")
            << QStringLiteral("<clash><other/><geo3dFace><geo3dPoint X=\"1\" Y=\"2\" Z=\"3\"/>"
                              "</geo3dFace></clash>")
            << Ring {Point(1, 2, 3)} << Triangles();
    }

    void faceRead()
    {
        QFETCH(QString, xml);
        QFETCH(Ring, points);
        QFETCH(Triangles, triangles);
        QXmlStreamReader reader(xml);
        // Reading replaces what the mesh held.
        Mesh mesh;
        // The old triangle would be valid for several of the new point lists, so it would be
        // noticed if reading left it behind.
        mesh.setPointsAndTriangles({Point(9, 9, 9), Point(8, 8, 8), Point(7, 7, 7)}, {{0, 1, 2}});
        int ok = 0;
        mesh.readXml(ok, reader);
        QCOMPARE(ok, 1);
        QCOMPARE(mesh.points, points);
        QCOMPARE(mesh.triangles.size(), triangles.size());
        for (int i = 0; i < triangles.size(); ++i) {
            QCOMPARE(mesh.triangles.at(i).a, triangles.at(i).a);
            QCOMPARE(mesh.triangles.at(i).b, triangles.at(i).b);
            QCOMPARE(mesh.triangles.at(i).c, triangles.at(i).c);
        }
    }

    void truncatedFace()
    {
        // Every cut of the text, including one inside a tag, fails and leaves the mesh alone.
        Mesh source;
        source.setPointsAndTriangles(
            {Point(1, 2, 3), Point(4, 5, 6), Point(7, 8, 10)}, {{0, 1, 2}});
        const QString xml = writeFace(source);
        // Runs from empty text to everything but the last character, so a complete face does not
        // occur.
        for (int length = 0; length < xml.size(); ++length) {
            QXmlStreamReader reader(xml.left(length));
            Mesh mesh;
            mesh.setPointsAndTriangles({Point(9, 9, 9)}, {});
            int ok = 0;
            mesh.readXml(ok, reader);
            // Success is 1 and failure -1; the 0 set above would mean that no result was written.
            QVERIFY2(ok == -1, qPrintable(xml.left(length)));
            // Points read before the cut must not show, so the mesh may be changed no earlier than
            // the end of the face.
            QCOMPARE(mesh.points, Ring({Point(9, 9, 9)}));
            QVERIFY(mesh.triangles.isEmpty());
        }
    }

    void polyline()
    {
        Polyline line;
        QCOMPARE(line.length(), 0.0);
        line.points << Point(1, 1, 1);
        QCOMPARE(line.length(), 0.0);
        line.points << Point(4, 5, 1) << Point(4, 5, 3);
        // The steps are 3 and 4 across, which gives 5, then 2 up.
        QCOMPARE(line.length(), 7.0);
    }

    void polylineXml()
    {
        Polyline line;
        line.points << Point(0.5, 1234567, 1e-9) << Point(-2, 1.23456789, 0);
        const QString xml = writePolyline(line);
        // Points of a polyline carry no idx attribute, unlike those of a face.
        QCOMPARE(xml,
            QStringLiteral("<geo3dPolyline><geo3dPoint X=\"0.5\" Y=\"1.23457e+06\" Z=\"1e-09\"/>"
                           "<geo3dPoint X=\"-2\" Y=\"1.23457\" Z=\"0\"/></geo3dPolyline>"));
        QCOMPARE(writePolyline(Polyline()), QStringLiteral("<geo3dPolyline/>"));

        // Read points are appended to those present; a face before it is read first.
        QString document;
        {
            QXmlStreamWriter writer(&document);
            writer.writeStartElement(QStringLiteral("structure"));
            Mesh face;
            face.setPointsAndTriangles({Point(1, 1, 1)}, {});
            face.writeXml(writer);
            line.writeXml(writer);
            writer.writeEndElement();
        }
        // One reader serves both reads in document order. Reading the face must not run past its
        // end, or the polyline after it would be lost.
        QXmlStreamReader reader(document);
        Mesh face;
        int ok = 0;
        face.readXml(ok, reader);
        QCOMPARE(ok, 1);
        QCOMPARE(face.points, Ring({Point(1, 1, 1)}));
        Polyline back;
        back.points << Point(7, 7, 7);
        back.readXml(ok, reader);
        QCOMPARE(ok, 1);
        // The old point stays in front, where a mesh would have dropped it. 1234567 comes back as
        // 1234570 because of the six digits.
        QCOMPARE(
            back.points, Ring({Point(7, 7, 7), Point(0.5, 1234570, 1e-9), Point(-2, 1.23457, 0)}));
    }

    void truncatedPolyline()
    {
        Polyline source;
        source.points << Point(1, 2, 3) << Point(4, 5, 6);
        const QString xml = writePolyline(source);
        for (int length = 0; length < xml.size(); ++length) {
            QXmlStreamReader reader(xml.left(length));
            Polyline line;
            line.points << Point(9, 9, 9);
            int ok = 0;
            line.readXml(ok, reader);
            QVERIFY2(ok == -1, qPrintable(xml.left(length)));
            // Appending must wait until the whole element has been read, or a cut after the first
            // point would leave that point behind.
            QCOMPARE(line.points, Ring({Point(9, 9, 9)}));
        }
    }
};

VELMAR_TEST(TestPolygon3D)
#include "tst_polygon3d.moc"
