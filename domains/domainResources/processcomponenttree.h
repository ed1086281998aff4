#pragma once

#include <model/numberedhierarchy.h>

namespace domainProcessComponents {

// The tree model of the process-components project: the ordinal number and the name as fixed
// columns, names with the count of their links, icons by element kind, renaming, drag texts
// naming the elements, and every property column open to editing (the providers refuse what
// they do not take).
class ObjectHierarchy : public model::NumberedObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project,
        QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // With "<pcRoot>ID</pcRoot>" for a model's root and "<pc>ID</pc>" otherwise in the user role.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    QString ordinalNumberOf(model::IObject* object) const override;
};

} // namespace domainProcessComponents
