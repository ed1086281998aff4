/*
 * Checks that a schedule synchronised from a Powerproject file matches that file, and that tasks
 * are removed from it just when the file really lost them. A SyncSite holds one schedule and the
 * paths of its files below a given folder; tests fill it, export or plant a plan in the
 * StandInProgram, and call synchronize(). shapeOf() turns a schedule into lines of text, by which
 * an import, an export's source and a synchronised copy can be compared. The mapping files in the
 * folder carry identifiers and properties from one run to the next, so sites that share a folder
 * share these too.
 */
#include "exchangefixture.h"

#include <datamodelAstaPP/dataastapp.h>
#include <domainActivities/activityexportpp.h>
#include <domainActivities/activitysyncpp.h>
#include <domainActivities/scheduleconfigfiles.h>
#include <schedulingStandIn/standinprogram.h>

#include <basic/errorcode.h>
#include <basic/nesting.h>
#include <model/propertytype.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainActivities::ActivityProject;
using domainActivities::ActivitySyncPP;
using domainActivities::Task;
using domainActivities::TaskModel;
using schedulingStandIn::StandInProgram;

namespace {

QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0));
}

// Tasks with their place and dates, links with their lags in minutes.
QStringList shapeOf(ActivityProject& project, TaskModel* model)
{
    // Tasks are listed depth first in the order of their siblings, so a changed order shows as a
    // difference. The walk keeps its own list of open tasks instead of calling itself.
    QStringList lines;
    QList<Task*> open {model->getRootTask()};
    while (!open.isEmpty()) {
        Task* task = open.takeFirst();
        const QList<Task*> children = task->getChildTasks();
        // Prepended from last to first, so that the first child is taken next and its whole
        // subtree comes before the second child.
        for (int i = children.size() - 1; i >= 0; --i)
            open.prepend(children.at(i));
        if (task == model->getRootTask())
            continue;
        // The root is written as a fixed word, so that two schedules compare equal whatever
        // identifiers their root tasks have.
        lines << QStringList {task->getID(), task->getName(),
            task->getParentTask() == model->getRootTask() ? QStringLiteral("root")
                                                          : task->getParentTask()->getID(),
            scheduleExchangeTest::iso(task->getStart()),
            scheduleExchangeTest::iso(task->getFinish())}
                     .join(QLatin1Char('|'));
    }
    QStringList links;
    for (const auto& record : project.getTaskRelation().getTaskLinks()) {
        // The relation belongs to the project, not to the model; links whose successor lies
        // outside this model are left out.
        if (!model->getRepository()->getObject(record.successorId))
            continue;
        basic::ErrorCode error;
        // Minutes are the common measure: a lag entered as 1.5 days and one read back from the
        // file's hours give the same text if they last equally long.
        links << record.predecessorId + QStringLiteral(" > ") + record.successorId
                + QLatin1Char(' ') + QString::number(record.lag.type) + QLatin1Char(' ')
                + QString::number(record.lag.valueInUnit(error, model::LagInfo::UnitMinutes));
    }
    // Unlike the tasks, links have no order worth comparing, so they are sorted.
    std::sort(links.begin(), links.end());
    return lines << links;
}

struct SyncSite
{
    explicit SyncSite(const QString& base)
    {
        // The folder comes from the caller and is not owned here, so two sites can work on the
        // same files, as the round trip does with its original and its copy.
        global.addProject(&activities);
        model = new TaskModel(QStringLiteral("s1"), QStringLiteral("Build"));
        activities.addModel(model);
        QDir(base).mkpath(QStringLiteral("log"));
        configuration.exportPath = base + QStringLiteral("/plan.pp");
        configuration.prjLogPath = base + QStringLiteral("/log/");
        configuration.idMappingPath = base + QStringLiteral("/s1.idMap.xml");
        configuration.attrMappingPath = base + QStringLiteral("/ExportPP.propMap.xml");
        configuration.type = domainActivities::ExportConfiguration::TypePowerproject;
    }

    int synchronize()
    {
        ActivitySyncPP synchroniser(&activities);
        synchroniser.setProgress(&progress);
        // Success is 1 here, unlike the 0 of exportPlan(); a mapping file that cannot be read
        // gives -7.
        return synchroniser.synchronize(model, &configuration);
    }

    int exportPlan()
    {
        domainActivities::ActivityExportPP exporter(&activities);
        exporter.setProgress(&progress);
        int result = 0;
        exporter.exportSchedule(model, &configuration, &result);
        return result;
    }

    Task* add(const QString& id, const QString& name, int day)
    {
        Task* task = activities.createTask(model->getRootTask(), id, name);
        task->setStart(at(day, 8));
        task->setFinish(at(day, 16));
        task->setDuration(480);
        return task;
    }

    // Declared before the project, which takes its address when it is initialised and is destroyed
    // before it.
    modelTestSupport::TestGlobalProject global;
    ActivityProject activities {&global};
    TaskModel* model = nullptr;
    domainActivities::ExportConfiguration configuration;
    testSupport::RecordingProgress progress;
};

} // namespace

class TestPowerprojectSync : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // A synchronisation into an empty schedule builds what the file's import builds: a bar of
    // several tasks holds them, a bar's single task stands in its place.
    void synchronizeEqualsImport()
    {
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("plan.pp"), scheduleExchangeTest::samplePlan());
        StandInProgram program;
        ActivityProject imported(nullptr);
        datamodelAstaPP::Factory factory(&imported);
        datamodelAstaPP::DataAstaPP reader;
        QCOMPARE(reader.importFile(&factory, path, nullptr, {}), 1);
        const QStringList expected = shapeOf(imported, factory.model);
        // The expected shape is already plain text, so the import can be taken down. The links go
        // first, while the tasks they name still exist.
        imported.getTaskRelation().clear();
        delete factory.model;

        SyncSite site(folder.path());
        QCOMPARE(site.synchronize(), 1);
        QCOMPARE(shapeOf(site.activities, site.model), expected);
        QCOMPARE(program.liveApplications, 0);
        QCOMPARE(program.applicationCalls.last(), QStringLiteral("Quit()"));
    }

    // What the export wrote comes back: identifiers through the ID mapping file, names,
    // dates, links with their lags and the mapped UDF.
    void exportThenSynchronizeRoundTrips()
    {
        testSupport::TempFolder folder;
        StandInProgram program;
        folder.writeFile(QStringLiteral("ExportPP.propMap.xml"),
            "<root><mapItem pName=\"Cost\" pType=\"xs:double\" inh=\"false\" "
            "tsName=\"UDF(Cost)\"/></root>");
        SyncSite original(folder.path());
        Task* walls = original.add(QStringLiteral("walls"), QStringLiteral("Walls"), 4);
        Task* roof = original.add(QStringLiteral("roof"), QStringLiteral("Roof"), 6);
        original.add(QStringLiteral("handover"), QStringLiteral("Handover"), 8);
        original.activities.getTaskRelation().addPredecessor(roof, walls,
            model::LagInfo(model::LagInfo::FinishToStart, 1.5, model::LagInfo::UnitDays));
        original.model->getRepository()->setProperty(QStringLiteral("walls"),
            model::PropertyType::createTypedProperty(
                QStringLiteral("Cost"), model::DataTypeDouble, 2, QString(), false, 12.5));
        QCOMPARE(original.exportPlan(), 0);

        // The copy starts without tasks and uses the original's folder. The mapping file of the
        // export is what turns the file's tasks back into walls, roof and handover; without it the
        // shapes would differ in their identifiers.
        SyncSite copy(folder.path());
        QCOMPARE(copy.synchronize(), 1);
        QCOMPARE(
            shapeOf(copy.activities, copy.model), shapeOf(original.activities, original.model));
        const model::IProperty* cost = copy.model->getRepository()->getProperty(
            QStringLiteral("walls"), QStringLiteral("Cost"), model::DataTypeDouble);
        QVERIFY(cost);
        QCOMPARE(cost->getValue().toDouble(), 12.5);
    }

    // A task the program could not hand over is not taken for gone; one the file lost is.
    void unreadTaskIsLeftAsItWas_data()
    {
        QTest::addColumn<bool>("unread");
        QTest::newRow("lost in the file") << false;
        QTest::newRow("not handed over") << true;
    }

    void unreadTaskIsLeftAsItWas()
    {
        QFETCH(bool, unread);
        testSupport::TempFolder folder;
        StandInProgram program;
        SyncSite site(folder.path());
        site.add(QStringLiteral("walls"), QStringLiteral("Walls"), 4);
        site.add(QStringLiteral("roof"), QStringLiteral("Roof"), 6);
        QCOMPARE(site.exportPlan(), 0);
        auto& plan = program.astaFiles[site.configuration.exportPath];
        int roofId = 0;
        for (const auto& task : plan.taskById)
            if (task.name == QLatin1String("Roof"))
                roofId = task.id;
        if (unread) {
            program.failingObjects.insert(roofId);
        } else {
            // The task leaves its bar as well as the table, so that no bar names a task that is
            // not there. The file is then whole and simply lacks Roof.
            for (auto& bar : plan.barById)
                bar.tasks.removeAll(roofId);
            plan.taskById.remove(roofId);
        }
        QCOMPARE(site.synchronize(), 1);
        const bool kept = site.model->getRepository()->getObject(QStringLiteral("roof")) != nullptr;
        // The two values agree in both rows: a task not handed over stays in the schedule, a lost
        // one is removed.
        QCOMPARE(kept, unread);
    }

    // Bars nested deeper than any real plan are not read: the tasks read stay within the limit,
    // and with objects unread no task of the model is taken for gone.
    void deeplyNestedBarsAreNotRead()
    {
        testSupport::TempFolder folder;
        StandInProgram program;
        SyncSite site(folder.path());
        site.add(QStringLiteral("walls"), QStringLiteral("Walls"), 4);
        const QString path = folder.writeFile(QStringLiteral("plan.pp"), "plan");
        // This plan does not come from the export, so nothing in it matches walls. With the file
        // read to its end walls would count as gone; the bars left unread are what keeps it.
        program.astaFiles.insert(
            path, scheduleExchangeTest::nestedAstaPlan(basic::maximumNestingDepth));
        QCOMPARE(site.synchronize(), 1);
        QVERIFY(site.model->getRepository()->getObject(QStringLiteral("walls")));
        int deepest = 0;
        QList<QPair<Task*, int>> open {{site.model->getRootTask(), 0}};
        while (!open.isEmpty()) {
            const QPair<Task*, int> next = open.takeLast();
            deepest = qMax(deepest, next.second);
            for (Task* child : next.first->getChildTasks())
                open.append({child, next.second + 1});
        }
        // More than 1 shows that nested tasks were read at all, so an empty result cannot pass for
        // one within the limit. The root counts as 0.
        QVERIFY2(deepest > 1 && deepest < basic::maximumNestingDepth,
            qPrintable(QString::number(deepest)));
    }

    void unreadableMappingFileStops()
    {
        testSupport::TempFolder folder;
        StandInProgram program;
        SyncSite site(folder.path());
        site.add(QStringLiteral("walls"), QStringLiteral("Walls"), 4);
        QCOMPARE(site.exportPlan(), 0);
        // A folder in the file's place exists but cannot be opened as a file, which tells an
        // unreadable mapping from one not yet written.
        QFile::remove(site.configuration.idMappingPath);
        QVERIFY(QDir().mkpath(site.configuration.idMappingPath));
        // The export has filled this list; emptied here, it shows below that the synchronisation
        // stopped before it called the program.
        program.applicationCalls.clear();
        QCOMPARE(site.synchronize(), -7);
        QVERIFY(site.model->getRepository()->getObject(QStringLiteral("walls")));
        QCOMPARE(program.applicationCalls, QStringList());
    }
};

VELMAR_TEST(TestPowerprojectSync)
#include "tst_powerprojectsync.moc"
