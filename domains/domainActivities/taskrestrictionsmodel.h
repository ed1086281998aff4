#pragma once

#include <basic/tablemodel.h>
#include <model/element.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QTime>

namespace domainActivities {

class Task;

// A named rule that the schedule calculation applies to its tasks: start only on a week day,
// start at a time of day, or take a fixed elapsed time instead of the working-time duration.
class TaskRestrictions : public model::IObject
{
public:
    explicit TaskRestrictions(const QString& id);

    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // The schedule domain bit.
    int getType() const override;

    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    // 1 Monday to 7 Sunday; 0 none.
    int getStartDay() const { return m_startDay; }
    void setStartDay(int day) { m_startDay = day; }
    // Null for none.
    QTime getStartTime() const { return m_startTime; }
    void setStartTime(const QTime& time) { m_startTime = time; }
    // Elapsed minutes; -1 for none.
    int getFixedTime() const { return m_fixedTime; }
    void setFixedTime(int minutes) { m_fixedTime = minutes; }

private:
    QString m_id;
    QString m_name;
    QString m_comment;
    int m_startDay = 0;
    QTime m_startTime;
    int m_fixedTime = -1;
};

// The restrictions of the activity project, one row each, and their assignment to tasks. The
// model owns its restrictions.
class TaskRestrictionsModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit TaskRestrictionsModel(QObject* parent = nullptr);
    ~TaskRestrictionsModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edits the cell of the edit role; clearing the fixed time stores -1 and answers false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Adds "<tres>id</tres>" under Qt::UserRole for dragging.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    // Only by name, ignoring case.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_restrictions.size(); }
    QString itemText(int) const override { return QString(); }

    // The task's own restriction, else (while the restriction property is inheritable) that of
    // the nearest parent task that has one, with `inherited` set; null when none governs it.
    TaskRestrictions* getRestrictionForTask(Task* task, bool* inherited) const;
    // Replaces an earlier assignment of the task.
    void setTaskRestriction(Task* task, TaskRestrictions* restriction);
    // Nothing when no restriction has the identifier.
    void setTaskRestriction(Task* task, const QString& id);
    // The number of assignments removed, 0 or 1.
    int removeTaskRestriction(Task* task);
    void removeTaskRestrictions(const QList<Task*>& tasks);
    TaskRestrictions* findRestriction(const QString& id) const;
    TaskRestrictions* findRestrictionByName(const QString& name) const;
    // The rows; whoever appends hands the restriction over to the model.
    QList<TaskRestrictions*>& getRestrictions() { return m_restrictions; }
    const QHash<Task*, TaskRestrictions*>& getAssignment() const { return m_assignment; }
    // Whether a task without a restriction of its own takes its nearest parent's: the
    // restriction property is inheritable.
    bool restrictionsInherited() const;
    // Deletes every restriction and forgets every assignment.
    void clear();

private:
    QHash<Task*, TaskRestrictions*> m_assignment;
    QList<TaskRestrictions*> m_restrictions;
};

} // namespace domainActivities
