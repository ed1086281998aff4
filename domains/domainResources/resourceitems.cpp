/*
 * Implements the nodes of the resources tree: plain items, groups that hold children, and single
 * resources with a location. Prefixes travel in two directions, since an item without its own
 * looks upwards through its parents, while a group gathers those in use below it.
 */
#include "resourceitems.h"

#include "ordinalnumber.h"

#include <basic/identifiers.h>

namespace domainResources {

namespace {

const ResourceItem* itemOf(const model::IContainer* container)
{
    return dynamic_cast<const ResourceItem*>(container);
}

} // namespace

ResourceItem::ResourceItem(model::IContainer* parent)
    : ResourceItem(parent, basic::createId(), QString())
{
}

// IContainerObject is a virtual base, so the most derived class constructs it. This call takes
// effect only for a plain ResourceItem, which is why the two derived classes repeat it.
ResourceItem::ResourceItem(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

QString ResourceItem::getInheritedPrefix(bool inherit, bool& inherited) const
{
    inherited = false;
    if (!inherit || !m_prefix.isEmpty())
        return m_prefix;
    // The nearest ancestor wins: with an empty prefix here, an empty one on the parent and "A" on
    // the grandparent, the result is "A" with `inherited` true.
    for (model::IContainer* parent = getParent(); parent; parent = parent->getParent()) {
        const ResourceItem* item = itemOf(parent);
        if (item && !item->getPrefix().isEmpty()) {
            inherited = true;
            return item->getPrefix();
        }
    }
    return QString();
}

void ResourceItem::collectPrefixes(QSet<QString>& prefixes) const
{
    if (!m_prefix.isEmpty())
        prefixes.insert(m_prefix);
}

QString ResourceItem::getOrdinalNumber() const
{
    return ordinalNumberOf<ResourceType>(this);
}

ResourceType::ResourceType(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ResourceItem(parent, id, name)
{
}

bool ResourceType::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void ResourceType::collectPrefixes(QSet<QString>& prefixes) const
{
    // The call on each child is virtual, so nested groups descend in turn, and the set merges
    // equal prefixes.
    ResourceItem::collectPrefixes(prefixes);
    for (model::IContainerObject* child : getChildren()) {
        if (const auto* item = dynamic_cast<const ResourceItem*>(child))
            item->collectPrefixes(prefixes);
    }
}

ResourceInstance::ResourceInstance(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ResourceItem(parent, id, name)
{
}

} // namespace domainResources
