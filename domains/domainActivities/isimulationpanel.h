#pragma once

#include <QDateTime>

namespace domainActivities {

// The 4D simulation as the schedule panel runs it, for callers below the panel's library (the
// project's script API).
class ISimulationPanel
{
public:
    virtual ~ISimulationPanel() = default;
    // As the panel's own switch does.
    virtual void switchSimulation(bool on) = 0;
    virtual bool isSimulationActive() const = 0;
    // The date of the last completed visualisation pass.
    virtual QDateTime currentDate() const = 0;
    // Moves the timeline slider to the date, which runs one pass.
    virtual void setCurrentDateTime(const QDateTime& date) = 0;
};

} // namespace domainActivities
