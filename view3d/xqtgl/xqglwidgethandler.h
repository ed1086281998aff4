#pragma once

#include <QCursor>
#include <QImage>
#include <QObject>
#include <QPoint>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace xqtgl {

struct RenderCommands;
class xQGLWidget;

// The base of every interaction mode of the 3D view. A mode watches its view as an event
// filter and turns the view's mouse, wheel and key events into calls of its virtual
// operations; it never consumes an event, so the view still receives each one afterwards.
// The view owns the active mode, installs it with setWidgetHandler and passes every tick on.
class xQGLWidgetHandler : public QObject
{
    Q_OBJECT

public:
    // Watches the view and remembers its cursor, which the destructor gives back.
    explicit xQGLWidgetHandler(xQGLWidget* widget);
    ~xQGLWidgetHandler() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The name the view reports for the mode ("orbit", "select", ...).
    virtual QString modeName() const = 0;
    virtual QCursor getCursor() const = 0;
    // Whether the key ends the mode; modes that end on a key answer true for it.
    virtual bool isCancelKey(QKeyEvent* event) const;
    // False: moves arrive only while a button is held.
    virtual bool wantsMouseTracking() const;
    virtual void paintGL(RenderCommands* commands);
    // Seconds since the previous tick.
    virtual void updateTick(double seconds);

public slots:
    virtual void mouse_pressed(QMouseEvent* event);
    virtual void mouse_released(QMouseEvent* event);
    virtual void mouse_moved(QMouseEvent* event);
    virtual void mouse_dblclicked(QMouseEvent* event);
    virtual void wheel_event(QWheelEvent* event);
    virtual void onKeyPressed(QKeyEvent* event);
    virtual void onKeyReleased(QKeyEvent* event);

protected:
    xQGLWidget* widget() const { return m_widget; }

    // A press: its button, its keyboard modifiers and the cursor position in the view.
    void storePress(const QMouseEvent* event);
    // The end of a press: fast paint off, no button and no modifiers.
    void clearPress();
    // The end of a drag: as clearPress, then an immediate repaint and the mode's own cursor.
    void finishDrag();
    // While the left button drags, holding Control shows the look-around cursor and letting
    // it go shows ownCursor again.
    void followControlKey(const QKeyEvent* event, bool pressed, const QCursor& ownCursor);
    // The view's frame drawn again and read back, for a mode to paint its feedback on while
    // the scene is not rendered; a null image when it cannot be read or while the view's
    // painting is suppressed.
    QImage stillFrame() const;

    // The state of the current drag, kept by the modes: the Qt button and the keyboard
    // modifiers of the last press (-1 before the first press, 0 after a release) and the
    // cursor position at the press in view coordinates.
    int m_pressedButton = -1;
    int m_pressModifiers = -1;
    QPoint m_pressPosition;

private:
    xQGLWidget* m_widget;
    QCursor m_savedCursor;
};

} // namespace xqtgl
