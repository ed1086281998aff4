/*
 * Drives the project API that scripts call and checks both the answer a script gets and what is
 * left behind in the view, the project or the files on disk. The tests start from an ApiProject,
 * apart from the one that puts the API on a plain BIM project, and read the effect back through
 * the view's handler, the list of created objects, recorded error lines or a file opened again.
 * Pin settings live in one shared CreateObjectOptions instance, so singletons are reset around
 * each test. Calls that must be refused start from a known, different state, so that an unwanted
 * change shows.
 */
#include "../../bim/scriptharness.h"
#include "../../bim/testbimproject.h"

#include <projectapi/navigatorprojectapi.h>
#include <projectapi/projectapi.h>

#include <navigator/appconfig.h>
#include <navigator/createobjecthandler.h>
#include <navigator/createobjectoptions.h>
#include <navigator/ifcexport.h>
#include <navigator/meshformats.h>
#include <navigator/navigatorproject.h>

#include <ifcparse/entity.h>
#include <ifcparse/ifcfile.h>
#include <navigator/webformsmanager.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>
#include <domainClashDetection/iclashpanel.h>

#include <model/globalproject.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <xqtgl/measureitemspainter.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandlerredlining.h>

#include <basicGui/screenkeyboard.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <skpStandIn/skpstandin.h>

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using geometry3D::Point;
using velmarCore::CreateObjectHandler;
using velmarCore::CreateObjectOptions;

namespace {

// A navigator with its pin templates, an unshown 3D view and a geometry model "M" whose top
// container "top" holds the surface "floor"; the script API of its script table.
struct ApiProject
{
    // Members are destroyed in reverse order, so the view goes before the navigator; the
    // destructor has to take the view out of the navigator while both still exist.
    velmarCore::NavigatorProject navigator;
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
    // Plain pointers to objects inside the navigator's model; the fixture deletes neither of them
    // itself.
    domainGeometry3D::GeometricContainer* top = nullptr;
    domainGeometry3D::Surface* floor = nullptr;
    QString modelId;
    velmarCore::ProjectAPI* api = nullptr;

    ApiProject()
    {
        navigator.setGLWidget(view.get());
        navigator.loadPinModels();
        domainGeometry3D::Model* model = navigator.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        modelId = model->getID();
        top = navigator.getDomainGeometry()->findContainer(model->getID(), QStringLiteral("top"));
        floor
            = new domainGeometry3D::Surface(top, QStringLiteral("floor"), QStringLiteral("floor"));
        // A square of 2 m in the plane z = 0, cut into two triangles along the diagonal from
        // corner 0 to corner 2. Both run counter-clockwise seen from above, the side on which the
        // camera's eye is placed at z = 10.
        floor->setTriangles({Point(-1, -1, 0), Point(1, -1, 0), Point(1, 1, 0), Point(-1, 1, 0)},
            {0, 1, 2, 0, 2, 3}, {}, 1e-6);
        floor->computeTriangleNormals();
        // The tests address the surface by its id "floor", both through the API and through this
        // repository.
        model->getRepository()->addObject(floor);
        view->getCamera().setEye(Point(0, 0, 10));
        view->getCamera().setPointOfInterest(Point(0, 0, 0));
        api = velmarCore::scriptApiOf(navigator);
    }
    ~ApiProject()
    {
        // The pin handler refers to the navigator, so it is taken off the view first, while the
        // navigator, the view and the models are all still there.
        view->setWidgetHandler(nullptr);
        navigator.setGLWidget(nullptr);
        navigator.getDocumentModel()->clear();
    }

    // One pin on the floor, recorded among the created objects as a click would.
    void placePin()
    {
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        // Drops whatever was selected before, so the floor is the one selected object when the pin
        // is made.
        geometry->setSelectedAll(false);
        geometry->setSelected(floor, true);
        QList<model::Element*> created;
        int status = 0;
        // A failing QCOMPARE returns from this helper alone and the calling test runs on, so a
        // test that depends on the pin checks the number of created objects itself.
        QCOMPARE(
            navigator.createPins({top}, Point(0, 0, 0), CreateObjectOptions(), created, status), 1);
    }
    CreateObjectHandler* pinHandler() const
    {
        // Null when the view has no handler or one of another kind, so a caller has to check the
        // result before using it.
        return qobject_cast<CreateObjectHandler*>(view->getWidgetHandler());
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table for the
// slot of the same name, which then runs once per row; QFETCH finds a column by its name, and the
// variable's type has to match the type given to addColumn.
class TestProjectAPI : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row too, not just around each test function,
    // so options written by one row are reset before the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void pinModeInstallsThePlacingHandler_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("container");
        // The empty map is a mark for the test body: this row calls setNavigationMode with its two
        // texts, where the others pass their map to setHandlerMode.
        QTest::newRow("old text form") << QVariantMap() << 0 << 0.2 << "top";
        QTest::newRow("cube in capitals, no scale")
            << QVariantMap {{"type", "pin"}, {"mode", "CUBE"}, {"containerID", "top"}} << 1 << 0.2
            << "top";
        QTest::newRow("pin with scale") << QVariantMap {{"type", "pin"}, {"mode", "pin"},
            {"scaleX", 0.75}, {"containerID", "top"}}
                                        << 0 << 0.75 << "top";
        // An unknown kind is no error: it falls back to type 0, the plain pin, and a missing
        // containerID leaves the handler with an empty container id.
        QTest::newRow("other kind, no container")
            << QVariantMap {{"type", "pin"}, {"mode", "sphere"}} << 0 << 0.2 << "";
    }
    void pinModeInstallsThePlacingHandler()
    {
        QFETCH(QVariantMap, map);
        QFETCH(int, type);
        QFETCH(double, scale);
        QFETCH(QString, container);
        ApiProject project;
        // Starts from the opposite type, for example 0 where 1 is expected, and from a scale no
        // row expects. A call that left the options alone would fail; a map without scaleX has to
        // bring 3.0 back to 0.2.
        CreateObjectOptions::instance().type = 1 - type;
        CreateObjectOptions::instance().scale = 3.0;
        // Gives the list of created objects one entry, so that the check further down can tell
        // that entering pin mode empties it.
        project.placePin();
        QCOMPARE(project.navigator.getCreatedObjectIds().size(), 1);

        if (map.isEmpty())
            project.api->setNavigationMode(QStringLiteral("pin"), QStringLiteral("top"));
        else
            QVERIFY(project.api->setHandlerMode(map));
        CreateObjectHandler* handler = project.pinHandler();
        // The lines below dereference the handler; this stops the test when the view holds none or
        // one of another kind.
        QVERIFY(handler);
        QCOMPARE(project.view->navigationMode(), QStringLiteral("pin"));
        QCOMPARE(handler->getNavigator(), &project.navigator);
        QCOMPARE(handler->getContainerId(), container);
        QCOMPARE(CreateObjectOptions::instance().type, type);
        QCOMPARE(CreateObjectOptions::instance().scale, scale);
        QVERIFY(project.navigator.getCreatedObjectIds().isEmpty());

        // Entering the mode again replaces the handler.
        project.api->setNavigationMode(QStringLiteral("pin"), QStringLiteral("top"));
        QVERIFY(project.pinHandler());
        // Compares addresses alone; the old handler is not dereferenced once the view has been
        // given a new one.
        QVERIFY(project.pinHandler() != handler);
    }

    // A pin scale that is no number, below the smallest or beyond any real site installs
    // nothing and is refused with an error line.
    void pinScalesBeyondAnySiteAreRefused_data()
    {
        QTest::addColumn<QVariant>("scale");
        QTest::newRow("no number") << QVariant(std::nan(""));
        QTest::newRow("endless") << QVariant(std::numeric_limits<double>::infinity());
        // A finite number, so a test for infinity or NaN alone would let it through; it takes an
        // upper bound to refuse it.
        QTest::newRow("beyond any site") << QVariant(1e300);
        // The largest double is about 1.8e308, so this text has the form of a number but no finite
        // value.
        QTest::newRow("overflowing text") << QVariant(QStringLiteral("1e400"));
        // The exponent has no digits. Reading as far as the text makes sense would give 0.5, a
        // usable scale, so the row demands that the whole text be a number.
        QTest::newRow("cut text") << QVariant(QStringLiteral("0.5e"));
        QTest::newRow("too small") << QVariant(0.001);
    }
    void pinScalesBeyondAnySiteAreRefused()
    {
        QFETCH(QVariant, scale);
        ApiProject project;
        testSupport::RecordingProgress progress;
        project.api->setProgress(&progress);
        // Select mode and the scale 3.0 are the state that a refused call has to leave untouched;
        // both are compared after it.
        project.view->set_mode_select();
        CreateObjectOptions::instance().scale = 3.0;
        QVERIFY(!project.api->setHandlerMode(
            {{"type", "pin"}, {"containerID", "top"}, {"scaleX", scale}}));
        // The progress object is declared after the project and so is destroyed before it; it is
        // taken out of the API while it still exists.
        project.api->removeProgress(&progress);
        QCOMPARE(project.view->navigationMode(), QStringLiteral("select"));
        QCOMPARE(CreateObjectOptions::instance().scale, 3.0);
        // Exactly one line: a refusal that stays silent fails here, and so does one that reports
        // the same scale twice.
        QCOMPARE(progress.errors.size(), 1);
        QVERIFY2(progress.errors.first().contains(QStringLiteral("site limit")),
            qPrintable(progress.errors.first()));
    }

    // The type is matched with its case, so "Orbit" and "Pin" are refused, whereas the value of
    // mode is not: other rows in this class pass "CUBE", "Rect" and "Points" and are accepted.
    void handlerModesOfTheMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("mode");
        QTest::newRow("built-in") << QVariantMap {{"type", "orbit"}} << true << "orbit";
        QTest::newRow("built-in, other case")
            << QVariantMap {{"type", "Orbit"}} << false << "select";
        QTest::newRow("walk") << QVariantMap {{"type", "walk"}} << false << "select";
        QTest::newRow("pin, other case") << QVariantMap {{"type", "Pin"}} << false << "select";
        // A mode alone does not imply a type, even one that belongs to a single tool, as cube does
        // to pins.
        QTest::newRow("no type") << QVariantMap {{"mode", "cube"}} << false << "select";
        QTest::newRow("empty type") << QVariantMap {{"type", ""}} << false << "select";
    }
    void handlerModesOfTheMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, answer);
        QFETCH(QString, mode);
        ApiProject project;
        // The refused rows expect "select" because that is where the view starts; the accepted row
        // expects "orbit", so it can't pass without a change.
        project.view->set_mode_select();
        QCOMPARE(project.api->setHandlerMode(map), answer);
        QCOMPARE(project.view->navigationMode(), mode);
    }

    void redlineTakesItsToolPenAndBrushFromTheMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("pen");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("brush");
        // In the expected columns an empty pen stands for an invalid colour and an empty brush for
        // no brush at all. An empty brushColor in the map is therefore the same as none, not a
        // solid brush in some default colour.
        QTest::newRow("named colours in capitals, no width, empty brush") << QVariantMap {
            {"type", "redline"}, {"mode", "Rect"}, {"penColor", "RED"},
            {"brushColor", ""}} << 1 << "#ff0000" << 0 << "";
        QTest::newRow("hash colour, solid brush") << QVariantMap {{"type", "redline"},
            {"mode", "ARROW"}, {"penColor", "#123456"}, {"penWidth", 3}, {"brushColor", "Blue"}}
                                                  << 7 << "#123456" << 3 << "#0000ff";
        // Neither the unknown tool nor the unreadable colour makes the call fail: the handler is
        // installed with tool 5 and a pen whose colour is invalid.
        QTest::newRow("selection keeps freehand, unreadable colour")
            << QVariantMap {{"type", "redline"}, {"mode", "selection"}, {"penColor", "nocolour"}}
            << 5 << "" << 0 << "";
        // "Green" has to become #00ff00, the value of Qt::green, while QColor reads the name green
        // as #008000. "orange" gives the usual #ffa500, so the two names can't both come from Qt's
        // basic colour constants.
        QTest::newRow("keyword colour") << QVariantMap {{"type", "redline"}, {"mode", "erase"},
            {"penColor", "orange"}, {"brushColor", "Green"}}
                                        << 6 << "#ffa500" << 0 << "#00ff00";
    }
    void redlineTakesItsToolPenAndBrushFromTheMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(int, tool);
        QFETCH(QString, pen);
        QFETCH(int, width);
        QFETCH(QString, brush);
        ApiProject project;
        QVERIFY(project.api->setHandlerMode(map));
        auto* handler
            = qobject_cast<xqtgl::xQGLWidgetHandlerRedlining*>(project.view->getWidgetHandler());
        QVERIFY(handler);
        // Read in full before the mode is entered again below, since the reference may point into
        // the handler that is replaced there.
        const xqtgl::RedliningSettings& settings = handler->getSettings();
        QCOMPARE(settings.mode, tool);
        // The name of an invalid colour would still be a text, so validity is compared first and
        // the name just where a colour is expected.
        QCOMPARE(settings.pen.color().isValid(), !pen.isEmpty());
        if (!pen.isEmpty())
            QCOMPARE(settings.pen.color().name(), pen);
        QCOMPARE(settings.pen.width(), width);
        QCOMPARE(settings.brush.style(), brush.isEmpty() ? Qt::NoBrush : Qt::SolidPattern);
        if (!brush.isEmpty())
            QCOMPARE(settings.brush.color().name(), brush);

        // Entering the mode again starts a new handler.
        QVERIFY(project.api->setHandlerMode({{"type", "redline"}}));
        QVERIFY(project.view->getWidgetHandler() != handler);
    }

    void handlerModeReadsBack_data()
    {
        // "set" goes into setHandlerMode and "read" is the complete map expected back. Maps are
        // compared whole, so a key too many fails like a wrong value.
        QTest::addColumn<QVariantMap>("set");
        QTest::addColumn<QVariantMap>("read");
        // Reading back normalises: the mode comes in lower case and the colour as a hash value.
        // Without a brushColor the answer still has one, #000000, which is the colour a default
        // QBrush carries.
        QTest::newRow("redline in capitals, no width, no brush")
            << QVariantMap {{"type", "redline"}, {"mode", "RECT"}, {"penColor", "RED"}}
            << QVariantMap {{"type", "redline"}, {"mode", "rect"}, {"penWidth", 0},
                   {"penColor", "#ff0000"}, {"brushColor", "#000000"}};
        // No scaleX was given, and none is read back, although the pin options do hold a scale.
        QTest::newRow("cubes without scale")
            << QVariantMap {{"type", "pin"}, {"mode", "cube"}, {"containerID", "top"}}
            << QVariantMap {{"type", "pin"}, {"mode", "cube"}, {"containerID", "top"}};
        QTest::newRow("orbit") << QVariantMap {{"type", "orbit"}}
                               << QVariantMap {{"type", "orbit"}};
        QTest::newRow("measuring points in capitals")
            << QVariantMap {{"type", "measure3DGL"}, {"mode", "Points"}}
            << QVariantMap {{"type", "measure3DGL"}, {"mode", "points"}};
        // The measuring tool accepts a type it does not know as long as it starts with "measure",
        // and an unknown mode such as "area" leaves it on lines. What is read back is the tool's
        // own type name, not the text that was passed in.
        QTest::newRow("any measuring type, the tool's own kind")
            << QVariantMap {{"type", "measureAnything"}, {"mode", "area"}}
            << QVariantMap {{"type", "measure3DGL"}, {"mode", "lines"}};
        QTest::newRow("measuring faces")
            << QVariantMap {{"type", "measure"}, {"mode", "faces"}}
            << QVariantMap {{"type", "measure3DGL"}, {"mode", "faces"}};
        QTest::newRow("vertical cutting lines snapping to lines")
            << QVariantMap {{"type", "cutting"}, {"mode", "Vertical"}, {"snap", "line"}}
            << QVariantMap {{"type", "cutting"}, {"mode", "vertical"}, {"snap", "line"}};
        QTest::newRow("horizontal cutting lines snapping to points")
            << QVariantMap {{"type", "cutting"}, {"mode", "horizontal"}, {"snap", "POINT"}}
            << QVariantMap {{"type", "cutting"}, {"mode", "horizontal"}, {"snap", "point"}};
        // Unknown values for mode and snap are not refused; each falls back separately, "diagonal"
        // to perpendicular and "edge" to line.
        QTest::newRow("cutting with the tool's own settings")
            << QVariantMap {{"type", "cutting"}, {"mode", "diagonal"}, {"snap", "edge"}}
            << QVariantMap {{"type", "cutting"}, {"mode", "perpendicular"}, {"snap", "line"}};
    }

    void handlerModeReadsBack()
    {
        QFETCH(QVariantMap, set);
        QFETCH(QVariantMap, read);
        ApiProject project;
        QVERIFY(project.api->setHandlerMode(set));
        QCOMPARE(project.api->getHandlerMode(), read);
    }

    void unknownModesAreRefused_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("walk") << "walk";
        // The counterpart of the "measureAnything" row above: the rest of the name is free, but
        // the capital M is enough for a refusal.
        QTest::newRow("measuring in capitals") << "Measure3DGL";
        QTest::newRow("touchselect") << "touchselect";
    }

    void unknownModesAreRefused()
    {
        QFETCH(QString, type);
        ApiProject project;
        project.view->set_mode_pan();
        QVERIFY(!project.api->setHandlerMode({{"type", type}}));
        // Compares the whole map, so a refused call may neither change the mode nor leave settings
        // of the refused one behind.
        QCOMPARE(project.api->getHandlerMode(), QVariantMap({{"type", "pan"}}));
    }

    void withoutAViewNothingIsSet()
    {
        ApiProject project;
        // Set before the view is detached. The fixture keeps the view alive afterwards, so its
        // mode can still be read to show that neither call reached it.
        project.view->set_mode_select();
        project.navigator.setGLWidget(nullptr);
        QVERIFY(!project.api->setHandlerMode({{"type", "pin"}, {"containerID", "top"}}));
        project.api->setNavigationMode(QStringLiteral("pin"), QStringLiteral("top"));
        QCOMPARE(project.view->navigationMode(), QStringLiteral("select"));
        // Without a view there is no viewpoint list to empty.
        QVERIFY(!project.api->deleteAllViewpoints());
    }

    void oldTextFormSwitchesBuiltInModesOnly()
    {
        ApiProject project;
        project.api->setNavigationMode(QStringLiteral("zoom"));
        QCOMPARE(project.view->navigationMode(), QStringLiteral("zoom"));
        // "redline" and "measureAnything" are accepted as types by setHandlerMode but do nothing
        // here, so the two entry points must not share one list of names. The text form returns no
        // answer, which leaves the unchanged zoom mode as the evidence.
        for (const char* unknown : {"walk", "Pin", "redline", "measureAnything", ""}) {
            project.api->setNavigationMode(QString::fromLatin1(unknown), QStringLiteral("top"));
            QCOMPARE(project.view->navigationMode(), QStringLiteral("zoom"));
        }
    }

    // The old text form installs the two tools with their own settings, by these names only.
    void oldTextFormInstallsTheTools_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("read");
        // Both measuring names lead to the same tool, and it reads back under the longer one.
        QTest::newRow("measure3DGL") << "measure3DGL"
                                     << QVariantMap {{"type", "measure3DGL"}, {"mode", "lines"}};
        QTest::newRow("measure") << "measure"
                                 << QVariantMap {{"type", "measure3DGL"}, {"mode", "lines"}};
        QTest::newRow("cutting") << "cutting"
                                 << QVariantMap {{"type", "cutting"}, {"mode", "perpendicular"},
                                        {"snap", "line"}};
    }
    void oldTextFormInstallsTheTools()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, read);
        ApiProject project;
        // Pan differs from what each row expects, so a name that is ignored would be noticed.
        project.view->set_mode_pan();
        project.api->setNavigationMode(name);
        QCOMPARE(project.api->getHandlerMode(), read);
        // Leaving the tool has to remove its handler as well, or getHandlerMode would go on
        // describing the tool instead of the built-in mode.
        project.api->setNavigationMode(QStringLiteral("pan"));
        QCOMPARE(project.api->getHandlerMode(), QVariantMap({{"type", "pan"}}));
    }

    void modesOutsideTheNavigatorProject_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("set");
        QTest::newRow("select") << QVariantMap {{"type", "select"}} << true;
        QTest::newRow("redline installs nothing") << QVariantMap {{"type", "redline"}} << false;
        QTest::newRow("pin installs nothing")
            << QVariantMap {{"type", "pin"}, {"containerID", "top"}} << false;
    }

    // A project other than the navigator draws no redlining and places no pins: the mode is
    // refused, and the view keeps its handler.
    void modesOutsideTheNavigatorProject()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, set);
        bimTestSupport::TestBimProject bim;
        xqtgl::xQGLWidget view(nullptr);
        // This project gets its view through its geometry project, together with the view's own
        // options object; both pointers are handed back as null at the end.
        bim.getDomainGeometry()->getProject()->setView(&view, &view.getOptions());
        view.set_mode_orbit();
        velmarCore::ProjectAPI api(&bim);
        QCOMPARE(api.setHandlerMode(map), set);
        // An accepted row expects the type it asked for; a refused one expects orbit, the mode set
        // above.
        QCOMPARE(
            view.navigationMode(), set ? map.value("type").toString() : QStringLiteral("orbit"));
        // The view is declared after the project and is destroyed first, so the project has to let
        // go of the view and its options here.
        bim.getDomainGeometry()->getProject()->setView(nullptr, nullptr);
    }

    // Saving from a script answers what the save did.
    void saveProjectAnswersTheOutcome()
    {
        testSupport::TempFolder folder;
        ApiProject project;
        QCOMPARE(project.api->saveProject(), -1); // no project file: nothing to save in place
        domainBim::NavigatorProjectInfo info;
        info.setFileName(folder.filePath(QStringLiteral("P.pfs")));
        // The file name is what turns the same call from -1 into 1; nothing else about the project
        // has changed.
        project.navigator.setProjectInfo(info);
        QCOMPARE(project.api->saveProject(), 1);
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("P.pfs"))));
        QCOMPARE(project.api->saveDomain(QStringLiteral("documents")), 1);

        // A file where the project's folder would be: nothing can be written.
        QFile blocker(folder.filePath(QStringLiteral("file")));
        // An ordinary file named "file" is created and then used as a folder in "file/P.pfs". That
        // fails for every account, while a folder made read-only would not stop an administrator
        // from writing.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        info.setFileName(folder.filePath(QStringLiteral("file/P.pfs")));
        project.navigator.setProjectInfo(info);
        // The project was saved successfully a moment ago; the answer has to come from this
        // attempt, for the whole project and for a single domain alike.
        QCOMPARE(project.api->saveProject(), -1);
        QCOMPARE(project.api->saveDomain(QStringLiteral("documents")), -1);
    }

    // The project's own scripts may open dialogs and start programs; a web page's API object
    // may not.
    void onlyTrustedCallersActOutsideTheProgram()
    {
        testSupport::TempFolder folder;
        testSupport::ScopedPrompts prompts;
        ApiProject project;
        QVERIFY(project.api->isTrusted());
        // Queues the answer the file dialog will give, so no window waits for a user.
        prompts.enqueue(folder.filePath(QStringLiteral("chosen.txt")));
        QCOMPARE(project.api->showOpenFileDialog(), folder.filePath(QStringLiteral("chosen.txt")));
        QCOMPARE(prompts.askedTitles(), QStringList {"Open File"});
        const QString made = folder.filePath(QStringLiteral("made by a script"));
        // The double quotes keep the command after -c together as one argument, and the single
        // quotes do the same for the path within the shell, since the file name contains spaces.
        project.api->startEXE(
            QStringLiteral("/bin/sh"), QStringLiteral("-c \"touch '%1'\"").arg(made));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(made), 5000);

        // Built directly on the same navigator, as a page's object is, this one is not trusted,
        // while the object from scriptApiOf above is. Trust thus belongs to the API object and not
        // to the project.
        velmarCore::NavigatorProjectAPI page(&project.navigator);
        testSupport::RecordingProgress progress;
        page.setProgress(&progress);
        QVERIFY(!page.isTrusted());
        QVERIFY(page.showSaveFileDialog().isEmpty());
        const QString refused = folder.filePath(QStringLiteral("made by a page"));
        page.startEXE(QStringLiteral("/bin/sh"), QStringLiteral("-c \"touch '%1'\"").arg(refused));
        page.openLink(QStringLiteral("file:///tmp"), true);
        // Still the one title from the trusted call, so the refused save dialog was not even asked
        // for.
        QCOMPARE(prompts.askedTitles(), QStringList {"Open File"});
        // One line for each refused call: showSaveFileDialog, startEXE and openLink.
        QCOMPARE(progress.errors.size(), 3);
        QVERIFY(progress.errors.first().contains(QStringLiteral("showSaveFileDialog")));
        // That something does not happen can't be polled for, so the test gives a program started
        // by mistake 300 ms to create the file before it looks.
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(refused));
        // The progress object was declared after the page object and is destroyed first, so it is
        // taken out here.
        page.removeProgress(&progress);
    }

    // The pins placed since pin mode was entered, and measure items cleared from a script.
    void createdPinsAndClearedMeasurements()
    {
        ApiProject project;
        project.placePin();
        // The script sees the navigator's own list of created ids; the size is checked as well,
        // because two empty lists would be equal too.
        QCOMPARE(project.api->getCreatedPins(), project.navigator.getCreatedObjectIds());
        QCOMPARE(project.api->getCreatedPins().size(), 1);
        QVERIFY(project.api->setHandlerMode({{"type", "pin"}, {"containerID", "top"}}));
        QVERIFY(project.api->getCreatedPins().isEmpty());

        // Puts in one measured point first, as an empty list would also pass the check after
        // clearing.
        project.view->getMeasureItemsPainter()->items().appendPoint(Point(1, 2, 3));
        project.api->clearMeasureItems();
        QVERIFY(project.view->getMeasureItemsPainter()->items().isEmpty());
    }

    // The web-form slots work on the navigator's manager; a page may not bookmark an address,
    // which would make it a trusted form source.
    void webFormLocationsAndBookmarks()
    {
        testSupport::TempFolder folder;
        // A file of this name in the project directory is the one reported under "default" below.
        const QString local = folder.writeFile(QStringLiteral("DbInputForm.html"), "<html/>");
        ApiProject project;
        velmarCore::WebFormsManager& forms = project.navigator.getWebFormsManager();
        forms.setProjectDirectory(folder.path());
        forms.setSources({QStringLiteral("https://global/form.html")});
        bimTestSupport::ScriptHarness harness(project.api);
        // The second call lacks a name and the third an address, and both are refused; the single
        // entry under projectBookmarkList below shows that they left nothing behind.
        QCOMPARE(harness.evaluate("[velmarAPI.createWebFormBookmark('https://b', 'B'),"
                                  "velmarAPI.createWebFormBookmark('https://a', ''),"
                                  "velmarAPI.createWebFormBookmark('', 'A')]"),
            QStringLiteral("[true,false,false]"));
        // Makes the bookmarked address the home form, so that removing the bookmark has to clear
        // the home form along with it.
        forms.setHomeForm(QStringLiteral("https://b"));
        QCOMPARE(harness.evaluate("velmarAPI.getWebFormLocations()"),
            QStringLiteral("{\"default\":\"%1\",\"globalList\":[\"https://global/form.html\"],"
                           "\"projectBookmarkList\":[{\"name\":\"B\",\"url\":\"https://b\"}]}")
                .arg(local));
        // The first call removes one bookmark and answers 1; the second finds nothing left and
        // answers -1.
        QCOMPARE(harness.evaluate("[velmarAPI.removeWebFormBookmark('https://b'),"
                                  "velmarAPI.removeWebFormBookmark('https://b')]"),
            QStringLiteral("[1,-1]"));
        QVERIFY(forms.homeForm().isEmpty());
        // With the file gone the key "default" is still there but holds an empty text, so the file
        // is looked up at the time of the call and not remembered from the one before.
        QFile::remove(local);
        QCOMPARE(project.api->getWebFormLocations().value("default"), QVariant(QString()));

        velmarCore::NavigatorProjectAPI page(&project.navigator);
        QVERIFY(!page.createWebFormBookmark(QStringLiteral("file:///"), QStringLiteral("All")));
        // The earlier bookmark has been removed, so an entry found here could have come from the
        // page's call alone.
        QVERIFY(forms.projectBookmarks().isEmpty());

        bimTestSupport::TestBimProject bim;
        velmarCore::ProjectAPI other(&bim);
        QVERIFY(other.getWebFormLocations().isEmpty());
        QVERIFY(!other.createWebFormBookmark(QStringLiteral("https://c"), QStringLiteral("C")));
        // The answer is 0 on a project that is no navigator, as opposed to -1 where a navigator
        // just has no such bookmark.
        QCOMPARE(other.removeWebFormBookmark(QStringLiteral("https://c")), 0);
    }

    // The keyboard program of the configuration, found on the PATH and started detached with
    // its arguments; when none is installed the script hears why nothing was shown.
    void onScreenKeyboard()
    {
        ApiProject project;
        bimTestSupport::ScriptHarness harness(project.api);
        testSupport::TempFolder bin;
        const QString keyboard = bin.writeFile(QStringLiteral("standin-keyboard"), "#!/bin/sh\n");
        QFile::setPermissions(keyboard, QFile::ReadOwner | QFile::ExeOwner);
        const QByteArray previousPath = qgetenv("PATH");
        // The PATH is replaced, not extended, so that a keyboard program installed on the machine
        // can't be found and the first call really meets none.
        qputenv("PATH", QFile::encodeName(bin.path()));
        QStringList started;
        // Records the command line and reports success without starting anything. It holds a
        // reference to the local list, so it may be called just while this test runs.
        basicGui::setDetachedLauncher(
            [&started](const QString& program, const QStringList& arguments) {
                started.append(QStringList(program) + arguments);
                return true;
            });
        // Both answers are collected first and compared after the PATH is restored. A failing
        // QCOMPARE leaves the test at once, and before that line it would leave the changed PATH
        // to the tests that follow.
        const QString withoutKeyboard = harness.evaluate("velmarAPI.showOnScreenKeyboard()");
        basicGui::setScreenKeyboardCommand(
            QStringLiteral("standin-keyboard"), {QStringLiteral("--size=2")});
        const QString withKeyboard = harness.evaluate("velmarAPI.showOnScreenKeyboard()");
        qputenv("PATH", previousPath);
        QCOMPARE(withoutKeyboard, QStringLiteral("false"));
        // Compared as a whole list: the first call gives this one line and the successful second
        // call adds none.
        QCOMPARE(harness.progress.errors,
            QStringList {"No on-screen keyboard is installed. Install one of onboard, "
                         "matchbox-keyboard, xvkbd, or name the keyboard program in the "
                         "configuration."});
        QCOMPARE(withKeyboard, QStringLiteral("true"));
        // The program arrives with the full path where it was found, not with the bare name from
        // the configuration.
        QCOMPARE(started, QStringList({keyboard, "--size=2"}));
    }

    // A script's clash list reaches the panel zoomed, runs standing for their results; a call
    // the panel makes back into the API while it shows them is ignored.
    void clashListReachesThePanelOnce()
    {
        // A panel that calls the API again from inside its own display. If the API did not ignore
        // that call, each display would start another and the calls would nest without end.
        struct ReenteringPanel : domainClashDetection::IClashPanel
        {
            void objectsRemoved(const QSet<model::Element*>&) override { }
            void showClashResults(
                const QList<domainClashDetection::ClashDetectionResultItem*>& results,
                bool zoom) override
            {
                // Adds to what was shown before instead of replacing it, so results of a second
                // display would show in the list as well as in the counter.
                shown.append(results);
                zoomed = zoom;
                ++calls;
                api->showClashList(QStringLiteral("a"));
            }
            velmarCore::ProjectAPI* api = nullptr;
            QList<domainClashDetection::ClashDetectionResultItem*> shown;
            bool zoomed = false;
            int calls = 0;
        };
        ApiProject project;
        domainBim::DomainClashDetection* domain = project.navigator.getDomainClashDetection();
        domainClashDetection::ClashDetectionProject* clash = domain->getProject();
        domainClashDetection::ClashDetectionModel* model = clash->createModel();
        domainClashDetection::ClashDetectionRun* run
            = clash->createRun(model->getRoot(), QStringLiteral("r"), QString());
        auto* first = new domainClashDetection::ClashDetectionResultItem(
            run, QStringLiteral("a"), QString());
        auto* second = new domainClashDetection::ClashDetectionResultItem(
            run, QStringLiteral("b"), QString());
        model->getRepository()->addObject(first);
        model->getRepository()->addObject(second);

        // No panel is set yet, so this call has nowhere to go; it is not kept for the panel
        // installed afterwards, whose counter stays at 1.
        project.api->showClashList(QStringLiteral("r"));
        ReenteringPanel panel;
        panel.api = project.api;
        domain->setClashPanel(&panel);
        // Empty parts and the unknown "nothing" are skipped. "r" stands for its results a and b,
        // and since a is also named on its own, the panel gets two entries and not three.
        project.api->showClashList(QStringLiteral(";a;;nothing;r"));
        // The panel is a local object destroyed before the project, so the domain must not keep
        // its address.
        domain->setClashPanel(nullptr);

        QCOMPARE(panel.calls, 1);
        QVERIFY(panel.zoomed);
        QCOMPARE(panel.shown.size(), 2);
        // Checks membership and not positions, so the order in which results are shown is left
        // open.
        QVERIFY(panel.shown.contains(first) && panel.shown.contains(second));
    }

    void saveZraAndDomain()
    {
        testSupport::TempFolder folder;
        ApiProject project;
        QCOMPARE(project.api->saveZRA(folder.filePath(QStringLiteral("pack")), QString()), -2);
        // The name of a domain is matched with its case: "Documents" is unknown and gives -2,
        // while the known "documents" gives -1 as long as the project has no file.
        QCOMPARE(project.api->saveDomain(QStringLiteral("Documents")), -2);
        QCOMPARE(project.api->saveDomain(QStringLiteral("documents")), -1); // no file yet
        QCOMPARE(project.api->importModel(folder.filePath(QStringLiteral("none.ifc")), false),
            QVariant(-1));
    }

    // A model added within another model's box, or overlapping it, is told with where it lies, as
    // a user would not find it in the view (or the other one in it); one beside the other, or
    // only meeting it at a face, is not. The house reaches from (-5, 0, 0) to (5, 10, 10) m.
    void aModelAddedInsideAnotherIsTold_data()
    {
        // "size" is the edge of the added cube and "offset" the x of its lowest corner; y and z
        // start at 0. "told" is the message after the model's name, empty when no message is
        // expected.
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("told");
        QTest::newRow("inside") << 0.1 << 0.0
                                << "lies inside the model 'OBJ [house.obj]': it reaches from "
                                   "(0.000, 0.000, 0.000) to (0.100, 0.100, 0.100) m";
        QTest::newRow("beside") << 0.1 << 20.0 << QString();
        // The cube reaches from x = 5 to 7 and the house ends at x = 5: they share a face but no
        // volume, so the comparison of the boxes has to be strict.
        QTest::newRow("touching") << 2.0 << 5.0 << QString();
        // Here the cube reaches from 4 to 6, so the first box in the message is the shared part,
        // from 4 to 5, and the second is the whole cube.
        QTest::newRow("overlapping")
            << 2.0 << 4.0
            << "overlaps the model 'OBJ [house.obj]' from (4.000, 0.000, 0.000) to "
               "(5.000, 2.000, 2.000) m: it reaches from (4.000, 0.000, 0.000) to "
               "(6.000, 2.000, 2.000) m";
        // The cube reaches from -10 to 20 in x and encloses the house. This is told as an overlap,
        // not as lying inside, and the shared box is the house's own.
        QTest::newRow("around")
            << 30.0 << -10.0
            << "overlaps the model 'OBJ [house.obj]' from (-5.000, 0.000, 0.000) to "
               "(5.000, 10.000, 10.000) m: it reaches from (-10.000, 0.000, 0.000) to "
               "(20.000, 30.000, 30.000) m";
    }
    void aModelAddedInsideAnotherIsTold()
    {
        QFETCH(double, size);
        QFETCH(double, offset);
        QFETCH(QString, told);
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        ApiProject project;
        velmarCore::connectMeshFormats(project.navigator);
        const auto cube = [&folder](const QString& name, double edge, double x) {
            QByteArray obj = "g " + QFileInfo(name).baseName().toUtf8() + '\n';
            // The bits of the corner number choose the axes: 1 for x, 2 for y and 4 for z. Corner
            // 5, which is 4 + 1, lies at (x + edge, 0, edge).
            for (int corner = 0; corner < 8; ++corner) {
                obj += "v " + QByteArray::number(x + (corner & 1 ? edge : 0.0)) + ' '
                    + QByteArray::number(corner & 2 ? edge : 0.0) + ' '
                    + QByteArray::number(corner & 4 ? edge : 0.0) + '\n';
            }
            // OBJ counts vertices from 1, so corner 0 is vertex 1. Each face runs
            // counter-clockwise seen from outside, which makes the cube a closed body with its
            // normals outward.
            obj += "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
            return folder.writeFile(name, obj);
        };
        // The house is imported before the progress object is attached, so the lines recorded
        // later belong to the second import alone.
        QVERIFY(project.api->importModel(cube(QStringLiteral("house.obj"), 10.0, -5.0), false)
            != QVariant(-1));
        testSupport::RecordingProgress progress;
        project.navigator.setProgress(&progress);
        QVERIFY(project.api->importModel(cube(QStringLiteral("part.obj"), size, offset), false)
            != QVariant(-1));
        project.navigator.removeProgress(&progress);
        // An import may report other things too; just the lines about the position are counted, at
        // most one for each row.
        const QStringList lines
            = progress.messages.filter(QRegularExpression(QStringLiteral("lies inside|overlaps")));
        QCOMPARE(lines.size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty())
            QCOMPARE(lines.first(),
                QStringLiteral("The model 'OBJ [part.obj]' ") + told + QLatin1Char('.'));
    }

    // A property list of another model's objects keeps its values through a save: the reopened
    // project shows them on the object.
    void aPropertyListKeepsItsValuesThroughASave()
    {
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        // Declared before the project and so destroyed after it, since the navigator is given its
        // address.
        velmarCore::AppConfig config {
            QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
        config.versionMajor = 3;
        ApiProject project;
        project.navigator.setApplicationConfig(&config);
        // The first line names the columns, the second gives their types and the third is the
        // data: the object with the id floor gets the value hello for Extra.
        const QString list = folder.writeFile(
            QStringLiteral("props.csv"), "zrID;Extra\nxs:ID;xs:string\nfloor;hello\n");
        QVERIFY(project.api->importModel(list, false) != QVariant(-1));
        // The value is asked for on the floor, an object of the model "M", and not on anything the
        // list itself brought in.
        QCOMPARE(project.api->getPropertyValueAsString(
                     QStringLiteral("floor"), QStringLiteral("Extra"), QStringLiteral("xs:string")),
            QStringLiteral("hello"));
        domainBim::NavigatorProjectInfo info;
        info.setFileName(folder.filePath(QStringLiteral("P.pfs")));
        project.navigator.setProjectInfo(info);
        QCOMPARE(project.api->saveProject(), 1);

        // A second navigator reads the file, so the value found there has to come from the disk
        // and not from the memory of the project that saved it.
        velmarCore::NavigatorProject reader;
        reader.setApplicationConfig(&config);
        model::OpenProjectOptions options;
        options.flags[0] = false;
        QCOMPARE(reader.readProjectFile(folder.filePath(QStringLiteral("P.pfs")), options).code, 1);
        QCOMPARE(velmarCore::scriptApiOf(reader)->getPropertyValueAsString(
                     QStringLiteral("floor"), QStringLiteral("Extra"), QStringLiteral("xs:string")),
            QStringLiteral("hello"));
        reader.closeProject(false);
    }

    // A script writes a model as an IFC file: 1, and the floor is a product of the file; an
    // unknown model -1; a folder that does not exist a failure, with no file left.
    void exportIfc()
    {
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        ApiProject project;
        velmarCore::connectIfcFormat(project.navigator);
        const QString path = folder.filePath(QStringLiteral("m.ifc"));
        QCOMPARE(project.api->exportIFC({project.modelId}, path), 1);
        IfcParse::IfcFile file;
        QVERIFY(file.init(QFile::encodeName(path).toStdString()));
        // The schema used when the script passes no options; the next test asks for IFC4X1 by an
        // option.
        QCOMPARE(file.schemaName(), std::string("IFC4"));
        bool found = false;
        // Name is optional for an IFC product, so it is checked to be set before it is read.
        for (IfcParse::IfcEntity* product : file.instancesByType(Ifc4x1::Type::IfcProduct))
            found = found || (product->isSet("Name") && product->getString("Name") == "floor");
        QVERIFY(found);
        QCOMPARE(project.api->exportIFC({QStringLiteral("no-such-model")}, path), -1);
        const QString missing = folder.filePath(QStringLiteral("none/m.ifc"));
        // Asks for a negative answer alone and leaves open which one, unlike the unknown model
        // above, which has to be -1.
        QVERIFY(project.api->exportIFC({project.modelId}, missing) < 0);
        QVERIFY(!QFile::exists(missing));
    }

    // A script's IFC export goes through the program's IFC export with the IFC options it
    // names.
    void scriptsExportIfcThroughTheProgramsExport()
    {
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        ApiProject project;
        velmarCore::connectIfcFormat(project.navigator);
        // Gives the floor the property Height with the value 2.5, so the export has something to
        // write into a property set.
        project.navigator.getDomainGeometry()
            ->getProject()
            ->findModelOfObject(project.floor)
            ->getRepository()
            ->setProperty(QStringLiteral("floor"),
                model::PropertyType::createTypedProperty(
                    QStringLiteral("Height"), model::DataTypeDouble, 1, QString(), true, 2.5));
        const QString path = folder.filePath(QStringLiteral("m.ifc"));
        int status = 0;
        // The third argument is a script object, so this also covers the way the options take from
        // the script engine to the export.
        const QVariant answer = project.navigator.getScriptingModel().runScript(
            QStringLiteral("velmarAPI.exportIFC(['%1'], '%2', {ifc4x1: true, "
                           "groupPropertySets: false})")
                .arg(project.modelId, path),
            status);
        // Two outcomes are kept apart: status tells whether the script ran, and answer is what
        // exportIFC returned. The navigator's last export result shows that the call went through
        // the program's own export.
        QCOMPARE(status, 1);
        QCOMPARE(answer.toInt(), 1);
        QCOMPARE(project.navigator.getLastExportResult().code, 1);
        IfcParse::IfcFile file;
        QVERIFY(file.init(QFile::encodeName(path).toStdString()));
        QCOMPARE(file.schemaName(), std::string("IFC4X1"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The search includes the quotes that enclose a text in an IFC file, so a set whose name
        // merely contains Pset_Velmar does not count.
        QVERIFY(written.readAll().contains("'Pset_Velmar'"));
    }

    // Scripts reach the program's exports by the target's suffix, one model as a document and
    // several as one project; the answer is the export's outcome.
    void exportsReachTheProgramsExports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("twoModels");
        QTest::addColumn<int>("answer");
        QTest::newRow("zrixml document") << "m.zrixml" << false << 1;
        QTest::newRow("zrixml project") << "p.zrixml" << true << 1;
        QTest::newRow("zr2 document") << "m.zr2" << false << 1;
        QTest::newRow("zr2 project") << "p.zr2" << true << 1;
        QTest::newRow("obj document") << "m.obj" << false << 1;
        QTest::newRow("obj project") << "p.obj" << true << 1;
        QTest::newRow("skp document") << "m.skp" << false << 1;
        QTest::newRow("skp project") << "p.skp" << true << 1;
        QTest::newRow("csv property list") << "m.csv" << false << 1;
        QTest::newRow("zrb") << "m.zrb" << false << 1;
        // A CSV file takes the properties of one model; with two ids the call is refused, although
        // each of them is valid.
        QTest::newRow("csv of two models") << "p.csv" << true << -1;
        QTest::newRow("unknown suffix") << "m.txt" << false << -1;
        // A known format with a target that can't be written gives -2, which separates it from the
        // -1 for requests that are refused.
        QTest::newRow("folder missing") << "none/m.zrixml" << false << -2;
    }
    void exportsReachTheProgramsExports()
    {
        QFETCH(QString, name);
        QFETCH(bool, twoModels);
        QFETCH(int, answer);
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        // SketchUp files through the tests' own back end of the SketchUp interface.
        testSupport::SkpStandInFiles sketchUp;
        ApiProject project;
        velmarCore::connectMeshFormats(project.navigator);
        // A second, empty model "N" joins the list for the project rows, so the choice between
        // document and project rests on the number of ids and not on the content.
        QStringList ids {project.modelId};
        if (twoModels)
            ids << project.navigator.getDomainGeometry()
                       ->createModel(QStringLiteral("N"), true, QString(), QStringLiteral("n"))
                       ->getID();
        const QString path = folder.filePath(name);
        QCOMPARE(project.api->exportModels(ids, path), answer);
        // The size of a missing file is 0, so one comparison covers both sides: success leaves a
        // file with content, and failure leaves none or an empty one.
        QCOMPARE(QFileInfo(path).size() > 0, answer == 1);
        // The depth has to be back at 0 after failed exports too, or the navigator would go on as
        // if an export were still running.
        QCOMPARE(project.navigator.getExportDepth(), 0);
        if (answer == 1 && name.endsWith(QLatin1String(".skp"))) {
            std::unique_ptr<datamodelSKP::su::Model> written;
            QCOMPARE(sketchUp.load(path, written), datamodelSKP::SUSuccess);
            QVERIFY(!written->entities.groups.empty() || !written->entities.instances.empty()
                || !written->entities.faces.empty());
        } else if (answer == 1 && !name.endsWith(QLatin1String(".csv"))
            && !name.endsWith(QLatin1String(".zrb")) && !name.endsWith(QLatin1String(".zr2"))) {
            // The name can be searched for as plain text in the remaining formats; for .csv, .zrb
            // and .zr2 the check of the size above has to do.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains("floor"));
        }
        // Runs in every row, so an unknown model gives -1 whatever the suffix, even where the
        // folder is missing and a known model gives -2.
        QCOMPARE(project.api->exportModels({QStringLiteral("no-such-model")}, path), -1);
    }

    // Chosen property values of chosen objects reach an IFC file without geometry.
    void propertiesReachAnIfcFile()
    {
        testSupport::TempFolder folder;
        ApiProject project;
        project.navigator.getDomainGeometry()
            ->getProject()
            ->findModelOfObject(project.floor)
            ->getRepository()
            ->setProperty(QStringLiteral("floor"),
                model::PropertyType::createTypedProperty(QStringLiteral("Height"),
                    model::DataTypeDouble, 1, QString(), true, 2.5));
        // The key joins name and data type, so a property called Height with another type would
        // have a different key and not be chosen.
        const QString key
            = model::PropertyTypeKey::makeKeyString(QStringLiteral("Height"), model::DataTypeDouble);
        const QString path = folder.filePath(QStringLiteral("properties.ifc"));
        QCOMPARE(project.api->exportPropertiesToIfc({QStringLiteral("floor")}, {key}, path), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Exactly one: the property must neither be lost nor be written again for another object.
        QCOMPARE(content.count("IFCPROPERTYSINGLEVALUE('Height'"), 1);
        // This entity would carry the floor's triangles, so its absence shows that the properties
        // went out alone.
        QVERIFY(!content.contains("IFCTRIANGULATEDFACESET"));
        // An unknown object and an empty key are each refused on their own, while the other
        // argument is valid.
        QCOMPARE(project.api->exportPropertiesToIfc({QStringLiteral("no-such")}, {key}, path), -1);
        QCOMPARE(
            project.api->exportPropertiesToIfc({QStringLiteral("floor")}, {QString()}, path), -1);
    }

    void propertiesReachTheDatabaseOnlyWhenOneIsOpen()
    {
        testSupport::ScopedPrompts prompts;
        ApiProject project;
        QCOMPARE(project.api->exportPropertiesToDb(project.modelId), -1);
        // Checked before the second call, so this one title belongs to the export of the known
        // model.
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Export to Database")});
        QCOMPARE(project.api->exportPropertiesToDb(QStringLiteral("no-such-model")), -1);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// after it, as the line below does; without it the class's meta-object code would not be linked.
VELMAR_TEST(TestProjectAPI)

#include "tst_projectapi.moc"
