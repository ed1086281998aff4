#include "velmarzenta.h"

#include "addressbarwidget.h"
#include "closeprojectwidget.h"
#include "commentswidget.h"
#include "datasheetwidget.h"
#include "mainmenuwidget.h"
#include "objecttablewidget.h"
#include "projectinfopage.h"
#include "projectlistwidget.h"
#include "projectmenuwidget.h"
#include "saveprojectwidget.h"
#include "viewpointslistwidget.h"
#include "webformswidget.h"

#include <domainActivitiesGui/activitieswidget.h>
#include <domainClashDetectionGui/clashdetectionwidget.h>
#include <domainDocuments/documentswidget.h>

#include <navigator/webformsmanager.h>

#include <domainGeometry3D/geometryproject.h>

#include <basicGui/promptservice.h>
#include <xqtgl/xqglwidget.h>

#include <QCoreApplication>
#include <QPropertyAnimation>
#include <QSignalTransition>
#include <QSplitter>
#include <QStackedLayout>
#include <QState>
#include <QStateMachine>

namespace {

void animatePosition(QSignalTransition* transition, QWidget* widget, int milliseconds)
{
    auto* animation = new QPropertyAnimation(widget, "pos", transition);
    animation->setDuration(milliseconds);
    transition->addAnimation(animation);
}

} // namespace

void velmarZenta::setupStateMachine()
{
    stateMachine = new QStateMachine();
    stateStart = new QState(stateMachine);
    state2 = new QState(stateMachine);
    state3 = new QState(stateMachine);
    stateMachine->setInitialState(stateStart);

    const int addressHeight = addressBar->height();
    stateStart->assignProperty(glView, "pos", QPoint(4000, 0));
    stateStart->assignProperty(addressBar, "pos", QPoint(0, 0));
    stateStart->assignProperty(projectListPage, "pos", QPoint(0, addressHeight));
    stateStart->assignProperty(mainMenu, "pos", QPoint(0, -mainMenu->height()));
    stateStart->assignProperty(sidePanel, "pos", QPoint(-sidePanel->width(), 0));

    state2->assignProperty(glView, "pos", QPoint(0, 0));
    state2->assignProperty(addressBar, "pos", QPoint(0, -addressHeight));
    state2->assignProperty(projectListPage, "pos", QPoint(-4000, addressHeight));
    state2->assignProperty(mainMenu, "pos", QPoint(0, 0));
    state2->assignProperty(projectMenu, "pos", QPoint(0, 0));
    state2->assignProperty(sidePanel, "pos", QPoint(-600, 0));

    state3->assignProperty(projectMenu, "pos", QPoint(-600, 0));
    state3->assignProperty(sidePanel, "pos", QPoint(0, 0));

    QSignalTransition* startTo2
        = stateStart->addTransition(this, &velmarZenta::sig_StartToState2, state2);
    for (QWidget* widget : {static_cast<QWidget*>(glView), static_cast<QWidget*>(addressBar),
             static_cast<QWidget*>(projectListPage), static_cast<QWidget*>(mainMenu),
             static_cast<QWidget*>(projectMenu)})
        animatePosition(startTo2, widget, 300);
    QSignalTransition* toStart
        = state2->addTransition(this, &velmarZenta::sig_State2ToStart, stateStart);
    for (QWidget* widget : {static_cast<QWidget*>(glView), static_cast<QWidget*>(addressBar),
             static_cast<QWidget*>(projectListPage), static_cast<QWidget*>(projectMenu)})
        animatePosition(toStart, widget, 300);
    QSignalTransition* open = state2->addTransition(this, &velmarZenta::sig_State2ToState3, state3);
    animatePosition(open, projectMenu, 200);
    animatePosition(open, sidePanel, 200);
    QSignalTransition* close
        = state3->addTransition(this, &velmarZenta::sig_State3ToState2, state2);
    animatePosition(close, projectMenu, 200);
    animatePosition(close, sidePanel, 200);

    stateMachine->start();
    // The machine enters its initial state from the event loop; a project opened before the
    // loop runs (from the command line) must find it there.
    QCoreApplication::processEvents();
}

QWidget* velmarZenta::currentSidePage() const
{
    return sidePanelLayout->currentWidget();
}

void velmarZenta::showSidePage(QWidget* page)
{
    m_panelState = 3;
    sidePanelLayout->setCurrentWidget(page);
    emit sig_State2ToState3();
}

void velmarZenta::transform_StartToState2()
{
    m_panelState = 2;
}

void velmarZenta::transform_State2ToViewPoints()
{
    ensureViewpointsPage();
    showSidePage(viewpointsPanel);
}

void velmarZenta::transform_State2ToNotes()
{
    showSidePage(notesPanel);
}

void velmarZenta::transform_State2ToWebForms()
{
    // A project without a form of its own shows the program's page about it, not an empty
    // browser.
    if (navigator.getWebFormsManager().resolveHomeForm().isEmpty()) {
        if (!projectInfoPage) {
            projectInfoPage = new ProjectInfoPage(sidePanel);
            sidePanelLayout->addWidget(projectInfoPage);
        }
        projectInfoPage->showProject(navigator);
        showSidePage(projectInfoPage);
        return;
    }
    ensureWebFormsPanel();
    showSidePage(webFormsPanel);
}

void velmarZenta::transform_State2ToObjectInfo()
{
    showSidePage(quickInfoPanel);
}

void velmarZenta::onViewpointsClicked()
{
    if (m_panelState == 3) {
        emit sig_State3ToState2();
        m_panelState = 2;
    }
    if (mainMenu->ui.toolButtonViewpoints->isChecked())
        transform_State2ToViewPoints();
    else
        transform_State2ToWebForms();
}

void velmarZenta::onClashDetectionClicked()
{
    mainMenu->hide();
    ensureClashPanel();
    showSidePage(clashPanel);
}

void velmarZenta::onDocumentsClicked()
{
    mainMenu->hide();
    ensureDocumentsPanel();
    showSidePage(documentsPanel);
}

void velmarZenta::onActivitiesClicked()
{
    mainMenu->hide();
    showSidePage(activitiesPanel);
    // The schedule panel's header and Gantt column need more than the narrow side panel: the
    // splitter gives it the width it asks for, up to two thirds of the window.
    const int wanted = activitiesPanel->sizeHint().width();
    const int total = ui.splitter->width();
    if (total > 0 && ui.splitter->sizes().value(0) < wanted) {
        const int left = qMin(wanted, total * 2 / 3);
        ui.splitter->setSizes({left, total - left});
        resizeEvent(nullptr);
    }
}

void velmarZenta::onNotesClicked()
{
    mainMenu->ui.toolButtonViewpoints->setChecked(false);
    mainMenu->hide();
    if (m_panelState == 1)
        return;
    if (m_panelState == 3) {
        emit sig_State3ToState2();
        m_panelState = 2;
    }
    transform_State2ToNotes();
}

void velmarZenta::onObjectTableClicked()
{
    mainMenu->ui.toolButtonViewpoints->setChecked(false);
    mainMenu->hide();
    if (m_panelState == 1)
        return;
    if (m_panelState == 3) {
        emit sig_State3ToState2();
        m_panelState = 2;
    }
    ensureObjectTablePanel();
    showSidePage(objectTablePanel);
}

void velmarZenta::onSelectionFinished()
{
    if (m_panelState == 1)
        return;
    quickInfoPanel->renderObjectInfo();
    // A tap that selects something shows what it is; one that clears the selection leaves
    // the page the user looks at.
    // A selected composite (a window of its frame and panes) is something selected too.
    const domainGeometry3D::Project* geometry = geometryProject();
    if (!geometry || !geometry->hasSelectedObjects()
        || (m_panelState == 3 && currentSidePage() == quickInfoPanel))
        return;
    // The panels where the user picks objects for a purpose (rows of the object table, the
    // members of a clash set) stay while the picking goes on.
    QWidget* page = currentSidePage();
    if (m_panelState == 3 && page && (page == objectTablePanel || page == clashPanel))
        return;
    mainMenu->ui.toolButtonViewpoints->setChecked(false);
    if (m_panelState == 3) {
        emit sig_State3ToState2();
        m_panelState = 2;
    }
    transform_State2ToObjectInfo();
}

QPoint velmarZenta::questionPosition() const
{
    return pos() + QPoint(width() / 6, height() / 6);
}

bool velmarZenta::confirmLeaveProject()
{
    // Changed viewpoints, pins or notes and changed or added models are one change of the
    // project to the user: one question offers to save it, to leave without it, or to stay.
    if (navigator.hasChangesToSave()) {
        const basic::ErrorCode leave = navigator.confirmLeaveProject();
        // A save that failed keeps the project open, so that closing loses nothing; the
        // status line shows the error and the next Back asks again.
        if (leave.failed() && leave.code != -2)
            message(leave.message());
        return leave.succeeded();
    }
    // The window handles events while a save writes its progress: leaving now would empty the
    // project under the running save.
    return navigator.busyStatus() != velmarCore::NavigatorProject::SavingBusy;
}

bool velmarZenta::confirmCloseProject()
{
    // With changes the one save question is all that is asked; without, CLOSE asks whether to
    // close, and an opening of another project asks nothing.
    if (navigator.hasChangesToSave()
        || navigator.busyStatus() == velmarCore::NavigatorProject::SavingBusy)
        return confirmLeaveProject();
    if (!closeProjectDialog) {
        closeProjectDialog = new CloseProjectWidget(nullptr, Qt::FramelessWindowHint);
        closeProjectDialog->move(questionPosition());
    }
    if (basicGui::prompts().runDialog(closeProjectDialog) == QDialog::Rejected)
        return false;
    navigator.saveDocumentsConfig();
    return true;
}

velmarCore::ILeaveProjectQuestion::Answer velmarZenta::askLeaveProject()
{
    if (!saveProjectDialog) {
        saveProjectDialog = new SaveProjectWidget(nullptr, Qt::FramelessWindowHint);
        saveProjectDialog->move(questionPosition());
    }
    // The question stands already: a call that arrived while the user is asked leaves it to
    // the user and stays.
    if (saveProjectDialog->isVisible())
        return Answer::Stay;
    saveProjectDialog->cancelled = false;
    if (basicGui::prompts().runDialog(saveProjectDialog) == QDialog::Accepted)
        return Answer::Save;
    return saveProjectDialog->cancelled ? Answer::Stay : Answer::DoNotSave;
}

void velmarZenta::closeCurrentProject()
{
    navigator.closeProject(false, false);
}

void velmarZenta::transform_Back()
{
    // The question stands over the page the user was on: the side panel slides away only
    // when the project closes, and staying leaves the page as it was.
    if (m_panelState == 2 || m_panelState == 3) {
        const bool sidePageShown = m_panelState == 3;
        if (!confirmCloseProject()) {
            if (!sidePageShown)
                onViewpointsClicked();
            return;
        }
        if (sidePageShown)
            emit sig_State3ToState2();
        closeCurrentProject();
        m_panelState = 1;
        emit sig_State2ToStart();
    }
}

void velmarZenta::splitView()
{
    const int width = ui.splitter->width();
    ui.splitter->setSizes({width / 2, width / 2});
    resizeEvent(nullptr);
}

void velmarZenta::splitViewRight()
{
    ui.splitter->setSizes({ui.splitter->width(), 0});
    resizeEvent(nullptr);
}

void velmarZenta::splitViewLeft()
{
    ui.splitter->setSizes({0, ui.splitter->width()});
    resizeEvent(nullptr);
}
