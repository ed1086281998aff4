#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace domainBim {

// The process-wide caches of computed geometric values, one table per computed property,
// keyed by the element's serial (domainGeometry3D::GeometryBoundedElement::getSerial), never
// by its address: a new element made where a deleted one lay must not get its values. All
// geometry providers share them; they hold a value until any geometry provider ends its update.
class GeometricValueCaches
{
public:
    using Table = QHash<quint64, QVariant>;
    // The table of the property's key name, created empty on first use.
    static Table& table(const QString& keyName);
    // Empties every table.
    static void clearAll();
    // The number of values held over all tables.
    static int valueCount();
};

} // namespace domainBim
