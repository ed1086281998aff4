#include "typestree.h"

namespace domainTypes {

ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, model::IProject* project)
    : domainBuildingStructure::ElementTree(root, name, project)
{
}

} // namespace domainTypes
