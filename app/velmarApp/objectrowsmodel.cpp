/*
 * Flattens a tree model into table rows and passes most cell and header requests on to that tree.
 * A structural signal from the tree starts a model reset, and the matching finished signal
 * collects the node pointers again and ends it. Between the two the stored pointers may be out of
 * date, so data() answers nothing. Column numbers differ between table and tree, and
 * hierarchyColumn translates them for cells and headers alike.
 */
#include "objectrowsmodel.h"

#include <domainGeometry3D/geometriccontainer.h>

#include <model/element.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/propertytype.h>

namespace {

// Walks up from the parent, so a node is never its own container. The nearest geometric container
// wins, and null means there is none above.
model::IContainerObject* containerOf(model::IContainerObject* node)
{
    for (model::IContainer* parent = node->getParent(); parent; parent = parent->getParent())
        if (dynamic_cast<domainGeometry3D::GeometricContainer*>(parent->getObject()))
            return parent;
    return nullptr;
}

} // namespace

ObjectRowsModel::ObjectRowsModel(model::IObjectHierarchy* hierarchy, QObject* parent)
    : QAbstractTableModel(parent)
    , m_hierarchy(hierarchy)
{
    if (!hierarchy)
        return;
    // Each about-to signal needs its finished partner connected as well: without it the reset
    // would stay open and the cells empty.
    connect(
        hierarchy, &QAbstractItemModel::modelAboutToBeReset, this, &ObjectRowsModel::beginRebuild);
    connect(hierarchy, &QAbstractItemModel::modelReset, this, &ObjectRowsModel::endRebuild);
    connect(hierarchy, &QAbstractItemModel::layoutAboutToBeChanged, this,
        &ObjectRowsModel::beginRebuild);
    connect(hierarchy, &QAbstractItemModel::layoutChanged, this, &ObjectRowsModel::endRebuild);
    connect(hierarchy, &QAbstractItemModel::rowsAboutToBeInserted, this,
        &ObjectRowsModel::beginRebuild);
    connect(hierarchy, &QAbstractItemModel::rowsInserted, this, &ObjectRowsModel::endRebuild);
    connect(
        hierarchy, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ObjectRowsModel::beginRebuild);
    connect(hierarchy, &QAbstractItemModel::rowsRemoved, this, &ObjectRowsModel::endRebuild);
    connect(
        hierarchy, &QAbstractItemModel::rowsAboutToBeMoved, this, &ObjectRowsModel::beginRebuild);
    connect(hierarchy, &QAbstractItemModel::rowsMoved, this, &ObjectRowsModel::endRebuild);
    connect(hierarchy, &QAbstractItemModel::columnsAboutToBeInserted, this,
        &ObjectRowsModel::beginRebuild);
    connect(hierarchy, &QAbstractItemModel::columnsInserted, this, &ObjectRowsModel::endRebuild);
    connect(hierarchy, &QAbstractItemModel::columnsAboutToBeRemoved, this,
        &ObjectRowsModel::beginRebuild);
    connect(hierarchy, &QAbstractItemModel::columnsRemoved, this, &ObjectRowsModel::endRebuild);
    // The tree's section numbers do not fit this table, so the whole header is reported as
    // changed. qMax keeps the last section from becoming -1 when there are no columns.
    connect(hierarchy, &QAbstractItemModel::headerDataChanged, this,
        [this](Qt::Orientation orientation, int, int) {
            emit headerDataChanged(orientation, 0, qMax(0, columnCount() - 1));
        });
    // One changed tree cell can also affect the type and container cells of its row, so all cells
    // are reported. An empty table has no valid corner indexes to report.
    connect(hierarchy, &QAbstractItemModel::dataChanged, this, [this]() {
        if (!m_rebuilding && !m_nodes.isEmpty())
            emit dataChanged(index(0, 0), index(m_nodes.size() - 1, columnCount() - 1));
    });
    collectRows();
}

void ObjectRowsModel::beginRebuild()
{
    // A second about-to signal before the reset ends is ignored, which keeps beginResetModel and
    // endResetModel paired.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    beginResetModel();
}

void ObjectRowsModel::endRebuild()
{
    if (!m_rebuilding)
        return;
    // Views read the model again during endResetModel, so the new rows must be in place and the
    // flag cleared before it.
    collectRows();
    m_rebuilding = false;
    endResetModel();
}

void ObjectRowsModel::collectRows()
{
    m_nodes.clear();
    if (!m_hierarchy || !m_hierarchy->getRootContainer())
        return;
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(m_hierarchy->getRootContainer(), nodes);
    for (model::IContainerObject* node : qAsConst(nodes)) {
        model::IObject* object = node->getObject();
        // Both casts give null for a node without an object, so such a node gets no row.
        if (dynamic_cast<model::Element*>(object)
            && !dynamic_cast<domainGeometry3D::GeometricContainer*>(object))
            m_nodes.append(node);
    }
}

int ObjectRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nodes.size();
}

// The tree's column 0 is the name, already counted among the three fixed columns. A tree with 5
// columns gives 3 + 4 = 7 here.
int ObjectRowsModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_hierarchy)
        return 0;
    return FirstPropertyColumn + qMax(0, m_hierarchy->columnCount() - 1);
}

model::IContainerObject* ObjectRowsModel::nodeAt(int row) const
{
    return row >= 0 && row < m_nodes.size() ? m_nodes.at(row) : nullptr;
}

// Table column 3 maps to tree column 1, and 4 to 2. Columns 1 and 2 exist only in this table and
// give -1.
int ObjectRowsModel::hierarchyColumn(int column) const
{
    if (column == NameColumn)
        return 0;
    if (column >= FirstPropertyColumn)
        return column - FirstPropertyColumn + 1;
    return -1;
}

QVariant ObjectRowsModel::data(const QModelIndex& index, int role) const
{
    model::IContainerObject* node = nodeAt(index.row());
    if (!node || !m_hierarchy || m_rebuilding)
        return QVariant();
    const int column = hierarchyColumn(index.column());
    if (column >= 0)
        return m_hierarchy->data(m_hierarchy->createIndexForObject(column, node), role);
    // The icon and edit value of the name cell are held back, or they would show up again in the
    // type and container cells.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        // The type and container cells take the row's colours and font from its name cell.
        if (role == Qt::DecorationRole || role == Qt::EditRole)
            return QVariant();
        return m_hierarchy->data(m_hierarchy->createIndexForObject(0, node), role);
    }
    if (index.column() == ContainerColumn) {
        model::IContainerObject* container = containerOf(node);
        return container && container->getObject() ? container->getObject()->getName() : QString();
    }
    model::IProject* project = m_hierarchy->getProject();
    if (!project)
        return QString();
    // toString turns a missing property value into an empty text.
    return project
        ->getPropertyValue(node,
            model::PropertyTypeKey(QStringLiteral("ifcType"), model::DataTypeString), false, false,
            nullptr, true, QSet<QString>())
        .toString();
}

QVariant ObjectRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_hierarchy)
        return QVariant();
    const int column = hierarchyColumn(section);
    if (column >= 0)
        return m_hierarchy->headerData(column, orientation, role);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    return section == TypeColumn ? tr("IFC Type") : tr("Container");
}
