#pragma once

#include <QBuffer>
#include <QByteArray>

class QFile;

namespace datamodelZri {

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
    bool isCompressed() const { return m_device == &m_buffer; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QIODevice* m_device = nullptr;
};

} // namespace datamodelZri
