#pragma once

#include <model/element.h>
#include <model/idmapping.h>
#include <model/relationlag.h>
#include <model/relations.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {
class ErrorCode;
}

namespace domainActivities {

class ActivityProject;
class Task;

// The value of one link: how the successor follows the predecessor.
struct TaskLinkData
{
    int linkType = model::LagInfo::LinkNotSet;
    double lagValue = 0.0;
    int lagUnit = model::LagInfo::UnitMinutes;
    // The lag counts working time of the successor's calendar.
    bool lagWorkingTime = false;
    Task* successor = nullptr;
    Task* predecessor = nullptr;

    model::LagInfo lag() const;
    void setLag(const model::LagInfo& lag);
    bool operator==(const TaskLinkData& other) const;
};

// One link between two tasks, owned by the project's link store.
class TaskLink : public model::Element
{
public:
    TaskLink(Task* predecessor, Task* successor, const model::LagInfo& lag);
    ~TaskLink() override;

    int getType() const override;
    const TaskLinkData& getData() const { return m_data; }

private:
    // Through the store only, which counts the change.
    friend class TaskRelation;
    void setLag(const model::LagInfo& lag) { m_data.setLag(lag); }

    TaskLinkData m_data;
    // The link's place in the store's array of links.
    int m_slot = -1;
};

// A link read before its tasks were loaded, kept by the tasks' identifiers.
struct PendingTaskLink
{
    QString predecessorId;
    QString successorId;
    model::LagInfo lag;
};

// The links between the tasks of a project, at most one per ordered pair of tasks. The link
// set records a link L from P to S as the two entries P -> L and L -> S; the store owns its
// links and keeps an index by task for the schedule calculation. Links read before their
// tasks exist are kept pending, in reading order, and written back unchanged.
class TaskRelation : public model::ObjectRelation
{
public:
    // A link as the files list it.
    struct LinkRecord
    {
        QString predecessorId;
        QString successorId;
        model::LagInfo lag;
    };

    explicit TaskRelation(ActivityProject* project);
    ~TaskRelation() override;

    // Add to the set without clearing it.
    void getSuccessorLinks(Task* task, QSet<TaskLink*>& links) const;
    void getPredecessorLinks(Task* task, QSet<TaskLink*>& links) const;
    TaskLink* findSuccessorLink(Task* task, Task* successor) const;
    TaskLink* findPredecessorLink(Task* task, Task* predecessor) const;
    // A link between the two that exists takes the new lag.
    void addPredecessor(Task* task, Task* predecessor, const model::LagInfo& lag);
    void addSuccessor(Task* task, Task* successor, const model::LagInfo& lag);
    void removePredecessors(Task* task);
    void removeSuccessors(Task* task);
    void removePredecessor(Task* task, Task* predecessor);
    void removeSuccessor(Task* task, Task* successor);
    // Every link that enters or leaves one of the tasks among the objects.
    void removeLinksOfTasks(const QList<model::IObject*>& objects);
    void removeTasks(const QList<Task*>& tasks);

    // "FS 1.2; 2.0 d SS 1.3; ", pieces in the order of the other tasks' ordinal numbers.
    QString getPredecessorsText(Task* task) const;
    QString getSuccessorsText(Task* task) const;
    // Replaces the links entering (leaving) the task by those of the text; a piece that names
    // one of the task's parents refuses the whole text with -1. A piece that reads as the text
    // of the link it names keeps that link's lag as it is, not rounded as the text shows it.
    void setPredecessorsFromText(basic::ErrorCode& result, Task* task, const QString& text);
    void setSuccessorsFromText(basic::ErrorCode& result, Task* task, const QString& text);
    // One piece of the text form: "[lag] [type] number"; the task of the number or null.
    Task* parseLinkText(const QString& piece, model::LagInfo& lag) const;

    void addPendingLink(const PendingTaskLink& link);
    const QList<PendingTaskLink>& getPendingLinks() const { return m_pending; }
    // Links the pending entries whose two tasks the project now holds.
    void resolvePendingLinks();
    // The same as addPendingLink.
    void addUnresolvedLink(
        const QString& predecessorId, const QString& successorId, const model::LagInfo& lag);

    // Every link and pending link in the text order of predecessor and successor identifiers.
    QList<LinkRecord> getTaskLinks() const;
    int linkCount() const { return int(m_links.size()); }
    // Moves on with every change of a link: added, removed or given another lag.
    quint64 revision() const { return m_revision; }
    // The links leaving the task, by their successors: a shared copy of the store's own table.
    QHash<Task*, TaskLink*> successorLinksOf(Task* task) const { return m_outgoing.value(task); }
    // The links of every task with successors, by task and successor.
    const QHash<Task*, QHash<Task*, TaskLink*>>& successorTables() const { return m_outgoing; }
    // Every link with its predecessor beside it, in one array: a walk over all links reads
    // them one after another rather than through the tables of each task.
    struct LinkEntry
    {
        Task* predecessor;
        TaskLink* link;
    };
    const std::vector<LinkEntry>& links() const { return m_links; }
    // Destroys every link and forgets the pending ones.
    void clear();

private:
    void addLink(Task* predecessor, Task* successor, const model::LagInfo& lag);
    void removeLink(TaskLink* link, const QString& stamp);
    // Takes the link out of the array of links; the store still owns it.
    void dropFromLinks(TaskLink* link);
    void setFromText(basic::ErrorCode& result, Task* task, const QString& text, bool predecessors);
    QString linksText(Task* task, bool predecessors) const;

    ActivityProject* m_activityProject;
    std::vector<LinkEntry> m_links;
    QHash<Task*, QHash<Task*, TaskLink*>> m_outgoing;
    QHash<Task*, QHash<Task*, TaskLink*>> m_incoming;
    QList<PendingTaskLink> m_pending;
    quint64 m_revision = 0;
    // Who made the links and when, asked of the system at most once a second: an import adds
    // tens of thousands of links, and every question reads the user and time-zone files.
    QString m_stampUser;
    QDateTime m_stampTime;
    QElapsedTimer m_stampClock;
};

// "linkSection": one "link" per task link with the identifiers "pre" and "suc" as they are and
// a child "lag". The status becomes 0.
void writeTaskLinks(QXmlStreamWriter& writer, const ActivityProject& project, int& status);
// Reads the "link" elements up to the end tag of "linkSection", the reader standing on its start
// tag: "pre" and "suc" through the identifier map, an optional "type" ("ff", "fs", "sf", "ss" in
// any case) with an integer "lag" in minutes, and a child "lag" that replaces them. A link whose
// two tasks the project holds joins them; any other is kept pending.
void readTaskLinks(
    QXmlStreamReader& reader, ActivityProject& project, const model::IdMapping& mapping);

} // namespace domainActivities
