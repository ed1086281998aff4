#include "../windowfixture.h"

#include <velmarApp/addressbarwidget.h>
#include <velmarApp/projectmenuwidget.h>

#include <testSupport/testregistry.h>

#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

using namespace windowTests;

// The main window shown on the X server, with its 3D view drawn through OpenGL.
class TestVelmarZentaShown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    void splitButtonsShareTheWidthAndTheWidgetsFollow()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        window.arrangeLayout(1, false, false);
        QCOMPARE(window.ui.frameLeftHeaderMenu->height(), 48);
        window.splitViewLeft();
        QCOMPARE(window.ui.splitter->sizes().first(), 0);
        QCOMPARE(window.getGLWidget()->size(), window.ui.graphicsView->size());
        window.splitViewRight();
        QCOMPARE(window.ui.splitter->sizes().last(), 0);
        QCOMPARE(window.projectMenu->size(), window.ui.frameLeftBody->size());
        window.splitView();
        const QList<int> halves = window.ui.splitter->sizes();
        QVERIFY(std::abs(halves.first() - halves.last()) <= window.ui.splitter->handleWidth() + 1);
        QCOMPARE(window.getGLWidget()->size(), window.ui.graphicsView->size());
        // After every resize the project menu waits left of its frame.
        QCOMPARE(window.projectMenu->x(), -window.projectMenu->width());
    }

    void fullScreenFillsTheScreenWithoutAWindowManager()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        const QRect normal = window.geometry();
        const QRect screen = window.windowHandle()->screen()->geometry();
        QVERIFY(normal != screen);
        window.arrangeLayout(2, true, false);
        QTRY_COMPARE(window.geometry(), screen);
        QCOMPARE(window.getGLWidget()->size(), window.ui.graphicsView->size());
        window.toggleFullscreen();
        QTRY_VERIFY(!window.isFullScreen());
        QTRY_COMPARE(window.geometry().size(), normal.size());
    }

    void doubleTapsOnTheBarsToggleFullScreen()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        QMouseEvent doubleClick(
            QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
        // The tap still reaches the bar.
        QVERIFY(!window.eventFilter(window.addressBar->ui.frameURL, &doubleClick));
        QTRY_VERIFY(window.isFullScreen());
        QVERIFY(!window.eventFilter(window.projectMenu->ui.frame, &doubleClick));
        QTRY_VERIFY(!window.isFullScreen());
    }
};

VELMAR_TEST(TestVelmarZentaShown)

#include "tst_velmarzentashown.moc"
