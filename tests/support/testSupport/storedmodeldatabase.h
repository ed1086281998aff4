#pragma once

#include <QString>

namespace testSupport {

// Opens the SQL connection of the given name on a private SQLite database holding the
// model tables of the server database with one stored model: record "R1", identifier "M1",
// named "Storey model", of the domain given. Its objects are a container "storey" (record
// "O1") with a surface "wall" (record "O2"), the wall listed first; a third object "O3" is
// marked deleted. The wall's representation "REP1" at level of detail 1 uses the material
// "MAT1" ("concrete", "Concrete"); a second material "MAT2" is marked deleted. The wall's
// property set holds 2.5 for the property type 17 ("Height", "xs:double", "m") and a text for
// the unknown type 999. False when the database could not be made.
bool openStoredModelDatabase(const QString& connectionName, const QString& domain);

} // namespace testSupport
