/*
 * Forwards the configuration calls of geometry and activities to PersistenceDomainConfig, adding
 * the Domain value that tells the two apart. Project, folder, progress and status pass through
 * unchanged, so the outcome reaches the caller in the same status variable.
 */
#include "persistenceactivities.h"
#include "persistencedomainconfig.h"
#include "persistencegeometry.h"

namespace domainBim {

using Domain = PersistenceDomainConfig::Domain;

void PersistenceGeometry::readConfig(BimProject& project, const QString& folder, int& status)
{
    PersistenceDomainConfig::readConfig(project, Domain::Geometry, folder, status);
}

void PersistenceGeometry::writeConfig(
    BimProject& project, const QString& folder, basic::IProgress* progress, int& status)
{
    PersistenceDomainConfig::writeConfig(project, Domain::Geometry, folder, progress, status);
}

// Takes a project file instead of a folder and passes no Domain value; activities have no
// counterpart here.
void PersistenceGeometry::readConfigV14(
    BimProject& project, const QString& projectFile, int& status)
{
    PersistenceDomainConfig::readConfigV14(project, projectFile, status);
}

void PersistenceActivities::readConfig(BimProject& project, const QString& folder, int& status)
{
    PersistenceDomainConfig::readConfig(project, Domain::Activities, folder, status);
}

void PersistenceActivities::writeConfig(
    BimProject& project, const QString& folder, basic::IProgress* progress, int& status)
{
    PersistenceDomainConfig::writeConfig(project, Domain::Activities, folder, progress, status);
}

} // namespace domainBim
