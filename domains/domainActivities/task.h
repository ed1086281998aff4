#pragma once

#include <domainActivities/localclock.h>
#include <model/element.h>

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class QXmlStreamReader;

namespace domainActivities {

// One activity of a schedule. A task is a container of child tasks; a task with children is a
// summary task. It carries planned, actual and baseline dates and durations (in working
// minutes), a WBS text, the unit in which durations are shown and the task mode. Children are
// deleted by the owner of the tree, never by the task.
class Task : public model::Element, public model::IContainer
{
public:
    // The index of the dates and durations that the kind-taking accessors address; any other
    // value reads as an unset date-time or 0 and writes nothing.
    enum DateKind : int { Planned = 0, Actual = 1, Baseline = 2 };
    enum TaskMode : int { ModeUndefined = 0, ModeManual = 1, ModeAutomatic = 2 };
    enum DurationUnit : int { UnitMinutes = 1, UnitHours = 2, UnitDays = 3 };

    // A new identifier and an empty name.
    explicit Task(model::IContainer* parent);
    Task(model::IContainer* parent, const QString& id, const QString& name);
    ~Task() override;

    // A count raised whenever a task comes or goes, a task's children list changes, or a
    // task's identifier or mode changes, in any task tree: a result worked out from the trees
    // stays good while the count is the one it was worked out at.
    static quint64 treeRevision();
    // The tree revision that this task's own coming, identifier, mode or children list last
    // raised: while it stays, none of them changed, and no other task took its address.
    quint64 changeStamp() const { return m_changeStamp; }
    // A count raised whenever a task's planned or actual dates or its planned duration are
    // set, in any task: a task whose stamp is not above the count a calculation ended at kept
    // what that calculation read of it.
    static quint64 scheduleRevision();
    quint64 scheduleStamp() const { return m_scheduleStamp; }

    // The schedule domain bit.
    int getType() const override;
    // A child of the default type: the given type text is blank.
    bool acceptsChildType(const QString& type) const override;
    // The element's keys with "ElementType" "task", then "WBS", "Duration" and, when set,
    // "Start" and "Finish"; the excluded keys are removed last.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Reads "WBS", "Duration", "Start" and "Finish" where present; true when one was.
    bool fromVariantMap(const QVariantMap& map) override;

    // The running number that the source schedule gives the task; 0 by default.
    int getNumber() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    const QString& getWbs() const { return m_wbs; }
    void setWbs(const QString& wbs) { m_wbs = wbs; }
    int getDuration() const { return m_duration; }
    void setDuration(int minutes)
    {
        m_duration = minutes;
        stampScheduleChange();
    }
    int getDurationUnit() const { return m_durationUnit; }
    void setDurationUnit(int unit) { m_durationUnit = unit; }
    QDateTime getStart() const { return m_start.dateTime(); }
    void setStart(QDateTime start)
    {
        m_start = start;
        stampScheduleChange();
    }
    QDateTime getFinish() const { return m_finish.dateTime(); }
    void setFinish(QDateTime finish)
    {
        m_finish = finish;
        stampScheduleChange();
    }
    // The planned start and finish as held, possibly as instants not yet made date-times.
    const DeferredDateTime& getStartValue() const { return m_start; }
    void setStartValue(const DeferredDateTime& start)
    {
        m_start = start;
        stampScheduleChange();
    }
    // Sets the planned start (finish) to the instant, held as one.
    void setStartInstant(qint64 instant)
    {
        m_start.setInstant(instant);
        stampScheduleChange();
    }
    void setFinishInstant(qint64 instant)
    {
        m_finish.setInstant(instant);
        stampScheduleChange();
    }
    const DeferredDateTime& getFinishValue() const { return m_finish; }
    void setFinishValue(const DeferredDateTime& finish)
    {
        m_finish = finish;
        stampScheduleChange();
    }
    int getBaselineDuration() const { return m_baselineDuration; }
    void setBaselineDuration(int minutes) { m_baselineDuration = minutes; }
    QDateTime getBaselineStart() const { return m_baselineStart; }
    void setBaselineStart(QDateTime start) { m_baselineStart = start; }
    QDateTime getBaselineFinish() const { return m_baselineFinish; }
    void setBaselineFinish(QDateTime finish) { m_baselineFinish = finish; }
    int getActualDuration() const { return m_actualDuration; }
    void setActualDuration(int minutes) { m_actualDuration = minutes; }
    QDateTime getActualStart() const { return m_actualStart; }
    void setActualStart(QDateTime start)
    {
        m_actualStart = start;
        stampScheduleChange();
    }
    QDateTime getActualFinish() const { return m_actualFinish; }
    void setActualFinish(QDateTime finish)
    {
        m_actualFinish = finish;
        stampScheduleChange();
    }
    int getMode() const { return m_mode; }
    void setMode(int mode);
    QColor getTextColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    QColor getStateColor() const { return m_stateColor; }
    void setStateColor(const QColor& color) { m_stateColor = color; }

    QDateTime getStart(int kind) const;
    QDateTime getFinish(int kind) const;
    int getDuration(int kind) const;
    void setStart(QDateTime start, int kind);
    void setFinish(QDateTime finish, int kind);
    void setDuration(int minutes, int kind);

    // Stores the attributes of the "task" element the reader stands on, other than "ID" and
    // "name", which belong to the reader: a number that is absent or no number reads as 0, a
    // date-time that is absent or not in ISO form as invalid; an absent or empty "dUnit" leaves
    // the unit alone. The reader is not moved.
    void readXmlAttributes(const QXmlStreamReader& reader);

    // The tasks among the counted children, in child order.
    QList<Task*> getChildTasks() const;
    // The task that holds this one; null when the holder is no task.
    Task* getParentTask() const;
    // The position in the tree: "1", "1.2", ...; empty without a parent task.
    QString getOrdinalNumber() const;
    // The earliest start (latest finish) of the kind over the subtree, down to `maxDepth`
    // levels below (every level for 0); a task without children answers its own value. Unset
    // when no child has one.
    QDateTime getRolledUpStart(int kind, int maxDepth, int depth) const;
    QDateTime getRolledUpFinish(int kind, int maxDepth, int depth) const;
    bool isSummary() const { return childCount() > 0; }
    // The child at the index when it is a task, else null.
    Task* childTaskAt(int index) const;
    // Asks the processor to load the planned and actual dates, the duration and the mode
    // without waiting for them: a calculation reads them of every task, one after another.
    void prefetchScheduleFields() const
    {
        __builtin_prefetch(&m_start);
        __builtin_prefetch(&m_mode);
    }

    // The ordering of the schedule: an unset date-time is earlier than every set one.
    static bool isEarlier(const QDateTime& a, const QDateTime& b);

    void childrenChanged() override;

protected:
    void identifierChanged() override;

private:
    static quint64 raiseTreeRevision();
    void stampChange() { m_changeStamp = raiseTreeRevision(); }
    void stampScheduleChange();

    // The field of the kind; null for the planned dates and any other value.
    static QDateTime Task::*startField(int kind);
    static QDateTime Task::*finishField(int kind);
    static int Task::*durationField(int kind);

    QString m_wbs;
    int m_number = 0;
    int m_durationUnit = UnitDays;
    // What a schedule calculation reads of every task, together from the start to the mode.
    DeferredDateTime m_start;
    DeferredDateTime m_finish;
    QDateTime m_actualStart;
    QDateTime m_actualFinish;
    int m_duration = 0;
    int m_mode = ModeManual;
    quint64 m_changeStamp = 0;
    quint64 m_scheduleStamp = 0;
    int m_baselineDuration = 0;
    QDateTime m_baselineStart;
    QDateTime m_baselineFinish;
    int m_actualDuration = 0;
    QColor m_textColor;
    QColor m_stateColor;
};

// What the table assigns to the task, else, when the parents are searched, to its nearest parent
// task that has an assignment (`inherited` is then set); null when none has one.
template <typename T>
T* assignedOrInherited(
    const QHash<Task*, T*>& assignment, Task* task, bool searchParents, bool* inherited)
{
    if (inherited)
        *inherited = false;
    if (T* own = assignment.value(task))
        return own;
    for (Task* parent = searchParents && task ? task->getParentTask() : nullptr; parent;
         parent = parent->getParentTask()) {
        if (T* found = assignment.value(parent)) {
            if (inherited)
                *inherited = true;
            return found;
        }
    }
    return nullptr;
}

} // namespace domainActivities
