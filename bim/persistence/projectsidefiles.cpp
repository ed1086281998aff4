/*
 * Keeps the suffix lists of the side files and tells from the end of a path whether a file is
 * read-only.
 */
#include "projectsidefiles.h"

namespace domainBim {

namespace sideFiles {

const QStringList& all()
{
    // The list is filled by hand, so a suffix added to the header must be added here too.
    static const QStringList suffixes {projectProperties, cuttingLines, geometryModels,
        selectionSets, alignmentRegions, scheduleModels, colourSchemes, viewpoints, topViews, notes,
        geometryPrograms, schedulePrograms, taskVisualisation, taskRestrictions, calendars,
        lockedObjects, objectMapping, wireModeSchemas, documentModels, legacyDocuments,
        quantityModels, buildingStructureModels, billModels, typeModels, processComponentModels,
        resourceModels, checkModels, attributeChecks, clashModels, location, propertyTypes,
        objectLists};
    return suffixes;
}

const QStringList& readOnly()
{
    static const QStringList suffixes {legacyDocuments};
    return suffixes;
}

bool isReadOnly(const QString& path)
{
    for (const QString& suffix : readOnly()) {
        // The match is case-sensitive and includes the leading dot: "F/N.doc.xml" matches,
        // "F/N.prjDOC.xml" does not.
        if (path.endsWith(suffix))
            return true;
    }
    return false;
}

} // namespace sideFiles

} // namespace domainBim
