// The 4D simulation for scripts: the schedule panel's switch and date, the activity project's
// options, the tasks of a date or period, a task's colour, and the building structure's plan
// underlay.

#include "projectapi.h"

#include <domainBim/bimproject.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domains.h>

#include <basic/filenumbers.h>
#include <domainActivities/activityproject.h>
#include <domainActivities/activityprojectoptions.h>
#include <domainActivities/isimulationpanel.h>
#include <domainActivities/task.h>
#include <model/objectlinks.h>

namespace velmarCore {

namespace {

// Null stands for a missing project as well as a missing activities domain, so callers need a
// single test.
domainActivities::ActivityProject* activitiesOf(domainBim::BimProject* project)
{
    domainBim::DomainActivities* domain = project ? project->getDomainActivities() : nullptr;
    return domain ? domain->getProject() : nullptr;
}

// Null here means that there is no schedule panel to talk to, whichever step of the lookup failed.
domainActivities::ISimulationPanel* panelOf(domainBim::BimProject* project)
{
    domainBim::DomainActivities* domain = project ? project->getDomainActivities() : nullptr;
    return domain ? domain->getSimulationPanel() : nullptr;
}

// Keeps the order of the tasks. The project is dereferenced as soon as the filter is on, so
// callers must rule out a null project first, as tasksAt and get4dActiveTaskListByInterval do.
QStringList idsOf(domainActivities::ActivityProject* project,
    const QList<domainActivities::Task*>& tasks, bool linkedToObjectsOnly)
{
    QStringList ids;
    for (domainActivities::Task* task : tasks) {
        // With the filter off the link set is not asked at all; with it on, a task with a count of
        // 0 is left out.
        if (!linkedToObjectsOnly || project->getLinkSet()->countLinkedObjects(task) > 0)
            ids.append(task->getID());
    }
    return ids;
}

// 0 finished, 1 active, 2 not started at the date.
QStringList tasksAt(domainActivities::ActivityProject* project, const QDateTime& dt, int which,
    bool linkedToObjectsOnly)
{
    if (!project)
        return {};
    // The array order must match the order of the output arguments below, because the index is the
    // caller's choice: 1 returns the second list, the active tasks. The index is not range
    // checked, so it must stay within 0 to 2.
    QList<domainActivities::Task*> lists[3];
    project->classifyTasksAt(dt, lists[0], lists[1], lists[2]);
    return idsOf(project, lists[which], linkedToObjectsOnly);
}

} // namespace

// Does nothing when there is no panel; the script gets no sign of it.
void ProjectAPI::set4dIsActive(bool active)
{
    if (domainActivities::ISimulationPanel* panel = panelOf(getBimProject()))
        panel->switchSimulation(active);
}

// A missing panel reads as an inactive simulation.
bool ProjectAPI::get4dIsActive()
{
    domainActivities::ISimulationPanel* panel = panelOf(getBimProject());
    return panel && panel->isSimulationActive();
}

bool ProjectAPI::set4dDateTime(const QDateTime& dt)
{
    // The counter is shared with showElementsOOBB. A call that arrives while setCurrentDateTime
    // below is still at work, or while that method is moving the camera, is refused with false
    // instead of running inside it.
    if (m_nestingDepth > 0)
        return false;
    ++m_nestingDepth;
    if (domainActivities::ISimulationPanel* panel = panelOf(getBimProject()))
        panel->setCurrentDateTime(dt);
    // A return added between the increment and this line would leave the counter above zero and
    // make later calls refuse. The result true means that the call was not a nested one; it does
    // not depend on a panel being there.
    --m_nestingDepth;
    return true;
}

QDateTime ProjectAPI::get4dDateTime()
{
    domainActivities::ISimulationPanel* panel = panelOf(getBimProject());
    // The default QDateTime is null and invalid, so a script can tell it from a real date.
    return panel ? panel->currentDate() : QDateTime();
}

// Uses the same keys as set4dOptions, so a script can read the map, change some entries and hand
// it back. Without an activity project the map is empty.
QVariantMap ProjectAPI::get4dOptions()
{
    domainActivities::ActivityProject* project = activitiesOf(getBimProject());
    if (!project)
        return {};
    const domainActivities::ActivityProjectOptions options = project->getOptions();
    return {{QStringLiteral("drawLegend"), options.getDrawLegend()},
        {QStringLiteral("startFinishWithTime"), options.getStartFinishWithTime()},
        {QStringLiteral("showAnimation"), options.getShowAnimation()},
        {QStringLiteral("animationName"), options.getAnimationName()},
        {QStringLiteral("drawTasks"), options.getDrawTasks()},
        {QStringLiteral("legendMaxRows"), options.getLegendMaxRows()},
        {QStringLiteral("showOnlyTasksWithLinkedObjects"), options.getShowOnlyTasksWithLinkedObjects()},
        {QStringLiteral("simulateVisibleTasks"), options.getSimulateVisibleTasks()},
        {QStringLiteral("taskNumberingMode"), options.getTaskNumberingMode()},
        {QStringLiteral("simulationStep"), options.getSimulationStep()}};
}

// A partial update: it starts from the current options and overwrites those that the map names. A
// map holding just legendMaxRows changes the row count and leaves the other nine options alone.
// Keys not listed here are ignored.
void ProjectAPI::set4dOptions(const QVariantMap& opt)
{
    domainActivities::ActivityProject* project = activitiesOf(getBimProject());
    if (!project)
        return;
    domainActivities::ActivityProjectOptions options = project->getOptions();
    // Presence is tested apart from the value because a missing key yields an invalid QVariant,
    // whose toBool is false. Without this test a map without drawLegend would switch the legend
    // off.
    const auto has = [&opt](const char* key) { return opt.contains(QLatin1String(key)); };
    const auto value = [&opt](const char* key) { return opt.value(QLatin1String(key)); };
    if (has("drawLegend"))
        options.setDrawLegend(value("drawLegend").toBool());
    if (has("startFinishWithTime"))
        options.setStartFinishWithTime(value("startFinishWithTime").toBool());
    if (has("showAnimation"))
        options.setShowAnimation(value("showAnimation").toBool());
    if (has("animationName"))
        options.setAnimationName(value("animationName").toString());
    if (has("drawTasks"))
        options.setDrawTasks(value("drawTasks").toBool());
    if (has("legendMaxRows"))
        options.setLegendMaxRows(basic::plainInteger(value("legendMaxRows")));
    if (has("showOnlyTasksWithLinkedObjects"))
        options.setShowOnlyTasksWithLinkedObjects(value("showOnlyTasksWithLinkedObjects").toBool());
    if (has("simulateVisibleTasks"))
        options.setSimulateVisibleTasks(value("simulateVisibleTasks").toBool());
    if (has("taskNumberingMode"))
        options.setTaskNumberingMode(basic::plainInteger(value("taskNumberingMode")));
    if (has("simulationStep"))
        options.setSimulationStep(basic::plainNumber(value("simulationStep")));
    // The changes were made on a local copy, so the project receives them here in one call.
    project->setOptions(options);
}

QDateTime ProjectAPI::get4dProjectStart()
{
    domainActivities::ActivityProject* project = activitiesOf(getBimProject());
    QDateTime start;
    QDateTime finish;
    // Both ends come from one call and the finish is dropped. Without a project the start stays a
    // null date.
    if (project)
        project->getProjectStartFinish(start, finish);
    return start;
}

QDateTime ProjectAPI::get4dProjectFinish()
{
    domainActivities::ActivityProject* project = activitiesOf(getBimProject());
    QDateTime start;
    QDateTime finish;
    // The mirror image of get4dProjectStart: the start is dropped here.
    if (project)
        project->getProjectStartFinish(start, finish);
    return finish;
}

QStringList ProjectAPI::get4dActiveTaskList(const QDateTime& dt, bool linkedToObjectsOnly)
{
    // Index 1 picks the active list; tasksAt answers a missing project with an empty list.
    return tasksAt(activitiesOf(getBimProject()), dt, 1, linkedToObjectsOnly);
}

QStringList ProjectAPI::get4dActiveTaskListByInterval(
    const QDateTime& dtStart, const QDateTime& dtEnd, bool linkedToObjectsOnly)
{
    domainActivities::ActivityProject* project = activitiesOf(getBimProject());
    // Tested here because this method does not go through tasksAt, and idsOf needs a project for
    // its filter.
    if (!project)
        return {};
    QList<domainActivities::Task*> before;
    QList<domainActivities::Task*> within;
    QList<domainActivities::Task*> after;
    project->classifyTasksInInterval(dtStart, dtEnd, before, within, after);
    // Only the middle list is returned; the tasks before and after the period are sorted out by
    // the same call and dropped.
    return idsOf(project, within, linkedToObjectsOnly);
}

QStringList ProjectAPI::get4dFinishedTaskList(const QDateTime& dt, bool linkedToObjectsOnly)
{
    return tasksAt(activitiesOf(getBimProject()), dt, 0, linkedToObjectsOnly);
}

QStringList ProjectAPI::get4dProspectiveTaskList(const QDateTime& dt, bool linkedToObjectsOnly)
{
    return tasksAt(activitiesOf(getBimProject()), dt, 2, linkedToObjectsOnly);
}

// The caller's default comes back unchanged in three cases: no activity project, an identifier
// that names no task, and a task without a valid colour at the date.
QString ProjectAPI::get4dTaskColor(
    const QString& taskID, const QDateTime& dt, const QString& defaultColorName)
{
    domainActivities::ActivityProject* project = activitiesOf(getBimProject());
    if (!project)
        return defaultColorName;
    // The cast gives null both for an unknown identifier and for an object that is not a task.
    auto* task = dynamic_cast<domainActivities::Task*>(project->findObject(taskID, nullptr));
    if (!task)
        return defaultColorName;
    const QColor colour = project->getTaskColorAt(task, dt);
    // QColor::name gives the form #rrggbb, so pure red is #ff0000 and any transparency is left
    // out.
    return colour.isValid() ? colour.name() : defaultColorName;
}

void ProjectAPI::setBsPlanUnderlayActive(bool active)
{
    if (domainBim::BimProject* project = getBimProject())
        project->getDomainBuildingStructure()->setPlanUnderlayActive(active);
}

bool ProjectAPI::getBsPlanUnderlayActive()
{
    domainBim::BimProject* project = getBimProject();
    // Without a project the underlay counts as inactive.
    return project && project->getDomainBuildingStructure()->isPlanUnderlayActive();
}

} // namespace velmarCore
