/*
 * Keeps a row for each property type of the project's domain and passes the rows the user ticks to
 * a second model, m_visible, as shown columns. rebuildColumns fills the rows from the project's
 * type model and carries the shown columns over by key text. The items are owned here while
 * m_visible is handed pointers to them, so it is emptied before they are deleted. Visibility
 * changes go through setColumnVisible, which keeps the item's flag and m_visible in step; its
 * callers first check that a type to be shown is active. Changes that affect many rows end with a
 * model reset and tableUpdated.
 */
#include "tablecolumnsmodel.h"

#include "project.h"
#include "resourceicons.h"

#include <basic/unitcatalog.h>

#include <QColor>
#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <functional>

namespace model {

namespace {

// Qt looks translations up by this context together with the source text, so a changed context no
// longer finds the existing translations.
const char* const TranslationContext = "model::TableColumnsModel";

QString emptyTypeText()
{
    return QCoreApplication::translate(TranslationContext, "<Empty PropertyType>");
}

// The key's data type wins. A key without one shows the registered type's own text behind a "./."
// mark, so a type text of X reads "./. [X]".
QString dataTypeText(const PropertyTypeKey& key, const PropertyType& type)
{
    if (key.getDataType() != DataTypeUnknown)
        return dataTypeToString(key.getDataType());
    return QStringLiteral("./. [%1]").arg(type.getDataTypeText());
}

// Registered types by their inheritable flag, unregistered ones last by key text.
bool lessByInheritable(const PropertyTypeKey& a, const PropertyTypeKey& b, bool ascending)
{
    const PropertyType* typeA = PropertyType::lookupByKey(a);
    const PropertyType* typeB = PropertyType::lookupByKey(b);
    if (typeA && typeB) {
        // Descending swaps the two tests instead of negating the ascending result: two types with
        // equal flags must compare false both ways, or the sort would get an invalid ordering.
        return ascending ? !typeA->isInheritable() && typeB->isInheritable()
                         : typeA->isInheritable() && !typeB->isInheritable();
    }
    // Exactly one of the two is registered here, and it comes first in either direction; the
    // direction does not reach unregistered keys at all.
    if (typeA || typeB)
        return typeA != nullptr;
    return a.toString() < b.toString();
}

using ItemOrder = std::function<bool(const TableColumnsItem*, const TableColumnsItem*)>;

// Adapts a comparison of keys to one of items, so that the shared key comparisons can be used for
// sorting rows.
ItemOrder byKey(bool (*lessThan)(const PropertyTypeKey&, const PropertyTypeKey&))
{
    return [lessThan](const TableColumnsItem* a, const TableColumnsItem* b) {
        return lessThan(a->getKey(), b->getKey());
    };
}

// Gives the comparison for a column, or an empty function for an unknown column, which sort()
// takes as "leave the rows alone". The comparisons are strict, so rows with equal values count as
// equal and keep their former order.
ItemOrder orderOf(int column, Qt::SortOrder order)
{
    const bool ascending = order == Qt::AscendingOrder;
    switch (column) {
    case TableColumnsModel::ColumnVisible:
        // Ascending puts ticked rows first: visible, hidden, visible becomes visible, visible,
        // hidden, and the two visible rows keep their order.
        return [ascending](const TableColumnsItem* a, const TableColumnsItem* b) {
            return ascending ? a->isVisible() && !b->isVisible()
                             : !a->isVisible() && b->isVisible();
        };
    case TableColumnsModel::ColumnName:
        return [ascending](const TableColumnsItem* a, const TableColumnsItem* b) {
            return ascending ? a->getKey().getName() < b->getKey().getName()
                             : b->getKey().getName() < a->getKey().getName();
        };
    case TableColumnsModel::ColumnDisplayName:
        return byKey(ascending ? lessByDisplayName : greaterByDisplayName);
    case TableColumnsModel::ColumnDataType:
        return byKey(ascending ? lessByDataType : greaterByDataType);
    case TableColumnsModel::ColumnUnit:
        return byKey(ascending ? lessByUnit : greaterByUnit);
    case TableColumnsModel::ColumnInheritable:
        return [ascending](const TableColumnsItem* a, const TableColumnsItem* b) {
            return lessByInheritable(a->getKey(), b->getKey(), ascending);
        };
    // For the two flag columns below, ascending takes the greater-than comparison, the reverse of
    // the text columns above.
    case TableColumnsModel::ColumnActive:
        return byKey(ascending ? greaterByActive : lessByActive);
    case TableColumnsModel::ColumnEqualCheck:
        return byKey(ascending ? greaterByEqualCheck : lessByEqualCheck);
    default:
        return ItemOrder();
    }
}

} // namespace

TableColumnsModel::TableColumnsModel(IProject* project, QObject* parent)
    : basic::TableModel(parent)
    , m_bookmarks(this)
    , m_project(project)
{
    // Registers with the type model; the destructor undoes this. Without a project there is no
    // type model and the table stays unregistered.
    if (PropertyTypeModel* types = getPropertyTypeModel())
        types->addTableColumnsModel(this);
}

TableColumnsModel::~TableColumnsModel()
{
    // m_visible was given pointers to the items, so it has to let go of them before they are
    // deleted.
    m_visible.clearVisible();
    qDeleteAll(m_items);
    m_items.clear();
    // The table is already empty and consistent when it leaves the type model, so a call back
    // during the removal would meet no deleted item.
    setCachedRowCount(0);
    if (PropertyTypeModel* types = getPropertyTypeModel())
        types->removeTableColumnsModel(this);
}

PropertyTypeModel* TableColumnsModel::getPropertyTypeModel() const
{
    // Null without a project, so callers test the result before using it.
    return m_project ? m_project->getPropertyTypeModel() : nullptr;
}

QVariant TableColumnsModel::data(const QModelIndex& index, int role) const
{
    const TableColumnsItem* item = itemAt(index);
    if (!item)
        return QVariant();
    const PropertyTypeKey& key = item->getKey();
    // Null when the key has no registered type. The row still exists then: its name comes from the
    // key, and the cells that need the type show a placeholder.
    const PropertyType* type = PropertyType::lookupByKey(key);
    const PropertyTypeModel* types = getPropertyTypeModel();
    const QString keyText = key.toString();
    const int column = index.column();

    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case ColumnName:
            return key.getName();
        case ColumnDisplayName:
            return type ? type->getDisplayName() : emptyTypeText();
        case ColumnDataType:
            return type ? dataTypeText(key, *type) : emptyTypeText();
        case ColumnUnit:
            return type ? type->getUnit() : emptyTypeText();
        default:
            return QVariant();
        }
    case Qt::EditRole:
        // A display name that was not explicitly set gives no edit text, so the editor does not
        // offer the text shown in the cell as if someone had entered it.
        if (column == ColumnDisplayName && type && !type->hasEmptyDisplayName())
            return type->getDisplayName();
        return QVariant();
    case Qt::DecorationRole:
        switch (column) {
        case ColumnVisible:
            return resourceIcon(item->isVisible() ? icons::checked : icons::unchecked);
        case ColumnInheritable:
            // Without a registered type there is no flag to show, which is different from a flag
            // that is off.
            if (!type)
                return resourceIcon(icons::forbidden);
            return resourceIcon(type->isInheritable() ? icons::checked : icons::unchecked);
        case ColumnActive:
            return resourceIcon(isActiveType(key) ? icons::checked : icons::unchecked);
        case ColumnEqualCheck:
            return resourceIcon(
                types && types->isEqualCheck(keyText) ? icons::equal : icons::empty);
        default:
            return QVariant();
        }
    case Qt::ToolTipRole:
        if (column == ColumnDisplayName && type && type->hasEmptyDisplayName())
            return QCoreApplication::translate(TranslationContext, "not explicitly set");
        if (column == ColumnUnit && type)
            return basic::UnitCatalog::unitName(type->getUnit());
        return QVariant();
    case Qt::BackgroundRole:
        // An inactive type is greyed out in all its columns; for an active one the empty value
        // leaves the colours to the view.
        return isActiveType(key) ? QVariant() : QVariant(QColor(200, 200, 200, 255));
    case Qt::ForegroundRole:
        return isActiveType(key) ? QVariant() : QVariant(QColor(230, 230, 230, 255));
    default:
        return QVariant();
    }
}

bool TableColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const TableColumnsItem* item = itemAt(index);
    if (!item || role != Qt::EditRole || index.column() != ColumnDisplayName)
        return false;
    PropertyType* type = PropertyType::lookupByKey(item->getKey());
    if (!type)
        return false;
    const QString text = value.toString();
    // Entering the same text again counts as accepted but changes nothing, so no listener is told.
    // A row without a registered type has nowhere to keep a name and refuses the edit above.
    if (text != type->getDisplayName()) {
        type->setDisplayName(text);
        emit dataChanged(index, index);
        emit tableUpdated();
    }
    return true;
}

Qt::ItemFlags TableColumnsModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags defaults = basic::TableModel::flags(index);
    return index.isValid() && index.column() == ColumnDisplayName ? defaults | Qt::ItemIsEditable
                                                                  : defaults;
}

// Sorts the active types and keeps the inactive ones below them in their former relative order,
// whatever the column and direction. With rows b, X, a, Y, where X and Y are inactive, ascending
// by name gives a, b, X, Y.
void TableColumnsModel::sort(int column, Qt::SortOrder order)
{
    const ItemOrder lessThan = orderOf(column, order);
    if (!lessThan)
        return;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Persistent indexes know only row numbers, which the sort makes stale. The item behind each
    // one is remembered now, so that its new row can be looked up afterwards.
    QList<TableColumnsItem*> itemsBefore;
    for (const QModelIndex& index : before)
        itemsBefore.append(itemAt(index));

    // The functions wrapped by byKey receive nothing but two keys, so the type model cannot be
    // passed to them as an argument. The marks are set before the sorting and taken back right
    // after it.
    setPropertyTypeSortMarks(getPropertyTypeModel());
    // Items beyond the cached row count are not shown as rows and stay where they are; the smaller
    // of the two counts also keeps the range inside the list.
    const auto end = m_items.begin() + std::min(cachedRowCount(), int(m_items.size()));
    const auto activeEnd = std::stable_partition(m_items.begin(), end,
        [this](const TableColumnsItem* item) { return isActiveType(item->getKey()); });
    std::stable_sort(m_items.begin(), activeEnd, lessThan);
    setPropertyTypeSortMarks(nullptr);

    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        // An index that had no item was remembered as null, is not found here and becomes invalid.
        const int row = m_items.indexOf(itemsBefore.at(i));
        after.append(row < 0 ? QModelIndex() : index(row, before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

const QStringList& TableColumnsModel::headerLabels() const
{
    // Translated once, at the first call, and kept while the program runs, so the translator has
    // to be installed before that. The order has to match the column numbers.
    static const QStringList labels {QCoreApplication::translate(TranslationContext, "Visible"),
        QCoreApplication::translate(TranslationContext, "Name"),
        QCoreApplication::translate(TranslationContext, "Display Name"),
        QCoreApplication::translate(TranslationContext, "Datatype"),
        QCoreApplication::translate(TranslationContext, "Unit"),
        QCoreApplication::translate(TranslationContext, "Inh."),
        QCoreApplication::translate(TranslationContext, "Active"), QStringLiteral("=")};
    return labels;
}

void TableColumnsModel::swapItems(int i, int j)
{
    // Only the list changes: no signal is sent, and a position out of range is ignored.
    if (i >= 0 && j >= 0 && i < m_items.size() && j < m_items.size())
        m_items.swapItemsAt(i, j);
}

int TableColumnsModel::itemCount() const
{
    return m_items.size();
}

QString TableColumnsModel::itemText(int i) const
{
    if (i < 0 || i >= cachedRowCount() || i >= m_items.size())
        return QString();
    const PropertyTypeKey& key = m_items.at(i)->getKey();
    const PropertyType* type = PropertyType::lookupByKey(key);
    // One arg() call fills all four places at once, so a name that itself contains "%2" is not
    // taken for a place to fill.
    QString text
        = QStringLiteral("%1 %2 %3 %4")
              .arg(key.getName(), dataTypeToString(key.getDataType()),
                  type ? type->getUnit() : QString(), type ? type->getDisplayName() : QString());
    const PropertyTypeModel* types = getPropertyTypeModel();
    // The mark follows the display name without a space, so text search can find rows by their
    // equal check too.
    if (types && types->isEqualCheck(key.toString()))
        text += QLatin1Char('=');
    return text;
}

TableColumnsItem* TableColumnsModel::getItem(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

TableColumnsItem* TableColumnsModel::findItem(const QString& keyText) const
{
    // Walks the list and builds the key text of each item on the way; for many keys setVisibleKeys
    // builds a hash instead.
    for (TableColumnsItem* item : m_items) {
        if (item->getKey().toString() == keyText)
            return item;
    }
    return nullptr;
}

QList<PropertyTypeKey> TableColumnsModel::getKeys() const
{
    QList<PropertyTypeKey> keys;
    for (const TableColumnsItem* item : m_items)
        keys.append(item->getKey());
    return keys;
}

QString TableColumnsModel::getKeyTextAt(const QModelIndex& index) const
{
    // An invalid index has row -1 and so gives an empty text.
    const int row = index.row();
    return row >= 0 && row < m_items.size() ? m_items.at(row)->getKey().toString() : QString();
}

// The one place where an item's flag and m_visible change together. With notify false nothing is
// wrapped in a reset here, so the caller has to reset m_visible itself, as rebuildColumns and
// resetAndNotify do. It does not check whether the type is active.
void TableColumnsModel::setColumnVisible(TableColumnsItem* item, bool visible, bool notify)
{
    // Keeps an item from being added to m_visible twice, or removed when it is not there.
    if (item->isVisible() == visible)
        return;
    item->setVisible(visible);
    if (notify) {
        m_visible.beginUpdate();
        m_visible.beginReset();
    }
    if (visible)
        m_visible.addItem(item, notify);
    else
        m_visible.removeItem(item, notify);
    if (notify) {
        m_visible.endReset();
        m_visible.endUpdate();
    }
}

void TableColumnsModel::showColumn(const PropertyTypeKey& key)
{
    TableColumnsItem* item = findItem(key.toString());
    if (!item || item->isVisible() || !isActiveType(key))
        return;
    setColumnVisible(item, true, true);
    // The flag column of the row changed; the rows themselves stay.
    const int row = m_items.indexOf(item);
    if (row < cachedRowCount())
        emit dataChanged(index(row, ColumnVisible), index(row, ColumnVisible));
}

void TableColumnsModel::hideColumn(const PropertyTypeKey& key)
{
    // Unlike showColumn this does not ask whether the type is active: a column whose type was
    // deactivated while shown can still be hidden.
    TableColumnsItem* item = findItem(key.toString());
    if (!item || !item->isVisible())
        return;
    setColumnVisible(item, false, true);
    const int row = m_items.indexOf(item);
    if (row < cachedRowCount())
        emit dataChanged(index(row, ColumnVisible), index(row, ColumnVisible));
}

void TableColumnsModel::showAll()
{
    // The outer update encloses the ones setColumnVisible opens for each item, so begin and end
    // calls have to stay paired on every path.
    m_visible.beginUpdate();
    const int count = std::min(cachedRowCount(), int(m_items.size()));
    for (int row = 0; row < count; ++row) {
        TableColumnsItem* item = m_items.at(row);
        if (!item->isVisible() && isActiveType(item->getKey()))
            setColumnVisible(item, true, true);
    }
    m_visible.endUpdate();
    resetAndNotify();
}

void TableColumnsModel::showRows(const QModelIndexList& indexes)
{
    m_visible.beginUpdate();
    showItemsOfRows(indexes);
    m_visible.endUpdate();
    resetAndNotify();
}

void TableColumnsModel::toggleVisibilityRows(const QModelIndexList& indexes)
{
    m_visible.beginUpdate();
    // Each index toggles its row, so an active row listed twice ends as it began: pass one index
    // per row. An inactive row can be hidden but not shown again.
    for (const QModelIndex& index : indexes) {
        TableColumnsItem* item = itemAt(index);
        if (!item)
            continue;
        if (item->isVisible())
            setColumnVisible(item, false, false);
        else if (isActiveType(item->getKey()))
            setColumnVisible(item, true, false);
    }
    m_visible.endUpdate();
    resetAndNotify();
}

void TableColumnsModel::toggleActiveRows(const QModelIndexList& indexes)
{
    PropertyTypeModel* types = getPropertyTypeModel();
    if (types) {
        // The keys are copied out and handed over in one call; no item is touched after it, so the
        // items may be replaced meanwhile.
        QList<PropertyTypeKey> keys;
        for (const QModelIndex& index : indexes) {
            if (const TableColumnsItem* item = itemAt(index))
                keys.append(item->getKey());
        }
        types->toggleActive(keys);
    }
    resetAndNotify();
}

void TableColumnsModel::toggleEqualCheckAt(const QModelIndex& index)
{
    const TableColumnsItem* item = itemAt(index);
    PropertyTypeModel* types = getPropertyTypeModel();
    if (item && types)
        types->toggleEqualCheck({item->getKey()});
    resetAndNotify();
}

void TableColumnsModel::toggleInheritableAt(const QModelIndex& index)
{
    const TableColumnsItem* item = itemAt(index);
    // A row without a registered type has no flag to flip; the reset below still happens.
    if (PropertyType* type = item ? PropertyType::lookupByKey(item->getKey()) : nullptr)
        type->setInheritable(!type->isInheritable());
    resetAndNotify();
}

void TableColumnsModel::setVisibleKeys(const QStringList& keyTexts, bool visible, bool notify)
{
    // Maps the active types once, so that a long list of keys does not search all items for each
    // key. Keys that are inactive or not in the table are skipped, for hiding as well as for
    // showing.
    QHash<QString, TableColumnsItem*> items;
    for (TableColumnsItem* item : qAsConst(m_items)) {
        if (isActiveType(item->getKey()))
            items.insert(item->getKey().toString(), item);
    }
    if (notify)
        m_visible.beginUpdate();
    // Goes by the caller's order, so rebuildColumns gives the columns back to m_visible in the
    // order in which it reported them.
    for (const QString& text : keyTexts) {
        if (TableColumnsItem* item = items.value(text))
            setColumnVisible(item, visible, notify);
    }
    if (notify) {
        m_visible.endUpdate();
        resetAndNotify();
    }
}

void TableColumnsModel::rebuildColumns()
{
    const PropertyTypeModel* types = getPropertyTypeModel();
    // A type model exists only when there is a project, so the project can be used here without a
    // test of its own.
    const QList<PropertyTypeKey> keys
        = types ? types->getKeysOfDomain(m_project->getType()) : QList<PropertyTypeKey>();
    // Has to be read before clearVisible. Key texts are kept rather than items, because the items
    // are deleted below.
    const QStringList formerVisible = m_visible.getVisibleKeyTexts();

    m_visible.beginReset();
    m_visible.clearVisible();
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    for (const PropertyTypeKey& key : keys)
        m_items.append(new TableColumnsItem(key, false));
    // Both resets are still open, so this runs without notifying. If A, B and C were shown and B
    // has become inactive or left the domain, only A and C return.
    setVisibleKeys(formerVisible, true, false);
    // Set inside the reset, so that views asking after endResetModel see the new number of rows.
    setCachedRowCount(m_items.size());
    endResetModel();
    m_visible.endReset();
    emit tableUpdated();
}

void TableColumnsModel::resetAndNotify()
{
    resetModel();
    // Nothing changes between the two calls. The empty reset makes the views of m_visible read it
    // again, which callers that changed columns without notifying rely on.
    m_visible.beginReset();
    m_visible.endReset();
    emit tableUpdated();
}

QStringList TableColumnsModel::getCheckedKeys() const
{
    QStringList texts;
    // The result follows the order of the rows, which sorting changes, not the order of the
    // columns in m_visible.
    for (const TableColumnsItem* item : m_items) {
        if (item->isVisible())
            texts.append(item->getKey().toString());
    }
    return texts;
}

void TableColumnsModel::uncheckAll()
{
    setAllVisible(false);
}

void TableColumnsModel::checkAll()
{
    setAllVisible(true);
}

void TableColumnsModel::setChecked(const QStringList& keyTexts, bool on)
{
    setVisibleKeys(keyTexts, on, true);
}

void TableColumnsModel::clear(bool withBookmarks)
{
    // m_visible finishes its own reset before the items are deleted, so its views hold no column
    // whose item is gone.
    m_visible.beginReset();
    m_visible.clearVisible();
    m_visible.endReset();
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    setCachedRowCount(0);
    if (withBookmarks)
        m_bookmarks.clear();
    endResetModel();
    emit tableUpdated();
}

void TableColumnsModel::notifyAllDataChanged()
{
    const int rows = rowCount();
    // An empty table sends nothing, since it has no last row to name as the end of the range.
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

bool TableColumnsModel::isActiveType(const PropertyTypeKey& key) const
{
    const PropertyTypeModel* types = getPropertyTypeModel();
    // Without a type model each type counts as active, so rows are neither greyed out nor kept
    // from being shown.
    return !types || types->isActive(key.toString());
}

TableColumnsItem* TableColumnsModel::itemAt(const QModelIndex& index) const
{
    const int row = index.row();
    // The row has to lie within both the count the views were told and the real list; the two can
    // differ while the items are being exchanged.
    if (!index.isValid() || row >= cachedRowCount() || row >= m_items.size())
        return nullptr;
    return m_items.at(row);
}

void TableColumnsModel::setAllVisible(bool visible)
{
    m_visible.beginUpdate();
    beginResetModel();
    for (TableColumnsItem* item : qAsConst(m_items)) {
        // Hiding reaches inactive types too, while showing leaves them out. Unlike showAll this
        // covers the whole list, not just the cached rows.
        if (!visible || isActiveType(item->getKey()))
            setColumnVisible(item, visible, true);
    }
    endResetModel();
    m_visible.endUpdate();
    emit tableUpdated();
}

void TableColumnsModel::showItemsOfRows(const QModelIndexList& indexes)
{
    for (const QModelIndex& index : indexes) {
        TableColumnsItem* item = itemAt(index);
        // The visibility test makes repeated indexes harmless: several selected cells of one row
        // show its column once.
        if (item && !item->isVisible() && isActiveType(item->getKey()))
            setColumnVisible(item, true, true);
    }
}
} // namespace model
