#include "xqglwidgethandler.h"

#include "xqglwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace xqtgl {

xQGLWidgetHandler::xQGLWidgetHandler(xQGLWidget* widget)
    : m_widget(widget)
    , m_savedCursor(widget->cursor())
{
    widget->installEventFilter(this);
}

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
    return QObject::eventFilter(watched, event);
}

bool xQGLWidgetHandler::isCancelKey(QKeyEvent*) const
{
    return false;
}

bool xQGLWidgetHandler::wantsMouseTracking() const
{
    return false;
}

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
