#pragma once

#include <basic/tablemodel.h>
#include <model/element.h>

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace domainActivities {

class Task;

// What one phase of a task (before its start, while it runs, after its finish) does to the
// objects linked to the task.
class TaskVisualisationState
{
public:
    enum Type : int { TypeNotSet = 0, TypeHide = 1, TypeModelColor = 2, TypeColor = 3 };

    TaskVisualisationState() = default;
    TaskVisualisationState(const TaskVisualisationState& other) = default;
    TaskVisualisationState& operator=(const TaskVisualisationState& other) = default;
    virtual ~TaskVisualisationState();

    // The type whose translated text equals the text exactly; TypeNotSet for any other text.
    static int typeFromText(const QString& text);
    static QString typeText(int type);

    QColor colour = Qt::red;
    // 0 opaque to 1.
    float transparency = 0.0f;
    int type = TypeNotSet;
};

// A 4D visualisation style: the states of the three phases of a task.
class TaskVisualisation : public model::IObject
{
public:
    // A new identifier.
    TaskVisualisation();
    explicit TaskVisualisation(const QString& id);

    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // The schedule domain bit.
    int getType() const override;

    TaskVisualisationState before;
    TaskVisualisationState active;
    TaskVisualisationState after;

private:
    QString m_id;
    QString m_name;
};

// The 4D visualisation styles of the activity project, one row each, and their assignment to
// tasks. The table owns its styles. A task without a style of its own takes that of its
// nearest parent task with one, else the default style shared by the whole process.
class TaskVisualisationModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit TaskVisualisationModel(QObject* parent = nullptr);
    ~TaskVisualisationModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_styles.size(); }
    QString itemText(int) const override { return QString(); }

    // Takes the style over as the last row.
    void addVisualisation(TaskVisualisation* style);
    // Replaces an earlier assignment of the task.
    void setTaskVisualisation(Task* task, TaskVisualisation* style);
    // The number of assignments removed, 0 or 1.
    int removeTaskVisualisation(Task* task);
    void removeTaskVisualisations(const QList<Task*>& tasks);
    // Never null: the task's own style, with `searchParents` that of the nearest parent task
    // with one (`inherited` set), else the default style.
    TaskVisualisation* getTaskVisualisation(Task* task, bool searchParents, bool* inherited) const;
    TaskVisualisation* findVisualisation(const QString& id) const;
    TaskVisualisation* findVisualisationByName(const QString& name) const;
    const QList<TaskVisualisation*>& getVisualisations() const { return m_styles; }
    const QHash<Task*, TaskVisualisation*>& getAssignment() const { return m_assignment; }
    // Deletes every style and forgets every assignment.
    void clear();

    // Hides before the start, shows the task red while it runs and in the model colour after.
    static TaskVisualisation* defaultVisualisation();

private:
    QHash<Task*, TaskVisualisation*> m_assignment;
    QList<TaskVisualisation*> m_styles;
};

} // namespace domainActivities
