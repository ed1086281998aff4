#include "intervaltree.h"

namespace basic {

RangeTreeNode::RangeTreeNode(double minimumWidth, const RangeD& range, int axis)
    : m_minimumWidth(minimumWidth)
    , m_range(range)
    , m_mid((range.min + range.max) * 0.5)
    , m_axis(axis)
{
}

RangeTreeNode::~RangeTreeNode() = default;

QVector<int>* RangeTreeNode::insert(int item, const RangeD& itemRange)
{
    RangeTreeNode* node = this;
    for (;;) {
        if (!node->m_items)
            node->m_items = std::make_unique<QVector<int>>();
        int half = -1;
        RangeD childRange;
        if (node->m_minimumWidth <= node->m_range.max - node->m_range.min) {
            if (node->m_mid >= itemRange.max) {
                half = 0;
                childRange = RangeD(node->m_range.min, node->m_mid);
            } else if (itemRange.min > node->m_mid) {
                half = 1;
                childRange = RangeD(node->m_mid, node->m_range.max);
            }
        }
        // A half that is no narrower than its node (a zero minimum width on a range that can
        // no longer be halved, or infinite bounds) would send the item down for ever.
        if (half < 0 || childRange == node->m_range) {
            node->m_items->append(item);
            return node->m_items.get();
        }
        std::unique_ptr<RangeTreeNode>& child = node->m_children[half];
        if (!child)
            child = std::make_unique<RangeTreeNode>(node->m_minimumWidth, childRange, node->m_axis);
        node = child.get();
    }
}

RangeTreeIterator::RangeTreeIterator(RangeTreeNode* root)
    : m_node(root)
{
}

RangeTreeIterator::~RangeTreeIterator() = default;

// Walks an interval tree that halves its span down to a 32nd: 6 levels.
// NOLINTNEXTLINE(misc-no-recursion)
QVector<int>* RangeTreeIterator::next()
{
    if (!m_node)
        return nullptr;
    if (m_childIterator) {
        m_current = m_childIterator->next();
        if (m_current)
            return m_current;
        m_childIterator.reset();
    }
    if (m_position >= 2)
        return nullptr;
    ++m_position;
    if (m_position == -1) {
        m_current = m_node->items();
        return m_current;
    }
    while (m_position < 2 && !m_node->child(m_position))
        ++m_position;
    if (m_position >= 2) {
        // The end of this subtree; the own vector returned before must not come back.
        m_current = nullptr;
        return nullptr;
    }
    m_childIterator = std::make_unique<RangeTreeIterator>(m_node->child(m_position));
    m_current = m_childIterator->next();
    return m_current;
}

} // namespace basic
