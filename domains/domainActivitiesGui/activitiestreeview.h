#pragma once

#include <modelGui/basetreeview.h>

namespace domainActivitiesGui {

// The task tree of the schedule panel; its Gantt column is painted by the GanttItemDelegate.
class ActivitiesTreeView : public modelGui::BaseTreeView
{
    Q_OBJECT

public:
    explicit ActivitiesTreeView(QWidget* parent = nullptr);
};

} // namespace domainActivitiesGui
