#include "quadmesh.h"
#include "stubscenegraph.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_zoomhandler.h>
#include <xqtgl/zoompostpainter.h>
#include <xqtglData/rendermaterials.h>

#include <geometry/boundingbox.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtGui/qopengl.h>
#include <QtTest>

#include <cmath>
#include <memory>

using geometry3D::Point;
using xqtgl::xQGLCamera;
using xqtgl::xQGLWidget;

Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// Rectangles in the plane x = 0 facing +x, each given by its y and z ranges.
class WallScene : public StubSceneGraph
{
public:
    struct Rectangle
    {
        float minY, maxY, minZ, maxZ;
    };

    explicit WallScene(const QList<Rectangle>& rectangles)
    {
        const int material
            = xqtgl::RenderMaterials::instance().createFlatMaterial({0.8f, 0.2f, 0.2f, 1.0f});
        for (const Rectangle& r : rectangles)
            m_meshes << createQuadFacingX(0, r.minY, r.maxY, r.minZ, r.maxZ, material);
    }

    void draw(xqtgl::RenderCommands& commands) override
    {
        for (const quint32 m : qAsConst(m_meshes))
            xqtgl::RenderBackend::instance()->addMesh(commands, m);
    }

private:
    QList<quint32> m_meshes;
};

// A wall of 4 × 4 round the origin, about 48 pixels either side of the view's middle.
const QList<WallScene::Rectangle> wall {{-2, 2, -2, 2}};
// A strip 5 pixels wide, right of the middle, over the view's whole height.
const QList<WallScene::Rectangle> strip {{1.0f, 1.2f, -5, 5}};

bool isNear(const Point& a, const Point& b, double tolerance)
{
    return (a - b).length() <= tolerance;
}

QByteArray describe(const Point& p)
{
    return QByteArray::number(p.x, 'g', 10) + ' ' + QByteArray::number(p.y, 'g', 10) + ' '
        + QByteArray::number(p.z, 'g', 10);
}

double distanceToLine(const Point& p, const Point& origin, const Point& direction)
{
    const Point d = direction.normalized();
    const Point offset = p - origin;
    return (offset - d * offset.dot(d)).length();
}

} // namespace

// The zoom mode driven by mouse and wheel events as a user gives them, on a view of 300 × 200
// pixels looking from (10, 0, 0) at the origin with a vertical field of view of 45 degrees:
// 1 unit in the plane x = 0 is about 24 pixels, screen right is +y, screen up +z.
class TestZoomHandler : public QObject
{
    Q_OBJECT

private:
    static constexpr int viewWidth = 300;
    static constexpr int viewHeight = 200;

    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<WallScene> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

    bool makeView(const QList<WallScene::Rectangle>& rectangles)
    {
        m_view.reset();
        m_scene = std::make_unique<WallScene>(rectangles);
        m_view = std::make_unique<xQGLWidget>();
        // Away from the screen's corner, so that drags may leave the view.
        m_view->move(200, 300);
        m_view->resize(viewWidth, viewHeight);
        m_view->getOptions().setDrawGrid(false);
        m_view->getOptions().setDrawOrigin(false);
        m_view->getOptions().setMultisampling(false);
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            return false;
        m_view->setSceneGraph(m_scene.get());
        m_view->set_mode_zoom();
        xQGLCamera& camera = m_view->getCamera();
        camera.setAngle(45.0);
        camera.setEye(Point(10, 0, 0));
        camera.setPointOfInterest(Point(0, 0, 0));
        m_view->repaint();
        return m_view->size() == QSize(viewWidth, viewHeight);
    }

    // Mouse events reach the mode with the global cursor at their position, as the mode reads
    // the cursor rather than the event.
    void mouse(QEvent::Type type, Qt::MouseButton button, const QPoint& pixel,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QCursor::setPos(m_view->mapToGlobal(pixel));
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pixel, m_view->mapToGlobal(pixel), button, buttons, modifiers);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }

    void drag(Qt::MouseButton button, const QPoint& from, const QPoint& to,
        Qt::KeyboardModifiers moveModifiers = Qt::NoModifier,
        Qt::KeyboardModifiers releaseModifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, button, from);
        if (to != from)
            mouse(QEvent::MouseMove, button, to, moveModifiers);
        mouse(QEvent::MouseButtonRelease, button, to, releaseModifiers);
    }

    // The frame last shown: Mesa's software rasteriser keeps the back buffer as it was
    // swapped.
    QImage shownFrame()
    {
        m_view->makeCurrent();
        glReadBuffer(GL_BACK);
        return m_view->grabFrameBuffer(false);
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
    }

    void cleanup()
    {
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    void gesturesMoveTheCamera_data()
    {
        QTest::addColumn<bool>("orthographic");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("moveModifiers");
        QTest::addColumn<int>("releaseModifiers");
        QTest::addColumn<Point>("eye");
        QTest::addColumn<Point>("pointOfInterest");
        QTest::addColumn<double>("orthoHeight");

        const int left = Qt::LeftButton;
        const int right = Qt::RightButton;
        const int middle = Qt::MiddleButton;
        const int none = Qt::NoModifier;
        const int control = Qt::ControlModifier;
        const Point origin(0, 0, 0);
        const Point start(10, 0, 0);

        // Dragging by dy on the zoom graphic or with the right button zooms by 1.25 dy / H of
        // the eye-to-target vector: 100 pixels up move the eye 0.625 of the way.
        QTest::newRow("graphic drag up zooms in")
            << false << left << QPoint(10, 100) << QPoint(10, 0) << none << none
            << Point(3.75, 0, 0) << origin << 10.0;
        QTest::newRow("graphic drag down zooms out")
            << false << left << QPoint(10, 100) << QPoint(10, 180) << none << none
            << Point(15, 0, 0) << origin << 10.0;
        QTest::newRow("right drag zooms anywhere")
            << false << right << QPoint(250, 150) << QPoint(250, 50) << none << none
            << Point(3.75, 0, 0) << origin << 10.0;
        // Asked for 1.125 of the way, the eye stops 1 % short of the point of interest
        // instead of passing it and looking back.
        QTest::newRow("graphic drag far up stops short of the point of interest")
            << false << left << QPoint(10, 100) << QPoint(10, -80) << none << none
            << Point(0.1, 0, 0) << origin << 10.0;
        QTest::newRow("orthographic graphic drag up scales the height")
            << true << left << QPoint(10, 100) << QPoint(10, 0) << none << none << start << origin
            << 5.0 * 0.375;
        // 1 + 1.25 × (-0.9) is below zero; the height shrinks to a hundredth instead of
        // flipping or snapping back.
        QTest::newRow("orthographic graphic drag far up keeps a positive height")
            << true << left << QPoint(10, 100) << QPoint(10, -80) << none << none << start << origin
            << 0.05;
        QTest::newRow("right click changes nothing")
            << false << right << QPoint(250, 150) << QPoint(250, 150) << none << none << start
            << origin << 10.0;
        QTest::newRow("click on the background changes nothing")
            << false << left << QPoint(250, 30) << QPoint(250, 30) << none << none << start
            << origin << 10.0;
        // No scene near its centre: a quarter of the way toward the point on the plane of the
        // point of interest under (70, 100), which lies 3.3137 to the left.
        QTest::newRow("rectangle over the background zooms a quarter toward its centre")
            << false << left << QPoint(70, 100) << QPoint(90, 100) << none << none
            << Point(7.5, -0.828427125, 0) << Point(0, -0.828427125, 0) << 10.0;
        QTest::newRow("release with Control does nothing")
            << false << left << QPoint(150, 100) << QPoint(200, 140) << none << control << start
            << origin << 10.0;
        // The scene follows the cursor: a tenth of the width is 2 × 1.5 × 5 × 0.1 to the left.
        QTest::newRow("orthographic middle drag pans")
            << true << middle << QPoint(250, 30) << QPoint(280, 30) << none << none
            << Point(10, -1.5, 0) << Point(0, -1.5, 0) << 5.0;
        // Ending it with Control held keeps the pan.
        QTest::newRow("orthographic middle drag released with Control")
            << true << middle << QPoint(250, 30) << QPoint(280, 30) << none << control
            << Point(10, -1.5, 0) << Point(0, -1.5, 0) << 5.0;
        // Control turns the left drag into looking around, 10 radians per view width.
        QTest::newRow("Control left drag looks around")
            << false << left << QPoint(250, 30) << QPoint(280, 30) << control << control << start
            << Point(4.596976941, 8.414709848, 0) << 10.0;
    }

    void gesturesMoveTheCamera()
    {
        QFETCH(bool, orthographic);
        QFETCH(int, button);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, moveModifiers);
        QFETCH(int, releaseModifiers);
        QFETCH(Point, eye);
        QFETCH(Point, pointOfInterest);
        QFETCH(double, orthoHeight);
        QVERIFY(makeView(wall));
        xQGLCamera& camera = m_view->getCamera();
        if (orthographic) {
            camera.setProjection(1);
            camera.setOrthoHeight(5.0);
        }
        drag(Qt::MouseButton(button), from, to, Qt::KeyboardModifiers(moveModifiers),
            Qt::KeyboardModifiers(releaseModifiers));
        QVERIFY2(isNear(camera.getEye(), eye, 1e-6), describe(camera.getEye()).constData());
        QVERIFY2(isNear(camera.getPointOfInterest(), pointOfInterest, 1e-6),
            describe(camera.getPointOfInterest()).constData());
        QVERIFY(qAbs(camera.getOrthoHeight() - orthoHeight) < 1e-9);
        QVERIFY(!m_view->isFastPaint());
    }

    void clickOnTheSceneSetsThePointOfInterest()
    {
        QVERIFY(makeView(wall));
        const QPoint pixel(173, 94);
        bool hit = false;
        m_view->makeCurrent();
        const Point surface = m_view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
        QVERIFY(hit);
        QVERIFY(qAbs(surface.x) < 1e-3);
        // A move of 5 pixels still counts as a click.
        drag(Qt::LeftButton, QPoint(170, 90), pixel);
        const xQGLCamera& camera = m_view->getCamera();
        QVERIFY2(isNear(camera.getPointOfInterest(), surface, 1e-9),
            describe(camera.getPointOfInterest()).constData());
        QVERIFY(isNear(camera.getEye(), Point(10, 0, 0), 1e-9));
    }

    // The box round the point under the rectangle's centre has the half extents
    // distance × tan α × cos α in y and z and distance × tan α × sin α in x, α half the
    // vertical angle the rectangle subtends.
    void rectangleOnTheSceneFitsABoxRoundItsCentre()
    {
        QVERIFY(makeView(wall));
        const QPoint centre(170, 90);
        bool hit = false;
        m_view->makeCurrent();
        const Point target = m_view->getWorldPointAt(centre.x(), centre.y(), &hit);
        QVERIFY(hit);
        const xQGLCamera pressCamera(m_view->getCamera());

        // A drag of 60 × 40 pixels: 72 pixels along the view's diagonal of angle atan(2/3),
        // less 10, gives the corner offset (49, 29).
        drag(Qt::LeftButton, centre, centre + QPoint(60, 40));
        const xQGLCamera zoomed(m_view->getCamera());

        const double focal = 100.0 / std::tan(22.5 * M_PI / 180.0);
        const double alpha
            = (std::atan((100.0 - (90 - 29)) / focal) - std::atan((100.0 - (90 + 29)) / focal))
            / 2.0;
        const double t = std::tan(alpha) * (target - Point(10, 0, 0)).length();
        const double alongX = t * std::sin(alpha);
        const double across = t * std::cos(alpha);
        m_view->getCamera() = pressCamera;
        m_view->zoomBoundingBox(geometry3D::BoundingBox(target.x - alongX, target.x + alongX,
            target.y - across, target.y + across, target.z - across, target.z + across));
        const xQGLCamera& expected = m_view->getCamera();
        QVERIFY2(isNear(zoomed.getEye(), expected.getEye(), 1e-9),
            describe(zoomed.getEye()).constData());
        QVERIFY2(isNear(zoomed.getPointOfInterest(), target, 1e-9),
            describe(zoomed.getPointOfInterest()).constData());
        QVERIFY(zoomed.getEye().x < 10.0);
    }

    // A rectangle whose centre sees nothing zooms to the depth its samples see, on the ray
    // through its centre; when the sixteen samples miss too, the pixels of its centre lines.
    void rectangleBesideTheSceneZoomsToTheDepthItSees_data()
    {
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QPoint>("to");
        // The corner samples (e, -l), (e, 0) and (e, l) land on the strip at x 174 to 179.
        QTest::newRow("samples") << QPoint(137, 100) << QPoint(173, 148);
        // Half sizes (89, 56): samples at x offsets 0, ±10, ±45 and ±89 all miss the strip
        // 74 to 79 pixels to the right; the centre row crosses it.
        QTest::newRow("centre lines") << QPoint(100, 100) << QPoint(220, 100);
    }

    void rectangleBesideTheSceneZoomsToTheDepthItSees()
    {
        QFETCH(QPoint, centre);
        QFETCH(QPoint, to);
        QVERIFY(makeView(strip));
        bool hit = true;
        m_view->makeCurrent();
        m_view->getWorldPointAt(centre.x(), centre.y(), &hit);
        QVERIFY(!hit);
        xqtgl::xQGLWidget_ZoomHandler* zoom
            = qobject_cast<xqtgl::xQGLWidget_ZoomHandler*>(m_view->currentHandler());
        QVERIFY(zoom);
        const Point ray = zoom->pixelRayDirection(centre);

        drag(Qt::LeftButton, centre, to);
        // The box is centred on the target, which lies on the central ray near the wall.
        const Point target = m_view->getCamera().getPointOfInterest();
        QVERIFY2(distanceToLine(target, Point(10, 0, 0), ray) < 1e-9, describe(target).constData());
        QVERIFY2(qAbs(target.x) < 0.5, describe(target).constData());
    }

    void dragShowsTheRectangleOverTheFrozenFrame()
    {
        QVERIFY(makeView(wall));
        const QPoint centre(170, 90);
        const QImage before = shownFrame();
        const xQGLCamera pressCamera(m_view->getCamera());
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, centre);
        mouse(QEvent::MouseMove, Qt::LeftButton, centre + QPoint(60, 40));
        const QImage during = shownFrame();
        QVERIFY(m_view->getCamera() == pressCamera);
        // The glow lights the rectangle's centre; outside it the frozen frame shows.
        QVERIFY(during.pixel(centre) != before.pixel(centre));
        QVERIFY(during.pixel(centre) != during.pixel(5, 5));
        // A pixel of the wall beyond the rectangle and the glow keeps its colour.
        const QPoint outside(105, 140);
        QCOMPARE(QColor(during.pixel(outside)), QColor(before.pixel(outside)));
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, centre + QPoint(60, 40));
        QVERIFY(m_view->getCamera() != pressCamera);
    }

    void lookingAroundIsNoClickWhenControlGoesFirst()
    {
        // A wall wide enough to be under the cursor after the turn.
        QVERIFY(makeView({{-20, 20, -20, 20}}));
        const double turn = 10.0 * 10.0 / viewWidth;
        const Point turned(10.0 - 10.0 * std::cos(turn), 10.0 * std::sin(turn), 0.0);
        drag(Qt::LeftButton, QPoint(150, 100), QPoint(160, 100), Qt::ControlModifier);
        const xQGLCamera& camera = m_view->getCamera();
        QVERIFY2(
            isNear(camera.getEye(), Point(10, 0, 0), 1e-6), describe(camera.getEye()).constData());
        QVERIFY2(isNear(camera.getPointOfInterest(), turned, 1e-6),
            describe(camera.getPointOfInterest()).constData());
    }

    void rectangleCancelledWithControlLeavesTheScene()
    {
        QVERIFY(makeView(wall));
        const QPoint centre(170, 90);
        const QImage before = shownFrame();
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, centre);
        mouse(QEvent::MouseMove, Qt::LeftButton, centre + QPoint(60, 40));
        QVERIFY(shownFrame().pixel(centre) != before.pixel(centre));
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, centre + QPoint(60, 40),
            Qt::ControlModifier);
        // Neither the rectangle nor its glow stays over the scene.
        QCOMPARE(QColor(shownFrame().pixel(centre)), QColor(before.pixel(centre)));
    }

    void wheelZoomsTowardTheCursor()
    {
        QVERIFY(makeView(wall));
        const QPoint centre(150, 100);
        QCursor::setPos(m_view->mapToGlobal(centre));
        QWheelEvent event(QPointF(centre), QPointF(m_view->mapToGlobal(centre)), QPoint(),
            QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view.get(), &event);
        QVERIFY(isNear(m_view->getCamera().getEye(), Point(7.5, 0, 0), 1e-9));
        QVERIFY(isNear(m_view->getCamera().getPointOfInterest(), Point(0, 0, 0), 1e-9));
    }

    void theModeShowsItsGraphicWhileInstalled()
    {
        QVERIFY(makeView(wall));
        xqtgl::xQGLWidgetHandler* zoom = m_view->currentHandler();
        QCOMPARE(m_view->navigationMode(), QStringLiteral("zoom"));
        QCOMPARE(m_view->getPostPainterList().size(), 1);
        m_view->set_mode_zoom();
        QCOMPARE(m_view->currentHandler(), zoom);
        QCOMPARE(m_view->getPostPainterList().size(), 1);
        m_view->set_mode_orbit();
        QCOMPARE(m_view->navigationMode(), QStringLiteral("orbit"));
        QVERIFY(m_view->getPostPainterList().isEmpty());
    }

    void theGraphicAreaMatchesTheImage_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("on");
        QTest::newRow("middle of the left edge") << QPoint(0, 100) << true;
        QTest::newRow("last column") << QPoint(63, 100) << true;
        QTest::newRow("right of it") << QPoint(64, 100) << false;
        QTest::newRow("top row") << QPoint(10, 37) << true;
        QTest::newRow("above it") << QPoint(10, 36) << false;
        QTest::newRow("bottom row") << QPoint(10, 163) << true;
        QTest::newRow("below it") << QPoint(10, 164) << false;
    }

    void theGraphicAreaMatchesTheImage()
    {
        QFETCH(QPoint, pixel);
        QFETCH(bool, on);
        QCOMPARE(xqtgl::ZoomPostPainter::isOnGraphic(pixel, viewHeight), on);
    }
};

VELMAR_TEST(TestZoomHandler)

#include "tst_zoomhandler.moc"
