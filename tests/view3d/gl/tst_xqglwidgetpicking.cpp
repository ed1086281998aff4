/*
 * Checks how the view turns pixels into items, rays, planes and world points, using geometry
 * simple enough to work out by hand. QtTest runs init() before each test or data row, so each
 * starts with a new backend, scene and 128 × 128 view whose first frame is drawn. The scene is a
 * stub that records what the view asks of it: calls, identifiers, modes, operations, rays and clip
 * planes. Tests call a selection or mapping method, then compare these records or the returned
 * values. Some records outlast a call, so a test that selects repeatedly resets them or expects
 * them to pile up.
 */
#include "stubscenegraph.h"
#include "viewtestsupport.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

using xqtgl::RenderCommands;
using xqtgl::xQGLWidget;

namespace {

// Two squares facing +x, seen from (10, 0, 0): the front one of side 2 in the plane x = 1 and
// a larger one of side 4 behind it in the plane x = -1, which shows around the front one.
class TwoSquareScene : public ItemSceneGraph
{
public:
    // The front square's identifier spans all three colour bytes.
    static constexpr quint32 frontId = 0x030201;
    // Fills only the lowest colour byte, unlike frontId.
    static constexpr quint32 backId = 7;

    TwoSquareScene()
    {
        const int material
            = xqtgl::RenderMaterials::instance().createFlatMaterial({1.0f, 0.0f, 0.0f, 1.0f});
        // The second argument is half the side: 1.0f gives y and z from -1 to 1, as in the
        // bounding box.
        addItem(frontId, xFacingSquare(1.0, 1.0f, material),
            geometry3D::BoundingBox(1, 1, -1, 1, -1, 1));
        // Seen from x = 10, the front edge hides this plane up to 1 × 11 / 9, about 1.22 from the
        // middle. The back square therefore shows between 1.22 and 2.
        addItem(backId, xFacingSquare(-1.0, 2.0f, material),
            geometry3D::BoundingBox(-1, -1, -2, 2, -2, 2));
    }

    // Ignores both points, since the two squares face the same way; getSurfaceNormalAt() is
    // expected to answer this same (1, 0, 0).
    vmp::Vector getNormalAtPoint(const geometry3D::Point&, const geometry3D::Point&) const override
    {
        vmp::Vector normal(3);
        normal[0] = 1.0;
        return normal;
    }
};

// Takes every click it is offered.
class ClickTakingPainter : public xqtgl::IPainter
{
public:
    void paint(xQGLWidget*, QPainter*) override { }
    // Returning 0 with a result of -1 must be enough for selectAt() to stop before it asks the
    // scene for a pick.
    int clickAt(int& result, int, int, int, int, int, bool, bool) override
    {
        result = -1;
        return 0;
    }
};

} // namespace

// Needed by addColumn() and QFETCH, which pass the target points through Qt's meta-type system.
Q_DECLARE_METATYPE(geometry3D::Point)

class TestXQGLWidgetPicking : public QObject
{
    Q_OBJECT

private:
    // The middle pixel is 64, so a 3 × 3 square starting at 63 is centred on it.
    static constexpr int viewSize = 128;

    // Returns a bool instead of using QVERIFY itself, because QVERIFY would leave only this
    // helper; init() does the check and fails the test.
    bool makeView()
    {
        m_view = showTestView(viewSize, geometry3D::Point(10, 0, 0), m_scene.get());
        if (!m_view)
            return false;
        // Draws a frame before any test reads depth or maps points, then leaves the view's context
        // current for the GL work that follows.
        m_view->repaint();
        m_view->makeCurrent();
        return true;
    }

    // Declared in order of dependence: members are destroyed in reverse, so the view, which was
    // given a raw pointer to the scene, goes first even without cleanup().
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<TwoSquareScene> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

private slots:
    void init()
    {
        // Comes before the scene is built, because the scene's constructor creates its material in
        // the RenderMaterials singleton.
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<TwoSquareScene>();
        QVERIFY(makeView());
    }

    void cleanup()
    {
        // The view goes while its scene and backend still exist.
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    void selectAtAnswersTheVisibleItem_data()
    {
        QTest::addColumn<geometry3D::Point>("target");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QVector<quint32>>("ids");
        QTest::addColumn<QList<int>>("operations");
        // Mode 0 is expected to record operation 6 in the scene, while the rows with modes 1 and 2
        // expect no operation.
        const QVector<quint32> front {TwoSquareScene::frontId};
        const QVector<quint32> back {TwoSquareScene::backId};
        QTest::newRow("front square in front of the back one")
            << geometry3D::Point(1, 0, 0) << 0 << false << front << QList<int> {6};
        // The offset 1.6 lies between 1.22, where the front square stops hiding the back one, and
        // 2, where the back one ends.
        QTest::newRow("back square where only it shows, toggled")
            << geometry3D::Point(-1, 1.6, -1.6) << 1 << true << back << QList<int> {};
        // At 4 the point is well outside the back square's half side of 2, yet still inside the
        // view, which the test verifies before picking.
        QTest::newRow("background adds nothing")
            << geometry3D::Point(-1, 4, 4) << 2 << false << QVector<quint32> {} << QList<int> {};
    }

    void selectAtAnswersTheVisibleItem()
    {
        QFETCH(geometry3D::Point, target);
        QFETCH(int, mode);
        QFETCH(bool, shift);
        QFETCH(QVector<quint32>, ids);
        QFETCH(QList<int>, operations);
        const QPoint pixel = m_view->worldToScreen(target);
        QVERIFY(QRect(0, 0, viewSize, viewSize).contains(pixel));
        // Starts one pixel up and left so that the 3 × 3 square is centred on the target; a single
        // pick goes by the middle of its square.
        m_view->selectAt(pixel.x() - 1, pixel.y() - 1, 3, 3, mode, shift, true);
        QCOMPARE(m_scene->pickCalls, 1);
        QCOMPARE(m_scene->pickedIds, ids);
        QCOMPARE(m_scene->pickMode, mode);
        QCOMPARE(m_scene->pickGroups, !shift);
        QCOMPARE(m_scene->operations, operations);
        // Picking must leave the view's own context current for whatever draws next.
        QVERIFY(QGLContext::currentContext() == m_view->context());
    }

    // A single click on a selected product picks its part; a toggle, a Shift click or a
    // rectangle keep their own meaning.
    void aClickOnTheSelectedProductPicksThePart_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("groups");
        // Without Shift the scene is normally asked for groups. Only this row, mode 0 with a
        // single click, turns that off because the product is already selected; in the last row
        // Shift does so by itself.
        QTest::newRow("click") << 0 << false << true << false;
        QTest::newRow("toggle") << 1 << false << true << true;
        QTest::newRow("rectangle") << 0 << false << false << true;
        QTest::newRow("shift") << 0 << true << true << false;
    }

    void aClickOnTheSelectedProductPicksThePart()
    {
        QFETCH(int, mode);
        QFETCH(bool, shift);
        QFETCH(bool, single);
        QFETCH(bool, groups);
        m_scene->compositeSelected = true;
        m_view->selectAt(63, 63, 3, 3, mode, shift, single);
        QCOMPARE(m_scene->pickGroups, groups);
        // With the product no longer selected, the same call falls back to the plain rule: groups
        // unless Shift is held.
        m_scene->compositeSelected = false;
        m_view->selectAt(63, 63, 3, 3, mode, shift, single);
        QCOMPARE(m_scene->pickGroups, !shift);
    }

    void selectAtSeesBothItemsAndFollowsTheViewsSize()
    {
        // A single pick takes the one under the middle of its square.
        m_view->selectAt(0, 0, viewSize, viewSize, 2, true, true);
        QCOMPARE(m_scene->pickedIds, QVector<quint32> {TwoSquareScene::frontId});
        // The same rectangle without the single flag returns every visible item. The order is left
        // open, hence the size and contains() checks.
        m_view->selectAt(0, 0, viewSize, viewSize, 2, true, false);
        QCOMPARE(m_scene->pickedIds.size(), 2);
        QVERIFY(m_scene->pickedIds.contains(TwoSquareScene::frontId));
        QVERIFY(m_scene->pickedIds.contains(TwoSquareScene::backId));

        // A smaller view picks in a buffer of its new size: its corner pixel lies on the
        // background, its middle on the front square.
        m_view->resize(64, 48);
        // The resize may arrive through the event loop, so wait for it before drawing and picking
        // at the new size.
        QTRY_COMPARE(m_view->size(), QSize(64, 48));
        m_view->repaint();
        m_view->selectAt(32, 24, 1, 1, 2, true, true);
        QCOMPARE(m_scene->pickedIds, QVector<quint32> {TwoSquareScene::frontId});
        m_view->selectAt(0, 0, 1, 1, 2, true, true);
        QVERIFY(m_scene->pickedIds.isEmpty());
    }

    void aPostPainterTakesTheClickBeforeThePick()
    {
        ClickTakingPainter painter;
        m_view->addPostPainter(&painter);
        m_view->selectAt(64, 64, 1, 1, 0, false, true);
        // Removed before the checks: a failing QCOMPARE returns at once, and the view would be
        // left with a pointer to a painter that has gone off the stack.
        m_view->removePostPainter(&painter);
        QCOMPARE(m_scene->pickCalls, 0);
        QVERIFY(m_scene->operations.isEmpty());
    }

    void selectAtDepthPointCastsTowardsTheSurface()
    {
        const geometry3D::Point target(1, 0.5, -0.25);
        const QPoint pixel = m_view->worldToScreen(target);
        bool hit = false;
        const geometry3D::Point point = m_view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
        QVERIFY(hit);
        // One pixel is about 0.05 on the front square.
        QVERIFY2(isNear(point, target, 0.1), describe(point).constData());

        m_view->selectAtDepthPoint(pixel.x(), pixel.y(), 0, false);
        QCOMPARE(m_scene->operations, QList<int> {6});
        QVERIFY(m_scene->rayCast);
        QVERIFY(isNear(m_scene->rayOrigin, geometry3D::Point(10, 0, 0), 1e-6));
        // Built from the point read back from the depth buffer, not from target, so the pixel's
        // rounding cancels out and 1e-5 is enough. The direction is roughly (-9, 0.5, -0.25) /
        // 9.02, or (-0.998, 0.055, -0.028).
        const geometry3D::Point expected = (point - geometry3D::Point(10, 0, 0)).normalized();
        QVERIFY2(isNear(m_scene->rayDirection, expected, 1e-5),
            describe(m_scene->rayDirection).constData());

        // On the background the selection is cleared and no ray is cast; the point lies on
        // the pixel's ray all the same.
        m_scene->rayCast = false;
        m_view->selectAtDepthPoint(0, 0, 0, false);
        QVERIFY(!m_scene->rayCast);
        // The operations pile up: one from the hit and one from clearing on the background. The
        // parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(m_scene->operations, (QList<int> {6, 6}));
        // Set to true first, so that the check below proves the call writes false on a miss.
        hit = true;
        const geometry3D::Point far = m_view->getWorldPointAt(0, 0, &hit);
        QVERIFY(!hit);
        QCOMPARE(m_view->worldToScreen(far), QPoint(0, 0));
    }

    void selectInFrustumAnswersTheItemsInside()
    {
        // A rectangle two pixels around the front square holds it but not the back one.
        const QPoint a = m_view->worldToScreen(geometry3D::Point(1, -1, 1));
        // With +y to the right and +z up, a is the top left corner and b the bottom right one. The
        // back square reaches 2/11 of its distance against 1/9 for the front one, so it sticks out
        // well beyond the two-pixel margin and must not count as inside.
        const QPoint b = m_view->worldToScreen(geometry3D::Point(1, 1, -1));
        const QRect around = QRect(a, b).normalized().adjusted(-2, -2, 2, 2);
        m_view->selectInFrustum(around.x(), around.y(), around.width(), around.height(), 0, false);
        QCOMPARE(m_scene->inRegion, QList<quint32> {TwoSquareScene::frontId});
        QCOMPARE(m_scene->operations, QList<int> {6});

        // The whole view holds both; active clip planes are handed on.
        m_scene->inRegion.clear();
        // Keeps z ≥ -5, which cuts off neither square. As an equation this is z + 5 ≥ 0, so the
        // scene receives (0, 0, 1, 5) with the sign of the distance turned.
        m_view->getOptions().setClipPlane(geometry3D::Plane(geometry3D::Point(0, 0, 1), -5.0), 3);
        m_view->getOptions().setClipPlaneActive(true, 3);
        m_view->selectInFrustum(0, 0, viewSize, viewSize, 2, false);
        QCOMPARE(
            m_scene->inRegion, (QList<quint32> {TwoSquareScene::frontId, TwoSquareScene::backId}));
        QCOMPARE(m_scene->regionClipPlanes, (QVector<float> {0, 0, 1, 5}));
        // Still the single entry from the first call, as mode 2 adds none.
        QCOMPARE(m_scene->operations, QList<int> {6});

        // A rectangle beside the squares holds neither.
        m_scene->inRegion.clear();
        m_view->selectInFrustum(0, 0, 10, 10, 2, false);
        QVERIFY(m_scene->inRegion.isEmpty());
    }

    void worldPointsMapToPixelsAndBack()
    {
        const geometry3D::Point p(1, 0.6, 0.3);
        const QPoint pixel = m_view->worldToScreen(p);
        // Right of the middle is +y and above it +z, seen from +x.
        QVERIFY(pixel.x() > viewSize / 2 && pixel.y() < viewSize / 2);
        bool hit = false;
        const geometry3D::Point back = m_view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
        QVERIFY(hit);
        QVERIFY2(isNear(back, p, 0.1), describe(back).constData());
        // A pixel unprojects to its corner, which may truncate into the pixel before it.
        const auto samePixel = [&](const QPoint& q) {
            return std::abs(q.x() - pixel.x()) <= 1 && std::abs(q.y() - pixel.y()) <= 1;
        };
        QVERIFY(samePixel(m_view->worldToScreen(back)));
        // Any depth along the pixel's ray must map back to the same pixel; 0.5 is just one of
        // them.
        QVERIFY(samePixel(m_view->worldToScreen(m_view->unproject(pixel.x(), pixel.y(), 0.5))));

        bool inFront = false;
        m_view->worldToScreenClipped(p, &inFront);
        QVERIFY(inFront);
        // The eye is at x = 10 looking towards -x, so x = 20 is behind it.
        m_view->worldToScreenClipped(geometry3D::Point(20, 0, 0), &inFront);
        QVERIFY(!inFront);
        // Values no projection here would give, to show that a segment wholly behind the eye
        // leaves both outputs untouched.
        QPoint pa(-7, -7);
        QPoint pb(-7, -7);
        QVERIFY(!m_view->segmentToScreen(
            geometry3D::Point(20, 0, 0), geometry3D::Point(30, 1, 0), &pa, &pb));
        QCOMPARE(pa, QPoint(-7, -7));
        // Only one end is in front, which is enough for the segment to be drawn; that end must map
        // exactly as worldToScreen() does.
        QVERIFY(m_view->segmentToScreen(p, geometry3D::Point(20, 0, 0), &pa, &pb));
        QCOMPARE(pa, pixel);

        QCOMPARE(m_view->getSurfaceNormalAt(p), geometry3D::Point(1, 0, 0));
    }

    void clipPlanesAndFrustumPlanes()
    {
        xqtgl::xQGLWidgetOptions& options = m_view->getOptions();
        options.setClipPlane(geometry3D::Plane(geometry3D::Point(0, 0, 1), 0.5), 1);
        QVERIFY(!m_view->isPointClipped(geometry3D::Point(0, 0, 0)));
        // Setting a plane does not clip until it is made active. This one keeps z ≥ 0.5, and a
        // point exactly on it is kept.
        options.setClipPlaneActive(true, 1);
        QVERIFY(m_view->isPointClipped(geometry3D::Point(0, 0, 0)));
        QVERIFY(!m_view->isPointClipped(geometry3D::Point(0, 0, 0.5)));

        QList<geometry3D::Plane> planes;
        m_view->getSelectionFrustum(planes, 0, 0, viewSize, viewSize, true);
        // Four sides of the rectangle and the active clip plane.
        QCOMPARE(planes.size(), 5);
        // The planes face outwards: what lies inside is below every one of them.
        const auto inside = [&](const geometry3D::Point& p) {
            for (const geometry3D::Plane& plane : qAsConst(planes)) {
                if (plane.signedDistance(p) > 0.0)
                    return false;
            }
            return true;
        };
        QVERIFY(inside(geometry3D::Point(0, 0, 1)));
        // The origin is in the middle of the view, so only the clip plane can exclude it.
        QVERIFY(!inside(geometry3D::Point(0, 0, 0)));
        QVERIFY(!inside(geometry3D::Point(0, 100, 1)));

        // An orthographic view adds the plane through the eye.
        m_view->getCamera().setProjection(1);
        m_view->repaint();
        planes.clear();
        m_view->getRectangleFrustum(planes, 0, 0, viewSize, viewSize);
        QCOMPARE(planes.size(), 5);
        // The clip plane is still active, yet the origin is inside: getRectangleFrustum() leaves
        // clip planes out. The point at x = 11 fails because it lies behind the eye.
        QVERIFY(inside(geometry3D::Point(0, 0, 0)));
        QVERIFY(!inside(geometry3D::Point(11, 0, 0)));
    }
};

VELMAR_TEST(TestXQGLWidgetPicking)

#include "tst_xqglwidgetpicking.moc"
