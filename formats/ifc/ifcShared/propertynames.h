#pragma once

#include <QString>

namespace datamodelIFC {

// A property's name in the model joins its set's name and its own with a colon, so a set "S:T"
// holding "U" and a set "S" holding "T:U" both give "S:T:U". The import keeps the one whose
// set a type of that name does not record under the joined name with a mark ("S:T:U~(2)"),
// its set recorded on its type; the export writes the property's own name ("T:U") again.
QString markedPropertyName(const QString& joined, int number);
// The member name without the mark markedPropertyName adds; unchanged when it has none.
QString unmarkedPropertyName(const QString& name);

} // namespace datamodelIFC
