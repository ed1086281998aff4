#pragma once

#include <domainBim/factoryactivities.h>

#include <basic/progress.h>
#include <model/propertytype.h>
#include <model/relationlag.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

namespace domainActivities {
class AutomationObject;
class Calendar;
class Task;
} // namespace domainActivities

namespace datamodelAstaPP {

class Factory : public domainBim::FactoryActivities
{
public:
    using domainBim::FactoryActivities::FactoryActivities;

    // The root task of a new model on the first call; later calls a task "newTask" appended to
    // the root task.
    domainActivities::Task* createRootTask(const QString& path);
};

struct TimeEntryCategory
{
    virtual ~TimeEntryCategory() = default;
    QString name;
    int type = 0;
};

struct TimeEntryInfo
{
    virtual ~TimeEntryInfo() = default;
    QDateTime start, end;
    QString startText, endText;
    TimeEntryCategory category;
};

struct ShiftInfo
{
    virtual ~ShiftInfo() = default;
    QString name;
    QList<TimeEntryInfo> timeEntries;
};

struct PatternInfo
{
    virtual ~PatternInfo() = default;
    int id = 0;
    QString name;
    QDateTime startDate, endDate, alignmentDate;
    QString startText, endText;
    int offset = 0;
    QList<ShiftInfo> shifts;
};

struct ExceptionInfo
{
    virtual ~ExceptionInfo() = default;
    int id = 0;
    QString name;
    int type = -1;
    QDateTime start, end;
    QString startText, endText;
};

struct CalendarInfo
{
    virtual ~CalendarInfo() = default;
    int id = 0;
    int altId = 0;
    int projectId = 0;
    QString name, fullName, bookoutTag, descriptiveBookoutStatus, orderString, baseCalendarName,
        parentName, pathName;
    bool ownedByTimesheet = false;
    PatternInfo dominantPattern;
    QList<PatternInfo> patterns;
    QList<ExceptionInfo> exceptions;
};

// One bar or task of the program's project.
struct TaskInfo
{
    virtual ~TaskInfo() = default;
    int id = 0;
    int parentId = -1;
    int hierarchyLevel = 0;
    int taskNaturalOrder = 0;
    int barNaturalOrder = 0;
    int numberOfActivities = 0;
    int priority = 0;
    int utidNumber = 0;
    QString utidPrefix, uniqueTaskId;
    double actualQuantity = 0;
    double duration = 0;
    double actualDuration = 0;
    double durationPercentComplete = 0;
    QString name, barName, barAndTaskName, parentName, wbsPath, comment, notes;
    QDateTime actualStart, actualEnd, start, end;
    int calendarId = 0;
    QString calendarName;
    bool critical = false;
    double income = 0, work = 0, workPercentComplete = 0, workRemaining = 0;
    QString workUnit;
    double freeFloat = 0, totalFloat = 0;
    double effortBudget = 0, effortPercentComplete = 0, effortRemaining = 0, actualEffort = 0,
           demandEffort = 0, totalEffort = 0;
    double milestonePercentComplete = 0;
    int milestonesDone = 0, milestonesRemaining = 0;
    QString assignedResources;
    QHash<QString, QVariant> userDefinedValues;
    QString taskType;
};

// The import of an Asta Powerproject file (".pp") through the program's automation: the
// program opens the file (asking the user for a login while the file refuses the one given),
// and its calendars, bars, tasks, links and user-defined fields become one task model. The
// password of a protected file goes only to the call that opens it; it is neither kept after
// the opening nor written anywhere.
class DataAstaPP : public QObject, public basic::IProgressDelegate
{
    Q_OBJECT

public:
    explicit DataAstaPP(QObject* parent = nullptr);
    ~DataAstaPP() override;

    // The login for the first attempt to open the file.
    void setLogin(const QString& userName, const QString& password);
    // 1 built; -2 no such file; -3 the automation object cannot be made; -4 no project
    // collection, or the file did not open (also when the login was cancelled); -5 bars and
    // tasks nest deeper than basic::maximumNestingDepth (as below a summary task whose child
    // bars hold it again), the error reported. Tasks whose parents loop are put below the root
    // task, with one warning.
    int importFile(Factory* factory, const QString& path, basic::IProgress* progress,
        const QList<model::PropertyType>& types);

    void loadCalendar(domainActivities::AutomationObject* calendar);
    domainActivities::Calendar* createCalendar(const CalendarInfo& info);
    // False, the error reported, past basic::maximumNestingDepth levels of bars.
    bool loadBarTasks(domainActivities::AutomationObject* bars);
    TaskInfo readTaskInfo(domainActivities::AutomationObject* object);
    void createTaskProperties(const QString& id, const TaskInfo& info);
    bool readLinkInfo(domainActivities::AutomationObject* link, model::LagInfo& lag);
    // Sorts the children of the container and, below it, of every child by their bar and task
    // natural order, stably.
    void sortContainer(domainActivities::Task* container);

    Factory* factory = nullptr;
    QList<std::shared_ptr<TaskInfo>> taskInfos;
    QHash<QPair<QString, QString>, model::LagInfo> relations;
    int taskCounter = 0;
    bool opened = true;
    QString lastError;
    int errorCount = 0;
    QMap<QString, int> udfTable;
    QMap<QString, CalendarInfo> calendarInfos;
    QMap<QString, domainActivities::Calendar*> createdCalendars;

private slots:
    void astaReadProjectError(
        int code, const QString& source, const QString& disc, const QString& help);

private:
    void readUdfList(domainActivities::AutomationObject* project, int objectType);
    void readLinks(domainActivities::AutomationObject* task);
    QString key(int id) const;

    QString m_userName;
    QString m_password;
    QString m_namespace;
    QList<QPair<QString, QString>> m_relationOrder;
    // Levels of the running loadBarTasks calls.
    int m_depth = 0;
};

// The order of the tasks of one import by their "BarNaturalOrder", then "TaskNaturalOrder".
bool lessByNaturalOrder(const domainActivities::Task* a, const domainActivities::Task* b);

} // namespace datamodelAstaPP
