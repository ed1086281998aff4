#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>

namespace datamodelZri {

// A binary model file opened for reading, whose size is taken once when it opens: the readers
// check every count against what is left of the stream, which a plain file answers with a
// call to the system each time.
class BinaryFile : public QFile
{
public:
    using QFile::QFile;

    bool open(OpenMode mode) override;
    qint64 size() const override;

private:
    qint64 m_size = -1;
};

// The stream of a binary model file (zrb, zr2): the uncompressed bytes when the file holds a
// compressed block, else the file itself from its start, mapped into memory (or, where it
// cannot be mapped, read from the open file as it goes), never copied whole. The file stays
// open while the device is read.
class BinaryFileSource
{
public:
    explicit BinaryFileSource(QFile& file);
    BinaryFileSource(const BinaryFileSource&) = delete;
    BinaryFileSource& operator=(const BinaryFileSource&) = delete;

    QIODevice* device() const { return m_device; }
    // The stream's bytes, which the device reads, when they are in memory; else null.
    const char* data() const { return m_device == &m_buffer ? m_bytes.constData() : nullptr; }
    qint64 size() const { return m_bytes.size(); }
    // Gives the pages of a mapped file before the position back to the system: the reader has
    // passed them (whatever is read there again comes from the file anew). Nothing is given
    // back while less than atLeast bytes have been passed since the last time.
    void releaseBefore(qint64 position, qint64 atLeast = 0);

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QIODevice* m_device = nullptr;
    const uchar* m_mapped = nullptr;
    qint64 m_released = 0;
};

} // namespace datamodelZri
