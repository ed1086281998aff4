/*
 * Keeps the viewpoints in two containers and presents them as table rows. m_items holds the row
 * order, which sorting and swapping change, while m_itemsByKey holds the lasting integer keys;
 * adding and removing must update both between beginUpdate and endUpdate. Views come in through
 * data and setData, which find the viewpoint by row and then branch on the column. Columns after
 * the fixed ones are answered by the subclass, and their numbers shift by one with the Created
 * column.
 */
#include "xqglviewmodel.h"

#include "xqglview.h"

#include <basic/displaydates.h>

#include <QIcon>
#include <QPainter>
#include <QSize>

#include <algorithm>
#include <functional>

namespace xqtgl {
namespace {

// Compared with a lower-cased name in getHomeViewpoint, so it must itself be lower case.
const QLatin1String homeName("home");
const QLatin1String annotationSeparator("-----");
const QString perspectiveIcon
    = QStringLiteral(":/items/Resources/items/object_cube_blue_16x16.png");
const QString orthographicIcon = QStringLiteral(":/items/Resources/items/object_blue_16x16.png");
const QString redliningIcon = QStringLiteral(":/redlining/Resources/redlining/ballpen_16x16.png");
constexpr int previewWidth = 100;
constexpr int previewHeight = 80;
constexpr int iconX = 5;

QString dragText(const xQGLView* viewpoint)
{
    return QStringLiteral("<viewpoint>%1</viewpoint>").arg(viewpoint->id);
}

} // namespace

// The extra headers come from a pure virtual method, which cannot be called while the base class
// is under construction. The labels therefore start with the fixed columns, and
// setShowCreatedColumn appends the extra ones.
xQGLViewModel::xQGLViewModel(QObject* parent)
    : basic::TableModel(parent)
    , m_headerLabels({tr("Preview"), tr("Name"), tr("Description"), tr("Created")})
{
}

xQGLViewModel::~xQGLViewModel()
{
    qDeleteAll(m_items);
}

xQGLView* xQGLViewModel::getViewpoint(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // Row r is position r in m_items. QList::value gives null for a row past the end, so callers
    // need only the null check.
    return m_items.value(index.row());
}

xQGLView* xQGLViewModel::getViewpointById(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    for (xQGLView* viewpoint : m_items) {
        if (viewpoint->id == id)
            return viewpoint;
    }
    return nullptr;
}

xQGLView* xQGLViewModel::getViewpointByName(const QString& name, bool caseSensitive) const
{
    // Lower-casing both sides makes "Roof" match "ROOF"; the wanted name is converted once,
    // outside the loop.
    const QString wanted = caseSensitive ? name : name.toLower();
    for (xQGLView* viewpoint : m_items) {
        if ((caseSensitive ? viewpoint->name : viewpoint->name.toLower()) == wanted)
            return viewpoint;
    }
    return nullptr;
}

xQGLView* xQGLViewModel::getHomeViewpoint() const
{
    for (xQGLView* viewpoint : m_items) {
        if (viewpoint->name.toLower() == homeName)
            return viewpoint;
    }
    return nullptr;
}

QSet<QString> xQGLViewModel::getViewpointIds() const
{
    QSet<QString> ids;
    for (const xQGLView* viewpoint : m_items)
        ids.insert(viewpoint->id);
    return ids;
}

QSet<QString> xQGLViewModel::getViewpointNames() const
{
    QSet<QString> names;
    for (const xQGLView* viewpoint : m_items)
        names.insert(viewpoint->name);
    return names;
}

QVector<xQGLView*> xQGLViewModel::getViewpointsInKeyOrder() const
{
    // A QHash has no order of its own, so the keys are sorted first: 7, 2, 5 gives the viewpoints
    // of 2, 5, 7. Sorting the table does not affect this order.
    QList<int> keys = m_itemsByKey.keys();
    std::sort(keys.begin(), keys.end());
    QVector<xQGLView*> viewpoints;
    viewpoints.reserve(keys.size());
    for (int key : qAsConst(keys))
        viewpoints.append(m_itemsByKey.value(key));
    return viewpoints;
}

int xQGLViewModel::addViewpoint(int startKey, xQGLView* viewpoint)
{
    if (!viewpoint || (viewpoint->getModel() && viewpoint->getModel() != this))
        return -1;
    // Entering a held viewpoint a second time would lead to a double delete later.
    if (m_items.contains(viewpoint))
        return m_itemsByKey.key(viewpoint);
    // With keys 5 and 6 taken, a startKey of 5 ends at 7.
    int key = startKey;
    while (m_itemsByKey.contains(key))
        ++key;
    beginUpdate();
    m_itemsByKey.insert(key, viewpoint);
    m_items.append(viewpoint);
    setModified(true);
    endUpdate();
    // Set only after the viewpoint is in both containers, so the model already knows it when it
    // gets its back link.
    viewpoint->setModel(this);
    return key;
}

void xQGLViewModel::removeViewpoints(const QList<xQGLView*>& viewpoints)
{
    // The list is gathered first for two reasons: a duplicate must not be deleted twice, and the
    // argument may be m_items itself, as handed out by getViewpoints, which the loop below
    // shrinks.
    QList<xQGLView*> held;
    for (xQGLView* viewpoint : viewpoints) {
        if (m_items.contains(viewpoint) && !held.contains(viewpoint))
            held.append(viewpoint);
    }
    if (held.isEmpty())
        return;
    beginUpdate();
    for (xQGLView* viewpoint : qAsConst(held)) {
        // The key is looked up by value, a linear search, so it has to happen while the entry is
        // still in the hash.
        m_itemsByKey.remove(m_itemsByKey.key(viewpoint));
        m_items.removeAll(viewpoint);
        setModified(true);
        // Needs the identifier, so it comes before the delete.
        removeImage(viewpoint->id);
        delete viewpoint;
    }
    endUpdate();
}

void xQGLViewModel::deleteViewpoint(xQGLView* viewpoint)
{
    removeViewpoints({viewpoint});
}

void xQGLViewModel::clearViewpoints()
{
    beginUpdate();
    // Clearing an empty model does not mark it modified, though the update bracket still runs.
    if (!m_items.isEmpty())
        setModified(true);
    qDeleteAll(m_items);
    m_items.clear();
    m_itemsByKey.clear();
    endUpdate();
}

void xQGLViewModel::emitViewpointChanged(xQGLView* viewpoint)
{
    // Set before the signal, so listeners already find the model modified.
    setModified(true);
    emit viewpointChanged(viewpoint);
}

void xQGLViewModel::viewpointRetaken(xQGLView* viewpoint)
{
    const int row = m_items.indexOf(viewpoint);
    if (row < 0)
        return;
    emitViewpointChanged(viewpoint);
    // A row hidden by the filter lies at or beyond rowCount; then viewpointChanged is still
    // emitted, but no cell change is reported.
    if (row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void xQGLViewModel::setShowCreatedColumn(bool show)
{
    m_showCreatedColumn = show;
    // Rebuilt from scratch so that repeated calls do not pile up labels. The order must match the
    // column numbers used by displayData and sort.
    m_headerLabels = QStringList({tr("Preview"), tr("Name"), tr("Description")});
    if (show)
        m_headerLabels.append(tr("Created"));
    m_headerLabels.append(getExtraColumnHeaders());
}

int xQGLViewModel::firstExtraColumn() const
{
    // Gives 4 with the Created column and 3 without it.
    return m_showCreatedColumn ? CreatedColumn + 1 : CreatedColumn;
}

QVariant xQGLViewModel::displayData(const xQGLView* viewpoint, int column) const
{
    switch (column) {
    case PreviewColumn:
        return QVariant();
    case NameColumn:
        return viewpoint->name;
    case DescriptionColumn:
        if (m_fullAnnotation)
            return viewpoint->getAnnotation();
        // "Leak-----see plan" shows as "Leak"; a text without the separator shows whole.
        return viewpoint->getAnnotation().section(annotationSeparator, 0, 0);
    case CreatedColumn:
        // With the Created column off, column 3 leaves the switch and becomes extra column 3 - 3 =
        // 0.
        if (m_showCreatedColumn) {
            return basic::displayDateTime(viewpoint->created) + QLatin1Char('\n')
                + tr("Created by ") + viewpoint->createdBy;
        }
        break;
    default:
        break;
    }
    return getExtraColumnText(viewpoint, column - firstExtraColumn());
}

QVariant xQGLViewModel::decoration(const xQGLView* viewpoint, int column) const
{
    if (column == NameColumn && !viewpoint->redliningItems.isEmpty())
        return QIcon(redliningIcon);
    if (column != PreviewColumn)
        return QVariant();
    QPixmap preview = viewpoint->getThumbnail();
    // A painter cannot draw on a null pixmap, so a viewpoint without a thumbnail gets no camera
    // icon either.
    if (preview.isNull())
        return preview;
    const QPixmap icon(viewpoint->camera.isOrthographic() ? orthographicIcon : perspectiveIcon);
    QPainter painter(&preview);
    // Centres the icon vertically: a preview 80 high and an icon 16 high give y = 32.
    painter.drawPixmap(iconX, int((preview.height() - icon.height()) * 0.5), icon);
    return preview;
}

QVariant xQGLViewModel::data(const QModelIndex& index, int role) const
{
    const xQGLView* viewpoint = getViewpoint(index);
    if (!viewpoint || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayData(viewpoint, index.column());
    case Qt::DecorationRole:
        return decoration(viewpoint, index.column());
    case Qt::ToolTipRole:
        return QStringLiteral("%1 / %2").arg(viewpoint->name, viewpoint->id);
    case Qt::SizeHintRole:
        if (index.column() == PreviewColumn)
            return QSize(previewWidth, previewHeight);
        return QVariant();
    case Qt::UserRole:
        return dragText(viewpoint);
    default:
        return QVariant();
    }
}

bool xQGLViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    xQGLView* viewpoint = getViewpoint(index);
    if (!viewpoint || role != Qt::EditRole)
        return false;
    // Unchanged text falls through to false, so closing an editor without a change does not mark
    // the model modified.
    const QString text = value.toString();
    if (index.column() == NameColumn && text != viewpoint->name)
        viewpoint->setName(text);
    else if (index.column() == DescriptionColumn && text != viewpoint->getAnnotation())
        viewpoint->setAnnotation(text);
    else
        return false;
    setModified(true);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags xQGLViewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = basic::TableModel::flags(index);
    if (!index.isValid())
        return result;
    if (index.column() == NameColumn || index.column() == DescriptionColumn)
        return result | Qt::ItemIsEditable;
    return result | Qt::ItemIsDragEnabled;
}

QMap<int, QVariant> xQGLViewModel::itemData(const QModelIndex& index) const
{
    // Qt's own itemData collects only roles below Qt::UserRole, so the drag text has to be added
    // by hand to travel with a dragged row.
    QMap<int, QVariant> roles = basic::TableModel::itemData(index);
    if (const xQGLView* viewpoint = getViewpoint(index))
        roles.insert(Qt::UserRole, dragText(viewpoint));
    return roles;
}

Qt::DropActions xQGLViewModel::supportedDropActions() const
{
    // Qt also takes these as the drag actions unless a model overrides supportedDragActions.
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

void xQGLViewModel::sort(int column, Qt::SortOrder order)
{
    // Also turns away -1, which Qt uses for no sort column.
    if (column <= PreviewColumn || column >= columnCount())
        return;
    std::function<bool(xQGLView*, xQGLView*)> less;
    if (column == NameColumn) {
        less = [](xQGLView* a, xQGLView* b) { return a->name < b->name; };
    } else if (column == DescriptionColumn) {
        less = [](xQGLView* a, xQGLView* b) { return a->getAnnotation() < b->getAnnotation(); };
    } else if (column == CreatedColumn && m_showCreatedColumn) {
        less = [](xQGLView* a, xQGLView* b) { return a->created < b->created; };
    } else {
        // Extra columns compare as text, so "10" comes before "9".
        const int extra = column - firstExtraColumn();
        less = [this, extra](xQGLView* a, xQGLView* b) {
            return getExtraColumnText(a, extra) < getExtraColumnText(b, extra);
        };
    }
    // Descending order swaps the arguments instead of negating the result; a negated comparison
    // would call equal items less than each other, which sorting does not allow.
    if (order == Qt::AscendingOrder)
        sortShownItems(m_items, less);
    else
        sortShownItems(m_items, [&less](xQGLView* a, xQGLView* b) { return less(b, a); });
}

void xQGLViewModel::swapItems(int i, int j)
{
    if (i < 0 || j < 0 || i >= m_items.size() || j >= m_items.size())
        return;
    // Only the row order changes; the keys stay with their viewpoints.
    m_items.swapItemsAt(i, j);
}

QString xQGLViewModel::itemText(int i) const
{
    const xQGLView* viewpoint = m_items.value(i);
    if (!viewpoint)
        return QString();
    const QChar blank(QLatin1Char(' '));
    // Takes the whole annotation and an ISO date, so the text does not depend on how the columns
    // currently display them.
    return viewpoint->getAnnotation() + blank + viewpoint->created.toString(Qt::ISODate) + blank
        + viewpoint->createdBy + blank + viewpoint->name + viewpoint->getRedliningText()
        + getExtraSearchText(viewpoint);
}

} // namespace xqtgl
