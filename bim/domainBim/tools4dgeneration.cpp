// The driver of the schedule generation: its phases, progress and result, and the clean-up of
// the tasks that received no objects.

#include "tools4d.h"

#include "bimproject.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainResources/processcomponents.h>

#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>

#include <QCoreApplication>

#include <algorithm>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;

// Looks the text up in the fixed context "Tools4D", so a new text has to be listed under that
// context to be translated. Qt returns the source text when it finds no translation.
QString translated(const char* text)
{
    return QCoreApplication::translate("Tools4D", text);
}

} // namespace

// Opens four nested levels of brackets around a run: the reset of the main project, the updates of
// the domain projects, the reset of the schedule hierarchy and the update of its repository.
// closeGenerationBrackets() ends the levels in reverse, so a level added here needs its
// counterpart at the mirrored place there.
void Tools4D::openGenerationBrackets()
{
    m_project->startReset();
    const QList<model::IProject*> projects = m_project->getProjects(AllDomains);
    for (model::IProject* project : projects)
        project->beginUpdate();
    domainActivities::ActivityProject* schedules = scheduleProject();
    schedules->getObjectHierarchy()->startReset();
    schedules->getRepository()->beginUpdate();
}

void Tools4D::closeGenerationBrackets()
{
    domainActivities::ActivityProject* schedules = scheduleProject();
    schedules->getRepository()->endUpdate();
    schedules->getObjectHierarchy()->finishReset();
    // The list is fetched again, not kept from the opening, so the begin and end calls balance
    // only while the set of domain projects stays the same during a run.
    const QList<model::IProject*> projects = m_project->getProjects(AllDomains);
    for (model::IProject* project : projects)
        project->endUpdate();
    m_project->finishReset();
}

// Each of these containers refers to tasks by raw pointer and serves a single run. The clean-up
// may already have deleted some of those tasks, so the entries must not outlive the run, when a
// new task could turn up at an old address.
void Tools4D::clearWorkingSets()
{
    leafObjects.clear();
    locationObjects.clear();
    groupObjects.clear();
    tasksOfComponent.clear();
    taktTasks.clear();
    componentOfTask.clear();
}

// Reports 1 on success and a negative code otherwise: -1 without a root task, -4 after a cancel,
// or the code of resolveRoots(). The phases build on each other: component tasks yield the leaves,
// locations are created under the leaves and work packages under the locations; then follow links,
// clean-up, quantities, dates and baseline. Work packages fill the tables that the link phase
// reads, and the clean-up needs both object links and task links, so the phases cannot be
// reordered freely.
void Tools4D::calculateTimeSchedule(basic::ErrorCode& result, domainActivities::TaskModel* model)
{
    result.reset();
    progressValue(0.0);
    progressMessage(translated("Calculate Time Schedule ..."));
    Task* root = model ? model->getRootTask() : nullptr;
    // An error from here takes precedence over a missing root task, which is checked only
    // afterwards. A code that is not negative is discarded by the following reset.
    resolveRoots(result);
    if (result.code < 0)
        return;
    result.reset();
    if (!root) {
        result = basic::ErrorCode(-1, QStringLiteral("No root task."));
        return;
    }
    if (progressCanceled()) {
        result = basic::ErrorCode(-4, translated("Calculation aborted."));
        progressValue(0.0);
        return;
    }
    progressValue(0.01);
    progressMessage(translated("Initialised."));

    // From here to closeGenerationBrackets() nothing may leave the method directly. The phases sit
    // in a lambda for that reason: a return inside it ends only the phases, and the brackets are
    // still closed after a cancel.
    openGenerationBrackets();
    Component* componentRoot = m_calculationConfig.getPcRootElement();
    domainActivities::ActivityProject* schedules = scheduleProject();
    // Each phase runs only when the run was not cancelled before it.
    const auto phases = [&]() {
        progressMessage(translated("Init Properties and create Model ..."));
        registerTaskPropertyTypes();
        if (progressCanceled())
            return;
        // The root task already exists and stands for both root elements, so their settings are
        // applied here. The later phases create tasks only for elements below the two roots.
        applyProcessComponent(componentRoot, root, false, UpdateConfig());
        applyBuildingStructureElement(m_calculationConfig.getBsRootElement(), root);
        basic::ErrorCode calendar;
        schedules->getCalendarModel().setTaskCalendar(
            calendar, root, m_calculationConfig.getCalendarID());
        if (calendar.code < 0)
            progressMessage(translated("Could not set calendar. Use default calendar."));
        if (progressCanceled())
            return;
        progressMessage(translated("Init Properties and create Model. Done."));
        progressValue(0.1);

        progressMessage(
            translated("Collect Leaves of Process Components and distribute Objects to Leaves.")
            + QStringLiteral(" ... "));
        const QList<Task*> leaves = collectLeaves(root, componentRoot);
        // Reads tasksOfComponent, which collectLeaves() has just filled. At this point it holds
        // only tasks of ordered components; the work packages are created later and get their
        // links per location.
        createComponentLinks(componentRoot);
        if (progressCanceled())
            return;
        progressMessage(translated(
            "Collect Leaves of Process Components and distribute Objects to Leaves. Done."));
        progressValue(0.2);

        progressMessage(translated("Create Structure by Building Structure ... "));
        QSet<Task*> located;
        QHash<Task*, Task*> leafOf;
        for (Task* leaf : leaves) {
            // A fresh table for each leaf, so that links between structure elements join only
            // tasks below the same leaf and never cross from one leaf to another.
            QHash<StructureElement*, Task*> tasksOfElement;
            QSet<Task*> created;
            createStructure(leaf, created, tasksOfElement);
            createStructureLinks(leaf, tasksOfElement);
            for (Task* task : qAsConst(created)) {
                located.insert(task);
                // The work package phase needs the way back from a location to its leaf, to find
                // the component to expand and the objects collected for it.
                leafOf.insert(task, leaf);
            }
        }
        if (progressCanceled())
            return;
        progressMessage(translated("Create Structure by Building Structure. Done. "));
        progressValue(0.4);

        progressMessage(translated("Add Work Packages ..."));
        for (Task* location : qAsConst(located)) {
            const ObjectSet available = locationObjects.value(location);
            if (available.isEmpty())
                continue;
            Task* leaf = leafOf.value(location);
            // The root task can itself be a leaf, but it is not created through
            // createTaskOfComponent() and so has no entry here. The root component stands in for
            // it.
            ComponentElement* component = componentOfTask.contains(leaf)
                ? componentOfTask.value(leaf)
                : static_cast<ComponentElement*>(componentRoot);
            ObjectSet accumulated;
            // Objects assigned on the component side count only where they also lie in the
            // location. With {a, b} for the leaf and {b, c} for the location, only b is handed
            // down.
            if (leafObjects.contains(leaf))
                accumulated = leafObjects.value(leaf) & available;
            addWorkPackages(location, component, available, accumulated);
            if (progressCanceled())
                return;
        }
        progressMessage(translated("Add Work Packages. Done"));
        progressValue(0.7);

        progressMessage(translated("Create Links ..."));
        // A separate loop after all work packages exist, because location and takt links reach
        // into the preceding sibling, whose tasks must already be there whatever order the set is
        // walked in.
        for (Task* location : qAsConst(located)) {
            createSectionLinks(location);
            createLocationLinks(location);
            createTaktLinks(location);
        }
        if (progressCanceled())
            return;
        progressMessage(translated("Create Links. Done."));
        progressValue(0.75);

        progressMessage(translated("Cleanup Time Schedule") + QStringLiteral(" ... "));
        // Comes after the linking, so that links can be bridged over the deleted tasks, and before
        // quantities and dates, so that deleted tasks take no part in them.
        cleanupTimeSchedule(root);
        progressMessage(translated("Cleanup Time Schedule. Done."));
        progressValue(0.8);
        if (progressCanceled())
            return;

        progressMessage(translated("Update Quantities ..."));
        updateQuantities(root);
        progressMessage(translated("Update Quantities. Done."));
        progressValue(0.85);
        if (progressCanceled())
            return;

        progressMessage(translated("Calculate Start/Finish ..."));
        basic::ErrorCode calculation;
        schedules->calculateSchedule(calculation, root, false);
        if (progressCanceled())
            return;
        progressMessage(translated("Calculate Start/Finish. Done."));
        progressValue(0.95);

        // Copied only after the calculation, so the baseline holds the dates and the work of the
        // plan just calculated.
        domainActivities::PropertyCopyList baseline;
        baseline.entries = {
            {model::PropertyTypeKey(QStringLiteral("Start"), model::DataTypeDateTime),
                model::PropertyTypeKey(QStringLiteral("BaselineStart"), model::DataTypeDateTime)},
            {model::PropertyTypeKey(QStringLiteral("Finish"), model::DataTypeDateTime),
                model::PropertyTypeKey(QStringLiteral("BaselineFinish"), model::DataTypeDateTime)},
            {model::PropertyTypeKey(QStringLiteral("Work"), model::DataTypeInt),
                model::PropertyTypeKey(QStringLiteral("BaselineWork"), model::DataTypeInt)},
        };
        basic::ErrorCode copied;
        schedules->copyTaskProperties(copied, root, baseline);
    };
    phases();
    closeGenerationBrackets();

    progressValue(1.0);
    clearWorkingSets();
    progressValue(0.0);
    // Asked once more after the brackets are closed, so a cancel noticed in any phase, the last
    // one included, ends with -4.
    if (progressCanceled()) {
        result = basic::ErrorCode(-4, translated("Calculation aborted."));
        progressMessage(result.text);
        return;
    }
    progressMessage(translated("Time Schedule calculated."));
    result = basic::ErrorCode(1, QString());
}

// Deletes the tasks without objects but keeps the sequence they carried: each pair of an incoming
// and an outgoing link is replaced by a direct link with the combined lag. A to E with 2 days and
// E to B with 3 days, both finish to start, become A to B with 5 days.
void Tools4D::cleanupTimeSchedule(Task* root)
{
    QSet<Task*> empty;
    collectEmptyTasks(root, empty);
    // The root stays even when the whole schedule is empty, as the caller goes on working with it.
    empty.remove(root);
    domainActivities::TaskRelation& relation = scheduleProject()->getTaskRelation();
    QSet<Task*> kept;
    const auto inPercent = [](const domainActivities::TaskLinkData& link) {
        return link.lag().unit == model::LagInfo::UnitPercent;
    };
    for (Task* task : qAsConst(empty)) {
        // The links are read anew for every task, so chains work in any order. For A, E1, E2, B,
        // handling E1 adds A to E2, and handling E2 then finds that link and adds A to B.
        QSet<domainActivities::TaskLink*> incomingLinks;
        QSet<domainActivities::TaskLink*> outgoingLinks;
        relation.getPredecessorLinks(task, incomingLinks);
        relation.getSuccessorLinks(task, outgoingLinks);
        // The link data is copied out first, because the loop below removes links from the
        // relation while it is still going through them.
        QList<domainActivities::TaskLinkData> incoming;
        QList<domainActivities::TaskLinkData> outgoing;
        for (const domainActivities::TaskLink* link : qAsConst(incomingLinks))
            incoming.append(link->getData());
        for (const domainActivities::TaskLink* link : qAsConst(outgoingLinks))
            outgoing.append(link->getData());
        // A lag in percent cannot be carried over to another task: its task stays, also when
        // the link has no partner on the other side to be bridged with.
        if (std::any_of(incoming.cbegin(), incoming.cend(), inPercent)
            || std::any_of(outgoing.cbegin(), outgoing.cend(), inPercent))
            kept.insert(task);
        for (const domainActivities::TaskLinkData& in : qAsConst(incoming)) {
            const model::LagInfo first = in.lag();
            // An incoming link may go only once it is bridged to every outgoing one. A percent lag
            // on either side leaves a pair unbridged, and the incoming link then stays with its
            // task.
            bool removeIncoming = true;
            for (const domainActivities::TaskLinkData& out : qAsConst(outgoing)) {
                const model::LagInfo second = out.lag();
                if (first.unit == model::LagInfo::UnitPercent
                    || second.unit == model::LagInfo::UnitPercent) {
                    removeIncoming = false;
                    continue;
                }
                relation.removeSuccessor(task, out.successor);
                // A task does not become its own predecessor.
                if (out.successor != in.predecessor)
                    relation.addPredecessor(
                        out.successor, in.predecessor, combineLags(first, second));
            }
            if (removeIncoming && !inPercent(in))
                relation.removePredecessor(task, in.predecessor);
        }
    }
    // A task that stays keeps the empty tasks above it, which would take it along.
    const QList<Task*> staying = kept.values();
    // Walks a copy, since the loop adds to the kept set. Going up can stop at the first parent
    // that is not empty, because everything above that one has objects too.
    for (Task* task : staying) {
        for (Task* parent = task->getParentTask(); parent && empty.contains(parent);
             parent = parent->getParentTask())
            kept.insert(parent);
    }
    QList<model::Element*> deleted;
    for (Task* task : qAsConst(empty)) {
        if (kept.contains(task))
            continue;
        // A task below another deleted one goes with its ancestor.
        bool below = false;
        // Only a deleted ancestor takes a task along. If an empty P is kept because of its child
        // K, another empty child E of P is not covered by P and has to be listed itself.
        for (Task* parent = task->getParentTask(); parent && !below;
             parent = parent->getParentTask())
            below = empty.contains(parent) && !kept.contains(parent);
        if (!below)
            deleted.append(task);
    }
    if (!deleted.isEmpty())
        m_project->deleteElements(deleted, static_cast<basic::IProgress*>(nullptr));
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
int Tools4D::collectEmptyTasks(Task* task, QSet<Task*>& empty)
{
    // Sums the object links of the task and its whole subtree, children first. With children
    // holding 0 and 3 links the parent counts 3, and only the first child is empty. An empty task
    // therefore has only empty descendants, so deleting it with its subtree loses no object link.
    int count = 0;
    for (Task* child : task->getChildTasks())
        count += collectEmptyTasks(child, empty);
    count += scheduleProject()->getLinkSet()->countLinkedObjects(task);
    if (count == 0)
        empty.insert(task);
    return count;
}

// Merges the lags of two consecutive links into one for the direct link. The first link decides
// which end of the predecessor counts, the second which end of the successor: start to start
// followed by finish to finish gives start to finish.
model::LagInfo Tools4D::combineLags(const model::LagInfo& first, const model::LagInfo& second)
{
    const bool fromStart
        = first.type == model::LagInfo::StartToFinish || first.type == model::LagInfo::StartToStart;
    const bool toFinish = second.type == model::LagInfo::FinishToFinish
        || second.type == model::LagInfo::StartToFinish;
    int type = model::LagInfo::FinishToStart;
    if (fromStart)
        type = toFinish ? model::LagInfo::StartToFinish : model::LagInfo::StartToStart;
    else if (toFinish)
        type = model::LagInfo::FinishToFinish;
    double value = first.value;
    if (first.unit == second.unit) {
        value += second.value;
    } else {
        // The sum is kept in the unit of the first lag. If the second value cannot be converted,
        // the first value is used alone.
        basic::ErrorCode conversion;
        const double converted = second.valueInUnit(conversion, first.unit);
        if (conversion.code >= 0)
            value += converted;
    }
    return model::LagInfo(type, value, first.unit);
}

} // namespace domainBim
