#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <model/repository.h>

#include "../benchmemory.h"
#include "benchfiles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;

namespace {

QString temporaryTemplate()
{
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm/ifcImportBench-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/ifcImportBench-XXXXXX");
}

struct GeneratedBuilding
{
    QTemporaryDir folder {temporaryTemplate()};
    QString path;
    qint64 bytes = 0;

    GeneratedBuilding()
    {
        path = folder.filePath(QStringLiteral("building.ifc"));
        bytes = benchFiles::writeGeneratedBuilding(path) ? QFileInfo(path).size() : 0;
    }
};

GeneratedBuilding& generated()
{
    static GeneratedBuilding building;
    return building;
}

// ---------------------------------------------------------------------------------------------
// The phases, timed from outside: a sink that stamps every line the import logs. A phase runs
// from the line that opens it to the line that opens the next one; parsing from the call. The
// hierarchy takes in the units, the repair of extrusion depths, grids, annotations and
// alignments; the geometry the elements made for products outside the hierarchy.

struct Phase
{
    const char* counter;
    const char* opensWith;
};

const std::array<Phase, 7> phases = {{
    {"%parse", nullptr},
    {"%hierarchy", "... initialized, ok."},
    {"%geometry", "Creating geometry from extrusions and boolean operations ..."},
    {"%tessellation", "Creating faceted geometry ..."},
    {"%properties", "Creating Properties ..."},
    {"%post", "Post Processing ..."},
    {"%cleanup", "Cleaning up temporary IFC data, please wait ..."},
}};
const size_t geometryPhase = 2;

// The processor time of the whole process (every thread) and of its ended child processes (the
// geometry's workers) in seconds.
double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    rusage children {};
    getrusage(RUSAGE_CHILDREN, &children);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 + double(children.ru_utime.tv_sec)
        + double(children.ru_stime.tv_sec) + double(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
}

class StampingProgress : public basic::IProgress
{
public:
    using Clock = std::chrono::steady_clock;

    struct Stamp
    {
        Clock::time_point at;
        double processor = 0.0;
        QString line;
    };

    // The seconds and processor seconds of one phase.
    struct Span
    {
        double seconds = 0.0;
        double processor = 0.0;
    };

    void setProgress(double) override { }
    // Only the lines that open a phase are kept: the others would weigh on the peak measured.
    void message(const QString& text) override
    {
        const bool opens = std::any_of(phases.begin() + 1, phases.end(),
            [&](const Phase& phase) { return text == QLatin1String(phase.opensWith); });
        if (opens)
            lines.push_back({Clock::now(), processSeconds(), text});
    }

    // Each phase in the order of phases, between the stamps of the call; empty when a phase's
    // line is missing.
    std::vector<Span> phaseSpans(const Stamp& start, const Stamp& end) const
    {
        std::vector<Stamp> opened {start};
        for (size_t p = 1; p < phases.size(); ++p) {
            const QLatin1String opening(phases[p].opensWith);
            const auto found = std::find_if(lines.begin(), lines.end(), [&](const Stamp& stamp) {
                return stamp.line == opening && stamp.at >= opened.back().at;
            });
            if (found == lines.end())
                return {};
            opened.push_back(*found);
        }
        opened.push_back(end);
        std::vector<Span> spans;
        for (size_t p = 0; p < phases.size(); ++p) {
            spans.push_back({std::chrono::duration<double>(opened[p + 1].at - opened[p].at).count(),
                opened[p + 1].processor - opened[p].processor});
        }
        return spans;
    }

    std::vector<Stamp> lines;
};

// The import's debug lines would time the terminal, not the import.
void dropDebugLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
}

QApplication& application()
{
    qInstallMessageHandler(dropDebugLines);
    static int argc = 1;
    static char name[] = "ifcImportBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The triangles of the model's surfaces, openings left out as the open readers leave them out.
qint64 trianglesOutsideOpenings(domainGeometry3D::Model& model)
{
    qint64 triangles = 0;
    for (model::Element* element : model.getRepository()->getObjects()) {
        const auto* surface = dynamic_cast<const domainGeometry3D::Surface*>(element);
        if (surface && !surface->isOpening())
            triangles += surface->getTriangleCount();
    }
    return triangles;
}

// The whole import of the file into a new model, the geometry on every core (or on as many
// threads as VELMAR_IFC_BENCH_THREADS says); per phase its
// share of the total in percent, the total, the processor seconds of every thread (and ended
// worker process) over the whole import, the peak memory above what the process held before
// (the mapped file included), and how many cores the kernel's geometry kept busy on average.
void importWhole(benchmark::State& state, const QString& path)
{
    application();
    std::vector<double> sums(phases.size(), 0.0);
    double total = 0.0;
    double geometryProcessor = 0.0;
    double processor = 0.0;
    qint64 peak = 0;
    int products = 0;
    int properties = 0;
    qint64 triangles = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 before = benchMemory::statusValue("VmRSS:");
        benchMemory::resetPeakMemory();
        Factory factory;
        DataIFC importer;
        importer.geometryThreads = qEnvironmentVariableIntValue("VELMAR_IFC_BENCH_THREADS");
        StampingProgress progress;
        basic::ErrorCode result;
        const StampingProgress::Stamp start {StampingProgress::Clock::now(), processSeconds(), QString()};
        importer.importFile(result, &factory, path, &progress);
        const StampingProgress::Stamp end {StampingProgress::Clock::now(), processSeconds(), QString()};
        peak = std::max(peak, benchMemory::statusValue("VmHWM:") - before);
        if (!result.succeeded()) {
            state.SkipWithError(qPrintable(QStringLiteral("the import failed: ") + result.text));
            delete factory.model;
            return;
        }
        const std::vector<StampingProgress::Span> spans = progress.phaseSpans(start, end);
        if (spans.empty()) {
            state.SkipWithError("the import did not log the opening line of every phase");
            delete factory.model;
            return;
        }
        for (size_t p = 0; p < phases.size(); ++p)
            sums[p] += spans[p].seconds;
        geometryProcessor += spans[geometryPhase].processor;
        total += std::chrono::duration<double>(end.at - start.at).count();
        processor += end.processor - start.processor;
        products = importer.productCount;
        properties = factory.model->getRepository()->propertyCount();
        triangles = trianglesOutsideOpenings(*factory.model);
        state.PauseTiming();
        delete factory.model;
        state.ResumeTiming();
    }
    for (size_t p = 0; p < phases.size(); ++p)
        state.counters[phases[p].counter] = total > 0.0 ? 100.0 * sums[p] / total : 0.0;
    state.counters["geometry_cores"] = sums[geometryPhase] > 0.0 ? geometryProcessor / sums[geometryPhase] : 0.0;
    state.counters["total_s"] = total / double(state.iterations());
    state.counters["cpu_s"] = processor / double(state.iterations());
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["products"] = products;
    state.counters["properties"] = properties;
    state.counters["triangles"] = double(triangles);
}

void importGenerated(benchmark::State& state)
{
    GeneratedBuilding& building = generated();
    if (building.bytes == 0) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    state.counters["MB"] = double(building.bytes) / 1e6;
    importWhole(state, building.path);
}

// 200 copies of the sample house side by side, about 23 MB.
struct TiledHouses
{
    QTemporaryDir folder {temporaryTemplate()};
    QString path;
    qint64 bytes = 0;

    TiledHouses()
    {
        path = folder.filePath(QStringLiteral("houses.ifc"));
        bytes = benchFiles::writeTiledCopies(QStringLiteral(VELMAR_SAMPLE_HOUSE), 200, path) ? QFileInfo(path).size()
                                                                                              : 0;
    }
};

void importTiledHouses(benchmark::State& state)
{
    static TiledHouses houses;
    if (houses.bytes == 0) {
        state.SkipWithError("the tiled file could not be written");
        return;
    }
    state.counters["MB"] = double(houses.bytes) / 1e6;
    importWhole(state, houses.path);
}

// The file that VELMAR_IFC_BENCH_FILE names (scripts/bench-ifc.sh sets it), with the peak
// memory of the whole process beside that of the import, and the largest of the geometry's
// worker processes, if any.
void importNamedFile(benchmark::State& state, const QString& path)
{
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    importWhole(state, path);
    state.counters["process_peak_MB"] = double(benchMemory::statusValue("VmHWM:")) / 1e6;
    rusage children {};
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["workers_peak_MB"] = double(children.ru_maxrss) * 1024.0 / 1e6;
}

const bool namedFileRegistered = [] {
    const QString path = qEnvironmentVariable("VELMAR_IFC_BENCH_FILE");
    if (path.isEmpty())
        return false;
    benchmark::RegisterBenchmark("importNamedFile", importNamedFile, path)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    return true;
}();

void importSample(benchmark::State& state, const char* name)
{
    importWhole(state, QStringLiteral(VELMAR_IFC_SAMPLES "/") + QLatin1String(name));
}

} // namespace

BENCHMARK(importGenerated)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(importTiledHouses)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(importSample, IfcOpenHouse_IFC4, "IfcOpenHouse_IFC4.ifc")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(importSample, Sample_entities, "Sample_entities.ifc")->Unit(benchmark::kMillisecond)->UseRealTime();
