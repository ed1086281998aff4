/*
 * Puts views on the screen and checks the frames they draw, the signals they send and the input
 * they pass on; one test covers the centring of plain widgets. A test typically takes a view from
 * makeView, changes its options, camera or scene, repaints, and then reads pixels back or looks at
 * the counters of small test classes for painters, scene and navigation mode. Views of one test
 * share the backend and the scene made in init, and must be gone before cleanup destroys these
 * two. Listed painters belong to their view, whereas post painters and the scene stay with the
 * test.
 */
#include "stubscenegraph.h"
#include "viewtestsupport.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandler.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>
#include <xqtglData/xqgllight.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QApplication>
#include <QDesktopWidget>
#include <QtTest>

#include <memory>

using xqtgl::RenderCommands;
using xqtgl::xQGLWidget;

namespace {

// A scene of one square of side 2 in the plane x = 1, facing +x, drawn with a material the
// test chooses; the callback lists fire when the test says so.
class SquareScene : public StubSceneGraph
{
public:
    SquareScene()
        : m_mesh(xFacingSquare(1.0, 1.0f, 0))
    {
    }

    void setMaterial(int material)
    {
        xqtgl::RenderObjects::instance().setCurrentMaterial(m_mesh, material);
    }
    void fire(CallbackList list) { fireCallbacks(list); }
    // The centre and half extents are fixed and do not follow `box`. A test that sets `box` and
    // sees it arrive in the view's signal thus knows that the view asked the scene for its box and
    // did not use these arguments.
    void fireBox() { fireBoundingBoxCallbacks(m_centre, m_halfExtents); }

    geometry3D::BoundingBox box;
    int draws = 0;

    void draw(RenderCommands& commands) override
    {
        ++draws;
        xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
        // The mesh is recorded between setting and resetting the clip commands, so that the view's
        // clip planes act on the square and not on whatever is recorded after the scene.
        backend->setClipCommands(commands);
        backend->addMesh(commands, m_mesh);
        backend->resetClipCommands(commands);
    }
    geometry3D::BoundingBox getBoundingBox() const override { return box; }
    geometry3D::BoundingBox getVisibleBoundingBox(qint32) const override { return box; }

private:
    quint32 m_mesh = 0;
    float m_centre[3] = {0, 0, 0};
    float m_halfExtents[3] = {1, 1, 1};
};

// Counts its passes and draws a triangle batch of its own colour over the whole view: in
// front of the scene, made of `triangles` triangles of which all but the first two have no
// area, so that a frame fills as much of the shared immediate arrays as the test wants.
class CoverPainter : public xqtgl::xQGLPainter
{
public:
    CoverPainter(const basic::Color4& colour, int triangles)
        : m_colour(colour)
        , m_triangles(triangles)
    {
    }

    void paintGL(RenderCommands* commands, xqtgl::xQGLWidgetOptions*) override
    {
        ++normalPasses;
        // With zero triangles the painter is a pure counter and leaves the scene visible.
        if (m_triangles > 0)
            cover(*commands);
    }
    // Draws nothing on purpose: a fast frame lacks the cover that a normal frame has, so the two
    // can be told apart by their pixels as well as by the counters.
    void paintGLFast(RenderCommands*, xqtgl::xQGLWidgetOptions*) override { ++fastPasses; }

    int normalPasses = 0;
    int fastPasses = 0;

private:
    void cover(RenderCommands& commands)
    {
        // Clip coordinates through the inverse of the frame's matrices: the near plane.
        xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
        // Multiplies (x, y, -0.99, 1) by the column-major inverse matrix and divides by the
        // resulting w, which gives the world point behind a clip position. With x and y at -1 and
        // 1 the four corners enclose the whole view whatever the camera is, and z just above -1
        // keeps them barely inside the near plane.
        const auto world = [&](float x, float y) {
            const xqtgl::Matrix4& m = commands.inverseViewProjection;
            const float z = -0.99f;
            float p[4];
            for (int r = 0; r < 4; ++r)
                p[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
            return xqtgl::Vec3f {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
        };
        backend->beginTriangles(commands, m_colour);
        const xqtgl::Vec3f corners[] = {world(-1, -1), world(1, -1), world(1, 1), world(-1, 1)};
        const int cover[2][3] = {{0, 1, 2}, {0, 2, 3}};
        // From the third triangle on, the three vertices are all corner 0, which adds vertices but
        // no pixels: 40000 triangles send 120000 vertices and look like two. The test on t also
        // keeps the index into the two-row table in range.
        for (int t = 0; t < m_triangles; ++t) {
            for (int k = 0; k < 3; ++k)
                backend->addVertex(commands, corners[t < 2 ? cover[t][k] : 0], {0, 0}, {0, 0, 1});
        }
        backend->endBatch(commands);
    }

    basic::Color4 m_colour;
    int m_triangles;
};

// Fills a rectangle of the view with blue through the QPainter of the frame.
class BluePostPainter : public xqtgl::IPainter
{
public:
    void paint(xQGLWidget*, QPainter* painter) override
    {
        painter->fillRect(QRect(0, 0, 20, 20), Qt::blue);
    }
};

// Records the operations that the view's input reached.
class RecordingHandler : public xqtgl::xQGLWidgetHandler
{
public:
    explicit RecordingHandler(xQGLWidget* widget)
        : xQGLWidgetHandler(widget)
    {
    }

    QString modeName() const override { return QStringLiteral("recording"); }
    QCursor getCursor() const override { return QCursor(Qt::CrossCursor); }
    bool wantsMouseTracking() const override { return true; }
    // The argument is written into the entry, so a tick of 0.5 seconds is recorded as "tick 0.5"
    // and the comparison covers the value passed on too.
    void updateTick(double seconds) override { calls << QStringLiteral("tick %1").arg(seconds); }
    void mouse_pressed(QMouseEvent*) override { calls << QStringLiteral("press"); }
    void mouse_released(QMouseEvent*) override { calls << QStringLiteral("release"); }
    void mouse_moved(QMouseEvent*) override { calls << QStringLiteral("move"); }
    void mouse_dblclicked(QMouseEvent*) override { calls << QStringLiteral("double"); }
    void wheel_event(QWheelEvent*) override { calls << QStringLiteral("wheel"); }
    void onKeyPressed(QKeyEvent*) override { calls << QStringLiteral("key"); }
    void onKeyReleased(QKeyEvent*) override { calls << QStringLiteral("key up"); }

    // One entry per call in the order of arrival, so a test can compare the whole sequence and not
    // just totals.
    QStringList calls;
};

} // namespace

// Views on a visible window of the X server, looking from (10, 0, 0) at the origin, so that
// the scene's square covers the middle of the view and not its corners.
class TestXQGLWidget : public QObject
{
    Q_OBJECT

private:
    // Gives a top-level view that the caller owns, or null if the window is not exposed in time,
    // which is why callers check the pointer first. Grid, origin and multisampling are off so that
    // a pixel is either pure green background or something the test itself put there.
    std::unique_ptr<xQGLWidget> makeView(int size)
    {
        auto view = std::make_unique<xQGLWidget>();
        view->resize(size, size);
        view->getOptions().setDrawGrid(false);
        view->getOptions().setDrawOrigin(false);
        view->getOptions().setMultisampling(false);
        view->getOptions().setBgColor(basic::Color3(0.0f, 1.0f, 0.0f));
        view->getCamera().setEye(geometry3D::Point(10, 0, 0));
        view->getCamera().setPointOfInterest(geometry3D::Point(0, 0, 0));
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        view->setSceneGraph(m_scene.get());
        return view;
    }

    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    // Views hold a plain pointer to this scene and do not own it; several views of one test can
    // show it at once.
    std::unique_ptr<SquareScene> m_scene;
    int m_red = 0;

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<SquareScene>();
        m_red = xqtgl::RenderMaterials::instance().createFlatMaterial({1.0f, 0.0f, 0.0f, 1.0f});
        m_scene->setMaterial(m_red);
    }

    void cleanup()
    {
        m_scene.reset();
        m_backend.reset();
    }

    void frameShowsTheSceneWithItsLightsAndClipPlanes_data()
    {
        QTest::addColumn<bool>("lit");
        QTest::addColumn<int>("light");
        QTest::addColumn<bool>("clipped");
        QTest::addColumn<Rgb>("middle");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("flat colour") << false << -1 << false << Rgb {255, 0, 0} << 2;
        QTest::newRow("clip plane above the square") << false << -1 << true << Rgb {0, 255, 0} << 2;
        // The row's index 0 is light 1. A tolerance of 60 around 176 accepts 116 to 236, and the
        // next row's 20 around 51 accepts 31 to 71. The ranges do not meet, so a lit square cannot
        // pass for an unlit one or the other way round.
        QTest::newRow("lit by light 1") << true << 0 << false << Rgb {176, 0, 0} << 60;
        QTest::newRow("light 7 is not passed") << true << 6 << false << Rgb {51, 0, 0} << 20;
    }

    void frameShowsTheSceneWithItsLightsAndClipPlanes()
    {
        QFETCH(bool, lit);
        QFETCH(int, light);
        QFETCH(bool, clipped);
        QFETCH(Rgb, middle);
        QFETCH(int, tolerance);
        if (lit) {
            const basic::Color4 red(1.0f, 0.0f, 0.0f, 1.0f);
            const basic::Color4 black(0.0f, 0.0f, 0.0f, 1.0f);
            m_scene->setMaterial(
                xqtgl::RenderMaterials::instance().createLitMaterial(red, red, black, 0.0f, 0));
        }
        std::unique_ptr<xQGLWidget> view = makeView(128);
        QVERIFY(view);
        xqtgl::xQGLWidgetOptions& options = view->getOptions();
        // Exactly one light is left on, or none where the row holds -1, since no index equals
        // that. The lamp at x = 100 stands behind the eye and shines on the side of the square
        // that faces +x. Black ambient light keeps the lamp from adding anything that does not
        // depend on direction.
        for (int i = 0; i < xqtgl::xQGLWidgetOptions::LightCount; ++i) {
            xqtgl::xQGLLight changed(*options.light(i));
            changed.setEnabled(i == light);
            changed.setPosition(geometry3D::Point(100, 0, 0));
            changed.setAmbient(Qt::black);
            options.setLight(i, changed);
        }
        if (clipped) {
            // The square spans z from -1 to 1, wholly on the side of z = 5 that is cut away, so
            // the background shows in the middle of the view. Setting the plane does not switch it
            // on; that is a separate call with the same index.
            options.setClipPlane(geometry3D::Plane(geometry3D::Point(0, 0, 1), 5.0), 2);
            options.setClipPlaneActive(true, 2);
        }
        view->repaint();
        const Rgb centre = viewPixel(*view, 64, 64);
        QVERIFY2(isNear(centre, middle, tolerance), describe(centre).constData());
        // The square does not reach the corner, so green here shows that the frame was cleared and
        // that the square did not spill over the view.
        const Rgb corner = viewPixel(*view, 3, 3);
        QVERIFY2(isNear(corner, {0, 255, 0}), describe(corner).constData());
    }

    void tickRepaintsOnlyWhatIsPending()
    {
        std::unique_ptr<xQGLWidget> view = makeView(64);
        QVERIFY(view);
        auto* counter = new CoverPainter(basic::Color4(0.0f, 0.0f, 1.0f, 1.0f), 0);
        view->addPainter(counter);
        // Paint events left over from showing the window are handled now, so that they do not
        // arrive later and upset the counts measured from `before`.
        QCoreApplication::processEvents();
        const int before = counter->normalPasses;

        // Nothing has changed since the last frame, so the tick must not draw. From here on the
        // expected totals over `before` are 0, 1 after the two changes, still 1 after an idle tick
        // and while suppressed, 2 once suppression ends, and 3 after the camera move.
        view->updateTick(0.016);
        QCOMPARE(counter->normalPasses, before);
        // Two changes within one tick give one frame on that tick.
        m_scene->fire(xqtgl::ISceneGraph::SceneChanged);
        m_scene->fire(xqtgl::ISceneGraph::SceneChanged);
        QVERIFY(view->isRepaintPending());
        view->updateTick(0.016);
        QCOMPARE(counter->normalPasses, before + 1);
        QVERIFY(!view->isRepaintPending());
        view->updateTick(0.016);
        QCOMPARE(counter->normalPasses, before + 1);

        // A suppressed view draws nothing, and the change stays pending.
        view->setPaintingSuppressed(true);
        m_scene->fire(xqtgl::ISceneGraph::SceneChanged);
        view->updateTick(0.016);
        QCOMPARE(counter->normalPasses, before + 1);
        view->setPaintingSuppressed(false);
        view->updateTick(0.016);
        QCOMPARE(counter->normalPasses, before + 2);

        // A camera change repaints at once.
        view->getCamera().setEye(geometry3D::Point(12, 0, 0));
        // There is no tick and no event processing between the camera change and this check, so
        // the frame must have been drawn inside setEye.
        QCOMPARE(counter->normalPasses, before + 3);
    }

    void sceneChangesBecomeTheViewsSignals()
    {
        std::unique_ptr<xQGLWidget> view = makeView(64);
        QVERIFY(view);
        QSignalSpy selection(view.get(), &xQGLWidget::selectionFinished);
        QSignalSpy visibility(view.get(), &xQGLWidget::visibilityChangeFinished);
        QList<geometry3D::BoundingBox> boxes;
        connect(view.get(), &xQGLWidget::boundingBoxChanged,
            [&](const geometry3D::BoundingBox& box) { boxes << box; });

        m_scene->fire(xqtgl::ISceneGraph::SelectionChanged);
        m_scene->fire(xqtgl::ISceneGraph::VisibilityChanged);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(visibility.count(), 1);
        // Selection and visibility changes are passed on as signals but do not by themselves mark
        // the view for repainting, unlike the change of the bounding box that follows.
        QVERIFY(!view->isRepaintPending());

        // An empty scene stands for [-2, 2] x [-2, 2] x [0, 2].
        m_scene->fireBox();
        QVERIFY(view->isRepaintPending());
        // With a box that is not empty the signal carries the scene's own box unchanged, here
        // reaching from -1 to 3 in x; the replacement box is for the empty case alone.
        m_scene->box = geometry3D::BoundingBox(-1, 3, -1, 1, -5, 1);
        m_scene->fireBox();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0], geometry3D::BoundingBox(-2, 2, -2, 2, 0, 2));
        QCOMPARE(boxes[1], m_scene->box);

        // The view takes its callbacks along when it goes; the scene stays.
        view.reset();
        m_scene->fire(xqtgl::ISceneGraph::SceneChanged);
        m_scene->fire(xqtgl::ISceneGraph::SelectionChanged);
        m_scene->fireBox();
    }

    void viewsOfDifferentSizesDrawInTurn()
    {
        // The large view's frames make the shared immediate arrays grow past the size the
        // small view's frames left them at; each view still draws its own frame.
        std::unique_ptr<xQGLWidget> small = makeView(48);
        std::unique_ptr<xQGLWidget> large = makeView(160);
        QVERIFY(small && large);
        small->addPainter(new CoverPainter(basic::Color4(0.0f, 0.0f, 1.0f, 1.0f), 2));
        large->addPainter(new CoverPainter(basic::Color4(1.0f, 1.0f, 0.0f, 1.0f), 40000));
        // The small view is drawn both before and after the large one. Its second frame of a round
        // uses the arrays as 120000 vertices left them, though it needs just 6 for its own cover.
        // Blue and yellow differ from the scene's red and the green background, so a frame that
        // lost its cover shows.
        for (int round = 0; round < 3; ++round) {
            small->repaint();
            large->repaint();
            small->repaint();
            QVERIFY2(isNear(viewPixel(*small, 24, 24), {0, 0, 255}),
                describe(viewPixel(*small, 24, 24)).constData());
            QVERIFY2(isNear(viewPixel(*large, 80, 80), {255, 255, 0}),
                describe(viewPixel(*large, 80, 80)).constData());
        }
    }

    void firstFrameAfterAResizeFillsTheView_data()
    {
        QTest::addColumn<bool>("newWindow");
        QTest::newRow("resized after a frame") << false;
        // The multisampled format makes a window of its own at the view's size of the time; a
        // project opens with painting suppressed, and the main window gives the view its full
        // size before that window showed a frame.
        QTest::newRow("new window resized before its first frame") << true;
    }

    void firstFrameAfterAResizeFillsTheView()
    {
        QFETCH(bool, newWindow);
        // In a window, as the main window holds it, not a window of its own.
        QWidget window;
        window.resize(240, 180);
        // The window is the parent and deletes the view, so there is no unique_ptr here. Both are
        // gone when the function returns, before cleanup destroys the scene.
        auto* view = new xQGLWidget(&window);
        view->resize(96, 96);
        view->getOptions().setDrawGrid(false);
        view->getOptions().setDrawOrigin(false);
        view->getOptions().setBgColor(basic::Color3(0.0f, 1.0f, 0.0f));
        view->getCamera().setEye(geometry3D::Point(10, 0, 0));
        view->getCamera().setPointOfInterest(geometry3D::Point(0, 0, 0));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->setSceneGraph(m_scene.get());
        view->repaint();
        view->setPaintingSuppressed(newWindow);
        if (newWindow)
            view->takeMultisampleFormat();
        // Runs the event loop for a moment, so that the window system can act on the format change
        // here and on the new size after the resize below.
        QTest::qWait(50);
        view->resize(200, 150);
        QTest::qWait(50);
        view->setPaintingSuppressed(false);
        view->repaint();
        // What the screen shows, not the back buffer: the frame's corners and its middle.
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
        // The view sits at the window's origin and now measures 200 by 150, so these points lie 5
        // pixels in from its corners. Three of them are outside the former 96 by 96 area and would
        // give away a frame that kept the old size.
        for (const QPoint& point : {QPoint(195, 145), QPoint(195, 5), QPoint(5, 145), QPoint(5, 5)})
            QVERIFY2(shown.pixelColor(point) == QColor(0, 255, 0),
                qPrintable(QStringLiteral("(%1, %2) shows %3")
                               .arg(point.x())
                               .arg(point.y())
                               .arg(shown.pixelColor(point).name())));
        // Half of 200 by 150. A frame still laid out for the old size would have its middle near
        // (48, 48).
        QCOMPARE(shown.pixelColor(100, 75), QColor(255, 0, 0));
    }

    void postPaintersDrawOverTheFrameAndLeaveTheNextOneWhole()
    {
        std::unique_ptr<xQGLWidget> view = makeView(128);
        QVERIFY(view);
        BluePostPainter blue;
        // Added twice but listed once: a single removal further down must leave the list empty.
        // The view does not own the painter, which is a local of this test and has to be off the
        // list before it goes out of scope.
        view->addPostPainter(&blue);
        view->addPostPainter(&blue);
        view->repaint();
        QVERIFY2(isNear(viewPixel(*view, 5, 5), {0, 0, 255}),
            describe(viewPixel(*view, 5, 5)).constData());
        QVERIFY2(isNear(viewPixel(*view, 64, 64), {255, 0, 0}),
            describe(viewPixel(*view, 64, 64)).constData());
        view->removePostPainter(&blue);
        QVERIFY(view->getPostPainterList().isEmpty());
        // The next frame must have lost the blue corner and still show the square, so neither the
        // QPainter's pixels nor the GL state it changed may carry over.
        view->repaint();
        QVERIFY2(isNear(viewPixel(*view, 5, 5), {0, 255, 0}),
            describe(viewPixel(*view, 5, 5)).constData());
        QVERIFY2(isNear(viewPixel(*view, 64, 64), {255, 0, 0}),
            describe(viewPixel(*view, 64, 64)).constData());
    }

    void backdropCoversOnlyThePixmapsArea()
    {
        std::unique_ptr<xQGLWidget> view = makeView(128);
        QVERIFY(view);
        view->repaint();
        // As high as the view but only 40 pixels wide, covering columns 0 to 39. The pixel at (39,
        // 120) checks the last covered column near the bottom, and (120, 5) must keep the frame's
        // background. The pixels are read without another repaint, because the backdrop goes on
        // top of the frame that is already there.
        QPixmap pixmap(40, 128);
        pixmap.fill(Qt::blue);
        QVERIFY(view->drawBackdrop(pixmap));
        QVERIFY2(isNear(viewPixel(*view, 5, 5), {0, 0, 255}),
            describe(viewPixel(*view, 5, 5)).constData());
        QVERIFY2(isNear(viewPixel(*view, 39, 120), {0, 0, 255}),
            describe(viewPixel(*view, 39, 120)).constData());
        QVERIFY2(isNear(viewPixel(*view, 120, 5), {0, 255, 0}),
            describe(viewPixel(*view, 120, 5)).constData());
    }

    void painterPassesFollowFastPaint_data()
    {
        QTest::addColumn<bool>("fastPaint");
        QTest::addColumn<bool>("enableFastPaint");
        QTest::addColumn<bool>("fastPass");
        // The fast pass needs both flags. Without either of them the painter gets its normal pass,
        // and a frame runs one of the two, not both.
        QTest::newRow("still") << false << true << false;
        QTest::newRow("dragging") << true << true << true;
        QTest::newRow("dragging, fast pass off") << true << false << false;
    }

    void painterPassesFollowFastPaint()
    {
        QFETCH(bool, fastPaint);
        QFETCH(bool, enableFastPaint);
        QFETCH(bool, fastPass);
        std::unique_ptr<xQGLWidget> view = makeView(32);
        QVERIFY(view);
        auto* painter = new CoverPainter(basic::Color4(0.0f, 0.0f, 1.0f, 1.0f), 0);
        view->addPainter(painter);
        view->addPainter(painter);
        QCOMPARE(view->getPainters().size(), 1);
        QSignalSpy changes(view.get(), &xQGLWidget::fastPaintChanged);
        view->getOptions().setEnableFastPaint(enableFastPaint);
        view->setFastPaint(fastPaint);
        // Repeating the same value sends no second signal, and setting false on a view that is not
        // in fast paint sends none at all.
        view->setFastPaint(fastPaint);
        QCOMPARE(changes.count(), fastPaint ? 1 : 0);
        // Frames drawn while the view was being shown have already been counted, so both counters
        // start afresh for the one repaint measured here.
        painter->normalPasses = painter->fastPasses = 0;
        view->repaint();
        QCOMPARE(painter->fastPasses, fastPass ? 1 : 0);
        QCOMPARE(painter->normalPasses, fastPass ? 0 : 1);

        // A removed painter is not drawn and not deleted; a listed one goes with the view.
        QPointer<CoverPainter> kept(new CoverPainter(basic::Color4(), 0));
        view->addPainter(kept);
        view->removePainter(painter);
        view->removePainter(painter);
        view->repaint();
        // The sum is still the single pass from before the removal, whichever kind the row gave.
        // Removing the painter a second time must be harmless.
        QCOMPARE(painter->normalPasses + painter->fastPasses, 1);
        view.reset();
        QVERIFY(kept.isNull());
        // Taking a painter off the list hands it back to the caller, so it outlives the view and
        // must be deleted here.
        delete painter;
    }

    // The frame drawn while the camera moves leaves out what is small on screen; the full
    // frame follows without being asked for when the movement ends.
    void endOfFastPaintDrawsTheFullFrame()
    {
        std::unique_ptr<xQGLWidget> view = makeView(32);
        QVERIFY(view);
        auto* painter = new CoverPainter(basic::Color4(0.0f, 0.0f, 1.0f, 1.0f), 0);
        view->addPainter(painter);
        view->setFastPaint(true);
        view->repaint();
        QCOMPARE(painter->fastPasses, 1);
        painter->normalPasses = 0;
        view->setFastPaint(false);
        // The full frame does not come from within setFastPaint but from the event loop, which
        // this macro keeps running until the count fits or its time is up.
        QTRY_COMPARE(painter->normalPasses, 1);
    }

    // The time a fast frame takes until it is shown steers the budget of the next; full
    // frames leave it as it is.
    void fastFramesSteerTheirBudget()
    {
        std::unique_ptr<xQGLWidget> view = makeView(32);
        QVERIFY(view);
        xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
        const quint32 budget = backend->fastFrameIndexBudget();
        view->repaint();
        QCOMPARE(backend->fastFrameIndexBudget(), budget);
        view->setFastPaint(true);
        view->repaint();
        const quint32 steered = backend->fastFrameIndexBudget();
        // The old budget is put back before the check, since a failing QVERIFY leaves the function
        // at once.
        backend->setFastFrameIndexBudget(budget);
        view->setFastPaint(false);
        QVERIFY(steered != budget);
    }

    // A drag whose camera rests gets the full frame without the button being let go: the
    // scene is told that fast paint is off, and the next move of the drag makes it fast again.
    void restingDragDrawsTheFullFrame()
    {
        std::unique_ptr<xQGLWidget> view = makeView(32);
        QVERIFY(view);
        // Two triangles cover the view in normal passes. Fast passes leave the cover out, which is
        // what makes the grabbed fast frame differ from `full`.
        auto* painter = new CoverPainter(basic::Color4(0.0f, 0.0f, 1.0f, 1.0f), 2);
        view->addPainter(painter);
        view->repaint();
        const QImage full = view->grabFrameBuffer();
        QSignalSpy changes(view.get(), &xQGLWidget::fastPaintChanged);
        view->setFastPaint(true);
        view->repaint();
        QCOMPARE(painter->fastPasses, 1);
        QVERIFY(view->grabFrameBuffer() != full);
        painter->normalPasses = 0;
        // No call ends the drag here; the full frame has to come from the view's own rest timing
        // while events are processed. Five times the rest period leaves room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(painter->normalPasses, 1, 5 * xQGLWidget::RestMilliseconds);
        // The two notions part here: the view still counts as being in fast paint because the drag
        // goes on, while the last signal has told listeners that it is off.
        QVERIFY(view->isFastPaint());
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().first().toBool(), false);
        QCOMPARE(view->grabFrameBuffer(), full);

        view->setFastPaint(true);
        // The flag was true already, yet the signal is sent again because the rest had announced
        // false. After a rest, a repeated true is therefore not a repeat to the listeners.
        QCOMPARE(changes.count(), 3);
        QCOMPARE(changes.last().first().toBool(), true);
        view->repaint();
        QCOMPARE(painter->fastPasses, 2);
        view->setFastPaint(false);
        QCOMPARE(changes.count(), 4);
        // Letting go after a rest tells the scene nothing new.
        view->setFastPaint(true);
        // Signals 5 and 6 are the new start and the rest that follows it. The final false changes
        // nothing for listeners, so the count stays at 6.
        QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 6, 5 * xQGLWidget::RestMilliseconds);
        view->setFastPaint(false);
        QCOMPARE(changes.count(), 6);
    }

    void orthographicFrameStartsAtTheEye()
    {
        std::unique_ptr<xQGLWidget> view = makeView(32);
        QVERIFY(view);
        xqtgl::xQGLCamera& camera = view->getCamera();
        camera.setProjection(1);
        camera.setOrthoHeight(4.0);
        camera.setAspectRatio(2.0);
        camera.setFar(100.0);
        camera.setNear(5.0);
        // The height of 4 counts from the middle to the edge: 1 / 4 is 0.25, and with the aspect
        // ratio of 2 the half width is 8, giving 0.125. Depth runs from 0 to 100, hence -2 / 100 =
        // -0.02 and an offset of -1. Had the near distance of 5 been used, these would be about
        // -0.021 and -1.105. The zero at index 11 and the 1 at index 15 mean there is no
        // perspective division.
        const xqtgl::Matrix4 m = view->projectionMatrix();
        QCOMPARE(m[0], 0.125f);
        QCOMPARE(m[5], 0.25f);
        QCOMPARE(m[10], -0.02f);
        QCOMPARE(m[14], -1.0f);
        QCOMPARE(m[15], 1.0f);
        QCOMPARE(m[11], 0.0f);
    }

    void widgetsAreCentredOnTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        const QRect screen = QApplication::desktop()->screenGeometry(-1);
        // The odd width makes the halving uneven on a screen of even width, and the last row
        // exceeds the screen by a single pixel, the smallest excess there is.
        QTest::newRow("smaller") << 201 << 100;
        QTest::newRow("wider than the screen") << screen.width() + 220 << 100;
        QTest::newRow("higher than the screen") << 300 << screen.height() + 1;
    }

    // A widget's centre lies on the screen's, to the pixel that halving leaves; a side longer
    // than the screen's starts at its edge.
    void widgetsAreCentredOnTheScreen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const QRect screen = QApplication::desktop()->screenGeometry(-1);
        QWidget widget;
        widget.resize(width, height);
        xqtgl::centerWidgetOnScreen(&widget);
        const auto centred = [](int position, int length, int screenLength) {
            if (length >= screenLength)
                return position == 0;
            // Twice the distance between the two centres, which keeps the arithmetic in integers.
            // On a side of 1920, a width of 201 belongs at 859.5 and is put at 859: 1718 + 201 -
            // 1920 = -1. An even remainder gives 0, so rounding down is accepted and rounding up
            // is not.
            const int offCentre = 2 * position + length - screenLength;
            return offCentre == 0 || offCentre == -1;
        };
        QVERIFY2(centred(widget.x(), width, screen.width()), qPrintable(QString::number(widget.x())));
        QVERIFY2(centred(widget.y(), height, screen.height()), qPrintable(QString::number(widget.y())));
    }

    void inputReachesTheModeAndStillTheView()
    {
        std::unique_ptr<xQGLWidget> view = makeView(64);
        QVERIFY(view);
        QCOMPARE(view->navigationMode(), QStringLiteral("orbit"));
        QSignalSpy modes(view.get(), &xQGLWidget::navigationModeChanged);
        auto* handler = new RecordingHandler(view.get());
        view->setWidgetHandler(handler);
        // Setting the same mode again and setting null are both ignored, so the mode signal is
        // sent once and the handler stays in place.
        view->setWidgetHandler(handler);
        view->setWidgetHandler(nullptr);
        QCOMPARE(modes.count(), 1);
        QCOMPARE(modes.at(0).at(0).toString(), QStringLiteral("recording"));
        QCOMPARE(view->cursor().shape(), Qt::CrossCursor);
        QVERIFY(view->hasMouseTracking());

        // sendEvent delivers directly, so the handler has recorded the call by the time it
        // returns. `buttons` is the state after the event: the left button is held for a press or
        // a drag and no longer for a release.
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(10, 10), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseMove, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        QWheelEvent wheel(QPointF(5, 5), view->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &wheel);
        QTest::keyPress(view.get(), Qt::Key_A);
        QTest::keyRelease(view.get(), Qt::Key_A);
        view->updateTick(0.5);
        const QStringList expected {
            "press", "move", "release", "double", "wheel", "key", "key up", "tick 0.5"};
        QCOMPARE(handler->calls, expected);

        // The filter consumes nothing, and events of other widgets call nothing.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
        // Calling the filter by hand exposes its return value; false lets the event go on to the
        // widget. This call is recorded as well, whereas the one for `other` is not, which
        // accounts for the single extra entry below.
        QVERIFY(!handler->eventFilter(view.get(), &key));
        QWidget other;
        QVERIFY(!handler->eventFilter(&other, &key));
        QCOMPARE(handler->calls.size(), expected.size() + 1);

        // Each mode gives back the cursor the view had when the mode was made.
        view->setCursor(Qt::IBeamCursor);
        // The second handler is never made the view's mode. Constructing it is enough to remember
        // the I-beam cursor, and deleting it brings that back over the wait cursor set in between.
        auto* second = new RecordingHandler(view.get());
        view->setCursor(Qt::WaitCursor);
        delete second;
        QCOMPARE(view->cursor().shape(), Qt::IBeamCursor);
        // Changing to orbit sends the second mode signal and turns off the mouse tracking that the
        // recording mode had asked for. Asking for orbit again sends nothing.
        view->set_mode_orbit();
        QCOMPARE(view->navigationMode(), QStringLiteral("orbit"));
        QCOMPARE(modes.count(), 2);
        view->set_mode_orbit();
        QCOMPARE(modes.count(), 2);
        QVERIFY(!view->hasMouseTracking());
    }
};

VELMAR_TEST(TestXQGLWidget)
#include "tst_xqglwidget.moc"
