/*
 * Builds the schedule panel's task tree, leaving all behaviour to the base.
 */
#include "activitiestreeview.h"

namespace domainActivitiesGui {

ActivitiesTreeView::ActivitiesTreeView(QWidget* parent)
    : modelGui::BaseTreeView(parent)
{
}

} // namespace domainActivitiesGui
