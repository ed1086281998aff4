#include "clashdetectionelements.h"

#include <domainGeometry3D/geometryboundedelement.h>

namespace domainClashDetection {

ClashDetectionBaseElement::ClashDetectionBaseElement(model::IContainer* parent)
    : model::IContainerObject(parent, true)
{
}

ClashDetectionBaseElement::ClashDetectionBaseElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

Container::Container(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent)
{
}

Container::Container(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent, id, name)
{
}

bool Container::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

ClashDetectionCheckItem::ClashDetectionCheckItem(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent)
{
}

bool ClashDetectionCheckItem::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

const QString& ClashDetectionCheckItem::getName() const
{
    if (m_object)
        return m_object->getName();
    m_shownName
        = m_refId.isEmpty() ? QStringLiteral("<empty>") : QStringLiteral("<%1>").arg(m_refId);
    return m_shownName;
}

void ClashDetectionCheckItem::setRefID(const QString& id)
{
    if (!m_object)
        m_refId = id;
}

void ClashDetectionCheckItem::setReferencedObject(model::IObject* object)
{
    m_object = object;
    m_refId = object ? object->getID() : QString();
}

bool ClashDetectionCheckItem::forgetObject(const model::IObject* object)
{
    if (!object || m_object != object)
        return false;
    m_object = nullptr;
    return true;
}

ClashDetectionResultItem::ClashDetectionResultItem(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent)
{
}

ClashDetectionResultItem::ClashDetectionResultItem(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent, id, name)
{
}

QString ClashDetectionResultItem::getLeftID() const
{
    return m_left ? m_left->getID() : m_leftId;
}

QString ClashDetectionResultItem::getRightID() const
{
    return m_right ? m_right->getID() : m_rightId;
}

void ClashDetectionResultItem::setLeftObject(domainGeometry3D::GeometryBoundedElement* object)
{
    m_left = object;
    m_leftId = object ? object->getID() : QString();
}

void ClashDetectionResultItem::setRightObject(domainGeometry3D::GeometryBoundedElement* object)
{
    m_right = object;
    m_rightId = object ? object->getID() : QString();
}

} // namespace domainClashDetection
