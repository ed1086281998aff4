#pragma once

#include <domainActivities/schedulegraph.h>
#include <domainActivities/taskrelation.h>

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace domainActivities {

class Task;

using ScheduleGraph = graph::Graph<Task*, TaskLinkData>;

// The network of one schedule calculation, kept for the next one: the graph of the tasks below
// a root, its topological order and the links found invalid. It stays good while the links
// and the task trees stay as they were; the trees are compared task by task (identity, mode,
// child tasks, identifier and, for a calculation of the visible tasks, visibility), the links
// by the revision of the link store. Calendars, restrictions, durations and dates are read by
// the passes themselves and never kept here.
class ScheduleNetwork
{
public:
    using Visibility = std::function<bool(const Task*)>;

    // Whether the kept network is the one of the trees and the links as they are now.
    bool matches(const QList<Task*>& tops, Task* root, bool visibleOnly, quint64 linkRevision,
        const Visibility& visible) const;
    // Keeps the network built for the trees, root and links as they are now.
    void keep(const QList<Task*>& tops, Task* root, bool visibleOnly, quint64 linkRevision,
        const Visibility& visible);
    // The link store moved on without changing the network (its invalid links went).
    void setLinkRevision(quint64 revision) { m_linkRevision = revision; }
    void clear();

    ScheduleGraph graph;
    QList<Task*> order;
    int orderStatus = 0;
    QList<TaskLinkData> invalidLinks;

private:
    struct TaskStamp
    {
        const Task* task;
        int mode;
        int childTasks;
        QString id;
        bool visible;
    };
    static void stampTree(const Task* task, bool visibleOnly, const Visibility& visible,
        std::vector<TaskStamp>& stamps);
    static bool sameTree(const Task* task, bool visibleOnly, const Visibility& visible,
        const std::vector<TaskStamp>& stamps, size_t& next);

    bool m_valid = false;
    const Task* m_root = nullptr;
    bool m_visibleOnly = false;
    quint64 m_linkRevision = 0;
    std::vector<TaskStamp> m_stamps;
};

} // namespace domainActivities
