/*
 * Creates new projects, either in memory or as a folder on disk. newProject closes the current
 * project if asked to, loads the built-in default model and sets up the project info. With a
 * parent folder, folder name and project name given, it then writes a project file or copies a
 * template, and reads the result back through readProjectFile like an existing project. Painter
 * and view settings pass through members, which copyTemplateProject fills from the template before
 * its files are copied. Listeners are told before the work starts and again once the project
 * exists.
 */
#include "navigatorproject.h"

#include <domainBim/document.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/importoptions.h>
#include <domainBim/projectlifecycleinfo.h>

#include <datamodelZri/zriformat.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <db/connectiondata.h>

#include <model/contentgate.h>
#include <model/propertyprovider.h>

#include <geometry/str.h>

#include <basic/depthfirst.h>
#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <memory>

namespace velmarCore {

namespace {

// The containers of the origin marker in the default model, placed two units off the origin.
void placeOriginMarker(domainGeometry3D::Model& model, const QString& fileName)
{
    const QString id = QStringLiteral("RC1");
    // A container may carry the plain id or the id with a namespace made from the file name, so
    // both forms are compared. For that, fileName must be the file the model was imported from.
    const QString namespacedId = id + datamodelZri::makeIdNamespace(fileName);
    geometry3D::STR shift;
    shift.translation = geometry3D::Point(2, 2, 0);
    for (domainGeometry3D::GeometricContainer* container : model.getContainers()) {
        if (container->getID() == id || container->getID() == namespacedId)
            model.applyTransformation(container, shift);
    }
}

// Carries the template's name over to the new project: with base "tpl" and name "bridge",
// "tpl.pfs" becomes "bridge.pfs" and "logo.png" stays. replace acts on each occurrence, so
// "tpl_tpl.txt" becomes "bridge_bridge.txt".
QString renamedEntry(const QFileInfo& entry, const QString& templateBase, const QString& name)
{
    QString fileName = entry.fileName();
    if (entry.completeBaseName().startsWith(templateBase))
        fileName.replace(templateBase, name);
    return fileName;
}

// A link to a folder is copied as the same link and never followed: a link back to one of its
// own parents would otherwise be copied without end. A relative link stays relative, so it
// leads into the new project as it led into the template.
bool copiedAsLink(const QFileInfo& entry, const QString& target)
{
    // A link to a file returns false, which leaves it to the callers to pass it to QFile::copy.
    if (!entry.isSymLink() || !entry.isDir())
        return false;
    QFile::link(basic::symLinkText(entry.absoluteFilePath()), target);
    return true;
}

} // namespace

// The reference stays valid for callers because the string is a static local. The ":/" prefix
// makes it a Qt resource inside the program, not a file on disk.
const QString& NavigatorProject::builtInDefaultModel()
{
    static const QString resource
        = QStringLiteral(":/velmarCore/Resources/DefaultData/material-colorscheme.zrixml");
    return resource;
}

// Reports through result: a code of 0 or less means that no default model was set, and newProject
// then falls back to an empty one.
void NavigatorProject::importDefaultModel(basic::ErrorCode& result, const QString& fileName)
{
    if (!QFileInfo::exists(fileName)) {
        result = basic::ErrorCode(-1, tr("File does not exist."));
        return;
    }
    // The unique_ptr owns the model until release hands it to the geometry project, so the early
    // return below deletes a model that came with a failure code.
    std::unique_ptr<domainGeometry3D::Model> model(
        importNativeGeometry(fileName, domainBim::ImportOptions(), result));
    if (!model || result.code <= 0) {
        // A positive code without a model is turned into a failure, because callers look at the
        // code alone.
        if (result.code > 0)
            result = basic::ErrorCode(-1, tr("File does not exist."));
        return;
    }
    model->setName(QStringLiteral("Default Model [%1]").arg(QFileInfo(fileName).fileName()));
    getDomainGeometry()->getProject()->setDefaultModel(model.release());
}

// Refuses to run while a save is in progress, and stops before changing anything if closing the
// current project is declined.
void NavigatorProject::newProject(const NewProjectOptions& options)
{
    if (busyStatus() == SavingBusy) {
        progressError(busyError().message());
        return;
    }
    if (options.closeCurrentProject) {
        if (!closeProject(options.askBeforeClosing, false))
            return;
        progressClear();
    }
    progressMessage(tr("Creating new project ..."));
    emit projectAboutToBeCreated();

    // The number is drawn once, so that the consumers of the different projects are notified of
    // one and the same change.
    const int changeNumber = model::nextAvailablePropertiesChangeNumber();
    for (model::IProject* project : getProjects(-1)) {
        if (project)
            project->notifyPropConsumersAvailablePropertiesChanged(changeNumber);
    }

    domainGeometry3D::Project* geometryProject = getDomainGeometry()->getProject();
    basic::ErrorCode imported;
    importDefaultModel(imported, builtInDefaultModel());
    // Without the default model the project still gets a geometry model, an empty one. The view's
    // options and camera are reset only in the other branch.
    if (imported.code <= 0) {
        auto* empty = new domainGeometry3D::Model;
        addModelToGeometryProject(empty);
        empty->updateBoundingBoxes();
    } else {
        if (domainGeometry3D::Model* defaultModel = geometryProject->getDefaultModel())
            placeOriginMarker(*defaultModel, builtInDefaultModel());
        if (xqtgl::xQGLWidget* view = getViewWidget()) {
            view->getOptions() = xqtgl::xQGLWidgetOptions();
            view->getCamera().setEye(geometry3D::Point(2.7, -5, 5.2));
            view->getCamera().setPointOfInterest(geometry3D::Point(0, 0, 0));
            view->markRepaintPending();
        }
    }
    loadPinModels();
    geometryProject->setPainterOptions(m_painterOptions);

    domainBim::NavigatorProjectInfo info = getProjectInfo();
    // A fresh id and cleared record ids keep the new project from passing for the one whose info
    // was just copied.
    info.setProjectID(basic::createId());
    info.setRecordIDs(QUuid(), QUuid(), 0, 0);
    info.setNumberCode(options.numberCode);
    info.setShortDescription(options.shortDescription);

    // All three names are needed for a project on disk; if one is empty, the project stays in
    // memory. Parent "/p", folder "Bridge" and project "bridge" give "/p/Bridge/bridge.pfs".
    if (!options.parentFolder.isEmpty() && !options.folderName.isEmpty()
        && !options.projectName.isEmpty()) {
        const QString folder = options.parentFolder + QLatin1Char('/') + options.folderName;
        QDir().mkpath(folder);
        const QString fileName
            = folder + QLatin1Char('/') + options.projectName + QStringLiteral(".pfs");
        // Both branches must leave a file at fileName, as it is read next. Without a template it
        // is saved from the current state, after the info has received its name; with one it comes
        // from the template's data file, renamed to the project name.
        if (options.templatePath.isEmpty()) {
            info.setFileName(fileName);
            setProjectInfo(info);
            saveProjectWait(0, false, true, fileName);
        } else {
            copyTemplateProject(options.templatePath, folder, options.projectName);
        }
        model::OpenProjectOptions openOptions;
        openOptions.flags[0] = false;
        openOptions.flags[1] = false;
        readProjectFile(fileName, openOptions);
        // A project without a template holds only what this program wrote just now.
        if (options.templatePath.isEmpty())
            model::ContentGate::unlock();

        // Fetched again after reading, so that the info of the opened file is the one changed.
        // With a template, this is where the caller's number code and description get into the
        // project.
        domainBim::NavigatorProjectInfo opened = getProjectInfo();
        opened.setNumberCode(options.numberCode);
        opened.setShortDescription(options.shortDescription);
        setProjectInfo(opened);

        domainBim::ProjectOpenedInfo created;
        created.fileName = opened.getFileName();
        created.hasPainterOptions = true;
        created.painterOptions = m_painterOptions;
        created.createdOnDisk = true;
        emit projectCreated(created);
    } else {
        m_scriptingModel.resetToTemplate();
        setProjectInfo(info);
        model::ContentGate::unlock();
        emit projectCreated(domainBim::ProjectOpenedInfo());
    }
    progressMessage(tr("Ready."));
}

// Takes over the template's settings first, then copies its folder entry by entry. Only entries at
// the top level are renamed after the project; copyFolder keeps the names further down.
void NavigatorProject::copyTemplateProject(
    const QString& templatePath, const QString& folder, const QString& name)
{
    const QFileInfo templateFile(templatePath);
    const QString templateBase = templateFile.completeBaseName();
    const QDir templateFolder(templateFile.absolutePath());

    xqtgl::xQGLWidget* view = getViewWidget();
    if (view) {
        // The view's settings are loaded into the members before the read and written back after
        // it, so whatever reading leaves alone stays as the view had it.
        m_viewOptions = view->getOptions();
        m_clippingOptions = view->getClippingOptions();
    }
    m_painterOptions = domainGeometry3DGL::PainterOptions();
    db::ConnectionData connection;
    // The template's data file is read here for the settings it leaves in the members. The objects
    // it returns are not needed and are deleted at once, and the connection data is dropped.
    qDeleteAll(readProjectDataFile(
        templateFolder.absoluteFilePath(templateBase + QStringLiteral(".pfs")), connection));
    // The rendering switch is the program's, whatever the template's file holds.
    m_viewOptions.setMultisampling(getAppConfig().multisampling);
    if (view) {
        view->getOptions() = m_viewOptions;
        view->getClippingOptions() = m_clippingOptions;
    }

    // The template file itself is left out, unless it is the template's project data file: the
    // new project would then have none to open.
    const QDir target(folder);
    const QString projectDataFile
        = templateFolder.absoluteFilePath(templateBase + QStringLiteral(".pfs"));
    const QString skipped = templateFile.absoluteFilePath();
    // A new project inside the template's folder is not part of the template.
    const QString projectFolder = QFileInfo(folder).canonicalFilePath();
    for (const QFileInfo& entry : templateFolder.entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // For a template "/t/tpl.pfs" both paths are equal and the file is copied. For a template
        // "/t/tpl.abc" that file is skipped, while "/t/tpl.pfs" beside it is copied.
        if (entry.absoluteFilePath() == skipped && skipped != projectDataFile)
            continue;
        // canonicalFilePath is empty for a path that does not exist. Without the first test, an
        // unresolved project folder would match dangling links, whose canonical path is empty too.
        if (!projectFolder.isEmpty() && entry.canonicalFilePath() == projectFolder)
            continue;
        const QString targetPath = target.filePath(renamedEntry(entry, templateBase, name));
        // Has to come before isDir, which follows links and would send a linked folder into
        // copyFolder.
        if (copiedAsLink(entry, targetPath))
            continue;
        if (entry.isDir())
            copyFolder(entry.absoluteFilePath(), targetPath, projectFolder);
        else
            QFile::copy(entry.absoluteFilePath(), targetPath);
    }
}

// Copies a folder tree by walking pairs of source and target folder. Each visit copies the files
// of one folder and adds its subfolders to below for later visits, so the depth of the tree does
// not deepen the call stack here.
void NavigatorProject::copyFolder(
    const QString& source, const QString& target, const QString& skipped)
{
    basic::walkDepthFirst(
        qMakePair(source, target),
        [&skipped](const QPair<QString, QString>& copy, QVector<QPair<QString, QString>>& below) {
            // The folder must exist before its files are copied, since QFile::copy does not create
            // folders.
            QDir().mkpath(copy.second);
            const QString targetPath = QFileInfo(copy.second).absoluteFilePath();
            for (const QFileInfo& entry : QDir(copy.first).entryInfoList(
                     QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
                // Tested at each level, because the new project may lie deep inside the template.
                // Copying it would put the project into itself, with new entries appearing during
                // the walk.
                if (!skipped.isEmpty() && entry.canonicalFilePath() == skipped)
                    continue;
                const QString entryTarget = targetPath + QLatin1Char('/') + entry.fileName();
                if (copiedAsLink(entry, entryTarget))
                    continue;
                if (entry.isDir())
                    below.append(qMakePair(entry.absoluteFilePath(), entryTarget));
                else
                    QFile::copy(entry.absoluteFilePath(), entryTarget);
            }
            return true;
        },
        [](const QPair<QString, QString>&) { return true; });
}

} // namespace velmarCore
