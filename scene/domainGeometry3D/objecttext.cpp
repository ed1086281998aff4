/*
 * Holds texts placed at the element's vertices and keeps one text mesh per drawable item in step
 * with them. Every change of an item ends in rebuildItemMesh, which replaces the mesh at once, or
 * only notes the item while the render data is held. Held work runs in a fixed order: hold, change
 * items, reserve, prepare, release; any change after preparing discards what was prepared. Angles
 * are kept twice, as three numbers for drawing and the box, and as a placement matrix that gathers
 * the turns.
 */
#include "objecttext.h"

#include "material.h"

#include <geometry/pointlist.h>
#include <geometry/sitelimits.h>
#include <geometry/str.h>

#include <xqtglData/renderobjects.h>

#include <basic/filenumbers.h>

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace domainGeometry3D {

namespace {

// The merge tolerance (m) of positions read from the map form.
constexpr double readMergeTolerance = 1e-5;

// Shared by the writing and the reading of the map form, so that both use the same spelling.
const QString vertexListKey = QStringLiteral("vertexList");
const QString textKey = QStringLiteral("text");
const QString vertexIndexKey = QStringLiteral("vIndex");

// Angles (radians) up to this magnitude are stored without turning the placement.
constexpr double angleTolerance = 1e-6;

// The product a b, each element summed over k in order from zero, as vmp::aMatrix multiplies.
template <typename Left>
PlacementMatrix multiplied(const Left& a, const PlacementMatrix& b)
{
    // Starts as the identity, but all nine elements are overwritten below. The left factor needs
    // only at(row, column), which lets transform pass the rotation of an STR directly.
    PlacementMatrix product;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += a.at(i, k) * b.at(k, j);
            product.values[i * 3 + j] = sum;
        }
    }
    return product;
}

// The rotation by the angle in the plane of the axes i and j, times the placement: the
// identity but for (i, i) and (j, j) the cosine, (i, j) the sine, (j, i) its negative.
PlacementMatrix planeRotated(int i, int j, double angle, const PlacementMatrix& placement)
{
    // The order of the axes gives the sense of the turn. For the axes 0 and 1 and a quarter turn
    // of the identity, row 0 becomes (0, 1, 0) and row 1 becomes (-1, 0, 0); with the axes swapped
    // the signs would swap too. That is why the turn about y passes 2, 0 and not 0, 2.
    PlacementMatrix rotation;
    rotation.values[i * 3 + i] = std::cos(angle);
    rotation.values[i * 3 + j] = std::sin(angle);
    rotation.values[j * 3 + i] = -std::sin(angle);
    rotation.values[j * 3 + j] = std::cos(angle);
    return multiplied(rotation, placement);
}

// An angle of the map form: 0 when missing or no number; false for one that is "nan", endless
// or beyond any real site.
bool siteAngle(const QVariant& value, double& angle)
{
    if (value.userType() == QMetaType::QString)
        return geometry3D::readOptionalSiteNumber(value.toString(), angle);
    bool ok = false;
    const double read = basic::plainNumber(value, &ok);
    // Only a value that did read as a number can be refused here; one that did not falls through
    // to the angle 0.
    if (ok && !geometry3D::withinSite(read))
        return false;
    angle = ok ? read : 0.0;
    return true;
}

// The height and angles of an item of the map form; false when the height is no number within
// any real site or not above 0, or an angle is "nan", endless or beyond any real site.
bool readItemPlacement(const QVariantMap& fields, TextItem& item)
{
    double height = 0.0;
    double angles[3] = {0.0, 0.0, 0.0};
    // Written as not above 0, rather than as at most 0, so that a height that is not a number
    // would fail as well.
    if (!geometry3D::readSiteValue(fields.value(QStringLiteral("h")), height) || !(height > 0.0)
        || !siteAngle(fields.value(QStringLiteral("rx")), angles[0])
        || !siteAngle(fields.value(QStringLiteral("ry")), angles[1])
        || !siteAngle(fields.value(QStringLiteral("rz")), angles[2]))
        return false;
    // The setters run only after every check has passed, and expect an item with the identity
    // placement. Each multiplies from the left, so the placement ends as the z rotation times the
    // y rotation times the x rotation; another order of calls would give another matrix.
    item.setRotationX(angles[0]);
    item.setRotationY(angles[1]);
    item.setRotationZ(angles[2]);
    item.height = height;
    return true;
}

} // namespace

TextItem::TextItem() = default;

void TextItem::setRotationX(double angle)
{
    // The angle is stored even when it is too small to turn the placement: 5e-7 is kept in rx
    // while the matrix stays as it was.
    rx = angle;
    if (std::fabs(angle) > angleTolerance)
        placement = planeRotated(1, 2, angle, placement);
}

void TextItem::setRotationY(double angle)
{
    ry = angle;
    if (std::fabs(angle) > angleTolerance)
        placement = planeRotated(2, 0, angle, placement);
}

void TextItem::setRotationZ(double angle)
{
    rz = angle;
    if (std::fabs(angle) > angleTolerance)
        placement = planeRotated(0, 1, angle, placement);
}

// The boxes in the order of the noted items.
struct ObjectText::PreparedMeshes
{
    // Box i belongs to the item m_heldItems[i], not to m_items[i].
    std::vector<xqtgl::TextMeshBox> boxes;
    // Set once the boxes are measured. Until then they are only allocated, and releaseRenderData
    // must not build from them.
    bool filled = false;
};

ObjectText::ObjectText(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometricElement(parent, id, name)
{
}

ObjectText::~ObjectText() = default;

void ObjectText::setPositions(const QVector<geometry3D::Point>& positions)
{
    // An empty list gives a null array with the count 0, and the copy below then touches nothing.
    std::unique_ptr<geometry3D::Point[]> vertices(
        positions.isEmpty() ? nullptr : new geometry3D::Point[size_t(positions.size())]);
    std::copy(positions.cbegin(), positions.cend(), vertices.get());
    setVertices(std::move(vertices), positions.size());
    // Boxes prepared and meshes made for held items are no longer those of the items.
    if (m_renderHeld) {
        m_preparedMeshes.reset();
        m_meshesPlaced = false;
    }
}

void ObjectText::addTextItem(const TextItem& item)
{
    m_items.append(item);
    // A mesh the copy carries belongs to the original item; it is not this copy's to delete.
    m_items.last().meshId = 0;
    rebuildItemMesh(m_items.size() - 1);
}

void ObjectText::addTextItem(TextItem&& item)
{
    m_items.append(std::move(item));
    m_items.last().meshId = 0;
    rebuildItemMesh(m_items.size() - 1);
}

void ObjectText::addTextItems(QVector<TextItem>&& items)
{
    // Items from this index on are the new ones. With 2 items present and 3 handed over, only 2, 3
    // and 4 get a mesh built; the earlier ones keep theirs.
    const int first = m_items.size();
    if (first == 0) {
        m_items = std::move(items);
    } else {
        m_items.reserve(first + items.size());
        for (TextItem& item : items)
            m_items.append(std::move(item));
    }
    // Leaves the caller with an empty vector on both ways, instead of one full of moved-from
    // items.
    items = QVector<TextItem>();
    for (int i = first; i < m_items.size(); ++i) {
        m_items[i].meshId = 0;
        rebuildItemMesh(i);
    }
}

void ObjectText::setItemHeight(int index, double height)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Neither the mesh nor the bounding box follows here. The caller has to rebuild the item's
    // mesh and recompute the box once the heights are final.
    m_items[index].height = height;
    // Boxes prepared and meshes made for held items are no longer those of the items.
    if (m_renderHeld) {
        m_preparedMeshes.reset();
        m_meshesPlaced = false;
    }
}

void ObjectText::rebuildItemMesh(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    if (m_renderHeld) {
        // The flags grow only when needed, as items may have been added since the last note. They
        // keep an item from being noted twice: rebuilding item 3 three times leaves one entry, and
        // so one mesh and one reserved slot.
        if (m_itemHeld.size() < size_t(m_items.size()))
            m_itemHeld.resize(size_t(m_items.size()), false);
        if (!m_itemHeld[size_t(index)]) {
            m_itemHeld[size_t(index)] = true;
            m_heldItems.push_back(index);
        }
        // Arrays prepared before this change are no longer those of the meshes.
        m_preparedMeshes.reset();
        m_meshesPlaced = false;
        return;
    }
    TextItem& item = m_items[index];
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    // The old mesh goes even when no new one follows, so an item whose position names no vertex
    // ends with the identifier 0.
    if (item.meshId) {
        objects.deleteMesh(getRenderObjectId(), item.meshId);
        item.meshId = 0;
    }
    if (const geometry3D::Point* p = getVertex(item.position)) {
        // Kept in a variable because the call gets a bare pointer into it, which must stay valid
        // until the mesh is made.
        const QByteArray text = item.text.toLatin1();
        const float height = float(item.height);
        const Material* material = getMaterial();
        item.meshId = objects.createTextMesh(getRenderObjectId(), text.constData(),
            {float(p->x), float(p->y), float(p->z)},
            {float(item.rx), float(item.ry), float(item.rz)}, {height, height, height},
            material ? material->getLineRenderMaterial() : 0, 0, 0);
    }
    notifyGeometryChanged();
}

void ObjectText::computeBoundingBox()
{
    geometry3D::BoundingBox& box = resetBoundingBox();
    for (const TextItem& item : qAsConst(m_items)) {
        const geometry3D::Point* p = getVertex(item.position);
        if (!p)
            continue;
        const double h = item.height;
        // One character counts as wide as the text is high. An unrotated text of 5 characters and
        // height 2 at the origin spans the corners (0, 0), (10, 0), (10, 2) and (0, 2). Only the
        // angle about z enters, and all four corners lie at the height of the position.
        const double length = h * item.text.size();
        const double c = std::cos(item.rz);
        const double s = std::sin(item.rz);
        box.extend(*p);
        box.extend(geometry3D::Point(p->x + length * c, p->y + length * s, p->z));
        box.extend(geometry3D::Point(p->x + length * c - h * s, p->y + length * s + h * c, p->z));
        box.extend(geometry3D::Point(p->x - h * s, p->y + h * c, p->z));
    }
}

void ObjectText::transform(const geometry3D::STR& str)
{
    // Has to come first: the meshes rebuilt in the loop read the moved vertices.
    GeometricElement::transform(str);
    const double angleX = str.rotationX();
    const double angleY = str.rotationY();
    const double angleZ = str.rotationZ();
    // The z factor plays no part: with the factors 2, 3 and 5, a text of height 1.5 becomes 4.5
    // high.
    const double scale = std::max(str.scale.x, str.scale.y);
    for (int i = 0; i < m_items.size(); ++i) {
        TextItem& item = m_items[i];
        // Saved because the three setters below turn the placement as well, each by the whole
        // summed angle. They are called for the angles alone; the placement is then set from this
        // copy, turned exactly once by the full rotation.
        const PlacementMatrix placement = item.placement;
        item.setRotationX(item.rx + angleX);
        item.setRotationY(item.ry + angleY);
        item.setRotationZ(item.rz + angleZ);
        item.placement = multiplied(str.rotation, placement);
        item.height *= scale;
        rebuildItemMesh(i);
    }
    // The box depends on the heights and angles, which changed only now.
    if (peekBoundingBox())
        computeBoundingBox();
}

void ObjectText::rebuildRenderData()
{
    // While the render data is held, this notes every item instead of building its mesh.
    for (int i = 0; i < m_items.size(); ++i)
        rebuildItemMesh(i);
}

QVariantMap ObjectText::geometryToVariantMap() const
{
    QVariantList vertexList;
    vertexList.reserve(getVertexCount() * 3);
    for (int i = 0; i < getVertexCount(); ++i) {
        const geometry3D::Point* p = getVertex(i);
        vertexList << p->x << p->y << p->z;
    }
    QVariantList textList;
    textList.reserve(m_items.size());
    for (const TextItem& item : m_items) {
        // The placement is not written; reading builds it anew from the three angles. An item
        // without a valid vertex is written with the index -1, and geometryFromVariantMap leaves
        // such an item out.
        textList << QVariantMap {{QStringLiteral("c"), item.text},
            {QStringLiteral("h"), item.height}, {QStringLiteral("rx"), item.rx},
            {QStringLiteral("ry"), item.ry}, {QStringLiteral("rz"), item.rz},
            {QStringLiteral("vIndex"), getVertex(item.position) ? item.position : -1}};
    }
    return {{vertexListKey, vertexList}, {textKey, textList}};
}

bool ObjectText::geometryFromVariantMap(const QVariantMap& map)
{
    // Tested before anything is cleared, which is what keeps the element unchanged on false.
    if (!map.contains(vertexListKey))
        return false;
    const QVariantList coordinates = map.value(vertexListKey).toList();
    geometry3D::PointList list;
    // By vertex of the map form, its place in the list; -1 for one left out.
    QVector<int> listed;
    listed.reserve(coordinates.size() / 3);
    // An incomplete triple at the end is ignored: 7 numbers give 2 vertices.
    for (int i = 0; i + 2 < coordinates.size(); i += 3) {
        geometry3D::Point p;
        const bool within = geometry3D::readSiteValue(coordinates.at(i), p.x)
            && geometry3D::readSiteValue(coordinates.at(i + 1), p.y)
            && geometry3D::readSiteValue(coordinates.at(i + 2), p.z);
        // A refused vertex still takes its entry, so that the indices of the map form keep their
        // meaning. When the middle one of three is refused, the entries are 0, -1 and 1.
        listed.append(within ? list.add(p) : -1);
    }
    // Merging has to precede the calls of mergedIndex below. An item's index thus passes two
    // steps, from the map form to the list and from the list to the merged vertices, so items
    // given at two coinciding vertices end up sharing one.
    int count = 0;
    const std::unique_ptr<geometry3D::Point[]> merged(list.merge(count, readMergeTolerance));

    // The old items go before the vertices are replaced, because their positions are indices into
    // the old ones.
    clearItems();
    setPositions(QVector<geometry3D::Point>(merged.get(), merged.get() + count));
    for (const QVariant& entry : map.value(textKey).toList()) {
        const QVariantMap fields = entry.toMap();
        // A missing index names no vertex, rather than reading as vertex 0.
        if (!fields.contains(vertexIndexKey))
            continue;
        const int given = basic::plainInteger(fields.value(vertexIndexKey));
        const int added = given >= 0 && given < listed.size() ? listed.at(given) : -1;
        const int vertex = added < 0 ? -1 : list.mergedIndex(added);
        // A fresh item for every entry, since reading the angles turns the placement it finds.
        TextItem item;
        if (vertex < 0 || !readItemPlacement(fields, item))
            continue;
        item.text = fields.value(QStringLiteral("c")).toString();
        item.position = vertex;
        addTextItem(item);
    }
    // Computed once after the loop, as adding an item does not extend the box.
    computeBoundingBox();
    notifyGeometryChanged();
    return true;
}

void ObjectText::onMaterialChanged(Material* material)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const int renderMaterial = material ? material->getLineRenderMaterial() : 0;
    // Items noted but not yet built have no mesh to change; they take the element's material when
    // their mesh is made.
    for (const TextItem& item : qAsConst(m_items)) {
        if (item.meshId)
            objects.setBaseMaterial(item.meshId, renderMaterial);
    }
}

void ObjectText::clearItems()
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    for (const TextItem& item : qAsConst(m_items)) {
        if (item.meshId)
            objects.deleteMesh(getRenderObjectId(), item.meshId);
    }
    // The notes are indices into the items and the boxes follow the notes, so all of them have to
    // go together. Whether the render data is held stays as it was.
    m_items.clear();
    m_heldItems.clear();
    m_itemHeld.clear();
    m_preparedMeshes.reset();
    m_meshesPlaced = false;
}

void ObjectText::reserveHeldRenderData()
{
    if (!m_renderHeld)
        return;
    auto prepared = std::make_unique<PreparedMeshes>();
    // One box for each item noted so far. The sizes cannot drift apart, because noting a further
    // item discards the boxes.
    prepared->boxes.resize(m_heldItems.size());
    m_preparedMeshes = std::move(prepared);
    // The items are not shared, so that the thread that makes the meshes in place writes their
    // identifiers where they are.
    m_items.detach();
}

void ObjectText::prepareHeldRenderData(xqtgl::MeshReservation& reservation, size_t firstSlot)
{
    if (!m_renderHeld || !m_preparedMeshes)
        return;
    for (const int index : m_heldItems) {
        // A mesh to replace is replaced where the meshes are handed over.
        if (m_items.at(index).meshId)
            return prepareHeldRenderData();
    }
    const Material* material = getMaterial();
    const int renderMaterial = material ? material->getLineRenderMaterial() : 0;
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    TextItem* items = m_items.data();
    for (size_t i = 0; i < m_heldItems.size(); ++i) {
        TextItem& item = items[m_heldItems[i]];
        const geometry3D::Point* p = getVertex(item.position);
        if (!p)
            continue;
        const QByteArray text = item.text.toLatin1();
        const xqtgl::Vec3f position {float(p->x), float(p->y), float(p->z)};
        const xqtgl::Vec3f angles {float(item.rx), float(item.ry), float(item.rz)};
        const float height = float(item.height);
        const xqtgl::Vec3f scale {height, height, height};
        const xqtgl::TextMeshBox box
            = xqtgl::RenderObjects::textMeshBox(text.constData(), position, angles, scale);
        // Slots follow the order of the notes and are not closed up. With firstSlot 10 and three
        // noted items of which the second has no vertex or nothing to list, the slots 10 and 12
        // are used and 11 stays free.
        if (box.listedCount) {
            item.meshId = objects.createTextMesh(reservation, firstSlot + i, getRenderObjectId(),
                text.constData(), position, angles, scale, box, renderMaterial, 0, 0);
        }
    }
    // The boxes have served their purpose. The flag tells releaseRenderData that the meshes
    // already exist.
    m_preparedMeshes.reset();
    m_meshesPlaced = true;
}

void ObjectText::prepareHeldRenderData()
{
    if (!m_renderHeld)
        return;
    if (!m_preparedMeshes)
        reserveHeldRenderData();
    PreparedMeshes& prepared = *m_preparedMeshes;
    for (size_t i = 0; i < m_heldItems.size(); ++i) {
        const TextItem& item = m_items.at(m_heldItems[i]);
        const geometry3D::Point* p = getVertex(item.position);
        // The box keeps its initial value; buildPreparedItemMesh looks at the vertex again before
        // using it.
        if (!p)
            continue;
        const float height = float(item.height);
        prepared.boxes[i] = xqtgl::RenderObjects::textMeshBox(item.text.toLatin1().constData(),
            {float(p->x), float(p->y), float(p->z)},
            {float(item.rx), float(item.ry), float(item.rz)}, {height, height, height});
    }
    // Set last, after every box has been measured.
    prepared.filled = true;
}

void ObjectText::releaseRenderData()
{
    // Must be cleared before the loops below, or rebuildItemMesh would only note the items again
    // instead of building them.
    m_renderHeld = false;
    std::vector<int> held;
    // The notes move into a local list, so that the element is ready for another hold while this
    // one is worked off.
    held.swap(m_heldItems);
    m_itemHeld.clear();
    const std::unique_ptr<PreparedMeshes> prepared = std::move(m_preparedMeshes);
    if (std::exchange(m_meshesPlaced, false)) {
        // One notice per noted item, including those that got no mesh, matching what building them
        // one by one would send.
        for (size_t i = 0; i < held.size(); ++i)
            notifyGeometryChanged();
        return;
    }
    // False when nothing was prepared, when memory was only reserved, or when a later change
    // discarded the boxes; each mesh is then built from scratch.
    const bool filled = prepared && prepared->filled;
    for (size_t i = 0; i < held.size(); ++i) {
        if (filled)
            buildPreparedItemMesh(held[i], *prepared, i);
        else
            rebuildItemMesh(held[i]);
    }
}

void ObjectText::buildPreparedItemMesh(
    int index, const PreparedMeshes& prepared, size_t preparedItem)
{
    // The two indices differ: the box is found by the item's place among the notes, the item by
    // its place in the element.
    const xqtgl::TextMeshBox& box = prepared.boxes[preparedItem];
    TextItem& item = m_items[index];
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    if (item.meshId) {
        objects.deleteMesh(getRenderObjectId(), item.meshId);
        item.meshId = 0;
    }
    const geometry3D::Point* p = getVertex(item.position);
    // An item without a vertex, or whose box lists nothing, stays without a mesh, but the scene is
    // still told below.
    if (p && box.listedCount) {
        const float height = float(item.height);
        const Material* material = getMaterial();
        item.meshId = objects.createTextMesh(getRenderObjectId(),
            item.text.toLatin1().constData(), {float(p->x), float(p->y), float(p->z)},
            {float(item.rx), float(item.ry), float(item.rz)}, {height, height, height}, box,
            material ? material->getLineRenderMaterial() : 0, 0, 0);
    }
    notifyGeometryChanged();
}

} // namespace domainGeometry3D
