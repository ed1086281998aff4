#pragma once

#include <model/element.h>

namespace domainGeometry3D {

// A display material of geometric elements. Materials belong to their model's material table;
// elements only refer to them.
class Material : public model::Element
{
public:
    Material(model::IContainer* parent, const QString& id, const QString& name);
    ~Material() override;

    // The geometry domain's type.
    int getType() const override { return 1; }

    // The render materials elements are drawn with (indices into the render-material table;
    // 0 none): filled faces, and edges and lines.
    int getRenderMaterial() const { return m_renderMaterial; }
    void setRenderMaterial(int index) { m_renderMaterial = index; }
    int getLineRenderMaterial() const { return m_lineRenderMaterial; }
    void setLineRenderMaterial(int index) { m_lineRenderMaterial = index; }

    // The wide line material alignments draw their polylines with.
    int getAlignmentRenderMaterial() const { return m_alignmentRenderMaterial; }
    void setAlignmentRenderMaterial(int index) { m_alignmentRenderMaterial = index; }

    // 0 opaque to 1 fully transparent.
    float getTransparency() const { return m_transparency; }
    void setTransparency(float transparency) { m_transparency = transparency; }

private:
    float m_transparency = 0.0f;
    int m_renderMaterial = 0;
    int m_lineRenderMaterial = 0;
    int m_alignmentRenderMaterial = 0;
};

} // namespace domainGeometry3D
