/*
 * Brings files from other programs into the open project. Each model importer prepares the
 * options, has runImporter read the file into a ModelImport and passes that to addImport, which
 * yields the model that joined the project or null. Status, typed model pointer and options go
 * back to the caller; when nothing was added, the options are those from before the run. The
 * schedule formats share one routine and differ in format key and display name. Web form modules
 * go another way: an archive is picked in a dialog and unpacked below the project folder.
 */
#include "navigatorproject.h"

#include <domainActivities/taskmodel.h>

#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/metadata.h>
#include <model/model.h>
#include <model/repository.h>

#include <basicGui/promptservice.h>

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/zip.h>

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmarCore {

namespace {

// A point-cloud file read as it stands records where it came from and where it now lives.
void stampPointCloud(model::IModel& cloud, const QString& file, const QString& name)
{
    model::MetaData& metaData = cloud.getMetaData();
    // The export fields still describe the cloud's origin here, so they are copied to the source
    // fields before setExportFileName below replaces them. In the other order the source name
    // would be the path of the imported file itself.
    metaData.setSourceFileName(metaData.getExportFileName());
    metaData.setSourceFormat(metaData.getExportFormatName());
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
    metaData.setExportCreated(QFileInfo(file).lastModified());
    metaData.setExportFileName(file);
    cloud.setName(name);
}

// The items of the bill that are priced and quantified, its categories and texts aside.
int itemCount(const domainWorkScope::WorkScopeModel& bill)
{
    int items = 0;
    for (const model::Element* element : bill.getRepository()->getObjects()) {
        const auto* item = dynamic_cast<const domainWorkScope::WorkScopeItem*>(element);
        items += item && item->getKind() == domainWorkScope::WorkScopeItem::Item ? 1 : 0;
    }
    return items;
}

} // namespace

// The dialog flag passed on is interactive && !stored, so a stored cloud skips the dialog even in
// an interactive call. If no model was added, the caller gets its options back with importedBy
// filled in.
domainBim::ImportOptions NavigatorProject::importLaserScan(const QString& file,
    const domainBim::ImportOptions& options, model::IModel*& model, bool interactive, int& status)
{
    domainBim::ImportOptions given = options;
    given.importedBy = getAppConfig().userName;
    // A "zrls" cloud is read at once; an interactive import shows the dialog for every other
    // point-cloud file.
    const bool stored = QFileInfo(file).suffix().toLower() == QLatin1String("zrls");
    ModelImport run = runImporter(
        QStringLiteral("laserscan"), tr("Point cloud"), file, given, interactive && !stored);
    // Stamping comes before addImport, so the cloud already has its name and origin when it joins
    // the project.
    if (stored && run.status > 0 && run.model)
        stampPointCloud(*run.model, file, given.modelName);
    model = addImport(run, tr("Model imported."));
    status = run.status;
    return model ? run.options : given;
}

// When nothing is added, the caller's own options come back, without the importedBy set here. The
// choice rests on added and not on the cast: a model of another type returns the run's options
// while model is null.
domainBim::ImportOptions NavigatorProject::importOrthoImage(const QString& file,
    const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
    basic::ErrorCode& status)
{
    domainBim::ImportOptions given = options;
    given.importedBy = getAppConfig().userName;
    ModelImport run
        = runImporter(QStringLiteral("orthoimage"), tr("Ortho-image"), file, given, interactive);
    model::IModel* added = addImport(run, tr("Model imported."));
    model = dynamic_cast<domainGeometry3D::Model*>(added);
    status = basic::ErrorCode(run.status, status.message());
    return added ? run.options : options;
}

// An empty file name ends with status -1, a null model and untouched options before an importer
// runs. A failed run returns the prepared options, so the caller still sees the id and name chosen
// here.
domainBim::ImportOptions NavigatorProject::importSchedule(const QString& format,
    const QString& formatName, const QString& file, const domainBim::ImportOptions& options,
    domainActivities::TaskModel*& model, int& status)
{
    model = nullptr;
    if (file.isEmpty()) {
        status = -1;
        return options;
    }
    domainBim::ImportOptions prepared = options;
    if (prepared.modelId.isEmpty())
        prepared.modelId = basic::createId();
    // A name given by the caller wins. Without one, "/plans/phase2.mpp" becomes a model named
    // "phase2.mpp", extension included.
    if (prepared.modelName.isEmpty())
        prepared.modelName = QFileInfo(file).fileName();
    // Schedules are read at once: their formats have no import dialog.
    ModelImport run = runImporter(format, formatName, file, prepared, false);
    model::IModel* added = addImport(run, tr("Model imported."));
    model = dynamic_cast<domainActivities::TaskModel*>(added);
    status = run.status;
    return added ? run.options : prepared;
}

// The unnamed flag has no effect, as importSchedule reads without a dialog. The same holds for the
// other four schedule importers below.
domainBim::ImportOptions NavigatorProject::importMpp(const QString& file,
    const domainBim::ImportOptions& options, domainActivities::TaskModel*& model, bool, int& status)
{
    return importSchedule(
        QStringLiteral("mpp"), tr("MS Project MPP"), file, options, model, status);
}

domainBim::ImportOptions NavigatorProject::importMpx(const QString& file,
    const domainBim::ImportOptions& options, domainActivities::TaskModel*& model, bool, int& status)
{
    return importSchedule(
        QStringLiteral("mpx"), tr("MS Project XML"), file, options, model, status);
}

domainBim::ImportOptions NavigatorProject::importTilos(const QString& file,
    const domainBim::ImportOptions& options, domainActivities::TaskModel*& model, bool, int& status)
{
    return importSchedule(QStringLiteral("tilos"), tr("Tilos"), file, options, model, status);
}

domainBim::ImportOptions NavigatorProject::importPpl(const QString& file,
    const domainBim::ImportOptions& options, domainActivities::TaskModel*& model, bool, int& status)
{
    return importSchedule(QStringLiteral("ppl"), tr("pro-Plan PPL"), file, options, model, status);
}

domainBim::ImportOptions NavigatorProject::importAstaPowerProject(const QString& file,
    const domainBim::ImportOptions& options, domainActivities::TaskModel*& model, bool, int& status)
{
    return importSchedule(
        QStringLiteral("astapp"), tr("Asta Powerproject"), file, options, model, status);
}

domainBim::ImportOptions NavigatorProject::importGaeb(const QString& file,
    const domainBim::ImportOptions& options, domainWorkScope::WorkScopeModel*& model,
    bool interactive, int& status)
{
    model = nullptr;
    if (file.isEmpty()) {
        status = -1;
        return options;
    }
    domainBim::ImportOptions given = options;
    given.importedBy = getAppConfig().userName;
    ModelImport run = runImporter(QStringLiteral("gaeb"), tr("GAEB"), file, given, interactive);
    // The line names what joined the project: a bill with its items, no model to look at.
    const auto* bill = dynamic_cast<const domainWorkScope::WorkScopeModel*>(run.model.get());
    // Built before addImport is given the run, because bill points into run.model. tr puts the
    // item count in place of %n, then arg fills %1 with the name. A run without a bill leaves the
    // line empty.
    const QString line = bill
        ? tr("Bill of quantities imported: %1, %n item(s).", nullptr, itemCount(*bill))
              .arg(bill->getName())
        : QString();
    model::IModel* added = addImport(run, line);
    model = dynamic_cast<domainWorkScope::WorkScopeModel*>(added);
    status = run.status;
    return added ? run.options : given;
}

// Does nothing without a project folder, as there would be no place to unpack to. The dialog
// starts in the folder of the last import that unpacked something, else in the default project
// folder, else in the user's documents folder.
void NavigatorProject::importWebFormModule()
{
    const QString projectFolder = getProjectDirectory();
    if (projectFolder.isEmpty())
        return;
    QString startFolder = m_webFormModuleFolder;
    if (startFolder.isEmpty() && !getAppConfig().getDefaultProjectDir().isEmpty())
        startFolder = getAppConfig().getDefaultProjectDir() + QLatin1Char('/');
    if (startFolder.isEmpty())
        startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString filter
        = QStringLiteral("VELMAR Webform Modules (*.zip);;") + tr("All files (*.*)");
    const QString archive = basicGui::prompts().openFileName(
        nullptr, tr("Import VELMAR Webform"), startFolder, filter);
    if (archive.isEmpty())
        return;
    const QStringList extracted
        = basic::extractZip(archive, projectFolder + QStringLiteral("/velmar.modules"), progress());
    // A cancelled dialog or an archive that yields no files leaves the remembered folder as it
    // was.
    if (!extracted.isEmpty())
        m_webFormModuleFolder = QFileInfo(archive).absolutePath();
}

} // namespace velmarCore
