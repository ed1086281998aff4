#pragma once

#include <domainActivities/activityprojectoptions.h>
#include <domainActivities/activityprojectsettings.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/localclock.h>
#include <domainActivities/schedulenetwork.h>
#include <domainActivities/taskrelation.h>
#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <geometry/functions.h>
#include <model/project.h>
#include <model/propertytype.h>

#include <QDate>
#include <QVector>

#include <functional>

#include <memory>
#include <vector>

namespace domainGeometry3D {
class Project;
}

namespace domainActivities {

class IActivityTools;
struct ScheduleState;
class Task;
class TaskModel;

// What calculateValuesOverTime distributes over which days.
struct ValueOverTimeRequest
{
    model::PropertyTypeKey key {QString(), -1};
    bool checkInherited = true;
    QDate startDay;
    QDate endDay;
    bool visibleTasksOnly = false;
};

// Property pairs that copyTaskProperties copies inside each task of a tree.
struct PropertyCopyList
{
    QList<QPair<model::PropertyTypeKey, model::PropertyTypeKey>> entries;
    bool visibleOnly = false;
};

// The project of the schedule domain. Its models are task models; the root task of each hangs
// under the project's activities root, and the schedule's tasks below it. It creates tasks,
// guards the task mode and holds the 4D visualisation styles and the task restrictions.
//
// The project deletes the task models it still holds when it goes; a model that was removed
// belongs to whoever removed it.
class ActivityProject : public model::IProject
{
    Q_OBJECT

public:
    explicit ActivityProject(model::IGlobalProject* globalProject, QObject* parent = nullptr);
    ~ActivityProject() override;

    // Empties the styles, restrictions and task links as well and resets the settings. The models
    // leave the project; without a global project to remove them they are removed here and belong
    // to their creator.
    void reset() override;
    model::IObjectHierarchy* getObjectHierarchy() const override { return m_hierarchy; }
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // A new task below the container's task (see createTask); null for other containers.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // Reads one task below the parent task (see createObject); `id` is the new task's.
    void createObjectsFromXml(basic::ErrorCode& result, const QString& id, model::Element* parent,
        const QString& xml) override;
    // The linked geometry project's placeholders of the object; the text as it is without one.
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;
    // Also drops the links and the style, restriction and calendar assignments of the model's
    // tasks, so that nothing refers to them once the model is deleted.
    void removeModel(model::IModel* model) override;
    // Also drops the links and the style, restriction and calendar assignments of the deleted
    // tasks.
    void deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;

    void close() override { }
    QString getProviderName() const override { return QStringLiteral("Activity Project"); }
    // The computed schedule properties of tasks (dates, duration texts, links, calendar,
    // restriction, style, task mode, delays) over the stored values; a stored value of the
    // task's own wins. The returned value is the provider's until its next call.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // Writes go through the schedule operations. 1 done, 0 no task of this project, -1 refused.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void registerDefaultPropertyTypes() override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;
    // Geometry and schedule objects.
    int getDomainMask() const override;
    int getSupportedDomainMask() const override;

    Task* getActivitiesRoot() const { return m_activitiesRoot; }
    TaskVisualisationModel& getVisualisationModel() { return m_visualisations; }
    TaskRestrictionsModel& getRestrictionsModel() { return m_restrictions; }
    CalendarModel& getCalendarModel() { return m_calendars; }
    const CalendarModel& getCalendarModel() const { return m_calendars; }
    ActivityProjectSettings& getSettings() { return m_settings; }
    const ActivityProjectOptions& getOptions() const { return m_options; }
    ActivityProjectOptions& options() { return m_options; }
    // Emits the options' changed() once when anything differed.
    void setOptions(const ActivityProjectOptions& options);
    TaskRelation& getTaskRelation() { return m_taskRelation; }
    const TaskRelation& getTaskRelation() const { return m_taskRelation; }
    void setLinkedProject(domainGeometry3D::Project* project);
    domainGeometry3D::Project* getLinkedProject() const { return m_linkedProject; }
    // The tools that update tasks from the rest of the project; not owned. Their owner clears
    // the pointer before it deletes them.
    void setActivityTools(IActivityTools* tools) { m_activityTools = tools; }
    IActivityTools* getActivityTools() const { return m_activityTools; }

    // A new task as the last child of the parent (parentless and unregistered without one).
    // An empty or taken identifier is replaced by a new one, an empty name by "newTask". Below
    // a parent the task gets the next WBS number and the parent's planned dates; inside a task
    // model it is registered there and taskModelChanged() is emitted.
    Task* createTask(Task* parent, const QString& id, const QString& name);
    // The task read from the first "task" element of the XML below the parent task. Codes:
    // 1 created, -2 the parent is no task, -5 the XML is broken before the element, -10 no
    // such element.
    Task* createObject(
        basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml);
    // Modes 0 to 2; the root task of a task model keeps its mode.
    void setTaskMode(basic::ErrorCode& result, Task* task, int mode);
    int getTaskMode(basic::ErrorCode& result, const Task* task) const;
    // The task model whose repository holds the element; null when none does.
    TaskModel* findTaskModel(const model::Element* element) const;
    // The schedules among the project's models, in the project's order.
    QList<TaskModel*> getTaskModels() const;

    // --- Schedule operations on single tasks; each resets the result first. Kinds: 0 planned,
    // 1 actual, 2 baseline. On a failure the stored values stay as they were.

    // Sets a finish and lets the automatically planned ancestors follow it; an automatically
    // planned summary refuses it with -1.
    void setTaskFinish(basic::ErrorCode& result, Task* task, const QDateTime& finish, int kind);
    // Sets a start, lets the ancestors follow and moves the finish by the task's calendar.
    void setTaskStart(basic::ErrorCode& result, Task* task, const QDateTime& start, int kind);
    // Working time in the unit (1 minutes, 2 hours, 3 days) from the task's start on.
    void setTaskDuration(
        basic::ErrorCode& result, Task* task, double value, int unit, int kind);
    // "2.5 d", "90 min", "h" (the unit alone); an empty text clears the finish.
    void setTaskDurationText(
        basic::ErrorCode& result, Task* task, const QString& text, int kind);
    QString getDurationText(basic::ErrorCode& result, Task* task, int kind, int format);
    // The kind chosen by the duration property of the options; format 0.
    QString getTaskDurationText(Task* task);
    int getWorkingMinutesOnDay(int julianDay, int kind, Task* task);
    // The task with the ordinal number at or below `from` (the activities root when null).
    Task* findTaskByOrdinalNumber(const QString& number, Task* from) const;
    // Removes the links between the task and its parents; answers how many went.
    int removeLinksToParents(Task* task);
    void addPendingLink(const PendingTaskLink& link) { m_taskRelation.addPendingLink(link); }
    void resolvePendingLinks() { m_taskRelation.resolvePendingLinks(); }

    // --- 4D queries

    // The earliest simulation start and latest simulation finish over all tasks (the visible
    // ones); an empty project leaves both as they were.
    void getProjectStartFinish(QDateTime& start, QDateTime& finish);
    void getVisibleProjectStartFinish(QDateTime& start, QDateTime& finish);
    void getStartFinishOfTasks(const QList<Task*>& tasks, QDateTime& start, QDateTime& finish);
    // Widens start and finish to the earliest valid start and latest valid finish of the
    // tasks among the objects, by the tasks' own dates of the kind (1 actual, 2 baseline,
    // other planned).
    void getStartFinishOfObjects(
        const QList<model::Element*>& objects, QDateTime& start, QDateTime& finish, int kind);
    // The values of the options' start and finish properties; unset when the task has none.
    QDateTime getTaskStart(Task* task);
    QDateTime getTaskFinish(Task* task);
    // The tasks with both simulation dates (the visible ones with simulateVisibleTasks), in
    // tree order.
    void collectSimulatedTasks(QList<Task*>& tasks);
    // The same for a simulation run: the 4D colours of the tasks are reset.
    void collectSimulationTasks(QList<Task*>& tasks);
    // Both 4D row colours of every task are reset.
    void clearTaskColors();
    // Finished before the date, active at it (both ends included), prospective after it.
    void sortTasksByDate(const QList<Task*>& tasks, const QDateTime& date, QList<Task*>& finished,
        QList<Task*>& active, QList<Task*>& prospective);
    // Over the simulated tasks, leaving their 4D colours alone.
    void classifyTasksAt(const QDateTime& date, QList<Task*>& finished, QList<Task*>& active,
        QList<Task*>& prospective);
    void classifyTasksInInterval(const QDateTime& from, const QDateTime& to, QList<Task*>& before,
        QList<Task*>& within, QList<Task*>& after);
    // The colour the task's style gives it at the date; invalid without one.
    QColor getTaskColorAt(Task* task, const QDateTime& date);
    // Spreads each task's value of the key (the sum over its linked objects for a key of the
    // geometry) over the working time of its dates of the kind: perDay gets the values of the
    // days from startDay to endDay, the answer is the cumulative curve over the day offsets.
    numerics::FunctionLinearSegments calculateValuesOverTime(const ValueOverTimeRequest& request,
        QVector<double>& perDay, int kind, const std::function<void(double)>& progress = {});

    // --- Schedule calculation

    // Schedules the tasks below the root from their links, durations, calendars and
    // restrictions. Codes: 1 done, -1 no root task, -2 the links are cyclic (nothing changed).
    // The network of the links is kept for the next calculation as long as the links and the
    // task trees stay as they are.
    void calculateSchedule(basic::ErrorCode& result, Task* root, bool visibleOnly);
    void buildScheduleGraph(
        Task* task, ScheduleGraph& graph, bool visibleOnly, QList<TaskLinkData>& invalidLinks);
    // The start (finish) that a link allows the successor (the task before it) from the other
    // task's dates; invalid, with code -1, when it binds nothing.
    QDateTime getLinkedStart(basic::ErrorCode& result, Task* predecessor, Task* successor,
        const model::LagInfo& lag);
    QDateTime getLinkedFinish(
        basic::ErrorCode& result, Task* successor, Task* task, const model::LagInfo& lag);
    void rollUpSummaryTasks(basic::ErrorCode& result, bool visibleOnly);

    // --- Work

    // quantity x 60 x production rate / resources from the task's "pc:" values of the kind.
    int calculateWork(basic::ErrorCode& result, Task* task, int kind);
    // Writes work / 60 x resources / quantity as the task's production rate of the kind.
    void calculateProductionRate(basic::ErrorCode& result, Task* task, int kind);
    // The work of the three kinds from their dates, for the task and every task below it.
    void updateWork(basic::ErrorCode& result, Task* task, bool visibleOnly);
    void updateWorkOfKind(basic::ErrorCode& result, Task* task, bool visibleOnly, int kind);
    void copyTaskProperties(basic::ErrorCode& result, Task* task, const PropertyCopyList& list);

signals:
    void taskModelChanged(domainActivities::TaskModel* model);

protected:
    void getDomainNames() override;
    // The count of linking objects that getProperty computes for objects of other domains.
    model::PropertyTypeKey foreignLinkCountKey() const override;
    // Nothing else is computed for objects of other domains.
    bool computesForForeignObjects(const model::PropertyTypeKey& key) const override;
    // Only the linking tasks count.
    int countForeignLinks(model::IObject* object) const override;

private:
    // The tasks among the elements.
    static QList<Task*> tasksAmong(const QList<model::Element*>& elements);
    void addModificationOf(const model::Element* element);
    // The task's calendar, searching its parents.
    Calendar* calendarOf(Task* task) const;
    // The task's own value, not an inherited one; invalid when it has none.
    QVariant ownValue(Task* task, const QString& name, int dataType);
    void updateWorkOfKinds(Task* task, bool visibleOnly, const QList<int>& kinds);
    // The tasks of a calculation, numbered as they are reached, and its edges between them.
    using ScheduleEdge = ScheduleNetwork::Edge;
    struct ScheduleNodes
    {
        int add(Task* task);
        // Numbers the tree below the task first, in tree order, each task before its child tasks,
        // and stamps its tasks as the network keeps them.
        void numberTree(Task* task, bool visibleOnly, const ScheduleNetwork::Visibility& visible);
        // Whether the task of the tree number `ancestor` is a parent (grandparent and so on) of
        // the task of the tree number `task`.
        bool isAbove(int ancestor, int task) const
        {
            return ancestor < task && task < ends[size_t(ancestor)];
        }
        // The links leaving the tree's tasks, grouped by task: those of the task numbered k are
        // links[linkFirst[k]] up to links[linkFirst[k + 1]].
        void readLinks(const TaskRelation& relation);
        std::vector<Task*> tasks;
        TaskNumbers numbers;
        // The numbers of the tree: the task numbered k and its descendants are those from k up
        // to ends[k]; its child tasks are k + 1, ends[k + 1] and so on.
        int treeSize = 0;
        std::vector<int> ends;
        // The tree's tasks as the network keeps them, in tree order.
        std::vector<ScheduleNetwork::TaskStamp> stamps;
        std::vector<int> linkFirst;
        std::vector<const TaskLink*> links;
        // The working arrays of one task's links, used up before the walk goes down to its
        // child tasks: a calculation allocates them once rather than for every task.
        std::vector<const TaskLink*> taskLinks;
        std::vector<std::pair<Task*, int>> targets;
        std::vector<ScheduleEdge> inherited;

    private:
        void walkTree(Task* task, bool visibleOnly, const ScheduleNetwork::Visibility& visible);
        // The child tasks of the tasks on the walk's way down, each task's after its parent's.
        std::vector<Task*> m_children;
    };
    // One end of a summary's span: the instant and the task's date it came from, which the
    // summaries that take the span copy; none where no child has a valid date.
    struct SpanEnd
    {
        qint64 at = LocalClock::Unset;
        const DeferredDateTime* date = nullptr;
        DeferredDateTime value() const { return date ? *date : DeferredDateTime(); }
    };
    struct SummarySpan
    {
        SpanEnd start;
        SpanEnd finish;
    };
    // The network of the trees as they are, when there is one, and the instants of its tasks'
    // dates by position when a calculation has just set them.
    struct NetworkDates
    {
        const ScheduleNetwork* network = nullptr;
        const std::vector<qint64>* start = nullptr;
        const std::vector<qint64>* finish = nullptr;
    };
    // The span of the task's children down the tree; it becomes the dates of the automatically
    // planned summaries and model roots on the way. The tasks of the network, when one is
    // given, are walked through its arrays, and their instants read from the dates' arrays
    // where given, so that only the summaries and the tasks whose dates they take are read.
    void computeSummarySpan(Task* task, LocalClock& clock, SummarySpan& span,
        const NetworkDates& dates);
    void computeSummarySpan(
        const NetworkDates& dates, int position, LocalClock& clock, SummarySpan& span);
    void rollUpSummaryTasks(bool visibleOnly, const NetworkDates& dates);
    // The kept network, rebuilt when the links or the task trees changed since it was built.
    ScheduleNetwork& scheduleNetwork(Task* root, bool visibleOnly);
    void collectScheduleEdges(Task* task, bool visibleOnly, ScheduleNodes& nodes,
        std::vector<ScheduleEdge>& edges, QList<TaskLinkData>& invalidLinks);
    void collectScheduleEdges(int own, bool visibleOnly, ScheduleNodes& nodes,
        std::vector<ScheduleEdge>& edges, QList<TaskLinkData>& invalidLinks);
    // A line for the user: the global project's progress messages, else the log.
    void reportLine(const QString& text) const;
    model::IProperty* keepProperty(model::IProperty* property);
    // Writes of the assignments by item name; -1 when no item has the name.
    int assignByName(Task* task, int table, const QString& name);

    model::IObjectHierarchy* m_hierarchy;
    Task* m_activitiesRoot;
    domainGeometry3D::Project* m_linkedProject = nullptr;
    IActivityTools* m_activityTools = nullptr;
    TaskVisualisationModel m_visualisations;
    TaskRestrictionsModel m_restrictions;
    CalendarModel m_calendars;
    std::unique_ptr<model::IProperty> m_lastProperty;
    ActivityProjectSettings m_settings;
    ActivityProjectOptions m_options;
    TaskRelation m_taskRelation;
    ScheduleNetwork m_scheduleNetwork;
    // What the last calculation over the kept network leaves for the next one.
    std::shared_ptr<ScheduleState> m_scheduleState;
};

} // namespace domainActivities
