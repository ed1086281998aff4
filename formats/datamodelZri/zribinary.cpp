/*
 * Reads the records of binary files, among them identifier tables, materials, property types and
 * values and text items, and writes the optional IFC sections. StreamInput wraps a QDataStream;
 * where the content is also in memory and the stream settings match, several readers decode
 * straight from the bytes and then move the device behind them, so that stream reads can go on.
 * Declared counts are held against the bytes left before memory is reserved for them. Property
 * values and IFC entries name their type by its position in the list of types, so that list has to
 * be read first.
 */
#include "zribinary.h"

#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objecttext.h>

#include <model/propertytype.h>

#include <basic/packedstream.h>
#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QIODevice>
#include <QPair>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace datamodelZri {

namespace {

// QDataStream writes this in place of the byte length for a null QString or QByteArray, which
// keeps it apart from a length of 0.
constexpr quint32 nullLength = 0xFFFFFFFFu;

// readVariant lets just these types through. A variant of another type could bring in stream
// operators whose content this code knows nothing about.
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

// The bytes have to be the content behind the stream, since the stream's position is used as an
// offset into them. A position equal to the size passes; the callers then find too few bytes for a
// count.
bool decodesInPlace(StreamInput& input, const char* bytes, qint64 size)
{
    const QDataStream& stream = input.stream();
    const qint64 at = input.position();
    return bytes && stream.byteOrder() == QDataStream::BigEndian
        && stream.floatingPointPrecision() == QDataStream::DoublePrecision && at >= 0 && at <= size
        && stream.status() == QDataStream::Ok;
}

// Reads a QString as QDataStream stores it: a big-endian byte length, then UTF-16 units. The bytes
// 00 00 00 04 00 41 00 42 give "AB" and move `at` on by 8. On false, neither `at` nor the text has
// been changed.
bool textAt(const char* bytes, qint64 size, qint64& at, QString& text)
{
    if (size - at < 4)
        return false;
    const quint32 stored = basic::plainFromBigEndian<quint32>(bytes + at);
    if (stored == nullLength) {
        at += 4;
        text = QString();
        return true;
    }
    // The length counts bytes, so an odd one cannot be UTF-16 text. The limit leaves out the four
    // length bytes, which `at` has not stepped over yet.
    const auto length = basic::fileCount(qint64(stored), size - at - 4);
    if (!length || length->value() % 2 != 0)
        return false;
    at += 4;
    if (length->value() == 0) {
        text = QString(QLatin1String(""));
    } else {
        text = QString(int(length->value() / 2), Qt::Uninitialized);
        basic::plainFromBigEndian<char16_t>(
            bytes + at, length->value() / 2, reinterpret_cast<char16_t*>(text.data()));
        at += length->value();
    }
    return true;
}

// To be applied before the first value is read or written. The version fixes the layout of
// variants, and the direct decoding depends on big-endian numbers and double precision.
void setBinaryStreamSettings(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// Takes content stored compressed or plain: what does not uncompress, or uncompresses to nothing,
// is handed back as it came.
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

// The bytes are taken only when they can stand in for the stream, with the equal size as the sign
// that they are the device's whole content. From Qt_4_6 on the precision setting decides how wide
// floats are stored, hence the lower bound on the version.
StreamInput::StreamInput(QDataStream& stream, const char* bytes, qint64 size)
    : m_stream(stream)
{
    // Numbers as the formats' settings write them: big-endian, floats as doubles.
    if (bytes && stream.device() && stream.version() >= QDataStream::Qt_4_6
        && stream.byteOrder() == QDataStream::BigEndian
        && stream.floatingPointPrecision() == QDataStream::DoublePrecision
        && stream.device()->size() == size) {
        m_bytes = bytes;
        m_size = size;
    }
}

// While m_local is set, m_at and not the device tells how far reading has come.
qint64 StreamInput::position() const
{
    if (m_local)
        return m_at;
    return m_stream.device() ? m_stream.device()->pos() : 0;
}

qint64 StreamInput::size() const
{
    if (m_bytes)
        return m_size;
    return m_stream.device() ? m_stream.device()->size() : 0;
}

qint64 StreamInput::left() const
{
    if (m_local)
        return m_size - m_at;
    return m_stream.device() ? m_stream.device()->bytesAvailable() : 0;
}

// left() is asked after the count was read, so the count's own four bytes do not pass as room for
// items. itemBytes has to be the smallest size an item can have, or a valid list of short items
// would be refused.
bool StreamInput::readCount(qint32& count, qint64 itemBytes)
{
    qint32 declared = 0;
    return read(declared) && countWithin(declared, left(), itemBytes, count);
}

// Decodes from the bytes when it has them and moves m_at only on success. The stream path checks
// the length first, because reading a QString trusts the length given in the file.
bool StreamInput::readString(QString& text)
{
    if (!m_bytes || !ok())
        return lengthFits(2) && read(text);
    qint64 at = localPosition();
    if (!textAt(m_bytes, m_size, at, text))
        return false;
    m_at = at;
    return true;
}

bool StreamInput::readBytes(QByteArray& bytes)
{
    return lengthFits(1) && read(bytes);
}

// Only peeks at the type, so a refused variant is left unread.
bool StreamInput::readVariant(QVariant& value)
{
    if (!m_stream.device())
        return false;
    char head[4];
    if (stream().device()->peek(head, 4) != 4
        || !isValueType(basic::plainFromBigEndian<quint32>(head)))
        return false;
    return read(value);
}

// Peeks at a length without consuming it, hence the 4 taken off left(). With 10 bytes left, a
// length of 6 fits and one of 8 does not; with unit 2 a length of 5 is refused because it would
// split a character. The null marker has no content behind it and passes.
bool StreamInput::lengthFits(int unit)
{
    if (!m_stream.device())
        return false;
    char head[4];
    if (stream().device()->peek(head, 4) != 4)
        return false;
    const quint32 length = basic::plainFromBigEndian<quint32>(head);
    return length == nullLength || (length % unit == 0 && qint64(length) <= left() - 4);
}

namespace {

// The entries of an identifier table into the table (a QHash<qint32, QString> or an IdTable).
template <typename Table> RecordStatus readIdEntries(StreamInput& input, Table& ids)
{
    ids.clear();
    qint32 count = 0;
    if (!input.readCount(count, recordBytes::idEntryBytes))
        return RecordStatus::CountTooLarge;
    // Has to come before the inserts: for an IdTable, reserve rebuilds the dense part and drops
    // what it held.
    ids.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString id;
        qint32 index = 0;
        // The text is stored ahead of its index. When an index comes twice, the later text
        // replaces the earlier one.
        if (!input.readString(id) || !input.read(index))
            return RecordStatus::Damaged;
        ids.insert(index, id);
    }
    return RecordStatus::Read;
}

template <typename Table>
RecordStatus readIdEntries(StreamInput& input, const char* bytes, qint64 size, Table& ids)
{
    if (!decodesInPlace(input, bytes, size))
        return readIdEntries(input, ids);
    ids.clear();
    qint64 at = input.position();
    if (size - at < 4)
        return RecordStatus::CountTooLarge;
    // The smallest entry has 8 bytes, four for the length of an empty text and four for the index.
    // The divisor must not be larger than that.
    const auto declared = basic::fileCount(
        basic::plainFromBigEndian<qint32>(bytes + at), (size - at - 4) / recordBytes::idEntryBytes);
    at += 4;
    if (!declared)
        return RecordStatus::CountTooLarge;
    const qint32 count = declared->toInt();
    ids.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString id;
        // textAt moves `at`, so the room for the index can be checked only after it.
        if (!textAt(bytes, size, at, id) || size - at < 4)
            return RecordStatus::Damaged;
        ids.insert(basic::plainFromBigEndian<qint32>(bytes + at), std::move(id));
        at += 4;
    }
    // Decoding from the bytes did not move the device. A failed seek counts as damage, since the
    // next read would start at the wrong place.
    return input.stream().device()->seek(at) ? RecordStatus::Read : RecordStatus::Damaged;
}

} // namespace

void IdTable::clear()
{
    m_dense.clear();
    m_present.clear();
    m_denseCount = 0;
    m_sparse.clear();
}

// Makes slots for 0 to count, one more than there are entries, so tables numbered from 0 and from
// 1 both fit. With a count of 3, index 3 has a slot and index 7 goes to m_sparse. Dense entries
// are dropped but sparse ones stay, so a table in use needs clear first.
void IdTable::reserve(qint32 count)
{
    m_dense.assign(size_t(std::max(count, 0)) + 1, QString());
    m_present.assign(m_dense.size(), 0);
    m_denseCount = 0;
}

void IdTable::insert(qint32 index, QString id)
{
    if (index >= 0 && size_t(index) < m_dense.size()) {
        // The mark tells a stored empty identifier from an unused slot, and keeps a repeated index
        // from being counted twice.
        if (!m_present[size_t(index)]) {
            m_present[size_t(index)] = 1;
            ++m_denseCount;
        }
        m_dense[size_t(index)] = std::move(id);
        return;
    }
    m_sparse.insert(index, id);
}

bool IdTable::contains(qint32 index) const
{
    if (index >= 0 && size_t(index) < m_dense.size())
        return m_present[size_t(index)] != 0;
    return m_sparse.contains(index);
}

// An index the table lacks gives an empty text; contains tells that apart from a stored empty one.
// The reference may point into the table, so it holds only until the table changes.
const QString& IdTable::value(qint32 index) const
{
    static const QString none;
    if (index >= 0 && size_t(index) < m_dense.size())
        return m_dense[size_t(index)];
    const auto found = m_sparse.constFind(index);
    return found == m_sparse.cend() ? none : *found;
}

RecordStatus readIdTable(
    StreamInput& input, const char* bytes, qint64 size, QHash<qint32, QString>& ids)
{
    return readIdEntries(input, bytes, size, ids);
}

RecordStatus readIdTable(StreamInput& input, const char* bytes, qint64 size, IdTable& ids)
{
    return readIdEntries(input, bytes, size, ids);
}

RecordStatus readIdTable(StreamInput& input, QHash<qint32, QString>& ids)
{
    return readIdEntries(input, ids);
}

// The order of the conditions is the order of the fields in the file, each colour as r, g, b, a.
// Nothing more is read after the first failure, which leaves the record partly filled.
bool MaterialRecord::read(StreamInput& input)
{
    bool ok = input.read(index) && input.readString(name);
    for (basic::Color4* colour : {&ambient, &diffuse, &specular}) {
        ok = ok && input.read(colour->r) && input.read(colour->g) && input.read(colour->b)
            && input.read(colour->a);
    }
    return ok && input.read(transparency) && input.read(shininess) && input.readBytes(texture);
}

// Index, name and texture are not passed on here; they stay in the record for the caller.
void MaterialRecord::applyTo(domainGeometry3D::Material& material) const
{
    material.setAmbient(ambient);
    material.setDiffuse(diffuse);
    material.setSpecular(specular);
    material.setTransparency(transparency);
    material.setShininess(shininess);
}

// The file holds a text for the data type only when the code is DataTypeUnknown, so the code must
// be read before that condition is tested. A successful read also registers the type, and
// readIfcSection later looks it up by name and data type.
bool PropertyTypeRecord::read(StreamInput& input)
{
    qint32 code = 0;
    if (!input.readString(name) || !input.read(code) || !input.readString(unit)
        || (code == model::DataTypeUnknown && !input.readString(dataTypeText))) {
        return false;
    }
    dataType = code;
    unit = basic::UnitCatalog::findUnit(unit);
    model::PropertyType::registerType(name, dataType, 1, unit, true, dataTypeText);
    return true;
}

// A value of unknown type is carried as text, so the integer 12 becomes "12"; other values pass
// unchanged.
model::zriPropertyData PropertyTypeRecord::propertyData(
    const QString& objectId, const QVariant& value) const
{
    model::zriPropertyData record;
    record.name = name;
    record.unit = unit;
    record.objectId = objectId;
    record.dataType = dataType;
    record.dataTypeName = dataTypeText;
    record.value = dataType == model::DataTypeUnknown ? QVariant(value.toString()) : value;
    return record;
}

namespace {

using TypeText = const QString& (model::PropertyType::*)() const;
using SetTypeText = void (model::PropertyType::*)(const QString&);

// The entries are gathered first because their number is written ahead of them; with none, the tag
// is left out too. They follow the order of the map's keys and not of the positions, so each entry
// carries its position.
void writeIfcSection(
    QDataStream& stream, qint32 tag, const QMap<QString, int>& typePositions, TypeText text)
{
    QVector<QPair<qint32, QString>> entries;
    for (auto position = typePositions.cbegin(); position != typePositions.cend(); ++position) {
        const model::PropertyType* type = model::PropertyType::lookup(position.key());
        if (type && !(type->*text)().isEmpty())
            entries.append(qMakePair(qint32(position.value()), (type->*text)()));
    }
    if (entries.isEmpty())
        return;
    stream << tag << qint32(entries.size());
    for (const auto& entry : qAsConst(entries))
        stream << entry.first << entry.second;
}

// The entries of a section whose tag was read.
RecordStatus readIfcSection(
    StreamInput& input, const QVector<PropertyTypeRecord>& types, SetTypeText setText)
{
    qint32 count = 0;
    if (!input.readCount(count, recordBytes::intBytes + recordBytes::intBytes))
        return RecordStatus::CountTooLarge;
    for (qint32 i = 0; i < count; ++i) {
        qint32 position = 0;
        QString text;
        if (!input.read(position) || !input.readString(text))
            return RecordStatus::Damaged;
        // Tested after both fields were read, so that an entry passed over leaves the stream at
        // the start of the next one.
        if (position < 0 || position >= types.size() || text.isEmpty())
            continue;
        const PropertyTypeRecord& record = types.at(position);
        if (model::PropertyType* type
            = model::PropertyType::lookupByName(record.name, record.dataType))
            (type->*setText)(text);
    }
    return RecordStatus::Read;
}

} // namespace

void writeIfcSections(
    QDataStream& stream, IfcSectionTags tags, const QMap<QString, int>& typePositions)
{
    writeIfcSection(stream, tags.types, typePositions, &model::PropertyType::getIfcType);
    writeIfcSection(stream, tags.sets, typePositions, &model::PropertyType::getIfcSet);
}

// Either section may be absent, and the tags allow them in either order. inSets tells which one
// was begun last, so on a bad status the caller knows how far reading had come.
RecordStatus readIfcSections(
    StreamInput& input, IfcSectionTags tags, const QVector<PropertyTypeRecord>& types, bool& inSets)
{
    inSets = false;
    while (input.left() > 0) {
        qint32 found = 0;
        if (!input.read(found))
            return RecordStatus::Damaged;
        // A tag of neither kind ends the sections; its four bytes have been consumed by then.
        if (found != tags.types && found != tags.sets)
            return RecordStatus::Read;
        inSets = found == tags.sets;
        const RecordStatus status = readIfcSection(input, types,
            inSets ? &model::PropertyType::setIfcSet : &model::PropertyType::setIfcType);
        if (status != RecordStatus::Read)
            return status;
    }
    return RecordStatus::Read;
}

bool readPropertyValue(
    StreamInput& input, qint32& typePosition, qint32& objectIndex, QVariant& value)
{
    return input.read(typePosition) && input.read(objectIndex) && input.readVariant(value);
}

PropertyValueRecords::PropertyValueRecords(StreamInput& input, const char* bytes, qint64 size)
    : m_input(input)
    , m_size(size)
    , m_position(input.position())
{
    // In the formats' settings (setBinaryStreamSettings) only: variants carry their null flag
    // from that version on, numbers are doubles with double precision, and readVariant takes
    // the type of a variant as big-endian.
    const QDataStream& stream = input.stream();
    if (stream.version() >= QDataStream::Qt_4_2 && stream.byteOrder() == QDataStream::BigEndian
        && stream.floatingPointPrecision() == QDataStream::DoublePrecision) {
        m_bytes = bytes;
    }
}

bool PropertyValueRecords::next(qint32& typePosition, qint32& objectIndex, QVariant& value)
{
    model::ValueSlot::Decoded decoded;
    if (!next(typePosition, objectIndex, value, decoded))
        return false;
    if (decoded.kind != model::ValueSlot::Decoded::None)
        value = decoded.toVariant();
    return true;
}

// decode answers with the bytes it took, with 0 for a record it leaves to the stream, or with a
// negative number for one cut short, which ends the reading. After direct decoding the result is
// in `decoded` and `value` is untouched; after a stream read it is in `value` and the kind is
// None.
bool PropertyValueRecords::next(
    qint32& typePosition, qint32& objectIndex, QVariant& value, model::ValueSlot::Decoded& decoded)
{
    decoded.kind = model::ValueSlot::Decoded::None;
    if (!m_bytes)
        return readPropertyValue(m_input, typePosition, objectIndex, value);
    const qint64 bytes = decode(typePosition, objectIndex, decoded);
    if (bytes > 0) {
        m_position += bytes;
        return true;
    }
    // decode may have set the kind to Text before it found the text cut short.
    decoded.kind = model::ValueSlot::Decoded::None;
    // The device does not follow records decoded directly, so it is moved to this one first.
    // Afterwards m_position takes over the place the stream has reached.
    if (bytes < 0 || !m_input.stream().device()->seek(m_position)
        || !readPropertyValue(m_input, typePosition, objectIndex, value)) {
        return false;
    }
    m_position = m_input.position();
    return true;
}

// Counts how many of the next records belong to objectIndex, up to the limit, without decoding or
// moving anything. A null value or a type not sized here ends the count, so the true run may be
// longer. An Int record has 13 + 4 = 17 bytes, a text of three characters 13 + 4 + 6 = 23.
int PropertyValueRecords::valuesAhead(qint32 objectIndex, int limit) const
{
    if (!m_bytes)
        return 0;
    qint64 position = m_position;
    int count = 0;
    for (; count < limit; ++count) {
        const char* at = m_bytes + position;
        const qint64 left = m_size - position;
        constexpr qint64 head = 4 + 4 + 4 + 1;
        // The size is tested first, because the object index at 4 and the null flag at 12 are
        // there only if the whole head is.
        if (left < head || basic::plainFromBigEndian<qint32>(at + 4) != objectIndex || at[12] != 0)
            break;
        qint64 bytes = head;
        switch (basic::plainFromBigEndian<quint32>(at + 8)) {
        case QMetaType::Bool:
            bytes += 1;
            break;
        case QMetaType::Int:
            bytes += 4;
            break;
        case QMetaType::LongLong:
        case QMetaType::Double:
            bytes += 8;
            break;
        case QMetaType::QString: {
            if (left < head + 4)
                return count;
            const quint32 length = basic::plainFromBigEndian<quint32>(at + head);
            bytes += 4 + (length == nullLength ? 0 : qint64(length));
            break;
        }
        default:
            return count;
        }
        if (bytes > left)
            break;
        position += bytes;
    }
    return count;
}

qint64 PropertyValueRecords::position() const
{
    return m_bytes ? m_position : m_input.position();
}

// To be called after the last record and before anything else is read from the stream, as direct
// decoding leaves the device behind.
bool PropertyValueRecords::finish()
{
    return !m_bytes || m_input.stream().device()->seek(m_position);
}

// Decodes the record at m_position without moving on; next does that with the returned size. The
// type position and object index are set only on success.
qint64 PropertyValueRecords::decode(
    qint32& typePosition, qint32& objectIndex, model::ValueSlot::Decoded& value) const
{
    using Decoded = model::ValueSlot::Decoded;
    const char* at = m_bytes + m_position;
    const qint64 left = m_size - m_position;
    // The second argument only carries the type to read; its value is not used.
    const auto number = [](const char* from, auto zero) {
        return basic::plainFromBigEndian<decltype(zero)>(from);
    };
    // Type position, object index, variant type and null flag.
    constexpr qint64 head = 4 + 4 + 4 + 1;
    if (left < head)
        return -1;
    const quint32 type = number(at + 8, quint32());
    // Null variants go to the stream, which reads the flag itself.
    if (at[12] != 0)
        return 0;
    qint64 bytes = head;
    switch (type) {
    case QMetaType::Bool:
        if (left < bytes + 1)
            return -1;
        value.kind = Decoded::Flag;
        value.flag = at[bytes] != 0;
        bytes += 1;
        break;
    case QMetaType::Int:
        if (left < bytes + 4)
            return -1;
        value.kind = Decoded::Int;
        value.whole = number(at + bytes, qint32());
        bytes += 4;
        break;
    case QMetaType::LongLong:
        if (left < bytes + 8)
            return -1;
        value.kind = Decoded::Long;
        value.integer = number(at + bytes, qint64());
        bytes += 8;
        break;
    case QMetaType::Double: {
        if (left < bytes + 8)
            return -1;
        // Fetched as an integer to bring the bytes into order; only then are the bits taken as a
        // double.
        const quint64 bits = number(at + bytes, quint64());
        value.kind = Decoded::Double;
        value.number = basic::plainFromBits<double>(bits);
        bytes += 8;
        break;
    }
    case QMetaType::QString: {
        if (left < bytes + 4)
            return -1;
        const quint32 length = number(at + bytes, quint32());
        bytes += 4;
        value.kind = Decoded::Text;
        if (length == nullLength) {
            value.text = QString();
            break;
        }
        // Compares characters with characters: a length of 6 with 10 bytes left is 3 against 5. An
        // odd length gives no count and is treated like a record cut short.
        const auto textUnits = length % 2 == 0
            ? basic::fileCount(qint64(length / 2), qint64(left - bytes) / 2)
            : std::nullopt;
        if (!textUnits)
            return -1;
        if (length == 0) {
            value.text = QString(QLatin1String(""));
            break;
        }
        value.text = QString(textUnits->toInt(), Qt::Uninitialized);
        auto* units = reinterpret_cast<char16_t*>(value.text.data());
        basic::plainFromBigEndian<char16_t>(at + bytes, textUnits->value(), units);
        bytes += length;
        break;
    }
    default:
        return 0;
    }
    typePosition = number(at, qint32());
    objectIndex = number(at + 4, qint32());
    return bytes;
}

// Adds to what the vectors already hold. On Damaged, the items read before the failure stay in
// both of them.
RecordStatus readTextItems(StreamInput& input, double addedRotation,
    QVector<geometry3D::Point>& positions, QVector<domainGeometry3D::TextItem>& items)
{
    qint32 count = 0;
    if (!input.readCount(count, recordBytes::textItemBytes))
        return RecordStatus::CountTooLarge;
    for (qint32 i = 0; i < count; ++i) {
        domainGeometry3D::TextItem item;
        double angle = 0.0;
        geometry3D::Point position;
        if (!input.readString(item.text) || !input.read(item.height) || !input.read(angle)
            || !input.read(position.x) || !input.read(position.y) || !input.read(position.z)) {
            return RecordStatus::Damaged;
        }
        item.setRotationZ(angle + addedRotation);
        // Taken before the append, so it is the index the new point gets: with 5 points present,
        // 5.
        item.position = positions.size();
        positions.append(position);
        items.append(std::move(item));
    }
    return RecordStatus::Read;
}

RecordStatus readTextItems(StreamInput& input, const char* bytes, qint64 size, double addedRotation,
    QVector<geometry3D::Point>& positions, QVector<domainGeometry3D::TextItem>& items)
{
    if (!decodesInPlace(input, bytes, size))
        return readTextItems(input, addedRotation, positions, items);
    qint64 at = input.position();
    const auto real = [](const char* from) { return basic::plainFromBigEndian<double>(from); };
    if (size - at < 4)
        return RecordStatus::CountTooLarge;
    // The smallest item has 44 bytes, four for the length of an empty text and 40 for the numbers.
    // textItemBytes must not exceed that, or valid lists of short texts would be refused.
    const auto declared = basic::fileCount(
        basic::plainFromBigEndian<qint32>(bytes + at), (size - at - 4) / recordBytes::textItemBytes);
    at += 4;
    if (!declared)
        return RecordStatus::CountTooLarge;
    const int count = declared->toInt();
    // Height, rotation and the three coordinates.
    constexpr qint64 numberBytes = 5 * 8;
    // The vectors may hold items of earlier calls, so the room is asked for on top of their
    // present size.
    positions.reserve(positions.size() + count);
    items.reserve(items.size() + count);
    for (qint32 i = 0; i < count; ++i) {
        domainGeometry3D::TextItem item;
        // One test covers all five numbers, which are then read at offsets 0, 8, 16, 24 and 32.
        if (!textAt(bytes, size, at, item.text) || size - at < numberBytes)
            return RecordStatus::Damaged;
        const char* numbers = bytes + at;
        at += numberBytes;
        item.height = real(numbers);
        item.setRotationZ(real(numbers + 8) + addedRotation);
        item.position = positions.size();
        positions.append(
            geometry3D::Point(real(numbers + 16), real(numbers + 24), real(numbers + 32)));
        items.append(std::move(item));
    }
    // Stream reads that follow start behind the last item only because of this seek.
    return input.stream().device()->seek(at) ? RecordStatus::Read : RecordStatus::Damaged;
}

} // namespace datamodelZri
