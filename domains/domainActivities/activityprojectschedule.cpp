// The schedule operations of the activity project: dates and durations of single tasks, the
// schedule calculation over the task links, and the work of tasks.

#include "activityproject.h"

#include "calendar.h"
#include "task.h"
#include "tasksets.h"

#include <algorithm>
#include <basic/errorcode.h>
#include <model/property.h>

#include <QDebug>

#include <climits>
#include <cmath>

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

// Whether work can begin at the time: a span of its day runs on after it. The end of a span
// is working time for a finish, but a start there begins nothing until the next span.
bool beginsWork(const Calendar& calendar, const QDateTime& time)
{
    const CalendarDay* day = calendar.getDay(time.date());
    if (!day)
        return true;
    const QList<TimeSpan>& spans = day->getTimeSpans();
    return std::any_of(spans.cbegin(), spans.cend(), [&time](const TimeSpan& span) {
        return span.getFrom() <= time.time()
            && (span.getTo() == QTime(0, 0) || time.time() < span.getTo());
    });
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

// The longest lag either way, in seconds: some 31 million years, well inside what a date can be
// moved by; a longer one ("1e300 d") is refused.
constexpr double maximumLagSeconds = 1e15;

// The lag of a link in whole seconds of elapsed time; false when it has no fixed length or lies
// outside the range a date can be moved by.
bool lagSeconds(const model::LagInfo& lag, qint64& seconds)
{
    basic::ErrorCode conversion;
    const double minutes = lag.valueInUnit(conversion, model::LagInfo::UnitMinutes);
    if (conversion.failed() || !std::isfinite(minutes)
        || std::abs(minutes) * 60.0 > maximumLagSeconds)
        return false;
    seconds = qint64(std::trunc(minutes)) * 60;
    return true;
}

// The percent lag of a span in whole seconds; false outside the range a date can be moved by.
bool percentSeconds(const model::LagInfo& lag, qint64 spanSeconds, qint64& seconds)
{
    const double value = lag.value * 0.01 * double(spanSeconds);
    if (!std::isfinite(value) || std::abs(value) > maximumLagSeconds)
        return false;
    seconds = qint64(std::trunc(value));
    return true;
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
    const ScheduleGraph& graph = network.graph;
    const QList<Task*>& order = network.order;
    for (Task* task : order) {
        basic::ErrorCode taskResult;
        scheduleTaskForward(taskResult, task, graph);
    }
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        basic::ErrorCode taskResult;
        scheduleTaskBackward(taskResult, *it, graph);
    }
    rollUpSummaryTasks(result, visibleOnly);
    result = basic::ErrorCode(1, QString());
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
    if (m_scheduleNetwork.matches(tops, root, visibleOnly, m_taskRelation.revision(), visible))
        return m_scheduleNetwork;
    m_scheduleNetwork.clear();
    buildScheduleGraph(root, m_scheduleNetwork.graph, visibleOnly, m_scheduleNetwork.invalidLinks);
    m_scheduleNetwork.order
        = graph::topologicalOrder(m_scheduleNetwork.graph, m_scheduleNetwork.orderStatus);
    m_scheduleNetwork.keep(tops, root, visibleOnly, m_taskRelation.revision(), visible);
    return m_scheduleNetwork;
}

void ActivityProject::collectScheduleEdges(Task* task, bool visibleOnly, QSet<Task*>& nodes,
    QList<ScheduleEdge>& edges, QList<TaskLinkData>& invalidLinks)
{
    nodes.insert(task);
    QSet<TaskLink*> linkSet;
    m_taskRelation.getSuccessorLinks(task, linkSet);
    // The first edge of a pair of tasks binds them, so the edges go in an order of their own and
    // not of the set: links in the order of their successors' identifiers, and a link made to a
    // task itself before one it takes over from a summary above it.
    QList<TaskLink*> links = linkSet.values();
    std::sort(links.begin(), links.end(), [](const TaskLink* left, const TaskLink* right) {
        return left->getData().successor->getID() < right->getData().successor->getID();
    });
    QList<ScheduleEdge> inherited;
    for (const TaskLink* link : qAsConst(links)) {
        Task* successor = link->getData().successor;
        if (isParentOf(task, successor) || isParentOf(successor, task)) {
            invalidLinks.append(link->getData());
            continue;
        }
        TaskSet targets;
        collectLeafTasks(successor, targets);
        QList<Task*> ordered = targets.values();
        std::sort(ordered.begin(), ordered.end(),
            [](const Task* left, const Task* right) { return left->getID() < right->getID(); });
        for (Task* target : qAsConst(ordered)) {
            if (isManual(task) && isManual(target))
                continue;
            if (visibleOnly && isVisible(target) <= 0) {
                nodes.insert(target);
                continue;
            }
            if (visibleOnly && isVisible(task) <= 0)
                continue;
            nodes.insert(target);
            QList<ScheduleEdge>& into = target == successor ? edges : inherited;
            if (isManual(target))
                into.append({target, task, link->getData()});
            else
                into.append({task, target, link->getData()});
        }
    }
    edges.append(inherited);
    const QList<Task*> children = task->getChildTasks();
    for (Task* child : children) {
        collectScheduleEdges(child, visibleOnly, nodes, edges, invalidLinks);
        TaskLinkData contained;
        contained.linkType = model::LagInfo::StartToStart;
        contained.predecessor = child;
        contained.successor = task;
        edges.append({child, task, contained});
    }
}

void ActivityProject::buildScheduleGraph(
    Task* task, ScheduleGraph& graph, bool visibleOnly, QList<TaskLinkData>& invalidLinks)
{
    QSet<Task*> nodes;
    QList<ScheduleEdge> edges;
    collectScheduleEdges(task, visibleOnly, nodes, edges, invalidLinks);
    for (Task* node : qAsConst(nodes))
        graph.addNode(node);
    graph.createLines();
    // One edge per pair of tasks: the first link that joins them binds them.
    for (const ScheduleEdge& edge : qAsConst(edges))
        graph.addEdge(edge.from, edge.to, edge.value);
}

void ActivityProject::scheduleTaskForward(
    basic::ErrorCode& result, Task* task, const ScheduleGraph& graph)
{
    Calendar* calendar = calendarOf(task);
    if (!calendar) {
        result = basic::ErrorCode(-1, tr("no calendar"));
        return;
    }
    if (isManual(task)) {
        result = basic::ErrorCode(2, QString());
        return;
    }
    if (!task->getChildTasks().isEmpty()) {
        QDateTime start;
        QDateTime finish;
        computeSummarySpan(task, start, finish);
        return;
    }
    QDateTime date;
    for (const auto* edge : graph.getColumn(task).getCells()) {
        basic::ErrorCode linkResult;
        const QDateTime allowed = getLinkedStart(linkResult, edge->row, task, edge->value.lag());
        if (linkResult.code == 1 && isLater(allowed, date))
            date = allowed;
    }
    // Without a link that binds it, the task keeps its own start.
    if (!date.isValid())
        date = task->getStart().isValid() ? task->getStart() : m_settings.getProjectStart();
    TaskRestrictions* restriction = m_restrictions.getRestrictionForTask(task, nullptr);
    basic::ErrorCode ignored;
    if (restriction && restriction->getStartTime().isValid())
        date = calendar->applyStartTime(ignored, date, restriction->getStartTime());
    if (restriction && restriction->getStartDay() > 0)
        date = calendar->applyStartDay(
            ignored, date, restriction->getStartDay(), restriction->getStartTime());
    date = calendar->getNextWorkingTime(ignored, date);
    // A task with work starts where the work can begin: the next span's start, not the end
    // of the span that a predecessor finished with.
    if (task->getDuration() > 0 && ignored.code == 1 && !beginsWork(*calendar, date))
        date = calendar->getNextWorkingTime(ignored, date.addMSecs(1));
    task->setStart(date);
    if (restriction && restriction->getFixedTime() >= 0)
        task->setFinish(date.addSecs(qint64(restriction->getFixedTime()) * 60));
    else
        task->setFinish(calendar->addWorkingMinutes(ignored, date, task->getDuration()));
}

void ActivityProject::scheduleTaskBackward(
    basic::ErrorCode& result, Task* task, const ScheduleGraph& graph)
{
    Calendar* calendar = calendarOf(task);
    if (!calendar) {
        result = basic::ErrorCode(-1, tr("no calendar"));
        return;
    }
    if (isManual(task)) {
        result = basic::ErrorCode(2, QString());
        return;
    }
    QDateTime finish = task->getFinish();
    TaskRestrictions* restriction = m_restrictions.getRestrictionForTask(task, nullptr);
    basic::ErrorCode ignored;
    const auto& row = graph.getRow(task).getCells();
    if (!row.isEmpty()) {
        for (const auto* edge : row) {
            Task* successor = edge->column;
            if (successor->isSummary() || isAutomatic(successor))
                continue;
            basic::ErrorCode linkResult;
            const QDateTime allowed
                = getLinkedFinish(linkResult, successor, task, edge->value.lag());
            if (linkResult.code == 1 && isLater(allowed, finish))
                finish = allowed;
        }
        if (!restriction || restriction->getFixedTime() < 0)
            finish = calendar->getPreviousWorkingTime(ignored, finish, task->getDuration());
    }
    if (finish == task->getFinish())
        return;
    task->setFinish(finish);
    if (restriction && restriction->getFixedTime() >= 0)
        task->setStart(finish.addSecs(-qint64(restriction->getFixedTime()) * 60));
    else
        task->setStart(calendar->subtractWorkingMinutes(ignored, finish, task->getDuration()));
}

QDateTime ActivityProject::getLinkedStart(
    basic::ErrorCode& result, Task* predecessor, Task* successor, const model::LagInfo& lag)
{
    result.reset();
    const bool fromFinish
        = lag.type == model::LagInfo::FinishToStart || lag.type == model::LagInfo::FinishToFinish;
    const bool fromStart
        = lag.type == model::LagInfo::StartToStart || lag.type == model::LagInfo::StartToFinish;
    if (!fromFinish && !fromStart) {
        result = basic::ErrorCode(-1, QString());
        return predecessor->getFinish();
    }
    qint64 offset = 0;
    if (lag.unit == model::LagInfo::UnitPercent) {
        const QDateTime start = predecessor->getStart();
        const QDateTime finish = predecessor->getFinish();
        if (start.isValid() && finish.isValid()
            && !percentSeconds(lag, start.secsTo(finish), offset)) {
            result = basic::ErrorCode(-1, QString());
            return QDateTime();
        }
    } else if (!lagSeconds(lag, offset)) {
        result = basic::ErrorCode(-1, QString());
        return QDateTime();
    }
    const QDateTime base = fromFinish ? predecessor->getFinish() : predecessor->getStart();
    if (!base.isValid()) {
        result = basic::ErrorCode(-1, QString());
        return QDateTime();
    }
    const QDateTime moved = base.addSecs(offset);
    if (lag.type == model::LagInfo::FinishToStart || lag.type == model::LagInfo::StartToStart) {
        result = basic::ErrorCode(1, QString());
        return moved;
    }
    Calendar* calendar = calendarOf(successor);
    if (!calendar) {
        result = basic::ErrorCode(-1, QString());
        return QDateTime();
    }
    basic::ErrorCode subtraction;
    const QDateTime start
        = calendar->subtractWorkingMinutes(subtraction, moved, successor->getDuration());
    if (subtraction.failed()) {
        result = basic::ErrorCode(-1, subtraction.text);
        return QDateTime();
    }
    result = basic::ErrorCode(1, QString());
    return start;
}

QDateTime ActivityProject::getLinkedFinish(
    basic::ErrorCode& result, Task* successor, Task* task, const model::LagInfo& lag)
{
    result.reset();
    const bool known
        = lag.type >= model::LagInfo::FinishToFinish && lag.type <= model::LagInfo::StartToStart;
    if (!known) {
        result = basic::ErrorCode(-1, QString());
        return successor->getStart();
    }
    Calendar* calendar = calendarOf(task);
    if (!calendar) {
        result = basic::ErrorCode(-1, QString());
        return QDateTime();
    }
    const bool fromStart
        = lag.type == model::LagInfo::FinishToStart || lag.type == model::LagInfo::StartToStart;
    qint64 offset = 0;
    if (lag.unit == model::LagInfo::UnitPercent) {
        basic::ErrorCode subtraction;
        const QDateTime earlier = calendar->subtractWorkingMinutes(
            subtraction, successor->getStart(), task->getDuration());
        if (subtraction.failed()) {
            if (!fromStart) {
                result = basic::ErrorCode(-1, subtraction.text);
                return QDateTime();
            }
        } else if (!percentSeconds(lag, earlier.secsTo(successor->getStart()), offset)) {
            result = basic::ErrorCode(-1, QString());
            return QDateTime();
        }
    } else if (!lagSeconds(lag, offset)) {
        result = basic::ErrorCode(-1, QString());
        return QDateTime();
    }
    const QDateTime base
        = lag.type == model::LagInfo::FinishToStart || lag.type == model::LagInfo::StartToStart
        ? successor->getStart()
        : successor->getFinish();
    if (!base.isValid()) {
        result = basic::ErrorCode(-1, QString());
        return QDateTime();
    }
    const QDateTime moved = base.addSecs(-offset);
    result = basic::ErrorCode(1, QString());
    if (lag.type == model::LagInfo::FinishToStart || lag.type == model::LagInfo::FinishToFinish)
        return moved;
    basic::ErrorCode ignored;
    return calendar->addWorkingMinutes(ignored, moved, task->getDuration());
}

void ActivityProject::rollUpSummaryTasks(basic::ErrorCode& result, bool visibleOnly)
{
    result.reset();
    startReset();
    if (!visibleOnly) {
        QDateTime start;
        QDateTime finish;
        computeSummarySpan(m_activitiesRoot, start, finish);
        m_activitiesRoot->setStart(start);
        m_activitiesRoot->setFinish(finish);
    } else {
        QList<Task*> pending = m_activitiesRoot->getChildTasks();
        while (!pending.isEmpty()) {
            Task* task = pending.takeFirst();
            if (isVisible(task) <= 0) {
                pending = task->getChildTasks() + pending;
                continue;
            }
            QDateTime start;
            QDateTime finish;
            computeSummarySpan(task, start, finish);
            if (isAutomatic(task)) {
                task->setStart(start);
                task->setFinish(finish);
            }
        }
    }
    finishReset();
    result = basic::ErrorCode(1, QString());
}

void ActivityProject::computeSummarySpan(Task* task, QDateTime& start, QDateTime& finish)
{
    const QList<Task*> children = task->getChildTasks();
    if (children.isEmpty()) {
        start = task->getStart();
        finish = task->getFinish();
        return;
    }
    start = QDateTime();
    finish = QDateTime();
    for (Task* child : children) {
        QDateTime childStart;
        QDateTime childFinish;
        computeSummarySpan(child, childStart, childFinish);
        if (childStart.isValid() && (!start.isValid() || childStart < start))
            start = childStart;
        if (childFinish.isValid() && (!finish.isValid() || finish < childFinish))
            finish = childFinish;
    }
    if (isAutomatic(task) || isModelRoot(task, nullptr)) {
        task->setStart(start);
        task->setFinish(finish);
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
    if (resources.toDouble() == 0.0) {
        result = basic::ErrorCode(-1, tr("Property 'Resource' is 0"));
        return 0;
    }
    const double work = quantity.toDouble() * 60.0 * rate.toDouble() / resources.toDouble();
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
    if (quantity.toDouble() == 0.0) {
        result = basic::ErrorCode(-1, tr("Property 'Quantity' is 0"));
        return;
    }
    const double rate = work.toDouble() / 60.0 * resources.toDouble() / quantity.toDouble();
    if (!std::isfinite(rate)) {
        result = basic::ErrorCode(-1, tr("The production rate of the task is out of range"));
        return;
    }
    setObjectPropertyValue(task->getID(), names.productionRate, model::DataTypeDouble, rate, true);
    result = basic::ErrorCode(1, QString());
}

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
