#pragma once

#include <domainGeometry3D/painteroptions.h>

#include <model/element.h>

#include <xqtglData/renderobjects.h>
#include <xqtglData/scenegraphinterface.h>

#include <basic/singleton.h>

#include <QSet>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace basic {
class MessageService;
} // namespace basic

namespace model {
class IContainer;
class IContainerObject;
class IObject;
} // namespace model

namespace domainGeometry3D {

class GeometryBaseElement;
class GeometryBoundedElement;
class GeometricContainer;
class GeometricElement;
class Material;
class Surface;

// The one process-wide scene through which the 3D view draws, picks and selects the geometry
// of all loaded models: one item per drawable element or container in flat per-item arrays.
// The selection, visibility, lock and wire state of geometric elements lives in the item
// flags. Changes reach the view through the callback lists, fired in a batch on updateTick.
// Everything runs on the GUI thread; nothing is locked. Item indices are positions + 1 (0 is
// no item); removing an item moves the last one into its place, and the element's scene index
// always holds its current item.
class SceneGraph : public basic::Singleton<SceneGraph>, public xqtgl::ISceneGraph
{
public:
    // The most items the scene holds; the arrays grow on demand up to it.
    static constexpr quint32 Capacity = 0x200000;

    enum SceneItemKind : qint32 {
        KindContainer = 1,
        KindSurface = 2,
        KindLines = 3,
        KindPoint = 4,
        KindAlignment = 5,
        KindText = 6,
        KindPointCloud = 7,
        KindGeneric = 8,
        KindProxy = 9,
    };

    enum SceneItemFlag : quint32 {
        ItemVisible = 0x1,
        ItemDrawable = 0x2, // at least one mesh is enabled for drawing
        ItemSelected = 0x4,
        ItemWired = 0x8,
        ItemLocked = 0x10, // neither selected nor picked
        ItemAuxiliary = 0x20, // drawn, but left out of every operation, query and box
        ItemHasBox = 0x40,
        ItemGroupHidden = 0x80,
        ItemDirty = 0x100, // refreshed on the next tick
    };

    // The mesh flags of the render objects that the scene reads and sets.
    enum SceneMeshFlag : quint32 {
        MeshEnabled = xqtgl::RenderMesh::Enabled, // drawn
        MeshAuxiliary = xqtgl::RenderMesh::Auxiliary, // outside the object's box and picking
    };

    // The nearest hit of a ray query; all fields zero when nothing was hit.
    struct RayHit
    {
        enum Kind : qint32 { LineHit = 2, TriangleHit = 3 };

        bool hit = false;
        quint32 itemId = 0;
        float point[3] = {0.0f, 0.0f, 0.0f};
        GeometryBaseElement* element = nullptr;
        qint32 hitKind = 0;
        quint32 primitiveIndex = 0; // triangle or segment within its mesh
    };

    // The new scene is the registered instance (basic::Singleton); its creator owns it.
    SceneGraph();
    ~SceneGraph() override;

    // Returns the registered scene, when there is one, to its state at creation: no items,
    // options, modes or callbacks. Tests reach it through the singleton reset.
    static void resetInstance();
    // The relay on whose ptr signal every element whose selection changed is broadcast.
    static basic::MessageService& itemMessages();

    // Life cycle --------------------------------------------------------------------------

    // Keeps the pointer (not owned; none reads the defaults) and empties the scene.
    void setPainterOptions(const domainGeometry3DGL::PainterOptions* options);
    // The options the scene holds; the defaults while it holds none.
    const domainGeometry3DGL::PainterOptions& options() const;
    // Forgets every item; the elements keep their scene indices and hooks.
    void clear();

    // Adding: each returns the new item's index, 0 when the scene is full. Flags are ORed
    // into the item flags; the items below inherit flags and tag ------------------------

    // By the element's class; 0 for a class the scene does not draw.
    quint32 addElement(GeometryBaseElement* element, quint32 flags, qint32 tag);
    quint32 addContainer(GeometricContainer* container, quint32 flags, qint32 tag);
    quint32 addProxy(GeometryBaseElement* proxy, quint32 flags, qint32 tag);
    quint32 addSurface(Surface* surface, quint32 flags, qint32 tag);
    quint32 addLines(GeometricElement* lines, quint32 flags, qint32 tag);
    quint32 addPoint(GeometricElement* point, quint32 flags, qint32 tag);
    quint32 addAlignment(GeometricElement* alignment, quint32 flags, qint32 tag);
    quint32 addText(GeometricElement* text, quint32 flags, qint32 tag);
    quint32 addPointCloud(GeometricElement* cloud, quint32 flags, qint32 tag);
    quint32 addGeneric(GeometryBaseElement* element, quint32 flags, qint32 tag);

    // Removes the item alone: neither the items below nor the render object.
    void removeItem(quint32 index);

    // Lookup and state -------------------------------------------------------------------

    quint32 count() const { return quint32(m_kinds.size()); }
    // The element's scene index; 0 for none.
    quint32 getItemIndex(const model::Element* element) const;
    bool isValidIndex(quint32 index) const { return index >= 1 && index <= count(); }
    // 0, none or an empty box for an invalid index.
    qint32 itemKind(quint32 index) const;
    quint32 itemFlags(quint32 index) const;
    qint32 itemTag(quint32 index) const;
    GeometryBaseElement* itemElement(quint32 index) const;
    // Centre and half extents.
    std::array<float, 6> itemBox(quint32 index) const;

    // False for an invalid index.
    bool isItemSelected(quint32 index) const;
    // Visible, not hidden with its group and not suppressed.
    bool isItemVisible(quint32 index) const;
    // A surface left out by the painter options (composite parts, composites, openings).
    bool isItemSuppressed(quint32 index) const;
    bool isItemWired(quint32 index) const;
    bool isItemLocked(quint32 index) const;
    // A composite container, or an element whose nearest container is one.
    bool isCompositeMember(quint32 index) const;

    // Sets or clears ItemAuxiliary and nothing else.
    void setAuxiliary(quint32 index);
    void clearAuxiliary(quint32 index);

    // Updates ----------------------------------------------------------------------------

    // Takes the render object's box and refreshes the mesh rules of the item.
    void updateItem(quint32 index);
    // Enables the item's meshes by the display rules and sets ItemDrawable.
    void updateMeshVisibility(quint32 index);
    // Sets the current material of every mesh of the item by the display rules.
    void updateMeshMaterials(quint32 index);
    void updateAllItems();
    // Refreshes dirty items, recomputes the scene box when needed and fires the callback
    // lists whose events were raised: selection, wire, lock, visibility, scene changed. The
    // argument is not used.
    void updateTick(double seconds);
    void forceUpdate() { updateTick(0.0); }
    // The union of the boxes of the items with ItemHasBox and not ItemAuxiliary; fires the
    // bounding-box callbacks when it changed.
    void updateBoundingBox();

    // Modes; each does nothing when the value is unchanged --------------------------------

    // The line step is taken over only with a change of the state.
    void setFastPaint(bool active, int lineStep);
    void setVisualisationMode(int mode);
    void setColorLocked(bool on);

    // Element sets of a tag, without auxiliary items ----------------------------------------

    void collectVisibleElements(QSet<model::Element*>& elements, qint32 tag) const;
    // Items hidden, hidden with their group or suppressed.
    void collectHiddenElements(QSet<model::Element*>& elements, qint32 tag) const;

    // Selection, visibility, lock and wire of one item; each does nothing for an invalid
    // index or a state that already holds, and refuses locked and auxiliary items where a
    // lock or an auxiliary item forbids the change ------------------------------------------

    void selectItem(quint32 index);
    void deselectItem(quint32 index);
    void showItem(quint32 index);
    void hideItem(quint32 index);
    void setWired(quint32 index);
    void clearWired(quint32 index);
    // Deselects first.
    void setLocked(quint32 index);
    void clearLocked(quint32 index);
    // Selection by the composite and alignment rules of the painter options: a picked part
    // may stand for its composite, a picked segment for its alignment.
    void selectItemResolved(quint32 index);
    void deselectItemResolved(quint32 index);

    // Over every element below a container element, at all depths; children without an
    // item are skipped.
    void selectBelow(model::Element* container);
    void deselectBelow(model::Element* container);
    void showBelow(model::Element* container);
    void hideBelow(model::Element* container);
    void updateMaterialsBelow(model::Element* container);
    void updateItemsBelow(model::Element* container);
    // selectBelow and deselectBelow on the outermost composite container of the element.
    void selectComposite(quint32 index);
    void deselectComposite(quint32 index);

    // Group operations over the items of a tag ------------------------------------------

    void showGroupItems(qint32 tag);
    void hideGroupItems(qint32 tag);
    // With everything below the selected items.
    void showSelected(qint32 tag);
    void hideSelected(qint32 tag);
    // Shows the selected items and those below a selected item, hides the others.
    void showOnlySelected(qint32 tag);
    void toggleVisibility(qint32 tag);
    void selectGroup(qint32 tag);
    void selectVisible(qint32 tag);
    void selectVisibleWithBox(qint32 tag);
    void toggleSelectionGroup(qint32 tag);
    void toggleSelectionVisible(qint32 tag);
    void deselectGroup(qint32 tag);
    // Whatever the tag.
    void deselectAll();
    void setLockedGroup(qint32 tag);
    void clearLockedGroup(qint32 tag);
    void clearWiredGroup(qint32 tag);

    // Ray queries (model coordinates, single precision). The direction is normalised in
    // place. Clip planes are (a, b, c, d) each: a point with a·x + b·y + c·z < -d is clipped
    // away. Neither query changes the selection ------------------------------------------

    // The nearest triangle of a drawable surface in front of the origin.
    RayHit intersectRay(const float* origin, float* direction, const float* clipPlanes,
        quint32 clipPlaneCount) const;
    // The segment of a drawable line or alignment item nearest to the ray, however far.
    RayHit intersectLines(const float* origin, float* direction, const float* clipPlanes,
        quint32 clipPlaneCount) const;

    // The scene interface -------------------------------------------------------------------

    xqtgl::SelectionStatistics getSelectionStatistics(qint32 tag) const override;
    void draw(xqtgl::RenderCommands& commands) override;
    void drawPickIds(xqtgl::RenderCommands& commands) override;
    void selectByIds(const quint32* ids, quint32 count, int mode, bool resolveComposites) override;
    // Only while picks resolve composites (selectCompositeParts off).
    bool holdsSelectedComposite(const quint32* ids, quint32 count) const override;
    void selectInRegion(const float* frustum, const float* clipPlanes, quint32 clipPlaneCount,
        bool resolveComposites) override;
    void selectByRay(const float* origin, const float* direction, bool resolveComposites) override;
    void applySelectionOperation(int operation, qint32 tag) override;
    void applyVisibilityOperation(int operation, qint32 tag) override;
    vmp::Vector getNormalAtPoint(
        const geometry3D::Point& point, const geometry3D::Point& viewer) const override;
    geometry3D::BoundingBox getBoundingBox() const override;
    geometry3D::BoundingBox getVisibleBoundingBox(qint32 tag) const override;
    geometry3D::BoundingBox getSelectedBoundingBox(qint32 tag) const override;
    void getVisibleElements(QList<model::Element*>& elements, qint32 tag) const override;
    void showGroup(qint32 tag) override;
    void hideGroup(qint32 tag) override;

    // The outermost composite container among the element and its ancestors; none for an
    // element that is no container node.
    static GeometricContainer* findOutermostComposite(GeometryBaseElement* element);

private:
    enum PendingEvent : quint32 {
        BoundingBoxEvent = 0x1,
        SelectionEvent = 0x2,
        VisibilityEvent = 0x4,
        WireEvent = 0x8,
        LockEvent = 0x10,
    };

    static void onElementBoxChanged(void* receiver, GeometryBoundedElement* element);
    static void onElementMaterialChanged(
        void* receiver, GeometricElement* element, Material* material);
    void onContainerChanged(model::IContainer* container);
    // The element's item when the element is the one the item holds; 0 otherwise.
    quint32 itemOf(const model::IObject* object) const;

    quint32 addItem(GeometryBaseElement* element, SceneItemKind kind, quint32 flags, qint32 tag);
    void registerItem(quint32 index);
    void addChildren(model::IContainer* container, quint32 flags, qint32 tag,
        std::initializer_list<SceneItemKind> kinds);
    quint32 addByKind(GeometryBaseElement* element, SceneItemKind kind, quint32 flags, qint32 tag);
    void changeState(quint32 index);
    bool isAlignmentChild(quint32 index) const;
    quint32 parentItem(quint32 index) const;
    bool isPlainContainer(quint32 index) const;
    bool hasSelectedAncestor(quint32 index) const;
    // Calls the operation with the item of every element below the container element, in
    // tree order; with drawableOnly only with drawable items.
    void forEachBelow(model::Element* container, bool drawableOnly,
        const std::function<void(quint32)>& operation);
    // Toggles the selection of the group's items (only the visible ones when asked).
    void toggleSelection(qint32 tag, bool visibleOnly);
    // Applies the item operation to every item of the group, in item order.
    void forEachInGroup(qint32 tag, void (SceneGraph::*operation)(quint32));
    static GeometricContainer* nearestContainer(model::IContainerObject* node);
    void extendByItemBox(geometry3D::BoundingBox& box, quint32 position) const;
    bool meshInFrustum(quint32 meshId, const float* frustum) const;
    // Fills the candidate lists of a draw or identifier pass.
    void collectCandidates(const xqtgl::RenderCommands& commands, bool pickPass);

    // Per item, at position index - 1.
    std::vector<qint32> m_kinds;
    std::vector<quint32> m_flags;
    std::vector<quint32> m_renderObjects;
    // The hooks of every container of the scene, which tell it of their children's changes.
    std::shared_ptr<const model::IContainer::ChildHooks> m_containerHooks;
    std::vector<std::array<float, 6>> m_boxes;
    std::vector<qint32> m_tags;
    std::vector<GeometryBaseElement*> m_elements;

    quint32 m_pendingEvents = 0;
    bool m_sceneChanged = false;
    const domainGeometry3DGL::PainterOptions* m_painterOptions = nullptr;
    int m_visualisationMode = 0;
    bool m_fastPaint = false;
    int m_fastPaintLineStep = 1;
    bool m_colorLocked = false;
    std::array<float, 6> m_sceneBox;

    // The meshes of a frame pass and their item positions, kept from frame to frame.
    std::vector<quint32> m_candidateMeshes;
    std::vector<quint32> m_candidateItems;
};

} // namespace domainGeometry3D
