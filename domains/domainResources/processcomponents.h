#pragma once

#include <model/element.h>
#include <model/propertytype.h>

#include <QList>
#include <QString>

namespace domainProcessComponents {

// The process-components domain bit, which every element of the domain answers as its type.
constexpr int DomainBit = 128;

// The base of the elements of a process-components tree: an element of the domain that holds
// further elements, with a prefix, a comment and the identifiers of the schedule domain's
// visualisation style and task restrictions it refers to. It does not delete its children
// (see model::IContainer::deleteChildren).
class ProcessComponentBaseElement : public model::Element, public model::IContainer
{
public:
    ProcessComponentBaseElement(model::IContainer* parent, const QString& id, const QString& name);

    int getType() const override { return DomainBit; }
    bool acceptsChildType(const QString& type) const override;

    // The element's keys, then "Comment", "TaskVisualisationID" and "Prefix"; the excluded keys
    // are left out.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // "Prefix", "Comment" and "TaskVisualisationID", each when present; true when one was.
    bool fromVariantMap(const QVariantMap& map) override;

    const QString& getPrefix() const { return m_prefix; }
    void setPrefix(const QString& prefix) { m_prefix = prefix; }
    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    const QString& getTaskVisualisationID() const { return m_taskVisualisationId; }
    void setTaskVisualisationID(const QString& id) { m_taskVisualisationId = id; }
    const QString& getTaskRestrictionsID() const { return m_taskRestrictionsId; }
    void setTaskRestrictionsID(const QString& id) { m_taskRestrictionsId = id; }
    // The keys of the geometry property types the element is ordered by, in order.
    QList<model::PropertyTypeKey> getOwnOrderKeys() const { return m_orderKeys; }
    // "[[key##geometry]];" for every order key, joined.
    QString getOrderKeysText() const;
    // Replaces the order keys by the valid keys of a text in the form of getOrderKeysText.
    void setOrderKeysText(const QString& text);

    // "1.2.1": the positions from 1 among the children of each element of the domain, from
    // the first element below one without such a parent; empty for an element whose parent is
    // none of the domain's.
    QString getOrdinalNumber() const;

private:
    QString m_prefix;
    QString m_comment;
    QString m_taskVisualisationId;
    QString m_taskRestrictionsId;
    QList<model::PropertyTypeKey> m_orderKeys;
};

// One work step: its quantity formula with the unit, its production rates, its number of
// resources, the trade that performs it and the order flag. The setters notify nobody.
class ProcessComponent : public ProcessComponentBaseElement
{
public:
    // A new identifier and the name "newPc".
    explicit ProcessComponent(model::IContainer* parent);
    ProcessComponent(model::IContainer* parent, const QString& id, const QString& name);

    bool acceptsChildType(const QString& type) const override;

    // The identifier of the component this one was copied from.
    const QString& getSourceId() const { return m_sourceId; }
    void setSourceId(const QString& id) { m_sourceId = id; }
    const QString& getTrade() const { return m_trade; }
    void setTrade(const QString& trade) { m_trade = trade; }
    bool getOrderFlag() const { return m_orderFlag; }
    // On: also the process components above, up to the first ancestor that is none. Off:
    // also the process components below that are reached through process components.
    void setOrderFlag(bool on);
    double getProductionRate() const { return m_productionRate; }
    void setProductionRate(double rate) { m_productionRate = rate; }
    double getProductionRateMin() const { return m_productionRateMin; }
    void setProductionRateMin(double rate) { m_productionRateMin = rate; }
    double getProductionRateMax() const { return m_productionRateMax; }
    void setProductionRateMax(double rate) { m_productionRateMax = rate; }
    double getProductionRateAvg() const { return m_productionRateAvg; }
    void setProductionRateAvg(double rate) { m_productionRateAvg = rate; }
    double getResource() const { return m_resource; }
    void setResource(double resource) { m_resource = resource; }
    const QString& getQuantityFormula() const { return m_quantityFormula; }
    void setQuantityFormula(const QString& formula) { m_quantityFormula = formula; }
    const QString& getQuantityUnit() const { return m_quantityUnit; }
    void setQuantityUnit(const QString& unit) { m_quantityUnit = unit; }

private:
    QString m_sourceId;
    QString m_trade;
    bool m_orderFlag = false;
    double m_productionRate = 1.0;
    double m_productionRateMin = 0.5;
    double m_productionRateMax = 1.5;
    double m_productionRateAvg = 1.0;
    double m_resource = 1.0;
    QString m_quantityFormula;
    QString m_quantityUnit;
};

// A folder of process components.
class Container : public ProcessComponentBaseElement
{
public:
    Container(model::IContainer* parent, const QString& id, const QString& name);

    bool acceptsChildType(const QString& type) const override;
    // With "ElementType" "container".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
};

} // namespace domainProcessComponents
