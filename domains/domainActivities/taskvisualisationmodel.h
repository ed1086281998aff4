#pragma once

#include <basic/tablemodel.h>
#include <model/element.h>

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace domainGeometry3D {
class GeometricElement;
class Material;
class Project;
} // namespace domainGeometry3D

namespace domainActivities {

class ActivityProject;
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

// A 4D visualisation style: the states of the three phases of a task and one display
// material per phase, shared by every object that shows that phase. The style owns its
// materials.
class TaskVisualisation : public model::IObject
{
public:
    enum Phase : int { PhaseBefore = 1, PhaseActive = 2, PhaseAfter = 3 };

    // A new identifier.
    TaskVisualisation();
    explicit TaskVisualisation(const QString& id);
    ~TaskVisualisation() override;
    TaskVisualisation(const TaskVisualisation&) = delete;
    TaskVisualisation& operator=(const TaskVisualisation&) = delete;

    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // The schedule domain bit.
    int getType() const override;

    // The phase materials, made from their states on first use.
    domainGeometry3D::Material* getBeforeMaterial();
    domainGeometry3D::Material* getActiveMaterial();
    domainGeometry3D::Material* getAfterMaterial();
    // Phase 1 before, 2 active, 3 after; null for any other phase.
    domainGeometry3D::Material* getMaterial(int phase);
    // Applies the states to their materials, as the states are now.
    void updateMaterials();
    // The phase of the task at the date by its simulation start and finish (both included in
    // the active phase); the after phase when either is missing.
    static int phaseAt(ActivityProject* project, Task* task, const QDateTime& date);
    const TaskVisualisationState& stateOfPhase(int phase) const;
    // The colour of the phase material at the date when the phase shows its colour; invalid
    // otherwise.
    QColor getColorAtDate(ActivityProject* project, Task* task, const QDateTime& date);
    // Gives the linked geometric elements what the phase at the date asks: hidden, the phase
    // material, or their model material (the remembered one where the caller keeps one). The
    // task's state colour is reset first and becomes the phase colour for a coloured phase.
    virtual void applyToObjects(ActivityProject* project, Task* task,
        const QSet<model::IObject*>& linked, const QDateTime& date,
        domainGeometry3D::Project* geometry,
        const QHash<domainGeometry3D::GeometricElement*, domainGeometry3D::Material*>& remembered);

    TaskVisualisationState before;
    TaskVisualisationState active;
    TaskVisualisationState after;

private:
    domainGeometry3D::Material* materialOf(
        domainGeometry3D::Material*& slot, const TaskVisualisationState& state, const char* name);

    QString m_id;
    QString m_name;
    domainGeometry3D::Material* m_activeMaterial = nullptr;
    domainGeometry3D::Material* m_beforeMaterial = nullptr;
    domainGeometry3D::Material* m_afterMaterial = nullptr;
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
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    // Only by name, ignoring case.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_styles.size(); }
    // The materials of every style from its states.
    void updateMaterials();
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
