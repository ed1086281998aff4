/*
 * Checks that the pin size popup writes its spin box value to the process-wide
 * CreateObjectOptions, and that the end of the first touch switches the frame's style sheet. The
 * singletons are reset before each test, since the scale outlives the popup.
 */
#include <velmarApp/configpinsizewidget.h>
#include <velmarApp/theme.h>

#include <navigator/createobjectoptions.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QTouchDevice>
#include <QtTest>

class TestPinScale : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void spinBoxSetsTheProcessWideScale()
    {
        // Set before the popup is built, because the popup takes its starting value from here.
        velmarCore::CreateObjectOptions::instance().scale = 0.7;
        ConfigPinSizeWidget popup;
        QDoubleSpinBox* spinBox = popup.ui.doubleSpinBoxPinSize;
        QCOMPARE(spinBox->value(), 0.7);
        QCOMPARE(spinBox->maximum(), 100.0);
        // One step is 0.1, so 0.7 becomes 0.8. The 0.01 set next lies below the minimum and is
        // raised to 0.1.
        spinBox->stepUp();
        QCOMPARE(velmarCore::CreateObjectOptions::instance().scale, 0.8);
        spinBox->setValue(0.01);
        QCOMPARE(velmarCore::CreateObjectOptions::instance().scale, 0.1);
        // Only the arrows change the value.
        auto* text = spinBox->findChild<QLineEdit*>();
        QVERIFY(text && text->isReadOnly());
        QCOMPARE(text->focusPolicy(), Qt::NoFocus);
        popup.show();
        // A typed 5 must leave the scale at 0.1.
        QTest::keyClicks(spinBox, QStringLiteral("5"));
        QCOMPARE(velmarCore::CreateObjectOptions::instance().scale, 0.1);
    }

    // A touch on the up arrow: the spin box does not take touches, so it sees mouse events
    // made from the touch. A plain mouse click keeps the hover rules.
    void firstTouchEndDropsTheHoverRules()
    {
        ConfigPinSizeWidget popup;
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QDoubleSpinBox* spinBox = popup.ui.doubleSpinBoxPinSize;
        QStyleOptionSpinBox option;
        // The style needs the widget's own geometry and both arrows in the option to work out
        // where the up arrow lies.
        option.initFrom(spinBox);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        const QPoint up
            = spinBox->style()
                  ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spinBox)
                  .center();
        QTest::mouseClick(spinBox, Qt::LeftButton, Qt::NoModifier, up);
        QCOMPARE(popup.ui.frameMain->styleSheet(), themeControlStyle(false));

        QTouchDevice* device = QTest::createTouchDevice();
        const double before = spinBox->value();
        // The temporary sequence sends its event at the end of the statement, so press and release
        // arrive separately and the style can be checked between them.
        QTest::touchEvent(spinBox, device).press(0, up, spinBox);
        QCOMPARE(popup.ui.frameMain->styleSheet(), themeControlStyle(false));
        QTest::touchEvent(spinBox, device).release(0, up, spinBox);
        QCOMPARE(popup.ui.frameMain->styleSheet(), themeControlStyle(true));
        // Shows that the touch really reached the arrow and stepped the value.
        QVERIFY(spinBox->value() > before);
        // Only the first touch changes the style.
        popup.ui.frameMain->setStyleSheet(QString());
        QTest::touchEvent(spinBox, device).press(0, up, spinBox);
        QTest::touchEvent(spinBox, device).release(0, up, spinBox);
        QVERIFY(popup.ui.frameMain->styleSheet().isEmpty());
    }
};

VELMAR_TEST(TestPinScale)
#include "tst_pinscale.moc"
