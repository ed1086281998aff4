#include <domainGeometry3D/elementcut.h>
#include <domainGeometry3D/surface.h>

#include <benchmark/benchmark.h>

#include <QVector>

#include <cmath>
#include <memory>

using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// A sphere of radius 10 m in 500 slices and 202 stacks: 200,000 triangles (the pole rows have one
// per slice).
const int slices = 500;
const int stacks = 202;

// The sphere's triangle corners as an importer hands them over: three points per triangle,
// shared corners repeated.
struct Corners
{
    QVector<Point> points;
    QVector<quint32> indices;
};

const Corners& sphereCorners()
{
    static const Corners corners = [] {
        const double pi = std::acos(-1.0);
        const auto vertex = [&](int slice, int stack) {
            const double phi = pi * stack / (stacks - 1);
            const double theta = 2.0 * pi * (slice % slices) / slices;
            return Point(10.0 * std::sin(phi) * std::cos(theta),
                10.0 * std::sin(phi) * std::sin(theta), 10.0 * std::cos(phi));
        };
        Corners result;
        const auto add = [&](const Point& a, const Point& b, const Point& c) {
            const quint32 first = quint32(result.points.size());
            result.points << a << b << c;
            result.indices << first << first + 1 << first + 2;
        };
        for (int stack = 0; stack + 1 < stacks; ++stack) {
            for (int slice = 0; slice < slices; ++slice) {
                const Point p00 = vertex(slice, stack);
                const Point p10 = vertex(slice + 1, stack);
                const Point p01 = vertex(slice, stack + 1);
                const Point p11 = vertex(slice + 1, stack + 1);
                // Outward: from the north pole (stack 0) down, slices turning counter-clockwise.
                if (stack > 0)
                    add(p00, p01, p10);
                if (stack + 2 < stacks)
                    add(p10, p01, p11);
            }
        }
        return result;
    }();
    return corners;
}

std::unique_ptr<Surface> importedSphere(bool facesAndEdges)
{
    auto surface = std::make_unique<Surface>(nullptr, QStringLiteral("sphere"), QString());
    surface->setTriangles(sphereCorners().points, sphereCorners().indices, {}, 1e-5);
    if (facesAndEdges) {
        surface->computeFaces(15.0);
        surface->computeEdges();
    }
    return surface;
}

// The importers' sequence: setTriangles with point merging, computeFaces(15), computeEdges.
void BM_SurfaceImportSequence(benchmark::State& state)
{
    for (auto _ : state) {
        const auto surface = importedSphere(true);
        benchmark::DoNotOptimize(surface->getEdgeCount());
        state.counters["triangles"] = surface->getTriangleCount();
        state.counters["faces"] = surface->getFaceCount();
    }
}
BENCHMARK(BM_SurfaceImportSequence)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SurfaceSetTriangles(benchmark::State& state)
{
    for (auto _ : state) {
        const auto surface = importedSphere(false);
        benchmark::DoNotOptimize(surface->getTriangleCount());
    }
}
BENCHMARK(BM_SurfaceSetTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SurfaceComputeFaces(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto surface = importedSphere(false);
        state.ResumeTiming();
        surface->computeFaces(15.0);
        benchmark::DoNotOptimize(surface->getFaceCount());
    }
}
BENCHMARK(BM_SurfaceComputeFaces)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SurfaceComputeEdges(benchmark::State& state)
{
    const auto surface = importedSphere(false);
    surface->computeFaces(15.0);
    for (auto _ : state) {
        surface->computeEdges();
        benchmark::DoNotOptimize(surface->getEdgeCount());
    }
}
BENCHMARK(BM_SurfaceComputeEdges)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cutting the imported sphere by a plane off its centre, with caps and splitting, as the
// script's cutObject does; the parts get faces and edges since the sphere has them.
void BM_SurfaceCutByPlane(benchmark::State& state)
{
    const auto surface = importedSphere(true);
    const geometry3D::Plane plane(Point(0.2, 0.1, 1.0), 1.5);
    for (auto _ : state) {
        QList<Surface*> parts;
        const bool cut
            = domainGeometry3D::cutByPlane(surface.get(), plane, parts, true, true, 1e-5);
        benchmark::DoNotOptimize(cut);
        state.counters["parts"] = parts.size();
        qDeleteAll(parts);
    }
}
BENCHMARK(BM_SurfaceCutByPlane)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
