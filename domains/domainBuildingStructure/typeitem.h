#pragma once

#include <model/containerutils.h>

#include <QString>

namespace domainTypes {

// The domain bit of the types.
constexpr int DomainBit = 512;

// A catalogue entry of the types domain: a named type with a comment, the prefix under which
// linked objects show its properties, and its sub-types as children (owned by the model).
class TypeItem : public model::Container
{
public:
    // Joins the parent, when given, as a counted child.
    TypeItem(model::IContainer* parent, const QString& id, const QString& name);
    // A new identifier and an empty name.
    explicit TypeItem(model::IContainer* parent);
    ~TypeItem() override;

    // The domain bit.
    int getType() const override { return DomainBit; }

    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    const QString& getPrefix() const { return m_prefix; }
    void setPrefix(const QString& prefix) { m_prefix = prefix; }
    // The own prefix; with `inherit` and an empty own prefix, that of the nearest enclosing
    // type item that has one (`inherited` set, may be null); empty when none has.
    QString getEffectivePrefix(bool inherit = true, bool* inherited = nullptr) const;
    // "3.2": the positions from 1 among the children of each enclosing type item below a model's
    // root; empty for a root (an item whose parent is no type item).
    QString getOrdinalNumber() const;
    // The identifier of the object this item was copied from; empty when it was not copied.
    const QString& getSourceId() const { return m_sourceId; }
    void setSourceId(const QString& id) { m_sourceId = id; }

private:
    QString m_sourceId;
    QString m_comment;
    QString m_prefix;
};

} // namespace domainTypes
