#pragma once

#include "filedobjects.h"

#include <domainBim/factorygeometry.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <typeinfo>
#include <vector>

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

// Builds one geometry model for the readers of the native model files. Objects are created by
// identifier and kept in a table; references that only the whole file can resolve (openings,
// parts of composite surfaces, proxies, the own geometry of composite containers) are recorded
// on the way and resolved by the finishing steps. An element read again under the identifier of
// an element replaces it, and a composite container takes the place of the element of its
// identifier; any other object read under a taken identifier is numbered, so that every object
// of the tree stays registered under an identifier of its own. The factory never deletes the
// model: the caller takes it out.
class FactoryBase : public domainBim::FactoryGeometry
{
    Q_DECLARE_TR_FUNCTIONS(FactoryBase)

public:
    FactoryBase();
    ~FactoryBase() override;

    // Null clears it. The provider is the running import's driver.
    void setObjectProvider(IObjectProvider* provider) { m_provider = provider; }
    IObjectProvider* objectProvider() const { return m_provider; }
    // Makes the model when there is none (its root container named after it), then empties
    // every table.
    void initModel();
    // Deletes the model and empties every table, which would otherwise point into it.
    void deleteModel() override;

    virtual model::Element* getObject(const QString& id) const;
    // Counts the times an identifier's object was replaced in the table or taken out of it:
    // while the count stays, getObject gives for an identifier the object it gave before.
    quint64 objectTableChanges() const { return m_objectTableChanges; }
    virtual bool containsObject(const QString& id) const;
    // A null parent means the model's root container. A composite takes the place of an
    // element registered under its identifier in a geometric container; any other container
    // whose identifier is taken is numbered, and a link of the file to that identifier reaches
    // the object read first under it. A geometry identifier names the element that holds the
    // composite's own geometry.
    virtual domainGeometry3D::GeometricContainer* createContainer(model::IContainer* parent,
        const QString& id, const QString& name, bool composite, const QString& geometryId);
    virtual domainGeometry3D::GeometricProxy* createProxy(model::IContainer* parent,
        const QString& id, const QString& name, const QString& referencedId);
    // Needs a parent unless a container waits for the identifier as its geometry. The
    // referenced identifier is an opening's host, or the composite surface a part belongs to.
    virtual domainGeometry3D::Surface* createObject3D(model::IContainer* parent, const QString& id,
        const QString& name, bool opening, const QString& referencedId);
    virtual domainGeometry3D::GenericElement* createGenericObject(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectLines* createObjectLines(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectText* createObjectText(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectPoint* createObjectPoint(
        model::IContainer* parent, const QString& id, const QString& name);
    virtual domainGeometry3D::ObjectAlignment* createObjectAlignment(
        model::IContainer* parent, const QString& id, const QString& name);
    // A level (type 6) made by the global project's building-structure project below the
    // parent, which is passed on as it is; null when there is no provider or project.
    virtual model::Element* createBuildingStructureLevel(
        model::IContainer* parent, const QString& id, const QString& name);
    // A null material gives the element kind's default material.
    virtual void setMaterial(model::IObject* element, domainGeometry3D::Material* material);
    virtual void insertIntoContainer(model::IObject* parent, model::IObject* object);
    // Finishes one object after reading; a surface left without triangles and parts becomes
    // a generic element in its place.
    virtual void updateGeometry(model::IObject* object);

    // The material of the identifier, made and added to the model on first use.
    domainGeometry3D::Material* createMaterial(const QString& id, const QString& name);
    domainGeometry3D::Material* getMaterial(const QString& id) const;

    // Replace an element read without triangles by lines or a generic element in its
    // container; null when it has none. The caller deletes the old element.
    domainGeometry3D::ObjectLines* convertToObjectLines(
        domainGeometry3D::GeometricElement* element);
    domainGeometry3D::GenericElement* convertToGenericObject(
        domainGeometry3D::GeometricElement* element);
    bool hasOpeningReference(domainGeometry3D::GeometricElement* element) const;
    bool hasPartReference(domainGeometry3D::GeometricElement* element) const;
    // Drops every reference the node takes part in, before the caller deletes it.
    void forgetElement(model::IContainerObject* node);
    // Drops the object from the table of identifiers and from every reference, before the
    // caller deletes it.
    void forgetObject(model::Element* object);
    // Takes a damaged element out of its parent, the model and the factory's tables, and
    // deletes it.
    void leaveOut(domainGeometry3D::GeometricElement* element) { deleteReplaced(element); }

    // Deletes the objects that the import rules of the options match, each with everything
    // below it, and their property values.
    void removeFilteredObjects();
    // Finishing steps: empty containers removed when the options ask for it, then the geometry
    // of every object; then openings and parts hung into their hosts; then proxy targets.
    void finishModel();
    // The surface of the identifier has the faces its file gives: finishing the model forms
    // no faces of its own for it, so that the file written again groups its triangles alike.
    void keepFacesAsRead(const QString& id) { m_facesAsReadNoted.push_back(id); }

    // The threads that finish the meshes of a read at once; 0 for one per core.
    int threadCount = 0;
    void resolveObjectReferences();
    void resolveProxyReferences();

private:
    void clearTables();
    // Enters the object into the model's repository through model::addFileObject, so that an
    // identifier taken already is numbered; an object made to take the place of `replaced`
    // (the same object in another kind) takes its identifier's place instead.
    void registerObject(model::Element* object, const model::Element* replaced = nullptr);
    model::IContainer* parentOrRoot(model::IContainer* parent) const;
    domainGeometry3D::GeometricContainer* waitingContainer(const QString& id) const;
    template <typename T>
    T* createElement(model::IContainer* parent, const QString& id, const QString& name);
    void deleteReplaced(domainGeometry3D::GeometricElement* element) override;
    void dropOrphanReference(domainGeometry3D::GeometricContainer* waiting);
    // The identifier of an element read under the identifier. An element read again takes the
    // place of the earlier element in the tree: the earlier one is taken out and deleted, so
    // that the tree never holds an element the repository no longer names (the model's
    // deletion and the scene graph would meet it after it is gone), and the identifier stays.
    // Where the earlier namesake is a container, a proxy, the parent or an element with
    // children, it stays as it is and the later element is numbered.
    QString replaceEarlierElement(const QString& id, const model::IContainer* parent);
    // Takes the element out of the tables and the repository and deletes it.
    void discard(domainGeometry3D::GeometricElement* element);
    void removeEmptyContainers();
    // False when the surface is gone: one without triangles and parts becomes a generic
    // element, unless it is a container's own geometry, which hangs in no container and stays
    // as it is.
    bool keepsSurface(domainGeometry3D::Surface* surface);
    void linkToBuildingStructure();
    void log(const QString& text) const;
    void report(double fraction) const;
    domainGeometry3D::Surface* hostSurface(
        const domainGeometry3D::GeometricElement* element, const QString& hostId) const;

    FiledObjects m_objects;
    quint64 m_objectTableChanges = 0;
    // The identifiers of keepFacesAsRead; those noted since are added when it is next read.
    const QSet<QString>& facesAsRead();
    QSet<QString> m_facesAsRead;
    std::vector<QString> m_facesAsReadNoted;
    QHash<QString, domainGeometry3D::Material*> m_materials;
    // The default material that setMaterial gave an element of the kind last (null defaults
    // for a kind that keeps its material); its material stays in the table until it is
    // emptied.
    struct DefaultGiven
    {
        const std::type_info* kind = nullptr;
        const DefaultMaterial* defaults = nullptr;
        domainGeometry3D::Material* material = nullptr;
    };
    DefaultGiven m_defaultGiven;
    IObjectProvider* m_provider = nullptr;
    // In the order of creation, so that hosts take their openings and parts in file order.
    QList<QPair<domainGeometry3D::GeometricElement*, QString>> m_openingReferences;
    QList<QPair<domainGeometry3D::GeometricElement*, QString>> m_partReferences;
    QList<QPair<domainGeometry3D::GeometricProxy*, QString>> m_proxyReferences;
    QHash<QString, domainGeometry3D::GeometricContainer*> m_containerGeometryReferences;
};

} // namespace datamodelZri
