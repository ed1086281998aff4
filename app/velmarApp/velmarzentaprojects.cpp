#include "velmarzenta.h"

#include "addressbarwidget.h"
#include "commentswidget.h"
#include "datasheetwidget.h"
#include "mainmenuwidget.h"
#include "projectlistwidget.h"
#include "scriptswidget.h"
#include "viewpointslistwidget.h"

#include <domainGeometry3D/geometryproject.h>

#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <basicGui/promptservice.h>

#include <basic/singletons.h>
#include <basic/tempdirectory.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include <cstdlib>

#include <unistd.h>

namespace {

// Opening from the window leaves the first two options off.
model::OpenProjectOptions windowOpenOptions()
{
    model::OpenProjectOptions options;
    options.flags[0] = false;
    options.flags[1] = false;
    return options;
}

// The quick-info template of a project file A.pfs: "A.templates/QuickInfo.ZENTA.html" beside it.
QString quickInfoTemplatePath(const QString& projectFile)
{
    const QFileInfo file(projectFile);
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
        + QStringLiteral(".templates/QuickInfo.ZENTA.html");
}

// The private folder that replaces a fixed one taken by someone else, kept for the process.
QString& replacementUnpackFolder()
{
    static QString folder;
    return folder;
}

void forgetReplacementUnpackFolder()
{
    replacementUnpackFolder().clear();
}

const basic::SingletonResetRegistrar unpackFolderReset(&forgetReplacementUnpackFolder);

} // namespace

QString velmarZenta::unpackFolder()
{
    QString& replacement = replacementUnpackFolder();
    if (!replacement.isEmpty() && basic::makePrivateFolder(replacement).succeeded())
        return replacement;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
        + QStringLiteral("/velmarZenta-%1").arg(::geteuid());
    if (basic::makePrivateFolder(base).succeeded())
        return base;
    // mkdtemp makes the folder with mode 0700 under a name nobody could have taken before.
    QByteArray pattern = QFile::encodeName(base) + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return QString();
    replacement = QFile::decodeName(pattern);
    return replacement;
}

QString velmarZenta::recordedAddress(const QString& address)
{
    const QUrl url(address);
    if (!url.isValid() || url.password().isEmpty())
        return address;
    return url.toString(QUrl::RemovePassword);
}

bool velmarZenta::isProjectShown() const
{
    return m_panelState != 1 && navigator.hasProjectContent();
}

void velmarZenta::addRecentProject(const QString& path)
{
    projectListModel.addProject(
        path + QStringLiteral("##") + QDateTime::currentDateTime().toString(Qt::ISODate));
}

void velmarZenta::openProject(const QString& path)
{
    if (path.startsWith(QLatin1String("http")))
        openProjectFromUrl(path);
    else
        openProjectFromFile(path);
}

void velmarZenta::onLoadProject()
{
    const QString text = addressBar->ui.lineEditProjectFileName->text();
    const QString scheme = QUrl(text).scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        openProjectFromUrl(text);
    else if (QFileInfo::exists(text))
        openProjectFromFile(text);
}

void velmarZenta::onChooseProject()
{
    // The navigator's dialog starts where the last project was, as every opening does.
    const QString path = navigator.askProjectFileName();
    if (!path.isEmpty())
        openProjectFromFile(path);
}

void velmarZenta::onAnchorClicked(const QUrl& url)
{
    openProjectFromFile(url.toString());
}

void velmarZenta::openProjectFromFile(const QString& path)
{
    if (path.isEmpty())
        return;
    if (isProjectShown() && !confirmLeaveProject())
        return;
    // The start page shows no scene: the view takes its multisampled context only now,
    // before the project's meshes reach it.
    glView->takeMultisampleFormat();
    emit sig_StartToState2();
    if (m_panelState == 1)
        m_panelState = 2;
    const model::OpenProjectOptions options = windowOpenOptions();

    // An archive whose target folder the user chooses opens through the extract dialog, as a
    // project file does, and ends on its project or back on the start page.
    if (QFileInfo(path).suffix() == QLatin1String("zra") && !config.askForTargetPath) {
        const QString folder = unpackFolder();
        if (folder.isEmpty()) {
            message(tr("Could not create a private folder to unpack [%1]").arg(path));
            return;
        }
        closeCurrentProject();
        navigator.uncompressAndOpen(path, folder, this, options);
        addRecentProject(path);
        return;
    }

    closeCurrentProject();
    const basic::ErrorCode opened = navigator.readProjectFile(path, options);
    addRecentProject(path);
    if (!opened.succeeded())
        showOpenFailure(path, opened);
}

void velmarZenta::showOpenFailure(const QString& path, const basic::ErrorCode& result)
{
    // Nothing is open: back to the start page, where the user can pick another project.
    if (m_panelState == 3)
        emit sig_State3ToState2();
    emit sig_State2ToStart();
    m_panelState = 1;
    // The closing of the half-opened project wrote its own line; the reason goes last.
    message(tr("Project [%1] not opened: %2").arg(path, result.message().simplified()));
    // A cancel by the user needs no explanation.
    if (result.code != -2)
        navigator.showOpenError(result);
}

void velmarZenta::openProjectFromUrl(const QString& address)
{
    // An address without a server names nothing to download (the address bar's "http://"):
    // the user enters the address and the folder in the navigator's URL window, which opens
    // the project when it has arrived.
    if (QUrl(address).host().isEmpty()) {
        navigator.openProjectFromUrl();
        return;
    }
    const QString folder = unpackFolder();
    if (folder.isEmpty()) {
        message(tr("Could not create a private folder to unpack [%1]")
                    .arg(recordedAddress(address)));
        return;
    }
    if (isProjectShown() && !confirmLeaveProject())
        return;
    glView->takeMultisampleFormat();
    closeCurrentProject();
    // The machine leaves only the start page on this signal; with the side panel open it
    // stays open, and so does the window's state.
    if (m_panelState == 1)
        m_panelState = 2;
    emit sig_StartToState2();
    navigator.downloadProject(QUrl(address), folder, this, false, false);
    addRecentProject(recordedAddress(address));
}

void velmarZenta::fitCameraToScene()
{
    geometry3D::BoundingBox box = glView->getVisibleBoundingBox();
    if (!box.isValid())
        box = glView->getBoundingBox();
    xqtgl::xQGLCamera camera(glView->getCamera());
    camera.frameBox(box);
    glView->getCamera() = camera;
    glView->update();
}

void velmarZenta::onProjectOpened(domainBim::ProjectOpenedInfo info)
{
    // Every opening ends here, the window's own as well as one by the URL window, the
    // companion program or a script: each leaves the window alike, on the project's page.
    glView->takeMultisampleFormat();
    if (m_panelState == 1) {
        emit sig_StartToState2();
        m_panelState = 2;
    }
    if (info.openOptions.flags[5]) {
        navigator.applySessionViewpoint(info.fileName);
    } else {
        xqtgl::xQGLView* home = glView->getViewpointModel()->getHomeViewpoint();
        glView->unselectAll();
        if (home) {
            glView->activateViewpoint(home);
        } else {
            if (!info.colorSchema.isEmpty())
                applyColorSchemaNoRepaint(info.colorSchema);
            glView->showAll();
            fitCameraToScene();
        }
    }
    velmarCore::CommentDocumentsModel* notes = navigator.getCommentDocumentsModel();
    if (notes && notes->hasText()) {
        for (int row = 0; row < notes->itemCount(); ++row)
            notes->getDocumentSet(row)->readOnly = true;
        notesPanel->showFirstPage();
        notesPanel->ui.framePageNavigation->setVisible(notes->itemCount() >= 2);
    }
    quickInfoPanel->openQuickInfoTemplate(quickInfoTemplatePath(info.fileName));
    // A project opened by a script is the one the user works in as well.
    listProject(info.fileName);
    viewpointsModified = false;
    if (domainGeometry3D::Project* project = geometryProject())
        updateCameraReference(&project->getLocationData());
    viewpointListModel.modelReset();
    transform_State2ToWebForms();
}

void velmarZenta::onProjectSaved(const domainBim::ProjectSavedInfo& info)
{
    // A project saved under another name is open under that name from now on: the start page
    // lists it beside the name it was opened as. A save in place leaves the list as it is.
    listProject(info.fileName);
}

void velmarZenta::listProject(const QString& file)
{
    if (file.isEmpty())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    for (const QString& entry : projectListModel.getProjectEntries()) {
        if (QFileInfo(entry.section(QStringLiteral("##"), 0, 0)).absoluteFilePath() == path)
            return;
    }
    addRecentProject(file);
}

void velmarZenta::onProjectClosed(domainBim::ProjectClosedInfo)
{
    setSelectMode();
    // The tool windows over the view work on the project: they go with it.
    for (QWidget* window : findChildren<QWidget*>()) {
        if (window->isWindow() && window->windowType() == Qt::Tool)
            window->hide();
    }
    QMetaObject::invokeMethod(
        glView, "setAsRedliningVp", Qt::DirectConnection, Q_ARG(xqtgl::xQGLView*, nullptr));
    projectListPage->ui.declarativeView->engine()->clearComponentCache();
    if (imageProvider)
        viewpointsPanel->view()->engine()->clearComponentCache();
    viewpointListModel.modelReset();
    // The viewpoint page shows no details of a viewpoint that went with the project.
    viewpointListModel.showViewpoint(-1);
    quickInfoPanel->clearGUI();
    notesPanel->clear();
    if (scriptsWindow)
        scriptsWindow->clear();
    if (adjacentProjectsView) {
        adjacentProjectsView->hide();
        adjacentProjectsView->clear();
    }
    mainMenu->ui.toolButtonViewpoints->setChecked(false);
    updateCameraReference(nullptr);
}
