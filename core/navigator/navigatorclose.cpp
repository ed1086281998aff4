#include "navigatorproject.h"

#include <domainBim/automationproject.h>
#include <domainBim/dataproviderrest.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>
#include <domainBim/projectlifecycleinfo.h>

#include <domainRdbms/datardbms.h>

#include <domainDB/databasemodel.h>

#include <xqtgl/xqglwidget.h>

#include <viewpoints/viewpointmodel.h>

#include <geometry/point3d.h>

#include <model/changerecord.h>

#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QFileInfo>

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
    QString text
        = tr("Save Project\n'%1'")
              .arg(fileName.isEmpty() ? QStringLiteral("...") : QFileInfo(fileName).fileName());
    const QList<model::ChangeRecord>& records = getChangeRecords();
    if (!records.isEmpty())
        text += QLatin1Char('\n');
    for (const model::ChangeRecord& record : records)
        text += QStringLiteral("\n- [%1] %2")
                    .arg(record.getTime().toString(Qt::ISODate), record.getText());
    const QMessageBox::StandardButton answer = basicGui::prompts().message(nullptr,
        basicGui::IPromptService::Icon::Question, tr("Save Project"), text,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard)
        return 0;
    if (answer != QMessageBox::Save)
        return 2;
    if (saveBeforeClose(fileName))
        return 1;
    basicGui::warning(
        nullptr, tr("Save Project"), tr("The project could not be saved and stays open."));
    return 2;
}

bool NavigatorProject::closeProject(bool ask, bool keepServerDatabase)
{
    if (ask && hasProjectContent() && askSaveOnClose() == 2)
        return false;

    progressMessage(tr("Closing current project, please wait ..."));
    domainBim::ProjectClosedInfo closedInfo;
    closedInfo.projectName = getProjectName();
    closedInfo.fileName = getProjectInfo().getFileName();
    emit projectAboutToBeClosed();
    QCoreApplication::processEvents();

    xqtgl::xQGLWidget* view = getViewWidget();
    if (view) {
        view->setEnabled(false);
        view->setPaintingSuppressed(true);
    }
    resetToolNavigationMode();

    itClear();
    clear();
    if (domainDB::DataBaseModel* database = getDataBaseModel(); database && database->isOpen())
        database->closeDB(0);
    if (!keepServerDatabase)
        getDomainRdbms()->getDataRDBMS()->close();
    getDocumentModel()->clear();
    getAutomationProject()->clear();
    m_viewPointModel->clearViewpoints();
    m_viewPointModel->setModified(false);

    if (view) {
        view->getOptions().deactivateAllClipPlanes();
        const QList<xqtgl::xQGLPainter*> painters = view->getPainters();
        for (xqtgl::xQGLPainter* painter : painters)
            view->removePainter(painter);
        view->deleteAllAnimations();
        view->getCamera().setEye(closedEye);
    }

    startResetAll();
    const QList<domainBim::DomainBase*> domains = dataDomains(*this);
    for (domainBim::DomainBase* domain : domains)
        domain->clear();
    finishResetAll();

    getDataProviderREST()->clear();
    setProjectInfo(domainBim::NavigatorProjectInfo());
    m_messageFiles.clear();

    if (view) {
        view->setPaintingSuppressed(false);
        view->setEnabled(true);
    }
    emit projectClosed(closedInfo);
    changeRecords().clear();
    QCoreApplication::processEvents();
    progressMessage(tr("Project closed."));
    return true;
}

} // namespace velmarCore
