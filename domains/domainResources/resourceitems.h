#pragma once

#include <model/element.h>
#include <model/locationmetadata.h>

#include <QSet>
#include <QString>

namespace domainResources {

// The resources domain bit, which every resource item answers as its type.
constexpr int DomainBit = 1024;

// A node of a resources tree: an element of the resources domain with a comment and a prefix.
// A plain item is a leaf.
class ResourceItem : public model::Element
{
public:
    // A new identifier and an empty name; joins the parent's children when given.
    explicit ResourceItem(model::IContainer* parent);
    ResourceItem(model::IContainer* parent, const QString& id, const QString& name);

    int getType() const override { return DomainBit; }

    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    const QString& getPrefix() const { return m_prefix; }
    void setPrefix(const QString& prefix) { m_prefix = prefix; }

    // The own prefix; with `inherit` and an empty own prefix the one of the nearest resource
    // item above that has one, with `inherited` set.
    QString getInheritedPrefix(bool inherit, bool& inherited) const;
    // Adds the non-empty own prefixes of the item and of the items below it.
    virtual void collectPrefixes(QSet<QString>& prefixes) const;
    // "1.2.1": the positions from 1 among the children of each resource type, from the first
    // type below one without a resource-type parent; empty for an item whose parent is no type.
    QString getOrdinalNumber() const;

private:
    QString m_comment;
    QString m_prefix;
};

// A group of resource items. It does not delete its children (see
// model::IContainer::deleteChildren).
class ResourceType : public ResourceItem, public model::IContainer
{
public:
    ResourceType(model::IContainer* parent, const QString& id, const QString& name);

    bool acceptsChildType(const QString& type) const override;
    void collectPrefixes(QSet<QString>& prefixes) const override;
};

// One resource with its location record.
class ResourceInstance : public ResourceItem
{
public:
    ResourceInstance(model::IContainer* parent, const QString& id, const QString& name);

    const model::LocationMetaData& getLocation() const { return m_location; }
    model::LocationMetaData& location() { return m_location; }

private:
    model::LocationMetaData m_location;
};

} // namespace domainResources
