#pragma once

namespace model {
class IProperty;
struct zriPropertyData;
} // namespace model

namespace domainBim {

// A new value, owned by the caller, of the record's property type registered for the domains
// of the mask: by the record's datatype code, else by its datatype text, whose value is then
// read from the value's text (a text the system knows no datatype for keeps the text).
model::IProperty* createImportedProperty(const model::zriPropertyData& record, int domainMask);

} // namespace domainBim
