/*
 * Defines the tools interface's destructor out of line, in one place.
 */
#include "activitytools.h"

namespace domainActivities {

IActivityTools::~IActivityTools() = default;

} // namespace domainActivities
