#pragma once

#include <model/objecthierarchy.h>

namespace domainDocuments {

// The tree model of the documents domain over the project's root container: the element names
// in the name column, then the property columns.
class ObjectHierarchy : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace domainDocuments
