#include "xqglview.h"
#include "xqglviewmodel.h"
#include "xqglwidget.h"

namespace xqtgl {

namespace {

// Viewpoints reach the view's slots by name and leave it with its signals.
const int viewpointPointerType = qRegisterMetaType<xQGLView*>();

} // namespace

void xQGLWidget::cameraChanged()
{
    if (m_redliningViewpoint)
        removeAsRedliningVp(m_redliningViewpoint);
}

void xQGLWidget::setAsRedliningVp(xqtgl::xQGLView* viewpoint)
{
    // The home viewpoint carries no markup; showing it ends any other overlay.
    if (viewpoint && viewpoint->name.toLower() == QLatin1String("home")) {
        removeAsRedliningVp(m_redliningViewpoint);
        return;
    }
    if (viewpoint == m_redliningViewpoint)
        return;
    removeAsRedliningVp(m_redliningViewpoint);
    if (!viewpoint)
        return;
    m_redliningViewpoint = viewpoint;
    m_redliningObject = viewpoint;
    m_redliningPainter = viewpoint;
    connect(m_redliningObject, &QObject::destroyed, this, &xQGLWidget::removeAsRedliningVp_cast);
    addPostPainter(m_redliningPainter);
}

void xQGLWidget::removeAsRedliningVp(xqtgl::xQGLView* viewpoint)
{
    if (viewpoint && viewpoint == m_redliningViewpoint)
        forgetRedliningViewpoint();
}

// Connects its slot to a signal that runs it from the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void xQGLWidget::removeAsRedliningVp_cast(QObject* object)
{
    // Reached from the viewpoint's destruction, when only its QObject part is left: compare
    // and remove through the pointers taken while it was whole.
    if (object && object == m_redliningObject)
        forgetRedliningViewpoint();
}

bool xQGLWidget::isDrawingViewpoint(const xQGLView* viewpoint) const
{
    if (!viewpoint || viewpoint != m_redliningViewpoint)
        return false;
    if (viewpoint == m_drawingViewpoint)
        return true;
    const xQGLViewModel* model = m_viewpointModel.data();
    return !model || !model->getViewpoints().contains(const_cast<xQGLView*>(viewpoint));
}

xQGLView* xQGLWidget::takeDrawingViewpoint()
{
    if (isDrawingViewpoint(m_redliningViewpoint))
        return m_redliningViewpoint;
    if (!saveViewpointGui(false, tr("RedLining ...")))
        return nullptr;
    xQGLView* viewpoint = m_redliningViewpoint;
    if (!viewpoint)
        return nullptr;
    activateViewpoint(viewpoint);
    if (viewpoint != m_redliningViewpoint)
        return nullptr;
    m_drawingViewpoint = viewpoint;
    return viewpoint;
}

void xQGLWidget::forgetRedliningViewpoint()
{
    m_drawingViewpoint = nullptr;
    removePostPainter(m_redliningPainter);
    disconnect(m_redliningObject, &QObject::destroyed, this, &xQGLWidget::removeAsRedliningVp_cast);
    m_redliningViewpoint = nullptr;
    m_redliningObject = nullptr;
    m_redliningPainter = nullptr;
}

} // namespace xqtgl
