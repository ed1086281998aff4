/*
 * Sets up the generated form on a bare QMainWindow, so the values checked come from the form
 * itself and not from application window code. One test reads the state straight after setupUi;
 * the other shows and enlarges the window to see how the layout shares out the space.
 */
#include <ui_velmarzenta.h>

#include <testSupport/testregistry.h>

#include <QMainWindow>
#include <QtTest>

class TestVelmarZentaForm : public QObject
{
    Q_OBJECT

private slots:
    void windowOpensWithTheHeaderInSelectMode()
    {
        QMainWindow window;
        Ui::velmarZentaClass form;
        form.setupUi(&window);
        QCOMPARE(window.objectName(), QStringLiteral("velmarZentaClass"));
        QCOMPARE(window.size(), QSize(1313, 981));
        QCOMPARE(window.windowTitle(), QStringLiteral("VELMAR ZENTA"));
        QCOMPARE(window.centralWidget(), form.centralWidget);
        QVERIFY(form.toolButtonShowOrbit->isCheckable());
        QVERIFY(form.toolButtonShowOrbit->isChecked());
        QVERIFY(form.toolButtonPinHandler->isCheckable());
        QVERIFY(!form.toolButtonPinHandler->isChecked());
        QVERIFY(form.toolButtonShowHideRedLining->isCheckable());
        QVERIFY(!form.toolButtonPinConfig->isCheckable());
        QCOMPARE(form.toolButtonPinConfig->toolTip(), QStringLiteral("Pin Options"));
        QCOMPARE(form.labelProgress->text(), QStringLiteral("..."));
        QCOMPARE(form.splitter->widget(0), form.frameLeft);
        QCOMPARE(form.splitter->widget(1), form.graphicsView);
    }

    void headerKeepsItsHeightWhenTheWindowGrows()
    {
        QMainWindow window;
        Ui::velmarZentaClass form;
        form.setupUi(&window);
        window.show();
        window.resize(1600, 1400);
        // Layouts settle while events are handled, so the window must be exposed and the queue
        // drained before sizes are read.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QVERIFY(form.frameLeftHeaderMenu->height() <= 48);
        // Of the 1400 pixels requested, the header may take at most 48, so the extra height has to
        // go to the splitter.
        QVERIFY(form.splitter->height() > 1000);
        // The 3D view's host gets twice the share of the panel area.
        QVERIFY(form.graphicsView->width() > form.frameLeft->width());
    }
};

VELMAR_TEST(TestVelmarZentaForm)

#include "tst_velmarzentaform.moc"
