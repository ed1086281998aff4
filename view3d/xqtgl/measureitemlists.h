#pragma once

#include <xqtgl/measuredimension.h>

#include <geometry/line.h>
#include <geometry/point3d.h>
#include <geometry/polygon3d.h>

#include <QList>

#include <memory>
#include <vector>

namespace xqtgl {

// What was measured in the view, in the order of measuring: single points, distances (lines),
// polylines and polygons (a polygon with a triangulation is closed and has an area), faces of
// elements and dimensions. Every list holds its items by value; the faces are owned meshes, so
// that a copy never shares one.
class MeasureItemLists
{
public:
    MeasureItemLists() = default;
    MeasureItemLists(const MeasureItemLists& other);
    MeasureItemLists& operator=(const MeasureItemLists& other);
    ~MeasureItemLists();

    // Empties every list, deleting the faces.
    void clear();
    bool isEmpty() const;
    // Appends copies of all of other's items, list by list, in their order.
    void append(const MeasureItemLists& other);

    void appendPoint(const geometry3D::Point& point) { m_points.append(point); }
    void appendLine(const geometry3D::Line& line) { m_lines.append(line); }
    void appendPolygon(const geometry3D::Polygon& polygon) { m_polygons.append(polygon); }
    // Keeps a copy of the face.
    void appendFace(const geometry3D::Mesh& face);
    void appendDimension(const MeasureDimension& dimension) { m_dimensions.append(dimension); }

    const QList<geometry3D::Point>& points() const { return m_points; }
    const QList<geometry3D::Line>& lines() const { return m_lines; }
    const QList<geometry3D::Polygon>& polygons() const { return m_polygons; }
    int faceCount() const { return int(m_faces.size()); }
    const geometry3D::Mesh& face(int index) const { return *m_faces.at(size_t(index)); }
    const QList<MeasureDimension>& dimensions() const { return m_dimensions; }

private:
    QList<geometry3D::Point> m_points;
    QList<geometry3D::Line> m_lines;
    QList<geometry3D::Polygon> m_polygons;
    std::vector<std::unique_ptr<geometry3D::Mesh>> m_faces;
    QList<MeasureDimension> m_dimensions;
};

} // namespace xqtgl
