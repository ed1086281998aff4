#include <velmarApp/addressbarwidget.h>
#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/projectlistwidget.h>
#include <velmarApp/velmarzenta.h>

#include "windowfixture.h"

#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandlertouchselect.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTouchDevice>
#include <QtTest>

using namespace windowTests;

// Touch sequences on the main window's 3D view, beyond the single gestures.
class TestTouchSequences : public QObject
{
    Q_OBJECT

private slots:
    // The window's QML pages draw without OpenGL, as the start page's tests have them.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    // Scripts and the navigator switch the view's mode themselves; the view then deletes the
    // window's touch handler, and touches must reach the new mode instead of a freed one.
    void aModeSwitchedBehindTheWindowEndsItsGestures()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        const QPointF at(300, 300);
        touch(view, QEvent::TouchBegin, {{at, at}});
        view->set_mode_orbit();
        QVERIFY(!fixture.window.getTouchHandler());
        touch(view, QEvent::TouchUpdate, {{at, at + QPointF(60, 0)}});
        touch(view, QEvent::TouchEnd, {{at, at + QPointF(60, 0)}});
        QTouchEvent begin(QEvent::TouchBegin, QTest::createTouchDevice());
        QVERIFY(!fixture.window.eventFilter(view, &begin));
    }

    // A sequence that the system cancels leaves the view as a lifted finger does.
    void aCancelledTouchGivesTheMouseBack()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        auto* handler
            = qobject_cast<xqtgl::xQGLWidgetHandlerTouchSelect*>(fixture.window.getTouchHandler());
        QVERIFY(handler);
        placeCamera(view);
        const QPointF at(300, 300);
        touch(view, QEvent::TouchBegin, {{at, at}});
        touch(view, QEvent::TouchUpdate, {{at, at + QPointF(60, 0)}});
        QVERIFY(view->isFastPaint());
        touch(view, QEvent::TouchCancel, {});
        QVERIFY(!handler->isTouchActive());
        QVERIFY(!view->isFastPaint());
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
        QVERIFY(!fixture.window.eventFilter(view, &press));
        QMouseEvent move(QEvent::MouseMove, at, Qt::LeftButton, Qt::LeftButton, {});
        QVERIFY(!fixture.window.eventFilter(view, &move));
    }

    // A second finger arriving during an orbit turns the gesture into a pinch from the camera
    // of the touch's begin; once it leaves, the remaining finger no longer orbits.
    void aSecondFingerArrivingAndLeaving()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        placeCamera(view);
        const xqtgl::xQGLCamera start(view->getCamera());
        const QPointF a(200, 300);
        const QPointF b(400, 300);
        touch(view, QEvent::TouchBegin, {{a, a}});
        touch(view, QEvent::TouchUpdate, {{a, a + QPointF(60, 0)}});
        QVERIFY(!(view->getCamera() == start));
        touch(view, QEvent::TouchUpdate, {{a, a + QPointF(60, 0)}, {b, b + QPointF(60, 0)}});
        // Finger 0 moved 60 and finger 1 60: a pan of finger 0's offset from the start camera.
        QVERIFY(!(view->getCamera() == start));
        const xqtgl::xQGLCamera panned(view->getCamera());
        touch(view, QEvent::TouchUpdate, {{a, a + QPointF(120, 0)}});
        QVERIFY(view->getCamera() == panned);
        touch(view, QEvent::TouchEnd, {{a, a + QPointF(120, 0)}});
        // The next sequence orbits again.
        touch(view, QEvent::TouchBegin, {{a, a}});
        touch(view, QEvent::TouchUpdate, {{a, a + QPointF(60, 0)}});
        QVERIFY(!(view->getCamera() == panned));
        touch(view, QEvent::TouchEnd, {{a, a + QPointF(60, 0)}});
    }

    void orthographicPinchZoomsByOneMinusTheFactor()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        placeCamera(view);
        xqtgl::xQGLCamera camera(view->getCamera());
        camera.setProjection(1);
        view->getCamera() = camera;
        touch(view, QEvent::TouchBegin, {{{200, 300}, {200, 300}}, {{400, 300}, {400, 300}}});
        touch(view, QEvent::TouchUpdate, {{{200, 300}, {170, 300}}, {{400, 300}, {430, 300}}});
        xqtgl::xQGLCamera expected(camera);
        expected.zoom(1 - 60.0 * 2 / 600);
        QVERIFY(view->getCamera() == expected);
    }
};

VELMAR_TEST(TestTouchSequences)

#include "tst_touchsequences.moc"
