/*
 * Builds one large project in memory and times four paths over it: writing each model to its own
 * file, saving the whole project, reading the model files alone and opening the saved project. The
 * benchmarks share a single BenchProject, created on first use, and pass data on through its
 * temporary folder: writeModels leaves the files that readModels needs, and saveProject the one
 * that openProject reads. Closing and reopening replace the loaded models, so the order of
 * registration matters.
 */
#include "testnavigator.h"

#include <navigator/appconfig.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/factorygeometry.h>

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <utility>

using domainGeometry3D::Model;
using geometry3D::Point;

namespace {

// 100,000 elements in 20 models of 10 storeys each; every element a box of 12 triangles with
// three property values.
const int modelCount = 20;
const int storeysPerModel = 10;
const int elementsPerStorey = 500;

void addBox(domainGeometry3D::Surface& surface, double x, double y, double z)
{
    QVector<Point> points;
    // The bits of the corner number choose the side along x, y and z: corner 5 is binary 101, so
    // it lies at x + 0.8, y, z + 2.8. The index table below relies on this numbering.
    for (int corner = 0; corner < 8; ++corner)
        points << Point(x + (corner & 1 ? 0.8 : 0.0), y + (corner & 2 ? 0.8 : 0.0),
            z + (corner & 4 ? 2.8 : 0.0));
    // Two triangles per side, in the order bottom, top, low y, high y, low x, high x, each
    // counter-clockwise seen from outside: 0, 2, 1 gives a normal along -z. Swapping two corners
    // of a triangle would turn it inward.
    const QVector<quint32> indices {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3,
        3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    surface.setTriangles(points, indices, {}, 1e-5);
    domainBim::FactoryGeometry::finishSurface(&surface);
}

// The caller takes over the returned model. Ids carry the model and storey number, as in
// model-3-s4-e12, so they stay distinct across the project.
Model* generatedModel(int number)
{
    const QString id = QStringLiteral("model-%1").arg(number);
    auto* model = new Model(id);
    model->setName(QStringLiteral("Building %1").arg(number));
    model->getMetaData().setExportFileName(QStringLiteral("CREATED_BY_VELMAR"));
    model->getMetaData().setModified();
    auto* material = new domainGeometry3D::Material(
        nullptr, id + QStringLiteral("-concrete"), QStringLiteral("Concrete"));
    model->addMaterial(material);
    model::Repository* repository = model->getRepository();
    for (int storey = 0; storey < storeysPerModel; ++storey) {
        auto* container = new domainGeometry3D::GeometricContainer(model->getRoot(),
            QStringLiteral("%1-s%2").arg(id).arg(storey), QStringLiteral("Storey %1").arg(storey));
        repository->addObject(container);
        for (int index = 0; index < elementsPerStorey; ++index) {
            const QString elementId = QStringLiteral("%1-s%2-e%3").arg(id).arg(storey).arg(index);
            auto* surface = new domainGeometry3D::Surface(
                container, elementId, QStringLiteral("Column %1").arg(index));
            repository->addObject(surface);
            // Rows of 25, by integer division: index 27 stands at column 2 of row 1, index 499 at
            // column 24 of row 19. With a spacing of 1, boxes 0.8 wide keep a gap of 0.2, as do
            // storeys 3.0 apart with boxes 2.8 high.
            addBox(*surface, 100.0 * number + index % 25, index / 25, 3.0 * storey);
            surface->setMaterial(material);
            repository->setProperty(elementId,
                model::PropertyType::createTypedProperty(
                    QStringLiteral("Height"), model::DataTypeDouble, 1, QString(), true, 2.8));
            repository->setProperty(elementId,
                model::PropertyType::createTypedProperty(
                    QStringLiteral("Storey"), model::DataTypeInt, 1, QString(), true, storey));
            repository->setProperty(elementId,
                model::PropertyType::createTypedProperty(QStringLiteral("Mark"),
                    model::DataTypeString, 1, QString(), true, QStringLiteral("C%1").arg(index)));
        }
    }
    return model;
}

QApplication& application()
{
    // QApplication refers to argc and argv for its whole life, so they are static like it.
    static int argc = 1;
    static char name[] = "projectBench";
    static char* argv[] = {name, nullptr};
    // Read while the application is constructed, so it must be set before; no display is needed
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The generated project, saved once into the folder of the run; the models' own files are
// written into a second folder.
struct BenchProject
{
    // Members are destroyed in reverse order: the navigator first, then the configuration it
    // points to, and the folder with the written files last.
    QTemporaryDir folder;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    velmarCore::NavigatorProject navigator;

    BenchProject()
    {
        config.versionMajor = 2;
        config.versionMinor = 6;
        config.versionPatch = 1;
        config.versionBuild = 992;
        navigator.setApplicationConfig(&config);
        QDir(folder.path()).mkpath(QStringLiteral("project"));
        QDir(folder.path()).mkpath(QStringLiteral("models"));
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new Model(QStringLiteral("default-model")));
        for (int number = 0; number < modelCount; ++number) {
            Model* model = generatedModel(number);
            navigator.addModelToGeometryProject(model);
            // Each model is entered twice, in the geometry project and as a document that refers
            // to it by id, name and pointer.
            auto* document = new domainBim::Document;
            document->kind = domainBim::Document::KindGeometry;
            document->modelID = model->getID();
            document->modelName = model->getName();
            document->model = model;
            navigator.getDocumentModel()->addDocument(document);
        }
    }
    ~BenchProject() { navigator.closeProject(false); }

    QString projectFile() const { return folder.filePath(QStringLiteral("project/P.pfs")); }
    QString modelFile(const Model& model) const
    {
        return folder.filePath(QStringLiteral("models/") + model.getID() + QStringLiteral(".zr2"));
    }
    // Collected anew on every call, because closing and opening the project replaces the model
    // objects and would leave a kept list dangling.
    QList<Model*> models() const
    {
        QList<Model*> result;
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        for (model::IModel* model : geometry->getModels()) {
            auto* loaded = dynamic_cast<Model*>(model);
            if (loaded && loaded != geometry->getDefaultModel())
                result.append(loaded);
        }
        return result;
    }
    // Counts repository objects; generatedModel adds its storey containers there as well as the
    // boxes.
    int elementCount() const
    {
        int count = 0;
        for (const Model* model : models())
            count += model->getRepository()->objectCount();
        return count;
    }
    bool save()
    {
        // Marked again before each save, so that a repeated save has the same models to write as
        // the first.
        for (Model* model : models())
            model->getMetaData().setModified();
        return navigator.saveProjectWait(0, false, false, projectFile());
    }
};

// Made on first use, and removed by main while the libraries' own statics still live.
std::unique_ptr<BenchProject>& projectHolder()
{
    static std::unique_ptr<BenchProject> project;
    return project;
}

BenchProject& benchProject()
{
    // The application is made first, so that it exists before any part of the project and outlives
    // it.
    application();
    if (!projectHolder())
        projectHolder() = std::make_unique<BenchProject>();
    return *projectHolder();
}

// The save writes every model; the project file set is what the opening benchmark reads.
void saveProject(benchmark::State& state)
{
    BenchProject& project = benchProject();
    for (auto _ : state) {
        if (!project.save())
            state.SkipWithError("the project was not saved");
    }
    state.counters["elements"] = project.elementCount();
}

// Each model written alone, as the save writes it.
void writeModels(benchmark::State& state)
{
    BenchProject& project = benchProject();
    const int level = project.config.compressionLevel;
    for (auto _ : state) {
        for (Model* model : project.models()) {
            datamodelZr2::Zr2Writer writer(project.navigator.getDomainGeometry()->getProject());
            writer.exportOptions.propertyProviders = {model};
            if (datamodelZr2::Zr2File::saveModel(
                    writer, model, project.modelFile(*model), level, nullptr)
                    .code
                != 1)
                state.SkipWithError("a model file was not written");
        }
    }
}

// The saved project opened again; closing the previous one is not timed.
void openProject(benchmark::State& state)
{
    BenchProject& project = benchProject();
    // Lets the benchmark run alone under a filter: without an earlier saveProject the file is
    // written here, outside the timed loop.
    if (!QFileInfo::exists(project.projectFile()) && !project.save()) {
        state.SkipWithError("the project was not saved");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        project.navigator.closeProject(false);
        state.ResumeTiming();
        if (project.navigator.readProjectFile(project.projectFile(), model::OpenProjectOptions())
                .code
            != 1)
            state.SkipWithError("the project was not opened");
    }
    // Taken after the loop, so it counts what the last opening loaded.
    state.counters["elements"] = project.elementCount();
}

// The models' own files read alone with the geometry project as the reader's, without joining
// it.
void readModels(benchmark::State& state)
{
    BenchProject& project = benchProject();
    QStringList files;
    // The paths derive from the loaded models, so they are gathered before the project is closed
    // below.
    for (const Model* model : project.models())
        files << project.modelFile(*model);
    for (const QString& file : qAsConst(files)) {
        if (!QFileInfo::exists(file)) {
            state.SkipWithError("the model files were not written");
            return;
        }
    }
    // Read into an empty project, as the opening reads them.
    project.navigator.closeProject(false);
    domainGeometry3D::Project* geometry = project.navigator.getDomainGeometry()->getProject();
    for (auto _ : state) {
        QList<Model*> read;
        for (const QString& file : qAsConst(files)) {
            datamodelZr2::Factory factory;
            datamodelZr2::DataZr2 driver(geometry);
            basic::ErrorCode result;
            driver.importFile(result, &factory, file, nullptr);
            factory.setObjectProvider(nullptr);
            if (result.code != 1)
                state.SkipWithError("a model file was not read");
            // The list takes ownership and the factory is left with null. A null from a failed
            // read does no harm, since qDeleteAll accepts it.
            read.append(std::exchange(factory.model, nullptr));
        }
        state.PauseTiming();
        qDeleteAll(read);
        state.ResumeTiming();
    }
}

} // namespace

// Benchmarks run in the order of registration: the two that write come before the two that read,
// and openProject loads the project again after readModels has closed it. The fixed three
// iterations keep the library from choosing a count of its own.
BENCHMARK(writeModels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(saveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readModels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openProject)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Does nothing when no benchmark that ran has made the project.
    projectHolder().reset();
    return 0;
}
