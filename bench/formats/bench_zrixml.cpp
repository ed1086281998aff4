/*
 * Times the writing and reading of a zrixml model file and, for the read, also measures how far
 * resident memory rises and how many nodes come back. Both benchmarks work from the same generated
 * geometry: the write builds it in memory before its loop, the read imports a file that is made on
 * first use and then kept for the process. The memory figures come from Linux's /proc, so a peak
 * means something only when it is reset just before the import.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriwriter.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <cmath>
#include <memory>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// 100,000 elements in 100 containers, each element a ten-sided prism without caps: 20
// triangles, 2,000,000 in all, in ten materials.
const int containerCount = 100;
const int elementsPerContainer = 1000;
const int prismSides = 10;

// Points go in pairs, so side n has its bottom point at index 2n and its top point at 2n + 1; the
// index arithmetic below relies on that order.
void addPrism(Surface& surface, double x, double y)
{
    const double pi = std::acos(-1.0);
    QVector<Point> points;
    QVector<quint32> indices;
    for (int side = 0; side < prismSides; ++side) {
        const double angle = 2.0 * pi * side / prismSides;
        points << Point(x + 0.2 * std::cos(angle), y + 0.2 * std::sin(angle), 0.0)
               << Point(x + 0.2 * std::cos(angle), y + 0.2 * std::sin(angle), 3.0);
    }
    for (int side = 0; side < prismSides; ++side) {
        const quint32 bottom = quint32(2 * side);
        // The modulo closes the ring: side 9 has its bottom at 18 and its next bottom at 0, not
        // 20, which would be past the last point.
        const quint32 nextBottom = quint32(2 * ((side + 1) % prismSides));
        indices << bottom << nextBottom << bottom + 1;
        indices << nextBottom << nextBottom + 1 << bottom + 1;
    }
    surface.setTriangles(points, indices, {}, 1e-5);
}

std::unique_ptr<Model> generatedModel()
{
    auto model = std::make_unique<Model>(QStringLiteral("bench-model"));
    QVector<domainGeometry3D::Material*> materials;
    for (int index = 0; index < 10; ++index) {
        auto* material = new domainGeometry3D::Material(nullptr,
            QStringLiteral("material-%1").arg(index), QStringLiteral("Material %1").arg(index));
        model->addMaterial(material);
        materials << material;
    }
    for (int c = 0; c < containerCount; ++c) {
        auto* container = new GeometricContainer(model->getRoot(),
            QStringLiteral("container-%1").arg(c), QStringLiteral("Storey %1").arg(c));
        for (int e = 0; e < elementsPerContainer; ++e) {
            auto* surface = new Surface(container, QStringLiteral("element-%1-%2").arg(c).arg(e),
                QStringLiteral("Column %1").arg(e));
            // Integer division lays the elements out in rows of 100: element 999 of container 1
            // stands at x 99, y 29. A container fills ten rows and the next starts 20 further on,
            // so no two prisms overlap.
            addPrism(*surface, e % 100, e / 100 + 20.0 * c);
            surface->setMaterial(materials[e % materials.size()]);
        }
    }
    return model;
}

// The process's resident memory now and at its peak since the last reset, in bytes.
qint64 statusValue(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   2048 kB" becomes "2048" once the key, the padding and the unit
        // are cut off, and gives 2097152 bytes. A missing key gives 0.
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

void resetPeakMemory()
{
    // Writing 5 here sets the kernel's peak (VmHWM) back to the current resident size. The write
    // is buffered and reaches the kernel when the QFile closes on return, so before the caller
    // goes on.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// The nodes below a container, at any depth.
int countNodes(const model::IContainer* container)
{
    int count = 0;
    for (model::IContainerObject* child : container->getChildren()) {
        ++count;
        if (const auto* inner = dynamic_cast<const model::IContainer*>(child))
            count += countNodes(inner);
    }
    return count;
}

struct BenchFile
{
    // Must stay declared before path, whose initialiser uses it. The folder and its files are
    // removed when the object is destroyed.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("bench.zrixml"));
};

BenchFile& benchFile()
{
    static BenchFile file;
    if (!QFileInfo::exists(file.path)) {
        const auto model = generatedModel();
        datamodelZri::ZriWriter writer(nullptr);
        writer.writeModelFile(model.get(), file.path, nullptr);
    }
    return file;
}

void BM_ZrixmlWrite(benchmark::State& state)
{
    const auto model = generatedModel();
    // A name of its own, so that the write leaves the read benchmark's input alone.
    const QString path = benchFile().folder.filePath(QStringLiteral("written.zrixml"));
    qint64 bytes = 0;
    for (auto _ : state) {
        datamodelZri::ZriWriter writer(nullptr);
        const basic::ErrorCode result = writer.writeModelFile(model.get(), path, nullptr);
        if (result.code != 1)
            state.SkipWithError("the model file was not written");
        bytes = QFileInfo(path).size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_ZrixmlRead(benchmark::State& state)
{
    const QString path = benchFile().path;
    const qint64 bytes = QFileInfo(path).size();
    qint64 peak = 0;
    int nodes = 0;
    for (auto _ : state) {
        // Taken before the import, so that the peak less this value is the growth the import
        // caused, not the size of the process.
        const qint64 before = statusValue("VmRSS:");
        resetPeakMemory();
        basic::ErrorCode result;
        datamodelZri::FactoryBase factory;
        datamodelZri::DataZri driver(nullptr);
        driver.importFile(result, &factory, path, nullptr);
        // The model passes to this pointer, and the factory's is cleared because the model,
        // declared later, is destroyed before the factory. That destruction falls inside the timed
        // iteration.
        std::unique_ptr<Model> model(factory.model);
        factory.model = nullptr;
        if (result.code != 1 || !model)
            state.SkipWithError("the model file was not read");
        else
            nodes = countNodes(model->getRoot());
        peak = std::max(peak, statusValue("VmHWM:") - before);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_file"] = double(peak) / double(bytes);
    state.counters["nodes"] = nodes;
}

} // namespace

BENCHMARK(BM_ZrixmlWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZrixmlRead)->Unit(benchmark::kMillisecond)->Iterations(2);
