#pragma once

#include <domainBim/calculationconfig.h>

#include <domainActivities/activitytools.h>

namespace basic {
class ErrorCode;
}

namespace domainActivities {
class ActivityProject;
}

namespace domainBim {

class BimProject;

// The 4D tools of the project: they derive schedule tasks from the building structure and the
// process components, with the settings of the calculation kept here. They install themselves
// as the activity tools of the project's schedule project and leave it when they go.
class Tools4D : public domainActivities::IActivityTools
{
public:
    // A null project gives tools that are installed nowhere.
    explicit Tools4D(BimProject* project);
    Tools4D(const Tools4D&) = delete;
    Tools4D& operator=(const Tools4D&) = delete;
    ~Tools4D() override;

    BimProject* getBimProject() const { return m_project; }
    CalculationConfig& getCalculationConfig() { return m_calculationConfig; }
    const CalculationConfig& getCalculationConfig() const { return m_calculationConfig; }

    // Looks up the settings' building-structure root and process-component root in their
    // projects and stores what is found (none for another kind of object). Code 1 when both
    // exist; -1 without process component, else -2 without building-structure element, the
    // message written to the progress too.
    void resolveRoots(basic::ErrorCode& result);

    void updateTimeSchedule(
        basic::ErrorCode& result, const QList<domainActivities::TaskModel*>& models) override;
    void updateTasksFromProcessComponents(
        basic::ErrorCode& result, const QList<domainActivities::Task*>& tasks) override;
    int updateProcessComponentsFromTasks(
        basic::ErrorCode& result, const QList<domainActivities::Task*>& tasks) override;
    void showProcessComponents(const QList<domainActivities::Task*>& tasks) override;

private:
    domainActivities::ActivityProject* scheduleProject() const;

    BimProject* m_project;
    CalculationConfig m_calculationConfig;
};

} // namespace domainBim
