/*
 * Gathers the elements below a group node and answers box questions from them. One recursive walk
 * over the counted children feeds it all: the axis-aligned box joins the boxes the elements
 * report, while the oriented boxes are fitted to the vertices of the same elements. Oriented boxes
 * are not kept in the container, so each request walks the tree again.
 */
#include "geometriccontainer.h"

#include "geometricelement.h"

#include <basic/identifiers.h>

namespace domainGeometry3D {

GeometricContainer::GeometricContainer(model::IContainer* parent)
    : GeometricContainer(parent, basic::createId(), QStringLiteral("newContainer"))
{
}

// The virtual base IContainerObject takes the parent from this list when a container itself is
// built, not from the base classes' constructors.
GeometricContainer::GeometricContainer(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometryBoundedElement(parent, id, name)
    , model::IContainer(parent, true)
{
}

GeometricContainer::~GeometricContainer() = default;

bool GeometricContainer::acceptsChildType(const QString&) const
{
    return true;
}

void GeometricContainer::computeBoundingBox()
{
    resetBoundingBox() = computeContainerBoundingBox(this);
}

geometry3D::OBB GeometricContainer::computeOBBRotated(
    double angle1, double angle2, double angle3) const
{
    return geometry3D::OBB::fromPointsRotated(vertexVector(), angle1, angle2, angle3);
}

geometry3D::OBB GeometricContainer::computeOBB(double tolerance) const
{
    return geometry3D::OBB::fromPoints(vertexVector(), tolerance);
}

// The height is dropped from the points before the fit, so the angle turns the box in plan only.
geometry2D::OBB GeometricContainer::computeOBB2DAtAngle(double angle) const
{
    QVector<geometry2D::Point> plan;
    for (const geometry3D::Point& p : vertexVector())
        plan.append(p.toPoint2D());
    return geometry2D::OBB::fromPointsAtAngle(plan, angle);
}

geometry2D::OBB GeometricContainer::computeOBB2D(double tolerance) const
{
    QVector<geometry2D::Point> plan;
    for (const geometry3D::Point& p : vertexVector())
        plan.append(p.toPoint2D());
    return geometry2D::OBB::fromPoints(plan, tolerance);
}

// Reading by value through vertexAt leaves elements with placed vertices sharing them; the
// non-const getVertex would make them take a copy.
QVector<geometry3D::Point> GeometricContainer::vertexVector() const
{
    QList<GeometricElement*> elements;
    collectGeometricElements(this, elements);
    QVector<geometry3D::Point> points;
    for (GeometricElement* element : qAsConst(elements)) {
        for (int i = 0; i < element->getVertexCount(); ++i)
            points.append(element->vertexAt(i));
    }
    return points;
}

namespace {

// With depth 0 and maxDepth 1, the container and its child containers are walked, but not the
// containers below those. With depth 2 and maxDepth 2, only the direct children are found. A
// maxDepth of 0 sets no limit.
template <class T>
void collectBelow(
    const model::IContainer* container, QList<T*>& found, int depth, int maxDepth)
{
    if (!container || (maxDepth > 0 && depth > maxDepth))
        return;
    // The counted run of the container itself: a surface's own count leaves its openings out.
    for (int i = 0; i < container->countedChildCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* element = dynamic_cast<T*>(child))
            found.append(element);
        // A child that is no container casts to null, which ends the recursion at the check above.
        collectBelow(dynamic_cast<model::IContainer*>(child), found, depth + 1, maxDepth);
    }
}

} // namespace

void collectGeometricElements(
    const model::IContainer* container, QList<GeometricElement*>& elements, int depth, int maxDepth)
{
    collectBelow(container, elements, depth, maxDepth);
}

void collectBoundedElements(const model::IContainer* container,
    QList<GeometryBoundedElement*>& elements, int depth, int maxDepth)
{
    collectBelow(container, elements, depth, maxDepth);
}

geometry3D::BoundingBox computeContainerBoundingBox(const model::IContainer* container)
{
    QList<GeometricElement*> elements;
    collectGeometricElements(container, elements);
    geometry3D::BoundingBox box;
    for (GeometricElement* element : qAsConst(elements))
        box.extend(element->getBoundingBox());
    return box;
}

} // namespace domainGeometry3D
