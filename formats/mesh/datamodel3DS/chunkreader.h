#pragma once

#include <basic/filenumbers.h>

#include <QByteArray>
#include <QString>

#include <optional>

namespace datamodel3DS {

// A chunk of a 3DS file: its id, where its body begins and where the chunk ends (both offsets
// into the file's bytes).
struct Chunk
{
    quint16 id = 0;
    int body = 0;
    int end = 0;
};

// Little-endian reading of a 3DS file's bytes within one range. Every read checks what is left
// of the range: a read past it answers 0 (or an empty text) and marks the reader failed, so that
// a cut-off or damaged file never reads outside its bytes.
class ChunkReader
{
public:
    ChunkReader(const QByteArray& bytes, int begin, int end);

    int position() const { return m_position; }
    int end() const { return m_end; }
    bool atEnd() const { return m_position >= m_end; }
    bool failed() const { return m_failed; }
    int remaining() const { return m_end - m_position; }

    // The next chunk header; false (and failed) when the header or the chunk's length does not
    // fit the range. The reader is left at the chunk's body.
    bool nextChunk(Chunk& chunk);
    // Continues after the chunk.
    void skipTo(int offset);

    quint8 readByte();
    quint16 readUInt16();
    qint16 readInt16();
    quint32 readUInt32();
    float readFloat();
    // A 16-bit count of items of itemBytes each that the rest of the range holds; none for a
    // larger one.
    std::optional<basic::FileCount> readCount(int itemBytes);
    // Bytes up to a NUL (consumed) or the limit, whichever comes first; NULs are dropped and
    // the text is taken as Latin-1.
    QString readText(int limit);

private:
    bool take(int size);

    const QByteArray& m_bytes;
    int m_position;
    int m_end;
    bool m_failed = false;
};

} // namespace datamodel3DS
