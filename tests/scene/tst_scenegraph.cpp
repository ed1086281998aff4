/*
 * Tests how the scene graph keeps its items and how painter options pass through a variant map.
 * Items are numbered from 1, and each registered element stores its number, with 0 for none;
 * adding, removing and clearing have to keep both sides in step. Changes are collected and
 * reported through callback lists when forceUpdate runs, so tests call it once to flush the setup
 * and again to see the effect of a single step. The scene tests share a scene and an element tree,
 * rebuilt for each test.
 */
#include "scenefixtures.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>

#include <domainLaserScan/pointcloud.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;
using sceneFixtures::CallbackLog;

namespace {

class TestSceneGraph : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SceneGraph> m_scene;
    std::unique_ptr<GeometricContainer> m_root;

    // Can be called twice: a test may drop the tree itself, and cleanup then finds m_root null.
    void dropTree()
    {
        if (m_root)
            m_root->deleteChildren();
        m_root.reset();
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
        dropTree();
        m_scene.reset();
        testSupport::resetSingletons();
    }

    void addContainerWalksTheTreeParentsFirst()
    {
        Surface* first = sceneFixtures::cube(m_root.get(), 0, 0, 0, 1, "first");
        Surface* part = sceneFixtures::cube(first, 0, 0, 0, 0.5, "part");
        auto* inner = new GeometricContainer(m_root.get(), "inner", "inner");
        Surface* second = sceneFixtures::cube(inner, 2, 0, 0, 1, "second");
        auto* other = new sceneFixtures::MeshElement(m_root.get());

        // The walk goes depth first, so the part gets index 3, ahead of inner with 4. The return
        // value is the index of the root container.
        QCOMPARE(m_scene->addContainer(m_root.get(), SceneGraph::ItemWired, 7), 1u);
        QCOMPARE(m_scene->count(), 5u);
        const std::vector<model::Element*> expected = {m_root.get(), first, part, inner, second};
        for (quint32 index = 1; index <= 5; ++index) {
            QCOMPARE(
                static_cast<model::Element*>(m_scene->itemElement(index)), expected[index - 1]);
            QCOMPARE(expected[index - 1]->getSceneIndex(), index);
            // Flags and tag given for the root are passed on to each item below it, and the
            // visible flag is added.
            QCOMPARE(m_scene->itemTag(index), 7);
            QVERIFY(m_scene->itemFlags(index) & SceneGraph::ItemWired);
            QVERIFY(m_scene->itemFlags(index) & SceneGraph::ItemVisible);
        }
        QCOMPARE(m_scene->itemKind(1), qint32(SceneGraph::KindContainer));
        QCOMPARE(m_scene->itemKind(3), qint32(SceneGraph::KindSurface));
        // The plain container has no box of its own, while the surface has one.
        QVERIFY(!(m_scene->itemFlags(1) & SceneGraph::ItemHasBox));
        QVERIFY(m_scene->itemFlags(2) & SceneGraph::ItemHasBox);
        QCOMPARE(other->getSceneIndex(), 0u);
        // The scene has no kind for this class: the walk left it out, and adding it directly is
        // refused with 0.
        QCOMPARE(m_scene->addElement(other, 0, 0), 0u);
        // A surface that is already registered gets a further item when it is added by itself.
        QCOMPARE(m_scene->addElement(second, 0, 0), 6u);
    }

    // A container registered again after its own item went gets one item; its content keeps
    // the items it has, so that none outlives its element.
    void containerAddedAgainKeepsTheItemsOfItsContent()
    {
        auto* inner = new GeometricContainer(m_root.get(), "inner", "inner");
        Surface* part = sceneFixtures::cube(inner, 0, 0, 0, 1, "part");
        m_scene->addContainer(m_root.get(), 0, 0);
        QCOMPARE(m_scene->count(), 3u);
        // Removing item 2 moves the part from index 3 to 2. Adding inner then brings the count
        // back to 3; it would be 4 if the part were registered again.
        m_scene->removeItem(inner->getSceneIndex());
        QVERIFY(m_scene->addElement(inner, 0, 0));
        QCOMPARE(m_scene->count(), 3u);
        QCOMPARE(static_cast<model::Element*>(m_scene->itemElement(part->getSceneIndex())),
            static_cast<model::Element*>(part));
    }

    void everyDrawableClassGetsItsKind()
    {
        new domainGeometry3D::ObjectLines(m_root.get(), "lines", "lines");
        new domainGeometry3D::ObjectPoint(m_root.get(), "point", "point");
        new domainGeometry3D::ObjectAlignment(m_root.get(), "alignment", "alignment");
        new domainGeometry3D::ObjectText(m_root.get(), "text", "text");
        new domainGeometry3D::GenericElement(m_root.get(), "generic", "generic");
        new domainGeometry3D::GeometricProxy(m_root.get(), "proxy", "proxy");
        new domainLaserScan::PointCloud(m_root.get(), "cloud", "cloud");

        m_scene->addContainer(m_root.get(), 0, 0);
        // The kinds are expected in the order in which the children were made, after the root
        // container itself.
        const QVector<qint32> expected = {SceneGraph::KindContainer, SceneGraph::KindLines,
            SceneGraph::KindPoint, SceneGraph::KindAlignment, SceneGraph::KindText,
            SceneGraph::KindGeneric, SceneGraph::KindProxy, SceneGraph::KindPointCloud};
        QVector<qint32> kinds;
        for (quint32 index = 1; index <= m_scene->count(); ++index)
            kinds.append(m_scene->itemKind(index));
        QCOMPARE(kinds, expected);
    }

    void removeItemMovesTheLastItemIntoTheGap()
    {
        Surface* a = sceneFixtures::cube(m_root.get(), 0, 0, 0, 1, "a");
        Surface* b = sceneFixtures::cube(m_root.get(), 2, 0, 0, 1, "b");
        Surface* c = sceneFixtures::cube(m_root.get(), 4, 0, 0, 1, "c");
        for (Surface* surface : {a, b, c})
            m_scene->addSurface(surface, 0, 0);
        // The last item is selected so that the move below can show whether its state goes along.
        m_scene->selectItem(3);

        // The last item, c, takes over index 1 and b keeps 2, so indices held from before a
        // removal may name another element.
        m_scene->removeItem(1);
        QCOMPARE(m_scene->count(), 2u);
        QCOMPARE(a->getSceneIndex(), 0u);
        QCOMPARE(c->getSceneIndex(), 1u);
        QCOMPARE(
            static_cast<model::Element*>(m_scene->itemElement(1)), static_cast<model::Element*>(c));
        QVERIFY(m_scene->isItemSelected(1));

        // Here the removed item is itself the last one, so nothing moves.
        m_scene->removeItem(2);
        QCOMPARE(m_scene->count(), 1u);
        QCOMPARE(b->getSceneIndex(), 0u);
        // An index beyond the last item is ignored.
        m_scene->removeItem(5);
        QCOMPARE(m_scene->count(), 1u);

        // The removed element's hooks stay set and act on nothing.
        m_scene->forceUpdate();
        meshFixtures::makeBox(*a, geometry3D::Point(0, 0, 0), geometry3D::Point(9, 9, 9));
        // Item 1 is now c. Rebuilding a must not mark it dirty, even though a was registered under
        // that number.
        QVERIFY(!(m_scene->itemFlags(1) & SceneGraph::ItemDirty));
    }

    void clearedElementsNoLongerReachNewItems()
    {
        Surface* old = sceneFixtures::cube(m_root.get(), 0, 0, 0, 1, "old");
        m_scene->addSurface(old, 0, 0);
        m_scene->clear();
        Surface* fresh = sceneFixtures::cube(m_root.get(), 5, 0, 0, 1, "fresh");
        m_scene->addSurface(fresh, 0, 0);
        m_scene->forceUpdate();

        // Clearing does not reset the number stored in the element, so old and fresh both hold 1.
        // getItemIndex checks the item behind the number and returns 0 for old, which makes it the
        // one to ask.
        QCOMPARE(old->getSceneIndex(), 1u);
        QCOMPARE(m_scene->getItemIndex(old), 0u);
        QCOMPARE(m_scene->getItemIndex(fresh), 1u);
        meshFixtures::makeBox(*old, geometry3D::Point(0, 0, 0), geometry3D::Point(9, 9, 9));
        // The old element still holds the number 1, but its new geometry must not mark the item of
        // fresh.
        QVERIFY(!(m_scene->itemFlags(1) & SceneGraph::ItemDirty));
    }

    void tickFiresTheRaisedListsOnceInOrder()
    {
        CallbackLog log;
        log.attach(*m_scene);
        log.attach(*m_scene); // listed pairs are not added twice
        for (int i = 0; i < 3; ++i)
            m_scene->addSurface(sceneFixtures::cube(m_root.get(), 2 * i, 0, 0), 0, 0);
        m_scene->forceUpdate();
        // Three additions are reported by one call of each list.
        QCOMPARE(log.take(), QStringList({"box", "scene"}));

        // The changes are made in the order visibility, lock, wire, selection, but the lists fire
        // in a fixed order of their own, with the scene list last.
        m_scene->hideItem(1);
        m_scene->setLocked(2);
        m_scene->setWired(3);
        m_scene->selectItem(3);
        m_scene->forceUpdate();
        QCOMPARE(log.take(), QStringList({"selection", "wire", "lock", "visibility", "scene"}));
        // A tick without new changes calls nothing back.
        m_scene->forceUpdate();
        QVERIFY(log.take().isEmpty());

        // Refused changes raise nothing.
        m_scene->selectItem(2);
        m_scene->setLocked(2);
        // No item has the number 0, so this does nothing, just like selecting the locked item and
        // locking it again.
        m_scene->selectItem(0);
        m_scene->forceUpdate();
        QVERIFY(log.take().isEmpty());
    }

    void sceneBoxLeavesAuxiliaryItemsOut()
    {
        CallbackLog log;
        log.attach(*m_scene);
        QVERIFY(!m_scene->getBoundingBox().isValid());
        m_scene->updateBoundingBox();
        // An empty scene has no valid box and reports none.
        QVERIFY(log.take().isEmpty());

        m_scene->addSurface(sceneFixtures::cube(m_root.get(), 0, 0, 0), 0, 0);
        m_scene->addSurface(sceneFixtures::cube(m_root.get(), 3, 0, 0), 0, 0);
        m_scene->addSurface(
            sceneFixtures::cube(m_root.get(), 50, 0, 0), SceneGraph::ItemAuxiliary, 0);
        m_scene->updateBoundingBox();
        // The box is reported by updateBoundingBox itself, without waiting for forceUpdate.
        QCOMPARE(log.take(), QStringList({"box"}));
        // The values are the centre and then the half sizes: x runs from 0 to 4, giving 2 and 2,
        // while y and z run from 0 to 1, giving 0.5 and 0.5. The auxiliary cube at 50 is left out.
        QCOMPARE(log.box, std::vector<float>({2.0f, 0.5f, 0.5f, 2.0f, 0.5f, 0.5f}));
        const geometry3D::BoundingBox box = m_scene->getBoundingBox();
        QCOMPARE(box.minX, 0.0);
        QCOMPARE(box.maxX, 4.0);
        // The box is unchanged, so it is not reported again.
        m_scene->updateBoundingBox();
        QVERIFY(log.take().isEmpty());
    }

    void dirtyItemsTakeTheirNewBoxOnTheTick()
    {
        Surface* surface = sceneFixtures::cube(m_root.get(), 0, 0, 0);
        m_scene->addSurface(surface, 0, 0);
        m_scene->forceUpdate();
        meshFixtures::makeBox(*surface, geometry3D::Point(0, 0, 0), geometry3D::Point(4, 2, 2));
        // New geometry just marks the item; its box is computed again on the next tick, when the
        // scene's maximum grows from 1 to 4.
        QVERIFY(m_scene->itemFlags(1) & SceneGraph::ItemDirty);
        m_scene->forceUpdate();
        QVERIFY(!(m_scene->itemFlags(1) & SceneGraph::ItemDirty));
        QCOMPARE(m_scene->getBoundingBox().maxX, 4.0);
    }

    void visibleAndSelectedBoxes()
    {
        auto* composite = new GeometricContainer(m_root.get(), "composite", "composite");
        composite->setComposite(true);
        sceneFixtures::cube(composite, 10, 0, 0);
        m_scene->addContainer(m_root.get(), 0, 0);
        // The container walk used the indices 1 to 3 for root, composite and its cube, so these
        // three cubes are items 4, 5 and 6.
        m_scene->addSurface(sceneFixtures::cube(m_root.get(), 0, 0, 0), 0, 0);
        m_scene->addSurface(sceneFixtures::cube(m_root.get(), 3, 0, 0), 0, 0);
        m_scene->addSurface(sceneFixtures::cube(m_root.get(), 6, 0, 0), 0, 5);

        // The argument selects items by tag: the cube from 6 to 7 has tag 5 and is left out, and
        // the composite's cube ends at 11.
        QCOMPARE(m_scene->getVisibleBoundingBox(0).maxX, 11.0);
        // A locked item does not count as visible here, nor does a hidden one. Without the cubes
        // at 0 and 10 the one from 3 to 4 remains.
        m_scene->setLocked(4);
        m_scene->hideItem(3);
        QCOMPARE(m_scene->getVisibleBoundingBox(0).minX, 3.0);
        QCOMPARE(m_scene->getVisibleBoundingBox(0).maxX, 4.0);
        QCOMPARE(m_scene->getVisibleBoundingBox(5).minX, 6.0);

        QVERIFY(!m_scene->getSelectedBoundingBox(0).isValid());
        m_scene->selectItem(2); // the composite container: its own box counts
        QCOMPARE(m_scene->getSelectedBoundingBox(0).minX, 10.0);
        // The composite contributes its box from 10 to 11 although the cube inside it is hidden.
        QCOMPARE(m_scene->getSelectedBoundingBox(0).maxX, 11.0);
    }

    void selectionStatisticsCountByKind()
    {
        auto* composite = new GeometricContainer(m_root.get(), "composite", "composite");
        composite->setComposite(true);
        sceneFixtures::cube(composite, 0, 0, 0);
        sceneFixtures::cube(m_root.get(), 2, 0, 0);
        m_scene->addContainer(m_root.get(), 0, 0);
        m_scene->addSurface(
            sceneFixtures::cube(m_root.get(), 4, 0, 0), SceneGraph::ItemAuxiliary, 0);
        for (quint32 index = 1; index <= m_scene->count(); ++index)
            m_scene->selectItem(index);

        const xqtgl::SelectionStatistics statistics = m_scene->getSelectionStatistics(0);
        // Five items were passed to selectItem, but the auxiliary surface is not counted. The
        // remaining four are the root, the composite, its part and the single cube.
        QCOMPARE(statistics.selectedCount, 4);
        QCOMPARE(statistics.selectedContainers, 2);
        QCOMPARE(statistics.selectedCompositeContainers, 1);
        // The composite's part counts as an element as well as a part.
        QCOMPARE(statistics.selectedElements, 2);
        QCOMPARE(statistics.selectedCompositeParts, 1);
        QCOMPARE(statistics.selectedGenericElements, 0);
        QCOMPARE(m_scene->getSelectionStatistics(3).selectedCount, 0);
    }

    void unchangedModesChangeNothing()
    {
        CallbackLog log;
        log.attach(*m_scene);
        m_scene->addSurface(sceneFixtures::cube(m_root.get(), 0, 0, 0), 0, 0);
        m_scene->forceUpdate();
        // Throws away the calls caused by adding the surface, so the log is empty before the modes
        // are set.
        log.take();
        m_scene->setVisualisationMode(0);
        // Fast painting is off already, so the different step alone is no change.
        m_scene->setFastPaint(false, 5);
        m_scene->setColorLocked(false);
        m_scene->forceUpdate();
        QVERIFY(log.take().isEmpty());
        m_scene->setColorLocked(true);
        m_scene->forceUpdate();
        QCOMPARE(log.take(), QStringList({"scene"}));
    }

    void elementListsLeaveAuxiliaryItemsOut()
    {
        Surface* shown = sceneFixtures::cube(m_root.get(), 0, 0, 0);
        Surface* hidden = sceneFixtures::cube(m_root.get(), 2, 0, 0);
        Surface* auxiliary = sceneFixtures::cube(m_root.get(), 4, 0, 0);
        m_scene->addSurface(shown, 0, 0);
        m_scene->addSurface(hidden, 0, 0);
        m_scene->addSurface(auxiliary, SceneGraph::ItemAuxiliary, 0);
        m_scene->hideItem(2);

        QList<model::Element*> list;
        m_scene->getVisibleElements(list, 0);
        QCOMPARE(list, QList<model::Element*>({shown}));
        QSet<model::Element*> visible;
        QSet<model::Element*> hiddenSet;
        m_scene->collectVisibleElements(visible, 0);
        m_scene->collectHiddenElements(hiddenSet, 0);
        QCOMPARE(visible, QSet<model::Element*>({shown}));
        // The auxiliary surface is in neither set, so the two sets together need not cover the
        // whole scene.
        QCOMPARE(hiddenSet, QSet<model::Element*>({hidden}));
    }

    void singletonResetEmptiesTheScene()
    {
        CallbackLog log;
        log.attach(*m_scene);
        m_scene->addSurface(sceneFixtures::cube(m_root.get(), 0, 0, 0), 0, 0);
        // A scene made by a test becomes the shared instance, which is why resetting the
        // singletons reaches it.
        QCOMPARE(SceneGraph::instance(), m_scene.get());
        // The elements have to go before the reset empties the scene that refers to them.
        dropTree();
        testSupport::resetSingletons();
        QCOMPARE(m_scene->count(), 0u);
        m_scene->forceUpdate();
        // The addition was still waiting to be reported; the reset drops it, and emptying the
        // scene is not reported either.
        QVERIFY(log.take().isEmpty());
    }
};

class TestPainterOptions : public QObject
{
    Q_OBJECT

private slots:
    void mapRoundTripKeepsEveryField()
    {
        domainGeometry3DGL::PainterOptions options;
        options.drawEdges = false;
        options.pixelThreshold = 17;
        options.alignmentsLabelScaleFactor = 3.5;
        options.lockColor = basic::Color3(0.1f, 0.2f, 0.3f);
        options.selectVisibleCompPartsOnly = false;
        const QVariantMap map = options.toVariantMap();
        QCOMPARE(map.size(), 27);
        // The map holds the edge switch under a second key, "drawWired", which follows drawEdges.
        QCOMPARE(map.value("drawWired").toBool(), false);

        domainGeometry3DGL::PainterOptions read;
        // The target starts with defaults that differ from the values set above, so equal maps
        // mean that these were read.
        read.fromVariantMap(map);
        QCOMPARE(read.toVariantMap(), map);
        // A key that is not in the map leaves its field as it is, so an empty map changes nothing.
        read.fromVariantMap(QVariantMap());
        QCOMPARE(read.toVariantMap(), map);
    }

    void keysAndColourLists_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("drawEdges");
        QTest::addColumn<float>("blue");
        // The two keys contradict each other here, and "drawEdges" decides. The blue value 0.5 is
        // the default, as the map gives no colour.
        QTest::newRow("drawEdges wins")
            << QVariantMap({{"drawWired", false}, {"drawEdges", true}}) << true << 0.5f;
        // Without "drawEdges" the other key sets the same field.
        QTest::newRow("drawWired alone") << QVariantMap({{"drawWired", false}}) << false << 0.5f;
        // A missing third component is read as 0, not as the default 0.5.
        QTest::newRow("short colour")
            << QVariantMap({{"edgesColor", QVariantList({0.2, 0.4})}}) << true << 0.0f;
        // The fourth value is ignored, and blue is the third, 0.6.
        QTest::newRow("long colour")
            << QVariantMap({{"edgesColor", QVariantList({0.2, 0.4, 0.6, 0.8})}}) << true << 0.6f;
    }

    void keysAndColourLists()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, drawEdges);
        QFETCH(float, blue);
        domainGeometry3DGL::PainterOptions options;
        options.fromVariantMap(map);
        QCOMPARE(options.drawEdges, drawEdges);
        QCOMPARE(options.edgesColor.b, blue);
    }
};

} // namespace

// Both classes are registered from this file, and the .moc include supplies the meta-object code
// that Q_OBJECT needs for classes defined in a .cpp file.
VELMAR_TEST(TestSceneGraph)
VELMAR_TEST(TestPainterOptions)

#include "tst_scenegraph.moc"
