/*
 * Implements the steps of a smart set's evaluation and their XML form. A rule collects candidate
 * elements from its source, or from the project when there is none, narrows or groups them, and
 * copies the matching structure into the target through copyCandidates before pruning empty
 * sub-sets. The rules keep no state between evaluations beyond their own settings. The writeXml
 * methods and readSmartSetRule share element and attribute names, so a change to one side needs
 * the same change on the other. The list functions at the end wrap the rules of several smart
 * sets, together with their grouping options, into one element.
 */
#include "smartsetrules.h"

#include "geometriccontainer.h"
#include "geometryproject.h"
#include "groupbypropertylistconfig.h"
#include "selectionsettree.h"
#include "smartsetcontainer.h"

#include <basic/filenumbers.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <model/filterevaluation.h>
#include <model/globalproject.h>
#include <model/idmapping.h>

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace domainGeometry3D {

namespace {

constexpr double filterTolerance = 0.0001;

// The candidates in the order of the project structure; those outside it follow by
// identifier. Grouping then makes its sets in an order that does not change from run to run.
QList<model::Element*> inTreeOrder(Project& project, const QSet<model::Element*>& candidates)
{
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(project.getProjectStructureRoot(), nodes, 0);
    QList<model::Element*> ordered;
    QSet<model::Element*> left = candidates;
    for (model::IContainerObject* node : qAsConst(nodes)) {
        auto* element = dynamic_cast<model::Element*>(node->getObject());
        // remove() succeeds the first time an element is met, so one that several nodes refer to
        // is listed once, at its first place in the tree. What stays in left was not found in the
        // tree.
        if (element && left.remove(element))
            ordered.append(element);
    }
    // A QSet hands out its values in no defined order, hence the sort.
    QList<model::Element*> rest = left.values();
    std::sort(rest.begin(), rest.end(),
        [](const model::Element* x, const model::Element* y) { return x->getID() < y->getID(); });
    return ordered + rest;
}

// An empty allowed set would allow every object: without candidates nothing is copied.
void copyCandidates(SelectionSetTree& sets, model::IContainer* source,
    SelectionSetsContainer* target, const QSet<model::Element*>& candidates)
{
    if (!candidates.isEmpty())
        sets.copyStructureFiltered(source, target, true, candidates);
}

// The options whose attributes are present: a count that is no number gives 0, an interval
// that is no finite number is not taken.
void readGroupConfig(const QXmlStreamAttributes& attributes, GroupByPropertyListConfig& config)
{
    if (attributes.hasAttribute(QLatin1String("maxItems")))
        config.maxItems = basic::plainInteger(attributes.value(QLatin1String("maxItems")));
    bool ok = false;
    // An absent attribute leaves the flag as it is, so a file that carries just some of the
    // options keeps the set's present values for the others.
    const auto readFlag = [&attributes](const char* name, bool& flag) {
        if (attributes.hasAttribute(QLatin1String(name)))
            flag = basic::toBool(attributes.value(QLatin1String(name)).toString());
    };
    readFlag("cutParts", config.considerParts);
    readFlag("compositeParts", config.considerCompositeParts);
    readFlag("openings", config.considerOpenings);
    const double interval = basic::plainNumber(attributes.value(QLatin1String("interval")), &ok);
    if (ok && std::isfinite(interval))
        config.intervalSize = interval;
}

// The attribute names are parameters because the two users differ: a "prop" element has "name" and
// "type", a "filter" element has "pName" and "pType".
model::PropertyTypeKey readKey(
    const QXmlStreamAttributes& attributes, const char* nameAttribute, const char* typeAttribute)
{
    return model::PropertyTypeKey(attributes.value(QLatin1String(nameAttribute)).toString(),
        model::stringToDataType(attributes.value(QLatin1String(typeAttribute)).toString()));
}

} // namespace

std::unique_ptr<RuleBase> readSmartSetRule(QXmlStreamReader& reader)
{
    // This is a view that owns no text. The branches below compare it before they move the reader,
    // and none looks at it again afterwards.
    const QStringRef type = reader.attributes().value(QLatin1String("type"));
    if (type == QLatin1String("container")) {
        auto rule = std::make_unique<RuleContainer>();
        rule->setLinkedContainerId(reader.attributes().value(QLatin1String("cID")).toString());
        reader.skipCurrentElement();
        return rule;
    }
    if (type == QLatin1String("proplist")) {
        QList<model::PropertyTypeKey> keys;
        while (reader.readNextStartElement()) {
            // The attributes belong to the start tag the reader stands on, so the key is read
            // before the element is skipped.
            if (reader.name() == QLatin1String("prop"))
                keys.append(readKey(reader.attributes(), "name", "type"));
            // Moves to the end tag of the child. Without it the next readNextStartElement would
            // meet that end tag, return false and end the loop after the first child. With it the
            // loop ends at the end tag of the "ruleItem".
            reader.skipCurrentElement();
        }
        auto rule = std::make_unique<RulePropertyList>();
        rule->setProperties(keys);
        return rule;
    }
    if (type == QLatin1String("filter")) {
        QList<model::Filter> filters;
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("filter")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                filters.append(model::Filter(attributes.value(QLatin1String("pattern")).toString(),
                    readKey(attributes, "pName", "pType")));
            }
            // Skips children of other names as well, so the loop goes on with the next sibling.
            reader.skipCurrentElement();
        }
        auto rule = std::make_unique<RuleFilter>();
        rule->setFilterItems(filters);
        return rule;
    }
    // The unknown element is still consumed whole, so the caller's loop continues behind it;
    // SmartSetContainer::appendRule ignores the null.
    reader.skipCurrentElement();
    return nullptr;
}

namespace {

// The descriptions put a semicolon after each entry, so "Property List: A;B;" becomes "Property
// List: A;B". A rule without entries has no semicolon at the end and its text stays as it is.
QString withoutLastSemicolon(QString text)
{
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

} // namespace

RuleBase::~RuleBase() = default;

// --- Container rule ----------------------------------------------------------------------------

QString RuleContainer::getDescription() const
{
    return QCoreApplication::translate("RuleContainer", "Linked Container: %1")
        .arg(m_linkedContainerId);
}

// The linked container is looked up and checked first, with or without a source. Only then are
// candidates collected, so an early return leaves the target as it was.
void RuleContainer::evaluate(SelectionSetTree& sets, SelectionSetsContainer* source,
    SelectionSetsContainer* target, const GroupByPropertyListConfig& config)
{
    Project& project = sets.getProject();
    // The project-structure root is registered in no repository.
    GeometricContainer* root = project.getProjectStructureRoot();
    auto* linked = root->getID() == m_linkedContainerId
        ? root
        : dynamic_cast<GeometricContainer*>(project.findObject(m_linkedContainerId, nullptr));
    // A set that holds the target, or lies inside it, cannot be mirrored into it.
    if (!linked || linked == target || target->isDescendantOf(linked)
        || linked->isDescendantOf(target))
        return;
    QSet<model::Element*> candidates;
    sets.collectCandidates(source, config, candidates);
    if (source) {
        copyCandidates(sets, source, target, candidates);
    } else {
        // SmartSetContainer::evaluate uses the name the set ends up with as the first part of the
        // path under which it looks for earlier names.
        target->setName(linked == root ? QStringLiteral("Project") : linked->getName());
        copyCandidates(sets, linked, target, candidates);
    }
    sets.pruneEmptySets(target);
}

void RuleContainer::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("ruleItem"));
    // readSmartSetRule chooses the rule class by this text and reads the identifier back from
    // "cID".
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("container"));
    writer.writeAttribute(QStringLiteral("cID"), m_linkedContainerId);
    writer.writeEndElement();
}

// --- Filter rule -------------------------------------------------------------------------------

QString RuleFilter::getDescription() const
{
    QString text = QCoreApplication::translate("RuleFilter", "Filter Rule: ");
    for (const model::Filter& filter : m_filters) {
        text += QStringLiteral("[%1 '%2'];").arg(filter.getKey().getName(), filter.getPattern());
    }
    return withoutLastSemicolon(text);
}

// Narrows the candidates filter by filter and then copies the source or project structure,
// restricted to the elements that are left.
void RuleFilter::evaluate(SelectionSetTree& sets, SelectionSetsContainer* source,
    SelectionSetsContainer* target, const GroupByPropertyListConfig& config)
{
    Project& project = sets.getProject();
    QSet<model::Element*> candidates;
    sets.collectCandidates(source, config, candidates);
    // filterObjects works on sets of container objects, so the elements are widened to that type
    // here and cast back after the last filter.
    QSet<model::IContainerObject*> nodes;
    for (model::Element* element : qAsConst(candidates))
        nodes.insert(element);
    // A filter sees just what the previous one let through, so the records combine as a logical
    // AND: of ten candidates the first may leave six and the second two of those six. An empty
    // list leaves the candidates as they were.
    for (const model::Filter& filter : m_filters)
        nodes = model::filterObjects(nodes, filter, &project, filterTolerance);
    QSet<model::Element*> remaining;
    for (model::IContainerObject* node : qAsConst(nodes))
        remaining.insert(dynamic_cast<model::Element*>(node));
    // When no element is left, copyCandidates copies nothing and the target gains no members.
    if (source)
        copyCandidates(sets, source, target, remaining);
    else
        copyCandidates(sets, project.getProjectStructureRoot(), target, remaining);
    sets.pruneEmptySets(target);
}

void RuleFilter::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("ruleItem"));
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("filter"));
    // The filters are written in list order, and readSmartSetRule appends them in file order, so
    // the sequence survives saving and loading.
    for (const model::Filter& filter : m_filters) {
        writer.writeStartElement(QStringLiteral("filter"));
        writer.writeAttribute(
            QStringLiteral("pName"), basic::xmlSafeText(filter.getKey().getName()));
        writer.writeAttribute(
            QStringLiteral("pType"), model::dataTypeToString(filter.getKey().getDataType()));
        writer.writeAttribute(QStringLiteral("pattern"), basic::xmlSafeText(filter.getPattern()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// --- Property-list rule ------------------------------------------------------------------------

QString RulePropertyList::getDescription() const
{
    QString text = QCoreApplication::translate("RulePropertyList", "Property List: ");
    for (const model::PropertyTypeKey& key : m_keys)
        text += key.getName() + QLatin1Char(';');
    return withoutLastSemicolon(text);
}

// Builds the grouping as a separate set first, copies its structure and name into the target and
// deletes it at the end.
void RulePropertyList::evaluate(SelectionSetTree& sets, SelectionSetsContainer* source,
    SelectionSetsContainer* target, const GroupByPropertyListConfig& config)
{
    Project& project = sets.getProject();
    QSet<model::Element*> candidates;
    sets.collectCandidates(source, config, candidates);
    QHash<QString, model::PropertyTypeKey> known;
    project.getPropertyTypes(project.getSupportedDomainMask(), known);
    QList<model::PropertyTypeKey> keys;
    // Properties the project does not know are left out and the order of the others is kept: with
    // A, B, C in the list and B unknown, the grouping runs by A and then by C.
    for (const model::PropertyTypeKey& key : m_keys) {
        if (known.contains(key.toString()))
            keys.append(key);
    }
    model::IGlobalProject* global = project.getGlobalProject();
    // The candidates go in as an ordered list because the order of the sets made here follows it.
    // Without a global project there is no progress object to hand over.
    SelectionSetsContainer* grouped = sets.createSelectionSetsFromProperties(
        inTreeOrder(project, candidates), keys, config.maxItems, config.intervalSize, QString(), {},
        global ? global->progress() : nullptr, nullptr);
    // Without a grouping the target keeps its content and name, and there is nothing to delete.
    if (!grouped)
        return;
    copyCandidates(sets, grouped, target, candidates);
    // The generated name is stored a second time as the source name. The next
    // SmartSetContainer::evaluate takes that as the key for the name shown by then, which is how a
    // renamed set is recognised.
    target->setName(grouped->getName());
    // Comes before setSourceName so that the property type exists by the time a value of it is
    // stored.
    sets.registerSourceNameType();
    // A temporary result has no identifier to carry the name.
    if (!target->getID().isEmpty())
        sets.setSourceName(target, target->getName());
    sets.pruneEmptySets(target);
    // The grouping has served its purpose once its structure and name are in the target, so it is
    // deleted last.
    QSet<model::IContainerObject*> temporary {grouped};
    sets.deleteNodes(temporary);
}

void RulePropertyList::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("ruleItem"));
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("proplist"));
    for (const model::PropertyTypeKey& key : m_keys) {
        writer.writeStartElement(QStringLiteral("prop"));
        writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(key.getName()));
        writer.writeAttribute(QStringLiteral("type"), model::dataTypeToString(key.getDataType()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// --- Rule list ---------------------------------------------------------------------------------

void writeSmartSetRuleList(QXmlStreamWriter& writer, const model::IdIndexMapper& mapper,
    const QSet<SmartSetContainer*>& smartSets)
{
    // The set has no defined order; sorting makes the written file independent of it.
    QList<SmartSetContainer*> ordered = smartSets.values();
    std::sort(ordered.begin(), ordered.end(),
        [&mapper](const SmartSetContainer* x, const SmartSetContainer* y) {
            const int a = mapper.indexOf(x->getID());
            const int b = mapper.indexOf(y->getID());
            // Equal numbers are decided by the identifier, so the order stays total even if two
            // identifiers map to the same number.
            return a != b ? a < b : x->getID() < y->getID();
        });
    writer.writeStartElement(QStringLiteral("smRuleList"));
    for (const SmartSetContainer* set : qAsConst(ordered)) {
        writer.writeStartElement(QStringLiteral("smartSet"));
        writer.writeAttribute(QStringLiteral("ID"), mapper.indexText(set->getID()));
        const GroupByPropertyListConfig& config = set->getConfig();
        // Written for each smart set, also for one without rules, so its options are kept.
        writer.writeStartElement(QStringLiteral("groupConfig"));
        writer.writeAttribute(QStringLiteral("maxItems"), QString::number(config.maxItems));
        writer.writeAttribute(
            QStringLiteral("cutParts"), basic::boolToString(config.considerParts));
        writer.writeAttribute(
            QStringLiteral("compositeParts"), basic::boolToString(config.considerCompositeParts));
        writer.writeAttribute(
            QStringLiteral("openings"), basic::boolToString(config.considerOpenings));
        // Fixed notation with six decimals and a decimal point whatever the user's locale: 0.5
        // becomes "0.500000".
        writer.writeAttribute(
            QStringLiteral("interval"), QString::number(config.intervalSize, 'f', 6));
        writer.writeEndElement();
        for (const std::unique_ptr<RuleBase>& rule : set->getRules())
            rule->writeXml(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readSmartSetRuleList(QXmlStreamReader& reader, const model::IdMapping& mapping,
    const QHash<QString, SmartSetContainer*>& smartSets)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("smartSet")) {
            reader.skipCurrentElement();
            continue;
        }
        // Null when the mapped identifier names none of the given sets. The content of the element
        // must be read all the same, which is why the checks for null sit further inside.
        SmartSetContainer* set = smartSets.value(
            model::mapId(mapping, reader.attributes().value(QLatin1String("ID")).toString()));
        // Ends at the end tag of this "smartSet"; the outer loop then goes on with the next one.
        // The options and the rules may come in either order.
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("groupConfig")) {
                if (set)
                    readGroupConfig(reader.attributes(), set->config());
                // The options are attributes, so they have been read by now; this only moves the
                // reader behind the element.
                reader.skipCurrentElement();
            } else if (reader.name() == QLatin1String("ruleItem")) {
                // Parsed even without a set, because this call is what moves the reader past the
                // element. A rule that no set takes is freed at the end of the block.
                std::unique_ptr<RuleBase> rule = readSmartSetRule(reader);
                if (set)
                    set->appendRule(std::move(rule));
            } else {
                reader.skipCurrentElement();
            }
        }
    }
}

} // namespace domainGeometry3D
