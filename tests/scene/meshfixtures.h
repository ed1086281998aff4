#pragma once

#include <domainGeometry3D/surface.h>

#include <QMetaType>
#include <QVector>

#include <memory>

namespace meshFixtures {

// The corners of a box: 0 to 3 the bottom ring counter-clockwise from the minimum, 4 to 7 the
// top ring above them.
inline QVector<geometry3D::Point> boxCorners(
    const geometry3D::Point& min, const geometry3D::Point& max)
{
    return {geometry3D::Point(min.x, min.y, min.z), geometry3D::Point(max.x, min.y, min.z),
        geometry3D::Point(max.x, max.y, min.z), geometry3D::Point(min.x, max.y, min.z),
        geometry3D::Point(min.x, min.y, max.z), geometry3D::Point(max.x, min.y, max.z),
        geometry3D::Point(max.x, max.y, max.z), geometry3D::Point(min.x, max.y, max.z)};
}

// Twelve triangles facing out of the box of boxCorners.
inline QVector<quint32> boxIndices(quint32 offset = 0)
{
    static const quint32 corners[36] = {0, 3, 2, 2, 1, 0, 0, 1, 5, 5, 4, 0, 5, 1, 2, 2, 6, 5, 7, 6,
        2, 2, 3, 7, 0, 4, 7, 7, 3, 0, 7, 4, 5, 5, 6, 7};
    QVector<quint32> indices;
    for (const quint32 corner : corners)
        indices.append(corner + offset);
    return indices;
}

// A box of free triangles facing out; the listed triangles turned round.
inline void makeBox(domainGeometry3D::Surface& surface, const geometry3D::Point& min,
    const geometry3D::Point& max, const QVector<int>& reversed = {})
{
    QVector<quint32> indices = boxIndices();
    for (const int t : reversed)
        std::swap(indices[3 * t + 1], indices[3 * t + 2]);
    surface.setTriangles(boxCorners(min, max), indices, {}, 1e-5);
}

inline std::unique_ptr<domainGeometry3D::Surface> box(const geometry3D::Point& min,
    const geometry3D::Point& max, const QString& name = QStringLiteral("box"))
{
    auto surface = std::make_unique<domainGeometry3D::Surface>(nullptr, name, name);
    makeBox(*surface, min, max);
    return surface;
}

inline std::unique_ptr<domainGeometry3D::Surface> cubeAt(
    double x, double y, double z, double size = 1.0, const QString& name = QStringLiteral("cube"))
{
    return box(geometry3D::Point(x, y, z), geometry3D::Point(x + size, y + size, z + size), name);
}

} // namespace meshFixtures

Q_DECLARE_METATYPE(geometry3D::Point)
