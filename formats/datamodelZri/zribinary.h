#pragma once

#include <model/propertydata.h>
#include <model/valueslot.h>

#include <basic/color.h>

#include <basic/filenumbers.h>
#include <geometry/point3d.h>

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtEndian>

#include <cstring>
#include <type_traits>
#include <vector>

namespace domainGeometry3D {
class Material;
class TextItem;
} // namespace domainGeometry3D

namespace datamodelZri {

// The suffix of zrb files, in lower case.
const QLatin1String zrbSuffix("zrb");

// The section tags of a zrb stream, in the order in which they follow each other.
enum ZrbSection : qint32 {
    ZrbHeader = 1,
    ZrbIdMapping = 2,
    ZrbMaterials = 3,
    ZrbHierarchy = 4,
    ZrbObjectData = 5,
    ZrbProperties = 6,
    ZrbSets = 7,
    // Optional, after the sets tag, in this order (readIfcSections).
    ZrbIfcTypes = 8,
    ZrbIfcSets = 9,
};

// The record tags of the object hierarchy; a root record opens with ZrbRoot.
enum ZrbRecord : qint32 {
    ZrbRoot = 0,
    ZrbContainer = 1,
    ZrbGeneric = 2,
    ZrbSurface = 3,
    ZrbText = 5,
    ZrbLines = 7,
};

// The record tags of the object data section.
enum ZrbData : qint32 {
    ZrbSurfaceData = 4,
    ZrbTextData = 6,
    ZrbLinesData = 8,
};

// The markers of the property type list and the property value list.
enum ZrbPropertyBlock : qint32 {
    ZrbTypeList = 601,
    ZrbValueList = 602,
};

// The bytes that the smallest record of a run takes in the native binary formats, for checking
// counts against what is left of a stream (strings and byte arrays count their length field).
namespace recordBytes {
constexpr qint64 intBytes = 4;
constexpr qint64 idEntryBytes = 4 + 4;
constexpr qint64 materialBytes = 4 + 4 + 14 * 8 + 4;
constexpr qint64 textItemBytes = 4 + 5 * 8;
constexpr qint64 typeRecordBytes = 4 + 4 + 4;
constexpr qint64 valueRecordBytes = 4 + 4 + 4 + 1;
} // namespace recordBytes

// Deeper nesting than any model has; it keeps a forged file from exhausting the stack.
constexpr int maxHierarchyDepth = 512;

// Puts a stream into the settings of the native binary formats: Qt 4.8 encoding, big-endian,
// floating-point values as 8-byte doubles.
void setBinaryStreamSettings(QDataStream& stream);

// The stream bytes of a binary model file: uncompressed when the content is a compressed
// block, else the content as it stands.
QByteArray binaryStreamBytes(const QByteArray& content);

// Bounded reads from a stream over a device of known size (a file or a buffer): each says
// whether the value arrived whole, and lengths and counts are checked against the bytes left
// before anything is allocated for them, so a forged count neither allocates nor loops.
// Given the stream's bytes from its start, numbers, flags and texts are decoded from them in
// place of the stream, which is put at the place reached whenever it is asked for (stream());
// what is read through it meanwhile is passed by.
// The declared count as count when the bytes left hold that many records of itemBytes each;
// false, and count left as it was, for any other.
inline bool countWithin(qint32 declared, qint64 left, qint64 itemBytes, qint32& count)
{
    const auto checked = basic::fileCount(declared, left / itemBytes);
    if (!checked)
        return false;
    count = checked->toInt();
    return true;
}

class StreamInput
{
public:
    explicit StreamInput(QDataStream& stream);
    // bytes: the stream's bytes from its start, or null when they are not in memory. They are
    // read in place only where the stream has the formats' settings (setBinaryStreamSettings).
    StreamInput(QDataStream& stream, const char* bytes, qint64 size);

    // The stream at the place reached.
    QDataStream& stream()
    {
        if (m_local) {
            m_local = false;
            m_stream.device()->seek(m_at);
        }
        return m_stream;
    }
    bool ok() const { return m_stream.status() == QDataStream::Ok; }
    qint64 position() const;
    qint64 size() const;
    qint64 left() const;

    template <typename T> bool read(T& value)
    {
        if constexpr (std::is_arithmetic_v<T>) {
            if (m_bytes)
                return readInPlace(value);
        }
        return basic::readPlainValue(stream(), value);
    }

    // A count of records of at least itemBytes each that the rest of the stream can hold.
    bool readCount(qint32& count, qint64 itemBytes);
    // A string or byte array whose length fits into what is left; null ones are read as null.
    bool readString(QString& text);
    bool readBytes(QByteArray& bytes);
    // A variant of a plain value type (numbers, texts, bytes, dates and times); anything else
    // (lists, maps, images) is no property value and is refused before the stream reads it.
    bool readVariant(QVariant& value);

private:
    bool lengthFits(int unit);
    // The place in the bytes, taken from the stream when it was read last.
    qint64 localPosition()
    {
        if (!m_local) {
            m_at = m_stream.device()->pos();
            m_local = true;
        }
        return m_at;
    }
    // As the stream reads them in the formats' settings: flags as a byte, numbers big-endian,
    // floats as doubles.
    template <typename T> bool readInPlace(T& value)
    {
        using Stored = std::conditional_t<std::is_same_v<T, bool>, qint8,
            std::conditional_t<std::is_floating_point_v<T>, quint64, T>>;
        if (!ok()) {
            basic::readPlainValue(stream(), value);
            return false;
        }
        const qint64 at = localPosition();
        if (m_size - at < qint64(sizeof(Stored))) {
            value = T();
            m_at = m_size;
            m_stream.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        m_at = at + qint64(sizeof(Stored));
        if constexpr (std::is_same_v<T, bool>)
            value = m_bytes[at] != 0;
        else if constexpr (std::is_floating_point_v<T>)
            value = T(basic::plainFromBigEndian<double>(m_bytes + at));
        else
            value = basic::plainFromBigEndian<T>(m_bytes + at);
        return true;
    }

    QDataStream& m_stream;
    const char* m_bytes = nullptr;
    qint64 m_size = 0;
    // While m_local, the place reached is m_at, not the device's.
    qint64 m_at = 0;
    bool m_local = false;
};

// Whether a block at the stream's position can be decoded straight from the stream's bytes
// from its start (bytes, size): they are in memory and the stream has the formats' byte order
// and precision.
bool decodesInPlace(StreamInput& input, const char* bytes, qint64 size);
// The text at the place of the bytes, read as StreamInput::readString reads it from the
// stream, and the place moved after it; false when it is damaged or cut off.
bool textAt(const char* bytes, qint64 size, qint64& at, QString& text);

// The outcome of reading a run of records: read, a count beyond what the stream holds, or a
// damaged record.
enum class RecordStatus { Read, CountTooLarge, Damaged };

// The identifiers of an identifier table by index: those of the indices from 0 to the entry
// count in a vector, those of any other in a hash.
class IdTable
{
public:
    void clear();
    // The table will hold up to count entries, whose indices are counted from 0 or 1.
    void reserve(qint32 count);
    void insert(qint32 index, QString id);
    // The indices that have an identifier.
    int size() const { return m_denseCount + m_sparse.size(); }
    bool contains(qint32 index) const;
    // Null for an index without an identifier.
    const QString& value(qint32 index) const;

private:
    std::vector<QString> m_dense;
    std::vector<char> m_present;
    int m_denseCount = 0;
    QHash<qint32, QString> m_sparse;
};

// The identifier table of the native binary formats: the entry count, then per entry the
// identifier and its index. A repeated index keeps the later identifier.
RecordStatus readIdTable(StreamInput& input, QHash<qint32, QString>& ids);
// The same, decoded straight from the stream's bytes from its start (bytes, size) when they are
// in memory and the stream has the formats' settings; the stream is then put after the table.
// A damage is found where the stream would find it.
RecordStatus readIdTable(
    StreamInput& input, const char* bytes, qint64 size, QHash<qint32, QString>& ids);
// The same into an IdTable.
RecordStatus readIdTable(StreamInput& input, const char* bytes, qint64 size, IdTable& ids);

// A material record of the native binary formats: index, name, ambient, diffuse and specular
// colour, transparency, shininess and the texture bytes.
struct MaterialRecord
{
    qint32 index = -1;
    QString name;
    basic::Color4 ambient;
    basic::Color4 diffuse;
    basic::Color4 specular;
    float transparency = 0.0f;
    float shininess = 0.0f;
    QByteArray texture;

    // False when the record is damaged.
    bool read(StreamInput& input);
    // Gives the material the colours, the transparency and the shininess.
    void applyTo(domainGeometry3D::Material& material) const;
};

// A property type record of the native binary formats: name, datatype, unit and, for the
// unknown datatype only, the datatype text.
struct PropertyTypeRecord
{
    QString name;
    int dataType = 0;
    QString unit;
    QString dataTypeText;

    // Reads the record, replaces the unit text by the unit catalogue's code for it and
    // registers the type for the geometry domain. False, and nothing registered, when the
    // record is damaged.
    bool read(StreamInput& input);
    // The reader's record of a value of this type for the object; a value of the unknown
    // datatype becomes its text.
    model::zriPropertyData propertyData(const QString& objectId, const QVariant& value) const;
};

// The optional sections after the sets tag of the native binary formats, each with its tag, the
// entry count, then per entry the position of a property type record and a text: first the IFC
// types that the types' values were imported with, then the IFC sets they came from. Readers
// that stop at the sets tag never see them; a reader that knows only the first section stops
// at the tag of the second.
struct IfcSectionTags
{
    qint32 types = 0;
    qint32 sets = 0;
};
// Writes each section, in key text order, when any of the types (key text to record position)
// has a text for it.
void writeIfcSections(
    QDataStream& stream, IfcSectionTags tags, const QMap<QString, int>& typePositions);
// Reads what follows the sets tag: nothing, or the sections, whose texts go to the registered
// types of the records, up to the end or to a section of another tag, which is left unread.
// `inSets` tells which section a failure came from.
RecordStatus readIfcSections(StreamInput& input, IfcSectionTags tags,
    const QVector<PropertyTypeRecord>& types, bool& inSets);

// A value record: the position of its type, the object's index and the value.
bool readPropertyValue(
    StreamInput& input, qint32& typePosition, qint32& objectIndex, QVariant& value);

// Reads the value records of a property value list one after the other as readPropertyValue
// does. Where the stream's bytes are in memory and the stream has the formats' settings, records
// of flags, integers, numbers and texts are decoded in place and the stream is passed by;
// records of other values are read from the stream at their place.
class PropertyValueRecords
{
public:
    // bytes: the stream's bytes from its start, or null when they are not in memory.
    PropertyValueRecords(StreamInput& input, const char* bytes, qint64 size);

    // False when the record is damaged or cut off.
    bool next(qint32& typePosition, qint32& objectIndex, QVariant& value);
    // The same; a value decoded in place goes to `decoded` instead of the variant, which is left
    // as it is (decoded.kind None: the value is in the variant).
    bool next(qint32& typePosition, qint32& objectIndex, QVariant& value,
        model::ValueSlot::Decoded& decoded);
    // How many of the records that follow those read, up to the limit, are of the object: those
    // in a row that are in memory and of a kind the records decode there; 0 when the bytes are
    // not in memory.
    int valuesAhead(qint32 objectIndex, int limit) const;
    // The stream position after the records read.
    qint64 position() const;
    // Puts the stream after the records read; false when it cannot go there.
    bool finish();

private:
    // The bytes the record at the position takes; 0 for a value it does not decode, -1 for a
    // damaged or cut off record.
    qint64 decode(
        qint32& typePosition, qint32& objectIndex, model::ValueSlot::Decoded& value) const;

    StreamInput& m_input;
    const char* m_bytes = nullptr;
    qint64 m_size = 0;
    qint64 m_position = 0;
};

// The text block of the native binary formats: the item count, then per item the text,
// height, rotation about z (radians), and the insertion point. Each item gets its own
// position, in item order, and the added rotation on top of its own.
RecordStatus readTextItems(StreamInput& input, double addedRotation,
    QVector<geometry3D::Point>& positions, QVector<domainGeometry3D::TextItem>& items);
// The same, decoded straight from the stream's bytes from its start (bytes, size) when they are
// in memory and the stream has the formats' settings; the stream is then put after the block.
// A damage is found where the stream would find it.
RecordStatus readTextItems(StreamInput& input, const char* bytes, qint64 size, double addedRotation,
    QVector<geometry3D::Point>& positions, QVector<domainGeometry3D::TextItem>& items);

} // namespace datamodelZri
