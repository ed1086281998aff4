#pragma once

#include <domainBim/factorygeometry.h>

#include <model/fileobjectids.h>

#include <QHash>
#include <QString>
#include <QVariant>

namespace basic {
class IProgress;
} // namespace basic

namespace model {
class IContainer;
class IProperty;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class ObjectLines;
class ObjectPoint;
class Surface;
} // namespace domainGeometry3D

namespace datamodelCityGML {

// The factory of a CityGML import: it builds the one geometry model (through its base, which
// also holds the copy of the import options), every container, element and property of it,
// the fixed display materials of the CityGML classes, the merge of equal-typed surfaces of a
// finished city object and the post-processing of all surfaces. The model is the caller's: the
// factory never deletes it.
class Factory : public domainBim::FactoryGeometry
{
public:
    Factory() = default;
    ~Factory() override;

    // The distance under which vertices of merged surfaces are one, in the file's unit.
    double vertexTolerance = 1e-5;

    // Creates the model when there is none and names its root container; nothing otherwise.
    virtual void startModel(const QString& name);
    // Normals, faces (below the triangle limit) and edges of every surface of the model; the
    // progress may be null.
    virtual void updateGeometricElements(basic::IProgress* progress);

    // The top container below the model's root, with the identifier as given; registered.
    domainGeometry3D::GeometricContainer* createRootContainer(
        const QString& id, const QString& name);
    domainGeometry3D::GeometricContainer* rootContainer() const { return m_root; }
    // The identifiers the import has given the objects it adds: every identifier the file
    // brings goes through it before its object is made.
    model::FileObjectIds& objectIds();
    // New registered objects below the parent (the model's root without one), their
    // identifiers made unique through objectIds().
    domainGeometry3D::GeometricContainer* createContainer(
        model::IContainer* parent, const QString& id, const QString& name);
    domainGeometry3D::Surface* createSurface(
        model::IContainer* parent, const QString& id, const QString& name);
    domainGeometry3D::ObjectLines* createLines(
        model::IContainer* parent, const QString& id, const QString& name);
    domainGeometry3D::ObjectPoint* createPoint(
        model::IContainer* parent, const QString& id, const QString& name);
    model::IProperty* createProperty(const QString& objectId, const QString& name, int dataType,
        const QVariant& value, const QString& unit = QString(),
        const QString& dataTypeName = QString());
    using domainBim::FactoryGeometry::createProperty;

    // The table's material of the same name (the given one stays the caller's), else the
    // given one, entered in the table and the model. Null gives null.
    domainGeometry3D::Material* addMaterial(domainGeometry3D::Material* material);
    // A material of the table by name; null when absent.
    domainGeometry3D::Material* findMaterial(const QString& name) const
    {
        return m_materials.value(name);
    }

    domainGeometry3D::Material* surfaceMaterial();
    domainGeometry3D::Material* wallMaterial();
    domainGeometry3D::Material* roofMaterial();
    domainGeometry3D::Material* groundMaterial();
    domainGeometry3D::Material* buildingInstallationMaterial();
    domainGeometry3D::Material* buildingFurnitureMaterial();
    domainGeometry3D::Material* reliefMaterial();
    domainGeometry3D::Material* vegetationMaterial();
    domainGeometry3D::Material* waterMaterial();
    domainGeometry3D::Material* terrainIntersectionMaterial();
    domainGeometry3D::Material* roadMaterial();
    domainGeometry3D::Material* railwayMaterial();
    domainGeometry3D::Material* landUseMaterial();
    domainGeometry3D::Material* windowMaterial();
    domainGeometry3D::Material* doorMaterial();
    domainGeometry3D::Material* pointMaterial();
    // The display material of a CityGML class name.
    domainGeometry3D::Material* materialForType(const QString& className);

    // With the merge option on: the surfaces directly below the container that share one
    // "citygml:Type" become one surface of that type (closed shells stay apart).
    void mergeFaces(domainGeometry3D::GeometricContainer* container);

private:
    domainGeometry3D::Material* fixedMaterial(
        const char* name, int red, int green, int blue, float transparency);
    void ensureModel();
    // A new registered object of the class below the parent (the model's root without one).
    template <class Object>
    Object* createObject(model::IContainer* parent, const QString& id, const QString& name);

    domainGeometry3D::GeometricContainer* m_root = nullptr;
    QHash<QString, domainGeometry3D::Material*> m_materials;
    model::FileObjectIds m_objectIds;
};

} // namespace datamodelCityGML
