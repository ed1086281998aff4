/*
 * Gives readers of binary model files a device over the file's bytes, held in memory where
 * possible. The source tries to uncompress the file first, then to map it, and otherwise leaves
 * the device on the file itself. Passed pages of a mapping can be handed back while reading goes
 * on.
 */
#include "binaryfilesource.h"

#include <basic/packedstream.h>

#include <QFile>

#include <algorithm>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace datamodelZri {

bool BinaryFile::open(OpenMode mode)
{
    // A size of -1 makes size() ask QFile, as it does for a file open for writing, whose size can
    // change.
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
    if (!basic::uncompress(file, m_bytes) || m_bytes.isEmpty()) {
        m_bytes.clear();
        file.seek(0);
        const qint64 size = file.size();
        if (size <= 0 || size > std::numeric_limits<int>::max())
            return;
        m_mapped = file.map(0, size);
        if (!m_mapped)
            return;
        m_bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(m_mapped), int(size));
    }
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_device = &m_buffer;
}

void BinaryFileSource::releaseBefore(qint64 position, qint64 atLeast)
{
#ifdef Q_OS_UNIX
    if (!m_mapped)
        return;
    const qint64 page = sysconf(_SC_PAGESIZE);
    // Only whole pages are released: with pages of 4096 bytes, position 10000 gives an end of
    // 8192.
    const qint64 end = std::min<qint64>(position, m_bytes.size()) / page * page;
    if (end <= m_released || end - m_released < atLeast)
        return;
    if (madvise(const_cast<uchar*>(m_mapped) + m_released, size_t(end - m_released), MADV_DONTNEED)
        == 0) {
        m_released = end;
    }
#else
    Q_UNUSED(position)
    Q_UNUSED(atLeast)
#endif
}

} // namespace datamodelZri
