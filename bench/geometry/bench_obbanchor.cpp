// The minimal oriented box of CGAL on the points of the oriented-box benchmark, as the anchor
// that the box search is measured against in the same run.
#include "bench_obbpoints.h"

#include <geometry/obb.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <CGAL/Simple_cartesian.h>
#include <CGAL/optimal_bounding_box.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;

// The volume of a box given by its eight corners: the three corners whose edges from the
// first are pairwise orthogonal span it.
double boxVolume(const std::array<Kernel::Point_3, 8>& corners)
{
    std::vector<Kernel::Vector_3> edges;
    for (int i = 1; i < 8; ++i)
        edges.push_back(corners[i] - corners[0]);
    const auto orthogonal = [](const Kernel::Vector_3& a, const Kernel::Vector_3& b) {
        return std::abs(a * b) <= 1e-9 * std::sqrt(a.squared_length() * b.squared_length());
    };
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            for (int c = b + 1; c < 7; ++c)
                if (orthogonal(edges[a], edges[b]) && orthogonal(edges[a], edges[c])
                    && orthogonal(edges[b], edges[c]))
                    return std::abs(CGAL::cross_product(edges[a], edges[b]) * edges[c]);
    return 0.0;
}

void cgalOrientedBox(benchmark::State& state)
{
    std::vector<Kernel::Point_3> points;
    for (const geometry3D::Point& p : benchObb::brickPoints(int(state.range(0))))
        points.emplace_back(p.x, p.y, p.z);
    double volume = 0.0;
    for (auto _ : state) {
        std::array<Kernel::Point_3, 8> corners;
        CGAL::oriented_bounding_box(points, corners, CGAL::parameters::use_convex_hull(true));
        volume = boxVolume(corners);
        benchmark::DoNotOptimize(volume);
    }
    state.counters["volume"] = volume;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

double cgalVolume(const QVector<geometry3D::Point>& input)
{
    std::vector<Kernel::Point_3> points;
    points.reserve(size_t(input.size()));
    for (const geometry3D::Point& p : input)
        points.emplace_back(p.x, p.y, p.z);
    std::array<Kernel::Point_3, 8> corners;
    CGAL::oriented_bounding_box(points, corners, CGAL::parameters::use_convex_hull(true));
    return boxVolume(corners);
}

QVector<geometry3D::Point> otherPoints(int kind, int n, std::mt19937& random);

// The box search and CGAL on the same points in the same iterations: the time of each, the
// ratio of the times and of the volumes (ours over CGAL's). The second argument is the input:
// 0 the brick, 1 the cloud, 2 the sphere.
void orientedBoxAgainstCgal(benchmark::State& state)
{
    std::mt19937 random(5);
    const int n = int(state.range(0));
    const QVector<geometry3D::Point> points = state.range(1) == 0
        ? benchObb::brickPoints(n)
        : otherPoints(int(state.range(1)) - 1, n, random);
    QElapsedTimer timer;
    qint64 ownNs = 0;
    qint64 cgalNs = 0;
    double own = 0.0;
    double cgal = 0.0;
    for (auto _ : state) {
        timer.start();
        own = geometry3D::OBB::fromPoints(points, 0.001).volume();
        ownNs += timer.nsecsElapsed();
        timer.start();
        cgal = cgalVolume(points);
        cgalNs += timer.nsecsElapsed();
        benchmark::DoNotOptimize(own + cgal);
    }
    const double iterations = double(state.iterations());
    state.counters["own_ms"] = double(ownNs) / 1e6 / iterations;
    state.counters["cgal_ms"] = double(cgalNs) / 1e6 / iterations;
    state.counters["ratio"] = double(ownNs) / double(std::max<qint64>(cgalNs, 1));
    state.counters["volume_ratio"] = own / cgal;
}

// Points the benchmarks were not tuned on: a cloud of normal spread with axes 9, 4 and 1, and
// points on a sphere of radius 5.
QVector<geometry3D::Point> otherPoints(int kind, int n, std::mt19937& random)
{
    std::normal_distribution<double> normal(0.0, 1.0);
    QVector<geometry3D::Point> points;
    for (int i = 0; i < n; ++i) {
        const double x = normal(random), y = normal(random), z = normal(random);
        if (kind == 0) {
            points.append(geometry3D::Point(9 * x, 4 * y, z));
        } else {
            const double r = std::sqrt(x * x + y * y + z * z);
            points.append(geometry3D::Point(5 * x / r, 5 * y / r, 5 * z / r));
        }
    }
    return points;
}

// The points turned by a random unit quaternion.
QVector<geometry3D::Point> randomTurn(const QVector<geometry3D::Point>& points, std::mt19937& random)
{
    std::normal_distribution<double> normal(0.0, 1.0);
    double w = normal(random), x = normal(random), y = normal(random), z = normal(random);
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    w /= n;
    x /= n;
    y /= n;
    z /= n;
    QVector<geometry3D::Point> turned;
    turned.reserve(points.size());
    for (const geometry3D::Point& p : points) {
        turned.append(geometry3D::Point(
            (1 - 2 * (y * y + z * z)) * p.x + 2 * (x * y - z * w) * p.y + 2 * (x * z + y * w) * p.z,
            2 * (x * y + z * w) * p.x + (1 - 2 * (x * x + z * z)) * p.y + 2 * (y * z - x * w) * p.z,
            2 * (x * z - y * w) * p.x + 2 * (y * z + x * w) * p.y
                + (1 - 2 * (x * x + y * y)) * p.z));
    }
    return turned;
}

// 2,000 random turns of three inputs of the argument's size (the brick, the cloud and the
// sphere in turn): the worst and the mean ratio of our volume to CGAL's, how many turns are
// more than 5% above it, and the ratio of the total times.
void orientedBoxOverRandomTurns(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::mt19937 random(11);
        const QVector<geometry3D::Point> inputs[3] = {
            benchObb::brickPoints(n), otherPoints(0, n, random), otherPoints(1, n, random)};
        double worst = 0.0;
        double sum = 0.0;
        int above = 0;
        qint64 ownNs = 0;
        qint64 cgalNs = 0;
        QElapsedTimer timer;
        const int turns = 2000;
        for (int t = 0; t < turns; ++t) {
            const QVector<geometry3D::Point> points = randomTurn(inputs[t % 3], random);
            timer.start();
            const double own = geometry3D::OBB::fromPoints(points, 0.001).volume();
            ownNs += timer.nsecsElapsed();
            timer.start();
            const double cgal = cgalVolume(points);
            cgalNs += timer.nsecsElapsed();
            const double ratio = own / cgal;
            worst = std::max(worst, ratio);
            sum += ratio;
            above += ratio > 1.05 ? 1 : 0;
        }
        state.counters["worst_volume_ratio"] = worst;
        state.counters["mean_volume_ratio"] = sum / turns;
        state.counters["turns_above_5pct"] = above;
        state.counters["time_ratio"] = double(ownNs) / double(std::max<qint64>(cgalNs, 1));
    }
}

} // namespace

BENCHMARK(orientedBoxAgainstCgal)
    ->ArgsProduct({{8, 100, 1000, 10000, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(orientedBoxOverRandomTurns)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(cgalOrientedBox)->Arg(8)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
