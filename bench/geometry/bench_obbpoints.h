#pragma once

#include <geometry/point3d.h>

#include <QVector>

#include <cmath>
#include <random>

namespace benchObb {

// A turned, moved brick of 40 x 12 x 3 filled with random points, as the vertices of an
// element.
inline QVector<geometry3D::Point> brickPoints(int n)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double c = std::cos(0.4), s = std::sin(0.4);
    const double cx = std::cos(0.15), sx = std::sin(0.15);
    QVector<geometry3D::Point> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double x = 40 * unit(random), y = 12 * unit(random), z = 3 * unit(random);
        const double tx = c * x - s * y, ty = s * x + c * y;
        points.append(geometry3D::Point(tx + 1000, cx * ty - sx * z + 500, sx * ty + cx * z + 20));
    }
    return points;
}

} // namespace benchObb
