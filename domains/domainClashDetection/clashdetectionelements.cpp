/*
 * Implements the tree nodes that hold clash checks and their results, each of which refers to
 * model elements through a pointer paired with an id. While the pointer is set the live object
 * answers for its id or name; once it is forgotten the stored id remains, so a result can later be
 * resolved again through the project. A result also works out its own extent and length from its
 * geometry, and finds its run by climbing the parents.
 */
#include "clashdetectionelements.h"

#include "clashdetectionrun.h"

#include <domainGeometry3D/geometryboundedelement.h>
#include <model/project.h>

namespace domainClashDetection {

// IContainerObject is a virtual base, so the most derived class constructs it. That is why each
// constructor below names it again with the same arguments: the call made here is skipped when a
// subclass is being built.
ClashDetectionBaseElement::ClashDetectionBaseElement(model::IContainer* parent)
    : model::IContainerObject(parent, true)
{
}

ClashDetectionBaseElement::ClashDetectionBaseElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

Container::Container(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent)
{
}

Container::Container(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent, id, name)
{
}

bool Container::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

ClashDetectionCheckItem::ClashDetectionCheckItem(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent)
{
}

bool ClashDetectionCheckItem::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

// Asks the item a check names for its name, which is no check item: one level.
// NOLINTNEXTLINE(misc-no-recursion)
const QString& ClashDetectionCheckItem::getName() const
{
    if (m_object)
        return m_object->getName();
    // The method returns a reference, so the placeholder is kept in a member instead of a local
    // that would die on return. An id of W1 shows as <W1>. The reference's text changes with the
    // next call made after the id does.
    m_shownName
        = m_refId.isEmpty() ? QStringLiteral("<empty>") : QStringLiteral("<%1>").arg(m_refId);
    return m_shownName;
}

void ClashDetectionCheckItem::setRefID(const QString& id)
{
    // A linked object outranks a given id: the call is silently ignored until the object is
    // forgotten or set to null.
    if (!m_object)
        m_refId = id;
}

void ClashDetectionCheckItem::setReferencedObject(model::IObject* object)
{
    m_object = object;
    // Passing null clears the id too, unlike forgetObject, which keeps it.
    m_refId = object ? object->getID() : QString();
}

bool ClashDetectionCheckItem::forgetObject(const model::IObject* object)
{
    if (!object || m_object != object)
        return false;
    // m_refId stays, so the name falls back to the id in angle brackets.
    m_object = nullptr;
    return true;
}

ClashDetectionResultItem::ClashDetectionResultItem(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent)
{
}

ClashDetectionResultItem::ClashDetectionResultItem(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent, id, name)
{
}

QString ClashDetectionResultItem::getLeftID() const
{
    return m_left ? m_left->getID() : m_leftId;
}

QString ClashDetectionResultItem::getRightID() const
{
    return m_right ? m_right->getID() : m_rightId;
}

void ClashDetectionResultItem::setLeftObject(domainGeometry3D::GeometryBoundedElement* object)
{
    m_left = object;
    m_leftId = object ? object->getID() : QString();
}

void ClashDetectionResultItem::setRightObject(domainGeometry3D::GeometryBoundedElement* object)
{
    m_right = object;
    m_rightId = object ? object->getID() : QString();
}

namespace {

domainGeometry3D::GeometryBoundedElement* findBounded(model::IProject* project, const QString& id)
{
    if (!project || id.isEmpty())
        return nullptr;
    model::IModel* holder = nullptr;
    // Null covers both an unknown id and an object that is not a bounded element.
    return dynamic_cast<domainGeometry3D::GeometryBoundedElement*>(
        project->findObject(id, &holder));
}

geometry3D::BoundingBox objectBox(domainGeometry3D::GeometryBoundedElement* object)
{
    return object ? object->getBoundingBox() : geometry3D::BoundingBox();
}

double boxVolume(const geometry3D::BoundingBox& box)
{
    return box.isValid() ? box.volume() : 0.0;
}

} // namespace

domainGeometry3D::GeometryBoundedElement* ClashDetectionResultItem::resolveLeft(
    model::IProject* project)
{
    // The search uses the stored id even when a pointer is already set. A miss returns null but
    // leaves pointer and id as they were.
    domainGeometry3D::GeometryBoundedElement* found = findBounded(project, m_leftId);
    if (found)
        setLeftObject(found);
    return found;
}

domainGeometry3D::GeometryBoundedElement* ClashDetectionResultItem::resolveRight(
    model::IProject* project)
{
    domainGeometry3D::GeometryBoundedElement* found = findBounded(project, m_rightId);
    if (found)
        setRightObject(found);
    return found;
}

bool ClashDetectionResultItem::forgetObject(const model::IObject* object)
{
    if (!object)
        return false;
    bool forgot = false;
    // Both sides are tested without an early return, since one object may stand on both. The ids
    // are kept for resolveLeft and resolveRight.
    if (m_left && static_cast<const model::IObject*>(m_left) == object) {
        m_left = nullptr;
        forgot = true;
    }
    if (m_right && static_cast<const model::IObject*>(m_right) == object) {
        m_right = nullptr;
        forgot = true;
    }
    return forgot;
}

ClashDetectionRun* ClashDetectionResultItem::getRun() const
{
    // Starts at the parent and returns the nearest run. The climb ends with null at a container
    // that is not itself a contained object.
    for (model::IContainer* parent = getParent(); parent;) {
        if (auto* run = dynamic_cast<ClashDetectionRun*>(parent))
            return run;
        auto* node = dynamic_cast<model::IContainerObject*>(parent);
        parent = node ? node->getParent() : nullptr;
    }
    return nullptr;
}

double ClashDetectionResultItem::getLinesLength() const
{
    double length = 0.0;
    for (const geometry3D::Line& line : m_lines)
        length += line.length();
    return length;
}

geometry3D::BoundingBox ClashDetectionResultItem::getBoundingBox() const
{
    geometry3D::BoundingBox box;
    for (const geometry3D::Line& line : m_lines) {
        box.extend(line.p1);
        box.extend(line.p2);
    }
    const QVector<geometry3D::Point>& points = m_contactFaces.points;
    // Only points used by a triangle widen the box; the indices must be valid, as at() does not
    // tolerate others.
    for (const geometry3D::IndexTriangle& triangle : m_contactFaces.triangles) {
        box.extend(geometry3D::BoundingBox::fromTriangle(
            points.at(triangle.a), points.at(triangle.b), points.at(triangle.c)));
    }
    if (box.isValid())
        return box;
    const geometry3D::BoundingBox left = objectBox(m_left);
    const geometry3D::BoundingBox right = objectBox(m_right);
    const geometry3D::BoundingBox overlap = geometry3D::BoundingBox::intersection(left, right);
    if (overlap.isValid())
        return overlap;
    // Without own geometry or a valid overlap, the larger box stands in: volumes 8 and 1 give the
    // left, equal volumes the right. A missing element counts as 0.
    return boxVolume(left) > boxVolume(right) ? left : right;
}

} // namespace domainClashDetection
