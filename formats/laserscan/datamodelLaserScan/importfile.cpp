/*
 * Picks the laser scan reader that fits a file's suffix and passes its result and status straight
 * through.
 */
#include "importfile.h"

#include "plyimport.h"
#include "readerframe.h"

#include <basic/progress.h>

#include <QFileInfo>

namespace datamodelLaserScan {

domainLaserScan::Model* importFile(const QString& fileName, const domainBim::ImportOptions& options,
    int& status, basic::IProgress* progress)
{
    status = 0;
    // Only the part after the last dot counts, in lower case: "site.01.PTS" gives "pts".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("xyz"))
        return importFileXYZ(fileName, options, status, progress);
    if (suffix == QLatin1String("pts"))
        return importFilePTS(fileName, options, status, progress);
    if (suffix == QLatin1String("ply"))
        return importFilePLY(fileName, options, status, progress);
    if (suffix == QLatin1String("e57"))
        return importFileE57(fileName, options, status, progress);
    // The status is still the 0 set at the start, so the caller learns of this case by the null
    // result.
    if (progress)
        progress->message(trLaserScan("Import failed, wrong file format."));
    return nullptr;
}

} // namespace datamodelLaserScan
