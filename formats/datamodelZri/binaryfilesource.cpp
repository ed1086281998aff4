#include "binaryfilesource.h"

#include <basic/packedstream.h>

#include <QFile>

namespace datamodelZri {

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
