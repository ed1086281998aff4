#include "tools4d.h"

#include "bimproject.h"
#include "domainbuildingstructure.h"
#include "domains.h"

#include <domainActivities/activityproject.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainResources/processcomponents.h>

#include <basic/errorcode.h>

#include <QCoreApplication>

namespace domainBim {

Tools4D::Tools4D(BimProject* project)
    : m_project(project)
{
    if (domainActivities::ActivityProject* schedules = scheduleProject())
        schedules->setActivityTools(this);
}

Tools4D::~Tools4D()
{
    domainActivities::ActivityProject* schedules = scheduleProject();
    if (schedules && schedules->getActivityTools() == this)
        schedules->setActivityTools(nullptr);
}

domainActivities::ActivityProject* Tools4D::scheduleProject() const
{
    DomainActivities* domain = m_project ? m_project->getDomainActivities() : nullptr;
    return domain ? domain->getProject() : nullptr;
}

void Tools4D::resolveRoots(basic::ErrorCode& result)
{
    result.reset();
    CalculationConfig& config = m_calculationConfig;
    model::Element* bsObject = m_project->getDomainBuildingStructure()->getProject()->findObject(
        config.getBsRoot(), nullptr);
    model::Element* pcObject = m_project->getDomainProcessComponents()->getProject()->findObject(
        config.getPcRoot(), nullptr);
    config.setBsRootElement(
        dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(bsObject));
    config.setPcRootElement(dynamic_cast<domainProcessComponents::ProcessComponent*>(pcObject));
    if (!config.getPcRootElement()) {
        result.code = -1;
        result.text = QCoreApplication::translate(
            "Tools4D", "Object [%1] does not exist in domain 'Process Components'")
                          .arg(config.getPcRoot());
    } else if (!config.getBsRootElement()) {
        result.code = -2;
        result.text = QCoreApplication::translate(
            "Tools4D", "Object [%1] does not exist in domain 'Building Structure'")
                          .arg(config.getBsRoot());
    } else {
        result.code = 1;
        return;
    }
    progressMessage(result.text);
}

namespace {

void notBuiltYet(basic::ErrorCode& result)
{
    result.code = -1;
    result.text = QCoreApplication::translate("Tools4D", "Not built yet.");
}

} // namespace

void Tools4D::updateTimeSchedule(
    basic::ErrorCode& result, const QList<domainActivities::TaskModel*>& /*models*/)
{
    notBuiltYet(result);
}

void Tools4D::updateTasksFromProcessComponents(
    basic::ErrorCode& result, const QList<domainActivities::Task*>& /*tasks*/)
{
    notBuiltYet(result);
}

int Tools4D::updateProcessComponentsFromTasks(
    basic::ErrorCode& result, const QList<domainActivities::Task*>& /*tasks*/)
{
    notBuiltYet(result);
    return 0;
}

void Tools4D::showProcessComponents(const QList<domainActivities::Task*>& /*tasks*/) {}

} // namespace domainBim
