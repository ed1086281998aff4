/*
 * Lets the user draw notes and shapes over a still picture of the scene. A left press freezes the
 * frame, each move paints a preview on a copy of it, and the release turns the view pixels into
 * drawing coordinates and adds an item to the drawing viewpoint. Text takes a longer path: the
 * release opens an editor on the view, and its returnPressed signal leads to setText, which stores
 * the note. RedliningSpace converts between view pixels and the coordinates kept in a viewpoint,
 * so drawings follow the view when its size changes.
 */
#include "xqglwidgethandlerredlining.h"

#include "cameradrag.h"
#include "handlercursors.h"
#include "xqglview.h"
#include "xqglviewmodel.h"
#include "xqglwidget.h"

#include <xqtglData/rendercommands.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace xqtgl {

namespace {

// A move within this squared distance of the press is no drag.
constexpr int deadZoneSquared = 24;
// An erasing drag shorter than this, squared, still erases at the press.
constexpr int eraseClickSquared = 64;
constexpr int editorWidth = 400;
constexpr int editorHeight = 100;
constexpr int notePointSize = 12;

QList<geometry2D::Point> toDrawing(const QPolygon& pixels, const RedliningSpace& space)
{
    QList<geometry2D::Point> points;
    points.reserve(pixels.size());
    for (const QPoint& pixel : pixels) {
        const QPointF p = space.toDrawing(pixel);
        points.append(geometry2D::Point(p.x(), p.y()));
    }
    return points;
}

} // namespace

// The heights alone set the scale, and the drawing is centred across the width. For a view of 1000
// by 500 and a drawing of 800 by 1000, the scale is 0.5 and the offset (1000 - 400) / 2 = 300, so
// drawing x = 100 appears at view x = 350. sh must not be 0. The offset is computed from the
// scale, so m_scale has to be declared before m_offset.
RedliningSpace::RedliningSpace(const QSize& viewSize, int sw, int sh)
    : m_scale(double(viewSize.height()) / sh)
    , m_offset((viewSize.width() - sw * m_scale) * 0.5)
{
}

// The exact inverse of toView: the offset is taken off before dividing. It applies to x only,
// since the drawing always fills the height.
QPointF RedliningSpace::toDrawing(const QPointF& viewPixel) const
{
    return QPointF((viewPixel.x() - m_offset) / m_scale, viewPixel.y() / m_scale);
}

QPointF RedliningSpace::toView(const QPointF& drawingPoint) const
{
    return QPointF(drawingPoint.x() * m_scale + m_offset, drawingPoint.y() * m_scale);
}

xQLineEdit::xQLineEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

void xQLineEdit::keyPressEvent(QKeyEvent* event)
{
    // The text is cleared as well as hidden, because the handler's destructor stores whatever text
    // is left in the editor.
    if (event->key() == Qt::Key_Escape) {
        clear();
        hide();
    } else if (event->key() == Qt::Key_Return) {
        // Return is handled here whole: passed on, it would leave a line break in the editor.
        if (event->modifiers() & Qt::AltModifier) {
            // Alt with Return is the way to put a line break into a note, since Return alone
            // finishes it.
            insertPlainText(QStringLiteral("\n"));
        } else {
            // Emitted before the editor hides; the connected setText reads the text and then
            // empties the editor itself.
            emit returnPressed();
            hide();
        }
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

xQGLWidgetHandlerRedlining::xQGLWidgetHandlerRedlining(xQGLWidget* widget)
    : xQGLWidgetHandler(widget)
    , m_editor(new xQLineEdit(widget))
{
    m_editor->resize(editorWidth, editorHeight);
    QFont font = m_editor->font();
    font.setPointSize(notePointSize);
    m_editor->setFont(font);
    m_editor->hide();
    connect(m_editor, &xQLineEdit::returnPressed, this, &xQGLWidgetHandlerRedlining::setText);
}

// A note still being typed when the mode ends is stored first. simplified strips white space, so
// an editor holding only blanks or line breaks stores nothing.
xQGLWidgetHandlerRedlining::~xQGLWidgetHandlerRedlining()
{
    if (!m_editor->toPlainText().simplified().isEmpty())
        setText();
    // The editor is a child of the view, not of this handler, and would otherwise stay there after
    // the mode has ended.
    delete m_editor;
}

QString xQGLWidgetHandlerRedlining::modeName() const
{
    return QStringLiteral("redline");
}

QCursor xQGLWidgetHandlerRedlining::getCursor() const
{
    static const QCursor cursor
        = imageCursor(QStringLiteral(":/redlining/Resources/redlining/ballpen_32x32.png"), 0, 32);
    return cursor;
}

void xQGLWidgetHandlerRedlining::setSettings(RedliningSettings settings)
{
    m_settings = std::move(settings);
}

// The button is stored for every press, but only the left one starts a drawing. The last stroke
// and frame are dropped first, so nothing of an earlier drag can show up in this one.
void xQGLWidgetHandlerRedlining::mouse_pressed(QMouseEvent* event)
{
    storePress(event);
    m_moved = false;
    if (m_pressedButton != Qt::LeftButton)
        return;
    m_strokePoints.clear();
    m_frozenImage.reset();
    // When no frame can be read, m_frozenImage stays empty and the moves paint no preview; a shape
    // other than a freehand stroke can still be added at the release.
    const QImage frame = stillFrame();
    if (!frame.isNull())
        m_frozenImage = std::make_unique<QPixmap>(QPixmap::fromImage(frame));
}

void xQGLWidgetHandlerRedlining::mouse_moved(QMouseEvent*)
{
    const QPoint cursor = cursorPositionIn(widget());
    // A freehand stroke that has left the dead zone stays a stroke when it comes back to
    // where it began (a circle drawn around something); the other shapes would be empty there.
    const bool closingStroke = m_moved && m_settings.mode == RedliningSettings::Freehand;
    // The squared distance avoids a root: a move by (4, 2) gives 20 and is no drag, one by (3, 4)
    // gives 25 and is. For shapes other than freehand the test is made afresh on each move, so
    // dragging back to the press cancels the shape.
    m_moved = closingStroke || squaredDistance(cursor, m_pressPosition) > deadZoneSquared;
    if (!m_moved || m_pressedButton != Qt::LeftButton || !m_frozenImage || m_frozenImage->isNull())
        return;
    showPreview(cursor);
}

void xQGLWidgetHandlerRedlining::showPreview(const QPoint& cursor)
{
    // Painting on a fresh copy makes the preview of the move before disappear and leaves the
    // frozen frame untouched.
    QPixmap frame(*m_frozenImage);
    QPainter painter(&frame);
    painter.setPen(m_settings.pen);
    painter.setBrush(m_settings.brush);
    const QRect dragged(
        m_pressPosition, QSize(cursor.x() - m_pressPosition.x(), cursor.y() - m_pressPosition.y()));
    switch (m_settings.mode) {
    case RedliningSettings::Rect:
        painter.drawRect(dragged);
        break;
    case RedliningSettings::Oval:
        painter.drawEllipse(dragged);
        break;
    case RedliningSettings::Line:
        painter.drawLine(m_pressPosition, cursor);
        break;
    case RedliningSettings::Freehand:
        // The stroke is collected here, as a side effect of the preview, and addDraggedItem later
        // converts these same points. It begins with the first move outside the dead zone.
        m_strokePoints.append(cursor);
        painter.drawPolyline(m_strokePoints);
        break;
    case RedliningSettings::Arrow: {
        // Built in view pixels for this one painting and then discarded; the stored arrow is made
        // from drawing coordinates in addDraggedItem.
        RedliningArrow arrow(m_pressPosition.x(), m_pressPosition.y(), cursor.x(), cursor.y());
        arrow.arrowHeadType = RedliningArrow::BarbedHead;
        arrow.pen = painter.pen();
        arrow.paint(&painter);
        break;
    }
    default:
        break;
    }
    painter.end();
    // Puts the finished picture straight onto the view, without rendering the scene for each move.
    widget()->drawBackdrop(frame);
}

void xQGLWidgetHandlerRedlining::mouse_released(QMouseEvent*)
{
    m_frozenImage.reset();
    const QPoint cursor = cursorPositionIn(widget());
    // Only a left-button drag draws: another button leaves a saved viewpoint shown as it is.
    xQGLWidget* view = widget();
    xQGLView* shown = view->getRedliningViewpoint();
    if (m_pressedButton == Qt::LeftButton || !shown || view->isDrawingViewpoint(shown))
        m_redliningViewpoint = view->takeDrawingViewpoint();
    else
        m_redliningViewpoint.clear();
    xQGLView* viewpoint = m_redliningViewpoint.data();
    if (viewpoint && m_pressedButton == Qt::LeftButton) {
        // Both ends are converted only now, when the viewpoint that sets the scale is known.
        const RedliningSpace space = drawingSpace(viewpoint);
        const QPointF a = space.toDrawing(m_pressPosition);
        const QPointF b = space.toDrawing(cursor);
        if (m_moved)
            addDraggedItem(viewpoint, a, b);
        // Erasing works at the point of the press. A drag of 7 pixels gives 49 and still erases;
        // one of 8 gives 64 and does not.
        if (m_settings.mode == RedliningSettings::Erase
            && (!m_moved || squaredDistance(m_pressPosition, cursor) < eraseClickSquared))
            eraseItemAt(viewpoint, a);
        if (m_settings.mode == RedliningSettings::Text)
            openEditor(viewpoint, a);
    }
    // The drag state is reset before the repaint, which replaces the last preview on the view with
    // a current frame.
    m_pressedButton = 0;
    m_pressModifiers = 0;
    m_moved = false;
    widget()->repaint();
    if (xQGLView* held = m_redliningViewpoint.data()) {
        // Done whenever a viewpoint is held, even if the release has added nothing.
        widget()->updateViewpoint(held, true);
        if (xQGLViewModel* model = widget()->getViewpointModel())
            model->resetModel();
    }
}


// A viewpoint that has no size yet takes the view's current one and keeps it. Something drawn at
// 800 by 600 is then shown at twice the scale in a view of 1600 by 1200. This also fills in sh
// before it becomes a divisor.
RedliningSpace xQGLWidgetHandlerRedlining::drawingSpace(xQGLView* viewpoint) const
{
    if (viewpoint->sw < 1 || viewpoint->sh < 1) {
        viewpoint->setSw(widget()->width());
        viewpoint->setSh(widget()->height());
    }
    return RedliningSpace(widget()->size(), viewpoint->sw, viewpoint->sh);
}

// Creates the item for the current mode from the two ends of the drag, in drawing coordinates.
// Erase and Text fall to the default case and add nothing, so the release may call this for any
// mode.
void xQGLWidgetHandlerRedlining::addDraggedItem(
    xQGLView* viewpoint, const QPointF& a, const QPointF& b)
{
    std::unique_ptr<RedliningItem> item;
    switch (m_settings.mode) {
    case RedliningSettings::Rect:
    case RedliningSettings::Oval: {
        auto rect = m_settings.mode == RedliningSettings::Rect
            ? std::make_unique<RedliningRect>(a.x(), a.y(), b.x(), b.y())
            : std::make_unique<RedliningOval>(a.x(), a.y(), b.x(), b.y());
        // Of the shapes made here, the rectangle and the oval alone are given the brush; the pen
        // is set for all of them further down.
        rect->brush = m_settings.brush;
        item = std::move(rect);
        break;
    }
    case RedliningSettings::Line:
        item = std::make_unique<RedliningLine>(a.x(), a.y(), b.x(), b.y());
        break;
    case RedliningSettings::Freehand:
        // Without a frozen frame no points were collected, and an empty stroke could be
        // neither seen nor erased.
        if (m_strokePoints.isEmpty())
            return;
        item = std::make_unique<RedliningDraw>(toDrawing(m_strokePoints, drawingSpace(viewpoint)));
        break;
    case RedliningSettings::Arrow: {
        auto arrow = std::make_unique<RedliningArrow>(a.x(), a.y(), b.x(), b.y());
        arrow->arrowHeadType = RedliningArrow::BarbedHead;
        item = std::move(arrow);
        break;
    }
    default:
        return;
    }
    item->pen = m_settings.pen;
    // Until this point an early return frees the item; release hands the bare pointer over to the
    // viewpoint.
    viewpoint->addRedliningItem(item.release());
}

void xQGLWidgetHandlerRedlining::eraseItemAt(xQGLView* viewpoint, const QPointF& a)
{
    // The loop runs over a copy of the list, because removeRedliningItem works on the viewpoint's
    // own.
    const QList<RedliningItem*> items = viewpoint->redliningItems;
    // Going from the end picks the last listed item where several overlap, and the return limits
    // one click to one item.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if ((*it)->contains(int(a.x()), int(a.y()))) {
            viewpoint->removeRedliningItem(*it);
            return;
        }
    }
}

// Opens the editor on the first note that contains the point, filled with its text, or empty for a
// new note. m_editedText staying null is what tells setText to create one.
void xQGLWidgetHandlerRedlining::openEditor(xQGLView* viewpoint, const QPointF& a)
{
    m_editedText = nullptr;
    m_editedViewpoint = viewpoint;
    // Kept in view pixels, since it also places the editor; setText converts it when the note is
    // stored.
    m_notePosition = m_pressPosition;
    m_editor->clear();
    const QList<RedliningText*> notes = viewpoint->getRedliningTextItems();
    for (RedliningText* note : notes) {
        if (note->contains(int(a.x()), int(a.y()))) {
            m_editedText = note;
            break;
        }
    }
    if (m_editedText) {
        m_editor->setPlainText(m_editedText->text);
        const QPointF at = drawingSpace(viewpoint).toView(
            QPointF(m_editedText->position.x, m_editedText->position.y));
        // An existing note is edited where it stands, which need not be where the user clicked.
        m_editor->move(int(at.x()), int(at.y()));
    } else {
        m_editor->move(m_notePosition);
    }
    m_editor->resize(editorWidth, m_editor->height());
    m_editor->show();
    m_editor->setFocus();
}

RedliningText* xQGLWidgetHandlerRedlining::editedTextItem() const
{
    // The note may have been deleted since the editor opened (its viewpoint deleted it after an
    // undo, or the viewpoint itself is gone): it is only compared, never read, until it is
    // found among the items. An item of another kind made at the freed note's address is not
    // taken for it.
    if (!m_editedText || !m_editedViewpoint)
        return nullptr;
    const QList<RedliningItem*>& items = m_editedViewpoint->redliningItems;
    for (RedliningItem* item : items) {
        if (item == m_editedText && item->type() == RedliningItem::TextType)
            return m_editedText;
    }
    return nullptr;
}

// Runs when Return is pressed in the editor, and from the destructor for an unfinished note. If no
// viewpoint is shown or none can be had for drawing, it returns early and the editor keeps its
// text.
void xQGLWidgetHandlerRedlining::setText()
{
    xQGLWidget* view = widget();
    xQGLView* shown = view->getRedliningViewpoint();
    if (!shown)
        return;
    // The shown viewpoint is used if it is the one being drawn on; otherwise one is asked for, as
    // at a left release.
    m_redliningViewpoint = view->isDrawingViewpoint(shown) ? shown : view->takeDrawingViewpoint();
    if (!m_redliningViewpoint)
        return;
    const QString text = m_editor->toPlainText();
    if (m_editedText) {
        // An edit belongs to the viewpoint of its note; a note that was undone or went with its
        // viewpoint is left alone and the entry is dropped.
        if (RedliningText* note = editedTextItem()) {
            note->pen = m_settings.pen;
            note->text = text;
        }
    } else {
        const QPointF a = drawingSpace(m_redliningViewpoint).toDrawing(m_notePosition);
        auto note = std::make_unique<RedliningText>(a.x(), a.y(), text);
        note->pen = m_settings.pen;
        // Text is stored with a pen of width 1, whatever width is set for shapes.
        note->pen.setWidth(1);
        m_redliningViewpoint->addRedliningItem(note.release());
    }
    closeEditor();
}

// Emptying the editor matters as much as hiding it: text left behind would be stored a second time
// by the destructor.
void xQGLWidgetHandlerRedlining::closeEditor()
{
    m_editedText = nullptr;
    m_editedViewpoint.clear();
    m_editor->clear();
    m_editor->hide();
}

// Redlining does nothing with the wheel itself; as the filter consumes no event, the view still
// receives it.
void xQGLWidgetHandlerRedlining::wheel_event(QWheelEvent*)
{
}

} // namespace xqtgl
