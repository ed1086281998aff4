#pragma once

#include "activityexchange.h"
#include "schedulemappingfiles.h"

#include <QCoreApplication>
#include <QSet>

namespace domainActivities {

class ActivityProject;

// What the synchronisers of the scheduling programs share: the ID and attribute mapping of a
// run, the schedule it brings into line, its run log and the search of a program key's task.
class ActivitySyncBase : public IActivitySync
{
    Q_DECLARE_TR_FUNCTIONS(ActivitySyncBase)

public:
    ActivitySyncBase(ActivityProject* project, ScheduleMappingFiles::Program program);

    // False when the ID mapping file exists but cannot be opened, or does not exist; a parsing
    // error goes to the run log, with the pairs read before it kept.
    bool readIdMapping(const QString& path, const QString& prefix);
    // A parsing error goes to the run log.
    void readAttributeMapping(const QString& path);
    // The schedule task of a program key: the task with that identifier, else the task the
    // ID mapping file pairs the key with.
    Task* findTask(const QString& key) const;

    ScheduleMappingFiles mapping;

protected:
    void log(const QString& line, bool toProgress = true);
    // Every task below the root is unsynchronized until a task of the file matches it.
    void startUnsynchronizedTasks(Task* root);
    // The unsynchronized tasks, in the order of their identifiers: deleted (deleteTasks), else
    // flagged "Deleted", first without duration where withoutDuration says so.
    void dropUnsynchronizedTasks(bool deleteTasks, bool withoutDuration);

    ActivityProject* activityProject;
    TaskModel* taskModel = nullptr;
    ExchangeRunLog logStream;
    QSet<Task*> unsynchronizedTasks;
};

} // namespace domainActivities
