#pragma once

#include <model/numberedhierarchy.h>

namespace domainBuildingStructure {

// The tree model over the building-structure project's root: the ordinal number and the name
// as fixed columns, names with their child and link counts, icons by element type, renaming,
// and drag texts naming the elements.
class ObjectHierarchy : public model::NumberedObjectHierarchy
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

protected:
    QString ordinalNumberOf(model::IObject* object) const override;

private:
    QVariant iconData(const QModelIndex& index) const;
};

} // namespace domainBuildingStructure
