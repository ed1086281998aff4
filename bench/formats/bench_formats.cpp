#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriwriter.h>
#include <datamodelZri/zriwriterbinary.h>

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>

#include "../benchmemory.h"
#include "benchapplication.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <cmath>
#include <malloc.h>
#include <memory>
#include <utility>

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
            addPrism(*surface, e % 100, e / 100 + 20.0 * c);
            surface->setMaterial(materials[e % materials.size()]);
        }
    }
    return model;
}

using benchMemory::resetPeakMemory;
using benchMemory::statusValue;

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

// The generated model, written once per format into a folder of the run.
struct BenchFiles
{
    QTemporaryDir folder;
    std::unique_ptr<Model> model = generatedModel();

    QString path(const QString& suffix) const
    {
        return folder.filePath(QStringLiteral("bench.") + suffix);
    }
};

using formatsBench::application;

BenchFiles& benchFiles()
{
    application();
    static BenchFiles files;
    return files;
}

basic::ErrorCode writeZrixml(Model* model, const QString& path)
{
    datamodelZri::ZriWriter writer(nullptr);
    return writer.writeModelFile(model, path, nullptr);
}

basic::ErrorCode writeZrb(Model* model, const QString& path)
{
    datamodelZri::ZriWriterBinary writer;
    return writer.writeModelFile(model, path, nullptr);
}

basic::ErrorCode writeZr2(Model* model, const QString& path)
{
    datamodelZr2::Zr2Writer writer(nullptr);
    return datamodelZr2::Zr2File::saveModel(writer, model, path, 0, nullptr);
}

Model* readNative(const QString& path, basic::ErrorCode& result)
{
    datamodelZri::FactoryBase factory;
    datamodelZri::DataZri driver(nullptr);
    driver.importFile(result, &factory, path, nullptr);
    return std::exchange(factory.model, nullptr);
}

// The same read through the general XML reader alone, as zrixml files were read before the
// object data sections got a reader of their own.
Model* readNativeGeneral(const QString& path, basic::ErrorCode& result)
{
    datamodelZri::FactoryBase factory;
    datamodelZri::DataZri driver(nullptr);
    driver.setGeneralReaderOnly(true);
    driver.importFile(result, &factory, path, nullptr);
    return std::exchange(factory.model, nullptr);
}

Model* readZr2(const QString& path, basic::ErrorCode& result)
{
    datamodelZr2::Factory factory;
    datamodelZr2::DataZr2 driver(nullptr);
    driver.importFile(result, &factory, path, nullptr);
    return std::exchange(factory.model, nullptr);
}

using Writer = basic::ErrorCode (*)(Model*, const QString&);
using Reader = Model* (*)(const QString&, basic::ErrorCode&);

// Writes the generated model; bytes per second of the file written.
void writeBenchmark(benchmark::State& state, Writer write, const QString& suffix)
{
    const QString path = benchFiles().path(suffix);
    qint64 bytes = 0;
    for (auto _ : state) {
        if (write(benchFiles().model.get(), path).code != 1)
            state.SkipWithError("the model file was not written");
        bytes = QFileInfo(path).size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

// Reads the file the write benchmark left; the peak memory the read added, also as a multiple
// of the file's size.
void readBenchmark(benchmark::State& state, Writer write, Reader read, const QString& suffix)
{
    const QString path = benchFiles().path(suffix);
    if (!QFileInfo::exists(path) && write(benchFiles().model.get(), path).code != 1) {
        state.SkipWithError("the model file was not written");
        return;
    }
    const qint64 bytes = QFileInfo(path).size();
    qint64 peak = 0;
    int nodes = 0;
    for (auto _ : state) {
        // Memory the previous read freed goes back to the system first, so that the peak
        // counts what this read takes.
        malloc_trim(0);
        const qint64 before = statusValue("VmRSS:");
        resetPeakMemory();
        basic::ErrorCode result;
        std::unique_ptr<Model> model(read(path, result));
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

// The anchor: a plain DOM parse of the zrixml file the write benchmark left, and the write of
// that document, by pugixml.
void anchorParseBenchmark(benchmark::State& state)
{
    const QString path = benchFiles().path(QStringLiteral("zrixml"));
    if (!QFileInfo::exists(path) && writeZrixml(benchFiles().model.get(), path).code != 1) {
        state.SkipWithError("the model file was not written");
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(file.constData()))
            state.SkipWithError("pugixml did not parse the file");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void anchorWriteBenchmark(benchmark::State& state)
{
    const QString path = benchFiles().path(QStringLiteral("zrixml"));
    if (!QFileInfo::exists(path) && writeZrixml(benchFiles().model.get(), path).code != 1) {
        state.SkipWithError("the model file was not written");
        return;
    }
    pugi::xml_document document;
    if (!document.load_file(QFile::encodeName(path).constData())) {
        state.SkipWithError("pugixml did not parse the file");
        return;
    }
    const QByteArray target = QFile::encodeName(benchFiles().path(QStringLiteral("pugixml")));
    for (auto _ : state) {
        if (!document.save_file(target.constData(), "  "))
            state.SkipWithError("pugixml did not write the file");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(QFile::decodeName(target)).size());
}

} // namespace

BENCHMARK(anchorParseBenchmark)
    ->Name("anchor/pugixml_parse")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(anchorWriteBenchmark)
    ->Name("anchor/pugixml_write")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(writeBenchmark, zrixml, writeZrixml, QStringLiteral("zrixml"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(readBenchmark, zrixml, writeZrixml, readNative, QStringLiteral("zrixml"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(
    readBenchmark, zrixml_general_reader, writeZrixml, readNativeGeneral, QStringLiteral("zrixml"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(writeBenchmark, zrb, writeZrb, QStringLiteral("zrb"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(readBenchmark, zrb, writeZrb, readNative, QStringLiteral("zrb"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(writeBenchmark, zr2, writeZr2, QStringLiteral("zr2"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(readBenchmark, zr2, writeZr2, readZr2, QStringLiteral("zr2"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
