#pragma once

#include <basic/range.h>

#include <QVector>

#include <memory>

namespace basic {

// A binary tree that sorts numbered items by the interval each occupies along one axis: an
// item goes down into the half of a node's range that holds it whole, and stays in the node
// when it crosses the node's middle or the node is narrower than the minimum width.
class RangeTreeNode
{
public:
    RangeTreeNode(double minimumWidth, const RangeD& range, int axis);
    ~RangeTreeNode();

    // The vector the item was appended to.
    QVector<int>* insert(int item, const RangeD& itemRange);

    // Null until an insert reached this node; may stay empty after that.
    QVector<int>* items() const { return m_items.get(); }
    // 0 the lower, 1 the upper half; null until an insert needed it.
    RangeTreeNode* child(int index) const { return m_children[index].get(); }
    const RangeD& range() const { return m_range; }
    double mid() const { return m_mid; }
    // The caller's label of the coordinate axis; the tree never looks at it.
    int axis() const { return m_axis; }

private:
    Q_DISABLE_COPY(RangeTreeNode)

    std::unique_ptr<QVector<int>> m_items;
    std::unique_ptr<RangeTreeNode> m_children[2];
    double m_minimumWidth;
    RangeD m_range;
    double m_mid;
    int m_axis;
};

// Walks a tree in pre-order: a node's own vector, then its lower subtree, then its upper
// subtree. Every node an insert passed is visited, so empty vectors come back too.
class RangeTreeIterator
{
public:
    explicit RangeTreeIterator(RangeTreeNode* root);
    ~RangeTreeIterator();

    // The next item vector; null at the end.
    QVector<int>* next();

private:
    Q_DISABLE_COPY(RangeTreeIterator)

    RangeTreeNode* m_node;
    QVector<int>* m_current = nullptr;
    // -2 before the start, -1 at the node's own vector, 0 and 1 at the children.
    int m_position = -2;
    std::unique_ptr<RangeTreeIterator> m_childIterator;
};

} // namespace basic
