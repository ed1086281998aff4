#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace model {

class IObject;

// The links of one source object that one user made last, with the stamps of that user's first
// link from the source and of the last change to the record's links.
class LinkStamp
{
public:
    LinkStamp(IObject* source, const QString& createdBy, const QDateTime& created);

    void addTarget(IObject* target);
    // Whether the target was there.
    bool removeTarget(IObject* target);
    // Whether the record held any target.
    bool clearTargets();
    bool hasTargets() const { return !m_targets.isEmpty(); }
    QSet<IObject*> getTargets() const { return m_targets; }
    QSet<QString> getTargetIds() const;
    // The targets' identifiers in text order, the order in which writers list them.
    QStringList getSortedTargetIds() const;

    IObject* getSource() const { return m_source; }
    const QString& getCreatedBy() const { return m_createdBy; }
    void setCreatedBy(const QString& user) { m_createdBy = user; }
    const QDateTime& getCreated() const { return m_created; }
    void setCreated(const QDateTime& time) { m_created = time; }
    // Empty until the record's links change.
    const QString& getUpdatedBy() const { return m_updatedBy; }
    void setUpdatedBy(const QString& user) { m_updatedBy = user; }
    // Invalid until the record's links change.
    const QDateTime& getUpdated() const { return m_updated; }
    void setUpdated(const QDateTime& time) { m_updated = time; }

private:
    QString m_createdBy;
    QDateTime m_created;
    QString m_updatedBy;
    QDateTime m_updated;
    QSet<IObject*> m_targets;
    IObject* m_source;
};

// The records of one source by user name, in text order of the names. The link set owns them.
using LinkStamps = QMap<QString, LinkStamp*>;

// Directed links from the objects of one domain (sources) to objects of another (targets), with
// the reverse direction for fast queries, a record per source and user of who linked what and
// when, and the pairs read by identifier whose objects were not at hand (unresolved links).
//
// Every change runs inside a transaction: the changes take effect at once, and when the
// outermost transaction closes the set emits transactionFinished() once, so that owners announce
// changed link counts a single time per batch. Transactions only group that signal; nothing is
// undone when a caller stops halfway.
//
// Objects are keyed by pointer and not owned: whoever deletes linked objects calls
// removeObjects() with them first.
class ObjectToObjectSet : public QObject
{
    Q_OBJECT

public:
    // Looks an object up by its identifier; null when it is not loaded (or may not be linked).
    using ObjectLookup = std::function<IObject*(const QString& id)>;

    explicit ObjectToObjectSet(QObject* parent = nullptr);
    // Frees the sets and records as clear() does, without a signal.
    ~ObjectToObjectSet() override;

    virtual void clear();
    // Takes the objects out of every link, record and unresolved entry, as sources and as
    // targets; the remaining records that lose a target are stamped with the user and time.
    virtual void removeObjects(
        const QList<IObject*>& objects, const QString& user, const QDateTime& time);
    // Removes the links recorded for the user, and the user's records, without stamping.
    virtual void removeLinksOfUser(const QString& user);
    virtual void removeLinksOfUser(IObject* source, const QString& user);
    // False, without a transaction, when an end is missing. Adding a link again keeps one link
    // and moves it into the user's record.
    virtual bool addLink(
        IObject* source, IObject* target, const QString& user, const QDateTime& time);
    virtual bool addLinks(IObject* source, const QList<IObject*>& targets, const QString& user,
        const QDateTime& time);
    // Gives `to` links to the targets of `from`, in identifier order.
    virtual void copyLinks(IObject* from, IObject* to, const QString& user, const QDateTime& time);
    virtual void removeLink(
        IObject* source, IObject* target, const QString& user, const QDateTime& time);
    virtual void removeLinks(IObject* source, const QList<IObject*>& targets, const QString& user,
        const QDateTime& time);
    // Removes every link and the unresolved entry of the source; its records stay, empty.
    virtual void removeAllLinks(IObject* source, const QString& user, const QDateTime& time);

    bool hasLink(IObject* source, IObject* target) const;
    int countLinkedObjects(IObject* source) const;
    int countLinkingObjects(IObject* target) const;
    // Add to the given set without clearing it.
    void getLinkedObjects(IObject* source, QSet<IObject*>& objects) const;
    void getLinkingObjects(IObject* target, QSet<IObject*>& objects) const;
    // Null when the source has no records.
    const LinkStamps* getStamps(IObject* source) const;
    LinkStamp* getStamp(IObject* source, const QString& user) const;
    // Appends the sources that have records, in identifier order.
    void getStampedObjects(QList<IObject*>& sources) const;
    // The creators of the source's records that hold targets, each followed by ";", in text
    // order of the user names; empty for a source without links.
    QString getCreatedBy(IObject* source) const;
    // The same with the last updaters, leaving out records never updated.
    QString getUpdatedBy(IObject* source) const;
    // Every source with a record of the user, with a copy of that record's targets.
    QHash<IObject*, QSet<IObject*>> getLinksOfUser(const QString& user) const;

    // Keeps a pair read by identifier whose source or target is not loaded yet. The pair
    // resolves when the link is added (addLink or resolveLinks).
    void addUnresolvedLink(const QString& sourceId, const QString& targetId);
    // The unresolved pairs by source identifier, targets in text order.
    QMap<QString, QStringList> getUnresolvedLinks() const;
    // Inside one transaction, links the unresolved pairs whose two ends the lookups find, in
    // identifier order, stamped with the user and time; the others stay unresolved. Answers the
    // number of links made.
    int resolveLinks(const ObjectLookup& findSource, const ObjectLookup& findTarget,
        const QString& user, const QDateTime& time);

    int getTransactionDepth() const { return m_transactionDepth; }

signals:
    void transactionFinished();

public slots:
    void startTransaction();
    // Nothing outside a transaction; the close of the outermost one emits transactionFinished().
    void finishTransaction();

private:
    struct SourceRecords;

    void freeAll();
    LinkStamps& recordsOf(IObject* source);
    void dropUnresolved(IObject* source);
    void forgetUnresolved(const QString& sourceId, const QString& targetId);
    // Takes the link out of the forward and reverse sets where they exist.
    void unlink(IObject* source, IObject* target);

    int m_transactionDepth = 0;
    QHash<IObject*, QSet<IObject*>> m_forwardLinks;
    QHash<IObject*, QSet<IObject*>> m_reverseLinks;
    QHash<IObject*, SourceRecords*> m_userRecords;
    // Sorted, so that writers list the pairs in a fixed order.
    QMap<QString, QSet<QString>> m_unresolvedLinks;
    // Numbers record tables in creation order: sources with equal identifiers keep that order.
    quint64 m_nextSerial = 0;
};

// The objects in text order of their identifiers, then of their names (objects alike in both
// keep no fixed order among themselves).
QList<IObject*> sortedById(const QSet<IObject*>& objects);

} // namespace model
