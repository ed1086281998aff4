#include "navigatorprojectapi.h"

#include <navigator/navigatorproject.h>
#include <navigator/scriptingmodel.h>

#include <domainDB/databasemodel.h>

#include <model/domainmask.h>
#include <model/project.h>

namespace velmarCore {

namespace {

// The domains that tell pages of their changes, with the names the signals carry.
struct SignalDomain
{
    int mask;
    const char* name;
};

constexpr SignalDomain signalDomains[]
    = {{model::DomainGeometry, "geometry"}, {model::DomainActivities, "activities"},
        {model::DomainProcessComponents, "pc"}, {model::DomainBuilding, "building"},
        {model::DomainDocuments, "documents"}, {model::DomainBillOfQuantities, "boq"},
        {model::DomainTypes, "type"}, {model::DomainResources, "res"}};

} // namespace

NavigatorProjectAPI::NavigatorProjectAPI(domainBim::BimProject* project)
    : ProjectAPI(project)
{
    if (domainDB::DataBaseModel* database = project->getDataBaseModel())
        connect(database, &model::BaseDbModel::sigUpdateFinished, this,
            &NavigatorProjectAPI::dataUpdated);
    for (const SignalDomain& domain : signalDomains) {
        const QString name = QLatin1String(domain.name);
        for (model::IProject* domainProject : project->getProjects(domain.mask)) {
            if (domain.mask == model::DomainGeometry) {
                connect(domainProject, &model::IProject::selectionChangeFinished, this,
                    &NavigatorProjectAPI::selectionChanged);
            }
            connect(domainProject, &model::IProject::selectionChangeFinished, this,
                [this, name] { emit selectionChangedByDomain(name); });
        }
    }
    for (const SignalDomain& domain : signalDomains) {
        const QString name = QLatin1String(domain.name);
        for (model::IProject* domainProject : project->getProjects(domain.mask)) {
            if (domain.mask == model::DomainGeometry) {
                connect(domainProject, &model::IProject::visibilityChangeFinished, this,
                    &NavigatorProjectAPI::visibilityChanged);
            }
            connect(domainProject, &model::IProject::visibilityChangeFinished, this,
                [this, name] { emit visibilityChangedByDomain(name); });
        }
    }
}

NavigatorProjectAPI::~NavigatorProjectAPI() = default;

void NavigatorProjectAPI::emitSimulationActivated(bool active)
{
    emit simulationActivated(active);
}

void NavigatorProjectAPI::emitSimulationDateChanged(const QDateTime& date)
{
    emit simulationDateChanged(date);
}

QVariant NavigatorProjectAPI::callScriptByName(
    const QString& scriptName, const QString& code_prefix)
{
    auto* navigator = qobject_cast<NavigatorProject*>(getBimProject());
    ScriptingModel* scripts = navigator ? &navigator->getScriptingModel() : nullptr;
    const ScriptEntry* script = scripts ? scripts->findScriptByName(scriptName) : nullptr;
    if (!script)
        return QStringLiteral("ERROR: Script does not exist.");
    // The table's engine gets the table's own API object.
    scriptApiOf(*navigator);
    const ScriptEntry copy = *script;
    return scripts->callScriptByName(copy, code_prefix, progress());
}

QVariant NavigatorProjectAPI::callScriptByName(const QString& scriptName)
{
    return callScriptByName(scriptName, QString());
}

} // namespace velmarCore
