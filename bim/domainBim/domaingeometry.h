#pragma once

#include <domainBim/dataprovidergeometry.h>
#include <domainBim/dataprovidermaterial.h>
#include <domainBim/domainbase.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/idomaingeometry.h>

#include <QList>

namespace model {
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

    // The project's 3D view; null when none is attached.
    xqtgl::xQGLWidget* getGLWidget() const;
    // Null when the model or its container is missing.
    domainGeometry3D::GeometricContainer* findContainer(
        const QString& modelId, const QString& containerId);
    // Appends the objects below the container, descending into containers; a positive maximum
    // depth below the depth stops at once.
    static void collectObjects(const model::IContainer* container, QList<model::IObject*>& objects,
        int depth, int maxDepth);

    DataProviderMaterial* getMaterialProvider() { return &m_materialProvider; }

private:
    DataProviderMaterial m_materialProvider;
};

} // namespace domainBim
