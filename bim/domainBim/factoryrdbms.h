#pragma once

#include <domainBim/factorygeometry.h>

#include <model/fileobjectids.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace basic {
class IProgressDelegate;
} // namespace basic

namespace model {
class Element;
class IContainer;
class IContainerObject;
class IObject;
} // namespace model

namespace domainGeometry3D {
class GenericElement;
class GeometricContainer;
class GeometricElement;
class GeometricProxy;
class GeometryProject;
class Material;
class ObjectAlignment;
class ObjectLines;
class ObjectPoint;
class ObjectText;
class Surface;
} // namespace domainGeometry3D

namespace domainLaserScan {
class Model;
class PointCloud;
} // namespace domainLaserScan

namespace domainBim {

// Builds a geometry model from the records of the server database. The model comes to life
// with the first creation call; openings, composite parts and the elements that containers
// stand for are collected on the way and resolved by postProcess, which also finishes every
// surface. Every object takes the identifier its record gives while no object of the model
// holds it, else that identifier numbered ":2", ":3", ... (a fresh one for an empty one); the
// creators answer the object, and a link naming an identifier reaches the object holding it.
// The caller takes the model over; the factory never deletes it.
class FactoryRdbms : public FactoryGeometry
{
    Q_DECLARE_TR_FUNCTIONS(FactoryRdbms)

public:
    // The project is kept for the caller; the operations below do not use it.
    explicit FactoryRdbms(domainGeometry3D::GeometryProject* project);
    ~FactoryRdbms() override;

    domainGeometry3D::GeometryProject* getProject() const { return m_project; }

    // The object created under the identifier, or null.
    virtual model::Element* findObject(const QString& id) const;
    // The model's root container; null before the first creation.
    virtual model::IObject* getRootObject() const;
    virtual bool hasObject(const QString& id) const;

    // A missing parent means the model's root container. A referenced identifier names the
    // element the container is to stand for.
    virtual domainGeometry3D::GeometricContainer* createContainer(model::IContainer* parent,
        const QString& id, const QString& name, bool composite, const QString& referencedId);
    virtual domainGeometry3D::GeometricProxy* createProxy(model::IContainer* parent,
        const QString& id, const QString& name, const QString& referencedId);
    // The creators below need a parent and give null without one. An opening is hung into
    // its host surface, any other surface with a host becomes a part of it at post-processing.
    virtual domainGeometry3D::Surface* createSurface(model::IContainer* parent, const QString& id,
        const QString& name, bool opening, const QString& hostId);
    virtual domainGeometry3D::GenericElement* createGenericObject(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectLines* createLines(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectText* createText(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectPoint* createPoint(
        model::IContainer* parent, const QString& id, const QString& name);
    // Also without a parent when a container named the identifier as the element it stands
    // for; the alignment then becomes that element.
    virtual domainGeometry3D::ObjectAlignment* createAlignment(
        model::IContainer* parent, const QString& id, const QString& name);
    // Makes the material the element's current one; nothing for null or a non-geometric object.
    virtual void setMaterial(model::IObject* object, domainGeometry3D::Material* material);
    // Adds the object as a counted child when the parent is a geometric container.
    virtual void insertIntoContainer(model::IContainer* parent, model::IContainerObject* object);
    // Finishes a surface: triangle normals, faces at 15 degrees below 5000 triangles, edges.
    virtual void finishElement(model::IObject* object);

    // Always a new material of the model (made first when there is none yet).
    domainGeometry3D::Material* createMaterial(const QString& id, const QString& name);
    domainGeometry3D::Material* findMaterial(const QString& id) const;
    // A point cloud in the scan container of the laser-scan model, which a still-empty model
    // becomes; null when the model already holds geometric elements.
    domainLaserScan::PointCloud* createPointCloud(const QString& id, const QString& name);
    // Only without a model: a laser-scan model named after the options ("LaserScan" without a
    // name) with its scan container "Scan Data".
    domainLaserScan::Model* createLaserScanModel();
    // The laser-scan model in hand, or a new one in place of an empty geometry model (with
    // empty tables); null when the model holds geometric elements.
    domainLaserScan::Model* ensureLaserScanModel();
    // Removes empty containers when the options ask for it, finishes every object with
    // progress reports, then makes the collected openings, parts and linked elements.
    void postProcess();
    // The reports of postProcess go to this delegate's progress; none by default.
    void setProgressSource(basic::IProgressDelegate* source) { m_progressSource = source; }

    // Makes the model unless there is one: named after the options, with empty tables.
    void ensureModel();

private:
    void clearTables();
    QString uniqueId(const QString& id);
    void enter(model::Element* object);
    model::IContainer* parentOrRoot(model::IContainer* parent) const;
    void deleteReplaced(domainGeometry3D::GeometricElement* element) override;
    template <typename T>
    T* createChild(model::IContainer* parent, const QString& id, const QString& name);
    void report(const QString& status, double fraction) const;
    domainGeometry3D::Surface* hostSurface(
        const domainGeometry3D::Surface* surface, const QString& hostId) const;
    void resolveSurfaceLinks();
    void resolveReferences();

    domainGeometry3D::GeometryProject* m_project = nullptr;
    basic::IProgressDelegate* m_progressSource = nullptr;
    QHash<QString, model::Element*> m_objects;
    QHash<QString, domainGeometry3D::Material*> m_materials;
    // In the order of creation, so that the links are made in record order.
    QList<QPair<domainGeometry3D::Surface*, QString>> m_openings;
    QList<QPair<domainGeometry3D::Surface*, QString>> m_parts;
    QList<QPair<QString, domainGeometry3D::GeometricContainer*>> m_references;
    model::FileObjectIds m_ids;
};

} // namespace domainBim
