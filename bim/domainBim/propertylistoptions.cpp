/*
 * Converts the shared property export options into those of a JSON property list.
 */
#include "propertylistoptions.h"

namespace domainBim {

ImportOptionsProperties::~ImportOptionsProperties() = default;

// The file name and the spare members have no counterpart here and are not carried over.
PropertyListExportOptions::PropertyListExportOptions(const ExportOptionsProperties& options)
    : visibleOnly(options.exportVisibleObjects)
    , useActiveTypes(options.activePropertiesOnly)
    , inheritedValues(options.exportInheritedProperties)
    , evaluateFormulas(options.evaluateProperties)
    , reportNull(options.reportNull)
    , bookmarkName(options.bookmarkId)
    , domains(options.domains)
    , propertyTypes(options.propertyTypes)
{
}

} // namespace domainBim
