#include "geometricvaluecaches.h"

#include <basic/singletons.h>

namespace domainBim {

namespace {

QHash<QString, QHash<const void*, QVariant>>& tables()
{
    static QHash<QString, QHash<const void*, QVariant>> all;
    return all;
}

const basic::SingletonResetRegistrar resetRegistrar(&GeometricValueCaches::clearAll);

} // namespace

QHash<const void*, QVariant>& GeometricValueCaches::table(const QString& keyName)
{
    return tables()[keyName];
}

void GeometricValueCaches::clearAll()
{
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
