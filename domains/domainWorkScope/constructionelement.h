#pragma once

#include <domainWorkScope/qtobaseelement.h>

#include <QList>

namespace domainQto {

// One calculation detail of a construction element as the catalogue gives it.
struct BuildingElementDetail
{
    bool active = false;
    QString objectId;
    QString mainKey;
    QString shortName;
    QString generationCondition;
    QString calculationApproach;
    QString unit;
    double cost = 0.0;
};

// One variable of a construction element as the catalogue gives it.
struct VariableHeader
{
    QString id;
    QString businessKey;
    QString name;
    QString function;
};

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

    // The element this one is linked with, or null. Linking is mutual; an element that goes
    // unlinks its partner.
    ConstructionElement* getReferencedElement() const { return m_referencedElement; }
    // Links the two elements with each other, after unlinking their former partners; a null
    // argument only unlinks this element.
    void linkElement(ConstructionElement* other);

    // The calculation details and the variables kept with the element, in their order.
    const QList<BuildingElementDetail>& readDetails() const { return m_details; }
    const QList<VariableHeader>& readVariables() const { return m_variables; }
    void addDetail(const BuildingElementDetail& detail) { m_details.append(detail); }
    void addVariable(const VariableHeader& variable) { m_variables.append(variable); }

private:
    void unlink();

    QString m_componentGroupName;
    bool m_dynamic;
    QString m_referencedObjectId;
    QString m_referencedModelId;
    ConstructionElement* m_referencedElement = nullptr;
    QList<BuildingElementDetail> m_details;
    QList<VariableHeader> m_variables;
};

} // namespace domainQto
