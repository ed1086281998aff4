#pragma once

#include <QDateTime>

namespace domainBim {

// The settings of one update of tasks or schedules from the process components and the
// building structure. The seven switches before keepUnlinkedTasks steer the update of tasks
// from their process components; the schedule update reads keepUnlinkedTasks and start.
class UpdateConfig
{
public:
    UpdateConfig() = default;
    UpdateConfig(const UpdateConfig&) = default;
    UpdateConfig& operator=(const UpdateConfig&) = default;
    virtual ~UpdateConfig();

    bool updateQuantities = true;
    bool updateUnit = true;
    bool updateProductionRate = true;
    bool updateResources = true;
    bool updateTrade = true;
    bool updateVisualisation = true;
    bool updateRestrictions = true;
    // The schedule update keeps the tasks that name neither a process component nor a
    // building-structure element.
    bool keepUnlinkedTasks = true;
    // The start given to every generated task before the schedule is calculated.
    QDateTime start;
};

// Lets the user change the proposed settings before an update runs.
class UpdateConfigEditor
{
public:
    UpdateConfigEditor() = default;
    UpdateConfigEditor(const UpdateConfigEditor&) = delete;
    UpdateConfigEditor& operator=(const UpdateConfigEditor&) = delete;
    virtual ~UpdateConfigEditor();

    // The edited settings; `accepted` false cancels the update.
    virtual UpdateConfig edit(const UpdateConfig& proposed, bool& accepted) = 0;
};

// The view that shows what the 4D tools changed.
class Tools4DView
{
public:
    Tools4DView() = default;
    Tools4DView(const Tools4DView&) = delete;
    Tools4DView& operator=(const Tools4DView&) = delete;
    virtual ~Tools4DView();

    virtual void refresh() = 0;
};

} // namespace domainBim
