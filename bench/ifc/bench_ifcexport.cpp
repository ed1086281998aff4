#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <datamodelIFCExport/ifcwriter.h>

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/scenegraph.h>

#include <bim/testbimproject.h>

#include "../benchmemory.h"
#include "benchfiles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <chrono>
#include <cstdio>
#include <memory>

// The IFC export of large models as the user exports them: each file imported once into the
// geometry project of a global project, and exported with the project as the source of the
// property sets (the model's own values, the project's, the computed and material values).
// The files: the generated building of about 50,000 products, 200 copies of the sample house,
// 400 copies of a public file with property sets (the composite-profile sample) and 1,600 of the
// public sample of many entity kinds. Per
// export: the written IFC text in MB/s, the seconds of the export against those of the import
// of the same file, the peak memory above what the process held before against the memory the
// imported model takes, and, where the program ifcppWrite is built (IFC++ from Debian), the
// MB/s of IFC++'s writer writing the same model, read from the exported file, in the same run.
// With VELMAR_IFC_EXPORT_KEEP naming a folder, the last exported file of each benchmark is
// copied there under the benchmark's name, so that the output of two builds can be compared.

namespace {

QString temporaryTemplate()
{
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm/ifcExportBench-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/ifcExportBench-XXXXXX");
}

void dropDebugLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
}

QApplication& application()
{
    qInstallMessageHandler(dropDebugLines);
    static int argc = 1;
    static char name[] = "ifcExportBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A model imported from a file written for the benchmark into the geometry project of a global
// project, with the memory it took and the seconds of its import.
struct ImportedModel
{
    QTemporaryDir folder {temporaryTemplate()};
    std::unique_ptr<domainGeometry3D::SceneGraph> scene;
    std::unique_ptr<bimTestSupport::TestBimProject> project;
    std::unique_ptr<domainGeometry3D::Model> model;
    qint64 modelBytes = 0;
    double importSeconds = 0.0;

    template <typename Write> explicit ImportedModel(Write write)
    {
        application();
        scene = std::make_unique<domainGeometry3D::SceneGraph>();
        project = std::make_unique<bimTestSupport::TestBimProject>();
        const QString path = folder.filePath(QStringLiteral("source.ifc"));
        if (!write(path))
            return;
        malloc_trim(0);
        const qint64 before = benchMemory::statusValue("VmRSS:");
        datamodelIFC::Factory factory;
        datamodelIFC::DataIFC importer;
        basic::ErrorCode result;
        const auto start = std::chrono::steady_clock::now();
        importer.importFile(result, &factory, path, nullptr);
        importSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        model.reset(factory.model);
        factory.model = nullptr;
        QFile::remove(path);
        if (model)
            geometryProject()->addModel(model.get());
        malloc_trim(0);
        modelBytes = benchMemory::statusValue("VmRSS:") - before;
    }

    ~ImportedModel()
    {
        if (model)
            geometryProject()->removeModel(model.get());
    }

    domainGeometry3D::Project* geometryProject() const
    {
        return project->getDomainGeometry()->getProject();
    }
};

// The seconds IFC++ takes to write the model it read from the file, and the bytes it wrote;
// a negative time where its program is not built.
std::pair<double, qint64> ifcppWrite(const QString& file, const QString& target)
{
#ifdef VELMAR_IFCPP_WRITE
    QProcess writer;
    writer.start(QStringLiteral(VELMAR_IFCPP_WRITE), {file, target});
    if (!writer.waitForFinished(-1) || writer.exitCode() != 0)
        return {-1.0, 0};
    const QStringList figures = QString::fromLatin1(writer.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    return {figures.value(0).toDouble(), figures.value(1).toLongLong()};
#else
    Q_UNUSED(file)
    Q_UNUSED(target)
    return {-1.0, 0};
#endif
}

void exportModel(benchmark::State& state, ImportedModel& imported, const char* name)
{
    if (!imported.model) {
        state.SkipWithError("the model could not be made");
        return;
    }
    const QString path = imported.folder.filePath(QStringLiteral("exported.ifc"));
    double seconds = 0.0;
    qint64 peak = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 before = benchMemory::statusValue("VmRSS:");
        benchMemory::resetPeakMemory();
        datamodelIFC::ExportOptions options;
        options.propertyProviders = {imported.geometryProject()};
        datamodelIFC::IfcWriter writer(imported.project.get());
        const auto start = std::chrono::steady_clock::now();
        const bool written = writer.exportDocument(imported.model.get(), options, path, nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = std::max(peak, benchMemory::statusValue("VmHWM:") - before);
        if (!written) {
            state.SkipWithError(qPrintable(writer.getErrorCode().message()));
            return;
        }
    }
    const double megabytes = double(QFileInfo(path).size()) / 1e6;
    state.counters["MB"] = megabytes;
    state.counters["MB/s"] = megabytes * double(state.iterations()) / seconds;
    state.counters["export_s"] = seconds / double(state.iterations());
    state.counters["import_s"] = imported.importSeconds;
    state.counters["export/import"] = seconds / double(state.iterations()) / imported.importSeconds;
    state.counters["modelMB"] = double(imported.modelBytes) / 1e6;
    state.counters["peakMB"] = double(peak) / 1e6;
    state.counters["peak/model"] = imported.modelBytes > 0 ? double(peak) / double(imported.modelBytes) : 0.0;
    const std::pair<double, qint64> ifcpp = ifcppWrite(path, imported.folder.filePath(QStringLiteral("ifcpp.ifc")));
    if (ifcpp.first > 0.0)
        state.counters["ifcpp MB/s"] = double(ifcpp.second) / 1e6 / ifcpp.first;
    const QString keep = qEnvironmentVariable("VELMAR_IFC_EXPORT_KEEP");
    if (!keep.isEmpty()) {
        const QString kept = QDir(keep).filePath(QLatin1String(name) + QStringLiteral(".ifc"));
        QFile::remove(kept);
        QFile::copy(path, kept);
    }
    QFile::remove(path);
    QFile::remove(imported.folder.filePath(QStringLiteral("ifcpp.ifc")));
}

void exportGenerated(benchmark::State& state)
{
    static ImportedModel building([](const QString& path) { return benchFiles::writeGeneratedBuilding(path); });
    exportModel(state, building, "exportGenerated");
}

void exportTiledHouses(benchmark::State& state)
{
    static ImportedModel houses([](const QString& path) {
        return benchFiles::writeTiledCopies(QStringLiteral(VELMAR_SAMPLE_HOUSE), 200, path);
    });
    exportModel(state, houses, "exportTiledHouses");
}

void exportTiledPropertySets(benchmark::State& state)
{
    static ImportedModel profiles([](const QString& path) {
        return benchFiles::writeTiledCopies(QStringLiteral(VELMAR_SAMPLE_PROPERTY_SETS), 400, path);
    });
    exportModel(state, profiles, "exportTiledPropertySets");
}

void exportTiledEntities(benchmark::State& state)
{
    static ImportedModel entities([](const QString& path) {
        return benchFiles::writeTiledCopies(QStringLiteral(VELMAR_SAMPLE_ENTITIES), 1600, path);
    });
    exportModel(state, entities, "exportTiledEntities");
}

} // namespace

BENCHMARK(exportGenerated)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(exportTiledHouses)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(exportTiledPropertySets)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(exportTiledEntities)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
