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

// The stream of a binary model file (zrb, zr2), read from the open file as it goes: the
// uncompressed bytes when the file holds a compressed block, else the file itself from its
// start, never copied into memory whole. The file stays open while the device is read.
class BinaryFileSource
{
public:
    explicit BinaryFileSource(QFile& file);
    BinaryFileSource(const BinaryFileSource&) = delete;
    BinaryFileSource& operator=(const BinaryFileSource&) = delete;

    QIODevice* device() const { return m_device; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QIODevice* m_device = nullptr;
};

} // namespace datamodelZri
