#pragma once

#include <domainGeometry3D/geometricelement.h>

#include <geometry/matrix.h>

#include <QVector>

#include <memory>
#include <vector>

namespace xqtgl {
class MeshReservation;
} // namespace xqtgl

namespace domainGeometry3D {

// A 3 x 3 matrix held in place, element (row, column); the identity unless set.
struct PlacementMatrix
{
    double values[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    double at(int row, int column) const { return values[row * 3 + column]; }
};

// One placed text of an ObjectText: its text, height, rotation and its position, which is
// one vertex of the owning element (several items may share a vertex). Copied whole, the
// mesh identifier included.
class TextItem
{
public:
    // An empty text of height 1 without position, unrotated, with the identity placement.
    TextItem();

    // Each stores the angle (radians); an angle beyond 1e-6 in magnitude also turns the
    // placement by it about the axis (the new placement is the rotation times the old one),
    // so setting the same angle twice turns the placement twice.
    void setRotationX(double angle);
    void setRotationY(double angle);
    void setRotationZ(double angle);

    QString text;
    // Metres; also the width of one character for the text's extent.
    double height = 1.0;
    // The index of the position in the owner's vertices; -1 for none.
    int position = -1;
    double rx = 0.0;
    double ry = 0.0;
    double rz = 0.0;
    PlacementMatrix placement;
    // The item's text mesh in the owner's render object; 0 for none.
    quint32 meshId = 0;
};

// A group of placed texts. The element's vertices are the positions of its items; they are
// set once, before the items are added, and afterwards change only in place (transform,
// permuteAxes), so the items' positions stay valid. Each item draws itself as a text mesh in
// the material's line render material.
class ObjectText : public GeometricElement
{
public:
    // No vertices, no items.
    ObjectText(model::IContainer* parent, const QString& id, const QString& name);
    ~ObjectText() override;

    // Replaces the vertices by the positions of the items to come. An item whose position
    // names no vertex is neither drawn nor counted in the box.
    void setPositions(const QVector<geometry3D::Point>& positions);
    // Appends a copy of the item and builds its text mesh.
    void addTextItem(const TextItem& item);
    // The same with the item handed over.
    void addTextItem(TextItem&& item);
    // Appends the items handed over, in order, as addTextItem would one by one.
    void addTextItems(QVector<TextItem>&& items);
    const QVector<TextItem>& getItems() const { return m_items; }
    // Changes the height of the item; its mesh is rebuilt with the render data. Nothing
    // outside the range.
    void setItemHeight(int index, double height);
    // Replaces the text mesh of the item; nothing outside the range.
    void rebuildItemMesh(int index);

    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return 0; }
    // The box of the texts' extents in plan: each item spans its height across and its height
    // per character along its direction, turned by its angle about z.
    void computeBoundingBox() override;
    // Moves the positions, turns every item by the rotation and scales its height by the
    // larger plan scale factor, then rebuilds the text meshes.
    void transform(const geometry3D::STR& str) override;
    // Rebuilds every item's text mesh.
    void rebuildRenderData() override;
    // "vertexList" (x, y, z per vertex) and "text" (a map per item: "c" text, "h" height,
    // "rx", "ry", "rz" angles in radians, "vIndex" the position's vertex or -1).
    QVariantMap geometryToVariantMap() const override;
    // Replaces vertices and items from the map form: every complete triple of "vertexList"
    // becomes a vertex, those closer than 1e-5 merged, and every map of "text" whose "vIndex"
    // names a vertex becomes an item there, in order; the others are skipped. A vertex with a
    // coordinate that is no number within any real site is left out with its items, and so is
    // an item whose height is no number within it or not above 0, or whose angle is "nan",
    // endless or beyond it (a missing or unreadable angle reads as 0). False, and nothing
    // changed, without "vertexList".
    bool geometryFromVariantMap(const QVariantMap& map) override;
    // Points every text mesh at the material's line render material.
    void onMaterialChanged(Material* material) override;

    // While the render data is held, the meshes of items added or rebuilt are only noted, and
    // nothing tells the scene: the texts can then be worked on away from the thread that owns
    // the render registry. releaseRenderData builds the noted meshes, telling the scene once
    // for each as rebuildItemMesh does.
    void holdRenderData() { m_renderHeld = true; }
    bool renderDataHeld() const { return m_renderHeld; }
    void releaseRenderData();
    // While the render data is held: takes the memory for the boxes of the noted meshes on the
    // calling thread, which prepareHeldRenderData then fills, and releaseRenderData hands with
    // the meshes to the render registry (which makes a text mesh's arrays when they are first
    // asked for). The filling touches nothing but the element, so that elements can prepare
    // theirs on several threads at once; without the memory taken first, it takes it itself.
    void reserveHeldRenderData();
    void prepareHeldRenderData();
    // The number of noted meshes.
    size_t heldMeshCount() const { return m_heldItems.size(); }
    // prepareHeldRenderData, and then, when no noted item has a mesh, the noted meshes made in
    // the render registry at once, in the reservation's slots from firstSlot on, one for each
    // noted item in the order noted (see RenderObjects::createTextMesh), with the material the
    // element has now: releaseRenderData then only tells the scene. A rebuild noted afterwards
    // makes them all again at release. The memory must be taken first (reserveHeldRenderData).
    void prepareHeldRenderData(xqtgl::MeshReservation& reservation, size_t firstSlot);

private:
    // Drops every item with its text mesh.
    void clearItems();

    QVector<TextItem> m_items;

    // The boxes of the noted items' meshes.
    struct PreparedMeshes;
    // The noted item's mesh with the box prepared for it.
    void buildPreparedItemMesh(int index, const PreparedMeshes& prepared, size_t preparedItem);

    bool m_renderHeld = false;
    std::vector<int> m_heldItems;
    std::vector<bool> m_itemHeld;
    std::unique_ptr<PreparedMeshes> m_preparedMeshes;
    // The noted meshes were made while the render data was held.
    bool m_meshesPlaced = false;
};

} // namespace domainGeometry3D

Q_DECLARE_TYPEINFO(domainGeometry3D::TextItem, Q_MOVABLE_TYPE);
