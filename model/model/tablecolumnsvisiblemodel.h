#pragma once

#include <model/propertytype.h>

#include <basic/tablemodel.h>

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QStringList>

namespace model {

// One candidate column of a hierarchy view: a property type and whether the column shows.
class TableColumnsItem
{
public:
    TableColumnsItem(const PropertyTypeKey& key, bool visible);
    virtual ~TableColumnsItem();

    const PropertyTypeKey& getKey() const { return m_key; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

private:
    PropertyTypeKey m_key;
    bool m_visible;
};

// The columns of one hierarchy view: the fixed leading columns that the domain sets and then
// the visible property columns in the user's order. The visible items belong to the view's
// column table, which keeps each item's flag in step with this list. As a table it lists the
// visible columns ("Name", "Datatype") for reordering.
//
// Two brackets: beginUpdate()/endUpdate() around visibility changes, whose outermost end emits
// visibilityChanged(); beginReset()/endReset() around changes of the rows, one model reset
// that re-reads the row count at its outermost end.
class TableColumnsVisibleModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit TableColumnsVisibleModel(QObject* parent = nullptr);
    ~TableColumnsVisibleModel() override;

    void setFixedKeys(const QList<PropertyTypeKey>& keys) { m_fixedKeys = keys; }
    QList<PropertyTypeKey> getFixedKeys() const { return m_fixedKeys; }
    int getFixedKeyCount() const { return m_fixedKeys.size(); }
    // Null outside the list.
    TableColumnsItem* getItem(int i) const;
    const QList<TableColumnsItem*>& getItems() const { return m_items; }
    QList<PropertyTypeKey> getVisibleKeys() const;
    QStringList getVisibleKeyTexts() const;
    // The fixed keys first, then the visible ones; the empty key beyond them.
    PropertyTypeKey getColumnKey(int column) const;
    // The position among the fixed key texts (only when asked) followed by the visible ones;
    // -1 when absent.
    int indexOfKeyText(const QString& keyText, bool withFixed) const;
    // One header label per view column, each behind five blanks: display names with their unit
    // in brackets, or the plain names.
    QStringList getColumnNames(bool displayNames) const;

    // Empties the list without a signal; the bracket depth returns to 0.
    void clearVisible();
    void beginUpdate();
    // An end without a begin is ignored.
    void endUpdate();
    void beginReset() { basic::TableModel::beginUpdate(); }
    void endReset() { basic::TableModel::endUpdate(); }

    // Nothing when the item is listed already; with notify inside both brackets.
    void addItem(TableColumnsItem* item, bool notify);
    // Removes every occurrence; with notify, when something went, inside both brackets.
    void removeItem(TableColumnsItem* item, bool notify);
    // Hides the items of the rows (column 0 indexes) and takes them from the list.
    void hideRows(const QModelIndexList& indexes);
    // Each row moves one up; a first row stays first. Emits orderChanged() in any case.
    void moveRowsUp(const QModelIndexList& indexes);
    // Each row moves one down; a last row stays last. Emits orderChanged() in any case.
    void moveRowsDown(const QModelIndexList& indexes);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // By name (column 0) or datatype text (column 1).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override;
    // Empty: the text search of the panel finds no row here.
    QString itemText(int i) const override;

signals:
    void visibilityChanged();
    void orderChanged();

private:
    QList<PropertyTypeKey> m_fixedKeys;
    QList<TableColumnsItem*> m_items;
    QString m_labelPrefix;
    int m_updateDepth = 0;
};

} // namespace model
