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
        CreateObjectOptions::instance().scale = 0.5;
        panel.show();
        QCOMPARE(scale->value(), 0.5);
        scale->setValue(0.001);
        QCOMPARE(scale->value(), 0.01);
        QCOMPARE(CreateObjectOptions::instance().scale, 0.01);
    }
};

VELMAR_TEST(TestToolsProjectStructureWidget)
#include "tst_toolsprojectstructurewidget.moc"
