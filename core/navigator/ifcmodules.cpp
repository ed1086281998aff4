/*
 * Fetches the IFC import and export objects from their modules through entry points looked up by
 * name, each at the first call for it.
 */
#include "ifcmodules.h"

#include <datamodelIFCExport/exportmodule.h>
#include <ifcShared/importmodule.h>

#include <basic/modules.h>

namespace velmarCore {

datamodelIFC::ImportModule* ifcImportModule()
{
    // The static is initialised once, so a null from a failed load is kept too: later calls return
    // null without another try.
    static datamodelIFC::ImportModule* const loaded = []() -> datamodelIFC::ImportModule* {
        const auto entry = reinterpret_cast<decltype(&velmarIfcImportModule)>(
            basic::moduleEntry(QStringLiteral("ifcImport"), "velmarIfcImportModule"));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

datamodelIFC::ExportModule* ifcExportModule()
{
    static datamodelIFC::ExportModule* const loaded = []() -> datamodelIFC::ExportModule* {
        const auto entry = reinterpret_cast<decltype(&velmarIfcExportModule)>(
            basic::moduleEntry(QStringLiteral("ifcExport"), "velmarIfcExportModule"));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

} // namespace velmarCore
