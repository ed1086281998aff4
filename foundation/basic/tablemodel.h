#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace basic {

// The base of the program's table models. It reports a cached row count instead of asking
// the data, takes its column titles from one list, and filters by moving the matching
// items to the front of the subclass's item list and shrinking the row count to them.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::DropActions supportedDropActions() const override;

    virtual int cachedRowCount() const;
    virtual const QStringList& headerLabels() const = 0;
    virtual void swapItems(int i, int j) = 0;
    virtual int itemCount() const = 0;
    // The text in which findRows searches for item i.
    virtual QString itemText(int i) const = 0;

    // Nested brackets around mass changes: one model reset, the row count re-read from
    // itemCount() when the outermost bracket closes.
    void beginUpdate();
    void endUpdate();
    // Shows every item again, in the current order of the item list.
    void resetModel();

    // Whether the items changed since the saver last wrote them; derived models set it.
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // The shown rows whose item text contains a match of any blank-separated wildcard word,
    // ignoring case; ascending.
    QList<int> findRows(const QString& filter) const;
    // Shows exactly the given rows in the given order; the others stay behind them, hidden.
    void reorder(const QList<int>& rows);

public slots:
    // Tells views that any cell may have changed.
    void forwardDataChanged();

protected:
    // For subclasses that change their item list themselves.
    void setCachedRowCount(int count);

    // Sorts the shown items (stable) between the layout signals; persistent indexes follow
    // their items.
    template <typename Item, typename LessThan>
    void sortShownItems(QList<Item>& items, LessThan lessThan)
    {
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        QList<Item> itemsBefore;
        for (const QModelIndex& index : before)
            itemsBefore.append(items.value(index.row()));
        const int shown = std::min(cachedRowCount(), int(items.size()));
        std::stable_sort(items.begin(), items.begin() + shown, lessThan);
        QModelIndexList after;
        for (int i = 0; i < before.size(); ++i)
            after.append(index(items.indexOf(itemsBefore.at(i)), before.at(i).column()));
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }

private:
    int m_rowCount = 0;
    int m_updateDepth = 0;
    bool m_modified = false;
};

} // namespace basic
