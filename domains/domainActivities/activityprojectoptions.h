#pragma once

#include <model/propertytype.h>

#include <QObject>
#include <QString>

namespace domainActivities {

// What the user chooses for the 4D simulation and the schedule views of an activity project,
// and which properties give a task's simulation start, finish and duration. Each setter and
// the assignment emit changed() once, and only when a value really changed.
class ActivityProjectOptions : public QObject
{
    Q_OBJECT

public:
    ActivityProjectOptions();
    // Copies the values; the copy has no parent and no connections.
    ActivityProjectOptions(const ActivityProjectOptions& other);
    ActivityProjectOptions& operator=(const ActivityProjectOptions& other);

    bool getStartFinishWithTime() const { return m_startFinishWithTime; }
    void setStartFinishWithTime(bool on);
    double getSimulationStep() const { return m_simulationStep; }
    void setSimulationStep(double days);
    // How many steps the timeline plays in a second.
    double getStepsPerSecond() const { return m_stepsPerSecond; }
    void setStepsPerSecond(double steps);
    // Whether the simulation hides the objects that no task of the schedule names; without it
    // they stay as they were.
    bool getHideUnscheduledObjects() const { return m_hideUnscheduledObjects; }
    void setHideUnscheduledObjects(bool on);
    bool getDrawLegend() const { return m_drawLegend; }
    void setDrawLegend(bool on);
    bool getDrawTasks() const { return m_drawTasks; }
    void setDrawTasks(bool on);
    int getLegendMaxRows() const { return m_legendMaxRows; }
    void setLegendMaxRows(int rows);
    bool getSimulateVisibleTasks() const { return m_simulateVisibleTasks; }
    void setSimulateVisibleTasks(bool on);
    bool getShowAnimation() const { return m_showAnimation; }
    void setShowAnimation(bool on);
    const QString& getAnimationName() const { return m_animationName; }
    void setAnimationName(const QString& name);
    bool getShowOnlyTasksWithLinkedObjects() const { return m_showOnlyTasksWithLinkedObjects; }
    void setShowOnlyTasksWithLinkedObjects(bool on);
    model::PropertyTypeKey getStartProperty() const { return m_startProperty; }
    void setStartProperty(const model::PropertyTypeKey& key);
    model::PropertyTypeKey getFinishProperty() const { return m_finishProperty; }
    void setFinishProperty(const model::PropertyTypeKey& key);
    model::PropertyTypeKey getDurationProperty() const { return m_durationProperty; }
    void setDurationProperty(const model::PropertyTypeKey& key);
    // 0 by the ordinal number, any other value by the WBS text.
    int getTaskNumberingMode() const { return m_taskNumberingMode; }
    void setTaskNumberingMode(int mode);

signals:
    void changed(domainActivities::ActivityProjectOptions* options);

private:
    // Whether any value differs; a step that is no number differs from everything.
    bool differsFrom(const ActivityProjectOptions& other) const;
    template <typename Value> void store(Value& field, const Value& value);

    bool m_startFinishWithTime = false;
    double m_simulationStep = 1.0;
    double m_stepsPerSecond = 4.0;
    bool m_hideUnscheduledObjects = false;
    bool m_drawLegend = true;
    bool m_drawTasks = true;
    int m_legendMaxRows = 25;
    bool m_simulateVisibleTasks = false;
    bool m_showAnimation = false;
    QString m_animationName;
    bool m_showOnlyTasksWithLinkedObjects = false;
    model::PropertyTypeKey m_startProperty;
    model::PropertyTypeKey m_finishProperty;
    model::PropertyTypeKey m_durationProperty;
    int m_taskNumberingMode = 0;
};

} // namespace domainActivities
