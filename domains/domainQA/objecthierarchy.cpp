#include "objecthierarchy.h"

namespace domainQA {

ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, model::IProject* project)
    : model::IObjectHierarchy(root, name, project, nullptr)
{
}

QVariant ObjectHierarchy::data(const QModelIndex& index, int role) const
{
    return nameAndPropertyData(index, role);
}

} // namespace domainQA
