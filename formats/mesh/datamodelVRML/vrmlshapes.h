#pragma once

#include <geometry/point3d.h>

#include <basic/triangleuv.h>

#include <QPair>
#include <QVector>

#include <array>

namespace datamodelVRML {

// A 3 x 3 linear map, rows first.
struct Linear3
{
    double m[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};

    geometry3D::Point apply(const geometry3D::Point& p) const
    {
        return geometry3D::Point(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z);
    }
    Linear3 operator*(const Linear3& other) const;
    Linear3 transposed() const;
    // A diagonal map.
    static Linear3 scaling(const geometry3D::Point& factors);
    // The rotation of a VRML SFRotation: the angle (radians, right-handed) about the axis, which
    // is normalised first. An axis whose components add up to 0.001 or less in absolute value
    // gives the identity.
    static Linear3 rotation(double x, double y, double z, double angle);
};

// The triangles a geometry node makes, in the node's own coordinates: three point indices
// each, turning counter-clockwise seen from the side the node faces, and the node's default
// texture coordinates (one triple per triangle, or none).
struct ShapeMesh
{
    QVector<geometry3D::Point> points;
    QVector<int> triangles;
    QVector<basic::TriangleUV> uvs;

    int triangleCount() const { return triangles.size() / 3; }
};

using Vec2 = QPair<double, double>;

// The most points one geometry node may make: a few short lists cannot ask for more.
constexpr qint64 MaxShapePoints = qint64(1) << 24;
using Rotation = std::array<double, 4>;

// The fields of an Extrusion with the defaults of the node.
struct ExtrusionFields
{
    QVector<Vec2> crossSection = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    QVector<geometry3D::Point> spine = {geometry3D::Point(0, 0, 0), geometry3D::Point(0, 1, 0)};
    // One value for all spine points or one per spine point.
    QVector<Vec2> scale = {{1, 1}};
    QVector<Rotation> orientation = {{0, 0, 1, 0}};
    bool beginCap = true;
    bool endCap = true;
    bool ccw = true;
};

// A sphere of the radius about the origin: slices around the y axis, stacks from pole to pole.
// The texture wraps it once counter-clockwise seen from above, from the back (-z) round to the
// back, from the south pole up to the north pole.
ShapeMesh sphereMesh(double radius, int slices, int stacks);

// The surface an Extrusion sweeps: the cross section, scaled and turned by the values of each
// spine point, placed in the spine-aligned cross-section plane of that point; the sides and,
// when asked for, the caps at the first and the last spine point. The texture runs along the
// cross section (u) and the spine (v) by length; on the caps it spans the larger extent of the
// cross section. Empty for fewer than two spine or cross-section points, or more than
// MaxShapePoints.
ShapeMesh extrusionMesh(const ExtrusionFields& fields);

// The grid of xDimension by zDimension heights (x fastest) spaced in x and z, two triangles
// per cell, the texture spread over it once (u along x, v along z). Empty for a dimension below
// 2 or fewer heights than grid points.
ShapeMesh elevationGridMesh(int xDimension, int zDimension, double xSpacing, double zSpacing,
    const QVector<double>& heights, bool ccw);

} // namespace datamodelVRML
