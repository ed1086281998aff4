/*
 * Times the minimal oriented box search on 8 to 100,000 seeded brick points and reports the last
 * volume beside the time.
 */
#include "bench_obbpoints.h"

#include <geometry/obb.h>

#include <benchmark/benchmark.h>

#include <QVector>

namespace {

void minimalOrientedBox(benchmark::State& state)
{
    // Built once before the loop, so that making the points is not timed.
    const QVector<geometry3D::Point> points = benchObb::brickPoints(int(state.range(0)));
    double volume = 0.0;
    for (auto _ : state) {
        const geometry3D::OBB box = geometry3D::OBB::fromPoints(points, 0.001);
        volume = box.volume();
        benchmark::DoNotOptimize(volume);
    }
    state.counters["volume"] = volume;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(minimalOrientedBox)->Arg(8)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
