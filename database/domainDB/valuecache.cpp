/*
 * Remembers per datatype which object and property pairs have a value and which are known to have
 * none. Every access picks its store through values() or noValues(), which try the dedicated
 * stores first and then the generic ones keyed by datatype code. Values and no-value marks are
 * kept apart: neither add nor markNoValue changes the other side, whereas the clearing methods
 * empty both.
 */
#include "valuecache.h"

#include <basic/filenumbers.h>
#include <model/propertytype.h>

namespace domainDB {

// These datatypes must match the ones makeItem builds an item for: add relies on a non-null item
// whenever a store exists.
bool DataBaseValueCache::hasStore(int datatype)
{
    switch (datatype) {
    case model::DataTypeString:
    case model::DataTypeLong:
    case model::DataTypeDouble:
    case model::DataTypeBoolean:
    case model::DataTypeDate:
    case model::DataTypeDateTime:
    case model::DataTypeAnyURI:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<DataBaseCacheItem> DataBaseValueCache::makeItem(int datatype, const QVariant& value)
{
    switch (datatype) {
    case model::DataTypeString:
    case model::DataTypeAnyURI:
        return std::make_unique<DataBaseCacheString>(value.toString());
    case model::DataTypeLong:
        // Going through unsigned types keeps the low 32 bits instead of clamping: 4294967301 is
        // cached as 5, and 4294967295 as -1.
        return std::make_unique<DataBaseCacheLong>(
            qint32(quint32(quint64(basic::plainLong(value)) & 0xffffffffu)));
    case model::DataTypeDouble:
        return std::make_unique<DataBaseCacheDouble>(basic::plainNumber(value));
    case model::DataTypeBoolean:
        return std::make_unique<DataBaseCacheBool>(value.toBool());
    case model::DataTypeDate:
        return std::make_unique<DataBaseCacheDate>(value.toDate());
    case model::DataTypeDateTime:
        return std::make_unique<DataBaseCacheDateTime>(value.toDateTime());
    default:
        return nullptr;
    }
}

const DataBaseValueCache::TypedStore* DataBaseValueCache::typedStore(int datatype)
{
    // The table holds pointers to members, not to stores, so one static table serves all cache
    // objects; values() and noValues() apply the entry to their own object.
    static const TypedStore stores[] = {{model::DataTypeDate, &DataBaseValueCache::dateCache,
                                            &DataBaseValueCache::dateCacheNoValue},
        {model::DataTypeDateTime, &DataBaseValueCache::dateTimeCache,
            &DataBaseValueCache::dateTimeCacheNoValue},
        {model::DataTypeLong, &DataBaseValueCache::longCache,
            &DataBaseValueCache::longCacheNoValue},
        {model::DataTypeAnyURI, &DataBaseValueCache::linkCache,
            &DataBaseValueCache::linkCacheNoValue}};
    for (const TypedStore& store : stores)
        if (store.datatype == datatype)
            return &store;
    return nullptr;
}

const DataBaseValueCache::ValueStore* DataBaseValueCache::values(int datatype) const
{
    if (const TypedStore* typed = typedStore(datatype))
        return &(this->*typed->values);
    // Uses find rather than the subscript operator, which would insert an empty store and cannot
    // be called on a const map.
    const auto store = genericCache.find(datatype);
    return store == genericCache.end() ? nullptr : &store->second;
}

const DataBaseValueCache::NoValueSet* DataBaseValueCache::noValues(int datatype) const
{
    if (const TypedStore* typed = typedStore(datatype))
        return &(this->*typed->noValues);
    const auto set = genericCacheNoValue.constFind(datatype);
    return set == genericCacheNoValue.cend() ? nullptr : &set.value();
}

// A generic store is made on first use.
DataBaseValueCache::ValueStore* DataBaseValueCache::values(int datatype)
{
    // The cast to const selects the const overload; without it this method would call itself
    // endlessly. Casting the result back is allowed because the object is not const here.
    if (const ValueStore* store = qAsConst(*this).values(datatype))
        return const_cast<ValueStore*>(store);
    // Reached only by a generic datatype without a store yet, or by one that has none at all; the
    // subscript creates the empty store in the first case.
    return hasStore(datatype) ? &genericCache[datatype] : nullptr;
}

DataBaseValueCache::NoValueSet* DataBaseValueCache::noValues(int datatype)
{
    if (const NoValueSet* set = qAsConst(*this).noValues(datatype))
        return const_cast<NoValueSet*>(set);
    return hasStore(datatype) ? &genericCacheNoValue[datatype] : nullptr;
}

const DataBaseCacheItem* DataBaseValueCache::find(
    int datatype, const QString& objectId, const QString& name) const
{
    const ValueStore* store = values(datatype);
    if (!store)
        return nullptr;
    const auto item = store->find(Key(objectId, name));
    // The cache keeps ownership. The pointer stays valid while other entries are added, but not
    // once clearName, clearStore or clear drops the item.
    return item == store->end() ? nullptr : item->second.get();
}

bool DataBaseValueCache::isNoValue(int datatype, const QString& objectId, const QString& name) const
{
    const NoValueSet* set = noValues(datatype);
    return set && set->contains(Key(objectId, name));
}

void DataBaseValueCache::add(int datatype, const QString& objectId, const QString& name,
    const QVariant& value, bool inherited, int domainMask)
{
    ValueStore* store = values(datatype);
    if (!store)
        return;
    const Key key(objectId, name);
    // A later value for the same pair is ignored, along with its inherited flag and domain mask,
    // so a changed value shows up only after the old entry has been cleared.
    if (store->count(key) > 0)
        return;
    std::unique_ptr<DataBaseCacheItem> item = makeItem(datatype, value);
    item->inherited = inherited;
    item->domainMask = domainMask;
    store->emplace(key, std::move(item));
}

void DataBaseValueCache::markNoValue(int datatype, const QString& objectId, const QString& name)
{
    if (NoValueSet* set = noValues(datatype))
        set->insert(Key(objectId, name));
}

void DataBaseValueCache::clearName(int datatype, const QString& name)
{
    if (ValueStore* store = values(datatype)) {
        for (auto item = store->begin(); item != store->end();) {
            // This is a case-sensitive substring test on the property name: clearing "Width" also
            // drops "NetWidth" but leaves "width". An empty name is contained in every name and so
            // clears the whole store.
            if (item->first.second.contains(name))
                item = store->erase(item);
            else
                ++item;
        }
    }
    if (NoValueSet* set = noValues(datatype)) {
        for (auto key = set->begin(); key != set->end();) {
            if (key->second.contains(name))
                key = set->erase(key);
            else
                ++key;
        }
    }
}

void DataBaseValueCache::clearStore(int datatype)
{
    if (NoValueSet* set = noValues(datatype))
        set->clear();
    if (ValueStore* store = values(datatype))
        store->clear();
}

void DataBaseValueCache::clear()
{
    dateCache.clear();
    dateCacheNoValue.clear();
    dateTimeCache.clear();
    dateTimeCacheNoValue.clear();
    longCache.clear();
    longCacheNoValue.clear();
    linkCache.clear();
    linkCacheNoValue.clear();
    // Removes the generic stores themselves, not just their entries as clearStore does; the next
    // add or mark creates them again.
    genericCache.clear();
    genericCacheNoValue.clear();
}

int DataBaseValueCache::valueCount(int datatype) const
{
    // On a const object this picks the const overload, so counting never creates a store; a
    // missing store and an empty one both count as 0.
    const ValueStore* store = values(datatype);
    return store ? int(store->size()) : 0;
}

int DataBaseValueCache::noValueCount(int datatype) const
{
    const NoValueSet* set = noValues(datatype);
    return set ? set->size() : 0;
}

} // namespace domainDB
