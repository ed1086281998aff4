/*
 * Builds small models in memory, exports them through the IFC writer into the test project's
 * folder and reads the resulting file back to compare entities, attributes and reported messages.
 * The helpers cover both ends: addBox, setValue and wallModel prepare the input, while
 * productNamed, propertiesOf and originOf follow the relations of the file that was read. A model
 * is filled first, then handed over to ExportProject, and exported through the raw pointer that
 * comes back. The results tell three outcomes apart by code: 1 for a written file, 0 for a cancel,
 * -5 for a file that could not be written. Singletons are reset around each test, so nothing
 * carries over from one to the next.
 */
#include "ifcexportfixture.h"

#include <domainBim/domainbuildingstructure.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>
#include <model/domainmask.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/childprocess.h>
#include <testSupport/testregistry.h>

#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using ifcExportTestSupport::ExportProject;
using ifcExportTestSupport::ReadBack;
namespace Type = Ifc4x1::Type;

namespace {

// A box surface from (x, y, z) to (x + dx, y + dy, z + dz), registered in the model.
Surface* addBox(Model& model, model::IContainer* parent, const QString& id, const QString& name,
    const geometry3D::Point& low, const geometry3D::Point& size, double tolerance = -1.0)
{
    // Constructing the surface with a parent is one step and addObject below is another; the tests
    // later find the surface by its id through the repository, so both are done here.
    auto* surface = new Surface(parent, id, name);
    QVector<geometry3D::Point> points;
    // The bits of k pick the corner: bit 0 moves along x, bit 1 along y, bit 2 along z. k = 5
    // gives (low.x + size.x, low.y, low.z + size.z). The index table below depends on this
    // numbering.
    for (int k = 0; k < 8; ++k)
        points << geometry3D::Point(low.x + ((k & 1) ? size.x : 0), low.y + ((k & 2) ? size.y : 0),
            low.z + ((k & 4) ? size.z : 0));
    // Twelve triangles, two for each side, in the order bottom, top, low y, high y, low x, high x.
    // They are wound so that the normals point outwards: 0, 2, 1 runs along y and then x, which
    // faces down. Neighbouring triangles run along a shared edge in opposite directions, so the
    // mesh is closed, which the tests of "Closed" rely on. Swapping two indices of one triangle
    // would break that.
    const QVector<quint32> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3,
        3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    // The tolerance decides how many vertices are stored: with the default of -1.0 the 36 indices
    // give 36 vertices, with 1e-5 the box ends up with its eight corners.
    surface->setTriangles(points, indices, {}, tolerance);
    model.getRepository()->addObject(surface);
    return surface;
}

void setValue(Model& model, const QString& id, const QString& name, int dataType,
    const QString& unit, const QVariant& value)
{
    // The property is attached by object id, so the object pointer is not needed here. The unit
    // belongs to the property type and the number is passed on unconverted: 12.5 with "cm" goes in
    // as 12.5 and becomes 0.125 on export. An empty unit is used for texts and counts.
    model.getRepository()->setProperty(id,
        model::PropertyType::createTypedProperty(
            name, dataType, model::DomainGeometry, unit, true, value));
}

// A model "Walls" with a container "Level" holding two boxes: "Wall ü" (with a few
// properties) and "Slab".
std::unique_ptr<Model> wallModel()
{
    auto model = std::make_unique<Model>(QStringLiteral("walls-model"));
    model->setName(QStringLiteral("Walls"));
    auto* level = new GeometricContainer(
        model->getRoot(), QStringLiteral("ns::level"), QStringLiteral("Level"));
    model->getRepository()->addObject(level);
    // The part of the id after "ns::" has the 22 characters of an IFC GlobalId, and the export is
    // expected to take it over. The low corner (10, 5, 0) has different x and y values, so swapped
    // axes would show in the placement tests.
    Surface* wall = addBox(*model, level, QStringLiteral("ns::2O2Fr$t4X7Zf8NOew3FLOH"),
        QStringLiteral("Wall ü"), geometry3D::Point(10, 5, 0), geometry3D::Point(4, 0.3, 3));
    // The last argument is a transparency, not an opacity: 0.25 is read back as the Transparency
    // of the written style.
    wall->setMaterial(
        model->getOrCreateMaterial(QStringLiteral("Concrete"), QColor(200, 100, 50), 0.25));
    // The id "ns::slab" is too short to be a GlobalId, unlike the wall's. The slab reaches from z
    // = -0.2 up to 0, so its top is level with the foot of the wall.
    addBox(*model, level, QStringLiteral("ns::slab"), QStringLiteral("Slab"),
        geometry3D::Point(0, 0, -0.2), geometry3D::Point(20, 10, 0.2));
    return model;
}

// Gives the first product of that name, or null when there is none, so callers check the result or
// count for themselves where names repeat. Name is optional in IFC, which is why isSet comes
// before getString.
IfcParse::IfcEntity* productNamed(ReadBack& back, const std::string& name)
{
    for (IfcParse::IfcEntity* product : back.of(Type::IfcProduct)) {
        if (product->isSet("Name") && product->getString("Name") == name)
            return product;
    }
    return nullptr;
}

// The values of a product's property sets by "set:property", as text.
QMap<QString, QString> propertiesOf(IfcParse::IfcEntity* product)
{
    // Follows the inverse relation from the product to its property sets and on to their single
    // values. The values stay in STEP notation, so the measure type is part of the text, as in
    // "IFCLENGTHMEASURE(0.125)". Inserting a key again replaces the earlier value, so two
    // properties of one name in equally named sets leave one entry. The product must not be null.
    QMap<QString, QString> values;
    for (IfcParse::IfcEntity* relation : product->getInverse("IsDefinedBy")) {
        IfcParse::IfcEntity* set = relation->getEntity("RelatingPropertyDefinition");
        for (IfcParse::IfcEntity* single : set->getEntities("HasProperties"))
            values.insert(
                QString::fromStdString(set->getString("Name") + ":" + single->getString("Name")),
                QString::fromStdString(single->get("NominalValue").toStep()));
    }
    return values;
}

// The absolute origin of a product: its placement chain's locations summed.
geometry3D::Point originOf(IfcParse::IfcEntity* product)
{
    // Adding the locations gives the absolute origin as long as no placement in the chain turns
    // its axes, which holds for the unrotated boxes placed here. The product needs an
    // ObjectPlacement.
    geometry3D::Point sum(0, 0, 0);
    // PlacementRelTo is unset at the outermost placement, which ends the walk. A wall in a storey
    // is thus summed from its own offset outwards to the site, including a global translation
    // applied there.
    for (IfcParse::IfcEntity* placement = product->getEntity("ObjectPlacement"); placement;
         placement
         = placement->isSet("PlacementRelTo") ? placement->getEntity("PlacementRelTo") : nullptr) {
        // The location must have three coordinates; at() throws on a two-dimensional point instead
        // of reading past the end.
        const std::vector<double> xyz = placement->getEntity("RelativePlacement")
                                            ->getEntity("Location")
                                            ->getDoubles("Coordinates");
        sum = sum + geometry3D::Point(xyz.at(0), xyz.at(1), xyz.at(2));
    }
    return sum;
}

} // namespace

// The IFC writer on models made here: what each object becomes, and the failures it reports.
class TestIfcWriter : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. In test mode QStandardPaths answers with separate test
    // locations, so the settings and data of the user running the tests are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls init and cleanup around each test function and, for data-driven tests, around
    // each row. Cleanup also runs after a failed comparison, so a test that stops halfway does not
    // pass its singletons on.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The default structure, a product per box with its body placed relative to the storey so
    // that the mesh stands where the model has it, its colour, and the header of an IFC4 file.
    void defaultStructureAndPlacement()
    {
        ExportProject project;
        Model* model = project.add(wallModel());
        QCOMPARE(project.exportModel(model, QStringLiteral("w.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("w.ifc")));
        QVERIFY(ifcExportTestSupport::graphFaults(back).isEmpty());
        QCOMPARE(back.file.schemaName(), std::string("IFC4"));
        // Nothing in wallModel carries "ifcType" and no building structure is set in the options,
        // so site and storey are the writer's defaults, while the IfcProject takes the name of the
        // model.
        QCOMPARE(back.of(Type::IfcSite).size(), size_t(1));
        QCOMPARE(back.of(Type::IfcBuildingStorey).front()->getString("Name"),
            std::string("Default BuildingStorey"));
        QCOMPARE(back.of(Type::IfcProject).front()->getString("Name"), std::string("Walls"));
        IfcParse::IfcEntity* wall = productNamed(back, "Wall ü");
        QVERIFY(wall);
        // The id "ns::2O2Fr$t4X7Zf8NOew3FLOH" loses its prefix and the rest is kept as GlobalId.
        // With neither an "ifcType" nor a mapping rule the wall becomes an
        // IfcBuildingElementProxy.
        QCOMPARE(wall->getString("GlobalId"), std::string("2O2Fr$t4X7Zf8NOew3FLOH"));
        QCOMPARE(wall->typeName(), std::string("IfcBuildingElementProxy"));
        const geometry3D::Point origin = originOf(wall);
        // The expected origin is the low corner given to addBox. QCOMPARE allows doubles a
        // relative difference, which shrinks to nothing against 0, so z has to be 0 itself.
        QCOMPARE(origin.x, 10.0);
        QCOMPARE(origin.y, 5.0);
        QCOMPARE(origin.z, 0.0);
        // The way to the mesh is product, its shape definition, the first representation and that
        // one's first item. Each front() needs a list that is not empty, which holds because the
        // wall has a body.
        IfcParse::IfcEntity* faces = wall->getEntity("Representation")
                                         ->getEntities("Representations")
                                         .front()
                                         ->getEntities("Items")
                                         .front();
        QCOMPARE(faces->typeName(), std::string("IfcTriangulatedFaceSet"));
        QVERIFY(faces->getBool("Closed"));
        // The style is not an attribute of the face set but points to it, hence the inverse
        // lookup.
        IfcParse::IfcEntity* styled = faces->getInverse("StyledByItem").front();
        // Three nested "Styles" lists are opened: that of the styled item, that of the style
        // assignment and that of the surface style. The last one holds the entity with the
        // transparency.
        IfcParse::IfcEntity* rendering = styled->getEntities("Styles")
                                             .front()
                                             ->getEntities("Styles")
                                             .front()
                                             ->getEntities("Styles")
                                             .front();
        // The expected value passes through a float opacity. For 0.25 nothing is lost, as 1 - 0.75
        // is 0.25 in float and double alike; a transparency of 0.1 would give about 0.10000002,
        // which is why the expression is written out and not replaced by a plain number.
        QCOMPARE(rendering->getDouble("Transparency"), 1.0 - double(1.0f - 0.25f));
        const std::vector<IfcParse::IfcEntity*> contained
            = wall->getInverse("ContainedInStructure");
        // IFC lets an element be contained in at most one spatial element, so a second relation
        // would be an error even if it named the same storey.
        QCOMPARE(contained.size(), size_t(1));
        QCOMPARE(contained.front()->getEntity("RelatingStructure")->typeName(),
            std::string("IfcBuildingStorey"));
    }

    // The body holds the surface's vertices as stored: a box given with a negative tolerance
    // kept a vertex for every corner of every triangle, and all of them are written; one whose
    // corners were merged is written with its eight. Both are closed.
    void bodyKeepsTheVerticesAsStored_data()
    {
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<int>("vertices");
        // 36 is twelve triangles times three corners. The row's values must have the types of the
        // columns, double and int, as QFETCH reads them back by those types.
        QTest::newRow("not merged") << -1.0 << 36;
        QTest::newRow("merged") << 1e-5 << 8;
    }

    void bodyKeepsTheVerticesAsStored()
    {
        QFETCH(double, tolerance);
        QFETCH(int, vertices);
        ExportProject project;
        auto model = std::make_unique<Model>(QStringLiteral("box-model"));
        const Surface* box
            = addBox(*model, model->getRoot(), QStringLiteral("ns::box"), QStringLiteral("Box"),
                geometry3D::Point(1, 2, 3), geometry3D::Point(1, 1, 1), tolerance);
        // Checks the count in the model before the export, so that a change in how setTriangles
        // merges corners is not mistaken for a change in the writer.
        QCOMPARE(box->getVertexCount(), vertices);
        // The model is handed over here and the local pointer must not be used afterwards; the
        // export works on the raw pointer that add gives back.
        Model* added = project.add(std::move(model));
        QCOMPARE(project.exportModel(added, QStringLiteral("b.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("b.ifc")));
        const std::vector<IfcParse::IfcEntity*> sets = back.of(Type::IfcTriangulatedFaceSet);
        QCOMPARE(sets.size(), size_t(1));
        const IfcParse::IfcEntity* faces = sets.front();
        QVERIFY(faces->getBool("Closed"));
        // CoordList is a list of points, each a list of its own, so the number of its items is the
        // number of vertices and not of coordinates.
        QCOMPARE(
            faces->getEntity("Coordinates")->get("CoordList").items().size(), size_t(vertices));
        int highest = 0;
        for (const IfcParse::Argument& triple : faces->get("CoordIndex").items()) {
            for (const IfcParse::Argument& index : triple.items())
                highest = std::max(highest, int(index.toInt()));
        }
        QCOMPARE(faces->get("CoordIndex").items().size(), size_t(12));
        // Indices of a face set start at 1 in IFC, so the highest equals the number of vertices, 8
        // or 36. Indices counted from 0 would end at 7 or 35.
        QCOMPARE(highest, vertices);
    }

    // A property in centimetres becomes a length in the file's metres; areas and volumes in
    // their square and cubic metres; texts keep characters beyond Latin-1; a text of 256
    // characters is an IfcText, of 255 an IfcLabel; sets follow the names' prefixes.
    void propertyValues()
    {
        ExportProject project;
        Model* model = project.add(wallModel());
        const QString wall = QStringLiteral("ns::2O2Fr$t4X7Zf8NOew3FLOH");
        // The text before the colon names the property set and the rest the property. "Depth" is
        // given in centimetres and "Length" in metres, so one value has to be converted (12.5 cm
        // to 0.125) and the other left as it is. Names without a colon, such as "Count", land in
        // "Pset_Velmar".
        setValue(*model, wall, QStringLiteral("Pset_Wall:Depth"), model::DataTypeDouble,
            QStringLiteral("cm"), 12.5);
        setValue(*model, wall, QStringLiteral("Pset_Wall:Length"), model::DataTypeDouble,
            QStringLiteral("m"), 4.0);
        setValue(*model, wall, QStringLiteral("Pset_Wall:H"), model::DataTypeString, QString(),
            QStringLiteral("x"));
        setValue(*model, wall, QStringLiteral("Note"), model::DataTypeString, QString(),
            QStringLiteral("Wand Ω 北"));
        setValue(*model, wall, QStringLiteral("Long"), model::DataTypeString, QString(),
            QString(256, QLatin1Char('a')));
        setValue(*model, wall, QStringLiteral("Short"), model::DataTypeString, QString(),
            QString(255, QLatin1Char('a')));
        setValue(*model, wall, QStringLiteral("Count"), model::DataTypeInt, QString(), 7);
        datamodelIFC::ExportOptions options = project.options();
        // The assignment replaces the list from project.options(), so the model is the sole
        // provider of values here.
        options.propertyProviders = {model};
        QCOMPARE(project.exportModel(model, QStringLiteral("p.ifc"), options).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("p.ifc")));
        QVERIFY(ifcExportTestSupport::graphFaults(back).isEmpty());
        const QMap<QString, QString> values = propertiesOf(productNamed(back, "Wall ü"));
        // The values are compared in STEP notation, where a real number carries a decimal point
        // even without decimals: 4 metres is written as "4.".
        QCOMPARE(values.value(QStringLiteral("Pset_Wall:Depth")),
            QStringLiteral("IFCLENGTHMEASURE(0.125)"));
        QCOMPARE(values.value(QStringLiteral("Pset_Wall:Length")),
            QStringLiteral("IFCLENGTHMEASURE(4.)"));
        QCOMPARE(values.value(QStringLiteral("Pset_Wall:H")), QStringLiteral("IFCLABEL('x')"));
        QCOMPARE(
            values.value(QStringLiteral("Pset_Velmar:Count")), QStringLiteral("IFCINTEGER(7)"));
        QVERIFY(
            values.value(QStringLiteral("Pset_Velmar:Long")).startsWith(QLatin1String("IFCTEXT(")));
        QVERIFY(values.value(QStringLiteral("Pset_Velmar:Short"))
                    .startsWith(QLatin1String("IFCLABEL(")));
        // STEP files encode characters beyond ASCII, so this text is compared decoded, through
        // toString, and not in the file notation that propertiesOf returns.
        for (IfcParse::IfcEntity* single : back.of(Type::IfcPropertySingleValue)) {
            if (single->getString("Name") == "Note")
                QCOMPARE(QString::fromStdString(single->get("NominalValue").toString()),
                    QStringLiteral("Wand Ω 北"));
        }
    }

    // Each element is asked for the values it may have, not for every type of the project: the
    // written properties are those that asking the project for each of its types finds, from
    // the model, the project's own values (which win over the model's), the computed and
    // material values, and with inherited values those of the container.
    void propertiesFromEverySource_data()
    {
        QTest::addColumn<bool>("inherited");
        QTest::newRow("own values") << false;
        QTest::newRow("inherited values") << true;
    }

    void propertiesFromEverySource()
    {
        QFETCH(bool, inherited);
        ExportProject project;
        Model* model = project.add(wallModel());
        const QString wall = QStringLiteral("ns::2O2Fr$t4X7Zf8NOew3FLOH");
        setValue(*model, wall, QStringLiteral("Pset_Wall:Depth"), model::DataTypeDouble,
            QStringLiteral("m"), 0.3);
        setValue(*model, wall, QStringLiteral("Shared"), model::DataTypeString, QString(),
            QStringLiteral("model"));
        // "Zone" is set on the container and not on the wall, so the wall can have it only by
        // inheritance. This is the property that tells the two rows apart.
        setValue(*model, QStringLiteral("ns::level"), QStringLiteral("Zone"),
            model::DataTypeString, QString(), QStringLiteral("north"));
        // These two values belong to the project and not to the model. "Fire" exists nowhere else,
        // while "Shared" is also set on the model with another text, so the written text shows
        // which source won.
        QVERIFY(project.geometry->setObjectPropertyValue(
            wall, QStringLiteral("Fire"), model::DataTypeString, QStringLiteral("F90"), true));
        QVERIFY(project.geometry->setObjectPropertyValue(
            wall, QStringLiteral("Shared"), model::DataTypeString, QStringLiteral("project"), true));
        datamodelIFC::ExportOptions options = project.options();
        options.propertyProviders << model;
        // Without grouping the prefix stays in the property's own name, "Pset_Wall:Depth", and the
        // written names can be compared directly with key.getName() below.
        options.groupPropertySets = false;
        options.inheritedValues = inherited;
        QCOMPARE(project.exportModel(model, QStringLiteral("p.ifc"), options).code, 1);

        // Builds the reference in the plain way: every property type known to the project is tried
        // on the wall. The writer's result must agree with it.
        QHash<QString, model::PropertyTypeKey> types;
        project.geometry->getPropertyTypes(model::DomainAll, types);
        model::Element* element = model->getRepository()->getObject(wall);
        QMap<QString, QString> expected;
        for (const model::PropertyTypeKey& key : qAsConst(types)) {
            const QVariant value = project.geometry->getPropertyValue(
                element, key, true, inherited, nullptr, false, {});
            // The types come from the whole project, so many need not apply to the wall; an
            // invalid value means the wall has none of that type and nothing is expected in the
            // file.
            if (value.isValid())
                expected.insert(key.getName(), value.toString());
        }
        // Checks the reference itself, as two lists that both lack a source would still be equal.
        // The project's "project" must win over the model's "model", "Zone" must follow the row,
        // and the material set in wallModel must contribute its transparency.
        QCOMPARE(expected.value(QStringLiteral("Shared")), QStringLiteral("project"));
        QCOMPARE(expected.contains(QStringLiteral("Zone")), inherited);
        QVERIFY(expected.contains(QStringLiteral("zrMaterialTransparency")));

        ReadBack back(project.folder.filePath(QStringLiteral("p.ifc")));
        QMap<QString, QString> written;
        IfcParse::IfcEntity* product = productNamed(back, "Wall ü");
        QVERIFY(product);
        for (IfcParse::IfcEntity* relation : product->getInverse("IsDefinedBy")) {
            IfcParse::IfcEntity* set = relation->getEntity("RelatingPropertyDefinition");
            for (IfcParse::IfcEntity* single : set->getEntities("HasProperties")) {
                const QString name = QString::fromStdString(single->getString("Name"));
                // The check comes before the insert because the map would silently replace a
                // repeated name; a property written twice, once from each of two sources, would
                // otherwise go unnoticed.
                QVERIFY2(!written.contains(name), qPrintable(name));
                written.insert(name, QString::fromStdString(single->get("NominalValue").toStep()));
            }
        }
        // QMap keeps its keys sorted, so the two lists can be compared directly. The values are
        // compared only for a few names, since the file holds STEP notation and the reference
        // plain text.
        QCOMPARE(written.keys(), expected.keys());
        QCOMPARE(written.value(QStringLiteral("Shared")), QStringLiteral("IFCLABEL('project')"));
        QCOMPARE(written.value(QStringLiteral("Fire")), QStringLiteral("IFCLABEL('F90')"));
        QCOMPARE(written.value(QStringLiteral("Zone")),
            inherited ? QStringLiteral("IFCLABEL('north')") : QString());
    }

    // A file that cannot be made (no such folder) or not be written whole (the disk full, by a
    // file size limit) ends in failure, and no file, or the old file, stands at the name.
    void unwritableFile()
    {
        ExportProject project;
        Model* model = project.add(wallModel());
        testSupport::RecordingProgress progress;
        // The folders of this path do not exist and the writer does not create them, so the export
        // fails with -5, reports an error and leaves out the closing "Done." message.
        const basic::ErrorCode missing = project.exportModel(
            model, QStringLiteral("no/such/folder/w.ifc"), project.options(), &progress);
        QCOMPARE(missing.code, -5);
        QVERIFY(!progress.errors.isEmpty());
        QVERIFY(!progress.messages.contains(QStringLiteral("Done.")));
        QVERIFY(!QFile::exists(project.folder.filePath(QStringLiteral("no/such/folder/w.ifc"))));

        const QString path = project.folder.writeFile(QStringLiteral("old.ifc"), "old content");
        // 200 values of 200 characters make 40,000 characters of text, well above the 16 * 1024 =
        // 16,384 given as limit below. Writing therefore has to run out of room with part of the
        // content still to come.
        for (int i = 0; i < 200; ++i)
            setValue(*model, QStringLiteral("ns::slab"), QStringLiteral("Value %1").arg(i),
                model::DataTypeString, QString(), QString(200, QLatin1Char('v')));
        datamodelIFC::ExportOptions options = project.options();
        options.propertyProviders = {model};
        // The limit would also hit the files of the test program, so the export runs in a child
        // process. The outcome comes back as 0 or 1, because a QCOMPARE in the lambda would leave
        // it with a bare return, which a function returning int does not allow.
        const int code = testSupport::runInChild(
            [&]() {
                datamodelIFC::IfcWriter writer(&project.project);
                writer.exportDocument(model, options, path, nullptr);
                return writer.getErrorCode().code == -5 ? 0 : 1;
            },
            16 * 1024);
        QCOMPARE(code, 0);
        // The file that stood at the path before must be unchanged, so a failed export may not
        // have truncated it.
        QCOMPARE(testSupport::readFile(path), QByteArray("old content"));
    }

    // A cancel before the first object writes nothing and answers "Aborted".
    void cancel()
    {
        ExportProject project;
        Model* model = project.add(wallModel());
        testSupport::RecordingProgress progress;
        progress.cancelFromQuery = 0;
        const basic::ErrorCode result
            = project.exportModel(model, QStringLiteral("c.ifc"), project.options(), &progress);
        // A cancel is neither success nor failure: its code 0 differs from the 1 of a written file
        // and the -5 of one that could not be written.
        QCOMPARE(result.code, 0);
        QCOMPARE(result.message(), QStringLiteral("Aborted"));
        QVERIFY(!QFile::exists(project.folder.filePath(QStringLiteral("c.ifc"))));
    }

    // Two models with objects of one identifier, exported together: every GlobalId of the
    // file is there once; an identifier that gives no GlobalId (none at all) gets a new one.
    void globalIdsStayUnique()
    {
        ExportProject project;
        Model* first = project.add(wallModel());
        // The second call of wallModel repeats the ids of the first, so both walls claim the
        // GlobalId "2O2Fr$t4X7Zf8NOew3FLOH", and one of them has to get another.
        std::unique_ptr<Model> copy = wallModel();
        addBox(*copy, copy->getRoot(), QString(), QStringLiteral("Nameless"),
            geometry3D::Point(0, 0, 5), geometry3D::Point(1, 1, 1));
        Model* second = project.add(std::move(copy));
        datamodelIFC::IfcWriter writer(&project.project);
        testSupport::RecordingProgress progress;
        const QString path = project.folder.filePath(QStringLiteral("both.ifc"));
        // exportProject takes several models at once and answers with a truth value, unlike the
        // exportModel of the fixture, which gives an error code.
        QVERIFY(writer.exportProject({first, second}, project.options(), path, &progress));
        ReadBack back(path);
        QStringList faults = ifcExportTestSupport::graphFaults(back);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Counted by hand because productNamed stops at the first match. Two walls show that the
        // second one got a new GlobalId and was not dropped as a duplicate.
        int walls = 0;
        for (IfcParse::IfcEntity* product : back.of(Type::IfcProduct))
            walls += product->isSet("Name") && product->getString("Name") == "Wall ü" ? 1 : 0;
        QCOMPARE(walls, 2);
        QVERIFY(productNamed(back, "Nameless"));
    }

    // An alignment with a gradient whose polyline climbs at one station: an IFC4X1 file with one
    // line segment in plan and a vertical piece per edge of positive length, every number finite.
    void alignmentWithGradient()
    {
        ExportProject project;
        auto model = std::make_unique<Model>(QStringLiteral("road"));
        auto* axis = new domainGeometry3D::ObjectAlignment(
            model->getRoot(), QStringLiteral("A"), QStringLiteral("Axis"));
        domainGeometry3D::AlignmentSegment line;
        line.type = 1;
        line.startPoint = geometry3D::Point(0, 0, 0);
        line.endPoint = geometry3D::Point(20, 0, 0);
        line.length = 20;
        line.samplePoints = {line.startPoint, line.endPoint};
        // The 100 is the station at which the alignment starts; it returns below as the
        // StartDistAlong of the first vertical piece.
        axis->setSegments(1, 1, {line}, 100, 0);
        auto* gradient = new domainGeometry3D::ObjectAlignment(
            model->getRoot(), QStringLiteral("A:G"), QStringLiteral("Gradient"));
        domainGeometry3D::AlignmentSegment profile = line;
        // In the profile x is the distance along the axis and z the height. The edges are 10 long
        // rising 1 (gradient 0.1), 0 long rising 1, and 10 long staying level at 12. The middle
        // edge would need a gradient of 1 / 0, so it must not become a piece, and two remain.
        profile.samplePoints = {geometry3D::Point(0, 0, 10), geometry3D::Point(10, 0, 11),
            geometry3D::Point(10, 0, 12), geometry3D::Point(20, 0, 12)};
        gradient->setSegments(1, 2, {profile}, 100, 0);
        for (domainGeometry3D::ObjectAlignment* alignment : {axis, gradient}) {
            model->getRepository()->addObject(alignment);
            auto* marker = new domainGeometry3D::ObjectPoint(
                alignment, alignment->getID() + QStringLiteral("-m"), QString());
            marker->setPoint(geometry3D::Point(0, 0, 0));
            model->getRepository()->addObject(marker);
        }
        Model* added = project.add(std::move(model));
        datamodelIFC::ExportOptions options = project.options();
        options.ifc4x1 = true;
        QCOMPARE(project.exportModel(added, QStringLiteral("road.ifc"), options).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("road.ifc")));
        QVERIFY(ifcExportTestSupport::graphFaults(back).isEmpty());
        QCOMPARE(back.file.schemaName(), std::string("IFC4X1"));
        // Two alignment objects go in and one IfcAlignment comes out: the gradient becomes the
        // vertical part of the axis and not an alignment of its own.
        QCOMPARE(back.of(Type::IfcAlignment).size(), size_t(1));
        QCOMPARE(back.of(Type::IfcLineSegment2D).size(), size_t(1));
        const std::vector<IfcParse::IfcEntity*> pieces = back.of(Type::IfcAlignment2DVerSegLine);
        QCOMPARE(pieces.size(), size_t(2));
        for (IfcParse::IfcEntity* piece : pieces) {
            QVERIFY(piece->getDouble("HorizontalLength") > 0.0);
            QVERIFY(std::isfinite(piece->getDouble("StartGradient")));
        }
        QCOMPARE(pieces.front()->getDouble("StartDistAlong"), 100.0);
        QCOMPARE(pieces.front()->getDouble("StartGradient"), 0.1);
        // The second piece starts at height 12, above the climb, and not at 11, where the first
        // one ends. The step at station 10 is thus kept although no piece is written for it.
        QCOMPARE(pieces.back()->getDouble("StartHeight"), 12.0);
    }

    // Without the IFC4X1 option the header says IFC4 and the alignment is left out.
    void alignmentLeftOutOfIfc4()
    {
        ExportProject project;
        auto model = std::make_unique<Model>(QStringLiteral("road"));
        auto* axis = new domainGeometry3D::ObjectAlignment(
            model->getRoot(), QStringLiteral("A"), QStringLiteral("Axis"));
        model->getRepository()->addObject(axis);
        Model* added = project.add(std::move(model));
        // IfcAlignment belongs to IFC4X1 and does not exist in IFC4. Leaving it out is no failure:
        // the export still answers 1.
        QCOMPARE(project.exportModel(added, QStringLiteral("road.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("road.ifc")));
        QCOMPARE(back.file.schemaName(), std::string("IFC4"));
        QVERIFY(back.of(Type::IfcAlignment).empty());
    }

    // A container typed "IfcGrid" with a lines object: lines within 45 degrees of the first are
    // U axes, the others V axes, each tagged with every second label; the axes stand at the
    // model's coordinates, and the lines and labels are no products of their own.
    void grid()
    {
        ExportProject project;
        auto model = std::make_unique<Model>(QStringLiteral("grids"));
        auto* container
            = new GeometricContainer(model->getRoot(), QStringLiteral("g"), QStringLiteral("Grid"));
        model->getRepository()->addObject(container);
        setValue(*model, container->getID(), QStringLiteral("ifcType"), model::DataTypeString,
            QString(), QStringLiteral("IfcGrid"));
        auto* lines = new domainGeometry3D::ObjectLines(
            container, QStringLiteral("g-lines"), QStringLiteral("Lines"));
        // The indices pair the points into three lines. The first runs along x. The second rises
        // 9.6 over 10, an angle of about 43.8 degrees and just under the limit of 45, so it counts
        // as a U axis. The third stands at 90 degrees and becomes the V axis.
        lines->setLines({geometry3D::Point(0, 0, 0), geometry3D::Point(10, 0, 0),
                            geometry3D::Point(0, 5, 0), geometry3D::Point(10, 14.6, 0),
                            geometry3D::Point(0, 0, 0), geometry3D::Point(0, 10, 0)},
            {0, 1, 2, 3, 4, 5}, -1.0);
        model->getRepository()->addObject(lines);
        auto* labels = new domainGeometry3D::ObjectText(
            container, QStringLiteral("g-labels"), QStringLiteral("Labels"));
        for (const char* text : {"A", "a", "B", "b"}) {
            domainGeometry3D::TextItem item;
            item.text = QString::fromLatin1(text);
            labels->addTextItem(item);
        }
        model->getRepository()->addObject(labels);
        Model* added = project.add(std::move(model));
        QCOMPARE(project.exportModel(added, QStringLiteral("grid.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("grid.ifc")));
        QVERIFY(ifcExportTestSupport::graphFaults(back).isEmpty());
        QCOMPARE(back.of(Type::IfcGrid).size(), size_t(1));
        IfcParse::IfcEntity* grid = back.of(Type::IfcGrid).front();
        const std::vector<IfcParse::IfcEntity*> u = grid->getEntities("UAxes");
        const std::vector<IfcParse::IfcEntity*> v = grid->getEntities("VAxes");
        QCOMPARE(u.size(), size_t(2));
        QCOMPARE(v.size(), size_t(1));
        QVERIFY(!grid->isSet("WAxes"));
        QCOMPARE(u.front()->getString("AxisTag"), std::string("A"));
        QCOMPARE(u.back()->getString("AxisTag"), std::string("B"));
        QVERIFY(!v.front()->isSet("AxisTag"));
        const std::vector<IfcParse::IfcEntity*> ends
            = v.front()->getEntity("AxisCurve")->getEntities("Points");
        // The end point is written as it was given to setLines, with all three coordinates and no
        // offset from a placement.
        QCOMPARE(ends.back()->getDoubles("Coordinates"), std::vector<double>({0, 10, 0}));
        // The model carries "ifcType", so the structure comes from it: no site, only the grid.
        QCOMPARE(back.of(Type::IfcProduct).size(), size_t(1));
    }

    // A spatial element with a body is a container "<id>:c" beside its surface "<id>": its
    // attributes are the container's, and those the container lacks come from the surface.
    void spatialAttributesComeFromTheContainer()
    {
        ExportProject project;
        auto model = std::make_unique<Model>(QStringLiteral("levels"));
        // Adds the container to the repository before setting its "ifcType" by id, and returns it
        // so that it can serve as parent of the next level. The lambda refers to the local model,
        // so it must not be called after the model has been moved into the project.
        const auto container = [&](model::IContainer* parent, const QString& id,
                                   const QString& name, const QString& type) {
            auto* made = new GeometricContainer(parent, id, name);
            model->getRepository()->addObject(made);
            setValue(*model, id, QStringLiteral("ifcType"), model::DataTypeString, QString(), type);
            return made;
        };
        GeometricContainer* site = container(model->getRoot(), QStringLiteral("site"),
            QStringLiteral("Site"), QStringLiteral("IfcSite"));
        GeometricContainer* building = container(
            site, QStringLiteral("house"), QStringLiteral("House"), QStringLiteral("IfcBuilding"));
        GeometricContainer* first = container(building, QStringLiteral("first:c"),
            QStringLiteral("First"), QStringLiteral("IfcBuildingStorey"));
        // The first storey has its elevation on the container "first:c", the second on the surface
        // "second". One exercises the direct lookup and the other the fallback.
        setValue(*model, first->getID(), QStringLiteral("Elevation"), model::DataTypeDouble,
            QStringLiteral("m"), 3.0);
        addBox(*model, first, QStringLiteral("first"), QStringLiteral("First"),
            geometry3D::Point(0, 0, 3), geometry3D::Point(10, 10, 0.2));
        GeometricContainer* second = container(building, QStringLiteral("second:c"),
            QStringLiteral("Second"), QStringLiteral("IfcBuildingStorey"));
        addBox(*model, second, QStringLiteral("second"), QStringLiteral("Second"),
            geometry3D::Point(0, 0, 6), geometry3D::Point(10, 10, 0.2));
        setValue(*model, QStringLiteral("second"), QStringLiteral("Elevation"),
            model::DataTypeDouble, QStringLiteral("m"), 6.0);
        Model* added = project.add(std::move(model));
        QCOMPARE(
            project.exportModel(added, QStringLiteral("levels.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("levels.ifc")));
        QVERIFY(ifcExportTestSupport::graphFaults(back).isEmpty());
        QMap<std::string, double> elevations;
        for (IfcParse::IfcEntity* storey : back.of(Type::IfcBuildingStorey)) {
            QVERIFY(storey->isSet("Elevation"));
            elevations.insert(storey->getString("Name"), storey->getDouble("Elevation"));
        }
        // The outer parentheses are needed: without them the preprocessor would take the commas of
        // the map type and its braces as separators of macro arguments.
        QCOMPARE(elevations, (QMap<std::string, double> {{"First", 3.0}, {"Second", 6.0}}));
    }

    // Mapping rules give the IFC type of objects without "ifcType", the first matching rule
    // deciding; a missing file and a file that is not well-formed are reported.
    void typeMappingRules()
    {
        ExportProject project;
        Model* model = project.add(wallModel());
        const QString wall = QStringLiteral("ns::2O2Fr$t4X7Zf8NOew3FLOH");
        setValue(*model, wall, QStringLiteral("Material"), model::DataTypeString, QString(),
            QStringLiteral("Concrete C30"));
        setValue(*model, QStringLiteral("ns::slab"), QStringLiteral("Material"),
            model::DataTypeString, QString(), QStringLiteral("Timber"));
        // A rule names a property and its type, joined by "##", and a pattern with wildcards.
        // "Concrete C30" matches both rules and takes IfcWall from the first; "Timber" matches
        // only "*" and becomes IfcSlab. In reverse order both objects would be slabs.
        const QString rules = project.folder.writeFile(QStringLiteral("rules.xml"),
            "<mapping><map propKey=\"Material##xs:string\" pattern=\"Conc*\" ifcType=\"IfcWall\"/>"
            "<map propKey=\"Material##xs:string\" pattern=\"*\" ifcType=\"IfcSlab\"/></mapping>");
        datamodelIFC::ExportOptions options = project.options();
        options.typeMappingFile = rules;
        QCOMPARE(project.exportModel(model, QStringLiteral("m.ifc"), options).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("m.ifc")));
        QCOMPARE(productNamed(back, "Wall ü")->typeName(), std::string("IfcWall"));
        QCOMPARE(productNamed(back, "Slab")->typeName(), std::string("IfcSlab"));

        datamodelIFC::IfcWriter writer(&project.project);
        testSupport::RecordingProgress progress;
        writer.setProgress(&progress);
        // A missing file is reported as a warning among the messages, a malformed one further down
        // as an error. Both make the call return false.
        QVERIFY(!writer.readTypeMappingFile(project.folder.filePath(QStringLiteral("none.xml"))));
        QVERIFY(progress.messages.last().startsWith(QLatin1String("Warning: Mapping file [")));
        // The element x is not closed, so parsing fails after a complete rule has been read. That
        // rule is kept, hence the one rule counted below in spite of the false result.
        const QString broken = project.folder.writeFile(QStringLiteral("broken.xml"),
            "<mapping><map propKey=\"a##xs:string\" pattern=\"*\" ifcType=\"IfcWall\"/><x>");
        QVERIFY(!writer.readTypeMappingFile(broken));
        QCOMPARE(writer.typeMappingRules().size(), size_t(1));
        QVERIFY(progress.errors.last().startsWith(QLatin1String("Parsing error: ")));
        // Pairs with setProgress above. The progress object is declared after the writer and so
        // destroyed before it.
        writer.popProgress();
    }

    // With global coordinates the site moves by the translation of the location data, and
    // everything below it with it.
    void globalCoordinates()
    {
        ExportProject project;
        Model* model = project.add(wallModel());
        // The translation is the global point minus the model point: 5432101 - 1 = 5432100,
        // 1000001 - 1 = 1000000 and 10 - 0 = 10. The wall at (10, 5, 0) thus ends at (5432110,
        // 1000005, 10). With a model point of zero, a forgotten subtraction would not show.
        project.geometry->getLocationData().setModelRefPoint(1, 1, 0);
        project.geometry->getLocationData().setGlobalRefPoint(5432101, 1000001, 10);
        datamodelIFC::ExportOptions options = project.options();
        options.applyGlobalCoordinates = true;
        testSupport::RecordingProgress progress;
        QCOMPARE(project.exportModel(model, QStringLiteral("geo.ifc"), options, &progress).code, 1);
        QVERIFY(progress.messages.contains(
            QStringLiteral("Global model translation applied to IfcSite 'Default Site'")));
        ReadBack back(project.folder.filePath(QStringLiteral("geo.ifc")));
        // The translation is applied once, at the site. originOf adds up the whole placement
        // chain, so it would also reveal a translation repeated further down.
        const geometry3D::Point origin = originOf(productNamed(back, "Wall ü"));
        QCOMPARE(origin.x, 10.0 + 5432100);
        QCOMPARE(origin.y, 5.0 + 1000000);
        QCOMPARE(origin.z, 10.0);
    }

    // The spatial structure from a building-structure model: site, building and storey with
    // the linked objects contained in the storey; a linked object of a structure element of
    // another type goes to the element before it, with an error line; an unlinked object is
    // left out with a warning.
    void buildingStructure()
    {
        using domainBuildingStructure::BuildingStructureElement;
        ExportProject project;
        Model* model = project.add(wallModel());
        // This box gets no link to the building structure below, which makes it the object that is
        // skipped with a warning.
        addBox(*model, model->getRoot(), QStringLiteral("ns::loose"), QStringLiteral("Loose"),
            geometry3D::Point(0, 0, 9), geometry3D::Point(1, 1, 1));
        domainBuildingStructure::BuildingStructureModel* structure
            = project.project.getDomainBuildingStructure()->getProject()->createModel();
        BuildingStructureElement* top = structure->getRootElement();
        auto* site = new BuildingStructureElement(domainBuildingStructure::typeBsSite, top,
            QStringLiteral("bs::s"), QStringLiteral("Site"));
        auto* building = new BuildingStructureElement(domainBuildingStructure::typeBsBuilding, site,
            QStringLiteral("bs::b"), QStringLiteral("House"));
        auto* storey = new BuildingStructureElement(domainBuildingStructure::typeBsBuildingStorey,
            building, QStringLiteral("bs::l"), QStringLiteral("Level 1"));
        // The section lies below the storey but is no spatial element the writer accepts. The slab
        // is linked to it on purpose and should end up in "Level 1".
        auto* section = new BuildingStructureElement(domainBuildingStructure::typeBsSection, storey,
            QStringLiteral("bs::x"), QStringLiteral("Section"));
        model::ObjectToObjectSet* links = structure->getProject()->getLinkSet();
        QVERIFY(links->addLink(storey,
            model->getRepository()->getObject(QStringLiteral("ns::2O2Fr$t4X7Zf8NOew3FLOH")),
            QStringLiteral("tester"), QDateTime::currentDateTime()));
        QVERIFY(
            links->addLink(section, model->getRepository()->getObject(QStringLiteral("ns::slab")),
                QStringLiteral("tester"), QDateTime::currentDateTime()));
        datamodelIFC::ExportOptions options = project.options();
        // The structure and its links take effect through this option; without it the writer would
        // build its default site and storey as in the tests above.
        options.buildingStructureModel = structure;
        testSupport::RecordingProgress progress;
        QCOMPARE(project.exportModel(model, QStringLiteral("bs.ifc"), options, &progress).code, 1);
        // The unsuitable element type is logged as an error, yet the export still returns 1 and
        // the slab is written.
        QVERIFY(progress.errors.join(QLatin1Char('\n'))
                    .contains(
                        QStringLiteral("Invalid building structure element type 'typeBsSection'")));
        QVERIFY(progress.messages.contains(
            QStringLiteral("Warning, object 'Loose' (ns::loose) is not assigned to building "
                           "structure and will be skipped.")));
        ReadBack back(project.folder.filePath(QStringLiteral("bs.ifc")));
        QVERIFY(ifcExportTestSupport::graphFaults(back).isEmpty());
        QCOMPARE(back.of(Type::IfcBuilding).front()->getString("Name"), std::string("House"));
        for (const char* name : {"Wall ü", "Slab"}) {
            IfcParse::IfcEntity* product = productNamed(back, name);
            QVERIFY(product);
            QCOMPARE(product->getInverse("ContainedInStructure")
                         .front()
                         ->getEntity("RelatingStructure")
                         ->getString("Name"),
                std::string("Level 1"));
        }
        QVERIFY(!productNamed(back, "Loose"));
        // The storey taken from the structure does not shift its content: the wall stays at the x
        // given in wallModel.
        QCOMPARE(originOf(productNamed(back, "Wall ü")).x, 10.0);
    }

    // A georeferenced coordinate reads back as the same double.
    void coordinatesReadBackExactly()
    {
        ExportProject project;
        auto model = std::make_unique<Model>(QStringLiteral("geo"));
        // The values need many digits in the file: x has seven before the point, 0.1 + 0.2 differs
        // from the double 0.3 in the last place, and 1e-7 would become 0 if written with six
        // decimals.
        const double x = 5432109.8765432101;
        const double y = 0.1 + 0.2;
        addBox(*model, model->getRoot(), QStringLiteral("far"), QStringLiteral("Far"),
            geometry3D::Point(x, y, 1e-7), geometry3D::Point(1.0 / 3.0, 2, 3));
        Model* added = project.add(std::move(model));
        QCOMPARE(project.exportModel(added, QStringLiteral("g.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("g.ifc")));
        const geometry3D::Point origin = originOf(productNamed(back, "Far"));
        QCOMPARE(origin.x, x);
        QCOMPARE(origin.y, y);
        QCOMPARE(origin.z, 1e-7);
    }

    // An imported site is written with its georeference as it was read: southern and western
    // angles keep their sign, and a site with a body of its own keeps its attributes too.
    void siteGeoreferenceRoundTrip_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("elevation"); // empty when unset
        QTest::addColumn<QString>("composition");
        // An angle is given as degrees, minutes, seconds and millionths of a second, all with the
        // same sign: "-33 -52 -4 -120000" is 33 degrees, 52 minutes and 4.12 seconds south. The
        // fourth part is optional in IFC, and the longitude of the next row must come back with
        // three parts.
        QTest::newRow("with a body, south and west")
            << "Terrain site" << "-33 -52 -4 -120000" << "-87 -38 -21 -839999" << "35" << "ELEMENT";
        QTest::newRow("without a body, north and west")
            << "Plain site" << "37 46 30 500000" << "-122 -25 -9" << "12.5" << "COMPLEX";
        // The leading zeros cannot carry a sign, so south and west show only in a later part:
        // -250000 millionths are a quarter of a second south, and "0 -30 0" is half a degree west.
        // Taking the sign from the degrees alone would lose it.
        QTest::newRow("less than a second south, half a degree west")
            << "Sub-second site" << "0 0 0 -250000" << "0 -30 0" << "" << "PARTIAL";
    }

    void siteGeoreferenceRoundTrip()
    {
        QFETCH(QString, site);
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(QString, elevation);
        QFETCH(QString, composition);
        ExportProject project;
        // The same file is imported anew for each row, and the row's name picks the site to look
        // at. A null result means the import failed, so it is checked before the export.
        Model* model = project.import(
            testSupport::dataPath(QStringLiteral("formats/ifc/georeferenced_sites_ifc4.ifc")));
        QVERIFY(model);
        QCOMPARE(project.exportModel(model, QStringLiteral("sites.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("sites.ifc")));
        IfcParse::IfcEntity* written = productNamed(back, site.toStdString());
        QVERIFY(written);
        // productNamed searches products of every type, so this makes sure that the match is the
        // site and not another object carrying its name.
        QVERIFY(written->is(Type::IfcSite));
        // Gives the parts separated by spaces, as in the data rows, and an empty text when the
        // attribute is unset. Returning text keeps the number of parts visible, so a missing or
        // added fourth part fails the comparison.
        const auto angle = [written](const char* attribute) {
            QStringList parts;
            if (written->isSet(attribute)) {
                for (const IfcParse::Argument& item : written->get(attribute).items())
                    parts << QString::number(item.toInt());
            }
            return parts.join(QLatin1Char(' '));
        };
        QCOMPARE(angle("RefLatitude"), latitude);
        QCOMPARE(angle("RefLongitude"), longitude);
        // QString::number writes six significant digits by default, enough for 35 and 12.5. A new
        // row with a longer elevation would be compared rounded.
        QCOMPARE(written->isSet("RefElevation") ? QString::number(written->getDouble("RefElevation"))
                                                : QString(),
            elevation);
        QCOMPARE(written->isSet("CompositionType")
                ? QString::fromStdString(written->getEnum("CompositionType"))
                : QString(),
            composition);
    }
};

// The include after this line is needed because a class with Q_OBJECT is defined in a source file
// and not in a header; without it the meta-object code of the class would be missing at link time.
VELMAR_TEST(TestIfcWriter)
#include "tst_ifcwriter.moc"
