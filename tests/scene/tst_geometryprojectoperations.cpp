/*
 * Drives a Project through small sites of models and checks what its operations leave behind:
 * container transformations, coordinate and wire-mode schemas, painter options, objects made from
 * XML, placeholder text and HTML output. Each test that needs a project builds its own Site, fills
 * it with models or containers, calls the project and compares answers, signal counts or text.
 * Singletons are reset around every test function, so no test may lean on state left by another.
 * The report tests compare formatted numbers and therefore fix the default locale before they
 * build their site.
 */
#include "meshfixtures.h"
#include "projectfixtures.h"

#include <domainGeometry3D/coordtransformationschema.h>
#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/objecthierarchymodel.h>
#include <domainGeometry3D/solidbrep.h>
#include <domainGeometry3D/wiremodeschemamodel.h>

#include <basic/errorcode.h>
#include <geometry/box2d.h>
#include <geometry/obb.h>
#include <geometry/str.h>
#include <model/metadata.h>

#include <xqtglData/visualisationmode.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Project;
using projectFixtures::Site;

namespace {

// The move is along x only, y and z stay 0. reset() has to run before the translation is written,
// because the later of the two steps decides what the field holds.
geometry3D::STR shiftBy(double x)
{
    geometry3D::STR shift;
    shift.reset();
    shift.translation = geometry3D::Point(x, 0.0, 0.0);
    return shift;
}

// A surface of the box's triangles without the last one: not a closed shell.
domainGeometry3D::Surface* openBox(Model* model, model::IContainer* parent)
{
    auto* surface = new domainGeometry3D::Surface(parent, QStringLiteral("open"), "open");
    QVector<quint32> indices = meshFixtures::boxIndices();
    // Three indices make one triangle, so this drops exactly the last one: 36 indices for the 12
    // triangles of a box become 33, which leaves 11.
    indices.resize(indices.size() - 3);
    surface->setTriangles(
        meshFixtures::boxCorners(geometry3D::Point(0, 0, 0), geometry3D::Point(1, 1, 1)), indices,
        {}, 1e-5);
    model->getRepository()->addObject(surface);
    return surface;
}

class TestGeometryProjectOperations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, also when a check in it
    // has failed, so a failing test still hands over reset singletons.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void signalsAndSlotsInTheirOrder()
    {
        const QMetaObject& meta = Project::staticMetaObject;
        QStringList names;
        // Starting at methodOffset() skips what the base classes declare. moc lists signals before
        // slots, each in declaration order, so adding, renaming or moving one of them in Project
        // changes this list. A default argument would also show up, because moc adds a second
        // entry for the shorter call.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            names << QString::fromLatin1(meta.method(i).name());
        QCOMPARE(names,
            (QStringList {"coordsTransformationApplied", "workingSetChanged", "wireModeChanged",
                "optionsChanged", "onOptionsWidgetChanged", "onFastPaintChanged",
                "onVisualizationModeChanged", "onColorSchemeApplied"}));
    }

    void containerTransformationsAcrossModels()
    {
        Site site;
        Model* first = site.addModel(QStringLiteral("first"), 0);
        Model* second = site.addModel(QStringLiteral("second"), 0);
        GeometricContainer* a = Site::addContainer(first, first->getRoot(), "a");
        GeometricContainer* b = Site::addContainer(second, second->getRoot(), "b");
        GeometricContainer* nested = Site::addContainer(second, b, "nested");
        // This model is only made and set as default, not added to the project. Its container sits
        // right below a root just as "a" and "b" do, and still does not count as a model
        // container.
        Model* fallback = site.makeModel(QStringLiteral("default"), 0);
        GeometricContainer* auxiliary = Site::addContainer(fallback, fallback->getRoot(), "aux");
        site.project->setDefaultModel(fallback);

        QVERIFY(site.project->isModelContainer(a));
        QVERIFY(site.project->isModelContainer(b));
        QVERIFY(!site.project->isModelContainer(nested));
        QVERIFY(!site.project->isModelContainer(auxiliary));
        QVERIFY(!site.project->isModelContainer(nullptr));
        QVERIFY(site.project->getContainerTransformation(a).isIdentity(1e-12));
        // A model container that was not moved answers the identity, but a nested one answers a
        // transformation with scale 0, which would collapse any geometry it is applied to. Callers
        // should ask isModelContainer() first.
        QCOMPARE(site.project->getContainerTransformation(nested).scale.x, 0.0);
        QVERIFY(!site.project->hasContainerTransformation(b));

        // The move goes through the model, not the project, so the checks below show that the
        // project reads the transformation from there and keeps "a", in the other model, apart
        // from it.
        second->applyTransformation(b, shiftBy(2.0));
        QVERIFY(site.project->hasContainerTransformation(b));
        QVERIFY(!site.project->hasContainerTransformation(a));
        QCOMPARE(site.project->getContainerTransformation(b).translation.x, 2.0);
        // The top-level container of a moved model shows the moved icon.
        const domainGeometry3D::ObjectHierarchyModel* structure
            = site.project->getProjectStructureModel();
        // Only the end of the path is compared, which leaves its directory open. The "_play"
        // suffix is what tells the moved "b" from the unmoved "a".
        QVERIFY(structure->iconPath(structure->createIndexForObject(0, b))
                    .endsWith(QStringLiteral("/folder_open_red_16x16_play.png")));
        QVERIFY(structure->iconPath(structure->createIndexForObject(0, a))
                    .endsWith(QStringLiteral("/folder_open_red_16x16.png")));
    }

    void resetCoordsTransformationUndoesTheCurrentSchema()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 1);
        auto* cube = dynamic_cast<domainGeometry3D::GeometricElement*>(
            model->getRepository()->getObject(QStringLiteral("house0")));
        // The cube is moved by hand and the schema below merely records the same shift. Making the
        // schema current must not move the cube again: it goes from 0 to 5 here, and the reset
        // takes the recorded 5 off, back to 0.
        cube->transform(shiftBy(5.0));
        auto* schema = new domainGeometry3D::CoordTransformationSchema;
        auto entry = std::make_unique<domainGeometry3D::CoordTransformationEntry>();
        entry->elements.insert(cube);
        entry->transformation = shiftBy(5.0);
        schema->entries.push_back(std::move(entry));
        site.project->setCurrentCoordSchema(schema);

        QList<domainGeometry3D::CoordTransformationSchema*> applied;
        // The signal carries the schema that is now applied, so a reset sends a null pointer.
        // Collecting the arguments in a list checks their values and the number of emissions at
        // once.
        connect(site.project.get(), &Project::coordsTransformationApplied, this,
            [&](domainGeometry3D::CoordTransformationSchema* schema) { applied << schema; });
        site.project->resetCoordsTransformation();
        QCOMPARE(applied, QList<domainGeometry3D::CoordTransformationSchema*> {nullptr});
        QVERIFY(!site.project->getCurrentCoordSchema());
        QCOMPARE(cube->getBoundingBox().minX, 0.0);
        // Nothing left to undo: the signal still says that no schema is applied.
        site.project->resetCoordsTransformation();
        // The second reset must emit without moving anything: applying the inverse shift once more
        // would put the cube at -5.
        QCOMPARE(applied.count(), 2);
        QCOMPARE(cube->getBoundingBox().minX, 0.0);
    }

    void aListedSchemaOutlivesItsTurnAsCurrent()
    {
        // The list owns its schemas: switching away from one, or undoing it, keeps it.
        Site site;
        auto* listed = new domainGeometry3D::CoordTransformationSchema;
        site.project->addCoordSchema(listed);
        site.project->setCurrentCoordSchema(listed);
        // This schema is deliberately not put in the list, so the current one changes from listed
        // to unlisted and back again.
        site.project->setCurrentCoordSchema(new domainGeometry3D::CoordTransformationSchema);
        site.project->setCurrentCoordSchema(listed);
        site.project->resetCoordsTransformation();
        QVERIFY(!site.project->getCurrentCoordSchema());
        // The listed schema is used once more after the switch and the reset. Had either of them
        // deleted it, this would work on a dead pointer, which a memory checker reports even where
        // the address comparison below still holds.
        site.project->setCurrentCoordSchema(listed);
        QCOMPARE(site.project->getCurrentCoordSchema(), listed);
    }

    void wireModeThroughTheProject()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 2);
        model::Element* first = model->getRepository()->getObject(QStringLiteral("house0"));
        model::Element* second = model->getRepository()->getObject(QStringLiteral("house1"));
        QSignalSpy wireChanged(site.project.get(), &Project::wireModeChanged);
        // The returned name has to be kept, since it can differ from the one asked for: a second
        // "w" does not replace the first but becomes "w~(2)", and both schemas stay in the model.
        const QString name = site.project->createWireModeSchema(QStringLiteral("w"), {first});
        QCOMPARE(site.project->createWireModeSchema(QStringLiteral("w"), {first}),
            QStringLiteral("w~(2)"));
        QCOMPARE(site.project->getWireModeSchemaModel().getSchemas().size(), 2);

        // This is the one call in the test that emits wireModeChanged. Creating, showing and
        // resetting schemas leave the count alone, which is why it is still 1 at the end.
        site.project->setObjectsToWireMode(
            {dynamic_cast<domainGeometry3D::GeometricElement*>(second)}, true, true);
        QCOMPARE(wireChanged.count(), 1);
        // The answer is 1 for wired and -1 for not wired. Both are true in a plain condition, so
        // compare the number.
        QCOMPARE(site.project->isWired(second), 1);
        // Showing a schema replaces the wired state instead of adding to it: "house0", its only
        // object, becomes wired, while "house1", wired directly above, falls back to -1.
        site.project->showWireModeSchema(name, false);
        QCOMPARE(site.project->isWired(first), 1);
        QCOMPARE(site.project->isWired(second), -1);
        site.project->resetWireMode();
        QCOMPARE(site.project->isWired(first), -1);
        QCOMPARE(wireChanged.count(), 1);
    }

    void painterOptionSlots()
    {
        Site site;
        int announced = 0;
        connect(site.project.get(), &Project::optionsChanged, this, [&] { ++announced; });
        // A local copy is changed, so the project keeps its old width until the slot hands the
        // options over.
        domainGeometry3DGL::PainterOptions changed = site.project->getPainterOptions();
        changed.edgesWidth = 3;
        site.project->onOptionsWidgetChanged(changed);
        QCOMPARE(announced, 1);
        QCOMPARE(site.project->getPainterOptions().edgesWidth, 3);
        // Without an attached view there are no view options to consult: nothing happens.
        site.project->onFastPaintChanged(true);
        // No comparison follows these calls; the test passes when the slots return with no view
        // attached.
        xqtgl::setVisualisationMode(2);
        site.project->onVisualizationModeChanged(QStringLiteral("any message"));
    }

    void createObjectFromXmlAnswersTheNewObject()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 0);
        GeometricContainer* level = Site::addContainer(model, model->getRoot(), "level");
        basic::ErrorCode result;
        model::Element* created
            = site.project->createObjectFromXml(result, QStringLiteral("new"), level,
                QStringLiteral("<objectPoint name='survey'><p x='1' y='2' z='3'/></objectPoint>"));
        // The outcome arrives in two ways, the code through the first argument and the object as
        // return value. Code 1 goes with a created object, and -2 with a null pointer for the call
        // below that has no ID, parent or XML.
        QCOMPARE(result.code, 1);
        QVERIFY(created);
        // The object is found under the ID passed in, "new", and not under "survey", the name in
        // the XML.
        QCOMPARE(site.project->findObject(QStringLiteral("new"), nullptr), created);
        QVERIFY(!site.project->createObjectFromXml(result, QString(), nullptr, QString()));
        QCOMPARE(result.code, -2);
        QVERIFY(!site.project->isLinkable(level));
        QVERIFY(site.project->isLinkable(created));
        // Null counts as linkable, so a caller that needs an object has to check for null itself.
        QVERIFY(site.project->isLinkable(nullptr));
    }

    void placeholdersWithoutAnElementAreNotFound()
    {
        Site site;
        // With no element, a placeholder ending in ##geometry becomes the default of its datatype:
        // 0.0 for xs:double and two quotes for xs:string. The last one lacks that ending and stays
        // as written.
        QCOMPARE(
            site.project->resolvePlaceholders(
                QStringLiteral("[[zrVolume##xs:double##geometry]] [[zrName##xs:string##geometry]] "
                               "[[zrName##xs:string]]"),
                nullptr),
            QStringLiteral("0.0 '' [[zrName##xs:string]]"));
    }

    // A number stands bare; a formula's text result stays a text, never becomes script.
    void placeholdersOfAnElementStayValues()
    {
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 1);
        model::Element* cube = model->getRepository()->getObject(QStringLiteral("house0"));
        site.project->setObjectPropertyValue(
            cube->getID(), QStringLiteral("Width"), model::DataTypeDouble, 2.5, true);
        // The leading = makes this a formula, and the inner quotes make its result the text 6*7,
        // although the property is declared as a double. The value itself, not the xs:double of
        // the placeholder, decides that quotes are written; without them a script taking in the
        // text would compute 42.
        site.project->setObjectPropertyValue(cube->getID(), QStringLiteral("Code"),
            model::DataTypeDouble, QStringLiteral("='6*7'"), true);
        QCOMPARE(site.project->resolvePlaceholders(
                     QStringLiteral("[[Width##xs:double##geometry]] [[Code##xs:double##geometry]]"),
                     dynamic_cast<domainGeometry3D::GeometryBaseElement*>(cube)),
            QStringLiteral("2.5 '6*7'"));
    }

    void geometricReport()
    {
        // The expected strings, such as 1.0000, need a decimal point, so the locale is fixed
        // before any number is formatted.
        QLocale::setDefault(QLocale::c());
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 1);
        GeometricContainer* level = Site::addContainer(model, model->getRoot(), "level");
        model::Element* cube = model->getRepository()->getObject(QStringLiteral("house0"));
        domainGeometry3D::Surface* open = openBox(model, model->getRoot());

        // The rows follow the order of this list, and the cuts below rely on it: the part for the
        // cube ends where the identifier of the open surface begins.
        const QString html = site.project->getPropertiesHtml(
            {level, cube, open}, 10, false, {}, true, false, false);
        const int geometric = html.indexOf(QStringLiteral("Geometric properties"));
        QVERIFY(geometric > 0);
        // Dropping all text before the heading keeps earlier mentions of the objects out of the
        // checks. In the first one, the identifier row of "level" runs straight into the next
        // Model row, which leaves no room for further rows.
        const QString table = html.mid(geometric);
        // A container has its model and identifier rows only.
        QVERIFY(table.contains(QStringLiteral(
            "<tr bgcolor=\"#bbbbcc\"><td>Model</td><td>house</td></tr><tr bgcolor=\"#bbbbcc\">"
            "<td>ID</td><td><b>level</b></td></tr><tr bgcolor=\"#bbbbcc\"><td>Model</td>")));
        // Cutting from one identifier to the next keeps rows of the open surface from satisfying
        // checks meant for the cube. The Model row of "open" still falls into this part, because
        // it stands before the identifier.
        const QString cubeRows = table.section(QStringLiteral("<b>house0</b>"), 1)
                                     .section(QStringLiteral("<b>open</b>"), 0, 0);
        QVERIFY(cubeRows.contains(QStringLiteral("<td>BoundingBox</td><td>(0.000/0.000/0.000) - "
                                                 "(1.000/1.000/1.000)</td>")));
        QVERIFY(cubeRows.contains(QStringLiteral("<td>Is closed mesh</td><td>OK</td>")));
        QVERIFY(cubeRows.contains(QStringLiteral("<td>Volume</td><td>1.0000</td>")));
        // No oriented boxes were set on this cube, so both rows are present but show N/A.
        QVERIFY(cubeRows.contains(QStringLiteral("<td>OOBB</td><td>N/A</td>")));
        QVERIFY(cubeRows.contains(QStringLiteral("<td>OOBBxy</td><td>N/A</td>")));
        QVERIFY(cubeRows.contains(QStringLiteral("<td>#Triangles (total)</td><td>12</td>")));
        const QString openRows = table.section(QStringLiteral("<b>open</b>"), 1);
        QVERIFY(openRows.contains(QStringLiteral("<td>Is closed mesh</td><td>ERROR [")));
        // An open shell loses its Volume row altogether instead of showing N/A. The area is still
        // given: 11 triangles of 0.5 each make 5.5.
        QVERIFY(!openRows.contains(QStringLiteral("<td>Volume</td>")));
        QVERIFY(openRows.contains(QStringLiteral("<td>Surface Area</td><td>5.5000</td>")));
        QVERIFY(html.endsWith(QStringLiteral("</table>")));
        QCOMPARE(site.messages.lines.last(), QStringLiteral("Done."));
        QLocale::setDefault(QLocale::system());
    }

    void geometricReportOfOrientedBoxes()
    {
        QLocale::setDefault(QLocale::c());
        Site site;
        Model* model = site.addModel(QStringLiteral("house"), 1);
        auto* cube = dynamic_cast<domainGeometry3D::GeometricElement*>(
            model->getRepository()->getObject(QStringLiteral("house0")));
        geometry3D::OBB box;
        box.setOrigin(1, 2, 3);
        // The three axes have lengths 2, 3 and 4, which gives the volume 2 * 3 * 4 = 24. The
        // report prints them as height 4, length 3 and width 2, the reverse of the order set here.
        box.setAxis(0, 2, 0, 0);
        box.setAxis(1, 0, 3, 0);
        box.setAxis(2, 0, 0, 4);
        cube->setOBB(box);
        geometry2D::OBB plan;
        plan.setOrigin(5, 6);
        plan.setAxis(0, 0, 2);
        // The negative component shows that lengths and area come out without a sign: the axes
        // measure 2 and 3, the area is 6. The height of 7 has a row of its own and does not enter
        // the area.
        plan.setAxis(1, -3, 0);
        plan.height = 7;
        cube->setOBB2D(plan);
        const QString html
            = site.project->getPropertiesHtml({cube}, 10, false, {}, true, false, false);
        QVERIFY(html.contains(QStringLiteral("<td>OOBB Origin</td><td>(1.000/2.000/3.000)</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>OOBB Volume</td><td>24.000</td>")));
        QVERIFY(html.contains(
            QStringLiteral("<td>OBBB Height / Length / Width</td><td>(4.000/3.000/2.000)</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>OOBBxy Origin</td><td>(5.000/6.000)</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>OOBBxy Area</td><td>6.000</td>")));
        QVERIFY(
            html.contains(QStringLiteral("<td>OBBBxy Length / Width</td><td>(3.000/2.000)</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>OOBBxy Height</td><td>7.000</td>")));
        QVERIFY(!html.contains(QStringLiteral("N/A")));
        QLocale::setDefault(QLocale::system());
    }

    void modelDocumentIsTheRootsTooltip()
    {
        Site site;
        // makeModel() leaves the model outside the project, so its metadata can be filled in
        // before addModel() brings it in.
        Model* model = site.makeModel(QStringLiteral("house"), 0);
        model::MetaData& meta = model->getMetaData();
        meta.setSourceModelID(QStringLiteral("src"));
        meta.setExportFormatVersion(QStringLiteral("2.1"));
        // The angle brackets test the escaping. The tooltip is rich text, where a raw <1> could be
        // taken for a tag instead of being shown.
        meta.setProjectFileName(QStringLiteral("p<1>.vpr"));
        meta.setExportFileName(QStringLiteral("house.ifc"));
        meta.setExportCreatedBy(QStringLiteral("Ann"));
        site.models.emplace_back(model);
        site.project->addModel(model);
        domainGeometry3D::ObjectHierarchyModel* structure
            = site.project->getProjectStructureModel();
        const QString document = structure->tooltipOverrides().value(model->getRoot());
        QVERIFY(document.startsWith(
            QStringLiteral("<p style='white-space:pre'><b>Project Document </b>")));
        QVERIFY(document.contains(QStringLiteral("<tr><td>Source Model </td><td> src </td></tr>")));
        QVERIFY(document.contains(
            QStringLiteral("<tr><td>Project File </td><td> p&lt;1&gt;.vpr </td></tr>")));
        // None of the setters above fills this value. The row is written all the same, and its
        // cell holds just the two blanks that otherwise surround the text.
        QVERIFY(document.contains(QStringLiteral("<tr><td>Created </td><td>  </td></tr>")));
        QVERIFY(document.endsWith(QStringLiteral("</table></p>")));
        QCOMPARE(
            structure->createIndexForObject(0, model->getRoot()).data(Qt::ToolTipRole).toString(),
            document);

        // Removal has to drop the override, which is keyed by the root's pointer. The model must
        // outlive the call, since the next line still asks it for its root.
        site.project->removeModel(model);
        QVERIFY(!structure->tooltipOverrides().contains(model->getRoot()));
    }
};

} // namespace

// The .moc include below has to stay after the class, because the generated code needs the full
// definition, and that exists only in this source.
VELMAR_TEST(TestGeometryProjectOperations)
#include "tst_geometryprojectoperations.moc"
