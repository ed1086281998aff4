/*
 * Builds the groups and results of an object-check tree and turns the messages of a result into
 * one line of text. A result refers to its checked element by pointer and keeps a copy of the
 * identifier, which takes over once the pointer has been released.
 */
#include "checkelements.h"

#include <QCoreApplication>

namespace domainQA {

AbstractResultItem::AbstractResultItem()
    : created(QDateTime::currentDateTime())
{
}

AbstractResultItem::~AbstractResultItem() = default;

CheckBaseElement::CheckBaseElement(model::IContainer* parent)
    : model::IContainerObject(parent, true)
{
}

CheckBaseElement::CheckBaseElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

Container::Container(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent)
{
}

Container::Container(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent, id, name)
{
}

bool Container::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

ObjectCheckResult::ObjectCheckResult(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent)
{
}

ObjectCheckResult::ObjectCheckResult(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent, id, name)
{
}

QString ObjectCheckResult::getCheckedElementId() const
{
    // The live element is asked first, so a changed identifier shows at once; the stored copy
    // serves only without an element.
    return m_checkedElement ? m_checkedElement->getID() : m_checkedElementId;
}

void ObjectCheckResult::setCheckedElement(model::Element* element)
{
    m_checkedElement = element;
    m_checkedElementId = element ? element->getID() : QString();
}

bool ObjectCheckResult::releaseCheckedElement(const model::IObject* element)
{
    // A call for another element, or for null, changes nothing and returns false, so a caller can
    // offer every element that is going away.
    if (!m_checkedElement || m_checkedElement != element)
        return false;
    // Only the pointer is dropped. The identifier from setCheckedElement() stays, whereas
    // setCheckedElement(nullptr) would clear it too.
    m_checkedElement = nullptr;
    return true;
}

QString ObjectCheckResult::getMessageText() const
{
    QStringList parts;
    for (const CheckResultMessage& message : m_messages) {
        const QString rule = message.rule.isEmpty() ? QStringLiteral("?") : message.rule;
        const QString text = message.text.isEmpty() ? QStringLiteral("?") : message.text;
        // Both values go into one arg() call, so a "%2" inside a rule name is not taken for a
        // placeholder. Rule "R1" with an empty text gives "[R1]: ?".
        parts.append(QCoreApplication::translate("ObjectCheckResult", "[%1]: %2").arg(rule, text));
    }
    return parts.join(QLatin1Char(';'));
}

CheckResultMessage ObjectCheckResult::getLastMessage() const
{
    // last() must not be called on an empty list, so a default message stands in.
    return m_messages.isEmpty() ? CheckResultMessage() : m_messages.last();
}

} // namespace domainQA
