/*
 * Builds the geometry model for the mesh readers and finishes it once they are done. The creating
 * methods make the model on first need, settle a free identifier and register the new object in
 * the model's repository, while materials are shared by name through a table. postProcess belongs
 * after the last element, as it works on the objects registered by then. The free functions record
 * where the import came from and look up files that the mesh file names.
 */
#include "meshfactory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/parallel.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <vector>

namespace datamodelMesh {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;

MeshFactory::MeshFactory(const char* context)
    : m_context(context)
{
}

MeshFactory::~MeshFactory() = default;

QString MeshFactory::translate(const char* text) const
{
    return QCoreApplication::translate(m_context, text);
}

void MeshFactory::initModel(const QString& name)
{
    // A second call changes nothing, neither the name nor the identifier numbering, so readers may
    // call it without checking.
    if (model)
        return;
    createModel();
    // The numbers of repeated identifiers run per model.
    m_ids = model::FileObjectIds();
    // The model's name is its root container's: the name the import options give wins.
    if (options.modelName.isEmpty())
        model->getRoot()->setName(name);
}

// Lets a reader create objects without calling initModel first; the root name then shows which
// method came first.
void MeshFactory::ensureModel(const char* rootName)
{
    if (!model)
        initModel(QLatin1String(rootName));
}

GeometricContainer* MeshFactory::createRootContainer(const QString& id, const QString& name)
{
    // This has to run before the constructor call: model->getRoot() and uniqueId() are arguments
    // of one call, and C++ does not fix which is evaluated first.
    ensureModel("rootContainer");
    auto* container = new GeometricContainer(model->getRoot(), uniqueId(id), name);
    model::addFileObject(*model->getRepository(), container);
    // A further call moves the import root to the newer container; the earlier one stays in the
    // model.
    m_importRoot = container;
    return container;
}

GeometricContainer* MeshFactory::startContainer(
    model::IContainer* parent, const QString& id, const QString& name)
{
    ensureModel("startContainer");
    auto* container
        = new GeometricContainer(parent ? parent : model->getRoot(), uniqueId(id), name);
    model::addFileObject(*model->getRepository(), container);
    return container;
}

domainGeometry3D::Surface* MeshFactory::createSurface(
    model::IContainer* container, const QString& id, const QString& name)
{
    ensureModel("createSurface");
    auto* surface = new domainGeometry3D::Surface(
        container ? container : model->getRoot(), uniqueId(id), name);
    model::addFileObject(*model->getRepository(), surface);
    return surface;
}

domainGeometry3D::ObjectLines* MeshFactory::createLines(
    model::IContainer* container, const QString& id, const QString& name)
{
    ensureModel("createLines");
    auto* lines = new domainGeometry3D::ObjectLines(
        container ? container : model->getRoot(), uniqueId(id), name);
    model::addFileObject(*model->getRepository(), lines);
    return lines;
}

void MeshFactory::addElement(domainGeometry3D::GeometricElement* element)
{
    ensureModel("addElement");
    // The identifier is settled before the element is registered, so that it enters the repository
    // under its final one.
    model::changeObjectId(*model->getRepository(), element, uniqueId(element->getID()));
    model::addFileObject(*model->getRepository(), element);
}

Material* MeshFactory::startMaterial(const QString& id, const QString& name)
{
    ensureModel("startMaterial");
    // The name alone decides: a repeated name returns the first material whatever its identifier,
    // and all materials with an empty name share one entry.
    if (Material* known = m_materials.value(name))
        return known;
    auto* material = new Material(nullptr, id, name);
    m_materials.insert(name, material);
    model->addMaterial(material);
    return material;
}

Material* MeshFactory::findMaterial(const QString& name) const
{
    return m_materials.value(name);
}

QString MeshFactory::uniqueId(const QString& candidate)
{
    ensureModel("uniqueId");
    return m_ids.unique(*model->getRepository(), candidate);
}

// Works in three passes: it marks the surfaces as holding their render data, computes block by
// block on several threads, and releases each block on the calling thread. Without a model it does
// nothing and reports nothing.
void MeshFactory::postProcess(const basic::IProgressDelegate& reporter, int progressStep)
{
    if (!model)
        return;
    // Comes before the object list is taken, so that the count and the passes below work on what
    // remains.
    if (const int beyond = leaveOutBeyondSite())
        reporter.progressMessage(beyondSiteMessage(beyond));
    const QList<model::Element*> objects = model->getRepository()->getObjects();
    const int count = objects.size();
    reporter.progressMessage(
        translate(QT_TRANSLATE_NOOP("DataOBJ", "Post processing %1 objects ...")).arg(count));
    // Other kinds of objects leave a null entry, which keeps the positions equal to those in
    // objects; each loop below skips them.
    std::vector<domainGeometry3D::Surface*> surfaces(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
        surfaces[size_t(i)] = dynamic_cast<domainGeometry3D::Surface*>(objects.at(i));
    // The normals, faces and edges on all cores, each surface touching only itself, with the
    // arrays of the render data they change; the registry takes those here, in the order of
    // the objects, a block at a time, so that the arrays of few surfaces wait at once.
    for (domainGeometry3D::Surface* surface : surfaces) {
        if (surface)
            surface->holdRenderData();
    }
    const auto small = [](const domainGeometry3D::Surface* surface) {
        // The limit itself counts as large: a surface with exactly maxTrianglesForFaces triangles
        // gets no faces or edges, and its edge flag is switched off below.
        return surface->getTriangleCount() < domainBim::FactoryGeometry::maxTrianglesForFaces;
    };
    constexpr int Block = 4096;
    for (int first = 0; first < count; first += Block) {
        // With 10000 objects the blocks start at 0, 4096 and 8192, and the last one ends at 10000.
        const int end = std::min(count, first + Block);
        basic::forEachOnThreads(size_t(end - first), 1, 0, [&](size_t k) {
            // k counts within the block. Each index belongs to one surface, and the vector is only
            // read here, so the threads need no lock.
            domainGeometry3D::Surface* surface = surfaces[size_t(first) + k];
            if (!surface)
                return;
            surface->computeTriangleNormals();
            if (small(surface)) {
                surface->computeFaces(15.0);
                surface->computeEdges();
            }
            surface->prepareHeldRenderData();
        });
        for (int i = first; i < end; ++i) {
            // A step of 0 or less turns progress off and also keeps the remainder from dividing by
            // zero. i runs on across blocks, so the value keeps rising towards 1.
            if (progressStep > 0 && i % progressStep == 0)
                reporter.progressValue(double(i) / count);
            domainGeometry3D::Surface* surface = surfaces[size_t(i)];
            if (!surface)
                continue;
            // Runs on the calling thread in index order, after all threads of the block are done.
            surface->releaseRenderData();
            if (!small(surface))
                surface->setEdgesEnabled(false);
        }
    }
    reporter.progressMessage(translate(QT_TRANSLATE_NOOP("DataOBJ", "Done.")));
}

// Needs the model, so it has no effect before one is created. The file should still stand at
// filePath, as its last change is read here.
void setImportMetaData(domainBim::FactoryGeometry& factory, const QString& formatWord,
    const QString& modelName, const QString& filePath)
{
    if (!factory.model)
        return;
    model::MetaData& metaData = factory.model->getMetaData();
    metaData.setImportedBy(factory.options.importedBy);
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setExportFormatName(formatWord);
    metaData.setSourceModelID(modelName);
    metaData.setExportFileName(filePath);
    metaData.setExportCreated(QFileInfo(filePath).lastModified());
}

// An exact match wins, so the folder is listed only when there is none. Then "wood.png" finds
// "Wood.PNG", the first such entry if there are several. Only the file name is compared this way;
// the folder has to be right as given.
basic::FolderPath findFile(const basic::FolderPath& path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path.path());
    if (info.isFile())
        return path;
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    for (const QString& entry : QDir(folder).entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return basic::fileInFolder(folder, entry);
    }
    return basic::FolderPath();
}

void addImportFileName(
    domainBim::FactoryGeometry& factory, const QString& rootId, const QString& filePath)
{
    model::zriPropertyData data;
    data.name = QStringLiteral("ImportFileName");
    data.dataType = model::DataTypeString;
    data.value = QFileInfo(filePath).fileName();
    // Ties the property to its container by identifier, so rootId should be the one the container
    // really got, which uniqueId may have numbered.
    data.objectId = rootId;
    factory.createProperty(data);
}

} // namespace datamodelMesh
