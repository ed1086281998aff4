/*
 * Reads property values of objects from value tables chosen by datatype and keeps them in
 * m_valueCache, as a value or as a mark that there is none. getProperty goes through lookupValue,
 * which asks the cache first and then runs one query over the object and its parents. Misses in
 * quick succession lead to loadPropertyForAllObjects, which caches a property's own rows in bulk
 * and lets resolveInherited derive inherited ones from the cache alone; readAllPropertyValues
 * works likewise over seven datatypes. Rows name objects by number, so the bulk readers load the
 * index map before they query.
 */
#include "databasemodel.h"

#include "valuetables.h"

#include <model/domainmask.h>
#include <model/element.h>
#include <model/globalproject.h>
#include <model/project.h>
#include <model/property.h>

#include <basic/filenumbers.h>
#include <basic/unitcatalog.h>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace domainDB {

namespace {

// Misses of one property closer together than this are counted; resets come no more often.
constexpr qint64 RequestPauseMs = 500;
// Misses in quick succession after which a property is loaded for all objects.
constexpr int RequestsBeforeLoad = 5;
// From this many listed objects on, preparing reads every value of the property.
constexpr int ListedObjectsForFullRead = 1000;
// Every domain but the quantity take-off.
constexpr int SupportedDomains = 1983;

// A date written as yyyy-MM-dd; an invalid date for any other text. Parsed by hand, as the
// format parser of Qt consults the time zone for every date.
QDate parseDate(const QString& text)
{
    // The length test comes first, as the fixed positions read here and below need all ten
    // characters.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return QDate();
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            if (!text.at(i).isDigit())
                return QDate();
            // The digits build the number from the left: "2024" runs through 2, 20, 202 and 2024.
            parts[part] = parts[part] * 10 + text.at(i).digitValue();
        }
    }
    // Digits alone do not make a date: 2023-02-30 gets this far, and QDate itself turns it into an
    // invalid date.
    return QDate(parts[0], parts[1], parts[2]);
}

// A value column as the model keeps it: a long as a 32-bit integer (0 when the text is no such
// number), a date from its yyyy-MM-dd text, a date-time from ISO 8601, a link as its text; the
// other datatypes as the driver gives them.
QVariant parseValue(int datatype, const QVariant& column)
{
    switch (datatype) {
    case model::DataTypeLong: {
        bool ok = false;
        const int value = basic::plainInteger(column.toString(), &ok, 10);
        return ok ? value : 0;
    }
    case model::DataTypeDate:
        return parseDate(column.toString());
    case model::DataTypeDateTime:
        return QDateTime::fromString(column.toString(), Qt::ISODate);
    case model::DataTypeAnyURI:
        return column.toString();
    default:
        return column;
    }
}

// Whether a value read while preparing is worth caching; unusable ones are marked as no value.
bool isUsable(int datatype, const QVariant& value)
{
    switch (datatype) {
    case model::DataTypeLong:
        return true;
    case model::DataTypeDate:
        return value.toDate().isValid();
    case model::DataTypeDateTime:
        return value.toDateTime().isValid();
    case model::DataTypeAnyURI:
        return !value.toString().isEmpty();
    default:
        return !value.isNull();
    }
}

// Negative indexes stand for objects without an index row and are left out: 7, -1, 12 gives
// "7,12". The text is empty when nothing remains, and an empty IN list is no portable SQL, so a
// caller has to rule that case out.
QString indexList(const QVector<int>& indexes)
{
    QStringList texts;
    for (int index : indexes)
        if (index >= 0)
            texts.append(QString::number(index));
    return texts.join(QLatin1Char(','));
}

} // namespace

// The returned property belongs to the model and lives until the next lookup of the same kind of
// datatype, so a caller must not delete it or keep it across lookups. Nothing is returned while
// m_updateRunning is set, which createProperty does for the time of its writes.
model::IProperty* DataBaseModel::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    if (!isOpen() || m_updateRunning || !node)
        return nullptr;
    if (!DataBaseValueCache::hasStore(dataType)
        || !m_propertyTypeModel.hasPropertyType(name, dataType))
        return nullptr;
    model::IObject* object = node->getObject();
    if (!object)
        return nullptr;
    bool isInherited = false;
    model::IProperty* value = lookupValue(node, object->getID(), name, dataType, isInherited);
    // Set even when the value is withheld below, so a caller that wants own values can still learn
    // that an inherited one exists. The early returns above leave it untouched.
    if (foundInherited)
        *foundInherited = isInherited;
    if (!value)
        return nullptr;
    value->setColor2(isInherited ? QColor(Qt::darkGreen) : QColor(Qt::blue));
    return !isInherited || inherited ? value : nullptr;
}

// Finds the value of the object itself or of its nearest parent with a row, and caches it under
// the object that was asked for. The inherited flag is written when a value is found and otherwise
// stays as the caller set it.
model::IProperty* DataBaseModel::lookupValue(model::IContainerObject* node, const QString& objectId,
    const QString& name, int datatype, bool& inherited)
{
    LookupKind kind = LookupGeneric;
    if (datatype == model::DataTypeLong)
        kind = LookupLong;
    else if (datatype == model::DataTypeDate)
        kind = LookupDate;
    else if (datatype == model::DataTypeDateTime)
        kind = LookupDateTime;
    else if (datatype == model::DataTypeAnyURI)
        kind = LookupLink;
    std::unique_ptr<model::IProperty>& last = m_lastValues[kind];
    // Each kind has one slot, and its previous value is destroyed here even if this lookup finds
    // nothing.
    last.reset();

    const model::PropertyTypeKey key(name, datatype);
    // Has to precede the cache lookup: it may load the property for all objects, and the find
    // below then hits.
    checkCacheRequests(key);
    const int typeId = getPropertyTypeId(key);
    if (typeId < 0 || m_valueCache.isNoValue(datatype, objectId, name))
        return nullptr;
    if (const DataBaseCacheItem* item = m_valueCache.find(datatype, objectId, name)) {
        inherited = item->inherited;
        last.reset(makeValue(name, datatype, item->variant(), item->domainMask, QString()));
        return last.get();
    }
    registerCacheRequest(key);
    const DataBasePropertyTypeRecord record = m_propertyTypeModel.recordById(typeId);

    // The object comes first and its parents follow from near to far, so the position tells own
    // from inherited. An object without an index keeps its place as a negative number.
    QVector<int> chain;
    for (model::IContainerObject* member = node; member; member = member->getParent()) {
        if (model::IObject* object = member->getObject())
            chain.append(getObjectIndex(object->getID()));
    }
    // The rows arrive in no particular order; keyed by object index, they can be picked in the
    // order of the chain.
    QHash<int, QVariant> rows;
    const QString indexes = indexList(chain);
    const QPair<QString, QString> table = valueTableForDatatype(datatype);
    if (!indexes.isEmpty()) {
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT %1, ObjIndex FROM %2 WHERE ObjIndex IN ( %3 ) AND "
                                      "TypeID = %4")
                           .arg(table.second, table.first, indexes)
                           .arg(typeId))) {
            while (query.next())
                rows.insert(basic::plainInteger(query.value(1)), query.value(0));
        }
    }
    // The nearest row wins. With the chain 12, 5, 3 and rows for 5 and 3, position 0 is passed
    // over and position 1 gives the value of 5, marked as inherited.
    for (int position = 0; position < chain.size(); ++position) {
        const auto row = rows.constFind(chain.at(position));
        if (chain.at(position) < 0 || row == rows.cend())
            continue;
        inherited = position > 0;
        m_valueCache.add(datatype, objectId, name, parseValue(datatype, *row), inherited,
            kind == LookupGeneric ? 0 : record.domains);
        // Read back from the cache, so that this first lookup hands out the same variant as later
        // hits.
        const QVariant value = m_valueCache.find(datatype, objectId, name)->variant();
        last.reset(makeValue(name, datatype, value, record.domains,
            basic::UnitCatalog::ensureUnit(record.unitCode)));
        return last.get();
    }
    // No member of the chain has a row. The mark makes the next lookup of this object return
    // before it reaches the query.
    m_valueCache.markNoValue(datatype, objectId, name);
    return nullptr;
}

// The caller takes over the new property. Mask and unit count when the type still has to be
// registered; for a registered type they are ignored.
model::IProperty* DataBaseModel::makeValue(
    const QString& name, int datatype, const QVariant& value, int domainMask, const QString& unit)
{
    model::PropertyType* type = model::PropertyType::lookupByName(name, datatype);
    if (!type)
        type = model::PropertyType::registerType(name, datatype, domainMask, unit, true, QString());
    return type->createColorProperty(value, QColor(), QColor());
}

// Adds to the types given and does not clear them first. The result for the latest pair of object
// and mask is remembered, so repeated calls for one object run no query until another pair is
// asked for or forgetObjectTypes is called.
void DataBaseModel::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (objectId == m_objectTypesId && domainMask == m_objectTypesMask) {
        types.insert(m_objectTypes);
        return;
    }
    m_objectTypesId = objectId;
    m_objectTypesMask = domainMask;
    m_objectTypes.clear();
    if (!isOpen())
        return;
    const int index = getObjectIndex(objectId);
    if (index < 0)
        return;
    // The datatype decides the value table, so finding the types used by one object takes a query
    // for each of the seven.
    for (int datatype :
        {model::DataTypeString, model::DataTypeDouble, model::DataTypeLong, model::DataTypeBoolean,
            model::DataTypeAnyURI, model::DataTypeDateTime, model::DataTypeDate}) {
        const QString table = valueTableForDatatype(datatype).first;
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT DISTINCT PropertyTypes.Name, PropertyTypes.Domain, "
                                       "PropertyTypes.Datatype FROM PropertyTypes, %1 WHERE "
                                       "PropertyTypes.Id = %1.TypeID AND %1.ObjIndex = %2")
                            .arg(table)
                            .arg(index)))
            return;
        while (query.next()) {
            // The domains of a type are stored as text and cannot be compared with the mask in the
            // statement.
            if (!model::anyDomainInMask(
                    model::domainsFromString(query.value(1).toString()), domainMask))
                continue;
            const model::PropertyTypeKey key(
                query.value(0).toString(), model::stringToDataType(query.value(2).toString()));
            m_objectTypes.insert(key.toString(), key);
        }
    }
    types.insert(m_objectTypes);
}

// Drops what getPropertyTypesOfObject remembers, so that its next call for an object reads the
// tables again.
void DataBaseModel::forgetObjectTypes()
{
    m_objectTypesId.clear();
    m_objectTypesMask = -1;
    m_objectTypes.clear();
}

// Adds the known types of the domains under their key strings; with the database closed, the given
// hash stays as it is.
void DataBaseModel::getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (!isOpen())
        return;
    for (const DataBasePropertyTypeRecord& record :
        m_propertyTypeModel.recordsForDomains(domainMask)) {
        const model::PropertyType* type = record.toPropertyType();
        types.insert(type->getKeyString(), type->getKey());
    }
}

int DataBaseModel::getDomainMask() const
{
    return isOpen() ? m_propertyTypeModel.domainMask() : 0;
}

int DataBaseModel::getSupportedDomainMask() const
{
    return SupportedDomains;
}

// Returns 1 after the deletion, 0 when there is nothing to delete, and -1 with an error when the
// type also belongs to domains outside the mask. For a type with domains 3, mask 4 gives 0, mask 1
// is refused because domain 2 would remain, and mask 7 deletes it.
int DataBaseModel::deletePropertyType(
    basic::ErrorCode& error, const model::PropertyTypeKey& key, int domainMask, int& deletedCount)
{
    deletedCount = 0;
    if (!isOpen())
        return 0;
    const int row = m_propertyTypeModel.indexOfKey(key.toString());
    if (row < 0)
        return 0;
    const DataBasePropertyTypeRecord record = m_propertyTypeModel.recordAt(row);
    if ((record.domains & domainMask) == 0)
        return 0;
    if ((record.domains & ~domainMask) != 0) {
        error = basic::ErrorCode(-1,
            tr("Unable to delete DB Property Type '%1' for individual domains.")
                .arg(key.toString()));
        return -1;
    }
    uint deleted = 0;
    deleteDbPropertyType(*record.toPropertyType(), deleted, true);
    deletedCount = int(deleted);
    return 1;
}

void DataBaseModel::notifyPropConsumersAvailablePropertiesChanged(int changeNumber)
{
    // The groups are refreshed first, so that a consumer reacting to the notice finds them up to
    // date.
    m_propertyGroupModel.updateFromDataBase();
    model::IPropertyProvider::notifyPropConsumersAvailablePropertiesChanged(changeNumber);
}

void DataBaseModel::onUpdateFinished()
{
    resetCaches(true);
}

// --- caches ---

void DataBaseModel::addToCache(const QString& objectId, const QString& name, int datatype,
    const QVariant& value, bool inherited)
{
    // The bulk readers rely on this test: a row whose object index or type id they cannot resolve
    // arrives with an empty text and is dropped here.
    if (objectId.isEmpty() || name.isEmpty())
        return;
    m_valueCache.add(datatype, objectId, name, value, inherited, 0);
}

// An invalid variant means that the cache has no value to give, and resolveInherited tests for
// exactly that.
QVariant DataBaseModel::getCachedValue(
    const QString& objectId, const QString& name, int datatype) const
{
    if (objectId.isEmpty() || name.isEmpty())
        return QVariant();
    const DataBaseCacheItem* item = m_valueCache.find(datatype, objectId, name);
    return item ? item->variant() : QVariant();
}

void DataBaseModel::markNoValue(const QString& objectId, const QString& name, int datatype)
{
    if (!objectId.isEmpty() && !name.isEmpty())
        m_valueCache.markNoValue(datatype, objectId, name);
}

int DataBaseModel::clearCache(const QString& name, int datatype)
{
    // The test relies on the order of the datatype constants, with the string type first and the
    // link type last.
    if (datatype < model::DataTypeString || datatype > model::DataTypeAnyURI)
        return -1;
    m_valueCache.clearName(datatype == model::DataTypeInt ? model::DataTypeLong : datatype, name);
    return 1;
}

void DataBaseModel::clearAllCaches()
{
    m_valueCache.clear();
}

// Fills the cache for the listed objects with one query, so that later lookups of them need none.
// Their own rows are read and parents are not asked. Each listed object that has an index ends up
// with a value or a no-value mark.
void DataBaseModel::prepareCache(
    const QString& name, int datatype, const QList<model::IObject*>& objects)
{
    // xs:int is prepared as the long property of the same name.
    const int storeType = datatype == model::DataTypeInt ? model::DataTypeLong : datatype;
    if (!isOpen() || !DataBaseValueCache::hasStore(storeType))
        return;
    const int typeId = getPropertyTypeId(model::PropertyTypeKey(name, storeType));
    if (typeId < 0)
        return;
    loadObjectIndexMap();
    QSet<QString> toFill;
    QHash<int, QString> idByIndex;
    QVector<int> indexes;
    for (int i = 0; i < objects.size(); ++i) {
        const QString& id = objects.at(i)->getID();
        const int index = getObjectIndex(id);
        // Objects already cached or marked are skipped, so a repeated call with the same list ends
        // before the query.
        if (index < 0 || m_valueCache.find(storeType, id, name)
            || m_valueCache.isNoValue(storeType, id, name))
            continue;
        toFill.insert(id);
        idByIndex.insert(index, id);
        indexes.append(index);
        if (i % 100 == 0)
            progressStatus(tr("Prepare object index %1/%2 ... ").arg(i).arg(objects.size()));
    }
    if (toFill.isEmpty())
        return;
    progressMessage(tr("Index list prepared."));
    const QPair<QString, QString> table = valueTableForDatatype(storeType);
    QString statement = QStringLiteral("SELECT ObjIndex, %1 FROM %2 WHERE TypeID = %3")
                            .arg(table.second, table.first)
                            .arg(typeId);
    // The size of the whole list decides, not the number of objects still to fill. The IN list
    // therefore holds at most 999 indexes.
    if (objects.size() < ListedObjectsForFullRead)
        statement += QStringLiteral(" AND ObjIndex IN( %1 )").arg(indexList(indexes));
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (query.exec(statement)) {
        int rows = 0;
        while (query.next()) {
            if (++rows % 100 == 0)
                progressStatus(tr("Prepare cache %1").arg(rows));
            // A full read also brings rows of objects that were not listed or were cached before;
            // they are skipped.
            const auto id = idByIndex.constFind(basic::plainInteger(query.value(0)));
            if (id == idByIndex.cend())
                continue;
            const QVariant value = parseValue(storeType, query.value(1));
            if (isUsable(storeType, value))
                addToCache(*id, name, storeType, value, false);
            else
                m_valueCache.markNoValue(storeType, *id, name);
            toFill.remove(*id);
        }
    }
    progressMessage(tr("Cache prepared."));
    // What is left had no row. Marking it spares a query for each of these objects later on.
    for (const QString& id : qAsConst(toFill))
        m_valueCache.markNoValue(storeType, id, name);
}

// Gives objects without a cached value that of their nearest parent. It reads the cache and not
// the tables, so the own rows must have been added before. The order of the objects does not
// change the result: a parent resolved earlier holds the value its own nearest parent passed down.
void DataBaseModel::resolveInherited(
    const QList<model::Element*>& objects, const model::PropertyTypeKey& key)
{
    const QString& name = key.getName();
    const int datatype = key.getDataType();
    for (model::Element* object : objects) {
        const QString& id = object->getID();
        if (getCachedValue(id, name, datatype).isValid())
            continue;
        const model::PropertyType* type = model::PropertyType::lookupByKey(key);
        if (!type)
            continue;
        // Without inheritance a missing own value is final, so the parents need not be walked.
        if (!type->isInheritable()) {
            markNoValue(id, name, datatype);
            continue;
        }
        for (model::IContainerObject* node = object;;) {
            model::IContainerObject* parent = node->getParent();
            if (!parent) {
                markNoValue(id, name, datatype);
                break;
            }
            model::IObject* parentObject = parent->getObject();
            // The walk ends here without a mark, so a later lookup of this object may still query
            // the database.
            if (!parentObject)
                break;
            const QVariant value = getCachedValue(parentObject->getID(), name, datatype);
            if (value.isValid()) {
                // Stored as inherited under the object's own identifier, which also shortens the
                // walk for objects below it.
                addToCache(id, name, datatype, value, true);
                break;
            }
            node = parent;
        }
    }
}

QList<model::Element*> DataBaseModel::geometryElements() const
{
    QList<model::Element*> elements;
    model::IGlobalProject* global = getGlobalProject();
    if (!global)
        return elements;
    for (model::IProject* project : global->getProjects(model::DomainGeometry)) {
        QSet<model::Element*> found;
        project->getAllElements(found);
        for (model::Element* element : qAsConst(found))
            elements.append(element);
    }
    // A QSet gives its elements in no fixed order; sorting by identifier makes the order the same
    // on every run.
    std::sort(elements.begin(), elements.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    return elements;
}

// The reverse of m_objectIndexById, and complete only after loadObjectIndexMap. Negative entries
// are identifiers without an index and have no place in it.
QHash<int, QString> DataBaseModel::objectIdsByIndex() const
{
    QHash<int, QString> ids;
    for (auto entry = m_objectIndexById.cbegin(); entry != m_objectIndexById.cend(); ++entry)
        if (entry.value() >= 0)
            ids.insert(entry.value(), entry.key());
    return ids;
}

// Works in two passes: the own rows of all objects go into the cache first, as resolveInherited
// then finds the parents' values there. Inherited values are worked out for geometry elements, not
// for objects of other domains.
void DataBaseModel::loadPropertyForAllObjects(const model::PropertyTypeKey& key)
{
    if (!isOpen() || !getGlobalProject())
        return;
    loadPropertyTypeIds();
    loadObjectIndexMap();
    const QHash<int, QString> ids = objectIdsByIndex();
    const int datatype = key.getDataType();
    const QPair<QString, QString> table = valueTableForDatatype(datatype);
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ObjIndex, TypeID, %1 FROM %2 WHERE TypeID=%3")
                        .arg(table.second, table.first)
                        .arg(getPropertyTypeId(key))))
        return;
    while (query.next()) {
        const QString id = ids.value(basic::plainInteger(query.value(0)));
        addToCache(id, key.getName(), datatype, parseValue(datatype, query.value(2)), false);
    }
    resolveInherited(geometryElements(), key);
}

void DataBaseModel::readAllPropertyValues()
{
    if (!getGlobalProject() || !isOpen())
        return;
    loadPropertyTypeIds();
    // Rows of types marked as deleted find no name in this map, and addToCache drops them for the
    // empty name.
    QHash<int, QString> typeNames;
    {
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        if (!query.exec(
                QStringLiteral("SELECT Id, Name FROM PropertyTypes WHERE Datatype != 'deleted'")))
            return;
        while (query.next())
            typeNames.insert(basic::plainInteger(query.value(0)), query.value(1).toString());
    }
    loadObjectIndexMap();
    const QHash<int, QString> ids = objectIdsByIndex();
    QStringList selects;
    // The statements are joined to a single UNION, so each must give the same four columns. The
    // last is the datatype as a constant, which tells the reading loop how to parse the value of a
    // row.
    for (int datatype : {model::DataTypeBoolean, model::DataTypeDate, model::DataTypeDateTime,
             model::DataTypeDouble, model::DataTypeLong, model::DataTypeString,
             model::DataTypeAnyURI}) {
        const QPair<QString, QString> table = valueTableForDatatype(datatype);
        selects.append(QStringLiteral("SELECT ObjIndex, TypeID, %1, %3 FROM %2")
                           .arg(table.second, table.first)
                           .arg(datatype));
    }
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.exec(selects.join(QStringLiteral(" UNION "))))
        return;
    while (query.next()) {
        const int datatype = basic::plainInteger(query.value(3));
        addToCache(ids.value(basic::plainInteger(query.value(0))),
            typeNames.value(basic::plainInteger(query.value(1))), datatype,
            parseValue(datatype, query.value(2)), false);
    }
    // Releases the result set before the long pass over all elements and types.
    query.finish();
    const QList<model::Element*> elements = geometryElements();
    QHash<QString, model::PropertyTypeKey> types;
    getPropertyTypes(model::DomainGeometry, types);
    QList<model::PropertyTypeKey> keys = types.values();
    std::sort(keys.begin(), keys.end(),
        [](const model::PropertyTypeKey& a, const model::PropertyTypeKey& b) {
            return a.toString() < b.toString();
        });
    for (const model::PropertyTypeKey& key : qAsConst(keys))
        resolveInherited(elements, key);
}

// Counts a miss. The first one starts at 1, and each that follows within 500 ms adds one and
// restarts the pause. A miss after a longer pause only removes the entry, so counting begins again
// with the miss after it.
void DataBaseModel::registerCacheRequest(const model::PropertyTypeKey& key)
{
    const qint64 now = m_now();
    const auto entry = m_cacheRequests.find(key);
    if (entry == m_cacheRequests.end()) {
        m_cacheRequests.insert(key, CacheRequest {now, 1});
    } else if (now - entry->lastRequest >= RequestPauseMs) {
        m_cacheRequests.erase(entry);
    } else {
        entry->lastRequest = now;
        ++entry->count;
    }
}

// Six misses in quick succession bring the count to 6, and the next lookup of the property loads
// it for all objects.
void DataBaseModel::checkCacheRequests(const model::PropertyTypeKey& key)
{
    const auto entry = m_cacheRequests.constFind(key);
    if (entry == m_cacheRequests.cend() || entry->count <= RequestsBeforeLoad)
        return;
    // Removed before loading, so that the same count does not start another load at the next
    // lookup.
    m_cacheRequests.remove(key);
    loadPropertyForAllObjects(key);
}

// Forces objects, types and values to be read again. A call less than 500 ms after the last full
// reset does nothing; a negative m_lastReset means that there was none yet.
void DataBaseModel::resetCaches(bool notify)
{
    const qint64 now = m_now();
    if (m_lastReset >= 0 && now - m_lastReset < RequestPauseMs)
        return;
    m_objectIndexById.clear();
    m_objectIndexMapLoaded = false;
    m_propertyTypeIdByKey.clear();
    // With the database closed only the number maps are dropped. The time of the reset is not
    // noted, so the next call is not held back by this one.
    if (!isOpen())
        return;
    clearAllCaches();
    if (notify) {
        // The types are read again before the notice goes out, as consumers may ask for them in
        // response.
        m_propertyTypeModel.updateFromDataBase(false);
        notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    }
    m_lastReset = now;
}

} // namespace domainDB
