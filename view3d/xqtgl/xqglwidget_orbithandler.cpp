#include "xqglwidget_orbithandler.h"

#include "handlercursors.h"

namespace xqtgl {

xQGLWidget_OrbitHandler::xQGLWidget_OrbitHandler(xQGLWidget* widget, double step)
    : xQGLWidgetHandler(widget)
    , m_step(step)
{
}

QString xQGLWidget_OrbitHandler::modeName() const
{
    return QStringLiteral("orbit");
}

QCursor xQGLWidget_OrbitHandler::getCursor() const
{
    return imageCursor(
        QStringLiteral(":/navigation/Resources/navigation/earth2_32x32.png"), 15, 15);
}

} // namespace xqtgl
