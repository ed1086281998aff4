#pragma once

#include <model/objecthierarchy.h>

namespace domainClashDetection {

class ClashDetectionProject;

// The main clash tree: models, containers, runs and results. Names carry the count of a
// container's children and of the objects linked to the element; runs are checkable (their
// active flag) and green while they are calculated; rows carry their drag texts.
class ObjectHierarchy : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, ClashDetectionProject* project);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Renames in the name column and switches runs on and off through the check box, each
    // counting a change of the element's model.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Role 32 holds the drag text: "<cdRoot>", "<cdRun>", "<cdResult>" or "<cdC>" around the
    // identifier.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;

private:
    ClashDetectionProject* m_clashProject;
};

} // namespace domainClashDetection
