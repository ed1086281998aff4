// The OBJ reader and writer on a generated file of 5 million triangles (100 objects of 50,000
// triangles each, 2.5 million vertices), against tinyobjloader reading the same file in the
// same run. Goals: the reader no slower than tinyobjloader, the writer at least as fast as the
// reader.

#include "benchapplication.h"

#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelOBJ/objwriter.h>

#include <domainGeometry3D/geometrymodel.h>

#include <benchmark/benchmark.h>

#include <tiny_obj_loader.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

constexpr int Objects = 100;
constexpr int Columns = 250;
constexpr int Rows = 100;
constexpr qint64 Triangles = qint64(Objects) * Columns * Rows * 2;

// The generated file, made once per run in a temporary folder.
class GeneratedObj
{
public:
    static GeneratedObj& instance()
    {
        static GeneratedObj file;
        return file;
    }
    QString path() const { return m_folder.filePath(QStringLiteral("generated.obj")); }
    QString outputPath() const { return m_folder.filePath(QStringLiteral("written.obj")); }

private:
    GeneratedObj()
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            return;
        std::string block;
        qint64 base = 0;
        for (int object = 0; object < Objects; ++object) {
            block += "o part" + std::to_string(object) + "\n";
            for (int row = 0; row <= Rows; ++row) {
                for (int column = 0; column <= Columns; ++column) {
                    char line[96];
                    const int size = std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n",
                        object * 300.0 + column * 0.75, row * 0.5, 0.01 * ((row * column) % 97));
                    block.append(line, std::size_t(size));
                }
            }
            for (int row = 0; row < Rows; ++row) {
                for (int column = 0; column < Columns; ++column) {
                    const qint64 a = base + row * (Columns + 1) + column + 1;
                    const qint64 b = a + 1;
                    const qint64 c = a + Columns + 1;
                    const qint64 d = c + 1;
                    block += "f " + std::to_string(a) + ' ' + std::to_string(b) + ' '
                        + std::to_string(d) + "\nf " + std::to_string(a) + ' ' + std::to_string(d)
                        + ' ' + std::to_string(c) + '\n';
                }
            }
            base += qint64(Rows + 1) * (Columns + 1);
            file.write(block.data(), qint64(block.size()));
            block.clear();
        }
    }

    QTemporaryDir m_folder;
};

using formatsBench::application;

void readWithVelmar(benchmark::State& state)
{
    application();
    const QString path = GeneratedObj::instance().path();
    for (auto _ : state) {
        datamodelOBJ::Factory factory;
        const int status = datamodelOBJ::DataOBJ().importFile(&factory, path, nullptr);
        if (status != 1)
            state.SkipWithError("the OBJ reader failed");
        state.PauseTiming();
        factory.deleteModel();
        state.ResumeTiming();
    }
    state.counters["triangles/s"]
        = benchmark::Counter(double(Triangles), benchmark::Counter::kIsIterationInvariantRate);
}

void readWithTinyObjLoader(benchmark::State& state)
{
    const std::string path = GeneratedObj::instance().path().toStdString();
    for (auto _ : state) {
        tinyobj::ObjReader reader;
        tinyobj::ObjReaderConfig config;
        config.triangulate = true;
        if (!reader.ParseFromFile(path, config))
            state.SkipWithError("tinyobjloader failed");
        benchmark::DoNotOptimize(reader.GetShapes().size());
    }
    state.counters["triangles/s"]
        = benchmark::Counter(double(Triangles), benchmark::Counter::kIsIterationInvariantRate);
}

void writeWithVelmar(benchmark::State& state)
{
    application();
    datamodelOBJ::Factory factory;
    if (datamodelOBJ::DataOBJ().importFile(&factory, GeneratedObj::instance().path(), nullptr)
        != 1) {
        state.SkipWithError("the OBJ reader failed");
        return;
    }
    const QString output = GeneratedObj::instance().outputPath();
    for (auto _ : state) {
        datamodelOBJ::ObjWriter writer;
        if (writer.exportToFile({factory.model}, {}, output, nullptr).code != 1)
            state.SkipWithError("the OBJ writer failed");
    }
    state.counters["triangles/s"]
        = benchmark::Counter(double(Triangles), benchmark::Counter::kIsIterationInvariantRate);
    factory.deleteModel();
}

} // namespace

BENCHMARK(readWithTinyObjLoader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(readWithVelmar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(writeWithVelmar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
