#pragma once

#include <model/element.h>

#include <QObject>
#include <QString>

class QPainter;

namespace xqtgl {

struct RenderCommands;
class xQGLWidget;
class xQGLWidgetOptions;

// A 2D overlay of the 3D view, painted with a QPainter over the finished frame. It is offered
// clicks before the view picks objects: a painter that takes one sets result to a negative
// value; the defaults set 1 (not taken). The return values carry nothing.
class IPainter
{
public:
    virtual ~IPainter();
    // The painter is active on the widget.
    virtual void paint(xQGLWidget* widget, QPainter* painter) = 0;
    // A left click or a dragged rectangle in widget pixels, with the selection mode, whether
    // Shift is held and whether it was a single click.
    virtual int clickAt(
        int& result, int x, int y, int width, int height, int mode, bool shift, bool single);
    // A right click or a double click at a widget pixel.
    virtual int secondaryClickAt(int& result, int x, int y);
};

// A painter that adds 3D draw commands to the view's frame after the scene graph.
class xQGLPainter : public QObject, public model::IObject
{
    Q_OBJECT

public:
    xQGLPainter();
    ~xQGLPainter() override;

    const QString& getID() const override;
    const QString& getName() const override;
    void setName(const QString& name) override;
    // 1.
    int getType() const override;

    // The normal pass.
    virtual void paintGL(RenderCommands* commands, xQGLWidgetOptions* options) = 0;
    // The pass while the user drags; it may draw less.
    virtual void paintGLFast(RenderCommands* commands, xQGLWidgetOptions* options) = 0;

private:
    QString m_id;
    QString m_name;
};

} // namespace xqtgl
