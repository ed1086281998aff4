#pragma once

#include <domainActivities/schedulegraph.h>
#include <domainActivities/taskrelation.h>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace domainActivities {

class Calendar;
class Task;

using ScheduleGraph = graph::Graph<Task*, TaskLinkData>;

// A link as the passes of the calculation read it: the task at its other end (a position in
// the network's order) and its lag, as elapsed seconds, as working minutes of the successor's
// calendar or as a percent of a span.
struct ScheduleLink
{
    // The lag of a link; `valid` is false when it has no fixed length or lies outside the range
    // a date can be moved by.
    static ScheduleLink of(int task, const model::LagInfo& lag);
    // The percent lag of a span of seconds, in whole seconds; false outside the range a date
    // can be moved by.
    bool percentOf(qint64 spanSeconds, qint64& seconds) const;
    // The working minutes of a lag in working time on a calendar: a working day is the
    // calendar's hours per day, a week five such days, a month its days per month of them;
    // false without a calendar or for a lag beyond the minutes a date can be moved by.
    bool workingMinutesOn(const Calendar* calendar, int& minutes) const;

    int task = -1;
    int type = 0;
    bool percent = false;
    bool valid = false;
    // The lag is `value` in `unit` of the successor's working time, not `seconds` of elapsed
    // time.
    bool workingTime = false;
    int unit = 0;
    double value = 0.0;
    qint64 seconds = 0;
};

// Numbers of tasks by their addresses, in one array: a lookup reads one place of it, where a
// hash of nodes reads several places of memory that the tasks' own reads have long pushed out
// of the caches.
class TaskNumbers
{
public:
    // The number of the task; `missing` for one without.
    int value(const Task* task, int missing = -1) const;
    // Gives the task the number unless it has one; the number it has.
    int insert(const Task* task, int number);
    void reserve(int count);
    int size() const { return m_size; }
    void clear();

private:
    struct Entry
    {
        const Task* task = nullptr;
        int number = -1;
    };
    size_t slotOf(const Task* task) const;
    void grow(size_t capacity);

    std::vector<Entry> m_entries;
    int m_size = 0;
    int m_shift = 64;
};

// The network of one schedule calculation, kept for the next one: the tasks below a root and
// the tasks their links reach, in a topological order of their edges, and the links found
// invalid. It stays good while the links and the task trees stay as they were: the links are
// compared by the revision of the link store, the trees by the tasks' tree revision and, when
// that moved on or for a calculation of the visible tasks, task by task (identity, the change
// stamp of its mode, child tasks and identifier and, for the visible tasks, visibility, which
// filters change without the trees). Calendars, restrictions, durations and dates are read by the passes themselves and
// never kept here.
class ScheduleNetwork
{
public:
    using Visibility = std::function<bool(const Task*)>;
    // A task as the network found it: the task's change stamp stands for its identifier, mode
    // and children list.
    struct TaskStamp
    {
        const Task* task;
        quint64 change;
        bool visible;
    };

    // Whether the kept network is the one of the trees and the links as they are now.
    bool matches(const QList<Task*>& tops, Task* root, bool visibleOnly, quint64 linkRevision,
        quint64 treeRevision, const Visibility& visible) const;
    // Keeps the network built for the trees, root and links as they are now; `rootStamps` are
    // the stamps of the root's tree, in tree order, taken as the network was built.
    void keep(const QList<Task*>& tops, Task* root, bool visibleOnly, quint64 linkRevision,
        quint64 treeRevision, const Visibility& visible, const std::vector<TaskStamp>& rootStamps);
    // The link store moved on without changing the network (its invalid links went).
    void setLinkRevision(quint64 revision) { m_linkRevision = revision; }
    // The trees were found as they were although their revision moved on.
    void setTreeRevision(quint64 revision) { m_treeRevision = revision; }
    void clear();

    // An edge of the network: the first link found between two tasks, by their numbers.
    struct Edge
    {
        int from;
        int to;
        model::LagInfo lag;
        // The link of the edge; null for the edge from a child task to its parent, which the
        // parent's edges hold in child order.
        const TaskLink* link;
    };
    // Fills the arrays below from the tasks, numbered by `numbers`, and the edges between them
    // (the first edge of a pair of tasks binds them): the tasks in a topological order, or with
    // orderStatus -1 when a cycle leaves tasks out.
    void index(
        const std::vector<Task*>& nodes, TaskNumbers&& numbers, const std::vector<Edge>& edges);
    // The position of the task in the order; -1 for a task outside it.
    int positionOf(const Task* task) const;
    // How often the network was indexed: the arrays stay as they are while it stays.
    quint64 builds() const { return m_builds; }

    int orderStatus = 0;
    QList<TaskLinkData> invalidLinks;
    // The network in the order, tasks named by their positions: the links into the task at k
    // are inLinks[inFirst[k]] up to inLinks[inFirst[k + 1]], those out of it in outLinks and
    // its child tasks, in child order, in children, alike.
    std::vector<Task*> tasks;
    std::vector<int> inFirst;
    std::vector<ScheduleLink> inLinks;
    std::vector<int> outFirst;
    std::vector<ScheduleLink> outLinks;
    std::vector<int> childFirst;
    std::vector<int> children;
    // The position of each task's parent task; -1 for a task whose parent is not in the network.
    std::vector<int> parents;
    // The positions in the order of the tasks in memory, for walks that read every task.
    std::vector<int> byAddress;

private:
    // The stamps of the task's tree in tree order; those of the root's tree are `rootStamps`.
    static void stampTree(const Task* task, bool visibleOnly, const Visibility& visible,
        const std::vector<TaskStamp>& rootStamps, std::vector<TaskStamp>& stamps);
    static bool sameTree(const Task* task, bool visibleOnly, const Visibility& visible,
        const std::vector<TaskStamp>& stamps, size_t& next);

    bool m_valid = false;
    quint64 m_builds = 0;
    const Task* m_root = nullptr;
    bool m_visibleOnly = false;
    quint64 m_linkRevision = 0;
    quint64 m_treeRevision = 0;
    QList<Task*> m_tops;
    std::vector<TaskStamp> m_stamps;
    // The numbers the tasks were found by, and the position of each number in the order.
    TaskNumbers m_numbers;
    std::vector<int> m_positionOfNumber;
};

} // namespace domainActivities
