/*
 * Stores a take-off object's catalogue origin beside Element's identifier and name.
 * IContainerObject is a virtual base, so derived classes must repeat its initialiser with their
 * parent.
 */
#include "qtobaseelement.h"

namespace domainQto {

QtoBaseElement::QtoBaseElement(model::IContainer* parent, const QString& id, const QString& name,
    const QString& businessKey, const QString& originId, const QString& originCatalogId,
    const QString& originCatalogBusinessKey)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
    , m_businessKey(businessKey)
    , m_originId(originId)
    , m_originCatalogId(originCatalogId)
    , m_originCatalogBusinessKey(originCatalogBusinessKey)
{
}

QtoBaseElement::~QtoBaseElement() = default;

} // namespace domainQto
