/*
 * Checks how DataSKP turns model records into materials, surfaces, lines and nested containers,
 * and how it imports a whole file. Unit tests fill a ModelInfo, hand it to Builder, call DataSKP
 * on the builder's root container and read the result back through Builder's queries and the
 * model's repository. The last two tests build an su::Model instead, save it to a temporary folder
 * and run importFile with a progress recorder. Expected identifiers, names and positions are
 * exact, so the order in which records are added matters. Singletons are reset between tests, so
 * that render objects and similar shared state do not carry over.
 */
#include "recordingprogress.h"

#include <skpStandIn/skpstandin.h>

#include <datamodelSKP/dataskp.h>
#include <datamodelSKP/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <xqtglData/renderobjects.h>

#include <model/metadata.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/nesting.h>

#include <QtTest>

#include <functional>
#include <memory>

namespace {

using namespace datamodelSKP;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::Surface;

// A builder on records made in code, with a model, its default material and an import root.
struct Builder
{
    // Declared before data, which is given a pointer to it, so it is also destroyed after data.
    Factory factory;
    DataSKP data;
    // Parent of the elements the tests make directly. Its identifier "P" is the prefix in expected
    // identifiers such as "P:F:1" and "P:L:2".
    GeometricContainer* root = nullptr;

    // Brings DataSKP to the state it needs before geometry calls, without reading a file. A test
    // sets its import options through the callback because they must be in place before anything
    // is created.
    explicit Builder(const ModelInfo& info = ModelInfo(),
        const std::function<void(domainBim::ImportOptions&)>& setOptions = {})
    {
        // The options come first because identifiers made further down already use them: with the
        // name space "ns" the default material is "ns::skp-default-material". An empty
        // std::function tests false, so tests that are content with the default options pass
        // nothing.
        if (setOptions)
            setOptions(factory.options);
        factory.createModel();
        // The record and the factory reach data here, ahead of the two calls that work on them. A
        // test that changes its ModelInfo must therefore do so before it constructs the Builder.
        data.setModelData(&factory, info);
        data.createDefaultMaterial();
        data.collectVisibleLayers();
        root = factory.createRootContainer(QStringLiteral("P"), QStringLiteral("file"));
    }
    // The destructor body runs before the members are destroyed, so factory is still whole when it
    // deletes the model. Pointers taken from the model must not outlive the Builder.
    ~Builder() { factory.deleteModel(); }

    Material* defaultMaterial() const
    {
        // Looked up by identifier in the model instead of being taken from getMaterial, so that a
        // test can compare the two results independently.
        return factory.model->getMaterialById(data.defaultMaterialId());
    }
    // Looks at direct children only and keeps their order, which lets tests pick elements by
    // position. Children of another type are skipped: asking the root for Surface leaves out the
    // containers beside them. For nested geometry, call it again on the inner container.
    template <typename T> QList<T*> elementsIn(const GeometricContainer* container) const
    {
        QList<T*> found;
        for (model::IContainerObject* child : container->getChildren()) {
            if (auto* element = dynamic_cast<T*>(child))
                found.append(element);
        }
        return found;
    }
    // Gives identifiers in child order, so a comparison checks the creation order and the number
    // of elements as well as the texts.
    template <typename T> QStringList idsIn(const GeometricContainer* container) const
    {
        QStringList ids;
        for (const T* element : elementsIn<T>(container))
            ids << element->getID();
        return ids;
    }
    template <typename T> QStringList namesIn(const GeometricContainer* container) const
    {
        QStringList names;
        for (const T* element : elementsIn<T>(container))
            names << element->getName();
        return names;
    }
};

LayerInfo layer(const QString& name, bool visible)
{
    LayerInfo info;
    info.name = name;
    info.visible = visible;
    return info;
}

// Sets neither opacity nor texture; a test that needs opacity sets hasOpacity and opacity on the
// returned record.
MaterialInfo colouredMaterial(
    const QString& name, unsigned char r, unsigned char g, unsigned char b)
{
    MaterialInfo info;
    info.name = name;
    info.hasColour = true;
    info.colour.red = r;
    info.colour.green = g;
    info.colour.blue = b;
    return info;
}

// Holds a texture and no colour. The image is made in memory, so no file called wood.png has to
// exist.
MaterialInfo texturedMaterial(const QString& name)
{
    MaterialInfo info;
    info.name = name;
    info.hasTexture = true;
    info.textureFileName = QStringLiteral("wood.png");
    QPixmap pixmap(2, 2);
    pixmap.fill(Qt::red);
    info.textureImage = std::make_shared<QPixmap>(pixmap);
    return info;
}

// A square of side s at x0 on Layer0, tessellated into two triangles.
FaceInfo square(double x0, double s, const QString& front = QString(),
    const QString& back = QString(), const QString& layerName = QStringLiteral("Layer0"))
{
    FaceInfo face;
    face.layerName = layerName;
    face.frontMaterialName = front;
    face.backMaterialName = back;
    // The area is stated in the record and not worked out from the vertices, so a test can change
    // it alone. It decides which material pair wins when all faces are merged.
    face.area = s * s;
    for (const auto& p : {std::make_pair(0.0, 0.0), std::make_pair(s, 0.0), std::make_pair(s, s),
             std::make_pair(0.0, s)}) {
        FaceVertex vertex;
        vertex.x = x0 + p.first;
        vertex.y = p.second;
        face.vertices.append(vertex);
    }
    // Both triangles run anticlockwise seen from above. For s = 1 the first is (0,0), (1,0),
    // (1,1), and firstNormalZ gives 1 * 1 - 0 * 1 = 1. A positive z therefore means an unturned
    // face, a negative one a turned face.
    face.indices = {0, 1, 2, 0, 2, 3};
    return face;
}

// A line of length one along x, starting at x. Only red can be chosen; green and blue keep the
// record's defaults, so edge(0) ends up in the material "0-0-0" and edge(0, 255) under "255-0-0".
EdgeInfo edge(double x, unsigned char red = 0, const QString& layerName = QStringLiteral("Layer0"))
{
    EdgeInfo info;
    info.layerName = layerName;
    info.hasLayer = true;
    info.colour.red = red;
    info.start = geometry3D::Point(x, 0, 0);
    info.end = geometry3D::Point(x + 1, 0, 0);
    return info;
}

// Adds one visible and one hidden layer. Faces, edges and polylines on "Hidden" are expected to be
// dropped unless importHiddenLayers is set, and square and edge use "Layer0" unless told
// otherwise.
ModelInfo withLayers(ModelInfo info = ModelInfo())
{
    info.layers = {layer(QStringLiteral("Layer0"), true), layer(QStringLiteral("Hidden"), false)};
    return info;
}

vmp::aMatrix translation(double x, double y, double z)
{
    // The offsets go into the last column of the matrix. With translation(5, 0, 0) a square
    // starting at x = 0 is expected to start at x = 5.
    vmp::aMatrix matrix = identityTransform();
    matrix[0][3] = x;
    matrix[1][3] = y;
    matrix[2][3] = z;
    return matrix;
}

// Writes each property as "name=value" and sorts the texts, so expectations do not depend on the
// order in which the repository returns them. An object without properties gives an empty list.
QStringList propertyNames(const Factory& factory, const QString& id)
{
    QVector<model::IProperty*> values;
    factory.model->getRepository()->getProperties(id, values);
    QStringList names;
    for (const model::IProperty* property : values)
        names << property->getPropertyTypeKey().getName() + QLatin1Char('=')
                + property->getValue().toString();
    names.sort();
    return names;
}

// Red, green and blue as bytes.
QString bytesOf(const basic::Color4& colour)
{
    // The colour parts are fractions of one. Rounding, not cutting off, is needed because 10 / 255
    // * 255 in floating point may land just below 10.
    return QStringLiteral("%1 %2 %3")
        .arg(qRound(colour.r * 255))
        .arg(qRound(colour.g * 255))
        .arg(qRound(colour.b * 255));
}

// The z of the first triangle's normal (not normalised).
double firstNormalZ(Surface* surface)
{
    const Surface::Triangle triangle = surface->getTriangles().first();
    const geometry3D::Point* p0 = surface->getVertex(int(triangle.a));
    const geometry3D::Point* p1 = surface->getVertex(int(triangle.b));
    const geometry3D::Point* p2 = surface->getVertex(int(triangle.c));
    return (p1->x - p0->x) * (p2->y - p0->y) - (p1->y - p0->y) * (p2->x - p0->x);
}

// Reads the stored vertex coordinates, so it shows whether a placement was applied to the vertices
// themselves. An element without vertices gives 1e300, which matches no expected position.
double minX(domainGeometry3D::GeometricElement* element)
{
    double x = 1e300;
    for (const geometry3D::Point* point : element->getVertexList())
        x = std::min(x, point->x);
    return x;
}

} // namespace

// Each private slot is a test that Qt Test runs on its own, and a slot ending in _data supplies
// the rows for the test of the same name. A failing QVERIFY or QCOMPARE returns from the slot at
// once, which is why checks on pointers and list sizes stand before the lines that use them.
// Builders and models are locals, so they are released on such an early return too.
class TestSkpBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row. The test's locals are
    // already destroyed by then, so the models are gone before the singletons are reset.
    void cleanup() { testSupport::resetSingletons(); }

    // Names without a usable record give the default material; a coloured one is made once,
    // with the record's colour and opacity.
    void materialsAreMadeOnceFromTheRecords()
    {
        ModelInfo info;
        MaterialInfo glass = colouredMaterial(QStringLiteral("Glass"), 10, 20, 30);
        glass.hasOpacity = true;
        glass.opacity = 0.25;
        // A record with a name but neither colour nor texture. It counts as unusable, so "Nothing"
        // is expected to give the default material just as an unknown name does.
        MaterialInfo empty;
        empty.name = QStringLiteral("Nothing");
        info.materials = {glass, empty};
        Builder builder(
            info, [](domainBim::ImportOptions& o) { o.nameSpace = QStringLiteral("ns"); });

        Material* fallback = builder.defaultMaterial();
        QVERIFY(fallback);
        QCOMPARE(fallback->getID(), QStringLiteral("ns::skp-default-material"));
        QCOMPARE(builder.data.getMaterial(QString()), fallback);
        QCOMPARE(builder.data.getMaterial(QStringLiteral("Unknown")), fallback);
        QCOMPARE(builder.data.getMaterial(QStringLiteral("Nothing")), fallback);
        Material* material = builder.data.getMaterial(QStringLiteral("Glass"));
        QCOMPARE(material->getID(), QStringLiteral("ns::MTL-Glass"));
        QCOMPARE(bytesOf(material->getDiffuse()), QStringLiteral("10 20 30"));
        QCOMPARE(bytesOf(material->getAmbient()), QStringLiteral("10 20 30"));
        // The specular colour is expected to be white, whatever colour the record has.
        QCOMPARE(bytesOf(material->getSpecular()), QStringLiteral("255 255 255"));
        // Transparency is the complement of opacity: 1 - 0.25 = 0.75. Both values are exact in
        // binary, so the comparison needs no tolerance.
        QCOMPARE(material->getTransparency(), 0.75f);
        // Compares pointers: a second request must return the same object, not an equal copy.
        QCOMPARE(builder.data.getMaterial(QStringLiteral("Glass")), material);
    }

    void texturedMaterialTakesItsImageOnlyWithTextures_data()
    {
        QTest::addColumn<bool>("textures");
        QTest::newRow("textures") << true;
        QTest::newRow("no textures") << false;
    }
    void texturedMaterialTakesItsImageOnlyWithTextures()
    {
        QFETCH(bool, textures);
        ModelInfo info;
        info.materials = {texturedMaterial(QStringLiteral("Wood"))};
        Builder builder(
            info, [textures](domainBim::ImportOptions& o) { o.importTextures = textures; });
        Material* material = builder.data.getMaterial(QStringLiteral("Wood"));
        // Even with textures switched off, a texture record gets a material of its own and does
        // not fall back to the default; only the image and its file name are left out.
        QVERIFY(material != builder.defaultMaterial());
        QCOMPARE(material->hasTexture(), textures);
        QCOMPARE(material->getTextureFile(), textures ? QStringLiteral("wood.png") : QString());
    }

    // Colours whose decimal digits run together alike still get materials of their own.
    void colourMaterialsAreKeyedBySeparatedText()
    {
        Builder builder(
            ModelInfo(), [](domainBim::ImportOptions& o) { o.nameSpace = QStringLiteral("ns"); });
        // Without separators 1, 23, 45 and 12, 3, 45 would both read "12345", and the second
        // request would return the first colour's material. With them the keys are "1-23-45" and
        // "12-3-45".
        Material* first = builder.data.getColorMaterial(1, 23, 45);
        Material* second = builder.data.getColorMaterial(12, 3, 45);
        QVERIFY(first != second);
        QCOMPARE(bytesOf(second->getDiffuse()), QStringLiteral("12 3 45"));
        QCOMPARE(builder.data.getColorMaterial(1, 23, 45), first);
        QCOMPARE(
            builder.data.getColorMaterial(0, 0, 255)->getID(), QStringLiteral("ns::MTL-0-0-255"));
    }

    // One surface per kept face, numbered over the kept faces; a face with only a back material
    // takes it the right way round.
    void everyFaceBecomesASurfaceWithoutMerging()
    {
        ModelInfo info = withLayers();
        info.materials = {colouredMaterial(QStringLiteral("B"), 0, 0, 255)};
        // Mode 0 turns grouping off, so the three faces kept stay apart even though two of them
        // share a material pair.
        Builder builder(info, [](domainBim::ImportOptions& o) { o.mergeFacesMode = 0; });
        builder.data.getSurfacesFromFaces(builder.root, identityTransform(),
            {square(0, 1), square(2, 1, QString(), QString(), QStringLiteral("Hidden")),
                square(4, 1), square(6, 1, QString(), QStringLiteral("B"))},
            true, true);
        // Four squares go in and the one on "Hidden" is dropped. Numbers are given to kept faces
        // only, so the square at x = 4 is number 2 and the one at x = 6 is number 3.
        QCOMPARE(builder.idsIn<Surface>(builder.root), QStringList({"P:F:1", "P:F:2", "P:F:3"}));
        QCOMPARE(
            builder.namesIn<Surface>(builder.root), QStringList({"Face 1", "Face 2", "Face 3"}));
        Surface* backOnly = builder.elementsIn<Surface>(builder.root).last();
        QCOMPARE(backOnly->getMaterial()->getName(), QStringLiteral("B"));
        // The plain coloured back material is used without turning the triangles. A textured back
        // material behaves differently, see facesWithOneMaterialPairShareASurface.
        QVERIFY(firstNormalZ(backOnly) > 0.0);
    }

    void hiddenLayersAreKeptOnRequest()
    {
        Builder builder(
            withLayers(), [](domainBim::ImportOptions& o) { o.importHiddenLayers = true; });
        builder.data.getSurfacesFromFaces(builder.root, identityTransform(),
            {square(0, 1, QString(), QString(), QStringLiteral("Hidden"))}, true, true);
        // Uses the same hidden layer as the face above, so the option is checked for lines as well
        // as for surfaces.
        builder.data.getLinesFromEdges(builder.root, identityTransform(),
            {edge(0, 0, QStringLiteral("Hidden"))}, true, QStringLiteral("Edge"), false);
        QCOMPARE(builder.elementsIn<Surface>(builder.root).size(), 1);
        QCOMPARE(builder.elementsIn<ObjectLines>(builder.root).size(), 1);
    }

    // Faces grouped by front and back material; a group with only a textured back material
    // takes it with its triangles turned; back sides are extra surfaces made unique.
    void facesWithOneMaterialPairShareASurface()
    {
        ModelInfo info = withLayers();
        info.materials = {colouredMaterial(QStringLiteral("A"), 255, 0, 0),
            colouredMaterial(QStringLiteral("B"), 0, 255, 0),
            texturedMaterial(QStringLiteral("T"))};
        Builder builder(info, [](domainBim::ImportOptions& o) { o.createBackSides = true; });
        // The four squares form three groups in order of first appearance: A alone (two squares),
        // A with B, and T as back material only. The third square joins the first group although
        // another group was started in between.
        builder.data.getSurfacesFromFaces(builder.root, identityTransform(),
            {square(0, 1, "A"), square(2, 1, "A", "B"), square(4, 1, "A"),
                square(6, 1, QString(), "T")},
            true, true);
        // The identifier holds the front name, "##" and the back name, either of which may be
        // empty. The back side asks for the same identifier as its front and gets ":2", so fronts
        // and backs alternate in the list.
        QCOMPARE(builder.idsIn<Surface>(builder.root),
            QStringList(
                {"P:F:A##", "P:F:A##:2", "P:F:A##B", "P:F:A##B:2", "P:F:##T", "P:F:##T:2"}));
        // The number in brackets is the count of faces in the group: two squares have A## in
        // common, with two triangles each, which makes the 4 triangles checked below.
        QCOMPARE(builder.namesIn<Surface>(builder.root).mid(0, 2),
            QStringList({"Face 1 (2)", "Back 1 (2)"}));
        const QList<Surface*> surfaces = builder.elementsIn<Surface>(builder.root);
        QCOMPARE(surfaces.at(0)->getTriangleCount(), 4);
        QCOMPARE(surfaces.at(0)->getMaterial()->getName(), QStringLiteral("A"));
        // The back side of A## has the default material, that of A##B the material B.
        QCOMPARE(surfaces.at(1)->getMaterial(), builder.defaultMaterial());
        QCOMPARE(surfaces.at(3)->getMaterial()->getName(), QStringLiteral("B"));
        // The back side runs the front's triangles the other way round.
        const Surface::Triangle front = surfaces.at(0)->getTriangles().first();
        const Surface::Triangle back = surfaces.at(1)->getTriangles().first();
        // Comparing the corners as sets shows that both triangles use the same vertex indices; the
        // check after it shows that their order differs.
        QCOMPARE(
            QSet<quint32>({front.a, front.b, front.c}), QSet<quint32>({back.a, back.b, back.c}));
        QVERIFY(!(front.a == back.a && front.b == back.b && front.c == back.c));
        // The textured back material is taken, the triangles turned (normal down).
        Surface* textured = surfaces.at(4);
        QCOMPARE(textured->getMaterial()->getName(), QStringLiteral("T"));
        QVERIFY(firstNormalZ(textured) < 0.0);
        // The group A##B has a front material, so its front surface is not turned.
        QVERIFY(firstNormalZ(surfaces.at(2)) > 0.0);
    }

    // All faces of the container in one surface of the material pair with the largest area.
    void mergedFacesTakeTheLargestMaterial()
    {
        ModelInfo info = withLayers();
        info.materials = {colouredMaterial("A", 255, 0, 0), colouredMaterial("B", 0, 255, 0)};
        // Mode 2 puts all faces of the container into one surface.
        Builder builder(info, [](domainBim::ImportOptions& o) { o.mergeFacesMode = 2; });
        // Areas are added up per material pair: A has 1 + 1 = 2 and B has 3 * 3 = 9. B wins
        // although A covers more faces, so area decides and not the number of faces. The surface's
        // name still counts all three.
        builder.data.getSurfacesFromFaces(builder.root, identityTransform(),
            {square(0, 1, "A"), square(2, 1, "A"), square(4, 3, "B")}, true, true);
        QCOMPARE(builder.idsIn<Surface>(builder.root), QStringList {"P:F:B##"});
        QCOMPARE(builder.namesIn<Surface>(builder.root), QStringList {"Merged Faces (3)"});
        QCOMPARE(builder.elementsIn<Surface>(builder.root).first()->getMaterial()->getName(),
            QStringLiteral("B"));
    }

    // Faces without area choose no material pair: the merged surface takes the default one.
    void mergedFacesWithoutAreaTakeTheDefaultMaterial()
    {
        ModelInfo info = withLayers();
        info.materials = {colouredMaterial("A", 255, 0, 0)};
        Builder builder(info, [](domainBim::ImportOptions& o) { o.mergeFacesMode = 2; });
        FaceInfo flat = square(0, 1, "A");
        // Only the stated area becomes zero; the vertices still span a square. The surface is
        // therefore made, and its identifier still names A##, while its material is the default
        // one.
        flat.area = 0.0;
        builder.data.getSurfacesFromFaces(builder.root, identityTransform(), {flat}, true, true);
        const QList<Surface*> surfaces = builder.elementsIn<Surface>(builder.root);
        QCOMPARE(surfaces.size(), 1);
        QCOMPARE(surfaces.first()->getID(), QStringLiteral("P:F:A##"));
        QCOMPARE(surfaces.first()->getMaterial(), builder.defaultMaterial());
    }

    void edgesCurvesAndPolylinesBecomeLines_data()
    {
        QTest::addColumn<bool>("mergeLines");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("names");
        // Unmerged edges are numbered, while curves and polylines are identified by colour. Both
        // curves are red, so the second becomes "255-0-0:2". No edge took "0-0-0" here, so the
        // black polyline gets it unchanged.
        QTest::newRow("one per edge")
            << false
            << QStringList(
                   {"P:L:1", "P:L:2", "P:L:255-0-0", "P:L:255-0-0:2", "P:L:0-0-0", "P:L:0-0-255"})
            << QStringList({"Edge 1", "Edge 2", "Curve 1 (24)", "Curve 1 (2)", "Polyline 1 (3)",
                   "Polyline 2 (1)"});
        // Merging puts the two visible black edges into one element called "P:L:0-0-0". The black
        // polyline that follows then finds this identifier taken and becomes "P:L:0-0-0:2". Curves
        // and polylines stay separate elements in both rows.
        QTest::newRow("merged") << true
                                << QStringList({"P:L:0-0-0", "P:L:255-0-0", "P:L:255-0-0:2",
                                       "P:L:0-0-0:2", "P:L:0-0-255"})
                                << QStringList({"Edge 1 (2)", "Curve 1 (24)", "Curve 1 (2)",
                                       "Polyline 1 (3)", "Polyline 2 (1)"});
    }
    void edgesCurvesAndPolylinesBecomeLines()
    {
        QFETCH(bool, mergeLines);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, names);
        Builder builder(
            withLayers(), [mergeLines](domainBim::ImportOptions& o) { o.mergeLines = mergeLines; });
        // The curves have 24 and 2 edges, and these counts appear in brackets in their names.
        // Colour and layer sit on the edges of a curve, but on the record itself for a polyline.
        CurveInfo circle;
        for (int i = 0; i < 24; ++i)
            circle.edges.append(edge(i, 255));
        CurveInfo small;
        small.edges = {edge(0, 255), edge(1, 255)};
        PolylineInfo black;
        black.layerName = QStringLiteral("Layer0");
        black.points = {geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0),
            geometry3D::Point(1, 1, 0), geometry3D::Point(0, 1, 0)};
        // Copied once black is complete, so blue and hidden inherit its layer and points and state
        // only what differs.
        PolylineInfo blue = black;
        blue.points = {geometry3D::Point(5, 0, 0), geometry3D::Point(6, 0, 0)};
        blue.colour.blue = 255;
        PolylineInfo hidden = black;
        hidden.layerName = QStringLiteral("Hidden");
        // The third edge is on the hidden layer and must not appear, which leaves two edges.
        // Edges, curves and polylines are then added in the order of the expected lists.
        builder.data.getLinesFromEdges(builder.root, identityTransform(),
            {edge(0), edge(2), edge(4, 0, QStringLiteral("Hidden"))}, true, QStringLiteral("Edge"),
            false);
        builder.data.getLinesFromCurves(builder.root, identityTransform(), {circle, small}, true);
        builder.data.getLinesFromPolylines(
            builder.root, identityTransform(), {black, blue, hidden}, true);
        QCOMPARE(builder.idsIn<ObjectLines>(builder.root), ids);
        QCOMPARE(builder.namesIn<ObjectLines>(builder.root), names);
        const QList<ObjectLines*> lines = builder.elementsIn<ObjectLines>(builder.root);
        QCOMPARE(lines.first()->getMaterial()->getName(), QStringLiteral("0-0-0"));
        // The black polyline is second to last in both rows: index 4 of 6 unmerged and index 3 of
        // 5 merged. Its four points give three segments, so the line is not closed.
        QCOMPARE(lines.at(ids.size() - 2)->getLineCount(), 3);
        QCOMPARE(lines.at(ids.size() - 2)->getVertexCount(), 4);
    }

    // A definition instanced three times: three copies of its geometry, each placed by its own
    // instance, the instance's material on faces that had none; identifiers made unique.
    void instancesCopyTheirDefinitionsGeometry()
    {
        ModelInfo info = withLayers();
        info.materials = {colouredMaterial("M", 255, 0, 0), colouredMaterial("N", 0, 0, 255)};
        ComponentDefinitionInfo door;
        door.name = QStringLiteral("Door");
        door.guid = QStringLiteral("door-guid");
        // One face has no material and one has N. An instance with the material M should change
        // only the first.
        door.entities.faces = {square(0, 1), square(0, 1, "N")};
        info.componentDefinitions = {door};
        for (int i = 0; i < 3; ++i) {
            InstanceInfo instance;
            // All three instances share a GUID and an entity ID on purpose, which uses up each
            // step of making identifiers unique: first "g", then "g:5" with the entity ID, then
            // "g:5:2" with a counter.
            instance.guid = QStringLiteral("g");
            instance.entityId = 5;
            instance.definitionName = QStringLiteral("Door");
            instance.materialName = QStringLiteral("M");
            instance.layerName = QStringLiteral("Layer0");
            instance.transformation = translation(10.0 * (i + 1), 0, 0);
            info.entities.instances.append(instance);
        }
        // A group with nothing filled in still gives a container, with the fallback name "Group".
        // It is not composite, unlike the containers of instances.
        info.entities.groups.append(new GroupInfo);
        Builder builder(info, [](domainBim::ImportOptions& o) { o.mergeFacesMode = 0; });
        // The definitions pass comes first, because the geometry pass fills each instance from the
        // definition it names.
        builder.data.createComponentDefinitions();
        builder.data.createGeometricData();

        const QList<GeometricContainer*> containers
            = builder.elementsIn<GeometricContainer>(builder.root);
        // Three instances and the empty group. Instances come before groups in the children, so
        // the group has index 3.
        QCOMPARE(containers.size(), 4);
        QCOMPARE(containers.at(0)->getID(), QStringLiteral("g"));
        QCOMPARE(containers.at(1)->getID(), QStringLiteral("g:5"));
        QCOMPARE(containers.at(2)->getID(), QStringLiteral("g:5:2"));
        QCOMPARE(containers.at(3)->getName(), QStringLiteral("Group"));
        QVERIFY(!containers.at(3)->isComposite());
        QSet<QString> surfaceIds;
        for (int i = 0; i < 3; ++i) {
            GeometricContainer* container = containers.at(i);
            QCOMPARE(container->getName(), QStringLiteral("Door"));
            QVERIFY(container->isComposite());
            const QList<Surface*> surfaces = builder.elementsIn<Surface>(container);
            QCOMPARE(surfaces.size(), 2);
            QCOMPARE(surfaces.at(0)->getMaterial()->getName(), QStringLiteral("M"));
            QCOMPARE(surfaces.at(1)->getMaterial()->getName(), QStringLiteral("N"));
            // The copies start at x = 10, 20 and 30. The vertices are read directly, so each copy
            // has its own moved coordinates and does not share those of the definition.
            QCOMPARE(minX(surfaces.at(0)), 10.0 * (i + 1));
            // What is drawn stands where the instance placed the copy.
            const geometry3D::BoundingBox drawn
                = xqtgl::RenderObjects::instance().objectBox(surfaces.at(0)->getRenderObjectId());
            QCOMPARE(drawn.minX, 10.0 * (i + 1));
            for (Surface* surface : surfaces) {
                surfaceIds.insert(surface->getID());
                QVERIFY(builder.factory.model->getRepository()->getObject(surface->getID()));
                // Guid and layer properties belong to the container; the copied surfaces have
                // none.
                QCOMPARE(propertyNames(builder.factory, surface->getID()), QStringList());
            }
        }
        // Three copies with two faces each must give 6 different identifiers. A repeated one would
        // shrink the set.
        QCOMPARE(surfaceIds.size(), 6);
        // The property keeps the record's own GUID "g", even though the container had to be
        // renamed to "g:5".
        QCOMPARE(propertyNames(builder.factory, QStringLiteral("g:5")),
            QStringList({"skp:Guid=g", "skp:Layer=Layer0"}));
    }

    // A group or instance whose GUID the import's root holds is numbered by its entity ID: the
    // root stays registered, and the container's properties and faces follow its identifier.
    void containerOfTheRootsGuidIsNumbered_data()
    {
        // The same clash is tried through both kinds of record, since groups hold their content
        // directly while instances take it from a definition.
        QTest::addColumn<bool>("instance");
        QTest::newRow("group") << false;
        QTest::newRow("instance") << true;
    }
    void containerOfTheRootsGuidIsNumbered()
    {
        QFETCH(bool, instance);
        ModelInfo info = withLayers();
        if (instance) {
            ComponentDefinitionInfo door;
            door.name = QStringLiteral("Door");
            door.guid = QStringLiteral("door-guid");
            door.entities.faces = {square(0, 1)};
            info.componentDefinitions = {door};
            InstanceInfo record;
            // "P" is already the identifier of the root made by Builder. With the entity ID 7 the
            // container is expected to become "P:7".
            record.guid = QStringLiteral("P");
            record.entityId = 7;
            record.definitionName = QStringLiteral("Door");
            record.layerName = QStringLiteral("Layer0");
            info.entities.instances.append(record);
        } else {
            auto* group = new GroupInfo;
            group->guid = QStringLiteral("P");
            group->entityId = 7;
            group->layerName = QStringLiteral("Layer0");
            group->content->faces = {square(0, 1)};
            info.entities.groups.append(group);
        }
        Builder builder(info);
        builder.data.createComponentDefinitions();
        builder.data.createGeometricData();

        const model::Repository& repository = *builder.factory.model->getRepository();
        // Were the container registered under "P" as well, this lookup could return it instead of
        // the root.
        QCOMPARE(repository.getObject(QStringLiteral("P")), builder.root);
        const QList<GeometricContainer*> containers
            = builder.elementsIn<GeometricContainer>(builder.root);
        QCOMPARE(containers.size(), 1);
        QCOMPARE(containers.first()->getID(), QStringLiteral("P:7"));
        QCOMPARE(repository.getObject(QStringLiteral("P:7")), containers.first());
        // Properties are looked up by identifier, so they must be stored under the final "P:7" and
        // not under "P". The Guid value itself stays "P".
        QCOMPARE(propertyNames(builder.factory, QStringLiteral("P:7")),
            QStringList({"skp:Guid=P", "skp:Layer=Layer0"}));
        const QList<Surface*> faces = builder.elementsIn<Surface>(containers.first());
        QCOMPARE(faces.size(), 1);
        QCOMPARE(repository.getObject(faces.first()->getID()), faces.first());
    }

    // An instance of a definition that comes later in the list is built in place in the
    // definitions pass, so every instance of the outer definition holds the inner geometry.
    void laterDefinitionIsBuiltInPlace()
    {
        ModelInfo info = withLayers();
        ComponentDefinitionInfo outer;
        outer.name = QStringLiteral("Outer");
        InstanceInfo inner;
        inner.definitionName = QStringLiteral("Inner");
        inner.transformation = translation(5, 0, 0);
        outer.entities.instances = {inner};
        ComponentDefinitionInfo innerDefinition;
        innerDefinition.name = QStringLiteral("Inner");
        innerDefinition.entities.faces = {square(0, 1)};
        // Outer stands before Inner on purpose: when the definitions pass reaches Outer's
        // instance, Inner has not had its turn yet.
        info.componentDefinitions = {outer, innerDefinition};
        for (int i = 0; i < 2; ++i) {
            InstanceInfo instance;
            instance.definitionName = QStringLiteral("Outer");
            instance.transformation = translation(100.0 * i, 0, 0);
            info.entities.instances.append(instance);
        }
        Builder builder(info);
        builder.data.createComponentDefinitions();
        builder.data.createGeometricData();
        const QList<GeometricContainer*> instances
            = builder.elementsIn<GeometricContainer>(builder.root);
        QCOMPARE(instances.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QList<GeometricContainer*> nested
                = builder.elementsIn<GeometricContainer>(instances.at(i));
            QCOMPARE(nested.size(), 1);
            const QList<Surface*> surfaces = builder.elementsIn<Surface>(nested.first());
            QCOMPARE(surfaces.size(), 1);
            // Both placements add up: the inner offset 5 and the outer offset 0 or 100 give x = 5
            // and x = 105.
            QCOMPARE(minX(surfaces.first()), 100.0 * i + 5.0);
        }
    }

    // An empty model imports as the root container in the namespace (its blanks joined by
    // "_") with "ImportFileName" and the default material; a file that cannot be opened
    // reports nothing and leaves no model; in this build the reader's refusal deletes the model.
    // The containers nest no deeper than the limit: groups to the limit import and one level
    // more is refused by the interface; an instance's copy of a definition counts the
    // definition's levels, and a definition holding an instance of itself nests without end.
    void nestingPastTheLimitIsRefused_data()
    {
        QTest::addColumn<int>("modelGroups");
        // A value of -1 means that the model has no definition and no instance; 0 means a
        // definition whose rectangle lies directly in it.
        QTest::addColumn<int>("definitionGroups");
        QTest::addColumn<bool>("selfHolding");
        QTest::addColumn<int>("result");
        // The root container and an instance's container count as levels too. Were the limit 10,
        // half would be 5: root, 4 groups, the instance and 4 groups in the definition make 10,
        // and one more model group makes 11. The rows rely on an even limit, as halving an odd one
        // would lose a level.
        const int half = basic::maximumNestingDepth / 2;
        QTest::newRow("groups at the limit") << basic::maximumNestingDepth - 1 << -1 << false << 1;
        QTest::newRow("groups past the limit") << basic::maximumNestingDepth << -1 << false << -1;
        QTest::newRow("copy at the limit") << half - 1 << half - 1 << false << 1;
        QTest::newRow("copy past the limit") << half << half - 1 << false << -1;
        QTest::newRow("definition holding itself") << 0 << 0 << true << -1;
    }
    void nestingPastTheLimitIsRefused()
    {
        QFETCH(int, modelGroups);
        QFETCH(int, definitionGroups);
        QFETCH(bool, selfHolding);
        QFETCH(int, result);
        // Adds a chain of groups, each inside the one before, and returns the entities of the
        // innermost; with 0 levels that is the argument itself. The return type is written out
        // because a lambda would otherwise return by value, and callers must add to the original.
        const auto nestedGroups = [](su::Entities& entities, int levels) -> su::Entities& {
            su::Entities* inner = &entities;
            for (int level = 0; level < levels; ++level) {
                inner->groups.push_back(std::make_unique<su::Group>());
                inner = &inner->groups.back()->entities;
            }
            return *inner;
        };
        su::Model model;
        su::Entities& innermost = nestedGroups(model.entities, modelGroups);
        if (definitionGroups >= 0) {
            model.definitions.push_back(std::make_unique<su::ComponentDefinition>());
            // The model owns the definition and the instances only point to it, so the pointer is
            // taken after the definition has been moved into the model.
            su::ComponentDefinition* definition = model.definitions.back().get();
            definition->name = QStringLiteral("Deep");
            testSupport::skp::addRectangle(
                nestedGroups(definition->entities, definitionGroups), 0, 0, 1, 1);
            innermost.instances.push_back(std::make_unique<su::ComponentInstance>());
            innermost.instances.back()->definition = definition;
            if (selfHolding) {
                definition->entities.instances.push_back(std::make_unique<su::ComponentInstance>());
                // The definition now contains an instance of itself. Copying it would go on
                // without end if the depth limit did not stop it.
                definition->entities.instances.back()->definition = definition;
            }
        }
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("deep.skp"));
        testSupport::SkpStandInFiles files;
        QCOMPARE(files.save(model, path, 10), SUSuccess);
        Factory factory;
        meshTest::RecordingProgress progress;
        QCOMPARE(DataSKP().importFile(&factory, path, &progress), result);
        if (result < 0) {
            // A refused import must leave no half-built model behind, and must report the depth
            // error exactly once.
            QVERIFY(!factory.model);
            QCOMPARE(progress.errors, QStringList {basic::nestingDepthError()});
            return;
        }
        // After a successful import the model is left in the factory. The test takes it over here
        // so that it is deleted on each way out.
        std::unique_ptr<domainGeometry3D::Model> imported(factory.model);
        QVERIFY(progress.errors.isEmpty());
    }

    void importFileBuildsTheRootOrFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("standIn");
        QTest::addColumn<int>("result");
        // Columns are the file name, whether a SkpStandInFiles object is alive during the import,
        // and the expected result. An empty name means that no file is written, so the path leads
        // nowhere. The last row writes the file but imports it without that object, which makes
        // the reader refuse it.
        QTest::newRow("empty model") << "empty.skp" << true << 1;
        QTest::newRow("missing file") << "" << true << -1;
        QTest::newRow("this build") << "empty.skp" << false << -1;
    }
    void importFileBuildsTheRootOrFails()
    {
        QFETCH(QString, name);
        QFETCH(bool, standIn);
        QFETCH(int, result);
        testSupport::TempFolder folder;
        QString path = folder.filePath(QStringLiteral("missing.skp"));
        if (!name.isEmpty()) {
            // Lives only long enough to write the file. Its scope must end here, or the "this
            // build" row would import with it still active.
            testSupport::SkpStandInFiles files;
            path = folder.filePath(name);
            files.save(su::Model(), path, 10);
        }
        std::unique_ptr<testSupport::SkpStandInFiles> files;
        if (standIn)
            files = std::make_unique<testSupport::SkpStandInFiles>();
        Factory factory;
        // Blanks at both ends are dropped and the run in the middle, a tab among spaces, becomes a
        // single "_", which gives "site_north".
        factory.options.nameSpace = QStringLiteral("  site \t  north ");
        meshTest::RecordingProgress progress;
        DataSKP builder;
        QCOMPARE(builder.importFile(&factory, path, &progress), result);
        // The builder must not hold on to the caller's progress object after importFile returns,
        // whether the import worked or not. The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(builder.progress(), static_cast<basic::IProgress*>(nullptr));
        if (result < 0) {
            QVERIFY(!factory.model);
            // Tells the two failures apart: a missing file leaves no message, while a refusal by
            // the reader leaves at least one.
            QCOMPARE(progress.messages.isEmpty(), name.isEmpty());
            return;
        }
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        GeometricContainer* root = factory.getRootContainer();
        QCOMPARE(root->getID(), QStringLiteral("site_north::root"));
        // The root is named after the file without its folder, and the same short name goes into
        // "ImportFileName".
        QCOMPARE(root->getName(), QStringLiteral("empty.skp"));
        QCOMPARE(propertyNames(factory, root->getID()), QStringList {"ImportFileName=empty.skp"});
        QVERIFY(model->getMaterialById(QStringLiteral("site_north::skp-default-material")));
        QCOMPARE(model->getMetaData().getExportFormatVersion(), QStringLiteral("17.0.0"));
        QCOMPARE(progress.messages.last(), QStringLiteral("Done."));
    }
};

// The class uses Q_OBJECT inside a source file, so its moc output has to be included below, after
// the class definition it refers to.
VELMAR_TEST(TestSkpBuilder)
#include "tst_skpbuilder.moc"
