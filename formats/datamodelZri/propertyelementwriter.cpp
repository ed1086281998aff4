/*
 * Turns properties into XML in two steps that share the table of type attributes. The first step
 * formats the attributes of a type when it meets that type for the first time, and afterwards
 * returns just the type's number and the value's text. The second step looks the number up and
 * writes the element without changing the table. A taken value therefore means something only to
 * the writer that took it.
 */
#include "propertyelementwriter.h"

#include "xmlbyteswriter.h"
#include "zrinames.h"

#include <model/idmapping.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/serializable.h>

#include <QStringList>

namespace datamodelZri {

namespace {

const QLatin1String multiPartPrefix("zri");
const QChar partSeparator(QLatin1Char(';'));

} // namespace

PropertyElementWriter::PropertyElementWriter(const model::IdIndexMapper& mapper)
    : m_mapper(mapper)
{
}

PropertyElementWriter::Value PropertyElementWriter::take(const model::IProperty& value)
{
    const model::PropertyType* type = value.getPropertyType();
    const auto found = m_numbers.constFind(type);
    if (found != m_numbers.constEnd())
        return {found.value(), value.toString()};
    // Everything taken here follows from the value's type.
    const QString& name = value.getPropertyTypeKey().getName();
    const int dataType = value.getDataType();
    XmlBytesWriter attributes(0, false, 0);
    attributes.writeAttribute(names::name, basic::xmlSafeText(name));
    // A datatype that is not known keeps the text the value gives for it.
    attributes.writeAttribute(names::dataType,
        basic::xmlSafeText(dataType == model::DataTypeUnknown ? value.getDataTypeText()
                                                              : model::dataTypeToString(dataType)));
    if (!value.getUnit().isEmpty())
        attributes.writeAttribute(names::unit, basic::xmlSafeText(value.getUnit()));
    if (type && !type->getIfcType().isEmpty())
        attributes.writeAttribute(names::ifcType, basic::xmlSafeText(type->getIfcType()));
    if (type && !type->getIfcSet().isEmpty())
        attributes.writeAttribute(names::ifcSet, basic::xmlSafeText(type->getIfcSet()));
    // The two flags are independent: a name starting with "zri" and an identifier datatype sets
    // both, and the parts are then mapped one by one.
    TypeAttributes entry;
    entry.attributes = attributes.bytes();
    entry.multiPart = name.startsWith(multiPartPrefix) && dataType != model::DataTypeString;
    entry.identifiers = dataType == model::DataTypeID || dataType == model::DataTypeIDREF;
    // The number is the table's size before the append, so the first type gets 0 and the second 1;
    // the insert has to come first.
    m_numbers.insert(type, m_types.size());
    m_types.append(entry);
    return {m_types.size() - 1, value.toString()};
}

void PropertyElementWriter::write(
    XmlBytesWriter& writer, const Value& value, const QString& refId) const
{
    const TypeAttributes& type = m_types.at(value.type);
    writer.writeStartElement(names::property);
    writer.writeAttribute(names::refId, refId);
    writer.writeAttributes(type.attributes);
    const QString& text = value.text;
    if (!type.multiPart && !type.identifiers) {
        writer.writeSafeCharacters(text);
        writer.writeEndElement();
        return;
    }
    // The split works on the cleaned text: "a;b" gives two part elements, and "a;" gives "a" and
    // an empty one, as split keeps empty parts. A multi-part value without a separator becomes the
    // text of the property itself, and an identifier value that is not multi-part is mapped whole,
    // even with a separator in it.
    const QString safe = basic::xmlSafeText(text);
    if (type.multiPart && safe.contains(partSeparator)) {
        for (const QString& part : safe.split(partSeparator)) {
            writer.writeTextElement(names::valuePart,
                type.identifiers ? basic::xmlSafeText(m_mapper.indexText(part)) : part);
        }
    } else {
        writer.writeCharacters(
            type.identifiers ? basic::xmlSafeText(m_mapper.indexText(safe)) : safe);
    }
    writer.writeEndElement();
}

} // namespace datamodelZri
