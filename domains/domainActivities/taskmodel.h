#pragma once

#include <model/computedvalues.h>
#include <model/model.h>

#include <QMetaType>

namespace domainActivities {

class Task;

// One schedule: a model whose tree is a single root task with the schedule's tasks below it,
// and whose repository registers every task of the schedule. The model's name is its root
// task's name. As a provider it answers the task fields WBS, ordinal number and the three work
// values itself and every other property from its repository.
//
// The model owns its root task and the tasks below it.
class TaskModel : public model::IModel
{
public:
    // The model's identifier is "model-" followed by `id`; the root task bears `id` itself (a
    // new identifier when it is empty) and the name, "newTaskModel" when that is empty.
    TaskModel(const QString& id, const QString& name);
    ~TaskModel() override;

    const QString& getName() const override;
    void setName(const QString& name) override;

    void close() override { }
    QString getProviderName() const override { return QStringLiteral("Task Model"); }
    // A computed value is owned by the model and stays valid while the model lives; a later
    // lookup of the same task and property refreshes it.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherit, bool* inherited) override;
    // Nothing is set through the model.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // With the model's domain inside the mask: the repository's keys and the five task fields.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void registerDefaultPropertyTypes() override;
    void onUpdateFinished() override { }

    // Empties the repository and registers the root task in it again.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // Takes the task of the container as the new root (see setRootTask).
    model::IContainer* setRootContainer(model::IContainer* root) override;

    Task* getRootTask() const { return m_rootTask; }
    // When the container is a task's: detaches that task from its parent, unregisters and
    // deletes the old root task (its other children are detached and stay with their owner)
    // and makes the task the automatically planned root registered in the repository.
    // Answers the root task's container.
    model::IContainer* setRootTask(model::IContainer* container);

private:
    Task* m_rootTask;
    model::ComputedValues m_computed;
};

} // namespace domainActivities

Q_DECLARE_METATYPE(domainActivities::TaskModel*)
