#pragma once

#include <model/objecthierarchy.h>

namespace domainBuildingStructure {

// The tree models of the building-structure and types domains: the element's name in the
// fixed columns, the property cells of the project's providers in the others.
class ElementTree : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ElementTree(model::IContainer* root, const QString& name, model::IProject* project);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The tree model over the building-structure project's root.
class ObjectHierarchy : public ElementTree
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project);
};

} // namespace domainBuildingStructure
