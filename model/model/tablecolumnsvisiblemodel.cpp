/*
 * Keeps an ordered list of plain item pointers behind a fixed block of leading keys and answers
 * view-column questions from the two together, fixed keys first. Showing and hiding run inside two
 * nested counters, one for the model reset and one for visibilityChanged(), so a batch of changes
 * reaches listeners as one of each. Moving and sorting change only the order and report
 * orderChanged() instead. With notify off, or through clearVisible(), the list changes silently
 * and the caller has to announce it.
 */
#include "tablecolumnsvisiblemodel.h"

#include <QCoreApplication>

#include <algorithm>

namespace model {

namespace {

const char* const TranslationContext = "model::TableColumnsVisibleModel";

// A key without a definite datatype shows that of its registered type in brackets behind "./."; an
// unregistered one falls through to the plain text of the unknown datatype.
QString dataTypeTextOf(const PropertyTypeKey& key)
{
    if (key.getDataType() == DataTypeUnknown) {
        if (const PropertyType* type = PropertyType::lookupByKey(key))
            return QStringLiteral("./. [%1]").arg(type->getDataTypeText());
    }
    return dataTypeToString(key.getDataType());
}

// The label text of a registered type: its display name with the unit in brackets.
QString displayLabel(const PropertyType& type)
{
    QString text = type.getDisplayName();
    if (!type.getUnit().isEmpty())
        text += QStringLiteral(" [%1]").arg(type.getUnit());
    return text;
}

} // namespace

TableColumnsItem::TableColumnsItem(const PropertyTypeKey& key, bool visible)
    : m_key(key)
    , m_visible(visible)
{
}

TableColumnsItem::~TableColumnsItem() = default;

TableColumnsVisibleModel::TableColumnsVisibleModel(QObject* parent)
    : basic::TableModel(parent)
    , m_labelPrefix(QStringLiteral("     "))
{
}

// The items are not deleted here: the list only points to them, so they must outlive their stay in
// it.
TableColumnsVisibleModel::~TableColumnsVisibleModel() = default;

TableColumnsItem* TableColumnsVisibleModel::getItem(int i) const
{
    return i >= 0 && i < m_items.size() ? m_items.at(i) : nullptr;
}

QList<PropertyTypeKey> TableColumnsVisibleModel::getVisibleKeys() const
{
    QList<PropertyTypeKey> keys;
    for (const TableColumnsItem* item : m_items)
        keys.append(item->getKey());
    return keys;
}

QStringList TableColumnsVisibleModel::getVisibleKeyTexts() const
{
    QStringList texts;
    for (const TableColumnsItem* item : m_items)
        texts.append(item->getKey().toString());
    return texts;
}

// With two fixed keys, column 1 is the second fixed key and column 3 is visible item 1 (3 - 2).
// getItem() catches columns past the end.
PropertyTypeKey TableColumnsVisibleModel::getColumnKey(int column) const
{
    if (column < 0)
        return PropertyTypeKey();
    if (column < m_fixedKeys.size())
        return m_fixedKeys.at(column);
    const TableColumnsItem* item = getItem(column - m_fixedKeys.size());
    return item ? item->getKey() : PropertyTypeKey();
}

// The first match counts, so a text that is both fixed and visible gives its fixed position.
int TableColumnsVisibleModel::indexOfKeyText(const QString& keyText, bool withFixed) const
{
    QStringList texts;
    if (withFixed) {
        for (const PropertyTypeKey& key : m_fixedKeys)
            texts.append(key.toString());
    }
    texts += getVisibleKeyTexts();
    return texts.indexOf(keyText);
}

QStringList TableColumnsVisibleModel::getColumnNames(bool displayNames) const
{
    QStringList labels;
    for (const PropertyTypeKey& key : m_fixedKeys) {
        // The key's own name stands in when the type is not registered.
        QString text = key.getName();
        if (const PropertyType* type = PropertyType::lookupByKey(key))
            text = displayNames ? displayLabel(*type) : type->getName();
        labels.append(m_labelPrefix + text);
    }
    for (const TableColumnsItem* item : m_items) {
        const PropertyType* type = PropertyType::lookupByKey(item->getKey());
        // Unregistered types keep their name, so that every view column has its label.
        labels.append(m_labelPrefix
            + (displayNames && type ? displayLabel(*type) : item->getKey().getName()));
    }
    return labels;
}

void TableColumnsVisibleModel::clearVisible()
{
    m_items.clear();
    // A bracket still open is dropped: its later endUpdate() finds depth 0 and emits nothing.
    m_updateDepth = 0;
}

void TableColumnsVisibleModel::beginUpdate()
{
    ++m_updateDepth;
}

void TableColumnsVisibleModel::endUpdate()
{
    if (m_updateDepth <= 0)
        return;
    if (--m_updateDepth == 0)
        emit visibilityChanged();
}

// The item's own visible flag is not touched here; the caller sets it to match.
void TableColumnsVisibleModel::addItem(TableColumnsItem* item, bool notify)
{
    if (m_items.lastIndexOf(item) >= 0)
        return;
    if (notify) {
        beginUpdate();
        beginReset();
    }
    m_items.append(item);
    if (notify) {
        // The reset ends before the visibility bracket, so that listeners of visibilityChanged()
        // meet a row count already read anew, unless an outer reset is still open.
        endReset();
        endUpdate();
    }
}

void TableColumnsVisibleModel::removeItem(TableColumnsItem* item, bool notify)
{
    if (!m_items.contains(item))
        return;
    if (notify) {
        beginUpdate();
        beginReset();
    }
    m_items.removeAll(item);
    if (notify) {
        endReset();
        endUpdate();
    }
}

void TableColumnsVisibleModel::hideRows(const QModelIndexList& indexes)
{
    beginUpdate();
    beginReset();
    // The items are collected before any is removed, since each removal shifts the rows behind it:
    // with rows 0 and 1 given, taking row 0 away first would make row 1 mean the former row 2.
    QList<TableColumnsItem*> items;
    for (const QModelIndex& index : indexes) {
        TableColumnsItem* item = index.column() == 0 ? getItem(index.row()) : nullptr;
        if (item && !items.contains(item))
            items.append(item);
    }
    for (TableColumnsItem* item : qAsConst(items)) {
        item->setVisible(false);
        // Its brackets nest in the outer ones, so the whole batch gives one reset and one signal.
        removeItem(item, true);
    }
    endReset();
    endUpdate();
}

// The rows are taken in the order given, and a block keeps together when they ascend: in A B C,
// rows 1 and 2 give B A C, then B C A.
void TableColumnsVisibleModel::moveRowsUp(const QModelIndexList& indexes)
{
    beginReset();
    TableColumnsItem* pinned = nullptr;
    for (const QModelIndex& index : indexes) {
        const int row = index.row();
        if (index.column() != 0 || row < 0 || row >= m_items.size())
            continue;
        if (row > 0)
            m_items.swapItemsAt(row - 1, row);
        else
            pinned = m_items.first();
    }
    // A first row stays first, even when a later move put another item in front of it.
    if (pinned && m_items.first() != pinned) {
        // For example, rows 0 and 1 of A B C: A is pinned, the swap for row 1 gives B A C, and
        // putting A back in front restores A B C.
        m_items.removeAll(pinned);
        m_items.prepend(pinned);
    }
    endReset();
    emit orderChanged();
}

void TableColumnsVisibleModel::moveRowsDown(const QModelIndexList& indexes)
{
    beginReset();
    TableColumnsItem* pinned = nullptr;
    // Walked from the back, so that ascending rows move as a block: in A B C, rows 0 and 1 give A
    // C B, then C A B. From the front, A would be carried along twice.
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        const int row = it->row();
        if (it->column() != 0 || row < 0 || row >= m_items.size())
            continue;
        if (row < m_items.size() - 1)
            m_items.swapItemsAt(row, row + 1);
        else
            pinned = m_items.last();
    }
    if (pinned && m_items.last() != pinned) {
        m_items.removeAll(pinned);
        m_items.append(pinned);
    }
    endReset();
    emit orderChanged();
}

QVariant TableColumnsVisibleModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the cached row count as well as the list, because the two can
    // differ until a reset ends.
    const TableColumnsItem* item
        = index.isValid() && index.row() < cachedRowCount() ? getItem(index.row()) : nullptr;
    if (!item || role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0)
        return item->getKey().getName();
    if (index.column() == 1)
        return dataTypeTextOf(item->getKey());
    return QVariant();
}

void TableColumnsVisibleModel::sort(int column, Qt::SortOrder order)
{
    if (column != 0 && column != 1)
        return;
    auto textOf = [column](const TableColumnsItem* item) {
        return column == 0 ? item->getKey().getName() : dataTypeTextOf(item->getKey());
    };
    emit layoutAboutToBeChanged();
    // Persistent indexes, such as a view's selection, are tied to their items before the sort, as
    // the row numbers mean other items afterwards.
    const QModelIndexList before = persistentIndexList();
    QList<TableColumnsItem*> itemsBefore;
    for (const QModelIndex& index : before)
        itemsBefore.append(getItem(index.row()));

    std::stable_sort(m_items.begin(), m_items.end(),
        [&textOf, order](const TableColumnsItem* a, const TableColumnsItem* b) {
            // Descending order swaps the operands instead of negating the result: equal texts then
            // still compare as equal and keep their former order.
            return order == Qt::DescendingOrder ? textOf(b) < textOf(a) : textOf(a) < textOf(b);
        });

    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        // An index that had no item finds no row and becomes invalid.
        const int row = m_items.indexOf(itemsBefore.at(i));
        after.append(row < 0 ? QModelIndex() : index(row, before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    emit orderChanged();
}

const QStringList& TableColumnsVisibleModel::headerLabels() const
{
    // Translated once, at the first call; a later change of language does not reach these labels.
    static const QStringList labels {QCoreApplication::translate(TranslationContext, "Name"),
        QCoreApplication::translate(TranslationContext, "Datatype")};
    return labels;
}

// Positions outside the list are ignored, and no signal is emitted here.
void TableColumnsVisibleModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < m_items.size() && j < m_items.size())
        m_items.swapItemsAt(i, j);
}

int TableColumnsVisibleModel::itemCount() const
{
    return m_items.size();
}

QString TableColumnsVisibleModel::itemText(int) const
{
    return QString();
}

} // namespace model
