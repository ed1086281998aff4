#include "bimproject.h"

namespace domainBim {

BimProject::BimProject(QObject* parent)
    : QObject(parent)
{
}

BimProject::~BimProject() = default;

void BimProject::setProjectInfo(const NavigatorProjectInfo& info)
{
    if (info == m_projectInfo)
        return;
    m_projectInfo = info;
    emit projectInfoChanged();
}

} // namespace domainBim
