#pragma once

#include <geometry/boundingbox.h>
#include <geometry/str.h>
#include <model/model.h>

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>

#include <functional>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace domainGeometry3D {

class GeometricContainer;
class GeometricElement;
class GeometryBaseElement;
class GeometryBoundedElement;
class Material;
class ModelRootContainer;

// One loaded geometry model: the object tree of one imported file below its root container,
// the repository of its objects and values, its display materials and the transformations
// applied to its top-level containers. Unlike the model base it owns its tree and materials.
class Model : public model::IModel
{
public:
    // Called after each change of a container transformation with the container and the
    // transformation applied last.
    using TransformationListener = void (*)(
        void* context, GeometricContainer* container, const geometry3D::STR& transformation);
    // Called with every material that getOrCreateMaterial creates, after it joined the model.
    using MaterialCreatedHook = std::function<void(Material* material)>;

    // A new identifier.
    Model();
    explicit Model(const QString& id);
    ~Model() override;

    // The model's name is its root's, "objects" from the start.
    const QString& getName() const override;
    void setName(const QString& name) override;
    int getType() const override { return 1; }
    void close() override { }
    QString getProviderName() const override { return getName(); }
    void registerDefaultPropertyTypes() override { }
    // The values of the repository are read through the keys' type indices there, as
    // getProperty reads them without inheritance; keys without values yet have none.
    void prepareValueReads(
        const QList<model::PropertyTypeKey>& keys, QVector<int>& handles) override;
    void readPreparedValues(
        model::IContainerObject* node, const int* handles, int count, QVariant* values) override;

    // Empties the repository, deletes the materials and the tree below the root, forgets the
    // transformations and registers the root again.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    model::IContainerObject* getRootObject() const;
    ModelRootContainer* getRoot() const { return m_root; }
    // The base deletion; deleted containers lose their transformation, and every container
    // still registered recomputes its box.
    void deleteObjects(const QList<model::Element*>& objects, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;
    // Takes a ModelRootContainer only: the old root is unregistered, taken out of the tree it
    // hangs in, let go of the nodes it still holds (which stay their owners') and deleted; the
    // new one is detached from its parent and registered. Other arguments change nothing.
    model::IContainer* setRootContainer(model::IContainer* root) override;

    // The union of the boxes of the geometric elements registered in the repository.
    virtual geometry3D::BoundingBox getBoundingBox() const;
    // Recomputes the box of every geometric element registered in the repository.
    void updateBoundingBoxes();

    // --- Top-level containers: the geometric containers directly below the root ---
    QList<GeometricContainer*> getContainers() const;
    GeometricContainer* getContainerById(const QString& id) const;
    GeometricContainer* getContainerByName(const QString& name) const;
    bool isTopLevelContainer(const GeometricContainer* container) const;
    // The top-level container above the element; null when the way up leaves the geometric
    // containers first. Never the element itself.
    GeometricContainer* findTopLevelContainer(const model::IContainerObject* element) const;
    // The elements of the tree: a surface with its parts and openings, every other geometric
    // element as one; containers and proxies count what they hold, generic elements nothing.
    int countElements() const;
    // Removes, depth first, every container below the top-level containers that holds nothing
    // (after its own empty containers went) and unregisters them. The removed containers are
    // the caller's to delete, with their property values.
    void removeEmptyContainers(QSet<GeometricContainer*>& removed);
    // Takes over the top-level containers (renamed with the other model's file name and "-"
    // in front), objects, values and materials of the other model and places the moved
    // containers by the transformation; an object whose identifier this model holds arrives
    // under it numbered (FileObjectIds), with its values. The other model is left empty for the
    // caller to delete.
    void mergeModel(Model& other, const geometry3D::STR& transformation);

    // --- Materials, in the order they joined ---
    QList<Material*> getMaterials() const { return m_materials; }
    Material* getMaterialByName(const QString& name) const;
    Material* getMaterialById(const QString& id) const;
    bool hasMaterial(const Material* material) const;
    // Takes ownership; a material held already is not added twice.
    void addMaterial(Material* material);
    // Hands the material back to the caller.
    void removeMaterial(Material* material);
    // The material of the name; otherwise a new one with ambient and diffuse colour and
    // transparency, added to the model and announced through the hook.
    Material* getOrCreateMaterial(const QString& name, const QColor& colour, double transparency);
    void setMaterialCreatedHook(const MaterialCreatedHook& hook) { m_materialCreatedHook = hook; }
    // The current (or original) materials of the geometric elements below the root that the
    // project shows; nothing without project.
    void collectMaterials(QSet<Material*>& materials, bool current) const;
    // Gives every geometric element below the root that is not in the set its original
    // material again.
    void resetMaterials(const QSet<GeometricElement*>& keep);

    // --- Objects from XML fragments ---
    // Creates the object of the first element of the XML text that names a kind ("object3D",
    // "objectLines", "objectText", "objectPoint", "genericObject", "container",
    // "objectProxy") below the container registered under parentId, with the identifier id,
    // and registers it; nothing after that element is read. Elements with geometry get the
    // material named by "matID", else their kind's default material, created once. The code
    // of the error: 1 created; -1 the parent is unknown or no container (the XML is not
    // read); -4 a kind was met but nothing created; -5 the XML is not well-formed up to where
    // reading stopped (an object created is removed again); -10 no kind was met. Null unless
    // an object was created.
    GeometryBaseElement* importObjectsXml(
        basic::ErrorCode& error, const QString& id, const QString& parentId, const QString& xml);

    // --- Transformations of the top-level containers ---
    // Keyed by address: writers walk getContainers() for a stable order.
    const QMap<GeometricContainer*, geometry3D::STR>& getTransformations() const
    {
        return m_transformations;
    }
    // The stored transformation; the identity for a top-level container without one and the
    // all-zero value for any other container.
    geometry3D::STR getTransformation(GeometricContainer* container) const;
    bool hasTransformation(GeometricContainer* container) const;
    // Undoes the stored transformation of a top-level container and applies the new one to
    // everything below it, which it then stores. Other containers are ignored.
    void applyTransformation(GeometricContainer* container,
        const geometry3D::STR& transformation, basic::IProgress* progress = nullptr);
    // Undoes and forgets the stored transformation.
    void resetTransformation(GeometricContainer* container, basic::IProgress* progress = nullptr);
    // For a writer that stores the model untransformed: undoes every stored transformation,
    // runs work and applies them again. The listener hears neither step, since for the rest of
    // the project nothing has moved.
    void runUntransformed(const std::function<void()>& work, basic::IProgress* progress = nullptr);
    void setTransformationListener(void* context, TransformationListener listener);

private:
    void deleteTree();
    void transformElements(GeometricContainer* container, const geometry3D::STR* undo,
        const geometry3D::STR* transformation, basic::IProgress* progress);
    void notifyTransformation(GeometricContainer* container, const geometry3D::STR& applied);

    ModelRootContainer* m_root = nullptr;
    QList<Material*> m_materials;
    QMap<GeometricContainer*, geometry3D::STR> m_transformations;
    void* m_listenerContext = nullptr;
    TransformationListener m_listener = nullptr;
    MaterialCreatedHook m_materialCreatedHook;
};

} // namespace domainGeometry3D
