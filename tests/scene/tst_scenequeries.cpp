/*
 * Checks ray picking, line picking, region selection and surface normals of a SceneGraph against
 * unit cubes and short segments whose answers can be worked out by hand. Each test starts from the
 * scene and root container that init creates; addCube puts a cube under the root, registers it and
 * returns the item id that the queries should answer with. Selections are read back through
 * isItemSelected, hits by id, kind and coordinates.
 */
#include "scenefixtures.h"

#include <testSupport/testregistry.h>

#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;
using sceneFixtures::MeshElement;

namespace {

// The frustum form of the axis box from (x0, y0, z0) to (x1, y1, z1): six planes facing in,
// then their absolute normals.
std::vector<float> boxRegion(float x0, float y0, float z0, float x1, float y1, float z1)
{
    // A point is inside where a*x + b*y + c*z + d is not negative for all six planes. With x0 = -1
    // and x1 = 3 the first pair gives x + 1 and 3 - x, so x = 3.5 fails the second with -0.5.
    std::vector<float> region = {1, 0, 0, -x0, -1, 0, 0, x1, 0, 1, 0, -y0, 0, -1, 0, y1, 0, 0,
        1, -z0, 0, 0, -1, z1};
    for (int plane = 0; plane < 6; ++plane) {
        // The absolute normals start at index 24, four floats each in plane order: plane 1 with
        // normal (-1, 0, 0) lands at 28 as (1, 0, 0, 0). The trailing zero keeps the stride at
        // four.
        for (int k = 0; k < 3; ++k)
            region.push_back(std::fabs(region[size_t(plane * 4 + k)]));
        region.push_back(0);
    }
    return region;
}

class TestSceneQueries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SceneGraph> m_scene;
    std::unique_ptr<GeometricContainer> m_root;

    quint32 addCube(double x, double y, double z, const QString& id = QStringLiteral("cube"))
    {
        return m_scene->addSurface(sceneFixtures::cube(m_root.get(), x, y, z, 1, id), 0, 0);
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_scene = std::make_unique<SceneGraph>();
        m_root = std::make_unique<GeometricContainer>(nullptr, "root", "root");
    }

    void cleanup()
    {
        m_root->deleteChildren();
        m_root.reset();
        m_scene.reset();
        testSupport::resetSingletons();
    }

    void rayHitsTheNearestTriangleInFront()
    {
        const quint32 far = addCube(5, 0, 0, "far");
        const quint32 near = addCube(2, 0, 0, "near");
        // y = 0.3 and z = 0.6 lie off both diagonals of the cube's face, so the ray meets the
        // inside of a triangle and not a shared edge.
        const float origin[3] = {0, 0.3f, 0.6f};
        float direction[3] = {2, 0, 0};
        SceneGraph::RayHit hit = m_scene->intersectRay(origin, direction, nullptr, 0);
        // The direction went in with length 2: the query normalises it in place, and the later
        // calls reuse the unit vector.
        QCOMPARE(direction[0], 1.0f);
        QVERIFY(hit.hit);
        QCOMPARE(hit.itemId, near);
        QCOMPARE(hit.hitKind, qint32(SceneGraph::RayHit::TriangleHit));
        QCOMPARE(hit.point[0], 2.0f);
        QCOMPARE(hit.element, m_scene->itemElement(near));

        // Behind the clip plane x < 4 nothing counts.
        const float clip[4] = {1, 0, 0, -4};
        hit = m_scene->intersectRay(origin, direction, clip, 1);
        QCOMPARE(hit.itemId, far);
        QCOMPARE(hit.point[0], 5.0f);

        // From inside a box only what lies ahead is hit.
        const float inside[3] = {2.5f, 0.3f, 0.6f};
        hit = m_scene->intersectRay(inside, direction, nullptr, 0);
        QCOMPARE(hit.itemId, near);
        QCOMPARE(hit.point[0], 3.0f);

        // A direction of zero length cannot be normalised and has to come back as a miss.
        float none[3] = {0, 0, 0};
        QVERIFY(!m_scene->intersectRay(origin, none, nullptr, 0).hit);
        m_scene->hideItem(near);
        QCOMPARE(m_scene->intersectRay(origin, direction, nullptr, 0).itemId, far);
    }

    void linesGiveTheNearestSegmentAnywhere()
    {
        auto* lines = new MeshElement(m_root.get());
        // The second segment passes the ray at about 42 units (30 in x, 30 in y), the one in
        // closer at 20. Even at that distance the nearer one counts as a hit.
        lines->addMesh(xqtgl::Lines, 0, {0, 0, 0, 0, 0, 0, 30, 30, 0, 30, 30, 5});
        auto* closer = new MeshElement(m_root.get(), "closer");
        closer->addMesh(xqtgl::Lines, 0, {20, 0, -5, 20, 0, 5});
        m_scene->addLines(lines, 0, 0);
        const quint32 expected = m_scene->addLines(closer, 0, 0);
        const float origin[3] = {0, 0, 100};
        float direction[3] = {0, 0, -1};
        const SceneGraph::RayHit hit = m_scene->intersectLines(origin, direction, nullptr, 0);
        // The zero-length segment at the ray itself is never taken.
        QCOMPARE(hit.itemId, expected);
        QCOMPARE(hit.hitKind, qint32(SceneGraph::RayHit::LineHit));
        QCOMPARE(hit.primitiveIndex, 0u);
        QCOMPARE(hit.point[0], 20.0f);
        // The segment runs parallel to the ray, so all its points are equally near; the end facing
        // the origin at z = 100 is reported.
        QCOMPARE(hit.point[2], 5.0f);
        QVERIFY(!m_scene->intersectRay(origin, direction, nullptr, 0).hit);
    }

    void regionTakesItemsWhollyInside()
    {
        const quint32 inside = addCube(0, 0, 0, "inside");
        // This cube spans x from 2.5 to 3.5 and crosses the region's face at x = 3. The locked one
        // fits inside, so only its lock keeps it out.
        const quint32 across = addCube(2.5, 0, 0, "across");
        const quint32 locked = addCube(1, 1, 1, "locked");
        m_scene->setLocked(locked);
        const std::vector<float> region = boxRegion(-1, -1, -1, 3, 3, 3);
        m_scene->selectInRegion(region.data(), nullptr, 0, false);
        QVERIFY(m_scene->isItemSelected(inside));
        QVERIFY(!m_scene->isItemSelected(across));
        QVERIFY(!m_scene->isItemSelected(locked));

        // With the part beyond x = 3 clipped away, the rest decides.
        const float clip[4] = {-1, 0, 0, 3};
        m_scene->selectInRegion(region.data(), clip, 1, false);
        QVERIFY(m_scene->isItemSelected(across));
    }

    void selectByRayAndNormals()
    {
        const quint32 cube = addCube(0, 0, 0);
        const geometry3D::Point top(0.5, 0.5, 1);
        // Nothing is selected yet and the normal is zero, although the point lies on the cube's
        // top; once the cube is selected the same call gives +z.
        QVERIFY(m_scene->getNormalAtPoint(top, geometry3D::Point(0.5, 0.5, 5)).isZero(0));

        const float origin[3] = {0.3f, 0.6f, 5};
        const float direction[3] = {0, 0, -1};
        m_scene->selectByRay(origin, direction, true);
        QVERIFY(m_scene->isItemSelected(cube));
        const vmp::Vector normal = m_scene->getNormalAtPoint(top, geometry3D::Point(0.5, 0.5, 5));
        QCOMPARE(normal[2], 1.0);
        QCOMPARE(normal[0], 0.0);
        QVERIFY(m_scene->getNormalAtPoint(geometry3D::Point(0.5, 0.5, 3), geometry3D::Point(0.5, 0.5, 5))
                    .isZero(0));
    }
};

} // namespace

VELMAR_TEST(TestSceneQueries)

#include "tst_scenequeries.moc"
