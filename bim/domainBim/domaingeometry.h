#pragma once

#include <domainBim/dataprovidergeometry.h>
#include <domainBim/dataprovidermaterial.h>
#include <domainBim/domainbase.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/idomaingeometry.h>

#include <QList>

#include <functional>

namespace model {
class Element;
class IContainer;
class IObject;
} // namespace model
namespace xqtgl {
class xQGLWidget;
}
namespace domainGeometry3D {
class GeometricContainer;
}

namespace domainBim {

// The geometry domain: the geometry project with its computed-property and material providers,
// and the geometry services other domains and scripts reach through the global project.
class DomainGeometry : public DomainOf<domainGeometry3D::Project, DataProviderGeometry, 1>,
                       public domainGeometry3D::IDomainGeometry
{
public:
    explicit DomainGeometry(BimProject* owner);

    // Also restores every element's original material and drops the active colour scheme.
    void clear() override;

    // An empty model of the name, listed in the project.
    domainGeometry3D::Model* createModel(const QString& name) override;
    // A new model with its root container (and a top container with `withTopContainer`), its
    // metadata filled, listed in the document table and added to the project. Empty
    // identifiers are replaced by new ones.
    domainGeometry3D::Model* createModel(const QString& name, bool withTopContainer,
        const QString& modelId, const QString& containerId);

    // --- Containers and objects made by the project, the take-off and scripts ---
    // The top-level container of the name in the model of the name (created first when no model
    // bears it). An existing container sets `status` to 1; a model that allows no writing sets
    // it to -1 and gives null; a new container leaves it as it was.
    domainGeometry3D::GeometricContainer* createContainer(
        const QString& modelName, const QString& containerName, int& status);
    // The identifier of a new generic object in the container, or a status text: "-1" no object
    // of the parent identifier, "-2" no container; empty when the container belongs to no
    // model, is the model's root or the model allows no writing. `resetTree` resets the tree.
    QString createGenericObject(const QString& parentId, const QString& name, bool resetTree);
    // The same for a proxy; the parent must be a geometric container.
    QString createProxy(const QString& parentId, const QString& name, bool resetTree);
    // The same for a container, also below the model's root; an empty identifier gives a new one,
    // an identifier the project uses already gives empty text.
    QString createSubContainer(
        const QString& parentId, const QString& name, bool resetTree, const QString& containerId);

    // The project's 3D view; null when none is attached.
    xqtgl::xQGLWidget* getGLWidget() const;
    // Null when the model or its container is missing.
    domainGeometry3D::GeometricContainer* findContainer(
        const QString& modelId, const QString& containerId);
    // Appends the objects below the container, descending into containers; a positive maximum
    // depth below the depth stops at once.
    static void collectObjects(const model::IContainer* container, QList<model::IObject*>& objects,
        int depth, int maxDepth);


private:
    enum class ParentKind { AnyContainer, GeometricContainer };
    // Makes an object below the parent and registers it in the parent's model, or answers the
    // status text that refuses it. `make` may refuse too, with null.
    QString createObject(const QString& parentId, ParentKind kind, bool rootAllowed, bool resetTree,
        const std::function<model::Element*(model::IContainer*)>& make);

    DataProviderMaterial m_materialProvider;
};

} // namespace domainBim
