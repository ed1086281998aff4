#pragma once

#include <model/objecthierarchy.h>

#include <QSet>

namespace domainClashDetection {

class ClashDetectionProject;
class ClashDetectionRun;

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
    // A run whose results still wait in their file shows an expander and reads them (with the
    // global project's progress) when a view expands it; a file that cannot be read is not
    // tried again by this model.
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    ClashDetectionRun* unreadRun(const QModelIndex& index) const;

    ClashDetectionProject* m_clashProject;
    QSet<QString> m_unreadableRuns;
};

// The tree of one object set of a run: the check items with their names (and the count of the
// objects linked to them) and comments, both editable without marking a model changed, icons
// by the kind of object referenced, and drag texts "<cdCheckItem>%1</cdCheckItem>".
class ObjectHierarchyCheckItems : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchyCheckItems(
        model::IContainer* root, ClashDetectionProject* project, QObject* parent);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;

private:
    ClashDetectionProject* m_clashProject;
};

} // namespace domainClashDetection
