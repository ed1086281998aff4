#include <domainBim/dataprovidergeometry.h>
#include <domainBim/geometricvaluecaches.h>
#include <domainGeometry3D/surface.h>

#include <model/propertytype.h>

#include <benchmark/benchmark.h>

#include <QVector>

#include <cmath>
#include <memory>
#include <vector>

using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

const int surfaceCount = 10000;
// A closed prism of 50 sides: 100 side triangles and two fans of 50, 200 triangles.
const int sides = 50;

void makePrism(Surface& surface, double x)
{
    const double pi = std::acos(-1.0);
    QVector<Point> points;
    for (double z : {0.0, 3.0}) {
        for (int i = 0; i < sides; ++i) {
            const double angle = 2.0 * pi * i / sides;
            points << Point(x + 0.4 * std::cos(angle), 0.4 * std::sin(angle), z);
        }
    }
    const quint32 bottomCentre = quint32(points.size());
    points << Point(x, 0, 0) << Point(x, 0, 3.0);
    QVector<quint32> indices;
    for (quint32 i = 0; i < quint32(sides); ++i) {
        const quint32 j = (i + 1) % sides;
        indices << i << j << j + sides << i << j + sides << i + sides;
        indices << bottomCentre << j << i;
        indices << bottomCentre + 1 << i + sides << j + sides;
    }
    surface.setTriangles(points, indices, {}, 1e-9);
    surface.computeFaces(15);
}

struct Fixture
{
    Fixture()
    {
        for (int i = 0; i < surfaceCount; ++i) {
            surfaces.push_back(std::make_unique<Surface>(
                nullptr, QStringLiteral("s%1").arg(i), QStringLiteral("Column")));
            makePrism(*surfaces.back(), i * 1.0);
        }
        keys = domainBim::DataProviderGeometry::geometricKeys();
    }

    // Reads all 81 geometric properties of every surface; the number of values found.
    int readAll()
    {
        int found = 0;
        for (const auto& surface : surfaces) {
            for (const model::PropertyTypeKey& key : keys) {
                if (provider.getProperty(
                        surface.get(), key.getName(), key.getDataType(), true, nullptr))
                    ++found;
            }
        }
        return found;
    }

    domainBim::DataProviderGeometry provider;
    std::vector<std::unique_ptr<Surface>> surfaces;
    QList<model::PropertyTypeKey> keys;
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

// Goal: under one second on one core for the 810,000 values, every quantity computed anew.
void BM_GeometricPropertiesFirstRead(benchmark::State& state)
{
    Fixture& data = fixture();
    for (auto _ : state) {
        domainBim::GeometricValueCaches::clearAll();
        benchmark::DoNotOptimize(data.readAll());
    }
    state.counters["values"] = double(surfaceCount) * data.keys.size();
}
BENCHMARK(BM_GeometricPropertiesFirstRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// Goal: under 50 ms with every quantity taken from the caches.
void BM_GeometricPropertiesCached(benchmark::State& state)
{
    Fixture& data = fixture();
    data.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(data.readAll());
    state.counters["values"] = double(surfaceCount) * data.keys.size();
}
BENCHMARK(BM_GeometricPropertiesCached)->Unit(benchmark::kMillisecond);

} // namespace
