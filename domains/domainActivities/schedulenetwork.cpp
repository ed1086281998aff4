#include "schedulenetwork.h"

#include "task.h"

#include <basic/errorcode.h>

#include <QHash>

#include <algorithm>
#include <typeinfo>
#include <cmath>

namespace domainActivities {

namespace {

// The longest lag either way, in seconds: some 31 million years, well inside what a date can be
// moved by; a longer one ("1e300 d") is refused.
constexpr double maximumLagSeconds = 1e15;

bool isManual(const Task* task)
{
    return task->getMode() == Task::ModeManual;
}

} // namespace

void ScheduleNetwork::stampTree(
    const Task* task, bool visibleOnly, const Visibility& visible, std::vector<TaskStamp>& stamps)
{
    const QList<Task*> children = task->getChildTasks();
    stamps.push_back({task, task, isManual(task) ? 1 : 0, int(children.size()), task->getID(),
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
    if (stamp.task != task || stamp.mode != (isManual(task) ? 1 : 0) || stamp.id != task->getID()
        || stamp.visible != (visibleOnly && visible(task)))
        return false;
    // The child tasks in child order, without a list of them: a walk of every task on each
    // calculation. A child where the next stamp's task stood, of the type Task itself, is that
    // task, without a cast that searches the classes.
    int childTasks = 0;
    for (int i = 0, count = task->childCount(); i < count; ++i) {
        const model::IContainerObject* node = task->childAt(i);
        const bool stamped
            = node && next < stamps.size() && stamps[next].node == node && typeid(*node) == typeid(Task);
        if (const Task* child = stamped ? stamps[next].task : dynamic_cast<const Task*>(node)) {
            ++childTasks;
            if (childTasks > stamp.childTasks || !sameTree(child, visibleOnly, visible, stamps, next))
                return false;
        }
    }
    return childTasks == stamp.childTasks;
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

ScheduleLink ScheduleLink::of(int task, const model::LagInfo& lag)
{
    ScheduleLink link;
    link.task = task;
    link.type = lag.type;
    link.value = lag.value;
    if (lag.unit == model::LagInfo::UnitPercent) {
        link.percent = true;
        link.valid = true;
        return link;
    }
    basic::ErrorCode conversion;
    const double minutes = lag.valueInUnit(conversion, model::LagInfo::UnitMinutes);
    link.valid = !conversion.failed() && std::isfinite(minutes)
        && std::abs(minutes) * 60.0 <= maximumLagSeconds;
    link.seconds = link.valid ? qint64(std::trunc(minutes)) * 60 : 0;
    return link;
}

bool ScheduleLink::percentOf(qint64 spanSeconds, qint64& result) const
{
    const double span = value * 0.01 * double(spanSeconds);
    if (!std::isfinite(span) || std::abs(span) > maximumLagSeconds)
        return false;
    result = qint64(std::trunc(span));
    return true;
}

void ScheduleNetwork::index()
{
    tasks.assign(order.cbegin(), order.cend());
    positions.clear();
    positions.reserve(int(tasks.size()));
    for (int k = 0; k < int(tasks.size()); ++k)
        positions.insert(tasks[size_t(k)], k);
    inFirst.assign(1, 0);
    outFirst.assign(1, 0);
    childFirst.assign(1, 0);
    inLinks.clear();
    outLinks.clear();
    children.clear();
    for (Task* task : tasks) {
        for (const auto* edge : graph.getColumn(task).getCells())
            inLinks.push_back(ScheduleLink::of(positions.value(edge->row, -1), edge->value.lag()));
        for (const auto* edge : graph.getRow(task).getCells())
            outLinks.push_back(
                ScheduleLink::of(positions.value(edge->column, -1), edge->value.lag()));
        for (const Task* child : task->getChildTasks())
            children.push_back(positions.value(child, -1));
        inFirst.push_back(int(inLinks.size()));
        outFirst.push_back(int(outLinks.size()));
        childFirst.push_back(int(children.size()));
    }
    parents.assign(tasks.size(), -1);
    for (size_t k = 0; k < tasks.size(); ++k) {
        for (int c = childFirst[k]; c < childFirst[k + 1]; ++c) {
            if (children[size_t(c)] >= 0)
                parents[size_t(children[size_t(c)])] = int(k);
        }
    }
    byAddress.resize(tasks.size());
    for (size_t k = 0; k < tasks.size(); ++k)
        byAddress[k] = int(k);
    std::sort(byAddress.begin(), byAddress.end(), [this](int a, int b) {
        return std::less<const Task*>()(tasks[size_t(a)], tasks[size_t(b)]);
    });
}

void ScheduleNetwork::clear()
{
    graph.clear();
    order.clear();
    tasks.clear();
    inFirst.clear();
    inLinks.clear();
    outFirst.clear();
    outLinks.clear();
    childFirst.clear();
    children.clear();
    parents.clear();
    byAddress.clear();
    positions.clear();
    orderStatus = 0;
    invalidLinks.clear();
    m_stamps.clear();
    m_root = nullptr;
    m_valid = false;
}

} // namespace domainActivities
