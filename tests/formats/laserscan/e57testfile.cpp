/*
 * Builds an E57 file in memory in two stages. First all content is laid out as logical bytes, as
 * if there were no checksums: room for the header, then per scan a section with its data packets,
 * then the encoded XML. After that the header is filled in and the bytes are cut into pages, each
 * closed by its CRC. Offsets written into the file have to be physical ones, so every logical
 * position is converted on the way out.
 */
#include "e57testfile.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace e57test {

namespace {

// Bitwise CRC with the reflected Castagnoli polynomial, inverted at the start and at the end. For
// the text "123456789" it gives E3069283.
quint32 crc32c(const char* data, int size)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// Adds the 4 checksum bytes of each full page that lies before the position: logical 2050 is 10
// bytes into the third page, so physical 2 * 1024 + 10 = 2058.
quint64 physical(quint64 logical)
{
    return logical / 1020 * 1024 + logical % 1020;
}

// The size written is that of T, so callers name the type explicitly; a plain literal would be
// written as a 4-byte int.
template <typename T> void put(QByteArray& bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, int(sizeof(T)));
}

// Integers take as many bits as the range needs: -1000 to 1000 is a range of 2000, hence 11 bits.
// Equal bounds give 0 bits, and the field's stream stays empty.
int bitsOf(const Field& field)
{
    if (field.kind == Field::Float)
        return 32;
    if (field.kind == Field::Double)
        return 64;
    quint64 range = quint64(field.maximum) - quint64(field.minimum);
    int bits = 0;
    while (range) {
        ++bits;
        range >>= 1;
    }
    return bits;
}

// The records of one field as a continuous stream, least significant bit first.
QByteArray stream(const Scan& scan, int f)
{
    const Field& field = scan.fields[f];
    const int bits = bitsOf(field);
    QByteArray bytes;
    // Runs on over record borders without padding, so three records of 11 bits fill 33 bits and
    // take 5 bytes.
    quint64 bitCount = 0;
    for (const QVector<double>& record : scan.records) {
        quint64 raw = 0;
        if (field.kind == Field::Float) {
            const float v = float(record[f]);
            quint32 w;
            std::memcpy(&w, &v, sizeof w);
            raw = w;
        } else if (field.kind == Field::Double) {
            std::memcpy(&raw, &record[f], sizeof raw);
        } else {
            // Scaled values go back to whole units, rounded because the division may miss the
            // integer slightly, and are stored above the minimum. With scale 0.01 and minimum
            // -1000, 0.01 becomes 1001. Values have to lie within the field's bounds, as bits
            // beyond its width are dropped.
            const double units
                = field.kind == Field::ScaledInteger ? record[f] / field.scale : record[f];
            raw = quint64(qint64(std::llround(units)) - field.minimum);
        }
        // With 11-bit values the second record starts at bit 11, which is bit 3 of byte 1. A zero
        // byte is added whenever a new one begins.
        for (int b = 0; b < bits; ++b, ++bitCount) {
            if (bitCount % 8 == 0)
                bytes.append('\0');
            if ((raw >> b) & 1)
                bytes[int(bitCount / 8)] = char(bytes[int(bitCount / 8)] | (1 << (bitCount % 8)));
        }
    }
    return bytes;
}

QString prototypeXml(const Scan& scan)
{
    QString xml;
    for (const Field& field : scan.fields) {
        switch (field.kind) {
        case Field::Float:
            // The precision is stated because a Float element without it counts as double
            // precision.
            xml += QStringLiteral("<%1 type=\"Float\" precision=\"single\"/>").arg(field.name);
            break;
        case Field::Double:
            xml += QStringLiteral("<%1 type=\"Float\"/>").arg(field.name);
            break;
        case Field::Integer:
            xml += QStringLiteral("<%1 type=\"Integer\" minimum=\"%2\" maximum=\"%3\"/>")
                       .arg(field.name)
                       .arg(field.minimum)
                       .arg(field.maximum);
            break;
        case Field::ScaledInteger:
            // Seventeen significant digits bring the same double back when the scale is parsed.
            xml += QStringLiteral(
                "<%1 type=\"ScaledInteger\" minimum=\"%2\" maximum=\"%3\" scale=\"%4\"/>")
                       .arg(field.name)
                       .arg(field.minimum)
                       .arg(field.maximum)
                       .arg(field.scale, 0, 'g', 17);
            break;
        }
    }
    return xml;
}

// The text in the encoding, with a byte order mark when asked.
QByteArray encoded(const QString& text, const QString& encoding, bool byteOrderMark)
{
    // Byte order follows the name's ending, so a UTF-16 or UTF-32 name without "BE" is written
    // little-endian. The mark 0xFEFF comes out as FE FF or FF FE accordingly.
    const bool big = encoding.endsWith(QLatin1String("BE"));
    QByteArray bytes;
    const auto unit = [&](quint32 value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (big ? size - 1 - i : i);
            bytes.append(char((value >> shift) & 0xff));
        }
    };
    if (encoding.startsWith(QLatin1String("UTF-16"))) {
        if (byteOrderMark)
            unit(0xFEFF, 2);
        // UTF-16 takes the string's code units as they are, surrogates included, whereas UTF-32
        // needs whole code points.
        for (const QChar c : text)
            unit(c.unicode(), 2);
    } else if (encoding.startsWith(QLatin1String("UTF-32"))) {
        if (byteOrderMark)
            unit(0xFEFF, 4);
        for (const uint c : text.toUcs4())
            unit(c, 4);
    } else {
        if (byteOrderMark)
            bytes.append("\xEF\xBB\xBF");
        bytes.append(text.toUtf8());
    }
    return bytes;
}

} // namespace

QByteArray write(const QVector<Scan>& scans, const Options& options)
{
    // Keeps the header's place so that all positions count from the start of the file. The real
    // values are known once the XML has been written.
    QByteArray logical(48, '\0');
    QString scansXml;
    for (const Scan& scan : scans) {
        const quint64 sectionStart = quint64(logical.size());
        QVector<QByteArray> streams;
        for (int f = 0; f < scan.fields.size(); ++f)
            streams.append(stream(scan, f));
        QByteArray packets;
        // Each packet takes the same window from all streams. A stream that has run out adds a
        // length of 0 while longer ones continue. A scan without records still gets one packet,
        // with empty parts.
        for (int offset = 0;; offset += options.streamBytesPerPacket) {
            bool any = false;
            QByteArray body;
            QByteArray head;
            put<quint8>(head, 1);
            put<quint8>(head, 0);
            put<quint16>(head, 0); // length, set below
            put<quint16>(head, quint16(streams.size()));
            for (const QByteArray& s : qAsConst(streams)) {
                const QByteArray part = s.mid(offset, options.streamBytesPerPacket);
                any = any || !part.isEmpty();
                put<quint16>(head, quint16(part.size()));
                body += part;
            }
            if (!any && offset > 0)
                break;
            QByteArray packet = head + body;
            while (packet.size() % 4 != 0)
                packet.append('\0');
            // The length field holds the packet's size less one in 16 bits: 43 for a packet of 44
            // bytes. A packet may therefore not exceed 65536 bytes.
            qToLittleEndian(quint16(packet.size() - 1), packet.data() + 2);
            packets += packet;
            if (!any)
                break;
        }
        QByteArray section;
        put<quint8>(section, 1);
        section.append(7, '\0');
        // The length includes the section's own 32 bytes, and the data starts right behind them.
        // For the first scan that is 48 + 32 = 80.
        put<quint64>(section, quint64(32 + packets.size()));
        put<quint64>(section, physical(sectionStart + 32));
        put<quint64>(section, 0);
        logical += section + packets;
        scansXml += QStringLiteral("<vectorChild type=\"Structure\">%1"
                                   "<points type=\"CompressedVector\" fileOffset=\"%2\" "
                                   "recordCount=\"%3\"><prototype type=\"Structure\">%4"
                                   "</prototype><codecs type=\"Vector\"/></points></vectorChild>")
                        .arg(scan.extraXml)
                        .arg(physical(sectionStart))
                        .arg(options.statedRecordCount >= 0 ? options.statedRecordCount
                                                            : qint64(scan.records.size()))
                        .arg(prototypeXml(scan));
    }
    while (logical.size() % 4 != 0)
        logical.append('\0');
    QString data3D;
    if (!options.data3DType.isEmpty())
        data3D
            = QStringLiteral("<data3D type=\"%1\">%2</data3D>").arg(options.data3DType, scansXml);
    // The four texts are put in by one arg call, so percent signs inside them are not taken for
    // markers. The declared encoding is plain text here and may differ from the one the bytes are
    // in.
    const QByteArray xml = encoded(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"%4\"?>\n%2<e57Root type=\"Structure\" "
                       "xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">"
                       "<formatName type=\"String\"><![CDATA[ASTM E57 3D Imaging Data "
                       "File]]></formatName>%3%1<images2D type=\"Vector\"/></e57Root>\n")
            .arg(data3D, options.doctype, options.rootXml, options.declaredEncoding),
        options.encoding, options.byteOrderMark);
    const quint64 xmlStart = quint64(logical.size());
    logical += xml;
    // Fills the last page. The header states the XML's length without this padding.
    while (logical.size() % 1020 != 0)
        logical.append('\0');
    const int pages = logical.size() / 1020;
    QByteArray header;
    header.append("ASTM-E57", 8);
    put<quint32>(header, 1);
    put<quint32>(header, 0);
    put<quint64>(header, quint64(pages) * 1024);
    put<quint64>(header, physical(xmlStart));
    put<quint64>(header,
        quint64(options.statedXmlLength >= 0 ? options.statedXmlLength : xml.size()));
    put<quint64>(header, 1024);
    // Has to happen before the pages are cut, since the first page's checksum covers the header.
    logical.replace(0, 48, header);
    QByteArray file;
    for (int p = 0; p < pages; ++p) {
        const QByteArray payload = logical.mid(p * 1020, 1020);
        file += payload;
        char crc[4];
        // The checksum is stored most significant byte first, unlike the other numbers in the
        // file.
        qToBigEndian(crc32c(payload.constData(), payload.size()), crc);
        file.append(crc, 4);
    }
    return file;
}

// Reverses the paging without verifying the checksums; a last piece shorter than a page is
// dropped.
QByteArray logicalBytes(const QByteArray& file)
{
    QByteArray bytes;
    for (int p = 0; p + 1024 <= file.size(); p += 1024)
        bytes += file.mid(p, 1020);
    return bytes;
}

} // namespace e57test
