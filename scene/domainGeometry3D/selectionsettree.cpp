/*
 * Sets own their sub-sets and member references as children, and a project's sets hang below one
 * root that a tree model shows. A new set joins its parent first and is then registered in the
 * repository through adopt, while member references live in the tree alone. Bulk member changes
 * run between the model's startReset and finishReset, the latter reached through
 * finishMemberChange. The recursive walkers at the top gather sets into lists before callers
 * register, unregister or delete them. Deletion by the user-facing operations goes through the
 * application-wide project and does nothing where there is none.
 */
#include "selectionsettree.h"

#include "elementcollection.h"
#include "geometricelement.h"
#include "geometryproject.h"
#include "groupbypropertylistconfig.h"
#include "objecthierarchymodel.h"
#include "selectionsetfiles.h"
#include "selectionsetscontainer.h"
#include "smartsetcontainer.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/property.h>

#include <QHash>

#include <memory>

namespace domainGeometry3D {

namespace {

// The node of the tree below the container with the identifier; `found` tells whether the
// search met it at all.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
SelectionSetsContainer* findBelow(
    const model::IContainer* container, const QString& id, bool& found)
{
    // Null alone can't end the search: a node with the identifier that is no set also yields null.
    // The flag stops the walk there, so a later set with the same identifier is not returned in
    // its place.
    for (int i = 0; i < container->childCount() && !found; ++i) {
        model::IContainerObject* child = container->childAt(i);
        auto* element = dynamic_cast<model::Element*>(child);
        if (!element)
            continue;
        if (element->getID() == id) {
            found = true;
            return dynamic_cast<SelectionSetsContainer*>(element);
        }
        if (auto* set = dynamic_cast<SelectionSetsContainer*>(element)) {
            // The condition is the flag, not the pointer, so that a null result for a node that
            // was met is passed up as the final answer.
            if (SelectionSetsContainer* hit = findBelow(set, id, found); found)
                return hit;
        }
    }
    return nullptr;
}

// Appends the sets below the container that hold no member reference below them, each after
// the sets below it; true when the container holds a member reference at any depth.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
bool collectEmptySets(const model::IContainer* container, QList<model::Element*>& empty)
{
    // Any child that is not a set counts as a member. If A holds B and C, and just C has a
    // reference, B is appended and A is kept; if A holds nothing but an empty B, the list becomes
    // B, A. The container passed in is never appended itself, its state is just returned.
    bool members = false;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        auto* set = dynamic_cast<SelectionSetsContainer*>(child);
        if (!set)
            members = true;
        else if (collectEmptySets(set, empty))
            members = true;
        else
            empty.append(set);
    }
    return members;
}

QList<SelectionSetsContainer*> setsBelow(const model::IContainer* container)
{
    // The list is complete before the caller acts on it, so changes to the repository or the tree
    // don't disturb the walk.
    QList<SelectionSetsContainer*> sets;
    collectSelectionSets(container, sets);
    return sets;
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectSelectionSets(const model::IContainer* container, QList<SelectionSetsContainer*>& sets)
{
    for (int i = 0; i < container->childCount(); ++i) {
        if (auto* set = dynamic_cast<SelectionSetsContainer*>(container->childAt(i))) {
            sets.append(set);
            collectSelectionSets(set, sets);
        }
    }
}

// Null is answered with false, since both casts then give null.
bool isSetMemberKind(model::IObject* object)
{
    if (dynamic_cast<GeometricElement*>(object))
        return true;
    // A plain container is refused: it groups elements and is no element itself, whereas a
    // composite one stands for a single object made of parts.
    const auto* container = dynamic_cast<GeometricContainer*>(object);
    return container && container->isComposite();
}

// The members are built in the order of their declaration, so the files object receives this tree
// while the hierarchy is still null. The root is not passed through adopt; the destructor
// accordingly leaves it out when it unregisters the sets.
SelectionSetTree::SelectionSetTree(Project& project)
    : m_project(project)
    , m_root(new SelectionSetsContainer(nullptr, basic::createId(), project.getName()))
    , m_files(std::make_unique<SelectionSetFiles>(*this))
{
    auto* hierarchy = new ObjectHierarchyModel(m_root, QStringLiteral("SelSet"), &project, nullptr);
    hierarchy->setSelectionSetFiles(m_files.get());
    m_hierarchy = hierarchy;
}

// The project and its repository must still be alive here, because the sets are unregistered from
// it.
SelectionSetTree::~SelectionSetTree()
{
    // The model goes first, as it works on the root and the files; the files object is released
    // after this body has run. The sets leave the repository before they are deleted, or it would
    // be left holding pointers to freed objects.
    delete m_hierarchy;
    for (SelectionSetsContainer* set : setsBelow(m_root))
        m_project.getRepository()->removeObject(set);
    m_root->deleteChildren();
    delete m_root;
}

void SelectionSetTree::adopt(SelectionSetsContainer* set)
{
    set->childrenChanged();
    model::addOwnObject(*m_project.getRepository(), set);
}

SelectionSetsContainer* SelectionSetTree::createSelectionSet(
    model::IContainer* parent, const QString& id, const QString& name)
{
    auto* set = new SelectionSetsContainer(parent, id.isEmpty() ? basic::createGuid() : id,
        name.isEmpty() ? QStringLiteral("newSelectionSet") : name);
    adopt(set);
    return set;
}

SmartSetContainer* SelectionSetTree::createSmartSet(
    model::IContainer* parent, const QString& id, const QString& name)
{
    auto* set = new SmartSetContainer(parent, id.isEmpty() ? basic::createGuid() : id,
        name.isEmpty() ? QStringLiteral("newSmartSet") : name);
    adopt(set);
    return set;
}

model::IContainerObject* SelectionSetTree::createContainer(
    model::IContainerObject* parent, const QString& name)
{
    // A null parent fails the cast as well and gives null. An empty name ends up as
    // "newSelectionSet", because the call goes through createSelectionSet.
    auto* container = dynamic_cast<model::IContainer*>(parent);
    if (!container)
        return nullptr;
    return createSelectionSet(container, QString(), name);
}

void SelectionSetTree::addObjectsToContainers(basic::ErrorCode& result,
    const QList<model::IObject*>& objects, const QSet<model::IContainer*>& containers)
{
    result.reset();
    m_hierarchy->startReset();
    for (model::IContainer* container : containers) {
        // Each added object joins this set too, so duplicates in the list give one reference. For
        // the elements a, a, b and a container that already refers to b, one reference is made, to
        // a.
        QSet<model::IObject*> members;
        for (int i = 0; i < container->childCount(); ++i)
            members.insert(container->childAt(i)->getObject());
        for (model::IObject* object : objects) {
            if (members.contains(object) || !isSetMemberKind(object))
                continue;
            members.insert(object);
            auto* reference = new model::HierarchyProxy(container, true);
            reference->setObject(object);
        }
    }
    finishMemberChange(result);
}

void SelectionSetTree::removeObjectsFromContainers(basic::ErrorCode& result,
    const QList<model::Element*>& elements, const QSet<model::IContainer*>& containers)
{
    result.reset();
    m_hierarchy->startReset();
    for (model::IContainer* container : containers) {
        // The references are gathered before the first removal, since removing a child while
        // counting through the indices would skip its neighbour.
        QHash<model::Element*, model::HierarchyProxy*> references;
        for (int i = 0; i < container->childCount(); ++i) {
            auto* reference = dynamic_cast<model::HierarchyProxy*>(container->childAt(i));
            auto* element
                = reference ? dynamic_cast<model::Element*>(reference->getObject()) : nullptr;
            if (element)
                references.insert(element, reference);
        }
        for (model::Element* element : elements) {
            // Taking the entry out of the hash keeps an element listed twice from having its
            // reference deleted twice: the second lookup gives null.
            if (model::HierarchyProxy* reference = references.take(element)) {
                container->removeChild(reference);
                delete reference;
            }
        }
    }
    finishMemberChange(result);
}

// Runs after the members have changed and closes the startReset of the caller, so each startReset
// needs exactly one call of this. Nothing stands between beginUpdate and endUpdate because the
// change is already done.
void SelectionSetTree::finishMemberChange(basic::ErrorCode& result)
{
    m_project.beginUpdate();
    m_project.endUpdate();
    m_hierarchy->finishReset();
    result.code = 1;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void SelectionSetTree::copyStructureFiltered(model::IContainer* source,
    SelectionSetsContainer* target, bool merge, const QSet<model::Element*>& allowed)
{
    // The source may be null, the target may not: it is dereferenced as soon as a source is given.
    if (!source || source == target || target->isDescendantOf(source)
        || source->isDescendantOf(target))
        return;
    model::Repository* repository = m_project.getRepository();
    for (int i = 0; i < source->childCount(); ++i) {
        model::IContainerObject* child = source->childAt(i);
        auto* container = dynamic_cast<GeometricContainer*>(child);
        if (!container || container->isComposite()) {
            // Asking the child for its object makes the copy of a reference point to the element
            // itself and not to the other reference.
            auto* object = dynamic_cast<model::Element*>(child->getObject());
            if (!object || (!allowed.isEmpty() && !allowed.contains(object)))
                continue;
            auto* reference = new model::HierarchyProxy(target, true);
            reference->setObject(object);
            continue;
        }
        SelectionSetsContainer* subSet = nullptr;
        // Without merge the loop never runs and a new sub-set is made each time. With it the first
        // match wins, and a renamed set is still recognised: for a container "Walls", a sub-set
        // now called "Level 1" with the generated name "Walls" is reused.
        for (int j = 0; merge && !subSet && j < target->childCount(); ++j) {
            auto* candidate = dynamic_cast<SelectionSetsContainer*>(target->childAt(j));
            if (candidate
                && (candidate->getName() == container->getName()
                    || getSourceName(candidate) == container->getName()))
                subSet = candidate;
        }
        if (!subSet) {
            subSet = createSelectionSet(target, QString(), QString());
            // The name is set afterwards so that it is taken over as it is; handed to
            // createSelectionSet, an empty one would be replaced by the default name.
            subSet->setName(container->getName());
        }
        QVector<model::IProperty*> values;
        repository->getProperties(container->getID(), values);
        // The values are cloned because the originals stay with the container.
        for (const model::IProperty* value : qAsConst(values))
            repository->setProperty(subSet->getID(), value->clone());
        // Sub-sets are made before it is known whether anything below them is allowed, so a
        // filtered copy can leave empty ones; pruneEmptySets removes such sets.
        copyStructureFiltered(container, subSet, merge, allowed);
    }
}

SmartSetContainer* SelectionSetTree::createSmartSetFromFilter()
{
    SmartSetContainer* set = createSmartSet(m_root, QString(), QStringLiteral("newSmartSet"));
    // The rule has to be in the set before evaluate runs, and the layout signal comes last so that
    // views meet the set with its members. The set takes ownership of the rule.
    auto rule = std::make_unique<RuleFilter>();
    rule->setFilterItems(m_project.getFilterModel()->getFilters());
    set->appendRule(std::move(rule));
    set->evaluate(*this);
    m_hierarchy->sendLayoutChanged();
    return set;
}

// With a source the configuration has no effect; its three switches apply to the project-wide
// collection alone.
void SelectionSetTree::collectCandidates(SelectionSetsContainer* source,
    const GroupByPropertyListConfig& config, QSet<model::Element*>& candidates)
{
    if (source) {
        collectSelectionSetElements(source, candidates);
        return;
    }
    GroupingOptions options;
    options.considerCompositeParts = config.considerCompositeParts;
    options.considerParts = config.considerParts;
    options.considerOpenings = config.considerOpenings;
    m_project.collectCandidateElements(candidates, options);
}

void SelectionSetTree::pruneEmptySets(SelectionSetsContainer* set)
{
    // The set itself survives even when it is empty, as collectEmptySets lists just what lies
    // below it. Nested empty sets come before the ones that hold them.
    QList<model::Element*> empty;
    collectEmptySets(set, empty);
    model::IGlobalProject* global = m_project.getGlobalProject();
    if (global && !empty.isEmpty())
        global->deleteElements(empty, false);
}

void SelectionSetTree::deleteNodes(QSet<model::IContainerObject*>& nodes)
{
    if (model::IGlobalProject* global = m_project.getGlobalProject())
        global->deleteObjects(nodes);
}

void SelectionSetTree::registerSetsBelow(model::IContainer* container)
{
    model::Repository* repository = m_project.getRepository();
    // The test goes by identifier, so a second call adds nothing for sets that are already
    // registered.
    for (SelectionSetsContainer* set : setsBelow(container)) {
        if (!repository->getObject(set->getID()))
            model::addOwnObject(*repository, set);
    }
}

// The sets stay in the tree and are not deleted. registerSetsBelow can register them again, but
// the values dropped here don't come back with that.
void SelectionSetTree::unregisterSetsBelow(model::IContainer* container)
{
    model::Repository* repository = m_project.getRepository();
    for (SelectionSetsContainer* set : setsBelow(container)) {
        repository->removeObject(set);
        repository->removeProperties(set->getID());
    }
}

// The search starts with the children of the root, so the root's own identifier gives null.
SelectionSetsContainer* SelectionSetTree::findSelectionSet(const QString& id) const
{
    bool found = false;
    return findBelow(m_root, id, found);
}

} // namespace domainGeometry3D
