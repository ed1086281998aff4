/*
 * Keeps the scene's items in parallel arrays, one position per item, and ties them to the model
 * elements, which hold their item index in return. addElement finds the kind of an object,
 * registers it and descends into the children that its kind allows. Later changes mostly just
 * leave marks, namely ItemDirty, pending events and m_sceneChanged, which updateTick works off and
 * reports through the callbacks. Indices count from 1, with 0 for no item, while positions count
 * from 0. An index is not permanent: removeItem gives the last item the freed place.
 */
#include "scenegraph.h"

#include "genericelement.h"
#include "geometriccontainer.h"
#include "geometricelement.h"
#include "geometricproxy.h"
#include "objectalignment.h"
#include "objectlines.h"
#include "objectpoint.h"
#include "objecttext.h"
#include "surface.h"

#include <basic/messageservice.h>
#include <basic/singletons.h>

#include <xqtglData/renderobjects.h>

#include <algorithm>
#include <limits>

namespace domainGeometry3D {

namespace {

// Start value for searching extremes: the first real coordinate replaces it.
constexpr float largestFloat = std::numeric_limits<float>::max();

const basic::SingletonResetRegistrar resetRegistrar(&SceneGraph::resetInstance);

// Centre and half extents of the box between the extremes, in single precision: the empty
// extremes give centre 0 and half extents of minus infinity.
std::array<float, 6> boxFromExtremes(const float* minimum, const float* maximum)
{
    // Extremes of 2 and 6 on an axis give centre 4 and half extent 2.
    std::array<float, 6> box;
    for (int axis = 0; axis < 3; ++axis) {
        box[size_t(axis)] = (minimum[axis] + maximum[axis]) / 2.0f;
        box[size_t(axis) + 3] = (maximum[axis] - minimum[axis]) / 2.0f;
    }
    return box;
}

// The kind of scene item an object of the tree becomes; 0 for one the scene does not draw.
SceneGraph::SceneItemKind drawnKindOf(model::IObject* object)
{
    // The first matching type wins, so a class derived from one of these must be tested before its
    // base to get a kind of its own. A null object fails every cast and gives 0, which addChildren
    // relies on.
    if (dynamic_cast<Surface*>(object))
        return SceneGraph::KindSurface;
    if (dynamic_cast<ObjectLines*>(object))
        return SceneGraph::KindLines;
    if (dynamic_cast<ObjectPoint*>(object))
        return SceneGraph::KindPoint;
    if (dynamic_cast<ObjectAlignment*>(object))
        return SceneGraph::KindAlignment;
    if (dynamic_cast<ObjectText*>(object))
        return SceneGraph::KindText;
    if (dynamic_cast<GenericElement*>(object))
        return SceneGraph::KindGeneric;
    if (auto* element = dynamic_cast<GeometricElement*>(object); element && element->isPointCloud())
        return SceneGraph::KindPointCloud;
    if (dynamic_cast<GeometricContainer*>(object))
        return SceneGraph::KindContainer;
    if (dynamic_cast<GeometricProxy*>(object))
        return SceneGraph::KindProxy;
    return SceneGraph::SceneItemKind(0);
}

bool hasBoxKind(SceneGraph::SceneItemKind kind)
{
    // Depends on the order of the enum: each kind numbered from KindSurface to KindPointCloud gets
    // a box, so a new kind's place decides about it.
    return kind >= SceneGraph::KindSurface && kind <= SceneGraph::KindPointCloud;
}

} // namespace

// Starts with the same empty box that updateBoundingBox computes for a scene without items, so the
// first update of an empty scene reports no change.
SceneGraph::SceneGraph()
{
    const float minimum[3] = {largestFloat, largestFloat, largestFloat};
    const float maximum[3] = {-largestFloat, -largestFloat, -largestFloat};
    m_sceneBox = boxFromExtremes(minimum, maximum);
}

SceneGraph::~SceneGraph() = default;

basic::MessageService& SceneGraph::itemMessages()
{
    // Made at the first call and shared by all scenes.
    static basic::MessageService service;
    return service;
}

// Returns the existing scene to its initial state instead of replacing it, so pointers to it stay
// usable. clear() marks the scene as changed, which is why that flag is reset after it.
void SceneGraph::resetInstance()
{
    SceneGraph* scene = instance();
    if (!scene)
        return;
    scene->clear();
    scene->m_sceneChanged = false;
    scene->m_painterOptions = nullptr;
    scene->m_visualisationMode = 0;
    scene->m_fastPaint = false;
    scene->m_fastPaintLineStep = 1;
    scene->m_colorLocked = false;
    scene->clearCallbacks();
}

const domainGeometry3DGL::PainterOptions& SceneGraph::options() const
{
    // Stands in while no options are set, so the callers need no null test.
    static const domainGeometry3DGL::PainterOptions defaults;
    return m_painterOptions ? *m_painterOptions : defaults;
}

void SceneGraph::setPainterOptions(const domainGeometry3DGL::PainterOptions* options)
{
    // The options are borrowed, not copied: they have to live until others are set or the scene is
    // reset. The scene is emptied as well, so its elements must be added again afterwards.
    m_painterOptions = options;
    clear();
}

// Drops the items and the events not reported yet, but does not visit the elements: they keep
// their callbacks and their old index, which itemOf has to see through. The next tick still
// reports SceneChanged.
void SceneGraph::clear()
{
    m_pendingEvents = 0;
    m_kinds.clear();
    m_flags.clear();
    m_renderObjects.clear();
    m_boxes.clear();
    m_tags.clear();
    m_elements.clear();
    m_sceneChanged = true;
    const float minimum[3] = {largestFloat, largestFloat, largestFloat};
    const float maximum[3] = {-largestFloat, -largestFloat, -largestFloat};
    m_sceneBox = boxFromExtremes(minimum, maximum);
}

// Adding ---------------------------------------------------------------------------------

quint32 SceneGraph::addItem(
    GeometryBaseElement* element, SceneItemKind kind, quint32 flags, qint32 tag)
{
    // A full scene answers 0, the same as for an object that is not drawn.
    if (count() >= Capacity)
        return 0;
    // All six arrays grow together; a position is valid only because their lengths stay equal. A
    // new item is visible whatever flags the caller gave.
    m_kinds.push_back(kind);
    m_flags.push_back(flags | ItemVisible | (hasBoxKind(kind) ? quint32(ItemHasBox) : 0u));
    m_renderObjects.push_back(0);
    m_boxes.push_back({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    m_tags.push_back(tag);
    m_elements.push_back(element);
    // After the push the count is the 1-based index of the new item.
    const quint32 index = count();
    registerItem(index);
    return index;
}

// Connects element and item in both directions. The index is set first because the callbacks find
// the item through it, and the render object's id must be stored before updateItem, which reads
// the box and the meshes by it.
void SceneGraph::registerItem(quint32 index)
{
    GeometryBaseElement* element = m_elements[index - 1];
    if (element)
        element->setSceneIndex(index);
    if (auto* bounded = dynamic_cast<GeometryBoundedElement*>(element)) {
        bounded->setGeometryChangedCallback(this, &SceneGraph::onElementBoxChanged);
        m_renderObjects[index - 1] = bounded->getRenderObjectId();
    }
    updateItem(index);
    if (auto* geometric = dynamic_cast<GeometricElement*>(element))
        geometric->setChangeCallback(this, &SceneGraph::onElementMaterialChanged);
    if (auto* container = dynamic_cast<model::IContainer*>(element)) {
        // One pair of hooks, made with the first container, serves all containers of the scene.
        // Both hooks are the same function, since only the container matters and not which child
        // changed.
        if (!m_containerHooks) {
            const auto hook = [this](model::IContainer* changed, model::IContainerObject*) {
                // The hook outlives a scene that was replaced; only the current one acts.
                if (instance() == this)
                    onContainerChanged(changed);
            };
            m_containerHooks = std::make_shared<const model::IContainer::ChildHooks>(
                model::IContainer::ChildHooks {hook, hook});
        }
        container->setChildHooks(m_containerHooks);
    }
    m_pendingEvents |= BoundingBoxEvent;
    m_sceneChanged = true;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
quint32 SceneGraph::addByKind(
    GeometryBaseElement* element, SceneItemKind kind, quint32 flags, qint32 tag)
{
    // The static casts below rest on drawnKindOf having tested the type, so kind must be the one
    // it gave for this very element. The other element kinds go through the checked cast and give
    // 0 when it fails.
    auto* geometric = dynamic_cast<GeometricElement*>(element);
    switch (kind) {
    case KindContainer:
        return addContainer(static_cast<GeometricContainer*>(element), flags, tag);
    case KindSurface:
        return addSurface(static_cast<Surface*>(element), flags, tag);
    case KindLines:
        return geometric ? addLines(geometric, flags, tag) : 0;
    case KindPoint:
        return geometric ? addPoint(geometric, flags, tag) : 0;
    case KindAlignment:
        return geometric ? addAlignment(geometric, flags, tag) : 0;
    case KindText:
        return geometric ? addText(geometric, flags, tag) : 0;
    case KindPointCloud:
        return geometric ? addPointCloud(geometric, flags, tag) : 0;
    case KindGeneric:
        return addGeneric(element, flags, tag);
    case KindProxy:
        return addProxy(element, flags, tag);
    }
    return 0;
}

void SceneGraph::addChildren(model::IContainer* container, quint32 flags, qint32 tag,
    std::initializer_list<SceneItemKind> kinds)
{
    if (!container)
        return;
    // The tree nodes themselves: a proxy's object is its target, which has an item of its own.
    // A child that has its item already (its container registered again) keeps it, and so
    // does everything below it: a second item would outlive the element.
    for (int i = 0; i < container->countedChildCount(); ++i) {
        // A child that is no geometry element becomes null here and gets kind 0. No caller lists
        // 0, so such a child is skipped together with everything below it.
        auto* child = dynamic_cast<GeometryBaseElement*>(container->childAt(i));
        const SceneItemKind kind = drawnKindOf(child);
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end() && !itemOf(child))
            addByKind(child, kind, flags, tag);
    }
}

// Adds the object with its subtree and returns the index of its own item, not of its children; 0
// when its kind is not drawn or no place is left.
quint32 SceneGraph::addElement(GeometryBaseElement* element, quint32 flags, qint32 tag)
{
    const SceneItemKind kind = drawnKindOf(element);
    return kind ? addByKind(element, kind, flags, tag) : 0;
}

quint32 SceneGraph::addContainer(GeometricContainer* container, quint32 flags, qint32 tag)
{
    // The container gets its place before its children, and when there is none left the whole
    // subtree is skipped. Flags and tag pass unchanged to every descendant that gets an item.
    const quint32 index = addItem(container, KindContainer, flags, tag);
    if (index) {
        // Every kind that drawnKindOf can give is listed, so a new kind has to be added here to
        // appear below containers.
        addChildren(container, flags, tag,
            {KindSurface, KindLines, KindPoint, KindAlignment, KindText, KindGeneric,
                KindPointCloud, KindContainer, KindProxy});
    }
    return index;
}

quint32 SceneGraph::addProxy(GeometryBaseElement* proxy, quint32 flags, qint32 tag)
{
    const quint32 index = addItem(proxy, KindProxy, flags, tag);
    if (index) {
        // Lines, points, texts, alignments and point clouds directly below a proxy get no item.
        addChildren(dynamic_cast<model::IContainer*>(proxy), flags, tag,
            {KindSurface, KindGeneric, KindContainer, KindProxy});
    }
    return index;
}

quint32 SceneGraph::addSurface(Surface* surface, quint32 flags, qint32 tag)
{
    const quint32 index = addItem(surface, KindSurface, flags, tag);
    if (index)
        addChildren(surface, flags, tag, {KindSurface});
    return index;
}

quint32 SceneGraph::addLines(GeometricElement* lines, quint32 flags, qint32 tag)
{
    return addItem(lines, KindLines, flags, tag);
}

quint32 SceneGraph::addPoint(GeometricElement* point, quint32 flags, qint32 tag)
{
    return addItem(point, KindPoint, flags, tag);
}

quint32 SceneGraph::addAlignment(GeometricElement* alignment, quint32 flags, qint32 tag)
{
    // The segments are offered also when the alignment itself found no place.
    const quint32 index = addItem(alignment, KindAlignment, flags, tag);
    addChildren(alignment, flags, tag, {KindPoint, KindAlignment});
    return index;
}

quint32 SceneGraph::addText(GeometricElement* text, quint32 flags, qint32 tag)
{
    return addItem(text, KindText, flags, tag);
}

quint32 SceneGraph::addPointCloud(GeometricElement* cloud, quint32 flags, qint32 tag)
{
    return addItem(cloud, KindPointCloud, flags, tag);
}

quint32 SceneGraph::addGeneric(GeometryBaseElement* element, quint32 flags, qint32 tag)
{
    return addItem(element, KindGeneric, flags, tag);
}

// Fills the gap with the last item instead of shifting all later ones. Of five items, removing
// index 2 moves item 5 to index 2, and the valid indices are then 1 to 4. An index remembered
// elsewhere can therefore mean another item afterwards. Only this one item goes; those of its
// children stay.
void SceneGraph::removeItem(quint32 index)
{
    if (!isValidIndex(index))
        return;
    const size_t position = index - 1;
    const size_t last = m_kinds.size() - 1;
    // With index 0 the callbacks still set on the element no longer find an item and do nothing.
    if (m_elements[position])
        m_elements[position]->setSceneIndex(0);
    if (position != last) {
        m_kinds[position] = m_kinds[last];
        m_flags[position] = m_flags[last];
        m_renderObjects[position] = m_renderObjects[last];
        m_boxes[position] = m_boxes[last];
        m_tags[position] = m_tags[last];
        m_elements[position] = m_elements[last];
        // The moved element must learn its new index, otherwise itemOf would no longer find it.
        if (m_elements[position])
            m_elements[position]->setSceneIndex(index);
    }
    m_kinds.pop_back();
    m_flags.pop_back();
    m_renderObjects.pop_back();
    m_boxes.pop_back();
    m_tags.pop_back();
    m_elements.pop_back();
    m_pendingEvents |= BoundingBoxEvent;
    m_sceneChanged = true;
}

// Hooks ------------------------------------------------------------------------------------

quint32 SceneGraph::itemOf(const model::IObject* object) const
{
    const auto* element = dynamic_cast<const model::Element*>(object);
    if (!element)
        return 0;
    const quint32 index = element->getSceneIndex();
    // An element keeps its index when the scene is cleared; only the item's own element
    // counts as found.
    if (!isValidIndex(index) || m_elements[index - 1] != element)
        return 0;
    return index;
}

// Only marks the item, so many box changes between two ticks cost one update. The receiver is
// compared with the current scene before it is used, because an element may still hold the pointer
// of a replaced one.
void SceneGraph::onElementBoxChanged(void* receiver, GeometryBoundedElement* element)
{
    auto* scene = static_cast<SceneGraph*>(receiver);
    if (scene != instance())
        return;
    if (const quint32 index = scene->itemOf(element))
        scene->m_flags[index - 1] |= ItemDirty;
}

// Takes effect at once, unlike a box change. The new material itself is not needed, as the
// materials of all meshes are chosen anew.
void SceneGraph::onElementMaterialChanged(void* receiver, GeometricElement* element, Material*)
{
    auto* scene = static_cast<SceneGraph*>(receiver);
    if (scene != instance())
        return;
    if (const quint32 index = scene->itemOf(element))
        scene->updateMeshMaterials(index);
}

// Refreshes the container's own item only; a child that was just added gets no item from here.
void SceneGraph::onContainerChanged(model::IContainer* container)
{
    if (const quint32 index = itemOf(dynamic_cast<model::IObject*>(container)))
        updateMeshVisibility(index);
}

// Lookup and state ---------------------------------------------------------------------------

quint32 SceneGraph::getItemIndex(const model::Element* element) const
{
    return itemOf(element);
}

// Like the lookups after it, answers an invalid index with an empty value (0, null or a zero box),
// so a result of itemOf can be passed on without a test.
qint32 SceneGraph::itemKind(quint32 index) const
{
    return isValidIndex(index) ? m_kinds[index - 1] : 0;
}

quint32 SceneGraph::itemFlags(quint32 index) const
{
    return isValidIndex(index) ? m_flags[index - 1] : 0;
}

qint32 SceneGraph::itemTag(quint32 index) const
{
    return isValidIndex(index) ? m_tags[index - 1] : 0;
}

GeometryBaseElement* SceneGraph::itemElement(quint32 index) const
{
    return isValidIndex(index) ? m_elements[index - 1] : nullptr;
}

std::array<float, 6> SceneGraph::itemBox(quint32 index) const
{
    return isValidIndex(index) ? m_boxes[index - 1] : std::array<float, 6> {};
}

bool SceneGraph::isItemSelected(quint32 index) const
{
    return itemFlags(index) & ItemSelected;
}

// Three things can hide an item: its own visible flag, the group flag and the painter options.
// Locked and wired items still count as visible.
bool SceneGraph::isItemVisible(quint32 index) const
{
    const quint32 flags = itemFlags(index);
    return (flags & ItemVisible) && !(flags & ItemGroupHidden) && !isItemSuppressed(index);
}

bool SceneGraph::isItemSuppressed(quint32 index) const
{
    // An invalid index has kind 0 and leaves here too, so the element is read only for a real
    // item.
    if (itemKind(index) != KindSurface)
        return false;
    const auto* surface = dynamic_cast<const Surface*>(m_elements[index - 1]);
    if (!surface)
        return false;
    const domainGeometry3DGL::PainterOptions& painter = options();
    // Shows a composite surface on one level at a time: with drawParts the surfaces that have
    // parts give way to them, otherwise the parts give way to the whole. Openings need
    // drawNegative in addition.
    if (painter.drawParts ? surface->hasCompositeParts() : surface->isCompositePart())
        return true;
    return !painter.drawNegative && surface->isOpening();
}

bool SceneGraph::isItemWired(quint32 index) const
{
    return itemFlags(index) & ItemWired;
}

bool SceneGraph::isItemLocked(quint32 index) const
{
    return itemFlags(index) & ItemLocked;
}

GeometricContainer* SceneGraph::nearestContainer(model::IContainerObject* node)
{
    // Starts at the parent, so a container never finds itself, and climbs past parents of other
    // types such as surfaces and proxies.
    for (model::IContainer* parent = node ? node->getParent() : nullptr; parent;
         parent = parent->getParent()) {
        if (auto* container = dynamic_cast<GeometricContainer*>(parent))
            return container;
    }
    return nullptr;
}

bool SceneGraph::isCompositeMember(quint32 index) const
{
    if (!isValidIndex(index))
        return false;
    GeometryBaseElement* element = m_elements[index - 1];
    // A container is judged by itself, other items by their nearest container. A plain container
    // inside a composite is thus no member, and neither are the elements directly in it.
    if (m_kinds[index - 1] == KindContainer) {
        const auto* container = dynamic_cast<const GeometricContainer*>(element);
        return container && container->isComposite();
    }
    const GeometricContainer* container = nearestContainer(element);
    return container && container->isComposite();
}

GeometricContainer* SceneGraph::findOutermostComposite(GeometryBaseElement* element)
{
    auto* node = dynamic_cast<model::IContainer*>(element);
    GeometricContainer* outermost = nullptr;
    // Starts at the element itself and climbs to the root, overwriting the result at each
    // composite. For composite A holding plain B holding composite C, starting in C, the answer is
    // A. An element that is no container gives null.
    for (model::IContainer* current = node; current; current = current->getParent()) {
        auto* container = dynamic_cast<GeometricContainer*>(current);
        if (container && container->isComposite())
            outermost = container;
    }
    return outermost;
}

// Changes the flag and nothing else; materials, visibility and the scene box follow with the next
// updateItem.
void SceneGraph::setAuxiliary(quint32 index)
{
    if (isValidIndex(index))
        m_flags[index - 1] |= ItemAuxiliary;
}

void SceneGraph::clearAuxiliary(quint32 index)
{
    if (isValidIndex(index))
        m_flags[index - 1] &= ~quint32(ItemAuxiliary);
}

// Updates ----------------------------------------------------------------------------------

void SceneGraph::updateItem(quint32 index)
{
    if (!isValidIndex(index))
        return;
    const size_t position = index - 1;
    // Without a render object the box keeps the zeros it got in addItem.
    if (const quint32 objectId = m_renderObjects[position]) {
        if (const xqtgl::RenderObject* object = xqtgl::RenderObjects::instance().object(objectId))
            m_boxes[position] = boxFromExtremes(object->boxMin, object->boxMax);
    }
    // Materials come first; updateMeshVisibility runs them again itself when it has made new
    // meshes.
    updateMeshMaterials(index);
    updateMeshVisibility(index);
    m_flags[position] &= ~quint32(ItemDirty);
    m_pendingEvents |= BoundingBoxEvent;
    m_sceneChanged = true;
}

// For changes of a mode, which touch every item's meshes but no geometry, so the boxes are left
// alone.
void SceneGraph::updateAllItems()
{
    for (quint32 index = 1; index <= count(); ++index) {
        updateMeshVisibility(index);
        updateMeshMaterials(index);
    }
}

void SceneGraph::updateTick(double)
{
    // The order matters: updating dirty items requests a new scene box, so they come before it,
    // and the box is current when the callbacks run. SceneChanged comes last, once per tick
    // however many changes there were.
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_flags[index - 1] & ItemDirty)
            updateItem(index);
    }
    if (m_pendingEvents & BoundingBoxEvent)
        updateBoundingBox();
    const std::pair<PendingEvent, CallbackList> events[] = {{SelectionEvent, SelectionChanged},
        {WireEvent, WireChanged}, {LockEvent, LockChanged}, {VisibilityEvent, VisibilityChanged}};
    for (const auto& event : events) {
        if (m_pendingEvents & event.first) {
            fireCallbacks(event.second);
            m_pendingEvents &= ~quint32(event.first);
        }
    }
    if (m_sceneChanged) {
        fireCallbacks(SceneChanged);
        m_sceneChanged = false;
    }
}

// Covers hidden and locked items and all tags; only auxiliary items and those without a box are
// left out.
void SceneGraph::updateBoundingBox()
{
    float minimum[3] = {largestFloat, largestFloat, largestFloat};
    float maximum[3] = {-largestFloat, -largestFloat, -largestFloat};
    for (size_t position = 0; position < m_flags.size(); ++position) {
        const quint32 flags = m_flags[position];
        if (!(flags & ItemHasBox) || (flags & ItemAuxiliary))
            continue;
        const std::array<float, 6>& box = m_boxes[position];
        for (int axis = 0; axis < 3; ++axis) {
            // An item with the empty box, half extents of minus infinity, gives plus infinity as
            // minimum and minus infinity as maximum and so changes neither extreme.
            minimum[axis] = std::min(minimum[axis], box[size_t(axis)] - box[size_t(axis) + 3]);
            maximum[axis] = std::max(maximum[axis], box[size_t(axis)] + box[size_t(axis) + 3]);
        }
    }
    const std::array<float, 6> box = boxFromExtremes(minimum, maximum);
    const bool changed = box != m_sceneBox;
    m_sceneBox = box;
    // Cleared before the callbacks run, so a change made by one of them requests the box again for
    // the next tick.
    m_pendingEvents &= ~quint32(BoundingBoxEvent);
    if (changed)
        fireBoundingBoxCallbacks(m_sceneBox.data(), m_sceneBox.data() + 3);
}

// Modes ------------------------------------------------------------------------------------

void SceneGraph::setFastPaint(bool active, int lineStep)
{
    // The line step is taken over only when the mode switches; a call with the same state keeps
    // the former one.
    if (active == m_fastPaint)
        return;
    m_fastPaint = active;
    m_fastPaintLineStep = lineStep;
    updateAllItems();
}

void SceneGraph::setVisualisationMode(int mode)
{
    if (mode == m_visualisationMode)
        return;
    m_visualisationMode = mode;
    updateAllItems();
}

void SceneGraph::setColorLocked(bool on)
{
    if (on == m_colorLocked)
        return;
    m_colorLocked = on;
    // Repaints locked items in both directions, as the materials are chosen from the base material
    // each time.
    updateAllItems();
}

// Queries ----------------------------------------------------------------------------------

namespace {

// Grows the box by an item box of centre and half extents; an empty item box adds nothing.
void extendByCentreBox(geometry3D::BoundingBox& box, const std::array<float, 6>& item)
{
    // Only a negative half extent means empty. A flat box, such as that of a horizontal surface
    // with half height 0, still counts.
    if (item[3] < 0.0f || item[4] < 0.0f || item[5] < 0.0f)
        return;
    box.extend(geometry3D::Point(
        double(item[0] - item[3]), double(item[1] - item[4]), double(item[2] - item[5])));
    box.extend(geometry3D::Point(
        double(item[0] + item[3]), double(item[1] + item[4]), double(item[2] + item[5])));
}

} // namespace

void SceneGraph::extendByItemBox(geometry3D::BoundingBox& box, quint32 position) const
{
    extendByCentreBox(box, m_boxes[position]);
}

// Answers from the stored scene box, so changes since the last updateBoundingBox are not in it
// yet.
geometry3D::BoundingBox SceneGraph::getBoundingBox() const
{
    geometry3D::BoundingBox box;
    extendByCentreBox(box, m_sceneBox);
    return box;
}

geometry3D::BoundingBox SceneGraph::getVisibleBoundingBox(qint32 tag) const
{
    geometry3D::BoundingBox box;
    for (quint32 position = 0; position < count(); ++position) {
        const quint32 flags = m_flags[position];
        // Locked items are left out although isItemVisible accepts them, so they do not influence
        // this box.
        if (m_tags[position] != tag || !(flags & ItemHasBox)
            || (flags & (ItemAuxiliary | ItemLocked)) || !isItemVisible(position + 1))
            continue;
        extendByItemBox(box, position);
    }
    return box;
}

geometry3D::BoundingBox SceneGraph::getSelectedBoundingBox(qint32 tag) const
{
    geometry3D::BoundingBox box;
    for (quint32 position = 0; position < count(); ++position) {
        const quint32 flags = m_flags[position];
        // Visibility is not asked: a selected item counts even while it is hidden.
        if (m_tags[position] != tag || !(flags & ItemSelected) || (flags & ItemAuxiliary))
            continue;
        if (flags & ItemHasBox)
            extendByItemBox(box, position);
        // A selected composite adds the box its container computes, so its extent counts even when
        // none of its parts is selected.
        if (m_kinds[position] == KindContainer) {
            auto* container = dynamic_cast<GeometricContainer*>(m_elements[position]);
            if (container && container->isComposite())
                box.extend(container->getBoundingBox());
        }
    }
    return box;
}

xqtgl::SelectionStatistics SceneGraph::getSelectionStatistics(qint32 tag) const
{
    xqtgl::SelectionStatistics statistics;
    for (quint32 position = 0; position < count(); ++position) {
        const quint32 flags = m_flags[position];
        const qint32 kind = m_kinds[position];
        // Proxies are not counted at all. Every other selected item falls into exactly one of
        // containers, generic elements and elements, while the two composite counters are subsets.
        // A selected composite holding two selected surfaces directly gives 3 in total: 1
        // container, 1 composite container, 2 elements and 2 composite parts.
        if (m_tags[position] != tag || !(flags & ItemSelected) || (flags & ItemAuxiliary)
            || kind == KindProxy)
            continue;
        ++statistics.selectedCount;
        if (kind == KindContainer) {
            ++statistics.selectedContainers;
            if (isCompositeMember(position + 1))
                ++statistics.selectedCompositeContainers;
        } else if (kind == KindGeneric) {
            ++statistics.selectedGenericElements;
        } else {
            ++statistics.selectedElements;
            if (isCompositeMember(position + 1))
                ++statistics.selectedCompositeParts;
        }
    }
    return statistics;
}

// The list follows the item order, which removeItem changes, and repeats an element that has
// several items; collectVisibleElements applies the same conditions but fills a set.
void SceneGraph::getVisibleElements(QList<model::Element*>& elements, qint32 tag) const
{
    for (quint32 position = 0; position < count(); ++position) {
        if (m_tags[position] == tag && !(m_flags[position] & ItemAuxiliary) && m_elements[position]
            && isItemVisible(position + 1))
            elements.append(m_elements[position]);
    }
}

void SceneGraph::collectVisibleElements(QSet<model::Element*>& elements, qint32 tag) const
{
    for (quint32 position = 0; position < count(); ++position) {
        if (m_tags[position] == tag && !(m_flags[position] & ItemAuxiliary) && m_elements[position]
            && isItemVisible(position + 1))
            elements.insert(m_elements[position]);
    }
}

// Hidden also means hidden by its group or suppressed by the painter options, so the set can hold
// elements whose own visible flag is set.
void SceneGraph::collectHiddenElements(QSet<model::Element*>& elements, qint32 tag) const
{
    for (quint32 position = 0; position < count(); ++position) {
        if (m_tags[position] == tag && !(m_flags[position] & ItemAuxiliary) && m_elements[position]
            && !isItemVisible(position + 1))
            elements.insert(m_elements[position]);
    }
}

} // namespace domainGeometry3D
