/*
 * Builds small meshes of known geometry, runs the grouping, edge and orientation code of Surface
 * on them and compares the results with numbers worked out by hand or by a slower direct search.
 * The helpers in the unnamed namespace fill a Surface through setTriangles, and the test functions
 * then call the methods under test. Where the borders of faces are to become edges, computeFaces
 * has to run before computeEdges, since computeEdges works from the faces present at that time.
 * Functions ending in _data supply the rows that the function of the same name reads with QFETCH.
 */
#include <domainGeometry3D/surface.h>

#include <geometry/str.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>

using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// Corners 0 to 3 run counterclockwise around the base at z = 0, and corner k + 4 stands above
// corner k. The index list below depends on this order.
const QVector<Point> unitCubeCorners {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0),
    Point(0, 1, 0), Point(0, 0, 1), Point(1, 0, 1), Point(1, 1, 1), Point(0, 1, 1)};

// The twelve triangles of a box over its corners, facing outwards.
const QVector<quint32> boxIndices {0, 3, 2, 2, 1, 0, 0, 1, 5, 5, 4, 0, 5, 1, 2, 2, 6, 5, 7, 6, 2, 2,
    3, 7, 0, 4, 7, 7, 3, 0, 7, 4, 5, 5, 6, 7};

// A unit cube of free triangles; the listed triangles are given reversed.
void makeCube(Surface& surface, const QVector<int>& reversed = {})
{
    QVector<quint32> indices = boxIndices;
    // Swapping the second and third corner turns the winding and leaves the first corner in place:
    // 5 turns (2, 6, 5) into (2, 5, 6). Values must lie in 0 to 11, and a triangle listed twice
    // ends up unturned.
    for (const int t : reversed)
        std::swap(indices[3 * t + 1], indices[3 * t + 2]);
    surface.setTriangles(unitCubeCorners, indices, {}, 1e-5);
}

// The jacket of a cylinder of radius 1 and height 1 with `facets` facets of two triangles,
// facing outwards. With a jitter, every facet gets its own corners, moved by up to the jitter
// so that neighbours meet only within a tolerance.
void makeJacket(Surface& surface, int facets, double jitter = 0.0)
{
    QVector<Point> points;
    QVector<quint32> indices;
    auto corner = [&](int i, double z, int salt) {
        // The remainder closes the ring: the right-hand corners of the last facet get i = facets,
        // which wraps to angle 0. Without jitter they equal the left-hand corners of facet 0
        // exactly.
        const double angle = 2.0 * M_PI * (i % facets) / facets;
        // The shift uses the unwrapped i and the salt, so the two copies of a ring corner move by
        // different amounts. Each coordinate moves by at most the jitter, so copies differ by at
        // most twice that, 0.0004 for a jitter of 0.0002.
        const double shift = jitter * std::sin(3.7 * i + 1.3 * salt + z);
        points.append(Point(std::cos(angle) + shift, std::sin(angle) - shift, z + shift));
        return quint32(points.size() - 1);
    };
    for (int i = 0; i < facets; ++i) {
        const quint32 b0 = corner(i, 0, 0), b1 = corner(i + 1, 0, 1);
        const quint32 t1 = corner(i + 1, 1, 2), t0 = corner(i, 1, 3);
        // Facet i becomes triangles 2i and 2i + 1. The first runs the diagonal from t1 to b0 and
        // the second from b0 to t1, and these opposite directions are what makes them neighbours.
        indices << b0 << b1 << t1 << b0 << t1 << t0;
    }
    // With 1e-5 equal corners are merged, so the 144 points of 36 facets become 72 vertices. With
    // -1.0 nothing is merged, so jittered neighbours share no vertex and can be matched by
    // position only.
    surface.setTriangles(points, indices, {}, jitter > 0.0 ? -1.0 : 1e-5);
}

// A flat sheet of n by n squares of two triangles each, the triangles listed in a scrambled
// order (2 n n must not be a multiple of 7), so that a triangle's neighbours come before and
// after it.
void makeSheet(Surface& surface, int n)
{
    QVector<Point> points;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x)
            points.append(Point(x, y, 0));
    }
    QVector<quint32> triangles;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 points, so a + n + 1 lies straight above a. For n = 4 the first
            // square gives (0, 1, 6) and (0, 6, 5), both facing up.
            const quint32 a = quint32(y * (n + 1) + x);
            triangles << a << a + 1 << a + quint32(n) + 2 << a << a + quint32(n) + 2
                      << a + quint32(n) + 1;
        }
    }
    QVector<quint32> indices;
    const int count = triangles.size() / 3;
    for (int k = 0; k < count; ++k) {
        // Steps of 7 visit each triangle exactly once as long as 7 does not divide the count. For
        // n = 4 there are 32 triangles, taken in the order 3, 10, 17, 24, 31, 6 and so on. With a
        // multiple of 7 some would be repeated and others lost.
        const int t = (k * 7 + 3) % count;
        indices << triangles.at(3 * t) << triangles.at(3 * t + 1) << triangles.at(3 * t + 2);
    }
    surface.setTriangles(points, indices, {}, 1e-5);
}

// Puts the smaller vertex number first, so an edge and its reverse become one entry. A set smaller
// than the list it came from therefore shows that the list names some edge twice.
QSet<QPair<quint32, quint32>> undirected(const QVector<Surface::Edge>& edges)
{
    QSet<QPair<quint32, quint32>> set;
    for (const Surface::Edge& e : edges)
        set.insert(qMakePair(qMin(e.first, e.second), qMax(e.first, e.second)));
    return set;
}

double edgeLength(Surface& surface, const Surface::Edge& edge)
{
    return surface.getVertex(int(edge.first))->distance(*surface.getVertex(int(edge.second)));
}

} // namespace

class TestSurfaceFaces : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void cubeGetsSixPlanarFacesAndTwelveEdges()
    {
        Surface cube(nullptr, QStringLiteral("c"), QString());
        makeCube(cube);
        cube.computeFaces(15);
        // The sides of the cube meet at 90 degrees, far over the limit of 15, so a triangle joins
        // only the other half of its own square.
        QCOMPARE(cube.getFaceCount(), 6);
        for (const Surface::Face& face : cube.getFaces()) {
            QCOMPARE(face.triangles.size(), 2);
            QCOMPARE(face.planarity, 1);
        }
        QVERIFY(cube.getFreeTriangles().isEmpty());
        QVERIFY(cube.isFacePlanar(0));
        // Valid face numbers are 0 to 5 here. The first number past the end has to give false
        // instead of reading beyond the list.
        QVERIFY(!cube.isFacePlanar(6));

        cube.computeEdges();
        // Twelve triangles have 12 * 3 / 2 = 18 distinct sides. Six of them are diagonals inside a
        // face, which leaves 12.
        QCOMPARE(cube.getEdgeCount(), 12);
        // No face diagonal is an edge.
        for (const Surface::Edge& edge : cube.getEdges())
            QCOMPARE(edgeLength(cube, edge), 1.0);

        const geometry3D::Mesh mesh = cube.getFaceMesh(0);
        QCOMPARE(mesh.points.size(), 4);
        QCOMPARE(mesh.triangles.size(), 2);
        QCOMPARE(mesh.planarState, 1);
        QVERIFY(cube.getFaceMesh(-1).points.isEmpty());
        QList<Point*> vertices;
        cube.getFaceVertices(1, vertices);
        // The list holds three entries for each triangle, so the two corners on the diagonal come
        // twice. The mesh of a face above names each of its four points once.
        QCOMPARE(vertices.size(), 6);
        // The list still holds six entries from the call before, so this shows that an unknown
        // face number empties it and does not leave old vertices behind.
        cube.getFaceVertices(9, vertices);
        QVERIFY(vertices.isEmpty());
    }

    void cylinderJacket_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("faces");
        QTest::addColumn<int>("planarity");
        // Neighbouring facets of 36 turn by 360 / 36 = 10 degrees. A limit of 15 lets them all
        // join into one curved face (planarity 2), while a limit of 5 keeps each facet a planar
        // face of its own (planarity 1).
        QTest::newRow("15 degrees: one curved face") << 15.0 << 1 << 2;
        QTest::newRow("5 degrees: one face per facet") << 5.0 << 36 << 1;
    }
    void cylinderJacket()
    {
        QFETCH(double, angle);
        QFETCH(int, faces);
        QFETCH(int, planarity);
        Surface jacket(nullptr, QStringLiteral("j"), QString());
        makeJacket(jacket, 36);
        QCOMPARE(jacket.getVertexCount(), 72);
        jacket.computeFaces(angle);
        QCOMPARE(jacket.getFaceCount(), faces);
        QCOMPARE(jacket.getFaces().at(0).planarity, planarity);
        QCOMPARE(jacket.isFacePlanar(0), planarity == 1);
        QCOMPARE(jacket.getFaceTriangleCount(), 72);

        // The two rims, and with one face per facet also the vertical facet borders.
        jacket.computeEdges();
        // Each rim has 36 edges, which makes 72. The 36 vertical borders are added only when the
        // facets are separate faces: 72 + 36 = 108.
        QCOMPARE(jacket.getEdgeCount(), faces == 1 ? 72 : 108);
        QCOMPARE(undirected(jacket.getEdges()).size(), jacket.getEdgeCount());
    }

    // Corners that meet only within the corner tolerance still make neighbours, and the search
    // that finds them (a scan for few triangles, a grid for more) gives exactly the pairs of a
    // test of every pair.
    void nearCornersMakeTheSameNeighboursAsAFullComparison_data()
    {
        // Enough facets that neighbouring facets differ by less than the 15 degrees.
        QTest::addColumn<int>("facets");
        // The rows give 60, 64, 66 and 72 triangles. Facets turn by 12 degrees at most (360 / 30),
        // and fewer than 24 facets would turn by more than the limit of 15.
        QTest::newRow("30 facets") << 30;
        QTest::newRow("32 facets") << 32;
        QTest::newRow("33 facets") << 33;
        QTest::newRow("36 facets") << 36;
    }
    void nearCornersMakeTheSameNeighboursAsAFullComparison()
    {
        QFETCH(int, facets);
        Surface jacket(nullptr, QStringLiteral("j"), QString());
        makeJacket(jacket, facets, 0.0002);
        // Four points are passed for each facet, but without merging each triangle corner has a
        // vertex of its own, so a facet counts 2 * 3 = 6.
        QCOMPARE(jacket.getVertexCount(), 6 * facets);
        Surface::TriangleGraph graph;
        QSet<quint32> unvisited;
        jacket.buildTriangleGraph(15, graph, unvisited);
        QCOMPARE(unvisited.size(), 2 * facets);

        int expected = 0;
        const QVector<Surface::Triangle>& t = jacket.getTriangles();
        auto corner = [&](int i, int k) { return *jacket.getVertex(int(t.at(i).corner(k))); };
        for (int i = 0; i < t.size(); ++i) {
            // Starting at i + 1 counts each pair once, as the graph holds one cell for a pair and
            // not one for each direction.
            for (int m = i + 1; m < t.size(); ++m) {
                // This comparison looks at the shared side only and not at the angle. It can match
                // the graph because all neighbours in these jackets lie within the angle limit.
                if (geometry3D::sharedEdgeReversed(corner(i, 0), corner(i, 1), corner(i, 2),
                        corner(m, 0), corner(m, 1), corner(m, 2))
                    != -1) {
                    ++expected;
                }
            }
        }
        // Every facet has its diagonal and one seam to the next facet, so 30 facets give at least
        // 60 pairs. Without this check two empty results would also count as equal.
        QVERIFY(expected >= 2 * facets);
        QCOMPARE(graph.getCells().size(), expected);

        jacket.computeFaces(15);
        QCOMPARE(jacket.getFaceCount(), 1);
    }

    // Faces are the connected parts of the triangle graph, seeds ascending, each grown breadth
    // first through the graph's neighbours.
    void facesAreTheConnectedPartsOfTheTriangleGraph_data()
    {
        // A jacket of the facets, or with facets 0 a scrambled sheet of sheet by sheet squares.
        QTest::addColumn<int>("facets");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<double>("jitter");
        QTest::addColumn<double>("angle");
        // The limit has to exceed the turn between facets for one face: 12 facets turn by 30
        // degrees, under 40. Further down, 40 facets turn by 9 degrees, which joins them at 15 and
        // parts them at 5. The sheets have 32 and 72 triangles, neither a multiple of 7.
        QTest::newRow("few triangles, one face") << 12 << 0 << 0.0 << 40.0;
        QTest::newRow("few triangles, near corners") << 30 << 0 << 0.0002 << 15.0;
        QTest::newRow("many triangles, one face") << 40 << 0 << 0.0 << 15.0;
        QTest::newRow("many triangles, a face per facet") << 40 << 0 << 0.0002 << 5.0;
        QTest::newRow("few triangles, scrambled sheet") << 0 << 4 << 0.0 << 15.0;
        QTest::newRow("many triangles, scrambled sheet") << 0 << 6 << 0.0 << 15.0;
    }
    void facesAreTheConnectedPartsOfTheTriangleGraph()
    {
        QFETCH(int, facets);
        QFETCH(int, sheet);
        QFETCH(double, jitter);
        QFETCH(double, angle);
        Surface jacket(nullptr, QStringLiteral("j"), QString());
        if (facets > 0)
            makeJacket(jacket, facets, jitter);
        else
            makeSheet(jacket, sheet);
        // Turned triangles never join their neighbours.
        jacket.flipTriangle(3, 1, 2);
        Surface::TriangleGraph graph;
        QSet<quint32> unvisited;
        jacket.buildTriangleGraph(angle, graph, unvisited);
        QVector<QVector<quint32>> expected;
        QVector<int> planarities;
        for (quint32 seed = 0; seed < quint32(jacket.getTriangleCount()); ++seed) {
            if (!unvisited.contains(seed))
                continue;
            // The flag starts afresh for each seed, and a single cell below the limit makes the
            // whole part curved. The limit has to agree with the one computeFaces applies, because
            // the planarities are compared below.
            bool planar = true;
            // The loop relies on reached triangles being taken out of unvisited. Otherwise each
            // member of a part would later act as a seed and the same part would be listed again.
            const QVector<quint32> part = graph.collectConnected(seed, unvisited,
                [&planar](const Surface::TriangleGraph::Cell& cell) {
                    if (cell.value.second < 0.9999995)
                        planar = false;
                });
            // A triangle without neighbours makes no face. This leaves out the turned triangle 3,
            // and in the case of a face per facet also its former partner, triangle 2.
            if (part.size() > 1) {
                expected.append(part);
                planarities.append(planar ? 1 : 2);
            }
        }
        QVERIFY(!expected.isEmpty());

        jacket.computeFaces(angle);
        QCOMPARE(jacket.getFaceCount(), expected.size());
        for (int f = 0; f < expected.size(); ++f) {
            // Compares the lists element by element, so the order in which a face grew has to
            // match and not just its set of triangles.
            QCOMPARE(jacket.getFaces().at(f).triangles, expected.at(f));
            QCOMPARE(jacket.getFaces().at(f).planarity, planarities.at(f));
        }
    }

    // Far or non-finite corners (from a file or a script) still group without overflowing
    // the neighbour search; the far square stays one face.
    void farCornersGroupSafely_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("faces");
        // Doubles near 1e12 are about 0.0001 apart, so offset + 1 is still a different number and
        // the square keeps its shape. At 1e300 adding 1 changes nothing and the square collapses
        // to zero width.
        QTest::newRow("far") << 1e12 << 1;
        QTest::newRow("beyond any model") << 1e300 << -1;
        QTest::newRow("infinite") << double(INFINITY) << -1;
        QTest::newRow("not a number") << double(NAN) << -1;
    }
    void farCornersGroupSafely()
    {
        QFETCH(double, offset);
        QFETCH(int, faces);
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles({Point(offset, 0, 0), Point(offset + 1, 0, 0), Point(offset + 1, 1, 0),
                                 Point(offset, 1, 0)},
            {0, 1, 2, 0, 2, 3}, {}, -1.0);
        surface.computeFaces(15);
        surface.computeEdges();
        // A negative count in the row means that no particular result is required. Those rows only
        // check that both calls come to an end.
        if (faces >= 0)
            QCOMPARE(surface.getFaceCount(), faces);
    }

    void inconsistentNeighboursNeverJoin()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        const QVector<Point> square {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)};
        // Both run the diagonal from 0 to 2; the second faces down.
        surface.setTriangles(square, {0, 1, 2, 0, 2, 3}, {}, 1e-5);
        surface.flipTriangle(1, 1, 2);
        // A limit of 180 degrees rules out no pair by its angle, so only the direction of the
        // shared diagonal can keep these two apart.
        surface.computeFaces(180);
        QCOMPARE(surface.getFaceCount(), 0);

        Surface single(nullptr, QStringLiteral("t"), QString());
        single.setTriangles(square, {0, 1, 2}, {}, 1e-5);
        single.computeFaces(15);
        QCOMPARE(single.getFaceCount(), 0);
        // A lone triangle does not become a face of one but stays in the list of free triangles.
        QCOMPARE(single.getFreeTriangles().size(), 1);
    }

    void edgesWithoutFaces()
    {
        Surface square(nullptr, QStringLiteral("s"), QString());
        square.setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)},
            {0, 1, 2, 0, 2, 3}, {}, 1e-5);
        square.computeEdges();
        // No faces were computed, so an edge is a side that belongs to one triangle only. The
        // diagonal belongs to both and drops out.
        QCOMPARE(square.getEdgeCount(), 4);
        QVERIFY(square.edgeMesh() != 0);

        Surface tetrahedron(nullptr, QStringLiteral("t"), QString());
        tetrahedron.setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1)},
            {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2}, {}, 1e-5);
        tetrahedron.computeEdges();
        // All six sides of the closed tetrahedron are shared by two triangles. Sharp folds alone
        // make no edges as long as no faces exist.
        QCOMPARE(tetrahedron.getEdgeCount(), 0);

        square.setEdgesEnabled(false);
        // The square still has its four edges from above, so computing with edges switched off
        // also has to discard the old ones.
        square.computeEdges();
        QCOMPARE(square.getEdgeCount(), 0);
    }

    void polygonOutlinesAndFreeSidesAreEdges()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        const QVector<Point> points {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0), Point(2, 0, 0)};
        // A polygon of two triangles with its ring, and a free triangle beside it. Merging
        // numbers the vertices by distance from the first point: 0, 1, 3, 2, 4 here.
        surface.setTriangles(
            points, {0, 1, 2, 0, 2, 3, 1, 4, 2}, {}, {0, 0, -1}, {{0, 1, 2, 3}}, 1e-5);
        surface.computeEdges();
        // The ring gives {0, 1}, {1, 3}, {2, 3} and {0, 2} in the merged numbers, and the free
        // triangle adds {1, 4} and {3, 4}. Its third side is already in the ring, and the diagonal
        // {0, 3} inside the polygon must not appear.
        QCOMPARE(undirected(surface.getEdges()),
            (QSet<QPair<quint32, quint32>> {{0, 1}, {1, 3}, {2, 3}, {0, 2}, {1, 4}, {3, 4}}));

        const geometry3D::Mesh mesh = surface.getPolygonMesh(0);
        QCOMPARE(mesh.points.size(), 4);
        QCOMPARE(mesh.edges.size(), 4);
        QCOMPARE(mesh.planarState, 1);
        QVERIFY(surface.getPolygonMesh(1).points.isEmpty());
    }

    void removeDuplicateEdgesKeepsTheFirst()
    {
        // Direction does not matter for a duplicate: {2, 1} goes because of {1, 2}. The survivors
        // {1, 2} and {1, 3} keep their order and their own direction.
        QVector<Surface::Edge> edges {{1, 2}, {2, 1}, {1, 3}, {1, 2}};
        domainGeometry3D::removeDuplicateEdges(edges);
        QCOMPARE(edges.size(), 2);
        QCOMPARE(edges.at(0).first, 1u);
        QCOMPARE(edges.at(0).second, 2u);
        QCOMPARE(edges.at(1).second, 3u);
    }

    void flipAndInvertCarryTextureCoordinates()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        basic::TriangleUV uv;
        uv.corners[1] = {1, 0};
        uv.corners[2] = {1, 1};
        surface.setTriangles(
            {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0)}, {0, 1, 2}, {uv}, -1.0);
        // Swaps corners 0 and 2, which turns (0, 1, 2) into (2, 1, 0) and the normal from up to
        // down. The texture coordinates have to move along, so {1, 1} is now at corner 0.
        surface.flipTriangle(0, 0, 2);
        const Surface::Triangle t = surface.getTriangles().at(0);
        QCOMPARE(t.a, 2u);
        QCOMPARE(t.c, 0u);
        QCOMPARE(surface.triangleNormals().at(0).z, -1.0f);
        QCOMPARE(surface.triangleUVs().at(0).corners[0].v, 1.0f);
        QCOMPARE(surface.triangleUVs().at(0).corners[2].u, 0.0f);

        // Inverting twice has to restore corners, normal and texture coordinates alike. The third
        // call below swaps the second and third corner, giving (2, 0, 1) with the normal up again.
        surface.invertOrientation();
        surface.invertOrientation();
        QCOMPARE(surface.getTriangles().at(0).a, 2u);
        QCOMPARE(surface.getTriangles().at(0).b, 1u);
        QCOMPARE(surface.triangleNormals().at(0).z, -1.0f);
        QCOMPARE(surface.triangleUVs().at(0).corners[0].u, 1.0f);
        surface.invertOrientation();
        QCOMPARE(surface.triangleNormals().at(0).z, 1.0f);
        QCOMPARE(surface.getTriangles().at(0).c, 1u);
    }

    void unifyOrientation_data()
    {
        QTest::addColumn<QVector<int>>("reversed");
        QTest::addColumn<bool>("outward");
        QTest::addColumn<int>("flips");
        QTest::newRow("one reversed") << QVector<int> {5} << false << 1;
        QTest::newRow("one reversed, outward") << QVector<int> {5} << true << 1;
        // The walk starts at triangle 0 and fits the others to it. If that one is the odd one out,
        // the other 11 are turned and the cube ends inside out. With outward the whole mesh is
        // turned back, and this last turn is not part of the returned count.
        QTest::newRow("triangle 0 reversed") << QVector<int> {0} << false << 11;
        QTest::newRow("triangle 0 reversed, outward") << QVector<int> {0} << true << 11;
        QTest::newRow("consistent") << QVector<int> {} << true << 0;
    }
    void unifyOrientation()
    {
        QFETCH(QVector<int>, reversed);
        QFETCH(bool, outward);
        QFETCH(int, flips);
        Surface cube(nullptr, QStringLiteral("c"), QString());
        makeCube(cube, reversed);
        QCOMPARE(cube.unifyOrientation(outward), flips);
        // Consistent now: a closed mesh of volume 1, either way round.
        QCOMPARE(std::fabs(cube.computeVolume()), 1.0);
        if (outward)
            QCOMPARE(cube.computeVolume(), 1.0);
        QVector<Surface::Edge> open;
        cube.getOpenEdges(open);
        QVERIFY(open.isEmpty());
        cube.computeFaces(15);
        QCOMPARE(cube.getFaceCount(), 6);
    }

    void unifyOrientationFailures()
    {
        Surface empty(nullptr, QStringLiteral("e"), QString());
        QCOMPARE(empty.unifyOrientation(true), -4);

        Surface open(nullptr, QStringLiteral("o"), QString());
        open.setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)},
            {0, 1, 2, 0, 3, 2}, {}, 1e-5);
        // The second triangle is turned to match the first, but a sheet with free sides is not
        // closed, hence -2.
        QCOMPARE(open.unifyOrientation(false), -2);
        // The flip made by the walk stays.
        QCOMPARE(open.triangleNormals().at(1).z, 1.0f);

        Surface fin(nullptr, QStringLiteral("f"), QString());
        fin.setTriangles(
            {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, -1, 0), Point(0, 0, 1)},
            {0, 1, 2, 1, 0, 3, 0, 1, 4}, {}, 1e-5);
        // The side from 0 to 1 belongs to three triangles, so no consistent direction exists and
        // the result is -1. The corners read afterwards are still those passed in.
        QCOMPARE(fin.unifyOrientation(false), -1);
        QCOMPARE(fin.getTriangles().at(2).c, 4u);
        QCOMPARE(fin.getTriangles().at(1).a, 1u);
    }

    void isFacePlanarComparesWithTheMeanNormal()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        const QVector<Point> points {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0), Point(2, 0, 0)};
        surface.setTriangles(points, {0, 1, 2, 0, 2, 3, 1, 2, 4, 0, 2, 1}, {}, 1e-5);
        // Three coplanar triangles, one of them facing down: planar.
        QCOMPARE(surface.addFace({0, 1, 2}), 0);
        QVERIFY(surface.isFacePlanar(0));
        QCOMPARE(surface.getFaces().at(0).planarity, 1);
        // Exactly opposite normals cancel to a zero mean: not planar.
        QCOMPARE(surface.addFace({0, 3}), 1);
        QVERIFY(!surface.isFacePlanar(1));
        QCOMPARE(surface.addEmptyFace(), 2);
        QVERIFY(!surface.isFacePlanar(2));
        // Planarity 0 marks a face without triangles, as opposed to 1 for planar and 2 for curved.
        QCOMPARE(surface.getFaces().at(2).planarity, 0);
    }

    void circumferenceFollowsTheGeometry()
    {
        Surface square(nullptr, QStringLiteral("s"), QString());
        const QVector<Point> corners {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)};
        square.setTriangles(corners, {0, 1, 2, 0, 2, 3}, {}, 1e-5);
        QCOMPARE(square.getCircumference(), 4.0);

        geometry3D::STR doubled;
        doubled.reset();
        doubled.scale = Point(2, 2, 2);
        // The circumference was read just before, so a value kept from then would show here as 4
        // instead of 8.
        square.transform(doubled);
        QCOMPARE(square.getCircumference(), 8.0);

        square.setTriangles(corners, {0, 1, 2}, {}, 1e-5);
        QCOMPARE(square.getCircumference(), 2.0 + std::sqrt(2.0));
        square.permuteAxes(2, 1, 0);
        QCOMPARE(square.getCircumference(), 2.0 + std::sqrt(2.0));

        // Orientation decides which sides cancel.
        square.setTriangles(corners, {0, 1, 2, 0, 2, 3}, {}, 1e-5);
        QCOMPARE(square.getCircumference(), 4.0);
        square.flipTriangle(1, 1, 2);
        // Both triangles now run the diagonal the same way, so it no longer cancels. It adds its
        // length once, not once per triangle.
        QCOMPARE(square.getCircumference(), 4.0 + std::sqrt(2.0));
    }
};

// The moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header.
VELMAR_TEST(TestSurfaceFaces)
#include "tst_surfacefaces.moc"
