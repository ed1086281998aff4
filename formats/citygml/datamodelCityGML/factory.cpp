/*
 * Builds the objects of one geometry model and keeps its repository, its material table and its
 * identifiers in step. Each create method first makes sure a model exists, then constructs the
 * object below its parent and registers it in the model's repository, where later lookups find it.
 * Materials go through one table keyed by name, so that objects asking for the same name share one
 * instance. Merging works on a container whose surfaces and type properties are already in place,
 * and updating the geometry takes whatever surfaces the repository holds at that moment, so it
 * belongs after both.
 */
#include "factory.h"

#include <domainGeometry3D/elementmerge.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/color.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <basic/textutils.h>

#include <QCoreApplication>
#include <QMap>
#include <QSet>

#include <memory>

namespace datamodelCityGML {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::Surface;

namespace {

const char* const typeProperty = "citygml:Type";

} // namespace

Factory::~Factory() = default;

// Lets the create methods and addMaterial run without a prior startModel. A model made this way
// gets no name here, and a later startModel finds it and leaves the name alone, so startModel has
// to come first if the name matters.
void Factory::ensureModel()
{
    if (!model)
        createModel();
}

void Factory::startModel(const QString& name)
{
    if (model)
        return;
    createModel();
    model->getRoot()->setName(name);
}

// The container is entered without asking m_objectIds, so the caller answers for the identifier
// being unique. A second call makes a further container and moves m_root to it, while the earlier
// one stays registered.
GeometricContainer* Factory::createRootContainer(const QString& id, const QString& name)
{
    ensureModel();
    auto* container = new GeometricContainer(model->getRoot(), id, name);
    model::addFileObject(*model->getRepository(), container);
    m_root = container;
    return container;
}

model::FileObjectIds& Factory::objectIds()
{
    return m_objectIds;
}

// Declared in the header but defined here, so it can be instantiated in this source file alone;
// the typed create methods below are its way out to other code. The identifier is settled before
// construction because the object is built with it and then registered under it, so the object's
// identifier can differ from the one passed in. Callers that attach properties should take it from
// getID() of the result.
template <class Object>
Object* Factory::createObject(model::IContainer* parent, const QString& id, const QString& name)
{
    ensureModel();
    model::Repository* repository = model->getRepository();
    auto* object
        = new Object(parent ? parent : model->getRoot(), m_objectIds.unique(*repository, id), name);
    model::addFileObject(*repository, object);
    return object;
}

GeometricContainer* Factory::createContainer(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createObject<GeometricContainer>(parent, id, name);
}

Surface* Factory::createSurface(model::IContainer* parent, const QString& id, const QString& name)
{
    return createObject<Surface>(parent, id, name);
}

domainGeometry3D::ObjectLines* Factory::createLines(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createObject<domainGeometry3D::ObjectLines>(parent, id, name);
}

domainGeometry3D::ObjectPoint* Factory::createPoint(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createObject<domainGeometry3D::ObjectPoint>(parent, id, name);
}

// Packs the arguments into the data record that the base overload takes; fields not set here keep
// the record's defaults. The property is tied to its object by the identifier alone, so objectId
// must be the one the object really carries.
model::IProperty* Factory::createProperty(const QString& objectId, const QString& name,
    int dataType, const QVariant& value, const QString& unit, const QString& dataTypeName)
{
    model::zriPropertyData data;
    data.objectId = objectId;
    data.name = name;
    data.dataType = dataType;
    data.value = value;
    data.unit = unit;
    data.dataTypeName = dataTypeName;
    return domainBim::FactoryGeometry::createProperty(data);
}

Material* Factory::addMaterial(Material* material)
{
    if (!material)
        return nullptr;
    // The name alone decides: a known material is returned even if its colours differ from those
    // of the given one. A caller that allocated the material must therefore compare the returned
    // pointer with its own to learn whether its object was taken over.
    if (Material* known = m_materials.value(material->getName()))
        return known;
    ensureModel();
    m_materials.insert(material->getName(), material);
    model->addMaterial(material);
    return material;
}

// Makes the material at the first request and returns the table's entry afterwards. Since the
// table is shared with addMaterial, a material entered earlier under the same name wins over the
// colours given here.
Material* Factory::fixedMaterial(const char* name, int red, int green, int blue, float transparency)
{
    const QString text = QLatin1String(name);
    // Looking up before allocating means that addMaterial below cannot meet another entry of this
    // name, so the new material is sure to be taken over and not left without an owner.
    if (Material* known = m_materials.value(text))
        return known;
    auto* material = new Material(nullptr, basic::createGuid(), text);
    const basic::Color4 colour(red, green, blue, 1.0f);
    material->setAmbient(colour);
    material->setDiffuse(colour);
    material->setShininess(0.5f);
    material->setTransparency(transparency);
    return addMaterial(material);
}

Material* Factory::surfaceMaterial()
{
    return fixedMaterial("mat-citygml-surface", 220, 220, 220, 0.0f);
}
Material* Factory::wallMaterial()
{
    return fixedMaterial("mat-citygml-wall", 220, 220, 220, 0.0f);
}
Material* Factory::roofMaterial()
{
    return fixedMaterial("mat-citygml-roof", 255, 0, 0, 0.0f);
}
Material* Factory::groundMaterial()
{
    return fixedMaterial("mat-citygml-ground", 160, 160, 160, 0.0f);
}
Material* Factory::buildingInstallationMaterial()
{
    return fixedMaterial("mat-citygml-buildinginstallation", 255, 255, 255, 0.0f);
}
Material* Factory::buildingFurnitureMaterial()
{
    return fixedMaterial("mat-citygml-buildingfurniture", 210, 180, 140, 0.0f);
}
Material* Factory::reliefMaterial()
{
    return fixedMaterial("mat-citygml-relief", 154, 205, 50, 0.0f);
}
Material* Factory::vegetationMaterial()
{
    return fixedMaterial("mat-citygml-vegetation", 0, 205, 0, 0.0f);
}
Material* Factory::waterMaterial()
{
    return fixedMaterial("mat-citygml-water", 65, 105, 225, 0.1f);
}
Material* Factory::terrainIntersectionMaterial()
{
    return fixedMaterial("mat-citygml-terrainintersection", 139, 69, 19, 0.0f);
}
Material* Factory::roadMaterial()
{
    return fixedMaterial("mat-citygml-road", 169, 169, 169, 0.0f);
}
Material* Factory::railwayMaterial()
{
    return fixedMaterial("mat-citygml-railway", 112, 128, 144, 0.0f);
}
Material* Factory::landUseMaterial()
{
    return fixedMaterial("mat-citygml-landuse", 0, 255, 127, 0.0f);
}
Material* Factory::windowMaterial()
{
    return fixedMaterial("mat-citygml-windows", 0, 0, 255, 0.8f);
}
Material* Factory::doorMaterial()
{
    return fixedMaterial("mat-citygml-doors", 139, 69, 19, 0.0f);
}
Material* Factory::pointMaterial()
{
    return fixedMaterial("mat-citygml-points", 255, 0, 0, 0.0f);
}

// Class names that share a look map to the same method, so "Road", "Track" and "Square" end up
// with one material. The table holds methods and not materials, because it is static and shared by
// all factories while the materials belong to one factory's model; a material is thus created when
// its class first occurs.
Material* Factory::materialForType(const QString& className)
{
    static const QHash<QString, Material* (Factory::*)()> byClass {
        {QStringLiteral("WallSurface"), &Factory::wallMaterial},
        {QStringLiteral("InteriorWallSurface"), &Factory::wallMaterial},
        {QStringLiteral("CeilingSurface"), &Factory::wallMaterial},
        {QStringLiteral("OuterCeilingSurface"), &Factory::wallMaterial},
        {QStringLiteral("RoofSurface"), &Factory::roofMaterial},
        {QStringLiteral("GroundSurface"), &Factory::groundMaterial},
        {QStringLiteral("FloorSurface"), &Factory::groundMaterial},
        {QStringLiteral("OuterFloorSurface"), &Factory::groundMaterial},
        {QStringLiteral("BuildingInstallation"), &Factory::buildingInstallationMaterial},
        {QStringLiteral("IntBuildingInstallation"), &Factory::buildingInstallationMaterial},
        {QStringLiteral("BuildingFurniture"), &Factory::buildingFurnitureMaterial},
        {QStringLiteral("Window"), &Factory::windowMaterial},
        {QStringLiteral("Door"), &Factory::doorMaterial},
        {QStringLiteral("LandUse"), &Factory::landUseMaterial},
        {QStringLiteral("PlantCover"), &Factory::vegetationMaterial},
        {QStringLiteral("SolitaryVegetationObject"), &Factory::vegetationMaterial},
        {QStringLiteral("Road"), &Factory::roadMaterial},
        {QStringLiteral("Track"), &Factory::roadMaterial},
        {QStringLiteral("Square"), &Factory::roadMaterial},
        {QStringLiteral("Railway"), &Factory::railwayMaterial},
    };
    // An unknown name yields a null method pointer and falls through to the rules below.
    if (const auto method = byClass.value(className))
        return (this->*method)();
    // A prefix covers the whole family of water classes: "WaterBody" and "WaterSurface" both
    // match. The comparison is case-sensitive.
    if (className.startsWith(QLatin1String("Water")))
        return waterMaterial();
    return surfaceMaterial();
}

void Factory::mergeFaces(GeometricContainer* container)
{
    if (!options.mergeFacesMode || !container || !model)
        return;
    model::Repository* repository = model->getRepository();
    // Ordered by type so that the merged surfaces come in the same order in every run.
    QMap<QString, QList<Surface*>> groups;
    // Grouping is finished before anything is merged, because the second loop removes children
    // from this same container. Children that are not surfaces, and surfaces without the type
    // property, enter no group and stay as they are.
    for (model::IContainerObject* child : container->getChildren()) {
        auto* surface = dynamic_cast<Surface*>(child);
        if (!surface)
            continue;
        const model::IProperty* type = repository->getProperty(
            surface->getID(), QLatin1String(typeProperty), model::DataTypeString);
        if (type)
            groups[type->getValue().toString()].append(surface);
    }
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        // A single surface has nothing to merge with. With three "WallSurface" and one
        // "RoofSurface" below the container, the walls go on to the merge and the roof keeps its
        // object and identifier.
        if (group.value().size() < 2)
            continue;
        const QString id = basic::qualifiedName(basic::createGuid(), options.nameSpace);
        QList<Surface*> merged;
        // The call fills merged with the elements to be dropped afterwards, which need not be the
        // whole group. The result can be null, and then nothing is registered.
        Surface* surface = domainGeometry3D::mergeElements(
            container, id, group.value(), merged, true, true, vertexTolerance);
        if (surface) {
            model::addFileObject(*repository, surface);
            // The merged surface is a new object with its own identifier, so the type has to be
            // written again; the properties of the old surfaces are deleted below.
            createProperty(
                surface->getID(), QLatin1String(typeProperty), model::DataTypeString, group.key());
        }
        // The order matters: the element leaves its container and the repository before it is
        // deleted, so that neither keeps a dangling pointer. Its properties are taken out by
        // identifier while the element still exists, and as they are then in nobody's hands they
        // are deleted here.
        for (Surface* element : merged) {
            container->removeChild(element);
            QSet<model::IProperty*> values;
            repository->takeProperties(element->getID(), values);
            repository->removeObject(element);
            qDeleteAll(values);
            delete element;
        }
    }
}

void Factory::updateGeometricElements(basic::IProgress* progress)
{
    if (!model)
        return;
    if (progress) {
        progress->message(
            QCoreApplication::translate("Factory", "Updating geometric elements ..."));
        progress->status(QString());
        progress->setProgress(0.0);
    }
    const QList<model::Element*> objects = model->getRepository()->getObjects();
    const int count = objects.size();
    int processed = 0;
    // Counting starts at 1 so that i is the number of objects reached, hence the i - 1 in the
    // access. With 60 objects, progress is reported at 25 ("25/60", about 0.42) and 50 ("50/60",
    // about 0.83). The count covers all objects, whereas processed counts surfaces.
    for (int i = 1; i <= count; ++i) {
        if (progress && i % 25 == 0) {
            progress->setProgress(double(i) / count);
            progress->status(QStringLiteral("%1/%2").arg(i).arg(count));
        }
        auto* surface = dynamic_cast<Surface*>(objects.at(i - 1));
        if (!surface)
            continue;
        surface->computeTriangleNormals();
        // The limit is exclusive: a surface with exactly that many triangles gets normals and
        // edges but no faces.
        if (surface->getTriangleCount() < domainBim::FactoryGeometry::maxTrianglesForFaces)
            surface->computeFaces(15.0);
        surface->computeEdges();
        ++processed;
    }
    if (progress) {
        progress->setProgress(1.0);
        progress->message(QCoreApplication::translate("Factory", "%1 geometric elements processed.")
                              .arg(processed));
    }
}

} // namespace datamodelCityGML
