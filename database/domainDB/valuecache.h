#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

namespace domainDB {

// One cached value of an object's property.
struct DataBaseCacheItem
{
    // The value was found on a container above the object, not on the object itself.
    bool inherited = false;
    // The domains of the property type when a typed lookup cached the item; 0 otherwise.
    int domainMask = 0;
    // Of the datatype's type: text, 32-bit integer, double, bool, date or date-time.
    QVariant value;
};

// What the model has learnt about property values, per datatype with a value table: values by
// object and property, and the object-property pairs known to have no value. Entries are keyed
// by the pair of object identifier and property name, so that no identifier and name can pass
// for another pair. Datatypes without a value table have no store: adding and marking do
// nothing for them and reading finds nothing.
class DataBaseValueCache
{
public:
    static bool hasStore(int datatype);
    // The value converted to what the datatype's items hold (xs:long keeps its low 32 bits).
    static QVariant toItemValue(int datatype, const QVariant& value);

    const DataBaseCacheItem* find(int datatype, const QString& objectId, const QString& name) const;
    bool isNoValue(int datatype, const QString& objectId, const QString& name) const;
    // A pair that is cached already keeps its first item.
    void add(
        int datatype, const QString& objectId, const QString& name, const DataBaseCacheItem& item);
    void markNoValue(int datatype, const QString& objectId, const QString& name);
    // Drops the values and no-value marks of every property whose name contains `name`.
    void clearName(int datatype, const QString& name);
    void clearStore(int datatype);
    void clear();
    int valueCount(int datatype) const;
    int noValueCount(int datatype) const;

private:
    using Key = QPair<QString, QString>;
    struct Store
    {
        QHash<Key, DataBaseCacheItem> values;
        QSet<Key> noValue;
    };

    QHash<int, Store> m_stores;
};

} // namespace domainDB
