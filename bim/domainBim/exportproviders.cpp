#include "exportproviders.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/propertycode.h>
#include <domainBim/propertycodemodel.h>

namespace domainBim {

QList<PropertyCode*> prepareProvidersForExport(
    BimProject* project, const QList<model::IPropertyProvider*>& providers)
{
    QList<PropertyCode*> switched;
    if (!project)
        return switched;
    DataProviderGeometry* geometry = project->getDomainGeometry()->getDataProvider();
    if (!providers.contains(geometry))
        return switched;
    for (PropertyCode* script : geometry->getPropertyCodeModel()->getPropertyCodes()) {
        if (script->isCached())
            continue;
        script->setCached(true);
        switched.append(script);
    }
    return switched;
}

void restoreProvidersAfterExport(const QList<PropertyCode*>& scripts)
{
    for (PropertyCode* script : scripts) {
        script->setCached(false);
        script->clearCache();
    }
}

ExportProvidersScope::ExportProvidersScope(
    BimProject* project, const QList<model::IPropertyProvider*>& providers)
    : m_scripts(prepareProvidersForExport(project, providers))
{
}

ExportProvidersScope::~ExportProvidersScope()
{
    restoreProvidersAfterExport(m_scripts);
}

} // namespace domainBim
