#pragma once

#include "nesting.h"

#include <QVector>

#include <algorithm>

namespace basic {

// The open elements of a reader that keeps them on a list of its own, not on the call stack, so
// that nesting of any depth reads. The tree it builds keeps at most maximumNestingDepth levels:
// an element opened deeper is made below the element open at the deepest level kept, beside the
// others met there, so that nothing of the file is lost and the program's walks over the tree
// (writing it back, deleting it) stay within their stack.
template <typename Element> class OpenElements
{
public:
    explicit OpenElements(Element outermost)
        : m_open {std::move(outermost)}
    {
    }
    bool isEmpty() const { return m_open.isEmpty(); }
    // The elements open, the outermost included.
    int count() const { return m_open.size(); }
    // The element whose content the reader reads now.
    Element& innermost() { return m_open.last(); }
    // The element that the next element opened is made below.
    Element& parent() { return m_open[std::min(m_open.size(), maximumNestingDepth) - 1]; }
    void open(Element element)
    {
        m_flattened = m_flattened || m_open.size() >= maximumNestingDepth;
        m_open.append(std::move(element));
    }
    Element close() { return m_open.takeLast(); }
    // Whether elements were met deeper than the tree keeps.
    bool flattened() const { return m_flattened; }

private:
    QVector<Element> m_open;
    bool m_flattened = false;
};

} // namespace basic
