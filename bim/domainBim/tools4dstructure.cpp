// The task structure of a generated schedule: the tasks of the ordered process components, the
// locations of the building structure with their takts, and the work packages linked to the
// objects of their location.

#include "tools4d.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>

#include <model/objectlinks.h>
#include <model/propertytype.h>

#include <basic/platform.h>

#include <QMap>

namespace domainBim {

namespace {

const QString SourcePc = QStringLiteral("pc:SourcePc");
const QString SourceBs = QStringLiteral("pc:SourceBs");

bool isInheritableType(const QString& name)
{
    // A name that is not registered as a string type counts as not inheritable.
    const model::PropertyType* type
        = model::PropertyType::lookupByName(name, model::DataTypeString);
    return type && type->isInheritable();
}

QString framed(const QString& suffix)
{
    // An empty suffix adds no brackets, so the key of a plain task differs from that of a group:
    // "A" gives "[A]", an empty text gives nothing.
    return suffix.isEmpty() ? QString() : QLatin1Char('[') + suffix + QLatin1Char(']');
}

// The children of the container that are elements of the given type, in order.
template <class Element> QList<Element*> childrenOf(model::IContainer* container)
{
    // A null container gives an empty list, so callers need no check of their own before asking
    // for children.
    QList<Element*> children;
    for (int i = 0; container && i < container->childCount(); ++i) {
        if (auto* child = dynamic_cast<Element*>(container->childAt(i)))
            children.append(child);
    }
    return children;
}

// The element's own keys; with an inheritable key type and none of its own, those of its
// nearest ancestor of the same type that has some.
template <class Element>
QList<model::PropertyTypeKey> inheritedKeys(Element* element,
    QList<model::PropertyTypeKey> (Element::*ownKeys)() const, const QString& typeName)
{
    QList<model::PropertyTypeKey> keys = (element->*ownKeys)();
    if (!keys.isEmpty() || !isInheritableType(typeName))
        return keys;
    // The search ends at the first parent of another type. Keys are taken whole from one ancestor
    // and are not merged across levels.
    for (auto* parent = dynamic_cast<Element*>(element->getParent()); parent;
         parent = dynamic_cast<Element*>(parent->getParent())) {
        if (!(parent->*ownKeys)().isEmpty())
            return (parent->*ownKeys)();
    }
    return keys;
}

// Objects of `objects` that lie in `among`, in a fixed order.
QList<domainGeometry3D::GeometryBaseElement*> objectsAmong(
    const Tools4D::ObjectSet& objects, const Tools4D::ObjectSet& among)
{
    QList<domainGeometry3D::GeometryBaseElement*> found;
    for (domainGeometry3D::GeometryBaseElement* object : objects) {
        if (among.contains(object))
            found.append(object);
    }
    return found;
}

} // namespace

Tools4D::ObjectSet Tools4D::componentObjects(ComponentElement* element) const
{
    return objectsIn(componentProject()->getLinkSet(), element);
}

Tools4D::ObjectSet Tools4D::elementObjects(StructureElement* element) const
{
    return objectsIn(structureProject()->getLinkSet(), element);
}

// Adds all objects of a task in one transaction. The clean-up later counts these links, so a task
// that gets none here or in its subtree is treated as empty.
void Tools4D::linkTaskToObjects(
    Task* task, const QList<domainGeometry3D::GeometryBaseElement*>& objects)
{
    model::ObjectToObjectSet* links = scheduleProject()->getLinkSet();
    const QList<model::IObject*> targets(objects.begin(), objects.end());
    links->startTransaction();
    links->addLinks(task, targets, basic::currentUserName(), QDateTime::currentDateTime());
    links->finishTransaction();
}

QList<model::PropertyTypeKey> Tools4D::orderKeysOf(ComponentElement* element) const
{
    return inheritedKeys(element, &ComponentElement::getOwnOrderKeys, QStringLiteral("OrderKeys"));
}

QList<model::PropertyTypeKey> Tools4D::taktKeysOf(StructureElement* element) const
{
    return inheritedKeys(element, &StructureElement::getTaktKeys, QStringLiteral("TaktKey"));
}

QString Tools4D::groupingValue(domainGeometry3D::GeometryBaseElement* object,
    const model::PropertyTypeKey& key, bool inherited)
{
    const QString value = geometryProject()
                              ->getPropertyValue(object, key, true, inherited, nullptr, true, {})
                              .toString();
    // Objects without a value form a group of their own with a visible name; otherwise the group
    // task would have an empty name and its key would equal that of the ungrouped task.
    return value.isEmpty() ? QStringLiteral("(empty)") : value;
}

// Builds the key of a task from its parent's key plus its component and structure parts, with a
// dash for a missing part. Component c1 with value A gives the parent key followed by
// "PC.c1[A];BS.-;". The format must stay in step with the keys of oldTaskIds, or no earlier ID is
// found; the result is then empty.
QString Tools4D::findOldTaskId(
    Task* parent, Component* component, const QString& suffix, StructureElement* element)
{
    QString key = sourceKey(parent);
    key += component
        ? QStringLiteral("PC.") + component->getID() + framed(suffix) + QLatin1Char(';')
        : QStringLiteral("PC.-;");
    key += element ? QStringLiteral("BS.") + element->getID() + framed(suffix) + QLatin1Char(';')
                   : QStringLiteral("BS.-;");
    return oldTaskIds.value(key);
}

// Creates the tasks of the ordered components below the root and returns the leaves, the tasks
// under which the building structure is built. The root task is among them if the root component
// itself is a leaf.
QList<Tools4D::Task*> Tools4D::collectLeaves(Task* root, Component* componentRoot)
{
    QList<Task*> leaves;
    if (isLeafComponent(componentRoot))
        leaves.append(root);
    const ObjectSet objects = componentObjects(componentRoot);
    for (ComponentElement* child : childrenOf<ComponentElement>(componentRoot))
        createComponentTasks(root, child, leaves, objects);
    return leaves;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
bool Tools4D::isLeafComponent(ComponentElement* element)
{
    // A leaf is where the ordered part of the component tree ends: an element without children, or
    // one with at least one child component lacking the order flag. Folders are looked through. An
    // ordered component with one ordered and one unordered child is therefore a leaf and still
    // gets child tasks.
    if (!element)
        return false;
    auto* component = dynamic_cast<Component*>(element);
    if (component && !component->getOrderFlag())
        return false;
    const QList<ComponentElement*> children = childrenOf<ComponentElement>(element);
    if (children.isEmpty())
        return true;
    for (ComponentElement* child : children) {
        auto* childComponent = dynamic_cast<Component*>(child);
        if (childComponent ? !childComponent->getOrderFlag() : isLeafComponent(child))
            return true;
    }
    return false;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void Tools4D::createComponentTasks(
    Task* parent, ComponentElement* element, QList<Task*>& leaves, ObjectSet objects)
{
    if (progressCanceled())
        return;
    // The set is passed by value, so objects collected on the way down reach the descendants but
    // not the siblings.
    objects.unite(componentObjects(element));
    auto* component = dynamic_cast<Component*>(element);
    if (!component) {
        // A folder gets no task; its children are placed directly under the parent, with the
        // folder's objects added to theirs.
        for (ComponentElement* child : childrenOf<ComponentElement>(element))
            createComponentTasks(parent, child, leaves, objects);
        return;
    }
    // The walk stops here, since components without the order flag become work packages inside the
    // locations in addWorkPackages().
    if (!component->getOrderFlag())
        return;
    Task* task = createTaskOfComponent(parent, component);

    const QList<model::PropertyTypeKey> keys = orderKeysOf(component);
    if (keys.isEmpty()) {
        if (isLeafComponent(component)) {
            if (!objects.isEmpty())
                leafObjects.insert(task, objects);
            leaves.append(task);
        }
        for (ComponentElement* child : childrenOf<ComponentElement>(component))
            createComponentTasks(task, child, leaves, objects);
        return;
    }
    // Groups are formed from the objects of the whole subtree, so a value that occurs only at a
    // descendant also gets its group. The set handed down is passed separately as the reference.
    ObjectSet grouped = objects;
    collectComponentObjects(component, grouped);
    splitByOrderKey(component, task, keys.first(), grouped, objects);
    const bool leaf = isLeafComponent(component);
    for (Task* group : task->getChildTasks()) {
        const ObjectSet groupObjectsOfLeaf = leafObjects.value(group);
        // With order keys the groups become the leaves instead of the component's own task, and
        // each descendant is created once per group with only that group's objects.
        if (leaf)
            leaves.append(group);
        for (ComponentElement* child : childrenOf<ComponentElement>(component))
            createComponentTasks(group, child, leaves, groupObjectsOfLeaf);
    }
}

Tools4D::Task* Tools4D::createTaskOfComponent(Task* parent, Component* component)
{
    // The old ID is looked up before the task exists, by its parent and its component. Registering
    // the task afterwards is what lets the link methods find it.
    Task* task = createTask(
        parent, findOldTaskId(parent, component, QString(), nullptr), component->getName());
    registerTaskOfComponent(component, task);
    componentOfTask.insert(task, component);
    applyProcessComponent(component, task, false, UpdateConfig());
    return task;
}

void Tools4D::registerTaskOfComponent(Component* component, Task* task)
{
    tasksOfComponent[component].insert(task);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void Tools4D::collectComponentObjects(ComponentElement* element, ObjectSet& objects)
{
    objects.unite(componentObjects(element));
    for (ComponentElement* child : childrenOf<ComponentElement>(element))
        collectComponentObjects(child, objects);
}

// Creates one task per value of the key. `objects` decides which groups exist, `reference` which
// objects are recorded as leaf objects. With a and b having the values A and B, and only a in the
// reference, both groups are created, but B gets an empty leaf set while its group set still holds
// b.
void Tools4D::splitByOrderKey(Component* component, Task* task, const model::PropertyTypeKey& key,
    const ObjectSet& objects, const ObjectSet& reference)
{
    const bool inherit = isInheritableType(QStringLiteral("OrderKeys"));
    // The map sorts by text, which fixes the order of the group tasks: "10" comes before "2".
    QMap<QString, ObjectSet> all;
    QMap<QString, ObjectSet> inReference;
    for (domainGeometry3D::GeometryBaseElement* object : objects) {
        const QString value = groupingValue(object, key, inherit);
        all[value].insert(object);
        ObjectSet& in = inReference[value];
        if (reference.contains(object))
            in.insert(object);
    }
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const QString& value = it.key();
        Task* group = createTask(task, findOldTaskId(task, component, value, nullptr), value);
        // restrictToGroups() later uses this full set as a filter for everything created below the
        // group.
        groupObjects.insert(group, it.value());
        setTaskMode(group);
        leafObjects.insert(group, inReference.value(value));
        componentOfTask.insert(group, component);
        setTaskValue(group, SourcePc, model::DataTypeIDREF,
            component->getID() + QLatin1Char('[') + value + QLatin1Char(']'));
    }
}

// Builds the locations below one leaf task. `located` receives the tasks that get work packages,
// `tasks` the task of each element for the structure links; a root without children leaves `tasks`
// untouched.
void Tools4D::createStructure(
    Task* leaf, QSet<Task*>& located, QHash<StructureElement*, Task*>& tasks)
{
    StructureElement* root = m_calculationConfig.getBsRootElement();
    const QList<StructureElement*> children = childrenOf<StructureElement>(root);
    // A root without children is the only location; the leaf task stands for it, as the
    // schedule's root task stands for the root element.
    if (children.isEmpty()) {
        const ObjectSet objects = elementObjects(root);
        if (!objects.isEmpty())
            locateObjects(root, leaf, objects, located);
        return;
    }
    for (StructureElement* child : children)
        createStructureTasks(child, leaf, located, tasks);
}

// Makes the task a location itself or, if the element has takt keys, each of its takts. In the
// second case the task above the takts gets no objects of its own.
void Tools4D::locateObjects(
    StructureElement* element, Task* location, const ObjectSet& objects, QSet<Task*>& located)
{
    const QList<model::PropertyTypeKey> keys = taktKeysOf(element);
    if (keys.isEmpty()) {
        located.insert(location);
        locationObjects.insert(location, objects);
        return;
    }
    // The task can already have children, for example the tasks of ordered components when it is a
    // leaf. Only those added by the split are takts, which counts on new tasks being appended at
    // the end.
    const int before = location->getChildTasks().size();
    splitByTaktKey(element, location, keys.first(), objects);
    const QList<Task*> children = location->getChildTasks();
    for (int i = before; i < children.size(); ++i)
        located.insert(children.at(i));
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void Tools4D::createStructureTasks(StructureElement* element, Task* parent, QSet<Task*>& located,
    QHash<StructureElement*, Task*>& tasks)
{
    const ObjectSet objects = elementObjects(element);
    const QList<StructureElement*> children = childrenOf<StructureElement>(element);
    // An end element without objects is left out at once. One with children gets a task even if
    // all of them turn out empty; the clean-up removes it then.
    if (children.isEmpty() && objects.isEmpty())
        return;
    Task* location = createTask(
        parent, findOldTaskId(parent, nullptr, QString(), element), element->getName());
    applyBuildingStructureElement(element, location);
    tasks.insert(element, location);
    if (!children.isEmpty()) {
        // Objects attached directly to an element with children make it a location besides its
        // children, without a split into takts.
        if (!objects.isEmpty()) {
            located.insert(location);
            locationObjects.insert(location, objects);
        }
        for (StructureElement* child : children)
            createStructureTasks(child, location, located, tasks);
        return;
    }
    locateObjects(element, location, objects, located);
}

// Groups the objects of a location by the takt value. The sorted map gives the takts their order,
// and createTaktLinks() relies on it, as it links each takt to its preceding sibling.
void Tools4D::splitByTaktKey(StructureElement* element, Task* location,
    const model::PropertyTypeKey& key, const ObjectSet& objects)
{
    QMap<QString, ObjectSet> groups;
    for (domainGeometry3D::GeometryBaseElement* object : objects)
        groups[groupingValue(object, key, true)].insert(object);
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        const QString& value = it.key();
        Task* takt = createTask(location, findOldTaskId(location, nullptr, value, element), value);
        setTaskMode(takt);
        locationObjects.insert(takt, it.value());
        setTaskValue(takt, SourceBs, model::DataTypeIDREF,
            element->getID() + QLatin1Char('[') + value + QLatin1Char(']'));
        // Marks the task for createTaktLinks(), which ignores all other locations.
        taktTasks.insert(takt);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void Tools4D::addWorkPackages(
    Task* location, ComponentElement* element, const ObjectSet& available, ObjectSet accumulated)
{
    auto* component = dynamic_cast<Component*>(element);
    const QList<ComponentElement*> children = childrenOf<ComponentElement>(element);
    // Folders and ordered components create no task here, as ordered ones already have theirs. The
    // walk goes through them to the components without the order flag; an ordered component
    // without children puts its objects directly on the location.
    if (!component || component->getOrderFlag()) {
        if (component && children.isEmpty()) {
            QList<domainGeometry3D::GeometryBaseElement*> objects
                = objectsAmong(accumulated, available);
            // An object can come both from above and from the component itself. The doubles
            // disappear in restrictToGroups(), which works on a set.
            objects += objectsAmong(componentObjects(component), available);
            if (!objects.isEmpty())
                linkTaskToObjects(location, restrictToGroups(location, objects));
            return;
        }
        for (ComponentElement* child : children)
            addWorkPackages(location, child, available, accumulated);
        return;
    }
    if (!children.isEmpty()) {
        // The component's own objects are passed on to its children, since only the ends of the
        // tree are linked to objects. Those outside the location are left out.
        for (domainGeometry3D::GeometryBaseElement* object :
            objectsAmong(componentObjects(component), available))
            accumulated.insert(object);
        addWorkPackageGroup(component, location, available, accumulated);
        return;
    }
    addWorkPackageLeaf(component, location, available, accumulated);
}

void Tools4D::addWorkPackageGroup(
    Component* component, Task* parent, const ObjectSet& available, ObjectSet accumulated)
{
    // Created without checking for objects, as they are known only further down. If nothing
    // arrives below, the clean-up removes the task again.
    Task* task = createTaskOfComponent(parent, component);
    const QList<model::PropertyTypeKey> keys = orderKeysOf(component);
    const QList<ComponentElement*> children = childrenOf<ComponentElement>(component);
    if (keys.isEmpty()) {
        for (ComponentElement* child : children)
            addWorkPackages(task, child, available, accumulated);
        return;
    }
    // The groups cover the whole subtree and not just this location, so some can stay without
    // objects here and fall to the clean-up. Only the accumulated objects are handed on to the
    // children, each in its group.
    ObjectSet grouped = accumulated;
    collectComponentObjects(component, grouped);
    splitByOrderKey(component, task, keys.first(), grouped, accumulated);
    for (Task* group : task->getChildTasks()) {
        const ObjectSet inGroup = leafObjects.value(group);
        for (ComponentElement* child : children)
            addWorkPackages(group, child, available, inGroup);
    }
}

void Tools4D::addWorkPackageLeaf(
    Component* component, Task* parent, const ObjectSet& available, ObjectSet accumulated)
{
    const QList<model::PropertyTypeKey> keys = orderKeysOf(component);
    if (!keys.isEmpty()) {
        Task* task = createTaskOfComponent(parent, component);
        ObjectSet grouped = accumulated;
        collectComponentObjects(component, grouped);
        // Here the objects are cut to the location before the split, so only values that occur in
        // it form groups. The same set serves as reference, which makes the leaf objects of a
        // group equal to its full set.
        const QList<domainGeometry3D::GeometryBaseElement*> availableGrouped
            = objectsAmong(grouped, available);
        const ObjectSet restricted(availableGrouped.begin(), availableGrouped.end());
        splitByOrderKey(component, task, keys.first(), restricted, restricted);
        for (Task* group : task->getChildTasks()) {
            // Checked first because the index operator below would otherwise add an empty entry
            // for the task.
            if (!leafObjects.contains(group))
                continue;
            const ObjectSet& inGroup = leafObjects[group];
            const QList<domainGeometry3D::GeometryBaseElement*> objects = restrictToGroups(group,
                QList<domainGeometry3D::GeometryBaseElement*>(inGroup.begin(), inGroup.end()));
            if (!objects.isEmpty())
                linkTaskToObjects(group, objects);
        }
        return;
    }
    QList<domainGeometry3D::GeometryBaseElement*> objects = objectsAmong(accumulated, available);
    objects += objectsAmong(componentObjects(component), available);
    // Without order keys the objects are known before the task is created, so a component with
    // nothing to do in the location gets no task.
    if (objects.isEmpty())
        return;
    Task* task = createTaskOfComponent(parent, component);
    linkTaskToObjects(task, restrictToGroups(task, objects));
}

// Keeps the objects contained in every group from the task up to the root. With {a, b, c}, a group
// {a, b} and a higher group {b, c}, only b remains. This is needed because a component below a
// group still brings all its own objects, including those with another value.
QList<domainGeometry3D::GeometryBaseElement*> Tools4D::restrictToGroups(
    Task* task, const QList<domainGeometry3D::GeometryBaseElement*>& objects)
{
    ObjectSet kept(objects.begin(), objects.end());
    for (Task* current = task; current; current = current->getParentTask()) {
        // Tasks that are not order groups set no limit, and the check also keeps the index
        // operator from adding entries for them.
        if (!groupObjects.contains(current) || kept.isEmpty())
            continue;
        const ObjectSet& group = groupObjects[current];
        for (domainGeometry3D::GeometryBaseElement* object : objects) {
            if (!group.contains(object))
                kept.remove(object);
        }
    }
    return QList<domainGeometry3D::GeometryBaseElement*>(kept.begin(), kept.end());
}

} // namespace domainBim
