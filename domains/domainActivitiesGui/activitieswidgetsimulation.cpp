#include "activitieswidget.h"

namespace domainActivitiesGui {

void ActivitiesWidget::onActivateClicked(bool) { }

void ActivitiesWidget::setCurrentDate(const QDateTime&) { }

void ActivitiesWidget::switchSimulation(bool) { }

void ActivitiesWidget::removeLegendPainter() { }

} // namespace domainActivitiesGui
