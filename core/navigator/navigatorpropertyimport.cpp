// The import of an IFC file's property values onto the objects of the open project.

#include "navigatorproject.h"

#include <datamodelIFC/dataifc.h>

namespace velmarCore {

void NavigatorProject::importIfcProperties(int& result,
    const domainBim::ImportOptionsProperties& options, basic::IProgress* progress, QTextStream* log)
{
    int status = 0;
    {
        datamodelIFC::DataIFC reader;
        reader.importProperties(this, options, status, progress, log);
    }
    if (status > 0)
        result = 1;
    else if (status == -1)
        result = -1;
    else
        result = 0;
}

} // namespace velmarCore
