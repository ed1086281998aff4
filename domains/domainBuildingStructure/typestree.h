#pragma once

#include <model/objecthierarchy.h>

namespace domainTypes {

// The tree model over the types project's root: the ordinal number and the name as fixed
// columns (names with the count of their linked objects), the property cells of the project's
// providers in the others, the model icon on models' roots, the effective prefix and identifier
// as tool tip, renaming through the name column and drag texts naming the items.
class ObjectHierarchy : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project,
        QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Renames through column 1 (an unchanged name answers false); a property column written
    // refreshes the geometry tree, whose objects show the types' values.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // With "<typeRoot>ID</typeRoot>" for a model's root and "<type>ID</type>" otherwise in the
    // user role.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Columns 0 and 1 filter by the ordinal number and the name.
    void filterColumn(int column, const QString& pattern, bool checkInh) override;
    // Columns 0 and 1: the distinct non-empty ordinal numbers or names of the visible items,
    // up to `maxValues`, unsorted.
    void getColumnValues(int column, QStringList& values, int maxValues, bool& more,
        bool& hiddenExist, bool withInherited, basic::IProgress* progress) override;
};

} // namespace domainTypes
