#include "exchangefixture.h"

#include <domainActivities/activityexportmpp.h>
#include <domainActivities/activitysyncmpp.h>
#include <domainActivities/scheduleconfigfiles.h>
#include <schedulingStandIn/standinprogram.h>

#include <basic/errorcode.h>
#include <basicGui/promptservice.h>
#include <model/propertytype.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <optional>

using domainActivities::ActivityExportMpp;
using domainActivities::ActivityProject;
using domainActivities::ActivitySyncMpp;
using domainActivities::Task;
using domainActivities::TaskModel;
using scheduleExchangeTest::describe;
using schedulingStandIn::Plan;
using schedulingStandIn::StandInProgram;

namespace {

QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0));
}

model::LagInfo lagOf(int type, double value, int unit, bool workingTime)
{
    model::LagInfo lag(type, value, unit);
    lag.workingTime = workingTime;
    return lag;
}

// A project with one schedule (a summary task with two subtasks and a last task, two links: a
// lag in working days and one in elapsed hours) and the files of its exchange with "plan.mpp".
struct ExchangeSite
{
    explicit ExchangeSite(const QString& folderPath = QString(), bool withTasks = true)
    {
        basicGui::setPromptService(&prompts);
        global.addProject(&activities);
        model = new TaskModel(QStringLiteral("s1"), QStringLiteral("Build"));
        activities.addModel(model);
        const QString base = folderPath.isEmpty() ? folder.path() : folderPath;
        QDir(base).mkpath(QStringLiteral("log"));
        configuration.exportPath = base + QStringLiteral("/plan.mpp");
        configuration.prjLogPath = base + QStringLiteral("/log/");
        configuration.idMappingPath = base + QStringLiteral("/s1.idMap.xml");
        configuration.attrMappingPath = base + QStringLiteral("/ExportMPP.propMap.xml");
        configuration.type = domainActivities::ExportConfiguration::TypeMsProject;
        if (!withTasks)
            return;
        shell = add(nullptr, "shell", "Shell", at(4, 8), at(8, 17), 2400);
        walls = add(shell, "walls", "Walls", at(4, 8), at(5, 17), 960, Task::ModeManual);
        walls->setActualStart(at(4, 8));
        walls->setActualDuration(480);
        walls->setBaselineDuration(960);
        roof = add(shell, "roof", "Roof", at(6, 12), at(8, 17), 1200);
        handover = add(nullptr, "handover", "Handover", at(8, 17), at(8, 17), 0);
        activities.getTaskRelation().addPredecessor(
            roof, walls, lagOf(model::LagInfo::FinishToStart, 1.5, model::LagInfo::UnitDays, true));
        activities.getTaskRelation().addPredecessor(handover, shell,
            model::LagInfo(model::LagInfo::StartToStart, 2, model::LagInfo::UnitHours));
    }
    ~ExchangeSite() { basicGui::setPromptService(nullptr); }

    Task* add(Task* parent, const char* id, const char* name, const QDateTime& start,
        const QDateTime& finish, int minutes, int mode = Task::ModeAutomatic)
    {
        Task* task = activities.createTask(
            parent ? parent : model->getRootTask(), QLatin1String(id), QLatin1String(name));
        task->setStart(start);
        task->setFinish(finish);
        task->setDuration(minutes);
        task->setMode(mode);
        return task;
    }

    int exportPlan()
    {
        ActivityExportMpp exporter(&activities);
        exporter.setProgress(&progress);
        int result = 0;
        exporter.exportSchedule(model, &configuration, &result);
        return result;
    }

    int synchronize()
    {
        ActivitySyncMpp synchroniser(&activities);
        synchroniser.setProgress(&progress);
        return synchroniser.synchronize(model, &configuration);
    }

    Task* task(const QString& id) const
    {
        return dynamic_cast<Task*>(model->getRepository()->getObject(id));
    }

    QStringList shape() { return describe(activities, model, false); }

    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    ActivityProject activities {&global};
    TaskModel* model = nullptr;
    Task* shell = nullptr;
    Task* walls = nullptr;
    Task* roof = nullptr;
    Task* handover = nullptr;
    domainActivities::ExportConfiguration configuration;
    testSupport::ScriptedPrompts prompts;
    testSupport::RecordingProgress progress;
};

QStringList rowNames(const Plan& plan)
{
    QStringList names;
    for (const auto& row : plan.tasks)
        names << QString::number(row.outlineLevel) + QLatin1Char(' ') + row.name;
    return names;
}

} // namespace

class TestMsProjectExchange : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Without the program on the system both directions end with its codes and messages.
    void programNotAvailable()
    {
        ExchangeSite site;
        QCOMPARE(site.exportPlan(), -2);
        QVERIFY(site.progress.messages.contains(
            QStringLiteral("Could not connect to MS Project. No valid COM Object.")));
        QFile plan(site.configuration.exportPath);
        QVERIFY(plan.open(QIODevice::WriteOnly));
        plan.close();
        QCOMPARE(site.synchronize(), -3);
        QVERIFY(site.progress.messages.contains(
            QStringLiteral("Could not connect to MS Project. COM object is null.")));
    }

    // A new file gets every task in schedule order with its outline level, and every link.
    void exportCreatesFile()
    {
        StandInProgram program;
        ExchangeSite site;
        QCOMPARE(site.exportPlan(), 0);
        QVERIFY(program.files.contains(site.configuration.exportPath));
        const Plan plan = program.files.value(site.configuration.exportPath);
        QCOMPARE(rowNames(plan), QStringList({"1 Shell", "2 Walls", "2 Roof", "1 Handover"}));
        QCOMPARE(plan.tasks.at(1).actualDuration, 480);
        QVERIFY(plan.tasks.at(1).manual);
        QCOMPARE(plan.summaryName, QStringLiteral("Build"));
        QCOMPARE(plan.links.size(), 2);
        const bool roofFirst = plan.links.at(0).toUid == plan.tasks.at(2).uniqueId;
        const auto& roofLink = plan.links.at(roofFirst ? 0 : 1);
        QCOMPARE(roofLink.lag, 720);
        QCOMPARE(roofLink.lagType, 7);
        QCOMPARE(roofLink.type, 1);
        const auto& handoverLink = plan.links.at(roofFirst ? 1 : 0);
        QCOMPARE(handoverLink.lag, 120);
        QCOMPARE(handoverLink.lagType, 6);
        QCOMPARE(handoverLink.type, 3);
        // The decimal comma is tried first and refused by this program.
        QVERIFY(program.raisedExceptions > 0);
        QVERIFY(site.progress.messages.filter(QStringLiteral("Code: ")).size() > 0);
        QCOMPARE(program.applicationCalls.last(), QStringLiteral("Quit()"));
        QCOMPARE(program.liveApplications, 0);
        QFile map(site.configuration.idMappingPath);
        QVERIFY(map.open(QIODevice::ReadOnly));
        QCOMPARE(map.readAll().count("type=\"mpp\""), 4);
        const QStringList logs = QDir(site.configuration.prjLogPath).entryList(QDir::Files);
        QCOMPARE(logs.size(), 1);
        QVERIFY(logs.first().startsWith(QLatin1String("ExportMpp-")));
    }

    // What the export wrote, a synchronisation into an empty schedule reads back: the same
    // identifiers (through the ID mapping file), tree, values and links, lags unchanged.
    void exportThenSynchronizeRoundTrips()
    {
        StandInProgram program;
        ExchangeSite original;
        QCOMPARE(original.exportPlan(), 0);
        ExchangeSite copy(original.folder.path(), false);
        QCOMPARE(copy.synchronize(), 1);
        QCOMPARE(copy.shape(), original.shape());
        QVERIFY(copy.shape().contains(QStringLiteral("walls > roof 1.5 d working FS")));
        QVERIFY(copy.shape().contains(QStringLiteral("shell > handover 2.0 h SS")));

        // Into the schedule it came from: nothing changes.
        const QStringList before = original.shape();
        QCOMPARE(original.synchronize(), 1);
        QCOMPARE(original.shape(), before);
    }

    // A second export brings the file into line: changed names and lags (a lag in working
    // days becomes one in elapsed hours), removed links and tasks (deleted, or flagged in field
    // 20).
    void exportUpdatesExistingFile_data()
    {
        QTest::addColumn<bool>("deleteTasks");
        QTest::newRow("delete") << true;
        QTest::newRow("flag") << false;
    }

    void exportUpdatesExistingFile()
    {
        QFETCH(bool, deleteTasks);
        StandInProgram program;
        ExchangeSite site;
        QCOMPARE(site.exportPlan(), 0);
        site.roof->setName(QStringLiteral("Roof deck"));
        site.activities.getTaskRelation().addPredecessor(site.roof, site.walls,
            model::LagInfo(model::LagInfo::FinishToStart, 3, model::LagInfo::UnitHours));
        site.activities.getTaskRelation().removePredecessor(site.handover, site.shell);
        QList<model::Element*> gone {site.handover};
        site.global.deleteElements(gone, false);
        site.configuration.deleteTasks = deleteTasks;
        QCOMPARE(site.exportPlan(), 0);
        const Plan plan = program.files.value(site.configuration.exportPath);
        QStringList expected {"1 Shell", "2 Walls", "2 Roof deck"};
        if (!deleteTasks)
            expected << "1 Handover";
        QCOMPARE(rowNames(plan), expected);
        QCOMPARE(plan.tasks.last().flag20, !deleteTasks);
        // A link into a task the schedule no longer has stays with the flagged task.
        QCOMPARE(plan.links.size(), deleteTasks ? 1 : 2);
        const int roofUid = plan.tasks.at(2).uniqueId;
        const auto roofLink = std::find_if(plan.links.begin(), plan.links.end(),
            [roofUid](const schedulingStandIn::PlanLink& link) { return link.toUid == roofUid; });
        QVERIFY(roofLink != plan.links.end());
        QCOMPARE(roofLink->lag, 180);
        QCOMPARE(roofLink->lagType, 6);
    }

    // Changes made in the program reach the schedule; a task the file lost is deleted or
    // flagged "Deleted" with duration 0.
    void synchronizeTakesChanges_data()
    {
        QTest::addColumn<bool>("deleteTasks");
        QTest::newRow("delete") << true;
        QTest::newRow("flag") << false;
    }

    void synchronizeTakesChanges()
    {
        QFETCH(bool, deleteTasks);
        StandInProgram program;
        ExchangeSite site;
        QCOMPARE(site.exportPlan(), 0);
        Plan& plan = program.files[site.configuration.exportPath];
        plan.tasks[1].name = QStringLiteral("Brick walls");
        plan.tasks[1].duration = 1440;
        plan.links.removeAt(plan.links.at(0).toUid == plan.tasks.at(2).uniqueId ? 1 : 0);
        plan.links.first().lag = 960;
        plan.tasks.removeLast();
        site.configuration.deleteTasks = deleteTasks;
        QCOMPARE(site.synchronize(), 1);
        QCOMPARE(site.walls->getName(), QStringLiteral("Brick walls"));
        QCOMPARE(site.walls->getDuration(), 1440);
        const QStringList shape = site.shape();
        QVERIFY2(shape.contains(QStringLiteral("walls > roof 2.0 d working FS")),
            qPrintable(shape.join('\n')));
        if (deleteTasks) {
            QVERIFY(!site.task(QStringLiteral("handover")));
        } else {
            Task* handover = site.task(QStringLiteral("handover"));
            QVERIFY(handover);
            QCOMPARE(handover->getDuration(), 0);
            const model::IProperty* flag = site.model->getRepository()->getProperty(
                QStringLiteral("handover"), QStringLiteral("Deleted"), model::DataTypeBoolean);
            QVERIFY(flag);
            QCOMPARE(flag->getValue().toBool(), true);
        }
    }

    // A lag keeps its kind through an export and a synchronisation into an empty schedule: one
    // in working time goes as the program's working days or hours, one in elapsed time as its
    // elapsed ones, and comes back so. After Friday's task, on the 8-hour calendar, a working
    // day or eight working hours start the next task on Tuesday, an elapsed day or eight
    // elapsed hours on Monday. A second export finds the program's link equal and leaves it.
    void lagKeepsItsKindBothWays_data()
    {
        QTest::addColumn<bool>("working");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("programLag");
        QTest::addColumn<int>("programLagType");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("working day")
            << true << 1.0 << int(model::LagInfo::UnitDays) << 480 << 7 << at(12, 8);
        QTest::newRow("elapsed day")
            << false << 1.0 << int(model::LagInfo::UnitDays) << 1440 << 8 << at(11, 8);
        QTest::newRow("working hours")
            << true << 8.0 << int(model::LagInfo::UnitHours) << 480 << 5 << at(12, 8);
        QTest::newRow("elapsed hours")
            << false << 8.0 << int(model::LagInfo::UnitHours) << 480 << 6 << at(11, 8);
        QTest::newRow("working week")
            << true << 0.5 << int(model::LagInfo::UnitWeeks) << 1200 << 9 << at(13, 13);
    }

    void lagKeepsItsKindBothWays()
    {
        QFETCH(bool, working);
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(int, programLag);
        QFETCH(int, programLagType);
        QFETCH(QDateTime, start);
        StandInProgram program;
        ExchangeSite original(QString(), false);
        Task* first = original.add(nullptr, "first", "First", at(8, 8), at(8, 17), 480);
        Task* next = original.add(nullptr, "next", "Next", at(8, 8), at(8, 17), 480);
        const model::LagInfo lag = lagOf(model::LagInfo::FinishToStart, value, unit, working);
        original.activities.getTaskRelation().addPredecessor(next, first, lag);
        QCOMPARE(original.exportPlan(), 0);
        const Plan plan = program.files.value(original.configuration.exportPath);
        QCOMPARE(plan.links.size(), 1);
        QCOMPARE(plan.links.first().lag, programLag);
        QCOMPARE(plan.links.first().lagType, programLagType);

        ExchangeSite copy(original.folder.path(), false);
        QCOMPARE(copy.synchronize(), 1);
        const domainActivities::TaskLink* link
            = copy.activities.getTaskRelation().findPredecessorLink(
                copy.task(QStringLiteral("next")), copy.task(QStringLiteral("first")));
        QVERIFY(link);
        QCOMPARE(link->getData().lag().toString(), lag.toString());
        QVERIFY(link->getData().lag() == lag);
        copy.activities.getSettings().setProjectStart(at(8, 8));
        basic::ErrorCode result;
        copy.activities.calculateSchedule(result, copy.model->getRootTask(), false);
        QCOMPARE(result.code, 1);
        QCOMPARE(copy.task(QStringLiteral("first"))->getFinish(), at(8, 17));
        QCOMPARE(copy.task(QStringLiteral("next"))->getStart(), start);

        original.progress.messages.clear();
        QCOMPARE(original.exportPlan(), 0);
        QVERIFY(original.progress.messages.filter(QStringLiteral("link updated")).isEmpty());
        QCOMPARE(program.files.value(original.configuration.exportPath).links.first().lagType,
            programLagType);
    }

    // A working time the program gives that no day, week or month can have is refused with a
    // line that names it, and the lags count the default's 8 hours a day instead of dividing
    // by nothing.
    void programWorkingTimeRefused_data()
    {
        QTest::addColumn<QVariant>("hoursPerDay");
        QTest::addColumn<QVariant>("daysPerMonth");
        QTest::addColumn<QString>("refused");
        QTest::newRow("no hours a day") << QVariant(0) << QVariant(20) << "HoursPerDay of '0'";
        QTest::newRow("negative hours") << QVariant(-8.0) << QVariant(20) << "HoursPerDay of '-8'";
        QTest::newRow("more than a day") << QVariant(25) << QVariant(20) << "HoursPerDay of '25'";
        QTest::newRow("no number") << QVariant("eight") << QVariant(20) << "HoursPerDay of 'eight'";
        QTest::newRow("no days a month") << QVariant(8) << QVariant(0) << "DaysPerMonth of '0'";
    }

    void programWorkingTimeRefused()
    {
        QFETCH(QVariant, hoursPerDay);
        QFETCH(QVariant, daysPerMonth);
        QFETCH(QString, refused);
        StandInProgram program;
        ExchangeSite site;
        QCOMPARE(site.exportPlan(), 0);
        Plan& plan = program.files[site.configuration.exportPath];
        plan.hoursPerDay = hoursPerDay;
        plan.daysPerMonth = daysPerMonth;
        ExchangeSite copy(site.folder.path(), false);
        QCOMPARE(copy.synchronize(), 1);
        QVERIFY2(!copy.progress.messages.filter(refused).isEmpty(),
            qPrintable(copy.progress.messages.join('\n')));
        QVERIFY(copy.shape().contains(QStringLiteral("walls > roof 1.5 d working FS")));
    }

    // A mapping file that is there but cannot be read stops both directions before anything
    // changes: with empty tables every task would count as unmatched and be deleted.
    void unreadableMappingFileStops()
    {
        StandInProgram program;
        ExchangeSite site;
        QCOMPARE(site.exportPlan(), 0);
        const Plan exported = program.files.value(site.configuration.exportPath);
        QFile::remove(site.configuration.idMappingPath);
        QVERIFY(QDir().mkpath(site.configuration.idMappingPath));
        program.applicationCalls.clear();

        QCOMPARE(site.exportPlan(), -3);
        QCOMPARE(rowNames(program.files.value(site.configuration.exportPath)), rowNames(exported));
        QCOMPARE(program.applicationCalls, QStringList());

        const QStringList before = site.shape();
        QCOMPARE(site.synchronize(), -7);
        QCOMPARE(site.shape(), before);
        QVERIFY(site.progress.messages.filter(site.configuration.idMappingPath).size() >= 2);
    }

    // A task the program could not hand over because of a passing error is not taken for gone.
    void unreadTaskIsLeftAsItWas()
    {
        StandInProgram program;
        ExchangeSite site;
        QCOMPARE(site.exportPlan(), 0);
        program.failingRows = {4};
        QCOMPARE(site.synchronize(), 1);
        Task* handover = site.task(QStringLiteral("handover"));
        QVERIFY(handover);
        QCOMPARE(handover->getParentTask(), site.model->getRootTask());
        QVERIFY(!site.model->getRepository()->getProperty(
            QStringLiteral("handover"), QStringLiteral("Deleted"), model::DataTypeBoolean));
        QVERIFY(site.progress.messages.contains(
            QStringLiteral("ERROR - Could not load MS Project task 4/4.")));
        QVERIFY(!site.progress.messages.filter(QStringLiteral("left as they were")).isEmpty());
    }
};

VELMAR_TEST(TestMsProjectExchange)
#include "tst_msprojectexchange.moc"
