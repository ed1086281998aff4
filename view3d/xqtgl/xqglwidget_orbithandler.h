#pragma once

#include <xqtgl/xqglwidgethandler.h>

namespace xqtgl {

// The orbit mode, the view's first mode: the eye turns about the point of interest.
class xQGLWidget_OrbitHandler : public xQGLWidgetHandler
{
    Q_OBJECT

public:
    // step: the pixel granularity of handled drag moves.
    xQGLWidget_OrbitHandler(xQGLWidget* widget, double step);

    QString modeName() const override;
    QCursor getCursor() const override;

private:
    double m_step;
};

} // namespace xqtgl
