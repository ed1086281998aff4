/*
 * Checks that reading a model on several threads, in pieces or in runs gives the same result as
 * the plain read it is compared with. A fixture model is written to a temporary file, in some
 * tests the bytes are then damaged, and the file is imported with varying thread counts and sizes.
 * Each import is flattened into a list of strings, with the import's message first and then the
 * objects in tree order, so that comparing two lists compares two models. A failed import gives
 * the message alone. Other tests cancel the import at chosen progress queries, or compare meshes
 * built with and without held batches.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/heldlinesandtexts.h>
#include <datamodelZri/zriwriter.h>
#include <datamodelZri/zriwriterbinary.h>

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <domainBim/factorygeometry.h>

#include <xqtglData/renderobjects.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// A line set of two segments and a text of two items, the second one turned.
void addLinesAndText(GeometricContainer* parent, const QString& key, const Point& at,
    domainGeometry3D::Material* material)
{
    // The element is given its parent on construction and nothing here deletes it. Where the
    // parent is null, as in the test of held batches, the test keeps the objects in smart pointers
    // itself.
    auto* lines = new domainGeometry3D::ObjectLines(
        parent, QStringLiteral("lines-") + key, QStringLiteral("Axis ") + key);
    // The second list holds pairs of point indices: 0-1 and 1-2, so the two segments share the
    // middle point. The test of damaged binary files searches for these three points as bytes, so
    // changing them here means changing them there.
    lines->setLines(
        {at, Point(at.x + 5, at.y, at.z), Point(at.x + 5, at.y + 2, at.z)}, {0, 1, 1, 2}, 1e-5);
    lines->setMaterial(material);
    auto* text = new domainGeometry3D::ObjectText(
        parent, QStringLiteral("text-") + key, QStringLiteral("Label ") + key);
    text->setMaterial(material);
    text->setPositions({Point(at.x + 1, at.y, at.z), Point(at.x + 2, at.y, at.z)});
    // For key "0-0" the first item reads "R0-0.0", a text the test of damaged binary files looks
    // for in the stream. Each item refers to its point by index through position.
    for (int k = 0; k < 2; ++k) {
        domainGeometry3D::TextItem item;
        item.text = QStringLiteral("R%1.%2").arg(key).arg(k);
        item.height = 0.3;
        item.position = k;
        if (k == 1) {
            item.setRotationX(0.4);
            item.setRotationY(-0.2);
            item.setRotationZ(0.6);
        }
        text->addTextItem(item);
    }
}

// Sixty surfaces of four shapes (boxes with faces, textured quads, bent strips with several
// faces, rings with a polygon), thirty line sets and texts between them, and property values,
// in three levels of containers: enough of each for every thread to take several.
std::unique_ptr<Model> fixtureModel()
{
    // The function builds the same model on every call, with no random or time-dependent values.
    // Some tests rely on that when they search the written file for known numbers and texts.
    auto model = std::make_unique<Model>(QStringLiteral("parallel"));
    QVector<domainGeometry3D::Material*> materials;
    for (int m = 0; m < 3; ++m) {
        auto* material = new domainGeometry3D::Material(
            nullptr, QStringLiteral("mat-%1").arg(m), QStringLiteral("Material %1").arg(m));
        model->addMaterial(material);
        materials << material;
    }
    model::Repository* repository = model->getRepository();
    for (int c = 0; c < 3; ++c) {
        auto* storey = new GeometricContainer(model->getRoot(), QStringLiteral("storey-%1").arg(c),
            QStringLiteral("Storey %1").arg(c));
        auto* room = new GeometricContainer(
            storey, QStringLiteral("room-%1").arg(c), QStringLiteral("Room %1").arg(c));
        // Twenty surfaces in each of three storeys make the sixty. Those with an odd number go
        // into the room and the others straight into the storey, so both container levels hold
        // geometry.
        for (int e = 0; e < 20; ++e) {
            const QString id = QStringLiteral("s-%1-%2").arg(c).arg(e);
            auto* surface
                = new Surface(e % 2 ? room : storey, id, QStringLiteral("Element %1").arg(e));
            const double x = e * 2.0;
            const double y = c * 3.0;
            // The shape follows e % 4 and the material further down e % 3. As 3 and 4 share no
            // factor, each shape meets each material within twelve elements.
            switch (e % 4) {
            case 0:
                // The top lies at 1 + e, so boxes within a storey differ in height and a mesh
                // handed to the wrong element would show.
                surface->setBox({Point(x, y, 0), Point(x + 1, y, 0), Point(x + 1, y + 1, 0),
                    Point(x, y + 1, 0), Point(x, y, 1 + e), Point(x + 1, y, 1 + e),
                    Point(x + 1, y + 1, 1 + e), Point(x, y + 1, 1 + e)});
                break;
            case 1:
                surface->setQuad(
                    {Point(x, y, 0), Point(x + 1, y, 0), Point(x + 1, y, 2), Point(x, y, 2)});
                break;
            case 2: {
                QVector<Point> points;
                QVector<quint32> indices;
                // Nine pairs of a lower and an upper point run along an arc up to 2.4 radians,
                // which gives 18 points. Eight quads between them, two triangles each, make 16
                // triangles.
                for (int k = 0; k <= 8; ++k) {
                    const double angle = 0.3 * k;
                    points << Point(x + std::cos(angle), y + std::sin(angle), 0)
                           << Point(x + std::cos(angle), y + std::sin(angle), 2);
                    if (k > 0) {
                        // The index of the previous pair's lower point. For k = 1 it is 0, and the
                        // triangles are 0, 2, 1 and 2, 3, 1; the odd indices are the upper points.
                        const quint32 a = quint32(2 * k - 2);
                        indices << a << a + 2 << a + 1 << a + 2 << a + 3 << a + 1;
                    }
                }
                surface->setTriangles(points, indices, {}, 1e-5);
                break;
            }
            default: {
                const QVector<Point> points {
                    Point(x, y, 1), Point(x + 1, y, 1), Point(x + 1, y + 1, 1), Point(x, y + 1, 1)};
                // Two triangles over a square, with one entry for each in the list {0, 0}, and the
                // square's four corners as one polygon.
                surface->setTriangles(points, {0, 1, 2, 0, 2, 3}, {}, {0, 0}, {{0, 1, 2, 3}}, 1e-5);
                break;
            }
            }
            domainBim::FactoryGeometry::finishSurface(surface);
            // Oriented boxes on some, whose outlines go to the render registry.
            if (e % 3 == 0)
                surface->updateOBB(1e-3);
            // Elements 0 and 15 meet both this condition and the one above, so the two kinds of
            // box also occur together on one surface.
            if (e % 5 == 0)
                surface->updateOBB2D(1e-3);
            surface->setMaterial(materials[e % materials.size()]);
            // Properties are stored under the element's identifier, which is how describe finds
            // them again after a read. "Mark" repeats from storey to storey, while "Area" also
            // depends on the storey: element 3 of storey 2 has 1.5 + 2 = 3.5.
            repository->setProperty(id,
                model::PropertyType::createTypedProperty(QStringLiteral("Mark"),
                    model::DataTypeString, model::DomainGeometry, QString(), true,
                    QStringLiteral("M%1").arg(e)));
            repository->setProperty(id,
                model::PropertyType::createTypedProperty(QStringLiteral("Area"),
                    model::DataTypeDouble, model::DomainGeometry, QStringLiteral("m2"), true,
                    0.5 * e + c));
            // Line sets and texts between the surfaces, in their own materials, some texts
            // turned about all three axes.
            if (e % 2 == 0)
                addLinesAndText(e % 4 ? room : storey, QStringLiteral("%1-%2").arg(c).arg(e),
                    Point(x, y, 0.1 * e), materials[(e / 2) % materials.size()]);
        }
    }
    return model;
}

// Nine significant digits are enough to tell any two different floats apart, so equal text means
// equal values. A null array gives an empty string whatever the count, which covers meshes without
// normals or texture coordinates.
QString numbers(const float* values, quint32 count)
{
    QStringList texts;
    for (quint32 i = 0; values && i < count; ++i)
        texts << QString::number(double(values[i]), 'g', 9);
    return texts.join(QLatin1Char(' '));
}

// The render material as the element's material or its line material (each read makes its
// own), or as it stands (the shared slots).
QString renderMaterial(int material, const domainGeometry3D::Material* own)
{
    // The number of an element's own render material differs from read to read, since earlier
    // materials may still be registered. Writing the role in place of the number keeps two reads
    // comparable.
    if (own && material == own->getRenderMaterial())
        return QStringLiteral("own");
    if (own && material == own->getLineRenderMaterial())
        return QStringLiteral("own lines");
    return QString::number(material);
}

// The meshes the render registry holds for the object, in their chain's order.
void describeRenderData(
    quint32 objectId, const domainGeometry3D::Material* material, QStringList& lines)
{
    const xqtgl::RenderObjects& registry = xqtgl::RenderObjects::instance();
    // Both the object and its first mesh may be missing. An identifier of 0 ends the chain, so an
    // object without meshes adds no mesh lines.
    const xqtgl::RenderObject* object = registry.object(objectId);
    for (quint32 id = object ? object->firstMesh : 0; id;) {
        const xqtgl::RenderMesh* mesh = registry.mesh(id);
        if (!mesh)
            break;
        QStringList indices;
        for (quint32 i = 0; i < mesh->indexCount; ++i)
            indices << QString::number(mesh->indices[i]);
        // The mesh identifier is left out on purpose: it depends on what was registered before,
        // and several reads run in one test without a reset between them. The order of the meshes
        // is still checked, through the order of the lines.
        lines << QStringLiteral("  mesh %1 %2 %3 %4 material %5")
                     .arg(mesh->primitive)
                     .arg(mesh->category)
                     .arg(mesh->flags)
                     .arg(mesh->vertexCount)
                     .arg(renderMaterial(mesh->baseMaterial, material))
              << QStringLiteral("   v ") + numbers(mesh->vertices, mesh->vertexCount * 3)
              << QStringLiteral("   n ") + numbers(mesh->normals, mesh->vertexCount * 3)
              << QStringLiteral("   f ") + numbers(mesh->faceNormals, mesh->indexCount)
              << QStringLiteral("   t ")
                + numbers(mesh->texCoords,
                    (mesh->faceNormals ? mesh->indexCount : mesh->vertexCount) * 2)
              << QStringLiteral("   i ") + indices.join(QLatin1Char(' '))
              << QStringLiteral("   box ") + numbers(mesh->centre, 3) + QLatin1Char(' ')
                + numbers(mesh->halfSize, 3);
        // The chain is followed through the meshes' own links, so a mesh linked in a different
        // order changes the list even if the set of meshes is the same.
        id = mesh->next;
    }
    if (object) {
        lines << QStringLiteral("  object box ") + numbers(object->boxMin, 3) + QLatin1Char(' ')
                + numbers(object->boxMax, 3);
    }
}

void describeSurface(const Surface& surface, QStringList& lines)
{
    QStringList vertices;
    // Seventeen significant digits tell any two different doubles apart, so coordinates are
    // compared exactly and without a tolerance. Infinite and undefined values are written as "inf"
    // and "nan", which one of the tests searches for.
    for (int i = 0; i < surface.getVertexCount(); ++i) {
        const Point& p = *surface.getVertex(i);
        vertices << QStringLiteral("%1,%2,%3")
                        .arg(p.x, 0, 'g', 17)
                        .arg(p.y, 0, 'g', 17)
                        .arg(p.z, 0, 'g', 17);
    }
    lines << QStringLiteral("  vertices ") + vertices.join(QLatin1Char(' '));
    QStringList triangles;
    // Triangles, faces, polygons and edges are written in their stored order and not sorted. A
    // read that finds the same triangles in another order counts as different.
    for (int t = 0; t < surface.getTriangleCount(); ++t) {
        const Surface::Triangle& triangle = surface.getTriangles().at(t);
        triangles << QStringLiteral("%1/%2/%3").arg(triangle.a).arg(triangle.b).arg(triangle.c);
    }
    lines << QStringLiteral("  triangles ") + triangles.join(QLatin1Char(' '));
    for (const Surface::Face& face : surface.getFaces()) {
        QStringList indices;
        for (const geometry3D::TriangleIndex t : face.triangles)
            indices << QString::number(t);
        lines << QStringLiteral("  face %1: %2")
                     .arg(face.planarity)
                     .arg(indices.join(QLatin1Char(' ')));
    }
    for (const Surface::Polygon& polygon : surface.getPolygons()) {
        QStringList outline;
        for (const quint32 v : polygon.outline)
            outline << QString::number(v);
        lines << QStringLiteral("  polygon ") + outline.join(QLatin1Char(' '));
    }
    QStringList edges;
    for (const Surface::Edge& edge : surface.getEdges())
        edges << QStringLiteral("%1-%2").arg(edge.first).arg(edge.second);
    lines << QStringLiteral("  edges ") + edges.join(QLatin1Char(' '));
    // Only the number of texture coordinate entries is compared here; the coordinates themselves
    // appear in the mesh lines.
    lines << QStringLiteral("  uvs %1").arg(surface.triangleUVs().size());
}

// Every object of the tree with its geometry, render data and property values, in tree order.
void describe(const model::IContainer* container, const Model& model, QStringList& lines)
{
    // Walks the tree depth first: an object's own lines come first, then those of its children.
    // The depth is not written, so nesting shows only through the order and the type names.
    for (model::IContainerObject* child : container->getChildren()) {
        const auto* element = dynamic_cast<const model::Element*>(child);
        lines << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(typeid(*child).name()),
                         element ? element->getID() : QString(),
                         element ? element->getName() : QString());
        if (element) {
            QVector<model::IProperty*> properties;
            model.getRepository()->getProperties(element->getID(), properties);
            for (const model::IProperty* property : properties)
                lines << QStringLiteral("  %1 = %2")
                             .arg(property->getKeyString(), property->toString());
        }
        const auto* bounded = dynamic_cast<const domainGeometry3D::GeometryBoundedElement*>(child);
        // The box is looked at if there is one. An object without a box adds no line, so a box
        // present in one read and missing in the other makes the lists differ.
        if (const geometry3D::BoundingBox* box = bounded ? bounded->peekBoundingBox() : nullptr) {
            lines << QStringLiteral("  box %1,%2,%3 %4,%5,%6")
                         .arg(box->minX, 0, 'g', 17)
                         .arg(box->minY, 0, 'g', 17)
                         .arg(box->minZ, 0, 'g', 17)
                         .arg(box->maxX, 0, 'g', 17)
                         .arg(box->maxY, 0, 'g', 17)
                         .arg(box->maxZ, 0, 'g', 17);
        }
        // A geometric element has a material to compare its meshes with. Other bounded objects
        // pass null, and their render materials are written as plain numbers.
        if (const auto* geometric
            = dynamic_cast<const domainGeometry3D::GeometricElement*>(child)) {
            describeRenderData(geometric->getRenderObjectId(), geometric->getMaterial(), lines);
        } else if (bounded) {
            describeRenderData(bounded->getRenderObjectId(), nullptr, lines);
        }
        if (const auto* surface = dynamic_cast<const Surface*>(child)) {
            lines << QStringLiteral("  material ")
                    + (surface->getMaterial() ? surface->getMaterial()->getID() : QString());
            describeSurface(*surface, lines);
        }
        if (const auto* text = dynamic_cast<const domainGeometry3D::ObjectText*>(child)) {
            for (const domainGeometry3D::TextItem& item : text->getItems()) {
                // An item refers to its point by index, and a missing point is written as 0,0,0
                // next to that index. The rotations are written in full, so a text turned
                // differently is noticed.
                const Point* at = text->getVertex(item.position);
                lines << QStringLiteral("  text %1 %2 %3 %4 %5 at %6 %7,%8,%9")
                             .arg(item.text)
                             .arg(item.height, 0, 'g', 17)
                             .arg(item.rx, 0, 'g', 17)
                             .arg(item.ry, 0, 'g', 17)
                             .arg(item.rz, 0, 'g', 17)
                             .arg(item.position)
                             .arg(at ? at->x : 0.0, 0, 'g', 17)
                             .arg(at ? at->y : 0.0, 0, 'g', 17)
                             .arg(at ? at->z : 0.0, 0, 'g', 17);
            }
        }
        if (const auto* inner = dynamic_cast<const model::IContainer*>(child))
            describe(inner, model, lines);
    }
}

// Pieces of waveBytes and more are read one at a time; the surface blocks of a binary file
// in runs of runBytes.
QStringList readNativeInPieces(const QString& path, int threads, qint64 pieceBytes,
    qint64 waveBytes = 0, qint64 runBytes = 8 << 20)
{
    // The factory carries the options and the thread count into the import and the finished model
    // out of it. The driver holds the sizes by which the file is divided.
    datamodelZri::FactoryBase factory;
    factory.threadCount = threads;
    factory.options.importGenericObjects = true;
    datamodelZri::DataZri driver(nullptr);
    driver.setObjectDataPieceBytes(pieceBytes);
    // A size of 0 leaves the driver's own wave size in place, which is what the ordinary reads
    // use.
    if (waveBytes > 0)
        driver.setObjectDataWaveBytes(waveBytes);
    driver.setSurfaceRunBytes(runBytes);
    basic::ErrorCode result;
    driver.importFile(result, &factory, path, nullptr);
    // The model is taken out of the factory and deleted when this function returns. Only strings
    // leave it, so the next read does not depend on this one's objects.
    const std::unique_ptr<Model> model(std::exchange(factory.model, nullptr));
    // The message comes first, whether or not the read succeeded. Without a model it is the only
    // line, and callers tell a failure by a list of size one.
    QStringList lines {result.text};
    if (model)
        describe(model->getRoot(), *model, lines);
    return lines;
}

QStringList readNative(const QString& path, int threads, qint64 runBytes = 8 << 20)
{
    // Uses pieces of 4 MiB and the driver's own waves. The tests of pieces take this read as their
    // reference.
    return readNativeInPieces(path, threads, 4 << 20, 0, runBytes);
}

// Moved and turned on the way in, or read where the file has it.
QStringList readZr2Moved(const QString& path, int threads, qint64 runBytes, bool moved)
{
    datamodelZr2::Factory factory;
    factory.threadCount = threads;
    if (moved) {
        // The offset and the angle make the import change every finite vertex position, so the
        // transformation is also covered by the comparison between thread counts. The same values
        // are used for each moved read.
        factory.options.offset = Point(100.0, -50.0, 2.0);
        factory.options.setRotationAngle(30.0);
    }
    datamodelZr2::DataZr2 driver(nullptr);
    driver.setSurfaceRunBytes(runBytes);
    basic::ErrorCode result;
    driver.importFile(result, &factory, path, nullptr);
    const std::unique_ptr<Model> model(std::exchange(factory.model, nullptr));
    QStringList lines {result.text};
    if (model)
        describe(model->getRoot(), *model, lines);
    return lines;
}

QStringList readZr2(const QString& path, int threads, qint64 runBytes = 8 << 20)
{
    // Has the same parameters as readNative, so that a test can pick either of them through one
    // function pointer.
    return readZr2Moved(path, threads, runBytes, true);
}

} // namespace

// The meshes of a read are finished and their render data made on several threads: the model
// must be the one a single thread makes, object for object.
class TestNativeParallelRead : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so what an earlier
    // row left in the singletons does not reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void buildsTheModelOfOneThread_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("zrixml") << "zrixml";
        QTest::newRow("zrb") << "zrb";
        QTest::newRow("zr2") << "zr2";
    }
    void buildsTheModelOfOneThread()
    {
        QFETCH(QString, suffix);
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("model.") + suffix);
        const std::unique_ptr<Model> model = fixtureModel();
        basic::ErrorCode written;
        if (suffix == QLatin1String("zrixml")) {
            datamodelZri::ZriWriter writer(nullptr);
            datamodelZri::ExportOptions options = writer.exportOptions();
            // The property values come from the model itself as provider. They are then part of
            // the file and of the comparison, as they are for zr2 below.
            options.propertyProviders = {model.get()};
            writer.setExportOptions(options);
            written = writer.writeModelFile(model.get(), path, nullptr);
        } else if (suffix == QLatin1String("zrb")) {
            datamodelZri::ZriWriterBinary writer;
            written = writer.writeModelFile(model.get(), path, nullptr);
        } else {
            datamodelZr2::Zr2Writer writer(nullptr);
            writer.exportOptions.propertyProviders = {model.get()};
            written = datamodelZr2::Zr2File::saveModel(writer, model.get(), path, 0, nullptr);
        }
        // A result code of 1 means success, here and in the other tests; a cancelled read gives 0.
        QCOMPARE(written.code, 1);

        // A function pointer does not carry default arguments, which is why the run size is
        // written out in each call below.
        const auto read = suffix == QLatin1String("zr2") ? readZr2 : readNative;
        const QStringList serial = read(path, 1, 8 << 20);
        // Two failed reads would compare equal, as both consist of one message. Asking for more
        // than 1000 lines makes sure that a whole model was read, and prints the message if not.
        QVERIFY2(serial.size() > 1000, qPrintable(serial.value(0)));
        QCOMPARE(read(path, 0, 8 << 20), serial);
        QCOMPARE(read(path, 7, 8 << 20), serial);
        // The binary formats' surfaces in runs of a block or a few, read in the background.
        QCOMPARE(read(path, 0, 1), serial);
        QCOMPARE(read(path, 3, 2000), serial);
    }

    // Batches made while the next ones are read hand their meshes to the registry in the order
    // the elements were read, an element held again in a later batch included: the meshes,
    // their identifiers and boxes are those made without holding.
    void heldBatchesHandOverInReadOrder()
    {
        // Builds the same thirty line sets and texts with or without batches and returns the
        // identifiers and boxes of their meshes. Identifiers are compared as they are here, so
        // both builds have to start from reset singletons.
        const auto build = [](bool held) {
            testSupport::resetSingletons();
            std::optional<datamodelZri::HeldLinesAndTexts> batches;
            if (held)
                batches.emplace(0, 40);
            std::vector<std::unique_ptr<domainGeometry3D::ObjectText>> texts;
            std::vector<std::unique_ptr<domainGeometry3D::ObjectLines>> sets;
            // An object is given to hold before its items are added and to read afterwards.
            // Without batches the same calls run directly, which gives the reference.
            const auto addItems = [&batches](domainGeometry3D::ObjectText& text, int k) {
                if (batches)
                    batches->hold(&text);
                // The turn depends on both the item and k, so texts differ in their boxes and a
                // swapped mesh would be noticed. Item 1 of text 4, for example, is turned by 0.3 +
                // 0.04 = 0.34.
                QVector<domainGeometry3D::TextItem> items(2);
                for (int i = 0; i < 2; ++i) {
                    items[i].text = QStringLiteral("T%1.%2").arg(k).arg(i);
                    items[i].position = i;
                    items[i].setRotationZ(0.3 * i + 0.01 * k);
                }
                text.addTextItems(std::move(items));
                if (batches)
                    batches->read(text);
            };
            for (int k = 0; k < 30; ++k) {
                auto* set = new domainGeometry3D::ObjectLines(
                    nullptr, QStringLiteral("l%1").arg(k), QString());
                sets.emplace_back(set);
                if (batches)
                    batches->hold(set);
                set->setLines({Point(k, 0, 0), Point(k, 2, 0), Point(k, 2, 1)}, {0, 1, 1, 2}, -1);
                if (batches)
                    batches->read(*set);
                auto* text = new domainGeometry3D::ObjectText(
                    nullptr, QStringLiteral("t%1").arg(k), QString());
                texts.emplace_back(text);
                text->setPositions({Point(k, 0, 0), Point(k, 1, 0)});
                addItems(*text, k);
                // At k = 6, 13, 20 and 27 an earlier text gets two more items: for k = 6 it is
                // text 1, already read five rounds before. Such a text is held a second time and
                // ends up with four items.
                if (k % 7 == 6)
                    addItems(*texts[size_t(k - 5)], 100 + k);
            }
            // The batches must end before anything is read from the registry, as meshes still held
            // would be missing from the result. It also has to happen while the texts and line
            // sets live: they are declared after the batches and would otherwise be destroyed
            // before them.
            batches.reset();
            const xqtgl::RenderObjects& registry = xqtgl::RenderObjects::instance();
            QStringList lines;
            for (size_t k = 0; k < texts.size(); ++k) {
                lines << QStringLiteral("lines %1").arg(sets[k]->getLineMesh());
                for (const domainGeometry3D::TextItem& item : texts[k]->getItems()) {
                    // An item whose mesh is not found gives an empty line next to its identifier,
                    // so the list keeps two lines per item.
                    const xqtgl::RenderMesh* mesh = registry.meshRecord(item.meshId);
                    lines << QStringLiteral("text %1 %2").arg(item.meshId).arg(item.text)
                          << (mesh ? numbers(mesh->centre, 3) + QLatin1Char(' ')
                                      + numbers(mesh->halfSize, 3)
                                   : QString());
                }
            }
            return lines;
        };
        const QStringList unheld = build(false);
        QCOMPARE(build(true), unheld);
    }

    // Read where they are, on several threads as on one: the vertices that a transformation
    // keeping everything in place still changes (those with an infinite coordinate) change as
    // they do on one thread.
    void zr2ReadInPlaceBuildsTheModelOfOneThread()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("model.zr2"));
        const std::unique_ptr<Model> model = fixtureModel();
        auto* odd = new GeometricContainer(model->getRoot(), "odd", "Odd");
        auto* surface = new Surface(odd, "odd-surface", "Odd");
        // One infinite coordinate is enough. In a matrix product infinity times zero is undefined,
        // so x stays infinite while y and z, which were 1 and 2, become undefined.
        surface->setTriangles(
            {Point(std::numeric_limits<double>::infinity(), 1, 2), Point(3, 1, 2), Point(3, 4, 2)},
            {0, 1, 2}, {}, 1e-5);
        datamodelZr2::Zr2Writer writer(nullptr);
        writer.exportOptions.propertyProviders = {model.get()};
        QCOMPARE(datamodelZr2::Zr2File::saveModel(writer, model.get(), path, 0, nullptr).code, 1);
        const QStringList serial = readZr2Moved(path, 1, 8 << 20, false);
        QVERIFY2(serial.size() > 1000, qPrintable(serial.value(0)));
        // Shows that the transformation did reach this vertex; untouched, it would read inf,1,2.
        // Comparing text also helps here, since two undefined doubles are never equal but their
        // texts are.
        QVERIFY(serial.join('\n').contains("vertices inf,nan,nan"));
        QCOMPARE(readZr2Moved(path, 0, 8 << 20, false), serial);
        QCOMPARE(readZr2Moved(path, 3, 2000, false), serial);
    }

    // The surface blocks of the binary formats are read on several threads; a file cut off or
    // damaged anywhere fails with the error that reading it on one thread gives, and never
    // reads as a success.
    void binaryFilesCutOffOrDamagedFailAsOnOneThread_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("change");
        for (const char* suffix : {"zrb", "zr2"}) {
            // Twelve changes for each of the two formats make 24 rows.
            for (const char* change : {"cut in the hierarchy", "cut in the first surface",
                     "cut in a later surface", "cut after the surfaces", "forged vertex count",
                     "forged triangle count", "wrong section tag", "forged face count",
                     "forged texture count", "cut in a line set", "forged line count",
                     "cut in a text"}) {
                QTest::addRow("%s, %s", suffix, change) << suffix << change;
            }
        }
    }
    void binaryFilesCutOffOrDamagedFailAsOnOneThread()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, change);
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("model.") + suffix);
        const std::unique_ptr<Model> model = fixtureModel();
        if (suffix == QLatin1String("zrb")) {
            datamodelZri::ZriWriterBinary writer;
            QCOMPARE(writer.writeModelFile(model.get(), path, nullptr).code, 1);
        } else {
            datamodelZr2::Zr2Writer writer(nullptr);
            writer.exportOptions.propertyProviders = {model.get()};
            QCOMPARE(
                datamodelZr2::Zr2File::saveModel(writer, model.get(), path, 0, nullptr).code, 1);
        }
        // The changes are made to the bytes of a good file and not while writing, so the writers
        // need no special mode. Places are found by searching for known tags and values.
        QByteArray bytes = testSupport::readFile(path);
        QVERIFY(!bytes.isEmpty());
        // The section tags of a surface block, as the stream holds them.
        const auto tag = [](quint32 value) {
            // Four bytes with the highest first, which is also how the counts in the stream are
            // held. The value 501 becomes 00 00 01 f5, and the same helper therefore writes forged
            // counts.
            QByteArray text(4, '\0');
            qToBigEndian(value, text.data());
            return text;
        };
        // The nth block's tag, from the first.
        const auto find = [&bytes, &tag](quint32 value, int nth) {
            // The count starts at 0, so nth = 30 means the thirty-first match. Each search begins
            // one byte behind the last match.
            int at = -1;
            for (int i = 0; i <= nth; ++i)
                at = bytes.indexOf(tag(value), at + 1);
            return at;
        };
        // A surface block starts with tag 501 and its vertex count. Tag 502 stands before the
        // triangles, 503 before the faces, and the last 505 belongs to the last block.
        const int firstBlock = find(501, 0);
        const int laterBlock = find(501, 30);
        const int lastEdges = bytes.lastIndexOf(tag(505));
        // If the layout of the files changes, the searches fail or come out in the wrong order.
        // This check then stops the test before it damages some unrelated place.
        QVERIFY(firstBlock > 0 && laterBlock > firstBlock && lastEdges > laterBlock);
        // The first line set's vertices, (0, 0, 0), (5, 0, 0) and (5, 2, 0), after their count.
        QByteArray vertices = tag(3);
        for (const double value : {0.0, 0.0, 0.0, 5.0, 0.0, 0.0, 5.0, 2.0, 0.0}) {
            QByteArray number(8, '\0');
            qToBigEndian(value, number.data());
            vertices += number;
        }
        // The pattern is 4 bytes of count and nine doubles of 8 bytes, 76 in all. Cutting at 40
        // therefore leaves the first point and 12 bytes of the second, and the line count follows
        // directly at offset 76.
        const int lineSet = bytes.indexOf(vertices);
        // The first text item's text, "R0-0.0", as a stream string.
        const QString firstText = QStringLiteral("R0-0.0");
        // A stream string is its length in bytes followed by two bytes for each character, highest
        // first. The six characters give a length of 12. Cutting 6 bytes in leaves the length and
        // the first character only.
        QByteArray text = tag(quint32(firstText.size() * 2));
        for (const QChar character : firstText)
            text += QByteArray(1, '\0') + char(character.unicode());
        const int textItem = bytes.indexOf(text);
        QVERIFY(lineSet > firstBlock && textItem > firstBlock);
        // Four bytes are replaced by four, so nothing behind them moves and the places found
        // before stay valid.
        const auto forge = [&bytes, &tag](int at, quint32 value) {
            QVERIFY(at > 0);
            bytes.replace(at, 4, tag(value));
        };
        // The cuts end the file inside or just behind a part, while the forged counts promise far
        // more data than the file holds: 0x10000000 triangles at 12 bytes each would be 3 GiB. The
        // reader has to notice both without a successful result.
        if (change == QLatin1String("cut in the hierarchy"))
            bytes.truncate(firstBlock / 2);
        else if (change == QLatin1String("cut in the first surface"))
            bytes.truncate(firstBlock + 40);
        else if (change == QLatin1String("cut in a later surface"))
            bytes.truncate(laterBlock + 30);
        else if (change == QLatin1String("cut after the surfaces"))
            bytes.truncate(lastEdges + 12);
        else if (change == QLatin1String("forged vertex count"))
            forge(laterBlock + 4, 0x7fffffff);
        else if (change == QLatin1String("forged triangle count"))
            forge(find(502, 12) + 4, 0x10000000);
        else if (change == QLatin1String("wrong section tag"))
            forge(find(504, 20), 599);
        else if (change == QLatin1String("forged face count"))
            forge(find(503, 25) + 4, 0x20000000);
        else if (change == QLatin1String("forged texture count")) {
            // The count to be forged has no tag of its own. It follows the triangles, each of
            // which takes 12 bytes, after 4 bytes of tag and 4 of count. With two triangles it
            // lies 8 + 24 = 32 bytes behind the tag.
            const int section = find(502, 5);
            const qint32 triangles = qFromBigEndian<qint32>(bytes.constData() + section + 4);
            forge(section + 8 + 12 * triangles, 0x01000000);
        } else if (change == QLatin1String("cut in a line set"))
            bytes.truncate(lineSet + 40);
        else if (change == QLatin1String("forged line count"))
            forge(lineSet + vertices.size(), 0x7fffffff);
        else if (change == QLatin1String("cut in a text"))
            bytes.truncate(textItem + 6);
        // Truncating matters for the cuts: without it, the end of the longer original would remain
        // in the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        // Closed before the reads, so that the changed bytes are in the file and not in a buffer.
        file.close();

        const auto read = suffix == QLatin1String("zr2") ? readZr2 : readNative;
        const QStringList serial = read(path, 1, 8 << 20);
        // Only the error, and no model.
        QCOMPARE(serial.size(), 1);
        // An empty or very short message would also compare equal between the reads, so a real
        // message is asked for first.
        QVERIFY2(serial.first().size() > 20, qPrintable(serial.first()));
        QCOMPARE(read(path, 0, 8 << 20), serial);
        // With runs of one byte the background reading is divided as finely as it goes, and with
        // 2000 bytes a run may hold several blocks. The damage thus falls at different places
        // within a run, and the message has to stay the same.
        QCOMPARE(read(path, 7, 1), serial);
        QCOMPARE(read(path, 3, 2000), serial);
    }

    // Cancelled anywhere, also while surface runs are read in the background, a binary read
    // hands on no model.
    void cancellingABinaryReadKeepsNoModel_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("zrb") << "zrb";
        QTest::newRow("zr2") << "zr2";
    }
    void cancellingABinaryReadKeepsNoModel()
    {
        QFETCH(QString, suffix);
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("model.") + suffix);
        const std::unique_ptr<Model> model = fixtureModel();
        if (suffix == QLatin1String("zrb")) {
            datamodelZri::ZriWriterBinary writer;
            QCOMPARE(writer.writeModelFile(model.get(), path, nullptr).code, 1);
        } else {
            datamodelZr2::Zr2Writer writer(nullptr);
            QCOMPARE(
                datamodelZr2::Zr2File::saveModel(writer, model.get(), path, 0, nullptr).code, 1);
        }
        // Reads the file with progress that reports cancellation from the given query on. Returns
        // the result code and whether a model was handed on, and passes back how many queries were
        // made.
        const auto read = [&path, &suffix](int cancelFrom, int& queries) {
            testSupport::RecordingProgress progress;
            progress.cancelFromQuery = cancelFrom;
            basic::ErrorCode result;
            // Declared outside the branches, as the two formats have different factories and each
            // of them lives only within its own branch.
            std::unique_ptr<Model> kept;
            if (suffix == QLatin1String("zrb")) {
                datamodelZri::FactoryBase factory;
                datamodelZri::DataZri driver(nullptr);
                driver.setSurfaceRunBytes(1);
                driver.importFile(result, &factory, path, &progress);
                kept.reset(std::exchange(factory.model, nullptr));
            } else {
                datamodelZr2::Factory factory;
                datamodelZr2::DataZr2 driver(nullptr);
                driver.setSurfaceRunBytes(1);
                driver.importFile(result, &factory, path, &progress);
                kept.reset(std::exchange(factory.model, nullptr));
            }
            queries = progress.queries;
            return qMakePair(result.code, kept != nullptr);
        };
        int queries = 0;
        // The limit is never reached, so this read runs to its end. It shows that the file is good
        // and gives the number of queries to go through.
        QCOMPARE(read(std::numeric_limits<int>::max(), queries), qMakePair(1, true));
        QVERIFY2(queries > 5, qPrintable(QString::number(queries)));
        // Each query of the full read serves once as the first cancelled one, from the very first
        // on. Whatever stage the read has reached, the code has to be 0 and the model absent.
        for (int from = 0; from < queries; ++from) {
            int asked = 0;
            QCOMPARE(read(from, asked), qMakePair(0, false));
        }
    }

    // The object data section cut into pieces at its data elements, each read on a thread:
    // the model, the diagnostics and the errors (with their lines and columns) are those of
    // the section read in one piece, whatever the pieces meet.
    void readsTheObjectDataInPiecesAsInOne_data()
    {
        // Twelve changes with three piece sizes make 36 rows. The smallest size, one byte, asks
        // for the finest division the reader can make.
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("pieceBytes");
        for (const qint64 bytes : {qint64(1), qint64(700), qint64(5000)}) {
            for (const char* change : {"none", "comment", "other element", "bad corner",
                     "bad segment", "nested data", "truncated", "damaged tag", "own text",
                     "nested data in text", "truncated text", "damaged text"})
                QTest::addRow("%s, pieces of %lld bytes", change, bytes) << change << bytes;
        }
    }
    void readsTheObjectDataInPiecesAsInOne()
    {
        QFETCH(QString, change);
        QFETCH(qint64, pieceBytes);
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("model.zrixml"));
        const std::unique_ptr<Model> model = fixtureModel();
        datamodelZri::ZriWriter writer(nullptr);
        datamodelZri::ExportOptions options = writer.exportOptions();
        options.propertyProviders = {model.get()};
        writer.setExportOptions(options);
        QCOMPARE(writer.writeModelFile(model.get(), path, nullptr).code, 1);

        QByteArray bytes = testSupport::readFile(path);
        QVERIFY(!bytes.isEmpty());
        const int section = bytes.indexOf("<objectDataSection");
        QVERIFY(section > 0);
        // Somewhere in the middle of the section, at the start of a data element.
        const int middle = bytes.indexOf("<data3D", section + (bytes.size() - section) / 2);
        QVERIFY(middle > section);
        // The text inside the comment looks like the start of data elements. A division that goes
        // by the bytes alone could cut here, where reading in one piece sees a comment.
        if (change == QLatin1String("comment")) {
            bytes.insert(middle, "<!-- <data3D refID=\"1\"> <dataLines> -->\n    ");
        } else if (change == QLatin1String("other element")) {
            // Here the lookalikes are an escaped name in a value and a real data element inside an
            // unknown one. Neither begins a data element of the section itself.
            bytes.insert(middle, "<note text=\"&lt;data3D\"><data3D refID=\"1\"/></note>\n    ");
        } else if (change == QLatin1String("bad corner")) {
            // The new digits go in front of the old ones, so a corner 2 becomes 992, an index the
            // small surfaces of the fixture do not have. The file stays well-formed XML, and the
            // read is expected to finish.
            const int corner = bytes.indexOf(" p2=\"", middle);
            QVERIFY(corner > 0);
            bytes.insert(corner + 5, "99");
        } else if (change == QLatin1String("bad segment")) {
            // Searched from the start of the section, so the change is in the first line set,
            // whose second index then begins with 77. Unlike the corner, it need not lie behind
            // the middle.
            const int segment = bytes.indexOf("<l ", section);
            QVERIFY(segment > 0);
            bytes.insert(bytes.indexOf(" p2=\"", segment) + 5, "77");
        } else if (change == QLatin1String("nested data")) {
            // Puts an element that normally stands directly in the section inside another one,
            // just before a triangle.
            const int triangle = bytes.indexOf("<t ", middle);
            QVERIFY(triangle > 0);
            bytes.insert(triangle, "<dataLines refID=\"1\"/>");
        } else if (change == QLatin1String("truncated")) {
            bytes.truncate(middle + 900);
        } else if (change == QLatin1String("damaged tag")) {
            // Replaces the blank after the element name by a quote, giving <p" and thus a fault in
            // the XML itself.
            const int point = bytes.indexOf("<p ", middle + 300);
            QVERIFY(point > 0);
            bytes[point + 2] = '"';
        }
        // A text after the middle, and its first item.
        const int text = bytes.indexOf("<dataText ", middle);
        const int item = bytes.indexOf("<dataTextItem", text);
        // The four changes whose names end in "text" need both places. The other rows do not use
        // them.
        QVERIFY(!change.endsWith(QLatin1String("text")) || (text > middle && item > text));
        // The attributes go in behind the nine characters of <dataText. The cut at 20 ends the
        // file within the item's tag, 7 bytes behind its name, and the last change turns the T of
        // <dataTextItem into a second <.
        if (change == QLatin1String("own text"))
            bytes.insert(
                text + 9, " c=\"Own &amp; more\" h=\"0.5\" r=\"0.3\" x=\"1\" y=\"2\" z=\"3\"");
        else if (change == QLatin1String("nested data in text"))
            bytes.insert(item, "<dataLines refID=\"1\"/>");
        else if (change == QLatin1String("truncated text"))
            bytes.truncate(item + 20);
        else if (change == QLatin1String("damaged text"))
            bytes[item + 5] = '<';
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();

        // The reference for the four reads below. Its first line carries the message, so errors
        // and diagnostics are compared together with the model.
        const QStringList whole = readNative(path, 0);
        QVERIFY(!whole.isEmpty());
        // Cut or damaged XML has to fail with a message that names the line. The other changes
        // leave well-formed XML, and for those a whole model must still come out, whatever was
        // wrong with single elements.
        if (change.startsWith(QLatin1String("truncated"))
            || change.startsWith(QLatin1String("damaged")))
            QVERIFY2(whole.first().contains(QLatin1String("line")), qPrintable(whole.first()));
        else
            QVERIFY2(whole.size() > 1000, qPrintable(whole.first()));
        QCOMPARE(readNativeInPieces(path, 0, pieceBytes), whole);
        QCOMPARE(readNativeInPieces(path, 3, pieceBytes), whole);
        // Waves of pieces capped by their bytes: one piece a wave, or a few.
        QCOMPARE(readNativeInPieces(path, 3, pieceBytes, 1), whole);
        // Each wave is limited by the bytes of its pieces, so with pieces of 5000 bytes and more
        // this again means one piece at a time, and with smaller ones a few.
        QCOMPARE(readNativeInPieces(path, 7, pieceBytes, 2000), whole);
    }

    // Cancelled anywhere while the pieces are made into the model, the read hands on no model.
    void cancellingAReadInPiecesKeepsNoModel()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("model.zrixml"));
        const std::unique_ptr<Model> model = fixtureModel();
        datamodelZri::ZriWriter writer(nullptr);
        QCOMPARE(writer.writeModelFile(model.get(), path, nullptr).code, 1);
        const auto read = [&path](int cancelFrom, int& queries) {
            testSupport::RecordingProgress progress;
            progress.cancelFromQuery = cancelFrom;
            datamodelZri::FactoryBase factory;
            datamodelZri::DataZri driver(nullptr);
            // Pieces of 300 bytes are small against the fixture's data, so the read is made of
            // many of them and a cancellation can fall between them.
            driver.setObjectDataPieceBytes(300);
            basic::ErrorCode result;
            driver.importFile(result, &factory, path, &progress);
            queries = progress.queries;
            const std::unique_ptr<Model> kept(std::exchange(factory.model, nullptr));
            return qMakePair(result.code, kept != nullptr);
        };
        int queries = 0;
        QCOMPARE(read(std::numeric_limits<int>::max(), queries), qMakePair(1, true));
        // More than 20 queries keep the four points below distinct and away from the very start:
        // with 21 they are 4, 7, 10 and 16.
        QVERIFY2(queries > 20, qPrintable(QString::number(queries)));
        // Samples from early to late in the read take the place of trying each query, as the test
        // of the binary formats does.
        for (const int from : {queries / 5, queries / 3, queries / 2, queries * 4 / 5}) {
            int asked = 0;
            QCOMPARE(read(from, asked), qMakePair(0, false));
        }
    }
};

VELMAR_TEST(TestNativeParallelRead)
#include "tst_nativeparallelread.moc"
