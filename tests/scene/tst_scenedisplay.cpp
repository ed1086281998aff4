/*
 * Tests what the scene graph shows: which meshes are enabled, which material they carry and which
 * draw commands they produce. A test hangs elements below m_root, registers them with m_scene,
 * then changes item states or the shared painter options and looks at the meshes. Calls such as
 * selectItem or setWired take effect on the meshes at once, whereas a changed display option
 * reaches them with updateAllItems; the culling options are read by draw itself. The drawing tests
 * fill a RenderCommands object and inspect its queues, so no graphics device is needed.
 */
#include "scenefixtures.h"

#include <domainGeometry3D/objecttext.h>

#include <xqtglData/renderbackend.h>
#include <xqtglData/rendercommands.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cstring>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;
using sceneFixtures::currentMaterial;
using sceneFixtures::isEnabled;
using sceneFixtures::MeshElement;
using sceneFixtures::slot;

namespace {

// Implements the backend's virtual calls as empty bodies. The tests use it for beginFrame, which
// sets up the command object with a viewport and matrices; nothing is painted.
class StubBackend : public xqtgl::RenderBackend
{
public:
    quint32 createTexture(quint32, quint32, int, bool, const uchar*) override { return 0; }
    void deleteTexture(quint32) override { }
    void drawFrame(const xqtgl::RenderCommands&, const basic::Color4&) override { }
    void readPixels(int, int, int, int, uchar*) override { }
    void readDepth(int, int, int, int, float*) override { }
};

// Three points as x, y, z. The box around them is 0.5 by 0.5, so half its diagonal is about 0.35.
const std::vector<float> triangle {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0};
const std::vector<float> segment {0, 0, 0, 0.5f, 0, 0};

class TestSceneDisplay : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SceneGraph> m_scene;
    std::unique_ptr<GeometricContainer> m_root;
    // The scene keeps a pointer to this object, so init assigns fresh defaults into it and its
    // address stays the same.
    domainGeometry3DGL::PainterOptions m_options;

    // The new element is a child of m_root and goes with deleteChildren in cleanup.
    MeshElement* element() { return new MeshElement(m_root.get()); }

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
        // The elements go first, then the scene that refers to them, and the singletons last.
        m_root->deleteChildren();
        m_root.reset();
        m_scene.reset();
        testSupport::resetSingletons();
    }

    void facesFollowSolidWireAndSelection()
    {
        MeshElement* lines = element();
        // The last argument is the base material, which the mesh shows as long as no state of the
        // item replaces it.
        const quint32 face = lines->addMesh(xqtgl::Triangles, 0, triangle, 0, 99);
        const quint32 edge = lines->addMesh(xqtgl::Lines, 1, segment);
        const quint32 index = m_scene->addLines(lines, 0, 0);
        QVERIFY(isEnabled(face));
        QCOMPARE(currentMaterial(face), 99);
        QVERIFY(m_scene->itemFlags(index) & SceneGraph::ItemDrawable);

        // Wire display turns the faces off and keeps the edges, in a material of their own.
        m_scene->setWired(index);
        QVERIFY(!isEnabled(face));
        QVERIFY(isEnabled(edge));
        QCOMPARE(currentMaterial(edge), slot(9));
        m_scene->clearWired(index);
        QVERIFY(isEnabled(face));

        m_scene->selectItem(index);
        QCOMPARE(currentMaterial(face), slot(0));
        QCOMPARE(currentMaterial(edge), slot(11));
        // The item is still selected, but selection does not bring faces back when solid drawing
        // is off.
        m_options.drawSolid = false;
        m_scene->updateAllItems();
        QVERIFY(!isEnabled(face));

        m_scene->hideItem(index);
        // Hiding reaches the edge too, which had stayed enabled while just the faces were off, and
        // the item loses its drawable flag.
        QVERIFY(!isEnabled(edge));
        QVERIFY(!(m_scene->itemFlags(index) & SceneGraph::ItemDrawable));
    }

    void selectionAndLockColours_data()
    {
        QTest::addColumn<qint32>("tag");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<bool>("locked");
        // Number of the material slot expected on the face; -1 means that the base material 77
        // stays.
        QTest::addColumn<int>("slot");
        QTest::newRow("own group") << 0 << false << false << 0;
        // The tag given at registration decides between the two selection colours: 0 leads to slot
        // 0, 4 to slot 1.
        QTest::newRow("other group") << 4 << false << false << 1;
        QTest::newRow("locked") << 0 << false << true << 2;
        // During fast painting the lock colour is not applied, although the item is locked and
        // lock colouring is on.
        QTest::newRow("locked in fast paint") << 0 << true << true << -1;
    }

    void selectionAndLockColours()
    {
        QFETCH(qint32, tag);
        QFETCH(bool, fast);
        QFETCH(bool, locked);
        QFETCH(int, slot);
        MeshElement* lines = element();
        const quint32 face = lines->addMesh(xqtgl::Triangles, 0, triangle, 0, 77);
        const quint32 index = m_scene->addLines(lines, 0, tag);
        // Lock colouring is off in a new scene and must be switched on for the "locked" row to get
        // slot 2.
        m_scene->setColorLocked(true);
        m_scene->setFastPaint(fast, 1);
        if (locked)
            m_scene->setLocked(index);
        else
            m_scene->selectItem(index);
        // The local variable slot hides the function of that name, hence the qualified call.
        QCOMPARE(currentMaterial(face), slot < 0 ? 77 : sceneFixtures::slot(slot));
    }

    void auxiliaryItemsKeepBaseMaterials()
    {
        MeshElement* lines = element();
        const quint32 line = lines->addMesh(xqtgl::Lines, 0, segment, 0, 55);
        const quint32 box = lines->addMesh(xqtgl::Lines, 8, segment, 0, 56);
        const quint32 index = m_scene->addLines(lines, SceneGraph::ItemAuxiliary, 0);
        // Neither wire display nor fast painting replaces the material of an auxiliary item: the
        // line keeps 55 and stays enabled.
        m_scene->setWired(index);
        m_scene->setFastPaint(true, 1);
        QCOMPARE(currentMaterial(line), 55);
        QVERIFY(isEnabled(line));
        QVERIFY(!isEnabled(box));
    }

    void partEdgesStayInsideAShownComposite()
    {
        auto* composite = new GeometricContainer(m_root.get(), "composite", "composite");
        composite->setComposite(true);
        Surface* part = sceneFixtures::cube(composite, 0, 0, 0);
        m_scene->addContainer(m_root.get(), 0, 0);
        const quint32 partIndex = m_scene->getItemIndex(part);
        // Hiding the part turns off its faces but not its edges, because the composite around it
        // is still shown.
        m_scene->hideItem(partIndex);
        QVERIFY(isEnabled(part->edgeMesh()));
        QVERIFY(!isEnabled(part->triangleMesh()));
        QCOMPARE(currentMaterial(part->edgeMesh()), slot(10));
        // Selecting the composite recolours the edges of its hidden part, from slot 10 to slot 12.
        m_scene->selectItem(m_scene->getItemIndex(composite));
        QCOMPARE(currentMaterial(part->edgeMesh()), slot(12));

        // The edges were enabled for the sake of the composite, so they go when composites are not
        // drawn.
        m_options.drawComposites = false;
        m_scene->updateAllItems();
        QVERIFY(!isEnabled(part->edgeMesh()));
    }

    // A surface's tessellation and normal lines are made for the selected surface that shows
    // them, and for no other.
    void selectionLinesAreMadeWhenFirstShown()
    {
        Surface* shown = sceneFixtures::cube(m_root.get(), 0, 0, 0, 1, "shown");
        Surface* other = sceneFixtures::cube(m_root.get(), 2, 0, 0, 1, "other");
        m_scene->addContainer(m_root.get(), 0, 0);
        const quint32 index = m_scene->getItemIndex(shown);
        m_scene->selectItem(index);
        // Mesh number 0 means that no mesh has been made; selection alone makes none while both
        // options are off.
        QCOMPARE(shown->wireframeMesh(), 0u);
        QCOMPARE(shown->normalMesh(), 0u);

        m_options.drawTesselation = true;
        m_scene->updateAllItems();
        QVERIFY(shown->wireframeMesh() != 0u);
        QVERIFY(isEnabled(shown->wireframeMesh()));
        QCOMPARE(shown->normalMesh(), 0u);
        QCOMPARE(other->wireframeMesh(), 0u);

        // The tessellation option made the wireframe only; the normal lines wait for their own
        // option.
        m_options.drawNormalVectors = true;
        m_scene->updateAllItems();
        QVERIFY(isEnabled(shown->normalMesh()));
        QCOMPARE(other->normalMesh(), 0u);

        // Once made, the lines follow the geometry and hide with the selection.
        shown->rebuildRenderData();
        const xqtgl::RenderMesh* wireframe = xqtgl::RenderObjects::instance().mesh(shown->wireframeMesh());
        QVERIFY(wireframe);
        // A triangle has three edges with two indices each, so 12 triangles would give 72 indices.
        QCOMPARE(wireframe->indexCount, quint32(shown->getTriangleCount() * 6));
        // Deselecting disables the lines but does not remove them; their numbers are still valid
        // for the checks below.
        m_scene->deselectItem(index);
        QVERIFY(!isEnabled(shown->wireframeMesh()));
        QVERIFY(!isEnabled(shown->normalMesh()));
    }

    void suppressionFollowsParts()
    {
        Surface* whole = sceneFixtures::cube(m_root.get(), 0, 0, 0, 1, "whole");
        Surface* part = sceneFixtures::cube(whole, 0, 0, 0, 0.5, "part");
        auto* opening = new Surface(nullptr, "opening", "opening");
        meshFixtures::makeBox(*opening, geometry3D::Point(0, 0, 0), geometry3D::Point(1, 1, 1));
        whole->addOpening(opening);
        // Registering the whole also registers its part and its opening, which are looked up
        // below.
        m_scene->addSurface(whole, 0, 0);
        const quint32 wholeIndex = m_scene->getItemIndex(whole);
        const quint32 partIndex = m_scene->getItemIndex(part);
        const quint32 openingIndex = m_scene->getItemIndex(opening);
        // A surface with parts gives way to them while parts are drawn, so the two are not shown
        // on top of each other.
        QVERIFY(m_scene->isItemSuppressed(wholeIndex));
        QVERIFY(!m_scene->isItemSuppressed(partIndex));
        QVERIFY(!isEnabled(whole->triangleMesh()));
        // Without parts the roles swap: the part is suppressed and the whole shows its own faces.
        // The opening is suppressed along with negative geometry.
        m_options.drawParts = false;
        m_options.drawNegative = false;
        m_scene->updateAllItems();
        QVERIFY(!m_scene->isItemSuppressed(wholeIndex));
        QVERIFY(m_scene->isItemSuppressed(partIndex));
        QVERIFY(m_scene->isItemSuppressed(openingIndex));
        QVERIFY(isEnabled(whole->triangleMesh()));
    }

    void fastPaintDrawsEveryEighthCloudMesh()
    {
        MeshElement* cloud = element();
        std::vector<quint32> meshes;
        for (int i = 0; i < 17; ++i)
            meshes.push_back(cloud->addMesh(xqtgl::Points, 9, {float(i), 0, 0}));
        MeshElement* point = element();
        const quint32 pointMesh = point->addMesh(xqtgl::Points, 0, {0, 0, 0});
        m_scene->addPointCloud(cloud, 0, 0);
        m_scene->addPoint(point, 0, 0);
        m_scene->setFastPaint(true, 1);
        // Of the 17 meshes the numbers 0, 8 and 16 stay enabled.
        for (int i = 0; i < 17; ++i)
            QCOMPARE(isEnabled(meshes[size_t(i)]), i % 8 == 0);
        QVERIFY(!isEnabled(pointMesh));
        // The cloud is item 1 and the point item 2. A single point is left out of fast painting
        // until it is selected.
        m_scene->selectItem(2);
        QVERIFY(isEnabled(pointMesh));
    }

    void fastPaintEdgeThresholdFollowsTheLineStep()
    {
        MeshElement* lines = element();
        const quint32 edge = lines->addMesh(xqtgl::Lines, 1, segment); // radius 0.25
        m_scene->addLines(lines, 0, 0);
        m_scene->setFastPaint(true, 1);
        QVERIFY(isEnabled(edge));
        QCOMPARE(currentMaterial(edge), slot(7));
        // The step is taken over when fast painting is switched on, so it has to be switched off
        // before step 3 can apply. The edge of radius 0.25 passes at step 1 and fails at step 3.
        m_scene->setFastPaint(false, 1);
        m_scene->setFastPaint(true, 3);
        QVERIFY(!isEnabled(edge));
        m_scene->setFastPaint(true, 1); // already on: the step stays 3
        m_scene->updateAllItems();
        QVERIFY(!isEnabled(edge));
    }

    void drawCullsSmallAndOutsideMeshes()
    {
        StubBackend backend;
        xqtgl::RenderCommands commands;
        // With identity matrices the coordinates are device coordinates already, so the view
        // reaches from -1 to 1.
        backend.beginFrame(commands, 100, 100, xqtgl::identityMatrix(), xqtgl::identityMatrix());
        MeshElement* inside = element();
        inside->addMesh(xqtgl::Triangles, 0, triangle, 0, 3);
        // This triangle starts at 5 and lies outside the view, so it adds no command.
        inside->addMesh(xqtgl::Triangles, 0, {5, 5, 5, 6, 5, 5, 5, 6, 5}, 0, 3);
        MeshElement* locked = element();
        locked->addMesh(xqtgl::Triangles, 0, triangle, 0, 3);
        m_scene->addLines(inside, 0, 0);
        m_scene->addLines(locked, 0, 0);
        m_scene->setLocked(2);

        m_scene->draw(commands);
        // One command for the triangle inside the view and one for the locked item, since locking
        // does not stop drawing.
        QCOMPARE(commands.queues[xqtgl::SceneQueue].count(), 2u);
        QVERIFY(commands.queues[xqtgl::SceneQueue].at(0).flags & xqtgl::Clipped);
        // Clipping was on for the scene's commands and must be off again, or commands added later
        // would be clipped as well.
        QVERIFY(!commands.clipNewCommands);

        m_scene->drawPickIds(commands);
        // The locked item can't be picked. The one command left carries 1, the index of the first
        // item.
        QCOMPARE(commands.queues[xqtgl::PickQueue].count(), 1u);
        QCOMPARE(commands.queues[xqtgl::PickQueue].at(0).payload.idMesh.identifier, 1u);

        // The triangle's radius in device coordinates is about 0.35.
        backend.beginFrame(commands, 100, 100, xqtgl::identityMatrix(), xqtgl::identityMatrix());
        // A radius of 0.35 covers about 18 of the 100 pixels, far below this threshold, so both
        // triangles are dropped as too small.
        m_options.pixelThreshold = 1000;
        m_scene->draw(commands);
        QCOMPARE(commands.queues[xqtgl::SceneQueue].count(), 0u);
        m_options.cullSmallGeometry = false;
        m_scene->draw(commands);
        // The size test is off, but the triangle outside the view is still left out, hence 2 and
        // not 3.
        QCOMPARE(commands.queues[xqtgl::SceneQueue].count(), 2u);
    }

    // The scene lays out a text's meshes from their records; a mesh's arrays are made when it
    // is drawn, and a mesh outside the view makes none.
    void textMeshesMakeTheirArraysWhenDrawn()
    {
        auto* text = new domainGeometry3D::ObjectText(m_root.get(), "text", "text");
        text->setPositions({geometry3D::Point(0, 0, 0), geometry3D::Point(50, 50, 0)});
        for (int position = 0; position < 2; ++position) {
            domainGeometry3D::TextItem item;
            item.text = QStringLiteral("Ab");
            item.height = 0.25;
            // This is an index into the positions set above: item 0 is at the origin, item 1 at
            // (50, 50), outside the view.
            item.position = position;
            text->addTextItem(item);
        }
        const quint32 inside = text->getItems().at(0).meshId;
        const quint32 outside = text->getItems().at(1).meshId;
        const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const quint32 index = m_scene->addText(text, 0, 0);
        m_scene->selectItem(index);
        m_scene->updateAllItems();
        QVERIFY(objects.meshRecord(inside)->flags & xqtgl::RenderMesh::Enabled);
        // meshRecord reads the record without making the arrays. Calling mesh here would make them
        // and spoil the check.
        QVERIFY(!objects.meshRecord(inside)->vertices);
        QVERIFY(!objects.meshRecord(outside)->vertices);

        StubBackend backend;
        xqtgl::RenderCommands commands;
        backend.beginFrame(commands, 100, 100, xqtgl::identityMatrix(), xqtgl::identityMatrix());
        m_options.cullSmallGeometry = false;
        m_scene->draw(commands);
        QVERIFY(objects.meshRecord(inside)->vertices);
        QVERIFY(!objects.meshRecord(outside)->vertices);
    }

    // Many text meshes shown for the first time make their arrays together: they are those each
    // makes when asked for alone.
    void textMeshesShownTogetherAreThoseMadeAlone()
    {
        const auto fill = [](domainGeometry3D::ObjectText* text) {
            QVector<geometry3D::Point> positions;
            // The positions run from (-0.9, -0.5) to (0.09, -0.005), all inside the view, so none
            // of the 100 texts is culled.
            for (int i = 0; i < 100; ++i)
                positions << geometry3D::Point(-0.9 + 0.01 * i, -0.5 + 0.005 * i, 0.1);
            text->setPositions(positions);
            for (int i = 0; i < 100; ++i) {
                domainGeometry3D::TextItem item;
                item.text = QStringLiteral("Room %1 <Office>").arg(i);
                item.height = 0.01;
                item.position = i;
                item.setRotationZ(0.01 * i);
                item.setRotationX(0.3);
                text->addTextItem(item);
            }
        };
        auto* shown = new domainGeometry3D::ObjectText(m_root.get(), "shown", "shown");
        fill(shown);
        // This copy is not registered with the scene, so draw does not touch it and its arrays are
        // made one by one further down.
        domainGeometry3D::ObjectText alone(nullptr, "alone", "alone");
        fill(&alone);
        m_scene->addText(shown, 0, 0);
        StubBackend backend;
        xqtgl::RenderCommands commands;
        backend.beginFrame(commands, 100, 100, xqtgl::identityMatrix(), xqtgl::identityMatrix());
        m_options.cullSmallGeometry = false;
        m_scene->draw(commands);

        const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        for (int i = 0; i < 100; ++i) {
            // Looks at the record only, so the arrays found here must have been made by draw; the
            // mesh call below makes the expected ones on demand.
            const xqtgl::RenderMesh* made = objects.meshRecord(shown->getItems().at(i).meshId);
            QVERIFY(made && made->vertices);
            const xqtgl::RenderMesh* expected = objects.mesh(alone.getItems().at(i).meshId);
            QVERIFY(expected);
            QCOMPARE(made->vertexCount, expected->vertexCount);
            QCOMPARE(made->indexCount, expected->indexCount);
            // Compares bytes, with no tolerance: 12 for the three floats of a vertex, 4 for an
            // index. The counts are compared first so that both arrays are long enough.
            QCOMPARE(std::memcmp(made->vertices, expected->vertices, made->vertexCount * 12), 0);
            QCOMPARE(std::memcmp(made->indices, expected->indices, made->indexCount * 4), 0);
        }
    }
};

} // namespace

VELMAR_TEST(TestSceneDisplay)

#include "tst_scenedisplay.moc"
