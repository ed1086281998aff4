/*
 * Gives a tree view a row-wide drop mark, a hover picture in its header and a drop acceptor that
 * has a say in each drag step. The view's constructor installs the style and the header and
 * watches the header's events, since eventFilter turns mouse enter and leave into the hovered
 * section that showsFunnel reads at the next paint. Drag events pass through QTreeView first and
 * then get their final answer from the acceptor, so without an acceptor they are ignored.
 */
#include "basetreeview.h"

#include <model/containermodel.h>
#include <model/dropacceptor.h>

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QPainter>
#include <QPixmap>

namespace modelGui {

namespace {

const QPixmap& funnel()
{
    // A QPixmap needs the application object, so the picture is loaded on the first paint that
    // wants it and not at program start.
    static const QPixmap picture(QStringLiteral(":/search/Resources/search/funnel_light_grey_16x16.png"));
    return picture;
}

} // namespace

BaseTreeViewStyle::BaseTreeViewStyle(QStyle* style)
    : QProxyStyle(style)
{
}

void BaseTreeViewStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget) const
{
    // A rectangle is null only when width and height are both zero, so the zero-height mark
    // between two rows still gets through to the code below.
    if (element != PE_IndicatorItemViewItemDrop || !option || option->rect.isNull()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QStyleOption spanning(*option);
    if (widget) {
        spanning.rect.setLeft(0);
        spanning.rect.setRight(widget->width() - 1);
    }
    painter->save();
    if (spanning.rect.height() == 0) {
        // At top 40 and height 0 the bottom edge is 39; height 1 makes it 40, so circle and line
        // meet on the same pixel row.
        spanning.rect.setHeight(1);
        painter->setBrush(painter->pen().color());
        painter->drawEllipse(spanning.rect.bottomLeft(), 4, 4);
    }
    QProxyStyle::drawPrimitive(element, &spanning, painter, widget);
    painter->restore();
}

HeaderViewFilter::HeaderViewFilter(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool HeaderViewFilter::showsFunnel(const QRect& rect) const
{
    return m_hoveredSection >= 0 && rect.contains(mapFromGlobal(QCursor::pos()));
}

void HeaderViewFilter::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (showsFunnel(rect))
        painter->drawPixmap(rect.x() + 2, rect.y() + 2, 16, 16, funnel());
}

BaseTreeView::BaseTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setSortingEnabled(true);
    setIndentation(15);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    auto* style = new BaseTreeViewStyle;
    // setStyle does not take ownership, so the view is made the parent that deletes the style.
    style->setParent(this);
    setStyle(style);
    m_header = new HeaderViewFilter(Qt::Horizontal, this);
    m_header->setStretchLastSection(true);
    m_header->installEventFilter(this);
    setHeader(m_header);
}

void BaseTreeView::setDropAcceptor(model::IDropAcceptor* acceptor)
{
    m_dropAcceptor = acceptor;
    if (acceptor) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
    }
}

bool BaseTreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header) {
        if (event->type() == QEvent::Enter)
            m_header->setHoveredSection(
                m_header->logicalIndexAt(m_header->mapFromGlobal(QCursor::pos())));
        else if (event->type() == QEvent::Leave)
            m_header->setHoveredSection(-1);
    }
    return QTreeView::eventFilter(watched, event);
}

void BaseTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    emit sigCurrentChanged(current);
}

void BaseTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    QTreeView::dragEnterEvent(event);
    if (m_dropAcceptor && m_dropAcceptor->acceptsMimeData(event->mimeData()))
        event->accept();
    else
        event->ignore();
}

void BaseTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    event->accept();
    QTreeView::dragMoveEvent(event);
    const bool fromHere = event->source() == this;
    // A move from another source is refused here, while a copy from there goes on to the acceptor.
    if (!event->isAccepted() || !m_dropAcceptor
        || (!fromHere && event->dropAction() == Qt::MoveAction)) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    // Indexes of a domain tree point at their nodes.
    const bool treeIndex = dynamic_cast<const model::ContainerModel*>(index.model()) != nullptr;
    // Empty space and rows of other models give a null item. The acceptor is then asked about a
    // drop on no item, except for a link, which stays refused.
    model::IContainerObject* item = index.isValid() && treeIndex
        ? static_cast<model::IContainerObject*>(index.internalPointer())
        : nullptr;
    bool accepted = false;
    if (item)
        accepted = m_dropAcceptor->acceptsDropOn(item, event->mimeData(), event->dropAction());
    else if (event->dropAction() != Qt::LinkAction)
        accepted = m_dropAcceptor->acceptsDropOn(nullptr, event->mimeData(), event->dropAction());
    if (accepted)
        event->accept();
    else
        event->ignore();
}

} // namespace modelGui
