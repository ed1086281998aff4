#include "listsections.h"

#include "element.h"
#include "linkrule.h"
#include "linkrulemodel.h"
#include "patternlists.h"
#include "project.h"
#include "property.h"
#include "propertymodel.h"

#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <QDateTime>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace model {

namespace {

const QLatin1String linkRuleModelElement("linkRuleModel");
const QLatin1String ruleListElement("lrList");
const QLatin1String ruleElement("lr");
const QLatin1String ruleMapElement("lrMap");
const QLatin1String ruleMapItemElement("lrMapItem");
const QLatin1String filterListElement("filterList");
const QLatin1String filterElement("filter");
const QLatin1String patternListElement("patternList");
const QLatin1String patternElement("pattern");
const QLatin1String propertyModelElement("PropertyModel");
const QLatin1String recordElement("propRec");

const QLatin1String idAttribute("ID");
const QLatin1String nameAttribute("name");
const QLatin1String activeAttribute("active");
const QLatin1String rightNameAttribute("cadPName");
const QLatin1String rightTypeAttribute("cadPType");
const QLatin1String leftNameAttribute("taskPName");
const QLatin1String leftTypeAttribute("taskPType");
const QLatin1String keyAttribute("k");
const QLatin1String valueAttribute("v");
const QLatin1String dataTypeAttribute("dt");
const QLatin1String patternAttribute("pattern");
const QLatin1String commentAttribute("comment");
const QLatin1String recordValueAttribute("value");
const QLatin1String unitAttribute("unit");
const QLatin1String createdAttribute("created");
const QLatin1String createdByAttribute("createdBy");
const QLatin1String updatedAttribute("updated");
const QLatin1String updatedByAttribute("updatedBy");
const QLatin1String descriptionAttribute("desc");

constexpr int AllDomains = 0xffffff;
constexpr int MalformedRecords = -7;

bool isStartOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isStartElement() && reader.name() == name;
}

bool isEndOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isEndElement() && reader.name() == name;
}

// Moves to the next start tag inside the element `name`; false at its end tag or at the end of
// the stream. Callers pass over the elements they do not know with skipCurrentElement().
bool nextStartWithin(QXmlStreamReader& reader, QLatin1String name)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, name))
            return false;
        if (reader.isStartElement())
            return true;
    }
    return false;
}

QString attribute(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.attributes().value(name).toString();
}

void writeText(QXmlStreamWriter& writer, QLatin1String name, const QString& text)
{
    writer.writeAttribute(name, basic::xmlSafeText(text));
}

QString isoText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

PropertyTypeKey keyOf(const QXmlStreamReader& reader, QLatin1String name, QLatin1String type)
{
    return PropertyTypeKey(attribute(reader, name), stringToDataType(attribute(reader, type)));
}

void readRuleList(QXmlStreamReader& reader, int domainType, LinkRuleModel& rules)
{
    while (nextStartWithin(reader, ruleListElement)) {
        if (!isStartOf(reader, ruleElement)) {
            reader.skipCurrentElement();
            continue;
        }
        auto* rule = new LinkRule(domainType, attribute(reader, idAttribute));
        rule->setName(attribute(reader, nameAttribute));
        rule->setActive(basic::toBool(attribute(reader, activeAttribute)));
        rule->setRightProperty(keyOf(reader, rightNameAttribute, rightTypeAttribute));
        rule->setLeftProperty(keyOf(reader, leftNameAttribute, leftTypeAttribute));
        rules.addLinkRule(rule);
    }
}

void readRuleMap(QXmlStreamReader& reader, LinkRuleModel& rules)
{
    while (nextStartWithin(reader, ruleMapElement)) {
        if (isStartOf(reader, ruleMapItemElement))
            rules.assignLinkRule(
                attribute(reader, keyAttribute), attribute(reader, valueAttribute));
        else
            reader.skipCurrentElement();
    }
}

// The value of a record from its text; formulas are not recognised here.
QVariant recordValue(int dataType, const QString& text)
{
    switch (dataType) {
    case DataTypeString:
    case DataTypeID:
    case DataTypeIDREF:
    case DataTypeAnyURI:
        return text;
    case DataTypeLong:
        return text.toLongLong();
    case DataTypeInt:
        return text.toInt();
    case DataTypeDouble:
        return text.toDouble();
    case DataTypeFloat:
        return text.toFloat();
    case DataTypeBoolean:
        return basic::toBool(text);
    case DataTypeDate:
        return QDate::fromString(text, Qt::ISODate);
    case DataTypeDateTime:
        return QDateTime::fromString(text, Qt::ISODate);
    default:
        return QVariant();
    }
}

// A unit text of a file as a code of the unit catalogue; unknown texts are entered.
QString recordUnit(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QString known = basic::UnitCatalog::findUnit(text);
    return known.isEmpty() ? basic::UnitCatalog::ensureUnit(text) : known;
}

// What one "propRec" says, kept until the whole document has been read.
struct RecordText
{
    explicit RecordText(const QXmlStreamReader& reader)
        : name(attribute(reader, nameAttribute))
        , dataType(stringToDataType(attribute(reader, dataTypeAttribute)))
        , value(attribute(reader, recordValueAttribute))
        , unit(attribute(reader, unitAttribute))
        , created(QDateTime::fromString(attribute(reader, createdAttribute), Qt::ISODate))
        , createdBy(attribute(reader, createdByAttribute))
        , updated(QDateTime::fromString(attribute(reader, updatedAttribute), Qt::ISODate))
        , updatedBy(attribute(reader, updatedByAttribute))
        , description(attribute(reader, descriptionAttribute))
    {
    }

    QString name;
    int dataType;
    QString value;
    QString unit;
    QDateTime created;
    QString createdBy;
    QDateTime updated;
    QString updatedBy;
    QString description;
};

} // namespace

void writeLinkRules(QXmlStreamWriter& writer, const LinkRuleModel& rules)
{
    writer.writeStartElement(linkRuleModelElement);
    writer.writeStartElement(ruleListElement);
    for (const LinkRule* rule : rules.getLinkRules())
        writeLinkRule(writer, *rule);
    writer.writeEndElement();
    writer.writeStartElement(ruleMapElement);
    for (Element* element : rules.getElementsWithLinkRule()) {
        writer.writeStartElement(ruleMapItemElement);
        writeText(writer, keyAttribute, element->getID());
        writeText(writer, valueAttribute, rules.getLinkRuleOfElement(element)->getID());
        writer.writeEndElement();
    }
    const QMap<QString, QString>& pending = rules.getPendingAssignments();
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        writer.writeStartElement(ruleMapItemElement);
        writeText(writer, keyAttribute, it.key());
        writeText(writer, valueAttribute, it.value());
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

void writeLinkRule(QXmlStreamWriter& writer, const LinkRule& rule)
{
    writer.writeStartElement(ruleElement);
    writeText(writer, idAttribute, rule.getID());
    writeText(writer, nameAttribute, rule.getName());
    writer.writeAttribute(activeAttribute, basic::boolToString(rule.isActive()));
    writeText(writer, rightNameAttribute, rule.getRightProperty().getName());
    writer.writeAttribute(
        rightTypeAttribute, dataTypeToString(rule.getRightProperty().getDataType()));
    writeText(writer, leftNameAttribute, rule.getLeftProperty().getName());
    writer.writeAttribute(
        leftTypeAttribute, dataTypeToString(rule.getLeftProperty().getDataType()));
    writer.writeEndElement();
}

void readLinkRules(QXmlStreamReader& reader, IProject& project, LinkRuleModel& rules)
{
    while (nextStartWithin(reader, linkRuleModelElement)) {
        if (isStartOf(reader, ruleListElement))
            readRuleList(reader, project.getType(), rules);
        else if (isStartOf(reader, ruleMapElement))
            readRuleMap(reader, rules);
        else
            reader.skipCurrentElement();
    }
}

void writeFilterList(QXmlStreamWriter& writer, const FilterListModel& filters)
{
    writer.writeStartElement(filterListElement);
    for (const Filter& filter : filters.getFilters()) {
        writer.writeStartElement(filterElement);
        writeText(writer, nameAttribute, filter.getKey().getName());
        writer.writeAttribute(dataTypeAttribute, dataTypeToString(filter.getKey().getDataType()));
        writeText(writer, patternAttribute, filter.getPattern());
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readFilterList(QXmlStreamReader& reader, FilterListModel& filters)
{
    while (nextStartWithin(reader, filterListElement)) {
        if (isStartOf(reader, filterElement)) {
            filters.addFilter(attribute(reader, nameAttribute),
                stringToDataType(attribute(reader, dataTypeAttribute)),
                attribute(reader, patternAttribute));
        } else {
            reader.skipCurrentElement();
        }
    }
}

void writePatternList(QXmlStreamWriter& writer, const PatternListModel& patterns)
{
    writer.writeStartElement(patternListElement);
    for (const PatternEntry& entry : patterns.getPatterns()) {
        writer.writeStartElement(patternElement);
        writeText(writer, patternAttribute, entry.pattern);
        writeText(writer, commentAttribute, entry.comment);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readPatternList(QXmlStreamReader& reader, PatternListModel& patterns)
{
    while (nextStartWithin(reader, patternListElement)) {
        if (isStartOf(reader, patternElement))
            patterns.addPattern(
                attribute(reader, patternAttribute), attribute(reader, commentAttribute));
        else
            reader.skipCurrentElement();
    }
}

void writePropertyRecords(QXmlStreamWriter& writer, const PropertyModel& records)
{
    writer.writeStartElement(propertyModelElement);
    for (int row = 0; row < records.itemCount(); ++row) {
        const PropertyRecord* record = records.recordAt(row);
        const IProperty* value = record->getValue();
        writer.writeStartElement(recordElement);
        writeText(writer, nameAttribute, value->getPropertyTypeKey().getName());
        writer.writeAttribute(dataTypeAttribute, dataTypeToString(value->getDataType()));
        writeText(writer, recordValueAttribute, value->toString());
        writeText(writer, unitAttribute, value->getUnit());
        writer.writeAttribute(createdAttribute, isoText(record->getCreated()));
        writeText(writer, createdByAttribute, record->getCreatedBy());
        writer.writeAttribute(updatedAttribute, isoText(record->getUpdated()));
        writeText(writer, updatedByAttribute, record->getUpdatedBy());
        writeText(writer, descriptionAttribute, record->getDescription());
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readPropertyRecords(QXmlStreamReader& reader, PropertyModel& records, int& status)
{
    QVector<RecordText> texts;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isStartOf(reader, recordElement))
            texts.append(RecordText(reader));
    }
    if (reader.hasError()) {
        status = MalformedRecords;
        return;
    }
    for (const RecordText& text : qAsConst(texts)) {
        auto* record = new PropertyRecord(records.makeUniquePropertyName(text.name), text.dataType,
            AllDomains, recordValue(text.dataType, text.value), recordUnit(text.unit));
        record->setCreated(text.created);
        record->setCreatedBy(text.createdBy);
        record->setUpdated(text.updated);
        record->setUpdatedBy(text.updatedBy);
        record->setDescription(text.description);
        records.addRecord(record);
    }
    status = 1;
}

} // namespace model
