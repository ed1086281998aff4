#pragma once

#include <domainGeometry3D/groupbypropertylistconfig.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/smartsetrules.h>

#include <QDateTime>
#include <QHash>

#include <memory>
#include <vector>

namespace domainGeometry3D {

class SelectionSetTree;

// A selection set whose content its rules compute. An evaluation throws the members away and
// lets the first rule fill the set from the project, each further rule work on the result of
// those before it. Sub-sets that the user renamed keep their names: each generated set
// remembers its generated name as zrSourceName.
class SmartSetContainer : public SelectionSetsContainer
{
public:
    // Created and updated now, no rules and the default configuration.
    SmartSetContainer(model::IContainer* parent, const QString& id, const QString& name);
    ~SmartSetContainer() override;

    void evaluate(SelectionSetTree& sets);

    const std::vector<std::unique_ptr<RuleBase>>& getRules() const { return m_rules; }
    void appendRule(std::unique_ptr<RuleBase> rule);
    const QDateTime& getCreated() const { return m_created; }
    const QDateTime& getUpdated() const { return m_updated; }
    // The readers take both stamps from the file.
    void setCreated(const QDateTime& created) { m_created = created; }
    void setUpdated(const QDateTime& updated) { m_updated = updated; }
    const GroupByPropertyListConfig& getConfig() const { return m_config; }
    GroupByPropertyListConfig& config() { return m_config; }

private:
    void recordNames(SelectionSetTree& sets, model::IContainer* container, const QString& key,
        QHash<QString, QString>& names);
    static void restoreNames(
        model::IContainer* container, const QString& key, const QHash<QString, QString>& names);

    std::vector<std::unique_ptr<RuleBase>> m_rules;
    QDateTime m_updated;
    QDateTime m_created;
    GroupByPropertyListConfig m_config;
};

} // namespace domainGeometry3D
