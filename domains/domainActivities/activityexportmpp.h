#pragma once

#include "activityexchange.h"
#include "schedulemappingfiles.h"

#include <QDateTime>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QPair>
#include <QSet>

namespace domainActivities {

class ActivityProject;
class TaskLink;

// Writes one schedule into an MS Project file through the program's automation: opens or
// creates the file, matches its tasks with the schedule's (ID mapping file, or a task ID that
// is the MS Project GUID), deletes or flags the MS Project tasks without counterpart, adds the
// missing tasks in schedule order with their outline levels, writes names, WBS, modes, dates,
// durations and the mapped properties, brings the dependencies into line with the schedule's
// links, writes the ID mapping file back, saves and quits MS Project. Every step goes to the
// run log ("ExportMpp-...") and most to the progress sink.
class ActivityExportMpp : public QObject, public IActivityExport
{
    Q_OBJECT
    Q_INTERFACES(domainActivities::IActivityExport)

public:
    explicit ActivityExportMpp(ActivityProject* project);
    ~ActivityExportMpp() override;

    AutomationObject* createComObject() override;
    void releaseComObject() override;
    AutomationObject* openModel() override { return nullptr; }
    // Besides -1 and -2: -3 when a mapping file exists but cannot be read (the run stops before
    // MS Project is started: with empty tables every task would count as unmatched).
    void exportSchedule(
        TaskModel* schedule, const ExportConfiguration* configuration, int* result) override;
    void writeLog(const QString& line, bool toProgress) override;
    bool readIdMapping(const QString& path, const QString& prefix) override;
    bool readAttributeMapping(const QString& path) override;
    void writeIdMapping(const QString& path, const QString& prefix);

    // The ID tables and the attribute items (MS Project key form).
    ScheduleMappingFiles mapping {ScheduleMappingFiles::MsProject};
    // GUID text of every MS Project task -> its UniqueID.
    QHash<QString, int> guidTable;
    ProgramWorkingTime workingTime;
    bool newFile = false;
    int deletedCount = 0;

public slots:
    void onExceptionOccured(
        int code, const QString& source, const QString& description, const QString& help);
    void onPropertyChanged(const QString& name);

private:
    bool openProjectFile(const QString& target);
    bool retryFileCall(bool firstResult, const QString& signature, const QVariantList& arguments,
        const QString& title, const QString& text);
    AutomationObject* findMsTask(Task* task);
    Task* findTask(AutomationObject* msTask);
    void removeTasksWithoutCounterpart();
    void exportTask(Task* task, int depth, int& counter);
    void updateTaskProperties(Task* task, AutomationObject* msTask);
    void updateTaskLinks();
    void logChange(const QString& label, const QString& from, const QString& to, bool always);
    void logUnlessNew(const QString& line);

    ActivityProject* activityProject;
    TaskModel* taskModel = nullptr;
    const ExportConfiguration* m_configuration = nullptr;
    QList<Task*> taskList;
    int taskCount = 0;
    QMultiHash<Task*, TaskLink*> predecessorLinks;
    AutomationObject* application = nullptr;
    std::unique_ptr<AutomationObject> project;
    std::unique_ptr<AutomationObject> tasks;
    QString idPrefix;
    ExchangeRunLog logStream;
};

} // namespace domainActivities
