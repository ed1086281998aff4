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

namespace {


} // namespace

// Touch sequences on the main window's 3D view, beyond the single gestures.
class TestRev27TouchProbes : public QObject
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

// The panel state machine and the opening and closing paths around it.
class TestRev27PanelProbes : public QObject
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

    // Signals sent in order to the machine from the start page; a signal without a transition
    // from the current state is ignored. The 3D view shows the state: x 4000 on the start page
    // (which covers the side panel), and beside the view the side panel is at x 0 only when
    // open.
    void machineFollowsOnlyItsTransitions_data()
    {
        QTest::addColumn<QList<int>>("sequence");
        QTest::addColumn<int>("viewX");
        QTest::addColumn<bool>("sidePanelOpen");
        // 0 StartToState2, 1 State2ToStart, 2 State2ToState3, 3 State3ToState2
        QTest::newRow("start ignores all but its own") << QList<int> {1, 2, 3} << 4000 << false;
        QTest::newRow("project view") << QList<int> {0} << 0 << false;
        QTest::newRow("project view ignores start") << QList<int> {0, 0, 3} << 0 << false;
        QTest::newRow("side panel") << QList<int> {0, 2} << 0 << true;
        QTest::newRow("side panel ignores leaving") << QList<int> {0, 2, 1, 0, 2} << 0 << true;
        QTest::newRow("side panel closed") << QList<int> {0, 2, 3} << 0 << false;
        QTest::newRow("back to start") << QList<int> {0, 2, 3, 1} << 4000 << false;
    }
    void machineFollowsOnlyItsTransitions()
    {
        QFETCH(QList<int>, sequence);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        for (int signal : sequence) {
            switch (signal) {
            case 0: emit window.sig_StartToState2(); break;
            case 1: emit window.sig_State2ToStart(); break;
            case 2: emit window.sig_State2ToState3(); break;
            default: emit window.sig_State3ToState2(); break;
            }
            settle();
        }
        QTEST(window.getGLWidget()->x(), "viewX");
        QFETCH(bool, sidePanelOpen);
        if (window.getGLWidget()->x() == 0)
            QCOMPARE(window.sidePanel->x() == 0, sidePanelOpen);
    }

    // Saving into a folder that is gone fails; the project stays open with its changes, the
    // page shows again and the status line names the failure.
    void aFailedSaveKeepsTheProjectOpen()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString folder = fixture.projects.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("gone/A.pfs"));
        QVERIFY(!path.isEmpty());
        fixture.openFromStartPage(path);
        window.setViewpointsModified(true);
        QVERIFY(QDir(folder).removeRecursively());
        fixture.prompts.enqueue(QVariantMap {{"toolButtonSave", true}});
        window.transform_Back();
        settle();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(fixture.fileName(), path);
        QVERIFY(window.isViewpointsModified());
        QCOMPARE(window.panelState(), 3);
        QCOMPARE(window.getGLWidget()->x(), 0);
        QVERIFY2(window.ui.labelProgress->text().contains(QStringLiteral("Error")),
            qPrintable(window.ui.labelProgress->text()));
    }

    // A download started with the side panel open keeps the window's state with the machine's,
    // so that Back still reaches the start page.
    void aDownloadFromTheSidePanelStillLeadsBackToTheStartPage()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        QCOMPARE(window.panelState(), 3);
        fixture.prompts.enqueue(QVariantMap {{"toolButtonClose", true}});
        window.openProjectFromUrl(QStringLiteral("http://127.0.0.1:9/p.zra"));
        settle();
        QCOMPARE(window.panelState(), 3);
        fixture.prompts.enqueue(QVariantMap {{"toolButtonClose", true}});
        window.transform_Back();
        settle();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(window.panelState(), 1);
        QCOMPARE(window.getGLWidget()->x(), 4000);
        QCOMPARE(window.projectListPage->pos(), QPoint(0, window.addressBar->height()));
    }
};

VELMAR_TEST(TestRev27TouchProbes)
VELMAR_TEST(TestRev27PanelProbes)

#include "tst_rev27probes.moc"
