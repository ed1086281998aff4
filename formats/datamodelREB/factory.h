#pragma once

#include <domainBim/factorygeometry.h>

class QString;

namespace basic {
class IProgressDelegate;
}

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class ObjectLines;
class ObjectPoint;
class Surface;
} // namespace domainGeometry3D

namespace datamodelREB {

// The factory of the REB import: the container that receives every element of a file, the
// creators of meshes, line sets and points, their display materials and the finishing of the
// meshes. The model is the caller's to take or delete.
class Factory : public domainBim::FactoryGeometry
{
public:
    Factory() = default;
    ~Factory() override;

    // Creates the model, its root named `name`, when there is none.
    void initModel(const QString& name);
    // A container below the model's root, registered and kept as the factory's container.
    domainGeometry3D::GeometricContainer* createRootContainer(
        const QString& id, const QString& name);
    domainGeometry3D::GeometricContainer* getRootContainer() const { return m_rootContainer; }

    // Empty elements below the parent (top level without one), registered in the model.
    domainGeometry3D::Surface* createSurface(
        model::IContainer* parent, const QString& id, const QString& name);
    domainGeometry3D::ObjectLines* createObjectLines(
        model::IContainer* parent, const QString& id, const QString& name);
    domainGeometry3D::ObjectPoint* createObjectPoint(
        model::IContainer* parent, const QString& id, const QString& name);

    // The model's material of that name, made on first use.
    domainGeometry3D::Material* getMaterialSurface();
    domainGeometry3D::Material* getMaterialLines();
    domainGeometry3D::Material* getMaterialPoints();

    // Normals, faces (below the triangle limit) and edges of every mesh of the model.
    void postProcess(basic::IProgressDelegate* delegate);

private:
    domainGeometry3D::Material* material(const QString& name, int red, int green, int blue);
    model::IContainer* parentOr(model::IContainer* parent) const;

    domainGeometry3D::GeometricContainer* m_rootContainer = nullptr;
};

} // namespace datamodelREB
