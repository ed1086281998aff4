#pragma once

#include <QByteArray>
#include <QString>

namespace datamodelIFC {

// The IFC type that imported property values were read with, by property key text: the defined
// type of a single value ("IfcThermodynamicTemperatureMeasure", "IfcLabel") or the entity of an
// element quantity ("IfcQuantityArea"). The import records them so that an export writes the
// values as they came: quantities as element quantities, measures with their measure type. The
// latest import of a key decides. Process-wide; reset with the other singletons.
class IfcValueTypes
{
public:
    static void record(const QString& keyText, const QByteArray& typeName);
    // The recorded type name, empty when none.
    static QByteArray typeOf(const QString& keyText);
    static void reset();
};

} // namespace datamodelIFC
