#pragma once

#include <model/bookmarkmodels.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace model {

// A node of the property type tree: the invisible root, a domain node that stands for one
// domain's property type model, or a leaf with one property type of that model. A node owns
// its children.
class TreeItem : public QObject
{
    Q_OBJECT

public:
    // A leaf.
    TreeItem(TreeItem* parent, const PropertyTypeKey& key);
    // The root (no parent, no model) or a domain node, which builds its leaves at once and
    // again on every reset of its model.
    TreeItem(TreeItem* parent, PropertyTypeModel* model);
    ~TreeItem() override;

    TreeItem* parentItem() const { return m_parent; }
    const PropertyTypeKey& getKey() const { return m_key; }
    // Set on domain nodes only; null once the model is gone.
    PropertyTypeModel* getPropertyTypeModel() const { return m_model; }
    const QList<TreeItem*>& children() const { return m_children; }
    // Null outside the children.
    TreeItem* child(int i) const;
    int childCount() const { return m_children.size(); }
    // The position among the parent's children: 0 without parent, -1 when not found.
    int row() const;
    // Orders the children stably.
    void sortChildren(const std::function<bool(const TreeItem*, const TreeItem*)>& lessThan);

public slots:
    // One leaf per row of the model, in its row order.
    void onPropertyTypeModelChanged();

private:
    TreeItem* m_parent;
    QList<TreeItem*> m_children;
    PropertyTypeKey m_key;
    QPointer<PropertyTypeModel> m_model;
};

// The application-wide tree of property types: one domain node per domain project's property
// type model, in the order they were added, with one leaf per row of that model. It keeps no
// flags of its own: it reads them from the domain models, writes display names and units to
// the registered types and passes the domain models' changes on to its views.
class PropertyTypeModel_Model : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column {
        ColumnRow = 0,
        ColumnName = 1,
        ColumnDisplayName = 2,
        ColumnActive = 3,
        ColumnDataType = 4,
        ColumnUnit = 5,
        ColumnInheritable = 6,
        ColumnDomain = 7,
        ColumnEqualCheck = 8
    };

    explicit PropertyTypeModel_Model(QObject* parent = nullptr);
    ~PropertyTypeModel_Model() override;

    PropertyTypeBookmarkModel* getBookmarkModel() { return &m_bookmarks; }

    // Adds a domain node for the model inside one reset and follows the model's changes and
    // those of the column tables registered with it now.
    void addPropertyTypeModel(PropertyTypeModel* model);
    QList<PropertyTypeModel*> getPropertyTypeModels() const;
    void setAllActive(bool active);
    // On every domain whose bit lies in the mask; true when at least one domain matched, also
    // when the key is not listed there.
    bool setPropertyTypeActive(const PropertyTypeKey& key, int domainMask, bool active);
    // Every domain takes the set of its bit (an empty one when there is none).
    void setActiveKeysPerDomain(const KeysPerDomain& keys, bool active);
    KeysPerDomain getKeysPerDomain() const;
    KeysPerDomain getActiveKeysPerDomain() const;
    KeysPerDomain getInactiveKeysPerDomain() const;

    QModelIndex index(
        int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Display names and units of registered types; true only when something changed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The leaves of each domain, stably, ignoring case; unregistered types last.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    virtual const QStringList& getHeaderLabels() const;
    // Column 0 of the node; invalid for the root.
    virtual QModelIndex indexOfItem(const TreeItem* item) const;

public slots:
    // Resets of the domain models, nested into one reset of the tree.
    void onBeginResetModel();
    // An end without a begin is ignored.
    void onEndResetModel();
    void onResetModel();
    void onActiveChanged();
    void onEqualCheckChanged();
    void onInheritanceChanged();
    void onAvailablePropertyTypesChanged();

private:
    TreeItem* itemOf(const QModelIndex& index) const;
    QVariant domainData(const TreeItem* node, int column, int role) const;
    QVariant leafData(const TreeItem* leaf, int column, int role) const;
    // Every cell of the tree may have changed.
    void notifyAllDataChanged();
    KeysPerDomain keysPerDomain(int which) const;

    PropertyTypeBookmarkModel m_bookmarks;
    int m_resetDepth = 0;
    TreeItem* m_root;
};

} // namespace model
