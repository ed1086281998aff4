#pragma once

#include <QPair>
#include <QString>

namespace domainDB {

// The value table of a datatype and its value column, e.g. (PropertyLong, lValue); two empty
// texts for datatypes without a table of their own (xs:int, xs:float, xs:ID, ...). The
// deletion table of a value table is its name followed by "Del".
QPair<QString, QString> valueTableForDatatype(int datatype);

} // namespace domainDB
