#include <geometry/meshgenerator.h>

#include <benchmark/benchmark.h>

#include <QVector>

#include <cmath>

using geometry3D::IndexTriangle;
using geometry3D::Point;
using geometry3D::Polygon;

namespace {

// The plane z = 0 laid into a tilted plane, as a face of a turned element.
Point tilted(double x, double y)
{
    const Point origin(2500, -1200, 40);
    const Point e1(2.0 / 3.0, 2.0 / 3.0, 1.0 / 3.0);
    const Point e2(-2.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0);
    return origin + e1 * x + e2 * y;
}

// A wavy, roughly circular outer ring of radius about 1000.
Polygon outerRing(int n)
{
    Polygon ring;
    ring.points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        const double radius = 1000.0 + 20.0 * std::sin(7.0 * angle);
        ring.points.append(tilted(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return ring;
}

// Square openings of 20 on a grid 120 apart, clockwise, well inside the outer ring.
QVector<Polygon> squareHoles(int perSide)
{
    QVector<Polygon> holes;
    const double start = -60.0 * (perSide - 1);
    for (int i = 0; i < perSide; ++i) {
        for (int j = 0; j < perSide; ++j) {
            const double x = start + 120.0 * i - 10.0;
            const double y = start + 120.0 * j - 10.0;
            Polygon hole;
            hole.points
                = {tilted(x, y), tilted(x, y + 20), tilted(x + 20, y + 20), tilted(x + 20, y)};
            holes.append(hole);
        }
    }
    return holes;
}

void triangulateFaceWithHoles(benchmark::State& state)
{
    const Polygon outer = outerRing(int(state.range(0)));
    const QVector<Polygon> holes = squareHoles(int(std::lround(std::sqrt(double(state.range(1))))));
    QVector<IndexTriangle> triangles;
    QVector<Point> points;
    bool ok = false;
    for (auto _ : state) {
        geometry3D::MeshGenerator generator;
        ok = generator.triangulateWithHoles(
            outer, holes.constData(), holes.size(), triangles, points);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["ok"] = ok ? 1 : 0;
    state.counters["triangles"] = triangles.size();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(triangulateFaceWithHoles)
    ->Args({1000, 100})
    ->Args({10000, 100})
    ->Unit(benchmark::kMillisecond);
