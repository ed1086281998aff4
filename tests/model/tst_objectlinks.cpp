/*
 * Checks a set of directed links between objects that can be queried from both ends and that
 * records, per source and user, who made and last changed the links. The tests share four items
 * and get a fresh set each, with a signal spy attached to it. Calls such as addLink() and clear()
 * run as transactions, and nested ones give one signal at the outermost close. The set works with
 * plain pointers, so a test with items of its own takes them out of the set before they are
 * destroyed. Links whose objects have not arrived yet wait as pairs of identifiers.
 */
#include <model/element.h>
#include <model/objectlinks.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A minimal object for the set to link. An empty name falls back to the identifier. The getters
// return references, so both texts have to be members.
class Item : public model::IObject
{
public:
    explicit Item(const QString& id, const QString& name = QString())
        : m_id(id)
        , m_name(name.isEmpty() ? id : name)
    {
    }

    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    int getType() const override { return 1; }

private:
    QString m_id;
    QString m_name;
};

// A derived set as domains build them, counting the single links it is asked to change.
class CountingSet : public model::ObjectToObjectSet
{
public:
    // Counts the call and leaves the work to the base class, so links and stamps come out as in a
    // plain set.
    bool addLink(model::IObject* source, model::IObject* target, const QString& user,
        const QDateTime& time) override
    {
        ++added;
        return ObjectToObjectSet::addLink(source, target, user, time);
    }
    // Counts calls and not links: a call for a target that was not linked counts too.
    void removeLink(model::IObject* source, model::IObject* target, const QString& user,
        const QDateTime& time) override
    {
        ++removed;
        ObjectToObjectSet::removeLink(source, target, user, time);
    }

    int added = 0;
    int removed = 0;
};

// In text order userA comes before userB, which the tests of the joined user texts rely on.
const QString userA = QStringLiteral("anna");
const QString userB = QStringLiteral("bert");

// The times differ in the minute alone, so a stamp tells which call made it. The minute must stay
// below 60 for QTime to be valid.
QDateTime at(int minute)
{
    return QDateTime(QDate(2024, 3, 1), QTime(10, minute));
}

// Starts from an empty set because getLinkedObjects() adds to what it is given.
QSet<model::IObject*> linkedFrom(const model::ObjectToObjectSet& set, model::IObject* source)
{
    QSet<model::IObject*> objects;
    set.getLinkedObjects(source, objects);
    return objects;
}

QSet<model::IObject*> linkingTo(const model::ObjectToObjectSet& set, model::IObject* target)
{
    QSet<model::IObject*> objects;
    set.getLinkingObjects(target, objects);
    return objects;
}

// A missing record gives an empty set, so a test fails at its comparison and does not crash on a
// null pointer.
QSet<model::IObject*> targetsOf(const model::LinkStamp* record)
{
    return record ? record->getTargets() : QSet<model::IObject*>();
}

} // namespace

class TestObjectLinks : public QObject
{
    Q_OBJECT

private:
    // These items outlive each set, so no test has to remove them at its end. Their identifiers
    // are in text order, which the sorted listings depend on.
    Item a {QStringLiteral("a")};
    Item b {QStringLiteral("b")};
    Item c {QStringLiteral("c")};
    Item d {QStringLiteral("d")};
    std::unique_ptr<model::ObjectToObjectSet> set;
    // The spy listens to the set, so it is made after the set and dropped before it. The order of
    // declaration ensures the same when the test object is destroyed.
    std::unique_ptr<QSignalSpy> finished;

private slots:
    void init()
    {
        set.reset(new model::ObjectToObjectSet);
        finished.reset(new QSignalSpy(set.get(), &model::ObjectToObjectSet::transactionFinished));
    }

    void cleanup()
    {
        finished.reset();
        set.reset();
    }

    // Links a to b, c to b and a to c, then asks from both ends: a has two targets, b has two
    // sources, d has no targets, and nothing points to a.
    void linksAreKeptInBothDirections()
    {
        QCOMPARE(set->metaObject()->className(), "model::ObjectToObjectSet");
        QVERIFY(set->addLink(&a, &b, userA, at(1)));
        QVERIFY(set->addLink(&c, &b, userA, at(2)));
        QVERIFY(set->addLink(&a, &c, userA, at(3)));

        QCOMPARE(set->countLinkedObjects(&a), 2);
        QCOMPARE(set->countLinkingObjects(&b), 2);
        QCOMPARE(set->countLinkedObjects(&d), 0);
        QCOMPARE(set->countLinkingObjects(&a), 0);
        QCOMPARE(linkedFrom(*set, &a), (QSet<model::IObject*> {&b, &c}));
        QCOMPARE(linkingTo(*set, &b), (QSet<model::IObject*> {&a, &c}));

        // The queries add to what the caller's set holds.
        QSet<model::IObject*> objects {&d};
        set->getLinkedObjects(&c, objects);
        QCOMPARE(objects, (QSet<model::IObject*> {&b, &d}));
        set->getLinkedObjects(&d, objects);
        QCOMPARE(objects.size(), 2);

        // One signal for each of the three addLink() calls; the queries send none.
        QCOMPARE(finished->count(), 3);
    }

    // A null end makes addLink() return false and leaves no trace: no link, no record and no
    // signal.
    void missingEndMakesNoLink()
    {
        QVERIFY(!set->addLink(&a, nullptr, userA, at(1)));
        QVERIFY(!set->addLink(nullptr, &a, userA, at(1)));
        QCOMPARE(finished->count(), 0);
        QCOMPARE(set->countLinkedObjects(&a), 0);
        QVERIFY(!set->getStamps(&a));

        // A list with a gap links the others.
        QVERIFY(set->addLinks(&a, {&b, nullptr, &c}, userA, at(1)));
        QCOMPARE(set->countLinkedObjects(&a), 2);
        QCOMPARE(finished->count(), 1);
    }

    // A user has one record per source. Adding the same link again keeps its creation stamp,
    // at(1), and sets its update stamp, at(2).
    void sameUserAgainStampsTheUpdate()
    {
        set->addLink(&a, &b, userA, at(1));
        // This pointer is read again after the second addLink(), so the record has to be changed
        // in place and not replaced.
        model::LinkStamp* record = set->getStamp(&a, userA);
        QVERIFY(record);
        QCOMPARE(record->getCreatedBy(), userA);
        QCOMPARE(record->getCreated(), at(1));
        QVERIFY(record->getUpdatedBy().isEmpty());
        QVERIFY(!record->getUpdated().isValid());
        QCOMPARE(record->getSource(), static_cast<model::IObject*>(&a));

        set->addLink(&a, &b, userA, at(2));
        QCOMPARE(set->countLinkedObjects(&a), 1);
        QCOMPARE(set->getStamps(&a)->size(), 1);
        QCOMPARE(record->getCreated(), at(1));
        QCOMPARE(record->getUpdatedBy(), userA);
        QCOMPARE(record->getUpdated(), at(2));
        // A semicolon follows each name in these texts, the last one included.
        QCOMPARE(set->getCreatedBy(&a), userA + QLatin1Char(';'));
        QCOMPARE(set->getUpdatedBy(&a), userA + QLatin1Char(';'));
    }

    // A link is held by the record of one user at a time. When userB adds the link that userA
    // made, it moves: the record of userA stays, empty and stamped with userB and at(2), and the
    // new record of userB has just a creation stamp.
    void anotherUserTakesTheLinkOver()
    {
        set->addLink(&a, &b, userA, at(1));
        set->addLink(&a, &b, userB, at(2));

        QCOMPARE(set->countLinkedObjects(&a), 1);
        const model::LinkStamp* recordA = set->getStamp(&a, userA);
        const model::LinkStamp* recordB = set->getStamp(&a, userB);
        QVERIFY(recordA && recordB);
        QVERIFY(!recordA->hasTargets());
        QCOMPARE(recordA->getUpdatedBy(), userB);
        QCOMPARE(recordA->getUpdated(), at(2));
        QCOMPARE(targetsOf(recordB), (QSet<model::IObject*> {&b}));
        QCOMPARE(recordB->getCreated(), at(2));
        QVERIFY(recordB->getUpdatedBy().isEmpty());

        // The empty record of A is left out of both texts.
        QCOMPARE(set->getCreatedBy(&a), userB + QLatin1Char(';'));
        QCOMPARE(set->getUpdatedBy(&a), QString());

        // The record of userA gets a target again and so returns to the texts. Its update stamp
        // now names userA in place of userB.
        set->addLink(&a, &c, userA, at(3));
        QCOMPARE(set->getCreatedBy(&a), QStringLiteral("anna;bert;"));
        // A's own new link stamps A's record.
        QCOMPARE(set->getUpdatedBy(&a), QStringLiteral("anna;"));
        // Here c is a target and not a source, so there is no user to name.
        QCOMPARE(set->getCreatedBy(&c), QString());
    }

    // The order is that of the character codes, capitals before small letters: Max, bo, zoe. The
    // order in which the links were made does not matter.
    void userTextsFollowTheNamesInTextOrder()
    {
        const QStringList users {
            QStringLiteral("zoe"), QStringLiteral("Max"), QStringLiteral("bo")};
        int minute = 0;
        for (const QString& user : users) {
            Item* target = new Item(user);
            set->addLink(&a, target, user, at(++minute));
        }
        QCOMPARE(set->getCreatedBy(&a), QStringLiteral("Max;bo;zoe;"));
        QCOMPARE(set->getStamps(&a)->keys(), (QStringList {"Max", "bo", "zoe"}));

        QSet<model::IObject*> targets;
        set->getLinkedObjects(&a, targets);
        // The set has to forget the items before they are deleted, or it would be left with
        // pointers to freed memory.
        set->removeObjects(targets.values(), userA, at(9));
        qDeleteAll(targets);
        QCOMPARE(set->countLinkedObjects(&a), 0);
        QCOMPARE(set->getCreatedBy(&a), QString());
    }

    // Each row is a small script with the number of signals expected at the point and at the end.
    // In "SLSL.FF" the calls lie at different depths: nothing is sent up to the point, and of the
    // two closes the outer one sends the signal.
    void transactionsEmitOnceAtTheOutermostClose_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("signalsBefore");
        QTest::addColumn<int>("signalsAfter");

        // S start, F finish, L add a link, R remove a link, "." the point of the first count.
        QTest::newRow("single call") << "L." << 1 << 1;
        QTest::newRow("two calls in one bracket") << "SLL.F" << 0 << 1;
        QTest::newRow("inner closed, outer open") << "SSLF.F" << 0 << 1;
        QTest::newRow("inner open, outer calls") << "SLSL.FF" << 0 << 1;
        QTest::newRow("two brackets") << "SLF.SRF" << 1 << 2;
        // A finish without a start must not take the depth below zero, because the next start
        // would then just bring it back to zero and not open a transaction.
        QTest::newRow("surplus finish") << "F.SLFF" << 0 << 1;
        QTest::newRow("open bracket never closed") << "SL.L" << 0 << 0;
        // Removing a link that is not there still runs as a transaction and sends the signal.
        QTest::newRow("removing nothing") << "R." << 1 << 1;
    }

    // Plays the script character by character and keeps a depth of its own to compare with that of
    // the set.
    void transactionsEmitOnceAtTheOutermostClose()
    {
        QFETCH(QString, script);
        QFETCH(int, signalsBefore);
        QFETCH(int, signalsAfter);

        int depth = 0;
        for (const QChar step : script) {
            switch (step.toLatin1()) {
            case 'S':
                set->startTransaction();
                ++depth;
                break;
            case 'F':
                set->finishTransaction();
                // Stops at zero like the set, for the rows with more finishes than starts.
                depth = qMax(0, depth - 1);
                break;
            case 'L':
                set->addLink(&a, &b, userA, at(1));
                // A change takes effect at once, inside a transaction too.
                QCOMPARE(set->countLinkedObjects(&a), 1);
                break;
            case 'R':
                set->removeLink(&a, &b, userA, at(2));
                QCOMPARE(set->countLinkedObjects(&a), 0);
                break;
            case '.':
                QCOMPARE(finished->count(), signalsBefore);
                break;
            }
            // Checked after each step, so an addLink() or removeLink() that left its own
            // transaction open would show at once.
            QCOMPARE(set->getTransactionDepth(), depth);
        }
        QCOMPARE(finished->count(), signalsAfter);
    }

    // Each of these calls may change several links but sends one signal, so the count rises by one
    // from 1 to 5.
    void compositeCallsEmitOnce()
    {
        set->addLinks(&a, {&b, &c, &d}, userA, at(1));
        QCOMPARE(finished->count(), 1);
        // Since b is among the targets of a, this also links b to itself.
        set->copyLinks(&a, &b, userB, at(2));
        QCOMPARE(finished->count(), 2);
        set->removeLinks(&a, {&b, &c}, userA, at(3));
        QCOMPARE(finished->count(), 3);
        set->removeObjects({&c, &d}, userA, at(4));
        QCOMPARE(finished->count(), 4);
        set->clear();
        QCOMPARE(finished->count(), 5);
        QCOMPARE(set->getTransactionDepth(), 0);
    }

    // A derived set sees the single changes made by the composite calls, because these go through
    // the virtual addLink() and removeLink(). The counter of added links goes from 2 after
    // addLinks() to 4 after copyLinks() and 5 after resolveLinks().
    void compositeCallsGoThroughTheOverrides()
    {
        CountingSet counting;
        counting.addLinks(&a, {&b, &c}, userA, at(1));
        QCOMPARE(counting.added, 2);
        counting.copyLinks(&a, &d, userA, at(2));
        QCOMPARE(counting.added, 4);
        counting.addUnresolvedLink(QStringLiteral("b"), QStringLiteral("c"));
        counting.resolveLinks(
            [&](const QString&) { return &b; }, [&](const QString&) { return &c; }, userA, at(3));
        QCOMPARE(counting.added, 5);
        // There is no link from a to d, yet the override is called for each of the three targets.
        counting.removeLinks(&a, {&b, &c, &d}, userA, at(4));
        QCOMPARE(counting.removed, 3);
        QCOMPARE(counting.countLinkedObjects(&a), 0);
    }

    // A listener may query the set while it handles the signal and sees the final state: two links
    // added and one removed give a single entry of 1.
    void listenersReadTheFinishedState()
    {
        QList<int> counts;
        connect(set.get(), &model::ObjectToObjectSet::transactionFinished, this,
            [&] { counts.append(set->countLinkedObjects(&a)); });
        set->startTransaction();
        set->addLinks(&a, {&b, &c}, userA, at(1));
        set->removeLink(&a, &b, userA, at(2));
        QVERIFY(counts.isEmpty());
        set->finishTransaction();
        QCOMPARE(counts, QList<int> {1});
        // The connection is tied to the test object, which outlives the local list the lambda
        // writes to, so it is cut before the list goes.
        disconnect(set.get(), nullptr, this, nullptr);
    }

    // The record that held the link is stamped with the user who removes it, whoever made the
    // link. Here userB removes a link of userA: the record of userA gets userB and at(3), and that
    // of userB stays as it was.
    void removeLinkStampsTheRecordsThatHeldIt()
    {
        set->addLinks(&a, {&b, &c}, userA, at(1));
        set->addLink(&a, &d, userB, at(2));
        set->addUnresolvedLink(a.getID(), QStringLiteral("x"));

        set->removeLink(&a, &b, userB, at(3));
        QCOMPARE(linkedFrom(*set, &a), (QSet<model::IObject*> {&c, &d}));
        QCOMPARE(set->countLinkingObjects(&b), 0);
        const model::LinkStamp* recordA = set->getStamp(&a, userA);
        QCOMPARE(targetsOf(recordA), (QSet<model::IObject*> {&c}));
        QCOMPARE(recordA->getUpdatedBy(), userB);
        QCOMPARE(recordA->getUpdated(), at(3));
        QVERIFY(set->getStamp(&a, userB)->getUpdatedBy().isEmpty());
        // Pairs waiting under the identifier of the source are left alone here, unlike in
        // removeAllLinks().
        QCOMPARE(set->getUnresolvedLinks().value(a.getID()), QStringList {"x"});

        // Removing what is not there changes no stamp.
        set->removeLink(&a, &b, userA, at(4));
        set->removeLink(nullptr, &b, userA, at(4));
        QCOMPARE(recordA->getUpdated(), at(3));

        set->removeLink(&a, &d, userA, at(5));
        const model::LinkStamp* recordB = set->getStamp(&a, userB);
        // The record of userB outlives its last link, but as an empty one it no longer adds a name
        // to the text.
        QVERIFY(recordB && !recordB->hasTargets());
        QCOMPARE(set->getCreatedBy(&a), userA + QLatin1Char(';'));
    }

    // Removing all links of a leaves those of c in place. The records of a stay as empty ones,
    // those that still held a target are stamped, and the pairs waiting under the identifier of a
    // are forgotten.
    void removeAllLinksEmptiesTheRecords()
    {
        set->addLinks(&a, {&b, &c}, userA, at(1));
        set->addLink(&a, &d, userB, at(2));
        set->addLink(&c, &b, userA, at(2));
        // Empties the record of userB beforehand, so the checks below can tell whether an empty
        // record gets stamped again.
        set->removeLink(&a, &d, userB, at(3));
        set->addUnresolvedLink(a.getID(), QStringLiteral("x"));
        set->addUnresolvedLink(c.getID(), QStringLiteral("y"));

        set->removeAllLinks(&a, userB, at(4));
        QCOMPARE(set->countLinkedObjects(&a), 0);
        QCOMPARE(linkingTo(*set, &b), (QSet<model::IObject*> {&c}));
        QCOMPARE(set->countLinkingObjects(&c), 0);
        QCOMPARE(set->getStamps(&a)->size(), 2);
        const model::LinkStamp* recordA = set->getStamp(&a, userA);
        QVERIFY(!recordA->hasTargets());
        QCOMPARE(recordA->getUpdated(), at(4));
        // B's record held nothing any more, so it keeps its earlier stamp.
        QCOMPARE(set->getStamp(&a, userB)->getUpdated(), at(3));
        QCOMPARE(set->getUnresolvedLinks().keys(), QStringList {c.getID()});

        set->removeAllLinks(nullptr, userB, at(5));
        // Five signals come from the calls with real objects. The call with null changes nothing
        // but sends the sixth, and the two addUnresolvedLink() calls send none.
        QCOMPARE(finished->count(), 6);
    }

    // Here the record is deleted together with its links, whereas removeLink() and
    // removeAllLinks() keep it as an empty one. The records of other users are neither changed nor
    // stamped.
    void removeUserLinksLeavesOtherUsersAlone()
    {
        set->addLinks(&a, {&b, &c}, userA, at(1));
        set->addLink(&a, &d, userB, at(2));
        set->addLink(&c, &d, userA, at(3));
        set->addLink(&c, &b, userB, at(4));

        set->removeLinksOfUser(&a, userA);
        QCOMPARE(linkedFrom(*set, &a), (QSet<model::IObject*> {&d}));
        QCOMPARE(linkingTo(*set, &b), (QSet<model::IObject*> {&c}));
        QVERIFY(!set->getStamp(&a, userA));
        QCOMPARE(set->getStamp(&c, userA)->getTargets().size(), 1);
        QVERIFY(set->getStamp(&a, userB)->getUpdatedBy().isEmpty());

        // An unknown user or a null source changes nothing.
        set->removeLinksOfUser(&a, QStringLiteral("nobody"));
        set->removeLinksOfUser(nullptr, userB);
        QCOMPARE(set->countLinkedObjects(&a), 1);

        // Without a source the call covers the whole set: a loses d, and c loses b but keeps d,
        // which userA linked.
        set->removeLinksOfUser(userB);
        QCOMPARE(set->countLinkedObjects(&a), 0);
        QCOMPARE(linkedFrom(*set, &c), (QSet<model::IObject*> {&d}));
        QCOMPARE(set->countLinkingObjects(&b), 0);
        QVERIFY(!set->getStamp(&c, userB));
        QVERIFY(set->getStamp(&c, userA)->getUpdatedBy().isEmpty());
        // No record of a is left, yet getStamps() returns an empty container and not null. After
        // removeObjects() it returns null.
        QCOMPARE(set->getStamps(&a)->size(), 0);
    }

    // Removed objects vanish as sources, as targets and as keys of waiting pairs. The sources that
    // pointed to them, a and c, keep their records, now empty and stamped with the user and time
    // of the removal.
    void removeObjectsForgetsThemEverywhere()
    {
        set->addLink(&a, &b, userA, at(1));
        set->addLink(&c, &b, userB, at(2));
        set->addLink(&b, &d, userA, at(3));
        // A link from d to itself makes the removal meet the same object as source and as target.
        set->addLink(&d, &d, userA, at(4));
        set->addUnresolvedLink(b.getID(), QStringLiteral("x"));
        set->addUnresolvedLink(a.getID(), QStringLiteral("y"));

        // The null entry is skipped. The whole list is one transaction, the fifth signal after
        // those of the four addLink() calls.
        set->removeObjects({&b, nullptr, &d}, QStringLiteral("remover"), at(9));
        for (model::IObject* gone : {&b, &d}) {
            QCOMPARE(set->countLinkedObjects(gone), 0);
            QCOMPARE(set->countLinkingObjects(gone), 0);
            QVERIFY(!set->getStamps(gone));
        }
        QCOMPARE(set->countLinkedObjects(&a), 0);
        QCOMPARE(set->countLinkedObjects(&c), 0);
        for (const auto& [source, user] : {std::make_pair(&a, userA), std::make_pair(&c, userB)}) {
            const model::LinkStamp* record = set->getStamp(source, user);
            QVERIFY(record && !record->hasTargets());
            QCOMPARE(record->getUpdatedBy(), QStringLiteral("remover"));
            QCOMPARE(record->getUpdated(), at(9));
        }
        QCOMPARE(set->getUnresolvedLinks().keys(), QStringList {a.getID()});
        QList<model::IObject*> sources;
        set->getStampedObjects(sources);
        QCOMPARE(sources, (QList<model::IObject*> {&a, &c}));
        QCOMPARE(finished->count(), 5);
    }

    // Copies are new links of the user who copies, with a creation stamp of their own. The first
    // source keeps its links, so c ends up with two sources.
    void copyLinksGivesTheTargetsToAnotherSource()
    {
        set->addLinks(&a, {&c, &d}, userA, at(1));
        set->copyLinks(&a, &b, userB, at(2));
        QCOMPARE(linkedFrom(*set, &b), (QSet<model::IObject*> {&c, &d}));
        QCOMPARE(targetsOf(set->getStamp(&b, userB)), (QSet<model::IObject*> {&c, &d}));
        QCOMPARE(set->getStamp(&b, userB)->getCreated(), at(2));
        QCOMPARE(set->countLinkedObjects(&a), 2);
        QCOMPARE(set->countLinkingObjects(&c), 2);

        // Nothing to copy from, or nowhere to copy to.
        set->copyLinks(&d, &b, userB, at(3));
        set->copyLinks(&a, nullptr, userB, at(3));
        QCOMPARE(set->countLinkedObjects(&b), 2);
        // The two copies without effect send their signals as well: one from addLinks() and three
        // from copyLinks() make four.
        QCOMPARE(finished->count(), 4);
    }

    void listingsFollowIdentifierOrder()
    {
        // Two items with equal identifier and name, declared in one order and linked in the other.
        // The listing below expects them in the order in which they were linked.
        Item second(QStringLiteral("m"), QStringLiteral("same"));
        Item first(QStringLiteral("m"), QStringLiteral("same"));
        Item early(QStringLiteral("0"));
        set->addLink(&first, &a, userA, at(1));
        set->addLink(&d, &a, userA, at(1));
        set->addLink(&second, &a, userA, at(1));
        set->addLink(&early, &a, userB, at(1));
        set->addLink(&b, &a, userB, at(1));
        set->addLink(&d, &a, userB, at(2));

        // The list already holds c, which stays in front: the call appends and sorts what it adds.
        // Two users have a record for d, but it is listed once.
        QList<model::IObject*> sources {&c};
        set->getStampedObjects(sources);
        QCOMPARE(sources, (QList<model::IObject*> {&c, &early, &b, &d, &first, &second}));

        // The three sources are first, second and d. The link of d was taken over by userB at(2),
        // so the record of userA for d is empty but still counts.
        const QHash<model::IObject*, QSet<model::IObject*>> ofA = set->getLinksOfUser(userA);
        QCOMPARE(ofA.size(), 3);
        QVERIFY(ofA.contains(&d) && ofA.value(&d).isEmpty());
        QCOMPARE(ofA.value(&second), (QSet<model::IObject*> {&a}));
        QVERIFY(set->getLinksOfUser(QStringLiteral("nobody")).isEmpty());

        QCOMPARE(model::sortedById({&d, &early, &b}), (QList<model::IObject*> {&early, &b, &d}));

        set->addLinks(&c, {&d, &b, &early}, userA, at(2));
        QCOMPARE(set->getStamp(&c, userA)->getSortedTargetIds(), (QStringList {"0", "b", "d"}));
        QCOMPARE(set->getStamp(&c, userA)->getTargetIds(), (QSet<QString> {"0", "b", "d"}));
        // These items are local while the set lives until cleanup(), so it has to drop them here.
        set->removeObjects({&first, &second, &early}, userA, at(3));
    }

    // Waiting pairs are kept by source identifier, sorted and without duplicates: y, b and b again
    // give b, y. Making the link with addLink() removes its pair, and the key of the source goes
    // with its last pair.
    void unresolvedPairsResolveWhenTheLinkIsMade()
    {
        const QString s = a.getID();
        set->addUnresolvedLink(s, QStringLiteral("y"));
        set->addUnresolvedLink(s, QStringLiteral("b"));
        set->addUnresolvedLink(s, QStringLiteral("b"));
        set->addUnresolvedLink(QStringLiteral("missing"), QStringLiteral("c"));
        QCOMPARE(finished->count(), 0);
        QCOMPARE(set->getUnresolvedLinks().value(s), (QStringList {"b", "y"}));

        set->addLink(&a, &b, userA, at(1));
        QCOMPARE(set->getUnresolvedLinks().value(s), QStringList {"y"});
        Item y(QStringLiteral("y"));
        set->addLink(&a, &y, userA, at(2));
        QCOMPARE(set->getUnresolvedLinks().keys(), QStringList {"missing"});
        set->removeObjects({&y}, userA, at(3));
    }

    // Four pairs wait under three sources and are resolved over several calls, as their objects
    // turn up. A pair needs both ends; until then it stays, and later calls try it again.
    void pendingLinksWaitForTheObjectsToArrive()
    {
        set->addUnresolvedLink(QStringLiteral("a"), QStringLiteral("t1"));
        set->addUnresolvedLink(QStringLiteral("a"), QStringLiteral("t2"));
        set->addUnresolvedLink(QStringLiteral("late"), QStringLiteral("t1"));
        set->addUnresolvedLink(QStringLiteral("c"), QStringLiteral("7"));

        // The objects that are loaded so far; "7" is the number a file gave to target t3.
        QHash<QString, model::IObject*> sources {{"a", &a}, {"c", &c}};
        QHash<QString, model::IObject*> targets;
        // Both functions capture their table by reference, so objects inserted later are found by
        // the next call. For an unknown identifier value() gives null, which leaves the pair
        // waiting.
        const auto findSource = [&](const QString& id) { return sources.value(id); };
        const auto findTarget = [&](const QString& id) { return targets.value(id); };

        // The sources a and c are known but no target is, so nothing is linked. The call still
        // sends a signal.
        QCOMPARE(set->resolveLinks(findSource, findTarget, userA, at(1)), 0);
        QCOMPARE(set->getUnresolvedLinks().size(), 3);
        QCOMPARE(finished->count(), 1);

        Item t1(QStringLiteral("t1"));
        Item t3(QStringLiteral("t3"));
        targets.insert(QStringLiteral("t1"), &t1);
        targets.insert(QStringLiteral("7"), &t3);
        // Now a to "t1" and c to "7" can be linked, which gives 2. The pair with "t2" lacks its
        // target and the one with "late" its source.
        QCOMPARE(set->resolveLinks(findSource, findTarget, userB, at(2)), 2);
        QCOMPARE(finished->count(), 2);
        QCOMPARE(linkedFrom(*set, &a), QSet<model::IObject*> {&t1});
        // The pair was stored with "7", but the object found for it has the identifier "t3". It
        // has to be dropped by the stored text, since the identifier of the object would not
        // match.
        QCOMPARE(linkedFrom(*set, &c), QSet<model::IObject*> {&t3});
        QCOMPARE(set->getStamp(&a, userB)->getCreated(), at(2));
        const QMap<QString, QStringList> left = set->getUnresolvedLinks();
        QCOMPARE(left.keys(), (QStringList {"a", "late"}));
        QCOMPARE(left.value(QStringLiteral("a")), QStringList {"t2"});

        Item late(QStringLiteral("late"));
        sources.insert(QStringLiteral("late"), &late);
        QCOMPARE(set->resolveLinks(findSource, findTarget, userB, at(3)), 1);
        QCOMPARE(set->getUnresolvedLinks().keys(), QStringList {"a"});
        QCOMPARE(set->countLinkingObjects(&t1), 2);

        set->removeObjects({&t1, &t3, &late}, userA, at(4));
        // Removing the other objects does not touch the pair from a to "t2", because a itself was
        // not removed.
        QCOMPARE(set->getUnresolvedLinks().keys(), QStringList {"a"});
    }

    // An open transaction holds back the signal of clear() too: the count stays at 2 after the
    // call and becomes 3 at the close.
    void clearEmptiesEverything()
    {
        set->addLinks(&a, {&b, &c}, userA, at(1));
        set->addLink(&b, &c, userB, at(1));
        set->addUnresolvedLink(QStringLiteral("x"), QStringLiteral("y"));
        set->startTransaction();
        set->clear();
        QCOMPARE(finished->count(), 2);
        set->finishTransaction();
        QCOMPARE(finished->count(), 3);

        QCOMPARE(set->countLinkedObjects(&a), 0);
        QCOMPARE(set->countLinkingObjects(&c), 0);
        QVERIFY(!set->getStamps(&a));
        QVERIFY(set->getUnresolvedLinks().isEmpty());
        QList<model::IObject*> sources;
        set->getStampedObjects(sources);
        QVERIFY(sources.isEmpty());

        // The destructor frees a filled set without a signal.
        set->addLink(&a, &b, userA, at(2));
        QCOMPARE(finished->count(), 4);
        // The spy was attached to the old set and not to the new one, so a fifth signal could come
        // just from the destruction of the old one.
        set.reset(new model::ObjectToObjectSet);
        QCOMPARE(finished->count(), 4);
    }
};

VELMAR_TEST(TestObjectLinks)
#include "tst_objectlinks.moc"
