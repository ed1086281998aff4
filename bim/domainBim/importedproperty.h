#pragma once

#include <model/domainmask.h>

namespace model {
class IModel;
class IProperty;
struct zriPropertyData;
} // namespace model

namespace domainBim {

// A new value, owned by the caller, of the record's property type registered for the domains
// of the mask: by the record's datatype code, else by its datatype text, whose value is then
// read from the value's text (a text the system knows no datatype for keeps the text).
model::IProperty* createImportedProperty(const model::zriPropertyData& record, int domainMask);

// Stores a value read from the server database in the model's repository for the record's
// object, replacing an earlier value of the same type; the value as createImportedProperty makes
// it. Null, storing nothing, without a model or when no value could be made.
model::IProperty* setPropertyFromRecord(const model::zriPropertyData& record, model::IModel* model,
    int domainMask = model::DomainGeometry);

} // namespace domainBim
