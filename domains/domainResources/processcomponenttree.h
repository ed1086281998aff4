#pragma once

#include <model/objecthierarchy.h>

namespace domainProcessComponents {

// The tree model of the process-components project: the ordinal number and the name as fixed
// columns, names with the count of their links, icons by element kind, renaming, drag texts
// naming the elements, and every property column open to editing (the providers refuse what
// they do not take).
class ObjectHierarchy : public model::IObjectHierarchy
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
    // Columns 0 and 1 filter by the ordinal number and the name.
    void filterColumn(int column, const QString& pattern, bool checkInh) override;
    // Columns 0 and 1: the distinct non-empty ordinal numbers (of process components, not of
    // containers) or names of the visible objects, up to `maxValues`, unsorted.
    void getColumnValues(int column, QStringList& values, int maxValues, bool& more,
        bool& hiddenExist, bool withInherited, basic::IProgress* progress) override;
};

} // namespace domainProcessComponents
