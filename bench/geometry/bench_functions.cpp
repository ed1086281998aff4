#include <geometry/functions.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

const int sampleCount = 10000;

// A height profile over stations 0 ... 10,000 m, one point per metre.
numerics::FunctionLinearSegments profile()
{
    numerics::FunctionLinearSegments f;
    for (int i = 0; i < sampleCount; ++i)
        f.addPoint(i, 100.0 + 5.0 * std::sin(i * 0.01));
    return f;
}

// Points arriving in no particular order, each inserted at its place.
void BM_FunctionLinearSegmentsAddShuffled(benchmark::State& state)
{
    std::vector<int> stations(sampleCount);
    std::iota(stations.begin(), stations.end(), 0);
    std::shuffle(stations.begin(), stations.end(), std::mt19937(3));
    for (auto _ : state) {
        numerics::FunctionLinearSegments f;
        for (int x : stations)
            f.addPoint(x, 0.5 * x);
        benchmark::DoNotOptimize(f.size());
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
}
BENCHMARK(BM_FunctionLinearSegmentsAddShuffled)->Unit(benchmark::kMicrosecond);

// 10,000 evaluations spread over the whole profile of 10,000 points.
void BM_FunctionLinearSegmentsValue(benchmark::State& state)
{
    const numerics::FunctionLinearSegments f = profile();
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < sampleCount; ++i)
            sum += f.value(i * 0.9999 + 0.37);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
}
BENCHMARK(BM_FunctionLinearSegmentsValue)->Unit(benchmark::kMicrosecond);

} // namespace
