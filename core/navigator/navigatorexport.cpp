/*
 * Writes a model, or a list of models, to a file in one of several formats and keeps the outcome
 * in m_lastExportResult. The document exports first fetch the geometry model and return before the
 * dialog opens when there is none. After that an export opens the shared progress dialog, runs a
 * writer or an exporter looked up by format name, reports the returned code and closes the dialog.
 * Each beginExportDialog needs its endExportDialog, because a depth counter decides when the
 * dialog is deleted.
 */
#include "navigatorproject.h"

#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/exportoptions.h>
#include <datamodelZri/zricsv.h>
#include <datamodelZri/zriwriter.h>

#include <domainBimGui/exportingdialog.h>

#include <domainBim/document.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/exportproviders.h>

#include <domainGeometry3D/geometrymodel.h>

#include <basicGui/promptservice.h>

#include <basic/platform.h>
#include <basic/wholefile.h>

#include <QDateTime>
#include <QXmlStreamWriter>

#include <exception>

namespace velmarCore {

namespace {

const QString sourceApplication = QStringLiteral("VELMAR QUON");

// Changes the model itself, not a copy, so the stamp stays in its metadata after the export.
// Callers run it before the writer, which gets the same model.
void stampExport(domainGeometry3D::Model& model)
{
    model::MetaData& metaData = model.getMetaData();
    metaData.setExportCreatedBy(sourceApplication);
    metaData.setExportCreated(QDateTime::currentDateTime());
}

// Tells an abort from a failure by the start of the message alone, with case counted: "Aborted by
// user." is an abort, "Write aborted" is not. The code is not looked at, so a writer that aborts
// has to keep this wording.
bool isAbort(const basic::ErrorCode& result)
{
    return result.message().startsWith(QLatin1String("Aborted"));
}

// Writes a zrixml document whole into the file: the old file stays when the write fails or
// is aborted. Code 1 written, -2 the file cannot be opened, otherwise the writer's result.
template <typename Write>
basic::ErrorCode saveZriDocument(datamodelZri::ZriWriter& writer, const QString& path, Write write)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return basic::ErrorCode(-2, file.errorString());
    QXmlStreamWriter stream(&file);
    stream.setAutoFormatting(true);
    stream.setAutoFormattingIndent(2);
    // A false return drops what was written so far. The writer's result is passed on if it is
    // negative or an abort; otherwise the code becomes -1 with the same message, so code 0 with
    // "No objects" ends as -1.
    if (!write(stream)) {
        file.cancelWriting();
        const basic::ErrorCode& result = writer.result();
        return result.code < 0 || isAbort(result) ? result : basic::ErrorCode(-1, result.message());
    }
    // The left side is tested first, so a stream that failed never reaches the commit and the old
    // file is not replaced.
    if (stream.hasError() || !file.commitWhole())
        return basic::ErrorCode(-1, file.errorString());
    return basic::ErrorCode(1, QString());
}

} // namespace

// Opens the dialog for the outermost export. The counter goes up on every call, also on the early
// return, so a nested export shares the open dialog; its abortable value is then ignored and the
// stored result is not reset.
void NavigatorProject::beginExportDialog(bool abortable)
{
    if (m_exportDepth++ > 0 && m_exportDialog)
        return;
    m_lastExportResult = basic::ErrorCode(0, QString());
    m_exportDialog = new domainBimGui::ExportingDialog(nullptr, Qt::FramelessWindowHint);
    m_exportDialog->setAbortButton(abortable);
    m_exportDialog->setWindowModality(Qt::ApplicationModal);
    m_exportDialog->show();
}

// Deletes the dialog at the last level only. With two nested exports the inner call takes the
// depth from 2 to 1 and leaves the dialog, the outer one takes it to 0 and deletes it.
void NavigatorProject::endExportDialog()
{
    --m_exportDepth;
    if (m_exportDepth < 1 && m_exportDialog) {
        delete m_exportDialog;
        // Null means that no dialog exists; without the reset a later call could reach the deleted
        // one.
        m_exportDialog = nullptr;
    }
}

// Call it between beginExportDialog and endExportDialog, as it needs the open dialog. A positive
// code is a success, an abort message is tested next, and everything else, code 0 included, counts
// as a failure.
void NavigatorProject::reportExport(const basic::ErrorCode& result, const QString& successLine)
{
    m_lastExportResult = result;
    domainBimGui::ExportingDialog* dialog = m_exportDialog;
    dialog->message(QStringLiteral("\n"));
    if (result.code > 0) {
        dialog->message(successLine);
        dialog->message(QStringLiteral("<font color=\"#00ff00\">OK</font>"));
        dialog->status(tr("Done."));
        dialog->setProgress(1.0);
        dialog->setFinished(3000);
    } else if (isAbort(result)) {
        dialog->status(tr("Aborted."));
        dialog->setProgress(0.0);
        dialog->setFinished(3000);
    } else {
        // A writer may fail without a text; then only the general line below appears.
        if (!result.message().isEmpty())
            dialog->error(result.message());
        dialog->message(tr("Something went wrong. Export fails."));
        dialog->setFinished(0);
    }
}

// Needs the open dialog. The caller owns the returned scope and has to keep it in a variable until
// the writer is done, since dropping the return value would destroy the scope at once.
std::unique_ptr<domainBim::ExportCachesScope> NavigatorProject::prepareExportCaches(
    const QList<model::IPropertyProvider*>& providers)
{
    m_exportDialog->status(tr("Preparing Caches ..."));
    auto caches = std::make_unique<domainBim::ExportCachesScope>(this, providers);
    m_exportDialog->status(QString());
    return caches;
}

// Takes the place of reportExport when the file could not be opened, so that the message names the
// path. Closing the dialog is left to the caller.
void NavigatorProject::reportUnwritable(const QString& path)
{
    m_lastExportResult = basic::ErrorCode(-2, tr("Unable to write to file '%1'!").arg(path));
    m_exportDialog->message(QStringLiteral("\n"));
    m_exportDialog->error(m_lastExportResult.message());
    m_exportDialog->setFinished(0);
}

void NavigatorProject::logExportTarget(const QString& heading, const QString& path)
{
    m_exportDialog->message(heading);
    // The path is escaped because the line is markup, in which an ampersand or angle bracket in a
    // file name has a meaning of its own.
    m_exportDialog->message(QStringLiteral("<b>%1</b><br>").arg(path.toHtmlEscaped()));
}

void NavigatorProject::exportDocumentToZri(
    domainBim::Document* document, const QString& path, const datamodelZri::ExportOptions& options)
{
    domainGeometry3D::Model* model = exportedModel(document);
    // exportedModel has already stored the error, and returning before beginExportDialog keeps the
    // depth counter balanced.
    if (!model)
        return;
    beginExportDialog(true);
    const auto caches = prepareExportCaches(options.propertyProviders);
    stampExport(*model);
    logExportTarget(tr("Exporting Model '%1' to:").arg(model->getName()), path);
    datamodelZri::ZriWriter writer(this);
    writer.setExportOptions(options);
    const basic::ErrorCode result = saveZriDocument(writer, path,
        [&](QXmlStreamWriter& stream) { return writer.writeModel(model, stream, m_exportDialog); });
    if (result.code == -2)
        reportUnwritable(path);
    else
        reportExport(result, tr("Geometry and Properties exported to file '%1'").arg(path));
    endExportDialog();
}

// Takes the models as given: an empty list goes to the writer as it is, and the models' metadata
// is not stamped here.
void NavigatorProject::exportProjectToZri(const QString& path,
    const QList<domainGeometry3D::Model*>& models, const datamodelZri::ExportOptions& options)
{
    beginExportDialog(true);
    const auto caches = prepareExportCaches(options.propertyProviders);
    logExportTarget(tr("Exporting Project to:"), path);
    datamodelZri::ZriWriter writer(this);
    writer.setExportOptions(options);
    const basic::ErrorCode result = saveZriDocument(writer, path, [&](QXmlStreamWriter& stream) {
        return writer.writeProject(models, stream, m_exportDialog);
    });
    if (result.code == -2)
        reportUnwritable(path);
    else
        reportExport(result, tr("Geometry and Properties exported to file '%1'").arg(path));
    endExportDialog();
}

// Fills the metadata itself instead of calling stampExport: here the creator is the current user,
// and the application name goes into the source field.
void NavigatorProject::exportDocumentToZr2(
    domainBim::Document* document, const QString& path, const datamodelZr2::ExportOptions& options)
{
    domainGeometry3D::Model* model = exportedModel(document);
    if (!model)
        return;
    beginExportDialog(true);
    const auto caches = prepareExportCaches(options.propertyProviders);
    model::MetaData& metaData = model->getMetaData();
    metaData.setSourceApp(sourceApplication);
    metaData.setSourceFileName(metaData.getProjectFileName());
    metaData.setSourceFormat(QStringLiteral("zr2"));
    metaData.setExportCreatedBy(basic::currentUserName());
    metaData.setExportCreated(QDateTime::currentDateTime());
    logExportTarget(tr("Exporting Model '%1' to:").arg(model->getName()), path);
    datamodelZr2::Zr2Writer writer(getDomainGeometry()->getProject());
    // Assigning through the base reference copies only the domainBim part of the options; further
    // option fields of the writer keep the values they had.
    static_cast<domainBim::ExportOptions&>(writer.exportOptions) = options;
    const basic::ErrorCode result
        = datamodelZr2::Zr2File::saveModel(writer, model, path, compressionLevel(), m_exportDialog);
    if (result.code == -2)
        reportUnwritable(path);
    else
        reportExport(result, tr("Geometry and Properties exported to file '%1'").arg(path));
    endExportDialog();
}

void NavigatorProject::exportProjectToZr2(const QString& path,
    const QList<domainGeometry3D::Model*>& models, const datamodelZr2::ExportOptions& options)
{
    beginExportDialog(true);
    const auto caches = prepareExportCaches(options.propertyProviders);
    logExportTarget(tr("Exporting Project to:"), path);
    datamodelZr2::Zr2Writer writer(getDomainGeometry()->getProject());
    static_cast<domainBim::ExportOptions&>(writer.exportOptions) = options;
    const basic::ErrorCode result = datamodelZr2::Zr2File::saveConsolidatedModel(
        writer, models, path, compressionLevel(), m_exportDialog);
    if (result.code == -2)
        reportUnwritable(path);
    else
        reportExport(result, tr("Geometry and Properties exported to file '%1'").arg(path));
    endExportDialog();
}

void NavigatorProject::exportDocumentToCsv(
    domainBim::Document* document, const QString& path, const datamodelZri::ExportOptions& options)
{
    domainGeometry3D::Model* model = exportedModel(document);
    if (!model)
        return;
    beginExportDialog(false);
    const auto caches = prepareExportCaches(options.propertyProviders);
    logExportTarget(tr("Exporting Properties of Model '%1' to:").arg(model->getName()), path);
    datamodelZri::CsvWriter writer;
    writer.exportOptions = options;
    const basic::ErrorCode result = writer.writeFile(model, path, m_exportDialog);
    if (result.code > 0) {
        reportExport(result, tr("Properties exported to file %1").arg(path));
    } else {
        // The path is shown here because reportExport prints only the writer's message. The
        // success line can stay empty, as the code is not positive in this branch.
        m_exportDialog->message(tr("Unable to write to file %1 ...").arg(path));
        reportExport(result, QString());
    }
    endExportDialog();
}

// Reports in a message box and not through reportExport, so it has to set m_lastExportResult
// itself.
void NavigatorProject::exportDocumentToZrb(domainBim::Document* document, const QString& path)
{
    domainGeometry3D::Model* model = exportedModel(document);
    if (!model)
        return;
    beginExportDialog(false);
    stampExport(*model);
    const basic::ErrorCode result
        = writeZrFile(model, path, domainBim::ApplicationConfig::StorageZrb);
    const bool written = result.code > 0;
    // A positive code is reduced to 1 without text, so 7 is stored as 1, while zero or less is
    // kept whole. This must follow beginExportDialog, which resets the stored result.
    m_lastExportResult = written ? basic::ErrorCode(1, QString()) : result;
    // Closed first, so that the application-modal progress window is gone when the message box
    // opens.
    endExportDialog();
    const QString title = tr("Export ZRB");
    if (written)
        basicGui::information(
            nullptr, title, tr("Geometry and Properties exported to file %1").arg(path));
    else
        basicGui::warning(nullptr, title,
            tr("Something went wrong. Export fails.") + QLatin1Char('\n') + result.message());
}

void NavigatorProject::exportDocumentToObj(
    domainBim::Document* document, const QString& path, const domainBim::ExportOptions& options)
{
    exportDocumentThrough(QStringLiteral("obj"), document, path, options, true,
        tr("Geometry exported to file %1").arg(path));
}

// Opens the dialog without an abort button, unlike the OBJ and IFC exports and unlike
// exportProjectToSkp.
void NavigatorProject::exportDocumentToSkp(
    domainBim::Document* document, const QString& path, const domainBim::ExportOptions& options)
{
    exportDocumentThrough(QStringLiteral("skp"), document, path, options, false,
        tr("Geometry and Properties exported to file %1").arg(path));
}

void NavigatorProject::exportDocumentToIfc(
    domainBim::Document* document, const QString& path, const domainBim::ExportOptions& options)
{
    exportDocumentThrough(QStringLiteral("ifc"), document, path, options, true,
        tr("Geometry and Properties exported to file %1").arg(path));
}

void NavigatorProject::exportProjectToObj(const QString& path,
    const QList<domainGeometry3D::Model*>& models, const domainBim::ExportOptions& options)
{
    exportProjectThrough(
        QStringLiteral("obj"), path, models, options, tr("Geometry exported to file %1").arg(path));
}

void NavigatorProject::exportProjectToSkp(const QString& path,
    const QList<domainGeometry3D::Model*>& models, const domainBim::ExportOptions& options)
{
    exportProjectThrough(QStringLiteral("skp"), path, models, options,
        tr("Geometry and Properties exported to file '%1'").arg(path));
}

void NavigatorProject::exportProjectToIfc(const QString& path,
    const QList<domainGeometry3D::Model*>& models, const domainBim::ExportOptions& options)
{
    exportProjectThrough(QStringLiteral("ifc"), path, models, options,
        tr("Geometry and Properties exported to file %1").arg(path));
}

// The format is the lookup key exactly as passed, so its spelling has to match a registered
// exporter.
void NavigatorProject::exportDocumentToFormat(const QString& format, domainBim::Document* document,
    const QString& path, const domainBim::ExportOptions& options)
{
    exportDocumentThrough(format, document, path, options, true,
        tr("Geometry and Properties exported to file %1").arg(path));
}

void NavigatorProject::exportProjectToFormat(const QString& format, const QString& path,
    const QList<domainGeometry3D::Model*>& models, const domainBim::ExportOptions& options)
{
    exportProjectThrough(
        format, path, models, options, tr("Geometry and Properties exported to file %1").arg(path));
}

// Both checks come before the dialog opens. The model is checked first, so without one the stored
// error is about the model and no warning about the format appears.
void NavigatorProject::exportDocumentThrough(const QString& format, domainBim::Document* document,
    const QString& path, const domainBim::ExportOptions& options, bool abortable,
    const QString& successLine)
{
    domainGeometry3D::Model* model = exportedModel(document);
    if (!model)
        return;
    if (!hasExporter(format))
        return;
    beginExportDialog(abortable);
    const auto caches = prepareExportCaches(options.propertyProviders);
    stampExport(*model);
    logExportTarget(tr("Exporting Model '%1' to:").arg(model->getName()), path);
    reportExport(runExporter(format, {model}, path, options), successLine);
    endExportDialog();
}

void NavigatorProject::exportProjectThrough(const QString& format, const QString& path,
    const QList<domainGeometry3D::Model*>& models, const domainBim::ExportOptions& options,
    const QString& successLine)
{
    if (!hasExporter(format))
        return;
    beginExportDialog(true);
    const auto caches = prepareExportCaches(options.propertyProviders);
    logExportTarget(tr("Exporting Project to:"), path);
    reportExport(runExporter(format, models, path, options), successLine);
    endExportDialog();
}

// Must have returned true before runExporter is called, which calls the looked-up exporter
// directly. On failure the error is stored and shown, so callers just return; for "obj" the text
// begins with "OBJ files cannot be written".
bool NavigatorProject::hasExporter(const QString& format)
{
    if (getExporters().contains(format))
        return true;
    m_lastExportResult = basic::ErrorCode(-1,
        tr("%1 files cannot be written: this program has no exporter for them.")
            .arg(format.toUpper()));
    basicGui::warning(nullptr, tr("Export Error"), m_lastExportResult.message());
    return false;
}

// Gives null for a null document, a document without a model and a model of another type, since
// dynamic_cast of null yields null. Only then is m_lastExportResult changed; no message is shown
// here.
domainGeometry3D::Model* NavigatorProject::exportedModel(const domainBim::Document* document)
{
    auto* model = document ? dynamic_cast<domainGeometry3D::Model*>(document->model) : nullptr;
    if (!model)
        m_lastExportResult
            = basic::ErrorCode(-1, tr("The document has no geometry model to export."));
    return model;
}

// Turns exceptions into code -1. One that left this method would skip endExportDialog and leave
// the depth counter too high for later exports.
basic::ErrorCode NavigatorProject::runExporter(const QString& format,
    const QList<domainGeometry3D::Model*>& models, const QString& path,
    const domainBim::ExportOptions& options)
{
    try {
        return getExporters().find(format)(*this, models, path, options, m_exportDialog);
    } catch (const std::exception& exception) {
        return basic::ErrorCode(-1, QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        return basic::ErrorCode(-1, tr("The %1 export failed.").arg(format.toUpper()));
    }
}

int NavigatorProject::compressionLevel() const
{
    const domainBim::ApplicationConfig* config = getApplicationConfig();
    // 5 applies only when there is no configuration; a configured level is passed on as it is.
    return config ? config->compressionLevel : 5;
}

} // namespace velmarCore
