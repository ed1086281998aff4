/*
 * Checks how bounding volumes reach the render registry as outline meshes, and how the collecting
 * functions walk a tree of containers. The outline tests give a mesh element an oriented or a plan
 * box, look up its render object by id and filter that object's meshes by tag. Counting meshes
 * after repeated updates shows that an outline is replaced and not added again. The remaining
 * tests use small trees to fix the order, the depth limit and the boxes of a walk.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/rendermeshtags.h>

#include <geometry/matrix.h>
#include <geometry/str.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// Follows the registry's linked list of meshes: it starts at the object's first mesh, goes on by
// each mesh's next id and stops at id 0. The object must exist, as the lookup is dereferenced
// directly. The meshes come back in list order, which the outline test relies on for its index 3.
QList<const xqtgl::RenderMesh*> meshesWithTag(quint32 objectId, int tag)
{
    const xqtgl::RenderObjects& registry = xqtgl::RenderObjects::instance();
    QList<const xqtgl::RenderMesh*> meshes;
    for (quint32 id = registry.object(objectId)->firstMesh; id != 0;) {
        const xqtgl::RenderMesh* mesh = registry.mesh(id);
        if (mesh->category == tag)
            meshes.append(mesh);
        id = mesh->next;
    }
    return meshes;
}

// The distinct corners of the meshes, rounded to millimetres.
QSet<QString> cornersOf(const QList<const xqtgl::RenderMesh*>& meshes)
{
    // Vertices are packed as x, y, z, hence the stride of 3. Rounding to whole millimetres gives
    // corners that differ only by float noise the same key, so a corner shared by several meshes
    // counts once.
    QSet<QString> corners;
    for (const xqtgl::RenderMesh* mesh : meshes) {
        for (quint32 i = 0; i < mesh->vertexCount; ++i) {
            corners.insert(QStringLiteral("%1 %2 %3")
                               .arg(qRound(mesh->vertices[3 * i] * 1000))
                               .arg(qRound(mesh->vertices[3 * i + 1] * 1000))
                               .arg(qRound(mesh->vertices[3 * i + 2] * 1000)));
        }
    }
    return corners;
}

// The receiver must point to an int; the element is not looked at, only the number of calls
// matters.
void countCall(void* receiver, domainGeometry3D::GeometryBoundedElement*)
{
    ++*static_cast<int*>(receiver);
}

geometry3D::STR rotation(const double (&m)[9])
{
    geometry3D::STR str;
    str.reset();
    str.rotation = vmp::aMatrix(3, 3, m);
    return str;
}

} // namespace

class TestGeometryBases : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function. The render registry is a process-wide
    // singleton, so state from one test must not reach the next.
    void init() { testSupport::resetSingletons(); }

    void orientedBoxOutline()
    {
        const auto cube = meshFixtures::cubeAt(0, 0, 0, 2);
        const quint32 object = cube->getRenderObjectId();
        int calls = 0;
        cube->setGeometryChangedCallback(&calls, countCall);

        cube->updateOBB(0.01);
        // Setting the box the cube already has still notifies, which makes two calls. It must also
        // replace the outline, or eight meshes would be found below.
        cube->setOBB(cube->getOBB());
        QCOMPARE(calls, 2);
        const QList<const xqtgl::RenderMesh*> outline
            = meshesWithTag(object, domainGeometry3D::OrientedBoxOutlineMeshTag);
        // Three edges from the origin corner and one mesh of the nine others.
        QCOMPARE(outline.size(), 4);
        // Nine edges with two indices each make 18. They join the seven corners other than the
        // origin corner, whose three edges are the other meshes.
        QCOMPARE(outline[3]->indexCount, 18u);
        QCOMPARE(outline[3]->vertexCount, 7u);
        QSet<int> materials;
        for (const xqtgl::RenderMesh* mesh : outline) {
            QCOMPARE(mesh->primitive, int(xqtgl::Lines));
            QVERIFY(mesh->flags & xqtgl::RenderMesh::Auxiliary);
            materials.insert(mesh->baseMaterial);
        }
        // Each of the four meshes has its own base material, and none uses id 0.
        QCOMPARE(materials.size(), 4);
        QVERIFY(!materials.contains(0));
        QCOMPARE(cornersOf(outline).size(), 8);
        // The outline does not count toward the object's box.
        QCOMPARE(xqtgl::RenderObjects::instance().objectBox(object).maxX, 2.0);

        // Clearing the box takes the outline away and counts as a geometry change, the third one.
        cube->clearOBB();
        QVERIFY(meshesWithTag(object, domainGeometry3D::OrientedBoxOutlineMeshTag).isEmpty());
        QCOMPARE(calls, 3);
        // The surface's own meshes stay.
        QVERIFY(!meshesWithTag(object, domainGeometry3D::ElementMeshTag).isEmpty());
    }

    void planBoxOutlineSpansTheHeight()
    {
        const auto box = meshFixtures::box(Point(1, 1, -1), Point(4, 3, 2));
        const quint32 object = box->getRenderObjectId();
        box->updateOBB2D(1e-4);
        const QList<const xqtgl::RenderMesh*> outline
            = meshesWithTag(object, domainGeometry3D::PlanBoxOutlineMeshTag);
        QCOMPARE(outline.size(), 4);
        QSet<QString> expected;
        // The keys must equal the rounded ones of cornersOf(). This works because the corners are
        // whole numbers: 4 * 1000 prints as "4000" either way. The heights -1 and 2 show that the
        // flat plan box is drawn over the full height of the element.
        for (const Point& p : meshFixtures::boxCorners(Point(1, 1, -1), Point(4, 3, 2)))
            expected.insert(
                QStringLiteral("%1 %2 %3").arg(p.x * 1000).arg(p.y * 1000).arg(p.z * 1000));
        QCOMPARE(cornersOf(outline), expected);

        box->clearOBB2D();
        QVERIFY(meshesWithTag(object, domainGeometry3D::PlanBoxOutlineMeshTag).isEmpty());
        // Without a plan box the rebuild only removes.
        box->rebuildOBB2DOutline();
        QVERIFY(meshesWithTag(object, domainGeometry3D::PlanBoxOutlineMeshTag).isEmpty());
    }

    void transformMovesTheOutlines()
    {
        const auto cube = meshFixtures::cubeAt(0, 0, 0);
        const quint32 object = cube->getRenderObjectId();
        cube->updateOBB(0.01);
        cube->updateOBB2D(1e-4);
        geometry3D::STR shift;
        shift.reset();
        shift.translation = Point(10, 0, 0);
        cube->transform(shift);
        for (const int tag : {domainGeometry3D::OrientedBoxOutlineMeshTag,
                 domainGeometry3D::PlanBoxOutlineMeshTag}) {
            const QList<const xqtgl::RenderMesh*> outline = meshesWithTag(object, tag);
            QCOMPARE(outline.size(), 4);
            // The far corner (1, 1, 1) of the unit cube moves to (11, 1, 1), and nothing may
            // remain at the old origin corner.
            QVERIFY(cornersOf(outline).contains(QStringLiteral("11000 1000 1000")));
            QVERIFY(!cornersOf(outline).contains(QStringLiteral("0 0 0")));
        }

        // A tilting turn searches the plan box anew and still leaves one outline.
        const double aboutX[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
        cube->transform(rotation(aboutX));
        QCOMPARE(meshesWithTag(object, domainGeometry3D::PlanBoxOutlineMeshTag).size(), 4);
        QCOMPARE(meshesWithTag(object, domainGeometry3D::OrientedBoxOutlineMeshTag).size(), 4);
    }

    // A container without a box computes one when asked for its sphere. For a cube with edge 2 the
    // centre is (1, 1, 1) and the radius the square root of 1 + 1 + 1.
    void boundingSphereComputesOnlyWithoutBox()
    {
        GeometricContainer container(nullptr, QStringLiteral("c"), QStringLiteral("c"));
        const auto cube = meshFixtures::cubeAt(0, 0, 0, 2);
        container.addChild(cube.get(), true);
        QVERIFY(!container.hasBoundingBox());
        const geometry3D::Sphere sphere = container.getBoundingSphere();
        QVERIFY(container.hasBoundingBox());
        QCOMPARE(sphere.center, Point(1, 1, 1));
        QCOMPARE(sphere.radius, std::sqrt(3.0));
        // The smart pointer owns the cube, so it is taken out of the container before both go out
        // of scope.
        container.removeChild(cube.get());
    }

    void genericElementKeys()
    {
        model::IContainer root;
        domainGeometry3D::GenericElement element(&root, QStringLiteral("g"), QStringLiteral("G"));
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(element.getType(), 1);
        QVERIFY(!element.isKeyFlagged(QStringLiteral("name")));
        QVERIFY(!element.isKeyFlagged(QStringLiteral("other")));
        // Blank means null or made of spaces only.
        QVERIFY(element.isBlankKey(QStringLiteral("   ")));
        QVERIFY(element.isBlankKey(QString()));
        QVERIFY(!element.isBlankKey(QStringLiteral("name")));
    }

    void collectWalksEveryContainer()
    {
        // top > [a, folder > [b > [part]], proxy > [c], generic]
        GeometricContainer top(nullptr, QStringLiteral("top"), QStringLiteral("top"));
        Surface a(&top, QStringLiteral("a"), QStringLiteral("a"));
        GeometricContainer folder(&top, QStringLiteral("f"), QStringLiteral("f"));
        Surface b(&folder, QStringLiteral("b"), QStringLiteral("b"));
        Surface part(&b, QStringLiteral("part"), QStringLiteral("part"));
        domainGeometry3D::GeometricProxy proxy(&top, QStringLiteral("p"), QStringLiteral("p"));
        Surface c(&proxy, QStringLiteral("c"), QStringLiteral("c"));
        domainGeometry3D::GenericElement generic(&top, QStringLiteral("g"), QStringLiteral("g"));

        // The walk goes depth first and lists an element before its parts. The folder, the proxy
        // and the generic element are not geometric elements, yet the first two are still entered,
        // which is how b and c are found.
        QList<GeometricElement*> elements;
        domainGeometry3D::collectGeometricElements(&top, elements);
        QCOMPARE(elements, (QList<GeometricElement*> {&a, &b, &part, &c}));

        // Depth counts from the given level; containers of a level above the maximum stay
        // unwalked.
        elements.clear();
        // With top at level 0 and a maximum of 1, the folder and the proxy at level 1 are walked
        // and yield b and c. Surface b is itself at level 2, so it is not entered and its part is
        // missing.
        domainGeometry3D::collectGeometricElements(&top, elements, 0, 1);
        QCOMPARE(elements, (QList<GeometricElement*> {&a, &b, &c}));

        // Containers with a box of their own count here, so the folder joins the list. The
        // container the walk starts from does not, nor do the proxy and the generic element.
        QList<domainGeometry3D::GeometryBoundedElement*> bounded;
        domainGeometry3D::collectBoundedElements(&top, bounded);
        QCOMPARE(bounded,
            (QList<domainGeometry3D::GeometryBoundedElement*> {&a, &folder, &b, &part, &c}));

        // None of the surfaces has vertices yet, so there is nothing to unite.
        QVERIFY(!domainGeometry3D::computeContainerBoundingBox(&top).isValid());
        meshFixtures::makeBox(part, Point(0, 0, 0), Point(1, 1, 1));
        meshFixtures::makeBox(c, Point(5, 5, 5), Point(6, 6, 6));
        part.computeBoundingBox();
        c.computeBoundingBox();
        // The box from 0 to 1 lies below a surface and the one from 5 to 6 below a proxy. The
        // union from 0 to 6 shows that both are reached.
        QCOMPARE(domainGeometry3D::computeContainerBoundingBox(&top),
            geometry3D::BoundingBox(0, 6, 0, 6, 0, 6));
        top.computeBoundingBox();
        QCOMPARE(*top.peekBoundingBox(), geometry3D::BoundingBox(0, 6, 0, 6, 0, 6));
    }
};

VELMAR_TEST(TestGeometryBases)
#include "tst_geometrybases.moc"
