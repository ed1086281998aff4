/*
 * Defines the constructor of GanttOptions and the destructor of BarData.
 */
#include "ganttoptions.h"

namespace domainActivitiesGui {

GanttOptions::GanttOptions() = default;

BarData::~BarData() = default;

} // namespace domainActivitiesGui
