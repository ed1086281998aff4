/*
 * Builds a catalogue group that is both a child object and a holder of children. IContainerObject
 * is a virtual base, so the parent must be passed to it here; QtoBaseElement's own call is then
 * skipped.
 */
#include "container.h"

namespace domainQto {

Container::Container(model::IContainer* parent, const QString& id, const QString& name,
    const QString& shortName, const QString& businessKey, const QString& originId,
    const QString& originCatalogId, const QString& originCatalogBusinessKey)
    : model::IContainerObject(parent, true)
    , QtoBaseElement(
          parent, id, name, businessKey, originId, originCatalogId, originCatalogBusinessKey)
    , m_shortName(shortName)
{
}

Container::~Container() = default;

bool Container::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

} // namespace domainQto
