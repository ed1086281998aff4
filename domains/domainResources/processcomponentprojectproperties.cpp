/*
 * Gives the project's elements their computed properties: relation texts, visualisation style,
 * task restriction and, for geometry objects, the number of linked components. Types are
 * registered and listed first, since getProperty looks up the type before it computes anything.
 * Reading asks the base class first and computes only when that finds no value of the object's
 * own; writing tests the names handled here first and leaves the rest to the base class. Style and
 * restriction share one search that walks up the parents. Lookup by ordinal number, formula
 * evaluation and the inheritance of order keys complete the code.
 */
#include "processcomponentproject.h"
#include "processcomponents.h"

#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <functional>

namespace domainProcessComponents {

namespace {

const QString CountLinked = QStringLiteral("zrCountLinkedProcessComponents");
// The four relation names are also taken apart: the ending "Location" selects the relation and the
// beginning "Successors" the direction. "PredecessorsLocation" thus leads to m_locationRelation
// and its predecessors. A renamed constant must keep this pattern.
const QString Successors = QStringLiteral("Successors");
const QString Predecessors = QStringLiteral("Predecessors");
const QString SuccessorsLocation = QStringLiteral("SuccessorsLocation");
const QString PredecessorsLocation = QStringLiteral("PredecessorsLocation");
const QString Visualisation = QStringLiteral("TaskVisualisation");
const QString VisualisationId = QStringLiteral("TaskVisualisationID");
const QString Restrictions = QStringLiteral("TaskRestrictions");
const QString RestrictionsId = QStringLiteral("TaskRestrictionsID");
// Tested with & against domain masks, so this is a bit value and not a running number.
constexpr int GeometryDomain = 1;

// Compares whole names, which is what allows the callers to go on with mere startsWith and
// endsWith tests.
bool isRelationName(const QString& name)
{
    return name == Successors || name == Predecessors || name == SuccessorsLocation
        || name == PredecessorsLocation;
}

// The schedule record that the element's identifier names, with `identifierOf` giving an
// element's own identifier; see getTaskVisualisation.
template <typename Record>
Record* recordOf(ProcessComponentBaseElement* element, bool inherit, bool* inherited,
    const std::function<QString(const ProcessComponentBaseElement*)>& identifierOf,
    const std::function<Record*(const QString&)>& find)
{
    if (inherited)
        *inherited = false;
    if (!element)
        return nullptr;
    QString id = identifierOf(element);
    // Only an empty own identifier starts the search upwards. An own identifier for which find
    // returns nothing is not replaced by an inherited one.
    if (inherit && id.isEmpty()) {
        for (model::IContainerObject* node = element->getParent(); node; node = node->getParent()) {
            // Parents of other types are passed over and the walk goes on above them;
            // getOrderKeys, in contrast, stops at such a parent.
            const auto* ancestor = dynamic_cast<const ProcessComponentBaseElement*>(node);
            if (ancestor && !identifierOf(ancestor).isEmpty()) {
                id = identifierOf(ancestor);
                if (inherited)
                    *inherited = true;
                break;
            }
        }
    }
    // The flag reports where the identifier came from, so it can be true although the result is
    // null because find knows no such record.
    return id.isEmpty() ? nullptr : find(id);
}

// The type of the name and datatype, registered as inheritable when it is new.
model::PropertyTypeKey scheduleTypeKey(const QString& name, int dataType)
{
    model::PropertyType::registerType(name, dataType, DomainBit, QString(), true, QString());
    return model::PropertyTypeKey(name, dataType);
}

} // namespace

void ProcessComponentProject::registerDefaultPropertyTypes()
{
    model::IProject::registerDefaultPropertyTypes();
    for (const QString& name : {Successors, Predecessors, SuccessorsLocation, PredecessorsLocation})
        model::PropertyType::registerType(
            name, model::DataTypeString, DomainBit, QString(), false, QString());
    // The count belongs to the geometry domain because it is shown on the linked objects, not on
    // the components, and it is limited to reading since it is computed.
    model::PropertyType* count = model::PropertyType::registerType(
        CountLinked, model::DataTypeInt, GeometryDomain, QString(), false, QString());
    count->setDisplayName(QStringLiteral("zrCountLinked:ProcessComponents"));
    setAccessRights(count->getKey(), AccessReadValues);
}

void ProcessComponentProject::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypes(domainMask, types);
    // The bits are tested independently, so a mask holding both gets the count as well as the
    // component types.
    if (domainMask & GeometryDomain) {
        const model::PropertyTypeKey count(CountLinked, model::DataTypeInt);
        // The hash is keyed by the text of the type key, so adding a type the base class already
        // listed replaces the entry and creates no duplicate.
        types.insert(count.toString(), count);
    }
    if (domainMask & DomainBit) {
        for (const QString& name :
            {Successors, Predecessors, SuccessorsLocation, PredecessorsLocation}) {
            const model::PropertyTypeKey key(name, model::DataTypeString);
            types.insert(key.toString(), key);
        }
        // Style and restriction types are registered while being listed, and only for the models
        // that are set: with the visualisation model alone two keys result, with both models four.
        QList<model::PropertyTypeKey> scheduleKeys;
        if (m_taskVisualisations) {
            scheduleKeys << scheduleTypeKey(Visualisation, model::DataTypeString)
                         << scheduleTypeKey(VisualisationId, model::DataTypeID);
        }
        if (m_taskRestrictions) {
            scheduleKeys << scheduleTypeKey(Restrictions, model::DataTypeString)
                         << scheduleTypeKey(RestrictionsId, model::DataTypeID);
        }
        for (const model::PropertyTypeKey& key : qAsConst(scheduleKeys))
            types.insert(key.toString(), key);
    }
}

domainActivities::TaskVisualisation* ProcessComponentProject::getTaskVisualisation(
    ProcessComponentBaseElement* element, bool inherit, bool* inherited) const
{
    // Cleared here as well as in recordOf, because the return below leaves before recordOf is
    // reached.
    if (inherited)
        *inherited = false;
    if (!m_taskVisualisations)
        return nullptr;
    domainActivities::TaskVisualisationModel* styles = m_taskVisualisations;
    // The record type is spelled out because the compiler cannot deduce it from lambdas that still
    // have to be converted to std::function.
    return recordOf<domainActivities::TaskVisualisation>(
        element, inherit, inherited,
        [](const ProcessComponentBaseElement* e) { return e->getTaskVisualisationID(); },
        [styles](const QString& id) { return styles->findVisualisation(id); });
}

domainActivities::TaskRestrictions* ProcessComponentProject::getTaskRestrictions(
    ProcessComponentBaseElement* element, bool inherit, bool* inherited) const
{
    // Needed for the early return without a restrictions model, just as in getTaskVisualisation.
    if (inherited)
        *inherited = false;
    if (!m_taskRestrictions)
        return nullptr;
    domainActivities::TaskRestrictionsModel* restrictions = m_taskRestrictions;
    return recordOf<domainActivities::TaskRestrictions>(
        element, inherit, inherited,
        [](const ProcessComponentBaseElement* e) { return e->getTaskRestrictionsID(); },
        [restrictions](const QString& id) { return restrictions->findRestriction(id); });
}

void ProcessComponentProject::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypesOfObject(objectId, domainMask, types);
    // Only the count is added here, and without looking at the object; the identifier serves the
    // base class alone.
    if (domainMask & GeometryDomain) {
        const model::PropertyTypeKey count(CountLinked, model::DataTypeInt);
        types.insert(count.toString(), count);
    }
}

model::PropertyTypeKey ProcessComponentProject::foreignLinkCountKey() const
{
    // Must stay the same name and datatype as in registerDefaultPropertyTypes and getProperty, or
    // the count would be sought under a key that is not computed.
    return model::PropertyTypeKey(CountLinked, model::DataTypeInt);
}

bool ProcessComponentProject::computesForForeignObjects(const model::PropertyTypeKey& key) const
{
    Q_UNUSED(key)
    return false;
}

model::IProperty* ProcessComponentProject::getProperty(model::IContainerObject* node,
    const QString& name, int dataType, bool inherited, bool* foundInherited)
{
    if (!node)
        return nullptr;
    // The base class reports into a local flag, so an inherited base value can be held back until
    // the computed names have been tried.
    bool baseInherited = false;
    model::IProperty* base
        = model::IProject::getProperty(node, name, dataType, inherited, &baseInherited);
    // A value of the object's own ends the search at once and takes precedence over anything
    // computed below.
    if (base && !baseInherited) {
        if (foundInherited)
            *foundInherited = false;
        return base;
    }
    model::IObject* object = node->getObject();
    // Without an object or a registered type the method returns before foundInherited is written,
    // as it does for a null node, so callers should initialise the flag themselves.
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!object || !type)
        return nullptr;
    if (foundInherited)
        *foundInherited = false;
    if (name == CountLinked && dataType == model::DataTypeInt)
        return m_computed.value(object->getID(), type, getLinkSet()->countLinkingObjects(object));
    if (dataType == model::DataTypeString && isRelationName(name)) {
        // Containers take no part in the relations and get null here, even if the base class found
        // an inherited value.
        auto* component = dynamic_cast<ProcessComponent*>(object);
        if (!component)
            return nullptr;
        ProcessComponentRelation& relation
            = name.endsWith(QLatin1String("Location")) ? m_locationRelation : m_relation;
        return m_computed.value(object->getID(), type,
            name.startsWith(QLatin1String("Successors")) ? relation.getSuccessorsText(component)
                                                         : relation.getPredecessorsText(component));
    }
    // Name and datatype must match as a pair: "TaskVisualisation" as text or "TaskVisualisationID"
    // as identifier. Other combinations fall through to the base result.
    const bool visualisation = (name == Visualisation && dataType == model::DataTypeString)
        || (name == VisualisationId && dataType == model::DataTypeID);
    const bool restriction = (name == Restrictions && dataType == model::DataTypeString)
        || (name == RestrictionsId && dataType == model::DataTypeID);
    if (visualisation || restriction) {
        // The cast is to the common base type, so containers can carry a style or restriction too,
        // unlike the relation texts.
        auto* element = dynamic_cast<ProcessComponentBaseElement*>(object);
        model::IObject* record = nullptr;
        if (element && visualisation)
            record = getTaskVisualisation(element, inherited, foundInherited);
        else if (element)
            record = getTaskRestrictions(element, inherited, foundInherited);
        if (!record)
            return nullptr;
        // Both variants find the same record; the datatype only decides whether its identifier or
        // its name is returned.
        return m_computed.value(object->getID(), type,
            dataType == model::DataTypeID ? record->getID() : record->getName());
    }
    // A base value that gets this far can only be an inherited one, since an own value was
    // returned above.
    if (base && foundInherited)
        *foundInherited = true;
    return base;
}

int ProcessComponentProject::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // Objects the project does not find are reported as not handled, before any name is examined.
    model::Element* object = findObject(objectId, nullptr);
    if (!object)
        return ValueNotHandled;
    if (name == CountLinked && dataType == model::DataTypeInt)
        return ValueReadOnly;
    if (dataType == model::DataTypeString && isRelationName(name)) {
        auto* component = dynamic_cast<ProcessComponent*>(object);
        if (!component)
            return ValueReadOnly;
        // The flag selects the relation and is also passed on to it, so both uses must come from
        // the same test.
        const bool location = name.endsWith(QLatin1String("Location"));
        ProcessComponentRelation& relation = location ? m_locationRelation : m_relation;
        if (name.startsWith(QLatin1String("Successors")))
            relation.setSuccessors(component, value.toString(), location);
        else
            relation.setPredecessors(component, value.toString(), location);
        return ValueSet;
    }
    const bool visualisation = (name == Visualisation && dataType == model::DataTypeString)
        || (name == VisualisationId && dataType == model::DataTypeID);
    const bool restriction = (name == Restrictions && dataType == model::DataTypeString)
        || (name == RestrictionsId && dataType == model::DataTypeID);
    if (visualisation || restriction) {
        auto* element = dynamic_cast<ProcessComponentBaseElement*>(object);
        if (!element)
            return ValueReadOnly;
        // The same text is read as a name or as an identifier depending on the datatype, and the
        // matching find method is chosen below.
        const QString text = value.toString();
        const bool byName = dataType == model::DataTypeString;
        // A text that names no record changes nothing; the empty text clears the reference.
        if (visualisation && m_taskVisualisations) {
            const model::IObject* style = byName
                ? m_taskVisualisations->findVisualisationByName(text)
                : m_taskVisualisations->findVisualisation(text);
            // What is stored is the identifier, even when the value came as a name. getProperty
            // reads the name from the record again, so a renamed style keeps its references.
            if (text.isEmpty() || style)
                element->setTaskVisualisationID(style ? style->getID() : QString());
        } else if (restriction && m_taskRestrictions) {
            const model::IObject* record = byName ? m_taskRestrictions->findRestrictionByName(text)
                                                  : m_taskRestrictions->findRestriction(text);
            if (text.isEmpty() || record)
                element->setTaskRestrictionsID(record ? record->getID() : QString());
        }
        // Tells that the name was dealt with here, also when the text named no record and the
        // reference stayed as it was.
        return ValueSet;
    }
    // Any base result that is not positive becomes ValueNotHandled, so finer distinctions of the
    // base class do not reach the caller.
    return model::IProject::setPropertyValue(objectId, name, dataType, value) > 0 ? ValueSet
                                                                                  : ValueNotHandled;
}

ProcessComponentBaseElement* ProcessComponentProject::findByOrdinalNumber(
    const QString& number) const
{
    if (number.isEmpty())
        return nullptr;
    // Iteratively, so that deep trees cannot exhaust the stack.
    QList<ProcessComponentBaseElement*> pending {m_root};
    // Visits the tree depth first from the root, so if several elements bear the number, the first
    // in tree order is returned.
    while (!pending.isEmpty()) {
        ProcessComponentBaseElement* element = pending.takeFirst();
        const QString own = element->getOrdinalNumber();
        if (own == number)
            return element;
        // Skips branches that cannot contain the number. For "1.20" the element "1.2" is skipped
        // because "1.2." is no beginning of it; without the dot its branch would be searched in
        // vain. For "1.2.3" the element "1.2" is entered. Elements without a number are always
        // entered.
        if (!own.isEmpty() && !number.startsWith(own + QLatin1Char('.')))
            continue;
        QList<ProcessComponentBaseElement*> children;
        for (int i = 0; i < element->childCount(); ++i) {
            if (auto* child = dynamic_cast<ProcessComponentBaseElement*>(element->childAt(i)))
                children.append(child);
        }
        // Children go before the waiting siblings, which makes the order depth first; appended at
        // the end they would give a search level by level.
        pending = children + pending;
    }
    return nullptr;
}

QVariant ProcessComponentProject::evaluateExpression(model::IObject* geometricObject,
    ProcessComponent* component, const QString& name, int dataType, bool inherit, bool* found)
{
    // `found` is handed on as getProperty's flag for inheritance. It does not tell whether a
    // property exists; an invalid QVariant does.
    model::IProperty* property
        = component ? getProperty(component, name, dataType, inherit, found) : nullptr;
    if (!property)
        return QVariant();
    const QString text = property->toString().trimmed();
    // Only the trimmed text decides whether this is a formula. Anything else is returned as the
    // property's own value, with its type and untrimmed.
    if (!text.startsWith(QLatin1Char('=')))
        return property->getValue();
    // The leading "=" is cut off, so "=2*3" is evaluated as "2*3". A geometric object that is null
    // or no IContainerObject arrives as null.
    return evaluateFormula(
        text.mid(1), component, dynamic_cast<model::IContainerObject*>(geometricObject));
}

QList<model::PropertyTypeKey> getOrderKeys(ProcessComponentBaseElement* element, bool* inherited)
{
    if (inherited)
        *inherited = false;
    if (!element)
        return {};
    QList<model::PropertyTypeKey> keys = element->getOwnOrderKeys();
    // Inheritance depends on the registered type: if "OrderKeys" is unknown or not inheritable,
    // the element's own list is returned even when empty.
    const model::PropertyType* type
        = model::PropertyType::lookupByName(QStringLiteral("OrderKeys"), model::DataTypeString);
    if (!keys.isEmpty() || !type || !type->isInheritable())
        return keys;
    for (model::IContainerObject* node = element->getParent(); node; node = node->getParent()) {
        auto* ancestor = dynamic_cast<ProcessComponentBaseElement*>(node);
        // The first parent that is no element of this domain ends the search, so keys are not
        // taken from beyond it.
        if (!ancestor)
            break;
        if (!ancestor->getOwnOrderKeys().isEmpty()) {
            if (inherited)
                *inherited = true;
            return ancestor->getOwnOrderKeys();
        }
    }
    // Reached when no enclosing element has keys; the list is empty here and the flag still false.
    return keys;
}

} // namespace domainProcessComponents
