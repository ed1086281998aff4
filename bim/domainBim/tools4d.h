#pragma once

#include <domainBim/calculationconfig.h>
#include <domainBim/updateconfig.h>

#include <domainActivities/activitytools.h>

#include <model/relationlag.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace basic {
class ErrorCode;
}

namespace domainActivities {
class ActivityProject;
class Task;
class TaskModel;
} // namespace domainActivities

namespace domainBuildingStructure {
class BuildingStructureElement;
class BuildingStructureProject;
} // namespace domainBuildingStructure

namespace domainGeometry3D {
class GeometryBaseElement;
class Project;
} // namespace domainGeometry3D

namespace domainProcessComponents {
class ProcessComponent;
class ProcessComponentBaseElement;
class ProcessComponentProject;
} // namespace domainProcessComponents

namespace model {
class IObject;
class ObjectToObjectSet;
class PropertyTypeKey;
} // namespace model

namespace domainBim {

class BimProject;

// The 4D tools of the project: they derive schedule tasks from the building structure and the
// process components, with the settings of the calculation kept here. They install themselves
// as the activity tools of the project's schedule project and leave it when they go.
//
// A generated schedule lies below the root task of a task model: the tasks of the ordered
// process components, under each of their leaves the locations of the building structure
// (split into takts by a takt key), under each location with objects the work packages of the
// remaining process components linked to the location's objects, and the links that the
// process-component relations, the building-structure relation and the takt order give.
// Every generated task names its origin in "pc:SourcePc" and "pc:SourceBs"; a task made again
// at the same place keeps the identifier of the earlier run.
class Tools4D : public domainActivities::IActivityTools
{
public:
    using Task = domainActivities::Task;
    using Component = domainProcessComponents::ProcessComponent;
    using ComponentElement = domainProcessComponents::ProcessComponentBaseElement;
    using StructureElement = domainBuildingStructure::BuildingStructureElement;
    using ObjectSet = QSet<domainGeometry3D::GeometryBaseElement*>;

    // A null project gives tools that are installed nowhere.
    explicit Tools4D(BimProject* project);
    Tools4D(const Tools4D&) = delete;
    Tools4D& operator=(const Tools4D&) = delete;
    ~Tools4D() override;

    BimProject* getBimProject() const { return m_project; }
    CalculationConfig& getCalculationConfig() { return m_calculationConfig; }
    const CalculationConfig& getCalculationConfig() const { return m_calculationConfig; }

    // Hooks that let the user edit the settings of a task update and of a schedule update, and
    // the view told after showing process components; none at first, not owned.
    void setTaskUpdateEditor(UpdateConfigEditor* editor) { taskUpdateEditor = editor; }
    void setScheduleUpdateEditor(UpdateConfigEditor* editor) { scheduleUpdateEditor = editor; }
    void setView(Tools4DView* view) { m_view = view; }

    // Looks up the settings' building-structure root and process-component root in their
    // projects and stores what is found (none for another kind of object). Code 1 when both
    // exist; -1 without process component, else -2 without building-structure element, the
    // message written to the progress too.
    void resolveRoots(basic::ErrorCode& result);

    // --- domainActivities::IActivityTools
    void updateTimeSchedule(
        basic::ErrorCode& result, const QList<domainActivities::TaskModel*>& models) override;
    void updateTasksFromProcessComponents(
        basic::ErrorCode& result, const QList<domainActivities::Task*>& tasks) override;
    int updateProcessComponentsFromTasks(
        basic::ErrorCode& result, const QList<domainActivities::Task*>& tasks) override;
    void showProcessComponents(const QList<domainActivities::Task*>& tasks) override;

    // --- Updates of single schedules and tasks

    // Regenerates the schedule of one model from the roots its root task names. Codes: -1 no
    // root task or no process component named, -2 no building-structure element named, else
    // the generation's.
    void updateTimeScheduleOfModel(
        basic::ErrorCode& result, domainActivities::TaskModel* model, UpdateConfig config);
    // Start, mode, "pc:SourcePc" and (unless the parent task has the same component) the
    // component's unit, rate, resources, style, restrictions and trade as the switches say.
    void applyProcessComponent(
        Component* component, Task* task, bool sameAsParent, const UpdateConfig& config);
    // Start, mode and "pc:SourceBs" of a task of a task model.
    void applyBuildingStructureElement(StructureElement* element, Task* task);
    // Quantities and work of the task and every task below it from their process components
    // and linked objects.
    void updateQuantities(Task* task);
    void registerTaskPropertyTypes();
    // "PC.<id>;BS.<id>;" per task from the outermost ancestor task down ("-" for a missing
    // link); "#" for no task.
    QString sourceKey(Task* task);
    void collectTaskIdsByKey(Task* task);
    void collectTasksByKey(Task* task, QHash<QString, Task*>& tasks);

    // --- The generation

    // Builds the schedule below the model's root task. Codes: 1 done, -1 no process-component
    // root, -2 no building-structure root, -4 cancelled.
    void calculateTimeSchedule(basic::ErrorCode& result, domainActivities::TaskModel* model);
    // Removes the tasks without objects below the root, linking their predecessors to their
    // successors; a task with a lag in percent on its way stays.
    void cleanupTimeSchedule(Task* root);
    // The number of objects linked to the task and below; adds every task whose subtree has
    // none.
    int collectEmptyTasks(Task* task, QSet<Task*>& empty);
    // The lag of one link that bridges a task reached with `first` and left with `second`.
    static model::LagInfo combineLags(const model::LagInfo& first, const model::LagInfo& second);

    // --- Task structure

    // The identifier of the earlier run's task that stood at the child's place, or empty.
    QString findOldTaskId(
        Task* parent, Component* component, const QString& suffix, StructureElement* element);
    QList<Task*> collectLeaves(Task* root, Component* componentRoot);
    static bool isLeafComponent(ComponentElement* element);
    void createComponentTasks(
        Task* parent, ComponentElement* element, QList<Task*>& leaves, ObjectSet objects);
    void registerTaskOfComponent(Component* component, Task* task);
    void collectComponentObjects(ComponentElement* element, ObjectSet& objects);
    void splitByOrderKey(Component* component, Task* task, const model::PropertyTypeKey& key,
        const ObjectSet& objects, const ObjectSet& reference);
    void createStructure(Task* leaf, QSet<Task*>& located, QHash<StructureElement*, Task*>& tasks);
    void createStructureTasks(StructureElement* element, Task* parent, QSet<Task*>& located,
        QHash<StructureElement*, Task*>& tasks);
    // The location task takes the element's objects, or its takt tasks do when the element
    // has a takt key.
    void locateObjects(
        StructureElement* element, Task* location, const ObjectSet& objects, QSet<Task*>& located);
    void splitByTaktKey(StructureElement* element, Task* location,
        const model::PropertyTypeKey& key, const ObjectSet& objects);
    void addWorkPackages(Task* location, ComponentElement* element, const ObjectSet& available,
        ObjectSet accumulated);
    void addWorkPackageGroup(
        Component* component, Task* parent, const ObjectSet& available, ObjectSet accumulated);
    void addWorkPackageLeaf(
        Component* component, Task* parent, const ObjectSet& available, ObjectSet accumulated);
    QList<domainGeometry3D::GeometryBaseElement*> restrictToGroups(
        Task* task, const QList<domainGeometry3D::GeometryBaseElement*>& objects);

    // --- Links

    void createComponentLinks(ComponentElement* element);
    void createStructureLinks(Task* leaf, const QHash<StructureElement*, Task*>& tasks);
    void createSectionLinks(Task* task);
    void createLocationLinks(Task* task);
    void createTaktLinks(Task* task);
    StructureElement* findBuildingStructureElement(Task* task);
    QList<Task*> findTasksInElement(StructureElement* element, Component* component);
    QList<Task*> findTasksInPreviousSection(Task* task, Component* component);

private:
    domainActivities::ActivityProject* scheduleProject() const;
    domainProcessComponents::ProcessComponentProject* componentProject() const;
    domainBuildingStructure::BuildingStructureProject* structureProject() const;
    domainGeometry3D::Project* geometryProject() const;

    // The task's own value, not an inherited one; invalid without one.
    QVariant ownValue(Task* task, const QString& name, int dataType) const;
    QString ownText(Task* task, const QString& name, int dataType) const;
    void setTaskValue(Task* task, const QString& name, int dataType, const QVariant& value);
    void setTaskMode(Task* task);
    Task* createTask(Task* parent, const QString& id, const QString& name);
    // The component's task below the parent, taking the earlier run's identifier, with the
    // component's values.
    Task* createTaskOfComponent(Task* parent, Component* component);
    Component* findComponent(const QString& id) const;
    StructureElement* findStructureElement(const QString& id) const;
    // A text value of the component from the project's provider, else from the component's own
    // fields (those of its ancestors for inherited values); empty when neither has one.
    QString componentText(Component* component, const QString& name, int dataType, bool inherited);
    // The geometric objects the source links to in the link set.
    static ObjectSet objectsIn(model::ObjectToObjectSet* links, model::IObject* source);
    ObjectSet componentObjects(ComponentElement* element) const;
    ObjectSet elementObjects(StructureElement* element) const;
    void linkTaskToObjects(
        Task* task, const QList<domainGeometry3D::GeometryBaseElement*>& objects);
    QList<model::PropertyTypeKey> orderKeysOf(ComponentElement* element) const;
    QList<model::PropertyTypeKey> taktKeysOf(StructureElement* element) const;
    // The object's value of the key as text, formulas evaluated; "(empty)" for an empty one.
    QString groupingValue(domainGeometry3D::GeometryBaseElement* object,
        const model::PropertyTypeKey& key, bool inherited);
    void addLink(Task* predecessor, Task* successor, const model::LagInfo& lag);
    // The update brackets of the generation, opened and closed in mirrored order.
    void openGenerationBrackets();
    void closeGenerationBrackets();
    void clearWorkingSets();

    BimProject* m_project;
    CalculationConfig m_calculationConfig;
    UpdateConfigEditor* taskUpdateEditor = nullptr;
    UpdateConfigEditor* scheduleUpdateEditor = nullptr;
    Tools4DView* m_view = nullptr;

    // The working sets of one generation, emptied at its end.
    QHash<Task*, ObjectSet> leafObjects;
    QHash<Task*, ObjectSet> locationObjects;
    QHash<Task*, ObjectSet> groupObjects;
    QHash<Component*, QSet<Task*>> tasksOfComponent;
    QSet<Task*> taktTasks;
    QHash<Task*, Component*> componentOfTask;
    // Source key to task identifier, of the schedule before its regeneration.
    QHash<QString, QString> oldTaskIds;
};

} // namespace domainBim
