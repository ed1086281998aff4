/*
 * Checks how the object data section is read into a model and written from it: meshes, polygons,
 * lines, texts, alignments and boxes. Most tests declare empty objects in a Context, read a short
 * piece of XML that refers to them by "refID", and then look at the objects. An object has to be
 * declared before its data is read, and an object may be replaced under the same identifier while
 * it is read. The last tests send whole files through DataZri and compare what ZriWriter writes
 * with what was read.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/exportoptions.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriobjectdatasectionreader.h>
#include <datamodelZri/zriwriter.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <geometry/str.h>

#include "zritestdocument.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <cmath>
#include <memory>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;
using datamodelZri::ZriObjectDataSectionReader;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

namespace {

// An import in progress: a factory with its model and a root container, and the driver as
// its provider, as the object section leaves them for the data section.
struct Context
{
    // Declared before the driver and therefore destroyed after it, which is why the destructor
    // must first take the driver away as provider.
    FactoryBase factory;
    DataZri driver {nullptr};
    GeometricContainer* root = nullptr;

    Context()
    {
        // Factory and driver refer to each other: the driver creates and finds objects through the
        // factory, and the factory asks the driver as its provider. The model is set up before the
        // root container that goes into it.
        driver.setFactory(&factory);
        factory.setObjectProvider(&driver);
        factory.initModel();
        root = factory.createContainer(nullptr, "root", "Root", false, {});
    }

    ~Context()
    {
        factory.setObjectProvider(nullptr);
        // The destructor takes the model over from the factory and deletes it when the body ends,
        // while factory and driver still exist. The pointer in the factory is cleared so that it
        // does not point to a deleted model.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        factory.model = nullptr;
    }

    // Enters an element with its root container, whose transformation applies to the points read
    // for it. It returns the element so that calls can be chained.
    template <typename T> T* declare(T* element)
    {
        driver.setRootContainer(element, root);
        factory.setMaterial(element, nullptr);
        return element;
    }

    Surface* surface(const QString& id = QStringLiteral("s"))
    {
        return declare(factory.createObject3D(root, id, id, false, {}));
    }

    // Looks the object up anew and gives null when the identifier is unknown or now belongs to
    // another type. Tests need this because reading can put an object of another class in the
    // place of a surface.
    template <typename T> T* object(const QString& id) const
    {
        return dynamic_cast<T*>(factory.getObject(id));
    }

    // Reads the section around the body; false when the stream ends with an error.
    bool read(const QString& body)
    {
        return readDocument(
            QStringLiteral("<objectDataSection version=\"1.4\">%1</objectDataSection>")
                .arg(body)
                .toUtf8());
    }

    // Reads the first "objectDataSection" of the document.
    bool readDocument(const QByteArray& document)
    {
        QXmlStreamReader reader(document);
        // Goes down from start element to start element. An end element on the way ends the loop,
        // so the section must be reached before any other element closes.
        while (reader.readNextStartElement() && reader.name() != "objectDataSection") { }
        ZriObjectDataSectionReader section(driver);
        const bool ok = section.readObjectDataSection(reader);
        if (ok) {
            // QVERIFY returns without a value, which a function returning bool does not allow, so
            // it sits in a lambda of its own. The reader must stop on the section's own end tag,
            // or whoever reads on would start in the wrong place.
            [&] { QVERIFY(reader.isEndElement() && reader.name() == "objectDataSection"); }();
        }
        return ok;
    }

    // The objects of the round-trip document, declared as the object section would.
    void declareRoundTripObjects()
    {
        // Must be set before the data is read, because polygons are dropped during reading without
        // it.
        factory.options.keepPolygonData = true;
        factory.setMaterial(surface(), factory.createMaterial("m", "M"));
        // The object "o" names "s" as its host; the round trip test relies on this to check the
        // order of writing.
        declare(factory.createObject3D(root, "o", "o", true, "s"));
        declare(factory.createObjectLines(root, "l", "L"));
        declare(factory.createObjectText(root, "t", "T"));
        declare(factory.createObjectAlignment(root, "a", "A"))->setSegments(1, 1, {}, 0.0, 0.0);
        factory.createContainer(root, "c", "C", false, {});
    }

    // As the import driver ends a document.
    void finish()
    {
        // Keeps the order of an import: the model is finished first, then references between
        // objects are resolved.
        factory.finishModel();
        factory.resolveObjectReferences();
    }
};

// The object data section of the model, numbered as a model document numbers it; the
// numbers go to the mapping.
QByteArray writeDataSection(domainGeometry3D::Model* model, model::IdMapping& mapping)
{
    datamodelZri::ZriWriter writer(nullptr);
    // The numbers must be given out before the section is written, since each "refID" is one of
    // them.
    writer.setUpIdMapping(model);
    const QByteArray bytes = zriTestSupport::writeDocument([&](QXmlStreamWriter& xml) {
        writer.writeObjectDataSection(model, xml);
        return true;
    });
    // The writer's table leads from identifier to number. It is turned round here, because a
    // reader has to get from the number back to the identifier.
    for (auto it = writer.indexes().cbegin(); it != writer.indexes().cend(); ++it)
        mapping.insert(QString::number(it.value()), it.key());
    return bytes;
}

// Four points of the unit square in the plane z = 0.
const QString squarePoints
    = QStringLiteral("<p nr=\"0\" x=\"0\" y=\"0\" z=\"0\"/><p nr=\"1\" x=\"1\" y=\"0\" z=\"0\"/>"
                     "<p nr=\"2\" x=\"1\" y=\"1\" z=\"0\"/><p nr=\"3\" x=\"0\" y=\"1\" z=\"0\"/>");

QString data3D(const QString& content, const QString& refId = QStringLiteral("s"))
{
    return QStringLiteral("<data3D refID=\"%1\">%2</data3D>").arg(refId, content);
}

void expectWarnings(const QStringList& messages)
{
    // Has to run before the read that warns. Each entry covers one message, so a warning given
    // twice must be listed twice, and an entry that never shows up fails the test.
    for (const QString& message : messages)
        QTest::ignoreMessage(QtWarningMsg, message.toUtf8().constData());
}

QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/zrixml/") + name);
}

// Stands in for the object section: root containers with their surfaces, each entered with
// its root container, and the translation of "vTrans".
bool readObjects(DataZri& driver, QXmlStreamReader& reader)
{
    // Remembers the root container met last. Surfaces are put into it, so their container has to
    // come before them in the file.
    GeometricContainer* root = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == "objectSection")
            break;
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // The file holds numbers; the driver turns them into identifiers through the table read
        // earlier in the same document.
        const QString id = driver.objectId(attributes.value("ID"));
        if (reader.name() == "rootContainer") {
            root = driver.factory()->createContainer(nullptr, id, id, false, {});
            const QStringList t = attributes.value("vTrans").toString().split(' ');
            // Anything but three numbers leaves the root container without a transformation of its
            // own.
            if (t.size() == 3) {
                geometry3D::STR transformation;
                // Starts from a neutral transformation, so that only the translation set next has
                // an effect.
                transformation.reset();
                transformation.translation
                    = geometry3D::Point(t.at(0).toDouble(), t.at(1).toDouble(), t.at(2).toDouble());
                driver.setRootTransformation(root, transformation);
            }
        } else if (reader.name() == "object3D") {
            Surface* surface = driver.factory()->createObject3D(root, id, id, false, {});
            driver.setRootContainer(surface, root);
            driver.factory()->setMaterial(surface, nullptr);
        }
    }
    // The loop also ends when the document does, so a broken file is told from a finished section
    // by the state of the reader.
    return !reader.hasError();
}

// Gives the section reader the plain function form that the driver accepts for a section.
bool readData(DataZri& driver, QXmlStreamReader& reader)
{
    return ZriObjectDataSectionReader(driver).readObjectDataSection(reader);
}

} // namespace

class TestZriObjectData : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void meshWithTextureCoordinatesInWrappers()
    {
        Context context;
        Surface* surface = context.surface();
        // Triangles inside "solid" and "face" belong to the surface; the attribute form and
        // the child form of texture coordinates are both read.
        QVERIFY(context.read(data3D(squarePoints
            + "<solid><face shape=\"Planar\">"
              "<t p1=\"0\" p2=\"1\" p3=\"2\" tex=\"0 0 1 0 1 1\"/>"
              "<t p1=\"0\" p2=\"2\" p3=\"3\"><tex coords=\" 0 0  1 1 0 1 \"/></t>"
              "</face></solid>")));
        QCOMPARE(surface->getTriangleCount(), 2);
        QCOMPARE(surface->getVertexCount(), 4);
        QVERIFY(surface->hasTextureCoordinates());
        // The six numbers are pairs, one for each corner. " 0 0  1 1 0 1 " gives the third corner
        // (0, 1), so v is 1, and the extra blanks do no harm.
        QCOMPARE(surface->triangleUVs().at(1).corners[2].v, 1.0f);
        QCOMPARE(surface->triangleUVs().at(0).corners[1].u, 1.0f);
        context.factory.finishModel();
        // Both triangles lie in one plane and share an edge, and in the finished model they count
        // as one face.
        QCOMPARE(surface->getFaceCount(), 1);
    }

    void pointsGoThroughTheRootTransformation()
    {
        Context context;
        Surface* surface = context.surface();
        geometry3D::STR transformation;
        transformation.reset();
        transformation.translation = geometry3D::Point(10, 0, 0);
        context.driver.setRootTransformation(context.root, transformation);
        context.driver.setUnitScale(0.001);
        QVERIFY(context.read(data3D(squarePoints + "<t p1=\"0\" p2=\"1\" p3=\"2\"/>")));
        QCOMPARE(surface->getTriangleCount(), 1);
        const geometry3D::BoundingBox& box = surface->getBoundingBox();
        // The unit scale applies to the points but not to the translation: x = 1 becomes 0.001 and
        // then 10.001. If the translation were scaled too, the box would start at 0.01.
        QCOMPARE(box.minX, 10.0);
        QCOMPARE(box.maxX, 10.001);
    }

    void polygonsStayOnlyWithTheOption_data()
    {
        QTest::addColumn<bool>("keepPolygonData");
        QTest::addColumn<int>("polygons");
        QTest::newRow("kept") << true << 1;
        QTest::newRow("dropped") << false << 0;
    }

    void polygonsStayOnlyWithTheOption()
    {
        QFETCH(bool, keepPolygonData);
        QFETCH(int, polygons);
        Context context;
        context.factory.options.keepPolygonData = keepPolygonData;
        Surface* surface = context.surface();
        QVERIFY(context.read(data3D(squarePoints
            + "<face shape=\"Planar\"><pl type=\"Polygon\" length=\"4\" points=\"0 1 2 3\">"
              "<tess><t p1=\"0\" p2=\"1\" p3=\"2\"/><t p1=\"0\" p2=\"2\" p3=\"3\"/></tess>"
              "</pl></face>")));
        // The triangles of the tessellation reach the surface with or without the option; only the
        // polygon around them depends on it.
        QCOMPARE(surface->getTriangleCount(), 2);
        QCOMPARE(surface->getPolygonCount(), polygons);
        if (polygons > 0) {
            QCOMPARE(surface->getPolygon(0)->outline.size(), 4);
            QCOMPARE(surface->getPolygonTriangleCount(), 2);
        }
    }

    void tessellationDuplicatesAreRejected()
    {
        Context context;
        context.factory.options.keepPolygonData = true;
        Surface* surface = context.surface();
        const QString prefix = "WARNING: ZriObjectSectionReader::readTriangle() Triangle ";
        // An exact repeat names just itself, while a rotated one also names the triangle it
        // repeats. The messages stand in the order in which the triangles are read.
        expectWarnings({prefix + "1/2/0 already defined as 0/1/2 !!!",
            prefix + "0/1/2 already defined !!!", prefix + "2/0/1 already defined as 0/1/2 !!!"});
        // Outside a polygon the same triangle twice is taken; inside one, a triangle already
        // read in any rotation is rejected, the opposite winding is not. Every triangle
        // carries texture coordinates, and the rejected ones take theirs with them.
        const QString tex = " tex=\"0 0 1 0 1 1\"";
        QVERIFY(context.read(data3D(squarePoints + "<t p1=\"2\" p2=\"3\" p3=\"0\"" + tex
            + "/><t p1=\"2\" p2=\"3\" p3=\"0\"" + tex
            + "/><pl type=\"Polygon\" length=\"4\" points=\"0 1 2 3\"><tess>"
              "<t p1=\"0\" p2=\"1\" p3=\"2\""
            + tex + "/><t p1=\"1\" p2=\"2\" p3=\"0\"" + tex + "/><t p1=\"0\" p2=\"2\" p3=\"1\""
            + tex + "/><t p1=\"0\" p2=\"1\" p3=\"2\"" + tex + "/><t p1=\"2\" p2=\"0\" p3=\"1\""
            + tex + "/></tess></pl>")));
        // Two triangles from outside the polygon plus 0/1/2 and 0/2/1 from inside make four; the
        // other three of the tessellation are rejected.
        QCOMPARE(surface->getTriangleCount(), 4);
        QCOMPARE(surface->getPolygonTriangleCount(), 2);
        // One triangle without texture would cost the whole mesh its texture, so this shows that
        // coordinates and triangles still match after the rejections.
        QVERIFY(surface->hasTextureCoordinates());
    }

    void tessellationOfARejectedRingJoinsThePreviousRing()
    {
        Context context;
        context.factory.options.keepPolygonData = true;
        Surface* surface = context.surface();
        const QString prefix = "WARNING: ZriObjectSectionReader::readPolyline() ";
        // The upper bound in the message is the number of points, so 4 itself is already out. The
        // repeated 9 is reported once, and no valid index is left for a ring.
        expectWarnings({prefix + "point index 9 out of bounds [0 - 4], skip !!!",
            prefix + "less than 2 valid indices !!!"});
        QVERIFY(context.read(data3D(squarePoints
            + "<pl points=\"0 1 2 3\"><tess><t p1=\"0\" p2=\"1\" p3=\"2\"/></tess></pl>"
              "<pl points=\"9 9\"><tess><t p1=\"0\" p2=\"2\" p3=\"3\"/></tess></pl>")));
        QCOMPARE(surface->getPolygonCount(), 1);
        // The second ring is refused, but its triangle is not lost: it joins the only polygon
        // there is.
        QCOMPARE(surface->getPolygon(0)->triangles.size(), 2);
    }

    void ringsAreCheckedAndRingsWithoutTrianglesBecomeLines_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QStringList>("warnings");
        // The value -1 stands for rows in which no line object may result.
        QTest::addColumn<int>("lines");
        const QString prefix = "WARNING: ZriObjectSectionReader::readPolyline() ";
        // Four points give three lines, because the last point is not joined back to the first.
        QTest::newRow("open ring") << "0 1 2 3" << QStringList() << 3;
        // Equal neighbours count once: 2 2 3 becomes 2 3 and gives one line, not a line of no
        // length.
        QTest::newRow("repeated numbers collapse") << "2 2 3" << QStringList() << 1;
        // A single number is refused before any index is checked, with an error text of its own.
        QTest::newRow("one number")
            << "3"
            << QStringList {"ERROR: ZriObjectSectionReader::readPolyline() less then 2 point "
                            "indices specified!!!"}
            << -1;
        QTest::newRow("out of bounds")
            << "1 99"
            << QStringList {prefix + "point index 99 out of bounds [0 - 4], skip !!!",
                   prefix + "less than 2 valid indices !!!"}
            << -1;
        // The -1 is dropped with a warning. The unreadable x gives no warning and still counts as
        // an index, so together with 2 it makes one line.
        QTest::newRow("negative and unreadable numbers")
            << "-1 x 2" << QStringList {prefix + "point index -1 out of bounds [0 - 4], skip !!!"}
            << 1;
    }

    void ringsAreCheckedAndRingsWithoutTrianglesBecomeLines()
    {
        QFETCH(QString, points);
        QFETCH(QStringList, warnings);
        QFETCH(int, lines);
        Context context;
        // The surface gets a real material so that the test can see it pass to the line object.
        auto* material = context.factory.createMaterial("m", "M");
        context.factory.setMaterial(context.surface(), material);
        expectWarnings(warnings);
        // The stated length does not fit a 32-bit number and matches no row. The points listed
        // decide, and the length has no influence on the result.
        QVERIFY(context.read(data3D(squarePoints
            + "<pl type=\"Polygon\" length=\"999999999999\" points=\"" + points + "\"/>")));
        if (lines < 0) {
            // No ring and no triangle: nothing of the surface is left.
            QVERIFY(context.object<domainGeometry3D::GenericElement>("s"));
            return;
        }
        // The line object has taken over the identifier of the surface, and with it the parent,
        // the material and the entry of its root container.
        auto* result = context.object<domainGeometry3D::ObjectLines>("s");
        QVERIFY(result);
        QCOMPARE(result->getLineCount(), lines);
        QCOMPARE(result->getParent(), static_cast<model::IContainer*>(context.root));
        QCOMPARE(result->getMaterial(), material);
        QCOMPARE(context.driver.rootContainer(result), context.root);
        // The replaced surface is gone from the factory's tables.
        context.factory.finishModel();
    }

    void badInputIsDroppedOrSkipped_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<int>("triangles");
        QTest::addColumn<bool>("texture");
        // Read without any triangle, the surface gives way to a generic element.
        QTest::addColumn<bool>("generic");
        const QString triangle = "ERROR: ZriObjectSectionReader::readTriangle() point ";
        const QString reader = "<datamodelZri::ZriObjectDataSectionReader::readData3D>";
        const QString two = "<t p1=\"0\" p2=\"1\" p3=\"2\"/><t p1=\"0\" p2=\"2\" p3=\"3\"/>";
        // The letter, "nan" and "inf" all become 0, as do missing coordinates. The points are (0,
        // 0, 0), (1, 0, 0) and (0, 1, 0), which still form a proper triangle, and they are
        // numbered by their order because "nr" is absent.
        QTest::newRow("unreadable coordinates read as 0")
            << data3D("<p x=\"a\" y=\"nan\" z=\"inf\"/><p x=\"1\"/><p y=\"1\"/>"
                      "<t p1=\"0\" p2=\"1\" p3=\"2\"/>")
            << QStringList() << 1 << false << false;
        // Only the triangle with the missing corner is dropped; the next one is read as usual.
        QTest::newRow("corner missing")
            << data3D(squarePoints + "<t p1=\"0\" p2=\"1\"/><t p1=\"0\" p2=\"2\" p3=\"3\"/>")
            << QStringList {triangle + "#3 index [] is no number !!!"} << 1 << false << false;
        // Corners are read as unsigned numbers, so -1 counts as no number here, whereas a ring
        // reports it as out of bounds.
        QTest::newRow("corner negative")
            << data3D(squarePoints + "<t p1=\"-1\" p2=\"1\" p3=\"2\"/>")
            << QStringList {triangle + "#1 index [-1] is no number !!!"} << 0 << false << true;
        // The first bad corner ends the check. The third, the largest 32-bit unsigned number, is
        // no longer reported.
        QTest::newRow("corner beyond the points")
            << data3D(squarePoints + "<t p1=\"0\" p2=\"4\" p3=\"4294967295\"/>")
            << QStringList {triangle + "#2 index 4 out of bounds [0 - 4] !!!"} << 0 << false
            << true;
        // The bound is the number of points read so far, which is 1 when the triangle arrives.
        // Points that follow do not help it.
        QTest::newRow("triangle before its points")
            << data3D("<p x=\"0\"/><t p1=\"0\" p2=\"1\" p3=\"2\"/><p x=\"1\"/><p y=\"1\"/>")
            << QStringList {triangle + "#2 index 1 out of bounds [0 - 1] !!!"} << 0 << false
            << true;
        // Three corners need six numbers. With five the texture is ignored without a warning, and
        // the triangle stays.
        QTest::newRow("five texture numbers")
            << data3D(squarePoints + "<t p1=\"0\" p2=\"1\" p3=\"2\" tex=\"0 0 1 0 1\"/>")
            << QStringList() << 1 << false << false;
        // Texture holds for all triangles of a surface or for none, so the coordinates of the
        // first triangle are given up.
        QTest::newRow("one triangle without texture") << data3D(squarePoints
            + "<t p1=\"0\" p2=\"1\" p3=\"2\"><tex coords=\"0 0 1 0 1 1\"/>"
              "</t><t p1=\"0\" p2=\"2\" p3=\"3\"/>") << QStringList()
                                                      << 2 << false << false;
        // The data belongs to an unknown identifier. The surface "s" is never read and therefore
        // stays an empty surface and does not become a generic element.
        QTest::newRow("no object") << data3D(squarePoints + two, "nothing")
                                   << QStringList {reader + " NO OBJECT!"} << 0 << false << false;
        // Data of an object that was skipped on purpose is passed over without a warning.
        QTest::newRow("skipped object")
            << data3D(squarePoints + two, "skipped") << QStringList() << 0 << false << false;
        // The identifier exists but belongs to a line object, which must not receive the mesh.
        QTest::newRow("wrong object type")
            << data3D(squarePoints + two, "lines") << QStringList {reader + " WRONG OBJECT TYPE!"}
            << 0 << false << false;
        // The inner element is skipped with everything in it, so its two triangles are not
        // counted. The two that follow it still belong to the outer surface.
        QTest::newRow("data element inside another")
            << data3D(squarePoints + "<face>" + data3D(two, "other") + "</face>" + two)
            << QStringList {"WARNING: datamodelZri::ZriObjectDataSectionReader::readData3D() "
                            "nested <data3D> skipped !!!"}
            << 2 << false << false;
        // Points and triangles outside a data element have no object and leave no trace. Unknown
        // elements are entered, so the mesh inside them is found, and its corners count from the
        // first point of its own data element.
        QTest::newRow("unknown elements are passed over")
            << "<p x=\"5\"/><t p1=\"0\" p2=\"0\" p3=\"0\"/><other>"
                + data3D(squarePoints + "<x><t p1=\"0\" p2=\"1\" p3=\"2\"/></x>") + "</other>"
            << QStringList() << 1 << false << false;
    }

    void badInputIsDroppedOrSkipped()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, warnings);
        QFETCH(int, triangles);
        QFETCH(bool, texture);
        QFETCH(bool, generic);
        Context context;
        Surface* surface = context.surface();
        auto* lines
            = context.declare(context.factory.createObjectLines(context.root, "lines", "L"));
        // The identifier must be marked before the section is read.
        context.driver.skipObject("skipped");
        expectWarnings(warnings);
        QVERIFY(context.read(section));
        if (generic) {
            QVERIFY(context.object<domainGeometry3D::GenericElement>("s"));
            // The line object stands by as a witness: no row may put points into it.
            QCOMPARE(lines->getVertexCount(), 0);
            return;
        }
        // The same pointer as before shows that the surface was not replaced, not even by another
        // surface.
        QCOMPARE(context.object<Surface>("s"), surface);
        QCOMPARE(surface->getTriangleCount(), triangles);
        QCOMPARE(surface->hasTextureCoordinates(), texture);
        QCOMPARE(lines->getVertexCount(), 0);
    }

    void surfaceWithoutPointsBecomesAGenericElement()
    {
        Context context;
        context.surface();
        QVERIFY(context.read(data3D({})));
        auto* generic = context.object<domainGeometry3D::GenericElement>("s");
        QVERIFY(generic);
        QCOMPARE(generic->getParent(), static_cast<model::IContainer*>(context.root));
        // Finishing the model after the exchange shows that the factory can go on without the
        // removed surface.
        context.factory.finishModel();
    }

    void documentEndingInsideDataLeavesTheSurfaceUnfinished()
    {
        Context context;
        Surface* surface = context.surface();
        QXmlStreamReader reader("<objectDataSection>"
            + data3D(squarePoints + "<t p1=\"0\" p2=\"1\" p3=\"2\"/>").chopped(9));
        reader.readNextStartElement();
        QTest::ignoreMessage(QtWarningMsg, "ERROR");
        QVERIFY(!ZriObjectDataSectionReader(context.driver).readObjectDataSection(reader));
        QVERIFY(reader.hasError());
        // The triangle was read in full, but the surface gets its mesh only when its element ends.
        QCOMPARE(surface->getTriangleCount(), 0);
    }

    void cancellingRaisesAborted()
    {
        Context context;
        testSupport::RecordingProgress progress;
        // Answers with a cancellation from the first query on.
        progress.cancelFromQuery = 0;
        context.driver.setProgress(&progress);
        QXmlStreamReader reader(
            "<objectDataSection>" + data3D(squarePoints) + "</objectDataSection>");
        reader.readNextStartElement();
        QVERIFY(!ZriObjectDataSectionReader(context.driver).readObjectDataSection(reader));
        // The cancellation is raised as an error of the stream, so it ends the reading in the same
        // way as damaged XML.
        QCOMPARE(reader.errorString(), QStringLiteral("Aborted"));
        // The progress object is declared after the context and destroyed before it, so the driver
        // has to let go of it here.
        context.driver.popProgress();
    }

    void withoutObjectDataNothingIsRead()
    {
        Context context;
        context.factory.options.importObjectData = false;
        Surface* surface = context.surface();
        // Leaving the data out is no failure: the section is passed over and the read still
        // succeeds.
        QVERIFY(context.read(data3D(squarePoints + "<t p1=\"0\" p2=\"1\" p3=\"2\"/>")));
        QCOMPARE(surface->getTriangleCount(), 0);
    }

    void linesCheckTheirEnds()
    {
        Context context;
        auto* lines = context.declare(context.factory.createObjectLines(context.root, "l", "L"));
        const QString prefix = "ERROR: ZriObjectSectionReader::readLine() point ";
        // The bound counts the three points of the file, not the two vertices that remain after
        // merging. Index 2 therefore stays valid, and 3 is the first one refused.
        expectWarnings({prefix + "#2 index 3 out of bounds [0 - 3] !!!",
            prefix + "#1 index 3 out of bounds [0 - 3] !!!",
            prefix + "#2 index [] is no number !!!"});
        // The third point lies on the first: they merge into one vertex.
        QVERIFY(context.read("<dataLines refID=\"l\"><p x=\"0\"/><p x=\"2\"/><p x=\"0.000001\"/>"
                             "<l p1=\"0\" p2=\"1\"/><l p1=\"1\" p2=\"3\"/><l p1=\"3\" p2=\"0\"/>"
                             "<l p1=\"1\"/><l p1=\"1\" p2=\"2\"/></dataLines>"));
        QCOMPARE(lines->getVertexCount(), 2);
        QCOMPARE(lines->getLineCount(), 2);
    }

    void textItems()
    {
        Context context;
        // This angle is in degrees, while the rotations in the file are in radians, as the sums
        // below show.
        context.factory.options.setRotationAngle(90.0);
        auto* text = context.declare(context.factory.createObjectText(context.root, "t", "T"));
        auto* empty = context.declare(context.factory.createObjectText(context.root, "e", "E"));
        QVERIFY(context.read(
            "<dataText refID=\"t\" c=\"own\" r=\"0.5\" h=\"2\" x=\"1\" y=\"0\" z=\"0\">"
            "<dataTextItem c=\"a\" h=\"1\" r=\"0.25\" rz=\"9\" x=\"5\" y=\"5\" z=\"0\"/>"
            "<dataTextItem h=\"1\" rx=\"0.1\" ry=\"0.2\" x=\"5.000001\" y=\"5\" z=\"0\"/>"
            "</dataText><dataText refID=\"e\"/>"));
        // Two items closer than the tolerance share a vertex; the import rotation turns the
        // points and is added to the rotation about z.
        QCOMPARE(text->getVertexCount(), 2);
        const QVector<domainGeometry3D::TextItem>& items = text->getItems();
        // The element's own attributes make the first item and its two children the others. The
        // element without attributes and children makes none.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).text, QStringLiteral("own"));
        QCOMPARE(items.at(0).height, 2.0);
        QCOMPARE(items.at(0).rz, M_PI / 2 + 0.5);
        // A quarter turn takes (1, 0) to (0, 1).
        QVERIFY(std::fabs(text->getVertex(items.at(0).position)->y - 1.0) < 1e-12);
        // When both are given, "r" wins over "rz": the 9 is ignored.
        QCOMPARE(items.at(1).rz, M_PI / 2 + 0.25);
        QCOMPARE(items.at(1).position, items.at(2).position);
        QCOMPARE(items.at(2).text, QString());
        QCOMPARE(items.at(2).rx, 0.1);
        QCOMPARE(items.at(2).ry, 0.2);
        // With neither "r" nor "rz" only the import rotation is left, while the tilts about x and
        // y are kept as read.
        QCOMPARE(items.at(2).rz, M_PI / 2);
        QCOMPARE(empty->getVertexCount(), 0);
        QVERIFY(empty->getItems().isEmpty());
    }

    void alignmentKeepsItsCoordinatesAndTheNextElementIsRead()
    {
        Context context;
        // An offset far larger than the coordinates makes it plain if it were applied: x would no
        // longer be 10.
        context.factory.options.offset = geometry3D::Point(100, 100, 0);
        auto* alignment
            = context.declare(context.factory.createObjectAlignment(context.root, "a", "A"));
        alignment->setSegments(2, 1, {}, 0.0, 0.0);
        // A point object beside the alignment gives way to its station parts.
        auto* point = context.declare(context.factory.createObjectPoint(context.root, "pt", "P"));
        point->setPoint(geometry3D::Point(1, 1, 1));
        Surface* surface = context.surface();
        // The mesh follows directly after the alignment, so it is only found if the alignment's
        // reader stops exactly at its own end tag.
        QVERIFY(context.read("<dataAlignment refID=\"a\"><p nr=\"0\" x=\"0\" y=\"0\" z=\"0\"/>"
                             "<p nr=\"1\" x=\"10\" y=\"0\" z=\"0\"/><pl count=\"2\">0 1</pl>"
                             "<seg type=\"line\" start=\"0\" end=\"1\" len=\"10\"/></dataAlignment>"
            + data3D(squarePoints + "<t p1=\"0\" p2=\"1\" p3=\"2\"/>")));
        QCOMPARE(alignment->getVertexCount(), 2);
        QCOMPARE(alignment->getVertex(1)->x, 10.0);
        QVERIFY(alignment->childCount() > 0);
        QVERIFY(!context.factory.getObject("pt"));
        QCOMPARE(surface->getTriangleCount(), 1);
        context.factory.finishModel();
    }

    void containerBoxes_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("root container") << false;
        QTest::newRow("container inside a root container") << true;
    }

    void containerBoxes()
    {
        QFETCH(bool, nested);
        Context context;
        geometry3D::STR transformation;
        transformation.reset();
        transformation.translation = geometry3D::Point(10, 20, 0);
        context.driver.setRootTransformation(context.root, transformation);
        // Both rows expect the same numbers, because a nested container takes the transformation
        // of its root container.
        GeometricContainer* container = nested
            ? context.factory.createContainer(context.root, "c", "C", false, {})
            : context.root;
        QVERIFY(context.read(
            QStringLiteral("<dataContainer refID=\"%1\">"
                           "<optOBB ref=\"1 1 1\" vx=\"2 0 0\" vy=\"0 2 0\" vz=\"0 0 2\"/>"
                           "<optOBBxy ref=\"1 1\" vx=\"2 0\" vy=\"0 2\" h=\"3\"/></dataContainer>")
                .arg(container->getID())));
        QVERIFY(container->hasOBB());
        const geometry3D::OBB box = container->getOBB();
        // The centre 1 plus the translation 10 gives 11. The origin is a corner, half of each edge
        // before the centre, so z is 1 - 1 = 0.
        QCOMPARE(box.center().x, 11.0);
        QCOMPARE(box.center().y, 21.0);
        QCOMPARE(box.origin.z, 0.0);
        QCOMPARE(box.axisLength(2), 2.0);
        QVERIFY(container->hasOBB2D());
        const geometry2D::OBB plan = container->getOBB2D();
        // The plan box follows the same rule: 1 - 1 + 10 = 10 and 1 - 1 + 20 = 20. The height is
        // taken as it is.
        QCOMPARE(plan.origin.x, 10.0);
        QCOMPARE(plan.origin.y, 20.0);
        QCOMPARE(plan.height, 3.0);
    }

    void importReadsDataOfDeclaredObjectsOnly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("geometry");
        QTest::newRow("data after its objects") << "data-surface.zrixml" << true;
        // Sections are handled in the order of the file, so data that comes first finds no object
        // to go to and is lost with a warning.
        QTest::newRow("data before its objects") << "data-beforeobjects.zrixml" << false;
    }

    void importReadsDataOfDeclaredObjectsOnly()
    {
        QFETCH(QString, file);
        QFETCH(bool, geometry);
        basic::ErrorCode result;
        FactoryBase factory;
        DataZri driver(nullptr);
        // The two functions are called when a section of that name is met. The first stands in for
        // the real object section, the second runs the reader under test.
        driver.setSectionReader("objectSection", readObjects);
        driver.setSectionReader("objectDataSection", readData);
        if (!geometry)
            QTest::ignoreMessage(
                QtWarningMsg, "<datamodelZri::ZriObjectDataSectionReader::readData3D> NO OBJECT!");
        testSupport::RecordingProgress progress;
        driver.importFile(result, &factory, fixture(file), &progress);
        // Data without an object gives a warning but does not make the import fail.
        QCOMPARE(result.code, 1);
        QVERIFY(progress.messages.contains("[" + file + "] Reading 'objectDataSection' ..."));
        QVERIFY(progress.messages.contains("[" + file + "] 'objectDataSection' read."));
        // The model is taken over from the factory, as in the destructor of Context, and deleted
        // at the end of the test.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        factory.model = nullptr;
        auto* surface = dynamic_cast<Surface*>(model->getRepository()->getObject("wall"));
        QCOMPARE(surface != nullptr, geometry);
        if (!geometry) {
            // Without geometry the finished model holds a generic element in its place.
            QVERIFY(dynamic_cast<domainGeometry3D::GenericElement*>(
                model->getRepository()->getObject("wall")));
            return;
        }
        QCOMPARE(surface->getTriangleCount(), 2);
        // Through the mapping of the document and the translation of its root container.
        QCOMPARE(surface->getBoundingBox().minX, 5.0);
    }

    void writtenDataReadsBackToTheSameBytes()
    {
        Context first;
        first.declareRoundTripObjects();
        QFile file(fixture("data-roundtrip.zrixml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(first.readDocument(file.readAll()));
        first.finish();
        model::IdMapping mapping;
        // The first writing is the reference, not the fixture, since writing rounds: one x of the
        // text appears as 1.23457e+06, with six digits. What has been rounded once must then stay
        // the same.
        const QByteArray written = writeDataSection(first.factory.model, mapping);
        // Makes sure that each kind of data is present, as two sections that lack the same part
        // would also be equal. An item turned only about z uses the short "r", a tilted one all
        // three angles.
        for (const char* part : {"<solid>", "<face shape=\"Planar\">", "<tex coords=\"0.000000 ",
                 "<pl type=\"Polygon\" length=\"4\"", "<tess>",
                 "<optOBB ref=\"1.000000 0.500000 0.500000\"",
                 "<optOBBxy ref=\"1.000000 0.500000\"", "<dataLines", "<l p1=", " r=\"0.3\"",
                 " rx=\"0.1\" ry=\"0\" rz=\"0.2\" x=\"1.23457e+06\"", "<dataAlignment",
                 "<dataContainer", "<optOBBxy ref=\"3.000000 3.000000\""}) {
            QVERIFY2(written.contains(part), part);
        }
        // The opening, a closed shell, follows its host in an element of its own.
        QVERIFY(written.indexOf("refID=\"" + mapping.key("o").toUtf8() + "\"")
            > written.indexOf("refID=\"" + mapping.key("s").toUtf8() + "\""));

        Context second;
        second.declareRoundTripObjects();
        // The written section refers to objects by number, so the table has to be in place before
        // it is read.
        second.driver.idMapping() = mapping;
        QVERIFY(second.readDocument(written));
        second.finish();
        model::IdMapping again;
        QCOMPARE(QString::fromUtf8(writeDataSection(second.factory.model, again)),
            QString::fromUtf8(written));
        Surface* surface = second.object<Surface>("s");
        QCOMPARE(surface->getTriangleCount(), 4);
        QCOMPARE(surface->getPolygonCount(), 1);
        QVERIFY(surface->hasTextureCoordinates());
        QCOMPARE(surface->getOBB().center().x, 1.0);
    }

    void surfaceWithoutMaterialKeepsItsMesh()
    {
        Context first;
        // Created without declare(), so the surface has neither a material nor an entry for its
        // root container.
        Surface* surface = first.factory.createObject3D(first.root, "s", "S", false, {});
        QVERIFY(!surface->getMaterial());
        QVERIFY(first.read(data3D(
            squarePoints + "<t p1=\"0\" p2=\"1\" p3=\"2\"/><t p1=\"0\" p2=\"2\" p3=\"3\"/>")));
        first.finish();
        model::IdMapping mapping;
        // The mesh must be written even though no material is there to group it under.
        const QByteArray written = writeDataSection(first.factory.model, mapping);
        Context second;
        second.driver.idMapping() = mapping;
        Surface* read = second.surface();
        QVERIFY(second.readDocument(written));
        QCOMPARE(read->getTriangleCount(), 2);
        QCOMPARE(read->getVertexCount(), 4);
    }

    void writerFollowsTheExportOptions_data()
    {
        QTest::addColumn<bool>("firstRootOnly");
        QTest::addColumn<bool>("boxes");
        QTest::newRow("everything") << false << true;
        QTest::newRow("first root container only") << true << true;
        QTest::newRow("without optimal boxes") << false << false;
    }

    void writerFollowsTheExportOptions()
    {
        QFETCH(bool, firstRootOnly);
        QFETCH(bool, boxes);
        Context context;
        context.surface();
        // The second root container has a mesh of its own, which must vanish from the data section
        // when only the first root container is exported.
        GeometricContainer* second
            = context.factory.createContainer(nullptr, "r2", "R2", false, {});
        context.factory.setMaterial(
            context.factory.createObject3D(second, "s2", "S2", false, {}), nullptr);
        context.factory.createContainer(context.root, "c", "C", false, {});
        const QString triangle = squarePoints + "<t p1=\"0\" p2=\"1\" p3=\"2\"/>";
        const QString box = "<optOBB ref=\"0 0 0\" vx=\"1 0 0\" vy=\"0 1 0\" vz=\"0 0 1\"/>";
        // One box belongs to the surface "s" and one to the container "c"; "s2" has none, so the
        // expected number of boxes is the same with one root container or two.
        QVERIFY(context.read(data3D(triangle + box) + data3D(triangle, "s2")
            + "<dataContainer refID=\"c\">" + box + "</dataContainer>"));
        context.finish();

        datamodelZri::ZriWriter writer(nullptr);
        datamodelZri::ExportOptions options;
        options.firstRootContainerOnly = firstRootOnly;
        options.exportOptimalBoxes = boxes;
        writer.setExportOptions(options);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&buffer);
        xml.setAutoFormatting(true);
        QVERIFY(writer.writeModel(context.factory.model, xml, nullptr));
        // The document is cut at the data section, so that references in earlier sections cannot
        // satisfy the checks.
        const QByteArray data = bytes.mid(bytes.indexOf("<objectDataSection"));
        const auto refId = [&writer](const QString& id) {
            // Asks the writer for the number it gave to the identifier, so the test does not
            // depend on the order of numbering.
            return QStringLiteral("refID=\"%1\"").arg(writer.indexText(id)).toUtf8();
        };
        QVERIFY(data.contains("<data3D " + refId("s")));
        QCOMPARE(data.contains("<data3D " + refId("s2")), !firstRootOnly);
        // The container's element stands even when its boxes are not written.
        QVERIFY(data.contains("<dataContainer " + refId("c")));
        QCOMPARE(data.count("<optOBB "), boxes ? 2 : 0);
    }
};

VELMAR_TEST(TestZriObjectData)

#include "tst_zriobjectdata.moc"
