#pragma once

#include <domainWorkScope/qtobaseelement.h>

namespace domainQto {

// A group of a take-off catalogue: it holds further groups and construction elements in order.
class Container : public QtoBaseElement, public model::IContainer
{
public:
    // With a parent, the container joins it as a counted child.
    Container(model::IContainer* parent, const QString& id, const QString& name,
        const QString& shortName, const QString& businessKey, const QString& originId,
        const QString& originCatalogId, const QString& originCatalogBusinessKey);
    ~Container() override;

    const QString& getShortName() const { return m_shortName; }
    bool acceptsChildType(const QString& type) const override;

private:
    QString m_shortName;
};

} // namespace domainQto
