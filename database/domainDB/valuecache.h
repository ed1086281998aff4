#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace domainDB {

// One cached value of an object's property.
struct DataBaseCacheItem
{
    DataBaseCacheItem() = default;
    DataBaseCacheItem(const DataBaseCacheItem&) = delete;
    DataBaseCacheItem& operator=(const DataBaseCacheItem&) = delete;
    virtual ~DataBaseCacheItem() = default;

    // The value as a variant of the item's type (a 32-bit integer for xs:long).
    virtual QVariant variant() const = 0;

    // The value was found on a container above the object, not on the object itself.
    bool inherited = false;
    // The domains of the property type when a typed lookup cached the item; 0 otherwise.
    int domainMask = 0;
};

// A cached value of one type.
template <typename T> struct DataBaseCacheValue final : DataBaseCacheItem
{
    explicit DataBaseCacheValue(const T& itemValue)
        : value(itemValue)
    {
    }
    QVariant variant() const override { return QVariant::fromValue(value); }

    T value;
};

// Text items serve xs:string and xs:anyURI.
using DataBaseCacheString = DataBaseCacheValue<QString>;
using DataBaseCacheLong = DataBaseCacheValue<qint32>;
using DataBaseCacheDouble = DataBaseCacheValue<double>;
using DataBaseCacheBool = DataBaseCacheValue<bool>;
using DataBaseCacheDate = DataBaseCacheValue<QDate>;
using DataBaseCacheDateTime = DataBaseCacheValue<QDateTime>;

// What the model has learnt about property values: per datatype with a value table a value
// cache, which owns its items, and the set of object-property pairs known to have no value.
// Dates, date-times, longs and links have stores of their own; texts, doubles and booleans
// share the generic stores, one per datatype code. Entries are keyed by the pair of object
// identifier and property name, so that no identifier and name can pass for another pair.
// Datatypes without a value table have no store: adding and marking do nothing for them and
// reading finds nothing.
class DataBaseValueCache
{
public:
    static bool hasStore(int datatype);
    // A new item of the datatype's class holding the value converted to its type (xs:long keeps
    // its low 32 bits); null for a datatype without a store.
    static std::unique_ptr<DataBaseCacheItem> makeItem(int datatype, const QVariant& value);

    const DataBaseCacheItem* find(int datatype, const QString& objectId, const QString& name) const;
    bool isNoValue(int datatype, const QString& objectId, const QString& name) const;
    // A pair that is cached already keeps its first item.
    void add(int datatype, const QString& objectId, const QString& name, const QVariant& value,
        bool inherited, int domainMask);
    void markNoValue(int datatype, const QString& objectId, const QString& name);
    // Drops the values and no-value marks of every property whose name contains `name`.
    void clearName(int datatype, const QString& name);
    // Empties the no-value set and the value cache of a datatype.
    void clearStore(int datatype);
    void clear();
    int valueCount(int datatype) const;
    int noValueCount(int datatype) const;

private:
    using Key = QPair<QString, QString>;
    using ValueStore = std::map<Key, std::unique_ptr<DataBaseCacheItem>>;
    using NoValueSet = QSet<Key>;

    // The stores of a datatype with stores of its own.
    struct TypedStore
    {
        int datatype;
        ValueStore DataBaseValueCache::*values;
        NoValueSet DataBaseValueCache::*noValues;
    };
    static const TypedStore* typedStore(int datatype);
    // The stores of a datatype; null for one without. The const forms find no generic store
    // that was never filled.
    ValueStore* values(int datatype);
    const ValueStore* values(int datatype) const;
    NoValueSet* noValues(int datatype);
    const NoValueSet* noValues(int datatype) const;

    ValueStore dateCache;
    NoValueSet dateCacheNoValue;
    ValueStore dateTimeCache;
    NoValueSet dateTimeCacheNoValue;
    ValueStore longCache;
    NoValueSet longCacheNoValue;
    ValueStore linkCache;
    NoValueSet linkCacheNoValue;
    // By datatype code: xs:string, xs:double and xs:boolean.
    std::map<int, ValueStore> genericCache;
    QHash<int, NoValueSet> genericCacheNoValue;
};

} // namespace domainDB
