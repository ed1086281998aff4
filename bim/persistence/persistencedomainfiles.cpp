/*
 * Chooses, by the runtime type of the domain object, which persistence class stores that domain's
 * files. Both methods test the same three domain types in turn and return 0 for a domain that
 * matches none of them.
 */
#include "persistencedomainfiles.h"

#include "persistencebuildingstructure.h"
#include "persistencedocuments.h"
#include "persistencepropertyprograms.h"
#include "persistenceqto.h"

#include <domainBim/bimproject.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>
#include <domainRdbms/datardbms.h>

namespace domainBim {

namespace {

// Null means that the domain is none of the three types, which writePropertyPrograms turns into
// "nothing written".
DataProviderBase* programProvider(DomainBase& domain)
{
    if (auto* buildingStructure = dynamic_cast<DomainBuildingStructure*>(&domain))
        return buildingStructure->getDataProvider();
    if (auto* documents = dynamic_cast<DomainDocuments*>(&domain))
        return documents->getDataProvider();
    if (auto* qto = dynamic_cast<DomainQto*>(&domain))
        return qto->getDataProvider();
    return nullptr;
}

} // namespace

int PersistenceDomainFiles::writeProject(
    DomainBase& domain, const QString& directory, basic::IProgress* progress)
{
    BimProject* project = domain.getOwner();
    // Stays null for a project without a database connection object; the quantity take-off branch
    // tests for that before it uses the pointer.
    domainRdbms::DataRDBMS* database = project && project->getDomainRdbms()
        ? project->getDomainRdbms()->getDataRDBMS()
        : nullptr;
    if (dynamic_cast<DomainBuildingStructure*>(&domain))
        return PersistenceBuildingStructure(project).writeProject(directory, database, progress);
    if (dynamic_cast<DomainDocuments*>(&domain))
        return PersistenceDocuments(project).writeProject(directory, database, progress);
    if (auto* qto = dynamic_cast<DomainQto*>(&domain)) {
        int status = 0;
        PersistenceQTO persistence(*qto->getProject());
        persistence.writeProject(directory, status);
        // The catalogue goes to the database only while a connection is open. Both steps share one
        // status variable, so the method returns what the last step that ran left in it.
        if (database && database->isOpen())
            persistence.writeCatalogToDatabase(database, directory, status);
        return status;
    }
    return 0;
}

int PersistenceDomainFiles::writePropertyPrograms(DomainBase& domain, const QString& directory)
{
    DataProviderBase* provider = programProvider(domain);
    if (!provider)
        return 0;
    const int code = PersistencePropertyPrograms::write(provider, directory).code;
    // Reduces the writer's code to its sign: 3 becomes 1, -2 becomes -1 and 0 stays 0.
    return code > 0 ? 1 : (code < 0 ? -1 : 0);
}

} // namespace domainBim
