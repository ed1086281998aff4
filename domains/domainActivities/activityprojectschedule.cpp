// The schedule operations of the activity project: dates and durations of single tasks, the
// schedule calculation over the task links, and the work of tasks.

#include "activityproject.h"

#include "calendar.h"
#include "localclock.h"
#include "task.h"
#include "taskprefetch.h"
#include "tasksets.h"
#include "workingtimetable.h"

#include <algorithm>
#include <basic/errorcode.h>
#include <model/property.h>

#include <basic/filenumbers.h>

#include <QDebug>

#include <climits>
#include <cmath>
#include <memory>

namespace domainActivities {

namespace {

bool isLater(const QDateTime& a, const QDateTime& b)
{
    return Task::isEarlier(b, a);
}

bool isManual(const Task* task)
{
    return task->getMode() == Task::ModeManual;
}

bool isAutomatic(const Task* task)
{
    return task->getMode() == Task::ModeAutomatic;
}

// The property name of a start or finish of the kind: "Start", "ActualStart", "BaselineStart".
QString dateName(const char* date, int kind)
{
    const char* prefix = kind == Task::Actual ? "Actual" : kind == Task::Baseline ? "Baseline" : "";
    return QLatin1String(prefix) + QLatin1String(date);
}

// An automatically planned summary takes its starts and finishes from its children only.
bool followsChildren(const Task* task, const QString& dateProperty)
{
    if (!task->isSummary() || !isAutomatic(task))
        return false;
    for (int kind : {Task::Planned, Task::Actual, Task::Baseline}) {
        if (dateProperty == dateName("Start", kind) || dateProperty == dateName("Finish", kind))
            return true;
    }
    return false;
}

QString automaticSummaryRefusal(const char* date, int kind)
{
    return ActivityProject::tr("Could not set property '%1' on a summary task. This task is "
                               "scheduled automatically.")
        .arg(dateName(date, kind));
}

bool isParentOf(const Task* candidate, const Task* task)
{
    for (const Task* parent = task->getParentTask(); parent; parent = parent->getParentTask()) {
        if (parent == candidate)
            return true;
    }
    return false;
}

QDateTime todayAtEight()
{
    return QDateTime(QDate::currentDate(), QTime(8, 0));
}

struct WorkNames
{
    QString quantity;
    QString productionRate;
    QString resource;
    QString work;
};

WorkNames workNames(int kind)
{
    switch (kind) {
    case Task::Actual:
        return {QStringLiteral("pc:ActualQty"), QStringLiteral("pc:ActualProductionRate"),
            QStringLiteral("pc:ActualResource"), QStringLiteral("ActualWork")};
    case Task::Baseline:
        return {QStringLiteral("pc:BaselineQty"), QStringLiteral("pc:BaselineProductionRate"),
            QStringLiteral("pc:BaselineResource"), QStringLiteral("BaselineWork")};
    default:
        return {QStringLiteral("pc:Qty"), QStringLiteral("pc:ProductionRate"),
            QStringLiteral("pc:Resource"), QStringLiteral("Work")};
    }
}

} // namespace

Calendar* ActivityProject::calendarOf(Task* task) const
{
    return m_calendars.getCalendarForTask(task, true, nullptr);
}

void ActivityProject::setOptions(const ActivityProjectOptions& options)
{
    m_options = options;
}

// --- Single tasks ------------------------------------------------------------------------------

void ActivityProject::setTaskFinish(
    basic::ErrorCode& result, Task* task, const QDateTime& finish, int kind)
{
    result.reset();
    if (!task)
        return;
    if (task->isSummary()) {
        // Refused before anything is stored: an automatically planned summary follows its
        // children only.
        if (isAutomatic(task)) {
            result = basic::ErrorCode(-1, automaticSummaryRefusal("Finish", kind));
            return;
        }
        task->setFinish(finish, kind);
        result = basic::ErrorCode(1, QString());
        return;
    }
    const bool extended = Task::isEarlier(task->getFinish(kind), finish);
    task->setFinish(finish, kind);
    for (Task* ancestor = task->getParentTask(); ancestor; ancestor = ancestor->getParentTask()) {
        if (extended) {
            const QDateTime own = ancestor->getFinish(kind);
            if (Task::isEarlier(own, finish)) {
                if (isAutomatic(ancestor))
                    ancestor->setFinish(finish, kind);
            } else if (isLater(own, finish)) {
                break;
            }
        } else {
            const QDateTime rolledUp = ancestor->getRolledUpFinish(kind, 1, 0);
            if (rolledUp.isValid() && isAutomatic(ancestor))
                ancestor->setFinish(rolledUp, kind);
        }
    }
    result = basic::ErrorCode(1, QString());
}

void ActivityProject::setTaskStart(
    basic::ErrorCode& result, Task* task, const QDateTime& start, int kind)
{
    result.reset();
    if (!task)
        return;
    if (!start.isValid()) {
        task->setStart(QDateTime(), kind);
        result = basic::ErrorCode(1, QString());
        return;
    }
    const QDateTime oldStart = task->getStart(kind);
    const QDateTime oldFinish = task->getFinish(kind);
    const qint64 shift = oldStart.isValid() && oldFinish.isValid() ? oldStart.secsTo(start) : 0;
    result = basic::ErrorCode(1, QString());
    if (task->isSummary()) {
        if (isAutomatic(task)) {
            result = basic::ErrorCode(-1, automaticSummaryRefusal("Start", kind));
            return;
        }
        task->setStart(start, kind);
    } else {
        const bool movedEarlier = Task::isEarlier(start, oldStart);
        task->setStart(start, kind);
        for (Task* ancestor = task->getParentTask(); ancestor;
             ancestor = ancestor->getParentTask()) {
            if (movedEarlier) {
                const QDateTime own = ancestor->getStart(kind);
                if (!own.isValid() || isLater(own, start)) {
                    if (isAutomatic(ancestor))
                        ancestor->setStart(start, kind);
                } else if (Task::isEarlier(own, start)) {
                    break;
                }
            } else {
                const QDateTime rolledUp = ancestor->getRolledUpStart(kind, 1, 0);
                if (rolledUp.isValid() && isAutomatic(ancestor))
                    ancestor->setStart(rolledUp, kind);
            }
        }
    }
    if (shift == 0)
        return;
    Calendar* calendar = calendarOf(task);
    if (!calendar) {
        result = basic::ErrorCode(-2, tr("Could not update finish date. No Calendar."));
        return;
    }
    basic::ErrorCode finishResult;
    const QDateTime finish
        = calendar->addWorkingMinutes(finishResult, start, task->getDuration(kind));
    setTaskFinish(finishResult, task, finish, kind);
    result = basic::ErrorCode(1, QString());
}

void ActivityProject::setTaskDuration(
    basic::ErrorCode& result, Task* task, double value, int unit, int kind)
{
    result.reset();
    Calendar* calendar = task ? calendarOf(task) : nullptr;
    if (!calendar) {
        result = basic::ErrorCode(-1, tr("No Calendar for task"));
        return;
    }
    if (!task->getStart(kind).isValid()) {
        setTaskStart(result, task, todayAtEight(), kind);
        if (result.failed())
            return;
    }
    QDateTime finish;
    const int minutes = calendar->addWorkingTime(task->getStart(kind), finish, value, unit);
    task->setDuration(minutes, kind);
    setTaskFinish(result, task, finish, kind);
}

void ActivityProject::setTaskDurationText(
    basic::ErrorCode& result, Task* task, const QString& text, int kind)
{
    result.reset();
    if (!task)
        return;
    if (text.isEmpty()) {
        task->setFinish(QDateTime(), kind);
        result = basic::ErrorCode(1, QString());
        return;
    }
    double value = 0.0;
    int unit = 0;
    parseDurationText(result, text.trimmed(), value, unit);
    if (result.failed())
        return;
    if (result.code == 1) {
        basic::ErrorCode durationResult;
        setTaskDuration(durationResult, task, value, unit ? unit : task->getDurationUnit(), kind);
        if (unit)
            task->setDurationUnit(unit);
        result = durationResult;
        return;
    }
    task->setDurationUnit(unit);
}

QString ActivityProject::getDurationText(basic::ErrorCode& result, Task* task, int kind, int format)
{
    result = basic::ErrorCode(1, QString());
    if (!task || !task->getStart(kind).isValid() || !task->getFinish(kind).isValid())
        return QString();
    if (Calendar* calendar = calendarOf(task)) {
        return calendar->getDurationText(
            task->getStart(kind), task->getFinish(kind), task->getDurationUnit(), format);
    }
    return QStringLiteral("dur = %1").arg(task->getDuration(kind));
}

QString ActivityProject::getTaskDurationText(Task* task)
{
    const QString name = m_options.getDurationProperty().getName();
    const int kind = name == QLatin1String("ActualDuration") ? Task::Actual
        : name == QLatin1String("BaselineDuration")          ? Task::Baseline
                                                             : Task::Planned;
    basic::ErrorCode result;
    return getDurationText(result, task, kind, 0);
}

int ActivityProject::getWorkingMinutesOnDay(int julianDay, int kind, Task* task)
{
    Calendar* calendar = task ? calendarOf(task) : nullptr;
    const CalendarDay* day = calendar ? calendar->getCalendarDay(julianDay) : nullptr;
    if (!day)
        return 0;
    const QDateTime start = task->getStart(kind);
    const QDateTime finish = task->getFinish(kind);
    if (!start.isValid() || !finish.isValid())
        return 0;
    const qint64 s = start.date().toJulianDay();
    const qint64 f = finish.date().toJulianDay();
    if (s < julianDay && julianDay < f)
        return day->getWorkingMinutes();
    if (julianDay == s && julianDay == f)
        return task->getDuration(kind);
    if (julianDay == s)
        return day->getWorkingMinutes(start.time(), QTime(23, 59, 59));
    if (julianDay == f)
        return day->getWorkingMinutes(QTime(0, 0), finish.time());
    return 0;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
Task* ActivityProject::findTaskByOrdinalNumber(const QString& number, Task* from) const
{
    if (!from)
        from = m_activitiesRoot;
    if (number.isEmpty())
        return nullptr;
    const QString own = from->getOrdinalNumber();
    if (own == number)
        return from;
    if (!number.startsWith(own))
        return nullptr;
    const QList<Task*> children = from->getChildTasks();
    for (Task* child : children) {
        if (Task* found = findTaskByOrdinalNumber(number, child))
            return found;
    }
    return nullptr;
}

int ActivityProject::removeLinksToParents(Task* task)
{
    if (!task)
        return 0;
    int removed = 0;
    for (Task* parent = task->getParentTask(); parent; parent = parent->getParentTask()) {
        if (m_taskRelation.findPredecessorLink(task, parent)) {
            m_taskRelation.removePredecessor(task, parent);
            ++removed;
        }
        if (m_taskRelation.findSuccessorLink(task, parent)) {
            m_taskRelation.removeSuccessor(task, parent);
            ++removed;
        }
    }
    return removed;
}

// --- Schedule calculation ----------------------------------------------------------------------

int ActivityProject::ScheduleNodes::add(Task* task)
{
    const int number = numbers.insert(task, int(tasks.size()));
    if (number == int(tasks.size()))
        tasks.push_back(task);
    return number;
}

void ActivityProject::ScheduleNodes::readLinks(const TaskRelation& relation)
{
    // The task of each link that leaves the tree, by its number: the store's array read in its
    // own order when the tree holds about as many tasks as there are links, else the tables of
    // the tree's tasks looked up task by task.
    const std::vector<TaskRelation::LinkEntry>& all = relation.links();
    linkFirst.assign(size_t(treeSize) + 1, 0);
    links.clear();
    if (all.size() <= 2 * size_t(treeSize)) {
        std::vector<int> owners(all.size());
        for (size_t l = 0; l < all.size(); ++l) {
            const int number = numbers.value(all[l].predecessor);
            owners[l] = number < treeSize ? number : -1;
            if (owners[l] >= 0)
                ++linkFirst[size_t(owners[l]) + 1];
        }
        for (int k = 0; k < treeSize; ++k)
            linkFirst[size_t(k) + 1] += linkFirst[size_t(k)];
        links.resize(size_t(linkFirst[size_t(treeSize)]));
        std::vector<int> next(linkFirst.cbegin(), linkFirst.cend() - 1);
        for (size_t l = 0; l < all.size(); ++l) {
            if (owners[l] >= 0)
                links[size_t(next[size_t(owners[l])]++)] = all[l].link;
        }
        return;
    }
    const QHash<Task*, QHash<Task*, TaskLink*>>& tables = relation.successorTables();
    for (int k = 0; k < treeSize; ++k) {
        linkFirst[size_t(k)] = int(links.size());
        const auto table = tables.constFind(tasks[size_t(k)]);
        if (table != tables.cend())
            links.insert(links.end(), table->cbegin(), table->cend());
    }
    linkFirst[size_t(treeSize)] = int(links.size());
}

ScheduleNetwork& ActivityProject::scheduleNetwork(Task* root, bool visibleOnly)
{
    // Every tree a link can reach: the activities root's and the root's own, when it stands
    // apart.
    QList<Task*> tops {m_activitiesRoot};
    Task* top = root;
    while (top->getParentTask())
        top = top->getParentTask();
    if (top != m_activitiesRoot)
        tops.append(top);
    const ScheduleNetwork::Visibility visible
        = [this](const Task* task) { return isVisible(task) > 0; };
    const quint64 treeRevision = Task::treeRevision();
    if (m_scheduleNetwork.matches(
            tops, root, visibleOnly, m_taskRelation.revision(), treeRevision, visible)) {
        m_scheduleNetwork.setTreeRevision(treeRevision);
        return m_scheduleNetwork;
    }
    ScheduleNodes nodes;
    m_scheduleNetwork.clear();
    std::vector<ScheduleEdge> edges;
    collectScheduleEdges(root, visibleOnly, nodes, edges, m_scheduleNetwork.invalidLinks);
    m_scheduleNetwork.index(nodes.tasks, std::move(nodes.numbers), edges);
    m_scheduleNetwork.keep(
        tops, root, visibleOnly, m_taskRelation.revision(), treeRevision, visible, nodes.stamps);
    return m_scheduleNetwork;
}

void ActivityProject::ScheduleNodes::numberTree(
    Task* task, bool visibleOnly, const ScheduleNetwork::Visibility& visible)
{
    walkTree(task, visibleOnly, visible);
    treeSize = int(tasks.size());
    // The table made once at its size: the tasks are only known to differ, as a tree holds each
    // task once.
    numbers.reserve(treeSize + treeSize / 4);
    for (int k = 0; k < treeSize; ++k)
        numbers.insert(tasks[size_t(k)], k);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ActivityProject::ScheduleNodes::walkTree(
    Task* task, bool visibleOnly, const ScheduleNetwork::Visibility& visible)
{
    const size_t own = tasks.size();
    tasks.push_back(task);
    ends.push_back(0);
    stamps.push_back({task, task->changeStamp(), visibleOnly && visible(task)});
    const int count = task->childCount();
    // The child tasks asked for together before the walk goes down into the first of them.
    const size_t first = m_children.size();
    for (int i = 0; i < count; ++i) {
        if (Task* child = task->childTaskAt(i)) {
            prefetchTask(child);
            m_children.push_back(child);
        }
    }
    const size_t last = m_children.size();
    for (size_t c = first; c < last; ++c)
        walkTree(m_children[c], visibleOnly, visible);
    m_children.resize(first);
    ends[own] = int(tasks.size());
}

void ActivityProject::collectScheduleEdges(Task* task, bool visibleOnly, ScheduleNodes& nodes,
    std::vector<ScheduleEdge>& edges, QList<TaskLinkData>& invalidLinks)
{
    nodes.numberTree(
        task, visibleOnly, [this](const Task* candidate) { return isVisible(candidate) > 0; });
    nodes.readLinks(m_taskRelation);
    // An edge from every task of the tree to its parent and one for about every link.
    edges.reserve(edges.size() + size_t(nodes.treeSize) + nodes.links.size());
    collectScheduleEdges(nodes.numbers.value(task), visibleOnly, nodes, edges, invalidLinks);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ActivityProject::collectScheduleEdges(int own, bool visibleOnly, ScheduleNodes& nodes,
    std::vector<ScheduleEdge>& edges, QList<TaskLinkData>& invalidLinks)
{
    Task* task = nodes.tasks[size_t(own)];
    // The first edge of a pair of tasks binds them, so the edges go in an order of their own and
    // not of the link table: links in the order of their successors' identifiers, and a link
    // made to a task itself before one it takes over from a summary above it.
    std::vector<const TaskLink*>& links = nodes.taskLinks;
    links.assign(nodes.links.cbegin() + nodes.linkFirst[size_t(own)],
        nodes.links.cbegin() + nodes.linkFirst[size_t(own) + 1]);
    if (links.size() > 1) {
        std::sort(links.begin(), links.end(), [](const TaskLink* left, const TaskLink* right) {
            return left->getData().successor->getID() < right->getData().successor->getID();
        });
    }
    std::vector<ScheduleEdge>& inherited = nodes.inherited;
    inherited.clear();
    std::vector<std::pair<Task*, int>>& ordered = nodes.targets;
    for (const TaskLink* link : links) {
        Task* successor = link->getData().successor;
        // A task of the tree is placed by its number; one outside it can only stand above.
        const int number = nodes.numbers.value(successor, -1);
        const bool inTree = number >= 0 && number < nodes.treeSize;
        if (inTree ? nodes.isAbove(own, number) || nodes.isAbove(number, own)
                   : isParentOf(task, successor) || isParentOf(successor, task)) {
            invalidLinks.append(link->getData());
            continue;
        }
        ordered.clear();
        if (successor->childCount() == 0) {
            ordered.emplace_back(successor, inTree ? number : -1);
        } else if (inTree) {
            for (int k = number; k < nodes.ends[size_t(number)]; ++k) {
                if (nodes.tasks[size_t(k)]->childCount() == 0)
                    ordered.emplace_back(nodes.tasks[size_t(k)], k);
            }
        } else {
            TaskSet targets;
            collectLeafTasks(successor, targets);
            for (Task* target : qAsConst(targets))
                ordered.emplace_back(target, -1);
        }
        if (ordered.size() > 1) {
            std::sort(ordered.begin(), ordered.end(), [](const auto& left, const auto& right) {
                return left.first->getID() < right.first->getID();
            });
        }
        for (const auto& [target, known] : ordered) {
            if (isManual(task) && isManual(target))
                continue;
            if (visibleOnly && isVisible(target) <= 0) {
                nodes.add(target);
                continue;
            }
            if (visibleOnly && isVisible(task) <= 0)
                continue;
            const int reached = known >= 0 ? known : nodes.add(target);
            std::vector<ScheduleEdge>& into = target == successor ? edges : inherited;
            if (isManual(target))
                into.push_back({reached, own, link->getData().lag(), link});
            else
                into.push_back({own, reached, link->getData().lag(), link});
        }
    }
    edges.insert(edges.end(), inherited.cbegin(), inherited.cend());
    const model::LagInfo contained(model::LagInfo::StartToStart, 0.0, model::LagInfo::UnitMinutes);
    for (int child = own + 1; child < nodes.ends[size_t(own)]; child = nodes.ends[size_t(child)]) {
        collectScheduleEdges(child, visibleOnly, nodes, edges, invalidLinks);
        edges.push_back({child, own, contained, nullptr});
    }
}

void ActivityProject::buildScheduleGraph(
    Task* task, ScheduleGraph& graph, bool visibleOnly, QList<TaskLinkData>& invalidLinks)
{
    ScheduleNodes nodes;
    std::vector<ScheduleEdge> edges;
    collectScheduleEdges(task, visibleOnly, nodes, edges, invalidLinks);
    for (Task* node : nodes.tasks)
        graph.addNode(node);
    graph.createLines();
    // One edge per pair of tasks: the first link that joins them binds them. A child's edge to
    // its parent is a start-to-start link without lag.
    for (const ScheduleEdge& edge : edges) {
        TaskLinkData value;
        if (edge.link) {
            value = edge.link->getData();
        } else {
            value.linkType = model::LagInfo::StartToStart;
            value.predecessor = nodes.tasks[size_t(edge.from)];
            value.successor = nodes.tasks[size_t(edge.to)];
        }
        graph.addEdge(nodes.tasks[size_t(edge.from)], nodes.tasks[size_t(edge.to)], value);
    }
}

namespace {

// What a pass needs of a task besides its dates, read once per calculation.
struct TaskFacts
{
    // The working time of the task's calendar.
    WorkingTimeTable* calendar = nullptr;
    // The restriction's start time in milliseconds of the day (below 0 for none), its week day
    // (0 for none) and its fixed time in minutes (below 0 for none).
    int startMs = -1;
    int startDay = 0;
    int fixedTime = -1;
    int duration = 0;
    bool manual = false;
    bool automatic = false;
    bool summary = false;
    // Done: a task with an actual start and finish keeps them as its dates.
    bool done = false;
    // The summary takes its children's span as its dates: automatically planned, or a model's
    // root.
    bool setsSpan = false;
};

constexpr qint64 Unset = LocalClock::Unset;

qint64 secondsBetween(qint64 from, qint64 to)
{
    return (to - from) / 1000;
}

qint64 movedBy(qint64 instant, qint64 seconds)
{
    return instant == Unset ? Unset : instant + seconds * 1000;
}

// The calendar of a calendar's working-time table, for the lengths of its days and months.
const Calendar* calendarBehind(const Calendar* calendar)
{
    return calendar;
}

const Calendar* calendarBehind(const WorkingTimeTable* table)
{
    return table ? &table->calendar() : nullptr;
}

// The instant moved by a lag in working time of the calendar, later for a lag above 0 (`sign`
// 1) and earlier for one below; false when the calendar cannot count it. The working time is
// a calendar or the table of one.
template <typename WorkingTime>
bool movedByWorkingTime(LocalClock& clock, WorkingTime* calendar, qint64 instant,
    const ScheduleLink& link, int sign, qint64& moved)
{
    int minutes = 0;
    if (!calendar || instant == Unset || !link.workingMinutesOn(calendarBehind(calendar), minutes))
        return false;
    if (qint64(minutes) * sign > 0) {
        moved = calendar->addWorkingMinutes(clock, instant, std::abs(minutes));
        return true;
    }
    int status = Calendar::Unchanged;
    moved = calendar->subtractWorkingMinutes(clock, instant, std::abs(minutes), status);
    return status >= 0;
}

// The start that a link allows its successor, from the predecessor's dates; false when the
// link binds nothing.
template <typename WorkingTime>
bool linkedStart(LocalClock& clock, const ScheduleLink& link, qint64 start, qint64 finish,
    WorkingTime* successorCalendar, int successorDuration, qint64& allowed)
{
    const bool fromFinish
        = link.type == model::LagInfo::FinishToStart || link.type == model::LagInfo::FinishToFinish;
    const bool fromStart
        = link.type == model::LagInfo::StartToStart || link.type == model::LagInfo::StartToFinish;
    if (!fromFinish && !fromStart)
        return false;
    qint64 offset = 0;
    if (link.percent) {
        if (start != Unset && finish != Unset
            && !link.percentOf(secondsBetween(start, finish), offset))
            return false;
    } else if (!link.valid) {
        return false;
    } else {
        offset = link.seconds;
    }
    const qint64 base = fromFinish ? finish : start;
    if (base == Unset)
        return false;
    qint64 moved = movedBy(base, offset);
    if (link.workingTime
        && !movedByWorkingTime(clock, successorCalendar, base, link, 1, moved))
        return false;
    if (link.type == model::LagInfo::FinishToStart || link.type == model::LagInfo::StartToStart) {
        allowed = moved;
        return true;
    }
    if (!successorCalendar)
        return false;
    int status = Calendar::Unchanged;
    allowed = successorCalendar->subtractWorkingMinutes(clock, moved, successorDuration, status);
    return status >= 0;
}

// The finish that a link allows the task before it, from the successor's dates and with a lag
// in working time of the successor's calendar; false when the link binds nothing.
template <typename WorkingTime>
bool linkedFinish(LocalClock& clock, const ScheduleLink& link, qint64 start, qint64 finish,
    WorkingTime* calendar, WorkingTime* successorCalendar, int duration, qint64& allowed)
{
    if (link.type < model::LagInfo::FinishToFinish || link.type > model::LagInfo::StartToStart
        || !calendar)
        return false;
    const bool fromStart
        = link.type == model::LagInfo::FinishToStart || link.type == model::LagInfo::StartToStart;
    qint64 offset = 0;
    if (link.percent) {
        int status = Calendar::Unchanged;
        const qint64 earlier = calendar->subtractWorkingMinutes(clock, start, duration, status);
        if (status < 0) {
            if (!fromStart)
                return false;
        } else if (!link.percentOf(secondsBetween(earlier, start), offset)) {
            return false;
        }
    } else if (!link.valid) {
        return false;
    } else {
        offset = link.seconds;
    }
    const qint64 base = fromStart ? start : finish;
    if (base == Unset)
        return false;
    qint64 moved = movedBy(base, -offset);
    if (link.workingTime
        && !movedByWorkingTime(clock, successorCalendar, base, link, -1, moved))
        return false;
    allowed = link.type == model::LagInfo::FinishToStart
            || link.type == model::LagInfo::FinishToFinish
        ? moved
        : calendar->addWorkingMinutes(clock, moved, duration);
    return true;
}

// The arrays of one calculation, kept for the next one on the thread: a calculation repeated on
// a large plan allocates nothing.
struct ScheduleArrays
{
    std::vector<Calendar*> calendars;
    std::vector<TaskRestrictions*> restrictions;
    std::vector<TaskFacts> facts;
    // The dates the forward pass begins with (the task's own, the actual ones of a task done),
    // those it gave, and those of the backward pass after it, which the calculation gives.
    std::vector<qint64> beginStart;
    std::vector<qint64> beginFinish;
    std::vector<qint64> forwardStart;
    std::vector<qint64> forwardFinish;
    std::vector<qint64> start;
    std::vector<qint64> finish;
    // The instants of the dates each task holds.
    std::vector<qint64> ownStart;
    std::vector<qint64> ownFinish;
    // The working-time tables of the calculation's calendars, made anew for each, as a
    // calendar's days can change between two.
    std::vector<std::pair<const Calendar*, std::unique_ptr<WorkingTimeTable>>> tables;

    WorkingTimeTable* tableOf(const Calendar* calendar)
    {
        if (!calendar)
            return nullptr;
        // A plan has few calendars, and most tasks share the one of the task before.
        if (!tables.empty() && tables.back().first == calendar)
            return tables.back().second.get();
        auto own = std::find_if(tables.begin(), tables.end(),
            [calendar](const auto& table) { return table.first == calendar; });
        if (own == tables.end()) {
            tables.emplace_back(calendar, std::make_unique<WorkingTimeTable>(*calendar));
            return tables.back().second.get();
        }
        std::iter_swap(own, tables.end() - 1);
        return tables.back().second.get();
    }
};

// The dates of one calculation over the kept network, as instants: a forward pass in the
// network's order, a backward pass against it, then the dates that changed written back. The
// forward pass reads the dates it begins with and gives the forward dates; the backward pass
// gives each task's dates from its forward ones and those of the manually planned tasks after
// it, which no pass moves. A pass over some of the tasks recomputes those whose own values
// changed and the tasks their new dates reach, from the dates the last pass left.
class SchedulePass
{
public:
    SchedulePass(const ScheduleNetwork& network, ScheduleArrays& arrays, qint64 projectStart)
        : m_network(network)
        , m_facts(arrays.facts)
        , m_projectStart(projectStart)
        , m_clock(LocalClock::current())
        , m_begin {arrays.beginStart, arrays.beginFinish}
        , m_start(arrays.forwardStart)
        , m_finish(arrays.forwardFinish)
        , m_final {arrays.start, arrays.finish}
        , m_own {arrays.ownStart, arrays.ownFinish}
    {
    }

    // Every task; `moved` gets the tasks whose dates changed.
    void run(std::vector<int>& moved)
    {
        const int n = int(m_network.tasks.size());
        m_start = m_begin.start;
        m_finish = m_begin.finish;
        for (int k = 0; k < n; ++k)
            forward(k);
        m_final.start = m_start;
        m_final.finish = m_finish;
        for (int k = n - 1; k >= 0; --k)
            backward(k);
        moved.clear();
        for (int k : m_network.byAddress)
            write(k, moved);
    }

    // The tasks of `changed` (positions, whose dates to begin with or own dates were read
    // anew) and those their dates reach; `moved` gets the tasks whose dates changed.
    void run(const std::vector<int>& changed, std::vector<int>& moved)
    {
        const size_t n = m_network.tasks.size();
        m_forward.assign(n, 0);
        m_backward.assign(n, 0);
        size_t first = n;
        for (int k : changed) {
            m_forward[size_t(k)] = 1;
            first = std::min(first, size_t(k));
            // The tasks before a manually planned one take their finish from its dates.
            for (int e = m_network.inFirst[size_t(k)]; e < m_network.inFirst[size_t(k) + 1]; ++e) {
                const int before = m_network.inLinks[size_t(e)].task;
                if (before >= 0)
                    m_backward[size_t(before)] = 1;
            }
        }
        for (size_t k = first; k < n; ++k) {
            if (!m_forward[k])
                continue;
            const qint64 start = m_start[k];
            const qint64 finish = m_finish[k];
            m_start[k] = m_begin.start[k];
            m_finish[k] = m_begin.finish[k];
            forward(int(k));
            m_backward[k] = 1;
            if (m_start[k] == start && m_finish[k] == finish)
                continue;
            for (int e = m_network.outFirst[k]; e < m_network.outFirst[k + 1]; ++e) {
                const int after = m_network.outLinks[size_t(e)].task;
                if (after >= 0)
                    m_forward[size_t(after)] = 1;
            }
            // A summary's span reaches through the summaries below it that keep their own
            // dates.
            for (int parent = m_network.parents[k]; parent >= 0 && !m_forward[size_t(parent)];
                 parent = m_network.parents[size_t(parent)])
                m_forward[size_t(parent)] = 1;
        }
        moved.clear();
        for (size_t k = n; k-- > 0;) {
            if (!m_backward[k])
                continue;
            m_final.start[k] = m_start[k];
            m_final.finish[k] = m_finish[k];
            backward(int(k));
            write(int(k), moved);
        }
    }

private:
    struct Dates
    {
        std::vector<qint64>& start;
        std::vector<qint64>& finish;
    };

    // Writes the task's dates where they differ from those it holds.
    void write(int k, std::vector<int>& moved)
    {
        Task* task = m_network.tasks[size_t(k)];
        const size_t at = size_t(k);
        const bool startMoved = m_final.start[at] != m_own.start[at];
        const bool finishMoved = m_final.finish[at] != m_own.finish[at];
        if (startMoved || keptAsInstant(task->getStartValue(), m_final.start[at]))
            task->setStartInstant(m_final.start[at]);
        if (finishMoved || keptAsInstant(task->getFinishValue(), m_final.finish[at]))
            task->setFinishInstant(m_final.finish[at]);
        if (startMoved || finishMoved) {
            m_own.start[at] = m_final.start[at];
            m_own.finish[at] = m_final.finish[at];
            moved.push_back(k);
        }
    }

    // Whether a date that stays, held as a local date-time, is better kept as its instant: the
    // next calculation then reads it without a conversion. Only a date-time that the instant
    // gives back as it stands (its own date and time, in local time) is.
    bool keptAsInstant(const DeferredDateTime& value, qint64 instant) const
    {
        if (value.holdsInstant() || instant == Unset)
            return false;
        const QDateTime& own = value.dateTime();
        if (own.timeSpec() != Qt::LocalTime)
            return false;
        qint64 day = 0;
        int ms = 0;
        m_clock.toLocal(instant, day, ms);
        return day == own.date().toJulianDay() && ms == own.time().msecsSinceStartOfDay();
    }

    // The span of the task's children, down the tree; it becomes the dates of the summaries
    // that take it.
    // NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
    void span(int k, qint64& start, qint64& finish)
    {
        const int first = m_network.childFirst[size_t(k)];
        const int last = m_network.childFirst[size_t(k) + 1];
        if (first == last) {
            start = m_start[size_t(k)];
            finish = m_finish[size_t(k)];
            return;
        }
        start = Unset;
        finish = Unset;
        for (int c = first; c < last; ++c) {
            const int child = m_network.children[size_t(c)];
            if (child < 0)
                continue;
            qint64 childStart = Unset;
            qint64 childFinish = Unset;
            span(child, childStart, childFinish);
            if (childStart != Unset && (start == Unset || childStart < start))
                start = childStart;
            if (childFinish != Unset && finish < childFinish)
                finish = childFinish;
        }
        if (m_facts[size_t(k)].setsSpan) {
            m_start[size_t(k)] = start;
            m_finish[size_t(k)] = finish;
        }
    }

    void forward(int k)
    {
        const TaskFacts& facts = m_facts[size_t(k)];
        if (!facts.calendar || facts.manual || facts.done)
            return;
        if (facts.summary) {
            qint64 start = Unset;
            qint64 finish = Unset;
            span(k, start, finish);
            return;
        }
        qint64 date = Unset;
        for (int e = m_network.inFirst[size_t(k)]; e < m_network.inFirst[size_t(k) + 1]; ++e) {
            const ScheduleLink& link = m_network.inLinks[size_t(e)];
            qint64 allowed = Unset;
            if (link.task >= 0
                && linkedStart(m_clock, link, m_start[size_t(link.task)],
                    m_finish[size_t(link.task)], facts.calendar, facts.duration, allowed)
                && date < allowed)
                date = allowed;
        }
        // Without a link that binds it, the task keeps its own start.
        if (date == Unset)
            date = m_start[size_t(k)] != Unset ? m_start[size_t(k)] : m_projectStart;
        WorkingTimeTable& calendar = *facts.calendar;
        int status = Calendar::Unchanged;
        if (facts.startMs >= 0)
            date = calendar.startAtTime(m_clock, date, facts.startMs, status);
        if (facts.startDay > 0)
            date = calendar.startOnDay(m_clock, date, facts.startDay, facts.startMs, status);
        date = calendar.nextWorkingTime(m_clock, date, status);
        // A task with work starts where the work can begin: the next span's start, not the end
        // of the span that a predecessor finished with.
        if (facts.duration > 0 && status == Calendar::Done && !calendar.beginsWork(m_clock, date))
            date = calendar.nextWorkingTime(m_clock, date + 1, status);
        m_start[size_t(k)] = date;
        m_finish[size_t(k)] = facts.fixedTime >= 0
            ? movedBy(date, qint64(facts.fixedTime) * 60)
            : calendar.addWorkingMinutes(m_clock, date, facts.duration);
    }

    void backward(int k)
    {
        const TaskFacts& facts = m_facts[size_t(k)];
        if (!facts.calendar || facts.manual || facts.done)
            return;
        qint64 finish = m_finish[size_t(k)];
        const int first = m_network.outFirst[size_t(k)];
        const int last = m_network.outFirst[size_t(k) + 1];
        int status = Calendar::Unchanged;
        if (first != last) {
            for (int e = first; e < last; ++e) {
                const ScheduleLink& link = m_network.outLinks[size_t(e)];
                if (link.task < 0)
                    continue;
                const TaskFacts& successor = m_facts[size_t(link.task)];
                qint64 allowed = Unset;
                if (successor.manual && !successor.summary
                    && linkedFinish(m_clock, link, m_start[size_t(link.task)],
                        m_finish[size_t(link.task)], facts.calendar, successor.calendar,
                        facts.duration, allowed)
                    && finish < allowed)
                    finish = allowed;
            }
            if (facts.fixedTime < 0)
                finish = facts.calendar->previousWorkingTime(m_clock, finish, facts.duration, status);
        }
        if (finish == m_finish[size_t(k)])
            return;
        m_final.finish[size_t(k)] = finish;
        m_final.start[size_t(k)] = facts.fixedTime >= 0
            ? movedBy(finish, -qint64(facts.fixedTime) * 60)
            : facts.calendar->subtractWorkingMinutes(m_clock, finish, facts.duration, status);
    }

    const ScheduleNetwork& m_network;
    const std::vector<TaskFacts>& m_facts;
    const qint64 m_projectStart;
    LocalClock& m_clock;
    Dates m_begin;
    // The forward dates.
    std::vector<qint64>& m_start;
    std::vector<qint64>& m_finish;
    Dates m_final;
    Dates m_own;
    // The tasks a pass over some of them recomputes, forward and backward.
    std::vector<char> m_forward;
    std::vector<char> m_backward;
};

// The dates of a task that the passes begin with, and the facts of it that change with its
// duration and actual dates.
void readDates(Task* task, int k, ScheduleArrays& arrays, LocalClock& clock)
{
    TaskFacts& own = arrays.facts[size_t(k)];
    own.done = !own.summary && !own.manual && task->getActualStart().isValid()
        && task->getActualFinish().isValid();
    own.duration = task->getDuration();
    const qint64 start = task->getStartValue().instant(clock);
    const qint64 finish = task->getFinishValue().instant(clock);
    arrays.ownStart[size_t(k)] = start;
    arrays.ownFinish[size_t(k)] = finish;
    arrays.beginStart[size_t(k)] = own.done ? clock.instantOf(task->getActualStart()) : start;
    arrays.beginFinish[size_t(k)] = own.done ? clock.instantOf(task->getActualFinish()) : finish;
}

// Every task of the network read into the arrays: the calendars and restrictions assigned or
// inherited, its facts and its dates.
void readTasks(const ScheduleNetwork& network, ScheduleArrays& arrays, LocalClock& clock,
    const CalendarModel& calendarModel, const TaskRestrictionsModel& restrictionModel,
    const model::IProject& project)
{
    // Parents before their children (against the order, in which children come first): a
    // task's own, else its parent's.
    const size_t n = network.tasks.size();
    std::vector<Calendar*>& calendars = arrays.calendars;
    std::vector<TaskRestrictions*>& restrictions = arrays.restrictions;
    calendars.assign(n, nullptr);
    restrictions.assign(n, nullptr);
    const bool restrictionsInherited = restrictionModel.restrictionsInherited();
    for (size_t k = n; k-- > 0;) {
        Task* task = network.tasks[k];
        const int parent = network.parents[k];
        if (parent < 0) {
            calendars[k] = assignedOrInherited(calendarModel.getAssignment(), task, true, nullptr);
            restrictions[k] = restrictionModel.getRestrictionForTask(task, nullptr);
            continue;
        }
        Calendar* calendar = calendarModel.getAssignment().value(task);
        calendars[k] = calendar ? calendar : calendars[size_t(parent)];
        TaskRestrictions* restriction = restrictionModel.getAssignment().value(task);
        restrictions[k]
            = restriction || !restrictionsInherited ? restriction : restrictions[size_t(parent)];
    }
    Calendar* standard = calendarModel.getDefaultCalendar();
    arrays.tables.clear();
    std::vector<TaskFacts>& facts = arrays.facts;
    facts.assign(n, TaskFacts());
    for (std::vector<qint64>* dates :
        {&arrays.beginStart, &arrays.beginFinish, &arrays.forwardStart, &arrays.forwardFinish,
            &arrays.start, &arrays.finish, &arrays.ownStart, &arrays.ownFinish})
        dates->resize(n);
    // Each task read once, in the order of memory: its facts and its dates, with the tasks some
    // places ahead asked for meanwhile.
    constexpr size_t ahead = 16;
    for (size_t a = 0; a < network.byAddress.size(); ++a) {
        if (a + ahead < network.byAddress.size())
            network.tasks[size_t(network.byAddress[a + ahead])]->prefetchScheduleFields();
        const int k = network.byAddress[a];
        Task* task = network.tasks[size_t(k)];
        TaskFacts& own = facts[size_t(k)];
        own.calendar = arrays.tableOf(calendars[size_t(k)] ? calendars[size_t(k)] : standard);
        own.manual = isManual(task);
        own.automatic = isAutomatic(task);
        own.summary = network.childFirst[size_t(k)] != network.childFirst[size_t(k) + 1];
        own.setsSpan = own.summary && (own.automatic || project.isModelRoot(task, nullptr));
        if (const TaskRestrictions* restriction = restrictions[size_t(k)]) {
            const QTime startTime = restriction->getStartTime();
            own.startMs = startTime.isValid() ? startTime.msecsSinceStartOfDay() : -1;
            own.startDay = restriction->getStartDay();
            own.fixedTime = restriction->getFixedTime();
        }
        readDates(task, k, arrays, clock);
    }
}

// What a restriction gives the pass.
struct RestrictionValues
{
    const TaskRestrictions* restriction;
    int startMs;
    int startDay;
    int fixedTime;

    static RestrictionValues of(const TaskRestrictions* restriction)
    {
        const QTime startTime = restriction->getStartTime();
        return {restriction, startTime.isValid() ? startTime.msecsSinceStartOfDay() : -1,
            restriction->getStartDay(), restriction->getFixedTime()};
    }
    bool operator==(const RestrictionValues& other) const
    {
        return restriction == other.restriction && startMs == other.startMs
            && startDay == other.startDay && fixedTime == other.fixedTime;
    }
};

} // namespace

// What a calculation leaves for the next one over the same network: the arrays of its passes
// and what they were read from. The next calculation reads again only the tasks whose
// schedule stamps rose since and those it moved, and recomputes only them and the tasks
// their dates reach, while all else a pass reads is as it was: the network, the zone, the
// project's start, the assignments of calendars and restrictions (kept as shared copies, which
// any change detaches), every calendar's days and every restriction's values, and the models.
struct ScheduleState
{
    struct Inputs
    {
        const ScheduleNetwork* network;
        quint64 networkBuilds;
        const LocalClock* clock;
        quint64 clockGeneration;
        qint64 projectStart;
        QHash<Task*, Calendar*> calendarAssignment;
        QHash<Task*, TaskRestrictions*> restrictionAssignment;
        bool restrictionsInherited;
        const Calendar* standard;
        QList<model::IModel*> models;
    };

    bool continues(const Inputs& now)
    {
        if (!valid || now.network != kept.network || now.networkBuilds != kept.networkBuilds
            || now.clock != kept.clock || now.clockGeneration != kept.clockGeneration
            || now.projectStart != kept.projectStart
            || !now.calendarAssignment.isSharedWith(kept.calendarAssignment)
            || !now.restrictionAssignment.isSharedWith(kept.restrictionAssignment)
            || now.restrictionsInherited != kept.restrictionsInherited
            || now.standard != kept.standard || !now.models.isSharedWith(kept.models))
            return false;
        for (size_t c = 0; c < arrays.tables.size(); ++c) {
            WorkingTimeTable::describe(*arrays.tables[c].first, days);
            if (days != calendarDays[c])
                return false;
        }
        return std::all_of(
            restrictions.cbegin(), restrictions.cend(), [](const RestrictionValues& values) {
                return RestrictionValues::of(values.restriction) == values;
            });
    }

    void keep(const Inputs& now)
    {
        kept = now;
        calendarDays.resize(arrays.tables.size());
        for (size_t c = 0; c < arrays.tables.size(); ++c)
            WorkingTimeTable::describe(*arrays.tables[c].first, calendarDays[c]);
        // A plan has few restrictions, and most tasks share the one of the task before.
        restrictions.clear();
        const TaskRestrictions* last = nullptr;
        for (const TaskRestrictions* restriction : arrays.restrictions) {
            if (!restriction || restriction == last)
                continue;
            last = restriction;
            if (std::none_of(restrictions.cbegin(), restrictions.cend(),
                    [restriction](const RestrictionValues& values) {
                        return values.restriction == restriction;
                    }))
                restrictions.push_back(RestrictionValues::of(restriction));
        }
        spanSummaries.clear();
        for (size_t k = 0; k < arrays.facts.size(); ++k) {
            if (arrays.facts[k].setsSpan)
                spanSummaries.push_back(int(k));
        }
        valid = true;
    }

    // After the summaries took their spans: the instants their dates hold now, and those that
    // moved read again by the next calculation. Nothing of a task set up to here counts as a
    // change for it.
    void rolledUp(const ScheduleNetwork& network, LocalClock& clock)
    {
        for (int k : spanSummaries) {
            const Task* task = network.tasks[size_t(k)];
            const qint64 start = task->getStartValue().instant(clock);
            const qint64 finish = task->getFinishValue().instant(clock);
            if (start != arrays.ownStart[size_t(k)] || finish != arrays.ownFinish[size_t(k)])
                moved.push_back(k);
            arrays.ownStart[size_t(k)] = start;
            arrays.ownFinish[size_t(k)] = finish;
        }
        stampsUpTo = Task::scheduleRevision();
    }

    ScheduleArrays arrays;
    bool valid = false;
    Inputs kept {};
    // The days of each table's calendar and the values of each restriction used, as read.
    std::vector<std::vector<qint64>> calendarDays;
    std::vector<RestrictionValues> restrictions;
    // The summaries that take their children's span.
    std::vector<int> spanSummaries;
    // The schedule revision up to which the tasks' values are those read.
    quint64 stampsUpTo = 0;
    // The tasks whose dates the last calculation changed, and the tasks read again.
    std::vector<int> moved;
    std::vector<int> changed;
    std::vector<qint64> days;
};

void ActivityProject::calculateSchedule(basic::ErrorCode& result, Task* root, bool visibleOnly)
{
    result.reset();
    if (!root) {
        result = basic::ErrorCode(-1, tr("No roottask"));
        return;
    }
    ScheduleNetwork& network = scheduleNetwork(root, visibleOnly);
    if (network.orderStatus < 0) {
        result = basic::ErrorCode(
            -2, tr("Project cannot be calculated. Dependencies contain cycles."));
        return;
    }
    // Links between a task and its own parents cannot be scheduled; they go only once the
    // calculation is sure to run, and each is logged, as the user made them. The network has
    // no edge of theirs, so it stays good without them.
    if (!network.invalidLinks.isEmpty()) {
        for (const TaskLinkData& link : qAsConst(network.invalidLinks)) {
            qInfo().noquote() << tr(
                "Removed the link from %1 to %2: one task is a parent of the other.")
                                     .arg(link.predecessor->getOrdinalNumber(),
                                         link.successor->getOrdinalNumber());
            m_taskRelation.removeSuccessor(link.predecessor, link.successor);
        }
        network.invalidLinks.clear();
        network.setLinkRevision(m_taskRelation.revision());
    }
    LocalClock& clock = LocalClock::current();
    const qint64 projectStart = clock.instantOf(m_settings.getProjectStart());
    if (!m_scheduleState)
        m_scheduleState = std::make_shared<ScheduleState>();
    ScheduleState& state = *m_scheduleState;
    ScheduleArrays& arrays = state.arrays;
    const ScheduleState::Inputs inputs {&network, network.builds(), &clock, clock.generation(),
        projectStart, m_calendars.getAssignment(), m_restrictions.getAssignment(),
        m_restrictions.restrictionsInherited(), m_calendars.getDefaultCalendar(), getModels()};
    if (state.continues(inputs)) {
        // Only the tasks whose own values changed since, and those the last calculation moved,
        // are read again.
        std::vector<int>& changed = state.changed;
        changed.assign(state.moved.cbegin(), state.moved.cend());
        constexpr size_t ahead = 16;
        for (size_t a = 0; a < network.byAddress.size(); ++a) {
            if (a + ahead < network.byAddress.size())
                network.tasks[size_t(network.byAddress[a + ahead])]->prefetchScheduleFields();
            const int k = network.byAddress[a];
            if (network.tasks[size_t(k)]->scheduleStamp() > state.stampsUpTo)
                changed.push_back(k);
        }
        for (int k : changed)
            readDates(network.tasks[size_t(k)], k, arrays, clock);
        SchedulePass(network, arrays, projectStart).run(changed, state.moved);
    } else {
        readTasks(network, arrays, clock, m_calendars, m_restrictions, *this);
        SchedulePass(network, arrays, projectStart).run(state.moved);
        state.keep(inputs);
    }
    rollUpSummaryTasks(visibleOnly, NetworkDates {&network, &arrays.start, &arrays.finish});
    state.rolledUp(network, clock);
    result = basic::ErrorCode(1, QString());
}

QDateTime ActivityProject::getLinkedStart(
    basic::ErrorCode& result, Task* predecessor, Task* successor, const model::LagInfo& lag)
{
    LocalClock& clock = LocalClock::current();
    qint64 allowed = Unset;
    const bool binds = linkedStart(clock, ScheduleLink::of(-1, lag),
        clock.instantOf(predecessor->getStart()), clock.instantOf(predecessor->getFinish()),
        calendarOf(successor), successor->getDuration(), allowed);
    result = basic::ErrorCode(binds ? 1 : -1, QString());
    return binds ? LocalClock::dateTimeOf(allowed) : QDateTime();
}

QDateTime ActivityProject::getLinkedFinish(
    basic::ErrorCode& result, Task* successor, Task* task, const model::LagInfo& lag)
{
    LocalClock& clock = LocalClock::current();
    qint64 allowed = Unset;
    const bool binds = linkedFinish(clock, ScheduleLink::of(-1, lag),
        clock.instantOf(successor->getStart()), clock.instantOf(successor->getFinish()),
        calendarOf(task), calendarOf(successor), task->getDuration(), allowed);
    result = basic::ErrorCode(binds ? 1 : -1, QString());
    return binds ? LocalClock::dateTimeOf(allowed) : QDateTime();
}

void ActivityProject::rollUpSummaryTasks(basic::ErrorCode& result, bool visibleOnly)
{
    result.reset();
    rollUpSummaryTasks(visibleOnly, NetworkDates());
    result = basic::ErrorCode(1, QString());
}

void ActivityProject::rollUpSummaryTasks(bool visibleOnly, const NetworkDates& dates)
{
    startReset();
    LocalClock& clock = LocalClock::current();
    if (!visibleOnly) {
        SummarySpan span;
        computeSummarySpan(m_activitiesRoot, clock, span, dates);
        m_activitiesRoot->setStartValue(span.start.value());
        m_activitiesRoot->setFinishValue(span.finish.value());
    } else {
        QList<Task*> pending = m_activitiesRoot->getChildTasks();
        while (!pending.isEmpty()) {
            Task* task = pending.takeFirst();
            if (isVisible(task) <= 0) {
                pending = task->getChildTasks() + pending;
                continue;
            }
            SummarySpan span;
            computeSummarySpan(task, clock, span, dates);
            if (isAutomatic(task)) {
                task->setStartValue(span.start.value());
                task->setFinishValue(span.finish.value());
            }
        }
    }
    finishReset();
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ActivityProject::computeSummarySpan(
    Task* task, LocalClock& clock, SummarySpan& span, const NetworkDates& dates)
{
    const int position = dates.network ? dates.network->positionOf(task) : -1;
    if (position >= 0) {
        computeSummarySpan(dates, position, clock, span);
        return;
    }
    const int count = task->childCount();
    bool summary = false;
    span = SummarySpan();
    // The child tasks in child order, without a list of them: a walk of every task.
    for (int i = 0; i < count; ++i) {
        auto* child = dynamic_cast<Task*>(task->childAt(i));
        if (!child)
            continue;
        summary = true;
        SummarySpan own;
        computeSummarySpan(child, clock, own, dates);
        if (own.start.at != Unset && (span.start.at == Unset || own.start.at < span.start.at))
            span.start = own.start;
        if (own.finish.at != Unset && span.finish.at < own.finish.at)
            span.finish = own.finish;
    }
    if (!summary) {
        span.start.date = &task->getStartValue();
        span.start.at = span.start.date->instant(clock);
        span.finish.date = &task->getFinishValue();
        span.finish.at = span.finish.date->instant(clock);
        return;
    }
    if (isAutomatic(task) || isModelRoot(task, nullptr)) {
        task->setStartValue(span.start.value());
        task->setFinishValue(span.finish.value());
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ActivityProject::computeSummarySpan(
    const NetworkDates& dates, int position, LocalClock& clock, SummarySpan& span)
{
    const ScheduleNetwork& network = *dates.network;
    Task* task = network.tasks[size_t(position)];
    const int first = network.childFirst[size_t(position)];
    const int last = network.childFirst[size_t(position) + 1];
    if (std::any_of(network.children.cbegin() + first, network.children.cbegin() + last,
            [](int child) { return child < 0; })) {
        computeSummarySpan(task, clock, span, NetworkDates());
        return;
    }
    if (first == last) {
        span.start.date = &task->getStartValue();
        span.finish.date = &task->getFinishValue();
        const bool known = dates.start && dates.finish;
        span.start.at = known ? (*dates.start)[size_t(position)] : span.start.date->instant(clock);
        span.finish.at
            = known ? (*dates.finish)[size_t(position)] : span.finish.date->instant(clock);
        return;
    }
    span = SummarySpan();
    for (int c = first; c < last; ++c) {
        SummarySpan own;
        computeSummarySpan(dates, network.children[size_t(c)], clock, own);
        if (own.start.at != Unset && (span.start.at == Unset || own.start.at < span.start.at))
            span.start = own.start;
        if (own.finish.at != Unset && span.finish.at < own.finish.at)
            span.finish = own.finish;
    }
    if (isAutomatic(task) || isModelRoot(task, nullptr)) {
        task->setStartValue(span.start.value());
        task->setFinishValue(span.finish.value());
    }
}


// --- Work --------------------------------------------------------------------------------------

QVariant ActivityProject::ownValue(Task* task, const QString& name, int dataType)
{
    const model::IProperty* property = getProperty(task, name, dataType, false, nullptr);
    return property ? property->getValue() : QVariant();
}

int ActivityProject::calculateWork(basic::ErrorCode& result, Task* task, int kind)
{
    result.reset();
    if (kind < Task::Planned || kind > Task::Baseline || !task) {
        result = basic::ErrorCode(-1, tr("Wrong index"));
        return 0;
    }
    const WorkNames names = workNames(kind);
    const QVariant quantity = ownValue(task, names.quantity, model::DataTypeDouble);
    if (!quantity.isValid()) {
        result = basic::ErrorCode(-1, tr("Property 'Quantity' is missing"));
        return 0;
    }
    const QVariant rate = ownValue(task, names.productionRate, model::DataTypeDouble);
    if (!rate.isValid()) {
        result = basic::ErrorCode(-1, tr("Property 'Production Rate' is missing"));
        return 0;
    }
    const QVariant resources = ownValue(task, names.resource, model::DataTypeDouble);
    if (!resources.isValid()) {
        result = basic::ErrorCode(-1, tr("Property 'Resource' is missing"));
        return 0;
    }
    // Resources of 0 come from user input as well; the division would give no number.
    if (basic::plainNumber(resources) == 0.0) {
        result = basic::ErrorCode(-1, tr("Property 'Resource' is 0"));
        return 0;
    }
    const double work = basic::plainNumber(quantity) * 60.0 * basic::plainNumber(rate)
        / basic::plainNumber(resources);
    if (!std::isfinite(work) || std::fabs(work) >= double(INT_MAX)) {
        result = basic::ErrorCode(-1, tr("The work of the task is out of range"));
        return 0;
    }
    result = basic::ErrorCode(1, QString());
    return int(work);
}

void ActivityProject::calculateProductionRate(basic::ErrorCode& result, Task* task, int kind)
{
    result.reset();
    if (kind < Task::Planned || kind > Task::Baseline || !task) {
        result = basic::ErrorCode(-1, tr("Wrong index"));
        return;
    }
    const WorkNames names = workNames(kind);
    const QVariant quantity = ownValue(task, names.quantity, model::DataTypeDouble);
    if (!quantity.isValid()) {
        result = basic::ErrorCode(-1, tr("Property 'Quantity' is missing"));
        return;
    }
    const QVariant resources = ownValue(task, names.resource, model::DataTypeDouble);
    if (!resources.isValid()) {
        result = basic::ErrorCode(-1, tr("Property 'Resource' is missing"));
        return;
    }
    const QVariant work = ownValue(task, names.work, model::DataTypeInt);
    if (!work.isValid()) {
        result = basic::ErrorCode(-1, tr("Property 'Work' is missing"));
        return;
    }
    if (basic::plainNumber(quantity) == 0.0) {
        result = basic::ErrorCode(-1, tr("Property 'Quantity' is 0"));
        return;
    }
    const double rate = basic::plainNumber(work) / 60.0 * basic::plainNumber(resources)
        / basic::plainNumber(quantity);
    if (!std::isfinite(rate)) {
        result = basic::ErrorCode(-1, tr("The production rate of the task is out of range"));
        return;
    }
    setObjectPropertyValue(task->getID(), names.productionRate, model::DataTypeDouble, rate, true);
    result = basic::ErrorCode(1, QString());
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ActivityProject::updateWorkOfKinds(Task* task, bool visibleOnly, const QList<int>& kinds)
{
    const QList<Task*> children = task->getChildTasks();
    for (Task* child : children)
        updateWorkOfKinds(child, visibleOnly, kinds);
    if (visibleOnly && isVisible(task) <= 0)
        return;
    Calendar* calendar = calendarOf(task);
    if (!calendar)
        return;
    for (int kind : kinds) {
        const QDateTime start = task->getStart(kind);
        const QDateTime finish = task->getFinish(kind);
        if (start.isValid() && finish.isValid())
            task->setDuration(int(calendar->getWorkingTime(start, finish, 1)), kind);
    }
}

void ActivityProject::updateWork(basic::ErrorCode& result, Task* task, bool visibleOnly)
{
    result.reset();
    if (!task) {
        result = basic::ErrorCode(-1, tr("No root task."));
        return;
    }
    startReset();
    updateWorkOfKinds(task, visibleOnly, {Task::Planned, Task::Actual, Task::Baseline});
    finishReset();
    result = basic::ErrorCode(1, QString());
}

void ActivityProject::updateWorkOfKind(
    basic::ErrorCode& result, Task* task, bool visibleOnly, int kind)
{
    result.reset();
    if (!task) {
        result = basic::ErrorCode(-1, tr("No root task."));
        return;
    }
    startReset();
    updateWorkOfKinds(task, visibleOnly, {kind});
    finishReset();
    result = basic::ErrorCode(1, QString());
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ActivityProject::copyTaskProperties(
    basic::ErrorCode& result, Task* task, const PropertyCopyList& list)
{
    result.reset();
    if (!task) {
        result = basic::ErrorCode(-1, tr("No root task."));
        return;
    }
    startReset();
    if (!list.visibleOnly || isVisible(task) > 0) {
        for (const auto& entry : list.entries) {
            // The summary's dates follow from its children's copies; a write would only be
            // refused.
            if (entry.second.getDataType() == model::DataTypeDateTime
                && followsChildren(task, entry.second.getName()))
                continue;
            const QVariant value = ownValue(task, entry.first.getName(), entry.first.getDataType());
            setPropertyValue(task->getID(), entry.second.getName(), entry.second.getDataType(),
                value.isValid() ? value : QVariant());
        }
    }
    const QList<Task*> children = task->getChildTasks();
    for (Task* child : children) {
        basic::ErrorCode childResult;
        copyTaskProperties(childResult, child, list);
    }
    finishReset();
    result = basic::ErrorCode(1, QString());
}

} // namespace domainActivities
