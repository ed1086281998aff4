#include "laserscanformats.h"

#include "projectbase.h"

#include <datamodelLaserScan/importfile.h>
#include <datamodelLaserScan/zrlsfile.h>
#include <datamodelLaserScanGui/importlaserscandialog.h>

#include <domainLaserScan/laserscanmodel.h>

#include <basic/wholefile.h>

#include <QDataStream>
#include <QFileInfo>

namespace velmarCore {

namespace {

ModelImport importLaserScan(ProjectBase&, const QString& path,
    const domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress)
{
    ModelImport result;
    result.options = options;
    if (QFileInfo(path).suffix().toLower() == QLatin1String("zrls")) {
        result.model.reset(datamodelLaserScan::importFileZRLS(path, progress));
        result.status = result.model ? 1 : -1;
        return result;
    }
    int status = 0;
    if (interactive) {
        // The options the user set carry over to the next file of the batch; a rejected dialog
        // (also after an abort) hands no model back.
        domainLaserScan::Model* model = nullptr;
        if (datamodelLaserScanGui::execImportDialog(model, result.options, path, status) != 1)
            status = qMin(status, 0);
        result.model.reset(model);
    } else {
        result.model.reset(datamodelLaserScan::importFile(path, options, status, progress));
    }
    // A reader that leaves no status but hands a model out has read it.
    result.status = result.model ? qMax(status, 1) : qMin(status, -1);
    return result;
}

} // namespace

void connectLaserScanFormats(ProjectBase& project)
{
    project.getImporters().add(QStringLiteral("laserscan"), &importLaserScan);
}

bool writeModelToZrls(domainLaserScan::Model* model, const QString& path)
{
    if (!model)
        return false;
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    datamodelLaserScan::writeModelToZRLS(model, stream, nullptr);
    if (stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        file.commitWhole();
        return false;
    }
    return file.commitWhole();
}

} // namespace velmarCore
