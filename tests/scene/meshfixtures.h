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

// The closed boundary of the filled unit voxels of a size^3 grid at the origin: every voxel
// side that faces an empty voxel, as two triangles facing out; the diagonals of neighbouring
// sides alternate, so that the mesh has edges in both diagonal directions.
template <typename IsFilled>
void makeVoxelSolid(domainGeometry3D::Surface& surface, IsFilled isFilled, int size)
{
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            for (int z = 0; z < size; ++z) {
                if (!isFilled(x, y, z))
                    continue;
                for (int axis = 0; axis < 3; ++axis) {
                    for (const int side : {-1, 1}) {
                        int n[3] = {x, y, z};
                        n[axis] += side;
                        if (isFilled(n[0], n[1], n[2]))
                            continue;
                        // The side's corners counter-clockwise seen from outside.
                        const int u = (axis + 1) % 3;
                        const int v = (axis + 2) % 3;
                        double c[4][3];
                        const int du[4] = {0, 1, 1, 0};
                        const int dv[4] = {0, 0, 1, 1};
                        for (int k = 0; k < 4; ++k) {
                            const int corner = side > 0 ? k : (4 - k) % 4;
                            c[k][axis] = (axis == 0 ? x : (axis == 1 ? y : z)) + (side > 0);
                            c[k][u] = (u == 0 ? x : (u == 1 ? y : z)) + du[corner];
                            c[k][v] = (v == 0 ? x : (v == 1 ? y : z)) + dv[corner];
                        }
                        const quint32 first = quint32(points.size());
                        for (const auto& corner : c)
                            points.append(geometry3D::Point(corner[0], corner[1], corner[2]));
                        if ((x + y + z + axis) % 2 == 0)
                            indices << first << first + 1 << first + 2 << first << first + 2
                                    << first + 3;
                        else
                            indices << first << first + 1 << first + 3 << first + 1 << first + 2
                                    << first + 3;
                    }
                }
            }
        }
    }
    surface.setTriangles(points, indices, {}, 1e-5);
}

} // namespace meshFixtures

Q_DECLARE_METATYPE(geometry3D::Point)
