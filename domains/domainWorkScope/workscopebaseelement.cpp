/*
 * Passes identifier and name to Element and the parent to IContainerObject, a virtual base that
 * derived classes must initialise themselves.
 */
#include "workscopebaseelement.h"

namespace domainWorkScope {

WorkScopeBaseElement::WorkScopeBaseElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

WorkScopeBaseElement::~WorkScopeBaseElement() = default;

} // namespace domainWorkScope
