#include "scenefixtures.h"

#include <domainGeometry3D/sharedrendershape.h>
#include <domainGeometry3D/surface.h>

#include <geometry/str.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::SceneGraph;
using domainGeometry3D::ShapePlacement;
using domainGeometry3D::SharedRenderShape;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

const ShapePlacement identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A quarter turn about z, twice as long along the turned x, moved to (10, 0, 0).
const ShapePlacement turned = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};

Point placed(const ShapePlacement& m, const Point& p)
{
    return Point(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
        m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
        m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// The unit cube at the origin with every vertex taken by the placement.
Surface* placedCube(GeometricContainer* parent, const ShapePlacement& placement, const QString& id)
{
    Surface* surface = sceneFixtures::cube(parent, 0, 0, 0, 1, id);
    for (int i = 0; i < surface->getVertexCount(); ++i)
        *surface->getVertex(i) = placed(placement, *surface->getVertex(i));
    surface->rebuildRenderData();
    return surface;
}

const xqtgl::RenderMesh* triangles(const Surface* surface)
{
    return xqtgl::RenderObjects::instance().mesh(surface->triangleMesh());
}

// The bytes of a shared geometry's arrays: position and normal per vertex, and the indices.
quint64 geometryBytes(quint32 geometryId)
{
    const xqtgl::RenderGeometry* geometry = xqtgl::RenderObjects::instance().geometry(geometryId);
    return geometry ? quint64(geometry->vertexCount) * 6 * sizeof(float)
            + quint64(geometry->indexCount) * sizeof(quint32)
                    : 0;
}

// The bytes of a flat mesh's arrays: a position per vertex, the indices and a normal per
// triangle.
quint64 flatMeshBytes(const xqtgl::RenderMesh* mesh)
{
    return mesh && mesh->faceNormals ? quint64(mesh->vertexCount) * 3 * sizeof(float)
            + quint64(mesh->indexCount) * (sizeof(quint32) + sizeof(float))
                                     : 0;
}

bool boxesAgree(const geometry3D::BoundingBox& a, const geometry3D::BoundingBox& b)
{
    return a.isValid() && b.isValid() && a.minPoint().distance(b.minPoint()) < 1e-5
        && Point(a.maxX, a.maxY, a.maxZ).distance(Point(b.maxX, b.maxY, b.maxZ)) < 1e-5;
}

} // namespace

class TestSharedRenderShape : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SceneGraph> m_scene;
    std::unique_ptr<GeometricContainer> m_root;
    domainGeometry3DGL::PainterOptions m_options;

    geometry3D::BoundingBox renderBox(const Surface* surface) const
    {
        return xqtgl::RenderObjects::instance().objectBox(surface->getRenderObjectId());
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_options = domainGeometry3DGL::PainterOptions();
        m_scene = std::make_unique<SceneGraph>();
        m_scene->setPainterOptions(&m_options);
        m_root = std::make_unique<GeometricContainer>(nullptr, "root", "root");
    }

    void cleanup()
    {
        m_root->deleteChildren();
        m_root.reset();
        m_scene.reset();
        testSupport::resetSingletons();
    }

    // Surfaces whose triangles are one shape at several places draw placed meshes of one
    // geometry, with the world boxes their own meshes had; one that differs leaves a variant of
    // its own, until there are as many as a shape keeps, and then keeps a mesh of its own.
    void surfacesOfOneShapeShareOneGeometry()
    {
        Surface* first = placedCube(m_root.get(), identity, "first");
        Surface* second = placedCube(m_root.get(), turned, "second");
        Surface* other = placedCube(m_root.get(), turned, "other");
        other->getVertex(0)->x += 0.01;
        other->rebuildRenderData();
        const geometry3D::BoundingBox ownBox = renderBox(second);
        // Asked for, the meshes hold their positions.
        const quint64 ownTriangleBytes = flatMeshBytes(triangles(first))
            + flatMeshBytes(triangles(second)) + flatMeshBytes(triangles(other));
        const auto ownUse = xqtgl::RenderObjects::instance().memoryUse();
        QVERIFY(ownTriangleBytes > 0);

        auto shape = std::make_shared<SharedRenderShape>();
        first->setSharedRenderShape(shape, identity);
        second->setSharedRenderShape(shape, turned);
        other->setSharedRenderShape(shape, turned);
        const quint32 shared = shape->geometry();
        QVERIFY(shared);
        QCOMPARE(triangles(first)->geometry, shared);
        QCOMPARE(triangles(second)->geometry, shared);
        QVERIFY(triangles(other)->geometry != 0 && triangles(other)->geometry != shared);
        QCOMPARE(shape->variantCount(), size_t(2));
        QVERIFY(boxesAgree(renderBox(second), ownBox));
        QVERIFY(boxesAgree(
            renderBox(second), geometry3D::BoundingBox(Point(9, 0, 0), Point(10, 2, 1))));
        const xqtgl::Vec3f corner = xqtgl::meshVertex(*triangles(second), 0);
        const Point expected = placed(turned, Point(0, 0, 0));
        QVERIFY(Point(corner[0], corner[1], corner[2]).distance(expected) < 1e-6);

        // The arrays are the two geometries' only; the triangles drawn stay.
        const auto use = xqtgl::RenderObjects::instance().memoryUse();
        QCOMPARE(use.geometries, 2u);
        QCOMPARE(use.placedMeshes, 3u);
        QCOMPARE(use.triangles, ownUse.triangles);
        QCOMPARE(use.arrayBytes - geometryBytes(shared) - geometryBytes(triangles(other)->geometry),
            ownUse.arrayBytes - ownTriangleBytes);

        // Moved afterwards, a surface moves its placement along.
        geometry3D::STR move;
        move.reset();
        move.translation = Point(0, 0, 5);
        second->transform(move);
        QCOMPARE(triangles(second)->geometry, shared);
        QVERIFY(boxesAgree(
            renderBox(second), geometry3D::BoundingBox(Point(9, 0, 5), Point(10, 2, 6))));
        QList<Surface*> differing;
        for (int i = 0; i < 3; ++i) {
            differing << placedCube(m_root.get(), turned, QStringLiteral("differing%1").arg(i));
            differing.last()->getVertex(i + 1)->z += 0.5;
            differing.last()->rebuildRenderData();
            differing.last()->setSharedRenderShape(shape, turned);
        }
        QVERIFY(triangles(differing.at(0))->geometry);
        QVERIFY(triangles(differing.at(1))->geometry);
        QCOMPARE(triangles(differing.at(2))->geometry, 0u);
        QCOMPARE(shape->variantCount(), SharedRenderShape::MaxVariants);

        // The geometries go with the last placement and the shape.
        for (Surface* surface : QList<Surface*> {first, second, other} + differing)
            surface->setSharedRenderShape(nullptr, identity);
        QCOMPARE(xqtgl::RenderObjects::instance().memoryUse().geometries, 4u);
        shape.reset();
        QCOMPARE(xqtgl::RenderObjects::instance().memoryUse().geometries, 0u);
        QCOMPARE(xqtgl::RenderObjects::instance().memoryUse().placedMeshes, 0u);
    }

    // A geometry that no surface places any more follows the next surface that asks: one
    // turned inside out after the shape was made (as the import's finishing may) still shares.
    void anUnplacedGeometryFollowsTheNextSurface()
    {
        Surface* first = placedCube(m_root.get(), identity, "first");
        Surface* second = placedCube(m_root.get(), turned, "second");
        const auto shape = std::make_shared<SharedRenderShape>();
        first->setSharedRenderShape(shape, identity);
        second->setSharedRenderShape(shape, turned);
        const quint32 before = shape->geometry();
        for (Surface* surface : {first, second}) {
            surface->holdRenderData();
            surface->invertOrientation();
            surface->rebuildRenderData();
        }
        first->releaseRenderData();
        second->releaseRenderData();
        QVERIFY(shape->geometry());
        QCOMPARE(triangles(first)->geometry, shape->geometry());
        QCOMPARE(triangles(second)->geometry, shape->geometry());
        QCOMPARE(xqtgl::RenderObjects::instance().memoryUse().geometries, 1u);
        QVERIFY(!xqtgl::RenderObjects::instance().geometry(before) || before == shape->geometry());
    }

    // The scene picks, selects and hides each placement on its own.
    void placementsArePickedSelectedAndHiddenOnTheirOwn()
    {
        ShapePlacement moved = identity;
        moved[12] = 10;
        Surface* near = placedCube(m_root.get(), identity, "near");
        Surface* far = placedCube(m_root.get(), moved, "far");
        const auto shape = std::make_shared<SharedRenderShape>();
        near->setSharedRenderShape(shape, identity);
        far->setSharedRenderShape(shape, moved);
        QCOMPARE(triangles(far)->geometry, triangles(near)->geometry);
        const quint32 nearItem = m_scene->addSurface(near, 0, 0);
        const quint32 farItem = m_scene->addSurface(far, 0, 0);

        const float origin[3] = {-5, 0.3f, 0.6f};
        float direction[3] = {1, 0, 0};
        SceneGraph::RayHit hit = m_scene->intersectRay(origin, direction, nullptr, 0);
        QCOMPARE(hit.itemId, nearItem);
        QCOMPARE(hit.point[0], 0.0f);
        const float clip[4] = {1, 0, 0, -5};
        hit = m_scene->intersectRay(origin, direction, clip, 1);
        QCOMPARE(hit.itemId, farItem);
        QCOMPARE(hit.point[0], 10.0f);

        const int plain = sceneFixtures::currentMaterial(near->triangleMesh());
        m_scene->selectItem(farItem);
        QVERIFY(sceneFixtures::currentMaterial(far->triangleMesh()) != plain);
        QCOMPARE(sceneFixtures::currentMaterial(near->triangleMesh()), plain);

        // A region around the far cube takes it alone.
        m_scene->deselectAll();
        std::vector<float> region
            = {1, 0, 0, -9, -1, 0, 0, 12, 0, 1, 0, 1, 0, -1, 0, 2, 0, 0, 1, 1, 0, 0, -1, 2};
        for (int plane = 0; plane < 6; ++plane) {
            for (int k = 0; k < 3; ++k)
                region.push_back(std::fabs(region[size_t(plane * 4 + k)]));
            region.push_back(0);
        }
        m_scene->selectInRegion(region.data(), nullptr, 0, false);
        QVERIFY(m_scene->isItemSelected(farItem));
        QVERIFY(!m_scene->isItemSelected(nearItem));

        m_scene->hideItem(nearItem);
        QVERIFY(!sceneFixtures::isEnabled(near->triangleMesh()));
        QVERIFY(sceneFixtures::isEnabled(far->triangleMesh()));
        QCOMPARE(m_scene->intersectRay(origin, direction, nullptr, 0).itemId, farItem);
    }
};

VELMAR_TEST(TestSharedRenderShape)

#include "tst_sharedrendershape.moc"
