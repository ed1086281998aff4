/*
 * Keeps the links between the tasks of a project and converts them to and from editable text and
 * XML. A live link stands in four places at once: the array m_links, the tables m_outgoing and
 * m_incoming, and the link set of the base class; adding and removing have to change all of them
 * together and move m_revision on. Text is parsed in full before the old links are replaced. Links
 * read from XML whose tasks cannot be found wait in m_pending until resolvePendingLinks is called
 * once the tasks are loaded, and getTaskLinks merges both kinds for writing.
 */
#include "taskrelation.h"

#include "activityproject.h"
#include "task.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <model/domainmask.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace domainActivities {

namespace {

const QLatin1String linkTag("link");
const QLatin1String lagTag("lag");

// 1 to 4 for "ff", "fs", "sf", "ss" in any case; 0 for anything else.
int linkTypeOf(const QString& text)
{
    // The position in the list makes the number: "FS" is found at index 1 and gives 2, while an
    // unknown text gives -1 + 1 = 0. The result is stored directly as the type of a LagInfo, so
    // the order must not change.
    static const QStringList names {
        QStringLiteral("ff"), QStringLiteral("fs"), QStringLiteral("sf"), QStringLiteral("ss")};
    return names.indexOf(text.toLower()) + 1;
}

bool isParentOf(const Task* candidate, const Task* task)
{
    // Starts at the parent, so a task does not count as its own parent, and climbs to the top, so
    // a grandparent counts too.
    for (const Task* parent = task->getParentTask(); parent; parent = parent->getParentTask()) {
        if (parent == candidate)
            return true;
    }
    return false;
}

model::LagInfo plainFinishToStart()
{
    return model::LagInfo(model::LagInfo::FinishToStart, 0.0, model::LagInfo::UnitMinutes);
}

} // namespace

void TaskLinkData::setLag(const model::LagInfo& lag)
{
    // Only the lag part is replaced; the two tasks of the link stay as they are.
    linkType = lag.type;
    lagValue = lag.value;
    lagUnit = lag.unit;
    lagWorkingTime = lag.workingTime;
}

model::LagInfo TaskLinkData::lag() const
{
    model::LagInfo lag(linkType, lagValue, lagUnit);
    // The constructor used above takes no working-time flag, so it is carried over separately.
    // Without this line a lag read back would differ from the one stored, and addLink would see a
    // change where there is none.
    lag.workingTime = lagWorkingTime;
    return lag;
}

bool TaskLinkData::operator==(const TaskLinkData& other) const
{
    // Lag values are compared exactly, without a tolerance, and tasks by address.
    return linkType == other.linkType && lagValue == other.lagValue && lagUnit == other.lagUnit
        && lagWorkingTime == other.lagWorkingTime && successor == other.successor
        && predecessor == other.predecessor;
}

TaskLink::TaskLink(Task* predecessor, Task* successor, const model::LagInfo& lag)
    : model::IContainerObject(nullptr, false)
    , model::Element(basic::createId(), QStringLiteral("newLink"))
{
    m_data.setLag(lag);
    m_data.predecessor = predecessor;
    m_data.successor = successor;
}

TaskLink::~TaskLink() = default;

int TaskLink::getType() const
{
    return model::DomainActivities;
}

TaskRelation::TaskRelation(ActivityProject* project)
    : model::ObjectRelation(project)
    , m_activityProject(project)
{
}

TaskRelation::~TaskRelation()
{
    // The array holds each link once, whereas the two tables both point at it, so deleting through
    // the array frees every link exactly once.
    for (const LinkEntry& entry : m_links)
        delete entry.link;
}

void TaskRelation::getSuccessorLinks(Task* task, QSet<TaskLink*>& links) const
{
    // A task without links has no table, and value() then gives an empty one without adding an
    // entry to the store.
    for (TaskLink* link : m_outgoing.value(task))
        links.insert(link);
}

void TaskRelation::getPredecessorLinks(Task* task, QSet<TaskLink*>& links) const
{
    for (TaskLink* link : m_incoming.value(task))
        links.insert(link);
}

TaskLink* TaskRelation::findSuccessorLink(Task* task, Task* successor) const
{
    // Both lookups fall back to a default, so an unknown task or an unlinked pair gives a null
    // pointer.
    return m_outgoing.value(task).value(successor);
}

TaskLink* TaskRelation::findPredecessorLink(Task* task, Task* predecessor) const
{
    return m_incoming.value(task).value(predecessor);
}

void TaskRelation::addLink(Task* predecessor, Task* successor, const model::LagInfo& lag)
{
    if (!predecessor || !successor)
        return;
    // One ordered pair has at most one link. Adding the same pair with an equal lag returns before
    // the revision moves, so results that depend on the revision are not made stale for nothing. A
    // different lag is written into the existing object, whose address and slot stay the same.
    TaskLink* link = findSuccessorLink(predecessor, successor);
    if (link && link->getData().lag() == lag)
        return;
    ++m_revision;
    if (link) {
        link->setLag(lag);
    } else {
        link = new TaskLink(predecessor, successor, lag);
        m_outgoing[predecessor].insert(successor, link);
        m_incoming[successor].insert(predecessor, link);
        // The slot is taken before the push, when the size is still the index the new entry will
        // get. dropFromLinks relies on it to find the entry without a search.
        link->m_slot = int(m_links.size());
        m_links.push_back({predecessor, link});
    }
    // The clock restarts only when the stamp is renewed. Links added 300 and 900 ms after a
    // renewal share its user and time; one added after 1000 ms asks the system again.
    if (!m_stampClock.isValid() || m_stampClock.elapsed() >= 1000) {
        m_stampUser = basic::currentUserName();
        m_stampTime = QDateTime::currentDateTime();
        m_stampClock.start();
    }
    getLinks()->addLink(predecessor, link, m_stampUser, m_stampTime);
    getLinks()->addLink(link, successor, m_stampUser, m_stampTime);
}

void TaskRelation::addPredecessor(Task* task, Task* predecessor, const model::LagInfo& lag)
{
    addLink(predecessor, task, lag);
}

void TaskRelation::addSuccessor(Task* task, Task* successor, const model::LagInfo& lag)
{
    addLink(task, successor, lag);
}

void TaskRelation::removeLink(TaskLink* link, const QString& stamp)
{
    // The two tasks are copied out first because the link is deleted at the end, after every place
    // that points at it has been emptied. One time value serves both entries of the link set.
    Task* predecessor = link->getData().predecessor;
    Task* successor = link->getData().successor;
    const QDateTime now = QDateTime::currentDateTime();
    getLinks()->removeLink(predecessor, link, stamp, now);
    getLinks()->removeLink(link, successor, stamp, now);
    auto out = m_outgoing.find(predecessor);
    if (out != m_outgoing.end()) {
        out->remove(successor);
        // An emptied table is erased, so each key in m_outgoing and m_incoming stands for a task
        // that has at least one link. Readers of successorTables depend on that.
        if (out->isEmpty())
            m_outgoing.erase(out);
    }
    auto in = m_incoming.find(successor);
    if (in != m_incoming.end()) {
        in->remove(predecessor);
        if (in->isEmpty())
            m_incoming.erase(in);
    }
    dropFromLinks(link);
    ++m_revision;
    delete link;
}

void TaskRelation::dropFromLinks(TaskLink* link)
{
    // A link outside the array has slot -1, which turns into a huge unsigned number and fails the
    // range test.
    const size_t slot = size_t(link->m_slot);
    if (slot >= m_links.size() || m_links[slot].link != link)
        return;
    // The last entry fills the gap, so removal takes constant time but does not keep the order.
    // With five links and slot 1 removed, the entry from slot 4 moves to slot 1, its link is told
    // so, and four remain. Resetting the slot comes last because the removed link may itself be
    // the last entry, and would otherwise get its old slot back.
    m_links[slot] = m_links.back();
    m_links[slot].link->m_slot = int(slot);
    m_links.pop_back();
    link->m_slot = -1;
}

void TaskRelation::removePredecessors(Task* task)
{
    // A separate list is needed, since removeLink changes the very table these links come from.
    const QList<TaskLink*> links = m_incoming.value(task).values();
    for (TaskLink* link : links)
        removeLink(link, QStringLiteral("TaskRelation::removePredecessors"));
}

void TaskRelation::removeSuccessors(Task* task)
{
    const QList<TaskLink*> links = m_outgoing.value(task).values();
    for (TaskLink* link : links)
        removeLink(link, QStringLiteral("TaskRelation::removeSuccessors"));
}

void TaskRelation::removePredecessor(Task* task, Task* predecessor)
{
    if (!task || !predecessor)
        return;
    if (TaskLink* link = findPredecessorLink(task, predecessor))
        removeLink(link, QStringLiteral("TaskRelation::removePredecessor"));
}

void TaskRelation::removeSuccessor(Task* task, Task* successor)
{
    if (!task || !successor)
        return;
    if (TaskLink* link = findSuccessorLink(task, successor))
        removeLink(link, QStringLiteral("TaskRelation::removeSuccessor"));
}

void TaskRelation::removeLinksOfTasks(const QList<model::IObject*>& objects)
{
    // Sets are used throughout so that a task named twice, or a link between two of the given
    // tasks, is handled once. Objects that are not tasks are ignored.
    QSet<Task*> tasks;
    for (model::IObject* object : objects) {
        if (auto* task = dynamic_cast<Task*>(object))
            tasks.insert(task);
    }
    if (tasks.isEmpty())
        return;
    QSet<TaskLink*> dropped;
    for (Task* task : qAsConst(tasks)) {
        getSuccessorLinks(task, dropped);
        getPredecessorLinks(task, dropped);
    }
    // The tasks go into the list as well as their links, so the link set drops everything in a
    // single call instead of two calls per link.
    QList<model::IObject*> entries;
    for (Task* task : qAsConst(tasks))
        entries.append(task);
    for (TaskLink* link : qAsConst(dropped)) {
        entries.append(link);
        const TaskLinkData& data = link->getData();
        auto out = m_outgoing.find(data.predecessor);
        if (out != m_outgoing.end()) {
            out->remove(data.successor);
            if (out->isEmpty())
                m_outgoing.erase(out);
        }
        auto in = m_incoming.find(data.successor);
        if (in != m_incoming.end()) {
            in->remove(data.predecessor);
            if (in->isEmpty())
                m_incoming.erase(in);
        }
        dropFromLinks(link);
        ++m_revision;
    }
    // The links are still alive during this call, as the list refers to them; they are deleted
    // only afterwards.
    getLinks()->removeObjects(entries, basic::currentUserName(), QDateTime::currentDateTime());
    qDeleteAll(dropped);
}

void TaskRelation::removeTasks(const QList<Task*>& tasks)
{
    QList<model::IObject*> objects;
    for (Task* task : tasks)
        objects.append(task);
    removeLinksOfTasks(objects);
}

QString TaskRelation::linksText(Task* task, bool predecessors) const
{
    QList<QPair<QString, QString>> pieces;
    const QHash<Task*, TaskLink*> links
        = predecessors ? m_incoming.value(task) : m_outgoing.value(task);
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        pieces.append(
            qMakePair(it.key()->getOrdinalNumber(), it.value()->getData().lag().toString()));
    // Ordinal numbers are sorted as text, so "1.10" comes before "1.2". Sorting makes the result
    // independent of the order of the hash table.
    std::sort(pieces.begin(), pieces.end());
    QString text;
    // Each piece puts the lag before the number and ends in "; ", the last one too. The blank
    // piece this leaves after splitting names no task and is skipped by setFromText.
    for (const auto& piece : qAsConst(pieces))
        text += QStringLiteral("%1 %2; ").arg(piece.second, piece.first);
    return text;
}

QString TaskRelation::getPredecessorsText(Task* task) const
{
    return linksText(task, true);
}

QString TaskRelation::getSuccessorsText(Task* task) const
{
    return linksText(task, false);
}

Task* TaskRelation::parseLinkText(const QString& piece, model::LagInfo& lag) const
{
    const QString upper = piece.toUpper();
    static const QStringList types {
        QStringLiteral("FS"), QStringLiteral("FF"), QStringLiteral("SF"), QStringLiteral("SS")};
    // Runs parallel to the list of names above; the same index must mean the same type in both.
    static const QList<int> typeCodes {model::LagInfo::FinishToStart,
        model::LagInfo::FinishToFinish, model::LagInfo::StartToFinish,
        model::LagInfo::StartToStart};
    QString number;
    lag = plainFinishToStart();
    int typeIndex = -1;
    for (int i = 0; i < types.size(); ++i) {
        // The first type in the order of the list wins, wherever it stands in the piece.
        if (upper.contains(types.at(i))) {
            typeIndex = i;
            break;
        }
    }
    if (typeIndex >= 0) {
        // The type splits the piece. In "2.0 d SS 1.3" it is found at 6, so "2.0 D " becomes the
        // lag and "1.3" the number. A bare "1.3" has no type and keeps the plain finish-to-start
        // link without lag.
        const int at = upper.indexOf(types.at(typeIndex));
        number = upper.mid(at + types.at(typeIndex).size()).trimmed();
        lag = model::LagInfo(typeCodes.at(typeIndex), 0.0, model::LagInfo::UnitDays);
        lag.setFromText(upper.left(at));
    } else {
        number = upper.trimmed();
    }
    // Nothing followed the type letters, so they may belong to the number itself: for "abss" the
    // whole piece is looked up in its own case, with the plain link.
    if (number.isEmpty()) {
        number = piece.trimmed();
        lag = plainFinishToStart();
    }
    if (number.isEmpty())
        return nullptr;
    return m_activityProject->findTaskByOrdinalNumber(number, nullptr);
}

void TaskRelation::setFromText(
    basic::ErrorCode& result, Task* task, const QString& text, bool predecessors)
{
    // The result stays reset when there is no task. Otherwise it becomes 1 once the links are
    // replaced, or -1 when the text is refused.
    result.reset();
    if (!task)
        return;
    if (text.isEmpty()) {
        predecessors ? removePredecessors(task) : removeSuccessors(task);
        result = basic::ErrorCode(1, QString());
        return;
    }
    QList<QPair<Task*, model::LagInfo>> pairs;
    const QStringList pieces = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        model::LagInfo lag;
        Task* other = parseLinkText(piece, lag);
        // A piece that names no known task is passed over and does not refuse the rest.
        if (!other)
            continue;
        // A piece that reads as the text of the link it names keeps that link's lag: the text
        // rounds lags, and a text set back unchanged must not move a task.
        const TaskLink* existing
            = predecessors ? findPredecessorLink(task, other) : findSuccessorLink(task, other);
        if (existing && existing->getData().lag().toString() == lag.toString())
            lag = existing->getData().lag();
        // Checked while the old links are still in place, so a refused text leaves them all
        // untouched.
        if (isParentOf(other, task)) {
            result = basic::ErrorCode(-1,
                QCoreApplication::translate(
                    "TaskRelation", "Cannot link %1 and %2. %2 is parent of %1.")
                    .arg(task->getName(), other->getName()));
            return;
        }
        pairs.append(qMakePair(other, lag));
    }
    // The old links are deleted and made anew even if the text is unchanged, so TaskLink pointers
    // obtained earlier must not be used after this. If two pieces name the same task, the later
    // lag wins: "FS 1.2; SS 1.2" leaves one start-to-start link.
    predecessors ? removePredecessors(task) : removeSuccessors(task);
    for (const auto& pair : qAsConst(pairs)) {
        if (predecessors)
            addPredecessor(task, pair.first, pair.second);
        else
            addSuccessor(task, pair.first, pair.second);
    }
    result = basic::ErrorCode(1, QString());
}

void TaskRelation::setPredecessorsFromText(
    basic::ErrorCode& result, Task* task, const QString& text)
{
    setFromText(result, task, text, true);
}

void TaskRelation::setSuccessorsFromText(basic::ErrorCode& result, Task* task, const QString& text)
{
    setFromText(result, task, text, false);
}

void TaskRelation::addPendingLink(const PendingTaskLink& link)
{
    // Pending links do not count in m_revision until they are resolved, as the calculation cannot
    // use them yet.
    m_pending.append(link);
}

void TaskRelation::addUnresolvedLink(
    const QString& predecessorId, const QString& successorId, const model::LagInfo& lag)
{
    addPendingLink(PendingTaskLink {predecessorId, successorId, lag});
}

void TaskRelation::resolvePendingLinks()
{
    // Entries that still lack a task are collected in their old order and replace the list at the
    // end, so the method can be called again after more tasks have been loaded. An identifier that
    // belongs to something other than a task counts as not found.
    QList<PendingTaskLink> kept;
    for (const PendingTaskLink& link : qAsConst(m_pending)) {
        auto* predecessor
            = dynamic_cast<Task*>(m_activityProject->findObject(link.predecessorId, nullptr));
        auto* successor
            = dynamic_cast<Task*>(m_activityProject->findObject(link.successorId, nullptr));
        if (predecessor && successor)
            addSuccessor(predecessor, successor, link.lag);
        else
            kept.append(link);
    }
    m_pending = kept;
}

QList<TaskRelation::LinkRecord> TaskRelation::getTaskLinks() const
{
    QList<LinkRecord> records;
    for (const LinkEntry& entry : m_links) {
        const TaskLink* link = entry.link;
        records.append(LinkRecord {link->getData().predecessor->getID(),
            link->getData().successor->getID(), link->getData().lag()});
    }
    for (const PendingTaskLink& link : m_pending)
        records.append(LinkRecord {link.predecessorId, link.successorId, link.lag});
    // The array changes its order whenever a link is removed, so sorting is what keeps the written
    // file the same for the same links. The stable sort leaves pending links of one pair in the
    // order in which they were read.
    std::stable_sort(records.begin(), records.end(), [](const LinkRecord& a, const LinkRecord& b) {
        return qMakePair(a.predecessorId, a.successorId)
            < qMakePair(b.predecessorId, b.successorId);
    });
    return records;
}

void TaskRelation::clear()
{
    // The link set lets go of the links before they are deleted. The revision moves by one step
    // for the whole store, even an empty one.
    getLinks()->clear();
    for (const LinkEntry& entry : m_links)
        delete entry.link;
    m_links.clear();
    ++m_revision;
    m_outgoing.clear();
    m_incoming.clear();
    m_pending.clear();
}

void writeTaskLinks(QXmlStreamWriter& writer, const ActivityProject& project, int& status)
{
    status = 0;
    writer.writeStartElement(QStringLiteral("linkSection"));
    const QList<TaskRelation::LinkRecord> links = project.getTaskRelation().getTaskLinks();
    for (const TaskRelation::LinkRecord& link : links) {
        writer.writeStartElement(linkTag);
        // Attributes have to be written directly after the start tag, before the lag adds its own
        // content to the element.
        writer.writeAttribute(QStringLiteral("pre"), link.predecessorId);
        writer.writeAttribute(QStringLiteral("suc"), link.successorId);
        link.lag.writeXml(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readTaskLinks(
    QXmlStreamReader& reader, ActivityProject& project, const model::IdMapping& mapping)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != linkTag) {
            reader.skipCurrentElement();
            continue;
        }
        // Copied, because the attributes are still needed while the reader moves on to the
        // children.
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString predecessorId
            = model::mapId(mapping, attributes.value(QLatin1String("pre")).toString());
        const QString successorId
            = model::mapId(mapping, attributes.value(QLatin1String("suc")).toString());
        model::LagInfo lag;
        // With type="FS" and lag="480" the link gets type 2 and 480 minutes. Without a type
        // attribute the lag attribute is not looked at.
        if (attributes.hasAttribute(QLatin1String("type"))) {
            lag.type = linkTypeOf(attributes.value(QLatin1String("type")).toString());
            lag.value = basic::plainInteger(attributes.value(QLatin1String("lag")));
            lag.unit = model::LagInfo::UnitMinutes;
        }
        // Reads through to the end tag of the link even if no lag follows, so that the outer loop
        // continues with the next sibling. Children with other names are skipped.
        while (reader.readNextStartElement()) {
            if (reader.name() == lagTag)
                lag.readXml(reader);
            reader.skipCurrentElement();
        }
        auto* predecessor = dynamic_cast<Task*>(project.findObject(predecessorId, nullptr));
        auto* successor = dynamic_cast<Task*>(project.findObject(successorId, nullptr));
        // Pending links are stored under the mapped identifiers, so resolvePendingLinks needs no
        // map. A link with an empty identifier could not be resolved later and is dropped.
        if (predecessor && successor)
            project.getTaskRelation().addSuccessor(predecessor, successor, lag);
        else if (!predecessorId.isEmpty() && !successorId.isEmpty())
            project.getTaskRelation().addUnresolvedLink(predecessorId, successorId, lag);
    }
}

} // namespace domainActivities
