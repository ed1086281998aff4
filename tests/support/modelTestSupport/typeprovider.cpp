/*
 * Hands out a stored list of property types by key string and, on request, tells its consumers
 * under a fresh change number that the types changed.
 */
#include "typeprovider.h"

namespace modelTestSupport {

TypeProvider::TypeProvider(const QList<model::PropertyTypeKey>& keys)
    : m_keys(keys)
{
}

int TypeProvider::announce()
{
    const int number = model::nextAvailablePropertiesChangeNumber();
    notifyPropConsumersAvailablePropertiesChanged(number);
    return number;
}

void TypeProvider::getPropertyTypes(int, QHash<QString, model::PropertyTypeKey>& types)
{
    for (const model::PropertyTypeKey& key : qAsConst(m_keys))
        types.insert(key.toString(), key);
}

} // namespace modelTestSupport
