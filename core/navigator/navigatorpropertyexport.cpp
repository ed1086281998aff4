// The export of chosen property values of the open project's objects into an IFC file.

#include "navigatorproject.h"

#include "ifcmodules.h"

#include <datamodelIFCExport/exportmodule.h>

#include <domainBim/propertylistoptions.h>

#include <QMap>

namespace velmarCore {

namespace {

// Copies the hash into a map, because a QHash iterates in no fixed order while a QMap runs by
// ascending key: domains 7, 2 and 5 come out as 2, 5, 7.
template <typename Value> QMap<int, Value> ordered(const QHash<int, Value>& byDomain)
{
    QMap<int, Value> result;
    for (auto entry = byDomain.cbegin(); entry != byDomain.cend(); ++entry)
        result.insert(entry.key(), entry.value());
    return result;
}

} // namespace

void NavigatorProject::exportPropertiesIFC(int& result,
    const QHash<int, QSet<model::Element*>>& elements,
    const QHash<int, QSet<model::PropertyTypeKey>>& propertyTypes,
    const domainBim::ExportOptionsProperties& options, basic::IProgress* progress)
{
    datamodelIFC::ExportModule* module = ifcExportModule();
    // Without an export module the result is -1 and nothing is copied; otherwise it is the
    // module's own status, passed on unchanged.
    result = module ? module->exportProperties(
                 this, ordered(elements), ordered(propertyTypes), options, progress)
                    : -1;
}

} // namespace velmarCore
