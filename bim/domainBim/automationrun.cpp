#include "automationrun.h"

#include <QLatin1String>

namespace domainBim {

int automationTargetFromString(const QString& text)
{
    if (text == QLatin1String("project"))
        return AutomationRun::TargetProject;
    if (text == QLatin1String("model"))
        return AutomationRun::TargetModel;
    return AutomationRun::TargetNone;
}

int automationTriggerFromString(const QString& text)
{
    static const struct
    {
        const char* name;
        int bit;
    } names[] = {{"onModelAdded", TriggerModelAdded}, {"onModelUpdated", TriggerModelUpdated},
        {"onModelRemoved", TriggerModelRemoved}, {"onProjectOpened", TriggerProjectOpened},
        {"onProjectCreated", TriggerProjectCreated}, {"onProjectClosed", TriggerProjectClosed},
        {"onUserRequest", TriggerUserRequest}};
    int triggers = 0;
    for (const auto& entry : names) {
        if (text.contains(QLatin1String(entry.name)))
            triggers |= entry.bit;
    }
    return triggers;
}

Rule::~Rule() = default;

AutomationRun::AutomationRun(AutomationProject* owner)
    : model::IContainerObject(nullptr, false)
    , m_owner(owner)
{
}

AutomationRun::~AutomationRun() = default;

void AutomationRun::addRule(std::unique_ptr<Rule> rule)
{
    m_rules.push_back(std::move(rule));
}

Rule* AutomationRun::ruleAt(int index) const
{
    if (index < 0 || index >= ruleCount())
        return nullptr;
    return m_rules[size_t(index)].get();
}

} // namespace domainBim
