// The open and matched edges of a closed mesh of 2,000,000 triangles, measured against the
// anchor: a plain std::unordered_map pairing the same edges in the same order.
#include <geometry/triangle.h>

#include <benchmark/benchmark.h>

#include <QVector>

#include <cstdint>
#include <unordered_map>

using geometry3D::IndexEdge;
using geometry3D::IndexTriangle;

namespace {

// A closed torus of rings x segments squares, each cut into two triangles wound the same way,
// so that every edge is matched.
const QVector<IndexTriangle>& closedTorus()
{
    static const QVector<IndexTriangle> triangles = [] {
        const int rings = 1000;
        const int segments = 1000;
        const auto vertex = [](int i, int j) { return (j % segments) * rings + (i % rings); };
        QVector<IndexTriangle> result;
        result.reserve(2 * rings * segments);
        for (int j = 0; j < segments; ++j) {
            for (int i = 0; i < rings; ++i) {
                result.append(IndexTriangle(vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1)));
                result.append(IndexTriangle(vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1)));
            }
        }
        return result;
    }();
    return triangles;
}

void BM_FindOpenEdgesClosedTorus(benchmark::State& state)
{
    const QVector<IndexTriangle>& triangles = closedTorus();
    int matchedCount = 0;
    for (auto _ : state) {
        QVector<IndexEdge> open;
        QVector<IndexEdge> matched;
        geometry3D::findOpenEdges(triangles, open, &matched);
        benchmark::DoNotOptimize(open.data());
        matchedCount = matched.size();
    }
    state.counters["matched"] = matchedCount;
    state.SetItemsProcessed(state.iterations() * triangles.size());
}
BENCHMARK(BM_FindOpenEdgesClosedTorus)->Unit(benchmark::kMillisecond);

// The anchor: each edge cancels its reversed twin in an unordered map of signed counts, the
// edges left are open.
void BM_FindOpenEdgesClosedTorusAnchor(benchmark::State& state)
{
    const QVector<IndexTriangle>& triangles = closedTorus();
    int matchedCount = 0;
    for (auto _ : state) {
        std::unordered_map<std::uint64_t, int> counts;
        counts.reserve(size_t(triangles.size()) * 3 / 2);
        QVector<IndexEdge> open;
        QVector<IndexEdge> matched;
        for (const IndexTriangle& t : triangles) {
            const quint32 corners[3] = {quint32(t.a), quint32(t.b), quint32(t.c)};
            for (int k = 0; k < 3; ++k) {
                const quint32 f = corners[k];
                const quint32 g = corners[(k + 1) % 3];
                if (f == g)
                    continue;
                const auto reversed = counts.find((std::uint64_t(g) << 32) | f);
                if (reversed != counts.end()) {
                    if (--reversed->second < 1) {
                        counts.erase(reversed);
                        matched.append(IndexEdge(g, f));
                    }
                    continue;
                }
                ++counts[(std::uint64_t(f) << 32) | g];
            }
        }
        for (const auto& left : counts)
            open.append(IndexEdge(quint32(left.first >> 32), quint32(left.first)));
        benchmark::DoNotOptimize(open.data());
        matchedCount = matched.size();
    }
    state.counters["matched"] = matchedCount;
    state.SetItemsProcessed(state.iterations() * triangles.size());
}
BENCHMARK(BM_FindOpenEdgesClosedTorusAnchor)->Unit(benchmark::kMillisecond);

} // namespace
