/*
 * Keeps an element's bounding volumes in step with the outline meshes that show them. The
 * axis-aligned box lies in the element behind a flag and is computed when first asked for, while
 * the two oriented boxes share a holder made on demand. Setting, clearing or transforming an
 * oriented box ends in a rebuild, which drops the old outline by its tag, adds the new one and
 * calls the geometry-changed callback.
 */
#include "geometryboundedelement.h"

#include "rendermeshtags.h"

#include <geometry/str.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <atomic>

namespace domainGeometry3D {

namespace {

// The tolerance of the plan box search after a tilting transformation.
constexpr double planBoxTolerance = 0.001;

// Standard line materials of the render-material table: one per box edge leaving the origin
// corner (red, green, blue) and one for the other nine edges.
constexpr int firstAxisSlot = 15;
constexpr int secondAxisSlot = 13;
constexpr int thirdAxisSlot = 14;
constexpr int outlineSlot = 16;

// Follows the object's chain of meshes by identifier, with 0 as its end. After a deletion the walk
// goes on from what deleteMesh returns, so the deleted record is not read again. An unknown object
// or record ends the walk.
void deleteMeshesWithTag(quint32 objectId, int tag)
{
    xqtgl::RenderObjects& registry = xqtgl::RenderObjects::instance();
    const xqtgl::RenderObject* object = registry.object(objectId);
    quint32 meshId = object ? object->firstMesh : 0;
    while (meshId != 0) {
        const xqtgl::RenderMesh* mesh = registry.meshRecord(meshId);
        if (mesh && mesh->category == tag)
            meshId = registry.deleteMesh(objectId, meshId);
        else
            meshId = mesh ? mesh->next : 0;
    }
}

void appendVertex(QVector<float>& vertices, const geometry3D::Point& point)
{
    vertices << float(point.x) << float(point.y) << float(point.z);
}

// The points are read in pairs, each a segment of its own, so callers pass an even number and
// repeat shared corners.
void addLineMesh(quint32 objectId, const QVector<geometry3D::Point>& points, int slot, int tag)
{
    QVector<float> vertices;
    vertices.reserve(points.size() * 3);
    for (const geometry3D::Point& point : points)
        appendVertex(vertices, point);
    xqtgl::RenderObjects::instance().createIndexedMesh(objectId, xqtgl::Lines, vertices.constData(),
        nullptr, nullptr, quint32(points.size()),
        xqtgl::RenderMaterials::instance().defaultSlot(slot), tag, xqtgl::RenderMesh::Auxiliary);
}

// The twelve edges of the box spanned by the edges a, b and c from the corner o: the three
// leaving o in the axis materials, the other nine as one mesh.
void addBoxOutline(quint32 objectId, const geometry3D::Point& o, const geometry3D::Point& a,
    const geometry3D::Point& b, const geometry3D::Point& c, int tag)
{
    const geometry3D::Point oa = o + a;
    const geometry3D::Point ob = o + b;
    const geometry3D::Point oc = o + c;
    const geometry3D::Point oac = oa + c;
    const geometry3D::Point obc = ob + c;
    const geometry3D::Point oab = oa + b;
    const geometry3D::Point oabc = oab + c;
    addLineMesh(objectId, {o, oa}, firstAxisSlot, tag);
    addLineMesh(objectId, {o, ob}, secondAxisSlot, tag);
    addLineMesh(objectId, {o, oc}, thirdAxisSlot, tag);
    // Eighteen points make nine segments: the first three run along a, the next three along b and
    // the last three along c.
    addLineMesh(objectId,
        {ob, oab, oc, oac, obc, oabc, oa, oab, oc, obc, oac, oabc, oa, oac, ob, obc, oab, oabc},
        outlineSlot, tag);
}

} // namespace

GeometryBoundedElement::GeometryBoundedElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : GeometryBaseElement(parent, id, name)
    , m_renderObjectId(xqtgl::RenderObjects::instance().createObject())
    , m_serial(0)
    , m_hasBoundingBox(false)
{
    static std::atomic<quint64> serials {0};
    // Incremented before use, so the first element gets 1 and 0 is never handed out. The atomic
    // step gives concurrent constructors different numbers.
    m_serial = ++serials;
}

GeometryBoundedElement::~GeometryBoundedElement()
{
    xqtgl::RenderObjects::instance().deleteObject(m_renderObjectId);
}

const geometry3D::BoundingBox* GeometryBoundedElement::peekBoundingBox() const
{
    return m_hasBoundingBox ? &m_boundingBox : nullptr;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
const geometry3D::BoundingBox& GeometryBoundedElement::getBoundingBox()
{
    if (!m_hasBoundingBox)
        computeBoundingBox();
    // A derived class that computes nothing still leaves a box to answer with.
    if (!m_hasBoundingBox)
        resetBoundingBox();
    // This refers to the member itself: a later recompute or setBoundingBox changes what the
    // caller sees, so take a copy where the old box still matters.
    return m_boundingBox;
}

void GeometryBoundedElement::setBoundingBox(const geometry3D::BoundingBox& box)
{
    m_boundingBox = box;
    m_hasBoundingBox = true;
}

bool GeometryBoundedElement::hasBoundingBox() const
{
    return m_hasBoundingBox;
}

geometry3D::Sphere GeometryBoundedElement::getBoundingSphere()
{
    return geometry3D::Sphere::fromBox(getBoundingBox());
}

bool GeometryBoundedElement::hasOBB() const
{
    return obb() != nullptr;
}

geometry3D::OBB GeometryBoundedElement::getOBB() const
{
    return obb() ? *obb() : geometry3D::OBB();
}

const geometry3D::OBB* GeometryBoundedElement::peekOBB() const
{
    return obb();
}

void GeometryBoundedElement::setOBB(const geometry3D::OBB& box)
{
    // An existing box is overwritten in place, so a pointer from peekOBB outlives a new setOBB,
    // but not clearOBB.
    if (obb())
        *obb() = box;
    else
        orientedBoxes().box = std::make_unique<geometry3D::OBB>(box);
    rebuildOBBOutline();
}

bool GeometryBoundedElement::hasOBB2D() const
{
    return planObb() != nullptr;
}

geometry2D::OBB GeometryBoundedElement::getOBB2D() const
{
    return planObb() ? *planObb() : geometry2D::OBB();
}

const geometry2D::OBB* GeometryBoundedElement::peekPlanOBB() const
{
    return planObb();
}

void GeometryBoundedElement::setOBB2D(const geometry2D::OBB& box)
{
    if (planObb())
        *planObb() = box;
    else
        orientedBoxes().plan = std::make_unique<geometry2D::OBB>(box);
    rebuildOBB2DOutline();
}

void GeometryBoundedElement::clearOBB()
{
    if (m_orientedBoxes)
        m_orientedBoxes->box.reset();
    // Runs before the rebuild, which then finds no box, removes the old outline and still
    // notifies.
    dropEmptyOrientedBoxes();
    rebuildOBBOutline();
}

void GeometryBoundedElement::clearOBB2D()
{
    if (m_orientedBoxes)
        m_orientedBoxes->plan.reset();
    dropEmptyOrientedBoxes();
    rebuildOBB2DOutline();
}

void GeometryBoundedElement::transform(const geometry3D::STR& str)
{
    // Without a cached box nothing is computed at this step; a later getBoundingBox starts from
    // the moved points.
    if (m_hasBoundingBox)
        computeBoundingBox();
    if (planObb()) {
        // With 0 or 4 the footprint keeps its shape and the plan box can move along. Another
        // value, say 5, takes the search instead.
        const int axes = str.rotationAxes();
        if (axes != 0 && axes != 4) {
            // The search ends in setOBB2D, which rebuilds the outline itself; the other branch
            // changes the box in place and has to ask for the rebuild.
            updateOBB2D(planBoxTolerance);
        } else {
            planObb()->transform(str);
            rebuildOBB2DOutline();
        }
    }
    // Independent of the plan box: an element with both boxes notifies once for each, and one with
    // neither gets no notification from this method.
    if (obb()) {
        obb()->transform(str);
        rebuildOBBOutline();
    }
}

void GeometryBoundedElement::updateOBB(double tolerance)
{
    setOBB(computeOBB(tolerance));
}

void GeometryBoundedElement::updateOBB2D(double tolerance)
{
    setOBB2D(computeOBB2D(tolerance));
}

void GeometryBoundedElement::rebuildOBBOutline()
{
    // The old outline goes first, or repeated rebuilds would pile up meshes under the same tag.
    deleteMeshesWithTag(m_renderObjectId, OrientedBoxOutlineMeshTag);
    if (const geometry3D::OBB* box = obb()) {
        addBoxOutline(m_renderObjectId, box->origin, box->axis(0), box->axis(1), box->axis(2),
            OrientedBoxOutlineMeshTag);
    }
    notifyGeometryChanged();
}

void GeometryBoundedElement::rebuildOBB2DOutline()
{
    deleteMeshesWithTag(m_renderObjectId, PlanBoxOutlineMeshTag);
    // The prism takes its height from this box, so it must be current before minZ and maxZ are
    // read. The call is made even without a plan box, so clearOBB2D refreshes the box too.
    computeBoundingBox();
    const geometry2D::OBB* plan = planObb();
    if (plan && m_hasBoundingBox) {
        // The plan axes are used as whole edges with z 0, and only the third edge rises. With minZ
        // 2 and maxZ 5 the origin corner lies at z 2 and the upright edge is (0, 0, 3).
        const geometry2D::Point& first = plan->axis(0);
        const geometry2D::Point& second = plan->axis(1);
        addBoxOutline(m_renderObjectId,
            geometry3D::Point(plan->origin.x, plan->origin.y, m_boundingBox.minZ),
            geometry3D::Point(first.x, first.y, 0), geometry3D::Point(second.x, second.y, 0),
            geometry3D::Point(0, 0, m_boundingBox.maxZ - m_boundingBox.minZ),
            PlanBoxOutlineMeshTag);
    }
    notifyGeometryChanged();
}

void GeometryBoundedElement::setGeometryChangedCallback(
    void* receiver, GeometryChangedCallback callback)
{
    m_geometryChanged = ElementCallback<GeometryChangedCallback>::of(receiver, callback);
}

GeometryBoundedElement::OrientedBoxes& GeometryBoundedElement::orientedBoxes()
{
    if (!m_orientedBoxes)
        m_orientedBoxes = std::make_unique<OrientedBoxes>();
    return *m_orientedBoxes;
}

void GeometryBoundedElement::dropEmptyOrientedBoxes()
{
    if (m_orientedBoxes && !m_orientedBoxes->box && !m_orientedBoxes->plan)
        m_orientedBoxes.reset();
}

geometry3D::BoundingBox& GeometryBoundedElement::resetBoundingBox()
{
    m_boundingBox.reset();
    // Set before the caller fills the box: from here on the element counts as having one, even if
    // nothing is ever added to it.
    m_hasBoundingBox = true;
    return m_boundingBox;
}

void GeometryBoundedElement::notifyGeometryChanged()
{
    // The callback runs at once, inside the change that caused it; in the two rebuilds the new
    // meshes are already in place by then.
    if (const ElementCallback<GeometryChangedCallback>* callback = m_geometryChanged)
        callback->function(callback->receiver, this);
}

} // namespace domainGeometry3D
