#pragma once

#include <model/objecthierarchy.h>

namespace domainQA {

// The tree model of the quality checks over the project's root folder: the name column with
// child and link counts, the check-state column with its colour and tool tip, then the property
// columns. Runs are checkable (their active flag); renaming and switching mark the holding
// model modified; rows carry their drag texts.
class ObjectHierarchy : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Role 32: "<qaRoot>", "<qaRun>", "<qaResult>" or "<qaC>" around the identifier.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;

public slots:
    // A graphic item changed its visibility: every row may show another icon.
    void graphicsItemChanged(void* item);
};

// The tree of one check run's check items: the name (with the link count) and the comment,
// both editable without marking anything modified.
class ObjectHierarchyCheckItems : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchyCheckItems(
        model::IContainer* root, const QString& name, model::IProject* project, QObject* parent);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Role 32: "<qaCheckItem>%1</qaCheckItem>" with the check item's identifier.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
};

} // namespace domainQA
