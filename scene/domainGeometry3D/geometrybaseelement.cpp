/*
 * Builds the common part of geometric objects; concrete derived classes initialise the virtual
 * base IContainerObject themselves.
 */
#include "geometrybaseelement.h"

namespace domainGeometry3D {

GeometryBaseElement::GeometryBaseElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

GeometryBaseElement::~GeometryBaseElement() = default;

} // namespace domainGeometry3D
