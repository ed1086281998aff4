#include "testbimproject.h"

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domains.h>
#include <domainBim/tools4d.h>

#include <domainActivities/activityproject.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponents.h>

#include <basic/errorcode.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

class TestTools4DRoots : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void rootsAreLookedUp_data()
    {
        QTest::addColumn<QString>("bsRoot");
        QTest::addColumn<QString>("pcRoot");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("both found") << "BS1"
                                    << "PC1" << 1 << QString();
        QTest::newRow("container as process component")
            << "BS1"
            << "C1" << -1 << "Object [C1] does not exist in domain 'Process Components'";
        QTest::newRow("element of another domain")
            << "BS1"
            << "BS1" << -1 << "Object [BS1] does not exist in domain 'Process Components'";
        QTest::newRow("unknown building structure")
            << "X"
            << "PC1" << -2 << "Object [X] does not exist in domain 'Building Structure'";
        QTest::newRow("process component as building structure")
            << "PC1"
            << "PC1" << -2 << "Object [PC1] does not exist in domain 'Building Structure'";
        QTest::newRow("both missing") << QString() << QString() << -1
                                      << "Object [] does not exist in domain 'Process Components'";
    }

    void rootsAreLookedUp()
    {
        QFETCH(QString, bsRoot);
        QFETCH(QString, pcRoot);
        QFETCH(int, code);
        QFETCH(QString, message);
        bimTestSupport::TestBimProject project;
        auto* buildingStructure = project.getDomainBuildingStructure()->getProject();
        auto* bsModel = buildingStructure->createModel();
        auto* storey
            = buildingStructure->createElement(domainBuildingStructure::typeBsBuildingStorey,
                bsModel->getRootElement(), QStringLiteral("BS1"), QStringLiteral("Storey"));
        QVERIFY(storey);
        auto* components = project.getDomainProcessComponents()->getProject();
        auto* pcModel = components->createModel();
        auto* component = components->createProcessComponent(
            pcModel->getRootItem(), QStringLiteral("PC1"), QStringLiteral("Walls"));
        QVERIFY(component);
        QVERIFY(components->createContainer(
            pcModel->getRootItem(), QStringLiteral("C1"), QStringLiteral("Folder")));

        domainBim::Tools4D tools(&project);
        domainBim::CalculationConfig& config = tools.getCalculationConfig();
        config.setBsRoot(bsRoot);
        config.setPcRoot(pcRoot);
        // Elements of an earlier lookup do not survive a failing one.
        config.setBsRootElement(storey);
        config.setPcRootElement(component);
        testSupport::RecordingProgress messages;
        tools.setProgress(&messages);
        basic::ErrorCode result(7, QStringLiteral("old"));
        tools.resolveRoots(result);
        QCOMPARE(result.code, code);
        QCOMPARE(result.text, message);
        QCOMPARE(messages.messages, message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(config.getBsRootElement(), bsRoot == "BS1" ? storey : nullptr);
        QCOMPARE(config.getPcRootElement(), pcRoot == "PC1" ? component : nullptr);
    }

    // The project's own tools are the schedule project's; tools made later take their place
    // and leave no pointer behind when they go.
    void toolsInstallThemselvesInTheScheduleProject()
    {
        bimTestSupport::TestBimProject project;
        domainActivities::ActivityProject* schedules = project.getDomainActivities()->getProject();
        QVERIFY(project.getTools4D());
        QCOMPARE(schedules->getActivityTools(),
            static_cast<domainActivities::IActivityTools*>(project.getTools4D()));
        {
            domainBim::Tools4D replacement(&project);
            QCOMPARE(schedules->getActivityTools(),
                static_cast<domainActivities::IActivityTools*>(&replacement));
            QCOMPARE(replacement.getCalculationConfig().getStart().time(), QTime(8, 0));
        }
        QCOMPARE(schedules->getActivityTools(), nullptr);
        // Tools of no project are installed nowhere.
        domainBim::Tools4D detached(nullptr);
        QCOMPARE(schedules->getActivityTools(), nullptr);
    }
};

VELMAR_TEST(TestTools4DRoots)

#include "tst_tools4d.moc"
