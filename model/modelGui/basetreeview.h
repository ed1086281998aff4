#pragma once

#include <QHeaderView>
#include <QProxyStyle>
#include <QTreeView>

namespace model {
class IDropAcceptor;
}

namespace modelGui {

class HeaderViewFilter;

// The style of the domain trees: the drop indicator spans the whole row, and a drop between
// two rows is a one-pixel line with a small circle at its left end.
class BaseTreeViewStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Without a style the application's style is wrapped (and not owned).
    explicit BaseTreeViewStyle(QStyle* style = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};

// The header of the domain trees: a funnel on the section under the mouse tells that a click
// opens the column filter.
class HeaderViewFilter : public QHeaderView
{
    Q_OBJECT

public:
    explicit HeaderViewFilter(Qt::Orientation orientation, QWidget* parent = nullptr);

    int hoveredSection() const { return m_hoveredSection; }
    void setHoveredSection(int section) { m_hoveredSection = section; }
    // Whether the funnel goes on the section painted into rect: the mouse is over the header
    // and inside rect.
    bool showsFunnel(const QRect& rect) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_hoveredSection = -1;
};

// The tree view of the domain panels: drops are decided by the item model's drop acceptor
// (none: nothing is dropped), the header shows the column filter funnel, and changes of the
// current index are signalled.
class BaseTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit BaseTreeView(QWidget* parent = nullptr);

    // Not owned; a non-null acceptor also switches dragging and dropping on.
    void setDropAcceptor(model::IDropAcceptor* acceptor);
    HeaderViewFilter* filterHeader() const { return m_header; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void sigCurrentChanged(const QModelIndex& current);

protected slots:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void edit(const QModelIndex& index) { QTreeView::edit(index); }
    void commitData(QWidget* editor) override { QTreeView::commitData(editor); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    model::IDropAcceptor* m_dropAcceptor = nullptr;
    HeaderViewFilter* m_header = nullptr;
};

} // namespace modelGui
