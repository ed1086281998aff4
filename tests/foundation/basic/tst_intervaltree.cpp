/*
 * Checks a tree that halves a range again and again and stores each item at the node where its
 * interval comes to rest. Insertion creates nodes on the way down, and RangeTreeIterator later
 * hands out their vectors. nodeHolding() looks at the tree through its children and walk() through
 * the iterator, so placement and iteration are tested separately.
 */
#include <basic/intervaltree.h>

#include <testSupport/testregistry.h>

#include <QtTest>

// Lets RangeD travel through QVariant, which the test columns need. It has to stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(basic::RangeD)

namespace {

// The node whose own vector holds the item, found by walking down the children.
const basic::RangeTreeNode* nodeHolding(const basic::RangeTreeNode* node, int item)
{
    if (!node)
        return nullptr;
    // A node may have no vector, so the pointer is tested first.
    if (node->items() && node->items()->contains(item))
        return node;
    // Both halves are searched whatever their range, so a misplaced item is still found and its
    // wrong range reported.
    for (int half = 0; half < 2; ++half) {
        if (const basic::RangeTreeNode* found = nodeHolding(node->child(half), item))
            return found;
    }
    return nullptr;
}

// Returns copies of the vectors in walk order. A walk that starts again after its end adds {-1},
// which makes the comparison fail.
QList<QVector<int>> walk(basic::RangeTreeNode* root)
{
    QList<QVector<int>> vectors;
    basic::RangeTreeIterator iterator(root);
    while (QVector<int>* items = iterator.next())
        vectors.append(*items);
    // Past the end the walk stays at the end.
    if (iterator.next())
        vectors.append({-1});
    return vectors;
}

} // namespace

class TestIntervalTree : public QObject
{
    Q_OBJECT

private slots:
    void itemsSettleWhereTheirIntervalFits_data()
    {
        QTest::addColumn<basic::RangeD>("itemRange");
        QTest::addColumn<basic::RangeD>("nodeRange");
        QTest::newRow("first unit") << basic::RangeD(0, 1) << basic::RangeD(0, 1);
        QTest::newRow("across the middle") << basic::RangeD(3, 5) << basic::RangeD(0, 8);
        // An interval that starts at the middle stays, while one that ends there goes into the
        // lower half. So [5;6] moves from [4;8], middle 6, into [4;6] and rests there, as its
        // start is the middle 5.
        QTest::newRow("starts at the middle") << basic::RangeD(4, 6) << basic::RangeD(0, 8);
        QTest::newRow("upper quarter") << basic::RangeD(5, 6) << basic::RangeD(4, 6);
        QTest::newRow("ends at the middle") << basic::RangeD(2, 4) << basic::RangeD(0, 4);
        // The minimum is 1, and a node exactly that wide is still halved, which leads to [0;0.5].
        QTest::newRow("narrower than the minimum")
            << basic::RangeD(0.2, 0.3) << basic::RangeD(0, 0.5);
    }

    void itemsSettleWhereTheirIntervalFits()
    {
        QFETCH(basic::RangeD, itemRange);
        QFETCH(basic::RangeD, nodeRange);
        basic::RangeTreeNode root(1.0, basic::RangeD(0, 8), 2);
        QVector<int>* items = root.insert(7, itemRange);
        const basic::RangeTreeNode* node = nodeHolding(&root, 7);
        QVERIFY(node);
        QCOMPARE(node->items(), items);
        QCOMPARE(*items, QVector<int> {7});
        QCOMPARE(node->range(), nodeRange);
        QCOMPARE(node->axis(), 2);
        QCOMPARE(node->mid(), (nodeRange.min + nodeRange.max) * 0.5);
    }

    void narrowRootKeepsEverything()
    {
        // The root is 8 wide and the minimum 10, so it is never split and both items share its
        // vector.
        basic::RangeTreeNode root(10.0, basic::RangeD(0, 8), 0);
        root.insert(1, basic::RangeD(0, 1));
        root.insert(2, basic::RangeD(6, 7));
        QVERIFY(!root.child(0));
        QVERIFY(!root.child(1));
        QCOMPARE(walk(&root), QList<QVector<int>>({{1, 2}}));
    }

    void emptyTreeWalksToNothing()
    {
        basic::RangeTreeNode root(1.0, basic::RangeD(0, 8), 0);
        QVERIFY(walk(&root).isEmpty());
        QVERIFY(walk(nullptr).isEmpty());
    }

    // Order is the node, its lower half, then its upper half, whatever the order of insertion.
    // Nodes only passed through on the way down yield an empty vector, so the walk must not stop
    // at one.
    void walkIsPreOrderWithEmptyVectors()
    {
        basic::RangeTreeNode root(1.0, basic::RangeD(0, 8), 0);
        root.insert(1, basic::RangeD(6.5, 7)); // [6;7], below [4;8] and [6;8]
        root.insert(2, basic::RangeD(0, 1)); // [0;1] below [0;4] and [0;2]
        root.insert(3, basic::RangeD(3, 5)); // the root
        root.insert(4, basic::RangeD(1, 3)); // [0;4]
        root.insert(5, basic::RangeD(5, 7)); // [4;8]
        QCOMPARE(walk(&root),
            QList<QVector<int>>({
                {3}, // [0;8]
                {4}, // [0;4]
                {}, // [0;2]
                {2}, // [0;1]
                {5}, // [4;8]
                {}, // [6;8]
                {1}, // [6;7]
            }));
    }

    void zeroMinimumWidthEnds()
    {
        // Halving never makes a range narrower than 0; the item must still come to rest.
        basic::RangeTreeNode root(0.0, basic::RangeD(0, 1), 0);
        // The point 0 lies at or below every middle, so the middle test alone would send it into
        // the lower half each time.
        QVector<int>* items = root.insert(1, basic::RangeD(0, 0));
        QVERIFY(items);
        QCOMPARE(*items, QVector<int> {1});
        // The middle of [0;inf] is infinite, so its lower half is the same range again and halving
        // makes no progress.
        basic::RangeTreeNode unbounded(1.0, basic::RangeD(0, qInf()), 0);
        QCOMPARE(*unbounded.insert(2, basic::RangeD(1, 2)), QVector<int> {2});
    }
};

VELMAR_TEST(TestIntervalTree)
#include "tst_intervaltree.moc"
