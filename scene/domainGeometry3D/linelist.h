#pragma once

#include <QVector>
#include <QtGlobal>

namespace domainGeometry3D {

// Straight lines over vertex indices, in the order appended, kept as chains: a line that
// starts at the vertex where the one before it ended adds only its end, so that the segments
// of a tessellated curve take one index each instead of two. Lines that follow one another
// without meeting take two indices each, as a list of pairs would. Copies share the indices
// until one of them changes. Vertex indices are below 2^31. The list is one pointer wide, as a
// model may hold very many.
class LineList
{
public:
    // Two vertex indices.
    struct Line
    {
        quint32 first = 0;
        quint32 second = 0;
    };

    // The lines one after the other, each made as it is reached.
    class const_iterator
    {
    public:
        Line operator*() const
        {
            return {m_at[0] & indexBits, m_at[1] & indexBits};
        }
        const_iterator& operator++()
        {
            ++m_at;
            // The start of the next chain ends this one: the line begins there.
            if (m_at + 1 < m_end && (m_at[1] & chainStart))
                ++m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        friend class LineList;
        const_iterator(const quint32* at, const quint32* end)
            : m_at(at)
            , m_end(end)
        {
        }
        const quint32* m_at;
        const quint32* m_end;
    };

    LineList() = default;

    int size() const { return m_indices.isEmpty() ? 0 : int(m_indices.first()); }
    bool isEmpty() const { return m_indices.isEmpty(); }
    // Line i, 0 <= i < size(): at once without chains, otherwise found by a walk from the
    // first line.
    Line at(int i) const;
    Line operator[](int i) const { return at(i); }
    // Line i, or a line of two zeros for an i out of range.
    Line value(int i) const;
    const_iterator begin() const
    {
        const quint32* first = storedData();
        return {first, first + storedCount()};
    }
    const_iterator end() const
    {
        // The last chain's last index begins no line.
        const quint32* last = storedData() + storedCount() - (isEmpty() ? 0 : 1);
        return {last, last};
    }

    // Appends the line from first to second.
    void append(quint32 first, quint32 second);
    void append(const Line& line) { append(line.first, line.second); }
    // Makes room for lines that form the given number of chains, so that appending them
    // allocates once.
    void reserve(int lines, int chains) { m_indices.reserve(1 + lines + chains); }
    // Gives back the room that appending kept in reserve.
    void squeeze() { m_indices.squeeze(); }
    void clear();

    // The lines' indices, two a line, into out (2 * size() of them).
    void pairs(quint32* out) const;
    QVector<Line> toVector() const;

    // The number of indices kept, and their bytes: equal lists keep equal indices.
    int storedCount() const { return m_indices.isEmpty() ? 0 : m_indices.size() - 1; }
    const quint32* storedData() const
    {
        return m_indices.constData() + (m_indices.isEmpty() ? 0 : 1);
    }
    // Whether no other list shares these indices.
    bool isDetached() const { return m_indices.isDetached(); }
    // Whether the two lists share their indices.
    bool sharesWith(const LineList& other) const
    {
        return m_indices.constData() == other.m_indices.constData();
    }

    // The same lines in the same order.
    bool operator==(const LineList& other) const { return m_indices == other.m_indices; }
    bool operator!=(const LineList& other) const { return !(*this == other); }

private:
    static constexpr quint32 chainStart = 0x80000000u;
    static constexpr quint32 indexBits = 0x7fffffffu;

    // The number of lines, then the chains one after the other, the first index of each
    // marked by chainStart; empty without lines.
    QVector<quint32> m_indices;
};

} // namespace domainGeometry3D

Q_DECLARE_TYPEINFO(domainGeometry3D::LineList::Line, Q_PRIMITIVE_TYPE);
