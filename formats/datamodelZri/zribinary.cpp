#include "zribinary.h"

#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objecttext.h>

#include <model/propertytype.h>

#include <basic/packedstream.h>
#include <basic/unitcatalog.h>

#include <QIODevice>
#include <QPair>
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
    char head[4];
    if (m_stream.device()->peek(head, 4) != 4 || !isValueType(qFromBigEndian<quint32>(head)))
        return false;
    return read(value);
}

bool StreamInput::lengthFits(int unit) const
{
    if (!m_stream.device())
        return false;
    char head[4];
    if (m_stream.device()->peek(head, 4) != 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(head);
    return length == nullLength || (length % unit == 0 && qint64(length) <= left() - 4);
}

RecordStatus readIdTable(StreamInput& input, QHash<qint32, QString>& ids)
{
    ids.clear();
    qint32 count = 0;
    if (!input.readCount(count, recordBytes::idEntryBytes))
        return RecordStatus::CountTooLarge;
    ids.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString id;
        qint32 index = 0;
        if (!input.readString(id) || !input.read(index))
            return RecordStatus::Damaged;
        ids.insert(index, id);
    }
    return RecordStatus::Read;
}

bool MaterialRecord::read(StreamInput& input)
{
    bool ok = input.read(index) && input.readString(name);
    for (basic::Color4* colour : {&ambient, &diffuse, &specular}) {
        ok = ok && input.read(colour->r) && input.read(colour->g) && input.read(colour->b)
            && input.read(colour->a);
    }
    return ok && input.read(transparency) && input.read(shininess) && input.readBytes(texture);
}

void MaterialRecord::applyTo(domainGeometry3D::Material& material) const
{
    material.setAmbient(ambient);
    material.setDiffuse(diffuse);
    material.setSpecular(specular);
    material.setTransparency(transparency);
    material.setShininess(shininess);
}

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

void writeIfcTypeSection(
    QDataStream& stream, qint32 tag, const QMap<QString, int>& typePositions)
{
    QVector<QPair<qint32, QString>> entries;
    for (auto position = typePositions.cbegin(); position != typePositions.cend(); ++position) {
        const model::PropertyType* type = model::PropertyType::lookup(position.key());
        if (type && !type->getIfcType().isEmpty())
            entries.append(qMakePair(qint32(position.value()), type->getIfcType()));
    }
    if (entries.isEmpty())
        return;
    stream << tag << qint32(entries.size());
    for (const auto& entry : qAsConst(entries))
        stream << entry.first << entry.second;
}

RecordStatus readIfcTypeSection(
    StreamInput& input, qint32 tag, const QVector<PropertyTypeRecord>& types)
{
    if (input.left() <= 0)
        return RecordStatus::Read;
    qint32 found = 0;
    if (!input.read(found))
        return RecordStatus::Damaged;
    if (found != tag)
        return RecordStatus::Read;
    qint32 count = 0;
    if (!input.readCount(count, recordBytes::intBytes + recordBytes::intBytes))
        return RecordStatus::CountTooLarge;
    for (qint32 i = 0; i < count; ++i) {
        qint32 position = 0;
        QString ifcType;
        if (!input.read(position) || !input.readString(ifcType))
            return RecordStatus::Damaged;
        if (position < 0 || position >= types.size() || ifcType.isEmpty())
            continue;
        const PropertyTypeRecord& record = types.at(position);
        if (model::PropertyType* type
            = model::PropertyType::lookupByName(record.name, record.dataType))
            type->setIfcType(ifcType);
    }
    return RecordStatus::Read;
}

bool readPropertyValue(
    StreamInput& input, qint32& typePosition, qint32& objectIndex, QVariant& value)
{
    return input.read(typePosition) && input.read(objectIndex) && input.readVariant(value);
}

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
        item.position = positions.size();
        positions.append(position);
        items.append(item);
    }
    return RecordStatus::Read;
}

} // namespace datamodelZri
