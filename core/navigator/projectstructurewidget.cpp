/*
 * Shows the object hierarchy of a 3D project as a tree with a button bar, and turns the tree's
 * selection into actions on the project. The constructor wires bar buttons to popups and the
 * popups' signals to handlers; the handlers collect the selected nodes anew on each call, and then
 * change links, visibility, transformations or container types. The details panel and the
 * transformation window hold on to nodes between calls, so both are emptied when the navigator's
 * project closes or a document is removed. The transformation window is made on first use, while
 * the tools popup is shared by all panels.
 */
#include "projectstructurewidget.h"

#include "navigatorproject.h"
#include "projectstructurecreateselectionsetwidget.h"
#include "projectstructurepanels.h"
#include "toolsprojectstructurewidget.h"

#include <domainBim/domaingeometry.h>

#include <domainGeometry3DGL/scaletranslaterotatewidget.h>

#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <xqtgl/xqglwidget.h>

#include <modelGui/basetreeview.h>
#include <modelGui/tablecolumnsconfigwidget.h>

#include <model/fileobjectids.h>
#include <model/filtermodel.h>
#include <model/metadata.h>
#include <model/objectlinks.h>
#include <model/repository.h>
#include <model/tablecolumnsmodel.h>

#include <geometry/str.h>

#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <basic/platform.h>

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmarCoreGui {

namespace {

// One popup serves every panel in the process. The QPointer turns null when the popup is destroyed
// with its parent, which tells showToolsWidget to build a new one.
QPointer<ToolsProjectStructureWidget>& sharedToolsWidget()
{
    static QPointer<ToolsProjectStructureWidget> widget;
    return widget;
}

// A QSet has no dependable order, so the objects are sorted by identifier to have lists and link
// edits come out in the same sequence each time.
template <typename T> QList<T*> byIdentifier(const QSet<T*>& set)
{
    QList<T*> list = set.values();
    std::sort(
        list.begin(), list.end(), [](const T* a, const T* b) { return a->getID() < b->getID(); });
    return list;
}

QToolButton* barButton(
    QWidget* parent, QHBoxLayout* bar, const char* name, const QString& tip, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace

// Both project and navigator may be null; the code below checks them before connecting to their
// signals.
ProjectStructureWidget::ProjectStructureWidget(
    domainGeometry3D::Project* project, velmarCore::NavigatorProject* navigator, QWidget* parent)
    : BaseModelWidget(
        project ? project->getObjectHierarchy() : nullptr, project, nullptr, nullptr, parent)
    , m_geometry(project)
    , m_navigator(navigator)
{
    setObjectName(QStringLiteral("ProjectStructureWidget"));
    setWindowTitle(tr("Project Structure"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    m_createButton
        = barButton(this, bar, "toolButtonCreate", tr("Create Models, Containers and Objects"),
            QStringLiteral(":/addremove/Resources/addremove/navigate_plus_32x32.png"));
    m_deleteButton = barButton(this, bar, "toolButtonDelete", tr("Delete Elements or Models"),
        QStringLiteral(":/addremove/Resources/addremove/remove_red_16x16.png"));
    m_selectionSetsButton = barButton(this, bar, "toolButtonSelectionSets",
        tr("Create Selection Sets from Properties"),
        QStringLiteral(":/sets/Resources/sets/folder_document_16x16_gearwheel.png"));
    m_toolsButton = barButton(this, bar, "toolButtonTools", tr("Create Elements in the 3D View"),
        QStringLiteral(":/items/Resources/items/object_cube_green_32x32.png"));
    QToolButton* isolate
        = barButton(this, bar, "toolButtonIsolate", tr("Isolate and Zoom to the Selected Items"),
            QStringLiteral(":/search/Resources/search/show_treeitems_from_selected_64x32.png"));
    QToolButton* showAll = barButton(this, bar, "toolButtonShowAll", tr("Show All"),
        QStringLiteral(":/search/Resources/search/show_visible_from_tree_64x32.png"));
    QToolButton* details = barButton(this, bar, "toolButtonDetails", tr("Show or Hide Details"),
        QStringLiteral(":/infohelp/Resources/infohelp/information_16x16.png"));
    bar->addStretch();
    QToolButton* columns = barButton(this, bar, "toolButtonColumns", tr("Column Bookmarks"),
        QStringLiteral(":/search/Resources/search/book_bookmark_16x16.png"));
    QToolButton* find = barButton(this, bar, "toolButtonFind", tr("Find Elements"),
        QStringLiteral(":/search/Resources/search/magnifying_glass_16x16.png"));
    m_filterButton = barButton(this, bar, "toolButtonFilter", tr("Filter"),
        QStringLiteral(":/search/Resources/search/funnel_32x32.png"));
    layout->addLayout(bar);

    auto* tree = new modelGui::BaseTreeView(this);
    tree->setObjectName(QStringLiteral("treeViewProjectStructure"));
    // Done before the selection model is used below, because a Qt view has none until it has been
    // given a model.
    setupTreeView(tree);
    layout->addWidget(tree, 1);
    m_details = new ProjectStructureDetailsWidget(this);
    layout->addWidget(m_details);
    connectPanelButtons(columns, find, m_filterButton);

    m_createPopup = new ProjectStructureCreateItemWidget(this);
    m_deletePopup = new ProjectStructureDeleteItemWidget(this);
    m_selectionSetPopup = new ProjectStructureCreateSelectionSetWidget(project, this);
    m_createPopup->hide();
    m_deletePopup->hide();
    m_selectionSetPopup->hide();
    connect(
        m_createButton, &QToolButton::clicked, this, &ProjectStructureWidget::showCreateItemWidget);
    connect(
        m_deleteButton, &QToolButton::clicked, this, &ProjectStructureWidget::showDeleteItemWidget);
    connect(m_selectionSetsButton, &QToolButton::clicked, this,
        &ProjectStructureWidget::showCreateSelectionSetsWidget);
    connect(m_toolsButton, &QToolButton::clicked, this, &ProjectStructureWidget::showToolsWidget);
    connect(isolate, &QToolButton::clicked, this, &ProjectStructureWidget::isolateAndZoom);
    connect(showAll, &QToolButton::clicked, this, &ProjectStructureWidget::showAllDomainObjects);
    connect(details, &QToolButton::clicked, this, &ProjectStructureWidget::onShowHideDetails);
    connect(m_createPopup, &ProjectStructureCreateItemWidget::createModel, this,
        &ProjectStructureWidget::onCreateModel);
    connect(m_createPopup, &ProjectStructureCreateItemWidget::createContainer, this,
        &ProjectStructureWidget::onCreateContainer);
    connect(m_createPopup, &ProjectStructureCreateItemWidget::createObject, this,
        &ProjectStructureWidget::onCreateObject);
    connect(m_deletePopup, &ProjectStructureDeleteItemWidget::deleteElements, this,
        &ProjectStructureWidget::onDeleteItems);
    connect(m_deletePopup, &ProjectStructureDeleteItemWidget::deleteModels, this,
        &ProjectStructureWidget::onDeleteModels);

    // Needed besides the selection signal: clicking a row that is already selected changes no
    // selection, yet should bring its details back.
    connect(tree, &QAbstractItemView::clicked, this, &ProjectStructureWidget::onItemClicked);
    // The connection belongs to this selection model object. Giving the view another model later
    // creates a new selection model, which would need connecting again.
    if (tree->selectionModel())
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProjectStructureWidget::onSelectionChanged);
    if (project)
        connect(project->getFilterModel(), &model::FilterModel::filterChanged, this,
            &ProjectStructureWidget::filterChanged);
    // Without a navigator, neither signal is connected, and this panel does not release its
    // transformation window by itself.
    if (navigator) {
        connect(navigator, &domainBim::BimProject::projectClosed, this,
            &ProjectStructureWidget::onProjectClosed);
        connect(navigator, &velmarCore::NavigatorProject::documentRemoved, this,
            &ProjectStructureWidget::onDocumentRemoved);
    }

    // Created without a parent so that it is an independent window; the destructor has to delete
    // it.
    auto* columnsWidget = new modelGui::TableColumnsConfigWidget(nullptr, Qt::Window);
    if (itemModel())
        columnsWidget->setColumnsModel(itemModel()->getTableColumnsModel());
    columnsWidget->setHeaderText(tr("Project Structure"));
    m_columns = columnsWidget;
}

// These two windows have no parent, so Qt's object tree does not delete them. The transformation
// window may never have been made, and deleting null does nothing. The shared tools popup is left
// out because its parent is a tree view.
ProjectStructureWidget::~ProjectStructureWidget()
{
    delete m_transform;
    delete m_columns;
}

ToolsProjectStructureWidget* ProjectStructureWidget::toolsWidget()
{
    return sharedToolsWidget();
}

QWidget* ProjectStructureWidget::getTableConfigWidget()
{
    return m_columns;
}

void ProjectStructureWidget::showTableConfigWidget()
{
    m_columns->show();
    m_columns->raise();
}

void ProjectStructureWidget::onShowHideDetails()
{
    // isHidden reports the widget's own hidden flag, whereas isVisible is also false while the
    // whole panel is out of sight. The toggle thus works on the details alone.
    m_details->setVisible(m_details->isHidden());
}

QMenu* ProjectStructureWidget::createContextMenu()
{
    // The menu has no parent, so it is the caller's to delete.
    auto* menu = new QMenu;
    // Actions are looked up by slot name, and a name without an action is skipped. Renaming one of
    // these slots would make its entry vanish without a compile error.
    for (const char* slot : {"showDomainObjectsOnlyIncSub", "showDomainObjectsIncSub",
             "hideDomainObjectsIncSub", "selectDomainObjectsOnlyIncSub",
             "selectDomainObjectsIncSub", "unselectDomainObjectsIncSub"})
        if (QAction* entry = action(slot))
            menu->addAction(entry);
    menu->addSeparator();
    menu->addAction(
        tr("Link to Objects Selected in 3D"), this, &ProjectStructureWidget::addThisToSelected);
    menu->addAction(tr("Unlink from Objects Selected in 3D"), this,
        &ProjectStructureWidget::removeThisFromSelected);
    menu->addAction(tr("Set Selected Containers as Composite"), this,
        &ProjectStructureWidget::setContainerAsComposite);
    menu->addAction(tr("Set Selected Composites as Containers"), this,
        &ProjectStructureWidget::setCompositeAsContainer);
    menu->addAction(
        tr("Scale/Translate/Rotate..."), this, &ProjectStructureWidget::scaleTranslateItems);
    menu->addAction(tr("Reset Transformation"), this, &ProjectStructureWidget::resetTransformation);
    menu->addSeparator();
    addLinkedObjectsMenu(menu);
    addExportMenu(menu);
    addSortingMenu(menu);
    return menu;
}

// --- Linked objects ------------------------------------------------------------------------

void ProjectStructureWidget::collectLinkableObjects(
    const QSet<model::Element*>& objects, QList<model::IObject*>& linkable)
{
    for (model::Element* object : byIdentifier(objects))
        linkable.append(object);
}

// Goes from the selected tree items to the objects linked to them, and applies one visibility to
// the whole list. With includeSub, the collection takes in the items below the selected ones too.
void ProjectStructureWidget::showhideLinkedObjects(bool show, bool includeSub)
{
    if (!project())
        return;
    QSet<model::IContainerObject*> items;
    collectSelectedItems(items, includeSub);
    project()->setVisibleList(linkedObjectsOf(items), show);
}

void ProjectStructureWidget::selectLinkedObjects(bool select, bool includeSub)
{
    if (!project())
        return;
    QSet<model::IContainerObject*> items;
    collectSelectedItems(items, includeSub);
    project()->setSelectedList(linkedObjectsOf(items), select);
}

void ProjectStructureWidget::showLinkedObjectsOnly()
{
    // Everything is hidden first and the linked objects are shown afterwards; the reverse order
    // would hide them again. If the selected items have no links, nothing stays visible.
    if (project())
        project()->setVisibleAll(false);
    showhideLinkedObjects(true, false);
}

void ProjectStructureWidget::showLinkedObjectsOnlyIncSub()
{
    if (project())
        project()->setVisibleAll(false);
    showhideLinkedObjects(true, true);
}

void ProjectStructureWidget::selectLinkedObjectsOnly()
{
    // The old selection is cleared before the linked objects are added, for otherwise they would
    // be deselected at once.
    if (project())
        project()->setSelectedAll(false);
    selectLinkedObjects(true, false);
}

void ProjectStructureWidget::selectLinkedObjectsOnlyIncSub()
{
    if (project())
        project()->setSelectedAll(false);
    selectLinkedObjects(true, true);
}

void ProjectStructureWidget::showAllDomainObjects()
{
    BaseModelWidget::showAllDomainObjects();
}

void ProjectStructureWidget::addThisToSelected()
{
    editLinksToSelected(true);
    addSelected();
}

void ProjectStructureWidget::removeThisFromSelected()
{
    editLinksToSelected(false);
    removeSelected();
}

// Adds or removes links between two selections: the objects selected in the 3D project are the
// sources, and the nodes selected in this tree are the targets.
void ProjectStructureWidget::editLinksToSelected(bool add)
{
    // With a navigator, the links and the 3D selection come from its domain geometry project,
    // which need not be the project this tree shows.
    domainGeometry3D::Project* geometry
        = m_navigator ? m_navigator->getDomainGeometry()->getProject() : m_geometry;
    if (!geometry || !geometry->getLinkSet())
        return;
    QSet<model::Element*> elements;
    QSet<domainGeometry3D::GeometricContainer*> containers;
    sortSelection(elements, containers);
    QList<model::IObject*> elementList;
    for (model::Element* element : byIdentifier(elements))
        elementList.append(element);
    QList<model::IObject*> containerList;
    for (domainGeometry3D::GeometricContainer* container : byIdentifier(containers))
        containerList.append(container);
    QSet<model::Element*> selected;
    geometry->getSelectedObjects(selected);
    // User and time are read once, so all links edited by one command carry the same stamp.
    const QString user = basic::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();
    model::ObjectToObjectSet* links = geometry->getLinkSet();
    for (model::Element* object : byIdentifier(selected)) {
        // Elements and containers go out in separate calls, and an empty list is skipped. With 2
        // objects selected in 3D, 3 elements and 1 container selected here, that makes 4 calls:
        // one for the elements and one for the container per object.
        for (const QList<model::IObject*>* targets : {&elementList, &containerList}) {
            if (targets->isEmpty())
                continue;
            if (add)
                links->addLinks(object, *targets, user, now);
            else
                links->removeLinks(object, *targets, user, now);
        }
    }
}

// --- Details, filter and popups ------------------------------------------------------------

void ProjectStructureWidget::onItemClicked(const QModelIndex& index)
{
    // The cast from void* is valid only if the model stored exactly a model::IContainerObject
    // pointer in the index. A pointer to another base of the same object could have a different
    // address.
    if (index.isValid())
        m_details->showNode(static_cast<model::IContainerObject*>(index.internalPointer()));
}

void ProjectStructureWidget::onSelectionChanged()
{
    // A visible transformation window follows the selection. The visibility check keeps an
    // ordinary selection change from opening a window the user has closed.
    if (m_transform && m_transform->isVisible())
        scaleTranslateItems();
    if (!treeView() || !treeView()->selectionModel())
        return;
    // selectedRows yields one index per fully selected row, so a single row counts as 1 however
    // many columns it has. With none or several rows selected, the details are emptied.
    const QModelIndexList rows = treeView()->selectionModel()->selectedRows(0);
    if (rows.size() == 1 && rows.first().isValid())
        m_details->showNode(static_cast<model::IContainerObject*>(rows.first().internalPointer()));
    else
        m_details->clear();
}

void ProjectStructureWidget::releaseTransformPanel()
{
    // Hiding comes first because onSelectionChanged refreshes only a visible window. If a removal
    // then changes the selection, no containers are handed back to it. The targets are dropped so
    // that the window keeps none that may be about to disappear.
    if (m_transform) {
        m_transform->hide();
        m_transform->setTargets(nullptr, {});
    }
    m_details->clear();
}

void ProjectStructureWidget::onProjectClosed(domainBim::ProjectClosedInfo)
{
    releaseTransformPanel();
}

void ProjectStructureWidget::onDocumentRemoved(domainBim::Document*)
{
    // Releases the targets whichever document was removed, without checking whether they belonged
    // to it.
    releaseTransformPanel();
}

void ProjectStructureWidget::filterChanged()
{
    const bool filtered = project() && !project()->getFilterModel()->getFilters().isEmpty();
    m_filterButton->setIcon(
        QIcon(filtered ? QStringLiteral(":/search/Resources/search/funnel_checked_32x32.png")
                       : QStringLiteral(":/search/Resources/search/funnel_32x32.png")));
}

void ProjectStructureWidget::isolateAndZoom()
{
    if (!m_geometry || !m_geometry->getView())
        return;
    // Isolating has to precede zooming, since the zoom fits whatever is visible at that moment. If
    // the action does not exist, the view still zooms to the current visible objects.
    if (QAction* isolate = action("showDomainObjectsOnlyIncSub"))
        isolate->trigger();
    m_geometry->getView()->zoomToVisible();
}

void ProjectStructureWidget::showCreateSelectionSetsWidget()
{
    // The keys are handed over at each opening, so the popup reflects the columns the tree has now
    // and not those it had at construction.
    if (itemModel())
        m_selectionSetPopup->setPropertyTypeKeys(itemModel()->getTableColumnsModel()->getKeys());
    basicGui::placePopup(m_selectionSetsButton, m_selectionSetPopup, 2, QPoint(0, 0));
}

void ProjectStructureWidget::showToolsWidget()
{
    // Held by reference, so the assignment below fills the shared pointer and other panels find
    // the same popup.
    QPointer<ToolsProjectStructureWidget>& tools = sharedToolsWidget();
    if (!tools) {
        // The tool action stays with the panel that made the popup; it goes with that panel.
        QPointer<ProjectStructureWidget> owner(this);
        // The lambda captures a QPointer and not this, so a click after the panel is gone does
        // nothing. The tree view is the parent, which ties the popup's lifetime to it.
        tools = new ToolsProjectStructureWidget(
            [owner] {
                if (owner)
                    owner->activateCreateObjectHandler();
            },
            treeView(), Qt::Popup);
    }
    // The popup is placed at this panel's own button, even if another panel created it.
    basicGui::placePopup(m_toolsButton, tools, 2, QPoint(0, 0));
}

void ProjectStructureWidget::showCreateItemWidget()
{
    basicGui::placePopup(m_createButton, m_createPopup, 1, QPoint(0, 0));
}

void ProjectStructureWidget::showDeleteItemWidget()
{
    basicGui::placePopup(m_deleteButton, m_deletePopup, 1, QPoint(0, 0));
}

// --- Transformation ------------------------------------------------------------------------

QList<domainGeometry3D::GeometricContainer*>
ProjectStructureWidget::collectTopLevelContainers() const
{
    // Returns the selected containers that lie exactly two levels below the root. In a chain root,
    // R, A, B, container A qualifies because its parent R hangs from the root; B does not, as its
    // grandparent is R. The result is empty if the tree, its selection model or the item model is
    // missing.
    QList<domainGeometry3D::GeometricContainer*> targets;
    if (!treeView() || !treeView()->selectionModel() || !itemModel())
        return targets;
    model::IContainer* root = itemModel()->getRootContainer();
    for (const QModelIndex& index : treeView()->selectionModel()->selectedIndexes()) {
        // selectedIndexes lists each selected cell, so a row with five columns would appear five
        // times. Keeping column 0 leaves one entry per row.
        if (index.column() != 0)
            continue;
        auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(node);
        if (!container)
            continue;
        auto* parent = dynamic_cast<model::Element*>(container->getParent());
        if (parent && parent->getParent() == root && !targets.contains(container))
            targets.append(container);
    }
    return targets;
}

// Called both from the menu and from onSelectionChanged, so it must cope with being run again
// while the window is open.
void ProjectStructureWidget::scaleTranslateItems()
{
    const QList<domainGeometry3D::GeometricContainer*> targets = collectTopLevelContainers();
    // The window is built once and then kept, so icon, title and 3D view are set only here. It has
    // no parent and is deleted in the destructor.
    if (!m_transform) {
        m_transform = new domainGeometry3DGui::ScaleTranslateRotateWidget(
            nullptr, Qt::WindowStaysOnTopHint);
        m_transform->setWindowIcon(windowIcon());
        if (!m_navigator)
            m_transform->setWindowTitle(tr("Scale/Translate/Rotate (Model Versions)"));
        if (m_geometry)
            m_transform->setGLWidget(m_geometry->getView());
    }
    if (!targets.isEmpty()) {
        m_transform->setTargets(m_geometry, targets);
        m_transform->setEnabled(true);
        m_transform->show();
        return;
    }
    // With no suitable container selected, an open window stays but is disabled, and the next
    // suitable selection enables it again. A window that is not open stays closed, so the menu
    // command then shows nothing.
    if (m_transform->isVisible())
        m_transform->setEnabled(false);
}

void ProjectStructureWidget::resetTransformation()
{
    // The targets are collected before the question, so the user is not asked when there is
    // nothing to reset.
    const QList<domainGeometry3D::GeometricContainer*> targets = collectTopLevelContainers();
    if (targets.isEmpty() || !m_geometry)
        return;
    if (basicGui::warning(this, tr("Reset Coordinates Transformation"),
            tr("Reset Transformation of Models?"), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_geometry->resetCoordsTransformation();
    // Each model is called with each target; 3 models and 2 targets make 6 calls.
    for (domainGeometry3D::Model* model : m_geometry->getGeometricModels()) {
        // The model tells the project's cutting lines itself.
        for (domainGeometry3D::GeometricContainer* target : targets)
            model->resetTransformation(target);
    }
    // The transformation window, if it was ever made, is told last, so that its own state matches
    // the models that have just been reset. This happens even while it is hidden.
    if (m_transform)
        m_transform->resetTransformations(targets);
}

// --- Containers and composites -------------------------------------------------------------

void ProjectStructureWidget::setContainerAsComposite()
{
    switchComposite(true);
}

void ProjectStructureWidget::setCompositeAsContainer()
{
    switchComposite(false);
}

// Serves both directions. It keeps only containers whose state differs from the wanted one: with A
// a plain container and B a composite, toComposite true picks A alone, and false picks B alone.
void ProjectStructureWidget::switchComposite(bool toComposite)
{
    const QString title = toComposite ? tr("Set Selected Containers as Composite")
                                      : tr("Set Selected Composites as Containers");
    QSet<model::Element*> elements;
    QSet<domainGeometry3D::GeometricContainer*> containers;
    sortSelection(elements, containers);
    QList<domainGeometry3D::GeometricContainer*> picked;
    for (domainGeometry3D::GeometricContainer* container : byIdentifier(containers))
        if (container->isComposite() != toComposite)
            picked.append(container);
    // Also reached when containers are selected but all already have the wanted type, so the
    // message refers to the other type.
    if (picked.isEmpty()) {
        basicGui::information(this, title,
            toComposite ? tr("No Containers selected!") : tr("No Composites selected!"));
        return;
    }
    // No is the default button, so pressing Enter by habit changes nothing.
    if (basicGui::warning(this, title,
            tr("Changing type of container will force models and view to reset visibility and "
               "selection state. Continue?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    for (domainGeometry3D::GeometricContainer* container : picked) {
        domainGeometry3D::Model* model = owningModel(container);
        // A container without an owning model is skipped silently and keeps its type, while the
        // others are still switched.
        if (!model)
            continue;
        // The container is taken out before its type changes and put back afterwards, so the
        // repository does not hold it while the type switches. The steps rely on removeObject
        // leaving the object alive, since it is used again right away.
        model->getRepository()->removeObject(container);
        container->setComposite(toComposite);
        model::addOwnObject(*model->getRepository(), container);
        // Counted per container: switching three containers of one model adds three modifications
        // to its metadata.
        model->getMetaData().addModification();
    }
    // Sent once after the loop, so the tree updates for the whole batch and not for each
    // container.
    if (itemModel())
        itemModel()->sendLayoutChanged();
}

} // namespace velmarCoreGui
