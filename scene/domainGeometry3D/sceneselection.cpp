/*
 * Changes the selected, visible, wired and locked flags of scene items and refreshes their meshes
 * to match. Items are addressed by one-based indexes, so the arrays m_flags, m_kinds, m_tags and
 * m_elements are read at index - 1, and 0 stands for no item. The one-item methods hold the
 * guards, set the flag, refresh the meshes and record an event bit in m_pendingEvents. The
 * resolved variants first decide whether a composite or a parent alignment takes the place of the
 * item given. Group, tree and id-list methods loop over these, and the two apply methods map a
 * view's operation number and tag to them.
 */
#include "scenegraph.h"

#include "geometriccontainer.h"

#include <basic/messageservice.h>

namespace domainGeometry3D {

// Relations between items ---------------------------------------------------------------------

quint32 SceneGraph::parentItem(quint32 index) const
{
    // Goes through the model tree rather than the scene arrays: the element's parent is looked up
    // again as an item. A parent that is not in the scene therefore ends as 0.
    GeometryBaseElement* element = itemElement(index);
    model::IContainer* parent = element ? element->getParent() : nullptr;
    return itemOf(dynamic_cast<model::IObject*>(parent));
}

bool SceneGraph::isAlignmentChild(quint32 index) const
{
    return itemKind(parentItem(index)) == KindAlignment;
}

bool SceneGraph::isPlainContainer(quint32 index) const
{
    // A container inside a composite is not plain, so the group selections, which skip plain
    // containers, still consider it.
    return itemKind(index) == KindContainer && !isCompositeMember(index);
}

bool SceneGraph::hasSelectedAncestor(quint32 index) const
{
    GeometryBaseElement* element = itemElement(index);
    // Climbs the whole parent chain and does not stop at a parent without a scene item, because a
    // selected container may stand above it. The item itself is not tested.
    for (model::IContainer* parent = element ? element->getParent() : nullptr; parent;
         parent = parent->getParent()) {
        if (isItemSelected(itemOf(dynamic_cast<model::IObject*>(parent))))
            return true;
    }
    return false;
}

void SceneGraph::changeState(quint32 index)
{
    updateMeshVisibility(index);
    updateMeshMaterials(index);
}

// One item ---------------------------------------------------------------------------------

void SceneGraph::selectItem(quint32 index)
{
    // One mask covers three reasons to do nothing. Refusing an item that is already selected also
    // keeps a repeated call from sending a second message; refusing locked ones keeps selection
    // and lock apart.
    if (!isValidIndex(index) || (m_flags[index - 1] & (ItemSelected | ItemLocked | ItemAuxiliary)))
        return;
    m_flags[index - 1] |= ItemSelected;
    changeState(index);
    GeometryBaseElement* element = m_elements[index - 1];
    const qint32 kind = m_kinds[index - 1];
    const auto* container = dynamic_cast<GeometricContainer*>(element);
    // The look of the parts depends on this selection in two cases: a composite container, and an
    // alignment that is not itself a child of an alignment. Their descendants get new materials
    // although their own flags stay unchanged.
    if ((kind == KindContainer && container && container->isComposite())
        || (kind == KindAlignment && !isAlignmentChild(index)))
        updateMaterialsBelow(element);
    // The event bit gathers until something consumes m_pendingEvents, so many selections leave one
    // bit; the message on the next line goes out for each changed item.
    m_pendingEvents |= SelectionEvent;
    itemMessages().emitPtr(element);
}

void SceneGraph::deselectItem(quint32 index)
{
    // No lock test is made here, unlike in selectItem, so a selected item can be cleared whatever
    // its other flags are.
    if (!isItemSelected(index))
        return;
    m_flags[index - 1] &= ~quint32(ItemSelected);
    changeState(index);
    GeometryBaseElement* element = m_elements[index - 1];
    const qint32 kind = m_kinds[index - 1];
    const auto* container = dynamic_cast<GeometricContainer*>(element);
    // Same condition as in selectItem: what was recoloured below on selection has to be recoloured
    // again now. Keep the two in step.
    if ((kind == KindContainer && container && container->isComposite())
        || (kind == KindAlignment && !isAlignmentChild(index)))
        updateMaterialsBelow(element);
    m_pendingEvents |= SelectionEvent;
    itemMessages().emitPtr(element);
}

void SceneGraph::showItem(quint32 index)
{
    // A locked item keeps its present visibility: both this method and hideItem refuse it.
    if (!isValidIndex(index) || (m_flags[index - 1] & (ItemVisible | ItemLocked | ItemAuxiliary)))
        return;
    m_flags[index - 1] |= ItemVisible;
    changeState(index);
    const auto* container = dynamic_cast<GeometricContainer*>(m_elements[index - 1]);
    // Parts of a composite are refreshed in visibility and materials, but their own ItemVisible
    // flags are not touched. Use showBelow to change those.
    if (container && container->isComposite())
        updateItemsBelow(m_elements[index - 1]);
    m_pendingEvents |= VisibilityEvent;
}

void SceneGraph::hideItem(quint32 index)
{
    const quint32 flags = itemFlags(index);
    if (!(flags & ItemVisible) || (flags & (ItemLocked | ItemAuxiliary)))
        return;
    m_flags[index - 1] &= ~quint32(ItemVisible);
    changeState(index);
    const auto* container = dynamic_cast<GeometricContainer*>(m_elements[index - 1]);
    if (container && container->isComposite())
        updateItemsBelow(m_elements[index - 1]);
    m_pendingEvents |= VisibilityEvent;
}

void SceneGraph::setWired(quint32 index)
{
    // ItemLocked is not in this mask, so a locked item can still change between wired and not
    // wired.
    if (!isValidIndex(index) || (m_flags[index - 1] & (ItemWired | ItemAuxiliary)))
        return;
    m_flags[index - 1] |= ItemWired;
    changeState(index);
    m_pendingEvents |= WireEvent;
}

void SceneGraph::clearWired(quint32 index)
{
    if (!isItemWired(index))
        return;
    m_flags[index - 1] &= ~quint32(ItemWired);
    changeState(index);
    m_pendingEvents |= WireEvent;
}

void SceneGraph::setLocked(quint32 index)
{
    if (!isValidIndex(index) || (m_flags[index - 1] & (ItemLocked | ItemAuxiliary)))
        return;
    // Together with the guard in selectItem this keeps a locked item from being selected. Going
    // through deselectItem, rather than clearing the bit, also refreshes the descendants and sends
    // the message.
    deselectItem(index);
    m_flags[index - 1] |= ItemLocked;
    updateMeshMaterials(index);
    m_pendingEvents |= LockEvent;
}

void SceneGraph::clearLocked(quint32 index)
{
    if (!isItemLocked(index))
        return;
    // Unlocking does not bring back a selection that setLocked removed.
    m_flags[index - 1] &= ~quint32(ItemLocked);
    updateMeshMaterials(index);
    m_pendingEvents |= LockEvent;
}

void SceneGraph::selectItemResolved(quint32 index)
{
    if (!isValidIndex(index) || isItemSelected(index))
        return;
    const domainGeometry3DGL::PainterOptions& painter = options();
    const bool container = m_kinds[index - 1] == KindContainer;
    // For a member of a composite two options decide. With selectCompositeParts off, a part hands
    // over to the outermost composite while a container is selected itself; with it on, a part is
    // selected itself and a container is left out.
    if (isCompositeMember(index)) {
        bool excluded = false;
        if (!painter.selectCompositeParts && !container) {
            const quint32 outer = itemOf(findOutermostComposite(m_elements[index - 1]));
            if (outer) {
                // A selected composite is to be seen, so a hidden one is shown first. If it is
                // locked, both calls leave it as it is.
                if (!isItemVisible(outer))
                    showItem(outer);
                selectItem(outer);
            }
            excluded = true;
        } else if (painter.selectCompositeParts && container) {
            excluded = true;
        }
        // Comes on top of the choice above: even when the index itself is excluded, the items
        // below the outermost composite are selected here.
        if (painter.selectAllCompositeParts)
            selectComposite(index);
        if (!excluded)
            selectItem(index);
        return;
    }
    // With alignmentsSelectSegments off, a segment stands for its whole alignment. Sibling
    // segments selected earlier are cleared first, so that the parent alone carries the selection.
    // The parent index is not 0 here, since isAlignmentChild has just found its kind.
    if (m_kinds[index - 1] == KindAlignment && !painter.alignmentsSelectSegments
        && isAlignmentChild(index)) {
        const quint32 parent = parentItem(index);
        auto* alignment = dynamic_cast<model::IContainer*>(m_elements[parent - 1]);
        for (int i = 0; alignment && i < alignment->countedChildCount(); ++i) {
            const quint32 child = itemOf(alignment->getChildObject(i));
            if (itemKind(child) == KindAlignment)
                deselectItem(child);
        }
        selectItem(parent);
        return;
    }
    selectItem(index);
}

void SceneGraph::deselectItemResolved(quint32 index)
{
    // Tests the given item's own flag, not that of its composite: a part that is not selected
    // itself ends here, even if its composite is selected.
    if (!isItemSelected(index))
        return;
    const domainGeometry3DGL::PainterOptions& painter = options();
    const bool container = m_kinds[index - 1] == KindContainer;
    if (!isCompositeMember(index)) {
        deselectItem(index);
        return;
    }
    bool excluded = false;
    // Mirrors the choice in selectItemResolved, so that the same options lead to the same target.
    // A change to one has to be made in the other.
    if (!painter.selectCompositeParts && !container) {
        deselectItem(itemOf(findOutermostComposite(m_elements[index - 1])));
        excluded = true;
    } else if (painter.selectCompositeParts && container) {
        excluded = true;
    }
    if (painter.selectAllCompositeParts)
        deselectComposite(index);
    if (!excluded)
        deselectItem(index);
}

// Below a container ----------------------------------------------------------------------------

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void SceneGraph::forEachBelow(
    model::Element* container, bool drawableOnly, const std::function<void(quint32)>& operation)
{
    // Visits descendants depth first, each before its own children. The container passed in is not
    // visited; callers that want it included handle it separately.
    auto* node = dynamic_cast<model::IContainer*>(container);
    if (!node)
        return;
    for (int i = 0; i < node->countedChildCount(); ++i) {
        auto* child = dynamic_cast<model::Element*>(node->getChildObject(i));
        if (!child)
            continue;
        const quint32 index = itemOf(child);
        // The filter decides only about the operation. The walk goes on below a child that has no
        // scene item or is not drawable, as its descendants may still qualify.
        if (index && (!drawableOnly || (m_flags[index - 1] & ItemDrawable)))
            operation(index);
        forEachBelow(child, drawableOnly, operation);
    }
}

void SceneGraph::selectBelow(model::Element* container)
{
    // The option is applied as a test of ItemDrawable, not of ItemVisible.
    forEachBelow(container, options().selectVisibleCompPartsOnly,
        [this](quint32 index) { selectItem(index); });
}

void SceneGraph::deselectBelow(model::Element* container)
{
    forEachBelow(container, options().selectVisibleCompPartsOnly,
        [this](quint32 index) { deselectItem(index); });
}

void SceneGraph::showBelow(model::Element* container)
{
    forEachBelow(container, false, [this](quint32 index) { showItem(index); });
}

void SceneGraph::hideBelow(model::Element* container)
{
    forEachBelow(container, false, [this](quint32 index) { hideItem(index); });
}

void SceneGraph::updateMaterialsBelow(model::Element* container)
{
    // Materials suffice when a selection changes; updateItemsBelow also refreshes visibility,
    // which showing or hiding a composite needs.
    forEachBelow(container, false, [this](quint32 index) { updateMeshMaterials(index); });
}

void SceneGraph::updateItemsBelow(model::Element* container)
{
    forEachBelow(container, false, [this](quint32 index) { changeState(index); });
}

void SceneGraph::selectComposite(quint32 index)
{
    // Starts from any member and climbs to the outermost composite, so nested composites are
    // covered as a whole. The outermost container itself is not selected by this call.
    if (GeometricContainer* outer = findOutermostComposite(itemElement(index)))
        selectBelow(outer);
}

void SceneGraph::deselectComposite(quint32 index)
{
    if (GeometricContainer* outer = findOutermostComposite(itemElement(index)))
        deselectBelow(outer);
}

// Groups -------------------------------------------------------------------------------------

void SceneGraph::forEachInGroup(qint32 tag, void (SceneGraph::*operation)(quint32))
{
    for (quint32 index = 1; index <= count(); ++index) {
        // The operation is called directly with each matching index, so its own guards decide
        // about locked or auxiliary items.
        if (m_tags[index - 1] == tag)
            (this->*operation)(index);
    }
}

void SceneGraph::showGroupItems(qint32 tag)
{
    forEachInGroup(tag, &SceneGraph::showItem);
}

void SceneGraph::hideGroupItems(qint32 tag)
{
    forEachInGroup(tag, &SceneGraph::hideItem);
}

void SceneGraph::showSelected(qint32 tag)
{
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] == tag && isItemSelected(index)) {
            showItem(index);
            // Descendants are shown whatever their tag is; the tag limits only the selected items
            // the walk starts from.
            showBelow(m_elements[index - 1]);
        }
    }
}

void SceneGraph::hideSelected(qint32 tag)
{
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] == tag && isItemSelected(index)) {
            hideItem(index);
            hideBelow(m_elements[index - 1]);
        }
    }
}

void SceneGraph::showOnlySelected(qint32 tag)
{
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] != tag)
            continue;
        // The ancestor test keeps unselected parts of a selected container on view.
        if (isItemSelected(index) || hasSelectedAncestor(index))
            showItem(index);
        else
            hideItem(index);
    }
}

void SceneGraph::toggleVisibility(qint32 tag)
{
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] != tag)
            continue;
        if (isItemVisible(index))
            hideItem(index);
        else
            showItem(index);
    }
}

void SceneGraph::selectGroup(qint32 tag)
{
    const bool parts = options().selectCompositeParts;
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] != tag || isPlainContainer(index))
            continue;
        // With parts selectable, each item is taken as it is, containers inside composites
        // included. Otherwise parts resolve to their outermost composite, and once that is
        // selected, further parts find nothing to do in selectItem.
        if (parts)
            selectItem(index);
        else
            selectItemResolved(index);
    }
}

void SceneGraph::selectVisible(qint32 tag)
{
    const bool parts = options().selectCompositeParts;
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] != tag || isPlainContainer(index) || !isItemVisible(index))
            continue;
        if (!parts)
            selectItemResolved(index);
        else if (m_kinds[index - 1] != KindContainer)
            selectItem(index);
    }
}

void SceneGraph::selectVisibleWithBox(qint32 tag)
{
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] == tag && (m_flags[index - 1] & ItemHasBox)
            && !isPlainContainer(index) && isItemVisible(index))
            selectItemResolved(index);
    }
}

void SceneGraph::toggleSelectionGroup(qint32 tag)
{
    toggleSelection(tag, false);
}

void SceneGraph::toggleSelectionVisible(qint32 tag)
{
    toggleSelection(tag, true);
}

void SceneGraph::toggleSelection(qint32 tag, bool visibleOnly)
{
    const bool parts = options().selectCompositeParts;
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] != tag || isPlainContainer(index)
            || (visibleOnly && !isItemVisible(index)))
            continue;
        if (parts) {
            // Each item flips on its own, with no resolving, so one item's turn does not set the
            // flag of another.
            if (isItemSelected(index))
                deselectItem(index);
            else
                selectItem(index);
        } else if (m_kinds[index - 1] == KindContainer || !isCompositeMember(index)) {
            // Parts of composites do not get here. An unselected part would be resolved to its
            // outermost composite and could select it again right after that composite's own turn
            // had deselected it.
            if (isItemSelected(index))
                deselectItemResolved(index);
            else
                selectItemResolved(index);
        }
    }
}

void SceneGraph::deselectGroup(qint32 tag)
{
    forEachInGroup(tag, &SceneGraph::deselectItem);
}

void SceneGraph::deselectAll()
{
    // Covers items of every tag; items that are not selected return at once and send no message.
    for (quint32 index = 1; index <= count(); ++index)
        deselectItem(index);
}

void SceneGraph::setLockedGroup(qint32 tag)
{
    forEachInGroup(tag, &SceneGraph::setLocked);
}

void SceneGraph::clearLockedGroup(qint32 tag)
{
    forEachInGroup(tag, &SceneGraph::clearLocked);
}

void SceneGraph::clearWiredGroup(qint32 tag)
{
    forEachInGroup(tag, &SceneGraph::clearWired);
}

void SceneGraph::showGroup(qint32 tag)
{
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] == tag) {
            // ItemGroupHidden is kept apart from ItemVisible, so showing the group again brings
            // back each item's own visibility. No event is recorded, and locked items are affected
            // too.
            m_flags[index - 1] &= ~quint32(ItemGroupHidden);
            updateMeshVisibility(index);
        }
    }
}

void SceneGraph::hideGroup(qint32 tag)
{
    for (quint32 index = 1; index <= count(); ++index) {
        if (m_tags[index - 1] == tag) {
            m_flags[index - 1] |= ItemGroupHidden;
            updateMeshVisibility(index);
        }
    }
}

// The view's operations ----------------------------------------------------------------------

void SceneGraph::applySelectionOperation(int operation, qint32 tag)
{
    switch (operation) {
    case 0:
        selectGroup(tag);
        break;
    case 1:
        // Clearing the group first makes this a replacement, not an addition; case 2 does the
        // same.
        deselectGroup(tag);
        selectVisible(tag);
        break;
    case 2:
        deselectGroup(tag);
        selectVisibleWithBox(tag);
        break;
    case 3:
        toggleSelectionGroup(tag);
        break;
    case 4:
        toggleSelectionVisible(tag);
        break;
    case 5:
        deselectGroup(tag);
        break;
    case 6:
        // The tag is ignored here, unlike in the other cases.
        deselectAll();
        break;
    default:
        break;
    }
}

void SceneGraph::applyVisibilityOperation(int operation, qint32 tag)
{
    switch (operation) {
    case 0:
        showGroupItems(tag);
        break;
    case 1:
        showSelected(tag);
        break;
    case 2:
        showOnlySelected(tag);
        break;
    case 3:
        toggleVisibility(tag);
        break;
    case 4:
        hideGroupItems(tag);
        break;
    case 5:
        hideSelected(tag);
        break;
    default:
        break;
    }
}

bool SceneGraph::holdsSelectedComposite(const quint32* ids, quint32 count) const
{
    // When parts are selected individually, a composite does not answer for them, so the result is
    // false without looking at the ids.
    if (!ids || options().selectCompositeParts)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        if (!isValidIndex(ids[i]))
            continue;
        const quint32 outer = itemOf(findOutermostComposite(m_elements[ids[i] - 1]));
        if (outer && isItemSelected(outer))
            return true;
    }
    return false;
}

void SceneGraph::selectByIds(const quint32* ids, quint32 count, int mode, bool resolveComposites)
{
    if (!ids)
        return;
    const domainGeometry3DGL::PainterOptions& painter = options();
    // Ids are handled one by one against the current flags, so duplicates count. With mode 1, {7,
    // 7} for an unselected, ordinary item 7 selects it and then deselects it; with another mode
    // the second 7 changes nothing.
    for (quint32 i = 0; i < count; ++i) {
        quint32 index = ids[i];
        if (!isValidIndex(index))
            continue;
        if (m_kinds[index - 1] == KindAlignment && !painter.alignmentsSelectSegments
            && isAlignmentChild(index)) {
            const quint32 parent = parentItem(index);
            // The segment's own flag may be clear while its alignment is selected. Without this
            // test the toggle would try to select the segment or its already selected parent
            // instead of clearing the parent.
            if (mode == 1 && isItemSelected(parent)) {
                deselectItem(parent);
                continue;
            }
        }
        if (!painter.selectCompositeParts && resolveComposites) {
            if (GeometricContainer* outer = findOutermostComposite(m_elements[index - 1])) {
                // A composite outside the scene cannot be picked; the other ids still are.
                index = itemOf(outer);
                if (!index)
                    continue;
            }
        }
        // The flag tested is that of the composite if the index was replaced above. In modes other
        // than 1 a selected item stays selected.
        if (mode == 1 && isItemSelected(index)) {
            if (resolveComposites)
                deselectItemResolved(index);
            else
                deselectItem(index);
        } else if (resolveComposites) {
            selectItemResolved(index);
        } else {
            selectItem(index);
        }
    }
}

} // namespace domainGeometry3D
