#pragma once

#include <domainBim/listapi.h>

#include <model/element.h>
#include <model/filter.h>

#include <QScriptValue>
#include <QString>

#include <memory>
#include <vector>

namespace basic {
class IProgress;
}

namespace model {
class IModel;
}

namespace domainBim {

class AutomationBase;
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
// The names of the set bits, each followed by ";": added, removed, updated, opened, created,
// closed, user request. Empty without bits.
QString automationTriggersToString(int triggers);
// "project", "model", else one U+0000 character.
QString automationTargetToString(int target);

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

    // Runs the rule in the automation's engine with the run's lists; the lines go to the
    // progress when one is given. result: 1 done, -1 failed (with the reason in failure()),
    // 0 before the rule finished.
    virtual void execute(
        int& result, AutomationBase& automation, ListAPI& lists, basic::IProgress* progress)
        = 0;
    // Why the last execution failed; empty after a success.
    const QString& failure() const { return m_failure; }

protected:
    // Sets "velmarAPI" and "velmarMap".
    static void setCommonGlobals(AutomationBase& automation);
    // The objects of the domain project of the bit that pass the filter, in tree order; false
    // when the project has no domain project of the bit.
    bool selectObjects(AutomationBase& automation, int domainBit, QList<model::IObject*>& hits) const;
    // Evaluates the code within the program's script time limit; a script that runs out of
    // time sets timedOut and fails the rule with the time-out text.
    QScriptValue evaluate(AutomationBase& automation, bool& timedOut);
    // Evaluates the code as evaluate() does with "velmarThis" set to the object, and points
    // "velmarThis" at nothing again afterwards, so that no script sees the deleted wrapper.
    QScriptValue evaluateFor(AutomationBase& automation, model::IObject* object, bool& timedOut);
    void setFailure(const QString& text) { m_failure = text; }

private:
    QString m_code;
    QString m_failure;
    model::Filter m_filter;
    int m_domains = 0;
};

// Runs its script once; a script that throws fails the rule.
class RuleScript : public Rule
{
public:
    void execute(
        int& result, AutomationBase& automation, ListAPI& lists, basic::IProgress* progress) override;
};

// Stores the objects that the filter selects (and the script, when there is one, accepts) as
// a named list of the run.
class RuleSet : public Rule
{
public:
    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    void execute(
        int& result, AutomationBase& automation, ListAPI& lists, basic::IProgress* progress) override;

private:
    QString m_name;
};

// Runs its script once for every object that the filter selects.
class RuleForEach : public Rule
{
public:
    void execute(
        int& result, AutomationBase& automation, ListAPI& lists, basic::IProgress* progress) override;
};

// A named, ordered list of rules that runs when one of its triggers happens. A new run is
// active, without target, triggers or rules; it owns its rules.
class AutomationRun : public model::Element
{
public:
    enum Target : int { TargetNone = 0, TargetProject = 1, TargetModel = 2 };

    explicit AutomationRun(AutomationProject* owner = nullptr);
    ~AutomationRun() override;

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
    ListAPI& getLists() { return m_lists; }

    // Runs the rules when the run's triggers hold every bit of the trigger, or on a user
    // request whatever they hold. status: -1 when a rule failed, else 0.
    void runIfTriggered(int& status, int trigger, model::IModel* model, basic::IProgress* progress);
    // Runs every rule in order, also after a failing one; each failure is reported with the
    // rule's position and reason. The lists are empty before and after.
    void runRules(int& status, basic::IProgress* progress);

private:
    AutomationProject* m_owner;
    int m_target = TargetNone;
    int m_triggers = 0;
    bool m_active = true;
    QString m_description;
    std::vector<std::unique_ptr<Rule>> m_rules;
    ListAPI m_lists;
};

} // namespace domainBim
