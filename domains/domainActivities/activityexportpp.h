#pragma once

#include "activityexchange.h"
#include "schedulemappingfiles.h"

#include <QMultiHash>
#include <QObject>

namespace domainActivities {

class ActivityProject;
class TaskLink;

// Writes one schedule into an Asta Powerproject file through the program's automation: opens
// or creates the file (with a model login when the program asks for one), names the project
// after the schedule, removes the objects without schedule task (with deleteTasks), creates a
// bar and a task for every visible task without counterpart, writes names, WBN codes and the
// mapped fields and UDFs, brings the links into line, writes the ID mapping file, saves and
// quits. The run log is "ExportPP-...".
class ActivityExportPP : public QObject, public IActivityExport
{
    Q_OBJECT
    Q_INTERFACES(domainActivities::IActivityExport)

public:
    explicit ActivityExportPP(ActivityProject* project);
    ~ActivityExportPP() override;

    // The Asta model user for the first attempt to open the file; no built-in value.
    void setModelUser(const QString& user) { m_modelUser = user; }

    AutomationObject* createComObject() override;
    void releaseComObject() override;
    AutomationObject* openModel() override { return nullptr; }
    // Besides -1 and -2: -3 no bar collection, or a mapping file exists but cannot be read.
    void exportSchedule(
        TaskModel* schedule, const ExportConfiguration* configuration, int* result) override;
    void writeLog(const QString& line, bool toProgress) override;
    bool readIdMapping(const QString& path, const QString& prefix) override;
    bool readAttributeMapping(const QString& path) override;
    void writeIdMapping(const QString& path);

    // The dates an Asta task is created with for a task that lacks one or both: a missing end
    // follows the start by the duration in working days of 480 minutes from 08:00, a missing
    // start goes back from the end the same way; neither gives today 08:00. A task without
    // duration ends at 17:00 (starts at 08:00).
    static void completeDates(QDateTime& start, QDateTime& finish, int minutes, const QDate& today);

    ScheduleMappingFiles mapping {ScheduleMappingFiles::AstaPowerproject};
    bool comOk = true;
    QString lastComError;
    int comExceptionCount = 0;
    int deletedCount = 0;

public slots:
    void onExceptionOccured(
        int code, const QString& source, const QString& description, const QString& help);
    void onPropertyChanged(const QString& name);

private:
    bool openProject(const QString& target);
    void removeDeletedTasks(AutomationObject* collection);
    void exportTask(Task* task, int level, int& counter);
    AutomationObject* createPPTask(Task* task);
    void writeTaskProperties(Task* task, AutomationObject* astaTask, bool created);
    void collectPPObjects(AutomationObject* collection, QList<AutomationObject*>& list);
    void leaveOutDeepBars();
    void updateTaskLinks();
    AutomationObject* findPPObject(Task* task);
    Task* findTask(AutomationObject* object);

    ActivityProject* activityProject;
    TaskModel* taskModel = nullptr;
    const ExportConfiguration* m_configuration = nullptr;
    int taskCount = 0;
    // The levels of the plan's bars that the walks over them are in, and whether bars nested
    // deeper than basic::maximumNestingDepth were left as they are in this run.
    int m_barDepth = 0;
    bool m_deepBarsLeftOut = false;
    AutomationObject* application = nullptr;
    std::unique_ptr<AutomationObject> project;
    std::unique_ptr<AutomationObject> bars;
    QString idPrefix;
    QMultiHash<Task*, TaskLink*> predecessorLinks;
    ExchangeRunLog logStream;
    QString m_modelUser;
};

} // namespace domainActivities
