/*
 * Serves views a cached row count, so items past it stay in the subclass's list but hidden. A
 * filter is findRows() followed by reorder() with its result; resetModel() shows everything again.
 */
#include "tablemodel.h"

#include <QRegExp>
#include <QVector>

namespace basic {

TableModel::TableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cachedRowCount();
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : headerLabels().size();
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        const QStringList& labels = headerLabels();
        if (section >= 0 && section < labels.size())
            return labels.at(section);
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::DropActions TableModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

int TableModel::cachedRowCount() const
{
    return m_rowCount;
}

void TableModel::beginUpdate()
{
    // Only the outermost bracket signals: two nested pairs take the depth through 1, 2, 1, 0 and
    // views see one reset.
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void TableModel::endUpdate()
{
    if (--m_updateDepth > 0)
        return;
    m_updateDepth = 0;
    // The count must be current before endResetModel(), because views ask for rowCount() again
    // when it signals.
    m_rowCount = itemCount();
    endResetModel();
}

void TableModel::resetModel()
{
    m_rowCount = itemCount();
    beginResetModel();
    endResetModel();
}

QList<int> TableModel::findRows(const QString& filter) const
{
    // An empty word becomes "**", which matches every text.
    QVector<QRegExp> patterns;
    // Words are alternatives: "ab cd" finds items that contain either. An empty filter still
    // yields one empty word and so finds every shown row, as does a doubled or trailing blank.
    const QStringList words = filter.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (const QString& word : words) {
        patterns.append(QRegExp(
            QLatin1Char('*') + word + QLatin1Char('*'), Qt::CaseInsensitive, QRegExp::Wildcard));
    }

    QList<int> rows;
    // Hidden items are not searched, so filtering again without resetModel() can only narrow the
    // result.
    const int count = cachedRowCount();
    for (int i = 0; i < count; ++i) {
        const QString text = itemText(i);
        for (const QRegExp& pattern : qAsConst(patterns)) {
            if (pattern.indexIn(text) != -1) {
                rows.append(i);
                break;
            }
        }
    }
    return rows;
}

void TableModel::reorder(const QList<int>& rows)
{
    // For items A B C D and rows 1, 3, the swaps give B A C D, then B D C A, and two rows are
    // shown. Row 3 still holds D at its turn because the earlier swap touched only lower rows. The
    // hidden items may change their order.
    beginResetModel();
    // Ascending rows move the matching items to the front in their previous order.
    for (int i = 0; i < rows.size(); ++i)
        swapItems(i, rows.at(i));
    m_rowCount = rows.size();
    endResetModel();
}

void TableModel::forwardDataChanged()
{
    emit dataChanged(QModelIndex(), QModelIndex());
}

void TableModel::setCachedRowCount(int count)
{
    m_rowCount = count;
}

} // namespace basic
