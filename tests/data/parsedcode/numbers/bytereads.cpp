// Numbers put together by hand from a file's bytes, and bytes read raw into numbers and records;
// beside them their honest neighbours: the parser's read of the same bytes, bytes read into a
// buffer, a checked value's bits copied.
#include <basic/filenumbers.h>

#include <QByteArray>
#include <QDataStream>
#include <QFile>

#include <cstring>
#include <istream>

quint16 littleWord(const uchar* data)
{
    return quint16(data[0] | (data[1] << 8)); // expect: bytes shifted into
}

quint32 bigWord(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | uchar(bytes.at(at + i)); // expect: bytes shifted into
    return value;
}

int sumOfBytes(const char* data)
{
    return uchar(*data) + 256 * uchar(data[1]); // expect: bytes shifted into
}

quint16 parsedWord(const char* data)
{
    return basic::plainFromLittleEndian<quint16>(data);
}

struct Header
{
    qint32 count;
    qint32 flags;
};

void readRaw(QDataStream& stream, QFile& file, std::istream& in)
{
    qint32 count = 0;
    stream.readRawData(reinterpret_cast<char*>(&count), sizeof count); // expect: QDataStream::readRawData into
    Header header;
    file.read(reinterpret_cast<char*>(&header), sizeof header); // expect: QIODevice::read into
    in.read(reinterpret_cast<char*>(&count), sizeof count); // expect: basic_istream::read into
    char buffer[16];
    stream.readRawData(buffer, sizeof buffer);
    file.read(buffer, sizeof buffer);
    in.read(buffer, sizeof buffer);
}

void copyChecked(const Header& checked)
{
    Header copy;
    std::memcpy(&copy, &checked, sizeof copy);
    qint32 count = 0;
    std::memcpy(static_cast<void*>(&count), &checked.count, sizeof count);
}
