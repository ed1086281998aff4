/*
 * Builds a two-level item tree, domain nodes above property type leaves, and shows it to Qt views.
 * Cells are computed on demand: the leaf's key finds the registered type for names, units and
 * domains, while the active and equal-check flags come from the domain model of the parent node.
 * Edits go to the registered type and flag changes to the domain models, whose signals come back
 * here as dataChanged. When a domain model resets, its node rebuilds the leaves between the begin
 * and the end of a tree reset, with a shared depth counter merging overlapping resets into one.
 * Model indexes carry raw item pointers, so items may be deleted only inside such a reset.
 */
#include "propertytypetree.h"

#include "domainmask.h"
#include "propertytypemodel.h"
#include "resourceicons.h"
#include "tablecolumnsmodel.h"

#include <basic/unitcatalog.h>

#include <QCoreApplication>
#include <QFont>
#include <QSize>

#include <algorithm>

namespace model {

namespace {

// Every translated text here is looked up under this context string, so it has to match the
// context used in the translation files; with another one Qt falls back to the untranslated source
// text.
const char* const TranslationContext = "model::PropertyTypeModel_Model";

QString emptyTypeText()
{
    return QCoreApplication::translate(TranslationContext, "<Empty PropertyType>");
}

// The key's own data type wins. When the key leaves it unknown and a type is registered, the
// type's text is shown in brackets after "./.", so a type text of "X" gives "./. [X]". A null type
// is allowed and yields the text of the key's data type.
QString dataTypeText(const PropertyTypeKey& key, const PropertyType* type)
{
    if (key.getDataType() != DataTypeUnknown || !type)
        return dataTypeToString(key.getDataType());
    return QStringLiteral("./. [%1]").arg(type->getDataTypeText());
}

// Leaves hold no model themselves, so it is taken from the domain node above. The result is null
// once that domain model has been destroyed.
const PropertyTypeModel* modelOfLeaf(const TreeItem* leaf)
{
    return leaf->parentItem() ? leaf->parentItem()->getPropertyTypeModel() : nullptr;
}

bool isActiveLeaf(const TreeItem* leaf)
{
    const PropertyTypeModel* model = modelOfLeaf(leaf);
    // Without a model a leaf counts as active, whereas the equal check below answers false in the
    // same case.
    return !model || model->isActive(leaf->getKey().toString());
}

bool isEqualCheckLeaf(const TreeItem* leaf)
{
    const PropertyTypeModel* model = modelOfLeaf(leaf);
    return model && model->isEqualCheck(leaf->getKey().toString());
}

int compareTexts(const QString& a, const QString& b)
{
    // Texts that differ only in case compare as 0, so the stable sort leaves such leaves in their
    // previous relative order.
    return a.toLower().compare(b.toLower());
}

// Lists the columns for which compareLeaves dereferences the registered type without a null check.
// A new column that does the same has to be added here, or sorting by it would crash on an
// unregistered key.
bool sortsByRegisteredType(int column)
{
    return column == PropertyTypeModel_Model::ColumnDisplayName
        || column == PropertyTypeModel_Model::ColumnUnit
        || column == PropertyTypeModel_Model::ColumnInheritable
        || column == PropertyTypeModel_Model::ColumnDomain;
}

// Negative when a comes before b in ascending order; types are registered where the column
// needs them.
int compareLeaves(const TreeItem* a, const TreeItem* b, int column)
{
    // Either pointer may be null. leafLess calls this for the display name, unit, inheritable and
    // domain columns only when both types exist; the data type column copes with null, and the
    // others don't use the pointers.
    const PropertyType* typeA = PropertyType::lookupByKey(a->getKey());
    const PropertyType* typeB = PropertyType::lookupByKey(b->getKey());
    switch (column) {
    case PropertyTypeModel_Model::ColumnName:
        return compareTexts(a->getKey().getName(), b->getKey().getName());
    case PropertyTypeModel_Model::ColumnDisplayName:
        return compareTexts(typeA->getDisplayName(), typeB->getDisplayName());
    case PropertyTypeModel_Model::ColumnActive:
        // False sorts before true: an inactive leaf against an active one gives 0 - 1 = -1, so
        // inactive leaves come first in ascending order. The inheritable and equal-check columns
        // work the same way.
        return int(isActiveLeaf(a)) - int(isActiveLeaf(b));
    case PropertyTypeModel_Model::ColumnDataType:
        // Compares the text shown in the cell, so leaves whose key has no data type sort by their
        // "./. [...]" form.
        return compareTexts(dataTypeText(a->getKey(), typeA), dataTypeText(b->getKey(), typeB));
    case PropertyTypeModel_Model::ColumnUnit:
        return compareTexts(typeA->getUnit(), typeB->getUnit());
    case PropertyTypeModel_Model::ColumnInheritable:
        return int(typeA->isInheritable()) - int(typeB->isInheritable());
    case PropertyTypeModel_Model::ColumnDomain:
        return compareTexts(
            domainsToString(typeA->getDomainMask()), domainsToString(typeB->getDomainMask()));
    case PropertyTypeModel_Model::ColumnEqualCheck:
        return int(isEqualCheckLeaf(a)) - int(isEqualCheckLeaf(b));
    default:
        return 0;
    }
}

// A strict order in both directions: where the column reads the registered types, leaves
// without one go last, by key text.
bool leafLess(const TreeItem* a, const TreeItem* b, int column, bool ascending)
{
    if (sortsByRegisteredType(column)) {
        const bool registeredA = PropertyType::lookupByKey(a->getKey()) != nullptr;
        const bool registeredB = PropertyType::lookupByKey(b->getKey()) != nullptr;
        if (!registeredA || !registeredB) {
            // The direction is left out on purpose-built grounds of order: a registered leaf
            // precedes an unregistered one whether ascending or descending, and two unregistered
            // ones are ordered by key text in both cases.
            if (registeredA != registeredB)
                return registeredA;
            return a->getKey().toString() < b->getKey().toString();
        }
    }
    const int order = compareLeaves(a, b, column);
    // Descending tests for order > 0 instead of negating the ascending result. Equal leaves then
    // give false both ways round, which std::stable_sort requires of its comparison; a negation
    // would claim that each comes before the other.
    return ascending ? order < 0 : order > 0;
}

QSize sizeHint(int column, bool domainNode)
{
    // Column 0 holds just the row number and column 1 the name, hence 25 and 250 against 100 for
    // the rest.
    const int width = column == 0 ? 25 : column == 1 ? 250 : 100;
    // Falls back to 24 while no positive row height is set. Domain rows get 4 more, so with the
    // fallback a leaf is 24 high and a domain node 28.
    const int height = itemRowHeight() > 0 ? itemRowHeight() : 24;
    return QSize(width, domainNode ? height + 4 : height);
}

} // namespace

// --- TreeItem ------------------------------------------------------------------------------------

TreeItem::TreeItem(TreeItem* parent, const PropertyTypeKey& key)
    : m_parent(parent)
    , m_key(key)
{
    // The new node enters itself in the parent's list, which makes the parent its owner. Callers
    // can therefore drop the pointer that new returns, as onPropertyTypeModelChanged does.
    if (m_parent)
        m_parent->m_children.append(this);
}

TreeItem::TreeItem(TreeItem* parent, PropertyTypeModel* model)
    : m_parent(parent)
    , m_model(model)
{
    if (m_parent)
        m_parent->m_children.append(this);
    if (model) {
        // The leaves are built at once because the model may already hold rows; the connection
        // below covers later resets and ends by itself when this node is deleted.
        onPropertyTypeModelChanged();
        connect(
            model, &QAbstractItemModel::modelReset, this, &TreeItem::onPropertyTypeModelChanged);
    }
}

TreeItem::~TreeItem()
{
    // Ownership runs through m_children alone, as no QObject parent is set. Deleting a node
    // deletes its whole subtree, but does not take the node out of its own parent's list.
    qDeleteAll(m_children);
}

TreeItem* TreeItem::child(int i) const
{
    return i >= 0 && i < m_children.size() ? m_children.at(i) : nullptr;
}

int TreeItem::row() const
{
    // A linear search, so the cost grows with the number of siblings. The position isn't stored,
    // which is why it is right again immediately after a sort.
    return m_parent ? m_parent->m_children.indexOf(const_cast<TreeItem*>(this)) : 0;
}

void TreeItem::sortChildren(const std::function<bool(const TreeItem*, const TreeItem*)>& lessThan)
{
    std::stable_sort(m_children.begin(), m_children.end(), lessThan);
}

void TreeItem::onPropertyTypeModelChanged()
{
    // Only domain nodes follow a model; one whose model is gone keeps no leaves.
    if (!m_parent)
        return;
    // The old leaves die here while indexes may still point to them, so a tree that already shows
    // this node must have begun its reset before this runs. The list is cleared next because
    // deleted children don't remove themselves from it.
    qDeleteAll(m_children);
    m_children.clear();
    if (!m_model)
        return;
    const QList<PropertyTypeKey>& keys = m_model->getKeys();
    // Takes the smaller of the two counts, so that keys.at(i) stays in range when the cached row
    // count and the key list differ: 10 cached rows with 8 keys give 8 leaves.
    const int count = std::min(m_model->cachedRowCount(), int(keys.size()));
    for (int i = 0; i < count; ++i)
        new TreeItem(this, keys.at(i));
}

// --- PropertyTypeModel_Model ---------------------------------------------------------------------

PropertyTypeModel_Model::PropertyTypeModel_Model(QObject* parent)
    : QAbstractItemModel(parent)
    , m_bookmarks(this)
    , m_root(new TreeItem(nullptr, static_cast<PropertyTypeModel*>(nullptr)))
{
}

PropertyTypeModel_Model::~PropertyTypeModel_Model()
{
    // Deletes all nodes, and with them the connections that use a node as receiver or context,
    // including the destroyed handler that captures this tree.
    delete m_root;
}

// Expects a non-null model, which is dereferenced right away. The tree doesn't take ownership of
// it; the node just tracks it through a QPointer.
void PropertyTypeModel_Model::addPropertyTypeModel(PropertyTypeModel* model)
{
    onBeginResetModel();
    // The node has to be created before the modelReset connection below. Qt calls slots in the
    // order they were connected, so the node rebuilds its leaves first and the tree ends its reset
    // afterwards. The other way round, views would read leaves that are about to be deleted.
    auto* node = new TreeItem(m_root, model);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
        &PropertyTypeModel_Model::onBeginResetModel);
    connect(
        model, &QAbstractItemModel::modelReset, this, &PropertyTypeModel_Model::onEndResetModel);
    connect(model, &PropertyTypeModel::setActiveChanged, this,
        &PropertyTypeModel_Model::onActiveChanged);
    connect(model, &PropertyTypeModel::setEqualCheckChanged, this,
        &PropertyTypeModel_Model::onEqualCheckChanged);
    connect(model, &PropertyTypeModel::setInheritanceChanged, this,
        &PropertyTypeModel_Model::onInheritanceChanged);
    connect(model, &PropertyTypeModel::availablePropertyTypesChanged, this,
        &PropertyTypeModel_Model::onAvailablePropertyTypesChanged);
    // A domain project may go before the tree: its node then drops its leaves.
    connect(model, &QObject::destroyed, node, [this, node] {
        // QPointers to the model are already null when destroyed is emitted, so the node finds no
        // model and just clears its leaves. The node itself stays in the tree and shows the "<No
        // PropertyTypeModel>" title. As the context object, it also ends this connection when it
        // is deleted.
        onBeginResetModel();
        node->onPropertyTypeModelChanged();
        onEndResetModel();
    });
    const QList<TableColumnsModel*> tables = model->getTableColumnsModels();
    for (TableColumnsModel* table : tables) {
        connect(table, &TableColumnsModel::tableUpdated, this,
            &PropertyTypeModel_Model::onAvailablePropertyTypesChanged);
        // Links the other direction too: any dataChanged of the tree, such as an edited unit,
        // makes the column tables refresh.
        connect(this, &QAbstractItemModel::dataChanged, table,
            &TableColumnsModel::notifyAllDataChanged);
    }
    onEndResetModel();
}

QList<PropertyTypeModel*> PropertyTypeModel_Model::getPropertyTypeModels() const
{
    QList<PropertyTypeModel*> models;
    for (const TreeItem* node : m_root->children()) {
        // Nodes whose model is gone are skipped, so the result can be shorter than the list of
        // domain nodes and its positions need not match tree rows.
        if (PropertyTypeModel* model = node->getPropertyTypeModel())
            models.append(model);
    }
    return models;
}

void PropertyTypeModel_Model::setAllActive(bool active)
{
    const QList<PropertyTypeModel*> models = getPropertyTypeModels();
    for (PropertyTypeModel* model : models)
        model->setAllActive(active);
}

bool PropertyTypeModel_Model::setPropertyTypeActive(
    const PropertyTypeKey& key, int domainMask, bool active)
{
    bool matched = false;
    const QList<PropertyTypeModel*> models = getPropertyTypeModels();
    for (PropertyTypeModel* model : models) {
        const int bit = model->getDomainMask();
        // All bits of the model's mask must lie in the given one. With domainMask 6, a model with
        // mask 4 matches (4 & 6 = 4), while one with mask 1 does not (1 & 6 = 0).
        if ((bit & domainMask) == bit) {
            model->setActive(key.toString(), active);
            matched = true;
        }
    }
    return matched;
}

void PropertyTypeModel_Model::setActiveKeysPerDomain(const KeysPerDomain& keys, bool active)
{
    const QList<PropertyTypeModel*> models = getPropertyTypeModels();
    for (PropertyTypeModel* model : models)
        model->setActiveKeys(keys.value(model->getDomainMask()), active);
}

KeysPerDomain PropertyTypeModel_Model::getKeysPerDomain() const
{
    return keysPerDomain(0);
}

KeysPerDomain PropertyTypeModel_Model::getActiveKeysPerDomain() const
{
    return keysPerDomain(1);
}

KeysPerDomain PropertyTypeModel_Model::getInactiveKeysPerDomain() const
{
    return keysPerDomain(-1);
}

// 0 every key, 1 the active ones, -1 the inactive ones.
KeysPerDomain PropertyTypeModel_Model::keysPerDomain(int which) const
{
    KeysPerDomain result;
    const QList<PropertyTypeModel*> models = getPropertyTypeModels();
    for (const PropertyTypeModel* model : models) {
        // Creates the entry even for a domain without matching keys, so each living model's mask
        // appears in the result. Should two models share a mask, the later one replaces the keys
        // of the earlier.
        QSet<PropertyTypeKey>& keys = result[model->getDomainMask()];
        if (which > 0)
            keys = model->getActiveKeys();
        else if (which < 0)
            keys = model->getInactiveKeys();
        else
            keys = QSet<PropertyTypeKey>(model->getKeys().begin(), model->getKeys().end());
    }
    return result;
}

QModelIndex PropertyTypeModel_Model::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks row and column against rowCount and columnCount, so out-of-range requests
    // end here.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const TreeItem* parentItem = parent.isValid() ? itemOf(parent) : m_root;
    TreeItem* item = parentItem ? parentItem->child(row) : nullptr;
    // The item pointer stored in the index is what itemOf reads back later. Every index of this
    // model has to be created with its item, or the other methods would treat a foreign pointer as
    // a TreeItem.
    return item ? createIndex(row, column, item) : QModelIndex();
}

QModelIndex PropertyTypeModel_Model::parent(const QModelIndex& index) const
{
    const TreeItem* item = itemOf(index);
    TreeItem* parentItem = item ? item->parentItem() : nullptr;
    // Domain nodes report no parent because the root is not shown; for views, the invalid index
    // stands for the root. A leaf gets its domain node in column 0, the one column that has
    // children.
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int PropertyTypeModel_Model::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only the cells of column 0 have children; without this test every cell of
    // a domain row would claim the leaves.
    if (parent.column() > 0)
        return 0;
    const TreeItem* item = parent.isValid() ? itemOf(parent) : m_root;
    return item ? item->childCount() : 0;
}

int PropertyTypeModel_Model::columnCount(const QModelIndex&) const
{
    // The column count follows from the labels, so the list in getHeaderLabels and the Column
    // values must be extended together.
    return getHeaderLabels().size();
}

QVariant PropertyTypeModel_Model::data(const QModelIndex& index, int role) const
{
    const TreeItem* item = itemOf(index);
    if (!item)
        return QVariant();
    // The level decides the kind of item: direct children of the root are domain nodes, everything
    // else is a leaf.
    return item->parentItem() == m_root ? domainData(item, index.column(), role)
                                        : leafData(item, index.column(), role);
}

QVariant PropertyTypeModel_Model::domainData(const TreeItem* node, int column, int role) const
{
    const PropertyTypeModel* model = node->getPropertyTypeModel();
    switch (role) {
    case Qt::DisplayRole:
        if (column == ColumnRow)
            return QString();
        if (column == ColumnName) {
            return model
                ? model->getTitle()
                : QCoreApplication::translate(TranslationContext, "<No PropertyTypeModel>");
        }
        return QVariant();
    case Qt::DecorationRole:
        if (column == ColumnName)
            return resourceIcon(icons::domain);
        if (column == ColumnActive && model) {
            // A tristate shown as an icon: no active type gives unchecked, active and inactive
            // ones together give partly checked, and active ones alone give checked. With 3 active
            // and 2 inactive the icon is partly checked. Testing for zero first also shows a
            // domain without any types as unchecked.
            if (model->activeCount() == 0)
                return resourceIcon(icons::unchecked);
            return resourceIcon(model->inactiveCount() > 0 ? icons::partlyChecked : icons::checked);
        }
        return QVariant();
    case Qt::ToolTipRole:
        return QString();
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::SizeHintRole:
        return sizeHint(column, true);
    default:
        return QVariant();
    }
}

QVariant PropertyTypeModel_Model::leafData(const TreeItem* leaf, int column, int role) const
{
    const PropertyTypeKey& key = leaf->getKey();
    // Looked up on each call and not kept, so a type registered later shows up on the next
    // repaint. Null means the key has no registered type, and the branches below that read the
    // type test for it.
    const PropertyType* type = PropertyType::lookupByKey(key);
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case ColumnRow:
            // Numbered from 1 by the current position within the domain, so the numbers stay
            // consecutive after a sort.
            return QStringLiteral("%1").arg(leaf->row() + 1);
        case ColumnName:
            return key.getName();
        case ColumnDisplayName:
            return type ? type->getDisplayName() : emptyTypeText();
        case ColumnDataType:
            return type ? dataTypeText(key, type) : emptyTypeText();
        case ColumnUnit:
            return type ? type->getUnit() : emptyTypeText();
        case ColumnDomain:
            return type ? domainsToString(type->getDomainMask()) : emptyTypeText();
        default:
            return QVariant();
        }
    case Qt::DecorationRole:
        switch (column) {
        case ColumnName:
            if (!type)
                return resourceIcon(icons::forbidden);
            // A type that is both modified and updated shows as modified; the tooltip below tests
            // in the same order, so icon and text agree.
            if (type->isModified())
                return resourceIcon(icons::modifiedType);
            return type->isUpdated() ? QVariant(resourceIcon(icons::updatedType)) : QVariant();
        case ColumnActive:
            return resourceIcon(isActiveLeaf(leaf) ? icons::checked : icons::unchecked);
        case ColumnInheritable:
            if (!type)
                return resourceIcon(icons::forbidden);
            return resourceIcon(type->isInheritable() ? icons::checked : icons::unchecked);
        case ColumnEqualCheck:
            return resourceIcon(isEqualCheckLeaf(leaf) ? icons::equal : icons::empty);
        default:
            return QVariant();
        }
    case Qt::EditRole:
        // A type without an explicit display name gives the editor no text, although the cell
        // still displays what getDisplayName returns.
        if (column == ColumnDisplayName && type && !type->hasEmptyDisplayName())
            return type->getDisplayName();
        if (column == ColumnUnit && type)
            return type->getUnit();
        return QVariant();
    case Qt::ToolTipRole:
        if (!type)
            return QCoreApplication::translate(TranslationContext, "Property type not found!");
        if (column == ColumnName && type->isModified())
            return QCoreApplication::translate(TranslationContext, "Property type was changed");
        if (column == ColumnName && type->isUpdated())
            return QCoreApplication::translate(TranslationContext, "Property type was updated");
        if (column == ColumnDisplayName && type->hasEmptyDisplayName()) {
            return QCoreApplication::translate(
                TranslationContext, "Display name not explicitly set");
        }
        if (column == ColumnUnit)
            return basic::UnitCatalog::unitName(type->getUnit());
        return QVariant();
    case Qt::SizeHintRole:
        return sizeHint(column, false);
    default:
        return QVariant();
    }
}

bool PropertyTypeModel_Model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const TreeItem* item = itemOf(index);
    // Domain nodes and roles other than EditRole are refused. False tells the view that nothing
    // was stored, and no signal is sent.
    if (role != Qt::EditRole || !item || item->parentItem() == m_root)
        return false;
    PropertyType* type = PropertyType::lookupByKey(item->getKey());
    if (!type)
        return false;
    const QString text = value.toString();
    if (index.column() == ColumnDisplayName) {
        if (text == type->getDisplayName())
            return false;
        type->setDisplayName(text);
    } else if (index.column() == ColumnUnit) {
        if (text == type->getUnit())
            return false;
        // Known units are stored by the code the catalog finds for the entered text. For an
        // unknown text a code is obtained from ensureUnit and added to the catalog before the type
        // refers to it.
        QString code = basic::UnitCatalog::findUnit(text);
        if (code.isEmpty()) {
            code = basic::UnitCatalog::ensureUnit(text);
            basic::UnitCatalog::instance()->addUnit(code);
        }
        type->setUnit(code);
    } else {
        return false;
    }
    emit dataChanged(index, index);
    // The name cell carries the modified icon and tooltip, which depend on the type just edited,
    // so it needs its own refresh beside the edited cell.
    const QModelIndex nameIndex = index.sibling(index.row(), ColumnName);
    emit dataChanged(nameIndex, nameIndex);
    return true;
}

QVariant PropertyTypeModel_Model::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    const QStringList& labels = getHeaderLabels();
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // The range is checked because QStringList::at asserts on a bad index; vertical headers
        // and other roles go to the base class.
        if (section >= 0 && section < labels.size())
            return labels.at(section);
        return QVariant();
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags PropertyTypeModel_Model::flags(const QModelIndex& index) const
{
    const TreeItem* item = itemOf(index);
    if (!item)
        return Qt::NoItemFlags;
    if (item->parentItem() == m_root)
        return QAbstractItemModel::flags(index);
    // These are the two columns setData accepts; making another one editable needs a branch there
    // as well.
    if (index.column() == ColumnDisplayName || index.column() == ColumnUnit)
        return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void PropertyTypeModel_Model::sort(int column, Qt::SortOrder order)
{
    // The row number column can't be sorted, since its value is the position itself. Columns
    // beyond the last known one are ignored, and so is the -1 Qt uses for no sort column.
    if (column <= ColumnRow || column > ColumnEqualCheck)
        return;
    // Has to come before the persistent indexes are read: views and proxies may save their
    // selection as persistent indexes in response, and those must be in the list.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    const bool ascending = order == Qt::AscendingOrder;
    // Just the leaves within each domain are reordered; the domain nodes stay as added. The order
    // lives in the tree alone, so the next reset of a domain model brings its leaves back in the
    // model's row order.
    for (TreeItem* node : m_root->children()) {
        if (node->childCount() < 2)
            continue;
        node->sortChildren([column, ascending](const TreeItem* a, const TreeItem* b) {
            return leafLess(a, b, column, ascending);
        });
    }
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        TreeItem* item = itemOf(index);
        // Sorting moves the item pointers without recreating the items, so the old index still
        // leads to its item and row() gives the new position. A selected leaf that moves from row
        // 5 to row 0 thus stays selected. One entry is appended per old index, because
        // changePersistentIndexList pairs the two lists by position.
        after.append(item ? createIndex(item->row(), index.column(), item) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

const QStringList& PropertyTypeModel_Model::getHeaderLabels() const
{
    // The order must match the Column values, as the column number is the position in this list.
    // Being static, the labels are translated once at the first call, and a language changed
    // afterwards does not alter them.
    static const QStringList labels {QStringLiteral("#"),
        QCoreApplication::translate(TranslationContext, "Name"),
        QCoreApplication::translate(TranslationContext, "Display Name"),
        QCoreApplication::translate(TranslationContext, "Active"),
        QCoreApplication::translate(TranslationContext, "Datatype"),
        QCoreApplication::translate(TranslationContext, "Unit"),
        QCoreApplication::translate(TranslationContext, "Inh."),
        QCoreApplication::translate(TranslationContext, "Domain"), QStringLiteral("=")};
    return labels;
}

QModelIndex PropertyTypeModel_Model::indexOfItem(const TreeItem* item) const
{
    // The test for a negative row covers an item that its parent no longer lists.
    if (!item || item == m_root || item->row() < 0)
        return QModelIndex();
    return createIndex(item->row(), 0, const_cast<TreeItem*>(item));
}

void PropertyTypeModel_Model::onBeginResetModel()
{
    // Just the outermost begin reaches Qt. If model B starts to reset while A is resetting, the
    // depth goes 1, 2, 1, 0, and views see one reset from A's begin to the last end. Each begin
    // needs its matching end, or the tree would stay in the reset state and notifyAllDataChanged
    // would remain silent.
    if (m_resetDepth++ == 0)
        beginResetModel();
}

void PropertyTypeModel_Model::onEndResetModel()
{
    if (m_resetDepth <= 0)
        return;
    if (--m_resetDepth == 0)
        endResetModel();
}

void PropertyTypeModel_Model::onResetModel()
{
    // An empty reset makes views reread everything; the items themselves are kept.
    onBeginResetModel();
    onEndResetModel();
}

void PropertyTypeModel_Model::onActiveChanged()
{
    notifyAllDataChanged();
}

void PropertyTypeModel_Model::onEqualCheckChanged()
{
    notifyAllDataChanged();
}

void PropertyTypeModel_Model::onInheritanceChanged()
{
    notifyAllDataChanged();
}

void PropertyTypeModel_Model::onAvailablePropertyTypesChanged()
{
    notifyAllDataChanged();
}

TreeItem* PropertyTypeModel_Model::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeItem*>(index.internalPointer()) : nullptr;
}

void PropertyTypeModel_Model::notifyAllDataChanged()
{
    // A reset under way refreshes every cell anyway, and its rows may not stand yet.
    if (m_resetDepth > 0 || m_root->childCount() == 0)
        return;
    // Both corners of a dataChanged range must have the same parent, so the domain rows take one
    // signal and the leaves of each non-empty domain another. Three domains, one of them without
    // leaves, make 1 + 2 = 3 signals.
    const int lastColumn = columnCount() - 1;
    emit dataChanged(index(0, 0), index(m_root->childCount() - 1, lastColumn));
    for (const TreeItem* node : m_root->children()) {
        if (node->childCount() > 0) {
            const QModelIndex parent = indexOfItem(node);
            emit dataChanged(
                index(0, 0, parent), index(node->childCount() - 1, lastColumn, parent));
        }
    }
}

} // namespace model
