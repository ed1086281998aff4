#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QPixmap;
class QWidget;

namespace basicGui {

// Moves the widget, keeping its size, so that it lies inside rect with margin on every side.
// Left before right and top before bottom: a widget larger than the rectangle ends with its
// right (bottom) side at the margin and its left (top) part outside.
void keepWidgetInRect(QWidget* widget, const QRect& rect, int margin);

// keepWidgetInRect with the geometry of the screen that shows the reference widget.
void keepWidgetOnScreen(QWidget* widget, const QWidget* reference, int margin);

// Moves the popup next to the anchor and shows it, held on the anchor's screen with a margin
// of 5 pixels. The start point is the anchor's top-right corner plus offset; placement 0 puts
// the popup above with the right edges aligned, 1 above with the left edges aligned, 2 below
// with the right edges aligned, 3 below with the left edges aligned; any other value puts
// the popup's top-left corner on the start point.
void placePopup(QWidget* anchor, QWidget* popup, int placement, const QPoint& offset);

// Elides text to the widget's width with its font and puts it into a QLabel or QLineEdit;
// other widgets are left alone. The tool tip becomes the full text when tooltip is set and
// mode is not Qt::ElideNone, and is cleared otherwise.
void setElidedText(QWidget* widget, const QString& text, Qt::TextElideMode mode, bool tooltip);

// Writes the pixmap as a PNG file; false when the file cannot be written (an existing file
// then stays as it was) or the pixmap is null.
bool savePixmapAsPng(const QPixmap& pixmap, const QString& path);

} // namespace basicGui
