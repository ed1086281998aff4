/*
 * Times the face mesher on three families of faces: a boundary with square openings, the measured
 * shapes laid tilted or flat, and round IFC faces. The rings are built before the timed loop, and
 * each iteration meshes them with a new generator into result vectors that outlive it. The success
 * and triangle count of the last run go out as counters, so that a time can be read together with
 * what it produced.
 */
#include "bench_facerings.h"
#include "bench_ifccircles.h"

#include <geometry/meshgenerator.h>

#include <benchmark/benchmark.h>

#include <QVector>

#include <cmath>

using geometry3D::IndexTriangle;
using geometry3D::Point;
using geometry3D::Polygon;

namespace {

void triangulateFaceWithHoles(benchmark::State& state)
{
    const Polygon outer = benchFaces::outerRing(int(state.range(0)));
    const QVector<Polygon> holes = benchFaces::squareHoles(benchFaces::perSide(state.range(1)));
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
    // The rate counts the boundary points alone; the corners of the openings are not in it.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A face of one of the measured shapes, laid into the tilted plane or flat.
void triangulateShapeLaid(benchmark::State& state, Polygon (*laid)(const QVector<geometry2D::Point>&))
{
    const QVector<QVector<geometry2D::Point>> rings
        = benchFaces::shapeRings(state.range(0), int(state.range(1)));
    // The first ring is the boundary and the rest are openings, so a shape of one ring is meshed
    // with a hole count of 0.
    const Polygon outer = laid(rings.first());
    QVector<Polygon> holes;
    for (int i = 1; i < rings.size(); ++i)
        holes.append(laid(rings.at(i)));
    QVector<IndexTriangle> triangles;
    QVector<Point> points;
    bool ok = false;
    for (auto _ : state) {
        geometry3D::MeshGenerator generator;
        ok = generator.triangulateWithHoles(
            outer, holes.constData(), holes.size(), triangles, points);
        benchmark::DoNotOptimize(ok);
    }
    state.SetLabel(benchFaces::shapeName(state.range(0)));
    state.counters["ok"] = ok ? 1 : 0;
    state.counters["triangles"] = triangles.size();
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

// For equal arguments this meshes the same rings as triangulateFlatShape; only the function that
// lays them into space differs.
void triangulateShape(benchmark::State& state)
{
    triangulateShapeLaid(state, benchFaces::tiltedRing);
}

void triangulateFlatShape(benchmark::State& state)
{
    triangulateShapeLaid(state, benchFaces::flatRing);
}

// A round face of an IFC file, as its import hands it to the face mesher.
void triangulateIfcCircle(benchmark::State& state)
{
    const Polygon outer = benchIfcCircles::ring(state.range(0), int(state.range(1)));
    QVector<IndexTriangle> triangles;
    QVector<Point> points;
    bool ok = false;
    for (auto _ : state) {
        geometry3D::MeshGenerator generator;
        // The circle is a single ring without openings, hence the null array with a count of 0.
        ok = generator.triangulateWithHoles(outer, nullptr, 0, triangles, points);
        benchmark::DoNotOptimize(ok);
    }
    state.SetLabel(benchIfcCircles::kindName(state.range(0)));
    state.counters["ok"] = ok ? 1 : 0;
    state.counters["triangles"] = triangles.size();
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

} // namespace

BENCHMARK(triangulateIfcCircle)->Apply(benchIfcCircles::sizes)->Unit(benchmark::kMillisecond);

BENCHMARK(triangulateShape)->Apply(benchFaces::shapeSizes)->Unit(benchmark::kMillisecond);

// Apply hands over the benchmark alone, while flatSizes can also take a second argument, so the
// lambda picks the call with one.
BENCHMARK(triangulateFlatShape)
    ->Apply([](benchmark::internal::Benchmark* benchmark) { benchFaces::flatSizes(benchmark); })
    ->Unit(benchmark::kMillisecond);

// The sizes the anchor runs as well: boundary points with openings.
BENCHMARK(triangulateFaceWithHoles)
    ->Apply(benchFaces::holeSizes)
    ->Unit(benchmark::kMillisecond);
