#include "linelist.h"

namespace domainGeometry3D {

LineList::Line LineList::at(int i) const
{
    Q_ASSERT(i >= 0 && i < size());
    if (storedCount() == 2 * size()) {
        const quint32* line = storedData() + 2 * i;
        return {line[0] & indexBits, line[1] & indexBits};
    }
    const_iterator it = begin();
    for (int k = 0; k < i; ++k)
        ++it;
    return *it;
}

LineList::Line LineList::value(int i) const
{
    return i >= 0 && i < size() ? at(i) : Line();
}

void LineList::append(quint32 first, quint32 second)
{
    Q_ASSERT(first <= indexBits && second <= indexBits);
    if (m_indices.isEmpty())
        m_indices.append(0);
    if (m_indices.size() == 1 || (m_indices.last() & indexBits) != first)
        m_indices.append(first | chainStart);
    m_indices.append(second);
    ++m_indices.first();
}

void LineList::clear()
{
    m_indices.clear();
}

void LineList::pairs(quint32* out) const
{
    for (const Line line : *this) {
        *out++ = line.first;
        *out++ = line.second;
    }
}

QVector<LineList::Line> LineList::toVector() const
{
    QVector<Line> lines;
    lines.reserve(size());
    for (const Line line : *this)
        lines.append(line);
    return lines;
}

} // namespace domainGeometry3D
