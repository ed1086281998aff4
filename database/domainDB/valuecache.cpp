#include "valuecache.h"

#include <model/propertytype.h>

#include <QDate>
#include <QDateTime>

namespace domainDB {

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

QVariant DataBaseValueCache::toItemValue(int datatype, const QVariant& value)
{
    switch (datatype) {
    case model::DataTypeString:
    case model::DataTypeAnyURI:
        return value.toString();
    case model::DataTypeLong:
        return qint32(quint32(quint64(value.toLongLong()) & 0xffffffffu));
    case model::DataTypeDouble:
        return value.toDouble();
    case model::DataTypeBoolean:
        return value.toBool();
    case model::DataTypeDate:
        return value.toDate();
    case model::DataTypeDateTime:
        return value.toDateTime();
    default:
        return QVariant();
    }
}

const DataBaseCacheItem* DataBaseValueCache::find(
    int datatype, const QString& objectId, const QString& name) const
{
    const auto store = m_stores.constFind(datatype);
    if (store == m_stores.cend())
        return nullptr;
    const auto item = store->values.constFind(Key(objectId, name));
    return item == store->values.cend() ? nullptr : &item.value();
}

bool DataBaseValueCache::isNoValue(int datatype, const QString& objectId, const QString& name) const
{
    const auto store = m_stores.constFind(datatype);
    return store != m_stores.cend() && store->noValue.contains(Key(objectId, name));
}

void DataBaseValueCache::add(
    int datatype, const QString& objectId, const QString& name, const DataBaseCacheItem& item)
{
    if (!hasStore(datatype))
        return;
    QHash<Key, DataBaseCacheItem>& values = m_stores[datatype].values;
    const Key key(objectId, name);
    if (!values.contains(key))
        values.insert(key, item);
}

void DataBaseValueCache::markNoValue(int datatype, const QString& objectId, const QString& name)
{
    if (hasStore(datatype))
        m_stores[datatype].noValue.insert(Key(objectId, name));
}

void DataBaseValueCache::clearName(int datatype, const QString& name)
{
    const auto store = m_stores.find(datatype);
    if (store == m_stores.end())
        return;
    for (auto item = store->values.begin(); item != store->values.end();) {
        if (item.key().second.contains(name))
            item = store->values.erase(item);
        else
            ++item;
    }
    for (auto key = store->noValue.begin(); key != store->noValue.end();) {
        if (key->second.contains(name))
            key = store->noValue.erase(key);
        else
            ++key;
    }
}

void DataBaseValueCache::clearStore(int datatype)
{
    m_stores.remove(datatype);
}

void DataBaseValueCache::clear()
{
    m_stores.clear();
}

int DataBaseValueCache::valueCount(int datatype) const
{
    return m_stores.value(datatype).values.size();
}

int DataBaseValueCache::noValueCount(int datatype) const
{
    return m_stores.value(datatype).noValue.size();
}

} // namespace domainDB
