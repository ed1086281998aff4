#include "activitieswidget.h"

#include "simulationconfigwidget.h"
#include "timelinesliderwidget.h"
#include "ui_activitieswidget.h"

#include "activitiesdetailswidget.h"
#include "timelineexportwidget.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/activityprojectoptions.h>
#include <domainActivities/task.h>

#include <modelGui/basetreeview.h>
#include <modelGui/createpropertytypewidget.h>
#include <modelGui/tablecolumnsconfigwidget.h>

#include <xqtgl/xqglanimation.h>
#include <xqtgl/xqglwidget.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QToolButton>

namespace domainActivitiesGui {

namespace {

QGridLayout* bareGrid(QWidget* host)
{
    auto* layout = new QGridLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

ActivitiesWidget::ActivitiesWidget(domainActivities::ActivityProject* activityProject,
    model::IProject* geometryProject, model::IDataBaseDelegate* database,
    xqtgl::xQGLWidget* glWidget, QWidget* parent, Qt::WindowFlags flags)
    // The delegate is borrowed: the base would delete what it is given, so it gets none and
    // the delegate goes straight to the property-type pop-up.
    : BaseModelWidget(activityProject ? activityProject->getObjectHierarchy() : nullptr,
        activityProject, geometryProject, nullptr, parent, flags)
    , m_ui(new Ui::ActivitiesWidget)
    , m_activityProject(activityProject)
    , m_geometryProject(geometryProject)
    , m_glWidget(glWidget)
{
    m_ui->setupUi(this);

    m_columnsConfig = new modelGui::TableColumnsConfigWidget(nullptr, Qt::Window);
    m_columnsConfig->setHeaderText(tr("Activities"));
    m_columnsConfig->setHeaderPixmap(
        QPixmap(QStringLiteral(":/activities/Resources/activities/chart_gantt_32x32.png")));
    if (itemModel())
        m_columnsConfig->setColumnsModel(itemModel()->getTableColumnsModel());
    if (modelGui::CreatePropertyTypeWidget* creation = m_columnsConfig->creationPopup()) {
        creation->setDomainProject(m_activityProject);
        if (auto* chooser = creation->findChild<QWidget*>(QStringLiteral("toolButtonChooseDomains")))
            chooser->hide();
    }

    setupTreeView();
    createPopups();
    createPages();

    m_ui->framePlay->setEnabled(false);
    m_ui->frameColumns->hide();
    m_ui->stackedWidgetPlayExport->hide();
    connectPanelButtons(m_ui->toolButtonConfigColumns, m_ui->toolButtonFindElements,
        m_ui->toolButtonFilterSettings);
    connectControls();
    m_ui->frameDetails->hide();

    if (treeView()) {
        treeView()->setModel(itemModel());
        treeView()->setColumnWidth(0, 120);
    }
    if (m_activityProject) {
        if (!m_activityProject->observers().contains(this))
            m_activityProject->observers().append(this);
        connect(&m_activityProject->options(), &domainActivities::ActivityProjectOptions::changed,
            this, &ActivitiesWidget::onActivityOptionsChanged);
    }
    if (database && m_columnsConfig->creationPopup())
        m_columnsConfig->creationPopup()->setDataBaseDelegate(database);
    m_ui->checkBoxDrawLegend->hide();
}

ActivitiesWidget::~ActivitiesWidget()
{
    // The tree outlives this part of the panel: its signals must not reach it any more.
    if (treeView()) {
        if (treeView()->selectionModel())
            treeView()->selectionModel()->disconnect(this);
        treeView()->disconnect(this);
    }
    removeLegendPainter();
    if (m_activityProject)
        m_activityProject->observers().removeAll(this);
    delete m_columnsConfig;
    delete m_ui;
}

void ActivitiesWidget::setupTreeView()
{
    QGridLayout* layout = bareGrid(m_ui->frameTreeView);
    auto* tree = new modelGui::BaseTreeView(m_ui->frameTreeView);
    tree->setObjectName(QStringLiteral("_actTreeView"));
    layout->addWidget(tree, 0, 0);
    setupTreeView(tree);
}

void ActivitiesWidget::setupTreeView(modelGui::BaseTreeView* tree)
{
    BaseModelWidget::setupTreeView(tree);
    tree->installEventFilter(this);
    if (tree->selectionModel())
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ActivitiesWidget::onSelectionChanged);
    connect(tree, &modelGui::BaseTreeView::sigCurrentChanged, this,
        &ActivitiesWidget::onItemClicked);
}

void ActivitiesWidget::createPopups() { }

void ActivitiesWidget::createPages()
{
    m_detailsWidget = new ActivitiesDetailsWidget(m_ui->frameDetails);
    m_detailsWidget->setActivityProject(m_activityProject);
    bareGrid(m_ui->frameDetails)->addWidget(m_detailsWidget, 0, 0);
    m_sliderLayout = bareGrid(m_ui->framePlay);
    m_timelineSlider = new TimelineSliderWidget(m_ui->framePlay);
    m_timelineSlider->setObjectName(QStringLiteral("_tlTreeView"));
    m_sliderLayout->addWidget(m_timelineSlider, 0, 0);
    connect(m_timelineSlider, &TimelineSliderWidget::current_datetime_changed, this,
        &ActivitiesWidget::setCurrentDate);
    connect(m_timelineSlider->stepSizeSpinBox(), &QDoubleSpinBox::editingFinished, this,
        &ActivitiesWidget::updateActivityOptions);
    m_simulationConfig = new SimulationConfigWidget(this, Qt::Popup);
    for (QCheckBox* box : {m_simulationConfig->drawLegend(), m_simulationConfig->drawTasks(),
             m_simulationConfig->showAnimation(), m_simulationConfig->showTasksLinkedToObjects(),
             m_simulationConfig->simulateVisibleTasksOnly()})
        connect(box, &QCheckBox::clicked, this, &ActivitiesWidget::updateActivityOptions);
    connect(m_simulationConfig->maxRows(), QOverload<int>::of(&QSpinBox::valueChanged), this,
        &ActivitiesWidget::updateActivityOptions);
    for (QComboBox* box : {m_simulationConfig->animation(), m_simulationConfig->wbs()})
        connect(box, QOverload<int>::of(&QComboBox::activated), this,
            &ActivitiesWidget::updateActivityOptions);
    m_timelineExport = new TimelineExportWidget(m_ui->frameExport);
    m_timelineExport->setObjectName(QStringLiteral("_tleTreeView"));
    bareGrid(m_ui->frameExport)->addWidget(m_timelineExport, 0, 0);
    m_timelineExport->setGLWidget(m_glWidget);
}

void ActivitiesWidget::connectControls()
{
    connect(m_ui->toolButtonActivateSimulation, &QToolButton::clicked, this,
        &ActivitiesWidget::onActivateClicked);
    connect(m_ui->toolButtonEvaluateFormulas, &QToolButton::clicked, this,
        &ActivitiesWidget::evaluateFormulas);
    connect(m_ui->checkBoxDrawLegend, &QCheckBox::clicked, this,
        &ActivitiesWidget::onCheckBoxDrawLegendClicked);
    connect(m_ui->toolButtonShowHideDetails, &QToolButton::clicked, this,
        &ActivitiesWidget::onShowHideDetails);
    connect(m_ui->toolButtonExpandTree, &QToolButton::clicked, this,
        &ActivitiesWidget::expandTreeItems);
    connect(m_ui->toolButtonCollapseTree, &QToolButton::clicked, this,
        &ActivitiesWidget::collapseTreeItems);
    connect(m_ui->toolButtonBlockColumns, &QToolButton::clicked, this,
        &ActivitiesWidget::onBlockColumnsClicked);
    connect(m_ui->toolButtonConfig, &QToolButton::clicked, this,
        &ActivitiesWidget::onSimulationConfigClicked);
    connect(m_ui->toolButtonPlay, &QToolButton::clicked, this, &ActivitiesWidget::showPagePlay);
    connect(m_ui->toolButtonExport, &QToolButton::clicked, this, &ActivitiesWidget::showPageExport);
    connect(m_ui->toolButtonShowColumns, &QToolButton::clicked, this,
        &ActivitiesWidget::onShowColumnsClicked);
    if (m_glWidget)
        connect(m_glWidget, &xqtgl::xQGLWidget::animationRemoved, this,
            &ActivitiesWidget::onAnimationRemoved);
}

void ActivitiesWidget::updateDetailsWidget()
{
    BaseModelWidget::updateDetailsWidget();
}

QWidget* ActivitiesWidget::getTableConfigWidget()
{
    return m_columnsConfig;
}

QStyledItemDelegate* ActivitiesWidget::getDelegateForColumn(const model::PropertyTypeKey& key)
{
    return BaseModelWidget::getDelegateForColumn(key);
}

void ActivitiesWidget::collectLinkableObjects(
    const QSet<model::Element*>&, QList<model::IObject*>&)
{
}

bool ActivitiesWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (handleTreeViewKeyPress(watched, event))
        return true;
    return BaseModelWidget::eventFilter(watched, event);
}

void ActivitiesWidget::onProjectReset(model::IProject* project)
{
    BaseModelWidget::onProjectReset(project);
}

void ActivitiesWidget::onModelAdded(model::IProject*, model::IModel*) { }

void ActivitiesWidget::onModelRemoved(model::IProject* project, model::IModel* model)
{
    BaseModelWidget::onModelRemoved(project, model);
}

void ActivitiesWidget::onModelsAdded(model::IProject*, const QSet<model::IModel*>&) { }

void ActivitiesWidget::onModelsRemoved(
    model::IProject* project, const QSet<model::IModel*>& models)
{
    BaseModelWidget::onModelsRemoved(project, models);
}

void ActivitiesWidget::onElementRefs(const QList<model::Element*>&) { }

void ActivitiesWidget::collectVisibleTasks(QSet<model::IObject*>&) const { }

QList<domainActivities::Task*> ActivitiesWidget::selectedTasks(bool)
{
    return {};
}

void ActivitiesWidget::updateProject() { }
void ActivitiesWidget::setTaskVisualisationToSelectedTasks(domainActivities::TaskVisualisation*) { }
void ActivitiesWidget::setLinkRulesToSelectedTasks(model::LinkRule*) { }

void ActivitiesWidget::onAnimationRemoved(xqtgl::xQGLAnimation*)
{
    m_animation = nullptr;
}

void ActivitiesWidget::onEvaluateFormulasChanged(bool on)
{
    m_ui->toolButtonEvaluateFormulas->setChecked(on);
}

void ActivitiesWidget::showPagePlay() { }
void ActivitiesWidget::showPageExport() { }
void ActivitiesWidget::selectLinkedObjectsOnly() { }
void ActivitiesWidget::selectLinkedObjectsOnlyIncSub() { }
void ActivitiesWidget::selectLinkedObjects(bool, bool) { }
void ActivitiesWidget::showLinkedObjectsOnly() { }
void ActivitiesWidget::showLinkedObjectsOnlyIncSub() { }
void ActivitiesWidget::showhideLinkedObjects(bool, bool) { }
void ActivitiesWidget::refreshDetails() { }

void ActivitiesWidget::onSelectionChanged()
{
    refreshDetails();
}

void ActivitiesWidget::onSetManuallyScheduled() { }
void ActivitiesWidget::onSetManuallyScheduledIncludeSub() { }
void ActivitiesWidget::onSetAutomaticallyScheduled() { }
void ActivitiesWidget::onSetAutomaticallyScheduledIncludeSub() { }
void ActivitiesWidget::onZoomToTasks() { }
void ActivitiesWidget::onCopyToActual() { }
void ActivitiesWidget::onCopyToActualVisible() { }
void ActivitiesWidget::onCopyToBaseline() { }
void ActivitiesWidget::onCopyToBaselineVisible() { }
void ActivitiesWidget::onUpdateWork() { }
void ActivitiesWidget::onUpdateWorkVisible() { }
void ActivitiesWidget::onRecalcSelected() { }
void ActivitiesWidget::onRemoveLinksToParentClicked() { }
void ActivitiesWidget::isolateAndZoom() { }
void ActivitiesWidget::onCheckBoxDrawLegendClicked() { }

void ActivitiesWidget::showTableConfigWidget()
{
    m_columnsConfig->show();
    m_columnsConfig->raise();
}

void ActivitiesWidget::showToolsWidget() { }
void ActivitiesWidget::bookmarkActivated(const QString&) { }
void ActivitiesWidget::findTasks() { }
void ActivitiesWidget::showSelectedTasksOnly() { }
void ActivitiesWidget::hideSelectedTasks() { }
void ActivitiesWidget::clearCache() { }
void ActivitiesWidget::onSimulationConfigClicked() { }
void ActivitiesWidget::onActivityModelCleared() { }
void ActivitiesWidget::onBlockColumnsClicked(bool) { }
void ActivitiesWidget::onShowCreateWidgetClicked() { }
void ActivitiesWidget::onShowDeleteWidgetClicked() { }
void ActivitiesWidget::onCreateTask() { }
void ActivitiesWidget::onDeleteSelectedTasks() { }
void ActivitiesWidget::onCreateTaskModel() { }
void ActivitiesWidget::onDeleteSelectedTaskModels() { }
void ActivitiesWidget::onActivityOptionsChanged(domainActivities::ActivityProjectOptions*) { }
void ActivitiesWidget::updateActivityOptions() { }
void ActivitiesWidget::onShowColumnsClicked() { }
void ActivitiesWidget::onShowPcClicked() { }
void ActivitiesWidget::onUpdatePcFromTasksClicked() { }
void ActivitiesWidget::onUpdateTimescheduleClicked() { }
void ActivitiesWidget::onUpdateTasksFromPcClicked() { }
void ActivitiesWidget::onItemClicked(const QModelIndex&) { }
void ActivitiesWidget::onShowHideDetails() { }

QMenu* ActivitiesWidget::createContextMenu()
{
    return nullptr;
}

} // namespace domainActivitiesGui
