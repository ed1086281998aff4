#pragma once

#include <geometry/point2d.h>
#include <geometry/point3d.h>
#include <geometry/polygon3d.h>

#include <QVector>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Round faces as an IFC file brings them to the face mesher: an exporter tessellates the circle of
// an IfcCircleProfileDef or of an IfcSweptDiskSolid into the polygon loop of an IfcFacetedBrep and
// writes every coordinate with 12 significant digits, and the import places the loop's points
// with the item's placement before it meshes the face. In millimetres, at the scale of the
// shared IFC house (walls 10,000 long and 180 thick), as the shared IFC samples hold no circle.
namespace benchIfcCircles {

enum Kind {
    // The top cap of a round column of radius 200: the loop in the profile's own frame, placed
    // by a turn of 30 degrees about z and a move to a corner of the house.
    ColumnCap,
    // A ring of a swept disk of radius 25 (a railing bar), in world coordinates on a plane
    // across the bar's sloping axis: the face the mesher meets in a plane it has to project.
    BarRing,
};

inline const char* kindName(long kind)
{
    return kind == ColumnCap ? "ifc column cap" : kind == BarRing ? "ifc bar ring" : "?";
}

// A coordinate as the file stores it.
inline double written(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", value);
    return std::strtod(text, nullptr);
}

// Two unit directions across the bar's axis (1, 0.4, 0.25).
struct BarFrame
{
    BarFrame()
    {
        const geometry3D::Point axis
            = geometry3D::Point(1.0, 0.4, 0.25) * (1.0 / std::sqrt(1.2225));
        u = geometry3D::Point(-axis.y, axis.x, 0.0);
        u = u * (1.0 / u.length());
        v = geometry3D::Point(
            axis.y * u.z - axis.z * u.y, axis.z * u.x - axis.x * u.z, axis.x * u.y - axis.y * u.x);
    }

    geometry3D::Point u;
    geometry3D::Point v;
};

// The face's loop of n points, counter-clockwise about its normal.
inline geometry3D::Polygon ring(long kind, int n)
{
    geometry3D::Polygon loop;
    loop.points.reserve(n);
    if (kind == ColumnCap) {
        const double turn = M_PI / 6.0;
        const double c = std::cos(turn);
        const double s = std::sin(turn);
        const geometry3D::Point origin(4820.0, 2320.0, 0.0);
        for (int i = 0; i < n; ++i) {
            const double angle = 2.0 * M_PI * i / n;
            const double x = written(200.0 * std::cos(angle));
            const double y = written(200.0 * std::sin(angle));
            const double z = written(2800.0);
            loop.points.append(origin + geometry3D::Point(c * x - s * y, s * x + c * y, z));
        }
        return loop;
    }
    const BarFrame frame;
    const geometry3D::Point centre(3712.5, -1840.0, 1045.0);
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        const geometry3D::Point p
            = centre + frame.u * (25.0 * std::cos(angle)) + frame.v * (25.0 * std::sin(angle));
        loop.points.append(geometry3D::Point(written(p.x), written(p.y), written(p.z)));
    }
    return loop;
}

// The loop in coordinates of its own plane, for a mesher of plane points: the column's cap
// as it lies, the bar's ring along the two directions across its axis.
inline QVector<geometry2D::Point> planeRing(long kind, int n)
{
    const geometry3D::Polygon loop = ring(kind, n);
    QVector<geometry2D::Point> plane;
    plane.reserve(loop.points.size());
    const BarFrame frame;
    for (const geometry3D::Point& p : loop.points) {
        if (kind == ColumnCap)
            plane.append(geometry2D::Point(p.x, p.y));
        else
            plane.append(geometry2D::Point(p.x * frame.u.x + p.y * frame.u.y + p.z * frame.u.z,
                p.x * frame.v.x + p.y * frame.v.y + p.z * frame.v.z));
    }
    return plane;
}

// Both kinds at 64 to 256 points, where the mesher lays the front's triangles, and the cap
// at 300 as well, where it does not.
template <typename Benchmark> void sizes(Benchmark* benchmark)
{
    for (long kind : {ColumnCap, BarRing}) {
        for (long n : {64, 96, 128, 192, 256})
            benchmark->Args({kind, n});
    }
    benchmark->Args({ColumnCap, 300});
}

} // namespace benchIfcCircles
