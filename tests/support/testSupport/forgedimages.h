#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace testSupport {

// A PNG chunk with its length and CRC.
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    quint32 crc = 0xffffffffu;
    for (const char byte : body) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << quint32(data.size());
    stream.writeRawData(body.constData(), body.size());
    stream << crc;
    return out;
}

// A grey PNG of less than a hundred bytes whose header declares the size, with the data of one
// row: a reader that trusts the header allocates the whole picture.
inline QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream << width << height << quint8(8) << quint8(0) << quint8(0) << quint8(0) << quint8(0);
    const QByteArray row = qCompress(QByteArray(1, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", row)
        + pngChunk("IEND", QByteArray());
}

} // namespace testSupport
