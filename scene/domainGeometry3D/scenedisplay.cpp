/*
 * Turns the state of the scene items into what is drawn. When a state changes,
 * updateMeshVisibility switches the meshes of an item on or off and updateMeshMaterials picks
 * their materials; both store the result in the render-object registry, and the item's
 * ItemDrawable flag sums up the first. For a frame, draw and drawPickIds let collectCandidates
 * gather the enabled meshes, test them against the view frustum and hand the rest to the render
 * backend. Item indices count from 1 and array positions from 0, hence the many index - 1.
 */
#include "scenegraph.h"

#include "geometriccontainer.h"
#include "geometricelement.h"

#include <xqtglData/renderbackend.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <cmath>

namespace domainGeometry3D {

namespace {

// The standard materials of the render-material table by their default slots.
enum StandardMaterial {
    // The numbers go to defaultSlot as they are, so the gaps must stay and a new entry needs the
    // number of its slot.
    SelectionFlat = 0,
    OtherGroupSelectionFlat = 1,
    LockFlat = 2,
    SelectionLine = 5,
    LockLine = 6,
    FastPaintLine = 7,
    GhostLine = 8,
    EdgeLine = 9,
    CompositeEdgeLine = 10,
    SelectedEdgeLine = 11,
    SelectedCompositeEdgeLine = 12,
    SelectionPoint = 20,
    LockPoint = 21,
    GhostPoint = 22,
    SelectionCloudPoint = 23,
    LockCloudPoint = 24,
};

// The kinds that the elements give their meshes.
enum MeshTag {
    // The numbers must equal those of RenderMeshTag, as the meshes carry them in their category.
    // Their order matters too: the range from TessellationTag to BoxTag is tested as a whole for
    // auxiliary items.
    PlainTag = 0,
    EdgeTag = 1,
    AlignmentSegmentTag = 2,
    AlignmentLabelTag = 3,
    ConstructionLineTag = 4,
    TessellationTag = 5,
    NormalVectorTag = 6,
    PlanBoxTag = 7,
    BoxTag = 8,
    CloudPointTag = 9,
};

int standardMaterial(StandardMaterial slot)
{
    return xqtgl::RenderMaterials::instance().defaultSlot(slot);
}

// Row r of a column-major matrix applied to (x, y, z, 1).
float transformRow(const xqtgl::Matrix4& m, int r, float x, float y, float z)
{
    // Column-major storage puts row r of column c at c * 4 + r, so row 0 reads the elements 0, 4,
    // 8 and 12.
    return m[size_t(r)] * x + m[size_t(4 + r)] * y + m[size_t(8 + r)] * z + m[size_t(12 + r)];
}

// The horizontal extent of the mesh's bounding sphere in normalised device coordinates.
float projectedSize(const xqtgl::RenderCommands& commands, const xqtgl::RenderMesh& mesh)
{
    // Projects the centre and a point one radius beside it in eye space, and takes the distance of
    // the two after the division by w. With a horizontal scale of 1 and w equal to the depth, a
    // radius of 0.5 at depth 10 gives 0.05. The shift is made in eye space so that it runs
    // sideways on the screen however the camera is turned.
    const xqtgl::Matrix4& view = commands.view;
    const xqtgl::Matrix4& projection = commands.projection;
    const float* c = mesh.centre;
    const float eye[3] = {transformRow(view, 0, c[0], c[1], c[2]),
        transformRow(view, 1, c[0], c[1], c[2]), transformRow(view, 2, c[0], c[1], c[2])};
    const float x1 = transformRow(projection, 0, eye[0], eye[1], eye[2]);
    const float w1 = transformRow(projection, 3, eye[0], eye[1], eye[2]);
    const float radius = xqtgl::meshRadius(mesh);
    const float x2 = transformRow(projection, 0, eye[0] + radius, eye[1], eye[2]);
    const float w2 = transformRow(projection, 3, eye[0] + radius, eye[1], eye[2]);
    return std::fabs(x2 / w2 - x1 / w1);
}

} // namespace

void SceneGraph::updateMeshVisibility(quint32 index)
{
    if (!isValidIndex(index))
        return;
    const size_t position = index - 1;
    // Set before the render object is looked up, so a changed item without one still leads to a
    // SceneChanged report at the next tick.
    m_sceneChanged = true;
    const quint32 objectId = m_renderObjects[position];
    if (!objectId)
        return;
    const domainGeometry3DGL::PainterOptions& painter = options();
    const quint32 flags = m_flags[position];
    const bool auxiliary = flags & ItemAuxiliary;
    const bool selected = flags & ItemSelected;
    const bool wired = flags & ItemWired;
    const bool visible = isItemVisible(index);
    // The tessellation and normal lines of a selected element are made when first shown.
    bool prepared = false;
    // Must come before the object's mesh chain is read below, otherwise the lines made here would
    // miss this pass and stay without their enabled state.
    if (!auxiliary && selected && visible && !m_fastPaint
        && (painter.drawTesselation || painter.drawNormalVectors)) {
        if (auto* element = dynamic_cast<GeometricElement*>(m_elements[position])) {
            element->prepareSelectionRenderData(painter.drawTesselation, painter.drawNormalVectors);
            prepared = true;
        }
    }
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const xqtgl::RenderObject* object = objects.object(objectId);
    // Without meshes there is nothing to switch, and clearing the flag makes collectCandidates
    // pass the item over.
    if (!object || !object->firstMesh) {
        m_flags[position] &= ~quint32(ItemDrawable);
        return;
    }

    // The edges of a part stay drawn inside a shown composite.
    bool edgesInComposite = false;
    // A part that is hidden itself can still show its edges here. Its nearest container has to be
    // a composite whose item is visible, and the part must not be suppressed by the painter
    // options.
    if (painter.drawComposites) {
        GeometricContainer* container = nearestContainer(m_elements[position]);
        edgesInComposite = container && container->isComposite()
            && isItemVisible(itemOf(container)) && !isItemSuppressed(index);
    }

    bool anyEnabled = false;
    // Counts all meshes of the object, whatever their primitive; the thinning of point clouds
    // relies on it.
    quint32 meshNumber = 0;
    for (quint32 meshId = object->firstMesh; meshId; ++meshNumber) {
        const xqtgl::RenderMesh* mesh = objects.meshRecord(meshId);
        if (!mesh)
            break;
        // base is the visibility after the overrides of the item's state, enabled the final answer
        // with the painter options added. A case that changes neither leaves the mesh following
        // the item's visibility.
        bool base = visible;
        bool enabled = base;
        switch (mesh->primitive) {
        case xqtgl::Points:
            // Fast paint keeps ordinary points only for selected items and thins a cloud to every
            // eighth mesh, selected or not: of 20 cloud meshes the numbers 0, 8 and 16 remain.
            if (!auxiliary && m_fastPaint) {
                enabled = base
                    && (mesh->category == CloudPointTag ? meshNumber % 8 == 0 : selected);
            }
            break;
        case xqtgl::Triangles:
            if (!auxiliary) {
                // Faces vanish in fast paint and in the visualisation modes other than 0 unless
                // the item is selected; a wired item loses them even then.
                if (((m_fastPaint || m_visualisationMode != 0) && !selected) || wired)
                    base = false;
                enabled = painter.drawSolid && base;
            }
            break;
        case xqtgl::Lines:
            if (auxiliary) {
                enabled = base && (mesh->category < TessellationTag || mesh->category > BoxTag);
                break;
            }
            switch (mesh->category) {
            case EdgeTag:
                if (edgesInComposite)
                    base = true;
                if (!m_fastPaint) {
                    // Only mode 0 without wiring asks the drawEdges option, as the other cases
                    // take faces away and need the edges. The option is tested after the composite
                    // rule, so switching edges off also hides those inside a composite.
                    if (m_visualisationMode == 0 && !wired && !painter.drawEdges)
                        base = false;
                    enabled = base;
                } else {
                    // Small edges are left out while painting fast. A line step of 1 gives the
                    // limit 0 and keeps all of them, a step of 6 drops meshes with a radius below
                    // about 1.
                    enabled = base && !(xqtgl::meshRadius(*mesh) < float(m_fastPaintLineStep - 1) * 0.2f);
                }
                break;
            case AlignmentLabelTag:
                enabled = base && painter.alignmentsDrawLabels && !m_fastPaint;
                break;
            case ConstructionLineTag:
                enabled = base && painter.alignmentsDrawConstructionLines && !m_fastPaint;
                break;
            case TessellationTag:
            case NormalVectorTag: {
                const bool wanted = mesh->category == TessellationTag ? painter.drawTesselation
                                                                      : painter.drawNormalVectors;
                enabled = base && wanted && selected && !m_fastPaint;
                break;
            }
            // Unlike the tessellation and normal lines, the two box outlines stay during fast
            // paint.
            case PlanBoxTag:
                enabled = base && painter.drawOOBBxy && selected;
                break;
            case BoxTag:
                enabled = base && painter.drawOOBB && selected;
                break;
            // Plain lines, alignment segments and the region kinds have no option of their own and
            // follow the item.
            default:
                break;
            }
            break;
        default:
            break;
        }
        objects.setMeshEnabled(meshId, enabled);
        anyEnabled = anyEnabled || enabled;
        meshId = mesh->next;
    }
    // One enabled mesh is enough to make the item drawable.
    if (anyEnabled)
        m_flags[position] |= ItemDrawable;
    else
        m_flags[position] &= ~quint32(ItemDrawable);
    // Meshes made just now take the state's materials too.
    if (prepared)
        updateMeshMaterials(index);
}

void SceneGraph::updateMeshMaterials(quint32 index)
{
    if (!isValidIndex(index))
        return;
    const size_t position = index - 1;
    m_sceneChanged = true;
    const quint32 objectId = m_renderObjects[position];
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const xqtgl::RenderObject* object = objectId ? objects.object(objectId) : nullptr;
    if (!object)
        return;

    const domainGeometry3DGL::PainterOptions& painter = options();
    const quint32 flags = m_flags[position];
    const bool auxiliary = flags & ItemAuxiliary;
    const bool selected = flags & ItemSelected;
    const bool wired = flags & ItemWired;
    // A locked item looks different only while the lock colouring is switched on for the scene.
    const bool lockColoured = m_colorLocked && (flags & ItemLocked);
    const bool fast = m_fastPaint;
    const int mode = m_visualisationMode;
    const bool ghost = mode == 2 || wired;

    // Stays 0 unless the outermost composite has a visible item. With nested composites the
    // outermost one therefore decides the edge colours, not the nearest. When none is found,
    // itemOf gives 0, which isItemVisible answers with false.
    quint32 composite = 0;
    if (!auxiliary && isCompositeMember(index)) {
        const quint32 outer = itemOf(findOutermostComposite(m_elements[position]));
        if (isItemVisible(outer))
            composite = outer;
    }
    // Lets the segment lines of a child look selected when only its parent item is.
    const bool alignmentChildSelected
        = !auxiliary && isAlignmentChild(index) && isItemSelected(parentItem(index));

    for (quint32 meshId = object->firstMesh; meshId;) {
        const xqtgl::RenderMesh* mesh = objects.meshRecord(meshId);
        if (!mesh)
            break;
        // Each pass starts from the mesh's own material, so leaving a state needs no undoing.
        // Every later use() replaces the earlier one, which makes the order of the conditions
        // below their precedence; auxiliary items keep the base material.
        int material = mesh->baseMaterial;
        auto use = [&material](StandardMaterial slot) { material = standardMaterial(slot); };
        if (!auxiliary) {
            const int tag = mesh->category;
            switch (mesh->primitive) {
            case xqtgl::Points:
                if (tag == PlainTag) {
                    if (!selected && ghost)
                        use(GhostPoint);
                    if (selected && !fast && mode == 0)
                        use(SelectionPoint);
                    if (lockColoured)
                        use(LockPoint);
                } else if (tag == CloudPointTag) {
                    if (selected && !fast && mode == 0)
                        use(SelectionCloudPoint);
                    if (lockColoured)
                        use(LockCloudPoint);
                }
                break;
            case xqtgl::Lines:
                // The last match wins. For a selected part of a visible, selected composite in
                // mode 0, with drawComposites on and no fast paint, the slots run 9, 11, 10 and
                // end at 12. The lock colour does not touch edges.
                if (tag == EdgeTag) {
                    if (mode == 0)
                        use(EdgeLine);
                    else if (ghost)
                        use(GhostLine);
                    if (selected && mode == 0)
                        use(SelectedEdgeLine);
                    if (fast)
                        use(FastPaintLine);
                    if (composite) {
                        if (!fast && painter.drawComposites)
                            use(CompositeEdgeLine);
                        if (isItemSelected(composite))
                            use(SelectedCompositeEdgeLine);
                    }
                } else if (tag == AlignmentSegmentTag) {
                    // Selected segments keep the selection material in fast paint and in every
                    // mode, whereas plain lines below show it only in mode 0 outside fast paint.
                    if (selected || alignmentChildSelected) {
                        use(SelectionLine);
                    } else {
                        if (ghost)
                            use(GhostLine);
                        if (fast)
                            use(FastPaintLine);
                    }
                    if (lockColoured)
                        use(LockLine);
                } else if (tag == PlainTag) {
                    if (selected) {
                        if (!fast && mode == 0)
                            use(SelectionLine);
                    } else {
                        if (ghost)
                            use(GhostLine);
                        if (fast)
                            use(FastPaintLine);
                    }
                    if (lockColoured)
                        use(LockLine);
                }
                break;
            case xqtgl::Triangles:
                if (tag == PlainTag && !fast && mode == 0) {
                    // Tag 0 has its own selection colour; selected faces of all other tags share
                    // the second one.
                    if (selected)
                        use(m_tags[position] == 0 ? SelectionFlat : OtherGroupSelectionFlat);
                    if (lockColoured)
                        use(LockFlat);
                }
                break;
            default:
                break;
            }
        }
        objects.setCurrentMaterial(meshId, material);
        meshId = mesh->next;
    }
}

// Rejects a mesh when its axis-aligned box lies wholly outside one of the six planes. The array
// holds four numbers per plane, followed from element 24 by four more per plane that weigh the
// half extents. With normal (1, 0, 0), weights (1, 0, 0) and n[3] = 5, a centre at x = -7 with
// half extent 1 gives -6, below -5, and is out; half extent 3 gives -4 and passes that plane. A
// box near a corner can pass all planes and still be outside.
bool SceneGraph::meshInFrustum(quint32 meshId, const float* frustum) const
{
    const xqtgl::RenderMesh* mesh = xqtgl::RenderObjects::instance().meshRecord(meshId);
    if (!mesh)
        return false;
    const float* c = mesh->centre;
    const float* h = mesh->halfSize;
    for (int plane = 0; plane < 6; ++plane) {
        const float* n = frustum + plane * 4;
        const float* magnitude = frustum + 24 + plane * 4;
        if (n[0] * c[0] + n[1] * c[1] + n[2] * c[2] + magnitude[0] * h[0] + magnitude[1] * h[1]
                + magnitude[2] * h[2]
            < -n[3])
            return false;
    }
    return true;
}

void SceneGraph::collectCandidates(const xqtgl::RenderCommands& commands, bool pickPass)
{
    m_candidateMeshes.clear();
    m_candidateItems.clear();
    const domainGeometry3DGL::PainterOptions& painter = options();
    // In the units of projectedSize: a pixelThreshold of 4 gives about 0.002.
    const float threshold = float(painter.pixelThreshold) / 1920.0f;
    // The pick pass does not cull, so small geometry can still be picked.
    const bool cull = !pickPass && painter.cullSmallGeometry;
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    for (quint32 position = 0; position < count(); ++position) {
        const quint32 flags = m_flags[position];
        // Locked and wired items get no pick id and thus cannot be hit.
        if (!(flags & ItemDrawable) || (pickPass && (flags & (ItemLocked | ItemWired))))
            continue;
        const xqtgl::RenderObject* object = objects.object(m_renderObjects[position]);
        for (quint32 meshId = object ? object->firstMesh : 0; meshId;) {
            const xqtgl::RenderMesh* mesh = objects.meshRecord(meshId);
            if (!mesh)
                break;
            // The projection comes last, so it is computed only for enabled meshes and only while
            // culling.
            const bool wanted = (mesh->flags & MeshEnabled)
                && !(pickPass && (mesh->flags & MeshAuxiliary))
                && (!cull || threshold < projectedSize(commands, *mesh));
            if (wanted) {
                // An element registered under several items cannot push the lists beyond
                // one entry per mesh.
                if (m_candidateMeshes.size() >= xqtgl::RenderObjects::MeshCapacity)
                    return;
                // The two lists run in parallel: entry i of one belongs to entry i of the other.
                // The second holds array positions, not item indices.
                m_candidateMeshes.push_back(meshId);
                m_candidateItems.push_back(position);
            }
            meshId = mesh->next;
        }
    }
}

void SceneGraph::draw(xqtgl::RenderCommands& commands)
{
    xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
    if (!backend)
        return;
    collectCandidates(commands, false);
    if (m_candidateMeshes.empty())
        return;
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    // Has to happen before the meshes are added below. The frustum test is made here as well, so
    // text outside the view does not get arrays yet.
    if (objects.hasTextMeshesWithoutArrays()) {
        // The text meshes shown for the first time make their arrays together.
        std::vector<quint32> shown;
        for (const quint32 meshId : m_candidateMeshes) {
            if (meshInFrustum(meshId, &commands.frustum.planes[0][0]))
                shown.push_back(meshId);
        }
        objects.makeTextMeshArrays(shown);
    }
    // Set only when there are candidates, and paired with resetClipCommands after the last mesh;
    // the early returns above leave the commands untouched.
    backend->setClipCommands(commands);
    for (const quint32 meshId : m_candidateMeshes) {
        if (meshInFrustum(meshId, &commands.frustum.planes[0][0]))
            backend->addMesh(commands, meshId);
    }
    backend->resetClipCommands(commands);
}

void SceneGraph::drawPickIds(xqtgl::RenderCommands& commands)
{
    xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
    if (!backend)
        return;
    collectCandidates(commands, true);
    if (m_candidateMeshes.empty())
        return;
    backend->setClipCommands(commands);
    for (size_t i = 0; i < m_candidateMeshes.size(); ++i) {
        // Position plus 1 is the item index, so the first item has the id 1 and 0 never stands for
        // an item.
        if (meshInFrustum(m_candidateMeshes[i], &commands.frustum.planes[0][0]))
            backend->addIdMesh(commands, m_candidateMeshes[i], m_candidateItems[i] + 1);
    }
    backend->resetClipCommands(commands);
}

} // namespace domainGeometry3D
