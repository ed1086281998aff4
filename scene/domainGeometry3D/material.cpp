#include "material.h"

namespace domainGeometry3D {

Material::Material(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

Material::~Material() = default;

} // namespace domainGeometry3D
