/*
 * Turns change notices of the domain projects and of the property database into signals for a
 * page's script, and runs scripts of the project's table by name. The constructor makes all the
 * connections from a table that pairs a domain mask with its two slots, and each of those slots
 * emits the by-domain signal with a fixed word. Qt calls slots in the order of their connection,
 * so the order of the connect calls decides the order in which a page hears of a change.
 */
#include "navigatorprojectapi.h"

#include <navigator/navigatorproject.h>
#include <navigator/scriptingmodel.h>

#include <model/basedbmodel.h>
#include <model/domainmask.h>
#include <model/project.h>

namespace velmarCore {

namespace {

// The domains that tell pages of their changes, with their selection and visibility slots.
struct SignalDomain
{
    // Handed to getProjects, which can yield several projects for one domain; all of them are
    // connected to the same two slots.
    int mask;
    // Pointers to members let the compiler check that each slot exists and takes no arguments.
    void (NavigatorProjectAPI::*onSelection)();
    void (NavigatorProjectAPI::*onVisibility)();
};

} // namespace

// The domain projects are asked for once, here, so those to be listened to must already belong to
// the project when this object is made.
NavigatorProjectAPI::NavigatorProjectAPI(domainBim::BimProject* project)
    : ProjectAPI(project)
{
    const SignalDomain signalDomains[]
        = {{model::DomainGeometry, &NavigatorProjectAPI::onSelectionChangedGeometry,
               &NavigatorProjectAPI::onVisibilityChangedGeometry},
            {model::DomainActivities, &NavigatorProjectAPI::onSelectionChangedActivities,
                &NavigatorProjectAPI::onVisibilityChangedActivities},
            {model::DomainProcessComponents, &NavigatorProjectAPI::onSelectionChangedPc,
                &NavigatorProjectAPI::onVisibilityChangedPc},
            {model::DomainBuilding, &NavigatorProjectAPI::onSelectionChangedBs,
                &NavigatorProjectAPI::onVisibilityChangedBs},
            {model::DomainDocuments, &NavigatorProjectAPI::onSelectionChangedDoc,
                &NavigatorProjectAPI::onVisibilityChangedDoc},
            {model::DomainBillOfQuantities, &NavigatorProjectAPI::onSelectionChangedBoQ,
                &NavigatorProjectAPI::onVisibilityChangedBoQ},
            {model::DomainTypes, &NavigatorProjectAPI::onSelectionChangedTypes,
                &NavigatorProjectAPI::onVisibilityChangedTypes},
            {model::DomainResources, &NavigatorProjectAPI::onSelectionChangedRes,
                &NavigatorProjectAPI::onVisibilityChangedRes}};

    // Without a property database this connection is left out, and the rest works as usual.
    if (model::BaseDbModel* database = project->getPropertyDatabaseModel())
        connect(database, &model::BaseDbModel::sigUpdateFinished, this,
            &NavigatorProjectAPI::onUpdateFinished);
    // The geometry domain's plain signal is connected before its by-domain one, so that it
    // comes first.
    for (const SignalDomain& domain : signalDomains) {
        for (model::IProject* domainProject : project->getProjects(domain.mask)) {
            // Only geometry drives the plain signal: a selection change in the documents domain
            // emits selectionChangedByDomain("documents") and no selectionChanged.
            if (domain.mask == model::DomainGeometry)
                connect(domainProject, &model::IProject::selectionChangeFinished, this,
                    &NavigatorProjectAPI::onSelectionChanged);
            connect(
                domainProject, &model::IProject::selectionChangeFinished, this, domain.onSelection);
        }
    }
    for (const SignalDomain& domain : signalDomains) {
        for (model::IProject* domainProject : project->getProjects(domain.mask)) {
            // As with selection, the plain signal is connected first and for geometry alone.
            if (domain.mask == model::DomainGeometry)
                connect(domainProject, &model::IProject::visibilityChangeFinished, this,
                    &NavigatorProjectAPI::onVisibilityChanged);
            connect(domainProject, &model::IProject::visibilityChangeFinished, this,
                domain.onVisibility);
        }
    }
}

NavigatorProjectAPI::~NavigatorProjectAPI() = default;

// The flag is passed straight on and not kept here, so a page that connects later hears nothing of
// an earlier call.
void NavigatorProjectAPI::emitSimulationActivated(bool active)
{
    emit simulationActivated(active);
}

void NavigatorProjectAPI::emitSimulationDateChanged(const QDateTime& date)
{
    emit simulationDateChanged(date);
}

// The lookup goes from the project to its scripting model to the table entry. A null at any of
// these steps ends in the same error text, so a caller cannot tell a missing script from a project
// that is not a navigator project.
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
    // The call works on a copy, so it does not depend on the table's entry staying in place while
    // the script runs.
    const ScriptEntry copy = *script;
    return scripts->callScriptByName(copy, code_prefix, progress());
}

// The short form for scripts that need nothing placed before their code.
QVariant NavigatorProjectAPI::callScriptByName(const QString& scriptName)
{
    return callScriptByName(scriptName, QString());
}

void NavigatorProjectAPI::onSelectionChanged()
{
    emit selectionChanged();
}

void NavigatorProjectAPI::onVisibilityChanged()
{
    emit visibilityChanged();
}

void NavigatorProjectAPI::onUpdateFinished()
{
    emit dataUpdated();
}

// The domain project's signal is connected without any word for its domain, so it is the choice of
// slot that tells the domains apart. Page scripts compare these words, so changing one breaks
// their filters.
void NavigatorProjectAPI::onSelectionChangedGeometry()
{
    emit selectionChangedByDomain(QStringLiteral("geometry"));
}

void NavigatorProjectAPI::onSelectionChangedActivities()
{
    emit selectionChangedByDomain(QStringLiteral("activities"));
}

void NavigatorProjectAPI::onSelectionChangedPc()
{
    emit selectionChangedByDomain(QStringLiteral("pc"));
}

// The word sent is "building", not the short form in the slot's name.
void NavigatorProjectAPI::onSelectionChangedBs()
{
    emit selectionChangedByDomain(QStringLiteral("building"));
}

void NavigatorProjectAPI::onSelectionChangedDoc()
{
    emit selectionChangedByDomain(QStringLiteral("documents"));
}

void NavigatorProjectAPI::onSelectionChangedBoQ()
{
    emit selectionChangedByDomain(QStringLiteral("boq"));
}

// The word is the singular "type", while "documents" and "activities" are plural; a script has to
// match it exactly.
void NavigatorProjectAPI::onSelectionChangedTypes()
{
    emit selectionChangedByDomain(QStringLiteral("type"));
}

void NavigatorProjectAPI::onSelectionChangedRes()
{
    emit selectionChangedByDomain(QStringLiteral("res"));
}

// The visibility slots send the same words as the selection slots, so that one filter in a script
// serves both signals.
void NavigatorProjectAPI::onVisibilityChangedGeometry()
{
    emit visibilityChangedByDomain(QStringLiteral("geometry"));
}

void NavigatorProjectAPI::onVisibilityChangedActivities()
{
    emit visibilityChangedByDomain(QStringLiteral("activities"));
}

void NavigatorProjectAPI::onVisibilityChangedPc()
{
    emit visibilityChangedByDomain(QStringLiteral("pc"));
}

void NavigatorProjectAPI::onVisibilityChangedBs()
{
    emit visibilityChangedByDomain(QStringLiteral("building"));
}

void NavigatorProjectAPI::onVisibilityChangedDoc()
{
    emit visibilityChangedByDomain(QStringLiteral("documents"));
}

void NavigatorProjectAPI::onVisibilityChangedBoQ()
{
    emit visibilityChangedByDomain(QStringLiteral("boq"));
}

void NavigatorProjectAPI::onVisibilityChangedTypes()
{
    emit visibilityChangedByDomain(QStringLiteral("type"));
}

void NavigatorProjectAPI::onVisibilityChangedRes()
{
    emit visibilityChangedByDomain(QStringLiteral("res"));
}

} // namespace velmarCore
