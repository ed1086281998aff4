#include "camerastate.h"
#include "stubscenegraph.h"
#include "viewtestsupport.h"

#include <xqtgl/cameradrag.h>
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_measurehandler.h>
#include <xqtgl/xqglwidgetoverlayhandler.h>
#include <xqtglData/rendermaterials.h>

#include <geometry/line.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using geometry3D::Point;
using xqtgl::xQGLCamera;
using xqtgl::xQGLWidget;

namespace {

using Path = QList<QPoint>;
using ViewChange = std::function<void(xqtgl::xQGLWidget*)>;

// One square of side 3 in the plane x = 0, facing the eye on the x axis.
class SquareScene : public StubSceneGraph
{
public:
    SquareScene()
        : m_mesh(xFacingSquare(0.0, 1.5f,
            xqtgl::RenderMaterials::instance().createFlatMaterial({0.8f, 0.2f, 0.2f, 1.0f})))
    {
    }

    void draw(xqtgl::RenderCommands& commands) override
    {
        xqtgl::RenderBackend::instance()->addMesh(commands, m_mesh);
    }
    geometry3D::BoundingBox getBoundingBox() const override
    {
        return geometry3D::BoundingBox(0, 0, -1.5, 1.5, -1.5, 1.5);
    }

private:
    quint32 m_mesh;
};

// The smallest overlay mode.
class OverlayMode : public xqtgl::xQGLWidgetOverlayHandler
{
public:
    using xQGLWidgetOverlayHandler::xQGLWidgetOverlayHandler;
    QString modeName() const override { return QStringLiteral("overlay"); }
    QCursor getCursor() const override { return QCursor(Qt::ArrowCursor); }
};

// A measuring tool as tools derive it: it follows the cursor on every move and keeps the
// lines measured by drags.
class MeasureTool : public xqtgl::xQGLWidget_MeasureHandler
{
public:
    using xQGLWidget_MeasureHandler::xQGLWidget_MeasureHandler;

    QList<geometry3D::Line> lines;
    int pressedButton() const { return m_pressedButton; }
    const Point& startPoint() const { return m_startPoint; }

    bool wantsMouseTracking() const override { return true; }
    bool hasMeasureItems() override { return !lines.isEmpty(); }
    void storeMeasureItems(xqtgl::xQGLView*) override { }

    void mouse_moved(QMouseEvent* event) override
    {
        m_lastPointerPos = xqtgl::cursorPositionIn(widget());
        xQGLWidget_MeasureHandler::mouse_moved(event);
    }
    void mouse_released(QMouseEvent* event) override
    {
        if (m_pressedButton == Qt::LeftButton && m_moved && m_startHit)
            lines.append(geometry3D::Line(m_startPoint, m_currentPoint));
        xQGLWidget_MeasureHandler::mouse_released(event);
    }
};

// Emits a view change from within every frame it is drawn in.
class ChangeDuringFrame : public xqtgl::IPainter
{
public:
    void paint(xQGLWidget* widget, QPainter*) override { emit widget->selectionFinished(); }
};

constexpr int viewSize = 200;
constexpr int perspective = 0;
constexpr int orthographic = 1;
const Rgb blue {0, 0, 255};

} // namespace

// Frames are counted by the eye position the view announces at the start of each.
Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(ViewChange)

class TestMeasureHandler : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<SquareScene> m_scene;
    std::unique_ptr<xQGLWidget> m_view;
    // On the square, and beside it.
    const QPoint m_centre {viewSize / 2, viewSize / 2};
    QPoint m_onSquare;
    QPoint m_empty {8, 8};

    static xQGLCamera startCamera(int projection)
    {
        xQGLCamera camera;
        camera.setAspectRatio(1.0);
        camera.setEye(Point(10, 0, 0));
        camera.setPointOfInterest(Point(0, 0, 0));
        camera.setProjection(projection);
        camera.setOrthoHeight(3.0);
        return camera;
    }

    static CameraState expected(int projection, const std::function<void(xQGLCamera&)>& move)
    {
        xQGLCamera camera = startCamera(projection);
        move(camera);
        return stateOf(camera);
    }

    void prepare(int projection)
    {
        m_view->getCamera() = startCamera(projection);
        m_view->repaint();
    }

    MeasureTool* installTool()
    {
        auto* tool = new MeasureTool(m_view.get());
        m_view->setWidgetHandler(tool);
        return tool;
    }

    void moveCursor(const QPoint& p) { QCursor::setPos(m_view->mapToGlobal(p)); }

    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& p)
    {
        moveCursor(p);
        QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(m_view->mapToGlobal(p)),
            Qt::NoButton, buttons, modifiers);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }

    void press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& p)
    {
        moveCursor(p);
        QTest::mousePress(m_view.get(), button, modifiers, p);
    }

    void release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& p)
    {
        moveCursor(p);
        QTest::mouseRelease(m_view.get(), button, modifiers, p);
    }

    // The cursor comes to the first point, presses there, moves along the others and releases
    // at the last.
    void gesture(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const Path& path)
    {
        mouseMove(Qt::NoButton, Qt::NoModifier, path.first());
        press(button, modifiers, path.first());
        for (int i = 1; i < path.size(); ++i)
            mouseMove(button, modifiers, path.at(i));
        release(button, modifiers, path.last());
    }

    // What the view shows: Mesa's software rasteriser keeps the back buffer as it was swapped.
    Rgb shown(const QPoint& p)
    {
        const QColor c = m_view->grabFrameBuffer(false).pixelColor(p);
        return {c.red(), c.green(), c.blue()};
    }

    // Whether the end mark of a drag measurement, a blue square of side 6, is shown around p.
    bool showsEndMark(const QPoint& p)
    {
        return isNear(shown(p + QPoint(-3, 0)), blue, 40)
            && isNear(shown(p + QPoint(0, -3)), blue, 40);
    }

private slots:
    void initTestCase()
    {
        testSupport::resetSingletons();
        qRegisterMetaType<geometry3D::Point>();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<SquareScene>();
        m_view = showTestView(viewSize, Point(10, 0, 0), m_scene.get());
        QVERIFY(m_view);
        m_view->getOptions().setBgColor(basic::Color3(0.2f, 0.4f, 0.6f));
        prepare(perspective);
        const QRect square = QRect(
            m_view->worldToScreen(Point(0, -1.5, 1.5)), m_view->worldToScreen(Point(0, 1.5, -1.5)))
                                 .normalized();
        QVERIFY(square.contains(m_centre) && !square.contains(m_empty));
        QVERIFY(square.width() > 60);
        m_onSquare = square.center() + QPoint(square.width() / 4, square.height() / 4);
    }

    void cleanupTestCase()
    {
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    void init()
    {
        prepare(perspective);
        m_view->getPostPainterList().clear();
    }

    void cleanup() { m_view->set_mode_orbit(); }

    // The backdrop: made once per view state.

    void backdropIsMadeOncePerViewState_data()
    {
        QTest::addColumn<ViewChange>("change");
        QTest::addColumn<bool>("drawnAgain");
        QTest::newRow("nothing") << ViewChange([](xQGLWidget*) {}) << false;
        QTest::newRow("camera") << ViewChange([](xQGLWidget* view) {
            view->getCamera().moveSideways(0.5);
        }) << true;
        QTest::newRow("options") << ViewChange([](xQGLWidget* view) {
            view->getOptions().setDrawBoundingBox(!view->getOptions().drawBoundingBox());
        }) << true;
        QTest::newRow("selection")
            << ViewChange([](xQGLWidget* view) { emit view->selectionFinished(); }) << true;
        QTest::newRow("visibility")
            << ViewChange([](xQGLWidget* view) { emit view->visibilityChangeFinished(); }) << true;
        QTest::newRow("scene box") << ViewChange([](xQGLWidget* view) {
            emit view->boundingBoxChanged(geometry3D::BoundingBox(0, 1, 0, 1, 0, 1));
        }) << true;
    }

    void backdropIsMadeOncePerViewState()
    {
        QFETCH(ViewChange, change);
        QFETCH(bool, drawnAgain);
        auto* mode = new OverlayMode(m_view.get());
        m_view->setWidgetHandler(mode);
        QSignalSpy frames(m_view.get(), &xQGLWidget::eyePositionChanged);
        QVERIFY(!mode->getBackdrop().isNull());
        QCOMPARE(frames.count(), 1);
        change(m_view.get());
        frames.clear();
        QCOMPARE(mode->getBackdrop().size(), m_view->size());
        QCOMPARE(frames.count(), drawnAgain ? 1 : 0);
        mode->clearBackdrop();
        mode->getBackdrop();
        QCOMPARE(frames.count(), drawnAgain ? 2 : 1);
    }

    // A larger view of the same shape leaves the camera as it is; the frozen frame of the
    // smaller view must still go.
    void backdropFollowsTheViewSize()
    {
        auto* mode = new OverlayMode(m_view.get());
        m_view->setWidgetHandler(mode);
        const QSize before = m_view->size();
        QCOMPARE(mode->getBackdrop().size(), before);
        const QSize larger = before * 3 / 2;
        m_view->resize(larger);
        QTRY_COMPARE(m_view->size(), larger);
        const QSize frozen = mode->getBackdrop().size();
        m_view->resize(before);
        QTRY_COMPARE(m_view->size(), before);
        QCOMPARE(frozen, larger);
    }

    void backdropShowsTheSceneAsDrawnNow()
    {
        auto* mode = new OverlayMode(m_view.get());
        m_view->setWidgetHandler(mode);
        const QImage before = mode->getBackdrop().toImage();
        QCOMPARE(before.pixelColor(m_empty), QColor::fromRgbF(0.2, 0.4, 0.6).toRgb());
        QVERIFY(before.pixelColor(m_centre) != before.pixelColor(m_empty));
        m_view->getOptions().setBgColor(basic::Color3(0.6f, 0.2f, 0.0f));
        const QImage after = mode->getBackdrop().toImage();
        m_view->getOptions().setBgColor(basic::Color3(0.2f, 0.4f, 0.6f));
        QCOMPARE(after.pixelColor(m_empty), QColor::fromRgbF(0.6, 0.2, 0.0).toRgb());
        QCOMPARE(after.pixelColor(m_centre), before.pixelColor(m_centre));
    }

    void changesAnnouncedWhileTheBackdropIsMadeKeepIt()
    {
        ChangeDuringFrame announcer;
        m_view->addPostPainter(&announcer);
        auto* mode = new OverlayMode(m_view.get());
        m_view->setWidgetHandler(mode);
        QSignalSpy frames(m_view.get(), &xQGLWidget::eyePositionChanged);
        mode->getBackdrop();
        mode->getBackdrop();
        m_view->removePostPainter(&announcer);
        QCOMPARE(frames.count(), 1);
    }

    void noBackdropWhilePaintingIsSuppressed()
    {
        auto* mode = new OverlayMode(m_view.get());
        m_view->setWidgetHandler(mode);
        m_view->setPaintingSuppressed(true);
        const QPixmap suppressed = mode->getBackdrop();
        m_view->setPaintingSuppressed(false);
        QVERIFY(suppressed.isNull());
        QVERIFY(!mode->getBackdrop().isNull());
    }

    void paintBackdropShowsTheFrozenFrame()
    {
        auto* mode = new OverlayMode(m_view.get());
        m_view->setWidgetHandler(mode);
        const QImage frozen = mode->getBackdrop().toImage();
        // Drawn from the frozen image, not from the scene as it is now.
        m_view->getOptions().blockSignals(true);
        m_view->getOptions().setBgColor(basic::Color3(0.0f, 1.0f, 0.0f));
        m_view->getOptions().blockSignals(false);
        mode->paintBackdrop();
        m_view->getOptions().setBgColor(basic::Color3(0.2f, 0.4f, 0.6f));
        const QColor empty = frozen.pixelColor(m_empty);
        QVERIFY(isNear(shown(m_empty), {empty.red(), empty.green(), empty.blue()}));
    }

    // The measure handler.

    void modeNameAndCursor()
    {
        MeasureTool* tool = installTool();
        QCOMPARE(m_view->navigationMode(), QStringLiteral("measure"));
        QCOMPARE(m_view->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(tool->pressedButton(), -1);
    }

    void dragBetweenSurfacePointsShowsTheDistanceOverTheStillFrame()
    {
        MeasureTool* tool = installTool();
        const QPoint end = m_onSquare - QPoint(40, 40);
        mouseMove(Qt::NoButton, Qt::NoModifier, m_onSquare);
        press(Qt::LeftButton, Qt::NoModifier, m_onSquare);
        QCOMPARE(m_view->cursor().shape(), Qt::UpArrowCursor);
        QSignalSpy frames(m_view.get(), &xQGLWidget::eyePositionChanged);
        mouseMove(Qt::LeftButton, Qt::NoModifier, m_onSquare - QPoint(20, 20));
        mouseMove(Qt::LeftButton, Qt::NoModifier, end);
        // The scene is drawn once, for the still frame; the moves paint over copies of it.
        QCOMPARE(frames.count(), 1);
        QVERIFY(showsEndMark(end));
        QVERIFY(showsEndMark(m_onSquare));
        // The segment in black between the marks, a quarter of the way along it.
        QVERIFY(showsNear(*m_view, m_onSquare - QPoint(10, 10), {0, 0, 0}, 40));
        release(Qt::LeftButton, Qt::NoModifier, end);
        // The release draws the scene again in place of the measurement.
        QCOMPARE(frames.count(), 2);
        QVERIFY(!showsEndMark(end));
        QCOMPARE(m_view->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(tool->pressedButton(), -1);
        QCOMPARE(tool->lines.size(), 1);
        const geometry3D::Line& line = tool->lines.first();
        QVERIFY2(std::abs(line.p1.x) < 1e-3 && std::abs(line.p2.x) < 1e-3,
            describe(line.p1).constData());
        // Seen from +x the view's right is +y: the drag went up and to the left.
        QVERIFY(line.p2.z > line.p1.z + 0.3);
        QVERIFY(line.p2.y < line.p1.y - 0.3);
    }

    void dragsThatMeasureNothing_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<bool>("hoverFirst");
        QTest::newRow("starts over empty space") << Path {m_empty, m_onSquare} << true;
        QTest::newRow("ends over empty space") << Path {m_onSquare, m_empty} << true;
        // Pressed away from where the cursor was last seen: no drag measurement starts.
        QTest::newRow("press without a preceding move") << Path {m_onSquare, m_centre} << false;
    }

    void dragsThatMeasureNothing()
    {
        QFETCH(Path, path);
        QFETCH(bool, hoverFirst);
        installTool();
        if (hoverFirst)
            mouseMove(Qt::NoButton, Qt::NoModifier, path.first());
        press(Qt::LeftButton, Qt::NoModifier, path.first());
        QSignalSpy frames(m_view.get(), &xQGLWidget::eyePositionChanged);
        mouseMove(Qt::LeftButton, Qt::NoModifier, path.last());
        QCOMPARE(frames.count(), 0);
        QVERIFY(!showsEndMark(path.last()));
        release(Qt::LeftButton, Qt::NoModifier, path.last());
        // A drag that was armed still draws the scene again at its release.
        QCOMPARE(frames.count(), hoverFirst ? 1 : 0);
    }

    void rightClickCentresOrbitingOnTheSurface_data()
    {
        QTest::addColumn<bool>("onSurface");
        QTest::newRow("surface") << true;
        QTest::newRow("empty space") << false;
    }

    void rightClickCentresOrbitingOnTheSurface()
    {
        QFETCH(bool, onSurface);
        installTool();
        const QPoint at = onSurface ? m_onSquare : m_empty;
        bool hit = false;
        const Point surface = m_view->getWorldPointAt(at.x(), at.y(), &hit);
        QCOMPARE(hit, onSurface);
        const CameraState before = stateOf(m_view->getCamera());
        gesture(Qt::RightButton, Qt::NoModifier, {at});
        const Point poi = m_view->getCamera().getPointOfInterest();
        if (onSurface)
            QVERIFY2(isNear(poi, surface, 1e-6), describe(poi).constData());
        else
            QVERIFY(sameState(stateOf(m_view->getCamera()), before, 1e-12));
    }

    void middleDragNavigates_data()
    {
        QTest::addColumn<int>("projection");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Path>("path");
        QTest::addColumn<CameraState>("after");
        prepare(perspective);
        const Path right {m_onSquare, m_onSquare + QPoint(20, 0), m_onSquare + QPoint(50, 20)};
        const double fx = 50.0 / viewSize;
        const double fy = 20.0 / viewSize;
        // The point grabbed on the square gives the reference distance of the pan.
        const double distance
            = (m_view->getWorldPointAt(m_onSquare.x(), m_onSquare.y(), nullptr) - Point(10, 0, 0))
                  .length();
        QTest::newRow("pan") << perspective << Qt::KeyboardModifiers() << right
                             << expected(perspective, [&](xQGLCamera& c) {
                                    xqtgl::panCamera(c, fx, fy, distance, false);
                                });
        QTest::newRow("orbit with only Shift")
            << perspective << Qt::KeyboardModifiers(Qt::ShiftModifier) << right
            << expected(perspective, [&](xQGLCamera& c) { xqtgl::orbitCamera(c, fx, fy); });
        QTest::newRow("pan with Shift and Control")
            << perspective << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
            << right << expected(perspective, [&](xQGLCamera& c) {
                   xqtgl::panCamera(c, fx, fy, distance, false);
               });
        QTest::newRow("orthographic pan by the view height")
            << orthographic << Qt::KeyboardModifiers() << right
            << expected(orthographic, [&](xQGLCamera& c) {
                   c.moveSideways(-2.0 * 3.0 * fx);
                   c.moveAlongCameraUp(2.0 * 3.0 * fy);
               });
        QTest::newRow("back to the press")
            << perspective << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << Path {m_onSquare, m_onSquare + QPoint(30, 30), m_onSquare}
            << expected(perspective, [](xQGLCamera&) {});
    }

    void middleDragNavigates()
    {
        QFETCH(int, projection);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Path, path);
        QFETCH(CameraState, after);
        prepare(projection);
        installTool();
        gesture(Qt::MiddleButton, modifiers, path);
        const CameraState state = stateOf(m_view->getCamera());
        QVERIFY2(sameState(state, after, 1e-6),
            (describeState(state) + " instead of " + describeState(after)).constData());
    }

    void panOverEmptySpaceLookingLevelTakesTheFarPoint()
    {
        // The line of sight runs parallel to the ground and never meets it.
        xQGLCamera level = startCamera(perspective);
        level.setEye(Point(10, 0, 1));
        level.setPointOfInterest(Point(0, 0, 1));
        m_view->getCamera() = level;
        m_view->repaint();
        installTool();
        bool hit = true;
        const Point far = m_view->getWorldPointAt(m_empty.x(), m_empty.y(), &hit);
        QVERIFY(!hit);
        const double distance = (far - level.getEye()).length();
        QVERIFY(distance > 20.0);
        gesture(Qt::MiddleButton, Qt::NoModifier, {m_empty, m_empty + QPoint(10, 0)});
        xqtgl::panCamera(level, 10.0 / viewSize, 0.0, distance, false);
        QVERIFY2(sameState(stateOf(m_view->getCamera()), stateOf(level), 1e-3),
            (describeState(stateOf(m_view->getCamera())) + " instead of "
                + describeState(stateOf(level)))
                .constData());
    }

    void cursorFollowsTheButtonsAndShift()
    {
        installTool();
        press(Qt::MiddleButton, Qt::NoModifier, m_onSquare);
        QCOMPARE(m_view->cursor().shape(), Qt::SizeAllCursor);
        QTest::keyPress(m_view.get(), Qt::Key_Shift);
        QCOMPARE(m_view->cursor().shape(), xqtgl::orbitCursor().shape());
        QTest::keyRelease(m_view.get(), Qt::Key_Shift);
        QCOMPARE(m_view->cursor().shape(), Qt::SizeAllCursor);
        release(Qt::MiddleButton, Qt::NoModifier, m_onSquare);
        QCOMPARE(m_view->cursor().shape(), Qt::CrossCursor);
        // Shift outside a middle drag changes nothing.
        QTest::keyPress(m_view.get(), Qt::Key_Shift);
        QCOMPARE(m_view->cursor().shape(), Qt::CrossCursor);
        QTest::keyRelease(m_view.get(), Qt::Key_Shift);
    }

    void wheelZoomsAnOrthographicView()
    {
        prepare(orthographic);
        installTool();
        moveCursor(m_centre);
        QWheelEvent event(QPointF(m_centre), QPointF(m_view->mapToGlobal(m_centre)), QPoint(),
            QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view.get(), &event);
        QCOMPARE(m_view->getCamera().getOrthoHeight(), 3.0 / 1.2);
    }
};

VELMAR_TEST(TestMeasureHandler)

#include "tst_measurehandler.moc"
