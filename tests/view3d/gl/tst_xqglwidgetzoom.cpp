/*
 * Checks where the camera of an xQGLWidget ends up after its view and zoom commands, using a stub
 * scene graph whose boxes the tests set directly. Before every test function and data row, init
 * builds a fresh backend, scene and view with a known camera, and cleanup takes them down again.
 * The table-driven tests call commands by name through Qt's meta-object system, then compare eye,
 * point of interest and orthographic height with values worked out by hand. The others cover a
 * very wide box, empty scenes, the top view and the presence of the slots.
 */
#include "stubscenegraph.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

using geometry3D::BoundingBox;
using geometry3D::Point;
using xqtgl::xQGLWidget;

// QTest::addColumn and QFETCH need Point to be a known metatype. The macro has to stand at global
// scope, so it cannot move into the anonymous namespace below.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// A scene graph that answers fixed boxes.
class BoxScene : public StubSceneGraph
{
public:
    BoundingBox scene;
    BoundingBox visible;
    BoundingBox selected;

    // Empties all three boxes at once. The view keeps pointing at the same scene object, so tests
    // call this after init without setting the graph again.
    void clear()
    {
        scene.reset();
        visible.reset();
        selected.reset();
    }

    geometry3D::BoundingBox getBoundingBox() const override { return scene; }
    geometry3D::BoundingBox getVisibleBoundingBox(qint32) const override { return visible; }
    geometry3D::BoundingBox getSelectedBoundingBox(qint32) const override { return selected; }
};

// The tolerance is an absolute distance, not a relative one, so it stays 1e-6 even for the
// coordinates in the thousands used below.
bool closeTo(const Point& a, const Point& b)
{
    return (a - b).length() < 1e-6;
}

// The corner of a square face reaching a to each side lies a√2 from its centre; with a = 9 that is
// about 12.73.
const double root2 = std::sqrt(2.0);

} // namespace

class TestXQGLWidgetZoom : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependence: members are destroyed in reverse, so the view goes before
    // the scene it points to, and the backend goes last.
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<BoxScene> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<BoxScene>();
        // The scene and visible boxes are equal, so zoomAll and zoomToVisible expect the same
        // camera. The selected box is shifted by 10 along x, which makes fitting the wrong box
        // show up in the result.
        m_scene->scene = BoundingBox(Point(-10, -10, -10), Point(10, 10, 10));
        m_scene->visible = m_scene->scene;
        m_scene->selected = BoundingBox(Point(0, -10, -10), Point(20, 10, 10));
        m_view = std::make_unique<xQGLWidget>();
        m_view->resize(200, 200);
        // The view gets a raw pointer while m_scene keeps ownership, so the scene must outlive the
        // view.
        m_view->setSceneGraph(m_scene.get());
        // Looking along +x with a field of view of 90 degrees: a corner's distance from the
        // view axis is the distance the eye keeps in front of it.
        xqtgl::xQGLCamera& camera = m_view->getCamera();
        camera.setAngle(90.0);
        camera.setEye(Point(-20, 0, 0));
        camera.setPointOfInterest(Point(0, 0, 0));
    }

    void cleanup()
    {
        // The view goes first because it still holds the raw scene pointer.
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    void cameraAfterCommand_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("projection");
        QTest::addColumn<Point>("eye");
        QTest::addColumn<Point>("poi");
        QTest::addColumn<double>("orthoHeight");

        // The fitted box is the scene's less 5 % on each side: corners at ±9, 9√2 off the axis.
        const Point fittedEye(-9 - 9 * root2, 0, 0);
        // Seen from (-20, -20, 20) the nearest corners lie 9√3 / 3 before the centre and
        // √216 off the axis.
        const double diagonal = (-9.0 / std::sqrt(3.0) - std::sqrt(216.0)) / std::sqrt(3.0);
        for (const int projection : {0, 1}) {
            const QByteArray p = projection ? " ortho" : " perspective";
            // An expected height of -1 means that it is not checked, as in the perspective rows.
            // Views that only turn the camera must leave the orthographic height at 10.
            const double kept = projection ? 10.0 : -1.0;
            QTest::newRow(("view_X" + p).constData())
                << QByteArray("view_X") << projection << Point(-20, 0, 0) << Point(0, 0, 0) << kept;
            QTest::newRow(("view_negX" + p).constData())
                << QByteArray("view_negX") << projection << Point(20, 0, 0) << Point(0, 0, 0)
                << kept;
            QTest::newRow(("view_Y" + p).constData())
                << QByteArray("view_Y") << projection << Point(0, -20, 0) << Point(0, 0, 0) << kept;
            QTest::newRow(("view_negY" + p).constData())
                << QByteArray("view_negY") << projection << Point(0, 20, 0) << Point(0, 0, 0)
                << kept;
            QTest::newRow(("view_XY" + p).constData())
                << QByteArray("view_XY") << projection << Point(20, -20, 20) << Point(0, 0, 0)
                << kept;
            QTest::newRow(("view_X_Y" + p).constData())
                << QByteArray("view_X_Y") << projection << Point(20, 20, 20) << Point(0, 0, 0)
                << kept;
            QTest::newRow(("viewX_Y" + p).constData())
                << QByteArray("viewX_Y") << projection << Point(-20, 20, 20) << Point(0, 0, 0)
                << kept;
            // Unlike the other diagonal views, this one also fits the box, so its orthographic
            // height becomes √216, about 14.70, instead of staying at 10.
            QTest::newRow(("viewXY" + p).constData())
                << QByteArray("viewXY") << projection << Point(diagonal, diagonal, -diagonal)
                << Point(0, 0, 0) << (projection ? std::sqrt(216.0) : -1.0);
            QTest::newRow(("zoomHome" + p).constData())
                << QByteArray("zoomHome") << projection << Point(-30, -30, 30) << Point(0, 0, 0)
                << kept;
            QTest::newRow(("zoomAll" + p).constData())
                << QByteArray("zoomAll") << projection << fittedEye << Point(0, 0, 0)
                << (projection ? 9 * root2 : -1.0);
            QTest::newRow(("zoomToVisible" + p).constData())
                << QByteArray("zoomToVisible") << projection << fittedEye << Point(0, 0, 0)
                << (projection ? 9 * root2 : -1.0);
            // The selected box's centre is (10, 0, 0); its nearest shrunk face lies at x = 1.
            QTest::newRow(("zoomToSelected" + p).constData())
                << QByteArray("zoomToSelected") << projection << Point(1 - 9 * root2, 0, 0)
                << Point(10, 0, 0) << (projection ? 9 * root2 : -1.0);
        }
        // In perspective, zooming moves the eye: the distance of 20 shrinks by a factor of 0.7 to
        // 14.
        QTest::newRow("zoomIn perspective")
            << QByteArray("zoomIn") << 0 << Point(-14, 0, 0) << Point(0, 0, 0) << -1.0;
        // The factor is 1 / 0.7 rounded to five decimals. The rounding matters: 20 / 0.7 differs
        // from 20 × 1.42857 by about 3e-5, more than closeTo allows.
        QTest::newRow("zoomOut perspective")
            << QByteArray("zoomOut") << 0 << Point(-20 * 1.42857, 0, 0) << Point(0, 0, 0) << -1.0;
        // In orthographic projection the eye stays put and the height changes instead: 10 × 0.3 =
        // 3 here, and 10 / 0.3 = 33.3 when zooming out.
        QTest::newRow("zoomIn ortho")
            << QByteArray("zoomIn") << 1 << Point(-20, 0, 0) << Point(0, 0, 0) << 3.0;
        QTest::newRow("zoomOut ortho")
            << QByteArray("zoomOut") << 1 << Point(-20, 0, 0) << Point(0, 0, 0) << 100.0 / 3.0;
    }

    void cameraAfterCommand()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, projection);
        QFETCH(Point, eye);
        QFETCH(Point, poi);
        QFETCH(double, orthoHeight);
        xqtgl::xQGLCamera& camera = m_view->getCamera();
        camera.setProjection(projection);
        // The spy starts after setProjection, so a signal from that call cannot pass for one from
        // the command.
        QSignalSpy changed(&camera, &xqtgl::xQGLCamera::changed);

        // invokeMethod takes the bare name without parentheses and returns false if no such method
        // can be called. The direct connection means the command has finished before the camera is
        // read.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), command.constData(), Qt::DirectConnection));

        const Point gotEye = camera.getEye();
        const Point gotPoi = camera.getPointOfInterest();
        QVERIFY2(closeTo(gotEye, eye),
            qPrintable(QStringLiteral("eye %1 %2 %3").arg(gotEye.x).arg(gotEye.y).arg(gotEye.z)));
        QVERIFY2(closeTo(gotPoi, poi),
            qPrintable(QStringLiteral("poi %1 %2 %3").arg(gotPoi.x).arg(gotPoi.y).arg(gotPoi.z)));
        QVERIFY(closeTo(camera.getUp(), Point(0, 0, 1)));
        QCOMPARE(camera.getProjection(), projection);
        QCOMPARE(camera.getAngle(), 90.0);
        if (orthoHeight > 0.0)
            QVERIFY(std::fabs(camera.getOrthoHeight() - orthoHeight) < 1e-9);
        // view_X expects exactly the eye and target that init set, so a signal is not demanded for
        // it.
        if (command != "view_X")
            QVERIFY(!changed.isEmpty());
    }

    void zoomBoundingBoxCapsWideBoxes()
    {
        // 40000 wide in x is cut to 20000 from its low side: the centre moves to x = 10000.
        m_view->zoomBoundingBox(BoundingBox(Point(0, -10, -10), Point(40000, 10, 10)));
        QVERIFY(closeTo(m_view->getCamera().getPointOfInterest(), Point(10000, 0, 0)));
        // Five percent of the capped 20000 is 1000, so the nearest shrunk face is at x = 1000 and
        // the eye stands 9√2 before it, at about 987.27.
        QVERIFY(closeTo(m_view->getCamera().getEye(), Point(1000 - 9 * root2, 0, 0)));
    }

    void fitsOnEmptySceneChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("withGraph");
        for (const char* command : {"zoomAll", "zoomToVisible", "zoomToSelected"}) {
            QTest::newRow(command) << QByteArray(command) << true;
            QTest::newRow((QByteArray(command) + " without graph").constData())
                << QByteArray(command) << false;
        }
    }

    void fitsOnEmptySceneChangeNothing()
    {
        QFETCH(QByteArray, command);
        QFETCH(bool, withGraph);
        m_scene->clear();
        if (!withGraph)
            m_view->setSceneGraph(nullptr);
        // A copy, not a reference, so the later comparison sees the state from before the command.
        const xqtgl::xQGLCamera before(m_view->getCamera());
        QSignalSpy changed(&m_view->getCamera(), &xqtgl::xQGLCamera::changed);

        QVERIFY(QMetaObject::invokeMethod(m_view.get(), command.constData(), Qt::DirectConnection));

        QVERIFY(m_view->getCamera() == before);
        // A fit with nothing to fit must also stay silent, in contrast to the top and diagonal
        // views below.
        QVERIFY(changed.isEmpty());
    }

    void topViewLooksDownAndTellsOnEmptyScene()
    {
        m_scene->clear();
        QSignalSpy changed(&m_view->getCamera(), &xqtgl::xQGLCamera::changed);

        m_view->zoomTopView();

        const xqtgl::xQGLCamera& camera = m_view->getCamera();
        QVERIFY(closeTo(camera.getEye(), Point(-20, 0, 0)));
        // The eye stays and the target moves to 10 below it. The x check leaves room for a tiny
        // sideways offset.
        QVERIFY(std::fabs(camera.getPointOfInterest().x + 20) < 1e-4);
        QCOMPARE(camera.getPointOfInterest().z, -10.0);
        // The view turned without a box to fit; it still has to be drawn anew.
        QCOMPARE(changed.count(), 1);
    }

    void diagonalViewOnEmptySceneTells()
    {
        m_scene->clear();
        QSignalSpy changed(&m_view->getCamera(), &xqtgl::xQGLCamera::changed);

        m_view->viewXY();

        // The box of an empty scene is [-2, 2] × [-2, 2] × [0, 2]; nothing is fitted.
        QVERIFY(closeTo(m_view->getCamera().getEye(), Point(-12, -12, 12)));
        QVERIFY(closeTo(m_view->getCamera().getPointOfInterest(), Point(0, 0, 1)));
        QCOMPARE(changed.count(), 1);
    }

    void topViewFitsTheVisibleItems()
    {
        m_view->zoomTopView();

        const xqtgl::xQGLCamera& camera = m_view->getCamera();
        QVERIFY(std::fabs(camera.getPointOfInterest().x) < 1e-4);
        QVERIFY(std::fabs(camera.getEye().x) < 1e-4);
        // Straight down onto the centre, 9 + 9√2 above the shrunk box's top.
        QVERIFY(std::fabs(camera.getEye().z - (9 + 9 * root2)) < 1e-3);
    }

    void commandsAreMetaMethods()
    {
        const char* const signatures[] = {"view_X()", "view_negX()", "view_Y()", "view_negY()",
            "viewXY()", "view_XY()", "view_X_Y()", "viewX_Y()", "zoomIn()", "zoomOut()",
            "zoomToSelected()", "zoomToSelected(QString)", "zoomToVisible()",
            "zoomToVisible(QString)", "zoomAll()", "zoomTopView()", "zoomHome()"};
        // indexOfSlot matches the full normalized signature and returns -1 when it is absent, so
        // an ordinary method that is not a slot fails here. The QString forms are listed
        // separately from those without arguments.
        for (const char* signature : signatures)
            QVERIFY2(xQGLWidget::staticMetaObject.indexOfSlot(signature) >= 0, signature);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file
// rather than in a header.
VELMAR_TEST(TestXQGLWidgetZoom)
#include "tst_xqglwidgetzoom.moc"
