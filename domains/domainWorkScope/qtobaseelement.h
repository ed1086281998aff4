#pragma once

#include <model/element.h>

namespace domainQto {

// The domain bit of the quantity take-off.
constexpr int QtoDomain = 64;

// The common type of the objects of a take-off: where the object came from in the costing
// program's catalogue.
class QtoBaseElement : public model::Element
{
public:
    // With a parent, the object joins it as a counted child.
    QtoBaseElement(model::IContainer* parent, const QString& id, const QString& name,
        const QString& businessKey, const QString& originId, const QString& originCatalogId,
        const QString& originCatalogBusinessKey);
    ~QtoBaseElement() override;

    int getType() const override { return QtoDomain; }

    const QString& getBusinessKey() const { return m_businessKey; }
    const QString& getOriginId() const { return m_originId; }
    const QString& getOriginCatalogId() const { return m_originCatalogId; }
    const QString& getOriginCatalogBusinessKey() const { return m_originCatalogBusinessKey; }

private:
    QString m_businessKey;
    QString m_originId;
    QString m_originCatalogId;
    QString m_originCatalogBusinessKey;
};

} // namespace domainQto
