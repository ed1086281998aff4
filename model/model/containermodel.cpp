/*
 * Presents the container tree to Qt's views, with each index carrying the pointer of its node, so
 * that going from an index to a node needs no search. Rows are child positions, while columns and
 * their labels come from the visible model inside m_columns, whose updates are passed on as
 * layoutChanged. The four reordering calls share one frame: begin a layout change, move nodes in
 * the tree, end it by working out the persistent indexes again from their node pointers. Nodes
 * must therefore stay alive between begin and end.
 */
#include "containermodel.h"

#include "element.h"
#include "project.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace model {

namespace {

const QString ObjectNameKey = QStringLiteral("_OBJECT_NAME_");

// The distinct nodes in the order given.
QList<IContainerObject*> distinctNodes(const QList<IContainerObject*>& nodes)
{
    QList<IContainerObject*> distinct;
    QSet<IContainerObject*> seen;
    for (IContainerObject* node : nodes) {
        if (node && !seen.contains(node)) {
            seen.insert(node);
            distinct.append(node);
        }
    }
    return distinct;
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
    // Set before the connection is made, so this first set of columns cannot reach
    // sendLayoutChanged.
    m_columns.getVisibleModel()->setFixedKeys({PropertyTypeKey(ObjectNameKey, DataTypeString)});
    connect(&m_columns, &TableColumnsModel::tableUpdated, this, &ContainerModel::sendLayoutChanged);
}

ContainerModel::~ContainerModel() = default;

// The cast from void* holds only because createIndex is given an IContainerObject* everywhere. A
// pointer of another base class could have a different address, which is why parent() converts its
// IContainer* before storing it.
IContainerObject* ContainerModel::nodeOf(const QModelIndex& index)
{
    return static_cast<IContainerObject*>(index.internalPointer());
}

QModelIndex ContainerModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!m_root || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    IContainerObject* parentNode = parent.isValid() && nodeOf(parent) ? nodeOf(parent) : m_root;
    // A node that is no container is a leaf: it has no child index here and no rows in rowCount().
    const auto* container = dynamic_cast<const IContainer*>(parentNode);
    if (!container || row < 0 || row >= container->childCount() || column < 0)
        return QModelIndex();
    IContainerObject* child = container->childAt(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ContainerModel::parent(const QModelIndex& index) const
{
    if (!m_root || !index.isValid() || !nodeOf(index))
        return QModelIndex();
    IContainer* parent = nodeOf(index)->getParent();
    // The root has no row, so its direct children report an invalid parent, which Qt reads as top
    // level.
    if (!parent || parent == m_root)
        return QModelIndex();
    const int position = parent->indexInParent();
    return position < 0 ? QModelIndex()
                        : createIndex(position, 0, static_cast<IContainerObject*>(parent));
}

int ContainerModel::rowCount(const QModelIndex& parent) const
{
    if (!m_root || (parent.isValid() && parent.column() != 0))
        return 0;
    IContainerObject* node = parent.isValid() && nodeOf(parent) ? nodeOf(parent) : m_root;
    const auto* container = dynamic_cast<const IContainer*>(node);
    return container ? container->childCount() : 0;
}

int ContainerModel::columnCount(const QModelIndex&) const
{
    return getColumnLabels().size();
}

QVariant ContainerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QStringList labels = getColumnLabels();
    if (section < 0 || section >= labels.size())
        return QVariant();
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return labels.at(section);
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        const QString name = getColumnNames(false).value(section).trimmed();
        return name == ObjectNameKey ? tr("Name") : name;
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool ContainerModel::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&)
{
    return false;
}

Qt::DropActions ContainerModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

int ContainerModel::getFixedColumnCount() const
{
    return getVisibleColumnsModel()->getFixedKeyCount();
}

PropertyTypeKey ContainerModel::getColumnKey(int column) const
{
    return getVisibleColumnsModel()->getColumnKey(column);
}

PropertyTypeKey ContainerModel::getPropertyColumnKey(int column) const
{
    return column >= getFixedColumnCount() ? getColumnKey(column) : PropertyTypeKey();
}

QStringList ContainerModel::getColumnNames(bool displayNames) const
{
    return getVisibleColumnsModel()->getColumnNames(displayNames);
}

QStringList ContainerModel::getColumnLabels() const
{
    return getColumnNames(true);
}

QModelIndex ContainerModel::createIndexForObject(int column, IContainerObject* node) const
{
    // Nodes outside the tree are turned away first, because the range check below goes through
    // getParent() without a null test.
    if (!node || !m_root || node == m_root || levelBelowRoot(node, m_root) < 1)
        return QModelIndex();
    const int position = node->indexInParent();
    // A child stored behind the counted ones has a position but no row, so it gets no index.
    if (position < 0 || position >= node->getParent()->childCount())
        return QModelIndex();
    return createIndex(position, column, node);
}

void ContainerModel::beginTreeLayoutChange()
{
    emit layoutAboutToBeChanged();
    // Read after the signal, because views and proxy models may create further persistent indexes
    // while they handle it, and those have to be remapped too.
    m_layoutIndexes = persistentIndexList();
}

void ContainerModel::endTreeLayoutChange()
{
    QModelIndexList moved;
    moved.reserve(m_layoutIndexes.size());
    // The old row is stale by now, but the node pointer is still good and gives the new row. Each
    // entry must stay at the place of its old index, since Qt pairs the two lists by position; a
    // node no longer in the tree gets an invalid index.
    for (const QModelIndex& index : qAsConst(m_layoutIndexes))
        moved.append(createIndexForObject(index.column(), nodeOf(index)));
    changePersistentIndexList(m_layoutIndexes, moved);
    m_layoutIndexes.clear();
    emit layoutChanged();
}

void ContainerModel::indentItems(const QList<IContainerObject*>& nodes)
{
    beginTreeLayoutChange();
    QList<IContainerObject*> ordered = distinctNodes(nodes);
    const auto position
        = [](IContainerObject* node) { return node->getParent() ? node->indexInParent() : 0; };
    // Going from front to back lets neighbours end up in the same container. With siblings A, B, C
    // and both B and C selected, B moves into A, then C finds A just before it and follows. In the
    // other order C would move into B.
    std::stable_sort(ordered.begin(), ordered.end(),
        [&](IContainerObject* a, IContainerObject* b) { return position(a) < position(b); });
    for (IContainerObject* node : qAsConst(ordered)) {
        IContainer* parent = node->getParent();
        // Looked up afresh for each node, as earlier moves shift the positions. The first child
        // has nothing before it and stays.
        const int index = parent ? parent->indexOf(node) : -1;
        auto* target = index > 0 ? dynamic_cast<IContainer*>(parent->childAt(index - 1)) : nullptr;
        if (!target)
            continue;
        node->moveTo(target);
        setObjectModified(node);
    }
    endTreeLayoutChange();
}

void ContainerModel::outdentItems(const QList<IContainerObject*>& nodes)
{
    beginTreeLayoutChange();
    // Siblings go from the last to the first, so that each lands right after the parent and
    // the earlier ones in front of it.
    QList<IContainer*> parents;
    QHash<IContainer*, QList<IContainerObject*>> byParent;
    for (IContainerObject* node : distinctNodes(nodes)) {
        IContainer* parent = node->getParent();
        if (!parent)
            continue;
        if (!byParent.contains(parent))
            parents.append(parent);
        byParent[parent].append(node);
    }
    for (IContainer* parent : qAsConst(parents)) {
        QList<IContainerObject*> siblings = byParent.value(parent);
        std::stable_sort(siblings.begin(), siblings.end(),
            [](auto* a, auto* b) { return a->indexInParent() > b->indexInParent(); });
        for (IContainerObject* node : qAsConst(siblings)) {
            // The parent is read again because an earlier group of siblings may have been moved in
            // the meantime. A grandparent that is the root would mean the top level, so the node
            // stays.
            IContainer* current = node->getParent();
            IContainer* grandParent = current ? current->getParent() : nullptr;
            if (!grandParent || grandParent == m_root)
                continue;
            // With the parent at 2 and its children A and C selected, C goes to 3, then A also
            // goes to 3 and pushes C to 4, which leaves parent, A, C.
            node->moveTo(grandParent, grandParent->indexOf(current) + 1);
            setObjectModified(node);
        }
    }
    endTreeLayoutChange();
}

void ContainerModel::moveItemsUp(const QList<IContainerObject*>& nodes)
{
    moveObjects(nodes, true);
}

void ContainerModel::moveItemsDown(const QList<IContainerObject*>& nodes)
{
    moveObjects(nodes, false);
}

void ContainerModel::moveObjects(const QList<IContainerObject*>& nodes, bool up)
{
    beginTreeLayoutChange();
    QList<IContainer*> parents;
    QHash<IContainer*, QList<int>> positions;
    for (IContainerObject* node : distinctNodes(nodes)) {
        IContainer* parent = node->getParent();
        if (!parent)
            continue;
        if (!positions.contains(parent))
            parents.append(parent);
        // These positions stay usable through all the swaps below: a swap touches only the node's
        // own slot and the neighbour on the side already passed, never the slot of a node still to
        // come.
        positions[parent].append(parent->indexOf(node));
    }
    for (IContainer* parent : qAsConst(parents)) {
        QList<int> list = positions.value(parent);
        std::sort(list.begin(), list.end());
        const int count = list.size();
        for (int step = 0; step < count; ++step) {
            // Up walks the positions from the first, down from the last; a node moves when an
            // unselected sibling lies on that side of it.
            const int n = up ? step : count - 1 - step;
            const int a = list.at(n);
            const int b = up ? a - 1 : a + 1;
            // Tells whether only selected nodes lie on that side. With positions 0, 1, 3 of five
            // children, moving up skips 0 (0 <= 0) and 1 (1 <= 1) and swaps 3 with 2. Moving down
            // swaps 3 with 4, 1 with 2 and 0 with 1; for position 3 the test is 1 >= 2, which
            // fails.
            if (up ? a <= n : count - n >= parent->childCount() - a)
                continue;
            parent->swapChildren(b, a);
            setObjectModified(parent);
            // Called for every single swap with the same two positions, so the project's models go
            // through the same steps as the top-level rows.
            if (parent == m_root)
                modelsSwapped(b, a);
        }
    }
    endTreeLayoutChange();
}

void ContainerModel::modelsSwapped(int a, int b)
{
    if (!m_project)
        return;
    m_project->swapModels(a, b);
    m_project->getMetaData()->markModified();
}

void ContainerModel::clear()
{
    m_columns.clear(true);
}

void ContainerModel::resetModel()
{
    // A reset makes Qt drop all persistent indexes, so views lose their selection and expanded
    // rows. The begin and end pair for tree changes keeps them.
    beginResetModel();
    endResetModel();
}

void ContainerModel::sendLayoutChanged()
{
    // Only the signal: persistent indexes are not remapped here, as they are in
    // endTreeLayoutChange().
    emit layoutChanged();
}

void ContainerModel::sendLayoutAboutToBeChanged()
{
    emit layoutAboutToBeChanged();
}

void ContainerModel::sendDataChanged()
{
    const int rows = rowCount();
    const int columns = columnCount();
    // Without a row or column there is no valid corner index to report.
    if (rows <= 0 || columns <= 0)
        return;
    // The flag returns to its former value as soon as emit returns. Slots connected directly see
    // it set; a queued slot runs later and does not.
    const QScopedValueRollback<bool> repainting(m_repainting, true);
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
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
