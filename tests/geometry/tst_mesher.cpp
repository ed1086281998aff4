#include <geometry/delaunay.h>
#include <geometry/planetests.h>
#include <geometry/polygon2d.h>

#include <basic/progress.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

using geometry2D::DelaunayMeshGenerator;
using geometry2D::IEdge;
using geometry2D::IMeshTriangle;
using geometry2D::MeshEdge;
using geometry2D::MeshTriangle;
using geometry2D::Point;
using geometry2D::Vertex;

using Ring = QVector<Point>;
using Rings = QVector<Ring>;

Q_DECLARE_METATYPE(geometry2D::Point)
Q_DECLARE_METATYPE(Rings)

namespace {

// A mesh that owns everything it is given and everything the mesher creates in it.
class TestMesh : public geometry2D::IMesh
{
public:
    TestMesh() = default;
    TestMesh(const TestMesh&) = delete;
    TestMesh& operator=(const TestMesh&) = delete;
    ~TestMesh() override
    {
        qDeleteAll(m_triangles);
        qDeleteAll(m_edges);
        qDeleteAll(m_vertices);
    }

    IMeshTriangle* createTriangle(Vertex* a, Vertex* b, Vertex* c) override
    {
        m_triangles.append(new MeshTriangle(a, b, c));
        return m_triangles.last();
    }
    IEdge* createEdge(Vertex* a, Vertex* b) override
    {
        m_edges.append(new MeshEdge(a, b));
        return m_edges.last();
    }
    QVector<Vertex*>& vertices() override { return m_vertices; }
    const QVector<Vertex*>& vertices() const override { return m_vertices; }
    QList<IEdge*> edges() const override { return m_edges; }
    bool hasEdge(Vertex* a, Vertex* b) const override
    {
        return std::any_of(m_edges.cbegin(), m_edges.cend(),
            [a, b](const IEdge* e) { return e->first() == a && e->second() == b; });
    }
    bool removeEdge(Vertex* a, Vertex* b) override
    {
        bool removed = false;
        for (int i = m_edges.size() - 1; i >= 0; --i) {
            if (m_edges.at(i)->first() == a && m_edges.at(i)->second() == b) {
                delete m_edges.takeAt(i);
                removed = true;
            }
        }
        return removed;
    }
    QList<IMeshTriangle*> triangles() const override { return m_triangles; }

    Vertex* addVertex(const Point& p)
    {
        m_vertices.append(new Vertex(p.x, p.y));
        return m_vertices.last();
    }
    // Edge k leaves the k-th point; points at the place of an earlier vertex share it, as the
    // face triangulation shares them.
    void addRing(const Ring& ring)
    {
        QVector<Vertex*> corners;
        for (const Point& p : ring) {
            const auto found = std::find_if(
                m_vertices.cbegin(), m_vertices.cend(), [&p](const Vertex* v) { return *v == p; });
            corners.append(found != m_vertices.cend() ? *found : addVertex(p));
        }
        for (int k = 0; k < corners.size(); ++k)
            createEdge(corners.at(k), corners.at((k + 1) % corners.size()));
    }
    void clearTriangles()
    {
        qDeleteAll(m_triangles);
        m_triangles.clear();
    }

private:
    QVector<Vertex*> m_vertices;
    QList<IEdge*> m_edges;
    QList<IMeshTriangle*> m_triangles;
};

// Records the lines and cancels once the given number of steps has been reported.
class RecordingSink : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override
    {
        log.append(text);
        if (text.endsWith(QLatin1String("active edges left ...")))
            ++steps;
    }
    bool isCanceled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }

    QStringList log;
    int steps = 0;
    int cancelAfter = -1;
};

QString text(const Point& p)
{
    return QStringLiteral("(%1, %2)").arg(p.x).arg(p.y);
}

QString text(const IMeshTriangle* t)
{
    return text(*t->vertex(0)) + text(*t->vertex(1)) + text(*t->vertex(2));
}

QStringList texts(const QList<IMeshTriangle*>& triangles)
{
    QStringList list;
    for (const IMeshTriangle* t : triangles)
        list.append(text(t));
    return list;
}

Ring rectangle(double x0, double y0, double x1, double y1)
{
    return {Point(x0, y0), Point(x1, y0), Point(x1, y1), Point(x0, y1)};
}

Ring reversed(Ring ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// Points alternately on two circles: a concave ring with deep notches.
Ring star(int n, double inner, double outer)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        const double radius = i % 2 == 0 ? outer : inner;
        ring.append(Point(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return ring;
}

// Points at random angles (in order), each at a random distance from the centre.
Ring randomStar(int n, double inner, double outer)
{
    quint64 state = 12345;
    const auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / 9007199254740992.0;
    };
    QVector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.append(2.0 * M_PI * next());
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (double angle : angles) {
        const double radius = inner + (outer - inner) * next();
        ring.append(Point(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return ring;
}

// Points at random angles (in order), each on one of two circles about the centre: the points
// on the circle of a side tie, and some of those beside its ends do not.
Ring twoCircles(int n, double inner, double outer)
{
    quint64 state = 12345;
    const auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / 9007199254740992.0;
    };
    QVector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.append(2.0 * M_PI * next());
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (double angle : angles) {
        const double radius = next() < 0.5 ? outer : inner;
        ring.append(Point(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return ring;
}

// Teeth of width 1 and the given length, 1 apart, on a base 1 high.
Ring longComb(int teeth, double length)
{
    Ring ring {Point(0, 0), Point(2 * teeth - 1, 0)};
    for (int i = teeth - 1; i >= 0; --i) {
        ring.append(Point(2 * i + 1, length));
        ring.append(Point(2 * i, length));
        if (i > 0) {
            ring.append(Point(2 * i, 1));
            ring.append(Point(2 * i - 1, 1));
        }
    }
    return ring;
}

// Square openings of 2 on a grid 5 apart, clockwise, inside the square (0, 0)-(5 side, 5 side).
Rings squareGrid(int side)
{
    Rings holes;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j)
            holes.append(reversed(rectangle(5 * i + 1.5, 5 * j + 1.5, 5 * i + 3.5, 5 * j + 3.5)));
    }
    return holes;
}

Ring circle(int n, double radius, double cx, double cy)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        ring.append(Point(cx + radius * std::cos(angle), cy + radius * std::sin(angle)));
    }
    return ring;
}

// A circle as a file writes it, each coordinate to 12 significant digits: its points lie on
// the circle only to within the digits, and the circles of its sides nearly agree.
Ring writtenCircle(int n, double radius, double cx, double cy)
{
    Ring ring;
    for (const Point& p : circle(n, radius, cx, cy))
        ring.append(Point(
            QString::number(p.x, 'g', 12).toDouble(), QString::number(p.y, 'g', 12).toDouble()));
    return ring;
}

// Inside when a ray from p to the right crosses the rings' edges an odd number of times; an
// edge given both ways (a ring of two points) crosses it twice or never.
bool inRegion(const Rings& rings, const Point& p)
{
    bool inside = false;
    for (const Ring& ring : rings) {
        for (int i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const Point& a = ring.at(i);
            const Point& b = ring.at(j);
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
    }
    return inside;
}

double regionArea(const Rings& rings)
{
    double area = 0.0;
    for (const Ring& ring : rings) {
        geometry2D::Polygon polygon;
        polygon.points = ring;
        area += polygon.area();
    }
    return area;
}

// What is wrong with the triangles as a mesh of the region, empty when nothing: each triangle
// turns counter-clockwise and lies inside, no two overlap along a side, together they cover the
// region's area and every edge of the region is a side.
QString meshProblem(const TestMesh& mesh, const Rings& rings)
{
    using Side = QPair<const Vertex*, const Vertex*>;
    QSet<Side> sides;
    double area = 0.0;
    for (const IMeshTriangle* t : mesh.triangles()) {
        const Vertex* a = t->vertex(0);
        const Vertex* b = t->vertex(1);
        const Vertex* c = t->vertex(2);
        const double triangleArea = geometry2D::triangleArea(*a, *b, *c);
        if (!(triangleArea > 0.0))
            return QStringLiteral("not counter-clockwise: ") + text(t);
        const Point centroid((a->x + b->x + c->x) / 3.0, (a->y + b->y + c->y) / 3.0);
        if (!inRegion(rings, centroid))
            return QStringLiteral("outside: ") + text(t);
        for (const Side& side : {Side(a, b), Side(b, c), Side(c, a)}) {
            if (sides.contains(side))
                return QStringLiteral("overlapping at a side: ") + text(t);
            sides.insert(side);
        }
        area += triangleArea;
    }
    const double expected = regionArea(rings);
    if (std::abs(area - expected) > 1e-9 * std::max(1.0, expected))
        return QStringLiteral("area %1 instead of %2").arg(area, 0, 'g', 15).arg(expected);
    for (const IEdge* e : mesh.edges()) {
        if (!sides.contains(Side(e->first(), e->second())))
            return QStringLiteral("edge lost: ") + text(*e->first()) + text(*e->second());
    }
    return QString();
}

} // namespace

class TestMesher : public QObject
{
    Q_OBJECT

private slots:
    void records()
    {
        Vertex a(0, 0, QStringLiteral("a"));
        Vertex b(1, 0);
        Vertex c(0, 1);
        QCOMPARE(a.key, QStringLiteral("a"));
        QVERIFY(!a.source());

        MeshEdge edge(&a, &b);
        edge.flip();
        QCOMPARE(edge.first(), &b);
        QCOMPARE(edge.second(), &a);

        MeshTriangle triangle(&a, &b, &c);
        QVERIFY(!triangle.vertex(-1));
        QVERIFY(!triangle.vertex(3));
        triangle.flip();
        QCOMPARE(triangle.vertex(0), &b);
        QCOMPARE(triangle.vertex(1), &a);
        QCOMPARE(triangle.vertex(2), &c);
    }

    // The first edge leaves the leftmost vertex; equal circles keep the first candidate.
    void squareInDetail()
    {
        TestMesh mesh;
        mesh.addRing(rectangle(0, 0, 1, 1));
        RecordingSink sink;
        for (int pass = 0; pass < 2; ++pass) {
            mesh.clearTriangles();
            sink.log.clear();
            DelaunayMeshGenerator generator;
            QCOMPARE(generator.run(&mesh, &sink), 1);
            QCOMPARE(texts(mesh.triangles()),
                QStringList(
                    {QStringLiteral("(0, 0)(1, 0)(1, 1)"), QStringLiteral("(1, 1)(0, 1)(0, 0)")}));
            QCOMPARE(sink.log,
                QStringList({QStringLiteral("Initialise mesh generator."),
                    QStringLiteral("Start meshing."), QStringLiteral("4 active edges left ..."),
                    QStringLiteral("3 active edges left ..."), QStringLiteral("Finished.")}));
        }
        QCOMPARE(mesh.edges().size(), 4);
    }

    void regions_data()
    {
        QTest::addColumn<Rings>("rings");
        QTest::addColumn<Ring>("freePoints");
        QTest::addColumn<int>("triangles");

        const Ring none;
        const Ring lShape {
            Point(0, 0), Point(2, 0), Point(2, 1), Point(1, 1), Point(1, 2), Point(0, 2)};
        const Ring comb {Point(0, 0), Point(5, 0), Point(5, 3), Point(4, 3), Point(4, 1),
            Point(3, 1), Point(3, 3), Point(2, 3), Point(2, 1), Point(1, 1), Point(1, 3),
            Point(0, 3)};
        QTest::newRow("square") << Rings {rectangle(0, 0, 1, 1)} << none << 2;
        QTest::newRow("square with a square hole")
            << Rings {rectangle(0, 0, 4, 4), reversed(rectangle(1, 1, 3, 3))} << none << 8;
        QTest::newRow("hole touching the outer ring at a corner")
            << Rings {rectangle(0, 0, 4, 4), {Point(0, 0), Point(1, 2), Point(2, 1)}} << none << 5;
        QTest::newRow("concave L-shape") << Rings {lShape} << none << 4;
        // The first edge's straight continuation is never taken for a flat triangle.
        QTest::newRow("points on a straight side")
            << Rings {{Point(0, 0), Point(1, 0), Point(2, 0), Point(2, 2), Point(0, 2)}} << none
            << 3;
        QTest::newRow("star") << Rings {star(60, 2, 10)} << none << 58;
        QTest::newRow("thin ring around a hole")
            << Rings {rectangle(0, 0, 10, 10), reversed(rectangle(0.1, 0.1, 9.9, 9.9))} << none
            << 8;
        QTest::newRow("comb") << Rings {comb} << none << 10;
        // An edge inside the region is given both ways (a ring of two points); it stays an edge
        // of the result.
        QTest::newRow("ring with a constrained inner edge")
            << Rings {rectangle(0, 0, 4, 4), {Point(1, 2), Point(3, 2)}} << none << 6;
        QTest::newRow("constrained diagonal")
            << Rings {rectangle(0, 0, 4, 4), {Point(4, 0), Point(0, 4)}} << none << 2;
        QTest::newRow("free inner point")
            << Rings {rectangle(0, 0, 2, 2)} << Ring {Point(1, 1)} << 4;
        QTest::newRow("two separate squares")
            << Rings {rectangle(0, 0, 1, 1), rectangle(3, 0, 4, 1)} << none << 4;
        QTest::newRow("large circle") << Rings {circle(2000, 100, 5, -3)} << none << 1998;
        QTest::newRow("large circle with a hole")
            << Rings {circle(2000, 100, 0, 0), reversed(circle(500, 40, 10, 5))} << none << 2500;
        // Neighbouring corners of a fine ring span areas far below any fixed tolerance.
        QTest::newRow("fine circle of 4,000 points")
            << Rings {circle(4000, 1, 0, 0)} << none << 3998;
        // Many vertices are meshed as a whole region: edges that cross many triangles of the
        // points alone, long thin teeth, rings that meet at a corner, free points.
        QTest::newRow("random star of 3,000 points")
            << Rings {randomStar(3000, 100, 1000)} << none << 2998;
        QTest::newRow("comb of 1,000 long teeth") << Rings {longComb(1000, 1000)} << none << 3998;
        QTest::newRow("square with 400 openings")
            << Rings {rectangle(0, 0, 100, 100)} + squareGrid(20) << none << 2402;
        Rings touching {circle(600, 50, 0, 0)};
        touching.append({Point(50, 0), Point(10, -5), Point(10, 5)});
        QTest::newRow("hole touching a large ring at a corner") << touching << none << 601;
        QTest::newRow("large circle with free inner points")
            << Rings {circle(400, 10, 0, 0)} << Ring {Point(1, 1), Point(-2, 3), Point(0, -4)}
            << 404;
    }

    void regions()
    {
        QFETCH(Rings, rings);
        QFETCH(Ring, freePoints);
        QFETCH(int, triangles);
        TestMesh mesh;
        for (const Ring& ring : rings)
            mesh.addRing(ring);
        for (const Point& p : freePoints)
            mesh.addVertex(p);
        DelaunayMeshGenerator generator;
        QCOMPARE(generator.run(&mesh, nullptr), 1);
        QCOMPARE(mesh.triangles().size(), triangles);
        const QString problem = meshProblem(mesh, rings);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A small mesh followed step by step goes through the front; without a progress object it
    // is meshed as a whole region, and must come out the same: the same triangles, in the same
    // order, each from the same corner.
    void sameMeshWithoutProgress_data()
    {
        QTest::addColumn<Rings>("rings");
        QTest::addColumn<Ring>("freePoints");

        const Ring none;
        QTest::newRow("square") << Rings {rectangle(0, 0, 1, 1)} << none;
        QTest::newRow("L-shape") << Rings {{Point(0, 0), Point(2, 0), Point(2, 1), Point(1, 1),
            Point(1, 2), Point(0, 2)}} << none;
        QTest::newRow("square with a square hole")
            << Rings {rectangle(0, 0, 4, 4), reversed(rectangle(1, 1, 3, 3))} << none;
        QTest::newRow("ring with a constrained inner edge")
            << Rings {rectangle(0, 0, 4, 4), {Point(1, 2), Point(3, 2)}} << none;
        QTest::newRow("free inner point") << Rings {rectangle(0, 0, 2, 2)} << Ring {Point(1, 1)};
        QTest::newRow("two separate squares")
            << Rings {rectangle(0, 0, 1, 1), rectangle(3, 0, 4, 1)} << none;
        QTest::newRow("grid of unit squares")
            << Rings {{Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0), Point(3, 1), Point(3, 2),
                   Point(2, 2), Point(1, 2), Point(0, 2), Point(0, 1)}}
            << Ring {Point(1, 1), Point(2, 1)};
        QTest::newRow("points on a straight side")
            << Rings {{Point(0, 0), Point(1, 0), Point(2, 0), Point(2, 2), Point(0, 2)}} << none;
        QTest::newRow("hole touching the outer ring at a corner")
            << Rings {rectangle(0, 0, 4, 4), {Point(0, 0), Point(1, 2), Point(2, 1)}} << none;
        QTest::newRow("star") << Rings {star(60, 2, 10)} << none;
        QTest::newRow("random star") << Rings {randomStar(200, 100, 1000)} << none;
        QTest::newRow("comb") << Rings {longComb(40, 100)} << none;
        // Points on one circle: nearly every circle parameter ties.
        QTest::newRow("circle") << Rings {circle(64, 10, 0, 0)} << none;
        QTest::newRow("circle of 256 points") << Rings {circle(256, 1000, 0, 0)} << none;
        // Circles whose written digits let only some of the points tie with an apex.
        QTest::newRow("written circle away from the origin")
            << Rings {writtenCircle(128, 200, 4820, 2320)} << none;
        QTest::newRow("small written circle away from the origin")
            << Rings {writtenCircle(200, 0.15, 12.3456, -7.25)} << none;
        QTest::newRow("written circle") << Rings {writtenCircle(96, 25, 0, 0)} << none;
        QTest::newRow("points on two circles") << Rings {twoCircles(128, 500, 1000)} << none;
        QTest::newRow("circle with a hole")
            << Rings {circle(48, 10, 0, 0), reversed(circle(12, 3, 1, 1))} << none;
    }

    void sameMeshWithoutProgress()
    {
        QFETCH(Rings, rings);
        QFETCH(Ring, freePoints);
        TestMesh mesh;
        for (const Ring& ring : rings)
            mesh.addRing(ring);
        for (const Point& p : freePoints)
            mesh.addVertex(p);
        RecordingSink sink;
        DelaunayMeshGenerator front;
        QCOMPARE(front.run(&mesh, &sink), 1);
        QVERIFY(sink.steps > 0);
        const QStringList expected = texts(mesh.triangles());
        mesh.clearTriangles();
        DelaunayMeshGenerator region;
        QCOMPARE(region.run(&mesh, nullptr), 1);
        QCOMPARE(texts(mesh.triangles()), expected);
    }

    // Of several vertices on the circle of an edge, the first in vertex order wins.
    void firstCandidateWinsOnEqualCircles()
    {
        TestMesh mesh;
        mesh.addRing(
            {Point(0, 0), Point(2, 0), Point(2, 2), Point(1, 1 + std::sqrt(2.0)), Point(0, 2)});
        DelaunayMeshGenerator generator;
        QCOMPARE(generator.run(&mesh, nullptr), 1);
        QCOMPARE(text(mesh.triangles().first()), QStringLiteral("(0, 0)(2, 0)(2, 2)"));
    }

    void cancellation()
    {
        TestMesh mesh;
        mesh.addRing(rectangle(0, 0, 4, 4));
        mesh.addRing(reversed(rectangle(1, 1, 3, 3)));
        RecordingSink sink;
        sink.cancelAfter = 3;
        DelaunayMeshGenerator generator;
        QCOMPARE(generator.run(&mesh, &sink), -1);
        // The request is seen at the top of the fourth step; the three triangles made stay.
        QCOMPARE(mesh.triangles().size(), 3);
        QCOMPARE(sink.log.size(), 2 + 3 + 1);
        QCOMPARE(sink.log.at(2), QStringLiteral("8 active edges left ..."));
        QCOMPARE(sink.log.last(), QStringLiteral("Meshing aborted."));
        QCOMPARE(mesh.edges().size(), 8);
    }

    void cancellationBeforeTheFirstStep()
    {
        TestMesh mesh;
        mesh.addRing(circle(200, 10, 0, 0));
        RecordingSink sink;
        sink.cancelAfter = 0;
        DelaunayMeshGenerator generator;
        QCOMPARE(generator.run(&mesh, &sink), -1);
        QVERIFY(mesh.triangles().isEmpty());
        QCOMPARE(sink.log,
            QStringList({QStringLiteral("Initialise mesh generator."),
                QStringLiteral("Start meshing."), QStringLiteral("Meshing aborted.")}));
    }

    void degenerateInput_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<Rings>("rings");
        QTest::addColumn<Ring>("freePoints");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("triangles");

        const Ring none;
        QTest::newRow("nothing") << Rings() << none << 1 << 0;
        QTest::newRow("vertices without edges") << Rings() << rectangle(0, 0, 1, 1) << 1 << 0;
        QTest::newRow("three vertices without edges")
            << Rings() << Ring {Point(0, 0), Point(1, 0), Point(0, 1)} << 1 << 0;
        QTest::newRow("triangle") << Rings {{Point(0, 0), Point(1, 0), Point(0, 1)}} << none << 1
                                  << 1;
        // A face of three points always has its one triangle, even a flat one.
        QTest::newRow("three points on a line")
            << Rings {{Point(0, 0), Point(1, 0), Point(2, 0)}} << none << 1 << 1;
        QTest::newRow("clockwise triangle")
            << Rings {{Point(0, 0), Point(0, 1), Point(1, 0)}} << none << -1 << 0;
        QTest::newRow("clockwise square")
            << Rings {reversed(rectangle(0, 0, 1, 1))} << none << -1 << 0;
        QTest::newRow("two points") << Rings {{Point(0, 0), Point(1, 0)}} << none << -1 << 0;
        QTest::newRow("one point") << Rings {{Point(1, 1)}} << none << -1 << 0;
        QTest::newRow("four points on a line")
            << Rings {{Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)}} << none << -1 << 0;
        QTest::newRow("repeated point")
            << Rings {{Point(0, 0), Point(1, 0), Point(1, 0), Point(1, 1), Point(0, 1)}} << none
            << -1 << 1;
        QTest::newRow("closing point repeated")
            << Rings {{Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1), Point(0, 0)}} << none
            << -1 << 2;
        QTest::newRow("free point on a corner")
            << Rings {rectangle(0, 0, 1, 1)} << Ring {Point(1, 1)} << 1 << 2;
        QTest::newRow("NaN coordinate")
            << Rings {{Point(0, 0), Point(1, 0), Point(nan, 1), Point(0, 1)}} << none << -1 << 0;
        QTest::newRow("infinite coordinate")
            << Rings {rectangle(0, 0, 1, 1)} << Ring {Point(inf, 0)} << -1 << 0;
        // Its hole would be filled as well: the mesher refuses to lay triangles twice.
        QTest::newRow("hole in the outer ring's turning sense")
            << Rings {rectangle(0, 0, 4, 4), rectangle(1, 1, 3, 3)} << none << -1 << -1;
        QTest::newRow("ring given twice")
            << Rings {rectangle(0, 0, 1, 1), rectangle(0, 0, 1, 1)} << none << -1 << -1;
        QTest::newRow("crossing ring")
            << Rings {{Point(0, 0), Point(2, 2), Point(2, 0), Point(0, 2)}} << none << -1 << -1;
        // The same faults in meshes of many vertices.
        QTest::newRow("large clockwise circle")
            << Rings {reversed(circle(400, 10, 0, 0))} << none << -1 << 0;
        QTest::newRow("large circle with a hole in its own turning sense")
            << Rings {circle(400, 10, 0, 0), circle(50, 2, 0, 0)} << none << -1 << -1;
        QTest::newRow("large circle given twice")
            << Rings {circle(400, 10, 0, 0), circle(400, 10, 0, 0)} << none << -1 << -1;
    }

    // Bad input ends with -1 (or, for the three-point case, its flat triangle), never a hang.
    void degenerateInput()
    {
        QFETCH(Rings, rings);
        QFETCH(Ring, freePoints);
        QFETCH(int, result);
        QFETCH(int, triangles);
        TestMesh mesh;
        for (const Ring& ring : rings)
            mesh.addRing(ring);
        for (const Point& p : freePoints)
            mesh.addVertex(p);
        DelaunayMeshGenerator generator;
        QCOMPARE(generator.run(&mesh, nullptr), result);
        if (triangles >= 0)
            QCOMPARE(mesh.triangles().size(), triangles);
    }

    void noMesh()
    {
        RecordingSink sink;
        DelaunayMeshGenerator generator;
        QCOMPARE(generator.run(nullptr, &sink), -1);
        QCOMPARE(sink.log, QStringList(QStringLiteral("Initialise mesh generator.")));
    }
};

VELMAR_TEST(TestMesher)
#include "tst_mesher.moc"
