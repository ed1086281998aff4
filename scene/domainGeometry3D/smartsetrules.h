#pragma once

#include <model/filter.h>
#include <model/propertytype.h>

#include <model/idmapping.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainGeometry3D {

class GroupByPropertyListConfig;
class SelectionSetsContainer;
class SelectionSetTree;
class SmartSetContainer;

// One step of a smart set's evaluation. Without a source a rule fills the target from the
// whole project; with one it works on the elements the source refers to. Every rule ends by
// pruning the sub-sets of the target that hold no member at any depth.
class RuleBase
{
public:
    virtual ~RuleBase();
    virtual QString getRuleType() const = 0;
    virtual QString getDescription() const = 0;
    virtual void evaluate(SelectionSetTree& sets, SelectionSetsContainer* source,
        SelectionSetsContainer* target, const GroupByPropertyListConfig& config)
        = 0;
    // One "ruleItem" element.
    virtual void writeXml(QXmlStreamWriter& writer) const = 0;
};

// Mirrors a container of the project (by identifier): without a source the target takes the
// container's name ("Project" for the project-structure root) and its tree; with a source the
// source is copied. A container that is missing, or that is the target, holds it or lies
// inside it, changes nothing.
class RuleContainer : public RuleBase
{
public:
    QString getRuleType() const override { return QStringLiteral("RuleContainer"); }
    QString getDescription() const override;
    void evaluate(SelectionSetTree& sets, SelectionSetsContainer* source,
        SelectionSetsContainer* target, const GroupByPropertyListConfig& config) override;
    void writeXml(QXmlStreamWriter& writer) const override;

    const QString& getLinkedContainerId() const { return m_linkedContainerId; }
    void setLinkedContainerId(const QString& id) { m_linkedContainerId = id; }

private:
    QString m_linkedContainerId;
};

// Keeps the candidates whose values match every filter record, in the shape of the source
// set or of the project structure.
class RuleFilter : public RuleBase
{
public:
    QString getRuleType() const override { return QStringLiteral("RuleFilter"); }
    QString getDescription() const override;
    void evaluate(SelectionSetTree& sets, SelectionSetsContainer* source,
        SelectionSetsContainer* target, const GroupByPropertyListConfig& config) override;
    void writeXml(QXmlStreamWriter& writer) const override;

    const QList<model::Filter>& getFilterItems() const { return m_filters; }
    void setFilterItems(const QList<model::Filter>& filters) { m_filters = filters; }

private:
    QList<model::Filter> m_filters;
};

// Groups the candidates into sub-sets by the values of the properties the project knows, in
// list order; the target takes the name of the grouping.
class RulePropertyList : public RuleBase
{
public:
    QString getRuleType() const override { return QStringLiteral("RulePropertyList"); }
    QString getDescription() const override;
    void evaluate(SelectionSetTree& sets, SelectionSetsContainer* source,
        SelectionSetsContainer* target, const GroupByPropertyListConfig& config) override;
    void writeXml(QXmlStreamWriter& writer) const override;

    const QList<model::PropertyTypeKey>& getProperties() const { return m_keys; }
    void setProperties(const QList<model::PropertyTypeKey>& keys) { m_keys = keys; }

private:
    QList<model::PropertyTypeKey> m_keys;
};

// One "ruleItem" element, the reader standing on its start tag, up to its end tag: a property
// list, filter or container rule by its "type"; null for any other type.
std::unique_ptr<RuleBase> readSmartSetRule(QXmlStreamReader& reader);

// "smRuleList": per smart set its mapped identifier, its "groupConfig" and its rules. The
// smart sets are written in the order of their mapped numbers.
void writeSmartSetRuleList(QXmlStreamWriter& writer, const model::IdIndexMapper& mapper,
    const QSet<SmartSetContainer*>& smartSets);
// Reads an "smRuleList" element, the reader standing on its start tag, up to its end tag. Each
// "smartSet" whose mapped identifier names one of the smart sets (read from the same file)
// gives that set the options present in its "groupConfig" and appends its rules in file
// order; the rules of other identifiers and of unknown types are dropped.
void readSmartSetRuleList(QXmlStreamReader& reader, const model::IdMapping& mapping,
    const QHash<QString, SmartSetContainer*>& smartSets);

} // namespace domainGeometry3D
