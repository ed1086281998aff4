/*
 * Lets automation callers create, describe, delete and activate property types, and manage the
 * bookmarks that remember which types are active. A type is identified by its name together with
 * its data type, so the data type's text is converted before a lookup or a key is made, and domain
 * names become a bit mask. Creation goes to one of three targets: the registered types and the
 * loaded projects, the active database, or the REST data provider. Bookmarks are passed as variant
 * maps that list active types, while a new bookmark is given the inactive ones, so adding one has
 * to invert the list.
 */
#include "automationapi.h"

#include "bimproject.h"
#include "dataproviderrest.h"

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/unitcatalog.h>
#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/domainmask.h>
#include <model/project.h>
#include <model/propertydatabase.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>
#include <model/propertytypetree.h>
#include <model/repository.h>

#include <algorithm>

namespace domainBim {

namespace {

// The common part of both bookmark answers; getPropertyTypeBookmarkByID adds the property types to
// it.
QVariantMap bookmarkEntry(const model::PropertyTypeBookmark& bookmark)
{
    return {{QStringLiteral("Name"), bookmark.getName()}, {QStringLiteral("ID"), bookmark.getID()},
        {QStringLiteral("Type"), bookmark.getType()}};
}

} // namespace

// Returns 1 for a new type and 2 for one that was already known, -1 for a bad data type, a missing
// target object or a failure there, and -2 for a target other than 1, 2 or 3. Target 3 passes on
// the provider's own code when that is not negative, so other values can occur there.
int AutomationAPI::createPropertyType(const QString& propName, const QString& propDatatype,
    const QString& uomCode, bool isInh, int target, const QString& domainName)
{
    const int dataType = model::stringToDataType(propDatatype);
    if (dataType <= 0)
        return -1;
    const int mask = model::domainsFromString(domainName);
    const QString unit = basic::UnitCatalog::ensureUnit(uomCode);
    BimProject* project = getBimProject();
    switch (target) {
    case 1: {
        int answer = 1;
        // A known type is not registered again: it only gains the domains of the mask, and its
        // unit and inheritance flag are left alone. The answer is then 2.
        if (model::PropertyType* known = model::PropertyType::lookupByName(propName, dataType)) {
            known->addDomains(mask);
            answer = 2;
        } else {
            model::PropertyType::registerType(propName, dataType, mask, unit, isInh, QString());
        }
        const model::PropertyTypeKey key(propName, dataType);
        // Runs for new and known types alike, because a known type may just have gained a domain
        // whose project has yet to hear of it. The key goes into the repository before the model
        // is reset, so the type is already there when the model is read again.
        for (model::IProject* domain : project->getProjects(mask)) {
            domain->getRepository()->addPropertyType(key);
            domain->getPropertyTypeModel()->resetModel();
        }
        return answer;
    }
    case 2: {
        model::IPropertyDatabase* database = project->getActiveDatabase();
        if (!database)
            return -1;
        basic::ErrorCode result;
        database->createPropertyType(result, propName, dataType, uomCode, mask, isInh);
        // Narrows the database's code to three answers: any negative code becomes -1, 2 stays 2,
        // and the rest, such as 0 or 5, become 1.
        return result.code < 0 ? -1 : (result.code == 2 ? 2 : 1);
    }
    case 3: {
        DataProviderREST* cloud = project->getDataProviderREST();
        if (!cloud)
            return -1;
        basic::ErrorCode result;
        cloud->createPropertyType(result, propName, dataType, unit, mask, isInh);
        return result.code < 0 ? -1 : result.code;
    }
    default:
        return -2;
    }
}

int AutomationAPI::createPropertyType(const QString& propName, const QString& propDatatype,
    const QString& uomCode, bool isInh, int target)
{
    return createPropertyType(propName, propDatatype, uomCode, isInh, target, QStringLiteral("all"));
}

// Changes only what the map contains: DisplayName and Unit are set, while Domain goes through
// addDomains. Other keys are ignored, so an empty map still returns 1 for a known type; an unknown
// type returns -1.
int AutomationAPI::setPropertyTypeMetaData(
    const QString& pName, const QString& ptype, const QVariantMap& metadata)
{
    model::PropertyType* type = model::PropertyType::lookupByName(pName, model::stringToDataType(ptype));
    if (!type)
        return -1;
    if (metadata.contains(QStringLiteral("DisplayName")))
        type->setDisplayName(metadata.value(QStringLiteral("DisplayName")).toString());
    if (metadata.contains(QStringLiteral("Unit")))
        type->setUnit(basic::UnitCatalog::ensureUnit(metadata.value(QStringLiteral("Unit")).toString()));
    if (metadata.contains(QStringLiteral("Domain")))
        type->addDomains(model::domainsFromString(metadata.value(QStringLiteral("Domain")).toString()));
    return 1;
}

// The negative results tell which argument was refused: -1 an empty name, -2 the data type, -3 the
// domain. -4 means that a project reported an error or that no project deleted anything.
int AutomationAPI::deletePropertyType(
    const QString& propName, const QString& propDatatype, const QString& domainName)
{
    if (propName.isEmpty())
        return -1;
    const int dataType = model::stringToDataType(propDatatype);
    if (dataType <= 0)
        return -2;
    const int mask = model::domainsFromString(domainName);
    if (mask == 0)
        return -3;
    bool deleted = false;
    const model::PropertyTypeKey key(propName, dataType);
    for (model::IProject* project : getBimProject()->getProjects(mask)) {
        basic::ErrorCode error;
        int count = 0;
        const int answer = project->deletePropertyType(error, key, mask, count);
        // An error ends the loop at once, so the projects that follow are not asked.
        if (answer < 0)
            return -4;
        // One project that deleted the type is enough. Answers of 0, 1, 0 give 1 in the end, while
        // 0, 0, 0 give -4.
        deleted = deleted || answer > 0;
    }
    return deleted ? 1 : -4;
}

int AutomationAPI::deletePropertyType(const QString& propName, const QString& propDatatype)
{
    return deletePropertyType(propName, propDatatype, QStringLiteral("all"));
}

// False stands for an unknown type and a missing type model as well as for a change the model
// refused.
bool AutomationAPI::setPropertyTypeActive(
    const QString& pName, const QString& ptype, const QString& domain, bool active)
{
    const model::PropertyType* type
        = model::PropertyType::lookupByName(pName, model::stringToDataType(ptype));
    model::PropertyTypeModel_Model* types = getBimProject()->getPropertyTypeModel();
    if (!type || !types)
        return false;
    return types->setPropertyTypeActive(type->getKey(), model::domainsFromString(domain), active);
}

int AutomationAPI::setAllPropertyTypesActive()
{
    model::PropertyTypeModel_Model* types = getBimProject()->getPropertyTypeModel();
    if (!types)
        return -1;
    types->setAllActive(true);
    return 1;
}

// Lists name, id and kind in the order of the bookmark model, without the property types. The list
// is empty if there is no type model.
QList<QVariant> AutomationAPI::getPropertyTypeBookmarkList()
{
    QList<QVariant> list;
    model::PropertyTypeModel_Model* types = getBimProject()->getPropertyTypeModel();
    if (!types)
        return list;
    model::PropertyTypeBookmarkModel* bookmarks = types->getBookmarkModel();
    for (int row = 0; row < bookmarks->bookmarkCount(); ++row)
        list.append(bookmarkEntry(*bookmarks->bookmarkAt(row)));
    return list;
}

// Adds to the basic entry a map named PropertyTypes, which holds for each domain name a list of
// name and type pairs. addPropertyTypeBookmark reads the same layout. An unknown id gives an empty
// map.
QVariantMap AutomationAPI::getPropertyTypeBookmarkByID(const QString& bookmarkId)
{
    model::PropertyTypeModel_Model* types = getBimProject()->getPropertyTypeModel();
    const model::PropertyTypeBookmark* bookmark
        = types ? types->getBookmarkModel()->findById(bookmarkId) : nullptr;
    if (!bookmark)
        return QVariantMap();
    int status = 0;
    const model::KeysPerDomain active
        = types->getBookmarkModel()->getActiveKeysOfBookmark(bookmark, status);
    QVariantMap perDomain;
    for (auto domain = active.constBegin(); domain != active.constEnd(); ++domain) {
        QList<model::PropertyTypeKey> keys = domain.value().values();
        // The keys come from an unordered set; sorting them by their text gives the same list for
        // the same bookmark.
        std::sort(keys.begin(), keys.end(), [](const model::PropertyTypeKey& a,
                                                const model::PropertyTypeKey& b) {
            return a.toString() < b.toString();
        });
        QVariantList entries;
        for (const model::PropertyTypeKey& key : qAsConst(keys)) {
            entries.append(QVariantMap {{QStringLiteral("name"), key.getName()},
                {QStringLiteral("type"), model::dataTypeToString(key.getDataType())}});
        }
        perDomain.insert(model::domainsToString(domain.key()), entries);
    }
    QVariantMap entry = bookmarkEntry(*bookmark);
    entry.insert(QStringLiteral("PropertyTypes"), perDomain);
    return entry;
}

int AutomationAPI::activatePropertyTypeBookmark(const QString& bkmId)
{
    model::PropertyTypeModel_Model* types = getBimProject()->getPropertyTypeModel();
    // The conditional binds more loosely than the and, so a missing type model and a refused
    // activation both end in -1.
    return types && types->getBookmarkModel()->activateBookmarkById(bkmId) ? 1 : -1;
}

int AutomationAPI::removePropertyTypeBookmarkByID(const QString& bkmId)
{
    model::PropertyTypeModel_Model* types = getBimProject()->getPropertyTypeModel();
    return types && types->getBookmarkModel()->removeBookmarkById(bkmId) ? 1 : -1;
}

// Returns the id of the new bookmark, or an empty string if there is no type model or no bookmark
// was made. The name is made unique, so the stored name can differ from the one in the map.
QString AutomationAPI::addPropertyTypeBookmark(const QVariantMap& bookmarkConfig)
{
    model::PropertyTypeModel_Model* types = getBimProject()->getPropertyTypeModel();
    if (!types)
        return QString();
    model::PropertyTypeBookmarkModel* bookmarks = types->getBookmarkModel();
    QString id = bookmarkConfig.value(QStringLiteral("ID")).toString();
    // An id already in use is replaced by a fresh one, so adding never overwrites the existing
    // bookmark. The caller has to go on with the returned id.
    if (!id.isEmpty() && bookmarks->findById(id))
        id = basic::createGuid();
    QString name = bookmarkConfig.value(QStringLiteral("Name")).toString();
    if (name.isEmpty())
        name = QStringLiteral("newBookmark");
    const int kind = basic::plainInteger(bookmarkConfig.value(QStringLiteral("Type")));
    // A kind that reads as 0 is stored as 2.
    model::PropertyTypeBookmark* bookmark = bookmarks->createBookmark(
        bookmarks->makeUniqueBookmarkName(name), kind == 0 ? 2 : kind, id);
    if (!bookmark)
        return QString();
    const model::KeysPerDomain all = types->getKeysPerDomain();
    const QVariantMap listed = bookmarkConfig.value(QStringLiteral("PropertyTypes")).toMap();
    for (auto domain = listed.constBegin(); domain != listed.constEnd(); ++domain) {
        const int bit = model::domainsFromString(domain.key());
        // The domain must itself be a key of the type model's map; an entry for any other domain
        // is passed over without an error.
        if (!all.contains(bit))
            continue;
        // Starts with all types of the domain and takes out the listed ones. If the domain has A,
        // B and C and the map lists B, then A and C become inactive. A domain missing from the map
        // gets no inactive keys here.
        QSet<model::PropertyTypeKey> inactive = all.value(bit);
        for (const QVariant& entry : domain.value().toList()) {
            const QVariantMap type = entry.toMap();
            inactive.remove(model::PropertyTypeKey(type.value(QStringLiteral("name")).toString(),
                model::stringToDataType(type.value(QStringLiteral("type")).toString())));
        }
        bookmark->setInactiveKeys(bit, inactive);
    }
    return bookmark->getID();
}

} // namespace domainBim
