#include "binaryfilesource.h"

#include <basic/packedstream.h>

#include <QFile>

namespace datamodelZri {

bool BinaryFile::open(OpenMode mode)
{
    m_size = -1;
    if (!QFile::open(mode))
        return false;
    if (!(mode & WriteOnly))
        m_size = QFile::size();
    return true;
}

qint64 BinaryFile::size() const
{
    return isOpen() && m_size >= 0 ? m_size : QFile::size();
}

BinaryFileSource::BinaryFileSource(QFile& file)
    : m_device(&file)
{
    if (basic::uncompress(file, m_bytes) && !m_bytes.isEmpty()) {
        m_buffer.setBuffer(&m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_device = &m_buffer;
        return;
    }
    file.seek(0);
}

} // namespace datamodelZri
