#pragma once

#include <basic/progress.h>

namespace domainActivities {

// The tools through which the schedule domain updates its tasks from the rest of the project
// (the building structure, the process components). The activity project holds one, set by
// the object that implements it; the project does not own it.
class IActivityTools : public basic::IProgressDelegate
{
public:
    IActivityTools() = default;
    IActivityTools(const IActivityTools&) = delete;
    IActivityTools& operator=(const IActivityTools&) = delete;
    ~IActivityTools() override;
};

} // namespace domainActivities
