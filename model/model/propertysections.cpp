#include <model/propertysections.h>

#include <model/property.h>
#include <model/repository.h>

#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace model {

namespace {

const QLatin1String repositoryElement("repository");
const QLatin1String propertyTypeSectionElement("propertyTypeSection");
const QLatin1String propertyTypeElement("ptype");
const QLatin1String propertySectionElement("propertySection");
const QLatin1String propertyElement("property");
const QLatin1String partElement("val");
const QLatin1String keyAttribute("key");
const QLatin1String nameAttribute("name");
const QLatin1String dataTypeAttribute("datatype");
const QLatin1String unitAttribute("unit");
// Optional: the IFC type the values of the type were imported with.
const QLatin1String ifcTypeAttribute("ifcType");
// Optional: the IFC set the values of the type were imported from.
const QLatin1String ifcSetAttribute("ifcSet");
const QLatin1String inheritableAttribute("inh");
const QLatin1String refIdAttribute("refID");
const QLatin1String refTypeAttribute("refType");
const QLatin1String versionAttribute("version");
const QLatin1String sectionVersion("1.3");
// The built-in type of link rules is never taken from files.
const QLatin1String linkRuleTypeName("zrLinkRule");
// Names of multi-part values start with it.
const QLatin1String multiPartPrefix("zri");
const QChar partSeparator(QLatin1Char(';'));

// One "ptype" as read.
struct TypeEntry
{
    QString key;
    QString name;
    QString dataType;
    QString unit;
    QString inheritable;
    QString ifcSet;
};

// One "property" as read. The object identifier and the parts of identifier values are already
// taken through the section's table.
struct PropertyEntry
{
    QString objectId;
    bool referenced = false;
    QString refType;
    QString name;
    QString dataType;
    QString unit;
    QString ifcType;
    QString ifcSet;
    QString text;
};

// The values of one "propertySection" with the table they are read with.
struct SectionEntries
{
    IdMapping mapping;
    QVector<PropertyEntry> properties;
};

bool isStartOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isStartElement() && reader.name() == name;
}

bool isEndOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isEndElement() && reader.name() == name;
}

int startStatus(const QXmlStreamReader& reader, QLatin1String name)
{
    if (reader.hasError())
        return -1;
    return isStartOf(reader, name) ? 0 : -2;
}

QString valueText(const IProperty* value)
{
    return basic::xmlSafeText(value->toString());
}

bool isIdentifierType(int dataType)
{
    return dataType == DataTypeID || dataType == DataTypeIDREF;
}

template <typename Container> QStringList sortedKeys(const Container& container)
{
    QStringList keys = container.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The unit catalogue's code for a unit text; a text it does not list is registered as a unit
// of its own.
QString canonicalUnit(const QString& unit)
{
    if (unit.isEmpty())
        return unit;
    const QString code = basic::UnitCatalog::findUnit(unit);
    if (!code.isEmpty())
        return code;
    basic::UnitCatalog::registerUnit(unit, unit, 0, 0, QString(), 0.0);
    basic::UnitCatalog::instance()->addUnit(unit);
    return unit;
}

// A value text of a file turned into the variant of its datatype. Number texts starting with
// "=" are formulas and stay text.
QVariant valueFromText(int dataType, const QString& text, const IdMapping& mapping)
{
    const bool formula = text.startsWith(QLatin1Char('='));
    bool ok = false;
    switch (dataType) {
    case DataTypeLong: {
        if (formula)
            return text;
        const qint64 number = basic::plainLong(text, &ok);
        return ok ? number : qint64(0);
    }
    case DataTypeInt: {
        if (formula)
            return text;
        const int number = basic::plainInteger(text, &ok);
        return ok ? number : 0;
    }
    case DataTypeDouble:
    case DataTypeFloat: {
        if (formula)
            return text;
        const double number = basic::plainNumber(text, &ok);
        return ok ? number : 0.0;
    }
    case DataTypeDate:
        return formula ? QVariant(text) : QVariant(QDate::fromString(text, Qt::ISODate));
    case DataTypeDateTime:
        return formula ? QVariant(text) : QVariant(QDateTime::fromString(text, Qt::ISODate));
    case DataTypeID:
    case DataTypeIDREF:
        return mapId(mapping, text);
    default:
        return text;
    }
}

// Reads the "ptype" elements of the "propertyTypeSection" the reader stands on. False when the
// stream ends or breaks off before the end tag.
bool collectTypeSection(QXmlStreamReader& reader, QVector<TypeEntry>& entries)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, propertyTypeSectionElement))
            return true;
        if (!isStartOf(reader, propertyTypeElement))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        entries.append(
            {attributes.value(keyAttribute).toString(), attributes.value(nameAttribute).toString(),
                attributes.value(dataTypeAttribute).toString(),
                attributes.value(unitAttribute).toString(),
                attributes.value(inheritableAttribute).toString(),
                attributes.value(ifcSetAttribute).toString()});
    }
    return false;
}

// Reads the property element the reader stands on, the reader ending on its end tag. A
// self-describing value takes its "val" parts, joined by ";", when it has any, else its own text.
bool collectProperty(QXmlStreamReader& reader, const IdMapping& mapping, PropertyEntry& entry)
{
    const QString elementName = reader.name().toString();
    const QXmlStreamAttributes attributes = reader.attributes();
    entry.objectId = mapId(mapping, attributes.value(refIdAttribute).toString());
    if (attributes.hasAttribute(refTypeAttribute)) {
        entry.referenced = true;
        entry.refType = attributes.value(refTypeAttribute).toString();
        entry.unit = attributes.value(unitAttribute).toString();
        entry.text = basic::readXmlElementText(reader);
        return !reader.hasError();
    }
    entry.name = attributes.value(nameAttribute).toString();
    entry.dataType = attributes.value(dataTypeAttribute).toString();
    entry.unit = attributes.value(unitAttribute).toString();
    entry.ifcType = attributes.value(ifcTypeAttribute).toString();
    entry.ifcSet = attributes.value(ifcSetAttribute).toString();
    const bool identifiers = isIdentifierType(stringToDataType(entry.dataType));
    QString joined;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == elementName) {
            if (joined.endsWith(partSeparator))
                joined.chop(1);
            if (!joined.isEmpty())
                entry.text = joined;
            return true;
        }
        if (reader.isCharacters()) {
            entry.text += reader.text();
        } else if (isStartOf(reader, partElement)) {
            const QString part = reader.readElementText(QXmlStreamReader::SkipChildElements);
            joined += (identifiers ? mapId(mapping, part) : part) + partSeparator;
        } else if (reader.isStartElement()) {
            reader.skipCurrentElement();
        }
    }
    return false;
}

// Reads the "property" elements of the "propertySection" the reader stands on.
bool collectPropertySection(QXmlStreamReader& reader, SectionEntries& section)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, propertySectionElement))
            return true;
        if (!isStartOf(reader, propertyElement))
            continue;
        PropertyEntry entry;
        if (!collectProperty(reader, section.mapping, entry))
            return false;
        section.properties.append(entry);
    }
    return false;
}

void storeType(
    const TypeEntry& entry, int domainMask, Repository& repository, PropertyTypeTable& types)
{
    if (entry.name.isEmpty() || entry.name == linkRuleTypeName)
        return;
    // Creating the type registers it, or updates the registered type of its key.
    const PropertyType type(stringToDataType(entry.dataType), entry.name, domainMask,
        canonicalUnit(entry.unit), basic::toBool(entry.inheritable), true);
    PropertyType* registered = PropertyType::lookupByKey(type.getKey());
    if (registered && !entry.ifcSet.isEmpty())
        registered->setIfcSet(entry.ifcSet);
    repository.addPropertyType(type.getKey());
    types.insert(entry.key, type.getKey());
}

void storeTypes(const QVector<TypeEntry>& entries, int domainMask, Repository& repository,
    PropertyTypeTable& types)
{
    repository.beginUpdate();
    for (const TypeEntry& entry : entries)
        storeType(entry, domainMask, repository, types);
    repository.endUpdate();
}

void storeReferenced(const PropertyEntry& entry, const IdMapping& mapping, Repository& repository,
    const PropertyTypeTable& types)
{
    const auto key = types.constFind(entry.refType);
    if (key == types.constEnd() || entry.objectId.isEmpty())
        return;
    PropertyType* type = PropertyType::lookupByKey(key.value());
    if (!type)
        return;
    IProperty* value
        = type->createProperty(valueFromText(type->getDataType(), entry.text, mapping));
    if (value && !entry.unit.isEmpty())
        value->setUnit(canonicalUnit(entry.unit));
    repository.setProperty(entry.objectId, value);
}

zriPropertyData toRecord(const PropertyEntry& entry, const IdMapping& mapping)
{
    zriPropertyData record = propertyRecord(
        entry.objectId, entry.name, entry.dataType, entry.unit, entry.ifcType, entry.text, mapping);
    record.ifcSet = entry.ifcSet;
    return record;
}

void storeSelfDescribing(
    const PropertyEntry& entry, const IdMapping& mapping, int domainMask, Repository& repository)
{
    if (entry.objectId.isEmpty() || entry.name.isEmpty())
        return;
    const zriPropertyData record = toRecord(entry, mapping);
    // A datatype the system does not know keeps its text and its value text.
    IProperty* value = record.dataType == DataTypeUnknown
        ? PropertyType::createPropertyFromText(record.name, record.dataTypeName, domainMask,
            record.unit, true, record.value.toString())
        : PropertyType::createTypedProperty(
            record.name, record.dataType, domainMask, record.unit, true, record.value);
    if (value && !record.ifcType.isEmpty())
        value->getPropertyType()->setIfcType(record.ifcType);
    if (value && !record.ifcSet.isEmpty())
        value->getPropertyType()->setIfcSet(record.ifcSet);
    repository.setProperty(record.objectId, value);
}

void storeSection(const SectionEntries& section, int domainMask, Repository& repository,
    const PropertyTypeTable& types)
{
    for (const PropertyEntry& entry : section.properties) {
        if (entry.referenced)
            storeReferenced(entry, section.mapping, repository, types);
        else
            storeSelfDescribing(entry, section.mapping, domainMask, repository);
    }
}

int writerStatus(const QXmlStreamWriter& writer)
{
    return writer.hasError() ? -1 : 1;
}

} // namespace

zriPropertyData propertyRecord(const QString& objectId, const QString& name,
    const QString& dataType, const QString& unit, const QString& ifcType, const QString& text,
    const IdMapping& mapping)
{
    zriPropertyData record;
    record.name = name;
    record.unit = canonicalUnit(unit);
    record.objectId = objectId;
    record.dataType = stringToDataType(dataType);
    record.dataTypeName = dataType;
    record.ifcType = ifcType;
    record.value = valueFromText(record.dataType, text, mapping);
    return record;
}

QVariant propertyValue(int dataType, const QString& text, const IdMapping& mapping)
{
    return valueFromText(dataType, text, mapping);
}

void writeRepository(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
    Repository& repository, QSet<QString> ids, int& status)
{
    QHash<QString, PropertyTypeKey> types;
    repository.getPropertyTypes(types);
    IdIndexMapper typeMapper;
    for (const QString& keyText : sortedKeys(types))
        typeMapper.getIndex(keyText);

    ObjectPropertyValues values;
    if (ids.isEmpty())
        repository.getAllProperties(values);
    else
        repository.getAllPropertiesOf(values, ids);

    IdIndexMapper ownMapper;
    if (objectMapper.count() == 0) {
        for (const QString& id : sortedKeys(values))
            ownMapper.getIndex(id);
    }
    const bool numbered = ownMapper.count() > 0;

    writer.writeStartElement(repositoryElement);
    if (numbered)
        ownMapper.writeIdMapping(writer);
    int typeStatus = 0;
    writePropertyTypeSection(writer, typeMapper, types, typeStatus);
    int valueStatus = 0;
    writePropertySection(
        writer, numbered ? ownMapper : objectMapper, typeMapper, values, valueStatus);
    writer.writeEndElement();
    if (typeStatus < 0 || valueStatus < 0 || writer.hasError())
        status = -1;
}

void writePropertyTypeSection(QXmlStreamWriter& writer, const IdIndexMapper& typeMapper,
    const QHash<QString, PropertyTypeKey>& types, int& status)
{
    writer.writeStartElement(propertyTypeSectionElement);
    for (const QString& keyText : sortedKeys(types)) {
        const PropertyTypeKey key = types.value(keyText);
        const PropertyType* type = PropertyType::lookupByKey(key);
        if (!type)
            type = PropertyType::registerType(
                key.getName(), key.getDataType(), 0, QString(), true, QString());
        writer.writeEmptyElement(propertyTypeElement);
        writer.writeAttribute(keyAttribute, typeMapper.indexText(type->getKeyString()));
        writer.writeAttribute(nameAttribute, basic::xmlSafeText(type->getName()));
        writer.writeAttribute(dataTypeAttribute, dataTypeToString(type->getDataType()));
        writer.writeAttribute(unitAttribute, basic::xmlSafeText(type->getUnit()));
        writer.writeAttribute(inheritableAttribute, basic::boolToString(type->isInheritable()));
        if (!type->getIfcSet().isEmpty())
            writer.writeAttribute(ifcSetAttribute, basic::xmlSafeText(type->getIfcSet()));
    }
    writer.writeEndElement();
    status = writerStatus(writer);
}

void writePropertySection(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
    const IdIndexMapper& typeMapper, const ObjectPropertyValues& values, int& status)
{
    writer.writeStartElement(propertySectionElement);
    for (const QString& id : sortedKeys(values)) {
        const QString refId = basic::xmlSafeText(objectMapper.indexText(id));
        for (const IProperty* value : values.value(id)) {
            writer.writeStartElement(propertyElement);
            writer.writeAttribute(refIdAttribute, refId);
            writer.writeAttribute(
                refTypeAttribute, basic::xmlSafeText(typeMapper.indexText(value->getKeyString())));
            // The type's unit is declared with the type; a value in a unit of its own names it.
            if (value->hasOwnUnit())
                writer.writeAttribute(unitAttribute, basic::xmlSafeText(value->getUnit()));
            writer.writeCharacters(valueText(value));
            writer.writeEndElement();
        }
    }
    writer.writeEndElement();
    status = writerStatus(writer);
}

void writePropertySection(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
    const Repository& repository, basic::IProgress* progress)
{
    if (progress)
        progress->message(
            QCoreApplication::translate("ZriWriter", "Writing 'propertySection' ..."));
    writer.writeStartElement(propertySectionElement);
    writer.writeAttribute(versionAttribute, sectionVersion);
    ObjectPropertyValues values;
    repository.getAllProperties(values);
    if (progress)
        progress->setProgress(0.0);
    const QStringList ids = sortedKeys(values);
    int count = 0;
    for (const QString& id : ids) {
        ++count;
        if (progress && count % 10 == 0)
            progress->setProgress(double(count) / ids.size());
        for (const IProperty* value : values.value(id))
            writeProperty(writer, objectMapper, value, id);
    }
    writer.writeEndElement();
    if (progress)
        progress->setProgress(1.0);
}

void writeProperty(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
    const IProperty* value, const QString& objectId)
{
    const QString& name = value->getPropertyTypeKey().getName();
    const int dataType = value->getDataType();
    writer.writeStartElement(propertyElement);
    writer.writeAttribute(refIdAttribute, basic::xmlSafeText(objectMapper.indexText(objectId)));
    writer.writeAttribute(nameAttribute, basic::xmlSafeText(name));
    writer.writeAttribute(dataTypeAttribute,
        basic::xmlSafeText(
            dataType == DataTypeUnknown ? value->getDataTypeText() : dataTypeToString(dataType)));
    if (!value->getUnit().isEmpty())
        writer.writeAttribute(unitAttribute, basic::xmlSafeText(value->getUnit()));
    const PropertyType* type = value->getPropertyType();
    if (type && !type->getIfcType().isEmpty())
        writer.writeAttribute(ifcTypeAttribute, basic::xmlSafeText(type->getIfcType()));
    if (type && !type->getIfcSet().isEmpty())
        writer.writeAttribute(ifcSetAttribute, basic::xmlSafeText(type->getIfcSet()));

    const QString text = valueText(value);
    const bool identifiers = isIdentifierType(dataType);
    if (name.startsWith(multiPartPrefix) && dataType != DataTypeString
        && text.contains(partSeparator)) {
        for (const QString& part : text.split(partSeparator)) {
            writer.writeTextElement(
                partElement, identifiers ? basic::xmlSafeText(objectMapper.indexText(part)) : part);
        }
    } else {
        writer.writeCharacters(
            identifiers ? basic::xmlSafeText(objectMapper.indexText(text)) : text);
    }
    writer.writeEndElement();
}

void readRepository(QXmlStreamReader& reader, int domainMask, const IdMapping& mapping,
    Repository& repository, int& status)
{
    status = startStatus(reader, repositoryElement);
    if (status < 0)
        return;
    IdMapping own;
    QVector<TypeEntry> typeEntries;
    QVector<SectionEntries> sections;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, repositoryElement)) {
            PropertyTypeTable types;
            repository.beginUpdate();
            storeTypes(typeEntries, domainMask, repository, types);
            for (const SectionEntries& section : qAsConst(sections))
                storeSection(section, domainMask, repository, types);
            repository.endUpdate();
            return;
        }
        if (reader.isStartElement() && reader.name() == idMappingElementName()) {
            int tableStatus = 0;
            readIdMapping(reader, own, tableStatus);
        } else if (isStartOf(reader, propertyTypeSectionElement)) {
            collectTypeSection(reader, typeEntries);
        } else if (isStartOf(reader, propertySectionElement)) {
            SectionEntries section;
            section.mapping = sectionIdMapping(own, mapping);
            if (collectPropertySection(reader, section))
                sections.append(section);
        }
    }
    status = -1;
}

void readPropertyTypeSection(QXmlStreamReader& reader, int domainMask, Repository& repository,
    PropertyTypeTable& types, int& status)
{
    status = startStatus(reader, propertyTypeSectionElement);
    if (status < 0)
        return;
    QVector<TypeEntry> entries;
    if (!collectTypeSection(reader, entries)) {
        status = -1;
        return;
    }
    storeTypes(entries, domainMask, repository, types);
}

void readPropertySection(QXmlStreamReader& reader, int domainMask, const IdMapping& mapping,
    Repository& repository, const PropertyTypeTable& types, int& status)
{
    status = startStatus(reader, propertySectionElement);
    if (status < 0)
        return;
    SectionEntries section;
    section.mapping = mapping;
    if (!collectPropertySection(reader, section)) {
        status = -1;
        return;
    }
    storeSection(section, domainMask, repository, types);
}

bool readReferencedProperty(QXmlStreamReader& reader, Repository& repository,
    const IdMapping& mapping, const PropertyTypeTable& types)
{
    PropertyEntry entry;
    if (!isStartOf(reader, propertyElement) || !collectProperty(reader, mapping, entry))
        return false;
    storeReferenced(entry, mapping, repository, types);
    return true;
}

bool readPropertyElement(
    QXmlStreamReader& reader, const IdMapping& mapping, zriPropertyData& record)
{
    return readPropertyElement(reader, mapping, record, propertyElement);
}

bool readPropertyElement(QXmlStreamReader& reader, const IdMapping& mapping,
    zriPropertyData& record, QLatin1String elementName)
{
    PropertyEntry entry;
    if (!isStartOf(reader, elementName) || !collectProperty(reader, mapping, entry))
        return false;
    record = toRecord(entry, mapping);
    return true;
}

} // namespace model
