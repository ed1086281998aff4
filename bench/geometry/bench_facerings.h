#pragma once

#include <geometry/point2d.h>
#include <geometry/point3d.h>
#include <geometry/polygon3d.h>

#include <QVector>

#include <cmath>

// The faces that the face mesher and its anchor are measured on: a wavy, roughly circular
// outer ring of radius about 1000 with square openings of 20 on a grid 120 apart, laid into a
// tilted plane as a face of a turned element. The plane coordinates are those before tilting.
namespace benchFaces {

inline geometry2D::Point outerPlanePoint(int i, int n)
{
    const double angle = 2.0 * M_PI * i / n;
    const double radius = 1000.0 + 20.0 * std::sin(7.0 * angle);
    return geometry2D::Point(radius * std::cos(angle), radius * std::sin(angle));
}

// The corners of the openings, clockwise, perSide per row and column.
inline QVector<QVector<geometry2D::Point>> holePlaneRings(int perSide)
{
    QVector<QVector<geometry2D::Point>> holes;
    const double start = -60.0 * (perSide - 1);
    for (int i = 0; i < perSide; ++i) {
        for (int j = 0; j < perSide; ++j) {
            const double x = start + 120.0 * i - 10.0;
            const double y = start + 120.0 * j - 10.0;
            holes.append({geometry2D::Point(x, y), geometry2D::Point(x, y + 20),
                geometry2D::Point(x + 20, y + 20), geometry2D::Point(x + 20, y)});
        }
    }
    return holes;
}

inline geometry3D::Point tilted(const geometry2D::Point& p)
{
    const geometry3D::Point origin(2500, -1200, 40);
    const geometry3D::Point e1(2.0 / 3.0, 2.0 / 3.0, 1.0 / 3.0);
    const geometry3D::Point e2(-2.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0);
    return origin + e1 * p.x + e2 * p.y;
}

inline geometry3D::Polygon outerRing(int n)
{
    geometry3D::Polygon ring;
    ring.points.reserve(n);
    for (int i = 0; i < n; ++i)
        ring.points.append(tilted(outerPlanePoint(i, n)));
    return ring;
}

inline QVector<geometry3D::Polygon> squareHoles(int perSide)
{
    QVector<geometry3D::Polygon> holes;
    for (const QVector<geometry2D::Point>& plane : holePlaneRings(perSide)) {
        geometry3D::Polygon hole;
        for (const geometry2D::Point& p : plane)
            hole.points.append(tilted(p));
        holes.append(hole);
    }
    return holes;
}

// The holes' grid side for a hole count.
inline int perSide(long holes)
{
    return int(std::lround(std::sqrt(double(holes))));
}

} // namespace benchFaces
