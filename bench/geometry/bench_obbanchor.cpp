// The minimal oriented box of CGAL on the points of the oriented-box benchmark, as the anchor
// that the box search is measured against in the same run.
#include "bench_obbpoints.h"

#include <benchmark/benchmark.h>

#include <CGAL/Simple_cartesian.h>
#include <CGAL/optimal_bounding_box.h>

#include <array>
#include <cmath>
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

} // namespace

BENCHMARK(cgalOrientedBox)->Arg(8)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
