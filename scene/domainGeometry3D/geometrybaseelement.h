#pragma once

#include <model/element.h>

namespace domainGeometry3D {

// The common type of every object of the geometry domain's tree: elements with and without
// geometry, containers and proxies.
class GeometryBaseElement : public model::Element
{
public:
    // With a parent, the object joins it as a counted child.
    GeometryBaseElement(model::IContainer* parent, const QString& id, const QString& name);
    ~GeometryBaseElement() override;

    // The geometry domain's type, for every geometric object.
    int getType() const override { return 1; }
};

} // namespace domainGeometry3D
