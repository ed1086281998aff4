/*
 * Keeps a check run's rules, check items and results together and moves the rules to and from XML.
 * A run has two separate trees: results and folders as its own children, and check items below a
 * hidden root item with a tree model over it. One recursive walk gathers nodes from both. A check
 * item holds an identifier and, while bound, a pointer; when objects are deleted the run drops the
 * pointers but keeps the identifiers, so the items can be bound again later.
 */
#include "checkrun.h"

#include "objectcheckproject.h"
#include "objecthierarchy.h"

#include <model/listsections.h>
#include <model/xmlreading.h>

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainQA {

namespace {

// Walks the children in order and appends a match before descending into it; the start container
// itself is not appended. The depth passed in is that of the children looked at: starting with 2
// and a maximum of 2 yields the direct children only, since the next call comes with 3 and returns
// at once.
template <typename T>
void collectBelow(model::IContainer* container, QList<T*>& items, int depth, int maxDepth)
{
    if (!container || (maxDepth > 0 && depth > maxDepth))
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* item = dynamic_cast<T*>(child))
            items.append(item);
        // Tested apart from the match above, because a child may be a match, a container or both;
        // folders that do not match are still searched.
        if (auto* sub = dynamic_cast<model::IContainer*>(child))
            collectBelow(sub, items, depth + 1, maxDepth);
    }
}

const QString ruleElement = QStringLiteral("rule");
const QString attributeRuleListElement = QStringLiteral("attributeRuleList");
const QString ruleScriptElement = QStringLiteral("ruleScript");
const QString codeElement = QStringLiteral("code");
const QString patternListElement = QStringLiteral("patternList");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool readBool(const QXmlStreamReader& reader, const QString& name)
{
    // Surrounding spaces and case do not matter, so " TRUE " and "1" give true; other text, such
    // as "yes", gives false.
    const QString text = model::attributeText(reader, name).trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text == QLatin1String("1");
}

} // namespace

void writeAttributeRules(QXmlStreamWriter& writer, const QList<AttributeRule>& rules)
{
    writer.writeStartElement(attributeRuleListElement);
    for (const AttributeRule& rule : rules) {
        writer.writeStartElement(ruleScriptElement);
        writer.writeAttribute(QStringLiteral("name"), rule.name);
        writer.writeAttribute(QStringLiteral("active"), boolText(rule.active));
        writer.writeAttribute(QStringLiteral("resume"), boolText(rule.resume));
        writer.writeStartElement(codeElement);
        writer.writeCDATA(rule.code);
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readAttributeRules(QXmlStreamReader& reader, QList<AttributeRule>& rules)
{
    AttributeRule rule;
    // A rule is gathered first and appended only at its end tag, so a script cut off by the end of
    // input or a read error is left out.
    bool inRule = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (model::isEndOf(reader, attributeRuleListElement))
            return;
        if (model::isStartOf(reader, ruleScriptElement)) {
            // Starts from a fresh rule, or a script without a code element would take over the
            // code of the one before.
            rule = AttributeRule();
            rule.name = model::attributeText(reader, QStringLiteral("name"));
            rule.resume = readBool(reader, QStringLiteral("resume"));
            rule.active = readBool(reader, QStringLiteral("active"));
            inRule = true;
        } else if (inRule && model::isStartOf(reader, codeElement)) {
            // Steps to the token after the start tag; for an empty element that is the end tag,
            // which leaves the code empty.
            reader.readNext();
            rule.code = reader.isCharacters() ? reader.text().toString() : QString();
        } else if (inRule && model::isEndOf(reader, ruleScriptElement)) {
            rules.append(rule);
            inRule = false;
        }
    }
}

void collectCheckRuns(model::IContainer* container, QList<CheckRun*>& runs, int depth, int maxDepth)
{
    collectBelow(container, runs, depth, maxDepth);
}

void collectObjectCheckResults(
    model::IContainer* container, QList<ObjectCheckResult*>& results, int depth, int maxDepth)
{
    collectBelow(container, results, depth, maxDepth);
}

// --- Check items -----------------------------------------------------------------------------

AbstractCheckItem::AbstractCheckItem()
    : model::IContainerObject(nullptr, true)
{
}

void AbstractCheckItem::setReferencedObject(model::IObject* object)
{
    // A null object clears the identifier too, unlike releaseObject, which keeps it for a later
    // lookup.
    m_referencedId = object ? object->getID() : QString();
    m_referencedObject = object;
}

void AbstractCheckItem::setReferencedId(const QString& id)
{
    if (!m_referencedObject)
        m_referencedId = id;
}

bool AbstractCheckItem::releaseObject(const model::IObject* object)
{
    if (!m_referencedObject || m_referencedObject != object)
        return false;
    m_referencedObject = nullptr;
    return true;
}

ObjectCheckItem::ObjectCheckItem(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent)
{
}

ObjectCheckItem::ObjectCheckItem(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent, id, name)
{
}

// Asks the item a check names for its name, which is no check item: one level.
// NOLINTNEXTLINE(misc-no-recursion)
const QString& ObjectCheckItem::getName() const
{
    if (model::IObject* object = getReferencedObject())
        m_shownName = object->getName();
    else if (getReferencedId().isEmpty())
        m_shownName = QStringLiteral("<empty>");
    else
        m_shownName = QStringLiteral("<%1>").arg(getReferencedId());
    // The reference points to a member that the next call overwrites, so copy the text to keep it.
    return m_shownName;
}

bool ObjectCheckItem::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

// --- Check runs ------------------------------------------------------------------------------

CheckRun::CheckRun(
    ObjectCheckProject* project, model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent, id, name)
    , m_project(project)
    , m_rootCheckItem(new ObjectCheckItem(nullptr))
    , m_checkItemsModel(new ObjectHierarchyCheckItems(m_rootCheckItem, QStringLiteral("CHECKITEMS"),
          project, project ? project->getPropertyTypeModel() : nullptr))
{
    if (name.isEmpty())
        setName(QCoreApplication::translate("CheckRun", "newCheckRun"));
}

CheckRun::~CheckRun()
{
    // The items are deleted inside a model reset, so that views do not reach for nodes that are
    // gone. The model goes before the root item it was built on.
    m_checkItemsModel->startReset();
    m_rootCheckItem->deleteChildren();
    m_checkItemsModel->finishReset();
    delete m_checkItemsModel;
    delete m_rootCheckItem;
}

bool CheckRun::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

void CheckRun::collectResultsByElement(QMultiHash<model::IObject*, ObjectCheckResult*>& results)
{
    QList<ObjectCheckResult*> found;
    collectObjectCheckResults(this, found, 2, 0);
    for (ObjectCheckResult* result : qAsConst(found))
        results.insert(result->getCheckedElement(), result);
}

void CheckRun::writeRules(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(ruleElement);
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("Attributes"));
    writeAttributeRules(writer, m_attributeRules);
    writer.writeEndElement();
    writer.writeStartElement(ruleElement);
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("UniquePattern"));
    model::writePatternList(writer, m_patternList);
    writer.writeEndElement();
}

// Handles one rule element per call, so the pair from writeRules takes two calls. The list element
// found inside decides what is read, not the type attribute; a rule element without either list
// leaves both of the run's lists as they were.
void CheckRun::readRules(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (model::isEndOf(reader, ruleElement))
            return;
        if (model::isStartOf(reader, attributeRuleListElement)) {
            // Needed because readAttributeRules appends.
            m_attributeRules.clear();
            readAttributeRules(reader, m_attributeRules);
        } else if (model::isStartOf(reader, patternListElement)) {
            m_patternList.clearPatterns();
            model::readPatternList(reader, m_patternList);
        }
    }
}

QList<ObjectCheckItem*> CheckRun::getCheckItems() const
{
    QList<ObjectCheckItem*> items;
    collectBelow(m_rootCheckItem, items, 0, 0);
    return items;
}

void CheckRun::releaseDeletedObjects(
    const QList<model::Element*>& objects, QSet<model::Element*>& referenced)
{
    const QList<ObjectCheckItem*> items = getCheckItems();
    for (ObjectCheckItem* item : items) {
        // Example: two items bound to X and a deletion of X and Y put X into the set once and
        // leave Y out, unless a result refers to Y.
        for (model::Element* object : objects) {
            if (item->releaseObject(object))
                referenced.insert(object);
        }
    }
    QList<ObjectCheckResult*> results;
    collectObjectCheckResults(this, results, 2, 0);
    for (ObjectCheckResult* result : results) {
        for (model::Element* object : objects) {
            if (result->releaseCheckedElement(object))
                referenced.insert(object);
        }
    }
}

} // namespace domainQA
