#pragma once

#include <domainGeometry3D/geometricelement.h>

#include <basic/color.h>

#include <geometry/point3d.h>

#include <QVariantMap>

#include <map>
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

// The points of one colour: indices into the cloud's points in the order they were added, the
// point mesh of the last build (0 before) and the line material of the colour.
struct ColorGroup
{
    std::vector<int> pointIndices;
    quint32 renderMesh = 0;
    int renderMaterial = 0;
};

// A point cloud: every point with its colour, grouped by colour so that each colour is drawn
// as one point mesh with one render material. The element's own vertex array stays empty; the
// points live here, and the box is computed from them.
class PointCloud : public domainGeometry3D::GeometricElement
{
public:
    // Joins the parent; no points, no groups.
    PointCloud(model::IContainer* parent, const QString& id, const QString& name);
    ~PointCloud() override;

    // The group key of a colour: R | G << 8 | B << 16, each channel floor(c * 255 + 0.5) in
    // single precision, of which only the low 8 bits count.
    static quint32 colorKey(float r, float g, float b);

    // Appends one point and files it in the group of its colour; meshes and box stay.
    void addPoint(const geometry3D::Point& position, const basic::Color3& colour);
    // Rebuilds one point mesh per colour group, in ascending key order.
    void createRenderMeshes();
    // Removes every point and group and frees their materials and meshes.
    void clear();
    // Room for so many points without reallocating.
    void reservePoints(int count);

    const std::vector<ScanPoint>& points() const { return m_points; }
    const std::map<quint32, ColorGroup>& colorGroups() const { return m_groups; }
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
    std::vector<ScanPoint> m_points;
    std::map<quint32, ColorGroup> m_groups;
};

} // namespace domainLaserScan
