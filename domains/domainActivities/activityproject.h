#pragma once

#include <domainActivities/activityprojectsettings.h>
#include <domainActivities/taskrelation.h>
#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <model/project.h>
#include <model/propertytype.h>

#include <QDate>
#include <QVector>

namespace domainGeometry3D {
class Project;
}

namespace domainActivities {

class IActivityTools;
class Task;
class TaskModel;

// What a calculation of property values over time reads: the property (an empty key with the
// datatype -1 at first), whether inherited values count (1), the first and last day of the
// period and whether only visible tasks count.
struct PropertyOverTimeOptions
{
    model::PropertyTypeKey key {QString(), -1};
    int inherited = 1;
    QDate firstDay;
    QDate lastDay;
    bool visibleTasksOnly = false;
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
    // Also drops the style assignments and links of the model's tasks.
    void removeModel(model::IModel* model) override;
    // Also drops the style and restriction assignments and the links of the deleted tasks.
    void deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;

    void close() override { }
    QString getProviderName() const override { return QStringLiteral("Activity Project"); }
    // Geometry and schedule objects.
    int getDomainMask() const override;
    int getSupportedDomainMask() const override;

    Task* getActivitiesRoot() const { return m_activitiesRoot; }
    TaskVisualisationModel& getVisualisationModel() { return m_visualisations; }
    TaskRestrictionsModel& getRestrictionsModel() { return m_restrictions; }
    ActivityProjectSettings& getSettings() { return m_settings; }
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
    // The working time of the task's calendar on the day, in the unit of its working
    // duration: the default calendar works Monday to Friday, 8 hours a day.
    double getWorkOnDay(qint64 julianDay, int baseIndex, const Task* task) const;
    // One number per day of the period (index 0 its first day), all 0 at first: every task
    // with valid dates for the base index that starts before the period ends spreads its value
    // of the property (its own when the schedule offers the property, else the sum over the
    // linked objects) over its days by working time; a task without working duration adds the
    // whole value to its first day.
    void calcPropertyValuesOverTime(
        const PropertyOverTimeOptions& options, QVector<double>& values, int baseIndex) const;
    // The task model whose repository holds the element; null when none does.
    TaskModel* findTaskModel(const model::Element* element) const;

signals:
    void taskModelChanged(domainActivities::TaskModel* model);

protected:
    void getDomainNames() override;

private:
    // The tasks among the elements.
    static QList<Task*> tasksAmong(const QList<model::Element*>& elements);
    void addModificationOf(const model::Element* element);

    model::IObjectHierarchy* m_hierarchy;
    Task* m_activitiesRoot;
    domainGeometry3D::Project* m_linkedProject = nullptr;
    IActivityTools* m_activityTools = nullptr;
    TaskVisualisationModel m_visualisations;
    TaskRestrictionsModel m_restrictions;
    ActivityProjectSettings m_settings;
    TaskRelation m_taskRelation;
};

} // namespace domainActivities
