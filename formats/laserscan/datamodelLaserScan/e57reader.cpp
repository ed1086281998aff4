// The E57 reader lives in the module "laserScanE57" with the XML parser it needs, loaded at the
// first E57 file.

#include "importfile.h"
#include "readerframe.h"

#include <basic/modules.h>
#include <basic/progress.h>

namespace datamodelLaserScan {

namespace {

using ReadFileE57 = domainLaserScan::Model* (*)(
    const QString&, const domainBim::ImportOptions&, int&, basic::IProgress*);

ReadFileE57 e57Reader()
{
    static const ReadFileE57 reader = reinterpret_cast<ReadFileE57>(
        basic::moduleEntry(QStringLiteral("laserScanE57"), "velmarReadFileE57"));
    return reader;
}

} // namespace

domainLaserScan::Model* importFileE57(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress)
{
    const ReadFileE57 read = e57Reader();
    if (!read) {
        status = -1;
        if (progress)
            progress->message(trLaserScan("The E57 reader could not be loaded."));
        return nullptr;
    }
    return read(fileName, options, status, progress);
}

} // namespace datamodelLaserScan
