#pragma once

#include <domainBim/factorygeometry.h>

#include <model/fileobjectids.h>

#include <QCoreApplication>
#include <QHash>
#include <QString>

namespace model {
class Element;
class IContainer;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class Surface;
} // namespace domainGeometry3D

namespace datamodel3DS {

// The factory of one 3DS import. It keeps one table of every object it created (containers,
// surfaces and materials alike) by identifier, in which findMaterial and hasMaterial look; the
// model it builds belongs to whoever takes it (the factory never deletes it). Containers and
// surfaces are registered in the model's repository, materials added to the model. Each object
// takes the identifier asked for while neither the repository nor the table holds it, else that
// identifier numbered ":2", ":3", ...; the creators answer the object, whose identifier is then
// the one to refer to.
class FactoryBase : public domainBim::FactoryGeometry
{
    Q_DECLARE_TR_FUNCTIONS(FactoryBase)

public:
    FactoryBase();
    ~FactoryBase() override;

    // Always a new model, its root container named unless the options name the model; forgets
    // the import root and the table.
    virtual void initModel(const QString& name);
    domainGeometry3D::GeometricContainer* createRootContainer(
        const QString& id, const QString& name);
    // Below the parent, or below the import root (the model's root without one) for null.
    domainGeometry3D::GeometricContainer* createContainer(
        model::IContainer* parent, const QString& id, const QString& name);
    // Below the container; without one the surface stands alone until insertIntoContainer.
    domainGeometry3D::Surface* createObject3D(
        model::IContainer* container, const QString& id, const QString& name);
    // Always a new material.
    domainGeometry3D::Material* createMaterial(const QString& id, const QString& name);
    // Moves the object into the container (out of its old parent). False, with a debug line,
    // when the container is no container or the object no geometric element.
    bool insertIntoContainer(model::Element* container, model::Element* object);
    virtual domainGeometry3D::Material* findMaterial(const QString& id) const;
    virtual bool hasMaterial(const QString& id) const;
    // Whether the table holds an object of the identifier.
    bool hasObject(const QString& id) const { return m_objects.contains(id); }

    domainGeometry3D::GeometricContainer* importRoot() const { return m_importRoot; }

private:
    void ensureModel(const char* name);
    QString uniqueId(const QString& id);

    domainGeometry3D::GeometricContainer* m_importRoot = nullptr;
    QHash<QString, model::Element*> m_objects;
    model::FileObjectIds m_ids;
};

} // namespace datamodel3DS
