#pragma once

#include "schema.h"

// The generated arrays behind IfcParse::Schema; only schema.cpp reads them.
namespace IfcParse {
namespace schemadata {

extern const AttributeDef attributes[];
extern const InverseDef inverses[];
extern const EntityDef entities[];
extern const TypeDef types[];
extern const char* const members[];
extern const ForeignProductDef foreignProducts[]; // ended by a row of nulls
extern const int entityCount;
extern const int typeCount;

} // namespace schemadata
} // namespace IfcParse
