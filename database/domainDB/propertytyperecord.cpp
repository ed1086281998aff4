/*
 * Ties a table row to the process-wide type registry by looking the type up by name and datatype
 * on each call. The record keeps no pointer to its type, and its id plays no part in the lookup or
 * in the key.
 */
#include "propertytyperecord.h"

#include <model/propertytype.h>

#include <basic/unitcatalog.h>

namespace domainDB {

QString DataBasePropertyTypeRecord::displayName() const
{
    const model::PropertyType* type = model::PropertyType::lookupByName(name, datatype);
    return type ? type->getDisplayName() : QStringLiteral("./.");
}

model::PropertyType* DataBasePropertyTypeRecord::toPropertyType() const
{
    // A type already registered is returned as it stands; this record's unit, domains and
    // inheritable flag only count when the type is registered here.
    if (model::PropertyType* type = model::PropertyType::lookupByName(name, datatype))
        return type;
    model::PropertyType* type = model::PropertyType::registerType(name, datatype, domains,
        basic::UnitCatalog::findUnit(unitCode), inheritable, QString());
    if (!inheritable)
        type->setModified();
    return type;
}

QString DataBasePropertyTypeRecord::keyText() const
{
    return model::PropertyTypeKey::makeKeyString(name, datatype);
}

bool DataBasePropertyTypeRecord::operator==(const DataBasePropertyTypeRecord& other) const
{
    return id == other.id && name == other.name && unitCode == other.unitCode
        && datatype == other.datatype && domains == other.domains && locked == other.locked
        && lockedBy == other.lockedBy && active == other.active;
}

} // namespace domainDB
