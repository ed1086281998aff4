// The DXF reading of the drawing layer on a generated drawing of 500,000 entities (about
// 50 MB), against GDAL's DXF driver (ogrinfo) and ezdxf on the same file in the same run, and
// at an eighth, a quarter and half of the entities for the growth of the cost; and the whole
// import a user waits for (the model objects made from the drawing), with its peak memory
// against the file's size.

#include "../benchmemory.h"
#include "benchapplication.h"

#include <datamodelDWG/datadwg.h>
#include <datamodelDWG/factorybase.h>

#include <drawing/drawingdatabase.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>

namespace {

// Lines, arcs, circles and points on eight layers in model space, R2000 with handles.
QByteArray generatedDrawing(int entities)
{
    QByteArray out;
    out.reserve(entities * 110 + 4096);
    out += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n8\n";
    for (int layer = 0; layer < 8; ++layer)
        out += QByteArray("0\nLAYER\n5\n") + QByteArray::number(16 + layer, 16)
            + "\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nL"
            + QByteArray::number(layer) + "\n70\n0\n62\n" + QByteArray::number(layer + 1)
            + "\n6\nCONTINUOUS\n";
    out += "0\nENDTAB\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n70\n1\n"
           "0\nBLOCK_RECORD\n5\n1F\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
           "2\n*Model_Space\n0\nENDTAB\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nENTITIES\n";
    char buffer[256];
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 1000) * 1.5;
        const double y = (i / 1000) * 1.5;
        const int layer = i % 8;
        const int handle = 0x100 + i;
        int length = 0;
        switch (i % 4) {
        case 0:
        case 1:
            length = std::snprintf(buffer, sizeof buffer,
                "0\nLINE\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\nL%d\n100\nAcDbLine\n10\n%.4f\n20\n"
                "%.4f\n30\n0.0\n11\n%.4f\n21\n%.4f\n31\n0.0\n",
                handle, layer, x, y, x + 1.0, y + 0.5);
            break;
        case 2:
            length = std::snprintf(buffer, sizeof buffer,
                "0\nCIRCLE\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\nL%d\n100\nAcDbCircle\n10\n%.4f\n"
                "20\n%.4f\n30\n0.0\n40\n0.5\n",
                handle, layer, x, y);
            break;
        default:
            length = std::snprintf(buffer, sizeof buffer,
                "0\nARC\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\nL%d\n100\nAcDbCircle\n10\n%.4f\n"
                "20\n%.4f\n30\n0.0\n40\n0.7\n100\nAcDbArc\n50\n15.0\n51\n200.0\n",
                handle, layer, x, y);
            break;
        }
        out.append(buffer, length);
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// The generated drawings, by entity count, written once into a folder of the run.
const QString& drawingFile(int entities)
{
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    auto found = files.find(entities);
    if (found != files.end())
        return found->second;
    const QString path = folder.filePath(QStringLiteral("generated-%1.dxf").arg(entities));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(generatedDrawing(entities)) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    file.close();
    return files.emplace(entities, path).first->second;
}

void readWithDrawingLayer(benchmark::State& state)
{
    const QString& path = drawingFile(int(state.range(0)));
    size_t entities = 0;
    for (auto _ : state) {
        std::unique_ptr<drawing::Database> database;
        const drawing::Error error = drawing::readDrawing(path, database);
        if (!error.isOk()) {
            state.SkipWithError(qPrintable(error.description));
            return;
        }
        entities = database->blocks.front().entities.size();
        benchmark::DoNotOptimize(entities);
    }
    state.counters["entities"] = double(entities);
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    state.SetComplexityN(state.range(0));
}

void importWholeDrawing(benchmark::State& state)
{
    formatsBench::application();
    const QString& path = drawingFile(int(state.range(0)));
    // What earlier benchmarks freed goes back to the system first: the import could take it
    // again without raising the peak.
    malloc_trim(0);
    const qint64 before = benchMemory::statusValue("VmRSS:");
    benchMemory::resetPeakMemory();
    int status = 0;
    for (auto _ : state) {
        datamodelDWG::FactoryBase factory;
        datamodelDWG::DataDWG reader;
        reader.importFile(&factory, path, status, nullptr);
        // The import ends with the model made; its deletion is not part of it.
        state.PauseTiming();
        factory.deleteModel();
        state.ResumeTiming();
        if (status != 1) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    const double file = double(QFile(path).size());
    const double peak = double(benchMemory::statusValue("VmHWM:") - before);
    state.counters["MB"] = file / 1e6;
    state.counters["peakMB"] = peak / 1e6;
    state.counters["peakPerFile"] = peak / file;
}

// One run of an outside reader on the file; skipped when the program is not there.
void runOutside(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed: ")
                + QString::fromLocal8Bit(process.readAllStandardError())));
            return;
        }
    }
}

void readWithGdal(benchmark::State& state)
{
    const QString& path = drawingFile(int(state.range(0)));
    runOutside(state, QStringLiteral("ogrinfo"),
        {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-so"), path});
}

void readWithEzdxf(benchmark::State& state)
{
    const QString& path = drawingFile(int(state.range(0)));
    runOutside(state, QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
                           "print(len(d.modelspace()))"),
            path});
}

} // namespace

BENCHMARK(readWithDrawingLayer)
    ->Arg(62500)
    ->Arg(125000)
    ->Arg(250000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(importWholeDrawing)->Arg(500000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(readWithGdal)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(readWithEzdxf)->Arg(500000)->Iterations(1)->Unit(benchmark::kMillisecond);
