#pragma once

#include <model/objecthierarchy.h>

namespace domainBuildingStructure {

// The tree model over the building-structure project's root: the ordinal number and the name
// as fixed columns, names with their child and link counts, icons by element type, renaming,
// and drag texts naming the elements.
class ObjectHierarchy : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project);

    // Column 0 the ordinal number, column 1 the name with " (n)" children, " (L » n)" and
    // " (U » n)" links of the two link sets and " #" for a plan underlay; tool tip "name / ID".
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Renames through column 1; property columns go to the providers.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // With "<bs>ID</bs>" ("<bsRoot>ID</bsRoot>" for a model root) in the user role.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Columns 0 and 1 filter by the ordinal number and the name.
    void filterColumn(int column, const QString& pattern, bool checkInh) override;
    // Columns 0 and 1: the distinct non-empty ordinal numbers (of elements) or names of the visible
    // objects, up to `maxValues`, unsorted.
    void getColumnValues(int column, QStringList& values, int maxValues, bool& more,
        bool& hiddenExist, bool withInherited, basic::IProgress* progress) override;

private:
    QVariant iconData(const QModelIndex& index) const;
};

} // namespace domainBuildingStructure
