/*
 * Implements the parts of the process component tree that go beyond getting and setting a field:
 * order keys as text, variant maps, child rules and the spread of the order flag. ProcessComponent
 * and Container share one base for their texts and keys. The flag travels both ways through the
 * tree: switching it on climbs to the ancestors, switching it off goes down to the children.
 */
#include "processcomponents.h"

#include "ordinalnumber.h"

#include <basic/identifiers.h>
#include <basic/serializable.h>

#include <utility>

namespace domainProcessComponents {

ProcessComponentBaseElement::ProcessComponentBaseElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

bool ProcessComponentBaseElement::acceptsChildType(const QString&) const
{
    return true;
}

QString ProcessComponentBaseElement::getOrderKeysText() const
{
    QString text;
    for (const model::PropertyTypeKey& key : m_orderKeys)
        text += QLatin1String("[[") + key.toString() + QLatin1String("##geometry]];");
    return text;
}

void ProcessComponentBaseElement::setOrderKeysText(const QString& text)
{
    m_orderKeys.clear();
    // "[[A##geometry]];[[B##geometry]];" splits into three parts: the last is empty, the others
    // are stripped down to "A" and "B". Parts that give no valid key are dropped without notice.
    for (QString part : text.split(QLatin1Char(';'))) {
        part.remove(QLatin1String("[["));
        part.remove(QLatin1String("##geometry"));
        part.remove(QLatin1String("]]"));
        const model::PropertyTypeKey key = model::PropertyTypeKey::fromString(part);
        if (key.isValid())
            m_orderKeys.append(key);
    }
}

QString ProcessComponentBaseElement::getOrdinalNumber() const
{
    return domainResources::ordinalNumberOf<ProcessComponentBaseElement>(this);
}

ProcessComponent::ProcessComponent(model::IContainer* parent)
    : ProcessComponent(parent, basic::createId(), QStringLiteral("newPc"))
{
}

// IContainerObject is a virtual base, so the most derived class has to initialise it; the
// initialiser in ProcessComponentBaseElement is not used when a ProcessComponent is built.
ProcessComponent::ProcessComponent(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ProcessComponentBaseElement(parent, id, name)
{
}

bool ProcessComponent::acceptsChildType(const QString& type) const
{
    // Calls the rule of IContainer by name, because the base class in between accepts every type.
    return model::IContainer::acceptsChildType(type);
}

void ProcessComponent::setOrderFlag(bool on) // NOLINT(misc-no-recursion): walks the model tree
{
    m_orderFlag = on;
    if (on) {
        // In a chain of component P, container, component Q, component R, switching R on also
        // marks Q and stops at the container, so P keeps its flag. The field is set directly,
        // which saves a new climb from each ancestor.
        for (model::IContainer* parent = getParent(); parent; parent = parent->getParent()) {
            auto* component = dynamic_cast<ProcessComponent*>(parent);
            if (!component)
                break;
            component->m_orderFlag = true;
        }
        return;
    }
    for (model::IContainerObject* child : getChildren()) {
        if (auto* component = dynamic_cast<ProcessComponent*>(child))
            component->setOrderFlag(false);
    }
}

QVariantMap ProcessComponentBaseElement::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = model::Element::toVariantMap(excludeKeys);
    map.insert(QStringLiteral("Comment"), m_comment);
    map.insert(QStringLiteral("TaskVisualisationID"), m_taskVisualisationId);
    map.insert(QStringLiteral("Prefix"), m_prefix);
    // The three texts are inserted regardless, so excluded ones are taken out here.
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool ProcessComponentBaseElement::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    for (const auto& [key, field] :
        {std::pair<QString, QString*> {QStringLiteral("Prefix"), &m_prefix},
            {QStringLiteral("Comment"), &m_comment},
            {QStringLiteral("TaskVisualisationID"), &m_taskVisualisationId}}) {
        const auto it = map.constFind(key);
        // A missing key leaves its field unchanged.
        if (it == map.constEnd())
            continue;
        *field = it.value().toString();
        found = true;
    }
    return found;
}

QVariantMap Container::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = ProcessComponentBaseElement::toVariantMap(excludeKeys);
    // The base has already dropped the excluded keys, so this later insert has to check for
    // itself.
    if (!excludeKeys.contains(QStringLiteral("ElementType")))
        map.insert(QStringLiteral("ElementType"), QStringLiteral("container"));
    return map;
}

Container::Container(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ProcessComponentBaseElement(parent, id, name)
{
}

bool Container::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

} // namespace domainProcessComponents
