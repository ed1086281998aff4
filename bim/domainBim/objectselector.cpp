#include "objectselector.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/globalproject.h>
#include <model/filterevaluation.h>
#include <model/formula.h>
#include <model/property.h>

#include <basic/filenumbers.h>

#include <QXmlStreamReader>

namespace domainBim {

namespace {

const QString ruleGroupElement = QStringLiteral("rulegroup");
const QString ruleElement = QStringLiteral("rule");
const QString placeholderOpen = QStringLiteral("[[");
const QString placeholderClose = QStringLiteral("]]");
// Numbers closer than this equal the number of a condition.
const double numberTolerance = 1e-6;

// Reads on up to the end element of the name, or the end of the document.
void skipTo(QXmlStreamReader& reader, const QString& endName)
{
    while (!(reader.isEndElement() && reader.name() == endName)) {
        reader.readNext();
        if (reader.atEnd())
            return;
    }
}

// The conditions are of the filter's kind: texts and identifiers test the value's text,
// numbers and dates the value itself.
bool conditionsAccept(int kind, const QVariant& value, const QList<model::FilterItem*>& items)
{
    switch (kind) {
    case model::Filter::FilterKindText:
        return model::anyTextConditionMatches(value.toString(), items);
    case model::Filter::FilterKindIdentifier:
        return model::anyIdConditionMatches(value.toString(), items);
    case model::Filter::FilterKindNumber: {
        bool ok = false;
        const double number = basic::plainNumber(value, &ok);
        return model::anyNumberConditionMatches(ok ? &number : nullptr, items, numberTolerance);
    }
    case model::Filter::FilterKindDate: {
        const QDateTime time = value.toDateTime();
        return model::anyDateConditionMatches(time.isValid() ? &time : nullptr, items);
    }
    default:
        return false;
    }
}

} // namespace

bool SelectionRule::read(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString name = attributes.value(QLatin1String("pname")).toString();
    const QString dataType = attributes.value(QLatin1String("pdatatype")).toString();
    const QString pattern = attributes.value(QLatin1String("pattern")).toString();
    if (name.isEmpty() || dataType.isEmpty() || pattern.isEmpty())
        return false;
    m_filter
        = model::Filter(pattern, model::PropertyTypeKey(name, model::stringToDataType(dataType)));
    m_dataTypeName = dataType;
    skipTo(reader, ruleElement);
    return true;
}

ObjectSelector::ObjectSelector(domainGeometry3D::Project* project)
    : m_project(project)
{
}

ObjectSelector::~ObjectSelector() = default;

bool ObjectSelector::readRules(QXmlStreamReader& reader)
{
    readAttributes(reader);
    const QString elementName = getElementName();
    bool allKept = true;
    while (!(reader.isEndElement() && reader.qualifiedName() == elementName)) {
        reader.readNext();
        if (reader.atEnd())
            break;
        if (reader.isStartElement() && reader.name() == ruleGroupElement) {
            SelectionRuleGroup group;
            if (readRuleGroup(reader, group))
                m_ruleGroups.append(group);
            else
                allKept = false;
        }
    }
    return allKept;
}

bool ObjectSelector::readRuleGroup(QXmlStreamReader& reader, SelectionRuleGroup& group) const
{
    group.name = reader.attributes().value(QLatin1String("name")).toString();
    bool allValid = true;
    while (!(reader.isEndElement() && reader.name() == ruleGroupElement)) {
        reader.readNext();
        if (reader.atEnd())
            break;
        if (reader.isStartElement() && reader.name() == ruleElement) {
            SelectionRule rule;
            if (rule.read(reader))
                group.rules.append(rule);
            else
                allValid = false;
        }
    }
    return allValid;
}

QList<model::IObject*> ObjectSelector::collectMatchingObjects() const
{
    QList<model::IObject*> matching;
    QSet<model::IObject*> taken;
    for (model::IObject* object : m_objects) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
        if (!element || taken.contains(object))
            continue;
        for (const SelectionRuleGroup& group : m_ruleGroups) {
            if (matchesGroup(element, group)) {
                matching.append(object);
                taken.insert(object);
                break;
            }
        }
    }
    return matching;
}

bool ObjectSelector::matchesGroup(model::Element* element, const SelectionRuleGroup& group) const
{
    if (group.rules.isEmpty())
        return false;
    for (const SelectionRule& rule : group.rules) {
        if (!evaluateRule(element, rule))
            return false;
    }
    return true;
}

bool ObjectSelector::evaluateRule(model::Element* element, SelectionRule rule) const
{
    model::Filter filter = rule.getFilter();
    const model::PropertyTypeKey& key = filter.getKey();
    // A datatype the system does not know names no property the rule could test.
    if (!m_project || key.getDataType() == model::DataTypeUnknown)
        return false;
    model::IProperty* property
        = m_project->getProperty(element, key.getName(), key.getDataType(), true, nullptr);
    if (!property || !expandPlaceholders(element, filter))
        return false;
    QList<model::FilterItem*> items;
    int kind = model::Filter::FilterKindNone;
    filter.createFilterItems(items, kind);
    const bool accepted = conditionsAccept(kind, property->getValue(), items);
    qDeleteAll(items);
    return accepted;
}

bool ObjectSelector::expandPlaceholders(model::Element* element, model::Filter& filter) const
{
    const int dataType = filter.getKey().getDataType();
    const bool numeric = dataType == model::DataTypeDouble || dataType == model::DataTypeFloat;
    QString pattern = filter.getPattern();
    const QStringList names
        = model::extractPlaceholders(filter.getPattern(), placeholderOpen, placeholderClose);
    for (const QString& name : names) {
        model::IProperty* property = m_project->getProperty(element, name, dataType, true, nullptr);
        if (!property)
            return false;
        // The value stands for itself: a "*" or a blank in it is no part of the pattern.
        pattern.replace(placeholderOpen + name + placeholderClose,
            numeric ? QString() : model::Filter::literal(property->getValue().toString()));
    }
    filter.setPattern(pattern);
    return true;
}

int ObjectSelector::deleteElements(const QList<model::Element*>& elements) const
{
    // What hangs below an element (openings, parts) goes with it: left behind, it would keep
    // pointing at its deleted parent.
    QList<model::Element*> doomed;
    QSet<model::Element*> listed;
    const auto add = [&](model::Element* element) {
        if (!listed.contains(element)) {
            listed.insert(element);
            doomed.append(element);
        }
    };
    for (model::Element* element : elements) {
        add(element);
        if (const auto* container = dynamic_cast<const model::IContainer*>(element)) {
            QList<domainGeometry3D::GeometryBoundedElement*> below;
            domainGeometry3D::collectBoundedElements(container, below);
            for (domainGeometry3D::GeometryBoundedElement* part : qAsConst(below))
                add(part);
        }
    }
    QSet<model::Element*> removed;
    QHash<QString, QSet<model::IProperty*>> taken;
    // A model lent to the project for post-processing belongs to no domain yet: its own store
    // lets the elements go first.
    model::IProject* modelProject = m_model ? m_model->getProject() : nullptr;
    if (m_model && !(modelProject && modelProject->getModels().contains(m_model)))
        m_model->deleteObjects(doomed, removed, taken);
    // The global project removes them from every domain, so that no other domain keeps a link
    // to a deleted element, and deletes those its domains held.
    model::IGlobalProject* global = modelProject ? modelProject->getGlobalProject()
        : m_project                              ? m_project->getGlobalProject()
                                                 : nullptr;
    QList<model::Element*> left = doomed;
    if (global)
        global->deleteElements(left, false);
    else if (m_model)
        m_model->deleteObjects(left, removed, taken);
    else if (m_project)
        m_project->deleteObjects(left, removed, taken);
    int deleted = doomed.size() - left.size();
    for (model::Element* element : qAsConst(left)) {
        // An element that the global project left and no store here let go is held elsewhere.
        if (global && !removed.contains(element))
            continue;
        if (model::IContainer* parent = element->getParent())
            parent->removeChild(element);
        delete element;
        ++deleted;
    }
    for (const QSet<model::IProperty*>& values : qAsConst(taken))
        qDeleteAll(values);
    return deleted;
}

} // namespace domainBim
