/*
 * Saves check runs with their rules, groups, results and comments as XML and rebuilds them from
 * it. Writing takes two passes: the first numbers the identifiers, the second writes the tree with
 * these numbers in their place, after the table that resolves them. Reading is one forward pass in
 * which RunReader creates items under the model root and looks their objects up in the geometry
 * project. Damaged input or a rule of another type marks the file as unread, and writeToFile then
 * leaves it alone. Element names and their order must agree between the write and read functions.
 */
#include "attributecheckfile.h"

#include "attributecheckmodel.h"
#include "checkstate.h"

#include <model/idmapping.h>
#include <model/project.h>
#include <model/propertytype.h>
#include <model/unreadfiles.h>

#include <basic/serializable.h>

#include <basic/filenumbers.h>

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainQABase {

namespace {

const QString runElement = QStringLiteral("checkrun");
const QString groupElement = QStringLiteral("c");
const QString resultsElement = QStringLiteral("results");
// Used in two ways: as an attribute it holds the comment of a run or group, as an element the
// comment of a result, since results share one text and have no element of their own.
const QString commentElement = QStringLiteral("cmt");

// Every item's identifier, and after a result's own the identifier of its object, depth first.
// The objects of results whose object is not loaded are numbered too: written as plain text,
// an identifier such as "1" would read back as the number of another item.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectReferencedIds(const model::IContainer& container, model::IdIndexMapper& mapper)
{
    for (int i = 0; i < container.childCount(); ++i) {
        model::IContainerObject* child = container.childAt(i);
        if (auto* item = dynamic_cast<AttributeCheckBaseElement*>(child))
            mapper.getIndex(item->getID());
        if (auto* result = dynamic_cast<CheckResultAttributes*>(child)) {
            if (!result->getReferencedId().isEmpty())
                mapper.getIndex(result->getReferencedId());
        }
        if (auto* group = dynamic_cast<model::IContainer*>(child))
            collectReferencedIds(*group, mapper);
    }
}

// An empty list writes no element at all, and the reader then leaves its list empty. The element
// names passed in are the ones readRule looks for.
void writeRuleSets(
    QXmlStreamWriter& writer, const QString& element, const QList<FilterRuleSet>& sets)
{
    if (sets.isEmpty())
        return;
    writer.writeStartElement(element);
    for (const FilterRuleSet& set : sets) {
        writer.writeStartElement(QStringLiteral("frset"));
        writer.writeAttribute(QStringLiteral("name"), set.name);
        for (const FilterRule& rule : set.rules) {
            writer.writeEmptyElement(QStringLiteral("filter"));
            writer.writeAttribute(QStringLiteral("name"), rule.getKey().getName());
            writer.writeAttribute(
                QStringLiteral("dtype"), model::dataTypeToString(rule.getKey().getDataType()));
            writer.writeAttribute(QStringLiteral("pattern"), rule.getPattern());
            writer.writeAttribute(QStringLiteral("default"), QString::number(rule.defaultState));
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void writeRule(QXmlStreamWriter& writer, const CheckRunAttributes& run)
{
    writer.writeStartElement(QStringLiteral("rule"));
    writer.writeAttribute(QStringLiteral("type"), CheckRunAttributes::getRuleType());
    writer.writeStartElement(QStringLiteral("filterdefinitions"));
    writeRuleSets(writer, QStringLiteral("preconditions"), run.preconditions);
    writeRuleSets(writer, QStringLiteral("attributerules"), run.attributeRules);
    writer.writeEndElement();
    writer.writeEndElement();
}

// The groups first, then the results with their comments.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeResultTree(QXmlStreamWriter& writer, const AttributeCheckContainer& container,
    const model::IdIndexMapper& mapper)
{
    // Groups are written as the loop meets them while results are only gathered, so mixed children
    // change their order: result A, group G, result B comes out as G, then A and B. Children of
    // other types are left out.
    QStringList results;
    // By the reference's number, then identifier texts; the last comment of a reference wins.
    QMap<QPair<int, QString>, QString> comments;
    for (int i = 0; i < container.childCount(); ++i) {
        model::IContainerObject* child = container.childAt(i);
        if (auto* group = dynamic_cast<AttributeCheckContainer*>(child)) {
            writer.writeStartElement(groupElement);
            writer.writeAttribute(QStringLiteral("name"), group->getName());
            if (!group->getComment().isEmpty())
                writer.writeAttribute(commentElement, group->getComment());
            writeResultTree(writer, *group, mapper);
            writer.writeEndElement();
        } else if (auto* result = dynamic_cast<CheckResultAttributes*>(child)) {
            // Only a value above 0 counts as a number; otherwise the identifier itself is written.
            // An object numbered 3 with check state 1 gives "3;1", and the joined text of two
            // results reads like "3;1 7;0".
            const int index = mapper.indexOf(result->getReferencedId());
            const QString reference
                = index > 0 ? QString::number(index) : result->getReferencedId();
            results.append(reference + QLatin1Char(';') + QString::number(result->getCheckState()));
            // Keying by the number keeps 2 before 10, which text order would swap; INT_MAX puts
            // references without a number after the numbered ones, sorted by their text.
            if (!result->getComment().isEmpty())
                comments.insert({index > 0 ? index : INT_MAX, reference}, result->getComment());
        }
    }
    if (!results.isEmpty())
        writer.writeTextElement(resultsElement, results.join(QLatin1Char(' ')));
    for (auto it = comments.cbegin(); it != comments.cend(); ++it) {
        writer.writeStartElement(commentElement);
        writer.writeAttribute(QStringLiteral("k"), it.key().second);
        writer.writeCharacters(it.value());
        writer.writeEndElement();
    }
}

// --- Reading ---

bool isEnd(const QXmlStreamReader& reader, const QString& name)
{
    return reader.isEndElement() && reader.name() == name;
}

// Starts with the reader on the start tag and leaves it on the matching end tag, so the caller's
// next readNext goes on behind it. Broken XML ends the loop too, since atEnd is also true after a
// parse error.
void readRuleSets(QXmlStreamReader& reader, const QString& element, QList<FilterRuleSet>& sets)
{
    FilterRuleSet* set = nullptr;
    while (!reader.atEnd() && !isEnd(reader, element)) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("frset")) {
            sets.append(
                FilterRuleSet {reader.attributes().value(QLatin1String("name")).toString(), {}});
            // Taken again after each append, which may move the stored sets, and cleared at the
            // end tag so that a filter outside a set is ignored.
            set = &sets.last();
        } else if (set && reader.isStartElement() && reader.name() == QLatin1String("filter")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            FilterRule rule;
            rule.setKey(model::PropertyTypeKey(attributes.value(QLatin1String("name")).toString(),
                model::stringToDataType(attributes.value(QLatin1String("dtype")).toString())));
            rule.setPattern(attributes.value(QLatin1String("pattern")).toString());
            rule.defaultState = domainQA::checkStateFromInt(
                basic::plainInteger(attributes.value(QLatin1String("default"))));
            set->rules.append(rule);
        } else if (reader.isEndElement() && reader.name() == QLatin1String("frset")) {
            set = nullptr;
        }
    }
}

void readRule(QXmlStreamReader& reader, CheckRunAttributes& run)
{
    while (!reader.atEnd() && !isEnd(reader, QStringLiteral("rule"))) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("preconditions"))
            readRuleSets(reader, QStringLiteral("preconditions"), run.preconditions);
        else if (reader.name() == QLatin1String("attributerules"))
            readRuleSets(reader, QStringLiteral("attributerules"), run.attributeRules);
    }
}

// Turns the elements of one file into model items. It holds references to the model and to the
// identifier table, so both must outlive it, and the table may be filled after construction. One
// skipped rule makes the completeness flag false for good.
class RunReader
{
public:
    RunReader(AttributeCheckModel& model, const model::IdMapping& mapping)
        : m_model(model)
        , m_mapping(mapping)
    {
    }

    void readCheckRun(QXmlStreamReader& reader);
    // Whether every run was read whole.
    bool isComplete() const { return m_complete; }

private:
    // The groups, results and comments of the container up to the end tag of its element. A
    // rule of another type (or of none) is left out, and the file counts as not read whole.
    void readContents(
        QXmlStreamReader& reader, AttributeCheckContainer& container, const QString& element);
    void readResults(const QString& text, AttributeCheckContainer& container,
        QHash<QString, CheckResultAttributes*>& byReference);

    AttributeCheckModel& m_model;
    const model::IdMapping& m_mapping;
    bool m_complete = true;
};

void RunReader::readCheckRun(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    auto* run = new CheckRunAttributes(m_model.getRoot());
    run->setName(attributes.value(QLatin1String("name")).toString());
    run->date
        = QDateTime::fromString(attributes.value(QLatin1String("date")).toString(), Qt::ISODate);
    run->active = attributes.value(QLatin1String("active")) == QLatin1String("1");
    run->setComment(attributes.value(commentElement).toString());
    readContents(reader, *run, runElement);
}

void RunReader::readContents(
    QXmlStreamReader& reader, AttributeCheckContainer& container, const QString& element)
{
    const basic::XmlNestingLevel level(reader);
    if (!level.withinLimit())
        return;
    // One table for each container: the same object may have results in several groups, and a
    // comment must reach the one in its own group. A comment is found only if its results element
    // came earlier, the order writeResultTree keeps.
    QHash<QString, CheckResultAttributes*> byReference;
    auto* run = dynamic_cast<CheckRunAttributes*>(&container);
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, element))
            return;
        if (!reader.isStartElement())
            continue;
        if (run && reader.name() == QLatin1String("rule")) {
            if (reader.attributes().value(QLatin1String("type"))
                != CheckRunAttributes::getRuleType()) {
                // The run's groups and results still count; the file keeps the rule.
                reader.skipCurrentElement();
                // Reaches readFromFile through isComplete, which marks the file as unread so that
                // the next save does not drop the rule. The skip before it keeps children of the
                // other rule from being taken for groups or results of the run.
                m_complete = false;
                continue;
            }
            readRule(reader, *run);
        } else if (reader.name() == groupElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            auto* group = new AttributeCheckContainer(&container);
            group->setName(attributes.value(QLatin1String("name")).toString());
            group->setComment(attributes.value(commentElement).toString());
            readContents(reader, *group, groupElement);
        } else if (reader.name() == resultsElement) {
            readResults(reader.readElementText(), container, byReference);
        } else if (reader.name() == commentElement) {
            // The key has to be taken first, since readElementText moves the reader to the end
            // tag, which has no attributes. A key that matches no result drops its comment.
            const QString key = reader.attributes().value(QLatin1String("k")).toString();
            const QString text = reader.readElementText();
            if (CheckResultAttributes* result = byReference.value(key))
                result->setComment(text);
        }
    }
}

// With "3;1 7" the first part gives reference 3 and passes 1 to checkStateFromInt, while the
// second has no semicolon and gets state 0. Of two equal references both become results, but the
// table keeps the later one, which then receives the comment.
void RunReader::readResults(const QString& text, AttributeCheckContainer& container,
    QHash<QString, CheckResultAttributes*>& byReference)
{
    model::IProject* project = m_model.getGeometryProject();
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList fields = part.split(QLatin1Char(';'));
        const QString& reference = fields.first();
        const int state = fields.size() > 1
            ? domainQA::checkStateFromInt(basic::plainInteger(fields.at(1)))
            : 0;
        const QString id = model::mapId(m_mapping, reference);
        auto* result = new CheckResultAttributes(&container);
        result->setCheckState(state);
        model::Element* object = project ? project->findObject(id, nullptr) : nullptr;
        if (object) {
            result->setReferencedObject(object);
            result->setName(object->getName());
            m_model.registerResult(result);
        } else {
            // Without a geometry project or without the object, the result stays as a placeholder.
            // It keeps the mapped identifier, not the number from the file, because numbers are
            // given out anew at each save.
            result->setReferencedId(id);
            result->setName(QStringLiteral("?"));
        }
        // Keyed by the text as read, not by the mapped identifier, because the k attribute of a
        // comment carries the same text.
        byReference.insert(reference, result);
    }
}

} // namespace

void writeAttributeCheckFile(QXmlStreamWriter& writer, const AttributeCheckModel& model)
{
    model::IdIndexMapper mapper;
    // Numbers are handed out here for the whole tree, since writeResultTree takes the mapper as
    // const and can only look them up. The table then precedes the runs, because the reader
    // resolves references as it meets them.
    collectReferencedIds(*model.getRoot(), mapper);
    mapper.writeIdMapping(writer);
    writer.writeStartElement(QStringLiteral("checkruns"));
    for (const CheckRunAttributes* run : model.getCheckRuns()) {
        writer.writeStartElement(runElement);
        writer.writeAttribute(QStringLiteral("name"), run->getName());
        writer.writeAttribute(QStringLiteral("date"), run->date.toString(Qt::ISODate));
        writer.writeAttribute(
            QStringLiteral("active"), run->active ? QStringLiteral("1") : QStringLiteral("0"));
        if (!run->getComment().isEmpty())
            writer.writeAttribute(commentElement, run->getComment());
        writeRule(writer, *run);
        writeResultTree(writer, *run, mapper);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Reacts to elements by name at any depth outside the runs, so the root and checkruns elements
// need no handling. A false result means that a rule was left out; the runs are in the model all
// the same.
bool readAttributeCheckFile(QXmlStreamReader& reader, AttributeCheckModel& model)
{
    model::IdMapping mapping;
    RunReader runs(model, mapping);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == model::idMappingElementName()) {
            int status = 0;
            model::readIdMapping(reader, mapping, status);
        } else if (reader.name() == runElement) {
            runs.readCheckRun(reader);
        }
    }
    model.resetModel();
    return runs.isComplete();
}

// False means that nothing was loaded: the file is missing or cannot be opened, read or parsed.
// The model then keeps its former content, as clear comes after these checks. A file with a
// skipped rule gives true but is still marked as unread.
bool AttributeCheckModel::readFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return false;
    // A damaged file would leave half of its runs behind; one that cannot be opened is no
    // empty file. Either stays as it is at the next save.
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray data = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError || !basic::isWellFormedXml(data)) {
        model::markUnreadFile(fileName);
        return false;
    }
    clear();
    QXmlStreamReader reader(data);
    // What could not be read stays in the file, which the next save then leaves as it is.
    if (!readAttributeCheckFile(reader, *this))
        model::markUnreadFile(fileName);
    // The file stores check states only with results, so the runs are updated once everything has
    // been read.
    for (CheckRunAttributes* run : getCheckRuns())
        run->updateCheckState(true);
    return true;
}

bool AttributeCheckModel::writeToFile(const QString& fileName) const
{
    // Reports success although nothing is written: the file on disk may hold more than the model
    // could take in, and writing would lose it.
    if (model::isUnreadFile(fileName))
        return true;
    return basic::writeXmlDocumentFile(fileName, QStringLiteral("objectcheck"),
        [this](QXmlStreamWriter& writer) { writeAttributeCheckFile(writer, *this); });
}

} // namespace domainQABase
