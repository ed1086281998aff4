#pragma once

#include <domainBim/factorygeometry.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <typeinfo>

namespace model {
class IContainer;
class IObject;
} // namespace model

namespace domainGeometry3D {
class GenericElement;
class GeometricContainer;
class GeometricProxy;
class Material;
class ObjectAlignment;
class ObjectLines;
class ObjectPoint;
class ObjectText;
class Surface;
} // namespace domainGeometry3D

namespace datamodelZri {
class IObjectProvider;
struct DefaultMaterial;
} // namespace datamodelZri

namespace datamodelZr2 {

// Builds one geometry model for the zr2 reader. Objects are created by identifier straight
// into their parents and registered in the model's repository, which is where later records
// find them; the factory keeps only the materials, the proxies waiting for their targets and
// the composite containers waiting for their own geometry. Finishing brings the bounds of the
// containers up to date under the import transformation. The model is the caller's.
class Factory : public domainBim::FactoryGeometry
{
    Q_DECLARE_TR_FUNCTIONS(Factory)

public:
    Factory();
    ~Factory() override;

    // The running import's driver: it receives the log lines and progress and finds proxy
    // targets. Null clears it.
    void setObjectProvider(datamodelZri::IObjectProvider* provider) { m_provider = provider; }
    datamodelZri::IObjectProvider* objectProvider() const { return m_provider; }
    // Makes the model when there is none (its root container named after it), then empties
    // the tables.
    void initModel();

    // A null parent means the model's root container. A composite takes the place of an
    // element of its identifier that sits in a geometric container; every other object read
    // under a taken identifier is numbered. A geometry identifier names the element that
    // becomes the composite's own geometry after reading.
    virtual domainGeometry3D::GeometricContainer* createContainer(model::IContainer* parent,
        const QString& id, const QString& name, bool composite, const QString& geometryId);
    virtual domainGeometry3D::GeometricProxy* createProxy(model::IContainer* parent,
        const QString& id, const QString& name, const QString& referencedId);
    // The elements need a parent: without one nothing is made and null returned.
    virtual domainGeometry3D::Surface* createObject3D(
        model::IContainer* parent, const QString& id, const QString& name, bool opening);
    virtual domainGeometry3D::ObjectLines* createObjectLines(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectText* createObjectText(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectPoint* createObjectPoint(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectAlignment* createObjectAlignment(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::GenericElement* createGenericObject(
        model::IContainer* parent, const QString& id, const QString& name);
    // The material of the identifier, made and registered on first use; added to the model.
    virtual domainGeometry3D::Material* createMaterial(const QString& id, const QString& name);
    // A null material gives the element kind's default material.
    virtual void setMaterial(model::IObject* element, domainGeometry3D::Material* material);
    // setMaterial for an element the reader has made, whose kind it knows already.
    void setElementMaterial(
        domainGeometry3D::GeometricElement* element, domainGeometry3D::Material* material);
    virtual void insertIntoContainer(model::IObject* parent, model::IObject* object);
    // A surface gets its normals, faces (below the triangle limit) and edges again; a surface
    // without triangles stays a surface.
    virtual void updateGeometry(model::IObject* object);

    // The material of the identifier, or null; makes nothing.
    domainGeometry3D::Material* getMaterial(const QString& id) const;

    // Empty containers removed when the options ask for it, then the bounds of every container
    // brought up to date under the import transformation.
    void finishModel();
    // Proxies take the objects that the provider finds for them; the others keep their
    // referenced identifier.
    void resolveProxyReferences();
    // Composite containers take their geometry element out of its container.
    void resolveContainerGeometry();

    // The threads that make the render data of a read at once; 0 for one per core.
    int threadCount = 0;

private:
    template <typename T>
    T* createElement(
        model::IContainer* parent, const QString& id, const QString& name, const char* signature);
    // The references the node takes part in, before it is deleted.
    void forget(const void* node);
    void deleteReplaced(domainGeometry3D::GeometricElement* element) override;
    void removeEmptyContainers();
    void log(const QString& text) const;
    void report(double fraction) const;

    QHash<QString, domainGeometry3D::Material*> m_materials;
    // The default material that setMaterial gave an element of the kind last (null defaults
    // for a kind that keeps its material); it stays in the table until the table is emptied.
    struct DefaultGiven
    {
        const std::type_info* kind = nullptr;
        const datamodelZri::DefaultMaterial* defaults = nullptr;
        domainGeometry3D::Material* material = nullptr;
    };
    DefaultGiven m_defaultGiven;
    datamodelZri::IObjectProvider* m_provider = nullptr;
    // In the order of creation.
    QList<QPair<domainGeometry3D::GeometricProxy*, QString>> m_proxyReferences;
    QList<QPair<domainGeometry3D::GeometricContainer*, QString>> m_containerGeometryReferences;
};

} // namespace datamodelZr2
