#pragma once

#include <model/numberedhierarchy.h>

namespace domainResources {

class ResourceItem;
class ResourcesModel;

// The tree model of the resources project: the ordinal number and the name as fixed columns,
// names with the count of their links, icons by item kind, renaming, and drag texts naming
// the items.
class ObjectHierarchy : public model::NumberedObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project,
        QObject* parent = nullptr);

    // Column 0 the ordinal number, column 1 the name with " ( » n)" for n links; tool tip
    // "name / ID" in column 0.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Renames through column 1; property columns go to the providers.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // With "<resRoot>ID</resRoot>", "<resType>ID</resType>" or "<resInst>ID</resInst>" in the
    // user role.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The project's model whose repository holds this very item; null when none does.
    ResourcesModel* getModelOfItem(const ResourceItem* item) const;

protected:
    QString ordinalNumberOf(model::IObject* object) const override;

private:
    QVariant iconData(const QModelIndex& index) const;
};

} // namespace domainResources
