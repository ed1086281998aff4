/*
 * Checks the stages between a drawing entity and the finished model one by one, without importing
 * a file. Records are filled by hand, the fixture's reader turns them into containers, lines,
 * texts and surfaces, and the results are looked up by ID in the repository of the factory's
 * model. The IDs carry much of the contract: they join a record's ID or a block reference's key
 * with handles and suffixes. The remaining tests cover the segment storage, the finishing of
 * surfaces and the names given to numeric values.
 */
#include "drawingreaderfixture.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cstring>

using datamodelDWG::Entity;
using domainGeometry3D::GeometricContainer;
using dxfTest::ReaderFixture;
using geometry3D::Point;

namespace {

// Reads a property back through the repository by object ID, name and data type. A missing
// property gives an invalid QVariant, so a comparison with an expected value fails instead of
// following a null pointer.
QVariant valueOf(datamodelDWG::FactoryBase& factory, const QString& id, const QString& name,
    int dataType = model::DataTypeString)
{
    model::IProperty* property = factory.model->getRepository()->getProperty(id, name, dataType);
    return property ? property->getValue() : QVariant();
}

} // namespace

// The import's records, its factory, the entity properties and the elements made of records.
class TestDrawingRecords : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void recordDefaults()
    {
        // The defaults matter because readers fill in just what an entity states. A fresh record
        // is visible and not ignored, has no material and says that its bounding box is not set
        // yet.
        const Entity entity;
        QCOMPARE(entity.getType(), int(datamodelDWG::KindGeneric));
        QVERIFY(entity.visible);
        QVERIFY(!entity.ignored);
        QCOMPARE(entity.colorIndex, 257);
        QVERIFY(!entity.material);
        QVERIFY(!entity.hasBoundingBox);
        const datamodelDWG::EntityBlockRef reference;
        // The scale starts at one on each axis; a default Point of zeros would collapse the
        // referenced block into a single spot.
        QCOMPARE(reference.scaleFactors, Point(1, 1, 1));
        QCOMPARE(reference.position, Point());
        QVERIFY(reference.attributes.isEmpty());
        QCOMPARE(reference.getType(), int(datamodelDWG::KindBlockRef));
        const datamodelDWG::Block block;
        QCOMPARE(block.colorIndex, 257);
        QVERIFY(!block.material);
    }

    void materialsByColourIndex()
    {
        ReaderFixture fixture;
        drawing::Color colour;
        colour.index = 1;
        domainGeometry3D::Material* half
            = fixture.factory.getMaterialForColor(QStringLiteral("plan"), colour, 0.5f);
        // Materials are shared by colour index. The second request passes 0.0 but gets the first
        // material back with its alpha still 0.5, so the last argument counts only when the index
        // is first asked for.
        QCOMPARE(fixture.factory.getMaterialForColor(QStringLiteral("plan"), colour, 0.0f), half);
        QCOMPARE(half->getDiffuse().a, 0.5f);
        QCOMPARE(half->getDiffuse().r, 1.0f);
        // Index 7 is expected as a mid grey, 0.5 in red and green, and not as full white or black.
        colour.index = 7;
        domainGeometry3D::Material* grey
            = fixture.factory.getMaterialForColor(QStringLiteral("plan"), colour, 0.0f);
        QCOMPARE(grey->getDiffuse().r, 0.5f);
        QCOMPARE(grey->getDiffuse().g, 0.5f);
        colour.index = 30;
        colour.name = QStringLiteral("Stahl");
        domainGeometry3D::Material* steel
            = fixture.factory.getMaterialForColor(QStringLiteral("plan"), colour, 0.0f);
        // The ID is made of the prefix and the index, "plan" and 30 giving "plan::30", while the
        // colour's own name becomes the display name.
        QCOMPARE(steel->getID(), QStringLiteral("plan::30"));
        QCOMPARE(steel->getName(), QStringLiteral("Stahl"));
        QCOMPARE(fixture.factory.findMaterialByColorIndex(30), steel);
        // The search by index creates nothing: index 31 was never requested, so the answer is
        // null.
        QVERIFY(!fixture.factory.findMaterialByColorIndex(31));
    }

    void containersWithoutModel()
    {
        // A bare factory is used instead of the fixture because the point is the missing model.
        // The first container makes the model on demand, and a null parent then stands for its
        // root.
        datamodelDWG::FactoryBase factory;
        GeometricContainer* container
            = factory.createContainer(nullptr, QStringLiteral("c1"), QStringLiteral("First"));
        QVERIFY(factory.model);
        QCOMPARE(factory.model->getRoot()->getName(), QStringLiteral("Container"));
        QCOMPARE(container->getParent(), factory.model->getRoot());
        QCOMPARE(factory.model->getRepository()->getObject(QStringLiteral("c1")), container);
        // An empty ID with a null layer must be accepted; the test passes here simply by getting
        // through the call.
        factory.addLayer(QString(), nullptr);
        // Deleting comes last, since the container and the root compared above belong to the
        // model.
        factory.deleteModel();
    }

    // The drawing properties of a record, with the layer's state when hidden layers are read.
    void entityProperties_data()
    {
        QTest::addColumn<bool>("importHidden");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QStringList>("names");
        // These five are expected in each row. The visibility of the entity is written only when
        // it is invisible, and the two layer states only when hidden layers are imported.
        const QStringList always {"AcBlockHandle", "AcHandle", "AcIsPlanar", "AcLayer", "AcType"};
        QTest::newRow("visible") << false << true << always;
        QTest::newRow("hidden layers")
            << true << true << (always + QStringList {"AcLayerFrozen", "AcLayerVisibility"});
        QTest::newRow("invisible") << false << false << (always + QStringList {"AcVisibility"});
    }

    void entityProperties()
    {
        QFETCH(bool, importHidden);
        QFETCH(bool, visible);
        QFETCH(QStringList, names);
        ReaderFixture fixture;
        fixture.factory.options.importHiddenLayers = importHidden;
        const drawing::Entity line = ReaderFixture::line(Point(), Point(1, 0, 0));
        Entity record;
        // The caller has to fill handle, class, layer, owner and visibility first; the reader
        // turns what the record holds into properties. Handle 2A is the fixture's layer "Walls".
        record.handle = line.handle;
        record.className = QStringLiteral("AcDbLine");
        record.layerHandle = QStringLiteral("2A");
        record.ownerBlockHandle = QStringLiteral("1F");
        record.visible = visible;
        fixture.reader.setEntityProperties(line, &record);
        QStringList keys = record.properties.keys();
        // Sorting both lists makes the comparison one of exact sets: a property too many fails
        // just as a missing one does, whatever order the keys come in.
        keys.sort();
        names.sort();
        QCOMPARE(keys, names);
        QCOMPARE(record.properties.value(QStringLiteral("AcLayer")).value,
            QVariant(QStringLiteral("Walls")));
        if (importHidden) {
            QCOMPARE(
                record.properties.value(QStringLiteral("AcLayerVisibility")).value, QVariant(true));
            QCOMPARE(
                record.properties.value(QStringLiteral("AcLayerFrozen")).value, QVariant(false));
        }
    }

    void unknownLayerLeavesTheLayerOut()
    {
        ReaderFixture fixture;
        Entity record;
        record.layerHandle = QStringLiteral("77");
        // The expected message has to be announced before the call, and the test also fails if it
        // never comes. Only the layer property is lost; the others, such as the handle, are still
        // written.
        QTest::ignoreMessage(QtDebugMsg, "layer 77 could not be found!!!");
        fixture.reader.setEntityProperties(ReaderFixture::line(Point(), Point(1, 0, 0)), &record);
        QVERIFY(!record.properties.contains(QStringLiteral("AcLayer")));
        QVERIFY(record.properties.contains(QStringLiteral("AcHandle")));
    }

    void layerContainers()
    {
        ReaderFixture fixture;
        GeometricContainer* parent
            = fixture.factory.createContainer(nullptr, QStringLiteral("P"), QStringLiteral("P"));
        // The table is the caller's memory of containers already made. The second record on layer
        // 2A therefore gets the first one's container instead of a duplicate with the same ID.
        QHash<QString, GeometricContainer*> table;
        Entity first;
        first.layerHandle = QStringLiteral("2A");
        Entity second;
        second.layerHandle = QStringLiteral("2A");
        GeometricContainer* walls = fixture.reader.getLayerContainer(table, parent, &first);
        QCOMPARE(fixture.reader.getLayerContainer(table, parent, &second), walls);
        // The parent's ID goes in front of the layer handle, "P" and "2A" giving "P-2A", so the
        // same layer under another parent gets an ID of its own.
        QCOMPARE(walls->getID(), QStringLiteral("P-2A"));
        QCOMPARE(walls->getName(), QStringLiteral("Walls"));
        QCOMPARE(valueOf(fixture.factory, walls->getID(), QStringLiteral("AcLayer")),
            QVariant(QStringLiteral("Walls")));
        Entity unknown;
        unknown.layerHandle = QStringLiteral("99");
        GeometricContainer* other = fixture.reader.getLayerContainer(table, parent, &unknown);
        // A layer that the drawing does not list still gets a container, with the handle as its
        // name.
        QCOMPARE(other->getName(), QStringLiteral("99"));
    }

    // The layer is left out where the container carries it.
    void objectLayerProperty_data()
    {
        QTest::addColumn<QString>("containerLayer");
        QTest::addColumn<QString>("recordLayer");
        QTest::addColumn<bool>("blockReference");
        QTest::addColumn<bool>("written");
        QTest::newRow("same") << "Walls"
                              << "Walls" << false << false;
        QTest::newRow("other") << "Doors"
                               << "Walls" << false << true;
        // Layer "0" counts as the container's layer for ordinary objects and is left out. A block
        // reference on "0" keeps it, and so does any object whose containers name no layer.
        QTest::newRow("zero line") << "Walls"
                                   << "0" << false << false;
        QTest::newRow("zero block reference") << "Walls"
                                              << "0" << true << true;
        QTest::newRow("no container layer") << ""
                                            << "0" << false << true;
    }

    void objectLayerProperty()
    {
        QFETCH(QString, containerLayer);
        QFETCH(QString, recordLayer);
        QFETCH(bool, blockReference);
        QFETCH(bool, written);
        ReaderFixture fixture;
        GeometricContainer* outer
            = fixture.factory.createContainer(nullptr, QStringLiteral("O"), QStringLiteral("O"));
        GeometricContainer* parent
            = fixture.factory.createContainer(outer, QStringLiteral("P"), QStringLiteral("P"));
        // An empty name in the row means that no container gets the property at all, which is the
        // case where even "0" has to be written.
        if (!containerLayer.isEmpty()) {
            // Inherited from further up.
            model::IProperty* property
                = model::PropertyType::createTypedProperty(QStringLiteral("AcLayer"),
                    model::DataTypeString, 1, QString(), true, containerLayer);
            // The property sits on the outer container, two levels above the element, so the
            // reader has to climb past the direct parent to find it.
            fixture.factory.model->getRepository()->setProperty(outer->getID(), property);
        }
        auto* element = new domainGeometry3D::ObjectLines(parent, QStringLiteral("E"), QString());
        fixture.factory.model->getRepository()->addObject(element);
        std::unique_ptr<Entity> record(
            blockReference ? new datamodelDWG::EntityBlockRef : new Entity);
        // The record's properties are set directly, so each row can choose a layer name without
        // needing such a layer in the fixture.
        record->setProperty(QStringLiteral("AcLayer"), model::DataTypeString, recordLayer);
        record->setProperty(
            QStringLiteral("AcHandle"), model::DataTypeString, QStringLiteral("3B"));
        fixture.reader.setObjectProperties(element, record.get());
        // This lookup must see only what the element itself carries: in the row "same" it has to
        // be null although the outer container has an AcLayer property.
        model::IProperty* own = fixture.factory.model->getRepository()->getProperty(
            QStringLiteral("E"), QStringLiteral("AcLayer"), model::DataTypeString);
        QCOMPARE(own != nullptr, written);
        if (own)
            QCOMPARE(own->getValue(), QVariant(recordLayer));
        // Leaving out the layer must not affect the rest: the handle is written in each row.
        QCOMPARE(valueOf(fixture.factory, QStringLiteral("E"), QStringLiteral("AcHandle")),
            QVariant(QStringLiteral("3B")));
        // A null element and a null record are both accepted; there is nothing to compare, the
        // calls only have to return.
        fixture.reader.setObjectProperties(nullptr, record.get());
        fixture.reader.setObjectProperties(element, nullptr);
    }

    void boxSurfaces_data()
    {
        QTest::addColumn<double>("sizeY");
        QTest::addColumn<int>("triangles");
        // A full box has six sides of two triangles each, 12 in all. At a thickness of 0.0005 the
        // box counts as flat and is a single rectangle of two triangles.
        QTest::newRow("box") << 4.0 << 12;
        QTest::newRow("flat in y") << 0.0005 << 2;
    }

    void boxSurfaces()
    {
        QFETCH(double, sizeY);
        QFETCH(int, triangles);
        ReaderFixture fixture;
        Entity record;
        record.id = QStringLiteral("plan::3B");
        record.handle = QStringLiteral("3B");
        // The box is used only together with this flag, which is false in a new record.
        record.hasBoundingBox = true;
        record.boundingBox = geometry3D::BoundingBox(Point(0, 0, 0), Point(5, sizeY, 3));
        domainGeometry3D::Surface* surface
            = fixture.reader.createBBox(&record, fixture.parent(), {});
        QVERIFY(surface);
        QCOMPARE(surface->getTriangleCount(), triangles);
        QCOMPARE(surface->getName(), QStringLiteral("3B"));
        QCOMPARE(surface->getID(), QStringLiteral("plan::3B"));
        const geometry3D::BoundingBox& box = surface->getBoundingBox();
        // The extents in x and z must be kept in both rows, so flattening in y may not shrink the
        // other directions.
        QCOMPARE(box.maxX, 5.0);
        QCOMPARE(box.maxZ, 3.0);
    }

    void lineElements()
    {
        ReaderFixture fixture;
        datamodelDWG::EntityLines record;
        record.id = QStringLiteral("plan::3B");
        record.handle = QStringLiteral("3B");
        // The second segment starts 0.000001 beside the end of the first. The two points merge
        // into one vertex, which leaves three vertices for two lines instead of four.
        record.segments
            = {{Point(0, 0, 0), Point(1, 0, 0)}, {Point(1.000001, 0, 0), Point(1, 1, 0)}};
        domainGeometry3D::ObjectLines* lines
            = fixture.reader.createObjectLines(QString(), &record, fixture.parent(), {});
        QVERIFY(lines);
        QCOMPARE(lines->getVertexCount(), 3);
        QCOMPARE(lines->getLineCount(), 2);
        // Inside a block reference the key goes before the handle.
        QCOMPARE(lines->getID(), QStringLiteral("plan::3B"));
        // With a key given, the ID is the key followed by the handle and the record's own ID is
        // not used. One record can so be placed through several block references without its
        // elements sharing an ID.
        domainGeometry3D::ObjectLines* placed = fixture.reader.createObjectLines(
            QStringLiteral("plan::1F-Solids-10::2A4::"), &record, fixture.parent(), {});
        QCOMPARE(placed->getID(), QStringLiteral("plan::1F-Solids-10::2A4::3B"));
        datamodelDWG::EntityLines empty;
        // A record without segments gives no element but a null result, which callers have to
        // expect.
        QTest::ignoreMessage(QtDebugMsg, "no lines in Entitylines");
        QVERIFY(!fixture.reader.createObjectLines(QString(), &empty, fixture.parent(), {}));
    }

    // Segments kept as chains give back every segment as appended, bit for bit (a chain
    // breaks where a start differs from the end before it, even only by the sign of a zero),
    // and their element has the vertices and lines of the segments taken one by one.
    void segmentChains()
    {
        const QVector<datamodelDWG::Segment> appended = {{Point(0, 0, 0), Point(1, 0, 0)},
            {Point(1, 0, 0), Point(1, 1, 0)}, {Point(1, 1, 0), Point(0, 1, 0)},
            {Point(0, 1, 0), Point(0, 0, 0)}, {Point(5, 5, 0), Point(6, 5, 0)},
            {Point(6, 5, 0), Point(6, 5, 0.000001)}, {Point(-0.0, 2, 0), Point(1, 2, 0)},
            {Point(0.0, 2, 0), Point(3, 3, 3)}, {Point(3, 3, 3), Point(-0.0, 2, 0)}};
        datamodelDWG::EntityLines record;
        record.id = QStringLiteral("plan::3B");
        for (const datamodelDWG::Segment& segment : appended)
            record.segments.append(segment);
        // Squeezing comes before the checks, so they read the storage in the state it has
        // afterwards.
        record.segments.squeeze();
        // Raw bytes are compared because == takes 0.0 and -0.0 as equal, and the sign has to
        // survive as well.
        const auto same = [](const Point& a, const Point& b) {
            return std::memcmp(&a, &b, sizeof(Point)) == 0;
        };
        QCOMPARE(record.segments.size(), appended.size());
        // The nine segments form chains of 4, 2, 1 and 2. Each chain stores one point more than it
        // has segments, so 5, 3, 2 and 3 points follow one another: the chains start at 0, 5 and 8
        // and 10, and 13 points replace 18 segment ends.
        QCOMPARE(record.segments.chainStarts(), QVector<int>({0, 5, 8, 10}));
        QCOMPARE(record.segments.points().size(), 13);
        for (int i = 0; i < appended.size(); ++i) {
            QVERIFY2(same(record.segments.at(i).start, appended[i].start),
                qPrintable(QString::number(i)));
            QVERIFY(same(record.segments.at(i).end, appended[i].end));
        }
        QVERIFY(same(record.segments.last().end, appended.last().end));
        int walked = 0;
        for (const datamodelDWG::Segment& segment : record.segments) {
            // The bound is checked inside the loop, so an iterator that runs too far fails here
            // before it indexes past the expected segments.
            QVERIFY(walked < appended.size());
            QVERIFY(same(segment.start, appended[walked].start));
            QVERIFY(same(segment.end, appended[walked].end));
            ++walked;
        }
        QCOMPARE(walked, appended.size());
        // Without segments the iterators must be equal from the start, or a range loop over an
        // empty record would read a point that is not there.
        QVERIFY(datamodelDWG::SegmentChains().begin() == datamodelDWG::SegmentChains().end());

        ReaderFixture fixture;
        domainGeometry3D::ObjectLines* chained
            = fixture.reader.createObjectLines(QString(), &record, fixture.parent(), {});
        QVERIFY(chained);
        domainGeometry3D::ObjectLines single(nullptr, QStringLiteral("single"), QString());
        QVector<Point> points;
        QVector<quint32> indices;
        for (const datamodelDWG::Segment& segment : appended) {
            // The reference element shares nothing beforehand: segment k brings its own points 2k
            // and 2k + 1, and merging is left to setLines with its tolerance of 0.00001.
            indices << quint32(points.size()) << quint32(points.size() + 1);
            points << segment.start << segment.end;
        }
        single.setLines(points, indices, 1e-5);
        // The counts are compared with each other and not with a number, since one segment is only
        // 0.000001 long, below the tolerance, and both ways must treat it alike. A mismatch ends
        // the test before the loop can ask for a vertex that does not exist.
        QCOMPARE(chained->getVertexCount(), single.getVertexCount());
        for (int i = 0; i < single.getVertexCount(); ++i)
            QVERIFY(same(*chained->getVertex(i), *single.getVertex(i)));
        QCOMPARE(chained->getLineCount(), single.getLineCount());
        // This iterator is moved on by hand beside the loop; the equal line counts checked just
        // before keep it from passing its end.
        auto chainedLine = chained->getLines().begin();
        for (const domainGeometry3D::ObjectLines::Line line : single.getLines()) {
            QCOMPARE((*chainedLine).first, line.first);
            QCOMPARE((*chainedLine).second, line.second);
            ++chainedLine;
        }
    }

    void textElements()
    {
        ReaderFixture fixture;
        datamodelDWG::EntityText record;
        record.id = QStringLiteral("plan::T1");
        domainGeometry3D::TextItem item;
        // The text has three things to convert: the sharp s becomes "ss", the raised 2 a plain
        // "2", and the control code %%U disappears. The AcText property keeps the text as it was
        // in the drawing.
        item.text = QString::fromUtf8("Maß 10m²%%U");
        item.height = 2.5;
        record.textItems = {item};
        record.insertionPoints = {Point(1, 2, 0)};
        domainGeometry3D::ObjectText* text
            = fixture.reader.createText(QString(), &record, fixture.parent(), {});
        QVERIFY(text);
        QCOMPARE(text->getItems().first().text, QStringLiteral("Mass 10m2"));
        QCOMPARE(valueOf(fixture.factory, text->getID(), QStringLiteral("AcText")),
            QVariant(QString::fromUtf8("Maß 10m²%%U")));
        record.textItems.first().text.clear();
        // An item whose text is empty gives no element, although the record still has an item and
        // an insertion point.
        QVERIFY(!fixture.reader.createText(QString(), &record, fixture.parent(), {}));
    }

    // A composite of two lines and a text: a container, a "Lines" container and suffixes.
    void composites()
    {
        ReaderFixture fixture;
        datamodelDWG::EntityComposite composite;
        composite.id = QStringLiteral("plan::C");
        composite.handle = QStringLiteral("C");
        for (int i = 0; i < 2; ++i) {
            // The parts get no IDs of their own; the elements are named after the composite.
            auto* part = new datamodelDWG::EntityLines;
            part->segments = {{Point(i, 0, 0), Point(i, 1, 0)}};
            composite.lines.append(part);
        }
        auto* text = new datamodelDWG::EntityText;
        domainGeometry3D::TextItem item;
        item.text = QStringLiteral("A");
        text->textItems = {item};
        text->insertionPoints = {Point()};
        composite.texts.append(text);
        fixture.reader.createObjectsFromComposite(&composite, fixture.parent(), {});
        model::Repository* repository = fixture.factory.model->getRepository();
        auto* container = dynamic_cast<GeometricContainer*>(repository->getObject("plan::C"));
        QVERIFY(container);
        auto* lines = dynamic_cast<GeometricContainer*>(repository->getObject("plan::C-Lines"));
        QVERIFY(lines);
        QCOMPARE(lines->getParent(), container);
        // Several lines are numbered from 1 and lie in the "Lines" container, while the lone text
        // has no number and hangs directly under the composite's container.
        QCOMPARE(repository->getObject("plan::C-line-1")->getParent(), lines);
        QVERIFY(repository->getObject("plan::C-line-2"));
        QCOMPARE(repository->getObject("plan::C-text")->getParent(), container);
        // One solid alone goes straight under the parent.
        datamodelDWG::EntityComposite single;
        single.id = QStringLiteral("plan::S");
        auto* solid = new datamodelDWG::EntitySolid;
        solid->triangles = {{{Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)}}};
        single.solids.append(solid);
        fixture.reader.createObjectsFromComposite(&single, fixture.parent(), {});
        // No container may appear for a lone part; only the suffix "-solid" shows that the element
        // comes from a composite.
        QVERIFY(!repository->getObject("plan::S"));
        QCOMPARE(repository->getObject("plan::S-solid")->getParent(), fixture.parent());
    }

    void surfaceFinishing_data()
    {
        QTest::addColumn<int>("triangles");
        QTest::addColumn<bool>("faces");
        // The two rows sit on either side of the limit: 4999 triangles still get edges, 5000 no
        // longer do. The column "faces" says whether edges are expected.
        QTest::newRow("4999") << 4999 << true;
        QTest::newRow("5000") << 5000 << false;
    }

    void surfaceFinishing()
    {
        QFETCH(int, triangles);
        QFETCH(bool, faces);
        ReaderFixture fixture;
        datamodelDWG::EntitySolid record;
        record.id = QStringLiteral("plan::M");
        // The third corner's height runs through 0, 1 and 2, so neighbouring triangles lie in
        // different planes. They touch at corners only and share no edge.
        for (int i = 0; i < triangles; ++i)
            record.triangles.append(
                datamodelDWG::Triangle {{Point(i, 0, 0), Point(i + 1, 0, 0), Point(i, 1, i % 3)}});
        domainGeometry3D::Surface* surface
            = fixture.reader.createSurface(QString(), &record, fixture.parent(), {});
        datamodelDWG::DataDWG::finishSurface(surface);
        // Edges have to be both present and switched on, or neither.
        QCOMPARE(surface->getEdgeCount() > 0, faces);
        QCOMPARE(surface->edgesEnabled(), faces);
    }

    // An inward closed mesh is turned outwards.
    void closedMeshFacesOutwards()
    {
        ReaderFixture fixture;
        datamodelDWG::EntitySolid record;
        record.id = QStringLiteral("plan::T");
        // The winding is uniform, each edge being run once in each direction, which is what makes
        // the sign of the volume meaningful. Face a, b, c lies at z = 0 with its normal along +z,
        // towards d and so into the body. The signed volume is -1/6 before finishing and should be
        // +1/6 after it.
        const Point a(0, 0, 0);
        const Point b(1, 0, 0);
        const Point c(0, 1, 0);
        const Point d(0, 0, 1);
        // A tetrahedron facing inwards.
        record.triangles = {{{a, b, c}}, {{a, d, b}}, {{a, c, d}}, {{b, d, c}}};
        domainGeometry3D::Surface* surface
            = fixture.reader.createSurface(QString(), &record, fixture.parent(), {});
        QVERIFY(surface->computeVolume() < 0.0);
        datamodelDWG::DataDWG::finishSurface(surface);
        QVERIFY(surface->computeVolume() > 0.0);
    }

    void valueNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The functions are called while the rows are built; the test itself just compares two
        // strings.
        QTest::newRow("mm") << datamodelDWG::unitsName(4) << "kUnitsMillimeters";
        QTest::newRow("survey feet") << datamodelDWG::unitsName(21) << "kUnitsUSSurveyFeet";
        QTest::newRow("unit 25") << datamodelDWG::unitsName(25) << "???";
        QTest::newRow("unit -1") << datamodelDWG::unitsName(-1) << "???";
        QTest::newRow("metric") << datamodelDWG::measurementName(1) << "kMetric";
        QTest::newRow("measurement 2") << datamodelDWG::measurementName(2) << "???";
        QTest::newRow("xref") << datamodelDWG::xrefStatusName(4) << "kXrfFileNotFound";
        QTest::newRow("scaling") << datamodelDWG::blockScalingName(1) << "kUniform";
        QTest::newRow("bool") << datamodelDWG::boolText(true) << "true";
        // A null string is shown as a pair of quote characters, so that an empty value stays
        // visible in the output, while other text is returned without quotes.
        QTest::newRow("quotes") << datamodelDWG::textOrQuotes(QString()) << "\"\"";
        QTest::newRow("text") << datamodelDWG::textOrQuotes(QStringLiteral("x")) << "x";
    }

    void valueNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }
};

VELMAR_TEST(TestDrawingRecords)

#include "tst_drawingrecords.moc"
