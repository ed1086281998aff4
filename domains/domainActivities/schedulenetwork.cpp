/*
 * Turns the tasks and edges of a schedule into flat arrays in which every task is known by its
 * position in dependency order. ScheduleNetwork::index groups the edges, orders the tasks and
 * fills the link, child and parent arrays, with TaskNumbers leading from a task to its number and
 * from there to its position. ScheduleLink converts each lag once while the arrays are built; what
 * depends on a calendar or a span is worked out later by its own methods. keep records stamps of
 * the trees the network stands for, matches compares them with the present state to tell whether
 * the arrays still hold, and clear makes them invalid.
 */
#include "schedulenetwork.h"

#include "calendar.h"

#include "task.h"
#include "taskprefetch.h"

#include <basic/errorcode.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace domainActivities {

namespace {

// The longest lag either way, in seconds: some 31 million years, well inside what a date can be
// moved by; a longer one ("1e300 d") is refused.
constexpr double maximumLagSeconds = 1e15;

// The positions of the tasks in the order of their addresses. The addresses differ, so a sort
// by the digits of their distance from the lowest, the lowest digit first, gives the one order
// in as many passes over the tasks as the span of the addresses has digits.
void sortByAddress(const std::vector<Task*>& tasks, std::vector<int>& byAddress)
{
    const size_t n = tasks.size();
    std::vector<int> from(n);
    std::vector<int> to(n);
    std::vector<quintptr> keys(n);
    quintptr lowest = std::numeric_limits<quintptr>::max();
    quintptr highest = 0;
    for (size_t k = 0; k < n; ++k) {
        keys[k] = quintptr(tasks[k]);
        lowest = std::min(lowest, keys[k]);
        highest = std::max(highest, keys[k]);
        from[k] = int(k);
    }
    constexpr int digitBits = 11;
    constexpr quintptr digitMask = (quintptr(1) << digitBits) - 1;
    // Without tasks the two extremes were never set, so their difference would mean nothing.
    const quintptr span = n == 0 ? 0 : highest - lowest;
    // One slot more than there are digit values: digits are counted one place higher, so that
    // after the running sum first[d] is the place where digit d begins.
    std::vector<int> first(size_t(digitMask) + 2);
    // A span of 5000 needs two passes (5000 >> 11 is 2, 5000 >> 22 is 0), a single task none. The
    // width is tested before the shift, because shifting by the full width or more is undefined.
    for (int shift = 0; shift < std::numeric_limits<quintptr>::digits && (span >> shift) != 0;
         shift += digitBits) {
        std::fill(first.begin(), first.end(), 0);
        for (int k : from)
            ++first[size_t(((keys[size_t(k)] - lowest) >> shift) & digitMask) + 1];
        for (size_t d = 1; d < first.size(); ++d)
            first[d] += first[d - 1];
        // Walks the positions in the order of the previous pass, so equal digits keep their order.
        // Without that, each pass would destroy the sorting by the lower digits.
        for (int k : from)
            to[size_t(first[size_t(((keys[size_t(k)] - lowest) >> shift) & digitMask)]++)] = k;
        // After the swap the latest result is in `from` again, whatever the number of passes.
        from.swap(to);
    }
    byAddress = std::move(from);
}

} // namespace

// Takes the top bits of the product: with 64 slots the shift is 58, which leaves 6 bits, 0 to 63.
// An empty table has the shift 64, which is undefined for this type, so callers must make sure
// first that there are slots; value returns early and insert grows the table.
size_t TaskNumbers::slotOf(const Task* task) const
{
    // Fibonacci hashing of the address: tasks allocated one after another spread over the array.
    return size_t((quint64(quintptr(task)) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

int TaskNumbers::value(const Task* task, int missing) const
{
    if (m_entries.empty())
        return missing;
    // Works as a mask because the capacity is a power of two: it starts at 64 and is only doubled.
    const size_t mask = m_entries.size() - 1;
    // Collisions move on to the next slot and wrap around at the end. The search ends because at
    // least half of the slots are free.
    for (size_t slot = slotOf(task);; slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[slot];
        if (entry.task == task)
            return entry.number;
        // A free slot proves the task absent: insert would have used it, and nothing here removes
        // single entries. Null marks a free slot, so a null task cannot be a key.
        if (!entry.task)
            return missing;
    }
}

// Grows to a table at most half full, whose inserts do not grow it: one level.
// NOLINTNEXTLINE(misc-no-recursion)
int TaskNumbers::insert(const Task* task, int number)
{
    // At most half full, so that the runs stay short.
    if (size_t(m_size + 1) * 2 > m_entries.size())
        grow(std::max<size_t>(64, m_entries.size() * 2));
    const size_t mask = m_entries.size() - 1;
    for (size_t slot = slotOf(task);; slot = (slot + 1) & mask) {
        Entry& entry = m_entries[slot];
        // A task already present keeps its first number. The caller learns from the answer which
        // number holds.
        if (entry.task == task)
            return entry.number;
        if (!entry.task) {
            entry = {task, number};
            ++m_size;
            return number;
        }
    }
}

void TaskNumbers::reserve(int count)
{
    // For 100 tasks the capacity goes 64, 128, 256, the first that stays at most half full. A
    // table that is already larger is never shrunk.
    size_t capacity = 64;
    while (capacity < size_t(count) * 2)
        capacity *= 2;
    if (capacity > m_entries.size())
        grow(capacity);
}

void TaskNumbers::grow(size_t capacity)
{
    std::vector<Entry> entries(capacity);
    // After the swap the member is the new, empty table and the local vector holds the old entries
    // to be inserted again.
    entries.swap(m_entries);
    m_shift = 64;
    // One step per halving: 256 slots give the shift 56, so slotOf yields 8 bits. It must be set
    // before the entries go back in, because their slots depend on it.
    for (size_t c = capacity; c > 1; c /= 2)
        --m_shift;
    // insert counts every entry anew.
    m_size = 0;
    for (const Entry& entry : entries) {
        if (entry.task)
            insert(entry.task, entry.number);
    }
}

void TaskNumbers::clear()
{
    m_entries.clear();
    m_size = 0;
    m_shift = 64;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ScheduleNetwork::stampTree(const Task* task, bool visibleOnly, const Visibility& visible,
    const std::vector<TaskStamp>& rootStamps, std::vector<TaskStamp>& stamps)
{
    // The root's tree was stamped as the network was built: its stamps are taken over.
    if (!rootStamps.empty() && rootStamps.front().task == task) {
        stamps.insert(stamps.end(), rootStamps.cbegin(), rootStamps.cend());
        return;
    }
    // The task is stamped before its child tasks, the order in which sameTree reads the stamps
    // back. Visibility is asked only when it matters; otherwise the flag is false on both sides.
    stamps.push_back({task, task->changeStamp(), visibleOnly && visible(task)});
    // The first loop only asks for the child tasks to be loaded ahead; the second does the work.
    const int count = task->childCount();
    for (int i = 0; i < count; ++i) {
        if (const Task* child = task->childTaskAt(i))
            prefetchTask(child);
    }
    for (int i = 0; i < count; ++i) {
        if (const Task* child = task->childTaskAt(i))
            stampTree(child, visibleOnly, visible, rootStamps, stamps);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
bool ScheduleNetwork::sameTree(const Task* task, bool visibleOnly, const Visibility& visible,
    const std::vector<TaskStamp>& stamps, size_t& next)
{
    if (next >= stamps.size())
        return false;
    // The cursor is shared by the whole walk and moves on by one stamp per task. The stamped
    // pointer is compared but never followed, so it may belong to a task that is gone.
    const TaskStamp& stamp = stamps[next++];
    if (stamp.task != task || stamp.change != task->changeStamp()
        || stamp.visible != (visibleOnly && visible(task)))
        return false;
    // The task's children list is the one stamped: its child tasks follow in child order.
    for (int i = 0, count = task->childCount(); i < count; ++i) {
        if (const Task* child = task->childTaskAt(i)) {
            if (!sameTree(child, visibleOnly, visible, stamps, next))
                return false;
        }
    }
    return true;
}

bool ScheduleNetwork::matches(const QList<Task*>& tops, Task* root, bool visibleOnly,
    quint64 linkRevision, quint64 treeRevision, const Visibility& visible) const
{
    // The cheap comparisons come first; a difference in any of them spares the walk over the
    // trees.
    if (!m_valid || root != m_root || visibleOnly != m_visibleOnly
        || linkRevision != m_linkRevision || tops != m_tops)
        return false;
    // An unchanged tree revision settles the matter only when visibility plays no part. With
    // visibleOnly each task has to be asked again.
    if (!visibleOnly && treeRevision == m_treeRevision)
        return true;
    size_t next = 0;
    for (const Task* top : tops) {
        if (!sameTree(top, visibleOnly, visible, m_stamps, next))
            return false;
    }
    // Stamps left over mean that the trees now hold fewer tasks than were stamped, which sameTree
    // alone does not notice.
    return next == m_stamps.size();
}

void ScheduleNetwork::keep(const QList<Task*>& tops, Task* root, bool visibleOnly,
    quint64 linkRevision, quint64 treeRevision, const Visibility& visible,
    const std::vector<TaskStamp>& rootStamps)
{
    m_tops = tops;
    m_treeRevision = treeRevision;
    m_stamps.clear();
    // Same order of the top tasks as in matches, so one cursor can run through all trees.
    for (const Task* top : tops)
        stampTree(top, visibleOnly, visible, rootStamps, m_stamps);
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
    // A percentage has no length of its own: the value is kept and percentOf applies it once the
    // span is known.
    if (lag.unit == model::LagInfo::UnitPercent) {
        link.percent = true;
        link.valid = true;
        return link;
    }
    basic::ErrorCode conversion;
    const double minutes = lag.valueInUnit(conversion, model::LagInfo::UnitMinutes);
    // The limit also keeps the conversion to a whole number below within range. A lag that fails
    // it gives an invalid link with 0 seconds.
    link.valid = !conversion.failed() && std::isfinite(minutes)
        && std::abs(minutes) * 60.0 <= maximumLagSeconds;
    // Cuts towards zero to whole minutes: 90.7 minutes become 5400 seconds, and half a minute
    // either way becomes 0.
    link.seconds = link.valid ? qint64(std::trunc(minutes)) * 60 : 0;
    // A lag of no whole minute moves nothing, in working time as in elapsed time.
    if (link.valid && lag.workingTime && link.seconds != 0) {
        // How much working time a day holds depends on a calendar, so the seconds are dropped and
        // the unit is kept for workingMinutesOn.
        link.workingTime = true;
        link.unit = lag.unit;
        link.seconds = 0;
    }
    return link;
}

bool ScheduleLink::workingMinutesOn(const Calendar* calendar, int& minutes) const
{
    if (!calendar)
        return false;
    // The length of a working day in minutes. With 8 hours it is 480, so a lag of 2 weeks comes to
    // 2 * 5 * 480 = 4800 minutes; a week counts five days whatever the calendar.
    const double day = calendar->getHoursPerDay() * 60.0;
    double perUnit = 0.0;
    switch (unit) {
    case model::LagInfo::UnitMinutes:
        perUnit = 1.0;
        break;
    case model::LagInfo::UnitHours:
        perUnit = 60.0;
        break;
    case model::LagInfo::UnitDays:
        perUnit = day;
        break;
    case model::LagInfo::UnitWeeks:
        perUnit = 5.0 * day;
        break;
    case model::LagInfo::UnitMonths:
        perUnit = calendar->getDaysPerMonth() * day;
        break;
    default:
        return false;
    }
    const double working = value * perUnit;
    // A calendar with no hours per day is refused instead of letting the lag shrink to nothing.
    // The range must be checked before the cast, which is undefined for a value an int cannot
    // hold. On refusal `minutes` stays unchanged.
    if (!std::isfinite(working) || perUnit <= 0.0
        || std::abs(working) > double(std::numeric_limits<int>::max()))
        return false;
    minutes = int(std::trunc(working));
    return true;
}

bool ScheduleLink::percentOf(qint64 spanSeconds, qint64& result) const
{
    // 50 percent of a span of 28800 seconds gives 14400; fractions of a second are cut towards
    // zero.
    const double span = value * 0.01 * double(spanSeconds);
    if (!std::isfinite(span) || std::abs(span) > maximumLagSeconds)
        return false;
    result = qint64(std::trunc(span));
    return true;
}

int ScheduleNetwork::positionOf(const Task* task) const
{
    // Goes from the task to its number and from there to its position. The answer is -1 both for
    // an unknown task and for one that a cycle kept out of the order.
    const int number = m_numbers.value(task, -1);
    return number >= 0 && size_t(number) < m_positionOfNumber.size()
        ? m_positionOfNumber[size_t(number)]
        : -1;
}

void ScheduleNetwork::index(
    const std::vector<Task*>& nodes, TaskNumbers&& numbers, const std::vector<Edge>& edges)
{
    // The edges name tasks by their index in `nodes`, and `numbers` must give the same index for
    // each task, since positions are later looked up through it.
    ++m_builds;
    const int n = int(nodes.size());
    // The edges grouped by the tasks they leave, in the order found; of a pair of tasks the
    // first edge binds them.
    std::vector<int> fromStart(static_cast<size_t>(n) + 1, 0);
    for (const Edge& edge : edges)
        ++fromStart[size_t(edge.from) + 1];
    for (int k = 0; k < n; ++k)
        fromStart[size_t(k) + 1] += fromStart[size_t(k)];
    std::vector<int> byFrom(edges.size());
    {
        // A running copy of the group starts, so that fromStart itself still marks the groups
        // afterwards. The groupings below work the same way.
        std::vector<int> next(fromStart.cbegin(), fromStart.cend() - 1);
        for (size_t e = 0; e < edges.size(); ++e)
            byFrom[size_t(next[size_t(edges[e].from)]++)] = int(e);
    }
    std::vector<int> bound;
    bound.reserve(edges.size());
    // Holds for each target the last task found to have an edge to it, so it needs no reset
    // between tasks. With the edges 0-2, 0-1, 0-2, the third finds 0 already noted for target 2
    // and is dropped.
    std::vector<int> seen(static_cast<size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
        for (int f = fromStart[size_t(k)]; f < fromStart[size_t(k) + 1]; ++f) {
            const int e = byFrom[size_t(f)];
            int& last = seen[size_t(edges[size_t(e)].to)];
            if (last == k)
                continue;
            last = k;
            bound.push_back(e);
        }
    }
    // The edges leaving and reaching each task, by number.
    std::vector<int> outStart(size_t(n) + 1, 0);
    std::vector<int> inStart(size_t(n) + 1, 0);
    for (int e : bound) {
        ++outStart[size_t(edges[size_t(e)].from) + 1];
        ++inStart[size_t(edges[size_t(e)].to) + 1];
    }
    for (int k = 0; k < n; ++k) {
        outStart[size_t(k) + 1] += outStart[size_t(k)];
        inStart[size_t(k) + 1] += inStart[size_t(k)];
    }
    std::vector<int> outEdges(bound.size());
    std::vector<int> inEdges(bound.size());
    {
        std::vector<int> outNext(outStart.cbegin(), outStart.cend() - 1);
        std::vector<int> inNext(inStart.cbegin(), inStart.cend() - 1);
        for (int e : bound) {
            outEdges[size_t(outNext[size_t(edges[size_t(e)].from)]++)] = e;
            inEdges[size_t(inNext[size_t(edges[size_t(e)].to)]++)] = e;
        }
    }
    // The child tasks of each task, in child order.
    std::vector<int> childStart(static_cast<size_t>(n) + 1, 0);
    // An edge without a link runs from a child task to its parent. All edges are counted here, not
    // just the bound ones: a child whose edge came second to a link between the same two tasks is
    // still a child.
    for (const Edge& edge : edges) {
        if (!edge.link)
            ++childStart[size_t(edge.to) + 1];
    }
    for (int k = 0; k < n; ++k)
        childStart[size_t(k) + 1] += childStart[size_t(k)];
    std::vector<int> childOf(static_cast<size_t>(childStart[size_t(n)]));
    {
        std::vector<int> next(childStart.cbegin(), childStart.cend() - 1);
        for (const Edge& edge : edges) {
            if (!edge.link)
                childOf[size_t(next[size_t(edge.to)]++)] = edge.from;
        }
    }
    // The order, level by level from the tasks that no edge reaches.
    std::vector<int> order;
    order.reserve(size_t(n));
    std::vector<int> degree(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Counted over the bound edges, the same ones that are taken off below. Counting a dropped
        // duplicate would keep its target from ever reaching zero.
        degree[size_t(k)] = inStart[size_t(k) + 1] - inStart[size_t(k)];
        if (degree[size_t(k)] == 0)
            order.push_back(k);
    }
    // The list is its own queue: tasks are appended while it is read, hence the index instead of
    // an iterator.
    for (size_t k = 0; k < order.size(); ++k) {
        const int task = order[k];
        for (int e = outStart[size_t(task)]; e < outStart[size_t(task) + 1]; ++e) {
            const int to = edges[size_t(outEdges[size_t(e)])].to;
            if (--degree[size_t(to)] == 0)
                order.push_back(to);
        }
    }
    // Tasks on a cycle, and those behind it, never reach zero and stay out of the order, which
    // then comes out shorter than n. An empty network counts as ordered.
    orderStatus = int(order.size()) < n ? -1 : 1;
    m_numbers = std::move(numbers);
    std::vector<int>& position = m_positionOfNumber;
    // Tasks left out of the order keep -1 here.
    position.assign(static_cast<size_t>(n), -1);
    tasks.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        position[size_t(order[k])] = int(k);
        tasks[k] = nodes[size_t(order[k])];
    }
    // Each of these lists gets one more entry than there are tasks: the links reaching task k are
    // inLinks from inFirst[k] up to, but not including, inFirst[k + 1].
    inFirst.assign(1, 0);
    outFirst.assign(1, 0);
    childFirst.assign(1, 0);
    inLinks.clear();
    outLinks.clear();
    children.clear();
    inLinks.reserve(bound.size());
    outLinks.reserve(bound.size());
    // Each bound edge's lag read once, for both of its ends.
    std::vector<ScheduleLink> lags(edges.size());
    // The task is left open as -1 because each end of the edge names the other one; linkTo fills
    // it in on a copy.
    for (int e : bound)
        lags[size_t(e)] = ScheduleLink::of(-1, edges[size_t(e)].lag);
    const auto linkTo = [&lags](int e, int task) {
        ScheduleLink link = lags[size_t(e)];
        link.task = task;
        return link;
    };
    for (const int number : order) {
        for (int e = inStart[size_t(number)]; e < inStart[size_t(number) + 1]; ++e) {
            const int edge = inEdges[size_t(e)];
            // A task enters the order after all its predecessors, so this position is valid and
            // lower than the task's own.
            inLinks.push_back(linkTo(edge, position[size_t(edges[size_t(edge)].from)]));
        }
        for (int e = outStart[size_t(number)]; e < outStart[size_t(number) + 1]; ++e) {
            const int edge = outEdges[size_t(e)];
            // A successor held back by a cycle has no position, so the link then carries the task
            // -1.
            outLinks.push_back(linkTo(edge, position[size_t(edges[size_t(edge)].to)]));
        }
        for (int c = childStart[size_t(number)]; c < childStart[size_t(number) + 1]; ++c)
            children.push_back(position[size_t(childOf[size_t(c)])]);
        inFirst.push_back(int(inLinks.size()));
        outFirst.push_back(int(outLinks.size()));
        childFirst.push_back(int(children.size()));
    }
    // The reverse of the child lists; -1 remains for a task that is no child of an ordered task.
    parents.assign(tasks.size(), -1);
    for (size_t k = 0; k < tasks.size(); ++k) {
        for (int c = childFirst[k]; c < childFirst[k + 1]; ++c) {
            if (children[size_t(c)] >= 0)
                parents[size_t(children[size_t(c)])] = int(k);
        }
    }
    // Has to come last, as it sorts the final positions by the tasks that stand there.
    sortByAddress(tasks, byAddress);
}

void ScheduleNetwork::clear()
{
    tasks.clear();
    inFirst.clear();
    inLinks.clear();
    outFirst.clear();
    outLinks.clear();
    childFirst.clear();
    children.clear();
    parents.clear();
    byAddress.clear();
    m_numbers.clear();
    m_positionOfNumber.clear();
    // Differs from both results of index, 1 and -1.
    orderStatus = 0;
    invalidLinks.clear();
    m_stamps.clear();
    m_root = nullptr;
    // Enough to make matches refuse, whatever the remembered top tasks and revisions still say.
    m_valid = false;
}

} // namespace domainActivities
