/*
 * Plays scripted mouse, wheel, key and tick steps into a real view widget and compares the camera
 * with positions worked out by hand. For each test init builds the render backend, a scene with
 * one wall and the view. A test then picks a navigation mode, lets prepareCamera set a known
 * camera and draw a frame, and calls run with its script. The frame matters because some gestures
 * read the depth under the cursor. Other tests check how often the camera announces and records a
 * change, the cursor shapes, and that choosing the current mode again changes nothing.
 */
#include "stubscenegraph.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_lookaroundhandler.h>
#include <xqtgl/xqglwidget_orbithandler.h>
#include <xqtgl/xqglwidget_panhandler.h>
#include <xqtgl/xqglwidget_walkhandler.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

using geometry3D::Point;
using xqtgl::xQGLCamera;
using xqtgl::xQGLWidget;

// The data columns hold their values as QVariant, which needs Point as a known meta type before
// the first column or fetch uses it.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// A square of side 8 in the plane x = 0, facing +x: seen from (10, 0, 0) it fills the middle
// of the view and leaves a margin of background at the left and right.
class WallScene : public StubSceneGraph
{
public:
    WallScene()
    {
        m_mesh = createQuadFacingX(0.0f, -4.0f, 4.0f, -4.0f, 4.0f,
            xqtgl::RenderMaterials::instance().createFlatMaterial({1.0f, 0.0f, 0.0f, 1.0f}));
    }

    void draw(xqtgl::RenderCommands& commands) override
    {
        xqtgl::RenderBackend::instance()->addMesh(commands, m_mesh);
    }

private:
    quint32 m_mesh = 0;
};

// For results that come from arithmetic alone; it leaves room for rounding and nothing else.
constexpr double exactly = 1e-9;

QByteArray describe(const Point& p)
{
    return QByteArray::number(p.x, 'g', 12) + ' ' + QByteArray::number(p.y, 'g', 12) + ' '
        + QByteArray::number(p.z, 'g', 12);
}

// Names other than L and M give the right button.
Qt::MouseButton buttonNamed(const QString& name)
{
    if (name == QLatin1String("L"))
        return Qt::LeftButton;
    if (name == QLatin1String("M"))
        return Qt::MiddleButton;
    return Qt::RightButton;
}

// Names other than the four arrows give the Control key.
Qt::Key keyNamed(const QString& name)
{
    if (name == QLatin1String("Up"))
        return Qt::Key_Up;
    if (name == QLatin1String("Down"))
        return Qt::Key_Down;
    if (name == QLatin1String("Left"))
        return Qt::Key_Left;
    if (name == QLatin1String("Right"))
        return Qt::Key_Right;
    return Qt::Key_Control;
}

// Turning the view about the eye at (10, 0, 0), from looking along -x, clockwise seen from
// above by the angle: the point of interest that results at distance 10.
Point turnedPointOfInterest(double angle)
{
    // An angle of 0 gives the origin, 0.5 gives (1.224, 4.794, 0). Looking along -x with z up, the
    // right-hand side is +y, so a clockwise turn moves the point to positive y.
    return Point(10.0 - 10.0 * std::cos(angle), 10.0 * std::sin(angle), 0.0);
}

} // namespace

class TestNavigationHandlers : public QObject
{
    Q_OBJECT

private:
    // The scripts are written for this size: 50 pixels are a quarter of the width, 80 half of the
    // height. In the orthographic view, 4 units high, a pixel is 4 / 160 = 0.025 units both ways.
    static constexpr int viewWidth = 200;
    static constexpr int viewHeight = 160;

    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<WallScene> m_scene;
    std::unique_ptr<xQGLWidget> m_view;
    // The buttons held down at the moment. It lasts from one call of run to the next, so a test
    // can press in one script and release in another.
    Qt::MouseButtons m_buttons;

    // A name that is none of the first three selects lookaround.
    void setMode(const QString& mode)
    {
        if (mode == QLatin1String("orbit"))
            m_view->set_mode_orbit();
        else if (mode == QLatin1String("walk"))
            m_view->set_mode_walk();
        else if (mode == QLatin1String("pan"))
            m_view->set_mode_pan();
        else
            m_view->set_mode_lookaround();
    }

    // Puts the cursor on the view pixel, as the modes read it from there.
    QPoint cursorTo(int x, int y)
    {
        const QPoint pixel(x, y);
        QCursor::setPos(m_view->mapToGlobal(pixel));
        return pixel;
    }

    // The event carries m_buttons as it stands, so the caller has to update that first. The event
    // is delivered before the call returns, so the next step meets its effects.
    void sendMouse(QEvent::Type type, const QPoint& pixel, Qt::MouseButton button,
        Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, QPointF(pixel), QPointF(m_view->mapToGlobal(pixel)), button,
            m_buttons, modifiers);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }

    // Runs a gesture script: steps separated by ';', each a verb and its fields.
    //   press|release <L|M|R> x y [ctrl]   move x y [ctrl]   wheel delta x y
    //   key|keyup <Up|Down|Left|Right|Control>   tick seconds   mode <name>
    void run(const QString& script)
    {
        const QStringList steps = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& step : steps) {
            // A step after a semicolon begins with a space. Without simplified the split would
            // give an empty first field, and the verb would not be f[0].
            const QStringList f = step.simplified().split(QLatin1Char(' '));
            const QString& verb = f[0];
            const bool control = f.last() == QLatin1String("ctrl");
            const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
            if (verb == QLatin1String("press") || verb == QLatin1String("release")) {
                const Qt::MouseButton button = buttonNamed(f[1]);
                const QPoint pixel = cursorTo(f[2].toInt(), f[3].toInt());
                const bool press = verb == QLatin1String("press");
                // Qt reports the buttons as they are after the change: a press includes its own
                // button, a release no longer does.
                if (press)
                    m_buttons |= button;
                else
                    m_buttons &= ~Qt::MouseButtons(button);
                sendMouse(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, pixel,
                    button, modifiers);
            } else if (verb == QLatin1String("move")) {
                const QPoint pixel = cursorTo(f[1].toInt(), f[2].toInt());
                sendMouse(QEvent::MouseMove, pixel, Qt::NoButton, modifiers);
            } else if (verb == QLatin1String("wheel")) {
                const QPoint pixel = cursorTo(f[2].toInt(), f[3].toInt());
                // The turn goes into the angle delta, in which 120 is one notch of a common wheel;
                // the pixel delta stays empty.
                QWheelEvent event(QPointF(pixel), QPointF(m_view->mapToGlobal(pixel)), QPoint(),
                    QPoint(0, f[1].toInt()), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
                QCoreApplication::sendEvent(m_view.get(), &event);
            } else if (verb == QLatin1String("key") || verb == QLatin1String("keyup")) {
                const Qt::Key key = keyNamed(f[1]);
                QKeyEvent event(
                    verb == QLatin1String("key") ? QEvent::KeyPress : QEvent::KeyRelease, key,
                    key == Qt::Key_Control ? Qt::ControlModifier : Qt::NoModifier);
                QCoreApplication::sendEvent(m_view.get(), &event);
            } else if (verb == QLatin1String("tick")) {
                // Time passes only by the seconds in the script, so walking distances do not
                // depend on how fast the test runs.
                m_view->updateTick(f[1].toDouble());
            } else if (verb == QLatin1String("mode")) {
                setMode(f[1]);
            } else {
                // QFAIL records the failure and leaves run, but not the test that called it, which
                // goes on to its own checks.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // The view looking from (10, 0, 0) at the wall, in the projection given (orthographic
    // with a half view height of 2), its last frame drawn so that depth can be read.
    void prepareCamera(int projection)
    {
        // Starts from the same camera whatever the mode, so it has to come before the script and
        // before a spy or a history index is taken, as these setters may count as changes.
        xQGLCamera& camera = m_view->getCamera();
        camera.setEye(Point(10, 0, 0));
        camera.setPointOfInterest(Point(0, 0, 0));
        camera.setProjection(projection);
        camera.setOrthoHeight(2.0);
        // repaint draws at once instead of waiting for the event loop. The context is made current
        // again afterwards, since the gestures read depth outside of painting.
        m_view->repaint();
        m_view->makeCurrent();
    }

private slots:
    void init()
    {
        // Clears what an earlier test left in the singletons before a new backend is made.
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<WallScene>();
        m_view = std::make_unique<xQGLWidget>();
        m_view->resize(viewWidth, viewHeight);
        // Without the grid and the origin only the wall is drawn, so a depth read meets either the
        // wall or the background.
        m_view->getOptions().setDrawGrid(false);
        m_view->getOptions().setDrawOrigin(false);
        m_view->getOptions().setMultisampling(false);
        m_view->show();
        // Without an exposed window there would be no frame to read; a failure here keeps the test
        // function from running.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->setSceneGraph(m_scene.get());
        m_buttons = Qt::NoButton;
    }

    void cleanup()
    {
        // Taken down in the reverse order of init: the view holds a plain pointer to the scene,
        // and the scene draws through the backend.
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    void gestureMovesTheCamera_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("projection");
        QTest::addColumn<QString>("script");
        QTest::addColumn<Point>("eye");
        QTest::addColumn<Point>("pointOfInterest");
        QTest::addColumn<double>("orthoHeight");
        // Rows whose movement depends on a depth read allow for its precision.
        QTest::addColumn<double>("tolerance");

        const Point eye(10, 0, 0);
        const Point origin(0, 0, 0);
        const double exact = exactly;
        // Far wider than rounding needs, because a distance read back from the depth buffer comes
        // in coarse steps.
        const double depth = 0.02;
        // The angle for 100 pixels during one tick of 1/60 s, which is a rate of 0.2 radians per
        // second.
        const double turn = 1.0 / 300.0;
        const double tick = 1.0 / 60.0;
        // Ends with a semicolon, so that a row can append its own steps.
        const QString walkUp = QStringLiteral("press L 100 130; move 100 30;");

        // Intermediate positions must leave no trace: back at the pressed pixel, the camera has to
        // be where it began.
        QTest::newRow("orbit drag back to the press restores the camera")
            << "orbit" << 0
            << "press L 100 80; move 150 80; move 100 140; move 100 80; release L 100 80" << eye
            << origin << 2.0 << exact;
        // 50 of 200 pixels make a quarter turn, so the full width is a full turn about the point
        // of interest.
        QTest::newRow("orbit quarter width right turns the eye clockwise")
            << "orbit" << 0 << "press L 100 80; move 150 80; release L 150 80" << Point(0, -10, 0)
            << origin << 2.0 << exact;
        // The eye rises when dragging down and is held 1e-4 radians from the vertical, where the
        // direction of up would be lost.
        QTest::newRow("orbit full height down stops short of the pole")
            << "orbit" << 0 << "press L 100 0; move 100 160; release L 100 160"
            << Point(10 * std::sin(1e-4), 0, 10 * std::cos(1e-4)) << origin << 2.0 << exact;
        // With Control the eye stays and the point of interest moves: 20 pixels turn the view by
        // 0.5 radians.
        QTest::newRow("orbit control drag looks around")
            << "orbit" << 0 << "press L 100 80 ctrl; move 120 80 ctrl; release L 120 80" << eye
            << turnedPointOfInterest(0.5) << 2.0 << exact;
        // The grabbed point is on the wall, 10 away: 50 / 200 * 10 = 2.5. The eye moves left so
        // that the scene follows the hand to the right, and the point of interest moves along with
        // it.
        QTest::newRow("orbit middle drag pans by the grabbed distance")
            << "orbit" << 0 << "press M 100 80; move 150 80; release M 150 80" << Point(10, -2.5, 0)
            << Point(0, -2.5, 0) << 2.0 << depth;
        // The view is 5 wide and 4 high: the grabbed point stays under the cursor.
        QTest::newRow("orbit orthographic middle drag follows the cursor")
            << "orbit" << 1 << "press M 100 80; move 150 120; release M 150 120"
            << Point(10, -1.25, 1) << Point(0, -1.25, 1) << 2.0 << exact;
        // 80 pixels, half the height, enlarge the view by the factor 1.625, from 2 to 3.25.
        QTest::newRow("orbit orthographic right drag down zooms out")
            << "orbit" << 1 << "press R 100 40; move 100 120; release R 100 120" << eye << origin
            << 3.25 << exact;
        // Going on linearly at 0.625 per 80 pixels, 140 pixels up would make the factor negative.
        // The height stops at a hundredth of its start, 0.02, since a view of zero or negative
        // height cannot be drawn.
        QTest::newRow("orbit orthographic right drag far up keeps a positive height")
            << "orbit" << 1 << "press R 100 150; move 100 10; release R 100 10" << eye << origin
            << 0.02 << exact;
        // The same factor 1.625 as in the orthographic view, here applied to the distance: 10
        // becomes 16.25.
        QTest::newRow("orbit right drag down backs away")
            << "orbit" << 0 << "press R 100 40; move 100 120; release R 100 120"
            << Point(16.25, 0, 0) << origin << 2.0 << exact;
        // Held at a hundredth of the distance, 0.1, so the eye neither reaches the point of
        // interest nor passes through it.
        QTest::newRow("orbit right drag far up stops before the point of interest")
            << "orbit" << 0 << "press R 100 155; move 100 1; release R 100 1" << Point(0.1, 0, 0)
            << origin << 2.0 << exact;
        QTest::newRow("orbit orthographic wheel out")
            << "orbit" << 1 << "wheel -120 100 80" << eye << origin << 2.4 << exact;
        // The pixel (140, 50) is on the wall, where a click would move the point of interest. The
        // press went to another mode, so orbit must not count the release as the end of a click.
        QTest::newRow("orbit release of a press in the mode before is no click")
            << "lookaround" << 0 << "press L 140 50; mode orbit; release L 140 50" << eye << origin
            << 2.0 << exact;
        // A wheel event without a vertical turn (a sideways scroll, the start or end of a
        // touchpad scroll) zooms neither way.
        QTest::newRow("orbit orthographic wheel without a vertical turn")
            << "orbit" << 1 << "wheel 0 100 80" << eye << origin << 2.0 << exact;
        // Six steps of 0.5 make 3, taken by the eye and the point of interest together, which
        // leaves the view direction unchanged.
        QTest::newRow("orbit arrow up walks six half steps")
            << "orbit" << 0 << "key Up" << Point(7, 0, 0) << Point(-3, 0, 0) << 2.0 << exact;

        QTest::newRow("walk holding still goes nowhere")
            << "walk" << 0 << "press L 100 130; tick 0.5; tick 0.5" << eye << origin << 2.0
            << exact;
        // At 100 pixels the speed is 2 units per second, so a tick of 1/60 s gives 1/30. The tick
        // is written with 17 digits, enough to read back the same double.
        QTest::newRow("walk 100 pixels up advances per tick")
            << "walk" << 0 << walkUp + "tick " + QString::number(tick, 'g', 17)
            << Point(10 - 1.0 / 30.0, 0, 0) << Point(-1.0 / 30.0, 0, 0) << 2.0 << exact;
        QTest::newRow("walk 100 pixels right turns clockwise")
            << "walk" << 0 << "press L 100 80; move 200 80; tick " + QString::number(tick, 'g', 17)
            << eye << turnedPointOfInterest(turn) << 2.0 << exact;
        // Control counts at the press here: the later move comes without it and still does not
        // start a walk.
        QTest::newRow("walk with control at the press does not walk")
            << "walk" << 0 << "press L 100 130 ctrl; move 100 30; tick 0.5" << eye << origin << 2.0
            << exact;
        // The only tick comes after the release, and the move alone must not shift the camera.
        QTest::newRow("walk stops at the release")
            << "walk" << 0 << walkUp + "release L 100 30; tick 0.5" << eye << origin << 2.0
            << exact;
        // Here the orthographic view pans like the perspective one, 50 / 200 * 10 = 2.5, and not
        // by the 1.25 that its scale of 0.025 per pixel would give. The distance comes from the
        // depth, hence the wide tolerance.
        QTest::newRow("walk orthographic middle drag pans by the grabbed distance")
            << "walk" << 1 << "press M 100 80; move 150 80; release M 150 80" << Point(10, -2.5, 0)
            << Point(0, -2.5, 0) << 2.0 << depth;
        // One notch turns the view down by 1/14 radian about the eye, which lowers the point of
        // interest by about 0.71.
        QTest::newRow("walk wheel tilts down")
            << "walk" << 0 << "wheel 120 100 80" << eye
            << Point(10 - 10 * std::cos(1.0 / 14), 0, -10 * std::sin(1.0 / 14)) << 2.0 << exact;
        // In this mode an arrow makes a single step, 0.5 up here and 1 sideways in the next row,
        // instead of the six of orbit and lookaround.
        QTest::newRow("walk arrow up lifts")
            << "walk" << 0 << "key Up" << Point(10, 0, 0.5) << Point(0, 0, 0.5) << 2.0 << exact;
        QTest::newRow("walk arrow left steps aside")
            << "walk" << 0 << "key Left" << Point(10, -1, 0) << Point(0, -1, 0) << 2.0 << exact;

        QTest::newRow("pan left drag by the grabbed distance")
            << "pan" << 0 << "press L 100 80; move 150 80; release L 150 80" << Point(10, -2.5, 0)
            << Point(0, -2.5, 0) << 2.0 << depth;
        QTest::newRow("pan right drag pans as well")
            << "pan" << 0 << "press R 100 80; move 150 80; release R 150 80" << Point(10, -2.5, 0)
            << Point(0, -2.5, 0) << 2.0 << depth;
        // At 0.025 units per pixel, 50 and 40 pixels are 1.25 and 1. This needs no depth, so the
        // exact tolerance holds.
        QTest::newRow("pan orthographic drag follows the cursor")
            << "pan" << 1 << "press L 100 80; move 150 120; release L 150 120"
            << Point(10, -1.25, 1) << Point(0, -1.25, 1) << 2.0 << exact;
        // Control is set on the move and not on the press, so it is read while dragging. 20 pixels
        // turn by 1 radian, against 0.5 in lookaround.
        QTest::newRow("pan control drag looks around twice as fast")
            << "pan" << 0 << "press L 100 80; move 120 80 ctrl; release L 120 80" << eye
            << turnedPointOfInterest(1.0) << 2.0 << exact;
        // One notch in divides by the 1.2 that one notch out multiplies by in the orbit row above.
        QTest::newRow("pan orthographic wheel in")
            << "pan" << 1 << "wheel 120 100 80" << eye << origin << 2.0 / 1.2 << exact;
        // Pan has seen no press of its own and so has no starting point to drag from.
        QTest::newRow("pan takes no drag pressed in the mode before")
            << "lookaround" << 1 << "press L 100 80; mode pan; move 150 120; release L 150 120"
            << eye << origin << 2.0 << exact;
        QTest::newRow("pan arrow keys do nothing")
            << "pan" << 0 << "key Up; key Left" << eye << origin << 2.0 << exact;

        QTest::newRow("lookaround left drag turns the view")
            << "lookaround" << 0 << "press L 100 80; move 120 80; release L 120 80" << eye
            << turnedPointOfInterest(0.5) << 2.0 << exact;
        // The left press and release come first, so a leftover from that drag would show up in the
        // two moves.
        QTest::newRow("lookaround right press is ignored")
            << "lookaround" << 0
            << "press L 100 80; release L 100 80; press R 100 80; move 150 80; move 100 10" << eye
            << origin << 2.0 << exact;
        QTest::newRow("lookaround orthographic middle drag pans by the grabbed distance")
            << "lookaround" << 1 << "press M 100 80; move 150 80; release M 150 80"
            << Point(10, -2.5, 0) << Point(0, -2.5, 0) << 2.0 << depth;
        // Two notches each way have to cancel out, which they do only if the two factors are
        // reciprocal.
        QTest::newRow("lookaround orthographic wheel out and in")
            << "lookaround" << 1
            << "wheel 120 100 80; wheel 120 100 80; wheel -120 100 80; wheel -120 100 80" << eye
            << origin << 2.0 << exact;
        // Six steps of 0.3 make 1.8, towards +y, the right-hand side of the view.
        QTest::newRow("lookaround arrow right steps aside six times")
            << "lookaround" << 0 << "key Right" << Point(10, 1.8, 0) << Point(0, 1.8, 0) << 2.0
            << exact;
    }

    void gestureMovesTheCamera()
    {
        QFETCH(QString, mode);
        QFETCH(int, projection);
        QFETCH(QString, script);
        QFETCH(Point, eye);
        QFETCH(Point, pointOfInterest);
        QFETCH(double, orthoHeight);
        QFETCH(double, tolerance);
        setMode(mode);
        QCOMPARE(m_view->navigationMode(), mode);
        prepareCamera(projection);
        run(script);
        const xQGLCamera& camera = m_view->getCamera();
        QVERIFY2(
            (camera.getEye() - eye).length() <= tolerance, describe(camera.getEye()).constData());
        QVERIFY2((camera.getPointOfInterest() - pointOfInterest).length() <= tolerance,
            describe(camera.getPointOfInterest()).constData());
        // Uses the narrow tolerance in every row, because no row expects a height that depends on
        // depth.
        QVERIFY2(std::fabs(camera.getOrthoHeight() - orthoHeight) <= exactly,
            QByteArray::number(camera.getOrthoHeight(), 'g', 12).constData());
        // Holds for scripts that end with the button still down as well, such as the walk rows
        // with ticks. A pan drag does switch fast painting on until its release, as
        // dragCommitsOncePerMove shows.
        QVERIFY(!m_view->isFastPaint());
    }

    void orbitClickSetsThePointOfInterestOnAHit_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("onTheWall");
        QTest::newRow("wall") << QPoint(140, 50) << true;
        // Near the left border, in the margin beside the wall.
        QTest::newRow("background") << QPoint(5, 80) << false;
    }

    void orbitClickSetsThePointOfInterestOnAHit()
    {
        QFETCH(QPoint, pixel);
        QFETCH(bool, onTheWall);
        prepareCamera(0);
        const QString at = QStringLiteral(" %1 %2").arg(pixel.x()).arg(pixel.y());
        const int entries = m_view->getCamera().getHistoryIndex();
        const Point eye(10, 0, 0);
        // A direction along the ray through the pixel; the depth 0.9 only selects some point on
        // it. It is taken before the click, because the click moves the point of interest and with
        // it the view.
        const Point alongTheRay = m_view->unproject(pixel.x(), pixel.y(), 0.9) - eye;
        // Press and release on the same pixel with no move between them make a click.
        run(QStringLiteral("press L") + at + QStringLiteral("; release L") + at);
        const xQGLCamera& camera = m_view->getCamera();
        QCOMPARE(camera.getEye(), eye);
        if (!onTheWall) {
            // A click on the background changes nothing and adds no entry to the history.
            QCOMPARE(camera.getPointOfInterest(), Point(0, 0, 0));
            QCOMPARE(camera.getHistoryIndex(), entries);
            return;
        }
        // The clicked point: on the wall, on the ray through the pixel.
        const Point poi = camera.getPointOfInterest();
        QVERIFY2(std::fabs(poi.x) < 0.01, describe(poi).constData());
        // The pixel (140, 50) is right of and above the middle (100, 80), so y and z are both
        // positive.
        QVERIFY2(poi.y > 1.0 && poi.z > 1.0, describe(poi).constData());
        // The length of the cross product divided by that of the direction is the distance of the
        // point from the ray.
        QVERIFY((poi - eye).cross(alongTheRay).length() / alongTheRay.length() < 0.01);
    }

    void arrowKeysCommitEveryStep_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("entries");
        // Orbit and lookaround split one key press into six steps and commit each, while walk
        // makes one.
        QTest::newRow("orbit") << "orbit" << 6;
        QTest::newRow("lookaround") << "lookaround" << 6;
        QTest::newRow("walk") << "walk" << 1;
    }

    void arrowKeysCommitEveryStep()
    {
        QFETCH(QString, mode);
        QFETCH(int, entries);
        setMode(mode);
        prepareCamera(0);
        // Created after prepareCamera, so that setting up the camera is not counted.
        QSignalSpy changes(&m_view->getCamera(), &xQGLCamera::changed);
        const int before = m_view->getCamera().getHistoryIndex();
        run(QStringLiteral("key Down"));
        QCOMPARE(changes.count(), entries);
        QCOMPARE(m_view->getCamera().getHistoryIndex(), before + entries);
    }

    void dragCommitsOncePerMove()
    {
        m_view->set_mode_pan();
        prepareCamera(1);
        QSignalSpy changes(&m_view->getCamera(), &xQGLCamera::changed);
        const int before = m_view->getCamera().getHistoryIndex();
        run(QStringLiteral("press L 100 80; move 110 80; move 120 80; move 130 90"));
        // Three moves give three changes; the press adds none.
        QCOMPARE(changes.count(), 3);
        QCOMPARE(m_view->getCamera().getHistoryIndex(), before + 3);
        QVERIFY(m_view->isFastPaint());
        // Pairs with the press of the first script, as m_buttons still holds the left button.
        run(QStringLiteral("release L 130 90"));
        QVERIFY(!m_view->isFastPaint());
    }

    void controlKeySwitchesTheCursorDuringALeftDrag()
    {
        m_view->set_mode_pan();
        QCOMPARE(m_view->cursor().shape(), Qt::OpenHandCursor);
        prepareCamera(0);
        run(QStringLiteral("key Control"));
        // Without a drag the Control key leaves the cursor alone.
        QCOMPARE(m_view->cursor().shape(), Qt::OpenHandCursor);
        run(QStringLiteral("press L 100 80"));
        QCOMPARE(m_view->cursor().shape(), Qt::SizeAllCursor);
        run(QStringLiteral("key Control"));
        // Says only that the shape differs from that of panning while Control is held; which shape
        // it is stays open.
        QVERIFY(m_view->cursor().shape() != Qt::SizeAllCursor);
        run(QStringLiteral("keyup Control"));
        QCOMPARE(m_view->cursor().shape(), Qt::SizeAllCursor);
        run(QStringLiteral("release L 100 80"));
        QCOMPARE(m_view->cursor().shape(), Qt::OpenHandCursor);
    }

    void modeSlotsKeepTheCurrentMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("walk") << "walk";
        QTest::newRow("pan") << "pan";
        QTest::newRow("lookaround") << "lookaround";
        QTest::newRow("orbit") << "orbit";
    }

    void modeSlotsKeepTheCurrentMode()
    {
        QFETCH(QString, mode);
        // Ends in pan from a known start, so that choosing pan below is the one case without a
        // change of mode.
        m_view->set_mode_walk();
        m_view->set_mode_pan();
        QSignalSpy announced(m_view.get(), &xQGLWidget::navigationModeChanged);
        setMode(mode);
        QCOMPARE(m_view->navigationMode(), mode);
        // Pan is the current mode already and is not announced again; the other three are
        // announced once.
        QCOMPARE(announced.count(), mode == QLatin1String("pan") ? 0 : 1);
        // The same handler object has to stay in place when the mode is chosen again, since a new
        // one would lose the state of a gesture under way.
        xqtgl::xQGLWidgetHandler* handler = m_view->currentHandler();
        setMode(mode);
        QCOMPARE(m_view->currentHandler(), handler);
        QCOMPARE(announced.count(), mode == QLatin1String("pan") ? 0 : 1);
    }
};

VELMAR_TEST(TestNavigationHandlers)

#include "tst_navigationhandlers.moc"
