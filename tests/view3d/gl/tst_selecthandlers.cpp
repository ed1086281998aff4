/*
 * Sends mouse, touch, wheel and key events to a view widget on screen and checks what its select
 * and touch select modes do with them. SquareScene supplies three known squares and holds the
 * resulting selection, while RecordingView logs the pick calls on their way to the base class.
 * initTestCase() builds backend, scene and view in that order and measures where the front squares
 * fall on screen; the data functions build their rows from those pixels, so it must have run
 * first. Before each row init() restores camera, selection and logs, and afterwards cleanup()
 * leaves the tested mode. Expected cameras come from applying camera movements to a fresh start
 * camera.
 */
#include "camerastate.h"
#include "stubscenegraph.h"

#include <xqtgl/cameradrag.h>
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_selecthandler.h>
#include <xqtgl/xqglwidgethandlertouchselect.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>
#include <xqtglData/viewmessages.h>
#include <xqtglData/visualisationmode.h>

#include <basic/messageservice.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QStyleHints>
#include <QTouchDevice>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using geometry3D::Point;
using xqtgl::RenderCommands;
using xqtgl::xQGLCamera;
using xqtgl::xQGLWidget;

namespace {

using Selection = QList<quint32>;
using Path = QList<QPoint>;

// Three squares facing the eye at (10, 0, 0): a left and a right one in the plane x = 1, and a
// smaller one behind the left one that it hides at every pixel. The left and the hidden square
// form a group. The scene keeps a selection and applies the view's selecting calls to it; its
// selection and visibility operations are logged in order.
class SquareScene : public StubSceneGraph
{
public:
    // The numbers serve both as pick ids and as members of `selected`. Many rows write them as
    // plain 1, 2 and 3, so renumbering would break the expected lists.
    enum Item : quint32 { Left = 1, Right = 2, Hidden = 3 };

    SquareScene()
    {
        const int material
            = xqtgl::RenderMaterials::instance().createFlatMaterial({0.8f, 0.2f, 0.2f, 1.0f});
        // Seen from x = 10, the plane x = 1 is 9 away and x = -1 is 11 away. A centre at y = -2 *
        // 11 / 9 therefore falls on the same pixel as y = -2 in the front plane, and the half side
        // 0.4 shrinks to 0.4 * 9 / 11 = 0.33, well within 0.6. This needs the perspective view: in
        // a parallel one Hidden would reach y = -2.84, past the edge of Left at -2.6.
        m_squares = {{Left, 1.0, -2.0, 0.6, 0}, {Right, 1.0, 2.0, 0.6, 0},
            {Hidden, -1.0, -2.0 * 11.0 / 9.0, 0.4, 0}};
        // The handles start as 0 and are filled here, because a mesh is built from the finished
        // position and size of its entry.
        for (Square& square : m_squares)
            square.mesh = mesh(square, material);
    }

    // Tests set this directly as the starting state and compare it, sorted, after the gesture.
    QSet<quint32> selected;
    QStringList operations;

    void draw(RenderCommands& commands) override
    {
        for (const Square& square : m_squares)
            xqtgl::RenderBackend::instance()->addMesh(commands, square.mesh);
    }
    // Uses the same meshes as draw(), so a pick meets the same outlines and the same covering as
    // the shown frame. The set and reset of the clip commands must stay paired around the loop.
    void drawPickIds(RenderCommands& commands) override
    {
        xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
        backend->setClipCommands(commands);
        for (const Square& square : m_squares)
            backend->addIdMesh(commands, square.mesh, square.id);
        backend->resetClipCommands(commands);
    }
    // Mode 1 toggles, any other mode adds. Replacing is not done here: for that the old selection
    // must already have been emptied through applySelectionOperation().
    void selectByIds(const quint32* ids, quint32 count, int mode, bool groups) override
    {
        // With groups on, ids 1 and 3 both stand for the pair {1, 3}. Gathering the members in a
        // set first makes a toggle handle an item once; toggling id by id would switch the pair on
        // and straight off again.
        QSet<quint32> items;
        for (quint32 i = 0; i < count; ++i)
            items.unite(members(ids[i], groups));
        for (quint32 item : qAsConst(items)) {
            if (mode == 1 && selected.contains(item))
                selected.remove(item);
            else
                selected.insert(item);
        }
    }
    // Tests the geometry and not the pixels, so a covered square counts too. One square that lies
    // wholly inside brings in its whole group, and nothing is ever removed here.
    void selectInRegion(const float* frustum, const float*, quint32, bool groups) override
    {
        for (const Square& square : m_squares) {
            if (whollyInside(frustum, square))
                selected.unite(members(square.id, groups));
        }
    }
    // Meets the ray with the plane of each square and keeps the nearest hit. From (10, 0, 0) along
    // (-9, -2, 0) the ray reaches Left at t = 1 with y = -2 and Hidden at t = 11 / 9 with y = -22
    // / 9; both are hits, and the smaller t makes it Left. A ray that misses leaves the selection
    // as it was.
    void selectByRay(const float* origin, const float* direction, bool groups) override
    {
        const Square* nearest = nullptr;
        double nearestDistance = 0.0;
        for (const Square& square : m_squares) {
            const double t = (square.x - origin[0]) / direction[0];
            const double y = origin[1] + t * direction[1];
            const double z = origin[2] + t * direction[2];
            // A t of 0 or less lies at or behind the origin of the ray. The edges of a square
            // count as hits.
            if (t > 0.0 && std::abs(y - square.y) <= square.half && std::abs(z) <= square.half
                && (!nearest || t < nearestDistance)) {
                nearest = &square;
                nearestDistance = t;
            }
        }
        if (nearest)
            selected.unite(members(nearest->id, groups));
    }
    void applySelectionOperation(int operation, qint32) override
    {
        // Logged before it takes effect, and also for operations that change nothing here, so
        // tests can check both order and number of the calls.
        operations << QStringLiteral("selection %1").arg(operation);
        // 5 clears the tag's selection, 6 the whole selection.
        if (operation == 5 || operation == 6)
            selected.clear();
    }
    void applyVisibilityOperation(int operation, qint32) override
    {
        operations << QStringLiteral("visibility %1").arg(operation);
    }
    geometry3D::BoundingBox getBoundingBox() const override
    {
        // Encloses all three squares with some room: y runs from -2.84 to 2.6 and z from -0.6 to
        // 0.6.
        return geometry3D::BoundingBox(-1, 1, -3, 3, -1, 1);
    }

private:
    // A square in a plane of constant x. `half` is half the side length, so y spans y - half to y
    // + half and z spans -half to half.
    struct Square
    {
        quint32 id;
        double x;
        double y; // the centre; z is 0
        double half;
        quint32 mesh;
    };

    // Left and Hidden give the same pair whichever of them is asked for. Right stands alone, so
    // grouping makes no difference to it.
    static QSet<quint32> members(quint32 id, bool groups)
    {
        if (groups && (id == Left || id == Hidden))
            return {Left, Hidden};
        return {id};
    }

    static quint32 mesh(const Square& square, int material)
    {
        // For Left this gives x = 1, y from -2.6 to -1.4 and z from -0.6 to 0.6.
        const float h = float(square.half);
        return createQuadFacingX(float(square.x), float(square.y - square.half),
            float(square.y + square.half), -h, h, material);
    }

    // Every corner on the inner side of all six planes.
    static bool whollyInside(const float* frustum, const Square& square)
    {
        // Bit 0 of the corner number picks the side in y and bit 1 the side in z, so 0 to 3 run
        // through the four corners.
        for (int corner = 0; corner < 4; ++corner) {
            const double p[3] = {square.x, square.y + (corner & 1 ? square.half : -square.half),
                corner & 2 ? square.half : -square.half};
            for (int plane = 0; plane < 6; ++plane) {
                // Four floats a, b, c, d make a plane, and a * x + b * y + c * z + d is negative
                // on its outer side. A corner exactly on a plane still counts as inside.
                const float* f = frustum + 4 * plane;
                if (f[0] * p[0] + f[1] * p[1] + f[2] * p[2] + f[3] < 0.0)
                    return false;
            }
        }
        return true;
    }

    QList<Square> m_squares;
};

// Rows and RecordingView build their text with the same functions, so a failing comparison shows
// both calls in readable form. A click at (50, 80) gives "at 50 80 1 1 mode 0 shift 0 single 1".
QString pickAt(const QPoint& p, int width, int height, int mode, bool shift, bool single)
{
    return QStringLiteral("at %1 %2 %3 %4 mode %5 shift %6 single %7")
        .arg(p.x())
        .arg(p.y())
        .arg(width)
        .arg(height)
        .arg(mode)
        .arg(int(shift))
        .arg(int(single));
}

QString pickInFrustum(const QPoint& p, int width, int height, int mode, bool shift)
{
    return QStringLiteral("frustum %1 %2 %3 %4 mode %5 shift %6")
        .arg(p.x())
        .arg(p.y())
        .arg(width)
        .arg(height)
        .arg(mode)
        .arg(int(shift));
}

// Carries no size, since this pick takes a single point and no rectangle.
QString pickByDepth(const QPoint& p, int mode, bool shift)
{
    return QStringLiteral("depth %1 %2 mode %3 shift %4")
        .arg(p.x())
        .arg(p.y())
        .arg(mode)
        .arg(int(shift));
}

// The view whose selecting operations log their arguments before they pick.
class RecordingView : public xQGLWidget
{
public:
    // Compared as a whole list, so an extra or a repeated pick fails a test just as a wrong one
    // does. init() empties it.
    QStringList calls;

    void selectAt(int x, int y, int width, int height, int mode, bool shift, bool single) override
    {
        calls << pickAt(QPoint(x, y), width, height, mode, shift, single);
        // Passing the call on lets the pick reach the scene, so a row can check the request and
        // the items it selected together.
        xQGLWidget::selectAt(x, y, width, height, mode, shift, single);
    }
    void selectInFrustum(int x, int y, int width, int height, int mode, bool shift) override
    {
        calls << pickInFrustum(QPoint(x, y), width, height, mode, shift);
        xQGLWidget::selectInFrustum(x, y, width, height, mode, shift);
    }
    void selectAtDepthPoint(int x, int y, int mode, bool shift) override
    {
        calls << pickByDepth(QPoint(x, y), mode, shift);
        xQGLWidget::selectAtDepthPoint(x, y, mode, shift);
    }
};

// Counts the right and double clicks offered to it; takes them when asked to.
class OfferedPainter : public xqtgl::IPainter
{
public:
    explicit OfferedPainter(bool takes)
        : m_takes(takes)
    {
    }
    int offers = 0;

    void paint(xQGLWidget*, QPainter*) override { }
    // The answer travels in `result`: -1 claims the click and 1 leaves it to others. The return
    // value is 0 in both cases.
    int secondaryClickAt(int& result, int, int) override
    {
        ++offers;
        result = m_takes ? -1 : 1;
        return 0;
    }

private:
    bool m_takes;
};

// Text for a failed check. Twelve significant digits show deviations far smaller than the 1e-3
// allowed where it is used.
QByteArray describe(const Point& p)
{
    return QByteArray::number(p.x, 'g', 12) + ' ' + QByteArray::number(p.y, 'g', 12) + ' '
        + QByteArray::number(p.z, 'g', 12);
}

// A QSet has no defined order, so it is sorted before it is compared with a list. Expected lists
// in the rows must be ascending for the same reason.
Selection sorted(const QSet<quint32>& items)
{
    Selection list = items.values();
    std::sort(list.begin(), list.end());
    return list;
}

// 200 by 160 pixels is an aspect ratio of 1.25, the factor that returns in the expected
// orthographic pans.
constexpr int viewWidth = 200;
constexpr int viewHeight = 160;
// Passed to setProjection(). The other value used by the tests is 0, the perspective view in which
// Left covers Hidden.
constexpr int orthographic = 1;

} // namespace

class TestSelectHandlers : public QObject
{
    Q_OBJECT

private:
    // Backend, scene and view are built in this order and released in reverse, since the scene
    // draws through the backend and the view holds a plain pointer to the scene.
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<SquareScene> m_scene;
    std::unique_ptr<RecordingView> m_view;
    QTouchDevice* m_touchScreen = nullptr;
    // An application-wide setting, saved by initTestCase() and put back by cleanupTestCase().
    int m_doubleClickInterval = 0;
    // Pixels of the view at the start camera.
    QRect m_left;
    QRect m_right;
    // At the start camera this lies in the gap between the two front squares, so a click here
    // meets the background.
    QPoint m_centre {viewWidth / 2, viewHeight / 2};

    static xQGLCamera startCamera(int projection)
    {
        xQGLCamera camera;
        camera.setAspectRatio(double(viewWidth) / viewHeight);
        camera.setEye(Point(10, 0, 0));
        camera.setPointOfInterest(Point(0, 0, 0));
        camera.setProjection(projection);
        // The expected pans treat this 4 as half of the visible height: 8 units over 160 pixels
        // and, at aspect 1.25, 10 units over 200 pixels. That is 0.05 units a pixel in both
        // directions.
        camera.setOrthoHeight(4.0);
        return camera;
    }

    // The state the start camera reaches by the movement.
    static CameraState expected(int projection, const std::function<void(xQGLCamera&)>& move)
    {
        // Works on a camera of its own and never touches the view, so data functions can call it
        // while they build rows.
        xQGLCamera camera = startCamera(projection);
        move(camera);
        return stateOf(camera);
    }

    static CameraState unmoved(int projection) { return stateOf(startCamera(projection)); }

    void prepare(int projection)
    {
        // getCamera() returns a reference, so this replaces the camera of the view in place.
        // repaint() draws at once where update() would only queue it, so the frame matches the
        // camera before a gesture begins.
        m_view->getCamera() = startCamera(projection);
        m_view->repaint();
    }

    QRect pixelRect(const Point& a, const Point& b) const
    {
        // The two corners may come in any order; normalized() swaps them as needed. The result
        // includes both corner pixels, so its width is one more than the difference of the x
        // values.
        return QRect(m_view->worldToScreen(a), m_view->worldToScreen(b)).normalized();
    }

    // Events sent by hand do not move the system cursor. Putting it at the same point keeps code
    // that asks for the cursor position in step with the event.
    void moveCursor(const QPoint& p) { QCursor::setPos(m_view->mapToGlobal(p)); }

    void mouseMove(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& p)
    {
        moveCursor(p);
        // Built by hand because QTest::mouseMove() takes no modifiers. In a move event no button
        // changes state, so the first button argument is NoButton and the held one goes into the
        // set of pressed buttons.
        QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(m_view->mapToGlobal(p)),
            Qt::NoButton, button, modifiers);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }

    // Press at the first point, moves to the others, release at the last.
    void mouseGesture(Qt::MouseButton button, Qt::KeyboardModifiers pressModifiers,
        Qt::KeyboardModifiers moveModifiers, const Path& path)
    {
        // The path needs at least one point. With exactly one, no move is sent and the gesture is
        // a plain click.
        moveCursor(path.first());
        QTest::mousePress(m_view.get(), button, pressModifiers, path.first());
        for (int i = 1; i < path.size(); ++i)
            mouseMove(button, moveModifiers, path.at(i));
        moveCursor(path.last());
        QTest::mouseRelease(m_view.get(), button, moveModifiers, path.last());
    }

    void mouseGesture(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const Path& path)
    {
        mouseGesture(button, modifiers, modifiers, path);
    }

    // One finger down at the first point, along the others and up at the last.
    void touchGesture(const Path& path)
    {
        moveCursor(path.first());
        // The sequence object is a temporary that sends its event when it is destroyed at the end
        // of the statement. Press, moves and release therefore arrive as separate events.
        QTest::touchEvent(m_view.get(), m_touchScreen).press(0, path.first(), m_view.get());
        for (int i = 1; i < path.size(); ++i) {
            moveCursor(path.at(i));
            QTest::touchEvent(m_view.get(), m_touchScreen).move(0, path.at(i), m_view.get());
        }
        moveCursor(path.last());
        QTest::touchEvent(m_view.get(), m_touchScreen).release(0, path.last(), m_view.get());
    }

    void wheel(int delta)
    {
        moveCursor(m_centre);
        // The angle delta is in eighths of a degree, so 120 is one notch of a common wheel. The
        // pixel delta stays empty.
        QWheelEvent event(QPointF(m_centre), QPointF(m_view->mapToGlobal(m_centre)), QPoint(),
            QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }

    // What the view shows: Mesa's software rasteriser keeps the back buffer as it was swapped.
    QColor shownPixel(const QPoint& p) { return m_view->grabFrameBuffer(false).pixelColor(p); }

    // Goes through the public mode slot. The cast gives null if some other handler is current,
    // which modeSlotInstallsTheSelectModeOnce() checks; the other tests use the result directly.
    xqtgl::xQGLWidget_SelectHandler* installSelectMode()
    {
        m_view->set_mode_select();
        return qobject_cast<xqtgl::xQGLWidget_SelectHandler*>(m_view->currentHandler());
    }

    // Creates the handler itself, because the choice between square and ray pick is a constructor
    // argument. The returned pointer lets a test set further options before its gesture.
    xqtgl::xQGLWidgetHandlerTouchSelect* installTouchSelectMode(int depthPickOnTap)
    {
        auto* handler = new xqtgl::xQGLWidgetHandlerTouchSelect(m_view.get(), depthPickOnTap);
        m_view->setWidgetHandler(handler);
        return handler;
    }

    void select(const Selection& items)
    {
        m_scene->selected = QSet<quint32>(items.begin(), items.end());
    }

    // Values are streamed into a row in the order its columns were added. A test with more columns
    // must add them before or after this call to match its rows.
    void addSelectionColumns()
    {
        QTest::addColumn<Selection>("before");
        QTest::addColumn<Path>("path");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<Selection>("after");
    }

private slots:
    void initTestCase()
    {
        testSupport::resetSingletons();
        // Taps in quick succession at one place would turn into double clicks.
        m_doubleClickInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        m_touchScreen = QTest::createTouchDevice();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<SquareScene>();
        m_view = std::make_unique<RecordingView>();
        m_view->setAttribute(Qt::WA_AcceptTouchEvents);
        m_view->resize(viewWidth, viewHeight);
        // With grid and origin off, a pixel beside the squares shows plain background, which the
        // rectangle test reads as the colour under its brush.
        m_view->getOptions().setDrawGrid(false);
        m_view->getOptions().setDrawOrigin(false);
        m_view->getOptions().setMultisampling(false);
        m_view->getOptions().setBgColor(basic::Color3(0.2f, 0.4f, 0.6f));
        m_view->show();
        // A window that is not yet exposed may not paint, and both pixel reading and picking rely
        // on painted frames.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->setSceneGraph(m_scene.get());
        // worldToScreen() depends on the camera and the size of the view, so both must be set
        // before the squares are measured.
        prepare(0);
        m_left = pixelRect(Point(1, -2.6, 0.6), Point(1, -1.4, -0.6));
        m_right = pixelRect(Point(1, 1.4, 0.6), Point(1, 2.6, -0.6));
        // The rows put margins of 5 pixels around the left square and click the centre as
        // background. If a changed size or camera leaves no room for that, the run stops here and
        // not in many puzzling rows.
        QVERIFY(m_left.width() > 20 && m_left.height() > 20);
        QVERIFY(m_left.right() + 10 < m_centre.x() && m_right.left() - 10 > m_centre.x());
    }

    void cleanupTestCase()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_doubleClickInterval);
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    void init()
    {
        prepare(0);
        m_scene->selected.clear();
        m_scene->operations.clear();
        m_view->calls.clear();
        // Painters live on the stack of a test. One left in the list by a test that returned early
        // would be a dangling pointer at the next paint or click.
        m_view->getPostPainterList().clear();
    }

    // Runs after failed tests too. set_mode_select() keeps a select handler that is already
    // current, so without leaving the mode a handler and its options would carry over into the
    // next row.
    void cleanup() { m_view->set_mode_orbit(); }

    void modeSlotInstallsTheSelectModeOnce()
    {
        QSignalSpy announced(m_view.get(), &xQGLWidget::navigationModeChanged);
        xqtgl::xQGLWidgetHandler* handler = installSelectMode();
        QVERIFY(handler);
        QCOMPARE(m_view->navigationMode(), QStringLiteral("select"));
        QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
        // Asking for the current mode again must keep the same handler and send no second signal,
        // hence the count of 1 below.
        m_view->set_mode_select();
        QCOMPARE(m_view->currentHandler(), handler);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(installTouchSelectMode(0)->modeName(), QStringLiteral("touchselect"));
        QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
    }

    void clicksAndRectanglesSelect_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toggleOnClick");
        addSelectionColumns();
        const QPoint a = m_left.center();
        const QPoint b = m_right.center();
        const QPoint margin(5, 5);
        const QPoint aboveLeft = m_left.topLeft() - margin;
        const QPoint belowRight = m_left.bottomRight() + margin;
        // QRect::size() counts both end pixels, while the handler reports the difference between
        // press and release. From x = 10 to x = 50 the rectangle is 41 wide and the drag 40, so
        // one is taken off.
        const QSize around = QRect(aboveLeft, belowRight).size() - QSize(1, 1);
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int control = Qt::ControlModifier;
        const Selection group {SquareScene::Left, SquareScene::Hidden};

        // In the expected calls mode 0 replaces, 1 toggles and 2 adds. A click asks for a single
        // item in an area of 1 by 1 pixel.
        QTest::newRow("click selects the group of the object")
            << none << false << Selection {2} << Path {a}
            << QStringList {pickAt(a, 1, 1, 0, false, true)} << group;
        // Shift turns grouping off: the same pixel as above now gives Left without Hidden.
        QTest::newRow("shift click selects the object itself")
            << shift << false << Selection {2} << Path {a}
            << QStringList {pickAt(a, 1, 1, 0, true, true)} << Selection {1};
        QTest::newRow("control click unselects a selected object and keeps the rest")
            << control << false << Selection {1, 2} << Path {b}
            << QStringList {pickAt(b, 1, 1, 1, false, true)} << Selection {1};
        QTest::newRow("control click adds an unselected object")
            << control << false << Selection {1} << Path {b}
            << QStringList {pickAt(b, 1, 1, 1, false, true)} << Selection {1, 2};
        QTest::newRow("click on the background clears")
            << none << false << Selection {1, 2} << Path {m_centre}
            << QStringList {pickAt(m_centre, 1, 1, 0, false, true)} << Selection {};
        // The option has the effect of the control key on a click: the mode becomes 1 and item 1
        // stays selected.
        QTest::newRow("toggle on click makes a plain click toggle")
            << none << true << Selection {1, 2} << Path {b}
            << QStringList {pickAt(b, 1, 1, 1, false, true)} << Selection {1};
        // The option is on, yet the expected mode is 0, so it has no influence on rectangles.
        QTest::newRow("toggle on click leaves a plain drag replacing")
            << shift << true << Selection {2} << Path {aboveLeft, a, belowRight}
            << QStringList {pickInFrustum(aboveLeft, around.width(), around.height(), 0, true)}
            << group;
        // An offset of (3, 4) has length 5 and still counts as a click. The pick is made at the
        // release point and not at the press.
        QTest::newRow("a move of 5 pixels is a click at the release")
            << none << false << Selection {} << Path {a, a + QPoint(3, 4)}
            << QStringList {pickAt(a + QPoint(3, 4), 1, 1, 0, false, true)} << group;
        // The length is now 5.7. The larger side is 4 here and in the row above, so a limit on
        // either axis alone could not tell the two apart. The tiny window holds no whole square,
        // and item 2 is cleared.
        QTest::newRow("4 pixels both ways make a drag")
            << none << false << Selection {2} << Path {a, a + QPoint(4, 4)}
            << QStringList {pickInFrustum(a, 4, 4, 0, false)} << Selection {};
        QTest::newRow("6 pixels make a drag")
            << none << false << Selection {2} << Path {a, a + QPoint(6, 2)}
            << QStringList {pickInFrustum(a, 6, 2, 0, false)} << Selection {};
        // With shift on, no group is involved: Hidden is found because its own corners lie inside
        // the region.
        QTest::newRow("window selects what lies wholly inside, hidden objects too")
            << shift << false << Selection {2} << Path {aboveLeft, a, belowRight}
            << QStringList {pickInFrustum(aboveLeft, around.width(), around.height(), 0, true)}
            << group;
        // The same rectangle dragged the other way is picked from pixels. Hidden shows none, so
        // Left comes alone. The call names the upper left corner although the drag began at the
        // lower right.
        QTest::newRow("crossing selects what shows")
            << shift << false << Selection {2} << Path {belowRight, a, aboveLeft}
            << QStringList {pickAt(aboveLeft, around.width(), around.height(), 0, true, false)}
            << Selection {1};
        // Moving right is not enough for a window; the drag must also go down.
        QTest::newRow("dragging right and upwards crosses")
            << shift << false << Selection {}
            << Path {QPoint(aboveLeft.x(), belowRight.y()), QPoint(belowRight.x(), aboveLeft.y())}
            << QStringList {pickAt(aboveLeft, around.width(), around.height(), 0, true, false)}
            << Selection {1};
        // The centre of the left square is also the centre of Hidden on screen, so this window
        // cuts through both and neither is wholly inside.
        QTest::newRow("window over part of an object selects nothing")
            << shift << false << Selection {2} << Path {aboveLeft, a}
            << QStringList {pickInFrustum(
                   aboveLeft, a.x() - aboveLeft.x(), a.y() - aboveLeft.y(), 0, true)}
            << Selection {};
        QTest::newRow("crossing over part of an object selects it")
            << shift << false << Selection {2} << Path {a, aboveLeft}
            << QStringList {pickAt(
                   aboveLeft, a.x() - aboveLeft.x(), a.y() - aboveLeft.y(), 0, true, false)}
            << Selection {1};
        // Mode 2 keeps item 2. Left and Hidden both lie in the window and join it without the help
        // of grouping.
        QTest::newRow("control window adds")
            << (control | shift) << false << Selection {2} << Path {aboveLeft, belowRight}
            << QStringList {pickInFrustum(aboveLeft, around.width(), around.height(), 2, true)}
            << Selection {1, 2, 3};
        // Without shift the pixels of Left bring in its group, so Hidden is selected although it
        // does not show.
        QTest::newRow("control crossing adds")
            << control << false << Selection {2} << Path {belowRight, aboveLeft}
            << QStringList {pickAt(aboveLeft, around.width(), around.height(), 2, false, false)}
            << Selection {1, 2, 3};
        // Once the limit is passed, returning does not turn the drag into a click. The window is 0
        // by 0 and leaves the selection alone, unlike a window with an area that holds no square,
        // which clears it.
        QTest::newRow("a drag back to the press stays a drag")
            << none << false << Selection {2} << Path {a, a + QPoint(10, 10), a}
            << QStringList {pickInFrustum(a, 0, 0, 0, false)} << Selection {2};
    }

    void clicksAndRectanglesSelect()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, toggleOnClick);
        QFETCH(Selection, before);
        QFETCH(Path, path);
        QFETCH(QStringList, calls);
        QFETCH(Selection, after);
        installSelectMode()->setToggleOnClick(toggleOnClick);
        select(before);
        mouseGesture(Qt::LeftButton, Qt::KeyboardModifiers(modifiers), path);
        QCOMPARE(m_view->calls, calls);
        QCOMPARE(sorted(m_scene->selected), after);
        // A left drag in this mode must never move the camera, whatever it selects.
        QCOMPARE(m_view->getCamera().getEye(), Point(10, 0, 0));
    }

    void rectangleIsPaintedOverTheStillFrame_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QColor>("brush");
        // Both rows span the same rectangle from (80, 10) to (120, 40); the direction of the drag
        // alone decides the colour.
        QTest::newRow("window") << QPoint(80, 10) << QPoint(120, 40) << QColor(127, 180, 127);
        QTest::newRow("crossing") << QPoint(120, 40) << QPoint(80, 10) << QColor(180, 180, 127);
    }

    void rectangleIsPaintedOverTheStillFrame()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, drag);
        QFETCH(QColor, brush);
        installSelectMode();
        m_view->repaint();
        // Well inside the rectangle, away from its frame, and in the column between the squares,
        // so nothing but background lies beneath.
        const QPoint inside(100, 25);
        const QColor background = shownPixel(inside);
        moveCursor(press);
        QTest::mousePress(m_view.get(), Qt::LeftButton, Qt::NoModifier, press);
        mouseMove(Qt::LeftButton, Qt::NoModifier, drag);
        // Read while the button is still down, as the rectangle belongs to the running drag. The
        // release comes before the checks, so a failure does not leave the view in the middle of a
        // drag.
        const QColor shown = shownPixel(inside);
        moveCursor(drag);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, Qt::NoModifier, drag);
        // Half the brush over the frame.
        const auto blend = [](int over, int under) { return (over * 127 + under * 128) / 255; };
        // Over a background of 51, 102, 153 the window brush 127, 180, 127 gives red (127 * 127 +
        // 51 * 128) / 255 = 88, green 140 and blue 140. Two steps of tolerance allow for rounding.
        QVERIFY2(std::abs(shown.red() - blend(brush.red(), background.red())) <= 2
                && std::abs(shown.green() - blend(brush.green(), background.green())) <= 2
                && std::abs(shown.blue() - blend(brush.blue(), background.blue())) <= 2,
            qPrintable(shown.name() + QStringLiteral(" over ") + background.name()));
    }

    void paintGLQueuesTheDragRectangle()
    {
        xqtgl::xQGLWidget_SelectHandler* handler = installSelectMode();
        // The test hands the handler its own command list, so the overlay queue holds just what
        // the handler adds. Without a drag that must be nothing.
        RenderCommands commands;
        xqtgl::RenderBackend::instance()->beginFrame(
            commands, viewWidth, viewHeight, xqtgl::identityMatrix(), xqtgl::identityMatrix());
        handler->paintGL(&commands);
        QCOMPARE(commands.queues[xqtgl::OverlayQueue].count(), 0u);
        moveCursor(QPoint(120, 40));
        QTest::mousePress(m_view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 40));
        // Left and down, the one direction the selection rows leave out. It gets the yellowish
        // crossing colours.
        mouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(80, 50));
        handler->paintGL(&commands);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 50));
        const xqtgl::CommandQueue& overlay = commands.queues[xqtgl::OverlayQueue];
        // The list is not cleared between the two calls, so 2 is the total of both. The fill comes
        // first and the frame follows on top of it.
        QCOMPARE(overlay.count(), 2u);
        const float* fill = overlay.at(0).payload.colourBatch.colour;
        const float* frame = overlay.at(1).payload.colourBatch.colour;
        QCOMPARE(QVector<float>(fill, fill + 4), (QVector<float> {0.7f, 0.7f, 0.5f, 0.5f}));
        QCOMPARE(QVector<float>(frame, frame + 4), (QVector<float> {1.0f, 1.0f, 0.0f, 1.0f}));
    }

    void selectModeNavigates_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("pressModifiers");
        QTest::addColumn<int>("moveModifiers");
        QTest::addColumn<int>("projection");
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<bool>("fastPaint");
        QTest::addColumn<CameraState>("camera");
        const int middle = Qt::MiddleButton;
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int control = Qt::ControlModifier;
        // The drag covers 30 / 200 = 0.15 of the width and 16 / 160 = 0.1 of the height.
        const double fx = 30.0 / viewWidth;
        const double fy = 16.0 / viewHeight;
        // A drag across the full width is one whole turn and across the full height half a turn.
        // Here that is -0.94 and 0.31 radians.
        const auto orbit = [=](xQGLCamera& c) {
            c.orbitHorizontal(-2.0 * M_PI * fx);
            c.orbitVertical(M_PI * fy);
        };
        // 30 pixels at 0.05 units each are 1.5 units sideways, and 16 pixels are 0.8 units up. The
        // camera moves against the drag, so the scene stays under the cursor.
        QTest::newRow("middle drag pans an orthographic view with the cursor")
            << middle << none << none << orthographic << QPoint(30, 16) << true
            << expected(orthographic, [=](xQGLCamera& c) {
                   c.moveSideways(-2.0 * 1.25 * 4.0 * fx);
                   c.moveAlongCameraUp(2.0 * 4.0 * fy);
               });
        QTest::newRow("shift middle drag orbits")
            << middle << shift << shift << 0 << QPoint(30, 16) << true << expected(0, orbit);
        // The press carries no modifier and the move carries shift, and the result is an orbit and
        // not a pan.
        QTest::newRow("the modifiers of the move decide")
            << middle << none << shift << 0 << QPoint(30, 16) << true << expected(0, orbit);
        QTest::newRow("control middle drag looks around")
            << middle << control << control << 0 << QPoint(30, 16) << false
            << expected(0, [=](xQGLCamera& c) {
                   c.rotateViewHorizontal(-10.0 * fx);
                   c.rotateViewVertical(10.0 * fy);
               });
        QTest::newRow("left drag leaves the camera")
            << int(Qt::LeftButton) << none << none << 0 << QPoint(30, 16) << false << unmoved(0);
        // One notch is a factor of 1.2: 4 becomes 4.8, and in the next row 4 / 1.2 = 3.33. In
        // wheel rows the y of `drag` holds the wheel delta and not pixels.
        QTest::newRow("wheel back zooms an orthographic view out")
            << int(Qt::NoButton) << none << none << orthographic << QPoint(0, -120) << false
            << expected(orthographic, [](xQGLCamera& c) { c.setOrthoHeight(4.8); });
        QTest::newRow("wheel forward zooms an orthographic view in")
            << int(Qt::NoButton) << none << none << orthographic << QPoint(0, 120) << false
            << expected(orthographic, [](xQGLCamera& c) { c.setOrthoHeight(4.0 / 1.2); });
    }

    void selectModeNavigates()
    {
        QFETCH(int, button);
        QFETCH(int, pressModifiers);
        QFETCH(int, moveModifiers);
        QFETCH(int, projection);
        QFETCH(QPoint, drag);
        QFETCH(bool, fastPaint);
        QFETCH(CameraState, camera);
        installSelectMode();
        // init() set up the perspective view, so the projection of the row has to be put in place
        // before the gesture and before the spy starts counting.
        prepare(projection);
        QSignalSpy fast(m_view.get(), &xQGLWidget::fastPaintChanged);
        if (button == Qt::NoButton)
            wheel(drag.y());
        else
            mouseGesture(Qt::MouseButton(button), Qt::KeyboardModifiers(pressModifiers),
                Qt::KeyboardModifiers(moveModifiers), Path {m_centre, m_centre + drag});
        const CameraState reached = stateOf(m_view->getCamera());
        QVERIFY2(sameState(reached, camera, 1e-9), describeState(reached).constData());
        // Fast painting counts as used if the first signal reports true. It must be off again once
        // the gesture is over, or the view would keep drawing in that state.
        QCOMPARE(!fast.isEmpty() && fast.first().first().toBool(), fastPaint);
        QVERIFY(!m_view->isFastPaint());
    }

    void middleDragPansByTheDistanceOfTheGrabbedPoint_data()
    {
        QTest::addColumn<int>("pressModifiers");
        QTest::newRow("plain press") << int(Qt::NoModifier);
        // Shift let go before the drag: the pan still needs the distance of this press.
        QTest::newRow("shift press") << int(Qt::ShiftModifier);
    }

    void middleDragPansByTheDistanceOfTheGrabbedPoint()
    {
        QFETCH(int, pressModifiers);
        installSelectMode();
        const QPoint a = m_left.center();
        // Taken before the gesture, because the drag moves the camera and with it the distance.
        const double distance = xqtgl::referenceDistance(m_view.get(), m_view->getCamera(), a);
        // The centre of Left is about sqrt(81 + 4) = 9.22 from the eye. The range leaves out 10,
        // the distance to the point of interest, which a pick that missed the square might give.
        QVERIFY2(distance > 9.0 && distance < 9.5, QByteArray::number(distance).constData());
        mouseGesture(Qt::MiddleButton, Qt::KeyboardModifiers(pressModifiers), Qt::NoModifier,
            Path {a, a + QPoint(20, -16)});
        // 20 of 200 pixels and 16 of 160 are both a tenth, so the camera moves by 0.1 times the
        // distance, about 0.92 units, each way.
        const CameraState panned = expected(0, [=](xQGLCamera& c) {
            c.moveSideways(-0.1 * distance);
            c.moveAlongCameraUp(-0.1 * distance);
        });
        QVERIFY2(sameState(stateOf(m_view->getCamera()), panned, 1e-9),
            describeState(stateOf(m_view->getCamera())).constData());
        QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
    }

    void middleDragCursorFollowsTheKeys()
    {
        installSelectMode();
        moveCursor(m_centre);
        QTest::mousePress(m_view.get(), Qt::MiddleButton, Qt::NoModifier, m_centre);
        QCOMPARE(m_view->cursor().shape(), Qt::SizeAllCursor);
        // With the middle button held, the key alone must change the cursor, without waiting for a
        // mouse move.
        QTest::keyPress(m_view.get(), Qt::Key_Control);
        QCOMPARE(m_view->cursor().shape(), xqtgl::lookAroundCursor().shape());
        // If both cursors had the same shape, the comparison above could not show that anything
        // changed.
        QVERIFY(m_view->cursor().shape() != Qt::SizeAllCursor);
        QTest::keyRelease(m_view.get(), Qt::Key_Control);
        QCOMPARE(m_view->cursor().shape(), Qt::SizeAllCursor);
        QTest::mouseRelease(m_view.get(), Qt::MiddleButton, Qt::NoModifier, m_centre);
        QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
        // With no button held, shift must leave the cursor of the mode alone.
        QTest::keyPress(m_view.get(), Qt::Key_Shift);
        QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
        QTest::keyRelease(m_view.get(), Qt::Key_Shift);
    }

    void rightClickCentresTheOrbit_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("onObject");
        QTest::addColumn<bool>("painterTakes");
        QTest::addColumn<bool>("moves");
        QTest::newRow("select mode on an object") << "select" << true << false << true;
        QTest::newRow("select mode on the background") << "select" << false << false << false;
        QTest::newRow("select mode, a painter takes the click")
            << "select" << true << true << false;
        QTest::newRow("touch mode on an object") << "touchselect" << true << false << true;
        QTest::newRow("touch mode on the background") << "touchselect" << false << false << false;
    }

    void rightClickCentresTheOrbit()
    {
        QFETCH(QString, mode);
        QFETCH(bool, onObject);
        QFETCH(bool, painterTakes);
        QFETCH(bool, moves);
        if (mode == QLatin1String("select"))
            installSelectMode();
        else
            installTouchSelectMode(0);
        OfferedPainter painter(painterTakes);
        m_view->addPostPainter(&painter);
        mouseGesture(Qt::RightButton, Qt::NoModifier, Path {onObject ? m_left.center() : m_centre});
        // Removed before the checks, since a failing check returns from the function while the
        // painter is still on its stack.
        m_view->removePostPainter(&painter);
        const xQGLCamera& camera = m_view->getCamera();
        if (moves) {
            // The new centre comes from the picked surface at x = 1, so it is compared with a
            // tolerance and not exactly. Its y below -1.4 shows that the point lies on the left
            // square.
            QVERIFY2(std::abs(camera.getPointOfInterest().x - 1.0) < 1e-3,
                describe(camera.getPointOfInterest()).constData());
            QVERIFY(camera.getPointOfInterest().y < -1.4);
            // A horizontal view keeps its eye.
            QCOMPARE(camera.getEye(), Point(10, 0, 0));
        } else {
            QVERIFY2(sameState(stateOf(camera), unmoved(0), 1e-12),
                describeState(stateOf(camera)).constData());
        }
        // The touch mode centres the orbit without offering the click to painters, so its count
        // stays 0.
        QCOMPARE(painter.offers, mode == QLatin1String("select") ? 1 : 0);
        QVERIFY(m_view->calls.isEmpty());
    }

    void doubleClickOffersEveryPainterAndSelectsNothing()
    {
        installSelectMode();
        OfferedPainter taking(true);
        OfferedPainter counting(false);
        m_view->addPostPainter(&taking);
        m_view->addPostPainter(&counting);
        const QPoint a = m_left.center();
        moveCursor(a);
        // Just the double click event is sent, with no press or release around it, so a logged
        // pick could come from nothing else.
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(a), QPointF(m_view->mapToGlobal(a)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &event);
        m_view->getPostPainterList().clear();
        QCOMPARE(taking.offers, 1);
        // The first painter claims the click, yet the second must still be asked.
        QCOMPARE(counting.offers, 1);
        QVERIFY(m_view->calls.isEmpty());
        QVERIFY(m_scene->operations.isEmpty());
    }

    void visualisationModeEndsAtTheNextLeftRelease()
    {
        installSelectMode();
        QSignalSpy messages(&xqtgl::viewMessages(), &basic::MessageService::message);
        xqtgl::setVisualisationMode(1);
        // Setting the mode that is already active sends no second message.
        xqtgl::setVisualisationMode(1);
        QCOMPARE(messages.count(), 1);
        select({SquareScene::Left});
        mouseGesture(Qt::LeftButton, Qt::ShiftModifier, Path {m_right.center()});
        // The selection is isolated and unselected before the click selects.
        QCOMPARE(m_scene->operations, (QStringList {"visibility 2", "selection 5", "selection 6"}));
        // Left was selected before the click and is gone now; the click then added Right.
        QCOMPARE(sorted(m_scene->selected), Selection {SquareScene::Right});
        QCOMPARE(xqtgl::visualisationMode(), 0);
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.last().first().toString(), QStringLiteral("visModeChanged"));
        mouseGesture(Qt::LeftButton, Qt::NoModifier, Path {m_centre});
        // The mode has ended, so a further click sends no message and does not isolate again.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(m_scene->operations.count(QStringLiteral("visibility 2")), 1);
    }

    void touchGestures_data()
    {
        QTest::addColumn<int>("depthPickOnTap");
        QTest::addColumn<bool>("touchActive");
        addSelectionColumns();
        QTest::addColumn<CameraState>("camera");
        const QPoint a = m_left.center();
        // A tap picks a square of 4 by 4 pixels centred on the finger, so its upper left corner
        // lies 2 pixels up and left of the touch point.
        const QPoint square(2, 2);
        const Selection group {SquareScene::Left, SquareScene::Hidden};
        const QPoint drag(40, 10);
        // 40 of 200 pixels are a fifth of a turn, and 10 of 160 are a sixteenth of half a turn.
        const CameraState orbited = expected(0, [=](xQGLCamera& c) {
            c.orbitHorizontal(-2.0 * M_PI * drag.x() / viewWidth);
            c.orbitVertical(M_PI * drag.y() / viewHeight);
        });

        QTest::newRow("a tap selects what shows in a square around the finger")
            << 0 << false << Selection {2} << Path {a}
            << QStringList {pickAt(a - square, 4, 4, 0, false, true)} << group << unmoved(0);
        QTest::newRow("a tap on the background clears")
            << 0 << false << Selection {2} << Path {m_centre}
            << QStringList {pickAt(m_centre - square, 4, 4, 0, false, true)} << Selection {}
            << unmoved(0);
        QTest::newRow("a tap picks by the ray when asked")
            << 1 << false << Selection {2} << Path {a} << QStringList {pickByDepth(a, 0, false)}
            << group << unmoved(0);
        // The ray is asked for here as well, but a slip of 2 pixels is enough to fall back to the
        // square, centred on the release point.
        QTest::newRow("a tap that slipped 2 pixels picks in the square")
            << 1 << false << Selection {} << Path {a, a + QPoint(2, 0)}
            << QStringList {pickAt(a + QPoint(2, 0) - square, 4, 4, 0, false, true)} << group
            << unmoved(0);
        // The next row starts orbiting at 20 pixels, so these two rows fix the limit. Below it the
        // gesture is still a tap, made where the finger was lifted.
        QTest::newRow("19 pixels do not move the camera")
            << 0 << false << Selection {} << Path {m_centre, m_centre + QPoint(19, 0)}
            << QStringList {pickAt(m_centre + QPoint(19, 0) - square, 4, 4, 0, false, true)}
            << Selection {} << unmoved(0);
        // The orbit is measured from the press and not from where the limit was passed: the full
        // 40 and 10 pixels count.
        QTest::newRow("a drag orbits and selects nothing")
            << 0 << false << Selection {2}
            << Path {m_centre, m_centre + QPoint(20, 0), m_centre + drag} << QStringList {}
            << Selection {2} << orbited;
        // The camera follows the total offset from the press, so returning undoes the orbit. The
        // gesture remains a drag and ends without a tap.
        QTest::newRow("a drag back to the press restores the camera")
            << 0 << false << Selection {2} << Path {m_centre, m_centre + drag, m_centre}
            << QStringList {} << Selection {2} << unmoved(0);
        QTest::newRow("an active touch gesture neither taps")
            << 0 << true << Selection {2} << Path {a} << QStringList {} << Selection {2}
            << unmoved(0);
        QTest::newRow("an active touch gesture nor drags")
            << 0 << true << Selection {2} << Path {m_centre, m_centre + drag} << QStringList {}
            << Selection {2} << unmoved(0);
    }

    void touchGestures()
    {
        QFETCH(int, depthPickOnTap);
        QFETCH(bool, touchActive);
        QFETCH(Selection, before);
        QFETCH(Path, path);
        QFETCH(QStringList, calls);
        QFETCH(Selection, after);
        QFETCH(CameraState, camera);
        // Set before the first touch event, as the flag has to suppress the whole gesture, tap and
        // drag alike.
        installTouchSelectMode(depthPickOnTap)->setTouchActive(touchActive);
        select(before);
        touchGesture(path);
        QCOMPARE(m_view->calls, calls);
        QCOMPARE(sorted(m_scene->selected), after);
        const CameraState reached = stateOf(m_view->getCamera());
        QVERIFY2(sameState(reached, camera, 1e-9), describeState(reached).constData());
        QVERIFY(!m_view->isFastPaint());
    }

    void touchModeButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toggleOnClick");
        QTest::addColumn<int>("projection");
        addSelectionColumns();
        QTest::addColumn<CameraState>("camera");
        const QPoint b = m_right.center();
        const QPoint square(2, 2);
        const int left = Qt::LeftButton;
        const int none = Qt::NoModifier;
        const double fx = 30.0 / viewWidth;
        const double fy = 16.0 / viewHeight;

        // These rows drive the touch handler with the mouse. Control toggles as in select mode,
        // but the pick still covers the square of 4 by 4 pixels.
        QTest::newRow("control tap toggles")
            << left << int(Qt::ControlModifier) << false << 0 << Selection {1, 2} << Path {b}
            << QStringList {pickAt(b - square, 4, 4, 1, false, true)} << Selection {1}
            << unmoved(0);
        QTest::newRow("toggle on click makes a tap toggle")
            << left << none << true << 0 << Selection {1, 2} << Path {b}
            << QStringList {pickAt(b - square, 4, 4, 1, false, true)} << Selection {1}
            << unmoved(0);
        QTest::newRow("shift tap selects the object itself")
            << left << int(Qt::ShiftModifier) << false << 0 << Selection {2}
            << Path {m_left.center()}
            << QStringList {pickAt(m_left.center() - square, 4, 4, 0, true, true)} << Selection {1}
            << unmoved(0);
        // Half the rate of the select mode: 0.15 * 5 = 0.75 sideways and 0.1 * 5 = 0.5 up or down,
        // where the same drag gives 1.5 and 1 there.
        QTest::newRow("control drag looks around")
            << left << int(Qt::ControlModifier) << false << 0 << Selection {2}
            << Path {m_centre, m_centre + QPoint(30, 16)} << QStringList {} << Selection {2}
            << expected(0, [=](xQGLCamera& c) {
                   c.rotateViewHorizontal(-5.0 * fx);
                   c.rotateViewVertical(5.0 * fy);
               });
        QTest::newRow("middle drag pans an orthographic view with the cursor")
            << int(Qt::MiddleButton) << none << false << orthographic << Selection {2}
            << Path {m_centre, m_centre + QPoint(30, 16)} << QStringList {} << Selection {2}
            << expected(orthographic, [=](xQGLCamera& c) {
                   c.moveSideways(-2.0 * 1.25 * 4.0 * fx);
                   c.moveAlongCameraUp(2.0 * 4.0 * fy);
               });
        // 40 pixels change the distance by 0.3125 of itself, so the eye moves from x = 10 to x =
        // 6.875.
        QTest::newRow("right drag up zooms in")
            << int(Qt::RightButton) << none << false << 0 << Selection {2}
            << Path {m_centre, m_centre + QPoint(0, -40)} << QStringList {} << Selection {2}
            << expected(0, [](xQGLCamera& c) { c.setEye(Point(10 - 10 * 0.3125, 0, 0)); });
        // The same share enlarges the orthographic height from 4 to 5.25 and leaves the eye where
        // it is.
        QTest::newRow("right drag down zooms an orthographic view out")
            << int(Qt::RightButton) << none << false << orthographic << Selection {2}
            << Path {m_centre, m_centre + QPoint(0, 40)} << QStringList {} << Selection {2}
            << expected(orthographic, [](xQGLCamera& c) { c.setOrthoHeight(4.0 * 1.3125); });
    }

    void touchModeButtons()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, toggleOnClick);
        QFETCH(int, projection);
        QFETCH(Selection, before);
        QFETCH(Path, path);
        QFETCH(QStringList, calls);
        QFETCH(Selection, after);
        QFETCH(CameraState, camera);
        installTouchSelectMode(0)->setToggleOnClick(toggleOnClick);
        prepare(projection);
        select(before);
        mouseGesture(Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), path);
        QCOMPARE(m_view->calls, calls);
        QCOMPARE(sorted(m_scene->selected), after);
        const CameraState reached = stateOf(m_view->getCamera());
        QVERIFY2(sameState(reached, camera, 1e-9), describeState(reached).constData());
    }
};

VELMAR_TEST(TestSelectHandlers)

#include "tst_selecthandlers.moc"
