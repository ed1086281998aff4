#pragma once

#include <model/bookmarkmodels.h>
#include <model/propertytypemodel.h>
#include <model/tablecolumnsvisiblemodel.h>

#include <basic/tablemodel.h>

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QStringList>

namespace model {

class IProject;

// The candidate columns of one hierarchy view: one row per property type of the project's
// domain with a visible flag, the visible columns in view order and the column bookmarks. The
// rows come from the project's property type model, which rebuilds this table after each
// rebuild of its own rows; only active types can be shown. An item is in the visible list
// exactly when its flag is set.
class TableColumnsModel : public basic::TableModel, public IPropertyListModel
{
    Q_OBJECT

public:
    enum Column {
        ColumnVisible = 0,
        ColumnName = 1,
        ColumnDisplayName = 2,
        ColumnDataType = 3,
        ColumnUnit = 4,
        ColumnInheritable = 5,
        ColumnActive = 6,
        ColumnEqualCheck = 7
    };

    // With a project the table registers with the project's property type model. It starts
    // empty.
    explicit TableColumnsModel(IProject* project, QObject* parent = nullptr);
    ~TableColumnsModel() override;

    IProject* getProject() const { return m_project; }
    // Null without a project.
    PropertyTypeModel* getPropertyTypeModel() const;
    TableBookmarkModel* getBookmarkModel() { return &m_bookmarks; }
    TableColumnsVisibleModel* getVisibleModel() { return &m_visible; }
    const TableColumnsVisibleModel* getVisibleModel() const { return &m_visible; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edits the display name of a registered type.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Active types first, each group in its former order; the active ones sorted by the
    // column. The order of the visible columns stays.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override;
    // Name, datatype, unit and display name, with "=" behind for equal-check types.
    QString itemText(int i) const override;

    TableColumnsItem* findItem(const QString& keyText) const;
    // The item of a row; null outside the items.
    TableColumnsItem* getItem(int row) const;
    QList<PropertyTypeKey> getKeys() const;
    // Empty outside the items.
    QString getKeyTextAt(const QModelIndex& index) const;

    void setColumnVisible(TableColumnsItem* item, bool visible, bool notify);
    // Shows the column of an active type at the end of the visible columns.
    void showColumn(const PropertyTypeKey& key);
    void hideColumn(const PropertyTypeKey& key);
    void showAll();
    void showRows(const QModelIndexList& indexes);
    // Hides visible columns and shows hidden columns of active types.
    void toggleVisibilityRows(const QModelIndexList& indexes);
    void toggleActiveRows(const QModelIndexList& indexes);
    void toggleEqualCheckAt(const QModelIndex& index);
    void toggleInheritableAt(const QModelIndex& index);
    // Texts of absent or inactive types are skipped; shown columns go to the end in the order
    // of the texts.
    void setVisibleKeys(const QStringList& keyTexts, bool visible, bool notify);
    // The rows anew from the property type model; the former visible columns that still exist
    // and are active stay visible, in their order.
    void rebuildColumns();
    void resetAndNotify();
    // For the configuration panel after it changed the visible columns directly.
    void emitTableUpdated() { emit tableUpdated(); }

    // --- Flag list: the visible flags ---
    // In row order, not in view order.
    QStringList getCheckedKeys() const override;
    void uncheckAll() override;
    void checkAll() override;
    void setChecked(const QStringList& keyTexts, bool on) override;
    // The visibility bracket of the visible-columns model.
    void beginUpdate() override { m_visible.beginUpdate(); }
    void endUpdate() override { m_visible.endUpdate(); }

signals:
    // After every change of rows, flags or visible columns.
    void tableUpdated();

public slots:
    void clear(bool withBookmarks = false);
    // Every cell of the table may have changed (a change of the property types elsewhere).
    void notifyAllDataChanged();

private:
    bool isActiveType(const PropertyTypeKey& key) const;
    TableColumnsItem* itemAt(const QModelIndex& index) const;
    void setAllVisible(bool visible);
    void showItemsOfRows(const QModelIndexList& indexes);

    QList<TableColumnsItem*> m_items;
    TableBookmarkModel m_bookmarks;
    TableColumnsVisibleModel m_visible;
    IProject* m_project;
};

} // namespace model
