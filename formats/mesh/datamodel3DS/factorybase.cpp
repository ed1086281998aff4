/*
 * Creates the objects of a 3DS import and keeps them in one table by identifier. The creators
 * follow the same path: make sure a model exists, get a free identifier, build the object, hand it
 * to the model or its repository, and enter it in the table. initModel starts afresh, and a
 * creator called without it makes a model under a stock name.
 */
#include "factorybase.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <QDebug>

namespace datamodel3DS {

using domainGeometry3D::GeometricContainer;

FactoryBase::FactoryBase() = default;

FactoryBase::~FactoryBase() = default;

void FactoryBase::initModel(const QString& name)
{
    createModel();
    // The model's name is its root container's: the name the import options give wins.
    if (options.modelName.isEmpty())
        model->getRoot()->setName(name);
    // Root, table and identifier numbering belong to the previous model and must go together, or
    // new objects would be numbered against old ones.
    m_importRoot = nullptr;
    m_objects.clear();
    m_ids = model::FileObjectIds();
}

void FactoryBase::ensureModel(const char* name)
{
    if (!model)
        initModel(QLatin1String(name));
}

// Reads the model's repository, so a model must exist; the creators call ensureModel first for
// that reason.
QString FactoryBase::uniqueId(const QString& id)
{
    return m_ids.unique(
        *model->getRepository(), id, [this](const QString& known) { return hasObject(known); });
}

GeometricContainer* FactoryBase::createRootContainer(const QString& id, const QString& name)
{
    ensureModel("container");
    auto* container = new GeometricContainer(model->getRoot(), uniqueId(id), name);
    model::addFileObject(*model->getRepository(), container);
    // Entered under the identifier the object really has, which may be a numbered form of the one
    // asked for.
    m_objects.insert(container->getID(), container);
    // From now on containers created without a parent go below this one.
    m_importRoot = container;
    return container;
}

GeometricContainer* FactoryBase::createContainer(
    model::IContainer* parent, const QString& id, const QString& name)
{
    ensureModel("container");
    if (!parent)
        parent = m_importRoot ? static_cast<model::IContainer*>(m_importRoot) : model->getRoot();
    auto* container = new GeometricContainer(parent, uniqueId(id), name);
    model::addFileObject(*model->getRepository(), container);
    m_objects.insert(container->getID(), container);
    return container;
}

domainGeometry3D::Surface* FactoryBase::createObject3D(
    model::IContainer* container, const QString& id, const QString& name)
{
    ensureModel("object3D");
    auto* surface = new domainGeometry3D::Surface(container, uniqueId(id), name);
    model::addFileObject(*model->getRepository(), surface);
    m_objects.insert(surface->getID(), surface);
    return surface;
}

domainGeometry3D::Material* FactoryBase::createMaterial(const QString& id, const QString& name)
{
    ensureModel("mat");
    auto* material = new domainGeometry3D::Material(nullptr, uniqueId(id), name);
    model->addMaterial(material);
    m_objects.insert(material->getID(), material);
    return material;
}

bool FactoryBase::insertIntoContainer(model::Element* container, model::Element* object)
{
    auto* target = dynamic_cast<GeometricContainer*>(container);
    if (!target) {
        qDebug() << "<bool FactoryBase::insertIntoContainer(Element*, Element*)> Parent is not a "
                    "container or NULL.";
        return false;
    }
    auto* element = dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object);
    if (!element) {
        qDebug() << "<bool FactoryBase::insertIntoContainer(Element*, Element*)> Object is not a "
                    "GeometryBaseElement or NULL.";
        return false;
    }
    target->addChild(element, true);
    // Asks the element for its parent afterwards, so the answer is true only if the move took
    // effect.
    return element->getParent() == target;
}

domainGeometry3D::Material* FactoryBase::findMaterial(const QString& id) const
{
    // The table mixes kinds of objects: an unknown identifier, or one of a container or surface,
    // gives null.
    return dynamic_cast<domainGeometry3D::Material*>(m_objects.value(id));
}

bool FactoryBase::hasMaterial(const QString& id) const
{
    return findMaterial(id) != nullptr;
}

} // namespace datamodel3DS
