// The dates that schedule files store against the schedule calculation: every start and finish
// of the fixture plans (tests/data/formats/schedule, made by the scripts there) is computed
// again from the links, lags, durations and calendars that the readers took from the files.

#include "scheduleimportfixture.h"

#include <datamodelMpx/datampx.h>
#include <datamodelPPL/datappl.h>
#include <datamodelTilos/datatilos.h>

#include <basic/errorcode.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainActivities::ActivityProject;
using domainActivities::Task;

namespace {

struct StoredDates
{
    Task* task;
    QDateTime start;
    QDateTime finish;
};

void collect(Task* task, QList<StoredDates>& dates)
{
    dates.append({task, task->getStart(), task->getFinish()});
    for (Task* child : task->getChildTasks())
        collect(child, dates);
}

// Moves every date that the calculation has to find away (a linked task 40 days earlier, a
// summary to no date), so that a link that does not bind shows; answers how many moved.
int moveDates(const QList<StoredDates>& stored, const domainActivities::TaskRelation& relation)
{
    int moved = 0;
    for (const StoredDates& entry : stored) {
        QSet<domainActivities::TaskLink*> incoming;
        relation.getPredecessorLinks(entry.task, incoming);
        const bool summary = entry.task->isSummary();
        if (entry.task->getMode() == Task::ModeManual || (!summary && incoming.isEmpty()))
            continue;
        entry.task->setStart(summary ? QDateTime() : entry.start.addDays(-40));
        entry.task->setFinish(QDateTime());
        ++moved;
    }
    return moved;
}

// The tasks whose recalculated dates differ from the stored ones, one line each. A task the
// file gives no dates (the root task that stands for a Tilos or pro-Plan file) is left out.
QStringList differences(const QList<StoredDates>& stored)
{
    QStringList lines;
    for (const StoredDates& entry : stored) {
        const Task* task = entry.task;
        if (!entry.start.isValid() && !entry.finish.isValid())
            continue;
        if (task->getStart() != entry.start || task->getFinish() != entry.finish)
            lines << QStringLiteral("%1 %2: %3 %4, stored %5 %6")
                         .arg(task->getWbs(), task->getName(),
                             task->getStart().toString(Qt::ISODate),
                             task->getFinish().toString(Qt::ISODate),
                             entry.start.toString(Qt::ISODate), entry.finish.toString(Qt::ISODate));
    }
    return lines;
}

// A schedule among the activity project's models while it lives, as the navigator adds an
// imported one: the texts name tasks by their numbers in these models, and the calculation
// rolls their summaries up.
class ListedModel
{
public:
    ListedModel(ActivityProject& activities, domainActivities::TaskModel* model)
        : m_activities(activities)
        , m_model(model)
    {
        m_activities.addModel(m_model);
    }
    ~ListedModel() { m_activities.removeModel(m_model); }
    ListedModel(const ListedModel&) = delete;
    ListedModel& operator=(const ListedModel&) = delete;

private:
    ActivityProject& m_activities;
    domainActivities::TaskModel* m_model;
};

// Recalculates the model's schedule from moved dates and compares every task with the file.
void checkRecalculation(ActivityProject& activities, domainActivities::TaskModel* model, int tasks,
    int links, bool scheduleAutomatically)
{
    const ListedModel listed(activities, model);
    Task* root = model->getRootTask();
    QList<StoredDates> stored;
    collect(root, stored);
    QCOMPARE(stored.size(), tasks);
    QCOMPARE(activities.getTaskRelation().linkCount(), links);
    // These readers leave their tasks manually planned, as the files' programs planned them;
    // planned automatically they have to come out at the same dates.
    if (scheduleAutomatically) {
        for (const StoredDates& entry : qAsConst(stored)) {
            basic::ErrorCode ignored;
            activities.setTaskMode(ignored, entry.task, Task::ModeAutomatic);
        }
    }
    QVERIFY(moveDates(stored, activities.getTaskRelation()) > tasks * 3 / 4);
    basic::ErrorCode result;
    activities.calculateSchedule(result, root, false);
    QCOMPARE(result.code, 1);
    const QStringList lines = differences(stored);
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
}

QString fixture(const char* name)
{
    return testSupport::dataPath(QStringLiteral("formats/schedule/") + QLatin1String(name));
}

} // namespace

class TestScheduleFileRecalculation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // 200 tasks, a base and a derived calendar, tasks planned on their own calendar,
    // holidays, every link type and lag format, manual tasks and milestones.
    void msProjectPlan()
    {
        ActivityProject activities(nullptr);
        datamodelMpx::DataMpx reader(&activities);
        QCOMPARE(reader.importFile(fixture("msproject-plan-200.xml"), nullptr), 1);
        std::unique_ptr<domainActivities::TaskModel> model(reader.model);
        checkRecalculation(activities, model.get(), 201, 235, false);
    }

    // A file that MS Project 2003 saved, with every link type and lags in working days and
    // weeks over a weekend: recalculated, every task comes out at the dates the file stores.
    void msProject2003LinksAgainstStoredDates()
    {
        const QString path = testSupport::sharedSamplePath(
            QStringLiteral("mspdi/task-links-project2003-mspdi.xml"));
        if (!QFile::exists(path))
            QSKIP("the shared MS Project samples are not on this machine");
        ActivityProject activities(nullptr);
        datamodelMpx::DataMpx reader(&activities);
        testSupport::RecordingProgress progress;
        QCOMPARE(reader.importFile(path, &progress), 1);
        QVERIFY2(progress.errors.isEmpty(), qPrintable(progress.errors.join('\n')));
        std::unique_ptr<domainActivities::TaskModel> model(reader.model);
        Task* root = model->getRootTask();
        QList<StoredDates> stored;
        collect(root, stored);
        QCOMPARE(stored.size(), 17);
        QCOMPARE(activities.getTaskRelation().linkCount(), 8);
        QCOMPARE(moveDates(stored, activities.getTaskRelation()), 9);
        basic::ErrorCode result;
        activities.calculateSchedule(result, root, false);
        QCOMPARE(result.code, 1);
        const QStringList lines = differences(stored);
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    }

    void linksKeptThroughTheirTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("predecessors");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("working");
        const QString site = fixture("msproject-plan-200.xml");
        const QString links2003 = testSupport::sharedSamplePath(
            QStringLiteral("mspdi/task-links-project2003-mspdi.xml"));
        QTest::newRow("site plan, predecessors") << site << true << 201 << 235 << 147;
        QTest::newRow("site plan, successors") << site << false << 201 << 235 << 147;
        QTest::newRow("2003 task links, predecessors") << links2003 << true << 17 << 8 << 7;
        QTest::newRow("2003 task links, successors") << links2003 << false << 17 << 8 << 7;
    }

    // Every task's predecessors or successors text set back in its column as it reads: lags in
    // working time stay working time, no lag changes, and the recalculation still meets the
    // stored dates.
    void linksKeptThroughTheirTexts()
    {
        QFETCH(QString, path);
        QFETCH(bool, predecessors);
        QFETCH(int, tasks);
        QFETCH(int, links);
        QFETCH(int, working);
        if (!QFile::exists(path))
            QSKIP("the shared MS Project samples are not on this machine");
        ActivityProject activities(nullptr);
        datamodelMpx::DataMpx reader(&activities);
        QCOMPARE(reader.importFile(path, nullptr), 1);
        std::unique_ptr<domainActivities::TaskModel> model(reader.model);
        const ListedModel listed(activities, model.get());
        Task* root = model->getRootTask();
        QList<StoredDates> stored;
        collect(root, stored);
        QCOMPARE(stored.size(), tasks);
        domainActivities::TaskRelation& relation = activities.getTaskRelation();
        const auto lagsOf = [&relation](Task* task) {
            QSet<domainActivities::TaskLink*> found;
            relation.getPredecessorLinks(task, found);
            QMap<QString, QString> lags;
            for (const domainActivities::TaskLink* link : qAsConst(found)) {
                const model::LagInfo lag = link->getData().lag();
                // No lag is the same in every unit.
                lags.insert(link->getData().predecessor->getID(),
                    lag.value == 0.0 ? QString::number(lag.type)
                                     : QStringLiteral("%1 %2 %3 %4")
                                           .arg(lag.type)
                                           .arg(lag.value, 0, 'g', 17)
                                           .arg(lag.unit)
                                           .arg(lag.workingTime));
            }
            return lags;
        };
        QList<QMap<QString, QString>> lagsBefore;
        for (const StoredDates& entry : qAsConst(stored))
            lagsBefore.append(lagsOf(entry.task));
        // As the schedule's column shows the text and takes it back.
        const QString column
            = predecessors ? QStringLiteral("Predecessors") : QStringLiteral("Successors");
        int marked = 0;
        for (const StoredDates& entry : qAsConst(stored)) {
            const model::IProperty* shown
                = activities.getProperty(entry.task, column, model::DataTypeString, false, nullptr);
            QVERIFY(shown);
            const QString text = shown->getValue().toString();
            marked += text.count(QLatin1String("working"));
            QCOMPARE(activities.setPropertyValue(
                         entry.task->getID(), column, model::DataTypeString, text),
                1);
        }
        QCOMPARE(marked, working);
        QCOMPARE(relation.linkCount(), links);
        for (int i = 0; i < stored.size(); ++i)
            QCOMPARE(lagsOf(stored.at(i).task), lagsBefore.at(i));
        QVERIFY(moveDates(stored, relation) > tasks / 2);
        basic::ErrorCode result;
        activities.calculateSchedule(result, root, false);
        QCOMPARE(result.code, 1);
        const QStringList lines = differences(stored);
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    }

    // Two calendars that the tasks name, holidays, every link type, lags in minutes.
    void tilosPlan()
    {
        ActivityProject activities(nullptr);
        datamodelTilos::DataTilos reader(&activities);
        QCOMPARE(reader.importFile(fixture("tilos-plan.xml"), nullptr), 1);
        std::unique_ptr<domainActivities::TaskModel> model(reader.model);
        QCOMPARE(activities.getCalendarModel().getCalendars().size(), 3);
        checkRecalculation(activities, model.get(), 41, 47, true);
    }

    // The embedded calendar with days off and a working Saturday, every link type, lags in
    // weeks, days and hours.
    void proPlanPlan()
    {
        ActivityProject activities(nullptr);
        datamodelPPL::DataPPL reader(&activities);
        QCOMPARE(reader.importFile(fixture("proplan-plan.ppl"), nullptr), 1);
        std::unique_ptr<domainActivities::TaskModel> model(reader.model);
        checkRecalculation(activities, model.get(), 41, 47, true);
    }
};

VELMAR_TEST(TestScheduleFileRecalculation)
#include "tst_schedulefilerecalculation.moc"
