/*
 * Holds the geometry model while a reader fills it and offers the steps that readers share:
 * storing values, making containers, dropping elements and finishing surfaces. The model's
 * repository, which maps identifiers to objects, is the shared state that these steps consult and
 * keep in line with the tree. Each removal goes through one virtual method, so that a derived
 * factory can clear its own tables before the element is deleted.
 */
#include "factorygeometry.h"

#include <domainBim/importedproperty.h>

#include <domainGeometry3D/beyondsite.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/repository.h>

namespace domainBim {

namespace {

const int geometryDomain = 1;

} // namespace

FactoryGeometry::~FactoryGeometry() = default;

domainGeometry3D::Model* FactoryGeometry::createModel()
{
    model = options.modelId.isEmpty() ? new domainGeometry3D::Model
                                      : new domainGeometry3D::Model(options.modelId);
    if (!options.modelName.isEmpty())
        model->setName(options.modelName);
    return model;
}

void FactoryGeometry::deleteModel()
{
    delete model;
    model = nullptr;
}

model::IProperty* FactoryGeometry::createProperty(const model::zriPropertyData& data)
{
    if (!model)
        return nullptr;
    model::IProperty* property = createImportedProperty(data, geometryDomain);
    if (property)
        model->getRepository()->setProperty(data.objectId, property);
    return property;
}

// An identifier without an object, or one held by something other than a geometric element, ends
// in false, because the cast then gives null.
bool FactoryGeometry::takesPlaceOf(const QString& id, bool composite) const
{
    if (!composite)
        return false;
    auto* earlier
        = dynamic_cast<domainGeometry3D::GeometricElement*>(model->getRepository()->getObject(id));
    return earlier && dynamic_cast<domainGeometry3D::GeometricContainer*>(earlier->getParent());
}

QString FactoryGeometry::freeObjectId(const QString& id) const
{
    const model::Repository& repository = *model->getRepository();
    if (id.isEmpty() && !repository.getObject(id))
        return id;
    return model::uniqueObjectId(repository, id);
}

domainGeometry3D::GeometricContainer* FactoryGeometry::createReplacingContainer(
    model::IContainer* parent, const QString& identifier, const QString& name, bool composite)
{
    using domainGeometry3D::GeometricContainer;
    using domainGeometry3D::GeometricElement;
    // A copy: the identifier may be the text of the element that the composite deletes.
    const QString id = identifier;
    auto* replaced = takesPlaceOf(id, composite)
        ? dynamic_cast<GeometricElement*>(model->getRepository()->getObject(id))
        : nullptr;
    QList<model::IContainerObject*> adopted;
    if (replaced) {
        // The element about to be deleted may itself be the requested parent; the container then
        // moves up one level, to that element's parent.
        if (parent == replaced)
            parent = replaced->getParent();
        // The children are copied out and cut loose before the element is deleted, so that neither
        // side keeps a pointer to the other. They hang nowhere until the new container takes them
        // in.
        adopted = replaced->getChildren();
        replaced->clearChildren();
        for (model::IContainerObject* child : qAsConst(adopted))
            child->setParent(nullptr);
        deleteReplaced(replaced);
    }
    auto* container = new GeometricContainer(parent ? parent : model->getRoot(), id, name);
    container->setComposite(composite);
    for (model::IContainerObject* child : qAsConst(adopted))
        container->addChild(child, true);
    return container;
}

void FactoryGeometry::deleteReplaced(domainGeometry3D::GeometricElement* element)
{
    element->getParent()->removeChild(element);
    model::Repository* repository = model->getRepository();
    // Another object may be registered under the same identifier; it must keep its entry when this
    // element goes.
    if (repository->getObject(element->getID()) == element)
        repository->removeObject(element);
    delete element;
}

int FactoryGeometry::leaveOutBeyondSite()
{
    if (!model)
        return 0;
    const QList<domainGeometry3D::GeometricElement*> beyond
        = domainGeometry3D::elementsBeyondSite(*model);
    for (domainGeometry3D::GeometricElement* element : beyond)
        deleteReplaced(element);
    return beyond.size();
}

QString FactoryGeometry::beyondSiteMessage(int count)
{
    return domainGeometry3D::beyondSiteMessage(count);
}

void FactoryGeometry::finishSurface(domainGeometry3D::Surface* surface)
{
    // The limit itself is excluded: 4999 triangles still get faces, 5000 get edges alone.
    if (surface->getTriangleCount() < maxTrianglesForFaces)
        surface->computeFaces(15.0);
    surface->computeEdges();
}

} // namespace domainBim
