#include "zribinary.h"

#include <basic/packedstream.h>

#include <QIODevice>
#include <QtEndian>

namespace datamodelZri {

namespace {

constexpr quint32 nullLength = 0xFFFFFFFFu;

bool isValueType(quint32 type)
{
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

void setBinaryStreamSettings(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

QByteArray binaryStreamBytes(const QByteArray& content)
{
    QByteArray uncompressed;
    if (basic::uncompress(content, uncompressed) && !uncompressed.isEmpty())
        return uncompressed;
    return content;
}

StreamInput::StreamInput(QDataStream& stream)
    : m_stream(stream)
{
}

qint64 StreamInput::position() const
{
    return m_stream.device() ? m_stream.device()->pos() : 0;
}

qint64 StreamInput::size() const
{
    return m_stream.device() ? m_stream.device()->size() : 0;
}

qint64 StreamInput::left() const
{
    return m_stream.device() ? m_stream.device()->bytesAvailable() : 0;
}

bool StreamInput::readCount(qint32& count, qint64 itemBytes)
{
    return read(count) && count >= 0 && count <= left() / itemBytes;
}

bool StreamInput::readString(QString& text)
{
    return lengthFits(2) && read(text);
}

bool StreamInput::readBytes(QByteArray& bytes)
{
    return lengthFits(1) && read(bytes);
}

bool StreamInput::readVariant(QVariant& value)
{
    if (!m_stream.device())
        return false;
    const QByteArray head = m_stream.device()->peek(4);
    if (head.size() != 4 || !isValueType(qFromBigEndian<quint32>(head.constData())))
        return false;
    return read(value);
}

bool StreamInput::lengthFits(int unit) const
{
    if (!m_stream.device())
        return false;
    const QByteArray head = m_stream.device()->peek(4);
    if (head.size() != 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(head.constData());
    return length == nullLength || (length % unit == 0 && qint64(length) <= left() - 4);
}

} // namespace datamodelZri
