#pragma once

#include <domainActivities/isimulationpanel.h>
#include <domainActivities/simulationdecision.h>
#include <modelGui/basemodelwidget.h>

#include <model/projectservices.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QSet>

#include <functional>

class QDateTimeEdit;
class QGridLayout;

namespace basic {
class ErrorCode;
}

namespace Ui {
class ActivitiesWidget;
}

namespace domainGeometry3D {
class GeometricElement;
class Material;
} // namespace domainGeometry3D

namespace domainActivities {
class ActivityProject;
class IActivityTools;
class ActivityProjectOptions;
class Task;
class TaskModel;
class TaskVisualisation;
} // namespace domainActivities

namespace domainActivitiesGL {
class LegendPainter;
}

namespace model {
class LinkRule;
}

namespace modelGui {
class TableColumnsConfigWidget;
}

namespace xqtgl {
class xQGLAnimation;
class xQGLWidget;
} // namespace xqtgl

namespace domainActivitiesGui {

class ActivitiesDetailsWidget;
class ActivitiesTreeView;
class ActivityProjectCreateItemWidget;
class ActivityToolsWidget;
class DeleteItemWidget;
class GanttItemDelegate;
class SimulationConfigWidget;
class TimelineExportWidget;
class TimelineSliderWidget;

// The schedule panel: the task tree of every schedule of the activity project with its Gantt
// column, the 4D simulation switch and its settings, the play and export pages of the
// simulation, the editing tools (create, delete, reschedule, recalculate, copy dates, update
// work) and the details page. It holds the state the 4D simulation works on.
//
// The projects, the database delegate and the 3D view are borrowed. The pop-ups and the column
// configuration have no parent and are deleted with the panel; every other widget is a child.
class ActivitiesWidget : public modelGui::BaseModelWidget,
                         public model::IElementRefObserver,
                         public domainActivities::ISimulationPanel
{
    Q_OBJECT

public:
    ActivitiesWidget(domainActivities::ActivityProject* activityProject,
        model::IProject* geometryProject, model::IDataBaseDelegate* database,
        xqtgl::xQGLWidget* glWidget, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ActivitiesWidget() override;

    domainActivities::ActivityProject* activityProject() const { return m_activityProject; }
    model::IProject* geometryProject() const { return m_geometryProject; }
    xqtgl::xQGLWidget* glWidget() const { return m_glWidget; }
    TimelineSliderWidget* timelineSlider() const { return m_timelineSlider; }
    TimelineExportWidget* timelineExport() const { return m_timelineExport; }
    SimulationConfigWidget* simulationConfig() const { return m_simulationConfig; }
    DeleteItemWidget* deleteItemWidget() const { return m_deleteItemWidget; }
    ActivityProjectCreateItemWidget* createItemWidget() const { return m_createItemWidget; }
    ActivityToolsWidget* toolsWidget() const { return m_toolsWidget; }
    ActivitiesDetailsWidget* detailsWidget() const { return m_detailsWidget; }
    GanttItemDelegate* ganttDelegate() const { return m_ganttDelegate; }
    int pageMode() const { return m_pageMode; }
    bool isSimulationActive() const override { return m_simulationActive; }
    bool isExportRunning() const { return m_exportRunning; }
    QDateTime currentDate() const override { return m_currentDate; }
    const QList<domainActivities::Task*>& simulationTasks() const { return m_simulationTasks; }
    // The tree node the details page shows; none when no or several rows are selected.
    model::IContainerObject* detailsObject() const;

    // --- modelGui::BaseModelWidget
    void updateDetailsWidget() override;
    QWidget* getTableConfigWidget() override;
    QStyledItemDelegate* getDelegateForColumn(const model::PropertyTypeKey& key) override;
    // Of the objects the link commands offer: the geometric elements and the containers that
    // stand for a composite object.
    void collectLinkableObjects(
        const QSet<model::Element*>& objects, QList<model::IObject*>& linkable) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- model::IProjectObserver: a reset clears the schedule state, models added or removed
    // throw away the simulation task cache.
    void onProjectReset(model::IProject* project) override;
    void onModelAdded(model::IProject* project, model::IModel* model) override;
    void onModelRemoved(model::IProject* project, model::IModel* model) override;
    void onModelsAdded(model::IProject* project, const QSet<model::IModel*>& models) override;
    void onModelsRemoved(model::IProject* project, const QSet<model::IModel*>& models) override;

    // --- model::IElementRefObserver: elements going away leave the objects visible at start.
    void onElementRefs(const QList<model::Element*>& elements) override;

    // Every visible task of the activity project.
    void collectVisibleTasks(QSet<model::IObject*>& tasks) const;
    // The tasks of the selected rows, with or without the tasks below them.
    QList<domainActivities::Task*> selectedTasks(bool includeSub);

    // --- 4D simulation (defined with the simulation display)
    void activateSimulation(bool on);
    void switchSimulation(bool on) override;
    void setCurrentDateTime(const QDateTime& date) override;
    void prepareSimulation();
    void endSimulation();
    // Collects the run's tasks and reads their dates, styles and linked elements.
    void collectSimulationRun();
    // While the simulation runs: its tasks and dates read again, the range and the view
    // brought up to date. False when no simulation runs.
    bool refreshSimulationRun();
    void createLegendPainter();
    void removeLegendPainter();

    // --- Animation export (defined with the export run). On: runs the export chosen on the
    // export page; off: stops a run before its next frame and ends the simulation.
    void runAnimationExport(bool on);
    void exportSimulationAvi(bool on);
    void exportSimulationFrames(bool on);

signals:
    void simulationActivated(bool active);
    void deleteTaskModel(domainActivities::TaskModel* model);
    void dateChanged(const QDateTime& date);

public slots:
    void updateProject();
    void setTaskVisualisationToSelectedTasks(domainActivities::TaskVisualisation* visualisation);
    void setLinkRulesToSelectedTasks(model::LinkRule* rule);
    void onAnimationRemoved(xqtgl::xQGLAnimation* animation);
    void onEvaluateFormulasChanged(bool on);
    void showPagePlay();
    void showPageExport();
    // 4D simulation: on and off in play mode, the animation export in export mode.
    void onActivateClicked(bool on);
    void selectLinkedObjectsOnly() override;
    void selectLinkedObjectsOnlyIncSub() override;
    void selectLinkedObjects(bool select, bool includeSub) override;
    void showLinkedObjectsOnly() override;
    void showLinkedObjectsOnlyIncSub() override;
    void showhideLinkedObjects(bool show, bool includeSub) override;
    void refreshDetails();
    void onSelectionChanged();

    // --- Editing tools
    void onSetManuallyScheduled();
    void onSetManuallyScheduledIncludeSub();
    void onSetAutomaticallyScheduled();
    void onSetAutomaticallyScheduledIncludeSub();
    void onZoomToTasks();
    void onCopyToActual();
    void onCopyToActualVisible();
    void onCopyToBaseline();
    void onCopyToBaselineVisible();
    void onUpdateWork();
    void onUpdateWorkVisible();
    void onRecalcSelected();
    void onRemoveLinksToParentClicked();

    void isolateAndZoom();
    void onCheckBoxDrawLegendClicked();

protected slots:
    void showTableConfigWidget() override;

private slots:
    void showToolsWidget();
    void bookmarkActivated(const QString& bookmark);
    // 4D simulation: one visualisation pass at the date, then dateChanged.
    void setCurrentDate(const QDateTime& date);
    void findTasks();
    void showSelectedTasksOnly();
    void hideSelectedTasks();
    void clearCache();
    void onSimulationConfigClicked();
    void onActivityModelCleared();
    void onBlockColumnsClicked(bool block);
    void onShowCreateWidgetClicked();
    void onShowDeleteWidgetClicked();
    void onCreateTask();
    void onDeleteSelectedTasks();
    void onCreateTaskModel();
    void onDeleteSelectedTaskModels();
    void onActivityOptionsChanged(domainActivities::ActivityProjectOptions* options);
    void updateActivityOptions();
    void onShowColumnsClicked();
    void onShowPcClicked();
    void onUpdatePcFromTasksClicked();
    void onUpdateTimescheduleClicked();
    void onUpdateTasksFromPcClicked();
    void onItemClicked(const QModelIndex& index);
    void onShowHideDetails() override;

protected:
    void setupTreeView(modelGui::BaseTreeView* treeView) override;
    QMenu* createContextMenu() override;

private:
    // Starts an export run when on; off (or without an export page) stops a run in progress.
    bool beginExportRun(bool on);
    // Steps the simulation from the export start (with or without the start itself) to its
    // end, writing a frame at each date, until the run is stopped or a frame fails.
    void playExportFrames(bool withStart, const std::function<bool(int frame)>& writeFrame);
    // Whether the activity project grants the write right.
    bool isWritable() const;
    // The context menu's entries for the present write right, in place of the old ones.
    void fillContextMenu(QMenu* menu);
    void setupTreeView();
    void createPopups();
    void createPages();
    void connectControls();
    // The schedules whose root task is among the selected rows.
    QList<domainActivities::TaskModel*> selectedTaskModels();
    // Each selected row replaced by its highest selected ancestor; the tasks among them.
    QList<domainActivities::Task*> topmostSelectedTasks();
    // The root container of the task tree: the parent of every schedule's root task.
    domainActivities::Task* rootOfAllSchedules() const;
    // The geometric objects linked to the selected rows, each once.
    QList<model::Element*> linkedGeometry(bool includeSub);
    xqtgl::xQGLWidget* geometryView() const;
    void setTaskModeOfSelected(int mode, bool includeSub);
    void copyDates(int kind, bool visibleOnly);
    void updateWorkOfAll(bool visibleOnly);
    void reportCopyFailure(const basic::ErrorCode& result);
    // The project's 4D tools; without them a warning under the title.
    domainActivities::IActivityTools* activityTools(const QString& title);
    void showPopup(QWidget* popup, QWidget* anchor, int placement);
    QMessageBox::StandardButton ask(QWidget* parent, int icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons);
    void inform(QWidget* parent, const QString& title, const QString& text);
    void warn(QWidget* parent, const QString& title, const QString& text);
    void setDateDisplayFormat(QDateTimeEdit* editor) const;
    void setTimelineRange(const QDateTime& start, const QDateTime& finish, bool visibleOnly);
    void setDetailsObject(model::IContainerObject* node);
    void zoomGanttToTasks(const QList<domainActivities::Task*>& tasks);

    Ui::ActivitiesWidget* m_ui;
    domainActivities::ActivityProject* m_activityProject;
    model::IProject* m_geometryProject;
    xqtgl::xQGLWidget* m_glWidget;
    QList<domainActivities::Task*> m_simulationTasks;
    modelGui::TableColumnsConfigWidget* m_columnsConfig = nullptr;
    DeleteItemWidget* m_deleteItemWidget = nullptr;
    ActivityProjectCreateItemWidget* m_createItemWidget = nullptr;
    TimelineSliderWidget* m_timelineSlider = nullptr;
    TimelineExportWidget* m_timelineExport = nullptr;
    SimulationConfigWidget* m_simulationConfig = nullptr;

    // --- The simulation state (the simulation display and the export run own these)
    bool m_simulationActive = false;
    bool m_exportRunning = false;
    QHash<domainGeometry3D::GeometricElement*, domainGeometry3D::Material*> m_savedMaterials;
    // The run's task dates, styles and elements, read once by prepareSimulation.
    domainActivities::SimulationDecision m_simulationDecision {nullptr};
    QSet<model::IObject*> m_objectsVisibleAtStart;
    // Links that change during a run (objects or tasks deleted) make the run read its tasks again.
    QMetaObject::Connection m_simulationLinkWatch;
    QDateTime m_currentDate;
    domainActivitiesGL::LegendPainter* m_legendPainter = nullptr;
    QDateTime m_projectStart;
    QDateTime m_projectFinish;
    xqtgl::xQGLAnimation* m_animation = nullptr;

    int m_pageMode = 0;
    bool m_optionsGuard = false;
    bool m_showPageStackOnActivation = true;
    QGridLayout* m_sliderLayout = nullptr;
    ActivityToolsWidget* m_toolsWidget = nullptr;
    ActivitiesDetailsWidget* m_detailsWidget = nullptr;
    GanttItemDelegate* m_ganttDelegate = nullptr;
    ActivitiesTreeView* m_activitiesTreeView = nullptr;
};

} // namespace domainActivitiesGui
