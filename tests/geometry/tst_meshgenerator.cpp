/*
 * Exercises the triangulation of planar faces in space through three operations: one polygon
 * alone, an outer ring with holes, and a loose set of points joined by indexed edges. Most rings
 * are drawn in the plane z = 0, and some are then laid into a tilted plane, so one expected area
 * serves both. Each table row feeds a test that calls the operation and checks that the
 * generator's own vertices, edges and triangles are empty again. Where an area is expected,
 * faceProblem then judges the triangles as a mesh, independently of the order they were made in. A
 * progress sink takes the same input through the step-by-step way and can stop it after a chosen
 * number of steps.
 */
#include <geometry/meshgenerator.h>

#include <basic/progress.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

using geometry3D::IndexEdge;
using geometry3D::IndexTriangle;
using geometry3D::MeshGenerator;
using geometry3D::Point;
using geometry3D::Polygon;

using Ring = QVector<Point>;
using Rings = QVector<Ring>;
using Edges = QVector<IndexEdge>;

// QTest::addColumn and QFETCH carry these types through Qt's meta-type system, so each one has to
// be declared before its first use in a table. The macro specialises a Qt template and therefore
// has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(Ring)
Q_DECLARE_METATYPE(Rings)
Q_DECLARE_METATYPE(Edges)

namespace {

// Every ordered comparison with this value is false, so a check has to be written to fail on
// false, as in !(x > 0), or it lets the value through.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Counter-clockwise about +z as long as x0 < x1 and y0 < y1, starting at the lower left corner.
// The expected texts such as "0 1 2, 2 3 0" count on this order.
Ring rectangle(double x0, double y0, double x1, double y1)
{
    return {Point(x0, y0, 0), Point(x1, y0, 0), Point(x1, y1, 0), Point(x0, y1, 0)};
}

// Works on its own copy, so the caller's ring stays as it was. The turning sense flips and the
// first point changes too: the rectangle from (1, 1) to (3, 3) then starts at (1, 3) and ends at
// (1, 1).
Ring reversed(Ring ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// The corners run counter-clockwise from (cx + radius, cy), and the first one is not repeated at
// the end: n = 4 gives 0, 90, 180 and 270 degrees. The ring is an inscribed polygon, so expected
// areas come from circleArea and not from pi r².
Ring circle(int n, double radius, double cx, double cy)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        ring.append(Point(cx + radius * std::cos(angle), cy + radius * std::sin(angle), 0));
    }
    return ring;
}

// Points alternately on two circles: a ring with deep notches.
Ring star(int n, double inner, double outer, double cx, double cy)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        // Even indices lie outside, so n has to be even: with an odd n the last and the first
        // point would both be outer ones, and starArea would no longer hold.
        const double radius = i % 2 == 0 ? outer : inner;
        ring.append(Point(cx + radius * std::cos(angle), cy + radius * std::sin(angle), 0));
    }
    return ring;
}

// The areas of the rings above.
double circleArea(int n, double radius)
{
    // The sum of n triangles from the centre, each with two sides of length radius and the angle 2
    // pi / n between them. For n = 4 and radius 1 that is 0.5 * 4 * 1 * 1 = 2, the square with
    // diagonals of 2.
    return 0.5 * n * radius * radius * std::sin(2.0 * M_PI / n);
}

// As for the circle, but each triangle has one inner and one outer corner, which holds for even n
// only. For n = 4, inner 1 and outer 2 it gives 4, the rhombus with diagonals 2 and 4.
double starArea(int n, double inner, double outer)
{
    return 0.5 * n * inner * outer * std::sin(2.0 * M_PI / n);
}

// The plane z = 0 laid into a tilted plane through (10, -5, 3) with an orthonormal frame; areas
// and turning sense are kept, the normal becomes (1, -2, 2) / 3.
const Point tiltedNormal(1.0 / 3.0, -2.0 / 3.0, 2.0 / 3.0);

Ring tilted(const Ring& ring)
{
    const Point origin(10, -5, 3);
    // The cross product of e1 and e2 is (3, -6, 6) / 9, which is tiltedNormal, so the three
    // vectors can only be changed together. The z of the input is not used: the ring has to lie in
    // z = 0. The point (1, 0, 0), for example, goes to origin + e1, about (10.67, -4.33, 3.33).
    const Point e1(2.0 / 3.0, 2.0 / 3.0, 1.0 / 3.0);
    const Point e2(-2.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0);
    Ring result;
    for (const Point& p : ring)
        result.append(origin + e1 * p.x + e2 * p.y);
    return result;
}

Rings tilted(const Rings& rings)
{
    Rings result;
    for (const Ring& ring : rings)
        result.append(tilted(ring));
    return result;
}

Polygon polygon(const Ring& ring)
{
    Polygon p;
    p.points = ring;
    return p;
}

QVector<Polygon> polygons(const Rings& rings)
{
    QVector<Polygon> result;
    for (const Ring& ring : rings)
        result.append(polygon(ring));
    return result;
}

// A strict form: the order of the triangles, their indices and the corner each starts from all
// count. "1 2 0" is the same triangle as "0 1 2" but a different text.
QString text(const QVector<IndexTriangle>& triangles)
{
    QStringList parts;
    for (const IndexTriangle& t : triangles)
        parts.append(QStringLiteral("%1 %2 %3").arg(t.a).arg(t.b).arg(t.c));
    return parts.join(QStringLiteral(", "));
}

// The triangles as corner coordinates, each starting at its smallest corner, sorted: equal
// for two meshes with the same triangles whatever their order and indices.
QStringList geometricTriangles(const Ring& points, const QVector<IndexTriangle>& triangles)
{
    // QString::arg writes a double with six significant digits by default, so rounding noise in
    // the last bits does not make two equal corners differ.
    const auto corner
        = [](const Point& p) { return QStringLiteral("(%1 %2 %3)").arg(p.x).arg(p.y).arg(p.z); };
    QStringList list;
    for (const IndexTriangle& t : triangles) {
        QStringList corners {
            corner(points.at(t.a)), corner(points.at(t.b)), corner(points.at(t.c))};
        // Smallest here means first in text order, not in value; it only has to pick the same
        // corner in both meshes. The corners are then rotated and not sorted, so the turning sense
        // survives and a mirrored triangle remains a different one.
        const int first
            = int(std::min_element(corners.cbegin(), corners.cend()) - corners.cbegin());
        list.append(corners.at(first) + corners.at((first + 1) % 3) + corners.at((first + 2) % 3));
    }
    list.sort();
    return list;
}

// The plane position of p seen along the largest component of the normal.
QPointF flattened(const Point& p, const Point& normal)
{
    // Dropping the axis with the largest component keeps the face from being seen edge-on, where
    // it would collapse to a line. A ring and the point tested against it must be flattened with
    // the same normal. When that component is negative the picture is mirrored, which an even-odd
    // test does not notice.
    const double ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
    if (az >= ax && az >= ay)
        return QPointF(p.x, p.y);
    if (ay >= ax)
        return QPointF(p.z, p.x);
    return QPointF(p.y, p.z);
}

bool inside(const Ring& ring, const QPointF& p, const Point& normal)
{
    bool in = false;
    for (int i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const QPointF a = flattened(ring.at(i), normal);
        const QPointF b = flattened(ring.at(j), normal);
        // Counts the sides that a ray from p towards larger x crosses. A corner at exactly the
        // height of p counts as not above it, so a ring passing through that corner is counted
        // once, and a side with both ends at one height is skipped before the division could be by
        // zero. For p = (2, 2) in the rectangle (1, 1)-(3, 3) only the side x = 3 counts, so p is
        // inside. Turning the ring round changes nothing, and an empty ring contains nothing.
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            in = !in;
    }
    return in;
}

// What is wrong with the triangles as a mesh of a face with the given unit normal, empty when
// nothing: every triangle has valid distinct corners in the face plane, turns counter-clockwise
// about the normal and lies outside the holes, no two overlap along a side, and together they
// cover the expected area.
QString faceProblem(const Ring& points, const QVector<IndexTriangle>& triangles,
    const Point& normal, const Rings& holes, double expectedArea)
{
    using Side = QPair<int, int>;
    QSet<Side> sides;
    double area = 0.0;
    // The distance of the face plane from the origin along the unit normal, taken from the first
    // point. value(0) yields a default point when there are no points, where at(0) would be out of
    // bounds.
    const double offset = normal.dot(points.value(0));
    for (const IndexTriangle& t : triangles) {
        const QString name = QStringLiteral("%1 %2 %3").arg(t.a).arg(t.b).arg(t.c);
        for (int i : {t.a, t.b, t.c}) {
            if (i < 0 || i >= points.size())
                return QStringLiteral("index out of range: ") + name;
            // A NaN corner gets past this test, because the comparison is false; the area test
            // further down reports it.
            if (std::abs(normal.dot(points.at(i)) - offset) > 1e-9)
                return QStringLiteral("corner off the plane: ") + name;
        }
        if (t.a == t.b || t.b == t.c || t.c == t.a)
            return QStringLiteral("repeated corner: ") + name;
        const Point& a = points.at(t.a);
        const Point& b = points.at(t.b);
        const Point& c = points.at(t.c);
        // The cross product has twice the triangle's area as its length, and its dot product with
        // the normal carries the sign of the turn. This is the doubled area only for a normal of
        // length 1; a normal of length 2 would double every area in the sum.
        const double doubleArea = (b - a).cross(c - a).dot(normal);
        // Negated on purpose in this form: a flat triangle, a clockwise one and a NaN area all end
        // here, while doubleArea <= 0.0 would let NaN pass.
        if (!(doubleArea > 0.0))
            return QStringLiteral("not counter-clockwise: ") + name;
        const QPointF centroid = flattened((a + b + c) / 3.0, normal);
        for (const Ring& hole : holes) {
            // Only the centroid is looked at. A triangle that reaches partly into a hole can pass
            // this test and is left to the area comparison at the end.
            if (inside(hole, centroid, normal))
                return QStringLiteral("inside a hole: ") + name;
        }
        // Sides have a direction. Two neighbours that both turn counter-clockwise run along their
        // common side in opposite ways: "0 1 2" has 2-0 and "2 3 0" has 0-2. The same directed
        // side twice therefore means two triangles lying on the same side of it.
        for (const Side& side : {Side(t.a, t.b), Side(t.b, t.c), Side(t.c, t.a)}) {
            if (sides.contains(side))
                return QStringLiteral("overlapping at a side: ") + name;
            sides.insert(side);
        }
        area += 0.5 * doubleArea;
    }
    // Gaps show up here, as no single triangle reveals them. The tolerance is relative above an
    // area of 1 and absolute below it: an area of 16 may be off by 1.6e-8.
    if (std::abs(area - expectedArea) > 1e-9 * std::max(1.0, expectedArea))
        return QStringLiteral("area %1 instead of %2").arg(area, 0, 'g', 15).arg(expectedArea);
    return QString();
}

QString faceProblem(const Polygon& face, const Point& normal, double expectedArea)
{
    return faceProblem(face.points, face.triangles, normal, Rings(), expectedArea);
}

// Closes a ring over consecutive indices: ringEdges(4, 4) gives 4-5, 5-6, 6-7 and 7-4. Joining two
// results describes a point list made of an outer ring followed by its hole.
Edges ringEdges(int first, int count)
{
    Edges edges;
    for (int k = 0; k < count; ++k)
        edges.append(IndexEdge(quint32(first + k), quint32(first + (k + 1) % count)));
    return edges;
}

// Counts the mesher's steps and cancels once the given number has been reported.
class CancellingSink : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override
    {
        log.append(text);
        // The line begins with a changing number of edges, so only its end is compared. Other
        // lines, such as "Meshing aborted.", are logged but are not steps.
        if (text.endsWith(QLatin1String("active edges left ...")))
            ++steps;
    }
    // A negative cancelAfter never cancels. Once the limit is reached the answer stays true until
    // steps is set back, so a sink used for a second run needs that reset.
    bool isCanceled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }

    QStringList log;
    int steps = 0;
    int cancelAfter = -1;
};

// The corners of the triangles in their order.
QVector<int> cornerList(const QVector<IndexTriangle>& triangles)
{
    // Keeps the order of the triangles and their starting corners, so two equal lists mean the
    // same result index for index, which is more than geometricTriangles asks for.
    QVector<int> corners;
    for (const IndexTriangle& t : triangles)
        corners << t.a << t.b << t.c;
    return corners;
}

// Looks at the generator's working mesh, not at the results handed to the caller. An operation
// that left something behind would carry it into the next call on the same generator.
bool isEmpty(const MeshGenerator& generator)
{
    return generator.vertices().isEmpty() && generator.edges().isEmpty()
        && generator.triangles().isEmpty();
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name and the ending _data. The class
// is defined in a .cpp file, so the moc output has to be included after it for Q_OBJECT to link.
class TestMeshGenerator : public QObject
{
    Q_OBJECT

private slots:
    void meshInterface()
    {
        MeshGenerator generator;
        Point source(1, 2, 3);
        auto* a = new geometry3D::MeshVertex(0, 0, QStringLiteral("0"), &source);
        auto* b = new geometry3D::MeshVertex(1, 0, QStringLiteral("1"), nullptr);
        auto* c = new geometry3D::MeshVertex(0, 1, QStringLiteral("2"), nullptr);
        QCOMPARE(a->source(), &source);
        generator.vertices() << a << b << c;

        geometry2D::IEdge* ab = generator.createEdge(a, b);
        // A second edge between the same two vertices, on purpose: one removeEdge has to take out
        // both, since hasEdge is then false and the next removal finds nothing. Direction counts
        // as well, so b to a is not an edge.
        generator.createEdge(a, b);
        QCOMPARE(ab->first(), a);
        QVERIFY(generator.hasEdge(a, b));
        QVERIFY(!generator.hasEdge(b, a));
        QVERIFY(generator.removeEdge(a, b));
        QVERIFY(!generator.hasEdge(a, b));
        QVERIFY(!generator.removeEdge(a, b));

        geometry2D::IMeshTriangle* t = generator.createTriangle(a, b, c);
        QCOMPARE(generator.triangles(), QList<geometry2D::IMeshTriangle*>({t}));
        QCOMPARE(t->vertex(2), c);
        // What is left is deleted with the generator.
    }

    void triangulate_data()
    {
        // An empty text in the triangles column means that the exact triangles are not compared,
        // and an area of -1 that the mesh is not examined.
        QTest::addColumn<Ring>("points");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("triangles");
        QTest::addColumn<double>("area");

        const Ring square = rectangle(0, 0, 1, 1);
        const Ring lShape {Point(0, 0, 0), Point(2, 0, 0), Point(2, 1, 0), Point(1, 1, 0),
            Point(1, 2, 0), Point(0, 2, 0)};
        // Two triangles that touch at (1, 1), given twice in the ring.
        const Ring touching {Point(0, 0, 0), Point(1, 1, 0), Point(2, 0, 0), Point(2, 2, 0),
            Point(1, 1, 0), Point(0, 2, 0)};
        // The side from (3, 3) to (6, 2) cuts the side from (5, 4) to (4, 0) near (4.62, 2.46), at
        // a place that is no corner of the ring.
        const Ring crossing {Point(5, 4, 0), Point(4, 0, 0), Point(9, 1, 0), Point(7, 4, 0),
            Point(5, 7, 0), Point(3, 3, 0), Point(6, 2, 0)};
        Ring nearlyTouching = touching;
        nearlyTouching[4] = Point(1.000001, 1, 0);
        // Both round to 1.00000, though 8e-6 apart.
        Ring roundingAlike = touching;
        roundingAlike[1] = Point(0.999996, 1, 0);
        roundingAlike[4] = Point(1.000004, 1, 0);
        const Ring nearlyRepeated {
            Point(0, 0, 0), Point(1, 0, 0), Point(1.000001, 0, 0), Point(1, 1, 0), Point(0, 1, 0)};

        QTest::newRow("square") << square << true << QStringLiteral("0 1 2, 2 3 0") << 1.0;
        // Accepted by this operation, whereas triangulateWithHoles refuses the same ring. The
        // fifth point stays in the face but no triangle names it.
        QTest::newRow("closing point repeated")
            << (Ring(square) << Point(0, 0, 0)) << true << QStringLiteral("0 1 2, 2 3 0") << 1.0;
        QTest::newRow("closing point 1e-6 from the first")
            << (Ring(square) << Point(1e-6, 0, 0)) << true << QStringLiteral("0 1 2, 2 3 0") << 1.0;
        QTest::newRow("L-shape") << lShape << true << QString() << 3.0;
        QTest::newRow("tilted L-shape") << tilted(lShape) << true << QString() << 3.0;
        QTest::newRow("tilted circle") << tilted(circle(200, 5, 1, 2)) << true << QString()
                                       << 100 * 25 * std::sin(2.0 * M_PI / 200);
        // A measured outline of thousands of points: neighbouring corners span tiny areas.
        QTest::newRow("convex ring of 4,000 points")
            << circle(4000, 1, 0, 0) << true << QString() << circleArea(4000, 1);
        QTest::newRow("tilted notched ring of 4,000 points")
            << tilted(star(4000, 0.95, 1, 0, 0)) << true << QString() << starArea(4000, 0.95, 1);
        // A repeated point is one vertex, named by its first index.
        QTest::newRow("ring touching itself")
            << touching << true << QStringLiteral("0 1 5, 1 2 3") << 2.0;
        QTest::newRow("points equal to five decimals share a vertex")
            << nearlyTouching << true << QStringLiteral("0 1 5, 1 2 3") << 2.0;
        // Both triangles use the first of the two merged points, index 1 at x = 0.999996. Their
        // areas are 0.999996 and 1.000004, so the sum is still 2 although the corner at index 4
        // was given elsewhere.
        QTest::newRow("points far apart within five decimals share a vertex")
            << roundingAlike << true << QStringLiteral("0 1 5, 1 2 3") << 2.0;
        // Merging is harmless between distant corners, but here it joins indices 1 and 2, which
        // are neighbours, and leaves a side without length.
        QTest::newRow("consecutive points equal to five decimals")
            << nearlyRepeated << false << QString() << -1.0;
        // The plane mesher alone would fill this one with overlapping triangles.
        QTest::newRow("crossing ring") << crossing << false << QString() << -1.0;
        QTest::newRow("two points")
            << Ring {Point(0, 0, 0), Point(1, 0, 0)} << false << QString() << -1.0;
        QTest::newRow("nothing") << Ring() << false << QString() << -1.0;
        // The zero normal keeps x and flattens y: the mesher's three-point case gives its one
        // flat triangle.
        QTest::newRow("three points on a line")
            << Ring {Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2)} << true
            << QStringLiteral("0 1 2") << -1.0;
        QTest::newRow("four points on a line")
            << Ring {Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2), Point(3, 3, 3)} << false
            << QString() << -1.0;
        QTest::newRow("NaN coordinate")
            << Ring {Point(0, 0, 0), Point(1, 0, notANumber), Point(0, 1, 0)} << false << QString()
            << -1.0;
    }

    void triangulate()
    {
        QFETCH(Ring, points);
        QFETCH(bool, ok);
        QFETCH(QString, triangles);
        QFETCH(double, area);
        Polygon face = polygon(points);
        // A leftover from an earlier run: it must be replaced and not added to. If it stayed, the
        // text comparison or faceProblem would report it.
        face.triangles.append(IndexTriangle(7, 7, 7));
        MeshGenerator generator;
        QCOMPARE(generator.triangulate(face), ok);
        QVERIFY(isEmpty(generator));
        // Merged points are merged for the mesher only. The face keeps its points unchanged, and
        // its triangles index that original list.
        QCOMPARE(face.points, points);
        if (!triangles.isEmpty())
            QCOMPARE(text(face.triangles), triangles);
        if (area >= 0.0) {
            const QString problem = faceProblem(face, Point(face.normal()), area);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        // With too few points for a face the old triangles must be gone as well. For the other
        // failures this test does not say what the list holds.
        if (!ok && points.size() < 3)
            QVERIFY(face.triangles.isEmpty());
    }

    void triangulateWithHoles_data()
    {
        QTest::addColumn<Ring>("outer");
        QTest::addColumn<Rings>("holes");
        QTest::addColumn<bool>("withNormal");
        QTest::addColumn<Point>("normal");
        QTest::addColumn<bool>("ok");
        // A count of -1 is not checked. The points column is the expected size of the output list,
        // which is 0 in the failing rows, and the area of those rows is never read.
        QTest::addColumn<int>("triangles");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("area");

        const Point up(0, 0, 1);
        const Ring square = rectangle(0, 0, 4, 4);
        const Ring hole = reversed(rectangle(1, 1, 3, 3));
        const Ring cornerHole {Point(0, 0, 0), Point(1, 2, 0), Point(2, 1, 0)};
        const Ring lShape {Point(0, 0, 0), Point(6, 0, 0), Point(6, 2, 0), Point(2, 2, 0),
            Point(2, 6, 0), Point(0, 6, 0)};
        // Two triangles meeting in their tips at (3, 3).
        const Ring bowTie {Point(2, 2, 0), Point(4, 4, 0), Point(4, 2, 0), Point(2, 4, 0)};

        QTest::newRow("square") << square << Rings() << false << up << true << 2 << 4 << 16.0;
        // With n points and h separate holes a full mesh has n + 2h - 2 triangles: 8 + 2 - 2 = 8
        // here, and 4500 + 4 - 2 = 4502 for the fine ring with two holes.
        QTest::newRow("clockwise hole")
            << square << Rings {hole} << false << up << true << 8 << 8 << 12.0;
        QTest::newRow("counter-clockwise hole")
            << square << Rings {reversed(hole)} << false << up << true << 8 << 8 << 12.0;
        // The shared corner is stored once, so there are 4 + 3 - 1 = 6 points. Ring and hole join
        // there into one walk of 7 corners, which gives 7 - 2 = 5 triangles, and the area is 16 -
        // 1.5 = 14.5.
        QTest::newRow("hole sharing a corner")
            << square << Rings {cornerHole} << false << up << true << 5 << 6 << 14.5;
        QTest::newRow("counter-clockwise hole sharing a corner")
            << square << Rings {reversed(cornerHole)} << false << up << true << 5 << 6 << 14.5;
        QTest::newRow("L-shape with two holes")
            << lShape << Rings {reversed(rectangle(0.5, 0.5, 1.5, 1.5)), rectangle(0.5, 4, 1.5, 5)}
            << false << up << true << -1 << 14 << 20.0 - 2.0;
        QTest::newRow("holes of fewer than three points are left out")
            << square << Rings {Ring {Point(1, 1, 0), Point(2, 2, 0)}, Ring()} << false << up
            << true << 2 << 4 << 16.0;
        // A given normal need not have length 1, but one as short as 1e-6 is refused in a later
        // row.
        QTest::newRow("given normal")
            << square << Rings {hole} << true << Point(0, 0, 2) << true << 8 << 8 << 12.0;
        QTest::newRow("tilted face with holes")
            << tilted(lShape)
            << tilted(Rings {rectangle(0.5, 0.5, 1.5, 1.5), circle(30, 0.5, 1, 4.5)}) << false << up
            << true << -1 << 40 << 20.0 - 1.0 - 15 * 0.25 * std::sin(2 * M_PI / 30);
        QTest::newRow("tilted face with the normal given")
            << tilted(square) << tilted(Rings {hole}) << true << tiltedNormal << true << 8 << 8
            << 12.0;
        QTest::newRow("circle with many holes")
            << circle(400, 50, 0, 0)
            << Rings {circle(12, 4, -20, 0), reversed(circle(12, 4, 0, 0)), circle(12, 4, 20, 0),
                   reversed(circle(12, 4, 0, 20)), circle(12, 4, 0, -20)}
            << false << up << true << -1 << 460
            << 200 * 2500 * std::sin(2 * M_PI / 400) - 5 * 6 * 16 * std::sin(2 * M_PI / 12);
        QTest::newRow("fine ring with fine holes")
            << circle(4000, 1, 0, 0)
            << Rings {reversed(circle(200, 0.02, -0.4, 0)),
                   reversed(star(300, 0.02, 0.03, 0.45, 0))}
            << false << up << true << 4502 << 4500
            << circleArea(4000, 1) - circleArea(200, 0.02) - starArea(300, 0.02, 0.03);
        // The hole is cut at (3, 3) into two triangles that share that new point.
        QTest::newRow("self-touching hole is cut apart")
            << rectangle(0, 0, 10, 10) << Rings {bowTie} << false << up << true << -1 << 9 << 98.0;
        QTest::newRow("crossing outer ring") << Ring {Point(5, 4, 0), Point(4, 0, 0),
            Point(9, 1, 0), Point(7, 4, 0), Point(5, 7, 0), Point(3, 3, 0), Point(6, 2, 0)}
                                             << Rings() << false << up << false << 0 << 0 << -1.0;
        QTest::newRow("hole crossing the outer ring")
            << square << Rings {reversed(rectangle(3, 1, 5, 3))} << false << up << false << 0 << 0
            << -1.0;
        QTest::newRow("closing point repeated") << (Ring(square) << Point(0, 0, 0)) << Rings()
                                                << false << up << false << 0 << 0 << -1.0;
        // The sense of a hole is free, that of the outer ring is not: when a normal is given, the
        // ring has to turn counter-clockwise about it.
        QTest::newRow("outer ring clockwise about the given normal")
            << square << Rings {hole} << true << Point(0, 0, -1) << false << 0 << 0 << -1.0;
        QTest::newRow("two points") << Ring {Point(0, 0, 0), Point(1, 0, 0)} << Rings() << false
                                    << up << false << 0 << 0 << -1.0;
        // The single-polygon operation gives three such points one flat triangle; this one fails.
        QTest::newRow("points on a line") << Ring {Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2)}
                                          << Rings() << false << up << false << 0 << 0 << -1.0;
        QTest::newRow("short normal given")
            << square << Rings() << true << Point(0, 0, 1e-6) << false << 0 << 0 << -1.0;
        QTest::newRow("NaN normal given")
            << square << Rings() << true << Point(notANumber, 0, 1) << false << 0 << 0 << -1.0;
        QTest::newRow("NaN in the outer ring")
            << Ring {Point(0, 0, 0), Point(4, 0, 0), Point(4, notANumber, 0), Point(0, 4, 0)}
            << Rings() << false << up << false << 0 << 0 << -1.0;
        QTest::newRow("NaN in a hole")
            << square << Rings {{Point(1, 1, 0), Point(1, 3, notANumber), Point(3, 3, 0)}} << false
            << up << false << 0 << 0 << -1.0;
    }

    void triangulateWithHoles()
    {
        QFETCH(Ring, outer);
        QFETCH(Rings, holes);
        QFETCH(bool, withNormal);
        QFETCH(Point, normal);
        QFETCH(bool, ok);
        QFETCH(int, triangles);
        QFETCH(int, points);
        QFETCH(double, area);
        const QVector<Polygon> holePolygons = polygons(holes);
        // Both outputs start with stale content. The failing rows expect sizes of 0, so a failed
        // call has to clear them too.
        QVector<IndexTriangle> result {IndexTriangle(1, 2, 3)};
        QVector<Point> outPoints {Point(9, 9, 9)};
        MeshGenerator generator;
        QCOMPARE(generator.triangulateWithHoles(polygon(outer), holePolygons.constData(),
                     holePolygons.size(), result, outPoints, withNormal ? &normal : nullptr),
            ok);
        QVERIFY(isEmpty(generator));
        if (triangles >= 0)
            QCOMPARE(result.size(), triangles);
        QCOMPARE(outPoints.size(), points);
        if (!ok)
            return;
        // The outer ring leads the output in its given order, so a triangle index below
        // outer.size() is also an index into the outer ring.
        QCOMPARE(outPoints.mid(0, outer.size()), outer);
        // faceProblem needs a unit normal to measure areas: with (0, 0, 2) as given, the area 12
        // would come out as 24.
        const QString problem = faceProblem(outPoints, result,
            withNormal ? normal.normalized() : Point(polygon(outer).normal()), holes, area);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Without a progress object the face goes to the whole-region mesher straight from its
        // points; followed step by step it takes the way through the mesh's vertices and edges.
        // Both give the same points and the same triangles in the same order.
        CancellingSink sink;
        MeshGenerator followed;
        followed.setProgress(&sink);
        QVector<IndexTriangle> followedResult;
        QVector<Point> followedPoints;
        QVERIFY(followed.triangulateWithHoles(polygon(outer), holePolygons.constData(),
            holePolygons.size(), followedResult, followedPoints, withNormal ? &normal : nullptr));
        // Shows that the second run really reported to the sink; otherwise the two comparisons
        // below could be matching one way of meshing with itself.
        QVERIFY(!sink.log.isEmpty());
        QCOMPARE(followedPoints, outPoints);
        QCOMPARE(cornerList(followedResult), cornerList(result));
    }

    void exactLayoutWithAHole()
    {
        const Ring hole = reversed(rectangle(1, 1, 3, 3));
        const Polygon holePolygon = polygon(hole);
        QVector<IndexTriangle> triangles;
        QVector<Point> points;
        MeshGenerator generator;
        QVERIFY(generator.triangulateWithHoles(
            polygon(rectangle(0, 0, 4, 4)), &holePolygon, 1, triangles, points));
        QCOMPARE(points, rectangle(0, 0, 4, 4) + hole);

        const Ring cornerHole {Point(0, 0, 0), Point(1, 2, 0), Point(2, 1, 0)};
        const Polygon cornerPolygon = polygon(cornerHole);
        QVERIFY(generator.triangulateWithHoles(
            polygon(rectangle(0, 0, 4, 4)), &cornerPolygon, 1, triangles, points));
        // The hole's first point is the outer corner at index 0, so only its other two points are
        // appended.
        QCOMPARE(points, rectangle(0, 0, 4, 4) + cornerHole.mid(1));
        const auto usesCorner
            = [](const IndexTriangle& t) { return t.a == 0 || t.b == 0 || t.c == 0; };
        // The hole takes the middle of the right angle at corner 0. What remains is one wedge
        // along the bottom side and one along the left side, with one triangle in each.
        QCOMPARE(int(std::count_if(triangles.cbegin(), triangles.cend(), usesCorner)), 2);
    }

    // A hole is cut out the same way whichever way round it is given.
    void holeSenseDoesNotMatter_data()
    {
        QTest::addColumn<Ring>("outer");
        QTest::addColumn<Ring>("hole");
        QTest::newRow("square hole") << rectangle(0, 0, 4, 4) << reversed(rectangle(1, 1, 3, 3));
        QTest::newRow("hole sharing a corner")
            << rectangle(0, 0, 4, 4) << Ring {Point(0, 0, 0), Point(1, 2, 0), Point(2, 1, 0)};
        QTest::newRow("tilted circle with a round hole")
            << tilted(circle(60, 10, 0, 0)) << tilted(reversed(circle(20, 3, 2, 1)));
    }

    void holeSenseDoesNotMatter()
    {
        QFETCH(Ring, outer);
        QFETCH(Ring, hole);
        MeshGenerator generator;
        Polygon outerFace = polygon(outer);
        Polygon holeFace = polygon(hole);
        QVERIFY(generator.triangulate(outerFace));
        QVERIFY(generator.triangulate(holeFace));
        const double expectedArea = outerFace.area() - holeFace.area();
        QStringList meshes;
        for (const Ring& ring : {hole, reversed(hole)}) {
            const Polygon holePolygon = polygon(ring);
            Polygon face;
            QVERIFY(generator.triangulateWithHoles(
                polygon(outer), &holePolygon, 1, face.triangles, face.points));
            QVERIFY(std::abs(face.area() - expectedArea) < 1e-9);
            // Compared by position because turning the hole round also reorders its points in the
            // output, so the same triangle can have other indices.
            meshes.append(geometricTriangles(face.points, face.triangles).join(QLatin1Char(';')));
        }
        QCOMPARE(meshes.at(0), meshes.at(1));
    }

    void triangulatePoints_data()
    {
        QTest::addColumn<Ring>("points");
        QTest::addColumn<Edges>("edges");
        QTest::addColumn<bool>("withNormal");
        QTest::addColumn<Point>("normal");
        QTest::addColumn<bool>("ok");
        // The size of the output is checked in failing rows too. It is 0 when no usable normal or
        // edge exists, but 4 or 5 when the points were already collected and the meshing itself
        // failed.
        QTest::addColumn<int>("outPoints");
        QTest::addColumn<Point>("faceNormal");
        QTest::addColumn<double>("area");

        const Point up(0, 0, 1);
        const Point down(0, 0, -1);
        const Ring squareWithHole = rectangle(0, 0, 4, 4) + reversed(rectangle(1, 1, 3, 3));
        const Edges twoRings = ringEdges(0, 4) + ringEdges(4, 4);
        // A cut face: unused points around an outline that runs clockwise about z.
        const Ring scattered {Point(9, 9, 9), Point(0, 0, 0), Point(0, 1, 0), Point(1, 1, 0),
            Point(1, 0, 0), Point(-5, 2, 1)};
        const Edges clockwise {IndexEdge(1, 2), IndexEdge(2, 3), IndexEdge(3, 4), IndexEdge(4, 1)};

        QTest::newRow("square") << rectangle(0, 0, 1, 1) << ringEdges(0, 4) << false << up << true
                                << 4 << up << 1.0;
        QTest::newRow("square with a hole")
            << squareWithHole << twoRings << false << up << true << 8 << up << 12.0;
        // The normal column is ignored in rows where withNormal is false. This outline runs (0,
        // 0), (0, 1), (1, 1), (1, 0), so the normal found from the edges points down, opposite to
        // the value in that column.
        QTest::newRow("only the points on edges, normal from the edges")
            << scattered << clockwise << false << up << true << 4 << down << 1.0;
        QTest::newRow("normal given")
            << scattered << clockwise << true << down << true << 4 << down << 1.0;
        QTest::newRow("tilted") << tilted(squareWithHole) << twoRings << false << up << true << 8
                                << tiltedNormal << 12.0;
        // Equal positions under two indices stay two vertices: the zero-length edge fails.
        QTest::newRow("two indices at one place")
            << (rectangle(0, 0, 1, 1) << Point(1, 1, 0))
            << Edges {IndexEdge(0, 1), IndexEdge(1, 2), IndexEdge(2, 4), IndexEdge(4, 3),
                   IndexEdge(3, 0)}
            << false << up << false << 5 << up << -1.0;
        QTest::newRow("zero normal given") << rectangle(0, 0, 1, 1) << ringEdges(0, 4) << true
                                           << Point() << false << 0 << up << -1.0;
        QTest::newRow("edges on a line")
            << Ring {Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2)} << ringEdges(0, 3) << false
            << up << false << 0 << up << -1.0;
        QTest::newRow("no edges") << rectangle(0, 0, 1, 1) << Edges() << true << up << false << 0
                                  << up << -1.0;
        QTest::newRow("NaN coordinate")
            << Ring {Point(0, 0, 0), Point(1, 0, 0), Point(1, notANumber, 0), Point(0, 1, 0)}
            << ringEdges(0, 4) << true << up << false << 4 << up << -1.0;
    }

    void triangulatePoints()
    {
        QFETCH(Ring, points);
        QFETCH(Edges, edges);
        QFETCH(bool, withNormal);
        QFETCH(Point, normal);
        QFETCH(bool, ok);
        QFETCH(int, outPoints);
        QFETCH(Point, faceNormal);
        QFETCH(double, area);
        QVector<IndexTriangle> triangles {IndexTriangle(1, 2, 3)};
        QVector<Point> out {Point(9, 9, 9)};
        MeshGenerator generator;
        QCOMPARE(generator.triangulatePoints(edges.constData(), edges.size(), points.constData(),
                     1e-5, triangles, out, withNormal ? &normal : nullptr),
            ok);
        QVERIFY(isEmpty(generator));
        QCOMPARE(out.size(), outPoints);
        if (area < 0.0)
            return;
        // Each point the edges use once, in order of first use.
        QVector<quint32> used;
        for (const IndexEdge& e : qAsConst(edges)) {
            for (quint32 i : {e.from, e.to}) {
                if (!used.contains(i))
                    used.append(i);
            }
        }
        // For the scattered points the edges use 1, 2, 3, 4 in that order, so output point 0 is
        // input point 1; the two points on no edge do not appear.
        for (int i = 0; i < out.size(); ++i)
            QCOMPARE(out.at(i), points.at(int(used.at(i))));
        const QString problem = faceProblem(out, triangles, faceNormal, Rings(), area);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void consecutiveCallsMatchFreshGenerators()
    {
        const Polygon hole = polygon(reversed(circle(10, 2, 1, 1)));
        const Polygon outer = polygon(circle(40, 10, 0, 0));
        MeshGenerator shared;
        // Two different operations take turns on the shared generator, and the second pass starts
        // after both. Any state kept from one call to the next would make its result differ from
        // that of a new generator.
        for (int pass = 0; pass < 2; ++pass) {
            QVector<IndexTriangle> sharedTriangles, freshTriangles;
            QVector<Point> sharedPoints, freshPoints;
            MeshGenerator fresh;
            QVERIFY(shared.triangulateWithHoles(outer, &hole, 1, sharedTriangles, sharedPoints));
            QVERIFY(fresh.triangulateWithHoles(outer, &hole, 1, freshTriangles, freshPoints));
            QCOMPARE(text(sharedTriangles), text(freshTriangles));
            QCOMPARE(sharedPoints, freshPoints);

            Polygon a = polygon(circle(30, 3, 0, 0));
            Polygon b = a;
            QVERIFY(shared.triangulate(a));
            QVERIFY(MeshGenerator().triangulate(b));
            QCOMPARE(text(a.triangles), text(b.triangles));
        }
    }

    void cancellation()
    {
        CancellingSink sink;
        // Three triangles exist when the run stops, yet the operation with holes hands out none of
        // them and returns both lists empty.
        sink.cancelAfter = 3;
        MeshGenerator generator;
        generator.setProgress(&sink);
        const Polygon hole = polygon(reversed(rectangle(1, 1, 3, 3)));
        QVector<IndexTriangle> triangles;
        QVector<Point> points;
        QVERIFY(!generator.triangulateWithHoles(
            polygon(rectangle(0, 0, 4, 4)), &hole, 1, triangles, points));
        QVERIFY(triangles.isEmpty());
        QVERIFY(points.isEmpty());
        QCOMPARE(sink.log.last(), QStringLiteral("Meshing aborted."));
        // A cancelled run is not retried.
        QCOMPARE(sink.log.count(QStringLiteral("Meshing aborted.")), 1);

        // The points operation keeps what was made before the cancellation.
        sink.log.clear();
        // Without this reset the sink would still answer that the run is cancelled, and the next
        // operation would stop before its first triangle.
        sink.steps = 0;
        const Ring square = rectangle(0, 0, 4, 4) + hole.points;
        const Edges edges = ringEdges(0, 4) + ringEdges(4, 4);
        QVERIFY(!generator.triangulatePoints(
            edges.constData(), edges.size(), square.constData(), 1e-5, triangles, points));
        QCOMPARE(triangles.size(), 3);
        QCOMPARE(points.size(), 8);
        QCOMPARE(sink.log.last(), QStringLiteral("Meshing aborted."));

        // The single-polygon operation reports nothing and cannot be cancelled.
        sink.log.clear();
        Polygon face = polygon(rectangle(0, 0, 1, 1));
        // The sink still holds three steps here and so still asks for cancellation. The call
        // succeeds all the same, which shows that this operation does not consult it.
        QVERIFY(generator.triangulate(face));
        QCOMPARE(face.triangles.size(), 2);
        QVERIFY(sink.log.isEmpty());
        QVERIFY(isEmpty(generator));
    }
};

VELMAR_TEST(TestMeshGenerator)
#include "tst_meshgenerator.moc"
