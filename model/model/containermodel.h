#pragma once

#include <model/propertytype.h>
#include <model/tablecolumnsmodel.h>

#include <QAbstractItemModel>
#include <QObject>
#include <QString>

class QMimeData;

namespace model {

class IContainer;
class IContainerObject;
class IProject;

// The item model over a container tree: the root itself has no row, the rows below a node are
// its counted children and every valid index points at its tree node; only column 0 has
// children. The tree belongs to the project; the model never deletes it.
//
// View columns: first the fixed columns, then the visible property columns; both lists live in
// the visible-columns model of the embedded column table. The fixed columns start as the object
// name alone; a domain that leads with other keys sets its own when it is built. The tree is
// reordered only here (indent, outdent, move up and down), each change inside one layout change
// that keeps the views' persistent indexes on their nodes.
class ContainerModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    ContainerModel(IContainer* root, const QString& name, IProject* project, QObject* parent);
    ~ContainerModel() override;

    IContainer* getRootContainer() const { return m_root; }
    IProject* getProject() const { return m_project; }
    TableColumnsModel* getTableColumnsModel() { return &m_columns; }
    const TableColumnsVisibleModel* getVisibleColumnsModel() const
    {
        return m_columns.getVisibleModel();
    }

    QModelIndex index(
        int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    // Rows hang below column 0 only, as Qt's views and testers expect.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The number of column labels.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Horizontal: the label, and as tool tip the plain property name ("Name" for the object
    // name). Invalid at or beyond the column count.
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The model itself takes no drop; the views handle drops on their nodes.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

    int getFixedColumnCount() const;
    // While set, the domains leave the property columns unevaluated; false at first.
    bool isBlockColumns() const { return m_blockColumns; }
    void setBlockColumns(bool on) { m_blockColumns = on; }
    // The key of a view column; the empty key (datatype -1) beyond the columns.
    PropertyTypeKey getColumnKey(int column) const;
    // The key of a property column (not a fixed one); the empty key otherwise.
    PropertyTypeKey getPropertyColumnKey(int column) const;
    // One label per view column, as the visible-columns model gives them.
    QStringList getColumnNames(bool displayNames) const;
    // The display-name labels, read afresh from the visible-columns model on every call.
    virtual QStringList getColumnLabels() const;
    // Invalid when the node is not in the tree below the root.
    virtual QModelIndex createIndexForObject(int column, IContainerObject* node) const;

    // Each node moves into the container just before it, in the order of the nodes'
    // positions; a node without such a container stays.
    void indentItems(const QList<IContainerObject*>& nodes);
    // Each node moves out of its parent to the place right after it, never up to the top
    // level; siblings keep their order.
    void outdentItems(const QList<IContainerObject*>& nodes);
    // A block already at the top (bottom) of its parent stays; the moved nodes keep their
    // order. Moving top-level rows also reorders the project's models.
    void moveItemsUp(const QList<IContainerObject*>& nodes);
    void moveItemsDown(const QList<IContainerObject*>& nodes);

    // Empties the column table with its bookmarks. The tree is left to its owners.
    virtual void clear();
    // Counts a change of the model that holds the node's element.
    virtual void setObjectModified(IContainerObject* item) = 0;

public slots:
    virtual void resetModel();
    virtual void sendLayoutChanged();
    virtual void sendLayoutAboutToBeChanged();
    // Every cell may have changed: one dataChanged over the top-level rows, which makes the
    // views repaint everything.
    virtual void sendDataChanged();
    // While sendDataChanged's signal runs: a repaint of the tree (a selection, a visibility, the
    // formulas switched), no edit of a node.
    bool isRepainting() const { return m_repainting; }
    void onVisibilityChanged();
    void onSelectionChanged();

protected:
    static IContainerObject* nodeOf(const QModelIndex& index);
    // A tree change between these two keeps every persistent index on its node.
    void beginTreeLayoutChange();
    void endTreeLayoutChange();

private:
    void moveObjects(const QList<IContainerObject*>& nodes, bool up);
    void modelsSwapped(int a, int b);

    IContainer* m_root;
    TableColumnsModel m_columns;
    IProject* m_project;
    QModelIndexList m_layoutIndexes;
    bool m_blockColumns = false;
    bool m_repainting = false;
};

} // namespace model
