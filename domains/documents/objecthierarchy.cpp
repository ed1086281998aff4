/*
 * Answers an object's name and icon in the fixed columns and its property values in the others,
 * leaving the remaining roles to the base model.
 */
#include "objecthierarchy.h"

#include <model/element.h>

namespace domainDocuments {

ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, model::IProject* project)
    : model::IObjectHierarchy(root, name, project, nullptr)
{
}

QVariant ObjectHierarchy::data(const QModelIndex& index, int role) const
{
    // An invalid index has a null internal pointer, so it gets an empty QVariant here instead of a
    // null access below.
    auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return QVariant();
    const bool nameColumn = index.column() < getFixedColumnCount();
    if (nameColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return object->getName();
    if (nameColumn && role == Qt::DecorationRole)
        return decorationData(object);
    if (!nameColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return propertyData(index, role);
    return model::IObjectHierarchy::data(index, role);
}

} // namespace domainDocuments
