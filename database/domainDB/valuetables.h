#pragma once

#include <QPair>
#include <QString>

namespace domainDB {

// The value table of a datatype and its value column, e.g. (PropertyLong, lValue); two empty
// texts for datatypes without a table of their own (xs:int, xs:float, xs:ID, ...). The
// deletion table of a value table is its name followed by "Del".
QPair<QString, QString> valueTableForDatatype(int datatype);

// The datatype under which values and types of a datatype are kept: xs:int as xs:long and
// xs:float as xs:double, every other one as itself. Every write maps through it, so that no
// type is made that no table can hold.
int storedDatatype(int datatype);

} // namespace domainDB
