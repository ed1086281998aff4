#pragma once

#include <model/element.h>
#include <model/filter.h>

#include <QString>

#include <memory>
#include <vector>

namespace domainBim {

class AutomationProject;

// The events that start automation runs, as bits of a run's trigger set.
enum AutomationTrigger : int {
    TriggerModelAdded = 1,
    TriggerModelUpdated = 2,
    TriggerModelRemoved = 4,
    TriggerProjectOpened = 8,
    TriggerProjectCreated = 16,
    TriggerProjectClosed = 32,
    TriggerUserRequest = 64
};

// "project" 1, "model" 2 (exact), anything else 0.
int automationTargetFromString(const QString& text);
// The bits of the trigger names ("onModelAdded", ...) that occur anywhere in the text,
// case-sensitive; separators do not matter.
int automationTriggerFromString(const QString& text);

// One step of an automation run: a script, the property filter that selects the objects it
// works on and the domains in which they are selected.
class Rule
{
public:
    Rule() = default;
    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;
    virtual ~Rule();

    const QString& getCode() const { return m_code; }
    void setCode(const QString& code) { m_code = code; }
    const model::Filter& getFilter() const { return m_filter; }
    void setFilter(const model::Filter& filter) { m_filter = filter; }
    int getDomains() const { return m_domains; }
    void setDomains(int domainMask) { m_domains = domainMask; }

private:
    QString m_code;
    model::Filter m_filter;
    int m_domains = 0;
};

// Runs its script once.
class RuleScript : public Rule
{
};

// Stores the objects that the filter selects (and the script, when there is one, accepts) as
// a named list of the run.
class RuleSet : public Rule
{
public:
    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

private:
    QString m_name;
};

// Runs its script once for every object that the filter selects.
class RuleForEach : public Rule
{
};

// A named, ordered list of rules that runs when one of its triggers happens. A new run is
// active, without target, triggers or rules; it owns its rules.
class AutomationRun : public model::Element
{
public:
    enum Target : int { TargetNone = 0, TargetProject = 1, TargetModel = 2 };

    explicit AutomationRun(AutomationProject* owner = nullptr);
    ~AutomationRun() override;

    AutomationProject* getOwner() const { return m_owner; }
    // A run belongs to no domain.
    int getType() const override { return 0; }

    int getTarget() const { return m_target; }
    void setTarget(int target) { m_target = target; }
    int getTriggers() const { return m_triggers; }
    void setTriggers(int triggers) { m_triggers = triggers; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    const QString& getDescription() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }

    // The run takes the rule over.
    void addRule(std::unique_ptr<Rule> rule);
    // Null outside the list.
    Rule* ruleAt(int index) const;
    int ruleCount() const { return int(m_rules.size()); }

private:
    AutomationProject* m_owner;
    int m_target = TargetNone;
    int m_triggers = 0;
    bool m_active = true;
    QString m_description;
    std::vector<std::unique_ptr<Rule>> m_rules;
};

} // namespace domainBim
