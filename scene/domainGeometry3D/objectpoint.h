#pragma once

#include <domainGeometry3D/geometricelement.h>

namespace domainGeometry3D {

// A single point: vertex 0 of the element's vertices once set, none before. It draws itself
// as one point mesh in its material's point render material.
class ObjectPoint : public GeometricElement
{
public:
    // Without point and mesh.
    ObjectPoint(model::IContainer* parent, const QString& id, const QString& name);
    ~ObjectPoint() override;

    // Creates the vertex when absent and moves it to the point, then recomputes the box and
    // the point mesh.
    void setPoint(const geometry3D::Point& point);
    // Null before the point is set.
    const geometry3D::Point* getPoint() const { return getVertex(0); }
    // 0 without point.
    quint32 getPointMesh() const { return m_pointMesh; }

    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return 0; }
    // Moves the point, then rebuilds the point mesh.
    void transform(const geometry3D::STR& str) override;
    // Replaces the point mesh and tells the scene.
    void rebuildRenderData() override;
    // "vertex" (x, y, z); empty without point.
    QVariantMap geometryToVariantMap() const override;
    // Sets the point from "vertex"; false, and the point kept, unless it holds exactly three
    // values.
    bool geometryFromVariantMap(const QVariantMap& map) override;
    // Points the point mesh at the material's point render material.
    void onMaterialChanged(Material* material) override;

private:
    quint32 m_pointMesh = 0;
};

} // namespace domainGeometry3D
