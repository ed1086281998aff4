#include "schedulenetwork.h"

#include "task.h"

namespace domainActivities {

namespace {

bool isManual(const Task* task)
{
    return task->getMode() == Task::ModeManual;
}

} // namespace

void ScheduleNetwork::stampTree(
    const Task* task, bool visibleOnly, const Visibility& visible, std::vector<TaskStamp>& stamps)
{
    const QList<Task*> children = task->getChildTasks();
    stamps.push_back({task, isManual(task) ? 1 : 0, int(children.size()), task->getID(),
        visibleOnly && visible(task)});
    for (const Task* child : children)
        stampTree(child, visibleOnly, visible, stamps);
}

bool ScheduleNetwork::sameTree(const Task* task, bool visibleOnly, const Visibility& visible,
    const std::vector<TaskStamp>& stamps, size_t& next)
{
    if (next >= stamps.size())
        return false;
    const TaskStamp& stamp = stamps[next++];
    const QList<Task*> children = task->getChildTasks();
    if (stamp.task != task || stamp.mode != (isManual(task) ? 1 : 0)
        || stamp.childTasks != children.size() || stamp.id != task->getID()
        || stamp.visible != (visibleOnly && visible(task)))
        return false;
    for (const Task* child : children) {
        if (!sameTree(child, visibleOnly, visible, stamps, next))
            return false;
    }
    return true;
}

bool ScheduleNetwork::matches(const QList<Task*>& tops, Task* root, bool visibleOnly,
    quint64 linkRevision, const Visibility& visible) const
{
    if (!m_valid || root != m_root || visibleOnly != m_visibleOnly
        || linkRevision != m_linkRevision)
        return false;
    size_t next = 0;
    for (const Task* top : tops) {
        if (!sameTree(top, visibleOnly, visible, m_stamps, next))
            return false;
    }
    return next == m_stamps.size();
}

void ScheduleNetwork::keep(const QList<Task*>& tops, Task* root, bool visibleOnly,
    quint64 linkRevision, const Visibility& visible)
{
    m_stamps.clear();
    for (const Task* top : tops)
        stampTree(top, visibleOnly, visible, m_stamps);
    m_root = root;
    m_visibleOnly = visibleOnly;
    m_linkRevision = linkRevision;
    m_valid = true;
}

void ScheduleNetwork::clear()
{
    graph.clear();
    order.clear();
    orderStatus = 0;
    invalidLinks.clear();
    m_stamps.clear();
    m_root = nullptr;
    m_valid = false;
}

} // namespace domainActivities
