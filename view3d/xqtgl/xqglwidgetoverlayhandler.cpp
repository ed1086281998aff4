#include "xqglwidgetoverlayhandler.h"

#include "xqglwidget.h"

namespace xqtgl {

xQGLWidgetOverlayHandler::xQGLWidgetOverlayHandler(xQGLWidget* widget)
    : xQGLWidgetHandler(widget)
{
    connect(widget, &xQGLWidget::visibilityChangeFinished, this,
        &xQGLWidgetOverlayHandler::onViewChanged);
    connect(widget, &xQGLWidget::selectionFinished, this, &xQGLWidgetOverlayHandler::onViewChanged);
    connect(
        widget, &xQGLWidget::boundingBoxChanged, this, &xQGLWidgetOverlayHandler::onViewChanged);
    connect(&widget->getOptions(), &xQGLWidgetOptions::changed, this,
        &xQGLWidgetOverlayHandler::onViewChanged);
    connect(
        &widget->getCamera(), &xQGLCamera::changed, this, &xQGLWidgetOverlayHandler::onViewChanged);
    // A new size of the same shape leaves the camera alone, but the frame no longer fits.
    connect(widget, &xQGLWidget::widgetResized, this, &xQGLWidgetOverlayHandler::onViewChanged);
}

xQGLWidgetOverlayHandler::~xQGLWidgetOverlayHandler() = default;

void xQGLWidgetOverlayHandler::paintBackdrop()
{
    widget()->drawBackdrop(getBackdrop());
}

void xQGLWidgetOverlayHandler::resetTool()
{
}

void xQGLWidgetOverlayHandler::clearBackdrop()
{
    m_backdrop.reset();
}

QPixmap xQGLWidgetOverlayHandler::getBackdrop()
{
    if (!m_backdrop) {
        // Drawing the frame may itself announce changes (the scene box, the selection); they
        // must not drop the image being made.
        m_capturing = true;
        const QImage frame = stillFrame();
        m_capturing = false;
        // Nothing was drawn while painting is suppressed: no image to keep.
        if (frame.isNull())
            return QPixmap();
        m_backdrop = std::make_unique<QPixmap>(QPixmap::fromImage(frame));
    }
    return *m_backdrop;
}

void xQGLWidgetOverlayHandler::onViewChanged()
{
    if (!m_capturing)
        m_backdrop.reset();
}

} // namespace xqtgl
