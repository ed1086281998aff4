#pragma once

#include <domainWorkScope/qtobaseelement.h>

namespace domainQto {

// A building element of a take-off catalogue. It may refer to an element of another take-off
// model (by object and model identifier); its geometry, when built, lives in the geometry
// domain.
class ConstructionElement : public QtoBaseElement
{
public:
    // With a parent, the element joins it as a counted child.
    ConstructionElement(model::IContainer* parent, const QString& id, const QString& name,
        const QString& businessKey, const QString& originId, const QString& originCatalogId,
        const QString& originCatalogBusinessKey, const QString& componentGroupName, bool dynamic);
    ~ConstructionElement() override;

    const QString& getComponentGroupName() const { return m_componentGroupName; }
    bool isDynamic() const { return m_dynamic; }
    const QString& getReferencedObjectId() const { return m_referencedObjectId; }
    void setReferencedObjectId(const QString& id) { m_referencedObjectId = id; }
    const QString& getReferencedModelId() const { return m_referencedModelId; }
    void setReferencedModelId(const QString& id) { m_referencedModelId = id; }

private:
    QString m_componentGroupName;
    bool m_dynamic;
    QString m_referencedObjectId;
    QString m_referencedModelId;
};

} // namespace domainQto
