#pragma once

#include <basic/errorcode.h>

#include <QString>

namespace model {
class IProject;
} // namespace model

namespace domainGeometry3D {

class WireModeSchemaModel;

// The project's wire-mode schema file (project base name + ".wms.xml"): root "wmsModel" with
// the time and user of saving, the "IDMapping" of the schemas' and elements' identifiers and
// one "wms" per schema in list order. Written whole; false when it could not be written (the
// former file then stays).
bool writeWireModeSchemas(const WireModeSchemaModel& schemas, const QString& path);
// Appends the file's schemas to the model. Identifiers that name no geometric element of the
// project are dropped. A file that cannot be opened answers -1 with "Could not open file [%1]",
// one that is not well-formed XML, or whose text elements hold elements, -2 with the reader's
// error; either adds nothing. Success is 1.
basic::ErrorCode readWireModeSchemas(
    WireModeSchemaModel& schemas, model::IProject& project, const QString& path);

} // namespace domainGeometry3D
