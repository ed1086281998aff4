/*
 * Keeps directed links between objects in two views that must agree: sets of neighbours in both
 * directions, which answer the link queries, and records per source and user that tell who holds
 * which targets, with creation and change stamps. Edits update both views inside a nestable
 * transaction, and the end of the outermost one emits a single signal. Links whose objects are not
 * known yet wait as pairs of identifiers until resolveLinks() makes them real. The records are
 * owned here but the objects are borrowed, so removeObjects() has to run before an object is
 * deleted.
 */
#include "objectlinks.h"

#include "element.h"

#include <algorithm>

namespace model {

namespace {

bool idLess(const IObject* a, const IObject* b)
{
    if (a->getID() != b->getID())
        return a->getID() < b->getID();
    return a->getName() < b->getName();
}

void stamp(LinkStamp* record, const QString& user, const QDateTime& time)
{
    record->setUpdated(time);
    record->setUpdatedBy(user);
}

// Takes the objects out of the record's targets, walking the smaller of the two sets; answers
// whether any was there.
bool removeTargets(LinkStamp* record, const QSet<IObject*>& objects)
{
    // The removals stand left of the ||, so an earlier hit never keeps a later one from running.
    bool removed = false;
    const QSet<IObject*> targets = record->getTargets();
    if (targets.size() <= objects.size()) {
        for (IObject* target : targets) {
            if (objects.contains(target))
                removed = record->removeTarget(target) || removed;
        }
    } else {
        for (IObject* object : objects)
            removed = record->removeTarget(object) || removed;
    }
    return removed;
}

} // namespace

LinkStamp::LinkStamp(IObject* source, const QString& createdBy, const QDateTime& created)
    : m_createdBy(createdBy)
    , m_created(created)
    , m_source(source)
{
}

void LinkStamp::addTarget(IObject* target)
{
    m_targets.insert(target);
}

bool LinkStamp::removeTarget(IObject* target)
{
    return m_targets.remove(target);
}

bool LinkStamp::clearTargets()
{
    const bool held = !m_targets.isEmpty();
    m_targets.clear();
    return held;
}

QSet<QString> LinkStamp::getTargetIds() const
{
    QSet<QString> ids;
    for (const IObject* target : m_targets)
        ids.insert(target->getID());
    return ids;
}

QStringList LinkStamp::getSortedTargetIds() const
{
    QStringList ids;
    ids.reserve(m_targets.size());
    for (const IObject* target : m_targets)
        ids.append(target->getID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The records one source has, by user. The table stays when its last record is taken, and the
// serial, counting up with each new table, gives sources that look alike a fixed order.
struct ObjectToObjectSet::SourceRecords
{
    LinkStamps records;
    quint64 serial = 0;
};

ObjectToObjectSet::ObjectToObjectSet(QObject* parent)
    : QObject(parent)
{
}

ObjectToObjectSet::~ObjectToObjectSet()
{
    // Not clear(), which would emit transactionFinished() from an object being destroyed.
    freeAll();
}

void ObjectToObjectSet::freeAll()
{
    for (SourceRecords* table : qAsConst(m_userRecords)) {
        qDeleteAll(table->records);
        delete table;
    }
    m_userRecords.clear();
    m_forwardLinks.clear();
    m_reverseLinks.clear();
    m_unresolvedLinks.clear();
}

LinkStamps& ObjectToObjectSet::recordsOf(IObject* source)
{
    // The reference lets the new table land in the map entry that [] has just made. The result
    // lies in a heap table, so it stays valid when further sources are added; lookups that must
    // not create a table use value() instead.
    SourceRecords*& table = m_userRecords[source];
    if (!table) {
        table = new SourceRecords;
        table->serial = m_nextSerial++;
    }
    return table->records;
}

void ObjectToObjectSet::dropUnresolved(IObject* source)
{
    m_unresolvedLinks.remove(source->getID());
}

void ObjectToObjectSet::forgetUnresolved(const QString& sourceId, const QString& targetId)
{
    const auto unresolved = m_unresolvedLinks.find(sourceId);
    if (unresolved == m_unresolvedLinks.end())
        return;
    unresolved.value().remove(targetId);
    if (unresolved.value().isEmpty())
        m_unresolvedLinks.erase(unresolved);
}

void ObjectToObjectSet::startTransaction()
{
    ++m_transactionDepth;
}

void ObjectToObjectSet::finishTransaction()
{
    // Counted down, a surplus call would bring the depth to -1; the next start would make it 0 and
    // its finish -1 again, so that signal would be lost.
    if (m_transactionDepth <= 0)
        return;
    // The signal comes even if nothing changed, and after the depth is 0, so a slot may open a
    // transaction of its own.
    if (--m_transactionDepth == 0)
        emit transactionFinished();
}

void ObjectToObjectSet::clear()
{
    startTransaction();
    freeAll();
    finishTransaction();
}

// Clears one link from both directions but leaves the user records to the caller. find() keeps an
// unknown object from getting an empty entry.
void ObjectToObjectSet::unlink(IObject* source, IObject* target)
{
    const auto forward = m_forwardLinks.find(source);
    if (forward != m_forwardLinks.end())
        forward.value().remove(target);
    const auto reverse = m_reverseLinks.find(target);
    if (reverse != m_reverseLinks.end())
        reverse.value().remove(source);
}

void ObjectToObjectSet::removeObjects(
    const QList<IObject*>& objects, const QString& user, const QDateTime& time)
{
    startTransaction();
    QSet<IObject*> removed;
    for (IObject* object : objects) {
        if (!object)
            continue;
        removed.insert(object);
        // take() lifts the set out before it is walked, so the loop never edits the set it runs
        // over, even when the object links to itself.
        for (IObject* source : m_reverseLinks.take(object)) {
            const auto forward = m_forwardLinks.find(source);
            if (forward != m_forwardLinks.end())
                forward.value().remove(object);
        }
        for (IObject* target : m_forwardLinks.take(object)) {
            const auto reverse = m_reverseLinks.find(target);
            if (reverse != m_reverseLinks.end())
                reverse.value().remove(object);
        }
        if (SourceRecords* table = m_userRecords.take(object)) {
            qDeleteAll(table->records);
            delete table;
        }
        // This reads the identifier, so the objects must still be alive during the call.
        dropUnresolved(object);
    }
    // Every removed object is looked for, not only those that were targets, so that no record
    // keeps a pointer to an object about to be deleted.
    if (!removed.isEmpty()) {
        for (SourceRecords* table : qAsConst(m_userRecords)) {
            for (LinkStamp* record : qAsConst(table->records)) {
                if (removeTargets(record, removed))
                    stamp(record, user, time);
            }
        }
    }
    finishTransaction();
}

void ObjectToObjectSet::removeLinksOfUser(const QString& user)
{
    startTransaction();
    for (auto table = m_userRecords.constBegin(); table != m_userRecords.constEnd(); ++table) {
        LinkStamp* record = table.value()->records.take(user);
        if (!record)
            continue;
        // addLink() keeps a target in one record per source, so this does not cut a link that
        // another user still holds.
        for (IObject* target : record->getTargets())
            unlink(table.key(), target);
        delete record;
    }
    finishTransaction();
}

void ObjectToObjectSet::removeLinksOfUser(IObject* source, const QString& user)
{
    startTransaction();
    SourceRecords* table = m_userRecords.value(source);
    if (LinkStamp* record = table ? table->records.take(user) : nullptr) {
        for (IObject* target : record->getTargets())
            unlink(source, target);
        delete record;
    }
    finishTransaction();
}

bool ObjectToObjectSet::addLink(
    IObject* source, IObject* target, const QString& user, const QDateTime& time)
{
    // The refusal comes before the transaction starts, so no start is left without its finish.
    if (!source || !target)
        return false;
    startTransaction();
    m_forwardLinks[source].insert(target);
    m_reverseLinks[target].insert(source);

    // A link belongs to the record of the user who added it last: whoever held it before loses
    // it and is stamped with the change.
    LinkStamps& records = recordsOf(source);
    // If A holds the target and B adds it, A's record loses it and names B as updater, then B's
    // record gains it. The user's own record is walked too and simply gets the target back below.
    for (LinkStamp* record : qAsConst(records)) {
        if (record->removeTarget(target))
            stamp(record, user, time);
    }
    // [] makes a null entry for a new user, and the reference lets the new record be stored in it.
    // An existing record keeps its creation data.
    LinkStamp*& own = records[user];
    if (own) {
        stamp(own, user, time);
    } else {
        own = new LinkStamp(source, user, time);
    }
    own->addTarget(target);

    forgetUnresolved(source->getID(), target->getID());
    finishTransaction();
    return true;
}

bool ObjectToObjectSet::addLinks(
    IObject* source, const QList<IObject*>& targets, const QString& user, const QDateTime& time)
{
    startTransaction();
    for (IObject* target : targets)
        addLink(source, target, user, time);
    finishTransaction();
    return true;
}

void ObjectToObjectSet::copyLinks(
    IObject* from, IObject* to, const QString& user, const QDateTime& time)
{
    startTransaction();
    const auto forward = m_forwardLinks.constFind(from);
    // sortedById() makes a list first, so neither the iterator nor the set is used once addLink()
    // changes the map. The copies belong to the given user, whoever held the originals.
    if (forward != m_forwardLinks.constEnd())
        addLinks(to, sortedById(forward.value()), user, time);
    finishTransaction();
}

void ObjectToObjectSet::removeLink(
    IObject* source, IObject* target, const QString& user, const QDateTime& time)
{
    startTransaction();
    unlink(source, target);
    if (SourceRecords* table = m_userRecords.value(source)) {
        for (LinkStamp* record : qAsConst(table->records)) {
            if (record->removeTarget(target))
                stamp(record, user, time);
        }
    }
    finishTransaction();
}

void ObjectToObjectSet::removeLinks(
    IObject* source, const QList<IObject*>& targets, const QString& user, const QDateTime& time)
{
    startTransaction();
    for (IObject* target : targets)
        removeLink(source, target, user, time);
    finishTransaction();
}

void ObjectToObjectSet::removeAllLinks(IObject* source, const QString& user, const QDateTime& time)
{
    startTransaction();
    const QSet<IObject*> targets = m_forwardLinks.take(source);
    for (IObject* target : targets) {
        const auto reverse = m_reverseLinks.find(target);
        if (reverse != m_reverseLinks.end())
            reverse.value().remove(source);
    }
    if (SourceRecords* table = m_userRecords.value(source)) {
        // The emptied records stay, with their creation data; those that held nothing get no new
        // stamp.
        for (LinkStamp* record : qAsConst(table->records)) {
            if (record->clearTargets())
                stamp(record, user, time);
        }
    }
    // The map lookups above accept a null source, but dropUnresolved() reads its identifier.
    if (source)
        dropUnresolved(source);
    finishTransaction();
}

bool ObjectToObjectSet::hasLink(IObject* source, IObject* target) const
{
    const auto forward = m_forwardLinks.constFind(source);
    return forward != m_forwardLinks.constEnd() && forward.value().contains(target);
}

int ObjectToObjectSet::countLinkedObjects(IObject* source) const
{
    return m_forwardLinks.value(source).size();
}

int ObjectToObjectSet::countLinkingObjects(IObject* target) const
{
    return m_reverseLinks.value(target).size();
}

void ObjectToObjectSet::getLinkedObjects(IObject* source, QSet<IObject*>& objects) const
{
    const auto forward = m_forwardLinks.constFind(source);
    if (forward != m_forwardLinks.constEnd())
        objects.unite(forward.value());
}

void ObjectToObjectSet::getLinkingObjects(IObject* target, QSet<IObject*>& objects) const
{
    const auto reverse = m_reverseLinks.constFind(target);
    if (reverse != m_reverseLinks.constEnd())
        objects.unite(reverse.value());
}

const LinkStamps* ObjectToObjectSet::getStamps(IObject* source) const
{
    // The table remains owned here; the pointer ends with clear() or with the removal of the
    // source.
    const SourceRecords* table = m_userRecords.value(source);
    return table ? &table->records : nullptr;
}

LinkStamp* ObjectToObjectSet::getStamp(IObject* source, const QString& user) const
{
    const SourceRecords* table = m_userRecords.value(source);
    return table ? table->records.value(user) : nullptr;
}

void ObjectToObjectSet::getStampedObjects(QList<IObject*>& sources) const
{
    QList<IObject*> found = m_userRecords.keys();
    // The serial settles ties in identifier and name, so the result never depends on the order of
    // the map's keys.
    std::sort(found.begin(), found.end(), [this](IObject* a, IObject* b) {
        if (a->getID() != b->getID() || a->getName() != b->getName())
            return idLess(a, b);
        return m_userRecords.value(a)->serial < m_userRecords.value(b)->serial;
    });
    sources.append(found);
}

QString ObjectToObjectSet::getCreatedBy(IObject* source) const
{
    const SourceRecords* table = m_userRecords.value(source);
    if (!table || !m_forwardLinks.contains(source))
        return QString();
    QString text;
    for (const LinkStamp* record : table->records) {
        // Each name ends with a separator, so two holders give a text like "A;B;"; records that
        // lost their targets are left out.
        if (record->hasTargets())
            text += record->getCreatedBy() + QLatin1Char(';');
    }
    return text;
}

QString ObjectToObjectSet::getUpdatedBy(IObject* source) const
{
    const SourceRecords* table = m_userRecords.value(source);
    if (!table || !m_forwardLinks.contains(source))
        return QString();
    QString text;
    for (const LinkStamp* record : table->records) {
        if (record->hasTargets() && !record->getUpdatedBy().isEmpty())
            text += record->getUpdatedBy() + QLatin1Char(';');
    }
    return text;
}

QHash<IObject*, QSet<IObject*>> ObjectToObjectSet::getLinksOfUser(const QString& user) const
{
    QHash<IObject*, QSet<IObject*>> links;
    for (auto table = m_userRecords.constBegin(); table != m_userRecords.constEnd(); ++table) {
        if (const LinkStamp* record = table.value()->records.value(user))
            links.insert(table.key(), record->getTargets());
    }
    return links;
}

void ObjectToObjectSet::addUnresolvedLink(const QString& sourceId, const QString& targetId)
{
    m_unresolvedLinks[sourceId].insert(targetId);
}

QMap<QString, QStringList> ObjectToObjectSet::getUnresolvedLinks() const
{
    // Sources come sorted from the map and targets from the sort, so resolveLinks() makes its
    // links in a repeatable order.
    QMap<QString, QStringList> links;
    for (auto entry = m_unresolvedLinks.constBegin(); entry != m_unresolvedLinks.constEnd();
         ++entry) {
        QStringList targets = entry.value().values();
        std::sort(targets.begin(), targets.end());
        links.insert(entry.key(), targets);
    }
    return links;
}

int ObjectToObjectSet::resolveLinks(const ObjectLookup& findSource, const ObjectLookup& findTarget,
    const QString& user, const QDateTime& time)
{
    startTransaction();
    int made = 0;
    // A copy is walked because addLink() and forgetUnresolved() remove entries from
    // m_unresolvedLinks.
    const QMap<QString, QStringList> pending = getUnresolvedLinks();
    for (auto entry = pending.constBegin(); entry != pending.constEnd(); ++entry) {
        IObject* source = findSource(entry.key());
        // Pairs whose source or target is not found stay for a later call: with A to x and y
        // pending and only x known, one link is made and y remains.
        if (!source)
            continue;
        for (const QString& targetId : entry.value()) {
            IObject* target = findTarget(targetId);
            if (!target || !addLink(source, target, user, time))
                continue;
            ++made;
            // The lookups may know an object under another identifier than the pair's.
            forgetUnresolved(entry.key(), targetId);
        }
    }
    finishTransaction();
    return made;
}

QList<IObject*> sortedById(const QSet<IObject*>& objects)
{
    // Null members are not allowed, since idLess() reads the objects. Objects equal in identifier
    // and name come in no fixed order.
    QList<IObject*> sorted = objects.values();
    std::sort(sorted.begin(), sorted.end(), idLess);
    return sorted;
}

} // namespace model
