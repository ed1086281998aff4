/*
 * Connects a tree view of model items with a project's visibility, selection, links and exports.
 * Most commands follow one path: a menu entry or a key press triggers a QAction found by its slot
 * name, the slot reads the selected tree rows through getSelectedItemList, and the result goes to
 * the project, its link set or the item model. Popup panels call the navigation and isolation
 * methods directly. A model reset is bracketed by saveState and applyState, which carry expansion,
 * current cell and scroll position across it. The column under the last tree context menu is kept
 * in m_contextColumn and steers sorting and grouping. setupTreeView has to supply the view before
 * the selection-based commands can find any rows.
 */
#include "basemodelwidget.h"

#include "basetreeview.h"
#include "exportpreviewwidget.h"
#include "exportreportdialog.h"
#include "filterwidgets.h"
#include "findelementswidget.h"
#include "propertyeditdelegate.h"
#include "tablecolumnsconfigwidget.h"

#include <model/element.h>
#include <model/filtermodel.h>
#include <model/globalproject.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/project.h>
#include <model/projectservices.h>
#include <model/tablecolumnsmodel.h>
#include <model/tablecolumnsvisiblemodel.h>

#include <basic/platform.h>

#include <basicGui/dateeditdelegates.h>
#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QHash>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QStringListModel>
#include <QTextStream>

#include <functional>
#include <QToolButton>

namespace modelGui {

namespace {

// One row of the action table. Adding a command takes a row here plus a parameterless slot with
// exactly the same name, because createActions joins the two by string at run time and the
// compiler checks nothing.
struct ActionEntry
{
    // Serves twice: as the method name looked up in the meta-object and as the action's object
    // name, by which action() finds it again.
    const char* slot;
    // Source text for tr(). Shortcuts in square brackets are plain text; no key sequence is set on
    // the action, so a changed key has to be changed in handleTreeViewKeyPress as well.
    const char* text;
    // Resource path; an empty string, not null, means no icon, since createActions reads the first
    // character.
    const char* icon;
    // True when the text holds a %1 that is to be filled with a name from the project's domain
    // names.
    bool domainName;
};

// The actions in the order of their groups: linked objects, links, domain objects, arrangement.
const ActionEntry Actions[] = {
    {"showLinkedObjectsOnly", "Show Linked Objects Only [SHIFT CTRL #]", ":/items/Resources/items/object_cube_equal_blue_16x16.png", false},
    {"showLinkedObjects", "Show Linked Objects [SHIFT CTRL +]", ":/items/Resources/items/object_cube_add_blue_16x16.png", false},
    {"hideLinkedObjects", "Hide Linked Objects [SHIFT CTRL -]", ":/items/Resources/items/object_cube_office_16x16.png", false},
    {"selectLinkedObjectsOnly", "Select Linked Objects Only [SHIFT CTRL ALT #]", ":/items/Resources/items/object_cube_equal_yellow_16x16.png", false},
    {"selectLinkedObjects", "Select Linked Objects [SHIFT CTRL ALT +]", ":/items/Resources/items/object_cube_add_yellow_16x16.png", false},
    {"unselectLinkedObjects", "Unselect Linked Objects [SHIFT CTRL ALT -]", ":/items/Resources/items/object_cube_delete_yellow_16x16.png", false},
    {"showLinkedObjectsOnlyIncSub", "Show Linked Objects Only - Include Contained Items [CTRL #]", ":/items/Resources/items/object_cube_equal_blue_16x16.png", false},
    {"showLinkedObjectsIncSub", "Show Linked Objects - Include Contained Items [CTRL +]", ":/items/Resources/items/object_cube_add_blue_16x16.png", false},
    {"hideLinkedObjectsIncSub", "Hide Linked Objects - Include Contained Items [CTRL -]", ":/items/Resources/items/object_cube_office_16x16.png", false},
    {"selectLinkedObjectsOnlyIncSub", "Select Linked Objects Only - Include Contained Items [CTRL ALT #]", ":/items/Resources/items/object_cube_equal_yellow_16x16.png", false},
    {"selectLinkedObjectsIncSub", "Select Linked Objects - Include Contained Items [CTRL ALT +]", ":/items/Resources/items/object_cube_add_yellow_16x16.png", false},
    {"unselectLinkedObjectsIncSub", "Unselect Linked Objects - Include Contained Items [CTRL ALT -]", ":/items/Resources/items/object_cube_delete_yellow_16x16.png", false},
    {"addVisible", "Link Visible Objects to Selected %1", "", true},
    {"removeVisible", "Unlink Visible Objects from Selected %1", "", true},
    {"removeVisibleIncSub", "Unlink Visible Objects from Selected %1 - Include Contained Items", "", true},
    {"addSelected", "Link Selected Objects to Selected %1", "", true},
    {"removeSelected", "Unlink Selected Objects from Selected %1", "", true},
    {"removeAll", "Unlink All Objects from Selected %1", "", true},
    {"removeAllIncSub", "Unlink All Objects from Selected %1 - Include Contained Items", "", true},
    {"showDomainObjectsOnly", "Isolate %1 [SHIFT #]", "", true},
    {"showDomainObjects", "Show %1 [SHIFT +]", "", true},
    {"hideDomainObjects", "Hide %1 [SHIFT -]", "", true},
    {"showDomainObjectsOnlyIncSub", "Isolate %1 - Include Contained Items [#]", "", true},
    {"showDomainObjectsIncSub", "Show %1 - Include Contained Items [+]", "", true},
    {"hideDomainObjectsIncSub", "Hide %1 - Include Contained Items [-]", "", true},
    {"selectDomainObjectsOnly", "Select %1 Only [SHIFT ALT #]", "", true},
    {"selectDomainObjects", "Select %1 [SHIFT ALT +]", "", true},
    {"unselectDomainObjects", "Unselect %1 [SHIFT ALT -]", "", true},
    {"selectDomainObjectsOnlyIncSub", "Select %1 Only - Include Contained Items [ALT #]", "", true},
    {"selectDomainObjectsIncSub", "Select %1 - Include Contained Items [ALT +]", "", true},
    {"unselectDomainObjectsIncSub", "Unselect %1 - Include Contained Items [ALT -]", "", true},
    {"sortContainersByPropertyAsc", "Sort Ascending", "", false},
    {"sortContainersByPropertyDesc", "Sort Descending", "", false},
    {"sortContainersByPropertyAscOneLevel", "Sort Ascending (Next Level only)", "", false},
    {"sortContainersByPropertyDescOneLevel", "Sort Descending (Next Level only)", "", false},
    {"groupContainersByPropertyValues", "Group By Property Value", "", false},
    {"ungroupContainers", "Ungroup", "", false},
    {"exportHtml", "Export Selected Containers to HTML/Excel", ":/opensave/Resources/opensave/inbox_out_16x16.png", false},
    {"exportCsv", "Export Selected Containers to CSV/Excel", ":/opensave/Resources/opensave/inbox_out_16x16.png", false},
    {"exportReport", "Generate Report", "", false},
};

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectBelow(model::IContainer* container, QList<model::IContainerObject*>& items)
{
    // A leaf arrives here as null, because the recursive call passes the result of a failed
    // dynamic_cast. This check is what ends the recursion.
    if (!container)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        // The item goes in before its own children, so the list runs from top to bottom as in a
        // fully expanded tree. Find-first and the step cursors depend on that order.
        items << child;
        collectBelow(dynamic_cast<model::IContainer*>(child), items);
    }
}

// 0 for a container without child containers, else 1 + the deepest child container's depth.
int subtreeDepth(model::IContainer* container) // NOLINT(misc-no-recursion): walks the model tree
{
    // Starting at -1 makes a container without child containers return 0. A container whose only
    // child container holds just leaves gets 0 from that child and returns 1.
    int depth = -1;
    for (int i = 0; i < container->childCount(); ++i)
        if (auto* child = dynamic_cast<model::IContainer*>(container->childAt(i)))
            depth = qMax(depth, subtreeDepth(child));
    return depth + 1;
}

// Gives null for a null item and for an item whose object is missing or is not an Element, so
// callers can use the result as a filter.
model::Element* elementOf(model::IContainerObject* item)
{
    return item ? dynamic_cast<model::Element*>(item->getObject()) : nullptr;
}

} // namespace

// Takes ownership of the database delegate, which the destructor deletes. The item model and the
// projects are only referenced, and any of them may be null as far as the checks below go.
BaseModelWidget::BaseModelWidget(model::IObjectHierarchy* itemModel, model::IProject* project,
    model::IProject* linkedProject, model::IDataBaseDelegate* database, QWidget* parent,
    Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_itemModel(itemModel)
    , m_project(project)
    , m_linkedProject(linkedProject)
    , m_database(database)
{
    m_exportPreview = new ExportPreviewWidget(itemModel, this,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    m_reportDialog = new ExportReportDialog(itemModel, this, Qt::Dialog);
    // These delegates and word lists get no parent, and a Qt view does not take ownership of a
    // column delegate, so the destructor has to delete them.
    m_plainDelegate = new PropertyEditDelegate;
    m_formulaDelegate = new PropertyEditDelegate;
    m_textDelegate = new PropertyEditDelegate;
    m_dateDelegate = new basicGui::DateEditDelegate;
    m_dateTimeDelegate = new basicGui::DateTimeEditDelegate;
    m_formulaWords = new QStringListModel;
    m_textWords = new QStringListModel;
    createActions();
    connectPanels();
    if (itemModel) {
        // The state must be read while the old indexes are still valid, hence the signal sent
        // before the reset. Restoring waits for the hierarchy's own finished signal.
        connect(itemModel, &QAbstractItemModel::modelAboutToBeReset, this, &BaseModelWidget::saveState);
        connect(itemModel, &model::IObjectHierarchy::modelResetFinished, this,
            &BaseModelWidget::applyState);
        model::TableColumnsVisibleModel* visible = itemModel->getTableColumnsModel()->getVisibleModel();
        connect(visible, &model::TableColumnsVisibleModel::visibilityChanged, this,
            &BaseModelWidget::onVisibleColumnsChanged);
        connect(visible, &model::TableColumnsVisibleModel::orderChanged, this,
            &BaseModelWidget::onColumnsOrderChanged);
    }
    // The check keeps this widget from being registered twice, which would deliver each project
    // notification twice.
    if (project && !project->observers().contains(this))
        project->observers().append(this);
    updateCompleterLists();
}

// Undoes the registrations first and frees the unparented helpers afterwards. Objects created with
// this widget as parent, such as the export preview, the report dialog and the filter settings,
// are left to Qt.
BaseModelWidget::~BaseModelWidget()
{
    // Has to happen before anything is deleted, since observer calls such as onProjectReset reach
    // into the filter panel.
    if (m_project)
        m_project->observers().removeAll(this);
    if (m_treeView) {
        // Taking the model away first means the view has no columns left to paint or edit with the
        // delegates deleted below.
        m_treeView->setModel(nullptr);
        m_treeView->disconnect(this);
    }
    delete m_plainDelegate;
    delete m_formulaDelegate;
    delete m_textDelegate;
    delete m_dateDelegate;
    delete m_dateTimeDelegate;
    delete m_formulaWords;
    delete m_textWords;
    delete m_contextMenu;
    // The find, column and table popups were created with a null parent, so no other object
    // deletes them.
    delete m_findPanel;
    delete m_columnBookmarks;
    delete m_tableActions;
    delete m_database;
}

// Builds one QAction per table row and connects it by name. It runs inside the constructor, where
// the virtual metaObject() still yields this class's meta-object, so a slot that only a subclass
// declares is not found here.
void BaseModelWidget::createActions()
{
    // Without a project the default-constructed names are filled in for %1.
    const model::DomainNames names = m_project ? m_project->domainNames() : model::DomainNames();
    for (const ActionEntry& entry : Actions) {
        // Two forms of the domain name are in use. "addVisible" contains "Visible" and gets the
        // dative form, "removeAll" gets it through its prefix, and "showDomainObjects" matches
        // nothing and gets the plain form. The comparison is case sensitive, so
        // "selectDomainObjects" does not count as "Selected".
        QString text = tr(entry.text);
        if (entry.domainName)
            text = text.arg(QString(entry.slot).contains(QLatin1String("Visible"))
                        || QString(entry.slot).contains(QLatin1String("Selected"))
                        || QString(entry.slot).startsWith(QLatin1String("remove"))
                    ? names.itemsDativeName
                    : names.itemsName);
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(entry.slot));
        if (*entry.icon)
            action->setIcon(QIcon(QLatin1String(entry.icon)));
        // indexOfMethod needs the full signature. The empty parentheses also pick the version
        // without parameters where an overload exists, as with removeAll(bool).
        const QByteArray slot = QByteArray(entry.slot) + "()";
        const int method = metaObject()->indexOfMethod(slot.constData());
        // A name without a matching slot gives -1. The action is then still created and listed,
        // but triggering it has no effect through this connection.
        if (method >= 0)
            connect(action, QMetaMethod::fromSignal(&QAction::triggered), this,
                metaObject()->method(method));
        m_actions << action;
    }
}

// Linear search by object name; gives null for an unknown name, so a misspelled slot shows up as a
// missing action and not as an error.
QAction* BaseModelWidget::action(const char* slot) const
{
    for (QAction* entry : m_actions)
        if (entry->objectName() == QLatin1String(slot))
            return entry;
    return nullptr;
}

// Key presses run through the QAction and not straight to the slot, so they take the same route as
// the menu entry. An unknown name is ignored.
void BaseModelWidget::triggerAction(const char* slot)
{
    if (QAction* entry = action(slot))
        entry->trigger();
}

// Creates the popup panels once and wires their buttons to the navigation and isolation methods.
// Called from the constructor, so the panels exist before any button can ask for them.
void BaseModelWidget::connectPanels()
{
    m_findPanel = new FindElementsWidget(nullptr, Qt::Popup);
    // The overload has to be chosen explicitly. The bool version would also accept the clicked
    // signal and would take the button's checked state for searchAll; the version without
    // parameters uses m_searchAllItems.
    connect(m_findPanel->scrollToFirstSelectedButton(), &QToolButton::clicked, this,
        QOverload<>::of(&BaseModelWidget::scrollToFirstSelected));
    connect(m_findPanel->scrollToLastSelectedButton(), &QToolButton::clicked, this,
        &BaseModelWidget::scrollToLastSelected);
    connect(m_findPanel->scrollToNextSelectedButton(), &QToolButton::clicked, this,
        &BaseModelWidget::scrollToNextSelected);
    connect(m_findPanel->scrollToPreviousSelectedButton(), &QToolButton::clicked, this,
        &BaseModelWidget::scrollToPreviousSelected);
    connect(m_findPanel->showAllButton(), &QToolButton::clicked, this,
        &BaseModelWidget::showAllDomainObjects);
    connect(m_findPanel->scrollToFirstVisibleButton(), &QToolButton::clicked, this,
        QOverload<>::of(&BaseModelWidget::scrollToFirstVisible));
    connect(m_findPanel->scrollToLastVisibleButton(), &QToolButton::clicked, this,
        &BaseModelWidget::scrollToLastVisible);
    connect(m_findPanel->scrollToNextVisibleButton(), &QToolButton::clicked, this,
        &BaseModelWidget::scrollToNextVisible);
    connect(m_findPanel->scrollToPreviousVisibleButton(), &QToolButton::clicked, this,
        &BaseModelWidget::scrollToPreviousVisible);
    connect(m_findPanel->clearSelectionButton(), &QToolButton::clicked, this,
        &BaseModelWidget::clearSelectionDomainObjects);
    // These two buttons start from what is selected in the linked project and act on the tree's
    // own project. The button wired after them works in the other direction.
    connect(m_findPanel->isolateLinkedButton(), &QToolButton::clicked, this,
        &BaseModelWidget::onIsolateTreeItemsOfSelectedObjects);
    connect(m_findPanel->selectedLinkedButton(), &QToolButton::clicked, this,
        &BaseModelWidget::onSelectTreeItemsOfSelectedObjects);
    connect(m_findPanel->showObjectsOfVisibleTasksButton(), &QToolButton::clicked, this,
        &BaseModelWidget::onShowLinkedObjectsOfVisibleObjects);

    m_columnBookmarks = new ConfigColumnsWidget(nullptr, Qt::Popup);
    connect(m_columnBookmarks->getConfigureColumnsButton(), &QToolButton::clicked, this,
        &BaseModelWidget::showTableConfigWidget);
    m_tableActions = new TableActionsWidget(nullptr, Qt::Popup);
    connect(m_tableActions->getFirstSelectedButton(), &QToolButton::clicked, this,
        QOverload<>::of(&BaseModelWidget::scrollToFirstSelected));
    connect(m_tableActions->getFirstVisibleButton(), &QToolButton::clicked, this,
        QOverload<>::of(&BaseModelWidget::scrollToFirstVisible));
    connect(m_tableActions->getConfigureColumnsButton(), &QToolButton::clicked, this,
        &BaseModelWidget::showTableConfigWidget);
    // Unlike the popups above, this one has the widget as its parent and is therefore not deleted
    // in the destructor.
    m_filterSettings = new FilterSettingsWidget(this, Qt::Popup);
    if (m_project)
        m_filterSettings->setFilterModel(m_project->getFilterModel());
    // Both panels work on the same hierarchy as the tree.
    m_tableActions->setHierarchy(m_itemModel);
    m_columnBookmarks->setHierarchy(m_itemModel);
}

// Refills both word lists and attaches them to the delegates' completers. It runs at construction
// and again whenever a formula or text delegate is handed out, so repeated calls must stay
// harmless.
void BaseModelWidget::updateCompleterLists()
{
    // Formula words that every domain offers; the domain adds no words of its own here.
    QStringList words {QString(), QStringLiteral("=SUM"), QStringLiteral("=SUM_INH"),
        QStringLiteral("=AVG"), QStringLiteral("=AVG_INH"), QStringLiteral("=MINMAX"),
        QStringLiteral("=MINMAX_INH"), QStringLiteral("=SUM_LINKED")};
    // Sorting puts the empty string in front of the formula words.
    words.sort();
    m_formulaWords->setStringList(words);
    m_textWords->setStringList(words);
    // A QCompleter deletes a replaced model only if it is that model's parent. These lists have
    // none, so setting the same one repeatedly does not destroy it.
    m_formulaDelegate->completer()->setModel(m_formulaWords);
    m_textDelegate->completer()->setModel(m_textWords);
}

// Attaches the view and may be given null to work without one. The model is set before the column
// setup at the end, because that step saves and restores view state and assigns delegates by
// column.
void BaseModelWidget::setupTreeView(BaseTreeView* treeView)
{
    m_treeView = treeView;
    if (!treeView)
        return;
    treeView->setMouseTracking(true);
    treeView->setDragEnabled(true);
    treeView->setAcceptDrops(true);
    treeView->setDragDropMode(QAbstractItemView::DragDrop);
    treeView->setDropIndicatorShown(true);
    // A click on the header opens the column filter, so the view's built-in sorting by click is
    // kept off.
    treeView->setSortingEnabled(false);
    treeView->setAlternatingRowColors(true);
    treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // selectedRows() reports just the rows whose columns are all selected. With cell-wise
    // selection the selection readers would find nothing for a single clicked cell.
    treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeView->setFrameStyle(0);
    treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    treeView->setAllColumnsShowFocus(false);
    connect(treeView, &QWidget::customContextMenuRequested, this,
        &BaseModelWidget::customContextMenuRequestedTreeview);
    QHeaderView* header = treeView->header();
    header->setSectionsMovable(true);
    // A header sends sectionClicked only while its sections are clickable, and headerClicked
    // depends on that signal.
    header->setSectionsClickable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this,
        &BaseModelWidget::customContextMenuRequestedTreeviewHeader);
    connect(header, &QHeaderView::sectionClicked, this, &BaseModelWidget::headerClicked);
    treeView->setModel(m_itemModel);
    // The fixed columns get their delegate here and nowhere else; columnsChanged starts assigning
    // behind them.
    if (m_itemModel)
        for (int column = 0; column < m_itemModel->getFixedColumnCount(); ++column)
            treeView->setItemDelegateForColumn(column, m_plainDelegate);
    // Passing false sets up the variable columns without squeezing them to the width of the view.
    columnsChanged(false);
}

// Picks the editor for a column by its data type. A null result makes the view fall back on its
// general delegate, and the returned objects stay owned by this widget.
QStyledItemDelegate* BaseModelWidget::getDelegateForColumn(const model::PropertyTypeKey& key)
{
    if (!m_project)
        return nullptr;
    // Tested before the data type, so the name column gets the plain editor whatever type its key
    // carries.
    if (key.getName() == QLatin1String("_OBJECT_NAME_"))
        return m_plainDelegate;
    switch (key.getDataType()) {
    case model::DataTypeLong:
    case model::DataTypeInt:
    case model::DataTypeDouble:
    case model::DataTypeFloat:
        // Numeric columns offer the formula words, and the list is refreshed before the delegate
        // goes out.
        updateCompleterLists();
        return m_formulaDelegate;
    case model::DataTypeString:
    case model::DataTypeID:
    case model::DataTypeIDREF:
        updateCompleterLists();
        return m_textDelegate;
    case model::DataTypeBoolean:
    case model::DataTypeAnyURI:
        return m_plainDelegate;
    case model::DataTypeDate:
        return m_dateDelegate;
    case model::DataTypeDateTime:
        return m_dateTimeDelegate;
    default:
        return nullptr;
    }
}

// Common end point of the project notifications for a reset and for removed models.
void BaseModelWidget::updateDetailsWidget()
{
    m_filterSettings->reset();
}

void BaseModelWidget::onProjectReset(model::IProject*)
{
    updateDetailsWidget();
}

// Added models leave the filter panel as it is; both of the notifications for additions are empty
// on purpose of the observer interface alone.
void BaseModelWidget::onModelAdded(model::IProject*, model::IModel*)
{
}

void BaseModelWidget::onModelRemoved(model::IProject*, model::IModel*)
{
    updateDetailsWidget();
}

void BaseModelWidget::onModelsAdded(model::IProject*, const QSet<model::IModel*>&)
{
}

void BaseModelWidget::onModelsRemoved(model::IProject*, const QSet<model::IModel*>&)
{
    updateDetailsWidget();
}

// --- Selection readers -------------------------------------------------------------------

void BaseModelWidget::collectSelectedItems(QSet<model::IContainerObject*>& items, bool includeSub)
{
    // Collecting into a set drops repeats, which arise when a container and one of its own
    // children are both selected and contained items are included.
    QList<model::IContainerObject*> list;
    getSelectedItemList(list, includeSub);
    for (model::IContainerObject* item : qAsConst(list))
        items.insert(item);
}

// Like the item version, but keeps just the Elements behind the items. Two items that share one
// Element yield a single entry.
void BaseModelWidget::collectSelectedElements(QSet<model::Element*>& elements, bool includeSub)
{
    QList<model::IContainerObject*> list;
    getSelectedItemList(list, includeSub);
    for (model::IContainerObject* item : qAsConst(list))
        if (model::Element* element = elementOf(item))
            elements.insert(element);
}

// Finds the models whose root row is selected. Other selected rows are passed over, and the models
// come in the order the selection reports its rows.
void BaseModelWidget::collectSelectedModels(QList<model::IModel*>& models)
{
    if (!m_treeView || !m_treeView->selectionModel() || !m_project)
        return;
    for (const QModelIndex& index : m_treeView->selectionModel()->selectedRows()) {
        model::IModel* owner = nullptr;
        auto* item = static_cast<model::IContainerObject*>(index.internalPointer());
        // The call fills in the owning model through its second argument, so the result counts
        // only when the pointer was really set.
        if (m_project->isModelRoot(item, &owner) && owner)
            models << owner;
    }
}

// The one place where most commands turn tree rows into items. Without a view or a selection model
// the list stays as it was, which callers treat as nothing selected.
void BaseModelWidget::getSelectedItemList(QList<model::IContainerObject*>& items, bool includeSub)
{
    if (!m_treeView || !m_treeView->selectionModel())
        return;
    for (const QModelIndex& index : m_treeView->selectionModel()->selectedRows()) {
        if (!index.isValid())
            continue;
        // The internal pointer of an index is taken as its IContainerObject without any check. The
        // view must therefore show this item model directly, not through a proxy.
        auto* item = static_cast<model::IContainerObject*>(index.internalPointer());
        if (!item)
            continue;
        // With contained items, an item can appear more than once. If container A and its child b
        // are both selected, the list becomes A, b, b, so callers that need unique entries use the
        // set-based readers.
        items << item;
        if (includeSub)
            collectBelow(dynamic_cast<model::IContainer*>(item), items);
    }
}

// "Selected" here means the state of the element in the project, not the highlighted tree rows.
// The result is in tree order and is built by walking the whole tree on each call.
QList<model::IContainerObject*> BaseModelWidget::selectedTreeItems() const
{
    QList<model::IContainerObject*> all;
    QList<model::IContainerObject*> found;
    if (m_itemModel && m_project) {
        collectBelow(m_itemModel->getRootContainer(), all);
        for (model::IContainerObject* item : qAsConst(all))
            if (model::Element* element = elementOf(item))
                if (m_project->isSelected(element) > 0)
                    found << item;
    }
    return found;
}

// Counterpart of selectedTreeItems for the project's visibility state, with the same tree order,
// which stepTo relies on.
QList<model::IContainerObject*> BaseModelWidget::visibleTreeItems() const
{
    QList<model::IContainerObject*> all;
    QList<model::IContainerObject*> found;
    if (m_itemModel && m_project) {
        collectBelow(m_itemModel->getRootContainer(), all);
        for (model::IContainerObject* item : qAsConst(all))
            if (model::Element* element = elementOf(item))
                if (m_project->isVisible(element) > 0)
                    found << item;
    }
    return found;
}

// --- Linked objects ----------------------------------------------------------------------

void BaseModelWidget::showLinkedObjects() { showhideLinkedObjects(true, false); }
// createActions looks up signatures without parameters, so each combination of on or off and with
// or without contained items needs a slot of its own that fixes the two flags.
void BaseModelWidget::showLinkedObjectsIncSub() { showhideLinkedObjects(true, true); }
void BaseModelWidget::hideLinkedObjects() { showhideLinkedObjects(false, false); }
void BaseModelWidget::hideLinkedObjectsIncSub() { showhideLinkedObjects(false, true); }
void BaseModelWidget::selectLinkedObjects() { selectLinkedObjects(true, false); }
void BaseModelWidget::selectLinkedObjectsIncSub() { selectLinkedObjects(true, true); }
void BaseModelWidget::unselectLinkedObjects() { selectLinkedObjects(false, false); }
void BaseModelWidget::unselectLinkedObjectsIncSub() { selectLinkedObjects(false, true); }

// Follows the links from tree items to their targets. Sharing one set means a target linked to
// several items is returned once, but the order of the result is that of a hash set. Targets that
// are not Elements are dropped.
QList<model::Element*> BaseModelWidget::linkedObjectsOf(
    const QSet<model::IContainerObject*>& items) const
{
    QSet<model::IObject*> linked;
    if (m_project && m_project->getLinkSet())
        for (model::IContainerObject* item : items)
            if (model::IObject* source = item->getObject())
                m_project->getLinkSet()->getLinkedObjects(source, linked);
    QList<model::Element*> elements;
    for (model::IObject* target : qAsConst(linked))
        if (auto* element = dynamic_cast<model::Element*>(target))
            elements << element;
    return elements;
}

// This version adds nothing, in which case editLinks calls the link set with an empty list of
// targets.
void BaseModelWidget::collectLinkableObjects(const QSet<model::Element*>&, QList<model::IObject*>&)
{
}

// Answers the reverse question: which elements of the tree have a link to one of the given
// objects. It goes through the whole tree and looks up the links of each element, so the matches
// are appended in tree order.
void BaseModelWidget::collectElementsLinkedTo(
    const QSet<model::Element*>& objects, QList<model::Element*>& elements)
{
    if (!m_project || !m_project->getLinkSet() || !m_itemModel)
        return;
    QList<model::IContainerObject*> all;
    collectBelow(m_itemModel->getRootContainer(), all);
    for (model::IContainerObject* item : qAsConst(all)) {
        model::Element* element = elementOf(item);
        // Skips items without an Element, elements already found under another item and those the
        // caller had put in the list before.
        if (!element || elements.contains(element))
            continue;
        QSet<model::IObject*> linked;
        m_project->getLinkSet()->getLinkedObjects(element, linked);
        for (model::IObject* target : qAsConst(linked)) {
            if (objects.contains(dynamic_cast<model::Element*>(target))) {
                elements << element;
                // One matching target is enough; going on would append the same element once per
                // match.
                break;
            }
        }
    }
}

// Starts from what is visible in the tree's project and gathers the linked targets. The set
// removes repeats when several visible elements share a target.
void BaseModelWidget::collectLinkedObjectsOfVisible(QSet<model::Element*>& objects)
{
    if (!m_project || !m_project->getLinkSet())
        return;
    QSet<model::Element*> visible;
    m_project->getVisibleObjects(visible);
    for (model::Element* element : qAsConst(visible)) {
        QSet<model::IObject*> linked;
        m_project->getLinkSet()->getLinkedObjects(element, linked);
        for (model::IObject* target : qAsConst(linked))
            if (auto* linkedElement = dynamic_cast<model::Element*>(target))
                objects.insert(linkedElement);
    }
}

// Reduces the tree's project to the elements linked to the linked project's selection. If no
// element matches, everything in this project ends up hidden.
void BaseModelWidget::onIsolateTreeItemsOfSelectedObjects()
{
    if (!m_linkedProject || !m_project)
        return;
    QSet<model::Element*> selected;
    m_linkedProject->getSelectedObjects(selected);
    QList<model::Element*> elements;
    collectElementsLinkedTo(selected, elements);
    // Hiding comes first, since doing it after setVisibleList would hide the matches again.
    m_project->setVisibleAll(false);
    m_project->setVisibleList(elements, true);
    reportElementsFound(elements);
}

// Same lookup as the isolating variant, but it replaces the selection of the project and leaves
// visibility alone.
void BaseModelWidget::onSelectTreeItemsOfSelectedObjects()
{
    if (!m_linkedProject || !m_project)
        return;
    QSet<model::Element*> selected;
    m_linkedProject->getSelectedObjects(selected);
    QList<model::Element*> elements;
    collectElementsLinkedTo(selected, elements);
    m_project->setSelectedAll(false);
    m_project->setSelectedList(elements, true);
    reportElementsFound(elements);
}

// Brings the matches into view and reports their number, also when it is zero. Both callers have
// checked m_project, which is used here without a test.
void BaseModelWidget::reportElementsFound(const QList<model::Element*>& elements)
{
    if (m_treeView && m_itemModel && !elements.isEmpty()) {
        // Maps each Element back to its tree item so that an index can be made for it. If several
        // items share an Element, the last one in tree order wins.
        QHash<model::Element*, model::IContainerObject*> itemOf;
        QList<model::IContainerObject*> all;
        collectBelow(m_itemModel->getRootContainer(), all);
        for (model::IContainerObject* item : qAsConst(all)) {
            if (model::Element* element = elementOf(item))
                itemOf.insert(element, item);
        }
        // Runs backwards so that the last scroll goes to the first match, which is then the one
        // sure to be in view. An element without a mapped item is looked up as an item itself.
        for (auto found = elements.crbegin(); found != elements.crend(); ++found) {
            const QModelIndex index
                = m_itemModel->createIndexForObject(0, itemOf.value(*found, *found));
            if (index.isValid())
                m_treeView->scrollTo(index, QAbstractItemView::EnsureVisible);
        }
    }
    if (model::IGlobalProject* global = m_project->getGlobalProject())
        global->progressMessage(tr("%1 links/items found").arg(elements.size()));
}

// Works from the tree towards the linked project, and changes visibility there and not in the
// tree's own project. If no links are found, all objects of the linked project are hidden.
void BaseModelWidget::onShowLinkedObjectsOfVisibleObjects()
{
    if (!m_linkedProject)
        return;
    QSet<model::Element*> linked;
    collectLinkedObjectsOfVisible(linked);
    m_linkedProject->setVisibleAll(false);
    m_linkedProject->setVisibleList(linked.values(), true);
    if (model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr)
        global->progressMessage(tr("%1 linked items found").arg(linked.size()));
}

// --- Links -------------------------------------------------------------------------------

void BaseModelWidget::editLinks(bool add, bool selectedObjects, bool includeSub)
{
    // Shared body of the link and unlink commands: the selected tree items are the sources, and
    // the objects visible or selected in another project are the targets. All conditions are
    // checked before the transaction starts.
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, includeSub);
    if (items.isEmpty() || !m_project || !m_project->getLinkSet())
        return;
    model::IGlobalProject* global = m_project->getGlobalProject();
    // The targets come from the first project in this list, so without a global project or with an
    // empty list the command does nothing.
    const QList<model::IProject*> geometry
        = global ? global->getProjects(1) : QList<model::IProject*>();
    if (geometry.isEmpty())
        return;
    QSet<model::Element*> objects;
    if (selectedObjects)
        geometry.first()->getSelectedObjects(objects);
    else
        geometry.first()->getVisibleObjects(objects);
    QList<model::IObject*> linkable;
    collectLinkableObjects(objects, linkable);
    // User and time are read once, so all link changes of one command carry the same stamp.
    const QString user = basic::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();
    model::ObjectToObjectSet* links = m_project->getLinkSet();
    bool failed = false;
    // Between this call and finishTransaction there must be no early return, or the transaction
    // would stay open. Items without an object are therefore skipped with continue.
    links->startTransaction();
    for (model::IContainerObject* item : qAsConst(items)) {
        model::IObject* source = item->getObject();
        if (!source)
            continue;
        // The compound assignment still calls addLinks after an earlier failure, so one failing
        // source does not keep the others from being linked.
        if (add)
            failed |= !links->addLinks(source, linkable, user, now);
        else
            links->removeLinks(source, linkable, user, now);
    }
    links->finishTransaction();
    // The message belongs to linking selected objects; the other link commands finish without one.
    if (add && selectedObjects && failed && global)
        global->progressError(tr("Failed to link element(s)!"));
}

// The flags are add, selectedObjects and includeSub. addSelected, for example, passes true, true,
// false: create links to the selected objects for just the highlighted rows.
void BaseModelWidget::addVisible() { editLinks(true, false, false); }
void BaseModelWidget::removeVisible() { removeVisible(false); }
void BaseModelWidget::removeVisibleIncSub() { removeVisible(true); }
void BaseModelWidget::removeVisible(bool includeSub) { editLinks(false, false, includeSub); }
void BaseModelWidget::addSelected() { editLinks(true, true, false); }
void BaseModelWidget::removeSelected() { editLinks(false, true, false); }
void BaseModelWidget::removeAll() { removeAll(false); }
void BaseModelWidget::removeAllIncSub() { removeAll(true); }

// Removes the links of the chosen sources whatever their targets, so neither the visible nor the
// selected objects play a part.
void BaseModelWidget::removeAll(bool includeSub)
{
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, includeSub);
    if (items.isEmpty() || !m_project || !m_project->getLinkSet())
        return;
    model::IGlobalProject* global = m_project->getGlobalProject();
    // Applies the same condition as editLinks, although the projects in the list are not used
    // further here.
    if (!global || global->getProjects(1).isEmpty())
        return;
    const QString user = basic::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();
    model::ObjectToObjectSet* links = m_project->getLinkSet();
    links->startTransaction();
    for (model::IContainerObject* item : qAsConst(items))
        if (model::IObject* source = item->getObject())
            links->removeAllLinks(source, user, now);
    // Closes the transaction after the last source, which groups the removals of this command.
    links->finishTransaction();
}

// --- Domain objects ----------------------------------------------------------------------

void BaseModelWidget::showhideDomainObjects(bool show, bool includeSub)
{
    // Collects the elements into a set first and passes them on in a single call, so an element
    // below two selected rows is handled once.
    if (!m_project)
        return;
    QSet<model::Element*> elements;
    collectSelectedElements(elements, includeSub);
    m_project->setVisibleList(elements.values(), show);
}

// Changes the selection state in the project; the highlighted rows of the tree serve as input
// only.
void BaseModelWidget::selectDomainObjects(bool select, bool includeSub)
{
    if (!m_project)
        return;
    QSet<model::Element*> elements;
    collectSelectedElements(elements, includeSub);
    m_project->setSelectedList(elements.values(), select);
}

void BaseModelWidget::showDomainObjects() { showhideDomainObjects(true, false); }
void BaseModelWidget::showDomainObjectsIncSub() { showhideDomainObjects(true, true); }

// Clears first and shows afterwards; the reverse order would hide the result. With no tree row
// highlighted, everything is left hidden.
void BaseModelWidget::showDomainObjectsOnly()
{
    if (m_project)
        m_project->setVisibleAll(false);
    showDomainObjects();
}

void BaseModelWidget::showDomainObjectsOnlyIncSub()
{
    if (m_project)
        m_project->setVisibleAll(false);
    showDomainObjectsIncSub();
}

void BaseModelWidget::hideDomainObjects() { showhideDomainObjects(false, false); }
void BaseModelWidget::hideDomainObjectsIncSub() { showhideDomainObjects(false, true); }

// Goes through the filter model and not through setVisibleAll, so the active filter is cleared
// together with the hidden state.
void BaseModelWidget::showAllDomainObjects()
{
    if (m_project)
        m_project->getFilterModel()->clearFilterAndShowAll();
}

void BaseModelWidget::selectDomainObjects() { selectDomainObjects(true, false); }
void BaseModelWidget::selectDomainObjectsIncSub() { selectDomainObjects(true, true); }

// Deselects the whole project before selecting, which turns the adding command into a replacing
// one.
void BaseModelWidget::selectDomainObjectsOnly()
{
    if (m_project)
        m_project->setSelectedAll(false);
    selectDomainObjects();
}

void BaseModelWidget::selectDomainObjectsOnlyIncSub()
{
    if (m_project)
        m_project->setSelectedAll(false);
    selectDomainObjectsIncSub();
}

void BaseModelWidget::unselectDomainObjects() { selectDomainObjects(false, false); }
void BaseModelWidget::unselectDomainObjectsIncSub() { selectDomainObjects(false, true); }

void BaseModelWidget::clearSelectionDomainObjects()
{
    if (m_project)
        m_project->setSelectedAll(false);
}

// --- Navigation --------------------------------------------------------------------------

void BaseModelWidget::showItem(model::IContainerObject* item)
{
    // Navigation ends here quietly when there is no view, no model or no item.
    if (!m_treeView || !m_itemModel || !item)
        return;
    const QModelIndex index = m_itemModel->createIndexForObject(0, item);
    // The hierarchy may have no index for the item, and then neither scroll position nor current
    // row changes.
    if (!index.isValid())
        return;
    m_treeView->scrollTo(index, QAbstractItemView::EnsureVisible);
    // Making an index current also selects it in the tree. A following find-first without
    // searchAll therefore looks below the item shown last.
    m_treeView->setCurrentIndex(index);
}

void BaseModelWidget::scrollToElement(model::IContainerObject* item)
{
    showItem(item);
}

// Calls itself once over the whole tree, which does not call again.
// NOLINTNEXTLINE(misc-no-recursion)
void BaseModelWidget::scrollToFirst(bool searchAll, bool selected)
{
    (selected ? m_selectedCursor : m_visibleCursor) = 0;
    // The cursor just reset counts positions in the full project-wide list. After a find over the
    // whole tree shows entry 0, the next forward step shows entry 1.
    QList<model::IContainerObject*> tree;
    getSelectedItemList(tree, false);
    // With no row highlighted there is nothing to narrow the search to, so the whole tree is
    // taken, just as with searchAll.
    const bool whole = searchAll || tree.isEmpty();
    QList<model::IContainerObject*> found;
    const QList<model::IContainerObject*> all = selected ? selectedTreeItems() : visibleTreeItems();
    if (whole) {
        found = all;
    } else {
        // Searches only below the highlighted rows; the rows themselves are not candidates. Nested
        // highlighted rows can add a candidate twice, which does no harm because just the first
        // entry is used.
        for (model::IContainerObject* item : qAsConst(tree)) {
            QList<model::IContainerObject*> below;
            collectBelow(dynamic_cast<model::IContainer*>(item), below);
            for (model::IContainerObject* candidate : qAsConst(below))
                if (all.contains(candidate))
                    found << candidate;
        }
    }
    const QString title = selected ? tr("Find First Selected") : tr("Find First Visible");
    // The whole tree has been searched already, so there is nothing wider to offer and the user
    // simply gets a message.
    if (found.isEmpty() && whole) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Information, title,
            selected ? tr("Could not find selected elements.") : tr("Could not find visible elements."),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // A narrowed search without a hit offers the whole tree. On Yes the call is repeated with
    // searchAll set, which makes whole true and rules out a second question.
    if (found.isEmpty()) {
        const QString text = selected
            ? tr("Could not find selected elements in selected tree items.\nSearch in all items?")
            : tr("Could not find visible elements in selected tree items.\nSearch in all items?");
        if (basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Question, title,
                text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
            == QMessageBox::Yes)
            scrollToFirst(true, selected);
        return;
    }
    showItem(found.first());
}

// Moves the cursor through a freshly built list. Forward wraps round, backward stops at the start:
// with 3 items, a step forward from 2 reaches 3 and becomes 0, while a step back from 0 stays at
// 0.
void BaseModelWidget::stepTo(const QList<model::IContainerObject*>& items, int& cursor, int step)
{
    if (items.isEmpty())
        return;
    if (step > 0) {
        ++cursor;
        if (cursor >= items.size())
            cursor = 0;
    } else {
        // Clamping also repairs a cursor left behind by a longer list: with cursor 7 and 3 items,
        // 6 is cut down to 2.
        cursor = qBound(0, cursor - 1, items.size() - 1);
    }
    showItem(items.at(cursor));
}

void BaseModelWidget::scrollToFirstSelected() { scrollToFirstSelected(m_searchAllItems); }
void BaseModelWidget::scrollToFirstSelected(bool searchAll) { scrollToFirst(searchAll, true); }
// The list is rebuilt on each step, so the cursor remembers a position and not an item. If the
// project's selection changes in between, the same position can mean another item.
void BaseModelWidget::scrollToNextSelected() { stepTo(selectedTreeItems(), m_selectedCursor, 1); }
void BaseModelWidget::scrollToPreviousSelected() { stepTo(selectedTreeItems(), m_selectedCursor, -1); }

// Does not touch the cursor, so the next step goes on from where stepping stood before.
void BaseModelWidget::scrollToLastSelected()
{
    const QList<model::IContainerObject*> items = selectedTreeItems();
    if (!items.isEmpty())
        showItem(items.last());
}

void BaseModelWidget::scrollToFirstVisible() { scrollToFirstVisible(m_searchAllItems); }
void BaseModelWidget::scrollToFirstVisible(bool searchAll) { scrollToFirst(searchAll, false); }
void BaseModelWidget::scrollToNextVisible() { stepTo(visibleTreeItems(), m_visibleCursor, 1); }
// Visible and selected items have separate cursors, so stepping through one group does not disturb
// the place in the other.
void BaseModelWidget::scrollToPreviousVisible() { stepTo(visibleTreeItems(), m_visibleCursor, -1); }

void BaseModelWidget::scrollToLastVisible()
{
    const QList<model::IContainerObject*> items = visibleTreeItems();
    if (!items.isEmpty())
        showItem(items.last());
}

// --- Tree state and arrangement ----------------------------------------------------------

void BaseModelWidget::saveState()
{
    // Without a view or a model there is nothing to record, and the values saved before stay as
    // they are.
    if (!m_treeView || !m_itemModel)
        return;
    // A point just inside the top left corner of the viewport hits the uppermost row on screen.
    m_savedTop = m_treeView->indexAt(QPoint(5, 5));
    const QModelIndex current = m_treeView->currentIndex();
    // An empty rectangle means the view has no place for the current cell, for instance below a
    // collapsed parent. It is then not saved, so that restoring does not jump to it.
    m_savedCurrent = m_treeView->visualRect(current).isValid() ? current : QModelIndex();
    m_savedExpanded.clear();
    QList<model::IContainerObject*> all;
    collectBelow(m_itemModel->getRootContainer(), all);
    // Remembers items by pointer and not by index, because indexes lose their meaning in a reset.
    // Leaves are skipped as they cannot be expanded.
    for (model::IContainerObject* item : qAsConst(all)) {
        if (!dynamic_cast<model::IContainer*>(item))
            continue;
        const QModelIndex index = m_itemModel->createIndexForObject(0, item);
        if (index.isValid() && m_treeView->isExpanded(index))
            m_savedExpanded.insert(item);
    }
    // The indexes may not survive the reset; keep their items.
    m_savedTop = m_savedTop.isValid() ? m_savedTop.sibling(m_savedTop.row(), 0) : QModelIndex();
}

// Restores what saveState recorded and then forgets it. A second call with nothing saved changes
// nothing, which matters because it is reached both from the reset signal and from columnsChanged.
void BaseModelWidget::applyState()
{
    if (!m_itemModel || !m_treeView)
        return;
    QList<model::IContainerObject*> list;
    collectBelow(m_itemModel->getRootContainer(), list);
    // Saved pointers may refer to items that no longer exist. They are compared by address with
    // the items now in the tree and used only after a match.
    const QSet<model::IContainerObject*> all(list.begin(), list.end());
    // Expansion comes first, since the current and the top item may lie inside a branch that has
    // to be open.
    for (model::IContainerObject* item : qAsConst(m_savedExpanded))
        if (all.contains(item))
            m_treeView->expand(m_itemModel->createIndexForObject(0, item));
    const auto itemOf = [](const QModelIndex& index) {
        // Only reads the pointer stored in the index; the item behind it is not touched before the
        // membership test.
        return index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                               : nullptr;
    };
    // Setting the current cell can scroll the view by itself, so the top row is brought back after
    // it.
    if (model::IContainerObject* current = itemOf(m_savedCurrent); current && all.contains(current))
        m_treeView->setCurrentIndex(m_itemModel->createIndexForObject(m_savedCurrent.column(), current));
    if (model::IContainerObject* top = itemOf(m_savedTop); top && all.contains(top))
        m_treeView->scrollTo(m_itemModel->createIndexForObject(0, top), QAbstractItemView::EnsureVisible);
    m_savedExpanded.clear();
    m_savedCurrent = QModelIndex();
    m_savedTop = QModelIndex();
}

void BaseModelWidget::collapseTreeItems()
{
    if (m_treeView)
        m_treeView->collapseAll();
}

// Opens the selected branches down to their leaves, or the entire tree in one special case.
void BaseModelWidget::expandTreeItems()
{
    if (!m_treeView || !m_treeView->selectionModel())
        return;
    const QModelIndexList rows = m_treeView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // If the first reported row is the topmost root row, the whole tree is expanded and the other
    // selected rows no longer matter.
    if (rows.first().row() == 0 && !rows.first().parent().isValid()) {
        m_treeView->expandAll();
        return;
    }
    // NOLINTNEXTLINE(misc-no-recursion): walks the model tree
    std::function<void(const QModelIndex&)> expand = [&](const QModelIndex& index) {
        // The lambda calls itself, which is why it is held in a std::function captured by
        // reference.
        m_treeView->expand(index);
        // Asks for row after row until the model returns an invalid index, which ends the loop for
        // a leaf at row 0.
        for (int row = 0; m_itemModel->index(row, 0, index).isValid(); ++row)
            expand(m_itemModel->index(row, 0, index));
    };
    for (const QModelIndex& row : rows)
        expand(row);
}

// Returns a separate list of the highlighted containers, leaves left out. Callers change the
// hierarchy while looping, so they must not loop over the live selection.
QList<model::IContainer*> BaseModelWidget::selectedContainers()
{
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    QList<model::IContainer*> containers;
    for (model::IContainerObject* item : qAsConst(items))
        if (auto* container = dynamic_cast<model::IContainer*>(item))
            containers << container;
    return containers;
}

void BaseModelWidget::groupContainersByPropertyValues()
{
    // The column is set by the tree's context menu; -1 means the menu was opened outside any cell
    // or not yet at all, and there is no property to group by.
    if (m_contextColumn < 0 || !m_itemModel)
        return;
    for (model::IContainer* container : selectedContainers())
        m_itemModel->groupContainerByPropertyValue(container, m_contextColumn);
}

// Needs no column, in contrast to grouping and sorting.
void BaseModelWidget::ungroupContainers()
{
    if (!m_itemModel)
        return;
    for (model::IContainer* container : selectedContainers())
        m_itemModel->ungroupContainer(container);
}

// Common body of the four sort slots. Like grouping, it depends on the column under the last
// context menu; the last argument is 1 for the variants that sort the next level only and 0 for
// the others.
void BaseModelWidget::sortSelected(bool descending, bool oneLevel)
{
    if (m_contextColumn < 0 || !m_itemModel)
        return;
    for (model::IContainer* container : selectedContainers())
        m_itemModel->sortContainerByColumn(
            container, m_contextColumn, descending, oneLevel ? 1 : 0);
}

void BaseModelWidget::sortContainersByPropertyAsc() { sortSelected(false, false); }
void BaseModelWidget::sortContainersByPropertyDesc() { sortSelected(true, false); }
void BaseModelWidget::sortContainersByPropertyAscOneLevel() { sortSelected(false, true); }
void BaseModelWidget::sortContainersByPropertyDescOneLevel() { sortSelected(true, true); }

// Passes the selected items on in one call, so the model can treat them as a block. The other
// three arranging methods follow the same pattern.
void BaseModelWidget::moveSelectedUp()
{
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    if (m_itemModel && !items.isEmpty())
        m_itemModel->moveItemsUp(items);
}

void BaseModelWidget::moveSelectedDown()
{
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    if (m_itemModel && !items.isEmpty())
        m_itemModel->moveItemsDown(items);
}

void BaseModelWidget::indentSelected()
{
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    if (m_itemModel && !items.isEmpty())
        m_itemModel->indentItems(items);
}

void BaseModelWidget::outdentSelected()
{
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    if (m_itemModel && !items.isEmpty())
        m_itemModel->outdentItems(items);
}

// --- Exports -----------------------------------------------------------------------------

QList<model::PropertyTypeKey> BaseModelWidget::exportColumns(bool withFixed) const
{
    if (!m_itemModel)
        return {};
    const model::TableColumnsVisibleModel* visible = m_itemModel->getTableColumnsModel()->getVisibleModel();
    // Fixed columns go in front of the variable ones, in the order in which the table numbers
    // them. The report leaves them out, while the HTML and CSV exports include them.
    QList<model::PropertyTypeKey> keys = withFixed ? visible->getFixedKeys() : QList<model::PropertyTypeKey>();
    keys += visible->getVisibleKeys();
    return keys;
}

// Fills the preview window from the highlighted rows. The format flag has to be set before the
// last call, which builds the view from the items and columns given above.
void BaseModelWidget::exportHtml()
{
    m_exportPreview->show();
    m_exportPreview->setWbsCheckBoxVisible(true);
    // Lets the window appear before the content is built, which can take a while with many items.
    QApplication::processEvents();
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    m_exportPreview->setItemsAndColumns(items.toVector(), exportColumns(true));
    m_exportPreview->setExportHtml(true);
    m_exportPreview->updateViewFromObjectHierarchy();
}

void BaseModelWidget::exportCsv()
{
    m_exportPreview->show();
    m_exportPreview->setWbsCheckBoxVisible(true);
    QApplication::processEvents();
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    m_exportPreview->setItemsAndColumns(items.toVector(), exportColumns(true));
    // The sole difference from the HTML export.
    m_exportPreview->setExportHtml(false);
    m_exportPreview->updateViewFromObjectHierarchy();
}

// Asks for the options first and writes the report into the preview afterwards; cancelling the
// dialog leaves the preview untouched.
void BaseModelWidget::exportReport()
{
    if (!m_itemModel)
        return;
    QList<model::IContainerObject*> items;
    getSelectedItemList(items, false);
    model::ExportOptions options;
    // The suggested depth is the greatest one among the highlighted containers. One whose child
    // container holds just leaves contributes 1, and empty containers and leaves contribute
    // nothing.
    for (model::IContainerObject* item : qAsConst(items)) {
        auto* container = dynamic_cast<model::IContainer*>(item);
        if (container && container->childCount() > 0)
            options.depth = qMax(options.depth, subtreeDepth(container));
    }
    const QList<model::PropertyTypeKey> columns = exportColumns(false);
    m_reportDialog->setItemsAndColumns(items.toVector(), columns);
    // The dialog gets the address of this local variable, so choices made there are read from it
    // below. It has to outlive the dialog run, which it does until this method returns.
    m_reportDialog->setOptions(&options);
    m_reportDialog->onDataChanged(options.depth);
    if (basicGui::prompts().runDialog(m_reportDialog) != QDialog::Accepted)
        return;
    // Shown before the export starts, because exportReport itself is handed the preview window.
    m_exportPreview->show();
    m_exportPreview->setWbsCheckBoxVisible(false);
    QString text;
    QTextStream stream(&text);
    const bool written = m_itemModel->exportReport(
        stream, options, columns, items.toVector(), 0, nullptr, m_exportPreview);
    // The stream buffers its output; without flushing, the end of the report could be missing from
    // the string.
    stream.flush();
    // If the export reports failure, the preview keeps its earlier content instead of showing a
    // partial text.
    if (written)
        m_exportPreview->setContent(text, true);
}

// --- Columns, header, menus, keys --------------------------------------------------------

void BaseModelWidget::evaluateFormulas(bool on)
{
    if (m_itemModel)
        m_itemModel->setEvaluateFormulas(on, true);
}

// An empty update bracket changes no data itself; it relies on what the project does when an
// update ends. This is what F5 runs.
void BaseModelWidget::clearCacheDomainProject()
{
    if (!m_project)
        return;
    m_project->beginUpdate();
    m_project->endUpdate();
}

// Opens the filter popup below the clicked column, unless header filtering is turned off.
void BaseModelWidget::headerClicked(int column)
{
    if (!m_headerFilterEnabled || !m_treeView)
        return;
    m_filterColumn = column;
    // Created on the first click and reused later; the view is its parent and so owns it.
    if (!m_columnFilter) {
        m_columnFilter = new FilterWidget(m_treeView, Qt::Popup);
        m_columnFilter->setObjectHierarchy(m_itemModel);
    }
    QHeaderView* header = m_treeView->header();
    // Section positions are relative to the viewport and already include horizontal scrolling, so
    // x is mapped from there, while y comes from the lower edge of the header.
    const QPoint place = m_treeView->viewport()->mapToGlobal(
        QPoint(header->sectionViewportPosition(column), 0));
    m_columnFilter->move(place.x(), header->mapToGlobal(QPoint(0, header->height())).y());
    basicGui::keepWidgetOnScreen(m_columnFilter, m_treeView, 5);
    // Cleared before showing so that the values of the previously filtered column do not appear
    // for a moment.
    m_columnFilter->clear();
    m_columnFilter->show();
    // The popup is painted first, then filled for the column, and the input line gets the focus
    // last, when the widget is already on screen.
    QApplication::processEvents();
    m_columnFilter->setColumn(column);
    QApplication::processEvents();
    m_columnFilter->patternLine()->setFocus();
}

// Stores the three widgets as anchors for their popups and connects those that are buttons. A null
// or a widget of another kind gets no connection. Meant to be called once per set of buttons,
// since a repeated call would connect the same button again.
void BaseModelWidget::connectPanelButtons(
    QWidget* columnBookmarks, QWidget* find, QWidget* filterSettings)
{
    const auto hook = [this](QWidget* button, void (BaseModelWidget::*slot)()) {
        if (auto* tool = qobject_cast<QAbstractButton*>(button))
            connect(tool, &QAbstractButton::clicked, this, slot);
    };
    m_columnBookmarkButton = columnBookmarks;
    m_findButton = find;
    m_filterSettingsButton = filterSettings;
    hook(columnBookmarks, &BaseModelWidget::showConfigColumnsWidget);
    hook(find, &BaseModelWidget::showFindElementsWidget);
    hook(filterSettings, &BaseModelWidget::showFilterSettingsWidget);
}

// Without a known button there is no place to anchor the popup, so it stays closed. The two
// methods after this one behave alike.
void BaseModelWidget::showConfigColumnsWidget()
{
    if (m_columnBookmarkButton)
        basicGui::placePopup(m_columnBookmarkButton, m_columnBookmarks, 2, QPoint());
}

void BaseModelWidget::showFindElementsWidget()
{
    if (m_findButton)
        basicGui::placePopup(m_findButton, m_findPanel, 2, QPoint());
}

void BaseModelWidget::showFilterSettingsWidget()
{
    if (m_filterSettingsButton)
        basicGui::placePopup(m_filterSettingsButton, m_filterSettings, 2, QPoint());
}

void BaseModelWidget::customContextMenuRequestedTreeviewHeader(const QPoint&)
{
    if (!m_headerMenuEnabled)
        return;
    // The cursor position is already global, so the position in the signal is not needed.
    m_tableActions->move(QCursor::pos());
    basicGui::keepWidgetOnScreen(m_tableActions, this, 5);
    m_tableActions->show();
}

void BaseModelWidget::customContextMenuRequestedTreeview(const QPoint& position)
{
    if (!m_treeMenuEnabled || !m_treeView)
        return;
    // For a scrolling view the signal gives viewport coordinates, which is what indexAt expects.
    const QModelIndex index = m_treeView->indexAt(position);
    // Must run before the menu opens, as it both remembers the column and renames the sorting and
    // grouping entries. Empty space gives -1, which turns those commands into no-ops.
    updateColumnActionTexts(index.isValid() ? index.column() : -1);
    // The menu is built once and kept. It can stay in use because its entries are the shared
    // actions, whose texts change in place.
    if (!m_contextMenu)
        m_contextMenu = createContextMenu();
    if (m_contextMenu)
        m_contextMenu->popup(QCursor::pos());
}

void BaseModelWidget::updateColumnActionTexts(int column)
{
    // Stored before the early returns below, so the commands know the column even when no label
    // can be found for it.
    m_contextColumn = column;
    if (column < 0 || !m_itemModel)
        return;
    const model::PropertyTypeKey key = m_itemModel->getColumnKey(column);
    // A key that is invalid but has a name still gives a usable label; the texts are left alone
    // only if both are lacking.
    if (!key.isValid() && key.getName().isEmpty())
        return;
    const model::PropertyType* type = model::PropertyType::lookupByKey(key);
    const QString label = type ? type->getDisplayName() : key.getName();
    const struct {
        const char* slot;
        const char* text;
    } texts[] = {{"sortContainersByPropertyAsc", "[%1] - Sort Ascending"},
        {"sortContainersByPropertyDesc", "[%1] - Sort Descending"},
        {"sortContainersByPropertyAscOneLevel", "[%1] - Sort Ascending (Next Level only)"},
        {"sortContainersByPropertyDescOneLevel", "[%1] - Sort Descending (Next Level only)"},
        {"groupContainersByPropertyValues", "[%1] - Group By Property Value"}};
    // Each text is made from its template and not from the action's present text, so labels do not
    // pile up. For a column shown as "Cost" the first entry reads "[Cost] - Sort Ascending".
    for (const auto& entry : texts)
        if (QAction* found = action(entry.slot))
            found->setText(tr(entry.text).arg(label));
}

// The submenu belongs to the parent menu, while the actions stay owned by this widget. The same
// action can therefore sit in several menus.
QMenu* BaseModelWidget::addExportMenu(QMenu* parent)
{
    QMenu* menu = parent->addMenu(QIcon(QStringLiteral(":/opensave/Resources/opensave/inbox_out_16x16.png")), tr("Export"));
    menu->addAction(action("exportHtml"));
    menu->addAction(action("exportCsv"));
    menu->addAction(action("exportReport"));
    return menu;
}

QMenu* BaseModelWidget::addSortingMenu(QMenu* parent)
{
    QMenu* menu = parent->addMenu(QIcon(QStringLiteral(":/misc/Resources/misc/sort_ascending_16x16.png")), tr("Sorting"));
    menu->addAction(action("sortContainersByPropertyAscOneLevel"));
    menu->addAction(action("sortContainersByPropertyDescOneLevel"));
    menu->addSeparator();
    menu->addAction(action("sortContainersByPropertyAsc"));
    menu->addAction(action("sortContainersByPropertyDesc"));
    return menu;
}

// Appends the linked-objects, export and sorting submenus in that order. What it returns is the
// sorting submenu, not the linked-objects one.
QMenu* BaseModelWidget::addLinkedObjectsMenu(QMenu* parent)
{
    QMenu* menu = parent->addMenu(QIcon(QStringLiteral(":/misc/Resources/misc/link_left_16x16.png")), tr("Linked Objects"));
    // One row per block between separators; each name must match a slot name in the action table,
    // or action() returns null for it.
    const char* groups[4][3] = {
        {"showLinkedObjectsOnlyIncSub", "showLinkedObjectsIncSub", "hideLinkedObjectsIncSub"},
        {"showLinkedObjectsOnly", "showLinkedObjects", "hideLinkedObjects"},
        {"selectLinkedObjectsOnlyIncSub", "selectLinkedObjectsIncSub", "unselectLinkedObjectsIncSub"},
        {"selectLinkedObjectsOnly", "selectLinkedObjects", "unselectLinkedObjects"}};
    for (int group = 0; group < 4; ++group) {
        if (group > 0)
            menu->addSeparator();
        for (const char* slot : groups[group])
            menu->addAction(action(slot));
    }
    addExportMenu(parent);
    return addSortingMenu(parent);
}

// Prefers the directory remembered by this widget, then the project directory of the global
// project, and gives an empty string if there is neither.
QString BaseModelWidget::getLastDirectory() const
{
    if (!m_lastDirectory.isEmpty())
        return m_lastDirectory;
    model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    return global ? global->getProjectDirectory() : QString();
}

// A change in which columns are shown alters the total width, so the columns are fitted again; a
// mere change of order, handled next, keeps the widths.
void BaseModelWidget::onVisibleColumnsChanged()
{
    columnsChanged(true);
}

void BaseModelWidget::onColumnsOrderChanged()
{
    columnsChanged(false);
}

// Rebuilds the table after a change of columns. Delegates are assigned by position, so they have
// to be set again after the reset.
void BaseModelWidget::columnsChanged(bool visibility)
{
    if (!m_itemModel || !m_treeView)
        return;
    // Saved explicitly before the reset, matching the applyState call at the end.
    saveState();
    m_itemModel->resetModel();
    const int fixed = m_itemModel->getFixedColumnCount();
    const QList<model::PropertyTypeKey> keys
        = m_itemModel->getTableColumnsModel()->getVisibleModel()->getVisibleKeys();
    // The variable columns follow the fixed ones: with 2 fixed columns, the first visible key
    // belongs to column 2. A null delegate removes an earlier one from that position.
    for (int i = 0; i < keys.size(); ++i)
        m_treeView->setItemDelegateForColumn(fixed + i, getDelegateForColumn(keys.at(i)));
    if (visibility)
        fitColumnsToWidth();
    applyState();
}

// Shrinks wide columns in small steps until they fit, going from right to left and leaving the
// last one alone. With widths 300, 120, 200 in a view of 500, the first pass gives 250, 100, 200,
// and the second ends at 200, 100, 200, which is exactly 500.
void BaseModelWidget::fitColumnsToWidth()
{
    QHeaderView* header = m_treeView->header();
    const int width = m_treeView->width();
    if (width == 100 || header->count() < 2)
        return;
    int sum = 0;
    for (int i = 0; i < header->count(); ++i)
        sum += header->sectionSize(i);
    // Ends the loop when a pass has made no 50-pixel step. Otherwise columns that are all at their
    // lower limit would keep it running for ever.
    bool shrank = true;
    while (sum > width && shrank) {
        shrank = false;
        // Section numbers are logical, so the spared column is the last one of the model, even if
        // the user has moved it elsewhere.
        for (int i = header->count() - 2; i >= 0 && sum > width; --i) {
            const int size = header->sectionSize(i);
            if (size <= 100)
                continue;
            if (size > 150) {
                header->resizeSection(i, size - 50);
                sum -= 50;
                shrank = true;
            } else {
                // A column between 101 and 150 goes straight to 100. It has nothing more to give
                // after that, so this case does not ask for another pass.
                header->resizeSection(i, 100);
                sum -= size - 100;
            }
        }
    }
}

// Returns true when the key was used up and false to let the view handle it. Order matters
// throughout: letters come first, then the modifier combinations, each with its own set of
// characters.
bool BaseModelWidget::handleTreeViewKeyPress(QObject* watched, QEvent* event)
{
    if (!m_treeView || watched != m_treeView || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Plus and minus on the numeric pad carry an extra modifier. Without removing it, the exact
    // comparisons below would fail for them.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const int code = key->key();
    const QString text = key->text();
    model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    const bool layout1 = global && global->getKeyboardLayout() == 1;
    // Compares the character typed and not the key code, because the key that yields a sign such
    // as # differs between keyboard layouts. Keys without text, such as the arrows, never match.
    const auto is = [&text](const char* characters) {
        return !text.isEmpty() && QString::fromLatin1(characters).contains(text.at(0));
    };
    // Handled ahead of the modifier branches: Ctrl+A alone selects all rows, and A with any other
    // modifiers or none shows all objects.
    if (code == Qt::Key_A) {
        if (modifiers == Qt::ControlModifier)
            m_treeView->selectAll();
        else
            showAllDomainObjects();
        return true;
    }
    // V and S, like F5, respond whatever modifiers are held.
    if (code == Qt::Key_V) {
        scrollToNextVisible();
        return true;
    }
    if (code == Qt::Key_S) {
        scrollToNextSelected();
        return true;
    }
    if (code == Qt::Key_F5) {
        clearCacheDomainProject();
        return true;
    }
    // The three families of one key group: on, off, only.
    const auto family = [&](const char* on, const char* off, const char* only, bool star) {
        // The star depends on the configured keyboard layout: for layout 1 it stands for the
        // "only" action, otherwise for the "on" action.
        if (is("*")) {
            triggerAction(layout1 ? only : on);
            return true;
        }
        if (star)
            return false;
        if (is("+")) {
            triggerAction(on);
            return true;
        }
        if (is("-_")) {
            triggerAction(off);
            return true;
        }
        if (is("'#/")) {
            triggerAction(only);
            return true;
        }
        return false;
    };
    // A bit test, not an equality, so this block takes all combinations with Ctrl and returns from
    // each. The branches after it can count on Ctrl being up.
    if (modifiers & Qt::ControlModifier) {
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool alt = modifiers & Qt::AltModifier;
        if (modifiers == Qt::ControlModifier && code == Qt::Key_Right) {
            m_treeView->expand(m_treeView->currentIndex());
            return true;
        }
        // The narrowest combination is tested first; otherwise the test for Alt alone would catch
        // Ctrl+Shift+Alt as well.
        if (shift && alt)
            return family("selectLinkedObjects", "unselectLinkedObjects", "selectLinkedObjectsOnly", false);
        if (alt) {
            // Several characters stand for one command, since the combination can yield a
            // different sign depending on the layout.
            if (is("~|=+")) { triggerAction("selectLinkedObjectsIncSub"); return true; }
            if (is("-")) { triggerAction("unselectLinkedObjectsIncSub"); return true; }
            if (is("#3/")) { triggerAction("selectLinkedObjectsOnlyIncSub"); return true; }
            return false;
        }
        // Placed behind the Alt branches, so the arrows move items with Ctrl, with or without
        // Shift, but not together with Alt.
        if (code == Qt::Key_Up) { moveSelectedUp(); return true; }
        if (code == Qt::Key_Down) { moveSelectedDown(); return true; }
        if (shift)
            return family("showLinkedObjects", "hideLinkedObjects", "showLinkedObjectsOnly", false);
        if (is("]1=+")) { triggerAction("showLinkedObjectsIncSub"); return true; }
        if (is("-")) { triggerAction("hideLinkedObjectsIncSub"); return true; }
        // The doubled backslash is a single character, so this accepts a backslash, 3 or a slash.
        if (is("\\3/")) { triggerAction("showLinkedObjectsOnlyIncSub"); return true; }
        return false;
    }
    // Equality is needed here, so that Shift+Alt falls through to its own branch below.
    if (modifiers == Qt::ShiftModifier) {
        if (code == Qt::Key_D) {
            onShowHideDetails();
            return true;
        }
        return family("showDomainObjects", "hideDomainObjects", "showDomainObjectsOnly", false);
    }
    if (modifiers == (Qt::ShiftModifier | Qt::AltModifier)) {
        // Indenting and outdenting use the arrows and are tested before the character families,
        // which match typed text.
        if (code == Qt::Key_Right) { indentSelected(); return true; }
        if (code == Qt::Key_Left) { outdentSelected(); return true; }
        return family("selectDomainObjects", "unselectDomainObjects", "selectDomainObjectsOnly", false);
    }
    if (modifiers == Qt::AltModifier) {
        if (is("+1=")) { triggerAction("selectDomainObjectsIncSub"); return true; }
        if (is("-")) { triggerAction("unselectDomainObjectsIncSub"); return true; }
        if (is("#3/")) { triggerAction("selectDomainObjectsOnlyIncSub"); return true; }
        return false;
    }
    if (modifiers == Qt::NoModifier) {
        if (is("+1=")) { triggerAction("showDomainObjectsIncSub"); return true; }
        if (is("-")) { triggerAction("hideDomainObjectsIncSub"); return true; }
        if (is("#3/")) { triggerAction("showDomainObjectsOnlyIncSub"); return true; }
        const QModelIndex current = m_treeView->currentIndex();
        // Moves the current cell one column to the left. In column 0, or without a current cell,
        // whose column is -1, the key goes on to the view, which can collapse the row.
        if (code == Qt::Key_Left && current.column() > 0) {
            m_treeView->setCurrentIndex(current.sibling(current.row(), current.column() - 1));
            return true;
        }
        // Stops at the last column: with 5 columns, the step from 3 to 4 is made, while at 4 the
        // key is left to the view.
        if (code == Qt::Key_Right && current.isValid()
            && current.column() < m_itemModel->columnCount(current.parent()) - 1) {
            m_treeView->setCurrentIndex(current.sibling(current.row(), current.column() + 1));
            return true;
        }
    }
    // Anything not recognised is passed back for the view's normal handling.
    return false;
}

} // namespace modelGui
