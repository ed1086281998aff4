/*
 * Writes and reads lists as XML sections: link rules with their assignments, filters, patterns and
 * property records. The writers walk a model and put each entry into the attributes of one
 * element. The readers for rules, filters and patterns expect the stream to stand on the section's
 * start tag, collect the attributes of all entries first and fill the model only when the end tag
 * was reached, so a damaged section changes nothing. Property records are read to the end of the
 * stream instead, and those before a damage are kept.
 */
#include <model/listsections.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/patternlists.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertymodel.h>

#include <basic/serializable.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QSet>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace model {

namespace {

// These names are the stored format, used by writers and readers alike; after a change of text,
// sections written before are no longer recognised.
const QLatin1String linkRuleModelElement("linkRuleModel");
const QLatin1String ruleListElement("lrList");
const QLatin1String ruleElement("lr");
const QLatin1String assignmentListElement("lrMap");
const QLatin1String assignmentElement("lrMapItem");
const QLatin1String filterListElement("filterList");
const QLatin1String filterElement("filter");
const QLatin1String patternListElement("patternList");
const QLatin1String patternElement("pattern");
const QLatin1String recordListElement("PropertyModel");
const QLatin1String recordElement("propRec");

const QLatin1String idAttribute("ID");
const QLatin1String nameAttribute("name");
const QLatin1String activeAttribute("active");
// A rule's right property is stored under the cad names and its left one under the task names;
// exchanging them would swap the sides of stored rules.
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

// The attributes of one element as read, by name.
using Attributes = QHash<QString, QString>;

// Compares the local name, so a namespace prefix in the stream does not matter.
bool isStartOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isStartElement() && reader.name() == name;
}

bool isEndOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isEndElement() && reader.name() == name;
}

// A missing attribute gets no entry, so value() later gives an empty text for it, the same as for
// an attribute that is present but empty.
Attributes attributesOf(const QXmlStreamReader& reader)
{
    Attributes attributes;
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        attributes.insert(attribute.name().toString(), attribute.value().toString());
    return attributes;
}

// Collects the attributes of the `child` elements (at any depth) of the element the reader
// stands on, by the child's name. False when the stream ends or breaks off before the
// element's end tag.
bool collectChildren(QXmlStreamReader& reader, QLatin1String element,
    const QList<QLatin1String>& children, QVector<QPair<QString, Attributes>>& found)
{
    // atEnd() also becomes true on malformed XML, so a damaged stream ends the loop and leads to
    // false.
    while (!reader.atEnd()) {
        // Steps on before testing, as the reader still stands on the start tag. On success it is
        // left on the section's end tag.
        reader.readNext();
        if (isEndOf(reader, element))
            return true;
        if (!reader.isStartElement())
            continue;
        for (const QLatin1String& child : children) {
            // Matches land in one list in document order, whatever their kind; readLinkRules()
            // relies on this to meet the rules before their assignments.
            if (reader.name() == child)
                found.append(qMakePair(QString(child), attributesOf(reader)));
        }
    }
    return false;
}

// -2 unless the reader stands on the element's start tag.
int readList(QXmlStreamReader& reader, QLatin1String element, const QList<QLatin1String>& children,
    QVector<QPair<QString, Attributes>>& found)
{
    // The reader has not moved in this case, so the caller can still offer the same tag to another
    // reader.
    if (!isStartOf(reader, element))
        return -2;
    // Gives 1 for a complete section and -1 for one that breaks off; `found` may then hold some
    // entries, which the callers drop.
    return collectChildren(reader, element, children, found) ? 1 : -1;
}

PropertyTypeKey keyOf(const QString& name, const QString& dataTypeText)
{
    return PropertyTypeKey(name, stringToDataType(dataTypeText));
}

// An invalid time becomes an empty text, which fromString() turns back into an invalid time.
// Qt::ISODate writes no milliseconds, so times come back in whole seconds.
QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

// The value of a record's text by its datatype; texts beginning with "=" are no formulas here.
QVariant recordValue(int dataType, const QString& text)
{
    switch (dataType) {
    case DataTypeString:
    case DataTypeID:
    case DataTypeIDREF:
    case DataTypeAnyURI:
        return text;
    case DataTypeLong:
        return basic::plainLong(text);
    case DataTypeInt:
        return basic::plainInteger(text);
    case DataTypeDouble:
        return basic::plainNumber(text);
    case DataTypeFloat:
        return basic::plainFloat(text);
    case DataTypeBoolean:
        return basic::toBool(text);
    case DataTypeDate:
        // Text that is no ISO date gives a null date; no error is reported. The same holds for the
        // date and time below.
        return QDate::fromString(text, Qt::ISODate);
    case DataTypeDateTime:
        return QDateTime::fromString(text, Qt::ISODate);
    default:
        // The text of any other type is dropped: the record is still made, with an invalid
        // QVariant as its value.
        return QVariant();
    }
}

// The unit catalogue's code for a unit text; a text it does not list is entered as a unit.
QString recordUnit(const QString& unit)
{
    // No unit stays no unit; without this test the empty text would go to the catalogue as if it
    // were a unit.
    if (unit.isEmpty())
        return unit;
    const QString code = basic::UnitCatalog::findUnit(unit);
    return code.isEmpty() ? basic::UnitCatalog::ensureUnit(unit) : code;
}

} // namespace

// --- Link rules ------------------------------------------------------------------------------

void writeLinkRule(QXmlStreamWriter& writer, const LinkRule& rule)
{
    const PropertyTypeKey right = rule.getRightProperty();
    const PropertyTypeKey left = rule.getLeftProperty();
    writer.writeStartElement(ruleElement);
    // The identifier is stored because the assignments refer to it. The name would not do, since
    // addLinkRule() may change it to keep it unique.
    writer.writeAttribute(idAttribute, basic::xmlSafeText(rule.getID()));
    writer.writeAttribute(nameAttribute, basic::xmlSafeText(rule.getName()));
    writer.writeAttribute(activeAttribute, basic::boolToString(rule.isActive()));
    writer.writeAttribute(rightNameAttribute, basic::xmlSafeText(right.getName()));
    writer.writeAttribute(rightTypeAttribute, dataTypeToString(right.getDataType()));
    writer.writeAttribute(leftNameAttribute, basic::xmlSafeText(left.getName()));
    writer.writeAttribute(leftTypeAttribute, dataTypeToString(left.getDataType()));
    writer.writeEndElement();
}

void writeLinkRules(QXmlStreamWriter& writer, const LinkRuleModel& model)
{
    // One assignment, with the object's identifier as key and the rule's identifier as value.
    const auto writeAssignment = [&writer](const QString& objectId, const QString& ruleId) {
        writer.writeStartElement(assignmentElement);
        writer.writeAttribute(keyAttribute, basic::xmlSafeText(objectId));
        writer.writeAttribute(valueAttribute, basic::xmlSafeText(ruleId));
        writer.writeEndElement();
    };

    // The rules are written before the assignments because readLinkRules() applies the entries in
    // document order, and assignLinkRule() turns down a rule the model does not have yet.
    writer.writeStartElement(linkRuleModelElement);
    writer.writeStartElement(ruleListElement);
    for (const LinkRule* rule : model.getLinkRules())
        writeLinkRule(writer, *rule);
    writer.writeEndElement();

    writer.writeStartElement(assignmentListElement);
    // Identifiers already written from loaded elements. A waiting entry for the same object would
    // otherwise give it two assignments in the section, possibly with different rules.
    QSet<QString> assigned;
    for (Element* element : model.getElementsWithLinkRule()) {
        assigned.insert(element->getID());
        // The listed elements have a rule of their own, so the lookup is used without a null test.
        writeAssignment(element->getID(), model.getLinkRuleOfElement(element)->getID());
    }
    const QMap<QString, QString>& pending = model.getPendingAssignments();
    for (auto entry = pending.constBegin(); entry != pending.constEnd(); ++entry) {
        // An object assigned since, or a rule deleted since, leaves nothing to keep.
        if (!assigned.contains(entry.key()) && model.findLinkRuleById(entry.value()))
            writeAssignment(entry.key(), entry.value());
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

// Returns 1 on success, -1 for a section that breaks off and -2 when the reader stands elsewhere;
// on a negative result the model is untouched. Nothing is cleared first, so a caller that wants to
// replace the rules has to empty the model before.
int readLinkRules(QXmlStreamReader& reader, IProject* project, LinkRuleModel& model)
{
    QVector<QPair<QString, Attributes>> found;
    // Searching at any depth passes over the wrappers lrList and lrMap, so both kinds of entry
    // come back from a single walk.
    const int status
        = readList(reader, linkRuleModelElement, {ruleElement, assignmentElement}, found);
    if (status < 0)
        return status;

    const int domainType = project ? project->getType() : 0;
    for (const auto& entry : qAsConst(found)) {
        const Attributes& attributes = entry.second;
        if (entry.first == ruleElement) {
            // Keeps the stored identifier, by which the assignments further down find the rule.
            // The model takes the rule over in addLinkRule().
            auto* rule = new LinkRule(domainType, attributes.value(idAttribute));
            rule->setName(attributes.value(nameAttribute));
            rule->setActive(basic::toBool(attributes.value(activeAttribute)));
            rule->setRightProperty(
                keyOf(attributes.value(rightNameAttribute), attributes.value(rightTypeAttribute)));
            rule->setLeftProperty(
                keyOf(attributes.value(leftNameAttribute), attributes.value(leftTypeAttribute)));
            model.addLinkRule(rule);
            continue;
        }
        // An unknown rule is not reported: its assignment is left out and the others are still
        // read. An object that is not loaded yet keeps its assignment waiting in the model.
        model.assignLinkRule(attributes.value(keyAttribute), attributes.value(valueAttribute));
    }
    return status;
}

// --- Filter and pattern lists ----------------------------------------------------------------

void writeFilterList(QXmlStreamWriter& writer, const FilterListModel& model)
{
    writer.writeStartElement(filterListElement);
    for (const Filter& filter : model.getFilters()) {
        writer.writeStartElement(filterElement);
        // Name and data type together form the key of the filter's property, so both are stored
        // beside the pattern.
        writer.writeAttribute(nameAttribute, basic::xmlSafeText(filter.getKey().getName()));
        writer.writeAttribute(dataTypeAttribute, dataTypeToString(filter.getKey().getDataType()));
        writer.writeAttribute(patternAttribute, basic::xmlSafeText(filter.getPattern()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

int readFilterList(QXmlStreamReader& reader, FilterListModel& model)
{
    QVector<QPair<QString, Attributes>> found;
    const int status = readList(reader, filterListElement, {filterElement}, found);
    if (status < 0)
        return status;
    // Gathered first, so that the model gets all filters in one call.
    QList<Filter> filters;
    for (const auto& entry : qAsConst(found)) {
        const Attributes& attributes = entry.second;
        filters.append(Filter(attributes.value(patternAttribute),
            keyOf(attributes.value(nameAttribute), attributes.value(dataTypeAttribute))));
    }
    model.addFilters(filters);
    return status;
}

void writePatternList(QXmlStreamWriter& writer, const PatternListModel& model)
{
    writer.writeStartElement(patternListElement);
    for (const PatternEntry& entry : model.getPatterns()) {
        writer.writeStartElement(patternElement);
        // Element and attribute share the text "pattern" without conflict: one is matched as a
        // tag, the other looked up among the attributes.
        writer.writeAttribute(patternAttribute, basic::xmlSafeText(entry.pattern));
        writer.writeAttribute(commentAttribute, basic::xmlSafeText(entry.comment));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

int readPatternList(QXmlStreamReader& reader, PatternListModel& model)
{
    QVector<QPair<QString, Attributes>> found;
    const int status = readList(reader, patternListElement, {patternElement}, found);
    if (status < 0)
        return status;
    // An entry without a comment attribute is still added, with an empty comment.
    QList<PatternEntry> entries;
    for (const auto& entry : qAsConst(found))
        entries.append(PatternEntry {
            entry.second.value(patternAttribute), entry.second.value(commentAttribute)});
    model.addPatterns(entries);
    return status;
}

// --- Property records ------------------------------------------------------------------------

void writePropertyRecords(QXmlStreamWriter& writer, const PropertyModel& model)
{
    // The domain of a record is not written; readPropertyRecords() gives each record DomainAll.
    writer.writeStartElement(recordListElement);
    for (int row = 0; row < model.itemCount(); ++row) {
        const PropertyRecord* record = model.recordAt(row);
        const IProperty* value = record->getValue();
        writer.writeStartElement(recordElement);
        writer.writeAttribute(
            nameAttribute, basic::xmlSafeText(value->getPropertyTypeKey().getName()));
        // The value is stored as plain text, so recordValue() needs this type to turn it back into
        // a number, date or other value.
        writer.writeAttribute(dataTypeAttribute, dataTypeToString(value->getDataType()));
        writer.writeAttribute(
            recordValueAttribute, basic::xmlSafeText(value->getValue().toString()));
        writer.writeAttribute(unitAttribute, basic::xmlSafeText(value->getUnit()));
        writer.writeAttribute(createdAttribute, timeText(record->getCreated()));
        writer.writeAttribute(createdByAttribute, basic::xmlSafeText(record->getCreatedBy()));
        writer.writeAttribute(updatedAttribute, timeText(record->getUpdated()));
        writer.writeAttribute(updatedByAttribute, basic::xmlSafeText(record->getUpdatedBy()));
        writer.writeAttribute(descriptionAttribute, basic::xmlSafeText(record->getDescription()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Unlike the other readers, this one neither checks the section's start tag nor stops at its end
// tag: it takes the propRec elements up to the end of the stream. Nothing behind the section can
// be read with the same reader afterwards.
void readPropertyRecords(QXmlStreamReader& reader, PropertyModel& model, int& status)
{
    QVector<Attributes> found;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isStartOf(reader, recordElement))
            found.append(attributesOf(reader));
    }
    // The records read before a damage are kept; the status names the damage.
    for (const Attributes& attributes : qAsConst(found)) {
        const int dataType = stringToDataType(attributes.value(dataTypeAttribute));
        // The name is made unique against the model, and each record is added before the next one
        // is named, so two stored records called "Height" end up under different names.
        auto* record
            = new PropertyRecord(model.makeUniquePropertyName(attributes.value(nameAttribute)),
                dataType, DomainAll, recordValue(dataType, attributes.value(recordValueAttribute)),
                recordUnit(attributes.value(unitAttribute)));
        // The stored authors and times replace whatever the new record starts with.
        record->setCreatedBy(attributes.value(createdByAttribute));
        record->setCreated(QDateTime::fromString(attributes.value(createdAttribute), Qt::ISODate));
        record->setUpdatedBy(attributes.value(updatedByAttribute));
        record->setUpdated(QDateTime::fromString(attributes.value(updatedAttribute), Qt::ISODate));
        record->setDescription(attributes.value(descriptionAttribute));
        model.addRecord(record);
    }
    // An error such as a missing end tag gives -7, although the records read before it are in the
    // model by now. A well-formed stream without records gives 1.
    status = reader.hasError() ? -7 : 1;
}

} // namespace model
