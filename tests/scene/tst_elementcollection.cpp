/*
 * Checks the free functions that walk a tree of containers and surfaces and gather vertices,
 * containers or surfaces from it, along with container defaults, bounding boxes and flush face
 * areas. Most tests build a small tree of unit cubes, call one function and compare the collected
 * pointers with the nodes they created. Results arrive in containers passed in by the caller, so
 * tests that call a function again clear these first where old entries would blur the outcome.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// A tree whose nodes are deleted with it, deepest first.
struct Tree
{
    // The root is a member and not a heap object, so only its descendants are deleted here, while
    // the root itself is still alive.
    ~Tree() { root.deleteChildren(); }

    GeometricContainer* container(
        model::IContainer* parent, const QString& name, bool composite = false)
    {
        auto* node = new GeometricContainer(parent, name, name);
        node->setComposite(composite);
        return node;
    }
    // Creates a cube with edge length 1 that starts at the given x, so cubes can be set apart
    // along one axis.
    Surface* cube(model::IContainer* parent, const QString& name, double x = 0.0)
    {
        auto* surface = new Surface(parent, name, name);
        meshFixtures::makeBox(*surface, Point(x, 0, 0), Point(x + 1, 1, 1));
        return surface;
    }

    GeometricContainer root {nullptr, QStringLiteral("root"), QStringLiteral("root")};
};

} // namespace

class TestElementCollection : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void containerDefaultsAndBox()
    {
        Tree tree;
        // With only a parent given, the container falls back to a default name and still receives
        // an identifier that is not empty.
        GeometricContainer unnamed(nullptr);
        QCOMPARE(unnamed.getName(), QStringLiteral("newContainer"));
        QVERIFY(!unnamed.getID().isEmpty());
        QVERIFY(!unnamed.isComposite());
        QVERIFY(unnamed.acceptsChildType(QStringLiteral("anything")));

        GeometricContainer* group = tree.container(&tree.root, "group");
        tree.cube(group, "a");
        tree.cube(&tree.root, "b", 3);
        // The cubes span x from 0 to 1 and from 3 to 4, which gives 0 to 4. One of them sits in a
        // sub-container, so the box has to include deeper levels. The axis length of the unrotated
        // oriented box is the full extent of 4, not half of it.
        const geometry3D::BoundingBox& box = tree.root.getBoundingBox();
        QCOMPARE(box.minX, 0.0);
        QCOMPARE(box.maxX, 4.0);
        QCOMPARE(tree.root.computeOBBRotated(0, 0, 0).axisLength(0), 4.0);
    }

    void outerCompositeContainer()
    {
        Tree tree;
        GeometricContainer* outer = tree.container(&tree.root, "outer", true);
        GeometricContainer* inner = tree.container(outer, "inner", true);
        Surface* nested = tree.cube(inner, "nested");
        GeometricContainer* plain = tree.container(&tree.root, "plain");
        Surface* loose = tree.cube(plain, "loose");
        GeometricContainer* lone = tree.container(plain, "lone", true);

        // The search climbs past the nearest composite container to the topmost one. The start
        // node counts too: a composite container with no composite above it is its own result, and
        // without any composite on the way up the result is null.
        QCOMPARE(domainGeometry3D::getOuterCompositeContainer(nested), outer);
        QCOMPARE(domainGeometry3D::getOuterCompositeContainer(inner), outer);
        QVERIFY(!domainGeometry3D::getOuterCompositeContainer(loose));
        QCOMPARE(domainGeometry3D::getOuterCompositeContainer(lone), lone);
        QVERIFY(!domainGeometry3D::getOuterCompositeContainer(nullptr));
        QCOMPARE(domainGeometry3D::getParentGeometricContainer(loose), plain);
        QVERIFY(!domainGeometry3D::getParentGeometricContainer(&tree.root));
    }

    void verticesAndMaterialsBelow()
    {
        Tree tree;
        Surface* a = tree.cube(&tree.root, "a");
        // The tree deletes the opening with its surface.
        auto* opening = new Surface(nullptr, QStringLiteral("o"), QStringLiteral("o"));
        meshFixtures::makeBox(*opening, Point(0.2, 0.2, 0), Point(0.4, 0.4, 1));
        a->addOpening(opening);
        GeometricContainer* group = tree.container(&tree.root, "group");
        Surface* b = tree.cube(group, "b", 2);

        QList<Point*> vertices;
        domainGeometry3D::collectVertices(&tree.root, vertices);
        // Three boxes with 8 corners each give 24. The order is the surface, its opening, then the
        // surface in the sub-container, so the opening starts at index 8. The list holds pointers
        // to the elements' own vertices, not copies.
        QCOMPARE(vertices.size(), 24);
        QCOMPARE(vertices.first(), a->getVertex(0));
        QCOMPARE(vertices.at(8), opening->getVertex(0));
        QCOMPARE(vertices.last(), b->getVertex(7));
        // A null start node adds nothing and leaves the list as it was.
        domainGeometry3D::collectVertices(nullptr, vertices);
        QCOMPARE(vertices.size(), 24);

        domainGeometry3D::Material material(nullptr, QStringLiteral("m"), QStringLiteral("m"));
        // Only surfaces directly below the given container get the material. The one inside the
        // sub-container keeps none.
        domainGeometry3D::setMaterialOfChildren(&tree.root, &material);
        QCOMPARE(a->getMaterial(), &material);
        QVERIFY(!b->getMaterial());
    }

    void leafContainers()
    {
        Tree tree;
        GeometricContainer* outer = tree.container(&tree.root, "outer");
        GeometricContainer* empty = tree.container(outer, "empty");
        QSet<GeometricContainer*> visited;
        QSet<GeometricContainer*> leaves;
        // With a childless sub-container, both it and its parent are reported as leaves.
        domainGeometry3D::collectLeafContainers(outer, visited, &leaves, true);
        QCOMPARE(leaves, (QSet<GeometricContainer*> {outer, empty}));

        // A composite sub-container is passed over unless composites are included.
        tree.cube(empty, "part");
        empty->setComposite(true);
        // The visited set is passed by reference and keeps its entries, so it has to be cleared
        // for each call to start afresh.
        visited.clear();
        leaves.clear();
        domainGeometry3D::collectLeafContainers(outer, visited, &leaves, false);
        QCOMPARE(leaves, QSet<GeometricContainer*> {outer});
        visited.clear();
        leaves.clear();
        // Once composites are included, the filled sub-container is the leaf and its parent no
        // longer is.
        domainGeometry3D::collectLeafContainers(outer, visited, &leaves, true);
        QCOMPARE(leaves, QSet<GeometricContainer*> {empty});
    }

    void removeEmptyContainersBottomUp()
    {
        Tree tree;
        GeometricContainer* a = tree.container(&tree.root, "a");
        GeometricContainer* b = tree.container(a, "b");
        GeometricContainer* c = tree.container(b, "c");
        GeometricContainer* kept = tree.container(&tree.root, "kept");
        tree.cube(kept, "cube");
        QSet<GeometricContainer*> removed;
        // Only c is empty at first. Removing it empties b, and removing b empties a, so the walk
        // has to treat children before their parent to catch the whole chain in one call.
        domainGeometry3D::removeEmptyChildContainers(&tree.root, removed);
        QCOMPARE(removed, (QSet<GeometricContainer*> {a, b, c}));
        QCOMPARE(tree.root.childCount(), 1);
        QCOMPARE(tree.root.childAt(0), kept);
        // The removed containers are handed to the caller, who deletes them. Each must be detached
        // from its parent and have no children, otherwise deleting them in the arbitrary order of
        // the set could delete one twice.
        for (GeometricContainer* container : {a, b, c}) {
            QVERIFY(!container->getParent());
            QCOMPARE(container->childCount(), 0);
        }
        qDeleteAll(removed);
    }

    void terminalContainers()
    {
        Tree tree;
        GeometricContainer* floor = tree.container(&tree.root, "floor");
        GeometricContainer* roomA = tree.container(floor, "roomA");
        GeometricContainer* roomB = tree.container(floor, "roomB");
        GeometricContainer* wall = tree.container(&tree.root, "wall", true);
        tree.cube(wall, "layer");
        QSet<GeometricContainer*> result;
        QSet<GeometricContainer*> childless;
        domainGeometry3D::collectTerminalContainers(&tree.root, result, true, childless);
        // The floor is reported together with its two childless rooms. The composite wall is left
        // out here and also with the flag switched off below.
        QCOMPARE(result, (QSet<GeometricContainer*> {floor, roomA, roomB}));

        result.clear();
        childless.clear();
        domainGeometry3D::collectTerminalContainers(&tree.root, result, false, childless);
        QCOMPARE(result, (QSet<GeometricContainer*> {floor, roomA, roomB}));
        QVERIFY(!result.contains(wall));
    }

    void surfaceSet()
    {
        Tree tree;
        Surface* plainSurface = tree.cube(&tree.root, "plain");
        Surface* compound = tree.cube(&tree.root, "compound");
        Surface* part = tree.cube(compound, "part", 2);
        GeometricContainer* composite = tree.container(&tree.root, "composite", true);
        Surface* inComposite = tree.cube(composite, "inner");

        QSet<model::IObject*> result;
        // With both flags off, the compound surface stands for its part, and the surface inside
        // the composite container is listed itself. With both on it is the reverse: the part
        // replaces the compound surface and the container replaces its content.
        domainGeometry3D::collectSurfaceSet(&tree.root, result, false, false);
        QCOMPARE(result, (QSet<model::IObject*> {plainSurface, compound, inComposite}));
        result.clear();
        domainGeometry3D::collectSurfaceSet(&tree.root, result, true, true);
        QCOMPARE(result, (QSet<model::IObject*> {plainSurface, part, composite}));
    }

    void flushFaceAreas()
    {
        Surface slab(nullptr, QStringLiteral("s"), QString());
        meshFixtures::makeBox(slab, Point(0, 0, 0), Point(4, 2, 1));
        geometry3D::OBB box;
        box.setAxis(0, 4, 0, 0);
        box.setAxis(1, 0, 2, 0);
        box.setAxis(2, 0, 0, 1);
        QVector<double> areas;
        domainGeometry3D::computeFlushFaceAreas({&slab}, box, areas);
        QCOMPARE(areas.size(), 6);
        // Each face pair holds the areas of two opposite faces of the box.
        QVector<double> sorted = areas;
        std::sort(sorted.begin(), sorted.end());
        // For the 4 x 2 x 1 box the opposite faces measure 2 x 1 = 2, 4 x 1 = 4 and 4 x 2 = 8.
        // Sorting leaves open which axis comes first, and the loop below checks that equal areas
        // stand next to each other.
        QCOMPARE(sorted, (QVector<double> {2, 2, 4, 4, 8, 8}));
        for (int pair = 0; pair < 3; ++pair)
            QCOMPARE(areas.at(2 * pair), areas.at(2 * pair + 1));

        // Turned by 5 degrees about x and then about y: no face lies flush any more.
        const double c = std::cos(qDegreesToRadians(5.0));
        const double s = std::sin(qDegreesToRadians(5.0));
        QVector<Point> tilted;
        for (const Point& p : meshFixtures::boxCorners(Point(0, 0, 0), Point(4, 2, 1))) {
            const Point aboutX(p.x, c * p.y - s * p.z, s * p.y + c * p.z);
            tilted.append(
                Point(c * aboutX.x + s * aboutX.z, aboutX.y, -s * aboutX.x + c * aboutX.z));
        }
        slab.setTriangles(tilted, meshFixtures::boxIndices(), {}, 1e-5);
        // The same vector is passed in again. It must come back with six zeros in place of the old
        // areas, not with new entries added to them.
        domainGeometry3D::computeFlushFaceAreas({&slab}, box, areas);
        QCOMPARE(areas, QVector<double>(6, 0.0));
    }
};

VELMAR_TEST(TestElementCollection)
#include "tst_elementcollection.moc"
