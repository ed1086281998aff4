#pragma once

#include <model/element.h>

namespace domainWorkScope {

// The domain bit of work scopes (bills of quantities).
constexpr int WorkScopeDomain = 32;

// The common type of every object of a bill of quantities.
class WorkScopeBaseElement : public model::Element
{
public:
    // With a parent, the object joins it as a counted child.
    WorkScopeBaseElement(model::IContainer* parent, const QString& id, const QString& name);
    ~WorkScopeBaseElement() override;

    int getType() const override { return WorkScopeDomain; }
};

} // namespace domainWorkScope
