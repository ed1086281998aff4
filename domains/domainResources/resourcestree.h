#pragma once

#include <model/objecthierarchy.h>

namespace domainResources {

class ResourceItem;
class ResourcesModel;

// The tree model of the resources project: the ordinal number and the name as fixed columns,
// names with the count of their links, icons by item kind, renaming, and drag texts naming
// the items.
class ObjectHierarchy : public model::IObjectHierarchy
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
    // Columns 0 and 1 filter by the ordinal number and the name.
    void filterColumn(int column, const QString& pattern, bool checkInh) override;
    // Columns 0 and 1: the distinct non-empty ordinal numbers (of resource items) or names of the
    // visible objects, up to `maxValues`, unsorted.
    void getColumnValues(int column, QStringList& values, int maxValues, bool& more,
        bool& hiddenExist, bool withInherited, basic::IProgress* progress) override;

    // The project's model whose repository holds this very item; null when none does.
    ResourcesModel* getModelOfItem(const ResourceItem* item) const;

private:
    QVariant iconData(const QModelIndex& index) const;
};

} // namespace domainResources
