/*
 * Checks how far the wheel, the zoom handler and panning move a camera, against positions worked
 * out by hand. init() gives each test a new 200 x 100 view with the eye at (-8, 0, 0) looking
 * along +x at the origin, so pixel (100, 50) is the view centre. The motion tests adjust that
 * camera or a copy, send an input through wheel() or call the function directly, and read the
 * camera back. Two further tests cover the cursors of the modes and the distance used when nothing
 * is drawn.
 */
#include "stubscenegraph.h"

#include <xqtgl/cameradrag.h>
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_lookaroundhandler.h>
#include <xqtgl/xqglwidget_orbithandler.h>
#include <xqtgl/xqglwidget_walkhandler.h>
#include <xqtgl/xqglwidget_zoomhandler.h>
#include <xqtglData/rendermaterials.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using geometry3D::Point;
using xqtgl::xQGLCamera;
using xqtgl::xQGLWidget;

// Lets a Point be a column of the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

bool closeTo(const Point& a, const Point& b)
{
    return (a - b).length() < 1e-9;
}

QByteArray describe(const Point& p)
{
    return QByteArray::number(p.x, 'g', 12) + ' ' + QByteArray::number(p.y, 'g', 12) + ' '
        + QByteArray::number(p.z, 'g', 12);
}

} // namespace

class TestCameraDrag : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<ItemSceneGraph> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

    // One notch is a delta of 120. The real cursor is put on the same pixel as the event, so the
    // view centre is under the cursor whichever of the two the zoom reads.
    void wheel(int delta)
    {
        const QPoint centre(m_view->width() / 2, m_view->height() / 2);
        QCursor::setPos(m_view->mapToGlobal(centre));
        QWheelEvent event(QPointF(centre), QPointF(m_view->mapToGlobal(centre)), QPoint(),
            QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        xqtgl::standardWheelZoom(&event, m_view.get());
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<ItemSceneGraph>();
        m_view = std::make_unique<xQGLWidget>();
        m_view->resize(200, 100);
        // Nothing is drawn: the wheel zooms toward the plane of the point of interest.
        m_view->getOptions().setDrawGrid(false);
        m_view->getOptions().setDrawOrigin(false);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->setSceneGraph(m_scene.get());
        xQGLCamera& camera = m_view->getCamera();
        camera.setEye(Point(-8, 0, 0));
        camera.setPointOfInterest(Point(0, 0, 0));
    }

    void cleanup()
    {
        // The view goes first since it points at the scene, and the backend last.
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    // A notch forward takes a quarter of the distance to the point of interest and a notch back
    // adds a quarter: 8 becomes 6 or 10. In the close forward row the point of interest goes from
    // x = 0 to x = 1, which is 1.5 from the eye, and a quarter of that is the step of 0.375.
    void perspectiveWheelZoomsTowardTheCursor_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("delta");
        QTest::addColumn<Point>("eye");
        QTest::addColumn<Point>("pointOfInterest");
        QTest::newRow("forward") << 8.0 << 120 << Point(-6, 0, 0) << Point(0, 0, 0);
        QTest::newRow("back") << 8.0 << -120 << Point(-10, 0, 0) << Point(0, 0, 0);
        QTest::newRow("still") << 8.0 << 0 << Point(-8, 0, 0) << Point(0, 0, 0);
        // Closer than 0.75: the point of interest first moves ahead by twice the distance.
        QTest::newRow("close forward") << 0.5 << 120 << Point(-0.5 + 0.375, 0, 0) << Point(1, 0, 0);
        // Going back leaves the point of interest where it is even this close: 0.5 * 1.25 = 0.625.
        QTest::newRow("close back") << 0.5 << -120 << Point(-0.625, 0, 0) << Point(0, 0, 0);
    }

    void perspectiveWheelZoomsTowardTheCursor()
    {
        QFETCH(double, distance);
        QFETCH(int, delta);
        QFETCH(Point, eye);
        QFETCH(Point, pointOfInterest);
        xQGLCamera& camera = m_view->getCamera();
        camera.setEye(Point(-distance, 0, 0));
        wheel(delta);
        QVERIFY2(closeTo(camera.getEye(), eye), describe(camera.getEye()).constData());
        QVERIFY2(closeTo(camera.getPointOfInterest(), pointOfInterest),
            describe(camera.getPointOfInterest()).constData());
    }

    // A high-resolution wheel or a touch pad sends parts of a notch: eight eighths zoom as far
    // as one notch, either way.
    void partsOfANotchAddUpToOne_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("events");
        QTest::addColumn<Point>("eye");
        // A part of a notch scales the distance by a power, here 0.75^(15/120), so eight factors
        // multiply to 0.75 like one notch. Taking an eighth of a quarter at a time would end near
        // -6.2, as each event starts from a shorter distance.
        QTest::newRow("eighths forward") << 15 << 8 << Point(-6, 0, 0);
        QTest::newRow("eighths back") << -15 << 8 << Point(-10, 0, 0);
        // 0.75^0.125 is about 0.9647, which leaves the eye near x = -7.717.
        QTest::newRow("one eighth forward") << 15 << 1 << Point(-8 * std::pow(0.75, 0.125), 0, 0);
        QTest::newRow("two notches in one event") << 240 << 1 << Point(-8 * 0.75 * 0.75, 0, 0);
    }

    void partsOfANotchAddUpToOne()
    {
        QFETCH(int, delta);
        QFETCH(int, events);
        QFETCH(Point, eye);
        for (int i = 0; i < events; ++i)
            wheel(delta);
        const xQGLCamera& camera = m_view->getCamera();
        QVERIFY2(closeTo(camera.getEye(), eye), describe(camera.getEye()).constData());
        // The view keeps its direction; the point of interest comes closer with the eye.
        QVERIFY(closeTo(camera.getPointOfInterest() - camera.getEye(), eye * -1.0));
    }

    // With a wall under the cursor between the eye and a far point of interest, each notch
    // takes a quarter of the distance to the wall: twelve notches come close to it and stop
    // short of the near plane, and the wall is still under the cursor.
    void wheelStepsApproachTheSurfaceUnderTheCursor()
    {
        const int grey
            = xqtgl::RenderMaterials::instance().createFlatMaterial({0.5f, 0.5f, 0.5f, 1.0f});
        m_scene->addItem(
            1, xFacingSquare(2.0, 50.0f, grey), geometry3D::BoundingBox(2, 2, -50, 50, -50, 50));
        xQGLCamera& camera = m_view->getCamera();
        camera.setEye(Point(10, 0, 0));
        camera.setPointOfInterest(Point(-90, 0, 0));
        // The wall must be in the frame before the first notch, because the zoom takes its
        // distance from what is drawn under the cursor.
        m_view->repaint();
        const double closest = 1.5 * camera.getNear();
        double distance = 8.0;
        // The expected distance runs 8, 6, 4.5, 3.375 and so on until it meets the floor. With no
        // floor it would be 8 * 0.75^12, about 0.25, after twelve notches.
        for (int notch = 0; notch < 12; ++notch) {
            wheel(120);
            distance = std::max(0.75 * distance, closest);
            QVERIFY2(std::abs(camera.getEye().x - 2.0 - distance) < 0.01 * distance,
                describe(camera.getEye()).constData());
        }
        QCOMPARE(distance, closest);
        QVERIFY(std::abs(camera.getEye().y) < 1e-6 && std::abs(camera.getEye().z) < 1e-6);
        QVERIFY(camera.getPointOfInterest().x < 2.0);
        const QPoint centre(m_view->width() / 2, m_view->height() / 2);
        bool hit = false;
        m_view->getWorldPointAt(centre.x(), centre.y(), &hit);
        QVERIFY(hit);
        // Back out again by the same rule.
        wheel(-120);
        QVERIFY2(std::abs(camera.getEye().x - 2.0 - 1.25 * distance) < 0.01 * distance,
            describe(camera.getEye()).constData());
    }

    void orthographicWheelScalesTheViewHeight()
    {
        xQGLCamera& camera = m_view->getCamera();
        camera.setProjection(1);
        camera.setOrthoHeight(10.0);
        // A notch back multiplies the height by 1.2, from 10 to 12. Forward divides by the same
        // 1.2, so two notches each way end at 10 again; a forward factor of 0.8 would end at
        // 9.216.
        wheel(-120);
        QCOMPARE(camera.getOrthoHeight(), 12.0);
        wheel(120);
        wheel(120);
        wheel(-120);
        QVERIFY(qAbs(camera.getOrthoHeight() - 10.0) < 1e-9);
        QVERIFY(closeTo(camera.getEye(), Point(-8, 0, 0)));
    }

    // From 8 away the handler moves as one wheel notch does, to 6. At 0.5 it does nothing, where
    // the wheel would push the point of interest ahead and go on.
    void zoomTowardsPixelLeavesShortDistancesAlone()
    {
        xqtgl::xQGLWidget_ZoomHandler zoom(m_view.get());
        zoom.zoomTowardsPixel(100, 50);
        QVERIFY(closeTo(m_view->getCamera().getEye(), Point(-6, 0, 0)));
        m_view->getCamera().setEye(Point(-0.5, 0, 0));
        zoom.zoomTowardsPixel(100, 50);
        QVERIFY(closeTo(m_view->getCamera().getEye(), Point(-0.5, 0, 0)));
    }

    void pixelRaysSpreadFromTheViewDirection()
    {
        xqtgl::xQGLWidget_ZoomHandler zoom(m_view.get());
        QVERIFY(closeTo(zoom.pixelRayDirection(QPoint(100, 50)), Point(1, 0, 0)));
        const Point topLeft = zoom.pixelRayDirection(QPoint(0, 0));
        QVERIFY(qAbs(topLeft.length() - 1.0) < 1e-12);
        // Looking along +x with z up, the left of the view is +y, so the top left pixel leans to
        // +z and +y.
        QVERIFY(topLeft.z > 0.0);
        QVERIFY(topLeft.y > 0.0);
    }

    // With the last argument true, the orthographic camera's shift does not come from the
    // reference distance of 100: it is 2, where 0.1 * 100 would be 10. With false the fractions
    // scale that distance, giving 10 in y and -20 in z. Both pans work on copies, so the view's
    // own camera stays as it was.
    void panningFollowsTheProjection()
    {
        xQGLCamera camera = m_view->getCamera();
        camera.setAspectRatio(2.0);
        camera.setProjection(1);
        camera.setOrthoHeight(5.0);
        xQGLCamera orthographic = camera;
        xqtgl::panCamera(orthographic, 0.1, 0.0, 100.0, true);
        QVERIFY2(closeTo(orthographic.getEye(), Point(-8, 2, 0)),
            describe(orthographic.getEye()).constData());
        xQGLCamera scaled = camera;
        xqtgl::panCamera(scaled, 0.1, -0.2, 100.0, false);
        QVERIFY2(
            closeTo(scaled.getEye(), Point(-8, 10, -20)), describe(scaled.getEye()).constData());
    }

    void modesShowTheirImageCursors_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QPoint>("hotSpot");
        QTest::newRow("orbit") << "orbit" << QPoint(15, 15);
        QTest::newRow("walk") << "walk" << QPoint(0, 0);
        QTest::newRow("lookaround") << "lookaround" << QPoint(15, 15);
        QTest::newRow("zoom") << "zoom" << QPoint(10, 10);
        QTest::newRow("zoom drag") << "zoom drag" << QPoint(10, 10);
    }

    void modesShowTheirImageCursors()
    {
        QFETCH(QString, mode);
        QFETCH(QPoint, hotSpot);
        std::unique_ptr<xqtgl::xQGLWidgetHandler> handler;
        QCursor cursor;
        if (mode == "orbit")
            handler = std::make_unique<xqtgl::xQGLWidget_OrbitHandler>(m_view.get(), 2.0);
        else if (mode == "walk")
            handler = std::make_unique<xqtgl::xQGLWidget_WalkHandler>(m_view.get());
        else if (mode == "lookaround")
            handler = std::make_unique<xqtgl::xQGLWidget_LookAroundHandler>(m_view.get());
        else if (mode == "zoom")
            handler = std::make_unique<xqtgl::xQGLWidget_ZoomHandler>(m_view.get());
        // The zoom drag row makes no handler, and the null pointer selects the free cursor
        // function.
        cursor = handler ? handler->getCursor() : xqtgl::zoomDragCursor();
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
        QCOMPARE(cursor.hotSpot(), hotSpot);
    }

    // Nothing is drawn under the pixel, so the centre ray is followed to z = 0. From (0, 0, 10) it
    // gets there at (10, 0, 0), sqrt(100 + 100) or about 14.14 away.
    void referenceDistanceFallsBackToTheGround()
    {
        xQGLCamera& camera = m_view->getCamera();
        camera.setEye(Point(0, 0, 10));
        camera.setPointOfInterest(Point(10, 0, 0));
        m_view->repaint();
        QVERIFY(
            qAbs(xqtgl::referenceDistance(m_view.get(), camera, QPoint(100, 50)) - std::sqrt(200.0))
            < 1e-6);
    }
};

VELMAR_TEST(TestCameraDrag)

#include "tst_cameradrag.moc"
