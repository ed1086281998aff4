#pragma once

#include <domainGeometry3D/geometriccontainer.h>

namespace domainGeometry3D {

// The root node of a geometry model; its type tells model roots from other containers.
class ModelRootContainer : public GeometricContainer
{
public:
    ModelRootContainer(model::IContainer* parent, const QString& id, const QString& name)
        : model::IContainerObject(parent, true)
        , GeometricContainer(parent, id, name)
    {
    }
};

} // namespace domainGeometry3D
