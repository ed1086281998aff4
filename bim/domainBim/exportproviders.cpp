/*
 * Readies property providers for an export and puts them back afterwards. The scope object
 * prepares in its constructor, keeps the list of scripts that were switched, and gives that same
 * list to the release in its destructor. Nothing is undone for the database, whose values are
 * merely read ahead.
 */
#include "exportproviders.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/propertycode.h>
#include <domainBim/propertycodemodel.h>

#include <domainDB/databasemodel.h>

namespace domainBim {

QList<PropertyCode*> prepareExportCaches(
    BimProject* project, const QList<model::IPropertyProvider*>& providers)
{
    QList<PropertyCode*> switched;
    if (!project)
        return switched;
    domainDB::DataBaseModel* database = project->getDataBaseModel();
    if (database && providers.contains(database))
        database->readAllPropertyValues();
    DataProviderGeometry* geometry = project->getDomainGeometry()->getDataProvider();
    if (!providers.contains(geometry))
        return switched;
    for (PropertyCode* script : geometry->getPropertyCodeModel()->getPropertyCodes()) {
        // A script that caches already stays out of the list; otherwise the release would switch
        // off caching that was on before the export.
        if (script->isCached())
            continue;
        script->setCached(true);
        switched.append(script);
    }
    return switched;
}

void releaseExportCaches(const QList<PropertyCode*>& scripts)
{
    for (PropertyCode* script : scripts) {
        script->setCached(false);
        script->clearCache();
    }
}

ExportCachesScope::ExportCachesScope(
    BimProject* project, const QList<model::IPropertyProvider*>& providers)
    : m_scripts(prepareExportCaches(project, providers))
{
}

ExportCachesScope::~ExportCachesScope()
{
    releaseExportCaches(m_scripts);
}

} // namespace domainBim
