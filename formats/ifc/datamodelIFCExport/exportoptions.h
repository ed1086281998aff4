#pragma once

#include <domainBim/exportoptions.h>

#include <QString>

namespace domainBuildingStructure {
class BuildingStructureModel;
}

namespace datamodelIFC {

// The options of the IFC export: those every model exporter shares (the property providers,
// visibleOnly, currentMaterials for the colours, activePropertyTypesOnly, inheritedValues,
// evaluateFormulas, propertyTypeBookmark), then the IFC ones. A value type.
struct ExportOptions : domainBim::ExportOptions
{
    // Move the sites by the project's global translation (from the model reference point of the
    // geometry project's location data to its global reference point).
    bool applyGlobalCoordinates = false;
    // Surfaces flagged as openings become IfcOpeningElements in their host's spatial element,
    // without a voids relation, as the host's body has them cut already; off, they are left out.
    bool exportOpenings = false;
    // Property sets by the set-name prefix of each property ("Pset_Wall:Height"); off, one set
    // "Pset_Velmar" with every property under its full name.
    bool groupPropertySets = true;
    // The header names IFC4X1 and alignments are written; off, the header says IFC4 and
    // alignments are left out.
    bool ifc4x1 = false;
    // When set, the spatial structure and the assignment of objects come from it. Not owned.
    domainBuildingStructure::BuildingStructureModel* buildingStructureModel = nullptr;
    // The XML file of type-mapping rules; empty for none.
    QString typeMappingFile;
};

} // namespace datamodelIFC
