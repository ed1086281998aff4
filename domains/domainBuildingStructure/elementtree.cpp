#include "elementtree.h"

#include <model/element.h>

namespace domainBuildingStructure {

ElementTree::ElementTree(model::IContainer* root, const QString& name, model::IProject* project)
    : model::IObjectHierarchy(root, name, project, nullptr)
{
}

QVariant ElementTree::data(const QModelIndex& index, int role) const
{
    auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return QVariant();
    const bool fixedColumn = index.column() < getFixedColumnCount();
    if (fixedColumn && role == Qt::DisplayRole)
        return object->getName();
    if (fixedColumn && role == Qt::DecorationRole)
        return decorationData(object);
    if (!fixedColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return propertyData(index, role);
    return model::IObjectHierarchy::data(index, role);
}

ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, model::IProject* project)
    : ElementTree(root, name, project)
{
}

} // namespace domainBuildingStructure
