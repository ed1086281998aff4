/*
 * Answers property queries for resources and, since the project also serves the geometry domain,
 * for geometric objects through the resources linked to them. getPropertyTypes turns each prefix
 * in use into two registered types; getProperty later looks such a type up by name, and
 * getLinkedResourceProperty finds the resource behind it. A prefixed property whose type has not
 * been registered therefore gives no linked value.
 */
#include "resourceitems.h"
#include "resourcesproject.h"

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <QColor>

namespace domainResources {

namespace {

const QString CountLinked = QStringLiteral("zrCountLinkedResources");
// Stands in for an empty inherited prefix. getPrefixes and getLinkedResourceProperty must use the
// same word, or a listed type would find no resource.
const QString DefaultPrefix = QStringLiteral("res");
// A bit for masks: 1025 & 1 is 1, so a query for both domains includes geometry, while 1024 & 1 is
// 0.
constexpr int GeometryDomain = 1;

// Sorted key texts of the provider's types of the mask, for lists that read the same on
// every run.
QStringList sortedKeys(model::IPropertyProvider& provider, int mask)
{
    QHash<QString, model::PropertyTypeKey> types;
    provider.getPropertyTypes(mask, types);
    QStringList keys = types.keys();
    keys.sort();
    return keys;
}

} // namespace

void ResourcesProject::registerDefaultPropertyTypes()
{
    model::IProject::registerDefaultPropertyTypes();
    model::PropertyType* count = model::PropertyType::registerType(
        CountLinked, model::DataTypeInt, GeometryDomain, QString(), false, QString());
    count->setDisplayName(QStringLiteral("zrCountLinked:Resources"));
    setAccessRights(count->getKey(), AccessReadValues);
}

QSet<QString> ResourcesProject::getPrefixes() const
{
    QSet<QString> prefixes;
    // The children of m_root are the models' roots. Testing these for an empty prefix is enough,
    // since items below a root with a prefix inherit at least that one.
    for (int i = 0; i < m_root->childCount(); ++i) {
        auto* item = dynamic_cast<ResourceItem*>(m_root->childAt(i));
        if (!item)
            continue;
        item->collectPrefixes(prefixes);
        if (item->getPrefix().isEmpty())
            prefixes.insert(DefaultPrefix);
    }
    return prefixes;
}

void ResourcesProject::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypes(domainMask, types);
    if (!(domainMask & GeometryDomain))
        return;
    const model::PropertyTypeKey count(CountLinked, model::DataTypeInt);
    types.insert(count.toString(), count);
    QStringList prefixes = getPrefixes().values();
    prefixes.sort();
    // A prefix "crane" yields the types crane:ResourceName and crane:ResourceID. They are made
    // read-only because their values are taken from the linked resource.
    for (const QString& prefix : qAsConst(prefixes)) {
        for (const auto& field : {qMakePair(QStringLiteral("ResourceName"), model::DataTypeString),
                 qMakePair(QStringLiteral("ResourceID"), model::DataTypeID)}) {
            model::PropertyType* type = model::PropertyType::registerType(
                QStringLiteral("%1:%2").arg(prefix, field.first), field.second, GeometryDomain,
                QString(), true, QString());
            types.insert(type->getKeyString(), type->getKey());
            setAccessRights(type->getKey(), AccessReadValues);
        }
    }
}

void ResourcesProject::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypesOfObject(objectId, domainMask, types);
    if (domainMask & GeometryDomain) {
        const model::PropertyTypeKey count(CountLinked, model::DataTypeInt);
        types.insert(count.toString(), count);
    }
}

model::PropertyTypeKey ResourcesProject::foreignLinkCountKey() const
{
    return model::PropertyTypeKey(CountLinked, model::DataTypeInt);
}

model::IProperty* ResourcesProject::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    if (!node)
        return nullptr;
    bool baseInherited = false;
    // The base's answer is weighed in steps. A value that is not inherited wins at once; an
    // inherited one is held back until the count and the linked resources have been tried, and is
    // returned only if they give nothing. baseInherited is a local flag because the caller's
    // pointer may be null and must describe the final choice.
    model::IProperty* base
        = model::IProject::getProperty(node, name, dataType, inherited, &baseInherited);
    if (base && !baseInherited) {
        if (foundInherited)
            *foundInherited = false;
        return base;
    }
    // Computed values count as the object's own, so the flag is cleared here and set again only
    // when the inherited base value is returned.
    if (foundInherited)
        *foundInherited = false;
    model::IObject* object = node->getObject();
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!object || !type)
        return nullptr;
    if (name == CountLinked && dataType == model::DataTypeInt)
        return m_computed.value(object->getID(), type, getLinkSet()->countLinkingObjects(object));
    if (dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object)) {
        if (model::IProperty* linked = getLinkedResourceProperty(object, name, dataType))
            return linked;
    }
    if (base && foundInherited)
        *foundInherited = true;
    return base;
}

model::IProperty* ResourcesProject::getLinkedResourceProperty(
    model::IObject* object, const QString& name, int dataType)
{
    // The name is split at its first colon: in res:ResourceName the colon is at 3, so left(3)
    // gives res and mid(4) gives ResourceName.
    const int colon = name.indexOf(QLatin1Char(':'));
    if (!object || colon < 0)
        return nullptr;
    const QString prefix = name.left(colon);
    const QString field = name.mid(colon + 1);
    QSet<model::IObject*> sources;
    getLinkSet()->getLinkingObjects(object, sources);
    ResourceItem* match = nullptr;
    int matches = 0;
    // The set has no fixed order, but match is read only when exactly one resource fits, so the
    // result does not depend on it.
    for (model::IObject* source : qAsConst(sources)) {
        auto* item = dynamic_cast<ResourceItem*>(source);
        if (!item)
            continue;
        bool fromAbove = false;
        QString own = item->getInheritedPrefix(true, fromAbove);
        if (own.isEmpty())
            own = DefaultPrefix;
        if (own == prefix) {
            match = item;
            ++matches;
        }
    }
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!matches || !type)
        return nullptr;
    if (matches > 1)
        return m_computed.colorValue(object->getID(), type, QStringLiteral("undef"),
            QColor(QStringLiteral("#f00")), QColor(QStringLiteral("#fff")));
    // A registered type with another field name after the colon still gets a property, with empty
    // text.
    QString text;
    if (field == QLatin1String("ResourceName"))
        text = match->getName();
    else if (field == QLatin1String("ResourceID"))
        text = match->getID();
    return m_computed.value(object->getID(), type, text);
}

int ResourcesProject::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    if (name == CountLinked && dataType == model::DataTypeInt)
        return ValueReadOnly;
    return model::IProject::setPropertyValue(objectId, name, dataType, value);
}

basic::GeoLocation ResourcesProject::getGpsLocation(const ResourceInstance* instance) const
{
    if (!instance)
        return basic::GeoLocation();
    // Callers must test isValid: when the reference is empty or names no building-structure
    // element, the result is the instance's own invalid position.
    const basic::GeoLocation own = instance->getLocation().getGeoLocation();
    if (own.isValid() || !m_buildingStructureProject)
        return own;
    // The reference of the location record, which "RefLocationID" answers.
    const QString id = instance->getLocation().getBuildingStructureId();
    if (id.isEmpty())
        return own;
    auto* element = dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(
        m_buildingStructureProject->findObject(id, nullptr));
    return element ? m_buildingStructureProject->getGpsLocation(element) : own;
}

void ResourcesProject::getFormulaVariables(QStringList& variables)
{
    if (m_geometryProject) {
        QHash<QString, model::PropertyTypeKey> types;
        // The hash supplies the data type for each key, the sorted list only the order.
        m_geometryProject->getPropertyTypes(GeometryDomain, types);
        for (const QString& key : sortedKeys(*m_geometryProject, GeometryDomain)) {
            if (model::isNumericDataType(types.value(key).getDataType()))
                variables.append(QStringLiteral("[[%1##geometry]]").arg(key));
        }
    }
    for (const QString& key : sortedKeys(*this, DomainBit))
        variables.append(QStringLiteral("[[%1]]").arg(key));
}

} // namespace domainResources
