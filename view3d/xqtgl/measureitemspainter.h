#pragma once

#include <xqtgl/measureitemlists.h>
#include <xqtgl/xqglpainter.h>

namespace xqtgl {

// Draws the view's current measurements over every frame: faces, polygons, lines, dimensions
// and points, each list in the order of measuring, with their distance, angle and area labels.
// Items behind the near plane are left out. A viewpoint's measurements are shown by copying
// them in (ViewpointMeasureItems::copyTo).
class MeasureItemsPainter : public IPainter
{
public:
    MeasureItemsPainter() = default;
    ~MeasureItemsPainter() override;

    // Empties every list, deleting the faces.
    void clear() { m_items.clear(); }
    MeasureItemLists& items() { return m_items; }
    const MeasureItemLists& items() const { return m_items; }

    void paint(xQGLWidget* widget, QPainter* painter) override;

private:
    MeasureItemLists m_items;
};

} // namespace xqtgl
