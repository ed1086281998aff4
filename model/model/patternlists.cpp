/*
 * Two editable tables, each a thin layer over a list held in memory: one row per entry and one
 * column per field of it. Reads and edits first pass the bounds check on the cell; an edit that
 * changes the text is stored and reported with dataChanged() for that cell alone. Appending,
 * removing and clearing call resetModel() instead, so row numbers taken before such a call must
 * not be used after it. Swapping two rows changes the list without a signal from here.
 */
#include "patternlists.h"

#include <algorithm>

namespace model {

namespace {

// Two roles may write, yet data() answers the display and edit roles, so reading with Qt::UserRole
// gives an empty value.
bool isEditRole(int role)
{
    return role == Qt::EditRole || role == Qt::UserRole;
}

// Guards the list accesses below. With 2 rows and 3 columns, row 2 or column 3 is refused, which
// also catches an index kept from before rows were removed.
bool isCell(const QModelIndex& index, int rows, int columns)
{
    return index.isValid() && index.row() >= 0 && index.row() < rows && index.column() >= 0
        && index.column() < columns;
}

Qt::ItemFlags editableFlags(const QModelIndex& index, Qt::ItemFlags defaults)
{
    // The invalid index stands for the table's root, not a cell, so it keeps the defaults.
    return index.isValid() ? defaults | Qt::ItemIsEditable | Qt::ItemIsDragEnabled : defaults;
}

} // namespace

// --- FilterListModel ---------------------------------------------------------------------------

FilterListModel::FilterListModel(QObject* parent)
    : basic::TableModel(parent)
{
}

void FilterListModel::addDefaultFilter()
{
    addFilter(QStringLiteral("zrName"), DataTypeString, QStringLiteral("*"));
}

void FilterListModel::addFilter(const QString& name, int dataType, const QString& pattern)
{
    addFilters({Filter(pattern, PropertyTypeKey(name, dataType))});
}

void FilterListModel::addFilters(const QList<Filter>& filters)
{
    if (filters.isEmpty())
        return;
    m_filters.append(filters);
    resetModel();
}

void FilterListModel::removeFilters(QList<int> rows)
{
    // Removing a row twice would take its neighbour with it.
    std::sort(rows.begin(), rows.end());
    // std::unique merges neighbours only, hence the sort before it.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Goes from the highest row down, so that a removal doesn't shift the rows still to come: for
    // rows 0 and 2 of A, B, C it takes C, then A. Upwards, C would have moved to row 1 and been
    // missed.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it >= 0 && *it < m_filters.size())
            m_filters.removeAt(*it);
    }
    resetModel();
}

QString FilterListModel::cellText(const Filter& filter, int column) const
{
    switch (column) {
    case ColumnName:
        return filter.getKey().getName();
    case ColumnDataType:
        return dataTypeToString(filter.getKey().getDataType());
    case ColumnPattern:
        return filter.getPattern();
    default:
        return QString();
    }
}

QVariant FilterListModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole)
        || !isCell(index, m_filters.size(), headerLabels().size()))
        return QVariant();
    return cellText(m_filters.at(index.row()), index.column());
}

bool FilterListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isEditRole(role) || !isCell(index, m_filters.size(), headerLabels().size()))
        return false;
    const QString text = value.toString();
    Filter filter = m_filters.at(index.row());
    // Compares with the text the cell shows, so closing an editor without a change stores nothing
    // and emits no signal.
    if (text == cellText(filter, index.column()))
        return false;

    // Filter and key are changed as copies; the list gets the result in one assignment after the
    // switch.
    PropertyTypeKey key = filter.getKey();
    switch (index.column()) {
    case ColumnName:
        key.setName(text);
        filter.setKey(key);
        break;
    case ColumnDataType:
        key.setDataType(stringToDataType(text));
        filter.setKey(key);
        break;
    default:
        filter.setPattern(text);
        break;
    }
    m_filters[index.row()] = filter;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags FilterListModel::flags(const QModelIndex& index) const
{
    return editableFlags(index, basic::TableModel::flags(index));
}

const QStringList& FilterListModel::headerLabels() const
{
    // Translated at the first call and kept from then on. The number of labels is also the column
    // limit in data() and setData().
    static const QStringList labels = {tr("Name"), tr("Datatype"), tr("Pattern")};
    return labels;
}

void FilterListModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < m_filters.size() && j < m_filters.size())
        m_filters.swapItemsAt(i, j);
}

QString FilterListModel::itemText(int) const
{
    return QString();
}

// --- PatternListModel --------------------------------------------------------------------------

PatternListModel::PatternListModel(QObject* parent)
    : basic::TableModel(parent)
{
}

void PatternListModel::addPattern(const QString& pattern, const QString& comment)
{
    addPatterns({PatternEntry {pattern, comment}});
}

void PatternListModel::addPatterns(const QList<PatternEntry>& entries)
{
    if (entries.isEmpty())
        return;
    m_patterns.append(entries);
    resetModel();
}

void PatternListModel::clearPatterns()
{
    if (m_patterns.isEmpty())
        return;
    m_patterns.clear();
    resetModel();
}

QVariant PatternListModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole)
        || !isCell(index, m_patterns.size(), headerLabels().size()))
        return QVariant();
    const PatternEntry& entry = m_patterns.at(index.row());
    return index.column() == ColumnPattern ? entry.pattern : entry.comment;
}

bool PatternListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isEditRole(role) || !isCell(index, m_patterns.size(), headerLabels().size()))
        return false;
    const QString text = value.toString();
    PatternEntry& entry = m_patterns[index.row()];
    // A reference into the list entry itself, so the assignment below stores the edit. The list
    // must not grow or shrink while it is in use.
    QString& cell = index.column() == ColumnPattern ? entry.pattern : entry.comment;
    if (text == cell)
        return false;
    cell = text;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags PatternListModel::flags(const QModelIndex& index) const
{
    return editableFlags(index, basic::TableModel::flags(index));
}

const QStringList& PatternListModel::headerLabels() const
{
    static const QStringList labels = {tr("Pattern"), tr("Comment")};
    return labels;
}

void PatternListModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < m_patterns.size() && j < m_patterns.size())
        m_patterns.swapItemsAt(i, j);
}

QString PatternListModel::itemText(int) const
{
    return QString();
}

} // namespace model
