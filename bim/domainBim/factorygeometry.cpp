#include "factorygeometry.h"

#include <domainGeometry3D/geometrymodel.h>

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
    // A reader that gives no code may still name a datatype the system knows: the value is
    // then typed and parsed like any other; only unknown names keep their text.
    const int dataType = data.dataType != model::DataTypeUnknown
        ? data.dataType
        : model::stringToDataType(data.dataTypeName);
    const QVariant value
        = data.dataType != model::DataTypeUnknown ? data.value : QVariant(data.value.toString());
    model::IProperty* property = dataType != model::DataTypeUnknown
        ? model::PropertyType::createTypedProperty(
            data.name, dataType, geometryDomain, data.unit, true, value)
        : model::PropertyType::createPropertyFromText(
            data.name, data.dataTypeName, geometryDomain, data.unit, true, data.value.toString());
    if (property)
        model->getRepository()->setProperty(data.objectId, property);
    return property;
}

} // namespace domainBim
