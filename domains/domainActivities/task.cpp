/*
 * Holds the dates, durations and mode of one schedule activity, fills them from XML or a variant
 * map, and works out outline numbers and dates rolled up over the task tree. Two process-wide
 * counters tie the parts together: structural changes raise the tree count, date changes the
 * schedule count, and the task keeps the number it raised as its stamp. A cached result is checked
 * by comparing such numbers. Access by kind goes through tables of member pointers, with the
 * planned dates handled apart because they have another type.
 */
#include "task.h"

#include <model/domainmask.h>

#include <basic/filenumbers.h>

#include <QXmlStreamReader>

#include <atomic>
#include <typeinfo>

namespace domainActivities {

namespace {

const QString KeyElementType = QStringLiteral("ElementType");
const QString KeyWbs = QStringLiteral("WBS");
const QString KeyDuration = QStringLiteral("Duration");
const QString KeyStart = QStringLiteral("Start");
const QString KeyFinish = QStringLiteral("Finish");

QDateTime readDateTime(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    // Absent attributes give an empty text, which parses to an invalid date-time, the form in
    // which an unset date is held.
    return QDateTime::fromString(attributes.value(name).toString(), Qt::ISODate);
}

int readNumber(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    return basic::plainInteger(attributes.value(name));
}

// Tasks are built by readers on worker threads as well.
std::atomic<quint64> taskTreeRevision {0};
std::atomic<quint64> taskScheduleRevision {0};

} // namespace

Task::Task(model::IContainer* parent)
    : model::IContainerObject(parent, true)
{
    stampChange();
}

Task::Task(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
    stampChange();
}

// A task at the address of one gone is another task.
Task::~Task()
{
    raiseTreeRevision();
}

quint64 Task::treeRevision()
{
    return taskTreeRevision.load(std::memory_order_relaxed);
}

quint64 Task::raiseTreeRevision()
{
    // fetch_add answers the count before the addition, so adding 1 gives the number this call
    // raised it to: from 7 the caller gets 8. Two threads never get the same number. The relaxed
    // order makes only the number itself atomic; it does not publish other fields of the task to
    // another thread.
    return taskTreeRevision.fetch_add(1, std::memory_order_relaxed) + 1;
}

quint64 Task::scheduleRevision()
{
    return taskScheduleRevision.load(std::memory_order_relaxed);
}

void Task::stampScheduleChange()
{
    // A calculation that ended at count 20 finds this task changed when its stamp is 21 or more.
    m_scheduleStamp = taskScheduleRevision.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Task::childrenChanged()
{
    stampChange();
}

void Task::identifierChanged()
{
    stampChange();
}

void Task::setMode(int mode)
{
    // Setting the same mode again must not raise the tree count, or results cached for every task
    // tree would be dropped for nothing.
    if (mode == m_mode)
        return;
    m_mode = mode;
    stampChange();
}

int Task::getType() const
{
    return model::DomainActivities;
}

bool Task::acceptsChildType(const QString& type) const
{
    return type.trimmed().isEmpty();
}

QVariantMap Task::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = model::Element::toVariantMap();
    map.insert(KeyElementType, QStringLiteral("task"));
    map.insert(KeyWbs, m_wbs);
    map.insert(KeyDuration, m_duration);
    if (getStart().isValid())
        map.insert(KeyStart, getStart());
    if (getFinish().isValid())
        map.insert(KeyFinish, getFinish());
    // Removing at the end lets the exclusion reach the keys of the base element too, since the
    // base map is built without the list.
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

bool Task::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    if (map.contains(KeyWbs)) {
        m_wbs = map.value(KeyWbs).toString();
        found = true;
    }
    if (map.contains(KeyDuration)) {
        m_duration = basic::plainInteger(map.value(KeyDuration));
        found = true;
    }
    if (map.contains(KeyStart)) {
        // The field is written directly, not through setStart, so that the whole map costs one
        // stamp. A key whose value is no date-time hands over an invalid one, while a missing key
        // leaves the date alone.
        m_start = map.value(KeyStart).toDateTime();
        found = true;
    }
    if (map.contains(KeyFinish)) {
        m_finish = map.value(KeyFinish).toDateTime();
        found = true;
    }
    stampScheduleChange();
    return found;
}

QDateTime Task::*Task::startField(int kind)
{
    // Planned has no entry because m_start is a DeferredDateTime, which a pointer to a QDateTime
    // member cannot address. Callers therefore handle Planned before they ask here.
    static QDateTime Task::*const fields[]
        = {nullptr, &Task::m_actualStart, &Task::m_baselineStart};
    return kind >= Planned && kind <= Baseline ? fields[kind] : nullptr;
}

QDateTime Task::*Task::finishField(int kind)
{
    static QDateTime Task::*const fields[]
        = {nullptr, &Task::m_actualFinish, &Task::m_baselineFinish};
    return kind >= Planned && kind <= Baseline ? fields[kind] : nullptr;
}

int Task::*Task::durationField(int kind)
{
    static int Task::*const fields[]
        = {&Task::m_duration, &Task::m_actualDuration, &Task::m_baselineDuration};
    // The range test must come before the indexing, as kind is a plain int. All three durations
    // are int members, so Planned needs no special path here.
    return kind >= Planned && kind <= Baseline ? fields[kind] : nullptr;
}

QDateTime Task::getStart(int kind) const
{
    if (kind == Planned)
        return getStart();
    QDateTime Task::*field = startField(kind);
    return field ? this->*field : QDateTime();
}

QDateTime Task::getFinish(int kind) const
{
    if (kind == Planned)
        return getFinish();
    QDateTime Task::*field = finishField(kind);
    return field ? this->*field : QDateTime();
}

int Task::getDuration(int kind) const
{
    int Task::*field = durationField(kind);
    return field ? this->*field : 0;
}

void Task::setStart(QDateTime start, int kind)
{
    if (kind == Planned)
        setStart(start);
    else if (QDateTime Task::*field = startField(kind))
        this->*field = start;
    // Raised for every kind, even one that wrote nothing. For Planned the one-argument setter has
    // stamped already, so the count rises by two and the later number stays.
    stampScheduleChange();
}

void Task::setFinish(QDateTime finish, int kind)
{
    if (kind == Planned)
        setFinish(finish);
    else if (QDateTime Task::*field = finishField(kind))
        this->*field = finish;
    stampScheduleChange();
}

void Task::setDuration(int minutes, int kind)
{
    if (int Task::*field = durationField(kind))
        this->*field = minutes;
    stampScheduleChange();
}

QList<Task*> Task::getChildTasks() const
{
    QList<Task*> tasks;
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        if (Task* task = childTaskAt(i))
            tasks.append(task);
    }
    return tasks;
}

Task* Task::childTaskAt(int index) const
{
    // A child of the type Task itself is taken without a cast that searches the classes.
    model::IContainerObject* node = childAt(index);
    // typeid compares the exact class, so an object of a class derived from Task goes on to the
    // dynamic_cast, which also turns a null node into null.
    if (node && typeid(*node) == typeid(Task))
        return static_cast<Task*>(static_cast<model::Element*>(node->getObject()));
    return dynamic_cast<Task*>(node);
}

Task* Task::getParentTask() const
{
    return dynamic_cast<Task*>(getParent());
}

// NOLINTNEXTLINE(misc-no-recursion): climbs the task tree of the schedule model one level a call
QString Task::getOrdinalNumber() const
{
    const Task* parent = getParentTask();
    if (!parent)
        return QString();
    // A task without a parent task has no number, so its children start the numbering: its second
    // child is "2", and the third child of that one "2.3".
    const QString number = QString::number(parent->indexOf(this) + 1);
    const QString parentNumber = parent->getOrdinalNumber();
    return parentNumber.isEmpty() ? number : QStringLiteral("%1.%2").arg(parentNumber, number);
}

void Task::readXmlAttributes(const QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    m_wbs = attributes.value(QLatin1String("wbs")).toString();
    m_duration = readNumber(attributes, QLatin1String("d"));
    const QStringRef unit = attributes.value(QLatin1String("dUnit"));
    if (!unit.isEmpty())
        m_durationUnit = basic::plainInteger(unit);
    m_start = readDateTime(attributes, QLatin1String("start"));
    m_finish = readDateTime(attributes, QLatin1String("finish"));
    m_actualStart = readDateTime(attributes, QLatin1String("aStart"));
    m_actualFinish = readDateTime(attributes, QLatin1String("aFinish"));
    m_baselineStart = readDateTime(attributes, QLatin1String("bStart"));
    m_baselineFinish = readDateTime(attributes, QLatin1String("bFinish"));
    m_actualDuration = readNumber(attributes, QLatin1String("aD"));
    m_baselineDuration = readNumber(attributes, QLatin1String("bD"));
    // An absent mode reads as 0 and so replaces the initial ModeManual with ModeUndefined. setMode
    // raises the tree count only if the mode differs; the dates above are covered by the single
    // schedule stamp below.
    setMode(readNumber(attributes, QLatin1String("mode")));
    stampScheduleChange();
}

bool Task::isEarlier(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid())
        return b.isValid();
    // Two unset dates are not earlier than each other, nor are two equal ones, which keeps the
    // order strict as sorting requires.
    return b.isValid() && a < b;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
QDateTime Task::getRolledUpStart(int kind, int maxDepth, int depth) const
{
    // With maxDepth 1 and a first call at depth 1, the children are asked at depth 2 and answer
    // their own dates, whatever lies below them. A summary task within the limit ignores its own
    // date.
    if ((maxDepth > 0 && depth > maxDepth) || childCount() == 0)
        return getStart(kind);
    const QDateTime sentinel = QDateTime::fromString(QStringLiteral("2200-12-31T00:00:00"), Qt::ISODate);
    QDateTime earliest = sentinel;
    const QList<Task*> children = getChildTasks();
    for (const Task* child : children) {
        const QDateTime start = child->getRolledUpStart(kind, maxDepth, depth + 1);
        if (start.isValid() && start < earliest)
            earliest = start;
    }
    // If the sentinel is still in place, no child had a usable start and the result is unset. A
    // start on or after the sentinel counts as none.
    return earliest < sentinel ? earliest : QDateTime();
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
QDateTime Task::getRolledUpFinish(int kind, int maxDepth, int depth) const
{
    if ((maxDepth > 0 && depth > maxDepth) || childCount() == 0)
        return getFinish(kind);
    // The mirror of the start: the search begins at a date below the expected ones, and a finish
    // at or before it counts as unset.
    const QDateTime sentinel = QDateTime::fromString(QStringLiteral("1900-01-01T00:00:00"), Qt::ISODate);
    QDateTime latest = sentinel;
    const QList<Task*> children = getChildTasks();
    for (const Task* child : children) {
        const QDateTime finish = child->getRolledUpFinish(kind, maxDepth, depth + 1);
        if (finish.isValid() && latest < finish)
            latest = finish;
    }
    return sentinel < latest ? latest : QDateTime();
}

} // namespace domainActivities
