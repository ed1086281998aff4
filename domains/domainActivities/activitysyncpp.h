#pragma once

#include "activitysyncbase.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>

namespace domainActivities {

class ActivityProject;

// Brings one schedule into line with an Asta Powerproject file, read through the program's
// automation (with a model login when the file asks for one): every task of the file's bars
// finds its schedule task (by its key, or a pair of the ID mapping file) or makes one, and gives
// it name, WBS, dates, durations, given (baseline) values and the mapped fields and UDFs; the
// positions of the bars place it in the tree; the schedule tasks the file no longer has are
// deleted or flagged "Deleted"; the links are made equal to the file's. Nothing is written into
// the file. The run log is "SyncPP-...".
class ActivitySyncPP : public QObject, public ActivitySyncBase
{
    Q_OBJECT
    Q_INTERFACES(domainActivities::IActivitySync)

public:
    explicit ActivitySyncPP(ActivityProject* project);
    ~ActivitySyncPP() override;

    // The model login for the first attempt to open the file; the password is handed to that
    // attempt only and not kept.
    void setModelLogin(const QString& user, const QString& password);

    AutomationObject* createComObject() override;
    void releaseComObject() override;
    AutomationObject* openModel(
        int* result, const QString& file, const QString& user, const QString& password) override;
    // 1 done; -2 no such file; -3 the program does not start; -4 the file did not open; -5 no
    // bar collection; -6 no schedule; -7 a mapping file exists but cannot be read.
    int synchronize(TaskModel* schedule, const ExportConfiguration* configuration) override;
    void collectTasks(AutomationObject* collection, QList<AutomationObject*>& list) override;
    void updateTask(Task* task, AutomationObject* astaTask) override;

    void writeIdMapping(const QString& path);

    bool comOk = false;
    QString lastComError;
    int comExceptionCount = 0;

public slots:
    void onExceptionOccured(
        int code, const QString& source, const QString& description, const QString& help);
    void onPropertyChanged(const QString& name);

private:
    // Walks a bar collection: the tasks to synchronise in walk order with their position paths;
    // `positional` numbers the items of the collection below the parent path.
    void collectPPTasks(
        AutomationObject* collection, const QString& parentPath, bool positional = false);
    void synchronizeTask(int position);
    void placeTask(Task* task, const QString& path);
    void removeUnsynchronizedTasks(const ExportConfiguration& configuration);
    void synchronizeLinks();

    AutomationObject* application = nullptr;
    std::unique_ptr<AutomationObject> project;
    std::unique_ptr<AutomationObject> bars;
    QString idPrefix;
    QString m_modelUser;
    QString m_modelPassword;
    std::vector<std::unique_ptr<AutomationObject>> taskList;
    QHash<int, QString> pathTable;
    QHash<QString, Task*> outlineTable;
    QHash<QPair<QString, QString>, model::LagInfo> linkTable;
    int m_unreadItems = 0;
    // The levels of the plan's bars that the walks over them are in.
    int m_barDepth = 0;
};

} // namespace domainActivities
