#pragma once

#include <QImage>

namespace xqtgl {

class xQGLWidget;

// Draws one frame of the view into its back buffer and reads it back as an RGB32 image: the
// front buffer of a window cannot be read back everywhere (Mesa's software rasteriser answers
// black), and the back buffer holds nothing defined after a swap. The back buffer is not
// shown. A null image while the view's painting is suppressed.
QImage grabRenderedFrame(xQGLWidget* view);

} // namespace xqtgl
