#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Writes small files of the E57 layout for the reader's tests: a 48-byte header, pages of 1020
// bytes each followed by its CRC-32C, one compressed-vector section per scan whose fields are
// bit-packed into byte streams split over data packets, and the XML section last.
namespace e57test {

struct Field
{
    enum Kind { Float, Double, Integer, ScaledInteger };
    QString name;
    Kind kind = Double;
    qint64 minimum = 0;
    qint64 maximum = 0;
    double scale = 1.0;
};

struct Scan
{
    QVector<Field> fields;
    // One row per record, one value per field, in the field's own units (scaled for scaled
    // integers).
    QVector<QVector<double>> records;
    // Extra XML inside the scan's structure (pose, colour limits).
    QString extraXml;
};

struct Options
{
    // Bytes of each byte stream per data packet: small values split records over packets.
    int streamBytesPerPacket = 200;
    // Written as the root's data3D node; empty leaves it out.
    QString data3DType = QStringLiteral("Vector");
    // The record count every scan states; -1 states the records written.
    qint64 statedRecordCount = -1;
    // Written between the XML declaration and the root element (a document type).
    QString doctype;
    // Extra XML inside the root element.
    QString rootXml;
    // The XML section's length the header states; -1 states the length written.
    qint64 statedXmlLength = -1;
    // The encoding the XML section is written in ("UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE",
    // "UTF-32BE"), whether a byte order mark starts it, and the encoding its declaration names.
    QString encoding = QStringLiteral("UTF-8");
    bool byteOrderMark = false;
    QString declaredEncoding = QStringLiteral("UTF-8");
};

QByteArray write(const QVector<Scan>& scans, const Options& options = Options());

// The logical bytes of a file: the pages without their checksums.
QByteArray logicalBytes(const QByteArray& file);

} // namespace e57test
