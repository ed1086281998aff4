/*
 * Reads a PLY point cloud in two passes over the file. The first parses the text header into
 * elements and their properties, the second maps the file into memory and walks its records from
 * the end of the header on. Each property becomes a Field that tells the decoder its size, its
 * kind and where its value goes, and one readRecord template serves both binary and text data
 * through a cursor. Records carry no offsets, so each one has to be decoded in file order, even if
 * its values are dropped.
 */
#include "plyimport.h"

#include "readerframe.h"

#include <domainLaserScan/laserscanmodel.h>

#include <basic/color.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QFile>
#include <QtEndian>

#include <cctype>
#include <cstring>
#include <vector>

namespace datamodelLaserScan {

namespace {

// The size of a type name, 0 for one the reader does not know.
int typeSize(const QString& type)
{
    // The names are matched in lower case only. The 0 for an unknown name, or for a type left out
    // in the header, is what fieldsKnown() looks for.
    static const QHash<QString, int> sizes {{QStringLiteral("char"), 1},
        {QStringLiteral("uchar"), 1}, {QStringLiteral("int8"), 1}, {QStringLiteral("uint8"), 1},
        {QStringLiteral("short"), 2}, {QStringLiteral("ushort"), 2}, {QStringLiteral("int16"), 2},
        {QStringLiteral("uint16"), 2}, {QStringLiteral("int"), 4}, {QStringLiteral("uint"), 4},
        {QStringLiteral("int32"), 4}, {QStringLiteral("uint32"), 4}, {QStringLiteral("float"), 4},
        {QStringLiteral("float32"), 4}, {QStringLiteral("double"), 8},
        {QStringLiteral("float64"), 8}};
    return sizes.value(type, 0);
}

// Together with the size this decides how bytes become a number; it also decides how colours are
// scaled.
enum class Kind { Signed, Unsigned, Real };

// Relies on typeSize() to reject unknown names, which would come out as Signed here.
Kind typeKind(const QString& type)
{
    if (type.startsWith(QLatin1String("float")) || type == QLatin1String("double"))
        return Kind::Real;
    if (type.startsWith(QLatin1Char('u')))
        return Kind::Unsigned;
    return Kind::Signed;
}

// One property as the decoder needs it.
struct Field
{
    // Bytes per value in binary data, for a list the bytes per item; 0 marks an unknown type.
    int size = 0;
    Kind kind = Kind::Signed;
    bool list = false;
    // Type of the number that precedes a list's items; without meaning for a single value.
    int countSize = 0;
    Kind countKind = Kind::Unsigned;
    // 0 to 2 the coordinates, 3 to 5 the colour channels, -1 dropped.
    int target = -1;
};

// Gives one Field per property in header order. The order is the layout of the record, and
// reportLeftOut() uses the same index for both lists, so no property may be skipped here, not even
// one that is dropped.
QList<Field> fieldsOf(const PlyElementInfo& element)
{
    static const QStringList targets {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"),
        QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
    QList<Field> fields;
    for (const PlyPropertyInfo& property : element.properties) {
        Field field;
        field.size = typeSize(property.type);
        field.kind = typeKind(property.type);
        field.list = property.list;
        if (field.list) {
            field.countSize = typeSize(property.countType);
            field.countKind = typeKind(property.countType);
        }
        // MeshLab and CloudCompare name the colour channels diffuse_red and so on.
        QString name = property.name;
        // The prefix has 8 characters, so diffuse_red becomes red.
        if (name.startsWith(QLatin1String("diffuse_")))
            name.remove(0, 8);
        // A list has no single value to store and gets no target, whatever its name; indexOf gives
        // -1 for other names.
        field.target = field.list ? -1 : int(targets.indexOf(name));
        fields.append(field);
    }
    return fields;
}

// Says what the cloud does not take of the file: the records of elements besides the vertices
// (faces, edges) and the vertex properties besides position and colour.
void reportLeftOut(const ReaderFrame& frame, const PlyHeaderInfo& info)
{
    for (const PlyElementInfo& element : info.elements) {
        if (element.name.toLower() != QLatin1String("vertex")) {
            if (element.count > 0)
                frame.message(trLaserScan("The %1 record(s) of element [%2] are not read: the "
                                          "cloud takes the vertices only.")
                                  .arg(element.count)
                                  .arg(element.name));
            continue;
        }
        // Built by the same function as for decoding, so the message names just the properties
        // whose values were dropped.
        const QList<Field> fields = fieldsOf(element);
        QStringList passed;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).target < 0)
                passed.append(element.properties.at(i).name);
        }
        if (!passed.isEmpty() && element.count > 0)
            frame.message(trLaserScan("The vertex properties [%1] are not read.")
                              .arg(passed.join(QStringLiteral(", "))));
    }
}

// Decodes binary values of one byte order from a range of bytes; every read checks what is
// left.
class BinaryCursor
{
public:
    // Only borrows the range: the bytes must stay mapped as long as the cursor is used.
    BinaryCursor(const uchar* begin, const uchar* end, bool bigEndian)
        : m_position(begin)
        , m_end(end)
        , m_bigEndian(bigEndian)
    {
    }

    // Takes the next value and moves past it. When fewer bytes are left than the value needs,
    // position and value stay as they were.
    bool read(int size, Kind kind, double& value)
    {
        // Compares the bytes left with the size before moving, so the pointer never passes the
        // end.
        if (size <= 0 || m_end - m_position < size)
            return false;
        const uchar* p = m_position;
        m_position += size;
        switch (size) {
        case 1:
            // The byte 0xFF is -1 as Signed and 255 as Unsigned.
            value = kind == Kind::Signed ? double(qint8(*p)) : double(*p);
            return true;
        case 2: {
            const quint16 raw = m_bigEndian ? basic::plainFromBigEndian<quint16>(p)
                                            : basic::plainFromLittleEndian<quint16>(p);
            value = kind == Kind::Signed ? double(qint16(raw)) : double(raw);
            return true;
        }
        case 4: {
            const quint32 raw = m_bigEndian ? basic::plainFromBigEndian<quint32>(p)
                                            : basic::plainFromLittleEndian<quint32>(p);
            if (kind == Kind::Real) {
                // The four bytes are the bit pattern of a float, not an integer to be converted.
                value = double(basic::plainFromBits<float>(raw));
            } else {
                value = kind == Kind::Signed ? double(qint32(raw)) : double(raw);
            }
            return true;
        }
        case 8: {
            const quint64 raw = m_bigEndian ? basic::plainFromBigEndian<quint64>(p)
                                            : basic::plainFromLittleEndian<quint64>(p);
            // The kind is not asked, because double and float64 are the only types of 8 bytes in
            // typeSize().
            value = basic::plainFromBits<double>(raw);
            return true;
        }
        default:
            return false;
        }
    }

    bool skip(qint64 bytes)
    {
        if (bytes < 0 || m_end - m_position < bytes)
            return false;
        m_position += bytes;
        return true;
    }

    const uchar* position() const { return m_position; }

private:
    const uchar* m_position;
    const uchar* m_end;
    bool m_bigEndian;
};

// Reads the values of text data, word by word, line by line.
class TextCursor
{
public:
    TextCursor(const uchar* begin, const uchar* end)
        : m_position(reinterpret_cast<const char*>(begin))
        , m_end(reinterpret_cast<const char*>(end))
    {
    }

    // Line ends count as blanks here, so a record may run over several lines. The cursor stops
    // right behind the word without taking the blank after it; the check for a cut off file in
    // importFilePLY depends on that.
    bool read(double& value)
    {
        while (m_position < m_end && isBlank(*m_position))
            ++m_position;
        const char* start = m_position;
        while (m_position < m_end && !isBlank(*m_position))
            ++m_position;
        // No word before the end of the data: the record is incomplete.
        if (start == m_position)
            return false;
        bool ok = false;
        // Wraps the word in place without copying it, which matters with millions of values. The
        // bytes are not zero-terminated, hence the explicit length.
        value = basic::plainNumber(QByteArray::fromRawData(start, int(m_position - start)), &ok);
        return ok;
    }

    const uchar* position() const { return reinterpret_cast<const uchar*>(m_position); }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    const char* m_position;
    const char* m_end;
};

// One record into values[6]; false when the data end inside it or do not parse.
template <typename Cursor, typename ReadValue>
bool readRecord(Cursor& cursor, const QList<Field>& fields, double* values, ReadValue readValue)
{
    // Goes through the fields in header order, since each read starts where the last one stopped.
    // Entries of values without a matching property keep what the caller put there, and after a
    // failure the array may be partly filled.
    for (const Field& field : fields) {
        double value = 0.0;
        if (field.list) {
            double count = 0.0;
            if (!readValue(cursor, field.countSize, field.countKind, count) || count < 0)
                return false;
            // The items are read one by one only to get past them, which works for text as well,
            // where their length is not known beforehand. A face stored as 3 0 1 2 takes the count
            // and then three values.
            for (qint64 i = 0; i < qint64(count); ++i) {
                if (!readValue(cursor, field.size, field.kind, value))
                    return false;
            }
            continue;
        }
        if (!readValue(cursor, field.size, field.kind, value))
            return false;
        // Integer colour channels run from 0 to 255 whatever their type, as other point cloud
        // programs read them, real ones from 0 to 1; a value beyond is held at full.
        if (field.target >= 3)
            value = qBound(0.0, field.kind == Kind::Real ? value : value / 255.0, 1.0);
        // A uchar of 51 has become 0.2 by now, a ushort of 65535 is held at 1, and a float of 0.5
        // is unchanged. Coordinates are stored as read.
        if (field.target >= 0)
            values[field.target] = value;
    }
    return true;
}

// One unknown size makes the whole element unreadable, as the start of everything after it would
// be unknown. An element without properties passes; the caller treats it separately.
bool fieldsKnown(const QList<Field>& fields)
{
    for (const Field& field : fields) {
        if (field.size == 0 || (field.list && field.countSize == 0))
            return false;
    }
    return true;
}

} // namespace

// Returns the number of lines read, or -1 when the file does not open or names an unknown format.
// A wrong first line is no -1: it is left in info.magic for the caller to judge.
qint64 readPlyHeaderFromFile(QString fileName, PlyHeaderInfo& info)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Clears what an earlier call left, but only once the file is open.
    info = PlyHeaderInfo();
    bool first = true;
    qint64 lines = 0;
    while (!file.atEnd()) {
        // The limit keeps a binary file without line ends from being read as one huge line. A
        // longer line arrives in pieces, each handled and counted as a line.
        const QByteArray raw = file.readLine(4096);
        ++lines;
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (first) {
            first = false;
            info.magic = line;
            // Stored before the test, so that the caller can tell a foreign file from an
            // unreadable one.
            if (line.toLower() != QLatin1String("ply"))
                return lines;
            continue;
        }
        const QString keyword = fields.at(0).toLower();
        if (keyword == QLatin1String("format")) {
            // value() gives an empty string for a missing word, so a bare format line fails the
            // check below.
            const QString format = fields.value(1);
            static const QStringList formats {QStringLiteral("ascii"),
                QStringLiteral("binary_little_endian"), QStringLiteral("binary_big_endian")};
            if (!formats.contains(format.toLower())) {
                qDebug("<%s> WRONG FORMAT SPECIFIER: %s", Q_FUNC_INFO, qPrintable(format));
                return -1;
            }
            info.format = format;
            info.version = fields.value(2);
        } else if (keyword == QLatin1String("comment")) {
            info.comments.append(fields.mid(1).join(QLatin1Char(' ')));
        } else if (keyword == QLatin1String("element")) {
            PlyElementInfo element;
            element.name = fields.value(1);
            element.count = basic::plainInteger(fields.value(2));
            info.elements.append(element);
        } else if (keyword == QLatin1String("property") && !info.elements.isEmpty()) {
            // A property belongs to the element line last seen; one that comes before any element
            // is ignored.
            PlyPropertyInfo property;
            if (fields.value(1).toLower() == QLatin1String("list")) {
                property.list = true;
                property.countType = fields.value(2);
                property.type = fields.value(3);
                property.name = fields.value(4);
            } else {
                property.type = fields.value(1);
                property.name = fields.value(2);
            }
            info.elements.last().properties.append(property);
        } else if (line == QLatin1String("end_header")) {
            // The line end has been read with the line, so this is the first byte of the data. If
            // the file stops without end_header the offset is never set, which importFilePLY
            // reports as a file ending before its data.
            info.bodyOffset = file.pos();
            break;
        }
    }
    return lines;
}

// Reads and reports the header, then decodes the elements in order and adds a point for each
// vertex record that is kept. No model exists until the header is accepted, so the early returns
// need no discard(), while the failures after createModel() do.
domainLaserScan::Model* importFilePLY(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress)
{
    qDebug("%s", Q_FUNC_INFO);
    ReaderFrame frame(fileName, options, progress);
    frame.message(trLaserScan("Import LaserScan Data from file [%1].").arg(fileName));
    PlyHeaderInfo info;
    if (readPlyHeaderFromFile(fileName, info) < 0) {
        frame.message(trLaserScan("File header could not be read."));
        status = -1;
        return nullptr;
    }
    // Reached with a readable file whose first line is not ply, hence -3 instead of -1.
    if (info.magic.toLower() != QLatin1String("ply")) {
        frame.message(trLaserScan("File is not of type 'Polygon File Format'."));
        status = -3;
        return nullptr;
    }
    frame.message(trLaserScan("Header Information:"));
    frame.message(QStringLiteral("==================="));
    frame.message(trLaserScan("Format  : %1").arg(info.format));
    frame.message(trLaserScan("Version : %1").arg(info.version));
    frame.message(trLaserScan("Comments: %1").arg(info.comments.size()));
    for (const QString& comment : qAsConst(info.comments))
        frame.message(comment);
    frame.message(trLaserScan("Elements: %1").arg(info.elements.size()));
    for (const PlyElementInfo& element : qAsConst(info.elements)) {
        frame.message(QStringLiteral("element %1 %2").arg(element.name).arg(element.count));
        for (const PlyPropertyInfo& property : element.properties) {
            frame.message(property.list
                    ? QStringLiteral("property list uchar %1 %2").arg(property.type, property.name)
                    : QStringLiteral("property %1 %2").arg(property.type, property.name));
        }
    }
    const QString format = info.format.toLower();
    const bool binary = format.startsWith(QLatin1String("binary"));
    // A header without any format line ends up here too, with an empty format.
    if (!binary && !format.startsWith(QLatin1String("ascii"))) {
        frame.message(trLaserScan("Invalid internal 'Polygon File Format' format type."));
        return nullptr;
    }
    frame.createModel(QStringLiteral("{%1}"), info.version);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        frame.message(trLaserScan("File could not be opened."));
        status = -1;
        frame.discard();
        return nullptr;
    }
    const qint64 size = file.size();
    // A mapping of zero bytes is not possible, so an empty file goes to the error below. The
    // cursors point into this memory, which stays valid as long as the file object lives.
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    if (info.bodyOffset < 0 || !data) {
        frame.message(trLaserScan("The file ends before its data."));
        status = -1;
        frame.discard();
        return nullptr;
    }
    const uchar* end = data + size;
    // Both cursors start at the first data byte, but only the one chosen by binary is moved; the
    // other stays there.
    BinaryCursor binaryCursor(
        data + info.bodyOffset, end, format == QLatin1String("binary_big_endian"));
    TextCursor textCursor(data + info.bodyOffset, end);
    // The two adapters have the same parameters, so readRecord can call either. The text one
    // ignores size and kind, since a word carries its own length.
    const auto readBinary = [](BinaryCursor& cursor, int bytes, Kind kind, double& value) {
        return cursor.read(bytes, kind, value);
    };
    const auto readText
        = [](TextCursor& cursor, int, Kind, double& value) { return cursor.read(value); };
    // Measured in bytes over the whole file, header included, so the progress also moves on
    // correctly past faces and other elements.
    const auto consumed = [&]() {
        return double((binary ? binaryCursor.position() : textCursor.position()) - data)
            / double(size);
    };
    const qint64 k = frame.progressStep();
    bool damaged = false;
    for (const PlyElementInfo& element : qAsConst(info.elements)) {
        // A cancel inside the record loop leaves only that loop; this check then ends the outer
        // one.
        if (frame.isCanceled())
            break;
        const QList<Field> fields = fieldsOf(element);
        const bool vertices = element.name.toLower() == QLatin1String("vertex");
        if (!fieldsKnown(fields)) {
            // Without the size of every property the data of this element cannot be passed.
            if (!vertices)
                break;
            frame.message(trLaserScan("The vertex data have a property of unknown type."));
            damaged = true;
            break;
        }
        // Records without properties take no bytes: there is nothing to read, and a count of
        // them must not make points of nothing.
        if (fields.isEmpty()) {
            if (vertices)
                break;
            continue;
        }
        if (vertices) {
            // The count comes from the header and may be far too high, so it is capped by the file
            // size, as a record takes at least one byte. A header announcing 1000000 vertices in a
            // file of 5000 bytes, with a reduction of 10, asks for 500 points at most.
            if (const auto points = basic::fileCount(
                    qMin<qint64>(element.count, size) / qMax(1, options.dataPointReduction), size))
                frame.reservePoints(*points);
        }
        // The records of every element are passed, so that a file that ends before the last
        // record its header counts fails.
        for (qint64 i = 0; i < element.count; ++i) {
            // Reset for each record, so a missing coordinate is 0 and a file without colours gives
            // black points.
            double values[6] = {0, 0, 0, 0, 0, 0};
            const bool read = binary ? readRecord(binaryCursor, fields, values, readBinary)
                                     : readRecord(textCursor, fields, values, readText);
            if (!read) {
                frame.message(
                    trLaserScan("The file ends or is damaged in record %1 of element [%2].")
                        .arg(i + 1)
                        .arg(element.name));
                damaged = true;
                break;
            }
            // Other elements are decoded only to bring the cursor to the next one.
            if (!vertices)
                continue;
            // The thinning comes after the read, because the cursor has to pass a dropped record
            // as well.
            if (!frame.keeps(i)) {
                frame.passOver();
                continue;
            }
            // Since dropped records have left the loop body already, a step that falls on one of
            // them gives no update and no check for a cancel.
            if (progress && i % k == 0) {
                if (frame.isCanceled())
                    break;
                frame.status(trLaserScan("Reading Data Point %1 ...").arg(i + 1));
                frame.setFraction(consumed());
            }
            frame.addPoint(geometry3D::Point(values[0], values[1], values[2]),
                basic::Color3(float(values[3]), float(values[4]), float(values[5])));
        }
        if (damaged)
            break;
    }
    // Text records end with their line: text data whose last value runs up to the file's last
    // byte were cut off inside it.
    if (!damaged && !binary && !frame.isCanceled() && textCursor.position() == end
        && textCursor.position() > data + info.bodyOffset && !std::isspace(end[-1])) {
        // In a file that ends with "0.5 1.2" the last number may be the beginning of 1.25. The
        // condition also asks that the cursor has moved, so data that were never read are not
        // blamed.
        frame.message(trLaserScan("The file ends inside the last value of its data."));
        damaged = true;
    }
    file.close();
    // All errors found while decoding meet here, so the points read before the damage are given up
    // as well.
    if (damaged) {
        status = -1;
        frame.discard();
        return nullptr;
    }
    if (!frame.isCanceled())
        reportLeftOut(frame, info);
    // A cancelled import comes this way too, without the report of what was left out.
    return frame.finish(status);
}

} // namespace datamodelLaserScan
