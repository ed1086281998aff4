/*
 * Holds the option values of an activity project and tells listeners when they change. Setters for
 * flags, counts, texts and property keys pass through one private template that compares, stores
 * and then emits, while the two floating-point steps do the same by hand with an exact comparison.
 * Assignment takes over a whole set of values and reports it with a single signal, whereas copy
 * construction reports nothing. The copy constructor, the comparison and the assignment each list
 * the fields by hand, so a new option has to be added to all three.
 */
#include "activityprojectoptions.h"

namespace domainActivities {

namespace {

// No tolerance is applied: 0.1 + 0.2 and 0.3 count as different steps, while 0.0 and -0.0 count as
// the same.
bool sameStep(double a, double b)
{
    return a == b;
}

} // namespace

// Only the three property keys are set here, because the other fields take their defaults from the
// class declaration.
ActivityProjectOptions::ActivityProjectOptions()
    : m_startProperty(QStringLiteral("Start"), model::DataTypeDateTime)
    , m_finishProperty(QStringLiteral("Finish"), model::DataTypeDateTime)
    , m_durationProperty(QStringLiteral("Duration"), model::DataTypeString)
{
}

// QObject cannot be copied, so the base is built anew. A field left out of this list would
// silently get its declared default instead of the other object's value.
ActivityProjectOptions::ActivityProjectOptions(const ActivityProjectOptions& other)
    : QObject(nullptr)
    , m_startFinishWithTime(other.m_startFinishWithTime)
    , m_simulationStep(other.m_simulationStep)
    , m_stepsPerSecond(other.m_stepsPerSecond)
    , m_hideUnscheduledObjects(other.m_hideUnscheduledObjects)
    , m_drawLegend(other.m_drawLegend)
    , m_drawTasks(other.m_drawTasks)
    , m_legendMaxRows(other.m_legendMaxRows)
    , m_simulateVisibleTasks(other.m_simulateVisibleTasks)
    , m_showAnimation(other.m_showAnimation)
    , m_animationName(other.m_animationName)
    , m_showOnlyTasksWithLinkedObjects(other.m_showOnlyTasksWithLinkedObjects)
    , m_startProperty(other.m_startProperty)
    , m_finishProperty(other.m_finishProperty)
    , m_durationProperty(other.m_durationProperty)
    , m_taskNumberingMode(other.m_taskNumberingMode)
{
}

// A field missing here would still be assigned, but a change to it alone would emit no signal.
bool ActivityProjectOptions::differsFrom(const ActivityProjectOptions& other) const
{
    return m_startFinishWithTime != other.m_startFinishWithTime
        || !sameStep(m_simulationStep, other.m_simulationStep)
        || !sameStep(m_stepsPerSecond, other.m_stepsPerSecond)
        || m_hideUnscheduledObjects != other.m_hideUnscheduledObjects
        || m_drawLegend != other.m_drawLegend || m_drawTasks != other.m_drawTasks
        || m_legendMaxRows != other.m_legendMaxRows
        || m_simulateVisibleTasks != other.m_simulateVisibleTasks
        || m_showAnimation != other.m_showAnimation || m_animationName != other.m_animationName
        || m_showOnlyTasksWithLinkedObjects != other.m_showOnlyTasksWithLinkedObjects
        || m_startProperty != other.m_startProperty || m_finishProperty != other.m_finishProperty
        || m_durationProperty != other.m_durationProperty
        || m_taskNumberingMode != other.m_taskNumberingMode;
}

ActivityProjectOptions& ActivityProjectOptions::operator=(const ActivityProjectOptions& other)
{
    // Without this return, assigning an object whose step is NaN to itself would emit a change,
    // since NaN differs even from itself.
    if (&other == this)
        return *this;
    // Has to be determined before the fields are overwritten, as afterwards the old values are
    // gone.
    const bool changes = differsFrom(other);
    m_startFinishWithTime = other.m_startFinishWithTime;
    m_simulationStep = other.m_simulationStep;
    m_stepsPerSecond = other.m_stepsPerSecond;
    m_hideUnscheduledObjects = other.m_hideUnscheduledObjects;
    m_drawLegend = other.m_drawLegend;
    m_drawTasks = other.m_drawTasks;
    m_legendMaxRows = other.m_legendMaxRows;
    m_simulateVisibleTasks = other.m_simulateVisibleTasks;
    m_showAnimation = other.m_showAnimation;
    m_animationName = other.m_animationName;
    m_showOnlyTasksWithLinkedObjects = other.m_showOnlyTasksWithLinkedObjects;
    m_startProperty = other.m_startProperty;
    m_finishProperty = other.m_finishProperty;
    m_durationProperty = other.m_durationProperty;
    m_taskNumberingMode = other.m_taskNumberingMode;
    // Emitted after the last field is stored, so a directly connected slot never reads a mix of
    // old and new values.
    if (changes)
        emit changed(this);
    return *this;
}

template <typename Value> void ActivityProjectOptions::store(Value& field, const Value& value)
{
    if (field == value)
        return;
    field = value;
    // The field already holds the new value here, so a slot that sets the same value again ends at
    // the comparison above.
    emit changed(this);
}

void ActivityProjectOptions::setStartFinishWithTime(bool on)
{
    store(m_startFinishWithTime, on);
}

void ActivityProjectOptions::setSimulationStep(double days)
{
    // Compared by value, so that a step that is no number always counts as a change.
    if (sameStep(m_simulationStep, days))
        return;
    m_simulationStep = days;
    emit changed(this);
}

void ActivityProjectOptions::setStepsPerSecond(double steps)
{
    if (sameStep(m_stepsPerSecond, steps))
        return;
    m_stepsPerSecond = steps;
    emit changed(this);
}

void ActivityProjectOptions::setHideUnscheduledObjects(bool on)
{
    store(m_hideUnscheduledObjects, on);
}

void ActivityProjectOptions::setDrawLegend(bool on)
{
    store(m_drawLegend, on);
}

void ActivityProjectOptions::setDrawTasks(bool on)
{
    store(m_drawTasks, on);
}

void ActivityProjectOptions::setLegendMaxRows(int rows)
{
    store(m_legendMaxRows, rows);
}

void ActivityProjectOptions::setSimulateVisibleTasks(bool on)
{
    store(m_simulateVisibleTasks, on);
}

void ActivityProjectOptions::setShowAnimation(bool on)
{
    store(m_showAnimation, on);
}

void ActivityProjectOptions::setAnimationName(const QString& name)
{
    store(m_animationName, name);
}

void ActivityProjectOptions::setShowOnlyTasksWithLinkedObjects(bool on)
{
    store(m_showOnlyTasksWithLinkedObjects, on);
}

// The setter compares keys with == and the assignment with !=, so both operators of the key type
// must agree for the two ways to report the same changes.
void ActivityProjectOptions::setStartProperty(const model::PropertyTypeKey& key)
{
    store(m_startProperty, key);
}

void ActivityProjectOptions::setFinishProperty(const model::PropertyTypeKey& key)
{
    store(m_finishProperty, key);
}

void ActivityProjectOptions::setDurationProperty(const model::PropertyTypeKey& key)
{
    store(m_durationProperty, key);
}

// The number itself is compared, not its effect: going from 1 to 2 emits a change although both
// select the WBS text.
void ActivityProjectOptions::setTaskNumberingMode(int mode)
{
    store(m_taskNumberingMode, mode);
}

} // namespace domainActivities
