#include <geometry/pointlist.h>

#include <benchmark/benchmark.h>

#include <QVector>

#include <cmath>
#include <memory>
#include <random>

using geometry3D::Point;

namespace {

const int pointCount = 100000;

// The corners of the triangles of a wavy 131 x 131 vertex surface, one metre apart, as an
// importer hands them over: every vertex repeated by each triangle that uses it, with the
// coordinates disturbed a little below the merge tolerance.
const QVector<Point>& meshCorners()
{
    static const QVector<Point> corners = [] {
        const int n = 131;
        std::mt19937 random(11);
        std::uniform_real_distribution<double> noise(-1e-7, 1e-7);
        const auto vertex = [&](int i, int j) {
            return Point(i + noise(random), j + noise(random),
                std::sin(i * 0.2) * std::cos(j * 0.3) + noise(random));
        };
        QVector<Point> points;
        points.reserve(pointCount);
        for (int i = 0; i + 1 < n && points.size() < pointCount; ++i) {
            for (int j = 0; j + 1 < n && points.size() < pointCount; ++j) {
                points << vertex(i, j) << vertex(i + 1, j) << vertex(i + 1, j + 1) << vertex(i, j)
                       << vertex(i + 1, j + 1) << vertex(i, j + 1);
            }
        }
        points.resize(pointCount);
        return points;
    }();
    return corners;
}

// The first point at the centre of a sphere that holds all the others: every point lies in
// one band of distance from the first, where a sweep by that distance compares all pairs.
const QVector<Point>& sphere()
{
    static const QVector<Point> points = [] {
        QVector<Point> result {Point(0, 0, 0)};
        result.reserve(pointCount);
        for (int i = 1; i < pointCount; ++i) {
            const double polar = std::acos(1.0 - 2.0 * (i + 0.5) / pointCount);
            const double azimuth = 2.399963229728653 * i;
            result << Point(std::sin(polar) * std::cos(azimuth),
                          std::sin(polar) * std::sin(azimuth), std::cos(polar))
                    * 100.0;
        }
        return result;
    }();
    return points;
}

void mergePoints(benchmark::State& state, const QVector<Point>& points)
{
    int count = 0;
    for (auto _ : state) {
        geometry3D::PointList list;
        for (const Point& p : points)
            list.add(p);
        const std::unique_ptr<Point[]> merged(list.merge(count, 1e-5));
        benchmark::DoNotOptimize(merged.get());
    }
    state.counters["merged"] = count;
    state.SetItemsProcessed(state.iterations() * points.size());
}

void BM_PointListMergeMeshCorners(benchmark::State& state)
{
    mergePoints(state, meshCorners());
}
BENCHMARK(BM_PointListMergeMeshCorners)->Unit(benchmark::kMillisecond);

void BM_PointListMergeSphere(benchmark::State& state)
{
    mergePoints(state, sphere());
}
BENCHMARK(BM_PointListMergeSphere)->Unit(benchmark::kMillisecond);

} // namespace
