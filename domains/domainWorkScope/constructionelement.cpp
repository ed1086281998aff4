/*
 * Builds a construction element and keeps links symmetrical: each of a linked pair points at the
 * other. Linking and destruction both go through unlink, so no partner keeps a pointer to an
 * element that is gone.
 */
#include "constructionelement.h"

namespace domainQto {

ConstructionElement::ConstructionElement(model::IContainer* parent, const QString& id,
    const QString& name, const QString& businessKey, const QString& originId,
    const QString& originCatalogId, const QString& originCatalogBusinessKey,
    const QString& componentGroupName, bool dynamic)
    : model::IContainerObject(parent, true)
    , QtoBaseElement(
          parent, id, name, businessKey, originId, originCatalogId, originCatalogBusinessKey)
    , m_componentGroupName(componentGroupName)
    , m_dynamic(dynamic)
{
}

ConstructionElement::~ConstructionElement()
{
    unlink();
}

void ConstructionElement::linkElement(ConstructionElement* other)
{
    if (other == m_referencedElement)
        return;
    unlink();
    if (!other || other == this)
        return;
    // Frees the other's former partner, which would otherwise still point at it: with A-B and C-D
    // linked, A.linkElement(C) leaves B and D unlinked.
    other->unlink();
    m_referencedElement = other;
    other->m_referencedElement = this;
}

void ConstructionElement::unlink()
{
    if (m_referencedElement)
        m_referencedElement->m_referencedElement = nullptr;
    m_referencedElement = nullptr;
}

} // namespace domainQto
