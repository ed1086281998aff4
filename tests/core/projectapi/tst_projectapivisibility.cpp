/*
 * Runs scripts against the project's script API and checks what they show, hide, select and frame.
 * A VisibilityProject ties a navigator, a view that is not shown, the fixture's objects and the
 * script harness together; the tests that run scripts build their own one, so nothing carries over
 * between rows. Scripts go in as text through the harness and their result comes back as text,
 * which is compared directly. Camera tests instead read the view's camera before and after a call,
 * or read its eye and point of interest. Calls that are refused leave their trace in the harness's
 * progress errors.
 */
#include "../../bim/scriptharness.h"
#include "shiftedlocation.h"

#include <projectapi/projectapi.h>

#include <navigator/navigatorproject.h>

#include <domainBim/domains.h>

#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesproject.h>

#include <xqtgl/xqglwidget.h>

#include <xqtglData/xqgllocation.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

namespace {

// The script fixture in a navigator project with an unshown 3D view, everything visible and
// nothing selected, and the harness on the project's script API.
struct VisibilityProject
{
    // Members are destroyed in reverse order, so the navigator outlives the view, the fixture and
    // the harness. The view dies before it, which is why the destructor has to take the view out
    // of the navigator first.
    velmarCore::NavigatorProject navigator;
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
    std::unique_ptr<bimTestSupport::ScriptFixture> fixture;
    std::unique_ptr<bimTestSupport::ScriptHarness> harness;

    // The view is handed over before the fixture is built on the navigator, and the harness comes
    // last because it takes its API from that same navigator.
    VisibilityProject()
    {
        navigator.setGLWidget(view.get());
        fixture = std::make_unique<bimTestSupport::ScriptFixture>(navigator);
        harness
            = std::make_unique<bimTestSupport::ScriptHarness>(velmarCore::scriptApiOf(navigator));
    }
    // Undoes the constructor backwards: harness, fixture, then the view's raw pointer. Without the
    // last step the navigator would be left pointing at a widget that the unique_ptr has already
    // deleted.
    ~VisibilityProject()
    {
        harness.reset();
        fixture.reset();
        navigator.setGLWidget(nullptr);
    }
};

} // namespace

class TestProjectApiVisibility : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each data row, not just around each test function, so
    // one row's singletons do not reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The expected column is the result written as JSON, so a plain string keeps its quotes and an
    // array has no blanks. Scripts sort the id lists they return where several ids are expected,
    // which keeps the rows independent of the order the API lists them in.
    void scripts_data()
    {
        bimTestSupport::addScriptColumns();
        // The text form ends each id with a semicolon: "w1;w3;" splits into three parts, the last
        // one empty, which is where the 3 beside a count of 2 comes from.
        QTest::newRow("show only two walls")
            << "velmarAPI.showElementsOnly('w1;w3');"
               "[velmarAPI.getVisibleElements().sort(), velmarAPI.countVisible(),"
               " velmarAPI.getVisible().split(';').length]"
            << R"([["w1","w3"],2,3])";
        QTest::newRow("an empty part finds nothing")
            << "velmarAPI.hideAll(true); velmarAPI.showElements('w1;;w3');"
               "velmarAPI.getVisibleElements().sort()"
            << R"(["w1","w3"])";
        // The id x is hidden along with w3, and the answer is still just w1, so an id that matches
        // nothing does not disturb the rest of the list.
        QTest::newRow("hiding")
            << "velmarAPI.showElementsOnly('w1;w3'); velmarAPI.hideElements('w3;x');"
               "velmarAPI.getVisible()"
            << R"("w1;")";
        QTest::newRow("nothing visible") << "velmarAPI.hideAll(true);"
                                            "[velmarAPI.getVisible(), velmarAPI.countVisible()]"
                                         << R"(["",0])";
        // Selecting with true adds three ids and with false removes one, which leaves s1 and w1
        // and a count of 2.
        QTest::newRow("selecting adds and takes away")
            << "velmarAPI.selectElements('w1;w2;s1', true);"
               "velmarAPI.selectElements('w2', false);"
               "[velmarAPI.getSelectedElements().sort(), velmarAPI.countSelected(),"
               " velmarAPI.hasSelected()]"
            << R"([["s1","w1"],2,true])";
        // The selection is read into kept between the two calls, since the second clearing,
        // without a domain, empties it.
        QTest::newRow("clearing another domain keeps the geometry selection")
            << "velmarAPI.selectElements('w1', true);"
               "velmarAPI.clearSelection(true, 'documents');"
               "var kept = velmarAPI.getSelected();"
               "velmarAPI.clearSelection(true); [kept, velmarAPI.getSelected()]"
            << R"(["w1;",""])";
        // The number of elements is not written down; the row ties the two forms together instead.
        // With n ids, each followed by a semicolon, the split gives n + 1 parts.
        QTest::newRow("all elements") << "var all = velmarAPI.getAllElements();"
                                         "[all.indexOf('w1') >= 0, all.indexOf('s3') >= 0, "
                                         "velmarAPI.getAll().split(';').length"
                                         " == all.length + 1]"
                                      << "[true,true,true]";
        QTest::newRow("filtering by a property")
            << "velmarAPI.filterElements('Material', 'xs:string', '#Brick');"
               "velmarAPI.getVisibleElements()"
            << R"(["w3"])";
        // The whole camera is compared as JSON text inside the script, so a change of any value it
        // writes shows up, not just a moved eye.
        QTest::newRow("no documents to zoom onto")
            << "var before = JSON.stringify(velmarAPI.getCameraAsJsonObject());"
               "velmarAPI.zoomToDocuments(['none']); velmarAPI.zoomToAllDocuments();"
               "JSON.stringify(velmarAPI.getCameraAsJsonObject()) == before"
            << "true";
        QTest::newRow("a domain filter that names no domain")
            << "[velmarAPI.countVisible('nothing'), velmarAPI.hasVisible('nothing')]"
            << "[0,false]";
    }

    void scripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        VisibilityProject project;
        QCOMPARE(project.harness->evaluate(script), expected);
    }

    // A location of a script that is no number, beyond any real site or off the earth's degrees
    // leaves the camera as it was and is refused with an error line; a good one moves it.
    void locationsBeyondAnySiteAreRefused_data()
    {
        // The second column, taken, says whether the camera has to change. It also decides the
        // number of error lines: none for a good location, exactly one for a refused one.
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("taken");
        QTest::newRow("grid") << "zoomToLocationGK(1500, 20, 3)" << true;
        QTest::newRow("grid, no number") << "zoomToLocationGK(NaN, 20, 3)" << false;
        QTest::newRow("grid, endless") << "zoomToLocationGK(1500, Infinity, 3)" << false;
        // 1e300 is a finite double, so a test for NaN and infinity alone would let it through;
        // this row needs a limit on the size.
        QTest::newRow("grid, beyond any site") << "zoomToLocationGK(1500, 20, 1e300)" << false;
        QTest::newRow("degrees") << "zoomToLocationGps(50.001, 10.002)" << true;
        QTest::newRow("degrees, no number") << "zoomToLocationGps(NaN, 10)" << false;
        QTest::newRow("degrees, beyond the poles") << "zoomToLocationGps(91, 10)" << false;
        QTest::newRow("move") << "moveToLocationGps(50.001, 10.002)" << true;
        QTest::newRow("move, endless") << "moveToLocationGps(50, -Infinity)" << false;
        QTest::newRow("move, beyond any site") << "moveToLocationGps(1e300, 10)" << false;
    }
    void locationsBeyondAnySiteAreRefused()
    {
        QFETCH(QString, call);
        QFETCH(bool, taken);
        VisibilityProject project;
        // The view is given a pointer to this local. It is declared after the project and so
        // destroyed before it, and the view must have dropped it by then.
        ShiftedLocation location {1000, 0};
        project.view->setLocation(&location);
        const QString camera = QStringLiteral("JSON.stringify(velmarAPI.getCameraAsJsonObject())");
        const QString before = project.harness->evaluate(camera);
        project.harness->evaluate(QStringLiteral("velmarAPI.") + call);
        const QString after = project.harness->evaluate(camera);
        // Taken back before the comparisons, because a failing QCOMPARE returns from the function
        // at once and would skip it.
        project.view->setLocation(nullptr);
        QCOMPARE(after != before, taken);
        QCOMPARE(project.harness->progress.errors.size(), taken ? 0 : 1);
        if (!taken)
            QVERIFY2(
                project.harness->progress.errors.first().contains(QStringLiteral("site limit")),
                qPrintable(project.harness->progress.errors.first()));
    }

    // The top view of the row of walls looks down onto it from above, where the camera is, and
    // gives the row's dimensions.
    void orientedBoxViewFromTheTop()
    {
        // The measures are multiplied by 1000 and rounded in the script, so tiny floating-point
        // differences do not matter: a length of 6.99999 still gives 7000.
        VisibilityProject project;
        project.view->getCamera().setEye(geometry3D::Point(2, 1, 50));
        const QString answer = project.harness->evaluate(
            QStringLiteral("var d = velmarAPI.showElementsOOBBTop('c-walls');"
                           "[Math.round(d.Height * 1000), Math.round(d.Length * 1000), "
                           "Math.round(d.Width * 1000)]"));
        QVERIFY2(answer == QStringLiteral("[1000,7000,1000]"), qPrintable(answer));
        const xqtgl::xQGLCamera& camera = project.view->getCamera();
        QVERIFY(camera.getEye().z > camera.getPointOfInterest().z);
    }

    // Zooming onto a container frames its geometric elements: the view looks at their centre.
    void zoomToObjectsFramesTheElements()
    {
        // The unknown id x stands beside w4, and the view must still land on w4's centre at 6.5.
        // The second call then has to move it to 2.5, which shows that a container's id works as
        // well.
        VisibilityProject project;
        project.harness->evaluate(QStringLiteral("velmarAPI.zoomToObjects('w4;x')"));
        const geometry3D::Point poi = project.view->getCamera().getPointOfInterest();
        QVERIFY2(std::abs(poi.x - 6.5) < 1e-6, qPrintable(QString::number(poi.x)));
        project.harness->evaluate(QStringLiteral("velmarAPI.zoomToObjects('c-slabs')"));
        QVERIFY(std::abs(project.view->getCamera().getPointOfInterest().x - 2.5) < 1e-6);
    }

    // Resources are framed by their places; one without a place is left out, and a list
    // without any place leaves the camera as it was.
    void zoomToResourcesFramesTheirPlaces()
    {
        VisibilityProject project;
        domainResources::ResourcesProject* resources
            = project.navigator.getDomainResources()->getProject();
        domainResources::ResourcesModel* model = resources->createModel();
        // An x of 0 is this helper's sign for a resource without a place: it is created, but no
        // reference point is set.
        const auto add = [resources, model](const QString& id, double x) {
            domainResources::ResourceInstance* resource
                = resources->createResourceInstance(model->getRootType(), id, id);
            if (x != 0)
                resource->location().setModelRefPoint(geometry3D::Point(x, 4, 0));
        };
        add(QStringLiteral("r-a"), 10);
        add(QStringLiteral("r-b"), 20);
        add(QStringLiteral("r-none"), 0);
        const xqtgl::xQGLCamera& camera = project.view->getCamera();
        // The places lie at x 10 and 20, so the middle of the two is 15.
        project.harness->evaluate(QStringLiteral("velmarAPI.zoomToResources(['r-a', 'r-b'])"));
        QVERIFY2(std::abs(camera.getPointOfInterest().x - 15) < 1e-6,
            qPrintable(QString::number(camera.getPointOfInterest().x)));
        // Moves the camera off the middle first. Otherwise the last check for 15 would also hold
        // if zooming to all resources did nothing.
        project.harness->evaluate(QStringLiteral("velmarAPI.zoomToResources(['r-a'])"));
        // A copy is needed here, since camera refers to the live camera and would show the new eye
        // on both sides of the comparison.
        const geometry3D::Point eye = camera.getEye();
        project.harness->evaluate(QStringLiteral("velmarAPI.zoomToResources(['r-none', 'x'])"));
        QCOMPARE(camera.getEye(), eye);
        // r-none is among all the resources but must not count. Taken as lying at 0, it would
        // stretch the range to 0 to 20 and pull the middle from 15 to 10.
        project.harness->evaluate(QStringLiteral("velmarAPI.zoomToAllResources()"));
        QVERIFY(std::abs(camera.getPointOfInterest().x - 15) < 1e-6);
        QVERIFY(std::abs(camera.getPointOfInterest().y - 4) < 1e-6);
    }
};

// The moc file is included below because a class with Q_OBJECT that is defined in a source file
// needs its generated code in the same translation unit.
VELMAR_TEST(TestProjectApiVisibility)
#include "tst_projectapivisibility.moc"
