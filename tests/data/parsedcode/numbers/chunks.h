// A reader of chunks whose numbers come from another unit (chunks.cpp).
#pragma once

#include <QtGlobal>

class Chunk
{
public:
    explicit Chunk(const char* bytes)
        : m_at(bytes)
    {
    }
    quint16 readUInt16();
    void readCount(qint32& count);

private:
    const char* m_at;
};
