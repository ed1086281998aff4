#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriwriter.h>
#include <datamodelZri/zriwriterbinary.h>

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>

#include "../benchmemory.h"
#include "../ifc/tiledimport.h"
#include "benchapplication.h"

#include <bim/testbimproject.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/domainmask.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <xqtglData/renderobjects.h>

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// The inputs, each a model of a different shape, written once per format into a folder of the
// run:
// - generated: 100,000 elements in 100 containers, each element a ten-sided prism without
//   caps: 20 triangles, 2,000,000 in all, in ten materials;
// - properties: 20,000 small elements in 200 containers, each with 16 property values of
//   text, number, integer and flag types;
// - hugeMeshes: eight terrain grids of 320,000 triangles each;
// - deepHierarchy: containers nested seven deep, three below each, ten prisms in each of the
//   2,187 innermost ones;
// - linesAndTexts: 20,000 line sets of 24 segments and 5,000 text groups of eight items;
// - tiledHouses: not generated here: the public sample house, 400 copies side by side in one
//   IFC file, imported by the IFC import with its property sets, openings and faces.
enum class Shape { Generated, Properties, HugeMeshes, DeepHierarchy, LinesAndTexts, TiledHouses };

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

// A terrain of cells x cells squares, two triangles each, with a gently waved height.
void addGrid(Surface& surface, int cells, double x0, double y0)
{
    QVector<Point> points;
    QVector<quint32> indices;
    points.reserve((cells + 1) * (cells + 1));
    indices.reserve(cells * cells * 6);
    for (int row = 0; row <= cells; ++row) {
        for (int column = 0; column <= cells; ++column) {
            points << Point(x0 + column * 0.5, y0 + row * 0.5,
                std::sin(column * 0.05) * std::cos(row * 0.07) * 4.0);
        }
    }
    const quint32 stride = quint32(cells + 1);
    for (quint32 row = 0; row < quint32(cells); ++row) {
        for (quint32 column = 0; column < quint32(cells); ++column) {
            const quint32 a = row * stride + column;
            indices << a << a + 1 << a + stride + 1 << a << a + stride + 1 << a + stride;
        }
    }
    surface.setTriangles(points, indices, {}, 1e-5);
}

QVector<domainGeometry3D::Material*> addMaterials(Model& model)
{
    QVector<domainGeometry3D::Material*> materials;
    for (int index = 0; index < 10; ++index) {
        auto* material = new domainGeometry3D::Material(nullptr,
            QStringLiteral("material-%1").arg(index), QStringLiteral("Material %1").arg(index));
        model.addMaterial(material);
        materials << material;
    }
    return materials;
}

void generateElements(Model& model)
{
    const QVector<domainGeometry3D::Material*> materials = addMaterials(model);
    for (int c = 0; c < 100; ++c) {
        auto* container = new GeometricContainer(model.getRoot(),
            QStringLiteral("container-%1").arg(c), QStringLiteral("Storey %1").arg(c));
        for (int e = 0; e < 1000; ++e) {
            auto* surface = new Surface(container, QStringLiteral("element-%1-%2").arg(c).arg(e),
                QStringLiteral("Column %1").arg(e));
            addPrism(*surface, e % 100, e / 100 + 20.0 * c);
            surface->setMaterial(materials[e % materials.size()]);
        }
    }
}

void generateProperties(Model& model)
{
    const QVector<domainGeometry3D::Material*> materials = addMaterials(model);
    model::Repository* repository = model.getRepository();
    const char* const texts[] = {"Concrete C30/37", "Steel S355", "Timber GL24h", "Masonry"};
    for (int c = 0; c < 200; ++c) {
        auto* container = new GeometricContainer(
            model.getRoot(), QStringLiteral("zone-%1").arg(c), QStringLiteral("Zone %1").arg(c));
        for (int e = 0; e < 100; ++e) {
            const QString id = QStringLiteral("part-%1-%2").arg(c).arg(e);
            auto* surface = new Surface(container, id, QStringLiteral("Part %1").arg(e));
            surface->setBox({Point(e, c, 0), Point(e + 0.5, c, 0), Point(e + 0.5, c + 0.5, 0),
                Point(e, c + 0.5, 0), Point(e, c, 1), Point(e + 0.5, c, 1),
                Point(e + 0.5, c + 0.5, 1), Point(e, c + 0.5, 1)});
            surface->setMaterial(materials[e % materials.size()]);
            for (int p = 0; p < 4; ++p) {
                repository->setProperty(id,
                    model::PropertyType::createTypedProperty(QStringLiteral("Text %1").arg(p),
                        model::DataTypeString, model::DomainGeometry, QString(), true,
                        QStringLiteral("%1 & <%2>").arg(QLatin1String(texts[(e + p) % 4])).arg(e)));
                repository->setProperty(id,
                    model::PropertyType::createTypedProperty(QStringLiteral("Length %1").arg(p),
                        model::DataTypeDouble, model::DomainGeometry, QStringLiteral("m"), true,
                        0.125 * (e + p) + c));
                repository->setProperty(id,
                    model::PropertyType::createTypedProperty(QStringLiteral("Count %1").arg(p),
                        model::DataTypeInt, model::DomainGeometry, QString(), true, e * p + c));
                repository->setProperty(id,
                    model::PropertyType::createTypedProperty(QStringLiteral("Flag %1").arg(p),
                        model::DataTypeBoolean, model::DomainGeometry, QString(), true,
                        (e + p) % 2 == 0));
            }
        }
    }
}

void generateHugeMeshes(Model& model)
{
    const QVector<domainGeometry3D::Material*> materials = addMaterials(model);
    auto* container = new GeometricContainer(
        model.getRoot(), QStringLiteral("terrain"), QStringLiteral("Terrain"));
    for (int e = 0; e < 8; ++e) {
        auto* surface = new Surface(
            container, QStringLiteral("grid-%1").arg(e), QStringLiteral("Grid %1").arg(e));
        addGrid(*surface, 400, 210.0 * e, 0.0);
        surface->setMaterial(materials[e % materials.size()]);
    }
}

void addLevel(GeometricContainer* parent, const QString& path, int depth,
    const QVector<domainGeometry3D::Material*>& materials, int& placed)
{
    for (int k = 0; k < 3; ++k) {
        const QString id = path + QLatin1Char('.') + QString::number(k);
        auto* container = new GeometricContainer(parent, id, QStringLiteral("Level %1").arg(id));
        if (depth > 1) {
            addLevel(container, id, depth - 1, materials, placed);
            continue;
        }
        for (int e = 0; e < 10; ++e, ++placed) {
            auto* surface = new Surface(
                container, id + QStringLiteral("-e%1").arg(e), QStringLiteral("Element %1").arg(e));
            addPrism(*surface, placed % 150, placed / 150);
            surface->setMaterial(materials[placed % materials.size()]);
        }
    }
}

void generateDeepHierarchy(Model& model)
{
    const QVector<domainGeometry3D::Material*> materials = addMaterials(model);
    auto* top
        = new GeometricContainer(model.getRoot(), QStringLiteral("site"), QStringLiteral("Site"));
    int placed = 0;
    addLevel(top, QStringLiteral("site"), 7, materials, placed);
}

void generateLinesAndTexts(Model& model)
{
    addMaterials(model);
    auto* lines
        = new GeometricContainer(model.getRoot(), QStringLiteral("lines"), QStringLiteral("Lines"));
    for (int e = 0; e < 20000; ++e) {
        auto* element = new domainGeometry3D::ObjectLines(
            lines, QStringLiteral("polyline-%1").arg(e), QStringLiteral("Polyline %1").arg(e));
        QVector<Point> points;
        QVector<quint32> indices;
        for (int k = 0; k <= 24; ++k) {
            points << Point(e % 200 + 0.04 * k, e / 200 + 0.3 * std::sin(k * 0.5), 0.01 * k);
            if (k > 0)
                indices << quint32(k - 1) << quint32(k);
        }
        element->setLines(points, indices, 1e-5);
    }
    auto* texts
        = new GeometricContainer(model.getRoot(), QStringLiteral("texts"), QStringLiteral("Texts"));
    for (int e = 0; e < 5000; ++e) {
        auto* element = new domainGeometry3D::ObjectText(
            texts, QStringLiteral("labels-%1").arg(e), QStringLiteral("Labels %1").arg(e));
        QVector<Point> positions;
        for (int k = 0; k < 8; ++k)
            positions << Point(e % 100 + k * 0.1, e / 100, 0.0);
        element->setPositions(positions);
        for (int k = 0; k < 8; ++k) {
            domainGeometry3D::TextItem item;
            item.text = QStringLiteral("Room %1.%2 <Office> & store").arg(e).arg(k);
            item.height = 0.25;
            item.position = k;
            item.setRotationZ(0.1 * k);
            element->addTextItem(item);
        }
    }
}

std::unique_ptr<Model> generatedModel(Shape shape)
{
    if (shape == Shape::TiledHouses)
        return benchFiles::importTiledCopies(QStringLiteral(VELMAR_SAMPLE_HOUSE), 400);
    auto model = std::make_unique<Model>(QStringLiteral("bench-model"));
    switch (shape) {
    case Shape::Generated:
        generateElements(*model);
        break;
    case Shape::Properties:
        generateProperties(*model);
        break;
    case Shape::HugeMeshes:
        generateHugeMeshes(*model);
        break;
    case Shape::DeepHierarchy:
        generateDeepHierarchy(*model);
        break;
    case Shape::LinesAndTexts:
        generateLinesAndTexts(*model);
        break;
    case Shape::TiledHouses:
        break;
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

// The property values the model holds.
int countValues(const Model& model)
{
    QHash<QString, QVector<model::IProperty*>> values;
    model.getRepository()->getAllProperties(values);
    int count = 0;
    for (const QVector<model::IProperty*>& objectValues : qAsConst(values))
        count += objectValues.size();
    return count;
}

// The folder the inputs' files are written into, one for the process and removed at its end:
// each input writes its files over the last one's.
const QTemporaryDir& benchFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

// The model of one input, listed in the geometry project of a global project as an import
// into the program leaves it: only then does it offer its values to the geometry domain, and
// the zrixml writer asks the providers for them. Only the input being measured is held: the
// benchmarks of an input run one after the other.
struct BenchFiles
{
    explicit BenchFiles(Shape shape)
        : BenchFiles(shape, generatedModel(shape))
    {
    }

    BenchFiles(Shape shape, std::unique_ptr<Model> input)
        : shape(shape)
        , model(std::move(input))
    {
        if (model)
            geometryProject()->addModel(model.get());
    }

    ~BenchFiles()
    {
        if (model)
            geometryProject()->removeModel(model.get());
    }

    domainGeometry3D::Project* geometryProject()
    {
        return project.getDomainGeometry()->getProject();
    }

    QString path(const QString& suffix) const
    {
        return benchFolder().filePath(QStringLiteral("bench.") + suffix);
    }

    // The file of the format, written from this input's model unless it was already: a file
    // an earlier input left in the folder is not this one's. False when it could not be written.
    bool written(const QString& suffix, basic::ErrorCode (*write)(Model*, const QString&))
    {
        if (writtenSuffixes.count(suffix))
            return true;
        if (write(model.get(), path(suffix)).code != 1)
            return false;
        writtenSuffixes.insert(suffix);
        return true;
    }

    Shape shape;
    bimTestSupport::TestBimProject project;
    std::unique_ptr<Model> model;
    std::set<QString> writtenSuffixes;
};

using formatsBench::application;

BenchFiles& benchFiles(Shape shape)
{
    application();
    // The model of the last input is left to the end of the process: the render registries
    // that its materials give back to are gone by the time static objects are destroyed.
    static BenchFiles* files = nullptr;
    if (!files || files->shape != shape) {
        delete files;
        files = new BenchFiles(shape);
    }
    return *files;
}

// The model's own values go with it, as a project's save writes them.
basic::ErrorCode writeZrixml(Model* model, const QString& path)
{
    if (!model)
        return basic::ErrorCode(-1, QStringLiteral("no input model"));
    datamodelZri::ZriWriter writer(nullptr);
    datamodelZri::ExportOptions options = writer.exportOptions();
    options.propertyProviders = {model};
    writer.setExportOptions(options);
    return writer.writeModelFile(model, path, nullptr);
}

basic::ErrorCode writeZrb(Model* model, const QString& path)
{
    if (!model)
        return basic::ErrorCode(-1, QStringLiteral("no input model"));
    datamodelZri::ZriWriterBinary writer;
    return writer.writeModelFile(model, path, nullptr);
}

basic::ErrorCode writeZr2(Model* model, const QString& path)
{
    if (!model)
        return basic::ErrorCode(-1, QStringLiteral("no input model"));
    datamodelZr2::Zr2Writer writer(nullptr);
    writer.exportOptions.propertyProviders = {model};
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

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A zrixml document without the time it was written; other files as they are.
QByteArray withoutWriteTime(QByteArray bytes)
{
    const int created = bytes.indexOf(" created=\"");
    if (created < 0 || created > 4096)
        return bytes;
    const int end = bytes.indexOf('"', created + 10);
    return end < 0 ? bytes : bytes.remove(created, end + 1 - created);
}

// The lines of a text written again that differ from those of the one read, line by line; -1
// when the two have not as many lines.
double changedLines(const QByteArray& before, const QByteArray& after)
{
    const QList<QByteArray> lines = before.split('\n');
    const QList<QByteArray> linesAgain = after.split('\n');
    if (lines.size() != linesAgain.size())
        return -1.0;
    int changed = 0;
    for (int i = 0; i < lines.size(); ++i)
        changed += lines.at(i) == linesAgain.at(i) ? 0 : 1;
    return changed;
}

// Where a file written again first differs from the one read, on the error stream.
void reportFirstDifference(const QByteArray& before, const QByteArray& after)
{
    const int size = std::min(before.size(), after.size());
    int at = 0;
    while (at < size && before.at(at) == after.at(at))
        ++at;
    const int from = std::max(0, at - 120);
    std::fprintf(stderr, "written again differs at byte %d of %d (now %d):\n%s\n---\n%s\n", at,
        before.size(), after.size(), before.mid(from, 240).constData(),
        after.mid(from, 240).constData());
}

// Gives the memory freed so far back to the system: the C library's, and that of the program's
// allocator (mimalloc, when the benchmark is linked with it), which keeps freed pages for
// reuse otherwise.
void releaseFreedMemory()
{
    malloc_trim(0);
    using Collect = void (*)(bool);
    static const auto collect = reinterpret_cast<Collect>(dlsym(RTLD_DEFAULT, "mi_collect"));
    if (collect)
        collect(true);
}

// The seconds since it was made.
class Stopwatch
{
public:
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The mean seconds of the last read of each input, by format ("pugixml" for the anchor's parse).
std::map<std::pair<Shape, QString>, double>& readSeconds()
{
    static std::map<std::pair<Shape, QString>, double> seconds;
    return seconds;
}

using Writer = basic::ErrorCode (*)(Model*, const QString&);
using Reader = Model* (*)(const QString&, basic::ErrorCode&);

// Writes the generated model; bytes per second of the file written.
void writeBenchmark(benchmark::State& state, Shape shape, Writer write, const QString& suffix)
{
    BenchFiles& files = benchFiles(shape);
    const QString path = files.path(suffix);
    qint64 bytes = 0;
    for (auto _ : state) {
        if (write(files.model.get(), path).code != 1)
            state.SkipWithError("the model file was not written");
        else
            files.writtenSuffixes.insert(suffix);
        bytes = QFileInfo(path).size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

// The environment variable that makes the program a child of memoryInOwnProcess: it names the
// file to read, and the program reads it once and reports the read's peak memory.
const char ownProcessVariable[] = "FORMATS_BENCH_OWN_PROCESS_READ";

// What one read of the file takes in a process of its own (this program run again), in bytes:
// at its peak, and held by the model read at its end; -1 for both when the child failed.
struct OwnProcessMemory
{
    double peak = -1.0;
    double held = -1.0;
};

OwnProcessMemory memoryInOwnProcess(const QString& path, const QString& suffix, bool zr2)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ownProcessVariable), path);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--benchmark_format=json"),
            QStringLiteral("--benchmark_filter=own_process_read/")
                + (zr2 ? QStringLiteral("zr2") : suffix)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return {};
    const QJsonArray runs = QJsonDocument::fromJson(child.readAllStandardOutput())
                                .object()
                                .value(QStringLiteral("benchmarks"))
                                .toArray();
    if (runs.isEmpty() || !runs.at(0).toObject().contains(QStringLiteral("peak_bytes")))
        return {};
    const QJsonObject run = runs.at(0).toObject();
    return {run.value(QStringLiteral("peak_bytes")).toDouble(),
        run.value(QStringLiteral("held_bytes")).toDouble()};
}

// The child's one read, for memoryInOwnProcess.
void ownProcessReadBenchmark(benchmark::State& state, Reader read)
{
    formatsBench::application();
    const QString path = QString::fromLocal8Bit(qgetenv(ownProcessVariable));
    qint64 peak = 0;
    qint64 held = 0;
    for (auto _ : state) {
        releaseFreedMemory();
        const qint64 before = statusValue("VmRSS:");
        resetPeakMemory();
        basic::ErrorCode result;
        std::unique_ptr<Model> model(read(path, result));
        if (result.code != 1 || !model)
            state.SkipWithError("the model file was not read");
        peak = statusValue("VmHWM:") - before;
        releaseFreedMemory();
        held = statusValue("VmRSS:") - before;
    }
    state.counters["peak_bytes"] = double(peak);
    state.counters["held_bytes"] = double(held);
}

// Reads the file the write benchmark left; the peak memory the read added, also as a multiple
// of the file's size and, for the binary formats, of the size of the same model's zrixml file.
void readBenchmark(
    benchmark::State& state, Shape shape, Writer write, Reader read, const QString& suffix)
{
    BenchFiles& files = benchFiles(shape);
    const QString path = files.path(suffix);
    if (!files.written(suffix, write)) {
        state.SkipWithError("the model file was not written");
        return;
    }
    const qint64 bytes = QFileInfo(path).size();
    double seconds = 0.0;
    // The peak of the last read, and of the first: the first read of the process also grows the
    // process-wide render tables, which later reads find grown.
    qint64 peak = 0;
    qint64 firstPeak = -1;
    // What the model read holds at the end, of that peak.
    qint64 held = 0;
    // Of what the model holds, the arrays of its render data (a text mesh makes its own when
    // first drawn).
    quint64 renderBytes = 0;
    // The text meshes the read made whose arrays wait for their first draw.
    qint64 textsWithoutArrays = 0;
    int nodes = 0;
    int values = 0;
    for (auto _ : state) {
        // Memory the previous read freed goes back to the system first, so that the peak
        // counts what this read takes.
        const xqtgl::RenderMemoryUse useBefore = xqtgl::RenderObjects::instance().memoryUse();
        const quint64 renderBefore = useBefore.arrayBytes;
        const qint64 textsBefore = useBefore.textMeshesWithoutArrays;
        releaseFreedMemory();
        const qint64 before = statusValue("VmRSS:");
        resetPeakMemory();
        basic::ErrorCode result;
        const Stopwatch stopwatch;
        std::unique_ptr<Model> model(read(path, result));
        seconds += stopwatch.seconds();
        if (result.code != 1 || !model)
            state.SkipWithError("the model file was not read");
        peak = statusValue("VmHWM:") - before;
        held = statusValue("VmRSS:") - before;
        const xqtgl::RenderMemoryUse use = xqtgl::RenderObjects::instance().memoryUse();
        renderBytes = use.arrayBytes - renderBefore;
        textsWithoutArrays = qint64(use.textMeshesWithoutArrays) - textsBefore;
        if (firstPeak < 0)
            firstPeak = peak;
        if (model) {
            nodes = countNodes(model->getRoot());
            values = countValues(*model);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_file"] = double(peak) / double(bytes);
    state.counters["first_peak_per_file"] = double(firstPeak) / double(bytes);
    state.counters["model_MB"] = double(held) / 1e6;
    state.counters["render_MB"] = double(renderBytes) / 1e6;
    state.counters["texts_without_arrays"] = double(textsWithoutArrays);
    state.counters["nodes"] = nodes;
    state.counters["values"] = values;
    // The peak of the one read of a process that does nothing else, whose memory holds no
    // earlier read's freed blocks and no other input's model.
    const OwnProcessMemory own = read == readNativeGeneral
        ? OwnProcessMemory()
        : memoryInOwnProcess(path, suffix, read == readZr2);
    const double ownPeak = own.peak;
    if (ownPeak >= 0.0) {
        state.counters["own_process_peak_per_file"] = ownPeak / double(bytes);
        // Of that peak, what the model read still holds at the end, its memory given back.
        state.counters["own_process_held_per_file"] = own.held / double(bytes);
    }
    // A binary file is smaller than the zrixml file of the same model: its peaks also over that
    // file, the measure of the model's zrixml read.
    if (suffix != QLatin1String("zrixml") && files.written(QStringLiteral("zrixml"), writeZrixml)) {
        const double zrixmlBytes = double(QFileInfo(files.path(QStringLiteral("zrixml"))).size());
        state.counters["peak_per_zrixml_file"] = double(peak) / zrixmlBytes;
        if (ownPeak >= 0.0)
            state.counters["own_process_peak_per_zrixml_file"] = ownPeak / zrixmlBytes;
    }
    // The read of the model (its deletion apart) against pugixml's parse of the zrixml file,
    // and, for the binary formats, the time of the zrixml read (with its own section reader)
    // against this one's.
    seconds /= state.iterations();
    std::map<std::pair<Shape, QString>, double>& times = readSeconds();
    if (read != readNativeGeneral)
        times[{shape, suffix}] = seconds;
    const auto anchor = times.find({shape, QStringLiteral("pugixml")});
    if (suffix == QLatin1String("zrixml") && anchor != times.end() && anchor->second > 0.0)
        state.counters["x_pugixml_time"] = seconds / anchor->second;
    const auto zrixml = times.find({shape, QStringLiteral("zrixml")});
    if (suffix != QLatin1String("zrixml") && zrixml != times.end() && seconds > 0.0)
        state.counters["x_zrixml_speed"] = zrixml->second / seconds;
    // A zrixml document read is written again, outside the time, from the project as the
    // program saves it: the same lines say that the read kept everything the file holds (the
    // time of writing apart; the binary files carry theirs in their header).
    if (suffix != QLatin1String("zrixml"))
        return;
    basic::ErrorCode result;
    std::unique_ptr<Model> model(read(path, result));
    const QString again = path + QStringLiteral(".again");
    if (model)
        files.geometryProject()->addModel(model.get());
    const bool writtenAgain = model && write(model.get(), again).code == 1;
    if (model)
        files.geometryProject()->removeModel(model.get());
    if (writtenAgain) {
        const QByteArray before = withoutWriteTime(fileBytes(path));
        const QByteArray after = withoutWriteTime(fileBytes(again));
        state.counters["rewrite_changed_lines"] = changedLines(before, after);
        // In bytes: an empty project identifier is written again with the file's name.
        state.counters["rewrite_size_change"]
            = double(QFileInfo(again).size() - QFileInfo(path).size());
        if (before != after)
            reportFirstDifference(before, after);
        QFile::remove(again);
    }
}

// The anchor: a plain DOM parse of the zrixml file the write benchmark left, and the write of
// that document, by pugixml.
void anchorParseBenchmark(benchmark::State& state, Shape shape)
{
    BenchFiles& files = benchFiles(shape);
    const QString path = files.path(QStringLiteral("zrixml"));
    if (!files.written(QStringLiteral("zrixml"), writeZrixml)) {
        state.SkipWithError("the model file was not written");
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    const Stopwatch stopwatch;
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(file.constData()))
            state.SkipWithError("pugixml did not parse the file");
        benchmark::DoNotOptimize(document.first_child());
    }
    readSeconds()[{shape, QStringLiteral("pugixml")}] = stopwatch.seconds() / state.iterations();
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void anchorWriteBenchmark(benchmark::State& state, Shape shape)
{
    BenchFiles& files = benchFiles(shape);
    const QString path = files.path(QStringLiteral("zrixml"));
    if (!files.written(QStringLiteral("zrixml"), writeZrixml)) {
        state.SkipWithError("the model file was not written");
        return;
    }
    pugi::xml_document document;
    if (!document.load_file(QFile::encodeName(path).constData())) {
        state.SkipWithError("pugixml did not parse the file");
        return;
    }
    const QByteArray target = QFile::encodeName(files.path(QStringLiteral("pugixml")));
    for (auto _ : state) {
        if (!document.save_file(target.constData(), "  "))
            state.SkipWithError("pugixml did not write the file");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(QFile::decodeName(target)).size());
}

// The environment variable that makes the program write the zrixml, zrb and zr2 files of every
// input into the folder it names, and end: two builds of the writer compare so. A second one
// lists IFC files (separated by commas) whose tiled copies are written too, and zrixml, zrb and
// zr2 files, which are read and written again as zrixml, zrb and zr2 (the same model for both
// builds: an import makes new identifiers), so that two builds of a reader, and the writers of
// an imported model, compare too.
const char writeFilesVariable[] = "FORMATS_BENCH_WRITE_FILES";
const char writeIfcVariable[] = "FORMATS_BENCH_WRITE_IFC";

void writeFilesBenchmark(benchmark::State& state)
{
    const QString folder = QString::fromLocal8Bit(qgetenv(writeFilesVariable));
    const std::pair<const char*, Shape> inputs[]
        = {{"generated", Shape::Generated}, {"properties", Shape::Properties},
            {"hugeMeshes", Shape::HugeMeshes}, {"deepHierarchy", Shape::DeepHierarchy},
            {"linesAndTexts", Shape::LinesAndTexts}, {"tiledHouses", Shape::TiledHouses}};
    for (auto _ : state) {
        for (const auto& [name, shape] : inputs) {
            BenchFiles& files = benchFiles(shape);
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            if (writeZrixml(files.model.get(), path + ".zrixml").code != 1
                || writeZrb(files.model.get(), path + ".zrb").code != 1
                || writeZr2(files.model.get(), path + ".zr2").code != 1) {
                state.SkipWithError("a model file was not written");
            }
        }
        const QStringList ifcFiles = QString::fromLocal8Bit(qgetenv(writeIfcVariable))
                                         .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& file : ifcFiles) {
            basic::ErrorCode result;
            const QFileInfo info(file);
            const QString suffix = info.suffix();
            std::unique_ptr<Model> model(suffix == QLatin1String("zr2")
                    ? readZr2(file, result)
                    : suffix == QLatin1String("zrixml") || suffix == QLatin1String("zrb")
                    ? readNative(file, result)
                    : benchFiles::importTiledCopies(file, 20).release());
            // Not an input of the benchmarks: the shape is only a name here.
            BenchFiles files(Shape::TiledHouses, std::move(model));
            const QString path = folder + QLatin1Char('/') + info.completeBaseName()
                + (suffix == QLatin1String("zrixml") ? QString() : QLatin1Char('.') + suffix)
                + QStringLiteral(".again");
            if (!files.model || writeZrixml(files.model.get(), path + ".zrixml").code != 1
                || writeZrb(files.model.get(), path + ".zrb").code != 1
                || writeZr2(files.model.get(), path + ".zr2").code != 1) {
                state.SkipWithError("a file given was not written");
            }
        }
    }
}

// The benchmarks of one input, the anchor first; the read of each format follows its write.
// The rates are of the time that passed: the readers and writers work on several threads.
void registerInput(const char* name, Shape shape, bool withGeneralReader)
{
    const std::string prefix = std::string(name) + "/";
    auto add = [&](const std::string& what, auto function, auto... arguments) {
        benchmark::RegisterBenchmark((prefix + what).c_str(), function, shape, arguments...)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
    };
    add("pugixml_parse", anchorParseBenchmark);
    add("pugixml_write", anchorWriteBenchmark);
    add("zrixml_write", writeBenchmark, writeZrixml, QStringLiteral("zrixml"));
    add("zrixml_read", readBenchmark, writeZrixml, readNative, QStringLiteral("zrixml"));
    if (withGeneralReader) {
        add("zrixml_general_reader_read", readBenchmark, writeZrixml, readNativeGeneral,
            QStringLiteral("zrixml"));
    }
    add("zrb_write", writeBenchmark, writeZrb, QStringLiteral("zrb"));
    add("zrb_read", readBenchmark, writeZrb, readNative, QStringLiteral("zrb"));
    add("zr2_write", writeBenchmark, writeZr2, QStringLiteral("zr2"));
    add("zr2_read", readBenchmark, writeZr2, readZr2, QStringLiteral("zr2"));
}

const bool registered = [] {
    if (!qEnvironmentVariableIsEmpty(ownProcessVariable)) {
        for (const auto& [name, read] : {std::pair<const char*, Reader>("zrixml", readNative),
                 std::pair<const char*, Reader>("zrb", readNative),
                 std::pair<const char*, Reader>("zr2", readZr2)}) {
            benchmark::RegisterBenchmark(
                (std::string("own_process_read/") + name).c_str(), ownProcessReadBenchmark, read)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        }
        return true;
    }
    if (!qEnvironmentVariableIsEmpty(writeFilesVariable)) {
        benchmark::RegisterBenchmark("write_files", writeFilesBenchmark)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        return true;
    }
    registerInput("generated", Shape::Generated, true);
    registerInput("properties", Shape::Properties, false);
    registerInput("hugeMeshes", Shape::HugeMeshes, false);
    registerInput("deepHierarchy", Shape::DeepHierarchy, false);
    registerInput("linesAndTexts", Shape::LinesAndTexts, false);
    registerInput("tiledHouses", Shape::TiledHouses, false);
    return true;
}();

} // namespace
