/*
 * Places widgets and popups within a screen, shortens texts to a widget's width and saves pixmaps.
 */
#include "widgethelpers.h"

#include <basic/wholefile.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace basicGui {

void keepWidgetInRect(QWidget* widget, const QRect& rect, int margin)
{
    if (!widget)
        return;
    // For a window, pos() is in screen coordinates, for a child in its parent's; rect must be in
    // the same ones.
    QPoint position = widget->pos();
    const QSize size = widget->size();
    if (position.x() < rect.left() + margin)
        position.setX(rect.left() + margin);
    // QRect::right() is left + width - 1: in a rectangle 100 wide starting at 0, a widget 20 wide
    // with margin 5 goes no further right than 99 - 5 - 20 = 74.
    if (position.x() + size.width() + margin > rect.right())
        position.setX(rect.right() - margin - size.width());
    if (position.y() < rect.top() + margin)
        position.setY(rect.top() + margin);
    if (position.y() + size.height() + margin > rect.bottom())
        position.setY(rect.bottom() - margin - size.height());
    widget->move(position);
}

void keepWidgetOnScreen(QWidget* widget, const QWidget* reference, int margin)
{
    if (!widget || !reference)
        return;
    if (const QScreen* screen = reference->screen())
        keepWidgetInRect(widget, screen->geometry(), margin);
}

namespace {

// The popup's place beside the anchor for its present size, held on the anchor's screen.
void movePopup(QWidget* anchor, QWidget* popup, int placement, const QPoint& offset)
{
    // With offset 0, an anchor of 100 x 30 at (200, 300) starts at (300, 300); a popup 80 wide
    // lands at (220, 330) for placement 2 and at (200, 330) for 3.
    QPoint position = anchor->mapToGlobal(QPoint(anchor->width(), 0) + offset);
    switch (placement) {
    case 0:
        position += QPoint(-popup->width(), -popup->height());
        break;
    case 1:
        position += QPoint(-anchor->width(), -popup->height());
        break;
    case 2:
        position += QPoint(-popup->width(), anchor->height());
        break;
    case 3:
        position += QPoint(-anchor->width(), anchor->height());
        break;
    default:
        break;
    }
    popup->move(position);
    keepWidgetOnScreen(popup, anchor, 5);
}

} // namespace

void placePopup(QWidget* anchor, QWidget* popup, int placement, const QPoint& offset)
{
    if (!anchor || !popup)
        return;
    // A popup never shown nor sized has a window's default size until it is shown, and its
    // size may still change as it is shown: its place is worked out from the size it shows
    // with.
    if (!popup->testAttribute(Qt::WA_Resized)) {
        // Polishing first lets the style and its fonts count in the size hint. The resize sets
        // WA_Resized, so later calls keep the popup's size.
        popup->ensurePolished();
        popup->resize(popup->sizeHint().expandedTo(popup->minimumSize()));
    }
    movePopup(anchor, popup, placement, offset);
    const QSize placed = popup->size();
    popup->show();
    // Delivers the pending layout requests of all widgets now, so that the size compared below
    // already includes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Starts again from the anchor, since placements 0 to 2 depend on the popup's size and the
    // first position may have been shifted to fit the screen.
    if (popup->size() != placed)
        movePopup(anchor, popup, placement, offset);
}

void setElidedText(QWidget* widget, const QString& text, Qt::TextElideMode mode, bool tooltip)
{
    auto* label = qobject_cast<QLabel*>(widget);
    auto* lineEdit = qobject_cast<QLineEdit*>(widget);
    if (!label && !lineEdit)
        return;
    // Uses the width of this moment: after a resize the caller must pass the full text again, as
    // the widget holds only the shortened one.
    const QString elided = widget->fontMetrics().elidedText(text, mode, widget->width());
    if (label)
        label->setText(elided);
    else
        lineEdit->setText(elided);
    widget->setToolTip(tooltip && mode != Qt::ElideNone ? text : QString());
}

bool savePixmapAsPng(const QPixmap& pixmap, const QString& path)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!pixmap.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commitWhole();
}

} // namespace basicGui
