/*
 * Drives the panel of an activity project: a task tree with a Gantt column, a details page, a play
 * page and an export page. The constructor builds the parts in a fixed order, since later steps
 * use widgets made by earlier ones. Slots read the tree selection through shared helpers, change
 * the activity or geometry project and then notify the item model or the timeline. Controls and
 * project options mirror each other under one guard flag. When models come or go, the cached
 * simulation tasks are dropped and either the running simulation or the timeline range is
 * refreshed.
 */
#include "activitieswidget.h"

#include "activitiesdetailswidget.h"
#include "activitiestreeview.h"
#include "activitypopups.h"
#include "ganttitemdelegate.h"
#include "simulationconfigwidget.h"
#include "timelineexportwidget.h"
#include "timelinesliderwidget.h"
#include "ui_activitieswidget.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/activityprojectoptions.h>
#include <domainActivities/activitytools.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <model/globalproject.h>
#include <model/linkrulemodel.h>
#include <model/objectlinks.h>

#include <modelGui/basetreeview.h>
#include <modelGui/createpropertytypewidget.h>
#include <modelGui/panelfold.h>
#include <modelGui/propertyeditdelegate.h>
#include <modelGui/tablecolumnsconfigwidget.h>

#include <xqtgl/xqglanimation.h>
#include <xqtgl/xqglwidget.h>

#include <basic/displaydates.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

namespace domainActivitiesGui {

namespace {

// The layout is created on the host, so the host owns it and the caller must not delete it. A host
// takes one layout, hence one call per frame.
QGridLayout* bareGrid(QWidget* host)
{
    auto* layout = new QGridLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Every element below the container, depth first.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void appendElementsBelow(model::IContainer* container, QList<model::Element*>& elements)
{
    // The container itself is not added, so a caller that wants it must list it first, as
    // showhideLinkedObjects does.
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* element = dynamic_cast<model::Element*>(child))
            elements << element;
        // A child can be both an element and a container. It is then added above and searched here
        // as well, so a parent comes before its content in the list.
        if (auto* below = dynamic_cast<model::IContainer*>(child))
            appendElementsBelow(below, elements);
    }
}

// The node and every node below it.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectTree(model::IContainerObject* node, QSet<model::IContainerObject*>& nodes)
{
    // Unlike appendElementsBelow, the start node is included and plain nodes count too, not just
    // elements. The delete slots need this to find out whether the object on the details page lies
    // anywhere in a branch that is about to go.
    nodes.insert(node);
    if (auto* container = dynamic_cast<model::IContainer*>(node))
        for (int i = 0; i < container->childCount(); ++i)
            collectTree(container->childAt(i), nodes);
}

} // namespace

// The activity project may be null: the base then gets no hierarchy, and the code below checks the
// project and the item model before using them. The order matters. The tree, pop-ups and pages
// must exist before their signals are connected, and the options are loaded last because that step
// writes into the controls made by createPages.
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
    // The page buttons keep their designed width, or more where their text needs it.
    for (QToolButton* page : {m_ui->toolButtonPlay, m_ui->toolButtonExport})
        page->setMinimumWidth(qMax(page->minimumWidth(), page->sizeHint().width()));

    // Created without a parent so that it stands as a window of its own. Qt will therefore not
    // delete it with the panel; the destructor does.
    m_columnsConfig = new modelGui::TableColumnsConfigWidget(nullptr, Qt::Window);
    m_columnsConfig->setHeaderText(tr("Activities"));
    m_columnsConfig->setHeaderPixmap(
        QPixmap(QStringLiteral(":/activities/Resources/activities/chart_gantt_32x32.png")));
    // The window works on the columns model of the tree's own item model, so a change made there
    // acts on the columns shown in the tree.
    if (itemModel())
        m_columnsConfig->setColumnsModel(itemModel()->getTableColumnsModel());
    if (modelGui::CreatePropertyTypeWidget* creation = m_columnsConfig->creationPopup()) {
        creation->setDomainProject(m_activityProject);
        // The pop-up has just been bound to the activity project, which leaves no domain to
        // choose.
        if (QToolButton* chooser = creation->chooseDomainsButton())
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

    // The Gantt delegate has to exist before onColumnsOrderChanged runs below, because
    // getDelegateForColumn falls back to the base while the pointer is null.
    m_ganttDelegate = new GanttItemDelegate(m_activityProject, m_activitiesTreeView);
    m_activitiesTreeView->setModel(itemModel());
    m_activitiesTreeView->setColumnWidth(0, 120);
    // The column delegates were chosen before the Gantt delegate existed.
    onColumnsOrderChanged();
    if (m_activityProject) {
        // Elements that go away are announced by the application-wide project.
        if (auto* announcer
            = dynamic_cast<model::IElementRefObservable*>(m_activityProject->getGlobalProject()))
            announcer->addElementRefObserver(this);
        // The list must hold the panel once: a second entry would deliver each project event
        // twice. The destructor uses removeAll, so no entry is left behind.
        if (!m_activityProject->observers().contains(this))
            m_activityProject->observers().append(this);
        connect(&m_activityProject->options(), &domainActivities::ActivityProjectOptions::changed,
            this, &ActivitiesWidget::onActivityOptionsChanged);
    }
    if (database && m_columnsConfig->creationPopup())
        m_columnsConfig->creationPopup()->setDataBaseDelegate(database);
    m_ui->checkBoxDrawLegend->hide();
    // The controls start from the project's options: a step edited on the slider writes
    // every control back into them.
    if (m_activityProject)
        onActivityOptionsChanged(&m_activityProject->options());
}

// Connections and registrations are undone first, while the members they lead to are still alive;
// the widgets are deleted afterwards.
ActivitiesWidget::~ActivitiesWidget()
{
    // The tree outlives this part of the panel: its signals must not reach it any more.
    if (treeView()) {
        // The selection model is a sender of its own, so disconnecting the tree alone would leave
        // selectionChanged connected.
        if (treeView()->selectionModel())
            treeView()->selectionModel()->disconnect(this);
        treeView()->disconnect(this);
    }
    // The painter is taken out before the panel goes, as it is when the project's models are
    // cleared.
    removeLegendPainter();
    if (m_activityProject) {
        if (auto* announcer
            = dynamic_cast<model::IElementRefObservable*>(m_activityProject->getGlobalProject()))
            announcer->removeElementRefObserver(this);
        m_activityProject->observers().removeAll(this);
    }
    // These windows were made without a parent and belong to the panel. The simulation settings
    // are missing here on purpose of ownership: they have the panel as parent, so Qt deletes them.
    delete m_toolsWidget;
    delete m_deleteItemWidget;
    delete m_createItemWidget;
    delete m_columnsConfig;
    delete m_ui;
}

// Makes the tree inside its frame and hands it to the overload below, which does the wiring. The
// model is set later, by the constructor.
void ActivitiesWidget::setupTreeView()
{
    QGridLayout* layout = bareGrid(m_ui->frameTreeView);
    m_activitiesTreeView = new ActivitiesTreeView(m_ui->frameTreeView);
    m_activitiesTreeView->setObjectName(QStringLiteral("_actTreeView"));
    layout->addWidget(m_activitiesTreeView, 0, 0);
    setupTreeView(m_activitiesTreeView);
}

// Wires a given tree to the panel. The base does its own set-up first; the panel then adds its key
// handling and the two signals that keep the details page in step with the tree.
void ActivitiesWidget::setupTreeView(modelGui::BaseTreeView* tree)
{
    BaseModelWidget::setupTreeView(tree);
    // Sends the tree's key presses through eventFilter before the tree itself sees them.
    tree->installEventFilter(this);
    if (tree->selectionModel())
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ActivitiesWidget::onSelectionChanged);
    connect(
        tree, &modelGui::BaseTreeView::sigCurrentChanged, this, &ActivitiesWidget::onItemClicked);
}

// Creates the three button pop-ups and connects their buttons to the editing slots. It must run
// after setupUi, because the buttons that open the pop-ups come from the form.
void ActivitiesWidget::createPopups()
{
    // None of the three has a parent, so their lifetime ends in the destructor and not with Qt's
    // parent chain.
    m_deleteItemWidget = new DeleteItemWidget;
    m_createItemWidget = new ActivityProjectCreateItemWidget;
    m_toolsWidget = new ActivityToolsWidget;
    connect(m_ui->toolButtonRemoveItem, &QToolButton::clicked, this,
        &ActivitiesWidget::onShowDeleteWidgetClicked);
    connect(m_deleteItemWidget->deleteTaskModelButton(), &QToolButton::clicked, this,
        &ActivitiesWidget::onDeleteSelectedTaskModels);
    connect(m_deleteItemWidget->deleteTaskButton(), &QToolButton::clicked, this,
        &ActivitiesWidget::onDeleteSelectedTasks);
    connect(m_ui->toolButtonAddItem, &QToolButton::clicked, this,
        &ActivitiesWidget::onShowCreateWidgetClicked);
    connect(m_createItemWidget->createTaskButton(), &QToolButton::clicked, this,
        &ActivitiesWidget::onCreateTask);
    connect(m_createItemWidget->createModelButton(), &QToolButton::clicked, this,
        &ActivitiesWidget::onCreateTaskModel);

    connect(m_ui->toolButtonTools, &QToolButton::clicked, this, &ActivitiesWidget::showToolsWidget);
    // Maps the object name of each tool button to the slot that does its work. A new tool needs
    // one row here and a button with exactly that name; a renamed button has to be renamed here as
    // well, since the compiler cannot check the text.
    const QList<QPair<const char*, void (ActivitiesWidget::*)()>> tools = {
        {"toolButtonUpdateTimeschedule", &ActivitiesWidget::onUpdateTimescheduleClicked},
        {"toolButtonUpdateTasksFromPc", &ActivitiesWidget::onUpdateTasksFromPcClicked},
        {"toolButtonShowPc", &ActivitiesWidget::onShowPcClicked},
        {"toolButtonUpdatePcFromTasks", &ActivitiesWidget::onUpdatePcFromTasksClicked},
        {"toolButtonCopyToActual", &ActivitiesWidget::onCopyToActual},
        {"toolButtonCopyToActualVISIBLE", &ActivitiesWidget::onCopyToActualVisible},
        {"toolButtonCopyToBaseline", &ActivitiesWidget::onCopyToBaseline},
        {"toolButtonCopyToBaselineVISIBLE", &ActivitiesWidget::onCopyToBaselineVisible},
        {"toolButtonUpdateWork", &ActivitiesWidget::onUpdateWork},
        {"toolButtonUpdateWorkVisible", &ActivitiesWidget::onUpdateWorkVisible},
    };
    for (const auto& tool : tools)
        connect(m_toolsWidget->button(QString::fromLatin1(tool.first)), &QToolButton::clicked, this,
            tool.second);
}

// Fills the details, play and export frames and connects the controls that edit project options.
// The constructor must call it before it loads the options, because onActivityOptionsChanged uses
// the slider and the settings without a null check.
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
    // The step size is taken over when editing ends, not at each typed digit: typing 15 does not
    // write a step of 1 first.
    connect(m_timelineSlider->stepSizeSpinBox(), &QDoubleSpinBox::editingFinished, this,
        &ActivitiesWidget::updateActivityOptions);
    // The panel is the parent, so Qt deletes the settings. They exist from the start because they
    // also serve as the store of the control states that updateActivityOptions reads, even while
    // the pop-up is closed.
    m_simulationConfig = new SimulationConfigWidget(this, Qt::Popup);
    // The clicked signal comes from the user and not from setChecked, so loading the options into
    // these boxes does not write them back.
    for (QCheckBox* box : {m_simulationConfig->drawLegend(), m_simulationConfig->drawTasks(),
             m_simulationConfig->showAnimation(), m_simulationConfig->showTasksLinkedToObjects(),
             m_simulationConfig->simulateVisibleTasksOnly(),
             m_simulationConfig->hideUnscheduledObjects()})
        connect(box, &QCheckBox::clicked, this, &ActivitiesWidget::updateActivityOptions);
    // Unlike clicked, valueChanged is also sent when code calls setValue. Loading options
    // therefore reaches updateActivityOptions through the two spin boxes, and m_optionsGuard has
    // to stop it there.
    connect(m_simulationConfig->maxRows(), QOverload<int>::of(&QSpinBox::valueChanged), this,
        &ActivitiesWidget::updateActivityOptions);
    connect(m_simulationConfig->stepsPerSecond(),
        QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &ActivitiesWidget::updateActivityOptions);
    // The activated signal is sent for a choice made by the user, not for setCurrentIndex, so
    // filling the combo boxes stays silent.
    for (QComboBox* box : {m_simulationConfig->animation(), m_simulationConfig->wbs()})
        connect(box, QOverload<int>::of(&QComboBox::activated), this,
            &ActivitiesWidget::updateActivityOptions);
    m_timelineExport = new TimelineExportWidget(m_ui->frameExport);
    m_timelineExport->setObjectName(QStringLiteral("_tleTreeView"));
    bareGrid(m_ui->frameExport)->addWidget(m_timelineExport, 0, 0);
    m_timelineExport->setGLWidget(m_glWidget);
}

// Connects the form's buttons to the slots of the panel. The 3D widget and the item model are
// optional; without them their signals are left out and the buttons still work.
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
    if (itemModel())
        connect(itemModel(), &model::IObjectHierarchy::evaluateFormulasChanged, this,
            &ActivitiesWidget::onEvaluateFormulasChanged);
}

// --- Base overrides

void ActivitiesWidget::updateDetailsWidget()
{
    // After the base has refreshed its part, the page is folded and emptied, so that no node from
    // the earlier state stays on display.
    BaseModelWidget::updateDetailsWidget();
    modelGui::collapsePanel(m_ui->frameDetails, m_ui->toolButtonShowHideDetails);
    setDetailsObject(nullptr);
    m_ui->toolButtonEvaluateFormulas->setChecked(false);
}

QWidget* ActivitiesWidget::getTableConfigWidget()
{
    return m_columnsConfig;
}

QStyledItemDelegate* ActivitiesWidget::getDelegateForColumn(const model::PropertyTypeKey& key)
{
    // The Gantt column is recognised by the name of its key alone; the data type is not looked at.
    // While the constructor has not yet made the delegate, the column gets the base's choice,
    // which is why the constructor asks for the delegates again afterwards.
    if (key.getName() == QLatin1String("zrGantt") && m_ganttDelegate)
        return m_ganttDelegate;
    return BaseModelWidget::getDelegateForColumn(key);
}

void ActivitiesWidget::collectLinkableObjects(
    const QSet<model::Element*>& objects, QList<model::IObject*>& linkable)
{
    // Chooses what may be linked to a task. Geometric elements are taken as they are, while a
    // container is taken just when it is composite; a plain grouping container and objects of
    // other kinds are dropped. The result is appended, so entries already in the list stay.
    for (model::Element* object : objects) {
        if (dynamic_cast<domainGeometry3D::GeometricElement*>(object)) {
            linkable << object;
        } else if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object)) {
            if (container->isComposite())
                linkable << object;
        }
    }
}

// Handles the tree's own shortcuts before the base sees the key. Returning true ends the event; a
// break passes it on to handleTreeViewKeyPress and then to the base.
bool ActivitiesWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (treeView() && watched == treeView() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out, so Delete on the numeric keypad with Ctrl held still
        // compares equal to plain Ctrl. Other extra keys count: Ctrl+Shift+Delete does not match
        // below.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // The keys that change schedules want the write right, as the context menu's entries
        // do; without it they go to the base.
        const bool writable = isWritable();
        switch (key->key()) {
        case Qt::Key_Insert:
            // Insert does not look at the modifiers, unlike the other editing keys below.
            if (!writable)
                break;
            onCreateTask();
            return true;
        case Qt::Key_Z:
            // Scrolling the Gantt changes no data, so this key works without the write right. With
            // a modifier held, Z is passed on.
            if (modifiers == Qt::NoModifier) {
                onZoomToTasks();
                return true;
            }
            break;
        case Qt::Key_F5:
            // The base clears the domain project's cache on F5 as well.
            onRecalcSelected();
            break;
        case Qt::Key_Delete:
            // Plain Delete is not taken here; tasks are deleted with Ctrl+Delete, and the slot
            // still asks first.
            if (writable && modifiers == Qt::ControlModifier) {
                onDeleteSelectedTasks();
                return true;
            }
            break;
        case Qt::Key_A:
            // Without a selection Ctrl+A is left to the handlers below, since there would be no
            // task to switch.
            if (writable && modifiers == Qt::ControlModifier && treeView()->selectionModel()
                && treeView()->selectionModel()->hasSelection()) {
                onSetAutomaticallyScheduledIncludeSub();
                return true;
            }
            break;
        case Qt::Key_M:
            if (writable && modifiers == Qt::ControlModifier) {
                onSetManuallyScheduledIncludeSub();
                return true;
            }
            break;
        default:
            break;
        }
    }
    if (handleTreeViewKeyPress(watched, event))
        return true;
    return BaseModelWidget::eventFilter(watched, event);
}

// Needs a project and the value-change bit in its default rights. The rights are a bit mask, so
// other bits may be set as well without changing the answer. It is asked anew for each key press
// and menu opening, so a changed right takes effect at once.
bool ActivitiesWidget::isWritable() const
{
    return m_activityProject
        && (m_activityProject->getDefaultAccessRights()
            & model::PropertyAccessRights::AccessChangeValues);
}

// The menu is filled here once and again before each opening. The connection has the panel as
// context, so it ends with the panel and the captured pointer is not used after that.
QMenu* ActivitiesWidget::createContextMenu()
{
    auto* menu = new QMenu(this);
    fillContextMenu(menu);
    // The tree keeps the menu it made first: each opening follows the present write right.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillContextMenu(menu); });
    return menu;
}

// Rebuilds the whole menu, so it may be called any number of times. Entries that change data stand
// in the writable block; showing, selecting and linked objects are offered in both cases.
void ActivitiesWidget::fillContextMenu(QMenu* menu)
{
    // QMenu::clear removes actions but does not delete submenus that are children of the menu.
    // Without this line each opening would leave one more set of them behind.
    qDeleteAll(menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    menu->clear();
    // Takes over an action the base keeps under the given name and leaves the entry out when there
    // is none. The action is shared with the base and not created for this menu.
    const auto base = [this, menu](const char* slot) {
        if (QAction* entry = action(slot))
            menu->addAction(entry);
    };
    if (isWritable()) {
        base("addSelected");
        base("removeSelected");
        menu->addSeparator();
        base("addVisible");
        base("removeVisible");
        menu->addSeparator();
        base("removeAll");
        menu->addSeparator();
        menu->addAction(QIcon(QStringLiteral(
                            ":/activities/Resources/activities/bar_blue_16x16_step_forward.png")),
            tr("Scroll to Task(s)"), this, &ActivitiesWidget::onZoomToTasks);
        menu->addSeparator();
        const QIcon pin(QStringLiteral(":/activities/Resources/activities/pin2_16x16.png"));
        const QIcon play(
            QStringLiteral(":/activities/Resources/activities/bar_blue_16x16_play.png"));
        menu->addAction(pin, tr("Manually Scheduled (Include Subtasks)"), this,
            &ActivitiesWidget::onSetManuallyScheduledIncludeSub);
        menu->addAction(
            pin, tr("Manually Scheduled"), this, &ActivitiesWidget::onSetManuallyScheduled);
        menu->addAction(play, tr("Automatically Scheduled (Include Subtasks)"), this,
            &ActivitiesWidget::onSetAutomaticallyScheduledIncludeSub);
        menu->addAction(play, tr("Automatically Scheduled"), this,
            &ActivitiesWidget::onSetAutomaticallyScheduled);
        menu->addSeparator();
    }
    base("showDomainObjectsOnlyIncSub");
    base("showDomainObjectsIncSub");
    base("hideDomainObjectsIncSub");
    menu->addSeparator();
    base("selectDomainObjectsOnly");
    base("selectDomainObjects");
    base("unselectDomainObjects");
    menu->addSeparator();
    // The linked objects close the menu: the base's export and sorting entries stay out.
    const int before = menu->actions().size();
    addLinkedObjectsMenu(menu);
    // The first action added is kept and those after it are taken out. With 12 entries before the
    // call, index 12 stays and the list starts at 13; if just one was added, the list is empty.
    // The entries are detached from this menu, not deleted.
    const QList<QAction*> added = menu->actions().mid(before + 1);
    for (QAction* entry : added)
        menu->removeAction(entry);
}

// --- Observers

void ActivitiesWidget::onProjectReset(model::IProject* project)
{
    BaseModelWidget::onProjectReset(project);
    // Beyond what the base does, a reset has to end a simulation and renew the timeline, since
    // both rest on tasks of the old content.
    onActivityModelCleared();
}

// New models can bring new tasks, so the cached task list and the date range are out of date.
void ActivitiesWidget::onModelAdded(model::IProject*, model::IModel*)
{
    clearCache();
}

// The base goes first and lets go of the removed model; after that the tasks are collected anew.
void ActivitiesWidget::onModelRemoved(model::IProject* project, model::IModel* model)
{
    BaseModelWidget::onModelRemoved(project, model);
    clearCache();
}

void ActivitiesWidget::onModelsAdded(model::IProject*, const QSet<model::IModel*>&)
{
    clearCache();
}

// The same order as for a single model, with one refresh for the whole set.
void ActivitiesWidget::onModelsRemoved(model::IProject* project, const QSet<model::IModel*>& models)
{
    BaseModelWidget::onModelsRemoved(project, models);
    clearCache();
}

void ActivitiesWidget::onElementRefs(const QList<model::Element*>& elements)
{
    // Called before the elements are deleted, which is what makes the casts below valid. Each
    // element leaves every cache that could hold it: the start visibility, the saved materials and
    // the tasks of the simulation.
    bool runChanged = false;
    for (model::Element* element : elements) {
        m_objectsVisibleAtStart.remove(element);
        if (auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(element))
            m_savedMaterials.remove(geometric);
        // The removal stands before the || so that it runs for each task. With the operands
        // swapped, it would be skipped once runChanged is true and later tasks would stay in the
        // list.
        if (auto* task = dynamic_cast<domainActivities::Task*>(element))
            runChanged = m_simulationTasks.removeAll(task) > 0 || runChanged;
    }
    // The elements are deleted next: a running simulation forgets what it read about the
    // tasks before its next pass touches them.
    if (runChanged && m_simulationDecision.project())
        m_simulationDecision.prepare(m_simulationTasks);
}

// --- Selection helpers

QList<domainActivities::Task*> ActivitiesWidget::selectedTasks(bool includeSub)
{
    // Turns the selected rows into tasks. Rows whose object is no task are skipped, and a task
    // reached through several rows is listed once, in the order of its first appearance. With
    // includeSub the nodes below the selected ones take part too.
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, includeSub);
    QList<domainActivities::Task*> tasks;
    for (model::IContainerObject* item : qAsConst(items))
        if (auto* task = dynamic_cast<domainActivities::Task*>(item->getObject()))
            if (!tasks.contains(task))
                tasks << task;
    return tasks;
}

// A schedule counts as selected when its root task is selected; picking a task deeper inside is
// not enough. The result follows the project's order of schedules and not the order of selection.
// Without a project it is empty.
QList<domainActivities::TaskModel*> ActivitiesWidget::selectedTaskModels()
{
    QList<domainActivities::TaskModel*> models;
    if (!m_activityProject)
        return models;
    const QList<domainActivities::Task*> tasks = selectedTasks(false);
    for (domainActivities::TaskModel* model : m_activityProject->getTaskModels())
        if (tasks.contains(model->getRootTask()))
            models << model;
    return models;
}

// Gives the node that stands above the single schedules, used as the starting point when a
// calculation or copy is meant for the complete project. It is null without an item model or when
// the root is no task.
domainActivities::Task* ActivitiesWidget::rootOfAllSchedules() const
{
    return itemModel() ? dynamic_cast<domainActivities::Task*>(itemModel()->getRootContainer())
                       : nullptr;
}

// Adds to the caller's set without clearing it, and leaves it untouched when there is no project.
// Visible elements of other kinds are filtered out.
void ActivitiesWidget::collectVisibleTasks(QSet<model::IObject*>& tasks) const
{
    if (!m_activityProject)
        return;
    QSet<model::Element*> visible;
    m_activityProject->getVisibleObjects(visible);
    for (model::Element* element : qAsConst(visible))
        if (dynamic_cast<domainActivities::Task*>(element))
            tasks.insert(element);
}

// --- Slots of the panel

void ActivitiesWidget::updateProject()
{
    // Reads the checkbox and not the stored option. The range then covers either the visible tasks
    // or the complete project, and setTimelineRange marks which of the two it is.
    const bool visibleOnly = m_simulationConfig->simulateVisibleTasksOnly()->isChecked();
    QDateTime start;
    QDateTime finish;
    if (m_activityProject) {
        if (visibleOnly)
            m_activityProject->getVisibleProjectStartFinish(start, finish);
        else
            m_activityProject->getProjectStartFinish(start, finish);
    }
    // One missing date is enough to replace both. An empty project opened at 10:00 thus gets a
    // range from 10:00 to 10:00, which keeps invalid dates away from the slider and the export
    // page.
    if (!start.isValid() || !finish.isValid()) {
        start = QDateTime::currentDateTime();
        finish = start;
    }
    setTimelineRange(start, finish, visibleOnly);
}

void ActivitiesWidget::setTaskVisualisationToSelectedTasks(
    domainActivities::TaskVisualisation* visualisation)
{
    if (!m_activityProject)
        return;
    // Subtasks are not included: just the tasks whose own rows are selected get the visualisation.
    // The view is told once after the loop and not per task.
    for (domainActivities::Task* task : selectedTasks(false))
        m_activityProject->getVisualisationModel().setTaskVisualisation(task, visualisation);
    if (itemModel())
        itemModel()->sendLayoutChanged();
}

void ActivitiesWidget::setLinkRulesToSelectedTasks(model::LinkRule* rule)
{
    if (!m_activityProject || !m_activityProject->getLinkRuleModel())
        return;
    // As with the visualisation, the rule goes to the selected tasks themselves, and one layout
    // signal follows for all of them.
    for (domainActivities::Task* task : selectedTasks(false))
        m_activityProject->getLinkRuleModel()->setLinkRuleToElement(task, rule, true);
    if (itemModel())
        itemModel()->sendLayoutChanged();
}

// The remembered pointer is dropped whichever animation was removed, as the argument is not
// compared.
void ActivitiesWidget::onAnimationRemoved(xqtgl::xQGLAnimation*)
{
    m_animation = nullptr;
}

void ActivitiesWidget::onEvaluateFormulasChanged(bool on)
{
    m_ui->toolButtonEvaluateFormulas->setChecked(on);
}

// The project option decides whether the editor shows a time next to the date. Without a project
// the editor keeps the format it has.
void ActivitiesWidget::setDateDisplayFormat(QDateTimeEdit* editor) const
{
    if (!editor || !m_activityProject)
        return;
    const domainActivities::ActivityProjectOptions options = m_activityProject->getOptions();
    editor->setDisplayFormat(options.getStartFinishWithTime() ? basic::displayDateTimeFormat()
                                                              : basic::displayDateFormat());
}

// Gives the shared button its simulation role: a checkable switch whose icon follows the checked
// state, grey when off and green when on. The date format is set again at each call, because the
// option may have changed in between.
void ActivitiesWidget::showPagePlay()
{
    setDateDisplayFormat(m_timelineSlider->dateTimeEdit());
    m_ui->stackedWidgetPlayExport->setCurrentIndex(0);
    QToolButton* button = m_ui->toolButtonActivateSimulation;
    button->setText(tr("Simulation"));
    // One icon holds both pictures, so the button changes its look with its checked state and no
    // code has to swap icons.
    QIcon icon;
    icon.addFile(QStringLiteral(":/media/Resources/media/switch3_off_grey_32x32.png"), QSize(),
        QIcon::Normal, QIcon::Off);
    icon.addFile(QStringLiteral(":/media/Resources/media/switch3_on_green_32x32.png"), QSize(),
        QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setToolTip(tr("Activate / Deactivate Simulation"));
    button->setCheckable(true);
    m_ui->stackedWidgetPlayExport->hide();
    // Matches the index in the stacked widget: 0 for play, 1 for export. Both values must change
    // together.
    m_pageMode = 0;
}

// The counterpart of showPagePlay: the same button now stands for the export, with text, icon and
// tooltip replaced. Both ends of the export range get the project's date format.
void ActivitiesWidget::showPageExport()
{
    setDateDisplayFormat(m_timelineExport->form()->dateTimeEditStart);
    setDateDisplayFormat(m_timelineExport->form()->dateTimeEditEnd);
    m_ui->stackedWidgetPlayExport->setCurrentIndex(1);
    QToolButton* button = m_ui->toolButtonActivateSimulation;
    button->setText(tr("Export\nSimulation"));
    button->setIcon(QIcon(QStringLiteral(":/view/Resources/view/movie_32x32.png")));
    button->setToolTip(tr("Export Simulation to AVI"));
    m_ui->stackedWidgetPlayExport->show();
    m_pageMode = 1;
}

// --- Linked objects

QList<model::Element*> ActivitiesWidget::linkedGeometry(bool includeSub)
{
    // Finds the 3D objects linked to the selected nodes. Links to other kinds of objects are
    // dropped. The set answers the duplicate test quickly while the list keeps the order in which
    // objects were found, so an object linked to two tasks appears once.
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, includeSub);
    QList<model::Element*> found;
    QSet<model::Element*> seen;
    for (model::Element* element :
        linkedObjectsOf(QSet<model::IContainerObject*>(items.begin(), items.end())))
        if (dynamic_cast<domainGeometry3D::GeometryBaseElement*>(element)
            && !seen.contains(element)) {
            seen.insert(element);
            found << element;
        }
    return found;
}

// Clearing the old selection first is what makes the result "only": selectLinkedObjects adds to
// whatever is selected.
void ActivitiesWidget::selectLinkedObjectsOnly()
{
    if (!m_glWidget)
        return;
    m_glWidget->unselectAll();
    selectLinkedObjects(true, false);
}

void ActivitiesWidget::selectLinkedObjectsOnlyIncSub()
{
    if (!m_glWidget)
        return;
    m_glWidget->unselectAll();
    selectLinkedObjects(true, true);
}

// With select set to false the same objects are taken out of the selection. It works on the
// geometry project and needs no 3D widget, unlike the two methods above.
void ActivitiesWidget::selectLinkedObjects(bool select, bool includeSub)
{
    if (m_geometryProject)
        m_geometryProject->setSelectedList(linkedGeometry(includeSub), select);
}

// The view comes from the geometry project and not from m_glWidget. It is null when the project is
// missing or is not the 3D project type, and the callers then do nothing.
xqtgl::xQGLWidget* ActivitiesWidget::geometryView() const
{
    auto* geometry = dynamic_cast<domainGeometry3D::Project*>(m_geometryProject);
    return geometry ? geometry->getView() : nullptr;
}

void ActivitiesWidget::showLinkedObjectsOnly()
{
    if (xqtgl::xQGLWidget* view = geometryView()) {
        // Everything must be hidden before the linked objects are shown; the other way round they
        // would vanish again.
        view->hideAll();
        showhideLinkedObjects(true, false);
    }
}

void ActivitiesWidget::showLinkedObjectsOnlyIncSub()
{
    if (xqtgl::xQGLWidget* view = geometryView()) {
        view->hideAll();
        showhideLinkedObjects(true, true);
    }
}

// A linked container stands for its content, so it is expanded before the state is set. A
// container with three elements below it gives four entries: itself and the three.
void ActivitiesWidget::showhideLinkedObjects(bool show, bool includeSub)
{
    if (!m_geometryProject)
        return;
    QList<model::Element*> expanded;
    for (model::Element* element : linkedGeometry(includeSub)) {
        expanded << element;
        if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(element))
            appendElementsBelow(container, expanded);
    }
    m_geometryProject->setVisibleList(expanded, show);
}

// The zoom takes what is visible, so isolating has to come first. Linked objects of subtasks are
// included.
void ActivitiesWidget::isolateAndZoom()
{
    showLinkedObjectsOnlyIncSub();
    if (m_glWidget)
        m_glWidget->zoomToVisible();
}

// Goes from geometry to tasks, the opposite way of selectLinkedObjects: tasks linked to one of the
// selected 3D objects become the new selection.
void ActivitiesWidget::findTasks()
{
    if (!m_activityProject || !m_geometryProject)
        return;
    QSet<model::Element*> selected;
    m_geometryProject->getSelectedObjects(selected);
    QSet<model::Element*> all;
    m_activityProject->getAllElements(all);
    // The old task selection is dropped even if no match follows, so after a search without a hit
    // nothing is selected.
    m_activityProject->setSelectedList(all.values(), false);
    QList<model::Element*> found;
    model::ObjectToObjectSet* links = m_activityProject->getLinkSet();
    for (model::Element* element : qAsConst(all)) {
        QSet<model::IObject*> linked;
        if (links)
            links->getLinkedObjects(element, linked);
        if (linked.isEmpty())
            continue;
        for (model::Element* object : qAsConst(selected))
            if (dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object)
                && linked.contains(object)) {
                found << element;
                // One matching object is enough. Stopping here also keeps a task that is linked to
                // several selected objects from being listed twice.
                break;
            }
    }
    m_activityProject->setSelectedList(found, true);
    scrollToFirstSelected();
}

// --- Details page

void ActivitiesWidget::refreshDetails()
{
    // The page shows a node just when exactly one row is selected. With no row, or with two or
    // more, node stays null and the page is emptied.
    model::IContainerObject* node = nullptr;
    if (treeView() && treeView()->selectionModel()) {
        const QModelIndexList rows = treeView()->selectionModel()->selectedRows(0);
        // The item model keeps the node in the index's internal pointer. The cast is unchecked, so
        // the model must store it there as an IContainerObject pointer and as no other type.
        if (rows.size() == 1)
            node = static_cast<model::IContainerObject*>(rows.first().internalPointer());
    }
    setDetailsObject(node);
}

void ActivitiesWidget::onSelectionChanged()
{
    refreshDetails();
}

// Follows the current row. An invalid index is ignored and not treated as an empty choice, so the
// page keeps its node.
void ActivitiesWidget::onItemClicked(const QModelIndex& index)
{
    if (index.isValid())
        setDetailsObject(static_cast<model::IContainerObject*>(index.internalPointer()));
}

void ActivitiesWidget::onShowHideDetails()
{
    modelGui::toggleWidgetVisibility(m_ui->frameDetails, m_ui->toolButtonShowHideDetails);
}

// One box switches two options, legend and tasks. Setting the boxes by code sends no clicked
// signal, so the options have to be written by the explicit call at the end.
void ActivitiesWidget::onCheckBoxDrawLegendClicked()
{
    const bool on = m_ui->checkBoxDrawLegend->isChecked();
    m_simulationConfig->drawLegend()->setChecked(on);
    m_simulationConfig->drawTasks()->setChecked(on);
    updateActivityOptions();
}

// The column chooser for the tree's table. The tables are fitted to their content before the
// window appears, and raise brings it to the front if it was already open behind another window.
void ActivitiesWidget::showTableConfigWidget()
{
    if (tableActions())
        tableActions()->hide();
    if (QTableView* table = m_columnsConfig->getPropertyListView()) {
        table->resizeRowsToContents();
        table->resizeColumnsToContents();
    }
    if (QTableView* table = m_columnsConfig->getVisiblePropertyListView()) {
        table->resizeRowsToContents();
        table->resizeColumnsToContents();
    }
    m_columnsConfig->show();
    m_columnsConfig->raise();
}

void ActivitiesWidget::bookmarkActivated(const QString&)
{
}

void ActivitiesWidget::onSimulationConfigClicked()
{
    // The settings are loaded at each opening, together with the animations the view has at that
    // moment. Without a 3D widget the list of animations is empty.
    if (m_activityProject)
        m_simulationConfig->setOptions(m_activityProject->getOptions(),
            m_glWidget ? m_glWidget->getAnimations() : QList<const xqtgl::xQGLAnimation*>());
    showPopup(m_simulationConfig, m_ui->toolButtonConfig, 2);
}

// The cached tasks may belong to models that have changed, so they are dropped before anything is
// computed from them.
void ActivitiesWidget::clearCache()
{
    m_simulationTasks.clear();
    // A running simulation collects its tasks again at once: it would show none otherwise.
    if (!refreshSimulationRun())
        updateProject();
}

// Brings the panel back to its state without a simulation. The caches are emptied before
// switchSimulation runs, and the timeline comes last so that it shows the range of what is left in
// the project.
void ActivitiesWidget::onActivityModelCleared()
{
    removeLegendPainter();
    m_simulationTasks.clear();
    // Unchecking by code sends no clicked signal, so onActivateClicked does not run; the
    // simulation is therefore switched off by the call further down.
    m_ui->toolButtonActivateSimulation->setChecked(false);
    m_animation = nullptr;
    m_simulationConfig->showAnimation()->setChecked(false);
    switchSimulation(false);
    updateProject();
}

// The value comes from the button's checked state. The model holds the block, and the icon is set
// from the same value so that the two agree.
void ActivitiesWidget::onBlockColumnsClicked(bool block)
{
    if (itemModel()) {
        itemModel()->setBlockColumns(block);
        itemModel()->sendLayoutChanged();
    }
    m_ui->toolButtonBlockColumns->setIcon(QIcon(block
            ? QStringLiteral(":/activities/Resources/activities/table_columns_hide_16x16.png")
            : QStringLiteral(":/activities/Resources/activities/table_columns_show_16x16.png")));
}

// --- Options in both directions

void ActivitiesWidget::onActivityOptionsChanged(domainActivities::ActivityProjectOptions* options)
{
    // The guard ends the circle: while updateActivityOptions stores the options, a change signal
    // that comes back here must not load the controls again.
    if (m_optionsGuard || !options)
        return;
    // Two of the spin boxes send valueChanged when they are set below. Without the guard, a change
    // of the legend rows from 10 to 20 would call updateActivityOptions halfway through and write
    // the controls not yet loaded, with their old values, back into the project.
    m_optionsGuard = true;
    SimulationConfigWidget* settings = m_simulationConfig;
    settings->drawLegend()->setChecked(options->getDrawLegend());
    settings->drawTasks()->setChecked(options->getDrawTasks());
    settings->maxRows()->setValue(options->getLegendMaxRows());
    settings->showAnimation()->setChecked(options->getShowAnimation());
    settings->showTasksLinkedToObjects()->setChecked(options->getShowOnlyTasksWithLinkedObjects());
    settings->simulateVisibleTasksOnly()->setChecked(options->getSimulateVisibleTasks());
    // The search wants the exact name, including upper and lower case. If the view has no such
    // animation, findText gives -1 and the combo box has no current entry, a case
    // updateActivityOptions relies on.
    settings->animation()->setCurrentIndex(settings->animation()->findText(
        options->getAnimationName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    settings->wbs()->setCurrentIndex(options->getTaskNumberingMode());
    settings->hideUnscheduledObjects()->setChecked(options->getHideUnscheduledObjects());
    settings->stepsPerSecond()->setValue(options->getStepsPerSecond());
    m_timelineSlider->stepSizeSpinBox()->setValue(options->getSimulationStep());
    m_timelineSlider->setStepsPerSecond(options->getStepsPerSecond());
    m_optionsGuard = false;
}

// Writes the controls back as one set. It starts from a copy of the present options, so settings
// that have no control here keep their values.
void ActivitiesWidget::updateActivityOptions()
{
    if (m_optionsGuard || !m_activityProject)
        return;
    domainActivities::ActivityProjectOptions options = m_activityProject->getOptions();
    SimulationConfigWidget* settings = m_simulationConfig;
    options.setDrawLegend(settings->drawLegend()->isChecked());
    options.setDrawTasks(settings->drawTasks()->isChecked());
    options.setLegendMaxRows(settings->maxRows()->value());
    options.setShowOnlyTasksWithLinkedObjects(settings->showTasksLinkedToObjects()->isChecked());
    options.setSimulateVisibleTasks(settings->simulateVisibleTasksOnly()->isChecked());
    options.setShowAnimation(settings->showAnimation()->isChecked());
    // Without a current entry the combo box does not hold the named animation (the view's
    // animations are read when the settings open): the name stays as it is.
    if (settings->animation()->currentIndex() >= 0)
        options.setAnimationName(settings->animation()->currentText());
    options.setTaskNumberingMode(settings->wbs()->currentIndex());
    options.setSimulationStep(m_timelineSlider->stepSizeSpinBox()->value());
    options.setHideUnscheduledObjects(settings->hideUnscheduledObjects()->isChecked());
    options.setStepsPerSecond(settings->stepsPerSecond()->value());
    // The slider gets the new speed directly, because the guard below keeps
    // onActivityOptionsChanged from passing it on.
    m_timelineSlider->setStepsPerSecond(options.getStepsPerSecond());
    m_optionsGuard = true;
    m_activityProject->setOptions(options);
    m_optionsGuard = false;
}

// Shows the three schedule columns together or none of them: if one is not offered by the columns
// model, the message lists what is missing and the visible columns stay as they are.
void ActivitiesWidget::onShowColumnsClicked()
{
    if (!m_activityProject || !itemModel())
        return;
    const domainActivities::ActivityProjectOptions& options = m_activityProject->getOptions();
    const QList<model::PropertyTypeKey> wanted
        = {options.getStartProperty(), options.getFinishProperty(), options.getDurationProperty()};
    model::TableColumnsModel* columns = itemModel()->getTableColumnsModel();
    const QList<model::PropertyTypeKey> offered = columns->getKeys();
    QStringList missing;
    for (const model::PropertyTypeKey& key : wanted)
        if (!offered.contains(key))
            missing << key.toString();
    if (missing.isEmpty()) {
        QStringList keyTexts;
        for (const model::PropertyTypeKey& key : wanted)
            keyTexts << key.toString();
        columns->setVisibleKeys(keyTexts, true, false);
        columns->resetAndNotify();
        return;
    }
    QString text = QStringLiteral("<html><b>") + tr("Property types not yet available:")
        + QStringLiteral("</b><br><br>");
    // The message is HTML, so the key's text is escaped; a name with "<" in it would otherwise be
    // read as a tag.
    for (const QString& key : qAsConst(missing))
        text += QStringLiteral("- ") + key.toHtmlEscaped() + QStringLiteral("<br>");
    text += QStringLiteral("<br>")
        + tr("Please add a time schedule first and if necessary check activity options.")
        + QStringLiteral("</html>");
    basicGui::prompts().message(this, basicGui::IPromptService::Icon::Warning,
        tr("Show Start/Finish/Duration Columns"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

// --- Editing tools

void ActivitiesWidget::showPopup(QWidget* popup, QWidget* anchor, int placement)
{
    // All pop-ups of the panel go through here, each placed relative to the button that opens it.
    basicGui::placePopup(anchor, popup, placement, QPoint(0, 0));
}

void ActivitiesWidget::onShowCreateWidgetClicked()
{
    showPopup(m_createItemWidget, m_ui->toolButtonAddItem, 1);
}

void ActivitiesWidget::onShowDeleteWidgetClicked()
{
    showPopup(m_deleteItemWidget, m_ui->toolButtonRemoveItem, 1);
}

void ActivitiesWidget::showToolsWidget()
{
    showPopup(m_toolsWidget, m_ui->toolButtonTools, 2);
}

// The one way to the message box for the editing tools. The icon travels as an int, so callers
// convert the enumerator and it is turned back here. No default button is named.
QMessageBox::StandardButton ActivitiesWidget::ask(QWidget* parent, int icon, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons)
{
    return basicGui::prompts().message(parent, static_cast<basicGui::IPromptService::Icon>(icon),
        title, text, buttons, QMessageBox::NoButton);
}

void ActivitiesWidget::inform(QWidget* parent, const QString& title, const QString& text)
{
    ask(parent, int(basicGui::IPromptService::Icon::Information), title, text, QMessageBox::Ok);
}

void ActivitiesWidget::warn(QWidget* parent, const QString& title, const QString& text)
{
    ask(parent, int(basicGui::IPromptService::Icon::Warning), title, text, QMessageBox::Ok);
}

// Creates an empty schedule and makes its root task the current row, so that the user can go on
// from there. The cast gives null if no schedule was created, and the tree is then left alone.
void ActivitiesWidget::onCreateTaskModel()
{
    model::IGlobalProject* global
        = m_activityProject ? m_activityProject->getGlobalProject() : nullptr;
    if (!global)
        return;
    auto* schedule = dynamic_cast<domainActivities::TaskModel*>(global->createModelByType(2));
    if (!schedule || !treeView() || !itemModel())
        return;
    const QModelIndex index = itemModel()->createIndexForObject(0, schedule->getRootTask());
    treeView()->scrollTo(index);
    treeView()->setCurrentIndex(index);
}

// Adds one new task under each selected task. With three parents selected, three tasks are made
// and the tree scrolls to the first of them.
void ActivitiesWidget::onCreateTask()
{
    if (!m_activityProject || !treeView() || !itemModel())
        return;
    // The reset below drops every index: the current row is kept by its node.
    const QModelIndex currentIndex = treeView()->currentIndex();
    auto* current = currentIndex.isValid()
        ? static_cast<model::IContainerObject*>(currentIndex.internalPointer())
        : nullptr;
    // The selection is read before the reset, which invalidates the indexes it consists of.
    // Returning on an empty list also has to happen before startReset, so that each start has its
    // finish.
    const QList<domainActivities::Task*> parents = selectedTasks(false);
    if (parents.isEmpty()) {
        inform(this, tr("Create New Task"),
            tr("No parent selected.\nPlease select at least one task or model to which a new task "
               "should be added."));
        return;
    }
    domainActivities::Task* first = nullptr;
    itemModel()->startReset();
    for (domainActivities::Task* parent : parents) {
        domainActivities::Task* task = m_activityProject->createTask(parent, QString(), QString());
        basic::ErrorCode result;
        // A new task takes over the scheduling mode of its parent, so that a manually planned
        // branch stays manual.
        m_activityProject->setTaskMode(result, task, parent->getMode());
        if (!first)
            first = task;
    }
    itemModel()->finishReset();
    if (first)
        treeView()->scrollTo(itemModel()->createIndexForObject(0, first));
    // NoUpdate moves the current row back without touching the selection.
    if (current)
        treeView()->selectionModel()->setCurrentIndex(
            itemModel()->createIndexForObject(0, current), QItemSelectionModel::NoUpdate);
}

// Deletes the selected tasks after one question for all of them. Nothing is changed before the
// user has answered.
void ActivitiesWidget::onDeleteSelectedTasks()
{
    model::IContainer* root = itemModel() ? itemModel()->getRootContainer() : nullptr;
    QList<model::Element*> tasks;
    // Tasks directly below the tree's root are left out; they are the entries of whole schedules,
    // which onDeleteSelectedTaskModels handles. If just such rows are selected, the user gets the
    // "No tasks selected" message.
    for (domainActivities::Task* task : selectedTasks(false))
        if (task->getParent() != root)
            tasks << task;
    if (tasks.isEmpty()) {
        inform(this, tr("Delete Tasks"),
            tr("No tasks selected!") + QStringLiteral("\n")
                + tr("Please select the tasks which should be deleted."));
        return;
    }
    const QString question
        = (tasks.size() == 1 ? tr("Delete Task '%1'?").arg(tasks.first()->getName())
                             : tr("Delete %1 selected tasks?").arg(tasks.size()))
        + QStringLiteral("\n\n")
        + tr("Contained elements are also deleted.\nThis action cannot be undone!");
    if (ask(this, int(basicGui::IPromptService::Icon::Question), tr("Delete Tasks"), question,
            QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::No)
        return;
    model::IGlobalProject* global = m_activityProject->getGlobalProject();
    if (!global)
        return;
    // The details page must not keep a task that goes, nor one below it.
    QSet<model::IContainerObject*> going;
    // The whole branch is collected because deleting a task takes its content along: the page may
    // show a subtask that was not selected itself.
    for (model::Element* task : qAsConst(tasks))
        collectTree(task, going);
    if (going.contains(detailsObject()))
        setDetailsObject(nullptr);
    global->deleteElements(tasks, false);
}

// Asks for each schedule until the user chooses "Yes to All". With three selected, the answers
// Yes, No and Yes remove the first and the third. The count in the title is the number selected
// and does not go down.
void ActivitiesWidget::onDeleteSelectedTaskModels()
{
    const QList<domainActivities::TaskModel*> selected = selectedTaskModels();
    const int count = selected.size();
    // Without a project the list is empty too, so from here on the project pointer is valid.
    if (count == 0) {
        inform(this, tr("Delete Time Schedules"),
            tr("No Time Schedules selected!") + QStringLiteral("\n")
                + tr("Please select the Time Schedules which should be deleted."));
        return;
    }
    model::IGlobalProject* global = m_activityProject->getGlobalProject();
    bool yesToAll = false;
    for (domainActivities::TaskModel* schedule : m_activityProject->getTaskModels()) {
        if (!selected.contains(schedule))
            continue;
        // Once "Yes to All" was given, the question is skipped for the schedules that remain.
        if (!yesToAll) {
            const QString title = count == 1 ? tr("Delete Time Schedule")
                                             : tr("Delete %1 Time Schedules").arg(count);
            const QString text = QStringLiteral("<html>")
                + tr("Are you sure you want to remove time schedule<br><b>%1</b>?")
                      .arg(schedule->getName().toHtmlEscaped())
                + QStringLiteral("<br><br>") + tr("This action cannot be undone!")
                + QStringLiteral("</html>");
            const QMessageBox::StandardButtons buttons = count < 2
                ? QMessageBox::Yes | QMessageBox::Cancel
                : QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel;
            const QMessageBox::StandardButton answer
                = ask(this, int(basicGui::IPromptService::Icon::Warning), title, text, buttons);
            // Cancel ends the loop but takes nothing back: schedules confirmed earlier are already
            // removed.
            if (answer == QMessageBox::Cancel)
                return;
            if (answer == QMessageBox::YesToAll)
                yesToAll = true;
            else if (answer != QMessageBox::Yes)
                continue;
        }
        // This has to happen before removeModel, while the nodes can still be walked. The
        // selection is cleared as well, so that the tree does not hand the vanishing node to the
        // details page again.
        QSet<model::IContainerObject*> going;
        collectTree(schedule->getRootTask(), going);
        if (going.contains(detailsObject())) {
            if (treeView() && treeView()->selectionModel())
                treeView()->selectionModel()->clearSelection();
            setDetailsObject(nullptr);
        }
        if (global)
            global->removeModel(schedule, false);
    }
}

// Shared by the four menu slots below, which differ in mode and in whether subtasks take part. The
// view is refreshed once after the loop, so many tasks cost one repaint signal.
void ActivitiesWidget::setTaskModeOfSelected(int mode, bool includeSub)
{
    const QList<domainActivities::Task*> tasks = selectedTasks(includeSub);
    if (tasks.isEmpty() || !m_activityProject)
        return;
    for (domainActivities::Task* task : tasks) {
        basic::ErrorCode result;
        m_activityProject->setTaskMode(result, task, mode);
    }
    if (itemModel())
        itemModel()->sendDataChanged();
}

void ActivitiesWidget::onSetManuallyScheduled()
{
    setTaskModeOfSelected(domainActivities::Task::ModeManual, false);
}

void ActivitiesWidget::onSetManuallyScheduledIncludeSub()
{
    setTaskModeOfSelected(domainActivities::Task::ModeManual, true);
}

void ActivitiesWidget::onSetAutomaticallyScheduled()
{
    setTaskModeOfSelected(domainActivities::Task::ModeAutomatic, false);
}

void ActivitiesWidget::onSetAutomaticallyScheduledIncludeSub()
{
    setTaskModeOfSelected(domainActivities::Task::ModeAutomatic, true);
}

// Without a selection the Gantt column stays where it is.
void ActivitiesWidget::onZoomToTasks()
{
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    if (items.isEmpty())
        return;
    zoomGanttToTasks(selectedTasks(false));
}

// Adds up the links removed from the single tasks and reports one total: two tasks with 3 and 2
// links give "Removed 5 links."
void ActivitiesWidget::onRemoveLinksToParentClicked()
{
    const QList<domainActivities::Task*> tasks = selectedTasks(false);
    if (tasks.isEmpty() || !m_activityProject)
        return;
    int removed = 0;
    for (domainActivities::Task* task : tasks)
        removed += m_activityProject->removeLinksToParents(task);
    if (model::IGlobalProject* global = m_activityProject->getGlobalProject())
        global->progressMessage(tr("Removed %1 links.").arg(removed));
}

// Replaces each selected node by its highest selected ancestor, so that a branch is calculated
// once even if tasks inside it are selected too.
QList<domainActivities::Task*> ActivitiesWidget::topmostSelectedTasks()
{
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    const QSet<model::IContainerObject*> selected(items.begin(), items.end());
    QList<domainActivities::Task*> tasks;
    for (model::IContainerObject* item : qAsConst(items)) {
        model::IContainerObject* top = item;
        // The climb goes on to the root and does not stop at an unselected parent. With A above B
        // above C and both A and C selected, C passes B, meets A and becomes A; A is already in
        // the list, so A alone is returned.
        for (model::IContainer* up = item->getParent(); up; up = up->getParent())
            if (selected.contains(up))
                top = up;
        if (auto* task = dynamic_cast<domainActivities::Task*>(top->getObject()))
            if (!tasks.contains(task))
                tasks << task;
    }
    return tasks;
}

// Recalculates the selected branches, or the complete project if the user agrees when nothing is
// selected. The tasks are worked through one after another, with a progress message before each.
void ActivitiesWidget::onRecalcSelected()
{
    if (!m_activityProject)
        return;
    QList<domainActivities::Task*> tasks = topmostSelectedTasks();
    if (tasks.isEmpty()) {
        if (ask(this, int(basicGui::IPromptService::Icon::Question), tr("Update Tasks"),
                QStringLiteral("<html>") + tr("No Tasks selected. Calculate complete project?")
                    + QStringLiteral("</html>"),
                QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // Without a root the list stays empty: the loop does nothing and just the closing message
        // appears.
        if (domainActivities::Task* root = rootOfAllSchedules())
            tasks << root;
    }
    for (int i = 0; i < tasks.size(); ++i) {
        // Gives texts such as "2 / 5 - Update task Walls." The name is filled in last, because a
        // "%1" inside it would be replaced by any arg that came after it.
        progressMessage(tr("%1 / %2 - Update task %3.")
                            .arg(i + 1)
                            .arg(tasks.size())
                            .arg(tasks.at(i)->getName()));
        basic::ErrorCode result;
        m_activityProject->calculateSchedule(result, tasks.at(i), false);
    }
    progressMessage(tr("Tasks updated."));
    // A running simulation read the dates when it started: it takes the new ones.
    refreshSimulationRun();
}

// Takes the selection of the project, not the rows of the tree. The selected elements are read
// first, then everything is hidden and just these are shown again.
void ActivitiesWidget::showSelectedTasksOnly()
{
    if (!m_activityProject)
        return;
    QSet<model::Element*> selected;
    m_activityProject->getSelectedObjects(selected);
    m_activityProject->setVisibleAll(false);
    m_activityProject->setVisibleList(selected.values(), true);
}

void ActivitiesWidget::hideSelectedTasks()
{
    if (!m_activityProject)
        return;
    QSet<model::Element*> selected;
    m_activityProject->getSelectedObjects(selected);
    m_activityProject->setVisibleList(selected.values(), false);
}

// A negative code alone means failure; zero and positive codes give no message. The text is
// escaped because it is placed into HTML.
void ActivitiesWidget::reportCopyFailure(const basic::ErrorCode& result)
{
    if (result.code < 0)
        warn(this, tr("Copy Data"),
            QStringLiteral("<html>") + tr("Error:") + QStringLiteral("<br>")
                + result.message().toHtmlEscaped() + QStringLiteral("</html>"));
}

// Starts at the root above all schedules, so the selection plays no part; visibleOnly alone
// narrows the work.
void ActivitiesWidget::updateWorkOfAll(bool visibleOnly)
{
    if (!m_activityProject)
        return;
    basic::ErrorCode result;
    m_activityProject->updateWork(result, rootOfAllSchedules(), visibleOnly);
    reportCopyFailure(result);
}

void ActivitiesWidget::onUpdateWork()
{
    updateWorkOfAll(false);
}

void ActivitiesWidget::onUpdateWorkVisible()
{
    updateWorkOfAll(true);
}

// Copies the planned values of all schedules into a second set of properties. For Actual the pairs
// are Start to ActualStart, Finish to ActualFinish and Work to ActualWork. A kind other than
// Actual is treated as Baseline.
void ActivitiesWidget::copyDates(int kind, bool visibleOnly)
{
    if (!m_activityProject)
        return;
    const QString prefix = kind == domainActivities::Task::Actual ? QStringLiteral("Actual")
                                                                  : QStringLiteral("Baseline");
    domainActivities::PropertyCopyList list;
    for (const auto& name : {QStringLiteral("Start"), QStringLiteral("Finish")})
        list.entries.append({model::PropertyTypeKey(name, model::DataTypeDateTime),
            model::PropertyTypeKey(prefix + name, model::DataTypeDateTime)});
    // The key consists of name and type. Work is an integer while the dates are date-times, so it
    // cannot join the loop above.
    list.entries.append({model::PropertyTypeKey(QStringLiteral("Work"), model::DataTypeInt),
        model::PropertyTypeKey(prefix + QStringLiteral("Work"), model::DataTypeInt)});
    list.visibleOnly = visibleOnly;
    basic::ErrorCode result;
    m_activityProject->copyTaskProperties(result, rootOfAllSchedules(), list);
    reportCopyFailure(result);
}

void ActivitiesWidget::onCopyToActual()
{
    copyDates(domainActivities::Task::Actual, false);
}

void ActivitiesWidget::onCopyToActualVisible()
{
    copyDates(domainActivities::Task::Actual, true);
}

void ActivitiesWidget::onCopyToBaseline()
{
    copyDates(domainActivities::Task::Baseline, false);
}

void ActivitiesWidget::onCopyToBaselineVisible()
{
    copyDates(domainActivities::Task::Baseline, true);
}

// Fetches the tools and tells the user itself when there are none, under the title of the calling
// action. Callers just return on null and must not warn a second time.
domainActivities::IActivityTools* ActivitiesWidget::activityTools(const QString& title)
{
    domainActivities::IActivityTools* tools
        = m_activityProject ? m_activityProject->getActivityTools() : nullptr;
    if (!tools)
        warn(this, title, tr("The 4D tools are not available."));
    return tools;
}

// Updates whole schedules, chosen by their root tasks. The selection is checked before the tools,
// so a user with nothing selected is told that first.
void ActivitiesWidget::onUpdateTimescheduleClicked()
{
    const QList<domainActivities::TaskModel*> schedules = selectedTaskModels();
    if (schedules.isEmpty()) {
        inform(this, tr("Update Time Schedules"),
            tr("No time schedule selected.\nPlease select at least one model which should be "
               "updated."));
        return;
    }
    domainActivities::IActivityTools* tools = activityTools(tr("Update Time Schedule"));
    if (!tools)
        return;
    basic::ErrorCode result;
    tools->updateTimeSchedule(result, schedules);
    // The code has three meanings here: negative is an error, zero is a run the user canceled, and
    // positive is success. The error branch must return, or the success text would follow the
    // warning.
    if (result.code < 0) {
        warn(nullptr, tr("Update Time Schedule"), result.message());
        return;
    }
    if (result.code == 0)
        inform(nullptr, tr("Update Time Schedule"),
            QStringLiteral("<html>") + tr("Update canceled.<br>No Time Schedules updated.")
                + QStringLiteral("</html>"));
    else
        inform(nullptr, tr("Update Time Schedule"),
            schedules.size() == 1
                ? tr("Time Schedule [%1] updated.").arg(schedules.first()->getName())
                : tr("%1 Time Schedules updated.").arg(schedules.size()));
}

// Subtasks take part, so selecting a schedule's root row covers its whole content. A successful
// run stays silent; just an error is reported.
void ActivitiesWidget::onUpdateTasksFromPcClicked()
{
    const QList<domainActivities::Task*> tasks = selectedTasks(true);
    if (tasks.isEmpty()) {
        inform(this, tr("Update Tasks"),
            tr("No task selected.\nPlease select at least one task or model which should be "
               "updated by its linked Process Components."));
        return;
    }
    domainActivities::IActivityTools* tools
        = activityTools(tr("Update Tasks from Process Components"));
    if (!tools)
        return;
    basic::ErrorCode result;
    tools->updateTasksFromProcessComponents(result, tasks);
    if (result.code < 0)
        warn(nullptr, tr("Update Tasks from Process Components"), result.message());
}

// Works on the selected tasks and those below them, and hands the display over to the tools.
void ActivitiesWidget::onShowPcClicked()
{
    const QList<domainActivities::Task*> tasks = selectedTasks(true);
    if (tasks.isEmpty()) {
        inform(this, tr("Show Process Components"),
            tr("No task selected.\nPlease select at least one task or model which linked Process "
               "Components should be shown."));
        return;
    }
    if (domainActivities::IActivityTools* tools = activityTools(tr("Show Process Components")))
        tools->showProcessComponents(tasks);
}

// The opposite direction of onUpdateTasksFromPcClicked, and with another choice of tasks: the
// visible ones count here, not the selected ones.
void ActivitiesWidget::onUpdatePcFromTasksClicked()
{
    QSet<model::IObject*> visible;
    collectVisibleTasks(visible);
    QList<domainActivities::Task*> tasks;
    for (model::IObject* object : qAsConst(visible))
        if (auto* task = dynamic_cast<domainActivities::Task*>(object))
            tasks << task;
    if (tasks.isEmpty()) {
        inform(this, tr("Update Process Components"),
            tr("No tasks visible.\nPlease set at least one task visible which should be updated."));
        return;
    }
    domainActivities::IActivityTools* tools = activityTools(tr("Update Process Components"));
    if (!tools)
        return;
    basic::ErrorCode result;
    // The return value is the number shown to the user; it has meaning only when the error code is
    // not negative.
    const int changed = tools->updateProcessComponentsFromTasks(result, tasks);
    if (result.code < 0)
        warn(nullptr, tr("Update Process Components"), result.message());
    else
        inform(this, tr("Update Process Components"),
            tr("%1 Process Components updated.").arg(changed));
}

// --- Hand-offs to the pages of the panel

void ActivitiesWidget::setTimelineRange(
    const QDateTime& start, const QDateTime& finish, bool visibleOnly)
{
    // The colour of the border tells the user what the range covers: blue for the visible tasks
    // alone, grey for the complete project.
    const QString style = visibleOnly
        ? QStringLiteral("QLabel { background: white; border: 1px solid #0000ff; }")
        : QStringLiteral("QLabel { background: white; border: 1px solid #aaaaaa; }");
    // The labels are found by object name inside the slider. A label that is not found is skipped,
    // so a renamed one would lose its border colour without any error.
    for (const QString& name :
        {QStringLiteral("label_startdate"), QStringLiteral("label_finishdate")})
        if (auto* label = m_timelineSlider->findChild<QLabel*>(name))
            label->setStyleSheet(style);
    // Slider and export page get the same dates, so an export covers what the slider plays.
    m_timelineSlider->setRange(start, finish);
    m_timelineExport->setRange(start, finish);
}

// The details page itself is the one place that holds the shown node; the panel keeps no copy. The
// delete slots use this to see whether that node is about to go.
model::IContainerObject* ActivitiesWidget::detailsObject() const
{
    return m_detailsWidget->currentObject();
}

// Null is a valid argument and means "show nothing": the page is then cleared in addition to
// losing its node. Code that deletes tasks must call it with null beforehand, as the page would
// otherwise keep a pointer to a deleted node.
void ActivitiesWidget::setDetailsObject(model::IContainerObject* node)
{
    m_detailsWidget->setCurrentObject(node);
    if (!node)
        m_detailsWidget->clearPage();
}

// The delegate wants elements, and a list of tasks does not convert to a list of elements by
// itself, so the pointers are copied over. The delegate must exist, which holds once the
// constructor has finished.
void ActivitiesWidget::zoomGanttToTasks(const QList<domainActivities::Task*>& tasks)
{
    QList<model::Element*> objects;
    for (domainActivities::Task* task : tasks)
        objects << task;
    m_ganttDelegate->zoomToTasks(objects);
}

} // namespace domainActivitiesGui
