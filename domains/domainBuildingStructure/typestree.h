#pragma once

#include <model/numberedhierarchy.h>

namespace domainTypes {

// The tree model over the types project's root: the ordinal number and the name as fixed
// columns (names with the count of their linked objects), the property cells of the project's
// providers in the others, the model icon on models' roots, the effective prefix and identifier
// as tool tip, renaming through the name column and drag texts naming the items.
class ObjectHierarchy : public model::NumberedObjectHierarchy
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

protected:
    QString ordinalNumberOf(model::IObject* object) const override;
};

} // namespace domainTypes
