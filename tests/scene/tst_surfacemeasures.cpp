/*
 * Checks the area and volume measures of Surface on boxes, a stepped pair of cubes and loose
 * triangles whose areas are easy to work out by hand. A part is either a face or a free triangle,
 * so the same box gives other part areas before and after computeFaces. The measures for the sides
 * of the oriented box also need setOBB to have been called. Angles for the area methods are in
 * radians, whereas computeFaces takes degrees.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/surface.h>

#include <geometry/obb.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

constexpr double deg45 = M_PI / 4;

double radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

// A box of 2 (x) by 1 (y) by 3 (z) in six faces, with its oriented box.
std::unique_ptr<Surface> boxWithFaces(bool withOBB)
{
    auto box = meshFixtures::box(Point(0, 0, 0), Point(2, 1, 3));
    box->computeFaces(15);
    if (withOBB) {
        geometry3D::OBB obb;
        // Each axis carries the full length of the box in its direction, here 2, 1 and 3, and not
        // half of it.
        obb.setAxis(0, 2, 0, 0);
        obb.setAxis(1, 0, 1, 0);
        obb.setAxis(2, 0, 0, 3);
        box->setOBB(obb);
    }
    return box;
}

// Two unit cubes, the second one standing one metre higher beside the first.
std::unique_ptr<Surface> steps()
{
    QVector<Point> points = meshFixtures::boxCorners(Point(0, 0, 0), Point(1, 1, 1));
    points += meshFixtures::boxCorners(Point(2, 0, 1), Point(3, 1, 2));
    auto surface = std::make_unique<Surface>(nullptr, QStringLiteral("s"), QString());
    // The second index list starts at 8 because the first cube takes up corners 0 to 7. The cubes
    // are one unit apart in x, so merging joins none of their corners.
    surface->setTriangles(
        points, meshFixtures::boxIndices() + meshFixtures::boxIndices(8), {}, 1e-5);
    return surface;
}

// count separate triangles, each a free triangle of its own.
std::unique_ptr<Surface> separateTriangles(int count)
{
    QVector<Point> points;
    QVector<quint32> indices;
    for (int i = 0; i < count; ++i) {
        // Triangle i covers x from 2i to 2i + 1, which leaves a gap of one unit to the next, so no
        // corners merge. Each triangle has an area of 0.5.
        points << Point(2 * i, 0, 0) << Point(2 * i + 1, 0, 0) << Point(2 * i, 1, 0);
        indices << quint32(3 * i) << quint32(3 * i + 1) << quint32(3 * i + 2);
    }
    auto surface = std::make_unique<Surface>(nullptr, QStringLiteral("s"), QString());
    surface->setTriangles(points, indices, {}, 1e-5);
    return surface;
}

} // namespace

class TestSurfaceMeasures : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void orientationAreas_data()
    {
        QTest::addColumn<bool>("stepped");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("topmost");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("bottommost");
        QTest::newRow("unit cube") << false << 1.0 << 1.0 << 1.0 << 1.0;
        // Both tops count as top area, 1 + 1 = 2, but only the one at z = 2 is topmost. Likewise
        // only the base at z = 0 is bottommost.
        QTest::newRow("two cubes a storey apart") << true << 2.0 << 1.0 << 2.0 << 1.0;
    }
    void orientationAreas()
    {
        QFETCH(bool, stepped);
        QFETCH(double, top);
        QFETCH(double, topmost);
        QFETCH(double, bottom);
        QFETCH(double, bottommost);
        const auto surface = stepped ? steps() : meshFixtures::cubeAt(0, 0, 0);
        QCOMPARE(surface->computeTopArea(deg45), top);
        QCOMPARE(surface->computeTopmostArea(deg45), topmost);
        QCOMPARE(surface->computeBottomArea(deg45), bottom);
        QCOMPARE(surface->computeBottommostArea(deg45), bottommost);
    }

    void slantedAreaTakesTheBand()
    {
        const auto cube = meshFixtures::cubeAt(0, 0, 0);
        // The band is measured from straight up. A cube has normals at 0, 90 and 180 degrees only,
        // so 10 to 80 finds nothing, 80 to 100 finds the four sides and 0 to 80 finds the top.
        QCOMPARE(cube->computeSlantedArea(radians(10), radians(80)), 0.0);
        QCOMPARE(cube->computeSlantedArea(radians(80), radians(100)), 4.0);
        QCOMPARE(cube->computeSlantedArea(0, radians(80)), 1.0);
    }

    void insideOutCubeHasNegativeVolume()
    {
        auto cube = meshFixtures::cubeAt(0, 0, 0);
        cube->invertOrientation();
        // The volume carries a sign that follows the direction of the triangles, while the area
        // does not change when they are turned.
        QCOMPARE(cube->computeVolume(), -1.0);
        QCOMPARE(cube->computeArea(), 6.0);
    }

    void measuresOfAnEmptySurfaceAreZero()
    {
        Surface empty(nullptr, QStringLiteral("e"), QString());
        QCOMPARE(empty.computeTopArea(deg45), 0.0);
        QCOMPARE(empty.computeTopmostArea(deg45), 0.0);
        QCOMPARE(empty.computeMinPartArea(), 0.0);
        QCOMPARE(empty.computeMaxPartArea(), 0.0);
        QCOMPARE(empty.computeTopPartAreaMax(deg45), 0.0);
        // There are no faces or polygons here, so 0, -1 and 3 are all out of range. Such numbers
        // have to give an area of zero.
        QCOMPARE(empty.computeFaceArea(0), 0.0);
        QCOMPARE(empty.computePolygonArea(-1), 0.0);
        QCOMPARE(empty.computeFaceDirectedArea(3, Point(0, 0, 1), deg45), 0.0);
        QVERIFY(!empty.hasCurvedPart());
    }

    void partAreas_data()
    {
        QTest::addColumn<bool>("faces");
        QTest::addColumn<double>("smallest");
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("topLargest");
        QTest::addColumn<double>("baseSmallest");
        // The box is 2 by 1 by 3: faces of 2, 3 and 6; free triangles of half that.
        QTest::newRow("faces") << true << 2.0 << 6.0 << 2.0 << 2.0;
        // Each rectangle is split in two, so 2, 3 and 6 become 1, 1.5 and 3.
        QTest::newRow("free triangles") << false << 1.0 << 3.0 << 1.0 << 1.0;
    }
    void partAreas()
    {
        QFETCH(bool, faces);
        QFETCH(double, smallest);
        QFETCH(double, largest);
        QFETCH(double, topLargest);
        QFETCH(double, baseSmallest);
        const auto box
            = faces ? boxWithFaces(false) : meshFixtures::box(Point(0, 0, 0), Point(2, 1, 3));
        QCOMPARE(box->computeMinPartArea(), smallest);
        QCOMPARE(box->computeMaxPartArea(), largest);
        // Only the top lies within 45 degrees of up, as one face or as two equal triangles. That
        // is why the largest and the smallest top part are expected to be the same.
        QCOMPARE(box->computeTopPartAreaMax(deg45), topLargest);
        QCOMPARE(box->computeTopPartAreaMin(deg45), topLargest);
        QCOMPARE(box->computeBasePartAreaMin(deg45), baseSmallest);
        QCOMPARE(box->computeBasePartAreaMax(deg45), baseSmallest);

        // No area can be -1, so a call that failed to write its results would be noticed.
        double minimum = -1;
        double maximum = -1;
        // The direction has length 5 and still gives the result for straight up, so it need not be
        // a unit vector.
        box->computeDirectedPartAreaRange(minimum, maximum, Point(0, 0, 5), deg45);
        QCOMPARE(minimum, topLargest);
        QCOMPARE(maximum, topLargest);
        // No side of the box lies within 45 degrees of the diagonal.
        box->computeDirectedPartAreaRange(minimum, maximum, Point(1, 1, 1), deg45);
        QCOMPARE(minimum, 0.0);
        QCOMPARE(maximum, 0.0);
    }

    void faceAreas()
    {
        const auto box = boxWithFaces(false);
        QCOMPARE(box->getFaceCount(), 6);
        double total = 0.0;
        for (int face = 0; face < box->getFaceCount(); ++face) {
            const double area = box->computeFaceArea(face);
            total += area;
            // All triangles of a planar face share one normal, so the first one stands for the
            // whole face. Along it the full area counts, and against it nothing does.
            const geometry3D::Normal n
                = box->triangleNormals().at(int(box->getFaces().at(face).triangles.first()));
            const Point normal(double(n.x), double(n.y), double(n.z));
            QCOMPARE(box->computeFaceDirectedArea(face, normal, 0.1), area);
            QCOMPARE(box->computeFaceDirectedArea(face, normal * -1.0, 0.1), 0.0);
        }
        // Two sides each of 2, 3 and 6 make 2 * 11 = 22. The face number 6 below is one past the
        // end and gives zero.
        QCOMPARE(total, 22.0);
        QCOMPARE(box->computeFaceArea(6), 0.0);
    }

    void partAreaListStopsAfter25Parts_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("key");
        QTest::newRow("25") << 25 << QStringLiteral("spList");
        QTest::newRow("26") << 26 << QStringLiteral("msg");
    }
    void partAreaListStopsAfter25Parts()
    {
        QFETCH(int, parts);
        QFETCH(QString, key);
        const auto surface = separateTriangles(parts);
        const QJsonObject json
            = QJsonDocument::fromJson(surface->getPartAreaList().toUtf8()).object();
        // The object holds exactly one key: the list up to 25 parts, or the message from 26 on.
        // There is no list cut short at 25.
        QCOMPARE(json.keys(), QStringList {key});
        if (key == QLatin1String("msg")) {
            QCOMPARE(json.value(key).toString(), QStringLiteral("More than 25 surface parts."));
        } else {
            QCOMPARE(json.value(key).toArray().size(), parts);
            QCOMPARE(json.value(key).toArray().at(0).toDouble(), 0.5);
        }
    }

    void sideAreasOfTheOrientedBox()
    {
        QVector<double> areas;
        // These three boxes have no oriented box set, so the calls must leave the list empty.
        boxWithFaces(false)->computeOBBSideAreas(areas);
        boxWithFaces(false)->computeOBBSidePartAreas(areas);
        boxWithFaces(false)->computeOBBSidePlaneAreas(areas);
        QVERIFY(areas.isEmpty());

        const auto box = boxWithFaces(true);
        // The areas come in pairs of opposite sides: length times height 2 * 3, then width times
        // height 1 * 3, then length times width 2 * 1.
        const QVector<double> expected {6, 6, 3, 3, 2, 2};
        box->computeOBBSideAreas(areas);
        QCOMPARE(areas, expected);
        // Clearing the list makes sure that the values compared next come from the next call and
        // are not left over.
        areas.clear();
        box->computeOBBSidePartAreas(areas);
        QCOMPARE(areas, expected);
        areas.clear();
        box->computeOBBSidePlaneAreas(areas);
        QCOMPARE(areas, expected);
    }

    void sidePlaneAreasCountOnlyTrianglesOnTheSides()
    {
        // The stepped pair of cubes in a box around both: the inner sides facing x lie in no
        // side plane; each top and bottom lies in one.
        const auto surface = steps();
        geometry3D::OBB obb;
        // The box spans 3 in x, 1 in y and 2 in z, which is the extent of both cubes together.
        obb.setAxis(0, 3, 0, 0);
        obb.setAxis(1, 0, 1, 0);
        obb.setAxis(2, 0, 0, 2);
        surface->setOBB(obb);
        QVector<double> areas;
        surface->computeOBBSidePlaneAreas(areas);
        // Length x height (y sides): 2 per side; height x width (x sides): 1 per side;
        // length x width (z sides): 1 per side.
        QCOMPARE(areas, (QVector<double> {2, 2, 1, 1, 1, 1}));
    }

    void curvedPartIsAFaceThatIsNotPlanar()
    {
        auto cube = meshFixtures::cubeAt(0, 0, 0);
        cube->computeFaces(15);
        QVERIFY(!cube->hasCurvedPart());
        // A bottom and a side triangle as one face.
        auto folded = meshFixtures::cubeAt(0, 0, 0);
        // The two normals are at right angles, so the face cannot be planar. Adding the face by
        // hand gets past the angle limit of computeFaces, which would keep such triangles apart at
        // 15 degrees.
        folded->addFace({0, 2});
        QVERIFY(folded->hasCurvedPart());
        QCOMPARE(folded->getFaces().at(0).planarity, 2);
    }
};

VELMAR_TEST(TestSurfaceMeasures)
#include "tst_surfacemeasures.moc"
