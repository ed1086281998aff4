#pragma once

#include <QString>

namespace model {

class PropertyModel;

// The project-wide property records as a file of their own ("<project>.prjProp.xml"): a
// "GlobalProperties" root around the records section.
//
// Status: 1 done; -1 the file cannot be opened or written; -7 the file is malformed or breaks
// off, in which case the records read before the damage are added and the file is to be kept
// as it is.
void writeGlobalPropertiesFile(const PropertyModel& records, const QString& fileName, int& status);
// Adds the records of the file to those already in the model.
void readGlobalPropertiesFile(PropertyModel& records, const QString& fileName, int& status);

} // namespace model
