#include "factorygeometry.h"

#include <domainBim/importedproperty.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertydata.h>
#include <model/repository.h>

namespace domainBim {

namespace {

const int geometryDomain = 1;

} // namespace

FactoryGeometry::~FactoryGeometry() = default;

domainGeometry3D::Model* FactoryGeometry::createModel()
{
    model = options.modelId.isEmpty() ? new domainGeometry3D::Model
                                      : new domainGeometry3D::Model(options.modelId);
    if (!options.modelName.isEmpty())
        model->setName(options.modelName);
    return model;
}

void FactoryGeometry::deleteModel()
{
    delete model;
    model = nullptr;
}

model::IProperty* FactoryGeometry::createProperty(const model::zriPropertyData& data)
{
    if (!model)
        return nullptr;
    model::IProperty* property = createImportedProperty(data, geometryDomain);
    if (property)
        model->getRepository()->setProperty(data.objectId, property);
    return property;
}

void FactoryGeometry::finishSurface(domainGeometry3D::Surface* surface)
{
    if (surface->getTriangleCount() < maxTrianglesForFaces)
        surface->computeFaces(15.0);
    surface->computeEdges();
}

} // namespace domainBim
