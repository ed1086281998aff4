/*
 * Takes a picture of a view by rendering it anew before reading the pixels.
 */
#include "framegrab.h"

#include "xqglwidget.h"

namespace xqtgl {

QImage grabRenderedFrame(xQGLWidget* view)
{
    if (view->isPaintingSuppressed())
        return QImage();
    view->renderFrame();
    return view->grabFrameBuffer(false).convertToFormat(QImage::Format_RGB32);
}

} // namespace xqtgl
