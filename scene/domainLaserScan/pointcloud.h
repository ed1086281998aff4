#pragma once

#include <domainGeometry3D/geometricelement.h>

#include <basic/color.h>

#include <geometry/point3d.h>

#include <QVariantMap>

#include <vector>

namespace domainLaserScan {

// One point of a cloud: its position (metres after the import) and its colour (0 to 1).
struct ScanPoint
{
    geometry3D::Point position;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// A point cloud: every point with its colour, drawn as point meshes whose vertices carry the
// colours (as bytes of the colour key), so that a cloud of a million colours needs no more
// meshes than one of a single colour, and one render material. The element's own vertex array stays empty; the points live here, and the
// box is computed from them.
class PointCloud : public domainGeometry3D::GeometricElement
{
public:
    // Joins the parent; no points, no groups.
    PointCloud(model::IContainer* parent, const QString& id, const QString& name);
    ~PointCloud() override;

    // The group key of a colour: R | G << 8 | B << 16, each channel floor(c * 255 + 0.5) in
    // single precision, of which only the low 8 bits count.
    static quint32 colorKey(float r, float g, float b);

    // Appends one point; meshes and box stay.
    void addPoint(const geometry3D::Point& position, const basic::Color3& colour);
    // Rebuilds the point meshes: the points in their order, a mesh for each million of them,
    // each point drawn in the colour of the first point that has its colour key (channels
    // beyond 0 to 1 drawn at the nearer end).
    void createRenderMeshes();
    // Removes every point and frees the mesh and the material.
    void clear();
    // Room for so many points without reallocating.
    void reservePoints(int count);

    const std::vector<ScanPoint>& points() const { return m_points; }
    // The first point mesh of the last build (the others follow it in the render object's
    // chain); 0 before and for an empty cloud.
    quint32 renderMesh() const { return m_renderMesh; }
    int getPointCount() const { return int(m_points.size()); }

    bool isPointCloud() const override { return true; }
    void computeBoundingBox() override;
    // Moves every point, recomputes the box and the cached volumes, then the meshes.
    void transform(const geometry3D::STR& str) override;
    void rebuildRenderData() override { updateRenderData(); }
    void updateRenderData() { createRenderMeshes(); }
    QList<geometry3D::Point*> getVertexList() override;
    int getVertexCount() const override { return getPointCount(); }
    int getPolygonCount() const override { return 0; }
    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return 0; }
    // "vertexList" (x, y, z per point) and "colorList" (r, g, b per point, each trunc(c * 255)).
    QVariantMap geometryToVariantMap() const override { return toVariantMap(); }
    bool geometryFromVariantMap(const QVariantMap& map) override { return fromVariantMap(map); }
    QVariantMap toVariantMap() const;
    // Replaces the points by those of the map; false, and the cloud as it was, when a list is
    // missing, the two lists differ in length or their length is not a multiple of 3.
    bool fromVariantMap(const QVariantMap& map);

private:
    // The r, g, b bytes each point is drawn in.
    std::vector<quint8> drawnColours() const;

    std::vector<ScanPoint> m_points;
    quint32 m_renderMesh = 0;
    // The line material of width 2 the mesh is drawn with; 0 until the first build.
    int m_renderMaterial = 0;
};

} // namespace domainLaserScan
