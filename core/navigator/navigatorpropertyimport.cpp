// The import of an IFC file's property values onto the objects of the open project.

#include "ifcmodules.h"
#include "navigatorproject.h"

#include <ifcShared/importmodule.h>

namespace velmarCore {

void NavigatorProject::importIfcProperties(int& result,
    const domainBim::ImportOptionsProperties& options, basic::IProgress* progress, QTextStream* log)
{
    datamodelIFC::ImportModule* module = ifcImportModule();
    const int status = module ? module->importProperties(this, options, progress, log) : -1;
    if (status > 0)
        result = 1;
    else if (status == -1)
        result = -1;
    else
        result = 0;
}

} // namespace velmarCore
