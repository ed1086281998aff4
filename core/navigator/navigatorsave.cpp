#include "navigatorproject.h"
#include "projectfileswriter.h"

#include <domainBimGui/savingprogressdialog.h>

#include <domainBim/applicationconfig.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainBim/projectlifecycleinfo.h>
#include <domainWorkScope/workscopeproject.h>

#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/zriwriter.h>
#include <datamodelZri/zriwriterbinary.h>

#include <domainDB/databasemodel.h>

#include <persistence/persistencegeometry.h>
#include <persistence/persistencepropertyprograms.h>
#include <persistence/persistencepropertytypes.h>
#include <persistence/projectsidefiles.h>

#include <db/connectiondata.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsetfiles.h>
#include <domainGeometry3D/selectionsettree.h>

#include <model/metadata.h>
#include <model/model.h>
#include <model/project.h>
#include <model/projectcopy.h>
#include <model/unreadfiles.h>

#include <basic/identifiers.h>
#include <basic/wholefile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmarCore {

namespace {

const QString continued = QStringLiteral(" ... ");

// Calls visit with every model of the projects, then with the default model.
template <typename Visit>
void forEveryModel(
    const QList<model::IProject*>& projects, model::IModel* defaultModel, Visit visit)
{
    for (model::IProject* project : projects) {
        if (!project)
            continue;
        for (model::IModel* model : project->getModels())
            visit(model);
    }
    visit(defaultModel);
}

// The changed marks of every model: a save that is taken back gives them back, so that the
// next save writes the models again.
class ModifiedMarks
{
public:
    explicit ModifiedMarks(const QList<model::IProject*>& projects, model::IModel* defaultModel)
    {
        forEveryModel(projects, defaultModel, [this](model::IModel* model) { remember(model); });
    }

    void restore() const
    {
        for (model::IModel* model : m_modified)
            model->getMetaData().setModified();
    }

private:
    void remember(model::IModel* model)
    {
        if (model && model->getMetaData().isModified() && !m_modified.contains(model))
            m_modified.append(model);
    }

    QList<model::IModel*> m_modified;
};

// The state a save changes before it knows its outcome: the project's file name and identifier,
// the file names it gives the models, and the files and folders it makes beside the project
// file (the copies of a Save As, the folders of the steps). A save that is taken back gives
// them back, so that the opened project stays where it was and the target folder keeps only
// what it held before.
class SaveTargetState
{
public:
    SaveTargetState(const QList<model::IProject*>& projects, model::IModel* defaultModel,
        const domainBim::NavigatorProjectInfo& info, const QString& folder)
        : m_info(info)
        , m_folder(folder)
        , m_entries(entries(folder))
    {
        forEveryModel(projects, defaultModel, [this](model::IModel* model) { remember(model); });
    }

    const domainBim::NavigatorProjectInfo& info() const { return m_info; }

    // The model file names as they were; what the save made in the folder is removed (a link
    // as the link, never what it leads to).
    void restore() const
    {
        for (const QPair<model::IModel*, QString>& name : m_fileNames)
            name.first->getMetaData().setProjectFileName(name.second);
        for (const QString& made : entries(m_folder)) {
            if (m_entries.contains(made))
                continue;
            const QString path = m_folder + QLatin1Char('/') + made;
            const QFileInfo entry(path);
            if (entry.isDir() && !entry.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

private:
    void remember(model::IModel* model)
    {
        if (model)
            m_fileNames.append({model, model->getMetaData().getProjectFileName()});
    }
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    domainBim::NavigatorProjectInfo m_info;
    QString m_folder;
    QStringList m_entries;
    QList<QPair<model::IModel*, QString>> m_fileNames;
};

} // namespace

void NavigatorProject::saveProject()
{
    saveProjectWait(3000, true, true, getProjectInfo().getFileName());
}

void NavigatorProject::saveProjectNoDialog()
{
    saveProjectWait(3000, false, false, getProjectInfo().getFileName());
}

void NavigatorProject::saveProjectWait(int msecs, bool emitSavedAgain, bool showDialog)
{
    saveProjectWait(msecs, emitSavedAgain, showDialog, getProjectInfo().getFileName());
}

bool NavigatorProject::saveBeforeClose(const QString& projectFile)
{
    const QString file = projectFile.isEmpty() ? askSaveAsFile() : projectFile;
    return !file.isEmpty() && saveProjectWait(3000, true, true, file);
}

// Saves under the name it asked for, which is not empty: one level.
// NOLINTNEXTLINE(misc-no-recursion)
bool NavigatorProject::saveProjectWait(
    int msecs, bool emitSavedAgain, bool showDialog, const QString& file)
{
    if (file.isEmpty()) {
        saveProjectAs();
        return false;
    }
    if (busyStatus() != NotBusy) {
        progressError(busyError().message());
        m_lastSaveSucceeded = false;
        return false;
    }
    // Every file of the save is staged and takes its place together with the others at the end.
    // Without a staging folder (an unwritable folder) the files are written directly; beside a
    // staging name that is not the user's own nothing is written at all.
    basic::SaveJournal journal(basic::SaveJournal::stagingFolderFor(file));
    if (!journal.refusal().isEmpty()) {
        const QString finalLine = tr("Error(s) saving Project %1 !").arg(file);
        m_saveReport = QStringList {journal.refusal(), finalLine};
        progressError(journal.refusal());
        progressError(finalLine);
        return false;
    }
    const bool staged = journal.isActive();
    if (m_saveDepth == 0)
        model::takeWrittenBeside();
    beginSaving(showDialog);
    const ModifiedMarks modified(
        getProjects(-1), getDomainGeometry()->getProject()->getDefaultModel());
    m_saveReport.clear();
    setSavingStatus(tr("Saving Project"));
    domainBim::NavigatorProjectInfo info = getProjectInfo();
    const bool newId = info.getProjectID().isEmpty();
    if (newId)
        info.setProjectID(basic::createId());
    appendSavingText(tr("Saving Project:") + QStringLiteral("<br>"));
    appendSavingText(QStringLiteral("[<b>%1</b>]<br>").arg(file.toHtmlEscaped()));
    addSavingLine(tr("Preparing data") + continued);

    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    const QString name = target.completeBaseName();
    // Saved as another project file, the project is a copy of its own: the files that stand in
    // the folder already belong to another project.
    const model::ProjectCopySave copy(
        !info.getFileName().isEmpty() && QFileInfo(info.getFileName()) != target);
    const SaveTargetState before(getProjects(-1),
        getDomainGeometry()->getProject()->getDefaultModel(), getProjectInfo(), folder);
    if (QFileInfo(info.getFileName()) == target) {
        const QList<QPair<QLatin1String, domainBim::DataProviderBase*>> programs {
            {domainBim::sideFiles::geometryPrograms, getDomainGeometry()->getDataProvider()},
            {domainBim::sideFiles::schedulePrograms, getDomainActivities()->getDataProvider()}};
        for (const auto& [suffix, provider] : programs) {
            const QString path = folder + QLatin1Char('/') + name + suffix;
            // A file the opening could not read whole stays where the user finds it, and the
            // domain's programs go beside it; a file the user removed after that is written
            // again. The programs' own file is in the program folder.
            if (model::awaitsWrite(path))
                domainBim::PersistencePropertyPrograms::exportAll(*provider, savedFileTarget(path));
            else if (QFile::exists(path) && !model::isUnreadFile(path))
                QFile::rename(path, path + QStringLiteral(".bak"));
        }
    }
    prepareSceneForSaving();
    // The default model's name first: no other model may take it.
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    const QString defaultModelName = name + QStringLiteral(".velmar.zrixml");
    if (geometry->getDefaultModel())
        geometry->getDefaultModel()->getMetaData().setProjectFileName(defaultModelName);
    assignModelFileNames(folder);
    assignScheduleFileNames(folder);
    assignBoqFileNames();
    reportSavingOk();

    bool failed = saveProjectDatabase(target) < 0;
    info.setFileName(target.absoluteFilePath());
    setProjectInfo(info);
    const QString base = folder + QLatin1Char('/') + name;
    failed |= writeColorSchemesFile(base + domainBim::sideFiles::colourSchemes) < 0;
    failed |= !saveViewpointsStep(folder, name);

    // The model files come first, each written whole, so that the project data file never
    // names a file that could not be written in its new form.
    addSavingLine(tr("Writing Project Model to File [%1]").arg(defaultModelName) + continued);
    const int defaultStatus = writeDefaultModelFile(folder, defaultModelName);
    reportSavingResult(defaultStatus);
    failed |= defaultStatus < 1;
    writeServerProjectStart(failed);

    addSavingLine(tr("Writing Geometry Model List") + QStringLiteral(" ..."));
    const QList<domainGeometry3D::Model*> models = geometryModelsToSave();
    if (models.isEmpty()) {
        reportSavingOk();
    } else {
        appendSavingBreak();
        setSavingPrefix(continued.trimmed() + QLatin1Char(' '));
        for (int index = 0; index < models.size(); ++index) {
            progressMessage(tr("Handle model ..."));
            failed |= writeGeometryModelStep(models.at(index), folder, index) < 1;
        }
        progressSetPrefix(QString());
        setSavingPrefix(QString());
    }

    writeGeometryProjectSteps(folder, failed);
    writeScheduleSteps(folder, failed);
    failed |= writeTopViewsFile(base + domainBim::sideFiles::topViews) < 0;
    failed |= !writeNotesStep(target);
    writeScheduleProjectFiles(folder, failed);
    failed |= !writeLockedObjectsStep(base);
    failed |= !writeWireModeSchemasStep(base);
    failed |= !writeDomainProjectSteps(folder);
    failed |= !writeDomainGroupSteps(folder);
    failed |= !writeCloudStep(folder);
    failed |= !writeResourcesSteps(folder);
    writeServerProjectFinish(failed);
    failed |= !writeScriptFiles(base + QStringLiteral(".scripts"));
    failed |= !writeProjectLocationStep(base);
    failed |= !writeSessionDataStep(target.absoluteFilePath());
    failed |= !writeCalculationConfigStep(target.absoluteFilePath());
    failed |= !writeCuttingLinesStep(base);
    failed |= !writeQuickInfoTemplatesStep(base);
    failed |= !writeObjectInfoListsStep(base);
    failed |= !writeAlignmentRegionsStep(base);

    addSavingLine(tr("Writing Property Types") + continued);
    const int typesStatus = domainBim::PersistencePropertyTypes::writePropertyTypes(
        folder + QLatin1Char('/') + name + domainBim::sideFiles::propertyTypes);
    if (typesStatus > 0) {
        reportSavingOk();
    } else {
        reportSavingErrors();
        failed = true;
    }
    failed |= !writePropertyTypeBookmarksStep(target.absoluteFilePath());
    failed |= writePackBookmarks() < 0;
    failed |= !writeWebFormsConfigStep(target.absoluteFilePath());
    failed |= !writeCustomerFilesStep(target.absoluteFilePath());

    failed |= !copySaveAsItems(folder, name);

    int status = 0;
    writeProjectDataStep(target.absoluteFilePath(), status);
    if (status < 0) {
        reportSavingErrors();
        progressError(tr("Could not write file [%1].").arg(file));
        failed = true;
    } else {
        reportSavingOk();
    }

    // The written files take their places together, and only when every file was written: a
    // save that failed anywhere leaves the files of the last save as they were.
    QString journalError;
    bool dataFileWritten = status >= 0 && !(staged && failed);
    if (!dataFileWritten) {
        journal.rollBack();
    } else if (staged && !journal.commit(&journalError)) {
        progressError(tr("Could not write file [%1].").arg(journalError));
        failed = true;
        dataFileWritten = false;
    }
    if (!dataFileWritten) {
        modified.restore();
        before.restore();
        setProjectInfo(before.info());
    }
    if (dataFileWritten)
        emit projectSaved(domainBim::ProjectSavedInfo {getProjectInfo().getFileName()});
    const QString finalLine
        = failed ? tr("Error(s) saving Project %1 !").arg(file) : tr("Project %1 saved.").arg(file);
    m_saveReport.append(finalLine);
    // Only the outermost save finishes the dialog; it stays for the person to read, and the
    // save ends without waiting for it.
    if (m_savingDialog && m_saveDepth == 1) {
        m_savingDialog->endTable();
        m_savingDialog->appendHtml(failed
                ? QStringLiteral("<font color=\"#ff0000\"><b>%1</b></font>")
                      .arg(tr("Error(s) writing Project!"))
                : QStringLiteral("<font color=\"#32cd32\"><b>%1</b></font>")
                      .arg(tr("Project saved.")));
        m_savingDialog->finishShown(failed ? 0 : msecs);
        m_finishedSavingDialog = m_savingDialog;
        m_savingDialog = nullptr;
    }
    progressSetPrefix(QString());
    if (failed)
        progressError(finalLine);
    else
        progressMessage(finalLine);
    endSaving();
    if (m_saveDepth == 0)
        tellWrittenBeside(dataFileWritten);
    if (emitSavedAgain && dataFileWritten)
        emit projectSaved(domainBim::ProjectSavedInfo {getProjectInfo().getFileName()});
    if (newId)
        emit projectInfoChanged();
    m_lastSaveSucceeded = !failed;
    return !failed;
}

bool NavigatorProject::writeCustomerFilesStep(const QString& projectFile)
{
    auto* writer = dynamic_cast<IProjectFilesWriter*>(m_customerProvider.get());
    if (!writer)
        return true;
    addSavingLine(tr("Writing Customer Files") + continued);
    QStringList errors;
    const bool written = writer->writeProjectFiles(projectFile, errors);
    for (const QString& error : qAsConst(errors))
        progressError(error);
    return reportSavingWritten(written);
}

int NavigatorProject::writeDefaultModelFile(const QString& folder, const QString& fileName)
{
    domainGeometry3D::Model* model = getDomainGeometry()->getProject()->getDefaultModel();
    if (!model)
        return 2;
    progressSetPrefix(tr("(Default model) "));
    datamodelZri::ZriWriter writer(this);
    const basic::ErrorCode result
        = writer.writeModelFile(model, folder + QLatin1Char('/') + fileName, progress());
    if (result.code > 0)
        return 1;
    progressError(result.message());
    return -1;
}

void NavigatorProject::writeGeometryProjectSteps(const QString& folder, bool& failed)
{
    addSavingLine(tr("Writing Geometry Project") + QStringLiteral(" ... <br>"));
    setSavingPrefix(QStringLiteral("... "));
    appendSavingText(tr("Writing Selection Sets") + continued);
    const int setsStatus = domainBim::PersistenceGeometry::writeSelectionSets(
        *getDomainGeometry()->getProject(), folder);
    reportSavingResult(setsStatus);
    failed |= setsStatus < 1;
    // The files of sets that are gone; one left behind does not fail the save.
    getDomainGeometry()
        ->getProject()
        ->getSelectionSets()
        .getFiles()
        .removeOrphanSelectionSetFiles();
    failed |= writeObjectRelationsStep(folder) < 1;
    appendSavingText(tr("Writing Geometry Config") + continued);
    int configStatus = 0;
    domainBim::PersistenceGeometry::writeConfig(*this, folder, savingProgress(), configStatus);
    reportSavingCode(configStatus);
    failed |= configStatus < 0;
    if (failed)
        reportSavingErrors();
    else
        reportSavingOk();
    setSavingPrefix(QString());
}

basic::IProgress* NavigatorProject::savingProgress() const
{
    return m_savingDialog;
}

void NavigatorProject::reportSavingCode(int code)
{
    if (code > 0)
        reportSavingOk();
    else if (code < 0)
        reportSavingErrors();
}

int NavigatorProject::saveProjectDatabase(const QFileInfo& target)
{
    domainDB::DataBaseModel* database = getDataBaseModel();
    if (!database || !database->isOpen())
        return 0;
    db::ConnectionData connection = database->getConnectionData();
    const QFileInfo current(connection.FileName);
    const QString projectFolder = getProjectInfo().getProjectDirectory();
    if (projectFolder.isEmpty()
        || current.absolutePath() != QFileInfo(projectFolder).absoluteFilePath()
        || current.suffix() != QLatin1String("db"))
        return 0;
    const QString targetPath = target.absolutePath() + QLatin1Char('/') + target.completeBaseName()
        + QStringLiteral(".db");
    domainBim::Document* document
        = getDocumentModel()->findDocumentByFileName(current.absoluteFilePath(), true);
    if (current == QFileInfo(targetPath)) {
        if (document)
            document->getMetaData().setProjectFileName(QFileInfo(targetPath).fileName());
        return 0;
    }
    addSavingLine(tr("Saving project database ... "));
    database->closeDB(0);
    // The copy goes to a temporary name first: an existing database beside the target is
    // replaced only by a complete copy.
    const QString partial = targetPath + QStringLiteral(".part");
    QFile::remove(partial);
    const bool copied = QFile::copy(current.absoluteFilePath(), partial)
        && (!QFile::exists(targetPath) || QFile::remove(targetPath))
        && QFile::rename(partial, targetPath);
    if (!copied) {
        QFile::remove(partial);
        progressError(tr("Could not copy the project database to [%1].").arg(targetPath));
    } else {
        if (document) {
            document->getMetaData().setExportFileName(targetPath);
            document->getMetaData().setProjectFileName(QFileInfo(targetPath).fileName());
        }
        connection.FileName = targetPath;
    }
    connection.setDbType(db::ConnectionData::DbTypeSqlite);
    basic::ErrorCode opened;
    database->openDatabase(opened, connection, false);
    if (!opened.succeeded())
        progressError(tr("Database [%1] could not be opened.").arg(connection.FileName));
    const int status = copied && opened.succeeded() ? 1 : -1;
    reportSavingResult(status);
    return status;
}

void NavigatorProject::addSavingLine(const QString& text)
{
    m_saveReport.append(QString());
    appendReport(text);
    if (m_savingDialog)
        m_savingDialog->addLine(text);
}

void NavigatorProject::appendSavingText(const QString& text)
{
    appendReport(text);
    if (m_savingDialog)
        m_savingDialog->appendHtml(text);
}

void NavigatorProject::appendReport(const QString& text)
{
    // The report keeps one line per line of the log, without the line breaks.
    static const QString lineBreak = QStringLiteral("<br>");
    if (m_saveReport.isEmpty())
        m_saveReport.append(QString());
    const bool ends = text.endsWith(lineBreak);
    m_saveReport.last() += ends ? text.left(text.size() - lineBreak.size()) : text;
    if (ends)
        m_saveReport.append(QString());
}

void NavigatorProject::appendSaveMark(const QString& text, const QString& color, bool withPrefix)
{
    if (m_saveReport.isEmpty())
        m_saveReport.append(QString());
    m_saveReport.last() += text;
    // The next writer's line starts a line of its own.
    m_saveReport.append(QString());
    if (!m_savingDialog)
        return;
    const QString prefix = m_savingDialog->prefix();
    if (!withPrefix)
        m_savingDialog->setPrefix(QString());
    m_savingDialog->appendHtml(color.isEmpty()
            ? QStringLiteral("<br>")
            : QStringLiteral("<font color=\"%1\">%2</font><br>").arg(color, text));
    m_savingDialog->setPrefix(prefix);
}

void NavigatorProject::reportSavingOk()
{
    appendSaveMark(QStringLiteral("OK"), QStringLiteral("#32cd32"));
}

void NavigatorProject::reportSavingUpToDate()
{
    appendSaveMark(tr("Up to date"), QStringLiteral("#4d82b8"), true);
}

void NavigatorProject::reportSavingErrors()
{
    appendSaveMark(tr("ERRORS"), QStringLiteral("#ff0000"));
}

void NavigatorProject::appendSavingBreak()
{
    appendSaveMark(QString(), QString());
}

void NavigatorProject::reportSavingResult(int code)
{
    if (code < 0)
        reportSavingErrors();
    else if (code == 1)
        reportSavingOk();
    else if (code == 2)
        reportSavingUpToDate();
}

void NavigatorProject::setSavingPrefix(const QString& text)
{
    if (m_savingDialog)
        m_savingDialog->setPrefix(text);
}

void NavigatorProject::setSavingStatus(const QString& text)
{
    if (m_savingDialog)
        m_savingDialog->setTitle(text);
}

} // namespace velmarCore
