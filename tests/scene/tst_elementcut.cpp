/*
 * Cuts meshes with planes, splits surfaces into connected parts and takes plane sections, then
 * checks the results by name, identifier, volume, bounds and closedness. The operations hand
 * surfaces back as raw pointers in a list, and the Owned struct frees the new ones; lists that may
 * hold a borrowed surface stay plain. A cut by one plane that fails must leave its list as it was,
 * which a marker surface placed there beforehand shows.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/elementcut.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::Surface;
using geometry3D::Plane;
using geometry3D::Point;
using meshFixtures::cubeAt;

// Lets the tables hold a Plane column that QFETCH can read; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(geometry3D::Plane)

namespace {

// Deletes the surfaces the operations made.
struct Owned
{
    // Frees whatever the list holds, so neither a surface on the stack nor one held by a
    // std::unique_ptr may be put in it.
    ~Owned() { qDeleteAll(list); }
    QList<Surface*> list;
};

// One surface of unit cubes with these minimum corners.
std::unique_ptr<Surface> cubes(const QVector<Point>& corners, const QString& name = "s")
{
    QVector<Point> points;
    QVector<quint32> indices;
    for (const Point& corner : corners) {
        // The offset is the number of points so far, so it has to be read before the corners are
        // appended: the second cube starts at index 8.
        indices += meshFixtures::boxIndices(quint32(points.size()));
        points += meshFixtures::boxCorners(corner, corner + Point(1, 1, 1));
    }
    auto surface = std::make_unique<Surface>(nullptr, name, name);
    surface->setTriangles(points, indices, {}, 1e-5);
    return surface;
}

bool isClosed(const Surface& surface)
{
    int code = 0;
    return surface.isClosedShell(code);
}

} // namespace

class TestElementCut : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void cubeCutInHalvesWithCaps()
    {
        // Declared before the cube and the parts that refer to it, so it is destroyed after them.
        domainGeometry3D::Material material(nullptr, QStringLiteral("m"), QStringLiteral("m"));
        const auto cube = cubeAt(0, 0, 0, 1.0, QStringLiteral("Cube"));
        cube->setMaterial(&material);
        cube->setOpening(true);
        cube->computeFaces(15);
        cube->computeEdges();
        Owned parts;
        QVERIFY(domainGeometry3D::cutByPlane(
            cube.get(), Plane(Point(0, 0, 1), 0.5), parts.list, true, true, 1e-5));
        QCOMPARE(parts.list.size(), 2);
        // Part 1 is the side the plane's normal points to, z from 0.5 to 1; part 2 is the side
        // behind it, z from 0 to 0.5.
        const double expectedMinZ[2] = {0.5, 0.0};
        for (int i = 0; i < 2; ++i) {
            const Surface& part = *parts.list.at(i);
            const QString number = QString::number(i + 1);
            QCOMPARE(part.getName(), QStringLiteral("Cube - Part ") + number);
            QCOMPARE(part.getID(), QStringLiteral("Cube:") + number);
            QVERIFY(!part.getParent());
            QCOMPARE(part.getMaterial(), &material);
            QVERIFY(part.isOpening());
            QVERIFY(isClosed(part));
            // Each half has the volume 1 * 1 * 0.5. Its area is 2 * 1 for top and bottom plus 4 *
            // 0.5 for the sides; without the cap it would be 3.
            QVERIFY(qAbs(part.computeVolume() - 0.5) < 1e-9);
            QVERIFY(qAbs(part.computeArea() - 4.0) < 1e-9);
            QCOMPARE(part.peekBoundingBox()->minZ, expectedMinZ[i]);
            QCOMPARE(part.peekBoundingBox()->maxZ, expectedMinZ[i] + 0.5);
            QCOMPARE(part.getFaceCount(), 6);
            // The box's twelve edges; the cut line may run through extra vertices.
            double edgeLength = 0.0;
            // Lengths are added instead of edges counted, so an edge split by an extra vertex
            // gives the same sum: 8 * 1 + 4 * 0.5 = 10.
            for (const Surface::Edge& edge : part.getEdges())
                edgeLength
                    += part.getVertex(int(edge.first))->distance(*part.getVertex(int(edge.second)));
            QVERIFY(qAbs(edgeLength - 10.0) < 1e-9);
        }
        QCOMPARE(cube->getTriangleCount(), 12);
    }

    void cutWithoutCapLeavesPartsOpen()
    {
        const auto cube = cubeAt(0, 0, 0, 1.0, QString());
        Owned parts;
        QVERIFY(domainGeometry3D::cutByPlane(
            cube.get(), Plane(Point(0, 0, 1), 0.5), parts.list, false, false, 1e-5));
        QCOMPARE(parts.list.size(), 2);
        QCOMPARE(parts.list.at(0)->getName(), QStringLiteral("Part 1"));
        QCOMPARE(parts.list.at(1)->getName(), QStringLiteral("Part 2"));
        QVERIFY(!isClosed(*parts.list.at(0)));
        QCOMPARE(parts.list.at(0)->getFaceCount(), 0);
    }

    void cutThatMakesNoTwoSides_data()
    {
        QTest::addColumn<Plane>("plane");
        QTest::addColumn<bool>("cube");
        QTest::newRow("plane misses the box") << Plane(Point(0, 0, 1), 5.0) << true;
        QTest::newRow("plane of a face") << Plane(Point(0, 0, 1), 1.0) << true;
        // Cuts the box's corner (1, 1, 0) but not the triangle below x + y = 1.
        QTest::newRow("box cut, mesh missed")
            << Plane(Point(1, 1, 0) * (1 / std::sqrt(2.0)), 1.9 / std::sqrt(2.0)) << false;
    }
    void cutThatMakesNoTwoSides()
    {
        QFETCH(Plane, plane);
        QFETCH(bool, cube);
        // In the row without the cube the plane is x + y = 1.9. The corner (1, 1, 0) of the
        // triangle's bounding box gives 2 and lies beyond it, but the triangle's own corners give
        // 0 or 1, so a test of the box alone would wrongly find two sides.
        Surface surface(nullptr, QStringLiteral("t"), QString());
        if (cube)
            meshFixtures::makeBox(surface, Point(0, 0, 0), Point(1, 1, 1));
        else
            surface.setTriangles(
                {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)}, {0, 1, 2}, {}, 0);
        Surface marker(nullptr, QStringLiteral("m"), QString());
        QList<Surface*> result {&marker};
        QVERIFY(!domainGeometry3D::cutByPlane(&surface, plane, result, true, true, 1e-5));
        QCOMPARE(result, QList<Surface*> {&marker});
        QVERIFY(!domainGeometry3D::cutByPlane(nullptr, plane, result, true, true, 1e-5));
    }

    // A plane just beside vertices leaves tiny corners in the cut, which the mesher refuses;
    // the caps still close both parts. Should a cap fail, the cut answers its failure and
    // leaves the result alone.
    void capsNearVerticesCloseOrFail_data()
    {
        QTest::addColumn<Plane>("plane");
        QTest::newRow("middle") << Plane(Point(0, 0, 1), 0.5);
        QTest::newRow("1e-4 above the bottom") << Plane(Point(0, 0, 1), 1e-4);
        QTest::newRow("5e-5 above the bottom") << Plane(Point(0, 0, 1), 5e-5);
        QTest::newRow("2e-4 below the top") << Plane(Point(0, 0, 1), 1 - 2e-4);
        QTest::newRow("1e-4 beside a side") << Plane(Point(1, 0, 0), 1 - 1e-4);
        // Scaled to unit length, so that the second argument of Plane is a distance. The cube's
        // centre lies at 1.5 / sqrt(3) = sqrt(3) / 2 along this normal, and the row through the
        // middle passes it by 1e-4.
        const Point tilted = Point(1, 1, 1) * (1 / std::sqrt(3.0));
        QTest::newRow("tilted, 1e-4 off a corner") << Plane(tilted, 1e-4);
        QTest::newRow("tilted through the middle") << Plane(tilted, std::sqrt(3.0) / 2 + 1e-4);
        const Point leaning = Point(0.1, 0, 1) * (1 / std::sqrt(1.01));
        QTest::newRow("leaning, 1e-4 off an edge") << Plane(leaning, 1e-4);
    }
    void capsNearVerticesCloseOrFail()
    {
        QFETCH(Plane, plane);
        const auto cube = cubeAt(0, 0, 0);
        Surface marker(nullptr, QStringLiteral("m"), QString());
        QList<Surface*> result {&marker};
        const bool cut = domainGeometry3D::cutByPlane(cube.get(), plane, result, true, false, 1e-5);
        // The new parts go under Owned before the first check, since a failed check returns at
        // once. The marker lives on the stack and has to stay out of it.
        Owned parts;
        for (Surface* part : qAsConst(result)) {
            if (part != &marker)
                parts.list.append(part);
        }
        QVERIFY2(cut, "cap failed");
        // The marker was in the list before, so a size of 2 together with two new parts means that
        // a successful cut replaces the content.
        QCOMPARE(result.size(), 2);
        QCOMPARE(parts.list.size(), 2);
        for (const Surface* part : qAsConst(parts.list))
            QVERIFY2(isClosed(*part), qPrintable(part->getName()));
    }

    // Two cubes that pass through each other: their cut outlines cross, so no cap can be made,
    // and the cut fails instead of handing back open parts.
    void capThatCannotBeMadeFailsTheCut()
    {
        // At z = 0.5 the outlines are the squares from 0 to 1 and from 0.5 to 1.5 on both axes,
        // which cross at (1, 0.5) and (0.5, 1).
        const auto overlapping = cubes({Point(0, 0, 0), Point(0.5, 0.5, 0)});
        Surface marker(nullptr, QStringLiteral("m"), QString());
        QList<Surface*> result {&marker};
        QVERIFY(!domainGeometry3D::cutByPlane(
            overlapping.get(), Plane(Point(0, 0, 1), 0.5), result, true, false, 1e-5));
        QCOMPARE(result, QList<Surface*> {&marker});
        // Without caps the same cut is made.
        Owned parts;
        QVERIFY(domainGeometry3D::cutByPlane(
            overlapping.get(), Plane(Point(0, 0, 1), 0.5), parts.list, false, false, 1e-5));
        QCOMPARE(parts.list.size(), 2);
    }

    void cutSplitsSeparatePieces()
    {
        // Two cubes side by side in one surface: each half holds two pieces.
        const auto two = cubes({Point(0, 0, 0), Point(3, 0, 0)});
        Owned parts;
        QVERIFY(domainGeometry3D::cutByPlane(
            two.get(), Plane(Point(0, 0, 1), 0.5), parts.list, true, true, 1e-5));
        QCOMPARE(parts.list.size(), 4);
        QStringList names;
        for (const Surface* part : qAsConst(parts.list)) {
            names << part->getName();
            QVERIFY(isClosed(*part));
            QVERIFY(qAbs(part->computeVolume() - 0.5) < 1e-9);
        }
        // The first number is the side of the plane, the second the connected piece on that side.
        QCOMPARE(
            names, QStringList({"s - Part 1.1", "s - Part 1.2", "s - Part 2.1", "s - Part 2.2"}));
    }

    void cutBySeveralPlanes()
    {
        const auto cube = cubeAt(0, 0, 0);
        Owned parts;
        // The default-constructed plane in the middle is passed over. The other two cut across
        // each other into four quarters of 0.5 * 0.5 * 1 = 0.25.
        QVERIFY(domainGeometry3D::cutByPlanes(cube.get(),
            {Plane(Point(0, 0, 1), 0.5), Plane(), Plane(Point(1, 0, 0), 0.5)}, parts.list, true,
            false));
        QCOMPARE(parts.list.size(), 4);
        for (const Surface* part : qAsConst(parts.list)) {
            QVERIFY(isClosed(*part));
            QVERIFY(qAbs(part->computeVolume() - 0.25) < 1e-9);
        }
        // Each cut appends its number to the identifier of what it cuts: cube becomes cube:1, then
        // cube:1:1.
        QCOMPARE(parts.list.at(0)->getID(), QStringLiteral("cube:1:1"));
    }

    void planesThatMissLeaveTheElement()
    {
        const auto cube = cubeAt(0, 0, 0);
        // A plain list, as it ends up holding the cube itself, which its std::unique_ptr already
        // frees; Owned would delete it a second time.
        QList<Surface*> result;
        QVERIFY(!domainGeometry3D::cutByPlanes(cube.get(),
            {Plane(Point(0, 0, 1), 5), Plane(Point(1, 0, 0), -2), Plane(Point(0, 1, 0), 3)}, result,
            true, true));
        QCOMPARE(result, QList<Surface*> {cube.get()});
        QVERIFY(!domainGeometry3D::cutByPlanes(cube.get(), {}, result, true, true));
    }

    void splitNumbersPartsByMinimumCorner()
    {
        const auto three = cubes({Point(4, 0, 0), Point(0, 2, 0), Point(0, 0, 3)});
        Owned parts;
        domainGeometry3D::splitIntoConnectedParts(three.get(), parts.list);
        QCOMPARE(parts.list.size(), 3);
        // The order is by x, then y, then z: (0, 0, 3) comes before (0, 2, 0) despite its greater
        // z, and (4, 0, 0) comes last for its x.
        const Point expected[3] = {Point(0, 0, 3), Point(0, 2, 0), Point(4, 0, 0)};
        for (int i = 0; i < 3; ++i) {
            const Surface& part = *parts.list.at(i);
            QCOMPARE(part.getID(), QStringLiteral("s:%1").arg(i + 1));
            QCOMPARE(part.getName(), QStringLiteral("s.%1").arg(i + 1));
            QCOMPARE(part.getTriangleCount(), 12);
            QCOMPARE(part.peekBoundingBox()->minPoint(), expected[i]);
        }
    }

    // An identifier and a name holding arg() placeholders stay as they are in the parts'.
    void splitKeepsPlaceholdersOfNames()
    {
        QVector<Point> points = meshFixtures::boxCorners(Point(0, 0, 0), Point(1, 1, 1));
        points += meshFixtures::boxCorners(Point(3, 0, 0), Point(4, 1, 1));
        QVector<quint32> indices = meshFixtures::boxIndices() + meshFixtures::boxIndices(8);
        // Chained calls such as "%1:%2".arg(id).arg(1) would first give s%1:%2 and then s1:%2,
        // because arg() fills the lowest placeholder left in the string.
        Surface surface(nullptr, QStringLiteral("s%1"), QStringLiteral("Wall %1"));
        surface.setTriangles(points, indices, {}, 1e-5);
        Owned parts;
        domainGeometry3D::splitIntoConnectedParts(&surface, parts.list);
        QCOMPARE(parts.list.size(), 2);
        QCOMPARE(parts.list.at(0)->getID(), QStringLiteral("s%1:1"));
        QCOMPARE(parts.list.at(1)->getName(), QStringLiteral("Wall %1.2"));
    }

    void splitKeepsPartsWithTheSameMinimumCorner()
    {
        // A cube and a flat box sharing only the corner (0, 0, 0).
        QVector<Point> points = meshFixtures::boxCorners(Point(0, 0, 0), Point(1, 1, 1));
        points += meshFixtures::boxCorners(Point(0, 0, 0), Point(2, -0.5, -0.5));
        QVector<quint32> indices = meshFixtures::boxIndices() + meshFixtures::boxIndices(8);
        Surface surface(nullptr, QStringLiteral("s"), QStringLiteral("s"));
        surface.setTriangles(points, indices, {}, 1e-5);
        // Two boxes have 16 corners, and the two at the origin are merged into one. That single
        // common vertex does not connect the boxes: a part needs more than a shared vertex to hold
        // together.
        QCOMPARE(surface.getVertexCount(), 15);
        Owned parts;
        domainGeometry3D::splitIntoConnectedParts(&surface, parts.list);
        QCOMPARE(parts.list.size(), 2);
        QCOMPARE(parts.list.at(0)->getName(), QStringLiteral("s.1"));
        QCOMPARE(parts.list.at(1)->getName(), QStringLiteral("s.2"));
        QCOMPARE(parts.list.at(0)->getTriangleCount() + parts.list.at(1)->getTriangleCount(), 24);
    }

    void splitOfOnePieceGivesNothing()
    {
        const auto cube = cubeAt(0, 0, 0);
        Surface marker(nullptr, QStringLiteral("m"), QString());
        // Unlike a refused cut, the split empties the list it is given, so even the marker goes.
        // An empty result tells the caller that the surface was one piece.
        QList<Surface*> result {&marker};
        domainGeometry3D::splitIntoConnectedParts(cube.get(), result);
        QVERIFY(result.isEmpty());
    }

    void splitSeparatesTurnedNeighbours()
    {
        Surface surface(nullptr, QStringLiteral("s"), QStringLiteral("s"));
        meshFixtures::makeBox(surface, Point(0, 0, 0), Point(1, 1, 1), {4});
        Owned parts;
        domainGeometry3D::splitIntoConnectedParts(&surface, parts.list);
        QCOMPARE(parts.list.size(), 2);
        // One box gives two parts here, and together they still hold its 12 triangles, none lost
        // or doubled.
        QCOMPARE(parts.list.at(0)->getTriangleCount() + parts.list.at(1)->getTriangleCount(), 12);
    }

    void splitWalksLargeParts()
    {
        // A grid of 250 x 250 squares is one part of 125,000 triangles; a walk that recursed
        // per triangle would run out of stack.
        const int n = 250;
        QVector<Point> points;
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i)
                points.append(Point(i, j, 0));
        }
        QVector<quint32> indices;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                // Points run row by row, n + 1 to a row, so p + 1 is the right neighbour and p + n
                // + 1 the one in the next row. For j = 1 and i = 0 the square's corners are 251,
                // 252, 503 and 502.
                const quint32 p = quint32(j * (n + 1) + i);
                // Both triangles turn the same way and run along their common diagonal in opposite
                // directions, which keeps the whole grid in one part.
                indices << p << p + 1 << p + n + 2 << p << p + n + 2 << p + n + 1;
            }
        }
        const quint32 offset = quint32(points.size());
        points += meshFixtures::boxCorners(Point(0, 0, 5), Point(1, 1, 6));
        indices += meshFixtures::boxIndices(offset);
        Surface surface(nullptr, QStringLiteral("s"), QStringLiteral("s"));
        surface.setTriangles(points, indices, {}, -1);
        Owned parts;
        domainGeometry3D::splitIntoConnectedParts(&surface, parts.list);
        QCOMPARE(parts.list.size(), 2);
        // The grid starts at (0, 0, 0) and the box at (0, 0, 5), so z decides which part comes
        // first.
        QCOMPARE(parts.list.at(0)->getTriangleCount(), 2 * n * n);
        QCOMPARE(parts.list.at(1)->getTriangleCount(), 12);
    }

    void sectionWithPlane()
    {
        const auto cube = cubeAt(0, 0, 0);
        QList<geometry3D::Line> segments;
        QVERIFY(domainGeometry3D::intersectWithPlane(
            cube.get(), Plane(Point(0, 0, 1), 0.5), segments, true, 1e-5));
        // The plane crosses both triangles of each of the four sides, which gives 4 * 2 = 8
        // segments; their lengths add up to the perimeter, 4.
        QCOMPARE(segments.size(), 8);
        double length = 0.0;
        for (const geometry3D::Line& segment : qAsConst(segments)) {
            QCOMPARE(segment.p1.z, 0.5);
            QCOMPARE(segment.p2.z, 0.5);
            length += segment.length();
        }
        QVERIFY(qAbs(length - 4.0) < 1e-9);

        QList<geometry3D::Line> none;
        // With false the call still answers whether the plane meets the surface but collects no
        // segments.
        QVERIFY(domainGeometry3D::intersectWithPlane(
            cube.get(), Plane(Point(0, 0, 1), 0.5), none, false, 1e-5));
        QVERIFY(none.isEmpty());
        QVERIFY(!domainGeometry3D::intersectWithPlane(
            cube.get(), Plane(Point(0, 0, 1), 3), none, true, 1e-5));
    }

    void sectionSegmentsRunAroundTheSection()
    {
        // The segments of an outward cube cut horizontally run one way round: each ends where
        // another begins.
        const auto cube = cubeAt(0, 0, 0);
        QList<geometry3D::Line> segments;
        domainGeometry3D::intersectWithPlane(
            cube.get(), Plane(Point(0, 0, 1), 0.5), segments, true, 1e-5);
        for (const geometry3D::Line& segment : qAsConst(segments)) {
            // The end of one segment is compared with the start of the others, so a segment
            // running the wrong way would find no successor. The ends are computed points, hence
            // the tolerance.
            const bool continued = std::any_of(segments.cbegin(), segments.cend(),
                [&](const geometry3D::Line& next) { return next.p1.isNear(segment.p2, 1e-9); });
            QVERIFY(continued);
        }
    }
};

VELMAR_TEST(TestElementCut)
#include "tst_elementcut.moc"
