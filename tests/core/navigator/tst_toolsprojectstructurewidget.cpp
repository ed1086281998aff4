/*
 * Checks the tool panel against the shared CreateObjectOptions instance, through which it passes
 * on the picked object type and the scale. Widgets are found by object name and driven like a user
 * would, by clicks and typed values. Options flow into the panel when it is shown and back out
 * when the user changes something.
 */
#include <navigator/createobjectoptions.h>
#include <navigator/toolsprojectstructurewidget.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDoubleSpinBox>
#include <QToolButton>
#include <QtTest>

using velmarCore::CreateObjectOptions;
using velmarCoreGui::ToolsProjectStructureWidget;

class TestToolsProjectStructureWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // A click hides the panel, sets the object type and runs the tool action once; without an
    // action it only hides.
    void pickingATool_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<int>("type");
        QTest::newRow("box") << "toolButtonCreateBox" << true << int(CreateObjectOptions::Box);
        QTest::newRow("pin") << "toolButtonCreatePin" << true << int(CreateObjectOptions::Pin);
        QTest::newRow("box without action") << "toolButtonCreateBox" << false << -1;
    }
    void pickingATool()
    {
        QFETCH(QString, button);
        QFETCH(bool, withAction);
        QFETCH(int, type);
        // The value -1 marks the type as untouched, so the row without an action can prove that
        // the click did not set it.
        CreateObjectOptions::instance().type = -1;
        int runs = 0;
        ToolsProjectStructureWidget panel(
            withAction ? std::function<void()>([&runs] { ++runs; }) : std::function<void()>());
        panel.show();
        panel.findChild<QToolButton*>(button)->click();
        QVERIFY(!panel.isVisible());
        QCOMPARE(CreateObjectOptions::instance().type, type);
        QCOMPARE(runs, withAction ? 1 : 0);
    }

    void scaleFollowsTheOptions()
    {
        ToolsProjectStructureWidget panel({});
        auto* scale = panel.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxScale"));
        // The scale changes after the panel is built and before it is shown, so the box must read
        // it on showing.
        CreateObjectOptions::instance().scale = 0.5;
        panel.show();
        QCOMPARE(scale->value(), 0.5);
        // 0.001 is below the box's minimum. It is raised to 0.01, and the options receive that
        // value, not the one asked for.
        scale->setValue(0.001);
        QCOMPARE(scale->value(), 0.01);
        QCOMPARE(CreateObjectOptions::instance().scale, 0.01);
    }

    // Showing the panel leaves a scale alone that the box cannot show as it is.
    void showingKeepsTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("shown");
        // 500 is cut to the maximum 99.99, and 0.123 is rounded to two decimals. The options must
        // still hold 500 and 0.123 afterwards, so filling the box must not write back.
        QTest::newRow("above the box's range") << 500.0 << 99.99;
        QTest::newRow("finer than the box's decimals") << 0.123 << 0.12;
    }
    void showingKeepsTheScale()
    {
        QFETCH(double, scale);
        QFETCH(double, shown);
        ToolsProjectStructureWidget panel({});
        CreateObjectOptions::instance().scale = scale;
        panel.show();
        QCOMPARE(
            panel.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxScale"))->value(), shown);
        QCOMPARE(CreateObjectOptions::instance().scale, scale);
    }
};

VELMAR_TEST(TestToolsProjectStructureWidget)
#include "tst_toolsprojectstructurewidget.moc"
