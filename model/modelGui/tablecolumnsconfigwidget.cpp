/*
 * Lets the user choose and order the columns of a table and keep such choices as bookmarks. The
 * large form shows one columns model as two lists, available and visible, and passes button, mouse
 * and key actions on to that model or its visible model. Bookmark actions go to the bookmark
 * model, whose signals set the combo box and check box again. The small popup at the end offers
 * the same bookmarks without the lists. Both need their model set first, by setColumnsModel or
 * setHierarchy; until then their actions return without effect.
 */
#include "tablecolumnsconfigwidget.h"

#include "createpropertytypewidget.h"

#include <model/bookmark.h>
#include <model/bookmarkfiles.h>
#include <model/bookmarkmodels.h>
#include <model/containermodel.h>
#include <model/domainmask.h>
#include <model/project.h>
#include <model/propertytypemodel.h>
#include <model/tablecolumnsmodel.h>
#include <model/tablecolumnsvisiblemodel.h>

#include <basic/singletons.h>

#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace modelGui {

namespace {

// Kept for the program's run and shared by all windows.
QString previousFilter;
// Export and import each have their own last folder. Empty means none was chosen yet, and
// folderOrDocuments then falls back to Documents.
QString exportFolder;
QString importFolder;

// Clears everything that outlives a single window. A further shared variable of this kind has to
// be cleared here as well, or its value would survive the reset.
void resetShared()
{
    previousFilter.clear();
    exportFolder.clear();
    importFolder.clear();
}
const basic::SingletonResetRegistrar sharedReset(&resetShared);

QString folderOrDocuments(const QString& folder)
{
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : folder;
}

// Without an icon the button shows its text. The object name is set on each button so that it can
// be found by findChild or addressed in a style sheet.
QToolButton* tool(QWidget* parent, const QString& name, const QString& text, const QString& toolTip,
    const QString& icon = QString())
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    return button;
}

QTableView* listView(QWidget* parent, const QString& name)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setAlternatingRowColors(true);
    // Whole rows must be selected, because QItemSelectionModel::selectedRows, on which the actions
    // below rely, reports a row only when all of its columns are selected.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->setSortingEnabled(true);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// Wraps the text without escaping it. Callers have to escape names before they put them in, since
// the text may hold wanted markup such as <b>.
QString html(const QString& text)
{
    return QStringLiteral("<html>") + text + QStringLiteral("</html>");
}

} // namespace

TableColumnsConfigWidget::TableColumnsConfigWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Has to run first: the event filters and connections below need the views and labels that
    // buildForm creates.
    buildForm();
    m_available->installEventFilter(this);
    m_visible->installEventFilter(this);
    connect(m_available, &QTableView::clicked, this, &TableColumnsConfigWidget::itemClicked);
    // The header picture stays hidden until setHeaderPixmap supplies one and shows the label.
    m_headerPixmap->hide();
    // Created without a parent, so Qt's object tree does not delete it; the destructor does.
    m_creation = new CreatePropertyTypeWidget(nullptr, Qt::Popup);
    m_creation->setPropertyTypeMode(true);
    connect(m_creation, &CreatePropertyTypeWidget::propertyCreated, this,
        &TableColumnsConfigWidget::onPropertyTypeCreated);
}

TableColumnsConfigWidget::~TableColumnsConfigWidget()
{
    delete m_creation;
}

// Builds three grid rows: header, splitter and footer. The splitter holds the available list, the
// move buttons and the visible list side by side. Controls that other methods need are kept in
// members, the rest belong to their parent widgets.
void TableColumnsConfigWidget::buildForm()
{
    setObjectName(QStringLiteral("TableColumnsConfigWidget"));
    setWindowTitle(tr("Configure Columns"));
    resize(1200, 800);
    auto* grid = new QGridLayout(this);

    auto* header = new QHBoxLayout;
    m_headerPixmap = new QLabel(this);
    m_headerPixmap->setObjectName(QStringLiteral("labelHeaderPixmap"));
    m_headerPixmap->setFixedSize(32, 32);
    m_headerPixmap->setScaledContents(true);
    m_headerPixmap->setPixmap(
        QPixmap(QStringLiteral(":/items/Resources/items/office_building_properties_32x32.png")));
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("labelHeader"));
    // The caller's header text is shown literally, so a name with "<" or "&" in it is not taken as
    // markup.
    m_header->setTextFormat(Qt::PlainText);
    header->addWidget(m_headerPixmap);
    header->addWidget(m_header, 1);
    grid->addLayout(header, 0, 0);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(5);
    // Neither list can be dragged down to nothing, which would leave the user without a visible
    // way to get it back.
    splitter->setChildrenCollapsible(false);
    grid->addWidget(splitter, 1, 0);
    // The header and the footer keep their heights; the lists take the rest.
    grid->setRowMinimumHeight(0, 48);
    grid->setRowStretch(1, 1);

    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    auto* leftHeader = new QHBoxLayout;
    auto* available = new QLabel(tr("Available Properties"), left);
    available->setObjectName(QStringLiteral("labelAvailableProperties"));
    auto* magnify = new QLabel(left);
    magnify->setObjectName(QStringLiteral("labelIconMagnify"));
    magnify->setPixmap(
        QPixmap(QStringLiteral(":/search/Resources/search/magnifying_glass_16x16.png")));
    m_filter = new QLineEdit(left);
    m_filter->setObjectName(QStringLiteral("lineEditFilter"));
    m_filter->setMinimumSize(140, 24);
    m_filter->setToolTip(tr("Enter text to search"));
    m_filter->setPlaceholderText(tr("Filter Properties ..."));
    auto* clear = new QPushButton(left);
    clear->setObjectName(QStringLiteral("pushButtonClearFilter"));
    clear->setToolTip(tr("Clear filter"));
    clear->setIcon(QIcon(QStringLiteral(":/addremove/Resources/addremove/delete_blue_16x16.png")));
    leftHeader->addWidget(available, 1);
    leftHeader->addWidget(magnify);
    leftHeader->addWidget(m_filter);
    leftHeader->addWidget(clear);
    leftLayout->addLayout(leftHeader);
    m_available = listView(left, QStringLiteral("tableViewPropertyList"));
    leftLayout->addWidget(m_available);
    // Runs for each change of the text, so the list follows the typing without a search button.
    connect(m_filter, &QLineEdit::textChanged, this, &TableColumnsConfigWidget::setFilter);
    connect(clear, &QPushButton::clicked, this, &TableColumnsConfigWidget::clearFilter);

    auto* middle = new QWidget(splitter);
    middle->setFixedWidth(50);
    auto* middleLayout = new QVBoxLayout(middle);
    auto* dummy = new QPushButton(middle);
    dummy->setObjectName(QStringLiteral("pushButtonDummy"));
    dummy->setEnabled(false);
    // It only holds the place above the buttons: seen, it would be a button that does nothing.
    QSizePolicy keepPlace = dummy->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    dummy->setSizePolicy(keepPlace);
    dummy->hide();
    middleLayout->addWidget(dummy);
    const QString addremove = QStringLiteral(":/addremove/Resources/addremove/");
    // One line for each button between the lists: object name, text, tool tip, icon file and slot.
    // The order here is the order from top to bottom, and a new button needs only a new line.
    const struct
    {
        const char* name;
        QString text;
        QString tip;
        const char* icon;
        void (TableColumnsConfigWidget::*slot)();
    } moves[] = {
        {"toolButtonShowColumns", tr("Show"),
            tr("Add selection to visible properties, show related columns in tree view"),
            "navigate_right_green_32x32.png", &TableColumnsConfigWidget::showSelected},
        {"toolButtonShowAll", tr("Show all"),
            tr("Add all available properties to visible properties, show all columns in tree "
               "view"),
            "navigate_right2_green_32x32.png", &TableColumnsConfigWidget::showAll},
        {"toolButtonHideColumn", tr("Hide"),
            tr("Remove selected visible properties, hide related columns in tree view"),
            "navigate_left_green_32x32.png", &TableColumnsConfigWidget::hideSelected},
        {"toolButtonHideAll", tr("Hide all"),
            tr("Remove all visible properties, hide all columns in tree view"),
            "navigate_left2_green_32x32.png", &TableColumnsConfigWidget::hideAll},
    };
    for (const auto& move : moves) {
        QToolButton* button = tool(middle, QLatin1String(move.name), move.text, move.tip,
            addremove + QLatin1String(move.icon));
        button->setIconSize(QSize(16, 16));
        // Only the icon is drawn, so the tool tip is what tells the user the button's purpose.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(button, &QToolButton::clicked, this, move.slot);
        middleLayout->addWidget(button);
    }
    middleLayout->addStretch();

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    auto* rightHeader = new QHBoxLayout;
    auto* visible = new QLabel(tr("Visible Properties"), right);
    visible->setObjectName(QStringLiteral("labelVisibleProperties"));
    m_global = new QCheckBox(tr("Global Bookmark"), right);
    m_global->setObjectName(QStringLiteral("checkBoxGlobalBookmark"));
    m_global->setToolTip(tr("Global or User Bookmark"));
    QToolButton* add = tool(
        right, QStringLiteral("toolButtonAddBookmark"), QStringLiteral("+"), tr("Create Bookmark"));
    QToolButton* remove = tool(right, QStringLiteral("toolButtonRemvoeBookmark"),
        QStringLiteral("-"), tr("Delete Bookmark"));
    m_bookmarks = new QComboBox(right);
    m_bookmarks->setObjectName(QStringLiteral("comboBoxBookmarks"));
    m_bookmarks->setEditable(true);
    // Typed text serves as a bookmark name for the buttons. Without NoInsert, pressing Enter would
    // make the combo box insert the text into the bookmark model by itself, past createBookmark.
    m_bookmarks->setInsertPolicy(QComboBox::NoInsert);
    m_bookmarks->setMinimumSize(140, 22);
    m_bookmarks->setToolTip(tr("List of available Bookmarks for Visible Properties"));
    QToolButton* update = tool(right, QStringLiteral("toolButtonUpdateBookmark"),
        QStringLiteral("..."), tr("Update current Bookmark"),
        QStringLiteral(":/create/Resources/create/arrow_circle2_16x16.png"));
    for (QToolButton* button : {add, remove, update})
        button->setFixedSize(24, 24);
    rightHeader->addWidget(visible, 1);
    rightHeader->addWidget(m_global);
    rightHeader->addWidget(add);
    rightHeader->addWidget(remove);
    rightHeader->addWidget(m_bookmarks);
    rightHeader->addWidget(update);
    rightLayout->addLayout(rightHeader);
    m_visible = listView(right, QStringLiteral("tableViewVisiblePropertyList"));
    rightLayout->addWidget(m_visible);
    auto* rightFooter = new QHBoxLayout;
    QToolButton* up = tool(right, QStringLiteral("toolButtonMoveUp"), QStringLiteral("..."),
        tr("Move selected item up"),
        QStringLiteral(":/arrows/Resources/arrows/arrow_up_green_16x16.png"));
    QToolButton* down = tool(right, QStringLiteral("toolButtonMoveDown"), QStringLiteral("..."),
        tr("Move selected item down"),
        QStringLiteral(":/arrows/Resources/arrows/arrow_down_green_16x16.png"));
    QToolButton* import = tool(right, QStringLiteral("toolButtonImportBookmarks"), tr("Import"),
        tr("Import Bookmarks"),
        QStringLiteral(":/opensave/Resources/opensave/inbox_into_blue_16x16.png"));
    QToolButton* exportButton = tool(right, QStringLiteral("toolButtonExportBookmarks"),
        tr("Export"), tr("Export Bookmarks"),
        QStringLiteral(":/opensave/Resources/opensave/inbox_out_16x16.png"));
    for (QToolButton* button : {up, down, import, exportButton}) {
        button->setFixedSize(24, 24);
        rightFooter->addWidget(button);
    }
    rightFooter->addStretch();
    rightLayout->addLayout(rightFooter);
    connect(add, &QToolButton::clicked, this, &TableColumnsConfigWidget::addBookmark);
    connect(remove, &QToolButton::clicked, this, &TableColumnsConfigWidget::removeBookmark);
    connect(update, &QToolButton::clicked, this, &TableColumnsConfigWidget::updateBookmark);
    // The activated signal comes from a choice by the user and not from setCurrentIndex. That is
    // why onBookmarkActivated can set the combo box without starting the activation again.
    // QOverload picks the variant that passes the text instead of the index.
    connect(m_bookmarks, QOverload<const QString&>::of(&QComboBox::activated), this,
        &TableColumnsConfigWidget::activateBookmark);
    connect(up, &QToolButton::clicked, this, &TableColumnsConfigWidget::moveSelectedUp);
    connect(down, &QToolButton::clicked, this, &TableColumnsConfigWidget::moveSelectedDown);
    connect(import, &QToolButton::clicked, this, &TableColumnsConfigWidget::importBookmarks);
    connect(exportButton, &QToolButton::clicked, this, &TableColumnsConfigWidget::exportBookmarks);

    auto* footer = new QHBoxLayout;
    auto* footerIcon = new QLabel(this);
    footerIcon->setObjectName(QStringLiteral("label_4"));
    footerIcon->setPixmap(QPixmap(QStringLiteral(
        ":/documents/Resources/documents/document_attachment_filled_white_16x16.png")));
    m_addPropertyType = tool(this, QStringLiteral("toolButtonAddPropertyType"), QStringLiteral("+"),
        tr("Create Property Type"), addremove + QStringLiteral("add_green_16x16.png"));
    QToolButton* removeType
        = tool(this, QStringLiteral("toolButtonRemovePropertyType"), QStringLiteral("-"),
            tr("Delete Property Type"), addremove + QStringLiteral("remove_red_16x16.png"));
    // One line for the outcome of the last action. Both message and failure write to it, and many
    // actions clear it with an empty text when they succeed.
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("labelProgress"));
    m_message->setMinimumWidth(200);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setToolTip(tr("Close dialogue"));
    footer->addWidget(footerIcon);
    footer->addWidget(m_addPropertyType);
    footer->addWidget(removeType);
    footer->addWidget(m_message, 1);
    footer->addWidget(close);
    grid->addLayout(footer, 2, 0);
    connect(m_addPropertyType, &QToolButton::clicked, this,
        &TableColumnsConfigWidget::onCreatePropertyTypesClicked);
    connect(removeType, &QToolButton::clicked, this,
        &TableColumnsConfigWidget::onDeletePropertyTypesClicked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// Connects the form to one columns model: the left list shows the model itself, the right list its
// visible model and the combo box its bookmark model. A null model is stored but leaves the views
// as they are.
void TableColumnsConfigWidget::setColumnsModel(model::TableColumnsModel* columns)
{
    m_columns = columns;
    if (!columns)
        return;
    m_available->setModel(columns);
    m_visible->setModel(columns->getVisibleModel());
    m_bookmarks->setModel(columns->getBookmarkModel());
    // A combo box selects an entry by itself when it gets a model. Going back to -1 avoids showing
    // a bookmark as current that nobody has activated.
    m_bookmarks->setCurrentIndex(-1);
    connect(columns->getBookmarkModel(), &model::TableBookmarkModel::bookmarkActivated, this,
        &TableColumnsConfigWidget::onBookmarkActivated);
    connect(columns->getBookmarkModel(), &model::TableBookmarkModel::bookmarkUpdated, this,
        &TableColumnsConfigWidget::onBookmarkUpdated);
}

void TableColumnsConfigWidget::setHeaderText(const QString& text)
{
    m_header->setText(text);
}

void TableColumnsConfigWidget::setHeaderPixmap(const QPixmap& picture)
{
    m_headerPixmap->setPixmap(picture);
    m_headerPixmap->show();
}

QString TableColumnsConfigWidget::messageText() const
{
    return m_message->text();
}

void TableColumnsConfigWidget::message(const QString& text)
{
    m_message->setText(text);
}

void TableColumnsConfigWidget::failure(const QString& text)
{
    // The red colour needs rich text, so the message is escaped first; otherwise characters such
    // as "<" in it would be read as tags.
    m_message->setText(QStringLiteral("<font color=\"#f00\">%1</font>").arg(text.toHtmlEscaped()));
}

int TableColumnsConfigWidget::bookmarkType() const
{
    return m_global->isChecked() ? model::ITypedBookmark::KindGlobal
                                 : model::ITypedBookmark::KindUser;
}

// Returns plain row numbers, which can still be used after the model was changed or reset, when
// the indexes themselves may no longer be valid. A view without a model has no selection model,
// and the list is then empty.
QList<int> TableColumnsConfigWidget::selectedRows(QTableView* view) const
{
    QList<int> rows;
    if (!view->selectionModel())
        return rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

QModelIndexList TableColumnsConfigWidget::selectedRowIndexes(QTableView* view) const
{
    return view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
}

// Restores selection and current cell after a change of the model. Row numbers that no longer
// exist are dropped, and the remaining ones are added to whatever is selected. From the old
// current index only row and column are read, because the index itself may be out of date by now.
void TableColumnsConfigWidget::reselect(
    QTableView* view, const QList<int>& rows, const QModelIndex& current)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    for (int row : rows)
        if (row >= 0 && row < model->rowCount())
            view->selectionModel()->select(
                model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->setFocus();
    if (current.isValid() && model->rowCount() > 0) {
        // Keeps the current cell inside a list that became shorter: row 7 of a list that now has 5
        // rows becomes row 4, in column 0. If the row still exists, its column is kept. NoUpdate
        // leaves the selection made above untouched.
        const int row = qMin(current.row(), model->rowCount() - 1);
        view->selectionModel()->setCurrentIndex(
            model->index(row, row == current.row() ? current.column() : 0),
            QItemSelectionModel::NoUpdate);
    }
}

// The common frame of the actions on selected rows: note the rows and the current cell, run the
// change, then restore them. With nothing selected, the given text is shown and the change is not
// run. An empty message at the end removes the outcome of an earlier action.
void TableColumnsConfigWidget::changeSelectedRows(QTableView* view, const QString& title,
    const QString& text, bool keepSelection,
    const std::function<void(const QModelIndexList&)>& change)
{
    if (!m_columns)
        return;
    const QList<int> rows = selectedRows(view);
    if (rows.isEmpty()) {
        basicGui::information(this, title, text);
        return;
    }
    const QModelIndex current = view->currentIndex();
    // The indexes are fetched right before the call, while the model is still unchanged. The row
    // numbers were noted above because these indexes may not outlast the change.
    change(selectedRowIndexes(view));
    reselect(view, keepSelection ? rows : QList<int>(), current);
    message(QString());
}

void TableColumnsConfigWidget::showSelected()
{
    changeSelectedRows(m_available, tr("Show columns"),
        tr("Please select a property on the left side."), true,
        [this](const QModelIndexList& rows) { m_columns->showRows(rows); });
}

void TableColumnsConfigWidget::toggleVisibility()
{
    changeSelectedRows(m_available, tr("Set columns"),
        tr("To show a column please select the whole row"), true,
        [this](const QModelIndexList& rows) { m_columns->toggleVisibilityRows(rows); });
}

void TableColumnsConfigWidget::toggleIsActive()
{
    // Passes false for keepSelection, unlike the other callers: reselect then gets no rows and
    // restores only the current cell.
    changeSelectedRows(m_available, tr("Set properties active"),
        tr("To show a column please select the whole row"), false,
        [this](const QModelIndexList& rows) { m_columns->toggleActiveRows(rows); });
}

void TableColumnsConfigWidget::hideSelected()
{
    // The same row numbers are selected again, not the same properties. If hiding takes row 2 out
    // of a longer list, row 2 afterwards is the property that followed it, so pressing Delete
    // repeatedly works down the list.
    changeSelectedRows(m_visible, tr("Hide columns"),
        tr("To hide a column please select the whole row"), true,
        [this](const QModelIndexList& rows) {
            // The visible model does the hiding, and the columns model is then told to announce
            // the change to the tables. The order matters, because listeners should find the new
            // state.
            m_columns->getVisibleModel()->hideRows(rows);
            m_columns->emitTableUpdated();
        });
}

void TableColumnsConfigWidget::showAll()
{
    if (!m_columns)
        return;
    m_columns->showAll();
    message(QString());
}

void TableColumnsConfigWidget::hideAll()
{
    if (!m_columns)
        return;
    // As in hideSelected, the columns are changed first and the update is announced afterwards.
    m_columns->uncheckAll();
    m_columns->emitTableUpdated();
    message(QString());
}

// Moves the selected rows by one place and lets the selection travel with them. The sign of step
// picks the direction; moveSelectedUp passes -1 and moveSelectedDown passes 1. Rows and current
// cell are noted before the move, since the new places are worked out from the old row numbers.
void TableColumnsConfigWidget::moveSelectedRows(int step, const QString& title)
{
    if (!m_columns)
        return;
    const QList<int> rows = selectedRows(m_visible);
    if (rows.isEmpty()) {
        basicGui::information(this, title, tr("Please select the whole row"));
        return;
    }
    const QModelIndex current = m_visible->currentIndex();
    if (step < 0)
        m_columns->getVisibleModel()->moveRowsUp(selectedRowIndexes(m_visible));
    else
        m_columns->getVisibleModel()->moveRowsDown(selectedRowIndexes(m_visible));
    m_visible->setFocus();
    QAbstractItemModel* model = m_visible->model();
    // The old selection marks places, not properties, so it is cleared before the shifted rows are
    // selected. After moving rows 3 and 4 up, rows 2 and 3 are selected.
    m_visible->selectionModel()->clearSelection();
    // Guards both ends of the list: row 0 moved up would become -1, and the last row moved down
    // would become rowCount. Such rows are not selected again, and such a current cell is not set.
    auto inside = [model](int row) { return row >= 0 && row < model->rowCount(); };
    if (current.isValid() && inside(current.row() + step))
        m_visible->selectionModel()->setCurrentIndex(
            model->index(current.row() + step, current.column()), QItemSelectionModel::NoUpdate);
    for (int row : rows)
        if (inside(row + step))
            m_visible->selectionModel()->select(model->index(row + step, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    message(QString());
}

void TableColumnsConfigWidget::moveSelectedUp()
{
    moveSelectedRows(-1, tr("Move rows up"));
}

void TableColumnsConfigWidget::moveSelectedDown()
{
    moveSelectedRows(1, tr("Move rows down"));
}

void TableColumnsConfigWidget::setFilter(const QString& text)
{
    if (!m_columns)
        return;
    // While the text merely grows, the search goes on from the order the model has now. Otherwise
    // the model is reset first: going from "wi" to "wid" needs no reset, going back from "wid" to
    // "wi" does. An empty former filter is a prefix of any text, so the first letter typed causes
    // no reset.
    if (!text.startsWith(previousFilter))
        m_columns->resetModel();
    previousFilter = text;
    m_columns->reorder(m_columns->findRows(text));
}

void TableColumnsConfigWidget::clearFilter()
{
    // Clearing a filled field emits textChanged and so runs setFilter with an empty text. An empty
    // field emits nothing, and the reset below then still restores the model.
    m_filter->clear();
    if (m_columns)
        m_columns->resetModel();
}

// The column decides what a click does. The visible and active columns act on all selected rows,
// so several properties can be switched with one click, while the other two change the clicked
// cell alone.
void TableColumnsConfigWidget::itemClicked(const QModelIndex& index)
{
    if (!m_columns || !index.isValid())
        return;
    switch (index.column()) {
    case model::TableColumnsModel::ColumnVisible: {
        // Visibility is switched by click only for an active property type. Without a type model,
        // or when the clicked type is inactive, the click has no effect.
        model::PropertyTypeModel* types = m_columns->getPropertyTypeModel();
        if (types && types->isActive(m_columns->getKeyTextAt(index)))
            toggleVisibility();
        break;
    }
    case model::TableColumnsModel::ColumnInheritable:
        m_columns->toggleInheritableAt(index);
        break;
    case model::TableColumnsModel::ColumnActive:
        toggleIsActive();
        break;
    case model::TableColumnsModel::ColumnEqualCheck:
        m_columns->toggleEqualCheckAt(index);
        break;
    default:
        break;
    }
}

// Watches the keys of both lists. Returning true ends the handling of a key, so the table does not
// also use Space or the arrow keys for its own purposes. Everything else goes on to the base class
// and from there to the list.
bool TableColumnsConfigWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_available && key->key() == Qt::Key_Space) {
        toggleVisibility();
        return true;
    }
    if (watched == m_visible) {
        // The modifiers are compared as a whole, so Ctrl+Up moves the rows while Ctrl+Shift+Up is
        // left to the table.
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Up) {
            moveSelectedUp();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Down) {
            moveSelectedDown();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            hideSelected();
            if (m_columns)
                m_columns->emitTableUpdated();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the name from the editable combo box, either typed or chosen there. An empty name is
// answered with a prompt, and a refusal by the bookmark model with a line in the form; in both
// cases the combo box is left as it is.
void TableColumnsConfigWidget::addBookmark()
{
    if (!m_columns)
        return;
    const QString name = m_bookmarks->currentText();
    if (name.isEmpty()) {
        basicGui::information(
            this, tr("Create Bookmark"), tr("Please enter a name for a new bookmark."));
        return;
    }
    // Read once, so that the message below names the kind that was passed to createBookmark, even
    // if a signal handler sets the check box in between.
    const int type = bookmarkType();
    model::TableBookmarkModel* bookmarks = m_columns->getBookmarkModel();
    if (!bookmarks->createBookmark(name, type)) {
        message(tr("Bookmark '%1' could not be created.").arg(name));
        return;
    }
    // The combo box shows the bookmark model itself, so the model's index of a bookmark can be
    // used directly as the index in the box.
    m_bookmarks->setCurrentIndex(bookmarks->indexOfBookmark(name));
    message(type == model::ITypedBookmark::KindGlobal ? tr("Global Bookmark '%1' added.").arg(name)
                                                      : tr("User Bookmark '%1' added.").arg(name));
}

void TableColumnsConfigWidget::removeBookmark()
{
    if (!m_columns)
        return;
    const QString name = m_bookmarks->currentText();
    if (!m_columns->getBookmarkModel()->removeBookmark(name)) {
        message(tr("Bookmark '%1' could not be removed.").arg(name));
        return;
    }
    // With the bookmark gone, the check box goes back to the user kind, which is then the default
    // for the next bookmark created.
    m_global->setChecked(false);
    message(tr("Bookmark '%1' removed.").arg(name));
}

void TableColumnsConfigWidget::updateBookmark()
{
    if (!m_columns)
        return;
    const QString name = m_bookmarks->currentText();
    model::TableBookmarkModel* bookmarks = m_columns->getBookmarkModel();
    // The kind passed is the present state of the check box, not the kind that the bookmark had
    // before.
    if (!bookmarks->updateBookmark(name, bookmarkType())) {
        message(tr("Bookmark '%1' could not be updated.").arg(name));
        return;
    }
    m_bookmarks->setCurrentIndex(bookmarks->indexOfBookmark(name));
    message(tr("Bookmark '%1' updated.").arg(name));
}

void TableColumnsConfigWidget::activateBookmark(const QString& name)
{
    if (!m_columns)
        return;
    if (m_columns->getBookmarkModel()->activateBookmark(name)) {
        message(tr("Bookmark '%1' activated.").arg(name));
        return;
    }
    message(tr("Bookmark '%1' could not be activated.").arg(name));
    // When activation fails, the handler is called directly. Combo box and check box then still
    // show the named bookmark, provided that the model knows it.
    onBookmarkActivated(name);
}

// Brings combo box and check box in line with a bookmark, whichever window activated it on this
// model. A name that the model does not know changes nothing.
void TableColumnsConfigWidget::onBookmarkActivated(const QString& name)
{
    if (!m_columns)
        return;
    const model::TableColumnsBookmark* bookmark = m_columns->getBookmarkModel()->findByName(name);
    if (!bookmark)
        return;
    // Exact and case-sensitive, so that "Walls" and "walls" count as two bookmarks. If the text is
    // not found, findText gives -1 and the box shows no entry.
    m_bookmarks->setCurrentIndex(
        m_bookmarks->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_global->setChecked(bookmark->getType() == model::ITypedBookmark::KindGlobal);
}

void TableColumnsConfigWidget::onBookmarkUpdated(const QString& name)
{
    // The check box describes the bookmark named in the combo box, so updates of other bookmarks
    // must not change it.
    if (!m_columns || m_bookmarks->currentText() != name)
        return;
    if (const model::TableColumnsBookmark* bookmark
        = m_columns->getBookmarkModel()->findByName(name))
        m_global->setChecked(bookmark->getType() == model::ITypedBookmark::KindGlobal);
}

void TableColumnsConfigWidget::exportBookmarks()
{
    if (!m_columns)
        return;
    model::TableBookmarkModel* bookmarks = m_columns->getBookmarkModel();
    // Tested before the file dialog, so the user is not asked for a file that would have nothing
    // in it.
    if (bookmarks->itemCount() == 0) {
        basicGui::information(this, tr("Export Bookmarks"), tr("No bookmarks defined."));
        return;
    }
    const QString fileName = basicGui::prompts().saveFileName(nullptr, tr("Export Bookmarks"),
        folderOrDocuments(exportFolder), tr("Bookmarks (*.bkxml)"));
    if (fileName.isEmpty())
        return;
    exportFolder = QFileInfo(fileName).absolutePath();
    int status = 0;
    model::exportBookmarks(*bookmarks, fileName, status);
    // Only a status of exactly 1 counts as success; any other value is reported as a failure.
    if (status == 1)
        message(tr("Bookmarks exported."));
    else
        failure(tr("Failed to export bookmarks."));
}

void TableColumnsConfigWidget::importBookmarks()
{
    if (!m_columns)
        return;
    const QString fileName = basicGui::prompts().openFileName(nullptr, tr("Import Bookmarks"),
        folderOrDocuments(importFolder),
        tr("Exported Bookmarks (*.bkxml);;Project Bookmarks (bkm*.xml)"));
    if (fileName.isEmpty())
        return;
    importFolder = QFileInfo(fileName).absolutePath();
    model::TableBookmarkModel* bookmarks = m_columns->getBookmarkModel();
    // The count before the import shows afterwards whether a failed import still brought something
    // in. With 5 bookmarks before and 8 after, a status of 0 is reported as damage after 3
    // imported bookmarks. Without the count this would look like a complete failure.
    const int countBefore = bookmarks->itemCount();
    int status = 0;
    model::importBookmarks(*bookmarks, fileName, status);
    const int added = bookmarks->itemCount() - countBefore;
    if (status > 0)
        message(tr("Bookmarks imported."));
    else if (added > 0)
        failure(tr(
            "The file is damaged: imported the %n bookmark(s) before the damage.", nullptr, added));
    else
        failure(tr("Failed to import bookmarks."));
}

void TableColumnsConfigWidget::onCreatePropertyTypesClicked()
{
    // The popup returns nothing here. A created type arrives later through its propertyCreated
    // signal in onPropertyTypeCreated.
    basicGui::placePopup(m_addPropertyType, m_creation, 1, QPoint());
}

void TableColumnsConfigWidget::onPropertyTypeCreated(const model::PropertyTypeKey& key)
{
    if (!m_columns)
        return;
    // The columns are rebuilt first, so that the new type has a column before showColumn asks for
    // it. The reset at the end lets the views take in both changes at once.
    m_columns->rebuildColumns();
    m_columns->showColumn(key);
    m_columns->resetAndNotify();
}

// Deletes the selected property types from the project after asking about each one. The work is
// done per type, so types already deleted stay deleted when the user aborts or a later one fails.
void TableColumnsConfigWidget::onDeletePropertyTypesClicked()
{
    if (!m_columns)
        return;
    // Key texts are collected before anything is deleted, because a deletion may change the model
    // and make its indexes invalid. A selected row supplies one index for each column, so repeated
    // texts are left out.
    QStringList keyTexts;
    if (m_available->selectionModel())
        for (const QModelIndex& index : m_available->selectionModel()->selectedIndexes()) {
            const QString text = m_columns->getKeyTextAt(index);
            if (!text.isEmpty() && !keyTexts.contains(text))
                keyTexts << text;
        }
    const QString title = tr("Delete Property Types");
    if (keyTexts.isEmpty()) {
        basicGui::information(
            this, title, tr("Please select property types which should be deleted"));
        return;
    }
    model::IProject* project = m_columns->getProject();
    if (!project)
        return;
    // The project's whole domain mask is used for each deletion, and the same mask as text tells
    // the user in the questions and messages which domains are meant.
    const int domain = project->getDomainMask();
    const QString domainText = model::domainsToString(domain);
    bool yesToAll = false;
    for (const QString& keyText : qAsConst(keyTexts)) {
        const model::PropertyTypeKey key = model::PropertyTypeKey::fromString(keyText);
        if (!yesToAll) {
            const QMessageBox::StandardButton answer = basicGui::prompts().message(nullptr,
                basicGui::IPromptService::Icon::Question, title,
                html(tr("Remove property type <b>%1</b> <br> from domain <b>%2</b> <br> and delete "
                        "all associated properties?")
                         .arg(key.getName().toHtmlEscaped(), domainText.toHtmlEscaped())),
                QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Abort,
                QMessageBox::No);
            // Abort, or closing the question without an answer, ends the whole run, whereas No
            // skips just this type. YesToAll covers the present type and the remaining ones. With
            // four types and the answers Yes, No and YesToAll, the first, third and fourth are
            // deleted.
            if (answer == QMessageBox::Abort || answer == QMessageBox::NoButton)
                return;
            if (answer == QMessageBox::No)
                continue;
            yesToAll = answer == QMessageBox::YesToAll;
        }
        // A fresh error object for each type keeps a failure from being carried over to the next
        // one.
        basic::ErrorCode error;
        int deleted = 0;
        const QString details = QStringLiteral("%1 / %2").arg(
            key.getName().toHtmlEscaped(), model::dataTypeToString(key.getDataType()));
        if (project->deletePropertyType(error, key, domain, deleted) == 1) {
            // After YesToAll the success messages are left out as well, or the user would still
            // have to confirm each type. Failures are reported in either case, and the loop goes
            // on after them.
            if (!yesToAll)
                basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Information,
                    tr("Remove Property Type"),
                    html(tr("Property <b> %1 </b> has been removed from domain %2.")
                             .arg(details, domainText.toHtmlEscaped())),
                    QMessageBox::Ok, QMessageBox::Ok);
        } else {
            basicGui::warning(nullptr, tr("Remove Property Type"),
                html(tr("Property <b> %1 </b> could not be removed from domain %2.")
                         .arg(details, domainText.toHtmlEscaped())));
        }
    }
}

void TableColumnsConfigWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Applies the filter text again each time the form appears, since the model may have been
    // reordered while it was hidden, and previousFilter may have been changed by another window.
    setFilter(m_filter->text());
}

void TableColumnsConfigWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Sent for each hide event. Qt also delivers one when the window is minimised, so a receiver
    // must not take the signal to mean that the form was closed.
    emit widgetHidden();
}

ConfigColumnsWidget::ConfigColumnsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("ConfigColumnsWidget"));
    resize(520, 72);
    auto* row = new QHBoxLayout(this);
    m_configure = tool(this, QStringLiteral("toolButtonConfigureColumns"), tr("Configure Columns"),
        QStringLiteral("<p><b>%1</b><br>%2</p>")
            .arg(tr("Configure Columns"),
                tr("Choose visible columns in tree view from available properties")),
        QStringLiteral(":/options/Resources/options/table_selection_column_32x32.png"));
    m_configure->setIconSize(QSize(32, 32));
    auto* label = new QLabel(tr("Bookmarks"), this);
    label->setObjectName(QStringLiteral("labelBookmarks"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("labelIcon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/search/Resources/search/book_bookmark_16x16.png")));
    m_bookmarks = new QComboBox(this);
    m_bookmarks->setObjectName(QStringLiteral("comboBoxTableConfigBookmarks"));
    m_bookmarks->setEditable(true);
    // As in the large form, typed text is just a name until the create button is pressed; Enter
    // alone adds nothing to the model.
    m_bookmarks->setInsertPolicy(QComboBox::NoInsert);
    m_bookmarks->setMinimumSize(120, 24);
    m_bookmarks->setToolTip(tr("Available Bookmarks"));
    QToolButton* create = tool(this, QStringLiteral("toolButtonCreateTableConfigBookmark"),
        QStringLiteral("+"), tr("Create Bookmark"),
        QStringLiteral(":/addremove/Resources/addremove/add_green_16x16.png"));
    QToolButton* remove = tool(this, QStringLiteral("toolButtonDeleteTableConfigBookmark"),
        QStringLiteral("-"), tr("Delete Current Bookmark"),
        QStringLiteral(":/addremove/Resources/addremove/remove_red_16x16.png"));
    for (QToolButton* button : {create, remove}) {
        button->setFixedSize(24, 24);
        button->setIconSize(QSize(16, 16));
    }
    m_global = new QCheckBox(tr("Global Bookmark"), this);
    m_global->setObjectName(QStringLiteral("checkBoxGlobalBookmark"));
    m_global->setToolTip(tr("Global or User Bookmark"));
    row->addWidget(m_configure);
    row->addWidget(label);
    row->addWidget(icon);
    row->addWidget(m_bookmarks, 1);
    row->addWidget(create);
    row->addWidget(remove);
    row->addWidget(m_global);
    // Connected first and therefore run first: the popup is gone before a slot that a caller
    // connects to this button opens something else.
    connect(m_configure, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_bookmarks, QOverload<const QString&>::of(&QComboBox::activated), this,
        &ConfigColumnsWidget::activateBookmark);
    connect(create, &QToolButton::clicked, this, &ConfigColumnsWidget::createBookmark);
    connect(remove, &QToolButton::clicked, this, &ConfigColumnsWidget::deleteBookmark);
}

// Takes the columns model from the hierarchy. Without a hierarchy, or when it has no columns
// model, the stored pointer is null and the bookmark actions below return at once.
void ConfigColumnsWidget::setHierarchy(model::ContainerModel* hierarchy)
{
    m_hierarchy = hierarchy;
    m_columns = hierarchy ? hierarchy->getTableColumnsModel() : nullptr;
    model::TableColumnsModel* columns = m_columns;
    if (!columns)
        return;
    m_bookmarks->setModel(columns->getBookmarkModel());
    m_bookmarks->setCurrentIndex(-1);
    connect(columns->getBookmarkModel(), &model::TableBookmarkModel::bookmarkActivated, this,
        &ConfigColumnsWidget::onBookmarkActivated);
    connect(columns->getBookmarkModel(), &model::TableBookmarkModel::bookmarkUpdated, this,
        &ConfigColumnsWidget::onBookmarkUpdated);
}

void ConfigColumnsWidget::createBookmark()
{
    if (!m_columns)
        return;
    const QString name = m_bookmarks->currentText();
    model::TableBookmarkModel* bookmarks = m_columns->getBookmarkModel();
    bookmarks->createBookmark(name,
        m_global->isChecked() ? model::ITypedBookmark::KindGlobal
                              : model::ITypedBookmark::KindUser);
    // This popup has no line for messages. The combo box is set to the index that the model
    // reports for the name, and the popup closes.
    m_bookmarks->setCurrentIndex(bookmarks->indexOfBookmark(name));
    hide();
}

void ConfigColumnsWidget::deleteBookmark()
{
    if (!m_columns)
        return;
    // The popup stays open here, while creating and activating close it. The check box is cleared
    // only after the bookmark was really removed.
    if (m_columns->getBookmarkModel()->removeBookmark(m_bookmarks->currentText()))
        m_global->setChecked(false);
}

void ConfigColumnsWidget::activateBookmark(const QString& name)
{
    if (!m_columns)
        return;
    // A failed activation still shows the named bookmark in the controls if the model has it. The
    // popup closes in both cases.
    if (!m_columns->getBookmarkModel()->activateBookmark(name))
        onBookmarkActivated(name);
    hide();
}

// Also runs when the bookmark was activated elsewhere on the same bookmark model, for instance in
// the large form, so both show the same one.
void ConfigColumnsWidget::onBookmarkActivated(const QString& name)
{
    if (!m_columns)
        return;
    const model::TableColumnsBookmark* bookmark = m_columns->getBookmarkModel()->findByName(name);
    if (!bookmark)
        return;
    m_bookmarks->setCurrentIndex(
        m_bookmarks->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_global->setChecked(bookmark->getType() == model::ITypedBookmark::KindGlobal);
}

void ConfigColumnsWidget::onBookmarkUpdated(const QString& name)
{
    // Ignores updates of bookmarks other than the one named in the combo box, whose kind the check
    // box shows.
    if (!m_columns || m_bookmarks->currentText() != name)
        return;
    if (const model::TableColumnsBookmark* bookmark
        = m_columns->getBookmarkModel()->findByName(name))
        m_global->setChecked(bookmark->getType() == model::ITypedBookmark::KindGlobal);
}

} // namespace modelGui
