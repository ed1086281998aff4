#include "exchangefixture.h"

#include <domainActivities/activityexportpp.h>
#include <domainActivities/scheduleconfigfiles.h>
#include <schedulingStandIn/standinprogram.h>

#include <basic/nesting.h>
#include <basicGui/promptservice.h>
#include <model/propertytype.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainActivities::ActivityExportPP;
using domainActivities::ActivityProject;
using domainActivities::Task;
using domainActivities::TaskModel;
using schedulingStandIn::AstaPlan;
using schedulingStandIn::StandInProgram;

namespace {

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

// A schedule and the files of its export to "plan.pp".
struct PowerprojectSite
{
    // The file names are shared with the tests by spelling alone: a "plan.pp" or
    // "ExportPP.propMap.xml" that a test writes into the folder is the one the configuration
    // points to. A name changed here has to change there too.
    PowerprojectSite()
    {
        model = new TaskModel(QStringLiteral("s1"), QStringLiteral("Build"));
        activities.addModel(model);
        QDir(folder.path()).mkpath(QStringLiteral("log"));
        configuration.exportPath = folder.filePath(QStringLiteral("plan.pp"));
        configuration.prjLogPath = folder.filePath(QStringLiteral("log/"));
        configuration.idMappingPath = folder.filePath(QStringLiteral("s1.idMap.xml"));
        configuration.attrMappingPath = folder.filePath(QStringLiteral("ExportPP.propMap.xml"));
        configuration.type = domainActivities::ExportConfiguration::TypePowerproject;
    }

    Task* add(Task* parent, const QString& id, const QString& name, const QDateTime& start,
        const QDateTime& finish, int minutes)
    {
        // A null parent stands for the schedule's root task. The duration is passed by itself, not
        // derived from the dates: Shell runs from 4 March 08:00 to 8 March 17:00 with 2400
        // minutes, five days of 480.
        Task* task = activities.createTask(parent ? parent : model->getRootTask(), id, name);
        task->setStart(start);
        task->setFinish(finish);
        task->setDuration(minutes);
        return task;
    }

    int exportPlan()
    {
        ActivityExportPP exporter(&activities);
        exporter.setProgress(&progress);
        // The exporter reports through this out parameter; it starts at 0, which the tests take
        // for success. The exporter is made anew per call, while the messages collect in the site.
        int result = 0;
        exporter.exportSchedule(model, &configuration, &result);
        return result;
    }

    testSupport::TempFolder folder;
    ActivityProject activities {nullptr};
    TaskModel* model = nullptr;
    domainActivities::ExportConfiguration configuration;
    testSupport::RecordingProgress progress;
};

} // namespace

class TestPowerprojectExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so that singletons changed
    // by one run do not reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // A new file gets a bar and a task per schedule task (a summary task for a task with
    // children), WBN codes by position, the mapped UDFs and the links with their lags in hours.
    void exportCreatesBarsAndLinks()
    {
        StandInProgram program;
        PowerprojectSite site;
        Task* shell = site.add(nullptr, "shell", "Shell", at(4, 8), at(8, 17), 2400);
        Task* walls = site.add(shell, "walls", "Walls", at(4, 8), at(5, 17), 960);
        Task* roof = site.add(shell, "roof", "Roof", at(6, 12), at(8, 17), 1200);
        // The lag goes in as days and is expected in hours at 24 hours a day, not at 8 working
        // hours: 1.5 days become 36.
        site.activities.getTaskRelation().addPredecessor(roof, walls,
            model::LagInfo(model::LagInfo::FinishToStart, 1.5, model::LagInfo::UnitDays));
        // A percentage is no fixed number of hours; the link is expected with its kind, 1 for
        // start to start, and a lag of 0.
        site.activities.getTaskRelation().addPredecessor(roof, shell,
            model::LagInfo(model::LagInfo::StartToStart, 50, model::LagInfo::UnitPercent));
        site.model->getRepository()->setProperty(QStringLiteral("walls"),
            model::PropertyType::createTypedProperty(
                QStringLiteral("Cost"), model::DataTypeDouble, 2, QString(), false, 12.5));
        site.folder.writeFile(QStringLiteral("ExportPP.propMap.xml"),
            "<root><mapItem pName=\"Cost\" pType=\"xs:double\" inh=\"false\" tsName=\"UDF(Cost)\"/>"
            "</root>");
        QCOMPARE(site.exportPlan(), 0);
        QVERIFY(program.astaFiles.contains(site.configuration.exportPath));
        // This copy has to live as long as byName, which keeps pointers into its taskById. Being
        // const, it is not detached by the loops over it.
        const AstaPlan plan = program.astaFiles.value(site.configuration.exportPath);
        // Guards the lookups below as well: QCOMPARE leaves the test when a task is missing, while
        // byName.value() would return a null pointer for it.
        QCOMPARE(plan.outline(),
            QStringList({"bar Shell", " Shell", "bar Walls", " Walls", "bar Roof", " Roof"}));
        QCOMPARE(plan.name, QStringLiteral("Build"));
        QMap<QString, const schedulingStandIn::AstaTask*> byName;
        for (const auto& task : plan.taskById)
            byName.insert(task.name, &task);
        QCOMPARE(byName.value("Shell")->objectType, 15000);
        // Roof is the second child of Shell; the code counts among siblings and leaves out the
        // parent's position.
        QCOMPARE(byName.value("Roof")->wbnCode, QStringLiteral("2"));
        QCOMPARE(byName.value("Walls")->udfs.value("Cost").toDouble(), 12.5);
        QCOMPARE(byName.value("Walls")->finish, at(5, 17));
        QStringList links;
        for (const auto& link : plan.links)
            links << QStringLiteral("%1>%2 %3 %4")
                         .arg(
                             plan.taskById.value(link.from).name, plan.taskById.value(link.to).name)
                         .arg(link.kind)
                         .arg(link.lagHours);
        links.sort();
        QCOMPARE(links, QStringList({"Shell>Roof 1 0", "Walls>Roof 0 36"}));
        QFile map(site.configuration.idMappingPath);
        QVERIFY(map.open(QIODevice::ReadOnly));
        QCOMPARE(map.readAll().count("type=\"pp\""), 3);
        QCOMPARE(program.applicationCalls.last(), QStringLiteral("Quit(QVariant)"));
        QCOMPARE(program.liveApplications, 0);
    }

    // The objects without schedule task go, each collection from its last index on, so that
    // a removal does not move the next one onto another object's place; emptied bars go too.
    void removesObjectsWithoutTask()
    {
        testSupport::TempFolder source;
        const auto row
            = [](const QByteArray& uid, const QByteArray& outline, const QByteArray& name) {
                  return "<Task><UID>" + uid + "</UID><ID>" + uid + "</ID><Name>" + name
                      + "</Name><OutlineNumber>" + outline
                      + "</OutlineNumber><Manual>0</Manual><Start>2024-03-04T08:00:00</Start>"
                      + "<Finish>2024-03-04T17:00:00</Finish><Duration>PT8H0M0S</Duration></Task>";
              };
        StandInProgram program;
        PowerprojectSite site;
        const QString path = site.folder.writeFile(QStringLiteral("plan.pp"),
            "<Project><Tasks>" + row("1", "1", "Group") + row("2", "1.1", "A")
                + row("3", "1.2", "B") + row("4", "1.3", "C") + row("5", "2", "D")
                + row("6", "3", "E") + "</Tasks></Project>");
        // The identifier joins the file's base name and the UID, so plan::4 is C. As the schedule
        // holds no other task, A, B, D and E go, the four of the message; Group stays because its
        // bar still holds C.
        site.add(nullptr, "plan::4", "C", at(4, 8), at(4, 17), 480);
        QCOMPARE(site.exportPlan(), 0);
        QCOMPARE(program.astaFiles.value(path).outline(), QStringList({"bar Group", " C"}));
        QVERIFY(site.progress.messages.contains(QStringLiteral("4 tasks deleted.")));
    }

    // Bars nested deeper than any real plan are left as they are, with one warning.
    void deeplyNestedBarsAreLeftAlone()
    {
        StandInProgram program;
        PowerprojectSite site;
        const QString path = site.folder.writeFile(QStringLiteral("plan.pp"), "plan");
        program.astaFiles.insert(
            path, scheduleExchangeTest::nestedAstaPlan(basic::maximumNestingDepth));
        site.add(nullptr, "walls", "Walls", at(4, 8), at(4, 17), 480);
        QCOMPARE(site.exportPlan(), 0);
        QCOMPARE(site.progress.messages.count(
                     QStringLiteral("Bars nested deeper than %1 levels are left as they are.")
                         .arg(basic::maximumNestingDepth)),
            1);
    }

    // Dates of a task created without them: whole working days of 480 minutes from 08:00, a
    // day boundary crossed with its date.
    void completeDates_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QDateTime>("expectedStart");
        QTest::addColumn<QDateTime>("expectedFinish");
        const QDateTime none;
        // Without dates the day given to completeDates() counts, 11 March from 08:00. No duration
        // ends the task at 17:00, whereas 480 minutes end at 16:00, as no break is added.
        QTest::newRow("no dates, no duration") << none << none << 0 << at(11, 8) << at(11, 17);
        QTest::newRow("no dates, 300") << none << none << 300 << at(11, 8) << at(11, 13);
        QTest::newRow("no dates, one day") << none << none << 480 << at(11, 8) << at(11, 16);
        // 1000 minutes are two days of 480 and 40 minutes: 11 March 08:00 moves on to 13 March and
        // then to 08:40.
        QTest::newRow("no dates, 1000") << none << none << 1000 << at(11, 8) << at(13, 8, 40);
        // Counted back from the finish: 600 minutes are one day of 480 and 120 minutes, so 11
        // March 16:00 becomes 10 March 16:00 and then 14:00.
        QTest::newRow("finish only, 600") << none << at(11, 16) << 600 << at(10, 14) << at(11, 16);
        // Less than a whole day is plain clock time, not cut at the end of working hours: 20:00
        // plus five hours is 01:00 on the 12th.
        QTest::newRow("start late, past midnight")
            << at(11, 20) << none << 300 << at(11, 20) << at(12, 1);
        QTest::newRow("finish early, before midnight")
            << none << at(11, 2) << 240 << at(10, 22) << at(11, 2);
    }

    void completeDates()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        QFETCH(int, minutes);
        ActivityExportPP::completeDates(start, finish, minutes, QDate(2024, 3, 11));
        QFETCH(QDateTime, expectedStart);
        QFETCH(QDateTime, expectedFinish);
        QCOMPARE(start, expectedStart);
        QCOMPARE(finish, expectedFinish);
    }

    // A protected file: the model login dialog comes back while the program refuses the login;
    // the password reaches the program only.
    void loginUntilTheFileOpens()
    {
        StandInProgram program;
        PowerprojectSite site;
        const QString path
            = site.folder.writeFile(QStringLiteral("plan.pp"), scheduleExchangeTest::samplePlan());
        program.logins.insert(path, qMakePair(QStringLiteral("anna"), QStringLiteral("s3cret-pw")));
        testSupport::ScriptedPrompts prompts;
        basicGui::setPromptService(&prompts);
        const auto login = [](const char* password) {
            return QVariantMap {{QStringLiteral("lineEditUserName"), QStringLiteral("anna")},
                {QStringLiteral("lineEditPassword"), QLatin1String(password)},
                {QStringLiteral("pushButtonLogin"), true}};
        };
        prompts.enqueue(login("typo-pw"));
        prompts.enqueue(login("s3cret-pw"));
        site.add(nullptr, "plan::2", "Walls", at(4, 8), at(5, 17), 960);
        const int result = site.exportPlan();
        // Taken back before the first comparison: a failing QCOMPARE returns at once, and the
        // global service would keep pointing to the destroyed local prompts.
        basicGui::setPromptService(nullptr);
        QCOMPARE(result, 0);
        QCOMPARE(prompts.pendingAnswers(), 0);
        QCOMPARE(program.loginAttempts.size(), 3);
        QVERIFY(program.astaFiles.contains(path));
        // Both passwords, the mistyped and the right one, end in -pw, so one search through the
        // messages covers them.
        QVERIFY(!site.progress.messages.join(QLatin1Char('\n')).contains(QStringLiteral("-pw")));
    }

    void programNotAvailable()
    {
        PowerprojectSite site;
        site.add(nullptr, "t", "T", at(4, 8), at(4, 17), 480);
        QCOMPARE(site.exportPlan(), -2);
        QVERIFY(site.progress.messages.contains(
            QStringLiteral("Could not connect to Asta Powerproject. No valid COM Object.")));
    }
};

VELMAR_TEST(TestPowerprojectExport)
#include "tst_powerprojectexport.moc"
