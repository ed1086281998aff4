#include "navigatorproject.h"
#include "saveprojectdialog.h"

#include <domainBim/automationproject.h>
#include <domainBim/dataproviderrest.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>
#include <domainBim/projectlifecycleinfo.h>

#include <domainRdbms/datardbms.h>

#include <domainGeometry3D/geometrymodel.h>

#include <domainDB/databasemodel.h>

#include <domainQA/attributecheckmodel.h>

#include <xqtgl/measureitemspainter.h>
#include <xqtgl/xqglwidget.h>

#include <viewpoints/viewpointmodel.h>

#include <geometry/point3d.h>

#include <model/changerecord.h>
#include <model/unreadfiles.h>

#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QTextEdit>

namespace velmarCore {

namespace {

// The eye of the camera after closing.
const geometry3D::Point closedEye(2.7, -5.0, 5.2);

// Every domain object of the global project that holds data, the quantity take-off when there
// is one.
QList<domainBim::DomainBase*> dataDomains(const domainBim::BimProject& project)
{
    QList<domainBim::DomainBase*> domains {project.getDomainGeometry(),
        project.getDomainActivities(), project.getDomainBuildingStructure(),
        project.getDomainDocuments(), project.getDomainQA(), project.getDomainBoq()};
    if (project.getDomainQto())
        domains.append(project.getDomainQto());
    domains << project.getDomainTypes() << project.getDomainProcessComponents()
            << project.getDomainResources() << project.getDomainClashDetection();
    return domains;
}

} // namespace

int NavigatorProject::askSaveOnClose()
{
    const QString fileName = getProjectInfo().getFileName();
    velmarCoreGui::SaveProjectDialog dialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    domainDB::DataBaseModel* database = getDataBaseModel();
    dialog.setDatabase(database);
    if (!database || database->getLocalCopyFileName().isEmpty()) {
        dialog.checkInFrame()->hide();
        dialog.warningLabel()->hide();
    }
    const QString shortName = fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName();
    dialog.setProjectFileName(shortName);
    dialog.titleLabel()->setText(
        tr("Save Project\n'%1'").arg(shortName.isEmpty() ? QStringLiteral("...") : shortName));
    QString changes;
    for (const model::ChangeRecord& record : getChangeRecords())
        changes
            += QStringLiteral("- [%1] %2<br/>")
                   .arg(record.getTime().toString(Qt::ISODate), record.getText().toHtmlEscaped());
    dialog.commentEdit()->setHtml(changes);
    dialog.validTillEdit()->setDate(QDate::currentDate().addDays(7));
    dialog.onCommentTextChanged();
    if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted)
        return 2;

    const int answer = dialog.resultCode();
    if (answer == velmarCoreGui::SaveProjectDialog::Save) {
        // A project without a file asks for one; cancelling that keeps the project open as a
        // cancel of the prompt does.
        const QString target = fileName.isEmpty() ? askSaveAsFile() : fileName;
        if (target.isEmpty())
            return 2;
        if (!saveBeforeClose(target)) {
            basicGui::warning(
                nullptr, tr("Save Project"), tr("The project could not be saved and stays open."));
            return 2;
        }
    }
    const bool answered = answer == velmarCoreGui::SaveProjectDialog::Save
        || answer == velmarCoreGui::SaveProjectDialog::DoNotSave;
    if (answered && !getProjectInfo().getFileName().isEmpty()
        && !dialog.commentEdit()->toPlainText().isEmpty())
        saveMessage(dialog.commentEdit()->toHtml(),
            dialog.validTillEdit()->isEnabled() ? dialog.validTillEdit()->date() : QDate());
    if (answer == velmarCoreGui::SaveProjectDialog::Save)
        return 1;
    return answer == velmarCoreGui::SaveProjectDialog::DoNotSave ? 0 : 2;
}

bool NavigatorProject::hasChangesToSave() const
{
    return hasUnsavedChanges() || (m_leaveQuestion && m_leaveQuestion->hasChangesToSave());
}

basic::ErrorCode NavigatorProject::confirmLeaveProject(bool askWithoutChanges)
{
    // Leaving now would empty the project under the running save.
    if (busyStatus() == SavingBusy)
        return busyError();
    if (!hasProjectContent())
        return basic::ErrorCode(1, QString());
    // A project that has neither a file nor a document was neither opened nor given a file by
    // the user: its models are the program's own.
    const bool opened
        = !getProjectInfo().getFileName().isEmpty() || getDocumentModel()->itemCount() > 0;
    const bool changes = opened && hasChangesToSave();
    if (!changes && (!askWithoutChanges || m_leaveQuestion))
        return basic::ErrorCode(1, QString());
    // Code -2, as a cancel by the user: nothing more needs to be shown.
    const basic::ErrorCode stay(-2,
        tr("User cancelled closing of current project.") + QLatin1Char(' ')
            + tr("The project [%1] stays open with its unsaved changes.").arg(getProjectName()));
    if (!m_leaveQuestion)
        return askSaveOnClose() == 2 ? stay : basic::ErrorCode(1, QString());
    switch (m_leaveQuestion->askLeaveProject()) {
    case ILeaveProjectQuestion::Answer::Stay:
        return stay;
    case ILeaveProjectQuestion::Answer::DoNotSave:
        return basic::ErrorCode(1, QString());
    case ILeaveProjectQuestion::Answer::Save:
        break;
    }
    // A save that failed keeps the project open, so that leaving loses nothing. The host shows
    // the save's progress in its own status line.
    QString file = getProjectInfo().getFileName();
    if (file.isEmpty())
        file = askSaveAsFile();
    if (file.isEmpty() || !saveProjectWait(3000, false, false, file))
        return basic::ErrorCode(
            -2, tr("The project [%1] could not be saved and stays open.").arg(getProjectName()));
    return basic::ErrorCode(1, QString());
}

bool NavigatorProject::closeProject(bool ask, bool keepServerDatabase)
{
    if (busyStatus() == SavingBusy) {
        progressError(busyError().message());
        return false;
    }
    if (ask && !confirmLeaveProject(true).succeeded())
        return false;

    progressMessage(tr("Closing current project, please wait ..."));
    // The models that go with the project are not removed by anyone: no rule hears of them.
    const bool observing = m_projectObserver.isEnabled();
    m_projectObserver.setEnabled(false);
    domainBim::ProjectClosedInfo closedInfo;
    closedInfo.projectName = getProjectName();
    closedInfo.fileName = getProjectInfo().getFileName();
    emit projectAboutToBeClosed();
    QCoreApplication::processEvents();

    xqtgl::xQGLWidget* view = getViewWidget();
    // A view held back by its owner (while a project opens) stays so after the closing.
    const bool suppressed = view && view->isPaintingSuppressed();
    if (view) {
        view->setEnabled(false);
        view->setPaintingSuppressed(true);
    }
    resetToolNavigationMode();
    // The user's view of the project is kept also when the project itself was not saved.
    if (!closedInfo.fileName.isEmpty()) {
        progressMessage(tr("Writing Session Data [%1]... ").arg(closedInfo.fileName));
        writeSessionData(closedInfo.fileName);
    }
    removeOverlayPainters();

    itClear();
    clear();
    if (domainDB::DataBaseModel* database = getDataBaseModel(); database && database->isOpen())
        database->closeDB(0);
    if (!keepServerDatabase)
        getDomainRdbms()->getDataRDBMS()->close();
    getDocumentModel()->clear();
    m_webFormsManager.clearProjectBookmarks();
    m_commentDocumentsModel->clear();
    m_scriptingModel.clear();
    getAutomationProject()->clear();
    // The next project's save would otherwise write this project's checks.
    getAttributeCheckModel()->clear();
    getPackBookmarkModel()->clear();
    m_pinModel.reset();
    m_boxModel.reset();
    if (m_projectLocking) {
        int code = 0;
        QString message;
        removeProjectLock(closedInfo.fileName, code, message);
        if (code < 0)
            progressError(message);
    }
    getLinkTypeModel().clear();
    m_viewPointModel->clearViewpoints();
    m_viewPointModel->setModified(false);

    if (view) {
        view->getOptions().deactivateAllClipPlanes();
        const QList<xqtgl::xQGLPainter*> painters = view->getPainters();
        for (xqtgl::xQGLPainter* painter : painters)
            view->removePainter(painter);
    }
    discardCoordsTransformationMarkers();
    if (view) {
        if (xqtgl::MeasureItemsPainter* measured = view->getMeasureItemsPainter())
            measured->clear();
        view->deleteAllAnimations();
        view->getCamera().setEye(closedEye);
    }

    startResetAll();
    const QList<domainBim::DomainBase*> domains = dataDomains(*this);
    for (domainBim::DomainBase* domain : domains)
        domain->clear();
    finishResetAll();
    if (auto* customer = dynamic_cast<model::IPropertyProvider*>(m_customerProvider.get()))
        customer->close();

    getDataProviderREST()->clear();
    clearTopViews();
    setProjectInfo(domainBim::NavigatorProjectInfo());
    m_messageFiles.clear();
    model::resetUnreadFiles();

    if (view) {
        view->setPaintingSuppressed(suppressed);
        view->setEnabled(true);
    }
    emit projectClosed(closedInfo);
    changeRecords().clear();
    QCoreApplication::processEvents();
    m_projectObserver.setEnabled(observing);
    progressMessage(tr("Project closed."));
    return true;
}

} // namespace velmarCore
