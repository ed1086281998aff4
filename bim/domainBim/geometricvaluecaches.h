#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace domainBim {

// The process-wide caches of computed geometric values, one table per computed property,
// keyed by the object's address. All geometry providers share them; they hold a value until
// any geometry provider ends its update.
class GeometricValueCaches
{
public:
    // The table of the property's key name, created empty on first use.
    static QHash<const void*, QVariant>& table(const QString& keyName);
    // Empties every table.
    static void clearAll();
    // The number of values held over all tables.
    static int valueCount();
};

} // namespace domainBim
