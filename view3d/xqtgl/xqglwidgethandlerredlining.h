#pragma once

#include <xqtgl/xqglwidgethandler.h>
#include <xqtglData/redliningitems.h>

#include <QPointF>
#include <QPointer>
#include <QPolygon>
#include <QSize>
#include <QTextEdit>

#include <memory>

class QPixmap;

namespace xqtgl {

class xQGLView;

// The mapping between the pixels of a view and the drawing space of a viewpoint's markup
// (the size sw × sh of the view it was drawn on): the drawing is scaled to the view's height
// and centred horizontally, as the viewpoint paints it.
class RedliningSpace
{
public:
    RedliningSpace(const QSize& viewSize, int sw, int sh);

    QPointF toDrawing(const QPointF& viewPixel) const;
    QPointF toView(const QPointF& drawingPoint) const;

private:
    double m_scale;
    double m_offset;
};

// The editor of a text note: Return ends the entry, Alt+Return breaks the line and Escape
// discards the entry.
class xQLineEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit xQLineEdit(QWidget* parent = nullptr);

signals:
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The mode "redline": the user draws markup over a frozen picture of the view. A left drag
// previews the item on the picture and its release adds the item to the view's redlining
// viewpoint, in that viewpoint's drawing space; in erase mode the release removes the topmost
// item under the press, in text mode it opens the editor for a new note or for the note under
// the press. Items go in and out only through the viewpoint, which keeps one step of undo.
class xQGLWidgetHandlerRedlining : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit xQGLWidgetHandlerRedlining(xQGLWidget* widget);
    // A note still being written is kept.
    ~xQGLWidgetHandlerRedlining() override;

    QString modeName() const override;
    QCursor getCursor() const override;

    // Pen, brush and kind of item for the next drag.
    void setSettings(RedliningSettings settings);
    const RedliningSettings& getSettings() const { return m_settings; }
    xQLineEdit* getEditor() const { return m_editor; }

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;

private slots:
    // Writes the editor's text into the note being edited, or adds it as a new note to the
    // view's redlining viewpoint; then clears and hides the editor.
    void setText();

private:
    // The drag from the press to the pixel drawn over the frozen picture.
    void showPreview(const QPoint& cursor);
    // The mapping into the viewpoint's drawing space; a viewpoint without a drawing size
    // takes the view's.
    RedliningSpace drawingSpace(xQGLView* viewpoint) const;
    void addDraggedItem(xQGLView* viewpoint, const QPointF& a, const QPointF& b);
    void eraseItemAt(xQGLView* viewpoint, const QPointF& a);
    void openEditor(xQGLView* viewpoint, const QPointF& a);
    // The note being edited, when it is still one of its viewpoint's items; an undone note or
    // one whose viewpoint is gone is no longer written to.
    RedliningText* editedTextItem() const;
    void closeEditor();

    bool m_moved = false;
    std::unique_ptr<QPixmap> m_frozenImage;
    QPointer<xQGLView> m_redliningViewpoint;
    RedliningSettings m_settings;
    xQLineEdit* m_editor;
    // The note being edited and the viewpoint it belongs to; the note is only compared with
    // the viewpoint's items until it is found among them.
    RedliningText* m_editedText = nullptr;
    QPointer<xQGLView> m_editedViewpoint;
    // The view pixel where the editor opened: a new note goes there, whatever was pressed
    // while it was being written.
    QPoint m_notePosition;
    QPolygon m_strokePoints;
};

} // namespace xqtgl
