/*
 * Imports whole drawings and checks the resulting records, containers, elements, properties, units
 * and messages against stored references, fixed values or a second import with other settings. A
 * DrawingImport holds the factory, status and progress that runImport fills; tests then go from a
 * record of the model-space block to its element by their shared identifier. Tests that read
 * model-space records set keepRecords before the import, because those records are otherwise
 * released. Comparisons over all listed drawings work on text: summaries of model and records, or
 * a list of differences from a reference.
 */
#include "drawingimport.h"

#include <drawing/drawingdatabase.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <geometry/sitelimits.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <typeinfo>

using datamodelDWG::Entity;
using domainGeometry3D::GeometricContainer;
using dxfTest::DrawingImport;

namespace {

// Keeps the order of the children, so callers that do not care about order sort the result first.
// Children that are not elements have no name and are passed over.
QStringList childNames(const model::IContainer* container)
{
    QStringList names;
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* element = dynamic_cast<model::Element*>(child))
            names << element->getName();
    }
    return names;
}

// Returns the first match, or null when there is none. Only geometric containers count, so a line
// or text that happens to bear a layer's name is not taken for the layer's container.
GeometricContainer* childNamed(const model::IContainer* container, const QString& name)
{
    for (model::IContainerObject* child : container->getChildren()) {
        auto* element = dynamic_cast<GeometricContainer*>(child);
        if (element && element->getName() == name)
            return element;
    }
    return nullptr;
}

// Gives each model-space entity a record of its own. The comparison with the references pairs
// records and entities by their place within a layer, and a skipped or grouped entity would shift
// every later pair of that layer.
domainBim::ImportOptions everyEntity()
{
    domainBim::ImportOptions options;
    options.importHiddenLayers = true;
    options.groupObjects = false;
    return options;
}

// A hash has no fixed order, so the keys are sorted to make equal counts read the same, for
// instance "Doors=2, Walls=5".
QString countsText(const QHash<QString, int>& counts)
{
    QStringList keys = counts.keys();
    keys.sort();
    QStringList parts;
    for (const QString& key : qAsConst(keys))
        parts << key + QLatin1Char('=') + QString::number(counts.value(key));
    return parts.join(QStringLiteral(", "));
}

// The model, one line per element (sorted): identifier, kind, name, parent, counts, box, the
// sum of its vertices and every property with its value.
QStringList modelSummary(const DrawingImport& run)
{
    QStringList lines;
    model::Repository* repository = run.repository();
    // The order in which the repository returns its objects does not matter, because the finished
    // lines are sorted. A change in order alone is therefore invisible here; orderedSummary covers
    // that.
    for (model::Element* element : repository->getObjects()) {
        const model::IContainer* parent = element->getParent();
        // A parent that is not an element, or no parent at all, leaves the place after "in" empty.
        const auto* parentElement = dynamic_cast<const model::Element*>(parent);
        QString line = element->getID() + QLatin1Char(' ')
            + QString::fromLatin1(typeid(*element).name()) + QLatin1Char(' ') + element->getName()
            + QStringLiteral(" in ") + (parentElement ? parentElement->getID() : QString());
        if (auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(element)) {
            // The sum reveals a moved vertex even when the bounding box and the counts stay the
            // same. It does not depend on which vertex belongs to which line or triangle.
            geometry3D::Point sum;
            for (int i = 0; i < geometric->getVertexCount(); ++i)
                sum = sum + *geometric->getVertex(i);
            // Seventeen significant digits are enough to tell any two different doubles apart, so
            // the text comparison of the sums is exact.
            line += QStringLiteral(" v%1 l%2 t%3 ")
                        .arg(geometric->getVertexCount())
                        .arg(geometric->getLineCount())
                        .arg(geometric->getTriangleCount())
                + dxfTest::boxText(geometric->getBoundingBox())
                + QStringLiteral(" %1 %2 %3")
                      .arg(sum.x, 0, 'g', 17)
                      .arg(sum.y, 0, 'g', 17)
                      .arg(sum.z, 0, 'g', 17);
        }
        QVector<model::IProperty*> values;
        repository->getProperties(element->getID(), values);
        QStringList properties;
        for (const model::IProperty* property : qAsConst(values))
            properties << property->getPropertyTypeKey().getName() + QLatin1Char('=')
                    + property->toString();
        // Sorted because the order in which an element's properties are returned is not part of
        // what is compared.
        properties.sort();
        lines << line + QLatin1Char(' ') + properties.join(QLatin1Char(','));
    }
    // The root's identifier is new in every model.
    lines.replaceInStrings(run.factory->model->getRoot()->getID(), QStringLiteral("root"));
    // Sorting has to follow the replacement: a line that starts with the root's identifier would
    // otherwise land in a different place in each run, and lines compared by index would no longer
    // match.
    lines.sort();
    return lines;
}

// What the model and the records show in their order: the elements of every container in
// the order of its children, the materials, the layers and blocks with every record.
QStringList orderedSummary(const DrawingImport& run)
{
    QStringList lines;
    // Walks the containers with a stack instead of recursion. The container pushed last is visited
    // first, so the lines do not follow the reading order of the tree, but two models with the
    // same children in the same order give the same lines.
    std::vector<const model::IContainer*> open {run.factory->model->getRoot()};
    while (!open.empty()) {
        const model::IContainer* container = open.back();
        open.pop_back();
        QStringList children;
        for (model::IContainerObject* child : container->getChildren()) {
            if (auto* element = dynamic_cast<model::Element*>(child))
                children << element->getID();
            // Asked independently of the check above, because a child can be both: it is then
            // listed here as an element and later gets a line of its own for its children.
            if (auto* inner = dynamic_cast<const model::IContainer*>(child))
                open.push_back(inner);
        }
        // A container without element children still adds an empty line, so an extra or missing
        // empty container shifts the lines and is noticed.
        lines << children.join(QLatin1Char(' '));
    }
    for (const domainGeometry3D::Material* material : run.factory->model->getMaterials()) {
        const basic::Color4& colour = material->getDiffuse();
        lines << QStringLiteral("material %1 %2 %3 %4 %5 %6")
                     .arg(material->getID(), material->getName())
                     .arg(double(colour.r))
                     .arg(double(colour.g))
                     .arg(double(colour.b))
                     .arg(double(material->getTransparency()));
    }
    // A layer may have no material, as hidden layers do when they are not imported; the dash keeps
    // its line comparable.
    const auto materialId = [](const domainGeometry3D::Material* material) {
        return material ? material->getID() : QStringLiteral("-");
    };
    for (const datamodelDWG::Layer* layer : run.factory->layerList())
        lines << QStringLiteral("layer %1 %2 %3 %4")
                     .arg(layer->handle, layer->name)
                     .arg(layer->colorIndex)
                     .arg(materialId(layer->material));
    // Blocks and their records stay in the order of the factory's lists. The model-space records
    // appear here only if the run kept them.
    for (const datamodelDWG::Block* block : run.factory->blockList()) {
        lines << QStringLiteral("block %1 %2 %3 %4 ")
                     .arg(block->handle, block->name)
                     .arg(block->colorIndex)
                     .arg(materialId(block->material))
                + dxfTest::boxText(block->extents);
        for (const datamodelDWG::Entity* record : block->entities) {
            QStringList properties;
            for (const datamodelDWG::RecordProperties::Entry& entry : record->properties)
                properties << entry.name + QLatin1Char('=') + entry.value.toString();
            // Only the order of a record's properties is evened out; the order of the records
            // themselves is part of the comparison.
            properties.sort();
            lines << QStringLiteral("record %1 %2 %3 %4 %5 %6 %7 %8 ")
                         .arg(record->getType())
                         .arg(record->handle, record->id, record->className, record->layerHandle,
                             record->ownerBlockHandle)
                         .arg(record->colorIndex)
                         .arg(materialId(record->material))
                    + (record->hasBoundingBox ? dxfTest::boxText(record->boundingBox)
                                              : QStringLiteral("no box"))
                    + QLatin1Char(' ') + properties.join(QLatin1Char(','));
        }
    }
    return lines;
}

// Everything in which the import differs from the reference: the entities per layer, the
// number of model-space entities and, for each record and the reference entity of its layer
// at the same place in the layer's order, the record's bounds and its element's box.
// The count of model-space entities is told apart in the note: a drawing whose multi-line
// texts have columns holds an entity per column, which GDAL counts and ezdxf joins into one.
QStringList differences(
    const DrawingImport& run, const dxfTest::Reference& reference, QString* countNote = nullptr)
{
    QStringList problems;
    datamodelDWG::Block* space = run.factory->modelSpaceBlock;
    // A record whose layer is not found is filed under the empty name, so it turns up in the
    // counts instead of being dropped.
    const auto layerOf = [&](const Entity* record) {
        const datamodelDWG::Layer* layer = run.factory->findLayer(record->layerHandle);
        return layer ? layer->name : QString();
    };
    // For each layer, the indices of its reference entities in their original order. Pairing
    // within a layer keeps a surplus or lacking entity from disturbing the pairs of other layers.
    QHash<QString, QList<int>> expectedByLayer;
    for (int i = 0; i < reference.entities.size(); ++i)
        expectedByLayer[reference.entities[i].layer].append(i);
    QHash<QString, int> counts;
    QHash<QString, int> seen;
    const domainBim::ImportOptions& options = run.factory->options;
    const double scale = options.scale;
    for (const Entity* record : qAsConst(space->entities)) {
        const QString layer = layerOf(record);
        // The number of records met earlier on this layer. The third record of a layer has place 2
        // and is compared with the third index listed for that layer.
        const int place = seen[layer]++;
        const QList<int> candidates = expectedByLayer.value(layer);
        // -1 marks a record beyond the last reference entity of its layer. It is counted but has
        // nothing to be compared with.
        const int index = place < candidates.size() ? candidates.at(place) : -1;
        // The expected layer totals are GDAL's, so a record paired with an entity that GDAL does
        // not read is left out of the count. A record without a partner is counted and so makes
        // the totals differ.
        if (index < 0 || reference.entities[index].readByGdal)
            ++counts[layer];
        if (index < 0)
            continue;
        const dxfTest::ReferenceEntity& expected = reference.entities[index];
        // Such a record has been counted above; only the comparison of boxes is skipped.
        if (!expected.hasBox || record->ignored)
            continue;
        // The boxes of curved entities agree less closely than those of straight ones, so they get
        // a hundred times the tolerance.
        const double tolerance = expected.curved ? 1e-4 : 1e-6;
        if (!record->hasBoundingBox) {
            problems << record->handle + QStringLiteral(" has no bounds");
            continue;
        }
        // This compares in drawing units, before offset and scale. When it fails, the element is
        // not looked at, so a record is reported at most once.
        if (!dxfTest::sameBox(record->boundingBox, expected.box, tolerance)) {
            problems << record->handle + QStringLiteral(" bounds ")
                    + dxfTest::boxText(record->boundingBox) + QStringLiteral(", reference ")
                    + dxfTest::boxText(expected.box);
            continue;
        }
        // References and composites become containers with parts of their own, not one element
        // whose box could be compared; the check of the record's box has to do for them.
        if (record->getType() == datamodelDWG::KindBlockRef
            || record->getType() == datamodelDWG::KindComposite)
            continue;
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(run.object(record->id));
        if (!element) {
            problems << record->id + QStringLiteral(" has no element");
            continue;
        }
        // Same transformation as the import: the offset is in drawing units, so it is subtracted
        // before scaling. With offset 349000 and scale 1, x = 349000 becomes 0; with no offset and
        // scale 0.001, x = 1000 becomes 1.
        const geometry3D::Point low = (expected.box.minPoint() - options.offset) * scale;
        const geometry3D::Point high
            = (geometry3D::Point(expected.box.maxX, expected.box.maxY, expected.box.maxZ)
                  - options.offset)
            * scale;
        const geometry3D::BoundingBox inMetres(low, high);
        const geometry3D::BoundingBox& box = element->getBoundingBox();
        // Line records of anything but a plain LINE may be chords of a curve. Their vertices need
        // not hit the curve's extreme points, so the element's box can be a little smaller than
        // the exact one and is only required to lie within it.
        const bool sampled = record->getType() == datamodelDWG::KindLines
            && expected.type != QLatin1String("LINE");
        // The lines of a hatch's pattern lie inside its boundary, not always near it.
        const double near = expected.type == QLatin1String("HATCH") ? 1.0 : 0.01;
        const bool fits = sampled ? dxfTest::boxWithin(box, inMetres, tolerance, near)
                                  : dxfTest::sameBox(box, inMetres, tolerance);
        if (!fits)
            problems << record->handle + QStringLiteral(" element ") + dxfTest::boxText(box)
                    + QStringLiteral(", reference ") + dxfTest::boxText(inMetres);
    }
    // A reference entity that no record reached is not reported by itself; it can show only in
    // these totals or in the note below.
    if (counts != reference.layers)
        problems << QStringLiteral("entities per layer: %1, reference %2")
                        .arg(countsText(counts), countsText(reference.layers));
    // The note is written only when the numbers differ, and it is not added to the problems.
    // Callers pass an empty string and can tell from it whether there was something to say.
    if (countNote && space->entities.size() != reference.entities.size())
        *countNote = QStringLiteral("model-space entities: %1, reference %2")
                         .arg(space->entities.size())
                         .arg(reference.entities.size());
    return problems;
}

} // namespace

// A drawing imported end to end: records, containers, elements, units and transformation.
class TestDrawingImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A radius, a scale or a point that puts an element beyond any real site, or that is no
    // number, leaves the element out with a warning; the drawing's other elements stay.
    void elementsBeyondAnySiteAreLeftOut_data()
    {
        // Each row places one unusable entity in front of an ordinary line. The coordinates fail
        // in different ways: through a radius, through the scale of a reference, directly, and by
        // not being a number.
        QTest::addColumn<QByteArray>("blocks");
        QTest::addColumn<QByteArray>("far");
        QTest::newRow("circle of radius 1e308")
            << QByteArray() << QByteArray("0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1e308\n");
        // The block's own line is harmless; only the scale factors in groups 41, 42 and 43 carry
        // it out of range. The check therefore has to apply to the placed geometry, not to the
        // coordinates as read.
        QTest::newRow("insert scaled 1e300") << dxfTest::dxfBlock("B", dxfTest::dxfLine())
                                             << dxfTest::dxfInsert("B", "41\n1e300\n42\n1e300\n43\n1e300\n");
        QTest::newRow("line to 2e10") << QByteArray() << dxfTest::dxfLine("2e10");
        QTest::newRow("line to nan") << QByteArray() << dxfTest::dxfLine("nan");
    }
    void elementsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(QByteArray, far);
        testSupport::TempFolder folder;
        DrawingImport run;
        dxfTest::runImport(run,
            folder.writeFile(QStringLiteral("far.dxf"),
                dxfTest::shortDxf(blocks, far + dxfTest::dxfLine("5", "Near"))));
        // Leaving an element out is not a failure: the import still ends with status 1 and reports
        // the loss as a message.
        QCOMPARE(run.status, 1);
        int kept = 0;
        for (model::Element* object : run.repository()->getObjects()) {
            auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
            // The element is tested in the loop condition, so objects without geometry are passed
            // over. A coordinate that is no number must not slip through here either.
            for (int i = 0; element && i < element->getVertexCount(); ++i)
                QVERIFY(geometry3D::withinSite(*element->getVertex(i)));
            // Only elements that have vertices count, so containers do not add to the number. The
            // one left is the ordinary line that follows the unusable entity.
            kept += element && element->getVertexCount() > 0 ? 1 : 0;
        }
        QCOMPARE(kept, 1);
        QVERIFY2(!run.progress.messages
                      .filter(QStringLiteral("object(s) with coordinates beyond any real site"))
                      .isEmpty(),
            qPrintable(run.progress.messages.join('\n')));
    }

    // One row per drawing. Three more tests take their rows from here, so a drawing added to
    // either list of names is run by all four and needs a stored reference for matchesReferences.
    void matchesReferences_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : dxfTest::fixtureNames() + dxfTest::sampleNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Every drawing imports; its records per layer are GDAL's counts, each record's bounds
    // ezdxf's box and each element's box that box in model units, or inside it for the
    // elements sampled from curves.
    void matchesReferences()
    {
        QFETCH(QString, name);
        const dxfTest::Reference reference = dxfTest::loadReference(name);
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::drawingPath(name), everyEntity());
        QCOMPARE(run.status, 1);
        // A drawing can be imported with status 1 and still report errors, so both are checked,
        // and the errors are printed when the test fails.
        QVERIFY2(run.progress.errors.isEmpty(), qPrintable(run.progress.errors.join('\n')));
        QVERIFY(run.factory->modelSpaceBlock);
        QString countNote;
        const QStringList problems = differences(run, reference, &countNote);
        // A different total alone does not fail the test, because columns of multi-line text are
        // counted differently; it is only printed.
        if (!countNote.isEmpty())
            qInfo("%s", qPrintable(countNote));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Qt Test finds the rows of a test by this name, so the shared list needs a forwarding slot
    // for each test that uses it.
    void everyElementIsDrawable_data() { matchesReferences_data(); }

    // The import finishes the surfaces and makes the texts' meshes away from the order of its
    // elements: once it is done, no surface, text or set of lines still holds its render data.
    void everyElementIsDrawable()
    {
        QFETCH(QString, name);
        DrawingImport run;
        dxfTest::runImport(run, dxfTest::drawingPath(name), everyEntity());
        QCOMPARE(run.status, 1);
        for (model::Element* object : run.factory->model->getRepository()->getObjects()) {
            // Stays false for objects of other kinds, which pass without being asked. The check
            // goes over the whole repository, so it also covers elements that have no record of
            // their own in the model space.
            bool held = false;
            if (const auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object))
                held = surface->renderDataHeld();
            else if (const auto* text = dynamic_cast<domainGeometry3D::ObjectText*>(object))
                held = text->renderDataHeld();
            else if (const auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(object))
                held = lines->renderDataHeld();
            QVERIFY2(!held, qPrintable(object->getID()));
        }
    }

    void releasedRecordsGiveTheSameModel_data() { matchesReferences_data(); }

    // The records of the model space are released as their elements are made, those of the
    // block definitions kept for the references: the model is the one made while keeping
    // every record.
    void releasedRecordsGiveTheSameModel()
    {
        QFETCH(QString, name);
        DrawingImport kept;
        // This run is the yardstick. Its summary is plain text and the block records are counted
        // into an integer, so both outlive the model deleted below.
        kept.keepRecords = true;
        dxfTest::runImport(kept, dxfTest::drawingPath(name), everyEntity());
        QCOMPARE(kept.status, 1);
        const QStringList expected = modelSummary(kept);
        int blockRecords = 0;
        for (const datamodelDWG::Block* block : kept.factory->blockList()) {
            // The model space is left out because its records are meant to differ between the
            // runs; those of the other blocks have to be as many in both.
            if (block != kept.factory->modelSpaceBlock)
                blockRecords += block->entities.size();
        }
        // Shows that this run really kept its records; otherwise the empty list expected from the
        // second run would prove nothing about releasing.
        QVERIFY(!kept.factory->modelSpaceBlock->entities.isEmpty());
        // The first model and the shared singletons have to go before the second import. Both runs
        // give their elements the same identifiers, and state left over from the first could
        // change the second.
        kept.factory->deleteModel();
        testSupport::resetSingletons();

        DrawingImport released;
        dxfTest::runImport(released, dxfTest::drawingPath(name), everyEntity());
        QCOMPARE(released.status, 1);
        QVERIFY(released.factory->modelSpaceBlock->entities.isEmpty());
        int blockRecordsAfter = 0;
        for (const datamodelDWG::Block* block : released.factory->blockList()) {
            if (block != released.factory->modelSpaceBlock)
                blockRecordsAfter += block->entities.size();
        }
        QCOMPARE(blockRecordsAfter, blockRecords);
        const QStringList actual = modelSummary(released);
        // Comparing the sizes first keeps the loop within both lists, as a failed QCOMPARE leaves
        // the test. Going line by line then names the first element that differs instead of only
        // saying that the lists are unequal.
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i)
            QCOMPARE(actual.at(i), expected.at(i));
    }

    void streamedModelSpaceGivesTheSameModel_data() { matchesReferences_data(); }

    // The model space's entities made into records while the drawing is read give the model
    // and the records of the drawing read whole first.
    void streamedModelSpaceGivesTheSameModel()
    {
        QFETCH(QString, name);
        DrawingImport whole;
        // Both runs keep their records, because orderedSummary lists those of the model space as
        // well. Streaming is then the only setting in which the two imports differ.
        whole.keepRecords = true;
        whole.streamModelSpace = false;
        dxfTest::runImport(whole, dxfTest::drawingPath(name), everyEntity());
        QCOMPARE(whole.status, 1);
        // The first summary is sorted and would miss a change of order. The second adds the order
        // of children, materials, layers, blocks and records, which reading and building at the
        // same time could disturb.
        const QStringList expected = modelSummary(whole) + orderedSummary(whole);
        // The text has been taken, so the model can go. The singletons are reset here too, since
        // init and cleanup run only around the whole test and not between its two imports.
        whole.factory->deleteModel();
        testSupport::resetSingletons();

        DrawingImport streamed;
        streamed.keepRecords = true;
        dxfTest::runImport(streamed, dxfTest::drawingPath(name), everyEntity());
        QCOMPARE(streamed.status, 1);
        const QStringList actual = modelSummary(streamed) + orderedSummary(streamed);
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i)
            QCOMPARE(actual.at(i), expected.at(i));
    }

    // When the counts differ, the records still meet the reference's entities of their
    // layer in order, and every box that differs is told along with the counts.
    void referenceComparisonTellsBoxesAndCounts()
    {
        // Tests the helper differences itself: a comparison that missed faults would let the tests
        // against the references pass without meaning anything.
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(
            run, dxfTest::fixturePath(QStringLiteral("entities_r2018.dxf")), everyEntity());
        QCOMPARE(run.status, 1);
        dxfTest::Reference reference = dxfTest::loadReference(QStringLiteral("entities_r2018.dxf"));
        // The untouched reference has to give no difference, so that everything reported below
        // comes from the two changes made to it.
        QVERIFY(differences(run, reference).isEmpty());
        // The record that belonged to this entity now finds no partner but is still counted. If
        // its layer had five entities, the record counts 5 and the reference, lowered by one, says
        // 4.
        const dxfTest::ReferenceEntity last = reference.entities.takeLast();
        reference.layers[last.layer] -= 1;
        // Without a box the first entity would be skipped in the comparison, and the change to its
        // box would go unnoticed.
        QVERIFY(reference.entities.at(0).hasBox);
        reference.entities[0].box.maxX += 100.0;
        QString countNote;
        const QStringList problems = differences(run, reference, &countNote);
        const QString first = run.factory->modelSpaceBlock->entities.at(0)->handle;
        // Messages about a record start with its handle and a space, and the pattern is anchored
        // so that a longer handle does not match. Exactly one is expected, because a wrong record
        // box ends the comparison before the element is looked at.
        QVERIFY2(problems.filter(QRegularExpression(QStringLiteral("^%1 ").arg(first))).size() == 1,
            qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(problems.filter(QStringLiteral("entities per layer")).size(), 1);
        // The reference has lost one entity while the drawing kept all of its own, hence the one
        // added to the first number.
        QCOMPARE(countNote,
            QStringLiteral("model-space entities: %1, reference %2")
                .arg(reference.entities.size() + 1)
                .arg(reference.entities.size()));
    }

    // An entity's record, and so its element, holds its identifier in no more room than the
    // text takes.
    void recordIdentifiersTakeNoMoreRoomThanTheirText()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("entities_r2018.dxf")));
        QCOMPARE(run.status, 1);
        const QList<datamodelDWG::Entity*>& records = run.factory->modelSpaceBlock->entities;
        // Keeps the loop below from passing on an empty or nearly empty list.
        QVERIFY(records.size() > 10);
        for (const datamodelDWG::Entity* record : records) {
            QVERIFY2(record->id.startsWith(QStringLiteral("entities_r2018.dxf::")),
                qPrintable(record->id));
            // A string put together piece by piece can keep spare room for more text. Equal
            // capacity and size show that none is left, which counts in drawings with very many
            // entities.
            QCOMPARE(record->id.capacity(), record->id.size());
        }
    }

    void buildsTheObjectHierarchy()
    {
        // Runs with the default options, so hidden layers stay out, as the ImportHiddenLayers
        // property below confirms. No records are kept, because only the containers are examined.
        DrawingImport run;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("entities_r2018.dxf")));
        QCOMPARE(run.status, 1);
        GeometricContainer* space = run.factory->modelSpaceContainer;
        QVERIFY(space);
        QCOMPARE(space->getName(), QStringLiteral("*Model_Space"));
        QCOMPARE(space->getParent(), run.factory->model->getRoot());
        // The tree runs from the root to the model space, then to one container per group of
        // kinds, and then to one per layer. The order of the groups is part of the check.
        QCOMPARE(childNames(space),
            QStringList(
                {QStringLiteral("Lines, Circles, Arcs, ..."), QStringLiteral("Solids, Blocks"),
                    QStringLiteral("Text"), QStringLiteral("Generic")}));
        const QString spaceId = space->getID();
        QVERIFY(spaceId.startsWith(QStringLiteral("entities_r2018.dxf::")));
        QCOMPARE(run.value(spaceId, QStringLiteral("ImportFileName"), model::DataTypeString),
            QVariant(QStringLiteral("entities_r2018.dxf")));
        QCOMPARE(
            run.value(spaceId, QStringLiteral("ImportDX"), model::DataTypeDouble).toDouble(), 0.0);
        QCOMPARE(run.value(spaceId, QStringLiteral("ImportHiddenLayers"), model::DataTypeBoolean),
            QVariant(false));
        GeometricContainer* lines = childNamed(space, QStringLiteral("Lines, Circles, Arcs, ..."));
        // Container identifiers are built from the parent's: "-Lines" is added for the group, then
        // a dash and the layer's handle for the layer. Renaming a layer in the drawing therefore
        // leaves the identifier as it was.
        QCOMPARE(lines->getID(), spaceId + QStringLiteral("-Lines"));
        QStringList layerNames = childNames(lines);
        // Sorted here, so the order of the line layers is left open; the layers of the solids
        // below are compared in their order.
        layerNames.sort();
        QCOMPARE(layerNames, QStringList({QStringLiteral("Doors"), QStringLiteral("Walls")}));
        GeometricContainer* walls = childNamed(lines, QStringLiteral("Walls"));
        const datamodelDWG::Layer* wallsLayer = nullptr;
        // The identifier holds the layer's handle and not its name, so the layer is looked up by
        // name to get it.
        for (const datamodelDWG::Layer* layer : run.factory->layerList()) {
            if (layer->name == QLatin1String("Walls"))
                wallsLayer = layer;
        }
        QCOMPARE(walls->getID(), lines->getID() + QLatin1Char('-') + wallsLayer->handle);
        QCOMPARE(run.value(walls->getID(), QStringLiteral("AcLayer"), model::DataTypeString),
            QVariant(QStringLiteral("Walls")));
        // The cylinder and the face are solids, the polyline lines; the point is generic;
        // the text is a text of its layer.
        GeometricContainer* solids = childNamed(space, QStringLiteral("Solids, Blocks"));
        QCOMPARE(childNames(solids), QStringList({QStringLiteral("Walls"), QStringLiteral("0")}));
        GeometricContainer* generic = childNamed(space, QStringLiteral("Generic"));
        QCOMPARE(generic->getChildren().size(), 1);
        QCOMPARE(childNames(childNamed(space, QStringLiteral("Text"))),
            QStringList({QStringLiteral("Walls")}));
    }

    void objectsCarryTheirDrawingProperties()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(
            run, dxfTest::fixturePath(QStringLiteral("entities_r2018.dxf")), everyEntity());
        QCOMPARE(run.status, 1);
        // The fixed positions used below are the places of the entities in the fixture. They hold
        // because hidden layers are imported and nothing is grouped; an entity inserted early in
        // the file would shift them.
        const QList<Entity*> records = run.factory->modelSpaceBlock->entities;
        const Entity* line = records.at(0);
        QCOMPARE(line->className, QStringLiteral("AcDbLine"));
        const QString id = line->id;
        // Properties are read by identifier, name and data type together, so a property stored
        // with another type would not be found.
        QCOMPARE(run.value(id, QStringLiteral("AcHandle"), model::DataTypeString),
            QVariant(line->handle));
        QCOMPARE(run.value(id, QStringLiteral("AcType"), model::DataTypeString),
            QVariant(QStringLiteral("AcDbLine")));
        QCOMPARE(run.value(id, QStringLiteral("AcBlockHandle"), model::DataTypeString),
            QVariant(run.factory->modelSpaceBlock->handle));
        QCOMPARE(
            run.value(id, QStringLiteral("AcIsPlanar"), model::DataTypeBoolean), QVariant(true));
        QCOMPARE(run.value(id, QStringLiteral("AcLayerVisibility"), model::DataTypeBoolean),
            QVariant(true));
        QCOMPARE(run.value(id, QStringLiteral("AcLayerFrozen"), model::DataTypeBoolean),
            QVariant(false));
        // The layer container carries the layer, the object not again.
        QVERIFY(
            !run.repository()->getProperty(id, QStringLiteral("AcLayer"), model::DataTypeString));
        // A handle belongs to one object alone, so parts beneath it must not take it over, while
        // the class name may be passed down.
        QVERIFY(
            !model::PropertyType::lookupByName(QStringLiteral("AcHandle"), model::DataTypeString)
                 ->isInheritable());
        QVERIFY(model::PropertyType::lookupByName(QStringLiteral("AcType"), model::DataTypeString)
                    ->isInheritable());
        // A 3D face of four corners: a surface of two triangles.
        const Entity* face = records.at(12);
        QCOMPARE(face->className, QStringLiteral("AcDbFace"));
        QCOMPARE(run.value(face->id, QStringLiteral("AcType"), model::DataTypeString),
            QVariant(QStringLiteral("AcDbFace")));
        auto* faceSurface = dynamic_cast<domainGeometry3D::Surface*>(run.object(face->id));
        QVERIFY(faceSurface);
        QCOMPARE(faceSurface->getTriangleCount(), 2);
        // Circles: radius and centre in metres; the cylinder its thickness besides.
        const Entity* cylinder = records.at(6);
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(cylinder->getType(), int(datamodelDWG::KindSolid));
        // The thickness makes a wall out of the circle, which is why this record is a solid and
        // its element a surface instead of lines.
        QCOMPARE(run.value(cylinder->id, QStringLiteral("AcThickness"), model::DataTypeDouble),
            QVariant(3.0));
        auto* wall = dynamic_cast<domainGeometry3D::Surface*>(run.object(cylinder->id));
        QVERIFY(wall);
        QCOMPARE(wall->getTriangleCount(), 32);
        // Colours: by layer takes the layer's material, an own colour its own, a true colour
        // the index's.
        QCOMPARE(line->material, run.factory->findLayer(line->layerHandle)->material);
        QCOMPARE(records.at(1)->material->getID(), QStringLiteral("entities_r2018.dxf::5"));
        auto* lineElement = dynamic_cast<domainGeometry3D::ObjectLines*>(run.object(id));
        // Pointers are compared: element and record have to share one material object, not two
        // that look alike.
        QCOMPARE(lineElement->getMaterial(), line->material);
    }

    void paperSpaceIsLeftOut()
    {
        DrawingImport run;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("paper_space.dxf")));
        QCOMPARE(run.status, 1);
        // The blocks of paper space are not even listed by the factory. The name is compared
        // without regard to case, so another spelling would be caught too.
        for (const datamodelDWG::Block* block : run.factory->blockList())
            QVERIFY(!block->name.startsWith(QLatin1String("*Paper"), Qt::CaseInsensitive));
        int elements = 0;
        for (model::Element* object : run.repository()->getObjects()) {
            // Containers without geometry are not counted, so the number is that of the entities'
            // own elements.
            if (dynamic_cast<domainGeometry3D::GeometricElement*>(object))
                ++elements;
        }
        QCOMPARE(elements, 2);
    }

    void hiddenLayers_data()
    {
        QTest::addColumn<bool>("importHidden");
        QTest::addColumn<int>("records");
        // The fixture holds three entities, two of them on layers that are hidden.
        QTest::newRow("left out") << false << 1;
        QTest::newRow("imported") << true << 3;
    }

    // Entities on layers switched off or frozen are skipped unless asked for; with the option
    // their layers get materials and their objects the layer's state.
    void hiddenLayers()
    {
        QFETCH(bool, importHidden);
        QFETCH(int, records);
        domainBim::ImportOptions options;
        options.importHiddenLayers = importHidden;
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("hidden_layers.dxf")), options);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.factory->modelSpaceBlock->entities.size(), records);
        // Without the option a layer has a material exactly when it is neither off nor frozen.
        // With the option every layer has one.
        for (const datamodelDWG::Layer* layer : run.factory->layerList())
            QCOMPARE(layer->material != nullptr, importHidden || (!layer->off && !layer->frozen));
        // The rest looks at entities on hidden layers, which exist only when they were asked for.
        if (!importHidden)
            return;
        for (const Entity* record : run.factory->modelSpaceBlock->entities) {
            const datamodelDWG::Layer* layer = run.factory->findLayer(record->layerHandle);
            QCOMPARE(record->properties.value(QStringLiteral("AcLayerFrozen")).value,
                QVariant(layer->frozen));
            // Visibility reflects only the off switch. A layer that is frozen but not off is
            // therefore reported as visible and frozen at once.
            QCOMPARE(record->properties.value(QStringLiteral("AcLayerVisibility")).value,
                QVariant(!layer->off));
        }
    }

    // Units follow the header: millimetres become metres with scale 0.001.
    void unitsFollowTheDrawing()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("units_mm.dxf")));
        QCOMPARE(run.status, 1);
        // The import writes the unit and scale it found into the factory's own options, so they
        // are read from there and not from anything passed in.
        QCOMPARE(run.factory->options.unit, QStringLiteral("mm"));
        QCOMPARE(run.factory->options.scale, 0.001);
        // Inches and metric drawings word the unit differently; either wording is accepted, since
        // only the unit matters here.
        QVERIFY(run.progress.messages.contains(QStringLiteral("Unit: millimeters (english)"))
            || run.progress.messages.contains(QStringLiteral("Unit: millimeters (metric)")));
        const Entity* line = run.factory->modelSpaceBlock->entities.at(0);
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(run.object(line->id));
        // The element is in metres: an end at x = 1000 in the drawing comes out as 1000 * 0.001 =
        // 1.
        QCOMPARE(element->getBoundingBox().maxX, 1.0);
        const Entity* circle = run.factory->modelSpaceBlock->entities.at(1);
        // The property on the record is converted as well: 500 in the drawing becomes 0.5.
        QCOMPARE(circle->properties.value(QStringLiteral("AcRadius")).value.toDouble(), 0.5);
    }

    // Millimetres at map coordinates are metres; the drawing is moved near the origin.
    void mapCoordinates()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("map_mm.dxf")));
        QCOMPARE(run.status, 1);
        QCOMPARE(run.factory->options.unit, QStringLiteral("m"));
        QCOMPARE(run.factory->options.scale, 1.0);
        // The offset is what gets subtracted from the coordinates, in drawing units.
        QCOMPARE(run.factory->options.offset, geometry3D::Point(349000, 5799000, 0));
        // The message tells the movement and so has the opposite sign of the offset. Six
        // significant digits are printed, which turns -5799000 into -5.799e+06.
        QVERIFY(run.progress.messages.contains(
            QStringLiteral("Automatic translation dx=-349000, dy=-5.799e+06 applied.")));
        const QString spaceId = run.factory->modelSpaceContainer->getID();
        QCOMPARE(run.value(spaceId, QStringLiteral("ImportDX"), model::DataTypeDouble).toDouble(),
            349000.0);
        const Entity* line = run.factory->modelSpaceBlock->entities.at(0);
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(run.object(line->id));
        const geometry3D::BoundingBox& box = element->getBoundingBox();
        // The line starts at the offset itself: (349000 - 349000) * 1 = 0. Its upper end lies at y
        // = 5800000 in the drawing, which gives 1000.
        QCOMPARE(box.minX, 0.0);
        QCOMPARE(box.maxY, 1000.0);
    }

    // A unit the user chose stays; the drawing is not moved when the user moved it.
    void chosenUnitAndOffsetStay()
    {
        // Uses the drawing that mapCoordinates imports with default options, where the unit turns
        // into metres and the drawing is moved. Here the unit and an offset other than zero are
        // given, and both have to come through unchanged.
        domainBim::ImportOptions options;
        options.unit = QStringLiteral("mm");
        options.scale = 0.001;
        options.offset = geometry3D::Point(1, 0, 0);
        DrawingImport run;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("map_mm.dxf")), options);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.factory->options.unit, QStringLiteral("mm"));
        QCOMPARE(run.factory->options.offset, geometry3D::Point(1, 0, 0));
    }

    void metaData()
    {
        DrawingImport run;
        const QString path = dxfTest::fixturePath(QStringLiteral("units_mm.dxf"));
        // Set on the factory before the import, which takes the name over into the model's
        // metadata. The reader is called directly here instead of through runImport.
        run.factory->options.importedBy = QStringLiteral("tester");
        datamodelDWG::DataDWG reader;
        reader.importFile(run.factory.get(), path, run.status, &run.progress);
        QCOMPARE(run.status, 1);
        const model::MetaData& meta = run.factory->model->getMetaData();
        // The format is given as "dwg" although the file is a DXF: both kinds go through the same
        // reader and are named alike.
        QCOMPARE(meta.getSourceFormat(), QStringLiteral("dwg"));
        QCOMPARE(meta.getExportFormatVersion(), QStringLiteral("DWG Version 29"));
        QCOMPARE(meta.getSourceModelID(), QStringLiteral("DWG Model [units_mm.dxf]"));
        QCOMPARE(meta.getImportedBy(), QStringLiteral("tester"));
        // The root bears the bare file name, without the folder it was read from.
        QCOMPARE(run.factory->model->getRoot()->getName(), QStringLiteral("units_mm.dxf"));
        QVERIFY(run.progress.messages.contains(QStringLiteral("DWG import: ok.")));
    }

    // A dimension is a composite of its picture's pieces, each named after the dimension.
    void dimensionsAreComposites()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(
            run, dxfTest::fixturePath(QStringLiteral("dimensions.dxf")), everyEntity());
        QCOMPARE(run.status, 1);
        // The cast yields null for a record of any other kind, so the check that follows also
        // settles the kind.
        auto* linear = dynamic_cast<datamodelDWG::EntityComposite*>(
            run.factory->modelSpaceBlock->entities.at(0));
        QVERIFY(linear);
        const QString h = linear->handle;
        // The strokes of the picture are gathered into a single record of four segments, and the
        // measured value is a text record of its own.
        QCOMPARE(linear->lines.size(), 1);
        QCOMPARE(linear->lines.at(0)->segments.size(), 4);
        QCOMPARE(linear->texts.size(), 1);
        QCOMPARE(linear->texts.at(0)->textItems.at(0).text, QStringLiteral("10"));
        // The parts' objects: one container of the dimension with its line and text.
        auto* container = dynamic_cast<GeometricContainer*>(run.object(linear->id));
        // The container has the identifier of the dimension's record; its pieces add "-line" and
        // "-text" to it, so they can be found without walking the tree.
        QVERIFY(container);
        QVERIFY(dynamic_cast<domainGeometry3D::ObjectLines*>(
            run.object(linear->id + QStringLiteral("-line"))));
        QVERIFY(run.object(linear->id + QStringLiteral("-text")));
        QVERIFY(!h.isEmpty());
    }

    // A reference whose handle, a text the drawing may choose, repeats the identifier a cell of
    // an array is placed under keeps both placements registered, each with its own elements:
    // the later one under the identifier numbered.
    void handleRepeatingAnArrayCellKeepsBothPlacements()
    {
        // The first reference is an array: group 70 asks for two columns and group 44 sets them 10
        // apart. Its cells are placed under 41 and 41-1. The second reference brings the handle
        // 41-1 of its own and so collides with the second cell.
        const QByteArray dxf = dxfTest::shortDxf(dxfTest::dxfBlock("Post", dxfTest::dxfLine("3")),
            dxfTest::dxfInsert("Post", "5\n41\n70\n2\n44\n10\n")
                + dxfTest::dxfInsert("Post", "5\n41-1\n"));
        testSupport::TempFolder folder;
        DrawingImport run;
        dxfTest::runImport(run, folder.writeFile(QStringLiteral("cells.dxf"), dxf));
        QCOMPARE(run.status, 1);
        QMap<QString, QString> placements;
        for (model::Element* object : run.repository()->getObjects()) {
            auto* placement = dynamic_cast<GeometricContainer*>(object);
            if (!placement || placement->getName() != QLatin1String("Post"))
                continue;
            // Looking the placement up by its identifier has to lead back to the same object. If
            // two placements shared an identifier, one of them would fail here.
            QCOMPARE(run.object(placement->getID()), object);
            QStringList ends;
            for (model::IContainerObject* child : placement->getChildren()) {
                auto* line = dynamic_cast<domainGeometry3D::ObjectLines*>(child);
                QVERIFY(line);
                QCOMPARE(run.object(line->getID()), line);
                // The largest x of the line shows which placement it belongs to, because the
                // block's line ends at x = 3 and the second cell is moved by 10.
                double end = 0.0;
                for (int i = 0; i < line->getVertexCount(); ++i)
                    end = qMax(end, line->getVertex(i)->x);
                ends << QString::number(end);
            }
            // Takes what follows the last double colon. The single colon of a numbered identifier
            // does not count, so "cells.dxf::41-1:2" gives "41-1:2".
            const int handle = placement->getID().lastIndexOf(QStringLiteral("::"));
            placements.insert(placement->getID().mid(handle + 2), ends.join(QLatin1Char(',')));
        }
        // The cells end at 3 and 3 + 10 = 13. The later reference is not moved and ends at 3; as
        // 41-1 is taken, it is registered with ":2" added.
        const QMap<QString, QString> expected {
            {QStringLiteral("41"), QStringLiteral("3")},
            {QStringLiteral("41-1"), QStringLiteral("13")},
            {QStringLiteral("41-1:2"), QStringLiteral("3")},
        };
        QCOMPARE(placements, expected);
    }

    // Lines of one layer and colour in a block are one record when grouping is on.
    void groupsLinesOfOneLayerAndColour()
    {
        // No records are kept, yet the block can be examined: only the model space's records are
        // released, while those of block definitions stay for their references.
        DrawingImport run;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("block_twice.dxf")));
        QCOMPARE(run.status, 1);
        const datamodelDWG::Block* window = nullptr;
        for (const datamodelDWG::Block* block : run.factory->blockList()) {
            if (block->name == QLatin1String("Window"))
                window = block;
        }
        QVERIFY(window);
        QCOMPARE(window->entities.size(), 2);
        auto* lines = dynamic_cast<datamodelDWG::EntityLines*>(window->entities.at(0));
        QVERIFY(lines);
        // The first record holds two segments, one for each of the lines that were joined; the
        // block's other record stays apart.
        QCOMPARE(lines->segments.size(), 2);
        QCOMPARE(window->basePoint, geometry3D::Point(1, 0, 0));
    }

    // A DGN v7 file through GDAL's DGN driver: one record per element as GDAL reads it back,
    // with GDAL's box, on the layer of its level; texts with their size.
    void dgnThroughGdal()
    {
        QFile file(testSupport::dataPath(QStringLiteral("formats/dxf/reference/plan_v7.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray elements = QJsonDocument::fromJson(file.readAll())
                                        .object()
                                        .value(QStringLiteral("elements"))
                                        .toArray();
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("plan_v7.dgn")), everyEntity());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.factory->options.unit, QStringLiteral("m"));
        const QList<Entity*> records = run.factory->modelSpaceBlock->entities;
        // Elements and records are paired by index below, so the numbers have to agree first.
        QCOMPARE(records.size(), elements.size());
        for (int i = 0; i < elements.size(); ++i) {
            const QJsonObject element = elements.at(i).toObject();
            const Entity* record = records.at(i);
            QCOMPARE(run.factory->findLayer(record->layerHandle)->name,
                QStringLiteral("Level %1").arg(element.value(QStringLiteral("level")).toInt()));
            // The six numbers are the lowest x, y and z followed by the highest.
            const QJsonArray b = element.value(QStringLiteral("box")).toArray();
            const geometry3D::BoundingBox box(
                geometry3D::Point(b[0].toDouble(), b[1].toDouble(), b[2].toDouble()),
                geometry3D::Point(b[3].toDouble(), b[4].toDouble(), b[5].toDouble()));
            const QString text = element.value(QStringLiteral("text")).toString();
            if (!text.isEmpty()) {
                auto* texts = dynamic_cast<const datamodelDWG::EntityText*>(record);
                QVERIFY(texts);
                QCOMPARE(texts->textItems.at(0).text, text);
                const QString style = element.value(QStringLiteral("style")).toString();
                // GDAL's style string gives the text size in ground units, as in "s:2.5g", which
                // yields 2.5. If the pattern does not match, the captured text is empty and
                // converts to 0, which the next check rejects.
                const double size = QRegularExpression(QStringLiteral("s:([0-9.]+)g"))
                                        .match(style)
                                        .captured(1)
                                        .toDouble();
                QVERIFY(size > 0.0);
                QVERIFY(std::fabs(texts->textItems.at(0).height - size) < 1e-9);
                // For texts only the wording and the size are compared, not the box.
                continue;
            }
            QVERIFY2(record->hasBoundingBox && dxfTest::sameBox(record->boundingBox, box, 1e-9),
                qPrintable(
                    record->handle + QLatin1Char(' ') + dxfTest::boxText(record->boundingBox)));
            auto* element3d
                = dynamic_cast<domainGeometry3D::GeometricElement*>(run.object(record->id));
            QVERIFY(element3d);
            // The element is held against the same box as the record, without any conversion. That
            // works because this drawing is in metres and is not moved.
            QVERIFY(dxfTest::sameBox(element3d->getBoundingBox(), box, 1e-9));
        }
    }

    // DWG and DGN v8 files: a clear message, status -5, no model.
    void drawingsThatThisBuildCannotRead_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("dwg") << QStringLiteral("dwg") << QByteArray("AC1032 rest of a dwg")
                             << QStringLiteral("DWG files cannot be read by this build");
        // The suffix is in upper case on purpose: the kind of file has to be recognised regardless
        // of case.
        QTest::newRow("dgn v8") << QStringLiteral("DGN")
                                << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and the rest")
                                << QStringLiteral("DGN v8 files cannot be read by this build");
        QTest::newRow("damaged dgn") << QStringLiteral("dgn") << QByteArray("dgn")
                                     << QStringLiteral("Model file invalid? Teigha Error Code 6");
        // The text breaks off after a group code, so the value that belongs to it is absent and
        // the file cannot be read to its end.
        QTest::newRow("damaged dxf")
            << QStringLiteral("dxf") << QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n10")
            << QStringLiteral("Model file invalid? Teigha Error Code 9");
    }

    void drawingsThatThisBuildCannotRead()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // The folder and the file in it are deleted when the test function ends, also when a check
        // fails halfway.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("plan.") + suffix);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out buffered data, so the import sees the whole content.
        file.close();
        DrawingImport run;
        dxfTest::runImport(run, path);
        QCOMPARE(run.status, -5);
        // Exactly one error: the user gets the reason once, not followed by others that result
        // from it.
        QCOMPARE(run.progress.errors.size(), 1);
        // Only the beginning is compared, which leaves room for details after it.
        QVERIFY2(run.progress.errors.first().startsWith(message),
            qPrintable(run.progress.errors.first()));
        QVERIFY(!run.factory->model);
    }
};

VELMAR_TEST(TestDrawingImport)

#include "tst_drawingimport.moc"
