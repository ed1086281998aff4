/*
 * An element without geometry that answers two questions about property keys.
 */
#include "genericelement.h"

namespace domainGeometry3D {

// IContainerObject is a virtual base, so the concrete class itself has to initialise it here.
GenericElement::GenericElement(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometryBaseElement(parent, id, name)
{
}

GenericElement::~GenericElement() = default;

bool GenericElement::isKeyFlagged(const QString& key) const
{
    return key == QLatin1String("name") && m_nameFlag;
}

bool GenericElement::isBlankKey(const QString& key) const
{
    return key.trimmed().isEmpty();
}

} // namespace domainGeometry3D
