#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

namespace domainGeometry3D {

// Straight lines over vertex indices, in the order appended, kept as chains: a line that
// starts at the vertex where the one before it ended adds only its end, so that the segments
// of a tessellated curve take one index each instead of two. Each index is kept as its
// difference to the index before it, in as few bytes as that takes: the neighbouring points
// of a curve are mostly near one another among the vertices too, and take a byte or two. The
// lines are read one after the other; copies share the bytes until one of them changes. The
// list is one pointer wide, as a model may hold very many. Vertex indices are below 2^31.
class LineList
{
public:
    // Two vertex indices.
    struct Line
    {
        quint32 first = 0;
        quint32 second = 0;
    };

    // The lines one after the other, each decoded as it is reached.
    class const_iterator
    {
    public:
        Line operator*() const { return m_line; }
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return m_left == other.m_left; }
        bool operator!=(const const_iterator& other) const { return m_left != other.m_left; }

    private:
        friend class LineList;
        const_iterator(const uchar* at, int left);
        const uchar* m_at;
        int m_left; // lines from this one to the end
        Line m_line;
    };

    LineList() = default;

    int size() const;
    bool isEmpty() const { return m_bytes.isEmpty(); }
    // Line i, 0 <= i < size(), found by a walk from the first line.
    Line at(int i) const;
    Line operator[](int i) const { return at(i); }
    // Line i, or a line of two zeros for an i out of range.
    Line value(int i) const;
    const_iterator begin() const;
    const_iterator end() const { return const_iterator(nullptr, 0); }

    // Appends the line from first to second.
    void append(quint32 first, quint32 second);
    void append(const Line& line) { append(line.first, line.second); }
    // Makes room for lines that form the given number of chains, as if each index took two
    // bytes.
    void reserve(int lines, int chains);
    // Gives back the room that appending kept in reserve.
    void squeeze() { m_bytes.squeeze(); }
    void clear() { m_bytes.clear(); }

    // The lines' indices, two a line, into out (2 * size() of them).
    void pairs(quint32* out) const;
    QVector<Line> toVector() const;

    // The bytes kept: equal lists keep equal bytes.
    int storedBytes() const { return m_bytes.size(); }
    const char* storedData() const { return m_bytes.constData(); }
    // Whether no other list shares these bytes.
    bool isDetached() const { return m_bytes.isDetached(); }
    // Whether the two lists share their bytes.
    bool sharesWith(const LineList& other) const
    {
        return m_bytes.constData() == other.m_bytes.constData();
    }

    // The same lines in the same order.
    bool operator==(const LineList& other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const LineList& other) const { return !(*this == other); }

private:
    // Empty without lines. Otherwise the number of lines and the last index appended (four
    // bytes each, in the machine's order), then an entry per index kept: the difference to the
    // index kept before it (0 before the first), zigzagged and shifted up by one bit, that bit
    // set on the first index of a chain, in little-endian groups of seven bits whose high bit
    // tells that another follows.
    QByteArray m_bytes;
};

} // namespace domainGeometry3D

Q_DECLARE_TYPEINFO(domainGeometry3D::LineList::Line, Q_PRIMITIVE_TYPE);
