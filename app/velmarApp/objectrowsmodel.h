#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace model {
class IContainerObject;
class IObjectHierarchy;
} // namespace model

// The geometric elements of an object hierarchy as a flat table, one row per element in the
// tree's order (containers such as storeys and the model roots have no row). The columns are
// the element's name, its IFC type and the container it lies in, then the hierarchy's
// property columns; every cell but the type and the container is the hierarchy's own cell, so
// selection colours, hidden elements and formulas show as in the tree. The rows follow every
// change of the hierarchy.
class ObjectRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, TypeColumn, ContainerColumn, FirstPropertyColumn };

    explicit ObjectRowsModel(model::IObjectHierarchy* hierarchy, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The tree node of a row; null outside the rows.
    model::IContainerObject* nodeAt(int row) const;
    // The row of a tree node; -1 when it has none.
    int rowOf(model::IContainerObject* node) const { return m_nodes.indexOf(node); }
    // The hierarchy's column that a table column shows; -1 for the type and container.
    int hierarchyColumn(int column) const;

private:
    void beginRebuild();
    void endRebuild();
    void collectRows();

    QPointer<model::IObjectHierarchy> m_hierarchy;
    QList<model::IContainerObject*> m_nodes;
    bool m_rebuilding = false;
};
