/*
 * Checks the geometric questions asked of surfaces: whether boxes overlap, a shell is closed, how
 * far two surfaces lie apart, whether a point or a surface lies inside another, where they cross
 * and whether they are equal. Most cases use unit cubes whose answers follow from their
 * coordinates; solids built of voxels add many rays through corners and edges, checked against the
 * voxels. Several functions answer twice, with a return value and a status code passed by
 * reference, and the tests hold both together. Missing and empty surfaces have to give a defined
 * answer as well.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/elementtests.h>
#include <domainGeometry3D/solidbrep.h>
#include <domainGeometry3D/surface.h>

#include <basic/errorcode.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <limits>

using domainGeometry3D::Surface;
using geometry3D::Point;
using meshFixtures::cubeAt;

class TestElementTests : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void boxesOverlapWithin_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<bool>("overlap");
        QTest::newRow("meeting, tolerance 0") << 0.0 << 0.0 << true;
        // The limit itself still counts as overlap. The value 0.5 is exact in binary, so rounding
        // cannot tip this row.
        QTest::newRow("0.5 apart, tolerance 0.5") << 0.5 << 0.5 << true;
        QTest::newRow("0.5 apart, tolerance 0.4") << 0.5 << 0.4 << false;
    }
    void boxesOverlapWithin()
    {
        QFETCH(double, gap);
        QFETCH(double, tolerance);
        QFETCH(bool, overlap);
        const geometry3D::BoundingBox a(0, 1, 0, 1, 0, 1);
        // Apart along z only: the plan test always overlaps.
        const geometry3D::BoundingBox b(0, 1, 0, 1, 1 + gap, 2 + gap);
        // The question is asked both ways round, as the answer must not depend on which box is the
        // lower one.
        QCOMPARE(a.overlapsWithin(b, tolerance), overlap);
        QCOMPARE(b.overlapsWithin(a, tolerance), overlap);
        QVERIFY(a.overlapsWithinXY(b, 0.0));
    }

    // Starting from a closed box, a row either turns triangles round or drops a face. Index -1 for
    // the dropped triangle means that none is removed.
    void closedShellCodes_data()
    {
        QTest::addColumn<QVector<int>>("reversed");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<int>("code");
        QTest::newRow("closed cube") << QVector<int>() << -1 << 1;
        // Turning one triangle makes it run along each of its sides in the same direction as its
        // neighbour, so an edge appears as AB twice instead of AB and BA.
        QTest::newRow("one triangle turned round") << QVector<int> {4} << -1 << -1;
        // Six indices from 3 * 6 = 18 on are triangles 6 and 7, a whole side of the box. Its
        // border edges then lack their counterparts.
        QTest::newRow("open box") << QVector<int>() << 6 << -2;
    }
    void closedShellCodes()
    {
        QFETCH(QVector<int>, reversed);
        QFETCH(int, dropped);
        QFETCH(int, code);
        QVector<quint32> indices = meshFixtures::boxIndices();
        // Swapping the last two corners reverses the triangle's direction while its vertices stay
        // the same.
        for (const int t : reversed)
            std::swap(indices[3 * t + 1], indices[3 * t + 2]);
        if (dropped >= 0)
            indices.remove(3 * dropped, 6);
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(
            meshFixtures::boxCorners(Point(0, 0, 0), Point(1, 1, 1)), indices, {}, 1e-5);
        int result = 0;
        // The return value is true for code 1 alone; the negative codes say why the shell is not
        // closed.
        QCOMPARE(surface.isClosedShell(result), code == 1);
        QCOMPARE(result, code);
    }

    void closedShellToleratesSliversAndReportsEmptyMesh()
    {
        // A collinear sliver (1, 0, 0) - (0.5, 0, 0) - (0, 0, 0) along an edge of the cube,
        // its sides unpaired.
        QVector<Point> points = meshFixtures::boxCorners(Point(0, 0, 0), Point(1, 1, 1));
        // The box brings corners 0 to 7, so the added point gets index 8, which the sliver below
        // uses between corners 1 and 0.
        points.append(Point(0.5, 0, 0));
        QVector<quint32> indices = meshFixtures::boxIndices();
        indices << 1 << 8 << 0;
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(points, indices, {}, 1e-5);
        // The count confirms that the sliver got into the surface. Were it filtered out on the
        // way, the check below would only test a plain cube.
        QCOMPARE(surface.getTriangleCount(), 13);
        int code = 0;
        QVERIFY(surface.isClosedShell(code));
        QCOMPARE(code, 1);

        Surface empty(nullptr, QStringLiteral("e"), QString());
        // The code still holds 1 from the cube, so the call has to overwrite it even when there is
        // nothing to examine.
        QVERIFY(!empty.isClosedShell(code));
        QCOMPARE(code, -4);
    }

    void closedShellRefusesBrokenTriangles()
    {
        // Triangles added as they come: one over a vertex twice, one without vertices.
        Surface repeated(nullptr, QStringLiteral("r"), QString());
        repeated.setTriangles(meshFixtures::boxCorners(Point(0, 0, 0), Point(1, 1, 1)),
            meshFixtures::boxIndices(), {}, 1e-5);
        // Unlike a sliver, which has three different vertices, a triangle naming one vertex twice
        // makes the whole shell fail, although the cube around it is closed.
        repeated.addTriangle(0, 0, 1);
        int code = 0;
        QVERIFY(!repeated.isClosedShell(code));
        QCOMPARE(code, -5);

        Surface bare(nullptr, QStringLiteral("b"), QString());
        // The surface has no vertices, so the three indices point at nothing and must be reported
        // rather than followed.
        bare.addTriangle(0, 1, 2);
        QVERIFY(!bare.isClosedShell(code));
        QCOMPARE(code, -3);
    }

    void closedShellTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << QStringLiteral("Closed shell");
        QTest::newRow("-1") << -1
                            << QStringLiteral(
                                   "Edges are contained twice, should be [AB,BA] not [AB,AB]");
        QTest::newRow("-2") << -2 << QStringLiteral("Not each edge AB has a counterpart BA");
        QTest::newRow("-3") << -3 << QStringLiteral("Missing points in triangles (null pointer)");
        QTest::newRow("-4") << -4 << QStringLiteral("List of triangles is empty");
        QTest::newRow("-5") << -5
                            << QStringLiteral(
                                   "Identical points are used in a triangle more than once");
        // Codes just outside the known ones, 0 between the ranges and -6 below them, share one
        // fallback text.
        QTest::newRow("0") << 0 << QStringLiteral("undefined");
        QTest::newRow("-6") << -6 << QStringLiteral("undefined");
    }
    void closedShellTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(domainGeometry3D::ISolidBRep::getErrorText(code), text);
    }

    void measuresOfUnitCube()
    {
        const auto cube = cubeAt(0, 0, 0);
        QCOMPARE(cube->computeArea(), 6.0);
        // A volume of +1 also depends on the direction of the triangles: with all of them turned
        // round, a signed sum would come out as -1.
        QCOMPARE(cube->computeVolume(), 1.0);
        const Point centroid = cube->computeCentroid();
        QCOMPARE(centroid.x, 0.5);
        QCOMPARE(centroid.y, 0.5);
        QCOMPARE(centroid.z, 0.5);
    }

    // The cubes have edge length 1, so an offset of 3 leaves a gap of 3 - 1 = 2. Touching and
    // overlapping give the same answer, distance 0 with code 2, so the code does not tell them
    // apart.
    void distanceOfCubes_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("2 m apart") << 3.0 << 2.0 << 1 << QString();
        QTest::newRow("sharing a face") << 1.0 << 0.0 << 2 << QStringLiteral("Intersection");
        QTest::newRow("poking into each other")
            << 0.5 << 0.0 << 2 << QStringLiteral("Intersection");
    }
    void distanceOfCubes()
    {
        QFETCH(double, x);
        QFETCH(double, distance);
        QFETCH(int, code);
        QFETCH(QString, text);
        const auto a = cubeAt(0, 0, 0);
        const auto b = cubeAt(x, 0, 0);
        basic::ErrorCode status;
        // QCOMPARE compares doubles relative to their size, so an expected 0.0 is met by an exact
        // zero only, not by a tiny remainder.
        QCOMPARE(domainGeometry3D::computeDistance(status, a.get(), b.get()), distance);
        QCOMPARE(status.code, code);
        QCOMPARE(status.text, text);
    }

    void distanceFailsWithoutSomethingToMeasure()
    {
        const auto cube = cubeAt(0, 0, 0);
        Surface empty(nullptr, QStringLiteral("e"), QString());
        basic::ErrorCode status;
        QCOMPARE(domainGeometry3D::computeDistance(status, cube.get(), nullptr), 0.0);
        // A distance of 0 is returned for failures as well as for contact, so callers have to look
        // at the code: negative here, 2 for contact.
        QCOMPARE(status.code, -1);
        QCOMPARE(status.text, QStringLiteral("Invalid Object"));

        // Without triangles there is no distance: a failure, never the largest double.
        for (const bool plan : {false, true}) {
            // The status is used again in each pass. Without a fresh one, the failure left by the
            // call before would satisfy the checks below.
            status = basic::ErrorCode();
            // The empty surface is passed second in one case and first in the other, so both
            // positions are covered.
            const double result = plan
                ? domainGeometry3D::computePlanDistance(status, cube.get(), &empty)
                : domainGeometry3D::computeDistance(status, &empty, cube.get());
            QCOMPARE(result, 0.0);
            QVERIFY(status.failed());
            QVERIFY(!status.text.isEmpty());
        }
    }

    void planDistanceUsesClosestPoints()
    {
        const auto a = cubeAt(0, 0, 0);
        basic::ErrorCode status;
        // Side by side at another height: the closest points lie 2 m apart in plan.
        const auto beside = cubeAt(3, 0, 0.5);
        // In x the cubes leave 3 - 1 = 2. The height difference of 0.5 does not enter, as their z
        // ranges overlap and the closest points can share one height.
        QCOMPARE(domainGeometry3D::computePlanDistance(status, a.get(), beside.get()), 2.0);
        QCOMPARE(status.code, 1);
        // Straight above: the closest points coincide in plan.
        const auto above = cubeAt(0, 0, 3);
        QCOMPARE(domainGeometry3D::computePlanDistance(status, a.get(), above.get()), 0.0);
        // Code 2 here means a plan distance of zero. The cubes themselves are 2 m apart in z and
        // do not touch.
        QCOMPARE(status.code, 2);
    }

    // The answer is 1 for inside, 0 for outside and 2 for a point on the surface within the
    // tolerance.
    void pointInCube_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<int>("position");
        // The ray leaves through the corner (1, 1, 1) that six triangles share.
        QTest::newRow("centre") << Point(0.5, 0.5, 0.5) << 1;
        QTest::newRow("inside off the diagonal") << Point(0.2, 0.7, 0.4) << 1;
        QTest::newRow("outside") << Point(2, 0.5, 0.5) << 0;
        // The point is 1e-7 above the top, well within the tolerance of 1e-5, so it counts as on
        // the face instead of outside.
        QTest::newRow("on a face within the tolerance") << Point(0.3, 0.6, 1.0000001) << 2;
        // The ray enters on the bottom diagonal and leaves on the edge x = 1, y = 1; each
        // crossing counts once although two triangles meet there.
        QTest::newRow("below, crossing shared edges") << Point(0.25, 0.25, -1) << 0;
    }
    void pointInCube()
    {
        QFETCH(Point, point);
        QFETCH(int, position);
        const auto cube = cubeAt(0, 0, 0);
        QCOMPARE(domainGeometry3D::classifyPointInSurface(point, cube.get(), 1e-5), position);
    }

    // Grid-aligned points and small cubes against solids made of unit voxels, checked against
    // the voxels themselves: rays from such points run through corners and along shared edges
    // of the mesh.
    void pointAndCubeInVoxelSolid_data()
    {
        QTest::addColumn<QVector<int>>("filled");
        QTest::addColumn<int>("size");
        // Voxel (x, y, z) of a size^3 grid is filled when its number x + size (y + size z) is
        // listed.
        QTest::newRow("steps") << QVector<int> {0, 1, 2, 4, 5, 8, 9, 10, 13} << 3;
        // Voxels 0 to 8 fill the bottom layer; 13 is (1, 1, 1) and 22 is 1 + 3 * (1 + 3 * 2), that
        // is (1, 1, 2), a column standing on the middle.
        QTest::newRow("pyramid") << QVector<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 22} << 3;
        // These are the voxels (0, 0, 0), (1, 1, 1) and (2, 2, 2), which touch each other at
        // single corners only.
        QTest::newRow("diagonal chain") << QVector<int> {0, 13, 26} << 3;
        QVector<int> scattered;
        quint32 state = 7;
        for (int v = 0; v < 64; ++v) {
            // Unsigned arithmetic wraps at 2^32 by definition, so the same voxels are picked on
            // each run and platform. The first step gives 3429651764; shifted by 16 bits that is
            // 52332, which leaves 2 when divided by 5, so voxel 0 stays empty.
            state = state * 1103515245u + 12345u;
            if ((state >> 16) % 5 < 2)
                scattered.append(v);
        }
        QTest::newRow("scattered") << scattered << 4;
    }
    void pointAndCubeInVoxelSolid()
    {
        QFETCH(QVector<int>, filled);
        QFETCH(int, size);
        const auto isFilled = [&](int x, int y, int z) {
            // The range checks have to come before the number is formed. Outside the grid, numbers
            // collide with real voxels: for size 3, (-1, 1, 0) gives 2, which is voxel (2, 0, 0).
            return x >= 0 && y >= 0 && z >= 0 && x < size && y < size && z < size
                && filled.contains(x + size * (y + size * z));
        };
        Surface solid(nullptr, QStringLiteral("voxels"), QString());
        meshFixtures::makeVoxelSolid(solid, isFilled, size);

        // Misses are counted instead of compared inside the loop, where QCOMPARE would leave the
        // test at the first one. A failure thus shows how many places are wrong.
        int wrong = 0;
        int wrongInclusions = 0;
        // The loops run one cell beyond the grid on each side, so points all round the solid are
        // tested too. Size 3 gives 5 * 5 * 5 = 125 cells and 375 points.
        for (int x = -1; x <= size; ++x) {
            for (int y = -1; y <= size; ++y) {
                for (int z = -1; z <= size; ++z) {
                    for (const Point& offset :
                        {Point(0.5, 0.5, 0.5), Point(0.25, 0.75, 0.5), Point(0.5, 0.25, 0.25)}) {
                        const Point p = Point(x, y, z) + offset;
                        // A result of 2 is never expected: the offsets keep each point at least
                        // 0.25 away from the faces of its voxel.
                        const int expected = isFilled(x, y, z) ? 1 : 0;
                        if (domainGeometry3D::classifyPointInSurface(p, &solid, 1e-5) != expected)
                            ++wrong;
                    }
                    // A small cube with corners among those points is inside exactly when its
                    // voxel is filled.
                    const auto small = cubeAt(x + 0.25, y + 0.5, z + 0.25, 0.25);
                    // The cube has edge length 0.25 and ends at most 0.75 into its voxel, so it
                    // never touches a voxel face and its answer is that of the voxel alone.
                    if (small->isInside(&solid, false, false, 1e-5) != isFilled(x, y, z))
                        ++wrongInclusions;
                }
            }
        }
        QCOMPARE(wrongInclusions, 0);
        QCOMPARE(wrong, 0);
    }

    void pointAgainstMissingOrEmptySurface()
    {
        Surface empty(nullptr, QStringLiteral("e"), QString());
        // Both a missing and an empty surface enclose nothing, so the answer is outside, not an
        // error code.
        QCOMPARE(domainGeometry3D::classifyPointInSurface(Point(), nullptr, 1e-5), 0);
        QCOMPARE(domainGeometry3D::classifyPointInSurface(Point(), &empty, 1e-5), 0);
    }

    void inclusion_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("checkIntersection");
        QTest::addColumn<bool>("inside");
        QTest::newRow("small in big") << 0.25 << 0.5 << true << true;
        // All corners lie on the outer surface here, which still counts as inside as long as
        // crossings are not checked.
        QTest::newRow("identical, no intersection test") << 0.0 << 1.0 << false << true;
        // The small cube reaches from 0.75 to 1.25. One corner is inside the big one, so a test of
        // a single point could give the wrong answer.
        QTest::newRow("poking out") << 0.75 << 0.5 << false << false;
        QTest::newRow("apart") << 3.0 << 1.0 << false << false;
    }
    void inclusion()
    {
        QFETCH(double, offset);
        QFETCH(double, size);
        QFETCH(bool, checkIntersection);
        QFETCH(bool, inside);
        const auto big = cubeAt(0, 0, 0);
        const auto small = cubeAt(offset, offset, offset, size);
        QCOMPARE(small->isInside(big.get(), false, checkIntersection, 1e-5), inside);
        QCOMPARE(small->isInside(big.get(), true, checkIntersection, 1e-5), inside);
    }

    void inclusionRefusesOuterWithSidesUsedTwice()
    {
        Surface broken(nullptr, QStringLiteral("b"), QString());
        // The last argument turns triangle 4 round, so some edges are used twice in one direction.
        // The small cube from 0.25 to 0.75 would fit, but an outer surface that is no closed shell
        // is refused.
        meshFixtures::makeBox(broken, Point(0, 0, 0), Point(1, 1, 1), {4});
        const auto small = cubeAt(0.25, 0.25, 0.25, 0.5);
        QVERIFY(!small->isInside(&broken, false, false, 1e-5));
        QVERIFY(!small->isInside(nullptr, false, false, 1e-5));
    }

    void intersectionCollectsSegments()
    {
        const auto a = cubeAt(0, 0, 0);
        // This cube spans x from 0.75 to 1.25 and stays between 0.25 and 0.75 in y and z, so it
        // passes through the side x = 1 and touches no other side of A.
        const auto b = cubeAt(0.75, 0.25, 0.25, 0.5);
        QList<geometry3D::Line> segments;
        QVERIFY(domainGeometry3D::intersectSurfaces(a.get(), b.get(), segments, true, false, 1e-5));
        QVERIFY(!segments.isEmpty());
        for (const geometry3D::Line& segment : qAsConst(segments)) {
            QVERIFY(segment.length() > 0.0);
            // Every crossing lies in the plane x = 1 of A's side.
            QVERIFY(qAbs(segment.p1.x - 1.0) < 1e-9);
            QVERIFY(qAbs(segment.p2.x - 1.0) < 1e-9);
        }

        QList<geometry3D::Line> first;
        // With the collecting argument false the call only answers whether the surfaces meet, and
        // the list stays empty despite the true result.
        QVERIFY(domainGeometry3D::intersectSurfaces(a.get(), b.get(), first, false, false, 1e-5));
        QVERIFY(first.isEmpty());

        const auto far = cubeAt(5, 0, 0);
        QVERIFY(
            !domainGeometry3D::intersectSurfaces(a.get(), far.get(), segments, true, false, 1e-5));
        QVERIFY(
            !domainGeometry3D::intersectSurfaces(a.get(), nullptr, segments, true, false, 1e-5));
    }

    void intersectionOfChosenTriangles()
    {
        // Two triangles that meet in one point only: a meeting without a segment.
        Surface a(nullptr, QStringLiteral("a"), QString());
        a.setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)}, {0, 1, 2}, {}, 1e-5);
        Surface b(nullptr, QStringLiteral("b"), QString());
        // This triangle has its lowest corner at (0.2, 0.2, 0), inside the first triangle, and its
        // other two corners at z = 1. It therefore reaches the plane z = 0 in that one point.
        b.setTriangles(
            {Point(0.2, 0.2, 0), Point(0.2, 0.2, 1), Point(-1, -1, 1)}, {0, 1, 2}, {}, 1e-5);
        // Each surface has just triangle 0, so one index list serves for both. The boxes are
        // computed from the same list that is passed on with them.
        const QVector<geometry3D::TriangleIndex> one {0};
        const geometry3D::BoundingBox boxA = domainGeometry3D::computeTrianglesBoundingBox(a, one);
        QCOMPARE(boxA.maxX, 1.0);
        const geometry3D::BoundingBox boxB = domainGeometry3D::computeTrianglesBoundingBox(b, one);
        QList<geometry3D::Line> segments;
        QVERIFY(domainGeometry3D::intersectTriangleSets(
            a, b, one, one, boxA, boxB, true, segments, true, false, 1e-5));
        // The meeting is reported by the return value alone; a single point gives no segment, so
        // an empty list does not mean that nothing was hit.
        QVERIFY(segments.isEmpty());
    }

    void negativeToleranceIgnoresShortCrossings()
    {
        // B's corner pokes 0.0004 m through A's top: the crossings are shorter than 0.001.
        Surface a(nullptr, QStringLiteral("a"), QString());
        a.setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)}, {0, 1, 2}, {}, 1e-5);
        Surface b(nullptr, QStringLiteral("b"), QString());
        // The tip lies 0.0002 below z = 0 and the sides open by 0.05 over a height of about 1. At
        // z = 0 the cut therefore runs from about (0.2, 0.20001) to (0.20001, 0.2), roughly
        // 0.000014 long.
        b.setTriangles({Point(0.2, 0.2, -0.0002), Point(0.2, 0.25, 1), Point(0.25, 0.2, 1)},
            {0, 1, 2}, {}, 1e-5);
        QList<geometry3D::Line> segments;
        QVERIFY(domainGeometry3D::intersectSurfaces(&a, &b, segments, false, false, 1e-5));
        // The sign of the tolerance changes the rule: the same pair that meets at 1e-5 does not
        // count as meeting at -1e-5.
        QVERIFY(!domainGeometry3D::intersectSurfaces(&a, &b, segments, false, false, -1e-5));
    }

    void equalGeometry()
    {
        const auto a = cubeAt(0, 0, 0);
        const auto b = cubeAt(0, 0, 0);
        const auto moved = cubeAt(2, 0, 0);
        QVERIFY(domainGeometry3D::isEqualGeometry(a.get(), b.get(), true, 1e-6));
        QVERIFY(!domainGeometry3D::isEqualGeometry(a.get(), moved.get(), true, 1e-6));
        // With the third argument false the position is left out of the comparison, so a cube
        // moved by 2 equals the original; with true it does not.
        QVERIFY(domainGeometry3D::isEqualGeometry(a.get(), moved.get(), false, 1e-6));
        QVERIFY(!domainGeometry3D::isEqualGeometry(a.get(), nullptr, false, 1e-6));
    }
};

VELMAR_TEST(TestElementTests)
#include "tst_elementtests.moc"
