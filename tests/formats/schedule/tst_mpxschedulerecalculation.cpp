// The dates an MS Project XML file stores against the schedule calculation: every start and
// finish of the fixture plan is computed again from its links, lags, durations and calendars.

#include "scheduleimportfixture.h"

#include <datamodelMpx/datampx.h>

#include <basic/errorcode.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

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

} // namespace

class TestMpxScheduleRecalculation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The plan of 200 tasks (tests/data/formats/schedule/make_msproject_plan.py): two
    // calendars, holidays, every link type and lag format, manual tasks and milestones.
    void recalculationReproducesStoredDates()
    {
        ActivityProject activities(nullptr);
        datamodelMpx::DataMpx reader(&activities);
        const QString path
            = testSupport::dataPath(QStringLiteral("formats/schedule/msproject-plan-200.xml"));
        QCOMPARE(reader.importFile(path, nullptr), 1);
        std::unique_ptr<domainActivities::TaskModel> model(reader.model);
        Task* root = model->getRootTask();
        QList<StoredDates> stored;
        collect(root, stored);
        QCOMPARE(stored.size(), 201);
        QCOMPARE(activities.getTaskRelation().linkCount(), 235);

        // Every date the calculation has to find is moved away first, so that a link that
        // does not bind shows.
        const domainActivities::TaskRelation& relation = activities.getTaskRelation();
        int moved = 0;
        for (const StoredDates& entry : qAsConst(stored)) {
            QSet<domainActivities::TaskLink*> incoming;
            relation.getPredecessorLinks(entry.task, incoming);
            const bool summary = entry.task->isSummary();
            if (entry.task->getMode() == Task::ModeManual || (!summary && incoming.isEmpty()))
                continue;
            entry.task->setStart(summary ? QDateTime() : entry.start.addDays(-40));
            entry.task->setFinish(QDateTime());
            ++moved;
        }
        QVERIFY(moved > 150);

        basic::ErrorCode result;
        activities.calculateSchedule(result, root, false);
        QCOMPARE(result.code, 1);
        QStringList differences;
        for (const StoredDates& entry : qAsConst(stored)) {
            const Task* task = entry.task;
            if (task->getStart() != entry.start || task->getFinish() != entry.finish)
                differences << QStringLiteral("%1 %2: %3 %4, stored %5 %6")
                                   .arg(task->getWbs(), task->getName(),
                                       task->getStart().toString(Qt::ISODate),
                                       task->getFinish().toString(Qt::ISODate),
                                       entry.start.toString(Qt::ISODate),
                                       entry.finish.toString(Qt::ISODate));
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }
};

VELMAR_TEST(TestMpxScheduleRecalculation)
#include "tst_mpxschedulerecalculation.moc"
