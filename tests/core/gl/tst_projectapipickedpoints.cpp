/*
 * Picks points with the measuring tool and reads them back through the script API, comparing the
 * answers as JSON text. The fixture ties together a navigator, a shown view with a shifted
 * location, the tool and a script harness. Picks skip the search on screen: the found point is
 * handed to the tool directly, and a press and release then confirm it. The API answers from the
 * view's current handler and location, so changing either changes what scripts get.
 */
#include "../../bim/scriptharness.h"
#include "../../view3d/gl/viewtestsupport.h"
#include "../projectapi/shiftedlocation.h"

#include <projectapi/projectapi.h>

#include <navigator/navigatorproject.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3DGL/measurehandler.h>

#include <xqtgl/xqglwidget.h>

#include <xqtglData/xqgllocation.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QMouseEvent>
#include <QtTest>

#include <memory>

using geometry3D::Point;

namespace {

// A shown 3D view of the navigator looking down at the surface "floor", |x|, |y| <= 1 at
// z = 0, with the view's location and the measuring tool in points mode; the harness on the
// script API of the navigator's script table.
struct MeasuringProject
{
    // The order of the members matters: the script API is taken from the navigator and the harness
    // from the API, each while the fixture's members are being initialised.
    velmarCore::NavigatorProject navigator;
    std::unique_ptr<xqtgl::xQGLWidget> view = showPlainView(QSize(200, 200));
    domainGeometry3D::Surface* floor = nullptr;
    // Shifts model to global coordinates by 1000 in x and 2000 in y, as the expected values below
    // show.
    ShiftedLocation location {1000, 2000};
    velmarCore::ProjectAPI* api = velmarCore::scriptApiOf(navigator);
    domainGeometry3DGL::MeasureHandler* tool = nullptr;
    bimTestSupport::ScriptHarness harness {api};

    MeasuringProject()
    {
        // Without a view, floor and tool stay null, so a test has to skip before it picks.
        if (!view)
            return;
        navigator.setGLWidget(view.get());
        domainGeometry3D::Model* model = navigator.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        auto* top
            = navigator.getDomainGeometry()->findContainer(model->getID(), QStringLiteral("top"));
        floor
            = new domainGeometry3D::Surface(top, QStringLiteral("floor"), QStringLiteral("floor"));
        floor->setTriangles({Point(-1, -1, 0), Point(1, -1, 0), Point(1, 1, 0), Point(-1, 1, 0)},
            {0, 1, 2, 0, 2, 3}, {}, 1e-6);
        floor->computeTriangleNormals();
        model->getRepository()->addObject(floor);
        view->getCamera().setEye(Point(0, 0, 10));
        view->getCamera().setPointOfInterest(Point(0, 0, 0));
        view->setLocation(&location);
        tool = new domainGeometry3DGL::MeasureHandler(
            view.get(), navigator.getDomainGeometry()->getProject());
        // The tool is made the view's handler first and then switched to points mode.
        view->setWidgetHandler(tool);
        tool->setMeasureMode(domainGeometry3DGL::MeasureHandler::Points);
    }
    ~MeasuringProject()
    {
        if (!view)
            return;
        // The location is a member declared after the view and so destroyed before it. Without
        // this the view would be left with a pointer to a dead object.
        view->setLocation(nullptr);
        view->setWidgetHandler(nullptr);
        navigator.setGLWidget(nullptr);
        navigator.getDocumentModel()->clear();
    }

    // A click on the floor at p, as the tool sees it once its search found the point.
    void pick(const Point& p)
    {
        // Stands in for the tool's search, which would need a drawn frame. Since the point comes
        // from here, the mouse events below can leave their position at the default.
        tool->onFoundPoint(floor, -1, 0, -1, p, domainGeometry3DGL::ptOnFace, 0.0, -1);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton,
            Qt::ControlModifier);
        tool->mouse_pressed(&press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), Qt::LeftButton, Qt::NoButton,
            Qt::ControlModifier);
        tool->mouse_released(&release);
    }
};

} // namespace

// The measuring tool's points as scripts read them, in model, global and geographic
// coordinates.
class TestProjectApiPickedPoints : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void pickedPoints_data()
    {
        bimTestSupport::addScriptColumns();
        // "ip" is the point in the model and "p" the same point shifted by the location: -0.5 +
        // 1000 = 999.5 and 0.25 + 2000 = 2000.25.
        QTest::newRow("last picked point") << "velmarAPI.getPickedPoint()"
                                           << R"({"ip":[-0.5,0.25,0],"p":[999.5,2000.25,0]})";
        QTest::newRow("all points in picking order")
            << "velmarAPI.getAllPickedPoints()"
            << R"({"points":[{"ip":[0.5,0.5,0],"p":[1000.5,2000.5,0]},)"
               R"({"ip":[-0.5,0.25,0],"p":[999.5,2000.25,0]}]})";
        // Here "r" carries the shifted x and "h" the shifted y.
        QTest::newRow("Gauss-Krueger") << "velmarAPI.getPickedPointGK()"
                                       << R"({"h":2000.25,"r":999.5,"z":0})";
        // The expected values fit 1e-5 degrees per unit around 50 and 10: 50 + 0.25e-5 =
        // 50.0000025 and 10 - 0.5e-5 = 9.9999950. Seven decimals are enough to show both steps and
        // hide floating-point residue.
        QTest::newRow("GPS") << "var p = velmarAPI.getPickedPointGPS();"
                                "[Object.keys(p).length, p.Lat.toFixed(7), p.Lon.toFixed(7)]"
                             << R"([2,"50.0000025","9.9999950"])";
    }
    void pickedPoints()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        MeasuringProject project;
        if (!project.view)
            QSKIP("no OpenGL view");
        // Two different points, so that the last one can be told from the first and the order in
        // the full list is visible.
        project.pick(Point(0.5, 0.5, 0));
        project.pick(Point(-0.5, 0.25, 0));
        QCOMPARE(project.harness.evaluate(script), expected);
    }

    // Without a click, in another mode or without a location the slots answer nothing.
    void pickedPointsWithoutAnswer()
    {
        MeasuringProject project;
        if (!project.view)
            QSKIP("no OpenGL view");
        // Before any pick the single point is an empty object, while the list keeps its "points"
        // key with an empty array.
        QCOMPARE(project.harness.evaluate("velmarAPI.getPickedPoint()"), QStringLiteral("{}"));
        QCOMPARE(project.harness.evaluate("velmarAPI.getAllPickedPoints()"),
            QStringLiteral(R"({"points":[]})"));
        project.pick(Point(0.5, 0.5, 0));
        // Without a location the point in the model is still known, so "ip" stays and "p" drops
        // out. The other two calls have nothing but converted coordinates to give and answer with
        // an empty object.
        project.view->setLocation(nullptr);
        QCOMPARE(project.harness.evaluate("velmarAPI.getPickedPoint()"),
            QStringLiteral(R"({"ip":[0.5,0.5,0]})"));
        QCOMPARE(project.harness.evaluate("velmarAPI.getPickedPointGK()"), QStringLiteral("{}"));
        QCOMPARE(project.harness.evaluate("velmarAPI.getPickedPointGPS()"), QStringLiteral("{}"));
        // Switching to orbit takes the measuring tool off the view. The point picked before is
        // then no longer reported, though no one cleared it, and no further pick may follow.
        QVERIFY(project.api->setHandlerMode({{"type", "orbit"}}));
        QCOMPARE(project.harness.evaluate("velmarAPI.getPickedPoint()"), QStringLiteral("{}"));
        QCOMPARE(project.harness.evaluate("velmarAPI.getAllPickedPoints()"),
            QStringLiteral(R"({"points":[]})"));
    }
};

VELMAR_TEST(TestProjectApiPickedPoints)
#include "tst_projectapipickedpoints.moc"
