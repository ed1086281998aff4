#pragma once

#include <domainBim/exportoptions.h>

namespace datamodelSKP {

// The options of the SketchUp export: the shared ones (propertyProviders, visibleOnly,
// currentMaterials, activePropertyTypesOnly, inheritedValues, propertyTypeBookmark), then the
// file version handed to the save, and whether composite containers become component
// definitions with one instance each and containers become groups.
struct ExportOptions : public domainBim::ExportOptions
{
    ExportOptions() = default;
    explicit ExportOptions(const domainBim::ExportOptions& shared)
        : domainBim::ExportOptions(shared)
    {
    }

    int version = 10;
    bool exportComponents = false;
    bool exportGroups = false;
};

} // namespace datamodelSKP
