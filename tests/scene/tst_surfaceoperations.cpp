/*
 * Tests the mesh side of Surface: moving openings, collecting surfaces from a container tree,
 * drawing the plan, finding the normal at a point and copying geometry. Meshes come from
 * makeSquare, from meshFixtures::box or from corners in a data row. Plan drawing goes through a
 * real QPainter onto LineRecorder, whose engine stores the lines instead of painting them.
 * Functions ending in _data fill the rows that Qt Test feeds one by one to the function of the
 * same name.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// A paint device that records the lines drawn on it.
class LineRecorder : public QPaintDevice
{
public:
    // QPainter fetches the engine here and draws through it. The function is const yet hands out a
    // non-const pointer, which is why m_engine is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }

    QList<QLineF> lines() const { return m_engine.lines; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 100;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        default:
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawLines(const QLineF* drawn, int count) override
        {
            for (int i = 0; i < count; ++i)
                lines.append(drawn[i]);
        }
        // Each line of a path of straight pieces.
        void drawPath(const QPainterPath& path) override
        {
            // A line starts at the element before it, so a pair counts when its second element is
            // a line. Move (0,0), line (1,0), line (1,1), move (5,5) gives two lines: the jump
            // adds none, and neither do curve elements.
            for (int i = 0; i + 1 < path.elementCount(); ++i) {
                if (path.elementAt(i + 1).isLineTo())
                    lines.append(QLineF(path.elementAt(i), path.elementAt(i + 1)));
            }
        }
        Type type() const override { return User; }

        QList<QLineF> lines;
    };

    mutable Engine m_engine;
};

// A unit square in the plane z = 0, facing up.
void makeSquare(Surface& surface)
{
    // The corners run counter-clockwise seen from above, which turns the normals to +z.
    surface.setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)},
        {0, 1, 2, 0, 2, 3}, {}, 1e-5);
}

} // namespace

class TestSurfaceOperations : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void openingsAreMovedAndListed()
    {
        GeometricContainer root(nullptr, QStringLiteral("root"), QStringLiteral("root"));
        auto* wall = new Surface(&root, QStringLiteral("wall"), QStringLiteral("wall"));
        auto* other = new Surface(&root, QStringLiteral("other"), QStringLiteral("other"));
        // part is a plain child of wall: it counts as a composite part but not as an opening.
        auto* part = new Surface(wall, QStringLiteral("part"), QStringLiteral("part"));
        auto* window = new Surface(other, QStringLiteral("window"), QStringLiteral("window"));
        QVERIFY(wall->hasCompositeParts());
        QVERIFY(!wall->hasOpenings());

        // Adding the opening also reparents it, so other drops to 0 children. The null argument
        // adds no entry.
        wall->addOpening(window);
        wall->addOpening(nullptr);
        QVERIFY(window->isOpening());
        QCOMPARE(window->getParent(), wall);
        QCOMPARE(other->model::IContainer::childCount(), 0);
        QVERIFY(wall->hasOpenings());
        // getOpenings appends, so a surface already in the list has to stay in front.
        QList<Surface*> openings {other};
        wall->getOpenings(openings);
        QCOMPARE(openings, (QList<Surface*> {other, window}));
        QVERIFY(!part->isOpening());
        root.deleteChildren();
    }

    void collectSurfacesDepthFirst()
    {
        GeometricContainer root(nullptr, QStringLiteral("root"), QStringLiteral("root"));
        auto* group = new GeometricContainer(&root, QStringLiteral("group"), QStringLiteral("g"));
        auto* wall = new Surface(&root, QStringLiteral("wall"), QStringLiteral("wall"));
        auto* window = new Surface(nullptr, QStringLiteral("window"), QStringLiteral("window"));
        wall->addOpening(window);
        // inner is created after wall, yet it comes first in the result because its group was
        // added to root before wall. The order follows the tree, not the time of creation.
        auto* inner = new Surface(group, QStringLiteral("inner"), QStringLiteral("inner"));
        new domainGeometry3D::GenericElement(&root, QStringLiteral("generic"), QString());

        QList<Surface*> all;
        // A last number of 0 does not cut the depth: inner and window, two levels below root, are
        // both found. The generic element is no Surface and stays out.
        domainGeometry3D::collectSurfaces(&root, all, 1, 0);
        QCOMPARE(all, (QList<Surface*> {inner, wall, window}));

        QList<Surface*> topLevel;
        // With 1 as the last number the search ends at the direct children of root, which rules
        // out inner and window.
        domainGeometry3D::collectSurfaces(&root, topLevel, 1, 1);
        QCOMPARE(topLevel, (QList<Surface*> {wall}));

        QList<Surface*> none;
        domainGeometry3D::collectSurfaces(nullptr, none, 1, 0);
        domainGeometry3D::collectSurfaces(&root, none, 3, 2);
        QVERIFY(none.isEmpty());
        root.deleteChildren();
    }

    void outerCompositeContainerOfGenericElement()
    {
        GeometricContainer root(nullptr, QStringLiteral("root"), QStringLiteral("root"));
        root.setComposite(true);
        auto* generic = new domainGeometry3D::GenericElement(&root, QStringLiteral("g"), QString());
        QCOMPARE(domainGeometry3D::getOuterCompositeContainer(generic), &root);
        root.deleteChildren();
    }

    void drawPlanSkipsShortPlanEdges_data()
    {
        QTest::addColumn<QVector<Point>>("corners");
        QTest::addColumn<QList<QLineF>>("expected");
        // The plan looks along z and negates y, so (1, 2, 5) is expected at (1, -2). The edge from
        // (0, 0, 0) to (0, 0, 1) shrinks to a point.
        QTest::newRow("vertical edge skipped") << QVector<Point> {Point(0, 0, 0), Point(0, 0, 1),
            Point(1, 2, 5)} << QList<QLineF> {QLineF(0, 0, 1, -2), QLineF(1, -2, 0, 0)};
        // Two edges have plan length 0.05 and the third 0, so nothing is drawn. Together with the
        // next row this puts the limit between 0.05 and 0.07.
        QTest::newRow("plan length 0.05 skipped") << QVector<Point> {Point(0, 0, 0),
            Point(0.05, 0, 0), Point(0, 0, 1)} << QList<QLineF>();
        QTest::newRow("plan length 0.07 drawn")
            << QVector<Point> {Point(0, 0, 0), Point(0.07, 0, 0), Point(0, 0, 1)}
            << QList<QLineF> {QLineF(0, 0, 0.07, 0), QLineF(0.07, 0, 0, 0)};
    }

    void drawPlanSkipsShortPlanEdges()
    {
        QFETCH(QVector<Point>, corners);
        QFETCH(QList<QLineF>, expected);
        Surface surface(nullptr, QStringLiteral("s"), QString());
        surface.setTriangles(corners, {0, 1, 2}, {}, -1.0);
        surface.computeEdges();
        // The mesh has its three edges in each row; leaving out the short ones is up to drawPlan.
        QCOMPARE(surface.getEdgeCount(), 3);

        LineRecorder device;
        QPainter painter(&device);
        surface.drawPlan(painter);
        painter.end();

        QList<QLineF> drawn = device.lines();
        // The drawing order of the edges is left open, so both lists are sorted by start point. A
        // row with two lines from the same start would need a further key, since std::sort does
        // not fix the order of equals.
        const auto order = [](const QLineF& a, const QLineF& b) {
            return std::make_pair(a.x1(), a.y1()) < std::make_pair(b.x1(), b.y1());
        };
        std::sort(drawn.begin(), drawn.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        QCOMPARE(drawn, expected);
    }

    void surfaceNormalAtPoint_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<Point>("normal");
        QTest::newRow("on the square") << Point(0.3, 0.6, 0) << Point(0, 0, 1);
        QTest::newRow("just above it") << Point(0.3, 0.6, 0.05) << Point(0, 0, 1);
        // A zero vector stands for a miss. This point lies in the plane of the square but 0.5
        // beyond its edge x = 1, further than the tolerance of 0.1.
        QTest::newRow("beside it in its plane") << Point(1.5, 0.5, 0) << Point(0, 0, 0);
        QTest::newRow("above the tolerance") << Point(0.3, 0.6, 0.2) << Point(0, 0, 0);
    }

    void surfaceNormalAtPoint()
    {
        QFETCH(Point, point);
        QFETCH(Point, normal);
        Surface square(nullptr, QStringLiteral("s"), QString());
        makeSquare(square);
        QCOMPARE(square.surfaceNormalAt(point, 0.1, Point(0, 0, 1)), normal);
    }

    void surfaceNormalPrefersTheViewDirection()
    {
        // On the edge shared by the top and a side of a box, both faces are met; the one
        // facing the viewer wins.
        auto box = meshFixtures::box(Point(0, 0, 0), Point(1, 1, 1));
        // The point is 0.001 away from both x = 1 and z = 1, so the tolerance of 0.01 reaches both
        // faces. The view (1, 0, 0.1) has a dot product of 1 with the side's normal and 0.1 with
        // the top's.
        const Point edge(0.999, 0.5, 0.999);
        QCOMPARE(box->surfaceNormalAt(edge, 0.01, Point(0, 0, 1)), Point(0, 0, 1));
        QCOMPARE(box->surfaceNormalAt(edge, 0.01, Point(1, 0, 0.1)), Point(1, 0, 0));
    }

    void copyGeometryTakesMeshAndOptionallyMaterials()
    {
        // The surfaces refer to the materials by pointer, so the materials are declared first and
        // destroyed last.
        domainGeometry3D::Material red(nullptr, QStringLiteral("red"), QStringLiteral("red"));
        domainGeometry3D::Material blue(nullptr, QStringLiteral("blue"), QStringLiteral("blue"));
        domainGeometry3D::Material green(nullptr, QStringLiteral("green"), QStringLiteral("g"));
        auto source = meshFixtures::box(Point(0, 0, 0), Point(2, 1, 1));
        source->computeFaces(15);
        source->computeEdges();
        // The first material set stays as the original one, the latest is the current one; the
        // checks of red and blue below rely on this order.
        source->setMaterial(&red);
        source->setMaterial(&blue);

        Surface target(nullptr, QStringLiteral("t"), QString());
        makeSquare(target);
        target.setMaterial(&green);
        target.copyGeometry(source.get(), false);
        QCOMPARE(target.getVertexCount(), 8);
        QCOMPARE(target.getTriangleCount(), 12);
        QCOMPARE(target.getFaceCount(), source->getFaceCount());
        QCOMPARE(target.getEdgeCount(), source->getEdgeCount());
        QCOMPARE(target.getFreeTriangles(), source->getFreeTriangles());
        QCOMPARE(target.getBoundingBox().maxX, 2.0);
        QVERIFY(target.triangleMesh() != 0);
        QCOMPARE(target.getMaterial(), &green);

        target.copyGeometry(source.get(), true);
        QCOMPARE(target.getMaterial(), &blue);
        QCOMPARE(target.getOriginalMaterial(), &red);

        Surface bare(nullptr, QStringLiteral("bare"), QString());
        // An empty source empties the mesh, but a source without a material leaves blue in place
        // even though materials are requested.
        target.copyGeometry(&bare, true);
        QCOMPARE(target.getVertexCount(), 0);
        QCOMPARE(target.getMaterial(), &blue);

        // The copy from source brings back 12 triangles, and the copy onto itself must keep them.
        // Clearing the target before reading the source would lose them.
        target.copyGeometry(nullptr, true);
        target.copyGeometry(source.get(), false);
        target.copyGeometry(&target, false);
        QCOMPARE(target.getTriangleCount(), 12);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its .moc has to be included below the
// class; without it the meta-object is undefined at link time.
VELMAR_TEST(TestSurfaceOperations)
#include "tst_surfaceoperations.moc"
