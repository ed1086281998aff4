#pragma once

#include "bench_realface.h"

#include <geometry/point2d.h>
#include <geometry/point3d.h>
#include <geometry/polygon3d.h>

#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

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

// The shapes of plane faces both meshers are measured on, each with about n boundary points.
enum Shape {
    // Points at random angles on an ellipse of 1000 by 400.
    Convex,
    // Points at random angles, each at a random distance from the centre (100 to 1000).
    Star,
    // n / 4 teeth 1 wide and 1000 long on a base 1 high, 1 apart.
    Comb,
    // Points evenly on a circle of radius 1000.
    Circle,
    // The wavy ring of the openings benchmark with 100 square openings.
    WithHoles,
    // The outline of a hatch from a real drawing (bench_realface.h), n of its 800 points evenly
    // spaced along it (all of them for n = 800).
    RealFace,
    // A floor slab's outline as an exporter writes it: straight walls in millimetres, far from
    // the origin, with a point at every joint of a wall along them, so that long runs of points
    // lie on one line; the walls move out and back every ten joints.
    Runs,
};

inline const char* shapeName(long shape)
{
    static const char* const names[]
        = {"convex", "star", "comb", "circle", "holes", "real", "runs"};
    return shape >= Convex && shape <= Runs ? names[shape] : "?";
}

// A fixed sequence of numbers in [0, 1), the same on every machine.
class Random
{
public:
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t m_state = 0x9e3779b97f4a7c15ULL;
};

inline QVector<double> sortedAngles(int n, Random& random)
{
    QVector<double> angles;
    angles.reserve(n);
    for (int i = 0; i < n; ++i)
        angles.append(2.0 * M_PI * random.next());
    std::sort(angles.begin(), angles.end());
    return angles;
}

// The rings of a shape in the plane: the outer one counter-clockwise, then the openings
// clockwise.
inline QVector<QVector<geometry2D::Point>> shapeRings(long shape, int n)
{
    Random random;
    QVector<geometry2D::Point> outer;
    outer.reserve(n);
    switch (shape) {
    case Convex:
        for (double angle : sortedAngles(n, random))
            outer.append(geometry2D::Point(1000.0 * std::cos(angle), 400.0 * std::sin(angle)));
        break;
    case Star:
        for (double angle : sortedAngles(n, random)) {
            const double radius = 100.0 + 900.0 * random.next();
            outer.append(geometry2D::Point(radius * std::cos(angle), radius * std::sin(angle)));
        }
        break;
    case Comb: {
        const int teeth = std::max(1, n / 4);
        const double length = 1000.0;
        outer.append(geometry2D::Point(0, 0));
        outer.append(geometry2D::Point(2 * teeth - 1, 0));
        for (int i = teeth - 1; i >= 0; --i) {
            outer.append(geometry2D::Point(2 * i + 1, length));
            outer.append(geometry2D::Point(2 * i, length));
            if (i > 0) {
                outer.append(geometry2D::Point(2 * i, 1));
                outer.append(geometry2D::Point(2 * i - 1, 1));
            }
        }
        break;
    }
    case RealFace: {
        const int count = std::max(3, std::min(n, realFacePointCount));
        for (int i = 0; i < count; ++i) {
            const double* p = realFacePoints[long(i) * realFacePointCount / count];
            outer.append(geometry2D::Point(p[0], p[1]));
        }
        break;
    }
    case Runs: {
        // Two long sides of joints 600 mm apart that move out by 250 mm over one joint every
        // ten joints and back after ten more, and two short straight sides.
        const double x0 = 352817.25;
        const double y0 = 581209.5;
        const int joints = std::max(2, n / 2);
        for (int i = 0; i < joints; ++i)
            outer.append(geometry2D::Point(x0 + 600.0 * i, y0 - 250.0 * ((i / 10) % 2)));
        for (int i = joints - 1; i >= 0; --i)
            outer.append(geometry2D::Point(x0 + 600.0 * i, y0 + 12000.0 + 250.0 * ((i / 10) % 2)));
        break;
    }
    case Circle:
        for (int i = 0; i < n; ++i) {
            const double angle = 2.0 * M_PI * i / n;
            outer.append(geometry2D::Point(1000.0 * std::cos(angle), 1000.0 * std::sin(angle)));
        }
        break;
    default:
        for (int i = 0; i < n; ++i)
            outer.append(outerPlanePoint(i, n));
        break;
    }
    QVector<QVector<geometry2D::Point>> rings {outer};
    if (shape == WithHoles)
        rings += holePlaneRings(perSide(100));
    return rings;
}

inline geometry3D::Polygon tiltedRing(const QVector<geometry2D::Point>& plane)
{
    geometry3D::Polygon ring;
    ring.points.reserve(plane.size());
    for (const geometry2D::Point& p : plane)
        ring.points.append(tilted(p));
    return ring;
}

// A ring laid flat at a floor's height, as the top face of a slab comes from an IFC file: its
// plane coordinates are the points' own x and y.
inline geometry3D::Polygon flatRing(const QVector<geometry2D::Point>& plane)
{
    geometry3D::Polygon ring;
    ring.points.reserve(plane.size());
    for (const geometry2D::Point& p : plane)
        ring.points.append(geometry3D::Point(p.x, p.y, 3000.0));
    return ring;
}

// The flat faces of long straight runs, the slab outline and the comb: shape and boundary
// points, and after them the arguments given.
template <typename Benchmark>
void flatSizes(Benchmark* benchmark, std::initializer_list<long> more = {})
{
    for (const std::pair<long, long>& size :
        {std::pair<long, long>(Runs, 68), {Runs, 200}, {Runs, 1000}, {Comb, 200}, {Comb, 1000}}) {
        std::vector<int64_t> args {size.first, size.second};
        args.insert(args.end(), more.begin(), more.end());
        benchmark->Args(args);
    }
}

// The sizes of the shape benchmarks: every generated shape from 8 to 32,000 points, the real
// face at 32, 128, 200 and all of its 800 points, the slab outline at 68, 200 and 1,000.
template <typename Benchmark> void shapeSizes(Benchmark* benchmark)
{
    for (long shape = Convex; shape <= WithHoles; ++shape) {
        for (long n : {8, 32, 128, 200, 1000, 4000, 16000, 32000})
            benchmark->Args({shape, n});
    }
    for (long n : {32, 128, 200, 800})
        benchmark->Args({RealFace, n});
    for (long n : {68, 200, 1000})
        benchmark->Args({Runs, n});
}

// The faces with openings: boundary points and openings.
template <typename Benchmark> void holeSizes(Benchmark* benchmark)
{
    for (const auto& size : {std::pair<long, long>(8, 1), {200, 4}, {1000, 25}, {1000, 100},
             {10000, 100}, {32000, 100}})
        benchmark->Args({size.first, size.second});
}

} // namespace benchFaces
