#include "drawingimport.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <xqtglData/renderobjects.h>

#include <basicGui/promptservice.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QtTest>

#include <cmath>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes allocated (its allocator interface; GCC ships no
// header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using datamodelDWG::EntityBlockRef;
using domainGeometry3D::GeometricContainer;
using dxfTest::DrawingImport;

namespace {

// The elements below a container, at any depth.
void collectElements(
    const model::IContainer* container, QList<domainGeometry3D::GeometryBaseElement*>& elements)
{
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* element = dynamic_cast<domainGeometry3D::GeometryBaseElement*>(child))
            elements << element;
        if (auto* inner = dynamic_cast<model::IContainer*>(child))
            collectElements(inner, elements);
    }
}

// The containers of the name below a container, at any depth.
void collectContainers(
    const model::IContainer* under, const QString& name, QList<GeometricContainer*>& found)
{
    for (model::IContainerObject* child : under->getChildren()) {
        auto* container = dynamic_cast<GeometricContainer*>(child);
        if (!container)
            continue;
        if (container->getName() == name)
            found << container;
        collectContainers(container, name, found);
    }
}

GeometricContainer* findContainer(const model::IContainer* under, const QString& name)
{
    for (model::IContainerObject* child : under->getChildren()) {
        auto* container = dynamic_cast<GeometricContainer*>(child);
        if (!container)
            continue;
        if (container->getName() == name)
            return container;
        if (GeometricContainer* deeper = findContainer(container, name))
            return deeper;
    }
    return nullptr;
}

// Blocks F0 (a line) to F<levels>, each inserting the one before twice, with the group codes
// of more in each insert: F<levels> places 2^levels lines.
QByteArray fanOfBlocks(int levels, const QByteArray& more = QByteArray())
{
    QByteArray fan = dxfTest::dxfBlock("F0", dxfTest::dxfLine());
    for (int i = 1; i <= levels; ++i) {
        const QByteArray before = "F" + QByteArray::number(i - 1);
        fan += dxfTest::dxfBlock("F" + QByteArray::number(i),
            dxfTest::dxfInsert(before, more) + dxfTest::dxfInsert(before, more));
    }
    return fan;
}

// An attribute of a reference, at its insertion point, with its tag, colour index and layer.
QByteArray dxfAttribute(const QByteArray& tag, const QByteArray& colour, const QByteArray& layer)
{
    return "0\nATTRIB\n8\n" + layer + "\n62\n" + colour
        + "\n10\n0\n20\n0\n30\n0\n40\n0.5\n1\nvalue\n2\n" + tag + "\n70\n0\n";
}

// The identifier's colour index: the materials of colours are named "<model>::<index>".
QString colourOf(const domainGeometry3D::Material* material)
{
    return material ? material->getID().section(QStringLiteral("::"), -1) : QStringLiteral("none");
}

domainBim::ImportOptions withAttributes()
{
    domainBim::ImportOptions options;
    options.importBlockAttributes = true;
    return options;
}

// One reference of the placement table: its insertion point, scale factors, rotation about
// the drawing's z axis in degrees and, for an array, its columns and rows.
struct Placement
{
    geometry3D::Point at;
    geometry3D::Point scale = geometry3D::Point(1, 1, 1);
    double degrees = 0.0;
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0.0;
    double rowSpacing = 0.0;
};

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 17);
}

QByteArray insertOf(const QByteArray& block, const Placement& p)
{
    QByteArray codes = "0\nINSERT\n8\n0\n2\n" + block + "\n10\n" + number(p.at.x) + "\n20\n"
        + number(p.at.y) + "\n30\n" + number(p.at.z) + "\n41\n" + number(p.scale.x) + "\n42\n"
        + number(p.scale.y) + "\n43\n" + number(p.scale.z) + "\n50\n" + number(p.degrees) + "\n";
    if (p.columns > 1 || p.rows > 1)
        codes += "70\n" + QByteArray::number(p.columns) + "\n71\n" + QByteArray::number(p.rows)
            + "\n44\n" + number(p.columnSpacing) + "\n45\n" + number(p.rowSpacing) + "\n";
    return codes;
}

// The placed block B: an open polyline of four points at an elevation, its base point off the
// origin, so that a wrong base, turn, mirror or height shows in every vertex.
const geometry3D::Point blockBase(0.5, 0.25, 0.0);
const QVector<geometry3D::Point> blockPoints
    = {{0, 0, 0.75}, {2, 0, 0.75}, {2, 1, 0.75}, {0.5, 1.5, 0.75}};
// The block N that places B once, by the inner placement of a nested row.
const geometry3D::Point nestBase(1.0, -2.0, 0.0);

QByteArray blockWithBase(
    const QByteArray& name, const geometry3D::Point& base, const QByteArray& entities)
{
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n" + number(base.x) + "\n20\n"
        + number(base.y) + "\n30\n" + number(base.z) + "\n3\n" + name + "\n" + entities
        + "0\nENDBLK\n8\n0\n";
}

QByteArray polylineOfBlock()
{
    QByteArray codes = "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n0\n38\n0.75\n";
    for (const geometry3D::Point& p : blockPoints)
        codes += "10\n" + number(p.x) + "\n20\n" + number(p.y) + "\n";
    return codes;
}

// The point of a block where the reference puts it, worked out by hand: taken from the
// block's base point, scaled, shifted to its cell of the array, turned about z and moved to
// the insertion point.
geometry3D::Point placedByHand(const Placement& p, const geometry3D::Point& base,
    const geometry3D::Point& point, int column, int row)
{
    const double x = (point.x - base.x) * p.scale.x + column * p.columnSpacing;
    const double y = (point.y - base.y) * p.scale.y + row * p.rowSpacing;
    const double z = (point.z - base.z) * p.scale.z;
    const double angle = p.degrees * M_PI / 180.0;
    return geometry3D::Point(p.at.x + std::cos(angle) * x - std::sin(angle) * y,
        p.at.y + std::sin(angle) * x + std::cos(angle) * y, p.at.z + z);
}

// Every copy of B's points that the chain of references (outermost first, the last one
// placing B) makes, cell by cell.
QVector<QVector<geometry3D::Point>> copiesByHand(const QVector<Placement>& chain, int level = 0)
{
    if (level == chain.size())
        return {blockPoints};
    const geometry3D::Point& base = level + 1 == chain.size() ? blockBase : nestBase;
    const Placement& p = chain.at(level);
    QVector<QVector<geometry3D::Point>> copies;
    for (const QVector<geometry3D::Point>& inner : copiesByHand(chain, level + 1)) {
        for (int row = 0; row < p.rows; ++row) {
            for (int column = 0; column < p.columns; ++column) {
                QVector<geometry3D::Point> copy;
                for (const geometry3D::Point& point : inner)
                    copy << placedByHand(p, base, point, column, row);
                copies << copy;
            }
        }
    }
    return copies;
}

// The drawing of the chain: B, N placing B by the chain's inner placement when there is
// one, and in model space the outer placement.
QByteArray drawingOf(const QVector<Placement>& chain, const Placement& far)
{
    QByteArray blocks = blockWithBase("B", blockBase, polylineOfBlock());
    if (chain.size() == 2)
        blocks += blockWithBase("N", nestBase, insertOf("B", chain.at(1)));
    return dxfTest::shortDxf(
        blocks, insertOf(chain.size() == 2 ? "N" : "B", chain.at(0)) + insertOf("B", far));
}

bool near(const geometry3D::Point& a, const geometry3D::Point& b, double tolerance)
{
    return a.distance(b) <= tolerance;
}

// The point of the copy within the tolerance of p (the merge of a set's points may order its
// vertices otherwise); -1 for none.
int pointNear(const QVector<geometry3D::Point>& copy, const geometry3D::Point& p, double tolerance)
{
    for (int i = 0; i < copy.size(); ++i) {
        if (near(copy[i], p, tolerance))
            return i;
    }
    return -1;
}

// Every vertex of the set near a point of the copy, and as many.
bool showsCopy(const domainGeometry3D::ObjectLines& lines, const QVector<geometry3D::Point>& copy,
    double tolerance)
{
    if (lines.getVertexCount() != copy.size())
        return false;
    for (int i = 0; i < copy.size(); ++i) {
        if (pointNear(copy, lines.vertexAt(i), tolerance) < 0)
            return false;
    }
    return true;
}

QString pointText(const geometry3D::Point& p)
{
    return QStringLiteral("(%1 %2 %3)")
        .arg(p.x, 0, 'g', 17)
        .arg(p.y, 0, 'g', 17)
        .arg(p.z, 0, 'g', 17);
}

// The bytes the heap holds now.
qint64 heapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

} // namespace

Q_DECLARE_METATYPE(Placement)

// Block references: their attributes, the expansion of their blocks (nested, placed twice)
// and external references, imported, left as a path or missing.
class TestDrawingBlockReferences : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void attributes()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(
            run, dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")), withAttributes());
        QCOMPARE(run.status, 1);
        const QList<datamodelDWG::Entity*>& records = run.factory->modelSpaceBlock->entities;
        auto* first = dynamic_cast<EntityBlockRef*>(records.at(0));
        auto* second = dynamic_cast<EntityBlockRef*>(records.at(1));
        QVERIFY(first && second);
        // An empty attribute leaves nothing.
        QCOMPARE(first->attributes.size(), 1);
        QCOMPARE(
            first->properties.value(QStringLiteral("TYPE")).value, QVariant(QStringLiteral("A1")));
        QVERIFY(!first->properties.contains(QStringLiteral("NOTE")));
        QCOMPARE(first->attributes.at(0)->textItems.at(0).height, 0.5);
        // The height is the one the drawing gives: the reference's y scale of 3 is in it.
        QCOMPARE(second->attributes.at(0)->textItems.at(0).height, 0.5);
        QCOMPARE(second->rotation, M_PI / 2);
        QVERIFY(std::fabs(second->transform[0][1] - 2.0) < 1e-12);
        QVERIFY(std::fabs(second->transform[0][0]) < 1e-12);
        DrawingImport plain;
        plain.keepRecords = true;
        dxfTest::runImport(plain, dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")));
        auto* withoutOption
            = dynamic_cast<EntityBlockRef*>(plain.factory->modelSpaceBlock->entities.at(0));
        QVERIFY(!withoutOption->properties.contains(QStringLiteral("TYPE")));
        QCOMPARE(withoutOption->attributes.size(), 1);
    }

    // A reference's attributes and the model space's entities take the colour of their layer
    // (by layer), of the reference (by block) or their own, whether the model space is read as
    // it streams or kept to the end.
    void attributeAndEntityColours_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("streamed") << true;
        QTest::newRow("kept to the end") << false;
    }

    void attributeAndEntityColours()
    {
        QFETCH(bool, streamed);
        const QByteArray tables = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n"
                                  "0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n"
                                  "0\nLAYER\n2\nWalls\n70\n0\n62\n3\n6\nCONTINUOUS\n"
                                  "0\nENDTAB\n0\nENDSEC\n";
        const QByteArray entities = "0\nINSERT\n8\n0\n62\n5\n66\n1\n2\nB\n10\n0\n20\n0\n30\n0\n"
            + dxfAttribute("BYLAYER", "256", "Walls") + dxfAttribute("BYBLOCK", "0", "Walls")
            + dxfAttribute("OWN", "1", "Walls") + "0\nSEQEND\n8\n0\n"
            + dxfTest::dxfLine("1", "Walls") + dxfTest::dxfLine("2", "Walls") + "62\n6\n";
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("colours.dxf"),
            tables + dxfTest::shortDxf(dxfTest::dxfBlock("B", dxfTest::dxfLine()), entities));
        DrawingImport run;
        run.keepRecords = true;
        run.streamModelSpace = streamed;
        dxfTest::runImport(run, path, withAttributes());
        QCOMPARE(run.status, 1);

        const EntityBlockRef* reference = nullptr;
        QStringList lines;
        for (datamodelDWG::Entity* record : run.factory->modelSpaceBlock->entities) {
            if (auto* found = dynamic_cast<EntityBlockRef*>(record))
                reference = found;
            else if (dynamic_cast<datamodelDWG::EntityLines*>(record))
                lines << colourOf(record->material);
        }
        QVERIFY(reference);
        QStringList attributes;
        for (const datamodelDWG::EntityText* attribute : reference->attributes)
            attributes << colourOf(attribute->material);
        QCOMPARE(attributes, (QStringList {"3", "5", "1"}));
        QCOMPARE(lines, (QStringList {"3", "6"}));
    }

    // Each placement is a container of the block's elements, placed where ezdxf places the
    // reference's pieces; the same block placed twice gives elements of their own.
    void placementsMatchTheReference()
    {
        DrawingImport run;
        run.keepRecords = true;
        domainBim::ImportOptions options = withAttributes();
        options.resolveReferences = false;
        dxfTest::runImport(
            run, dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")), options);
        QCOMPARE(run.status, 1);
        const dxfTest::Reference reference
            = dxfTest::loadReference(QStringLiteral("blocks_attributes.dxf"));
        const QList<datamodelDWG::Entity*>& records = run.factory->modelSpaceBlock->entities;
        QSet<QString> ids;
        int generic = 0;
        for (int i = 0; i < 2; ++i) {
            const datamodelDWG::Entity* record = records.at(i);
            GeometricContainer* solids
                = findContainer(run.factory->modelSpaceContainer, QStringLiteral("Solids, Blocks"));
            QVERIFY(solids);
            const QString key = solids->getID() + QLatin1Char('-') + record->layerHandle
                + QStringLiteral("::") + record->handle;
            auto* container = dynamic_cast<GeometricContainer*>(run.object(key));
            QVERIFY2(container, qPrintable(key));
            QCOMPARE(container->getName(), QStringLiteral("Door"));
            QList<domainGeometry3D::GeometryBaseElement*> elements;
            collectElements(container, elements);
            geometry3D::BoundingBox box;
            bool first = true;
            for (domainGeometry3D::GeometryBaseElement* element : qAsConst(elements)) {
                ids.insert(element->getID());
                if (dynamic_cast<domainGeometry3D::GenericElement*>(element)) {
                    ++generic;
                    continue;
                }
                auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(element);
                if (!geometric || dynamic_cast<domainGeometry3D::ObjectText*>(element))
                    continue;
                if (first)
                    box = geometric->getBoundingBox();
                else
                    box.extend(geometric->getBoundingBox());
                first = false;
            }
            QVERIFY(!first);
            QVERIFY2(dxfTest::sameBox(box, reference.entities.at(i).box, 1e-6),
                qPrintable(dxfTest::boxText(box)));
            QCOMPARE(container->getName(), QStringLiteral("Door"));
            QCOMPARE(run.value(key, QStringLiteral("TYPE"), model::DataTypeString),
                QVariant(i == 0 ? QStringLiteral("A1") : QStringLiteral("B2")));
        }
        // The line without extents in each placement: two elements, and no identifier twice
        // among all elements of the model space.
        QCOMPARE(generic, 2);
        QList<domainGeometry3D::GeometryBaseElement*> all;
        collectElements(run.factory->modelSpaceContainer, all);
        QSet<QString> allIds;
        for (domainGeometry3D::GeometryBaseElement* element : qAsConst(all))
            allIds.insert(element->getID());
        QCOMPARE(allIds.size(), all.size());
        QVERIFY(ids.size() >= 2 * 4);
    }

    // A multiple insert places the block in every cell of its array, where ezdxf's cells lie,
    // each with its own container, elements and attribute text; a zero spacing puts the cells
    // of its direction on one another, and ezdxf places those once.
    void arraysPlaceEveryCell()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("block_arrays.dxf")));
        QCOMPARE(run.status, 1);
        const dxfTest::Reference reference
            = dxfTest::loadReference(QStringLiteral("block_arrays.dxf"));
        const QList<datamodelDWG::Entity*>& records = run.factory->modelSpaceBlock->entities;
        QCOMPARE(records.size(), 2);
        const int cells[2] = {6, 2};
        for (int i = 0; i < 2; ++i) {
            QList<GeometricContainer*> placements;
            collectContainers(run.factory->modelSpaceContainer, QStringLiteral("Post"), placements);
            QList<GeometricContainer*> own;
            for (GeometricContainer* container : qAsConst(placements)) {
                if (container->getID().contains(QStringLiteral("::") + records.at(i)->handle))
                    own << container;
            }
            QCOMPARE(own.size(), cells[i]);
            geometry3D::BoundingBox box;
            bool first = true;
            int texts = 0;
            for (GeometricContainer* container : qAsConst(own)) {
                QList<domainGeometry3D::GeometryBaseElement*> elements;
                collectElements(container, elements);
                QCOMPARE(elements.size(), i == 0 ? 3 : 2);
                for (domainGeometry3D::GeometryBaseElement* element : qAsConst(elements)) {
                    if (dynamic_cast<domainGeometry3D::ObjectText*>(element)) {
                        ++texts;
                        continue;
                    }
                    auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(element);
                    QVERIFY(geometric);
                    if (first)
                        box = geometric->getBoundingBox();
                    else
                        box.extend(geometric->getBoundingBox());
                    first = false;
                }
            }
            QCOMPARE(texts, i == 0 ? cells[i] : 0);
            // The elements are in the model's units, the reference in the drawing's.
            const domainBim::ImportOptions& options = run.factory->options;
            const geometry3D::BoundingBox& drawn = reference.entities.at(i).box;
            const geometry3D::BoundingBox expected(
                (drawn.minPoint() - options.offset) * options.scale,
                (geometry3D::Point(drawn.maxX, drawn.maxY, drawn.maxZ) - options.offset)
                    * options.scale);
            QVERIFY2(dxfTest::sameBox(box, expected, 1e-6),
                qPrintable(
                    dxfTest::boxText(box) + QStringLiteral(" ") + dxfTest::boxText(expected)));
        }
    }

    // The solids of a block placed in many cells draw placed meshes of one render geometry,
    // each where its surface lies, also where the import moves, scales and turns the drawing.
    void repeatedBlocksDrawTheirSolidsFromOneGeometry_data()
    {
        QTest::addColumn<bool>("transformed");
        QTest::newRow("as drawn") << false;
        QTest::newRow("transformed") << true;
    }

    void repeatedBlocksDrawTheirSolidsFromOneGeometry()
    {
        QFETCH(bool, transformed);
        domainBim::ImportOptions options;
        if (transformed) {
            options.scale = 2.0;
            options.offset = geometry3D::Point(1, 2, 3);
            options.rotationAngle = 30.0;
            options.rotationSine = 0.5;
            options.rotationCosine = std::sqrt(0.75);
        }
        DrawingImport run;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("block_arrays.dxf")), options);
        QCOMPARE(run.status, 1);
        QList<GeometricContainer*> placements;
        collectContainers(run.factory->modelSpaceContainer, QStringLiteral("Post"), placements);
        QCOMPARE(placements.size(), 8);
        const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        QSet<quint32> geometries;
        int surfaces = 0;
        for (GeometricContainer* container : qAsConst(placements)) {
            QList<domainGeometry3D::GeometryBaseElement*> elements;
            collectElements(container, elements);
            for (domainGeometry3D::GeometryBaseElement* element : qAsConst(elements)) {
                auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
                if (!surface)
                    continue;
                ++surfaces;
                const xqtgl::RenderMesh* mesh = objects.mesh(surface->triangleMesh());
                QVERIFY(mesh && mesh->geometry);
                geometries.insert(mesh->geometry);
                QVERIFY2(dxfTest::sameBox(objects.objectBox(surface->getRenderObjectId()),
                             surface->getBoundingBox(), 1e-5),
                    qPrintable(dxfTest::boxText(surface->getBoundingBox())));
            }
        }
        QCOMPARE(surfaces, 8);
        QCOMPARE(geometries.size(), 1);
        QCOMPARE(objects.memoryUse().geometries, 1u);
    }

    // Every placement of a block shows the block's one set of vertices placed: the extents,
    // the vertices exported and the segment picked at a point are those of the block's points
    // placed by hand, the numbers are those of a set that holds a copy moved by each
    // transformation, and a second reference of the block shares the same vertices.
    void placementsShowTheBlockPlaced_data()
    {
        QTest::addColumn<QVector<Placement>>("chain");
        Placement plain;
        plain.at = geometry3D::Point(3, 4, 1);
        Placement turned = plain;
        turned.degrees = 30.0;
        Placement mirrored = plain;
        mirrored.scale = geometry3D::Point(-2, 1.5, 3);
        mirrored.degrees = -20.0;
        Placement outer;
        outer.at = geometry3D::Point(10, 20, 0);
        outer.scale = geometry3D::Point(1, -1, 1);
        outer.degrees = 45.0;
        Placement inner;
        inner.at = geometry3D::Point(5, 1, 0);
        inner.scale = geometry3D::Point(2, 2, 2);
        inner.degrees = 30.0;
        Placement array = turned;
        array.degrees = 15.0;
        array.columns = 3;
        array.rows = 2;
        array.columnSpacing = 5.0;
        array.rowSpacing = -4.0;
        Placement site;
        site.at = geometry3D::Point(3500000.25, 5800000.5, 0);
        site.scale = geometry3D::Point(0.5, 0.5, 0.5);
        site.degrees = 33.0;
        QTest::newRow("plain") << QVector<Placement> {plain};
        QTest::newRow("turned") << QVector<Placement> {turned};
        QTest::newRow("mirrored and scaled") << QVector<Placement> {mirrored};
        QTest::newRow("nested two levels") << QVector<Placement> {outer, inner};
        QTest::newRow("array of rows and columns") << QVector<Placement> {array};
        QTest::newRow("array of a nested block") << QVector<Placement> {array, mirrored};
        QTest::newRow("at site coordinates") << QVector<Placement> {site};
    }

    void placementsShowTheBlockPlaced()
    {
        QFETCH(QVector<Placement>, chain);
        Placement far;
        far.at = chain.first().at - geometry3D::Point(100, 100, 0);
        testSupport::TempFolder folder;
        DrawingImport run;
        dxfTest::runImport(
            run, folder.writeFile(QStringLiteral("placed.dxf"), drawingOf(chain, far)));
        QCOMPARE(run.status, 1);
        // The elements are in the model's units, the points by hand in the drawing's; a drawing
        // at site coordinates is moved near the origin.
        const domainBim::ImportOptions& options = run.factory->options;
        const bool atSite = chain.first().at.x > 1e6;
        QCOMPARE(options.offset.x != 0.0, atSite);
        QVector<QVector<geometry3D::Point>> copies = copiesByHand(chain);
        const int placed = copies.size();
        copies += copiesByHand({far});
        for (QVector<geometry3D::Point>& copy : copies) {
            for (geometry3D::Point& point : copy)
                point = (point - options.offset) * options.scale;
        }
        QList<domainGeometry3D::GeometryBaseElement*> elements;
        collectElements(run.factory->modelSpaceContainer, elements);
        QList<domainGeometry3D::ObjectLines*> sets;
        for (domainGeometry3D::GeometryBaseElement* element : qAsConst(elements)) {
            if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(element))
                sets << lines;
        }
        QCOMPARE(sets.size(), copies.size());

        const double tolerance = 1e-9;
        domainGeometry3D::SceneGraph scene;
        QVector<domainGeometry3D::ObjectLines*> setOfCopy(copies.size(), nullptr);
        QSet<const void*> definitions;
        for (domainGeometry3D::ObjectLines* lines : qAsConst(sets)) {
            QCOMPARE(lines->getVertexCount(), blockPoints.size());
            int copy = 0;
            while (copy < copies.size() && !showsCopy(*lines, copies[copy], tolerance))
                ++copy;
            QVERIFY2(copy < copies.size(), qPrintable(pointText(lines->vertexAt(0))));
            QVERIFY(!setOfCopy[copy]);
            setOfCopy[copy] = lines;
            geometry3D::BoundingBox box(copies[copy][0], copies[copy][0]);
            const QVariantList exported
                = lines->geometryToVariantMap().value(QStringLiteral("vertexList")).toList();
            QCOMPARE(exported.size(), 3 * blockPoints.size());
            for (int i = 0; i < blockPoints.size(); ++i) {
                box.extend(copies[copy][i]);
                const geometry3D::Point written(exported[3 * i].toDouble(),
                    exported[3 * i + 1].toDouble(), exported[3 * i + 2].toDouble());
                QCOMPARE(written, lines->vertexAt(i));
            }
            QVERIFY2(dxfTest::sameBox(lines->getBoundingBox(), box, tolerance),
                qPrintable(dxfTest::boxText(lines->getBoundingBox())));
            QCOMPARE(lines->getLineCount(), 3);

            // A set holding a copy of the block's vertices moved by each transformation reads
            // the same numbers to the last bit.
            const domainGeometry3D::PlacedVertices* shown = lines->placedVertices();
            QVERIFY(shown);
            definitions.insert(shown->definition().get());
            domainGeometry3D::ObjectLines moved(nullptr, QStringLiteral("moved"), QString());
            moved.setMergedLines(*shown->definition(), lines->getLines());
            for (const geometry3D::STR& step : *shown->steps())
                moved.transform(step);
            if (shown->moves()) {
                for (const geometry3D::STR& move : *shown->moves())
                    moved.transform(move);
            }
            QCOMPARE(shown->moves() != nullptr, atSite);
            for (int i = 0; i < blockPoints.size(); ++i)
                QCOMPARE(lines->vertexAt(i), moved.vertexAt(i));
            QVERIFY(geometry3D::BoundingBox::isEqual(
                lines->getBoundingBox(), moved.getBoundingBox(), 0.0));
            scene.addLines(lines, 0, 0);
        }
        QCOMPARE(definitions.size(), 1);

        // Seen from above, the middle of a copy's second segment picks that segment of that
        // copy's set.
        for (int copy = 0; copy < copies.size(); ++copy) {
            const geometry3D::Point middle = (copies[copy][1] + copies[copy][2]) * 0.5;
            const float origin[3] = {float(middle.x), float(middle.y), float(middle.z + 100.0)};
            float down[3] = {0, 0, -1};
            const domainGeometry3D::SceneGraph::RayHit hit
                = scene.intersectLines(origin, down, nullptr, 0);
            QVERIFY2(hit.element == setOfCopy[copy],
                qPrintable(QStringLiteral("copy %1 of %2 (%3 placed)")
                               .arg(copy)
                               .arg(copies.size())
                               .arg(placed)));
            const domainGeometry3D::ObjectLines::Line segment
                = setOfCopy[copy]->getLines().value(int(hit.primitiveIndex));
            QCOMPARE(QSet<int>({pointNear(copies[copy],
                                    setOfCopy[copy]->vertexAt(int(segment.first)), tolerance),
                         pointNear(copies[copy], setOfCopy[copy]->vertexAt(int(segment.second)),
                             tolerance)}),
                QSet<int>({1, 2}));
        }
    }

    // A block placed many times takes the room of its vertices once: the placements of a block
    // of 400 vertices take no more room each than those of a block of 4.
    void placementsOfABlockKeepOneCopyOfItsVertices()
    {
        const auto heapOfPlacements = [](int vertices) {
            QByteArray polyline
                = "0\nLWPOLYLINE\n8\n0\n90\n" + QByteArray::number(vertices) + "\n70\n0\n";
            for (int i = 0; i < vertices; ++i)
                polyline += "10\n" + number(i * 0.01) + "\n20\n" + number((i % 7) * 0.1) + "\n";
            QByteArray inserts;
            for (int i = 0; i < 300; ++i) {
                Placement placement;
                placement.at = geometry3D::Point(i * 10.0, (i % 17) * 3.0, 0);
                placement.degrees = i;
                inserts += insertOf("B", placement);
            }
            testSupport::TempFolder folder;
            const QString path = folder.writeFile(QStringLiteral("many.dxf"),
                dxfTest::shortDxf(blockWithBase("B", blockBase, polyline), inserts));
            const qint64 before = heapBytes();
            DrawingImport run;
            dxfTest::runImport(run, path);
            const qint64 held = heapBytes() - before;
            return run.status == 1 ? held : -1;
        };
        const qint64 small = heapOfPlacements(4);
        const qint64 large = heapOfPlacements(400);
        QVERIFY(small > 0 && large > 0);
        // A copy of the vertices for each placement would take 300 x 396 x 24 bytes more.
        const qint64 perPlacement = (large - small) / 300;
        QVERIFY2(perPlacement < 1000, qPrintable(QString::number(perPlacement)));
    }

    // A block that inserts itself, and two blocks that insert each other, are expanded once
    // each: the reference that would begin again is refused with an error naming its block,
    // and the rest of the drawing is imported.
    void blocksThatInsertThemselvesAreRefused()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, testSupport::dataPath(QStringLiteral("fuzz/dxf/block_cycle.dxf")));
        QCOMPARE(run.status, 1);
        QCOMPARE(
            run.progress.errors.filter(QStringLiteral("Block [Loop] inserts itself")).size(), 1);
        QCOMPARE(
            run.progress.errors.filter(QStringLiteral("Block [Ping] inserts itself")).size(), 1);
        for (const QString& name :
            {QStringLiteral("Loop"), QStringLiteral("Ping"), QStringLiteral("Pong")}) {
            QList<GeometricContainer*> placements;
            collectContainers(run.factory->modelSpaceContainer, name, placements);
            QCOMPARE(placements.size(), 1);
            QList<domainGeometry3D::GeometryBaseElement*> elements;
            collectElements(placements.at(0), elements);
            QVERIFY(!elements.isEmpty());
        }
        const datamodelDWG::Entity* line = run.factory->modelSpaceBlock->entities.at(0);
        QVERIFY(run.object(line->id));
    }

    // Beyond the elements one import may make from blocks, the cells of an array are left
    // out with an error naming the block; what was made stays.
    void expansionStopsAtItsLimit()
    {
        DrawingImport run;
        datamodelDWG::DataDWG reader;
        // Each cell of the array costs five: its container, the three records of the block
        // (its attribute definition among them) and its attribute.
        reader.expansionLimit = 10;
        reader.importFile(run.factory.get(),
            dxfTest::fixturePath(QStringLiteral("block_arrays.dxf")), run.status, &run.progress);
        QCOMPARE(run.status, 1);
        QList<GeometricContainer*> placements;
        collectContainers(run.factory->modelSpaceContainer, QStringLiteral("Post"), placements);
        QCOMPARE(placements.size(), 2);
        QCOMPARE(run.progress.errors
                     .filter(QStringLiteral("Block [Post] would go beyond the drawing's "
                                            "budget of 10 items (elements, nested references "
                                            "and array cells)"))
                     .size(),
            1);
    }

    // What a reference would make is counted before any of it is made: a fan of blocks that
    // each insert the one before twice (2^14 lines against a budget of 10,000), or an array of a
    // hundred million cells against the default budget, is refused at once with the budget's
    // error, and the rest of the drawing is read.
    void expansionsBeyondTheBudgetAreRefusedAtOnce_data()
    {
        QTest::addColumn<QByteArray>("dxf");
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("limit");
        QTest::newRow("fan of 2^14 lines")
            << dxfTest::shortDxf(fanOfBlocks(14), dxfTest::dxfInsert("F14") + dxfTest::dxfLine("5"))
            << QStringLiteral("F14") << 10000;
        QTest::newRow("array of 10000 x 10000 cells")
            << dxfTest::shortDxf(dxfTest::dxfBlock("Post", dxfTest::dxfLine()),
                   dxfTest::dxfInsert("Post", "70\n10000\n71\n10000\n44\n2\n45\n2\n")
                       + dxfTest::dxfLine("5"))
            << QStringLiteral("Post") << 2000000;
    }
    void expansionsBeyondTheBudgetAreRefusedAtOnce()
    {
        QFETCH(QByteArray, dxf);
        QFETCH(QString, block);
        QFETCH(int, limit);
        testSupport::TempFolder folder;
        DrawingImport run;
        datamodelDWG::DataDWG reader;
        reader.expansionLimit = limit;
        reader.importFile(run.factory.get(), folder.writeFile(QStringLiteral("big.dxf"), dxf),
            run.status, &run.progress);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.progress.errors
                     .filter(QStringLiteral("Block [%1] would go beyond the drawing's budget "
                                            "of %2 items")
                                 .arg(block)
                                 .arg(limit))
                     .size(),
            1);
        QVERIFY2(run.repository()->objectCount() < 20,
            qPrintable(QString::number(run.repository()->objectCount())));
    }

    // A fan of 2^24 lines, refused by the import at once, is measured once per block: the
    // reference still has a box holding the line it places so many times (that very box when
    // the inserts keep the drawing's axes; turned by 30 degrees the box of the boxes), and
    // neither the import nor the model's teardown walks the placements.
    void fanBeyondTheBudgetIsMeasuredOncePerBlock_data()
    {
        QTest::addColumn<QByteArray>("turn");
        QTest::newRow("fan") << QByteArray();
        QTest::newRow("turned fan") << QByteArray("50\n30\n");
    }
    void fanBeyondTheBudgetIsMeasuredOncePerBlock()
    {
        QFETCH(QByteArray, turn);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("fan.dxf"),
            dxfTest::shortDxf(
                fanOfBlocks(24, turn), dxfTest::dxfInsert("F24") + dxfTest::dxfLine("5")));
        QElapsedTimer timer;
        timer.start();
        auto run = std::make_unique<DrawingImport>();
        run->keepRecords = true;
        dxfTest::runImport(*run, path);
        const qint64 import = timer.restart();
        QCOMPARE(run->status, 1);
        QCOMPARE(run->progress.errors
                     .filter(QStringLiteral(
                         "Block [F24] would go beyond the drawing's budget of 2000000 items"))
                     .size(),
            1);
        const datamodelDWG::Entity* reference = run->factory->modelSpaceBlock->entities.at(0);
        QVERIFY(reference->hasBoundingBox);
        const geometry3D::BoundingBox& box = reference->boundingBox;
        if (turn.isEmpty()) {
            QCOMPARE(QVector<double>({box.minX, box.minY, box.maxX, box.maxY}),
                QVector<double>({0, 0, 1, 1}));
        } else {
            // 24 turns of 30 degrees bring the line back where it started.
            QVERIFY2(box.minX <= 1e-9 && box.minY <= 1e-9 && box.maxX >= 1 - 1e-9
                    && box.maxY >= 1 - 1e-9 && box.maxX - box.minX < 1e6,
                qPrintable(dxfTest::boxText(box)));
        }
        run.reset();
        const qint64 teardown = timer.elapsed();
        QVERIFY2(import + teardown < 20000,
            qPrintable(QStringLiteral("import %1 ms, teardown %2 ms").arg(import).arg(teardown)));
    }

    void externalReferences()
    {
        // Resolved: the referenced drawing's containers join the model, moved by the reference.
        DrawingImport run;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")));
        QCOMPARE(run.status, 1);
        QStringList merged;
        for (GeometricContainer* container : run.factory->model->getContainers()) {
            if (container->getName().startsWith(QLatin1String("xref_part.dxf-")))
                merged << container->getName();
        }
        QCOMPARE(merged.size(), 1);
        // Not resolved: an empty container with the path.
        DrawingImport skipped;
        skipped.keepRecords = true;
        domainBim::ImportOptions options;
        options.resolveReferences = false;
        dxfTest::runImport(
            skipped, dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")), options);
        const datamodelDWG::Entity* xref = skipped.factory->modelSpaceBlock->entities.at(2);
        QCOMPARE(skipped.value(xref->id, QStringLiteral("XRef-Path"), model::DataTypeString),
            QVariant(QStringLiteral("xref_part.dxf")));
    }

    // A drawing that places one referenced drawing twice keeps both placements: each object of
    // the second copy is registered under an identifier of its own, none takes the place of its
    // counterpart in the first copy.
    void externalReferencePlacedTwice()
    {
        testSupport::TempFolder folder;
        QFile host(dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")));
        QVERIFY(host.open(QIODevice::ReadOnly));
        QByteArray text = host.readAll();
        const QByteArray placement = "  0\nINSERT\n  5\n4A\n";
        const int at = text.lastIndexOf(placement);
        QVERIFY(at > 0);
        text.insert(at,
            QByteArray("  0\nINSERT\n  5\n7FF0\n330\n17\n100\nAcDbEntity\n  8\nWalls\n"
                       "100\nAcDbBlockReference\n  2\nPart\n 10\n500.0\n 20\n0.0\n 30\n0.0\n"));
        folder.writeFile(QStringLiteral("host.dxf"), text);
        QVERIFY(QFile::copy(dxfTest::fixturePath(QStringLiteral("xref_part.dxf")),
            folder.filePath(QStringLiteral("xref_part.dxf"))));
        DrawingImport run;
        dxfTest::runImport(run, folder.filePath(QStringLiteral("host.dxf")));
        QCOMPARE(run.status, 1);
        QList<GeometricContainer*> copies;
        for (GeometricContainer* container : run.factory->model->getContainers()) {
            if (container->getName().startsWith(QLatin1String("xref_part.dxf-")))
                copies << container;
        }
        QCOMPARE(copies.size(), 2);
        QStringList ids;
        QList<model::IContainerObject*> open {copies.at(0), copies.at(1)};
        while (!open.isEmpty()) {
            model::IContainerObject* node = open.takeFirst();
            auto* object = dynamic_cast<model::Element*>(node);
            QVERIFY(object);
            QVERIFY2(run.object(object->getID()) == object, qPrintable(object->getID()));
            ids << object->getID();
            if (auto* container = dynamic_cast<model::IContainer*>(node))
                open << container->getChildren();
        }
        QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
        QVERIFY(ids.contains(QStringLiteral("xref_part.dxf::17")));
        QVERIFY(ids.contains(QStringLiteral("xref_part.dxf::17:2")));
    }

    // The path a reference stores reaches only files in the drawing's folder and below it: one
    // that climbs out, or an absolute one elsewhere, is not read though a drawing stands there,
    // and the user is asked; a Windows path finds its name beside the drawing.
    void referencesLeavingTheFolderAreNotRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("placed");
        QTest::addColumn<bool>("merged");
        // "%1" stands for the folder above the drawing's, "%2" for the drawing's.
        QTest::newRow("beside") << "xref_part.dxf"
                                << "host/xref_part.dxf" << true;
        QTest::newRow("below") << "parts/xref_part.dxf"
                               << "host/parts/xref_part.dxf" << true;
        QTest::newRow("absolute inside") << "%2/parts/xref_part.dxf"
                                         << "host/parts/xref_part.dxf" << true;
        QTest::newRow("Windows path, the name beside") << "C:\\drawings\\xref_part.dxf"
                                                       << "host/xref_part.dxf" << true;
        QTest::newRow("climbing out") << "../xref_part.dxf"
                                      << "xref_part.dxf" << false;
        QTest::newRow("climbing out with backslashes") << "..\\xref_part.dxf"
                                                       << "xref_part.dxf" << false;
        QTest::newRow("climbing out and back") << "parts/../../xref_part.dxf"
                                               << "xref_part.dxf" << false;
        QTest::newRow("absolute outside") << "%1/xref_part.dxf"
                                          << "xref_part.dxf" << false;
    }
    void referencesLeavingTheFolderAreNotRead()
    {
        QFETCH(QString, stored);
        QFETCH(QString, placed);
        QFETCH(bool, merged);
        testSupport::TempFolder root;
        QFile host(dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")));
        QVERIFY(host.open(QIODevice::ReadOnly));
        QByteArray text = host.readAll();
        const QByteArray path = "  1\nxref_part.dxf\n";
        QCOMPARE(text.count(path), 1);
        stored.replace(QLatin1String("%1"), root.path())
            .replace(QLatin1String("%2"), root.filePath(QStringLiteral("host")));
        text.replace(path, "  1\n" + stored.toUtf8() + "\n");
        const QString drawing = root.writeFile(QStringLiteral("host/host.dxf"), text);
        QFile part(dxfTest::fixturePath(QStringLiteral("xref_part.dxf")));
        QVERIFY(part.open(QIODevice::ReadOnly));
        root.writeFile(placed, part.readAll());
        testSupport::ScriptedPrompts prompts;
        prompts.enqueue(int(QMessageBox::NoToAll));
        basicGui::IPromptService* previous = basicGui::setPromptService(&prompts);
        DrawingImport run;
        dxfTest::runImport(run, drawing);
        basicGui::setPromptService(previous);
        QCOMPARE(run.status, 1);
        int copies = 0;
        for (GeometricContainer* container : run.factory->model->getContainers())
            copies += int(container->getName().startsWith(QLatin1String("xref_part.dxf-")));
        QCOMPARE(copies, int(merged));
        QCOMPARE(prompts.askedTitles(),
            merged ? QStringList() : QStringList(QStringLiteral("File not found")));
    }

    // A referenced file that is not there: asked for once, No to All, nothing made of it.
    void missingExternalReference()
    {
        testSupport::TempFolder folder;
        const QString copy = folder.path() + QStringLiteral("/blocks_attributes.dxf");
        QVERIFY(QFile::copy(dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")), copy));
        testSupport::ScriptedPrompts prompts;
        prompts.enqueue(int(QMessageBox::NoToAll));
        basicGui::IPromptService* previous = basicGui::setPromptService(&prompts);
        DrawingImport run;
        dxfTest::runImport(run, copy);
        basicGui::setPromptService(previous);
        QCOMPARE(run.status, 1);
        QCOMPARE(prompts.askedTitles(), QStringList(QStringLiteral("File not found")));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        for (GeometricContainer* container : run.factory->model->getContainers())
            QVERIFY(!container->getName().startsWith(QLatin1String("xref_part.dxf-")));
        QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/xref_part.dxf")));
    }
};

VELMAR_TEST(TestDrawingBlockReferences)
#include "tst_drawingblockreferences.moc"
