#pragma once

namespace datamodelIFC {
class ExportModule;
class ImportModule;
}

namespace velmarCore {

// The IFC import (with OpenCascade) and the IFC export (with the parsing layer's schema table),
// each a module of the program loaded at its first use (basic::moduleEntry); null when the
// module cannot be loaded.
datamodelIFC::ImportModule* ifcImportModule();
datamodelIFC::ExportModule* ifcExportModule();

} // namespace velmarCore
