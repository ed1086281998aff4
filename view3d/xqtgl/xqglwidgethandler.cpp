/*
 * Gives every interaction mode its link to the view and the helpers for a drag. While a handler
 * lives, it is an event filter on the view, and eventFilter passes each mouse, wheel or key event
 * to the matching virtual method. A mode calls storePress when a button goes down and clearPress
 * or finishDrag at the end, and the members set in between tell its other methods which drag is
 * running.
 */
#include "xqglwidgethandler.h"

#include "cameradrag.h"
#include "xqglwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace xqtgl {

// The cursor is saved here, before the mode can set its own. The widget is used at once, so it
// must not be null.
xQGLWidgetHandler::xQGLWidgetHandler(xQGLWidget* widget)
    : m_widget(widget)
    , m_savedCursor(widget->cursor())
{
    widget->installEventFilter(this);
}

// Uses the view, so a handler has to be destroyed while its view still exists.
xQGLWidgetHandler::~xQGLWidgetHandler()
{
    m_widget->removeEventFilter(this);
    m_widget->setCursor(m_savedCursor);
}

bool xQGLWidgetHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mouse_pressed(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseMove:
            mouse_moved(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            mouse_released(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonDblClick:
            mouse_dblclicked(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::Wheel:
            wheel_event(static_cast<QWheelEvent*>(event));
            break;
        case QEvent::KeyPress:
            onKeyPressed(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
            onKeyReleased(static_cast<QKeyEvent*>(event));
            break;
        default:
            break;
        }
    }
    // The base implementation returns false, which lets the event go on to the view after the mode
    // has seen it.
    return QObject::eventFilter(watched, event);
}

void xQGLWidgetHandler::storePress(const QMouseEvent* event)
{
    m_pressedButton = int(event->button());
    m_pressModifiers = int(event->modifiers());
    m_pressPosition = cursorPositionIn(m_widget);
}

void xQGLWidgetHandler::clearPress()
{
    m_widget->setFastPaint(false);
    m_pressedButton = 0;
    m_pressModifiers = 0;
}

// Fast paint is switched off before the repaint, which runs at once, so the frame left after the
// drag is drawn without it.
void xQGLWidgetHandler::finishDrag()
{
    clearPress();
    m_widget->repaint();
    m_widget->setCursor(getCursor());
}

void xQGLWidgetHandler::followControlKey(
    const QKeyEvent* event, bool pressed, const QCursor& ownCursor)
{
    // Other keys, and Control without a running left-button drag, leave the cursor as it is.
    if (event->key() != Qt::Key_Control || m_pressedButton != Qt::LeftButton)
        return;
    m_widget->setCursor(pressed ? lookAroundCursor() : ownCursor);
}

QImage xQGLWidgetHandler::stillFrame() const
{
    // The frame is drawn again into the back buffer, which is not shown, and read from there:
    // the front buffer of a window cannot be read back everywhere (Mesa's software rasteriser
    // answers black), and the back buffer holds nothing defined after a swap.
    if (m_widget->isPaintingSuppressed())
        return QImage();
    m_widget->renderFrame();
    // In framebuffer pixels; painters that draw it or over it take view pixels.
    QImage frame = m_widget->grabFrameBuffer(false).convertToFormat(QImage::Format_RGB32);
    frame.setDevicePixelRatio(m_widget->devicePixelRatioF());
    return frame;
}

bool xQGLWidgetHandler::isCancelKey(QKeyEvent*) const
{
    return false;
}

bool xQGLWidgetHandler::wantsMouseTracking() const
{
    return false;
}

// The empty operations below let a mode override just the ones it needs, while eventFilter calls
// them without a check.
void xQGLWidgetHandler::paintGL(RenderCommands*)
{
}

void xQGLWidgetHandler::updateTick(double)
{
}

void xQGLWidgetHandler::mouse_pressed(QMouseEvent*)
{
}

void xQGLWidgetHandler::mouse_released(QMouseEvent*)
{
}

void xQGLWidgetHandler::mouse_moved(QMouseEvent*)
{
}

void xQGLWidgetHandler::mouse_dblclicked(QMouseEvent*)
{
}

void xQGLWidgetHandler::wheel_event(QWheelEvent*)
{
}

void xQGLWidgetHandler::onKeyPressed(QKeyEvent*)
{
}

void xQGLWidgetHandler::onKeyReleased(QKeyEvent*)
{
}

} // namespace xqtgl
