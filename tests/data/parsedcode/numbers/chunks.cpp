// The reads of the chunks: plain numbers handed on through a result and a parameter.
#include "chunks.h"

#include <basic/filenumbers.h>

quint16 Chunk::readUInt16()
{
    const quint16 value = basic::plainFromLittleEndian<quint16>(m_at);
    m_at += 2;
    return value;
}

void Chunk::readCount(qint32& count)
{
    count = basic::plainFromLittleEndian<qint32>(m_at);
    m_at += 4;
}
