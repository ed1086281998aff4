#include "navigatorproject.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>

#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/domainmask.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/project.h>

#include <basicGui/promptservice.h>

#include <basic/depthfirst.h>
#include <basic/fileutils.h>
#include <basic/singletons.h>

#include <QDir>
#include <QFileInfo>

namespace velmarCore {

namespace {

// The folder the save-as dialog starts in; one for the whole run.
QString& rememberedSaveAsFolder()
{
    static QString folder;
    return folder;
}

void forgetSaveAsFolder()
{
    rememberedSaveAsFolder().clear();
}

const basic::SingletonResetRegistrar resetRegistrar(&forgetSaveAsFolder);

// Copies a file or a folder tree to the target. Whatever exists at the target already stays as
// it is: the target folder may hold files of other projects. True when everything missing at
// the target could be copied. Links are not followed.
bool copyKeepingExisting(const QString& source, const QString& target)
{
    bool copied = true;
    basic::walkDepthFirst(
        qMakePair(source, target),
        [&copied](const QPair<QString, QString>& copy, QVector<QPair<QString, QString>>& below) {
            const QFileInfo from(copy.first);
            const QFileInfo to(copy.second);
            if (!from.exists() || from.absoluteFilePath() == to.absoluteFilePath())
                return true;
            if (!to.exists() && !to.isSymLink()) {
                copied &= basic::copyDirectory(copy.first, copy.second);
                return true;
            }
            if (!from.isDir() || from.isSymLink() || !to.isDir() || to.isSymLink())
                return true;
            const QFileInfoList entries = QDir(copy.first).entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& entry : entries)
                below.append(
                    qMakePair(entry.filePath(), copy.second + QLatin1Char('/') + entry.fileName()));
            return true;
        },
        [](const QPair<QString, QString>&) { return true; });
    return copied;
}

} // namespace

const QString& NavigatorProject::getLastSaveAsFolder()
{
    return rememberedSaveAsFolder();
}

QString NavigatorProject::askSaveAsFile()
{
    QString& folder = rememberedSaveAsFolder();
    if (folder.isEmpty())
        folder = getAppConfig().getDefaultProjectDir() + QLatin1Char('/') + getProjectName();
    return basicGui::prompts().saveFileName(
        nullptr, tr("Save Project"), folder, tr("VELMAR Project (*.pfs)"));
}

void NavigatorProject::saveProjectAs()
{
    const QString file = askSaveAsFile();
    if (file.isEmpty())
        return;
    const bool replace = isOtherExistingProject(file);
    if (replace
        && basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
               tr("Save Project As ..."),
               tr("The project [%1] exists already. Replace its files with this project?")
                   .arg(QDir::toNativeSeparators(file)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    int status = 0;
    saveProjectAs(file, status, replace);
    if (status > 0)
        rememberedSaveAsFolder() = QFileInfo(file).absolutePath();
}

void NavigatorProject::readUnreadClashResults()
{
    for (model::IModel* model : getDomainClashDetection()->getProject()->getModels()) {
        if (auto* clashModel = dynamic_cast<domainClashDetection::ClashDetectionModel*>(model))
            domainClashDetection::ClashDetectionRun::readUnreadResults(clashModel->getRoot());
    }
}

bool NavigatorProject::isOtherExistingProject(const QString& fileName) const
{
    const QFileInfo target(fileName);
    if (!target.exists() && !target.isSymLink())
        return false;
    const QString own = getProjectInfo().getFileName();
    return own.isEmpty()
        || QDir::cleanPath(target.absoluteFilePath())
        != QDir::cleanPath(QFileInfo(own).absoluteFilePath());
}

void NavigatorProject::saveProjectAs(
    const QString& fileName, int& status, bool replaceExisting, QString* refusal)
{
    if (!replaceExisting && isOtherExistingProject(fileName)) {
        const QString text
            = tr("The project [%1] exists already; it is replaced only when the call says so.")
                  .arg(QDir::toNativeSeparators(fileName));
        progressError(text);
        if (refusal)
            *refusal = text;
        status = -2;
        return;
    }
    if (isSaveAsNameRefused(fileName))
        return;
    const QFileInfo target(fileName);
    const QFileInfo old(getProjectInfo().getFileName());
    if (!getProjectInfo().getFileName().isEmpty())
        m_saveAsSource = old.absolutePath() + QLatin1Char('/') + old.completeBaseName();
    QDir().mkpath(target.absolutePath());
    // Clash results not read yet wait in files of the old project's folder; they are read
    // now, while the project still names that folder, so that the new project writes them.
    readUnreadClashResults();
    markEverythingChanged();
    if (!getProjectInfo().getFileName().isEmpty())
        m_packBookmarks->moveProject(old.absolutePath(), old.completeBaseName(),
            target.absolutePath(), target.completeBaseName(), modelFileNames());
    else
        m_packBookmarks->setModified(true);
    const bool saved = saveProjectWait(3000, true, true, target.absoluteFilePath());
    // Result files the save did not write (a run whose file could not be written keeps the
    // old one) come over from the old project's clash folder; written ones stay.
    if (!old.filePath().isEmpty())
        getDomainClashDetection()->getProject()->copyResultFiles(
            old.absolutePath(), old.completeBaseName());
    m_saveAsSource.clear();
    readMessageFiles();
    status = saved ? 1 : -1;
}

bool NavigatorProject::isSaveAsNameRefused(const QString& fileName)
{
    const domainBim::ApplicationConfig* config = getApplicationConfig();
    if (!config || config->storageFormat != domainBim::ApplicationConfig::StorageZrixml)
        return false;
    const QFileInfo target(fileName);
    for (domainBim::Document* document : getDocumentModel()->getDocuments()) {
        const QFileInfo source(document->getMetaData().getExportFileName());
        if (source.fileName().isEmpty() || source.completeBaseName() != target.completeBaseName())
            continue;
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
            tr("Save Project As ..."),
            tr("One of the contained geometric models has an identical base name.")
                + QLatin1Char(' ')
                + tr("Using [%1] as part of file name leads to data loss.").arg(target.baseName())
                + QLatin1Char('\n') + tr("Please choose a different project file name."),
            QMessageBox::Ok, QMessageBox::Ok);
        return true;
    }
    return false;
}

void NavigatorProject::markEverythingChanged()
{
    for (model::IProject* project : getProjects(model::DomainAll)) {
        for (model::IModel* model : project->getModels())
            model->getMetaData().setModified();
    }
    getDomainGeometry()->getProject()->getColorSchemeModel().setModified(true);
    if (xqtgl::xQGLWidget* view = getViewWidget()) {
        if (xqtgl::xQGLViewModel* viewpoints = view->getViewpointModel())
            viewpoints->setModified(true);
    }
}

QStringList NavigatorProject::modelFileNames() const
{
    // The default model's file is named after the project.
    const model::IModel* defaultModel = getDomainGeometry()->getProject()->getDefaultModel();
    QStringList names;
    for (const model::IProject* project : getProjects(model::DomainAll)) {
        for (const model::IModel* model : project->getModels()) {
            if (model != defaultModel)
                names.append(model->getMetaData().getProjectFileName());
        }
    }
    return names;
}

bool NavigatorProject::copySaveAsItems(const QString& folder, const QString& name)
{
    if (m_saveAsSource.isEmpty())
        return true;
    addSavingLine(tr("Copying project folders") + QStringLiteral(" ... "));
    const QString oldFolder = QFileInfo(m_saveAsSource).absolutePath();
    const QString newBase = folder + QLatin1Char('/') + name;
    bool copied = true;
    const auto copy = [this, &copied](const QString& source, const QString& target) {
        if (copyKeepingExisting(source, target))
            return;
        progressError(tr("Could not copy [%1] to [%2].").arg(source, target));
        copied = false;
    };
    copy(m_saveAsSource + QStringLiteral(".templates"), newBase + QStringLiteral(".templates"));
    const QString automation = newBase + QStringLiteral(".automation");
    QDir().mkpath(automation);
    copy(m_saveAsSource + QStringLiteral(".automation"), automation);
    copy(oldFolder + QStringLiteral("/velmar.modules"), folder + QStringLiteral("/velmar.modules"));
    copy(oldFolder + QStringLiteral("/DbInputForm.html"),
        folder + QStringLiteral("/DbInputForm.html"));
    copy(m_saveAsSource + QStringLiteral(".set"), newBase + QStringLiteral(".set"));
    // The rest of what belongs to the project: its messages, viewpoint pictures and shared
    // settings, beside the files of the global folder that the save has just written.
    for (const QString& suffix :
        {QStringLiteral(".messages"), QStringLiteral(".viewpoints"), QStringLiteral(".global")})
        copy(m_saveAsSource + suffix, newBase + suffix);
    copy(oldFolder + QStringLiteral("/Config.Tor Fanek"),
        folder + QStringLiteral("/Config.Tor Fanek"));
    const QString textures = newBase + QStringLiteral(".textures");
    if (QDir().mkpath(textures)) {
        copy(m_saveAsSource + QStringLiteral(".textures"), textures);
    } else {
        progressError(tr("Failed to create directory [%1]!").arg(textures));
        copied = false;
    }
    return reportSavingWritten(copied);
}

} // namespace velmarCore
