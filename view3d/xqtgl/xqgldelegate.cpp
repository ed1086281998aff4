/*
 * Passes camera changes to the widget and repaints it; the busy flag drops changes signalled while
 * one is being handled, which prevents endless recursion.
 */
#include "xqgldelegate.h"

#include "xqglcamera.h"
#include "xqglwidget.h"

namespace xqtgl {

xQGLDelegate::xQGLDelegate(xQGLWidget* widget, xQGLCamera* camera)
    : m_widget(widget)
    , m_camera(camera)
{
    connect(camera, &xQGLCamera::changed, this, &xQGLDelegate::cameraChanged);
}

void xQGLDelegate::cameraChanged()
{
    if (m_busy)
        return;
    m_busy = true;
    m_widget->cameraChanged();
    m_widget->repaint();
    m_busy = false;
}

} // namespace xqtgl
