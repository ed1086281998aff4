/*
 * Encodes lines into one byte array and decodes them again in order. append keeps the line count
 * and the last index in the header up to date, writes a start index only when a new line does not
 * continue the last one, and stores each index as a difference. Reading goes through
 * const_iterator, which undoes those steps entry by entry; since entries vary in length, there is
 * no jumping to line i.
 */
#include "linelist.h"

#include <basic/filenumbers.h>

#include <cstring>

namespace domainGeometry3D {

namespace {

constexpr int headerBytes = 8;

quint32 headerValue(const QByteArray& bytes, int at)
{
    return basic::plainFromBytes<quint32>(bytes.constData() + at);
}

void setHeaderValue(QByteArray& bytes, int at, quint32 value)
{
    // data() detaches the array first, so other lists that shared the bytes keep their old header.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// One entry: the index after previous, and whether it starts a chain; at moves past it.
quint32 readEntry(const uchar*& at, quint32 previous, bool& startsChain)
{
    quint64 value = 0;
    int shift = 0;
    uchar byte = 0;
    // There is no end test here: the iterator's count of lines left keeps it from reading past the
    // last entry.
    do {
        byte = *at++;
        value |= quint64(byte & 0x7f) << shift;
        shift += 7;
    } while (byte & 0x80);
    startsChain = value & 1;
    const quint64 zigzag = value >> 1;
    const qint64 difference = (zigzag & 1) ? -qint64(zigzag >> 1) - 1 : qint64(zigzag >> 1);
    return quint32(qint64(previous) + difference);
}

void appendEntry(QByteArray& bytes, quint32 index, quint32 previous, bool startsChain)
{
    const qint64 difference = qint64(index) - qint64(previous);
    // Index 5 after 8 is -3: zigzag 5, value 10, one byte. Starting a chain at 300 after 0 gives
    // zigzag 600 and value 1201, stored as the bytes B1 09.
    const quint64 zigzag
        = difference < 0 ? (quint64(-(difference + 1)) << 1) | 1 : quint64(difference) << 1;
    quint64 value = (zigzag << 1) | (startsChain ? 1 : 0);
    char groups[10];
    int count = 0;
    do {
        const uchar low = uchar(value & 0x7f);
        value >>= 7;
        groups[count++] = char(value ? low | 0x80 : low);
    } while (value);
    bytes.append(groups, count);
}

} // namespace

LineList::const_iterator::const_iterator(const uchar* at, int left)
    : m_at(at)
    , m_left(left)
{
    if (m_left > 0) {
        bool startsChain = false;
        m_line.first = readEntry(m_at, 0, startsChain);
        m_line.second = readEntry(m_at, m_line.first, startsChain);
    }
}

LineList::const_iterator& LineList::const_iterator::operator++()
{
    // Past the last line no entry follows, so the count is tested before reading.
    if (--m_left <= 0)
        return *this;
    bool startsChain = false;
    const quint32 next = readEntry(m_at, m_line.second, startsChain);
    if (startsChain) {
        m_line.first = next;
        m_line.second = readEntry(m_at, next, startsChain);
    } else {
        m_line.first = m_line.second;
        m_line.second = next;
    }
    return *this;
}

int LineList::size() const
{
    if (m_bytes.isEmpty())
        return 0;
    // Each line takes one entry of a byte at least.
    const auto count = basic::fileCount(headerValue(m_bytes, 0), m_bytes.size() - headerBytes);
    return count ? count->toInt() : 0;
}

LineList::const_iterator LineList::begin() const
{
    return m_bytes.isEmpty()
        ? end()
        : const_iterator(reinterpret_cast<const uchar*>(m_bytes.constData()) + headerBytes, size());
}

LineList::Line LineList::at(int i) const
{
    Q_ASSERT(i >= 0 && i < size());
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
    Q_ASSERT(first <= 0x7fffffffu && second <= 0x7fffffffu);
    if (m_bytes.isEmpty()) {
        m_bytes.fill('\0', headerBytes);
        appendEntry(m_bytes, first, 0, true);
    } else {
        const quint32 last = headerValue(m_bytes, 4);
        if (last != first) {
            appendEntry(m_bytes, first, last, true);
        }
    }
    appendEntry(m_bytes, second, first, false);
    setHeaderValue(m_bytes, 0, headerValue(m_bytes, 0) + 1);
    setHeaderValue(m_bytes, 4, second);
}

void LineList::reserve(int lines, int chains)
{
    // One index per line plus one per chain: 10 lines in 2 chains reserve 8 + 2 * 12 = 32 bytes.
    m_bytes.reserve(headerBytes + 2 * (lines + chains));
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
