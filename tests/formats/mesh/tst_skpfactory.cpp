/*
 * Feeds hand-made SKP records straight into the factory and checks the geometry model that it
 * builds, without reading a file. Small helpers make vertices, faces and attributes, and a factory
 * that owns its model receives them. Results are read from the returned objects, from the model's
 * repository and, after post-processing, from the recorded progress. Options belong on the factory
 * before the call that uses them. The singletons are reset after each test, when the factory of
 * that test is already destroyed.
 */
#include "recordingprogress.h"

#include <datamodelSKP/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

namespace {

using datamodelSKP::AttributeInfo;
using datamodelSKP::AttributeList;
using datamodelSKP::EdgeInfo;
using datamodelSKP::FaceInfo;
using datamodelSKP::FaceVertex;

// Ties the model's life to the scope of the test. QCOMPARE and QVERIFY return from the slot when
// they fail, so the destructor is what still deletes the model then.
struct OwnedFactory : datamodelSKP::Factory
{
    OwnedFactory() { createModel(); }
    ~OwnedFactory() override { deleteModel(); }
};

// Sets the front texture coordinates but no others; the remaining fields of the record keep their
// defaults.
FaceVertex vertex(double x, double y, double z = 0.0, float u = 0.0f, float v = 0.0f)
{
    FaceVertex result;
    result.x = x;
    result.y = y;
    result.z = z;
    result.frontU = u;
    result.frontV = v;
    return result;
}

// A triangle face of the corners; with textured the front coordinates are (x, y).
FaceInfo triangle(const geometry3D::Point& a, const geometry3D::Point& b,
    const geometry3D::Point& c, bool textured)
{
    FaceInfo face;
    // The order of the corners becomes the vertex order, so corner 1 of the stored triangle is b.
    // The texture test relies on that.
    for (const geometry3D::Point& p : {a, b, c})
        face.vertices.append(
            vertex(p.x, p.y, p.z, textured ? float(p.x) : 0.0f, textured ? float(p.y) : 0.0f));
    face.indices = {0, 1, 2};
    face.hasFrontTexture = textured;
    return face;
}

// The datatype is fixed to integer, so callers pass whole numbers as values.
AttributeInfo attribute(const QString& dictionary, const QString& key, const QVariant& value)
{
    AttributeInfo info;
    info.dictionary = dictionary;
    info.key = key;
    info.value = value;
    info.datatype = model::DataTypeInt;
    return info;
}

// name=value of every property of the object, sorted.
QStringList propertyTexts(const datamodelSKP::Factory& factory, const QString& id)
{
    // The lookup goes by identifier and not by object, so it also works for an identifier that no
    // element bears. Without properties the result is an empty list.
    QVector<model::IProperty*> values;
    factory.model->getRepository()->getProperties(id, values);
    QStringList texts;
    for (const model::IProperty* property : values)
        texts << property->getPropertyTypeKey().getName() + QLatin1Char('=')
                + property->getValue().toString();
    // Sorting makes the expected lists independent of the repository's order. '#' sorts before
    // '=', which is why "skp:Mark#1=1" is expected ahead of "skp:Mark=2".
    texts.sort();
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for a slot from the one of the same
// name ending in _data. cleanup runs after each row.
class TestSkpFactory : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Two attributes of one name from two dictionaries, in every mode; the prefix keeps them
    // apart, a single attribute is always stored.
    void attributesBecomePropertiesByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QStringList>("expected");
        // With the dictionary in the name, D:Mark and E:Mark are two different names, so mode 0
        // has no clash to settle.
        QTest::newRow("prefix") << 0 << true << false
                                << QStringList {"skp:D:Mark=1", "skp:E:Mark=2"};
        // The names clash and the values 1 and 2 differ, so mode 0 stores neither.
        QTest::newRow("keep common") << 0 << false << false << QStringList();
        // The later attribute keeps the plain name and the earlier one gets the number.
        QTest::newRow("keep all") << 1 << false << false
                                  << QStringList {"skp:Mark#1=1", "skp:Mark=2"};
        QTest::newRow("skip") << 2 << false << false << QStringList();
        // Direct storing lets the second value replace the first: 1 is written, then 2, and 2
        // remains.
        QTest::newRow("direct") << -1 << false << false << QStringList {"skp:Mark=2"};
        QTest::newRow("single skipped mode") << 2 << false << true << QStringList {"skp:Mark=1"};
    }
    void attributesBecomePropertiesByMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, prefix);
        QFETCH(bool, single);
        QFETCH(QStringList, expected);
        OwnedFactory factory;
        factory.options.groupProperties = prefix;
        // D comes before E on purpose: the rows "keep all" and "direct" depend on which value
        // arrives last.
        AttributeList attributes {attribute("D", "Mark", 1)};
        if (!single)
            attributes.append(attribute("E", "Mark", 2));
        // No element with the identifier "o" exists here; the properties are stored under the
        // identifier alone.
        factory.setProperties(QStringLiteral("o"), attributes, mode);
        QCOMPARE(propertyTexts(factory, QStringLiteral("o")), expected);
    }

    // Equal values are kept once in mode 0.
    void equalValuesAreCommon()
    {
        OwnedFactory factory;
        // The counterpart of the "keep common" row: the same mode and the same clash of names, but
        // 7 equals 7, so one property survives.
        factory.setProperties(
            QStringLiteral("o"), {attribute("D", "Mark", 7), attribute("E", "Mark", 7)}, 0);
        QCOMPARE(propertyTexts(factory, QStringLiteral("o")), QStringList {"skp:Mark=7"});
    }

    // The first face untextured, the second textured: (0, 0) records, then the second's own;
    // the shared corners merge only when faces are merged.
    void surfaceTakesTextureRecordsAndMergesByOption_data()
    {
        QTest::addColumn<int>("mergeFaces");
        QTest::addColumn<int>("vertices");
        // Two triangles with three corners each give 6 vertices. Merging drops the second copies
        // of a and c, which leaves 4.
        QTest::newRow("no merging") << 0 << 6;
        QTest::newRow("merging") << 1 << 4;
    }
    void surfaceTakesTextureRecordsAndMergesByOption()
    {
        QFETCH(int, mergeFaces);
        QFETCH(int, vertices);
        OwnedFactory factory;
        factory.options.mergeFacesMode = mergeFaces;
        // A unit square cut along the diagonal from a to c, so a and c are the two corners that
        // both faces use.
        const geometry3D::Point a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
        domainGeometry3D::Surface* surface = factory.createSurface(factory.model->getRoot(),
            QStringLiteral("s"), QStringLiteral("S"),
            {triangle(a, b, c, false), triangle(a, c, d, true)}, nullptr, true);
        QCOMPARE(surface->getTriangleCount(), 2);
        QCOMPARE(surface->getVertexCount(), vertices);
        // The surface must also be found in the repository under its identifier, as the same
        // object.
        QCOMPARE(factory.model->getRepository()->getObject(QStringLiteral("s")),
            static_cast<model::Element*>(surface));
        const QVector<basic::TriangleUV>& uvs = surface->triangleUVs();
        // One record per triangle, although only one face is textured; the records have to stay in
        // step with the triangles.
        QCOMPARE(uvs.size(), 2);
        // Corner 1 of the first triangle is b at x = 1. A zero here shows that the position was
        // not taken as a texture coordinate.
        QCOMPARE(uvs.at(0).corners[1].u, 0.0f);
        // Corner 1 of the second triangle is c at (1, 1), and as that face is textured its
        // coordinates are (1, 1) too.
        QCOMPARE(uvs.at(1).corners[1].u, 1.0f);
        QCOMPARE(uvs.at(1).corners[1].v, 1.0f);
    }

    // Three edges have six end points, but each corner belongs to two edges, so three vertices
    // remain.
    void closedTriangleOfEdgesSharesItsPoints()
    {
        OwnedFactory factory;
        auto edge = [](const geometry3D::Point& s, const geometry3D::Point& e) {
            EdgeInfo info;
            info.start = s;
            info.end = e;
            return info;
        };
        const geometry3D::Point a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
        domainGeometry3D::ObjectLines* lines = factory.createLines(factory.model->getRoot(),
            QStringLiteral("l"), QStringLiteral("L"), {edge(a, b), edge(b, c), edge(c, a)}, false);
        QCOMPARE(lines->getLineCount(), 3);
        QCOMPARE(lines->getVertexCount(), 3);
        // The lines were created with false as the last argument and are therefore not in the
        // repository, unlike the surfaces created with true.
        QVERIFY(!factory.model->getRepository()->getObject(QStringLiteral("l")));
    }

    // A composite holding one surface inside a plain container collapses into the surface,
    // which takes the composite's name and identifier and keeps its own properties; one below
    // the import root stays.
    void singlePartCompositeIsReplacedByItsPart()
    {
        OwnedFactory factory;
        auto* root = factory.createRootContainer(QStringLiteral("root"), QStringLiteral("file"));
        auto* plain
            = factory.startContainer(root, QStringLiteral("g"), QStringLiteral("G"), false, true);
        auto* composite = factory.startContainer(
            plain, QStringLiteral("c"), QStringLiteral("Door"), true, true);
        const geometry3D::Point a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
        domainGeometry3D::Surface* surface = factory.createSurface(composite, QStringLiteral("s"),
            QStringLiteral("Face"), {triangle(a, b, c, false)}, nullptr, true);
        // Stored under the surface's first identifier, before the replacement, so that the move of
        // the properties to the new identifier can be seen.
        factory.setProperties(QStringLiteral("s"), {attribute("D", "Mark", 3)}, -1);
        // A surface directly below the import root, for the case that must be refused.
        domainGeometry3D::Surface* topSurface = factory.createSurface(root, QStringLiteral("t"),
            QStringLiteral("Top"), {triangle(a, b, c, false)}, nullptr, true);

        QVERIFY(factory.replaceSinglePartComposite(surface));
        QVERIFY(!factory.replaceSinglePartComposite(topSurface));
        // The surface moves up one level, into the container that held the composite.
        QCOMPARE(surface->getParent(), static_cast<model::IContainer*>(plain));
        QCOMPARE(surface->getID(), QStringLiteral("c"));
        QCOMPARE(surface->getName(), QStringLiteral("Door"));
        QCOMPARE(factory.model->getRepository()->getObject(QStringLiteral("c")),
            static_cast<model::Element*>(surface));
        // The old identifier must be gone, otherwise one object would be found under two keys.
        QVERIFY(!factory.model->getRepository()->getObject(QStringLiteral("s")));
        // The properties follow the surface from "s" to "c", and none stay behind under "s".
        QCOMPARE(propertyTexts(factory, QStringLiteral("c")), QStringList {"skp:Mark=3"});
        QCOMPARE(propertyTexts(factory, QStringLiteral("s")), QStringList());
    }

    // Inches become metres with the import scale and offset; faces and edges below 5000
    // triangles only; empty containers go on request.
    void postProcessScalesInchesAndFinishesSmallSurfaces()
    {
        OwnedFactory factory;
        factory.options.scale = 2.0;
        factory.options.offset = geometry3D::Point(1.0, 0.0, 0.0);
        auto* root = factory.createRootContainer(QStringLiteral("root"), QStringLiteral("file"));
        const geometry3D::Point a(100, 0, 0), b(200, 0, 0), c(100, 100, 0);
        domainGeometry3D::Surface* small = factory.createSurface(root, QStringLiteral("s"),
            QStringLiteral("S"), {triangle(a, b, c, false)}, nullptr, true);
        // A flat strip with its vertices in pairs: 2 * i lies at y = 0 and 2 * i + 1 at y = 1,
        // both at x = i.
        FaceInfo strip;
        for (int i = 0; i < 2502; ++i) {
            strip.vertices.append(vertex(i, 0));
            strip.vertices.append(vertex(i, 1));
        }
        // Every step adds the two triangles between pair i and pair i + 1, so 2500 steps make 5000
        // triangles. For i = 0 they are (0, 2, 1) and (1, 2, 3).
        for (int i = 0; i < 2500; ++i)
            strip.indices << quint64(2 * i) << quint64(2 * i + 2) << quint64(2 * i + 1)
                          << quint64(2 * i + 1) << quint64(2 * i + 2) << quint64(2 * i + 3);
        domainGeometry3D::Surface* large = factory.createSurface(
            root, QStringLiteral("l"), QStringLiteral("L"), {strip}, nullptr, true);
        // Exactly at the limit: edges are made below 5000 triangles, so this surface must get
        // none.
        QCOMPARE(large->getTriangleCount(), 5000);
        factory.startContainer(root, QStringLiteral("e"), QStringLiteral("Empty"), false, true);
        factory.options.removeEmptyContainers = true;
        meshTest::RecordingProgress progress;
        factory.postProcess(&progress);
        QVERIFY(!factory.model->getRepository()->getObject(QStringLiteral("e")));
        QVERIFY(progress.messages.contains(QStringLiteral("1 containers removed.")));

        const geometry3D::Point* first = small->getVertex(0);
        // The offset is subtracted after scaling: 100 inches are 2.54 m, doubled 5.08, less 1.0
        // gives 4.08.
        QVERIFY(std::abs(first->x - (100 * 0.0254 * 2.0 - 1.0)) < 1e-9);
        QVERIFY(!small->getEdges().isEmpty());
        QVERIFY(large->getEdges().isEmpty());
        // Updating the elements is the last step announced, and the progress must end at its full
        // value of 1.0.
        QCOMPARE(progress.messages.last(), QStringLiteral("Updating geometric elements ..."));
        QCOMPARE(progress.values.last(), 1.0);
    }
};

VELMAR_TEST(TestSkpFactory)
#include "tst_skpfactory.moc"
