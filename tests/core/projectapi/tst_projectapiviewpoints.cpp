/*
 * Drives the viewpoint, camera, display and BCF slots of the project API by running script text
 * and comparing the JSON text that comes back. Each run builds a fresh project with two elements
 * and two viewpoints, one with object data and one without, and hands its script API to a harness
 * that evaluates scripts and collects error lines. A table of scripts covers ordinary use and
 * unknown names or identifiers. Further tests check that unusable numbers and too deeply nested
 * maps change nothing, and that an exported viewpoint survives deletion and import.
 */
#include "../../bim/scriptharness.h"

#include <projectapi/projectapi.h>

#include <navigator/navigatorproject.h>
#include <viewpoints/viewpointmodel.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>

#include <xqtglData/viewpointstatus.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometrymodel.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFileInfo>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// A navigator with an unshown 3D view that keeps the navigator's viewpoints, the elements e1 and
// e2, the viewpoint "Door" (with one status entry and e1 shown; its identifier is a GUID, as BCF
// topics need) and "Bare" ("vp-bare", without object data), and the harness on the project's
// script API.
struct ViewpointApiProject
{
    // Members are destroyed in reverse order, so the folder that holds the project's file name
    // outlives the navigator.
    testSupport::TempFolder folder;
    velmarCore::NavigatorProject navigator;
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
    std::unique_ptr<bimTestSupport::ScriptHarness> harness;

    // The view is joined to the navigator and its viewpoint model before the viewpoints are added,
    // and the harness comes last, when everything a script can reach is in place.
    ViewpointApiProject()
    {
        domainBim::NavigatorProjectInfo info;
        info.setFileName(folder.filePath(QStringLiteral("P.pfs")));
        navigator.setProjectInfo(info);
        navigator.setGLWidget(view.get());
        view->setViewpointModel(navigator.getViewPointModel());
        domainBim::DomainGeometry* domain = navigator.getDomainGeometry();
        domainGeometry3D::Model* model
            = domain->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        auto* top = domain->findContainer(model->getID(), QStringLiteral("top"));
        for (const char* id : {"e1", "e2"})
            model->getRepository()->addObject(new domainGeometry3D::GenericElement(
                top, QString::fromLatin1(id), QString::fromLatin1(id)));
        xqtgl::xQGLView* door
            = add(QStringLiteral("d0000000-0000-4000-8000-000000000001"), QStringLiteral("Door"));
        door->setAnnotation(QStringLiteral("front"));
        // Only "Door" gets object data. Several script rows rest on "Bare" having none, so giving
        // it some here would change their answers.
        xqtgl::ViewpointData* data = door->getViewpointData(true);
        data->visible.insert(QStringLiteral("e1"));
        xqtgl::ViewpointStatus status;
        status.id = QStringLiteral("s1");
        status.assignedTo = QStringLiteral("bob");
        status.assigned = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        // The API reads this number back as the text "Warning", which the metadata row expects.
        status.bcfStatus = 2;
        status.verbalStatus = QStringLiteral("open");
        status.comment = QStringLiteral("check");
        data->addStatus(status, false);
        add(QStringLiteral("vp-bare"), QStringLiteral("Bare"));
        harness
            = std::make_unique<bimTestSupport::ScriptHarness>(velmarCore::scriptApiOf(navigator));
    }
    // The order matters. The harness goes first because it works on the navigator's API. View and
    // navigator then let go of each other, so that neither keeps a pointer to the other when the
    // members are destroyed, and the project is closed while the view still exists.
    ~ViewpointApiProject()
    {
        harness.reset();
        view->setViewpointModel(nullptr);
        navigator.setGLWidget(nullptr);
        navigator.closeProject(false);
    }

    // Viewpoints are listed in the order of these calls, "Door" before "Bare"; the 0 does not put
    // a new one in front.
    xqtgl::xQGLView* add(const QString& id, const QString& name)
    {
        auto* viewpoint = new xqtgl::xQGLView(id, QStringLiteral("me"), QDateTime());
        viewpoint->setName(name);
        navigator.getViewPointModel()->addViewpoint(0, viewpoint);
        navigator.getViewPointModel()->resetModel();
        return viewpoint;
    }
};

} // namespace

class TestProjectApiViewpoints : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Each row holds a script and the JSON text of its last expression. An expected string
    // therefore carries its own quotes, an empty one being two quote characters, and the keys of a
    // map stand sorted by character code, capitals first: "ID" comes before "annotation".
    void scriptSlots_data()
    {
        bimTestSupport::addScriptColumns();
        QTest::newRow("list")
            << "velmarAPI.getViewpointList()"
            << R"({"list":[{"ID":"d0000000-0000-4000-8000-000000000001","annotation":"front","name":"Door"},)"
               R"({"ID":"vp-bare","annotation":"","name":"Bare"}]})";
        QTest::newRow("metadata with comments")
            << "velmarAPI.getViewpointMetadata('d0000000-0000-4000-8000-000000000001')"
            << R"({"ID":"d0000000-0000-4000-8000-000000000001","Name":"Door","comments":[{"Assigned":"2024-05-06T07:08:09",)"
               R"("AssignedTo":"bob","Comment":"check","ID":"s1","Status":"Warning",)"
               R"("VerbalStatus":"open"}]})";
        // Without object data the comments key is missing altogether, rather than holding an empty
        // list.
        QTest::newRow("metadata without object data") << "velmarAPI.getViewpointMetadata('vp-bare')"
                                                      << R"({"ID":"vp-bare","Name":"Bare"})";
        QTest::newRow("metadata of nothing") << "velmarAPI.getViewpointMetadata('x')"
                                             << "{}";
        // Since "door" does not match "Door", the answer is -1, as for a name that does not exist.
        QTest::newRow("names are compared in their letter case")
            << "velmarAPI.showViewpoint('door')"
            << "-1";
        QTest::newRow("show by identifier") << "velmarAPI.showViewpointByID('vp-bare')"
                                            << "1";
        // The text is split at semicolons and each part trimmed: " e2 " gives e2, the empty part
        // is skipped, and x, which is no element, is dropped. The viewpoint started with e1, so
        // removing that leaves only e2.
        QTest::newRow("adding and removing shown objects")
            << "velmarAPI.addToViewPoint('d0000000-0000-4000-8000-000000000001', ' e2 ;;x');"
               "velmarAPI.removeFromViewPoint('d0000000-0000-4000-8000-000000000001', 'e1');"
               "velmarAPI.getViewpointObjectDataAsJsonObject('d0000000-0000-4000-8000-000000000001'"
               ").vptVEList"
            << R"(["e2"])";
        // Adding an object works only on a viewpoint that already has object data. For "vp-bare"
        // the call changes nothing, and the data reads back as an empty map.
        QTest::newRow("adding makes no object data")
            << "velmarAPI.addToViewPoint('vp-bare', 'e1');"
               "velmarAPI.getViewpointObjectDataAsJsonObject('vp-bare')"
            << "{}";
        // An empty map gives 0 and creates no object data, unlike the filled map in the next row.
        QTest::newRow("object data from an empty map")
            << "[velmarAPI.setViewpointObjectDataFromJsonObject('vp-bare', {}),"
               " velmarAPI.getViewpointObjectDataAsJsonObject('vp-bare')]"
            << "[0,{}]";
        // The answer is 1 when data was taken and -1 for an unknown viewpoint. The unknown element
        // "gone" is dropped from its list. The status list now appears, though empty, because the
        // viewpoint has object data from here on.
        QTest::newRow("object data from lists")
            << "[velmarAPI.setViewpointObjectDataFromJsonObject('vp-bare',"
               " {vptVEList: ['e2', 'gone'], vptSEList: ['e1']}),"
               " velmarAPI.getViewpointObjectDataAsJsonObject('vp-bare'),"
               " velmarAPI.setViewpointObjectDataFromJsonObject('x', {vptVEList: []})]"
            << R"([1,{"vptSEList":["e1"],"vptStatusList":[],"vptVEList":["e2"]},-1])";
        // The name "Door" is taken, so the new viewpoint becomes "Door~(0)". The second argument
        // of the read lists keys to leave out; vp.thumb is then undefined, which JSON writes as
        // null inside an array.
        QTest::newRow("a viewpoint from a map, read back without images")
            << "var id = velmarAPI.createViewpointFromJsonObject({name: 'Door', saveSel: true,"
               " saveVis: false});"
               "var vp = velmarAPI.getViewpointAsJsonObject(id, ['thumb', 'largeThumb',"
               " 'camera', 'clippinglist', 'clipoptions', 'redlining', 'created']);"
               "[vp.name, vp.saveSel, vp.saveVis, vp.thumb, id == vp.ID]"
            << R"x(["Door~(0)",true,false,null,true])x";
        // An empty map gives 0 for a known viewpoint and -1 for an unknown one.
        QTest::newRow("measure items of a viewpoint")
            << "[velmarAPI.addMeasureItemsToViewpointFromJsonObject('vp-bare', {}),"
               " velmarAPI.addMeasureItemsToViewpointFromJsonObject('x', {}),"
               " velmarAPI.getViewpointMeasureItemsAsJsonObject('d0000000-0000-4000-8000-"
               "000000000001')]"
            << "[0,-1,{}]";
        // The other camera values are compared with those read beforehand, so the row does not
        // depend on where a new view's camera stands.
        QTest::newRow("a camera key changes only its value")
            << "var before = velmarAPI.getCameraAsJsonObject();"
               "velmarAPI.setCameraFromJsonObject({angle: 30});"
               "var after = velmarAPI.getCameraAsJsonObject();"
               "[after.angle, after.eye.x == before.eye.x, after.poi.z == before.poi.z]"
            << "[30,true,true]";
        QTest::newRow("the older camera form")
            << "velmarAPI.setCamera({angle: 40}); velmarAPI.getCamera().angle"
            << "40";
        // The normal is brought to length 1, so nz 2 reads back as 1, while d keeps its 1.5 and is
        // not scaled along. Plane 7 is not taken and reads back as an empty map.
        QTest::newRow("clip planes") << "velmarAPI.setClipping(4, {nz: 2, d: 1.5, enabled: true});"
                                        "velmarAPI.setClipping(7, {nz: 1, enabled: true});"
                                        "[velmarAPI.getClipping(4), velmarAPI.getClipping(7)]"
                                     << R"([{"d":1.5,"enabled":true,"nx":0,"ny":0,"nz":1},{}])";
        // The second "A" is renamed "A~(1)"; numbering starts at 1 here, but at 0 when a viewpoint
        // is made from a map. The second call leaves out the other arguments, which shows their
        // defaults: visibility saved, selection not saved, no annotation.
        QTest::newRow("saving the view twice under one name")
            << "var a = velmarAPI.saveViewpoint('A', true, false, 'first');"
               "var b = velmarAPI.saveViewpoint('A');"
               "var m = velmarAPI.getViewpointAsJsonObject(b, []);"
               "[velmarAPI.getViewpointList().list.map(function(v) { return v.name; }),"
               " velmarAPI.getViewpointAsJsonObject(a, []).annotation, m.saveVis, m.saveSel,"
               " m.annotation]"
            << R"x([["Door","Bare","A","A~(1)"],"first",true,false,""])x";
        // List entries apply to the lights by position, and an entry with only an unknown key
        // leaves its light as it was. Whole lights are compared as JSON text, because two script
        // objects are never equal by value.
        QTest::newRow("six of the eight lights are read")
            << "var before = velmarAPI.getLightSources();"
               "velmarAPI.setLightSources([{enabled: false}, {unknownKey: 1}]);"
               "var after = velmarAPI.getLightSources();"
               "[after.length, after[0].enabled, JSON.stringify(after[1]) == "
               "JSON.stringify(before[1])]"
            << "[6,false,true]";
        // The option is flipped from its current value instead of set to a fixed one, so the row
        // cannot pass merely because the default already matched.
        QTest::newRow("display options keep the keys not given")
            << "var grid = velmarAPI.getVisualizationOptions().drawGrid;"
               "velmarAPI.setVisualizationOptions({drawGrid: !grid});"
               "var o = velmarAPI.getVisualizationOptions(); [o.drawGrid == !grid, typeof "
               "o.lineStep]"
            << R"([true,"number"])";
        QTest::newRow("painter options") << "var solid = velmarAPI.getPainterOptions().drawSolid;"
                                            "velmarAPI.setPainterOptions({drawSolid: !solid});"
                                            "velmarAPI.getPainterOptions().drawSolid == !solid"
                                         << "true";
        // The new mode is read before the old one is put back, so the difference of 1 shows that
        // the change took effect.
        QTest::newRow("visualisation mode") << "var old = velmarAPI.getVisualisationMode(); "
                                               "velmarAPI.setVisualisationMode(old + 1, false);"
                                               "var now = velmarAPI.getVisualisationMode(); "
                                               "velmarAPI.setVisualisationMode(old, false);"
                                               "now - old"
                                            << "1";
        QTest::newRow("unknown tooltip and colour scheme")
            << "[velmarAPI.activateObjTooltip('none'), velmarAPI.getActiveTooltipName(),"
               " velmarAPI.showColorSchema('none')]"
            << R"([-1,"",-1])";
        // The second call finds nothing left to delete and answers false; "Door" is the one
        // viewpoint remaining.
        QTest::newRow("deleting by identifier") << "[velmarAPI.deleteViewpointByID('vp-bare'), "
                                                   "velmarAPI.deleteViewpointByID('vp-bare'),"
                                                   " velmarAPI.getViewpointList().list.length]"
                                                << "[true,false,1]";
        QTest::newRow("BCF: only BCF files are imported") << "velmarAPI.importBCF('topics.xml')"
                                                          << "false";
        // Failed exports answer in two ways: an unknown version or a list without any known
        // viewpoint gives an empty string, an empty target folder gives "invalid arguments".
        QTest::newRow("BCF: unknown version") << "velmarAPI.exportBCF(['d0000000-0000-4000-8000-"
                                                 "000000000001'], '/tmp/', 'topics', '3.0')"
                                              << R"("")";
        QTest::newRow("BCF: no target")
            << "velmarAPI.exportBCF(['d0000000-0000-4000-8000-000000000001'], '', 'topics')"
            << R"("invalid arguments")";
        QTest::newRow("BCF: no viewpoint") << "velmarAPI.exportBCF(['x'], '/tmp/', 'topics')"
                                           << R"("")";
    }

    // The project is built anew for each row, so rows may delete or change things without
    // affecting one another.
    void scriptSlots()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        ViewpointApiProject project;
        QCOMPARE(project.harness->evaluate(script), expected);
    }

    // A clip plane, camera, display option, light, viewpoint or measure value from a script
    // that is no number or lies beyond any real site changes nothing and is refused with an
    // error line; a good one is taken.
    void valuesBeyondAnySiteAreRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("taken");
        // The value is pasted into the script as source text, which is why the last row brings its
        // own quotes. There "12.5e" is no number, as its exponent has no digits.
        QTest::newRow("good") << "12.5" << true;
        QTest::newRow("no number") << "NaN" << false;
        QTest::newRow("endless") << "-Infinity" << false;
        QTest::newRow("beyond any site") << "1e300" << false;
        QTest::newRow("text") << "'12.5e'" << false;
    }
    void valuesBeyondAnySiteAreRefused()
    {
        QFETCH(QString, value);
        QFETCH(bool, taken);
        // Each call has one placeholder and sends the value through a different slot or key; the
        // numbers beside it are ordinary, so a refusal can only come from the inserted one. A
        // further slot that takes numbers is covered by adding its call here.
        const QStringList calls {
            QStringLiteral("velmarAPI.setClipping(4, {nz: 1, d: %1, enabled: true})"),
            QStringLiteral("velmarAPI.setClipping(4, {nx: %1, nz: 1, enabled: true})"),
            QStringLiteral("velmarAPI.setCameraFromJsonObject({eye: {x: %1, y: -20, z: 3}})"),
            QStringLiteral("velmarAPI.setCameraFromJsonObject({far: %1})"),
            QStringLiteral("velmarAPI.setCamera({eye: [%1, -20, 3]})"),
            QStringLiteral("velmarAPI.setVisualizationOptions({gridDistanceFine: %1})"),
            QStringLiteral("velmarAPI.setVisualizationOptions({northArrowPos: [%1, 0, 0]})"),
            QStringLiteral("velmarAPI.setLightSources([{position: [%1, 0, 0]}])"),
            QStringLiteral(
                "velmarAPI.applyViewByJsonObject({camera: {eye: {x: %1, y: -20, z: 3}}})"),
            QStringLiteral("velmarAPI.createViewpointFromJsonObject({name: 'New', camera: {eye: "
                           "{x: %1, y: -20, z: 3}}})"),
            QStringLiteral("velmarAPI.addMeasureItemsToViewpointFromJsonObject('vp-bare',"
                           " {miPointList: [{x: %1, y: 0, z: 0}]})"),
        };
        for (const QString& call : calls) {
            // A text among the measure items' coordinates reads as 0, as it always has.
            if (value.startsWith(QLatin1Char('\'')) && call.contains(QStringLiteral("Measure")))
                continue;
            // A fresh project for each call keeps a value taken by one call out of the next call's
            // starting state.
            ViewpointApiProject project;
            // One text holds all the settings that the calls can write. Comparing it before and
            // after also reveals a change in a setting other than the one addressed.
            const QString state = QStringLiteral(
                "JSON.stringify([velmarAPI.getClipping(4), velmarAPI.getCameraAsJsonObject(),"
                " velmarAPI.getVisualizationOptions(), velmarAPI.getLightSources(),"
                " velmarAPI.getViewpointList(),"
                " velmarAPI.getViewpointMeasureItemsAsJsonObject('vp-bare')])");
            const QString before = project.harness->evaluate(state);
            project.harness->evaluate(call.arg(value));
            const QString after = project.harness->evaluate(state);
            QStringList errors = project.harness->progress.errors;
            // The older setCamera call reports its deprecation even when it succeeds. Those lines
            // are taken out, so that what remains counts refusals only.
            errors.removeAll(QStringLiteral("Use ProjectAPI::setCameraFromJsonObject() instead!"));
            errors.erase(std::remove_if(errors.begin(), errors.end(),
                             [](const QString& line) { return line.contains("DEPRECATED"); }),
                errors.end());
            // Checks both directions at once: a good value must change the state, and a refused
            // one must leave all of it as it was.
            QVERIFY2((after != before) == taken, qPrintable(call.arg(value) + ": " + after));
            // A refused call reports exactly one line. The macro leaves the function on a
            // mismatch, so the list is known to have an entry when first() is called below.
            QCOMPARE(errors.size(), taken ? 0 : 1);
            if (!taken)
                QVERIFY2(errors.first().contains(QStringLiteral("site limit")),
                    qPrintable(errors.first()));
        }
    }

    // A measure map nested deeper than the readers' limit is refused whole with an error line
    // of its own; within the limit even its deepest number is checked.
    void deeplyNestedMapsAreRefused_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("error");
        // The innermost map brings three levels of its own: map, list and point. With 1000
        // wrappers that makes 1003, below 1024, so the number is reached; with 1100 the depth
        // itself is refused.
        QTest::newRow("within the limit") << 1000 << "no number within the site limit";
        QTest::newRow("deeper than the limit") << 1100 << "nested deeper than 1024 levels";
    }
    void deeplyNestedMapsAreRefused()
    {
        QFETCH(int, depth);
        QFETCH(QString, error);
        ViewpointApiProject project;
        const QString items
            = QStringLiteral("velmarAPI.getViewpointMeasureItemsAsJsonObject('vp-bare')");
        const QString before
            = project.harness->evaluate(QStringLiteral("JSON.stringify(%1)").arg(items));
        // The number at the bottom is bad at either depth, so the call fails in both rows and only
        // the error text tells which check stopped it. Each turn of the loop wraps the map in one
        // more level.
        const QString script
            = QStringLiteral("var map = {miPointList: [{x: 1e300, y: 0, z: 0}]};"
                             " for (var i = 0; i < %1; ++i) map = {inner: map};"
                             " velmarAPI.addMeasureItemsToViewpointFromJsonObject('vp-bare', map)")
                  .arg(depth);
        // The slot still answers 0, as it does for an empty map, so the refusal shows only in the
        // error line and the unchanged measure items.
        QCOMPARE(project.harness->evaluate(script), QStringLiteral("0"));
        QCOMPARE(
            project.harness->evaluate(QStringLiteral("JSON.stringify(%1)").arg(items)), before);
        QCOMPARE(project.harness->progress.errors.size(), 1);
        QVERIFY2(project.harness->progress.errors.first().contains(error),
            qPrintable(project.harness->progress.errors.first()));
    }

    // The deprecated camera slots say so.
    void deprecatedCameraSlots()
    {
        ViewpointApiProject project;
        project.harness->evaluate(QStringLiteral("velmarAPI.getCamera()"));
        // The whole list is compared, so any additional error line fails the test. The first line
        // contains the slot's full signature and changes with its return type, name or parameters.
        QCOMPARE(project.harness->progress.errors,
            QStringList(
                {"USE OF DEPRECATED METHOD [QVariantMap velmarCore::ProjectAPI::getCamera()]",
                    "Use ProjectAPI::getCameraAsJsonObject() instead!"}));
    }

    // Viewpoints exported as BCF through the API come back through it.
    void bcfRoundTrip_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("suffix");
        // An empty version means that the argument is left out of the call, which tests the
        // default. The version also decides the file suffix.
        QTest::newRow("default 2.1") << QString() << "bcf";
        QTest::newRow("2.0") << "2.0"
                             << "bcfzip";
    }

    void bcfRoundTrip()
    {
        QFETCH(QString, version);
        QFETCH(QString, suffix);
        ViewpointApiProject project;
        const QString folder = project.folder.path() + QLatin1Char('/');
        // The default call also names the unknown viewpoint "x", which is passed over when a known
        // one stands beside it. In the other call both texts go into one arg() call, so a percent
        // sign and digit in the folder path are not taken for a placeholder.
        const QString call = version.isEmpty()
            ? QStringLiteral("velmarAPI.exportBCF(['d0000000-0000-4000-8000-000000000001', 'x'], "
                             "'%1', 'topics')")
                  .arg(folder)
            : QStringLiteral("velmarAPI.exportBCF(['d0000000-0000-4000-8000-000000000001'], '%1', "
                             "'topics', '%2')")
                  .arg(folder, version);
        const QString target = project.folder.filePath(QStringLiteral("topics.") + suffix);
        // The answer is the path of the written file, quoted because it is JSON text.
        QCOMPARE(project.harness->evaluate(call), QLatin1Char('"') + target + QLatin1Char('"'));
        QVERIFY(QFileInfo::exists(target));
        // All viewpoints are removed before the import, so whatever is found afterwards can only
        // have come from the file.
        project.harness->evaluate(QStringLiteral("velmarAPI.deleteAllViewpoints()"));
        QCOMPARE(project.harness->evaluate(QStringLiteral("velmarAPI.importBCF('%1')").arg(target)),
            QStringLiteral("true"));
        // The viewpoint is looked up by its old GUID, so the import has to keep the identifier as
        // well as the name and the status entry's id.
        QCOMPARE(
            project.harness->evaluate(QStringLiteral(
                "var m = velmarAPI.getViewpointMetadata('d0000000-0000-4000-8000-000000000001'); "
                "[m.Name, m.comments[0].ID]")),
            QStringLiteral(R"(["Door","s1"])"));
        // The list of shown elements must survive the trip too, naming e1 as before.
        QCOMPARE(project.harness->evaluate(
                     QStringLiteral("velmarAPI.getViewpointObjectDataAsJsonObject('d0000000-0000-"
                                    "4000-8000-000000000001').vptVEList")),
            QStringLiteral(R"(["e1"])"));
    }
};

VELMAR_TEST(TestProjectApiViewpoints)
#include "tst_projectapiviewpoints.moc"
