#pragma once

#include <xqtgl/measureitemlists.h>

#include <basic/serializable.h>

namespace xqtgl {

class MeasureItemsPainter;
class xQGLWidget;

// The measurements stored with a viewpoint, held as plain geometry so that they can be written
// with it and shown again by copying them into the view's measure items painter.
class ViewpointMeasureItems final : public basic::ISerializable
{
public:
    ViewpointMeasureItems() = default;
    ViewpointMeasureItems(const ViewpointMeasureItems& other) = default;
    ViewpointMeasureItems& operator=(const ViewpointMeasureItems& other) = default;
    ~ViewpointMeasureItems() = default;

    // Empties every list, deleting the faces.
    void clear() { m_items.clear(); }
    // Replaces the painter's items with copies of these.
    void copyTo(MeasureItemsPainter* target) const;
    // copyTo the widget's measure items painter.
    void applyToWidget(xQGLWidget* widget) const;

    MeasureItemLists& items() { return m_items; }
    const MeasureItemLists& items() const { return m_items; }

    // "miPointList", "miLineList", "miPolygonList", "miFaceList" and "miDimensionList", each
    // only when its list has items. The excluded keys are handed to the lines and dimensions.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Appends the items of the map to those present; true when it appended any. Polygon and
    // face entries without their point list are skipped. A coordinate that is not finite
    // anywhere in the map makes it damaged: nothing is appended and the result is false.
    bool fromVariantMap(const QVariantMap& map) override;

private:
    MeasureItemLists m_items;
};

} // namespace xqtgl
