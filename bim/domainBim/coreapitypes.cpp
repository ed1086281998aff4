/*
 * Describes property types to scripts as lists of maps. The list methods collect matching keys
 * from the projects of the requested domains into one hash, optionally drop inactive ones, and let
 * metaDataList() turn each key into a map through getPropertyTypeMetaData(). The shorter overloads
 * fill in the pattern "*", the domain "all" and no restriction to active types.
 */
#include "bimproject.h"
#include "coreapi.h"

#include <model/bookmark.h>
#include <model/domainmask.h>
#include <model/project.h>
#include <model/propertytype.h>
#include <model/propertytypetree.h>

#include <QHash>

namespace domainBim {

namespace {

const QString AnyName = QStringLiteral("*");

// Each key is looked up again by its name and type text, so an entry has the same layout as a
// single getPropertyTypeMetaData() call. The order follows the QHash and is not stable; callers
// that need an order must sort.
QList<QVariant> metaDataList(CoreAPI& api, const QHash<QString, model::PropertyTypeKey>& types)
{
    QList<QVariant> list;
    for (const model::PropertyTypeKey& key : types)
        list.append(api.getPropertyTypeMetaData(key.getName(), model::dataTypeToString(key.getDataType())));
    return list;
}

} // namespace

QVariantMap CoreAPI::getPropertyTypeMetaData(const QString& propName, const QString& propType)
{
    const model::PropertyType* type
        = model::PropertyType::lookupByName(propName, model::stringToDataType(propType));
    // An unknown type is reported inside the map, so a script should check for ERROR_NUMBER before
    // it reads the other keys.
    if (!type)
        return {{QStringLiteral("ERROR_NUMBER"), -1},
            {QStringLiteral("ERROR"), QStringLiteral("Could not find Property Type")}};
    return {{QStringLiteral("Name"), propName},
        {QStringLiteral("DataType"), model::dataTypeToString(type->getDataType())},
        {QStringLiteral("DisplayName"), type->getDisplayName()},
        {QStringLiteral("Unit"), type->getUnit()},
        {QStringLiteral("Domain"), model::domainsToString(type->getDomainMask())}};
}

QList<QVariant> CoreAPI::getPropertyTypeList(
    const QString& domain, const QString& filterPattern, bool activeOnly)
{
    const int mask = model::domainsFromString(domain);
    QHash<QString, model::PropertyTypeKey> types;
    // A mask of 0, which selects no domain, ends here before any project is asked.
    if (!m_project || mask == 0)
        return QList<QVariant>();
    // All projects write into the same hash, so a key text found in several projects gives one
    // entry.
    for (model::IProject* project : m_project->getProjects(mask))
        project->getPropertyTypesMatching(filterPattern, mask, types);
    if (activeOnly) {
        QSet<model::PropertyTypeKey> active;
        if (const model::PropertyTypeModel_Model* typeModel = m_project->getPropertyTypeModel()) {
            // Activity is stored per domain. A type counts as active when at least one requested
            // domain lists it; without a type model the set stays empty and nothing passes the
            // filter.
            const model::KeysPerDomain perDomain = typeModel->getActiveKeysPerDomain();
            for (const int single : model::domainsToList(mask))
                active.unite(perDomain.value(single));
        }
        // erase() already returns the next position, so the loop must not advance again after
        // removing an entry.
        for (auto it = types.begin(); it != types.end();)
            it = active.contains(it.value()) ? std::next(it) : types.erase(it);
    }
    return metaDataList(*this, types);
}

QList<QVariant> CoreAPI::getPropertyTypeList(const QString& domain, const QString& filterPattern)
{
    return getPropertyTypeList(domain, filterPattern, false);
}

QList<QVariant> CoreAPI::getPropertyTypeList(const QString& domain)
{
    return getPropertyTypeList(domain, AnyName);
}

QList<QVariant> CoreAPI::getPropertyTypeList()
{
    return getPropertyTypeList(QStringLiteral("all"));
}

QList<QVariant> CoreAPI::getPropertyTypeListByObject(
    const QString& objId, const QString& filterPattern)
{
    // Domain 0 covers both a missing project and an object without a domain, and either gives an
    // empty list.
    const int domain = m_project ? m_project->getDomainOfObject(objId) : 0;
    if (domain == 0)
        return QList<QVariant>();
    QHash<QString, model::PropertyTypeKey> types;
    // Only projects of the object's own domain are asked, each with the object's id, so the list
    // is narrower than the one for a whole domain.
    for (model::IProject* project : m_project->getProjects(domain))
        project->getPropertyTypesMatching2(objId, filterPattern, domain, types);
    return metaDataList(*this, types);
}

QList<QVariant> CoreAPI::getPropertyTypeListByObject(const QString& objId)
{
    return getPropertyTypeListByObject(objId, AnyName);
}

} // namespace domainBim
