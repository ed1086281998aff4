/*
 * Shows one object hierarchy in two stacked views, a tree and a sortable table, with a search line
 * above them. The tree's selection is the central one: rows chosen in the table are copied to it,
 * and its change signal then selects the objects in the project. Table rows pass through a sorting
 * proxy and the flat row model, so a row number must be mapped through the proxy before it names a
 * node. Searching selects its hits in the project directly and then scrolls to one of them.
 */
#include "objecttablewidget.h"

#include "objectrowsmodel.h"

#include <modelGui/basetreeview.h>
#include <modelGui/filterwidgets.h>
#include <modelGui/tablecolumnsconfigwidget.h>

#include <model/element.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/propertytype.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

ObjectTableWidget::ObjectTableWidget(model::IProject* geometry, QWidget* parent)
    : BaseModelWidget(
        geometry ? geometry->getObjectHierarchy() : nullptr, geometry, nullptr, nullptr, parent)
{
    setObjectName(QStringLiteral("ObjectTableWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    // The buttons stand in the bar in the order of these calls, with the stretch pushing the two
    // view buttons to the far end.
    const auto button = [this, bar](const QString& name, const QString& text) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(name);
        tool->setText(text);
        bar->addWidget(tool);
        return tool;
    };
    QToolButton* find = button(QStringLiteral("toolButtonFind"), tr("Find"));
    QToolButton* filter = button(QStringLiteral("toolButtonFilter"), tr("Filter"));
    QToolButton* columns = button(QStringLiteral("toolButtonColumns"), tr("Columns"));
    QToolButton* isolate = button(QStringLiteral("toolButtonIsolate"), tr("Isolate"));
    QToolButton* showAll = button(QStringLiteral("toolButtonShowAll"), tr("Show All"));
    bar->addStretch();
    m_tableButton = button(QStringLiteral("toolButtonTable"), tr("Table"));
    m_treeButton = button(QStringLiteral("toolButtonTree"), tr("Tree"));
    // A button group is exclusive by default, so checking one view button unchecks the other.
    auto* modes = new QButtonGroup(this);
    for (QToolButton* mode : {m_tableButton, m_treeButton}) {
        mode->setCheckable(true);
        modes->addButton(mode);
    }
    // Only the table button is connected. A click on the tree button unchecks it, and
    // toggled(false) then brings up the tree.
    connect(m_tableButton, &QToolButton::toggled, this, &ObjectTableWidget::showTable);
    layout->addLayout(bar);
    auto* searchBar = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("lineEditSearch"));
    m_search->setPlaceholderText(tr("Search names and property values"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::returnPressed, this, &ObjectTableWidget::searchText);
    searchBar->addWidget(m_search, 1);
    m_searchResult = new QLabel(this);
    m_searchResult->setObjectName(QStringLiteral("labelSearchResult"));
    searchBar->addWidget(m_searchResult);
    layout->addLayout(searchBar);
    connect(isolate, &QToolButton::clicked, this, &ObjectTableWidget::showDomainObjectsOnlyIncSub);
    connect(showAll, &QToolButton::clicked, this, &ObjectTableWidget::showAllDomainObjects);

    auto* tree = new modelGui::BaseTreeView(this);
    tree->setObjectName(QStringLiteral("treeViewObjects"));
    setupTreeView(tree);
    // Key presses on the tree pass through eventFilter first.
    tree->installEventFilter(this);
    m_views = new QStackedWidget(this);
    m_views->addWidget(tree);
    layout->addWidget(m_views);
    // setupTable adds the table to m_views, so the stack must already exist.
    setupTable();
    connectPanelButtons(columns, find, filter);
    // This fires for clicks in the tree and also for rows copied over from the table, so both
    // views share one path to the project's selection.
    if (tree->selectionModel())
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ObjectTableWidget::onRowsChosen);

    // Created without a parent as a window of its own, so the destructor has to delete it.
    m_columns = new modelGui::TableColumnsConfigWidget(nullptr, Qt::Window);
    if (itemModel())
        m_columns->setColumnsModel(itemModel()->getTableColumnsModel());
    m_columns->setHeaderText(tr("Objects"));
    m_columns->setHeaderPixmap(
        QPixmap(QStringLiteral(":/items/Resources/items/office_building_properties_32x32.png")));
    // Comes last because toggled runs showTable at once, which needs the stack and the table.
    m_tableButton->setChecked(true);
}

void ObjectTableWidget::setupTable()
{
    m_rows = new ObjectRowsModel(itemModel(), this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_rows);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableViewObjects"));
    m_table->setModel(m_sorted);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setFrameStyle(0);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The rows start in the tree's order; a click on a header sorts by that column.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts immediately by the current indicator, so the indicator has to be
    // cleared to -1 before this call.
    m_table->setSortingEnabled(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &ObjectTableWidget::onTableMenu);
    m_table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table->horizontalHeader(), &QWidget::customContextMenuRequested, this,
        &ObjectTableWidget::onTableHeaderMenu);
    // setModel gives the view a new selection model, so this connection must come after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ObjectTableWidget::onTableRowsChosen);
    m_views->addWidget(m_table);
}

bool ObjectTableWidget::isTableShown() const
{
    return m_views->currentWidget() == m_table;
}

// Checking the button can call this slot again through toggled. From the table, showTable(false)
// switches the page and checks the tree button; the table button goes off and calls
// showTable(false) once more, which finds nothing left to change.
void ObjectTableWidget::showTable(bool table)
{
    m_views->setCurrentWidget(table ? static_cast<QWidget*>(m_table) : treeView());
    (table ? m_tableButton : m_treeButton)->setChecked(true);
}

void ObjectTableWidget::onTableRowsChosen()
{
    // The tree keeps the chosen rows too, so that every command of the panel works on them.
    if (m_mirroring || !treeView() || !treeView()->selectionModel() || !itemModel())
        return;
    // selectedRows returns rows in sorted order. If the first visible row is row 7 of the model,
    // nodeAt needs 7, which mapToSource supplies.
    QItemSelection chosen;
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows()) {
        const QModelIndex node = itemModel()->createIndexForObject(
            0, m_rows->nodeAt(m_sorted->mapToSource(row).row()));
        if (node.isValid())
            chosen.select(node, node);
    }
    // The tree's selectionChanged runs onRowsChosen inside the select call. The flag makes this
    // slot ignore table selection changes that happen meanwhile.
    m_mirroring = true;
    // ClearAndSelect replaces the old choice, so an empty table selection also empties the tree's.
    // Rows widens each column 0 index to its full row.
    treeView()->selectionModel()->select(
        chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_mirroring = false;
}

void ObjectTableWidget::onTableMenu(const QPoint& position)
{
    const QModelIndex index = m_table->indexAt(position);
    // Sorting moves rows but not columns, so the proxy's column number can be used unmapped. A
    // click below the last row gives -1.
    updateColumnActionTexts(index.isValid() ? m_rows->hierarchyColumn(index.column()) : -1);
    // popup returns while the menu is still open, so the menu is kept in a member, built on first
    // use and reused.
    if (!m_tableMenu)
        m_tableMenu = createContextMenu();
    m_tableMenu->popup(m_table->viewport()->mapToGlobal(position));
}

void ObjectTableWidget::onTableHeaderMenu(const QPoint& position)
{
    QHeaderView* header = m_table->horizontalHeader();
    // The logical index stays the same when the user drags sections around. Beyond the last
    // section it is -1, which disables the filter entry below.
    const int section = header->logicalIndexAt(position);
    const int column = m_rows->hierarchyColumn(section);
    QMenu menu;
    QAction* filter = menu.addAction(tr("Filter by This Column..."));
    filter->setEnabled(column >= 0);
    QAction* columns = menu.addAction(tr("Columns..."));
    QAction* chosen = menu.exec(header->mapToGlobal(position));
    // exec returns null when the menu is dismissed, and then neither branch runs.
    if (chosen == columns) {
        showTableConfigWidget();
    } else if (chosen == filter) {
        headerClicked(column);
        // Places the filter popup at the left edge of the clicked section, just below the header.
        if (columnFilter())
            columnFilter()->move(header->mapToGlobal(
                QPoint(header->sectionViewportPosition(section), header->height())));
    }
}

ObjectTableWidget::~ObjectTableWidget()
{
    // Neither object has a parent to delete it. The menu is still null if it was never opened,
    // which delete accepts.
    delete m_tableMenu;
    delete m_columns;
}

QWidget* ObjectTableWidget::getTableConfigWidget()
{
    return m_columns;
}

void ObjectTableWidget::showTableConfigWidget()
{
    m_columns->show();
    // raise brings the window to the front when it was already open behind others.
    m_columns->raise();
}

bool ObjectTableWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A key press handled here returns true and does not reach the tree.
    if (handleTreeViewKeyPress(watched, event))
        return true;
    return BaseModelWidget::eventFilter(watched, event);
}

// Walks the hierarchy just as the row model does, so the results keep the tree's order whatever
// column the table is sorted by. Containers are searched too, although they have no table row.
QList<model::IContainerObject*> ObjectTableWidget::findByText(const QString& text) const
{
    QList<model::IContainerObject*> found;
    model::IProject* geometry = project();
    if (text.isEmpty() || !geometry || !itemModel() || !itemModel()->getRootContainer())
        return found;
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(itemModel()->getRootContainer(), nodes);
    for (model::IContainerObject* node : qAsConst(nodes)) {
        model::IObject* object = node->getObject();
        if (!object)
            continue;
        bool matches = object->getName().contains(text, Qt::CaseInsensitive);
        // Property values are read only when the name does not match, and the first matching value
        // ends the loop, so a node is added once.
        if (!matches) {
            QHash<QString, model::PropertyTypeKey> types;
            geometry->getPropertyTypesOfObject(object->getID(), geometry->getDomainMask(), types);
            for (const model::PropertyTypeKey& key : qAsConst(types)) {
                const QVariant value = geometry->getPropertyValue(
                    node, key, false, false, nullptr, true, QSet<QString>());
                if (value.toString().contains(text, Qt::CaseInsensitive)) {
                    matches = true;
                    break;
                }
            }
        }
        if (matches)
            found.append(node);
    }
    return found;
}

void ObjectTableWidget::searchText()
{
    const QString text = m_search->text().trimmed();
    model::IProject* geometry = project();
    if (!geometry)
        return;
    // A text that found nothing is searched again when repeated. Otherwise the same text only
    // moves the cursor.
    if (text != m_searchedText || m_found.isEmpty()) {
        m_searchedText = text;
        m_found = findByText(text);
        m_foundCursor = 0;
        QList<model::Element*> elements;
        // Hits that are not elements stay out of the selection but are still counted and stepped
        // through.
        for (model::IContainerObject* node : qAsConst(m_found)) {
            if (auto* element = dynamic_cast<model::Element*>(node->getObject()))
                elements.append(element);
        }
        if (!text.isEmpty()) {
            // The old selection is cleared first, so a text without hits leaves nothing selected.
            // An empty text leaves the selection alone.
            geometry->setSelectedAll(false);
            geometry->setSelectedList(elements, true);
        }
    } else {
        // Wraps around: with 3 hits the cursor goes 0, 1, 2 and back to 0, shown as 1 of 3 to 3 of
        // 3.
        m_foundCursor = (m_foundCursor + 1) % m_found.size();
    }
    if (text.isEmpty()) {
        m_searchResult->clear();
        return;
    }
    if (m_found.isEmpty()) {
        m_searchResult->setText(tr("Nothing found"));
        return;
    }
    m_searchResult->setText(tr("%1 of %2").arg(m_foundCursor + 1).arg(m_found.size()));
    scrollToElement(m_found.at(m_foundCursor));
}

void ObjectTableWidget::scrollToElement(model::IContainerObject* item)
{
    BaseModelWidget::scrollToElement(item);
    const int row = m_rows->rowOf(item);
    // A container has no table row, so only the base class's scrolling applies to it.
    if (row < 0)
        return;
    const QModelIndex index = m_sorted->mapFromSource(m_rows->index(row, 0));
    m_table->scrollTo(index, QAbstractItemView::EnsureVisible);
    // NoUpdate moves the current cell without changing which rows are selected, so stepping
    // through hits does not replace the selection.
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ObjectTableWidget::onRowsChosen()
{
    // The table's rows are the view's selection: exactly the chosen objects are selected.
    selectDomainObjectsOnly();
}

// The geometry is the table's own domain: there is no other project its objects link to.
void ObjectTableWidget::showLinkedObjectsOnly()
{
}
void ObjectTableWidget::showLinkedObjectsOnlyIncSub()
{
}
void ObjectTableWidget::selectLinkedObjectsOnly()
{
}
void ObjectTableWidget::selectLinkedObjectsOnlyIncSub()
{
}
void ObjectTableWidget::showhideLinkedObjects(bool, bool)
{
}
void ObjectTableWidget::selectLinkedObjects(bool, bool)
{
}
void ObjectTableWidget::onShowHideDetails()
{
}

// The menu has no parent, so whoever calls this owns it; onTableMenu keeps its copy until the
// destructor.
QMenu* ObjectTableWidget::createContextMenu()
{
    auto* menu = new QMenu;
    // The actions are looked up by name as text, so the compiler will not notice a name that no
    // longer matches.
    for (const char* slot : {"showDomainObjectsOnlyIncSub", "showDomainObjectsIncSub",
             "hideDomainObjectsIncSub", "selectDomainObjectsOnlyIncSub",
             "selectDomainObjectsIncSub", "unselectDomainObjectsIncSub"})
        menu->addAction(action(slot));
    menu->addSeparator();
    addExportMenu(menu);
    addSortingMenu(menu);
    return menu;
}
