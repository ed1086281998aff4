/*
 * Checks the element tree of the model: how children join, leave, reorder and get walked, and
 * which notifications that raises. Small node classes stand in for real elements; they count their
 * live instances and their change notifications, so the tests can see ownership and silent no-ops.
 * A container keeps one child list with a counted run in front and uncounted children behind it,
 * and most expectations on indexes, walks and deletion rest on that split. Tests share just the
 * static instance counters, which are reset before each one. Nodes on the stack belong to the
 * test, while those made with new are deleted through deleteChildren.
 */
#include <model/element.h>

#include <testSupport/testregistry.h>

#include <QtTest>

namespace {

class Leaf : public model::Element
{
public:
    // The container node is a virtual base, so the most derived class has to construct it, and it
    // is built before Element. With a parent given, the node therefore joins the tree while its
    // name and identifier do not exist yet.
    explicit Leaf(
        model::IContainer* parent = nullptr, const QString& name = QString(), bool counted = true)
        : model::IContainerObject(parent, counted)
        , model::Element(QStringLiteral("id-") + name, name)
    {
        ++alive;
    }
    ~Leaf() override { --alive; }

    int getType() const override { return 1; }

    static int alive;
};

int Leaf::alive = 0;

// A container that is an element, as domain folders are.
class Folder : public model::Element, public model::IContainer
{
public:
    explicit Folder(
        model::IContainer* parent = nullptr, const QString& name = QString(), bool counted = true)
        : model::IContainerObject(parent, counted)
        , model::Element(QStringLiteral("id-") + name, name)
    {
        ++alive;
    }
    ~Folder() override { --alive; }

    int getType() const override { return 1; }
    // Both bases answer this question, so the override has to pick one. The container's answer
    // accepts a blank type, whereas a plain element such as Leaf refuses it.
    bool acceptsChildType(const QString& type) const override
    {
        return model::IContainer::acceptsChildType(type);
    }
    // Tests compare differences of this counter rather than totals, which shows both that a change
    // was announced and that a no-op stayed silent.
    void childrenChanged() override { ++changes; }

    int changes = 0;
    static int alive;
};

int Folder::alive = 0;

// Records the hook calls of a container as "+name" and "-name".
struct HookLog
{
    // Both hooks capture this, so the log must stay at its address and outlive the child changes
    // of the container it watches. Attach it before adding children, since earlier joins are not
    // recorded.
    explicit HookLog(model::IContainer& container)
    {
        container.setChildAddedHook([this](model::IContainer*, model::IContainerObject* child) {
            // A child that joins from its own constructor has no object at this point, so it is
            // logged as "?" instead of being dereferenced. The removed hook has no such branch and
            // needs a child with its object.
            model::IObject* object = child->getObject();
            entries << QStringLiteral("+") + (object ? object->getName() : QStringLiteral("?"));
        });
        container.setChildRemovedHook([this](model::IContainer*, model::IContainerObject* child) {
            entries << QStringLiteral("-") + child->getObject()->getName();
        });
    }
    QStringList entries;
};

// Every node must have an object, as the result is dereferenced unchecked. A proxy contributes the
// name of the object it stands for, so one name can appear twice.
QStringList namesOf(const QList<model::IContainerObject*>& nodes)
{
    QStringList names;
    for (model::IContainerObject* node : nodes)
        names << node->getObject()->getName();
    return names;
}

// Covers the whole list, uncounted children included, so it can be longer than childCount().
QStringList childNames(const model::IContainer& container)
{
    return namesOf(container.getChildren());
}

class Observable : public model::IObservable
{
public:
    void startUpdate() override { log << QStringLiteral("start"); }
    void finishUpdate() override { log << QStringLiteral("finish"); }
    QStringList log;
};

} // namespace

class TestObjectTree : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test runs init before each test function and each data row, so an instance count
        // checked later covers that test alone.
        Leaf::alive = 0;
        Folder::alive = 0;
    }

    void newElementsAreVisibleWithFreshIdentifiers()
    {
        struct Bare : model::Element
        {
            Bare()
                : model::IContainerObject(nullptr, true)
            {
            }
            int getType() const override { return 0; }
        };
        Bare a;
        Bare b;
        // 0x4 is the visible bit, the single one set on a new element.
        QCOMPARE(a.getStatus(), quint32(0x4));
        // 36 characters are 32 hexadecimal digits and four hyphens, the text form of a UUID
        // without its braces.
        QCOMPARE(a.getID().size(), 36);
        QVERIFY(!a.getID().contains(QLatin1Char('{')));
        QVERIFY(a.getID() != b.getID());
        QVERIFY(a.getName().isEmpty());

        a.setSelected(true);
        a.setLocked(true);
        a.setWired(true);
        a.setVisible(false);
        // From 0x4, three setters add 0x2, 0x8 and 0x10 to give 0x1e, and hiding clears 0x4 to
        // leave 0x1a. Unlocking then clears 0x8 alone, so no setter may overwrite its neighbours'
        // bits.
        QCOMPARE(a.getStatus(), quint32(0x2 | 0x8 | 0x10));
        QVERIFY(a.isSelected() && a.isLocked() && a.isWired() && !a.isVisible());
        a.setLocked(false);
        QCOMPARE(a.getStatus(), quint32(0x2 | 0x10));
    }

    void constructionJoinsTheParentBeforeTheNodeIsComplete()
    {
        Folder root(nullptr, QStringLiteral("root"));
        HookLog log(root);
        Leaf counted(&root, QStringLiteral("a"));
        Leaf behind(&root, QStringLiteral("b"), false);
        // The hook runs inside the base constructor: the node has no object yet.
        QCOMPARE(log.entries, QStringList({"+?", "+?"}));
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(counted.getParent(), &root);
        // The uncounted child is in the list at index 1 although childCount() is 1. Valid indexes
        // therefore run past the count.
        QCOMPARE(behind.indexInParent(), 1);
        root.clearChildren();
        QCOMPARE(root.childCount(), 0);
        QCOMPARE(counted.getParent(), &root); // clearChildren detaches nothing
    }

    void setParentAloneOnlyRecordsThePointer()
    {
        Folder root;
        Leaf leaf;
        leaf.setParent(&root);
        QCOMPARE(root.getChildren().size(), 0);
        // With the parent pointer already set to root, addChild leaves the list empty too. Calling
        // setParent first is thus no way to prepare a join, and indexInParent gives -1 for a child
        // its parent does not list.
        root.addChild(&leaf, true);
        QCOMPARE(root.getChildren().size(), 0);
        QCOMPARE(leaf.indexInParent(), -1);
    }

    void countedChildrenStandInFrontOfUncountedOnes()
    {
        Folder root;
        const int changesBefore = root.changes;
        Leaf p(nullptr, QStringLiteral("P"));
        Leaf q(nullptr, QStringLiteral("Q"));
        Leaf r(nullptr, QStringLiteral("R"));
        root.addChild(&p, true);
        root.addChild(&q, false);
        // R is counted, so it goes to the end of the counted run at index 1 and pushes the
        // uncounted Q to index 2.
        root.addChild(&r, true);
        QCOMPARE(childNames(root), QStringList({"P", "R", "Q"}));
        QCOMPARE(root.childCount(), 2);
        QCOMPARE(root.changes - changesBefore, 3);
        QCOMPARE(root.childAt(2), &q);
        QCOMPARE(root.childAt(3), nullptr);
        QCOMPARE(root.childAt(-1), nullptr);
        QCOMPARE(root.getChildObject(1), &r);
        QCOMPARE(root.getChildObject(7), nullptr);
        QCOMPARE(root.indexOf(&q), 2);

        // Swapping across the boundary moves a child between the runs.
        root.swapChildren(1, 2);
        // The count stays 2 and the boundary stays between index 1 and 2. Q moves to index 1 and
        // becomes counted, while R moves to index 2 and becomes uncounted.
        QCOMPARE(childNames(root), QStringList({"P", "Q", "R"}));
        QCOMPARE(root.childCount(), 2);
        const int changesAfterSwap = root.changes;
        // Index 3 is one past the end and the next call swaps a child with itself. Both must
        // change nothing and announce nothing.
        root.swapChildren(0, 3);
        root.swapChildren(1, 1);
        QCOMPARE(root.changes, changesAfterSwap);
    }

    void insertChild_data()
    {
        // -1 means no children at all; 0, 1 and 2 mean two children of which that many are
        // counted.
        QTest::addColumn<int>("countedBefore");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("countedAfter");
        // The rows follow one rule: the index is clamped to 0..size, and the new child is counted
        // if the clamped index is not beyond the counted run. Index 5 in two children becomes 2:
        // with two counted, 2 <= 2 raises the count to 3; with one counted, 2 > 1 leaves it at 1.
        QTest::newRow("into empty at 0") << -1 << 0 << 0 << 1;
        QTest::newRow("beyond end, all counted") << 2 << 5 << 2 << 3;
        QTest::newRow("beyond end, one counted") << 1 << 5 << 2 << 1;
        QTest::newRow("right behind counted run") << 1 << 1 << 1 << 2;
        QTest::newRow("negative index") << 0 << -3 << 0 << 1;
    }

    void insertChild()
    {
        QFETCH(int, countedBefore);
        QFETCH(int, index);
        QFETCH(int, position);
        QFETCH(int, countedAfter);
        Folder root;
        Leaf first(nullptr, QStringLiteral("first"));
        Leaf second(nullptr, QStringLiteral("second"));
        if (countedBefore >= 0) {
            root.addChild(&first, countedBefore >= 1);
            root.addChild(&second, countedBefore >= 2);
        }
        Leaf inserted(nullptr, QStringLiteral("new"));
        root.insertChild(index, &inserted);
        QCOMPARE(inserted.indexInParent(), position);
        QCOMPARE(root.childCount(), countedAfter);
    }

    void moveChildPlacesInFrontOfTheTarget()
    {
        Folder root;
        QVector<Leaf*> leaves;
        for (const char* name : {"a", "b", "c", "d", "e"})
            leaves << new Leaf(&root, QString::fromLatin1(name));
        // The target index refers to the list before the child is taken out. Moving b from 1 to 3
        // puts it in front of d, so it ends at index 2; index 5, the size of the list, means the
        // end.
        root.moveChild(leaves[1], 3);
        QCOMPARE(childNames(root), QStringList({"a", "c", "b", "d", "e"}));
        root.moveChild(leaves[3], 1);
        QCOMPARE(childNames(root), QStringList({"a", "d", "c", "b", "e"}));
        root.moveChild(leaves[0], 5);
        QCOMPARE(childNames(root), QStringList({"d", "c", "b", "e", "a"}));
        Leaf stranger;
        const int changes = root.changes;
        // Neither a node that is no child of root nor a move to the child's present index, here e
        // at 3, may raise a notification.
        root.moveChild(&stranger, 0);
        root.moveChild(leaves[4], 3);
        QCOMPARE(root.changes, changes);
        root.deleteChildren();
        // The five heap leaves are gone and the stranger on the stack remains.
        QCOMPARE(Leaf::alive, 1);
    }

    void hooksFollowTheChildren()
    {
        Folder first(nullptr, QStringLiteral("first"));
        Folder second(nullptr, QStringLiteral("second"));
        HookLog firstLog(first);
        HookLog secondLog(second);
        Leaf leaf(nullptr, QStringLiteral("x"));
        first.addChild(&leaf, true);
        second.addChild(&leaf, true); // leaves the first container on the way
        QCOMPARE(firstLog.entries, QStringList({"+x", "-x"}));
        QCOMPARE(secondLog.entries, QStringList({"+x"}));
        QCOMPARE(first.childCount(), 0);

        const int changes = first.changes;
        // The leaf now belongs to the second container, so removing it from the first must neither
        // announce a change nor call a hook.
        first.removeChild(&leaf);
        QCOMPARE(first.changes, changes);
        QCOMPARE(firstLog.entries.size(), 2);

        leaf.moveTo(&second); // already there
        leaf.moveTo(&first, 0);
        QCOMPARE(leaf.getParent(), &first);
        QCOMPARE(secondLog.entries, QStringList({"+x", "-x"}));
        leaf.moveTo(nullptr);
        QCOMPARE(leaf.getParent(), nullptr);
        QCOMPARE(first.getChildren().size(), 0);
    }

    // A drawing makes hundreds of thousands of containers, nearly all without hooks: those
    // take no room of theirs in a container, and containers given one set of hooks share it.
    // Setting one hook keeps the other.
    void containersShareTheirHooks()
    {
        QVERIFY(sizeof(model::IContainer)
            < 2 * sizeof(model::IContainer::ChildHook) + sizeof(QVector<void*>));
        // The hooks hold a reference to this list, so it is declared before the folders and
        // outlives them.
        QStringList calls;
        const auto hooks = std::make_shared<const model::IContainer::ChildHooks>(
            model::IContainer::ChildHooks {
                [&calls](model::IContainer* container, model::IContainerObject*) {
                    calls << QStringLiteral("+") + dynamic_cast<Folder*>(container)->getName();
                },
                [&calls](model::IContainer* container, model::IContainerObject*) {
                    calls << QStringLiteral("-") + dynamic_cast<Folder*>(container)->getName();
                }});
        Folder first(nullptr, QStringLiteral("a"));
        Folder second(nullptr, QStringLiteral("b"));
        first.setChildHooks(hooks);
        second.setChildHooks(hooks);
        // One owner is the local pointer and the other two are the folders, so the hooks were
        // shared and not copied.
        QCOMPARE(hooks.use_count(), 3);
        Leaf leaf(nullptr, QStringLiteral("x"));
        first.addChild(&leaf, true);
        leaf.moveTo(&second);
        QCOMPARE(calls, QStringList({"+a", "-a", "+b"}));

        // Replacing the added hook of one leaves the shared hooks and its removed hook alone.
        second.setChildAddedHook([&calls](model::IContainer*, model::IContainerObject*) {
            calls << QStringLiteral("added");
        });
        // The second folder now has a set of its own and has let go of the shared one, leaving the
        // local pointer and the first folder.
        QCOMPARE(hooks.use_count(), 2);
        leaf.moveTo(&first);
        leaf.moveTo(&second);
        QCOMPARE(calls, QStringList({"+a", "-a", "+b", "-b", "+a", "-a", "added"}));
        second.setChildHooks(nullptr);
        second.removeChild(&leaf);
        first.addChild(&leaf, true);
        // Clearing the hooks silences the removal from the second folder, so only the "+a" of the
        // first is added to the seven earlier entries.
        QCOMPARE(calls.size(), 8);
        QCOMPARE(calls.last(), QStringLiteral("+a"));
    }

    void aContainerCannotJoinItsOwnSubtree()
    {
        Folder root(nullptr, QStringLiteral("root"));
        Folder middle(&root, QStringLiteral("middle"));
        Folder bottom(&middle, QStringLiteral("bottom"));
        // Four ways to close a cycle, through addChild, insertChild and moveTo. Each must be
        // refused before any parent pointer or child list is touched, or upward and downward walks
        // would never end.
        root.addChild(&root, true);
        bottom.addChild(&root, true);
        bottom.insertChild(0, &middle);
        middle.moveTo(&bottom);
        QCOMPARE(root.getParent(), nullptr);
        QCOMPARE(middle.getParent(), &root);
        QCOMPARE(bottom.getChildren().size(), 0);
        QVERIFY(bottom.isDescendantOf(&root));
        QVERIFY(!root.isDescendantOf(&bottom));
    }

    void walksRespectTheDepthLimit()
    {
        // root -> a (-> a1 (-> a11), a2), b, uncounted u
        Folder root(nullptr, QStringLiteral("root"));
        auto* a = new Folder(&root, QStringLiteral("a"));
        auto* a1 = new Folder(a, QStringLiteral("a1"));
        new Leaf(a1, QStringLiteral("a11"));
        new Leaf(a, QStringLiteral("a2"));
        auto* b = new Leaf(&root, QStringLiteral("b"));
        Leaf uncounted(&root, QStringLiteral("u"), false);
        // The proxy joins root as a counted child and stands for b, so b is reached through two
        // nodes.
        auto* proxy = new model::HierarchyProxy(&root);
        proxy->setObject(b);

        QList<model::IContainerObject*> nodes;
        model::collectChildObjects(&root, nodes, 1);
        // Depth 1 yields a, b and the proxy; the uncounted u is left out.
        QCOMPARE(nodes.size(), 3);
        QCOMPARE(nodes.last(), proxy);
        nodes.clear();
        model::collectChildObjects(&root, nodes, 2);
        // A node comes before its own children, and siblings keep their list order. The second "b"
        // is the proxy.
        QCOMPARE(namesOf(nodes), QStringList({"a", "a1", "a2", "b", "b"}));
        nodes.clear();
        model::collectChildObjects(&root, nodes);
        QCOMPARE(namesOf(nodes), QStringList({"a", "a1", "a11", "a2", "b", "b"}));

        QSet<model::Element*> elements;
        model::collectChildElements(&root, elements, 2);
        // The set holds a, a1, a2 and b, since the proxy leads to the same element as b.
        QCOMPARE(elements.size(), 4);
        QVERIFY(elements.contains(b));
        QVERIFY(!elements.contains(&uncounted));

        // The argument is the level to start from. Root has the folders a and a1 nested below it,
        // giving 0 + 2, and a1 holds just a leaf, which adds nothing to 5.
        QCOMPARE(root.treeDepth(0), 2);
        QCOMPARE(a1->treeDepth(5), 5);
        // Index 2 of the full walk is a11, three steps below root. A node that is not below the
        // given root yields -1.
        QCOMPARE(model::levelBelowRoot(nodes.at(2), &root), 3);
        QCOMPARE(model::levelBelowRoot(&root, &root), 0);
        QCOMPARE(model::levelBelowRoot(nodes.at(2), a1), 1);
        QCOMPARE(model::levelBelowRoot(a, a1), -1);

        const QSet<model::IContainerObject*> marked {a, a1};
        QCOMPARE(model::topmostAncestorInSet(marked, nodes.at(2)), a);
        // With neither b nor an ancestor of it in the set, the node itself comes back.
        QCOMPARE(model::topmostAncestorInSet(marked, b), b);

        // The pointers gathered in nodes and elements dangle from here on and must not be
        // followed.
        root.deleteChildren();
        QCOMPARE(Folder::alive, 1);
        QCOMPARE(Leaf::alive, 1); // only the uncounted child, owned here
        QCOMPARE(root.getChildren().size(), 0);
    }

    void changedStateMarksEnclosingElementContainers()
    {
        model::IContainer bareRoot;
        Folder top(&bareRoot, QStringLiteral("top"));
        Folder middle(&top, QStringLiteral("middle"));
        Folder bottom(&middle, QStringLiteral("bottom"));

        top.setState(2);
        QCOMPARE(top.getState(), 2);
        // The walk upwards does not mark a bare container, which has no element of its own.
        QCOMPARE(bareRoot.getState(), 0);

        top.setState(1);
        bottom.setState(2);
        QCOMPARE(middle.getState(), 2);
        QCOMPARE(top.getState(), 2);
        QCOMPARE(bareRoot.getState(), 0);

        // Only a rise to 2 travels upwards.
        middle.setState(1);
        top.setState(1);
        // Bottom is already at 2, so setting 2 again is no rise, and middle keeps its 1.
        bottom.setState(2);
        QCOMPARE(middle.getState(), 1);
        bottom.setState(0);
        QCOMPARE(bottom.getState(), 0);
    }

    void objectPathLeavesOutTheTwoTopLevels()
    {
        Folder projectRoot(nullptr, QStringLiteral("project"));
        Folder modelRoot(&projectRoot, QStringLiteral("model"));
        Folder p(&modelRoot, QStringLiteral("P"));
        Folder q(&p, QStringLiteral("Q"));
        Leaf n(&q, QStringLiteral("N"));
        QCOMPARE(model::objectPath(&n), QStringLiteral("/P/Q/N"));
        QCOMPARE(model::objectPath(&p), QStringLiteral("/P"));
        // A node with fewer than two levels above it gives its bare name without a slash. The same
        // rule yields "C" for the child of the detached root below.
        QCOMPARE(model::objectPath(&modelRoot), QStringLiteral("model"));

        // A model tree on its own: its root is the topmost level.
        Folder detachedRoot(nullptr, QStringLiteral("detached"));
        Leaf child(&detachedRoot, QStringLiteral("C"));
        QCOMPARE(model::objectPath(&child), QStringLiteral("C"));
    }

    void variantMapHonoursTheExclusions()
    {
        Leaf leaf(nullptr, QStringLiteral("wall"));
        const QVariantMap all = leaf.toVariantMap();
        QCOMPARE(all.value(QStringLiteral("ID")).toString(), QStringLiteral("id-wall"));
        QCOMPARE(all.value(QStringLiteral("Name")).toString(), QStringLiteral("wall"));
        QCOMPARE(all.value(QStringLiteral("ElementType")).toString(), QStringLiteral("unknown"));

        const QVariantMap withoutName = leaf.toVariantMap({QStringLiteral("Name")});
        // QVariantMap sorts its keys, so the expected order is alphabetical.
        QCOMPARE(withoutName.keys(), QStringList({"ElementType", "ID"}));
        // The base element reads nothing back, even from a map it wrote itself.
        QVERIFY(!leaf.fromVariantMap(all));
    }

    void childTypesAndDrops()
    {
        model::IContainer bare;
        Leaf leaf;
        model::HierarchyProxy proxy;
        QCOMPARE(bare.getObject(), nullptr);
        QCOMPARE(proxy.getObject(), nullptr);
        proxy.setObject(&leaf);
        QCOMPARE(proxy.getObject(), &leaf);
        // Empty text and text of white space alone both count as no type.
        for (const QString& blank : {QString(), QStringLiteral(" \t")}) {
            QVERIFY(bare.acceptsChildType(blank));
            QVERIFY(proxy.acceptsChildType(blank));
            QVERIFY(!leaf.acceptsChildType(blank));
        }
        QVERIFY(!bare.acceptsChildType(QStringLiteral("wall")));
        QVERIFY(!proxy.acceptsChildType(QStringLiteral("wall")));
        QVERIFY(!leaf.acceptsDrop(QString()));
        QVERIFY(!proxy.acceptsDrop(QString()));
    }

    void holdsNestAndDeliverOnce()
    {
        Observable observable;
        // A release without a hold returns 0 and logs nothing, so the count cannot fall below
        // zero.
        QCOMPARE(observable.releaseNotifications(), 0);
        observable.holdNotifications();
        observable.holdNotifications();
        // The return value is the number of holds still open. Two holds give one "start", and
        // "finish" waits for the release that brings the count to 0.
        QCOMPARE(observable.releaseNotifications(), 1);
        QCOMPARE(observable.log, QStringList({"start"}));
        QCOMPARE(observable.releaseNotifications(), 0);
        QCOMPARE(observable.log, QStringList({"start", "finish"}));
        QCOMPARE(observable.releaseNotifications(), 0);
        QCOMPARE(observable.holdCount(), 0);
    }
};

VELMAR_TEST(TestObjectTree)
#include "tst_objecttree.moc"
