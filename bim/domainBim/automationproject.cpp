#include "automationproject.h"

#include "automationrun.h"

namespace domainBim {

AutomationBase::AutomationBase(BimProject* project)
    : m_project(project)
    , m_mapping(this)
{
}

AutomationBase::~AutomationBase() = default;

AutomationProject::AutomationProject(BimProject* project, QObject* parent)
    : QObject(parent)
    , AutomationBase(project)
{
}

AutomationProject::~AutomationProject() = default;

void AutomationProject::addRun(std::unique_ptr<AutomationRun> run)
{
    m_runs.push_back(std::move(run));
}

AutomationRun* AutomationProject::runAt(int row) const
{
    if (row < 0 || row >= runCount())
        return nullptr;
    return m_runs[size_t(row)].get();
}

void AutomationProject::clear()
{
    m_runs.clear();
}

} // namespace domainBim
