/*
 * Connects the project's elements with their items in the scene graph and picks the elements
 * offered for grouping. Queries and single-element setters ask itemOf for the item number; 0 means
 * that the element has none, and then a query such as isSelected answers 0 and the scene is left
 * alone. The group-wide setters address m_sceneGroup directly. The collecting methods gather all
 * or only the visible elements into a local set and run each through fold, which decides by the
 * options what stands for that object.
 */
#include "geometryproject.h"

#include "geometriccontainer.h"
#include "geometricelement.h"
#include "geometrymodel.h"
#include "modelrootcontainer.h"
#include "scenegraph.h"
#include "selectionsetscontainer.h"
#include "surface.h"

namespace domainGeometry3D {

namespace {

// Makes the queries three-valued: 1 for yes, -1 for no, and 0 from the query itself for an element
// without an item. As -1 is true in a condition, callers have to compare with 1.
int answer(bool yes)
{
    return yes ? 1 : -1;
}

// The last composite container on the way up from the node's parent.
GeometricContainer* outermostCompositeAbove(const model::IContainerObject* node)
{
    // The walk goes on to the top instead of stopping at the first hit, so an element in composite
    // B inside composite A gives A. It starts at the parent: the node itself does not count.
    GeometricContainer* outermost = nullptr;
    for (model::IContainer* parent = node->getParent(); parent; parent = parent->getParent()) {
        auto* container = dynamic_cast<GeometricContainer*>(parent);
        if (container && container->isComposite())
            outermost = container;
    }
    return outermost;
}

void insertElementsBelow(model::IContainer* container, QSet<model::Element*>& output)
{
    model::collectChildElements(container, output, 0);
}

// The candidate that one object of the input stands for, when any.
void fold(model::Element* object, const QSet<model::Element*>& input,
    QSet<model::Element*>& output, const GroupingOptions& options)
{
    // The order of the tests matters: an opening is settled here by its own option, even when it
    // lies in a composite.
    auto* surface = dynamic_cast<Surface*>(object);
    if (surface && surface->isOpening()) {
        if (options.considerOpenings)
            output.insert(object);
        return;
    }
    // A container that is not composite stands for nothing; its children are folded when they are
    // in the input themselves.
    if (auto* container = dynamic_cast<GeometricContainer*>(object)) {
        if (!container->isComposite())
            return;
        if (!options.considerCompositeParts) {
            output.insert(object);
            return;
        }
        // The composite joins its parts only when all that was gathered below it is in the input:
        // with a, b and c below, an input of a and b leaves it out. An empty composite passes, as
        // every set contains the empty set.
        QSet<model::Element*> parts;
        insertElementsBelow(container, parts);
        if (input.contains(parts))
            output.insert(object);
        return;
    }
    auto* element = dynamic_cast<GeometricElement*>(object);
    // Without considerParts the part is replaced by the object of its parent; three parts of one
    // whole add it once, since the output is a set.
    if (element && element->isCompositePart()) {
        if (options.considerParts) {
            output.insert(object);
        } else if (model::IContainer* parent = element->getParent()) {
            if (auto* whole = dynamic_cast<model::Element*>(parent->getObject()))
                output.insert(whole);
        }
        return;
    }
    if (GeometricContainer* composite = outermostCompositeAbove(object)) {
        output.insert(options.considerCompositeParts ? object : composite);
        return;
    }
    if (!options.considerParts) {
        output.insert(object);
        return;
    }
    // A surface with composite parts is replaced by what lies below it; an object that is no
    // GeometricElement adds nothing on this path.
    if (surface && surface->hasCompositeParts())
        insertElementsBelow(surface, output);
    else if (element)
        output.insert(object);
}

} // namespace

// --- Queries ---------------------------------------------------------------------------------

int Project::isSelected(const model::Element* element) const
{
    const quint32 item = itemOf(element);
    return item ? answer(scene()->isItemSelected(item)) : 0;
}

int Project::isVisible(const model::Element* element) const
{
    const quint32 item = itemOf(element);
    return item ? answer(scene()->isItemVisible(item)) : 0;
}

int Project::isLocked(const model::Element* element) const
{
    const quint32 item = itemOf(element);
    return item ? answer(scene()->isItemLocked(item)) : 0;
}

int Project::isWired(const model::Element* element) const
{
    const quint32 item = itemOf(element);
    return item ? answer(scene()->isItemWired(item)) : 0;
}

quint32 Project::getStatus(const model::Element* element) const
{
    // Selection sets have no scene item; they count as visible.
    if (!m_view || dynamic_cast<const SelectionSetsContainer*>(element))
        return 1;
    const quint32 item = itemOf(element);
    // A result of 0 can mean no item as well as an item with none of the four flags.
    if (!item)
        return 0;
    const SceneGraph* graph = scene();
    quint32 status = 0;
    if (graph->isItemVisible(item))
        status |= model::IStatusObject::Visible;
    if (graph->isItemSelected(item))
        status |= model::IStatusObject::Selected;
    if (graph->isItemWired(item))
        status |= model::IStatusObject::Wired;
    if (graph->isItemLocked(item))
        status |= model::IStatusObject::Locked;
    return status;
}

void Project::getVisibleObjects(QSet<model::Element*>& elements) const
{
    if (const SceneGraph* graph = scene())
        graph->collectVisibleElements(elements, m_sceneGroup);
    // Model roots are asked for one by one and added to what the graph collected. The test is for
    // 1 because -1, the answer for a hidden root, would pass as true.
    for (Model* model : getGeometricModels()) {
        if (isVisible(model->getRoot()) == 1)
            elements.insert(model->getRoot());
    }
}

void Project::getHiddenObjects(QSet<model::Element*>& elements) const
{
    if (const SceneGraph* graph = scene())
        graph->collectHiddenElements(elements, m_sceneGroup);
}

void Project::getLockedElements(QSet<GeometricElement*>& elements) const
{
    // The set can hold other kinds than GeometricElement, so it is gathered first and narrowed by
    // the cast. qAsConst keeps the loop from detaching it.
    QSet<model::Element*> locked;
    getLockedObjects(locked);
    for (model::Element* object : qAsConst(locked)) {
        if (auto* element = dynamic_cast<GeometricElement*>(object))
            elements.insert(element);
    }
}

// --- Setters ---------------------------------------------------------------------------------

void Project::setVisible(model::Element* element, bool on)
{
    if (element)
        setElementVisible(element, on);
}

void Project::setElementVisible(model::Element* element, bool on)
{
    if (const quint32 item = itemOf(element))
        on ? scene()->showItem(item) : scene()->hideItem(item);
}

void Project::setSelected(model::Element* element, bool on)
{
    if (const quint32 item = itemOf(element))
        on ? scene()->selectItem(item) : scene()->deselectItem(item);
}

void Project::setLocked(model::Element* element, bool on)
{
    // The null test comes first because the base class is called with the element even when it has
    // no scene item.
    if (!element)
        return;
    model::IProject::setLocked(element, on);
    if (const quint32 item = itemOf(element))
        on ? scene()->setLocked(item) : scene()->clearLocked(item);
}

void Project::setWired(model::Element* element, bool on)
{
    if (const quint32 item = itemOf(element))
        on ? scene()->setWired(item) : scene()->clearWired(item);
}

void Project::setVisibleList(const QList<model::Element*>& elements, bool on)
{
    for (model::Element* element : elements)
        setElementVisible(element, on);
}

void Project::setSelectedList(const QList<model::Element*>& elements, bool on)
{
    for (model::Element* element : elements)
        setSelected(element, on);
}

void Project::setLockedList(const QList<model::Element*>& elements, bool on)
{
    for (model::Element* element : elements) {
        if (const quint32 item = itemOf(element))
            on ? scene()->setLocked(item) : scene()->clearLocked(item);
    }
}

void Project::setVisibleAll(bool on)
{
    if (SceneGraph* graph = scene())
        on ? graph->showGroupItems(m_sceneGroup) : graph->hideGroupItems(m_sceneGroup);
}

void Project::setSelectedAll(bool on)
{
    if (SceneGraph* graph = scene())
        on ? graph->selectGroup(m_sceneGroup) : graph->deselectGroup(m_sceneGroup);
}

void Project::setLockedAll(bool on)
{
    if (SceneGraph* graph = scene())
        on ? graph->setLockedGroup(m_sceneGroup) : graph->clearLockedGroup(m_sceneGroup);
}

void Project::lockObjects(const QList<model::IObject*>& objects)
{
    for (model::IObject* object : objects) {
        // Going through setLocked tells the base class as well as the scene; objects that are no
        // Element are passed over.
        if (auto* element = dynamic_cast<model::Element*>(object))
            setLocked(element, true);
    }
}

void Project::setColorLocked(bool on)
{
    if (SceneGraph* graph = scene())
        graph->setColorLocked(on);
}

// --- Candidates for grouping -----------------------------------------------------------------

void Project::collectCandidateElements(
    QSet<model::Element*>& elements, const GroupingOptions& options)
{
    QSet<model::Element*> all;
    getAllElements(all);
    filterByGroupingOptions(all, elements, options);
}

void Project::collectVisibleCandidateElements(
    QSet<model::Element*>& elements, const GroupingOptions& options)
{
    // With considerCompositeParts set, a composite with a hidden part drops out, because fold
    // misses that part in the visible set.
    QSet<model::Element*> visible;
    getVisibleObjects(visible);
    filterByGroupingOptions(visible, elements, options);
}

void Project::filterByGroupingOptions(const QSet<model::Element*>& input,
    QSet<model::Element*>& output, const GroupingOptions& options)
{
    // The output must be another set than the input: inserting into the set being walked would
    // invalidate the loop, and fold also looks up composite parts in the unchanged input.
    for (model::Element* object : input)
        fold(object, input, output, options);
}

int Project::getObjectAccessRights(
    model::IContainerObject* node, const model::PropertyTypeKey& key) const
{
    // Selection set containers get the default rights whatever the key; the base class decides for
    // the others.
    if (dynamic_cast<SelectionSetsContainer*>(node))
        return model::IPropertyProvider::DefaultAccessRights;
    return model::IProject::getObjectAccessRights(node, key);
}

} // namespace domainGeometry3D
