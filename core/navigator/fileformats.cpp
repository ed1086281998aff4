/*
 * Calls the connect function of each format group on one project.
 */
#include "fileformats.h"

#include "boqformats.h"
#include "cityformats.h"
#include "dwfformats.h"
#include "ifcexport.h"
#include "laserscanformats.h"
#include "meshformats.h"
#include "orthoimageformats.h"

namespace velmarCore {

void connectFileFormats(ProjectBase& project)
{
    // A FormatRegistry keeps the later entry for a repeated key, so the order would matter if two
    // groups shared one.
    connectMeshFormats(project);
    connectCityFormats(project);
    connectDwfFormats(project);
    connectIfcFormat(project);
    connectBoqFormats(project);
    connectLaserScanFormats(project);
    connectOrthoImageFormats(project);
}

} // namespace velmarCore
