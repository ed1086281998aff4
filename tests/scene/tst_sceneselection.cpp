/*
 * Checks how selection, locking, visibility and wiring of scene items interact, above all how
 * picking a part is turned into selecting the composite or alignment it belongs to. Most tests
 * build one small tree with buildComposite, adjust the painter options the scene was given by
 * pointer, act on item ids and read the item states back. Where events matter, a CallbackLog is
 * attached and emptied first, so that it holds just what the steps under test raised.
 */
#include "scenefixtures.h"

#include <basic/messageservice.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;
using sceneFixtures::CallbackLog;
using sceneFixtures::MeshElement;

namespace {

class TestSceneSelection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SceneGraph> m_scene;
    std::unique_ptr<GeometricContainer> m_root;
    // The scene is handed the address of this object, so a test changes an option here and the
    // next pick follows it. It has to outlive the scene; init puts the defaults back before each
    // test.
    domainGeometry3DGL::PainterOptions m_options;
    // These four point into the tree below the root, which owns the elements. They are valid from
    // buildComposite until cleanup deletes the root's children.
    GeometricContainer* m_composite = nullptr;
    Surface* m_partA = nullptr;
    Surface* m_partB = nullptr;
    Surface* m_loose = nullptr;

    // root (plain) > composite > part a, part b; root > loose.
    void buildComposite()
    {
        m_composite = new GeometricContainer(m_root.get(), "composite", "composite");
        m_composite->setComposite(true);
        m_partA = sceneFixtures::cube(m_composite, 0, 0, 0, 1, "a");
        m_partB = sceneFixtures::cube(m_composite, 2, 0, 0, 1, "b");
        m_loose = sceneFixtures::cube(m_root.get(), 4, 0, 0, 1, "loose");
        // Registering the root brings in the whole tree below it, so this comes after the last
        // element is made; item() then finds an id for the parts as well.
        m_scene->addContainer(m_root.get(), 0, 0);
    }

    quint32 item(model::Element* element) const { return m_scene->getItemIndex(element); }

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

    void lockingDeselectsAndRefusesSelection()
    {
        buildComposite();
        CallbackLog log;
        log.attach(*m_scene);
        // Building the scene has raised events of its own. Delivering them now and discarding them
        // with take leaves the log empty for the steps that follow.
        m_scene->forceUpdate();
        log.take();
        QSignalSpy broadcasts(&SceneGraph::itemMessages(), &basic::MessageService::ptr);
        m_scene->selectItem(item(m_loose));
        QCOMPARE(broadcasts.count(), 1);
        QCOMPARE(broadcasts.at(0).at(0).value<void*>(),
            static_cast<void*>(m_scene->itemElement(item(m_loose))));
        // Locking a selected item also deselects it. While the lock holds, both selectItem and
        // hideItem leave the item as it is.
        m_scene->setLocked(item(m_loose));
        QVERIFY(!m_scene->isItemSelected(item(m_loose)));
        m_scene->selectItem(item(m_loose));
        m_scene->hideItem(item(m_loose));
        QVERIFY(!m_scene->isItemSelected(item(m_loose)));
        QVERIFY(m_scene->isItemVisible(item(m_loose)));
        m_scene->forceUpdate();
        // Events are gathered until forceUpdate: selecting and then deselecting gives a single
        // "selection", and the refused hideItem adds no visibility entry.
        QCOMPARE(log.take(), QStringList({"selection", "lock", "scene"}));
    }

    void pickedPartSelectsItsComposite_data()
    {
        QTest::addColumn<bool>("allParts");
        QTest::addColumn<bool>("visibleOnly");
        QTest::addColumn<bool>("partBSelected");
        // With allParts off the second column has no effect, as no part is selected along with the
        // composite. In the last row part b stays out because it is hidden.
        QTest::newRow("composite alone") << false << true << false;
        QTest::newRow("all parts") << true << false << true;
        QTest::newRow("all drawn parts") << true << true << false;
    }

    void pickedPartSelectsItsComposite()
    {
        QFETCH(bool, allParts);
        QFETCH(bool, visibleOnly);
        QFETCH(bool, partBSelected);
        buildComposite();
        m_options.selectCompositeParts = false;
        m_options.selectAllCompositeParts = allParts;
        m_options.selectVisibleCompPartsOnly = visibleOnly;
        m_options.drawComposites = false; // a hidden part draws nothing
        m_scene->hideItem(item(m_composite));
        m_scene->hideItem(item(m_partB));

        const quint32 picked = item(m_partA);
        // The id of part a is resolved to its composite, which becomes selected and is also shown
        // again, having been hidden above. Part a itself is selected only when allParts is set.
        m_scene->selectItemResolved(picked);
        QVERIFY(m_scene->isItemSelected(item(m_composite)));
        QVERIFY(m_scene->isItemVisible(item(m_composite)));
        QCOMPARE(m_scene->isItemSelected(item(m_partA)), allParts);
        QCOMPARE(m_scene->isItemSelected(item(m_partB)), partBSelected);

        // A third argument of 1 flips the state: the composite, selected a moment ago, is
        // deselected again, and part a with it. A value of 0 selects.
        m_scene->selectByIds(&picked, 1, 1, true);
        QVERIFY(!m_scene->isItemSelected(item(m_composite)));
        QVERIFY(!m_scene->isItemSelected(item(m_partA)));
    }

    // A first tap on a part selects the product; the view asks before the second tap clears
    // the selection, and then picks the part itself.
    void aSecondTapOnASelectedProductPicksThePart()
    {
        buildComposite();
        m_options.selectCompositeParts = false;
        const quint32 partA = item(m_partA);
        const quint32 loose = item(m_loose);
        QVERIFY(!m_scene->holdsSelectedComposite(&partA, 1));
        m_scene->selectByIds(&partA, 1, 0, true);
        QVERIFY(m_scene->isItemSelected(item(m_composite)));
        QVERIFY(m_scene->holdsSelectedComposite(&partA, 1));
        QVERIFY(!m_scene->holdsSelectedComposite(&loose, 1));
        m_scene->applySelectionOperation(6, 0);
        // With the last argument false the id is taken as it stands, so the part is selected; with
        // true, as in the first tap, it was resolved to the composite.
        m_scene->selectByIds(&partA, 1, 0, false);
        QVERIFY(m_scene->isItemSelected(partA));
        QVERIFY(!m_scene->isItemSelected(item(m_composite)));
        QVERIFY(!m_scene->holdsSelectedComposite(&partA, 1));
        // Where parts are picked anyway there is no second tap.
        m_options.selectCompositeParts = true;
        m_scene->selectItem(item(m_composite));
        QVERIFY(!m_scene->holdsSelectedComposite(&partA, 1));
    }

    void compositeContainerIsNotPickedWhilePartsAre()
    {
        buildComposite();
        const quint32 picked = item(m_composite);
        // With the default options a resolving pick drops the id of a composite container. Only
        // the pick that takes ids as they stand selects it.
        m_scene->selectByIds(&picked, 1, 0, true);
        QVERIFY(!m_scene->isItemSelected(picked));
        m_scene->selectByIds(&picked, 1, 0, false);
        QVERIFY(m_scene->isItemSelected(picked));
    }

    void compositeWithoutItemSkipsOnlyItsId()
    {
        buildComposite();
        m_options.selectCompositeParts = false;
        // The composite element stays in the tree but has no item any more, so part a resolves to
        // nothing that could be selected. That must not end the loop: the loose cube, second in
        // the array, is still selected.
        m_scene->removeItem(item(m_composite));
        const quint32 picked[] = {item(m_partA), item(m_loose)};
        m_scene->selectByIds(picked, 2, 0, true);
        QVERIFY(!m_scene->isItemSelected(item(m_partA)));
        QVERIFY(m_scene->isItemSelected(item(m_loose)));
    }

    void pickedSegmentSelectsItsAlignment()
    {
        auto* alignment = new MeshElement(m_root.get(), "alignment");
        auto* segment = new MeshElement(alignment, "segment");
        auto* other = new MeshElement(alignment, "other");
        const quint32 parent = m_scene->addAlignment(alignment, 0, 0);
        const quint32 first = m_scene->addAlignment(segment, 0, 0);
        const quint32 second = m_scene->addAlignment(other, 0, 0);
        // Selecting a segment beforehand shows that picking its neighbour selects the alignment
        // and clears the segments that were selected on their own.
        m_scene->selectItem(second);

        m_scene->selectByIds(&first, 1, 1, true);
        QVERIFY(m_scene->isItemSelected(parent));
        QVERIFY(!m_scene->isItemSelected(first));
        QVERIFY(!m_scene->isItemSelected(second));
        // For alignments the last argument makes no difference: the segment's id still leads to
        // the parent, which is flipped off. What decides is alignmentsSelectSegments, set below.
        m_scene->selectByIds(&first, 1, 1, false);
        QVERIFY(!m_scene->isItemSelected(parent));

        m_options.alignmentsSelectSegments = true;
        m_scene->selectByIds(&first, 1, 0, true);
        QVERIFY(m_scene->isItemSelected(first));
        QVERIFY(!m_scene->isItemSelected(parent));
    }

    void selectionOperationsLeavePlainContainersOut()
    {
        buildComposite();
        m_scene->hideItem(item(m_loose));
        m_scene->selectItem(item(m_loose));
        // Operation 1 drops the loose cube, which is hidden though selected, and takes the drawn
        // part a. Operation 3 then gives part a, the loose cube and the composite the opposite
        // state, while the plain root stays out both times.
        m_scene->applySelectionOperation(1, 0);
        QVERIFY(!m_scene->isItemSelected(item(m_root.get())));
        QVERIFY(!m_scene->isItemSelected(item(m_loose)));
        QVERIFY(m_scene->isItemSelected(item(m_partA)));
        QVERIFY(!m_scene->isItemSelected(item(m_composite)));

        m_scene->applySelectionOperation(3, 0);
        QVERIFY(!m_scene->isItemSelected(item(m_partA)));
        QVERIFY(m_scene->isItemSelected(item(m_loose)));
        QVERIFY(m_scene->isItemSelected(item(m_composite)));
        QVERIFY(!m_scene->isItemSelected(item(m_root.get())));

        // Operation 6 empties the selection, here even with 99 as the second argument.
        m_scene->applySelectionOperation(6, 99);
        QCOMPARE(m_scene->getSelectionStatistics(0).selectedCount, 0);
    }

    void visibilityOperations()
    {
        buildComposite();
        m_scene->selectItem(item(m_composite));
        // Only the composite is selected, yet its parts stay visible with it while everything
        // outside is hidden, the plain root included. Operation 3 then swaps loose cube and part
        // a, and operation 1 shows part b again.
        m_scene->applyVisibilityOperation(2, 0);
        QVERIFY(m_scene->isItemVisible(item(m_partA)));
        QVERIFY(m_scene->isItemVisible(item(m_composite)));
        QVERIFY(!m_scene->isItemVisible(item(m_loose)));
        QVERIFY(!m_scene->isItemVisible(item(m_root.get())));

        m_scene->applyVisibilityOperation(3, 0);
        QVERIFY(m_scene->isItemVisible(item(m_loose)));
        QVERIFY(!m_scene->isItemVisible(item(m_partA)));
        m_scene->applyVisibilityOperation(1, 0);
        QVERIFY(m_scene->isItemVisible(item(m_partB)));
    }

    void groupHidingRaisesNoVisibilityEvent()
    {
        buildComposite();
        CallbackLog log;
        log.attach(*m_scene);
        m_scene->forceUpdate();
        log.take();
        // Part b is hidden on its own before the group is. showGroup must bring back part a but
        // not part b, so the group's state is kept apart from each item's own.
        m_scene->hideItem(item(m_partB));
        m_scene->forceUpdate();
        log.take();

        m_scene->hideGroup(0);
        QVERIFY(!m_scene->isItemVisible(item(m_partA)));
        m_scene->forceUpdate();
        QCOMPARE(log.take(), QStringList({"scene"}));
        m_scene->showGroup(0);
        QVERIFY(m_scene->isItemVisible(item(m_partA)));
        QVERIFY(!m_scene->isItemVisible(item(m_partB)));
    }

    void unwiringRestoresGhostMaterials()
    {
        auto* lines = new MeshElement(m_root.get());
        const quint32 line = lines->addMesh(xqtgl::Lines, 0, {0, 0, 0, 1, 0, 0}, 0, 44);
        const quint32 index = m_scene->addLines(lines, 0, 0);
        // Wiring puts the material of slot 8 in place of the line's own 44. The own one has to be
        // remembered, as clearWired must bring back 44 and not a default.
        m_scene->setWired(index);
        QCOMPARE(sceneFixtures::currentMaterial(line), sceneFixtures::slot(8));
        m_scene->clearWired(index);
        QCOMPARE(sceneFixtures::currentMaterial(line), 44);
    }
};

} // namespace

VELMAR_TEST(TestSceneSelection)

#include "tst_sceneselection.moc"
