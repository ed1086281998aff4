/*
 * Resolves the module's entry function once, on the first call; a failed lookup is kept too, so
 * null stays the answer.
 */
#include "importmodule.h"

#include <basic/modules.h>

namespace datamodelIFC {

ImportModule* importModule()
{
    static ImportModule* const loaded = []() -> ImportModule* {
        const auto entry = reinterpret_cast<decltype(&velmarIfcImportModule)>(
            basic::moduleEntry(QStringLiteral("ifcImport"), "velmarIfcImportModule"));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

} // namespace datamodelIFC
