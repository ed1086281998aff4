/*
 * Holds every value table in one function-local static hash that is made on first use and reached
 * through tables() by all operations here.
 */
#include "geometricvaluecaches.h"

#include <basic/singletons.h>

namespace domainBim {

namespace {

QHash<QString, GeometricValueCaches::Table>& tables()
{
    static QHash<QString, GeometricValueCaches::Table> all;
    return all;
}

const basic::SingletonResetRegistrar resetRegistrar(&GeometricValueCaches::clearAll);

} // namespace

GeometricValueCaches::Table& GeometricValueCaches::table(const QString& keyName)
{
    return tables()[keyName];
}

void GeometricValueCaches::clearAll()
{
    // The tables are emptied but stay in the hash under their key names.
    for (auto& table : tables())
        table.clear();
}

int GeometricValueCaches::valueCount()
{
    int count = 0;
    for (const auto& table : qAsConst(tables()))
        count += int(table.size());
    return count;
}

} // namespace domainBim
