#pragma once

#include <domainBuildingStructure/elementtree.h>

namespace domainTypes {

// The tree model over the types project's root.
class ObjectHierarchy : public domainBuildingStructure::ElementTree
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project);
};

} // namespace domainTypes
