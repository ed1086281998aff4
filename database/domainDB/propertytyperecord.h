#pragma once

#include <QDateTime>
#include <QString>

namespace model {
class PropertyType;
}

namespace domainDB {

// One row of the PropertyTypes table as the property type model holds it.
struct DataBasePropertyTypeRecord
{
    int id = -1;
    QString name;
    QString unitCode;
    int datatype = 0;
    int domains = 0;
    QDateTime locked;
    QString lockedBy;
    // Offered to the property table of the selection and to the search.
    bool active = true;
    // Handed to the type registry; not compared.
    bool inheritable = true;

    bool isLocked() const { return !lockedBy.isEmpty(); }
    // The registered display name, the name when that is empty, "./." without a registered type.
    QString displayName() const;
    // The registered type, registered first when missing.
    model::PropertyType* toPropertyType() const;
    QString keyText() const;

    bool operator==(const DataBasePropertyTypeRecord& other) const;
    bool operator!=(const DataBasePropertyTypeRecord& other) const { return !(*this == other); }
};

} // namespace domainDB
