// The links of a generated schedule: from the relations of the process components and the
// building structure, and from the order of the takts.

#include "tools4d.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskrelation.h>
#include <domainBuildingStructure/bsrelation.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponentrelation.h>
#include <domainResources/processcomponents.h>

namespace domainBim {

namespace {

// These names must match the ones used in tools4dstructure.cpp, which writes them to group and
// takt tasks; the link search here recognises the origin of a task by them.
const QString SourcePc = QStringLiteral("pc:SourcePc");
const QString SourceBs = QStringLiteral("pc:SourceBs");

// The process components among the children of the element, those in folders included.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectComponentsThroughFolders(domainProcessComponents::ProcessComponentBaseElement* element,
    QList<domainProcessComponents::ProcessComponent*>& components)
{
    for (int i = 0; i < element->childCount(); ++i) {
        // The test for a component comes first, and a component found is not entered: its own
        // children are reached when createComponentLinks() recurses into it. Only other elements
        // are walked through as folders.
        model::IContainerObject* child = element->childAt(i);
        if (auto* component = dynamic_cast<domainProcessComponents::ProcessComponent*>(child))
            components.append(component);
        else if (auto* folder
            = dynamic_cast<domainProcessComponents::ProcessComponentBaseElement*>(child))
            collectComponentsThroughFolders(folder, components);
    }
}

// The tasks below the task, each before its children; the task itself not among them.
// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectDescendants(domainActivities::Task* task, QList<domainActivities::Task*>& tasks)
{
    for (domainActivities::Task* child : task->getChildTasks()) {
        tasks.append(child);
        collectDescendants(child, tasks);
    }
}

} // namespace

// The common gate for new links. It drops pairs with a missing end and links from a task to
// itself, so callers can pass whatever their lookups return.
void Tools4D::addLink(Task* predecessor, Task* successor, const model::LagInfo& lag)
{
    if (predecessor && successor && predecessor != successor)
        scheduleProject()->getTaskRelation().addPredecessor(successor, predecessor, lag);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void Tools4D::createComponentLinks(ComponentElement* element)
{
    // Needed for the recursion below, where the cast yields null for a child that is not a
    // component element.
    if (!element)
        return;
    auto* component = dynamic_cast<Component*>(element);
    if (!component) {
        for (int i = 0; i < element->childCount(); ++i)
            createComponentLinks(dynamic_cast<ComponentElement*>(element->childAt(i)));
        return;
    }
    // Components without the order flag have no tasks yet when this runs. Their work packages are
    // linked later by createSectionLinks(), location by location.
    if (!component->getOrderFlag())
        return;
    // The components in folders count as children, as they do for the task structure.
    QList<Component*> children;
    collectComponentsThroughFolders(component, children);
    domainProcessComponents::ProcessComponentRelation& relation = componentProject()->getRelation();
    for (Component* successor : qAsConst(children)) {
        if (tasksOfComponent.contains(successor)) {
            const QSet<Task*> successorTasks = tasksOfComponent.value(successor);
            const QSet<domainProcessComponents::ProcessComponentLink*> links
                = relation.getPredecessorLinks(successor);
            // Every task of the predecessor is linked with every task of the successor. If the
            // parent is split into two groups, both components have two tasks each, and one
            // component link gives four task links.
            for (Task* task : successorTasks) {
                for (const domainProcessComponents::ProcessComponentLink* link : links) {
                    const QSet<Task*> predecessors = tasksOfComponent.value(link->getPredecessor());
                    for (Task* predecessor : predecessors)
                        addLink(predecessor, task, link->getLag());
                }
            }
        }
        createComponentLinks(successor);
    }
}

// Goes through all links of the building structure but uses only those with both ends in the given
// table. An element without children and objects gets no task, so its links fall away here.
void Tools4D::createStructureLinks(Task* /*leaf*/, const QHash<StructureElement*, Task*>& tasks)
{
    const QList<domainBuildingStructure::BsLink*>& links
        = structureProject()->getRelation()->getLinkList();
    for (const domainBuildingStructure::BsLink* link : links) {
        Task* successor = tasks.value(link->getSuccessor());
        Task* predecessor = tasks.value(link->getPredecessor());
        if (successor && predecessor)
            addLink(predecessor, successor, link->getLag());
    }
}

// Searches from the task itself upwards, so the nearest task that names a known element wins. A
// work package is thereby assigned to the location it was created in.
Tools4D::StructureElement* Tools4D::findBuildingStructureElement(Task* task)
{
    for (Task* current = task; current; current = current->getParentTask()) {
        if (StructureElement* element
            = findStructureElement(ownText(current, SourceBs, model::DataTypeIDREF)))
            return element;
    }
    return nullptr;
}

// A component can have one task per location. This narrows them to those whose nearest element is
// the given one; with a null element it finds the tasks that have no element above them.
QList<Tools4D::Task*> Tools4D::findTasksInElement(StructureElement* element, Component* component)
{
    QList<Task*> found;
    const QSet<Task*> tasks = tasksOfComponent.value(component);
    for (Task* task : tasks) {
        if (findBuildingStructureElement(task) == element)
            found.append(task);
    }
    return found;
}

// Applies the component links within one structure element. If P precedes C and both occur in E1
// and E2, the C in E1 is linked only to the P in E1. It depends on tasksOfComponent already
// containing the work packages.
void Tools4D::createSectionLinks(Task* task) // NOLINT(misc-no-recursion): walks the model tree
{
    domainProcessComponents::ProcessComponentRelation& relation = componentProject()->getRelation();
    for (Task* child : task->getChildTasks()) {
        if (Component* component = findComponent(ownText(child, SourcePc, model::DataTypeIDREF))) {
            const QSet<domainProcessComponents::ProcessComponentLink*> links
                = relation.getPredecessorLinks(component);
            // The walk up the tree is spared for components without predecessors, where the result
            // would not be used.
            StructureElement* element
                = links.isEmpty() ? nullptr : findBuildingStructureElement(child);
            for (const domainProcessComponents::ProcessComponentLink* link : links) {
                for (Task* predecessor : findTasksInElement(element, link->getPredecessor()))
                    addLink(predecessor, child, link->getLag());
            }
        }
        createSectionLinks(child);
    }
}

// Finds the tasks of the component in the section just before the one containing the task. The
// section is the nearest ancestor with a structure source, and its preceding sibling is the
// previous one.
QList<Tools4D::Task*> Tools4D::findTasksInPreviousSection(Task* task, Component* component)
{
    Task* section = nullptr;
    Task* parent = nullptr;
    for (Task* current = task->getParentTask(); current; current = current->getParentTask()) {
        Task* above = current->getParentTask();
        if (!ownText(current, SourceBs, model::DataTypeIDREF).isEmpty() && above) {
            section = current;
            parent = above;
            break;
        }
    }
    QList<Task*> found;
    if (!section || !component)
        return found;
    // The first section has index 0 and thus no predecessor, which also covers a section that is
    // not found.
    const int index = parent->indexOf(section);
    if (index < 1)
        return found;
    auto* previous = dynamic_cast<Task*>(parent->childAt(index - 1));
    if (!previous)
        return found;
    QList<Task*> below;
    collectDescendants(previous, below);
    for (Task* candidate : qAsConst(below)) {
        // Compares the whole text, so a group task, whose source carries its value in brackets
        // after the ID, does not match; work packages at any depth are considered.
        if (ownText(candidate, SourcePc, model::DataTypeIDREF) == component->getID())
            found.append(candidate);
    }
    return found;
}

// Works like createSectionLinks() but reads the separate location relation and looks in the
// preceding section instead of the same element. These links order a component after its
// predecessors one location earlier.
void Tools4D::createLocationLinks(Task* task) // NOLINT(misc-no-recursion): walks the model tree
{
    domainProcessComponents::ProcessComponentRelation& relation
        = componentProject()->getLocationRelation();
    for (Task* child : task->getChildTasks()) {
        if (Component* component = findComponent(ownText(child, SourcePc, model::DataTypeIDREF))) {
            const QSet<domainProcessComponents::ProcessComponentLink*> links
                = relation.getPredecessorLinks(component);
            for (const domainProcessComponents::ProcessComponentLink* link : links) {
                for (Task* predecessor : findTasksInPreviousSection(child, link->getPredecessor()))
                    addLink(predecessor, child, link->getLag());
            }
        }
        createLocationLinks(child);
    }
}

// Makes the same component run through the takts one after the other. With takts A, B and C, its
// task in B follows the one in A, and its task in C the one in B; A gets no such link.
void Tools4D::createTaktLinks(Task* task)
{
    if (!taktTasks.contains(task))
        return;
    QList<Task*> below;
    collectDescendants(task, below);
    const model::LagInfo lag(model::LagInfo::FinishToStart, 0.0, model::LagInfo::UnitDays);
    for (Task* leaf : qAsConst(below)) {
        // Only tasks without children are linked; the tasks above them just group the work and
        // would repeat the same order.
        if (leaf->childCount() > 0)
            continue;
        Component* component = findComponent(ownText(leaf, SourcePc, model::DataTypeIDREF));
        if (!component)
            continue;
        for (Task* predecessor : findTasksInPreviousSection(leaf, component))
            addLink(predecessor, leaf, lag);
    }
}

} // namespace domainBim
