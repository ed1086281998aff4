// The 4D simulation of the schedule panel: switching it on and off, preparing and ending a
// run, and the visualisation pass of one date.

#include "activitieswidget.h"

#include "legendpainter.h"
#include "simulationconfigwidget.h"
#include "timelinesliderwidget.h"
#include "ui_activitieswidget.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/activityprojectoptions.h>
#include <domainActivities/simulationdecision.h>
#include <domainActivities/task.h>
#include <domainActivities/taskvisualisationmodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <model/containermodel.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>
#include <xqtgl/xqglanimation.h>
#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqgldelegate.h>
#include <xqtgl/xqglwidget.h>

#include <basic/displaydates.h>

#include <QDateTimeEdit>
#include <QDebug>
#include <QElapsedTimer>
#include <QToolButton>

namespace domainActivitiesGui {

namespace {

// Set while a visualisation pass runs: a date that arrives meanwhile (from events processed
// inside the pass) is dropped.
bool s_passRunning = false;

// The cast gives null both for a null pointer and for a project of another type, so the callers
// test the result before they save or restore materials.
domainGeometry3D::Project* geometryOf(model::IProject* project)
{
    return dynamic_cast<domainGeometry3D::Project*>(project);
}

} // namespace

void ActivitiesWidget::onActivateClicked(bool on)
{
    switchSimulation(on);
}

// Moves only the slider; the model itself is brought to a date by setCurrentDate.
void ActivitiesWidget::setCurrentDateTime(const QDateTime& date)
{
    if (m_timelineSlider)
        m_timelineSlider->set4dDateTime(date);
}

// Decides between the interactive simulation and an export run, and sets the button to match the
// outcome in each branch, because the call may come from a script as well as from a click.
void ActivitiesWidget::switchSimulation(bool on)
{
    // Without an activity project there is nothing to simulate or export.
    if (!m_activityProject) {
        m_ui->toolButtonActivateSimulation->setChecked(false);
        return;
    }
    // Only the first switch-on sees the model's own visibility; a second one (a script, a
    // repeated click) would take the simulation's visibility for it.
    if (on && !m_simulationActive) {
        // endSimulation hides everything and then shows exactly this set again, so it has to be
        // taken before the first pass changes the visibility.
        m_objectsVisibleAtStart.clear();
        if (m_geometryProject) {
            QSet<model::Element*> visible;
            m_geometryProject->getVisibleObjects(visible);
            for (model::Element* element : qAsConst(visible))
                m_objectsVisibleAtStart.insert(element);
        }
    }
    // In this mode a switch-on returns after the export has ended, so the button goes off for both
    // values of the argument. The visible set is taken above because beginExportRun sets
    // m_simulationActive.
    if (m_pageMode == 1) {
        runAnimationExport(on);
        m_ui->toolButtonActivateSimulation->setChecked(false);
        return;
    }
    activateSimulation(on);
    if (on) {
        const domainActivities::ActivityProjectOptions options = m_activityProject->getOptions();
        // The three names go into one arg call, which replaces all markers in a single pass; a
        // name that itself contained a marker would stay as it is.
        m_ui->labelCurrentStartFinishDuration->setText(QStringLiteral("%1 | %2 | %3")
                .arg(domainActivitiesGL::LegendPainter::propertyName(options.getStartProperty()),
                    domainActivitiesGL::LegendPainter::propertyName(options.getFinishProperty()),
                    domainActivitiesGL::LegendPainter::propertyName(options.getDurationProperty())));
        m_ui->frameColumns->show();
        if (m_showPageStackOnActivation)
            m_ui->stackedWidgetPlayExport->show();
        if (m_timelineSlider)
            m_timelineSlider->dateTimeEdit()->setDisplayFormat(options.getStartFinishWithTime()
                    ? basic::displayDateTimeFormat()
                    : basic::displayDateFormat());
    } else {
        m_ui->stackedWidgetPlayExport->hide();
        m_ui->frameColumns->hide();
        if (m_glWidget)
            m_glWidget->update();
    }
    m_ui->toolButtonActivateSimulation->setChecked(on);
}

// Does nothing when the requested state is already the current one, so a repeated switch-off
// cannot restore the model a second time from state that is already cleared.
void ActivitiesWidget::activateSimulation(bool on)
{
    if (on == m_simulationActive || !m_activityProject)
        return;
    // Set before the preparation because setCurrentDate ignores dates while the flag is false.
    // Dates that arrive before prepareSimulation are still dropped there, since the decision has
    // no project yet.
    m_simulationActive = on;
    if (on) {
        updateProject();
        m_ui->framePlay->setEnabled(true);
        m_ui->framePlayExport->setEnabled(false);
        if (m_simulationConfig)
            m_simulationConfig->setEnabled(false);
        prepareSimulation();
        // Runs the first pass at once, so the model shows the slider's date without waiting for
        // the slider to move.
        if (m_timelineSlider)
            setCurrentDate(m_timelineSlider->dateTimeEdit()->dateTime());
        emit simulationActivated(true);
        return;
    }
    // The active flag is already false here: a date that still arrives is dropped by
    // setCurrentDate and cannot colour the model after endSimulation.
    if (m_timelineSlider)
        m_timelineSlider->stop();
    m_ui->framePlay->setEnabled(false);
    m_ui->framePlayExport->setEnabled(true);
    if (m_simulationConfig)
        m_simulationConfig->setEnabled(true);
    endSimulation();
    emit simulationActivated(false);
}

// Builds the state that setCurrentDate works on, for the interactive simulation and for
// playExportFrames alike; endSimulation takes it down again. The materials are saved before any
// pass has run, so they are those of the model outside the simulation.
void ActivitiesWidget::prepareSimulation()
{
    if (m_glWidget)
        m_glWidget->unselectAll();
    m_simulationDecision = domainActivities::SimulationDecision(m_activityProject);
    if (domainGeometry3D::Project* geometry = geometryOf(m_geometryProject))
        m_simulationDecision.saveMaterials(*geometry);
    // Kept in the widget as well, because endSimulation hands them back to the decision before it
    // restores them.
    m_savedMaterials = m_simulationDecision.getSavedMaterials();
    m_activityProject->getVisualisationModel().updateMaterials();
    collectSimulationRun();
    // Deleting objects or tasks takes them out of the links first: the run then forgets what it
    // read about them before the next pass touches them.
    disconnect(m_simulationLinkWatch);
    // The handle lets endSimulation cut the connection. As the old one is dropped first, preparing
    // twice does not make one transaction collect the tasks twice.
    m_simulationLinkWatch = connect(m_activityProject->getLinkSet(),
        &model::ObjectToObjectSet::transactionFinished, this, [this] {
            if (m_simulationDecision.project())
                collectSimulationRun();
        });
    const domainActivities::ActivityProjectOptions options = m_activityProject->getOptions();
    if (options.getDrawLegend())
        createLegendPainter();
    // Reset first, so that without the option or without a viewer the pointer stays null and
    // setCurrentDate leaves the camera alone.
    m_animation = nullptr;
    if (options.getShowAnimation() && m_glWidget)
        m_animation = m_glWidget->getAnimation(options.getAnimationName());
    m_projectStart = QDateTime();
    m_projectFinish = QDateTime();
    m_activityProject->getProjectStartFinish(m_projectStart, m_projectFinish);
}

// Keeps the task list and the decision in step: the list prepared here is the one setCurrentDate
// later passes to decide. Changing one without the other would break that pairing.
void ActivitiesWidget::collectSimulationRun()
{
    m_simulationTasks.clear();
    m_activityProject->collectSimulationTasks(m_simulationTasks);
    m_simulationDecision.prepare(m_simulationTasks);
}

// Re-reads tasks and dates during a run and returns false if none is prepared. The saved materials
// and the visible set are left alone, since they describe the model before the simulation and
// could not be read again now.
bool ActivitiesWidget::refreshSimulationRun()
{
    if (!m_simulationActive || !m_simulationDecision.project())
        return false;
    collectSimulationRun();
    m_projectStart = QDateTime();
    m_projectFinish = QDateTime();
    m_activityProject->getProjectStartFinish(m_projectStart, m_projectFinish);
    // The new range starts the slider over: the date the user went to stays, and the view
    // shows it with the new dates.
    const QDateTime date = m_timelineSlider->dateTimeEdit()->dateTime();
    updateProject();
    setCurrentDateTime(date);
    return true;
}

// Puts back materials and visibility, then drops the run's state. It leaves m_simulationActive
// alone: activateSimulation clears it before this call, the export methods after it.
void ActivitiesWidget::endSimulation()
{
    disconnect(m_simulationLinkWatch);
    m_simulationDecision.setSavedMaterials(m_savedMaterials);
    if (domainGeometry3D::Project* geometry = geometryOf(m_geometryProject))
        m_simulationDecision.restoreMaterials(*geometry);
    // A decision without a project is the mark for "no run": setCurrentDate and
    // refreshSimulationRun both test for it.
    m_simulationDecision = domainActivities::SimulationDecision(nullptr);
    m_savedMaterials.clear();
    m_animation = nullptr;
    if (m_glWidget && m_geometryProject) {
        // Hiding everything first removes objects that only the simulation had made visible.
        m_glWidget->hideAll();
        QList<model::Element*> visible;
        visible.reserve(m_objectsVisibleAtStart.size());
        for (model::IObject* object : qAsConst(m_objectsVisibleAtStart)) {
            if (auto* element = dynamic_cast<model::Element*>(object))
                visible.append(element);
        }
        m_geometryProject->setVisibleList(visible, true);
    }
    m_objectsVisibleAtStart.clear();
    m_simulationTasks.clear();
    if (m_activityProject)
        m_activityProject->clearTaskColors();
    removeLegendPainter();
}

void ActivitiesWidget::createLegendPainter()
{
    // Removing the earlier painter first keeps at most one legend in the viewer.
    removeLegendPainter();
    m_legendPainter = new domainActivitiesGL::LegendPainter(m_activityProject);
    if (m_glWidget)
        m_glWidget->addPostPainter(m_legendPainter);
}

// The painter leaves the viewer before it is deleted, so the viewer does not keep a pointer to a
// dead object. The null pointer afterwards makes a second call harmless.
void ActivitiesWidget::removeLegendPainter()
{
    if (!m_legendPainter)
        return;
    if (m_glWidget)
        m_glWidget->removePostPainter(m_legendPainter);
    delete m_legendPainter;
    m_legendPainter = nullptr;
}

// Runs one visualisation pass. The requested date first goes through simulatedDate, and the
// result, not the request, is used for the pass, the legend, m_currentDate and the signal.
void ActivitiesWidget::setCurrentDate(const QDateTime& requested)
{
    if (!m_activityProject)
        return;
    const domainActivities::ActivityProjectOptions options = m_activityProject->getOptions();
    const QDateTime date = domainActivities::SimulationDecision::simulatedDate(
        requested, options.getStartFinishWithTime(), options.getSimulationStep());
    // A date announced while the run is being prepared (the slider taking its range) is not one.
    if (!m_simulationActive || !m_glWidget || s_passRunning || !m_simulationDecision.project())
        return;
    // The cast keeps the fraction: 1600 by 900 gives about 1.78, where whole numbers would give 1.
    // A viewer of zero height gets 1.0 instead of a division by zero.
    const double aspect = m_glWidget->height() > 0 ? double(m_glWidget->width()) / m_glWidget->height() : 1.0;
    QElapsedTimer timer;
    timer.start();
    s_passRunning = true;

    domainActivities::SimulationDecision::VisibleLists visible;
    m_simulationDecision.decide(m_simulationTasks, date, visible);
    if (m_geometryProject)
        m_simulationDecision.applyVisibility(*m_geometryProject, visible);
    qDebug().noquote() << QStringLiteral("Visualisation process took %1 msecs").arg(timer.elapsed());

    // Set before the repaint, so the legend and the model are drawn for the same date.
    if (m_legendPainter)
        m_legendPainter->setDate(date);
    if (m_animation && m_animation->keyframeCount() > 0) {
        xqtgl::xQGLCamera camera = m_animation->cameraAtTime(
            domainActivities::SimulationDecision::animationTime(m_projectStart, m_projectFinish, date));
        // The animation's camera takes the proportions of the viewer, as it would otherwise draw
        // the picture stretched.
        camera.setAspectRatio(aspect);
        xqtgl::xQGLDelegate* delegate = m_glWidget->getDelegate();
        // The earlier state is remembered and put back, so a delegate that was already busy stays
        // busy.
        const bool busy = delegate && delegate->isBusy();
        if (delegate)
            delegate->setBusy(true);
        m_glWidget->getCamera() = camera;
        if (delegate)
            delegate->setBusy(busy);
    }
    // repaint draws at once, while update would wait for the event loop; the pass flag is still
    // set during the drawing.
    m_glWidget->repaint();

    // Cleared before the signal, so a receiver of dateChanged can set another date without having
    // it dropped.
    s_passRunning = false;
    m_currentDate = date;
    if (auto* tree = dynamic_cast<model::ContainerModel*>(itemModel()))
        tree->sendLayoutChanged();
    emit dateChanged(date);
}

} // namespace domainActivitiesGui
