/*
 * Switches the view's navigation mode by giving it a new handler built for this view. Each switch
 * first compares the current mode's name and does nothing when it matches, so a repeated call
 * keeps the running handler and its state.
 */
#include "xqglwidget.h"
#include "xqglwidget_lookaroundhandler.h"
#include "xqglwidget_panhandler.h"
#include "xqglwidget_walkhandler.h"
#include "xqglwidgethandlerredlining.h"

namespace xqtgl {

void xQGLWidget::set_mode_walk()
{
    if (navigationMode() == QLatin1String("walk"))
        return;
    setWidgetHandler(new xQGLWidget_WalkHandler(this));
}

void xQGLWidget::set_mode_pan()
{
    if (navigationMode() == QLatin1String("pan"))
        return;
    setWidgetHandler(new xQGLWidget_PanHandler(this));
}

void xQGLWidget::set_mode_lookaround()
{
    if (navigationMode() == QLatin1String("lookaround"))
        return;
    setWidgetHandler(new xQGLWidget_LookAroundHandler(this));
}

void xQGLWidget::setModeRedlining()
{
    // A repeated call therefore leaves the frozen picture and an open note editor untouched.
    if (navigationMode() == QLatin1String("redline"))
        return;
    setWidgetHandler(new xQGLWidgetHandlerRedlining(this));
}

} // namespace xqtgl
