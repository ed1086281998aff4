/*
 * Creates the elements and display materials of an import in the model and finishes the meshes at
 * the end. initModel has to come first, because the other methods use the model without creating
 * it. Each new element is built below its parent and then registered in the model's repository,
 * which is where postProcess later finds the meshes. Materials are shared by name, so all elements
 * of one kind in a model refer to the same one.
 */
#include "factory.h"

#include <basic/color.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/repository.h>

#include <QCoreApplication>

namespace datamodelREB {

Factory::~Factory() = default;

void Factory::initModel(const QString& name)
{
    // A model that is already there keeps the name of its root, and the new name is ignored.
    if (model)
        return;
    createModel();
    if (model && model->getRootContainer())
        dynamic_cast<model::IObject*>(model->getRootContainer())->setName(name);
}

domainGeometry3D::GeometricContainer* Factory::createRootContainer(
    const QString& id, const QString& name)
{
    Q_ASSERT(model);
    // A further call makes the new container the current one; the earlier container stays in the
    // model with its elements.
    m_rootContainer = new domainGeometry3D::GeometricContainer(model->getRootContainer(), id, name);
    model::addFileObject(*model->getRepository(), m_rootContainer);
    return m_rootContainer;
}

// Without a parent the element goes to the root of the model, not into the container made by
// createRootContainer.
model::IContainer* Factory::parentOr(model::IContainer* parent) const
{
    return parent ? parent : model->getRootContainer();
}

domainGeometry3D::Surface* Factory::createSurface(
    model::IContainer* parent, const QString& id, const QString& name)
{
    // The requested id first passes through uniqueObjectId with the repository, so code that needs
    // the id later should ask the element rather than reuse the argument.
    auto* surface = new domainGeometry3D::Surface(
        parentOr(parent), model::uniqueObjectId(*model->getRepository(), id), name);
    model::addFileObject(*model->getRepository(), surface);
    return surface;
}

domainGeometry3D::ObjectLines* Factory::createObjectLines(
    model::IContainer* parent, const QString& id, const QString& name)
{
    auto* lines = new domainGeometry3D::ObjectLines(
        parentOr(parent), model::uniqueObjectId(*model->getRepository(), id), name);
    model::addFileObject(*model->getRepository(), lines);
    return lines;
}

domainGeometry3D::ObjectPoint* Factory::createObjectPoint(
    model::IContainer* parent, const QString& id, const QString& name)
{
    auto* point = new domainGeometry3D::ObjectPoint(
        parentOr(parent), model::uniqueObjectId(*model->getRepository(), id), name);
    model::addFileObject(*model->getRepository(), point);
    return point;
}

// The colour counts only when the material is created. If the model already has one of this name,
// it is returned with the colours it has.
domainGeometry3D::Material* Factory::material(const QString& name, int red, int green, int blue)
{
    Q_ASSERT_X(model, Q_FUNC_INFO, "getModel()");
    if (domainGeometry3D::Material* found = model->getMaterialByName(name))
        return found;
    auto* created = new domainGeometry3D::Material(nullptr, basic::createId(), name);
    const basic::Color4 colour(red, green, blue, 1.0f);
    created->setAmbient(colour);
    created->setDiffuse(colour);
    created->setShininess(0.5f);
    created->setTransparency(0.0f);
    // Adding the material to the model is what lets the lookup above find it on the next call.
    model->addMaterial(created);
    return created;
}

domainGeometry3D::Material* Factory::getMaterialSurface()
{
    return material(QStringLiteral("mat-REB-surface"), 120, 70, 50);
}

domainGeometry3D::Material* Factory::getMaterialLines()
{
    return material(QStringLiteral("mat-REB-lines"), 105, 105, 105);
}

domainGeometry3D::Material* Factory::getMaterialPoints()
{
    return material(QStringLiteral("mat-REB-points"), 255, 0, 0);
}

void Factory::postProcess(basic::IProgressDelegate* delegate)
{
    Q_ASSERT_X(model, Q_FUNC_INFO, "getModel() != 0");
    // The list covers the whole repository, so meshes from an earlier import into the same model
    // are processed again.
    const QList<model::Element*> objects = model->getRepository()->getObjects();
    const int count = objects.size();
    if (delegate)
        delegate->progressMessage(
            QCoreApplication::translate("DataREB", "Post processing %1 objects ...").arg(count));
    for (int i = 0; i < count; ++i) {
        // Reports the share of objects done at every fiftieth one: with 120 objects the values are
        // 0, about 0.42 and about 0.83. An empty list never reaches the division.
        if (delegate && i % 50 == 0)
            delegate->progressValue(double(i) / double(count));
        auto* surface = dynamic_cast<domainGeometry3D::Surface*>(objects.at(i));
        if (!surface)
            continue;
        surface->computeTriangleNormals();
        // The limit is exclusive: a mesh with exactly maxTrianglesForFaces triangles gets no
        // faces, but still gets its normals and edges.
        if (surface->getTriangleCount() < maxTrianglesForFaces)
            surface->computeFaces(15.0);
        surface->computeEdges();
    }
    if (delegate)
        delegate->progressMessage(QCoreApplication::translate("DataREB", "Done."));
}

} // namespace datamodelREB
