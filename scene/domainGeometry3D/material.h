#pragma once

#include <model/element.h>

namespace domainGeometry3D {

// A display material of geometric elements. Materials belong to their model's material table;
// elements only refer to them.
class Material : public model::Element
{
public:
    Material(model::IContainer* parent, const QString& id, const QString& name);
    ~Material() override;

    // The geometry domain's type.
    int getType() const override { return 1; }
};

} // namespace domainGeometry3D
