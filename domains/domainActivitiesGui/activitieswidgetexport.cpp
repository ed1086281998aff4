#include "activitieswidget.h"

namespace domainActivitiesGui {

void ActivitiesWidget::runAnimationExport() { }

} // namespace domainActivitiesGui
