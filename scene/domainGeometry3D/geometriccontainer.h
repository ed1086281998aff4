#pragma once

#include <domainGeometry3D/geometryboundedelement.h>

#include <QList>

namespace domainGeometry3D {

class GeometricElement;

// A group node of the geometry domain's tree: it holds elements and further containers in
// order and does not delete them (deleteChildren does). A composite container stands for one
// object made of its parts.
class GeometricContainer : public GeometryBoundedElement, public model::IContainer
{
public:
    // Named "newContainer" with a new identifier.
    explicit GeometricContainer(model::IContainer* parent);
    GeometricContainer(model::IContainer* parent, const QString& id, const QString& name);
    ~GeometricContainer() override;

    // Children of every type.
    bool acceptsChildType(const QString& type) const override;

    // The union of the boxes of the geometric elements below, at any depth.
    void computeBoundingBox() override;
    // The boxes of all vertices below.
    geometry3D::OBB computeOBBRotated(double angle1, double angle2, double angle3) const override;
    geometry3D::OBB computeOBB(double tolerance) const override;
    geometry2D::OBB computeOBB2DAtAngle(double angle) const override;
    geometry2D::OBB computeOBB2D(double tolerance) const override;

    bool isComposite() const { return m_composite; }
    void setComposite(bool composite) { m_composite = composite; }
    // The element that stands for the container's own geometry. One that hangs in no container
    // goes with the container's model; one in a container belongs there.
    GeometricElement* getReference() const { return m_reference; }
    void setReference(GeometricElement* reference) { m_reference = reference; }

private:
    QVector<geometry3D::Point> vertexVector() const;

    bool m_composite = false;
    GeometricElement* m_reference = nullptr;
};

// Appends every geometric element below the container in tree order, depth first, an element
// before the elements below it (its openings and composite parts); the walk enters every child
// that is a container (containers, proxies and elements). depth is the level of the container
// itself; a positive maxDepth leaves containers of a level above it unwalked. Callers that start
// from the children of a container pass depth 2.
void collectGeometricElements(const model::IContainer* container,
    QList<GeometricElement*>& elements, int depth = 0, int maxDepth = 0);
// The same walk for every bounded object, elements and containers alike.
void collectBoundedElements(const model::IContainer* container,
    QList<GeometryBoundedElement*>& elements, int depth = 0, int maxDepth = 0);
// The union of the boxes of the geometric elements below the container; the empty box when
// there are none.
geometry3D::BoundingBox computeContainerBoundingBox(const model::IContainer* container);

} // namespace domainGeometry3D
