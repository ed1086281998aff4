#include "navigatorproject.h"

#include <persistence/persistencecalculationconfig.h>
#include <persistence/persistencecloud.h>
#include <persistence/persistencefolders.h>
#include <persistence/persistencepropertytypes.h>
#include <persistence/projectsidefiles.h>

#include <domainBim/dataproviderrest.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/tools4d.h>

#include <domainGeometry3D/alignmentregionsfile.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objecttooltipmodel.h>
#include <domainGeometry3D/quickinfomodel.h>
#include <domainGeometry3D/wiremodeschemafile.h>

#include <model/objecthierarchy.h>
#include <model/projectfilereads.h>
#include <model/unreadfiles.h>

#include <basicGui/promptservice.h>

#include <basic/fileutils.h>
#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/versionnumber.h>
#include <basic/wholefile.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace velmarCore {

namespace {

const QString continued = QStringLiteral(" ... ");
const QString WebFormsRootElement = QStringLiteral("webFormsConfig");
const QString RegionsSuffix = domainBim::sideFiles::alignmentRegions;

// The alignments of the project's object tree, then those of the models whose trees are not
// attached to it, each depth first.
QList<domainGeometry3D::ObjectAlignment*> projectAlignments(domainGeometry3D::Project& geometry)
{
    QList<domainGeometry3D::ObjectAlignment*> alignments;
    if (model::IObjectHierarchy* tree = geometry.getObjectHierarchy())
        domainGeometry3D::collectAlignments(tree->getRootContainer(), alignments);
    for (domainGeometry3D::Model* model : geometry.getGeometricModels()) {
        if (model->getRootContainer() && !model->getRootContainer()->getParent())
            domainGeometry3D::collectAlignments(model->getRootContainer(), alignments);
    }
    return alignments;
}

} // namespace

QString NavigatorProject::savedFileTarget(const QString& path)
{
    return model::unreadFileTarget(path);
}

void NavigatorProject::tellWrittenBeside(bool inABox)
{
    // What the save's writers and the project's own writers (model::sideFileTarget) wrote beside.
    const QList<QPair<QString, QString>> writtenBeside = model::takeWrittenBeside();
    for (const auto& [damaged, beside] : writtenBeside)
        progressError(tr("The file [%1] could not be read whole and stays as it is; what the "
                         "project holds now is written to [%2].")
                          .arg(QDir::toNativeSeparators(damaged), QDir::toNativeSeparators(beside)));
    if (!inABox || writtenBeside.isEmpty())
        return;
    QString text = QStringLiteral("<html>")
        + tr("These files of the project could not be read whole and stay as they are; what the "
             "project holds of them was saved beside them:")
        + QStringLiteral("<br>");
    for (const auto& [damaged, beside] : writtenBeside)
        text += QStringLiteral("<br>- <b>%1</b><br>&nbsp;&nbsp;%2")
                    .arg(QDir::toNativeSeparators(damaged).toHtmlEscaped(),
                        tr("saved to %1")
                            .arg(QStringLiteral("<b>%1</b>")
                                     .arg(QDir::toNativeSeparators(beside).toHtmlEscaped())));
    text += QStringLiteral("</html>");
    basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
        tr("Damaged Project Files"), text, QMessageBox::Ok, QMessageBox::Ok);
}

QString NavigatorProject::sideFileToRead(const QString& path)
{
    // The opening chose once for each side file.
    const bool chosen = model::isSideFile(path);
    const QString read = model::readProjectFile(path).source;
    if (chosen)
        return read;
    if (read != path && !QFileInfo::exists(path))
        progressError(tr("The file [%1] is missing; the project reads [%2], which a save wrote "
                         "beside it, and the next save writes the file again.")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(read)));
    else if (read != path)
        progressError(tr("The file [%1] could not be read whole and stays as it is; the project "
                         "reads [%2], which a save wrote beside it, and saves write there.")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(read)));
    return read;
}

void NavigatorProject::keepDamagedFile(const QString& path)
{
    model::markUnreadFile(path);
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (m_damagedTold.contains(file))
        return;
    m_damagedTold.insert(file);
    progressError(tr("The file [%1] could not be read whole; it is kept as it is.")
                      .arg(QDir::toNativeSeparators(path)));
}

void NavigatorProject::chooseSideFilesToRead()
{
    m_damagedTold.clear();
    for (const QString& suffix : domainBim::sideFiles::all())
        sideFileToRead(siblingFile(suffix));
}

void NavigatorProject::tellDamagedSideFiles()
{
    for (const QString& suffix : domainBim::sideFiles::all()) {
        const QString read = model::readSource(siblingFile(suffix));
        if (model::isUnreadFile(read))
            keepDamagedFile(read);
    }
}

bool NavigatorProject::reportSavingWritten(bool written)
{
    if (written)
        reportSavingOk();
    else
        reportSavingErrors();
    return written;
}

bool NavigatorProject::writeWireModeSchemasStep(const QString& projectBase)
{
    addSavingLine(tr("Writing Wire Mode Schemas") + continued);
    const QString path = savedFileTarget(projectBase + domainBim::sideFiles::wireModeSchemas);
    const bool written = domainGeometry3D::writeWireModeSchemas(
        getDomainGeometry()->getProject()->getWireModeSchemaModel(), path);
    if (!written)
        progressError(tr("Could not write file [%1].").arg(path));
    return reportSavingWritten(written);
}

bool NavigatorProject::writeCloudStep(const QString& folder)
{
    addSavingLine(tr("Writing Cloud Settings and Cache") + continued);
    basic::ErrorCode result;
    domainBim::PersistenceCloud::write(result, *getDataProviderREST(), folder);
    if (result.code < 0)
        progressError(result.message());
    reportSavingCode(result.code);
    return result.code >= 0;
}

bool NavigatorProject::writeScriptFiles(const QString& folder)
{
    addSavingLine(tr("Writing Scripts") + continued);
    return reportSavingWritten(m_scriptingModel.writeScripts(folder));
}

bool NavigatorProject::writeSessionDataStep(const QString& projectFile)
{
    addSavingLine(tr("Writing Session Data") + continued);
    return reportSavingWritten(writeSessionData(projectFile));
}

bool NavigatorProject::writeCalculationConfigStep(const QString& projectFile)
{
    // The step has no line of its own; only a failure shows.
    const QString folder = domainBim::globalFolder(*this, QFileInfo(projectFile).absolutePath());
    const QString path = folder + QStringLiteral("/cfgTools4D.xml");
    int status = 1;
    if (domainBim::ensureFolder(folder))
        domainBim::PersistenceCalculationConfig::write(
            status, getTools4D()->getCalculationConfig(), path);
    else
        status = -1;
    if (status < 0)
        progressError(tr("Could not write file [%1].").arg(path));
    return status >= 0;
}

bool NavigatorProject::writeCuttingLinesStep(const QString& projectBase)
{
    addSavingLine(tr("Writing Cutting Lines") + continued);
    const QString path = savedFileTarget(projectBase + domainBim::sideFiles::cuttingLines);
    int status = 0;
    domainGeometry3D::CuttingObjectsModel::writeFile(
        getDomainGeometry()->getProject()->getCuttingObjectsModel(), path, QSet<int>(), status);
    if (status < 0)
        progressError(tr("Could not write file [%1].").arg(path));
    return reportSavingWritten(status >= 0);
}

void NavigatorProject::writeAlignmentRegions(
    const QString& path, basic::ErrorCode& result, basic::IProgress* /*progress*/)
{
    result = domainGeometry3D::writeAlignmentRegionsFile(
        path, projectAlignments(*getDomainGeometry()->getProject()));
}

void NavigatorProject::readAlignmentRegions(
    const QString& path, basic::ErrorCode& result, basic::IProgress* progress)
{
    result = domainGeometry3D::readAlignmentRegionsFile(
        path, projectAlignments(*getDomainGeometry()->getProject()), progress);
}

bool NavigatorProject::writeAlignmentRegionsStep(const QString& projectBase)
{
    addSavingLine(tr("Writing Regions of Alignments") + continued);
    basic::ErrorCode result;
    writeAlignmentRegions(savedFileTarget(projectBase + RegionsSuffix), result, savingProgress());
    if (result.code < 0)
        progressError(result.message());
    return reportSavingWritten(result.code >= 0);
}

bool NavigatorProject::writePropertyTypeBookmarksStep(const QString& projectFile)
{
    addSavingLine(tr("Writing Property Types Bookmarks") + continued);
    const QString folder = QFileInfo(projectFile).absolutePath();
    // The writer creates no folder.
    domainBim::ensureFolder(domainBim::globalFolder(*this, folder));
    domainBim::ensureFolder(domainBim::sessionFolder(*this, folder));
    const basic::ErrorCode result = domainBim::PersistencePropertyTypes::writeBookmarks(*this);
    if (result.code < 1)
        progressError(tr("Could not write the property type bookmarks."));
    return reportSavingWritten(result.code >= 1);
}

bool NavigatorProject::writeQuickInfoTemplatesStep(const QString& projectBase)
{
    domainGeometry3D::QuickInfoModel& quickInfo
        = getDomainGeometry()->getProject()->getQuickInfoModel();
    const QString folder = projectBase + QStringLiteral(".templates");
    if (!QFileInfo(folder).isDir() && quickInfo.itemCount() == 0
        && quickInfo.getHtmlTemplate().isEmpty() && quickInfo.getRuleGroups().isEmpty())
        return true;
    addSavingLine(tr("Writing QuickInfo Templates") + continued);
    const bool written = QDir().mkpath(folder) && quickInfo.saveTemplates(folder);
    if (!written)
        progressError(tr("Could not write the QuickInfo templates to [%1].").arg(folder));
    return reportSavingWritten(written);
}

bool NavigatorProject::writeObjectInfoListsStep(const QString& projectBase)
{
    const domainGeometry3D::ObjectTooltipModel& tooltips
        = getDomainGeometry()->getProject()->getTooltipModel();
    const QString listed = projectBase + domainBim::sideFiles::objectLists;
    if (!tooltips.hasObjectLists() && !QFileInfo::exists(listed) && !model::awaitsWrite(listed))
        return true;
    const QString path = savedFileTarget(listed);
    addSavingLine(tr("Writing ObjectInfo Lists") + continued);
    const bool written = tooltips.writeObjectLists(path);
    if (!written)
        progressError(tr("Could not write file [%1]").arg(path));
    return reportSavingWritten(written);
}

bool NavigatorProject::writeWebFormsConfigStep(const QString& projectFile)
{
    addSavingLine(tr("Writing WebForms Config") + continued);
    const QString path = WebFormsManager::configFile(projectFile);
    // A file that was not read whole holds more than the manager; it stays as it is.
    if (model::isUnreadFile(path))
        return reportSavingWritten(true);
    const bool written = domainBim::ensureFolder(QFileInfo(path).absolutePath())
        && m_webFormsManager.writeXmlFile(path, WebFormsRootElement);
    if (!written)
        progressError(tr("Could not write file [%1].").arg(path));
    return reportSavingWritten(written);
}

bool NavigatorProject::readAlignmentRegionsStep(const QString& directory, QStringList& warnings)
{
    progressMessage(tr("Reading Regions of Alignments ... "));
    const QString path
        = sideFileToRead(basic::fileInFolder(directory, getProjectName() + RegionsSuffix));
    if (QFile(path).open(QIODevice::ReadOnly)) {
        basic::ErrorCode result;
        readAlignmentRegions(path, result, nullptr);
        if (result.code < 0) {
            warnings.append(tr("reading error: %1").arg(RegionsSuffix));
            keepDamagedFile(path);
        } else if (result.code == 2) {
            warnings.append(tr("%1: %2").arg(RegionsSuffix, result.text));
        }
    } else if (basic::VersionNumber::fromString(
                   readProjectFileVersion(getProjectInfo().getFileName()))
        > basic::VersionNumber::fromString(QStringLiteral("2.2"))) {
        // Older versions kept no regions file. Compared as versions, so that "10.0" counts
        // as newer and "2.2.0" as "2.2".
        warnings.append(tr("not found: %1").arg(RegionsSuffix));
    }
    progressMessage(tr("Reading Regions of Alignments. Done."));
    return true;
}

void NavigatorProject::readScriptFiles()
{
    // The folder is made when it is missing, so that the project has one to keep scripts in.
    const QString folder = getScriptsFolder();
    if (folder.isEmpty())
        return;
    progressMessage(tr("Reading Scripts ..."));
    m_scriptingModel.readScripts(folder);
    progressMessage(tr("Reading Scripts. Done."));
}

void NavigatorProject::readCalculationConfig(const QString& projectFile)
{
    domainBim::PersistenceCalculationConfig::read(getTools4D()->getCalculationConfig(),
        domainBim::globalFolder(*this, QFileInfo(projectFile).absolutePath())
            + QStringLiteral("/cfgTools4D.xml"));
}

void NavigatorProject::readWebFormsConfig(const QString& projectFile)
{
    m_webFormsManager.setProjectDirectory(QFileInfo(projectFile).absolutePath());
    const QString path = WebFormsManager::configFile(projectFile);
    if (!QFileInfo::exists(path))
        return;
    basic::ErrorCode result;
    const QVariantMap map
        = basic::readXmlFileToVariantMap(result, model::readProjectFile(path).source, true);
    if (result.code > 0)
        m_webFormsManager.fromVariantMap(map);
    if (result.code != 1) {
        model::markUnreadFile(path);
        progressError(tr("The web forms configuration [%1] could not be read whole; the file is "
                         "kept as it is.")
                          .arg(path));
    }
}

bool NavigatorProject::saveMessage(const QString& html, const QDate& date)
{
    if (html.isEmpty())
        return true;
    const QString folder = getMessagesFolder();
    if (folder.isEmpty()) {
        progressError(QStringLiteral("Could not create directory [%1]")
                          .arg(QDir(getProjectDirectory())
                                   .filePath(getProjectName() + QStringLiteral(".messages"))));
        return false;
    }
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm"));
    const QString user = basic::currentUserName();
    const QString ending = date.isValid()
        ? QStringLiteral("_%1.html").arg(date.toString(QStringLiteral("yyyy-MM-dd")))
        : QStringLiteral(".html");
    // A second comment of the same minute keeps the first one.
    const QString stem = folder + QStringLiteral("/msg_") + time + QLatin1Char('_') + user;
    QString path = stem + ending;
    for (int counter = 2; QFileInfo::exists(path); ++counter)
        path = stem + QLatin1Char('~') + QString::number(counter) + ending;
    progressMessage(tr("Saving Message ..."));
    basic::WholeFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        QTextStream stream(&file);
        stream << html;
        stream.flush();
        written = stream.status() == QTextStream::Ok && file.commitWhole();
    }
    if (!written) {
        progressError(tr("Message could not be saved."));
        return false;
    }
    progressMessage(tr("Message saved."));
    return true;
}

} // namespace velmarCore
