#pragma once

#include <model/element.h>
#include <model/propertytype.h>

#include <QString>
#include <QVariantMap>

namespace model {

// How objects of two domains are linked automatically: an object of the project that owns the
// rule (left) is linked to every object of the linked project (right) whose value of the right
// property equals the left object's value of the left property. Either property may be a
// placeholder template. The rule refers to no object or project; only active rules take part
// in a link run.
class LinkRule : public IObject
{
public:
    // An empty name, both properties undefined, active.
    LinkRule(int domainType, const QString& id);
    // A rule as a project's link-rule map lists it: "ID", "Name", "active" (inactive when
    // absent) and the nested maps "PropertyLeft" and "PropertyRight" with "Name" and
    // "Datatype" (an XML datatype name).
    LinkRule(int domainType, const QVariantMap& map);

    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // The domain type of the owning project, fixed at construction.
    int getType() const override { return m_domainType; }

    PropertyTypeKey getLeftProperty() const { return m_left; }
    void setLeftProperty(const PropertyTypeKey& key) { m_left = key; }
    PropertyTypeKey getRightProperty() const { return m_right; }
    void setRightProperty(const PropertyTypeKey& key) { m_right = key; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // Orders of the link-rule table: by the datatype texts ("xs:double" before "xs:string"),
    // not by the datatype numbers.
    static bool lessByRightDatatype(const LinkRule& a, const LinkRule& b);
    static bool lessByLeftDatatype(const LinkRule& a, const LinkRule& b);

private:
    QString m_id;
    QString m_name;
    PropertyTypeKey m_left;
    PropertyTypeKey m_right;
    bool m_active = true;
    int m_domainType = 0;
};

} // namespace model
