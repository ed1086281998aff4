#include "containermodel.h"

#include "element.h"

namespace model {

namespace {

IContainerObject* nodeOf(const QModelIndex& index)
{
    return static_cast<IContainerObject*>(index.internalPointer());
}

} // namespace

ContainerModel::ContainerModel(
    IContainer* root, const QString& name, IProject* project, QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(root)
    , m_columns(project)
    , m_project(project)
{
    setObjectName(name);
    connect(&m_columns, &TableColumnsModel::tableUpdated, this, &ContainerModel::sendLayoutChanged);
}

ContainerModel::~ContainerModel() = default;

QModelIndex ContainerModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!m_root || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    IContainerObject* parentNode = parent.isValid() && nodeOf(parent) ? nodeOf(parent) : m_root;
    const auto* container = dynamic_cast<const IContainer*>(parentNode);
    IContainerObject* child = container ? container->childAt(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ContainerModel::parent(const QModelIndex& index) const
{
    if (!m_root || !index.isValid() || !nodeOf(index))
        return QModelIndex();
    IContainer* parent = nodeOf(index)->getParent();
    if (!parent || parent == m_root)
        return QModelIndex();
    const int position = parent->indexInParent();
    return position < 0 ? QModelIndex()
                        : createIndex(position, 0, static_cast<IContainerObject*>(parent));
}

int ContainerModel::rowCount(const QModelIndex& parent) const
{
    if (!m_root)
        return 0;
    IContainerObject* node = parent.isValid() && nodeOf(parent) ? nodeOf(parent) : m_root;
    const auto* container = dynamic_cast<const IContainer*>(node);
    return container ? container->childCount() : 0;
}

int ContainerModel::columnCount(const QModelIndex&) const
{
    return 1;
}

void ContainerModel::clear()
{
    m_columns.clear();
}

void ContainerModel::resetModel()
{
    beginResetModel();
    endResetModel();
}

void ContainerModel::sendLayoutChanged()
{
    emit layoutChanged();
}

void ContainerModel::sendLayoutAboutToBeChanged()
{
    emit layoutAboutToBeChanged();
}

void ContainerModel::sendDataChanged()
{
    emit dataChanged(QModelIndex(), QModelIndex());
}

void ContainerModel::onVisibilityChanged()
{
    sendDataChanged();
}

void ContainerModel::onSelectionChanged()
{
    sendDataChanged();
}

} // namespace model
