/*
 * Walks the chunks of a byte range with one cursor. The number reads first ask take for room; a
 * failure is lasting and moves the cursor to the end, so later numbers read as 0 and a caller may
 * check once after several reads.
 */
#include "chunkreader.h"

#include <basic/filenumbers.h>

#include <cstring>

namespace datamodel3DS {

ChunkReader::ChunkReader(const QByteArray& bytes, int begin, int end)
    : m_bytes(bytes)
    , m_position(begin)
    , m_end(qMin(end, bytes.size()))
{
}

bool ChunkReader::take(int size)
{
    // Compares with the room left rather than adding to the position, so no sum can overflow.
    if (m_failed || size > m_end - m_position) {
        m_failed = true;
        m_position = m_end;
        return false;
    }
    return true;
}

bool ChunkReader::nextChunk(Chunk& chunk)
{
    const int start = m_position;
    chunk.id = readUInt16();
    const quint32 length = readUInt32();
    // The length includes the 6 header bytes: a chunk at 100 of length 20 has its body at 106 and
    // its end at 120.
    if (m_failed || length < 6 || length > quint32(m_end - start)) {
        m_failed = true;
        m_position = m_end;
        return false;
    }
    chunk.body = start + 6;
    chunk.end = start + int(length);
    return true;
}

void ChunkReader::skipTo(int offset)
{
    // Never moves back, so a loop over chunks cannot read one twice.
    m_position = qBound(m_position, offset, m_end);
}

quint8 ChunkReader::readByte()
{
    if (!take(1))
        return 0;
    return quint8(m_bytes.at(m_position++));
}

quint16 ChunkReader::readUInt16()
{
    if (!take(2))
        return 0;
    const quint16 value = basic::plainFromLittleEndian<quint16>(m_bytes.constData() + m_position);
    m_position += 2;
    return value;
}

std::optional<basic::FileCount> ChunkReader::readCount(int itemBytes)
{
    const quint16 count = readUInt16();
    // With 25 bytes left and items of 12, at most 2 fit. itemBytes must not be 0.
    return basic::fileCount(count, remaining() / itemBytes);
}

qint16 ChunkReader::readInt16()
{
    return qint16(readUInt16());
}

quint32 ChunkReader::readUInt32()
{
    if (!take(4))
        return 0;
    const quint32 value = basic::plainFromLittleEndian<quint32>(m_bytes.constData() + m_position);
    m_position += 4;
    return value;
}

float ChunkReader::readFloat()
{
    return basic::plainFromBits<float>(readUInt32());
}

QString ChunkReader::readText(int limit)
{
    QByteArray text;
    for (int i = 0; i < limit && m_position < m_end; ++i) {
        const char c = m_bytes.at(m_position++);
        if (c == '\0')
            break;
        text.append(c);
    }
    return QString::fromLatin1(text);
}

} // namespace datamodel3DS
