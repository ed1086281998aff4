#pragma once

#include <model/objecthierarchy.h>

namespace domainActivities {

class ActivityProject;

// The task tree of the schedule panel over the activities root: the task number, the name
// with the count of linked model objects, then the property columns, with task-mode icons,
// the tasks' 4D colours, the dates of summary tasks bold and coloured, work in hours and drag
// texts for tasks, schedule roots and Gantt cells.
class ObjectHierarchy : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, model::IProject* project,
        QObject* parent);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    // Column 0 filters by "WBS", column 1 by the name.
    void filterColumn(int column, const QString& pattern, bool checkInh) override;
    // Columns 0 and 1: the distinct WBS texts or names of the visible objects, unsorted.
    void getColumnValues(int column, QStringList& values, int maxValues, bool& more,
        bool& hiddenExist, bool withInherited, basic::IProgress* progress) override;
    QVariant foregroundData(const QModelIndex& index) const override;
    QVariant fontData(const QModelIndex& index) const override;

private:
    ActivityProject* activityProject() const;
    QVariant displayData(const QModelIndex& index, int role) const;
    QVariant toolTipData(const QModelIndex& index) const;
};

} // namespace domainActivities
