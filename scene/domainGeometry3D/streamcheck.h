#pragma once

#include <geometry/sitelimits.h>

#include <QDataStream>
#include <QIODevice>

namespace domainGeometry3D {

// Whether what is left of the stream can hold count items of itemBytes each, so that a forged
// count neither allocates nor loops. A sequential device knows only what is buffered; there
// the answer is yes and the reader checks the items one by one as they arrive, growing its
// storage only with what it actually read. A stream without device holds nothing.
inline bool streamCanHold(const QDataStream& stream, qint64 count, qint64 itemBytes)
{
    const QIODevice* device = stream.device();
    if (!device || count < 0)
        return false;
    return device->isSequential()
        || geometry3D::countFitsBytes(count, itemBytes, device->bytesAvailable());
}

// Puts the stream into the settings of the native model streams (Qt 4.8 encoding, doubles as
// doubles) and gives the caller's version, byte order and precision back on leaving. The byte
// order stays the caller's unless the section fixes its own.
class ModelStreamSettings
{
public:
    explicit ModelStreamSettings(QDataStream& stream)
        : m_stream(stream)
        , m_version(stream.version())
        , m_byteOrder(stream.byteOrder())
        , m_precision(stream.floatingPointPrecision())
    {
        stream.setVersion(QDataStream::Qt_4_8);
        stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }
    ~ModelStreamSettings()
    {
        m_stream.setVersion(m_version);
        m_stream.setByteOrder(m_byteOrder);
        m_stream.setFloatingPointPrecision(m_precision);
    }
    ModelStreamSettings(const ModelStreamSettings&) = delete;
    ModelStreamSettings& operator=(const ModelStreamSettings&) = delete;

private:
    QDataStream& m_stream;
    int m_version;
    QDataStream::ByteOrder m_byteOrder;
    QDataStream::FloatingPointPrecision m_precision;
};

} // namespace domainGeometry3D
