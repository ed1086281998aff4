#pragma once

#include "activitysyncbase.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>

namespace domainActivities {

class ActivityProject;

// Brings one schedule into line with an MS Project file, read through the program's
// automation: every MS Project task finds its schedule task (by its key, or a pair of the ID
// mapping file) or makes one, and gives it name, WBS, mode, dates, durations, number,
// identifiers and the mapped fields; the outline numbers place it in the tree; the schedule
// tasks the file no longer has are deleted or flagged "Deleted"; the links are made equal to
// the file's. Nothing is written into the MS Project file. The run log is "SyncMpp-...".
class ActivitySyncMpp : public QObject, public ActivitySyncBase
{
    Q_OBJECT
    Q_INTERFACES(domainActivities::IActivitySync)

public:
    explicit ActivitySyncMpp(ActivityProject* project);
    ~ActivitySyncMpp() override;

    AutomationObject* createComObject() override;
    void releaseComObject() override;
    AutomationObject* openModel(int*, const QString&, const QString&, const QString&) override
    {
        return nullptr;
    }
    // 1 done; -2 no such file; -3 MS Project does not start; -4 the file or its project did not
    // open and the user gave up; -5 no task collection; -6 no schedule; -7 a mapping file
    // exists but cannot be read (nothing changed).
    int synchronize(TaskModel* schedule, const ExportConfiguration* configuration) override;
    void collectTasks(AutomationObject* collection, QList<AutomationObject*>& list) override;
    void updateTask(Task* task, AutomationObject* msTask) override;

    void writeIdMapping(const QString& path, const QString& prefix);

    ProgramWorkingTime workingTime;
    bool scheduleWasEmpty = false;
    QSet<QString> fixedFieldNames;

public slots:
    void onExceptionOccured(
        int code, const QString& source, const QString& description, const QString& help);
    void onPropertyChanged(const QString& name);

private:
    QString keyOf(AutomationObject* msTask) const;
    void synchronizeTask(int position, int count);
    void removeUnsynchronizedTasks(const ExportConfiguration& configuration);
    void synchronizeLinks();

    AutomationObject* application = nullptr;
    std::unique_ptr<AutomationObject> project;
    std::unique_ptr<AutomationObject> tasks;
    QString idPrefix;
    QHash<QPair<QString, QString>, model::LagInfo> linkTable;
    QHash<QString, Task*> outlineTable;
    int m_unreadTasks = 0;
};

} // namespace domainActivities
