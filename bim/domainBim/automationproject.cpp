#include "automationproject.h"

namespace domainBim {

AutomationBase::AutomationBase(BimProject* project)
    : m_project(project)
{
}

AutomationBase::~AutomationBase() = default;

AutomationProject::AutomationProject(BimProject* project, QObject* parent)
    : QObject(parent)
    , AutomationBase(project)
{
}

AutomationProject::~AutomationProject() = default;

} // namespace domainBim
